/*
 * Checks how directions with a weight are made, compared, read from tables and kept in lists. Map
 * lines and orthodromes yield such a weighted angle themselves, and their lists report it through
 * the same insert, update and delete events as the plain angle list. The list tests attach a text
 * log and later compare the whole event sequence, so a missing, doubled or reordered event fails.
 * Imports and file loads are also checked for the rows they refuse, the azimuths they round and
 * the state they leave behind.
 */
#include "Model/Richtungsrose/RichtungsroseDaten.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/ImportRows.h"
#include "Model/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// What a list told its listener, one line per event.
struct TEventLog
{
    // An index of -1 with empty 0/0 angles stands for a change of the whole list, as Clear and
    // Import raise it.
    std::vector<std::string> Events;

    // Takes the common event source, so one log type serves all three kinds of list. The handlers
    // capture this, so the log must stay alive and in place while the list raises events.
    void Attach(TAngleEventSource& AList)
    {
        AList.SetOnInsert([this](TObject*, const TWeightedAngle& A) { Events.push_back("insert " + Text(A)); });
        AList.SetOnUpdate(
            [this](TObject*, int AIndex, const TWeightedAngle& AOld, const TWeightedAngle& ANew)
            { Events.push_back("update " + std::to_string(AIndex) + " " + Text(AOld) + " " + Text(ANew)); });
        AList.SetOnDelete([this](TObject*, int AIndex, const TWeightedAngle& AOld)
                          { Events.push_back("delete " + std::to_string(AIndex) + " " + Text(AOld)); });
    }
    static std::string Text(const TWeightedAngle& A)
    {
        // Whole degrees keep the expected strings short: 36.87 would print as 37. A change of less
        // than a degree can therefore be invisible in the log, and exact angles have to be checked
        // on the list itself.
        return std::to_string(static_cast<long long>(std::llround(A.Angle))) + "/" + std::to_string(A.Weight);
    }
};

// Sets the decimal point explicitly, so that "12.5" in a test row reads as a fraction whatever
// separator the container starts with.
TDataImportContainer Table(const char* AText)
{
    TDataImportContainer result(AText);
    result.SetDecimalSeparator('.');
    return result;
}

std::vector<TWeightedAngle> Angles(const TWeightedAngleList& AList)
{
    return AList.Items();
}

} // namespace

TEST(WeightedAngle, FoldsIntoTheCircleAndComparesWithinATolerance)
{
    struct Case
    {
        double Angle, Folded;
    };
    // 725 loses two turns and gives 5, -90 gains one and gives 270. At 1e20 subtracting 360 no
    // longer changes a double, so folding needs a remainder, not a loop. -1e-20 plus 360 rounds to
    // exactly 360, which must still come out as 0 because the range excludes 360.
    const Case cases[] = {{360, 0},    {-0.5, 359.5}, {725, 5}, {-90, 270}, {1e20, std::fmod(1e20, 360.0)},
                          {-1e-20, 0}, {-720, 0}};
    for (const Case& c : cases)
    {
        const TWeightedAngle n = TWeightedAngle::Create(c.Angle, 3).Normalized();
        EXPECT_NEAR(n.Angle, c.Folded, 1e-9) << c.Angle;
        EXPECT_GE(n.Angle, 0) << c.Angle;
        EXPECT_LT(n.Angle, 360) << c.Angle;
        EXPECT_EQ(n.Weight, 3);
    }
    // Infinity has no remainder, so the result is NaN, and callers must reject non-finite angles
    // themselves.
    EXPECT_TRUE(std::isnan(TWeightedAngle::Create(INFINITY, 1).Normalized().Angle)) << "ends instead of hanging";

    EXPECT_EQ(TWeightedAngle::Create(10.00004, 2), TWeightedAngle::Create(10, 2));
    EXPECT_EQ(TWeightedAngle::Create(10.00005, 2), TWeightedAngle::Create(10, 2)) << "bound included";
    // The tolerance applies to the angle alone: 0.00005 degrees apart is still equal, 0.0001 is
    // not. Weights must match exactly, as the next check shows.
    EXPECT_FALSE(TWeightedAngle::Create(10.0001, 2) == TWeightedAngle::Create(10, 2));
    EXPECT_FALSE(TWeightedAngle::Create(10, 2) == TWeightedAngle::Create(10, 3));
}

