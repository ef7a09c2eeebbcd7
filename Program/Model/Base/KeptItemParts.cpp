#include "Model/Base/KeptItemParts.h"

#include "Mathematik/ParallelFor.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

namespace
{
// Rows of the target a thread puts the pictures onto at least.
constexpr std::size_t CPutRowsMin = 64;
// The colours of a compact picture, transparent among them.
constexpr qsizetype CColorsMax = 256;

// Which of the eight pixels of a compact picture's line AIndices from AX on (fewer where the line
// of AWidth pixels ends) are opaque: the high bit of the byte of each, the first the lowest.
std::uint64_t OpaquePixels(const uchar* AIndices, std::size_t AX, std::size_t AWidth)
{
    static_assert(std::endian::native == std::endian::little, "the first pixel of a word is its lowest byte");
    constexpr std::uint64_t CLowBits = 0x7F7F7F7F7F7F7F7Full;
    constexpr std::uint64_t CHighBits = 0x8080808080808080ull;
    std::uint64_t indices = 0;
    // Eight bytes at once but at the line's end, where fewer are left.
    if (AWidth - AX >= sizeof(indices))
        std::memcpy(&indices, AIndices + AX, sizeof(indices));
    else
        std::memcpy(&indices, AIndices + AX, AWidth - AX);
    return (((indices & CLowBits) + CLowBits) | indices) & CHighBits;
}

// APut(x) for each pixel of the eight from AX on whose byte's high bit APixels sets, in order.
template <class TPut> void ForEachPixelOf(std::uint64_t APixels, std::size_t AX, TPut&& APut)
{
    for (; APixels != 0; APixels &= APixels - 1)
        APut(AX + static_cast<std::size_t>(std::countr_zero(APixels)) / 8);
}

// APut(x, index) for each opaque pixel of a compact picture's line AIndices of AWidth pixels, in
// order: eight are looked at at once, and most are transparent.
template <class TPut> void ForEachOpaquePixel(const uchar* AIndices, std::size_t AWidth, TPut&& APut)
{
    for (std::size_t x = 0; x < AWidth; x += 8)
        ForEachPixelOf(OpaquePixels(AIndices, x, AWidth), x, [&](std::size_t AAt) { APut(AAt, AIndices[AAt]); });
}

// Puts the compact pictures onto the rows [ABegin, AEnd) of ATarget: from the last picture down,
// each pixel takes the colour of the first one opaque there. The parts of a layer of thousands of
// items mostly cover the net each, so that few pixels are left for the pictures below the last;
// those of sparse symbols leave most pixels transparent in every picture. Eight pixels are looked
// at at once: their indices as one word, and which of them a picture above has covered.
void PutCompactRows(uchar* ABits, qsizetype AStride, int AWidth, const std::vector<const QImage*>& APictures,
                    const std::vector<QList<QRgb>>& AColors, int ABegin, int AEnd)
{
    const auto width = static_cast<std::size_t>(AWidth);
    // The high bit of each byte of a word: set where that pixel is covered.
    std::vector<std::uint64_t> covered((width + 7) / 8);
    for (int row = ABegin; row < AEnd; ++row)
    {
        auto* const line = reinterpret_cast<QRgb*>(ABits + static_cast<qsizetype>(row) * AStride);
        std::fill(covered.begin(), covered.end(), std::uint64_t{0});
        std::size_t open = width;
        for (std::size_t picture = APictures.size(); picture-- > 0 && open > 0;)
        {
            const uchar* const indices = APictures[picture]->constScanLine(row);
            const QRgb* const table = AColors[picture].constData();
            for (std::size_t word = 0; word < covered.size(); ++word)
            {
                const std::size_t x = word * 8;
                const std::uint64_t opaque = OpaquePixels(indices, x, width) & ~covered[word];
                if (opaque == 0)
                    continue;
                covered[word] |= opaque;
                open -= static_cast<std::size_t>(std::popcount(opaque));
                ForEachPixelOf(opaque, x, [&](std::size_t AAt) { line[AAt] = table[indices[AAt]]; });
            }
        }
    }
}
} // namespace

void PutPicturesOver(QImage& ATarget, const std::vector<const QImage*>& APictures)
{
    uchar* const bits = ATarget.bits();
    const qsizetype stride = ATarget.bytesPerLine();
    const int width = ATarget.width();
    const QImage::Format format = ATarget.format();
    const bool compact =
        std::all_of(APictures.begin(), APictures.end(),
                    [](const QImage* APicture) { return APicture->format() == QImage::Format_Indexed8; });
    std::vector<QList<QRgb>> colors;
    for (const QImage* picture : APictures)
        colors.push_back(picture->colorTable());
    // Rows are independent: bands of them go to several threads, each putting every picture in turn.
    ParallelFor(static_cast<std::size_t>(ATarget.height()), CPutRowsMin,
                [&](std::size_t ABegin, std::size_t AEnd)
                {
                    const int top = static_cast<int>(ABegin);
                    const int height = static_cast<int>(AEnd - ABegin);
                    if (compact)
                        return PutCompactRows(bits, stride, width, APictures, colors, top, top + height);
                    QImage band(bits + static_cast<qsizetype>(top) * stride, width, height, stride, format);
                    QPainter painter(&band);
                    for (std::size_t k = 0; k < APictures.size(); ++k)
                    {
                        const QImage& picture = *APictures[k];
                        if (picture.format() != QImage::Format_Indexed8)
                        {
                            painter.drawImage(QPoint(0, 0), picture, QRect(0, top, width, height));
                            continue;
                        }
                        // An opaque colour replaces the pixel below in either format of the target.
                        const QRgb* const table = colors[k].constData();
                        for (int row = 0; row < height; ++row)
                        {
                            auto* const line = reinterpret_cast<QRgb*>(band.scanLine(row));
                            ForEachOpaquePixel(picture.constScanLine(top + row), static_cast<std::size_t>(width),
                                               [&](std::size_t AX, uchar AIndex) { line[AX] = table[AIndex]; });
                        }
                    }
                });
}

