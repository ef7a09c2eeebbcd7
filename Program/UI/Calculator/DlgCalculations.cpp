/*
 * Runs a window that calculates with lists of orientations and draws them on a projection net.
 * Controls, actions and grids write into FPlotInfo or FProjector; these answer through registered
 * callbacks, and PlotHasChanged, ModeHasChanged and ProjectorHasChanged write the state back into
 * the controls with signals blocked. The mode decides which controls are visible and which actions
 * are enabled. Beside this, FListFiles keeps for each list the file that holds its rows and the
 * list's change count at that moment; replacing a list, closing the window and the status display
 * judge by it whether rows would be lost.
 */
#include "UI/Calculator/DlgCalculations.h"

#include "Mathematik/Projector.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/DiagrammRenderer.h"
#include "Model/Base/DocumentFile.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Base/RenderItemBase.h"
#include "Model/Calculator/PlotInfoCalculations.h"
#include "UI/Base/ClipboardTable.h"
#include "UI/Base/ColorBox.h"
#include "UI/Base/DiagrammExport.h"
#include "UI/Base/DiagrammPaintBox.h"
#include "UI/Base/DialogService.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/ImportQuestion.h"
#include "UI/Base/Named.h"
#include "UI/Calculator/CalculatorControls.h"
#include "UI/Calculator/GridManagerCalculations.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include <optional>

namespace
{
// Callbacks are registered under the window and this number, and the destructor needs the same
// pair to take them out again.
constexpr int CCookie = 1;
using TPI = TPlotInfoCalculations;

// A grid of orientations: azimuth, dip and, for the lists the user edits, a delete button.
TDrawGrid* LinearGrid(QWidget* AParent, const char* AName, bool AWithDelete)
{
    auto* grid = Named(new TDrawGrid(AParent), AName);
    // The titles stay empty here; AfterTranslation fills them in the current language.
    std::vector<TGridColumn> columns{{"", taRightJustify, cbsAuto, 60}, {"", taRightJustify, cbsAuto, 60}};
    if (AWithDelete)
        columns.push_back({"", taCenter, cbsButtonColumn, 60});
    grid->SetColumns(columns);
    // Lists keep the decimals they were given.
    grid->SetColumnWidestText(0, FloatToStr(359.95, LocaleFormatSettings()));
    // The sample goes through the user's number notation, so the width allows for the user's
    // decimal sign. A dip needs two digits before it, an azimuth three.
    grid->SetColumnWidestText(1, FloatToStr(89.95, LocaleFormatSettings()));
    return grid;
}

// A column of the lists row: a caption over a grid, optionally colour and show box below.
QWidget* ListColumn(QWidget* AParent, const char* AName, QLabel* ALabel, TDrawGrid* AGrid, TColorBox* AColor,
                    QCheckBox* AShow)
{
    auto* column = Named(new QWidget(AParent), AName);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ALabel);
    if (AGrid != nullptr)
    {
        // The width is measured from the columns, so they must be set before this.
        // AfterTranslation measures again, because the titles change what is needed.
        AGrid->setFixedWidth(AGrid->NeededWidth());
        layout->addWidget(AGrid, 1);
    }
    if (AColor != nullptr)
        layout->addWidget(AColor);
    if (AShow != nullptr)
        layout->addWidget(AShow);
    // Without a grid nothing in the column would take up the spare height; the stretch keeps
    // caption, colour box and check box together at the top.
    if (AGrid == nullptr)
        layout->addStretch(1);
    return column;
}
} // namespace

TDlgCalculations::TDlgCalculations(QWidget* AOwner) : TDlgBase(AOwner)
{
    // The model comes first and the projector before the form, because the handlers built below
    // keep references to both. BuildMenus in turn needs the actions and the grids. The callbacks
    // are registered only after all of that, since they write into the controls.
    FPlotInfo = std::make_unique<TPlotInfoCalculations>();
    // The key of FListFiles is the address of the list as a TObject, which is why the casts are
    // here and why the lookups take the list by reference. The four entries made here are the only
    // ones: at() throws for any other list. Each record reports a lost file to ListFileLost
    // together with its list.
    for (const TObject* list : {static_cast<const TObject*>(&FPlotInfo->LinearListA()),
                                static_cast<const TObject*>(&FPlotInfo->LinearListB()),
                                static_cast<const TObject*>(&FPlotInfo->VectorTripletList()),
                                static_cast<const TObject*>(&FPlotInfo->LinearListResult())})
        FListFiles[list].Record = std::make_unique<TDocumentFileRecord>([this, list](const QString& AFileName)
                                                                        { ListFileLost(*list, AFileName); });
    FProjector = std::make_unique<TProjector>();
    FDiagramm = std::make_unique<TDiagrammRenderer>(*FProjector);

    BuildActions();
    BuildForm();
    BuildMenus();

    FPlotInfo->PlotHasChanged().RegisterCallback(
        this, [this](int, TObject*) { PlotHasChanged(); }, CCookie);
    FPlotInfo->ModeHasChanged().RegisterCallback(
        this, [this](int, TObject*) { ModeHasChanged(); }, CCookie);
    FProjector->OnChangeBroadcast().RegisterCallback(
        this, [this](int, TObject*) { ProjectorHasChanged(); }, CCookie);
    lblTracker->clear();

    FDiagramm->ClearRenderItems();
    // The model goes on owning the render items; the renderer gets bare pointers, which are good
    // only while FPlotInfo lives.
    for (const auto& item : FPlotInfo->RenderItems())
        FDiagramm->AddRenderItem(item.get());
    pbPlot->SetDiagramm(FDiagramm.get());

    FGridManagerVector = std::make_unique<TGridManagerVectorTriplet>(edVectorTriplets);
    FGridManagerVector->SetDataSource(&FPlotInfo->VectorTripletList());
    // The flag matches the columns from LinearGrid: true for lists A and B, which have a delete
    // button, false for the result list, which has none.
    FGridManagerListA = std::make_unique<TGridManagerLinearList>(edListA, true);
    FGridManagerListA->SetDataSource(&FPlotInfo->LinearListA());
    FGridManagerListB = std::make_unique<TGridManagerLinearList>(edListB, true);
    FGridManagerListB->SetDataSource(&FPlotInfo->LinearListB());
    FGridManagerListResult = std::make_unique<TGridManagerLinearList>(edListResult, false);
    FGridManagerListResult->SetDataSource(&FPlotInfo->LinearListResult());
    // A drop on one of the three input grids asks the same question as Paste and Open. The result
    // grid gets none, because its rows are computed.
    FGridManagerVector->DragDropManager().SetMayReplace([this] { return MayReplace(FPlotInfo->VectorTripletList()); });
    FGridManagerListA->DragDropManager().SetMayReplace([this] { return MayReplace(FPlotInfo->LinearListA()); });
    FGridManagerListB->DragDropManager().SetMayReplace([this] { return MayReplace(FPlotInfo->LinearListB()); });

    {
        // The boxes hold whole degrees while the model may hold fractions. Without the blockers,
        // an axis of 120.4/30.2 shown as 120/30 would be written back rounded; so it stays exact
        // until the user changes a box.
        const QSignalBlocker angle(edAngle);
        const QSignalBlocker azimut(edAzimut);
        const QSignalBlocker dip(edDip);
        edAngle->setValue(static_cast<int>(Round(FPlotInfo->Angle())));
        edAzimut->setValue(static_cast<int>(Round(FPlotInfo->Drehachse().Alpha())));
        edDip->setValue(static_cast<int>(Round(FPlotInfo->Drehachse().Phi())));
    }
    // The callbacks report changes only, so the first state is brought into the controls by hand.
    ProjectorHasChanged();
    ModeHasChanged();
    PlotHasChanged();
}

