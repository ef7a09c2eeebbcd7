/*
 * Runs the window in which a document of orientation data is edited and plotted, with a node tree,
 * a value grid, the plot and a side pane for statistics or contour levels. Commands change the
 * document held in FPlotInfo; its announcements reach the callbacks registered in the constructor,
 * which rebuild the render item list and refresh grid, tabs and actions. The tree's focused node
 * is shared state that steers where nodes go, what the clipboard commands act on and which
 * property editors appear. Controls that mirror a document value are set under a signal blocker,
 * so that an announcement does not return as a command.
 */
#include "DlgPlotLinearev3.h"

#include "Mathematik/DataImportContainer.h"
#include "Mathematik/Exceptions.h"
#include "Mathematik/IsolinienManager.h"
#include "Mathematik/Richtungsstatistik.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/WorkProgress.h"
#include "Model/Base/DataStreamer.h"
#include "Model/Base/DiagrammRenderer.h"
#include "Model/Base/DocumentFile.h"
#include "Model/Base/FreeAway.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Base/RenderItemsIsolinien.h"
#include "Model/Base/RenderItemsLinear.h"
#include "Model/Base/RenderItemsNetz.h"
#include "Model/Base/RenderItemsStatistik.h"
#include "Model/Base/ResultTextFile.h"
#include "Model/Orientierung/ConvertRoutines.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenV1Neu.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"
#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"
#include "UI/Base/ActionButton.h"
#include "UI/Base/ClipboardTable.h"
#include "UI/Base/ColorBox.h"
#include "UI/Base/DiagrammExport.h"
#include "UI/Base/DiagrammPaintBox.h"
#include "UI/Base/DialogService.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/NetPlotControls.h"
#include "UI/Base/RenderItemEditor.h"
#include "UI/Base/VirtualStringTree.h"
#include "UI/Base/WaitCursor.h"
#include "UI/Eigenwerte/DlgEigenwerte.h"
#include "UI/Eigenwerte/GridManagerEigenwerte.h"
#include "UI/Orientierung/DlgIsolinienManager.h"
#include "UI/Orientierung/DlgRichtungsStatistik.h"
#include "UI/Orientierung/GridManagerRichtungsdaten.h"
#include "UI/Orientierung/TVMRichtungsdaten.h"
#include "UI/Richtungsrose/DlgRichtungsrose2.h"
#include "UI/Richtungsrose/GridManagerRichtungsrose.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <utility>

namespace
{

// Callbacks on the projector, the statistics and the contour manager use cookie 0, those on the
// document and the tree-view manager cookie 1.
constexpr int CCookiePlot = 0;
constexpr int CCookieDocument = 1;

// Counts on syCircleFilled being the last symbol of the enum. A symbol added behind it would be
// ignored by symbolToRI until this constant follows.
constexpr int CSymbolCount = syCircleFilled + 1;
// The tree widens for its entries, but not beyond this.
constexpr int CTreeWidthLimit = 320;
// As with the symbols, ssLarge has to stay the last size, or symbolSizeToRI ignores the sizes
// behind it.
constexpr int CSymbolSizeCount = ssLarge + 1;

// Owns its node for as long as the program runs; shared by every orientation-data window. A paste
// holds the node too while it copies it away from the window's thread, so that a cut in another
// window meanwhile cannot free it under the copy.
std::shared_ptr<TRDListWithDataNode>& NodeClipboard()
{
    // A local static is built on the first call, so no window depends on the initialisation order
    // of globals. The caller gets a reference to the pointer itself, which lets copy and cut
    // exchange it in place.
    static std::shared_ptr<TRDListWithDataNode> Node;
    return Node;
}

// Narrows the type of an owned node. A null node gives null; a node of another kind also gives
// null and is destroyed with the parameter, so the caller cannot get it back.
std::unique_ptr<TRDListWithDataNode> AsListWithData(std::unique_ptr<TBaseNode> ANode)
{
    auto* node = dynamic_cast<TRDListWithDataNode*>(ANode.get());
    if (node == nullptr)
        return nullptr;
    // Ownership is given up only after the cast succeeded; until then ANode still frees the node
    // on return.
    ANode.release();
    return std::unique_ptr<TRDListWithDataNode>(node);
}

// The type tested is the common base of line and plane lists. A null node yields false, so the
// focused node can be passed without a check.
bool IsLineOrPlaneList(const TRDBaseNode* ANode)
{
    return dynamic_cast<const TRDLinearListNode*>(ANode) != nullptr;
}

} // namespace

TRDListWithDataNode* TDlgPlotLinearev3::NodeToBeCloned()
{
    // The pointer is only borrowed, and null while nothing was copied or cut. It can go stale as
    // soon as any window copies or cuts a node, so it must not be kept.
    return NodeClipboard().get();
}

// The steps depend on each other: the form supplies the widgets, the document supplies the
// projector for renderer and tracker, and the managers need both. Only then are callbacks
// registered and the document reset.
TDlgPlotLinearev3::TDlgPlotLinearev3(QWidget* AOwner) : TDlgBase(AOwner)
{
    setObjectName("DlgPlotLinearev3");
    // Has to come first, because the label, the paint box, the tree, the grid and the tracker box
    // used below are created there.
    BuildForm();
    lblTracker->hide();

    // Renderer and tracker are both built on this document's projector, so the document must exist
    // before them and outlive them.
    FPlotInfo = std::make_unique<TPlotInfoRichtungsdatenv3>();
    FDiagrammPlot = std::make_unique<TDiagrammRenderer>(FPlotInfo->Projector());
    pbPlot->SetDiagramm(FDiagrammPlot.get());
    FNetTracker = new TNetTracker(*pbPlot, *lblTracker, *edTracker, FPlotInfo->Projector());
    // Its editors are registered with the translated captions (AfterTranslation).
    FRenderItemEditorManager = std::make_unique<TRenderItemEditorManager>();

    FTreeViewManager = std::make_unique<TTVMRichtungsdaten>(edLineare, FPlotInfo.get());
    FGridManager = std::make_unique<TGridManagerRichtungsdaten>(edData);
    for (TDragDropManager* drops : {&FTreeViewManager->DragDropManager(), &FGridManager->DragDropManager()})
    {
        // The question is put at the time of the drop and about this window's document, hence a
        // callback and not a value fixed here.
        drops->SetMayReplace([this] { return MayImport(*FPlotInfo, imReplace); });
        // A drop may bring 10^6 values, as a paste does.
        drops->SetOnDropped([this] { DrawDiagramsAhead(); });
    }
    // The editors write straight into the render item through the functions set up in
    // SetupRenderItemEditInfos; this callback is what then asks for a new drawing.
    FRenderItemEditorManager->SetOnEditorHasChanged([this](QWidget*) { RepaintPlot(); });

    // The callbacks capture this. Those registered on the document and the objects it hands out
    // are taken back in the destructor with the same owner and cookie, so a new one here needs its
    // counterpart there.
    FPlotInfo->Projector().OnChangeBroadcast().RegisterCallback(
        this, [this](int, TObject*) { ProjectorHasChanged(); }, CCookiePlot);
    FPlotInfo->RichtungsStatistik()->OnChangeBroadcast().RegisterCallback(
        this, [this](int, TObject*) { RepaintPlot(); }, CCookiePlot);
    FPlotInfo->IsolinienManager()->OnChangeBroadcast().RegisterCallback(
        this, [this](int, TObject*) { RepaintPlot(); }, CCookiePlot);
    // Another counting cap moves the contours of every level, also where no threshold follows it
    // (the first level's is the same for every cap).
    FPlotInfo->CountingGrid()->OnChangeBroadcast().RegisterCallback(
        this, [this](int, TObject*) { RepaintPlot(); }, CCookiePlot);
    // The new level's row shows its text only once the tree repaints.
    FPlotInfo->IsolinienManager()->OnAddIsolinieBroadcast().RegisterCallback(
        this, [this](int, TObject*) { edLineare->viewport()->update(); }, CCookiePlot);
    FPlotInfo->SelectedDataTypeHasChanged().RegisterCallback(
        this, [this](int ACookie, TObject* APayload) { SelectedDatatypeHasChanged(ACookie, APayload); },
        CCookieDocument);
    FPlotInfo->NodesHaveChanged().RegisterCallback(
        this, [this](int ACookie, TObject* APayload) { NodesHaveChanged(ACookie, APayload); }, CCookieDocument);
    FPlotInfo->FileStatusHasChanged().RegisterCallback(
        this, [this](int ACookie, TObject* APayload) { FileStatusHasChanged(ACookie, APayload); }, CCookieDocument);
    FTreeViewManager->FocusedNodeHasChanged().RegisterCallback(
        this, [this](int ACookie, TObject* APayload) { FocusedNodeHasChanged(ACookie, APayload); }, CCookieDocument);
    // With this as the context object Qt drops the connection when the window is destroyed, so the
    // destructor need not undo it.
    connect(&ClipboardWatch(), &TClipboardWatch::Changed, this, [this] { ActionListUpdate(); });

    // Follows the registrations, so that whatever the reset announces finds the window's callbacks
    // in place.
    FPlotInfo->Reset();
    // Until this is set, the handlers of the data type tab and the detail tab return at once.
    FFormIsCompletelyConstructed = true;
    // No tab change will announce the tab that is selected from the start, so the first detail
    // panel is made by a direct call. Before the flag is set this call would do nothing.
    edDetailSwitcherChange();
    ActionListUpdate();
}

