/*
 * Checks the four layers that draw directional statistics: the mean spot, the eigenvector spots,
 * the cone of confidence and the spherical aperture. A test loads lines or planes into a
 * TRichtungsStatistik, creates layers that refer to it, and looks at both outputs, the recorded
 * canvas calls and the SVG text. Expected SVG is mostly put together with the same helper
 * functions the drawing routines offer, while circles on the canvas are projected back to the
 * sphere and measured there. Much of the rest concerns when a layer must stay silent: without
 * valid data, with an undefined direction or aperture, or with a cone not smaller than the
 * aperture.
 */
#include "Model/Base/RenderItemsStatistik.h"

#include "Mathematik/LinearMathematik.h"
#include "Mathematik/Projector.h"
#include "Mathematik/Richtungsstatistik.h"
#include "Model/Base/RecordingCanvas.h"
#include "Model/Base/ZeichenRoutinen.h"
#include "Model/SVGTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
const TPoint CCenter{200, 200};
constexpr int CRadius = 150;

// Six lines about 120/41: cylindricity 20 %, cone of confidence smaller than the aperture.
const TLinearList CCluster{TLinear::Create(110, 35), TLinear::Create(130, 45), TLinear::Create(120, 30),
                           TLinear::Create(125, 50), TLinear::Create(115, 42), TLinear::Create(120, 40)};
// Lines in the vertical north-south plane: cylindricity near 100 %.
const TLinearList CGirdle{TLinear::Create(0, 0),    TLinear::Create(0, 20),   TLinear::Create(0, 40),
                          TLinear::Create(0, 60),   TLinear::Create(0, 80),   TLinear::Create(180, 70),
                          TLinear::Create(180, 50), TLinear::Create(180, 30), TLinear::Create(180, 10)};
// Four poles about 210/50: the cone of confidence is wider than the aperture.
const TLinearList CPoles{TLinear::Create(200, 50), TLinear::Create(210, 40), TLinear::Create(220, 50),
                         TLinear::Create(210, 60)};

// One layer of each kind on the same statistics, for tests that put all of them through the same
// checks.
struct TLayers
{
    std::unique_ptr<TRISchwerpunkt> Schwerpunkt;
    std::unique_ptr<TRIEigenvektoren> Eigenvektoren;
    std::unique_ptr<TRIVertrauenskegel> Kegel;
    std::unique_ptr<TRISphaerischerOeffnungsgrad> Oeffnungsgrad;

    // The layers keep the pointer and do not own the statistics, so the statistics must outlive
    // them. A null pointer is accepted and gives layers that draw nothing.
    explicit TLayers(const TRichtungsStatistik* AStatistik)
        : Schwerpunkt(TRIBase::Create<TRISchwerpunkt>(AStatistik)),
          Eigenvektoren(TRIBase::Create<TRIEigenvektoren>(AStatistik)),
          Kegel(TRIBase::Create<TRIVertrauenskegel>(AStatistik)),
          Oeffnungsgrad(TRIBase::Create<TRISphaerischerOeffnungsgrad>(AStatistik))
    {
    }

    // The pointers stay owned by this struct. They are not const even for a const TLayers, since
    // unique_ptr does not pass its constness on, and so tests can still set colours through them.
    std::vector<TRIBase*> All() const
    {
        return {Schwerpunkt.get(), Eigenvektoren.get(), Kegel.get(), Oeffnungsgrad.get()};
    }
};

bool IsGrey(TGraphicsColor AColor)
{
    return Red(AColor) == Green(AColor) && Green(AColor) == Blue(AColor);
}

// Every "#RRGGBB" of an SVG text, checked for grey.
::testing::AssertionResult OnlyGreyColours(const std::string& ASVG)
{
    // The count makes a text without colours fail; otherwise a layer that wrote nothing would pass
    // as grey.
    int count = 0;
    for (std::size_t at = ASVG.find('#'); at != std::string::npos; at = ASVG.find('#', at + 1), ++count)
    {
        // A colour is grey when its three pairs of digits are equal, as in #808080. Near the end
        // of the text substr may return fewer than seven characters, which the size check turns
        // into a failure.
        const std::string colour = ASVG.substr(at, 7);
        if (colour.size() != 7 || colour.substr(1, 2) != colour.substr(3, 2) ||
            colour.substr(3, 2) != colour.substr(5, 2))
            return ::testing::AssertionFailure() << "colour " << colour << " in " << ASVG;
    }
    if (count == 0)
        return ::testing::AssertionFailure() << "no colour in " << ASVG;
    return ::testing::AssertionSuccess();
}

