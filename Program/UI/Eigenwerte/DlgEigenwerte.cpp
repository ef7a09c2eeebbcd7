/*
 * Runs the window for eigenvalue diagrams: a tree of data sets, two grids, three diagrams on tabs
 * and a tree of drawing settings, all fed by one document, FPlotInfo. Commands change the document
 * or the focused node; the document's signals, subscribed to in the constructor, then refresh
 * trees, grids, actions and the drawing. The constructor builds the widgets first, then document,
 * managers and diagrams, and resets the document last; the destructor takes the helpers down
 * before the document they point to. Texts are set in AfterTranslation, which finds actions, menus
 * and labels by the object names given while building. Cut and copied nodes go through a clipboard
 * shared by all windows of this class.
 */
#include "DlgEigenwerte.h"

#include "Mathematik/DataImportContainer.h"
#include "Mathematik/Exceptions.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/WorkProgress.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Base/LongWork.h"
#include "Model/LinearParser.h"
#include "Model/Orientierung/ConvertRoutines.h"
#include "Model/Orientierung/DiagrammEigenwerte.h"
#include "Model/Orientierung/NodesEigenwerte.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenV1Neu.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"
#include "UI/Base/ClipboardTable.h"
#include "UI/Base/ColorBox.h"
#include "UI/Base/ComboBoxWrapper.h"
#include "UI/Base/DiagrammExport.h"
#include "UI/Base/DiagrammPaintBox.h"
#include "UI/Base/DialogService.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/VirtualStringTree.h"
#include "UI/Base/WaitCursor.h"
#include "UI/Eigenwerte/GridManagerEigenwerte.h"
#include "UI/Eigenwerte/TVMEigenwerte.h"
#include "UI/Orientierung/DlgPlotLinearev3.h"
#include "UI/Orientierung/GridManagerRichtungsdaten.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

// The one cookie given with all subscriptions of this window. Since it is the same for each
// signal, a handler cannot tell from it which signal called.
constexpr int CCookie = 1;
// The design width of the list pages; wider where their grids need it.
constexpr int CListsMinimumWidth = 230;

// Owns its node for as long as the program runs; shared by every eigenvalue window, and by a
// paste copying it away from the window's thread while another window may replace it.
std::shared_ptr<TEVBaseNode>& NodeClipboard()
{
    // Made on the first call. Callers get a reference to the pointer itself, so they can empty or
    // replace it; whoever took a copy of the pointer before keeps the old node alive.
    static std::shared_ptr<TEVBaseNode> Node;
    return Node;
}

// Deep copies are asked for through the base class, so the result has to be brought back to the
// eigenvalue node type.
std::unique_ptr<TEVBaseNode> CloneNode(const TEVBaseNode& ANode)
{
    std::unique_ptr<TBaseNode> copy = ANode.Clone();
    // The cast is unchecked and relies on a clone having the type of its source. Nothing between
    // release and the new owner can throw, so the node is not lost on the way.
    return std::unique_ptr<TEVBaseNode>(static_cast<TEVBaseNode*>(copy.release()));
}

} // namespace

// The caller borrows the node and must not delete it. The result is null while the clipboard is
// empty, and the pointer goes stale when a later cut or copy in any of these windows replaces the
// node.
TEVBaseNode* TDlgEigenwerte::NodeToBeCloned()
{
    return NodeClipboard().get();
}

TDlgEigenwerte::TDlgEigenwerte(QWidget* AOwner) : TDlgBase(AOwner)
{
    setObjectName("DlgEigenwerte");
    // Comes first because the wrappers and managers below are handed the widgets it makes.
    BuildForm();
    FSymbolWrapper = std::make_unique<TSymbolComboboxWrapper>(edSymbol);
    FSymbolSizeWrapper = std::make_unique<TSymbolSizeComboboxWrapper>(edSymbolSize);
    FPlotInfo = std::make_unique<TPlotInfoEigenwerte>();
    FPlotInfo->FileStatusHasChanged().RegisterCallback(
        this, [this](int ACookie, TObject* APayload) { FileStatusHasChanged(ACookie, APayload); }, CCookie);
    FPlotInfo->AutomaticAutoFitHasChanged().RegisterCallback(
        this, [this](int, TObject*) { edAutofit->setChecked(FPlotInfo->AutomaticAutoFit()); }, CCookie);
    FPlotInfo->ShowNumbersHasChanged().RegisterCallback(
        this, [this](int, TObject*) { edShowNumbers->setChecked(FPlotInfo->ShowNumbers()); }, CCookie);

    FDataTreeViewManager = std::make_unique<TTVMEigenwertData>(edDataTree, FPlotInfo.get());
    // The lambda looks up FDataGridManager when it is called, not when it is registered. That
    // manager is made further down, so a focus change must not arrive before then.
    FDataTreeViewManager->FocusedNodeHasChanged().RegisterCallback(
        this,
        [this](int, TObject*)
        {
            FDataGridManager->SetDataSource(FDataTreeViewManager->GetFocusedNode());
            UpdateActions();
        },
        CCookie);
    FRenderTreeManager = std::make_unique<TTVMEigenwertRenderer>(edRenderTree);
    FRenderTreeManager->FollowLoadsOf(FPlotInfo.get());
    FRenderTreeManager->FocusedNodeHasChanged().RegisterCallback(
        this, [this](int ACookie, TObject* APayload) { RenderTreeFocusedNodeHasChanged(ACookie, APayload); }, CCookie);
    // One subscription runs both steps to fix their order: the render tree takes in the change
    // first, then the window refreshes its grids and actions.
    FPlotInfo->NodesHaveChanged().RegisterCallback(
        this,
        [this](int ACookie, TObject* APayload)
        {
            FRenderTreeManager->NodesHaveChanged(ACookie, APayload);
            NodesHaveChanged(ACookie, APayload);
        },
        CCookie);
    FPlotInfo->ScaleHasChanged().RegisterCallback(
        this, [this](int, TObject*) { pnDisplayArea->Invalidate(); }, CCookie);

    FDataGridManager = std::make_unique<TGridManagerEigenwerteData>(edData);
    // Tree and grid put the same question before a drop replaces data. It is answered when they
    // ask, from the document's state at that moment.
    for (TDragDropManager* drops : {&FDataTreeViewManager->DragDropManager(), &FDataGridManager->DragDropManager()})
        drops->SetMayReplace([this] { return MayImport(*FPlotInfo, imReplace); });
    FEigenvalueGridManager = std::make_unique<TGridManagerEigenwerteWerte>(edEigenwerte);
    FEigenvalueGridManager->SelectionHasChanged().RegisterCallback(
        this, [this](int ACookie, TObject* APayload) { SelectedEigenwertHasChanged(ACookie, APayload); }, CCookie);
    // Stays hidden until a node of the render tree is focused; RenderTreeFocusedNodeHasChanged
    // shows it.
    pnEditInfo->hide();

    FDiagrammVollmer = std::make_unique<TDiagrammVollmer>(FPlotInfo.get());
    FDiagrammWoodcock = std::make_unique<TDiagrammWoodcock>(FPlotInfo.get());
    FDiagrammWoodcockNaylor = std::make_unique<TDiagrammWoodcockNaylor>(FPlotInfo.get());
    // The positions are those of the tabs in BuildForm: 0 Woodcock, 1 Vollmer, 2 Woodcock Naylor.
    // The array only borrows the diagrams; the three unique pointers own them.
    FDiagramme[0] = FDiagrammWoodcock.get();
    FDiagramme[1] = FDiagrammVollmer.get();
    FDiagramme[2] = FDiagrammWoodcockNaylor.get();
    // Follows all subscriptions, managers and diagrams, so that whatever it signals finds its
    // receivers in place.
    FPlotInfo->Reset();
    ShowDiagramm();
    UpdateActions();
}