TDlgPlotLinearev3::~TDlgPlotLinearev3()
{
    // Nothing the document or the panels still announce may reach a window half torn down.
    FPlotInfo->Projector().OnChangeBroadcast().UnregisterCallback(this, CCookiePlot);
    FPlotInfo->RichtungsStatistik()->OnChangeBroadcast().UnregisterCallback(this, CCookiePlot);
    FPlotInfo->IsolinienManager()->OnChangeBroadcast().UnregisterCallback(this, CCookiePlot);
    FPlotInfo->CountingGrid()->OnChangeBroadcast().UnregisterCallback(this, CCookiePlot);
    FPlotInfo->IsolinienManager()->OnAddIsolinieBroadcast().UnregisterCallback(this, CCookiePlot);
    FPlotInfo->SelectedDataTypeHasChanged().UnregisterCallback(this, CCookieDocument);
    FPlotInfo->NodesHaveChanged().UnregisterCallback(this, CCookieDocument);
    FPlotInfo->FileStatusHasChanged().UnregisterCallback(this, CCookieDocument);
    // The tree-view manager was given the document's address, so both managers go while the
    // document still exists.
    FGridManager.reset();
    FTreeViewManager.reset();
    // The panel observes the document's statistics or contour manager. Left to Qt it would be
    // destroyed with the child widgets in the QWidget destructor, which runs after this body, when
    // the document is already gone.
    delete FDlgDetail;
    // The tree takes its entries' names from the document's nodes, so it is emptied before they
    // are freed.
    edLineare->Clear();
    delete FNetTracker;
    // The paint box is a child widget and outlives this body; it must let go of the renderer
    // before the renderer is destroyed.
    pbPlot->SetDiagramm(nullptr);
    FDiagrammPlot.reset();
    // Comes after the renderer, the tracker and the panels, all of which refer to the document or
    // to parts of it.
    FPlotInfo.reset();
    FRenderItemEditorManager.reset();
}

// --- Form ----------------------------------------------------------------------------------------

