// The ".od" file of the orientation-data document: the writers of every class it saves and the
// readers of the file versions "2.0" and "3.0".
//
// Version 3 writes the statistics, the counting grid and the contour manager as objects of their
// own inside the document, then the projector and the four tree roots. Version 2 named the tree's
// objects differently ("TNI...") and kept statistics, grid and contour settings as loose
// properties; both map onto the same effects.
//
// A file gives every node's checked state exactly as it was saved, so reading a check never
// checks the node's ancestors. Values that the program could never have written (an unknown
// symbol, a confidence of 100 %, a net spacing the net cannot be drawn with) end the load with an
// error naming the property.

#include "Mathematik/Contourierer.h"
#include "Mathematik/CountingGrid.h"
#include "Mathematik/IsolinienManager.h"
#include "Mathematik/Richtungsstatistik.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Model/Base/DocumentKind.h"
#include "Model/Base/Netz.h"
#include "Model/Base/RenderItemsIsolinien.h"
#include "Model/Base/RenderItemsLinear.h"
#include "Model/Base/RenderItemsNetz.h"
#include "Model/Base/RenderItemsStatistik.h"
#include "Model/Base/StreamerReaders.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "PlotInfoRichtungsdatenv3.h"

#include <string>

namespace
{

// --- Writing -------------------------------------------------------------------------------------

void WriteActiveAndColor(TDataStreamer& ADataStreamer, const TRIBase& AItem)
{
    // The part of a layer's properties that all its writers here share. TRIVertrauenskegel and
    // TRISphaerischerOeffnungsgrad register WriteRIBase directly, as they save nothing beyond it.
    TPlotInfoBase::WriteRIBase(ADataStreamer, AItem);
}

// Serves TRILinear and TRIPlane through their common base. WriteRenderItemNode calls it after the
// class name and "Checked" are out, so it writes bare properties and opens no object. The cast to
// a reference throws std::bad_cast if the function is registered for a class that is not a
// TRILineareBase.
void WriteRILineareBaseNode(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    const auto& item = dynamic_cast<const TRILineareBase&>(AObject);
    WriteActiveAndColor(ADataStreamer, item);
    // Enums go into the file as their numbers, and ReadSymbol casts the number back. Renumbering
    // the enumerators would change what existing files mean.
    TPlotInfoBase::WriteProperty(ADataStreamer, "Symbol", static_cast<std::int32_t>(item.Symbol()));
    TPlotInfoBase::WriteProperty(ADataStreamer, "SymbolSize", static_cast<std::int32_t>(item.SymbolSize()));
}

void WriteRIGrosskreisNode(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    const auto& item = dynamic_cast<const TRIGrosskreis&>(AObject);
    WriteActiveAndColor(ADataStreamer, item);
    // ReadWidth takes 0 to CMaxPixelWidth, so a width outside that range must not reach the file.
    TPlotInfoBase::WriteProperty(ADataStreamer, "Width", static_cast<std::int32_t>(item.Width()));
}

// Shared by TRISchwerpunkt and TRIEigenvektoren, whose one additional property is the text color.
void WriteRIRichtungsStatistikSpotNode(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    const auto& item = dynamic_cast<const TRIRichtungsStatistikSpot&>(AObject);
    WriteActiveAndColor(ADataStreamer, item);
    TPlotInfoBase::WriteProperty(ADataStreamer, "TextColor", static_cast<std::int32_t>(item.TextColor()));
}

void WriteRIIsolinenNode(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    const auto& item = dynamic_cast<const TRIIsoLinie&>(AObject);
    WriteActiveAndColor(ADataStreamer, item);
    // The limit belongs to the contour the layer draws, not to the layer itself, so the layer must
    // have its Isolinie when it is saved. ReadValue puts the number back in the same place.
    TPlotInfoBase::WriteProperty(ADataStreamer, "Value", item.Isolinie()->GrenzwertInProzent());
}

void WriteNetz(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    const auto& item = dynamic_cast<const TRINetz&>(AObject);
    WriteActiveAndColor(ADataStreamer, item);
    // ReadAngleDistance accepts the number only when IsValidKreisAbstand does, so the net must
    // hold such a spacing at the time of saving.
    TPlotInfoBase::WriteProperty(ADataStreamer, "AngleDistance", static_cast<std::int32_t>(item.AngleDistance()));
}

void WriteRichtungsStatistik(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    const auto& statistik = dynamic_cast<const TRichtungsStatistik&>(AObject);
    // Written as a property of the statistics, but on loading it goes to the document's
    // FSelectedDataType and not straight back into this object.
    TPlotInfoBase::WriteProperty(ADataStreamer, "Datatype", static_cast<std::int32_t>(statistik.DataType()));
    TPlotInfoBase::WriteProperty(ADataStreamer, "Konfidenz", statistik.Konfidenz());
}

void WriteCountingGrid(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    const auto& grid = dynamic_cast<const TCountingGridRichtungsDaten&>(AObject);
    TPlotInfoBase::WriteProperty(ADataStreamer, "KalottenMode", static_cast<std::int32_t>(grid.KalottenMode()));
    TPlotInfoBase::WriteProperty(ADataStreamer, "Size", grid.KalottenGroesseInProzent());
}

// Only the mode is saved here. The contours' limits are saved by WriteRIIsolinenNode, one for each
// contour layer in the tree.
void WriteIsolinienManager(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    const auto& manager = dynamic_cast<const TIsolinienManager&>(AObject);
    TPlotInfoBase::WriteProperty(ADataStreamer, "IsolinienMode", static_cast<std::int32_t>(manager.Mode()));
}

// WriteObject picks the writer by the child's class, and the writers of folders and lists call
// this function again, so a subtree is written depth first. The order of the children in the file
// is their order in the tree, which AddDataNode keeps by appending. A node without children adds
// nothing.
void WriteChildren(TDataStreamer& ADataStreamer, const TRDListNode& ANode)
{
    for (int i = 0; i < ANode.Count(); ++i)
        ADataStreamer.WriteObject(*ANode.Nodes(i), "");
}

// Used for the four tree roots. They are fixed parts of the document that the readers look up
// instead of creating, so no name is saved for them.
void WriteListNodeWithoutName(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    const auto& node = dynamic_cast<const TRDListNode&>(AObject);
    TPlotInfoBase::WriteProperty(ADataStreamer, "Checked", node.GetChecked());
    WriteChildren(ADataStreamer, node);
}

// A folder is created anew on loading, so unlike a root it must carry its name in the file.
void WriteFolderNode(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    const auto& node = dynamic_cast<const TRDListNode&>(AObject);
    TPlotInfoBase::WriteProperty(ADataStreamer, "Checked", node.GetChecked());
    TPlotInfoBase::WriteProperty(ADataStreamer, "Text", std::string_view(node.Name()));
    WriteChildren(ADataStreamer, node);
}

void WriteLinearListNode(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    const auto& node = dynamic_cast<const TRDLinearListNode&>(AObject);
    TPlotInfoBase::WriteProperty(ADataStreamer, "Checked", node.GetChecked());
    TPlotInfoBase::WriteProperty(ADataStreamer, "Text", std::string_view(node.Name()));
    // The values form one property with a whole list as its content, so its frame is written by
    // hand: start token, name, values, end token. The two tokens must stay paired, with the
    // children after the end token, or they would be written as part of the property.
    ADataStreamer.WriteToken(dstPropertyStart);
    ADataStreamer.WriteName("Values");
    ADataStreamer.WriteLinearValues(node.Values());
    ADataStreamer.WriteToken(dstPropertyEnd);
    WriteChildren(ADataStreamer, node);
}

// The render item is no object of its own: its class name and properties stand inside the node.
void WriteRenderItemNode(TDataStreamer& ADataStreamer, const TObject& AObject)
{
    const auto& node = dynamic_cast<const TRDRenderItemNode&>(AObject);
    const TRIBase* item = node.RI();
    // The node's own class name is only a fallback for the error text: a node without a layer
    // never gets past the check below.
    const std::string className = item != nullptr ? item->ClassName() : node.ClassName();
    // A missing layer and a layer class without a registered writer both end in an empty writer,
    // so the one check below covers both. After it, item cannot be null.
    const TWriteObjectProc writer = item != nullptr ? ADataStreamer.GetObjectWriter(className) : TWriteObjectProc();
    if (!writer)
        throw EDataStreamer(Format("Kein Writer für %s definiert.", {className}));
    // The class name must come first: the reader of this node calls ReadName at once to learn
    // which layer the following properties belong to.
    ADataStreamer.WriteName(className);
    TPlotInfoBase::WriteProperty(ADataStreamer, "Checked", node.GetChecked());
    // The writer is called directly and not through WriteObject, which would frame the layer as an
    // object of its own. Its properties are thus read while the node is still on top of the stack,
    // where ReadColor, ReadSymbol and the others look for it.
    writer(ADataStreamer, *item);
}

// --- Reading -------------------------------------------------------------------------------------

TDataType ReadDataType(TDataStreamer& ADataStreamer)
{
    // The range is checked before the cast, so no number outside the enum becomes a TDataType. A
    // further enumerator beyond dtPlane would need the bound moved, or files holding it would not
    // load.
    return static_cast<TDataType>(ADataStreamer.ReadIntegerIn(dtLinear, dtPlane));
}

// A confidence of 0 or 100 % has no cone.
double ReadKonfidenz(TDataStreamer& ADataStreamer)
{
    // Taken before the value is read, so that the error points at the start of the value and not
    // behind it.
    const std::int64_t start = ADataStreamer.ValuePosition();
    const double value = ADataStreamer.ReadFloat();
    // Written as a negated condition so that NaN fails too: both comparisons are false for it, and
    // the negation turns that into an error. 95 passes; 0, 100 and -5 are refused.
    if (!(value > 0 && value < 100))
        RaiseInvalidValue(ADataStreamer, start, "Konfidenz");
    return value;
}

TKalottenMode ReadKalottenMode(TDataStreamer& ADataStreamer)
{
    return static_cast<TKalottenMode>(ADataStreamer.ReadIntegerIn(kmAutomatic, kmManual));
}

TIsolinienMode ReadIsolinienMode(TDataStreamer& ADataStreamer)
{
    return static_cast<TIsolinienMode>(ADataStreamer.ReadIntegerIn(imAutomatic, imManual));
}

// The render-item node on top, whose item must be a T; another item is a load error.
template <class T> T* RenderItemOnTop(TPIObjectStack& AStack, std::string_view AContext, std::string_view AExpected)
{
    // A node may have no layer. The dynamic_cast of a null pointer gives null again, so that case
    // takes the same error path and is reported as "nil".
    TRIBase* item = AStack.TOSAs<TRDRenderItemNode>(AContext, "TRDRenderItemNode")->RI();
    auto* result = dynamic_cast<T*>(item);
    if (result == nullptr)
        throw EDataStreamer(Format(
            "%s: Es wurde eine Ebene der Klasse %s erwartet, aber %s gefunden.",
            {std::string(AContext), std::string(AExpected), std::string(item != nullptr ? item->ClassName() : "nil")}));
    return result;
}

// The item of the render-item node on top when it is a T, else nullptr (the value is dropped).
template <class T> T* OptionalRenderItemOnTop(TPIObjectStack& AStack, std::string_view AContext)
{
    // Gives nullptr both for a layer of another class and for a node without a layer. Callers must
    // read the value from the stream even then, or the stream would stay in front of it.
    return dynamic_cast<T*>(AStack.TOSAs<TRDRenderItemNode>(AContext, "TRDRenderItemNode")->RI());
}

void ReadChecked(TDataStreamer& ADataStreamer, TPIObjectStack& AStack)
{
    // Asks for the common base class, as "Checked" occurs at roots, folders, lists and layer nodes
    // alike.
    auto* node = AStack.TOSAs<TRDBaseNode>("ReadChecked", "TRDBaseNode");
    TPlotInfoRichtungsdatenv3::SetCheckedAsRead(*node, ADataStreamer.ReadBoolean());
}

void ReadActive(TDataStreamer& ADataStreamer, TPIObjectStack& AStack)
{
    auto* node = AStack.TOSAs<TRDRenderItemNode>("ReadActive", "TRDRenderItemNode");
    // Without a layer the load fails here, unlike with "TextColor" or "Symbol", whose values are
    // dropped when nothing on top can take them.
    if (node->RI() == nullptr)
        throw EDataStreamer("ReadActive: Knoten ohne Ebene.");
    TPlotInfoRichtungsdatenv3::SetActiveAsRead(*node, ADataStreamer.ReadBoolean());
}

void ReadColor(TDataStreamer& ADataStreamer, TPIObjectStack& AStack)
{
    // Every layer is a TRIBase, so the type check can fail only for a node without a layer.
    RenderItemOnTop<TRIBase>(AStack, "ReadColor", "TRIBase")->SetColor(ADataStreamer.ReadColor());
}

void ReadAngleDistance(TDataStreamer& ADataStreamer, TPIObjectStack& AStack)
{
    auto* netz = RenderItemOnTop<TRINetz>(AStack, "ReadAngleDistance", "TRINetz");
    const std::int64_t start = ADataStreamer.ValuePosition();
    // Kept in 64 bits until the range is checked. Narrowed first, 4294967306 would turn into 10
    // and could pass as a spacing. The order of the conditions also matters: IsValidKreisAbstand
    // is asked only about numbers from 0 to 360.
    const std::int64_t value = ADataStreamer.ReadInteger();
    if (value < 0 || value > 360 || !IsValidKreisAbstand(static_cast<int>(value)))
        RaiseInvalidValue(ADataStreamer, start, "AngleDistance");
    netz->SetAngleDistance(static_cast<int>(value));
}

void ReadWidth(TDataStreamer& ADataStreamer, TPIObjectStack& AStack)
{
    TRIBase* item = AStack.TOSAs<TRDRenderItemNode>("ReadWidth", "TRDRenderItemNode")->RI();
    // Read and checked before the layer's class is looked at, so a width out of range is an error
    // even where it would be dropped. TRIGrosskreis and TRICenter are tried one after the other,
    // and a missing layer matches neither.
    const auto value = static_cast<std::int32_t>(ADataStreamer.ReadIntegerIn(0, CMaxPixelWidth));
    if (auto* grosskreis = dynamic_cast<TRIGrosskreis*>(item))
        grosskreis->SetWidth(value);
    else if (auto* center = dynamic_cast<TRICenter*>(item))
        center->SetWidth(value);
}

void ReadTextColor(TDataStreamer& ADataStreamer, TPIObjectStack& AStack)
{
    // Read before the layer is looked up: the value must be consumed from the stream even if no
    // layer takes it.
    const TGraphicsColor value = ADataStreamer.ReadColor();
    if (auto* spot = OptionalRenderItemOnTop<TRIRichtungsStatistikSpot>(AStack, "ReadTextColor"))
        spot->SetTextColor(value);
}

void ReadSymbol(TDataStreamer& ADataStreamer, TPIObjectStack& AStack)
{
    // The bounds are the first and last symbol by number; a symbol added outside them must move
    // the bound to be loadable.
    const auto value = static_cast<TSymbol>(ADataStreamer.ReadIntegerIn(syTriangle, syCircleFilled));
    if (auto* item = OptionalRenderItemOnTop<TRILineareBase>(AStack, "ReadSymbol"))
        item->SetSymbol(value);
}

void ReadSymbolSize(TDataStreamer& ADataStreamer, TPIObjectStack& AStack)
{
    const auto value = static_cast<TSymbolSize>(ADataStreamer.ReadIntegerIn(ssSmall, ssLarge));
    if (auto* item = OptionalRenderItemOnTop<TRILineareBase>(AStack, "ReadSymbolSize"))
        item->SetSymbolSize(value);
}

void ReadValue(TDataStreamer& ADataStreamer, TPIObjectStack& AStack)
{
    // The layer must be a contour here. A limit on another layer is an error and is not dropped as
    // a symbol would be.
    auto* item = RenderItemOnTop<TRIIsoLinie>(AStack, "ReadValue", "TRIIsoLinie");
    item->Isolinie()->SetGrenzwertInProzent(ADataStreamer.ReadFloat());
}

void ReadText(TDataStreamer& ADataStreamer, TPIObjectStack& AStack)
{
    AStack.TOSAs<TRDBaseNode>("ReadText", "TRDBaseNode")->SetName(ADataStreamer.ReadString());
}

void ReadValues(TDataStreamer& ADataStreamer, TPIObjectStack& AStack)
{
    auto* node = AStack.TOSAs<TRDLinearListNode>("ReadValues", "TRDLinearListNode");
    // The values are collected here and handed over in one call. If one of them is refused, the
    // exception leaves before SetValues and the node keeps the values it had.
    TLinearList values;
    // The check runs for each value with the position where that value starts, so an error can
    // point at the one that failed instead of at the list.
    ADataStreamer.ReadLinearValues(values, [&ADataStreamer](std::int64_t AStart, const TLinear& ALinear)
                                   { RequireAcceptableAsRead(ADataStreamer, AStart, ALinear); });
    node->SetValues(std::move(values));
}

} // namespace

