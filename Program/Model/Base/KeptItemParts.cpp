#include "Model/Base/KeptItemParts.h"

#include <algorithm>

std::size_t TKeptItemParts::KeptBytes() const
{
    const std::lock_guard lock(FMutex);
    std::size_t result = FItems.capacity() + FContext.capacity();
    for (const TPart& part : FParts)
        result += static_cast<std::size_t>(part.Picture.sizeInBytes());
    return result;
}

std::size_t TKeptItemParts::KeptParts() const
{
    const std::lock_guard lock(FMutex);
    return FParts.size();
}

void TKeptItemParts::Clear()
{
    const std::lock_guard lock(FMutex);
    ClearLocked();
}

void TKeptItemParts::ClearLocked()
{
    FContext.clear();
    FItems.clear();
    FKeySize = 0;
    FStart = TStart();
    FParts.clear();
}

std::vector<TKeptItemParts::TPart> TKeptItemParts::TakeParts(const TStart& AStart, const TItemKeys& AKeys,
                                                             std::size_t ACount, std::size_t AParts)
{
    const std::size_t keySize = ACount == 0 ? 0 : AKeys.Items.size() / ACount;
    if (!(FStart == AStart && FContext == AKeys.Context && FKeySize == keySize))
        FParts.clear();
    const std::size_t share = (ACount + AParts - 1) / AParts;
    std::vector<TPart> result;
    for (TPart& part : FParts)
    {
        if (part.Last > ACount)
            break;
        result.push_back(std::move(part));
    }
    for (std::size_t first = result.empty() ? 0 : result.back().Last; first < ACount;)
    {
        const std::size_t rest = ACount - first;
        if (!result.empty() && rest < share / 2)
        {
            result.back().Last = ACount;
            result.back().Picture = QImage();
            break;
        }
        const std::size_t last = first + std::min(rest, share);
        result.push_back({first, last, QImage()});
        first = last;
    }
    if (result.size() > AParts)
    {
        // The items grew much since: an even share each again.
        result.clear();
        for (std::size_t k = 0; k < AParts; ++k)
            result.push_back({ACount * k / AParts, ACount * (k + 1) / AParts, QImage()});
    }
    // A kept picture shows its range's items as keyed then.
    for (TPart& part : result)
    {
        const std::size_t from = part.First * keySize;
        const std::size_t bytes = (part.Last - part.First) * keySize;
        if (from + bytes > FItems.size() || std::memcmp(FItems.data() + from, AKeys.Items.data() + from, bytes) != 0)
            part.Picture = QImage();
    }
    ClearLocked();
    return result;
}

void TKeptItemParts::Keep(const TStart& AStart, std::vector<TPart> AParts, TItemKeys AKeys)
{
    FStart = AStart;
    FKeySize = AParts.empty() || AParts.back().Last == 0 ? 0 : AKeys.Items.size() / AParts.back().Last;
    FContext = std::move(AKeys.Context);
    FItems = std::move(AKeys.Items);
    FParts = std::move(AParts);
}