QImage CompactPicture(const QImage& APicture)
{
    if (APicture.format() != QImage::Format_ARGB32_Premultiplied)
        return APicture;
    QImage result(APicture.size(), QImage::Format_Indexed8);
    QList<QRgb> colors{0};
    // The pixels' indices are looked up in a small table by a hash of the colour: where lines of a
    // few colours cross the transparent picture, neighbours rarely share theirs. Every slot starts
    // as the transparent pixel, whose hash is 0: another colour never matches a slot it has not set.
    constexpr int CSlotBits = 8;
    std::array<QRgb, std::size_t{1} << CSlotBits> slotColors{};
    std::array<uchar, std::size_t{1} << CSlotBits> slotIndices{};
    const auto slotOf = [](QRgb APixel) { return (APixel * 0x9E3779B1u) >> (32 - CSlotBits); };
    const int width = APicture.width();
    const int height = APicture.height();
    for (int y = 0; y < height; ++y)
    {
        const auto* const line = reinterpret_cast<const QRgb*>(APicture.constScanLine(y));
        uchar* const indices = result.scanLine(y);
        for (int x = 0; x < width; ++x)
        {
            const QRgb pixel = line[x];
            const std::size_t slot = slotOf(pixel);
            if (slotColors[slot] == pixel)
            {
                indices[x] = slotIndices[slot];
                continue;
            }
            if (pixel != 0 && qAlpha(pixel) != 255)
                return APicture;
            const auto found = std::find(colors.cbegin(), colors.cend(), pixel);
            if (found == colors.cend() && colors.size() == CColorsMax)
                return APicture;
            const auto index = static_cast<uchar>(found - colors.cbegin());
            if (found == colors.cend())
                colors.push_back(pixel);
            slotColors[slot] = pixel;
            slotIndices[slot] = index;
            indices[x] = index;
        }
    }
    result.setColorTable(colors);
    return result;
}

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

namespace
{
// AAbove put over ABelow, compact where their colours together allow.
QImage MergedPicture(const QImage& ABelow, const QImage& AAbove)
{
    if (ABelow.format() == QImage::Format_Indexed8 && AAbove.format() == QImage::Format_Indexed8)
    {
        // The colours of the picture above as indices into those of the one below, its new ones added.
        QList<QRgb> colors = ABelow.colorTable();
        const QList<QRgb> aboveColors = AAbove.colorTable();
        std::vector<uchar> indexOf(static_cast<std::size_t>(aboveColors.size()), 0);
        for (qsizetype k = 1; k < aboveColors.size(); ++k)
        {
            const auto found = std::find(colors.cbegin() + 1, colors.cend(), aboveColors[k]);
            indexOf[static_cast<std::size_t>(k)] = static_cast<uchar>(found - colors.cbegin());
            if (found == colors.cend())
                colors.push_back(aboveColors[k]);
        }
        if (colors.size() <= CColorsMax)
        {
            QImage result = ABelow;
            const auto width = static_cast<std::size_t>(result.width());
            for (int y = 0; y < result.height(); ++y)
            {
                uchar* const line = result.scanLine(y);
                ForEachOpaquePixel(AAbove.constScanLine(y), width,
                                   [&](std::size_t AX, uchar AIndex) { line[AX] = indexOf[AIndex]; });
            }
            result.setColorTable(colors);
            return result;
        }
    }
    QImage picture(ABelow.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    PutPicturesOver(picture, {&ABelow, &AAbove});
    return CompactPicture(picture);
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

void TKeptItemParts::Keep(const TStart& AStart, std::vector<TPart> AParts, TItemKeys AKeys, std::size_t APartsMax,
                          qsizetype ABytesMax)
{
    // New ranges beside kept ones may make too many, and pictures whose colours leave them large
    // too much: the two neighbours with the fewest items together become one, the later picture put
    // over the earlier (each pixel of a part is opaque or transparent, so that is the picture of
    // drawing both ranges in order). The ranges a change splits off may stay beside the even ones
    // until the next change elsewhere, and a range of changed items stays apart while others can
    // merge.
    const auto bytes = [&AParts]
    {
        return std::accumulate(AParts.begin(), AParts.end(), qsizetype{0},
                               [](qsizetype ASum, const TPart& APart) { return ASum + APart.Picture.sizeInBytes(); });
    };
    while (AParts.size() > APartsMax + CSplitParts || (AParts.size() > 1 && bytes() > ABytesMax))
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
        AParts[merged].Picture = MergedPicture(AParts[merged].Picture, AParts[merged + 1].Picture);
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
