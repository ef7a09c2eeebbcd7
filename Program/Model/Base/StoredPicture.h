#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

class QImageReader;

// A document's photograph, kept as its file stores it.
//
// One read from a document file keeps its PNG bytes, which saving writes back unchanged and
// copies share, and a display copy decoded once while it is read, reduced to at most
// CDisplayPixels pixels. A photograph near the picture memory limit is a gigabyte as pixels and
// takes seconds to decode and again to encode; reduced while it is read it costs a fraction of
// either, and the windows show it fitted far below its own resolution anyway. The whole picture
// is decoded only when it is asked for (a digitiser showing it at more pixels than the display
// copy has).
//
// A picture in memory (one the user loads from a picture file) is kept as that image, which is
// its display copy too, and is encoded as PNG when it is saved.
//
// Sizes are always those of the whole picture: picture coordinates do not depend on the copy
// that is shown.
class TStoredPicture
{
public:
    // 4 megapixels (16 MB as pixels): more than a fitted photograph shows even on a large screen.
    // A larger copy costs more while it is decoded (a 16 000 x 16 000 photograph: 3.3 s at 2048 x
    // 2048, 4.5 s at 4096 x 4096, and 10 s whole).
    static constexpr qint64 CDisplayPixels = qint64{2048} * 2048;

    TStoredPicture() = default;
    // Implicit, so that a picture in memory is handed over wherever a stored one is expected.
    TStoredPicture(const QImage& APicture); // NOLINT(google-explicit-constructor)

    // Reads the PNG bytes APng through AReader (a reader of those bytes whose size fits the
    // picture memory limit): the display copy is decoded, which also proves the bytes a picture.
    // A null picture when they are none.
    static TStoredPicture ReadPng(QImageReader& AReader, const QByteArray& APng);

    bool IsNull() const { return FSize.isEmpty(); }
    QSize Size() const { return FSize; }
    int Width() const { return FSize.width(); }
    int Height() const { return FSize.height(); }

    // The PNG file of the picture: the bytes read, or the image encoded; empty for no picture or
    // an image that cannot be encoded.
    QByteArray Png() const;
    // The picture reduced to at most CDisplayPixels, or the whole one when it is not larger.
    const QImage& Display() const { return FDisplay; }
    bool DisplayIsReduced() const { return FDisplay.size() != FSize; }
    // The whole picture, decoded from the stored bytes when the display copy is reduced; a null
    // image when they cannot be decoded.
    QImage Full() const;

private:
    QByteArray FPng;
    QImage FDisplay;
    QSize FSize{0, 0};
};
