#pragma once

// The canvas every plot draws on. Drawing code talks to TCanvas only, so one routine serves the
// screen, PNG/BMP export (both through TPainterCanvas over a QPainter) and tests (through
// TRecordingCanvas, which keeps a list of the calls).
//
// Conventions kept from the GUI library the plots were designed for:
// - the canvas has a pen position: MoveTo sets it, LineTo draws from it and moves it;
// - a line of length 0 draws nothing;
// - TextOut places the text's top-left corner at the point;
// - Rectangle, FillRect and Ellipse take a bounding box whose right and bottom edges are
//   exclusive: Rectangle(0, 0, 10, 10) covers the pixels 0..9;
// - Arc, Pie and Chord run anticlockwise from the ray through a start point to the ray through an
//   end point; equal rays give the whole ellipse.
// Pen, brush and font are plain public state, read at the moment something is drawn.

#include "Mathematik/MyTypes.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QRect>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TKeptItemParts;
struct TItemKeys;

// The canvas's state records and coordinate records are plain values.
enum TPenStyle : int
{
    psSolid,
    psDash,
    psDot,
    psDashDot,
    psClear
};

enum TBrushStyle : int
{
    bsSolid,
    bsClear
};

// How the pen's pixels meet what is already there: copied over it, or combined with it by
// exclusive or (a rubber band drawn twice the same way leaves the picture as it was, and it shows
// on any background).
enum TPenMode : int
{
    pmCopy,
    pmXor
};

struct TCanvasPen
{
    TGraphicsColor Color = 0x000000;
    int Width = 1;
    TPenStyle Style = psSolid;
    TPenMode Mode = pmCopy;

    bool operator==(const TCanvasPen&) const = default;
};

struct TCanvasBrush
{
    TGraphicsColor Color = 0xFFFFFF;
    TBrushStyle Style = bsSolid;

    bool operator==(const TCanvasBrush&) const = default;
};

struct TCanvasFont
{
    TGraphicsColor Color = 0x000000;
    std::string Name; // empty: the application's default family
    int Size = 0;     // points; 0: the application's default size
    bool Bold = false;
    bool Italic = false;

    bool operator==(const TCanvasFont&) const = default;
};

struct TTextExtent
{
    int Width = 0;
    int Height = 0;
};

// A set of pixels within an area: bit i of word w of a row stands for the pixel w * 64 + i
// pixels right of the area's left edge. Made for the centres of many dots of one size and colour
// (millions of points falling on a picture's pixels), which cover the same pixels in any order:
// a pixel is set once however many points fall on it, and the set costs a bit per pixel.
class TPixelSet
{
public:
    TPixelSet() = default;
    // An empty set over the area.
    explicit TPixelSet(const QRect& AArea);

    const QRect& Area() const { return FArea; }
    // Adds the pixel; one outside the area is left out.
    void Insert(TPoint APoint)
    {
        const std::int64_t x = std::int64_t{APoint.X} - FArea.left();
        const std::int64_t y = std::int64_t{APoint.Y} - FArea.top();
        if (x < 0 || y < 0 || x >= FArea.width() || y >= FArea.height())
            return;
        FBits[static_cast<std::size_t>(y) * FWords + static_cast<std::size_t>(x >> 6)] |= std::uint64_t{1} << (x & 63);
    }
    bool Contains(TPoint APoint) const;
    // Adds every pixel of a set over the same area.
    void Unite(const TPixelSet& AOther);
    // Keeps the pixels inside ARect and gives back the others, as a set over the same area.
    TPixelSet SplitOff(const QRect& ARect);
    std::size_t Count() const;
    bool IsEmpty() const;
    // The smallest rectangle holding every pixel of the set; empty for an empty set.
    QRect Bounds() const;
    // Calls AVisit(TPoint) for each pixel of the set, row by row from the top, left to right.
    template <class TVisit> void ForEach(TVisit&& AVisit) const
    {
        for (int y = 0; y < FArea.height(); ++y)
            for (std::size_t w = 0; w < FWords; ++w)
                for (std::uint64_t word = FBits[static_cast<std::size_t>(y) * FWords + w]; word != 0; word &= word - 1)
                    AVisit(TPoint{FArea.left() + static_cast<int>(w * 64) + std::countr_zero(word), FArea.top() + y});
    }
    // The words of a row of the area (0 is its top row), WordsPerRow() of them.
    const std::uint64_t* Row(int AIndex) const { return FBits.data() + static_cast<std::size_t>(AIndex) * FWords; }
    std::uint64_t* Row(int AIndex) { return FBits.data() + static_cast<std::size_t>(AIndex) * FWords; }
    std::size_t WordsPerRow() const { return FWords; }

private:
    QRect FArea;
    std::size_t FWords = 0;
    std::vector<std::uint64_t> FBits;
};

