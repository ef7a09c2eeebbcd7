/*
 * Checks how a diagram renderer turns a width and a height into the centre and radius of a net,
 * and how it hands these to a list of layers, either drawn on a canvas or collected as SVG lines.
 * Probe layers write what they receive into a log or a vector owned by the test, so order,
 * geometry, display kind and progress can be compared after the drawing. The renderer holds plain
 * pointers to its layers, so the tests keep them alive while it draws. The last tests look at real
 * results: pixels of an image and the elements of a saved SVG file.
 */
#include "Model/Base/DiagrammRenderer.h"

#include "Mathematik/Projector.h"
#include "Mathematik/Richtungsstatistik.h"
#include "Mathematik/WorkProgress.h"
#include "Model/Base/RecordingCanvas.h"
#include "Model/Base/RenderItemsLinear.h"
#include "Model/Base/RenderItemsNetz.h"
#include "Model/Base/RenderItemsStatistik.h"
#include "Model/SVGTestSupport.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// A layer that tells what it was asked to draw.
class TProbeItem : public TRIBase
{
public:
    // One request as the layer received it. SVG is true when it came through AsSVG and false when
    // it came through Draw.
    struct TCall
    {
        std::string Item;
        bool SVG = false;
        TPoint Center;
        int Radius = 0;
        TDisplayKind DisplayKind = dkColor;
    };

    // The log is kept by reference, so it has to outlive the probe; the tests declare it before
    // the probes for that reason.
    TProbeItem(std::string AName, std::vector<TCall>& ALog, std::string ASVG = {})
        : FName(std::move(AName)), FLog(ALog), FSVG(std::move(ASVG))
    {
    }
    const char* ClassName() const override { return "TProbeItem"; }

    void Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector&, TDisplayKind ADisplayKind) override
    {
        FLog.push_back({FName, false, ACenter, ARadius, ADisplayKind});
        // Canvas colours carry red in the lowest byte, so this is a red pixel. The picture test
        // finds it again as 0xFF0000, because QImage keeps red in the highest of the three colour
        // bytes.
        ACanvas.SetPixel(ACenter.X, ACenter.Y, 0x0000FF);
    }
    std::string AsSVG(TPoint ACenter, int ARadius, const TProjector&, TDisplayKind ADisplayKind) override
    {
        FLog.push_back({FName, true, ACenter, ARadius, ADisplayKind});
        return FSVG;
    }

private:
    std::string FName;
    // Shared by the probes of one test, which is what makes the order between different layers
    // visible.
    std::vector<TCall>& FLog;
    std::string FSVG;
};

// Sets the active flag explicitly in both cases, so no test leans on the state a new layer starts
// with.
std::unique_ptr<TProbeItem> Probe(std::string AName, std::vector<TProbeItem::TCall>& ALog, bool AActive,
                                  std::string ASVG = {})
{
    auto item = TRIBase::Create<TProbeItem>(std::move(AName), ALog, std::move(ASVG));
    item->SetActive(AActive);
    return item;
}

// A layer that notes how far the drawing's progress is as it is drawn.
class TProgressProbe : public TRIBase
{
public:
    // Both arguments are kept by reference: the progress must be the very object the drawing moves
    // on, not a copy of it.
    TProgressProbe(const TWorkProgress& AProgress, std::vector<double>& ASeen) : FProgress(AProgress), FSeen(ASeen) {}
    const char* ClassName() const override { return "TProgressProbe"; }

    void Draw(TCanvas&, TPoint, int, const TProjector&, TDisplayKind) override
    {
        // Taken while this layer is being drawn, before its own share is counted; the first layer
        // therefore notes 0.
        FSeen.push_back(FProgress.Fraction());
    }
    std::string AsSVG(TPoint, int, const TProjector&, TDisplayKind) override { return {}; }

private:
    const TWorkProgress& FProgress;
    std::vector<double>& FSeen;
};