TDlgEigenwerte::~TDlgEigenwerte()
{
    // The paint box holds a plain pointer to the shown diagram, so it has to let go before the
    // diagrams are deleted.
    pnDisplayArea->SetDiagramm(nullptr);
    FDiagrammVollmer.reset();
    FDiagrammWoodcock.reset();
    FDiagrammWoodcockNaylor.reset();
    FEigenvalueGridManager.reset();
    FDataGridManager.reset();
    FDataTreeViewManager.reset();
    FRenderTreeManager.reset();
    // Released after the diagrams and the data tree manager, which were built with a pointer to
    // it. The widgets are still alive here, as Qt deletes a window's children later, in the base
    // class destructor.
    FPlotInfo.reset();
    FSymbolSizeWrapper.reset();
    FSymbolWrapper.reset();
}

// Most texts are left empty here. AfterTranslation fills them by object name, so a name changed
// here has to be changed there and in UpdateActions as well.
void TDlgEigenwerte::BuildForm()
{
    resize(1204, 482);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The window is never smaller than its panels need for their texts.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    // In a horizontal layout a strut sets the least height, here 300 pixels.
    layout->addStrut(300);
    layout->addWidget(splitter);

    edDataTree = new TVirtualStringTree(splitter);
    edDataTree->setObjectName("edDataTree");
    edDataTree->setMinimumWidth(100);

    pcLists = new QTabWidget(splitter);
    pcLists->setObjectName("pcLists");
    edData = new TDrawGrid();
    edData->setObjectName("edData");
    SetupRichtungsdatenGridColumns(*edData);
    edEigenwerte = new TDrawGrid();
    edEigenwerte->setObjectName("edEigenwerte");
    SetupEigenwertGridColumns(*edEigenwerte);
    // The grids were made without a parent; adding them as pages hands them to the tab widget,
    // which then deletes them.
    pcLists->addTab(edData, QString());
    pcLists->addTab(edEigenwerte, QString());
    pcLists->widget(0)->setProperty("page", "tbData");
    pcLists->setCurrentIndex(1);

    auto* pnDiagramm = new QWidget(splitter);
    pnDiagramm->setObjectName("pnDiagramm");
    pnDiagramm->setMinimumWidth(300);
    auto* diagramLayout = new QVBoxLayout(pnDiagramm);
    edDiagramm = new QTabBar(pnDiagramm);
    edDiagramm->setObjectName("edDiagramm");
    // The order is a contract: the tab index picks the entry of FDiagramme, and UpdateActions
    // tests for tabs 0 and 2.
    for (const char* tab : {"Woodcock", "Vollmer", "Woodcock Naylor"})
        edDiagramm->addTab(tab);
    pnDisplayArea = new TDiagrammPaintBox(pnDiagramm);
    pnDisplayArea->setObjectName("pnDisplayArea");
    // Drawn once per change: a diagram of 10^5 sets is not drawn again for every repaint.
    pnDisplayArea->SetCacheDrawing(true);
    auto* buttons = new QHBoxLayout();
    auto* btnStandard = new QPushButton(pnDiagramm);
    btnStandard->setObjectName("btnStandard");
    auto* btnAnpassen = new QPushButton(pnDiagramm);
    btnAnpassen->setObjectName("btnAnpassen");
    auto* checks = new QVBoxLayout();
    edAutofit = new QCheckBox(pnDiagramm);
    edAutofit->setObjectName("edAutofit");
    edShowNumbers = new QCheckBox(pnDiagramm);
    edShowNumbers->setObjectName("edShowNumbers");
    checks->addWidget(edAutofit);
    checks->addWidget(edShowNumbers);
    buttons->addWidget(btnStandard);
    buttons->addWidget(btnAnpassen);
    buttons->addLayout(checks);
    buttons->addStretch();
    diagramLayout->addWidget(edDiagramm);
    // The stretch factor gives spare height to the drawing, not to the tabs or the buttons.
    diagramLayout->addWidget(pnDisplayArea, 1);
    diagramLayout->addLayout(buttons);

    auto* pnRight = new QWidget(splitter);
    pnRight->setObjectName("pnRight");
    pnRight->setMinimumWidth(100);
    auto* rightLayout = new QVBoxLayout(pnRight);
    edRenderTree = new TVirtualStringTree(pnRight);
    edRenderTree->setObjectName("edRenderTree");
    pnEditInfo = BuildEditInfo(pnRight);
    rightLayout->addWidget(edRenderTree, 1);
    rightLayout->addWidget(pnEditInfo);
    // The widths follow the order in which the panels were added: data tree, lists, diagram, right
    // panel. They add up to the width of 1204 set above, so the panels start out at about these
    // sizes.
    splitter->setSizes({216, 238, 511, 239});

    // Actions before menus: BuildMenus looks up ActSaveAs by name and connects to it.
    BuildActions(btnStandard, btnAnpassen);
    BuildMenus();
}

