/*
 * Main window of a rose diagram: it owns the document, the renderer that draws it and the managers
 * that show its angles and classes in grids. A control's change handler writes its setting into
 * the document, and the document's callbacks bring the new state back into controls, grids and
 * plot. Signals are blocked while controls are filled from the document, so that showing a value
 * does not write it again. Map lines and routes are edited in separate windows that borrow the
 * document; they have to let go of it before it is reset, reloaded or freed. Commands that replace
 * the document first ask about unsaved changes.
 */
#include "UI/Richtungsrose/DlgRichtungsrose2.h"

#include "Mathematik/DataImportContainer.h"
#include "Mathematik/Exceptions.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/DiagrammRenderer.h"
#include "Model/Base/DigitizerBase.h"
#include "Model/Base/DocumentFile.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Base/RenderItemsNetz.h"
#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"
#include "Model/Richtungsrose/RenderItemsRichtungsrose.h"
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
#include "UI/Base/RenderItemEditor.h"
#include "UI/Base/WaitCursor.h"
#include "UI/Richtungsrose/DlgDigitizingMaplines.h"
#include "UI/Richtungsrose/DlgOrthodrome.h"
#include "UI/Richtungsrose/GridManagerRichtungsrose.h"
#include "UI/Richtungsrose/RenderListBox.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace
{
// One cookie serves all four callbacks, since each is registered at a different event of the
// document. The destructor must unregister with the same value.
constexpr int CCookie = 1;
// Used as both width and height when the diagram is saved, so the exported picture does not depend
// on the size of the pane.
constexpr int CExportSize = 1000;
// The divisors of 360 below 360.
constexpr int CClassSizes[] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 12, 15, 18, 20, 24, 30, 36, 40, 45, 60, 72, 90, 120, 180};

// Positions of the diagram kinds in their combo box.
int RoseKindPosition(TRoseKind AKind)
{
    // These positions must agree with the order of the captions in AfterTranslation and with the
    // array in edDiagrammKindChange, which maps a position back to its kind.
    switch (AKind)
    {
    case rkCenter:
        return 0;
    case rkBorders:
        return 1;
    case rkFloating:
        return 2;
    }
    // For a value outside the three kinds the combo box shows no entry, as index -1 means no
    // selection in Qt.
    return -1;
}

// Brings the open map or route window to the front, or opens one on the document. A closed one
// is forgotten and freed; it let go of the document when it closed.
template <class T> void OpenInputWindow(TDlgBase* AOwner, QPointer<T>& AWindow, TPlotInfoRichtungsRose2* ADocument)
{
    // A QPointer turns null by itself when its window is destroyed, so this test also holds if the
    // window went away by another route than its close handler.
    if (AWindow)
    {
        AWindow->raise();
        AWindow->activateWindow();
        return;
    }
    AWindow = TDlgBase::CreateForm<T>(AOwner);
    // The handler keeps a reference to the caller's pointer, not a copy, because it has to clear
    // that very pointer. The pointer must therefore outlive the window; the main window's
    // destructor deletes both input windows while its members still exist.
    AWindow->SetOnClose(
        [&AWindow](TDlgBase*, TCloseAction& AAction)
        {
            AAction = caFree;
            AWindow = nullptr;
        });
    // Shown first, so that the map is fitted into the pane at its real size.
    AWindow->show();
    AWindow->SetPlotInfo(ADocument);
}

bool IsStrixelFile(const QString& AFileName)
{
    // Only the part after the last dot counts, in either case: "a.lin" gives LIN and matches,
    // "a.pla.txt" gives TXT and does not.
    const QString extension = QFileInfo(AFileName).suffix().toUpper();
    return extension == QLatin1String("LIN") || extension == QLatin1String("PLA");
}
} // namespace

// The order follows the dependencies: widgets first, then the document, then the renderer on the
// document's projector, then the grid managers that join widgets and document. The callbacks are
// registered when all of these exist, because their handlers use them without testing for null.
TDlgRichtungsrose2::TDlgRichtungsrose2(QWidget* AOwner) : TDlgBase(AOwner)
{
    setObjectName(QStringLiteral("DlgRichtungsrose2"));
    BuildForm();
    pnInkrement->hide();
    lblWeight->hide();

    FPlotInfo = std::make_unique<TPlotInfoRichtungsRose2>();
    FPlotInfo->SetFormatSettings(LocaleFormatSettings());
    FDiagrammPlot = std::make_unique<TDiagrammRenderer>(FPlotInfo->Projector());
    pbPlot->SetDiagramm(FDiagrammPlot.get());
    FGMAngle = std::make_unique<TGridManagerWeightedAngle>(edAngles);
    FGMAngle->SetDataSource(&FPlotInfo->Angles());
    // Rows dropped onto the grid that would replace the present angles raise the same question as
    // a replacing import.
    FGMAngle->DragDropManager().SetMayReplace([this] { return MayImport(*FPlotInfo, imReplace); });
    FGMClasses = std::make_unique<TGridManagerAngleClasses>(gdKlassen);
    FGMClasses->SetDataSource(&FPlotInfo->Richtungsrose());
    LoadRenderItemsIntoListBox();
    edProportionality->setCurrentIndex(0);
    edAngleKind->setCurrentIndex(0);
    // Its editors are registered with the translated captions (AfterTranslation).
    FRenderItemEditorManager = std::make_unique<TRenderItemEditorManager>();
    // An editor changes its render item directly, so the plot has to be told to draw again.
    FRenderItemEditorManager->SetOnEditorHasChanged([this](QWidget*) { pbPlot->Invalidate(); });

    FPlotInfo->PlotHasChanged().RegisterCallback(
        this, [this](int, TObject*) { PlotHasChanged(); }, CCookie);
    FPlotInfo->AnglesHaveChanged().RegisterCallback(
        this, [this](int, TObject*) { AnglesHaveChanged(); }, CCookie);
    FPlotInfo->ModeHasChanged().RegisterCallback(
        this, [this](int, TObject*) { ModeHasChanged(); }, CCookie);
    FPlotInfo->FileStatusHasChanged().RegisterCallback(
        this, [this](int ACookie, TObject* APayload) { FileStatusHasChanged(ACookie, APayload); }, CCookie);
    // The callbacks report later changes only, so the state of the new document is shown by hand
    // once: first settings, classes and plot, then what depends on the mode.
    PlotHasChanged();
    ModeHasChanged();
}

