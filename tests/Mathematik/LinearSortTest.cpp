// SortLinearList compares with a cheaper form of SortLinAsc; the order it leaves must be exactly
// the order of the list sort with SortLinAsc itself, ties included.

#include "Mathematik/Exceptions.h"
#include "Mathematik/Linear.h"
#include "Mathematik/RunTime.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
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

TEST(LinearSort, SortLinearListRaisesWhereSortLinAscRaises)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TLinearList withNaN = {TLinear::Create(10, 10), TLinear::Create(nan, 5), TLinear::Create(20, 10)};
    EXPECT_THROW(SortLinearList(withNaN), EInvalidOp);
    TLinearList withHuge = {TLinear::Create(1e300, 10), TLinear::Create(-1e300, 5), TLinear::Create(20, 10)};
    EXPECT_THROW(SortLinearList(withHuge), EInvalidOp);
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
