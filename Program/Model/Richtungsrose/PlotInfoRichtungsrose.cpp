/*
 * Keeps the typed text lines in FInput as the source from which the angles in the rose model and
 * the validity flag are derived. After each edit of the lines the model is emptied and refilled in
 * one transfer, and then the input signal tells listeners to read again. Results flow the other
 * way, from the model's classes to formatted range and percentage texts and to export tables.
 * Saving and loading go through writers and readers registered by name, which must agree in names
 * and in the order of the four layers. A loaded document is not swapped in whole: its settings are
 * copied into the existing layers and rose, and only its lines change hands.
 */
#include "Model/Richtungsrose/PlotInfoRichtungsrose.h"

#include "Mathematik/Translate.h"
#include "Model/Base/DocumentKind.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Base/RenderItemsNetz.h"
#include "Model/Base/StreamerReaders.h"
#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"
#include "Model/Richtungsrose/RenderItemsRichtungsroseV1.h"

#include <cmath>

namespace
{
// Marks a line that gives no angle. The comparison with it is exact, so a typed 2147483647 is
// treated like text.
constexpr double CNoNumber = 2147483647;

std::string Trimmed(const std::string& AText)
{
    const std::size_t first = AText.find_first_not_of(" \t\r\n");
    // A text of blanks only ends here: substr with npos as its start would throw
    // std::out_of_range.
    if (first == std::string::npos)
        return {};
    // For "  45 " first is 2 and the last kept character is at 3, so 3 - 2 + 1 = 2 characters
    // remain: "45".
    return AText.substr(first, AText.find_last_not_of(" \t\r\n") - first + 1);
}
} // namespace

TPlotInfoRichtungsrose::TPlotInfoRichtungsrose() : FFormatSettings(LocaleFormatSettings())
{
    // The order of these four Add calls matters beyond drawing: RegisterReader finds the layers of
    // a file by their positions 0 to 3 in this list. A new or moved layer needs the same change
    // there.
    FRIRichtungsRose = FRenderList.Add(TRIBase::Create<TRIRichtungsRoseV1>(&FRichtungsrose));
    FRenderList.Add(TRIBase::Create<TRINorth>());
    FRenderList.Add(TRIBase::Create<TRIScale>());
    FRISkalierung = FRenderList.Add(TRIBase::Create<TRIRichtungsroseSkalierungV1>(&FRichtungsrose));
    // The layer holds its own copy of the number notation for its labels; SetFormatSettings later
    // updates both together.
    FRISkalierung->SetFormatSettings(FFormatSettings);
    // RenderItems is also the name under which RegisterReader registers the reader of the layer
    // list.
    PrettyNames().Add("TRenderItemList", "RenderItems");
    // The layers' settings and the classing are saved with the input: changing them is an edit.
    FRenderList.ItemHasChanged().RegisterCallback(
        this, [this](int, TObject*) { SetDataIsUnsavedAndSignal(true); }, 1);
    FRichtungsrose.SettingsHaveChanged().RegisterCallback(
        this, [this](int, TObject*) { SetDataIsUnsavedAndSignal(true); }, 1);
}

// The callbacks capture this, so they are taken out with the same owner and number 1 under which
// the constructor registered them.
TPlotInfoRichtungsrose::~TPlotInfoRichtungsrose()
{
    FRenderList.ItemHasChanged().UnregisterCallback(this, 1);
    FRichtungsrose.SettingsHaveChanged().UnregisterCallback(this, 1);
}

// The lines are not read again here. The new notation applies at once to percentage texts and to
// the input from the next transfer on.
void TPlotInfoRichtungsrose::SetFormatSettings(const TFormatSettings& AValue)
{
    FFormatSettings = AValue;
    FRISkalierung->SetFormatSettings(AValue);
}

std::string TPlotInfoRichtungsrose::GetInput(int AIndex) const
{
    return AIndex >= 0 && AIndex < GetCount() ? FInput[static_cast<std::size_t>(AIndex)] : std::string();
}

// The transfer runs even if the text is the same, so the angles are counted anew in the current
// notation; only the unsaved mark and the signal depend on a change.
void TPlotInfoRichtungsrose::SetInput(int AIndex, const std::string& AValue)
{
    // Stays true for an appended line; a replaced line sets it by comparison.
    bool changed = true;
    if (AIndex >= 0 && AIndex < GetCount())
    {
        std::string& line = FInput[static_cast<std::size_t>(AIndex)];
        // Must come before the assignment, after which both texts would be equal.
        changed = line != AValue;
        line = AValue;
    }
    else
        FInput.push_back(AValue);
    // The model is brought up to date before anyone is told, so a listener finds angles that match
    // the lines.
    TransferValidAnglesInRichtungsroseAndUpdateIsValid();
    if (changed)
    {
        SetDataIsUnsavedAndSignal(true);
        SignalInputHasChanged();
    }
}