TDlgRichtungsrose2::~TDlgRichtungsrose2()
{
    // The map and route windows are this window's children but hold its document: they go
    // first, while the document still exists.
    delete FMapInput.data();
    delete FOrthodromeInput.data();
    // From here on no notification may reach this window, because the objects its handlers use are
    // taken down next. The document goes last, as the grid managers and the renderer still refer
    // to it.
    FPlotInfo->PlotHasChanged().UnregisterCallback(this, CCookie);
    FPlotInfo->AnglesHaveChanged().UnregisterCallback(this, CCookie);
    FPlotInfo->ModeHasChanged().UnregisterCallback(this, CCookie);
    FPlotInfo->FileStatusHasChanged().UnregisterCallback(this, CCookie);
    FRenderItemEditorManager.reset();
    FGMAngle.reset();
    FGMClasses.reset();
    // The paint box lives on as a child widget until the base class destructor has run, so it must
    // forget the renderer before that is freed.
    pbPlot->SetDiagramm(nullptr);
    FDiagrammPlot.reset();
    FPlotInfo.reset();
}

TDlgDigitizingMaplines* TDlgRichtungsrose2::MapInput() const
{
    // Null while no map window is open.
    return FMapInput.data();
}

TDlgOrthodrome* TDlgRichtungsrose2::OrthodromeInput() const
{
    // Null while no route window is open.
    return FOrthodromeInput.data();
}

// --- Form ----------------------------------------------------------------------------------------

void TDlgRichtungsrose2::BuildForm()
{
    resize(1129, 548);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    auto* splitter = Named(new QSplitter(Qt::Horizontal, this), "Splitter");
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter);

    // Actions come before the menus, which refer to them by name. The menus come last because they
    // also attach popup menus to the plot and to both grids, which the panels create.
    BuildActions();
    splitter->addWidget(BuildAnglePanel(splitter));
    splitter->addWidget(BuildPlotPanel(splitter));
    splitter->addWidget(BuildConfigPanel(splitter));
    splitter->addWidget(BuildClassPanel(splitter));
    // Pane 1 is the plot, the second one added. It alone has a stretch factor, so it takes up the
    // width gained or lost when the window is resized.
    splitter->setStretchFactor(1, 1);
    // The plot gets what the other three panes leave of the initial width: 1129 - 267 - 219 - 184
    // = 459.
    splitter->setSizes({267, 1129 - 267 - 219 - 184, 219, 184});
    BuildMenus();
}

void TDlgRichtungsrose2::BuildActions()
{
    NewAction("ActNewAngles", &TDlgRichtungsrose2::ActNewAnglesExecute);
    NewAction("ActNewImage", &TDlgRichtungsrose2::ActNewImageExecute);
    NewAction("ActNewOrthodromes", &TDlgRichtungsrose2::ActNewOrthodromesExecute);
    NewAction("ActOpen", &TDlgRichtungsrose2::ActOpenExecute);
    NewAction("ActAppend", &TDlgRichtungsrose2::ActAppendExecute);
    NewAction("ActSave", &TDlgRichtungsrose2::ActSaveExecute);
    NewAction("ActSaveAs", &TDlgRichtungsrose2::ActSaveAsExecute);
    NewAction("ActClose", &TDlgRichtungsrose2::ActCloseExecute);
    NewAction("ActCopyAngleClasses", &TDlgRichtungsrose2::ActCopyAngleClassesExecute);
    NewAction("ActCopyAngles", &TDlgRichtungsrose2::ActCopyAnglesExecute);
    // Six commands share PasteAngles and differ in data type and in whether they append. Each name
    // must also occur in AfterTranslation, where the action gets its caption.
    const std::tuple<const char*, TImportDataType, bool> pastes[] = {
        {"ActPasteAngles", idtAngle, false},   {"ActAppendAngles", idtAngle, true},
        {"ActPasteLinears", idtLinear, false}, {"ActAppendLinears", idtLinear, true},
        {"ActPastePlanes", idtPlane, false},   {"ActAppendPlanes", idtPlane, true},
    };
    // Type and flag are copied into the handler, because the table is a local variable and is gone
    // by the time a command is triggered.
    for (const auto& [name, type, append] : pastes)
        connect(NewAction(name), &QAction::triggered, this, [this, t = type, a = append] { PasteAngles(t, a); });
    NewAction("ActSavePlotAs", &TDlgRichtungsrose2::ActSavePlotAsExecute);
    NewAction("ActClone", &TDlgRichtungsrose2::ActCloneExecute);
    NewAction("ActEditMap", &TDlgRichtungsrose2::ActEditMapExecute);
    NewAction("ActEditOrthodrome", &TDlgRichtungsrose2::ActEditOrthodromeExecute);
}

QWidget* TDlgRichtungsrose2::BuildAnglePanel(QWidget* AParent)
{
    // The angles, with the button below that opens the editor of the map lines or routes.
    auto* pnWinkel = Named(new QWidget(AParent), "pnWinkel");
    pnWinkel->setMinimumSize(186, 150);
    auto* layout = new QVBoxLayout(pnWinkel);
    layout->setContentsMargins(2, 2, 2, 2);
    edAngles = Named(new TDrawGrid(pnWinkel), "edAngles");
    edAngles->SetFixedCols(0);
    // The titles stay empty here and are filled in by AfterTranslation, in the same column order.
    edAngles->SetColumns({
        TGridColumn{{}, taRightJustify, cbsAuto, 70},
        TGridColumn{{}, taRightJustify, cbsAuto, 100},
        TGridColumn{{}, taLeftJustify, cbsButtonColumn, 70},
    });
    edAngles->SetColumnWidestText(0, "359");
    edAngles->SetColumnWidestText(1, "99999999");
    // The button starts without a command; ModeHasChanged gives it the editor that fits the
    // document's mode.
    btnEditNonAngles = Named(new TActionButton(ActNone(), pnWinkel), "btnEditNonAngles");
    btnEditNonAngles->setMinimumHeight(35);
    layout->addWidget(edAngles, 1);
    layout->addWidget(btnEditNonAngles);
    return pnWinkel;
}