// The angle between two axes in degrees.
double AngleBetween(const TLinear& A, const TLinear& B)
{
    return AngleBetweenLinearsInRad(A, B) / CDegToRad;
}

// The points of every recorded line, in order, as one path: what a circle on the sphere drew.
std::vector<TPoint> LinePoints(const TRecordingCanvas& ACanvas)
{
    // Each line adds both its ends, so a point shared by two lines appears twice. That does no
    // harm to checks that look at the points one by one.
    std::vector<TPoint> result;
    for (const TCanvasCall& call : ACanvas.CallsOf(coLine))
        result.insert(result.end(), call.Points.begin(), call.Points.end());
    return result;
}
} // namespace

TEST(StatisticsLayers, NamesAndDefaults)
{
    // Names and default colours must be available without any statistics.
    const TLayers layers(nullptr);
    EXPECT_EQ(layers.Schwerpunkt->GetName(), "Schwerpunkt");
    EXPECT_EQ(layers.Eigenvektoren->GetName(), "Eigenvektoren");
    EXPECT_EQ(layers.Kegel->GetName(), "Vertrauenskegel");
    EXPECT_EQ(layers.Oeffnungsgrad->GetName(), "Sphär. Öffnungsgrad");
    for (TRIBase* item : layers.All())
        EXPECT_TRUE(item->GetActive()) << item->ClassName();
    EXPECT_EQ(layers.Schwerpunkt->GetColor(), 0x000000u);
    EXPECT_EQ(layers.Schwerpunkt->TextColor(), 0xFFFFFFu);
    EXPECT_EQ(layers.Eigenvektoren->GetColor(), 0x000000u);
    EXPECT_EQ(layers.Eigenvektoren->TextColor(), 0xFFFFFFu);
    EXPECT_EQ(layers.Kegel->GetColor(), 0x000000u);
    EXPECT_EQ(layers.Oeffnungsgrad->GetColor(), 0x0000FFu);
    // Files and the data tree create the layers by class name.
    for (const char* name :
         {"TRISchwerpunkt", "TRIEigenvektoren", "TRIVertrauenskegel", "TRISphaerischerOeffnungsgrad"})
        EXPECT_EQ(std::string(CreateRenderItem(name)->ClassName()), name);
}

TEST(StatisticsLayers, CloneDrawsTheSameStatisticsAndKeepsTheTextColour)
{
    TRichtungsStatistik statistik;
    auto spot = TRIBase::Create<TRISchwerpunkt>(&statistik);
    // Set before the handler is attached, so this change is not counted and the next call repeats
    // a colour already held.
    spot->SetTextColor(0x00FF00);
    int changes = 0;
    spot->SetOnChange([&](TRIBase*) { ++changes; });
    spot->SetTextColor(0x00FF00);
    EXPECT_EQ(changes, 0);
    spot->SetTextColor(0x123456);
    EXPECT_EQ(changes, 1);

    const std::unique_ptr<TRIBase> clone = spot->Clone();
    // The cast to a reference throws if the clone is of another class, which fails the test.
    const auto& copy = dynamic_cast<const TRISchwerpunkt&>(*clone);
    // Compares addresses: the clone refers to the same statistics object and has no copy of its
    // own.
    EXPECT_EQ(copy.RichtungsStatistik(), &statistik);
    EXPECT_EQ(copy.TextColor(), 0x123456u);
}

TEST(StatisticsLayers, InvalidOrMissingStatisticsDrawNothing)
{
    TProjector projector;
    TRichtungsStatistik empty;
    // An object loaded with an empty list stands for invalid data, next to the null pointer for
    // missing data.
    empty.LoadLineare({}, dtLinear);
    ASSERT_FALSE(empty.DataValid());
    for (const TRichtungsStatistik* statistik : std::initializer_list<const TRichtungsStatistik*>{nullptr, &empty})
    {
        const TLayers layers(statistik);
        // One canvas collects the calls of all four layers, so a single check afterwards covers
        // them all.
        TRecordingCanvas canvas;
        for (TRIBase* item : layers.All())
        {
            item->Draw(canvas, CCenter, CRadius, projector, dkColor);
            EXPECT_EQ(item->AsSVG(CCenter, CRadius, projector, dkColor), "") << item->ClassName();
        }
        EXPECT_TRUE(canvas.Calls().empty());
    }
}

