/*
 * Checks what a diagram draws on a canvas, writes as an SVG document and saves as SVG, PNG or BMP.
 * A small diagram class takes its drawing from a script, and the setup for a canvas or for SVG
 * binds the procedures that script calls, so one script can run against both targets. Canvas tests
 * read back the calls a recording canvas has kept, SVG tests compare or parse element lines, and
 * raster tests look at pixels. The script is set before the drawing or export call that runs it,
 * and tests that draw twice count on it drawing the same both times.
 */
#include "Model/Base/DiagrammBase.h"

#include "Mathematik/Exceptions.h"
#include "Model/Base/RecordingCanvas.h"
#include "Model/Base/ZeichenRoutinen.h"
#include "Model/SVGTestSupport.h"
#include "Model/TextBoxes.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
// A diagram whose drawing is a script run through the procedures it binds, as every diagram draws.
class TTestDiagramm : public TDiagrammBase
{
public:
    using TScript = std::function<void(TTestDiagramm&)>;

    TTestDiagramm() : TDiagrammBase(nullptr) {}
    // The messages expected for an unexpected extension contain this name, so both have to change
    // together.
    const char* ClassName() const override { return "TTestDiagramm"; }

    // May be left empty: DrawDiagramm tests it first, as calling an empty std::function throws. It
    // can run several times on one diagram, once for each picture made.
    TScript Script;
    // These procedures stay empty until one of the two setup methods has bound them, so they can
    // be called only from inside a script while a picture is being drawn.
    TPlotSymbol PlotSymbol;
    TPlotPoint PlotPoint;
    TDrawLineProc DrawLine;
    TPrintTextProc PrintText;
    TDrawCircleProc DrawCircle;
    TDrawDotsProc DrawDots;
    TDrawEllipseProc DrawEllipse;
    TDrawPolylineProc DrawPolyline;

protected:
    // Binds the procedures to the canvas routines. The base class sets up its own first, then the
    // ones declared here follow.
    void SetupCanvasProcedures() override
    {
        TDiagrammBase::SetupCanvasProcedures();
        // The generic lambda takes its parameter types from the procedure it is assigned to, so a
        // changed signature needs no change here as long as the routine accepts the same
        // arguments.
        PlotSymbol = [this](auto... AArgs) { CanvasPlotSymbol(AArgs...); };
        PlotPoint = [this](auto... AArgs) { CanvasPlotPoint(AArgs...); };
        DrawLine = [this](auto... AArgs) { CanvasDrawLine(AArgs...); };
        PrintText = [this](auto&&... AArgs) { CanvasPrintText(AArgs...); };
        DrawCircle = [this](auto... AArgs) { CanvasDrawCircle(AArgs...); };
        // Taken by const reference, so that passing a dot set or a list of points through the
        // lambda makes no copy of it.
        DrawDots = [this](const auto&... AArgs) { CanvasDrawDots(AArgs...); };
        DrawEllipse = [this](auto... AArgs) { CanvasDrawEllipse(AArgs...); };
        DrawPolyline = [this](const auto&... AArgs) { CanvasDrawPolyline(AArgs...); };
    }
    // Binds the same procedures to the SVG routines. A script therefore never knows its target,
    // which is what lets a test compare the two outputs.
    void SetupSVGProcedures() override
    {
        TDiagrammBase::SetupSVGProcedures();
        PlotSymbol = [this](auto... AArgs) { SVGPlotSymbol(AArgs...); };
        PlotPoint = [this](auto... AArgs) { SVGPlotPoint(AArgs...); };
        DrawLine = [this](auto... AArgs) { SVGDrawLine(AArgs...); };
        PrintText = [this](auto&&... AArgs) { SVGPrintText(AArgs...); };
        DrawCircle = [this](auto... AArgs) { SVGDrawCircle(AArgs...); };
        DrawDots = [this](const auto&... AArgs) { SVGDrawDots(AArgs...); };
        DrawEllipse = [this](auto... AArgs) { SVGDrawEllipse(AArgs...); };
        DrawPolyline = [this](const auto&... AArgs) { SVGDrawPolyline(AArgs...); };
    }
    // Draws what the base class draws, then the script on top. Without a script only the base's
    // part remains, which is what the test for the white picture in a black frame relies on.
    void DrawDiagramm(TDisplayKind ADisplayKind) override
    {
        TDiagrammBase::DrawDiagramm(ADisplayKind);
        if (Script)
            Script(*this);
    }
};

// The element lines of the SVG document, without declaration, document type, svg element and tail.
std::vector<std::string> SVGElements(TTestDiagramm& ADiagramm, TDisplayKind ADisplayKind = dkColor)
{
    const std::vector<std::string> lines = ADiagramm.CreateSVGDocument(400, 300, ADisplayKind);
    // Three head lines and one tail line are cut off, so a document of five lines yields one
    // element. With fewer than four lines the range would be invalid; the test of head and tail
    // pins that layout.
    return {lines.begin() + 3, lines.end() - 1};
}

std::string Join(const std::vector<std::string>& ALines)
{
    // Each line gets a newline, the last one too; an empty list gives an empty string.
    std::string result;
    for (const std::string& line : ALines)
        result += line + "\n";
    return result;
}

bool IsGrey(TGraphicsColor AColor)
{
    // Grey means three equal channels, so black and white pass as well.
    return Red(AColor) == Green(AColor) && Green(AColor) == Blue(AColor);
}

