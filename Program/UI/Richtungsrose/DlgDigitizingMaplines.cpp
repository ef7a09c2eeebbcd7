/*
 * Turns pairs of clicks on a map picture into directed lines of a document and paints them over
 * the picture. A click goes through DoAddPoint(); a finished line reaches the window by the
 * ObjectHasBeenDigitized callback and joins the document's list. Changes of the document come back
 * through AnglesHaveChanged(), which reloads the grid, shows the bearing and raises FGeneration.
 * That counter is part of the key that pbImageBasePaint() compares to decide whether the cached
 * layer is drawn again. The document is lent, so SetPlotInfo() pairs each registration with a
 * removal.
 */
#include "UI/Richtungsrose/DlgDigitizingMaplines.h"

#include "Mathematik/RunTime.h"
#include "Model/Base/Canvas.h"
#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"
#include "UI/Base/ColorBox.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/Named.h"
#include "UI/Base/NumberField.h"
#include "UI/Richtungsrose/GridManagerRichtungsrose.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace
{
// Red sits in the lowest byte, the reverse of the usual RRGGBB notation.
constexpr TGraphicsColor CSelectedLineColor = 0x0000FF; // red
constexpr int CMapLinePenWidth = 2;
constexpr double CArrowLength = 10;
// Registration and removal of a callback must pass the same owner and cookie; the signals are
// separate objects, so one value serves them all.
constexpr int CCookie = 1;

// Holds fractions of a pixel, so that arrowhead offsets are cut to whole pixels only once, at the
// end.
struct TVec
{
    double X = 0;
    double Y = 0;
};

// The unit vector of (AX, AY); the zero vector when it has no length.
TVec Normalised(double AX, double AY)
{
    const double length = std::hypot(AX, AY);
    // Written as a negation so that a NaN length also gives the zero vector instead of becoming a
    // divisor.
    if (!(length > 0))
        return {};
    return {AX / length, AY / length};
}

TPoint Truncated(double AX, double AY)
{
    return {static_cast<int>(Trunc(AX)), static_cast<int>(Trunc(AY))};
}
} // namespace

// --- TDigitizerMapLines ------------------------------------------------------------------------

void TDigitizerMapLines::DoAddPoint(TPoint AP)
{
    // Converted at the click, so a pan or zoom before the second click does not shift the stored
    // start.
    const TPoint p = KoordinatenTransformer().MathFromScreen(AP);
    if (FState == stWaitForFirstPoint)
    {
        FFirstPoint = p;
        FState = stWaitForSecondPoint;
        return;
    }
    if (p == FFirstPoint)
        return;
    FSecondPoint = p;
    // Both points must be set by now, because CreateDigitizedObject() builds the line from the
    // fields. The state is reset only after the call, so DigitizingInProgress() is still true when
    // it begins.
    DigitalisationComplete();
    FState = stWaitForFirstPoint;
}

void TDigitizerMapLines::DoUndoLastPoint()
{
    // An unfinished line has just its first point, so taking that back is the same as cancelling.
    Cancel();
}

void TDigitizerMapLines::DoCancel()
{
    // The points keep their old values; the next first click overwrites FFirstPoint before
    // anything reads it.
    FState = stWaitForFirstPoint;
}

std::unique_ptr<TDigitizedObjectBase> TDigitizerMapLines::CreateDigitizedObject()
{
    return std::make_unique<TDigitizedMapLineInfo>(TMapLine::Create(FFirstPoint, FSecondPoint));
}

void TDigitizerMapLines::DrawDigitizingObject(TCanvas& ACanvas, TGraphicsColor AColor)
{
    if (!DigitizingInProgress())
        return;
    TDigitizerBase::DrawDigitizingObject(ACanvas, AColor);
    // The mouse position stands in for the missing end, in picture coordinates like the start,
    // since DrawMapLine() converts both to the screen.
    DrawMapLine(ACanvas, TMapLine::Create(FFirstPoint, CurrentMousePos()), AColor);
}

