#include "Model/Base/DiagrammBase.h"

#include "Mathematik/Ellipse.h"
#include "Mathematik/ParallelFor.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Model/Base/Canvas.h"
#include "Model/Base/DataStreamer.h"
#include "Model/Base/DocumentFile.h"
#include "Model/Base/SVGWriter.h"
#include "Model/Base/TextPlacement.h"
#include "Model/Base/ZeichenRoutinen.h"

#include <QBuffer>
#include <QImageWriter>
#include <QList>
#include <QPainter>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <utility>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace
{
constexpr const char* CXMLDeclaration = "<?xml version=\"1.0\" standalone=\"no\"?>";
constexpr const char* CSVGDocType = "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                                    "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">";
constexpr const char* CSVGTail = "</svg>";
// The string list the document was designed around ends every line with CR LF, the last one too.
constexpr const char* CSVGLineBreak = "\r\n";

// Runs a function when the scope is left, however it is left.
template <class F> class TFinally
{
public:
    explicit TFinally(F AFunction) : FFunction(std::move(AFunction)) {}
    TFinally(const TFinally&) = delete;
    TFinally& operator=(const TFinally&) = delete;
    ~TFinally() { FFunction(); }

private:
    F FFunction;
};

// A picture of that size cannot be had: too large, or no memory for it.
[[noreturn]] void RaiseNoPicture(int AWidth, int AHeight)
{
    throw Exception(Format(Tr("DiagrammBase", "Ein Bild von %d x %d Pixeln kann nicht angelegt werden."),
                           {std::int64_t(AWidth), std::int64_t(AHeight)}));
}

// A new picture, its pixels not yet set. A large one's memory is taken in huge pages where the
// system offers them: touching a large picture's fresh memory a 4 KB page at a time took most of
// a large export, and huge pages take a 512th of those faults.
QImage FreshImage(int AWidth, int AHeight, QImage::Format AFormat)
{
#ifdef Q_OS_LINUX
    constexpr std::size_t CHugePage = std::size_t{2} << 20;
    constexpr std::size_t CHugeFrom = std::size_t{4} << 20;
    if (AWidth > 0 && AHeight > 0)
    {
        const int depth = QImage::toPixelFormat(AFormat).bitsPerPixel();
        // Rows of whole 32-bit words, as QImage lays out a picture of its own.
        const auto bytesPerLine = static_cast<qsizetype>((std::int64_t{AWidth} * depth + 31) / 32 * 4);
        const std::size_t bytes = static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(AHeight);
        if (bytes >= CHugeFrom)
        {
            const std::size_t rounded = (bytes + CHugePage - 1) / CHugePage * CHugePage;
            void* const memory = std::aligned_alloc(CHugePage, rounded);
            if (memory == nullptr)
                return {};
            madvise(memory, rounded, MADV_HUGEPAGE);
            QImage result(static_cast<uchar*>(memory), AWidth, AHeight, bytesPerLine, AFormat, std::free, memory);
            if (result.isNull())
                std::free(memory);
            return result;
        }
    }
#endif
    return QImage(AWidth, AHeight, AFormat);
}

// Calls AWork(AFirstRow, AEndRow) on bands of a picture's rows, on several threads when there are
// enough of them; the bands never overlap.
template <class TWork> void RowsOnThreads(int AHeight, const TWork& AWork)
{
    ParallelFor(static_cast<std::size_t>(std::max(AHeight, 0)), 256,
                [&AWork](std::size_t ABegin, std::size_t AEnd)
                { AWork(static_cast<int>(ABegin), static_cast<int>(AEnd)); });
}

// Sets every pixel of a 32-bit picture to AValue, every byte of another to AValue's lowest; on
// several threads, as filling a large picture's fresh memory is much of the work done on it.
void FillOnThreads(QImage& AImage, QRgb AValue)
{
    const auto bytesPerLine = static_cast<std::size_t>(AImage.bytesPerLine());
    uchar* const bits = AImage.bits();
    const bool wide = AImage.depth() == 32;
    RowsOnThreads(AImage.height(),
                  [=](int AFirst, int AEnd)
                  {
                      uchar* const from = bits + static_cast<std::size_t>(AFirst) * bytesPerLine;
                      const std::size_t bytes = static_cast<std::size_t>(AEnd - AFirst) * bytesPerLine;
                      if (wide)
                          std::fill_n(reinterpret_cast<QRgb*>(from), bytes / sizeof(QRgb), AValue);
                      else
                          std::fill_n(from, bytes, static_cast<uchar>(AValue & 0xFF));
                  });
}

// The svg element: width and height in pixels, the view box in plain user units (a view box
// with units is not valid SVG and renderers reject it).
std::string SVGHead(int AWidth, int AHeight)
{
    std::string result = "<svg width=\"";
    AppendInteger(result, AWidth);
    result += "px\" height=\"";
    AppendInteger(result, AHeight);
    result += "px\" viewBox=\"0 0 ";
    AppendInteger(result, AWidth);
    result += ' ';
    AppendInteger(result, AHeight);
    result += "\" xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\">";
    return result;
}

// The extension with its dot, upper-cased; empty when the name has none.
QString UpperCaseExtension(const QString& AFileName)
{
    const qsizetype dot = AFileName.lastIndexOf('.');
    const qsizetype slash = std::max(AFileName.lastIndexOf('/'), AFileName.lastIndexOf('\\'));
    if (dot < 0 || dot < slash)
        return {};
    return AFileName.mid(dot).toUpper();
}

int SymbolPixels(TSymbolSize ASymbolSize)
{
    if (ASymbolSize < ssSmall || ASymbolSize > ssLarge)
        throw Exception(Format("Unerwartete Symbolgröße (%d) in TDiagrammBase", {std::int64_t(ASymbolSize)}));
    return SymbolSizeInPixel[static_cast<std::size_t>(ASymbolSize)];
}

const char* TextAnchor(TAlignment AAlignment)
{
    switch (AAlignment)
    {
    case taLeftJustify:
        return "start";
    case taRightJustify:
        return "end";
    case taCenter:
        return "middle";
    }
    return "";
}

// The font every SVG text names. A viewer lays the text out in it, so the text's box is measured
// in it too.
constexpr const char* CSVGFontFamily = "Verdana";
constexpr int CSVGFontSize = 12;

// How far the top-left corner of a text's box lies left of and above its anchor point.
TPoint TextBoxOffset(const TTextExtent& AExtent, TAlignment AHorizontalAlignment, TVerticalAlignment AVerticalAlignment)
{
    const int toLeft = AHorizontalAlignment == taRightJustify ? AExtent.Width
                       : AHorizontalAlignment == taCenter     ? AExtent.Width / 2
                                                              : 0;
    const int toTop = AVerticalAlignment == tvaBottom   ? AExtent.Height
                      : AVerticalAlignment == tvaMiddle ? AExtent.Height / 2
                                                        : 0;
    return {toLeft, toTop};
}

} // namespace

