#pragma once

#include "Mathematik/MyTypes.h"
#include "Model/Base/Canvas.h"
#include "UI/Base/DialogService.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <functional>

class QMouseEvent;
class QPainter;
class QWheelEvent;
class TCanvas;
class TDiagrammBase;

// The paint box of a diagram: every paint lets the diagram draw on the widget's canvas with the
// widget's width and height, through the same drawing code as the picture export. Without a
// diagram (or while its window closes) it stays empty.
//
// A drawing that fails is not allowed to escape the paint event: the paint ends, and the error is
// reported once through the dialog service after the paint, not again for every repaint of the
// same failure.
class TDiagrammPaintBox : public QWidget
{
    Q_OBJECT

public:
    explicit TDiagrammPaintBox(QWidget* AParent = nullptr);

    // Borrowed; the caller takes it away before it dies.
    TDiagrammBase* Diagramm() const { return FDiagramm; }
    void SetDiagramm(TDiagrammBase* ADiagramm);
    TDisplayKind DisplayKind() const { return FDisplayKind; }
    void SetDisplayKind(TDisplayKind AValue);

    // With a cached drawing the diagram is drawn into a picture once and every paint shows that
    // picture, so a label moved over a plot of many thousand values redraws nothing. The owner
    // then calls Invalidate whenever what the diagram shows changes; a new size, diagram or
    // display kind redraws by itself.
    bool CacheDrawing() const { return FCacheDrawing; }
    void SetCacheDrawing(bool AValue);
    // Drops the cached picture and schedules a repaint.
    void Invalidate();
    // With a cached drawing, one layer of the diagram changed and nothing else: the repaint goes
    // on from the picture kept below that layer instead of drawing the unchanged layers again.
    void LayerHasChanged(const void* ALayer);
    // The same for a change the layer's drawing version tells (TRIBase::DrawingVersion): a setting
    // of its own, or the layer only switched on or off. A layer kept apart is then put in again
    // as long as its version is the one it was drawn at.
    void LayerSettingHasChanged(const void* ALayer);
    // With a cached drawing, layers came, went or moved, but none of them changed: the repaint
    // goes on from the picture kept below the first layer that differs, and puts in the layers
    // kept apart without drawing them.
    void LayerListHasChanged();

    // What is drawn over the diagram at every paint, on the widget itself and never into the
    // cached picture: a rubber band that follows the mouse repaints only itself over the cache.
    using TPaintEvent = std::function<void(TCanvas& ACanvas)>;
    void SetOnPaintOverlay(TPaintEvent AValue) { FOnPaintOverlay = std::move(AValue); }
    // Mouse and size events for panes the user draws on. A move handler switches mouse tracking
    // on, so moves arrive without a button held. Without a wheel handler the wheel goes to the
    // parent.
    using TMouseEvent = std::function<void(QMouseEvent* AEvent)>;
    using TWheelEvent = std::function<void(QWheelEvent* AEvent)>;
    void SetOnMouseDown(TMouseEvent AValue) { FOnMouseDown = std::move(AValue); }
    void SetOnMouseMove(TMouseEvent AValue);
    void SetOnMouseWheel(TWheelEvent AValue) { FOnMouseWheel = std::move(AValue); }
    void SetOnResize(std::function<void()> AValue) { FOnResize = std::move(AValue); }

    // While the window's long work runs away from its thread (TDlgBase::RunInBackground), the box
    // shows the picture it showed when the work began, scaled to its size, and never draws the
    // diagram, which the work may be drawing or reading then; released, it draws afresh. A cached
    // drawing that was due when the work began is not drawn for the held picture: the box holds
    // the picture it showed last.
    void HoldPicture();
    void ReleasePicture();
    // Whether the box, shown with a cached drawing, would draw its diagram afresh at its next paint.
    bool DrawingIsDue() const;
    // Inside the window's long work, while the picture is held: draws the diagram into the cached
    // picture at the size the box had when the work began, so that the release shows the new
    // drawing without drawing on the window's thread. What fails here is drawn, and reported, by
    // the paint after the release.
    void DrawAhead();

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void wheelEvent(QWheelEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    // The diagram's texts follow the language: a cached drawing is drawn again.
    void changeEvent(QEvent* AEvent) override;

private:
    void ForgetFrom(const void* ALayer, bool AKeepItsApart);
    // Whether the cached picture is out of date or of another size than the box's.
    bool CacheIsDue() const;
    // An empty cached picture of APixels.
    static QImage NewCache(QSize APixels, qreal ARatio);
    // Raises what the drawing raises.
    void DrawDiagramm(QPainter& APainter, int AWidth, int AHeight);
    // While the picture is held, a change goes to the release (true): the work may be drawing.
    bool DueAfterHold();
    void DrawOverlay(QPainter& APainter);

    TDiagrammBase* FDiagramm = nullptr;
    TDisplayKind FDisplayKind = dkColor;
    TPaintErrorReport FPaintErrors;
    bool FCacheDrawing = false;
    // The cached picture, kept while it is out of date (FCacheDue) as what the box showed last.
    QImage FCache;
    bool FCacheDue = true;
    // Set while HoldPicture grabs the box: a due cache is shown as it is instead of drawn.
    bool FPaintLastPicture = false;
    // The picture held while the window's long work runs (HoldPicture), the box's size then, and
    // whether the box was resized or its drawing made out of date meanwhile: the work may be
    // drawing ahead into the cache and the kept layers, which are then left to it until the
    // release.
    bool FHolding = false;
    QPixmap FHeldPicture;
    QSize FHeldSize;
    qreal FHeldRatio = 1;
    bool FResizedWhileHeld = false;
    bool FDueAfterHold = false;
    TLayerPictures FLayerPictures;
    TPaintEvent FOnPaintOverlay;
    TMouseEvent FOnMouseDown;
    TMouseEvent FOnMouseMove;
    TWheelEvent FOnMouseWheel;
    std::function<void()> FOnResize;
};