void TDigitizerMapLines::DrawMapLine(TCanvas& ACanvas, const TMapLine& AMapLine, TGraphicsColor AColor) const
{
    TCanvasStateSaver saved(ACanvas);
    ACanvas.Pen.Color = AColor;
    ACanvas.Pen.Width = CMapLinePenWidth;
    const TPoint s = KoordinatenTransformer().ScreenFromMath(AMapLine.Start);
    const TPoint e = KoordinatenTransformer().ScreenFromMath(AMapLine.Stop);
    // The direction is taken from the screen points, so the arrowhead keeps its size at any zoom.
    // Widening to double before the subtraction avoids an int overflow for points far off the
    // pane. For a line from (0, 50) to (100, 50), d is (1, 0), back (-10, 0) and side (0, 2.5), so
    // the strokes end at (90, 52) and (90, 47).
    const TVec d = Normalised(double(e.X) - s.X, double(e.Y) - s.Y);
    const TVec v{CArrowLength * d.X, CArrowLength * d.Y};
    const TVec back{-v.X, -v.Y};
    // Half the arrowhead's width: 0.5 sin 30° of the normal, 2.5 pixels.
    const double w = 0.5 * std::sin(std::numbers::pi / 6);
    const TVec side{w * -v.Y, w * v.X};
    ACanvas.Line(s, e);
    ACanvas.Line(e, Truncated(e.X + back.X + side.X, e.Y + back.Y + side.Y));
    ACanvas.Line(e, Truncated(e.X + back.X - side.X, e.Y + back.Y - side.Y));
}

// --- TDlgDigitizingMaplines --------------------------------------------------------------------

TDlgDigitizingMaplines::TDlgDigitizingMaplines(QWidget* AOwner)
    : TDlgDigitizingBase(AOwner, std::make_unique<TDigitizerMapLines>())
{
    setObjectName(QStringLiteral("DlgDigitizingMaplines"));
    // The base owns the digitiser; this is a typed view of the object passed to it above, which
    // makes the static cast valid.
    FMapDigitizer = static_cast<TDigitizerMapLines*>(&Digitizer());
    // Must come before the grid manager, which is built on edLines.
    BuildRightSide();
    FGridManager = std::make_unique<TGridManagerMapLines>(edLines);
    FGridManager->SelectionHasChanged().RegisterCallback(
        this, [this](int, TObject*) { RepaintLines(); }, CCookie);
    Digitizer().ObjectHasBeenDigitized().RegisterCallback(
        this, [this](int, TObject* APayload) { ObjectHasBeenDigitized(APayload); }, CCookie);
    // The base repaints the pane on every digitiser change already.
    pbImageBase->SetOnPaint([this](TCanvas& ACanvas) { pbImageBasePaint(ACanvas); });
}

TDlgDigitizingMaplines::~TDlgDigitizingMaplines()
{
    // The digitiser and the pane belong to the base and outlive this destructor body, so callbacks
    // that capture this have to go here.
    Digitizer().ObjectHasBeenDigitized().UnregisterCallback(this, CCookie);
    FGridManager->SelectionHasChanged().UnregisterCallback(this, CCookie);
    // The grid still exists at this point: as a child widget it is deleted later, by the QWidget
    // destructor.
    FGridManager.reset();
    if (FPlotInfo != nullptr)
        FPlotInfo->AnglesHaveChanged().UnregisterCallback(this, CCookie);
    pbImageBase->SetOnPaint({});
}