void TDlgPlotLinearev3::BuildForm()
{
    resize(1172, 607);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The window is never smaller than its panels need for their texts; the panels' design
    // minimums are struts, so that what the texts need in the current language can exceed them.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    // A strut limits the direction across the layout: in this horizontal layout it means a height
    // of at least 400 pixels, while the struts of the vertical pane layouts below set minimum
    // widths.
    layout->addStrut(400);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter);

    // These names are the keys by which BuildMenus, SetActionTexts and ActionListUpdate find the
    // actions. ActionListUpdate uses the result of findChild without a null check, so a renamed
    // action has to be renamed there too.
    NewAction("ActNew", &TDlgPlotLinearev3::ActNewExecute);
    NewAction("ActFileOpen", &TDlgPlotLinearev3::ActFileOpenExecute);
    NewAction("ActSaveNodes", &TDlgPlotLinearev3::ActSaveNodesExecute);
    NewAction("ActSaveNodesAs", &TDlgPlotLinearev3::ActSaveNodesAsExecute);
    NewAction("ActClose", &TDlgPlotLinearev3::ActCloseExecute);
    QAction* folderAdd = NewAction("ActFolderAdd", &TDlgPlotLinearev3::ActFolderAddExecute);
    QAction* linearAdd = NewAction("ActLinearAdd", &TDlgPlotLinearev3::ActLinearAddExecute);
    QAction* planeAdd = NewAction("ActPlaneAdd", &TDlgPlotLinearev3::ActPlaneAddExecute);
    QAction* copyNode = NewAction("ActCopyNode", &TDlgPlotLinearev3::ActCopyNodeExecute);
    QAction* cutNode = NewAction("ActCutNode", &TDlgPlotLinearev3::ActCutNodeExecute);
    QAction* pasteNode = NewAction("ActPasteNode", &TDlgPlotLinearev3::ActPasteNodeExecute);
    NewAction("ActCopyLinear", &TDlgPlotLinearev3::ActCopyLinearExecute);
    NewAction("ActPasteLinear", &TDlgPlotLinearev3::ActPasteLinearExecute);
    NewAction("ActPasteLineareAppend", &TDlgPlotLinearev3::ActPasteLineareAppendExecute);
    NewAction("ActImportCISK40", &TDlgPlotLinearev3::ActImportCISK40Execute);
    NewAction("ActRichtungsRose2", &TDlgPlotLinearev3::ActRichtungsRose2Execute);
    NewAction("ActAddIsolinie", &TDlgPlotLinearev3::ActAddIsolinieExecute);
    NewAction("ActStatisticsCopy", &TDlgPlotLinearev3::ActStatisticsCopyExecute);
    NewAction("ActStatisticsSaveAs", &TDlgPlotLinearev3::ActStatisticsSaveAsExecute);
    NewAction("ActSavePlotAs", &TDlgPlotLinearev3::ActSavePlotAsExecute);
    NewAction("ActClone", &TDlgPlotLinearev3::ActCloneExecute);
    NewAction("ActEigenwertDiagramme", &TDlgPlotLinearev3::ActEigenwertDiagrammeExecute);

    // Tree with the node buttons below it.
    auto* pnTreeView = new QWidget(splitter);
    pnTreeView->setObjectName("pnTreeView");
    auto* treeLayout = new QVBoxLayout(pnTreeView);
    treeLayout->addStrut(190);
    treeLayout->setContentsMargins(2, 2, 2, 2);
    treeLayout->setSpacing(2);
    edLineare = new TVirtualStringTree(pnTreeView);
    edLineare->setObjectName("edLineare");
    treeLayout->addWidget(edLineare, 1);
    // The node commands act on the tree's focused node; in the value grid the same keys must not
    // copy and paste whole lists.
    ScopeShortcut(copyNode, QKeySequence("Ctrl+C"), edLineare);
    ScopeShortcut(cutNode, QKeySequence("Ctrl+X"), edLineare);
    ScopeShortcut(pasteNode, QKeySequence("Ctrl+V"), edLineare);
    for (QAction* action : {linearAdd, planeAdd, folderAdd, cutNode})
        treeLayout->addWidget(new TActionButton(action, pnTreeView));

    auto* pnEdit = new QWidget(splitter);
    pnEdit->setObjectName("pnEdit");
    auto* editLayout = new QVBoxLayout(pnEdit);
    editLayout->addStrut(224);
    editLayout->setContentsMargins(2, 2, 2, 2);
    edData = new TDrawGrid(pnEdit);
    edData->setObjectName("edData");
    SetupRichtungsdatenGridColumns(*edData);
    editLayout->addWidget(edData);

    // Plot pane.
    auto* pnPlot = new QWidget(splitter);
    pnPlot->setObjectName("pnPlot");
    auto* plotLayout = new QVBoxLayout(pnPlot);
    plotLayout->addStrut(150);
    plotLayout->setContentsMargins(2, 2, 2, 2);
    auto* controls = new QHBoxLayout();
    edProjection = new QComboBox(pnPlot);
    edProjection->setObjectName("edProjection");
    edSphere = new QComboBox(pnPlot);
    edSphere->setObjectName("edSphere");
    lblTracking = new QLabel(pnPlot);
    lblTracking->setObjectName("lblTracking");
    edTracker = new QComboBox(pnPlot);
    edTracker->setObjectName("edTracker");
    // Their items change with the language; the boxes must stay as wide as their texts.
    for (QComboBox* box : {edProjection, edSphere, edTracker})
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    controls->addWidget(edProjection);
    controls->addWidget(edSphere);
    controls->addStretch();
    controls->addWidget(lblTracking);
    controls->addWidget(edTracker);
    pbPlot = new TDiagrammPaintBox(pnPlot);
    pbPlot->setObjectName("pbPlot");
    pbPlot->SetCacheDrawing(true);
    // Without mouse tracking Qt reports pointer moves only while a button is held down.
    pbPlot->setMouseTracking(true);
    lblTracker = new QLabel(pnPlot);
    lblTracker->setObjectName("lblTracker");
    // The label is in no layout and lies over the pane. The attribute lets mouse events pass
    // through to the widget beneath, so the label does not cut off the pointer it sits under.
    lblTracker->setAttribute(Qt::WA_TransparentForMouseEvents);
    edDisplayKind = new QTabBar(pnPlot);
    edDisplayKind->setObjectName("edDisplayKind");
    // The tabs start without text, which AfterTranslation supplies. Their order carries meaning:
    // SelectedDisplayKind reads index 1 as monochrome.
    edDisplayKind->addTab(QString());
    edDisplayKind->addTab(QString());
    edRenderItemInfo = new QScrollArea(pnPlot);
    edRenderItemInfo->setObjectName("edRenderItemInfo");
    edRenderItemInfo->setFixedHeight(90);
    edRenderItemInfo->setWidgetResizable(true);
    edRenderItemPanel = new QWidget();
    edRenderItemPanel->setObjectName("edRenderItemPanel");
    // The panel was created without a parent; setWidget makes the scroll area its owner.
    edRenderItemInfo->setWidget(edRenderItemPanel);
    plotLayout->addLayout(controls);
    plotLayout->addWidget(pbPlot, 1);
    plotLayout->addWidget(edDisplayKind);
    plotLayout->addWidget(edRenderItemInfo);

    // Statistics pane.
    auto* pnStatistik = new QWidget(splitter);
    pnStatistik->setObjectName("pnStatistik");
    pnStatistik->setMaximumWidth(450);
    auto* statistikLayout = new QVBoxLayout(pnStatistik);
    statistikLayout->addStrut(350);
    statistikLayout->setContentsMargins(2, 2, 2, 2);
    edDatatype = new QTabBar(pnStatistik);
    edDatatype->setObjectName("edDatatype");
    // The order is fixed by GetSelectedDataType and SelectedDatatypeHasChanged: index 0 stands for
    // lines, index 1 for planes.
    edDatatype->addTab(QString());
    edDatatype->addTab(QString());
    auto* detailLayout = new QHBoxLayout();
    edDetailSwitcher = new QTabBar(pnStatistik);
    edDetailSwitcher->setObjectName("edDetailSwitcher");
    edDetailSwitcher->setShape(QTabBar::RoundedWest);
    // Index 0 opens the statistics and index 1 the contour levels, as the switch in
    // edDetailSwitcherChange expects.
    edDetailSwitcher->addTab(QString());
    edDetailSwitcher->addTab(QString());
    pnDetail = new QWidget(pnStatistik);
    pnDetail->setObjectName("pnDetail");
    detailLayout->addWidget(edDetailSwitcher, 0, Qt::AlignTop);
    detailLayout->addWidget(pnDetail, 1);
    statistikLayout->addWidget(edDatatype);
    statistikLayout->addLayout(detailLayout, 1);
    // The four widths add up to the window's initial width: 194 + 224 + 388 + 366 = 1172. Change
    // them together with the resize at the top.
    splitter->setSizes({194, 224, 388, 366});
    // Index 2 is the plot pane, the third widget given to the splitter, so extra window width goes
    // to the plot.
    splitter->setStretchFactor(2, 1);

    // Has to follow the creation of the actions, which the menus fetch by name, and of the tree,
    // the grid and the plot, which receive the context menus.
    BuildMenus();

    // Connected only after the tabs exist: adding the first tab to an empty bar already emits
    // currentChanged, which would run the handlers on a half-built window.
    connect(edDatatype, &QTabBar::currentChanged, this, [this] { edDatatypeChange(); });
    connect(edDetailSwitcher, &QTabBar::currentChanged, this, [this] { edDetailSwitcherChange(); });
    // The display kind is no part of the document; it goes directly from the tab to the paint box.
    connect(edDisplayKind, &QTabBar::currentChanged, this, [this] { pbPlot->SetDisplayKind(SelectedDisplayKind()); });
    connect(edProjection, &QComboBox::currentIndexChanged, this, [this] { edProjectionChange(); });
    connect(edSphere, &QComboBox::currentIndexChanged, this, [this] { edSphereChange(); });
}

void TDlgPlotLinearev3::BuildMenus()
{
    QMenuBar* bar = MainMenu();
    NewMenu(bar, "mnDatei", {"ActNew", "ActFileOpen", "ActSaveNodes", "ActSaveNodesAs", nullptr, "ActClose"});
    NewMenu(bar, "mnStruktur",
            {"ActFolderAdd", "ActLinearAdd", "ActPlaneAdd", nullptr, "ActCutNode", "ActCopyNode", "ActPasteNode"});
    NewMenu(bar, "mnDaten", {"ActCopyLinear", "ActPasteLinear", "ActPasteLineareAppend", "ActImportCISK40"});
    NewMenu(bar, "mnStatistik", {"ActStatisticsSaveAs", "ActStatisticsCopy"});
    NewMenu(bar, "mnPlot", {"ActSavePlotAs"});
    NewMenu(bar, "mnFenster", {"ActClone", "ActEigenwertDiagramme"});

    // Created empty and then filled in display order: first the three submenus, then the two
    // actions that stand directly in the context menu.
    QMenu* pmLineare = NewMenu(this, "pmLineare", {});
    NewMenu(pmLineare, "pmLineareNeu", {"ActFolderAdd", "ActLinearAdd", "ActPlaneAdd"});
    NewMenu(pmLineare, "pmLineareKnoten", {"ActCopyNode", "ActCutNode", "ActPasteNode"});
    NewMenu(pmLineare, "pmLineareDaten", {"ActPasteLinear", "ActPasteLineareAppend", "ActImportCISK40"});
    AddActions(pmLineare, {"ActRichtungsRose2", "ActAddIsolinie"});
    SetPopupMenu(edLineare, pmLineare);
    SetPopupMenu(pbPlot, NewMenu(this, "pmPaintbox", {"ActSavePlotAs"}));
    SetPopupMenu(edData, NewMenu(this, "pmDaten", {"ActCopyLinear", "ActPasteLinear", "ActPasteLineareAppend"}));
    // What is enabled depends on the system clipboard and the other windows' node clipboard.
    for (QMenu* menu : findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToShow, this, [this] { ActionListUpdate(); });
}

void TDlgPlotLinearev3::BeforeTranslation()
{
    TDlgBase::BeforeTranslation();
    // The tracker's choice lives only in the box, while projection and hemisphere can be read
    // again from the projector. It is kept here because refilling the box can lose it. Before the
    // first filling the index is -1, which becomes 0, the entry for no tracking; SetupEdTracker
    // puts it back.
    FTrackingItemIndex = std::max(0, edTracker->currentIndex());
}

