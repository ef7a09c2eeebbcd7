#include "BiffReader.h"

#include "BiffLengths.h"
#include "BiffRecords.h"

#include "Mathematik/Translate.h"
#include "Model/Spreadsheet/NumberFormats.h"
#include "Model/Spreadsheet/SpreadsheetAdapters.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace
{
using namespace Biff;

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
    // The value type of every cell format's number format, by index.
    std::vector<TValueType> ValueTypes;
    std::vector<std::string> Strings;
    // Whether the shared string of the same index was mended.
    std::vector<bool> StringsMended;
    std::vector<TSheetEntry> Sheets;
    // Where every sheet's substream begins, of the sheets without cells too.
    std::vector<std::uint32_t> SheetOffsets;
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

// Refuses the workbook for a record of its globals, by the record's name and where it stands;
// AReason has the two in this order.
[[noreturn]] void GlobalsDamaged(const std::string& AReason, std::uint16_t AType, std::size_t AOffset)
{
    throw ESpreadsheet(Format(AReason, {RecordName(AType), std::int64_t(AOffset)}));
}

// Reads a record of the globals; false where the record's length is not the one its data gives.
// A record whose text ends it: bytes after the text mean another length than the one written,
// which would hide the next number format or sheet in this one.
bool ReadGlobalRecord(const TRecord& ARecord, TGlobals& AGlobals)
{
    TRecordReader Reader(ARecord);
    switch (ARecord.Type)
    {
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
        return Reader.Left() == 0;
    }
    case rtXf:
        Reader.U16();
        AGlobals.XfFormats.push_back(Reader.U16());
        break;
    case rtBoundSheet:
    {
        TSheetEntry Entry;
        Entry.Offset = Reader.U32();
        AGlobals.SheetOffsets.push_back(Entry.Offset);
        Reader.U8();
        // Worksheets and dialog sheets hold cells; charts and macro modules do not.
        if (Reader.U8() != 0)
            break;
        Entry.Name = ReadText(Reader, AGlobals, 1, &Entry.NameMended);
        AGlobals.Sheets.push_back(std::move(Entry));
        return Reader.Left() == 0;
    }
    case rtSst:
        if (AGlobals.Biff8)
            ReadSharedStrings(ARecord, AGlobals);
        break;
    default:
        break;
    }
    return true;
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

// Whether a substream may end where its EOF leaves off: at the stream's end, before the
// next substream's BOF, or before the zeros the stream is padded with. Anything else is the
// rest of the substream, after an EOF header that damage put into its middle.
bool EndsSubstream(std::string_view AStream, std::size_t AAt)
{
    std::uint16_t Type = 0;
    std::uint16_t Length = 0;
    return !RecordHeader(AStream, AAt, Type, Length) || Type == rtBof ||
           AStream.find_first_not_of('\0', AAt) == std::string_view::npos;
}

// The next record of the globals; the workbook is refused where none follows.
void NextGlobal(std::string_view AStream, TRecordCursor& ACursor, TRecord& ARecord)
{
    bool Read = false;
    try
    {
        Read = ACursor.Next(ARecord);
    }
    catch (const ESpreadsheet&)
    {
        std::uint16_t Type = 0;
        std::uint16_t Length = 0;
        RecordHeader(AStream, ACursor.Offset(), Type, Length);
        GlobalsDamaged(Tr("Spreadsheet", "die Arbeitsmappe ist beschädigt: der Eintrag %s an Stelle %d reicht über "
                                         "das Ende der Arbeitsmappe hinaus"),
                       Type, ACursor.Offset());
    }
    if (!Read)
        throw ESpreadsheet(Format(Tr("Spreadsheet", "die Arbeitsmappe ist beschädigt: ihre Einträge enden an Stelle "
                                                    "%d vor dem Eintrag EOF"),
                                  {std::int64_t(ACursor.Offset())}));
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
        // The records after one of another length would be read from the wrong place: cell
        // formats shifted by one, sheets that point elsewhere.
        if (!KnownType(Record, false))
            GlobalsDamaged(Tr("Spreadsheet",
                              "die Arbeitsmappe ist beschädigt: ein Eintrag des Typs %s kann an Stelle %d nicht "
                              "stehen"),
                           Record.Type, Record.Offset);
        if (Record.Type == rtFilePass)
            Encrypted();
        bool Fits = LengthFits(Record, Globals.Biff8);
        try
        {
            Fits = Fits && ReadGlobalRecord(Record, Globals);
        }
        catch (const ERecordTooShort&)
        {
            GlobalsDamaged(
                Tr("Spreadsheet", "die Arbeitsmappe ist beschädigt: der Eintrag %s an Stelle %d ist zu kurz"),
                Record.Type, Record.Offset);
        }
        if (!Fits)
            GlobalsDamaged(
                Tr("Spreadsheet", "die Arbeitsmappe ist beschädigt: der Eintrag %s an Stelle %d hat die falsche Länge"),
                Record.Type, Record.Offset);
        if (Record.Type == rtEof)
            break;
        NextGlobal(AStream, Cursor, Record);
    }
    Globals.End = Cursor.Offset();
    // The sheets follow the globals: anything else is the rest of the globals, after an EOF
    // header that damage put into their middle.
    if (!EndsSubstream(AStream, Globals.End))
        GlobalsDamaged(Tr("Spreadsheet", "die Arbeitsmappe ist beschädigt: nach dem Eintrag %s an Stelle %d folgen "
                                         "weitere ihrer Einträge"),
                       Record.Type, Record.Offset);
    for (const std::uint16_t Format : Globals.XfFormats)
    {
        const auto Custom = Globals.Formats.find(Format);
        Globals.ValueTypes.push_back(Custom != Globals.Formats.end() ? ValueTypeOfFormat(Custom->second)
                                                                     : ValueTypeOfFormat(BuiltInFormat(Format)));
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

// How many records of a sheet are read between two reports of the progress.
constexpr std::size_t CProgressRecords = 4096;

// The cells of one worksheet's substream.
class TSheetReader
{
public:
    TSheetReader(const TGlobals& AGlobals, std::string AName, TXlsStreamWriter& AOut)
        : FGlobals(AGlobals), FName(std::move(AName)), FOut(AOut)
    {
    }

    // Reads from the sheet's BOF record to its EOF, within the bytes before AEnd, where the next
    // sheet begins. An offset into the globals, or one where no worksheet begins, would read
    // another substream's records as the sheet's: the sheet is missing, and ESpreadsheet naming
    // it is raised. A sheet whose records break off before its EOF (a cell record of a fixed size
    // with another length, an EOF with data, a record running past AEnd, no EOF before AEnd)
    // keeps the cells before the damage: the result then says where it was cut and why. So does a
    // record whose length is not the one its type or its own fields give, one of a type the format
    // does not define, and an EOF with records of the sheet after it: the records after such a
    // header would be read from the wrong place, or not at all.
    std::optional<std::string> Read(std::string_view AStream, std::size_t AOffset, std::size_t AEnd)
    {
        if (AOffset >= AStream.size())
            Fail(Tr("Spreadsheet", "das Tabellenblatt beginnt hinter dem Ende der Arbeitsmappe"));
        if (AOffset < FGlobals.End)
            Fail(Tr("Spreadsheet", "das Tabellenblatt fehlt"));
        // Only a BOF is read on with what follows it: sheets that point at each record of a long
        // run of CONTINUE records would each read the rest of the run.
        std::uint16_t Type = 0;
        std::uint16_t Length = 0;
        if (!RecordHeader(AStream, AOffset, Type, Length))
            Fail(Tr("Spreadsheet", "das Tabellenblatt fehlt"));
        if (Length > AStream.size() - AOffset - 4)
            Fail(Tr("Spreadsheet", "die Arbeitsmappe ist beschädigt"));
        if (Type != rtBof)
            Fail(Tr("Spreadsheet", "das Tabellenblatt fehlt"));
        const std::string_view Bounded = AStream.substr(0, std::max(AEnd, AOffset));
        TRecordCursor Cursor(Bounded, AOffset);
        TRecord Record;
        // A record that runs past the sheet's end is where the sheet breaks off.
        std::string Broken;
        const auto Next = [&]
        {
            try
            {
                return Cursor.Next(Record);
            }
            catch (const ESpreadsheet& E)
            {
                Broken = E.what();
                return false;
            }
        };
        if (!Next() || Record.Type != rtBof || SubstreamKind(Record) != CWorksheetSubstream)
            Fail(Broken.empty() ? Tr("Spreadsheet", "das Tabellenblatt fehlt") : Broken);
        if (!LengthFits(Record, FGlobals.Biff8))
            return Cut(Tr("Spreadsheet", "ein Eintrag hat die falsche Länge"));
        // Charts embedded in the sheet come as substreams of their own within it.
        int Depth = 0;
        for (std::size_t Records = 1;; ++Records)
        {
            // How far the reading is, by the place in the workbook stream.
            if (Records % CProgressRecords == 0)
                FOut.Progress(static_cast<double>(Record.Offset) / static_cast<double>(AStream.size()));
            if (!Next())
                return Cut(Broken.empty()
                               ? Tr("Spreadsheet", "das Tabellenblatt endet nicht")
                               : Tr("Spreadsheet", "ein Eintrag reicht über das Ende des Tabellenblatts hinaus"));
            if (!KnownType(Record, Depth > 0))
                return Cut(Tr("Spreadsheet", "ein Eintrag hat einen unbekannten Typ"));
            // The records of an embedded chart are not the sheet's: only its end is looked at.
            if ((Depth == 0 || Record.Type == rtEof) && !LengthFits(Record, FGlobals.Biff8))
                return Cut(Tr("Spreadsheet", "ein Eintrag hat die falsche Länge"));
            if (Record.Type == rtEof && Depth == 0)
            {
                if (EndsSubstream(Bounded, Cursor.Offset()))
                    return std::nullopt;
                return Cut(Tr("Spreadsheet", "nach dem Ende des Tabellenblatts folgen weitere Einträge"));
            }
            if (Record.Type == rtEof)
                --Depth;
            else if (Record.Type == rtBof)
                ++Depth;
            else if (Depth == 0)
                if (const std::optional<std::string> Reason = ReadRecord(Record))
                    return Cut(*Reason);
        }
    }

    // Whether a cell was read.
    bool AnyCell() const { return FLastCell.has_value(); }
    // How many cells had their text mended.
    std::size_t MendedCells() const { return FMendedCells; }

private:
    [[noreturn]] void Fail(const std::string& AReason) const
    {
        throw ESpreadsheet(Format(Tr("Spreadsheet", "Tabellenblatt \"%s\": %s"), {TextExcerpt(FName), AReason}));
    }

    // Where the sheet was cut, by its last cell read, and why.
    std::string Cut(const std::string& AReason) const
    {
        if (!FLastCell)
            return Format(Tr("Spreadsheet", "Tabellenblatt \"%s\", vor der ersten Zelle: %s"),
                          {TextExcerpt(FName), AReason});
        return Format(
            Tr("Spreadsheet", "Tabellenblatt \"%s\", nach Zelle %s%d: %s"),
            {TextExcerpt(FName), ColumnLetters(FLastCell->second), std::int64_t(FLastCell->first) + 1, AReason});
    }

    void Put(double AValue, TValueType AType = vtPlain)
    {
        FOut.Number(FRow, FCol, AValue, AType);
        FLastCell.emplace(FRow, FCol);
    }

    void Put(std::string_view AText, TValueType AType = vtPlain)
    {
        FOut.Text(FRow, FCol, AText, AType);
        FLastCell.emplace(FRow, FCol);
    }

    void PutBoolean(bool AValue) { Put(BooleanText(AValue), vtBoolean); }
    // "#GETTING_DATA" is no error value of the other formats: it stays a text.
    void PutError(std::uint8_t ACode)
    {
        const std::string_view Text = ErrorText(ACode);
        Put(Text, IsErrorText(Text) ? vtError : vtPlain);
    }

    // Reads a cell record; the reason where its data does not fill its length as it should.
    std::optional<std::string> ReadRecord(const TRecord& ARecord)
    {
        bool Pending = false;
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
            Pending = std::exchange(FPendingString, false);
            break;
        default:
            return std::nullopt;
        }
        TRecordReader Reader(ARecord);
        if (ARecord.Type == rtString)
        {
            // The text result of the formula before it, at the formula's position. One without
            // its formula is no cell, but the length of its text is checked all the same.
            FRow = FPendingRow;
            FCol = FPendingCol;
        }
        else
        {
            if (Reader.Left() < 4)
                return Tr("Spreadsheet", "ein Eintrag ist zu kurz");
            FRow = Reader.U16();
            FCol = Reader.U16();
        }
        try
        {
            ReadCell(ARecord.Type, Reader, Pending);
        }
        catch (const ERecordUnreadable& E)
        {
            return E.what();
        }
        catch (const ESpreadsheet& E)
        {
            throw ESpreadsheet(Format(Tr("Spreadsheet", "Tabellenblatt \"%s\", Zelle %s%d: %s"),
                                      {TextExcerpt(FName), ColumnLetters(FCol), std::int64_t(FRow) + 1, E.what()}));
        }
        // A text ends its record; bytes after it mean another length than the one written.
        if ((ARecord.Type == rtLabel || ARecord.Type == rtRString || ARecord.Type == rtString) && Reader.Left() != 0)
            return Tr("Spreadsheet", "ein Eintrag hat die falsche Länge");
        return std::nullopt;
    }

    // AString: a STRING record holds the result of the formula before it.
    void ReadCell(std::uint16_t AType, TRecordReader& AReader, bool AString)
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
                throw ERecordUnreadable(
                    Format(Tr("Spreadsheet", "der Text Nummer %d fehlt"), {std::int64_t(Index) + 1}));
            Put(FGlobals.Strings[Index]);
            if (FGlobals.StringsMended[Index])
                ++FMendedCells;
            break;
        }
        case rtLabel:
            AReader.U16();
            MendedText(ReadText(AReader, FGlobals, 2, &FMended));
            break;
        case rtRString:
        {
            AReader.U16();
            const std::string Text = ReadText(AReader, FGlobals, 2, &FMended);
            // The runs of formatting after the text: BIFF8 counts them in two bytes and gives
            // each four, BIFF5 in one byte and two.
            if (FGlobals.Biff8)
                AReader.Skip(std::size_t(AReader.U16()) * 4);
            else
                AReader.Skip(std::size_t(AReader.U8()) * 2);
            MendedText(Text);
            break;
        }
        case rtBoolErr:
        {
            AReader.U16();
            const std::uint8_t Value = AReader.U8();
            if (AReader.U8())
                PutError(Value);
            else
                PutBoolean(Value != 0);
            break;
        }
        case rtFormula:
            Formula(AReader);
            break;
        case rtString:
        {
            bool Mended = false;
            const std::string Text = ReadText(AReader, FGlobals, 2, &Mended, true);
            if (AString)
            {
                FMended = Mended;
                MendedText(Text);
            }
            break;
        }
        default:
            break;
        }
    }

    // A text read by ReadText into FMended, counted when it was mended.
    void MendedText(const std::string& AText)
    {
        Put(AText);
        if (std::exchange(FMended, false))
            ++FMendedCells;
    }

    void Number(double AValue, std::uint16_t AXf)
    {
        const TValueType Type = AXf < FGlobals.ValueTypes.size() ? FGlobals.ValueTypes[AXf] : vtPlain;
        if (Type == vtDate || Type == vtTime || Type == vtDuration)
            if (const std::optional<std::string> Text = DateText(AValue, Type, FGlobals.Uses1904))
            {
                Put(*Text, Type);
                return;
            }
        Put(AValue, Type == vtPercent ? vtPercent : vtPlain);
    }

    void MulRk(TRecordReader& AReader)
    {
        // Pairs of cell format and number, then the last column: their count is in the length,
        // which was checked against the last column.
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
            PutBoolean(Value != 0);
            break;
        case 2:
            PutError(Value);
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
    // The row and column of the last cell read.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> FLastCell;
    bool FMended = false;
    std::size_t FMendedCells = 0;
};
} // namespace