void TDlgDigitizingMaplines::BuildRightSide()
{
    auto* layout = new QVBoxLayout(pnRightSide);
    layout->setContentsMargins(4, 8, 4, 4);
    lblNorth = Named(new QLabel(pnRightSide), "lblNorth");
    edDrawNorth = Named(new QCheckBox(pnRightSide), "edDrawNorth");
    edNorth = Named(new TNumberSpinBox(qkAzimuth, pnRightSide), "edNorth");
    edNorth->setAlignment(Qt::AlignRight);
    edNorth->setRange(-1, 360);
    edNorth->setValue(0);
    auto* northRow = new QHBoxLayout;
    northRow->addWidget(edDrawNorth);
    northRow->addWidget(edNorth, 1);
    lblNorthColor = Named(new QLabel(pnRightSide), "lblNorthColor");
    edNorthColor = Named(new TColorBox(pnRightSide), "edNorthColor");
    lblLineColor = Named(new QLabel(pnRightSide), "lblLineColor");
    edLineColor = Named(new TColorBox(pnRightSide), "edLineColor");
    lblDrawColor = Named(new QLabel(pnRightSide), "lblDrawColor");
    edDrawColor = Named(new TColorBox(pnRightSide), "edDrawColor");
    edLines = Named(new TDrawGrid(pnRightSide), "edLines");
    edLines->SetFixedCols(0);
    edLines->SetColumns({
        TGridColumn{{}, taCenter, cbsAuto, 70},
        TGridColumn{{}, taCenter, cbsAuto, 70},
        TGridColumn{{}, taCenter, cbsButtonColumn, 70},
    });
    // Reserves room for a pair of five-digit coordinates, whatever the lines hold.
    edLines->SetColumnWidestText(0, "(88888/88888)");
    edLines->SetColumnWidestText(1, "(88888/88888)");
    edLines->setSelectionBehavior(QAbstractItemView::SelectRows);
    edLines->horizontalHeader()->setStretchLastSection(true);

    layout->addWidget(lblNorth);
    layout->addLayout(northRow);
    layout->addWidget(lblNorthColor);
    layout->addWidget(edNorthColor);
    layout->addWidget(lblLineColor);
    layout->addWidget(edLineColor);
    layout->addWidget(lblDrawColor);
    layout->addWidget(edDrawColor);
    layout->addWidget(edLines, 1);

    // Connected after the range and the start value are set, so building the panel does not run
    // edNorthChange().
    connect(edNorth, &QSpinBox::valueChanged, this, [this] { edNorthChange(); });
    // A plain update() is enough here and below, because both colours and the check box are in the
    // layer key. edDrawColor needs no connection: its value is read at each paint.
    connect(edLineColor, &TColorBox::SelectedChanged, this, [this] { pbImageBase->update(); });
    connect(edNorthColor, &TColorBox::SelectedChanged, this, [this] { pbImageBase->update(); });
    connect(edDrawNorth, &QCheckBox::toggled, this, [this] { pbImageBase->update(); });
}

void TDlgDigitizingMaplines::AfterTranslation()
{
    TDlgDigitizingBase::AfterTranslation();
    SetBaseCaption(tr("Kartenlinien"));
    lblNorth->setText(tr("Nordrichtung"));
    lblNorthColor->setText(tr("Norden Farbe"));
    lblLineColor->setText(tr("Linienfarbe"));
    lblDrawColor->setText(tr("Zeichenfarbe"));
    TranslateGridTitle(edLines, {tr("Start"), tr("Ende"), tr("Entfernen")});
    // The right panel keeps room for the whole grid in either language.
    edLines->setMinimumWidth(edLines->NeededWidth());
}

void TDlgDigitizingMaplines::SetPlotInfo(TPlotInfoRichtungsRose2* AValue)
{
    if (AValue == FPlotInfo)
        return;
    // The old document is released while FPlotInfo still points to it; otherwise its callback and
    // the grid's data source would remain.
    if (FPlotInfo != nullptr)
    {
        FPlotInfo->AnglesHaveChanged().UnregisterCallback(this, CCookie);
        FGridManager->SetDataSource(nullptr);
    }
    FPlotInfo = AValue;
    // Two documents can agree in every other field of the layer key, so the counter has to force a
    // new layer.
    ++FGeneration;
    if (FPlotInfo == nullptr)
    {
        SetFileName(QString());
        pbImageBase->update();
        return;
    }
    FPlotInfo->AnglesHaveChanged().RegisterCallback(
        this, [this](int, TObject*) { AnglesHaveChanged(); }, CCookie);
    Digitizer().LoadPicture(FPlotInfo->Map());
    MyActFitExecute();
    FGridManager->SetDataSource(&FPlotInfo->MapLines());
    ShowNorthBearing();
    // The title says what the window does and, where there is one, the rose file it digitises for.
    SetFileName(FPlotInfo->FileName());
    pbImageBase->update();
}