QWidget* TDlgRichtungsrose2::BuildPlotPanel(QWidget* AParent)
{
    auto* pnPlot = Named(new QWidget(AParent), "pnPlot");
    pnPlot->setMinimumSize(150, 150);
    auto* layout = new QVBoxLayout(pnPlot);
    layout->setContentsMargins(2, 2, 2, 2);
    edTracking = Named(new QCheckBox(pnPlot), "edTracking");
    pbPlot = Named(new TDiagrammPaintBox(pnPlot), "pbPlot");
    pbPlot->SetCacheDrawing(true);
    // Without mouse tracking Qt reports moves only while a button is held, and the read-out would
    // not follow the pointer.
    pbPlot->setMouseTracking(true);
    // Mouse moves and leaving the plot arrive in eventFilter, so the paint box needs no subclass
    // for the read-out.
    pbPlot->installEventFilter(this);
    lblWeight = Named(new QLabel(pnPlot), "lblWeight");
    // The label lies right at the pointer. If it took mouse events, the plot would get a Leave
    // event as soon as the pointer touched the label, and the read-out would flicker.
    lblWeight->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A label is transparent by default; filled with the white window colour it stays readable
    // above the drawing.
    lblWeight->setAutoFillBackground(true);
    QPalette white = lblWeight->palette();
    white.setColor(QPalette::Window, Qt::white);
    lblWeight->setPalette(white);
    layout->addWidget(edTracking);
    layout->addWidget(pbPlot, 1);
    connect(edTracking, &QCheckBox::toggled, this,
            [this](bool AChecked)
            {
                // Switching the read-out on shows nothing yet; the label appears with the next
                // mouse move over the plot.
                if (!AChecked)
                    lblWeight->hide();
            });
    return pnPlot;
}

QWidget* TDlgRichtungsrose2::BuildClassPanel(QWidget* AParent)
{
    auto* pnKlassen = Named(new QWidget(AParent), "pnKlassen");
    pnKlassen->setMinimumWidth(170);
    auto* layout = new QVBoxLayout(pnKlassen);
    layout->setContentsMargins(2, 2, 2, 2);
    gdKlassen = Named(new TDrawGrid(pnKlassen), "gdKlassen");
    gdKlassen->SetFixedCols(0);
    gdKlassen->SetColumns({
        TGridColumn{{}, taLeftJustify, cbsAuto, 85},
        TGridColumn{{}, taRightJustify, cbsAuto, 84},
    });
    gdKlassen->SetColumnWidestText(0, "359 °... 360 °");
    gdKlassen->SetColumnWidestText(1, "100.00 %");
    layout->addWidget(gdKlassen);
    return pnKlassen;
}

QWidget* TDlgRichtungsrose2::BuildConfigPanel(QWidget* AParent)
{
    auto* pnConfig = Named(new QWidget(AParent), "pnConfig");
    pnConfig->setMinimumWidth(200);
    auto* layout = new QVBoxLayout(pnConfig);
    layout->setContentsMargins(2, 2, 2, 2);
    const auto combo = [pnConfig](const char* AName)
    {
        auto* box = Named(new QComboBox(pnConfig), AName);
        // Their items change with the language; the boxes must stay as wide as their texts.
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        return box;
    };
    lblDatakind = Named(new QLabel(pnConfig), "lblDatakind");
    edAngleKind = combo("edAngleKind");
    lblDiagrammKind = Named(new QLabel(pnConfig), "lblDiagrammKind");
    edDiagrammKind = combo("edDiagrammKind");
    lblClassSize = Named(new QLabel(pnConfig), "lblClassSize");
    edClassSize = combo("edClassSize");
    for (const int size : CClassSizes)
        edClassSize->addItem(QString::number(size));
    edClassSize->setCurrentText(QStringLiteral("20"));
    lblOffset = Named(new QLabel(pnConfig), "lblOffset");
    edOffset = Named(new TNumberSpinBox(qkAngle, pnConfig), "edOffset");
    // Matches the class size of 20 set above: an offset runs from 0 to class size - 1. The limit
    // is adjusted whenever the class size changes.
    edOffset->setRange(0, 19);
    auto* classRow = new QGridLayout;
    classRow->addWidget(lblClassSize, 0, 0);
    classRow->addWidget(lblOffset, 0, 1);
    classRow->addWidget(edClassSize, 1, 0);
    classRow->addWidget(edOffset, 1, 1);

    pnInkrement = Named(new QWidget(pnConfig), "pnInkrement");
    auto* inkrementLayout = new QVBoxLayout(pnInkrement);
    inkrementLayout->setContentsMargins(0, 0, 0, 0);
    lblInkrement = Named(new QLabel(pnInkrement), "lblInkrement");
    edInkrement = Named(new QComboBox(pnInkrement), "edInkrement");
    edInkrement->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    inkrementLayout->addWidget(lblInkrement);
    inkrementLayout->addWidget(edInkrement);
    lblProportionality = Named(new QLabel(pnConfig), "lblProportionality");
    edProportionality = combo("edProportionality");
    auto* proportionality = new QVBoxLayout;
    proportionality->addWidget(lblProportionality);
    proportionality->addWidget(edProportionality);
    auto* inkrementRow = new QHBoxLayout;
    inkrementRow->addWidget(pnInkrement);
    inkrementRow->addLayout(proportionality);

    edDiagrammContent = Named(new QListWidget(pnConfig), "edDiagrammContent");
    edRenderItemInfo = Named(new QScrollArea(pnConfig), "edRenderItemInfo");
    edRenderItemInfo->setMinimumHeight(100);
    edRenderItemInfo->setWidgetResizable(true);
    // Created without a parent, because setWidget hands the panel over to the scroll area, which
    // then owns it. The editors of the selected render item are placed in it.
    edRenderItemPanel = Named(new QWidget(), "edRenderItemPanel");
    edRenderItemInfo->setWidget(edRenderItemPanel);

    layout->addWidget(lblDatakind);
    layout->addWidget(edAngleKind);
    layout->addWidget(lblDiagrammKind);
    layout->addWidget(edDiagrammKind);
    layout->addLayout(classRow);
    layout->addLayout(inkrementRow);
    layout->addWidget(edDiagrammContent, 1);
    layout->addWidget(edRenderItemInfo);

    // The signals are connected after the boxes have their first values. Adding the class sizes
    // and choosing 20 changes the index, and the handlers would then use FPlotInfo, which does not
    // exist yet while the form is built.
    connect(edAngleKind, &QComboBox::currentIndexChanged, this, [this] { edAngleKindChange(); });
    connect(edDiagrammKind, &QComboBox::currentIndexChanged, this, [this] { edDiagrammKindChange(); });
    connect(edClassSize, &QComboBox::currentIndexChanged, this, [this] { edClassSizeChange(); });
    connect(edInkrement, &QComboBox::currentIndexChanged, this, [this] { edInkrementChange(); });
    connect(edOffset, &QSpinBox::valueChanged, this, [this] { edOffsetChange(); });
    connect(edProportionality, &QComboBox::currentIndexChanged, this, [this] { edProportionalityChange(); });
    // Two signals with different tasks: a new current row changes which editors are shown, a
    // changed item means that its check mark may have changed and is applied to the render list.
    connect(edDiagrammContent, &QListWidget::currentRowChanged, this, [this] { edDiagrammContentClick(); });
    connect(edDiagrammContent, &QListWidget::itemChanged, this, [this] { edDiagrammContentClickCheck(); });
    return pnConfig;
}

