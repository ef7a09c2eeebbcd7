#include "BiffReader.h"

#include "BiffRecords.h"

#include "Mathematik/Translate.h"
#include "Model/Spreadsheet/NumberFormats.h"
#include "Model/Spreadsheet/SpreadsheetAdapters.h"

#include <cstring>
#include <map>
#include <vector>

namespace
{
using namespace Biff;

enum TRecordType : std::uint16_t
{
    rtFormula = 0x0006,
    rtEof = 0x000A,
    rtDateMode = 0x0022,
    rtFilePass = 0x002F,
    rtCodePage = 0x0042,
    rtBoundSheet = 0x0085,
    rtMulRk = 0x00BD,
    rtRString = 0x00D6,
    rtXf = 0x00E0,
    rtSst = 0x00FC,
    rtLabelSst = 0x00FD,
    rtNumber = 0x0203,
    rtLabel = 0x0204,
    rtBoolErr = 0x0205,
    rtString = 0x0207,
    rtRk = 0x027E,
    rtFormat = 0x041E,
    rtBof = 0x0809
};

// The kinds of substream a BOF record begins.
constexpr std::uint16_t CGlobalsSubstream = 0x0005;
constexpr std::uint16_t CWorksheetSubstream = 0x0010;
constexpr std::uint16_t CBiff8 = 0x0600;

struct TSheetEntry
{
    std::uint32_t Offset = 0;
    std::string Name;
};

// What the workbook's globals say about all sheets.
struct TGlobals
{
    bool Biff8 = true;
    bool Uses1904 = false;
    TTextDecoder Decoder;
    std::map<std::uint16_t, std::string> Formats;
    // The number format of every cell format (XF record), by index.
    std::vector<std::uint16_t> XfFormats;
    std::vector<TDateKind> DateKinds;
    std::vector<std::string> Strings;
    std::vector<TSheetEntry> Sheets;
    // Where the globals' substream ends; the sheets' substreams follow it.
    std::size_t End = 0;
};

[[noreturn]] void Encrypted()
{
    throw ESpreadsheet(Tr("Spreadsheet", "die Datei ist verschlüsselt"));
}

// A text in the form of the workbook's version, its length in ACountBytes bytes.
std::string ReadText(TRecordReader& AReader, const TGlobals& AGlobals, int ACountBytes)
{
    return AGlobals.Biff8 ? AReader.Utf16Text(ACountBytes) : AReader.ByteText(ACountBytes, AGlobals.Decoder);
}

// The shared strings: as many as the record holds, never more than it claims. A string cut off
// by damage ends them; cells that refer to it or later ones report it.
void ReadSharedStrings(const TRecord& ARecord, TGlobals& AGlobals)
{
    TRecordReader Reader(ARecord);
    Reader.U32();
    const std::uint32_t Unique = Reader.U32();
    try
    {
        while (AGlobals.Strings.size() < Unique && Reader.Left() > 0)
            AGlobals.Strings.push_back(Reader.Utf16Text(2));
    }
    catch (const ESpreadsheet&)
    {
    }
}

void ReadGlobalRecord(const TRecord& ARecord, TGlobals& AGlobals)
{
    TRecordReader Reader(ARecord);
    switch (ARecord.Type)
    {
    case rtFilePass:
        Encrypted();
    case rtCodePage:
        AGlobals.Decoder.SetCodePage(Reader.U16());
        break;
    case rtDateMode:
        AGlobals.Uses1904 = Reader.U16() == 1;
        break;
    case rtFormat:
    {
        const std::uint16_t Index = Reader.U16();
        AGlobals.Formats[Index] = AGlobals.Biff8 ? Reader.Utf16Text(2) : Reader.ByteText(1, AGlobals.Decoder);
        break;
    }
    case rtXf:
        Reader.U16();
        AGlobals.XfFormats.push_back(Reader.U16());
        break;
    case rtBoundSheet:
    {
        TSheetEntry Entry;
        Entry.Offset = Reader.U32();
        Reader.U8();
        // Worksheets and dialog sheets hold cells; charts and macro modules do not.
        if (Reader.U8() != 0)
            break;
        Entry.Name = ReadText(Reader, AGlobals, 1);
        AGlobals.Sheets.push_back(std::move(Entry));
        break;
    }
    case rtSst:
        if (AGlobals.Biff8)
            ReadSharedStrings(ARecord, AGlobals);
        break;
    default:
        break;
    }
}

// The kind of substream a BOF record begins (after the version), 0 for one too short to say.
std::uint16_t SubstreamKind(const TRecord& ABof)
{
    TRecordReader Reader(ABof);
    if (Reader.Left() < 4)
        return 0;
    Reader.U16();
    return Reader.U16();
}

TGlobals ReadGlobals(std::string_view AStream)
{
    TRecordCursor Cursor(AStream, 0);
    TRecord Record;
    if (!Cursor.Next(Record) || Record.Type != rtBof || SubstreamKind(Record) != CGlobalsSubstream)
        throw ESpreadsheet(Tr("Spreadsheet", "keine Excel-Arbeitsmappe"));
    TGlobals Globals;
    Globals.Biff8 = TRecordReader(Record).U16() >= CBiff8;
    for (;;)
    {
        if (!Cursor.Next(Record))
            Damaged();
        if (Record.Type == rtEof)
            break;
        ReadGlobalRecord(Record, Globals);
    }
    Globals.End = Cursor.Offset();
    for (const std::uint16_t Format : Globals.XfFormats)
    {
        const auto Custom = Globals.Formats.find(Format);
        Globals.DateKinds.push_back(Custom != Globals.Formats.end() ? DateKindOfFormat(Custom->second)
                                                                    : DateKindOfFormat(BuiltInFormat(Format)));
    }
    return Globals;
}

// The text of a cell error code, as the formats write it.
std::string_view ErrorText(std::uint8_t ACode)
{
    switch (ACode)
    {
    case 0x00:
        return "#NULL!";
    case 0x07:
        return "#DIV/0!";
    case 0x0F:
        return "#VALUE!";
    case 0x17:
        return "#REF!";
    case 0x1D:
        return "#NAME?";
    case 0x24:
        return "#NUM!";
    case 0x2B:
        return "#GETTING_DATA";
    default:
        // 0x2A, and codes no version of the format defines: a value that is not available.
        return "#N/A";
    }
}

// A number in the compact form of RK and MULRK records: the upper 30 bits of a double or a
// 30-bit integer, either divided by 100.
double RkNumber(std::uint32_t ARk)
{
    double Value = 0;
    if (ARk & 0x02)
        Value = static_cast<double>(static_cast<std::int32_t>(ARk) >> 2);
    else
    {
        const std::uint64_t Bits = std::uint64_t(ARk & 0xFFFFFFFCu) << 32;
        std::memcpy(&Value, &Bits, sizeof Value);
    }
    return (ARk & 0x01) ? Value / 100 : Value;
}

// The cells of one worksheet's substream.
class TSheetReader
{
public:
    TSheetReader(const TGlobals& AGlobals, std::string AName, TXlsStreamWriter& AOut)
        : FGlobals(AGlobals), FName(std::move(AName)), FOut(AOut)
    {
    }

