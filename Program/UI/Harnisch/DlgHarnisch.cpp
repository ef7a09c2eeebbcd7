/*
 * Ties one document of surface and line measurements, grouped by location, to a location list, an
 * editable table, a layered projection plot and a side panel that changes with its tab. The
 * controls write into the document, and the document answers with broadcasts; the callbacks
 * registered here bring list, table, labels and plot up to date, so a change made in a side panel
 * takes the same path as one made here. The plot is repainted as a whole or only from the layer a
 * change touches. Controls come first, then document and renderer, then callbacks; the destructor
 * goes the other way, callbacks first.
 */
#include "DlgHarnisch.h"

#include "Mathematik/CountingGrid.h"
#include "Mathematik/Exceptions.h"
#include "Mathematik/HarnischCountingGrid.h"
#include "Mathematik/HarnischSpannungen.h"
#include "Mathematik/IsolinienManager.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/WorkProgress.h"
#include "Model/Base/DiagrammRenderer.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Harnisch/DDIHarnisch.h"
#include "Model/Harnisch/HarnischLocation.h"
#include "Model/Harnisch/PlotInfoHarnischDaten.h"
#include "UI/Base/ActionButton.h"
#include "UI/Base/ClipboardTable.h"
#include "UI/Base/DiagrammExport.h"
#include "UI/Base/DiagrammPaintBox.h"
#include "UI/Base/DialogService.h"
#include "UI/Base/DragDropSupport.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/ImportQuestion.h"
#include "UI/Base/Named.h"
#include "UI/Base/NetPlotControls.h"
#include "UI/Base/WaitCursor.h"
#include "UI/Harnisch/DlgHarnischIsolinien.h"
#include "UI/Harnisch/DlgHarnischPAndTAxis.h"
#include "UI/Harnisch/DlgHarnischRenderItems.h"
#include "UI/Harnisch/DlgMatchingHarnischInputPlugIn.h"
#include "UI/Harnisch/DlgSliplinesManager.h"
#include "UI/Harnisch/LocationListBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// Callbacks on the document and its parts all use this cookie.
constexpr int CCookie = 0;

// The pictures of the four location buttons, which show no text.
enum TLocationImage
{
    liAdd,
    liEdit,
    liDelete,
    liSplit
};

// Draws the picture at run time on a transparent 20 by 20 pixmap, so the buttons need no image
// files. A new TLocationImage value needs a case of its own here, or its button stays blank.
QIcon LocationImage(TLocationImage AImage)
{
    QPixmap picture(20, 20);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (AImage)
    {
    case liAdd:
        painter.setPen(QPen(QColor(0, 128, 0), 3));
        painter.drawLine(10, 3, 10, 17);
        painter.drawLine(3, 10, 17, 10);
        break;
    case liEdit:
        painter.setPen(QPen(QColor(0, 0, 160), 2));
        painter.drawLine(4, 16, 15, 5);
        painter.drawLine(3, 17, 6, 16);
        painter.drawLine(13, 3, 17, 7);
        break;
    case liDelete:
        painter.setPen(QPen(QColor(192, 0, 0), 3));
        painter.drawLine(4, 4, 16, 16);
        painter.drawLine(16, 4, 4, 16);
        break;
    // One line comes from the left and forks at (9, 10) into an upper and a lower end.
    case liSplit:
        painter.setPen(QPen(QColor(0, 0, 0), 2));
        painter.drawLine(3, 10, 9, 10);
        painter.drawLine(9, 10, 16, 4);
        painter.drawLine(9, 10, 16, 16);
        break;
    }
    return QIcon(picture);
}

} // namespace

// The order matters: the controls exist before the document, the renderer needs the document's
// projector, and the callbacks are in place before the first location is added, so that list and
// table hear of it.
TDlgHarnisch::TDlgHarnisch(QWidget* AOwner) : TDlgBase(AOwner)
{
    setObjectName("DlgHarnisch");
    BuildForm();
    // Until this is set edFormSelectorChange returns at once, so no side panel is made while the
    // form is still being built.
    FFormIsCompletelyConstructed = true;
    lblTracker->hide();

    FPlotInfo = std::make_unique<TPlotInfoHarnischDaten>();
    FDiagrammPlot = std::make_unique<TDiagrammRenderer>(FPlotInfo->Projector());
    // The renderer gets plain pointers in the document's order; the items stay with the document,
    // which therefore has to outlive the renderer.
    for (const auto& item : FPlotInfo->RenderItems())
        FDiagrammPlot->AddRenderItem(item.get());
    pbPlot->SetDiagramm(FDiagrammPlot.get());
    // Deleted by hand in the destructor, before the document goes, because it is given the
    // document's projector.
    FNetTracker = new TNetTracker(*pbPlot, *lblTracker, *edTracker, FPlotInfo->Projector());
    SetupGrid();
    RegisterDocumentCallbacks();
    // Whether the paste command is enabled depends on the clipboard, which can change without any
    // action in this window. With this window as the context, Qt drops the connection when the
    // window is destroyed.
    connect(&ClipboardWatch(), &TClipboardWatch::Changed, this, [this] { UpdateActions(); });

    // Called directly: the tabs were added before their signal was connected, and the first tab is
    // already current, so no signal would make the first panel.
    edFormSelectorChange();
    StartWithOneEmptyLocation();
    UpdateEdCertainty();
}

// The child widgets are destroyed by Qt only after this body and the members are gone. Whatever in
// them points to the document or the renderer is therefore cut off here first, and the document
// goes last.
TDlgHarnisch::~TDlgHarnisch()
{
    // Nothing the document announces may reach a window half torn down.
    UnregisterDocumentCallbacks();
    // The table outlives the document by a little; without its handlers it can no longer ask the
    // window for cells of a document that is gone.
    edHarnischData->ClearEvents();
    delete FCurrentlySelectedForm;
    delete FNetTracker;
    // The paint box is a child widget and survives the renderer, so it lets go of the pointer
    // before the renderer is destroyed.
    pbPlot->SetDiagramm(nullptr);
    FDiagrammPlot.reset();
    FPlotInfo.reset();
}