void TDlgRichtungsrose2::BuildMenus()
{
    QMenuBar* bar = MainMenu();
    // The menu is created empty so that the submenu for new documents becomes its first entry; the
    // other commands are added behind it.
    QMenu* datei = NewMenu(bar, "mnDatei", {});
    NewMenu(datei, "mnNeu", {"ActNewAngles", "ActNewImage", "ActNewOrthodromes"});
    AddActions(datei, {"ActOpen", "ActAppend", "ActSave", "ActSaveAs", nullptr, "ActClose"});
    NewMenu(bar, "mnZwischenablage",
            {"ActCopyAngleClasses", nullptr, "ActCopyAngles", "ActPasteAngles", "ActAppendAngles", nullptr,
             "ActPasteLinears", "ActAppendLinears", nullptr, "ActPastePlanes", "ActAppendPlanes"});
    NewMenu(bar, "mnPlot", {"ActSavePlotAs"});
    NewMenu(bar, "mnFenster", {"ActClone"});
    SetPopupMenu(pbPlot, NewMenu(this, "pmPlot", {"ActSavePlotAs"}));
    SetPopupMenu(edAngles, NewMenu(this, "pmAngles",
                                   {"ActCopyAngles", "ActPasteAngles", "ActAppendAngles", "ActPasteLinears",
                                    "ActAppendLinears", "ActPastePlanes", "ActAppendPlanes"}));
    SetPopupMenu(gdKlassen, NewMenu(this, "pmAngleClasses", {"ActCopyAngleClasses"}));
}

void TDlgRichtungsrose2::AfterTranslation()
{
    TDlgBase::AfterTranslation();
    TranslateGridTitle(edAngles, {tr("Azimut"), tr("Gewicht"), tr("Entfernen")});
    TranslateGridTitle(gdKlassen, {tr("Klasse"), tr("Prozent")});
    {
        // Replacing the texts can change the current index for a moment. Unblocked, the handlers
        // would write that into the document, and edDiagrammKindChange throws when no entry is
        // selected.
        const QSignalBlocker proportionality(edProportionality);
        const QSignalBlocker diagrammKind(edDiagrammKind);
        const QSignalBlocker angleKind(edAngleKind);
        // The order of the texts carries meaning. The indexes of data kind and proportionality are
        // cast straight to their enum types, and the diagram kinds follow RoseKindPosition.
        TranslateStrings(edProportionality, {tr("Radius"), tr("Fläche")});
        TranslateStrings(edDiagrammKind, {tr("Klassenmitten"), tr("Klassengrenzen"), tr("Gleitende Grenzen")});
        TranslateStrings(edAngleKind, {tr("bipolar"), tr("unipolar")});
    }
    SetBaseCaption(tr("Richtungsrose"));
    // Before the document exists there is nothing to show. Afterwards the list gets its translated
    // names, the boxes get their selection back, the editors are registered with new captions, and
    // the editors of the current item are built again from them.
    if (FPlotInfo)
    {
        LoadRenderItemsIntoListBox();
        ShowRoseSettings();
        SetupRenderItemEditorInfos();
        edDiagrammContentClick();
    }
    lblDatakind->setText(tr("Art der Daten"));
    lblDiagrammKind->setText(tr("Diagrammart"));
    lblClassSize->setText(tr("Klassengröße"));
    lblOffset->setText(tr("Verschiebung"));
    lblInkrement->setText(tr("Inkrement"));
    lblProportionality->setText(tr("Proportionalität"));
    edTracking->setText(tr("Mausanzeige"));
    const std::pair<const char*, QString> menus[] = {
        {"mnDatei", tr("Datei")},   {"mnNeu", tr("Neu")},         {"mnZwischenablage", tr("Zwischenablage")},
        {"mnPlot", tr("Diagramm")}, {"mnFenster", tr("Fenster")},
    };
    // Menus and actions are found by object name and used without a test, so each name in these
    // tables must have been created in BuildActions or BuildMenus.
    for (const auto& [name, title] : menus)
        findChild<QMenu*>(name)->setTitle(title);
    const std::pair<const char*, QString> captions[] = {
        {"ActNewAngles", tr("Winkel")},
        {"ActNewImage", tr("Aus Bild...")},
        {"ActNewOrthodromes", tr("Orthodrome")},
        {"ActOpen", tr("Öffnen...")},
        {"ActAppend", tr("Hinzufügen...")},
        {"ActSave", tr("Speichern")},
        {"ActSaveAs", tr("Speichern &als...")},
        {"ActClose", tr("Schließen")},
        {"ActCopyAngleClasses", tr("Winkelklassen kopieren")},
        {"ActCopyAngles", tr("Winkel kopieren")},
        {"ActPasteAngles", tr("Winkel einfügen")},
        {"ActAppendAngles", tr("Winkel hinzufügen")},
        {"ActPasteLinears", tr("Lineare einfügen")},
        {"ActAppendLinears", tr("Lineare hinzufügen")},
        {"ActPastePlanes", tr("Flächen einfügen")},
        {"ActAppendPlanes", tr("Flächen hinzufügen")},
        {"ActSavePlotAs", tr("Speichern &als...")},
        {"ActClone", tr("Klonen")},
        {"ActEditMap", tr("Karte bearbeiten")},
        {"ActEditOrthodrome", tr("Orthodrome bearbeiten")},
    };
    for (const auto& [name, caption] : captions)
        findChild<QAction*>(name)->setText(caption);
    // The grids show all their columns in either language; the combo boxes their widest item.
    for (TDrawGrid* grid : {edAngles, gdKlassen})
        grid->setMinimumWidth(grid->NeededWidth());
    // The size hints depend on the texts, so this has to follow the translation of the boxes and
    // the reload of the increments.
    for (QComboBox* box : {edAngleKind, edDiagrammKind, edClassSize, edInkrement, edProportionality})
        box->setMinimumWidth(box->sizeHint().width());
}