QByteArray ReadFile(const QString& AFileName)
{
    QFile file(AFileName);
    // A file that cannot be opened gives an empty array, just as an empty file does. Comparing the
    // result with text that is not empty fails in both cases.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& AFileName, const QByteArray& AData)
{
    QFile file(AFileName);
    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper: the
    // calling test goes on. The file is closed when the function returns, before an export touches
    // it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AData);
}

// White inside a one-pixel black frame.
::testing::AssertionResult HasBlackFrameOnWhite(const QImage& AImage, int AWidth, int AHeight)
{
    // The size comes first, because the loops below may only ask for pixels that exist.
    if (AImage.width() != AWidth || AImage.height() != AHeight)
        return ::testing::AssertionFailure() << "size " << AImage.width() << " x " << AImage.height();
    for (int x = 0; x < AWidth; ++x)
        for (int y = 0; y < AHeight; ++y)
        {
            // In a picture of 40 x 30 the frame is made of columns 0 and 39 and rows 0 and 29.
            const bool edge = x == 0 || y == 0 || x == AWidth - 1 || y == AHeight - 1;
            const QRgb expected = edge ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            // The mask drops the alpha byte, so pictures with and without an alpha channel are
            // judged alike.
            if ((AImage.pixel(x, y) & 0xFFFFFF) != (expected & 0xFFFFFF))
                return ::testing::AssertionFailure() << "pixel " << x << "," << y;
        }
    return ::testing::AssertionSuccess();
}
} // namespace

TEST(DiagrammBase, DrawingAreaLiesInsideTheDefaultBorders)
{
    TTestDiagramm diagramm;
    EXPECT_EQ(diagramm.LeftBorder(), 20);
    EXPECT_EQ(diagramm.RightBorder(), 5);
    EXPECT_EQ(diagramm.TopBorder(), 5);
    EXPECT_EQ(diagramm.BottomBorder(), 20);
    TRecordingCanvas canvas;
    diagramm.Draw(canvas, 400, 300, dkMonochrome);
    // The area follows from the size given to Draw, so it is read only afterwards. Right is 400 -
    // 5 = 395 and bottom 300 - 20 = 280, which leaves 395 - 20 = 375 for the width and 280 - 5 =
    // 275 for the height.
    EXPECT_EQ(diagramm.Left(), 20);
    EXPECT_EQ(diagramm.Top(), 5);
    EXPECT_EQ(diagramm.Right(), 395);
    EXPECT_EQ(diagramm.Bottom(), 280);
    EXPECT_EQ(diagramm.GetWidth(), 375);
    EXPECT_EQ(diagramm.GetHeight(), 275);
    EXPECT_EQ(diagramm.DisplayKind(), dkMonochrome);
}

TEST(DiagrammBase, SVGDocumentHeadAndTail)
{
    TTestDiagramm diagramm;
    // Colours hold blue, green and red from the highest byte down, while SVG writes red first:
    // 0x0000FF is red and becomes #FF0000.
    diagramm.Script = [](TTestDiagramm& d) { d.DrawLine({1, 2}, {3, 4}, 0x0000FF); };
    const std::vector<std::string> lines = diagramm.CreateSVGDocument(640, 480, dkColor);
    // Three head lines, one element for the one line drawn, and the tail.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "<?xml version=\"1.0\" standalone=\"no\"?>");
    EXPECT_EQ(lines[1], "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                        "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">");
    // The view box is in plain numbers: a view box with units is not valid SVG.
    EXPECT_EQ(lines[2], "<svg width=\"640px\" height=\"480px\" viewBox=\"0 0 640 480\" "
                        "xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\">");
    EXPECT_EQ(lines[3], "<line x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\" stroke=\"#FF0000\" />");
    EXPECT_EQ(lines[4], "</svg>");
    // Once the document is returned, the diagram keeps none of its lines, so that the next
    // document does not begin with them.
    EXPECT_TRUE(diagramm.SVG().empty());
}

TEST(DiagrammBase, SVGFileIsWellFormedWithANumericViewBox)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath("plot.svg");
    TTestDiagramm diagramm;
    diagramm.Script = [](TTestDiagramm& d)
    {
        // The angle bracket, the ampersand and the quotes are markup in XML. Written without
        // escaping, the bracket or the ampersand alone would make the reader below stop with an
        // error.
        d.PrintText({10, 10}, "a < b & \"c\"", 0, taLeftJustify, tvaTop);
        d.DrawCircle({50, 50}, 10, true, 0x00FF00);
        d.DrawEllipse({100, 100}, 30, 10, 0.5, 0xFF0000);
        d.PlotSymbol({20, 20}, syDiamondFilled, ssLarge, 0);
        d.PlotPoint({5, 5}, 0);
    };
    diagramm.InternalSaveAs(fileName, 300, 200, dkColor);

    const QByteArray text = ReadFile(fileName);
    EXPECT_TRUE(text.endsWith("</svg>\r\n"));
    // Three head lines, five elements and the tail, each ended by a carriage return and a line
    // feed: nine in all.
    EXPECT_EQ(text.count("\r\n"), 3 + 5 + 1);
    QXmlStreamReader reader(text);
    int elements = 0;
    QStringList viewBox;
    // The reader is also at its end after an error, so the loop stops on a broken document too;
    // only hasError, asked afterwards, tells the two apart.
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement)
        {
            ++elements;
            if (reader.name() == u"svg")
                viewBox = reader.attributes().value("viewBox").toString().split(' ');
        }
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    // The svg element itself and one element for each of the five calls in the script.
    EXPECT_EQ(elements, 1 + 5);
    // The loop below indexes four entries, so a wrong count has to end the test here.
    ASSERT_EQ(viewBox.size(), 4);
    const std::vector<double> expected{0, 0, 300, 200};
    for (int i = 0; i < 4; ++i)
    {
        bool isNumber = false;
        EXPECT_EQ(viewBox[i].toDouble(&isNumber), expected[static_cast<std::size_t>(i)]);
        EXPECT_TRUE(isNumber) << viewBox[i].toStdString();
    }
}

