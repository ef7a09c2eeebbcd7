/*
 * Runs the window around one Rf/phi document, which it owns together with the diagram drawn from
 * it. Edits in the controls go straight into the document through the connections made in
 * ConnectControls; the document answers through the callbacks of RegisterDocumentCallbacks, which
 * set the controls again with their signals blocked and repaint the plot. New, Open and paste
 * first end the editing in the grids, then change the same document object, so the diagram and the
 * chi-squared window stay attached to it. The ellipse and chi-squared windows hold a plain pointer
 * to the document and have to let go of it before it is destroyed.
 */
#include "DlgRfPhi.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Strain/DiagrammRfPhi.h"
#include "Model/Strain/PlotInfoPanozzo.h"
#include "Model/Strain/PlotInfoRfPhi.h"
#include "Model/Strain/StrainConversions.h"
#include "UI/Base/ActionButton.h"
#include "UI/Base/ClipboardTable.h"
#include "UI/Base/ColorBox.h"
#include "UI/Base/DiagrammExport.h"
#include "UI/Base/DiagrammPaintBox.h"
#include "UI/Base/DialogService.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/ImportQuestion.h"
#include "UI/Base/Named.h"
#include "UI/Base/NumberField.h"
#include "UI/Base/SystemBeep.h"
#include "UI/Base/WaitCursor.h"
#include "UI/Strain/DlgChiSquared.h"
#include "UI/Strain/DlgFry.h"
#include "UI/Strain/DlgPanozzo.h"
#include "UI/Strain/StrainWindowSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>
#include <QVBoxLayout>

#include <cmath>

namespace
{
// The key under which this window registers with the document's events, the same for the handlers
// and for the file status display.
constexpr int CCookie = 1;

QFrame* Bevel(QWidget* AParent)
{
    auto* line = new QFrame(AParent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}
} // namespace

// A companion window shows this document: it is brought to the front when open, else made anew
// and shown; its close handler frees it and clears the reference.
template <class TWindow> void TDlgRfPhi::ShowCompanion(QPointer<TWindow>& AWindow)
{
    // A window already open keeps its state and its document; it is only brought forward, so there
    // is at most one of each kind.
    if (AWindow)
    {
        AWindow->raise();
        AWindow->activateWindow();
        return;
    }
    AWindow = TDlgBase::CreateForm<TWindow>(this);
    // The handler keeps a reference to the member pointer itself, not a copy, so that it can clear
    // it. That holds because the destructor frees the companions while the members still exist.
    AWindow->SetOnClose(
        [&AWindow](TDlgBase* ASender, TCloseAction& AAction)
        {
            // The reference is cleared only when the window that closes is the one it points to,
            // so a window already replaced cannot wipe out its successor.
            AAction = caFree;
            if (ASender == AWindow.data())
                AWindow.clear();
        });
    AWindow->SetPlotInfo(FPlotInfo.get());
    AWindow->show();
}

// Lets go of the document first, then the window goes.
template <class TWindow> void TDlgRfPhi::FreeCompanion(QPointer<TWindow>& AWindow)
{
    if (!AWindow)
        return;
    // deleteLater leaves the window alive until the event loop runs again, and the document may be
    // gone by then, so the pointer to it is taken away first.
    AWindow->SetPlotInfo(nullptr);
    // Hiding makes the window vanish at once and, unlike closing, does not run the close handler
    // set in ShowCompanion.
    AWindow->hide();
    AWindow->deleteLater();
    // The guarded pointer would become null by itself only when the window is really deleted.
    // Cleared now, it lets ShowCompanion make a new window immediately, as
    // ActNewFromPictureExecute needs.
    AWindow.clear();
}

TDlgRfPhi::TDlgRfPhi(QWidget* TheOwner) : TDlgBase(TheOwner)
{
    setObjectName(QStringLiteral("DlgRfPhi"));
    resize(988, 604);
    // The order matters: BuildForm looks up the actions by name for its buttons, and BuildMenus
    // hangs popup menus on the plot and the grid that BuildForm makes.
    BuildActions();
    BuildForm();
    BuildMenus();
    FPlotInfo = std::make_unique<TPlotInfoRfPhi>();
    FRfPhiDiagramm = std::make_unique<TDiagrammRfPhi>(FPlotInfo.get());
    pbGraph->SetDiagramm(FRfPhiDiagramm.get());
    SetupGrids();
    // The controls are connected only after they are filled: adding the first tab or the first
    // combo box entry already emits a change signal, which must not reach the document as a choice
    // of the user.
    ConnectControls();
    RegisterDocumentCallbacks();
    // The reset comes after the callbacks are registered, so that what it announces reaches the
    // controls.
    FPlotInfo->Reset();
    UpdateGridInputMode();
    UpdateActions();
}

TDlgRfPhi::~TDlgRfPhi()
{
    // The companion windows show this document: they go before it.
    CloseCompanions();
    // The child widgets are deleted by the QWidget destructor, later than the members of this
    // class. The paint box and the grids therefore drop their links to the diagram and to this
    // window here, or a late repaint would reach freed objects.
    pbGraph->SetDiagramm(nullptr);
    for (TDrawGrid* grid : {edRfPhi, edGruppen, edRi, edChiSquared})
        grid->ClearEvents();
    // The diagram was built on a plain pointer to the document, so it goes first.
    FRfPhiDiagramm.reset();
    FPlotInfo.reset();
}

// Used before the document is emptied or loaded anew. The chi-squared window is left open, since
// it can go on showing the same document object.
void TDlgRfPhi::FreeEllipseInput()
{
    FreeCompanion(FEllipseInput);
}

void TDlgRfPhi::CloseCompanions()
{
    FreeCompanion(FEllipseInput);
    FreeCompanion(FChiSquared);
}

// --- Form ------------------------------------------------------------------------------------

void TDlgRfPhi::BuildForm()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The window is never smaller than its panels need for their texts.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    auto* splitter = Named(new QSplitter(Qt::Horizontal, this), "Splitter1");
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(BuildLeft());
    splitter->addWidget(BuildPlot());
    splitter->addWidget(BuildSidePanel());
    // Only the plot in the middle takes up extra width when the window grows; the two side panels
    // keep theirs.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 0);
    // The start widths follow from the 988 set in the constructor: 355 on the left, 988 - 355 -
    // 296 - 10 = 327 for the plot and 296 on the right.
    splitter->setSizes({355, 988 - 355 - 296 - 10, 296});
    layout->addWidget(splitter);
}