// An empty ALines also marks the document unsaved and signals.
void TPlotInfoRichtungsrose::AddInput(const std::vector<std::string>& ALines)
{
    FInput.insert(FInput.end(), ALines.begin(), ALines.end());
    TransferValidAnglesInRichtungsroseAndUpdateIsValid();
    SetDataIsUnsavedAndSignal(true);
    SignalInputHasChanged();
}

void TPlotInfoRichtungsrose::Delete(int AIndex)
{
    // An index equal to Count stands for the place after the last line: nothing is removed and
    // nothing marked unsaved, but the transfer and the signal still take place.
    if (AIndex != GetCount())
    {
        // With 3 lines, 0 to 2 are removed and 3 has been passed over above; -1 and 4 raise the
        // error before anything has changed.
        if (AIndex < 0 || AIndex > GetCount())
            throw EListError(Format("Listenindex (%d) außerhalb des gültigen Bereichs", {std::int64_t{AIndex}}));
        FInput.erase(FInput.begin() + AIndex);
        SetDataIsUnsavedAndSignal(true);
    }
    TransferValidAnglesInRichtungsroseAndUpdateIsValid();
    SignalInputHasChanged();
}

// An empty input counts as valid. Unlike the other edits this one does not mark the document
// unsaved; DoReset uses it too.
void TPlotInfoRichtungsrose::Clear()
{
    FInput.clear();
    FRichtungsrose.Clear();
    FDataIsValid = true;
    SignalInputHasChanged();
}

std::string TPlotInfoRichtungsrose::GetResultRange(int AIndex) const
{
    if (AIndex < 0 || AIndex >= FRichtungsrose.ClassCount())
        return {};
    const TAngleRange range = FRichtungsrose.GetRange(AIndex);
    // Trunc cuts the decimals off instead of rounding: bounds of 22.5 and 67.5 would be shown as
    // 22 and 67.
    return Format("%d ° ...  %d °", {Trunc(range.AngleLow), Trunc(range.AngleHigh)});
}

std::string TPlotInfoRichtungsrose::GetResultPercentage(int AIndex) const
{
    if (AIndex < 0 || AIndex >= FRichtungsrose.ClassCount())
        return {};
    // A share of no angles is no number.
    if (FRichtungsrose.AngleCount() == 0)
        return CNotDefinedText;
    // The model gives the share as a fraction: 0.25 becomes 25 before it is formatted.
    return Format("%f %%", {FRichtungsrose.GetPercentage(AIndex) * 100}, FFormatSettings);
}

std::unique_ptr<TDataImportContainer> TPlotInfoRichtungsrose::CreateExportResult() const
{
    // Row 0 holds the titles, so class i stands in row i + 1: 8 classes need 9 rows. The cells
    // take the texts of GetResultRange and GetResultPercentage, including the placeholder when
    // there are no angles.
    auto result = std::make_unique<TDataImportContainer>(FRichtungsrose.ClassCount() + 1, 2);
    result->SetText(0, 0, Tr("MyResourceStrings", "Klasse"));
    result->SetText(0, 1, Tr("MyResourceStrings", "Prozent"));
    for (int i = 0; i < FRichtungsrose.ClassCount(); ++i)
    {
        result->SetText(i + 1, 0, GetResultRange(i));
        result->SetText(i + 1, 1, GetResultPercentage(i));
    }
    return result;
}

// The lines go out as typed, so blank and unreadable ones keep their rows too.
std::unique_ptr<TDataImportContainer> TPlotInfoRichtungsrose::CreateExportData()
{
    auto result = std::make_unique<TDataImportContainer>(GetCount(), 1);
    for (int i = 0; i < GetCount(); ++i)
        result->SetText(i, 0, FInput[static_cast<std::size_t>(i)]);
    return result;
}

