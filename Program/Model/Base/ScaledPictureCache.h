#pragma once

#include "Mathematik/Types2D.h"

#include <QImage>
#include <QRect>

#include <optional>
#include <vector>

class TCanvas;

// Draws a picture reduced in size without scaling it again for every paint.
//
// Halvings of the picture are made when first needed, each straight from the smallest one
// already made that is larger (not through the halvings between), and a reduction is made from
// the smallest halving still at least as large, so after the first its cost follows the size of
// the result, not of the picture. A reduction up to 4 megapixels is kept whole; a larger one (a
// big photograph near its full size) is kept only for the part that is seen, grown by half of it
// on every side, so that mouse moves and short pans reuse it.
class TScaledPictureCache
{
public:
    // Forgets everything made from the previous picture.
    void SetPicture(const QImage& APicture);

    // Draws the picture reduced to ASize (both below or at the picture's own size) with its
    // top-left corner at ATopLeft. AVisible is the part of the canvas that is seen; without it
    // the whole reduction is made.
    void Draw(TCanvas& ACanvas, TPoint ATopLeft, TPoint ASize, const std::optional<QRect>& AVisible);

private:
    const QImage& Level(std::size_t ALevel);
    std::size_t LevelFor(QSize ASize) const;
    void MakeTile(QSize ASize, const QRect& ASeen);

    QImage FPicture;
    std::vector<QImage> FPyramid;
    QImage FWhole;
    // FTile is the part FTileRect of the picture reduced to FTileScaledSize.
    QImage FTile;
    QRect FTileRect;
    QSize FTileScaledSize;
};
