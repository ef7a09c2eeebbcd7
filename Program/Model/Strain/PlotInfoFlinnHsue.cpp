/*
 * Holds a table of typed ellipsoid rows, parses each text as it is set, and turns valid rows into
 * ellipsoids on request. Typing, import and file reading all store their texts through SetColumn,
 * which picks the field from the column and FInputMode, so the mode must be settled before rows
 * are filled. Setters change the state first and then signal, so listeners read the new values.
 * Saving and loading go through readers and writers registered by name, with small placeholder
 * objects standing for the nested blocks.
 */
#include "PlotInfoFlinnHsue.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/DocumentKind.h"
#include "Model/Base/LocaleFormat.h"

#include <algorithm>
#include <limits>

namespace
{

// Stores a changed text and its value in the user's notation, read as every number a user types or
// pastes is (ADefault when it is no number).
void SetText(std::string& AText, double& AValue, const std::string& ANewText, double ADefault)
{
    // A new row has empty texts and the same default values that the setters pass, so setting an
    // empty text here leaves text and value in agreement.
    if (AText == ANewText)
        return;
    AText = ANewText;
    // The text is kept even when it is no number, so the table still shows what was typed while
    // the value falls back to ADefault.
    if (!ReadUserNumber(ANewText, LocaleFormatSettings(), AValue))
        AValue = ADefault;
}

} // namespace

// --- TEllipsoidInput -------------------------------------------------------------------------

void TEllipsoidInput::SetLange(const std::string& AValue)
{
    // The fallback 0 fails the check 0 < short <= intermediate <= long in whichever axis it lands,
    // so a row with a missing axis is never valid.
    SetText(FLange, FLangeAchse, AValue, 0);
}

void TEllipsoidInput::SetMittlere(const std::string& AValue)
{
    SetText(FMittlere, FMittlereAchse, AValue, 0);
}

void TEllipsoidInput::SetKurze(const std::string& AValue)
{
    SetText(FKurze, FKurzeAchse, AValue, 0);
}

void TEllipsoidInput::SetElongation1(const std::string& AValue)
{
    // The fallback is far below zero and fails E1 >= 0.
    SetText(FElongation1, FElong1, AValue, CNoElongation);
}

void TEllipsoidInput::SetElongation2(const std::string& AValue)
{
    SetText(FElongation2, FElong2, AValue, CNoElongation);
}

void TEllipsoidInput::SetElongation3(const std::string& AValue)
{
    // E3 must not be positive, so its fallback is the large positive value; the negative one used
    // for E1 would not fail the test E3 <= 0.
    SetText(FElongation3, FElong3, AValue, CNoElongation3);
}

bool TEllipsoidInput::IsBlank() const
{
    // Looks at the texts, not at the values: a row holding "abc" has no usable number but is not
    // blank, and so it is kept in the file.
    return FLange.empty() && FMittlere.empty() && FKurze.empty() && FElongation1.empty() && FElongation2.empty() &&
           FElongation3.empty();
}

bool TEllipsoidInput::GetValidAchsen() const
{
    // Axes 3, 2, 1 pass and so do 2, 2, 2; 1, 2, 3 fail because the columns are not sorted here.
    // The chain also makes all three positive.
    return 0 < FKurzeAchse && FKurzeAchse <= FMittlereAchse && FMittlereAchse <= FLangeAchse;
}

bool TEllipsoidInput::GetValidElongation() const
{
    // E2 > -100 also rejects an E2 that was no number.
    return FElong1 >= 0 && FElong2 > -100 && FElong3 <= 0 && FElong3 > -100;
}