QWidget* TDlgRfPhi::BuildLeft()
{
    auto* pnLeft = Named(new QWidget(this), "pnLeft");
    auto* layout = new QVBoxLayout(pnLeft);
    layout->setContentsMargins(8, 8, 4, 8);
    auto* split = Named(new QSplitter(Qt::Vertical, pnLeft), "Splitter3");
    split->setChildrenCollapsible(false);
    // The rows, and under them how many the statistics leave out.
    auto* pnData = Named(new QWidget(split), "pnData");
    auto* dataLayout = new QVBoxLayout(pnData);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    edRfPhi = Named(new TDrawGrid(pnData), "edRfPhi");
    edRfPhi->setMinimumSize(50, 50);
    dataLayout->addWidget(edRfPhi, 1);
    lblLeftOut = NewLabel(pnData, "lblLeftOut");
    lblLeftOut->setWordWrap(true);
    // Hidden until UpdateLeftOut finds rows that do not count, so that no empty line takes space
    // from the grid.
    lblLeftOut->hide();
    dataLayout->addWidget(lblLeftOut);
    edGruppen = Named(new TDrawGrid(split), "edGruppen");
    split->addWidget(pnData);
    split->addWidget(edGruppen);
    split->setSizes({303, 209});
    layout->addWidget(split, 1);
    // The button takes its action by object name. BuildActions must have run and the name must
    // match the one given there, here and for the other action buttons.
    btnEllipse = Named(new TActionButton(findChild<QAction*>(QStringLiteral("ActEllipseInput")), pnLeft), "btnEllipse");
    layout->addWidget(btnEllipse, 0, Qt::AlignLeft);
    return pnLeft;
}

QWidget* TDlgRfPhi::BuildPlot()
{
    auto* pnPlot = Named(new QWidget(this), "pnPlot");
    auto* layout = new QVBoxLayout(pnPlot);
    layout->setContentsMargins(4, 8, 4, 8);
    pbGraph = Named(new TDiagrammPaintBox(pnPlot), "pbGraph");
    pbGraph->setMinimumSize(200, 200);
    layout->addWidget(pbGraph, 1);
    edScale = Named(new QTabBar(pnPlot), "edScale");
    edScale->setShape(QTabBar::RoundedSouth);
    // The tabs get their texts in AfterTranslation. Their order is fixed: index 0 is the
    // logarithmic scale and index 1 the linear one, in ConnectControls and ScaleHasChanged alike.
    edScale->addTab(QString());
    edScale->addTab(QString());
    layout->addWidget(edScale, 0, Qt::AlignLeft);
    return pnPlot;
}

