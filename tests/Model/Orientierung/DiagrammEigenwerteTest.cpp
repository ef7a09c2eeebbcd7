#include "Model/Orientierung/DiagrammEigenwerte.h"

#include "EigenwerteTestSupport.h"
#include "Model/Base/RecordingCanvas.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"
#include "Model/TextBoxes.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace
{

struct TText
{
    TPoint Pos;
    std::string Text;
    std::string Fill;

    friend bool operator==(const TText&, const TText&) = default;
};

std::ostream& operator<<(std::ostream& AStream, const TText& AText)
{
    return AStream << "\"" << AText.Text << "\" at " << AText.Pos.X << "," << AText.Pos.Y << " " << AText.Fill;
}

// The value of an attribute of an SVG element line, empty when it has none.
std::string Attribute(const std::string& ALine, const std::string& AName)
{
    const std::string key = " " + AName + "=\"";
    const std::size_t start = ALine.find(key);
    if (start == std::string::npos)
        return {};
    const std::size_t from = start + key.size();
    return ALine.substr(from, ALine.find('"', from) - from);
}

int IntAttribute(const std::string& ALine, const std::string& AName)
{
    return std::stoi(Attribute(ALine, AName));
}

std::vector<TText> Texts(const std::vector<std::string>& ASVG)
{
    std::vector<TText> result;
    for (const std::string& line : ASVG)
    {
        if (!line.starts_with("<text"))
            continue;
        const std::size_t from = line.find('>') + 1;
        result.push_back({{IntAttribute(line, "x"), IntAttribute(line, "y")},
                          line.substr(from, line.find("</text>") - from),
                          Attribute(line, "fill")});
    }
    return result;
}

int CountIn(const std::vector<std::string>& ASVG, const std::string& APart)
{
    int count = 0;
    for (const std::string& line : ASVG)
        for (std::size_t at = line.find(APart); at != std::string::npos; at = line.find(APart, at + APart.size()))
            ++count;
    return count;
}

// The anchor of the first text with that content.
TPoint TextAt(const std::vector<std::string>& ASVG, const std::string& AText)
{
    for (const TText& text : Texts(ASVG))
        if (text.Text == AText)
            return text.Pos;
    ADD_FAILURE() << "no text " << AText;
    return {};
}

std::vector<std::string> Matching(const std::vector<std::string>& ASVG, const std::string& APrefix)
{
    std::vector<std::string> result;
    for (const std::string& line : ASVG)
        if (line.starts_with(APrefix))
            result.push_back(line);
    return result;
}

// A document whose shown line sets hold these values, in this order, with numbered points.
struct TEigenDocument
{
    TPlotInfoEigenwerte Document;

    explicit TEigenDocument(const std::vector<TLinearList>& ASets, const char* AScale = "{CMax;4.6;}{NMax;1000;}")
    {
        LoadEwd(Document, EwdFile("1.0", EwdDocument(AScale, "{Use;1;}")));
        for (const TLinearList& values : ASets)
        {
            auto node = TBaseNode::Create<TEVLinearNode>();
            node->SetUseInCalculations(true);
            node->GetRenderLinear()->SetShow(true);
            node->GetRenderLinear()->SetColor(0x00FF00);
            // Open circles: their SVG names the centre.
            node->GetRenderLinear()->SetSymbol(syCircle);
            static_cast<TEVLinearNode*>(Document.AddNode(nullptr, std::move(node)))->AddValues(values);
        }
        Document.SetShowNumbers(true);
    }
};

// The centres of the symbols of the data sets, in drawing order.
std::vector<TPoint> Symbols(const std::vector<std::string>& ASVG)
{
    std::vector<TPoint> result;
    for (const std::string& line : ASVG)
        if (line.starts_with("<circle fill=\"none\" stroke=\"#00FF00\""))
            result.push_back({IntAttribute(line, "cx"), IntAttribute(line, "cy")});
    return result;
}

} // namespace