QWidget* TDlgEigenwerte::BuildEditInfo(QWidget* AParent)
{
    auto* panel = new QWidget(AParent);
    panel->setObjectName("pnEditInfo");
    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    edColor = new TColorBox(panel);
    edColor->setObjectName("edColor");
    edSymbol = new QComboBox(panel);
    edSymbol->setObjectName("edSymbol");
    edSymbolSize = new QComboBox(panel);
    edSymbolSize->setObjectName("edSymbolSize");
    // Pairs each label's object name with its field. The row in this table is also the row in the
    // grid layout, and AfterTranslation finds the labels by these names.
    const std::pair<const char*, QWidget*> rows[] = {
        {"lbColor", edColor}, {"lbSymbol", edSymbol}, {"lbSymbolSize", edSymbolSize}};
    for (int row = 0; row < 3; ++row)
    {
        auto* label = new QLabel(panel);
        label->setObjectName(rows[row].first);
        // With a buddy, a mnemonic in the label's text moves the focus to the field.
        label->setBuddy(rows[row].second);
        layout->addWidget(label, row, 0);
        layout->addWidget(rows[row].second, row, 1);
    }
    layout->setColumnStretch(1, 1);
    connect(edColor, &TColorBox::SelectedChanged, this, &TDlgEigenwerte::edColorSelect);
    // This signal also comes when code sets the index or empties the list. That is why
    // RenderTreeFocusedNodeHasChanged blocks it and the handlers test for a negative index.
    connect(edSymbol, &QComboBox::currentIndexChanged, this, &TDlgEigenwerte::edSymbolSelect);
    connect(edSymbolSize, &QComboBox::currentIndexChanged, this, &TDlgEigenwerte::edSymbolSizeSelect);
    return panel;
}

void TDlgEigenwerte::BuildActions(QPushButton* btnStandard, QPushButton* btnAnpassen)
{
    NewAction("ActNew", &TDlgEigenwerte::ActNewExecute);
    NewAction("ActOpen", &TDlgEigenwerte::ActOpenExecute);
    NewAction("ActSave", &TDlgEigenwerte::ActSaveExecute);
    NewAction("ActSaveAs", &TDlgEigenwerte::ActSaveAsExecute);
    NewAction("ActClose", &TDlgEigenwerte::ActCloseExecute);
    NewAction("ActAddFolder", &TDlgEigenwerte::ActAddFolderExecute);
    NewAction("ActAddLinear", &TDlgEigenwerte::ActAddLinearExecute);
    NewAction("ActAddPlane", &TDlgEigenwerte::ActAddPlaneExecute);
    // The node commands act on the data tree's focused node; in the value grid the same keys must
    // not copy and paste whole sets.
    ScopeShortcut(NewAction("ActCutNode", &TDlgEigenwerte::ActCutNodeExecute), QKeySequence("Ctrl+X"), edDataTree);
    ScopeShortcut(NewAction("ActCopyNode", &TDlgEigenwerte::ActCopyNodeExecute), QKeySequence("Ctrl+C"), edDataTree);
    ScopeShortcut(NewAction("ActPasteNode", &TDlgEigenwerte::ActPasteNodeExecute), QKeySequence("Ctrl+V"), edDataTree);
    NewAction("ActCopyLinear", &TDlgEigenwerte::ActCopyLinearExecute);
    NewAction("ActPaste", &TDlgEigenwerte::ActPasteExecute);
    NewAction("ActAppend", &TDlgEigenwerte::ActAppendExecute);
    NewAction("ActCopyEigenvalueList", &TDlgEigenwerte::ActCopyEigenvalueListExecute);
    NewAction("ActSavePlot", &TDlgEigenwerte::ActSavePlotExecute);
    QAction* autoFit = NewAction("ActAutoFit", &TDlgEigenwerte::ActAutoFitExecute);
    QAction* standard = NewAction("ActStandard", &TDlgEigenwerte::ActStandardExecute);
    NewAction("ActClone", &TDlgEigenwerte::ActCloneExecute);
    NewAction("ActOrientationData", &TDlgEigenwerte::ActOrientationDataExecute);
    // The buttons trigger the actions instead of calling the methods, so button and menu entry
    // share one path.
    connect(btnAnpassen, &QPushButton::clicked, autoFit, &QAction::trigger);
    connect(btnStandard, &QPushButton::clicked, standard, &QAction::trigger);
    // A plain button does not follow an action's state by itself, so it is copied over at each
    // change of the action. With the button as context, the connection ends when the button is
    // deleted.
    connect(autoFit, &QAction::changed, btnAnpassen, [=] { btnAnpassen->setEnabled(autoFit->isEnabled()); });
    connect(standard, &QAction::changed, btnStandard, [=] { btnStandard->setEnabled(standard->isEnabled()); });
    // Whether there is text to paste decides over the paste commands.
    connect(&ClipboardWatch(), &TClipboardWatch::Changed, this, &TDlgEigenwerte::UpdateActions);
    // The clicked signal comes from the user's clicks but not from setChecked. When the document's
    // callback sets the box, this does not return to the document as an edit.
    connect(edAutofit, &QCheckBox::clicked, this, [this](bool AOn) { FPlotInfo->SetAutomaticAutoFit(AOn); });
    connect(edShowNumbers, &QCheckBox::clicked, this,
            [this](bool AOn)
            {
                FPlotInfo->SetShowNumbers(AOn);
                // The callback for ShowNumbersHasChanged only sets the check box, so the repaint
                // has to be asked for here.
                pnDisplayArea->Invalidate();
            });
    // The tab decides both which diagram is shown and whether the fit commands apply, hence the
    // two calls.
    connect(edDiagramm, &QTabBar::currentChanged, this,
            [this]
            {
                ShowDiagramm();
                UpdateActions();
            });
}

