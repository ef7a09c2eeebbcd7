#pragma once

// The zip archive of an ".xlsx" or ".ods" in memory, read and written through libzip. Only the
// members a reader asks for are inflated, each to its end, so that libzip checks it against its
// checksum; none is allocated by its size claim, a member that inflates beyond its claim is
// refused as soon as it does, and the bytes inflated from one archive are bounded.

#include "SpreadsheetProgress.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct zip;
struct zip_source;

// How many bytes one archive may inflate, all members together: far beyond the sheets of the cell
// budget as XML, and inflated within seconds.
inline constexpr std::uint64_t CMaxInflatedBytes = std::uint64_t(1) << 30;

class TZipArchive
{
public:
    // ESpreadsheet when the bytes are no zip archive. The bytes must outlive the archive.
    explicit TZipArchive(std::string_view ABytes, std::uint64_t AMaxInflatedBytes = CMaxInflatedBytes);
    ~TZipArchive();
    TZipArchive(const TZipArchive&) = delete;
    TZipArchive& operator=(const TZipArchive&) = delete;

    // Whether a member has the name, compared ignoring letter case as the part names of an
    // ".xlsx" are.
    bool Contains(const std::string& AName) const;
    // The member of that name (ignoring case); ESpreadsheet when there is none, it is damaged, it
    // does not come to the size its headers claim or the archive's bound on inflated bytes is spent.
    // Inflating it reports its progress within the share the caller gives it (TWorkProgressShare).
    QByteArray Read(const std::string& AName) const;
    // The bytes the member of that name takes in the archive, as its headers claim; 0 for none.
    // Only a weight for the progress of a reading.
    std::uint64_t CompressedSize(const std::string& AName) const;

private:
    QByteArray ReadIndex(std::uint64_t AIndex, std::uint64_t AClaimed) const;
    // The index of the first member of that name (ignoring case), -1 for none.
    std::int64_t Locate(const std::string& AName) const;

    zip* FArchive = nullptr;
    // The members by their names in lower case, the first of equal names: libzip finds a name
    // ignoring case only by comparing it with every member, and a workbook names a part for each
    // of its sheets.
    std::unordered_map<std::string, std::uint64_t> FMembers;
    std::uint64_t FMaxInflated;
    // What the archive may still inflate.
    mutable std::uint64_t FInflateLeft;
};

// One member of an archive being written, deflated as its bytes are written: the markup of a
// sheet of 10^6 cells is never held whole, only its deflated bytes, a fifth of it. The deflating
// is libzip's own (raw deflate at the level below, its window and memory), so that the archive
// holds the bytes libzip would have made of the whole markup.
class TZipPart
{
public:
    TZipPart();
    ~TZipPart();
    TZipPart(const TZipPart&) = delete;
    TZipPart& operator=(const TZipPart&) = delete;

    void Write(const char* AData, std::size_t ASize);
    void Write(const QByteArray& ABytes) { Write(ABytes.constData(), static_cast<std::size_t>(ABytes.size())); }
    // Deflates what is still held and ends the stream; nothing may be written after.
    void Finish();

    const QByteArray& Deflated() const { return FDeflated; }
    // The bytes written, and their CRC-32, as the archive's headers give them.
    std::uint64_t Size() const { return FSize; }
    std::uint32_t Crc() const { return FCrc; }

private:
    void Deflate(const char* AData, std::size_t ASize, int AFlush);

    struct TStream;
    std::unique_ptr<TStream> FStream;
    // Small writes gather here: deflating a few bytes at a time costs more than copying them.
    QByteArray FPending;
    QByteArray FDeflated;
    std::uint64_t FSize = 0;
    std::uint32_t FCrc = 0;
    bool FFinished = false;
};

// An archive written into memory; the caller puts the bytes where they belong. Members keep
// the order in which they were added.
class TZipWriter
{
public:
    TZipWriter();
    ~TZipWriter();
    TZipWriter(const TZipWriter&) = delete;
    TZipWriter& operator=(const TZipWriter&) = delete;

    // Adds a member of bytes made whole; AStored keeps it uncompressed, and its bytes must then
    // live until Close (libzip reads them only then).
    void Add(const char* AName, const QByteArray& ABytes, bool AStored = false);
    // Adds a member deflated as it was made; it is finished here if it was not yet.
    void Add(const char* AName, std::unique_ptr<TZipPart> APart);
    // The archive's bytes. The members are deflated already: libzip only copies them into place,
    // which reports its progress within the share the caller gives it (TWorkProgressShare).
    QByteArray Close();

private:
    zip_source* FSource = nullptr;
    zip* FArchive = nullptr;
};
