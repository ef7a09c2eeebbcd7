/*
 * Serves paints from cached reductions of one picture. Draw chooses between a whole reduction and
 * a tile around the seen part; both are scaled from a pyramid level that LevelFor picks and Level
 * creates on demand. The caches are recognised by size and position alone, so SetPicture has to
 * empty them all.
 */
#include "ScaledPictureCache.h"

#include "Canvas.h"

#include <cmath>

namespace
{
// In pixels of the reduced picture; 2000 x 2000 is just still kept whole.
constexpr long long CWholeReductionLimit = 4'000'000;
}

void TScaledPictureCache::SetPicture(const QImage& APicture)
{
    FPicture = APicture;
    FPyramid.clear();
    FWhole = QImage();
    FTile = QImage();
    FTileRect = QRect();
    FTileScaledSize = QSize();
}

const QImage& TScaledPictureCache::Level(std::size_t ALevel)
{
    // Level 0 in a format the painter copies without converting.
    if (FPyramid.empty())
        FPyramid.push_back(FPicture.convertToFormat(FPicture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                               : QImage::Format_RGB32));
    // Skipped levels stay null images as placeholders. Growing the vector may move its elements,
    // so references from earlier calls become invalid, and Source below is taken only after this
    // step.
    if (FPyramid.size() <= ALevel)
        FPyramid.resize(ALevel + 1);
    if (FPyramid[ALevel].isNull())
    {
        // Made straight from the smallest level already there that is larger, not through every
        // halving between: the smooth reduction averages all pixels it covers either way, and the
        // halvings of a photograph near the size limit would be hundreds of megabytes the first
        // paint has to fill only to throw them away.
        std::size_t From = ALevel - 1;
        // Ends at level 0 at the latest, which was filled above.
        while (FPyramid[From].isNull())
            --From;
        const QImage& Source = FPyramid[From];
        const int Shift = static_cast<int>(ALevel - From);
        FPyramid[ALevel] = Source.scaled(Source.width() >> Shift, Source.height() >> Shift, Qt::IgnoreAspectRatio,
                                         Qt::SmoothTransformation);
    }
    return FPyramid[ALevel];
}

// Counts halvings while both sides still cover the target. For 4000 x 3000 reduced to 900 x 600,
// 2000 x 1500 and 1000 x 750 fit but 500 x 375 does not, so the result is 2.
std::size_t TScaledPictureCache::LevelFor(QSize ASize) const
{
    std::size_t Result = 0;
    for (int W = FPicture.width() / 2, H = FPicture.height() / 2; W >= ASize.width() && H >= ASize.height();
         W /= 2, H /= 2)
        ++Result;
    return Result;
}

void TScaledPictureCache::Draw(TCanvas& ACanvas, TPoint ATopLeft, TPoint ASize, const std::optional<QRect>& AVisible)
{
    const QSize Size(ASize.X, ASize.Y);
    if (!AVisible || static_cast<long long>(Size.width()) * Size.height() <= CWholeReductionLimit)
    {
        if (FWhole.size() != Size)
            FWhole = Level(LevelFor(Size)).scaled(Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        ACanvas.StretchDraw(ATopLeft.X, ATopLeft.Y, ATopLeft.X + Size.width(), ATopLeft.Y + Size.height(), FWhole);
        return;
    }
    // From canvas to reduced picture coordinates: with the corner at x = -500, canvas x = 0
    // becomes 500.
    const QRect Seen = AVisible->translated(-ATopLeft.X, -ATopLeft.Y).intersected(QRect(QPoint(0, 0), Size));
    if (Seen.isEmpty())
        return;
    if (FTileScaledSize != Size || !FTileRect.contains(Seen))
        MakeTile(Size, Seen);
    ACanvas.StretchDraw(ATopLeft.X + FTileRect.left(), ATopLeft.Y + FTileRect.top(),
                        ATopLeft.X + FTileRect.left() + FTileRect.width(),
                        ATopLeft.Y + FTileRect.top() + FTileRect.height(), FTile);
}

void TScaledPictureCache::MakeTile(QSize ASize, const QRect& ASeen)
{
    // Seen 800 x 600 grows to 1600 x 1200 before clipping at the picture's edges.
    const QRect Tile = ASeen.adjusted(-ASeen.width() / 2, -ASeen.height() / 2, ASeen.width() / 2, ASeen.height() / 2)
                           .intersected(QRect(QPoint(0, 0), ASize));
    const QImage& Source = Level(LevelFor(ASize));
    const double Fx = static_cast<double>(Source.width()) / ASize.width();
    const double Fy = static_cast<double>(Source.height()) / ASize.height();
    // Rounded outwards so that partly covered source pixels are included. The far edge is computed
    // as left plus width because QRect::right() lies one pixel short of it.
    const int Left = static_cast<int>(std::floor(Tile.left() * Fx));
    const int Top = static_cast<int>(std::floor(Tile.top() * Fy));
    const int Right = static_cast<int>(std::ceil((Tile.left() + Tile.width()) * Fx));
    const int Bottom = static_cast<int>(std::ceil((Tile.top() + Tile.height()) * Fy));
    const QRect SourceRect = QRect(Left, Top, Right - Left, Bottom - Top).intersected(Source.rect());
    FTile = Source.copy(SourceRect).scaled(Tile.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    FTileRect = Tile;
    FTileScaledSize = ASize;
}