class TLayerPictures;

class TCanvas
{
public:
    TCanvas() = default;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;
    virtual ~TCanvas() = default;

    TCanvasPen Pen;
    TCanvasBrush Brush;
    TCanvasFont Font;

    TPoint PenPos() const { return FPenPos; }
    void MoveTo(TPoint APoint) { FPenPos = APoint; }
    void MoveTo(int AX, int AY) { MoveTo(TPoint{AX, AY}); }
    void LineTo(TPoint APoint);
    void LineTo(int AX, int AY) { LineTo(TPoint{AX, AY}); }
    // A line from AFrom to ATo; the pen position is left at ATo.
    void Line(TPoint AFrom, TPoint ATo);

    // Connected lines through the points; the pen position is not changed.
    virtual void Polyline(const std::vector<TPoint>& APoints) = 0;
    // A closed polygon, filled with the brush and outlined with the pen.
    virtual void Polygon(const std::vector<TPoint>& APoints) = 0;
    virtual void Rectangle(int ALeft, int ATop, int ARight, int ABottom) = 0;
    // Fills the box with the brush colour, without an outline.
    virtual void FillRect(int ALeft, int ATop, int ARight, int ABottom) = 0;
    virtual void Ellipse(int ALeft, int ATop, int ARight, int ABottom) = 0;
    virtual void Arc(int ALeft, int ATop, int ARight, int ABottom, TPoint AStart, TPoint AEnd) = 0;
    virtual void Pie(int ALeft, int ATop, int ARight, int ABottom, TPoint AStart, TPoint AEnd) = 0;
    // The arc closed by the straight line between its ends, filled with the brush.
    virtual void Chord(int ALeft, int ATop, int ARight, int ABottom, TPoint AStart, TPoint AEnd) = 0;
    virtual void SetPixel(int AX, int AY, TGraphicsColor AColor) = 0;
    virtual void TextOut(int AX, int AY, const std::string& AText) = 0;
    virtual TTextExtent TextExtent(const std::string& AText) = 0;
    int TextWidth(const std::string& AText) { return TextExtent(AText).Width; }
    int TextHeight(const std::string& AText) { return TextExtent(AText).Height; }
    // Draws the picture scaled into the box (right and bottom exclusive).
    virtual void StretchDraw(int ALeft, int ATop, int ARight, int ABottom, const QImage& APicture) = 0;
    // Ellipse(x - ARadius, y - ARadius, x + ARadius, y + ARadius) about each centre: the pixels
    // are those of drawing them one by one, which the base does, row by row.
    virtual void Dots(const TPixelSet& ACentres, int ARadius);
    // The part of the canvas that can be seen, for drawing code that prepares only what shows;
    // none when the canvas cannot tell.
    virtual std::optional<QRect> VisibleArea() const { return std::nullopt; }

