#include "ZipArchive.h"

#include "Workbook.h"

#include "Mathematik/Translate.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
// The cell budget's sheets take well under this as XML; a larger claim is a damaged or hostile
// file.
constexpr zip_uint64_t CMaxPartSize = zip_uint64_t(1) << 30;

// zlib's own default level: nearly the smallest file at a fraction of the strongest level's time.
constexpr int CDeflateLevel = 6;
// How libzip deflates a member: raw deflate (the archive has headers of its own), zlib's largest
// window and its most memory. The same settings give the same bytes.
constexpr int CDeflateWindowBits = -MAX_WBITS;
constexpr int CDeflateMemLevel = MAX_MEM_LEVEL;
// Writes gather to this size before they are deflated, and the deflated bytes grow by it.
constexpr std::size_t CPartChunk = std::size_t(1) << 16;
// What a member's headers say: deflating needs version 2.0 of the format to read it; the level
// above is "normal" deflating, neither of the two general purpose bits that tell the option.
constexpr zip_uint8_t CDeflateVersionNeeded = 20;
constexpr zip_uint16_t CDeflateOptionBits = 0x0006;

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
QByteArray TZipArchive::ReadIndex(std::uint64_t AIndex, std::uint64_t AClaimed) const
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
            ReportWorkProgress(double(Total) / double(std::max<zip_uint64_t>(AClaimed, 1)));
    }
    if (Total != AClaimed)
        throw ESpreadsheet(Tr("Spreadsheet", "das Archiv ist beschädigt (ein Teil hat nicht die angegebene Größe)"));
    Result.resize(qsizetype(Total));
    return Result;
}

QByteArray TZipArchive::Read(const std::string& AName) const
{
    const std::int64_t Index = Locate(AName);
    zip_stat_t Stat;
    if (Index < 0 || zip_stat_index(FArchive, zip_uint64_t(Index), 0, &Stat) != 0 || !(Stat.valid & ZIP_STAT_SIZE))
        throw ESpreadsheet(Format(Tr("Spreadsheet", "der Teil \"%s\" fehlt"), {TextExcerpt(AName)}));
    return ReadIndex(zip_uint64_t(Index), Stat.size);
}

std::uint64_t TZipArchive::CompressedSize(const std::string& AName) const
{
    const std::int64_t Index = Locate(AName);
    zip_stat_t Stat;
    if (Index < 0 || zip_stat_index(FArchive, zip_uint64_t(Index), 0, &Stat) != 0 || !(Stat.valid & ZIP_STAT_COMP_SIZE))
        return 0;
    return Stat.comp_size;
}

struct TZipPart::TStream
{
    z_stream Stream{};
};

TZipPart::TZipPart() : FStream(std::make_unique<TStream>())
{
    if (deflateInit2(&FStream->Stream, CDeflateLevel, Z_DEFLATED, CDeflateWindowBits, CDeflateMemLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        throw ESpreadsheet(Tr("Spreadsheet", "Das Archiv kann nicht angelegt werden"));
    FCrc = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
    FPending.reserve(qsizetype(CPartChunk));
}

TZipPart::~TZipPart()
{
    deflateEnd(&FStream->Stream);
}

void TZipPart::Write(const char* AData, std::size_t ASize)
{
    if (FFinished)
        throw std::logic_error("a finished archive member was written to");
    if (std::size_t(FPending.size()) + ASize < CPartChunk)
    {
        FPending.append(AData, qsizetype(ASize));
        return;
    }
    Deflate(FPending.constData(), std::size_t(FPending.size()), Z_NO_FLUSH);
    // Qt keeps the capacity when the array is cut to nothing.
    FPending.resize(0);
    if (ASize >= CPartChunk)
        Deflate(AData, ASize, Z_NO_FLUSH);
    else
        FPending.append(AData, qsizetype(ASize));
}

void TZipPart::Finish()
{
    if (FFinished)
        return;
    Deflate(FPending.constData(), std::size_t(FPending.size()), Z_FINISH);
    FPending = QByteArray();
    FFinished = true;
    FDeflated.squeeze();
}

void TZipPart::Deflate(const char* AData, std::size_t ASize, int AFlush)
{
    z_stream& Stream = FStream->Stream;
    FSize += ASize;
    // zlib counts in unsigned int: a write beyond 4 GB goes in pieces.
    while (ASize > 0 || AFlush == Z_FINISH)
    {
        const auto Piece = static_cast<uInt>(std::min<std::size_t>(ASize, std::size_t(1) << 30));
        FCrc = static_cast<std::uint32_t>(crc32(FCrc, reinterpret_cast<const Bytef*>(AData), Piece));
        Stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AData));
        Stream.avail_in = Piece;
        const int Flush = Piece == ASize ? AFlush : Z_NO_FLUSH;
        int Result = Z_OK;
        do
        {
            const qsizetype Used = FDeflated.size();
            FDeflated.resize(Used + qsizetype(CPartChunk));
            Stream.next_out = reinterpret_cast<Bytef*>(FDeflated.data() + Used);
            Stream.avail_out = static_cast<uInt>(CPartChunk);
            Result = deflate(&Stream, Flush);
            FDeflated.resize(Used + qsizetype(CPartChunk - Stream.avail_out));
            if (Result == Z_STREAM_ERROR)
                throw ESpreadsheet(Tr("Spreadsheet", "Das Archiv kann nicht angelegt werden"));
        } while (Stream.avail_out == 0 || (Flush == Z_FINISH && Result != Z_STREAM_END));
        AData += Piece;
        ASize -= Piece;
        if (Flush == Z_FINISH)
            break;
    }
}

