#include "DocumentFile.h"

#include "Model/Base/DataStreamer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace
{
// AText is marked with QT_TRANSLATE_NOOP("DocumentFile", ...) where it is written.
[[noreturn]] void RaiseFileError(const char* AText, const QString& AFileName, const QString& AReason = QString())
{
    QString message = QCoreApplication::translate("DocumentFile", AText).arg(AFileName);
    if (!AReason.isEmpty())
        message += QStringLiteral(" ") + AReason;
    throw EPlotInfoFileError(message.toStdString());
}

// Why writing AFile failed, as the system says. A write that stops part way, as when the disk
// fills up, comes back short without a reason; writing on meets the reason.
QString WriteFailureReason(QSaveFile& AFile)
{
    if (AFile.isOpen())
    {
        AFile.write("\n", 1);
        AFile.flush();
    }
    return AFile.errorString();
}

// The file's text about APosition as a message quotes it: a few characters before it, the place
// itself and what follows, short and readable whatever the file holds.
QString ExcerptAround(const QByteArray& AContent, std::int64_t APosition)
{
    constexpr std::int64_t CBefore = 24;
    const auto size = static_cast<std::int64_t>(AContent.size());
    // The text begins behind the byte-order mark.
    const std::int64_t first = AContent.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    std::int64_t start = std::clamp<std::int64_t>(APosition - CBefore, first, std::max(first, size));
    // Not from within a character's UTF-8 sequence.
    while (start > first && start < size && (static_cast<unsigned char>(AContent[qsizetype(start)]) & 0xC0) == 0x80)
        --start;
    const std::string_view rest(AContent.constData() + start,
                                static_cast<std::size_t>(std::max<std::int64_t>(size - start, 0)));
    return QString::fromStdString((start > first ? std::string("…") : std::string()) + TextExcerpt(rest, 2 * CBefore));
}

void RefuseIrregular(const QString& AFileName)
{
    // QFileInfo follows links: a link to a regular file is a regular file.
    const QFileInfo info(AFileName);
    if (info.exists() && !info.isFile())
        RaiseFileError(QT_TRANSLATE_NOOP("DocumentFile", "\"%1\" ist keine gewöhnliche Datei."), AFileName);
}

void OpenForReading(QFile& AFile)
{
    RefuseIrregular(AFile.fileName());
    if (!AFile.open(QIODevice::ReadOnly))
        RaiseFileError(QT_TRANSLATE_NOOP("DocumentFile", "Die Datei \"%1\" kann nicht geöffnet werden:"),
                       AFile.fileName(), AFile.errorString());
}
} // namespace

void CheckDocumentFileReadable(const QString& AFileName)
{
    QFile file(AFileName);
    OpenForReading(file);
}

QByteArray ReadDocumentFile(const QString& AFileName)
{
    QFile file(AFileName);
    OpenForReading(file);
    // Read at the file's size: readAll reserves twice what a file holds, which for a text file of
    // hundreds of megabytes is more than the whole reading needs besides. What a file that grows
    // meanwhile (or has no size, as some system files) holds beyond, readAll still takes.
    QByteArray content;
    if (const qint64 size = file.size(); size > 0)
    {
        content = QByteArray(size, Qt::Uninitialized);
        content.resize(std::max<qint64>(file.read(content.data(), size), 0));
    }
    content += file.readAll();
    if (file.error() != QFileDevice::NoError)
        RaiseFileError(QT_TRANSLATE_NOOP("DocumentFile", "Die Datei \"%1\" kann nicht gelesen werden:"), AFileName,
                       file.errorString());
    return content;
}

bool CommitSaveFile(QSaveFile& AFile)
{
    return AFile.flush() && AFile.commit();
}

void WriteDocumentFile(const QString& AFileName, const std::function<void(QIODevice&)>& AWrite)
{
    RefuseIrregular(AFileName);
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly))
        RaiseFileError(QT_TRANSLATE_NOOP("DocumentFile", "Die Datei \"%1\" kann nicht zum Schreiben geöffnet werden:"),
                       AFileName, file.errorString());
    // Without commit() the temporary file is discarded and the old file stays untouched.
    try
    {
        AWrite(file);
    }
    catch (const EWriteError&)
    {
        // A full disk or a lost drive: the device knows why.
        RaiseFileError(QT_TRANSLATE_NOOP("DocumentFile", "Die Datei \"%1\" konnte nicht gespeichert werden:"),
                       AFileName, WriteFailureReason(file));
    }
    if (!CommitSaveFile(file))
        RaiseFileError(QT_TRANSLATE_NOOP("DocumentFile", "Die Datei \"%1\" konnte nicht gespeichert werden:"),
                       AFileName, WriteFailureReason(file));
}

void WriteDocumentBytes(const QString& AFileName, const QByteArray& ABytes)
{
    WriteDocumentFile(AFileName,
                      [&ABytes](QIODevice& AFile)
                      {
                          if (AFile.write(ABytes) != ABytes.size())
                              throw EWriteError("Stream write error");
                      });
}

void RaiseNoData(const QString& AFileName)
{
    RaiseFileError(QT_TRANSLATE_NOOP("DocumentFile", "Die Datei \"%1\" enthält keine Daten."), AFileName);
}

void LoadDocumentContent(const QString& AFileName, const QByteArray& AContent, const std::function<void()>& ALoad)
{
    try
    {
        ALoad();
    }
    catch (const EReadError&)
    {
        if (AContent.isEmpty())
            RaiseFileError(QT_TRANSLATE_NOOP("DocumentFile", "Die Datei \"%1\" ist leer."), AFileName);
        RaiseFileError(QT_TRANSLATE_NOOP("DocumentFile", "Die Datei \"%1\" ist unvollständig."), AFileName);
    }
    catch (const std::exception& AError)
    {
        // The streamer's errors say where the file is damaged and what is wrong there.
        const auto* place = dynamic_cast<const TFilePlace*>(&AError);
        RaiseFileError(QT_TRANSLATE_NOOP("DocumentFile", "Die Datei \"%1\" kann nicht geladen werden:"), AFileName,
                       place == nullptr ? QString::fromStdString(AError.what())
                                        : QCoreApplication::translate("DocumentFile", "%1: „%2“")
                                              .arg(QString::fromStdString(place->Explanation()),
                                                   ExcerptAround(AContent, place->Position())));
    }
}