// Writes the document's fixed parts and leaves out the data root, which the caller must write
// itself. The first three carry an object name, and the readers are registered under just these
// names; the ones with an empty name are found by their class name. Changing either spelling makes
// existing files unreadable. RichtungsStatistik() is the calculation, Statistik() the tree root
// that shows its layers.
void TPlotInfoRichtungsdatenv3::WriteObjectsInPlace(TDataStreamer& ADataStreamer,
                                                    const TPlotInfoRichtungsdatenv3& ADocument)
{
    ADataStreamer.WriteObject(*ADocument.RichtungsStatistik(), "Statistik");
    ADataStreamer.WriteObject(*ADocument.CountingGrid(), "Grid");
    ADataStreamer.WriteObject(*ADocument.IsolinienManager(), "Isolinienmanager");
    ADataStreamer.WriteObject(ADocument.Projector(), "");
    ADataStreamer.WriteObject(*ADocument.Diagramm(), "");
    ADataStreamer.WriteObject(*ADocument.Statistik(), "");
    ADataStreamer.WriteObject(*ADocument.Isolinien(), "");
}

void TPlotInfoRichtungsdatenv3::RegisterObjectWriter(TDataStreamer& ADataStreamer)
{
    TPlotInfoProjector::RegisterObjectWriter(ADataStreamer);
    ADataStreamer.RegisterObjectWriter("TPlotInfoRichtungsdatenv3",
                                       [](TDataStreamer& AStreamer, const TObject& AObject)
                                       {
                                           const auto& document =
                                               dynamic_cast<const TPlotInfoRichtungsdatenv3&>(AObject);
                                           WriteObjectsInPlace(AStreamer, document);
                                           // The user's folders and lists hang below this root;
                                           // the fixed parts of the document are already written
                                           // by then.
                                           AStreamer.WriteObject(*document.Daten(), "");
                                       });
    ADataStreamer.RegisterObjectWriter("TRichtungsStatistik", &WriteRichtungsStatistik);
    ADataStreamer.RegisterObjectWriter("TCountingGridRichtungsDaten", &WriteCountingGrid);
    ADataStreamer.RegisterObjectWriter("TIsolinienManager", &WriteIsolinienManager);
    // The keys must be spelled as the classes report themselves in ClassName, since a writer is
    // looked up by that name.
    for (const char* root : {"TRDDiagrammNode", "TRDStatistikNode", "TRDIsolinienNode", "TRDDatenNode"})
        ADataStreamer.RegisterObjectWriter(root, &WriteListNodeWithoutName);
    ADataStreamer.RegisterObjectWriter("TRDFolderNode", &WriteFolderNode);
    ADataStreamer.RegisterObjectWriter("TRDPlaneNode", &WriteLinearListNode);
    ADataStreamer.RegisterObjectWriter("TRDLinearNode", &WriteLinearListNode);
    // From here on the layer classes, which WriteRenderItemNode looks up by the layer's ClassName.
    // A new layer class needs an entry here, or saving a document that holds it raises "Kein
    // Writer für ... definiert."
    ADataStreamer.RegisterObjectWriter("TRILinear", &WriteRILineareBaseNode);
    ADataStreamer.RegisterObjectWriter("TRIPlane", &WriteRILineareBaseNode);
    ADataStreamer.RegisterObjectWriter("TRIGrosskreis", &WriteRIGrosskreisNode);
    ADataStreamer.RegisterObjectWriter("TRISchwerpunkt", &WriteRIRichtungsStatistikSpotNode);
    ADataStreamer.RegisterObjectWriter("TRIEigenvektoren", &WriteRIRichtungsStatistikSpotNode);
    ADataStreamer.RegisterObjectWriter("TRIVertrauenskegel", &TPlotInfoBase::WriteRIBase);
    ADataStreamer.RegisterObjectWriter("TRISphaerischerOeffnungsgrad", &TPlotInfoBase::WriteRIBase);
    ADataStreamer.RegisterObjectWriter("TRIIsoLinie", &WriteRIIsolinenNode);
    ADataStreamer.RegisterObjectWriter("TRINetz", &WriteNetz);
    // The one entry for all layer nodes; it hands on to the layer writers above, so those are
    // never reached without the node's class name and check in front.
    ADataStreamer.RegisterObjectWriter("TRDRenderItemNode", &WriteRenderItemNode);
}

