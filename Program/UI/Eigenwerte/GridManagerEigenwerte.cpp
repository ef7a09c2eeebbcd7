/*
 * Feeds two grids from the document model. The eigenvalue list stores no rows: each text is read
 * from the document's render configurations when asked for, and only the measured widths of the
 * names are cached. The value grid leaves display and editing of the focused set to its base class
 * and adds the titles for its kind and a message when values were rounded. In both grids
 * DoUpdateDataSource takes over a new source, and it also sets what depends on the content, the
 * width of the name column or the titles, so it has to run again when that content changes.
 */
#include "GridManagerEigenwerte.h"

#include "Mathematik/ParallelFor.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Orientierung/NodesEigenwerte.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"
#include "UI/Base/DialogService.h"
#include "UI/Orientierung/GridManagerRichtungsdaten.h"

#include <QCoreApplication>
#include <QFontMetrics>

#include <algorithm>
#include <mutex>
#include <unordered_set>

namespace
{
constexpr int CColEigenwertName = 1;
// Names measured beyond twice the list are forgotten past this many.
constexpr std::size_t CForgetNamesAbove = 1000;
// Fewer drawn sets are looked up on one thread.
constexpr std::size_t CLookUpParallelMin = 4096;
} // namespace

void TellRoundedToWholeDegrees(QWidget* AParent, int ACount)
{
    if (ACount <= 0)
        return;
    DialogService().ShowMessage(
        AParent, ACount == 1
                     ? QCoreApplication::translate("TDlgEigenwerte", "Eine Richtung wurde auf ganze Grad gerundet.")
                     : QCoreApplication::translate("TDlgEigenwerte", "%1 Richtungen wurden auf ganze Grad gerundet.")
                           .arg(ACount));
}

// --- Eigenvalue list -----------------------------------------------------------------------------

void SetupEigenwertGridColumns(TDrawGrid& AGrid)
{
    // Eigenvalues lie between 0 and 1 and show with two decimals.
    const std::string eigenvalue = Format("%.2f", {0.0}, LocaleFormatSettings());
    AGrid.SetFixedCols(0);
    AGrid.SetColumns({
        TGridColumn{Tr("TDlgEigenwerte", "Nr"), taCenter, cbsAuto, 30},
        TGridColumn{"Name", taCenter, cbsAuto, 80},
        TGridColumn{"E1", taCenter, cbsAuto, 30},
        TGridColumn{"E2", taCenter, cbsAuto, 30},
        TGridColumn{"E3", taCenter, cbsAuto, 30},
    });
    // One sample, such as 0.00 with the locale's decimal separator, sizes all three eigenvalue
    // columns, so their width does not depend on the data, unlike that of the name column.
    for (int col = 2; col <= 4; ++col)
        AGrid.SetColumnWidestText(col, eigenvalue);
}

TGridManagerEigenwerteWerte::TGridManagerEigenwerteWerte(TDrawGrid* AGrid) : TGridManagerBase(AGrid)
{
    SetGridInput(std::make_unique<TGridInputNone>());
    SetEditable(false);
}

void TGridManagerEigenwerteWerte::DoUpdateDataSource(TObject* ADataSource)
{
    // A source of another type leaves FPlotInfo null; row count, texts and elements then come from
    // the base class.
    FPlotInfo = dynamic_cast<TPlotInfoEigenwerte*>(ADataSource);
    TGridManagerBase::DoUpdateDataSource(ADataSource);
    if (FPlotInfo == nullptr || Grid() == nullptr)
        return;
    // The names of the drawn sets show whole. Each name is measured once: a change in a long list
    // measures the names it brought, not every name again. The names are looked up on several
    // threads, which gather the names not measured yet, each once: one by one, 2 x 10^5 drawn
    // sets held the window 40 ms at every change, and the names of 10^5 sets just opened 16 ms.
    const QFont font = Grid()->font();
    const std::vector<TRCEigenValueBase*>& configs = FPlotInfo->RenderConfigs();
    // The widths hold for one font only, so another font empties the cache. Names no longer in use
    // stay in it until it outgrows the limit: with 500 sets it is emptied above 2 x 500 + 1000 =
    // 2000 names.
    if (font != FNameWidthsFont || FNameWidths.size() > 2 * configs.size() + CForgetNamesAbove)
    {
        FNameWidths.clear();
        FNameWidthsFont = font;
    }
    std::vector<int> widths(configs.size());
    std::mutex unmeasuredLock;
    std::unordered_set<std::string> unmeasured;
    // First pass: the threads only read FNameWidths, and each writes only the entries of its own
    // range in widths, so neither needs a lock. An entry of -1 marks a name still to be measured.
    ParallelFor(configs.size(), CLookUpParallelMin,
                [&](std::size_t AFirst, std::size_t ALast)
                {
                    std::unordered_set<std::string> partUnmeasured;
                    for (std::size_t i = AFirst; i < ALast; ++i)
                    {
                        std::string text = configs[i]->GetName();
                        const auto name = FNameWidths.find(text);
                        widths[i] = name != FNameWidths.end() ? name->second : -1;
                        if (widths[i] < 0)
                            partUnmeasured.insert(std::move(text));
                    }
                    if (partUnmeasured.empty())
                        return;
                    // Each range gathers its names apart and takes the lock once at its end, not
                    // once per name.
                    const std::lock_guard lock(unmeasuredLock);
                    unmeasured.merge(partUnmeasured);
                });
    if (!unmeasured.empty())
    {
        // Measured on the calling thread between the two passes, because the map must not grow
        // while other threads search it.
        const QFontMetrics metrics = Grid()->fontMetrics();
        for (const std::string& name : unmeasured)
            FNameWidths.emplace(name, metrics.horizontalAdvance(QString::fromStdString(name)));
        // Second pass: fills the entries left at -1. The lookup with at() cannot fail, since each
        // of these names was gathered and has just been measured.
        ParallelFor(configs.size(), CLookUpParallelMin,
                    [&](std::size_t AFirst, std::size_t ALast)
                    {
                        for (std::size_t i = AFirst; i < ALast; ++i)
                            if (widths[i] < 0)
                                widths[i] = FNameWidths.at(configs[i]->GetName());
                    });
    }
    // For an empty list max_element returns the end, which is tested before it is dereferenced.
    // The column then gets an empty text, as it does when no name is wider than 0.
    const auto widest = std::max_element(widths.begin(), widths.end());
    Grid()->SetColumnWidestText(CColEigenwertName, widest != widths.end() && *widest > 0
                                                       ? configs[std::size_t(widest - widths.begin())]->GetName()
                                                       : std::string());
}