// Each callback is registered under the window and CCookie. A broadcast added here has to be added
// to UnregisterDocumentCallbacks too, or the document could still call into the window while it is
// being destroyed.
void TDlgHarnisch::RegisterDocumentCallbacks()
{
    TPlotInfoHarnischDaten& doc = *FPlotInfo;
    doc.Projector().OnChangeBroadcast().RegisterCallback(
        this, [this](int, TObject*) { ProjectorHasChanged(); }, CCookie);
    doc.SelectionOfCertaintyHasChangedBroadcast().RegisterCallback(
        this, [this](int, TObject*) { SelectionOfCertaintyHasChanged(); }, CCookie);
    // The stress state and the shape factor are drawn by the slip lines and the stress layers
    // above them alone.
    doc.NormalSpannungen().StressesHaveChanged().RegisterCallback(
        this, [this](int, TObject*) { RedrawFromLayer(TPlotInfoHarnischDaten::riSliplines); }, CCookie);
    doc.SliplinesManager().ShapeFactorHasChanged().RegisterCallback(
        this, [this](int, TObject*) { RedrawFromLayer(TPlotInfoHarnischDaten::riSliplines); }, CCookie);
    doc.LocationsHaveChangedBroadcast().RegisterCallback(
        this, [this](int, TObject*) { LocationsHaveChanged(); }, CCookie);
    doc.SelectedLocationHasChangedBroadcast().RegisterCallback(
        this, [this](int, TObject* APayload) { SelectedLocationHasChanged(APayload); }, CCookie);
    doc.HarnischInputHasChangedBroadcast().RegisterCallback(
        this, [this](int, TObject*) { HarnischInputHasChanged(); }, CCookie);
    // The payload carries the data set now in use; the handler takes from it both the number shown
    // and whether the plot has to be painted again.
    doc.SelectionOfHarnischDataHasChangedBroadcast().RegisterCallback(
        this, [this](int, TObject* APayload) { SelectionOfHarnischDataHasChanged(APayload); }, CCookie);
    doc.CGDihedral().OnChangeBroadcast().RegisterCallback(
        this, [this](int, TObject*) { BaseDataHasChanged(); }, CCookie);
    // The contours follow their grids and levels (a new friction angle recounts only the P and T
    // grids): each is drawn again from its own layer on; the right-dihedra grid goes through
    // BaseDataHasChanged.
    for (const auto& [manager, layer] : {std::pair{&doc.IMDihedral(), TPlotInfoHarnischDaten::riRightDihedral},
                                         std::pair{&doc.IMPAxis(), TPlotInfoHarnischDaten::riIsolinesPAxis},
                                         std::pair{&doc.IMTAxis(), TPlotInfoHarnischDaten::riIsolinesTAxis}})
        manager->OnChangeBroadcast().RegisterCallback(
            this, [this, index = int(layer)](int, TObject*) { RedrawFromLayer(index); }, CCookie);
    for (const auto& [grid, layer] : {std::pair{&doc.CGPAxis(), TPlotInfoHarnischDaten::riIsolinesPAxis},
                                      std::pair{&doc.CGTAxis(), TPlotInfoHarnischDaten::riIsolinesTAxis}})
        grid->OnChangeBroadcast().RegisterCallback(
            this, [this, index = int(layer)](int, TObject*) { RedrawFromLayer(index); }, CCookie);
    doc.FileStatusHasChanged().RegisterCallback(
        this, [this](int ACookie, TObject* APayload) { FileStatusHasChanged(ACookie, APayload); }, CCookie);
    // A layer's own setting (switched on or off, a colour) changes only what that layer draws;
    // switched off and on again, a layer kept apart is put in again as it was drawn.
    doc.RenderItems().ItemHasChanged().RegisterCallback(
        this, [this](int, TObject* APayload) { pbPlot->LayerSettingHasChanged(dynamic_cast<TRIBase*>(APayload)); },
        CCookie);
}

// The counterpart of RegisterDocumentCallbacks, broadcast by broadcast. It needs the document, so
// it runs before FPlotInfo is reset.
void TDlgHarnisch::UnregisterDocumentCallbacks()
{
    TPlotInfoHarnischDaten& doc = *FPlotInfo;
    doc.Projector().OnChangeBroadcast().UnregisterCallback(this, CCookie);
    doc.SelectionOfCertaintyHasChangedBroadcast().UnregisterCallback(this, CCookie);
    doc.NormalSpannungen().StressesHaveChanged().UnregisterCallback(this, CCookie);
    doc.SliplinesManager().ShapeFactorHasChanged().UnregisterCallback(this, CCookie);
    doc.LocationsHaveChangedBroadcast().UnregisterCallback(this, CCookie);
    doc.SelectedLocationHasChangedBroadcast().UnregisterCallback(this, CCookie);
    doc.HarnischInputHasChangedBroadcast().UnregisterCallback(this, CCookie);
    doc.SelectionOfHarnischDataHasChangedBroadcast().UnregisterCallback(this, CCookie);
    doc.CGDihedral().OnChangeBroadcast().UnregisterCallback(this, CCookie);
    for (TIsolinienManager* manager : {&doc.IMDihedral(), &doc.IMPAxis(), &doc.IMTAxis()})
        manager->OnChangeBroadcast().UnregisterCallback(this, CCookie);
    for (TCountingGridRichtungsDaten* grid : {&doc.CGPAxis(), &doc.CGTAxis()})
        grid->OnChangeBroadcast().UnregisterCallback(this, CCookie);
    doc.FileStatusHasChanged().UnregisterCallback(this, CCookie);
    doc.RenderItems().ItemHasChanged().UnregisterCallback(this, CCookie);
}

// --- Form ----------------------------------------------------------------------------------------

void TDlgHarnisch::BuildForm()
{
    resize(956, 616);
    // The actions come before panels and menus, because BuildLocationPanel and BuildDataPanel look
    // them up by these names. Their texts follow in AfterTranslation under the same names.
    NewAction("ActNew", &TDlgHarnisch::ActNewExecute);
    NewAction("ActOpen", &TDlgHarnisch::ActOpenExecute);
    NewAction("ActImport", &TDlgHarnisch::ActImportExecute);
    NewAction("ActAppend", &TDlgHarnisch::ActAppendExecute);
    NewAction("ActSaveAs", &TDlgHarnisch::ActSaveAsExecute);
    NewAction("ActClose", &TDlgHarnisch::ActCloseExecute);
    NewAction("ActClone", &TDlgHarnisch::ActCloneExecute);
    NewAction("ActAutoAdjust", &TDlgHarnisch::ActAutoAdjustExecute);
    NewAction("ActLocationAdd", &TDlgHarnisch::ActLocationAddExecute)->setIcon(LocationImage(liAdd));
    NewAction("ActLocationEdit", &TDlgHarnisch::ActLocationEditExecute)->setIcon(LocationImage(liEdit));
    NewAction("ActLocationDelete", &TDlgHarnisch::ActLocationDeleteExecute)->setIcon(LocationImage(liDelete));
    NewAction("ActLocationSplit", &TDlgHarnisch::ActLocationSplitExecute)->setIcon(LocationImage(liSplit));
    NewAction("ActPasteFromClipboard", &TDlgHarnisch::ActPasteFromClipboardExecute);
    NewAction("ActPlotSaveAs", &TDlgHarnisch::ActPlotSaveAsExecute);
    NewAction("ActSetSigma1", &TDlgHarnisch::ActSetSigma1Execute);
    NewAction("ActSetSigma3", &TDlgHarnisch::ActSetSigma3Execute);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Never smaller than the controls need for their texts in the current language.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    auto* vertical = FVerticalSplitter = new QSplitter(Qt::Vertical, this);
    // Neither pane can be dragged shut, so no part of the window vanishes without a visible way
    // back.
    vertical->setChildrenCollapsible(false);
    layout->addWidget(vertical);

    auto* upper = new QSplitter(Qt::Horizontal, vertical);
    upper->setChildrenCollapsible(false);
    BuildPlotPanel(upper);
    pnRenderInformation = Named(new QWidget(upper), "pnRenderInformation");
    auto* renderLayout = new QHBoxLayout(pnRenderInformation);
    renderLayout->setContentsMargins(0, 0, 0, 0);
    renderLayout->setSpacing(0);
    edFormSelector = Named(new QTabBar(pnRenderInformation), "edFormSelector");
    edFormSelector->setShape(QTabBar::RoundedWest);
    // The tabs start without text; AfterTranslation names them. Their order is fixed by the switch
    // in edFormSelectorChange, and pbPlotMouseDown counts on the search being index 4.
    for (int i = 0; i < 5; ++i)
        edFormSelector->addTab(QString());
    pnPlugIn = Named(new QWidget(pnRenderInformation), "pnPlugIn");
    renderLayout->addWidget(edFormSelector, 0, Qt::AlignTop);
    renderLayout->addWidget(pnPlugIn, 1);
    // Extra width goes to the plot, while the side panel keeps its own. The sizes below add up to
    // the default window width: 682 + 274 = 956.
    upper->setStretchFactor(0, 1);
    upper->setSizes({682, 274});

    auto* lower = FLowerSplitter = new QSplitter(Qt::Horizontal, vertical);
    lower->setChildrenCollapsible(false);
    BuildLocationPanel(lower);
    BuildDataPanel(lower);
    lower->setStretchFactor(1, 1);
    lower->setSizes({199, 757});
    // A taller window gives its extra height to the plot, not to the table. The starting heights
    // are shares of the default height: 351 + 265 = 616.
    vertical->setStretchFactor(0, 1);
    vertical->setSizes({351, 265});

    // Comes after the panels, since the popup menus are attached to the table and the plot, which
    // have to exist by then.
    BuildMenus();
    // Connected only now, so adding the tabs above sets nothing off. The combo boxes are still
    // empty here; AfterTranslation fills them with their signals blocked.
    connect(edFormSelector, &QTabBar::currentChanged, this, [this] { edFormSelectorChange(); });
    connect(edProjection, &QComboBox::currentIndexChanged, this, [this] { edProjectionChange(); });
    connect(edSphere, &QComboBox::currentIndexChanged, this, [this] { edSphereChange(); });
    connect(edDisplayKind, &QComboBox::currentIndexChanged, this,
            [this] { pbPlot->SetDisplayKind(SelectedDisplayKind()); });
}