void TDlgEigenwerte::BuildMenus()
{
    QMenuBar* bar = MainMenu();
    QMenu* file = NewMenu(bar, "mnDatei", {"ActNew", "ActOpen", "ActSave"});
    // The menu names the save-as command differently from the action's own caption.
    FMenuSaveAs = file->addAction(QString());
    FMenuSaveAs->setObjectName("mnSaveAs");
    // The entry is an action of its own that passes its trigger on. ActSaveAs must already exist,
    // otherwise there is nothing to connect to.
    connect(FMenuSaveAs, &QAction::triggered, findChild<QAction*>("ActSaveAs"), &QAction::trigger);
    AddActions(file, {"ActClose"});
    NewMenu(bar, "mnStruktur",
            {"ActAddFolder", "ActAddLinear", "ActAddPlane", nullptr, "ActCutNode", "ActCopyNode", "ActPasteNode"});
    NewMenu(bar, "mnBearbeiten", {"ActCopyLinear", "ActPaste", "ActAppend", nullptr, "ActCopyEigenvalueList"});
    NewMenu(bar, "mnDiagramm", {"ActSavePlot", "ActAutoFit"});
    NewMenu(bar, "mnFenster", {"ActClone", "ActOrientationData"});

    QMenu* dataTree = NewMenu(this, "pmDataTree", {});
    NewMenu(dataTree, "mnNeu", {"ActAddFolder", "ActAddLinear", "ActAddPlane"});
    dataTree->addSeparator();
    NewMenu(dataTree, "mnKnoten", {"ActCutNode", "ActCopyNode", "ActPasteNode"});
    AddActions(dataTree, {"ActPaste", "ActAppend"});
    SetPopupMenu(edDataTree, dataTree);
    SetPopupMenu(edData, NewMenu(this, "pmDaten", {"ActCopyLinear", "ActPaste", "ActAppend"}));
    SetPopupMenu(edEigenwerte, NewMenu(this, "pmEigenwerte", {"ActCopyEigenvalueList"}));
    SetPopupMenu(pnDisplayArea, NewMenu(this, "pmDiagramm", {"ActSavePlot", "ActAutoFit"}));
}

// Needs a fully constructed window, since it uses the data grid manager and the symbol wrappers as
// well as the widgets.
void TDlgEigenwerte::AfterTranslation()
{
    TDlgBase::AfterTranslation();
    SetBaseCaption(tr("Eigenwertdiagramme"));
    // The column titles differ for lines and planes, so they depend on what the grid shows at the
    // moment.
    TranslateRichtungsdatenGridTitles(*edData, FDataGridManager->ShowsPlanes());
    edEigenwerte->SetColumnTitle(0, tr("Nr").toStdString());
    pcLists->setTabText(0, tr("Daten"));
    pcLists->setTabText(1, tr("Eigenwerte"));
    edAutofit->setText(tr("automatisches Anpassen"));
    edShowNumbers->setText(tr("Nummern anzeigen"));
    const std::pair<const char*, QString> captions[] = {
        {"ActNew", tr("Neu")},
        {"ActOpen", tr("Öffnen ...")},
        {"ActSave", tr("Speichern")},
        {"ActSaveAs", tr("Sichern &als ...")},
        {"ActClose", tr("Schließen")},
        {"ActAddFolder", tr("Gruppe anlegen")},
        {"ActAddLinear", tr("Lineare anlegen")},
        {"ActAddPlane", tr("Flächen anlegen")},
        {"ActCutNode", tr("Knoten ausschneiden")},
        {"ActCopyNode", tr("Knoten kopieren")},
        {"ActPasteNode", tr("Knoten einfügen")},
        {"ActCopyLinear", tr("Daten kopieren")},
        {"ActPaste", tr("Daten einfügen")},
        {"ActAppend", tr("Daten hinzufügen")},
        {"ActCopyEigenvalueList", tr("Eigenwertliste kopieren")},
        {"ActSavePlot", tr("Speichern als...")},
        {"ActAutoFit", tr("Anpassen")},
        {"ActStandard", tr("Standard")},
        {"ActClone", tr("Klonen")},
        {"ActOrientationData", tr("Orientierungsdaten")},
    };
    // A name without an action is passed over here. The loops and calls after it use what they
    // find directly, so their objects must exist under exactly these names.
    for (const auto& [name, caption] : captions)
        if (auto* action = findChild<QAction*>(name))
            action->setText(caption);
    // An action without a tooltip of its own derives one from its text; these two get a wording
    // that differs from their captions.
    const std::pair<const char*, QString> hints[] = {{"ActOpen", tr("Öffnen")}, {"ActSaveAs", tr("Sichern als")}};
    for (const auto& [name, hint] : hints)
    {
        QAction* action = findChild<QAction*>(name);
        action->setToolTip(hint);
        action->setStatusTip(hint);
    }
    FMenuSaveAs->setText(tr("Speichern als ..."));
    const std::pair<const char*, QString> menus[] = {
        {"mnDatei", tr("Datei")},       {"mnStruktur", tr("Struktur")}, {"mnBearbeiten", tr("Bearbeiten")},
        {"mnDiagramm", tr("Diagramm")}, {"mnFenster", tr("Fenster")},   {"mnNeu", tr("Neu")},
        {"mnKnoten", tr("Knoten")},
    };
    for (const auto& [name, title] : menus)
        findChild<QMenu*>(name)->setTitle(title);
    findChild<QPushButton*>("btnStandard")->setText(tr("Standard"));
    findChild<QPushButton*>("btnAnpassen")->setText(tr("Anpassen"));
    findChild<QLabel*>("lbColor")->setText(tr("Farbe"));
    findChild<QLabel*>("lbSymbol")->setText(tr("Symbol"));
    findChild<QLabel*>("lbSymbolSize")->setText(tr("Größe"));
    FSymbolWrapper->Reload();
    FSymbolSizeWrapper->Reload();
    // Comes last, as the new texts can change the width the columns and tabs need.
    FitLists();
}

