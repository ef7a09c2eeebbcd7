#include "Model/Harnisch/PlotInfoHarnischDaten.h"

#include "Mathematik/Contourierer.h"
#include "Mathematik/CountingGrid.h"
#include "Mathematik/HarnischCountingGrid.h"
#include "Mathematik/HarnischSpannungen.h"
#include "Mathematik/IsolinienManager.h"
#include "Mathematik/LinearMathematik.h"
#include "Mathematik/ParallelFor.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/ScopedValue.h"
#include "Mathematik/Translate.h"
#include "Mathematik/WorkProgress.h"
#include "Model/Base/DocumentFile.h"
#include "Model/Base/FreeAway.h"
#include "Model/Base/LocaleFormatScope.h"
#include "Model/Base/LongWork.h"
#include "Model/Base/RenderItemsIsolinien.h"
#include "Model/Base/RenderItemsNetz.h"
#include "Model/Harnisch/RenderItemsHarnisch.h"
#include "i18n/LanguageManager.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Rows below this many are looked through on the calling thread.
constexpr std::size_t CRowScanParallelMin = 16384;

// The name of a location added without one; the number follows the highest one already used.
constexpr const char* CDefaultLocationName = QT_TRANSLATE_NOOP("TPlotInfoHarnischDaten", "Ort %d");

// The colours of the five contour levels of every grid.
constexpr TGraphicsColor CIsolineColors[] = {0x4080FF, 0xFFFF00, 0xFF0000, 0x000000, 0x008000};

// The text without surrounding blanks and with ASCII letters in lower case; the program's own
// sense and certainty texts differ in more than letter case.
std::string Folded(const std::string& AText)
{
    const std::size_t first = AText.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    std::string result = AText.substr(first, AText.find_last_not_of(" \t") + 1 - first);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return result;
}

// The senses and certainties as the program writes them: per ordinal the internal code (which is
// also the German text the grid shows) and the grid's text in every other language, folded.
struct THarnischTexts
{
    std::array<std::vector<std::string>, 5> Versatz = TextsOf(InternalHarnischVersatz);
    std::array<std::vector<std::string>, 5> Certainty = TextsOf(InternalHarnischInfoCertainty);

    static std::array<std::vector<std::string>, 5> TextsOf(const std::array<const char*, 5>& ACodes)
    {
        std::array<std::vector<std::string>, 5> result;
        for (std::size_t i = 0; i < ACodes.size(); ++i)
        {
            result[i].push_back(Folded(ACodes[i]));
            for (const QString& text : TranslationsInEveryCatalogue("Harnisch", ACodes[i]))
                result[i].push_back(Folded(text.toStdString()));
        }
        return result;
    }
    // The ordinal whose texts hold AText, else -1.
    static int OrdinalOf(const std::array<std::vector<std::string>, 5>& ATexts, const std::string& AText)
    {
        const std::string folded = Folded(AText);
        for (std::size_t i = 0; i < ATexts.size(); ++i)
            if (std::find(ATexts[i].begin(), ATexts[i].end(), folded) != ATexts[i].end())
                return int(i);
        return -1;
    }
};

// The one-character codes of a pasted row: "0" to "4" are certainties, the letters senses.
bool ReadCode(const std::string& AText, THarnischUserInput& ARow, bool& ASenseGiven, bool& ACertaintyGiven)
{
    if (AText.size() != 1)
        return false;
    const char code = char(std::toupper(static_cast<unsigned char>(AText[0])));
    if (code >= '0' && code <= '4')
    {
        ARow.SetCertainty(InternalHarnischInfoCertainty[std::size_t(code - '0')]);
        ACertaintyGiven = true;
        return true;
    }
    static constexpr std::pair<char, THarnischVersatz> CSenses[] = {
        {'D', hrDextral}, {'N', hrNormal}, {'R', hrReverse}, {'S', hrSinistral}, {'U', hrUnknown}};
    for (const auto& [letter, sense] : CSenses)
        if (code == letter)
        {
            ARow.SetDirection(InternalHarnischVersatz[sense]);
            ASenseGiven = true;
            return true;
        }
    return false;
}

// A cell after the plunge of a pasted row: a code, or a sense or certainty written out as the
// grid shows it in either language (so that the grid's own rows paste back as they were), sets
// that field; a later one overrides an earlier. Any other text goes into the first of the two
// fields not given yet, where it leaves the row wrong and shows what was pasted; once both are
// given, further cells are ignored.
void ReadCellAfterPlunge(const std::string& AText, const THarnischTexts& ATexts, THarnischUserInput& ARow,
                         bool& ASenseGiven, bool& ACertaintyGiven)
{
    if (AText.find_first_not_of(" \t") == std::string::npos || ReadCode(AText, ARow, ASenseGiven, ACertaintyGiven))
        return;
    if (const int sense = THarnischTexts::OrdinalOf(ATexts.Versatz, AText); sense >= 0)
    {
        ARow.SetDirection(InternalHarnischVersatz[std::size_t(sense)]);
        ASenseGiven = true;
    }
    else if (const int certainty = THarnischTexts::OrdinalOf(ATexts.Certainty, AText); certainty >= 0)
    {
        ARow.SetCertainty(InternalHarnischInfoCertainty[std::size_t(certainty)]);
        ACertaintyGiven = true;
    }
    else if (!ASenseGiven)
    {
        ARow.SetDirection(AText);
        ASenseGiven = true;
    }
    else if (!ACertaintyGiven)
    {
        ARow.SetCertainty(AText);
        ACertaintyGiven = true;
    }
}