// Rebuilds the model from nothing instead of tracking single changes, so it is correct after any
// edit. It neither marks the document unsaved nor signals the input; callers do that afterwards.
void TPlotInfoRichtungsrose::TransferValidAnglesInRichtungsroseAndUpdateIsValid()
{
    // Clear and each Add change the rose. Collecting turns these changes into one signal at the
    // end.
    FRichtungsrose.ChangeBroadcast().StartCollectingSignals();
    try
    {
        FRichtungsrose.Clear();
        FDataIsValid = true;
        // Only one blank line at the very end is tolerated, as left by someone about to type the
        // next value. A blank line further up makes the input invalid.
        const bool lastBlank = !FInput.empty() && Trimmed(FInput.back()).empty();
        for (std::size_t i = 0; i < FInput.size(); ++i)
        {
            double value = CNoNumber;
            // The value is set back after a failed read, whatever the call left in it, and also
            // for infinity and NaN, which are no usable angles.
            if (!TryStrToFloat(Trimmed(FInput[i]), value, FFormatSettings) || !std::isfinite(value))
                value = CNoNumber;
            // For the lines "10", "x" and "" the rose gets 10, "x" makes the input invalid and the
            // empty last line is passed over. Valid lines are counted even if others are not.
            if (value != CNoNumber)
                FRichtungsrose.Add(value);
            else if (!(i + 1 == FInput.size() && lastBlank))
                FDataIsValid = false;
        }
    }
    catch (...)
    {
        // Collecting must end on the error path as well, or the start above would stay without its
        // stop and later changes would be held back.
        FRichtungsrose.ChangeBroadcast().StopCollectingSignals();
        throw;
    }
    FRichtungsrose.ChangeBroadcast().StopCollectingSignals();
}

void TPlotInfoRichtungsrose::SignalInputHasChanged()
{
    FInputHasChanged.Signal(this);
}

// Clear also sends the input signal. Layers and the classing of the rose are not set back here,
// which is why TakeOverLoaded has to copy them.
void TPlotInfoRichtungsrose::DoReset()
{
    TPlotInfoProjector::DoReset();
    Clear();
}

// Used both for saving and for taking over a loaded document, so a setting added to the writers of
// the layers or the rose reaches both.
void TPlotInfoRichtungsrose::WriteKeptByReset(TDataStreamer& ADataStreamer, const TPlotInfoRichtungsrose& ADocument)
{
    ADataStreamer.WriteObject(ADocument.RenderList(), "");
    ADataStreamer.WriteObject(ADocument.Richtungsrose(), "");
}

void TPlotInfoRichtungsrose::TakeOverLoaded(TPlotInfoBase& ALoaded)
{
    // A document of another kind raises std::bad_cast here, before anything is changed.
    auto& loaded = dynamic_cast<TPlotInfoRichtungsrose&>(ALoaded);
    // This outer bracket covers the copied settings and the transfer, which opens and closes one
    // of its own inside. Listeners thus get one signal, sent when settings and angles fit
    // together.
    FRichtungsrose.ChangeBroadcast().StartCollectingSignals();
    RunAndClose(
        [&]
        {
            // The loaded settings are written to a stream and read into the objects of this
            // document, so pointers to the layers and the rose, such as FRISkalierung, stay valid.
            CopyInPlace(loaded, [&loaded](TDataStreamer& AStreamer) { WriteKeptByReset(AStreamer, loaded); });
            // Exchanges the two lists without copying a line; the former lines go to ALoaded. The
            // transfer that follows reads the new ones in the notation of this document.
            FInput.swap(loaded.FInput);
            TransferValidAnglesInRichtungsroseAndUpdateIsValid();
        },
        [this] { FRichtungsrose.ChangeBroadcast().StopCollectingSignals(); });
    SignalInputHasChanged();
}

void TPlotInfoRichtungsrose::DoImportData(const TDataImportContainer& AContainer, TImportMode AImportMode)
{
    // In every other mode the imported lines are appended to the existing ones.
    if (AImportMode == imReplace)
        FInput.clear();
    // Each row gives at most one line, from its first cell holding a number: the cells "A", "12"
    // and "30" add "12". A row without a number adds nothing.
    for (int row = 0; row < AContainer.GetRowCount(); ++row)
        for (int col = 0; col < AContainer.GetColCount(); ++col)
            if (AContainer.GetIsFloat(row, col))
            {
                FInput.emplace_back(AContainer.GetText(row, col));
                break;
            }
}

// DoImportData only collects lines; they are counted here, once for the whole import.
void TPlotInfoRichtungsrose::DoImportDataCompleted()
{
    TPlotInfoProjector::DoImportDataCompleted();
    TransferValidAnglesInRichtungsroseAndUpdateIsValid();
    SignalInputHasChanged();
}