void TDlgEigenwerte::FitLists()
{
    // The list pages show every column of their grids, at the widths their texts need.
    for (TDrawGrid* grid : {edData, edEigenwerte})
        grid->setMinimumWidth(grid->NeededWidth());
    // The tab widget's own minimum includes its pages, so the grids' widths have to be set first.
    // A hint of 310 gives 310, while a hint of 180 is raised to the design width of 230.
    pcLists->setMinimumWidth(std::max(CListsMinimumWidth, pcLists->minimumSizeHint().width()));
}

TDiagrammBase* TDlgEigenwerte::Diagramm(int ATabIndex) const
{
    // A tab bar without a current tab reports -1, which gives null here, as does an index past the
    // last diagram.
    return ATabIndex >= 0 && ATabIndex < 3 ? FDiagramme[ATabIndex] : nullptr;
}

void TDlgEigenwerte::ShowDiagramm()
{
    pnDisplayArea->SetDiagramm(Diagramm(edDiagramm->currentIndex()));
}

void TDlgEigenwerte::UpdateActions()
{
    // The clipboard and tab signals are connected in BuildForm, before the tree manager is made,
    // so a call can come without one. It is then treated like a tree without focus.
    TEVBaseNode* focused = FDataTreeViewManager != nullptr ? FDataTreeViewManager->GetFocusedNode() : nullptr;
    // Casting a null pointer gives null, so without focus both flags are false and the node
    // commands go off.
    const bool isFolder = dynamic_cast<TEVFolderNode*>(focused) != nullptr;
    const bool isData = dynamic_cast<TEVDataNode*>(focused) != nullptr;
    const bool hasText = ClipboardHasText();
    // New nodes are put inside the focused folder, so AddNewNode would do nothing for any other
    // focus.
    for (const char* name : {"ActAddFolder", "ActAddLinear", "ActAddPlane"})
        findChild<QAction*>(name)->setEnabled(isFolder);
    for (const char* name : {"ActCutNode", "ActCopyNode", "ActPasteNode"})
        findChild<QAction*>(name)->setEnabled(focused != nullptr);
    // Copying values needs a data set; paste and append also need text on the clipboard.
    findChild<QAction*>("ActCopyLinear")->setEnabled(isData);
    findChild<QAction*>("ActPaste")->setEnabled(isData && hasText);
    findChild<QAction*>("ActAppend")->setEnabled(isData && hasText);
    // Fitting and the standard scale are offered for the two Woodcock tabs, 0 and 2, and switched
    // off for Vollmer, tab 1.
    const bool fits = edDiagramm->currentIndex() == 0 || edDiagramm->currentIndex() == 2;
    findChild<QAction*>("ActAutoFit")->setEnabled(fits);
    findChild<QAction*>("ActStandard")->setEnabled(fits);
    edAutofit->setEnabled(fits);
}

// --- Document and manager callbacks --------------------------------------------------------------

void TDlgEigenwerte::NodesHaveChanged(int, TObject*)
{
    // The change may have removed the node shown so far, so the grid gets the focused node anew
    // instead of keeping the old one.
    FDataGridManager->SetDataSource(FDataTreeViewManager->GetFocusedNode());
    FEigenvalueGridManager->SetDataSource(FPlotInfo.get());
    // New values and names can need wider columns.
    FitLists();
    pnDisplayArea->Invalidate();
    UpdateActions();
}

void TDlgEigenwerte::SelectedEigenwertHasChanged(int, TObject* APayload)
{
    // An empty selection or a payload of another type gives null, and both trees then lose their
    // focus. Otherwise the focus changes run their own callbacks, so a row chosen in the
    // eigenvalue grid also brings up its settings and its data.
    auto* config = dynamic_cast<TRCEigenValueBase*>(APayload);
    FRenderTreeManager->SetFocusedNode(config);
    FDataTreeViewManager->SetFocusedNode(config != nullptr ? config->OwnerNode() : nullptr);
}