TEST(DiagrammWoodcock, SquareAreaScaleLinesAndLabels)
{
    TEigenDocument data({});
    TDiagrammWoodcock diagram(&data.Document);
    const std::vector<std::string> svg = diagram.CreateSVGDocument(400, 300, dkColor);
    // Borders 40, 30, 20, 40; the area cut to a square of 230.
    EXPECT_EQ(diagram.Left(), 40);
    EXPECT_EQ(diagram.Top(), 30);
    EXPECT_EQ(diagram.Right(), 270);
    EXPECT_EQ(diagram.Bottom(), 260);

    const std::vector<TText> expected = {
        {{262, 197}, "m=0.3", "#808080"}, {{239, 142}, "m=0.6", "#808080"}, {{202, 94}, "m=1.0", "#808080"},
        {{155, 57}, "m=1.7", "#808080"},  {{99, 34}, "m=3.7", "#808080"},
    };
    std::vector<TText> slopes;
    for (const TText& text : Texts(svg))
        if (text.Text.starts_with("m="))
            slopes.push_back(text);
    EXPECT_EQ(slopes, expected);

    // Tick labels of CMax 4.6 at one decimal, left of the y axis and below the x axis.
    for (const char* label : {"0.8", "1.5", "2.3", "3.1", "3.8", "4.6"})
        EXPECT_EQ(CountIn(svg, label), 2) << label;
    EXPECT_EQ(TextAt(svg, "0.8"), (TPoint{37, 222}));
    EXPECT_EQ(TextAt(svg, "ln(e3/e2)"), (TPoint{40, 30}));
    EXPECT_EQ(TextAt(svg, "ln(e2/e1)"), (TPoint{270, 275}));
    EXPECT_EQ(TextAt(svg, "Cluster"), (TPoint{155, 30}));
    EXPECT_EQ(TextAt(svg, "Gürtel"), (TPoint{270, 184}));
}

TEST(DiagrammWoodcock, PointsAtTheLogarithmicRatiosWithOverspillAtTheBorders)
{
    // e = (0.9, 0.09, 0.01); (1/3, 1/3, 1/3); (2/3, 1/3, 0): infinitely far right; (0.999,
    // 0.000999, 0): above and right; (1, 0, 0), five identical lines: ln(e2/e1) has no value, so
    // no mark at all (it was once drawn in the top-left corner).
    TEigenDocument data(
        {AxisLines(90, 9, 1), AxisLines(1, 1, 1), AxisLines(10, 5, 0), AxisLines(1000, 1, 0), AxisLines(5, 0, 0)});
    TDiagrammWoodcock diagram(&data.Document);
    const std::vector<std::string> svg = diagram.CreateSVGDocument(400, 300, dkColor);
    // 50 pixels a unit: (ln 9, ln 10) and the origin.
    EXPECT_EQ(Symbols(svg), (std::vector<TPoint>{{40 + 110, 260 - 115}, {40, 260}}));
    // Numbers 6 pixels right of their points, in the set's colour; none for overspilled points.
    EXPECT_EQ(TextAt(svg, "1"), (TPoint{156, 145}));
    EXPECT_EQ(TextAt(svg, "2"), (TPoint{46, 260}));
    EXPECT_EQ(CountIn(svg, ">3</text>"), 0);
    EXPECT_EQ(CountIn(svg, ">4</text>"), 0);
    EXPECT_EQ(CountIn(svg, ">5</text>"), 0);
    EXPECT_EQ(Matching(svg, "<polygon fill=\"#FF0000\""),
              (std::vector<std::string>{
                  // Right at ln 2 high.
                  "<polygon fill=\"#FF0000\" stroke=\"#FF0000\" points=\"270,222 273,225 270,228\" />",
                  // Both, at the corner.
                  "<polygon fill=\"#FF0000\" stroke=\"#FF0000\" points=\"267,30 270,27 273,30\" />",
                  "<polygon fill=\"#FF0000\" stroke=\"#FF0000\" points=\"270,27 273,30 270,33\" />",
              }));

    // In monochrome the red marks are the grey of red, and nothing is coloured.
    const std::vector<std::string> grey = diagram.CreateSVGDocument(400, 300, dkMonochrome);
    EXPECT_EQ(Matching(grey, "<polygon fill=\"#363636\"").size(), 3u);
    EXPECT_EQ(CountIn(grey, "#FF0000") + CountIn(grey, "#00FF00"), 0);
}