TDlgCalculations::~TDlgCalculations()
{
    // The focus moves while the controls go, when this is no calculations window any more.
    disconnect(FFocusConnection);
    // The file records call ListFileLost, which updates the window's status, so they go while the
    // window is still whole.
    FListFiles.clear();
    // From here on no change in the model or the projector may reach the handlers, because the
    // controls and grid managers they use are being taken apart.
    FPlotInfo->PlotHasChanged().UnregisterCallback(this, CCookie);
    FPlotInfo->ModeHasChanged().UnregisterCallback(this, CCookie);
    FProjector->OnChangeBroadcast().UnregisterCallback(this, CCookie);
    // The paint box is a child widget and is deleted by the base class, after the members are
    // gone. It must let go of the renderer before that.
    pbPlot->SetDiagramm(nullptr);
    // The managers work on both the grids and the model's lists, so they go while both exist, in
    // the reverse order of their making.
    FGridManagerListResult.reset();
    FGridManagerListB.reset();
    FGridManagerListA.reset();
    FGridManagerVector.reset();
}

// --- Building --------------------------------------------------------------------------------

void TDlgCalculations::BuildActions()
{
    using T = TDlgCalculations;
    // Makes an action under its name and ties it to a handler that takes no arguments; the
    // connection ends with the window.
    const auto action = [this](const char* AName, auto AHandler)
    {
        QAction* result = NewAction(AName);
        connect(result, &QAction::triggered, this, AHandler);
        return result;
    };
    // The lambdas below outlive this function. They refer to the object FPlotInfo owns, not to a
    // local copy, so they stay valid as long as FPlotInfo is not replaced by another object.
    TPI& model = *FPlotInfo;
    ActCopyListA = action("ActCopyListA", [this, &model] { CopyList(model.LinearListA()); });
    ActCopyListB = action("ActCopyListB", [this, &model] { CopyList(model.LinearListB()); });
    ActCopyListResult = action("ActCopyListResult", [this, &model] { CopyList(model.LinearListResult()); });
    ActCopyVectorList = NewAction("ActCopyVectorList", &T::ActCopyVectorListExecute);
    // The grid managers do not exist yet at this point. The lambda captures the window and looks
    // the manager up when the action is triggered, so a reference must not be taken here in
    // advance. The last argument tells replacing (false) from appending (true), here and in the
    // open commands.
    ActPasteListA =
        action("ActPasteListA", [this, &model] { PasteList(model.LinearListA(), *FGridManagerListA, false); });
    ActAppendListA =
        action("ActAppendListA", [this, &model] { PasteList(model.LinearListA(), *FGridManagerListA, true); });
    ActPasteListB =
        action("ActPasteListB", [this, &model] { PasteList(model.LinearListB(), *FGridManagerListB, false); });
    ActAppendListB =
        action("ActAppendListB", [this, &model] { PasteList(model.LinearListB(), *FGridManagerListB, true); });
    ActPasteVectorList = action("ActPasteVectorList", [this] { PasteVectorList(false); });
    ActAppendVectorList = action("ActAppendVectorList", [this] { PasteVectorList(true); });
    ActOpenListA = action("ActOpenListA", [this, &model] { OpenList(model.LinearListA(), false); });
    ActOpenListAAppend = action("ActOpenListAAppend", [this, &model] { OpenList(model.LinearListA(), true); });
    ActOpenListB = action("ActOpenListB", [this, &model] { OpenList(model.LinearListB(), false); });
    ActOpenListBAppend = action("ActOpenListBAppend", [this, &model] { OpenList(model.LinearListB(), true); });
    ActOpenVector = action("ActOpenVector", [this] { OpenVector(false); });
    ActOpenVectorAppend = action("ActOpenVectorAppend", [this] { OpenVector(true); });
    ActSaveAsListA = action("ActSaveAsListA", [this, &model] { SaveList(model.LinearListA()); });
    ActSaveAsListB = action("ActSaveAsListB", [this, &model] { SaveList(model.LinearListB()); });
    ActSaveAsResult = action("ActSaveAsResult", [this, &model] { SaveList(model.LinearListResult()); });
    ActSaveAsVector = NewAction("ActSaveAsVector", &T::ActSaveAsVectorExecute);
    ActSavePlotAs = NewAction("ActSavePlotAs", &T::ActSavePlotAsExecute);
    // The line added is the one the read-out kept last, see AddToList.
    ActAddToListA = action("ActAddToListA", [this, &model] { AddToList(model.LinearListA(), *FGridManagerListA); });
    ActAddToListB = action("ActAddToListB", [this, &model] { AddToList(model.LinearListB(), *FGridManagerListB); });
    // The window keeps its lists in no file of its own, yet closes like every other window.
    action("ActClose", [this] { close(); });
    // Not in a menu: the keys of the list commands, which each list's menu offers.
    action("ActOpen", [this] { RunListCommand(false); });
    action("ActSaveAs", [this] { RunListCommand(true); });
}

void TDlgCalculations::BuildForm()
{
    setObjectName(QStringLiteral("DlgCalculations"));
    resize(1282, 600);
    setMinimumSize(360, 300);
    auto* splitter = Named(new QSplitter(Qt::Horizontal, this), "Splitter1");
    QWidget* pnPlot = BuildPlotPanel();
    QWidget* pnInput = BuildInputPanel();
    splitter->addWidget(pnPlot);
    splitter->addWidget(pnInput);
    splitter->setChildrenCollapsible(false);
    // When the window grows, the input panel (index 1) takes the extra width and the plot keeps
    // its own.
    splitter->setStretchFactor(1, 1);
    // Of the initial 1282 pixels the plot gets 360 and the input panel the remaining 922.
    splitter->setSizes({360, 1282 - 360});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
}