// Grows the window until the table shows CDefaultDataRows rows, and never shrinks it. Say the
// window needs at least 600, 200 of it for the lower pane, and the data panel needs 180 plus 60
// for the missing rows: lower becomes max(200, 240) = 240 and the window 600 - 200 + 240 = 640.
void TDlgHarnisch::FitDefaultHeight()
{
    // Size hints are only right once the layout has taken in the current texts and the side panel.
    layout()->activate();
    const int gridExtra =
        std::max(0, edHarnischData->NeededHeight(CDefaultDataRows) - edHarnischData->minimumSizeHint().height());
    // The lower pane also holds the location panel, which may need more height than the table; the
    // larger of the two needs counts.
    const int lowerMinimum = FLowerSplitter->minimumSizeHint().height();
    const int lower = std::max(lowerMinimum, pnData->minimumSizeHint().height() + gridExtra);
    // Never taller than the screen has room for; a small screen then shows fewer rows.
    const int room = screen()->availableGeometry().height() - (frameGeometry().height() - height());
    // The lower pane's minimum is taken out of the window's and its wanted height put in, and the
    // screen's room then caps the sum.
    const int needed = std::min(minimumSizeHint().height() - lowerMinimum + lower, room);
    if (needed <= height())
        return;
    resize(width(), needed);
    // The plot side gets just its minimum and the table the rest. When the screen has capped the
    // height, the two no longer add up to the space there is, and QSplitter shares it out in their
    // proportion.
    const int upper = FVerticalSplitter->minimumSizeHint().height() - lowerMinimum - FVerticalSplitter->handleWidth();
    FVerticalSplitter->setSizes({upper, lower});
}

// Builds the column of settings and counts on the left and the plot on the right, which takes all
// spare width. The combo boxes stay empty until the first translation.
QWidget* TDlgHarnisch::BuildPlotPanel(QWidget* AParent)
{
    auto* pnPlot = Named(new QWidget(AParent), "pnPlot");
    auto* plotLayout = new QHBoxLayout(pnPlot);
    plotLayout->setContentsMargins(2, 2, 2, 2);

    auto* column = new QVBoxLayout();
    edProjection = Named(new QComboBox(pnPlot), "edProjection");
    edSphere = Named(new QComboBox(pnPlot), "edSphere");
    lblTracking = Named(new QLabel(pnPlot), "lblTracking");
    edTracker = Named(new QComboBox(pnPlot), "edTracker");
    edDisplayKind = Named(new QComboBox(pnPlot), "edDisplayKind");
    // Their items change with the language; the boxes must stay as wide as their texts.
    for (QComboBox* box : {edProjection, edSphere, edTracker, edDisplayKind})
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    edCertainty = Named(new QGroupBox(pnPlot), "edCertainty");
    auto* certaintyLayout = new QVBoxLayout(edCertainty);
    // Box i stands for certainty 4 - i, so the surest level is on top: box 0 is level 4 and box 4
    // is level 0. LoadCertaintyTexts, UpdateEdCertainty and edCertaintyItemClick all use this
    // turned order and have to change together.
    for (int i = 0; i < 5; ++i)
    {
        edCertaintyItems[i] =
            Named(new QCheckBox(edCertainty), QStringLiteral("edCertainty%1").arg(i).toLatin1().constData());
        certaintyLayout->addWidget(edCertaintyItems[i]);
        // QCheckBox emits clicked for a user's click but not for setChecked, so setting the boxes
        // from the document does not come back as a new choice.
        connect(edCertaintyItems[i], &QCheckBox::clicked, this, [this, i] { edCertaintyItemClick(i); });
    }
    auto* counts = new QGridLayout();
    lblCountDataCaption = Named(new QLabel(pnPlot), "lblCountDataCaption");
    lblCountData = Named(new QLabel(QStringLiteral("0"), pnPlot), "lblCountData");
    lblMaximumCaption = Named(new QLabel(pnPlot), "lblMaximumCaption");
    lblMaximum = Named(new QLabel(QStringLiteral("0"), pnPlot), "lblMaximum");
    lblMinimumCaption = Named(new QLabel(pnPlot), "lblMinimumCaption");
    lblMinimum = Named(new QLabel(QStringLiteral("0"), pnPlot), "lblMinimum");
    lblBandMaximum = Named(new QLabel(pnPlot), "lblBandMaximum");
    counts->addWidget(lblCountDataCaption, 0, 0);
    counts->addWidget(lblCountData, 0, 1);
    counts->addWidget(lblMaximumCaption, 1, 0);
    counts->addWidget(lblMaximum, 1, 1);
    counts->addWidget(lblMinimumCaption, 2, 0);
    counts->addWidget(lblMinimum, 2, 1);
    counts->addWidget(lblBandMaximum, 3, 0, 1, 2);
    column->addWidget(edProjection);
    column->addWidget(edSphere);
    column->addWidget(lblTracking);
    column->addWidget(edTracker);
    column->addWidget(edDisplayKind);
    column->addWidget(edCertainty);
    column->addLayout(counts);
    column->addStretch();

    pbPlot = Named(new TDiagrammPaintBox(pnPlot), "pbPlot");
    pbPlot->SetCacheDrawing(true);
    // Without tracking, Qt sends move events only while a button is held, and the net tracker
    // could not follow the bare mouse.
    pbPlot->setMouseTracking(true);
    pbPlot->setMinimumSize(200, 200);
    pbPlot->installEventFilter(this);
    lblTracker = Named(new QLabel(pnPlot), "lblTracker");
    // The label is in no layout and shares its parent with the plot. Where it lies over the plot,
    // the mouse has to go through it, or presses and moves there would be lost.
    lblTracker->setAttribute(Qt::WA_TransparentForMouseEvents);
    plotLayout->addLayout(column);
    plotLayout->addWidget(pbPlot, 1);
    return pnPlot;
}

