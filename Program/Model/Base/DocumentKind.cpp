/*
 * Tells documents apart by the object name at the head of their files. The head is read as a
 * version string followed, where an object starts, by the object's name; a table maps that name to
 * a kind, which is translated only when it is handed out. The same lookup serves to refuse a file
 * of another kind and to name the kind of arbitrary bytes. The version functions work on the
 * string the head gave, and nothing is kept between calls.
 */
#include "DocumentKind.h"

#include "Model/Base/DataStreamer.h"
#include "Model/Base/DocumentFile.h"

#include <QBuffer>
#include <QCoreApplication>

#include <algorithm>
#include <exception>
#include <string>

namespace
{
// A document reads the files of its own kind, older forms of it included (the orientation data's
// second version, the first rose document).
struct TDocumentKind
{
    std::string_view ObjectName;
    // Untranslated text that is also the identity of the kind: rows with equal text count as one
    // kind.
    const char* Kind; // QT_TRANSLATE_NOOP("DocumentKind", ...)
};

// Changing the text of one row alone splits its kind: "PlotInfo" and "TPlotInfoRichtungsrose" are
// read by the same document only because both say "Richtungsrose".
constexpr TDocumentKind CDocumentKinds[] = {
    {"TPlotInfoRichtungsdatenv3", QT_TRANSLATE_NOOP("DocumentKind", "Orientierungsdaten")},
    {"TPlotInfoRichtungsdaten", QT_TRANSLATE_NOOP("DocumentKind", "Orientierungsdaten")},
    {"TPlotInfoEigenwerte", QT_TRANSLATE_NOOP("DocumentKind", "Eigenwertdiagramme")},
    {"TPlotInfoHarnischDaten", QT_TRANSLATE_NOOP("DocumentKind", "Harnischdaten")},
    {"PlotInfo", QT_TRANSLATE_NOOP("DocumentKind", "Richtungsrose")},
    {"TPlotInfoRichtungsrose", QT_TRANSLATE_NOOP("DocumentKind", "Richtungsrose")},
    {"TPlotInfoFlinnHsue", QT_TRANSLATE_NOOP("DocumentKind", "Flinn-/Nadai-Diagramm")},
    {"TPlotInfoRfPhi", QT_TRANSLATE_NOOP("DocumentKind", "Rf-Phi Diagramm")},
    {"TPlotInfoPanozzo", QT_TRANSLATE_NOOP("DocumentKind", "Panozzo")},
    {"TPlotInfoFry", QT_TRANSLATE_NOOP("DocumentKind", "Fry")},
};

// The kind of document whose object bears AObjectName; nullptr for a name of no known document.
const char* DocumentKind(std::string_view AObjectName)
{
    for (const auto& Kind : CDocumentKinds)
        if (Kind.ObjectName == AObjectName)
            return Kind.Kind;
    return nullptr;
}

QString Translated(const char* AKind)
{
    // The context must be the one given to QT_TRANSLATE_NOOP in the table, or the lookup finds
    // nothing and returns the source text.
    return QCoreApplication::translate("DocumentKind", AKind);
}
} // namespace

void RefuseForeignDocument(std::string_view AFileObject, std::string_view AOwnObject)
{
    const char* FileKind = DocumentKind(AFileObject);
    const char* OwnKind = DocumentKind(AOwnObject);
    // Equal names pass first, so a document missing from the table still reads its own files.
    // Kinds are compared as text because equal literals need not share an address:
    // "TPlotInfoRichtungsdaten" and "TPlotInfoRichtungsdatenv3" both give "Orientierungsdaten" and
    // pass. The null checks keep two unknown names from counting as one kind.
    if (AFileObject == AOwnObject ||
        (FileKind != nullptr && OwnKind != nullptr && std::string_view(FileKind) == OwnKind))
        return;
    // An unknown file kind goes out as an empty string, which the exception takes for no document
    // of this program; an unknown own kind falls back to the bare object name.
    throw EForeignDocument(FileKind == nullptr ? QString() : Translated(FileKind),
                           OwnKind == nullptr ? QString::fromUtf8(AOwnObject.data(), qsizetype(AOwnObject.size()))
                                              : Translated(OwnKind));
}

QString DocumentKindOfContent(const QByteArray& AContent)
{
    // QBuffer wants a pointer to a non-const array; the copy shares its bytes with the argument.
    QByteArray Content = AContent;
    QBuffer Buffer(&Content);
    Buffer.open(QIODevice::ReadOnly);
    try
    {
        TDataStreamer Streamer(&Buffer, nullptr);
        const TDocumentHead Head = ReadDocumentHead(Streamer);
        const char* Kind = Head.Object ? DocumentKind(*Head.Object) : nullptr;
        return Kind == nullptr ? QString() : Translated(Kind);
    }
    catch (const std::exception&)
    {
        // Whatever cannot be read as a document's head is none.
        return {};
    }
}

TDocumentHead ReadDocumentHead(TDataStreamer& AStreamer)
{
    TDocumentHead Head;
    AStreamer.SkipBOM();
    Head.Version = AStreamer.ReadString();
    // The token is only peeked at, so that whatever else follows the version stays in the stream
    // for the caller.
    if (AStreamer.PeekToken() == dstObjectStart)
    {
        AStreamer.ReadToken();
        Head.Object = AStreamer.ReadName();
    }
    return Head;
}

std::string UnknownFileVersionMessage(std::string_view AVersion)
{
    // The versions this program writes are "1.0" and the like; a head of another format reads as
    // a "version" of whatever bytes stand before its first quote.
    const bool IsVersion = !AVersion.empty() && AVersion.size() <= 16 &&
                           std::all_of(AVersion.begin(), AVersion.end(),
                                       [](char AChar)
                                       {
                                           return (AChar >= '0' && AChar <= '9') || (AChar >= 'A' && AChar <= 'Z') ||
                                                  (AChar >= 'a' && AChar <= 'z') || AChar == '.' || AChar == '-' ||
                                                  AChar == '_' || AChar == ' ';
                                       });
    if (!IsVersion)
        return QCoreApplication::translate("DocumentKind", "Die Datei beginnt mit keiner Dateiversion.").toStdString();
    // Only ASCII characters got past the test above, so Latin-1 conversion cannot garble the
    // version.
    return QCoreApplication::translate("DocumentKind", "Unbekannte Dateiversion %1")
        .arg(QString::fromLatin1(AVersion.data(), qsizetype(AVersion.size())))
        .toStdString();
}

void RequireFileVersion(std::string_view AVersion, std::string_view AKnown)
{
    // The comparison is exact text, not a number: "1.00" does not pass for "1.0".
    if (AVersion != AKnown)
        throw Exception(UnknownFileVersionMessage(AVersion));
}