void TEllipsoidInput::PutIntoList(TFlinnHsueInputMode AMode, std::vector<TEllipsoid>& AList) const
{
    TEllipsoid ellipsoid;
    // Every case checks validity before it touches the ellipsoid, so an invalid row returns
    // without adding anything to AList.
    switch (AMode)
    {
    case fhimAchsen:
        if (!GetValidAchsen())
            return;
        ellipsoid.SetLangeAchse(FLangeAchse);
        ellipsoid.SetMittlereAchse(FMittlereAchse);
        ellipsoid.SetKurzeAchse(FKurzeAchse);
        break;
    case fhimElongationen:
        if (!GetValidElongation())
            return;
        // Typed percentages become fractions: 50 is passed on as 0.5 and -30 as -0.3.
        ellipsoid.SetElongation1(FElong1 / 100);
        ellipsoid.SetElongation2(FElong2 / 100);
        ellipsoid.SetElongation3(FElong3 / 100);
        break;
    default:
        throw Exception(
            Format("Unerwarteter Mode (%d) in TEllipsoidInput.PutIntoList", {std::int64_t{static_cast<int>(AMode)}}));
    }
    // Reached only by a valid row, so one call adds at most one ellipsoid. GetEllipsoid relies on
    // this.
    AList.push_back(ellipsoid);
}

// --- TPlotInfoFlinnHsue ----------------------------------------------------------------------

TPlotInfoFlinnHsue::TPlotInfoFlinnHsue()
{
    // While the constructor runs, virtual calls resolve to this class, not to a class derived from
    // it.
    Reset();
}

TPlotInfoFlinnHsue::~TPlotInfoFlinnHsue() = default;

void TPlotInfoFlinnHsue::SignalInputHasChanged()
{
    SignalUnlessSilent(FInputHasChanged, nullptr);
}

void TPlotInfoFlinnHsue::SignalFlinnOptionsHaveChanged()
{
    SignalUnlessSilent(FFlinnOptionsHaveChanged, this);
}

void TPlotInfoFlinnHsue::SignalNadaiOptionsHaveChanged()
{
    SignalUnlessSilent(FNadaiOptionsHaveChanged, this);
}

void TPlotInfoFlinnHsue::DoReset()
{
    TPlotInfoBase::DoReset();
    // Rows and mode are reset together, because the texts of a row belong to one mode only.
    FInputList.clear();
    FInputMode = fhimAchsen;
    FFlinnColor = 0;
    FFlinnScaling = fsLinear;
    FFlinnSymbol = sySquareFilled;
    FFlinnSymbolSize = ssNormal;
    FNadaiColor = 0;
    FNadaiSymbol = sySquareFilled;
    FNadaiSymbolSize = ssNormal;
    // A file that names no separators is read as written in the user's notation.
    const TFormatSettings settings = LocaleFormatSettings();
    // Both separators are kept as one-character strings, the form in which the file readers store
    // them too.
    FDecimalSeparatorInStream = std::string(1, settings.DecimalSeparator);
    FThousandSeparatorInStream = std::string(1, settings.ThousandSeparator);
}

void TPlotInfoFlinnHsue::SignalEverything()
{
    SignalInputHasChanged();
    SignalFlinnOptionsHaveChanged();
    SignalNadaiOptionsHaveChanged();
}

void TPlotInfoFlinnHsue::DoAfterReset()
{
    TPlotInfoBase::DoAfterReset();
    SignalEverything();
}

void TPlotInfoFlinnHsue::DoBeforeLoad()
{
    TPlotInfoBase::DoBeforeLoad();
    FIAmLoading = true;
}

void TPlotInfoFlinnHsue::DoLoadComplete()
{
    TPlotInfoBase::DoLoadComplete();
    FIAmLoading = false;
}

// Pairs each field with its counterpart in the loaded document. A new field that is saved must be
// added here as well as to DoReset, the writers and the readers; otherwise its loaded value is not
// visited.
template <class TVisit> void TPlotInfoFlinnHsue::VisitLoaded(TPlotInfoFlinnHsue& ALoaded, TVisit&& AVisit)
{
    AVisit(FInputList, ALoaded.FInputList);
    AVisit(FInputMode, ALoaded.FInputMode);
    AVisit(FFlinnColor, ALoaded.FFlinnColor);
    AVisit(FFlinnScaling, ALoaded.FFlinnScaling);
    AVisit(FFlinnSymbol, ALoaded.FFlinnSymbol);
    AVisit(FFlinnSymbolSize, ALoaded.FFlinnSymbolSize);
    AVisit(FNadaiColor, ALoaded.FNadaiColor);
    AVisit(FNadaiSymbol, ALoaded.FNadaiSymbol);
    AVisit(FNadaiSymbolSize, ALoaded.FNadaiSymbolSize);
    AVisit(FDecimalSeparatorInStream, ALoaded.FDecimalSeparatorInStream);
    AVisit(FThousandSeparatorInStream, ALoaded.FThousandSeparatorInStream);
}