TEST(DiagrammEigenwerte, NumbersOnlyWhenAskedAndInvalidSetsAsRedX)
{
    TEigenDocument data({AxisLines(90, 9, 1)});
    auto bad = TBaseNode::Create<TEVLinearNode>();
    bad->SetUseInCalculations(true);
    bad->GetRenderLinear()->SetShow(true);
    static_cast<TEVLinearNode*>(data.Document.AddNode(nullptr, std::move(bad)))->AddValues(AxisLines(90, 9, 1));
    static_cast<TEVLinearNode*>(data.Document.RootNode()->GetNode(1))->Add(TLinear::Create(400, 0));
    TDiagrammWoodcock woodcock(&data.Document);
    TDiagrammWoodcockNaylor naylor(&data.Document);
    TDiagrammVollmer vollmer(&data.Document);
    for (TDiagrammEigenwerteBase* diagram : std::vector<TDiagrammEigenwerteBase*>{&woodcock, &naylor, &vollmer})
    {
        SCOPED_TRACE(diagram->ClassName());
        data.Document.SetShowNumbers(false);
        const std::vector<std::string> without = diagram->CreateSVGDocument(400, 300, dkColor);
        data.Document.SetShowNumbers(true);
        const std::vector<std::string> with = diagram->CreateSVGDocument(400, 300, dkColor);
        EXPECT_EQ(CountIn(with, ">1</text>"), CountIn(without, ">1</text>") + 1);
        EXPECT_EQ(CountIn(with, ">2</text>"), CountIn(without, ">2</text>") + 1);
        // The set with an invalid value: a red X instead of its symbol.
        EXPECT_EQ(Symbols(with).size(), 1u);
        const std::vector<TText> texts = Texts(with);
        const auto error =
            std::find_if(texts.begin(), texts.end(), [](const TText& AText) { return AText.Text == "X"; });
        ASSERT_NE(error, texts.end());
        EXPECT_EQ(error->Fill, "#FF0000");
    }

    // On a canvas the error mark is text as well, with numbers or without.
    for (const bool numbered : {true, false})
    {
        SCOPED_TRACE(numbered);
        data.Document.SetShowNumbers(numbered);
        TRecordingCanvas canvas;
        woodcock.Draw(canvas, 400, 300, dkColor);
        int numbers = 0;
        int errors = 0;
        for (const TCanvasCall& call : canvas.CallsOf(coText))
        {
            numbers += call.Text == "1" || call.Text == "2";
            errors += call.Text == "X" && call.Font.Color == 0x0000FF;
        }
        EXPECT_EQ(numbers, numbered ? 2 : 0);
        EXPECT_EQ(errors, 1);
    }
}

TEST(DiagrammWoodcockNaylor, AxisEndsLabelsAndCurves)
{
    // Three values sit on the left end; 1003 at NMax = 1000 on the right end; a perfect cluster
    // (smallest eigenvalue 0) overspills upwards instead of failing.
    TEigenDocument data({AxisLines(1, 1, 1), AxisLines(335, 334, 334), AxisLines(25, 0, 0)});
    TDiagrammWoodcockNaylor diagram(&data.Document);
    const std::vector<std::string> svg = diagram.CreateSVGDocument(400, 300, dkColor);
    EXPECT_EQ(diagram.Left(), 25);
    EXPECT_EQ(diagram.Top(), 30);
    EXPECT_EQ(diagram.Right(), 360);
    EXPECT_EQ(diagram.Bottom(), 280);
    EXPECT_NEAR(diagram.XScale(), 335 / std::log(1000.0), 1e-12);
    EXPECT_NEAR(diagram.YScale(), 250 / 4.6, 1e-12);

    EXPECT_EQ(Symbols(svg), (std::vector<TPoint>{{25, 280}, {360, 280}}));
    const int x25 = 25 + static_cast<int>(std::lround(std::log(22.0) * diagram.XScale()));
    EXPECT_EQ(
        Matching(svg, "<polygon"),
        (std::vector<std::string>{"<polygon fill=\"#FF0000\" stroke=\"#FF0000\" points=\"" + std::to_string(x25 - 3) +
                                  ",30 " + std::to_string(x25) + ",27 " + std::to_string(x25 + 3) + ",30\" />"}));

    // The end of the count axis is labelled with NMax, the left end with 5.
    EXPECT_EQ(CountIn(svg, ">1000</text>"), 1);
    const std::vector<TText> texts = Texts(svg);
    EXPECT_NE(std::find(texts.begin(), texts.end(), TText{{360, 280}, "1000", "#000000"}), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), TText{{diagram.CalcX(5), 280}, "5", "#000000"}), texts.end());
    // Ratios 1 to 100 fit below ln(ratio) = 4.6; counts 5 to 500 leave room before NMax.
    EXPECT_EQ(TextAt(svg, "1"), (TPoint{25, 280}));
    EXPECT_EQ(TextAt(svg, "100"), (TPoint{25, 30}));
    EXPECT_EQ(CountIn(svg, ">100</text>"), 2);
    EXPECT_EQ(CountIn(svg, ">200</text>"), 1);
    EXPECT_EQ(CountIn(svg, ">500</text>"), 1);
    for (const char* label : {"90%", "95%", "97.5%", "99%"})
        EXPECT_EQ(CountIn(svg, label), 1) << label;
    EXPECT_EQ(TextAt(svg, "zufällig"), (TPoint{diagram.CalcX(15), diagram.CalcY(2)}));

    // At NMax 10 the end of the axis says 10 (exp(ln 10) lands just above it).
    TEigenDocument small({}, "{CMax;4.6;}{NMax;10;}");
    TDiagrammWoodcockNaylor smallDiagram(&small.Document);
    const std::vector<TText> smallTexts = Texts(smallDiagram.CreateSVGDocument(400, 300, dkColor));
    EXPECT_NE(std::find(smallTexts.begin(), smallTexts.end(), TText{{360, 280}, "10", "#000000"}), smallTexts.end());
    EXPECT_EQ(
        std::count_if(smallTexts.begin(), smallTexts.end(), [](const TText& AText) { return AText.Text == "11"; }), 0);
}