// The rows of a pasted or imported table that hold the four angles, read as the grid reads them,
// each stored as the exact text of the number read. A row whose numbers the row cannot hold, with
// fewer than four numbers, with a cell meant as a number that is none before its plunge, or with
// a sense or certainty that is none, is no datum: the first such row and its reason go to
// ARefused, counted in ARefusedCount. Rows without any number (a title, blank rows) are passed
// over.
THarnischUserInputList ImportedRows(const TDataImportContainer& AContainer, std::int64_t& ARefusedCount,
                                    THarnischRefusal& ARefused)
{
    THarnischUserInputList result;
    const THarnischTexts texts{};
    const TFormatSettings& settings = DefaultFormatSettings();
    const int rows = AContainer.GetRowCount();
    const auto refuse = [&](int ARow, std::string AReason)
    {
        if (ARefusedCount++ > 0)
            return;
        ARefused.Reason = std::move(AReason);
        for (int col = 0; col < AContainer.GetColCount(); ++col)
            if (const std::string_view cell = AContainer.GetText(ARow, col); !IsBlankLine(cell))
                ARefused.Text += (ARefused.Text.empty() ? "" : " ") + std::string(cell);
    };
    for (int row = 0; row < rows; ++row)
    {
        if (row % 4096 == 0)
            ReportWorkProgress(double(row) / rows);
        auto working = std::make_unique<THarnischUserInput>();
        working->SetCertainty(InternalHarnischInfoCertainty[hicFour]);
        int state = 0;
        bool unreadable = false;
        bool senseGiven = false;
        bool certaintyGiven = false;
        for (int col = 0; col < AContainer.GetColCount() && !unreadable; ++col)
        {
            const std::string text(AContainer.GetText(row, col));
            if (state < 4)
            {
                double value = 0;
                unreadable = AContainer.GetIsUnreadableNumber(row, col);
                if (!AContainer.TryGetFloat(row, col, value))
                    continue;
                // The sign of the plunge is the sense, its size the plunge.
                const std::string number =
                    HarnischQuantity(THarnischInfoKind(state)).Write(state == 3 ? std::abs(value) : value, settings);
                if (state == 0)
                    working->SetPlaneAlpha(number);
                else if (state == 1)
                    working->SetPlanePhi(number);
                else if (state == 2)
                    working->SetLinearAlpha(number);
                else
                {
                    working->SetDirection(InternalHarnischVersatz[std::signbit(value) ? hrNormal : hrReverse]);
                    working->SetLinearPhi(number);
                }
                ++state;
                continue;
            }
            ReadCellAfterPlunge(text, texts, *working, senseGiven, certaintyGiven);
        }
        if (state == 0 && !unreadable)
            continue;
        if (state < 4)
        {
            refuse(row, Tr("TPlotInfoHarnischDaten", "Eine Zeile hält Azimut und Fallwinkel der Fläche, Azimut und "
                                                     "Abtauchwinkel der Linie als Zahlen."));
            continue;
        }
        // Each number was set once and a code replaces the whole sense or certainty, so the
        // working row holds what a fresh parse of its texts (a clone) would: it joins as it is.
        if (std::string reason = working->Refusal(); !reason.empty())
            refuse(row, std::move(reason));
        else
            result.push_back(std::move(working));
    }
    return result;
}
} // namespace

TPlotInfoHarnischDaten::TPlotInfoHarnischDaten()
{
    PrettyNames().Add("TRenderItemList", "RenderItems");
    FCGDihedral = std::make_unique<TCountingGridRightDihedral>();
    FContouriererDihedral = std::make_unique<TContourierer>(*FCGDihedral, Projector());
    FIMDihedral = std::make_unique<TIsolinienManager>(*FContouriererDihedral);
    FNormalSpannungen = std::make_unique<TNormalSpannungen>();
    FSliplinesManager = std::make_unique<TSliplinesManager>(*FNormalSpannungen);
    FCGPAxis = std::make_unique<TCountingGridRichtungsDaten>();
    FContouriererPAxis = std::make_unique<TContourierer>(*FCGPAxis, Projector());
    FIMPAxis = std::make_unique<TIsolinienManager>(*FContouriererPAxis);
    FCGTAxis = std::make_unique<TCountingGridRichtungsDaten>();
    FContouriererTAxis = std::make_unique<TContourierer>(*FCGTAxis, Projector());
    FIMTAxis = std::make_unique<TIsolinienManager>(*FContouriererTAxis);

    const THarnischList* data = &FSelectedHarnischData.Data;
    // Only rows whose striation lies in their plane enter the analysis (MayEnterAnalysis), so
    // that the layers need not sort the analysed data out again at every drawing.
    constexpr bool inTheirPlane = true;
    FRenderItems.Add(TRIBase::Create<TRINorth>());
    FRenderItems.Add(TRIBase::Create<TRIScale>());
    FRenderItems.Add(TRIBase::Create<TRICenter>());
    FRenderItems.Add(TRIBase::Create<TRIHarnischRightDihedral>(FIMDihedral.get()));
    FRenderItems.Add(TRIBase::Create<TRIIsolinesPAxis>(FIMPAxis.get()));
    FRenderItems.Add(TRIBase::Create<TRIIsolinesTAxis>(FIMTAxis.get()));
    FRenderItems.Add(TRIBase::Create<TRIHDPercentages>(data, FCGDihedral.get()));
    FRenderItems.Add(TRIBase::Create<TRIHarnischVersatz>(data, inTheirPlane));
    FRenderItems.Add(TRIBase::Create<TRIHarnischHoeppener>(data, inTheirPlane));
    FRenderItems.Add(TRIBase::Create<TRIHarnischSliplines>(FSliplinesManager.get()));
    FRenderItems.Add(TRIBase::Create<TRIHarnischStressAxis>(FNormalSpannungen.get()));
    FRenderItems.Add(TRIBase::Create<TRIHarnischStressPlanes>(FNormalSpannungen.get()));
    FRenderItems.Add(TRIBase::Create<TRIHarnischPandTAxis>(data, inTheirPlane));
    // The layers exist before the levels, so that each contour layer gets an item per level.
    for (TIsolinienManager* manager : {FIMDihedral.get(), FIMPAxis.get(), FIMTAxis.get()})
        for (const TGraphicsColor color : CIsolineColors)
            manager->AddIsoline()->SetColor(color);

    // Every change of a layer (a contour level's included), the stress state or the shape factor
    // is an edit of the document.
    FEditHandles.push_back(FRenderItems.ItemHasChanged().RegisterCallback(
        this, [this](int, TObject*) { MarkEdited(); }, 1));
    FEditHandles.push_back(FNormalSpannungen->StressesHaveChanged().RegisterCallback(
        this, [this](int, TObject*) { MarkEdited(); }, 1));
    FEditHandles.push_back(FSliplinesManager->ShapeFactorHasChanged().RegisterCallback(
        this, [this](int, TObject*) { MarkEdited(); }, 1));
}

TPlotInfoHarnischDaten::~TPlotInfoHarnischDaten()
{
    FRenderItems.ItemHasChanged().UnregisterCallback(FEditHandles[0]);
    FNormalSpannungen->StressesHaveChanged().UnregisterCallback(FEditHandles[1]);
    FSliplinesManager->ShapeFactorHasChanged().UnregisterCallback(FEditHandles[2]);
    // The layers go first: the contour layers are registered on the managers.
    FRenderItems.Clear();
}

TRIHarnischPandTAxis& TPlotInfoHarnischDaten::PandTAxis() const
{
    return static_cast<TRIHarnischPandTAxis&>(*FRenderItems[riPandTAxis]);
}

THarnischUserInputList* TPlotInfoHarnischDaten::GetUserInput() const
{
    if (FSelectedLocation < 0)
        return nullptr;
    return &FLocations[FSelectedLocation].List();
}

