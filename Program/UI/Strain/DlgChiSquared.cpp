/*
 * Shows the chi-squared figures of one borrowed document as a table of captions and values beside
 * a diagram. SetPlotInfo is the way in: it swaps the diagram and copies the figures once into the
 * cells as formatted text. The copy and save actions read those cells back through
 * CreateDataImportContainer, so they hand out the text as displayed, while taking over Rs asks the
 * document itself.
 */
#include "DlgChiSquared.h"

#include "Mathematik/RunTime.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Base/ResultTextFile.h"
#include "Model/Strain/DiagrammRfPhi.h"
#include "Model/Strain/PlotInfoRfPhi.h"
#include "UI/Base/ActionButton.h"
#include "UI/Base/ClipboardTable.h"
#include "UI/Base/DiagrammPaintBox.h"
#include "UI/Base/DialogService.h"
#include "UI/Strain/StrainWindowSupport.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// Sizes the grid, the caption and value arrays and the exported container alike; a new result row
// needs an entry in both arrays.
constexpr int CRows = 5;

} // namespace

TDlgChiSquared::TDlgChiSquared(QWidget* TheOwner) : TDlgBase(TheOwner)
{
    resize(637, 433);
    ActAcceptRS = NewAction("ActAcceptRS", &TDlgChiSquared::ActAcceptRSExecute);
    ActCopyToClipboard = NewAction("ActCopyToClipboard", &TDlgChiSquared::ActCopyToClipboardExecute);
    ActSaveResults = NewAction("ActSaveResults", &TDlgChiSquared::ActSaveResultsExecute);

    auto* layout = new QHBoxLayout(this);
    PaintBox1 = new TDiagrammPaintBox(this);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->setMinimumSize(464, 416);
    layout->addWidget(PaintBox1, 1);

    auto* right = new QVBoxLayout;
    gsResults = new QTableWidget(CRows, 2, this);
    gsResults->setObjectName(QStringLiteral("gsResults"));
    gsResults->horizontalHeader()->hide();
    gsResults->verticalHeader()->hide();
    gsResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gsResults->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // Each cell gets its item here because the other methods dereference item(row, col) without a
    // test; an empty QTableWidget returns null for it.
    for (int row = 0; row < CRows; ++row)
        for (int col = 0; col < 2; ++col)
        {
            auto* item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            gsResults->setItem(row, col, item);
        }
    right->addWidget(gsResults, 1);
    btnAcceptRs = new TActionButton(ActAcceptRS, this);
    btnAcceptRs->setObjectName(QStringLiteral("btnAcceptRs"));
    btnCopyToClipboard = new TActionButton(ActCopyToClipboard, this);
    btnCopyToClipboard->setObjectName(QStringLiteral("btnCopyToClipboard"));
    btnSaveResults = new TActionButton(ActSaveResults, this);
    btnSaveResults->setObjectName(QStringLiteral("btnSaveResults"));
    right->addWidget(btnAcceptRs);
    right->addWidget(btnCopyToClipboard);
    right->addWidget(btnSaveResults);
    right->addStretch();
    layout->addLayout(right);
    // Without a document this only writes the captions and sets the width.
    UpdateStringGrid(nullptr);
}

TDlgChiSquared::~TDlgChiSquared()
{
    // The paint box is a child widget, deleted by the QWidget destructor after FDiagramm is
    // already gone, so it has to let go of the diagram first.
    PaintBox1->SetDiagramm(nullptr);
}

void TDlgChiSquared::SetPlotInfo(TPlotInfoRfPhi* AValue)
{
    // Setting the same document again returns here, so the table keeps the figures read the first
    // time.
    if (AValue == FPlotInfo)
        return;
    FPlotInfo = AValue;
    // The assignment to FDiagramm destroys the old diagram, which the paint box must no longer
    // hold by then.
    PaintBox1->SetDiagramm(nullptr);
    FDiagramm = AValue != nullptr ? std::make_unique<TDiagrammChiSquared>(AValue) : nullptr;
    PaintBox1->SetDiagramm(FDiagramm.get());
    UpdateStringGrid(AValue);
}