// The axis caption "e3/e1" stands clear of every other text, the tick "100" at the top end of the
// axis above all, on screen and in SVG, at the window's size and at the export's.
TEST(DiagrammWoodcockNaylor, TheAxisCaptionOverlapsNoOtherText)
{
    TEigenDocument data({AxisLines(1, 1, 1), AxisLines(335, 334, 334)});
    TDiagrammWoodcockNaylor diagram(&data.Document);
    for (const QSize size : {QSize(400, 300), QSize(1000, 1000)})
    {
        SCOPED_TRACE(size.width());
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::white);
        std::vector<TTextBox> painted;
        {
            QPainter painter(&picture);
            TTextRecordingPainterCanvas canvas(painter);
            diagram.Draw(canvas, size.width(), size.height(), dkColor);
            painted = canvas.Texts();
        }
        for (const std::vector<TTextBox>& boxes :
             {painted, SVGTextBoxes(diagram.CreateSVGDocument(size.width(), size.height(), dkColor))})
        {
            const auto caption =
                std::find_if(boxes.begin(), boxes.end(), [](const TTextBox& ABox) { return ABox.Text == "e3/e1"; });
            ASSERT_NE(caption, boxes.end());
            EXPECT_GE(caption->Box.top(), 0) << *caption;
            EXPECT_TRUE(
                std::any_of(boxes.begin(), boxes.end(), [](const TTextBox& ABox) { return ABox.Text == "100"; }));
            for (const TTextBox& other : boxes)
                if (&other != &*caption)
                    EXPECT_FALSE(caption->Box.intersected(other.Box).isValid()) << *caption << " and " << other;
        }
    }
}

TEST(DiagrammWoodcockNaylor, CurvesCrossingTheTopInOnePixelColumnStayInThePicture)
{
    // A narrow diagram at a small scale: the 90 % curve crosses the top border between N = 7 and
    // N = 8, which fall into the same pixel column (28).
    TEigenDocument data({}, "{CMax;2;}{NMax;1000;}");
    TDiagrammWoodcockNaylor diagram(&data.Document);
    const std::vector<std::string> svg = diagram.CreateSVGDocument(80, 300, dkColor);
    ASSERT_EQ(diagram.CalcX(7), 28);
    ASSERT_EQ(diagram.CalcX(8), 28);
    ASSERT_LT(diagram.CalcY(8.9), diagram.Top());
    ASSERT_GE(diagram.CalcY(7.1), diagram.Top());
    EXPECT_EQ(TextAt(svg, "90%"), (TPoint{28, 30}));
    int lines = 0;
    for (const std::string& element : svg)
    {
        if (!element.starts_with("<line"))
            continue;
        ++lines;
        for (const char* coordinate : {"x1", "y1", "x2", "y2"})
        {
            const int value = IntAttribute(element, coordinate);
            EXPECT_TRUE(value >= 0 && value <= 300) << element;
        }
    }
    EXPECT_GT(lines, 10);
}