    // Draws the items [AFirst, ALast) of a layer on the canvas given, which may be another canvas
    // than this one, on another thread, at the same time as other items are drawn elsewhere.
    using TDrawItems = std::function<void(TCanvas& ACanvas, std::size_t AFirst, std::size_t ALast)>;
    // Draws the items [0, ACount) of a layer of thousands (one plane, arrow or symbol per datum)
    // through ADraw, in order: the pixels are those of drawing them one after another here. ADraw
    // may therefore be called for contiguous parts of the items at once, each on a canvas of its
    // own that starts with this canvas's pen, brush, font and pen position; it must touch nothing
    // shared but what it reads, every item must set the pen and brush it draws with and move the
    // pen to where its lines start, and its pixels must not depend on what lies below them (no
    // exclusive or, no text). Pen, brush, font and pen position are afterwards as before. The base
    // draws every item here, serially.
    virtual void DrawItems(std::size_t ACount, const TDrawItems& ADraw);
    // DrawItems for a layer that keeps the pictures of its parts in AKept between drawings: the
    // items [0, ACount) are described by AKeys (ACount keys of one size). Parts whose keys, context
    // and starting state are those they were drawn with are put in again as kept; only the others
    // are drawn through ADraw. The pixels are those of DrawItems. The base, and a canvas whose
    // device does not take part pictures (a printer, a clip, antialiasing), calls DrawItems.
    virtual void DrawKeptItems(std::size_t ACount, const TDrawItems& ADraw, TKeptItemParts& AKept, TItemKeys AKeys);

    // Many lines follow (a layer of thousands of curves): a canvas may collect the lines drawn
    // until the end of the batch and put them on its device together, in the order drawn, at the
    // latest before anything else is drawn. Batches nest; TCanvasLineBatch opens and closes one.
    virtual void BeginLineBatch() {}
    virtual void EndLineBatch() {}
    // Many small shapes follow (a layer of thousands of plot symbols), most of them equal but for
    // their place: a canvas may draw a polygon or ellipse like one drawn before by copying that
    // one's pixels, which must then be exactly the pixels it would have drawn. Anything else drawn
    // in between lies above or below as drawn. Batches nest; TCanvasSymbolBatch opens and closes one.
    virtual void BeginSymbolBatch() {}
    virtual void EndSymbolBatch() {}

    // A copy of everything drawn so far, for a later drawing to go on from; a null image where
    // the canvas cannot give its pixels.
    virtual QImage DrawnPicture() { return {}; }
    // Replaces everything drawn so far by a picture DrawnPicture gave; false (and nothing
    // changed) where the picture does not fit the device.
    virtual bool PutDrawnPicture(const QImage& /*APicture*/) { return false; }
    // An empty, transparent picture of this canvas's size, to draw one layer alone into; null
    // where the canvas cannot put one in (PutLayerPicture).
    virtual QImage NewLayerPicture() { return {}; }
    // Draws a picture of NewLayerPicture's kind over everything drawn so far; false (and nothing
    // drawn) where the canvas cannot.
    virtual bool PutLayerPicture(const QImage& /*APicture*/) { return false; }

    // Where a diagram keeps the pictures of its layers between drawings on this canvas's device;
    // none (the default) draws every layer afresh. Borrowed from whoever owns the device.
    TLayerPictures* LayerPictures() const { return FLayerPictures; }
    void SetLayerPictures(TLayerPictures* AValue) { FLayerPictures = AValue; }

protected:
    virtual void DoLine(TPoint AFrom, TPoint ATo) = 0;

private:
    TPoint FPenPos{0, 0};
    TLayerPictures* FLayerPictures = nullptr;
};

// The pictures of a drawing after each of its layers, with the canvas state each layer left, so
// that a drawing whose first layers did not change goes on from the picture after the last
// unchanged one instead of drawing them again. Pixel for pixel what a fresh drawing gives: the
// picture before the layers must be the same, and the owner forgets a layer (and all above it)
// as soon as what it draws changes.
class TLayerPictures
{
public:
    struct TEntry
    {
        const void* Layer = nullptr;
        bool Active = false;
        // Null for an inactive layer, which draws nothing.
        QImage Picture;
        TCanvasPen Pen;
        TCanvasBrush Brush;
        TCanvasFont Font;
        TPoint PenPos;
    };
    // A layer kept apart: drawn alone, on a transparent picture, from the canvas state before
    // (pen, brush, font, pen position) to the state after, at the layer's drawing version.
    struct TApart
    {
        const void* Layer = nullptr;
        std::uint64_t Version = 0;
        QImage Picture;
        TCanvasPen PenBefore;
        TCanvasBrush BrushBefore;
        TCanvasFont FontBefore;
        TPoint PenPosBefore;
        TCanvasPen Pen;
        TCanvasBrush Brush;
        TCanvasFont Font;
        TPoint PenPos;
    };