// --- Render items ----------------------------------------------------------------------------

void TDlgRichtungsrose2::LoadRenderItemsIntoListBox()
{
    LoadRenderListBox(*edDiagrammContent, FPlotInfo->RenderList(), *FDiagrammPlot);
}

void TDlgRichtungsrose2::SetupRenderItemEditorInfos()
{
    TRenderItemEditorManager& manager = *FRenderItemEditorManager;
    // Runs at each change of language, so the earlier registrations are dropped first; otherwise
    // the editors with the old captions would remain beside the new ones.
    manager.Clear();
    // The editors work in pairs: one function loads the control from the render item, the other
    // writes the control back. The static_cast does not check anything, so a pair may be
    // registered only for the type it casts to.
    const auto filledFromRI = [](TRIBase* ARI, QWidget* AControl)
    { qobject_cast<QCheckBox*>(AControl)->setChecked(static_cast<TRIRichtungsRose*>(ARI)->Filled()); };
    const auto filledToRI = [](QWidget* AControl, TRIBase* ARI)
    { static_cast<TRIRichtungsRose*>(ARI)->SetFilled(qobject_cast<QCheckBox*>(AControl)->isChecked()); };
    const auto textColorFromRI = [](TRIBase* ARI, QWidget* AControl)
    { qobject_cast<TColorBox*>(AControl)->SetSelected(static_cast<TRIRichtungsroseSkalierung*>(ARI)->TextColor()); };
    const auto textColorToRI = [](QWidget* AControl, TRIBase* ARI)
    { static_cast<TRIRichtungsroseSkalierung*>(ARI)->SetTextColor(qobject_cast<TColorBox*>(AControl)->Selected()); };

    const QString color = tr("Farbe");
    manager.Add<TRIScale>(std::make_unique<TRIEIColorEditor>(color));
    manager.Add<TRINorth>(std::make_unique<TRIEIColorEditor>(color));
    manager.Add<TRIRichtungsroseAverage>(std::make_unique<TRIEIColorEditor>(color));
    manager.Add<TRIRichtungsRose>(std::make_unique<TRIEIColorEditor>(color));
    // Added to the same type as the colour editor above, so a selected rose offers both colour and
    // filling.
    manager.Add<TRIRichtungsRose>(std::make_unique<TRIEICheckboxEditor>(tr("Gefüllt"), filledFromRI, filledToRI));
    manager.Add<TRIRichtungsroseSkalierung>(std::make_unique<TRIEIColorEditor>(color));
    manager.Add<TRIRichtungsroseSkalierung>(
        std::make_unique<TRIEIColorEditor>(tr("Schriftfarbe"), textColorFromRI, textColorToRI));
}

void TDlgRichtungsrose2::edDiagrammContentClick()
{
    // The editors for the item in the current row are put into the panel, which is both parent and
    // container here.
    FRenderItemEditorManager->CreateEditors(CurrentRenderItem(*edDiagrammContent, FPlotInfo->RenderList()),
                                            edRenderItemPanel, edRenderItemPanel);
}

void TDlgRichtungsrose2::edDiagrammContentClickCheck()
{
    // The check marks are applied to the whole render list, not just to the clicked item, and the
    // plot is then redrawn.
    ApplyRenderListChecks(*edDiagrammContent, FPlotInfo->RenderList());
    pbPlot->Invalidate();
}

// --- Showing the document ----------------------------------------------------------------------

void TDlgRichtungsrose2::PlotHasChanged()
{
    // Brings everything that depends on the rose up to date: settings, class table, check marks
    // and drawing. The angle grid is not touched; it has its own callback.
    ShowRoseSettings();
    FGMClasses->ReloadDataSource();
    ShowRenderListChecks(*edDiagrammContent, FPlotInfo->RenderList());
    pbPlot->Invalidate();
}

void TDlgRichtungsrose2::ShowRoseSettings()
{
    TRichtungsrose2& rose = FPlotInfo->Richtungsrose();
    // The values come from the document, so the handlers must not write them back. The blockers
    // release the signals at the end of the method.
    const QSignalBlocker classSize(edClassSize);
    const QSignalBlocker angleKind(edAngleKind);
    const QSignalBlocker diagrammKind(edDiagrammKind);
    const QSignalBlocker offset(edOffset);
    const QSignalBlocker proportionality(edProportionality);
    // A class size the list lacks (360 from an earlier file) shows no entry and stays as it is.
    edClassSize->setCurrentIndex(edClassSize->findText(QString::number(rose.ClassSize())));
    edAngleKind->setCurrentIndex(rose.DataKind());
    edDiagrammKind->setCurrentIndex(RoseKindPosition(rose.RoseKind()));
    // The increment has a meaning for floating borders only, so its panel is hidden for the other
    // two kinds.
    pnInkrement->setVisible(rose.RoseKind() == rkFloating);
    // The maximum first: a loaded offset above the last class size's range is shown as it is.
    edOffset->setMaximum(std::max(rose.ClassSize() - 1, rose.Offset()));
    // QSpinBox cuts a value down to its maximum, which is why the maximum had to be raised first.
    edOffset->setValue(rose.Offset());
    ReloadedInkrement(rose);
    edProportionality->setCurrentIndex(rose.Proportionality());
}

