// The record reading of the ".xls" helper, in process, on workbook streams made here record by
// record: each case holds what a writer does that the office programs' files in the fixtures do
// not show all of.

#include "BiffReader.h"
#include "XlsFile.h"

#include "SpreadsheetTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
std::string U8(unsigned AValue)
{
    return std::string(1, static_cast<char>(AValue & 0xFF));
}

std::string U16(unsigned AValue)
{
    return U8(AValue) + U8(AValue >> 8);
}

std::string U32(std::uint32_t AValue)
{
    return U16(AValue & 0xFFFF) + U16(AValue >> 16);
}

std::string F64(double AValue)
{
    std::uint64_t Bits = 0;
    std::memcpy(&Bits, &AValue, sizeof Bits);
    return U32(static_cast<std::uint32_t>(Bits)) + U32(static_cast<std::uint32_t>(Bits >> 32));
}

std::string Record(unsigned AType, const std::string& AData)
{
    return U16(AType) + U16(static_cast<unsigned>(AData.size())) + AData;
}

// The characters of a text as BIFF8 stores them: low bytes (flags 0) or UTF-16 (flags 1).
std::string Chars(std::u16string_view AText, bool AWide)
{
    std::string Bytes;
    for (const char16_t Unit : AText)
        Bytes += AWide ? U16(Unit) : U8(Unit);
    return Bytes;
}

// A BIFF8 text with a 16-bit character count.
std::string Text16(std::u16string_view AText, bool AWide = false)
{
    return U16(static_cast<unsigned>(AText.size())) + U8(AWide ? 1 : 0) + Chars(AText, AWide);
}

// XF: a cell format of the number format, in the size of BIFF8 or of BIFF5.
std::string Xf(unsigned AFormat, bool ABiff8 = true)
{
    return Record(0x00E0, U16(0) + U16(AFormat) + std::string(ABiff8 ? 16 : 12, '\0'));
}

std::string Cell(unsigned ARow, unsigned ACol, unsigned AXf = 0)
{
    return U16(ARow) + U16(ACol) + U16(AXf);
}

constexpr unsigned CBof = 0x0809;
constexpr unsigned CEof = 0x000A;

// The BOF that begins a substream of the kind (5 globals, 0x10 worksheet, 0x20 chart), in the
// size of BIFF8 or of BIFF5.
std::string Bof(unsigned AKind, unsigned AVersion = 0x0600)
{
    return Record(CBof, U16(AVersion) + U16(AKind) + std::string(AVersion == 0x0600 ? 12 : 4, '\0'));
}

struct TSheetRecords
{
    std::u16string Name;
    std::string Records;
    // A sheet that claims another's bytes names that one here.
    int SameAs = -1;
    // BOUNDSHEET's visibility (1 hidden) and kind of sheet (2 chart).
    unsigned State = 0;
    unsigned Kind = 0;
    // What ends the sheet's substream.
    std::string Eof = Record(CEof, "");
};

// A BIFF8 workbook stream: the globals' records, a BOUNDSHEET for each sheet, then the sheets.
std::string Workbook(const std::string& AGlobals, const std::vector<TSheetRecords>& ASheets, unsigned AVersion = 0x0600)
{
    const auto Globals = [&](const std::vector<std::uint32_t>& AOffsets)
    {
        std::string Bytes = Bof(0x0005, AVersion) + AGlobals;
        for (std::size_t I = 0; I < ASheets.size(); ++I)
        {
            const std::u16string& Name = ASheets[I].Name;
            const std::string NameBytes = AVersion == 0x0600
                                              ? U8(static_cast<unsigned>(Name.size())) + U8(1) + Chars(Name, true)
                                              : U8(static_cast<unsigned>(Name.size())) + Chars(Name, false);
            Bytes += Record(0x0085, U32(AOffsets[I]) + U8(ASheets[I].State) + U8(ASheets[I].Kind) + NameBytes);
        }
        return Bytes + Record(CEof, "");
    };
    std::vector<std::uint32_t> Offsets(ASheets.size(), 0);
    const std::size_t Start = Globals(Offsets).size();
    std::string Sheets;
    for (std::size_t I = 0; I < ASheets.size(); ++I)
    {
        const int SameAs = ASheets[I].SameAs;
        Offsets[I] =
            SameAs >= 0 ? Offsets[static_cast<std::size_t>(SameAs)] : static_cast<std::uint32_t>(Start + Sheets.size());
        if (SameAs < 0)
            Sheets += Bof(0x0010, AVersion) + ASheets[I].Records + ASheets[I].Eof;
    }
    return Globals(Offsets) + Sheets;
}

TWorkbook ReadBiff(std::string_view AStream, TSpreadsheetNotes* ANotes = nullptr)
{
    std::string Stream;
    TXlsStreamWriter Writer([&](std::string_view APiece) { Stream.append(APiece); });
    ReadBiffWorkbook(AStream, Writer);
    TWorkbook Result;
    Result.RemoveAllSheets();
    TXlsStreamReader Reader(Result, CDefaultCellBudget);
    Reader.Feed(Stream);
    Reader.Finish();
    if (ANotes)
        *ANotes = Reader.Notes();
    return Result;
}

struct TExpectedCell
{
    int Row;
    int Col;
    TCellKind Kind;
    double Number;
    std::string Text;
    TValueType Type = vtPlain;
};