// Builds the location list with its buttons and connects the list's events to the window. The list
// only reports what the user does; the handlers here carry it into the document.
QWidget* TDlgHarnisch::BuildLocationPanel(QWidget* AParent)
{
    pnLocations = Named(new QWidget(AParent), "pnLocations");
    auto* locationLayout = new QVBoxLayout(pnLocations);
    locationLayout->setContentsMargins(2, 2, 2, 2);
    // In a vertical layout a strut sets the least width: the panel cannot get narrower than the
    // 199 it starts with in the lower splitter.
    locationLayout->addStrut(199);
    edLocations = Named(new TLocationListBox(pnLocations), "edLocations");
    // The name editor is in no layout and starts hidden. Its Enter, Escape and loss of focus are
    // handled in eventFilter.
    edLocationName = Named(new QLineEdit(pnLocations), "edLocationName");
    edLocationName->hide();
    edLocationName->installEventFilter(this);
    auto* buttons = new QHBoxLayout();
    // Picture buttons: the caption of their action shows in the menus and as the hint only.
    for (const char* name : {"ActLocationAdd", "ActLocationEdit", "ActLocationDelete", "ActLocationSplit"})
    {
        auto* button = new QToolButton(pnLocations);
        // The button takes picture, hint and enabled state from its action, so UpdateActions has
        // to deal with the action only.
        button->setDefaultAction(findChild<QAction*>(name));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // The three letters "Act" are skipped: "ActLocationAdd" gives the button the name
        // "btnLocationAdd".
        button->setObjectName(QStringLiteral("btn") + QLatin1String(name + 3));
        buttons->addWidget(button);
    }
    buttons->addStretch();
    locationLayout->addWidget(edLocations, 1);
    locationLayout->addLayout(buttons);

    edLocations->OnSelectionChange = [this](int AIndex) { edLocationsSelectionChange(AIndex); };
    edLocations->OnClickCheck = [this](int AIndex, bool AChecked) { edLocationsClickCheck(AIndex, AChecked); };
    edLocations->OnEdit = [this](int) { ActLocationEditExecute(); };
    // The press remembers the row, because the start of a drag is reported without an index.
    edLocations->OnMouseDown = [this](int AIndex) { FLocationIndexToBeDragged = AIndex; };
    edLocations->OnStartDrag = [this]
    {
        // Without a drag object nothing is dragged; otherwise ExecuteDrag takes over ownership of
        // it.
        if (std::unique_ptr<TDDIHarnischLocation> drag = edLocationsStartDrag())
            ExecuteDrag(edLocations, std::move(drag));
    };
    edLocations->OnDragOver = [this](TObject* ASource, int AIndex, bool& AAccept)
    { edLocationsDragOver(ASource, AIndex, AAccept); };
    edLocations->OnDragDrop = [this](TObject* ASource, int AIndex) { edLocationsDragDrop(ASource, AIndex); };
    return pnLocations;
}

// Builds the table and its button. Columns, editors and handlers are set later by SetupGrid and
// the translation.
QWidget* TDlgHarnisch::BuildDataPanel(QWidget* AParent)
{
    pnData = Named(new QWidget(AParent), "pnData");
    auto* dataLayout = new QVBoxLayout(pnData);
    dataLayout->setContentsMargins(2, 2, 2, 2);
    edHarnischData = Named(new TDrawGrid(pnData), "edHarnischData");
    auto* buttons = new QHBoxLayout();
    auto* autoAdjust = new TActionButton(findChild<QAction*>("ActAutoAdjust"), pnData);
    autoAdjust->setObjectName("btnAutoAdjust");
    buttons->addStretch();
    buttons->addWidget(autoAdjust);
    dataLayout->addWidget(edHarnischData, 1);
    dataLayout->addLayout(buttons);
    return pnData;
}

// The same action can stand in several menus, as ActAppend does, so its text and enabled state are
// set once for all of them.
void TDlgHarnisch::BuildMenus()
{
    QMenuBar* bar = MainMenu();
    NewMenu(bar, "mnDatei", {"ActNew", "ActOpen", "ActImport", "ActAppend", "ActSaveAs", nullptr, "ActClose"});
    NewMenu(bar, "mnOrte", {"ActLocationAdd", "ActLocationEdit", "ActLocationDelete"});
    NewMenu(bar, "mnDaten", {"ActAppend", "ActPasteFromClipboard"});
    NewMenu(bar, "mnPlot", {"ActPlotSaveAs"});
    NewMenu(bar, "mnFenster", {"ActClone"});
    SetPopupMenu(edHarnischData, NewMenu(this, "pmHarnischData", {"ActAppend", "ActPasteFromClipboard"}));
    SetPopupMenu(pbPlot, NewMenu(this, "pmPlot", {"ActPlotSaveAs", nullptr, "ActSetSigma1", "ActSetSigma3"}));
    // The states are worked out again just before a menu opens. This loop stays last, since it
    // reaches only menus that exist already.
    for (QMenu* menu : findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateActions(); });
}

// Translating replaces the items of the combo boxes and with them the current choice, so the
// indices are kept here for AfterTranslation.
void TDlgHarnisch::BeforeTranslation()
{
    TDlgBase::BeforeTranslation();
    // An empty box reports -1; the index known so far then stays.
    FSphereItemIndex = edSphere->currentIndex() >= 0 ? edSphere->currentIndex() : FSphereItemIndex;
    // Before the first translation the box is empty and its index is -1, which becomes 0, the
    // first entry.
    FTrackingItemIndex = std::max(0, edTracker->currentIndex());
    FDisplayKindIndex = std::max(0, edDisplayKind->currentIndex());
}