QWidget* TDlgRfPhi::BuildSidePanel()
{
    auto* panel = Named(new QWidget(this), "pnNeuesRechts");
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 8, 8, 8);
    layout->setSpacing(4);

    auto* means = new QGridLayout;
    means->addWidget(NewLabel(panel, "Label2"), 0, 0);
    edTheta = Named(new TNumberSpinBox(qkPhi, panel), "edTheta");
    // A spin box clamps what it is given, so a document angle beyond 90 degrees either way would
    // show as the nearest limit.
    edTheta->setRange(-90, 90);
    edTheta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    means->addWidget(edTheta, 0, 1);
    means->addWidget(Named(new TActionButton(findChild<QAction*>(QStringLiteral("ActAssignVektorMittel")), panel),
                           "btnAssignVektorMittel"),
                     0, 2);
    edShowVektorMittel = Named(new QCheckBox(panel), "edShowVektorMittel");
    lblVektormittel = NewLabel(panel, "lblVektormittel", Qt::AlignRight | Qt::AlignVCenter);
    edColorVektormittel = Named(new TColorBox(panel), "edColorVektormittel");
    means->addWidget(edShowVektorMittel, 1, 0);
    means->addWidget(lblVektormittel, 1, 1);
    means->addWidget(edColorVektormittel, 1, 2);
    edShowHarmonischesMittel = Named(new QCheckBox(panel), "edShowHarmonischesMittel");
    lblHarmonischesMittel = NewLabel(panel, "lblHarmonischesMittel", Qt::AlignRight | Qt::AlignVCenter);
    edColorHarmonisch = Named(new TColorBox(panel), "edColorHarmonisch");
    means->addWidget(edShowHarmonischesMittel, 2, 0);
    means->addWidget(lblHarmonischesMittel, 2, 1);
    means->addWidget(edColorHarmonisch, 2, 2);
    means->setColumnStretch(2, 1);
    layout->addLayout(means);
    layout->addWidget(Bevel(panel));

    auto* estimate = new QGridLayout;
    edCaseSelection = Named(new QComboBox(panel), "edCaseSelection");
    // The position of an entry is the number of its estimation case: ConnectControls turns the
    // index into the case, and EstimationHasChanged casts the case back to the index. Entries may
    // not be sorted or inserted without changing both.
    edCaseSelection->addItems({QStringLiteral("Rs < Rimax"), QStringLiteral("Rs > Rimax")});
    edCaseSelection->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lblEstimationResult = NewLabel(panel, "lblEstimationResult");
    estimate->addWidget(edCaseSelection, 0, 0);
    estimate->addWidget(lblEstimationResult, 0, 1, 1, 2);
    edDrawEstimatedRsRi = Named(new QCheckBox(panel), "edDrawEstimatedRsRi");
    edColorEstimated = Named(new TColorBox(panel), "edColorEstimated");
    estimate->addWidget(edDrawEstimatedRsRi, 1, 0);
    estimate->addWidget(edColorEstimated, 1, 1, 1, 2);
    estimate->setColumnStretch(2, 1);
    layout->addLayout(estimate);
    layout->addWidget(Bevel(panel));

    auto* rs = new QHBoxLayout;
    auto* lblRs = NewLabel(panel, "lblRs");
    edRs = Named(new QLineEdit(panel), "edRs");
    // The field is wide enough for five digits in the current font, whatever that font is, plus 12
    // pixels for frame and margins.
    edRs->setMinimumWidth(edRs->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    edRs->setMaximumWidth(80);
    lblRs->setBuddy(edRs);
    rs->addWidget(lblRs);
    rs->addWidget(edRs);
    rs->addWidget(
        Named(new TActionButton(findChild<QAction*>(QStringLiteral("ActUseEstimatedRs")), panel), "btnUseEstimatedRs"));
    rs->addWidget(Named(new TActionButton(findChild<QAction*>(QStringLiteral("ActUseChiSquaredRs")), panel),
                        "btnUseChiSquaredRs"));
    rs->addStretch(1);
    layout->addLayout(rs);
    layout->addWidget(
        Named(new TActionButton(findChild<QAction*>(QStringLiteral("ActAddRiLine")), panel), "btnAddRiLines"), 0,
        Qt::AlignRight);
    edRi = Named(new TDrawGrid(panel), "edRi");
    edRi->setMinimumHeight(100);
    layout->addWidget(edRi, 1);
    layout->addWidget(Bevel(panel));

    auto* symmetry = new QGridLayout;
    lblISymCalc = NewLabel(panel, "lblISymCalc", Qt::AlignRight | Qt::AlignVCenter);
    lblSymLisle90 = NewLabel(panel, "lblSymLisle90", Qt::AlignRight | Qt::AlignVCenter);
    lblSymLisle95 = NewLabel(panel, "lblSymLisle95", Qt::AlignRight | Qt::AlignVCenter);
    lblSymmetric90 = NewLabel(panel, "lblSymmetric90");
    lblSymmetric95 = NewLabel(panel, "lblSymmetric95");
    symmetry->addWidget(NewLabel(panel, "Label1"), 0, 0);
    symmetry->addWidget(lblISymCalc, 0, 1);
    symmetry->addWidget(NewLabel(panel, "Label3"), 0, 2);
    symmetry->addWidget(NewLabel(panel, "Label4"), 1, 0);
    symmetry->addWidget(lblSymLisle90, 1, 1);
    symmetry->addWidget(lblSymmetric90, 1, 2);
    symmetry->addWidget(NewLabel(panel, "Label5"), 2, 0);
    symmetry->addWidget(lblSymLisle95, 2, 1);
    symmetry->addWidget(lblSymmetric95, 2, 2);
    symmetry->setColumnStretch(2, 1);
    layout->addLayout(symmetry);
    auto* counts = new QHBoxLayout;
    edShowCounts = Named(new QCheckBox(panel), "edShowCounts");
    counts->addWidget(edShowCounts);
    counts->addStretch(1);
    counts->addWidget(
        Named(new TActionButton(findChild<QAction*>(QStringLiteral("ActChiSquared")), panel), "btnChiSquared"));
    layout->addLayout(counts);
    edChiSquared = Named(new TDrawGrid(panel), "edChiSquared");
    edChiSquared->setFixedHeight(60);
    layout->addWidget(edChiSquared);
    return panel;
}

// Makes the actions without texts, which AfterTranslation adds by the same names. Buttons, menus
// and popup menus share one action object, so enabling or disabling it in UpdateActions takes
// effect in all of them at once.
void TDlgRfPhi::BuildActions()
{
    NewAction("ActEllipseInput", &TDlgRfPhi::ActEllipseInputExecute);
    connect(NewAction("ActAddRiLine"), &QAction::triggered, this, [this] { FPlotInfo->AddRiLine(); });
    NewAction("ActFileOpen", &TDlgRfPhi::ActFileOpenExecute);
    NewAction("ActNew", &TDlgRfPhi::ActNewExecute);
    NewAction("ActSave", &TDlgRfPhi::ActSaveExecute);
    NewAction("ActNewFromPicture", &TDlgRfPhi::ActNewFromPictureExecute);
    NewAction("ActSaveAs", &TDlgRfPhi::ActSaveAsExecute);
    NewAction("ActClose", &TDlgRfPhi::ActCloseExecute);
    // A null container tells ImportRows to take the rows from the clipboard; the second argument
    // chooses between replacing the rows and adding to them.
    connect(NewAction("ActPasteReplace"), &QAction::triggered, this, [this] { ImportRows(nullptr, false); });
    QAction* pasteAdd = NewAction("ActPasteAdd");
    connect(pasteAdd, &QAction::triggered, this, [this] { ImportRows(nullptr, true); });
    // The usual paste key adds rows. Replacing the present rows has no shortcut and must be chosen
    // from a menu.
    pasteAdd->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    NewAction("ActCopy", &TDlgRfPhi::ActCopyExecute)->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    NewAction("ActChiSquared", &TDlgRfPhi::ActChiSquaredExecute);
    NewAction("ActAssignVektorMittel", &TDlgRfPhi::ActAssignVektorMittelExecute);
    NewAction("ActClone", &TDlgRfPhi::ActCloneExecute);
    NewAction("ActUseChiSquaredRs", &TDlgRfPhi::ActUseChiSquaredRsExecute);
    NewAction("ActUseEstimatedRs", &TDlgRfPhi::ActUseEstimatedRsExecute);
    NewAction("ActPanozzo", &TDlgRfPhi::ActPanozzoExecute);
    NewAction("ActResultSaveAs", &TDlgRfPhi::ActResultSaveAsExecute);
    NewAction("ActResultCopy", &TDlgRfPhi::ActResultCopyExecute);
    NewAction("ActFry", &TDlgRfPhi::ActFryExecute);
    NewAction("ActSavePlotAs", &TDlgRfPhi::ActSavePlotAsExecute);
}