void ExpectCells(const TWorksheet& ASheet, const std::vector<TExpectedCell>& ACells)
{
    for (const TExpectedCell& Expected : ACells)
    {
        SCOPED_TRACE(ColumnLetters(Expected.Col) + std::to_string(Expected.Row + 1));
        const TSpreadsheetCell* Cell = ASheet.FindCell(Expected.Row, Expected.Col);
        ASSERT_NE(Cell, nullptr);
        EXPECT_EQ(Cell->Kind, Expected.Kind) << Cell->Text;
        if (Expected.Kind == ckNumber)
            EXPECT_EQ(std::memcmp(&Cell->Number, &Expected.Number, sizeof(double)), 0) << Cell->Number;
        else
            EXPECT_EQ(Cell->Text, Expected.Text);
        EXPECT_EQ(Cell->Type, Expected.Type);
    }
    EXPECT_EQ(ASheet.CellCount(), ACells.size());
}

// FORMULA: a cell, its stored result, flags, a cache and an empty formula.
std::string Formula(unsigned ARow, unsigned ACol, const std::string& AResult, unsigned AXf = 0)
{
    return Record(0x0006, Cell(ARow, ACol, AXf) + AResult + U16(0) + U32(0) + U16(0));
}

std::string SpecialResult(unsigned AType, unsigned AValue)
{
    return U8(AType) + U8(0) + U8(AValue) + U8(0) + U16(0) + U16(0xFFFF);
}
} // namespace

TEST(BiffReader, EveryKindOfCellRecordGivesItsValue)
{
    // Cell formats: 0 General, 1 a date built in, 2 a duration of the file's own, 3 a percentage.
    const std::string Globals = Record(0x041E, U16(164) + Text16(u"[h]:mm:ss")) + Xf(0) + Xf(14) + Xf(164) + Xf(9);
    const std::string Cells =
        Record(0x0203, Cell(0, 0) + F64(0.1)) + Record(0x0203, Cell(0, 1, 1) + F64(45366)) +
        Record(0x0203, Cell(0, 2, 2) + F64(1.5104166666666667)) + Record(0x0203, Cell(0, 3, 3) + F64(0.25)) +
        // RK: a whole number, one divided by 100, the upper half of a double, and that divided by 100.
        Record(0x027E, Cell(1, 0) + U32(static_cast<std::uint32_t>(-7 * 4) | 2)) +
        Record(0x027E, Cell(1, 1) + U32((12345 << 2) | 3)) + Record(0x027E, Cell(1, 2) + U32(0x3FF80000)) +
        Record(0x027E, Cell(1, 3) + U32(0x3FF80000 | 1)) +
        Record(0x00BD, U16(2) + U16(1) + U16(0) + U32((1 << 2) | 2) + U16(1) + U32((45366 << 2) | 2) + U16(0) +
                           U32((3 << 2) | 2) + U16(3)) +
        Record(0x0204, Cell(3, 0) + Text16(u"Zeile 1\nZeile 2")) +
        Record(0x00D6, Cell(3, 1) + Text16(u"Grüße \u2211", true) + U16(1) + U16(0) + U16(1)) +
        Record(0x0205, Cell(3, 2) + U8(1) + U8(0)) + Record(0x0205, Cell(3, 3) + U8(0) + U8(0)) +
        Record(0x0205, Cell(3, 4) + U8(0x07) + U8(1)) + Record(0x0205, Cell(3, 5) + U8(0x99) + U8(1)) +
        Formula(4, 0, F64(1.0 / 3)) + Formula(4, 1, F64(45366.5), 1) + Formula(4, 2, SpecialResult(1, 1)) +
        Formula(4, 3, SpecialResult(2, 0x2A)) + Formula(4, 4, SpecialResult(3, 0)) +
        // A text result comes in the STRING record after the formula, after a shared formula too.
        Formula(5, 0, SpecialResult(0, 0)) + Record(0x04BC, std::string(10, '\0')) +
        Record(0x0207, Text16(u"ab\u20ACcd", true)) +
        // One whose STRING record is missing has no result; a STRING without its formula is none.
        Formula(5, 1, SpecialResult(0, 0)) + Record(0x0203, Cell(5, 2) + F64(2)) + Record(0x0207, Text16(u"lost"));
    const TWorkbook Book = ReadBiff(Workbook(Globals, {{u"Zellen", Cells}}));
    ASSERT_EQ(Book.SheetCount(), 1);
    EXPECT_EQ(Book.Sheet(0).Name(), "Zellen");
    ExpectCells(Book.Sheet(0), {
                                   {0, 0, ckNumber, 0.1, ""},
                                   {0, 1, ckText, 0, "2024-03-15", vtDate},
                                   {0, 2, ckText, 0, "36:15:00", vtDuration},
                                   {0, 3, ckNumber, 0.25, "", vtPercent},
                                   {1, 0, ckNumber, -7, ""},
                                   {1, 1, ckNumber, 123.45, ""},
                                   {1, 2, ckNumber, 1.5, ""},
                                   {1, 3, ckNumber, 0.015, ""},
                                   {2, 1, ckNumber, 1, ""},
                                   {2, 2, ckText, 0, "2024-03-15", vtDate},
                                   {2, 3, ckNumber, 3, ""},
                                   {3, 0, ckText, 0, "Zeile 1\nZeile 2"},
                                   {3, 1, ckText, 0, "Grüße ∑"},
                                   {3, 2, ckText, 0, "TRUE", vtBoolean},
                                   {3, 3, ckText, 0, "FALSE", vtBoolean},
                                   {3, 4, ckText, 0, "#DIV/0!", vtError},
                                   {3, 5, ckText, 0, "#N/A", vtError},
                                   {4, 0, ckNumber, 1.0 / 3, ""},
                                   {4, 1, ckText, 0, "2024-03-15T12:00:00", vtDate},
                                   {4, 2, ckText, 0, "TRUE", vtBoolean},
                                   {4, 3, ckText, 0, "#N/A", vtError},
                                   {5, 0, ckText, 0, "ab€cd"},
                                   {5, 2, ckNumber, 2, ""},
                               });
}