// Sets every text for the current language again. It also runs without a document, which is why
// FPlotInfo is tested below.
void TDlgHarnisch::AfterTranslation()
{
    TDlgBase::AfterTranslation();
    {
        // Filling the boxes and setting their index would otherwise fire edProjectionChange and
        // edSphereChange, which write into the document. The block ends the silence again before
        // the remaining texts are set.
        const QSignalBlocker sphere(edSphere);
        const QSignalBlocker display(edDisplayKind);
        const QSignalBlocker tracker(edTracker);
        const QSignalBlocker projection(edProjection);
        TranslateStrings(edSphere, {tr("Obere Halbkugel"), tr("Untere Halbkugel")});
        TranslateStrings(edDisplayKind, {tr("Farbe"), tr("Monochrom")});
        TranslateStrings(edTracker, {tr("kein"), tr("Linear"), tr("Fläche")});
        TranslateStrings(edProjection, {tr("Lambert"), tr("Stereographisch"), tr("Orthographisch"), tr("Kavraiskii")});
        if (FPlotInfo)
        {
            // The document's sphere and projection are used as item indices directly, so the texts
            // above have to keep the order of those enumerations.
            edSphere->setCurrentIndex(FPlotInfo->Projector().SphereType());
            edProjection->setCurrentIndex(FPlotInfo->Projector().ProjectionType());
        }
        else
        {
            edSphere->setCurrentIndex(FSphereItemIndex);
            edProjection->setCurrentIndex(0);
        }
        edTracker->setCurrentIndex(FTrackingItemIndex);
        edDisplayKind->setCurrentIndex(FDisplayKindIndex);
    }
    LoadCertaintyTexts();
    SetBaseCaption(tr("Harnischflächen und -lineare"));
    // Comes before NeededWidth is asked for below, because the widest texts set here decide how
    // wide the table has to be.
    LoadVersatzTexts();
    lblTracking->setText(tr("Mausanzeige"));
    edCertainty->setTitle(tr("Grad der Sicherheit"));
    lblCountDataCaption->setText(tr("Anzahl Daten"));
    lblMaximumCaption->setText(tr("Maximum"));
    lblMinimumCaption->setText(tr("Minimum"));
    TranslateTabControl(edFormSelector,
                        {tr("Diagramm"), tr("Isolinien"), tr("P-T-Achsen"), tr("Gleitlinien"), tr("Suche")}, false);
    const std::pair<const char*, QString> menus[] = {
        {"mnDatei", tr("&Datei")},  {"mnOrte", tr("Orte")},       {"mnDaten", tr("Daten")},
        {"mnPlot", tr("Diagramm")}, {"mnFenster", tr("Fenster")},
    };
    // Each name has to be one given in BuildMenus: findChild returns nullptr for an unknown name,
    // and the title would be set on nothing.
    for (const auto& [name, title] : menus)
        findChild<QMenu*>(name)->setTitle(title);
    SetActionTexts({
        {"ActNew", tr("Neu")},
        {"ActOpen", tr("Öffnen...")},
        {"ActImport", tr("Importieren...")},
        {"ActAppend", tr("Hinzufügen...")},
        {"ActSaveAs", tr("Speichern &als ...")},
        {"ActClose", tr("Schließen")},
        {"ActClone", tr("Klonen")},
        {"ActAutoAdjust", tr("Autokorrektur")},
        {"ActLocationAdd", tr("Hinzufügen")},
        {"ActLocationEdit", tr("Ändern")},
        {"ActLocationDelete", tr("Entfernen")},
        {"ActLocationSplit", tr("Teilen")},
        {"ActPasteFromClipboard", tr("Aus Zwischenablage hinzufügen")},
        {"ActPlotSaveAs", tr("Speichern &als...")},
        {"ActSetSigma1", tr("Setze Sigma1")},
        {"ActSetSigma3", tr("Setze Sigma3")},
    });
    SetActionHints({
        {"ActOpen", tr("Öffnen")},
        {"ActImport", tr("Öffnen")},
        {"ActAppend", tr("Öffnen")},
        {"ActLocationAdd", tr("Ort hinzufügen")},
        {"ActLocationEdit", tr("Ortsname ändern")},
        {"ActLocationDelete", tr("Ort mit seinen Daten entfernen")},
    });
    // The order of the headings is the column order. The first column, 0, has none; sense of
    // movement and certainty are columns 6 and 7, where LoadVersatzTexts puts its pick lists.
    TranslateGridTitle(edHarnischData, {QString(), tr("Verwenden"), tr("Fläche\r\nAzimut"), tr("Fläche\r\nFallwinkel"),
                                        tr("Linear\r\nAzimut"), tr("Linear\r\nFallwinkel"), tr("Versatz"),
                                        tr("Sicherheit"), tr("Entfernen")});
    // A layout may squeeze a box below what its items need; never below their current width.
    for (QComboBox* box : {edProjection, edSphere, edTracker, edDisplayKind})
        box->setMinimumWidth(box->sizeHint().width());
    edHarnischData->setMinimumWidth(edHarnischData->NeededWidth());
    edHarnischData->Invalidate();
}

void TDlgHarnisch::showEvent(QShowEvent* AEvent)
{
    TDlgBase::showEvent(AEvent);
    // The side panel shows with the window; only then do the panel and the translated texts give
    // the layout its true height. Later showings keep the size the user gave.
    if (!FDefaultHeightFitted)
    {
        FDefaultHeightFitted = true;
        FitDefaultHeight();
    }
}

// Goes through the boxes in their turned order: box 1, for example, gets the text of level 3.
void TDlgHarnisch::LoadCertaintyTexts()
{
    for (int k = 0; k < 5; ++k)
        edCertaintyItems[k]->setText(QString::fromStdString(HarnischCertaintyAsText(THarnischInfoCertainty(4 - k))));
}

// Gives columns 6 and 7 their pick lists in the current language and reserves width for the
// longest entry of each.
void TDlgHarnisch::LoadVersatzTexts()
{
    // The cells show the texts of the current language; the widest decides the column.
    const QFontMetrics metrics(edHarnischData->font());
    const auto widest = [&](const std::vector<std::string>& ATexts)
    {
        // Compares the width in pixels, not the number of letters, as a short text of wide letters
        // can need more room. The result of max_element is read without a test, so neither list
        // may be empty.
        return *std::max_element(ATexts.begin(), ATexts.end(),
                                 [&](const std::string& A, const std::string& B)
                                 {
                                     return metrics.horizontalAdvance(QString::fromStdString(A)) <
                                            metrics.horizontalAdvance(QString::fromStdString(B));
                                 });
    };
    std::vector<std::string> versatz, certainty;
    // Walks the enumeration by number, so its values have to be consecutive from hrNormal to
    // hrUnknown.
    for (int i = hrNormal; i <= hrUnknown; ++i)
        versatz.push_back(HarnischVersatzAsText(THarnischVersatz(i)));
    // The surest first.
    for (int i = hicFour; i >= hicNone; --i)
        certainty.push_back(HarnischCertaintyAsText(THarnischInfoCertainty(i)));
    edHarnischData->SetColumnEditor(6, ekPickList, versatz);
    edHarnischData->SetColumnEditor(7, ekPickList, certainty);
    edHarnischData->SetColumnWidestText(6, widest(versatz));
    edHarnischData->SetColumnWidestText(7, widest(certainty));
}

// Every way of closing the window ends here, so this is the one place that asks about unsaved
// data. Ignoring the event and returning before the base class keeps the window open.
void TDlgHarnisch::closeEvent(QCloseEvent* AEvent)
{
    if (!MayDiscardChanges(*FPlotInfo))
    {
        AEvent->ignore();
        return;
    }
    TDlgBase::closeEvent(AEvent);
}

// Item 1 is monochrome. Every other index means colour, also the -1 of a box not yet filled.
TDisplayKind TDlgHarnisch::SelectedDisplayKind() const
{
    return edDisplayKind->currentIndex() == 1 ? dkMonochrome : dkColor;
}