void TPlotInfoHarnischDaten::MarkEdited()
{
    // A recount of the grids moves the contour levels' thresholds, which the file does not keep.
    if (!Loading() && FRecounting == 0)
        SetDataIsUnsavedAndSignal(true);
}

template <class TWork> void TPlotInfoHarnischDaten::Recount(TWork&& AWork)
{
    ++FRecounting;
    RunAndClose(AWork, [this] { --FRecounting; });
}

void TPlotInfoHarnischDaten::SignalLocationsHaveChanged()
{
    SignalUnlessSilent(FLocationsHaveChangedBroadcast, &FLocations);
}

void TPlotInfoHarnischDaten::SignalInputHasChanged()
{
    if (KeepRadioSilence())
        return;
    THarnischLocation* location = FSelectedLocation < 0 ? nullptr : &FLocations[FSelectedLocation];
    FHarnischDataHaveChangedBroadcast.Signal(location);
}

// --- Analysed data -----------------------------------------------------------------------------

template <class TVisit>
void TPlotInfoHarnischDaten::VisitAllUserInputs(THarnischInfoCertaintySet AFilter, TVisit&& AVisit) const
{
    for (int i = 0; i < FLocations.Count(); ++i)
    {
        THarnischLocation& location = FLocations[i];
        for (const auto& input : location.List())
            if (MayEnterAnalysis(AFilter, *input))
                AVisit(i, location, *input);
    }
}

bool TPlotInfoHarnischDaten::MayEnterAnalysis(THarnischInfoCertaintySet AFilter, const THarnischUserInput& AInput)
{
    return AInput.GetStatus() == hsOK && (AFilter & HarnischCertaintyBit(AInput.GetData().Certainty)) != 0;
}

struct TPlotInfoHarnischDaten::TAnalysis
{
    bool WithData = true;
    // The data differ from those analysed now only in certainties: axes and counts are kept.
    bool CountsKept = false;
    // Where one datum changed (none where all data were analysed): how the data analysed now
    // change at EditedDatum, Data holding the datum put in alone, and how their P and T axes
    // change (none where the datum has none before and after), Axes being the changed axes of
    // all data. The grids are counted on from their counts.
    std::optional<TListEdit> DatumEdit;
    std::size_t EditedDatum = 0;
    std::optional<TRIHarnischPandTAxis::TAxesEdit> AxesEdit;
    THarnischList Data;
    std::shared_ptr<const TRIHarnischPandTAxis::TAxes> Axes;
    std::unique_ptr<TCountingGridRightDihedral> Dihedral;
    std::unique_ptr<TCountingGridRichtungsDaten> PAxis;
    std::unique_ptr<TCountingGridRichtungsDaten> TAxis;
};

void TPlotInfoHarnischDaten::CollectAndSignalSelectionOfHarnischData()
{
    TakeOverAnalysis(*Analyse(FSelectionOfCertainty, GetReibung(), true, true));
}

namespace
{
// Whether the two data agree in everything the axes, the grids and the layers use: plane,
// striation and sense, to the bit (the certainty is only a filter).
bool SameGeometry(const THarnisch& A, const THarnisch& B)
{
    return std::bit_cast<std::array<double, 4>>(std::array{A.Plane, A.Linear}) ==
               std::bit_cast<std::array<double, 4>>(std::array{B.Plane, B.Linear}) &&
           A.Direction == B.Direction;
}

bool SameGeometry(const THarnischList& ALeft, const THarnischList& ARight)
{
    return std::equal(ALeft.begin(), ALeft.end(), ARight.begin(), ARight.end(),
                      [](const THarnisch& A, const THarnisch& B) { return SameGeometry(A, B); });
}

bool SameDatum(const THarnisch& A, const THarnisch& B)
{
    return SameGeometry(A, B) && A.Certainty == B.Certainty;
}

// How far an analysis is after each of its steps.
constexpr double CCollectedShare = 0.1;
constexpr double CDihedralCountedShare = 0.35;
constexpr double CAxesWorkedOutShare = 0.7;
} // namespace

std::unique_ptr<TPlotInfoHarnischDaten::TAnalysis> TPlotInfoHarnischDaten::Analyse(THarnischInfoCertaintySet AFilter,
                                                                                   std::int32_t AReibung,
                                                                                   bool AWithData, bool AKeepCounts,
                                                                                   bool AReportsProgress) const
{
    const auto reportProgress = [AReportsProgress](double AFraction)
    {
        if (AReportsProgress)
            ReportWorkProgress(AFraction);
        else
            CheckWorkCancelled();
    };
    auto result = std::make_unique<TAnalysis>();
    result->WithData = AWithData;
    const THarnischList* data = &FSelectedHarnischData.Data;
    if (AWithData)
    {
        // Counted first, so that the set takes no more room than it needs: it is held for as
        // long as the document and may be hundreds of thousands of records long.
        std::size_t count = 0;
        VisitAllUserInputs(AFilter, [&count](int, const THarnischLocation& ALocation, const THarnischUserInput& AInput)
                           { count += ALocation.Selected() && AInput.Selected ? 1 : 0; });
        result->Data.reserve(count);
        VisitAllUserInputs(AFilter,
                           [&result](int, const THarnischLocation& ALocation, const THarnischUserInput& AInput)
                           {
                               if (ALocation.Selected() && AInput.Selected)
                                   result->Data.push_back(AInput.GetData());
                           });
        // A certainty edited, or a grade switched in the filter that no row has, recounts
        // nothing: hundreds of thousands of data take the window far beyond a frame to recount.
        if (AKeepCounts && AReibung == GetReibung() && SameGeometry(result->Data, FSelectedHarnischData.Data))
        {
            result->CountsKept = true;
            return result;
        }
        // Each step's share of the progress is about its share of the time at 10^6 rows.
        reportProgress(CCollectedShare);
        result->Dihedral = std::make_unique<TCountingGridRightDihedral>();
        result->Dihedral->LoadHarnischList(result->Data);
        data = &result->Data;
        reportProgress(CDihedralCountedShare);
    }
    // The friction angle changed alone (the data as analysed): the frames the axes kept since it
    // last changed are turned to the new angle.
    result->Axes = AWithData ? TRIHarnischPandTAxis::WorkOutAxes(*data, AReibung)
                             : TRIHarnischPandTAxis::WorkOutAxes(*data, AReibung, true, PandTAxis().KeptAxes().get());
    reportProgress(CAxesWorkedOutShare);
    // The grids count the axes' own lists. They are made side by side: each has work of its own
    // besides the counting it shares out (making its cells, summing the counts of its parts).
    TWorkerPool::Instance().Run(2,
                                [&](std::size_t AIndex)
                                {
                                    auto grid = std::make_unique<TCountingGridRichtungsDaten>();
                                    grid->LoadLinearList(THarnischPandTAxes::ListOf(result->Axes, AIndex == 0));
                                    (AIndex == 0 ? result->PAxis : result->TAxis) = std::move(grid);
                                });
    reportProgress(1);
    return result;
}

