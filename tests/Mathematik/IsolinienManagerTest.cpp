#include "Mathematik/IsolinienManager.h"

#include "Mathematik/HarnischCountingGrid.h"
#include "Mathematik/RunTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// A direction grid with 50 directions whose fullest cell holds 10 (20 %): automatic levels 1, 2,
// 4, 8 and 16 %.
struct TSetup
{
    // Declared first: the manager announces its levels' removal when it goes.
    std::vector<std::string> Events;
    TCountingGridRichtungsDaten Grid;
    TProjector Projector;
    TContourierer Contourierer{Grid, Projector};
    TIsolinienManager Manager{Contourierer};

    TSetup()
    {
        TLinearList list;
        for (const TLinear& l : {TLinear::Create(0, 90), TLinear::Create(0, 0), TLinear::Create(90, 0),
                                 TLinear::Create(45, 45), TLinear::Create(225, 45)})
            list.insert(list.end(), 10, l);
        Grid.LoadLinearList(list);
        Manager.OnAddIsolinieBroadcast().RegisterCallback(
            this, [this](int, TObject* APayload) { Events.push_back("add " + Level(APayload)); }, 0);
        Manager.OnRemoveIsolinieBroadcast().RegisterCallback(
            this, [this](int, TObject* APayload) { Events.push_back("remove " + Level(APayload)); }, 0);
        Manager.OnChangeBroadcast().RegisterCallback(
            this,
            [this](int, TObject* APayload)
            {
                EXPECT_EQ(APayload, &Manager);
                Events.push_back("change");
            },
            0);
    }

    // The level's position, read while it still exists.
    std::string Level(TObject* APayload) const
    {
        for (int i = 0; i < Manager.GetCount(); ++i)
            if (Manager.GetLine(i) == APayload)
                return std::to_string(i);
        return "?";
    }

    std::vector<double> Levels() const
    {
        std::vector<double> result;
        for (int i = 0; i < Manager.GetCount(); ++i)
            result.push_back(Manager.GetLine(i)->GrenzwertInProzent());
        return result;
    }
};

void ExpectLevels(const std::vector<double>& AActual, const std::vector<double>& AExpected)
{
    ASSERT_EQ(AActual.size(), AExpected.size());
    for (std::size_t i = 0; i < AActual.size(); ++i)
        EXPECT_NEAR(AActual[i], AExpected[i], 1e-12) << "level " << i;
}
} // namespace

TEST(IsolinienManager, NewLevelsCycleThroughFiveColours)
{
    TSetup setup;
    EXPECT_EQ(setup.Manager.Mode(), imAutomatic);
    for (int i = 0; i < 3; ++i)
        setup.Manager.AddIsoline();
    setup.Manager.RemoveIsolinie(2);
    setup.Manager.Reset();
    const TGraphicsColor expected[] = {0x0000FF, 0xFF0000, 0x800080, 0xF0CAA6, 0x000000, 0x0000FF};
    for (TGraphicsColor colour : expected)
        EXPECT_EQ(setup.Manager.AddIsoline()->Color(), colour);
    // Removing does not rewind the cycle.
    setup.Manager.RemoveIsolinie(5);
    EXPECT_EQ(setup.Manager.AddIsoline()->Color(), 0xFF0000u);
}

TEST(IsolinienManager, AutomaticLevelsFollowTheGrid)
{
    TSetup setup;
    for (int i = 0; i < 5; ++i)
        setup.Manager.AddIsoline();
    ExpectLevels(setup.Levels(), {1, 2, 4, 8, 16});
    EXPECT_EQ(setup.Events[0], "add 0");
    EXPECT_EQ(setup.Events[1], "change");

    // Removing level 0 renumbers the rest.
    setup.Events.clear();
    setup.Manager.RemoveIsolinie(0);
    ExpectLevels(setup.Levels(), {1, 2, 4, 8});
    EXPECT_EQ(setup.Events, (std::vector<std::string>{"remove 0", "change"}));

    // A recount moves every level: five directions at a 1 % cap, two pairs alike: maximum 40 %.
    setup.Grid.SetKalottenMode(kmManual);
    setup.Grid.SetKalottenGroesseInProzent(1.0);
    setup.Grid.LoadLinearList({TLinear::Create(0, 90), TLinear::Create(0, 90), TLinear::Create(90, 0),
                               TLinear::Create(90, 0), TLinear::Create(180, 45)});
    const double q = std::pow(0.8 * 40, 0.25);
    ExpectLevels(setup.Levels(), {1, q, q * q, q * q * q});

    try
    {
        setup.Manager.GetLine(4);
        FAIL() << "no exception";
    }
    catch (const EListError& e)
    {
        EXPECT_STREQ(e.what(), "Listenindex (4) außerhalb des gültigen Bereichs");
    }
}

