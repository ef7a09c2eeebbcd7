#pragma once

// The frame of every picture the program draws: the net, the eigenvalue diagrams and the
// diagrams of the other analyses. It gives a diagram its drawing area inside four borders and
// lets one drawing routine produce either pixels on a canvas (screen, PNG, BMP) or the lines of
// an SVG document.
//
// A diagram draws only through procedure fields of its own class. Before every drawing the frame
// has the subclass bind them either to the canvas routines or to the SVG routines below
// (SetupCanvasProcedures, SetupSVGProcedures), then computes the drawing area for the target size
// (CalculateDiagrammParameter) and draws (DrawDiagramm). Nothing is kept between drawings.
//
// The picture export takes a file name, a size and the display kind and chooses the format by the
// file's extension; asking the user for them is the window's business.

#include "Mathematik/MyTypes.h"
#include "Mathematik/Object.h"
#include "Model/Base/TextAlignment.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TCanvas;
class TPixelSet;
class TPlotInfoBase;
struct TTextExtent;

// The procedure types through which diagrams draw; lines and circles use TDrawLineProc and
// TDrawCircleProc.
using TPlotSymbol = std::function<void(TPoint APos, TSymbol ASymbol, TSymbolSize ASymbolSize, TGraphicsColor AColor)>;
using TPlotPoint = std::function<void(TPoint APos, TGraphicsColor AColor)>;
using TPrintTextProc = std::function<void(TPoint APos, const std::string& AText, TGraphicsColor AColor,
                                          TAlignment AHorizontalAlignment, TVerticalAlignment AVerticalAlignment)>;
using TDrawEllipseProc =
    std::function<void(TPoint ACenter, int AHaupt, int ANeben, double AAngleRad, TGraphicsColor AColor)>;
// Filled circles of one radius and colour about each centre of the set.
using TDrawDotsProc = std::function<void(const TPixelSet& ACenters, int ARadius, TGraphicsColor AColor)>;

class TDiagrammBase : public TObject
{
public:
    // The largest raster a PNG or BMP export makes (32 bits a pixel), in bytes.
    static constexpr std::int64_t CMaxRasterBytes = std::int64_t(1) << 30;
    // The most dots an SVG picture holds as circle elements (SVGDrawDots).
    static constexpr std::size_t CMaxSVGDots = 10000;

    // The document is borrowed and may be null.
    explicit TDiagrammBase(TPlotInfoBase* APlotInfo);
    TDiagrammBase(const TDiagrammBase&) = delete;
    TDiagrammBase& operator=(const TDiagrammBase&) = delete;
    ~TDiagrammBase() override = default;

    const char* ClassName() const override { return "TDiagrammBase"; }

    // Draws the diagram on a canvas of that size.
    void Draw(TCanvas& ACanvas, int AWidth, int AHeight, TDisplayKind ADisplayKind);

    // Saves the picture without asking; the extension, in any letter case, chooses SVG, PNG or
    // BMP. Another extension raises Exception and writes nothing. A raster that cannot be made or
    // a file that cannot be written raises Exception; the old file is then left as it was.
    void InternalSaveAs(const QString& AFileName, int AWidth, int AHeight, TDisplayKind ADisplayKind);
    void SaveAsSVG(const QString& AFileName, int AWidth, int AHeight, TDisplayKind ADisplayKind);

    // The lines of the SVG document of that size: declaration, document type, the svg element,
    // one line per drawn element, "</svg>".
    std::vector<std::string> CreateSVGDocument(int AWidth, int AHeight, TDisplayKind ADisplayKind);
    // The PNG and BMP picture: white inside a one-pixel black frame, the diagram drawn on it.
    // Raises Exception for a size that is not positive, above CMaxRasterBytes or not allocatable.
    QImage CreateImage(int AWidth, int AHeight, TDisplayKind ADisplayKind);

    // The file name of this diagram's last picture export, offered again by the next.
    const QString& LastUsedFileName() const { return FLastUsedFileName; }
    void SetLastUsedFileName(const QString& AValue) { FLastUsedFileName = AValue; }

    // The drawing area for a target of that size; subclasses set their borders first and derive
    // their own geometry from the area afterwards.
    virtual void CalculateDiagrammParameter(int AWidth, int AHeight);

