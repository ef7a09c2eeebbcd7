/*
 * Checks that a rose document stays consistent through edits, mode changes, saving and loading.
 * Angles are entered directly in one mode and derived from map lines or routes in the other two,
 * so the tests edit the source list and then read Angles and Richtungsrose. Counted and FreshCount
 * put a rose into vectors of the same layout, and comparing the two shows whether the running
 * count has drifted from the data. The format tests load hand-written text, where File puts the
 * leading bytes in front, CHead supplies a shared opening and LoadError turns a refusal into its
 * message.
 */
#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"

#include "Model/Richtungsrose/RenderItemsRichtungsrose.h"
#include "Model/TestFiles.h"
#include "TestFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{
// Counts the document's counter.
struct TSignalCounter
{
    int FileStatus = 0;
    int Plot = 0;
    int Angles = 0;
    int Mode = 0;

    // The callbacks capture this, so a counter must stay where it was built and the document must
    // raise no signal once the counter is gone. Counting starts at construction: a test builds it
    // after any preparation whose signals should not count.
    explicit TSignalCounter(TPlotInfoRichtungsRose2& ADocument)
    {
        ADocument.FileStatusHasChanged().RegisterCallback(
            this, [this](int, TObject*) { ++FileStatus; }, 0);
        ADocument.PlotHasChanged().RegisterCallback(
            this, [this](int, TObject*) { ++Plot; }, 0);
        ADocument.AnglesHaveChanged().RegisterCallback(
            this, [this](int, TObject*) { ++Angles; }, 0);
        ADocument.ModeHasChanged().RegisterCallback(
            this, [this](int, TObject*) { ++Mode; }, 0);
    }
};

QByteArray Saved(TPlotInfoRichtungsRose2& ADocument)
{
    return ADocument.SaveToBytes();
}

void Load(TPlotInfoRichtungsRose2& ADocument, const QByteArray& ABytes)
{
    ADocument.LoadFromBytes(ABytes);
}

// The rose as a fresh count of the document's angles would give it.
std::vector<std::int64_t> FreshCount(const TPlotInfoRichtungsRose2& ADocument)
{
    // This rose has no data callback to add the angles again after a setting changes, so all
    // settings go in before the first angle.
    TRichtungsrose2 rose;
    // The class size comes before the increment because SetInkrement checks against the current
    // class size: 15 fits a size of 45 but would be refused against the default of 20.
    rose.SetClassSize(ADocument.Richtungsrose().ClassSize());
    rose.SetInkrement(ADocument.Richtungsrose().Inkrement());
    rose.SetOffset(ADocument.Richtungsrose().Offset());
    rose.SetRoseKind(ADocument.Richtungsrose().RoseKind());
    rose.SetDataKind(ADocument.Richtungsrose().DataKind());
    for (const TWeightedAngle& angle : ADocument.Angles().Items())
        rose.Add(angle);
    // Total and maximum follow the class weights, so comparing two such vectors also catches a
    // differing class count and wrong running sums.
    std::vector<std::int64_t> result;
    for (int i = 0; i < rose.GetClassCount(); ++i)
        result.push_back(rose.GetBucket(i).Weight());
    result.push_back(rose.TotalWeight());
    result.push_back(rose.MaxWeight());
    return result;
}

// Reads the document's own rose in the layout of FreshCount, without counting anything again.
std::vector<std::int64_t> Counted(const TRichtungsrose2& ARose)
{
    std::vector<std::int64_t> result;
    for (int i = 0; i < ARose.GetClassCount(); ++i)
        result.push_back(ARose.GetBucket(i).Weight());
    result.push_back(ARose.TotalWeight());
    result.push_back(ARose.MaxWeight());
    return result;
}