namespace
{
// A member deflated beforehand as libzip reads it: its compressed bytes with their sizes and CRC,
// which libzip then copies into the archive as they are. libzip owns it once the source is made
// and frees it with the source.
struct TDeflatedSource
{
    std::unique_ptr<TZipPart> Part;
    zip_uint64_t Offset = 0;
    zip_error_t Error{};
};

zip_int64_t ReadDeflatedPart(void* AState, void* AData, zip_uint64_t ALength, zip_source_cmd_t ACommand)
{
    auto* Source = static_cast<TDeflatedSource*>(AState);
    const QByteArray& Bytes = Source->Part->Deflated();
    switch (ACommand)
    {
    case ZIP_SOURCE_OPEN:
        Source->Offset = 0;
        return 0;
    case ZIP_SOURCE_READ:
    {
        const zip_uint64_t Count = std::min(ALength, zip_uint64_t(Bytes.size()) - Source->Offset);
        std::memcpy(AData, Bytes.constData() + Source->Offset, Count);
        Source->Offset += Count;
        return zip_int64_t(Count);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT:
    {
        auto* Stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, AData, ALength, &Source->Error);
        if (!Stat)
            return -1;
        zip_stat_init(Stat);
        Stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
        Stat->size = Source->Part->Size();
        Stat->comp_size = zip_uint64_t(Bytes.size());
        Stat->comp_method = ZIP_CM_DEFLATE;
        Stat->crc = Source->Part->Crc();
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES:
    {
        auto* Attributes = ZIP_SOURCE_GET_ARGS(zip_file_attributes_t, AData, ALength, &Source->Error);
        if (!Attributes)
            return -1;
        Attributes->valid |= ZIP_FILE_ATTRIBUTES_VERSION_NEEDED | ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
        Attributes->version_needed = CDeflateVersionNeeded;
        Attributes->general_purpose_bit_flags = 0;
        Attributes->general_purpose_bit_mask = CDeflateOptionBits;
        return sizeof(zip_file_attributes_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&Source->Error, AData, ALength);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&Source->Error);
        delete Source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_GET_FILE_ATTRIBUTES, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              ZIP_SOURCE_SUPPORTS, -1);
    default:
        zip_error_set(&Source->Error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}
} // namespace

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
    if (!AStored)
    {
        auto Part = std::make_unique<TZipPart>();
        Part->Write(ABytes);
        Add(AName, std::move(Part));
        return;
    }
    zip_source_t* Source = zip_source_buffer(FArchive, ABytes.constData(), static_cast<zip_uint64_t>(ABytes.size()), 0);
    if (!Source)
        throw ESpreadsheet(WriteReason(FArchive));
    const zip_int64_t Index = zip_file_add(FArchive, AName, Source, ZIP_FL_ENC_UTF_8);
    if (Index < 0)
    {
        zip_source_free(Source);
        throw ESpreadsheet(WriteReason(FArchive));
    }
    if (zip_set_file_compression(FArchive, static_cast<zip_uint64_t>(Index), ZIP_CM_STORE, 0) != 0)
        throw ESpreadsheet(WriteReason(FArchive));
}

void TZipWriter::Add(const char* AName, std::unique_ptr<TZipPart> APart)
{
    APart->Finish();
    auto State = std::make_unique<TDeflatedSource>();
    State->Part = std::move(APart);
    zip_error_init(&State->Error);
    zip_source_t* Source = zip_source_function(FArchive, ReadDeflatedPart, State.get());
    if (!Source)
        throw ESpreadsheet(WriteReason(FArchive));
    // The source frees its state from now on.
    State.release();
    if (zip_file_add(FArchive, AName, Source, ZIP_FL_ENC_UTF_8) < 0)
    {
        zip_source_free(Source);
        throw ESpreadsheet(WriteReason(FArchive));
    }
}

QByteArray TZipWriter::Close()
{
    // libzip writes the members in zip_close and tells how far it is through callbacks, on this
    // thread. No exception may pass through its C code: a cancel is noted and makes libzip stop.
    struct TCloseProgress
    {
        bool Cancelled = false;
    } Progress;
    zip_register_progress_callback_with_state(
        FArchive, 0.01,
        [](zip_t*, double AFraction, void* AState)
        {
            auto* State = static_cast<TCloseProgress*>(AState);
            try
            {
                ReportWorkProgress(AFraction);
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
