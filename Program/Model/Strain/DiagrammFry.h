#pragma once

// The two pictures of the Fry method: the Fry plot (the cloud of centre-to-centre vectors about
// the origin in the middle of the picture, with the calculated and the user's ellipse and the
// reference line), which has its own zoomable mapping from plot units to pixels; and the Fry
// curve (smoothed mean distance over the direction from the reference line, with the curve of
// the user's ellipse). Each draws only through its procedure fields, so the screen, PNG, BMP and
// SVG share one path.

#include "Mathematik/KoordinatenTransformer.h"
#include "Model/Base/DiagrammBase.h"
#include "Model/Base/PlotInfoBase.h"

#include <QSize>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

class TFryPairCloud;
class TPlotInfoFry;

// A load of the document counts the loaded cloud's points for the size the window shows the plot
// at (else for the view it was last drawn in), in the load's long work: the window's thread then
// draws the new cloud from those counts, at its first paint of the plot too.
class TDiagrammFry : public TDiagrammBase, private TLoadFollower
{
public:
    // Zoom 1 within 0.5 .. 100, offset (0, 0), zero line 0: plot y points up on the screen.
    explicit TDiagrammFry(TPlotInfoFry* APlotInfo);
    ~TDiagrammFry() override;

    const char* ClassName() const override { return "TDiagrammFry"; }

    TPlotInfoFry* PIFry() const { return FPIFry; }
    TKoordinatenTransformer& Transformer() { return FTransformer; }
    const TKoordinatenTransformer& Transformer() const { return FTransformer; }

    // The Fry origin goes to the middle of the picture.
    void CalculateDiagrammParameter(int AWidth, int AHeight) override;

    // The size of the picture the window paints the plot at, asked for as a load starts; an empty
    // size while the window is not laid out yet.
    void SetShownSize(std::function<QSize()> AShownSize) { FShownSize = std::move(AShownSize); }
    // The points of whole clouds that drawings counted themselves, all told: a load adds none, its
    // work having counted them for the picture painted next.
    std::size_t PointsCountedWhileDrawing() const { return FPointsCountedWhileDrawing; }

protected:
    void DrawDiagramm(TDisplayKind ADisplayKind) override;
    void SetupCanvasProcedures() override;
    void SetupSVGProcedures() override;

private:
    struct TPointCounts;
    struct TLoadView
    {
        QRect Reach;
        TKoordinatenTransformer Transformer;
    };

    // The view of a picture of ASize as a paint lays the plot out (CalculateDiagrammParameter,
    // DrawPoints), the whole picture visible.
    TLoadView ViewOfSize(QSize ASize) const;

    void LoadStarts() override;
    void PrepareLoaded(const TPlotInfoBase& ALoaded) override;
    void LoadEnds(bool ATakenOver) override;

    void DrawPoints();
    // The pixels of the cloud within AReach by the kept counts, brought up to date.
    TPixelSet CountedCentres(const QRect& AReach);
    // The points of ACloud counted per pixel of AReach, as ATransformer maps them.
    static std::unique_ptr<TPointCounts> CountCloud(const QRect& AReach, const TKoordinatenTransformer& ATransformer,
                                                    const TFryPairCloud& ACloud);

    TPlotInfoFry* FPIFry;
    TKoordinatenTransformer FTransformer;
    // Per pixel of a picture of the window's size, the points of the cloud on it, with what they
    // were counted for: a marker switched on or off changes them by its own points alone.
    std::unique_ptr<TPointCounts> FCounts;
    // While a load runs: the view its counts are made for (none before the plot was drawn), and
    // the counts of the loaded cloud, made in the load's long work and kept only when it is taken
    // over.
    std::optional<TLoadView> FLoadView;
    std::unique_ptr<TPointCounts> FLoadedCounts;
    std::function<QSize()> FShownSize;
    std::size_t FPointsCountedWhileDrawing = 0;
    TDrawLineProc FDrawLine;
    TPrintTextProc FPrintText;
    TDrawDotsProc FDrawPoint;
    TDrawEllipseProc FDrawEllipse;
};

class TDiagrammFryKurve : public TDiagrammBase
{
public:
    explicit TDiagrammFryKurve(TPlotInfoFry* APlotInfo);

    const char* ClassName() const override { return "TDiagrammFryKurve"; }

    TPlotInfoFry* PIFry() const { return FPIFry; }

    // Borders: left 30, right 15, top 5, bottom 30.
    void CalculateDiagrammParameter(int AWidth, int AHeight) override;

protected:
    void DrawDiagramm(TDisplayKind ADisplayKind) override;
    void SetupCanvasProcedures() override;
    void SetupSVGProcedures() override;

private:
    // The curve of the getter over -90..90 scaled to the plot's height, with a vertical line at
    // ALineAt (nullopt: at the curve's first maximum); nothing when the curve is 0 throughout
    // (rounding noise included).
    template <class TGetter> void DrawCurve(TGetter AGetter, std::optional<int> ALineAt, TGraphicsColor AColor);
    int X(int ADegree) const;
    // Every how many ticks of 10 degrees a label is written: 1, 3 or 9, the first at which the
    // widest label and a space fit between neighbouring labels. -90, 0 and 90 are always labelled.
    int TickLabelStep() const;

    TPlotInfoFry* FPIFry;
    TPrintTextProc FPrintText;
    TDrawLineProc FDrawLine;
    double FDx = 0.0;
};