void TPlotInfoFlinnHsue::TakeOverLoaded(TPlotInfoBase& ALoaded)
{
    // The loaded values must be in place before signalling, since listeners read them from this
    // document.
    SwapLoaded(*this, ALoaded);
    SignalEverything();
}

void TPlotInfoFlinnHsue::SetInputMode(TFlinnHsueInputMode AValue)
{
    if (AValue == FInputMode)
        return;
    FInputMode = AValue;
    // The old rows carry texts for the other mode only and would show as empty in the new one.
    // They are removed before the signal, so no listener sees the new mode with old rows.
    FInputList.clear();
    SignalInputHasChanged();
    ClearFileNameAndDataIsUnsavedAndSignal();
}

// This and the other option setters follow one pattern: an equal value does nothing, a new one is
// stored, then announced to the listeners of that diagram, and last the data is marked unsaved.
// The rows are not touched, so InputHasChanged stays quiet.
void TPlotInfoFlinnHsue::SetFlinnColor(TGraphicsColor AValue)
{
    if (AValue == FFlinnColor)
        return;
    FFlinnColor = AValue;
    SignalFlinnOptionsHaveChanged();
    SetDataIsUnsavedAndSignal(true);
}

void TPlotInfoFlinnHsue::SetFlinnSymbol(TSymbol AValue)
{
    if (AValue == FFlinnSymbol)
        return;
    FFlinnSymbol = AValue;
    SignalFlinnOptionsHaveChanged();
    SetDataIsUnsavedAndSignal(true);
}

void TPlotInfoFlinnHsue::SetFlinnSymbolSize(TSymbolSize AValue)
{
    if (AValue == FFlinnSymbolSize)
        return;
    FFlinnSymbolSize = AValue;
    SignalFlinnOptionsHaveChanged();
    SetDataIsUnsavedAndSignal(true);
}

void TPlotInfoFlinnHsue::SetFlinnScaling(TFlinnScaling AValue)
{
    if (AValue == FFlinnScaling)
        return;
    FFlinnScaling = AValue;
    SignalFlinnOptionsHaveChanged();
    SetDataIsUnsavedAndSignal(true);
}

// The Nadai options are separate from the Flinn ones and have their own broadcaster, so a change
// here does not announce a change of the Flinn options.
void TPlotInfoFlinnHsue::SetNadaiColor(TGraphicsColor AValue)
{
    if (AValue == FNadaiColor)
        return;
    FNadaiColor = AValue;
    SignalNadaiOptionsHaveChanged();
    SetDataIsUnsavedAndSignal(true);
}

void TPlotInfoFlinnHsue::SetNadaiSymbol(TSymbol AValue)
{
    if (AValue == FNadaiSymbol)
        return;
    FNadaiSymbol = AValue;
    SignalNadaiOptionsHaveChanged();
    SetDataIsUnsavedAndSignal(true);
}

void TPlotInfoFlinnHsue::SetNadaiSymbolSize(TSymbolSize AValue)
{
    if (AValue == FNadaiSymbolSize)
        return;
    FNadaiSymbolSize = AValue;
    SignalNadaiOptionsHaveChanged();
    SetDataIsUnsavedAndSignal(true);
}

bool TPlotInfoFlinnHsue::AddMissingRows(std::int32_t AZeile)
{
    bool added = false;
    // With 2 rows and AZeile 4 this appends 3, making row 4 the last. A negative AZeile appends
    // nothing, as the count is never below 0.
    while (GetInputCount() <= AZeile)
    {
        FInputList.push_back(std::make_unique<TEllipsoidInput>());
        added = true;
    }
    return added;
}