void TDlgEigenwerte::RenderTreeFocusedNodeHasChanged(int, TObject* APayload)
{
    // A focused node shows the panel and none hides it, before the type of the node is looked at.
    pnEditInfo->setVisible(APayload != nullptr);
    auto* config = dynamic_cast<TRCEigenValueBase*>(APayload);
    if (config == nullptr)
        return;
    // Showing the configuration is no edit of it.
    const QSignalBlocker colorBlocker(edColor);
    const QSignalBlocker symbolBlocker(edSymbol);
    const QSignalBlocker sizeBlocker(edSymbolSize);
    edColor->SetSelected(config->Color());
    // The enum's number serves as the position in the list, here and on the way back in
    // edSymbolSelect. The entries must therefore stay in the order of TSymbol; the same holds for
    // TSymbolSize below.
    edSymbol->setCurrentIndex(int(config->Symbol()));
    edSymbolSize->setCurrentIndex(int(config->SymbolSize()));
}

TRCEigenValueBase* TDlgEigenwerte::FocusedRenderConfig() const
{
    // Null when nothing is focused or the focused node carries no eigenvalue settings; the three
    // edit handlers then change nothing.
    return dynamic_cast<TRCEigenValueBase*>(FRenderTreeManager->GetFocusedNode());
}

// The configuration signals its change, and the document's node broadcast repaints the diagram.
void TDlgEigenwerte::edColorSelect()
{
    if (TRCEigenValueBase* config = FocusedRenderConfig())
        config->SetColor(edColor->Selected());
}

void TDlgEigenwerte::edSymbolSelect()
{
    TRCEigenValueBase* config = FocusedRenderConfig();
    // An index of -1 means no entry is chosen, as while the list is empty. Cast to TSymbol it
    // would be no valid symbol.
    if (config != nullptr && edSymbol->currentIndex() >= 0)
        config->SetSymbol(TSymbol(edSymbol->currentIndex()));
}

void TDlgEigenwerte::edSymbolSizeSelect()
{
    TRCEigenValueBase* config = FocusedRenderConfig();
    if (config != nullptr && edSymbolSize->currentIndex() >= 0)
        config->SetSymbolSize(TSymbolSize(edSymbolSize->currentIndex()));
}

void TDlgEigenwerte::closeEvent(QCloseEvent* AEvent)
{
    if (!MayDiscardChanges(*FPlotInfo))
    {
        // An ignored close event leaves the window open with its changes.
        AEvent->ignore();
        return;
    }
    TDlgBase::closeEvent(AEvent);
}

// --- File commands -------------------------------------------------------------------------------

void TDlgEigenwerte::ActNewExecute()
{
    if (!MayDiscardChanges(*FPlotInfo))
        return;
    FPlotInfo->Reset();
}

void TDlgEigenwerte::ActOpenExecute()
{
    // The question comes before the file dialog, because OpenFile itself replaces the document
    // without asking. Cancelling the dialog leaves everything as it was.
    if (!MayDiscardChanges(*FPlotInfo))
        return;
    TFileDialogOptions options;
    options.Filter = BuildFilter({tr("Eigenwertdiagramme"), "*.ewd", tr("Orientierungsdaten"), "*.od;*.tre",
                                  tr("Strixel-Dateien"), "*.lin;*.pla", tr("Alle Dateien"), "*.*"});
    if (ChooseFileToOpen(options))
        OpenFile(options.FileName);
}

bool TDlgEigenwerte::OpenKeepsFile(const QString& AFileName) const
{
    // Upper case makes the test independent of spelling: both "Probe.ewd" and "Probe.EWD" count.
    // The other formats are converted on opening, so their files are not in the form this window
    // saves.
    return QFileInfo(AFileName).suffix().toUpper() == "EWD";
}

// The extension picks one of three ways: load the window's own format, convert an orientation
// document, or read a Strixel file into a single set. Any other extension leaves the document
// alone, and the count of rounded values stays 0.
void TDlgEigenwerte::OpenFile(const QString& AFileName)
{
    const TWaitCursor wait;
    const QString extension = QFileInfo(AFileName).suffix().toUpper();
    // The values rounded to whole degrees on the way in.
    int rounded = 0;
    if (OpenKeepsFile(AFileName))
        FPlotInfo->LoadFromFile(AFileName);
    else if (extension == "OD" || extension == "TRE")
    {
        TPlotInfoRichtungsdatenv3 orientation;
        // Both formats end up in the same object: for TRE a temporary reader is given a pointer to
        // it and fills it.
        if (extension == "OD")
            orientation.LoadFromFile(AFileName);
        else
            TPlotInfoRichtungsDatenV1Neu(&orientation).LoadFromFile(AFileName);
        // Converted into a document of its own, as long work, that the window takes over whole:
        // adding 10^5 folders to the shown one, each told to the trees, grids and actions, held
        // the window close to a minute.
        FPlotInfo->LoadNew([&](TPlotInfoBase& ANew)
                           { rounded = ConvertData(orientation, dynamic_cast<TPlotInfoEigenwerte&>(ANew)); });
    }
    else if (extension == "LIN" || extension == "PLA")
    {
        // The set is built and filled outside the document; LIN gives lines and PLA gives planes,
        // and everything after that is the same for both.
        std::unique_ptr<TEVDataNode> node;
        if (extension == "LIN")
            node = TBaseNode::Create<TEVLinearNode>();
        else
            node = TBaseNode::Create<TEVPlaneNode>();
        // Takes the name up to the last dot, so "Nord.alt.lin" becomes "Nord.alt".
        node->SetName(QFileInfo(AFileName).completeBaseName().toStdString());
        node->SetUseInCalculations(true);
        TLinearParser parser;
        parser.ParseStrixelFileChecked(AFileName.toStdString());
        rounded = node->AddValues(parser.List());
        // The old document is emptied only after the file has been parsed. If parsing throws, the
        // shown data is still there.
        FPlotInfo->Reset();
        FPlotInfo->AddNode(nullptr, std::move(node), nullptr);
    }
    // The points of a file of 10^5 folders, every set shown, held the first paint 70 ms: the
    // diagram is drawn as the window's work.
    DrawDiagramsAhead();
    TellRoundedToWholeDegrees(this, rounded);
}