std::unique_ptr<TPlotInfoHarnischDaten::TAnalysis>
TPlotInfoHarnischDaten::AnalyseEditedRow(const THarnischUserInput& ABefore, const THarnischUserInput& AInput) const
{
    // The row's place among the analysed data, by the rule that collects them; how many the
    // other rows give, and the datum of the next one, which follows the row's place.
    const THarnischLocation* home = nullptr;
    std::size_t index = 0;
    std::size_t others = 0;
    const THarnisch* next = nullptr;
    // Which rows the rule collects is looked up on several threads: each row lies apart in memory,
    // and a typed key must not wait for 10^5 of them one after the other.
    std::vector<std::uint8_t> enters;
    for (const auto& location : FLocations.Items)
    {
        const THarnischUserInputList& rows = location->List();
        enters.assign(rows.size(), 0);
        if (location->Selected())
            ParallelFor(rows.size(), CRowScanParallelMin,
                        [&](std::size_t ABegin, std::size_t AEnd)
                        {
                            for (std::size_t i = ABegin; i < AEnd; ++i)
                                enters[i] = rows[i]->Selected && MayEnterAnalysis(FSelectionOfCertainty, *rows[i]);
                        });
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            if (rows[i].get() == &AInput)
                home = location.get();
            else if (enters[i] != 0)
            {
                index += home == nullptr ? 1 : 0;
                next = home != nullptr && next == nullptr ? &rows[i]->GetData() : next;
                ++others;
            }
        }
    }
    const bool collected = home != nullptr && home->Selected() && AInput.Selected;
    const bool wasIn = collected && MayEnterAnalysis(FSelectionOfCertainty, ABefore);
    const bool isIn = collected && MayEnterAnalysis(FSelectionOfCertainty, AInput);
    const THarnischList& data = FSelectedHarnischData.Data;
    // The analysed data must follow the rows one by one (not so while a load reads them, say):
    // as many, and at the row's place its datum as it was analysed, or where it was not, the
    // datum of the next row.
    if ((!wasIn && !isIn) || data.size() != others + (wasIn ? 1 : 0) ||
        (wasIn && !SameDatum(data[index], ABefore.GetData())) ||
        (!wasIn && next != nullptr && !SameDatum(data[index], *next)))
        return nullptr;
    const THarnisch& datum = AInput.GetData();
    auto result = std::make_unique<TAnalysis>();
    result->DatumEdit = wasIn && isIn ? leReplace : wasIn ? leErase : leInsert;
    result->EditedDatum = index;
    if (isIn)
        result->Data = {datum};
    if (wasIn && isIn && SameGeometry(datum, data[index]))
    {
        result->CountsKept = true;
        return result;
    }
    result->Axes = PandTAxis().Axes();
    const bool hadAxes = wasIn && TRIHarnischPandTAxis::HasAxes(data[index]);
    const bool hasAxes = isIn && TRIHarnischPandTAxis::HasAxes(datum);
    if (hadAxes || hasAxes)
    {
        const TListEdit edit = hadAxes && hasAxes ? leReplace : hadAxes ? leErase : leInsert;
        const auto at = std::size_t(
            std::count_if(data.begin(), data.begin() + std::ptrdiff_t(index), &TRIHarnischPandTAxis::HasAxes));
        result->AxesEdit = TRIHarnischPandTAxis::TAxesEdit{result->Axes, edit, at};
        result->Axes = TRIHarnischPandTAxis::EditedAxes(*result->AxesEdit, datum, GetReibung());
    }
    return result;
}

std::unique_ptr<TPlotInfoHarnischDaten::TAnalysis>
TPlotInfoHarnischDaten::AnalyseAsLongWork(THarnischInfoCertaintySet AFilter, std::int32_t AReibung, bool AWithData,
                                          bool AKeepCounts) const
{
    std::unique_ptr<TAnalysis> result;
    RunLongWork(lwkCompute, [&] { result = Analyse(AFilter, AReibung, AWithData, AKeepCounts, true); });
    return result;
}

std::unique_ptr<TPlotInfoHarnischDaten::TAnalysis>
TPlotInfoHarnischDaten::AnalyseChangedRows(const std::function<void()>& AUndo)
{
    try
    {
        return AnalyseAsLongWork(FSelectionOfCertainty, GetReibung(), true, true);
    }
    catch (...)
    {
        AUndo();
        // The grid may have shown the change while it was analysed.
        SignalInputHasChanged();
        throw;
    }
}

void TPlotInfoHarnischDaten::RowsHaveChanged(bool AAnalysed, const std::function<void()>& AUndo,
                                             std::unique_ptr<TAnalysis> AAnalysis)
{
    std::unique_ptr<TAnalysis> analysis = std::move(AAnalysis);
    if (AAnalysed && !analysis)
        analysis = AUndo ? AnalyseChangedRows(AUndo) : Analyse(FSelectionOfCertainty, GetReibung(), true, true);
    MarkEdited();
    SignalInputHasChanged();
    if (analysis)
        TakeOverAnalysis(*analysis);
}

void TPlotInfoHarnischDaten::TakeOverAnalysis(TAnalysis& AAnalysis)
{
    FSelectedHarnischData.DrawnAsBefore = AAnalysis.CountsKept;
    const std::size_t edited = AAnalysis.EditedDatum;
    if (AAnalysis.CountsKept)
    {
        // In place: the layers keep what they worked out per datum.
        for (std::size_t i = 0; i < AAnalysis.Data.size(); ++i)
            FSelectedHarnischData.Data[edited + i].Certainty = AAnalysis.Data[i].Certainty;
        SignalUnlessSilent(FSelectionOfHarnischDataHasChangedBroadcast, &FSelectedHarnischData);
        return;
    }
    FPandTAreDirty = true;
    const THarnisch putIn = AAnalysis.Data.empty() || !AAnalysis.DatumEdit ? THarnisch() : AAnalysis.Data.front();
    if (AAnalysis.WithData)
    {
        if (AAnalysis.DatumEdit)
            EditList(FSelectedHarnischData.Data, *AAnalysis.DatumEdit, edited, putIn);
        else
            FSelectedHarnischData.Data = std::move(AAnalysis.Data);
        for (const auto& item : FRenderItems)
            if (auto* layer = dynamic_cast<TRIHarnischDatenBase*>(item.get()))
                layer->DataHaveChanged();
    }
    PandTAxis().TakeOverAxes(AAnalysis.Axes, AAnalysis.AxesEdit);
    Recount(
        [&]
        {
            if (AAnalysis.DatumEdit)
                FCGDihedral->EditDatum(*AAnalysis.DatumEdit, edited, putIn);
            else if (AAnalysis.WithData)
                FCGDihedral->TakeOverCounts(*AAnalysis.Dihedral);
            if (AAnalysis.WithData)
                FCGDihedral->SignalChange();
            if (AAnalysis.AxesEdit)
            {
                const TListEdit edit = AAnalysis.AxesEdit->Edit;
                const std::size_t axes = AAnalysis.AxesEdit->Index;
                // The grids take over the edited axes' lists rather than edit copies of their own.
                FCGPAxis->EditLinear(edit, axes, THarnischPandTAxes::ListOf(AAnalysis.Axes, true));
                FCGTAxis->EditLinear(edit, axes, THarnischPandTAxes::ListOf(AAnalysis.Axes, false));
            }
            else if (!AAnalysis.DatumEdit)
            {
                FCGPAxis->TakeOverCounts(*AAnalysis.PAxis);
                FCGTAxis->TakeOverCounts(*AAnalysis.TAxis);
            }
            FCGPAxis->SignalChange();
            FCGTAxis->SignalChange();
        });
    if (AAnalysis.WithData)
        SignalUnlessSilent(FSelectionOfHarnischDataHasChangedBroadcast, &FSelectedHarnischData);
}