    void Clear();
    // Forgets the layer and every layer drawn after it; everything when it was not drawn. The
    // layers after it that are kept apart keep their pictures. A layer forgotten since the last
    // drawing (one change signals several layers) loses only its own picture kept apart, and not
    // even that with AKeepItsApart: for a change the layer's drawing version tells (a setting of
    // its own, or only switched on or off), where a picture apart of another version is drawn
    // afresh anyway. Then a layer that was not drawn forgets every layer drawn and keeps the
    // pictures apart.
    void ForgetFrom(const void* ALayer, bool AKeepItsApart);

    QImage Base;
    std::vector<TEntry> Entries;
    std::vector<TApart> Apart;
    // The layers forgotten since the last drawing, which drew all of them.
    std::vector<const void*> Forgotten;
};

// Sets pen, brush and font back to what they were when it was made: drawing routines that change
// the canvas's state restore it on every way out, exceptions included.
class TCanvasStateSaver
{
public:
    explicit TCanvasStateSaver(TCanvas& ACanvas);
    TCanvasStateSaver(const TCanvasStateSaver&) = delete;
    TCanvasStateSaver& operator=(const TCanvasStateSaver&) = delete;
    ~TCanvasStateSaver();

private:
    TCanvas& FCanvas;
    TCanvasPen FPen;
    TCanvasBrush FBrush;
    TCanvasFont FFont;
};

class TCanvasLineBatch
{
public:
    explicit TCanvasLineBatch(TCanvas& ACanvas) : FCanvas(ACanvas) { FCanvas.BeginLineBatch(); }
    TCanvasLineBatch(const TCanvasLineBatch&) = delete;
    TCanvasLineBatch& operator=(const TCanvasLineBatch&) = delete;
    ~TCanvasLineBatch() { FCanvas.EndLineBatch(); }

private:
    TCanvas& FCanvas;
};

class TCanvasSymbolBatch
{
public:
    explicit TCanvasSymbolBatch(TCanvas& ACanvas) : FCanvas(ACanvas) { FCanvas.BeginSymbolBatch(); }
    TCanvasSymbolBatch(const TCanvasSymbolBatch&) = delete;
    TCanvasSymbolBatch& operator=(const TCanvasSymbolBatch&) = delete;
    ~TCanvasSymbolBatch() { FCanvas.EndSymbolBatch(); }

private:
    TCanvas& FCanvas;
};

// The start and span of an arc in Qt's form (sixteenths of a degree, anticlockwise on screen)
// for the box and the two ray points of the canvas form.
struct TQtArcAngles
{
    int StartAngle16 = 0;
    int SpanAngle16 = 0;
};
TQtArcAngles ArcAnglesFromPoints(int ALeft, int ATop, int ARight, int ABottom, TPoint AStart, TPoint AEnd);

QColor ToQColor(TGraphicsColor AColor);
TGraphicsColor FromQColor(const QColor& AColor);

// A canvas over a QPainter that is active on its device. Lines drawn one after another with the
// same pen are collected and drawn as one polyline, so that a curve made of many LineTo calls
// costs one path; the collected lines are drawn before anything else is drawn, at Flush and when
// the canvas is destroyed.
//
// Inside a line batch, solid lines of width 2 and more are not stroked by Qt (whose stroker for
// wide pens costs most of the time of a layer of 10^5 great circles) but filled span by span into
// an image of their own, which is put onto the device at the end of the batch or before anything
// else is drawn. Each segment is the pen's rectangle along it, square caps included; pixels whose
// centre lies inside are set. That agrees with Qt's aliased stroke to within one pixel (joins are
// squared rather than bevelled). Where that image would not land pixel for pixel (antialiasing, a
// scaling transform, another composition mode or opacity) Qt strokes as before.
//
// Inside a symbol batch, on a raster device, small polygons and ellipses are drawn once by Qt into
// a stamp of their own; an equal shape (same points relative to each other, pen and brush) drawn
// later is copied from the stamp into the same image as the wide lines, at its place. Qt fills and
// outlines shapes with whole-pixel corners the same way wherever they lie, so the pixels are those
// Qt would draw there.
class TPainterCanvas final : public TCanvas
{
public:
    explicit TPainterCanvas(QPainter& APainter);
    ~TPainterCanvas() override;