    TDisplayKind DisplayKind() const { return FDisplayKind; }
    // The canvas of the current canvas drawing (null before the first).
    TCanvas* Canvas() const { return FCanvas; }
    // The lines of the SVG document while it is made; empty otherwise.
    const std::vector<std::string>& SVG() const { return FSVG; }
    TPlotInfoBase* PlotInfo() const { return FPlotInfo; }

    int LeftBorder() const { return FLeftBorder; }
    int RightBorder() const { return FRightBorder; }
    int TopBorder() const { return FTopBorder; }
    int BottomBorder() const { return FBottomBorder; }
    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Right() const { return FRight; }
    int Bottom() const { return FBottom; }
    int GetWidth() const { return FRight - FLeft; }
    int GetHeight() const { return FBottom - FTop; }

protected:
    // Base: stores the display kind and draws nothing. Overrides call it first and then draw
    // through their bound procedures only.
    virtual void DrawDiagramm(TDisplayKind ADisplayKind);
    // Base: nothing. Overrides call it first and bind their procedure fields.
    virtual void SetupCanvasProcedures();
    virtual void SetupSVGProcedures();

    void SetLeftBorder(int AValue) { FLeftBorder = AValue; }
    void SetRightBorder(int AValue) { FRightBorder = AValue; }
    void SetTopBorder(int AValue) { FTopBorder = AValue; }
    void SetBottomBorder(int AValue) { FBottomBorder = AValue; }

    // Adds one element line to the SVG document being made.
    void AddSVGLine(std::string ALine) { FSVG.push_back(std::move(ALine)); }

    // The drawing routines, each as a canvas form and an SVG form with the same parameters. Every
    // colour passes through ColorOrMonochrome with the display kind of the drawing; each SVG form
    // adds exactly one line.
    void CanvasPlotSymbol(TPoint APos, TSymbol ASymbol, TSymbolSize ASymbolSize, TGraphicsColor AColor);
    // CanvasPlotSymbol on ACanvas, which may be a canvas of TCanvas::DrawItems.
    void PlotSymbolOn(TCanvas& ACanvas, TPoint APos, TSymbol ASymbol, TSymbolSize ASymbolSize,
                      TGraphicsColor AColor) const;
    void SVGPlotSymbol(TPoint APos, TSymbol ASymbol, TSymbolSize ASymbolSize, TGraphicsColor AColor);
    void CanvasPlotPoint(TPoint APos, TGraphicsColor AColor);
    void SVGPlotPoint(TPoint APos, TGraphicsColor AColor);
    void CanvasDrawLine(TPoint AFrom, TPoint ATo, TGraphicsColor AColor);
    void SVGDrawLine(TPoint AFrom, TPoint ATo, TGraphicsColor AColor);
    // One open path through the points, as one canvas polyline or one SVG polyline element; an
    // empty list draws nothing.
    void CanvasDrawPolyline(const std::vector<TPoint>& APoints, TGraphicsColor AColor);
    void SVGDrawPolyline(const std::vector<TPoint>& APoints, TGraphicsColor AColor);
    // The text's anchor point is APos; the alignments say which point of the text's box lies there
    // (its top, middle or bottom, its left end, centre or right end). The box reaches from the
    // font's full ascent to its full descent, on the canvas and in SVG alike, and the anchor is
    // moved just so far that the box lies inside the picture (AnchorInsidePicture).
    void CanvasPrintText(TPoint APos, const std::string& AText, TGraphicsColor AColor, TAlignment AHorizontalAlignment,
                         TVerticalAlignment AVerticalAlignment);
    // The SVG text names 12-pixel Verdana; its vertical shift (dy) puts the baseline the font's
    // ascent below the top of the box.
    void SVGPrintText(TPoint APos, const std::string& AText, TGraphicsColor AColor, TAlignment AHorizontalAlignment,
                      TVerticalAlignment AVerticalAlignment);
    void CanvasDrawCircle(TPoint ACenter, int ARadius, bool AFilled, TGraphicsColor AColor);
    void SVGDrawCircle(TPoint ACenter, int ARadius, bool AFilled, TGraphicsColor AColor);
    // Filled circles of one radius and colour about many centres, the pixels CanvasDrawCircle
    // draws for each (the canvas may find them for all dots at once, TCanvas::Dots). In SVG up to
    // CMaxSVGDots are circle elements, a line each, row by row; more are one line: an embedded PNG
    // picture of exactly the pixels the canvas form draws, so that a cloud of millions of dots
    // takes no more room than its picture. An empty set draws nothing.
    void CanvasDrawDots(const TPixelSet& ACenters, int ARadius, TGraphicsColor AColor);
    void SVGDrawDots(const TPixelSet& ACenters, int ARadius, TGraphicsColor AColor);
    // The outline of the ellipse about ACenter whose long axis is turned by AAngleRad
    // anticlockwise as seen on screen.
    void CanvasDrawEllipse(TPoint ACenter, int AHaupt, int ANeben, double AAngleRad, TGraphicsColor AColor);
    void SVGDrawEllipse(TPoint ACenter, int AHaupt, int ANeben, double AAngleRad, TGraphicsColor AColor);