TEST(BiffReader, TextsGoOnInContinueRecords)
{
    // The shared strings: a text whose characters go on in the next record, which states again
    // how they are stored (here in full where they began as low bytes), one that begins a
    // record, and one whose rich-text runs and phonetic data go on over the border.
    const std::u16string Long = std::u16string(8000, u'a') + u"\u20AC" + std::u16string(2000, u'b');
    const std::string First = U32(3) + U32(3) + U16(static_cast<unsigned>(Long.size())) + U8(0) + Chars(u"x", false) +
                              Chars(std::u16string_view(Long).substr(1, 7999), false);
    const std::string Continue1 = U8(1) + Chars(std::u16string_view(Long).substr(8000), true);
    const std::string Continue2 = Text16(u"zwei") + U16(4) + U8(0x0C) + U16(2) + U32(5) + "drei" + "rrr";
    const std::string Continue3 = std::string(5, 'r') + std::string(5, 'p');
    std::u16string Expected = Long;
    Expected[0] = u'x';
    const std::string Globals =
        Record(0x00FC, First) + Record(0x003C, Continue1) + Record(0x003C, Continue2) + Record(0x003C, Continue3);
    // Gnumeric's STRING record: its characters go on without flags, one cut in two.
    const std::u16string Result = std::u16string(4111, u'\u00E4') + u"xyz";
    const std::string ResultBytes = Text16(Result, true);
    const std::string Cells = Record(0x00FD, Cell(0, 0) + U32(0)) + Record(0x00FD, Cell(0, 1) + U32(1)) +
                              Record(0x00FD, Cell(0, 2) + U32(2)) + Formula(1, 0, SpecialResult(0, 0)) +
                              Record(0x0207, ResultBytes.substr(0, 8224)) + Record(0x003C, ResultBytes.substr(8224));
    const TWorkbook Book = ReadBiff(Workbook(Globals, {{u"Texte", Cells}}));
    const auto Utf8 = [](const std::u16string& AText) { return QString::fromStdU16String(AText).toStdString(); };
    ExpectCells(Book.Sheet(0), {
                                   {0, 0, ckText, 0, Utf8(Expected)},
                                   {0, 1, ckText, 0, "zwei"},
                                   {0, 2, ckText, 0, "drei"},
                                   {1, 0, ckText, 0, Utf8(Result)},
                               });
}

TEST(BiffReader, Biff5TextsAreInTheWorkbooksCodePage)
{
    const std::string Globals = Record(0x0042, U16(1251)) + Record(0x0022, U16(1)) +
                                Record(0x041E, U16(164) + U8(10) + "YYYY-MM-DD") + Xf(164, false);
    const std::string Cells = Record(0x0204, Cell(0, 0) + U16(6) + "\xCA\xE2\xE0\xF0\xF6 ") +
                              Record(0x0006, Cell(0, 1) + SpecialResult(0, 0) + U16(0) + U32(0) + U16(0)) +
                              Record(0x0207, U16(3) + "\xE0\xE1\xE2") + Record(0x0203, Cell(1, 0, 0) + F64(0));
    const TWorkbook Book = ReadBiff(Workbook(Globals, {{u"Blatt", Cells}}, 0x0500));
    EXPECT_EQ(Book.Sheet(0).Name(), "Blatt");
    // The 1904 date system counts from 1904-01-01.
    ExpectCells(Book.Sheet(0), {
                                   {0, 0, ckText, 0, "Кварц "},
                                   {0, 1, ckText, 0, "абв"},
                                   {1, 0, ckText, 0, "1904-01-01", vtDate},
                               });
}

TEST(BiffReader, SheetsAndTheirSubstreams)
{
    // A chart embedded in a sheet is a substream of its own, whose records are no cells of the
    // sheet; chart sheets and macro modules are left out; hidden sheets are read.
    const std::string Chart = Bof(0x0020) + Record(0x0203, Cell(9, 9) + F64(1)) + Record(CEof, "");
    const TWorkbook Book = ReadBiff(
        Workbook("", {{u"Erstes", Record(0x0203, Cell(0, 0) + F64(1)) + Chart + Record(0x0203, Cell(0, 1) + F64(2))},
                      {u"Versteckt", Record(0x0203, Cell(2, 2) + F64(3)), -1, 1},
                      {u"Diagramm", Record(0x0203, Cell(0, 0) + F64(4)), -1, 0, 2}}));
    ASSERT_EQ(Book.SheetCount(), 2);
    ExpectCells(Book.Sheet(0), {{0, 0, ckNumber, 1, ""}, {0, 1, ckNumber, 2, ""}});
    EXPECT_EQ(Book.Sheet(1).Name(), "Versteckt");
    ExpectCells(Book.Sheet(1), {{2, 2, ckNumber, 3, ""}});
}