TDiagrammBase::TDiagrammBase(TPlotInfoBase* APlotInfo) : FPlotInfo(APlotInfo) {}

void TDiagrammBase::Draw(TCanvas& ACanvas, int AWidth, int AHeight, TDisplayKind ADisplayKind)
{
    // The canvas lives only as long as the paint or export that lends it.
    FCanvas = &ACanvas;
    const TFinally forget([this] { FCanvas = nullptr; });
    SetupCanvasProcedures();
    CalculateDiagrammParameter(AWidth, AHeight);
    DrawDiagramm(ADisplayKind);
}

void TDiagrammBase::InternalSaveAs(const QString& AFileName, int AWidth, int AHeight, TDisplayKind ADisplayKind)
{
    const QString extension = UpperCaseExtension(AFileName);
    if (extension == ".SVG")
        SaveAsSVG(AFileName, AWidth, AHeight, ADisplayKind);
    else if (extension == ".PNG")
        SaveRaster(AFileName, "PNG", AWidth, AHeight, ADisplayKind);
    else if (extension == ".BMP")
        SaveRaster(AFileName, "BMP", AWidth, AHeight, ADisplayKind);
    else
        throw Exception(Format(Tr("DiagrammBase", "Unerwartete Erweiterung %s.Draw: %s"),
                               {std::string(ClassName()), extension.toStdString()}));
}