void TDlgPlotLinearev3::AfterTranslation()
{
    // Needs the grid manager and the render item editor manager, both dereferenced below, so it
    // must not run before the constructor has created them.
    TDlgBase::AfterTranslation();
    SetBaseCaption(tr("Plot von Orientierungsdaten"));
    // The boxes get their new items before their widths are measured further down; the other way
    // round the minimum widths would fit the previous language.
    SetupEdSphere();
    SetupEdProjection();
    SetupEdTracker();
    // Registers the editors with the new captions. The editors on display still carry the old
    // ones, which is why they are created again right after.
    SetupRenderItemEditInfos();
    ShowRenderItemEditors();
    // The titles depend on what the grid shows at the moment, lines or planes, so the grid manager
    // is asked.
    TranslateRichtungsdatenGridTitles(*edData, FGridManager->ShowsPlanes());
    // The tree asks its nodes for their names (the roots' in the current language) when it paints.
    edLineare->viewport()->update();
    // The value grid shows all its columns; the tree its entries unelided, up to a limit, since
    // the names the user gives may be long.
    edData->setMinimumWidth(edData->NeededWidth());
    // A layout may squeeze a box below what its items need; never below their current width.
    for (QComboBox* box : {edProjection, edSphere, edTracker})
        box->setMinimumWidth(box->sizeHint().width());
    // The scroll bar's width is reserved even while none is shown, so entries are not cut off once
    // the tree grows longer than its pane.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, edLineare);
    // Adds the widest entry, the frame on both sides and the scroll bar. An entry of 250 pixels
    // with a frame of 1 and a scroll bar of 17 needs 250 + 2 + 17 = 269; one of 400 would need 419
    // and is held at 320. The cast calls sizeHintForColumn through the base class, where it is
    // public.
    const int treeNeeds =
        static_cast<QAbstractItemView*>(edLineare)->sizeHintForColumn(0) + 2 * edLineare->frameWidth() + scrollBar;
    edLineare->setMinimumWidth(std::min(treeNeeds, CTreeWidthLimit));

    lblTracking->setText(tr("Mausanzeige"));
    TranslateTabControl(edDisplayKind, {tr("Farbe"), tr("Monochrom")}, false);
    TranslateTabControl(edDatatype, {tr("Lineare"), tr("Flächen")}, false);
    TranslateTabControl(edDetailSwitcher, {tr("Statistik"), tr("Isolinien")}, false);
    const std::pair<const char*, QString> menus[] = {
        {"mnDatei", tr("Datei")},         {"mnStruktur", tr("Struktur")},    {"mnDaten", tr("Daten")},
        {"mnStatistik", tr("Statistik")}, {"mnPlot", tr("Diagramm")},        {"mnFenster", tr("Fenster")},
        {"pmLineareNeu", tr("Neu")},      {"pmLineareKnoten", tr("Knoten")}, {"pmLineareDaten", tr("Daten")},
    };
    // The menu found is used without a null check, so each name in the table has to be one that
    // BuildMenus creates.
    for (const auto& [name, title] : menus)
        findChild<QMenu*>(name)->setTitle(title);
    SetActionTexts({
        {"ActNew", tr("Neu")},
        {"ActFileOpen", tr("Öffnen...")},
        {"ActSaveNodes", tr("Speichern")},
        {"ActSaveNodesAs", tr("Speichern als...")},
        {"ActClose", tr("Schließen")},
        {"ActFolderAdd", tr("Gruppe hinzufügen")},
        {"ActLinearAdd", tr("Lineare hinzufügen")},
        {"ActPlaneAdd", tr("Flächen hinzufügen")},
        {"ActCopyNode", tr("Knoten kopieren")},
        {"ActCutNode", tr("Knoten ausschneiden")},
        {"ActPasteNode", tr("Knoten einfügen")},
        {"ActCopyLinear", tr("In die Zwischenablage kopieren")},
        {"ActPasteLinear", tr("Aus der Zwischenablage einfügen")},
        {"ActPasteLineareAppend", tr("Aus der Zwischenablage hinzufügen")},
        {"ActImportCISK40", tr("Crystal Imaging System K40 importieren")},
        {"ActRichtungsRose2", tr("Richtungsrose")},
        {"ActAddIsolinie", tr("Isolinie hinzufügen")},
        {"ActStatisticsCopy", tr("Statistik in die Zwischenablage")},
        {"ActStatisticsSaveAs", tr("Statistik speichern &als ...")},
        {"ActSavePlotAs", tr("Speichern als...")},
        {"ActClone", tr("Klonen")},
        {"ActEigenwertDiagramme", tr("Eigenwertdiagramme")},
    });
    SetActionHints({
        {"ActFileOpen", tr("Öffnen")},
        {"ActSaveNodesAs", tr("Sichern als")},
        {"ActImportCISK40", tr("K40 - Datei importieren")},
        {"ActStatisticsSaveAs", tr("Sichern als")},
    });
}

void TDlgPlotLinearev3::changeEvent(QEvent* AEvent)
{
    TDlgBase::changeEvent(AEvent);
    // Another window may have filled the node clipboard meanwhile.
    if (AEvent->type() == QEvent::ActivationChange && isActiveWindow())
        ActionListUpdate();
}

void TDlgPlotLinearev3::closeEvent(QCloseEvent* AEvent)
{
    // Ignoring the event is how Qt is told to keep the window open. ActCloseExecute does not pass
    // here: it asks the same question itself and then hides the window.
    if (!MayDiscardChanges(*FPlotInfo))
    {
        AEvent->ignore();
        return;
    }
    TDlgBase::closeEvent(AEvent);
}

// Reads the tab and not the document, so while a switch is under way it already gives the new
// type. With no tab selected the index is -1 and this throws.
TDataType TDlgPlotLinearev3::GetSelectedDataType() const
{
    switch (edDatatype->currentIndex())
    {
    case 0:
        return dtLinear;
    case 1:
        return dtPlane;
    default:
        throw Exception("Unerwarteter TabIndex in TDlgPlotLinearev3.GetSelectedDatatype");
    }
}

TDisplayKind TDlgPlotLinearev3::SelectedDisplayKind() const
{
    // Everything but index 1 counts as colour, also -1 when no tab is selected. Saving the plot
    // uses the same method, so the file gets the kind shown on screen.
    return edDisplayKind->currentIndex() == 1 ? dkMonochrome : dkColor;
}

void TDlgPlotLinearev3::edDatatypeChange()
{
    // The tab's signal is connected in BuildForm, before the document exists; the flag keeps the
    // handler from using it too early.
    if (!FFormIsCompletelyConstructed)
        return;
    try
    {
        FPlotInfo->SetSelectedDataType(GetSelectedDataType());
    }
    catch (const ECancelled&)
    {
        // Cancelled while the other type was counted: the tab goes back to the type counted.
        SelectedDatatypeHasChanged(0, nullptr);
        // Returns without a repaint, since the type shown is again the one the plot was drawn for.
        return;
    }
    RepaintPlot();
}

// Brings the tab in line with the document. It ignores its arguments, which lets edDatatypeChange
// call it directly after a cancel.
void TDlgPlotLinearev3::SelectedDatatypeHasChanged(int, TObject*)
{
    const TDataType type = FPlotInfo->SelectedDataType();
    if (type != dtLinear && type != dtPlane)
        throw Exception(
            Format("Unerwarteter DataType (%d) in TDlgPlotLinearev3.SelectedDatatypeHasChanged", {std::int64_t{type}}));
    // Without the blocker setCurrentIndex would emit currentChanged and edDatatypeChange would set
    // the very type the document has just announced.
    const QSignalBlocker blocker(edDatatype);
    edDatatype->setCurrentIndex(type == dtLinear ? 0 : 1);
}

// Only one detail panel exists at a time. It is destroyed and built anew on each switch, so
// nothing held only in the panel survives; what has to last belongs in the document.
void TDlgPlotLinearev3::edDetailSwitcherChange()
{
    if (!FFormIsCompletelyConstructed)
        return;
    delete FDlgDetail;
    // Cleared before the next panel is made: if creating it throws, the destructor would otherwise
    // delete the old panel a second time.
    FDlgDetail = nullptr;
    switch (edDetailSwitcher->currentIndex())
    {
    case 0:
    {
        auto* panel = CreateEmbedded<TDlgRichtungsStatistik>(this, pnDetail, false);
        panel->SetRichtungsStatistik(FPlotInfo->RichtungsStatistik());
        FDlgDetail = panel;
        break;
    }
    case 1:
    {
        auto* panel = CreateEmbedded<TDlgIsolinienManager>(this, pnDetail, false);
        panel->SetIsolinienManager(FPlotInfo->IsolinienManager());
        // The panel asks whenever it needs the type, so it need not be told when the tab changes.
        panel->SetOnGetSelectedDataType([this](TDataType& AType) { AType = GetSelectedDataType(); });
        FDlgDetail = panel;
        break;
    }
    default:
        throw Exception("Unerwarteter Index bei edDetailSwitcherChange");
    }
    FDlgDetail->show();
}