    // Reads from the sheet's BOF record to its EOF; returns where the substream ends. An offset
    // into the globals, or one where no worksheet begins, would read another substream's records
    // as the sheet's: the sheet is missing.
    std::size_t Read(std::string_view AStream, std::size_t AOffset)
    {
        if (AOffset < FGlobals.End)
            Fail(Tr("Spreadsheet", "das Tabellenblatt fehlt"));
        TRecordCursor Cursor(AStream, AOffset);
        TRecord Record;
        if (!Cursor.Next(Record) || Record.Type != rtBof || SubstreamKind(Record) != CWorksheetSubstream)
            Fail(Tr("Spreadsheet", "das Tabellenblatt fehlt"));
        // Charts embedded in the sheet come as substreams of their own within it.
        int Depth = 0;
        for (;;)
        {
            if (!Cursor.Next(Record))
                Fail(Tr("Spreadsheet", "das Tabellenblatt endet nicht"));
            if (Record.Type == rtEof && Depth == 0)
                return Cursor.Offset();
            if (Record.Type == rtEof)
                --Depth;
            else if (Record.Type == rtBof)
                ++Depth;
            else if (Depth == 0)
                ReadRecord(Record);
        }
    }

private:
    [[noreturn]] void Fail(const std::string& AReason) const
    {
        throw ESpreadsheet(Format(Tr("Spreadsheet", "Tabellenblatt \"%s\": %s"), {TextExcerpt(FName), AReason}));
    }

    void ReadRecord(const TRecord& ARecord)
    {
        switch (ARecord.Type)
        {
        case rtNumber:
        case rtRk:
        case rtMulRk:
        case rtLabelSst:
        case rtLabel:
        case rtRString:
        case rtBoolErr:
        case rtFormula:
            FPendingString = false;
            break;
        case rtString:
            if (!FPendingString)
                return;
            FPendingString = false;
            break;
        default:
            return;
        }
        TRecordReader Reader(ARecord);
        if (ARecord.Type == rtString)
        {
            // The text result of the formula before it, at the formula's position.
            FRow = FPendingRow;
            FCol = FPendingCol;
        }
        else
        {
            if (Reader.Left() < 4)
                Fail(Tr("Spreadsheet", "ein Eintrag ist zu kurz"));
            FRow = Reader.U16();
            FCol = Reader.U16();
        }
        try
        {
            ReadCell(ARecord.Type, Reader);
        }
        catch (const ESpreadsheet& E)
        {
            throw ESpreadsheet(Format(Tr("Spreadsheet", "Tabellenblatt \"%s\", Zelle %s%d: %s"),
                                      {TextExcerpt(FName), ColumnLetters(FCol), std::int64_t(FRow) + 1, E.what()}));
        }
    }

