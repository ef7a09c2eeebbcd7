#include "Model/Strain/PlotInfoFry.h"

#include "Mathematik/Linear.h"

#include "HeapPeak.h"
#include "TestFixtures.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace
{

// Markers on a regular grid squeezed by 2 along the axis at ADegree: an even cloud with a valid
// ellipse along that axis.
void FillGrid(TPlotInfoFry& ADocument, double ADegree)
{
    const double c = std::cos(ADegree * CDegToRad);
    const double s = std::sin(ADegree * CDegToRad);
    ADocument.InBulkUpdate(
        [&]
        {
            for (int i = -6; i <= 6; ++i)
                for (int j = -6; j <= 6; ++j)
                {
                    const double u = 40.0 * i + 13 * (j % 2);
                    const double v = 20.0 * j;
                    ADocument.Add(TFryMarker::Create(static_cast<int>(std::lround(1000 + u * c - v * s)),
                                                     static_cast<int>(std::lround(1000 + u * s + v * c)), 3));
                }
        });
}

TEST(PlotInfoFry, TwoMarkersMakeTwoPointsAndNoValidEllipse)
{
    TPlotInfoFry document;
    document.Reset();
    int listSignals = 0;
    document.ListHasChanged().RegisterCallback(
        this, [&](int, TObject*) { ++listSignals; }, 1);
    document.Add(TFryMarker::Create(10, 20, 2));
    EXPECT_EQ(document.GetFryPointCount(), 0);
    document.Add(TFryMarker::Create(20, 20, 2));
    ASSERT_EQ(document.GetFryPointCount(), 2);
    EXPECT_EQ(document.GetFryPoint(0), TKoordinate::Create(-10, 0));
    EXPECT_EQ(document.GetFryPoint(1), TKoordinate::Create(10, 0));
    EXPECT_EQ(listSignals, 2);
    // Directions -2..2 hold the mean 10, smoothed over five degrees.
    EXPECT_EQ(document.GetFryPlotMeans(0), 10);
    EXPECT_EQ(document.GetFryPlotMeans(2), 6);
    document.SetBaseAngleInDeg(2);
    EXPECT_EQ(document.GetFryPlotMeans(0), 6);
    EXPECT_FALSE(document.GetCalcEllipseIsValid());
    EXPECT_EQ(document.CalcEllipseR(), 2147483647.0);
    EXPECT_EQ(document.GetCalcEllipseAngleInDegree(), 0);
    const auto table = document.CreateDataImportContainer(TFormatSettings{});
    ASSERT_EQ(table->GetRowCount(), 3);
    EXPECT_EQ(table->GetText(0, 0), "Keine berechnete Ellipse");
    EXPECT_EQ(table->GetText(1, 0), "Keine gezeichnete Ellipse");
    EXPECT_EQ(table->GetText(2, 1), "2°");
    try
    {
        document.GetFryPoint(2);
        FAIL();
    }
    catch (const EListError& e)
    {
        EXPECT_STREQ(e.what(), "Unerwarteter Index (2) in GetFryPoint");
    }
}

TEST(PlotInfoFry, AnEvenCloudGivesTheEllipseAndTheTable)
{
    TPlotInfoFry document;
    document.Reset();
    FillGrid(document, 30);
    ASSERT_TRUE(document.GetCalcEllipseIsValid());
    const double angle = document.GetCalcEllipseAngleInDegree();
    EXPECT_NEAR(angle, 30, 5);
    document.SetBaseAngleInDeg(10);
    EXPECT_EQ(document.GetCalcEllipseAngleInDegree(), angle - 10);
    const auto table = document.CreateDataImportContainer(TFormatSettings{});
    ASSERT_EQ(table->GetRowCount(), 5);
    EXPECT_EQ(table->GetText(0, 0), "Berechnete Ellipse");
    EXPECT_EQ(table->GetText(2, 1), Format("%.0f°", {angle - 10}));

    // The bulk bracket gives what single additions give.
    TPlotInfoFry single;
    single.Reset();
    TPlotInfoFry source;
    FillGrid(source, 30);
    for (std::int32_t i = 0; i < source.GetCount(); ++i)
        single.Add(source.GetMarker(i));
    EXPECT_EQ(single.GetFryPointCount(), source.GetFryPointCount());
    EXPECT_EQ(single.CalcEllipseR(), source.CalcEllipseR());
    for (int k = -90; k < 90; ++k)
        EXPECT_EQ(single.GetFryPlotMeans(k), source.GetFryPlotMeans(k)) << k;
}

TEST(PlotInfoFry, UserEllipse)
{
    TPlotInfoFry document;
    document.Reset();
    EXPECT_FALSE(document.GetUserEllipseIsValid());
    EXPECT_EQ(document.GetUserEllipseR(), 0);
    document.SetUserEllipseShow(true);
    EXPECT_TRUE(document.DataIsUnsaved()) << "the flag is kept in the file";
    document.AddUserEllipse(TEllipseInfo::Create(30, 10, 100 * CDegToRad, TPoint{1, 2}));
    EXPECT_TRUE(document.GetUserEllipseIsValid());
    EXPECT_EQ(document.GetUserEllipseR(), 3);
    EXPECT_NEAR(document.GetUserEllipseThetaDegree(), -80, 1e-9);
    // The curve is largest along the ellipse's axis, 100 degrees = -80.
    for (int k = -90; k < 90; ++k)
        EXPECT_LE(document.GetUserEllipseMeans(k), document.GetUserEllipseMeans(-80));
    EXPECT_NEAR(document.GetUserEllipseMeans(10), 0, 1e-12);
    document.SetBaseAngleInDeg(30);
    EXPECT_NEAR(document.GetUserEllipseThetaDegree(), 70, 1e-9);
    const auto table = document.CreateDataImportContainer(TFormatSettings{});
    EXPECT_EQ(table->GetText(1, 0), "Gezeichnete Ellipse");
    EXPECT_EQ(table->GetText(2, 1), "3.0");
    EXPECT_EQ(table->GetText(3, 1), "70°");
    document.ClearUserEllipse();
    EXPECT_FALSE(document.GetUserEllipseIsValid());
}

TEST(PlotInfoFry, ModesSettingsAndLookups)
{
    TPlotInfoFry document;
    document.Reset();
    document.SetDataMode(fdmWithRadius);
    document.Add(TFryMarker::Create(0, 0, 5));
    document.Add(TFryMarker::Create(30, 40, 5));
    document.SetMode(fmNormalized);
    EXPECT_NEAR(document.GetFryPoint(0).X, -3, 1e-12);
    EXPECT_NEAR(document.GetFryPoint(0).Y, -4, 1e-12);
    document.SetDataMode(fdmCenterOnly);
    EXPECT_EQ(document.Mode(), fmStandard);
    EXPECT_EQ(document.GetFryPoint(0).X, -30);

    // A point on the circle counts; far file coordinates do not overflow.
    EXPECT_EQ(document.IndexOf({3, 4}), 0);
    EXPECT_EQ(document.IndexOf({30, 46}), -1);
    document.Add(TFryMarker::Create(-2000000000, 0, 2000000000));
    EXPECT_EQ(document.IndexOf({1999999999, 0}), -1);
    EXPECT_EQ(document.IndexOf({-2000000000, 2000000000}), 2);

    document.SetActive(0, false);
    EXPECT_EQ(document.GetFryPointCount(), 2);
    document.Delete(0);
    EXPECT_EQ(document.GetFryPointCount(), 2);
    EXPECT_THROW(document.GetMarker(5), EListError);
    document.SetBaseAngleInDeg(-2147483648LL);
    EXPECT_EQ(document.BaseAngleInDeg(), 52);

    // The calculated ellipse's show flag is kept in the file: switching it is an edit also while
    // there is no ellipse to show.
    TPlotInfoFry clean;
    clean.Reset();
    clean.SetCalcEllipseShow(true);
    EXPECT_TRUE(clean.CalcEllipseShow());
    EXPECT_TRUE(clean.DataIsUnsaved());
}

// Two radius-0 markers in normalised mode made 0/0, and every later edit raised in Round.
TEST(PlotInfoFry, NormalisedMarkersWithoutRadius)
{
    TPlotInfoFry document;
    document.Reset();
    document.SetDataMode(fdmWithRadius);
    document.SetMode(fmNormalized);
    document.Add(TFryMarker::Create(0, 0, 0));
    document.Add(TFryMarker::Create(10, 0, 0));
    EXPECT_EQ(document.GetFryPointCount(), 0);
    document.Add(TFryMarker::Create(0, 10, 0));
    document.SetActive(1, false);
    EXPECT_EQ(document.GetFryPointCount(), 0);
}

// New kept the old calculated ellipse and curves: the labels and the curve still showed them.
TEST(PlotInfoFry, ResetForgetsTheOldResult)
{
    TPlotInfoFry document;
    document.Reset();
    FillGrid(document, 30);
    document.AddUserEllipse(TEllipseInfo::Create(30, 10, 0.3, TPoint{}));
    ASSERT_TRUE(document.GetCalcEllipseIsValid());
    document.Reset();
    EXPECT_FALSE(document.GetCalcEllipseIsValid());
    EXPECT_FALSE(document.GetUserEllipseIsValid());
    for (int k = -90; k < 90; ++k)
    {
        EXPECT_EQ(document.GetFryPlotMeans(k), 0) << k;
        EXPECT_EQ(document.GetUserEllipseMeans(k), 0) << k;
    }
}

TEST(FryFile, RoundTripAndGoldenFile)
{
    TPlotInfoFry document;
    document.Reset();
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(Qt::green);
    document.LoadPicture(picture);
    document.SetDataMode(fdmWithRadius);
    document.Add(TFryMarker::Create(1, 2, 3));
    document.Add(TFryMarker::Create(40, 50, 6));
    document.SetActive(0, false);
    document.SetMode(fmNormalized);
    document.SetBaseAngleInDeg(-45);
    document.SetBaseLineShow(true);
    document.SetUserEllipseColor(0x123456);
    document.AddUserEllipse(TEllipseInfo::Create(12.5, 4.25, 0.75, TPoint{-3, 9}));
    const QByteArray first = document.SaveToBytes();
    TPlotInfoFry loaded;
    loaded.LoadFromBytes(first);
    EXPECT_EQ(loaded.SaveToBytes(), first);
    EXPECT_EQ(loaded.GetCount(), 2);
    EXPECT_FALSE(loaded.GetActive(0));
    EXPECT_EQ(loaded.GetMarker(1).Radius, 6);
    EXPECT_EQ(loaded.Mode(), fmNormalized);
    EXPECT_EQ(loaded.DataMode(), fdmWithRadius);
    EXPECT_EQ(loaded.BaseAngleInDeg(), -45);
    EXPECT_EQ(loaded.UserEllipse().Neben, 4.25);
    EXPECT_EQ(loaded.UserEllipse().Center, (TPoint{-3, 9}));
    EXPECT_EQ(loaded.GetUserEllipseMeans(3), document.GetUserEllipseMeans(3));
    EXPECT_EQ(loaded.Picture().Size(), picture.size());
    EXPECT_FALSE(loaded.DataIsUnsaved());

    QFile file(VLT_FIXTURES "/strain/example.fry");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray golden = file.readAll();
    TPlotInfoFry fromFile;
    fromFile.LoadFromBytes(golden);
    EXPECT_EQ(fromFile.SaveToBytes(), golden);
    EXPECT_TRUE(fromFile.Picture().IsNull());
    EXPECT_EQ(fromFile.BaseAngleInDeg(), 20);
    EXPECT_TRUE(fromFile.BaseLineShow());
    EXPECT_EQ(fromFile.CalcEllipseColor(), 65280u);
    EXPECT_EQ(fromFile.GetCount(), 3);
    EXPECT_EQ(fromFile.GetFryPointCount(), 2);
    EXPECT_NEAR(fromFile.GetUserEllipseThetaDegree(), 0.5 / CDegToRad - 20, 1e-9);
}

TEST(FryFile, DamagedFilesFail)
{
    QFile file(VLT_FIXTURES "/strain/example.fry");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray golden = file.readAll();
    struct TCase
    {
        const char* From;
        const char* To;
        const char* Message;
    };
    for (const TCase c : {TCase{"{Mode;0;}", "{Mode;2;}", "Unerwarteter Wert für Mode (2)"},
                          TCase{"{DataMode;1;}", "{DataMode;-1;}", "Unerwarteter Wert für DataMode (-1)"},
                          TCase{"<Marker;1;10;10;4;>", "<Marker;1;10;10;-4;>", "Ungültiger Radius (-4) in Marker"}})
    {
        QByteArray bytes = golden;
        ASSERT_TRUE(bytes.contains(c.From)) << c.From;
        bytes.replace(c.From, c.To);
        TPlotInfoFry document;
        try
        {
            document.LoadFromBytes(bytes);
            ADD_FAILURE() << c.To;
        }
        catch (const Exception& e)
        {
            EXPECT_STREQ(e.what(), c.Message);
        }
        EXPECT_EQ(document.GetCount(), 0);
    }
}

// A ".fry" text of ACount markers on a grid, the first AActive of them active.
QByteArray FryFileWithMarkers(std::int64_t ACount, std::int64_t AActive)
{
    QByteArray text("\xEF\xBB\xBF\"1.0\";<TPlotInfoFry;<Data;");
    for (std::int64_t i = 0; i < ACount; ++i)
        text += QStringLiteral("<Marker;%1;%2;%3;4;>").arg(i < AActive ? 1 : 0).arg(i % 1000).arg(i / 1000).toLatin1();
    return text + ">>";
}

// Every ordered pair of active markers is a point of the cloud, so a file of a few hundred
// kilobytes could ask for gigabytes (8000 markers: 1 GB). Such a file opens with every marker,
// and saving keeps them all; the cloud and its means are computed only while no more markers are
// active than the bound, and come back once enough are switched off. A file beyond the bound
// could not be opened at all.
TEST(FryFile, MoreActiveMarkersThanTheCloudIsMadeForOpenWithoutACloud)
{
    ASSERT_EQ(CMaxFryMarkers, 4096);
    TPlotInfoFry document;
    document.LoadFromBytes(FryFileWithMarkers(8000, CMaxFryMarkers + 1));
    EXPECT_EQ(document.GetCount(), 8000);
    EXPECT_EQ(document.GetActiveCount(), CMaxFryMarkers + 1);
    EXPECT_TRUE(document.GetActive(CMaxFryMarkers));
    EXPECT_FALSE(document.GetActive(CMaxFryMarkers + 1));
    EXPECT_FALSE(document.GetFryCloudIsComputed());
    EXPECT_EQ(document.GetFryPointCount(), 0);
    EXPECT_FALSE(document.GetCalcEllipseIsValid());
    for (const int degree : {-90, 0, 45})
        EXPECT_EQ(document.GetFryPlotMeans(degree), 0.0) << degree;
    EXPECT_FALSE(document.DataIsUnsaved());

    const QByteArray saved = document.SaveToBytes();
    TPlotInfoFry reloaded;
    reloaded.LoadFromBytes(saved);
    EXPECT_EQ(reloaded.SaveToBytes(), saved);
    EXPECT_EQ(reloaded.GetCount(), 8000);
    EXPECT_EQ(reloaded.GetActiveCount(), CMaxFryMarkers + 1);

    // Markers added or switched on beyond the bound are kept as well.
    document.Add(TFryMarker::Create(1, 2, 4));
    document.SetActive(5000, true);
    EXPECT_EQ(document.GetCount(), 8001);
    EXPECT_EQ(document.GetActiveCount(), CMaxFryMarkers + 3);
    EXPECT_EQ(document.GetFryPointCount(), 0);

    // Switched off down to three, the cloud is there again.
    document.InBulkUpdate(
        [&]
        {
            for (std::int32_t i = 3; i < document.GetCount(); ++i)
                document.SetActive(i, false);
        });
    EXPECT_TRUE(document.GetFryCloudIsComputed());
    EXPECT_EQ(document.GetFryPointCount(), 6);
}

// The cloud itself is never built beyond the bound: the message names the markers, the memory
// they would need and the bound.
TEST(FryFile, ACloudBeyondTheBoundIsRefusedBeforeItIsAllocated)
{
    struct TCase
    {
        std::int64_t Markers;
        const char* Message;
    };
    for (const TCase c :
         {TCase{CMaxFryMarkers + 1, "Die Fry-Punktwolke von 4097 aktiven Markierungen bräuchte 257 MB Arbeitsspeicher. "
                                    "Höchstens 4096 aktive Markierungen (256 MB) sind möglich."},
          TCase{30000, "Die Fry-Punktwolke von 30000 aktiven Markierungen bräuchte 13733 MB Arbeitsspeicher. "
                       "Höchstens 4096 aktive Markierungen (256 MB) sind möglich."}})
    {
        try
        {
            RequireFryCloudFits(c.Markers);
            ADD_FAILURE() << c.Markers;
        }
        catch (const EFryCloudTooLarge& e)
        {
            EXPECT_STREQ(e.what(), c.Message);
        }
    }
    RequireFryCloudFits(CMaxFryMarkers);
}

// A damaged marker at the end of a long file: the file is read and checked whole before anything
// is computed, and the document keeps what it held (a file of 4,096 markers and one damaged one
// computed the cloud of 4,096 before it was refused, 280 MB).
TEST(FryFile, ADamagedFileComputesNothingAndLeavesTheDocumentAsItWas)
{
    TPlotInfoFry document;
    document.Add(TFryMarker::Create(10, 10, 4));
    document.Add(TFryMarker::Create(40, 30, 4));
    document.Add(TFryMarker::Create(25, 70, 4));
    const QByteArray before = document.SaveToBytes();
    ASSERT_TRUE(document.DataIsUnsaved());
    QByteArray damaged = FryFileWithMarkers(1500, 1500);
    damaged.chop(2);
    damaged += "<Marker;1;x;1;4;>>>";
    int listSignals = 0;
    document.ListHasChanged().RegisterCallback(
        &document, [&](int, TObject*) { ++listSignals; }, 1);
    const std::ptrdiff_t peak = HeapPeakOf([&] { EXPECT_THROW(document.LoadFromBytes(damaged), Exception); });
    document.ListHasChanged().UnregisterCallback(&document, 1);
    EXPECT_EQ(listSignals, 0);
    EXPECT_EQ(document.GetCount(), 3);
    EXPECT_EQ(document.GetFryPointCount(), 6);
    EXPECT_TRUE(document.DataIsUnsaved());
    EXPECT_EQ(document.SaveToBytes(), before);
    // The cloud of 1,500 markers takes 34 MB.
    if (HeapPeakCounts())
        EXPECT_LT(peak, FryCloudBytes(1500) / 8);
}

// The bytes of a document's points, in the order it gives them.
std::string CloudBytes(const TPlotInfoFry& ADocument)
{
    std::string result;
    const TFryPairCloud& points = ADocument.FryPoints();
    points.Visit(0, points.Size(),
                 [&result](const TKoordinate& APoint)
                 { result.append(reinterpret_cast<const char*>(&APoint), sizeof(TKoordinate)); });
    return result;
}

// A file opened over a document with a cloud: the old cloud is gone before the new one is made,
// so that at most one is held (two were, 520 MB at 4,096 markers), and the document computes what
// a new one reading the file computes.
TEST(FryFile, AFileOpenedOverACloudHoldsOneCloudAtATime)
{
    const QByteArray file = FryFileWithMarkers(1500, 1500);
    TPlotInfoFry fresh;
    fresh.LoadFromBytes(file);
    TPlotInfoFry document;
    // Both clouds are made while the heap is counted: a block made before is not known to it.
    const std::ptrdiff_t peak = HeapPeakOf(
        [&]
        {
            document.LoadFromBytes(FryFileWithMarkers(1500, 1400));
            ASSERT_GT(document.GetFryPointCount(), 0);
            document.LoadFromBytes(file);
        });
    EXPECT_EQ(document.GetFryPointCount(), fresh.GetFryPointCount());
    EXPECT_EQ(CloudBytes(document), CloudBytes(fresh));
    EXPECT_EQ(document.CalcEllipseR(), fresh.CalcEllipseR());
    for (const int degree : {-90, -45, 0, 30, 89})
        EXPECT_EQ(document.GetFryPlotMeans(degree), fresh.GetFryPlotMeans(degree)) << degree;
    // The clouds of 1,400 and 1,500 markers take 30 and 34 MB: one of them at a time.
    if (HeapPeakCounts())
        EXPECT_LT(peak, FryCloudBytes(1500) * 5 / 4);
}

// The bytes of the points of every pair of the document's active markers as the method defines
// them, one by one: A outer, B inner, the difference A - B, normalised by the radii summed; two
// markers without radius have no normalised point.
std::string PairPointBytes(const TPlotInfoFry& ADocument)
{
    std::vector<TFryMarker> active;
    for (std::int32_t i = 0; i < ADocument.GetCount(); ++i)
        if (ADocument.GetActive(i))
            active.push_back(ADocument.GetMarker(i));
    std::string result;
    for (std::size_t a = 0; a < active.size(); ++a)
        for (std::size_t b = 0; b < active.size(); ++b)
        {
            const TFryMarker& A = active[a];
            const TFryMarker& B = active[b];
            if (a == b || (ADocument.Mode() == fmNormalized && A.Radius <= 0 && B.Radius <= 0))
                continue;
            double point[2] = {double(A.Center.X) - double(B.Center.X), double(A.Center.Y) - double(B.Center.Y)};
            if (ADocument.Mode() == fmNormalized)
                for (double& coordinate : point)
                    coordinate /= double(A.Radius) + double(B.Radius);
            result.append(reinterpret_cast<const char*>(point), sizeof(point));
        }
    return result;
}

// Switching one marker off or on gives the document the cloud and means of one built afresh from
// the same markers, to the last bit: on, off and back, several in a row, the first and the last
// marker, all of them off and on again, an added and a deleted marker; and so does the document
// saved and opened again. Scattered markers, and markers on a lattice, whose many equal distances
// in one direction make a switched marker's point one of several lowest.
TEST(PlotInfoFry, AChangedMarkerGivesWhatAFreshDocumentComputes)
{
    const auto bits = [](const TPlotInfoFry& ADocument)
    {
        std::string result;
        for (int k = -90; k < 90; ++k)
            result += std::to_string(std::bit_cast<std::uint64_t>(ADocument.GetFryPlotMeans(k))) + " ";
        result += CloudBytes(ADocument);
        result += std::to_string(ADocument.GetCalcEllipseIsValid()) + " " +
                  std::to_string(std::bit_cast<std::uint64_t>(ADocument.CalcEllipseR())) + " " +
                  std::to_string(ADocument.GetCalcEllipseAngleInDegree());
        // The axes of an ellipse that is not valid are not shown; a new document that never had
        // markers holds none.
        const TEllipseInfo& ellipse = ADocument.CalcEllipse();
        if (ADocument.GetCalcEllipseIsValid())
            result += " " + std::to_string(std::bit_cast<std::uint64_t>(ellipse.Haupt)) + " " +
                      std::to_string(std::bit_cast<std::uint64_t>(ellipse.Neben)) + " " +
                      std::to_string(std::bit_cast<std::uint64_t>(ellipse.Theta));
        return result;
    };
    // A fresh document of the active markers of ADocument, in their order.
    const auto fresh = [](const TPlotInfoFry& ADocument)
    {
        auto result = std::make_unique<TPlotInfoFry>();
        result->SetDataMode(ADocument.DataMode());
        result->SetMode(ADocument.Mode());
        result->InBulkUpdate(
            [&]
            {
                for (std::int32_t i = 0; i < ADocument.GetCount(); ++i)
                    if (ADocument.GetActive(i))
                        result->Add(ADocument.GetMarker(i));
            });
        return result;
    };
    struct TMarkers
    {
        const char* Name;
        std::function<TFryMarker(int)> Marker;
    };
    const TMarkers markerSets[] = {
        {"scattered", [](int i) { return TFryMarker::Create(i * 7919 % 3000, i * 104729 % 2000, i % 5); }},
        {"lattice", [](int i) { return TFryMarker::Create(100 + 10 * (i % 12), 200 + 10 * (i / 12), i % 3); }}};
    for (const TMarkers& markers : markerSets)
        for (const TFryMode mode : {fmStandard, fmNormalized})
        {
            TPlotInfoFry document;
            document.SetDataMode(fdmWithRadius);
            document.SetMode(mode);
            document.InBulkUpdate(
                [&]
                {
                    for (int i = 0; i < 144; ++i)
                        document.Add(markers.Marker(i));
                });
            const auto setAll = [&](bool AActive)
            {
                for (std::int32_t i = 0; i < document.GetCount(); ++i)
                    document.SetActive(i, AActive);
            };
            struct TStep
            {
                const char* Name;
                std::function<void()> Change;
            };
            for (const TStep& step :
                 {TStep{"off", [&] { document.SetActive(75, false); }},
                  TStep{"off first", [&] { document.SetActive(0, false); }},
                  TStep{"on", [&] { document.SetActive(75, true); }},
                  TStep{"off last", [&] { document.SetActive(document.GetCount() - 1, false); }},
                  TStep{"first back on", [&] { document.SetActive(0, true); }},
                  TStep{"off 13", [&] { document.SetActive(13, false); }},
                  TStep{"then off 14", [&] { document.SetActive(14, false); }},
                  TStep{"then off 25", [&] { document.SetActive(25, false); }},
                  TStep{"then 14 on", [&] { document.SetActive(14, true); }},
                  TStep{"added", [&] { document.Add(TFryMarker::Create(1234, 567, 3)); }},
                  TStep{"deleted", [&] { document.Delete(7); }},
                  TStep{"deleted inactive", [&] { document.Delete(12); }}, TStep{"all off", [&] { setAll(false); }},
                  TStep{"one on", [&] { document.SetActive(40, true); }},
                  TStep{"two on", [&] { document.SetActive(3, true); }}, TStep{"all on", [&] { setAll(true); }}})
            {
                step.Change();
                const std::string expected = bits(*fresh(document));
                EXPECT_EQ(bits(document), expected) << markers.Name << " " << mode << " " << step.Name;
                EXPECT_EQ(CloudBytes(document), PairPointBytes(document))
                    << markers.Name << " " << mode << " " << step.Name;
                TPlotInfoFry opened;
                opened.LoadFromBytes(document.SaveToBytes());
                EXPECT_EQ(bits(opened), expected) << markers.Name << " " << mode << " " << step.Name << " opened";
            }
        }
}

} // namespace