TEST(BiffReader, DamagedStreamsRaiseAMessageNamingWhatIsWrongAndWhere)
{
    const std::string Number = Record(0x0203, Cell(0, 0) + F64(1));
    const std::string Sheet = Workbook("", {{u"A", Number}});
    const std::string LongName(200, 'N');
    // The first sheet's BOUNDSHEET, right after the globals' BOF, pointed elsewhere.
    const auto SheetAt = [](std::string AStream, std::uint32_t AOffset)
    { return AStream.replace(24, 4, U32(AOffset)); };
    const std::string Chart = Bof(0x0020) + Record(CEof, "");
    const std::string WithChart = Workbook("", {{u"A", Number + Chart}});
    struct TCase
    {
        const char* Name;
        std::string Stream;
        std::string Message;
    };
    const std::vector<TCase> Cases{
        {"no workbook", Bof(0x0010) + Record(CEof, ""), "keine Excel-Arbeitsmappe"},
        {"empty", "", "keine Excel-Arbeitsmappe"},
        // A record of the globals read from the wrong place would shift the cell formats or lose
        // sheets. The workbook is refused naming the record and where it stands: it was refused
        // for "die Arbeitsmappe ist beschädigt" alone.
        {"globals without end", Bof(0x0005),
         "die Arbeitsmappe ist beschädigt: ihre Einträge enden an Stelle 20 vor dem Eintrag EOF"},
        {"globals' BOF of another length", Record(CBof, U16(0x0600) + U16(0x0005) + std::string(8, '\0')),
         "die Arbeitsmappe ist beschädigt: der Eintrag BOF an Stelle 0 hat die falsche Länge"},
        {"cell format of another length", Workbook(Record(0x00E0, U16(0) + U16(14)), {{u"A", Number}}),
         "die Arbeitsmappe ist beschädigt: der Eintrag XF an Stelle 20 hat die falsche Länge"},
        {"record type the format does not know", Workbook(Record(0x4220, "x"), {{u"A", Number}}),
         "die Arbeitsmappe ist beschädigt: ein Eintrag des Typs 0x4220 kann an Stelle 20 nicht stehen"},
        // The type read inside a font's name when its length was 4 bytes short stood among the
        // types the format defines: the later fonts and number formats were skipped, a date
        // shown as its number.
        {"record type between those the format defines", Workbook(Record(0x0062, "x"), {{u"A", Number}}),
         "die Arbeitsmappe ist beschädigt: ein Eintrag des Typs 0x0062 kann an Stelle 20 nicht stehen"},
        {"chart record outside a chart", Workbook(Record(0x1002, std::string(16, '\0')), {{u"A", Number}}),
         "die Arbeitsmappe ist beschädigt: ein Eintrag des Typs CHCHART kann an Stelle 20 nicht stehen"},
        {"font shorter than its name",
         Workbook(Record(0x0031, std::string(14, '\0') + U8(5) + U8(0) + "Ari"), {{u"A", Number}}),
         "die Arbeitsmappe ist beschädigt: der Eintrag FONT an Stelle 20 hat die falsche Länge"},
        // A palette 18 bytes longer swallowed the first BOUNDSHEET: a sheet vanished without a word.
        {"palette longer than its colours", Workbook(Record(0x0092, U16(2) + std::string(26, '\0')), {{u"A", Number}}),
         "die Arbeitsmappe ist beschädigt: der Eintrag PALETTE an Stelle 20 hat die falsche Länge"},
        {"sheet entry without its name", Workbook(Record(0x0085, U32(0)), {{u"A", Number}}),
         "die Arbeitsmappe ist beschädigt: der Eintrag BOUNDSHEET an Stelle 20 ist zu kurz"},
        {"record past the end", Workbook(U16(0x0042) + U16(5000) + U16(1252), {{u"A", Number}}),
         "die Arbeitsmappe ist beschädigt: der Eintrag CODEPAGE an Stelle 20 reicht über das Ende der Arbeitsmappe "
         "hinaus"},
        {"encrypted", Workbook(Record(0x002F, U16(0) + U16(0x1234) + U16(0x5678)), {{u"A", Number}}),
         "die Datei ist verschlüsselt"},
        {"shared string missing", Workbook("", {{u"A", Record(0x00FD, Cell(4, 1) + U32(5))}}),
         "Tabellenblatt \"A\", vor der ersten Zelle: der Text Nummer 6 fehlt"},
        {"sheet's BOF of another length",
         std::string(Sheet).replace(Sheet.find(Bof(0x0010)), Bof(0x0010).size(),
                                    Record(CBof, U16(0x0600) + U16(0x0010) + std::string(15, '\0'))),
         "Tabellenblatt \"A\", vor der ersten Zelle: ein Eintrag hat die falsche Länge"},
        {"record too short", Workbook("", {{u"A", Record(0x0006, Cell(1, 2) + "1234")}}),
         "Tabellenblatt \"A\", vor der ersten Zelle: ein Eintrag hat die falsche Länge"},
        {"cell record without its cell", Workbook("", {{u"A", Record(0x0204, "12")}}),
         "Tabellenblatt \"A\", vor der ersten Zelle: ein Eintrag ist zu kurz"},
        {"number record of another size", Workbook("", {{u"A", Record(0x0203, Cell(1, 2) + "1234")}}),
         "Tabellenblatt \"A\", vor der ersten Zelle: ein Eintrag hat die falsche Länge"},
        {"text longer than its record", Workbook("", {{u"A", Record(0x0204, Cell(0, 0) + U16(50) + U8(0) + "abc")}}),
         "Tabellenblatt \"A\", vor der ersten Zelle: ein Eintrag ist zu kurz"},
        {"long sheet name quoted short",
         Workbook("", {{std::u16string(LongName.begin(), LongName.end()), Record(0x00FD, Cell(0, 0) + U32(0))}}),
         "Tabellenblatt \"" + std::string(60, 'N') + "…\", vor der ersten Zelle: der Text Nummer 1 fehlt"},
        // The globals' own records would read as an empty sheet, the real one never.
        {"sheet at the workbook's start", SheetAt(Sheet, 0), "Tabellenblatt \"A\": das Tabellenblatt fehlt"},
        {"sheet within the globals", SheetAt(Sheet, 8), "Tabellenblatt \"A\": das Tabellenblatt fehlt"},
        {"sheet at an embedded chart",
         SheetAt(WithChart, static_cast<std::uint32_t>(WithChart.size() - 4 - Chart.size())),
         "Tabellenblatt \"A\": das Tabellenblatt fehlt"},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(ErrorOf([&] { ReadBiff(Case.Stream); }), Case.Message);
    }
}