// Reduces the log to the names in the order of the calls, so one comparison shows both which
// layers were asked and in what order.
std::vector<std::string> Names(const std::vector<TProbeItem::TCall>& ALog)
{
    std::vector<std::string> result;
    for (const auto& call : ALog)
        result.push_back(call.Item);
    return result;
}
} // namespace

TEST(NetGeometry, CentreAndRadiusForPaintBoxesAndExports)
{
    struct TCase
    {
        int Width, Height;
        TNetGeometry Expected;
    };
    // The borders take 25 pixels left and right and 20 at top and bottom; the radius is half of
    // the smaller side that remains. For 400 x 300 that leaves 350 x 260, so 130; for 1000 x 1000
    // it leaves 950 x 960, so 475. For 40 x 30 both remainders are negative and the radius stops
    // at 0.
    const TCase cases[] = {
        {400, 300, {{200, 150}, 130}},   // the paint box
        {800, 300, {{400, 150}, 130}},   // wide: the height decides
        {1000, 1000, {{500, 500}, 475}}, // the export size offered
        {401, 301, {{200, 150}, 130}},   // odd sizes truncate
        {40, 30, {{20, 15}, 0}},         // smaller than the borders: no net
    };
    TProjector projector;
    TDiagrammRenderer renderer(projector);
    for (const TCase& c : cases)
    {
        EXPECT_EQ(NetGeometry(c.Width, c.Height), c.Expected) << c.Width << " x " << c.Height;
        // The renderer draws with exactly this geometry.
        renderer.CalculateDiagrammParameter(c.Width, c.Height);
        // One renderer serves all the cases, so each calculation has to replace the values of the
        // size before.
        EXPECT_EQ((TNetGeometry{renderer.Center(), renderer.Radius()}), c.Expected) << c.Width << " x " << c.Height;
        EXPECT_EQ(renderer.Left(), 25);
        EXPECT_EQ(renderer.Top(), 20);
        EXPECT_EQ(renderer.Right(), c.Width - 25);
        EXPECT_EQ(renderer.Bottom(), c.Height - 20);
    }
}

TEST(DiagrammRenderer, EmptyListDrawsOnlyTheProjectionCircle)
{
    TProjector projector;
    TDiagrammRenderer renderer(projector);

    TRecordingCanvas canvas;
    // Colours the net itself does not use, so the last two canvas checks show that Draw leaves the
    // caller's pen and brush as it found them.
    canvas.Pen.Color = 0x00FF00;
    canvas.Brush.Color = 0xFF0000;
    renderer.Draw(canvas, 400, 300, dkColor);
    ASSERT_EQ(canvas.Calls().size(), 1u);
    const TCanvasCall& disc = canvas.Calls()[0];
    EXPECT_EQ(disc.Op, coEllipse);
    // The box around centre (200, 150) with radius 130: 200 - 130 = 70 and 150 - 130 = 20, up to
    // 330 and 280.
    EXPECT_EQ(disc.Points, (std::vector<TPoint>{{70, 20}, {330, 280}}));
    EXPECT_EQ(disc.Brush, (TCanvasBrush{0xFFFFFF, bsSolid}));
    EXPECT_EQ(disc.Pen.Color, 0x000000u);
    EXPECT_EQ(canvas.Pen.Color, 0x00FF00u);
    EXPECT_EQ(canvas.Brush.Color, 0xFF0000u);

    // In SVG the net is an outline 15 pixels smaller in radius, never greyed.
    const std::vector<std::string> lines = renderer.CreateSVGDocument(400, 300, dkMonochrome);
    // Three lines come before the circle and one closes the document. The radius is 130 - 15 =
    // 115.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], "<circle cx=\"200px\" cy=\"150px\" r=\"115px\" fill=\"none\" stroke=\"black\" />");
}