    void Flush();

    void Polyline(const std::vector<TPoint>& APoints) override;
    void Polygon(const std::vector<TPoint>& APoints) override;
    void Rectangle(int ALeft, int ATop, int ARight, int ABottom) override;
    void FillRect(int ALeft, int ATop, int ARight, int ABottom) override;
    void Ellipse(int ALeft, int ATop, int ARight, int ABottom) override;
    void Arc(int ALeft, int ATop, int ARight, int ABottom, TPoint AStart, TPoint AEnd) override;
    void Pie(int ALeft, int ATop, int ARight, int ABottom, TPoint AStart, TPoint AEnd) override;
    void Chord(int ALeft, int ATop, int ARight, int ABottom, TPoint AStart, TPoint AEnd) override;
    void SetPixel(int AX, int AY, TGraphicsColor AColor) override;
    void TextOut(int AX, int AY, const std::string& AText) override;
    TTextExtent TextExtent(const std::string& AText) override;
    void StretchDraw(int ALeft, int ATop, int ARight, int ABottom, const QImage& APicture) override;
    // Where the dot is stamped in one colour, the pixels it covers are found for all centres
    // together, a row of 64 pixels at a time, and put on the device at once.
    void Dots(const TPixelSet& ACentres, int ARadius) override;
    // The painter's whole device.
    std::optional<QRect> VisibleArea() const override;
    // On a 32-bit image without transform, clip, opacity or antialiasing, thousands of items are
    // drawn in parts on the worker pool, each part into a transparent picture of the device's size,
    // and the pictures put onto the device in the order of their items: the pixels set last win, as
    // when drawn one after another. Elsewhere, or for fewer items, the base draws them.
    void DrawItems(std::size_t ACount, const TDrawItems& ADraw) override;
    // Where DrawItems draws in parts, keeps up to CKeptPartsMax part pictures (fewer on a large
    // device) of items in contiguous ranges, and the ranges the last change split off. A range
    // keeps its picture while its items are alike, also when items before it came or went; the
    // changed items get a range of their own; new ranges are drawn on the pool (one or a few each
    // in parts of its own, many side by side).
    void DrawKeptItems(std::size_t ACount, const TDrawItems& ADraw, TKeptItemParts& AKept, TItemKeys AKeys) override;
    void BeginLineBatch() override;
    void EndLineBatch() override;
    void BeginSymbolBatch() override;
    void EndSymbolBatch() override;
    // Only on an image device.
    QImage DrawnPicture() override;
    bool PutDrawnPicture(const QImage& APicture) override;
    QImage NewLayerPicture() override;
    bool PutLayerPicture(const QImage& APicture) override;

protected:
    void DoLine(TPoint AFrom, TPoint ATo) override;

private:
    // The collected lines and the filled wide lines, onto the device: before anything else.
    void FlushAll();
    bool FillsWideLines(const TCanvasPen& APen) const;
    // Keeps the collected polyline for filling; many are filled together, on several threads.
    void CollectWidePolyline();
    void FillWidePolylines();
    void PutWideLines();
    void ApplyPen(const TCanvasPen& APen);
    // Only the composition of APen's mode: for pixels copied by the canvas itself, after which
    // images and pixels put go through the mode a shape of that pen leaves, while the pen itself
    // waits for the next shape Qt draws (each applies its pen).
    void ApplyPenMode(TPenMode AMode);
    void ApplyBrush();
    void ApplyFont();
    void FlushPending();
    // Whether the painter puts an image of its device's size pixel for pixel; prepares that image.
    bool PrepareOverlay();
    // The painter's image when items drawn into pictures of their own and put onto it in order
    // give the pixels of drawing them on it; null elsewhere.
    QImage* PartsTarget() const;
    // DrawItems, in parts from AItemsMin items.
    void DrawItemsInParts(std::size_t ACount, const TDrawItems& ADraw, std::size_t AItemsMin);
    // A transparent picture of the target's size with the items [AFirst, ALast) drawn on it as
    // they would be here; in parts on the pool when AShared.
    QImage ItemsPicture(const QImage& ATarget, std::size_t AFirst, std::size_t ALast, const TDrawItems& ADraw,
                        bool AShared);
    // PutPicturesOver, after what waits to be drawn.
    void PutPictures(QImage& ATarget, const std::vector<const QImage*>& APictures);
    // The image the overlay is drawn into, made transparent over FWideArea when needed.
    QImage& Overlay();
    // The painter's own image when pixels of the opaque colour may be set in it directly, in the
    // same place as in the overlay: nothing waits in the overlay and no clip other than a rectangle.
    // Only within a symbol batch.
    QImage* DirectTarget(QRgb AColor) const;
    struct TStamp;
    // The stamp of the shape with the current pen and brush, made when there is none yet; null
    // when the shape is not stamped.
    const TStamp* StampOf(bool AEllipse, const TPoint* APoints, std::size_t ACount);
    // Draws the shape from a stamp when it may; false when it must be drawn by Qt.
    bool Stamped(bool AEllipse, const TPoint* APoints, std::size_t ACount);
    // Widens the part of the image that holds pixels not yet put onto the device.
    void AddDirty(const QRect& ARect);