// --- The "1.0" file ------------------------------------------------------------------------------

void TPlotInfoRichtungsrose::RegisterObjectWriter(TDataStreamer& ADataStreamer)
{
    TPlotInfoProjector::RegisterObjectWriter(ADataStreamer);
    ADataStreamer.RegisterObjectWriter("TPlotInfoRichtungsrose",
                                       [](TDataStreamer& AStreamer, const TObject& AObject)
                                       {
                                           const auto& document = dynamic_cast<const TPlotInfoRichtungsrose&>(AObject);
                                           // The file holds the layers, then the settings of the
                                           // rose, then the lines.
                                           WriteKeptByReset(AStreamer, document);
                                           // Daten is no object of its own, so its start, name and
                                           // end are written by hand. The reader of that name
                                           // pushes the document once more to receive the values.
                                           AStreamer.WriteToken(dstObjectStart);
                                           AStreamer.WriteName("Daten");
                                           WriteProperty(AStreamer, "Values", document.Input());
                                           AStreamer.WriteToken(dstObjectEnd);
                                       });
    // The name in the file lacks the V1 of the class and has to match the entry in the items list
    // of RegisterReader.
    ADataStreamer.RegisterObjectWriter("TRIRichtungsRose",
                                       [](TDataStreamer& AStreamer, const TObject& AObject)
                                       {
                                           WriteRIBase(AStreamer, AObject);
                                           WriteProperty(AStreamer, "Filled",
                                                         dynamic_cast<const TRIRichtungsRoseV1&>(AObject).Filled());
                                       });
    ADataStreamer.RegisterObjectWriter(
        "TRIRichtungsroseSkalierung",
        [](TDataStreamer& AStreamer, const TObject& AObject)
        {
            WriteRIBase(AStreamer, AObject);
            WriteProperty(
                AStreamer, "TextColor",
                static_cast<std::int32_t>(dynamic_cast<const TRIRichtungsroseSkalierungV1&>(AObject).TextColor()));
        });
    ADataStreamer.RegisterObjectWriter(
        "TRichtungsrose",
        [](TDataStreamer& AStreamer, const TObject& AObject)
        {
            const auto& rose = dynamic_cast<const TRichtungsrose&>(AObject);
            // The enumerations are stored as their integer values, so reordering their members
            // would change the meaning of existing files.
            WriteProperty(AStreamer, "DataKind", static_cast<std::int32_t>(rose.DataKind()));
            WriteProperty(AStreamer, "PlotKind", static_cast<std::int32_t>(rose.Kind()));
            WriteProperty(AStreamer, "Size", static_cast<std::int32_t>(rose.ClassSize()));
            WriteProperty(AStreamer, "Offset", rose.Offset());
            WriteProperty(AStreamer, "Inkrement", static_cast<std::int32_t>(rose.Inkrement()));
        });
}

