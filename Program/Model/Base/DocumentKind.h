#pragma once

// The kinds of document this program writes, told apart by the name of the document's object at
// the head of their files, with the names their windows give them in the interface language.

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

class TDataStreamer;

// Raises EForeignDocument unless the file's document object, AFileObject, is one AOwnObject's
// document reads: of the same name, or of the same known kind.
void RefuseForeignDocument(std::string_view AFileObject, std::string_view AOwnObject);

// The kind of document, in the interface language, that AContent (a file's bytes or their head)
// holds; empty for anything that is no document of this program.
QString DocumentKindOfContent(const QByteArray& AContent);

// The head of a document file: its version, then the name of its document's object (none when no
// object follows the version).
struct TDocumentHead
{
    std::string Version;
    std::optional<std::string> Object;
};
// Reads the head from the start of the stream, past a byte-order mark, up to the object's name;
// the object's content follows.
TDocumentHead ReadDocumentHead(TDataStreamer& AStreamer);

// The message, in the interface language, for a document file of a version (AVersion, as its head
// holds it) that the document does not read: the version named, or where the head holds no
// version (a file of another format), that it holds none; never the file's raw bytes.
std::string UnknownFileVersionMessage(std::string_view AVersion);
// Raises Exception with UnknownFileVersionMessage unless AVersion is AKnown, the one version the
// document reads: a file of another version would be read as this one and saved back as it.
void RequireFileVersion(std::string_view AVersion, std::string_view AKnown);