QWidget* TDlgCalculations::BuildPlotPanel()
{
    auto* pnPlot = Named(new QWidget(this), "pnPlot");
    pnPlot->setMinimumWidth(180);
    // The row sets the three control pointers and connects the two combo boxes to the projector
    // itself; only the net check box is left to connect below.
    QHBoxLayout* controls = NewProjectorRow(pnPlot, *FProjector, edProjection, edSphere, edDrawNet);
    edPlaneMode = NewPlaneModeBox(pnPlot, FPlaneModeButtons);
    edTreatLinearAsPlane = Named(new QCheckBox(pnPlot), "edTreatLinearAsPlane");
    lblTracker = Named(new QLabel(pnPlot), "lblTracker");
    pbPlot = Named(new TDiagrammPaintBox(pnPlot), "pbPlot");
    // Without tracking, Qt sends mouse moves only while a button is held, and the read-out would
    // not follow a free mouse.
    pbPlot->setMouseTracking(true);
    // The box's events now pass through eventFilter first, which hands them to the tracker made
    // next.
    pbPlot->installEventFilter(this);
    FTracker = std::make_unique<TCalculatorReadOut>(*FProjector, *pbPlot, *lblTracker,
                                                    [] {
                                                        return std::pair{tr("Linear"), tr("Fläche")};
                                                    });

    auto* layout = new QVBoxLayout(pnPlot);
    layout->addLayout(controls);
    layout->addWidget(edPlaneMode);
    layout->addWidget(edTreatLinearAsPlane);
    layout->addWidget(lblTracker);
    layout->addWidget(pbPlot, 1);

    connect(edDrawNet, &QCheckBox::toggled, this, [this](bool AChecked) { FPlotInfo->SetDrawNet(AChecked); });
    // idClicked comes from the user's clicks and not from setChecked, so showing the model's plane
    // mode does not come back here.
    connect(FPlaneModeButtons, &QButtonGroup::idClicked, this, [this] { edPlaneModeClick(); });
    connect(edTreatLinearAsPlane, &QCheckBox::toggled, this, [this] { edTreatLinearAsPlaneChange(); });
    return pnPlot;
}

QWidget* TDlgCalculations::BuildInputPanel()
{
    auto* pnInput = Named(new QWidget(this), "pnInput");
    pnInput->setMinimumWidth(180);
    edMode = Named(new QComboBox(pnInput), "edMode");

    auto* pnLinear = Named(new QWidget(pnInput), "pnLinear");
    lblCaptionLinear = Named(new QLabel(pnLinear), "lblCaptionLinear");
    // The range reaches one step past 0 to 359 on both sides, as the angle's does below. Those two
    // extra values are what WrapAround looks for: one step up from 359 gives 360, which turns into
    // 0. The dip has real ends at 0 and 90 and does not run round.
    edAzimut = NewSpinEdit(pnLinear, "edAzimut", qkAzimuth, -1, 360);
    edDip = NewSpinEdit(pnLinear, "edDip", qkDip, 0, 90);
    edColorLinear = NewColorBox(pnLinear, "edColorLinear");
    auto* linearLayout = new QGridLayout(pnLinear);
    linearLayout->setContentsMargins(0, 0, 0, 0);
    linearLayout->addWidget(lblCaptionLinear, 0, 0, 1, 3);
    linearLayout->addWidget(edAzimut, 1, 0);
    linearLayout->addWidget(edDip, 1, 1);
    linearLayout->addWidget(edColorLinear, 1, 2);

    auto* pnAngle = Named(new QWidget(pnInput), "pnAngle");
    lblCaptionAngle = Named(new QLabel(pnAngle), "lblCaptionAngle");
    edAngle = NewSpinEdit(pnAngle, "edAngle", qkAngle, -1, 360);
    edColorAngle = NewColorBox(pnAngle, "edColorAngle");
    auto* angleLayout = new QGridLayout(pnAngle);
    angleLayout->setContentsMargins(0, 0, 0, 0);
    angleLayout->addWidget(lblCaptionAngle, 0, 0, 1, 2);
    angleLayout->addWidget(edAngle, 1, 0);
    angleLayout->addWidget(edColorAngle, 1, 1);

    auto* inputs = new QHBoxLayout;
    inputs->setSpacing(10);
    inputs->addWidget(pnLinear);
    inputs->addWidget(pnAngle);
    inputs->addStretch(1);

    lblVectors = Named(new QLabel(pnInput), "lblVectors");
    edVectorTriplets = Named(new TDrawGrid(pnInput), "edVectorTriplets");
    {
        std::vector<TGridColumn> columns;
        // Nine coordinate columns, three for each vector, followed by the delete button. The loop
        // below stops at column 9 and so leaves the button column at its own width.
        for (const char* title : {"A.x", "A.y", "A.z", "B.x", "B.y", "B.z", "C.x", "C.y", "C.z"})
            columns.push_back({title, taRightJustify, cbsAuto, 45});
        columns.push_back({"", taCenter, cbsButtonColumn, 60});
        edVectorTriplets->SetColumns(columns);
        // The sample reserves room for a sign, four digits and one decimal in the user's notation.
        for (int col = 0; col < 9; ++col)
            edVectorTriplets->SetColumnWidestText(col, FloatToStr(-1234.5, LocaleFormatSettings()));
    }
    lblListA = Named(new QLabel(pnInput), "lblListA");
    edListA = LinearGrid(pnInput, "edListA", true);
    edColorA = NewColorBox(pnInput, "edColorA");
    edShowA = Named(new QCheckBox(pnInput), "edShowA");
    lblListB = Named(new QLabel(pnInput), "lblListB");
    edListB = LinearGrid(pnInput, "edListB", true);
    edColorB = NewColorBox(pnInput, "edColorB");
    edShowB = Named(new QCheckBox(pnInput), "edShowB");
    lblResultList = Named(new QLabel(pnInput), "lblResultList");
    edListResult = LinearGrid(pnInput, "edListResult", false);
    edColorResultList = NewColorBox(pnInput, "edColorResultList");
    edShowResultList = Named(new QCheckBox(pnInput), "edShowResultList");
    lblResult = Named(new QLabel(pnInput), "lblResult");
    edColorResultLinear = NewColorBox(pnInput, "edColorResultLinear");
    edShowResultLinear = Named(new QCheckBox(pnInput), "edShowResultLinear");

    // In a fixed order, so that hidden columns leave each visible one 10 pixels right of the one
    // the mode puts it beside (triplets in the place of list A).
    pnVectors = ListColumn(pnInput, "pnVectors", lblVectors, edVectorTriplets, nullptr, nullptr);
    pnListA = ListColumn(pnInput, "pnListA", lblListA, edListA, edColorA, edShowA);
    pnListB = ListColumn(pnInput, "pnListB", lblListB, edListB, edColorB, edShowB);
    pnResultList =
        ListColumn(pnInput, "pnResultList", lblResultList, edListResult, edColorResultList, edShowResultList);
    pnResult = ListColumn(pnInput, "pnResult", lblResult, nullptr, edColorResultLinear, edShowResultLinear);
    auto* lists = new QHBoxLayout;
    lists->setSpacing(10);
    for (QWidget* column : {pnVectors, pnListA, pnListB, pnResultList, pnResult})
        lists->addWidget(column);
    // The stretch takes the spare width, so the visible columns stay together on the left.
    lists->addStretch(1);

    auto* layout = new QVBoxLayout(pnInput);
    layout->addWidget(edMode);
    layout->addLayout(inputs);
    layout->addLayout(lists, 1);

    connect(edMode, &QComboBox::currentIndexChanged, this, [this] { edModeChange(); });
    connect(edAzimut, &QSpinBox::valueChanged, this, [this] { edWrapAroundChange(edAzimut); });
    connect(edAngle, &QSpinBox::valueChanged, this, [this] { edWrapAroundChange(edAngle); });
    connect(edDip, &QSpinBox::valueChanged, this, [this] { edDipChange(); });
    // Pairs each colour box with the model's setter. PlotHasChanged holds the opposite direction,
    // so a new colour box needs an entry in both places.
    const std::pair<TColorBox*, void (TPI::*)(TGraphicsColor)> colors[] = {
        {edColorA, &TPI::SetColorA},
        {edColorB, &TPI::SetColorB},
        {edColorResultList, &TPI::SetColorResultList},
        {edColorResultLinear, &TPI::SetColorResultLinear},
        {edColorLinear, &TPI::SetColorLinear},
        {edColorAngle, &TPI::SetColorAngle}};
    // The setter is copied into the lambda because the table ends with this function. FPlotInfo is
    // looked up when the signal comes.
    for (const auto& [box, setter] : colors)
        connect(box, &TColorBox::SelectedChanged, this,
                [this, s = setter](uint AColor) { (FPlotInfo.get()->*s)(AColor); });
    // The show boxes work in the same way; their way back from the model is also in
    // PlotHasChanged.
    const std::pair<QCheckBox*, void (TPI::*)(bool)> shows[] = {{edShowA, &TPI::SetShowA},
                                                                {edShowB, &TPI::SetShowB},
                                                                {edShowResultLinear, &TPI::SetShowResultLinear},
                                                                {edShowResultList, &TPI::SetShowResultList}};
    for (const auto& [box, setter] : shows)
        connect(box, &QCheckBox::toggled, this, [this, s = setter](bool AChecked) { (FPlotInfo.get()->*s)(AChecked); });
    return pnInput;
}

