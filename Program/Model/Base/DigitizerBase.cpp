#include "DigitizerBase.h"

#include "Canvas.h"
#include "PictureLimit.h"
#include "ScaledPictureCache.h"

#include "Mathematik/Exceptions.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace
{
// The digitiser's own zoom bounds, applied before the transformer's.
constexpr double CZoomHigh = 2.14;
constexpr double CZoomLow = 0.01;

double LimitZoom(double AValue)
{
    if (std::isnan(AValue) || AValue >= CZoomHigh)
        return CZoomHigh;
    if (AValue <= CZoomLow)
        return CZoomLow;
    return AValue;
}

bool IsDigitizablePictureFormat(const QByteArray& AFormat)
{
    return AFormat == "png" || AFormat == "jpeg" || AFormat == "jpg" || AFormat == "bmp";
}

QString PictureError(const QString& AFileName, const QString& AReason)
{
    return QCoreApplication::translate("TDigitizerBase",
                                       "Die Datei \"%1\" ist kein lesbares Bild (PNG, JPEG oder BMP): %2")
        .arg(AFileName, AReason);
}

// Why the reader failed, in the interface language: Qt's own texts are English only.
QString ReaderFailure(QImageReader::ImageReaderError AError)
{
    switch (AError)
    {
    case QImageReader::FileNotFoundError:
        return QCoreApplication::translate("TDigitizerBase", "Die Datei wurde nicht gefunden.");
    case QImageReader::DeviceError:
        return QCoreApplication::translate("TDigitizerBase", "Die Datei kann nicht gelesen werden.");
    case QImageReader::UnsupportedFormatError:
        return QCoreApplication::translate("TDigitizerBase", "Ihr Inhalt ist in keinem bekannten Bildformat.");
    case QImageReader::InvalidDataError:
        return QCoreApplication::translate("TDigitizerBase", "Die Bilddaten sind beschädigt oder unvollständig.");
    case QImageReader::UnknownError:
        break;
    }
    return QCoreApplication::translate("TDigitizerBase", "Die Bilddaten können nicht gelesen werden.");
}

// Whether JPEG data run up to their end-of-image marker. libjpeg decodes data that are cut short
// without an error: it fills the missing part with grey and only warns, so a file of which no more
// than the header arrived read as a grey picture of the full size. Segments are skipped by their
// lengths, so an embedded preview picture's end marker does not count; in the compressed data an
// 0xFF byte is always followed by 0x00 or a restart marker.
bool JpegReachesItsEnd(const QByteArray& ABytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(ABytes.constData());
    const auto size = static_cast<std::size_t>(ABytes.size());
    std::size_t pos = 2; // behind the start-of-image marker
    while (pos + 1 < size)
    {
        const auto* next = static_cast<const unsigned char*>(std::memchr(data + pos, 0xFF, size - pos));
        if (next == nullptr)
            return false;
        pos = static_cast<std::size_t>(next - data);
        if (pos + 1 >= size)
            return false;
        const unsigned char marker = data[pos + 1];
        if (marker == 0xD9)
            return true;
        // A fill byte, a stuffed 0xFF in compressed data, a restart or a stand-alone marker.
        if (marker == 0xFF || marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
        {
            pos += marker == 0xFF ? 1 : 2;
            continue;
        }
        if (pos + 3 >= size)
            return false;
        pos += 2 + ((std::size_t{data[pos + 2]} << 8) | data[pos + 3]);
    }
    return false;
}

// Whether BMP data hold every row of pixels their header announces. Qt reads a BMP that is cut
// short without an error too and leaves the missing rows black. Compressed rows are counted by the
// size the header gives them.
bool BmpHoldsAllRows(const QByteArray& ABytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(ABytes.constData());
    const auto size = static_cast<std::int64_t>(ABytes.size());
    const auto word = [data](int APos) { return std::int64_t{data[APos]} | std::int64_t{data[APos + 1]} << 8; };
    const auto dword = [&word](int APos) { return word(APos) | word(APos + 2) << 16; };
    constexpr int CCoreHeaderEnd = 26;
    constexpr int CInfoHeaderEnd = 54;
    if (size < CCoreHeaderEnd)
        return false;
    const std::int64_t offset = dword(10);
    const bool core = dword(14) == 12;
    if (!core && size < CInfoHeaderEnd)
        return false;
    const std::int64_t width = core ? word(18) : static_cast<std::int32_t>(dword(18));
    const std::int64_t height = core ? word(20) : static_cast<std::int32_t>(dword(22));
    const std::int64_t bits = core ? word(24) : word(28);
    const std::int64_t compression = core ? 0 : dword(30);
    // Uncompressed, or with masks for its channels. Wide enough for any header a file may hold.
    __extension__ using TWide = __int128;
    const bool plain = compression == 0 || compression == 3 || compression == 6;
    const TWide rows = plain ? (TWide{std::abs(width)} * bits + 31) / 32 * 4 * std::abs(height) : TWide{dword(34)};
    return TWide{size - offset} >= rows;
}

QByteArray FileBytes(const QString& AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EVLTException(PictureError(AFileName, ReaderFailure(QImageReader::DeviceError)).toStdString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EVLTException(PictureError(AFileName, ReaderFailure(QImageReader::DeviceError)).toStdString());
    return bytes;
}
} // namespace

TDigitizerBase::TDigitizerBase() : FScaledPicture(std::make_unique<TScaledPictureCache>()) {}

TDigitizerBase::~TDigitizerBase() = default;

QImage TDigitizerBase::ReadPicture(const QString& AFileName)
{
    // The format is taken from the content, so a picture with the wrong extension still loads and
    // a text file named ".png" is refused with the reason.
    QImageReader Reader(AFileName);
    Reader.setDecideFormatFromContent(true);
    const QByteArray Format = Reader.format().toLower();
    if (Format.isEmpty())
        throw EVLTException(PictureError(AFileName, ReaderFailure(Reader.error())).toStdString());
    if (!IsDigitizablePictureFormat(Format))
        throw EVLTException(PictureError(AFileName, QCoreApplication::translate("TDigitizerBase",
                                                                                "Das Format %1 wird nicht unterstützt.")
                                                        .arg(QString::fromLatin1(Format)))
                                .toStdString());
    if (const QString TooLarge = PictureTooLargeMessage(Reader); !TooLarge.isEmpty())
        throw EVLTException(PictureError(AFileName, TooLarge).toStdString());
    const bool Jpeg = Format == "jpeg" || Format == "jpg";
    if ((Jpeg && !JpegReachesItsEnd(FileBytes(AFileName))) ||
        (Format == "bmp" && !BmpHoldsAllRows(FileBytes(AFileName))))
        throw EVLTException(
            PictureError(AFileName, QCoreApplication::translate("TDigitizerBase",
                                                                "Die Datei ist unvollständig: die Bilddaten brechen "
                                                                "vor ihrem Ende ab."))
                .toStdString());
    QImage Result = Reader.read();
    if (Result.isNull())
        throw EVLTException(PictureError(AFileName, ReaderFailure(Reader.error())).toStdString());
    return Result;
}

void TDigitizerBase::SetCurrentMousePos(TPoint APosScreen)
{
    FCurrentMousePos = FKoordinatenTransformer.MathFromScreen(APosScreen);
    SignalChange();
}

void TDigitizerBase::SetZoomFaktor(double AValue)
{
    const double Value = LimitZoom(AValue);
    if (Value == FKoordinatenTransformer.ZoomFaktor())
        return;
    const TPoint ScreenPosVorher = FKoordinatenTransformer.ScreenFromMath(FCurrentMousePos);
    FKoordinatenTransformer.SetZoomFaktor(Value);
    if (FAdjustOffsetWhenZooming)
    {
        const TPoint ScreenPosNachher = FKoordinatenTransformer.ScreenFromMath(FCurrentMousePos);
        FKoordinatenTransformer.SetDx(FKoordinatenTransformer.Dx() + ScreenPosVorher.X - ScreenPosNachher.X);
        FKoordinatenTransformer.SetDy(FKoordinatenTransformer.Dy() + ScreenPosVorher.Y - ScreenPosNachher.Y);
    }
    else
        FCurrentMousePos = FKoordinatenTransformer.MathFromScreen(ScreenPosVorher);
    SignalChange();
}

void TDigitizerBase::SetDx(int AValue)
{
    if (AValue == FKoordinatenTransformer.Dx())
        return;
    FKoordinatenTransformer.SetDx(AValue);
    SignalChange();
}

void TDigitizerBase::SetDy(int AValue)
{
    if (AValue == FKoordinatenTransformer.Dy())
        return;
    FKoordinatenTransformer.SetDy(AValue);
    SignalChange();
}

bool TDigitizerBase::PictureAvailable() const
{
    return !FPicture.IsNull();
}

void TDigitizerBase::LoadPicture(const TStoredPicture& APicture)
{
    FPicture = APicture;
    FFullPicture = QImage();
    FFullPictureTried = false;
    FScaledPicture->SetPicture(FPicture.Display());
    FKoordinatenTransformer.SetZeroY(FPicture.Height());
    SignalChange();
}

bool TDigitizerBase::NeedsFullPicture() const
{
    if (!PictureAvailable() || !FPicture.DisplayIsReduced() || FFullPictureTried)
        return false;
    const TPoint Shift = FKoordinatenTransformer.Dezoom({FPicture.Width(), FPicture.Height()});
    return Shift.X > FPicture.Display().width() || Shift.Y > FPicture.Display().height();
}

void TDigitizerBase::LoadFullPicture()
{
    if (FFullPictureTried || !FPicture.DisplayIsReduced())
        return;
    FFullPictureTried = true;
    FFullPicture = FPicture.Full();
    // A decode that fails (memory, bytes that do not decode a second time) leaves the display
    // copy shown, magnified, and is not tried again on every paint.
    if (!FFullPicture.isNull())
        FScaledPicture->SetPicture(FFullPicture);
}

void TDigitizerBase::AddPoint(TPoint AP)
{
    DoAddPoint(AP);
    SignalChange();
}

void TDigitizerBase::UndoLastPoint()
{
    DoUndoLastPoint();
    SignalChange();
}

void TDigitizerBase::Cancel()
{
    DoCancel();
    SignalChange();
}

bool TDigitizerBase::CancelInProgress()
{
    if (!DigitizingInProgress())
        return false;
    Cancel();
    return true;
}

void TDigitizerBase::DigitalisationComplete()
{
    {
        const std::unique_ptr<TDigitizedObjectBase> Object = CreateDigitizedObject();
        FObjectHasBeenDigitized.Signal(Object.get());
    }
    SignalChange();
}

void TDigitizerBase::Reset()
{
    DoReset();
    DoAfterReset();
}

void TDigitizerBase::DoReset()
{
    FKoordinatenTransformer.SetDx(0);
    FKoordinatenTransformer.SetDy(0);
    FKoordinatenTransformer.SetZeroY(0);
    FKoordinatenTransformer.SetZoomFaktor(1.0);
}

void TDigitizerBase::DoAfterReset()
{
    SignalChange();
}

void TDigitizerBase::Fit(int AWidth, int AHeight)
{
    if (!PictureAvailable())
        return;
    const TPoint MousePosVorher = FKoordinatenTransformer.ScreenFromMath(FCurrentMousePos);
    const double MinZoomFaktor =
        std::min(static_cast<double>(AWidth) / FPicture.Width(), static_cast<double>(AHeight) / FPicture.Height());
    FKoordinatenTransformer.SetZoomFaktor(LimitZoom(MinZoomFaktor));
    FKoordinatenTransformer.SetDx(0);
    FKoordinatenTransformer.SetDy(0);
    FCurrentMousePos = FKoordinatenTransformer.MathFromScreen(MousePosVorher);
    SignalChange();
}

void TDigitizerBase::DrawImage(TCanvas& ACanvas)
{
    if (!PictureAvailable())
        return;
    const TPoint Shift = FKoordinatenTransformer.Dezoom({FPicture.Width(), FPicture.Height()});
    if (Shift.X <= 0 || Shift.Y <= 0)
        return;
    if (NeedsFullPicture())
        LoadFullPicture();
    const QImage& Shown = FFullPicture.isNull() ? FPicture.Display() : FFullPicture;
    const int Left = FKoordinatenTransformer.Dx();
    const int Top = FKoordinatenTransformer.Dy();
    // At the shown picture's own size it is drawn as it is, and a magnified one is drawn by the
    // painter, which scales only the pixels inside the paint box; reductions come from the cache.
    if (Shift.X >= Shown.width() && Shift.Y >= Shown.height())
    {
        ACanvas.StretchDraw(Left, Top, Left + Shift.X, Top + Shift.Y, Shown);
        return;
    }
    FScaledPicture->Draw(ACanvas, {Left, Top}, Shift, ACanvas.VisibleArea());
}

void TDigitizerBase::DrawDigitizingObject(TCanvas& /*ACanvas*/, TGraphicsColor /*AColor*/) {}

void TDigitizerBase::SignalChange()
{
    FDigitizerHasChanged.Signal(this);
}

double TDigitizerBase::Distance(TPoint A, TPoint B)
{
    return std::hypot(static_cast<double>(std::int64_t{A.X} - B.X), static_cast<double>(std::int64_t{A.Y} - B.Y));
}