TEST(StatisticsLayers, MeanSpotIsLabelledSAmongThePlottedPoles)
{
    TProjector projector;
    TRichtungsStatistik statistik;
    // With dtPlane the directions are taken as planes, given by their poles, which is why the
    // reported mean has to be converted before it can be compared with the spot.
    statistik.LoadLineare(CPoles, dtPlane);
    auto spot = TRIBase::Create<TRISchwerpunkt>(&statistik);
    spot->SetColor(0x0000FF);

    // The statistics report the mean plane; the spot sits at its pole, among the poles drawn.
    const TPoint pole = projector.Project(TLinear::Create(210, 50), CCenter, CRadius);
    TRecordingCanvas canvas;
    // A colour the spot itself does not use, so that the last check on the font can tell a
    // restored colour from one left behind.
    canvas.Font.Color = 0x00FF00;
    spot->Draw(canvas, CCenter, CRadius, projector, dkColor);
    const auto texts = canvas.CallsOf(coText);
    const auto discs = canvas.CallsOf(coEllipse);
    ASSERT_EQ(texts.size(), 1u);
    ASSERT_EQ(discs.size(), 1u);
    EXPECT_EQ(texts[0].Text, "S");
    EXPECT_EQ(texts[0].Font.Color, 0xFFFFFFu);
    EXPECT_EQ(discs[0].Brush.Color, 0x0000FFu);
    // An ellipse is recorded by two opposite corners of its box, and their average is the centre
    // of the disc.
    const TPoint discCenter{(discs[0].Points[0].X + discs[0].Points[1].X) / 2,
                            (discs[0].Points[0].Y + discs[0].Points[1].Y) / 2};
    // The four poles lie evenly about 210/50, but their mean need not fall exactly there and is
    // rounded to whole pixels, hence the slack of 2.
    EXPECT_NEAR(discCenter.X, pole.X, 2);
    EXPECT_NEAR(discCenter.Y, pole.Y, 2);
    EXPECT_EQ(canvas.Font.Color, 0x00FF00u);

    const std::string svg = spot->AsSVG(CCenter, CRadius, projector, dkColor);
    EXPECT_EQ(svg, SpotAsSVG(CCenter, CRadius, projector, statistik.SchwerpunktLinear().ToDataType(dtPlane), "#FF0000",
                             "S", "#FFFFFF", "Schwerpunkt"));
    EXPECT_EQ(CountOf(svg, "<g id=\"Schwerpunkt\">"), 1);
    EXPECT_TRUE(IsWellFormedSVG(svg));
}

TEST(StatisticsLayers, EigenvectorSpotsAreLabelledInAscendingOrder)
{
    TProjector projector;
    TRichtungsStatistik statistik;
    statistik.LoadLineare(CCluster, dtLinear);
    auto layer = TRIBase::Create<TRIEigenvektoren>(&statistik);

    TRecordingCanvas canvas;
    layer->Draw(canvas, CCenter, CRadius, projector, dkColor);
    const auto texts = canvas.CallsOf(coText);
    ASSERT_EQ(texts.size(), 3u);
    for (int i = 1; i <= 3; ++i)
    {
        // Eigenvectors are numbered from 1, the smallest eigenvalue, to 3, the largest, while the
        // recorded texts are indexed from 0.
        EXPECT_EQ(texts[i - 1].Text, std::to_string(i));
        EXPECT_EQ(texts[i - 1].Font.Color, 0xFFFFFFu);
    }

    const std::string svg = layer->AsSVG(CCenter, CRadius, projector, dkColor);
    std::string spots;
    // The expected text is built in the order 1, 2, 3, so a layer that wrote its spots in another
    // order would fail.
    for (int i = 1; i <= 3; ++i)
        spots += SpotAsSVG(CCenter, CRadius, projector, statistik.GetEigenLinear(i), "#000000", std::to_string(i),
                           "#FFFFFF", "");
    EXPECT_EQ(svg, SVGGroup("Eigenvektoren", spots));
    EXPECT_EQ(CountOf(svg, "<circle"), 3);
    EXPECT_TRUE(IsWellFormedSVG(svg));
}

