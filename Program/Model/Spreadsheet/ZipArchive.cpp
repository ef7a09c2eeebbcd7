#include "ZipArchive.h"

#include "Workbook.h"

#include "Mathematik/Translate.h"

#include <zip.h>

#include <algorithm>
#include <memory>

namespace
{
// The cell budget's sheets take well under this as XML; a larger claim is a damaged or hostile
// file.
constexpr zip_uint64_t CMaxPartSize = zip_uint64_t(1) << 30;

// zlib's own default level: nearly the smallest file at a fraction of the strongest level's time.
constexpr zip_uint32_t CDeflateLevel = 6;

using TMemberFile = std::unique_ptr<zip_file_t, int (*)(zip_file_t*)>;

[[noreturn]] void Unreadable()
{
    throw ESpreadsheet(Tr("Spreadsheet", "Archivteil nicht lesbar"));
}

// Part names compare ignoring the case of ASCII letters only.
std::string Lowered(std::string AName)
{
    for (char& C : AName)
        if (C >= 'A' && C <= 'Z')
            C = char(C - 'A' + 'a');
    return AName;
}

std::string WriteReason(zip_t* AArchive)
{
    return Format(Tr("Spreadsheet", "Fehler beim Schreiben des Archivs: %s"), {std::string(zip_strerror(AArchive))});
}
} // namespace

TZipArchive::TZipArchive(std::string_view ABytes, std::uint64_t AMaxInflatedBytes)
    : FMaxInflated(AMaxInflatedBytes), FInflateLeft(AMaxInflatedBytes)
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
        throw ESpreadsheet(Tr("Spreadsheet", "kein gültiges Archiv"));
    const zip_int64_t Count = zip_get_num_entries(FArchive, 0);
    FMembers.reserve(std::size_t(std::max<zip_int64_t>(Count, 0)));
    for (zip_int64_t I = 0; I < Count; ++I)
        if (const char* Name = zip_get_name(FArchive, zip_uint64_t(I), 0))
            FMembers.emplace(Lowered(Name), zip_uint64_t(I));
}

TZipArchive::~TZipArchive()
{
    zip_discard(FArchive);
}

std::int64_t TZipArchive::Locate(const std::string& AName) const
{
    const auto Found = FMembers.find(Lowered(AName));
    return Found == FMembers.end() ? -1 : std::int64_t(Found->second);
}

bool TZipArchive::Contains(const std::string& AName) const
{
    return Locate(AName) >= 0;
}

// Inflates the member to its end: only a read to the end lets libzip test the checksum. The buffer
// grows with what arrives, never by the claim, and reading stops at the first byte beyond the
// claim or beyond the archive's bound.
QByteArray TZipArchive::ReadIndex(std::uint64_t AIndex, std::uint64_t AClaimed, const TProgressSpan& ASpan) const
{
    if (AClaimed > CMaxPartSize)
        throw ESpreadsheet(Tr("Spreadsheet", "Archivteil zu groß"));
    const TMemberFile File(zip_fopen_index(FArchive, AIndex, 0), zip_fclose);
    if (!File)
        Unreadable();
    constexpr zip_uint64_t CChunk = 1 << 16;
    QByteArray Result;
    zip_uint64_t Total = 0;
    for (;;)
    {
        // Doubling keeps the copies few; the claim bounds the doubling, not the chunks read.
        if (zip_uint64_t(Result.size()) < Total + CChunk)
            Result.resize(qsizetype(std::max(Total + CChunk, std::min(2 * Total, AClaimed + 1))));
        const zip_int64_t Read = zip_fread(File.get(), Result.data() + Total, CChunk);
        if (Read < 0)
            Unreadable();
        if (Read == 0)
            break;
        Total += zip_uint64_t(Read);
        if (Total > AClaimed)
            throw ESpreadsheet(
                Tr("Spreadsheet", "das Archiv ist beschädigt (ein Teil hat nicht die angegebene Größe)"));
        if (zip_uint64_t(Read) > FInflateLeft)
            throw ESpreadsheet(
                Format(Tr("Spreadsheet", "das Archiv entpackt zu mehr als %d MB"), {std::int64_t(FMaxInflated >> 20)}));
        FInflateLeft -= zip_uint64_t(Read);
        // Every 64 KB inflated is about a tenth of a millisecond: a part of 100 MB reports a
        // few hundred times.
        if (Total % (CChunk * 16) == 0 || Total == AClaimed)
            ASpan.Report(double(Total) / double(std::max<zip_uint64_t>(AClaimed, 1)));
    }
    if (Total != AClaimed)
        throw ESpreadsheet(Tr("Spreadsheet", "das Archiv ist beschädigt (ein Teil hat nicht die angegebene Größe)"));
    Result.resize(qsizetype(Total));
    return Result;
}

