// The photograph of a strain document is kept as its file stores it: saving writes the stored PNG
// bytes unchanged, and a conversion or clone hands the same bytes on. Encoding a photograph anew
// takes seconds for a large one, and changes the bytes of a PNG another program wrote.

#include "Model/Strain/PlotInfoFry.h"
#include "Model/Strain/PlotInfoPanozzo.h"
#include "Model/Strain/PlotInfoRfPhi.h"
#include "Model/Strain/StrainConversions.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

QByteArray Png(const QImage& APicture, int AQuality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    writer.setQuality(AQuality);
    EXPECT_TRUE(writer.write(APicture));
    return bytes;
}

QImage Photograph()
{
    QImage picture(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 4, y * 5, (x ^ y) * 3));
    return picture;
}

// A document file of the kind holding the photograph as a PNG stored without compression (as
// another program may write it), which this program would never write itself.
QByteArray FileWithStoredPng(TPlotInfoBase& ADocument, const std::function<void(const QImage&)>& ALoadPicture)
{
    ALoadPicture(Photograph());
    QByteArray file = ADocument.SaveToBytes();
    const QByteArray written = Png(Photograph(), -1).toBase64();
    const QByteArray stored = Png(Photograph(), 100).toBase64();
    EXPECT_NE(written, stored);
    EXPECT_EQ(file.count(written), 1);
    return file.replace(written, stored);
}

struct TDocumentKind
{
    const char* Name;
    std::function<std::unique_ptr<TPlotInfoBase>()> Create;
    std::function<void(TPlotInfoBase&, const QImage&)> LoadPicture;
};

const TDocumentKind CDocumentKinds[] = {
    {"Fry", [] { return std::make_unique<TPlotInfoFry>(); },
     [](TPlotInfoBase& D, const QImage& P) { static_cast<TPlotInfoFry&>(D).LoadPicture(P); }},
    {"Panozzo", [] { return std::make_unique<TPlotInfoPanozzo>(); },
     [](TPlotInfoBase& D, const QImage& P) { static_cast<TPlotInfoPanozzo&>(D).LoadPicture(P); }},
    {"RfPhi", [] { return std::make_unique<TPlotInfoRfPhi>(); },
     [](TPlotInfoBase& D, const QImage& P) { static_cast<TPlotInfoRfPhi&>(D).LoadPicture(P); }},
};

TEST(StrainPictureFile, SavingWritesTheStoredPictureUnchanged)
{
    for (const TDocumentKind& kind : CDocumentKinds)
    {
        SCOPED_TRACE(kind.Name);
        const std::unique_ptr<TPlotInfoBase> writer = kind.Create();
        writer->Reset();
        const QByteArray file =
            FileWithStoredPng(*writer, [&](const QImage& APicture) { kind.LoadPicture(*writer, APicture); });

        const std::unique_ptr<TPlotInfoBase> document = kind.Create();
        document->LoadFromBytes(file);
        EXPECT_EQ(document->SaveToBytes(), file);
        // A clone goes through a memory stream: the same bytes again.
        const std::unique_ptr<TPlotInfoBase> clone = kind.Create();
        clone->LoadCopyOf(*document);
        EXPECT_EQ(clone->SaveToBytes(), file);
    }
}

TEST(StrainPictureFile, ConversionsHandTheStoredPictureOn)
{
    const QByteArray stored = Png(Photograph(), 100).toBase64();
    TPlotInfoPanozzo panozzo;
    panozzo.Reset();
    panozzo.LoadFromBytes(FileWithStoredPng(panozzo, [&](const QImage& APicture) { panozzo.LoadPicture(APicture); }));
    panozzo.AddPolygon({{10, 10}, {30, 12}, {32, 30}, {12, 28}, {8, 20}, {10, 10}});

    TPlotInfoFry fry;
    ConvertData(panozzo, fry);
    EXPECT_EQ(fry.SaveToBytes().count(stored), 1);
    TPlotInfoRfPhi rfphi;
    ConvertData(panozzo, rfphi);
    EXPECT_EQ(rfphi.SaveToBytes().count(stored), 1);
    TPlotInfoPanozzo back;
    ConvertData(rfphi, back);
    EXPECT_EQ(back.SaveToBytes().count(stored), 1);
}

} // namespace