TEST(MapLine, DirectionIsClockwiseFromUpAndWeightTheLength)
{
    struct Case
    {
        TPoint Start, Stop;
        double Angle;
        std::int64_t Weight;
    };
    // The angle is measured from the positive y axis towards positive x: for (3, 4) it is
    // atan(3/4) = 36.87, rounded to 37, with length 5. From (5, 5) to (4, 1000) it is about
    // 359.94, which rounds to 360 and is not folded back to 0.
    const Case cases[] = {
        {{0, 0}, {0, 10}, 0, 10},    {{0, 0}, {10, 0}, 90, 10}, {{0, 0}, {0, -10}, 180, 10},
        {{0, 0}, {-10, 0}, 270, 10}, {{0, 0}, {3, 4}, 37, 5},   {{5, 5}, {4, 1000}, 360, 995},
        {{7, 7}, {7, 7}, 0, 0}, // no direction: no division by a length of 0
    };
    for (const Case& c : cases)
    {
        const TWeightedAngle a = TMapLine::Create(c.Start, c.Stop).GetAngle();
        // Exact comparison of doubles works here because GetAngle delivers whole degrees.
        EXPECT_EQ(a.Angle, c.Angle) << c.Start << " " << c.Stop;
        EXPECT_EQ(a.Weight, c.Weight) << c.Start << " " << c.Stop;
    }
}

TEST(Orthodrome, CourseIsTheTrueInitialBearingWithEastPositiveLongitudes)
{
    struct Case
    {
        const char* Name;
        TOrthodrome Route;
        double Angle;
        std::int64_t Weight;
    };
    // Coordinates come as start latitude, start longitude, end latitude, end longitude. Ten
    // degrees along the equator measure 1113195 metres but ten along a meridian 1106505, so the
    // distance is not taken on a sphere. From 170 to -170 the route is the short 20 degrees across
    // the date line, twice 1113195.
    const Case cases[] = {
        {"east along the equator", TOrthodrome::Create(0, 0, 0, 10), 90, 1113195},
        {"west along the equator", TOrthodrome::Create(0, 0, 0, -10), 270, 1113195},
        {"due north", TOrthodrome::Create(10, 5, 20, 5), 0, 1106505},
        {"due south", TOrthodrome::Create(20, 5, 10, 5), 180, 1106505},
        {"across the date line eastward", TOrthodrome::Create(0, 170, 0, -170), 90, 2226390},
        {"Paris to Washington", TOrthodrome::Create(48.8364, 2.3372, 38.9214, -77.0656), 292, 6181626},
        {"a point to itself", TOrthodrome::Create(47.1, 11.4, 47.1, 11.4), 0, 0},
    };
    for (const Case& c : cases)
    {
        const TWeightedAngle a = c.Route.GetAngle();
        EXPECT_EQ(a.Angle, c.Angle) << c.Name;
        // The expected distances are whole metres, so one metre of slack is allowed; the weight
        // itself must equal GetDistance exactly.
        EXPECT_NEAR(static_cast<double>(a.Weight), static_cast<double>(c.Weight), 1) << c.Name;
        EXPECT_EQ(a.Weight, c.Route.GetDistance()) << c.Name;
    }
    // Along meridians the course ratio lands a hair outside [-1, 1]; it must never become NaN.
    for (double latitude = -89.5; latitude < 90; latitude += 7.3)
    {
        const double angle = TOrthodrome::Create(latitude, 33.3, latitude + 0.4, 33.3).GetAngle().Angle;
        // A bearing a hair west of north rounds to 360 and one a hair east to 0, so both count as
        // due north.
        EXPECT_TRUE(angle == 0 || angle == 360) << latitude;
    }
}

TEST(Orthodrome, ValidityIncludesTheBounds)
{
    EXPECT_TRUE(TOrthodrome::Create(-90, -180, 90, 180).IsValid());
    EXPECT_FALSE(TOrthodrome::Create(95, 0, 0, 0).IsValid());
    EXPECT_FALSE(TOrthodrome::Create(0, 0, 0, 180.5).IsValid());
    // NaN fails every ordinary comparison, so a validity test written as "not outside the bounds"
    // would let it through.
    EXPECT_FALSE(TOrthodrome::Create(0, NAN, 0, 0).IsValid());
}