QByteArray Fixture(const char* AName)
{
    QFile file(QString(VLT_FIXTURES "/rr/") + AName);
    // A fixture that cannot be opened gives an empty array, so the failure appears in the test
    // that uses it and not here.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// EF BB BF is the UTF-8 byte order mark, put in front so that a test body needs to hold only the
// text after it.
QByteArray File(const char* AText)
{
    return QByteArray("\xEF\xBB\xBF") + AText;
}

// Returns the text of the exception, or "loaded" when none came, so a load that wrongly succeeds
// fails the caller's search for a message and shows why.
std::string LoadError(TPlotInfoRichtungsRose2& ADocument, const QByteArray& ABytes)
{
    try
    {
        Load(ADocument, ABytes);
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    return "loaded";
}

// The Richtungsrose section is closed but PlotInfo is left open: whatever is appended has to end
// with one more ">" for it.
const char* const CHead = "\"2.0\";<PlotInfo;<Richtungsrose;{DataKind;1;}{RoseKind;0;}{Size;20;}{Offset;0;}"
                          "{Inkrement;5;}>";
} // namespace

TEST(PlotInfoRichtungsRose2, EditsKeepTheRoseInStepAndAnnounceTheFileStatusOnce)
{
    TPlotInfoRichtungsRose2 document;
    TSignalCounter counter(document);
    document.Angles().Add({10, 1});
    // The default data kind is bipolar, so 10 counts both in 0-20 and in 180-200, yet the total
    // takes its weight once.
    EXPECT_EQ(document.Richtungsrose().TotalWeight(), 1);
    EXPECT_EQ(counter.FileStatus, 1);
    EXPECT_TRUE(document.DataIsUnsaved());
    document.Angles().Add({200, 1});
    EXPECT_EQ(counter.FileStatus, 1) << "only the first change after a save";
    EXPECT_EQ(counter.Angles, 2);
    // Only a lower bound, because one edit may ask for more than one redraw.
    EXPECT_GE(counter.Plot, 2);
    EXPECT_EQ(Counted(document.Richtungsrose()), FreshCount(document));

    document.Richtungsrose().SetClassSize(30);
    EXPECT_EQ(Counted(document.Richtungsrose()), FreshCount(document)) << "a class-size change re-adds the angles";
    EXPECT_EQ(document.Richtungsrose().TotalWeight(), 2);

    // The first document is already unsaved from its angles, so a new one is needed to show that a
    // colour change alone is enough.
    TPlotInfoRichtungsRose2 fresh;
    fresh.RIRichtungsRose().SetColor(0x00FF00);
    EXPECT_TRUE(fresh.DataIsUnsaved()) << "a layer's colour change";
}

TEST(PlotInfoRichtungsRose2, MapLinesFollowTheNorthBearing)
{
    TPlotInfoRichtungsRose2 document;
    document.SetNorthBearing(25);
    EXPECT_EQ(document.NorthBearing(), 25) << "in the angle mode only the value changes";
    document.SetMode(rmMapLines);
    // The switch to map lines drops the 25 set before, so a bearing has to be set after the mode.
    EXPECT_EQ(document.NorthBearing(), 0);
    document.SetNorthBearing(10);
    // The line runs 9 across and 100 along y: its direction is about 5.1 degrees, taken as 5, and
    // its length of about 100.4 becomes the weight 100.
    document.MapLines().Add(TMapLine::Create({0, 0}, {9, 100})); // angle 5
    ASSERT_EQ(document.Angles().GetCount(), 1);
    // The bearing is subtracted and the result folded into the circle: 5 - 10 = -5, which is 355.
    EXPECT_EQ(document.Angles().GetItem(0), TWeightedAngle::Create(355, 100));
    // A new bearing has to derive all angles again from the lines and recount them. With bearing 0
    // the line's own 5 comes back.
    document.SetNorthBearing(0);
    EXPECT_EQ(document.Angles().GetItem(0), TWeightedAngle::Create(5, 100));
    EXPECT_EQ(Counted(document.Richtungsrose()), FreshCount(document));
    // The derived angle and its count must disappear together with the line.
    document.MapLines().Delete(0);
    EXPECT_EQ(document.Angles().GetCount(), 0);
    EXPECT_EQ(document.Richtungsrose().TotalWeight(), 0);
}

TEST(PlotInfoRichtungsRose2, DeletingARouteCountsDownItsOwnAngle)
{
    TPlotInfoRichtungsRose2 document;
    document.SetMode(rmOrthodromes);
    // Opposite courses have to stay apart here. In the bipolar kind a course of 0 would count in
    // the class of 180 as well.
    document.Richtungsrose().SetDataKind(adkUnipolar);
    // Arguments are latitude and longitude of the start, then of the end: from 10 to 20 north on
    // one meridian is course 0.
    document.Orthodromes().Add(TOrthodrome::Create(10, 5, 20, 5)); // 0
    document.Orthodromes().Add(TOrthodrome::Create(0, 0, 0, 10));  // 90
    document.Orthodromes().Add(TOrthodrome::Create(20, 5, 10, 5)); // 180
    // Removing the middle route moves the third one up, so index 1 must now hold 180. Counting
    // down the angle found at index 1 after the move would take away 180 and leave 90 in the rose.
    document.Orthodromes().Delete(1);
    ASSERT_EQ(document.Angles().GetCount(), 2);
    EXPECT_EQ(document.Angles().GetItem(1).Angle, 180);
    // With classes of 20 degrees, bucket 4 covers 80 to 100.
    EXPECT_EQ(document.Richtungsrose().GetBucket(4).Weight(), 0) << "the class of 90 is empty";
    // Replacing a route has to count down the old course 0 as well as count the new 270; the
    // comparison with a fresh count covers both.
    document.Orthodromes().SetItem(0, TOrthodrome::Create(0, 0, 0, -10)); // 270
    EXPECT_EQ(document.Angles().GetItem(0).Angle, 270);
    EXPECT_EQ(Counted(document.Richtungsrose()), FreshCount(document));
}

TEST(PlotInfoRichtungsRose2, ModeChangeEmptiesTheDataAndForgetsTheFile)
{
    QTemporaryDir dir;
    TPlotInfoRichtungsRose2 document;
    document.Angles().Add({10, 1});
    document.SaveToFile(dir.filePath("a.rr"));
    EXPECT_FALSE(document.FileName().isEmpty());
    // Built after the save, so that the signals of adding and saving stay out of the counts.
    TSignalCounter counter(document);
    document.SetMode(rmOrthodromes);
    EXPECT_EQ(document.Angles().GetCount(), 0);
    EXPECT_EQ(document.Richtungsrose().TotalWeight(), 0);
    EXPECT_TRUE(document.FileName().isEmpty());
    // The angle is gone, but the emptied document counts as a new one with nothing to save.
    EXPECT_FALSE(document.DataIsUnsaved());
    EXPECT_EQ(counter.Mode, 1);
    EXPECT_GE(counter.FileStatus, 1);
}

TEST(PlotInfoRichtungsRose2, RandomEditsNeverPutTheRoseOutOfStep)
{
    // The fixed seed makes a failure repeatable with the same build. The distributions and the
    // order in which function arguments are drawn depend on the compiler and its library, so
    // another platform may run a different sequence.
    std::mt19937 random(11);
    const auto pick = [&random](int ALow, int AHigh)
    { return std::uniform_int_distribution<int>(ALow, AHigh)(random); };
    for (TMode mode : {rmAngles, rmMapLines, rmOrthodromes})
    {
        TPlotInfoRichtungsRose2 document;
        document.SetMode(mode);
        for (int step = 0; step < 300; ++step)
        {
            // Actions 0 to 2 change settings, and 6 to 9 add an entry, as does a 5 that finds
            // nothing to replace. Adding is more frequent than deleting, so the lists tend to
            // grow. Angles from -400 to 800 and weights of 0 are included on purpose, as the rose
            // has to fold the first and accept the second.
            const int action = pick(0, 9);
            if (action == 0)
                document.Richtungsrose().SetClassSize(pick(0, 1) ? 10 : 20);
            else if (action == 1)
                document.Richtungsrose().SetRoseKind(static_cast<TRoseKind>(pick(0, 2)));
            else if (action == 2)
                document.Richtungsrose().SetDataKind(static_cast<TAngleDataKind>(pick(0, 1)));
            else if (action == 3 && mode == rmMapLines)
                document.SetNorthBearing(pick(0, 359));
            else if (action <= 4)
            {
                // Reached by action 4, and by action 3 outside the map-line mode, where there is
                // no bearing to change.
                const int count = mode == rmAngles     ? document.Angles().GetCount()
                                  : mode == rmMapLines ? document.MapLines().GetCount()
                                                       : document.Orthodromes().GetCount();
                // Both ends, -1 and count, lie outside the list, and an empty list offers nothing
                // else. Such a Delete has to leave list and rose in step too.
                const int index = pick(-1, count);
                if (mode == rmAngles)
                    document.Angles().Delete(index);
                else if (mode == rmMapLines)
                    document.MapLines().Delete(index);
                else
                    document.Orthodromes().Delete(index);
            }
            else if (action == 5 && mode == rmAngles && document.Angles().GetCount() > 0)
                document.Angles().SetItem(pick(0, document.Angles().GetCount() - 1),
                                          {double(pick(-400, 800)), pick(0, 9)});
            else if (action == 5 && mode == rmOrthodromes && document.Orthodromes().GetCount() > 0)
                document.Orthodromes().SetItem(
                    pick(0, document.Orthodromes().GetCount() - 1),
                    TOrthodrome::Create(pick(-90, 90), pick(-180, 180), pick(-90, 90), pick(-180, 180)));
            else if (mode == rmAngles)
                document.Angles().Add({double(pick(-400, 800)), pick(0, 9)});
            else if (mode == rmMapLines)
                document.MapLines().Add(TMapLine::Create({pick(0, 50), pick(0, 50)}, {pick(0, 50), pick(0, 50)}));
            else
                document.Orthodromes().Add(
                    TOrthodrome::Create(pick(-90, 90), pick(-180, 180), pick(-90, 90), pick(-180, 180)));
            // Checked after each step, so the message names the first edit that broke the count;
            // the assertion ends the test there.
            ASSERT_EQ(Counted(document.Richtungsrose()), FreshCount(document)) << "mode " << mode << " step " << step;
        }
        if (mode == rmMapLines)
        {
            // Angle i belongs to line i. Deriving it again with the final bearing shows that
            // deletions kept the two lists aligned and that no angle kept an earlier bearing.
            for (int i = 0; i < document.MapLines().GetCount(); ++i)
                ASSERT_EQ(document.Angles().GetItem(i),
                          TPlotInfoRichtungsRose2::AdjustAngle(document.MapLines().GetItem(i).GetAngle(),
                                                               document.NorthBearing()));
        }
    }
}

TEST(RoseFile, SavesTheLayoutOfVersionTwo)
{
    TPlotInfoRichtungsRose2 document;
    document.Angles().Add({10, 2});
    document.Angles().Add({200, 1});
    const QByteArray bytes = Saved(document);
    // Inactive layers and default settings are written as well, and colours are decimal: 8388608
    // is 0x800000. No entry names the mode; the section after Richtungsrose, here Angles, gives it
    // away. Each Angle holds the angle first and its weight second.
    const QByteArray expected =
        File("\"2.0\";<PlotInfo;<RenderItems;<RIRichtungsrose;{Active;1;}{Color;8388608;}{Filled;0;}>"
             "<RINorth;{Active;0;}{Color;0;}><RIScale;{Active;0;}{Color;0;}>"
             "<RIPercentScale;{Active;1;}{Color;12632256;}{TextColor;8421504;}><RIAverage;{Active;0;}{Color;255;}>>"
             "<Richtungsrose;{DataKind;0;}{RoseKind;0;}{Size;20;}{Offset;0;}{Inkrement;5;}{Proportionality;0;}>"
             "<Angles;{Angle;10;2;}{Angle;200;1;}>>");
    EXPECT_EQ(bytes.toStdString(), expected.toStdString());
}

TEST(RoseFile, SaveLoadSaveIsByteEqualInEveryMode)
{
    // Larger than the coordinates of the lines drawn on it below, which reach 20 and 19.
    QImage map(30, 20, QImage::Format_RGB32);
    map.fill(Qt::darkGreen);
    for (TMode mode : {rmAngles, rmMapLines, rmOrthodromes})
    {
        TPlotInfoRichtungsRose2 document;
        // The mode comes first because changing it empties the data and sets the bearing to 0.
        document.SetMode(mode);
        // The settings from here on differ from their defaults, so one that is not written or not
        // read back shows in the comparison. The increment of 10 fits the class size of 30.
        document.Richtungsrose().SetClassSize(30);
        document.Richtungsrose().SetRoseKind(rkFloating);
        document.Richtungsrose().SetInkrement(10);
        document.Richtungsrose().SetOffset(7);
        document.Richtungsrose().SetProportionality(pArea);
        document.RIRichtungsRose().SetFilled(true);
        document.RISkalierung().SetTextColor(0x123456);
        document.RIAverage().SetActive(true);
        if (mode == rmAngles)
        {
            // A fractional angle: its written form must give the same bytes after being read and
            // written once more.
            document.Angles().Add({12.6, 3});
            document.Angles().Add({350, 1});
        }
        else if (mode == rmMapLines)
        {
            document.SetMap(map);
            document.SetNorthBearing(15);
            document.MapLines().Add(TMapLine::Create({1, 2}, {20, 18}));
            document.MapLines().Add(TMapLine::Create({5, 5}, {0, 19}));
        }
        else
        {
            document.Orthodromes().Add(TOrthodrome::Create(48.8364, 2.3372, 38.9214, -77.0656));
            document.Orthodromes().Add(TOrthodrome::Create(-10.5, 0.25, 3, 4));
        }
        const QByteArray first = Saved(document);
        TPlotInfoRichtungsRose2 reloaded;
        Load(reloaded, first);
        EXPECT_EQ(reloaded.Mode(), mode);
        // Comparing bytes covers everything the file holds without naming each field. What is
        // derived on loading is checked separately below.
        EXPECT_EQ(Saved(reloaded), first) << "mode " << mode;
        EXPECT_EQ(Counted(reloaded.Richtungsrose()), FreshCount(reloaded));
        if (mode == rmMapLines)
        {
            EXPECT_EQ(reloaded.Map().Size(), map.size());
            EXPECT_EQ(reloaded.NorthBearing(), 15);
            // The angles of a map file are derived from its lines and bearing on loading, so equal
            // bytes alone would not prove them.
            EXPECT_EQ(reloaded.Angles().Items(), document.Angles().Items());
        }
    }
}

TEST(RoseFile, GoldenFilesOfBothVersions)
{
    TPlotInfoRichtungsRose2 document;
    Load(document, Fixture("map-2.0.rr"));
    EXPECT_EQ(document.Mode(), rmMapLines);
    EXPECT_EQ(document.NorthBearing(), 10);
    ASSERT_EQ(document.MapLines().GetCount(), 2);
    EXPECT_EQ(document.Angles().GetItem(0), TWeightedAngle::Create(80, 10)) << "90 - bearing 10";
    EXPECT_FALSE(document.Map().IsNull());
    // Reading the stored file and writing it again must reproduce it byte for byte, embedded
    // picture included.
    EXPECT_EQ(Saved(document), Fixture("map-2.0.rr"));

    TPlotInfoRichtungsRose2 earlier;
    Load(earlier, Fixture("values-1.0.rr"));
    // Both angles come out with weight 1.
    EXPECT_EQ(earlier.Angles().Items(), (std::vector<TWeightedAngle>{{12, 1}, {350, 1}}));
    EXPECT_EQ(earlier.Richtungsrose().RoseKind(), rkCenter) << "from PlotKind";
    EXPECT_EQ(earlier.Richtungsrose().Offset(), 10);
    EXPECT_EQ(earlier.Richtungsrose().DataKind(), adkUnipolar);
    EXPECT_EQ(earlier.Richtungsrose().Proportionality(), pRadius);
    EXPECT_TRUE(earlier.RIRichtungsRose().Filled());
    EXPECT_EQ(earlier.RISkalierung().TextColor(), 255u);
    EXPECT_FALSE(earlier.RIAverage().GetActive()) << "the earlier rose had no average";
    // Converting an older layout while loading does not count as an edit.
    EXPECT_FALSE(earlier.DataIsUnsaved());
}

TEST(RoseFile, ReadersRefuseWhatTheProgramNeverWrites)
{
    struct Case
    {
        const char* Name;
        std::string Body;
        std::string Message; // part of the error
    };
    const std::string head = CHead;
    // 2147483648 is 2^31, one more than a signed 32-bit integer holds. The size 72 divides 360, so
    // in those cases only the increment is at issue, and the last pair shows that the check holds
    // in whichever order the two entries stand. Some messages are cut down to the name of the
    // entry or to the wrong value.
    const Case cases[] = {
        {"a version of the future", "\"3.0\";<PlotInfo;>", "Unbekannte Dateiversion 3.0"},
        // Angle and weight hold to what typing and paste take; the rule is named.
        {"a negative weight", head + "<Angles;{Angle;10;-2;}>>",
         "der Wert -2 für \"Angle\" (Das Gewicht ist eine ganze Zahl von 0 an)"},
        {"a weight beyond the input bound", head + "<Angles;{Angle;10;2147483648;}>>",
         "der Wert 2147483648 für \"Angle\" (Das Gewicht ist eine ganze Zahl von 0 an)"},
        {"an angle past the circle", head + "<Angles;{Angle;400;1;}>>",
         "der Wert 400 für \"Angle\" (Der Winkel wird in ganzen Grad von 0 bis 359 eingegeben)"},
        {"an angle of a full turn", head + "<Angles;{Angle;10;1;}{Angle;360;1;}>>", "der Wert 360 für"},
        {"a negative angle", head + "<Angles;{Angle;-20;1;}>>", "der Wert -20 für"},
        {"an angle after the map", head + "<Map;{Bearing;0;}<Angles;{Angle;10;2;}>>>", "\"Angle\""},
        {"a route off the globe", head + "<Orthodromes;{Orthodrome;95;0;0;0;}>>", "\"Orthodrome\""},
        {"a line in a route file", head + "<Orthodromes;<Lines;{Line;0;0;1;1;}>>>", "PushMapLines"},
        {"a line after the routes",
         head + "<Orthodromes;>" + "<Map;>" +
             "<Orthodromes;{Orthodrome;1;1;1;1;}>"
             "<Lines;{Line;0;0;1;1;}>>",
         "\"Line\""},
        {"an increment that does not divide", "\"2.0\";<PlotInfo;<Richtungsrose;{Size;20;}{Inkrement;3;}>>",
         "Ungültiges Inkrement 3 für Klassengröße 20"},
        // The file saved from such a rose could not be read back.
        {"a class size that the default increment does not divide", "\"2.0\";<PlotInfo;<Richtungsrose;{Size;72;}>>",
         "Ungültiges Inkrement 5 für Klassengröße 72"},
        {"a class size after an increment that does not divide it",
         "\"2.0\";<PlotInfo;<Richtungsrose;{Inkrement;10;}{Size;72;}>>", "Ungültiges Inkrement 10 für Klassengröße 72"},
        {"a data kind beyond the enumeration", "\"2.0\";<PlotInfo;<Richtungsrose;{DataKind;2;}>>",
         "Unerwarteter Wert (2) für RichtungsroseDataKind."},
        {"a filled flag on the north arrow", "\"2.0\";<PlotInfo;<RenderItems;<RINorth;{Filled;1;}>>>", "Filled"},
    };
    for (const Case& c : cases)
    {
        // A new document for each case keeps the remains of one load out of the next.
        TPlotInfoRichtungsRose2 document;
        const std::string message = LoadError(document, File(c.Body.c_str()));
        EXPECT_NE(message.find(c.Message), std::string::npos) << c.Name << ": " << message;
        // Some cases hold a good entry before the bad one, such as angle 10 before 360, so the
        // count of 0 shows that entries already read are dropped as well.
        EXPECT_EQ(document.Angles().GetCount(), 0) << c.Name;
        EXPECT_EQ(document.Orthodromes().GetCount(), 0) << c.Name;
        EXPECT_EQ(document.Mode(), rmAngles) << c.Name << ": a failed load leaves the document reset";
    }
}

TEST(RoseFile, ReadersMendWhatEarlierWindowsWrote)
{
    TPlotInfoRichtungsRose2 document;
    Load(document, File("\"1.0\";<TPlotInfoRichtungsrose;<TRichtungsrose;{DataKind;0;}{PlotKind;2;}{Size;20;}"
                        "{Offset;10;}{Inkrement;3;}><Daten;{Values;1;\"45\";}>>"));
    // "It" is the class size: the divisors of 20 below 20 are 10, 5, 4, 2 and 1, and 10 is taken,
    // whatever the refused 3 was. A 2.0 file with the same pair is rejected instead.
    EXPECT_EQ(document.Richtungsrose().Inkrement(), 10) << "the largest divisor of 20 below it";
    // 360 / 10 = 36 classes, one for each increment; adjoining classes of 20 degrees would be 18.
    EXPECT_EQ(document.Richtungsrose().GetClassCount(), 36);
    // Saved back, an angle off the circle would make a file that no longer opens.
    Load(document, File("\"1.0\";<TPlotInfoRichtungsrose;<Daten;{Values;4;\"400\";\"-20\";\"45\";\"360\";}>>"));
    // The load before this one also held a 45, so a single entry proves that loading replaces the
    // data. 360 is dropped here too, although the rose itself would count it as 0.
    EXPECT_EQ(document.Angles().Items(), (std::vector<TWeightedAngle>{{45, 1}}));
    EXPECT_EQ(document.SkippedValues().Count, 3);
    EXPECT_EQ(document.SkippedValues().FirstText, "400");

    // Bearings outside the circle are folded by whole turns: 370 - 360 = 10 and -1 + 360 = 359,
    // while 359 stays.
    for (const auto& [bearing, folded] : std::vector<std::pair<int, int>>{{370, 10}, {-1, 359}, {359, 359}})
    {
        const std::string text =
            std::string(CHead) + "<Map;{Bearing;" + std::to_string(bearing) + ";}<Lines;{Line;0;0;10;0;}>>>";
        Load(document, File(text.c_str()));
        EXPECT_EQ(document.NorthBearing(), folded) << bearing;
        // The line points to 90, so its angle is 90 less the bearing. Starting from 450 keeps the
        // left side of % positive: a bearing of 359 gives 91, where 90 - 359 would leave a
        // negative remainder.
        EXPECT_EQ(document.Angles().GetItem(0).Angle, (450 - folded) % 360) << bearing;
    }
    Load(document, File("\"2.0\";<PlotInfo;<Richtungsrose;{Offset;-370;}>>"));
    // -370 + 2 * 360 = 350.
    EXPECT_EQ(document.Richtungsrose().Offset(), 350);
    Load(document, File("\"2.0\";<PlotInfo;<Richtungsrose;{Extra;1;2;}{Size;30;}><Unknown;{A;1;}>>"));
    EXPECT_EQ(document.Richtungsrose().ClassSize(), 30) << "unknown content is skipped";
    // The file has no entry for the proportionality, so the default applies.
    EXPECT_EQ(document.Richtungsrose().Proportionality(), pRadius);
}

TEST(PlotInfoRichtungsRose2, LoadMapKeepsTheOldPictureOnFailure)
{
    QTemporaryDir dir;
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString png = dir.filePath("map.png");
    // Without the picture on disk the load below could not succeed, so the test stops here.
    ASSERT_TRUE(picture.save(png));
    TPlotInfoRichtungsRose2 document;
    document.LoadMap(png);
    EXPECT_EQ(document.Map().Size(), QSize(8, 6));
    // The text is no image whatever its extension says, so decoding fails. The size checked next
    // must still be that of the first picture.
    EXPECT_ANY_THROW(document.LoadMap(WriteFile(dir, "map.jpg", "no picture")));
    EXPECT_EQ(document.Map().Size(), QSize(8, 6));
}