void TPlotInfoRichtungsrose::RegisterReader(const std::string& AVersion, TDataStreamer& ADataStreamer)
{
    // Only the layout this document writes: another version would open as an empty document.
    if (AVersion != "1.0")
        throw EPIRichtungsrose(UnknownFileVersionMessage(AVersion));
    // Comes after the version check, so an unknown version leaves no readers registered.
    TPlotInfoProjector::RegisterReader(AVersion, ADataStreamer);
    // Readers work on a stack: an object's reader pushes its target, and the readers of its values
    // set them on the object on top.
    const TReadProc pushDocument = [this](TDataStreamer&, TPIObjectStack& AStack) { AStack.Push(this); };
    ADataStreamer.RegisterReader("TPlotInfoRichtungsrose", pushDocument);
    ADataStreamer.RegisterReader("Daten", pushDocument);
    ADataStreamer.RegisterReader(
        "RenderItems", [this](TDataStreamer&, TPIObjectStack& AStack)
        { AStack.Push(&AStack.TOSAs<TPlotInfoRichtungsrose>("PushRenderItems", ClassName())->RenderList()); });
    // The index in this list is the layer's position from the constructor: TRINorth is 1, so its
    // values go to the second layer.
    const char* const items[] = {"TRIRichtungsRose", "TRINorth", "TRIScale", "TRIRichtungsroseSkalierung"};
    // The index is captured by value because the reader runs long after this loop has ended.
    for (int i = 0; i < 4; ++i)
        ADataStreamer.RegisterReader(
            items[i], [i](TDataStreamer&, TPIObjectStack& AStack)
            { AStack.Push((*AStack.TOSAs<TRenderItemList>("PushRenderItem", "TRenderItemList"))[i]); });
    // Asks only for the common base type, so one reader serves all four layers; Color below works
    // alike.
    ADataStreamer.RegisterReader("Active",
                                 [](TDataStreamer& AStreamer, TPIObjectStack& AStack) {
                                     AStack.TOSAs<TRIBase>("ReadActive", "TRIBase")->SetActive(AStreamer.ReadBoolean());
                                 });
    ADataStreamer.RegisterReader("Color", [](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                                 { AStack.TOSAs<TRIBase>("ReadColor", "TRIBase")->SetColor(AStreamer.ReadColor()); });
    ADataStreamer.RegisterReader(
        "Filled", [](TDataStreamer& AStreamer, TPIObjectStack& AStack)
        { AStack.TOSAs<TRIRichtungsRoseV1>("ReadFilled", "TRIRichtungsRose")->SetFilled(AStreamer.ReadBoolean()); });
    ADataStreamer.RegisterReader(
        "TextColor",
        [](TDataStreamer& AStreamer, TPIObjectStack& AStack)
        {
            AStack.TOSAs<TRIRichtungsroseSkalierungV1>("ReadTextColor", "TRIRichtungsroseSkalierung")
                ->SetTextColor(AStreamer.ReadColor());
        });
    ADataStreamer.RegisterReader(
        "TRichtungsrose", [this](TDataStreamer&, TPIObjectStack& AStack)
        { AStack.Push(&AStack.TOSAs<TPlotInfoRichtungsrose>("PushRichtungsrose", ClassName())->Richtungsrose()); });
    // Captured by copy in the readers below, since they outlive this function.
    const auto rose = [](TPIObjectStack& AStack, const char* AReader)
    { return AStack.TOSAs<TRichtungsrose>(AReader, "TRichtungsrose"); };
    // The value is checked before the cast. The last member serves as upper bound, so a member
    // added after rrdUnipolar needs a new bound here.
    ADataStreamer.RegisterReader("DataKind",
                                 [rose](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                                 {
                                     rose(AStack, "ReadDataKind")
                                         ->SetDataKind(static_cast<TRichtungsroseDataKind>(AStreamer.ReadIntegerIn(
                                             0, rrdUnipolar, "Unerwarteter Wert (%d) für RichtungsroseDataKind.")));
                                 });
    // As with DataKind, the bound must follow the last member of the enumeration.
    ADataStreamer.RegisterReader("PlotKind",
                                 [rose](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                                 {
                                     rose(AStack, "ReadPlotKind")
                                         ->SetKind(static_cast<TRichtungsroseKind>(AStreamer.ReadIntegerIn(
                                             0, rrkFloating, "Unerwarteter Wert (%d) für RichtungsroseKind.")));
                                 });
    ADataStreamer.RegisterReader(
        "Size",
        [rose](TDataStreamer& AStreamer, TPIObjectStack& AStack)
        {
            TRichtungsrose* target = rose(AStack, "ReadSize");
            ReadCheckedInteger32(AStreamer, "Size", [target](std::int32_t AValue) { target->SetClassSize(AValue); });
        });
    ADataStreamer.RegisterReader("Offset",
                                 [rose](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                                 {
                                     TRichtungsrose* target = rose(AStack, "ReadOffset");
                                     ReadCheckedInteger32(AStreamer, "Offset",
                                                          [target](std::int32_t AValue) { target->SetOffset(AValue); });
                                 });
    ADataStreamer.RegisterReader("Inkrement",
                                 [rose](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                                 {
                                     TRichtungsrose* target = rose(AStack, "ReadInkrement");
                                     ReadCheckedInteger32(AStreamer, "Inkrement",
                                                          [target](std::int32_t AValue)
                                                          { target->SetInkrement(AValue); });
                                 });
    ADataStreamer.RegisterReader("Values",
                                 [this](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                                 {
                                     // Called for its type check alone: the strings go straight
                                     // into this document's list, behind whatever it already
                                     // holds.
                                     AStack.TOSAs<TPlotInfoRichtungsrose>("ReadValues", ClassName());
                                     // String by string: the count is the file's word, never an allocation size. The
                                     // lines are transferred once, when the load is complete.
                                     const std::int64_t count = AStreamer.ReadInteger();
                                     // A count of zero or less reads nothing.
                                     for (std::int64_t i = 0; i < count; ++i)
                                         FInput.push_back(AStreamer.ReadString());
                                 });
}
