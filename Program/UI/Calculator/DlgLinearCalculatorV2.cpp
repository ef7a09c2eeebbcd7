/*
 * Shows a calculation on lines and planes in two views, a net drawn through FProjector and a 3-D
 * scenery drawn through FProjector3D. A control's handler writes to FPlotInfo or to a projector,
 * their broadcasts call the signal handlers at the end, and those write the state back into the
 * controls with signals blocked, so that the circle ends there. Dragging and the wheel take the
 * same way: they set the projector, and the controls follow. The models have to exist before the
 * form is built, and the callbacks are registered only when the controls stand.
 */
#include "UI/Calculator/DlgLinearCalculatorV2.h"

#include "Mathematik/Projector.h"
#include "Mathematik/Projector3D.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/DiagrammRenderer.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Base/RenderItemBase.h"
#include "Model/Calculator/DiagrammScenery.h"
#include "Model/Calculator/PlotInfoLinCalc.h"
#include "UI/Base/ColorBox.h"
#include "UI/Base/DiagrammExport.h"
#include "UI/Base/DiagrammPaintBox.h"
#include "UI/Base/Named.h"
#include "UI/Calculator/CalculatorControls.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace
{
// Registering and unregistering must name the same pair of owner and cookie. One value serves all
// four callbacks, as each is registered with a different broadcast.
constexpr int CCookie = 1;
// One notch of a mouse wheel, in the units of QWheelEvent::angleDelta.
constexpr int CWheelNotch = 120;
} // namespace

// FDiagramm is built on FProjector, and FScenery on FPlotInfo and FProjector3D, so these three are
// created first. BuildActions precedes BuildForm because the menus there name their actions.
TDlgLinearCalculatorV2::TDlgLinearCalculatorV2(QWidget* AOwner) : TDlgBase(AOwner)
{
    FPlotInfo = std::make_unique<TPlotInfoLinCalc>();
    FProjector = std::make_unique<TProjector>();
    FProjector3D = std::make_unique<TProjector3D>();
    FDiagramm = std::make_unique<TDiagrammRenderer>(*FProjector);
    FScenery = std::make_unique<TDiagrammScenery>(*FPlotInfo, *FProjector3D);

    BuildActions();
    BuildForm();

    FPlotInfo->PlotHasChanged().RegisterCallback(
        this, [this](int, TObject*) { PlotHasChanged(); }, CCookie);
    FPlotInfo->ModeHasChanged().RegisterCallback(
        this, [this](int, TObject*) { ModeHasChanged(); }, CCookie);
    FProjector->OnChangeBroadcast().RegisterCallback(
        this, [this](int, TObject*) { ProjectorHasChanged(); }, CCookie);
    FProjector3D->ProjectorHasChanged().RegisterCallback(
        this, [this](int, TObject*) { Projector3DHasChanged(); }, CCookie);

    // The renderer is handed raw pointers, so the items of FPlotInfo have to live for as long as
    // it draws them.
    FDiagramm->ClearRenderItems();
    for (const auto& item : FPlotInfo->RenderItems())
        FDiagramm->AddRenderItem(item.get());
    pbPlot->SetDiagramm(FDiagramm.get());
    pbScenery->SetDiagramm(FScenery.get());
    lblTracker->clear();

    // The start values were set before the callbacks were registered, so the handlers are run once
    // by hand to bring them into the controls. edMode has no entries yet, so its index takes
    // effect only after AfterTranslation has filled it.
    ProjectorHasChanged();
    ModeHasChanged();
    PlotHasChanged();
    Projector3DHasChanged();
}

// The callbacks capture this and touch the controls, so they are removed before anything is taken
// down; a broadcast sent during destruction then finds no half-destroyed window.
TDlgLinearCalculatorV2::~TDlgLinearCalculatorV2()
{
    FPlotInfo->PlotHasChanged().UnregisterCallback(this, CCookie);
    FPlotInfo->ModeHasChanged().UnregisterCallback(this, CCookie);
    FProjector->OnChangeBroadcast().UnregisterCallback(this, CCookie);
    FProjector3D->ProjectorHasChanged().UnregisterCallback(this, CCookie);
    // The paint boxes are child widgets, which the QWidget destructor deletes after the members of
    // this class are gone. Without the reset they would hold pointers to a destroyed FDiagramm and
    // FScenery in between.
    pbPlot->SetDiagramm(nullptr);
    pbScenery->SetDiagramm(nullptr);
}

// --- Building --------------------------------------------------------------------------------