void TDlgChiSquared::SetTableCaptions()
{
    // Looked up at each call, so a change of language takes effect. The order has to match the
    // values in UpdateStringGrid.
    const QString captions[CRows] = {tr("Rs"), tr("X²"), tr("Kritisch 10%"), tr("Kritisch  5%"), tr("Freiheitsgrade")};
    for (int row = 0; row < CRows; ++row)
        gsResults->item(row, 0)->setText(captions[row]);
}

void TDlgChiSquared::UpdateStringGrid(TPlotInfoRfPhi* APlotInfo)
{
    // Emptied first, so that a null document leaves no figures of the previous one behind.
    for (int row = 0; row < CRows; ++row)
        gsResults->item(row, 1)->setText(QString());
    SetTableCaptions();
    if (APlotInfo != nullptr)
    {
        // The figures are rounded here for good as far as the table is concerned: an Rs of 1.26 is
        // stored in its cell as 1.3, with the decimal separator of these settings.
        const TFormatSettings settings = LocaleFormatSettings();
        const std::string values[CRows] = {
            Format("%.1f", {APlotInfo->GetChiSquaredRs()}, settings),
            Format("%.2f", {APlotInfo->GetChiSquaredMinSum()}, settings),
            Format("%.2f", {APlotInfo->GetChiSquaredLimit90()}, settings),
            Format("%.2f", {APlotInfo->GetChiSquaredLimit95()}, settings),
            Format("%d", {std::int64_t{APlotInfo->GetChiSquaredFreiheitsgrade()}}, settings)};
        for (int row = 0; row < CRows; ++row)
            gsResults->item(row, 1)->setText(QString::fromStdString(values[row]));
    }
    FitTable();
}

void TDlgChiSquared::FitTable()
{
    // The table is as wide as its columns need, so no caption or value is cut in either language.
    gsResults->resizeColumnsToContents();
    // The frame takes its width on both sides. Columns of 100 and 70 with a frame of 1 give 172;
    // columns of 80 and 50 give 132, so the floor of 152 applies.
    const int columns = gsResults->columnWidth(0) + gsResults->columnWidth(1);
    gsResults->setMinimumWidth(std::max(152, columns + 2 * gsResults->frameWidth()));
}

std::unique_ptr<TDataImportContainer> TDlgChiSquared::CreateDataImportContainer() const
{
    auto result = std::make_unique<TDataImportContainer>(CRows, 2);
    // Without a document the second column is exported as empty texts beside the captions.
    for (int row = 0; row < CRows; ++row)
        for (int col = 0; col < 2; ++col)
            result->SetText(row, col, gsResults->item(row, col)->text().toStdString());
    return result;
}

void TDlgChiSquared::ActAcceptRSExecute()
{
    // Rs comes from the document with full precision, not from the rounded cell.
    if (FPlotInfo != nullptr)
        TakeComputedRs(this, *FPlotInfo, FPlotInfo->GetChiSquaredRs(), 2);
}

void TDlgChiSquared::ActCopyToClipboardExecute()
{
    CopyTableToClipboard(*CreateDataImportContainer());
}

void TDlgChiSquared::ActSaveResultsExecute()
{
    TFileDialogOptions options;
    options.Title = tr("Sichern als");
    options.Filter = BuildFilter(
        {QStringLiteral("Text"), QStringLiteral("*.txt"), QStringLiteral("Alle Dateien"), QStringLiteral("*.*")});
    options.DefaultExt = QStringLiteral("txt");
    // The dialog puts the chosen name into options; when it returns false nothing is written.
    if (DialogService().SaveFileName(this, options))
        SaveResultTable(*CreateDataImportContainer(), options.FileName);
}

void TDlgChiSquared::AfterTranslation()
{
    // New captions may be wider or narrower than the old ones, hence the fit at the end. The value
    // cells keep their text.
    TDlgBase::AfterTranslation();
    SetBaseCaption(QStringLiteral("X² Test"));
    ActAcceptRS->setText(tr("RS-Wert übernehmen"));
    ActCopyToClipboard->setText(tr("In die Zwischenablage"));
    ActSaveResults->setText(tr("Sichern &als ..."));
    ActSaveResults->setToolTip(tr("Sichern als"));
    SetTableCaptions();
    FitTable();
}