void TDlgCalculations::BuildMenus()
{
    NewMenu(MainMenu(), "mnDatei", {"ActClose"});
    mnListA = NewMenu(MainMenu(), "mnListA",
                      {"ActCopyListA", "ActPasteListA", "ActAppendListA", nullptr, "ActSaveAsListA", "ActOpenListA",
                       "ActOpenListAAppend"});
    mnListB = NewMenu(MainMenu(), "mnListB",
                      {"ActCopyListB", "ActPasteListB", "ActAppendListB", nullptr, "ActSaveAsListB", "ActOpenListB",
                       "ActOpenListBAppend"});
    mnVectors = NewMenu(MainMenu(), "mnVectors",
                        {"ActCopyVectorList", "ActPasteVectorList", "ActAppendVectorList", nullptr, "ActSaveAsVector",
                         "ActOpenVector", "ActOpenVectorAppend"});
    mnResultList = NewMenu(MainMenu(), "mnResultList", {"ActCopyListResult", nullptr, "ActSaveAsResult"});
    mnPlot = NewMenu(MainMenu(), "mnPlot", {"ActSavePlotAs"});
    // The popup menus use the same actions as the main menu, found by name, so texts and enabled
    // states are set once for both.
    SetPopupMenu(edListA, NewMenu(this, "pmListA",
                                  {"ActCopyListA", "ActPasteListA", "ActAppendListA", nullptr, "ActSaveAsListA",
                                   "ActOpenListA", "ActOpenListAAppend"}));
    SetPopupMenu(edListB, NewMenu(this, "pmListB",
                                  {"ActCopyListB", "ActPasteListB", "ActAppendListB", nullptr, "ActSaveAsListB",
                                   "ActOpenListB", "ActOpenListBAppend"}));
    SetPopupMenu(edVectorTriplets, NewMenu(this, "pmVectorList",
                                           {"ActCopyVectorList", "ActPasteVectorList", "ActAppendVectorList", nullptr,
                                            "ActSaveAsVector", "ActOpenVector", "ActOpenVectorAppend"}));
    SetPopupMenu(edListResult, NewMenu(this, "pmResultList", {"ActCopyListResult", nullptr, "ActSaveAsResult"}));
    // The commands that add the tracked line to a list are offered only here, on the net the line
    // is read from.
    SetPopupMenu(pbPlot, NewMenu(this, "pmPlot", {"ActSavePlotAs", nullptr, "ActAddToListA", "ActAddToListB"}));

    TPI& model = *FPlotInfo;
    // The order matters: RunListCommand falls back to the first usable entry from the top. The
    // result list is computed and cannot be opened, so its Open action is null and its function
    // empty; RunListCommand must test the action before it calls the function.
    FListCommands = {
        {edListA, ActOpenListA, [this, &model] { OpenList(model.LinearListA(), false); }, ActSaveAsListA,
         [this, &model] { SaveList(model.LinearListA()); }},
        {edVectorTriplets, ActOpenVector, [this] { OpenVector(false); }, ActSaveAsVector,
         [this] { ActSaveAsVectorExecute(); }},
        {edListB, ActOpenListB, [this, &model] { OpenList(model.LinearListB(), false); }, ActSaveAsListB,
         [this, &model] { SaveList(model.LinearListB()); }},
        {edListResult, nullptr, {}, ActSaveAsResult, [this, &model] { SaveList(model.LinearListResult()); }},
    };
    FFocusConnection =
        connect(qApp, &QApplication::focusChanged, this,
                [this](QWidget*, QWidget* ANow)
                {
                    // Focus often sits in a child of the grid, such as an edit field, so ancestors
                    // count too. When the focus goes to some other control or leaves the program
                    // (ANow is null), the grid noted last stays, and the keys still act on the
                    // list worked in before.
                    for (const TListCommand& command : FListCommands)
                        if (ANow != nullptr && (ANow == command.Grid || command.Grid->isAncestorOf(ANow)))
                            FListWorkedIn = command.Grid;
                });
}

void TDlgCalculations::RunListCommand(bool ASave)
{
    // An entry counts as usable if it has the command at all and the present mode enables it;
    // ActionListUpdate sets that state.
    const auto usable = [ASave](const TListCommand& ACommand)
    {
        const QAction* action = ASave ? ACommand.SaveAs : ACommand.Open;
        return action != nullptr && action->isEnabled();
    };
    // The grid worked in last has first choice. If the user was in the result grid, Save As takes
    // the result list; Open does not exist there, so the second loop picks the first list in the
    // table whose Open is enabled.
    const TListCommand* target = nullptr;
    for (const TListCommand& command : FListCommands)
        if (command.Grid == FListWorkedIn && usable(command))
            target = &command;
    // Testing target in the loop keeps the first match; later entries no longer replace it.
    for (const TListCommand& command : FListCommands)
        if (target == nullptr && usable(command))
            target = &command;
    // With no usable list the key does nothing.
    if (target != nullptr)
        (ASave ? target->RunSaveAs : target->RunOpen)();
}

// --- Translation -----------------------------------------------------------------------------