QString TDlgEigenwerte::DocumentFilter() const
{
    return BuildFilter({tr("Eigenwertdiagramme"), "*.ewd", tr("Alle Dateien"), "*.*"});
}

void TDlgEigenwerte::ActSaveExecute()
{
    SaveDocument(*FPlotInfo, DocumentFilter(), "ewd");
}

void TDlgEigenwerte::ActSaveAsExecute()
{
    SaveDocumentAs(*FPlotInfo, DocumentFilter(), "ewd");
}

void TDlgEigenwerte::ActCloseExecute()
{
    if (!MayDiscardChanges(*FPlotInfo))
        return;
    // Hiding sends no close event, so closeEvent does not ask a second time; this is also why the
    // question had to be put above.
    hide();
    // The action that is running belongs to this window, so the window may be deleted only once
    // control is back in the event loop.
    deleteLater();
}

// --- Nodes ---------------------------------------------------------------------------------------

void TDlgEigenwerte::AddNewNode(std::unique_ptr<TEVBaseNode> ANode, const QString& AName)
{
    // Without a focused folder the new node is simply dropped, and its owning pointer deletes it.
    auto* folder = dynamic_cast<TEVFolderNode*>(FDataTreeViewManager->GetFocusedNode());
    if (folder == nullptr)
        return;
    // Flag and name are set before the node joins the document, so the trees and grids first see
    // it complete.
    ANode->SetUseInCalculations(true);
    ANode->SetName(AName.toStdString());
    FPlotInfo->AddNode(folder, std::move(ANode), nullptr);
}

void TDlgEigenwerte::ActAddFolderExecute()
{
    // The name is taken in the current language and stored as the node's own text, so a later
    // change of language does not alter it.
    AddNewNode(TBaseNode::Create<TEVFolderNode>(), tr("Gruppe"));
}

void TDlgEigenwerte::ActAddLinearExecute()
{
    AddNewNode(TBaseNode::Create<TEVLinearNode>(), tr("Lineare"));
}

void TDlgEigenwerte::ActAddPlaneExecute()
{
    AddNewNode(TBaseNode::Create<TEVPlaneNode>(), tr("Flächen"));
}

void TDlgEigenwerte::ActCopyNodeExecute()
{
    TEVBaseNode* focused = FDataTreeViewManager->GetFocusedNode();
    if (focused == nullptr)
        return;
    // The previous node is released before the new copy is made, so the clipboard does not hold on
    // to it meanwhile.
    NodeClipboard().reset();
    // The root itself is not cloned. Its children are copied into a new folder of the same name,
    // so copying a root with three sets and pasting it adds one folder with three sets.
    if (focused == FPlotInfo->RootNode())
    {
        std::unique_ptr<TEVFolderNode> folder = TBaseNode::Create<TEVFolderNode>();
        folder->SetName(focused->GetName());
        for (int i = 0; i < FPlotInfo->RootNode()->GetCount(); ++i)
            folder->Add(CloneNode(*FPlotInfo->RootNode()->GetNode(i)));
        NodeClipboard() = std::move(folder);
    }
    else
        NodeClipboard() = CloneNode(*focused);
}

void TDlgEigenwerte::ActCutNodeExecute()
{
    TEVBaseNode* focused = FDataTreeViewManager->GetFocusedNode();
    if (focused == nullptr)
        return;
    NodeClipboard().reset();
    // The root has to stay in the document, so its children are taken out and moved into a new
    // folder; nothing is copied. Any other node leaves the document whole and then belongs to the
    // clipboard.
    if (focused == FPlotInfo->RootNode())
    {
        std::unique_ptr<TEVFolderNode> folder = TBaseNode::Create<TEVFolderNode>();
        folder->SetName("RootNode");
        for (std::unique_ptr<TEVBaseNode>& node : FPlotInfo->ExtractAll())
            folder->Add(std::move(node));
        NodeClipboard() = std::move(folder);
    }
    else
        NodeClipboard() = FPlotInfo->ExtractNode(focused);
}