void TPlotInfoHarnischDaten::CalculateMeanPandMeanT()
{
    const std::shared_ptr<const TRIHarnischPandTAxis::TAxes> axes = PandTAxis().Axes();
    TLinearList p = axes->P;
    TLinearList t = axes->T;
    SortLinearList(p);
    SortLinearList(t);
    FMeanPAxis = CalculateCenterOfGravity(p);
    FMeanTAxis = CalculateCenterOfGravity(t);
    FPandTAreDirty = false;
}

TLinear TPlotInfoHarnischDaten::GetMeanPAxis()
{
    if (FPandTAreDirty)
        CalculateMeanPandMeanT();
    return FMeanPAxis;
}

TLinear TPlotInfoHarnischDaten::GetMeanTAxis()
{
    if (FPandTAreDirty)
        CalculateMeanPandMeanT();
    return FMeanTAxis;
}

std::int32_t TPlotInfoHarnischDaten::GetReibung() const
{
    return PandTAxis().Reibung();
}

void TPlotInfoHarnischDaten::SetReibung(std::int32_t AValue)
{
    if (GetReibung() == AValue)
        return;
    // Analysed at once: the angle is typed into a spin box key by key, and a window at long work
    // would refuse the keys typed meanwhile.
    const std::unique_ptr<TAnalysis> analysis = Analyse(FSelectionOfCertainty, AValue, false);
    PandTAxis().SetReibung(AValue);
    TakeOverAnalysis(*analysis);
}

void TPlotInfoHarnischDaten::SetSigma1(const TLinear& AValue)
{
    FNormalSpannungen->SetSigma1(AValue);
}

void TPlotInfoHarnischDaten::SetSigma3(const TLinear& AValue)
{
    FNormalSpannungen->SetSigma3(AValue);
}

void TPlotInfoHarnischDaten::SetSelectionOfCertainty(THarnischInfoCertaintySet AValue)
{
    if (FSelectionOfCertainty == AValue)
        return;
    const std::unique_ptr<TAnalysis> analysis = AnalyseAsLongWork(AValue, GetReibung(), true, true);
    // A filter of the analysis, not kept in the file: no edit.
    FSelectionOfCertainty = AValue;
    SignalUnlessSilent(FSelectionOfCertaintyHasChangedBroadcast, nullptr);
    TakeOverAnalysis(*analysis);
}

void TPlotInfoHarnischDaten::FindMatchingInputs(const TLinear& ALinear, TMatchingInputList& AList, double ADeltaAlpha,
                                                double ADeltaPhi)
{
    AList.clear();
    const bool byStriation = FRenderItems[riVersatz]->GetActive();
    const bool byPlane = FRenderItems[riHoeppener]->GetActive();
    const TLinear plane = ALinear.ToNormal();
    const auto isNear = [&](const TLinear& AValue, const TLinear& AReference)
    { return AValue.DeltaAlpha(AReference) <= ADeltaAlpha && AValue.DeltaPhi(AReference) <= ADeltaPhi; };
    VisitAllUserInputs(FSelectionOfCertainty,
                       [&](int AIndex, const THarnischLocation& ALocation, THarnischUserInput& AInput)
                       {
                           if (!ALocation.Selected())
                               return;
                           if ((byStriation && isNear(AInput.GetData().Linear, ALinear)) ||
                               (byPlane && isNear(AInput.GetData().Plane, plane)))
                               AList.push_back(std::make_unique<TMatchingInput>(AIndex, ALocation.Name(), &AInput));
                       });
}

// --- Locations ---------------------------------------------------------------------------------

void TPlotInfoHarnischDaten::AddLocation(const std::string& AName)
{
    std::string name = AName;
    if (name.empty())
        name = Format(Tr("TPlotInfoHarnischDaten", CDefaultLocationName), {++FMaxLocationNumber});
    FLocations.Items.push_back(std::make_unique<THarnischLocation>(name));
    MarkEdited();
    SignalLocationsHaveChanged();
}

void TPlotInfoHarnischDaten::AddLocation(std::unique_ptr<THarnischLocation>&& ALocation, std::int32_t AInsertAtIndex)
{
    if (AInsertAtIndex < -1 || AInsertAtIndex >= FLocations.Count())
        throw EPlotInfoHarnischData(Format("TPlotInfoHarnischData.AddLocation: -1 <= Index (%d) < %d ist verletzt.",
                                           {std::int64_t(AInsertAtIndex), std::int64_t(FLocations.Count())}));
    const bool checked = ALocation->Selected();
    const std::int32_t index = AInsertAtIndex < 0 ? FLocations.Count() : AInsertAtIndex;
    // Inserting before the selected location moves it one up.
    if (FSelectedLocation >= index)
        ++FSelectedLocation;
    FLocations.Items.insert(FLocations.Items.begin() + index, std::move(ALocation));
    MarkEdited();
    SignalLocationsHaveChanged();
    SetSelectedLocation(index);
    if (checked)
        CollectAndSignalSelectionOfHarnischData();
}

void TPlotInfoHarnischDaten::SelectionAfterRemoval(std::int32_t AIndex)
{
    std::int32_t selection = FSelectedLocation;
    if (AIndex < selection)
        --selection;
    else if (AIndex == selection)
        selection = -1;
    if (selection != FSelectedLocation)
        SelectLocationAndSignal(selection);
}