// Appending and pasting need a selected location to receive the data. Adding and importing stay
// enabled, as each brings a location of its own.
void TDlgHarnisch::UpdateActions()
{
    const bool locationSelected = edLocations->currentRow() != -1;
    for (const char* name : {"ActLocationEdit", "ActLocationDelete", "ActLocationSplit", "ActAppend"})
        findChild<QAction*>(name)->setEnabled(locationSelected);
    findChild<QAction*>("ActPasteFromClipboard")->setEnabled(locationSelected && ClipboardHasText());
}

// --- File commands -------------------------------------------------------------------------------

QString TDlgHarnisch::DocumentFilter() const
{
    return BuildFilter({tr("Harnischdaten"), "*.hd", tr("Alle Dateien"), "*.*"});
}

QString TDlgHarnisch::StrixelFilter() const
{
    // Both spellings are listed for file systems that tell upper from lower case.
    return BuildFilter({tr("Strixel 8 Harnischdaten"), "*.sli;*.SLI", tr("Alle Dateien"), "*.*"});
}

// Empties the document and gives it one location, so that there is always something to type into.
// It does not ask about unsaved data; ActNewExecute does that before calling it.
void TDlgHarnisch::StartWithOneEmptyLocation()
{
    FPlotInfo->Reset();
    if (FCurrentlySelectedForm != nullptr)
        FCurrentlySelectedForm->UpdateDisplay();
    ActLocationAddExecute();
    // An empty location is nothing the user could lose.
    FPlotInfo->SetDataIsUnsavedAndSignal(false);
}

void TDlgHarnisch::ActNewExecute()
{
    if (MayDiscardChanges(*FPlotInfo))
        StartWithOneEmptyLocation();
}

// Asks about unsaved data before the file dialog, so a user who wants to keep them is not made to
// choose a file first.
void TDlgHarnisch::ActOpenExecute()
{
    if (!MayDiscardChanges(*FPlotInfo))
        return;
    TFileDialogOptions options;
    options.Filter = DocumentFilter();
    options.DefaultExt = "hd";
    if (ChooseFileToOpen(options))
        OpenFile(options.FileName);
}

// True when the file is read as the window's own document, false for one that is only imported.
// The suffix decides, in either case: "a.sli" and "A.SLI" both give false, a name without suffix
// gives true.
bool TDlgHarnisch::OpenKeepsFile(const QString& AFileName) const
{
    return QFileInfo(AFileName).suffix().toUpper() != "SLI";
}

// Replaces the document by the file's content. Callers ask about unsaved data first, because
// nothing here does. Errors end in a message, and the window is brought up to date either way.
void TDlgHarnisch::OpenFile(const QString& AFileName)
{
    try
    {
        // Lives only inside the try block, so the wait cursor is gone again before the error
        // message shows.
        const TWaitCursor wait;
        if (OpenKeepsFile(AFileName))
            FPlotInfo->LoadFromFile(AFileName);
        else
            LoadStrixel8Sli(AFileName, true);
    }
    catch (const std::exception& E)
    {
        DialogService().ShowError(this, QString::fromUtf8(E.what()));
        // A failed load leaves the document as it was; the window always offers a location to
        // type into.
        if (FPlotInfo->Locations().Count() == 0)
            StartWithOneEmptyLocation();
    }
    UpdateWindowContentAfterLoading();
    DrawDiagramsAhead();
}

// Puts the file's data into a new location named after the file. AReset decides whether it
// replaces the document (open) or joins it (import). Errors go on to the caller, which shows them.
void TDlgHarnisch::LoadStrixel8Sli(const QString& AFileName, bool AReset)
{
    // The file is read whole before the document changes: one that cannot be read, or that holds
    // no datum, changes nothing.
    THarnischParser parser;
    parser.LoadDataFromFile(AFileName.toStdString());
    if (AReset)
        FPlotInfo->Reset();
    // completeBaseName cuts only the last suffix: "Quarry.A.sli" gives the location "Quarry.A".
    FPlotInfo->AddLocation(QFileInfo(AFileName).completeBaseName().toStdString());
    // The new location is the last one. It is selected before the data are handed over, so that
    // they are appended to it and not to the one selected before.
    FPlotInfo->SetSelectedLocation(FPlotInfo->Locations().Count() - 1);
    FPlotInfo->Accept(std::move(parser.List()), imAppend);
}

// List and table follow the document's broadcasts; the side panel and the certainty boxes are
// brought up to date here.
void TDlgHarnisch::UpdateWindowContentAfterLoading()
{
    if (FCurrentlySelectedForm != nullptr)
        FCurrentlySelectedForm->UpdateDisplay();
    UpdateEdCertainty();
}

// The common frame of import and append: choose a file, read it under the wait cursor, show any
// error, draw. ACommand names the action whose title the dialog takes. A cancelled dialog leaves
// everything as it is.
void TDlgHarnisch::ReadChosenStrixelFile(const char* ACommand, const std::function<void(const QString&)>& ARead)
{
    TFileDialogOptions options;
    options.Title = CommandTitle(ACommand);
    options.Filter = StrixelFilter();
    options.DefaultExt = "sli";
    if (!DialogService().OpenFileName(this, options))
        return;
    try
    {
        const TWaitCursor wait;
        ARead(options.FileName);
    }
    catch (const std::exception& E)
    {
        DialogService().ShowError(this, QString::fromUtf8(E.what()));
    }
    DrawDiagramsAhead();
}

// Adds a location to the document without replacing anything, so there is no question about
// unsaved data. ActAppendExecute, in contrast, adds no location here but leaves the file to the
// document.
void TDlgHarnisch::ActImportExecute()
{
    ReadChosenStrixelFile("ActImport", [this](const QString& AFileName) { LoadStrixel8Sli(AFileName, false); });
}

void TDlgHarnisch::ActAppendExecute()
{
    ReadChosenStrixelFile("ActAppend",
                          [this](const QString& AFileName) { FPlotInfo->AppendFromFile(AFileName.toStdString()); });
}

void TDlgHarnisch::ActSaveAsExecute()
{
    SaveDocumentAs(*FPlotInfo, DocumentFilter(), "hd");
}

void TDlgHarnisch::ActCloseExecute()
{
    // The close event asks before unsaved data go.
    close();
}

// Opens a second window with its own copy of the document, so later changes in one do not show in
// the other. Parent and close handler are those of this window.
void TDlgHarnisch::ActCloneExecute()
{
    auto* clone = TDlgBase::CreateForm<TDlgHarnisch>(parentWidget());
    clone->PlotInfo()->LoadCopyOf(*FPlotInfo, true);
    clone->UpdateWindowContentAfterLoading();
    // Set after the copy is loaded, as the index means something only once the clone has its
    // locations.
    clone->PlotInfo()->SetSelectedLocation(FPlotInfo->SelectedLocation());
    clone->SetOnClose(OnClose());
    clone->show();
    // The clone's first drawing is its own long work, as after an open.
    const TCommandScope command(clone);
    clone->DrawDiagramsAhead();
}

void TDlgHarnisch::ActAutoAdjustExecute()
{
    FPlotInfo->AutoAdjust();
}