TEST(StatisticsLayers, ConeOfConfidenceIsASmallCircleAboutTheMean)
{
    TProjector projector;
    TRichtungsStatistik statistik;
    statistik.LoadLineare(CCluster, dtLinear);
    // Both values are optional, and reading an empty one with * is undefined, so their presence is
    // checked before they are compared.
    ASSERT_TRUE(statistik.Vertrauenskegel() && statistik.SphaerischerOeffnungsgrad());
    // This is the condition for the cone to be drawn at all; the test on the four poles covers the
    // opposite case.
    ASSERT_LT(*statistik.Vertrauenskegel(), *statistik.SphaerischerOeffnungsgrad());
    auto cone = TRIBase::Create<TRIVertrauenskegel>(&statistik);
    cone->SetColor(0x00FF00);

    const std::string path = KleinKreisToSVGPath(projector, CCenter, CRadius, statistik.SchwerpunktLinear(),
                                                 statistik.Vertrauenskegel().value() * CDegToRad);
    EXPECT_EQ(cone->AsSVG(CCenter, CRadius, projector, dkColor),
              "<path d=\"" + path + "\" stroke=\"#00FF00\" fill=\"none\" />");

    TRecordingCanvas canvas;
    cone->Draw(canvas, CCenter, CRadius, projector, dkColor);
    const auto lines = canvas.CallsOf(coLine);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].Pen.Color, 0x00FF00u);
    EXPECT_EQ(lines[0].Pen.Width, 2);
    // The cone of 7.4 degrees about 120/41 stays within its angular radius of the mean.
    const TPoint mean = projector.Project(statistik.SchwerpunktLinear(), CCenter, CRadius);
    // Each drawn pixel is projected back to a direction, whose angle to the mean must be that of
    // the cone. With 90 degrees spread over a radius of 150 pixels, a pixel is worth about 0.6
    // degrees on average, so 1.5 leaves room for rounding.
    for (const TPoint& p : LinePoints(canvas))
    {
        const TLinear back = projector.ReverseProject(p, CCenter, CRadius);
        EXPECT_NEAR(AngleBetween(back, statistik.SchwerpunktLinear()), statistik.Vertrauenskegel().value(), 1.5)
            << p.X << "," << p.Y << " mean pixel " << mean.X << "," << mean.Y;
    }
}

TEST(StatisticsLayers, ConeNotSmallerThanTheApertureIsLeftOut)
{
    TProjector projector;
    TRichtungsStatistik statistik;
    statistik.LoadLineare(CPoles, dtPlane);
    ASSERT_TRUE(statistik.Vertrauenskegel() && statistik.SphaerischerOeffnungsgrad());
    // Equality belongs to this case too: a cone as wide as the aperture is left out.
    ASSERT_GE(*statistik.Vertrauenskegel(), *statistik.SphaerischerOeffnungsgrad());
    auto cone = TRIBase::Create<TRIVertrauenskegel>(&statistik);
    TRecordingCanvas canvas;
    cone->Draw(canvas, CCenter, CRadius, projector, dkColor);
    EXPECT_TRUE(canvas.Calls().empty());
    EXPECT_EQ(cone->AsSVG(CCenter, CRadius, projector, dkColor), "");
}

TEST(StatisticsLayers, ApertureOfAClusterIsASmallCircleAboutTheMean)
{
    TProjector projector;
    TRichtungsStatistik statistik;
    statistik.LoadLineare(CCluster, dtLinear);
    // Below 50 percent cylindricity the aperture is drawn as a small circle about the mean; from
    // 50 on it becomes an arc along the girdle.
    ASSERT_LT(statistik.Zylindrizitaet(), 50);
    auto aperture = TRIBase::Create<TRISphaerischerOeffnungsgrad>(&statistik);

    const std::string path = KleinKreisToSVGPath(projector, CCenter, CRadius, statistik.SchwerpunktLinear(),
                                                 statistik.SphaerischerOeffnungsgrad().value() * CDegToRad);
    EXPECT_EQ(aperture->AsSVG(CCenter, CRadius, projector, dkColor),
              "<path d=\"" + path + "\" stroke=\"#FF0000\" fill=\"none\" />");
    // 361 points in one piece.
    EXPECT_EQ(CountOf(path, "M"), 1);
    EXPECT_EQ(CountOf(path, "L"), 360);

    TRecordingCanvas canvas;
    aperture->Draw(canvas, CCenter, CRadius, projector, dkColor);
    for (const TPoint& p : LinePoints(canvas))
        EXPECT_NEAR(AngleBetween(projector.ReverseProject(p, CCenter, CRadius), statistik.SchwerpunktLinear()),
                    statistik.SphaerischerOeffnungsgrad().value(), 1.5);
}