std::unique_ptr<THarnischLocation> TPlotInfoHarnischDaten::ExtractLocation(std::int32_t AIndex)
{
    if (AIndex < 0 || AIndex >= FLocations.Count())
        throw EPlotInfoHarnischData(Format("TPlotInfoHarnischData.ExtractLocation: 0 <= Index (%d) <%d ist verletzt.",
                                           {std::int64_t(AIndex), std::int64_t(FLocations.Count())}));
    std::unique_ptr<THarnischLocation> result = std::move(FLocations.Items[std::size_t(AIndex)]);
    FLocations.Items.erase(FLocations.Items.begin() + AIndex);
    MarkEdited();
    SignalLocationsHaveChanged();
    SelectionAfterRemoval(AIndex);
    if (result->Selected())
        CollectAndSignalSelectionOfHarnischData();
    return result;
}

void TPlotInfoHarnischDaten::DeleteLocation(std::int32_t AIndex)
{
    if (AIndex < 0 || AIndex >= FLocations.Count())
        throw EListError(Format("Listenindex (%d) außerhalb des gültigen Bereichs", {std::int64_t(AIndex)}));
    FLocations.Items.erase(FLocations.Items.begin() + AIndex);
    MarkEdited();
    SelectionAfterRemoval(AIndex);
    SignalLocationsHaveChanged();
    CollectAndSignalSelectionOfHarnischData();
}

void TPlotInfoHarnischDaten::IncludeLocation(std::int32_t AIndex, bool AIsIncluded)
{
    if (AIndex < 0 || AIndex >= FLocations.Count())
        throw EPlotInfoHarnischData(Format("TPlotInfoHarnischData.IncludeLocation: 0 <= Index (%d) <%d ist verletzt.",
                                           {std::int64_t(AIndex), std::int64_t(FLocations.Count())}));
    THarnischLocation& location = FLocations[AIndex];
    const bool before = location.Selected();
    location.SetSelected(AIsIncluded);
    const std::unique_ptr<TAnalysis> analysis = AnalyseChangedRows([&] { location.SetSelected(before); });
    MarkEdited();
    TakeOverAnalysis(*analysis);
}

void TPlotInfoHarnischDaten::UpdateLocation(std::int32_t AIndex, const std::string& ANewName)
{
    if (AIndex < 0 || AIndex >= FLocations.Count())
        throw EPlotInfoHarnischData(
            Format("Unerwarteter Index (%d) in TPlotInfoHarnischDaten.UpdateLocation.", {std::int64_t(AIndex)}));
    FLocations[AIndex].SetName(ANewName);
    MarkEdited();
    SignalLocationsHaveChanged();
}

void TPlotInfoHarnischDaten::SetSelectedLocation(std::int32_t AValue)
{
    if (AValue == FSelectedLocation)
        return;
    if (AValue < -1 || AValue >= FLocations.Count())
        throw EPlotInfoHarnischData(
            Format("Index (%d) nicht im Bereich -1 .. %d", {std::int64_t(AValue), std::int64_t(FLocations.Count())}));
    SelectLocationAndSignal(AValue);
}

void TPlotInfoHarnischDaten::SelectLocationAndSignal(std::int32_t AValue)
{
    FSelectedLocation = AValue;
    if (!KeepRadioSilence())
    {
        TChangedLocationIndex payload(AValue);
        FSelectedLocationHasChangedBroadcast.Signal(&payload);
    }
    SignalInputHasChanged();
}

std::string TPlotInfoHarnischDaten::UniqueLocationName(const std::string& ABase) const
{
    const auto exists = [this](const std::string& AName)
    {
        return std::any_of(FLocations.Items.begin(), FLocations.Items.end(),
                           [&](const auto& ALocation) { return ALocation->Name() == AName; });
    };
    std::string name = ABase;
    for (std::int64_t n = 1; exists(name); ++n)
        name = ABase + "." + IntToStr(n);
    return name;
}

void TPlotInfoHarnischDaten::SplitLocation(std::int32_t ALocation)
{
    if (ALocation < 0 || ALocation >= FLocations.Count())
        throw EPlotInfoHarnischData(
            Format("Unerwarteter Index (%d) in TPlotInfoHarnischDaten.SplitLocation", {std::int64_t(ALocation)}));
    const THarnischLocation& source = FLocations[ALocation];
    auto selected = std::make_unique<THarnischLocation>(UniqueLocationName(source.Name() + ".s"));
    auto unselected = std::make_unique<THarnischLocation>(UniqueLocationName(source.Name() + ".u"));
    unselected->SetSelected(false);
    for (const auto& input : source.List())
    {
        std::unique_ptr<THarnischUserInput> clone = input->Clone();
        clone->Selected = true;
        (input->Selected ? selected : unselected)->List().push_back(std::move(clone));
    }
    if (FSelectedLocation > ALocation)
        FSelectedLocation += 2;
    FLocations.Items.insert(FLocations.Items.begin() + ALocation + 1, std::move(selected));
    FLocations.Items.insert(FLocations.Items.begin() + ALocation + 2, std::move(unselected));
    MarkEdited();
    SignalLocationsHaveChanged();
    CollectAndSignalSelectionOfHarnischData();
}

// --- Rows --------------------------------------------------------------------------------------

THarnischLocation& TPlotInfoHarnischDaten::SelectedLocationOrRaise(const char* AMessage) const
{
    if (FSelectedLocation < 0)
        throw EPlotInfoHarnischData(AMessage);
    return FLocations[FSelectedLocation];
}

void TPlotInfoHarnischDaten::DoUpdateInput(THarnischUserInput& AInput, const std::string& AValue,
                                           TPlotInfoHarnischData AWhatData, const std::function<void()>& AUndoAppended)
{
    const THarnischUserInput before = AInput;
    switch (AWhatData)
    {
    case pidSelected:
        AInput.Selected = AValue == "1";
        break;
    case pidPlaneAlpha:
        AInput.SetPlaneAlpha(AValue);
        break;
    case pidPlanePhi:
        AInput.SetPlanePhi(AValue);
        break;
    case pidLinearAlpha:
        AInput.SetLinearAlpha(AValue);
        break;
    case pidLinearPhi:
        AInput.SetLinearPhi(AValue);
        break;
    case pidVersatz:
        AInput.SetDirection(AValue);
        break;
    case pidCertainty:
        AInput.SetCertainty(AValue);
        break;
    default:
        throw Exception(Format("TPlotInfoHarnischDaten.UpdateInput: Unerwarteter Wert für aWhatData(%d)",
                               {std::int64_t(AWhatData)}));
    }
    const bool analysed = before.GetStatus() == hsOK || AInput.GetStatus() == hsOK;
    // A tick is a command; any other value arrives here with every key typed into the grid.
    if (AWhatData != pidSelected)
    {
        RowsHaveChanged(analysed, nullptr, analysed ? AnalyseEditedRow(before, AInput) : nullptr);
        return;
    }
    RowsHaveChanged(analysed,
                    [&]
                    {
                        AInput = before;
                        if (AUndoAppended)
                            AUndoAppended();
                    });
}