void TDiagrammBase::SaveAsSVG(const QString& AFileName, int AWidth, int AHeight, TDisplayKind ADisplayKind)
{
    // Drawn before the file is touched: a drawing that fails leaves the old file as it was.
    QByteArray text;
    for (const std::string& line : CreateSVGDocument(AWidth, AHeight, ADisplayKind))
    {
        text.append(line.data(), static_cast<qsizetype>(line.size()));
        text.append(CSVGLineBreak);
    }
    WriteDocumentBytes(AFileName, text);
}

std::vector<std::string> TDiagrammBase::CreateSVGDocument(int AWidth, int AHeight, TDisplayKind ADisplayKind)
{
    SetupSVGProcedures();
    FSVG.clear();
    const TFinally clear([this] { FSVG.clear(); });
    FSVG.emplace_back(CXMLDeclaration);
    FSVG.emplace_back(CSVGDocType);
    FSVG.push_back(SVGHead(AWidth, AHeight));
    CalculateDiagrammParameter(AWidth, AHeight);
    DrawDiagramm(ADisplayKind);
    FSVG.emplace_back(CSVGTail);
    return std::move(FSVG);
}

QImage TDiagrammBase::CreateImage(int AWidth, int AHeight, TDisplayKind ADisplayKind)
{
    const bool sizeAllowed = AWidth > 0 && AHeight > 0 && std::int64_t(AWidth) * AHeight * 4 <= CMaxRasterBytes;
    QImage image;
    if (sizeAllowed)
        image = FreshImage(AWidth, AHeight, QImage::Format_RGB32);
    if (image.isNull())
        RaiseNoPicture(AWidth, AHeight);
    FillOnThreads(image, 0xFFFFFFFF);
    QPainter painter(&image);
    {
        TPainterCanvas canvas(painter);
        // The default pen's one-pixel black frame round the white, then the diagram.
        canvas.Brush.Style = bsClear;
        canvas.Rectangle(0, 0, AWidth, AHeight);
        canvas.Brush = TCanvasBrush();
        // A picture is looked at closer than a screen, and larger: lines and curves are smoothed.
        painter.setRenderHint(QPainter::Antialiasing);
        Draw(canvas, AWidth, AHeight, ADisplayKind);
    }
    painter.end();
    return image;
}