void TDlgPlotLinearev3::FocusedNodeHasChanged(int, TObject* APayload)
{
    // The editors of the previously focused item are dropped first. The following call goes by the
    // manager's focused node and creates new ones only if that node holds a render item.
    HideRenderItemEditors();
    ShowRenderItemEditors();
    // For a null payload or a node that is no line or plane list the cast gives null, and the grid
    // is left without a source.
    FGridManager->SetDataSource(dynamic_cast<TRDLinearListNode*>(APayload));
    ActionListUpdate();
}

// Finds where a new node goes: into a focused folder, beside a focused list, and otherwise into
// the data root. The last case also covers no focus at all and a focused node of the diagram,
// statistics or contour branches.
TRDListNode* TDlgPlotLinearev3::IdentifyParentForNodeOperation() const
{
    TRDBaseNode* focused = FTreeViewManager->GetFocusedNode();
    if (auto* folder = dynamic_cast<TRDFolderNode*>(focused))
        return folder;
    if (IsLineOrPlaneList(focused))
        return static_cast<TRDListNode*>(focused->Parent());
    return FPlotInfo->Daten();
}

// Must be called after each change of focus, document or clipboard, because nothing here is
// observed. The actions switched here depend on the kind of the focused node; folders and the data
// root may be copied and cut, but they have no values to paste into.
void TDlgPlotLinearev3::ActionListUpdate()
{
    TRDBaseNode* focused = FTreeViewManager->GetFocusedNode();
    const bool isList = IsLineOrPlaneList(focused);
    const bool isDataNode =
        focused != nullptr && (focused == FPlotInfo->Daten() || isList || dynamic_cast<TRDFolderNode*>(focused));
    // Tells only that the clipboard holds text, not that the text is a table of orientations;
    // PasteLinear finds that out.
    const bool hasText = ClipboardHasText();
    findChild<QAction*>("ActCopyLinear")->setEnabled(isList);
    findChild<QAction*>("ActPasteLinear")->setEnabled(isList && hasText);
    findChild<QAction*>("ActPasteLineareAppend")->setEnabled(isList && hasText);
    findChild<QAction*>("ActCopyNode")->setEnabled(isDataNode);
    findChild<QAction*>("ActCutNode")->setEnabled(isDataNode);
    findChild<QAction*>("ActRichtungsRose2")->setEnabled(isDataNode);
    // Pasting needs something to paste.
    findChild<QAction*>("ActPasteNode")->setEnabled(isDataNode && NodeClipboard() != nullptr);
}

// --- File commands -------------------------------------------------------------------------------

void TDlgPlotLinearev3::ActNewExecute()
{
    if (MayDiscardChanges(*FPlotInfo))
        FPlotInfo->Reset();
}

void TDlgPlotLinearev3::ActFileOpenExecute()
{
    // The question about unsaved changes comes before the file dialog, so a refusal spares the
    // user the choice of a file.
    if (!MayDiscardChanges(*FPlotInfo))
        return;
    TFileDialogOptions options;
    options.Filter = BuildFilter({tr("Orientierungsdaten"), "*.od;*.tre", tr("Strixel-Dateien"), "*.lin;*.pla",
                                  tr("Lineare"), "*.lin", tr("Flächen"), "*.pla", tr("Alle Dateien"), "*.*"});
    options.DefaultExt = "od";
    if (ChooseFileToOpen(options))
        OpenFile(options.FileName);
}

bool TDlgPlotLinearev3::OpenKeepsFile(const QString& AFileName) const
{
    // Version-1 and Strixel files become a new orientation document without a file name.
    return QFileInfo(AFileName).suffix().toUpper() == "OD";
}

// Picks the reader by the file's extension and replaces the document. It does not ask about
// unsaved changes itself; ActFileOpenExecute does that beforehand.
void TDlgPlotLinearev3::OpenFile(const QString& AFileName)
{
    // Takes only what follows the last dot and compares it in upper case: "Probe.a.Tre" gives
    // "TRE".
    const QString extension = QFileInfo(AFileName).suffix().toUpper();
    // Checked before anything is loaded, so an unknown extension leaves the current document as it
    // is. It also means that the last branch below is reached with LIN or PLA only.
    if (extension != "OD" && extension != "TRE" && extension != "LIN" && extension != "PLA")
    {
        DialogService().ShowMessage(this, tr("Unbekannte Erweiterung für Datei \"%1\"").arg(AFileName));
        return;
    }
    // Lives until the method returns, so the wait cursor covers the drawing at the end as well as
    // the loading.
    const TWaitCursor wait;
    if (OpenKeepsFile(AFileName))
        FPlotInfo->LoadFromFile(AFileName);
    else if (extension == "TRE")
        TPlotInfoRichtungsDatenV1Neu(FPlotInfo.get()).LoadFromFile(AFileName);
    else
        FPlotInfo->ImportStrixel(AFileName);
    // Projecting 10^6 values for the first drawing held the window a frame: every command that
    // brings many values draws the plot ahead as the window's work.
    DrawDiagramsAhead();
}

QString TDlgPlotLinearev3::DocumentFilter() const
{
    return BuildFilter({tr("Orientierungsdaten"), "*.od", tr("Alle Dateien"), "*.*"});
}

void TDlgPlotLinearev3::ActSaveNodesExecute()
{
    SaveDocument(*FPlotInfo, DocumentFilter(), "od");
}

void TDlgPlotLinearev3::ActSaveNodesAsExecute()
{
    SaveDocumentAs(*FPlotInfo, DocumentFilter(), "od");
}

void TDlgPlotLinearev3::ActCloseExecute()
{
    if (!MayDiscardChanges(*FPlotInfo))
        return;
    hide();
    // The method runs inside a signal of the window's own action, so the window may not be deleted
    // here; deleteLater postpones it until control is back in the event loop.
    deleteLater();
}

// --- Nodes ---------------------------------------------------------------------------------------

void TDlgPlotLinearev3::AddNewNode(std::unique_ptr<TRDBaseNode> ANode)
{
    // Remembered before the pointer is moved away. The document owns the node from then on, and
    // the address is still needed to focus it.
    TRDBaseNode* node = ANode.get();
    // The parent follows the focus as it is before the node is added. As a new list takes the
    // focus, a second list added right after it becomes its sibling. A new folder is not focused,
    // so the next node goes where the folder went, not into it.
    FPlotInfo->AddNode(IdentifyParentForNodeOperation(), std::move(ANode));
    // A new line or plane list is there to be filled: focused, the grid shows it and pasting goes
    // into it at once.
    if (dynamic_cast<TRDLinearListNode*>(node) != nullptr)
        FTreeViewManager->SetFocusedNode(node);
}

void TDlgPlotLinearev3::ActFolderAddExecute()
{
    AddNewNode(TBaseNode::Create<TRDFolderNode>());
}

void TDlgPlotLinearev3::ActLinearAddExecute()
{
    AddNewNode(TBaseNode::Create<TRDLinearNode>());
}

void TDlgPlotLinearev3::ActPlaneAddExecute()
{
    AddNewNode(TBaseNode::Create<TRDPlaneNode>());
}