TEST(DiagrammBase, RasterExportIsWhiteInsideABlackFrame)
{
    TTestDiagramm diagramm;
    // No script is set, so the picture holds only what the base class draws.
    EXPECT_TRUE(HasBlackFrameOnWhite(diagramm.CreateImage(40, 30, dkColor), 40, 30));

    // The extension decides the format, whatever its letter case.
    QTemporaryDir folder;
    for (const auto& [name, format] : {std::pair{"plot.Png", "png"}, std::pair{"plot.BMP", "bmp"}})
    {
        const QString fileName = folder.filePath(name);
        diagramm.InternalSaveAs(fileName, 40, 30, dkColor);
        QImageReader reader(fileName);
        EXPECT_EQ(reader.format().toStdString(), format) << name;
        EXPECT_TRUE(HasBlackFrameOnWhite(reader.read(), 40, 30)) << name;
    }
}

// An exported picture smooths what runs askew (a diagonal line shades the pixels beside it) and
// keeps what runs along the pixels as sharp as on screen: a horizontal line of whole coordinates
// fills one row black, not two rows grey, and a circle stays centred where it is drawn.
TEST(DiagrammBase, RasterExportSmoothsAskewLinesAndKeepsStraightOnesSharp)
{
    TTestDiagramm diagramm;
    diagramm.Script = [](TTestDiagramm& ADiagramm)
    {
        // Rises 30 rows over 80 columns, so in most columns it passes between two pixel centres
        // and has to be shaded if it is smoothed.
        ADiagramm.DrawLine({10, 10}, {90, 40}, 0);
        ADiagramm.DrawLine({10, 60}, {90, 60}, 0);
        ADiagramm.DrawCircle({50, 80}, 10, false, 0);
    };
    QTemporaryDir folder;
    for (const char* name : {"plot.png", "plot.bmp"})
    {
        const QString fileName = folder.filePath(QString::fromLatin1(name));
        diagramm.InternalSaveAs(fileName, 100, 100, dkColor);
        // PNG and BMP files may be read back in different pixel formats; one common format lets
        // the same checks serve both.
        const QImage image = QImage(fileName).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(image.size(), QSize(100, 100)) << name;
        // Down the columns the diagonal crosses, the shades between white and black.
        int shaded = 0;
        // Over these columns the diagonal runs from about row 14 to row 36. The window of rows 5
        // to 44 holds all of that and stays clear of the horizontal line at row 60 and of the
        // circle, which begins at row 70.
        for (int x = 20; x < 80; ++x)
            for (int y = 5; y < 45; ++y)
                if (const int grey = qGray(image.pixel(x, y)); grey > 20 && grey < 235)
                    ++shaded;
        // A line drawn without smoothing would give no shades at all. The limits of 20 and 235
        // leave out pixels that are all but black or white.
        EXPECT_GT(shaded, 30) << name;
        for (int x = 20; x < 80; ++x)
        {
            EXPECT_EQ(qGray(image.pixel(x, 59)), 255) << name << " " << x;
            EXPECT_EQ(qGray(image.pixel(x, 60)), 0) << name << " " << x;
            EXPECT_EQ(qGray(image.pixel(x, 61)), 255) << name << " " << x;
        }
        // The circle's leftmost and rightmost pixels lie as far from its centre.
        EXPECT_NEAR(qGray(image.pixel(40, 80)), qGray(image.pixel(59, 80)), 8) << name;
        // Two white pixels would also pass the comparison above, so one of them has to be dark.
        // The circle spans 50 - 10 = 40 up to, but not including, 50 + 10 = 60, which makes 40 and
        // 59 its outer columns.
        EXPECT_LT(qGray(image.pixel(40, 80)), 128) << name;
    }
}

TEST(DiagrammBase, UnexpectedExtensionRaisesAndWritesNothing)
{
    QTemporaryDir folder;
    TTestDiagramm diagramm;
    // Only the part after the last dot counts, and the message shows it in capitals:
    // "plot.svg.txt" is refused as .TXT although it contains .svg. Without any extension the
    // message ends after the colon and the space.
    const struct
    {
        const char* Name;
        const char* Message;
    } cases[] = {
        {"plot.jpg", "Unerwartete Erweiterung TTestDiagramm.Draw: .JPG"},
        {"plot.svg.txt", "Unerwartete Erweiterung TTestDiagramm.Draw: .TXT"},
        {"plot", "Unerwartete Erweiterung TTestDiagramm.Draw: "},
    };
    for (const auto& c : cases)
    {
        const QString fileName = folder.filePath(c.Name);
        try
        {
            diagramm.InternalSaveAs(fileName, 40, 30, dkColor);
            // Reached only if the export raised nothing.
            ADD_FAILURE() << c.Name << " was accepted";
        }
        catch (const Exception& e)
        {
            EXPECT_STREQ(e.what(), c.Message);
        }
        // A refused name must not leave an empty file behind either.
        EXPECT_FALSE(QFile::exists(fileName)) << c.Name;
    }
}

TEST(DiagrammBase, FailedExportRaisesAndKeepsTheOldFile)
{
    QTemporaryDir folder;
    TTestDiagramm diagramm;
    // Fails in the middle of drawing, when an export that opened its target first would already
    // have emptied it.
    diagramm.Script = [](TTestDiagramm&) { throw Exception("Zeichenfehler"); };
    for (const char* name : {"old.svg", "old.png", "old.bmp"})
    {
        const QString fileName = folder.filePath(name);
        // The old content need not be a picture, as it is only compared byte for byte.
        WriteFile(fileName, "old picture");
        EXPECT_THROW(diagramm.InternalSaveAs(fileName, 40, 30, dkColor), Exception) << name;
        EXPECT_EQ(ReadFile(fileName), "old picture") << name;
        // Lines gathered before the failure must be dropped as well, or they would turn up in the
        // next document.
        EXPECT_TRUE(diagramm.SVG().empty());
    }

    // A folder that does not exist, and rasters that cannot be made.
    diagramm.Script = nullptr;
    // With the script cleared, the exception can no longer come from drawing, so it has to come
    // from the folder that is missing.
    EXPECT_THROW(diagramm.InternalSaveAs(folder.filePath("missing/plot.png"), 40, 30, dkColor), Exception);
    EXPECT_THROW(diagramm.InternalSaveAs(folder.filePath("missing/plot.svg"), 40, 30, dkColor), Exception);
    // A width of 0 leaves no pixels to draw on. The next size asks for ten thousand million
    // pixels, about 40 GB at four bytes each.
    EXPECT_THROW(diagramm.CreateImage(0, 30, dkColor), Exception);
    EXPECT_THROW(diagramm.CreateImage(100000, 100000, dkColor), Exception);
}

