/*
 * Shows the values of an observed statistics object in a table and writes the confidence level
 * picked in the combo box back to it. Setting the object registers a callback on its change
 * broadcast. Each notification, and each change of object, then selects the matching combo entry
 * with signals blocked, refills the table and sets the centroid font. A choice by the user takes
 * the other direction and ends at SetKonfidenz, with no redraw of its own here.
 */
#include "DlgRichtungsStatistik.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/Richtungsstatistik.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/LocaleFormat.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{
constexpr int CRowCount = 13;
// The value of the centroid row ("Schwerpunkt"), bold while the centroid is stable.
constexpr int CCentroidRow = 6;
// Same order as the combo entries, because the combo index is used directly as the index here:
// entry 1, "95 %", stands for 95. Whole numbers like these are exact in a double, so the
// comparison with == finds them.
constexpr double CKonfidenzen[] = {90, 95, 99};

QTableWidgetItem* CellItem(QTableWidget* AGrid, int ARow, int ACol)
{
    QTableWidgetItem* item = AGrid->item(ARow, ACol);
    if (item == nullptr)
    {
        item = new QTableWidgetItem;
        // Column 0 holds captions and is read-only; the values are for reading too.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (ACol == 1)
            item->setTextAlignment(Qt::AlignCenter);
        AGrid->setItem(ARow, ACol, item);
    }
    return item;
}
} // namespace

TDlgRichtungsStatistik::TDlgRichtungsStatistik(QWidget* TheOwner) : TDlgBase(TheOwner)
{
    resize(292, 434);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    sgStatistik = new QTableWidget(CRowCount, 2, this);
    sgStatistik->setObjectName(QStringLiteral("sgStatistik"));
    sgStatistik->horizontalHeader()->hide();
    sgStatistik->verticalHeader()->hide();
    sgStatistik->setShowGrid(true);
    sgStatistik->setColumnWidth(0, 160);
    sgStatistik->setColumnWidth(1, 116);
    sgStatistik->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    sgStatistik->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int row = 0; row < CRowCount; ++row)
    {
        CellItem(sgStatistik, row, 0);
        CellItem(sgStatistik, row, 1);
    }
    layout->addWidget(sgStatistik, 1);

    auto* konfidenzRow = new QHBoxLayout;
    lblKonfidenz = new QLabel(this);
    lblKonfidenz->setObjectName(QStringLiteral("lblKonfidenz"));
    edKonfidenz = new QComboBox(this);
    edKonfidenz->setObjectName(QStringLiteral("edKonfidenz"));
    edKonfidenz->addItems({QStringLiteral("90 %"), QStringLiteral("95 %"), QStringLiteral("99 %")});
    // Selected before the signal is connected, so this default does not reach edKonfidenzChange.
    edKonfidenz->setCurrentIndex(1);
    konfidenzRow->addWidget(lblKonfidenz);
    konfidenzRow->addWidget(edKonfidenz, 1);
    layout->addLayout(konfidenzRow);

    connect(edKonfidenz, &QComboBox::currentIndexChanged, this, [this](int AIndex) { edKonfidenzChange(AIndex); });
    ShowStatistik();
}

TDlgRichtungsStatistik::~TDlgRichtungsStatistik()
{
    // Must run in this destructor's body: it unregisters the callback that captures this, and it
    // refreshes the child widgets, which QWidget's destructor deletes later. The statistics set
    // last must still exist at this point.
    SetRichtungsStatistik(nullptr);
}

void TDlgRichtungsStatistik::SetRichtungsStatistik(TRichtungsStatistik* AValue)
{
    // Setting the same object again keeps the one registration and its handle.
    if (AValue == FRichtungsStatistik)
        return;
    if (FRichtungsStatistik != nullptr)
        FRichtungsStatistik->OnChangeBroadcast().UnregisterCallback(FHandle);
    FHandle = 0;
    FRichtungsStatistik = AValue;
    if (FRichtungsStatistik != nullptr)
        FHandle = FRichtungsStatistik->OnChangeBroadcast().RegisterCallback(
            this, [this](int ACookie, TObject* APayload) { NotifyStatisticsHaveChanged(ACookie, APayload); }, 0);
    NotifyStatisticsHaveChanged(0, nullptr);
}

void TDlgRichtungsStatistik::NotifyStatisticsHaveChanged(int, TObject*)
{
    {
        // Showing the document's confidence is no choice of the user's.
        const QSignalBlocker blocker(edKonfidenz);
        // Index -1 leaves the combo empty when there are no statistics or their level is not one
        // of the three. A level of 95 selects index 1.
        edKonfidenz->setCurrentIndex(-1);
        if (FRichtungsStatistik != nullptr)
            for (int i = 0; i < 3; ++i)
                if (FRichtungsStatistik->Konfidenz() == CKonfidenzen[i])
                    edKonfidenz->setCurrentIndex(i);
    }
    ShowStatistik();
}

// The statistics' own table: captions always, values only while the data are valid.
void TDlgRichtungsStatistik::ShowStatistik()
{
    // Without statistics, a default-constructed object supplies the captions.
    const TRichtungsStatistik none;
    const auto table = (FRichtungsStatistik != nullptr ? *FRichtungsStatistik : none)
                           .CreateDataImportContainer(LocaleFormatSettings());
    for (int row = 0; row < table->GetRowCount() && row < CRowCount; ++row)
        for (int col = 0; col < 2 && col < table->GetColCount(); ++col)
            CellItem(sgStatistik, row, col)->setText(QString::fromUtf8(table->GetText(row, col)));
    UpdateCentroidFont();
}

void TDlgRichtungsStatistik::UpdateCentroidFont()
{
    // Starts from the table's own font each time, so bold disappears again once the centroid is no
    // longer stable.
    QFont font = sgStatistik->font();
    font.setBold(FRichtungsStatistik != nullptr && FRichtungsStatistik->CenterOfGravityIsStable());
    CellItem(sgStatistik, CCentroidRow, 1)->setFont(font);
}

void TDlgRichtungsStatistik::edKonfidenzChange(int AIndex)
{
    if (FRichtungsStatistik == nullptr)
        return;
    if (AIndex < 0 || AIndex > 2)
        throw Exception(Format("Unerwarteter ItemIndex (%d) in edKonfidenzChange", {std::int64_t{AIndex}}));
    FRichtungsStatistik->SetKonfidenz(CKonfidenzen[AIndex]);
}

void TDlgRichtungsStatistik::AfterTranslation()
{
    // The label gets its text here, not in the constructor, and the table is filled again because
    // its captions come from the statistics.
    TDlgBase::AfterTranslation();
    lblKonfidenz->setText(tr("Konfidenz"));
    ShowStatistik();
}