void TDlgRfPhi::BuildMenus()
{
    QMenuBar* bar = MainMenu();
    NewMenu(bar, "mnDatei",
            {"ActNew", "ActNewFromPicture", nullptr, "ActFileOpen", "ActSave", "ActSaveAs", nullptr, "ActClose"});
    NewMenu(bar, "mnBearbeiten", {"ActCopy", "ActPasteReplace", "ActPasteAdd"});
    NewMenu(bar, "mnErgebnis", {"ActResultSaveAs", "ActResultCopy"});
    NewMenu(bar, "mnDiagramm", {"ActSavePlotAs"});
    NewMenu(bar, "mnFenster", {"ActClone", "ActPanozzo", "ActFry"});
    // The popup menus repeat actions of the menu bar, so they need no enabling of their own.
    SetPopupMenu(pbGraph, NewMenu(this, "pmPlot", {"ActSavePlotAs"}));
    SetPopupMenu(edRfPhi, NewMenu(this, "pmDaten", {"ActCopy", "ActPasteReplace", "ActPasteAdd"}));
}

// Carries input from the controls to the document and nothing else. Repainting and refreshing the
// other controls is left to the callbacks, so a change looks the same whether it was typed here,
// loaded from a file or made by a command.
void TDlgRfPhi::ConnectControls()
{
    // Rs goes to the document as text and is compared as text in RsThetaHaveChanged, so what the
    // user typed is not reformatted under the cursor.
    MakeNumberField(edRs, TNumberRule::Of(qkRatio),
                    [this](const QString& AText) { FPlotInfo->SetRs(AText.toStdString()); });
    connect(edTheta, &QSpinBox::valueChanged, this, [this](int AValue) { FPlotInfo->SetTheta(AValue); });
    connect(edShowVektorMittel, &QCheckBox::toggled, this, [this](bool AOn) { FPlotInfo->SetShowVektorMittel(AOn); });
    connect(edShowHarmonischesMittel, &QCheckBox::toggled, this,
            [this](bool AOn) { FPlotInfo->SetShowHamonischesMittel(AOn); });
    connect(edShowCounts, &QCheckBox::toggled, this, [this](bool AOn) { FPlotInfo->SetShowCounts(AOn); });
    connect(edColorVektormittel, &TColorBox::SelectedChanged, this,
            [this] { FPlotInfo->SetColorVektorMittel(edColorVektormittel->Selected()); });
    connect(edColorHarmonisch, &TColorBox::SelectedChanged, this,
            [this] { FPlotInfo->SetColorHarmonischesMittel(edColorHarmonisch->Selected()); });
    connect(edColorEstimated, &TColorBox::SelectedChanged, this,
            [this] { FPlotInfo->SetColorEstimationLine(edColorEstimated->Selected()); });
    connect(edCaseSelection, &QComboBox::currentIndexChanged, this,
            [this](int AIndex) { FPlotInfo->SetSelectedEstimation(IntegerToEstimationCase(AIndex)); });
    connect(edDrawEstimatedRsRi, &QCheckBox::toggled, this,
            [this](bool AOn) { FPlotInfo->SetShowEstimationLine(AOn); });
    connect(edScale, &QTabBar::currentChanged, this,
            [this](int AIndex)
            {
                // Both indexes are tested, because a tab bar reports -1 when it has no current
                // tab, and that must not choose a scale.
                if (AIndex == 0)
                    FPlotInfo->SetScale(smLogarithmic);
                else if (AIndex == 1)
                    FPlotInfo->SetScale(smLinear);
            });
}

// Has to run after the document is created, because the handlers are attached to event lists
// inside it. Each handler only reads the document and refreshes what depends on the part that
// changed.
void TDlgRfPhi::RegisterDocumentCallbacks()
{
    RegisterHandlers(*this, CCookie,
                     {
                         {&FPlotInfo->RfPhiListHasChanged(), &TDlgRfPhi::RfPhiListHasChanged},
                         {&FPlotInfo->GroupListHasChanged(), &TDlgRfPhi::GroupListHasChanged},
                         {&FPlotInfo->RiLinesHaveChanged(), &TDlgRfPhi::RiLinesHaveChanged},
                         {&FPlotInfo->RsThetaHaveChanged(), &TDlgRfPhi::RsThetaHaveChanged},
                     });
    ShowFileStatusOf(*this, *FPlotInfo, CCookie, &TDlgRfPhi::UpdateActions);
    RegisterHandlers(*this, CCookie,
                     {
                         {&FPlotInfo->ScaleHasChanged(), &TDlgRfPhi::ScaleHasChanged},
                         {&FPlotInfo->StatisticsHaveChanged(), &TDlgRfPhi::StatisticsHaveChanged},
                         {&FPlotInfo->EstimationHasChanged(), &TDlgRfPhi::EstimationHasChanged},
                     });
}