TEST(BiffReader, ASheetThatCannotBeFoundIsLeftOutWithANoteWhileAnotherOpens)
{
    // One such sheet refused the whole workbook, "die Arbeitsmappe ist beschädigt" without its
    // name, where the office programs open every intact sheet.
    const std::string Number = Record(0x0203, Cell(0, 0) + F64(1));
    const std::string Two = Workbook("", {{u"A", Number}, {u"B", Number}});
    const std::string One = Workbook("", {{u"B", Number}});
    // The BOUNDSHEET records follow the globals' BOF; the first (of the name "A" or "B") is 14
    // bytes long.
    const auto SheetAt = [](std::string AStream, std::size_t AIndex, std::uint32_t AOffset)
    { return AStream.replace(24 + 14 * AIndex, 4, U32(AOffset)); };
    const auto OffsetOf = [](const std::string& AStream, std::size_t AIndex)
    {
        std::uint32_t Offset = 0;
        std::memcpy(&Offset, AStream.data() + 24 + 14 * AIndex, sizeof Offset);
        return Offset;
    };
    const auto Size = [](const std::string& AStream) { return static_cast<std::uint32_t>(AStream.size()); };
    struct TCase
    {
        const char* Name;
        std::uint32_t Offset;
        const char* Reason;
    };
    const TCase Cases[] = {
        {"at the workbook's start", 0, "das Tabellenblatt fehlt"},
        {"at the end", Size(Two), "das Tabellenblatt beginnt hinter dem Ende der Arbeitsmappe"},
        {"past the end", Size(Two) + 1000, "das Tabellenblatt beginnt hinter dem Ende der Arbeitsmappe"},
        // Within the other sheet's BOF: its last bytes and the type of the next record read as a
        // record header whose length runs past the end.
        {"in the middle of a record", OffsetOf(Two, 0) + 18, "die Arbeitsmappe ist beschädigt"},
        {"in the middle of a record header", OffsetOf(Two, 0) + 22, "das Tabellenblatt fehlt"},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TSpreadsheetNotes Notes;
        const TWorkbook Book = ReadBiff(SheetAt(Two, 1, Case.Offset), &Notes);
        ASSERT_EQ(Book.SheetCount(), 1);
        EXPECT_EQ(Book.Sheet(0).Name(), "A");
        ExpectCells(Book.Sheet(0), {{0, 0, ckNumber, 1, ""}});
        EXPECT_EQ(Notes, TSpreadsheetNotes{"Ein Tabellenblatt ist beschädigt und fehlt:\nTabellenblatt \"B\": " +
                                           std::string(Case.Reason)});
        // With no other sheet the workbook is refused, for the sheet's reason.
        const std::uint32_t Alone = Case.Offset == Size(Two)  ? Size(One)
                                    : Case.Offset > Size(Two) ? Size(One) + 1000
                                    : Case.Offset == 0        ? 0
                                                              : Case.Offset - 14;
        EXPECT_EQ(ErrorOf([&] { ReadBiff(SheetAt(One, 0, Alone)); }),
                  "Tabellenblatt \"B\": " + std::string(Case.Reason));
    }

    // Several are named in one note, after the intact one.
    TSpreadsheetNotes Notes;
    const std::string Three = Workbook("", {{u"A", Number}, {u"B", Number}, {u"C", Number}});
    const TWorkbook Book = ReadBiff(SheetAt(SheetAt(Three, 0, 0), 2, Size(Three)), &Notes);
    ASSERT_EQ(Book.SheetCount(), 1);
    EXPECT_EQ(Book.Sheet(0).Name(), "B");
    EXPECT_EQ(Notes, TSpreadsheetNotes{"2 Tabellenblätter sind beschädigt und fehlen:\nTabellenblatt \"A\": das "
                                       "Tabellenblatt fehlt\nTabellenblatt \"C\": das Tabellenblatt beginnt hinter "
                                       "dem Ende der Arbeitsmappe"});

    // A sheet whose record claims more bytes than are left is read up to that record only: the
    // bytes of the larger sheet behind it count once, and it opens.
    std::string Big;
    for (unsigned Row = 0; Row < 100; ++Row)
        Big += Record(0x0203, Cell(Row, 0) + F64(Row));
    Notes.clear();
    const TWorkbook Behind = ReadBiff(Workbook("", {{u"A", Number + U16(0x0203) + U16(0xFFFF)}, {u"B", Big}}), &Notes);
    ASSERT_EQ(Behind.SheetCount(), 2);
    ExpectCells(Behind.Sheet(0), {{0, 0, ckNumber, 1, ""}});
    EXPECT_EQ(Behind.Sheet(1).CellCount(), 100u);
    EXPECT_EQ(Notes, TSpreadsheetNotes{"Ein Tabellenblatt ist beschädigt; es enthält nur die Zellen vor der "
                                       "beschädigten Stelle:\nTabellenblatt \"A\", nach Zelle A1: ein Eintrag reicht "
                                       "über das Ende des Tabellenblatts hinaus"});
}