TEST(IsolinienManager, ManualLevelsStayUntilTheModeTurnsAutomatic)
{
    TSetup setup;
    setup.Manager.AddIsoline();
    setup.Manager.AddIsoline();
    setup.Events.clear();
    setup.Manager.SetMode(imManual);
    setup.Manager.SetMode(imManual);
    EXPECT_EQ(setup.Events, std::vector<std::string>{"change"});
    setup.Manager.GetLine(0)->SetGrenzwertInProzent(3);
    setup.Manager.GetLine(1)->SetGrenzwertInProzent(7);
    setup.Grid.LoadLinearList({TLinear::Create(10, 10)});
    ExpectLevels(setup.Levels(), {3, 7});
    EXPECT_EQ(setup.Manager.AddIsoline()->GrenzwertInProzent(), 1.0) << "a new level keeps its own default";

    // One direction counts everywhere: maximum 100 %, levels (0.8 x 100)^(n / 4).
    setup.Manager.SetMode(imAutomatic);
    ExpectLevels(setup.Levels(), {1, std::pow(80, 0.25), std::pow(80, 0.5)});
}

TEST(IsolinienManager, ResetAnnouncesEveryRemovalLastFirst)
{
    TSetup setup;
    for (int i = 0; i < 3; ++i)
        setup.Manager.AddIsoline();
    setup.Manager.SetMode(imManual);
    setup.Manager.GetLine(0)->SetGrenzwertInProzent(33);
    setup.Events.clear();
    setup.Manager.Reset();
    EXPECT_EQ(setup.Events, (std::vector<std::string>{"remove 2", "remove 1", "remove 0", "change"}));
    EXPECT_EQ(setup.Manager.GetCount(), 0);
    EXPECT_EQ(setup.Manager.Mode(), imAutomatic);
}

// 649 levels in automatic mode opened, and the document could never be saved: level 648 of a grid
// whose fullest cell holds every direction is 80^162 %, beyond the largest double.
TEST(IsolinienManager, EveryLevelAManagerCanHoldIsFinite)
{
    TSetup setup;
    TLinearList list(20, TLinear::Create(30, 40));
    setup.Grid.LoadLinearList(list);
    ASSERT_EQ(setup.Grid.GetMaxValueInPercent(), 100.0);
    EXPECT_TRUE(std::isfinite(setup.Grid.AutomatischerGrenzwertFuerIsoline(TIsolinienManager::CMaxCount - 1)));
    EXPECT_FALSE(std::isfinite(setup.Grid.AutomatischerGrenzwertFuerIsoline(TIsolinienManager::CMaxCount)));

    for (int i = 0; i < TIsolinienManager::CMaxCount; ++i)
        setup.Manager.AddIsoline();
    setup.Events.clear();
    try
    {
        setup.Manager.AddIsoline();
        ADD_FAILURE() << "a level beyond the most a manager holds was added";
    }
    catch (const Exception& E)
    {
        EXPECT_STREQ(E.what(), "Es sind höchstens 648 Isolinien möglich.");
    }
    EXPECT_EQ(setup.Manager.GetCount(), TIsolinienManager::CMaxCount);
    EXPECT_TRUE(setup.Events.empty());
    for (const double level : setup.Levels())
        ASSERT_TRUE(std::isfinite(level));
}