QByteArray TZipArchive::Read(const std::string& AName, const TProgressSpan& ASpan) const
{
    const std::int64_t Index = Locate(AName);
    zip_stat_t Stat;
    if (Index < 0 || zip_stat_index(FArchive, zip_uint64_t(Index), 0, &Stat) != 0 || !(Stat.valid & ZIP_STAT_SIZE))
        throw ESpreadsheet(Format(Tr("Spreadsheet", "der Teil \"%s\" fehlt"), {TextExcerpt(AName)}));
    return ReadIndex(zip_uint64_t(Index), Stat.size, ASpan);
}

std::uint64_t TZipArchive::CompressedSize(const std::string& AName) const
{
    const std::int64_t Index = Locate(AName);
    zip_stat_t Stat;
    if (Index < 0 || zip_stat_index(FArchive, zip_uint64_t(Index), 0, &Stat) != 0 || !(Stat.valid & ZIP_STAT_COMP_SIZE))
        return 0;
    return Stat.comp_size;
}

TZipWriter::TZipWriter()
{
    zip_error_t Error;
    zip_error_init(&Error);
    FSource = zip_source_buffer_create(nullptr, 0, 0, &Error);
    if (FSource)
    {
        // The source outlives the archive: the written bytes are read from it afterwards.
        zip_source_keep(FSource);
        FArchive = zip_open_from_source(FSource, ZIP_TRUNCATE, &Error);
    }
    zip_error_fini(&Error);
    if (!FArchive)
        throw ESpreadsheet(Tr("Spreadsheet", "Das Archiv kann nicht angelegt werden"));
}

TZipWriter::~TZipWriter()
{
    if (FArchive)
        zip_discard(FArchive);
    zip_source_free(FSource);
}

void TZipWriter::Add(const char* AName, const QByteArray& ABytes, bool AStored)
{
    zip_source_t* Source = zip_source_buffer(FArchive, ABytes.constData(), static_cast<zip_uint64_t>(ABytes.size()), 0);
    if (!Source)
        throw ESpreadsheet(WriteReason(FArchive));
    const zip_int64_t Index = zip_file_add(FArchive, AName, Source, ZIP_FL_ENC_UTF_8);
    if (Index < 0)
    {
        zip_source_free(Source);
        throw ESpreadsheet(WriteReason(FArchive));
    }
    // libzip deflates at the strongest level unless told otherwise: on the markup of large sheets that
    // takes four times the time of the usual level for a file smaller by less than a thousandth. Only
    // its default would store a member that deflating makes longer; no part we write is that short.
    if (zip_set_file_compression(FArchive, static_cast<zip_uint64_t>(Index), AStored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 AStored ? 0 : CDeflateLevel) != 0)
        throw ESpreadsheet(WriteReason(FArchive));
}

QByteArray TZipWriter::Close(const TProgressSpan& ASpan)
{
    // libzip deflates the members in zip_close and tells how far it is through callbacks. No
    // exception may pass through its C code: a cancel is noted and makes libzip stop.
    struct TCloseProgress
    {
        TProgressSpan Span;
        bool Cancelled = false;
    } Progress{ASpan};
    zip_register_progress_callback_with_state(
        FArchive, 0.01,
        [](zip_t*, double AFraction, void* AState)
        {
            auto* State = static_cast<TCloseProgress*>(AState);
            try
            {
                State->Span.Report(AFraction);
            }
            catch (const ECancelled&)
            {
                State->Cancelled = true;
            }
        },
        nullptr, &Progress);
    zip_register_cancel_callback_with_state(
        FArchive, [](zip_t*, void* AState) { return static_cast<TCloseProgress*>(AState)->Cancelled ? 1 : 0; },
        nullptr, &Progress);
    if (zip_close(FArchive) != 0)
    {
        if (Progress.Cancelled)
            throw ECancelled();
        throw ESpreadsheet(WriteReason(FArchive));
    }
    FArchive = nullptr;
    zip_stat_t Stat;
    if (zip_source_stat(FSource, &Stat) != 0 || !(Stat.valid & ZIP_STAT_SIZE) || zip_source_open(FSource) != 0)
        throw ESpreadsheet(Tr("Spreadsheet", "Das Archiv kann nicht gelesen werden"));
    QByteArray Result(static_cast<qsizetype>(Stat.size), Qt::Uninitialized);
    const zip_int64_t Read = zip_source_read(FSource, Result.data(), Stat.size);
    zip_source_close(FSource);
    if (Read < 0 || static_cast<zip_uint64_t>(Read) != Stat.size)
        throw ESpreadsheet(Tr("Spreadsheet", "Das Archiv kann nicht gelesen werden"));
    return Result;
}
