#pragma once

// What a layer of thousands of items (a plane, arrow or symbol per datum) keeps of its drawing so
// that the next drawing after an edit of one datum draws only the part of the items holding it
// again (TCanvas::DrawKeptItems).

#include "Mathematik/ParallelFor.h"
#include "Model/Base/Canvas.h"

#include <QImage>
#include <QSize>

#include <cstddef>
#include <cstring>
#include <mutex>
#include <tuple>
#include <type_traits>
#include <vector>

// How a layer describes a drawing of its items, so that a canvas can tell which items draw as they
// did last time: the context holds everything the whole drawing depends on beside the items (net,
// projection, display kind, the layer's colours and settings), and every item has a key of the same
// size holding everything its own pixels depend on. Both are compared byte for byte: equal bytes
// must mean equal pixels, unequal bytes merely draw again.
struct TItemKeys
{
    std::vector<std::byte> Context;
    // One key after the other, in the order of the items.
    std::vector<std::byte> Items;

    // Appends the bytes of the values, which have no padding (a double's bytes are its value): a
    // layer adds a key for each of 10^5 data at every drawing, grown once and copied into place.
    template <class... T> static void Add(std::vector<std::byte>& ABytes, const T&... AValues)
    {
        static_assert((CBytesAreValue<T> && ...));
        std::size_t at = ABytes.size();
        ABytes.resize(at + (sizeof(T) + ...));
        ((std::memcpy(ABytes.data() + at, &AValues, sizeof(T)), at += sizeof(T)), ...);
    }
    // Appends the keys of ACount items, AKeyOf(i) giving the values of item i's key as a tuple: each
    // key at its own place, bands of items on several threads.
    template <class TKeyOf>
    static void AddEach(std::vector<std::byte>& ABytes, std::size_t ACount, const TKeyOf& AKeyOf)
    {
        constexpr std::size_t size =
            std::apply([](const auto&... AValues) { return KeySize(AValues...); }, decltype(AKeyOf(std::size_t{0})){});
        const std::size_t at = ABytes.size();
        ABytes.resize(at + ACount * size);
        std::byte* const keys = ABytes.data() + at;
        ParallelFor(ACount, CKeysParallelMin,
                    [&](std::size_t ABegin, std::size_t AEnd)
                    {
                        for (std::size_t i = ABegin; i < AEnd; ++i)
                            std::apply(
                                [key = keys + i * size](const auto&... AValues) mutable
                                { ((std::memcpy(key, &AValues, sizeof(AValues)), key += sizeof(AValues)), ...); },
                                AKeyOf(i));
                    });
    }

private:
    // Keys below this many items are made on the calling thread.
    static constexpr std::size_t CKeysParallelMin = 16384;

    template <class... T> static constexpr std::size_t KeySize(const T&...)
    {
        static_assert((CBytesAreValue<T> && ...));
        return (sizeof(T) + ...);
    }

    template <class T>
    static constexpr bool CBytesAreValue = std::has_unique_object_representations_v<T> || std::is_floating_point_v<T>;
};

// Puts the pictures (of the target's size, each pixel opaque or transparent) onto ATarget (RGB32 or
// ARGB32_Premultiplied) in order, rows on several threads. A picture is ARGB32_Premultiplied or
// made compact by CompactPicture.
void PutPicturesOver(QImage& ATarget, const std::vector<const QImage*>& APictures);
// APicture (ARGB32_Premultiplied, each pixel opaque or transparent) in a byte a pixel: an index
// into a table of its colours, 0 where it is transparent. A picture of other pixels or of more than
// 255 colours is returned as it is.
QImage CompactPicture(const QImage& APicture);

// The pictures of the parts of a layer's items, each of a contiguous range of them, kept by the
// layer between its drawings, compact where their colours allow. Any thread may draw the layer (an
// export does it away from the window's thread): one that finds the pictures in use draws without
// them.
class TKeptItemParts
{
public:
    // How many part pictures are kept.
    std::size_t KeptParts() const;

private:
    friend class TPainterCanvas;

    // The device and canvas state every part started from.
    struct TStart
    {
        QSize Size;
        QImage::Format Format = QImage::Format_Invalid;
        TCanvasPen Pen;
        TCanvasBrush Brush;
        TCanvasFont Font;
        TPoint PenPos;

        bool operator==(const TStart&) const = default;
    };
    struct TPart
    {
        std::size_t First = 0;
        std::size_t Last = 0;
        // Null where the range is to be drawn.
        QImage Picture;
        // The range holds the items that changed since the last drawing.
        bool Changed = false;
    };

    // The ranges of a drawing of the items AKeys describes (ACount keys of one size): the kept
    // ranges wholly among the items alike at the start or alike at the end (moved by the items that
    // came or went), with their pictures, where context and start are as kept; the items between in
    // new ranges, without pictures, of about an even share of AParts each, the changed ones apart.
    // The kept pictures leave; FMutex must be held.
    std::vector<TPart> TakeParts(const TStart& AStart, const TItemKeys& AKeys, std::size_t ACount, std::size_t AParts);
    // The parts drawn from AKeys and AStart, every one with its picture, neighbours merged down to
    // APartsMax and the ranges a change split off, and until their pictures take ABytesMax at most;
    // FMutex must be held.
    void Keep(const TStart& AStart, std::vector<TPart> AParts, TItemKeys AKeys, std::size_t APartsMax,
              qsizetype ABytesMax);
    void ClearLocked();

    mutable std::mutex FMutex;
    std::vector<std::byte> FContext;
    std::vector<std::byte> FItems;
    std::size_t FKeySize = 0;
    TStart FStart;
    // Contiguous from item 0, in order.
    std::vector<TPart> FParts;
};