// A PNG export holds the pixels of the picture drawn, whether it is written with a table of its
// few colours or, with more than fit a table, with all of them.
TEST(DiagrammBase, APNGExportHoldsThePixelsDrawn)
{
    struct TCase
    {
        const char* Name;
        // The number of lines the script draws, each in a colour of its own; the text, frame and
        // background come on top.
        int Colours;
    };
    QTemporaryDir folder;
    // A PNG colour table holds at most 256 entries, so 3 and 200 lines lie below that limit and
    // 400 above it.
    for (const TCase& c : {TCase{"few colours", 3}, TCase{"many colours", 200}, TCase{"more than a table", 400}})
    {
        TTestDiagramm diagramm;
        diagramm.Script = [&c](TTestDiagramm& ADiagramm)
        {
            // With fewer than 500 lines, i % 500 is i and i / 500 is 0, so line i stands alone in
            // column i. The largest product, 399 * 40503 = 16160697, is still below 0xFFFFFF, so
            // the remainder changes nothing and no two lines share a colour.
            for (int i = 0; i < c.Colours; ++i)
                ADiagramm.DrawLine({i % 500, i / 500}, {i % 500, 300},
                                   static_cast<TGraphicsColor>(i * 40503 % 0xFFFFFF));
            ADiagramm.PrintText({20, 20}, "Fry 42", 0, taLeftJustify, tvaTop);
        };
        const QString fileName = folder.filePath(QString::fromLatin1(c.Name) + ".png");
        diagramm.InternalSaveAs(fileName, 500, 320, dkColor);
        // Runs the script a second time, to have the pixels without the way through a file.
        const QImage drawn = diagramm.CreateImage(500, 320, dkColor);
        // Pictures in different formats do not compare equal in Qt, so one read with a colour
        // table is turned into plain pixels first.
        const QImage written = QImage(fileName).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(written.size(), drawn.size()) << c.Name;
        EXPECT_TRUE(written == drawn) << c.Name;
    }
}

// A large picture's colour table is gathered in bands of rows, each with the colours in the order
// it meets them: the file holds the pixels drawn and the table of the colours in the order the
// rows meet them from the top, whichever band meets a colour first and however many each band
// has, and all colours where the picture has more than a table holds though no band has.
TEST(DiagrammBase, ALargePNGExportHoldsThePixelsDrawnWhateverOrderItsRowsMeetTheColoursIn)
{
    // Four megabytes of pixels: a picture as large as those whose memory is had in huge pages.
    constexpr int CWidth = 1024;
    constexpr int CHeight = 1024;
    struct TCase
    {
        const char* Name;
        int Colours;
        // The height of a run of neighbouring rows that share one colour.
        int RowsPerColour;
        int Stride; // the step through the colours from one run of rows to the next
    };
    QTemporaryDir folder;
    // The first case repeats its colours every 40 * 5 = 200 rows. The second goes through its 250
    // once in 1000 rows, and with black, white and green it stays just below 256. The third has
    // 300 in 900 rows. The strides 13 and 7 share no factor with 40 and 300, so no colour is left
    // out.
    for (const TCase& c : {TCase{"colours met again and anew in later bands", 40, 5, 13},
                           TCase{"almost a full table, a few new in each band", 250, 4, 1},
                           TCase{"more than a table over all bands", 300, 3, 7}})
    {
        SCOPED_TRACE(c.Name);
        TTestDiagramm diagramm;
        diagramm.Script = [&c](TTestDiagramm& ADiagramm)
        {
            // Rows 0 and 1 and the last two stay free for the frame and a white row inside it.
            for (int y = 2; y < CHeight - 2; ++y)
            {
                // In the first case row 17 lies in run 17 / 5 = 3 and gets colour 3 * 13 = 39; row
                // 20 begins run 4 and gets 52 % 40 = 12. Neighbouring runs thus jump about in the
                // colours instead of counting up.
                const int colour = (y / c.RowsPerColour * c.Stride) % c.Colours;
                // The start moves with the row, so one to seven white pixels come before the line.
                // The offset of 11 keeps colour 0 from being black, and the largest value, 299 *
                // 40503 + 11, still fits into three bytes.
                ADiagramm.DrawLine({2 + y % 7, y}, {CWidth - 2, y}, static_cast<TGraphicsColor>(colour * 40503 + 11));
            }
            // Begins in row 1, above the first coloured row, and cuts through the coloured rows,
            // so each of those meets its colour again to the right of the green.
            ADiagramm.DrawLine({CWidth / 2, 1}, {CWidth / 2, CHeight - 1}, 0x00FF00);
        };
        const QString fileName = folder.filePath(QString::fromLatin1(c.Name) + ".png");
        diagramm.InternalSaveAs(fileName, CWidth, CHeight, dkColor);
        const QImage drawn = diagramm.CreateImage(CWidth, CHeight, dkColor);
        // The expected table, found by plainly reading the picture from the top left, without any
        // bands.
        QList<QRgb> metInOrder;
        for (int y = 0; y < CHeight; ++y)
        {
            // Reads each pixel as one 32-bit value, so the picture drawn has to be in a format of
            // four bytes a pixel.
            const auto* const row = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
            // The alpha byte is set to opaque, as it is in the table entries compared below. A
            // pixel equal to its left neighbour skips the search through the list, which would
            // otherwise run for a million pixels. In the first column there is no neighbour, so x
            // == 0 has to be tested first.
            for (int x = 0; x < CWidth; ++x)
                if (const QRgb colour = row[x] | 0xFF000000u;
                    (x == 0 || colour != (row[x - 1] | 0xFF000000u)) && !metInOrder.contains(colour))
                    metInOrder.append(colour);
        }
        // Makes sure each case is on the side of the limit it is meant for, with the frame, the
        // background and the green line counted in.
        ASSERT_EQ(metInOrder.size() > 256, c.Colours > 256);

        // Kept as it was read, since a conversion would lose the format and the colour table
        // checked next.
        const QImage read = QImage(fileName);
        if (metInOrder.size() <= 256)
        {
            ASSERT_EQ(read.format(), QImage::Format_Indexed8);
            // Lists are equal only if their entries agree place by place, so this checks the order
            // of the colours and not just which ones there are.
            EXPECT_EQ(read.colorTable(), metInOrder);
        }
        const QImage written = read.convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(written.size(), drawn.size());
        EXPECT_TRUE(written == drawn);
    }
}

