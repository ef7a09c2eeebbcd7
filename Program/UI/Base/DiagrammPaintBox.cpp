/*
 * Shows a diagram either by drawing it at each paint or from a cached image that is redrawn when
 * it is marked due or its pixel size no longer fits. Change notices mark the cache due and forget
 * as many kept layer pictures as the change requires, then schedule a repaint. Between HoldPicture
 * and ReleasePicture a grabbed pixmap is painted instead; notices and resizes are noted and made
 * up for on release, while DrawAhead may already fill the cache.
 */
#include "DiagrammPaintBox.h"

#include "DialogService.h"

#include "Model/Base/Canvas.h"
#include "Model/Base/DiagrammBase.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <utility>

TDiagrammPaintBox::TDiagrammPaintBox(QWidget* AParent) : QWidget(AParent) {}

void TDiagrammPaintBox::SetDiagramm(TDiagrammBase* ADiagramm)
{
    // Handing over the same diagram again redraws nothing; a change of its content needs
    // Invalidate or one of the layer notices.
    if (FDiagramm == ADiagramm)
        return;
    FDiagramm = ADiagramm;
    Invalidate();
}

void TDiagrammPaintBox::SetDisplayKind(TDisplayKind AValue)
{
    if (FDisplayKind == AValue)
        return;
    FDisplayKind = AValue;
    Invalidate();
}

void TDiagrammPaintBox::SetCacheDrawing(bool AValue)
{
    FCacheDrawing = AValue;
    Invalidate();
}

void TDiagrammPaintBox::Invalidate()
{
    if (DueAfterHold())
        return;
    FLayerPictures.Clear();
    FCacheDue = true;
    update();
}

void TDiagrammPaintBox::LayerHasChanged(const void* ALayer)
{
    ForgetFrom(ALayer, false);
}

void TDiagrammPaintBox::LayerSettingHasChanged(const void* ALayer)
{
    ForgetFrom(ALayer, true);
}

void TDiagrammPaintBox::ForgetFrom(const void* ALayer, bool AKeepItsApart)
{
    if (DueAfterHold())
        return;
    FLayerPictures.ForgetFrom(ALayer, AKeepItsApart);
    FCacheDue = true;
    update();
}

void TDiagrammPaintBox::LayerListHasChanged()
{
    if (DueAfterHold())
        return;
    // The kept layer pictures stay, unlike in Invalidate, because the layers themselves are
    // unchanged; the cached picture alone has to be composed again.
    FCacheDue = true;
    update();
}

// Both asks and records: a caller that gets true must leave the cache and the layer pictures
// alone, and ReleasePicture then drops both.
bool TDiagrammPaintBox::DueAfterHold()
{
    // Everything is drawn afresh after the release: what changed is not known to the work.
    if (FHolding)
        FDueAfterHold = true;
    return FHolding;
}

void TDiagrammPaintBox::HoldPicture()
{
    FHeldSize = size();
    FHeldRatio = devicePixelRatioF();
    FResizedWhileHeld = false;
    FDueAfterHold = false;
    // A box that is not on screen shows nothing until the work has ended. A drawing that is due
    // is the work's to draw ahead, or the release's: the box holds what it showed last.
    FHeldPicture = QPixmap();
    if (isVisible())
    {
        FPaintLastPicture = true;
        // grab runs paintEvent at once, so FHolding may be set only afterwards; otherwise the box
        // would paint the pixmap just emptied above. The overlay is part of the grabbed picture.
        FHeldPicture = grab();
        FPaintLastPicture = false;
    }
    FHolding = true;
}

void TDiagrammPaintBox::ReleasePicture()
{
    // A release without a hold does nothing, so a second call is harmless.
    if (!std::exchange(FHolding, false))
        return;
    FHeldPicture = QPixmap();
    // A change noted during the hold also discards what DrawAhead drew, since that drawing may
    // predate the change.
    if (std::exchange(FDueAfterHold, false))
    {
        FLayerPictures.Clear();
        FCacheDue = true;
    }
    // FHolding is already false here, so a handler that calls Invalidate takes effect at once
    // instead of being put off again.
    if (std::exchange(FResizedWhileHeld, false) && FOnResize)
        FOnResize();
    update();
}

bool TDiagrammPaintBox::DrawingIsDue() const
{
    return FCacheDrawing && FDiagramm != nullptr && isVisible() && !size().isEmpty() && CacheIsDue();
}