std::string TPlotInfoFlinnHsue::GetAchse(std::int32_t AZeile, std::int32_t AIndex)
{
    // Tested before any row is appended, so a wrong column leaves the table as it was.
    if (AIndex < 1 || AIndex > 3)
        throw Exception(
            Format("Unerwarteter Index (%d) in GetAchse für Zeile %d", {std::int64_t{AIndex}, std::int64_t{AZeile}}));
    // Asking for a text can enlarge the table, which is why this getter is not const. A negative
    // row appends nothing and yields an empty text.
    const bool added = AddMissingRows(AZeile);
    std::string result;
    if (AZeile >= 0)
    {
        const TEllipsoidInput& row = *FInputList[static_cast<std::size_t>(AZeile)];
        if (FInputMode == fhimAchsen)
            result = AIndex == 1 ? row.Lange() : AIndex == 2 ? row.Mittlere() : row.Kurze();
        else
            result = AIndex == 1 ? row.Elongation1() : AIndex == 2 ? row.Elongation2() : row.Elongation3();
    }
    // Signalled once the text has been fetched. A listener that asks for the same row again finds
    // it present, so the signal does not repeat itself.
    if (added)
        SignalInputHasChanged();
    return result;
}

// Only stores the text: it neither signals nor marks the data unsaved, which is left to the
// callers. AContext and AZeile serve the error message alone.
void TPlotInfoFlinnHsue::SetColumn(TEllipsoidInput& ARow, std::int32_t AIndex, const std::string& AValue,
                                   const char* AContext, std::int32_t AZeile)
{
    if (AIndex < 1 || AIndex > 3)
        throw Exception(Format("Unerwarteter Index (%d) in %s für Zeile %d",
                               {std::int64_t{AIndex}, std::string(AContext), std::int64_t{AZeile}}));
    // The mode chooses the set of three fields and AIndex the field within it; GetAchse reads with
    // the same mapping, and the two must stay in step.
    if (FInputMode == fhimAchsen)
    {
        if (AIndex == 1)
            ARow.SetLange(AValue);
        else if (AIndex == 2)
            ARow.SetMittlere(AValue);
        else
            ARow.SetKurze(AValue);
    }
    else if (AIndex == 1)
        ARow.SetElongation1(AValue);
    else if (AIndex == 2)
        ARow.SetElongation2(AValue);
    else
        ARow.SetElongation3(AValue);
}

void TPlotInfoFlinnHsue::SetAchse(std::int32_t AZeile, std::int32_t AIndex, const std::string& AValue)
{
    if (AIndex < 1 || AIndex > 3)
        throw Exception(
            Format("Unerwarteter Index (%d) in SetAchse für Zeile %d", {std::int64_t{AIndex}, std::int64_t{AZeile}}));
    if (AZeile < 0)
        return;
    // Appended here rather than by the GetAchse call below, which then finds the row and sends no
    // signal before the new text is stored.
    const bool added = AddMissingRows(AZeile);
    // The reference stays good if the list grows, because the rows are allocated singly and the
    // list holds only pointers to them.
    TEllipsoidInput& row = *FInputList[static_cast<std::size_t>(AZeile)];
    const std::string before = GetAchse(AZeile, AIndex);
    SetColumn(row, AIndex, AValue, "SetAchse", AZeile);
    // Added rows count as a change even when the text is empty: setting "" in row 5 of an empty
    // table leaves six rows, signals and marks the data unsaved.
    if (added || before != AValue)
    {
        SignalInputHasChanged();
        SetDataIsUnsavedAndSignal(true);
    }
}

void TPlotInfoFlinnHsue::DeleteRow(std::int32_t AIndex)
{
    if (AIndex < 0 || AIndex >= GetInputCount())
        return;
    // The rows behind it move up by one, so row numbers above AIndex held elsewhere no longer fit.
    FInputList.erase(FInputList.begin() + AIndex);
    SignalInputHasChanged();
    SetDataIsUnsavedAndSignal(true);
}

void TPlotInfoFlinnHsue::LoadEllipsoids(std::vector<TEllipsoid>& AList) const
{
    // Earlier contents of AList are dropped. As invalid rows add nothing, positions in AList need
    // not match row numbers: if the middle one of three rows is invalid, AList[1] comes from row
    // 2. Use GetEllipsoid to ask by row.
    AList.clear();
    for (const auto& row : FInputList)
        row->PutIntoList(FInputMode, AList);
}