TEST(BiffReader, ADamagedSheetKeepsItsCellsBeforeTheDamageAndNeverTakesAnothersCells)
{
    // A sheet whose records broke off read on into the next sheet: it showed the other sheet's
    // cells, lost its own, and the workbook was refused when the bytes were counted twice.
    const auto Numbers = [](unsigned ACol, unsigned AFrom, unsigned ATo)
    {
        std::string Records;
        for (unsigned Row = AFrom; Row < ATo; ++Row)
            Records += Record(0x0203, Cell(Row, ACol) + F64(ACol * 100 + Row));
        return Records;
    };
    const auto NumbersOf = [](unsigned ACol, int ACount)
    {
        std::vector<TExpectedCell> Cells;
        for (int Row = 0; Row < ACount; ++Row)
            Cells.push_back({Row, static_cast<int>(ACol), ckNumber, ACol * 100.0 + Row, ""});
        return Cells;
    };
    // A NUMBER record of row 2 that claims another length than its 14 bytes.
    const auto NumberOfLength = [](unsigned ALength) { return U16(0x0203) + U16(ALength) + Cell(2, 0) + F64(2); };
    // MULRK of row 2, columns 0 and 1 (RK whole numbers), with AMore bytes of entries more than
    // its last column says; MULBLANK the same.
    const auto MulRk = [](unsigned AMore)
    {
        return Record(0x00BD, U16(2) + U16(0) + U16(0) + U32((2 << 2) | 2) + U16(0) + U32((102 << 2) | 2) +
                                  std::string(AMore, '\x01') + U16(1));
    };
    const auto MulBlank = [](unsigned AMore)
    { return Record(0x00BE, U16(2) + U16(0) + U16(0) + U16(0) + std::string(AMore, '\x01') + U16(1)); };
    struct TCase
    {
        const char* Name;
        TSheetRecords Damaged;
        int Kept;
        std::string Where;
    };
    const TCase Cases[] = {
        {"a number record of 128 bytes within the sheet",
         {u"A", Numbers(0, 0, 2) + NumberOfLength(128) + Numbers(0, 3, 10)},
         2,
         "nach Zelle A2: ein Eintrag hat die falsche Länge"},
        {"a number record of 2304 bytes, into the next sheet",
         {u"A", Numbers(0, 0, 2) + NumberOfLength(2304) + Numbers(0, 3, 10)},
         2,
         "nach Zelle A2: ein Eintrag reicht über das Ende des Tabellenblatts hinaus"},
        {"an RK record shorter than its kind",
         {u"A", Numbers(0, 0, 4) + Record(0x027E, Cell(4, 0) + "12") + Numbers(0, 5, 10)},
         4,
         "nach Zelle A4: ein Eintrag hat die falsche Länge"},
        {"no end record", {u"A", Numbers(0, 0, 10), -1, 0, 0, ""}, 10, "nach Zelle A10: das Tabellenblatt endet nicht"},
        {"an end record with data",
         {u"A", Numbers(0, 0, 10), -1, 0, 0, Record(CEof, U32(0))},
         10,
         "nach Zelle A10: ein Eintrag hat die falsche Länge"},
        // The cells of MULRK were counted from its length alone: they appeared far to the right.
        {"a MULRK record 6 bytes longer than its columns",
         {u"A", Numbers(0, 0, 2) + MulRk(6) + Numbers(0, 3, 10)},
         2,
         "nach Zelle A2: ein Eintrag hat die falsche Länge"},
        {"a MULRK record 100 bytes longer than its columns",
         {u"A", Numbers(0, 0, 2) + MulRk(100) + Numbers(0, 3, 10)},
         2,
         "nach Zelle A2: ein Eintrag hat die falsche Länge"},
        {"a MULBLANK record 2 bytes longer than its columns",
         {u"A", Numbers(0, 0, 2) + MulBlank(2) + Numbers(0, 3, 10)},
         2,
         "nach Zelle A2: ein Eintrag hat die falsche Länge"},
        {"a row record of 15 bytes",
         {u"A", Numbers(0, 0, 5) + Record(0x0208, std::string(15, '\0')) + Numbers(0, 5, 10)},
         5,
         "nach Zelle A5: ein Eintrag hat die falsche Länge"},
        {"a number record a byte longer",
         {u"A", Numbers(0, 0, 2) + NumberOfLength(15) + U8(0) + Numbers(0, 3, 10)},
         2,
         "nach Zelle A2: ein Eintrag hat die falsche Länge"},
        // A record of a type the format does not define, or a chart's outside a chart, is a
        // header read from the wrong place: it was skipped, and so were the records after it.
        {"a record of a type the format does not define",
         {u"A", Numbers(0, 0, 3) + Record(0x4220, "xx") + Numbers(0, 3, 10)},
         3,
         "nach Zelle A3: ein Eintrag hat einen unbekannten Typ"},
        {"a chart's record outside a chart",
         {u"A", Numbers(0, 0, 3) + Record(0x1002, std::string(16, '\0')) + Numbers(0, 3, 10)},
         3,
         "nach Zelle A3: ein Eintrag hat einen unbekannten Typ"},
        // An end record in the sheet's middle ended it without a word.
        {"an end record before the sheet's last records",
         {u"A", Numbers(0, 0, 4) + Record(CEof, "") + Numbers(0, 4, 10)},
         4,
         "nach Zelle A4: nach dem Ende des Tabellenblatts folgen weitere Einträge"},
        {"an index of another length",
         {u"A", Numbers(0, 0, 3) + Record(0x020B, std::string(17, '\0')) + Numbers(0, 3, 10)},
         3,
         "nach Zelle A3: ein Eintrag hat die falsche Länge"},
        {"a DBCELL of more rows than a block holds",
         {u"A", Numbers(0, 0, 3) + Record(0x00D7, std::string(70, '\0')) + Numbers(0, 3, 10)},
         3,
         "nach Zelle A3: ein Eintrag hat die falsche Länge"},
        // A text missing from the shared strings refused the whole sheet.
        {"a shared string missing",
         {u"A", Numbers(0, 0, 3) + Record(0x00FD, Cell(3, 0) + U32(0)) + Numbers(0, 4, 10)},
         3,
         "nach Zelle A3: der Text Nummer 1 fehlt"},
        {"a boolean record long enough to hold a record",
         {u"A", Numbers(0, 0, 3) + Record(0x0205, Cell(3, 0) + U8(1) + U8(0) + U32(0)) + Numbers(0, 4, 10)},
         3,
         "nach Zelle A3: ein Eintrag hat die falsche Länge"},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TSpreadsheetNotes Notes;
        const TWorkbook Book = ReadBiff(Workbook("", {Case.Damaged, {u"B", Numbers(1, 0, 50)}}), &Notes);
        ASSERT_EQ(Book.SheetCount(), 2);
        EXPECT_EQ(Book.Sheet(0).Name(), "A");
        ExpectCells(Book.Sheet(0), NumbersOf(0, Case.Kept));
        ExpectCells(Book.Sheet(1), NumbersOf(1, 50));
        EXPECT_EQ(Notes, TSpreadsheetNotes{"Ein Tabellenblatt ist beschädigt; es enthält nur die Zellen vor der "
                                           "beschädigten Stelle:\nTabellenblatt \"A\", " +
                                           Case.Where});
        // Without an intact sheet, the cells before the damage open all the same: the workbook
        // was refused.
        Notes.clear();
        const TWorkbook Alone = ReadBiff(Workbook("", {Case.Damaged, {u"C", "", -1, 0, 0, ""}}), &Notes);
        ASSERT_EQ(Alone.SheetCount(), 1);
        ExpectCells(Alone.Sheet(0), NumbersOf(0, Case.Kept));
        EXPECT_EQ(Notes, (TSpreadsheetNotes{"Ein Tabellenblatt ist beschädigt; es enthält nur die Zellen vor der "
                                            "beschädigten Stelle:\nTabellenblatt \"A\", " +
                                                Case.Where,
                                            "Ein Tabellenblatt ist beschädigt und fehlt:\nTabellenblatt \"C\", vor der "
                                            "ersten Zelle: das Tabellenblatt endet nicht"}));
    }

    // Every sheet damaged: all their cells were readable, yet the workbook was refused.
    TSpreadsheetNotes AllNotes;
    const TWorkbook All = ReadBiff(Workbook("", {{u"A", Numbers(0, 0, 10), -1, 0, 0, Record(CEof, U16(0))},
                                                 {u"B", Numbers(1, 0, 50), -1, 0, 0, Record(CEof, U16(0))}}),
                                   &AllNotes);
    ASSERT_EQ(All.SheetCount(), 2);
    ExpectCells(All.Sheet(0), NumbersOf(0, 10));
    ExpectCells(All.Sheet(1), NumbersOf(1, 50));
    EXPECT_EQ(AllNotes, TSpreadsheetNotes{"2 Tabellenblätter sind beschädigt; sie enthalten nur die Zellen vor der "
                                          "beschädigten Stelle:\nTabellenblatt \"A\", nach Zelle A10: ein Eintrag hat "
                                          "die falsche Länge\nTabellenblatt \"B\", nach Zelle B50: ein Eintrag hat "
                                          "die falsche Länge"});

    // LibreOffice writes BOOLERR with a byte more: that is no damage. Bytes more in a record of
    // another type are, however few: they misalign every record after it.
    const TWorkbook Padded = ReadBiff(Workbook(
        "", {{u"A", Record(0x0205, Cell(0, 0) + U8(1) + U8(0) + U8(0)) + Record(0x0203, Cell(1, 0) + F64(1))}}));
    ExpectCells(Padded.Sheet(0), {{0, 0, ckText, 0, "TRUE", vtBoolean}, {1, 0, ckNumber, 1, ""}});

    // A sheet cut before its first cell holds nothing: it is missing, and says where it broke.
    TSpreadsheetNotes Missing;
    const TWorkbook Empty =
        ReadBiff(Workbook("", {{u"A", NumberOfLength(128) + Numbers(0, 3, 10)}, {u"B", ""}}), &Missing);
    ASSERT_EQ(Empty.SheetCount(), 1);
    EXPECT_EQ(Empty.Sheet(0).Name(), "B");
    EXPECT_EQ(Missing, TSpreadsheetNotes{"Ein Tabellenblatt ist beschädigt und fehlt:\nTabellenblatt \"A\", vor der "
                                         "ersten Zelle: ein Eintrag hat die falsche Länge"});

    // Sheets that claim the same bytes: the first reads them, the others are named.
    const std::string Number = Record(0x0203, Cell(0, 0) + F64(1));
    TSpreadsheetNotes Notes;
    const TWorkbook Same = ReadBiff(Workbook("", {{u"A", Number}, {u"B", "", 0}, {u"C", "", 0}}), &Notes);
    ASSERT_EQ(Same.SheetCount(), 1);
    ExpectCells(Same.Sheet(0), {{0, 0, ckNumber, 1, ""}});
    EXPECT_EQ(Notes, TSpreadsheetNotes{"2 Tabellenblätter sind beschädigt und fehlen:\nTabellenblatt \"B\": es "
                                       "beginnt an derselben Stelle wie das Tabellenblatt \"A\"\nTabellenblatt "
                                       "\"C\": es beginnt an derselben Stelle wie das Tabellenblatt \"A\""});
}