namespace
{
// Whether a sheet's substream begins at the offset, after the globals: a BOF record that fits.
bool BeginsSubstream(std::string_view AStream, std::size_t AOffset, const TGlobals& AGlobals)
{
    std::uint16_t Type = 0;
    std::uint16_t Length = 0;
    return AOffset >= AGlobals.End && RecordHeader(AStream, AOffset, Type, Length) && Type == rtBof &&
           Length <= AStream.size() - AOffset - 4;
}

// Where each sheet's substream may run to: the next place where another sheet's substream
// begins (a chart sheet's too), or the stream's end. A sheet whose records run on past its EOF
// thus never reads another sheet's cells, and each byte of the stream is read for one sheet at
// most. An offset where no substream begins bounds nothing: it is no sheet's start.
std::vector<std::size_t> SheetEnds(std::string_view AStream, const TGlobals& AGlobals)
{
    std::vector<std::size_t> Starts;
    for (const std::uint32_t Offset : AGlobals.SheetOffsets)
        if (BeginsSubstream(AStream, Offset, AGlobals))
            Starts.push_back(Offset);
    std::sort(Starts.begin(), Starts.end());
    std::vector<std::size_t> Ends;
    for (const TSheetEntry& Entry : AGlobals.Sheets)
    {
        const auto Next = std::upper_bound(Starts.begin(), Starts.end(), std::size_t(Entry.Offset));
        Ends.push_back(Next == Starts.end() ? AStream.size() : *Next);
    }
    return Ends;
}

// The worksheets' substreams that no BOUNDSHEET claims, by where they begin. The substreams
// follow each other from the globals' end, each from its BOF to its EOF: one whose BOUNDSHEET
// damage took away is found there. The walk ends where no substream begins. A sheet whose
// BOUNDSHEET points elsewhere is missing by its name already: the substreams are named only
// where the workbook holds more worksheets than BOUNDSHEETs name.
std::vector<std::size_t> UnclaimedSheets(std::string_view AStream, const TGlobals& AGlobals)
{
    std::vector<std::size_t> Unclaimed;
    std::size_t Worksheets = 0;
    std::size_t At = AGlobals.End;
    try
    {
        while (BeginsSubstream(AStream, At, AGlobals))
        {
            TRecordCursor Cursor(AStream, At);
            TRecord Record;
            Cursor.Next(Record);
            if (SubstreamKind(Record) == CWorksheetSubstream)
            {
                ++Worksheets;
                if (std::ranges::find(AGlobals.SheetOffsets, At) == AGlobals.SheetOffsets.end())
                    Unclaimed.push_back(At);
            }
            int Depth = 0;
            while (Cursor.Next(Record) && (Record.Type != rtEof || Depth > 0))
                Depth += Record.Type == rtBof ? 1 : Record.Type == rtEof ? -1 : 0;
            At = Cursor.Offset();
        }
    }
    catch (const ESpreadsheet&)
    {
        // A record that runs past the end: no substream follows it.
    }
    if (Worksheets <= AGlobals.Sheets.size())
        Unclaimed.clear();
    return Unclaimed;
}

// The damaged sheets of a workbook: those left out and those cut short.
struct TDamagedSheets
{
    TNamedLines Missing;
    TNamedLines Cut;
    // The first missing one, for a workbook of which nothing can be read.
    std::string FirstMissing;