void TDlgLinearCalculatorV2::BuildActions()
{
    ActSetInput1 = NewAction("ActSetInput1", &TDlgLinearCalculatorV2::ActSetInput1Execute);
    ActSetInput2 = NewAction("ActSetInput2", &TDlgLinearCalculatorV2::ActSetInput2Execute);
    ActSavePlot = NewAction("ActSavePlot", &TDlgLinearCalculatorV2::ActSavePlotExecute);
    ActSaveScenery = NewAction("ActSaveScenery", &TDlgLinearCalculatorV2::ActSaveSceneryExecute);
    // The calculator keeps nothing in a file, yet closes like every other window.
    connect(NewAction("ActClose"), &QAction::triggered, this, [this] { close(); });
}

void TDlgLinearCalculatorV2::BuildForm()
{
    setObjectName(QStringLiteral("DlgLinearCalculatorV2"));
    resize(753, 534);

    auto* pnDisplayArea = Named(new QSplitter(Qt::Horizontal, this), "pnDisplayArea");
    pnDisplayArea->setMinimumSize(200, 150);
    QWidget* pnNet = BuildNetPanel();
    QWidget* pnThree3d = BuildSceneryPanel();
    pnDisplayArea->addWidget(pnNet);
    pnDisplayArea->addWidget(pnThree3d);
    pnDisplayArea->setChildrenCollapsible(false);
    // Shares the start width of 753 between the panels as 374 and 379; the vertical splitter below
    // shares the height of 534 as 355 and 179.
    pnDisplayArea->setSizes({374, 753 - 374});

    auto* splitter = Named(new QSplitter(Qt::Vertical, this), "Splitter2");
    splitter->addWidget(pnDisplayArea);
    QWidget* pnInput = BuildInputPanel();
    splitter->addWidget(pnInput);
    splitter->setChildrenCollapsible(false);
    // Extra height goes to the display area when the window grows, while the input panel keeps its
    // own.
    splitter->setStretchFactor(0, 1);
    splitter->setSizes({355, 534 - 355});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    NewMenu(MainMenu(), "mnDatei", {"ActClose"});

    // The entries are names of actions made in BuildActions, with nullptr as the separator; an
    // action renamed there has to be renamed here too.
    SetPopupMenu(pbPlot, NewMenu(this, "pmPlot", {"ActSetInput1", "ActSetInput2", nullptr, "ActSavePlot"}));
    SetPopupMenu(pbScenery, NewMenu(this, "pmScenery", {"ActSaveScenery"}));

    // Adds up the panels' own minimums with 10 to spare: 100 + 100 + 10 = 210 wide and 200 + 132 +
    // 10 = 342 high. A panel's minimum changed in its build method carries through to the window.
    setMinimumSize(pnNet->minimumWidth() + pnThree3d->minimumWidth() + 10,
                   pnNet->minimumHeight() + pnInput->minimumHeight() + 10);
}

QWidget* TDlgLinearCalculatorV2::BuildNetPanel()
{
    auto* pnNet = Named(new QWidget(this), "pnNet");
    pnNet->setMinimumSize(100, 200);
    // Creates the three controls and hands them back through the last arguments; edDrawNet can
    // therefore be connected only after this call.
    QHBoxLayout* controls = NewProjectorRow(pnNet, *FProjector, edProjection, edSphere, edDrawNet);
    lblTracker = Named(new QLabel(pnNet), "lblTracker");
    pbPlot = Named(new TDiagrammPaintBox(pnNet), "pbPlot");
    // Without tracking, Qt reports moves only while a button is held, and the read-out has to
    // follow the bare pointer. pbScenery needs no tracking, since it uses moves only during a
    // drag.
    pbPlot->setMouseTracking(true);
    pbPlot->installEventFilter(this);
    // The two captions are passed as a function and not as fixed texts, so they can be fetched
    // again in another language.
    FTracker = std::make_unique<TCalculatorReadOut>(*FProjector, *pbPlot, *lblTracker,
                                                    [] {
                                                        return std::pair{tr("Linear"), tr("Fläche")};
                                                    });

    auto* layout = new QVBoxLayout(pnNet);
    layout->addLayout(controls);
    layout->addWidget(lblTracker);
    layout->addWidget(pbPlot, 1);

    connect(edDrawNet, &QCheckBox::toggled, this, [this](bool AChecked) { FPlotInfo->SetDrawNet(AChecked); });
    return pnNet;
}