// Scattered data (k below 4) define no spherical aperture: no circle is drawn for it, and the cone
// beside it is left out as well, as beside an aperture not larger than the cone.
TEST(StatisticsLayers, AnApertureTheDataDoNotDefineDrawsNothing)
{
    // The fixed seed repeats the same sample on each run, which the conditions asserted below
    // depend on.
    std::mt19937 random(3);
    std::normal_distribution<double> spread(0, 55);
    TLinearList scattered;
    // Adding 360 before std::fmod keeps the azimuth from going negative, because fmod keeps the
    // sign of its first argument: a spread of -200 gives 295 instead of -65. The plunge is
    // clamped, so 45 - 60 = -15 becomes 0.
    for (int i = 0; i < 400; ++i)
        scattered.push_back(
            TLinear::Create(std::fmod(135 + spread(random) + 360, 360), std::clamp(45 + spread(random), 0.0, 90.0)));
    TProjector projector;
    TRichtungsStatistik statistik;
    statistik.LoadLineare(scattered, dtLinear);
    // Makes sure the data do not count as a girdle, which would be drawn as an arc instead.
    ASSERT_LT(statistik.Zylindrizitaet(), 50);
    ASSERT_FALSE(statistik.SphaerischerOeffnungsgrad());
    // The cone has a value of its own here, so its absence from the drawing can only come from the
    // undefined aperture.
    ASSERT_TRUE(statistik.Vertrauenskegel());
    auto aperture = TRIBase::Create<TRISphaerischerOeffnungsgrad>(&statistik);
    auto cone = TRIBase::Create<TRIVertrauenskegel>(&statistik);
    // The casts give both pointers one type, without which the element type of the braced list
    // cannot be deduced.
    for (TRIBase* item : {static_cast<TRIBase*>(aperture.get()), static_cast<TRIBase*>(cone.get())})
    {
        TRecordingCanvas canvas;
        item->Draw(canvas, CCenter, CRadius, projector, dkColor);
        EXPECT_TRUE(canvas.Calls().empty()) << item->ClassName();
        EXPECT_EQ(item->AsSVG(CCenter, CRadius, projector, dkColor), "") << item->ClassName();
    }
}

// Eigenvectors whose eigenvalues are equal have no direction of their own and get no spot; data
// without scatter have an aperture and a cone of 0, which draw nothing. One line once showed
// spots 1 and 2 at 22/14 and 270/56, and three identical lines an aperture circle of 0.7 degrees.
// A perfect girdle (nine horizontal lines 20 degrees apart) has no main direction for its arc.
TEST(StatisticsLayers, DirectionsTheDataLeaveOpenAreNotDrawn)
{
    // Azimuths 0, 20 and so on up to 160 make nine lines spread evenly over the half circle. Going
    // on to 180 would repeat the first axis.
    TLinearList horizontal;
    for (int a = 0; a <= 160; a += 20)
        horizontal.push_back(TLinear::Create(a, 0));
    const struct
    {
        const char* Name;
        TLinearList Lines;
        // The labels expected, in drawing order. Lines on a single axis have eigenvalues in the
        // proportion 0, 0, 1, so 1 and 2 are tied and only 3 remains. The nine horizontal lines
        // give 0, 0.5, 0.5, which ties 2 and 3 and leaves only 1, the vertical. Two different axes
        // that are not at right angles give three distinct values.
        std::vector<std::string> Spots;
    } cases[] = {
        {"one line", {TLinear::Create(22, 14)}, {"3"}},
        {"three identical lines", TLinearList(3, TLinear::Create(120, 30)), {"3"}},
        {"two opposite lines", {TLinear::Create(90, 0), TLinear::Create(270, 0)}, {"3"}},
        {"nine horizontal lines", horizontal, {"1"}},
        {"two lines", {TLinear::Create(120, 30), TLinear::Create(200, 45)}, {"1", "2", "3"}},
    };
    TProjector projector;
    for (const auto& c : cases)
    {
        // Adds the name of the case to any failure message below, as all cases share the same
        // lines of code.
        SCOPED_TRACE(c.Name);
        TRichtungsStatistik statistik;
        statistik.LoadLineare(c.Lines, dtLinear);
        TLayers layers(&statistik);
        TRecordingCanvas canvas;
        layers.Eigenvektoren->Draw(canvas, CCenter, CRadius, projector, dkColor);
        std::vector<std::string> labels;
        for (const TCanvasCall& call : canvas.CallsOf(coText))
            labels.push_back(call.Text);
        // Comparing the whole lists checks the number of spots and their order at once.
        EXPECT_EQ(labels, c.Spots);
        EXPECT_EQ(CountOf(layers.Eigenvektoren->AsSVG(CCenter, CRadius, projector, dkColor), "<circle"),
                  static_cast<int>(c.Spots.size()));
        // When all three directions are defined, an aperture and a cone may rightly be drawn, so
        // the checks for silence do not apply.
        if (c.Spots.size() == 3)
            continue;
        for (TRIBase* item :
             {static_cast<TRIBase*>(layers.Oeffnungsgrad.get()), static_cast<TRIBase*>(layers.Kegel.get())})
        {
            TRecordingCanvas nothing;
            item->Draw(nothing, CCenter, CRadius, projector, dkColor);
            EXPECT_TRUE(nothing.Calls().empty()) << item->ClassName();
            EXPECT_EQ(item->AsSVG(CCenter, CRadius, projector, dkColor), "") << item->ClassName();
        }
    }
}