namespace
{
// The picture with a byte a pixel and a table of exactly its colours, where it has at most 256:
// a diagram of few askew lines has a few, and a PNG of a byte a pixel is compressed in a fraction
// of the time three take, with the same pixels.
std::optional<QImage> WithColourTable(const QImage& AImage)
{
    constexpr std::size_t CMaxColours = 256;
    // Bands of rows are converted on their own, each with a table of the colours in the order it
    // first meets them; the tables merged band after band are the colours in the order the whole
    // picture first meets them, so the file is the same whichever thread did which band.
    constexpr int CBandRows = 64;
    struct TBand
    {
        std::vector<QRgb> Colours;
        bool TooMany = false;
    };
    if (AImage.format() != QImage::Format_RGB32)
        return std::nullopt;
    QImage result = FreshImage(AImage.width(), AImage.height(), QImage::Format_Indexed8);
    if (result.isNull())
        return std::nullopt;
    const int height = AImage.height();
    const int width = AImage.width();
    std::vector<TBand> bands(static_cast<std::size_t>((height + CBandRows - 1) / CBandRows));
    const uchar* const source = AImage.constBits();
    const auto sourceStride = static_cast<std::size_t>(AImage.bytesPerLine());
    uchar* const target = result.bits();
    const auto targetStride = static_cast<std::size_t>(result.bytesPerLine());
    const auto targetRow = [&](int ARow) { return target + static_cast<std::size_t>(ARow) * targetStride; };
    const auto bandRows = [&](std::size_t ABand) {
        return std::pair{static_cast<int>(ABand) * CBandRows,
                         std::min(height, static_cast<int>(ABand + 1) * CBandRows)};
    };
    ParallelFor(bands.size(), 4,
                [&](std::size_t ABegin, std::size_t AEnd)
                {
                    for (std::size_t b = ABegin; b < AEnd; ++b)
                    {
                        std::vector<QRgb>& table = bands[b].Colours;
                        QRgb last = 0;
                        uchar lastIndex = 0;
                        const auto [first, end] = bandRows(b);
                        for (int y = first; y < end; ++y)
                        {
                            const auto* const pixels =
                                reinterpret_cast<const QRgb*>(source + static_cast<std::size_t>(y) * sourceStride);
                            uchar* const indices = targetRow(y);
                            for (int x = 0; x < width; ++x)
                            {
                                const QRgb colour = pixels[x] | 0xFF000000u;
                                if (colour != last || table.empty())
                                {
                                    auto found = std::find(table.begin(), table.end(), colour);
                                    if (found == table.end())
                                    {
                                        if (table.size() == CMaxColours)
                                        {
                                            bands[b].TooMany = true;
                                            return;
                                        }
                                        found = table.insert(table.end(), colour);
                                    }
                                    last = colour;
                                    lastIndex = static_cast<uchar>(found - table.begin());
                                }
                                indices[x] = lastIndex;
                            }
                        }
                    }
                });
    // Each band's indices into the merged table.
    QList<QRgb> merged;
    std::vector<std::array<uchar, CMaxColours>> toMerged(bands.size());
    std::vector<char> moved(bands.size(), 0);
    for (std::size_t b = 0; b < bands.size(); ++b)
    {
        if (bands[b].TooMany)
            return std::nullopt;
        for (std::size_t i = 0; i < bands[b].Colours.size(); ++i)
        {
            qsizetype index = merged.indexOf(bands[b].Colours[i]);
            if (index < 0)
            {
                if (static_cast<std::size_t>(merged.size()) == CMaxColours)
                    return std::nullopt;
                index = merged.size();
                merged.append(bands[b].Colours[i]);
            }
            toMerged[b][i] = static_cast<uchar>(index);
            moved[b] = static_cast<char>(moved[b] || static_cast<std::size_t>(index) != i);
        }
    }
    ParallelFor(bands.size(), 4,
                [&](std::size_t ABegin, std::size_t AEnd)
                {
                    for (std::size_t b = ABegin; b < AEnd; ++b)
                        if (moved[b] != 0)
                        {
                            const auto [first, end] = bandRows(b);
                            for (int y = first; y < end; ++y)
                            {
                                uchar* const indices = targetRow(y);
                                for (int x = 0; x < width; ++x)
                                    indices[x] = toMerged[b][indices[x]];
                            }
                        }
                });
    result.setColorTable(merged);
    return result;
}

// zlib's fastest level that still compresses (Qt maps a quality to the level): the default level
// took twice as long for a picture a sixth smaller, and a large picture's compression took most
// of its export.
constexpr int CFastPNGQuality = 80;
} // namespace

void TDiagrammBase::SaveRaster(const QString& AFileName, const char* AFormat, int AWidth, int AHeight,
                               TDisplayKind ADisplayKind)
{
    const QImage image = CreateImage(AWidth, AHeight, ADisplayKind);
    const bool png = qstrcmp(AFormat, "PNG") == 0;
    const std::optional<QImage> indexed = png ? WithColourTable(image) : std::nullopt;
    WriteDocumentFile(AFileName,
                      [&image, &indexed, png, AFormat](QIODevice& AFile)
                      {
                          errno = 0;
                          QImageWriter writer(&AFile, AFormat);
                          if (png)
                              writer.setQuality(CFastPNGQuality);
                          if (!writer.write(indexed ? *indexed : image))
                              throw EWriteError("Stream write error", errno);
                      });
}

void TDiagrammBase::CalculateDiagrammParameter(int AWidth, int AHeight)
{
    FLeft = FLeftBorder;
    FTop = FTopBorder;
    FRight = AWidth - FRightBorder;
    FBottom = AHeight - FBottomBorder;
}

void TDiagrammBase::DrawDiagramm(TDisplayKind ADisplayKind)
{
    FDisplayKind = ADisplayKind;
    FWrittenTexts.clear();
}

