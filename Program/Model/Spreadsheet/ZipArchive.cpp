#include "ZipArchive.h"

#include "Workbook.h"

#include <zip.h>

#include <memory>
#include <vector>

namespace
{
// The cell budget's sheets take well under this as XML; a larger claim is a damaged or hostile
// file, which would be allocated for before a byte is read.
constexpr zip_uint64_t CMaxPartSize = zip_uint64_t(1) << 30;

using TMemberFile = std::unique_ptr<zip_file_t, int (*)(zip_file_t*)>;

// Reads the whole member, at most ASize bytes into ABuffer (none when it is null), and checks
// that it comes to exactly AClaimed bytes: only a read to the end lets libzip test the checksum.
void ReadToEnd(zip_file_t* AFile, zip_uint64_t AClaimed, char* ABuffer, zip_uint64_t ASize)
{
    std::vector<char> Rest(1 << 16);
    zip_uint64_t Total = 0;
    for (;;)
    {
        const bool IntoBuffer = ABuffer && Total < ASize;
        const zip_int64_t Read =
            IntoBuffer ? zip_fread(AFile, ABuffer + Total, ASize - Total) : zip_fread(AFile, Rest.data(), Rest.size());
        if (Read < 0)
            throw ESpreadsheet("Archivteil nicht lesbar");
        if (Read == 0)
            break;
        Total += zip_uint64_t(Read);
    }
    if (Total != AClaimed)
        throw ESpreadsheet("das Archiv ist beschädigt (ein Teil hat nicht die angegebene Größe)");
}
} // namespace

TZipArchive::TZipArchive(std::string_view ABytes)
{
    zip_error_t Error;
    zip_error_init(&Error);
    zip_source_t* Source = zip_source_buffer_create(ABytes.data(), ABytes.size(), 0, &Error);
    if (Source)
    {
        FArchive = zip_open_from_source(Source, ZIP_RDONLY | ZIP_CHECKCONS, &Error);
        if (!FArchive)
            zip_source_free(Source);
    }
    zip_error_fini(&Error);
    if (!FArchive)
        throw ESpreadsheet("kein gültiges Archiv");
}

TZipArchive::~TZipArchive()
{
    zip_discard(FArchive);
}

bool TZipArchive::Contains(const std::string& AName) const
{
    return zip_name_locate(FArchive, AName.c_str(), ZIP_FL_NOCASE) >= 0;
}

QByteArray TZipArchive::Read(const std::string& AName) const
{
    const zip_int64_t Index = zip_name_locate(FArchive, AName.c_str(), ZIP_FL_NOCASE);
    zip_stat_t Stat;
    if (Index < 0 || zip_stat_index(FArchive, zip_uint64_t(Index), 0, &Stat) != 0 || !(Stat.valid & ZIP_STAT_SIZE))
        throw ESpreadsheet(Format("der Teil \"%s\" fehlt", {AName}));
    if (Stat.size > CMaxPartSize)
        throw ESpreadsheet("Archivteil zu groß");
    const TMemberFile File(zip_fopen_index(FArchive, zip_uint64_t(Index), 0), zip_fclose);
    if (!File)
        throw ESpreadsheet("Archivteil nicht lesbar");
    QByteArray Result(static_cast<qsizetype>(Stat.size), Qt::Uninitialized);
    ReadToEnd(File.get(), Stat.size, Result.data(), Stat.size);
    return Result;
}

QByteArray TZipArchive::VerifyMembers(std::string_view ARequired) const
{
    QByteArray Required;
    bool RequiredSeen = false;
    const zip_int64_t Count = zip_get_num_entries(FArchive, 0);
    for (zip_int64_t I = 0; I < Count; ++I)
    {
        zip_stat_t Stat;
        if (zip_stat_index(FArchive, zip_uint64_t(I), 0, &Stat) != 0 || !(Stat.valid & ZIP_STAT_SIZE) ||
            !(Stat.valid & ZIP_STAT_NAME))
            throw ESpreadsheet("Archivteil nicht lesbar");
        if (Stat.size > CMaxPartSize)
            throw ESpreadsheet("Archivteil zu groß");
        const TMemberFile File(zip_fopen_index(FArchive, zip_uint64_t(I), 0), zip_fclose);
        if (!File)
            throw ESpreadsheet("Archivteil nicht lesbar");
        if (ARequired == Stat.name && !RequiredSeen)
        {
            RequiredSeen = true;
            Required.resize(static_cast<qsizetype>(Stat.size));
            ReadToEnd(File.get(), Stat.size, Required.data(), Stat.size);
        }
        else
            ReadToEnd(File.get(), Stat.size, nullptr, 0);
    }
    // liborcus finds the members its own way: where a damaged archive shows it others than
    // here (a second directory), they would go unchecked.
    if (!RequiredSeen)
        throw ESpreadsheet("das Archiv ist beschädigt (ein nötiger Teil fehlt)");
    return Required;
}