    // The size a text takes in the current drawing: measured on the canvas, or for an SVG
    // document in the font its texts name (12-pixel Verdana, or what the system puts in its place),
    // from the font's full ascent to its full descent.
    TTextExtent TextExtentInDrawing(const std::string& AText) const;
    // The anchor of a text of that extent, moved just so far that the text's box lies inside the
    // picture (the drawing area with its borders) and off its outermost pixel, where an exported
    // raster has its frame. A text that fits keeps its anchor; one wider than the picture starts
    // at its left edge. Every text the frame writes passes here, so the font decides and not a
    // border whether a label at the edge of a diagram shows whole.
    TPoint AnchorInsidePicture(TPoint APos, const TTextExtent& AExtent, TAlignment AHorizontalAlignment,
                               TVerticalAlignment AVerticalAlignment) const;
    // Whether a text anchored at APos, placed as the print routines place it, keeps clear of every
    // text already written in the current drawing (the boxes may touch). Scale labels that crowd at a
    // small picture size ask first and are left out, rather than written over one another or over
    // a caption; the texts written first (captions, the first labels of a scale) keep their place.
    bool HasRoomForText(TPoint APos, const std::string& AText, TAlignment AHorizontalAlignment,
                        TVerticalAlignment AVerticalAlignment) const;
    // Writes the text through APrint when it has room (HasRoomForText).
    void PrintTextIfRoom(const TPrintTextProc& APrint, TPoint APos, const std::string& AText, TGraphicsColor AColor,
                         TAlignment AHorizontalAlignment, TVerticalAlignment AVerticalAlignment);
    // The clear space a diagram leaves between a text and what it belongs to, in pixels.
    static constexpr int CTextGap = 2;

    // The colour as drawn in the current drawing.
    TGraphicsColor OutputColor(TGraphicsColor AColor) const { return ColorOrMonochrome(FDisplayKind, AColor); }
    // The canvas of the current drawing; raises Exception outside a canvas drawing.
    TCanvas& CurrentCanvas() const;
    // Pen and a solid brush of ACanvas in AColor as drawn in the current drawing (OutputColor).
    void UseSolidColor(TCanvas& ACanvas, TGraphicsColor AColor) const;

private:
    // The box of a text of that extent as the print routines place it.
    QRect PlacedTextBox(TPoint APos, const TTextExtent& AExtent, TAlignment AHorizontalAlignment,
                        TVerticalAlignment AVerticalAlignment) const;

    void SaveRaster(const QString& AFileName, const char* AFormat, int AWidth, int AHeight, TDisplayKind ADisplayKind);

    int FBottomBorder = 20;
    TCanvas* FCanvas = nullptr;
    TDisplayKind FDisplayKind = dkColor;
    int FLeft = 0;
    int FTop = 0;
    int FRight = 0;
    int FBottom = 0;
    std::vector<std::string> FSVG;
    int FLeftBorder = 20;
    int FRightBorder = 5;
    TPlotInfoBase* FPlotInfo = nullptr;
    int FTopBorder = 5;
    QString FLastUsedFileName;
    // The boxes of the texts written in the current drawing.
    std::vector<QRect> FWrittenTexts;
};
