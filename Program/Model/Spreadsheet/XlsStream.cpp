/*
 * Carries a workbook through a byte stream of tagged records: the writer packs sheets, cells,
 * notes and progress into a buffer and hands it to a sink, and the reader rebuilds them in a
 * workbook. Incoming pieces may be cut anywhere, so the reader collects bytes and takes a record
 * once it is complete. Cells go to the sheet begun last, so a sheet record must come before them.
 * A stream counts as whole only after its end record, which Finish checks once the last piece was
 * fed.
 */
#include "XlsStream.h"

#include "Mathematik/Translate.h"
#include "Mathematik/WorkProgress.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace
{
constexpr std::string_view CMagic("vlt-xls\x01", 8);
// The writer hands the stream on in pieces of about this size.
constexpr std::size_t CFlushSize = 1 << 16;
// A progress record counts in millionths.
constexpr double CProgressUnits = 1e6;

// Copies the bits rather than converting the value, so that fractions, negative zero and NaN
// arrive unchanged.
std::uint64_t DoubleBits(double AValue)
{
    std::uint64_t Bits = 0;
    std::memcpy(&Bits, &AValue, sizeof Bits);
    return Bits;
}

double BitsDouble(std::uint64_t ABits)
{
    double Value = 0;
    std::memcpy(&Value, &ABits, sizeof Value);
    return Value;
}

// Checked before a record is begun, so that a failure can still follow it.
void CheckTextSize(std::string_view AText)
{
    if (AText.size() > CXlsStreamMaxText)
        throw ESpreadsheet(Tr("Spreadsheet", "ein Text ist zu lang"));
}

int CheckedIndex(std::uint32_t AValue)
{
    // A larger value would turn negative as an int. Whether the position lies inside the sheet is
    // left to the sheet's own write methods.
    if (AValue > static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
        XlsStreamBroken();
    return static_cast<int>(AValue);
}
} // namespace

void XlsStreamBroken()
{
    throw ESpreadsheet(Tr("Spreadsheet", "die Datei ist beschädigt"));
}

TXlsStreamWriter::TXlsStreamWriter(std::function<void(std::string_view)> ASink) : FSink(std::move(ASink))
{
    FBuffer.append(CMagic);
}

void TXlsStreamWriter::PutU32(std::uint32_t AValue)
{
    // Lowest byte first whatever the machine's own order: 258 goes out as 02 01 00 00.
    for (int Shift = 0; Shift < 32; Shift += 8)
        PutByte(static_cast<char>((AValue >> Shift) & 0xFF));
}

void TXlsStreamWriter::PutText(std::string_view AText)
{
    PutU32(static_cast<std::uint32_t>(AText.size()));
    FBuffer.append(AText);
}

void TXlsStreamWriter::PutMessage(char ATag, std::string_view AText)
{
    PutByte(ATag);
    PutText(AText.substr(0, CXlsStreamMaxText));
}

void TXlsStreamWriter::Flush()
{
    // The sink sees a view of the buffer, which is valid only during the call.
    if (!FBuffer.empty())
        FSink(FBuffer);
    FBuffer.clear();
}

void TXlsStreamWriter::FlushWhenFull()
{
    // Asked only after a whole record, so a piece can exceed the limit by the record that filled
    // it.
    if (FBuffer.size() >= CFlushSize)
        Flush();
}

void TXlsStreamWriter::Sheet(std::string_view AName)
{
    CheckTextSize(AName);
    PutByte('S');
    PutText(AName);
    FlushWhenFull();
}

void TXlsStreamWriter::PutType(TValueType AType)
{
    if (AType == vtPlain)
        return;
    PutByte('K');
    PutByte(static_cast<char>(AType));
}

void TXlsStreamWriter::Number(std::uint32_t ARow, std::uint32_t ACol, double AValue, TValueType AType)
{
    PutType(AType);
    PutByte('N');
    PutU32(ARow);
    PutU32(ACol);
    const std::uint64_t Bits = DoubleBits(AValue);
    PutU32(static_cast<std::uint32_t>(Bits));
    PutU32(static_cast<std::uint32_t>(Bits >> 32));
    FlushWhenFull();
}

void TXlsStreamWriter::Text(std::uint32_t ARow, std::uint32_t ACol, std::string_view AText, TValueType AType)
{
    // Must come before PutType: a 'K' already in the buffer would make the reader reject the 'F'
    // that reports the failure.
    CheckTextSize(AText);
    PutType(AType);
    PutByte('T');
    PutU32(ARow);
    PutU32(ACol);
    PutText(AText);
    FlushWhenFull();
}

void TXlsStreamWriter::DropSheet()
{
    PutByte('D');
    FlushWhenFull();
}

void TXlsStreamWriter::Note(std::string_view AText)
{
    PutMessage('M', AText);
    FlushWhenFull();
}

void TXlsStreamWriter::Progress(double AFraction)
{
    PutByte('P');
    // 0.25 is sent as 250000; fractions below 0 or above 1 are pulled to the nearer end before the
    // conversion.
    PutU32(static_cast<std::uint32_t>(std::clamp(AFraction, 0.0, 1.0) * CProgressUnits));
    FlushWhenFull();
}

void TXlsStreamWriter::End()
{
    PutByte('E');
    Flush();
}

void TXlsStreamWriter::Failure(std::string_view AReason)
{
    PutMessage('F', AReason);
    Flush();
}

TXlsStreamReader::TXlsStreamReader(TWorkbook& AWorkbook, std::size_t ACellBudget)
    : FWorkbook(AWorkbook), FBudget(ACellBudget)
{
}

std::uint32_t TXlsStreamReader::U32At(std::size_t AOffset) const
{
    std::uint32_t Value = 0;
    // AOffset counts from the record's tag, and the caller has checked with Has that the four
    // bytes are there. Without the unsigned cast, a byte from 0x80 up could be sign-extended and
    // overwrite the higher bits.
    for (int I = 3; I >= 0; --I)
        Value = (Value << 8) | static_cast<unsigned char>(FPending[FRead + AOffset + static_cast<std::size_t>(I)]);
    return Value;
}

void TXlsStreamReader::Feed(std::string_view ABytes)
{
    if (FEnded)
    {
        if (!ABytes.empty())
            XlsStreamBroken();
        return;
    }
    FPending.append(ABytes);
    if (!FHeaderRead)
    {
        // Compares just the bytes that have arrived: a wrong first byte fails at once, while three
        // right ones wait for the rest.
        const std::size_t Compared = std::min(FPending.size(), CMagic.size());
        if (FPending.compare(0, Compared, CMagic, 0, Compared) != 0)
            XlsStreamBroken();
        if (Compared < CMagic.size())
            return;
        FRead = CMagic.size();
        FHeaderRead = true;
    }
    while (!FEnded && TakeRecord())
    {
    }
    if (FEnded && FRead != FPending.size())
        XlsStreamBroken();
    // Dropped once per piece, not per record, which saves moving the remaining bytes each time. An
    // incomplete record stays at the front for the next call.
    FPending.erase(0, FRead);
    FRead = 0;
}

bool TXlsStreamReader::TakeRecord()
{
    // Every return of false leaves FRead on the tag, so the next piece starts the same record
    // again.
    if (!Has(1))
        return false;
    const char Tag = FPending[FRead];
    // A value type belongs to the cell that follows it.
    if (FNextType != vtPlain && Tag != 'N' && Tag != 'T')
        XlsStreamBroken();
    // The record's fixed part after the tag, and the offset of a length that follows it.
    std::size_t Fixed = 0;
    switch (Tag)
    {
    case 'E':
    case 'D':
        Fixed = 0;
        break;
    case 'K':
        Fixed = 1;
        break;
    case 'S':
    case 'F':
    case 'M':
    case 'P':
        Fixed = 4;
        break;
    case 'N':
        Fixed = 16;
        break;
    case 'T':
        Fixed = 12;
        break;
    default:
        XlsStreamBroken();
    }
    if (!Has(1 + Fixed))
        return false;
    std::uint32_t TextSize = 0;
    if (Tag == 'S' || Tag == 'F' || Tag == 'T' || Tag == 'M')
    {
        // The length is the last field of the fixed part: at offset 1 for 'S', at 9 for 'T'. It is
        // checked before its bytes are awaited, so an oversized one fails without being collected.
        TextSize = U32At(1 + Fixed - 4);
        if (TextSize > CXlsStreamMaxText)
            XlsStreamBroken();
        if (!Has(1 + Fixed + TextSize))
            return false;
    }
    const std::string_view Text(FPending.data() + FRead + 1 + Fixed, TextSize);
    switch (Tag)
    {
    case 'E':
        FEnded = true;
        FTwice.AddNote(FNotes);
        break;
    case 'F':
        throw ESpreadsheet(Text.empty() ? Tr("Spreadsheet", "ungültiger Inhalt") : std::string(Text));
    case 'S':
        // Sheets draw on the budget too, which also bounds a stream of empty sheets.
        FBudget.Spend();
        FSheet = &FWorkbook.AddSheet(std::string(Text));
        break;
    case 'D':
        if (!FSheet)
            XlsStreamBroken();
        FWorkbook.RemoveLastSheet();
        // Cells or a second 'D' are now refused until another 'S' begins a sheet.
        FSheet = nullptr;
        break;
    case 'M':
        FNotes.emplace_back(Text);
        break;
    case 'K':
    {
        const auto Type = static_cast<unsigned char>(FPending[FRead + 1]);
        // vtPercent is the highest type accepted here; a type added after it needs this bound
        // raised.
        if (Type == vtPlain || Type > vtPercent)
            XlsStreamBroken();
        FNextType = static_cast<TValueType>(Type);
        break;
    }
    case 'P':
        ReportWorkProgress(std::min(static_cast<double>(U32At(1)), CProgressUnits) / CProgressUnits);
        break;
    case 'N':
    case 'T':
    {
        if (!FSheet)
            XlsStreamBroken();
        const int Row = CheckedIndex(U32At(1));
        const int Col = CheckedIndex(U32At(5));
        // Taking the type also resets it, so one 'K' applies to one cell.
        const TValueType Type = std::exchange(FNextType, vtPlain);
        if (Tag == 'N')
        {
            FBudget.Spend();
            // The low half comes first; the high half is widened to 64 bits before the shift,
            // which a 32-bit value could not take.
            const double Value = BitsDouble(U32At(9) | std::uint64_t(U32At(13)) << 32);
            FTwice.Write(*FSheet, Row, Col, [&] { FSheet->WriteNumber(Row, Col, Value, Type); });
        }
        else
        {
            // A shared text of the file comes once for every cell that shows it: its bytes count
            // against the budget each time.
            FBudget.SpendText(Text.size());
            FTwice.Write(*FSheet, Row, Col, [&] { FSheet->WriteText(Row, Col, std::string(Text), Type); });
        }
        break;
    }
    }
    // Passes the whole record: a text of 5 bytes takes 1 + 12 + 5 = 18.
    FRead += 1 + Fixed + TextSize;
    return true;
}

void TXlsStreamReader::Finish() const
{
    // Without this, a stream cut off exactly between two records would pass for a complete
    // workbook.
    if (!FEnded)
        XlsStreamBroken();
}