TEST(DiagrammBase, SVGTextAnchorsAndShifts)
{
    // The shift puts the baseline the font's full ascent below the top of the text's box, which
    // lies at, half above or wholly above the anchor.
    QFont font(QStringLiteral("Verdana"));
    // The same size as the font-size in the elements expected below; with another one the shifts
    // would not match.
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    const int height = metrics.ascent() + metrics.descent();
    struct TCase
    {
        TAlignment Horizontal;
        TVerticalAlignment Vertical;
        std::string Attributes;
    };
    // If the ascent were 12 and the descent 3, the height would be 15 and the shifts 12 - 15 / 2 =
    // 5 for the middle, -3 for the bottom and 12 for the top. The whole-number division is part of
    // the expected value.
    const TCase cases[] = {
        {taCenter, tvaMiddle, " text-anchor=\"middle\" dy=\"" + std::to_string(metrics.ascent() - height / 2) + "\">"},
        {taLeftJustify, tvaBottom, " text-anchor=\"start\" dy=\"" + std::to_string(-metrics.descent()) + "\">"},
        {taRightJustify, tvaTop, " text-anchor=\"end\" dy=\"" + std::to_string(metrics.ascent()) + "\">"},
    };
    for (const TCase& c : cases)
    {
        TTestDiagramm diagramm;
        diagramm.Script = [&](TTestDiagramm& d) { d.PrintText({30, 40}, "Nord", 0x0000FF, c.Horizontal, c.Vertical); };
        const std::vector<std::string> elements = SVGElements(diagramm);
        ASSERT_EQ(elements.size(), 1u);
        EXPECT_EQ(elements[0], "<text x=\"30\" y=\"40\" font-family=\"Verdana\" font-size=\"12\" fill=\"#FF0000\"" +
                                   c.Attributes + "Nord</text>");
    }
}

TEST(DiagrammBase, SVGTextsAreBoxedByTheFullAscentAndDescentLikeCanvasTexts)
{
    // "gÄp" reaches from an accent to descenders: its box in the font the SVG names has its top,
    // middle or bottom at the anchor, as a canvas text has, and not its baseline.
    struct TCase
    {
        TVerticalAlignment Vertical;
        // Picks the edge of the box that has to lie at the anchor; lambdas without captures
        // convert to this plain pointer.
        double (*EdgeAtAnchor)(const QRectF&);
    };
    const TCase cases[] = {
        {tvaTop, [](const QRectF& ABox) { return ABox.top(); }},
        {tvaMiddle, [](const QRectF& ABox) { return ABox.center().y(); }},
        {tvaBottom, [](const QRectF& ABox) { return ABox.bottom(); }},
    };
    for (const TCase& c : cases)
    {
        TTestDiagramm diagramm;
        diagramm.Script = [&](TTestDiagramm& d) { d.PrintText({200, 150}, "gÄp", 0, taCenter, c.Vertical); };
        const std::vector<TTextBox> boxes = SVGTextBoxes(diagramm.CreateSVGDocument(400, 300, dkColor));
        ASSERT_EQ(boxes.size(), 1u);
        // The shift is in whole pixels, and half of an odd height is not, so one pixel of
        // tolerance is needed.
        EXPECT_NEAR(c.EdgeAtAnchor(boxes[0].Box), 150, 1) << boxes[0] << ", alignment " << c.Vertical;
        EXPECT_NEAR(boxes[0].Box.center().x(), 200, 1) << boxes[0];
    }

    // A text at the bottom edge keeps its descenders in the picture, one at the left edge its
    // first letter.
    TTestDiagramm diagramm;
    diagramm.Script = [](TTestDiagramm& d)
    {
        // Anchored in the very corner of the picture, while the next text would lie wholly to the
        // left of it if it were not moved.
        d.PrintText({400, 300}, "Alpha'", 0, taRightJustify, tvaBottom);
        d.PrintText({-2, 100}, "Max", 0, taRightJustify, tvaMiddle);
    };
    EXPECT_TRUE(
        TextBoxesLieInside(SVGTextBoxes(diagramm.CreateSVGDocument(400, 300, dkColor)), QRectF(0, 0, 400, 300)));
}

TEST(DiagrammBase, CanvasTextIsPlacedByItsExtentWithoutBackground)
{
    // The recording canvas measures 7 pixels a character and 12 a line: "Abc" is 21 x 12.
    struct TCase
    {
        TAlignment Horizontal;
        TVerticalAlignment Vertical;
        TPoint TopLeft;
    };
    // Right-justified text starts at 100 - 21 = 79 and a middle one at 50 - 12 / 2 = 44. Centred
    // text starts at 100 - 21 / 2 = 90, as the half is cut to 10, and a bottom one at 50 - 12 =
    // 38.
    const TCase cases[] = {
        {taLeftJustify, tvaTop, {100, 50}},
        {taRightJustify, tvaMiddle, {79, 44}},
        {taCenter, tvaBottom, {90, 38}},
    };
    for (const TCase& c : cases)
    {
        TTestDiagramm diagramm;
        diagramm.Script = [&](TTestDiagramm& d) { d.PrintText({100, 50}, "Abc", 0x0000FF, c.Horizontal, c.Vertical); };
        TRecordingCanvas canvas;
        diagramm.Draw(canvas, 400, 300, dkColor);
        const auto texts = canvas.CallsOf(coText);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].Points[0], c.TopLeft);
        EXPECT_EQ(texts[0].Font.Color, 0x0000FFu);
        // The call was recorded with a clear brush, so the text paints no box behind its letters.
        // The two lines below look at the canvas after drawing, where font colour and brush have
        // to be as before.
        EXPECT_EQ(texts[0].Brush.Style, bsClear);
        EXPECT_EQ(canvas.Font.Color, 0x000000u);
        EXPECT_EQ(canvas.Brush.Style, bsSolid);
    }
}