void TDlgRichtungsrose2::ReloadedInkrement(TRichtungsrose2& ARichtungsrose)
{
    // Offers the divisors of the class size below the size itself: 20 gives 1, 2, 4, 5 and 10.
    // Class size 1 has no smaller divisor, so the loop's upper limit of max(0, 1) = 1 still yields
    // the entry 1 and the list is never empty.
    const QSignalBlocker blocker(edInkrement);
    edInkrement->clear();
    const int classSize = ARichtungsrose.ClassSize();
    for (int i = 1; i <= std::max(classSize - 1, 1); ++i)
        if (classSize % i == 0)
            edInkrement->addItem(QString::number(i));
    const int index = edInkrement->findText(QString::number(ARichtungsrose.Inkrement()));
    if (index >= 0)
    {
        edInkrement->setCurrentIndex(index);
        return;
    }
    // The increment in force always divides the class size, as the file requires.
    edInkrement->setCurrentIndex(edInkrement->count() - 1);
    // The old increment does not divide the new class size, so the largest offered divisor
    // replaces it in the document. Going from class size 20 with increment 10 to class size 15
    // leaves 1, 3 and 5, and the increment becomes 5.
    ARichtungsrose.SetInkrement(edInkrement->currentText().toInt());
}

void TDlgRichtungsrose2::AnglesHaveChanged()
{
    FGMAngle->ReloadDataSource();
}

void TDlgRichtungsrose2::ModeHasChanged()
{
    const TMode mode = FPlotInfo->Mode();
    // Angles can be typed in only when they are the document's own input; for map lines and routes
    // the grid merely shows them and the button below leads to their editor.
    FGMAngle->SetEditable(mode == rmAngles);
    FGMAngle->ReloadDataSource();
    switch (mode)
    {
    case rmAngles:
        btnEditNonAngles->SetAction(ActNone());
        break;
    case rmMapLines:
        btnEditNonAngles->SetAction(findChild<QAction*>(QStringLiteral("ActEditMap")));
        break;
    case rmOrthodromes:
        btnEditNonAngles->SetAction(findChild<QAction*>(QStringLiteral("ActEditOrthodrome")));
        break;
    }
    ActionListUpdate();
}

void TDlgRichtungsrose2::ActionListUpdate()
{
    // These commands put angles into the list directly, which fits the angle mode alone. Opening,
    // saving and copying stay available in each mode.
    const bool angles = FPlotInfo->Mode() == rmAngles;
    for (const char* name : {"ActAppend", "ActPasteAngles", "ActAppendAngles", "ActPasteLinears", "ActAppendLinears",
                             "ActPastePlanes", "ActAppendPlanes"})
        findChild<QAction*>(name)->setEnabled(angles);
}

// --- Controls ------------------------------------------------------------------------------------

void TDlgRichtungsrose2::edAngleKindChange()
{
    const int index = edAngleKind->currentIndex();
    // The index becomes the enum value by a cast, so anything but the two known kinds, including
    // no selection, is rejected before it reaches the document.
    if (index != adkBipolar && index != adkUnipolar)
        throw Exception(Format("Unerwartete Datenart: %d in edAngleKindChange", {std::int64_t{index}}));
    FPlotInfo->Richtungsrose().SetDataKind(static_cast<TAngleDataKind>(index));
}

void TDlgRichtungsrose2::edDiagrammKindChange()
{
    const int index = edDiagrammKind->currentIndex();
    // The reverse of RoseKindPosition; both must change together.
    const TRoseKind kinds[] = {rkCenter, rkBorders, rkFloating};
    if (index < 0 || index > 2)
        throw Exception(Format("Unerwartete Auswahl in DiagrammKind: %d", {std::int64_t{index}}));
    FPlotInfo->Richtungsrose().SetRoseKind(kinds[index]);
}

void TDlgRichtungsrose2::edClassSizeChange()
{
    // No selection occurs when the document holds a class size the list lacks; that size is then
    // left alone.
    if (edClassSize->currentIndex() < 0)
        return;
    TRichtungsrose2& rose = FPlotInfo->Richtungsrose();
    rose.SetClassSize(edClassSize->currentText().toInt());
    {
        const QSignalBlocker blocker(edOffset);
        // The limit includes the offset in force, so a smaller class size does not cut it down
        // silently: with class size 10 and an offset of 15 still held by the rose, the maximum is
        // max(9, 15) = 15.
        edOffset->setMaximum(std::max(rose.ClassSize() - 1, rose.Offset()));
    }
    // Comes after SetClassSize, because the list of divisors is built from the class size the rose
    // now holds.
    ReloadedInkrement(rose);
}

void TDlgRichtungsrose2::edInkrementChange()
{
    if (edInkrement->currentIndex() >= 0)
        FPlotInfo->Richtungsrose().SetInkrement(edInkrement->currentText().toInt());
}

void TDlgRichtungsrose2::edOffsetChange()
{
    FPlotInfo->Richtungsrose().SetOffset(edOffset->value());
}

void TDlgRichtungsrose2::edProportionalityChange()
{
    const int index = edProportionality->currentIndex();
    // The same check as for the data kind: the index is cast to the enum, so it must be one of the
    // two known values.
    if (index != pRadius && index != pArea)
        throw Exception(Format("Unerwartete Proportionalität: %d in edProportionalityChange", {std::int64_t{index}}));
    FPlotInfo->Richtungsrose().SetProportionality(static_cast<TProportionality>(index));
}

// --- Plot --------------------------------------------------------------------------------------