void TDiagrammBase::SetupCanvasProcedures() {}

void TDiagrammBase::SetupSVGProcedures() {}

TCanvas& TDiagrammBase::CurrentCanvas() const
{
    if (FCanvas == nullptr)
        throw Exception(Format("Keine Zeichenfläche in %s", {std::string(ClassName())}));
    return *FCanvas;
}

TTextExtent TDiagrammBase::TextExtentInDrawing(const std::string& AText) const
{
    if (FCanvas != nullptr)
        return FCanvas->TextExtent(AText);
    const TFontHeights heights = FontHeights(CSVGFontFamily, CSVGFontSize);
    return TTextExtent{TextAdvance(CSVGFontFamily, CSVGFontSize, AText), heights.Ascent + heights.Descent};
}

TPoint TDiagrammBase::AnchorInsidePicture(TPoint APos, const TTextExtent& AExtent, TAlignment AHorizontalAlignment,
                                          TVerticalAlignment AVerticalAlignment) const
{
    const TPoint offset = TextBoxOffset(AExtent, AHorizontalAlignment, AVerticalAlignment);
    const int left = FLeft - FLeftBorder + 1;
    const int top = FTop - FTopBorder + 1;
    const int right = FRight + FRightBorder - 1;
    const int bottom = FBottom + FBottomBorder - 1;
    return TPoint{ShiftInto(APos.X - offset.X, AExtent.Width, left, right) + offset.X,
                  ShiftInto(APos.Y - offset.Y, AExtent.Height, top, bottom) + offset.Y};
}

QRect TDiagrammBase::PlacedTextBox(TPoint APos, const TTextExtent& AExtent, TAlignment AHorizontalAlignment,
                                   TVerticalAlignment AVerticalAlignment) const
{
    const TPoint anchor = AnchorInsidePicture(APos, AExtent, AHorizontalAlignment, AVerticalAlignment);
    const TPoint offset = TextBoxOffset(AExtent, AHorizontalAlignment, AVerticalAlignment);
    return QRect(anchor.X - offset.X, anchor.Y - offset.Y, AExtent.Width, AExtent.Height);
}

bool TDiagrammBase::HasRoomForText(TPoint APos, const std::string& AText, TAlignment AHorizontalAlignment,
                                   TVerticalAlignment AVerticalAlignment) const
{
    const QRect box = PlacedTextBox(APos, TextExtentInDrawing(AText), AHorizontalAlignment, AVerticalAlignment);
    return std::none_of(FWrittenTexts.begin(), FWrittenTexts.end(),
                        [&box](const QRect& AWritten) { return AWritten.intersects(box); });
}

void TDiagrammBase::PrintTextIfRoom(const TPrintTextProc& APrint, TPoint APos, const std::string& AText,
                                    TGraphicsColor AColor, TAlignment AHorizontalAlignment,
                                    TVerticalAlignment AVerticalAlignment)
{
    if (HasRoomForText(APos, AText, AHorizontalAlignment, AVerticalAlignment))
        APrint(APos, AText, AColor, AHorizontalAlignment, AVerticalAlignment);
}

// --- Drawing routines ------------------------------------------------------------------------

void TDiagrammBase::CanvasPlotSymbol(TPoint APos, TSymbol ASymbol, TSymbolSize ASymbolSize, TGraphicsColor AColor)
{
    PlotSymbolOn(CurrentCanvas(), APos, ASymbol, ASymbolSize, AColor);
}

void TDiagrammBase::PlotSymbolOn(TCanvas& ACanvas, TPoint APos, TSymbol ASymbol, TSymbolSize ASymbolSize,
                                 TGraphicsColor AColor) const
{
    DrawSymbol(ASymbol, ACanvas, APos, OutputColor(AColor), SymbolPixels(ASymbolSize));
}

void TDiagrammBase::SVGPlotSymbol(TPoint APos, TSymbol ASymbol, TSymbolSize ASymbolSize, TGraphicsColor AColor)
{
    AddSVGLine(SymbolAsSVG(ASymbol, APos, HTMLColor(OutputColor(AColor)), SymbolPixels(ASymbolSize)));
}