void TDlgEigenwerte::ActPasteNodeExecute()
{
    TEVBaseNode* focused = FDataTreeViewManager->GetFocusedNode();
    // UpdateActions switches the command off without focus, so this is reached only when the two
    // have got out of step.
    if (focused == nullptr)
        throw Exception("Kein Knoten ausgewählt in ActPaseNodeExecute");
    // A focused folder takes the node inside it. With a data set focused, the node goes to the
    // folder holding that set and so becomes its sibling.
    auto* target = dynamic_cast<TEVFolderNode*>(focused);
    if (target == nullptr && dynamic_cast<TEVDataNode*>(focused) != nullptr)
        target = dynamic_cast<TEVFolderNode*>(focused->Parent());
    if (target == nullptr)
        throw Exception(std::string("Unerwarteter Knotentyp ") + focused->ClassName() + " in ActPaseNodeExecute");
    // An empty node clipboard pastes nothing.
    const std::shared_ptr<const TEVBaseNode> source = NodeClipboard();
    if (source == nullptr)
        return;
    // Copying 10^4 folders was a third of the paste on the window's thread: the copy is made as
    // long work, and a cancel leaves the tree as it was.
    std::unique_ptr<TEVBaseNode> copy;
    // The work fills only the local copy and does not touch the document. Adding the node, which
    // notifies the widgets, waits until the work has ended.
    RunLongWork(lwkRows,
                [&]
                {
                    copy = CloneNode(*source);
                    // Catches a cancel that came during the cloning, before the copy can be put
                    // into the tree.
                    CheckWorkCancelled();
                });
    // A copy goes in and the original stays on the clipboard, so the same node can be pasted
    // again, also in another window.
    FPlotInfo->AddNode(target, std::move(copy), nullptr);
    // Drawing the sets of 10^4 pasted folders held the paint 5 ms: the diagram is drawn as the
    // window's work.
    DrawDiagramsAhead();
}

// --- Tables through the clipboard ----------------------------------------------------------------

void TDlgEigenwerte::ActCopyLinearExecute()
{
    auto* data = dynamic_cast<TEVDataNode*>(FDataTreeViewManager->GetFocusedNode());
    if (data == nullptr)
        return;
    // One row for each value with two columns and no title row, unlike the eigenvalue list below.
    TDataImportContainer table(data->GetCount(), 2);
    data->Export(table);
    CopyTableToClipboard(table);
}

void TDlgEigenwerte::ImportClipboard(bool AAppend)
{
    auto* data = dynamic_cast<TEVDataNode*>(FDataTreeViewManager->GetFocusedNode());
    if (data == nullptr)
        return;
    const std::optional<TDataImportContainer> table = OrientationTableFromClipboard();
    // The table is read first, so the user is not asked about replacing data when the clipboard
    // holds no usable table. Whether the set is still empty is passed along, since an import then
    // overwrites nothing.
    if (table && MayImportInto(*FPlotInfo, AAppend ? imAppend : imReplace, data->GetCount() == 0))
        TellRoundedToWholeDegrees(this, data->Import(*table, AAppend));
}

void TDlgEigenwerte::ActPasteExecute()
{
    ImportClipboard(false);
}

void TDlgEigenwerte::ActAppendExecute()
{
    ImportClipboard(true);
}

void TDlgEigenwerte::ActCopyEigenvalueListExecute()
{
    const std::vector<TRCEigenValueBase*>& configs = FPlotInfo->RenderConfigs();
    // One extra row for the titles: three configurations give four rows, with the titles in row 0
    // and the data in rows 1 to 3.
    TDataImportContainer table(int(configs.size()) + 1, 5);
    const QString titles[] = {tr("Nr"), tr("Name"), QStringLiteral("E1"), QStringLiteral("E2"), QStringLiteral("E3")};
    // Numbers are written in the user's notation, for example with a decimal comma, so that a
    // spreadsheet under the same settings reads them as numbers.
    const TFormatSettings notation = LocaleFormatSettings();
    for (int col = 0; col < 5; ++col)
        table.SetText(0, col, titles[col].toStdString());
    for (std::size_t i = 0; i < configs.size(); ++i)
    {
        // Serves both as the position below the title row and as the printed number, which
        // therefore starts at 1.
        const int row = int(i) + 1;
        table.SetText(row, 0, IntToStr(row));
        table.SetText(row, 1, configs[i]->GetName());
        // E1 takes the smallest value and E3 the largest, so the three columns rise from left to
        // right.
        table.SetText(row, 2, FloatToStr(configs[i]->GetSMin(), notation));
        table.SetText(row, 3, FloatToStr(configs[i]->GetSMiddle(), notation));
        table.SetText(row, 4, FloatToStr(configs[i]->GetSMax(), notation));
    }
    CopyTableToClipboard(table);
}

// --- Diagram and window --------------------------------------------------------------------------

void TDlgEigenwerte::ActSavePlotExecute()
{
    // The export draws the diagram of the current tab; an index without a diagram ends in the
    // exception instead of a null reference.
    TDiagrammBase* diagramm = Diagramm(edDiagramm->currentIndex());
    if (diagramm == nullptr)
        throw Exception(Format("Unerwarteter TabIndex (%d)", {edDiagramm->currentIndex()}));
    SaveDiagramm(*diagramm, this, 1000, 1000, dkColor);
}

void TDlgEigenwerte::ActAutoFitExecute()
{
    // No repaint is asked for here; that is left to the subscription to ScaleHasChanged.
    FPlotInfo->AutoFit();
}

void TDlgEigenwerte::ActStandardExecute()
{
    FPlotInfo->StandardScale();
}

void TDlgEigenwerte::ActCloneExecute()
{
    // The new window gets this window's parent, not this window, as its parent. It is a sibling
    // and stays open when this one is closed.
    auto* clone = TDlgBase::CreateForm<TDlgEigenwerte>(parentWidget());
    // The copy is loaded before the window is shown, and into a document of its own, so later
    // edits in one window do not reach the other.
    clone->PlotInfo()->LoadCopyOf(*FPlotInfo, true);
    clone->SetOnClose(OnClose());
    clone->show();
}

void TDlgEigenwerte::ActOrientationDataExecute()
{
    auto* window = TDlgBase::CreateForm<TDlgPlotLinearev3>(parentWidget());
    // The opposite direction to OpenFile: this document is written into the new window's document,
    // and this one keeps its data.
    ConvertData(*FPlotInfo, *window->PlotInfo());
    // Closing the new window is reported to the same handler as closing this one.
    window->SetOnClose(OnClose());
    window->show();
}