bool TDlgRichtungsrose2::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == pbPlot)
    {
        if (AEvent->type() == QEvent::MouseMove)
        {
            // The event's position is relative to the paint box, which is also the coordinate
            // system of the net geometry used by the read-out.
            const QPoint pos = static_cast<QMouseEvent*>(AEvent)->position().toPoint();
            pbPlotMouseMove(pos.x(), pos.y());
        }
        else if (AEvent->type() == QEvent::Leave)
            lblWeight->hide();
    }
    // The event is only watched, not consumed, so the paint box still gets it unless the base
    // class decides otherwise.
    return TDlgBase::eventFilter(AWatched, AEvent);
}

void TDlgRichtungsrose2::pbPlotMouseMove(int AX, int AY)
{
    const TRichtungsrose2& rose = FPlotInfo->Richtungsrose();
    // Without any weight there are no percentages to read off, so the label is left as it is.
    if (!edTracking->isChecked() || rose.TotalWeight() == 0)
        return;
    // The read-out sits on the rose as the renderer draws it.
    const TNetGeometry net = NetGeometry(pbPlot->width(), pbPlot->height());
    // Guards the division below: a pane too small for the net has no usable radius.
    if (net.Radius <= 0)
        return;
    lblWeight->show();
    // Distance of the pointer from the centre as a share of the net's radius: 100 pixels away at a
    // radius of 200 gives 0.5. The rose turns this into a fraction of the weight, and a fraction
    // of 0.125 is shown as 12.50% with the decimal separator of the locale.
    const double r = std::hypot(double(AX) - net.Center.X, double(AY) - net.Center.Y) / net.Radius;
    lblWeight->setText(QString::fromStdString(
        Format("%.2f%%", {rose.PercentageFromNormalizedWeight(r) * 100}, LocaleFormatSettings())));
    lblWeight->adjustSize();
    // The label is a child of the panel, not of the paint box, so the box's own position is added.
    // Its lower left corner sits at the pointer, which needs the height that adjustSize has just
    // set for the new text.
    lblWeight->move(pbPlot->x() + AX, pbPlot->y() + AY - lblWeight->height());
    lblWeight->raise();
}

// --- Commands ------------------------------------------------------------------------------------

void TDlgRichtungsrose2::CloseInputWindows()
{
    // Closing runs the handler set in OpenInputWindow, which clears the pointer, so the next edit
    // command opens a new window.
    if (FMapInput)
        FMapInput->close();
    // Called once the user agreed to discard what is not saved, the route editor among it: let go
    // of the document first, so that its close takes nothing and asks nothing more.
    if (FOrthodromeInput)
    {
        FOrthodromeInput->SetPlotInfo(nullptr);
        FOrthodromeInput->close();
    }
}

void TDlgRichtungsrose2::ActNewAnglesExecute()
{
    if (!MayDiscardChanges(*FPlotInfo))
        return;
    // The input windows let go of the document before Reset empties it, and the mode is set on the
    // emptied document.
    CloseInputWindows();
    FPlotInfo->Reset();
    FPlotInfo->SetMode(rmAngles);
}

void TDlgRichtungsrose2::ActNewImageExecute()
{
    // The question comes before the file dialog, so the user does not pick a picture in vain.
    if (!MayDiscardChanges(*FPlotInfo))
        return;
    TFileDialogOptions options;
    options.Title = CommandTitle("ActNewImage");
    options.Filter = BuildFilter({tr("Bilddateien"), "*.png;*.jpg;*.bmp", tr("Portable Network Graphic"), "*.png",
                                  tr("JPEG"), "*.jpg", tr("Windows Bitmap"), "*.bmp", tr("Alle Dateien"), "*.*"});
    // Cancelling the dialog leaves document and input windows untouched.
    if (DialogService().OpenFileName(this, options))
        NewFromImage(options.FileName);
}

bool TDlgRichtungsrose2::NewFromImage(const QString& AFileName)
{
    // The picture is read before anything is reset: a file that is no picture leaves the
    // document as it was.
    QImage map;
    try
    {
        map = TDigitizerBase::ReadPicture(AFileName);
    }
    catch (const std::exception& E)
    {
        DialogService().ShowError(this, QString::fromUtf8(E.what()));
        return false;
    }
    CloseInputWindows();
    FPlotInfo->Reset();
    // The picture is in the document before the map window opens, since that window is given the
    // document at the end of OpenInputWindow. The result tells the caller whether a new document
    // was started.
    FPlotInfo->SetMap(map);
    FPlotInfo->SetMode(rmMapLines);
    ActEditMapExecute();
    return true;
}

void TDlgRichtungsrose2::ActNewOrthodromesExecute()
{
    if (!MayDiscardChanges(*FPlotInfo))
        return;
    CloseInputWindows();
    FPlotInfo->Reset();
    FPlotInfo->SetMode(rmOrthodromes);
    // An empty route document is of no use without its editor, so that window opens at once.
    ActEditOrthodromeExecute();
}

void TDlgRichtungsrose2::ActOpenExecute()
{
    if (!MayDiscardChanges(*FPlotInfo))
        return;
    TFileDialogOptions options;
    options.Filter = BuildFilter({tr("Richtungsrose"), "*.rr", tr("Strixel-Dateien"), "*.lin;*.pla", tr("Lineare"),
                                  "*.lin", tr("Flächen"), "*.pla", tr("Alle Dateien"), "*.*"});
    options.DefaultExt = "rr";
    // Nothing has been closed or reset so far; a cancelled dialog leaves everything as it was.
    if (ChooseFileToOpen(options))
        OpenFile(options.FileName);
}

bool TDlgRichtungsrose2::OpenKeepsFile(const QString& AFileName) const
{
    // Strixel files only supply values, so the document does not take over their name; for other
    // files it does.
    return !IsStrixelFile(AFileName);
}