    void AddMissing(const std::string& ADescription)
    {
        Missing.Add(ADescription);
        if (FirstMissing.empty())
            FirstMissing = ADescription;
    }
};
} // namespace

void ReadBiffWorkbook(std::string_view AStream, TXlsStreamWriter& AOut)
{
    const TGlobals Globals = ReadGlobals(AStream);
    // A sheet that cannot be read is left out, one cut short keeps the cells before the damage,
    // and the others open, as in the office programs; only a workbook of which no sheet is left
    // is refused, naming every damaged one. Cut sheets alone open: their cells are the file's.
    TDamagedSheets Broken;
    bool AnyKept = false;
    TTextRepairs Repairs;
    const std::vector<std::size_t> Ends = SheetEnds(AStream, Globals);
    // The first sheet at the start of a substream reads it; another that claims the same bytes
    // would show the same cells under its name, and many such would read a small file over and
    // over.
    std::map<std::uint32_t, std::string> ReadAt;
    for (std::size_t I = 0; I < Globals.Sheets.size(); ++I)
    {
        const TSheetEntry& Entry = Globals.Sheets[I];
        if (const auto Same = ReadAt.find(Entry.Offset); Same != ReadAt.end())
        {
            Broken.AddMissing(Format(Tr("Spreadsheet", "Tabellenblatt \"%s\": es beginnt an derselben Stelle wie das "
                                                       "Tabellenblatt \"%s\""),
                                     {TextExcerpt(Entry.Name), TextExcerpt(Same->second)}));
            continue;
        }
        if (BeginsSubstream(AStream, Entry.Offset, Globals))
            ReadAt.emplace(Entry.Offset, Entry.Name);
        AOut.Sheet(Entry.Name);
        TSheetReader Sheet(Globals, Entry.Name, AOut);
        try
        {
            const std::optional<std::string> Cut = Sheet.Read(AStream, Entry.Offset, Ends[I]);
            // Cut before its first cell it holds nothing: it is missing.
            if (Cut && !Sheet.AnyCell())
                throw ESpreadsheet(*Cut);
            if (Cut)
                Broken.Cut.Add(*Cut);
            AnyKept = true;
            Repairs.Cells(RepairKind(Globals), Sheet.MendedCells());
            if (Entry.NameMended)
                Repairs.SheetName(RepairKind(Globals), Entry.Name);
        }
        catch (const ESpreadsheet& E)
        {
            AOut.DropSheet();
            Broken.AddMissing(E.what());
        }
    }
    for (const std::size_t At : UnclaimedSheets(AStream, Globals))
        Broken.AddMissing(
            Format(Tr("Spreadsheet", "Tabellenblatt an Stelle %d: kein Eintrag der Arbeitsmappe nennt es"),
                   {std::int64_t(At)}));
    if (!AnyKept && Broken.Missing.Count() == 1)
        throw ESpreadsheet(Broken.FirstMissing);
    if (!AnyKept && Broken.Missing.Count() > 1)
        throw ESpreadsheet(
            Format(Tr("Spreadsheet", "%d Tabellenblätter sind beschädigt:"), {std::int64_t(Broken.Missing.Count())}) +
            Broken.Missing.Text());
    TSpreadsheetNotes Notes;
    Repairs.AddNotes(Notes);
    if (Broken.Cut.Count() == 1)
        Notes.push_back(Tr("Spreadsheet",
                           "Ein Tabellenblatt ist beschädigt; es enthält nur die Zellen vor der beschädigten Stelle:") +
                        Broken.Cut.Text());
    else if (Broken.Cut.Count() > 1)
        Notes.push_back(Format(Tr("Spreadsheet", "%d Tabellenblätter sind beschädigt; sie enthalten nur die Zellen vor "
                                                 "der beschädigten Stelle:"),
                               {std::int64_t(Broken.Cut.Count())}) +
                        Broken.Cut.Text());
    if (Broken.Missing.Count() == 1)
        Notes.push_back(Tr("Spreadsheet", "Ein Tabellenblatt ist beschädigt und fehlt:") + Broken.Missing.Text());
    else if (Broken.Missing.Count() > 1)
        Notes.push_back(Format(Tr("Spreadsheet", "%d Tabellenblätter sind beschädigt und fehlen:"),
                               {std::int64_t(Broken.Missing.Count())}) +
                        Broken.Missing.Text());
    for (const std::string& Note : Notes)
        AOut.Note(Note);
    AOut.End();
}