void TPlotInfoRichtungsdatenv3::RegisterReader(const std::string& AVersion, TDataStreamer& ADataStreamer)
{
    TPlotInfoProjector::RegisterReader(AVersion, ADataStreamer);
    // The version text is compared exactly. Only the branch for "3.0" makes the stream refuse
    // objects it has no reader for, and a version that matches neither branch raises an exception,
    // leaving the document's own readers unregistered.
    if (AVersion == "2.0")
        RegisterReaderVersion2(ADataStreamer);
    else if (AVersion == "3.0")
    {
        // This program writes every object of a version-3 file and reads each back.
        ADataStreamer.SetRefusesUnknownObjects(true);
        RegisterReaderVersion3(ADataStreamer);
    }
    else
        throw Exception(UnknownFileVersionMessage(AVersion));
}

// The names that mean the same in both versions. A reader is found by name alone and takes its
// target from the top of the stack, so one "Checked" or "Color" serves all kinds of nodes. Names
// whose target differs between the versions, such as "Konfidenz", must stay out of here.
void TPlotInfoRichtungsdatenv3::RegisterCommonReaders(TDataStreamer& ADataStreamer)
{
    // Pushes the document's own projector, so "Type" and "Sphere" change it in place. The lambdas
    // hold this document by pointer, so it must live as long as the streamer may call them.
    ADataStreamer.RegisterReader("TProjector",
                                 [this](TDataStreamer&, TPIObjectStack& AStack) { AStack.Push(&Projector()); });
    ADataStreamer.RegisterReader("Type", [this](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                                 { ReadProjectionType(AStreamer, AStack); });
    ADataStreamer.RegisterReader("Sphere", [this](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                                 { ReadSphere(AStreamer, AStack); });
    ADataStreamer.RegisterReader("Checked", &ReadChecked);
    ADataStreamer.RegisterReader("Active", &ReadActive);
    ADataStreamer.RegisterReader("Color", &ReadColor);
    ADataStreamer.RegisterReader("Width", &ReadWidth);
    ADataStreamer.RegisterReader("TextColor", &ReadTextColor);
    ADataStreamer.RegisterReader("Text", &ReadText);
    // "Values" is the list of measurements of a data list, "Value" below the limit of a single
    // contour; the two differ by one letter and have unrelated targets.
    ADataStreamer.RegisterReader("Values", &ReadValues);
    ADataStreamer.RegisterReader("Value", &ReadValue);
    ADataStreamer.RegisterReader("Symbol", &ReadSymbol);
    ADataStreamer.RegisterReader("SymbolSize", &ReadSymbolSize);
}

namespace
{

// The readers of the objects that stand for one of the document's own parts: the document must be
// on top.
template <class T> TReadProc PushPartOfDocument(const char* AName, T* (TPlotInfoRichtungsdatenv3::*APart)() const)
{
    // The getter is chosen at registration but called on the document found on the stack while
    // reading. AName is kept as a bare pointer, so it must be a string that lasts, such as the
    // literals passed here.
    return [AName, APart](TDataStreamer&, TPIObjectStack& AStack)
    {
        auto* document = AStack.TOSAs<TPlotInfoRichtungsdatenv3>(AName, "TPlotInfoRichtungsdatenv3");
        // An existing part is pushed and nothing is created: the properties that follow overwrite
        // what the part holds.
        AStack.Push((document->*APart)());
    };
}

// Groups and lists are added to the data root or a group on top.
template <class T> TReadProc AddDataNode(const char* AName)
{
    return [AName](TDataStreamer&, TPIObjectStack& AStack)
    {
        TRDListNode* parent = TPlotInfoRichtungsdatenv3::DataParentOnTop(AStack, AName);
        // Owned by the local pointer until it is added, so a refusal for too deep nesting frees it
        // and leaves the tree unchanged. The check must therefore stay before Add.
        auto node = TBaseNode::Create<T>();
        // A list's layers are written below it: it must fit with them.
        if (!TPlotInfoRichtungsdatenv3::NestingFits(parent, *node))
            AStack.RaiseTooDeep();
        // Fetched before the move below, which leaves the smart pointer empty.
        T* added = node.get();
        parent->Add(std::move(node));
        // The node is already in the tree when its properties and children are read. They find it
        // on top of the stack, and the tree owns it should the load fail later.
        AStack.Push(added);
    };
}

} // namespace

void TPlotInfoRichtungsdatenv3::RegisterReaderVersion3(TDataStreamer& ADataStreamer)
{
    // The file fills the document that registered the readers; no second one is created. The other
    // readers of parts expect it on top of the stack, so this object must enclose them in the
    // file.
    ADataStreamer.RegisterReader("TPlotInfoRichtungsdatenv3",
                                 [this](TDataStreamer&, TPIObjectStack& AStack) { AStack.Push(this); });
    RegisterCommonReaders(ADataStreamer);
    ADataStreamer.RegisterReader("TRDDiagrammNode",
                                 PushPartOfDocument("TRDDiagrammNode", &TPlotInfoRichtungsdatenv3::Diagramm));
    ADataStreamer.RegisterReader("TRDStatistikNode",
                                 PushPartOfDocument("TRDStatistikNode", &TPlotInfoRichtungsdatenv3::Statistik));
    ADataStreamer.RegisterReader("TRDIsolinienNode",
                                 PushPartOfDocument("TRDIsolinienNode", &TPlotInfoRichtungsdatenv3::Isolinien));
    ADataStreamer.RegisterReader("TRDDatenNode", PushPartOfDocument("TRDDatenNode", &TPlotInfoRichtungsdatenv3::Daten));
    // These three are keyed by object name, not by class, matching the names that
    // WriteObjectsInPlace gives them.
    ADataStreamer.RegisterReader("Statistik",
                                 PushPartOfDocument("Statistik", &TPlotInfoRichtungsdatenv3::RichtungsStatistik));
    ADataStreamer.RegisterReader("Grid", PushPartOfDocument("Grid", &TPlotInfoRichtungsdatenv3::CountingGrid));
    ADataStreamer.RegisterReader("Isolinienmanager",
                                 PushPartOfDocument("Isolinienmanager", &TPlotInfoRichtungsdatenv3::IsolinienManager));
    // ReadName takes the layer's class name that WriteRenderItemNode puts first.
    // RenderItemNodeAsRead turns it into the node to push, and the properties that follow apply to
    // that node.
    ADataStreamer.RegisterReader("TRDRenderItemNode", [this](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                                 { AStack.Push(RenderItemNodeAsRead(AStack, AStreamer.ReadName())); });
    ADataStreamer.RegisterReader("TRDFolderNode", AddDataNode<TRDFolderNode>("TRDFolderNode"));
    ADataStreamer.RegisterReader("TRDLinearNode", AddDataNode<TRDLinearNode>("TRDLinearNode"));
    ADataStreamer.RegisterReader("TRDPlaneNode", AddDataNode<TRDPlaneNode>("TRDPlaneNode"));
    // Registered for version 3 alone and not among the common readers.
    ADataStreamer.RegisterReader("AngleDistance", &ReadAngleDistance);

    // The settings of the statistics, the grid and the contour manager stand in their own objects.
    ADataStreamer.RegisterReader("Datatype",
                                 [this](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                                 {
                                     // Called only for its check, the result is not used:
                                     // "Datatype" must stand inside the statistics object.
                                     AStack.TOSAs<TRichtungsStatistik>("ReadDatatype", "TRichtungsStatistik");
                                     // Statistics and grid are fed once the file is complete.
                                     FSelectedDataType = ReadDataType(AStreamer);
                                 });
    ADataStreamer.RegisterReader("Konfidenz",
                                 [](TDataStreamer& AStreamer, TPIObjectStack& AStack) {
                                     // Setting the value on the object from the stack ties the
                                     // property to its place: outside the statistics object it
                                     // finds no target. The version 2 reader of the same name
                                     // ignores the stack.
                                     AStack.TOSAs<TRichtungsStatistik>("ReadKonfidenz", "TRichtungsStatistik")
                                         ->SetKonfidenz(ReadKonfidenz(AStreamer));
                                 });
    ADataStreamer.RegisterReader(
        "KalottenMode",
        [](TDataStreamer& AStreamer, TPIObjectStack& AStack)
        {
            // Found on the stack because "Grid" pushed it; "Size" below relies on the same object.
            AStack.TOSAs<TCountingGridRichtungsDaten>("ReadKalottenMode", "TCountingGridRichtungsDaten")
                ->SetKalottenMode(ReadKalottenMode(AStreamer));
        });
    ADataStreamer.RegisterReader("Size",
                                 [](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                                 {
                                     AStack
                                         .TOSAs<TCountingGridRichtungsDaten>("ReadSize", "TCountingGridRichtungsDaten")
                                         ->SetKalottenGroesseInProzent(AStreamer.ReadFloat());
                                 });
    ADataStreamer.RegisterReader("IsolinienMode",
                                 [](TDataStreamer& AStreamer, TPIObjectStack& AStack) {
                                     AStack.TOSAs<TIsolinienManager>("ReadIsolinienMode", "TIsolinienManager")
                                         ->SetMode(ReadIsolinienMode(AStreamer));
                                 });
}

// Maps the old names onto today's classes. No writer is registered for these names, so a document
// read from such a file is saved under the version 3 names.
void TPlotInfoRichtungsdatenv3::RegisterReaderVersion2(TDataStreamer& ADataStreamer)
{
    // The old root name lacks the "v3", but the same document class takes its content.
    ADataStreamer.RegisterReader("TPlotInfoRichtungsdaten",
                                 [this](TDataStreamer&, TPIObjectStack& AStack) { AStack.Push(this); });
    RegisterCommonReaders(ADataStreamer);
    ADataStreamer.RegisterReader("TNIDiagramm",
                                 PushPartOfDocument("TNIDiagramm", &TPlotInfoRichtungsdatenv3::Diagramm));
    ADataStreamer.RegisterReader("TNIRenderItem", [this](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                                 { AStack.Push(RenderItemNodeAsRead(AStack, AStreamer.ReadName())); });
    ADataStreamer.RegisterReader("TNIStatistik",
                                 PushPartOfDocument("TNIStatistik", &TPlotInfoRichtungsdatenv3::Statistik));
    ADataStreamer.RegisterReader("TNIDaten", PushPartOfDocument("TNIDaten", &TPlotInfoRichtungsdatenv3::Daten));
    // Clusters and locations both become plain folders. The difference is not kept, and both are
    // saved as TRDFolderNode afterwards.
    ADataStreamer.RegisterReader("TNICluster", AddDataNode<TRDFolderNode>("TNICluster"));
    ADataStreamer.RegisterReader("TNILocation", AddDataNode<TRDFolderNode>("TNILocation"));
    ADataStreamer.RegisterReader("TNILinear", AddDataNode<TRDLinearNode>("TNILinear"));
    ADataStreamer.RegisterReader("TNIPlane", AddDataNode<TRDPlaneNode>("TNIPlane"));
    ADataStreamer.RegisterReader("TNIIsoLinien",
                                 PushPartOfDocument("TNIIsoLinien", &TPlotInfoRichtungsdatenv3::Isolinien));

    // Version 2 kept these settings as loose properties: they act on the document's own parts,
    // wherever they stand.
    ADataStreamer.RegisterReader("Datatype", [this](TDataStreamer& AStreamer, TPIObjectStack&)
                                 { FSelectedDataType = ReadDataType(AStreamer); });
    // Goes straight to the document's own statistics, with the same limits as in version 3. If the
    // property occurs twice, the later value stands.
    ADataStreamer.RegisterReader("Konfidenz", [this](TDataStreamer& AStreamer, TPIObjectStack&)
                                 { FRichtungsStatistik->SetKonfidenz(ReadKonfidenz(AStreamer)); });
    ADataStreamer.RegisterReader("KalottenMode", [this](TDataStreamer& AStreamer, TPIObjectStack&)
                                 { FCountingGrid->SetKalottenMode(ReadKalottenMode(AStreamer)); });
    // "Size" has no object around it that tells what it measures; in this version it is the cap
    // size of the counting grid in percent.
    ADataStreamer.RegisterReader("Size", [this](TDataStreamer& AStreamer, TPIObjectStack&)
                                 { FCountingGrid->SetKalottenGroesseInProzent(AStreamer.ReadFloat()); });
    ADataStreamer.RegisterReader("IsolinienMode", [this](TDataStreamer& AStreamer, TPIObjectStack&)
                                 { FIsolinienManager->SetMode(ReadIsolinienMode(AStreamer)); });
}
