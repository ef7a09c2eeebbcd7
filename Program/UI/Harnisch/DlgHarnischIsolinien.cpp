/*
 * Shows the levels of one contour set at a time and lets the user switch and colour them.
 * SelectSet turns the chosen tab into a pair of members, the level manager and the index of the
 * layer that draws it, on which the grid, the switch and the cell texts work. DoRegistration sets
 * the pair for a new document, a tab change sets it again, and DoUnRegistration clears it. User
 * changes go straight into the manager's levels or the layer and are then announced through
 * SignalChange.
 */
#include "DlgHarnischIsolinien.h"

#include "Mathematik/Contourierer.h"
#include "Mathematik/Exceptions.h"
#include "Mathematik/IsolinienManager.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Model/Base/Canvas.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Harnisch/PlotInfoHarnischDaten.h"
#include "UI/Base/DialogService.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/IsolinienGrid.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
enum
{
    // The values have to match the order of the columns given to SetColumns. OnSelectCell also
    // relies on the switch and colour columns coming after CColDraw.
    CColNumber = 0,
    CColThreshold = 1,
    CColDraw = 2,
    CColFill = 3,
    CColColor = 4
};
} // namespace

TDlgHarnischIsolinien::TDlgHarnischIsolinien(QWidget* TheOwner) : TDlgHarnischPlugInBase(TheOwner)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    edIsolinienSelector = new QTabBar(this);
    edIsolinienSelector->setObjectName(QStringLiteral("edIsolinienSelector"));
    edIsolinienSelector->setExpanding(false);
    // The pages are known by index only: SelectSet maps 0, 1 and 2 to the sets, and
    // AfterTranslation has to give the names in the same order.
    for (int page = 0; page < 3; ++page)
        edIsolinienSelector->addTab(QString());
    layout->addWidget(edIsolinienSelector);

    edDrawIsolines = new QCheckBox(this);
    edDrawIsolines->setObjectName(QStringLiteral("edDrawIsolines"));
    layout->addWidget(edDrawIsolines);

    dgIsolinien = new TDrawGrid(this);
    dgIsolinien->setObjectName(QStringLiteral("dgIsolinien"));
    dgIsolinien->SetColumns({{"", taLeftJustify, cbsAuto, 35},
                             {"", taCenter, cbsAuto, 40},
                             {"", taCenter, cbsCheckboxColumn, 60},
                             {"", taCenter, cbsCheckboxColumn, 40},
                             {"", taCenter, cbsButtonColumn, 50}});
    dgIsolinien->SetOption(goColSizing, true);
    // The title and one blank line, the same state DoUnRegistration goes back to.
    dgIsolinien->SetRowCount(2);
    layout->addWidget(dgIsolinien, 1);

    // Connected after the tabs were added: the first tab becomes current at once and would call
    // the handler while the panel is only half built.
    connect(edIsolinienSelector, &QTabBar::currentChanged, this, [this] { edIsolinienSelectorChange(); });
    connect(edDrawIsolines, &QCheckBox::toggled, this, [this] { edDrawIsolinesChange(); });
    // The level is looked up through LevelOfRow on each call, so one binding serves all three sets
    // and needs no renewal after a tab change.
    BindIsolinienGrid(
        *dgIsolinien, {CColDraw, CColFill, CColColor}, [this](int ARow) { return LevelOfRow(ARow); },
        [this](int ACol, int ARow, const TIsolinie& ALevel) { return CellText(ACol, ARow, ALevel); },
        [this] { SignalChange(); });
    dgIsolinien->OnButtonClick = [this](TDrawGrid*, int ACol, int ARow) { dgIsolinienButtonClick(ACol, ARow); };
    // Number and threshold are shown, never typed: the cursor keeps to the switch columns, so no
    // cell editor opens on them.
    dgIsolinien->OnSelectCell = [](TDrawGrid*, int ACol, int, bool& ACanSelect) { ACanSelect = ACol >= CColDraw; };
}

TDlgHarnischIsolinien::~TDlgHarnischIsolinien()
{
    // Done while the object is still of this class: in a base destructor, virtual calls no longer
    // reach overrides such as DoUnRegistration.
    ReleasePlotInfo();
}

void TDlgHarnischIsolinien::SelectSet(int APage)
{
    // Clearing both first keeps the pair consistent on every way out. nullptr and -1 are the
    // values that LevelOfRow, the switch and the display test for.
    FSelectedIsolinienManager = nullptr;
    FSelectedRenderItemIndex = -1;
    if (PlotInfo() == nullptr)
        return;
    switch (APage)
    {
    case 0:
        FSelectedIsolinienManager = &PlotInfo()->IMDihedral();
        FSelectedRenderItemIndex = TPlotInfoHarnischDaten::riRightDihedral;
        break;
    case 1:
        FSelectedIsolinienManager = &PlotInfo()->IMPAxis();
        FSelectedRenderItemIndex = TPlotInfoHarnischDaten::riIsolinesPAxis;
        break;
    case 2:
        FSelectedIsolinienManager = &PlotInfo()->IMTAxis();
        FSelectedRenderItemIndex = TPlotInfoHarnischDaten::riIsolinesTAxis;
        break;
    default:
        break;
    }
}