// PlotInfo() is nullptr afterwards, so a window shown again needs a new SetPlotInfo() call.
void TDlgDigitizingMaplines::closeEvent(QCloseEvent* AEvent)
{
    // A closed window keeps no hold on the document, which may be gone before this window is.
    SetPlotInfo(nullptr);
    TDlgDigitizingBase::closeEvent(AEvent);
}

void TDlgDigitizingMaplines::RightMouseButtonClicked(int /*AX*/, int /*AY*/, Qt::KeyboardModifiers /*AShift*/)
{
    Digitizer().Cancel();
}

// Stepping up from 359 gives 360, which becomes 0; stepping down from 0 gives -1, which becomes
// 359. The inner setValue() emits valueChanged and runs this method again, so a wrapped value is
// written by the nested call and then once more by the outer one.
void TDlgDigitizingMaplines::edNorthChange()
{
    // The control runs one past either end so that stepping wraps around; the document only
    // ever receives 0 to 359.
    if (edNorth->value() == edNorth->maximum())
        edNorth->setValue(edNorth->minimum() + 1);
    else if (edNorth->value() == edNorth->minimum())
        edNorth->setValue(edNorth->maximum() - 1);
    if (FPlotInfo != nullptr)
        FPlotInfo->SetNorthBearing(edNorth->value());
    pbImageBase->update();
}

void TDlgDigitizingMaplines::ShowNorthBearing()
{
    // The document may hold a bearing beyond 0..359; the box (and the north arrow drawn at its
    // value) shows the same direction instead of stopping at its bound. The document keeps its value.
    const QSignalBlocker blocker(edNorth);
    // Needs an attached document. With signals blocked edNorthChange() does not run, so neither
    // the write nor its repaint happens, and callers must repaint themselves.
    edNorth->setValue(TPlotInfoRichtungsRose2::FoldedBearing(FPlotInfo->NorthBearing()));
}

void TDlgDigitizingMaplines::AnglesHaveChanged()
{
    FGridManager->ReloadDataSource();
    if (FPlotInfo != nullptr)
        ShowNorthBearing();
    RepaintLines();
}

void TDlgDigitizingMaplines::ObjectHasBeenDigitized(TObject* APayload)
{
    const auto* info = dynamic_cast<TDigitizedMapLineInfo*>(APayload);
    // A line finished with no document attached is dropped.
    if (info == nullptr || FPlotInfo == nullptr)
        return;
    FPlotInfo->MapLines().Add(info->MapLine());
    // Selects the new line, which relies on the grid having taken up its row during Add(). Row 0
    // is the title: with three lines there are four rows, and row 3 is selected.
    edLines->SetRow(edLines->RowCount() - 1);
}

void TDlgDigitizingMaplines::RepaintLines()
{
    // Line contents are not in the layer key, so the counter stands for them; update() alone would
    // show the old layer again.
    ++FGeneration;
    pbImageBase->update();
}

TDlgDigitizingMaplines::TLayerKey TDlgDigitizingMaplines::CurrentLayerKey() const
{
    // A further value that RenewLayer() comes to draw from needs a field here, or the old layer
    // stays up after it changes. The rubber band's colour is left out because the band is not part
    // of the layer.
    TLayerKey key;
    key.Width = pbImageBase->width();
    key.Height = pbImageBase->height();
    key.Dx = Digitizer().Dx();
    key.Dy = Digitizer().Dy();
    key.Zoom = Digitizer().ZoomFaktor();
    key.LineColor = edLineColor->Selected();
    key.SelectedIndex = edLines->Row() - 1;
    key.Generation = FGeneration;
    key.DrawNorth = edDrawNorth->isChecked();
    key.North = edNorth->value();
    key.NorthColor = edNorthColor->Selected();
    return key;
}

