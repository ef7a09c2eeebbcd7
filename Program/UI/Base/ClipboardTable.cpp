#include "ClipboardTable.h"

#include "Model/Spreadsheet/SpreadsheetFile.h"

#include <QByteArrayView>
#include <QLatin1StringView>
#include <QMimeData>
#include <QPointer>

namespace
{
// What another program's text is offered as in UTF-8, the bytes as they came.
constexpr QLatin1StringView CUtf8Text("text/plain;charset=utf-8");

bool OffersText(const QMimeData* AData)
{
    if (AData == nullptr)
        return false;
    // The formats, not hasText(): a list of file names is no text to paste.
    for (const QString& format : AData->formats())
        if (format == QLatin1StringView("text/plain") || format.startsWith(QLatin1StringView("text/plain;")))
            return true;
    return false;
}
} // namespace

void CopyTableToClipboard(const TDataImportContainer& ATable)
{
    QApplication::clipboard()->setText(SpreadsheetText(ATable.GetAsString()));
}

TClipboardWatch::TClipboardWatch(QClipboard* AClipboard)
    : QObject(AClipboard), FHasText(OffersText(AClipboard->mimeData()))
{
    connect(AClipboard, &QClipboard::dataChanged, this, &TClipboardWatch::ClipboardChanged);
}

void TClipboardWatch::ClipboardChanged()
{
    FHasText = OffersText(QApplication::clipboard()->mimeData());
    emit Changed();
}

TClipboardWatch& ClipboardWatch()
{
    // The clipboard belongs to the application and goes with it; so does the watch.
    static QPointer<TClipboardWatch> Watch;
    if (Watch.isNull())
        Watch = new TClipboardWatch(QApplication::clipboard());
    return *Watch;
}

bool ClipboardHasText()
{
    return ClipboardWatch().HasText();
}

TClipboardText TClipboardText::Take()
{
    TClipboardText result;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (data == nullptr)
        return result;
    if (data->hasFormat(CUtf8Text))
        result.FBytes = data->data(CUtf8Text);
    else
        result.FText = data->text();
    return result;
}

std::string_view TClipboardText::Utf8()
{
    if (FIsConverted)
        return FConverted;
    if (FText.isNull())
    {
        std::string_view bytes(FBytes.constData(), static_cast<std::size_t>(FBytes.size()));
        // Some programs end their text with a NUL, which the clipboard's text leaves out.
        if (!bytes.empty() && bytes.back() == '\0')
            bytes.remove_suffix(1);
        if (QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())).isValidUtf8())
            return bytes;
        FConverted = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
    }
    else
        FConverted = FText.toStdString();
    FIsConverted = true;
    return FConverted;
}
