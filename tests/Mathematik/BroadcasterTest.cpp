/*
 * Checks how a broadcaster keeps and calls its registered callbacks: in registration order, with
 * removal by handle or by the pair of observer address and cookie, with signals collected into
 * one, and with the list changed from inside a running signal. Each test registers callbacks that
 * append a short text to a recorder, sends signals and compares the recorded texts, so that order,
 * cookie and payload are checked in one comparison. The record grows over several signals unless
 * the test clears it in between. Callbacks that change the list are written out as lambdas in
 * their tests, since they need the broadcaster itself.
 */
#include "Mathematik/Broadcaster.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// Only its presence matters: the recorder tests the pointer for null and never looks into the
// object.
class TPayload : public TObject
{
public:
    const char* ClassName() const override { return "TPayload"; }
};

// Records every call as "<name><cookie>", with "!" when a payload came along.
class Recorder
{
public:
    std::vector<std::string> Calls;

    // The returned callback holds the recorder's address but its own copy of the name. The
    // recorder must therefore stay alive and in place while a signal can still reach the callback,
    // whereas a temporary string as name is fine. Name "B" with cookie 1 gives "B1", or "B1!" when
    // a payload came along.
    TPrBroadcastCallback Callback(const std::string& AName)
    {
        return [this, AName](int ACookie, TObject* APayload)
        { Calls.push_back(AName + std::to_string(ACookie) + (APayload ? "!" : "")); };
    }
};

using Calls = std::vector<std::string>;
} // namespace

TEST(BroadcasterTest, SignalsInRegistrationOrderAndUnregistersByHandleOrKey)
{
    TBroadcaster broadcaster;
    Recorder r;
    const int a = 0, b = 0, c = 0; // stand-ins for observer objects
    TPayload payload;
    broadcaster.RegisterCallback(&a, r.Callback("A"), 1);
    const TBroadcastHandle hb = broadcaster.RegisterCallback(&b, r.Callback("B"), 1);
    broadcaster.RegisterCallback(&c, r.Callback("C"), 1);
    EXPECT_EQ(broadcaster.Count(), 3);
    broadcaster.Signal(&payload);
    EXPECT_EQ(r.Calls, (Calls{"A1!", "B1!", "C1!"}));

    r.Calls.clear();
    broadcaster.UnregisterCallback(hb);
    broadcaster.UnregisterCallback(hb); // twice: nothing more happens
    // B is already gone through its handle, so removal by its key finds nothing and must leave the
    // count alone.
    broadcaster.UnregisterCallback(&b, 1);
    // The address alone is not enough: A is registered with cookie 1, so the pair with 7 matches
    // nothing and A still answers the next signal.
    broadcaster.UnregisterCallback(&a, 7); // wrong cookie
    EXPECT_EQ(broadcaster.Count(), 2);
    broadcaster.Signal(nullptr);
    EXPECT_EQ(r.Calls, (Calls{"A1", "C1"}));
}

TEST(BroadcasterTest, OneObjectWithTwoCookiesIsCalledOncePerCookie)
{
    TBroadcaster broadcaster;
    Recorder r;
    const int observer = 0;
    broadcaster.RegisterCallback(&observer, r.Callback("M"), 1);
    broadcaster.RegisterCallback(&observer, r.Callback("M"), 2);
    broadcaster.Signal(nullptr);
    EXPECT_EQ(r.Calls, (Calls{"M1", "M2"}));

    r.Calls.clear();
    // Both registrations share one address, and the cookie decides which of them goes.
    broadcaster.UnregisterCallback(&observer, 2);
    broadcaster.Signal(nullptr);
    EXPECT_EQ(r.Calls, (Calls{"M1"}));
}

TEST(BroadcasterTest, CollectingFoldsABurstIntoOneSignalWithoutPayload)
{
    TBroadcaster broadcaster;
    Recorder r;
    TPayload payload;
    broadcaster.RegisterCallback(nullptr, r.Callback("A"), 1);
    broadcaster.RegisterCallback(nullptr, r.Callback("B"), 2);

    broadcaster.StartCollectingSignals();
    broadcaster.StartCollectingSignals(); // a flag: one stop ends it
    EXPECT_TRUE(broadcaster.CollectingSignals());
    for (int i = 0; i < 3; ++i)
        broadcaster.Signal(&payload);
    EXPECT_TRUE(r.Calls.empty());
    broadcaster.StopCollectingSignals();
    EXPECT_FALSE(broadcaster.CollectingSignals());
    // Three signals were held back, yet each callback appears once, in registration order. The
    // missing "!" shows that the payload of the held signals is not passed on.
    EXPECT_EQ(r.Calls, (Calls{"A1", "B2"}));

    r.Calls.clear();
    broadcaster.StartCollectingSignals();
    broadcaster.StopCollectingSignals();
    EXPECT_TRUE(r.Calls.empty()) << "no signal came, none is sent";
}