// Sets every text that depends on the language, so it must cope with being called again whenever
// the language changes. The lookups by name use their result unchecked: a label, action or menu
// that is renamed where it is built has to be renamed here too.
void TDlgRfPhi::AfterTranslation()
{
    TDlgBase::AfterTranslation();
    SetBaseCaption(tr("Rf/Phi Diagramm"));
    edScale->setTabText(0, tr("logarithmisch"));
    edScale->setTabText(1, tr("linear"));
    // These labels have no member of their own, so they are found by the names given in
    // BuildSidePanel.
    const std::pair<const char*, QString> labels[] = {
        {"Label2", tr("Theta")},          {"lblRs", tr("Rs")},
        {"Label1", tr("Symmetrieindex")}, {"Label3", tr("berechnet")},
        {"Label4", tr("Konfidenz 90 %")}, {"Label5", tr("Konfidenz 95 %")},
    };
    for (const auto& [name, text] : labels)
        findChild<QLabel*>(QString::fromLatin1(name))->setText(text);
    edShowVektorMittel->setText(tr("Vektormittel"));
    edShowHarmonischesMittel->setText(tr("Harm. Mittel"));
    edDrawEstimatedRsRi->setText(tr("Zeichnen"));
    edShowCounts->setText(tr("Zähler anzeigen"));
    const std::pair<const char*, QString> captions[] = {
        {"ActEllipseInput", tr("Ellipsen erfassen")},
        {"ActAddRiLine", tr("Ri-Linie hinzufügen")},
        {"ActFileOpen", tr("Öffnen...")},
        {"ActNew", tr("Neu")},
        {"ActSave", tr("Speichern")},
        {"ActNewFromPicture", tr("Neu aus Bild...")},
        {"ActSaveAs", tr("Speichern &als...")},
        {"ActClose", tr("Schließen")},
        {"ActPasteReplace", tr("Einfügen")},
        {"ActPasteAdd", tr("Hinzufügen")},
        {"ActCopy", tr("Kopieren")},
        {"ActChiSquared", QStringLiteral("X² Test")},
        {"ActAssignVektorMittel", tr("Vektormittel")},
        {"ActClone", tr("Klonen")},
        {"ActUseChiSquaredRs", tr("Rs aus X²")},
        {"ActUseEstimatedRs", tr("Rs aus Schätzung")},
        {"ActPanozzo", QStringLiteral("Panozzo")},
        {"ActResultSaveAs", tr("Ergebnis speichern &als ...")},
        {"ActResultCopy", tr("Ergebnis in die Zwischenablage")},
        {"ActFry", QStringLiteral("Fry")},
        {"ActSavePlotAs", tr("Diagramm speichern &als ...")},
    };
    for (const auto& [name, caption] : captions)
        findChild<QAction*>(QString::fromLatin1(name))->setText(caption);
    findChild<QAction*>(QStringLiteral("ActFileOpen"))
        ->setToolTip(QCoreApplication::translate("StrainWindows", "Öffnen"));
    findChild<QAction*>(QStringLiteral("ActNewFromPicture"))->setToolTip(tr("Neu aus Bild"));
    findChild<QAction*>(QStringLiteral("ActResultSaveAs"))->setToolTip(tr("Ergebnis als Text-Datei speichern"));
    const std::pair<const char*, QString> menus[] = {{"mnDatei", tr("&Datei")},
                                                     {"mnBearbeiten", tr("Bearbeiten")},
                                                     {"mnErgebnis", tr("Ergebnis")},
                                                     {"mnDiagramm", tr("Diagramm")},
                                                     {"mnFenster", tr("Fenster")}};
    for (const auto& [name, title] : menus)
        findChild<QMenu*>(QString::fromLatin1(name))->setTitle(title);
    // Check boxes and labels keep the width of their texts in either language.
    for (QCheckBox* box : {edShowVektorMittel, edShowHarmonischesMittel, edDrawEstimatedRsRi, edShowCounts})
        box->setMinimumWidth(box->sizeHint().width());
    // The colour boxes keep the width of their longest colour name (reloaded above).
    for (TColorBox* box : {edColorVektormittel, edColorHarmonisch, edColorEstimated})
        box->setMinimumWidth(box->sizeHint().width());
    // The grids are set up once more, now in the new language.
    SetupGrids();
    // The statistics and the line about rows left out hold finished texts, with translated words
    // and localised numbers, so they are written anew. They read the document, hence the test that
    // it exists.
    if (FPlotInfo != nullptr)
    {
        UpdateStatisticValues();
        UpdateLeftOut();
    }
}

// With a photograph the rows are derived from its ellipses, so pasting is off, while digitising
// and the two conversions, which work on the picture, are on. Without a document everything is
// treated as having no picture.
void TDlgRfPhi::UpdateActions()
{
    const bool picture = FPlotInfo != nullptr && FPlotInfo->HasPicture();
    const auto enable = [this](const char* AName, bool AOn)
    { findChild<QAction*>(QString::fromLatin1(AName))->setEnabled(AOn); };
    enable("ActEllipseInput", picture);
    enable("ActPanozzo", picture);
    enable("ActFry", picture);
    enable("ActPasteReplace", !picture);
    enable("ActPasteAdd", !picture);
}

// --- Document --------------------------------------------------------------------------------

void TDlgRfPhi::SetRowCount(TDrawGrid& AGrid, int AItems)
{
    // One row more than the items and at least two, so that cell (1, 1), where ForceGridEditsToEnd
    // puts the cursor, exists even in an empty grid. No items give 2 rows, one item also 2, five
    // items 6. A typed list of five rows is passed as 6 with its empty line and gets 7.
    AGrid.SetRowCount(std::max(2, AItems + 1));
    AGrid.Invalidate();
}