    void ReadCell(std::uint16_t AType, TRecordReader& AReader)
    {
        if (FCol >= CSheetColCount)
            throw ESpreadsheet(Tr("Spreadsheet", "Zelle außerhalb des Tabellenblatts"));
        switch (AType)
        {
        case rtNumber:
        {
            const std::uint16_t Xf = AReader.U16();
            Number(AReader.F64(), Xf);
            break;
        }
        case rtRk:
        {
            const std::uint16_t Xf = AReader.U16();
            Number(RkNumber(AReader.U32()), Xf);
            break;
        }
        case rtMulRk:
            MulRk(AReader);
            break;
        case rtLabelSst:
        {
            AReader.U16();
            const std::uint32_t Index = AReader.U32();
            if (Index >= FGlobals.Strings.size())
                throw ESpreadsheet(Format(Tr("Spreadsheet", "der Text Nummer %d fehlt"), {std::int64_t(Index) + 1}));
            FOut.Text(FRow, FCol, FGlobals.Strings[Index]);
            break;
        }
        case rtLabel:
        case rtRString:
            AReader.U16();
            FOut.Text(FRow, FCol, ReadText(AReader, FGlobals, 2));
            break;
        case rtBoolErr:
        {
            AReader.U16();
            const std::uint8_t Value = AReader.U8();
            FOut.Text(FRow, FCol, AReader.U8() ? ErrorText(Value) : BooleanText(Value != 0));
            break;
        }
        case rtFormula:
            Formula(AReader);
            break;
        case rtString:
            FOut.Text(FRow, FCol, FGlobals.Biff8 ? AReader.Utf16Text(2, true) : AReader.ByteText(2, FGlobals.Decoder));
            break;
        default:
            break;
        }
    }

    void Number(double AValue, std::uint16_t AXf)
    {
        const TDateKind Kind = AXf < FGlobals.DateKinds.size() ? FGlobals.DateKinds[AXf] : dkNone;
        if (Kind != dkNone)
            if (const std::optional<std::string> Text = DateText(AValue, Kind, FGlobals.Uses1904))
            {
                FOut.Text(FRow, FCol, *Text);
                return;
            }
        FOut.Number(FRow, FCol, AValue);
    }

    void MulRk(TRecordReader& AReader)
    {
        // Pairs of cell format and number, then the last column: their count is in the length.
        const std::size_t Count = AReader.Left() < 2 ? 0 : (AReader.Left() - 2) / 6;
        for (std::size_t I = 0; I < Count; ++I, ++FCol)
        {
            if (FCol >= CSheetColCount)
                throw ESpreadsheet(Tr("Spreadsheet", "Zelle außerhalb des Tabellenblatts"));
            const std::uint16_t Xf = AReader.U16();
            Number(RkNumber(AReader.U32()), Xf);
        }
    }

    // A formula's stored result: a number in the 8 bytes, or, where their last two are 0xFFFF,
    // a text in the STRING record that follows, a boolean, an error or an empty text.
    void Formula(TRecordReader& AReader)
    {
        const std::uint16_t Xf = AReader.U16();
        const std::uint64_t Result = AReader.U64();
        if ((Result >> 48) != 0xFFFF)
        {
            double Value = 0;
            std::memcpy(&Value, &Result, sizeof Value);
            Number(Value, Xf);
            return;
        }
        const auto Value = static_cast<std::uint8_t>(Result >> 16);
        switch (Result & 0xFF)
        {
        case 0:
            FPendingString = true;
            FPendingRow = FRow;
            FPendingCol = FCol;
            break;
        case 1:
            FOut.Text(FRow, FCol, BooleanText(Value != 0));
            break;
        case 2:
            FOut.Text(FRow, FCol, ErrorText(Value));
            break;
        default:
            break;
        }
    }

    const TGlobals& FGlobals;
    std::string FName;
    TXlsStreamWriter& FOut;
    std::uint32_t FRow = 0;
    std::uint32_t FCol = 0;
    bool FPendingString = false;
    std::uint32_t FPendingRow = 0;
    std::uint32_t FPendingCol = 0;
};
} // namespace

void ReadBiffWorkbook(std::string_view AStream, TXlsStreamWriter& AOut)
{
    const TGlobals Globals = ReadGlobals(AStream);
    // Each sheet's substream is read once: sheets that claim the same bytes would have a small
    // file read over and over.
    std::size_t Read = 0;
    for (const TSheetEntry& Entry : Globals.Sheets)
    {
        AOut.Sheet(Entry.Name);
        const std::size_t End = TSheetReader(Globals, Entry.Name, AOut).Read(AStream, Entry.Offset);
        Read += End - Entry.Offset;
        if (Read > AStream.size())
            Damaged();
    }
    AOut.End();
}
