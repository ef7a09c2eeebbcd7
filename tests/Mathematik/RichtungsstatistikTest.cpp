#include "Mathematik/Richtungsstatistik.h"

#include "Mathematik/Translate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
TLinear L(double AAlpha, double APhi)
{
    return TLinear::Create(AAlpha, APhi);
}

// Counts the signals of a statistics object.
struct TSignalCounter
{
    explicit TSignalCounter(TRichtungsStatistik& AStatistik)
    {
        AStatistik.OnChangeBroadcast().RegisterCallback(
            this, [this](int, TObject*) { ++Count; }, 1);
    }
    int Count = 0;
};

std::vector<std::string> ValueColumn(const TRichtungsStatistik& AStatistik)
{
    const auto Table = AStatistik.CreateDataImportContainer();
    std::vector<std::string> Result;
    for (int R = 0; R < Table->GetRowCount(); ++R)
        Result.emplace_back(Table->GetText(R, 1));
    return Result;
}

// ACount lines drawn evenly from the azimuths and plunges between the bounds given.
std::vector<TLinear> RandomLines(unsigned ASeed, int ACount, std::pair<double, double> AAzimuths,
                                 std::pair<double, double> APlunges)
{
    std::mt19937 Random(ASeed);
    std::uniform_real_distribution<double> Azimuth(AAzimuths.first, AAzimuths.second);
    std::uniform_real_distribution<double> Plunge(APlunges.first, APlunges.second);
    std::vector<TLinear> Lines;
    for (int I = 0; I < ACount; ++I)
        Lines.push_back(L(Azimuth(Random), Plunge(Random)));
    return Lines;
}

// Every number the statistics give; -1 for one they leave undefined.
std::vector<double> Values(const TRichtungsStatistik& AStatistik)
{
    std::vector<double> Result = {AStatistik.RegelungsgradProzent(),
                                  AStatistik.Konzentrationsparameter().value_or(-1),
                                  AStatistik.Vertrauenskegel().value_or(-1),
                                  AStatistik.SphaerischerOeffnungsgrad().value_or(-1),
                                  AStatistik.Zylindrizitaet(),
                                  AStatistik.ZirkulaererOeffnungsgrad()};
    for (int I = 1; I <= 3; ++I)
        Result.push_back(AStatistik.GetEigenwert(I));
    return Result;
}

bool AllPairsNonNegative(const TVector3Array& AVectors)
{
    for (std::size_t I = 0; I < AVectors.size(); ++I)
        for (std::size_t J = I + 1; J < AVectors.size(); ++J)
            if (AVectors[I] * AVectors[J] < 0)
                return false;
    return true;
}
} // namespace

TEST(Richtungsstatistik, WithoutDataTheTableHoldsCaptionsOnly)
{
    TRichtungsStatistik Statistik;
    TSignalCounter Signals(Statistik);
    Statistik.LoadLineare({}, dtLinear);
    EXPECT_FALSE(Statistik.DataValid());
    EXPECT_TRUE(Statistik.CenterOfGravityIsStable());
    EXPECT_EQ(Signals.Count, 1);

    const auto Table = Statistik.CreateDataImportContainer();
    ASSERT_EQ(Table->GetRowCount(), 13);
    ASSERT_EQ(Table->GetColCount(), 2);
    const std::vector<std::string> Captions = {"Anzahl Daten",
                                               "Regelungsgrad [%]",
                                               "Konzentrationsparameter",
                                               "Vertrauenskegel",
                                               "Konfidenz [%]",
                                               "Sphärischer Öffnungsgrad",
                                               "Schwerpunkt",
                                               "Eigenwert/Vektor 1",
                                               "Eigenwert/Vektor 2",
                                               "Eigenwert/Vektor 3",
                                               "Zylindrizität",
                                               "Verteilungsart",
                                               "Zirkulärer Öffnungsgrad"};
    for (int R = 0; R < 13; ++R)
    {
        EXPECT_EQ(Table->GetText(R, 0), Captions[R]);
        EXPECT_EQ(Table->GetText(R, 1), "") << "row " << R;
    }
}