void TDlgPlotLinearev3::ActCopyNodeExecute()
{
    // Read before the long work starts, so the work itself does not have to touch the tree.
    const TRDBaseNode* focused = FTreeViewManager->GetFocusedNode();
    // The copy is made as long work, as a paste's is; a cancel leaves the clipboard as it was, and
    // the node it held is freed away from the window's thread.
    std::unique_ptr<TRDListWithDataNode> copied;
    RunLongWork(lwkRows,
                [&]
                {
                    if (focused == FPlotInfo->Daten())
                    {
                        // The data root itself cannot go into the clipboard. A folder takes its
                        // place, with the root's name and clones of all its children: a root with
                        // three lists becomes one folder with three lists when pasted.
                        std::unique_ptr<TRDFolderNode> folder = TBaseNode::Create<TRDFolderNode>();
                        folder->SetName(focused->GetName());
                        for (int i = 0; i < FPlotInfo->Daten()->Count(); ++i)
                            folder->Add(AsListWithData(FPlotInfo->Daten()->Nodes(i)->Clone()));
                        copied = std::move(folder);
                    }
                    else if (focused != nullptr)
                        copied = AsListWithData(focused->Clone());
                    // A last look after the copying, so that a cancel arriving near the end still
                    // keeps the copy out of the clipboard.
                    CheckWorkCancelled();
                });
    // The exchange puts the new node in place and hands the old one over for freeing. A paste that
    // holds the old node through its own shared pointer keeps it alive until that copy is done.
    LastingFreeAway()(std::exchange(NodeClipboard(), std::move(copied)));
    // The node clipboard sends no signal of its own, unlike the system clipboard, so the paste
    // action has to be refreshed here.
    ActionListUpdate();
}

void TDlgPlotLinearev3::ActCutNodeExecute()
{
    TRDBaseNode* focused = FTreeViewManager->GetFocusedNode();
    // The clipboard takes the node once it is out: a cancelled cut leaves the clipboard too.
    std::unique_ptr<TRDListWithDataNode> cut;
    // The root stays in the document; only its children are taken out and gathered in a folder of
    // the same name. They are moved and not cloned, so no values are copied.
    if (focused == FPlotInfo->Daten())
    {
        std::unique_ptr<TRDFolderNode> folder = TBaseNode::Create<TRDFolderNode>();
        folder->SetName(focused->GetName());
        for (std::unique_ptr<TRDBaseNode>& node : FPlotInfo->ExtractAll())
            folder->Add(std::move(node));
        cut = std::move(folder);
    }
    else if (focused != nullptr)
        cut = AsListWithData(FPlotInfo->Extract(focused));
    LastingFreeAway()(std::exchange(NodeClipboard(), std::move(cut)));
    ActionListUpdate();
}

// A focused folder or the data root receives the copy inside; for a focused list it goes beside
// it. Unlike IdentifyParentForNodeOperation this does not fall back to the data root: any other
// kind of node is an error, and ActionListUpdate keeps the action disabled for it.
void TDlgPlotLinearev3::ActPasteNodeExecute()
{
    TRDBaseNode* focused = FTreeViewManager->GetFocusedNode();
    if (focused == nullptr)
        throw Exception("Kein Knoten ausgewählt in ActPasteNodeExecute");
    TRDListNode* target = nullptr;
    if (focused == FPlotInfo->Daten())
        target = FPlotInfo->Daten();
    else if (auto* folder = dynamic_cast<TRDFolderNode*>(focused))
        target = folder;
    else if (IsLineOrPlaneList(focused))
        target = static_cast<TRDListNode*>(focused->Parent());
    else
        throw Exception(std::string("Unerwarteter Knotentyp ") + focused->ClassName() + " in ActPaseNodeExecute");
    const std::shared_ptr<const TRDListWithDataNode> source = NodeClipboard();
    if (source == nullptr)
        return;
    // The copy of a node of 10^6 orientations held the window ten frames: it is made as long
    // work, and a cancel leaves tree and clipboard as they were.
    std::unique_ptr<TRDListWithDataNode> copy;
    RunLongWork(lwkRows,
                [&]
                {
                    // A clone is inserted and the original stays in the clipboard, so the same
                    // node can be pasted several times and into several windows.
                    copy = AsListWithData(source->Clone());
                    CheckWorkCancelled();
                });
    // The document is touched only after the long work has ended, with a finished copy, so the
    // tree never shows part of a node.
    FPlotInfo->AddNode(target, std::move(copy));
    DrawDiagramsAhead();
}

// --- Values through the clipboard ----------------------------------------------------------------

void TDlgPlotLinearev3::ActCopyLinearExecute()
{
    auto* list = dynamic_cast<TRDLinearListNode*>(FTreeViewManager->GetFocusedNode());
    if (list == nullptr)
        return;
    // One row for each orientation and two columns: a list of 5 values gives a table of 5 by 2.
    TDataImportContainer table(list->GetDataCount(), 2);
    list->Export(table);
    CopyTableToClipboard(table);
}

// Shared by both paste commands; AAppend decides whether the rows replace the list's values or
// follow them. Without a focused list, or with no table in the clipboard, nothing happens.
void TDlgPlotLinearev3::PasteLinear(bool AAppend)
{
    auto* list = dynamic_cast<TRDLinearListNode*>(FTreeViewManager->GetFocusedNode());
    if (list == nullptr)
        return;
    const std::optional<TDataImportContainer> table = OrientationTableFromClipboard();
    // The order of the two conditions matters: the user is asked about the import only if there is
    // a table to import. Whether the list is still empty is passed along to that question.
    if (!table || !MayImportInto(*FPlotInfo, AAppend ? imAppend : imReplace, list->GetDataCount() == 0))
        return;
    FPlotInfo->ImportRows(*list, *table, AAppend);
    // The list changed under the grid while the focus stayed, so no focus announcement adjusts the
    // number of rows.
    FGridManager->UpdateRowCount();
    DrawDiagramsAhead();
}

void TDlgPlotLinearev3::ActPasteLinearExecute()
{
    PasteLinear(false);
}

void TDlgPlotLinearev3::ActPasteLineareAppendExecute()
{
    PasteLinear(true);
}

void TDlgPlotLinearev3::ActImportCISK40Execute()
{
    TFileDialogOptions options;
    options.Title = CommandTitle("ActImportCISK40");
    options.Filter = BuildFilter({tr("Crystal Imaging System K40"), "*.dat", tr("Alle Dateien"), "*.*"});
    if (DialogService().OpenFileName(this, options))
        ImportCISK40(options.FileName);
}

void TDlgPlotLinearev3::ImportCISK40(const QString& AFileName)
{
    // toStdString encodes the path as UTF-8, which is what the import receives.
    FPlotInfo->ImportCISK40File(AFileName.toStdString());
    DrawDiagramsAhead();
}

void TDlgPlotLinearev3::ActAddIsolinieExecute()
{
    // Only the manager is told. The plot and the tree learn of the new level through the callbacks
    // registered in the constructor.
    FPlotInfo->IsolinienManager()->AddIsoline();
}

// --- Statistics ----------------------------------------------------------------------------------

void TDlgPlotLinearev3::ActStatisticsCopyExecute()
{
    // The table is created for this call and owned here; it is freed on return, after the
    // clipboard copy is made.
    const std::unique_ptr<TDataImportContainer> table =
        FPlotInfo->RichtungsStatistik()->CreateDataImportContainer(LocaleFormatSettings());
    CopyTableToClipboard(*table);
}

void TDlgPlotLinearev3::ActStatisticsSaveAsExecute()
{
    TFileDialogOptions options;
    options.Title = tr("Statisik speichern als");
    options.Filter = BuildFilter({tr("Text"), "*.txt", tr("Alle Dateien"), "*.*"});
    options.DefaultExt = "txt";
    if (DialogService().SaveFileName(this, options))
        SaveStatistics(options.FileName);
}

void TDlgPlotLinearev3::SaveStatistics(const QString& AFileName) const
{
    // Built in the same way as the table for the clipboard, so file and clipboard carry the same
    // figures in the same number format.
    SaveResultTable(*FPlotInfo->RichtungsStatistik()->CreateDataImportContainer(LocaleFormatSettings()), AFileName);
}

// --- Windows -------------------------------------------------------------------------------------

void TDlgPlotLinearev3::ActCloneExecute()
{
    auto* clone = TDlgBase::CreateForm<TDlgPlotLinearev3>(parentWidget());
    clone->SetOnClose(OnClose());
    // The document is copied before the clone is shown, so the window does not first appear empty.
    clone->PlotInfo()->LoadCopyOf(*FPlotInfo, true);
    clone->show();
    // The clone's first drawing is its own long work, as after an open.
    const TCommandScope command(clone);
    clone->DrawDiagramsAhead();
}

