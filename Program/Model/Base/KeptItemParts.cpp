#include "Model/Base/KeptItemParts.h"

#include <QPainter>

#include <algorithm>
#include <iterator>
#include <utility>

std::size_t TKeptItemParts::KeptParts() const
{
    const std::lock_guard lock(FMutex);
    return FParts.size();
}

void TKeptItemParts::ClearLocked()
{
    FContext.clear();
    FItems.clear();
    FKeySize = 0;
    FStart = TStart();
    FParts.clear();
}

namespace
{
// The ranges beyond an even share a change of items in the middle of a range splits off: the
// items before the change, the changed ones and those after it.
constexpr std::size_t CSplitParts = 2;
// Items compared with one memcmp before the search narrows down to the item that differs.
constexpr std::size_t CCompareItems = 256;

// How many of the ACount items of AKeySize bytes each at ALeft and ARight are alike from the
// start (AForward) or from the end backwards.
std::size_t SameItems(const std::byte* ALeft, const std::byte* ARight, std::size_t ACount, std::size_t AKeySize,
                      bool AForward)
{
    // The bytes of the AItems items after the first ASame ones, counted from the start or the end.
    const auto differ = [&](std::size_t ASame, std::size_t AItems)
    {
        const std::size_t from = AForward ? ASame : ACount - ASame - AItems;
        return std::memcmp(ALeft + from * AKeySize, ARight + from * AKeySize, AItems * AKeySize) != 0;
    };
    std::size_t same = 0;
    while (same < ACount)
    {
        const std::size_t items = std::min(CCompareItems, ACount - same);
        if (differ(same, items))
        {
            while (!differ(same, 1))
                ++same;
            return same;
        }
        same += items;
    }
    return same;
}
} // namespace

std::vector<TKeptItemParts::TPart> TKeptItemParts::TakeParts(const TStart& AStart, const TItemKeys& AKeys,
                                                             std::size_t ACount, std::size_t AParts)
{
    const std::size_t keySize = AKeys.Items.size() / ACount;
    if (!(FStart == AStart && FContext == AKeys.Context && FKeySize == keySize))
        ClearLocked();
    // An edit, insertion or removal changes the items between those alike at the start and those
    // alike at the end: the parts wholly among either keep their pictures, those at the end moved
    // by the items that came or went.
    const std::size_t kept = FKeySize == 0 ? 0 : FItems.size() / FKeySize;
    const std::size_t shared = std::min(kept, ACount);
    const std::size_t leading = SameItems(FItems.data(), AKeys.Items.data(), shared, keySize, true);
    // Of the items after those alike at the start, as many as both have, from the end.
    const std::size_t rest = shared - leading;
    const std::size_t trailing = SameItems(FItems.data() + (kept - rest) * keySize,
                                           AKeys.Items.data() + (ACount - rest) * keySize, rest, keySize, false);
    std::vector<TPart> result;
    std::vector<TPart> after;
    for (TPart& part : FParts)
        if (part.Last <= leading)
            result.push_back(std::move(part));
        else if (part.First >= kept - trailing)
            after.push_back({part.First + ACount - kept, part.Last + ACount - kept, std::move(part.Picture)});
    // The items between go to new ranges, to be drawn, of about an even share of all each; those
    // that changed to ranges of their own, so that the next drawing after a further edit of them
    // (a value typed key by key) draws them alone.
    const std::size_t share = (ACount + AParts - 1) / AParts;
    const auto addRanges = [&](std::size_t AFrom, std::size_t ATo, bool AChanged)
    {
        const std::size_t ranges = (ATo - AFrom + share - 1) / share;
        for (std::size_t k = 0; k < ranges; ++k)
            result.push_back(
                {AFrom + (ATo - AFrom) * k / ranges, AFrom + (ATo - AFrom) * (k + 1) / ranges, QImage(), AChanged});
    };
    const std::size_t changedLast = ACount - trailing;
    addRanges(result.empty() ? 0 : result.back().Last, leading, false);
    addRanges(leading, changedLast, true);
    addRanges(changedLast, after.empty() ? ACount : after.front().First, false);
    std::move(after.begin(), after.end(), std::back_inserter(result));
    ClearLocked();
    return result;
}

void TKeptItemParts::Keep(const TStart& AStart, std::vector<TPart> AParts, TItemKeys AKeys, std::size_t APartsMax)
{
    // New ranges beside kept ones may make too many: the two neighbours with the fewest items
    // together become one, the later picture put over the earlier (each pixel of a part is opaque
    // or transparent, so that is the picture of drawing both ranges in order). The ranges a change
    // splits off may stay beside the even ones until the next change elsewhere, and a range of
    // changed items stays apart while others can merge.
    while (AParts.size() > APartsMax + CSplitParts)
    {
        const auto rank = [&](std::size_t AIndex)
        {
            const TPart& first = AParts[AIndex];
            const TPart& second = AParts[AIndex + 1];
            return std::pair(first.Changed || second.Changed, second.Last - first.First);
        };
        std::size_t merged = 0;
        for (std::size_t k = 1; k + 1 < AParts.size(); ++k)
            if (rank(k) < rank(merged))
                merged = k;
        {
            QPainter painter(&AParts[merged].Picture);
            painter.drawImage(QPoint(0, 0), AParts[merged + 1].Picture);
        }
        AParts[merged].Last = AParts[merged + 1].Last;
        AParts.erase(AParts.begin() + static_cast<std::ptrdiff_t>(merged) + 1);
    }
    for (TPart& part : AParts)
        part.Changed = false;
    FStart = AStart;
    FKeySize = AParts.empty() || AParts.back().Last == 0 ? 0 : AKeys.Items.size() / AParts.back().Last;
    FContext = std::move(AKeys.Context);
    FItems = std::move(AKeys.Items);
    FParts = std::move(AParts);
}