QWidget* TDlgLinearCalculatorV2::BuildSceneryPanel()
{
    auto* pnThree3d = Named(new QWidget(this), "pnThree3d");
    pnThree3d->setMinimumWidth(100);
    lblHorizontal = Named(new QLabel(pnThree3d), "lblHorizontal");
    lblVertical = Named(new QLabel(pnThree3d), "lblVertical");
    lblDistance = Named(new QLabel(pnThree3d), "lblDistance");
    // The horizontal angle is circular and goes through WrapAround, whereas the vertical angle and
    // the distance simply stop at their bounds. These ranges also limit the projector, because
    // FeedBack hands the limited value back to it.
    edHorizontal = NewSpinEdit(pnThree3d, "edHorizontal", qkAngle, -361, 360);
    edVertical = NewSpinEdit(pnThree3d, "edVertical", qkAngle, -90, 90);
    edDistance = NewSpinEdit(pnThree3d, "edDistance", qkMagnitude, 1, CMaxDistance);
    edDrawAxis = Named(new QCheckBox(pnThree3d), "edDrawAxis");
    edDrawSphere = Named(new QCheckBox(pnThree3d), "edDrawSphere");
    pbScenery = Named(new TDiagrammPaintBox(pnThree3d), "pbScenery");
    pbScenery->installEventFilter(this);

    auto* controls = new QGridLayout;
    controls->addWidget(lblHorizontal, 0, 0);
    controls->addWidget(lblVertical, 0, 1);
    controls->addWidget(lblDistance, 0, 2);
    controls->addWidget(edHorizontal, 1, 0);
    controls->addWidget(edVertical, 1, 1);
    controls->addWidget(edDistance, 1, 2);
    controls->addWidget(edDrawAxis, 0, 3);
    controls->addWidget(edDrawSphere, 1, 3);
    controls->setColumnStretch(4, 1);
    auto* layout = new QVBoxLayout(pnThree3d);
    layout->addLayout(controls);
    layout->addWidget(pbScenery, 1);

    // Only the circular edit uses the wrapping handler; the other two pass their value straight on
    // to FProjector3D.
    connect(edHorizontal, &QSpinBox::valueChanged, this, [this] { edSpinEditWrapChange(edHorizontal); });
    connect(edVertical, &QSpinBox::valueChanged, this, [this] { edVerticalChange(); });
    connect(edDistance, &QSpinBox::valueChanged, this, [this] { edDistanceChange(); });
    connect(edDrawAxis, &QCheckBox::toggled, this, [this](bool AChecked) { FPlotInfo->SetDrawAxis(AChecked); });
    connect(edDrawSphere, &QCheckBox::toggled, this, [this](bool AChecked) { FPlotInfo->SetDrawSphere(AChecked); });
    return pnThree3d;
}

