#pragma once

// The net plot of every analysis window: the primitive circle of the net, then every active
// render item its window handed over, in list order, each placed through the window's projector.
// The same object draws on the paint box, into PNG and BMP pictures and into SVG files.

#include "Model/Base/DiagrammBase.h"

#include <functional>
#include <iosfwd>
#include <vector>

class TProjector;
class TCanvas;
class TLayerPictures;
class TRIBase;

// Centre and radius of the net in a picture of a given size, in pixels.
struct TNetGeometry
{
    TPoint Center;
    int Radius = 0;

    friend bool operator==(const TNetGeometry&, const TNetGeometry&) = default;
};

std::ostream& operator<<(std::ostream& AStream, const TNetGeometry& AGeometry);

// Where the net of a paint box or picture of that size lies: inside borders of 25 pixels left and
// right and 20 top and bottom, centred in the remaining area, its radius the smaller half of the
// area's width and height (0 when the area is smaller than the borders). The net diagram draws
// with exactly this geometry, so every mouse read-out over a net asks here.
TNetGeometry NetGeometry(int AWidth, int AHeight);

class TDiagrammRenderer : public TDiagrammBase
{
public:
    using TProcDoRendering = std::function<void()>;
    using TProcDrawProjectionCircle = std::function<void()>;

    // The projector stays the caller's and must outlive the renderer.
    explicit TDiagrammRenderer(const TProjector& AProjector);

    const char* ClassName() const override { return "TDiagrammRenderer"; }

    const TProjector& Projector() const { return *FProjector; }
    // The items to draw, in drawing order; never owned.
    const std::vector<TRIBase*>& RIList() const { return FRIList; }

    // Appends the item unless it is in the list already.
    void AddRenderItem(TRIBase* ARI);
    // Takes the item out when it is there.
    void RemoveRenderItem(TRIBase* ARI);
    void ClearRenderItems();

    // Centre and radius of the net of the current drawing (canvas geometry; the SVG net is 15
    // pixels smaller in radius).
    TPoint Center() const { return FCenter; }
    int Radius() const { return FRadius; }

    void CalculateDiagrammParameter(int AWidth, int AHeight) override;

protected:
    void DrawDiagramm(TDisplayKind ADisplayKind) override;
    void SetupCanvasProcedures() override;
    void SetupSVGProcedures() override;

private:
    void CanvasDrawProjectionCircle();
    void CanvasDoRendering();
    // Puts the picture after the last unchanged kept layer onto the canvas and gives the index
    // of the first layer still to draw (0 when nothing kept fits).
    std::size_t ResumeFromKeptLayers(TCanvas& ACanvas, TLayerPictures& AKept) const;
    // Draws an item kept apart through its kept picture, drawing that first when there is none
    // for the canvas's present state; false when the canvas cannot put pictures in.
    bool DrawApart(TCanvas& ACanvas, TLayerPictures& AKept, TRIBase& AItem) const;
    void SVGDrawProjectionCircle();
    void SVGDoRendering();
    int SVGRadius() const;

    const TProjector* FProjector;
    std::vector<TRIBase*> FRIList;
    TPoint FCenter;
    TProcDoRendering FDoRendering;
    TProcDrawProjectionCircle FDrawProjectionCircle;
    int FRadius = 0;
};
