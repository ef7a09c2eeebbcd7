#include "BiffReader.h"

#include "BiffRecords.h"

#include "Mathematik/Translate.h"
#include "Model/Spreadsheet/NumberFormats.h"
#include "Model/Spreadsheet/SpreadsheetAdapters.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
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
    // Whether the name was mended into U+FFFD.
    bool NameMended = false;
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
    // Whether the shared string of the same index was mended.
    std::vector<bool> StringsMended;
    std::vector<TSheetEntry> Sheets;
    // Where the globals' substream ends; the sheets' substreams follow it.
    std::size_t End = 0;
};

[[noreturn]] void Encrypted()
{
    throw ESpreadsheet(Tr("Spreadsheet", "die Datei ist verschlüsselt"));
}

// A text in the form of the workbook's version, its length in ACountBytes bytes; AMended is set
// true where something became U+FFFD.
std::string ReadText(TRecordReader& AReader, const TGlobals& AGlobals, int ACountBytes, bool* AMended = nullptr,
                     bool AFillsRecord = false)
{
    return AGlobals.Biff8 ? AReader.Utf16Text(ACountBytes, AFillsRecord, AMended)
                          : AReader.ByteText(ACountBytes, AGlobals.Decoder, AMended);
}

// How the texts of the workbook are mended: BIFF8 holds UTF-16, BIFF5 bytes in a code page.
TTextRepair RepairKind(const TGlobals& AGlobals)
{
    return AGlobals.Biff8 ? trLoneSurrogate : trCodePage;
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
        {
            bool Mended = false;
            AGlobals.Strings.push_back(Reader.Utf16Text(2, false, &Mended));
            AGlobals.StringsMended.push_back(Mended);
        }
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
        Entry.Name = ReadText(Reader, AGlobals, 1, &Entry.NameMended);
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
    // as the sheet's: the sheet is missing. Raises ESpreadsheet naming the sheet.
    std::size_t Read(std::string_view AStream, std::size_t AOffset)
    {
        if (AOffset >= AStream.size())
            Fail(Tr("Spreadsheet", "das Tabellenblatt beginnt hinter dem Ende der Arbeitsmappe"));
        if (AOffset < FGlobals.End)
            Fail(Tr("Spreadsheet", "das Tabellenblatt fehlt"));
        TRecordCursor Cursor(AStream, AOffset);
        TRecord Record;
        // A record that runs past the end is the sheet's damage, which the message names.
        const auto Next = [&]
        {
            try
            {
                const bool Found = Cursor.Next(Record);
                FReached = Cursor.Offset();
                return Found;
            }
            catch (const ESpreadsheet& E)
            {
                // Only the header that runs past the end was read.
                FReached = Cursor.Offset();
                Fail(E.what());
            }
        };
        if (!Next() || Record.Type != rtBof || SubstreamKind(Record) != CWorksheetSubstream)
            Fail(Tr("Spreadsheet", "das Tabellenblatt fehlt"));
        // Charts embedded in the sheet come as substreams of their own within it.
        int Depth = 0;
        for (;;)
        {
            if (!Next())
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

    // How far the reading came in the stream, also when it failed.
    std::size_t Reached() const { return FReached; }
    // How many cells had their text mended.
    std::size_t MendedCells() const { return FMendedCells; }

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
            if (FGlobals.StringsMended[Index])
                ++FMendedCells;
            break;
        }
        case rtLabel:
        case rtRString:
            AReader.U16();
            MendedText(ReadText(AReader, FGlobals, 2, &FMended));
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
            MendedText(ReadText(AReader, FGlobals, 2, &FMended, true));
            break;
        default:
            break;
        }
    }

    // A text read by ReadText into FMended, counted when it was mended.
    void MendedText(const std::string& AText)
    {
        FOut.Text(FRow, FCol, AText);
        if (std::exchange(FMended, false))
            ++FMendedCells;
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
    std::size_t FReached = 0;
    bool FMended = false;
    std::size_t FMendedCells = 0;
};
} // namespace

void ReadBiffWorkbook(std::string_view AStream, TXlsStreamWriter& AOut)
{
    const TGlobals Globals = ReadGlobals(AStream);
    // A sheet that cannot be read is left out, and the others open, as in the office programs;
    // only a workbook without one intact sheet is refused, for the first sheet's reason.
    TNamedLines Unreadable;
    std::string FirstFailure;
    bool AnyRead = false;
    TTextRepairs Repairs;
    // Each sheet's substream is read once: sheets that claim the same bytes would have a small
    // file read over and over. Sheets that fail count with what they read.
    std::size_t Read = 0;
    for (const TSheetEntry& Entry : Globals.Sheets)
    {
        AOut.Sheet(Entry.Name);
        TSheetReader Sheet(Globals, Entry.Name, AOut);
        try
        {
            Read += Sheet.Read(AStream, Entry.Offset) - Entry.Offset;
            AnyRead = true;
            Repairs.Cells(RepairKind(Globals), Sheet.MendedCells());
            if (Entry.NameMended)
                Repairs.SheetName(RepairKind(Globals), Entry.Name);
        }
        catch (const ESpreadsheet& E)
        {
            AOut.DropSheet();
            if (FirstFailure.empty())
                FirstFailure = E.what();
            Unreadable.Add(E.what());
            Read += Sheet.Reached() - std::min<std::size_t>(Sheet.Reached(), Entry.Offset);
        }
        if (Read > AStream.size())
            Damaged();
    }
    if (!AnyRead && !FirstFailure.empty())
        throw ESpreadsheet(FirstFailure);
    TSpreadsheetNotes Notes;
    Repairs.AddNotes(Notes);
    if (Unreadable.Count() == 1)
        Notes.push_back(Tr("Spreadsheet", "Ein Tabellenblatt ist beschädigt und fehlt:") + Unreadable.Text());
    else if (Unreadable.Count() > 1)
        Notes.push_back(Format(Tr("Spreadsheet", "%d Tabellenblätter sind beschädigt und fehlen:"),
                               {std::int64_t(Unreadable.Count())}) +
                        Unreadable.Text());
    for (const std::string& Note : Notes)
        AOut.Note(Note);
    AOut.End();
}