TEST(BiffReader, EveryRepairedTextIsNoted)
{
    // Texts and sheet names opened with U+FFFD in them and no word about it, where the texts of
    // .xlsx and .ods got a note.
    const std::u16string Lone = u"x\xD800";
    const std::string Sst = Record(0x00FC, U32(2) + U32(1) + Text16(u"\xDC00y", true));
    const std::string Biff8 = Record(0x00FD, Cell(0, 0) + U32(0)) + Record(0x00FD, Cell(0, 1) + U32(0)) +
                              Record(0x0204, Cell(1, 0) + Text16(Lone, true)) +
                              Record(0x0204, Cell(1, 1) + Text16(u"gut", true));
    const std::string Biff5 = Record(0x0204, Cell(0, 0) + U16(2) + "a\x98");
    struct TCase
    {
        const char* Name;
        std::string Stream;
        TSpreadsheetNotes Notes;
    };
    const TCase Cases[] = {
        {"BIFF8, lone surrogates in texts",
         Workbook(Sst, {{u"Blatt", Biff8}}),
         {"Die Texte von 3 Zellen enthielten UTF-16-Ersatzwerte (Surrogate) ohne ihren Partner; sie wurden durch das "
          "Ersatzzeichen U+FFFD ersetzt."}},
        {"BIFF8, a lone surrogate in a sheet name",
         Workbook("", {{Lone, ""}, {u"gut", ""}}),
         {"Der Name des Tabellenblatts \"x\xEF\xBF\xBD\" enthielt UTF-16-Ersatzwerte (Surrogate) ohne ihren "
          "Partner; sie wurden durch das Ersatzzeichen U+FFFD ersetzt."}},
        {"BIFF5, a byte its code page does not define",
         Workbook(Record(0x0042, U16(1251)), {{u"\x98", Biff5}, {u"\x98", Biff5}}, 0x0500),
         {"Die Texte von 2 Zellen enthielten Bytes, die in der Codepage der Datei kein Zeichen sind; sie wurden durch "
          "das Ersatzzeichen U+FFFD ersetzt.",
          "Die Namen von 2 Tabellenblättern enthielten Bytes, die in der Codepage der Datei kein Zeichen sind; sie "
          "wurden durch das Ersatzzeichen U+FFFD ersetzt:\n\"\xEF\xBF\xBD\"\n\"\xEF\xBF\xBD\""}},
        {"BIFF5, a sequence its code page breaks",
         Workbook(Record(0x0042, U16(932)), {{u"S", Record(0x0204, Cell(0, 0) + U16(2) + "a\x82")}}, 0x0500),
         {"Der Text einer Zelle enthielt Bytes, die in der Codepage der Datei kein Zeichen sind; sie wurden durch das "
          "Ersatzzeichen U+FFFD ersetzt."}},
        {"nothing repaired", Workbook("", {{u"gut", Record(0x0204, Cell(1, 1) + Text16(u"gut \u20AC", true))}}), {}},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TSpreadsheetNotes Notes;
        ReadBiff(Case.Stream, &Notes);
        EXPECT_EQ(Notes, Case.Notes);
    }
}