QWidget* TDlgLinearCalculatorV2::BuildInputPanel()
{
    auto* pnInput = Named(new QWidget(this), "pnInput");
    pnInput->setMinimumHeight(132);
    edMode = Named(new QComboBox(pnInput), "edMode");
    lblInput1Alpha = Named(new QLabel(pnInput), "lblInput1Alpha");
    lblInput1Phi = Named(new QLabel(pnInput), "lblInput1Phi");
    // The range reaches one step beyond 0 to 359 on either side. Stepping up from 359 thus lands
    // on the bound 360 and stepping down from 0 on -1, where WrapAround can take over.
    edAzimut1 = NewSpinEdit(pnInput, "edAzimut1", qkAzimuth, -1, 360);
    edFallwinkel1 = NewSpinEdit(pnInput, "edFallwinkel1", qkDip, 0, 90);
    edColorInput1 = NewColorBox(pnInput, "edColorInput1", cbSystemColors);
    lblInput2 = Named(new QLabel(pnInput), "lblInput2");
    edAzimut2 = NewSpinEdit(pnInput, "edAzimut2", qkAzimuth, -1, 360);
    edFallwinkel2 = NewSpinEdit(pnInput, "edFallwinkel2", qkDip, 0, 90);
    edColorInput2 = NewColorBox(pnInput, "edColorInput2", cbSystemColors);
    lblAngle = Named(new QLabel(pnInput), "lblAngle");
    edAngle = NewSpinEdit(pnInput, "edAngle", qkAngle, -361, 360);
    lblCaptionResult = Named(new QLabel(pnInput), "lblCaptionResult");
    lblResult = Named(new QLabel(pnInput), "lblResult");
    edColorResult = NewColorBox(pnInput, "edColorResult", cbSystemColors);
    // Creates the button group as well and returns it through FPlaneModeButtons, which is
    // connected further down.
    edPlaneMode = NewPlaneModeBox(pnInput, FPlaneModeButtons);
    edTreatLinearAsPlane = Named(new QCheckBox(pnInput), "edTreatLinearAsPlane");

    // One grid for both halves, so that rows of the right half stand level with the left one's.
    auto* bevel = new QFrame(pnInput);
    bevel->setFrameShape(QFrame::VLine);
    bevel->setFrameShadow(QFrame::Sunken);
    auto* input1Captions = new QHBoxLayout;
    input1Captions->addWidget(lblInput1Alpha);
    input1Captions->addWidget(lblInput1Phi);
    input1Captions->addStretch(1);
    auto* layout = new QGridLayout(pnInput);
    layout->addWidget(edMode, 0, 0, 1, 3);
    layout->addLayout(input1Captions, 1, 0, 1, 3);
    layout->addWidget(edAzimut1, 2, 0);
    layout->addWidget(edFallwinkel1, 2, 1);
    layout->addWidget(edColorInput1, 2, 2);
    layout->addWidget(lblInput2, 3, 0, 1, 3);
    layout->addWidget(edAzimut2, 4, 0);
    layout->addWidget(edFallwinkel2, 4, 1);
    layout->addWidget(edColorInput2, 4, 2);
    layout->addWidget(lblAngle, 5, 0, 1, 3);
    layout->addWidget(edAngle, 6, 0);
    // The line spans rows 0 to 7 and so parts the halves over the whole height, including the
    // empty row 7 that takes up spare room.
    layout->addWidget(bevel, 0, 3, 8, 1);
    layout->addWidget(lblCaptionResult, 0, 4, 1, 2);
    layout->addWidget(lblResult, 1, 4);
    layout->addWidget(edColorResult, 1, 5);
    // Takes rows 2 and 3, clear of the check box in row 4. The two are not shown together:
    // ModeHasChanged shows this box in four plane modes and the check box in the two dip modes.
    layout->addWidget(edPlaneMode, 2, 4, 2, 2);
    // In the dip modes the check box stands level with the colour of input 2.
    layout->addWidget(edTreatLinearAsPlane, 4, 4, 1, 2);
    // Row 7 holds no control and takes all spare height, which keeps rows 0 to 6 together at the
    // top.
    layout->setRowStretch(7, 1);
    layout->setColumnStretch(2, 1);
    layout->setColumnStretch(5, 1);
    // What a mode hides keeps its room: the rows stand still when the mode changes, so a click
    // aimed at one box never lands in another.
    for (QWidget* widget :
         std::initializer_list<QWidget*>{lblInput1Phi, lblInput2, edAzimut2, edFallwinkel2, edColorInput2, lblAngle,
                                         edAngle, edPlaneMode, edTreatLinearAsPlane})
    {
        // sizePolicy() returns a copy, so the changed policy has to be set again to take effect.
        QSizePolicy policy = widget->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        widget->setSizePolicy(policy);
        // Measured as it will be shown, also before it ever was.
        widget->ensurePolished();
    }
    // A caption a mode leaves empty keeps the height of a line of text.
    for (QLabel* label : {lblInput1Alpha, lblInput1Phi, lblInput2, lblAngle, lblCaptionResult, lblResult})
        label->setMinimumHeight(label->fontMetrics().height());

    connect(edMode, &QComboBox::currentIndexChanged, this, [this] { edModeChange(); });
    connect(edAzimut1, &QSpinBox::valueChanged, this, [this] { edSpinEditWrapChange(edAzimut1); });
    connect(edAzimut2, &QSpinBox::valueChanged, this, [this] { edSpinEditWrapChange(edAzimut2); });
    connect(edAngle, &QSpinBox::valueChanged, this, [this] { edSpinEditWrapChange(edAngle); });
    // Dips run from 0 to 90 and do not wrap, so they go to the model without edSpinEditWrapChange.
    connect(edFallwinkel1, &QSpinBox::valueChanged, this, [this](int AValue) { FPlotInfo->SetPhi1(AValue); });
    connect(edFallwinkel2, &QSpinBox::valueChanged, this, [this](int AValue) { FPlotInfo->SetPhi2(AValue); });
    connect(edColorInput1, &TColorBox::SelectedChanged, this, [this](uint AColor) { FPlotInfo->SetColor1(AColor); });
    connect(edColorInput2, &TColorBox::SelectedChanged, this, [this](uint AColor) { FPlotInfo->SetColor2(AColor); });
    connect(edColorResult, &TColorBox::SelectedChanged, this,
            [this](uint AColor) { FPlotInfo->SetColorResult(AColor); });
    // idClicked reports clicks of the user only, while toggled, used for the check box below, also
    // fires when the program changes the state. PlotHasChanged therefore has to block the check
    // box when it sets it.
    connect(FPlaneModeButtons, &QButtonGroup::idClicked, this, [this] { edPlaneModeClick(); });
    connect(edTreatLinearAsPlane, &QCheckBox::toggled, this, [this] { edTreatLinearAsPlaneChange(); });
    return pnInput;
}

// --- Translation -----------------------------------------------------------------------------

void TDlgLinearCalculatorV2::BeforeTranslation()
{
    TDlgBase::BeforeTranslation();
    // Refilling edMode in AfterTranslation loses its index, so it is kept here; a box still
    // without entries yields -1.
    FModeIndex = edMode->currentIndex();
}