void TDiagrammBase::CanvasPlotPoint(TPoint APos, TGraphicsColor AColor)
{
    DrawPoint(CurrentCanvas(), APos, OutputColor(AColor));
}

void TDiagrammBase::SVGPlotPoint(TPoint APos, TGraphicsColor AColor)
{
    AddSVGLine(PointAsSVG(APos, HTMLColor(OutputColor(AColor))));
}

void TDiagrammBase::CanvasDrawLine(TPoint AFrom, TPoint ATo, TGraphicsColor AColor)
{
    TCanvas& canvas = CurrentCanvas();
    const TGraphicsColor oldColor = canvas.Pen.Color;
    const TFinally restore([&] { canvas.Pen.Color = oldColor; });
    canvas.Pen.Color = OutputColor(AColor);
    canvas.Line(AFrom, ATo);
}

void TDiagrammBase::SVGDrawLine(TPoint AFrom, TPoint ATo, TGraphicsColor AColor)
{
    std::string line = "<line";
    AppendAttribute(line, "x1", AFrom.X);
    AppendAttribute(line, "y1", AFrom.Y);
    AppendAttribute(line, "x2", ATo.X);
    AppendAttribute(line, "y2", ATo.Y);
    AppendAttribute(line, "stroke", HTMLColor(OutputColor(AColor)));
    line += " />";
    AddSVGLine(std::move(line));
}

void TDiagrammBase::CanvasDrawPolyline(const std::vector<TPoint>& APoints, TGraphicsColor AColor)
{
    if (APoints.empty())
        return;
    TCanvas& canvas = CurrentCanvas();
    const TGraphicsColor oldColor = canvas.Pen.Color;
    const TFinally restore([&] { canvas.Pen.Color = oldColor; });
    canvas.Pen.Color = OutputColor(AColor);
    canvas.Polyline(APoints);
}

void TDiagrammBase::SVGDrawPolyline(const std::vector<TPoint>& APoints, TGraphicsColor AColor)
{
    if (APoints.empty())
        return;
    std::string line = "<polyline points=\"";
    for (std::size_t i = 0; i < APoints.size(); ++i)
    {
        if (i > 0)
            line += ' ';
        AppendInteger(line, APoints[i].X);
        line += ',';
        AppendInteger(line, APoints[i].Y);
    }
    line += "\" style=\"fill:none;stroke:";
    line += HTMLColor(OutputColor(AColor));
    line += ";stroke-width:1\"/>";
    AddSVGLine(std::move(line));
}

void TDiagrammBase::CanvasPrintText(TPoint APos, const std::string& AText, TGraphicsColor AColor,
                                    TAlignment AHorizontalAlignment, TVerticalAlignment AVerticalAlignment)
{
    TCanvas& canvas = CurrentCanvas();
    const TCanvasStateSaver saver(canvas);
    canvas.Font.Color = OutputColor(AColor);
    canvas.Brush.Style = bsClear;
    const QRect box = PlacedTextBox(APos, canvas.TextExtent(AText), AHorizontalAlignment, AVerticalAlignment);
    FWrittenTexts.push_back(box);
    canvas.TextOut(box.left(), box.top(), AText);
}

void TDiagrammBase::SVGPrintText(TPoint APos, const std::string& AText, TGraphicsColor AColor,
                                 TAlignment AHorizontalAlignment, TVerticalAlignment AVerticalAlignment)
{
    const TTextExtent extent = TextExtentInDrawing(AText);
    const TPoint anchor = AnchorInsidePicture(APos, extent, AHorizontalAlignment, AVerticalAlignment);
    FWrittenTexts.push_back(PlacedTextBox(APos, extent, AHorizontalAlignment, AVerticalAlignment));
    // A viewer puts the baseline at the anchor; shifted down by the font's full ascent less the
    // part of the box above the anchor, the text's box lies where the canvas puts it, descenders
    // and accents included.
    const int shift = FontHeights(CSVGFontFamily, CSVGFontSize).Ascent -
                      TextBoxOffset(extent, AHorizontalAlignment, AVerticalAlignment).Y;
    AddSVGLine(SVGText(anchor, CSVGFontFamily, CSVGFontSize, AText, HTMLColor(OutputColor(AColor)),
                       TextAnchor(AHorizontalAlignment), shift == 0 ? std::string() : IntToStr(shift)));
}