    QPainter& FPainter;
    // The lines collected so far and the pen they are drawn with.
    QPolygon FPending;
    TCanvasPen FPendingPen;
    // What the painter holds, so that unchanged state is not set again for every call.
    bool FPenApplied = false;
    TCanvasPen FAppliedPen;
    bool FModeApplied = false;
    TPenMode FAppliedMode = pmCopy;
    bool FFontApplied = false;
    TCanvasFont FAppliedFont;
    // The open line batches, whether wide lines are filled in this batch, the image they are
    // filled into (covering FWideArea in the painter's coordinates) and the part of it that holds
    // lines not yet put onto the device.
    int FBatchDepth = 0;
    bool FWideUsable = false;
    QImage FWideLines;
    QRect FWideArea;
    int FDirtyLeft = 0;
    int FDirtyTop = 0;
    int FDirtyRight = -1;
    int FDirtyBottom = -1;
    // Wide polylines collected and not yet filled: their points in the image's pixels, and per
    // polyline its points' range, colour and half pen width.
    struct TWidePolyline
    {
        std::size_t Begin = 0;
        std::size_t End = 0;
        QRgb Color = 0;
        double Half = 1;
    };
    std::vector<QPoint> FWidePoints;
    std::vector<TWidePolyline> FWidePolylines;
    // The open symbol batches, whether shapes are stamped in them, and the stamps made so far:
    // the shape (its points relative to the first, or an ellipse's width and height), pen and
    // brush, and the runs of pixels Qt set, relative to the first point.
    int FSymbolDepth = 0;
    bool FStampUsable = false;
    // Where a shape lies wholly inside the device and the clip, in the painter's coordinates:
    // Qt's outlines cut at an edge do not look like their uncut stamp.
    QRect FStampArea;
    // The painter's image, of a format whose pixels a stamp may set, where no clip other than a
    // rectangle holds (DirectTarget); found once for the batch, since neither changes within it.
    QImage* FStampImage = nullptr;
    struct TStampRun
    {
        int Y = 0;
        int X = 0;
        int Length = 0;
        std::size_t Colors = 0;
    };
    struct TStamp
    {
        bool Ellipse = false;
        std::vector<QPoint> Shape;
        TCanvasPen Pen;
        TCanvasBrush Brush;
        QRect Bounds; // of the runs, relative to the first point
        QRect Extent; // of the image the stamp was drawn into, relative to the first point
        std::vector<TStampRun> Runs;
        std::vector<QRgb> Colors;
        bool OneColor = true; // all pixels of the runs have the first one's colour
    };
    std::vector<TStamp> FStamps;
    std::size_t FLastStamp = 0;
};