std::optional<TEllipsoid> TPlotInfoFlinnHsue::GetEllipsoid(std::int32_t AZeile) const
{
    // A temporary list lets PutIntoList decide on validity, so this and LoadEllipsoids cannot
    // disagree. It stays empty for a row that is invalid or out of range.
    std::vector<TEllipsoid> one;
    if (AZeile >= 0 && AZeile < GetInputCount())
        FInputList[static_cast<std::size_t>(AZeile)]->PutIntoList(FInputMode, one);
    if (one.empty())
        return std::nullopt;
    return one.front();
}

TImportRowLayout TPlotInfoFlinnHsue::RowLayout(TFlinnHsueInputMode AMode)
{
    // All three columns hold the same quantity, which depends only on the mode.
    const TQuantity& value = Quantity(AMode == fhimAchsen ? qkAxisLength : qkElongation);
    return {{value, value, value}, 3, false, true};
}

std::unique_ptr<TDataImportContainer> TPlotInfoFlinnHsue::CreateExportData()
{
    auto result = std::make_unique<TDataImportContainer>(GetInputCount(), 3);
    // Rows stay below GetInputCount, so GetAchse appends nothing and exporting sends no signal.
    // Invalid and blank rows are exported too.
    for (std::int32_t row = 0; row < GetInputCount(); ++row)
        for (int col = 0; col < 3; ++col)
            result->SetText(row, col, GetAchse(row, col + 1));
    return result;
}

void TPlotInfoFlinnHsue::DoImportData(const TDataImportContainer& AContainer, TImportMode AImportMode)
{
    TPlotInfoBase::DoImportData(AContainer, AImportMode);
    switch (AImportMode)
    {
    case imReplace:
        // Only the rows go; the mode stays, and it decides below how the incoming columns are
        // read.
        FInputList.clear();
        break;
    case imAppend:
        break;
    default:
        throw Exception(Format("Unerwarteter State (%d) in TPlotInfoFlinnHsue.DoImportData",
                               {std::int64_t{static_cast<int>(AImportMode)}}));
    }
    // Must follow the current mode, since SetColumn files the texts under that same mode.
    const TImportRowLayout layout = RowLayout(FInputMode);
    TImportRowCells cells;
    for (int tableRow = 0; tableRow < AContainer.GetRowCount(); ++tableRow)
    {
        // Besides the verdict this fills cells.Numbers, which tells for each of the three values
        // the table column it stands in, so the values need not be in columns 0 to 2.
        ReadImportRow(AContainer, tableRow, layout, cells);
        if (cells.Verdict != TImportRowCells::rTaken)
            continue;
        auto row = std::make_unique<TEllipsoidInput>();
        for (int col = 0; col < 3; ++col)
            SetColumn(*row, col + 1,
                      std::string(AContainer.GetText(tableRow, cells.Numbers[static_cast<std::size_t>(col)])),
                      "DoImportData", tableRow);
        // Appended after its three texts are set, so an exception in SetColumn leaves no
        // half-filled row in the table.
        FInputList.push_back(std::move(row));
    }
}

void TPlotInfoFlinnHsue::DoImportDataCompleted()
{
    TPlotInfoBase::DoImportDataCompleted();
    // DoImportData appends without signalling, so listeners get one signal for the whole import
    // instead of one per row.
    SignalInputHasChanged();
}

// --- ".fnd" file -----------------------------------------------------------------------------