TEST(Richtungsstatistik, CaptionsAreTranslated)
{
    SetTranslateHook([](const char* AContext, const char* ASource)
                     { return std::string(AContext) + ":" + std::string(ASource); });
    TRichtungsStatistik Statistik;
    Statistik.LoadLineare({L(0, 0), L(90, 0)}, dtLinear);
    const auto Table = Statistik.CreateDataImportContainer();
    SetTranslateHook(nullptr);
    EXPECT_EQ(Table->GetText(0, 0), "Richtungsstatistik:Anzahl Daten");
    EXPECT_EQ(Table->GetText(9, 0), "Richtungsstatistik:Eigenwert/Vektor 3");
    EXPECT_EQ(Table->GetText(11, 1), "Richtungsstatistik:Gürtel");
}

TEST(Richtungsstatistik, TwoHorizontalLinesGiveTheGirdleTable)
{
    TRichtungsStatistik Statistik;
    Statistik.LoadLineare({L(0, 0), L(90, 0)}, dtLinear);
    ASSERT_TRUE(Statistik.DataValid());
    ASSERT_TRUE(Statistik.GetEigenwerteValid());
    EXPECT_NEAR(Statistik.RegelungsgradProzent(), 41.42135623730951, 1e-9);
    EXPECT_NEAR(Statistik.Konzentrationsparameter().value_or(-1), 1.7071067811865475, 1e-9);
    EXPECT_FALSE(Statistik.SphaerischerOeffnungsgrad()) << "k below 4";
    EXPECT_FALSE(Statistik.Vertrauenskegel()) << "the arccos argument is below -1";
    EXPECT_TRUE(Statistik.CenterOfGravityIsStable()) << "a dot product of 0 is stable";
    EXPECT_EQ(Statistik.VerteilungsArt(), vaGuertel);

    const std::vector<std::string> Expected = {"2",     "41.4 %", " 1.7",           "---",         "95 %",
                                               "---",   " 45/ 0", "0.000    90/90", "0.500   ---", "0.500   ---",
                                               "100 %", "Gürtel", "180 °"};
    EXPECT_EQ(ValueColumn(Statistik), Expected);
}

TEST(Richtungsstatistik, TableValuesUseTheGivenNumberFormat)
{
    // What the statistics window shows in a German locale.
    TRichtungsStatistik Statistik;
    Statistik.LoadLineare({L(0, 0), L(90, 0)}, dtLinear);
    const auto Table = Statistik.CreateDataImportContainer(TFormatSettings{',', '.'});
    EXPECT_EQ(Table->GetText(1, 1), "41,4 %");
    EXPECT_EQ(Table->GetText(2, 1), " 1,7");
    EXPECT_EQ(Table->GetText(3, 1), "---");
    EXPECT_EQ(Table->GetText(7, 1), "0,000    90/90");
    EXPECT_EQ(Table->GetText(0, 0), Statistik.CreateDataImportContainer()->GetText(0, 0)) << "captions unchanged";
}

TEST(Richtungsstatistik, SingleDatumAsLineAndAsPlanePole)
{
    TRichtungsStatistik Statistik;
    Statistik.LoadLineare({L(30, 40)}, dtLinear);
    EXPECT_EQ(Statistik.GetCount(), 1);
    EXPECT_EQ(Statistik.SchwerpunktLinear(), L(30, 40));
    EXPECT_EQ(Statistik.GetEigenLinear(3), L(30, 40));

    // Plane data come as poles: the mean is reported as the plane, the eigenvectors stay poles.
    Statistik.LoadLineare({L(30, 40)}, dtPlane);
    EXPECT_EQ(Statistik.SchwerpunktLinear(), L(210, 50));
    EXPECT_EQ(Statistik.GetEigenLinear(3), L(30, 40));
}

TEST(Richtungsstatistik, IdenticalDataAreFullyConcentratedDespiteRounding)
{
    // The resultant of these two misses 2 by one ulp: no scatter all the same, so no k (it would be
    // infinite), and a cone and an aperture of exactly 0.
    TRichtungsStatistik Statistik;
    Statistik.LoadLineare({L(0.3, 1.7), L(0.3, 1.7)}, dtLinear);
    EXPECT_FALSE(Statistik.Konzentrationsparameter());
    EXPECT_EQ(ValueColumn(Statistik)[2], "---");
    EXPECT_EQ(Statistik.Vertrauenskegel(), 0.0);
    EXPECT_EQ(Statistik.SphaerischerOeffnungsgrad(), 0.0);
}