TEST(DiagrammRenderer, ActiveItemsInListOrderWithTheNetOfEachOutput)
{
    TProjector projector;
    TDiagrammRenderer renderer(projector);
    std::vector<TProbeItem::TCall> log;
    // The four layers differ in what matters here: active with SVG, inactive, active without SVG,
    // and one more active layer to show that the drawing goes on after the gaps.
    const auto first = Probe("first", log, true, "<g id=\"first\"/>");
    const auto hidden = Probe("hidden", log, false, "<g id=\"hidden\"/>");
    const auto silent = Probe("silent", log, true);
    const auto last = Probe("last", log, true, "<g id=\"last\"/>");
    for (TRIBase* item : std::initializer_list<TRIBase*>{first.get(), hidden.get(), silent.get(), last.get()})
        renderer.AddRenderItem(item);

    TRecordingCanvas canvas;
    renderer.Draw(canvas, 1000, 1000, dkMonochrome);
    EXPECT_EQ(Names(log), (std::vector<std::string>{"first", "silent", "last"}));
    for (const auto& call : log)
    {
        EXPECT_EQ(call.Center, (TPoint{500, 500}));
        EXPECT_EQ(call.Radius, 475);
        EXPECT_EQ(call.DisplayKind, dkMonochrome);
    }

    // Without this the names of the canvas drawing would still stand in front of those of the SVG
    // run.
    log.clear();
    const std::vector<std::string> lines = renderer.CreateSVGDocument(1000, 1000, dkColor);
    EXPECT_EQ(Names(log), (std::vector<std::string>{"first", "silent", "last"}));
    // The canvas radius of 475 less the 15 pixels of the SVG net.
    EXPECT_EQ(log[0].Radius, 460);
    // An active item without SVG still adds its (empty) line.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 4, lines.end() - 1),
              (std::vector<std::string>{"<g id=\"first\"/>", "", "<g id=\"last\"/>"}));
}

// A layer of a million data draws for seconds, away from the window's thread: the drawing's
// progress moves on with every layer drawn, up to the whole.
TEST(DiagrammRenderer, ADrawingsProgressMovesOnLayerByLayer)
{
    TProjector projector;
    TDiagrammRenderer renderer(projector);
    TWorkProgress progress;
    std::vector<double> seen;
    std::vector<std::unique_ptr<TProgressProbe>> layers;
    for (int i = 0; i < 4; ++i)
    {
        layers.push_back(TRIBase::Create<TProgressProbe>(progress, seen));
        layers.back()->SetActive(true);
        renderer.AddRenderItem(layers.back().get());
    }
    TRecordingCanvas canvas;
    {
        // Makes this progress the one the drawing reports to while the scope lasts; the value
        // stays readable after it has ended.
        const TWorkProgressScope scope(&progress);
        renderer.Draw(canvas, 1000, 1000, dkColor);
    }
    // Four layers count a quarter each. These fractions are exact in binary, so comparing doubles
    // for equality works here.
    EXPECT_EQ(seen, (std::vector<double>{0, 0.25, 0.5, 0.75}));
    EXPECT_EQ(progress.Fraction(), 1.0);
}

TEST(DiagrammRenderer, ListKeepsEachItemOnceAndNeverOwnsThem)
{
    TProjector projector;
    TDiagrammRenderer renderer(projector);
    std::vector<TProbeItem::TCall> log;
    const auto a = Probe("a", log, true);
    const auto b = Probe("b", log, true);
    renderer.AddRenderItem(a.get());
    renderer.AddRenderItem(b.get());
    // Adding a listed item again changes nothing: a keeps its place at the front instead of moving
    // behind b.
    renderer.AddRenderItem(a.get());
    EXPECT_EQ(renderer.RIList(), (std::vector<TRIBase*>{a.get(), b.get()}));

    const auto stranger = Probe("stranger", log, true);
    // Removing an item that was not added leaves the list as it is.
    renderer.RemoveRenderItem(stranger.get());
    renderer.RemoveRenderItem(a.get());
    EXPECT_EQ(renderer.RIList(), (std::vector<TRIBase*>{b.get()}));
    // After its removal a counts as new and goes to the end.
    renderer.AddRenderItem(a.get());
    EXPECT_EQ(renderer.RIList(), (std::vector<TRIBase*>{b.get(), a.get()}));
    renderer.ClearRenderItems();
    EXPECT_TRUE(renderer.RIList().empty());
    // The items are still the caller's: drawing them afterwards is fine.
    TRecordingCanvas canvas;
    a->Draw(canvas, {0, 0}, 1, projector, dkColor);
}