TEST(DiagrammBase, EveryTextIsKeptInsideThePictureMovingOnlyAsFarAsNeeded)
{
    // A picture of 400 x 300: texts stay inside 1..398 x 1..298; "Abc" is 21 x 12.
    struct TCase
    {
        const char* Name;
        TPoint Anchor;
        std::string Text;
        TAlignment Horizontal;
        TVerticalAlignment Vertical;
        TPoint TopLeft;
    };
    // Centred at 395 the text would start at 385 and end beyond 398; from 378 its last column is
    // 398. From row 287 its last row is 298. Sixty letters are 420 pixels wide and cannot fit, so
    // that text is held at the left edge, where its beginning stays visible.
    const TCase cases[] = {
        {"inside", {100, 50}, "Abc", taLeftJustify, tvaTop, {100, 50}},
        {"over the right edge", {395, 150}, "Abc", taCenter, tvaMiddle, {378, 144}},
        {"over the top-left corner", {2, 2}, "Abc", taRightJustify, tvaBottom, {1, 1}},
        {"below the bottom", {200, 299}, "Abc", taCenter, tvaTop, {190, 287}},
        {"wider than the picture", {200, 150}, std::string(60, 'W'), taCenter, tvaMiddle, {1, 144}},
    };
    for (const TCase& c : cases)
    {
        TTestDiagramm diagramm;
        diagramm.Script = [&](TTestDiagramm& d) { d.PrintText(c.Anchor, c.Text, 0, c.Horizontal, c.Vertical); };
        TRecordingCanvas canvas;
        diagramm.Draw(canvas, 400, 300, dkColor);
        const auto texts = canvas.CallsOf(coText);
        ASSERT_EQ(texts.size(), 1u) << c.Name;
        EXPECT_EQ(texts[0].Points[0], c.TopLeft) << c.Name;
        EXPECT_EQ(texts[0].Text, c.Text) << c.Name;
    }

    // SVG texts are measured in their own font and keep their alignment.
    TTestDiagramm diagramm;
    diagramm.Script = [](TTestDiagramm& d)
    {
        d.PrintText({100, 50}, "Abc", 0, taCenter, tvaMiddle);
        // Half of this text would lie to the right of column 398, so its anchor has to move; the
        // text before it fits and must keep its anchor.
        d.PrintText({398, 150}, "Abc", 0, taCenter, tvaMiddle);
    };
    const std::vector<std::string> elements = SVGElements(diagramm);
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_NE(elements[0].find("x=\"100\" y=\"50\""), std::string::npos) << elements[0];
    const std::size_t x = elements[1].find("x=\"");
    ASSERT_NE(x, std::string::npos);
    // Skips the three characters of x=" and reads up to the closing quote, where atoi stops.
    const int anchor = std::atoi(elements[1].c_str() + x + 3);
    // The width depends on the font in use, so the anchor is only held between two bounds: it must
    // have moved by more than 8 and less than 20 pixels.
    EXPECT_LT(anchor, 398 - 8) << "moved left by half the text's width";
    EXPECT_GT(anchor, 398 - 20);
    EXPECT_NE(elements[1].find("text-anchor=\"middle\""), std::string::npos);
}

TEST(DiagrammBase, CirclesOpenAndFilled)
{
    TTestDiagramm diagramm;
    diagramm.Script = [](TTestDiagramm& d)
    {
        d.DrawCircle({50, 60}, 10, false, 0xFF0000);
        d.DrawCircle({50, 60}, 10, true, 0xFF0000);
    };
    EXPECT_EQ(SVGElements(diagramm),
              (std::vector<std::string>{
                  "<circle cx=\"50\" cy=\"60\" r=\"10\" stroke=\"#0000FF\" stroke-width=\"1\" fill=\"none\" />",
                  "<circle cx=\"50\" cy=\"60\" r=\"10\" stroke=\"#0000FF\" stroke-width=\"1\" fill=\"#0000FF\" />"}));

    TRecordingCanvas canvas;
    // A colour unlike the circles' own, so that the check at the end can tell a restored brush
    // from one left behind by drawing.
    canvas.Brush.Color = 0x00FF00;
    diagramm.Draw(canvas, 400, 300, dkColor);
    const auto circles = canvas.CallsOf(coEllipse);
    ASSERT_EQ(circles.size(), 2u);
    // The corners of the box around the circle: 50 - 10 and 60 - 10 to 50 + 10 and 60 + 10.
    EXPECT_EQ(circles[0].Points, (std::vector<TPoint>{{40, 50}, {60, 70}}));
    EXPECT_EQ(circles[0].Pen.Color, 0xFF0000u);
    EXPECT_EQ(circles[0].Brush.Style, bsClear);
    EXPECT_EQ(circles[1].Brush.Style, bsSolid);
    EXPECT_EQ(circles[1].Brush.Color, 0xFF0000u);
    EXPECT_EQ(canvas.Brush, (TCanvasBrush{0x00FF00, bsSolid}));
    EXPECT_EQ(canvas.Pen.Color, 0x000000u);
}