// Data sets at the edges of what the statistics define. The references were computed once with
// numpy (eigh of the normalised tensor; k, apertures and cone by their formulas with the
// hemisphere-consistent resultant). A value the data do not define shows "---", an eigenvalue that
// is 0 is exactly 0, and an eigenvector whose eigenvalue equals another one has no direction.
// Three identical lines once showed k 9999.9 and an aperture of 0.7 degrees, and one line the
// eigenvectors 1 and 2 of its two zero eigenvalues.
TEST(Richtungsstatistik, DegenerateSetsShowTheirValuesAndMarkWhatTheyLeaveUndefined)
{
    struct TCase
    {
        const char* Name;
        std::vector<TLinear> Lines;
        std::optional<double> K;
        std::array<double, 3> Eigenwerte;
        std::vector<std::string> Table;
    };
    const std::vector<TCase> Cases = {
        {"one line",
         {L(30, 40)},
         std::nullopt,
         {0, 0, 1},
         {"1", "100.0 %", "---", "---", "95 %", "  0.0 °", " 30/40", "0.000   ---", "0.000   ---", "1.000    30/40",
          " 0 %", "Cluster", "  0 °"}},
        {"two lines",
         {L(120, 30), L(200, 45)},
         3.433320943884766,
         {0, 0.270055, 0.729945},
         {"2", "70.9 %", " 3.4", "---", "95 %", "---", "155/45", "0.000   358/43", "0.270   257/11", "0.730   155/45",
          "95 %", "Gürtel", " 95 °"}},
        {"three identical lines",
         {L(120, 30), L(120, 30), L(120, 30)},
         std::nullopt,
         {0, 0, 1},
         {"3", "100.0 %", "---", "  0.0 °", "95 %", "  0.0 °", "120/30", "0.000   ---", "0.000   ---", "1.000   120/30",
          " 0 %", "Cluster", "  0 °"}},
        {"four coplanar lines",
         {L(45, 20), L(45, 45), L(45, 70), L(225, 75)},
         5.2078658654864025,
         {0, 0.251936, 0.748064},
         {"4", "71.2 %", " 5.2", " 44.6 °", "95 %", " 32.5 °", " 45/60", "0.000   135/ 0", "0.252   225/32",
          "0.748    45/58", "94 %", "Gürtel", " 90 °"}},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TRichtungsStatistik Statistik;
        Statistik.LoadLineare(Case.Lines, dtLinear);
        ASSERT_TRUE(Statistik.GetEigenwerteValid());
        EXPECT_EQ(ValueColumn(Statistik), Case.Table);
        EXPECT_EQ(Statistik.Konzentrationsparameter().has_value(), Case.K.has_value());
        if (Case.K)
            EXPECT_NEAR(*Statistik.Konzentrationsparameter(), *Case.K, 1e-9);
        for (int I = 1; I <= 3; ++I)
            if (Case.Eigenwerte[I - 1] == 0)
                EXPECT_EQ(Statistik.GetEigenwert(I), 0.0) << I;
            else
                EXPECT_NEAR(Statistik.GetEigenwert(I), Case.Eigenwerte[I - 1], 1e-6) << I;
    }

    // Two opposite lines are one axis: as three identical ones, whichever end the mean and the main
    // eigenvector name.
    TRichtungsStatistik Statistik;
    Statistik.LoadLineare({L(90, 0), L(270, 0)}, dtLinear);
    const std::vector<std::string> Table = ValueColumn(Statistik);
    EXPECT_EQ(std::vector<std::string>(Table.begin(), Table.begin() + 6),
              (std::vector<std::string>{"2", "100.0 %", "---", "  0.0 °", "95 %", "  0.0 °"}));
    EXPECT_TRUE(Table[6] == " 90/ 0" || Table[6] == "270/ 0") << Table[6];
    EXPECT_EQ(Table[7], "0.000   ---");
    EXPECT_EQ(Table[8], "0.000   ---");
    EXPECT_TRUE(Table[9] == "1.000    90/ 0" || Table[9] == "1.000   270/ 0") << Table[9];

    // No data: captions only.
    Statistik.LoadLineare({}, dtLinear);
    for (const std::string& Value : ValueColumn(Statistik))
        EXPECT_EQ(Value, "");
}