TEST(BroadcasterTest, RemovalDuringTheWalkIsSafe)
{
    TBroadcaster broadcaster;
    Recorder r;
    const int a = 0, b = 0, c = 0, d = 0;
    // Declared before the lambda that captures it by reference: the handle is known only once the
    // registration returns, and the callback reads it later, during the signal.
    TBroadcastHandle hb = 0;
    // A removes itself, B removes the still-waiting C and the already-called A once more.
    broadcaster.RegisterCallback(
        &a,
        [&](int, TObject*)
        {
            r.Calls.push_back("A");
            broadcaster.UnregisterCallback(&a, 1);
        },
        1);
    hb = broadcaster.RegisterCallback(
        &b,
        [&](int, TObject*)
        {
            r.Calls.push_back("B");
            broadcaster.UnregisterCallback(&c, 1);
            broadcaster.UnregisterCallback(hb); // itself, by handle
        },
        1);
    broadcaster.RegisterCallback(&c, r.Callback("C"), 1);
    broadcaster.RegisterCallback(&d, r.Callback("D"), 1);

    broadcaster.Signal(nullptr);
    // A and B record bare letters because their lambdas ignore the cookie, while D goes through
    // the recorder and gives "D1". C is missing although it was registered when the signal began.
    EXPECT_EQ(r.Calls, (Calls{"A", "B", "D1"}));
    EXPECT_EQ(broadcaster.Count(), 1);

    r.Calls.clear();
    broadcaster.Signal(nullptr);
    EXPECT_EQ(r.Calls, (Calls{"D1"}));
}

TEST(BroadcasterTest, ItemsAppendedDuringTheWalk)
{
    TBroadcaster broadcaster;
    Recorder r;
    bool appended = false;
    // The first item appends X: it is called in the same walk. The tail appends Y: its successor
    // was already read as none, so Y waits for the next signal.
    broadcaster.RegisterCallback(
        nullptr,
        [&](int, TObject*)
        {
            r.Calls.push_back("A");
            // The flag is still false while A runs in the first walk. B sets it afterwards, so a
            // later walk would not append another X.
            if (!appended)
                broadcaster.RegisterCallback(nullptr, r.Callback("X"), 1);
        },
        1);
    broadcaster.RegisterCallback(
        nullptr,
        [&](int, TObject*)
        {
            r.Calls.push_back("B");
            appended = true;
        },
        1);
    broadcaster.Signal(nullptr);
    EXPECT_EQ(r.Calls, (Calls{"A", "B", "X1"}));

    TBroadcaster tail;
    Recorder t;
    tail.RegisterCallback(
        nullptr,
        [&](int, TObject*)
        {
            t.Calls.push_back("T");
            // The count is 1 only during the first signal. In the second it is 2, so T appends
            // nothing more and the record grows by "T" and "Y1" alone.
            if (tail.Count() == 1)
                tail.RegisterCallback(nullptr, t.Callback("Y"), 1);
        },
        1);
    tail.Signal(nullptr);
    EXPECT_EQ(t.Calls, (Calls{"T"}));
    tail.Signal(nullptr);
    EXPECT_EQ(t.Calls, (Calls{"T", "T", "Y1"}));
}

TEST(BroadcasterTest, NestedSignalKeepsRemovedItemsUntilTheOuterWalkEnds)
{
    TBroadcaster broadcaster;
    Recorder r;
    const int a = 0, b = 0;
    int depth = 0;
    broadcaster.RegisterCallback(
        &a,
        [&](int, TObject*)
        {
            // The nesting depth is passed in place of the cookie, so the record tells the outer
            // call, "A0", from the inner one, "A1".
            r.Callback("A")(depth, nullptr);
            // The increment happens before the inner signal is sent. A's second call sees 1 and
            // does not signal again, which ends the recursion.
            if (depth++ == 0)
            {
                broadcaster.UnregisterCallback(&b, 1);
                broadcaster.Signal(nullptr); // inner walk skips B
            }
        },
        1);
    broadcaster.RegisterCallback(&b, r.Callback("B"), 1);
    broadcaster.Signal(nullptr);
    EXPECT_EQ(r.Calls, (Calls{"A0", "A1"}));
    EXPECT_EQ(broadcaster.Count(), 1);
}

TEST(BroadcasterTest, UnregisteringByHandleInAnyOrderLeavesTheOthersInTheirOrder)
{
    // Six registrations A to F taken out one after the other in the order given; after each the
    // rest are called in registration order. Handles that are unknown, given twice or taken out
    // already change nothing.
    const std::vector<std::pair<std::string, std::string>> orders{
        {"as registered", "ABCDEF"},    {"reversed", "FEDCBA"},           {"from the middle out", "CDBEAF"},
        {"ends alternately", "AFBECD"}, {"every second first", "BDFACE"},
    };
    for (const auto& [name, order] : orders)
    {
        TBroadcaster broadcaster;
        Recorder r;
        // All six registrations share this address and cookie 0, so only the handle can tell them
        // apart.
        const int observer = 0;
        std::map<char, TBroadcastHandle> handles;
        std::string left = "ABCDEF";
        for (const char letter : left)
            handles[letter] = broadcaster.RegisterCallback(&observer, r.Callback(std::string(1, letter)), 0);
        broadcaster.UnregisterCallback(TBroadcastHandle{0});
        // F was registered last, and the number after its handle stands for one that was not given
        // out.
        broadcaster.UnregisterCallback(handles['F'] + 1);
        for (const char letter : order)
        {
            broadcaster.UnregisterCallback(handles[letter]);
            broadcaster.UnregisterCallback(handles[letter]);
            left.erase(left.find(letter), 1);
            r.Calls.clear();
            broadcaster.Signal(nullptr);
            // The expected calls are built from the letters left. In the order "CDBEAF", once C
            // and D are out, "ABEF" remains and the signal must give A0, B0, E0, F0. After the
            // last letter the list is empty, and the signal must call nothing.
            Calls expected;
            for (const char kept : left)
                expected.push_back(std::string(1, kept) + "0");
            EXPECT_EQ(r.Calls, expected) << name << ", without " << letter;
            EXPECT_EQ(broadcaster.Count(), int(left.size())) << name;
        }
    }
}