void TDlgCalculations::AfterTranslation()
{
    TDlgBase::AfterTranslation();
    SetBaseCaption(tr("Berechnungen"));
    edDrawNet->setText(tr("Netz"));
    edTreatLinearAsPlane->setText(tr("Linear als Falllinear der Fläche interpretieren"));
    lblListA->setText(tr("Liste A"));
    lblListB->setText(tr("Liste B"));
    lblVectors->setText(tr("Punkte"));
    lblResultList->setText(tr("Ergebnisliste"));
    for (QCheckBox* show : {edShowA, edShowB, edShowResultList, edShowResultLinear})
        show->setText(tr("Anzeigen"));
    // This menu is kept in no field, so it is found by the name BuildMenus gave it. The two names
    // must stay the same, or the pointer used here is null.
    findChild<QMenu*>(QStringLiteral("mnDatei"))->setTitle(tr("Datei"));
    SetActionTexts({{"ActClose", tr("Schließen")}});
    mnListA->setTitle(tr("Liste A"));
    mnListB->setTitle(tr("Liste B"));
    mnVectors->setTitle(tr("Vektoren"));
    mnResultList->setTitle(tr("Ergebnisliste"));
    mnPlot->setTitle(tr("Diagramm"));
    for (QAction* copy : {ActCopyListA, ActCopyListB, ActCopyListResult, ActCopyVectorList})
        copy->setText(tr("Kopieren"));
    for (QAction* paste : {ActPasteListA, ActPasteListB, ActPasteVectorList})
        paste->setText(tr("Einfügen"));
    for (QAction* append : {ActAppendListA, ActAppendListB, ActAppendVectorList})
        append->setText(tr("Hinzufügen"));
    for (QAction* open : {ActOpenListA, ActOpenListB, ActOpenVector})
    {
        open->setText(tr("Öffnen ..."));
        open->setToolTip(tr("Öffnen"));
    }
    for (QAction* open : {ActOpenListAAppend, ActOpenListBAppend, ActOpenVectorAppend})
    {
        open->setText(tr("Hinzufügen ..."));
        open->setToolTip(tr("Öffnen"));
    }
    for (QAction* save : {ActSaveAsListA, ActSaveAsListB, ActSaveAsResult, ActSaveAsVector})
    {
        save->setText(tr("Speichern als..."));
        save->setToolTip(tr("Sichern als"));
    }
    ActSavePlotAs->setText(tr("Speichern als..."));
    ActAddToListA->setText(tr("Zu Liste A hinzufügen"));
    ActAddToListB->setText(tr("Zu Liste B hinzufügen"));

    const QString azimuth = tr("Azimut");
    const QString dip = tr("Fallwinkel");
    const QString remove = tr("Entfernen");
    // The titles must match the columns one for one: the result grid has no delete button and gets
    // two titles instead of three.
    TranslateGridTitle(edListA, {azimuth, dip, remove});
    TranslateGridTitle(edListB, {azimuth, dip, remove});
    TranslateGridTitle(edListResult, {azimuth, dip});
    TranslateGridTitle(edVectorTriplets, {"A.x", "A.y", "A.z", "B.x", "B.y", "B.z", "C.x", "C.y", "C.z", remove});
    // New titles may need more or less room, so the fixed widths set in ListColumn are measured
    // again.
    for (TDrawGrid* grid : {edListA, edListB, edListResult, edVectorTriplets})
        grid->setFixedWidth(grid->NeededWidth());
    // The position of a text is the value cast to the enumeration in ApplyProjectionBox and
    // ApplySphereBox, so the texts must not be reordered.
    TranslateProjectorBoxes(*edProjection, *edSphere,
                            {tr("Lambert"), tr("Stereographisch"), tr("Orthographisch"), tr("Kavraiskii")},
                            {tr("Obere Halbkugel"), tr("Untere Halbkugel")});
    {
        // Refilling the list must not reach the model.
        const QSignalBlocker mode(edMode);
        TranslateStrings(edMode, ToStringList(TPI::CaptionOfModesAsArray()));
        TranslatePlaneModeBox(*FPlaneModeButtons, {tr("Polpunkt"), tr("Großkreis"), tr("Beides")});
        // Selects the model's mode again in the refilled list and sets the captions that depend on
        // it. The blocker inside ModeHasChanged restores the blocked state it found, so edMode
        // stays silent until this block ends.
        if (FPlotInfo)
            ModeHasChanged();
    }
    // The combos were empty before the first translation: the projector's state is the truth.
    if (FProjector)
        ProjectorHasChanged();
    const QString all = tr("Alle Dateien");
    // The filters are built here because their texts follow the language; the file commands read
    // them later. Opening offers lines and planes together as its first choice, while saving makes
    // the user choose between the two kinds.
    FListOpenFilter =
        BuildFilter({tr("Strixel-Dateien"), "*.lin;*.pla", tr("Lineare"), "*.lin", tr("Flächen"), "*.pla", all, "*.*"});
    FListSaveFilter = BuildFilter({tr("Lineare"), "*.lin", tr("Flächen"), "*.pla", all, "*.*"});
    FVectorFilter = BuildFilter({tr("Vektortripel"), "*.vec", all, "*.*"});
    // The result label is put together from translated text and must be written anew.
    if (FPlotInfo)
        PlotHasChanged();
}

// --- Control handlers ------------------------------------------------------------------------

void TDlgCalculations::edModeChange()
{
    // The index is the calculation mode itself, so the captions filled in by AfterTranslation must
    // come in the order of the modes. An index of -1, without a selection, raises.
    const int index = edMode->currentIndex();
    if (index < cmRotation || index > cmApparentDip)
        RaiseIndex("Unerwarteter CalcMode (%d)", index);
    FPlotInfo->SetMode(static_cast<TCalcMode>(index));
}

void TDlgCalculations::edPlaneModeClick()
{
    // The ids given in NewPlaneModeBox are the plane modes; checkedId returns -1 when no button is
    // checked, which raises here.
    const int index = FPlaneModeButtons->checkedId();
    if (index < TPI::pmPolar || index > TPI::pmBoth)
        RaiseIndex("Unerwarteter PlaneMode (%d)", index);
    FPlotInfo->SetPlaneMode(static_cast<TPI::TPlaneMode>(index));
}

void TDlgCalculations::edTreatLinearAsPlaneChange()
{
    // Uses the same model setting as the three radio buttons. The two never compete for it,
    // because ModeHasChanged hides the radio buttons in the mode that shows this box.
    FPlotInfo->SetPlaneMode(edTreatLinearAsPlane->isChecked() ? TPI::pmCircle : TPI::pmPolar);
}

// Shared by the azimuth and the angle. Stepping the angle up from 359 gives 360; WrapAround sets
// 0, the inner run of this handler passes 0 to the model, and the outer run then returns without
// doing anything.
void TDlgCalculations::edWrapAroundChange(QSpinBox* ASender)
{
    // Setting the wrapped value runs this handler again, which hands it on.
    if (WrapAround(*ASender))
        return;
    // Only the azimuth is replaced; the dip is taken from the model and not from its box, so
    // fractions the box cannot show survive. edDipChange does the same the other way round.
    if (ASender == edAzimut)
        FPlotInfo->SetDrehachse(TLinear::Create(ASender->value(), FPlotInfo->Drehachse().Phi()));
    else
        FPlotInfo->SetAngle(ASender->value());
}