TEST(DiagrammEigenwerte, ExtremeScalesDrawABoundedPicture)
{
    const char* scales[] = {"{CMax;1E300;}{NMax;2147483647;}", "{CMax;1E-300;}{NMax;2;}", "{CMax;2;}{NMax;2;}"};
    for (const char* scale : scales)
    {
        SCOPED_TRACE(scale);
        TEigenDocument data({AxisLines(90, 9, 1), AxisLines(25, 0, 0)}, scale);
        TDiagrammWoodcock woodcock(&data.Document);
        TDiagrammWoodcockNaylor naylor(&data.Document);
        TDiagrammVollmer vollmer(&data.Document);
        for (TDiagrammEigenwerteBase* diagram : std::vector<TDiagrammEigenwerteBase*>{&woodcock, &naylor, &vollmer})
        {
            for (const auto& size : {std::pair{400, 300}, std::pair{30, 20}})
            {
                std::vector<std::string> svg;
                EXPECT_NO_THROW(svg = diagram->CreateSVGDocument(size.first, size.second, dkColor))
                    << diagram->ClassName();
                EXPECT_LT(svg.size(), 400u) << diagram->ClassName();
            }
        }
    }
}

// Thousands of drawn sets go on the canvas in parts at once: the pixels are those of drawing them
// one after another, symbols of every kind and overspill marks alike.
TEST(DiagrammEigenwerte, ThousandsOfSetsDrawInPartsAsOneAfterAnother)
{
    std::mt19937 random(7);
    TPlotInfoEigenwerte document;
    // In folders, so that each set added sums a few tensors only.
    for (int f = 0; f < 50; ++f)
    {
        auto group = TBaseNode::Create<TEVFolderNode>();
        group->SetUseInCalculations(true);
        auto* folder = static_cast<TEVFolderNode*>(document.AddNode(nullptr, std::move(group)));
        for (int i = 0; i < 42; ++i)
        {
            auto node = TBaseNode::Create<TEVLinearNode>();
            node->SetUseInCalculations(true);
            TRCEigenValueBase* config = node->GetRenderLinear();
            config->SetShow(true);
            config->SetSymbol(TSymbol(random() % 8));
            config->SetSymbolSize(TSymbolSize(random() % 3));
            config->SetColor(random() & 0xFFFFFF);
            TLinearList values;
            for (unsigned v = 0, count = 1 + random() % 6; v < count; ++v)
                values.push_back(TLinear::Create(random() % 360, random() % 91));
            static_cast<TEVLinearNode*>(document.AddNode(folder, std::move(node)))->AddValues(values);
        }
    }
    ASSERT_GE(document.RenderConfigs().size(), 2048u);
    TDiagrammWoodcock woodcock(&document);
    TDiagrammVollmer vollmer(&document);
    TDiagrammWoodcockNaylor naylor(&document);
    // Each diagram keeps the parts of its points between drawings: after a point changed its
    // colour or place, went or came, and in monochrome (an export at the window's size), the parts
    // kept and those drawn afresh still give the pixels of all points drawn one after another.
    const auto set = [&](int AFolder, int ASet)
    {
        return static_cast<TEVLinearNode*>(
            static_cast<TEVFolderNode*>(document.RootNode()->GetNode(AFolder))->GetNode(ASet));
    };
    TDisplayKind kind = dkColor;
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"drawn first", [] {}},
        {"a colour", [&] { set(10, 3)->GetRenderLinear()->SetColor(0x00FF00); }},
        {"a point moved", [&] { set(30, 7)->AddValues({TLinear::Create(90, 80)}); }},
        {"a point gone", [&] { set(20, 1)->GetRenderLinear()->SetShow(false); }},
        {"a point come",
         [&]
         {
             auto node = TBaseNode::Create<TEVLinearNode>();
             node->SetUseInCalculations(true);
             node->GetRenderLinear()->SetShow(true);
             static_cast<TEVLinearNode*>(document.AddNode(static_cast<TEVFolderNode*>(document.RootNode()->GetNode(40)),
                                                          std::move(node), set(40, 5)))
                 ->AddValues({TLinear::Create(10, 10), TLinear::Create(100, 40)});
         }},
        {"monochrome", [&] { kind = dkMonochrome; }},
    };
    for (const auto& [change, make] : changes)
    {
        make();
        for (TDiagrammBase* diagram : std::initializer_list<TDiagrammBase*>{&woodcock, &vollmer, &naylor})
        {
            const auto drawn = [diagram, kind](bool AClipped)
            {
                QImage picture(QSize(400, 300), QImage::Format_RGB32);
                picture.fill(Qt::white);
                QPainter painter(&picture);
                // Clipped, the canvas draws every item itself.
                if (AClipped)
                    painter.setClipRect(picture.rect());
                TPainterCanvas canvas(painter);
                diagram->Draw(canvas, picture.width(), picture.height(), kind);
                canvas.Flush();
                painter.end();
                return picture;
            };
            EXPECT_EQ(drawn(false), drawn(true)) << diagram->ClassName() << ", " << change;
        }
    }
}