// A few dots are circle elements; many are one picture that holds exactly the pixels the canvas
// draws (an SVG of millions of circles took hundreds of megabytes and a minute to write).
TEST(DiagrammBase, ManyDotsAreOnePictureOfTheCanvasPixelsInSVG)
{
    constexpr int CWidth = 400;
    constexpr int CHeight = 300;
    struct TCase
    {
        const char* Name;
        std::size_t Dots;
        TDisplayKind DisplayKind;
    };
    // CMaxSVGDots itself still gives circles, so the second case stands right on the boundary; the
    // larger counts have to become a picture.
    for (const TCase& c :
         {TCase{"few", 12, dkColor}, TCase{"as many as stay circles", TDiagrammBase::CMaxSVGDots, dkColor},
          TCase{"many", 30000, dkColor}, TCase{"many, monochrome", 30000, dkMonochrome}})
    {
        SCOPED_TRACE(c.Name);
        // Spread over the picture and a little beyond each edge, each on a pixel of its own.
        TPixelSet dots(QRect(-4, -4, CWidth + 8, CHeight + 8));
        // Dot 0 lies at (-4, -4) and dot 1 at (163, 5). The columns repeat after 408 dots and the
        // rows after 308, so a pixel comes up again only after their least common multiple of
        // 31416 dots. A case with more dots than that would break the count checked below.
        for (std::size_t i = 0; i < c.Dots; ++i)
            dots.Insert(
                {static_cast<int>(i * 7919 % (CWidth + 8)) - 4, static_cast<int>(i * 104729 % (CHeight + 8)) - 4});
        ASSERT_EQ(dots.Count(), c.Dots);
        TTestDiagramm diagramm;
        diagramm.Script = [&](TTestDiagramm& d) { d.DrawDots(dots, 2, 0x0000FF); };

        QImage expected(CWidth, CHeight, QImage::Format_ARGB32_Premultiplied);
        // The reference: the same script drawn through a canvas on white.
        expected.fill(Qt::white);
        {
            // The painter lives in a block of its own so that it has finished before the picture
            // is used.
            QPainter painter(&expected);
            TPainterCanvas canvas(painter);
            diagramm.Draw(canvas, CWidth, CHeight, c.DisplayKind);
        }

        const std::vector<std::string> lines = diagramm.CreateSVGDocument(CWidth, CHeight, c.DisplayKind);
        const std::vector<std::string> elements(lines.begin() + 3, lines.end() - 1);
        if (c.Dots <= TDiagrammBase::CMaxSVGDots)
        {
            // Dots beyond the edges get their circle too, so the count is that of the whole set.
            ASSERT_EQ(elements.size(), c.Dots);
            // Searching backwards from position 0 can match only at the start, which makes this a
            // test for the beginning of the element.
            EXPECT_EQ(elements[0].rfind("<circle", 0), 0u);
            continue;
        }
        ASSERT_EQ(elements.size(), 1u);
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        // Four is the number of values read, so the position and the size must all be there and in
        // this order. The message is cut to 120 characters because the picture data that follows
        // is long.
        ASSERT_EQ(std::sscanf(elements[0].c_str(), "<image x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\"", &x, &y,
                              &width, &height),
                  4)
            << elements[0].substr(0, 120);
        const std::string marker = "data:image/png;base64,";
        const std::size_t data = elements[0].find(marker);
        ASSERT_NE(data, std::string::npos);
        const std::size_t end = elements[0].find('"', data);
        // The data runs from behind the marker to the closing quote of the attribute, hence the
        // length end - data - marker.size().
        const QImage picture = QImage::fromData(QByteArray::fromBase64(
            QByteArray::fromStdString(elements[0].substr(data + marker.size(), end - data - marker.size()))));
        // With equal sizes one pixel of the picture covers one unit of the drawing, so nothing is
        // scaled when it is shown.
        ASSERT_EQ(picture.size(), QSize(width, height));
        // The dots outside the drawing must not stretch the picture beyond its edges.
        EXPECT_GE(x, 0);
        EXPECT_GE(y, 0);
        EXPECT_LE(x + width, CWidth);
        EXPECT_LE(y + height, CHeight);

        // Same format and same white ground as the reference, so a difference can come only from
        // the embedded picture and its place.
        QImage shown(CWidth, CHeight, QImage::Format_ARGB32_Premultiplied);
        shown.fill(Qt::white);
        {
            QPainter painter(&shown);
            painter.drawImage(x, y, picture);
        }
        EXPECT_EQ(shown, expected);
        EXPECT_TRUE(IsWellFormedSVG(Join(elements)));
    }
}

TEST(DiagrammBase, EllipseIsTurnedAnticlockwiseOnScreen)
{
    TTestDiagramm diagramm;
    diagramm.Script = [](TTestDiagramm& d) { d.DrawEllipse({100, 100}, 30, 5, 0.6, 0x0000FF); };
    TRecordingCanvas canvas;
    diagramm.Draw(canvas, 400, 300, dkColor);
    const auto pixels = canvas.CallsOf(coPixel);
    ASSERT_GT(pixels.size(), 20u);
    // The far ends of the long axis lie up and right, and down and left, of the centre.
    TPoint far{100, 100};
    for (const TCanvasCall& pixel : pixels)
    {
        const TPoint p = pixel.Points[0];
        if (std::hypot(p.X - 100, p.Y - 100) > std::hypot(far.X - 100, far.Y - 100))
            far = p;
        EXPECT_EQ(pixel.Color, 0x0000FFu);
    }
    // The long half axis is 30; pixels lie on whole coordinates, which the tolerance allows for.
    EXPECT_NEAR(std::hypot(far.X - 100, far.Y - 100), 30, 1.5);
    // Rows count downwards, so an end that is up and right has a positive x and a negative y
    // offset, and the other end the reverse. The product is negative for both, so it does not
    // matter which end was found; a clockwise turn would make it positive.
    EXPECT_LT((far.X - 100) * (far.Y - 100), 0) << far;

    // The SVG polyline runs through the same pixels.
    const std::vector<std::string> elements = SVGElements(diagramm);
    ASSERT_EQ(elements.size(), 1u);
    std::string points;
    // Rebuilds the list of points in the order in which the canvas got its pixels, with a space
    // before each but the first.
    for (const TCanvasCall& pixel : pixels)
        points +=
            (points.empty() ? "" : " ") + std::to_string(pixel.Points[0].X) + "," + std::to_string(pixel.Points[0].Y);
    EXPECT_EQ(elements[0], "<polyline points=\"" + points + "\" style=\"fill:none;stroke:#FF0000;stroke-width:1\"/>");
}

