#pragma once

// Data moves between windows and inside a window by dragging. The dragged thing travels in a
// drag object of ours (TDDIBase and its relatives); every drop target (a grid manager, a tree-view
// manager) keeps a TDragDropManager, an ordered table of rules that says which dragged class may
// be dropped onto which target class in which drop position, and what happens then.
//
// Nothing here knows widgets: a drag object only remembers the control the drag started from as a
// QObject, and the Ctrl key state is handed in by the target from its drop event.

#include "Mathematik/Object.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class TBaseNode;
class TDataImportContainer;
class TPlotInfoRichtungsdatenv3;
class TPlotInfoEigenwerte;

// Where a drop lands relative to the target; grids always use dmOnNode.
enum TDropMode : int
{
    dmNowhere,
    dmAbove,
    dmOnNode,
    dmBelow
};

// A screen cursor number. The append cursor is our own; the others are the usual drag cursors.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crMyDragAppendCursor = 1;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;

// A lent reference to something that takes part in a drag: one of the program's own objects
// (nodes, tables) or a Qt object (a grid, a tree view). Two references are equal when they point
// at the same object, whatever base they were taken through.
class TDragDropObject
{
public:
    TDragDropObject() = default;
    TDragDropObject(std::nullptr_t) {}
    template <class T> TDragDropObject(T* AObject)
    {
        static_assert(std::is_base_of_v<TObject, T> || std::is_base_of_v<QObject, T>,
                      "a drag participant is a TObject or a QObject");
        if constexpr (std::is_base_of_v<TObject, T>)
            FObject = AObject;
        if constexpr (std::is_base_of_v<QObject, T>)
            FQObject = AObject;
    }

    bool IsNull() const { return !FObject && !FQObject; }

    // The object as a T when it is one (or derives from one), else nullptr.
    template <class T> T* As() const
    {
        T* Result = nullptr;
        if constexpr (std::is_base_of_v<TObject, T>)
            Result = dynamic_cast<T*>(FObject);
        if constexpr (std::is_base_of_v<QObject, T>)
            if (!Result)
                Result = dynamic_cast<T*>(FQObject);
        return Result;
    }

    TObject* Object() const { return FObject; }
    QObject* QtObject() const { return FQObject; }

    friend bool operator==(const TDragDropObject& A, const TDragDropObject& B) { return A.Identity() == B.Identity(); }

private:
    const void* Identity() const;

    TObject* FObject = nullptr;
    QObject* FQObject = nullptr;
};

// A class reference as the rules use it: it matches objects of the class and of every class
// derived from it. AnyObject stands for the root object class and matches every object.
class TClassRef
{
public:
    template <class T> static TClassRef Of()
    {
        static_assert(std::is_base_of_v<TObject, T> || std::is_base_of_v<QObject, T>,
                      "a class reference names a TObject or a QObject class");
        return TClassRef([](const TDragDropObject& AObject) { return AObject.As<T>() != nullptr; });
    }
    static TClassRef AnyObject();

    // False for a null object.
    bool Matches(const TDragDropObject& AObject) const { return !AObject.IsNull() && FIsInstance(AObject); }

private:
    using TIsInstance = bool (*)(const TDragDropObject&);
    explicit TClassRef(TIsInstance AIsInstance) : FIsInstance(AIsInstance) {}

    TIsInstance FIsInstance;
};

// Every drag object of ours: it knows whether Ctrl is held and which cursor that gives. The
// targets refresh the Ctrl state from every drag-move and drop event they get.
class TDragObject : public TObject
{
public:
    const char* ClassName() const override { return "TDragObject"; }

    // Whether Ctrl is held: drop actions then append to the target instead of replacing its data.
    bool KeyControlPressed() const { return FKeyControlPressed; }
    void SetKeyControlPressed(bool AValue) { FKeyControlPressed = AValue; }

    // The cursor over a target: the no-drop cursor when refused, our append cursor when accepted
    // with Ctrl held, the drag cursor otherwise.
    virtual TCursor GetDragCursor(bool AAccepted) const;

private:
    bool FKeyControlPressed = false;
};

// Base of the drag objects of the data trees and the table editor. It lives from the start of a
// drag until the drag ends (the Qt side frees it with the drag) and frees its dragged object then
// when it owns it.
class TDDIBase : public TDragObject
{
public:
    // A lent dragged object (a tree node).
    TDDIBase(QObject* AControl, TObject* ADraggedObject);
    // An owned dragged object (a table copied out of the table editor).
    TDDIBase(QObject* AControl, std::unique_ptr<TObject> ADraggedObject);
    ~TDDIBase() override;
    TDDIBase(const TDDIBase&) = delete;
    TDDIBase& operator=(const TDDIBase&) = delete;

    const char* ClassName() const override { return "TDDIBase"; }