void TDlgHarnisch::ActPasteFromClipboardExecute()
{
    // A row has four values, in the order that ImportedRowText tells the user. No rows, for
    // instance after a cancelled question, import nothing.
    if (const std::optional<TDataImportContainer> rows =
            ClipboardRowsToImport(this, 4, ImportedRowText(), TPlotInfoHarnischDaten::ImportQuantities()))
        ImportRows(*rows, imAppend);
    DrawDiagramsAhead();
}

// Catches only the document's refusal of the rows; every other exception goes on to the caller.
void TDlgHarnisch::ImportRows(const TDataImportContainer& ARows, TImportMode AMode)
{
    try
    {
        FPlotInfo->ImportData(ARows, AMode);
    }
    catch (const EPlotInfoHarnischData& E)
    {
        // Rows the document refuses (a sense or certainty that is none): nothing was taken.
        DialogService().ShowError(this, QString::fromUtf8(E.what()));
    }
}

QString TDlgHarnisch::ImportedRowText() const
{
    return tr("Azimut und Fallwinkel der Fläche, Azimut und Abtauchwinkel der Linie");
}

void TDlgHarnisch::ActPlotSaveAsExecute()
{
    SaveDiagramm(*FDiagrammPlot, this, 1000, 1000, SelectedDisplayKind());
}

void TDlgHarnisch::ActSetSigma1Execute()
{
    // Uses the point of the last press on the plot. The right press that opens the popup menu
    // stores it too, so the command means the spot under the menu.
    FPlotInfo->SetSigma1(FLastClickedLinear);
}

void TDlgHarnisch::ActSetSigma3Execute()
{
    FPlotInfo->SetSigma3(FLastClickedLinear);
}

// --- Document signals ----------------------------------------------------------------------------

void TDlgHarnisch::ProjectorHasChanged()
{
    // The change may come from elsewhere than these two boxes, so they are set from the projector.
    // Their signals are blocked, or setting them would write back into the projector that is just
    // announcing.
    RepaintPlot();
    const QSignalBlocker projection(edProjection);
    const QSignalBlocker sphere(edSphere);
    edProjection->setCurrentIndex(FPlotInfo->Projector().ProjectionType());
    edSphere->setCurrentIndex(FPlotInfo->Projector().SphereType());
}

void TDlgHarnisch::SelectionOfCertaintyHasChanged()
{
    UpdateEdCertainty();
}

// Shows the document's filter, a set with one bit per certainty, in the boxes: box 1 is checked
// when the bit of level 3 is set.
void TDlgHarnisch::UpdateEdCertainty()
{
    for (int k = 0; k < 5; ++k)
    {
        const QSignalBlocker blocker(edCertaintyItems[k]);
        edCertaintyItems[k]->setChecked(
            (FPlotInfo->SelectionOfCertainty() & HarnischCertaintyBit(THarnischInfoCertainty(4 - k))) != 0);
    }
}

void TDlgHarnisch::edCertaintyItemClick(int AIndex)
{
    const THarnischInfoCertaintySet bit = HarnischCertaintyBit(THarnischInfoCertainty(4 - AIndex));
    // Only the clicked box's bit changes, the others are carried over: unchecking box 0 takes
    // level 4 out and leaves the rest of the filter alone.
    THarnischInfoCertaintySet selection = FPlotInfo->SelectionOfCertainty();
    selection = edCertaintyItems[AIndex]->isChecked() ? (selection | bit) : (selection & ~bit);
    try
    {
        FPlotInfo->SetSelectionOfCertainty(selection);
    }
    catch (const ECancelled&)
    {
        // Cancelled while the data were analysed: the boxes go back to the filter analysed.
        UpdateEdCertainty();
    }
}

// Fills the list anew from the document, with names and check marks.
void TDlgHarnisch::LocationsHaveChanged()
{
    // The name editor closes first, as the row it belongs to may be gone or moved after the
    // refill.
    HideLocationEditor();
    std::vector<std::pair<QString, bool>> items;
    const THarnischLocationList& locations = FPlotInfo->Locations();
    for (int i = 0; i < locations.Count(); ++i)
        items.emplace_back(QString::fromStdString(locations[i].Name()), locations[i].Selected());
    // After a removal the index may still point past the end: with location 2 selected and only
    // two left, 2 < 2 fails and no row is selected.
    const int selected = FPlotInfo->SelectedLocation();
    edLocations->Fill(items, selected < locations.Count() ? selected : -1);
    UpdateActions();
}

// The payload carries the new index when it is a TChangedLocationIndex; otherwise the document is
// asked.
void TDlgHarnisch::SelectedLocationHasChanged(TObject* APayload)
{
    const auto* changed = dynamic_cast<TChangedLocationIndex*>(APayload);
    const int index = changed != nullptr ? changed->Index : FPlotInfo->SelectedLocation();
    // Without a location there is nowhere to put a typed value, so the table takes none.
    edHarnischData->SetOption(goEditing, index != -1);
    // Another location's rows start at their first cell: the cursor's cell in the last location
    // means nothing here, and what is typed next would have landed in the middle of a row.
    HarnischInputHasChanged();
    // Comes after the row count has been set for the new location, so the target cell exists.
    edHarnischData->MoveTo(edHarnischData->FixedCols(), edHarnischData->FixedRows());
    edLocations->SetSelected(index);
    UpdateActions();
}

void TDlgHarnisch::HarnischInputHasChanged()
{
    // One row for the headings and one per datum, but at least two, so that an empty location
    // still shows a row: 0 data give 2 rows, 5 give 6. Datum i therefore stands in grid row i + 1.
    edHarnischData->SetRowCount(std::max(2, InputCount() + 1));
    // A value typed into a row changes that row alone: the other visible rows are not painted again.
    if (const std::int32_t row = FPlotInfo->ChangedRow(); row >= 0)
        edHarnischData->InvalidateRow(row + 1);
    else
        edHarnischData->Invalidate();
    UpdateActions();
}

// The count is set for every announcement, but the plot is painted again only when the data would
// look different. Without a data set the count is 0 and the plot is repainted.
void TDlgHarnisch::SelectionOfHarnischDataHasChanged(TObject* APayload)
{
    const auto* data = dynamic_cast<THarnischDataSet*>(APayload);
    lblCountData->setText(QString::number(data != nullptr ? data->Data.size() : 0));
    if (data == nullptr || !data->DrawnAsBefore)
        RepaintPlot();
}

// Shows the extremes of the recounted grid and then redraws from the layer that depends on it.
void TDlgHarnisch::BaseDataHasChanged()
{
    const TCountingGridRightDihedral& grid = FPlotInfo->CGDihedral();
    lblMaximum->setText(QString::number(grid.MaxValue()));
    lblMinimum->setText(QString::number(grid.GetMinValue()));
    lblBandMaximum->setText(
        QString::fromStdString(FormatDefined("%f %%", grid.GetDefinedMaxValueInPercent(), LocaleFormatSettings())));
    // Its contours and percentages.
    RedrawFromLayer(TPlotInfoHarnischDaten::riRightDihedral);
}

