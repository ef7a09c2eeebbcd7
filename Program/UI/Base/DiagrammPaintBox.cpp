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
    FLayerPictures.Clear();
    FCache = QImage();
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
    FLayerPictures.ForgetFrom(ALayer, AKeepItsApart);
    FCache = QImage();
    update();
}

void TDiagrammPaintBox::HoldPicture()
{
    // A box that is not on screen shows nothing until the work has ended.
    FHeldPicture = isVisible() ? grab() : QPixmap();
    FHolding = true;
    FResizedWhileHeld = false;
}

void TDiagrammPaintBox::ReleasePicture()
{
    if (!std::exchange(FHolding, false))
        return;
    FHeldPicture = QPixmap();
    if (std::exchange(FResizedWhileHeld, false) && FOnResize)
        FOnResize();
    update();
}

void TDiagrammPaintBox::LayerListHasChanged()
{
    FCache = QImage();
    update();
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
        DrawDiagramm(painter);
        DrawOverlay(painter);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    if (FCache.size() != pixels)
    {
        FCache = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        FCache.setDevicePixelRatio(ratio);
        FCache.fill(Qt::transparent);
        QPainter cachePainter(&FCache);
        DrawDiagramm(cachePainter);
    }
    painter.drawImage(0, 0, FCache);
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

void TDiagrammPaintBox::DrawDiagramm(QPainter& APainter)
{
    FPaintErrors.Run(this,
                     [&]
                     {
                         TPainterCanvas canvas(APainter);
                         // Only the cached picture is the same device from paint to paint.
                         if (FCacheDrawing)
                             canvas.SetLayerPictures(&FLayerPictures);
                         FDiagramm->Draw(canvas, width(), height(), FDisplayKind);
                         canvas.Flush();
                     });
}