void TDlgHarnischIsolinien::DoRegistration()
{
    // The page shown, which is the right dihedra's unless the window has chosen another.
    SelectSet(edIsolinienSelector->currentIndex());
    // Row 0 holds the titles, so ten levels need eleven rows.
    dgIsolinien->SetRowCount(PlotInfo()->IMDihedral().GetCount() + 1);
    // Comes after the row count, since row 1 is the first level, and goes to the first column that
    // OnSelectCell admits.
    dgIsolinien->MoveTo(CColDraw, 1);
    dgIsolinien->SetOption(goEditing, true);
    // The callback holds a pointer to this panel, so the handle is kept and DoUnRegistration must
    // give it back before the panel goes.
    FSelectionHandle = PlotInfo()->SelectionOfHarnischDataHasChangedBroadcast().RegisterCallback(
        this, [this](int, TObject*) { SelectionHasChanged(); }, 0);
}

void TDlgHarnischIsolinien::DoUnRegistration()
{
    dgIsolinien->SetRowCount(2);
    dgIsolinien->SetOption(goEditing, false);
    FSelectedIsolinienManager = nullptr;
    FSelectedRenderItemIndex = -1;
    // PlotInfo() must still be the document that was registered with, as the handle belongs to its
    // broadcast.
    PlotInfo()->SelectionOfHarnischDataHasChangedBroadcast().UnregisterCallback(FSelectionHandle);
    FSelectionHandle = 0;
}

void TDlgHarnischIsolinien::DoUpdateDisplay()
{
    {
        // Without the blocker, showing the layer's state would run edDrawIsolinesChange as if the
        // user had clicked.
        const QSignalBlocker blocker(edDrawIsolines);
        edDrawIsolines->setChecked(PlotInfo() != nullptr && FSelectedRenderItemIndex >= 0 &&
                                   PlotInfo()->RenderItems()[FSelectedRenderItemIndex]->GetActive());
    }
    dgIsolinien->Invalidate();
}

void TDlgHarnischIsolinien::SelectionHasChanged()
{
    dgIsolinien->Invalidate();
}

void TDlgHarnischIsolinien::edIsolinienSelectorChange()
{
    // All three sets have the same number of levels, so the rows stay.
    SelectSet(edIsolinienSelector->currentIndex());
    // The new set has its own layer, so the switch has to be read again as well as the rows.
    UpdateDisplay();
}

void TDlgHarnischIsolinien::edDrawIsolinesChange()
{
    if (PlotInfo() == nullptr || DisplayIsUpdating())
        return;
    if (FSelectedRenderItemIndex >= 0)
        PlotInfo()->RenderItems()[FSelectedRenderItemIndex]->SetActive(edDrawIsolines->isChecked());
    SignalChange();
}

TIsolinie* TDlgHarnischIsolinien::LevelOfRow(int ARow) const
{
    if (FSelectedIsolinienManager == nullptr || ARow < 1 || ARow > FSelectedIsolinienManager->GetCount())
        return nullptr;
    return FSelectedIsolinienManager->GetLine(ARow - 1);
}

std::string TDlgHarnischIsolinien::CellText(int ACol, int ARow, const TIsolinie& ALevel) const
{
    switch (ACol)
    {
    case CColNumber:
        return IntToStr(ARow);
    case CColThreshold:
        // The right-dihedra levels are fractions of the data, the P and T levels percentages.
        if (FSelectedRenderItemIndex == TPlotInfoHarnischDaten::riRightDihedral)
            return Format("%.0f %%", {ALevel.GrenzwertInProzent() * 100}, LocaleFormatSettings());
        // A stored 0.05 reads "5 %" among the right dihedra, while a stored 5 reads "5.0" for the
        // P and T axes, in a locale with a decimal point.
        return Format("%.1f", {ALevel.GrenzwertInProzent()}, LocaleFormatSettings());
    default:
        // The switch and colour columns have no text, so asking for one is an error in the calling
        // code.
        throw Exception("Unerwarteter SpaltenIndex in TDlgHarnischIsolinien.dgIsolinienDrawCell");
    }
}

void TDlgHarnischIsolinien::dgIsolinienButtonClick(int ACol, int ARow)
{
    if (ACol != CColColor || PlotInfo() == nullptr || FSelectedIsolinienManager == nullptr ||
        FSelectedIsolinienManager->GetCount() < 1)
        return;
    // A button press does not move the grid's cursor, so the clicked row names the level.
    if (TIsolinie* level = LevelOfRow(ARow); level != nullptr && ChooseIsolinieColor(this, *level))
        dgIsolinien->Invalidate();
    SignalChange();
}

void TDlgHarnischIsolinien::AfterTranslation()
{
    TDlgHarnischPlugInBase::AfterTranslation();
    TranslateTabControl(edIsolinienSelector, {tr("Dieder"), tr("P Achsen"), tr("T Achsen")}, false);
    edDrawIsolines->setText(tr("Isolinien darstellen"));
    dgIsolinien->SetColumnTitle(CColNumber, Tr("MyResourceStrings", "Nr"));
    dgIsolinien->SetColumnTitle(CColThreshold, Tr("MyResourceStrings", "GW"));
    dgIsolinien->SetColumnTitle(CColDraw, Tr("MyResourceStrings", "Zeichnen"));
    dgIsolinien->SetColumnTitle(CColFill, Tr("MyResourceStrings", "Füllen"));
    dgIsolinien->SetColumnTitle(CColColor, Tr("MyResourceStrings", "Farbe"));
    dgIsolinien->setMinimumWidth(dgIsolinien->NeededWidth());
}