void TDlgRfPhi::RfPhiListHasChanged()
{
    // The rows and the empty line below them that the next row is typed into: there after every
    // Open, paste and Delete as in a new window. The rows of a photograph come from its ellipses.
    SetRowCount(*edRfPhi, FPlotInfo->GetCount() + (FPlotInfo->HasPicture() ? 0 : 1));
    UpdateGridInputMode();
    UpdateStatisticValues();
    UpdateEstimationRsAndRi();
    UpdateLeftOut();
    pbGraph->update();
    // The statistics depend on the rows, so the chi-squared table is drawn again along with the
    // labels and the plot.
    edChiSquared->Invalidate();
    // A changed list can go along with a photograph that was loaded or dropped, which decides what
    // may be pasted or converted.
    UpdateActions();
}

void TDlgRfPhi::UpdateLeftOut()
{
    // First is an index from zero and is shown counted from one, so index 4 reads as row 5. It is
    // used only when the count is above zero, since otherwise there is no row to give a reason
    // for. The reason is filled in last, so a percent sign and digit within it are not taken for a
    // placeholder.
    const TPlotInfoRfPhi::TLeftOut leftOut = FPlotInfo->GetLeftOut();
    lblLeftOut->setVisible(leftOut.Count > 0);
    if (leftOut.Count > 0)
        lblLeftOut->setText(tr("Nicht ausgewertet: %1 von %2 Zeilen. Zeile %3: %4")
                                .arg(leftOut.Count)
                                .arg(FPlotInfo->GetCount())
                                .arg(leftOut.First + 1)
                                .arg(QString::fromStdString(FPlotInfo->GetInvalidReason(leftOut.First))));
}

void TDlgRfPhi::GroupListHasChanged()
{
    SetRowCount(*edGruppen, FPlotInfo->GetCountGruppen());
    pbGraph->update();
}

void TDlgRfPhi::RiLinesHaveChanged()
{
    // The lines and the empty line below them that the next line is typed into.
    SetRowCount(*edRi, FPlotInfo->GetCountRiLines() + 1);
    pbGraph->update();
}

void TDlgRfPhi::RsThetaHaveChanged()
{
    const QString rs = QString::fromStdString(FPlotInfo->Rs());
    // Setting the text of a line edit moves the cursor to its end. While the user types, the
    // document sends back the same text, which is then left alone.
    if (edRs->text() != rs)
    {
        const QSignalBlocker blocker(edRs);
        edRs->setText(rs);
    }
    // Blocked so that showing the document's angle does not send it back as new input, possibly
    // clamped to the range of the spin box. The blocker lasts to the end of the method.
    const QSignalBlocker blocker(edTheta);
    edTheta->setValue(FPlotInfo->Theta());
    pbGraph->update();
}

void TDlgRfPhi::ScaleHasChanged()
{
    {
        // The inner block ends the blocking before the repaint. Without it the tab change would
        // call SetScale while the document is still announcing its scale.
        const QSignalBlocker blocker(edScale);
        edScale->setCurrentIndex(FPlotInfo->Scale() == smLinear ? 1 : 0);
    }
    pbGraph->update();
}

void TDlgRfPhi::StatisticsHaveChanged()
{
    {
        // Each of these controls writes to the document when it changes. Blocked together, they
        // can take over the document's values without five rounds of changes and new
        // announcements.
        const QSignalBlocker a(edShowVektorMittel);
        const QSignalBlocker b(edShowHarmonischesMittel);
        const QSignalBlocker c(edShowCounts);
        const QSignalBlocker d(edColorVektormittel);
        const QSignalBlocker e(edColorHarmonisch);
        edShowVektorMittel->setChecked(FPlotInfo->ShowVektorMittel());
        edShowHarmonischesMittel->setChecked(FPlotInfo->ShowHamonischesMittel());
        edShowCounts->setChecked(FPlotInfo->ShowCounts());
        edColorVektormittel->SetSelected(FPlotInfo->ColorVektorMittel());
        edColorHarmonisch->SetSelected(FPlotInfo->ColorHarmonischesMittel());
    }
    UpdateStatisticValues();
    pbGraph->update();
}

void TDlgRfPhi::EstimationHasChanged()
{
    {
        const QSignalBlocker a(edCaseSelection);
        const QSignalBlocker b(edDrawEstimatedRsRi);
        const QSignalBlocker c(edColorEstimated);
        // Relies on the case numbers being the positions of the combo box entries.
        edCaseSelection->setCurrentIndex(static_cast<int>(FPlotInfo->SelectedEstimation()));
        edDrawEstimatedRsRi->setChecked(FPlotInfo->ShowEstimationLine());
        edColorEstimated->SetSelected(FPlotInfo->ColorEstimationLine());
    }
    UpdateEstimationRsAndRi();
    pbGraph->update();
}

// Fills the labels for the means, the symmetry index and the confidence tests, all from one test
// of whether the statistics are defined. If they are not, every label says so instead of showing a
// number that looks like a result.
void TDlgRfPhi::UpdateStatisticValues()
{
    const TFormatSettings settings = LocaleFormatSettings();
    // Without a used ellipse the document's neutral values describe no data.
    const bool defined = FPlotInfo->GetStatisticsDefined();
    const auto text = [&](const char* AFormat, double AValue)
    {
        return QString::fromStdString(
            FormatDefined(AFormat, defined ? std::optional<double>(AValue) : std::nullopt, settings));
    };
    const auto verdict = [&](TDistribution ADistribution)
    { return QString::fromStdString(defined ? TextDistribution(ADistribution) : std::string(CNotDefinedText)); };
    lblSymLisle90->setText(text("%.2f", FPlotInfo->GetSymmetrieIndexLisle90()));
    lblSymLisle95->setText(text("%.2f", FPlotInfo->GetSymmetrieIndexLisle95()));
    lblISymCalc->setText(text("%.2f", FPlotInfo->GetSymmetrieIndexCalc()));
    lblHarmonischesMittel->setText(text("%.1f", FPlotInfo->GetHarmonischesMittel()));
    // The document keeps the mean in radians and the label shows degrees: 0.5 becomes 28.6479 and
    // is shown as 28.6 with the decimal separator of the locale.
    lblVektormittel->setText(text("%.1f", FPlotInfo->GetVektorMittelRad() * 180 / 3.14159265358979323846));
    lblSymmetric90->setText(verdict(FPlotInfo->GetDistribution90()));
    lblSymmetric95->setText(verdict(FPlotInfo->GetDistribution95()));
}