void TPlotInfoFlinnHsue::RegisterObjectWriter(TDataStreamer& ADataStreamer)
{
    TPlotInfoBase::RegisterObjectWriter(ADataStreamer);
    // Colours are signed 32-bit values in the files: system colours (top bit set) are negative.
    const auto writeOptions = [](TDataStreamer& AStreamer, TSymbol ASymbol, TSymbolSize ASize, TGraphicsColor AColor)
    {
        WriteProperty(AStreamer, "Symbol", static_cast<std::int32_t>(ASymbol));
        WriteProperty(AStreamer, "SymbolSize", static_cast<std::int32_t>(ASize));
        WriteProperty(AStreamer, "Color", static_cast<std::int32_t>(AColor));
    };
    // The writers are registered under the strings that ClassName returns for the document and its
    // placeholders; changing one without the other breaks the match. The lambdas hold a pointer to
    // this document, so it must still exist when they run.
    ADataStreamer.RegisterObjectWriter(
        "TPlotInfoFlinnHsue",
        [this](TDataStreamer& AStreamer, const TObject&)
        {
            // The texts are in the notation in use now, so the current separators are written, not
            // those remembered from the last file read.
            const TFormatSettings settings = LocaleFormatSettings();
            WriteProperty(AStreamer, "InputMode", static_cast<std::int32_t>(FInputMode));
            WriteProperty(AStreamer, "DecimalSeparator", std::string(1, settings.DecimalSeparator));
            WriteProperty(AStreamer, "ThousandSeparator", std::string(1, settings.ThousandSeparator));
            AStreamer.WriteObject(FPlaceHolderForFlinnData, "Flinn");
            AStreamer.WriteObject(FPlaceHolderForNadaiData, "Hsue");
            // The rows go last: ReadData needs the mode and both separators, which are written
            // above.
            AStreamer.WriteObject(FInputListTag, "Data");
        });
    // Symbol, size and colour are written under the same names as in the Nadai block; Scaling is
    // written in this block only.
    ADataStreamer.RegisterObjectWriter("TPlaceHolderForFlinnData",
                                       [this, writeOptions](TDataStreamer& AStreamer, const TObject&)
                                       {
                                           writeOptions(AStreamer, FFlinnSymbol, FFlinnSymbolSize, FFlinnColor);
                                           WriteProperty(AStreamer, "Scaling",
                                                         static_cast<std::int32_t>(FFlinnScaling));
                                       });
    ADataStreamer.RegisterObjectWriter("TPlaceHolderForNadaiData",
                                       [this, writeOptions](TDataStreamer& AStreamer, const TObject&)
                                       { writeOptions(AStreamer, FNadaiSymbol, FNadaiSymbolSize, FNadaiColor); });
    ADataStreamer.RegisterObjectWriter("TEllipsoidInputList",
                                       [this](TDataStreamer& AStreamer, const TObject&)
                                       {
                                           const auto blank =
                                               std::count_if(FInputList.begin(), FInputList.end(),
                                                             [](const auto& ARow) { return ARow->IsBlank(); });
                                           // The count must equal the number of rows written
                                           // below. Five rows of which two are blank give 3,
                                           // followed by nine strings; counting the blank ones
                                           // would make the reader expect strings that are not
                                           // there.
                                           AStreamer.WriteInteger(GetInputCount() - blank);
                                           for (std::int32_t row = 0; row < GetInputCount(); ++row)
                                               if (!FInputList[static_cast<std::size_t>(row)]->IsBlank())
                                                   for (std::int32_t col = 1; col <= 3; ++col)
                                                       AStreamer.WriteString(GetAchse(row, col));
                                       });
}