TEST(DiagrammBase, LinesPointsAndSymbols)
{
    TTestDiagramm diagramm;
    diagramm.Script = [](TTestDiagramm& d)
    {
        d.DrawLine({1, 2}, {30, 40}, 0x00FF00);
        d.PlotPoint({7, 8}, 0x00FF00);
        d.PlotSymbol({100, 50}, syTriangle, ssNormal, 0x00FF00);
    };
    EXPECT_EQ(
        SVGElements(diagramm),
        (std::vector<std::string>{"<line x1=\"1\" y1=\"2\" x2=\"30\" y2=\"40\" stroke=\"#00FF00\" />",
                                  PointAsSVG({7, 8}, "#00FF00"), SymbolAsSVG(syTriangle, {100, 50}, "#00FF00", 8)}));

    TRecordingCanvas canvas;
    diagramm.Draw(canvas, 400, 300, dkColor);
    ASSERT_EQ(canvas.Calls().size(), 3u);
    EXPECT_EQ(canvas.Calls()[0].Op, coLine);
    EXPECT_EQ(canvas.Calls()[0].Pen.Color, 0x00FF00u);
    EXPECT_EQ(canvas.Calls()[1].Op, coPixel);
    EXPECT_EQ(canvas.Calls()[1].Color, 0x00FF00u);
    EXPECT_EQ(canvas.Calls()[2].Op, coPolygon);
    // The symbol is 8 pixels in size, so it reaches 4 to each side of (100, 50): rows 46 to 54 and
    // columns 96 to 104. The first corner is repeated at the end to close the outline.
    EXPECT_EQ(canvas.Calls()[2].Points, (std::vector<TPoint>{{100, 46}, {96, 54}, {104, 54}, {100, 46}}));
    EXPECT_EQ(canvas.Pen.Color, 0x000000u);
}

TEST(DiagrammBase, PolylineIsOnePathAndEmptyListDrawsNothing)
{
    TTestDiagramm diagramm;
    diagramm.Script = [](TTestDiagramm& d)
    {
        d.DrawPolyline({}, 0x0000FF);
        // The negative coordinate has to come through unchanged in both outputs: points outside
        // the picture are not cut off.
        d.DrawPolyline({{3, 4}, {-5, 60}, {70, 8}}, 0x0000FF);
    };
    EXPECT_EQ(SVGElements(diagramm),
              (std::vector<std::string>{
                  "<polyline points=\"3,4 -5,60 70,8\" style=\"fill:none;stroke:#FF0000;stroke-width:1\"/>"}));

    TRecordingCanvas canvas;
    // An unusual colour, so that a pen put back to a default would be noticed.
    canvas.Pen.Color = 0x123456;
    diagramm.Draw(canvas, 400, 300, dkColor);
    // One call for two lists: the empty one leaves no trace on the canvas, just as it leaves no
    // element in the SVG.
    ASSERT_EQ(canvas.Calls().size(), 1u);
    EXPECT_EQ(canvas.Calls()[0].Op, coPolyline);
    EXPECT_EQ(canvas.Calls()[0].Points, (std::vector<TPoint>{{3, 4}, {-5, 60}, {70, 8}}));
    EXPECT_EQ(canvas.Calls()[0].Pen.Color, 0x0000FFu);
    EXPECT_EQ(canvas.Pen.Color, 0x123456u) << "the pen is restored";
}

TEST(DiagrammBase, MonochromeRoutinesDrawGreyOnly)
{
    TTestDiagramm diagramm;
    diagramm.Script = [](TTestDiagramm& d)
    {
        // Its three channels differ, so a routine that passed it on unconverted would fail the
        // grey check.
        const TGraphicsColor colour = 0x2080F0;
        d.PlotSymbol({20, 20}, sySquareFilled, ssSmall, colour);
        d.PlotPoint({5, 5}, colour);
        d.DrawLine({1, 2}, {30, 40}, colour);
        d.PrintText({10, 10}, "x", colour, taCenter, tvaMiddle);
        d.DrawCircle({50, 50}, 10, true, colour);
        d.DrawEllipse({100, 100}, 20, 10, 0.3, colour);
        d.DrawPolyline({{1, 1}, {9, 9}}, colour);
    };
    TRecordingCanvas canvas;
    diagramm.Draw(canvas, 400, 300, dkMonochrome);
    for (const TCanvasCall& call : canvas.Calls())
    {
        // The colours of pen, brush and font are checked for each call, whether or not that call
        // uses them.
        EXPECT_TRUE(IsGrey(call.Pen.Color) && IsGrey(call.Brush.Color) && IsGrey(call.Font.Color)) << call;
        EXPECT_TRUE(IsGrey(call.Color)) << call;
    }
    const std::string svg = Join(SVGElements(diagramm, dkMonochrome));
    int colours = 0;
    // Steps from one # to the next and compares the three pairs of digits behind it, as in
    // #7F7F7F.
    for (std::size_t at = svg.find('#'); at != std::string::npos; at = svg.find('#', at + 1), ++colours)
        EXPECT_TRUE(svg.substr(at + 1, 2) == svg.substr(at + 3, 2) && svg.substr(at + 3, 2) == svg.substr(at + 5, 2))
            << svg.substr(at, 7);
    // The script makes seven calls and each has to write at least one colour; without this bound,
    // a document with no colours would pass the loop unchecked.
    EXPECT_GE(colours, 7);
}