void TDlgRfPhi::UpdateEstimationRsAndRi()
{
    // The estimate is shown for the chosen case only, so this has to run when the case changes as
    // well as when the rows do.
    const TEstimationCase selected = FPlotInfo->SelectedEstimation();
    const std::string notDefined = CNotDefinedText;
    lblEstimationResult->setText(QString::fromStdString(
        FPlotInfo->GetStatisticsDefined()
            ? Format("Rs: %.1f  Ri: %.1f", {FPlotInfo->GetEstimatedRs(selected), FPlotInfo->GetEstimatedRi(selected)},
                     LocaleFormatSettings())
            : "Rs: " + notDefined + "  Ri: " + notDefined));
}

// Called before rows are replaced or added. An open editor or a cursor far down could otherwise
// refer to a row that is no longer there, and a number still held for a cell could turn up in the
// new data.
void TDlgRfPhi::ForceGridEditsToEnd()
{
    // What is replaced is not held in its cell.
    FRfPhiNumbers->Forget();
    FRiNumbers->Forget();
    for (TDrawGrid* grid : {edRfPhi, edRi, edGruppen})
    {
        grid->HideEditor();
        grid->MoveTo(1, 1);
    }
}

void TDlgRfPhi::closeEvent(QCloseEvent* AEvent)
{
    // The question comes before anything is closed, so when the user cancels, this window and its
    // companions stay as they were.
    if (!MayDiscardChanges(*FPlotInfo))
    {
        AEvent->ignore();
        return;
    }
    // The companion windows close with this one.
    CloseCompanions();
    TDlgBase::closeEvent(AEvent);
}

void TDlgRfPhi::showEvent(QShowEvent* AEvent)
{
    TDlgBase::showEvent(AEvent);
    // A document may have been loaded between construction and showing, so the input mode and the
    // actions are matched to it again.
    UpdateGridInputMode();
    UpdateActions();
}

// --- Commands --------------------------------------------------------------------------------

QString TDlgRfPhi::DocumentFilter() const
{
    // Used for saving, so it does not offer the Panozzo format, which this window can open but not
    // write. ActFileOpenExecute builds its own, longer list.
    return BuildFilter({QCoreApplication::translate("StrainWindows", "Rf-Phi Diagramm"), QStringLiteral("*.rfphi"),
                        QCoreApplication::translate("StrainWindows", "Alle Dateien"), QStringLiteral("*.*")});
}

void TDlgRfPhi::ActNewExecute()
{
    if (!MayDiscardChanges(*FPlotInfo))
        return;
    ForceGridEditsToEnd();
    // The ellipse window works on the photograph that the reset throws away, so it has to be gone
    // first.
    FreeEllipseInput();
    FPlotInfo->Reset();
    UpdateGridInputMode();
}

void TDlgRfPhi::ActNewFromPictureExecute()
{
    // Without a picture the method ends here, before the present document has been touched.
    const std::optional<QImage> picture = AskForNewPicture(*this, *FPlotInfo);
    if (!picture)
        return;
    ForceGridEditsToEnd();
    FreeEllipseInput();
    // The reset clears the old rows before the picture is loaded, so outlines of the former
    // photograph are not mixed with the new one.
    FPlotInfo->Reset();
    FPlotInfo->LoadPicture(*picture);
    UpdateGridInputMode();
    UpdateActions();
    // The photograph is there to be digitised.
    ActEllipseInputExecute();
}

void TDlgRfPhi::ActFileOpenExecute()
{
    // Asked before the file dialog, because OpenFile itself does not ask and replaces the document
    // at once.
    if (!MayDiscardChanges(*FPlotInfo))
        return;
    TFileDialogOptions options;
    options.Filter =
        BuildFilter({QCoreApplication::translate("StrainWindows", "Rf-Phi Diagramm"), QStringLiteral("*.rfphi"),
                     QCoreApplication::translate("StrainWindows", "Panozzo"), QStringLiteral("*.pan"),
                     QCoreApplication::translate("StrainWindows", "Alle Dateien"), QStringLiteral("*.*")});
    if (ChooseFileToOpen(options))
        OpenFile(options.FileName);
}

// A Panozzo file is converted on opening and so must not become the file that Save writes to. The
// extension is compared in upper case: "a.pan" and "a.PAN" both give false, "a.rfphi" gives true.
bool TDlgRfPhi::OpenKeepsFile(const QString& AFileName) const
{
    return UpperExtension(AFileName) != QLatin1String(".PAN");
}