// Sets the fixed texts first and then reruns the model handlers, since the captions of inputs and
// result and the formatted result text come from there. The mode box has to be filled before
// ModeHasChanged can select an entry in it.
void TDlgLinearCalculatorV2::AfterTranslation()
{
    TDlgBase::AfterTranslation();
    SetBaseCaption(tr("Linearrechner"));
    findChild<QMenu*>(QStringLiteral("mnDatei"))->setTitle(tr("Datei"));
    SetActionTexts({{"ActClose", tr("Schließen")}});
    edDrawNet->setText(tr("Netz"));
    lblHorizontal->setText(tr("Horizontal"));
    lblVertical->setText(tr("Vertikal"));
    lblDistance->setText(tr("Größe"));
    edDrawAxis->setText(tr("Achsen"));
    edDrawSphere->setText(tr("Sphäre"));
    edTreatLinearAsPlane->setText(tr("Linear als Falllinear der Fläche interpretieren"));
    ActSavePlot->setText(tr("Speichern als..."));
    ActSaveScenery->setText(tr("Speichern als..."));

    TranslateProjectorBoxes(*edProjection, *edSphere,
                            {tr("Lambert"), tr("Stereographisch"), tr("Orthographisch"), tr("Kavraiskii")},
                            {tr("Obere Halbkugel"), tr("Untere Halbkugel")});
    {
        // Refilling the list must not reach the model: the index is restored below.
        const QSignalBlocker mode(edMode);
        TranslateStrings(edMode, ToStringList(TPlotInfoLinCalc::CaptionOfModesAsArray()));
        TranslatePlaneModeBox(*FPlaneModeButtons, {tr("Polpunkt"), tr("Großkreis"), tr("Beides")});
        if (FPlotInfo)
            ModeHasChanged();
        // At the first filling the saved index is -1, and the entry that ModeHasChanged took from
        // the model stays selected.
        if (FModeIndex >= 0)
            edMode->setCurrentIndex(FModeIndex);
    }
    if (FPlotInfo)
    {
        ProjectorHasChanged();
        PlotHasChanged();
    }
}

// --- Control handlers ------------------------------------------------------------------------

void TDlgLinearCalculatorV2::edModeChange()
{
    // The index is cast straight to TPIMode, so the entries of the box have to stand in the order
    // of that enumeration, with piTrueDipFromApparentDip as the last. An empty box gives -1, which
    // raises instead of reaching the model.
    const int index = edMode->currentIndex();
    if (index < 0 || index > piTrueDipFromApparentDip)
        RaiseIndex("Unerwarteter Mode (%d)", index);
    FPlotInfo->SetMode(static_cast<TPIMode>(index));
}

// The button ids are the values of TPlaneMode, and PlotHasChanged relies on the same ids to find
// the button of a mode. An id outside pmPolarPoint to pmBoth raises.
void TDlgLinearCalculatorV2::edPlaneModeClick()
{
    const int index = FPlaneModeButtons->checkedId();
    if (index < TPlotInfoLinCalc::pmPolarPoint || index > TPlotInfoLinCalc::pmBoth)
        RaiseIndex("Unerwarteter Planemode (%d)", index);
    FPlotInfo->SetPlaneMode(static_cast<TPlotInfoLinCalc::TPlaneMode>(index));
}

// Ticked means pmBigCircle, cleared pmPolarPoint. The third mode, pmBoth, cannot be reached from
// this box, and PlotHasChanged leaves the tick alone while the model is in it.
void TDlgLinearCalculatorV2::edTreatLinearAsPlaneChange()
{
    FPlotInfo->SetPlaneMode(edTreatLinearAsPlane->isChecked() ? TPlotInfoLinCalc::pmBigCircle
                                                              : TPlotInfoLinCalc::pmPolarPoint);
}

// Serves the four circular edits. A value goes on only when WrapAround had nothing to change, so a
// bound such as 360 in edAzimut1 is replaced before the model gets it.
void TDlgLinearCalculatorV2::edSpinEditWrapChange(QSpinBox* ASender)
{
    // Setting the wrapped value runs this handler again, which hands it on.
    if (WrapAround(*ASender))
        return;
    // The first three edits belong to the model, whereas edHorizontal turns the view and so goes
    // to FProjector3D. Another circular edit needs its own branch here, or its value is dropped
    // silently.
    const int value = ASender->value();
    if (ASender == edAzimut1)
        FPlotInfo->SetAzimut1(value);
    else if (ASender == edAzimut2)
        FPlotInfo->SetAzimut2(value);
    else if (ASender == edAngle)
        FPlotInfo->SetAngleInput(value);
    else if (ASender == edHorizontal)
        FProjector3D->SetHorizontalAngle(value);
}