void TDiagrammBase::CanvasDrawCircle(TPoint ACenter, int ARadius, bool AFilled, TGraphicsColor AColor)
{
    TCanvas& canvas = CurrentCanvas();
    const TCanvasStateSaver saver(canvas);
    const TGraphicsColor color = OutputColor(AColor);
    canvas.Pen.Color = color;
    if (AFilled)
    {
        canvas.Brush.Color = color;
        canvas.Brush.Style = bsSolid;
    }
    else
        canvas.Brush.Style = bsClear;
    canvas.Ellipse(ACenter.X - ARadius, ACenter.Y - ARadius, ACenter.X + ARadius, ACenter.Y + ARadius);
}

void TDiagrammBase::SVGDrawCircle(TPoint ACenter, int ARadius, bool AFilled, TGraphicsColor AColor)
{
    const std::string color = HTMLColor(OutputColor(AColor));
    std::string line = "<circle";
    AppendAttribute(line, "cx", ACenter.X);
    AppendAttribute(line, "cy", ACenter.Y);
    AppendAttribute(line, "r", ARadius);
    AppendAttribute(line, "stroke", color);
    AppendAttribute(line, "stroke-width", 1);
    AppendAttribute(line, "fill", AFilled ? color : std::string("none"));
    line += " />";
    AddSVGLine(std::move(line));
}

void TDiagrammBase::CanvasDrawDots(const TPixelSet& ACenters, int ARadius, TGraphicsColor AColor)
{
    TCanvas& canvas = CurrentCanvas();
    const TCanvasStateSaver saver(canvas);
    UseSolidColor(canvas, AColor);
    canvas.Dots(ACenters, ARadius);
}

void TDiagrammBase::UseSolidColor(TCanvas& ACanvas, TGraphicsColor AColor) const
{
    const TGraphicsColor color = OutputColor(AColor);
    ACanvas.Pen.Color = color;
    ACanvas.Brush.Color = color;
    ACanvas.Brush.Style = bsSolid;
}

namespace
{
// The dots as a picture of two colours, transparent and the dots' colour, in PNG: a bit a pixel
// before compression. Every pixel the canvas sets has the colour (its shapes are not smoothed);
// a picture that held another would be written with all its colours.
QByteArray DotsAsPNG(const QImage& ADrawn, QRgb AColor)
{
    QImage twoColours = FreshImage(ADrawn.width(), ADrawn.height(), QImage::Format_Mono);
    if (twoColours.isNull())
        RaiseNoPicture(ADrawn.width(), ADrawn.height());
    twoColours.setColorTable({qRgba(0, 0, 0, 0), AColor});
    std::atomic<bool> onlyTheColour = true;
    const uchar* const source = ADrawn.constBits();
    const auto sourceStride = static_cast<std::size_t>(ADrawn.bytesPerLine());
    uchar* const target = twoColours.bits();
    const auto targetStride = static_cast<std::size_t>(twoColours.bytesPerLine());
    const int width = ADrawn.width();
    RowsOnThreads(ADrawn.height(),
                  [&](int AFirst, int AEnd)
                  {
                      for (int y = AFirst; y < AEnd && onlyTheColour.load(std::memory_order_relaxed); ++y)
                      {
                          const auto* const drawn =
                              reinterpret_cast<const QRgb*>(source + static_cast<std::size_t>(y) * sourceStride);
                          uchar* const bits = target + static_cast<std::size_t>(y) * targetStride;
                          std::fill_n(bits, targetStride, uchar{0});
                          bool only = true;
                          for (int x = 0; x < width; ++x)
                              if (qAlpha(drawn[x]) != 0)
                              {
                                  only = only && drawn[x] == AColor;
                                  bits[x >> 3] = static_cast<uchar>(bits[x >> 3] | (0x80 >> (x & 7)));
                              }
                          if (!only)
                              onlyTheColour.store(false, std::memory_order_relaxed);
                      }
                  });
    QByteArray result;
    QBuffer buffer(&result);
    buffer.open(QIODevice::WriteOnly);
    if (!(onlyTheColour.load() ? twoColours : ADrawn).save(&buffer, "PNG"))
        RaiseNoPicture(ADrawn.width(), ADrawn.height());
    return result;
}
} // namespace

