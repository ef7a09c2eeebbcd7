#pragma once

// The zip archive of an ".xlsx" or ".ods" in memory, read through libzip. Every member is read to
// its end, so that libzip checks it against its checksum, and never allocated by a size claim
// beyond what a worksheet of the cell budget can take.

#include <QByteArray>

#include <string>
#include <string_view>

struct zip;

class TZipArchive
{
public:
    // ESpreadsheet when the bytes are no zip archive. The bytes must outlive the archive.
    explicit TZipArchive(std::string_view ABytes);
    ~TZipArchive();
    TZipArchive(const TZipArchive&) = delete;
    TZipArchive& operator=(const TZipArchive&) = delete;

    // Whether a member has the name, compared ignoring letter case as the part names of an
    // ".xlsx" are.
    bool Contains(const std::string& AName) const;
    // The member of that name (ignoring case); ESpreadsheet when there is none or it is damaged.
    QByteArray Read(const std::string& AName) const;
    // Reads every member to its end and refuses the archive when one fails its checksum or does
    // not come to the size its headers claim: liborcus allocates each member by the claim before
    // it inflates anything, and parses memory it never filled where the claim is too large. The
    // bytes of the member named exactly ARequired come back; an archive without it is refused.
    QByteArray VerifyMembers(std::string_view ARequired) const;

private:
    zip* FArchive = nullptr;
};