void TDlgPlotLinearev3::ActEigenwertDiagrammeExecute()
{
    // Data that cannot become eigenvalue data leave no hidden window behind.
    std::unique_ptr<TDlgEigenwerte> window(TDlgBase::CreateForm<TDlgEigenwerte>(parentWidget()));
    const int rounded = ConvertData(*FPlotInfo, *window->PlotInfo());
    window->SetOnClose(OnClose());
    // Ownership is given up only after the conversion succeeded. Without the release the window
    // would be destroyed at the end of the method.
    TDlgEigenwerte* shown = window.release();
    shown->show();
    TellRoundedToWholeDegrees(shown, rounded);
}

// Collects the checked lists under the focused node into one new rose. The focused node may be the
// data root, a folder or a single list; without a list node in focus no window is opened.
void TDlgPlotLinearev3::ActRichtungsRose2Execute()
{
    auto* focused = dynamic_cast<TRDListNode*>(FTreeViewManager->GetFocusedNode());
    if (focused == nullptr)
        return;
    TDataImportContainer table;
    auto* window = TDlgBase::CreateForm<TDlgRichtungsrose2>(parentWidget());
    window->SetOnClose(OnClose());
    bool append = false;
    // What the rose took, rounded and left out, told once for all lists.
    TAngleImportReport report;
    // The first list replaces the rose's angles, every further one is appended.
    const auto importData = [&](const TRDLinearListNode& AList)
    {
        // An unchecked list leaves the append flag alone, so the first checked list is the one
        // that replaces.
        if (!AList.GetChecked())
            return;
        // One table serves all the lists in turn, so it is fitted to the current list before the
        // export fills it.
        table.Resize(AList.GetDataCount(), 2, true);
        AList.Export(table);
        const bool isLine = dynamic_cast<const TRDLinearNode*>(&AList) != nullptr;
        report += window->PlotInfo()->Angles().Import(table, isLine ? idtLinear : idtPlane, append);
        // With a folder of lists A (unchecked), B and C, A is skipped, B is imported with append
        // false and C with append true, so the rose ends up with the angles of B and C.
        append = true;
    };
    // A std::function and not a plain lambda, because the body calls itself by name for nested
    // folders.
    const std::function<void(const TRDListNode&)> processListNode = [&](const TRDListNode& AList)
    {
        // An unchecked folder keeps out everything below it, even checked lists. The data root is
        // exempt: its own check mark does not count here.
        if (&AList != FPlotInfo->Daten() && !AList.GetChecked())
            return;
        if (const auto* list = dynamic_cast<const TRDLinearListNode*>(&AList))
        {
            importData(*list);
            return;
        }
        for (int i = 0; i < AList.Count(); ++i)
        {
            if (const auto* list = dynamic_cast<const TRDLinearListNode*>(AList.Nodes(i)))
                importData(*list);
            else if (const auto* group = dynamic_cast<const TRDListNode*>(AList.Nodes(i)))
                processListNode(*group);
        }
    };
    // A focused list takes the early branch and is imported alone. If everything is unchecked,
    // nothing is imported and the window still opens.
    processListNode(*focused);
    window->show();
    TellAngleImport(window, report);
}

void TDlgPlotLinearev3::ActSavePlotAsExecute()
{
    SaveDiagramm(*FDiagrammPlot, this, 1000, 1000, SelectedDisplayKind());
}

// --- Plot pane -----------------------------------------------------------------------------------

void TDlgPlotLinearev3::NodesHaveChanged(int, TObject* APayload)
{
    // A node about to be removed is still in the tree but freed right after: none of its items
    // may stay in the list the next paint draws.
    const auto* removal = dynamic_cast<TNodeWillBeRemoved*>(APayload);
    // Used only for comparing addresses. It is null for all other announcements and then matches
    // no node.
    const TBaseNode* removed = removal != nullptr ? removal->Node() : nullptr;
    // The list is built from scratch each time, so it mirrors the check marks of the tree without
    // tracking single changes.
    FDiagrammPlot->ClearRenderItems();
    // The items are entered root by root in this fixed order: diagram, statistics, contours, data.
    // An unchecked root contributes nothing, whatever the marks below it say.
    for (const TRDListNode* root : std::initializer_list<const TRDListNode*>{
             FPlotInfo->Diagramm(), FPlotInfo->Statistik(), FPlotInfo->Isolinien(), FPlotInfo->Daten()})
        if (root->GetChecked())
            AddRenderItems(*root, removed);
    // Switching layers on or off draws only what lies above the first one switched, and puts the
    // data lists in again as they were drawn. A layer whose node changed is drawn again from it
    // up; what changes such a node is the layer's own setting or switch, which its drawing version
    // tells, so a layer kept apart and only switched is put in again. A node going frees its
    // items, and a tree taken over may bring other data into the same items: then everything is
    // drawn again.
    const auto* changed = dynamic_cast<TNodeHasChanged*>(APayload);
    // Null if the payload is missing, announces something other than a changed node, or names a
    // node without a render item; those cases fall through to the comparison of the layer lists.
    const auto* layerNode = changed != nullptr ? dynamic_cast<TRDRenderItemNode*>(changed->Node()) : nullptr;
    if (removal != nullptr || dynamic_cast<TTreeHasChanged*>(APayload) != nullptr)
        RepaintPlot();
    else if (layerNode != nullptr)
        pbPlot->LayerSettingHasChanged(layerNode->RI());
    else
        pbPlot->LayerListHasChanged();
    // The announced change may concern the very list the grid shows, so its source is set again
    // from the current focus.
    FGridManager->SetDataSource(dynamic_cast<TRDLinearListNode*>(FTreeViewManager->GetFocusedNode()));
    ActionListUpdate();
}

// Walks the subtree depth first, so the items enter the renderer in tree order.
void TDlgPlotLinearev3::AddRenderItems(const TRDListNode& AList, const TBaseNode* ASkipped)
{
    for (int i = 0; i < AList.Count(); ++i)
    {
        TRDBaseNode* child = AList.Nodes(i);
        // Skips the child together with everything below it. Thus no item of a folder about to be
        // freed gets in, and unchecking a folder hides its lists without altering their own marks.
        if (child == ASkipped || !child->GetChecked())
            continue;
        if (auto* item = dynamic_cast<TRDRenderItemNode*>(child))
            FDiagrammPlot->AddRenderItem(item->RI());
        else if (auto* list = dynamic_cast<TRDListNode*>(child))
            AddRenderItems(*list, ASkipped);
    }
}

void TDlgPlotLinearev3::RepaintPlot()
{
    pbPlot->Invalidate();
}

TPoint TDlgPlotLinearev3::ProjectionCenter() const
{
    return FNetTracker->Center();
}

int TDlgPlotLinearev3::ProjectionRadius() const
{
    return FNetTracker->Radius();
}

// Another projection or hemisphere moves every value of the plot: it is drawn anew as the
// window's work.
void TDlgPlotLinearev3::edProjectionChange()
{
    // The box index is passed on as the projection, so the order of the items filled in by
    // SetupEdProjection must match the projection type's values.
    SetProjectionTypeFromIndex(FPlotInfo->Projector(), edProjection->currentIndex());
    DrawDiagramsAhead();
}

void TDlgPlotLinearev3::edSphereChange()
{
    SetSphereTypeFromIndex(FPlotInfo->Projector(), edSphere->currentIndex());
    DrawDiagramsAhead();
}

void TDlgPlotLinearev3::ProjectorHasChanged()
{
    RepaintPlot();
    // The boxes are set from the projector. Without the blockers each setCurrentIndex would run
    // edProjectionChange or edSphereChange and set the projector again out of its own
    // announcement.
    const QSignalBlocker projection(edProjection);
    const QSignalBlocker sphere(edSphere);
    edProjection->setCurrentIndex(FPlotInfo->Projector().ProjectionType());
    edSphere->setCurrentIndex(FPlotInfo->Projector().SphereType());
}

void TDlgPlotLinearev3::SetupEdSphere()
{
    const QSignalBlocker blocker(edSphere);
    // The item order has to match the sphere type's values, as the index is used as the value in
    // both directions.
    TranslateStrings(edSphere, {tr("Obere Halbkugel"), tr("Untere Halbkugel")});
    // Refilling the box can change its selection, so the index is taken from the projector again.
    edSphere->setCurrentIndex(FPlotInfo->Projector().SphereType());
}