TEST(Richtungsstatistik, PerfectGirdleKeepsCircularApertureDefined)
{
    // The middle eigenvalue of these two comes out as 0.5 + 1 ulp: arcsin of sqrt(1 + ulp).
    TRichtungsStatistik Statistik;
    Statistik.LoadLineare({L(176.5, 0), L(266.5, 0)}, dtLinear);
    ASSERT_GT(2 * Statistik.GetEigenwert(2), 1.0);
    EXPECT_EQ(Statistik.ZirkulaererOeffnungsgrad(), 180);
}

// Lines just west of north have their centre of gravity and their main axis at north, 0, as
// every list holds it: both were once read as 360/30.
TEST(Richtungsstatistik, CentreAndAxisJustWestOfNorthReadAsNorth)
{
    TRichtungsStatistik statistik;
    statistik.LoadLineare({L(359.6, 30), L(359.7, 31), L(359.8, 29)}, dtLinear);
    EXPECT_EQ(statistik.SchwerpunktLinear(), L(0, 30));
    EXPECT_TRUE(statistik.SchwerpunktLinear().IsValid());
    ASSERT_TRUE(statistik.GetEigenwerteValid());
    EXPECT_EQ(statistik.GetEigenLinear(3), L(0, 30));
    const std::vector<std::string> values = ValueColumn(statistik);
    EXPECT_EQ(values[6], "  0/30");
    EXPECT_TRUE(values[9].ends_with("  0/30")) << values[9];
}

TEST(Richtungsstatistik, MeanAndStabilityOfOpposedLines)
{
    TRichtungsStatistik Statistik;
    Statistik.LoadLineare({L(10, 10), L(190, 10)}, dtLinear);
    EXPECT_FALSE(Statistik.CenterOfGravityIsStable());
    // Sorted by descending azimuth, (190, 10) comes first; (10, 10) counts from its other end.
    EXPECT_EQ(Statistik.SchwerpunktLinear(), L(190, 0));
}