void TPlotInfoFlinnHsue::RegisterReader(const std::string& AVersion, TDataStreamer& ADataStreamer)
{
    RequireFileVersion(AVersion, "1.0");
    TPlotInfoBase::RegisterReader(AVersion, ADataStreamer);
    // A property of the document itself: read only while the document is on top.
    const auto documentProperty = [&ADataStreamer](const char* AName, auto ARead)
    {
        ADataStreamer.RegisterReader(AName,
                                     [AName, ARead](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                                     {
                                         // Called only for its check of the top object; the result
                                         // is not needed.
                                         AStack.TOSAs<TPlotInfoFlinnHsue>(AName, "TPlotInfoFlinnHsue");
                                         ARead(AStreamer);
                                     });
    };
    // The document goes on the stack first, since the readers of its properties and nested blocks
    // expect it on top.
    ADataStreamer.RegisterReader("TPlotInfoFlinnHsue",
                                 [this](TDataStreamer&, TPIObjectStack& AStack) { AStack.Push(this); });
    documentProperty("InputMode",
                     [this](TDataStreamer& S)
                     {
                         // The value is limited to the two known modes before the cast, so a
                         // number outside them is reported and not stored as a mode.
                         FInputMode = static_cast<TFlinnHsueInputMode>(
                             S.ReadIntegerIn(fhimAchsen, fhimElongationen, "Unerwarteter Wert (%d) für Inputmode"));
                     });
    // Kept until the rows are read; a file without these entries leaves the values from DoReset in
    // use.
    documentProperty("DecimalSeparator", [this](TDataStreamer& S) { FDecimalSeparatorInStream = S.ReadString(); });
    documentProperty("ThousandSeparator", [this](TDataStreamer& S) { FThousandSeparatorInStream = S.ReadString(); });
    ADataStreamer.RegisterReader("Flinn",
                                 [this](TDataStreamer&, TPIObjectStack& AStack)
                                 {
                                     AStack.TOSAs<TPlotInfoFlinnHsue>("Flinn", "TPlotInfoFlinnHsue");
                                     // With the placeholder on top, the option readers below can
                                     // tell which block they are in.
                                     AStack.Push(&FPlaceHolderForFlinnData);
                                 });
    ADataStreamer.RegisterReader("Hsue",
                                 [this](TDataStreamer&, TPIObjectStack& AStack)
                                 {
                                     AStack.TOSAs<TPlotInfoFlinnHsue>("Hsue", "TPlotInfoFlinnHsue");
                                     AStack.Push(&FPlaceHolderForNadaiData);
                                 });
    // The option properties belong to the Flinn block when it is on top, else to the Nadai block.
    const auto isFlinn = [this](const TPIObjectStack& AStack) { return AStack.GetTOS() == &FPlaceHolderForFlinnData; };
    // One reader serves both blocks, because the property name is the same in each. The block is
    // recognised by the address of the placeholder, so it must be the member object itself that
    // was pushed.
    ADataStreamer.RegisterReader("Symbol", [this, isFlinn](TDataStreamer& S, TPIObjectStack& AStack)
                                 { (isFlinn(AStack) ? FFlinnSymbol : FNadaiSymbol) = S.ReadSymbol(); });
    ADataStreamer.RegisterReader("SymbolSize", [this, isFlinn](TDataStreamer& S, TPIObjectStack& AStack)
                                 { (isFlinn(AStack) ? FFlinnSymbolSize : FNadaiSymbolSize) = S.ReadSymbolSize(); });
    ADataStreamer.RegisterReader("Color", [this, isFlinn](TDataStreamer& S, TPIObjectStack& AStack)
                                 { (isFlinn(AStack) ? FFlinnColor : FNadaiColor) = S.ReadColor(); });
    // Needs no test for the block, as the property has a single target.
    ADataStreamer.RegisterReader("Scaling",
                                 [this](TDataStreamer& S, TPIObjectStack&)
                                 {
                                     FFlinnScaling = static_cast<TFlinnScaling>(S.ReadIntegerIn(
                                         fsLinear, fsLogarithmic, "Unerwarteter Wert (%d) für Scaling"));
                                 });
    ADataStreamer.RegisterReader("Data", [this](TDataStreamer& S, TPIObjectStack& AStack) { ReadData(S, AStack); });
}

void TPlotInfoFlinnHsue::ReadData(TDataStreamer& ADataStreamer, TPIObjectStack& AStack)
{
    AStack.TOSAs<TPlotInfoFlinnHsue>("Data", "TPlotInfoFlinnHsue");
    const auto count = static_cast<std::int32_t>(ADataStreamer.ReadIntegerIn(
        0, std::numeric_limits<std::int32_t>::max(), "Ungültige Anzahl Zeilen (%d) in Data"));
    // One row at a time: the count comes from the file, the rows must be there.
    for (std::int32_t i = 0; i < count; ++i)
    {
        std::string texts[3];
        // Converted before parsing, because SetColumn reads in the user's notation: "1,5" from a
        // file with decimal comma becomes "1.5" where the point is in use.
        for (std::string& text : texts)
            text = ConvertSeparators(ADataStreamer.ReadString(), FDecimalSeparatorInStream, FThousandSeparatorInStream);
        auto row = std::make_unique<TEllipsoidInput>();
        // Uses FInputMode, so the mode must have been read by now or the texts land in the wrong
        // three fields.
        for (int col = 0; col < 3; ++col)
            SetColumn(*row, col + 1, texts[col], "ReadData", i);
        // Files written before blank rows were left out may hold some; they would only move the
        // derived values beside the wrong rows.
        if (!row->IsBlank())
            FInputList.push_back(std::move(row));
    }
    // Pushed only after the rows are read, because the check at the start needs the document on
    // top. From here the tag is on top, as the placeholders are in the option blocks.
    AStack.Push(&FInputListTag);
}