TEST(DiagrammRenderer, PictureShowsTheWhiteNetOnWhiteInsideTheFrame)
{
    TProjector projector;
    TDiagrammRenderer renderer(projector);
    std::vector<TProbeItem::TCall> log;
    const auto probe = Probe("probe", log, true);
    renderer.AddRenderItem(probe.get());
    const QImage image = renderer.CreateImage(400, 300, dkColor);
    // The mask drops the alpha byte, so only the colour is compared. Two opposite corners show the
    // black frame.
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(image.pixel(399, 299) & 0xFFFFFF, 0x000000u);
    // Inside the frame but left of the net, whose edge at this height is at x = 200 - 130 = 70.
    EXPECT_EQ(image.pixel(10, 150) & 0xFFFFFF, 0xFFFFFFu);
    // The outline of the net at its top (smoothed, all but black), and the item drawn over the
    // white disc at its centre.
    EXPECT_LT(qGray(image.pixel(200, 20)), 16);
    EXPECT_EQ(image.pixel(200, 100) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(image.pixel(200, 150) & 0xFFFFFF, 0xFF0000u);
}

TEST(DiagrammRenderer, NetWithDataAndStatisticsExportsWellFormedSVG)
{
    QTemporaryDir folder;
    TProjector projector;
    const TLinearList lines{TLinear::Create(110, 35), TLinear::Create(130, 45), TLinear::Create(120, 30),
                            TLinear::Create(125, 50), TLinear::Create(115, 42), TLinear::Create(120, 40)};
    TRichtungsStatistik statistik;
    // The statistics layers below get a pointer to this object and the line layer one to the data,
    // so both must live until the file is saved.
    statistik.LoadLineare(lines, dtLinear);

    std::vector<std::unique_ptr<TRIBase>> items;
    items.push_back(TRIBase::Create<TRINetz>());
    items.push_back(TRIBase::Create<TRINorth>());
    items.push_back(TRIBase::Create<TRIEigenvektoren>(&statistik));
    items.push_back(TRIBase::Create<TRISchwerpunkt>(&statistik));
    items.push_back(TRIBase::Create<TRIVertrauenskegel>(&statistik));
    items.push_back(TRIBase::Create<TRISphaerischerOeffnungsgrad>(&statistik));
    items.push_back(TRIBase::Create<TRILinear>(&lines));
    TDiagrammRenderer renderer(projector);
    for (const auto& item : items)
    {
        item->SetActive(true);
        renderer.AddRenderItem(item.get());
    }

    // The upper-case suffix is deliberate input: it has to select SVG just as a lower-case one
    // would.
    const QString fileName = folder.filePath("net.SVG");
    renderer.InternalSaveAs(fileName, 800, 600, dkColor);
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&file);
    int circles = 0;
    int paths = 0;
    // The loop also ends at the first XML error, because atEnd is true then too; only hasError
    // afterwards tells a complete document from a broken one.
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement)
        {
            circles += reader.name() == u"circle";
            paths += reader.name() == u"path";
        }
    ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString() << " at line " << reader.lineNumber();
    // The net circle, three eigenvector spots and the mean spot; cone and aperture as paths.
    EXPECT_GE(circles, 5);
    EXPECT_GE(paths, 2);
}