TEST(Richtungsstatistik, ConfidenceRecomputesSignalsAndRejectsImpossibleLevels)
{
    TRichtungsStatistik Statistik;
    TSignalCounter Signals(Statistik);
    Statistik.SetKonfidenz(95);
    EXPECT_EQ(Signals.Count, 0) << "the current value changes nothing";

    Statistik.LoadLineare({L(10, 50), L(14, 55), L(8, 47), L(12, 52), L(5, 51)}, dtLinear);
    const double Cone95 = Statistik.Vertrauenskegel().value_or(0);
    ASSERT_GT(Cone95, 0);
    Statistik.SetKonfidenz(99);
    EXPECT_EQ(Signals.Count, 2);
    const double Cone99 = Statistik.Vertrauenskegel().value_or(0);
    EXPECT_GT(Cone99, Cone95);
    EXPECT_EQ(ValueColumn(Statistik)[4], "99 %");

    Statistik.Reset();
    EXPECT_EQ(Signals.Count, 3);
    EXPECT_EQ(Statistik.Konfidenz(), 95);
    EXPECT_EQ(Statistik.Vertrauenskegel(), Cone99) << "nothing is recomputed until the next load";

    for (double Bad : {0.0, 100.0, -5.0, 150.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(Statistik.SetKonfidenz(Bad), ERangeError) << Bad;
    EXPECT_EQ(Statistik.Konfidenz(), 95);
    EXPECT_EQ(Signals.Count, 3);
}

// Fisher's cone holds for any concentration; the data leave it undefined only where its arccos
// argument leaves [-1, 1] or there is a single datum, and the table then says so instead of
// showing a number. The spherical aperture is an approximation for k from 4 on. 500 scattered
// lines once showed a cone of 0.0 degrees for k 3.5, where the formula gives about 4.
TEST(Richtungsstatistik, ConeAndApertureAreShownWhereDefinedAndMarkedWhereNot)
{
    // Two lines 54 degrees apart have k >= 4 but an arccos argument below -1 at 95 %.
    TRichtungsStatistik Statistik;
    Statistik.LoadLineare({L(0, 40), L(180, 86)}, dtLinear);
    ASSERT_GE(Statistik.Konzentrationsparameter().value_or(0), 4);
    EXPECT_FALSE(Statistik.Vertrauenskegel());
    EXPECT_TRUE(Statistik.SphaerischerOeffnungsgrad());
    EXPECT_EQ(ValueColumn(Statistik)[3], "---");

    // Scattered about one direction (k between 2 and 4): the cone by Fisher's formula, checked against the
    // same formula written out here; no aperture.
    std::mt19937 Random(11);
    std::normal_distribution<double> Spread(0, 55);
    std::vector<TLinear> Lines;
    for (int I = 0; I < 400; ++I)
    {
        const TLinear Line = L(std::fmod(135 + Spread(Random) + 360, 360), std::clamp(45 + Spread(Random), 0.0, 90.0));
        Lines.push_back(Line);
    }
    Statistik.LoadLineare(Lines, dtLinear);
    const double N = 400;
    ASSERT_TRUE(Statistik.Konzentrationsparameter());
    const double K = *Statistik.Konzentrationsparameter();
    ASSERT_GT(K, 2);
    ASSERT_LT(K, 4);
    const double R = N - (N - 1) / K;
    const double Expected =
        std::acos(1 - (N - R) / R * (std::pow(20.0, 1 / (N - 1)) - 1)) * 180 / 3.14159265358979323846;
    ASSERT_TRUE(Statistik.Vertrauenskegel());
    EXPECT_NEAR(*Statistik.Vertrauenskegel(), Expected, 1e-9);
    EXPECT_GT(*Statistik.Vertrauenskegel(), 1);
    EXPECT_FALSE(Statistik.SphaerischerOeffnungsgrad());
    EXPECT_EQ(ValueColumn(Statistik)[5], "---");
    EXPECT_NE(ValueColumn(Statistik)[3], "---");
}

TEST(Richtungsstatistik, EigenIndicesOutsideOneToThreeRaise)
{
    TRichtungsStatistik Statistik;
    Statistik.LoadLineare({L(30, 40)}, dtLinear);
    try
    {
        Statistik.GetEigenwert(0);
        FAIL() << "no exception";
    }
    catch (const ERangeError& E)
    {
        EXPECT_STREQ(E.what(), "Index 0 ungültig (1..3)");
    }
    EXPECT_THROW(Statistik.GetEigenLinear(4), ERangeError);
}

TEST(Richtungsstatistik, StabilityAgreesWithThePairwiseTestOnLargeSets)
{
    struct TSetCase
    {
        const char* Name;
        double AzimuthFrom, AzimuthTo, PlungeFrom, PlungeTo;
    };
    // Sets on both sides of the answer, several with pairs at or near 90 degrees.
    const TSetCase Cases[] = {
        {"TightCluster", 100, 130, 40, 60},
        {"Octant", 0, 90, 0, 90},
        {"WideCap", 0, 360, 50, 90},
        {"CapBeyondStability", 0, 360, 40, 90},
        {"HorizontalQuarter", 10, 100, 0, 0},
        {"HorizontalJustOverQuarter", 10, 100.5, 0, 0},
        {"Girdle", 30, 30, 0, 90},
        {"WholeDegreeOctant", 0, 90, 0, 90},
        {"WholeDegreeWideCap", 0, 360, 45, 90},
        {"Everything", 0, 360, 0, 90},
    };
    std::mt19937 Random(11);
    for (const TSetCase& Case : Cases)
        for (int N : {65, 300, 2000})
        {
            std::uniform_real_distribution<double> Azimuth(Case.AzimuthFrom, Case.AzimuthTo);
            std::uniform_real_distribution<double> Plunge(Case.PlungeFrom, Case.PlungeTo);
            std::vector<TLinear> Lines;
            // The end members of each range, so that extreme pairs are present.
            Lines.push_back(L(Case.AzimuthFrom, Case.PlungeFrom));
            Lines.push_back(L(Case.AzimuthTo, Case.PlungeFrom));
            while (static_cast<int>(Lines.size()) < N)
                Lines.push_back(L(Azimuth(Random), Plunge(Random)));
            if (std::string(Case.Name).starts_with("WholeDegree"))
                for (auto& Line : Lines)
                    Line = Line.RoundGrad();
            if (std::string(Case.Name) == "Girdle")
                for (auto& Line : Lines)
                    Line = Random() % 2 ? Line : L(Line.Alpha() + 180, Line.Phi());

            TRichtungsStatistik Statistik;
            Statistik.LoadLineare(Lines, dtLinear);
            const bool Expected = AllPairsNonNegative(CreateArrayFromLinearListForRichtungsStatistik(Statistik.List()));
            EXPECT_EQ(Statistik.CenterOfGravityIsStable(), Expected) << Case.Name << " n=" << N;
        }
}

TEST(Richtungsstatistik, StabilityOfLongListsGoneThroughInParts)
{
    // Long lists are searched in parts on several cores; the answers here are known by
    // construction: a cluster narrower than 90 degrees is stable, and one line square to it or
    // beyond, wherever it lies in the list, makes it unstable.
    const std::vector<TLinear> Cluster = RandomLines(23, 100000, {100, 130}, {40, 60});
    struct TCase
    {
        const char* Name;
        std::size_t At;
        TLinear Outsider;
        bool Stable;
    };
    const TCase Cases[] = {
        {"ClusterAlone", 0, L(0, 0), true},
        {"OpposedNearTheEnd", 99990, L(300, 10), false},
        {"OpposedInAMiddlePart", 70000, L(290, 30), false},
        {"OpposedAtTheStart", 0, L(310, 5), false},
    };
    for (const TCase& Case : Cases)
    {
        std::vector<TLinear> Lines = Cluster;
        if (!Case.Stable)
            Lines.insert(Lines.begin() + std::ptrdiff_t(Case.At), Case.Outsider);
        TRichtungsStatistik Statistik;
        Statistik.LoadLineare(Lines, dtLinear);
        EXPECT_EQ(Statistik.CenterOfGravityIsStable(), Case.Stable) << Case.Name;
    }
}

TEST(Richtungsstatistik, ReloadingGivesWhatAFreshObjectGives)
{
    // The object keeps its arrays from one load to the next: nothing of a longer list before may
    // show in the results of a shorter one after it.
    std::mt19937 Random(5);
    std::uniform_real_distribution<double> Azimuth(0, 360);
    std::uniform_real_distribution<double> Plunge(0, 90);
    std::vector<TLinear> Long, Short;
    for (int I = 0; I < 60000; ++I)
        Long.push_back(L(Azimuth(Random), Plunge(Random)));
    for (int I = 0; I < 40000; ++I)
        Short.push_back(L(150 + Azimuth(Random) / 20, I % 4 == 0 ? 0 : 30 + Plunge(Random) / 10));
    TRichtungsStatistik Reused;
    Reused.LoadLineare(Long, dtLinear);
    Reused.LoadLineare(Short, dtLinear);
    TRichtungsStatistik Fresh;
    Fresh.LoadLineare(Short, dtLinear);

    EXPECT_EQ(Reused.List(), Fresh.List());
    EXPECT_EQ(ValueColumn(Reused), ValueColumn(Fresh));
    EXPECT_EQ(Values(Reused), Values(Fresh));
}

TEST(Richtungsstatistik, AConfidenceChangeGivesWhatAFreshComputationGives)
{
    // A new confidence recomputes only the cone: every result must still be what data loaded at
    // that confidence give, for a cone that is defined, one the data leave undefined, a single
    // datum, planes, and a list long enough to be summed in parts.
    const std::vector<TLinear> Long = RandomLines(11, 50000, {100, 130}, {20, 50});
    struct TCase
    {
        const char* Name;
        std::vector<TLinear> Data;
        TDataType DataType;
    };
    const TCase Cases[] = {
        {"concentrated", {L(10, 50), L(14, 55), L(8, 47), L(12, 52), L(5, 51)}, dtLinear},
        {"spread, no cone", {L(0, 0), L(120, 0), L(240, 0)}, dtLinear},
        {"single datum", {L(33, 44)}, dtLinear},
        {"planes", {L(200, 30), L(210, 35), L(190, 28), L(205, 40)}, dtPlane},
        {"long", Long, dtLinear},
    };
    for (const TCase& Case : Cases)
        for (const double Level : {90.0, 99.0})
        {
            TRichtungsStatistik Changed;
            Changed.LoadLineare(Case.Data, Case.DataType);
            TSignalCounter Signals(Changed);
            Changed.SetKonfidenz(Level);
            TRichtungsStatistik Fresh;
            Fresh.SetKonfidenz(Level);
            Fresh.LoadLineare(Case.Data, Case.DataType);
            EXPECT_EQ(Values(Changed), Values(Fresh)) << Case.Name << " at " << Level;
            EXPECT_EQ(ValueColumn(Changed), ValueColumn(Fresh)) << Case.Name << " at " << Level;
            EXPECT_EQ(Signals.Count, 1) << Case.Name;
        }
}