int TGridManagerEigenwerteWerte::GetDataCount() const
{
    return FPlotInfo != nullptr ? int(FPlotInfo->RenderConfigs().size()) : TGridManagerBase::GetDataCount();
}

std::string TGridManagerEigenwerteWerte::GetAsText(int ADataRow, int ADataCol) const
{
    if (ADataRow < 0)
        return {};
    if (FPlotInfo == nullptr || ADataRow >= GetDataCount() || ADataCol < 0 || ADataCol > 4)
        return TGridManagerBase::GetAsText(ADataRow, ADataCol);
    const TRCEigenValueBase* config = FPlotInfo->RenderConfigs()[std::size_t(ADataRow)];
    switch (ADataCol)
    {
    case 0:
        return IntToStr(ADataRow + 1);
    case 1:
        return config->GetName();
    case 2:
        return Format("%.2f", {config->GetSMin()}, LocaleFormatSettings());
    case 3:
        return Format("%.2f", {config->GetSMiddle()}, LocaleFormatSettings());
    // Column 4; the range check above lets only 0 to 4 through.
    default:
        return Format("%.2f", {config->GetSMax()}, LocaleFormatSettings());
    }
}

TObject* TGridManagerEigenwerteWerte::GetElement(int ADataIndex) const
{
    if (FPlotInfo == nullptr || ADataIndex < 0 || ADataIndex >= GetDataCount())
        return TGridManagerBase::GetElement(ADataIndex);
    // The data index is the position in RenderConfigs, as in GetAsText, so a row's texts and its
    // element belong to the same configuration.
    return FPlotInfo->RenderConfigs()[std::size_t(ADataIndex)];
}

// --- Values of a set -----------------------------------------------------------------------------

TGridManagerEigenwerteData::TGridManagerEigenwerteData(TDrawGrid* AGrid) : TGridManagerLinearValues(AGrid)
{
    AGrid->SetOption(goDrawFocusSelected, true);
}

void TGridManagerEigenwerteData::DoUpdateDataSource(TObject* ADataSource)
{
    // The base class takes over the source first, as ShowsPlanes asks DataNode for the kind of
    // set.
    TGridManagerLinearValues::DoUpdateDataSource(ADataSource);
    TranslateRichtungsdatenGridTitles(*Grid(), ShowsPlanes());
}

bool TGridManagerEigenwerteData::ShowsPlanes() const
{
    // Without a set the cast gives nullptr too, and the titles are those for lines.
    return dynamic_cast<const TEVPlaneNode*>(DataNode()) != nullptr;
}

void TGridManagerEigenwerteData::Typed(const TLinear& AValue)
{
    // The value is compared with the form the set keeps. An azimuth typed as 120.4 and kept as 120
    // counts as one rounded direction, even if the dip was rounded as well.
    const TLinear kept = TEVDataNode::AsKept(AValue);
    TellRoundedToWholeDegrees(Grid(), kept.Alpha() != AValue.Alpha() || kept.Phi() != AValue.Phi() ? 1 : 0);
}

void TGridManagerEigenwerteData::ImportDropped(const TDataImportContainer& ATable, bool AAppend)
{
    // Import returns how many values it rounded; 0 shows no message.
    TellRoundedToWholeDegrees(Grid(), DataNode()->Import(ATable, AAppend));
}