TEST(DiagrammVollmer, CornersOfTheTriangle)
{
    // e = (1, 0, 0), (0.5, 0.5, 0), (1/3, 1/3, 1/3).
    TEigenDocument data({AxisLines(10, 0, 0), AxisLines(5, 5, 0), AxisLines(1, 1, 1)});
    TDiagrammVollmer diagram(&data.Document);
    const std::vector<std::string> svg = diagram.CreateSVGDocument(400, 300, dkColor);
    EXPECT_EQ(diagram.Points(), (TPoint{20, 30}));
    EXPECT_EQ(diagram.Girdle(), (TPoint{270, 30}));
    EXPECT_EQ(diagram.Random(), (TPoint{145, 30 + 217}));
    EXPECT_EQ(Symbols(svg), (std::vector<TPoint>{diagram.Points(), diagram.Girdle(), diagram.Random()}));
    EXPECT_EQ(TextAt(svg, "Punkt"), diagram.Points());
    EXPECT_EQ(TextAt(svg, "Gürtel"), diagram.Girdle());
    EXPECT_EQ(TextAt(svg, "Zufall"), diagram.Random());
    EXPECT_EQ(diagram.Map(0.6, 0.25, 0.15), (TPoint{126, 128}));
}

TEST(DiagrammEigenwerte, PicturesExportAsSVGAndPNG)
{
    TEigenDocument data({AxisLines(90, 9, 1), AxisLines(10, 5, 0)});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TDiagrammWoodcock woodcock(&data.Document);
    TDiagrammWoodcockNaylor naylor(&data.Document);
    TDiagrammVollmer vollmer(&data.Document);
    for (TDiagrammEigenwerteBase* diagram : std::vector<TDiagrammEigenwerteBase*>{&woodcock, &naylor, &vollmer})
    {
        SCOPED_TRACE(diagram->ClassName());
        const QString svgName = dir.filePath(QString(diagram->ClassName()) + ".svg");
        const QString pngName = dir.filePath(QString(diagram->ClassName()) + ".png");
        diagram->InternalSaveAs(svgName, 400, 300, dkColor);
        diagram->InternalSaveAs(pngName, 400, 300, dkColor);

        QFile svgFile(svgName);
        ASSERT_TRUE(svgFile.open(QIODevice::ReadOnly));
        QXmlStreamReader reader(&svgFile);
        int texts = 0;
        while (!reader.atEnd())
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("text"))
                ++texts;
        EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
        EXPECT_GT(texts, 3);

        const QImage image(pngName);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(400, 300));
        // Something besides the white ground and its black frame.
        int coloured = 0;
        for (int y = 1; y < 299; ++y)
            for (int x = 1; x < 399; ++x)
                coloured += image.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_GT(coloured, 500);
    }

    // The triangle's top edge on the picture: black from the point corner to the girdle corner.
    const QImage picture = vollmer.CreateImage(400, 300, dkColor);
    EXPECT_EQ(picture.pixel(100, 30), qRgb(0, 0, 0));
}
