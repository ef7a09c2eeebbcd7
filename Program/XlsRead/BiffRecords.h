#pragma once

// The record layer of an ".xls" workbook stream (BIFF5 and BIFF8): records of a type and a
// length, the CONTINUE records that carry on a record too long for one, and the texts in them.
// Nothing read from the stream is trusted: every length is checked against the bytes left, and
// no count sizes an allocation. What does not fit raises ESpreadsheet.

#include "Model/Spreadsheet/XlsStream.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Biff
{
// The record types the reading looks at.
enum TRecordType : std::uint16_t
{
    rtFormula = 0x0006,
    rtEof = 0x000A,
    rtHeader = 0x0014,
    rtFooter = 0x0015,
    rtSelection = 0x001D,
    rtDateMode = 0x0022,
    rtFilePass = 0x002F,
    rtFont = 0x0031,
    rtContinue = 0x003C,
    rtCodePage = 0x0042,
    rtBoundSheet = 0x0085,
    rtMulRk = 0x00BD,
    rtMulBlank = 0x00BE,
    rtRString = 0x00D6,
    rtDbCell = 0x00D7,
    rtXf = 0x00E0,
    rtInterfaceHdr = 0x00E1,
    rtMergedCells = 0x00E5,
    rtSst = 0x00FC,
    rtLabelSst = 0x00FD,
    rtDimensions = 0x0200,
    rtNumber = 0x0203,
    rtLabel = 0x0204,
    rtBoolErr = 0x0205,
    rtString = 0x0207,
    rtArray = 0x0221,
    rtWindow2 = 0x023E,
    rtRk = 0x027E,
    rtFormat = 0x041E,
    rtSharedFormula = 0x04BC,
    rtBof = 0x0809
};

// A record whose data cannot be what it claims: one too short for it, a cell of a shared text
// the workbook does not hold. A sheet breaks off before it and keeps the cells before it.
class ERecordUnreadable : public ESpreadsheet
{
public:
    using ESpreadsheet::ESpreadsheet;
};

// What TRecordReader raises for a record shorter than what it holds claims: its length is wrong.
class ERecordTooShort : public ERecordUnreadable
{
public:
    using ERecordUnreadable::ERecordUnreadable;
};

// Raises ESpreadsheet for a workbook stream whose records do not fit together. (Not the
// program's message for a broken helper stream: the two must stay apart.)
[[noreturn]] void Damaged();

// The type and length of the record header at the offset; false where no header fits. The
// length is not checked against the bytes after it.
bool RecordHeader(std::string_view AStream, std::size_t AAt, std::uint16_t& AType, std::uint16_t& ALength);

struct TRecord
{
    std::uint16_t Type = 0;
    // Where the record's header begins in the stream.
    std::size_t Offset = 0;
    // The record's own data, then the data of each CONTINUE record after it.
    std::vector<std::string_view> Pieces;
};

// The records of the stream from an offset on, one after the other.
class TRecordCursor
{
public:
    TRecordCursor(std::string_view AStream, std::size_t AOffset);
    // The next record with its CONTINUE records; false at the end of the stream. A header or a
    // length that runs past the end raises ESpreadsheet.
    bool Next(TRecord& ARecord);
    std::size_t Offset() const { return FOffset; }

private:
    // The data of the record whose header is at the offset, of the length; moves past it.
    std::string_view Take(std::uint16_t ALength);

    std::string_view FStream;
    std::size_t FOffset;
};

// How the texts of a stream are stored: BIFF8 as UTF-16 (each piece of characters either in
// full or as their low bytes), BIFF5 in the code page the workbook names.
class TTextDecoder
{
public:
    TTextDecoder() { SetCodePage(1252); }
    // The code page of a BIFF5 workbook (its CODEPAGE record); Windows-1252 until one is named,
    // and for one nobody knows, as most such files are.
    void SetCodePage(std::uint16_t ACodePage);
    // Bytes in the code page, as UTF-8; bytes the code page does not know, and sequences it
    // breaks, become U+FFFD, and AMended, when given, true.
    std::string Decode(std::string_view ABytes, bool* AMended = nullptr) const;

private:
    // The converter is opened once per workbook, not per text: a BIFF5 sheet holds every text
    // in a cell record of its own.
    struct TConverter;
    std::shared_ptr<TConverter> FConverter;
};

// Appends UTF-16 code units as UTF-8; a surrogate without its partner becomes U+FFFD.
class TUtf16Text
{
public:
    void Add(std::uint16_t AUnit);
    std::string Take();
    // Whether a lone surrogate became U+FFFD.
    bool Mended() const { return FMended; }

private:
    void Put(std::uint32_t ACodePoint);

    void Replace();

    std::string FText;
    std::uint16_t FHighSurrogate = 0;
    bool FMended = false;
};

// Reads a record's data across its CONTINUE records. Plain values go on in the next piece; the
// characters of a BIFF8 text go on after a byte that states again whether they are stored in
// full or as low bytes.
class TRecordReader
{
public:
    explicit TRecordReader(const TRecord& ARecord);

    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    std::uint64_t U64();
    double F64();
    void Skip(std::size_t ACount);
    // Bytes left in all pieces.
    std::size_t Left() const { return FSize - FBefore - FAt; }

    // A BIFF8 text whose character count is given in ACountBytes (1 or 2) bytes, followed by its
    // option flags; rich-text runs and phonetic data after it are skipped. AFillsRecord: the
    // text is the last thing in its record. AMended, when given, is set true where a lone
    // surrogate became U+FFFD.
    std::string Utf16Text(int ACountBytes, bool AFillsRecord = false, bool* AMended = nullptr);
    // A BIFF5 text: its byte count in ACountBytes bytes, then the bytes in the code page. AMended
    // as TTextDecoder::Decode sets it.
    std::string ByteText(int ACountBytes, const TTextDecoder& ADecoder, bool* AMended = nullptr);

private:
    // Moves on to the next piece when the current one is read; false when none is left.
    bool Available();
    void NextPiece();
    [[noreturn]] static void TooShort();

    const std::vector<std::string_view>& FPieces;
    std::size_t FPiece = 0;
    std::size_t FAt = 0;
    // The bytes of all pieces and of those before the current one: Left() is asked once per
    // shared string, and the strings of a workbook may each stand in a CONTINUE record of their own.
    std::size_t FSize = 0;
    std::size_t FBefore = 0;
};
} // namespace Biff