// At a bound, FeedBack calls this handler while the projector's broadcast is still running. That
// ends only if setting an unchanged angle sends no further broadcast; the same holds for
// edDistanceChange.
void TDlgLinearCalculatorV2::edVerticalChange()
{
    FProjector3D->SetVerticalAngle(edVertical->value());
}

void TDlgLinearCalculatorV2::edDistanceChange()
{
    FProjector3D->SetDistance(edDistance->value());
}

// --- Mouse -----------------------------------------------------------------------------------

bool TDlgLinearCalculatorV2::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // The filter is installed on pbPlot before FTracker is created, hence the test for null. The
    // read-out gets every event of the box and picks what it needs.
    if (AWatched == pbPlot && FTracker)
        FTracker->BoxEvent(*AEvent);
    else if (AWatched == pbScenery)
    {
        switch (AEvent->type())
        {
        case QEvent::MouseButtonPress:
        {
            // The event type guarantees the class, so the static casts in this switch hold; a case
            // added here needs the class that belongs to its type.
            const auto* event = static_cast<QMouseEvent*>(AEvent);
            pbSceneryMouseDown(event->button(), event->position().toPoint());
            break;
        }
        case QEvent::MouseMove:
            pbSceneryMouseMove(static_cast<QMouseEvent*>(AEvent)->position().toPoint());
            break;
        // The release of any button ends the drag, not just that of the middle one, and so does
        // leaving the box.
        case QEvent::MouseButtonRelease:
        case QEvent::Leave:
            pbSceneryMouseUp();
            break;
        case QEvent::Wheel:
            // Returning true consumes the event, so that a turn of the wheel over the scenery is
            // not passed on to the parent widgets as well.
            pbSceneryMouseWheel(static_cast<QWheelEvent*>(AEvent)->angleDelta().y());
            return true;
        default:
            break;
        }
    }
    return TDlgBase::eventFilter(AWatched, AEvent);
}

const TLinear& TDlgLinearCalculatorV2::TrackingLinear() const
{
    return FTracker->Linear();
}

const TLinear& TDlgLinearCalculatorV2::TrackingPlane() const
{
    return FTracker->Plane();
}

// Only the middle button starts a drag. The rests are cleared so that half a degree left over from
// the last drag does not slip into this one.
void TDlgLinearCalculatorV2::pbSceneryMouseDown(Qt::MouseButton AButton, QPoint APos)
{
    if (AButton != Qt::MiddleButton)
        return;
    FMouseIsDragging = true;
    FMouseClick = APos;
    FDragRestX = 0;
    FDragRestY = 0;
}

// Moving left raises the horizontal angle and moving down the vertical one. Five pixels to the
// left give 5 / 2 = 2 degrees and a rest of 1; one more pixel makes the rest 2 and yields the
// third degree. Division rounds towards zero, so the rest keeps its sign and the other direction
// works alike: -3 gives -1 degree and a rest of -1.
void TDlgLinearCalculatorV2::pbSceneryMouseMove(QPoint APos)
{
    if (!FMouseIsDragging)
        return;
    // Half a degree per pixel; what is left below a whole degree waits for the next move.
    FDragRestX += FMouseClick.x() - APos.x();
    FDragRestY += APos.y() - FMouseClick.y();
    // The next move is measured from here, so each pixel counts once; the part not yet used lives
    // on in the rests.
    FMouseClick = APos;
    const int horizontal = FDragRestX / 2;
    const int vertical = FDragRestY / 2;
    FDragRestX -= 2 * horizontal;
    FDragRestY -= 2 * vertical;
    // The new angle is built on the projector's own and may pass a bound: 89 + 3 = 92 is brought
    // back to 90 by FeedBack once the projector reports it.
    if (horizontal != 0)
        FProjector3D->SetHorizontalAngle(FProjector3D->HorizontalAngle() + horizontal);
    if (vertical != 0)
        FProjector3D->SetVerticalAngle(FProjector3D->VerticalAngle() + vertical);
}

void TDlgLinearCalculatorV2::pbSceneryMouseUp()
{
    FMouseIsDragging = false;
}

// Collects the small deltas of fine-grained wheels until a whole notch is reached. Three events of
// 50 add up to 150, which gives one step and leaves 30 for the next; -150 gives -1 and leaves -30.
// The distance is held within the range of edDistance by FeedBack.
void TDlgLinearCalculatorV2::pbSceneryMouseWheel(int AAngleDelta)
{
    FWheelRest += AAngleDelta;
    const int steps = FWheelRest / CWheelNotch;
    FWheelRest -= steps * CWheelNotch;
    if (steps != 0)
        FProjector3D->SetDistance(FProjector3D->Distance() + steps);
}