// Loads a file without asking about unsaved changes, which is up to the caller. The extension
// alone decides how it is read: ".pan" in any case is converted, anything else is read as an
// Rf/phi document.
void TDlgRfPhi::OpenFile(const QString& AFileName)
{
    ForceGridEditsToEnd();
    FreeEllipseInput();
    {
        // The inner block limits the wait cursor to loading and converting; it is also restored if
        // loading throws.
        const TWaitCursor wait;
        if (UpperExtension(AFileName) == QLatin1String(".PAN"))
        {
            // A temporary document that only serves as the source of the conversion and ends with
            // this block.
            TPlotInfoPanozzo panozzo;
            panozzo.LoadFromFile(AFileName);
            // Outlines whose eigenvalues lie both nearer to one axis still give an ellipse; a
            // beep says that the fit was doubtful.
            if (ConvertData(panozzo, *FPlotInfo))
                SystemBeep();
        }
        else
            FPlotInfo->LoadFromFile(AFileName);
    }
    UpdateGridInputMode();
    UpdateActions();
}

void TDlgRfPhi::ActSaveExecute()
{
    const TWaitCursor wait;
    SaveDocument(*FPlotInfo, DocumentFilter(), QStringLiteral("rfphi"));
}

void TDlgRfPhi::ActSaveAsExecute()
{
    SaveDocumentAs(*FPlotInfo, DocumentFilter(), QStringLiteral("rfphi"));
}

void TDlgRfPhi::ActCloseExecute()
{
    close();
}

void TDlgRfPhi::ActCopyExecute()
{
    CopyTableToClipboard(*FPlotInfo->CreateExportData());
}

// Brings rows in from a drop or, when ADropped is null, from the clipboard, both checked against
// the same layout. Editing in the grids ends first, even if nothing is imported in the end.
void TDlgRfPhi::ImportRows(const TDataImportContainer* ADropped, bool AAppend)
{
    ForceGridEditsToEnd();
    const TImportMode mode = AAppend ? imAppend : imReplace;
    // A row holds Rf and phi and may name its group behind them; nothing else, so no value is taken
    // for the group and none is lost behind it. Values outside Rf's or phi's domain come in as
    // typed ones do, marked as no measurement.
    const TImportRowLayout layout{{Quantity(qkRf), Quantity(qkPhi)}, 2, true, true};
    const QString expected = tr("Rf, Phi und Gruppe");
    const std::optional<TDataImportContainer> rows =
        ADropped == nullptr ? ClipboardRowsToImport(this, layout, expected)
                            : RowsToImport(this, *ADropped, layout, expected, TImportSource::Cells);
    // The rows are tested first, so the user is not asked about the import when there is nothing
    // usable to import.
    if (rows && MayImport(*FPlotInfo, mode))
        FPlotInfo->ImportData(*rows, mode);
}

void TDlgRfPhi::ActChiSquaredExecute()
{
    ShowCompanion(FChiSquared);
}

void TDlgRfPhi::ActEllipseInputExecute()
{
    ShowCompanion(FEllipseInput);
}

void TDlgRfPhi::ActAssignVektorMittelExecute()
{
    // A mean of 13.5 degrees comes out of the radians as 13.4999999999999982: taken to nine
    // decimals first, it is rounded as the number it stands for (halves to even).
    const double degrees = FPlotInfo->GetVektorMittelRad() * 57.29577951308232;
    // Worked through: 13.4999999999999982 times 1e9 rounds to 13500000000, which divided again is
    // exactly 13.5 and rounds to 14. Rounded directly it would give 13. A mean of 12.5 gives 12,
    // the even neighbour. The spin box follows through RsThetaHaveChanged.
    FPlotInfo->SetTheta(static_cast<std::int32_t>(Round(std::nearbyint(degrees * 1e9) / 1e9)));
}

void TDlgRfPhi::ActCloneExecute()
{
    // The clone gets the parent of this window rather than this window itself, so it lives on when
    // the original is closed.
    auto* clone = TDlgBase::CreateForm<TDlgRfPhi>(parentWidget());
    {
        const TWaitCursor wait;
        // The clone has a document of its own that takes over the contents, so later changes in
        // one window do not show in the other.
        clone->PlotInfo()->LoadCopyOf(*FPlotInfo, true);
    }
    // The clone is closed by the same handler as the original, so whoever manages this window
    // learns of the clone's closing too.
    clone->SetOnClose(OnClose());
    clone->UpdateGridInputMode();
    clone->show();
}

void TDlgRfPhi::ActUseChiSquaredRsExecute()
{
    TakeComputedRs(this, *FPlotInfo, FPlotInfo->GetChiSquaredRs(), 1);
}

void TDlgRfPhi::ActUseEstimatedRsExecute()
{
    // Takes the estimate for the case chosen in the combo box, the one whose Rs stands beside it.
    TakeComputedRs(this, *FPlotInfo, FPlotInfo->GetEstimatedRs(FPlotInfo->SelectedEstimation()), 1);
}

void TDlgRfPhi::ActPanozzoExecute()
{
    // Reached only with a photograph, as UpdateActions switches this command and the Fry one off
    // without it.
    OpenConverted<TDlgPanozzo>(*this, *FPlotInfo);
}

void TDlgRfPhi::ActFryExecute()
{
    OpenConverted<TDlgFry>(*this, *FPlotInfo);
}

void TDlgRfPhi::ActResultSaveAsExecute()
{
    // The file and the clipboard get the same result table, built afresh from the document at each
    // call with numbers in the format of the locale.
    SaveResultTableAs(this, *FPlotInfo->CreateDataImportContainer(LocaleFormatSettings()));
}

void TDlgRfPhi::ActResultCopyExecute()
{
    CopyTableToClipboard(*FPlotInfo->CreateDataImportContainer(LocaleFormatSettings()));
}

void TDlgRfPhi::ActSavePlotAsExecute()
{
    // The picture is drawn at a fixed 1000 by 1000, so the saved diagram does not depend on how
    // large the pane happens to be on the screen.
    SaveDiagramm(*FRfPhiDiagramm, this, 1000, 1000, dkColor);
}