void TDlgCalculations::edDipChange()
{
    FPlotInfo->SetDrehachse(TLinear::Create(FPlotInfo->Drehachse().Alpha(), edDip->value()));
}

// --- Mouse -----------------------------------------------------------------------------------

bool TDlgCalculations::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // The filter is installed before the tracker is made, hence the test. The tracker only looks
    // on: the base class gets the event too and decides whether it goes further.
    if (AWatched == pbPlot && FTracker)
        FTracker->BoxEvent(*AEvent);
    return TDlgBase::eventFilter(AWatched, AEvent);
}

const TLinear& TDlgCalculations::TrackingLinear() const
{
    // The line under the mouse at its last move over the net, kept after the mouse has left;
    // before the first move it is a default TLinear.
    return FTracker->Linear();
}

const TLinear& TDlgCalculations::TrackingPlane() const
{
    return FTracker->Plane();
}

// --- Actions ---------------------------------------------------------------------------------

void TDlgCalculations::CopyList(const TLinearListWithNotifications& AList)
{
    // A new table starts in the user's number notation, so the copied numbers can be pasted into
    // other programs that use it.
    TDataImportContainer table;
    AList.Export(table);
    CopyTableToClipboard(table);
}

void TDlgCalculations::ActCopyVectorListExecute()
{
    TDataImportContainer table;
    FPlotInfo->VectorTripletList().Export(table);
    CopyTableToClipboard(table);
}

void TDlgCalculations::PasteList(TLinearListWithNotifications& AList, TGridManagerBase& AGrid, bool AAppend)
{
    // The clipboard is read before the question is asked: without usable rows nothing is asked and
    // the list stays. Appending removes no rows and therefore asks nothing.
    const std::optional<TDataImportContainer> rows = OrientationTableFromClipboard(true);
    if (!rows || (!AAppend && !MayReplace(AList)))
        return;
    AList.Import(*rows, AAppend);
    // The grid does not follow the list by itself here and has to be told to show the new rows.
    AGrid.ReloadDataSource();
}

void TDlgCalculations::PasteVectorList(bool AAppend)
{
    // Nine columns are wanted, three coordinates for each of the three vectors; the text names
    // them for the user.
    const std::optional<TDataImportContainer> rows =
        ClipboardRowsToImport(this, 9, tr("die Koordinaten x, y, z der drei Vektoren"));
    if (!rows || (!AAppend && !MayReplace(FPlotInfo->VectorTripletList())))
        return;
    FPlotInfo->VectorTripletList().Import(*rows, AAppend);
    FGridManagerVector->ReloadDataSource();
}

// True when the list may be overwritten, either because nothing would be lost or because the user
// agreed. Used by Paste, by Open and by drops on a grid.
template <class TList> bool TDlgCalculations::MayReplace(const TList& AList)
{
    // Every command that asks took what is typed first (the window's actions, a grid's drop);
    // what the list's grid still holds it could not take (a refused value, an unfinished row),
    // and that would go with the list's rows.
    const auto inNoFile = [&]
    { return GridOf(AList).HoldsTypedInput() || HasRowsInNoFile(AList, AList.Count(), AList.ChangeCount()); };
    // Asked of changed rows too: a user who lets them go believes the file keeps the rest. A file
    // another window or program changed, deleted or replaced takes the list out of it
    // (ListFileLost); the question says what became of it.
    TFileLoss loss;
    loss.FileName = FListFiles.at(&AList).FileName;
    loss.Fate = TDocumentFileRecord::TellChangedElsewhere(loss.FileName);
    // inNoFile is a function and not a value, because finding out the file's fate above can run
    // ListFileLost and reset the recorded change count. It has to be evaluated after that, or a
    // list whose file has just gone would still count as kept.
    return !inNoFile() || AskShallChangesBeDiscarded(loss) == QMessageBox::Yes;
}

TDrawGrid& TDlgCalculations::GridOf(const TObject& AList) const
{
    // Lists are told apart by address, not by content. The result list is missing on purpose: it
    // takes no input, so asking for its grid raises.
    if (&AList == &FPlotInfo->LinearListA())
        return *edListA;
    if (&AList == &FPlotInfo->LinearListB())
        return *edListB;
    if (&AList == &FPlotInfo->VectorTripletList())
        return *edVectorTriplets;
    throw Exception("TDlgCalculations.GridOf: keine Liste des Fensters");
}

// The way all Open and Append commands go: ask, choose a file, load, note the file, reload the
// grids. ALoad is the list's own reading method, so that lists of orientations and the vector
// triplets can share the steps.
template <class TList>
void TDlgCalculations::OpenInto(TList& AList, const QString& AFilter, bool AAppend,
                                void (TList::*ALoad)(const QString&, bool))
{
    // Must be read before loading, because loading changes the count it is judged by. An empty
    // list counts as being in a file, since it has no rows that could be missing from one.
    const bool inFile = !HasRowsInNoFile(AList, AList.Count(), AList.ChangeCount());
    if (!AAppend && !MayReplace(AList))
        return;
    TFileDialogOptions options;
    options.Title = DialogTitle(ListFileCommand(AList, AAppend ? lfcAppend : lfcOpen));
    options.Filter = AFilter;
    // A list that takes a file's place is said to be open where another window shows that file;
    // rows appended from a file leave it to the window that shows it.
    if (AAppend ? !DialogService().OpenFileName(this, options) : !ChooseFileToOpen(options))
        return;
    // The state is read before the list reads the file: a file another program changes meanwhile
    // counts as changed since, and is asked about, rather than taken for what the list shows.
    const std::optional<TDocumentFileState> state = AAppend ? std::nullopt : CurrentDocumentFileState(options.FileName);
    (AList.*ALoad)(options.FileName, AAppend);
    // The list is the file's after a replacing Open; rows appended to rows that are in no file are
    // not all in a file either.
    TListFile& file = FListFiles.at(&AList);
    // Reached only if loading raised nothing; after a failed load the recorded file and count are
    // still the old ones. Example: a list recorded at count 7 that stands at 9 after appending is
    // marked at 9 if its rows were in a file before; otherwise the mark stays as it was and the
    // list counts as unsaved.
    if (!AAppend)
    {
        file.Record->NoteRead(options.FileName, state);
        MarkInFile(AList, AList.ChangeCount(), options.FileName);
    }
    else if (inFile)
        MarkInFile(AList, AList.ChangeCount(), file.FileName);
    ReloadInputGrids();
}

void TDlgCalculations::OpenList(TLinearListWithNotifications& AList, bool AAppend)
{
    // The two lists of orientations share this; the open filter offers files of lines and of
    // planes.
    OpenInto(AList, FListOpenFilter, AAppend, &TLinearListWithNotifications::LoadFromStrixel);
}

void TDlgCalculations::OpenVector(bool AAppend)
{
    OpenInto(FPlotInfo->VectorTripletList(), FVectorFilter, AAppend, &TVectorTripletList::Load);
}