TEST(BiffReader, ASheetNoEntryOfTheWorkbookNamesIsNoted)
{
    // A palette whose length swallowed the first BOUNDSHEET opened the workbook without that
    // sheet and without a word. Here the entry is turned into a record of another type.
    const std::string Number = Record(0x0203, Cell(0, 0) + F64(1));
    const auto WithoutFirstEntry = [](std::string AStream) { return AStream.replace(20, 2, U16(0x005C)); };
    const std::string Two = Workbook("", {{u"A", Number}, {u"B", Number}});
    // The globals: the BOF of 20 bytes, an entry of 14 bytes for each sheet and the EOF; the
    // first sheet's substream follows them.
    const std::string Where = "Tabellenblatt an Stelle 52: kein Eintrag der Arbeitsmappe nennt es";
    TSpreadsheetNotes Notes;
    const TWorkbook Book = ReadBiff(WithoutFirstEntry(Two), &Notes);
    ASSERT_EQ(Book.SheetCount(), 1);
    EXPECT_EQ(Book.Sheet(0).Name(), "B");
    EXPECT_EQ(Notes, TSpreadsheetNotes{"Ein Tabellenblatt ist beschädigt und fehlt:\n" + Where});
    // The only sheet: the workbook is refused for it.
    EXPECT_EQ(ErrorOf(
                  [&] {
                      ReadBiff(WithoutFirstEntry(Workbook("", {{u"A", Number}})));
                  }),
              "Tabellenblatt an Stelle 38: kein Eintrag der Arbeitsmappe nennt es");
}

TEST(BiffReader, ACellGivenTwiceIsNotedWithBothValues)
{
    // A LABELSST whose row damage changed put its text over another cell without a word.
    TSpreadsheetNotes Notes;
    const TWorkbook Book = ReadBiff(
        Workbook("", {{u"A", Record(0x0203, Cell(1, 0) + F64(2)) + Record(0x0204, Cell(1, 0) + Text16(u"zwei")) +
                                 Record(0x0203, Cell(2, 0) + F64(3))}}),
        &Notes);
    ExpectCells(Book.Sheet(0), {{1, 0, ckText, 0, "zwei"}, {2, 0, ckNumber, 3, ""}});
    EXPECT_EQ(Notes, TSpreadsheetNotes{"Die Datei gibt eine Zelle ein weiteres Mal an; sie enthält den zuletzt "
                                       "angegebenen Wert:\nTabellenblatt \"A\", Zelle A2: \"2\" → \"zwei\""});
}

TEST(BiffReader, AWorkbookOfExcel4IsRefusedSayingHowToSaveItReadably)
{
    // Excel 2.x to 4.0 wrote the records without a compound file around them: "keine gültige
    // Excel-Datei" told nobody what to do.
    const std::string Biff4 = Record(0x0409, U16(0) + U16(0x0010) + U16(0)) + Record(CEof, "");
    std::string Stream;
    TXlsStreamWriter Writer([&](std::string_view APiece) { Stream.append(APiece); });
    EXPECT_EQ(ErrorOf([&] { ReadXlsBytes(Biff4, Writer); }),
              "die Datei hat das Format von Excel 2.x bis 4.0, das nicht gelesen wird; das Programm, das sie erstellt "
              "hat, kann sie als .xls (Excel 97–2003), .xlsx oder .ods speichern");
    EXPECT_EQ(ErrorOf([&] { ReadXlsBytes("not a workbook at all", Writer); }), "keine gültige Excel-Datei");
}