void TPlotInfoHarnischDaten::UpdateInput(std::int32_t AIndex, TPlotInfoHarnischData AWhatData,
                                         const std::string& AValue)
{
    THarnischLocation& location =
        SelectedLocationOrRaise("TPlotInfoHarnischDaten.UpdateInput: Keine Location ausgewählt");
    if (AIndex < 0)
        throw EPlotInfoHarnischData(Format("TPlotInfoHarnischDaten.UpdateInput: Index (%d) außerhalb von 0..%d",
                                           {std::int64_t(AIndex), std::int64_t(location.List().size())}));
    auto& list = location.List();
    const std::size_t count = list.size();
    while (list.size() <= std::size_t(AIndex))
        list.push_back(std::make_unique<THarnischUserInput>());
    // An existing row edited changes that row alone in a table; rows appended change its length.
    const TScopedValue changed(FChangedRow, std::size_t(AIndex) < count ? AIndex : -1);
    DoUpdateInput(*list[std::size_t(AIndex)], AValue, AWhatData,
                  [&] { list.erase(list.begin() + std::ptrdiff_t(count), list.end()); });
}

void TPlotInfoHarnischDaten::UpdateInput(const TMatchingInput& AMatchingInput, TPlotInfoHarnischData AWhatData,
                                         const std::string& AValue)
{
    DoUpdateInput(*AMatchingInput.Input(), AValue, AWhatData, {});
}

void TPlotInfoHarnischDaten::DeleteInput(std::int32_t AIndex)
{
    THarnischLocation& location =
        SelectedLocationOrRaise("TPlotInfoHarnischDaten.DeleteInput: Keine Inputliste ausgewählt.");
    if (AIndex < 0 || std::size_t(AIndex) >= location.List().size())
        throw EPlotInfoHarnischData(Format("TPlotInfoHarnischDaten.DeleteInput: Index (%d) außerhalb von 0..%d.",
                                           {std::int64_t(AIndex), std::int64_t(location.List().size()) - 1}));
    auto& list = location.List();
    std::unique_ptr<THarnischUserInput> removed = std::move(list[std::size_t(AIndex)]);
    list.erase(list.begin() + AIndex);
    RowsHaveChanged(removed->GetStatus() == hsOK, [&] { list.insert(list.begin() + AIndex, std::move(removed)); });
}

void TPlotInfoHarnischDaten::AddInput(std::int32_t ALocationIndex, std::unique_ptr<THarnischUserInput>&& AInput)
{
    if (ALocationIndex < 0 || ALocationIndex >= FLocations.Count())
        throw EPlotInfoHarnischData(Format("Unpassender LocationIndex (%d) in TPlotInfoHarnischDaten.AddInput.",
                                           {std::int64_t(ALocationIndex)}));
    FLocations[ALocationIndex].List().push_back(std::move(AInput));
    MarkEdited();
    SignalInputHasChanged();
    CollectAndSignalSelectionOfHarnischData();
}

std::unique_ptr<THarnischUserInput> TPlotInfoHarnischDaten::ExtractInput(THarnischUserInput* AInput)
{
    THarnischLocation& location =
        SelectedLocationOrRaise("Keine Location ausgewählt in TPlotInfoHarnischDaten.ExtractInput.");
    auto& list = location.List();
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& AItem) { return AItem.get() == AInput; });
    if (it == list.end())
        throw EPlotInfoHarnischData("Input nicht gefunden in TPlotInfoHarnischDaten.ExtractInput.");
    std::unique_ptr<THarnischUserInput> result = std::move(*it);
    list.erase(it);
    MarkEdited();
    SignalInputHasChanged();
    CollectAndSignalSelectionOfHarnischData();
    return result;
}

void TPlotInfoHarnischDaten::MoveInputToLocation(std::int32_t ALocationIndex, THarnischUserInput* AInput,
                                                 bool AMakeACopy)
{
    THarnischLocation& location = SelectedLocationOrRaise("Keine Location ausgewählt.");
    auto& list = location.List();
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& AItem) { return AItem.get() == AInput; });
    if (it == list.end())
        throw EPlotInfoHarnischData("Zu verschiebenden Input in UserInput nicht gefunden.");
    if (ALocationIndex == FSelectedLocation)
        throw EPlotInfoHarnischData(Format("Quellindex (%d) und Zielindex (%d) sind identisch",
                                           {std::int64_t(FSelectedLocation), std::int64_t(ALocationIndex)}));
    if (ALocationIndex < 0 || ALocationIndex >= FLocations.Count())
        throw EPlotInfoHarnischData(Format("Zielindex (%d) nicht vorhanden.", {std::int64_t(ALocationIndex)}));
    if (AMakeACopy)
        FLocations[ALocationIndex].List().push_back(AInput->Clone());
    else
    {
        FLocations[ALocationIndex].List().push_back(std::move(*it));
        list.erase(it);
    }
    MarkEdited();
    SignalInputHasChanged();
    CollectAndSignalSelectionOfHarnischData();
}

void TPlotInfoHarnischDaten::AppendFromFile(const std::string& AFileName)
{
    if (FSelectedLocation < 0)
        throw EPlotInfoHarnischData(Format("Kann %s nicht laden, da keine Location ausgewählt ist.", {AFileName}));
    THarnischParser parser;
    parser.LoadDataFromFile(AFileName);
    Accept(std::move(parser.List()), imAppend);
}

void TPlotInfoHarnischDaten::Accept(THarnischUserInputList&& AInputs, TImportMode AImportMode)
{
    THarnischLocation& location = SelectedLocationOrRaise("Keine Location ausgewählt zum Anhängen");
    // A row that would join red, out of the analysis, is refused with its reason before anything
    // changes: the readers leave such rows out and say so, this is their one rule.
    for (std::size_t row = 0; row < AInputs.size(); ++row)
        if (const std::string reason = AInputs[row]->Refusal(); !reason.empty())
            throw EPlotInfoHarnischData(
                Format(Tr("TPlotInfoHarnischDaten", "Nichts wurde übernommen: Datensatz %d ist kein Harnischdatum. %s"),
                       {std::int64_t(row + 1), reason}));
    // The rows were parsed afresh for this: they join the location as they are.
    auto& list = location.List();
    THarnischUserInputList replaced;
    if (AImportMode == imReplace)
        replaced.swap(list);
    const std::size_t kept = list.size();
    list.insert(list.end(), std::make_move_iterator(AInputs.begin()), std::make_move_iterator(AInputs.end()));
    AInputs.clear();
    RowsHaveChanged(true,
                    [&]
                    {
                        list.erase(list.begin() + std::ptrdiff_t(kept), list.end());
                        if (AImportMode == imReplace)
                            list.swap(replaced);
                    });
}