TEST(StatisticsLayers, ApertureOfAGirdleIsAnArcOfTheGirdle)
{
    TProjector projector;
    TRichtungsStatistik statistik;
    statistik.LoadLineare(CGirdle, dtLinear);
    // Guards the choice of data: only from 50 percent cylindricity on is the arc drawn that the
    // rest of the test expects.
    ASSERT_GE(statistik.Zylindrizitaet(), 50);
    auto aperture = TRIBase::Create<TRISphaerischerOeffnungsgrad>(&statistik);

    // The largest eigenvector turned about the smallest in steps of 4 degrees, both ways, over
    // half the circular aperture.
    const double end = statistik.ZirkulaererOeffnungsgrad() / 2 * CDegToRad;
    const std::string path = TeilKreisToSVGPath(projector, CCenter, CRadius, statistik.GetEigenLinear(3),
                                                statistik.GetEigenLinear(1), 0, 4 * CDegToRad, end);
    EXPECT_EQ(aperture->AsSVG(CCenter, CRadius, projector, dkColor),
              "<path d=\"" + path + "\" stroke=\"#FF0000\" fill=\"none\" />");

    // Every point of the arc lies in the girdle: 90 degrees from the smallest eigenvector.
    TRecordingCanvas canvas;
    aperture->Draw(canvas, CCenter, CRadius, projector, dkColor);
    const std::vector<TPoint> points = LinePoints(canvas);
    // An empty list would let the loop pass without a check and leave no first line to read the
    // colour from afterwards.
    ASSERT_FALSE(points.empty());
    for (const TPoint& p : points)
        EXPECT_NEAR(AngleBetween(projector.ReverseProject(p, CCenter, CRadius), statistik.GetEigenLinear(1)), 90, 1.5);
    EXPECT_EQ(canvas.CallsOf(coLine)[0].Pen.Color, 0x0000FFu);
}

TEST(StatisticsLayers, MonochromeOutputIsGreyOnCanvasAndInSVG)
{
    TProjector projector;
    TRichtungsStatistik statistik;
    // The cluster is used because its cone is smaller than its aperture, so all four layers have
    // something to draw.
    statistik.LoadLineare(CCluster, dtLinear);
    const TLayers layers(&statistik);
    // The three parts of this colour differ (red F0, green 80, blue 20), so a colour that skipped
    // the conversion cannot pass for grey.
    for (TRIBase* item : layers.All())
        item->SetColor(0x2080F0);
    layers.Schwerpunkt->SetTextColor(0x00FFFF);
    layers.Eigenvektoren->SetTextColor(0xFF00FF);

    for (TRIBase* item : layers.All())
    {
        TRecordingCanvas canvas;
        item->Draw(canvas, CCenter, CRadius, projector, dkMonochrome);
        ASSERT_FALSE(canvas.Calls().empty()) << item->ClassName();
        for (const TCanvasCall& call : canvas.Calls())
        {
            // Pen, brush and font are checked on every call, even where the call does not use
            // them, so a tool left in colour is noticed too.
            EXPECT_TRUE(IsGrey(call.Pen.Color)) << item->ClassName() << ": " << call;
            EXPECT_TRUE(IsGrey(call.Brush.Color)) << item->ClassName() << ": " << call;
            EXPECT_TRUE(IsGrey(call.Font.Color)) << item->ClassName() << ": " << call;
        }
        EXPECT_TRUE(OnlyGreyColours(item->AsSVG(CCenter, CRadius, projector, dkMonochrome))) << item->ClassName();
    }
}