void TDlgDigitizingMaplines::RenewLayer(const TLayerKey& AKey)
{
    ++FLayerRenewals;
    // The key keeps the real pane size while the image is at least 1 by 1. A pane of width 0 would
    // otherwise give a null image, on which no painter can start and which would be renewed at
    // each paint.
    FLayerKey = AKey;
    // Opaque, on the pane's own background: showing it is a plain copy of its pixels.
    FLayer = QImage(std::max(AKey.Width, 1), std::max(AKey.Height, 1), QImage::Format_RGB32);
    // A new QImage has undefined pixels, and the picture need not cover the whole pane.
    FLayer.fill(pbImageBase->palette().color(pbImageBase->backgroundRole()));
    QPainter painter(&FLayer);
    TPainterCanvas canvas(painter);
    Digitizer().DrawImage(canvas);
    if (FPlotInfo != nullptr)
    {
        const std::vector<TMapLine>& lines = FPlotInfo->MapLines().Items();
        // Filled together by the canvas: stroked one by one, 10^4 lines renewed the layer in
        // 40-50 ms, two or three frames at every step of a pan.
        const TCanvasLineBatch batch(canvas);
        for (std::size_t i = 0; i < lines.size(); ++i)
            FMapDigitizer->DrawMapLine(canvas, lines[i],
                                       static_cast<int>(i) == AKey.SelectedIndex ? CSelectedLineColor : AKey.LineColor);
    }
    // The north indicator does not move with the mouse either.
    if (AKey.DrawNorth)
        DrawNorth(canvas);
}

void TDlgDigitizingMaplines::pbImageBasePaint(TCanvas& ACanvas)
{
    // The null test covers the first paint, when FLayerKey holds only defaults and no layer has
    // been drawn.
    const TLayerKey key = CurrentLayerKey();
    if (FLayer.isNull() || !(key == FLayerKey))
        RenewLayer(key);
    ACanvas.StretchDraw(0, 0, FLayer.width(), FLayer.height(), FLayer);
    FMapDigitizer->DrawDigitizingObject(ACanvas, edDrawColor->Selected());
}

void TDlgDigitizingMaplines::DrawNorth(TCanvas& ACanvas)
{
    // Turns a bearing, clockwise from up, into an angle counterclockwise from the right: 0 gives
    // 90, 90 gives 0, and 180 gives -90, which the loop lifts to 270.
    double a = 90 - edNorth->value();
    while (a < 0)
        a += 360;
    while (a >= 360)
        a -= 360;
    const double r = a * std::numbers::pi / 180;
    const TGraphicsColor color = edNorthColor->Selected();
    TCanvasStateSaver saved(ACanvas);
    ACanvas.Pen.Width = 2;
    const TPoint c{pbImageBase->width() / 2, pbImageBase->height() / 2};
    DrawBaseLine(ACanvas, c, color, r);
    // On the screen y grows downward: 0 points up, 90 to the right.
    const TVec d = Normalised(std::cos(r), -std::sin(r));
    // In a pane of 200 by 100 with bearing 90, c is (100, 50) and d is (1, 0). The tip lies at
    // (150, 50), and with back (-30, 0) and n (0, 20) the strokes end at (120, 70) and (120, 30).
    const TVec tip{c.X + 50 * d.X, c.Y + 50 * d.Y};
    const TVec back{-30 * d.X, -30 * d.Y};
    const TVec n{20 * -d.Y, 20 * d.X};
    ACanvas.Pen.Color = color;
    const TPoint t = Truncated(tip.X, tip.Y);
    ACanvas.Line(t, Truncated(tip.X + back.X + n.X, tip.Y + back.Y + n.Y));
    ACanvas.Line(t, Truncated(tip.X + back.X - n.X, tip.Y + back.Y - n.Y));
}