// Finds the action behind a file command of a list, so that the title of the file dialog comes
// from the action's translated text.
QAction& TDlgCalculations::ListFileCommand(const TObject& AList, TListFileCommand ACommand) const
{
    TPI& model = *FPlotInfo;
    const auto pick = [ACommand](QAction* AOpen, QAction* AAppend, QAction* ASaveAs) -> QAction& {
        return *(ACommand == lfcOpen ? AOpen : ACommand == lfcAppend ? AAppend : ASaveAs);
    };
    if (&AList == &model.LinearListA())
        return pick(ActOpenListA, ActOpenListAAppend, ActSaveAsListA);
    if (&AList == &model.LinearListB())
        return pick(ActOpenListB, ActOpenListBAppend, ActSaveAsListB);
    if (&AList == &model.VectorTripletList())
        return pick(ActOpenVector, ActOpenVectorAppend, ActSaveAsVector);
    // The result list can only be saved. Asking for its Open or Append falls through to the
    // exception, as does a list the window does not know.
    if (&AList == &model.LinearListResult() && ACommand == lfcSaveAs)
        return *ActSaveAsResult;
    throw Exception("TDlgCalculations.ListFileCommand: kein Befehl dieser Liste");
}

bool TDlgCalculations::HasRowsInNoFile(const TObject& AList, int ACount, std::uint64_t AChangeCount) const
{
    // The rows are in the file as long as the change count equals the one recorded at the last
    // load or save. Recorded 5 and now 5 means kept, an edit that raises it to 6 means unsaved. An
    // empty list has nothing to lose, whatever its count. Count and change count are passed in
    // because the list arrives here as a plain TObject.
    return ACount > 0 && AChangeCount != FListFiles.at(&AList).ChangeCount;
}

void TDlgCalculations::MarkInFile(const TObject& AList, std::uint64_t AChangeCount, const QString& AFileName)
{
    TListFile& file = FListFiles.at(&AList);
    // The count must be read after the load or save it belongs to; an earlier value would make the
    // list look changed at once.
    file.ChangeCount = AChangeCount;
    file.FileName = AFileName;
    UpdateFileStatus();
}

void TDlgCalculations::ListFileLost(const TObject& AList, const QString& AFileName)
{
    TListFile& file = FListFiles.at(&AList);
    // A report about another file than the one recorded now, for example the list's previous one,
    // changes nothing.
    if (!IsSameFile(file.FileName, AFileName))
        return;
    // The name stays: what became of the file is what a question about the list's rows says.
    file.ChangeCount = 0;
    UpdateFileStatus();
}

QStringList TDlgCalculations::FilesShown() const
{
    // The result list is computed from the others: its file holds nothing of the user's.
    QStringList files;
    // Files whose loss was reported are still listed, since ListFileLost keeps the name, and a
    // file shown by two lists appears twice.
    for (const auto& [list, file] : FListFiles)
        if (list != &FPlotInfo->LinearListResult() && !file.FileName.isEmpty())
            files.append(file.FileName);
    return files;
}

bool TDlgCalculations::GetIsDirty()
{
    // The result list is computed from the others: nothing of the user's is lost with it.
    TPI& model = *FPlotInfo;
    // A generic lambda, because the triplet list is of another type than lists A and B and each
    // has its own Count and ChangeCount.
    const auto dirty = [this](const auto& AList) { return HasRowsInNoFile(AList, AList.Count(), AList.ChangeCount()); };
    return dirty(model.LinearListA()) || dirty(model.LinearListB()) || dirty(model.VectorTripletList());
}

void TDlgCalculations::UpdateFileStatus()
{
    SetFileStatus(GetIsDirty(), QString());
}

void TDlgCalculations::closeEvent(QCloseEvent* AEvent)
{
    CloseUnlessKept(AEvent);
}

void TDlgCalculations::ReloadInputGrids()
{
    // The result grid is left out: PlotHasChanged reloads it whenever the model reports a change.
    FGridManagerListA->ReloadDataSource();
    FGridManagerListB->ReloadDataSource();
    FGridManagerVector->ReloadDataSource();
}

// The counterpart of OpenInto for saving; ASave is the list's own writing method. The list is
// const, so saving cannot move its change count.
template <class TList>
void TDlgCalculations::SaveFrom(const TList& AList, const QString& AFilter, const QString& ADefaultExt,
                                void (TList::*ASave)(const QString&) const)
{
    TDocumentFileRecord& record = *FListFiles.at(&AList).Record;
    TFileDialogOptions options;
    options.Title = DialogTitle(ListFileCommand(AList, lfcSaveAs));
    options.Filter = AFilter;
    options.DefaultExt = ADefaultExt;
    // The dialog can ask the list's own record whether the chosen file was changed by somebody
    // else since the list last read or wrote it.
    if (!ChooseFileToSave(options, true,
                          [&record](const QString& AFileName) { return record.ChangedElsewhere(AFileName); }))
        return;
    // The writing runs inside the record. If it raises, MarkInFile is not reached and the list
    // keeps its former file and count, so unsaved rows still count as unsaved.
    record.WriteOwn(options.FileName, [&] { (AList.*ASave)(options.FileName); });
    MarkInFile(AList, AList.ChangeCount(), options.FileName);
}

void TDlgCalculations::SaveList(const TLinearListWithNotifications& AList)
{
    // Lists A, B and the result list all end up here; the extension is "lin" unless the user gives
    // another.
    SaveFrom(AList, FListSaveFilter, QStringLiteral("lin"), &TLinearListWithNotifications::SaveAsStrixel);
}

void TDlgCalculations::ActSaveAsVectorExecute()
{
    SaveFrom(FPlotInfo->VectorTripletList(), FVectorFilter, QStringLiteral("vec"), &TVectorTripletList::Save);
}

void TDlgCalculations::ActSavePlotAsExecute()
{
    SaveDiagramm(*FDiagramm, this, 1000, 1000, dkColor);
}

void TDlgCalculations::AddToList(TLinearListWithNotifications& AList, TGridManagerBase& AGrid)
{
    // By the time the popup menu is used the mouse has usually left the net, so the line kept by
    // the tracker is added, in whole degrees, and not the present mouse position.
    AList.Add(FTracker->Linear());
    AGrid.ReloadDataSource();
}

// Enables the commands of those lists the present mode uses. RunListCommand reads these states as
// well, so this also decides which list the keys for Open and Save As can reach.
void TDlgCalculations::ActionListUpdate()
{
    const TPI::TUsedElements used = FPlotInfo->UsedElements();
    const auto enable = [](std::initializer_list<QAction*> AActions, bool AEnabled)
    {
        for (QAction* action : AActions)
            action->setEnabled(AEnabled);
    };
    enable(
        {ActCopyListA, ActPasteListA, ActAppendListA, ActOpenListA, ActOpenListAAppend, ActSaveAsListA, ActAddToListA},
        TPI::Has(used, TPI::ueListA));
    enable(
        {ActCopyListB, ActPasteListB, ActAppendListB, ActOpenListB, ActOpenListBAppend, ActSaveAsListB, ActAddToListB},
        TPI::Has(used, TPI::ueListB));
    enable({ActCopyListResult, ActSaveAsResult}, TPI::Has(used, TPI::ueListResult));
    enable({ActCopyVectorList, ActPasteVectorList, ActAppendVectorList, ActOpenVector, ActOpenVectorAppend,
            ActSaveAsVector},
           TPI::Has(used, TPI::ueVectorTriplet));
    // The diagram exists in every mode, so saving it depends on no list.
    ActSavePlotAs->setEnabled(true);
}