void TPlotInfoHarnischDaten::AutoAdjust()
{
    THarnischUserInputList* rows = GetUserInput();
    if (rows == nullptr)
        return;
    // Only adjustable rows change.
    std::vector<std::pair<THarnischUserInput*, THarnischUserInput>> before;
    for (const auto& input : *rows)
        if (input->GetStatus() == hsAdjustable)
        {
            before.emplace_back(input.get(), *input);
            input->Adjust();
        }
    RowsHaveChanged(true,
                    [&]
                    {
                        for (auto& [input, row] : before)
                            *input = row;
                    });
}

// --- Table import ------------------------------------------------------------------------------

void TPlotInfoHarnischDaten::DoImportData(const TDataImportContainer& AContainer, TImportMode AImportMode)
{
    SelectedLocationOrRaise("Keine Locations ausgewählt für Datenimport");
    // A hundred thousand pasted rows take a while to read: read before the location changes, a
    // cancel leaves it as it was.
    THarnischUserInputList rows;
    std::int64_t refusedCount = 0;
    THarnischRefusal refused;
    RunLongWork(lwkRows,
                [&]
                {
                    const TLocaleFormatScope notation;
                    rows = ImportedRows(AContainer, refusedCount, refused);
                });
    // The windows ask about such rows before they import (ImportQuantities); a table that still
    // holds one changes nothing and says which.
    if (refusedCount > 0)
        throw EPlotInfoHarnischData(Format(Tr("TPlotInfoHarnischDaten",
                                              "Nichts wurde übernommen: %d Zeilen sind keine Harnischdaten, als erste "
                                              "„%s“. %s"),
                                           {refusedCount, TextExcerpt(refused.Text), refused.Reason}));
    Accept(std::move(rows), AImportMode);
}

const std::vector<TQuantity>& TPlotInfoHarnischDaten::ImportQuantities()
{
    static const std::vector<TQuantity> quantities = {HarnischQuantity(hikPlaneAlpha), HarnischQuantity(hikPlanePhi),
                                                      HarnischQuantity(hikLinearAlpha), Quantity(qkSensePlunge)};
    return quantities;
}

// --- Reset and load ----------------------------------------------------------------------------

void TPlotInfoHarnischDaten::DoReset()
{
    TPlotInfoProjector::DoReset();
    FSelectedLocation = -1;
    FLocations.Items.clear();
    FSelectionOfCertainty = CAllHarnischCertainties;
    for (const auto& item : FRenderItems)
        item->ResetToDefaults();
    Projector().Reset();
    FMaxLocationNumber = 0;
    SignalLocationsHaveChanged();
    SignalUnlessSilent(FSelectionOfCertaintyHasChangedBroadcast, nullptr);
    TakeOverAnalysis(*Analyse(FSelectionOfCertainty, GetReibung(), true));
}

void TPlotInfoHarnischDaten::DoAfterReset()
{
    TPlotInfoProjector::DoAfterReset();
    if (KeepRadioSilence())
        return;
    SignalLocationsHaveChanged();
    TChangedLocationIndex none(FSelectedLocation);
    FSelectedLocationHasChangedBroadcast.Signal(&none);
    SignalInputHasChanged();
    FSelectionOfCertaintyHasChangedBroadcast.Signal(nullptr);
    FSelectedHarnischData.DrawnAsBefore = false;
    FSelectionOfHarnischDataHasChangedBroadcast.Signal(&FSelectedHarnischData);
}

void TPlotInfoHarnischDaten::DoLoadComplete()
{
    TPlotInfoProjector::DoLoadComplete();
    if (LoadFailed())
        return;
    std::vector<std::string> names;
    for (const auto& location : FLocations.Items)
        names.push_back(location->Name());
    // The numbering goes on after the default names of every language, whichever made the file.
    FMaxLocationNumber = 0;
    QStringList formats = TranslationsInEveryCatalogue("TPlotInfoHarnischDaten", CDefaultLocationName);
    formats.append(QString::fromUtf8(CDefaultLocationName));
    for (const QString& format : formats)
        FMaxLocationNumber = std::max<std::int64_t>(
            FMaxLocationNumber,
            FindMaxNumber(names, format.left(format.indexOf(QLatin1String("%d"))).trimmed().toStdString()));
    // The analysis over every row takes long with many rows: it is made here, where the file is
    // read, and only taken over.
    const TWorkProgressShare analysing(LoadReadingShare(), 1);
    FLoadedAnalysis = Analyse(FSelectionOfCertainty, GetReibung(), true, false, true);
}

double TPlotInfoHarnischDaten::LoadReadingShare() const
{
    return 0.4;
}

void TPlotInfoHarnischDaten::WriteKeptByReset(TDataStreamer& ADataStreamer, const TPlotInfoHarnischDaten& ADocument)
{
    ADataStreamer.WriteObject(ADocument.NormalSpannungen(), "Stress");
    ADataStreamer.WriteObject(ADocument.SliplinesManager(), "Sliplines");
}

void TPlotInfoHarnischDaten::TakeOverLoaded(TPlotInfoBase& ALoaded)
{
    auto& loaded = dynamic_cast<TPlotInfoHarnischDaten&>(ALoaded);
    FLocations.Items.swap(loaded.FLocations.Items);
    // The rows before, one allocation each, are freed away from the window's thread: a reopened
    // file of a million rows leaves a million of them.
    LastingFreeAway()(std::move(loaded.FLocations.Items));
    FSelectedLocation = -1;
    std::swap(FMaxLocationNumber, loaded.FMaxLocationNumber);
    CopyInPlace(loaded,
                [&loaded](TDataStreamer& AStreamer)
                {
                    AStreamer.WriteObject(loaded.Projector(), "");
                    AStreamer.WriteObject(loaded.RenderItems(), "");
                    WriteKeptByReset(AStreamer, loaded);
                });
    FSelectionOfCertainty = loaded.FSelectionOfCertainty;
    SignalLocationsHaveChanged();
    SignalUnlessSilent(FSelectionOfCertaintyHasChangedBroadcast, nullptr);
    // Signalled also where the number is the one before: the location is another.
    SelectLocationAndSignal(FLocations.Count() == 0 ? -1 : 0);
    // Made by the target for its filter and friction angle, which are now this document's.
    if (loaded.FLoadedAnalysis && loaded.FSelectionOfCertainty == FSelectionOfCertainty &&
        loaded.GetReibung() == GetReibung())
        TakeOverAnalysis(*loaded.FLoadedAnalysis);
    else
        TakeOverAnalysis(*Analyse(FSelectionOfCertainty, GetReibung(), true));
}