// --- Actions ---------------------------------------------------------------------------------

void TDlgLinearCalculatorV2::ActSetInput1Execute()
{
    // The model takes whole degrees, so the tracked direction is rounded: 123.4 / 45.2 becomes 123
    // and 45. The edits are not touched here, as they follow through PlotHasChanged.
    FPlotInfo->SetAzimut1(static_cast<std::int32_t>(Round(FTracker->Linear().Alpha())));
    FPlotInfo->SetPhi1(static_cast<std::int32_t>(Round(FTracker->Linear().Phi())));
}

void TDlgLinearCalculatorV2::ActSetInput2Execute()
{
    // Writes azimuth and dip together, which is why ActionListUpdate disables the action in the
    // modes whose second input has no dip.
    FPlotInfo->SetAzimut2(static_cast<std::int32_t>(Round(FTracker->Linear().Alpha())));
    FPlotInfo->SetPhi2(static_cast<std::int32_t>(Round(FTracker->Linear().Phi())));
}

void TDlgLinearCalculatorV2::ActSavePlotExecute()
{
    SaveDiagramm(*FDiagramm, this, 1000, 1000, dkColor);
}

void TDlgLinearCalculatorV2::ActSaveSceneryExecute()
{
    SaveDiagramm(*FScenery, this, 1000, 1000, dkColor);
}

// In the two dip modes the second input is an azimuth alone and edFallwinkel2 is hidden, so taking
// over a whole line makes no sense there. ModeHasChanged calls this on each change of mode.
void TDlgLinearCalculatorV2::ActionListUpdate()
{
    const TPIMode mode = FPlotInfo->Mode();
    ActSetInput2->setEnabled(mode != piApparentDipFromTrueDip && mode != piTrueDipFromApparentDip);
}

// --- Signals of model and projectors ---------------------------------------------------------

void TDlgLinearCalculatorV2::PlotHasChanged()
{
    // Writes the complete model into the controls, whichever value has changed, so no caller has
    // to say what to refresh.
    const TPlotInfoLinCalc& model = *FPlotInfo;
    for (const auto& [edit, value] : {std::pair{edAzimut1, model.GetAzimut1()},
                                      {edAzimut2, model.GetAzimut2()},
                                      {edFallwinkel1, model.GetPhi1()},
                                      {edFallwinkel2, model.GetPhi2()},
                                      {edAngle, model.AngleInput()}})
    {
        // Unblocked, setValue would run the edit's handler and write to the model in the middle of
        // this refresh, while later controls still show old values.
        const QSignalBlocker blocker(edit);
        edit->setValue(value);
    }
    for (const auto& [box, colour] : {std::pair{edColorInput1, model.GetColor1()},
                                      {edColorInput2, model.GetColor2()},
                                      {edColorResult, model.GetColorResult()}})
    {
        const QSignalBlocker blocker(box);
        box->SetSelected(colour);
    }
    {
        const QSignalBlocker blocker(FPlaneModeButtons);
        FPlaneModeButtons->button(model.PlaneMode())->setChecked(true);
    }
    // These two modes result in an angle, shown with one decimal: 37.46 reads 37.5° where the
    // locale uses a point. The others result in a direction, shown as azimuth and dip without
    // decimals, such as ( 120 / 35).
    if (model.Mode() == piAngleLinear || model.Mode() == piAnglePlane)
        lblResult->setText(QString::fromStdString(Format("%.1f°", {model.AngleResult()}, LocaleFormatSettings())));
    else
        lblResult->setText(QString::fromStdString(
            Format("( %.0f / %.0f)", {model.GetAzimutResult(), model.GetPhiResult()}, LocaleFormatSettings())));
    for (const auto& [box, checked] : {std::pair{edDrawNet, model.GetDrawNet()},
                                       {edDrawSphere, model.GetDrawSphere()},
                                       {edDrawAxis, model.GetDrawAxis()}})
    {
        const QSignalBlocker blocker(box);
        box->setChecked(checked);
    }
    if (model.PlaneMode() != TPlotInfoLinCalc::pmBoth)
    {
        const QSignalBlocker blocker(edTreatLinearAsPlane);
        edTreatLinearAsPlane->setChecked(model.PlaneMode() == TPlotInfoLinCalc::pmBigCircle);
    }
    // Both views draw from FPlotInfo, the net through its render items and the scenery directly,
    // so each change of the model repaints both.
    pbPlot->Invalidate();
    pbScenery->Invalidate();
}