// A row is taken as typing takes it, never rounded or made positive: whole degrees from 0 to 359
// and a whole weight from 0 on, and nothing else in the row.
TEST(ParseContainer, AngleRowsTakeTheAngleAndAWeightAsTheyStand)
{
    std::vector<TWeightedAngle> found;
    ParseContainerAngle(Table("12.5\r\n13.5\t-4\r\nText\t30\t2\r\nnothing\there\r\n7\tx\t2.6\t9\r\n"
                              "1e300\t1\r\n5\t1e300\r\n30\t-5\r\n400\t1\r\n-20\t1\r\n359\t0\r\n0\r\n"
                              "100\t20\t30\r\n"),
                        [&found](const TWeightedAngle& A) { found.push_back(A); });
    // Of the thirteen rows two pass: 359 with the permitted weight 0, and the lone 0, which gets
    // the default weight 1. 400 and -20 are skipped, not folded into the circle.
    const std::vector<TWeightedAngle> expected = {{359, 0}, {0, 1}};
    EXPECT_EQ(found, expected) << "an angle or weight that typing refuses, a word or a third number skips its row";
}

// Lines and planes are azimuth (dip direction) and dip, each within its quantity; the azimuth is
// counted in whole degrees as the rose counts, 360 being 0.
TEST(ParseContainer, LineAndPlaneRowsHoldAnAzimuthAndADip)
{
    // One table serves both readings. 359.6 rounds to 360 and is counted as 0, while a written 360
    // is refused, so the range check applies to the value before rounding.
    const TDataImportContainer table = Table("45\t30\r\n90\t30\r\n91\t30\r\n200\t10\r\n45\r\nx\t10.5\ty\t3\r\n"
                                             "3000000000\t10\r\n120.6\t30\r\n359.6\t5\r\n360\t10\r\n-20\t10\r\n"
                                             "10\t95\r\n10\t20\t30\r\n");
    std::vector<double> planes, lines;
    ParseContainerLinear(table, true, [&planes](const TWeightedAngle& A) { planes.push_back(A.Angle); });
    ParseContainerLinear(table, false, [&lines](const TWeightedAngle& A) { lines.push_back(A.Angle); });
    // A plane yields its strike within the half circle above 0 up to 180: azimuth 45 gives 135, 90
    // gives 180, and 91 gives 181, reduced to 1. 120.6 is rounded first, to 121, and then gives
    // 31.
    EXPECT_EQ(planes, (std::vector<double>{135, 180, 1, 110, 31, 90}));
    EXPECT_EQ(lines, (std::vector<double>{45, 90, 91, 200, 121, 0}));
}

TEST(WeightedAngleList, SingleChangesRaiseTheirEvents)
{
    TWeightedAngleList list;
    TEventLog log;
    log.Attach(list);
    list.Add({10, 1});
    list.Add({20, 2});
    list.SetItem(0, {10.00001, 1}); // equal: no event
    list.SetItem(0, {15, 1});
    list.Delete(5); // out of range: ignored
    list.Delete(0);
    // Clear raises one event for the whole list, not one for each item.
    list.Clear();
    EXPECT_EQ(log.Events, (std::vector<std::string>{"insert 10/1", "insert 20/2", "update 0 10/1 15/1", "delete 0 15/1",
                                                    "delete -1 0/0"}));
    // Reading or setting a position that does not exist throws, whereas Delete ignores it.
    EXPECT_THROW(list.GetItem(0), EListError);
    list.Add({1, 1});
    EXPECT_THROW(list.SetItem(1, {1, 1}), EListError);
    // Non-finite angles are refused before anything is stored, so the count below stays 1.
    EXPECT_THROW(list.Add({INFINITY, 1}), ERangeError);
    EXPECT_THROW(list.SetItem(0, {NAN, 1}), ERangeError);
    EXPECT_EQ(list.GetCount(), 1);
}

