// SortLinearList compares with a cheaper form of SortLinAsc; the order it leaves must be exactly
// the order of the list sort with SortLinAsc itself, ties included.

#include "Mathematik/Exceptions.h"
#include "Mathematik/Linear.h"
#include "Mathematik/RunTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace
{
std::vector<std::uint64_t> Bits(const TLinearList& AList)
{
    std::vector<std::uint64_t> result;
    for (const TLinear& item : AList)
    {
        result.push_back(std::bit_cast<std::uint64_t>(item.Alpha()));
        result.push_back(std::bit_cast<std::uint64_t>(item.Phi()));
    }
    return result;
}
} // namespace

TEST(LinearSort, SortLinearListKeepsTheOrderOfSortLinAsc)
{
    // Angles on a quarter-degree grid put many differences exactly on the +-0.5 ties, where
    // rounding half to even decides between "equal" and "greater"; the other lists add huge values.
    std::mt19937 random(4711);
    for (int round = 0; round < 200; ++round)
    {
        const int count = 1 + static_cast<int>(random() % 400);
        TLinearList list;
        for (int i = 0; i < count; ++i)
        {
            if (round % 4 == 3)
            {
                const double scale = i % 7 == 0 ? 1e15 : 1.0;
                list.push_back(TLinear::Create((static_cast<double>(random() % 2000) - 1000) * scale,
                                               static_cast<double>(random() % 200) / 3 - 30));
            }
            else
                list.push_back(TLinear::Create(static_cast<double>(random() % (round % 3 == 0 ? 40 : 1440)) / 4,
                                               static_cast<double>(random() % 360) / 4));
        }
        TLinearList expected = list;
        QuickSort(expected, SortLinAsc);
        SortLinearList(list);
        ASSERT_EQ(Bits(list), Bits(expected)) << "round " << round;
    }
}

TEST(LinearSort, OrderedAndUniformListsKeepTheOrderOfSortLinAsc)
{
    // Long runs that the scans of a partition cross without stopping, over many words of their
    // stops, at lengths on both sides of the word size.
    const std::vector<std::pair<const char*, double (*)(int, int)>> shapes = {
        {"Ascending", [](int AI, int) { return AI * 0.7; }},
        {"Descending", [](int AI, int) { return -AI * 0.7; }},
        {"Equal", [](int, int) { return 42.0; }},
        {"OrganPipe", [](int AI, int ACount) { return static_cast<double>(std::min(AI, ACount - AI)); }},
        {"Sawtooth", [](int AI, int) { return static_cast<double>(AI % 70); }},
    };
    for (const auto& [name, shape] : shapes)
        for (const int count : {15, 16, 17, 63, 64, 65, 127, 129, 1000, 70000, 200001})
        {
            TLinearList list;
            for (int i = 0; i < count; ++i)
                list.push_back(TLinear::Create(shape(i, count), (i * 37) % 91 / 4.0));
            TLinearList expected = list;
            QuickSort(expected, SortLinAsc);
            SortLinearList(list);
            ASSERT_EQ(Bits(list), Bits(expected)) << name << " " << count;
        }
}

TEST(LinearSort, SortLinearListRaisesWhereSortLinAscRaises)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TLinearList withNaN = {TLinear::Create(10, 10), TLinear::Create(nan, 5), TLinear::Create(20, 10)};
    EXPECT_THROW(SortLinearList(withNaN), EInvalidOp);
    TLinearList withHuge = {TLinear::Create(1e300, 10), TLinear::Create(-1e300, 5), TLinear::Create(20, 10)};
    EXPECT_THROW(SortLinearList(withHuge), EInvalidOp);
}

TEST(LinearSort, PlungesBeyondTheComparisonMatterOnlyWhereAzimuthsTie)
{
    // The plunge is looked at only when the azimuths tie: huge plunges beside azimuths that all
    // differ sort as SortLinAsc does, and raise once their azimuths tie with another. (A NaN
    // plunge always raises: every item is compared with itself as a pivot.)
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TLinearList list = {TLinear::Create(30, -1e300), TLinear::Create(10, 1e300), TLinear::Create(20, 10),
                        TLinear::Create(40, -1e300), TLinear::Create(5, 3),      TLinear::Create(50, 1e300)};
    // Long enough for the partitions that compare a word of items at once.
    for (int i = 0; i < 200; ++i)
        list.push_back(TLinear::Create(60 + (i * 7919 % 200) * 1.5, i % 2 == 0 ? 1e300 : i % 90));
    TLinearList expected = list;
    QuickSort(expected, SortLinAsc);
    SortLinearList(list);
    EXPECT_EQ(Bits(list), Bits(expected));
    for (const double plunge : {nan, 1e300})
    {
        TLinearList tied = {TLinear::Create(10, plunge), TLinear::Create(10.2, -1e300), TLinear::Create(20, 10)};
        EXPECT_THROW(SortLinearList(tied), EInvalidOp) << plunge;
    }
}

TEST(LinearSort, LargeListsSortedOnSeveralThreadsKeepTheSingleThreadedOrder)
{
    // Large enough for the threads to split it several levels deep; whole and quarter degrees
    // make ties everywhere, and the order of ties is what the statistics depend on.
    std::mt19937 random(815);
    TLinearList list;
    for (int i = 0; i < 1000000; ++i)
        list.push_back(TLinear::Create(static_cast<double>(random() % 1440) / 4, static_cast<double>(random() % 91)));
    TLinearList expected = list;
    QuickSort(expected, SortLinAsc);
    SortLinearList(list);
    ASSERT_EQ(list.size(), expected.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        ASSERT_EQ(Bits({list[i]}), Bits({expected[i]})) << "item " << i;

    // A value the comparison rejects, deep inside a part sorted on another thread, still raises.
    list[list.size() / 3] = TLinear::Create(std::numeric_limits<double>::quiet_NaN(), 5);
    EXPECT_THROW(SortLinearList(list), EInvalidOp);
}