void TDlgPlotLinearev3::SetupEdProjection()
{
    const QSignalBlocker blocker(edProjection);
    TranslateStrings(edProjection, {tr("Lambert"), tr("Stereographisch"), tr("Orthographisch"), tr("Kavraiskii")});
    edProjection->setCurrentIndex(FPlotInfo->Projector().ProjectionType());
}

void TDlgPlotLinearev3::SetupEdTracker()
{
    const QSignalBlocker blocker(edTracker);
    TranslateStrings(edTracker, {tr("kein"), tr("Linear"), tr("Fläche")});
    // Restores the choice that BeforeTranslation saved, in the newly translated items.
    edTracker->setCurrentIndex(FTrackingItemIndex);
}

// --- Property panel ------------------------------------------------------------------------------

void TDlgPlotLinearev3::SetupRenderItemEditInfos()
{
    TRenderItemEditorManager& manager = *FRenderItemEditorManager;
    // Without clearing, each change of language would add a second set of editors beside the
    // first. Whoever calls this has to create the visible editors again, as AfterTranslation does.
    manager.Clear();

    // The functions come in pairs: FromRI loads the control from the item, ToRI writes the
    // control's value back. The casts are not checked, so a pair may only be registered with an
    // editor whose control has the type cast to.
    const auto colorFromRI = [](TRIBase* ARI, QWidget* AControl)
    { qobject_cast<TColorBox*>(AControl)->SetSelected(ARI->GetColor()); };
    const auto colorToRI = [](QWidget* AControl, TRIBase* ARI)
    { ARI->SetColor(qobject_cast<TColorBox*>(AControl)->Selected()); };
    // The cast to TRILineareBase is unchecked too; this pair and the size pair below are
    // registered for TRILinear and TRIPlane alone.
    const auto symbolFromRI = [](TRIBase* ARI, QWidget* AControl)
    { qobject_cast<QComboBox*>(AControl)->setCurrentIndex(static_cast<TRILineareBase*>(ARI)->Symbol()); };
    const auto symbolToRI = [](QWidget* AControl, TRIBase* ARI)
    {
        // The index is -1 while nothing is selected. The range check keeps that, and anything past
        // the last symbol, from being cast to the enum.
        const int index = qobject_cast<QComboBox*>(AControl)->currentIndex();
        if (index >= 0 && index < CSymbolCount)
            static_cast<TRILineareBase*>(ARI)->SetSymbol(static_cast<TSymbol>(index));
    };
    const auto symbolSizeFromRI = [](TRIBase* ARI, QWidget* AControl)
    { qobject_cast<QComboBox*>(AControl)->setCurrentIndex(static_cast<TRILineareBase*>(ARI)->SymbolSize()); };
    const auto symbolSizeToRI = [](QWidget* AControl, TRIBase* ARI)
    {
        const int index = qobject_cast<QComboBox*>(AControl)->currentIndex();
        if (index >= 0 && index < CSymbolSizeCount)
            static_cast<TRILineareBase*>(ARI)->SetSymbolSize(static_cast<TSymbolSize>(index));
    };
    // Valid only for items derived from TRIRichtungsStatistikSpot, hence registered just for
    // TRIEigenvektoren and TRISchwerpunkt.
    const auto textColorFromRI = [](TRIBase* ARI, QWidget* AControl)
    { qobject_cast<TColorBox*>(AControl)->SetSelected(static_cast<TRIRichtungsStatistikSpot*>(ARI)->TextColor()); };
    const auto textColorToRI = [](QWidget* AControl, TRIBase* ARI)
    { static_cast<TRIRichtungsStatistikSpot*>(ARI)->SetTextColor(qobject_cast<TColorBox*>(AControl)->Selected()); };
    const auto filledFromRI = [](TRIBase* ARI, QWidget* AControl)
    { qobject_cast<QCheckBox*>(AControl)->setChecked(static_cast<TRIIsoLinie*>(ARI)->GetFilled()); };
    const auto filledToRI = [](QWidget* AControl, TRIBase* ARI)
    { static_cast<TRIIsoLinie*>(ARI)->SetFilled(qobject_cast<QCheckBox*>(AControl)->isChecked()); };
    const auto angleDistanceFromRI = [](TRIBase* ARI, QWidget* AControl)
    {
        auto* box = qobject_cast<QComboBox*>(AControl);
        // The box is searched by text, as its index says nothing about the angle: a distance of 10
        // selects the item "10". If there is no such item findText gives -1 and the box shows no
        // selection.
        box->setCurrentIndex(box->findText(QString::number(static_cast<TRINetz*>(ARI)->AngleDistance())));
    };
    const auto angleDistanceToRI = [](QWidget* AControl, TRIBase* ARI)
    {
        auto* box = qobject_cast<QComboBox*>(AControl);
        // With no selection the item keeps its distance; otherwise an empty text would turn into
        // 0.
        if (box->currentIndex() >= 0)
            static_cast<TRINetz*>(ARI)->SetAngleDistance(box->currentText().toInt());
    };

    const QString color = tr("Farbe");
    manager.Add<TRIScale>(std::make_unique<TRIEIColorEditor>(color, colorFromRI, colorToRI));
    manager.Add<TRINorth>(std::make_unique<TRIEIColorEditor>(color, colorFromRI, colorToRI));
    manager.Add<TRICenter>(std::make_unique<TRIEIColorEditor>(color, colorFromRI, colorToRI));
    // Both classes get the same three editors, so the loop works with class values instead of a
    // template argument.
    for (const TRIClass symbols : {RIClassOf<TRILinear>(), RIClassOf<TRIPlane>()})
    {
        manager.Add(symbols, std::make_unique<TRIEIColorEditor>(color, colorFromRI, colorToRI));
        manager.Add(symbols, std::make_unique<TRIEISymbolEditor>(tr("Symbol"), symbolFromRI, symbolToRI));
        manager.Add(symbols,
                    std::make_unique<TRIEISymbolSizeEditor>(tr("Symbolgröße"), symbolSizeFromRI, symbolSizeToRI));
    }
    manager.Add<TRIGrosskreis>(std::make_unique<TRIEIColorEditor>(color, colorFromRI, colorToRI));
    // These spots carry a label, so the colour of the point and that of the text are edited
    // separately.
    for (const TRIClass spots : {RIClassOf<TRIEigenvektoren>(), RIClassOf<TRISchwerpunkt>()})
    {
        manager.Add(spots, std::make_unique<TRIEIColorEditor>(tr("Punktfarbe"), colorFromRI, colorToRI));
        manager.Add(spots, std::make_unique<TRIEIColorEditor>(tr("Schriftfarbe"), textColorFromRI, textColorToRI));
    }
    manager.Add<TRIVertrauenskegel>(std::make_unique<TRIEIColorEditor>(color, colorFromRI, colorToRI));
    manager.Add<TRISphaerischerOeffnungsgrad>(std::make_unique<TRIEIColorEditor>(color, colorFromRI, colorToRI));
    manager.Add<TRIIsoLinie>(std::make_unique<TRIEIColorEditor>(color, colorFromRI, colorToRI));
    manager.Add<TRIIsoLinie>(std::make_unique<TRIEICheckboxEditor>(tr("Gefüllt"), filledFromRI, filledToRI));
    manager.Add<TRINetz>(
        std::make_unique<TRIEIAngleDistanceEditor>(tr("Winkelabstand"), angleDistanceFromRI, angleDistanceToRI));
}

void TDlgPlotLinearev3::ShowRenderItemEditors()
{
    // Folders, value lists and an empty focus all give null here and clear the panel; only a node
    // with a render item has properties to edit.
    auto* node = dynamic_cast<TRDRenderItemNode*>(FTreeViewManager->GetFocusedNode());
    if (node == nullptr)
    {
        HideRenderItemEditors();
        return;
    }
    FRenderItemEditorManager->CreateEditors(node->RI(), edRenderItemPanel, edRenderItemPanel);
}

void TDlgPlotLinearev3::HideRenderItemEditors()
{
    // Passing no item takes the present editors away and creates none.
    FRenderItemEditorManager->CreateEditors(nullptr, edRenderItemPanel, edRenderItemPanel);
}
