/*
 * Puts a picture pane with pan, zoom and fit buttons beside an empty panel and turns buttons,
 * mouse and wheel into calls on the digitiser the window owns. Offset and zoom are read from and
 * written to the digitiser; its change broadcast comes back to DigitizerHasChanged, which renews
 * the enabled state of the actions and asks for a repaint. The paint box forwards its events
 * through handlers set in the window's constructor, except the paint handler, which has to be set
 * separately before anything is drawn. The digitiser passed in must not be null, since the
 * constructor uses it at once.
 */
#include "DlgDigitizingBase.h"

#include "DialogService.h"
#include "Named.h"
#include "WaitCursor.h"

#include "Mathematik/MyMathRoutines.h"
#include "Model/Base/Canvas.h"
#include "Model/Base/DigitizerBase.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QShowEvent>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <exception>

namespace
{
constexpr int CPanStep = 5;
constexpr double CZoomStep = 1.1;
constexpr int CAutoRepeatMs = 250;
const QSize CButtonSize(65, 40);
const QSize CImageSize(32, 32);

enum TButtonImage
{
    biLeft,
    biRight,
    biUp,
    biDown,
    biIn,
    biOut,
    biFit
};

// The pictures of MyImageList1: arrows for panning, a magnifier with plus or minus for zooming,
// and a frame with corner arrows for fitting.
QIcon ButtonImage(TButtonImage AImage)
{
    QPixmap Pixmap(CImageSize);
    Pixmap.fill(Qt::transparent);
    QPainter Painter(&Pixmap);
    Painter.setRenderHint(QPainter::Antialiasing);
    const QColor Ink(0x20, 0x40, 0x80);
    Painter.setPen(QPen(Ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (AImage)
    {
    case biLeft:
    case biRight:
    case biUp:
    case biDown:
    {
        // An arrow pointing right, turned into place.
        Painter.translate(16, 16);
        // Positive angles turn clockwise in QPainter because y grows downwards: 90 points the
        // arrow down, 180 left and 270 up.
        Painter.rotate(AImage == biRight ? 0 : AImage == biDown ? 90 : AImage == biLeft ? 180 : 270);
        Painter.drawLine(-11, 0, 9, 0);
        QPainterPath Head;
        Head.moveTo(12, 0);
        Head.lineTo(2, -8);
        Head.lineTo(2, 8);
        Head.closeSubpath();
        Painter.fillPath(Head, Ink);
        break;
    }
    case biIn:
    case biOut:
        Painter.drawEllipse(QRectF(3, 3, 18, 18));
        Painter.drawLine(19, 19, 28, 28);
        Painter.drawLine(8, 12, 16, 12);
        if (AImage == biIn)
            Painter.drawLine(12, 8, 12, 16);
        break;
    case biFit:
        Painter.setPen(QPen(Ink, 2));
        Painter.drawRect(QRectF(9, 9, 14, 14));
        Painter.setPen(QPen(Ink, 3, Qt::SolidLine, Qt::RoundCap));
        for (const QPointF Corner : {QPointF(3, 3), QPointF(29, 3), QPointF(3, 29), QPointF(29, 29)})
        {
            const QPointF Inner = Corner + (QPointF(16, 16) - Corner) * 0.25;
            Painter.drawLine(Corner, Inner);
        }
        break;
    }
    return QIcon(Pixmap);
}

// Rounds to the nearest whole pixel instead of cutting off, so 10.6 becomes 11; press, move and
// wheel all convert here and so agree on the pixel.
TPoint EventPoint(const QPointF& APosition)
{
    const QPoint P = APosition.toPoint();
    return {P.x(), P.y()};
}
} // namespace

// ---------------------------------------------------------------------------------------------

TDigitizingPaintBox::TDigitizingPaintBox(QWidget* AParent) : QWidget(AParent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

// Without a paint handler nothing runs, the preparation included. The preparation comes before the
// painter opens, so whatever it changes, such as a picture loaded in full, already shows in this
// same paint.
void TDigitizingPaintBox::paintEvent(QPaintEvent* /*AEvent*/)
{
    if (!FOnPaint)
        return;
    if (FOnBeforePaint)
        FOnBeforePaint();
    QPainter Painter(this);
    FPaintErrors.Run(this,
                     [&]
                     {
                         TPainterCanvas Canvas(Painter);
                         FOnPaint(Canvas);
                     });
}

// The event stays accepted, so Qt sends the following moves and the release here even when the
// mouse leaves the pane; the drag with the middle button relies on that.
void TDigitizingPaintBox::mousePressEvent(QMouseEvent* AEvent)
{
    if (FOnMouseDown)
        FOnMouseDown(AEvent);
}

void TDigitizingPaintBox::mouseMoveEvent(QMouseEvent* AEvent)
{
    if (FOnMouseMove)
        FOnMouseMove(AEvent);
}

void TDigitizingPaintBox::mouseReleaseEvent(QMouseEvent* AEvent)
{
    if (FOnMouseUp)
        FOnMouseUp(AEvent);
}

void TDigitizingPaintBox::wheelEvent(QWheelEvent* AEvent)
{
    if (FOnMouseWheel)
        FOnMouseWheel(AEvent);
    else
        AEvent->ignore();
}

// ---------------------------------------------------------------------------------------------

TDlgDigitizingBase::TDlgDigitizingBase(QWidget* AOwner, std::unique_ptr<TDigitizerBase> ADigitizer)
    : TDlgBase(AOwner, Qt::Window), FDigitizer(std::move(ADigitizer))
{
    setObjectName(QStringLiteral("DlgDigitizingBase"));
    resize(844, 587);
    // Digitising windows never magnify the picture beyond its own pixels.
    FDigitizer->KoordinatenTransformer().SetZoomHigh(1.0);

    MyActLeft = Named(new QAction(ButtonImage(biLeft), QString(), this), "MyActLeft");
    MyActRight = Named(new QAction(ButtonImage(biRight), QString(), this), "MyActRight");
    MyActUp = Named(new QAction(ButtonImage(biUp), QString(), this), "MyActUp");
    MyActDown = Named(new QAction(ButtonImage(biDown), QString(), this), "MyActDown");
    MyActIn = Named(new QAction(ButtonImage(biIn), QString(), this), "MyActIn");
    MyActOut = Named(new QAction(ButtonImage(biOut), QString(), this), "MyActOut");
    MyActFit = Named(new QAction(ButtonImage(biFit), QString(), this), "MyActFit");
    addActions({MyActLeft, MyActRight, MyActUp, MyActDown, MyActIn, MyActOut, MyActFit});
    connect(MyActLeft, &QAction::triggered, this, &TDlgDigitizingBase::MyActLeftExecute);
    connect(MyActRight, &QAction::triggered, this, &TDlgDigitizingBase::MyActRightExecute);
    connect(MyActUp, &QAction::triggered, this, &TDlgDigitizingBase::MyActUpExecute);
    connect(MyActDown, &QAction::triggered, this, &TDlgDigitizingBase::MyActDownExecute);
    connect(MyActIn, &QAction::triggered, this, &TDlgDigitizingBase::MyActInExecute);
    connect(MyActOut, &QAction::triggered, this, &TDlgDigitizingBase::MyActOutExecute);
    connect(MyActFit, &QAction::triggered, this, &TDlgDigitizingBase::MyActFitExecute);

    Splitter1 = Named(new QSplitter(Qt::Horizontal, this), "Splitter1");
    Splitter1->setHandleWidth(5);
    Splitter1->setChildrenCollapsible(false);

    // Left of the splitter: the button row over the picture pane.
    pnImageBase = Named(new QWidget(Splitter1), "pnImageBase");
    pnImageBase->setMinimumSize(50, 50);
    auto* Buttons = new QHBoxLayout;
    Buttons->setSpacing(7);
    Buttons->addWidget(ActionButton(MyActLeft, "MybtnLeft", true));
    Buttons->addWidget(ActionButton(MyActRight, "MybtnRight", true));
    Buttons->addWidget(ActionButton(MyActUp, "MybtnUp", true));
    Buttons->addWidget(ActionButton(MyActDown, "MybtnDown", true));
    Buttons->addWidget(ActionButton(MyActIn, "MybtnIn", true));
    Buttons->addWidget(ActionButton(MyActOut, "MybtnOut", true));
    Buttons->addWidget(ActionButton(MyActFit, "MybtnFit", false));
    Buttons->addStretch(1);
    pbImageBase = Named(new TDigitizingPaintBox(pnImageBase), "pbImageBase");
    pbImageBase->setMinimumSize(1, 1);
    // Only a paint decides whether the whole of a large photograph is needed: the zoom before a
    // fit that follows a load at once is never shown. The decoding takes seconds; the hourglass
    // shows meanwhile.
    pbImageBase->SetOnBeforePaint(
        [this]
        {
            if (!FDigitizer->NeedsFullPicture())
                return;
            const TWaitCursor Wait;
            FDigitizer->LoadFullPicture();
        });
    pbImageBase->SetOnMouseDown([this](QMouseEvent* AEvent) { pbImageBaseMouseDown(AEvent); });
    pbImageBase->SetOnMouseMove([this](QMouseEvent* AEvent) { pbImageBaseMouseMove(AEvent); });
    pbImageBase->SetOnMouseUp([this](QMouseEvent* AEvent) { pbImageBaseMouseUp(AEvent); });
    pbImageBase->SetOnMouseWheel([this](QWheelEvent* AEvent) { pbImageBaseMouseWheel(AEvent); });
    auto* ImageLayout = new QVBoxLayout(pnImageBase);
    ImageLayout->setContentsMargins(8, 8, 8, 8);
    ImageLayout->setSpacing(8);
    ImageLayout->addLayout(Buttons);
    ImageLayout->addWidget(pbImageBase, 1);

    // Right of the splitter: the descendant's panel.
    pnRightSide = Named(new QWidget(Splitter1), "pnRightSide");
    // Sets the order that the stretch factors and sizes below refer to: index 0 is the picture
    // side and takes extra width, index 1 is the panel and keeps its own. The sizes are 844 - 253
    // - 5 = 586 and 253, the 5 being the handle.
    Splitter1->addWidget(pnImageBase);
    Splitter1->addWidget(pnRightSide);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    Splitter1->setSizes({844 - 253 - 5, 253});

    auto* Layout = new QHBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->addWidget(Splitter1);

    FDigitizer->DigitizerHasChanged().RegisterCallback(
        this, [this](int, TObject*) { DigitizerHasChanged(); }, 0);
    ActionListUpdate();
}

// The body runs before the members are destroyed, so the digitiser still exists here. The pair of
// this and 0 has to match the registration in the constructor, or the callback would stay behind
// with a pointer to a dead window.
TDlgDigitizingBase::~TDlgDigitizingBase()
{
    FDigitizer->DigitizerHasChanged().UnregisterCallback(this, 0);
}

// Needs pnImageBase to exist already, as it becomes the parent. The default action gives the
// button its icon and enabled state and is triggered by each click, repeated ones included, so
// ActionListUpdate only has to deal with the actions.
QToolButton* TDlgDigitizingBase::ActionButton(QAction* AAction, const char* AName, bool AAutoRepeat)
{
    auto* Button = Named(new QToolButton(pnImageBase), AName);
    Button->setDefaultAction(AAction);
    Button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    Button->setIconSize(CImageSize);
    Button->setFixedSize(CButtonSize);
    // Held with the left button, the button repeats its action every 250 ms until released.
    Button->setAutoRepeat(AAutoRepeat);
    Button->setAutoRepeatDelay(CAutoRepeatMs);
    Button->setAutoRepeatInterval(CAutoRepeatMs);
    return Button;
}

// Decodes into a local picture first and touches the digitiser only after that succeeded, which is
// what keeps the old picture on a failed read.
bool TDlgDigitizingBase::LoadPictureFromFile(const QString& AFileName)
{
    QImage Picture;
    try
    {
        Picture = TDigitizerBase::ReadPicture(AFileName);
    }
    catch (const std::exception& E)
    {
        DialogService().ShowError(this, QString::fromUtf8(E.what()));
        return false;
    }
    FDigitizer->LoadPicture(Picture);
    MyActFitExecute();
    return true;
}

void TDlgDigitizingBase::DigitizerHasChanged()
{
    ActionListUpdate();
    pbImageBase->update();
}

void TDlgDigitizingBase::ActionListUpdate()
{
    const bool P = FDigitizer->PictureAvailable();
    const TKoordinatenTransformer& Transformer = FDigitizer->KoordinatenTransformer();
    for (QAction* Action : {MyActFit, MyActLeft, MyActRight, MyActUp, MyActDown})
        Action->setEnabled(P);
    // Both comparisons are strict, so at the limit itself the action goes off: with the highest
    // zoom of 1.0, In is on at 0.95 and off at 1.0.
    MyActIn->setEnabled(P && Transformer.ZoomFaktor() < Transformer.ZoomHigh());
    MyActOut->setEnabled(P && Transformer.ZoomFaktor() > Transformer.ZoomLow());
}

// Steps multiply rather than add: 0.5 goes to 0.55 and then 0.605, and MakeImageSmaller divides by
// the same factor to undo a step. Whether the point under the mouse stays fixed depends on the
// digitiser's AdjustOffsetWhenZooming, which the wheel leaves alone and the buttons switch off.
void TDlgDigitizingBase::MakeImageLarger()
{
    FDigitizer->SetZoomFaktor(FDigitizer->ZoomFaktor() * CZoomStep);
}

void TDlgDigitizingBase::MakeImageSmaller()
{
    FDigitizer->SetZoomFaktor(FDigitizer->ZoomFaktor() / CZoomStep);
}

// A smaller Dx moves the picture itself to the left, with the same sign as in
// pbImageBaseMouseMove. The four pan methods work in screen pixels, whatever the zoom.
void TDlgDigitizingBase::MyActLeftExecute()
{
    FDigitizer->SetDx(FDigitizer->Dx() - CPanStep);
}

void TDlgDigitizingBase::MyActRightExecute()
{
    FDigitizer->SetDx(FDigitizer->Dx() + CPanStep);
}

void TDlgDigitizingBase::MyActUpExecute()
{
    FDigitizer->SetDy(FDigitizer->Dy() - CPanStep);
}

void TDlgDigitizingBase::MyActDownExecute()
{
    FDigitizer->SetDy(FDigitizer->Dy() + CPanStep);
}

namespace
{
// Switches zooming about the mouse off for one zoom command and back to what it was, also when
// the command fails.
class TFixedOffsetZoom
{
public:
    // The old value is read in the initialiser list, before the body overwrites it. The destructor
    // puts back that value and not simply true, so a digitiser that had the switch off keeps it
    // off.
    explicit TFixedOffsetZoom(TDigitizerBase& ADigitizer)
        : FDigitizer(ADigitizer), FPrevious(ADigitizer.AdjustOffsetWhenZooming())
    {
        FDigitizer.SetAdjustOffsetWhenZooming(false);
    }
    TFixedOffsetZoom(const TFixedOffsetZoom&) = delete;
    TFixedOffsetZoom& operator=(const TFixedOffsetZoom&) = delete;
    ~TFixedOffsetZoom() { FDigitizer.SetAdjustOffsetWhenZooming(FPrevious); }

private:
    TDigitizerBase& FDigitizer;
    bool FPrevious;
};
} // namespace

void TDlgDigitizingBase::MyActInExecute()
{
    // Has to be a named object: an unnamed temporary would be gone, and the flag restored, before
    // the zoom ran.
    TFixedOffsetZoom Fixed(*FDigitizer);
    MakeImageLarger();
}

void TDlgDigitizingBase::MyActOutExecute()
{
    TFixedOffsetZoom Fixed(*FDigitizer);
    MakeImageSmaller();
}

// While the pane is invisible only the wish is noted, so several calls before the window shows end
// in a single fit by showEvent. A call with the pane visible clears the flag again.
void TDlgDigitizingBase::MyActFitExecute()
{
    // A window filled before it shows (the capture window of a new photograph) would fit the
    // picture into the pane's placeholder size and show a thumbnail.
    FFitWhenShown = !pbImageBase->isVisible();
    if (!FFitWhenShown)
        FDigitizer->Fit(pbImageBase->width(), pbImageBase->height());
}

// Qt activates the layout and marks the children visible before it sends this event, so the fit
// deferred by MyActFitExecute finds the pane's real size. Later shows find the flag cleared and
// keep the user's zoom and offset.
void TDlgDigitizingBase::showEvent(QShowEvent* AEvent)
{
    TDlgBase::showEvent(AEvent);
    if (FFitWhenShown)
        MyActFitExecute();
}

void TDlgDigitizingBase::LeftMouseButtonClicked(int AX, int AY, Qt::KeyboardModifiers /*AShift*/)
{
    FDigitizer->AddPoint({AX, AY});
}

void TDlgDigitizingBase::RightMouseButtonClicked(int /*AX*/, int /*AY*/, Qt::KeyboardModifiers /*AShift*/) {}

void TDlgDigitizingBase::pbImageBaseMouseDown(QMouseEvent* AEvent)
{
    if (!FDigitizer->PictureAvailable())
        return;
    const TPoint P = EventPoint(AEvent->position());
    FDigitizer->SetCurrentMousePos(P);
    switch (AEvent->button())
    {
    case Qt::LeftButton:
        LeftMouseButtonClicked(P.X, P.Y, AEvent->modifiers());
        break;
    case Qt::RightButton:
        RightMouseButtonClicked(P.X, P.Y, AEvent->modifiers());
        break;
    case Qt::MiddleButton:
        FMouseWheelPressed = true;
        FMousePosWhenPressed = P;
        FOffsetWhenPressed = {FDigitizer->Dx(), FDigitizer->Dy()};
        break;
    default:
        break;
    }
    pbImageBase->update();
}

void TDlgDigitizingBase::pbImageBaseMouseMove(QMouseEvent* AEvent)
{
    const TPoint P = EventPoint(AEvent->position());
    FDigitizer->SetCurrentMousePos(P);
    // Offsets are worked out from the start of the drag, not from the last move, so lost moves
    // leave no error. Pressed at x 100 with offset 20 and now at 130: 20 - (100 - 130) = 50.
    if (FMouseWheelPressed)
    {
        // The picture follows the mouse.
        FDigitizer->SetDx(FOffsetWhenPressed.X - (FMousePosWhenPressed.X - P.X));
        FDigitizer->SetDy(FOffsetWhenPressed.Y - (FMousePosWhenPressed.Y - P.Y));
    }
    pbImageBase->update();
}

// Releasing another button during a drag does not end it.
void TDlgDigitizingBase::pbImageBaseMouseUp(QMouseEvent* AEvent)
{
    if (AEvent->button() == Qt::MiddleButton)
        FMouseWheelPressed = false;
}

void TDlgDigitizingBase::pbImageBaseMouseWheel(QWheelEvent* AEvent)
{
    // A sideways scroll (touch pads, tilt wheels) is no zoom.
    const int Delta = AEvent->angleDelta().y();
    if (Delta == 0)
    {
        AEvent->ignore();
        return;
    }
    // Zoom about the point under the wheel, even when no move was reported before it.
    FDigitizer->SetCurrentMousePos(EventPoint(AEvent->position()));
    // Only the sign counts: a delta of 120 and one of 15 both zoom by a single step of 1.1.
    if (Delta < 0)
        MakeImageSmaller();
    else
        MakeImageLarger();
    AEvent->accept();
}

// ACenter also fixes the rectangle: (200, 150) gives (0, 0) to (400, 300). The line spans the
// whole pane only when the pane's centre is passed.
void TDlgDigitizingBase::DrawBaseLine(TCanvas& ACanvas, TPoint ACenter, TGraphicsColor AColor, double ADegreeInRad)
{
    const TLine L = IntersectLineWithRectangle(ACenter, ADegreeInRad, {0, 0}, {2 * ACenter.X, 2 * ACenter.Y});
    TCanvasStateSaver Saved(ACanvas);
    ACanvas.Pen.Color = AColor;
    ACanvas.Line(L.Anfang, L.Ende);
}