void TDlgRichtungsrose2::OpenFile(const QString& AFileName)
{
    const TWaitCursor wait;
    // No question is asked here about unsaved changes. The caller must have settled that, as
    // ActOpenExecute does.
    CloseInputWindows();
    if (!OpenKeepsFile(AFileName))
    {
        // A new angle document of the file's values, without a file name: saving asks for one. A
        // file that cannot be read leaves the document as it was.
        TAngleImportReport report;
        // LoadNew hands the function a document to fill. The report is captured by reference,
        // because it is needed after the load to tell the user what was read. The flag false makes
        // Load replace rather than append.
        FPlotInfo->LoadNew(
            [&](TPlotInfoBase& ANew)
            { report = dynamic_cast<TPlotInfoRichtungsRose2&>(ANew).Angles().Load(AFileName.toStdString(), false); });
        TellAngleImport(this, report);
        return;
    }
    // Delimited text of routes is no rose file; the route editor's import reads it, and the user
    // is sent there rather than told that a rose file is incomplete.
    if (QFileInfo(AFileName).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
        throw EPlotInfoFileError(
            tr("Die Datei \"%1\" ist keine Richtungsrose. Orthodrome aus einer CSV-Datei liest „%2“ mit „%3“.")
                .arg(AFileName,
                     findChild<QAction*>(QStringLiteral("ActEditOrthodrome"))->text().remove(QLatin1Char('&')),
                     QCoreApplication::translate("TDlgOrthodrome", "Öffnen ..."))
                .toStdString());
    FPlotInfo->LoadFromFile(AFileName);
    // Skipped values do not make the load fail: the document is already open, and the message
    // gives their number, the total and the first of them.
    if (const TSkippedValues& skipped = FPlotInfo->SkippedValues(); skipped.Count > 0)
        DialogService().ShowMessage(
            this, tr("Die Datei „%1“ hält Winkel nur in ganzen Grad: %2 ihrer %3 Werte sind keine ganzen Winkel und "
                     "wurden übergangen. Der erste ist Wert %4, „%5“.")
                      .arg(AFileName)
                      .arg(skipped.Count)
                      .arg(skipped.Total)
                      .arg(skipped.First)
                      .arg(QString::fromStdString(skipped.FirstText)));
}

void TDlgRichtungsrose2::ActAppendExecute()
{
    TFileDialogOptions options;
    options.Title = CommandTitle("ActAppend");
    options.Filter = BuildFilter({tr("Strixel-Dateien"), "*.lin;*.pla", tr("Lineare"), "*.lin", tr("Flächen"), "*.pla",
                                  tr("Alle Dateien"), "*.*"});
    // The flag true keeps the present angles and adds those of the file. ActionListUpdate leaves
    // this command enabled in angle mode only.
    if (DialogService().OpenFileName(this, options))
        TellAngleImport(this, FPlotInfo->Angles().Load(options.FileName.toStdString(), true));
}

void TDlgRichtungsrose2::ActSaveExecute()
{
    SaveDocument(*FPlotInfo, BuildFilter({tr("Richtungsrose"), "*.rr", tr("Alle Dateien"), "*.*"}), "rr");
}

void TDlgRichtungsrose2::ActSaveAsExecute()
{
    SaveDocumentAs(*FPlotInfo, BuildFilter({tr("Richtungsrose"), "*.rr", tr("Alle Dateien"), "*.*"}), "rr");
}

void TDlgRichtungsrose2::ActCloseExecute()
{
    close();
}

void TDlgRichtungsrose2::closeEvent(QCloseEvent* AEvent)
{
    // A refusal keeps this window and its input windows open. They are closed only after the user
    // agreed, because CloseInputWindows takes over no typed route.
    if (!MayDiscardChanges(*FPlotInfo))
    {
        AEvent->ignore();
        return;
    }
    CloseInputWindows();
    TDlgBase::closeEvent(AEvent);
}

void TDlgRichtungsrose2::ActCopyAngleClassesExecute()
{
    TDataImportContainer table;
    // The class table is written in the user's locale format.
    FPlotInfo->Richtungsrose().Export(table, LocaleFormatSettings());
    CopyTableToClipboard(table);
}

void TDlgRichtungsrose2::ActCopyAnglesExecute()
{
    TDataImportContainer table;
    FPlotInfo->Angles().Export(table);
    CopyTableToClipboard(table);
}

void TDlgRichtungsrose2::PasteAngles(int ADataType, bool AAppend)
{
    // Tests the mode itself as well, so a call that does not come from a disabled menu command
    // cannot put angles into a map or route document.
    if (FPlotInfo->Mode() != rmAngles)
        return;
    const auto type = static_cast<TImportDataType>(ADataType);
    // The data type decides which columns a row must have and how they are described to the user.
    // An empty result means that there is nothing to import.
    const std::optional<TDataImportContainer> rows =
        ClipboardRowsToImport(this, AngleRowLayout(type), AngleRowText(type));
    // The question is reached only with rows at hand and is told whether the list is empty. The
    // import's report then goes to the user.
    if (rows && MayImportInto(*FPlotInfo, AAppend ? imAppend : imReplace, FPlotInfo->Angles().GetCount() == 0))
        TellAngleImport(this, FPlotInfo->Angles().Import(*rows, type, AAppend));
}

void TDlgRichtungsrose2::ActSavePlotAsExecute()
{
    SaveDiagramm(*FDiagrammPlot, this, CExportSize, CExportSize, dkColor);
}

void TDlgRichtungsrose2::ActCloneExecute()
{
    // The clone is a sibling under the same parent, not a child, so it outlives this window. It
    // has its own document, filled as a copy, and takes over the close handler so that its owner
    // treats both windows alike.
    auto* clone = TDlgBase::CreateForm<TDlgRichtungsrose2>(parentWidget());
    clone->PlotInfo()->LoadCopyOf(*FPlotInfo, true);
    clone->SetOnClose(OnClose());
    clone->show();
}

void TDlgRichtungsrose2::ActEditMapExecute()
{
    // Used by the button below the angles and by NewFromImage; an open map window is brought to
    // the front instead of opening a second one.
    OpenInputWindow(this, FMapInput, FPlotInfo.get());
}

void TDlgRichtungsrose2::ActEditOrthodromeExecute()
{
    OpenInputWindow(this, FOrthodromeInput, FPlotInfo.get());
}