// Takes the user from a hit in the search panel to its row in the table. A payload of any other
// type is ignored.
void TDlgHarnisch::UserSelectedInput(TObject* APayload)
{
    const auto* match = dynamic_cast<TMatchingInput*>(APayload);
    if (match == nullptr)
        return;
    edLocations->SetSelected(match->LocationIndex());
    // Changes the location first, because GetUserInput below has to return the rows of the
    // location that holds the hit.
    FPlotInfo->SetSelectedLocation(edLocations->currentRow());
    THarnischUserInputList* inputs = FPlotInfo->GetUserInput();
    if (inputs == nullptr)
        throw Exception("Kein UserInput in TDlgHarnisch.UserSelectedInput");
    // Looks for the very same object, not for equal values, so two rows with the same numbers are
    // told apart. If it is not there, the cursor stays where it is.
    for (std::size_t i = 0; i < inputs->size(); ++i)
        if ((*inputs)[i].get() == match->Input())
            edHarnischData->SetRow(int(i) + 1);
}

// --- Plot ----------------------------------------------------------------------------------------

void TDlgHarnisch::RepaintPlot()
{
    pbPlot->Invalidate();
}

// ALayer is one of the document's layer constants and an index into its render items. Cheaper than
// RepaintPlot when the layers below are unchanged.
void TDlgHarnisch::RedrawFromLayer(int ALayer)
{
    pbPlot->LayerHasChanged(FPlotInfo->RenderItems()[ALayer]);
}

// Only one side panel exists at a time: the old one is deleted and the one for the current tab is
// made, connected to the document and shown. What should outlast a change of tab is kept in the
// window.
void TDlgHarnisch::edFormSelectorChange()
{
    if (!FFormIsCompletelyConstructed)
        return;
    if (FCurrentlySelectedForm != nullptr)
    {
        // The page chosen in the contour panel would be lost with the panel, so it is remembered
        // here and set again below.
        if (auto* isolinien = dynamic_cast<TDlgHarnischIsolinien*>(FCurrentlySelectedForm))
            FLastShownIsolinienPage = isolinien->IsolinienSelector()->currentIndex();
        delete FCurrentlySelectedForm;
        // Cleared before the next panel is made: if making it throws, the destructor must not
        // delete the old one a second time.
        FCurrentlySelectedForm = nullptr;
    }
    switch (edFormSelector->currentIndex())
    {
    case 0:
        FCurrentlySelectedForm = CreateEmbedded<TDlgHarnischRenderItems>(this, pnPlugIn, false);
        break;
    case 1:
        FCurrentlySelectedForm = CreateEmbedded<TDlgHarnischIsolinien>(this, pnPlugIn, false);
        break;
    case 2:
        FCurrentlySelectedForm = CreateEmbedded<TDlgHarnischPAndTAxis>(this, pnPlugIn, false);
        break;
    case 3:
        FCurrentlySelectedForm = CreateEmbedded<TDlgSliplinesManager>(this, pnPlugIn, false);
        break;
    case 4:
        FCurrentlySelectedForm = CreateEmbedded<TDlgMatchingHarnischInputPlugIn>(this, pnPlugIn, false);
        break;
    default:
        throw Exception("Unerwarteter Index in edFormSelectorChange");
    }
    // What a panel changes announces itself (a layer, the stress state, the document), and the plot
    // redraws only what that change touches.
    FCurrentlySelectedForm->SetPlotInfo(FPlotInfo.get());
    if (auto* search = dynamic_cast<TDlgMatchingHarnischInputPlugIn*>(FCurrentlySelectedForm))
    {
        // A new search panel starts with the point last clicked, which pbPlotMouseDown has stored
        // before it changes the tab.
        search->SetLinear(FLastClickedLinear);
        search->UserSelectedInput().RegisterCallback(
            this, [this](int, TObject* APayload) { UserSelectedInput(APayload); }, CCookie);
    }
    // Set after the panel has its document, so that the remembered page is chosen in a filled
    // panel.
    if (auto* isolinien = dynamic_cast<TDlgHarnischIsolinien*>(FCurrentlySelectedForm))
        isolinien->IsolinienSelector()->setCurrentIndex(FLastShownIsolinienPage);
    FCurrentlySelectedForm->show();
}

// Sees the events of plot and name editor before they do. Only Enter and Escape in the editor are
// swallowed; everything else goes on to its target.
bool TDlgHarnisch::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // The net tracker follows the plot's size and the mouse over it; the presses are the window's.
    if (AWatched == pbPlot && AEvent->type() == QEvent::MouseButtonPress)
    {
        const auto* press = static_cast<QMouseEvent*>(AEvent);
        const QPoint pos = press->position().toPoint();
        pbPlotMouseDown(press->button(), pos.x(), pos.y());
    }
    else if (AWatched == edLocationName)
    {
        if (AEvent->type() == QEvent::KeyPress)
        {
            const int key = static_cast<QKeyEvent*>(AEvent)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
            {
                // A name that is not taken leaves the focus in the editor, so the user can correct
                // it.
                if (TakeTypedLocationName())
                    edLocations->setFocus();
                return true;
            }
            if (key == Qt::Key_Escape)
            {
                HideLocationEditor();
                edLocations->setFocus();
                return true;
            }
        }
        else if (AEvent->type() == QEvent::FocusOut)
        {
            // Going on elsewhere takes the name, as leaving a grid takes its row; a blank one is
            // dropped. A menu opening or another window taking the focus leaves the edit going
            // on: the menu's command takes the name, and the user comes back to it.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(AEvent)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && !TakeTypedLocationName())
                HideLocationEditor();
        }
    }
    return TDlgBase::eventFilter(AWatched, AEvent);
}

TPoint TDlgHarnisch::ProjectionCenter() const
{
    return FNetTracker->Center();
}

int TDlgHarnisch::ProjectionRadius() const
{
    return FNetTracker->Radius();
}

// Every button stores the point, which the sigma commands of the popup menu need; only the left
// one also opens the search.
void TDlgHarnisch::pbPlotMouseDown(Qt::MouseButton AButton, int AX, int AY)
{
    const TLinear clicked = FNetTracker->LinearAt(TPoint{AX, AY});
    // Both angles are rounded to whole numbers: 123.6 and 44.3 become 124 and 44.
    FLastClickedLinear = TLinear::Create(double(Round(clicked.Alpha())), double(Round(clicked.Phi())));
    if (AButton != Qt::LeftButton)
        return;
    // The search panel comes with the point; one shown already takes it.
    edFormSelector->setCurrentIndex(4);
    // When the search tab was already current, changing to it gave no signal and made no new
    // panel, so the shown one gets the point here.
    if (auto* search = dynamic_cast<TDlgMatchingHarnischInputPlugIn*>(FCurrentlySelectedForm))
        search->SetLinear(FLastClickedLinear);
}

// Only the projector is changed here; its broadcast then reaches ProjectorHasChanged, which
// repaints the plot. edSphereChange works the same way.
void TDlgHarnisch::edProjectionChange()
{
    SetProjectionTypeFromIndex(FPlotInfo->Projector(), edProjection->currentIndex());
}

void TDlgHarnisch::edSphereChange()
{
    SetSphereTypeFromIndex(FPlotInfo->Projector(), edSphere->currentIndex());
}