void TDlgLinearCalculatorV2::ModeHasChanged()
{
    const TPIMode mode = FPlotInfo->Mode();
    {
        // The blocker restores the state it found, so when AfterTranslation calls this with edMode
        // already blocked, the box stays blocked after the block ends.
        const QSignalBlocker blocker(edMode);
        edMode->setCurrentIndex(mode);
    }
    const auto text = [](const std::string& AText) { return QString::fromStdString(AText); };
    const QString set = tr("Setze");
    // The label has to be set before the action's text, which is read back from it; the same goes
    // for lblInput2 and ActSetInput2 below.
    lblInput1Alpha->setText(text(FPlotInfo->GetCaptionInput1Alpha()));
    // In this mode the first input is described by two labels, lblInput1Alpha and lblInput1Phi, so
    // the action gets a text of its own instead of borrowing one of them.
    ActSetInput1->setText(mode == piTrueDipFromApparentDip ? set + " " + tr("scheinbares Falllinear")
                                                           : set + " " + lblInput1Alpha->text());
    lblInput1Phi->setText(text(FPlotInfo->GetCaptionInput1Phi()));
    lblInput1Phi->setVisible(mode == piTrueDipFromApparentDip);

    // Modes with one input hide the whole second row. The dip modes hide only its dip, because
    // they need the second azimuth but no second angle.
    const bool oneInput = mode == piPolarPoint || mode == piStrike;
    const bool dipMode = mode == piApparentDipFromTrueDip || mode == piTrueDipFromApparentDip;
    lblInput2->setText(text(FPlotInfo->GetCaptionInput2()));
    lblInput2->setVisible(!oneInput);
    edAzimut2->setVisible(!oneInput);
    edColorInput2->setVisible(!oneInput);
    edFallwinkel2->setVisible(!oneInput && !dipMode);
    ActSetInput2->setText(set + " " + lblInput2->text());
    // Compares by position in TPIMode, so reordering the enumeration or adding a mode between
    // piNormalLinear and piSymmetryPlane changes where this action appears.
    ActSetInput2->setVisible(mode >= piNormalLinear && mode <= piSymmetryPlane);

    lblAngle->setText(text(FPlotInfo->GetCaptionAngle()));
    lblAngle->setVisible(mode == piRotate);
    edAngle->setVisible(mode == piRotate);
    lblCaptionResult->setText(text(FPlotInfo->GetCaptionResult()));
    // The choice between pole, great circle and both is offered in these four modes only; the dip
    // modes get the check box with its two states instead.
    edPlaneMode->setVisible(mode == piPlaneLinear || mode == piAnglePlane || mode == piCuttingLinePlanes ||
                            mode == piSymmetryPlane);
    edTreatLinearAsPlane->setVisible(dipMode);
    ActionListUpdate();
}

void TDlgLinearCalculatorV2::ProjectorHasChanged()
{
    // Brings the projection and sphere boxes in line with FProjector, whatever caused the change.
    ShowProjector(*FProjector, *edProjection, *edSphere);
    // The 3-D view shows the hemisphere of the net.
    FPlotInfo->SetSphereType(FProjector->SphereType());
    pbPlot->Invalidate();
    pbScenery->Invalidate();
}

// Shows a projector value in its edit and corrects the projector where the edit cannot show it. A
// vertical angle of 45 is only displayed. With 95 the edit stops at 90, the two differ, and
// edVerticalChange sets the projector to 90.
void TDlgLinearCalculatorV2::FeedBack(QSpinBox* AEdit, int AValue)
{
    {
        // The blocker lives in a block of its own, so signals are on again before the handler is
        // called. edSpinEditWrapChange depends on that: the valueChanged of the wrapped value is
        // what carries it to the projector.
        const QSignalBlocker blocker(AEdit);
        AEdit->setValue(AValue);
    }
    // The edit has limited the value to its range (or it sits on a wrapping bound): its handler
    // hands what it shows back to the projector, which so stays within the edits' ranges.
    if (AEdit->value() != AValue || AEdit->value() == AEdit->minimum() || AEdit->value() == AEdit->maximum())
    {
        if (AEdit == edHorizontal)
            edSpinEditWrapChange(edHorizontal);
        else if (AEdit == edVertical)
            edVerticalChange();
        else
            edDistanceChange();
    }
}

void TDlgLinearCalculatorV2::Projector3DHasChanged()
{
    // A correction inside FeedBack can set the projector and so bring control back here before the
    // first call returns. Each line asks the projector anew, so the outer pass goes on with the
    // corrected values and not with old ones.
    FeedBack(edHorizontal, FProjector3D->HorizontalAngle());
    FeedBack(edVertical, FProjector3D->VerticalAngle());
    FeedBack(edDistance, FProjector3D->Distance());
    pbScenery->Invalidate();
}