void TDiagrammBase::SVGDrawDots(const TPixelSet& ACenters, int ARadius, TGraphicsColor AColor)
{
    if (ACenters.Count() <= CMaxSVGDots)
    {
        ACenters.ForEach([&](TPoint ACenter) { SVGDrawCircle(ACenter, ARadius, true, AColor); });
        return;
    }
    // The pixels the canvas form sets, within the picture: a dot reaches its radius and the pen
    // beyond its centre.
    const int reach = ARadius + 1;
    const QRect box = ACenters.Bounds().adjusted(-reach, -reach, reach, reach) &
                      QRect(0, 0, FRight + FRightBorder, FBottom + FBottomBorder);
    if (box.isEmpty())
        return;
    QImage drawn = FreshImage(box.width(), box.height(), QImage::Format_ARGB32_Premultiplied);
    if (drawn.isNull())
        RaiseNoPicture(box.width(), box.height());
    FillOnThreads(drawn, 0);
    {
        QPainter painter(&drawn);
        painter.translate(-box.left(), -box.top());
        TPainterCanvas canvas(painter);
        FCanvas = &canvas;
        const TFinally forget([this] { FCanvas = nullptr; });
        CanvasDrawDots(ACenters, ARadius, AColor);
    }
    const QColor colour = ToQColor(OutputColor(AColor));
    std::string line = "<image";
    AppendAttribute(line, "x", box.left());
    AppendAttribute(line, "y", box.top());
    AppendAttribute(line, "width", box.width());
    AppendAttribute(line, "height", box.height());
    // One picture pixel is one pixel of the drawing: a viewer that scales it keeps the dots sharp.
    AppendAttribute(line, "image-rendering", "optimizeSpeed");
    AppendAttribute(line, "xmlns:xlink", "http://www.w3.org/1999/xlink");
    line += " xlink:href=\"data:image/png;base64,";
    line += DotsAsPNG(drawn, colour.rgba()).toBase64().toStdString();
    line += "\" />";
    AddSVGLine(std::move(line));
}

namespace
{
// The outline pixels of the ellipse; screen y points down, so the angle is negated.
std::vector<TPoint> EllipsePixels(TPoint ACenter, int AHaupt, int ANeben, double AAngleRad)
{
    TEllipseKoordList koords;
    TEllipseInfo::Create(AHaupt, ANeben, -AAngleRad, ACenter).CalculatePoints(koords);
    std::vector<TPoint> result;
    result.reserve(koords.size());
    for (const TEllipseKoord& koord : koords)
        result.push_back(TPoint{static_cast<int>(Round(koord.X)), static_cast<int>(Round(koord.Y))});
    return result;
}
} // namespace

void TDiagrammBase::CanvasDrawEllipse(TPoint ACenter, int AHaupt, int ANeben, double AAngleRad, TGraphicsColor AColor)
{
    TCanvas& canvas = CurrentCanvas();
    const TGraphicsColor color = OutputColor(AColor);
    for (const TPoint& pixel : EllipsePixels(ACenter, AHaupt, ANeben, AAngleRad))
        canvas.SetPixel(pixel.X, pixel.Y, color);
}

void TDiagrammBase::SVGDrawEllipse(TPoint ACenter, int AHaupt, int ANeben, double AAngleRad, TGraphicsColor AColor)
{
    std::string points;
    for (const TPoint& pixel : EllipsePixels(ACenter, AHaupt, ANeben, AAngleRad))
    {
        if (!points.empty())
            points += ' ';
        AppendPoint(points, pixel);
    }
    std::string line = "<polyline";
    AppendAttribute(line, "points", points);
    line += " style=\"fill:none;stroke:";
    AppendXMLEscaped(line, HTMLColor(OutputColor(AColor)));
    line += ";stroke-width:1\"/>";
    AddSVGLine(std::move(line));
}
