#pragma once

// The zip archive of an ".xlsx" or ".ods" in memory, read and written through libzip. Only the
// members a reader asks for are inflated, each to its end, so that libzip checks it against its
// checksum; none is allocated by its size claim, a member that inflates beyond its claim is
// refused as soon as it does, and the bytes inflated from one archive are bounded.

#include "SpreadsheetProgress.h"

#include <QByteArray>

#include <cstdint>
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
    // Inflating it takes the share ASpan of the reading's progress.
    QByteArray Read(const std::string& AName, const TProgressSpan& ASpan = {}) const;
    // The bytes the member of that name takes in the archive, as its headers claim; 0 for none.
    // Only a weight for the progress of a reading.
    std::uint64_t CompressedSize(const std::string& AName) const;

private:
    QByteArray ReadIndex(std::uint64_t AIndex, std::uint64_t AClaimed, const TProgressSpan& ASpan) const;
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

// An archive written into memory; the caller puts the bytes where they belong. Members keep
// the order in which they were added.
class TZipWriter
{
public:
    TZipWriter();
    ~TZipWriter();
    TZipWriter(const TZipWriter&) = delete;
    TZipWriter& operator=(const TZipWriter&) = delete;

    // Adds a member; its bytes must live until Close (libzip reads them only then). AStored keeps
    // it uncompressed.
    void Add(const char* AName, const QByteArray& ABytes, bool AStored = false);
    // The archive's bytes; deflating the members takes the share ASpan of the writing's progress.
    QByteArray Close(const TProgressSpan& ASpan = {});

private:
    zip_source* FSource = nullptr;
    zip* FArchive = nullptr;
};