TEST(WeightedAngleList, ImportEndsWithOneWholeListUpdateAndNeverRaises)
{
    TWeightedAngleList list;
    list.Add({5, 1});
    TEventLog log;
    log.Attach(list);
    // Appends behind the existing 5. The second row is refused; 200.5 and 100.5 round to the even
    // 200 and 100 and then give the strikes 110 and 10. The report keeps the first rounded value
    // with its result, besides the counts.
    const TAngleImportReport report =
        list.Import(Table("45\t30\r\n4000000000\t10\r\n90\t30\r\n200.5\t10\r\n100.5\t10\r\n"), idtPlane, true);
    EXPECT_EQ(Angles(list), (std::vector<TWeightedAngle>{{5, 1}, {135, 1}, {180, 1}, {110, 1}, {10, 1}}));
    EXPECT_EQ(report.Taken, 4);
    EXPECT_EQ(report.Refused, 1) << "the row the rose cannot take is counted, not passed over";
    EXPECT_EQ(report.Rounded, 2);
    EXPECT_EQ(report.FirstRounded, 200.5);
    EXPECT_EQ(report.FirstWhole, 200) << "halves to even";
    // With the last argument false the old content is replaced. A row without a weight gets 1.
    list.Import(Table("1\t2\r\n3\r\n"), idtAngle, false);
    EXPECT_EQ(Angles(list), (std::vector<TWeightedAngle>{{1, 2}, {3, 1}}));
    // The 3 is a dip here, not a weight, so the angle is stored with weight 1.
    list.Import(Table("12\t3\r\n"), idtLinear, false);
    EXPECT_EQ(Angles(list), (std::vector<TWeightedAngle>{{12, 1}}));
    // Appended into the room the earlier, longer list left.
    list.Import(Table("7\r\n"), idtAngle, true);
    EXPECT_EQ(Angles(list), (std::vector<TWeightedAngle>{{12, 1}, {7, 1}}));
    // Four imports give four events, whatever number of rows each one brought.
    EXPECT_EQ(log.Events, (std::vector<std::string>(4, "update -1 0/0 0/0")));
}

TEST(WeightedAngleList, ExportWritesWholeAnglesAndWeights)
{
    TWeightedAngleList list;
    list.Add({12.4, 3});
    list.Add({359.6, 12345678901});
    // The container starts with a different size on purpose: Export has to set rows and columns
    // itself.
    TDataImportContainer table(1, 5);
    list.Export(table);
    ASSERT_EQ(table.GetRowCount(), 2);
    ASSERT_EQ(table.GetColCount(), 2);
    EXPECT_EQ(table.GetText(0, 0), "12");
    EXPECT_EQ(table.GetText(0, 1), "3");
    // 359.6 is written as 360, because rounding for export does not fold. The weight beside it
    // exceeds 32 bits and must pass through unshortened.
    EXPECT_EQ(table.GetText(1, 0), "360");
    EXPECT_EQ(table.GetText(1, 1), "12345678901");
}

TEST(WeightedAngleList, LoadTakesStrikesFromPlaneFilesAndChangesNothingOnFailure)
{
    QTemporaryDir dir;
    // The mixed-case extension must still select the plane reading. The title line is not data.
    const QString planes = WriteFile(dir, "data.PlA", "Titel\r\n45,30\r\n200,10\r\n");
    const QString lines = WriteFile(dir, "data.lin", "Titel\r\n45,30\r\n200.6,10\r\n359.6,5\r\n");
    TWeightedAngleList list;
    TEventLog log;
    log.Attach(list);
    EXPECT_EQ(list.Load(planes.toStdString(), false).Rounded, 0);
    // For dip direction 45 Load gives 315, where Import gives 135; the two name the same axis from
    // opposite ends.
    EXPECT_EQ(Angles(list), (std::vector<TWeightedAngle>{{315, 1}, {110, 1}})) << "strike = dip direction - 90";
    const TAngleImportReport report = list.Load(lines.toStdString(), true);
    EXPECT_EQ(Angles(list), (std::vector<TWeightedAngle>{{315, 1}, {110, 1}, {45, 1}, {201, 1}, {0, 1}}));
    EXPECT_EQ(report.Taken, 3);
    EXPECT_EQ(report.Rounded, 2) << "counted for the user";
    EXPECT_EQ(report.FirstRounded, 200.6);
    EXPECT_EQ(report.FirstWhole, 201);
    EXPECT_EQ(log.Events.size(), 2u);
    EXPECT_ANY_THROW(list.Load(dir.filePath("missing.pla").toStdString(), false));
    // An azimuth the rose cannot count refuses the file with the rule, whatever it would fold into.
    for (const char* line : {"400,20", "360,10", "10,95"})
    {
        // A valid row precedes the bad one, so this also shows that nothing of a refused file is
        // appended. Import, by contrast, skips such a row and counts it.
        const QString file = WriteFile(dir, "outside.lin", QByteArray("Titel\r\n45,30\r\n") + line + "\r\n");
        EXPECT_THROW(list.Load(file.toStdString(), true), Exception) << line;
    }
    EXPECT_EQ(list.GetCount(), 5) << "a file that cannot be read leaves the list as it was";
    EXPECT_EQ(log.Events.size(), 2u);
}