// --- Signals of model and projector ----------------------------------------------------------

void TDlgCalculations::PlotHasChanged()
{
    // Brings the model's state into the controls after any change, including those the controls
    // caused themselves. Each control is blocked while it is set; otherwise its signal would call
    // the setter again and come back here.
    const TPI& model = *FPlotInfo;
    {
        const QSignalBlocker blocker(edDrawNet);
        edDrawNet->setChecked(model.DrawNet());
    }
    {
        const QSignalBlocker blocker(FPlaneModeButtons);
        // Works because the button ids are the plane modes 0, 1 and 2; a new mode needs a button
        // of its own, or this pointer is null.
        FPlaneModeButtons->button(model.PlaneMode())->setChecked(true);
    }
    // The way back for the tables of setters in BuildInputPanel.
    for (const auto& [box, colour] : {std::pair{edColorA, model.ColorA()},
                                      {edColorB, model.ColorB()},
                                      {edColorResultList, model.ColorResultList()},
                                      {edColorResultLinear, model.ColorResultLinear()},
                                      {edColorLinear, model.ColorLinear()},
                                      {edColorAngle, model.ColorAngle()}})
    {
        const QSignalBlocker blocker(box);
        box->SetSelected(colour);
    }
    for (const auto& [box, checked] : {std::pair{edShowA, model.ShowA()},
                                       {edShowB, model.ShowB()},
                                       {edShowResultLinear, model.ShowResultLinear()},
                                       {edShowResultList, model.ShowResultList()}})
    {
        const QSignalBlocker blocker(box);
        box->setChecked(checked);
    }
    // The result list follows from the inputs, so any change of the plot may have given it other
    // rows.
    FGridManagerListResult->ReloadDataSource();
    // Only two modes have a result to put into words, so the label is emptied first and no text of
    // an earlier mode remains. A mean angle of 12.34 reads "12.3°", or "12,3°" where the decimal
    // sign is a comma.
    lblResult->clear();
    if (model.Mode() == cmAngleBetweenPlanes)
        lblResult->setText(QString::fromStdString(
            Format("%s: %.1f°", {tr("Mittlerer Winkel").toStdString(), model.AngleResult()}, LocaleFormatSettings())));
    else if (model.Mode() == cmSymmetryplane)
        lblResult->setText(QString::fromStdString(
            Format("%s: (%.0f / %.0f)",
                   {tr("Symmetrieebene").toStdString(), model.LinearResult().Alpha(), model.LinearResult().Phi()},
                   LocaleFormatSettings())));
    {
        const QSignalBlocker blocker(edTreatLinearAsPlane);
        // Checked only in the one mode that shows the box, since the plane mode it reflects means
        // the radio buttons' choice elsewhere.
        edTreatLinearAsPlane->setChecked(model.Mode() == cmApparentDip && model.PlaneMode() == TPI::pmCircle);
    }
    pbPlot->Invalidate();
    // Every change of a list comes through here.
    UpdateFileStatus();
}

void TDlgCalculations::ModeHasChanged()
{
    // Fits the window to the calculation mode: first the single controls, then the columns that
    // hold them, then captions and actions. AfterTranslation calls it as well, because the
    // captions are translated here.
    const TCalcMode mode = FPlotInfo->Mode();
    {
        const QSignalBlocker blocker(edMode);
        edMode->setCurrentIndex(mode);
    }
    const TPI::TUsedElements used = FPlotInfo->UsedElements();
    const auto show = [](std::initializer_list<QWidget*> AControls, bool AVisible)
    {
        for (QWidget* control : AControls)
            control->setVisible(AVisible);
    };
    show({lblCaptionLinear, edAzimut, edDip, edColorLinear}, TPI::Has(used, TPI::ueRotationLinear));
    show({lblCaptionAngle, edAngle}, TPI::Has(used, TPI::ueAngleInput));
    // The colour belongs to the profile and not to the angle, so a mode can ask for an angle
    // without offering a colour for it.
    show({edColorAngle}, TPI::Has(used, TPI::ueProfile));
    show({lblVectors, edVectorTriplets}, TPI::Has(used, TPI::ueVectorTriplet));
    show({lblListA, edListA, edColorA, edShowA}, TPI::Has(used, TPI::ueListA));
    show({lblListB, edListB, edColorB, edShowB}, TPI::Has(used, TPI::ueListB));
    // The label serves both kinds of result, while its colour and show boxes belong to the line
    // alone.
    show({lblResult}, TPI::Has(used, TPI::ueLinearResult) || TPI::Has(used, TPI::ueAngleResult));
    show({edColorResultLinear, edShowResultLinear}, TPI::Has(used, TPI::ueLinearResult));
    show({lblResultList, edListResult, edColorResultList, edShowResultList}, TPI::Has(used, TPI::ueListResult));
    // A column without a visible control takes no room.
    for (QWidget* column : {pnVectors, pnListA, pnListB, pnResultList, pnResult, lblCaptionLinear->parentWidget(),
                            lblCaptionAngle->parentWidget()})
    {
        bool any = false;
        // isHidden tells whether a control itself was hidden. isVisible would also be false while
        // the column or the whole window is not shown, and a column once hidden could then never
        // come back.
        for (QWidget* child : column->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            any = any || !child->isHidden();
        column->setVisible(any);
    }

    // Start from the common case, no captions and the plane mode buttons shown, and let the switch
    // change what differs. Settings of the previous mode are undone this way.
    lblCaptionLinear->clear();
    lblCaptionAngle->clear();
    edPlaneMode->show();
    edTreatLinearAsPlane->hide();
    switch (mode)
    {
    case cmRotation:
        lblCaptionLinear->setText(tr("Drehachse"));
        lblCaptionAngle->setText(tr("Drehwinkel"));
        edPlaneMode->hide();
        break;
    case cmApparentDip:
        lblCaptionAngle->setText(tr("Profilrichtung"));
        edPlaneMode->hide();
        edTreatLinearAsPlane->show();
        break;
    default:
        break;
    }
    {
        const QSignalBlocker blocker(edTreatLinearAsPlane);
        edTreatLinearAsPlane->setChecked(mode == cmApparentDip && FPlotInfo->PlaneMode() == TPI::pmCircle);
    }
    // Comes at every change of mode, because a list the new mode does not use must lose its
    // commands.
    ActionListUpdate();
}

void TDlgCalculations::ProjectorHasChanged()
{
    // Also runs after a choice in the boxes themselves; setting the same index again with signals
    // blocked does no harm, and the net is drawn anew with the new projection.
    ShowProjector(*FProjector, *edProjection, *edSphere);
    pbPlot->Invalidate();
}