namespace
{
// ACount directions spread evenly over the lower hemisphere (a Fibonacci spiral): every cap of
// 1 % holds about 1 % of them.
TLinearList EvenlySpread(int ACount)
{
    TLinearList result;
    const double golden = 180 * (3 - std::sqrt(5.0));
    for (int i = 0; i < ACount; ++i)
    {
        const double z = (i + 0.5) / ACount;
        result.push_back(TLinear::Create(std::fmod(i * golden, 360), std::asin(z) * 180 / M_PI));
    }
    return result;
}

// The levels as the panels show them.
std::vector<std::string> Shown(const std::vector<double>& ALevels, const char* AFormat)
{
    std::vector<std::string> result;
    for (const double level : ALevels)
        result.push_back(Format(AFormat, {level}));
    return result;
}
} // namespace

// Automatic levels rise from one to the next at the decimals they are shown in, and keep the grid's
// scheme wherever that rises so. Evenly spread data have a maximum below 1.25 %, where the
// direction grid's (0.8 x maximum)^(n / 4) falls: 200,000 even lines showed 1.0, 1.0, 0.9, 0.9.
TEST(IsolinienManager, AutomaticLevelsRiseAtTheirShownDecimals)
{
    struct TCase
    {
        const char* Name;
        TLinearList Lines;
        std::vector<std::string> Expected;
    };
    TLinearList clustered;
    for (const TLinear& l : {TLinear::Create(0, 90), TLinear::Create(0, 0), TLinear::Create(90, 0),
                             TLinear::Create(45, 45), TLinear::Create(225, 45)})
        clustered.insert(clustered.end(), 10, l);
    const std::vector<TCase> cases = {
        {"evenly spread", EvenlySpread(20000), {"1.0", "1.1", "1.2", "1.3", "1.4", "1.5", "1.6", "1.7"}},
        {"clustered", clustered, {"1.0", "2.0", "4.0", "8.0", "16.0", "32.0", "64.0", "128.0"}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TSetup setup;
        setup.Grid.LoadLinearList(c.Lines);
        for (int i = 0; i < 8; ++i)
            setup.Manager.AddIsoline();
        EXPECT_EQ(Shown(setup.Levels(), "%.1f"), c.Expected);
        // Where the grid's scheme rises at one decimal, its levels stand as they are.
        for (int i = 1; i < 8; ++i)
        {
            const double own = setup.Grid.AutomatischerGrenzwertFuerIsoline(i);
            if (StrToFloat(Format("%.1f", {own})) > StrToFloat(Format("%.1f", {setup.Levels()[i - 1]})))
                EXPECT_EQ(setup.Levels()[i], own) << i;
        }
    }

    // The evenly spread set is one where the scheme falls.
    TSetup even;
    even.Grid.LoadLinearList(EvenlySpread(20000));
    EXPECT_LT(even.Grid.GetMaxValueInPercent(), 1.25);
    EXPECT_LT(even.Grid.AutomatischerGrenzwertFuerIsoline(2), 1.0);

    // A recount moves the bumped levels with the rest; a removal renumbers them.
    TSetup setup;
    for (int i = 0; i < 5; ++i)
        setup.Manager.AddIsoline();
    setup.Grid.LoadLinearList(EvenlySpread(20000));
    EXPECT_EQ(Shown(setup.Levels(), "%.1f"), (std::vector<std::string>{"1.0", "1.1", "1.2", "1.3", "1.4"}));
    setup.Manager.RemoveIsolinie(0);
    EXPECT_EQ(Shown(setup.Levels(), "%.1f"), (std::vector<std::string>{"1.0", "1.1", "1.2", "1.3"}));
}

// The right-dihedra levels are fractions of the highest count, shown as whole percentages: from the
// sixth line on the scheme repeats 100 %.
TEST(IsolinienManager, RightDihedraLevelsRiseAtWholePercentages)
{
    TCountingGridRightDihedral grid;
    TProjector projector;
    TContourierer contourierer{grid, projector};
    TIsolinienManager manager{contourierer};
    for (int i = 0; i < 8; ++i)
        manager.AddIsoline();
    std::vector<double> percentages;
    for (int i = 0; i < manager.GetCount(); ++i)
        percentages.push_back(manager.GetLine(i)->GrenzwertInProzent() * 100);
    EXPECT_EQ(Shown(percentages, "%.0f"),
              (std::vector<std::string>{"20", "40", "60", "80", "95", "100", "101", "102"}));
}
