/*
 * Finds and runs the rule for a drop, and implements the drag objects that carry the dragged thing
 * to it. A target asks Accept while the drag hovers or drops and Execute to perform it; both go
 * through the same rule search, but only Accept asks the rule's query. Neither asks the question
 * behind MayDropInto, which is left to the callers.
 */
#include "DragDrop.h"

#include "Mathematik/DataImportContainer.h"
#include "Model/Base/BaseNode.h"

const void* TDragDropObject::Identity() const
{
    // The most derived object's address, so a node seen through TObject and through its own class
    // compares equal.
    if (FObject)
        return dynamic_cast<const void*>(FObject);
    // Reached only without a TObject pointer. Two null references both end at nullptr and so
    // compare equal.
    if (FQObject)
        return dynamic_cast<const void*>(FQObject);
    return nullptr;
}

TClassRef TClassRef::AnyObject()
{
    return TClassRef([](const TDragDropObject&) { return true; });
}

TDDIBase::TDDIBase(QObject* AControl, TObject* ADraggedObject) : FControl(AControl), FDraggedObject(ADraggedObject) {}

// The plain pointer is taken before the owner is moved from. Members are initialised in the order
// the class declares them, so FDraggedObject must stay declared ahead of FOwnedObject.
TDDIBase::TDDIBase(QObject* AControl, std::unique_ptr<TObject> ADraggedObject)
    : FControl(AControl), FDraggedObject(ADraggedObject.get()), FOwnedObject(std::move(ADraggedObject))
{
}

TDDIBase::~TDDIBase() = default;

TCursor TDragObject::GetDragCursor(bool AAccepted) const
{
    // Refusal comes first: with Ctrl held, a refused target still shows the no-drop cursor.
    if (!AAccepted)
        return crNoDrop;
    return FKeyControlPressed ? crMyDragAppendCursor : crDrag;
}

TDDISpreadsheetSelection::TDDISpreadsheetSelection(QObject* AControl,
                                                   std::unique_ptr<TDataImportContainer> ADraggedObject)
    : TDDIBase(AControl, std::unique_ptr<TObject>(std::move(ADraggedObject)))
{
}

TDataImportContainer* TDDISpreadsheetSelection::Container() const
{
    // The unchecked cast holds because the constructor accepts only this type and the base has no
    // way to exchange the object.
    return static_cast<TDataImportContainer*>(DraggedObject());
}

// The node goes to the lending constructor of the base, so ending the drag frees neither it nor
// the document.
TDDIRichtungsdaten::TDDIRichtungsdaten(QObject* AControl, TPlotInfoRichtungsdatenv3* APlotInfo,
                                       TBaseNode* ADraggedObject)
    : TDDIBase(AControl, ADraggedObject), FPlotInfo(APlotInfo)
{
}

TDDIEigenwerte::TDDIEigenwerte(QObject* AControl, TPlotInfoEigenwerte* APlotInfo, TBaseNode* ADraggedObject)
    : TDDIBase(AControl, ADraggedObject), FPlotInfo(APlotInfo)
{
}

TDragDropRule::TDragDropRule(TClassRef ADraggedClass, TClassRef ATargetClass, TDropMode ADropMode, TDropAction AAction,
                             TDropQuery ADropQuery)
    : FDraggedClass(ADraggedClass), FTargetClass(ATargetClass), FDropMode(ADropMode), FAction(std::move(AAction)),
      FDropQuery(std::move(ADropQuery))
{
}

void TDragDropManager::AddRule(TClassRef ADraggedClass, TClassRef ATargetClass, TDropMode ADropMode,
                               TDropAction AAction, TDropQuery ADropQuery)
{
    // Appending makes the order of calls the priority: a rule for a base class added first hides a
    // later one for a derived class with the same target and mode.
    FRules.push_back(std::make_unique<TDragDropRule>(ADraggedClass, ATargetClass, ADropMode, std::move(AAction),
                                                     std::move(ADropQuery)));
}

const TDragDropRule* TDragDropManager::FindRule(const TDDIBase& ADragDropMsg, const TDragDropObject& ATargetObject,
                                                TDropMode ADropMode) const
{
    const TDragDropObject Dragged(ADragDropMsg.DraggedObject());
    // A node dropped onto itself goes nowhere, whatever the rules say.
    if (!Dragged.IsNull() && Dragged == ATargetObject)
        return nullptr;
    // A null dragged object gets past the check above but matches no class, so the search ends
    // without a rule.
    for (const auto& Rule : FRules)
        if (Rule->DraggedClass().Matches(Dragged) && Rule->TargetClass().Matches(ATargetObject) &&
            Rule->DropMode() == ADropMode)
            return Rule.get();
    return nullptr;
}

bool TDragDropManager::Accept(const TDDIBase& ADragDropMsg, const TDragDropObject& ATargetObject,
                              TDropMode ADropMode) const
{
    const TDragDropRule* Rule = FindRule(ADragDropMsg, ATargetObject, ADropMode);
    if (!Rule)
        return false;
    // A query that says no is final; no later rule gets a chance.
    return !Rule->DropQuery() || Rule->DropQuery()(ADragDropMsg, ATargetObject, ADropMode);
}

void TDragDropManager::Execute(const TDDIBase& ADragDropMsg, const TDragDropObject& ATargetObject,
                               TDropMode ADropMode) const
{
    const TDragDropRule* Rule = FindRule(ADragDropMsg, ATargetObject, ADropMode);
    // A rule without an action does nothing, and the window is not told of a drop either.
    if (Rule == nullptr || !Rule->Action())
        return;
    // The action reads the Ctrl state from the drag object, so the target must have refreshed it
    // before this call.
    Rule->Action()(ADragDropMsg, ATargetObject);
    if (FOnDropped)
        FOnDropped();
}
