/*
 * Splits a workbook byte stream into records and decodes the values and texts inside them.
 * TRecordCursor joins each record with the CONTINUE records after it as a list of pieces, which
 * are views into the stream and copy nothing. TRecordReader then walks those pieces as one run of
 * bytes. Its two text methods hand 16-bit units to TUtf16Text, or collected bytes to TTextDecoder,
 * and both give UTF-8. The stream must outlive the records, and a record must outlive its reader
 * and stay unchanged meanwhile.
 */
#include "BiffRecords.h"

#include "Mathematik/Translate.h"
#include "Model/Spreadsheet/XlsStream.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace Biff
{
void Damaged()
{
    throw ESpreadsheet(Tr("Spreadsheet", "die Arbeitsmappe ist beschädigt"));
}

TRecordCursor::TRecordCursor(std::string_view AStream, std::size_t AOffset) : FStream(AStream), FOffset(AOffset)
{
    // An offset equal to the size is allowed; Next then finds no header and returns false.
    if (AOffset > AStream.size())
        Damaged();
}

bool RecordHeader(std::string_view AStream, std::size_t AAt, std::uint16_t& AType, std::uint16_t& ALength)
{
    // Comparing by subtraction, after the first test has ruled out a wrap, avoids a sum that could
    // overflow for a huge offset.
    if (AAt > AStream.size() || AStream.size() - AAt < 4)
        return false;
    const auto Byte = [&](std::size_t AIndex)
    { return static_cast<std::uint16_t>(static_cast<unsigned char>(AStream[AAt + AIndex])); };
    // The low byte comes first: 09 08 gives 0x0809, which is rtBof.
    AType = static_cast<std::uint16_t>(Byte(0) | Byte(1) << 8);
    ALength = static_cast<std::uint16_t>(Byte(2) | Byte(3) << 8);
    return true;
}

std::string_view TRecordCursor::Take(std::uint16_t ALength)
{
    // Next calls this only after RecordHeader has found four bytes at FOffset, so the subtraction
    // cannot wrap.
    if (FStream.size() - FOffset - 4 < ALength)
        Damaged();
    const std::string_view Data = FStream.substr(FOffset + 4, ALength);
    FOffset += 4 + std::size_t(ALength);
    return Data;
}

bool TRecordCursor::Next(TRecord& ARecord)
{
    std::uint16_t Type = 0;
    std::uint16_t Length = 0;
    // Writers pad the stream to the size of the compound file's blocks: a rest shorter than a
    // header, or zeros, end it.
    if (!RecordHeader(FStream, FOffset, Type, Length) || (Type == 0 && Length == 0))
        return false;
    ARecord.Type = Type;
    // Must be noted before Take, which moves FOffset past the record.
    ARecord.Offset = FOffset;
    ARecord.Pieces.clear();
    ARecord.Pieces.push_back(Take(Length));
    // Only a CONTINUE belongs to the record: a record after it that runs past the end is that
    // record's damage, found when it is read.
    while (RecordHeader(FStream, FOffset, Type, Length) && Type == rtContinue)
        ARecord.Pieces.push_back(Take(Length));
    return true;
}

namespace
{
// The name iconv knows a Windows code page by.
std::string CodePageName(std::uint16_t ACodePage)
{
    // The special cases are numbers for which "CP" plus the number is not the name used; 1251, for
    // example, simply becomes "CP1251".
    switch (ACodePage)
    {
    case 367:
        return "ASCII";
    case 10000:
    case 32768:
        return "MACINTOSH";
    case 32769:
        return "CP1252";
    default:
        return "CP" + std::to_string(ACodePage);
    }
}

constexpr std::string_view CReplacement = "\xEF\xBF\xBD";
} // namespace

// Owns one iconv handle. It cannot be copied, as two owners would close the handle twice; copies
// of a TTextDecoder share it through the shared_ptr instead, and with it the conversion state.
struct TTextDecoder::TConverter
{
    explicit TConverter(const std::string& AFrom) : Handle(iconv_open("UTF-8", AFrom.c_str())) {}
    ~TConverter()
    {
        if (Valid())
            iconv_close(Handle);
    }
    TConverter(const TConverter&) = delete;
    TConverter& operator=(const TConverter&) = delete;

    // iconv_open reports failure as -1, not as a null pointer.
    bool Valid() const { return Handle != reinterpret_cast<iconv_t>(-1); }

    iconv_t Handle;
};

void TTextDecoder::SetCodePage(std::uint16_t ACodePage)
{
    FConverter = std::make_shared<TConverter>(CodePageName(ACodePage));
    // The test for 1252 ends the recursion: if that page cannot be opened either, the invalid
    // converter stays and Decode falls back to question marks.
    if (!FConverter->Valid() && ACodePage != 1252)
        SetCodePage(1252);
}

std::string TTextDecoder::Decode(std::string_view ABytes, bool* AMended) const
{
    if (!FConverter->Valid())
    {
        if (AMended && !ABytes.empty())
            *AMended = true;
        return std::string(ABytes.size(), '?');
    }
    const iconv_t Converter = FConverter->Handle;
    // Each text begins in the initial state, whatever the text before left behind.
    iconv(Converter, nullptr, nullptr, nullptr, nullptr);
    std::string Result;
    char Buffer[256];
    char* In = const_cast<char*>(ABytes.data());
    std::size_t InLeft = ABytes.size();
    while (InLeft > 0)
    {
        char* Out = Buffer;
        std::size_t OutLeft = sizeof Buffer;
        const std::size_t Done = iconv(Converter, &In, &InLeft, &Out, &OutLeft);
        Result.append(Buffer, static_cast<std::size_t>(Out - Buffer));
        // E2BIG only means that Buffer is full: its content is already appended, and the next turn
        // goes on where In stands. Other errors, including a sequence cut off at the end of the
        // text, give one U+FFFD.
        if (Done == static_cast<std::size_t>(-1) && errno != E2BIG)
        {
            // A byte the code page does not know.
            Result += CReplacement;
            if (AMended)
                *AMended = true;
            // Stepping over a single byte guarantees progress and lets the bytes after it be tried
            // afresh.
            ++In;
            --InLeft;
            iconv(Converter, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return Result;
}

// Expects no surrogates; Add sends only whole code points. U+20AC takes the three-byte branch and
// becomes E2 82 AC.
void TUtf16Text::Put(std::uint32_t ACodePoint)
{
    if (ACodePoint < 0x80)
        FText.push_back(static_cast<char>(ACodePoint));
    else if (ACodePoint < 0x800)
    {
        FText.push_back(static_cast<char>(0xC0 | ACodePoint >> 6));
        FText.push_back(static_cast<char>(0x80 | (ACodePoint & 0x3F)));
    }
    else if (ACodePoint < 0x10000)
    {
        FText.push_back(static_cast<char>(0xE0 | ACodePoint >> 12));
        FText.push_back(static_cast<char>(0x80 | (ACodePoint >> 6 & 0x3F)));
        FText.push_back(static_cast<char>(0x80 | (ACodePoint & 0x3F)));
    }
    else
    {
        FText.push_back(static_cast<char>(0xF0 | ACodePoint >> 18));
        FText.push_back(static_cast<char>(0x80 | (ACodePoint >> 12 & 0x3F)));
        FText.push_back(static_cast<char>(0x80 | (ACodePoint >> 6 & 0x3F)));
        FText.push_back(static_cast<char>(0x80 | (ACodePoint & 0x3F)));
    }
}

void TUtf16Text::Replace()
{
    FText += CReplacement;
    FMended = true;
}

void TUtf16Text::Add(std::uint16_t AUnit)
{
    const bool High = AUnit >= 0xD800 && AUnit < 0xDC00;
    const bool Low = AUnit >= 0xDC00 && AUnit < 0xE000;
    if (FHighSurrogate && Low)
    {
        // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        Put(0x10000 + ((std::uint32_t(FHighSurrogate) - 0xD800) << 10) + (AUnit - 0xDC00));
        FHighSurrogate = 0;
        return;
    }
    // The waiting half has no partner, so it is replaced first and the present unit is then judged
    // by itself: D83D D83D DE00 gives U+FFFD and U+1F600.
    if (FHighSurrogate)
        Replace();
    FHighSurrogate = 0;
    if (High)
        FHighSurrogate = AUnit;
    else if (Low)
        Replace();
    else
        Put(AUnit);
}

std::string TUtf16Text::Take()
{
    // A text may end on a high half, so Mended has its final answer only after this call.
    if (FHighSurrogate)
        Replace();
    FHighSurrogate = 0;
    return std::move(FText);
}

void TRecordReader::TooShort()
{
    throw ERecordTooShort(Tr("Spreadsheet", "ein Eintrag ist zu kurz"));
}

TRecordReader::TRecordReader(const TRecord& ARecord) : FPieces(ARecord.Pieces)
{
    for (const std::string_view Piece : FPieces)
        FSize += Piece.size();
}

void TRecordReader::NextPiece()
{
    // Counts the whole piece as read, so callers must have reached its end.
    FBefore += FPieces[FPiece].size();
    ++FPiece;
    FAt = 0;
}

bool TRecordReader::Available()
{
    // A loop, because a CONTINUE record may be empty.
    while (FPiece < FPieces.size() && FAt == FPieces[FPiece].size())
        NextPiece();
    return FPiece < FPieces.size();
}

std::uint8_t TRecordReader::U8()
{
    if (!Available())
        TooShort();
    return static_cast<std::uint8_t>(FPieces[FPiece][FAt++]);
}

std::uint16_t TRecordReader::U16()
{
    // Reading through U8 lets a value straddle two pieces. The low half is taken in a statement of
    // its own because the operands of | have no fixed order of evaluation.
    const std::uint16_t Low = U8();
    return static_cast<std::uint16_t>(Low | U8() << 8);
}

std::uint32_t TRecordReader::U32()
{
    const std::uint32_t Low = U16();
    return Low | std::uint32_t(U16()) << 16;
}

std::uint64_t TRecordReader::U64()
{
    const std::uint64_t Low = U32();
    return Low | std::uint64_t(U32()) << 32;
}

double TRecordReader::F64()
{
    const std::uint64_t Bits = U64();
    double Value = 0;
    std::memcpy(&Value, &Bits, sizeof Value);
    return Value;
}

void TRecordReader::Skip(std::size_t ACount)
{
    // A count of zero succeeds even at the end of the record, which texts without runs or phonetic
    // data rely on.
    while (ACount > 0)
    {
        if (!Available())
            TooShort();
        const std::size_t Step = std::min(ACount, FPieces[FPiece].size() - FAt);
        FAt += Step;
        ACount -= Step;
    }
}

std::string TRecordReader::Utf16Text(int ACountBytes, bool AFillsRecord, bool* AMended)
{
    std::size_t Count = ACountBytes == 1 ? U8() : U16();
    std::uint8_t Flags = U8();
    const std::uint16_t Runs = (Flags & 0x08) ? U16() : 0;
    const std::uint32_t Phonetic = (Flags & 0x04) ? U32() : 0;
    TUtf16Text Text;
    while (Count > 0)
    {
        const std::size_t Width = (Flags & 0x01) ? 2 : 1;
        // Available is not asked here: it would move into the next piece unnoticed, and that
        // piece's flags byte would be read as a character. FPiece is valid, since the reads above
        // leave it on the piece of their last byte.
        const std::size_t InPiece = FPieces[FPiece].size() - FAt;
        // Gnumeric goes on with the characters of a text that fills its record in the next piece
        // as they are, without flags, and may cut a character in two: when exactly the bytes of
        // the characters left follow, they are read so.
        if (InPiece < Width && AFillsRecord && Left() == Count * Width)
        {
            for (; Count > 0; --Count)
                Text.Add(Width == 2 ? U16() : U8());
            break;
        }
        // Characters that go on in the next piece begin it with their flags again.
        if (InPiece == 0)
        {
            if (FPiece + 1 >= FPieces.size())
                TooShort();
            NextPiece();
            // Only the width is taken from these flags; Runs and Phonetic keep what the first
            // flags said.
            Flags = U8();
            continue;
        }
        if (InPiece < Width)
            TooShort();
        const std::string_view Piece = FPieces[FPiece];
        // At least 1 here, so the loop advances. With 10 wide characters due and 7 bytes in the
        // piece, 3 are read and the odd byte is judged on the next turn.
        const std::size_t Here = std::min(Count, InPiece / Width);
        for (std::size_t I = 0; I < Here; ++I, FAt += Width)
        {
            const auto Byte = [&](std::size_t AIndex)
            { return static_cast<std::uint16_t>(static_cast<unsigned char>(Piece[FAt + AIndex])); };
            Text.Add(Width == 2 ? static_cast<std::uint16_t>(Byte(0) | Byte(1) << 8) : Byte(0));
        }
        Count -= Here;
    }
    // Formatting runs take four bytes each and stand before the phonetic data; skipping both
    // leaves the reader just behind the text.
    Skip(std::size_t(Runs) * 4);
    Skip(Phonetic);
    std::string Result = Text.Take();
    if (AMended && Text.Mended())
        *AMended = true;
    return Result;
}

std::string TRecordReader::ByteText(int ACountBytes, const TTextDecoder& ADecoder, bool* AMended)
{
    std::size_t Count = ACountBytes == 1 ? U8() : U16();
    std::string Bytes;
    while (Count > 0)
    {
        if (!Available())
            TooShort();
        const std::size_t Here = std::min(Count, FPieces[FPiece].size() - FAt);
        Bytes.append(FPieces[FPiece].substr(FAt, Here));
        FAt += Here;
        Count -= Here;
    }
    // Decoded only once all pieces are joined, so a multi-byte character cut by a piece boundary
    // stays whole.
    return ADecoder.Decode(Bytes, AMended);
}
} // namespace Biff