void TDiagrammPaintBox::DrawAhead()
{
    if (!FHolding || !FCacheDrawing || FDiagramm == nullptr || FHeldSize.isEmpty())
        return;
    // Device pixels, not widget units: a box of 400 x 300 at ratio 1.5 needs 600 x 450. If the box
    // was resized meanwhile, CacheIsDue sees the other size after the release and the paint draws
    // again.
    const QSize pixels = FHeldSize * FHeldRatio;
    if (!FCacheDue && FCache.size() == pixels)
        return;
    // Drawn into an image of its own, so a failure leaves FCache and FCacheDue as they were. The
    // painter ends with the try block, before the image is moved.
    QImage picture = NewCache(pixels, FHeldRatio);
    try
    {
        QPainter painter(&picture);
        DrawDiagramm(painter, FHeldSize.width(), FHeldSize.height());
    }
    catch (...)
    {
        // The paint after the release draws it again and reports what fails.
        FLayerPictures.Clear();
        return;
    }
    FCache = std::move(picture);
    FCacheDue = false;
}

bool TDiagrammPaintBox::CacheIsDue() const
{
    // Comparing device pixels also catches a move to a screen with another pixel ratio, where the
    // box keeps its logical size.
    return FCacheDue || FCache.size() != size() * devicePixelRatioF();
}

QImage TDiagrammPaintBox::NewCache(QSize APixels, qreal ARatio)
{
    QImage picture(APixels, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ARatio);
    // A new QImage holds undefined pixels; clearing them to transparent lets the widget's
    // background show where the diagram draws nothing.
    picture.fill(Qt::transparent);
    return picture;
}

void TDiagrammPaintBox::paintEvent(QPaintEvent* /*AEvent*/)
{
    if (FDiagramm == nullptr)
        return;
    QPainter painter(this);
    if (FHolding)
    {
        painter.drawPixmap(rect(), FHeldPicture);
        return;
    }
    if (!FCacheDrawing)
    {
        FPaintErrors.Run(this, [&] { DrawDiagramm(painter, width(), height()); });
        DrawOverlay(painter);
        return;
    }
    // Only during HoldPicture's grab: the old cache is stretched to the box, whatever its size.
    if (FPaintLastPicture)
        painter.drawImage(rect(), FCache);
    else
    {
        if (CacheIsDue())
        {
            const qreal ratio = devicePixelRatioF();
            FCache = NewCache(size() * ratio, ratio);
            // Cleared before the drawing, so a drawing that fails is not repeated at every paint;
            // what it got done stays until the cache is due again.
            FCacheDue = false;
            QPainter cachePainter(&FCache);
            FPaintErrors.Run(this, [&] { DrawDiagramm(cachePainter, width(), height()); });
        }
        painter.drawImage(0, 0, FCache);
    }
    DrawOverlay(painter);
}

void TDiagrammPaintBox::DrawOverlay(QPainter& APainter)
{
    if (!FOnPaintOverlay)
        return;
    FPaintErrors.Run(this,
                     [&]
                     {
                         TPainterCanvas canvas(APainter);
                         FOnPaintOverlay(canvas);
                         canvas.Flush();
                     });
}

void TDiagrammPaintBox::SetOnMouseMove(TMouseEvent AValue)
{
    FOnMouseMove = std::move(AValue);
    // An empty handler switches tracking off again.
    setMouseTracking(static_cast<bool>(FOnMouseMove));
}

void TDiagrammPaintBox::mousePressEvent(QMouseEvent* AEvent)
{
    // What the mouse reads and does goes through the diagram, the work's while a picture is held.
    if (FOnMouseDown && !FHolding)
        FOnMouseDown(AEvent);
    else
        QWidget::mousePressEvent(AEvent);
}

void TDiagrammPaintBox::mouseMoveEvent(QMouseEvent* AEvent)
{
    if (FOnMouseMove && !FHolding)
        FOnMouseMove(AEvent);
    else
        QWidget::mouseMoveEvent(AEvent);
}

void TDiagrammPaintBox::wheelEvent(QWheelEvent* AEvent)
{
    if (FOnMouseWheel && !FHolding)
        FOnMouseWheel(AEvent);
    else
        QWidget::wheelEvent(AEvent);
}

void TDiagrammPaintBox::resizeEvent(QResizeEvent* AEvent)
{
    QWidget::resizeEvent(AEvent);
    // The diagram's layout is the work's while a picture is held: it follows on release.
    if (FHolding)
        FResizedWhileHeld = true;
    else if (FOnResize)
        FOnResize();
}

void TDiagrammPaintBox::changeEvent(QEvent* AEvent)
{
    QWidget::changeEvent(AEvent);
    if (AEvent->type() == QEvent::LanguageChange)
        Invalidate();
}

// The size is passed in because DrawAhead draws at the held size, which the box may have left
// since.
void TDiagrammPaintBox::DrawDiagramm(QPainter& APainter, int AWidth, int AHeight)
{
    TPainterCanvas canvas(APainter);
    // Only the cached picture is the same device from paint to paint.
    if (FCacheDrawing)
        canvas.SetLayerPictures(&FLayerPictures);
    FDiagramm->Draw(canvas, AWidth, AHeight, FDisplayKind);
    canvas.Flush();
}