    // The control the drag started from; null once it is gone.
    QObject* Control() const { return FControl.data(); }
    TObject* DraggedObject() const { return FDraggedObject; }
    bool OwnsDraggedObject() const { return FOwnedObject != nullptr; }

private:
    QPointer<QObject> FControl;
    TObject* FDraggedObject = nullptr;
    std::unique_ptr<TObject> FOwnedObject;
};

// Cells selected in the table editor; the drag object owns the table.
class TDDISpreadsheetSelection : public TDDIBase
{
public:
    TDDISpreadsheetSelection(QObject* AControl, std::unique_ptr<TDataImportContainer> ADraggedObject);
    const char* ClassName() const override { return "TDDISpreadsheetSelection"; }

    TDataImportContainer* Container() const;
};

// A node dragged out of an orientation-data tree, with the document it belongs to (both lent).
class TDDIRichtungsdaten : public TDDIBase
{
public:
    TDDIRichtungsdaten(QObject* AControl, TPlotInfoRichtungsdatenv3* APlotInfo, TBaseNode* ADraggedObject);
    const char* ClassName() const override { return "TDDIRichtungsdaten"; }

    TPlotInfoRichtungsdatenv3* PlotInfo() const { return FPlotInfo; }

private:
    TPlotInfoRichtungsdatenv3* FPlotInfo;
};

// A node dragged out of an eigenvalue tree, with the document it belongs to (both lent).
class TDDIEigenwerte : public TDDIBase
{
public:
    TDDIEigenwerte(QObject* AControl, TPlotInfoEigenwerte* APlotInfo, TBaseNode* ADraggedObject);
    const char* ClassName() const override { return "TDDIEigenwerte"; }

    TPlotInfoEigenwerte* PlotInfo() const { return FPlotInfo; }

private:
    TPlotInfoEigenwerte* FPlotInfo;
};

// Performs a drop.
using TDropAction = std::function<void(const TDDIBase& ADragDropInformation, const TDragDropObject& ADropTarget)>;
// Asked whether a drop is accepted.
using TDropQuery =
    std::function<bool(const TDDIBase& ADragDropInformation, const TDragDropObject& ADropTarget, TDropMode ADropMode)>;

class TDragDropRule
{
public:
    TDragDropRule(TClassRef ADraggedClass, TClassRef ATargetClass, TDropMode ADropMode, TDropAction AAction,
                  TDropQuery ADropQuery);

    const TClassRef& DraggedClass() const { return FDraggedClass; }
    const TClassRef& TargetClass() const { return FTargetClass; }
    TDropMode DropMode() const { return FDropMode; }
    const TDropAction& Action() const { return FAction; }
    // May be empty: the rule then accepts whatever it matches.
    const TDropQuery& DropQuery() const { return FDropQuery; }

private:
    TClassRef FDraggedClass;
    TClassRef FTargetClass;
    TDropMode FDropMode;
    TDropAction FAction;
    TDropQuery FDropQuery;
};

// The drop rules of one target, in the order they were added. The first rule whose dragged class,
// target class (both by inheritance) and drop mode fit decides; later rules are never looked at.
class TDragDropManager
{
public:
    // Rules are never removed; they live as long as the manager.
    void AddRule(TClassRef ADraggedClass, TClassRef ATargetClass, TDropMode ADropMode, TDropAction AAction,
                 TDropQuery ADropQuery = {});

    // False without a matching rule; else the rule's query, or true when it has none. A dragged
    // object dropped onto itself never matches.
    bool Accept(const TDDIBase& ADragDropMsg, const TDragDropObject& ATargetObject, TDropMode ADropMode) const;
    // Runs the action of the matching rule (its query is not asked again), then the window's
    // OnDropped; nothing without one.
    void Execute(const TDDIBase& ADragDropMsg, const TDragDropObject& ATargetObject, TDropMode ADropMode) const;

    int RuleCount() const { return static_cast<int>(FRules.size()); }

    // What the window asks before a drop replaces rows that may be in no file (the question of
    // New and Open); without one every drop goes ahead.
    void SetMayReplace(std::function<bool()> AMayReplace) { FMayReplace = std::move(AMayReplace); }
    // What the window does once a rule's action ran (without one, nothing).
    void SetOnDropped(std::function<void()> AOnDropped) { FOnDropped = std::move(AOnDropped); }
    // Whether a drop may go into a list: appended (Ctrl) always, replacing a list that holds no
    // row as well, else when the window's question lets it.
    bool MayDropInto(const TDDIBase& ADragDropMsg, bool AListIsEmpty) const
    {
        return ADragDropMsg.KeyControlPressed() || AListIsEmpty || !FMayReplace || FMayReplace();
    }

private:
    const TDragDropRule* FindRule(const TDDIBase& ADragDropMsg, const TDragDropObject& ATargetObject,
                                  TDropMode ADropMode) const;

    std::vector<std::unique_ptr<TDragDropRule>> FRules;
    std::function<bool()> FMayReplace;
    std::function<void()> FOnDropped;
};