TEST(MaplineList, EventsCarryTheLinesAngles)
{
    TMaplineList list;
    TEventLog log;
    log.Attach(list);
    list.Add(TMapLine::Create({0, 0}, {3, 4}));
    list.Add(TMapLine::Create({0, 0}, {-10, 0}));
    // With two lines in the list, index 2 is just past the end: nothing is removed and no event is
    // raised.
    list.Delete(2);
    list.Delete(0);
    list.Clear();
    EXPECT_EQ(log.Events, (std::vector<std::string>{"insert 37/5", "insert 270/10", "delete 0 37/5", "delete -1 0/0"}));
}

TEST(OrthodromeList, EditsCarryTheRoutesOwnAngles)
{
    TOrthodromeList list;
    TEventLog log;
    log.Attach(list);
    const TOrthodrome north = TOrthodrome::Create(10, 5, 20, 5);
    const TOrthodrome south = TOrthodrome::Create(20, 5, 10, 5);
    list.Add(north);
    list.Add(south);
    // Unlike the plain angle list, which stays silent when an equal value is set, this list
    // reports each call.
    list.SetItem(0, north); // identical: still one update
    list.Delete(1);         // the last route: its own angle, no index error
    list.Delete(0);
    EXPECT_EQ(log.Events,
              (std::vector<std::string>{"insert 0/1106505", "insert 180/1106505", "update 0 0/1106505 0/1106505",
                                        "delete 1 180/1106505", "delete 0 0/1106505"}));
}

// A row of routes holds four numbers, latitudes and longitudes within the globe, and nothing else:
// a latitude of 95 or a fifth number is refused and counted, never dropped without a word.
TEST(OrthodromeList, ImportsByPositionAndByColumnRoles)
{
    TOrthodromeList list;
    TEventLog log;
    log.Attach(list);
    const TDataImportContainer table = Table("10\t5\t20\t5\r\n10\t5\t20\t5\t99\r\n95\t0\t0\t0\r\n1\t2\t3\r\n");
    // Import returns the number of refused rows, not of those taken.
    EXPECT_EQ(list.Import(table, false), 3) << "a fifth number, latitude 95 and three numbers are refused";
    EXPECT_EQ(list.Items(), (std::vector<TOrthodrome>{TOrthodrome::Create(10, 5, 20, 5)}));
    // Uses the list's own row layout, so the preview and the import judge rows alike. Row indices
    // count from 0.
    const TImportRows rows = SelectImportRows(table, TOrthodromeList::RowLayout());
    EXPECT_EQ(rows.Refused, (std::vector<int>{1, 2, 3})) << "the question counts the rows the import refuses";
    EXPECT_EQ(rows.FirstRefusedText, "10 5 20 5 99");

    const TDataImportContainer named = Table("Name\tLat2\tLon2\tLat1\tLon1\r\nA\t20\t5\t10\t5\r\nB\t95\t0\t0\t0\r\n"
                                             "C\t1\t2\t3\r\n");
    // One role for each column, in table order. Here the end point stands before the start point,
    // so taking the row by position would reverse the route.
    const TColumnInfoArray roles = {ciIgnore, ciEndLatitude, ciEndLongitude, ciStartLatitide, ciStartLongitude};
    EXPECT_EQ(list.Import(named, true, roles), 2);
    EXPECT_EQ(list.Items(),
              (std::vector<TOrthodrome>{TOrthodrome::Create(10, 5, 20, 5), TOrthodrome::Create(10, 5, 20, 5)}));
    // Columns are only reordered, not checked: latitude 95 stays. The missing Lon1 of row C leaves
    // an empty cell, so its other numbers keep their columns and the import can refuse the row.
    EXPECT_EQ(TOrthodromeList::ColumnsByRole(named, roles).GetAsString(),
              "Lat1\tLon1\tLat2\tLon2\r\n10\t5\t20\t5\r\n0\t0\t95\t0\r\n3\t\t1\t2\r\n");
    // Without a role for the start point no row can form a route, so all three are refused. Since
    // this import replaces, the list ends up empty and still raises its update.
    EXPECT_EQ(list.Import(named, false, {ciIgnore, ciEndLatitude, ciEndLongitude}), 3) << "two roles are missing";
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(log.Events, (std::vector<std::string>(3, "update -1 0/0 0/0")));

    list.Import(Table("1.5\t-2.25\t3\t4\r\n"), false);
    TDataImportContainer exported;
    // The first format character is the decimal separator, so 1.5 is written as "1,5".
    list.Export(exported, TFormatSettings{',', '.'});
    EXPECT_EQ(exported.GetAsString(), "1,5\t-2,25\t3\t4\r\n");
}
