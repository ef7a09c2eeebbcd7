#include "Model/Spreadsheet/SpreadsheetFile.h"
#include "FileSizeLimit.h"
#include "Model/Spreadsheet/SpreadsheetAdapters.h"
#include "Model/Spreadsheet/ZipArchive.h"
#include "SpreadsheetTestSupport.h"
#include "TestFixtures.h"
#include "UI/Base/InBothLanguages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <thread>

namespace
{
const QString CFixtures = QStringLiteral(VLT_FIXTURES "/spreadsheet/");

std::string Local(const QString& AFileName)
{
    return QFile::encodeName(AFileName).toStdString();
}

// An .xlsx made by libxlsxwriter itself, so the reader is tested on files we did not write.
void MakeXlsx(const QString& AFileName, bool AConstantMemory, const std::function<void(lxw_workbook*)>& AFill)
{
    lxw_workbook_options Options{};
    Options.constant_memory = AConstantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* Workbook = workbook_new_opt(Local(AFileName).c_str(), &Options);
    ASSERT_NE(Workbook, nullptr);
    AFill(Workbook);
    ASSERT_EQ(workbook_close(Workbook), LXW_NO_ERROR);
}

// A hand-made .ods: the given content.xml with the stored mimetype and a manifest.
void MakeOds(const QString& AFileName, const std::string& AContent)
{
    int Error = 0;
    zip_t* Archive = zip_open(Local(AFileName).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &Error);
    ASSERT_NE(Archive, nullptr);
    static const std::string MimeType = "application/vnd.oasis.opendocument.spreadsheet";
    static const std::string Manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
        "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\"><manifest:file-entry "
        "manifest:full-path=\"/\" manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
        "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
        "</manifest:manifest>";
    for (const auto& [Name, Bytes] : {std::pair<const char*, const std::string*>{"mimetype", &MimeType},
                                      {"content.xml", &AContent},
                                      {"META-INF/manifest.xml", &Manifest}})
    {
        zip_source_t* Source = zip_source_buffer(Archive, Bytes->data(), Bytes->size(), 0);
        ASSERT_GE(zip_file_add(Archive, Name, Source, 0), 0);
    }
    ASSERT_EQ(zip_close(Archive), 0);
}

// A content.xml of the sheets, with the automatic styles given (number styles and the styles of
// cells, columns and rows).
std::string OdsContent(const std::string& ATables, const std::string& AAutomaticStyles = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
           "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
           "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" office:version=\"1.2\">"
           "<office:automatic-styles>" +
           AAutomaticStyles + "</office:automatic-styles><office:body><office:spreadsheet>" + ATables +
           "</office:spreadsheet></office:body></office:document-content>";
}

// A member of a zip archive's bytes, empty when it has none of that name.
QByteArray ZipMember(const QByteArray& AZip, const char* AName)
{
    zip_error_t Error;
    zip_source_t* Source = zip_source_buffer_create(AZip.constData(), zip_uint64_t(AZip.size()), 0, &Error);
    zip_t* Archive = zip_open_from_source(Source, ZIP_RDONLY, &Error);
    if (!Archive)
        return {};
    zip_stat_t Stat;
    QByteArray Result;
    if (zip_stat(Archive, AName, 0, &Stat) == 0)
    {
        Result.resize(qsizetype(Stat.size));
        zip_file_t* Member = zip_fopen(Archive, AName, 0);
        if (!Member || zip_fread(Member, Result.data(), Stat.size) != zip_int64_t(Stat.size))
            Result.clear();
        if (Member)
            zip_fclose(Member);
    }
    zip_discard(Archive);
    return Result;
}

void ExpectNumber(const TWorksheet& ASheet, int ARow, int ACol, double AValue)
{
    const TSpreadsheetCell* Cell = ASheet.FindCell(ARow, ACol);
    ASSERT_NE(Cell, nullptr) << ASheet.Name() << " " << ARow << "," << ACol;
    ASSERT_EQ(Cell->Kind, ckNumber) << ASheet.Name() << " " << ARow << "," << ACol << ": " << Cell->Text;
    EXPECT_EQ(Cell->Number, AValue) << ASheet.Name() << " " << ARow << "," << ACol;
}

void ExpectText(const TWorksheet& ASheet, int ARow, int ACol, const std::string& AText)
{
    const TSpreadsheetCell* Cell = ASheet.FindCell(ARow, ACol);
    ASSERT_NE(Cell, nullptr) << ASheet.Name() << " " << ARow << "," << ACol;
    EXPECT_EQ(Cell->Kind, ckText) << ASheet.Name() << " " << ARow << "," << ACol;
    EXPECT_EQ(Cell->Text, AText) << ASheet.Name() << " " << ARow << "," << ACol;
}

// The copy has the sheets, names and cells of the original, numbers equal within the relative
// tolerance (0: bit for bit).
void ExpectSameWorkbook(const TWorkbook& ACopy, const TWorkbook& AOriginal, double ARelativeTolerance)
{
    ASSERT_EQ(ACopy.SheetCount(), AOriginal.SheetCount());
    for (int I = 0; I < AOriginal.SheetCount(); ++I)
    {
        const TWorksheet& Sheet = AOriginal.Sheet(I);
        EXPECT_EQ(ACopy.Sheet(I).Name(), Sheet.Name());
        EXPECT_EQ(ACopy.Sheet(I).CellCount(), Sheet.CellCount()) << Sheet.Name();
        for (const TCellPosition& P : Sheet.SortedPositions())
        {
            const TSpreadsheetCell& Cell = *Sheet.FindCell(P.Row, P.Col);
            if (Cell.Kind == ckText)
                ExpectText(ACopy.Sheet(I), P.Row, P.Col, Cell.Text);
            else if (ARelativeTolerance == 0)
                ExpectNumber(ACopy.Sheet(I), P.Row, P.Col, Cell.Number);
            else
            {
                const TSpreadsheetCell* Read = ACopy.Sheet(I).FindCell(P.Row, P.Col);
                ASSERT_TRUE(Read && Read->Kind == ckNumber) << P.Row << "," << P.Col;
                // Subnormal numbers have too few digits for a relative tolerance.
                if (std::fpclassify(Cell.Number) == FP_SUBNORMAL)
                    EXPECT_NEAR(Read->Number, Cell.Number, 1e-320) << P.Row << "," << P.Col;
                else
                    EXPECT_NEAR(Read->Number / Cell.Number, 1.0, ARelativeTolerance) << P.Row << "," << P.Col;
            }
        }
    }
}

// A workbook of several sheets with the texts and numbers that break writers.
TWorkbook AwkwardWorkbook()
{
    TWorkbook Workbook;
    TWorksheet& First = Workbook.Sheet(0);
    First.SetName("Messungen");
    First.WriteText(0, 0, "Grüße <&> \"Zitat\" 'einfach' — ∑");
    First.WriteNumber(0, 1, 0.1 + 0.2);
    First.WriteNumber(1, 0, 123456789.123456789);
    First.WriteNumber(1, 3, -1.5e-300);
    First.WriteNumber(4, 2, 5e-324);
    First.WriteNumber(4, 5, 1.7976931348623157e308);
    First.WriteText(7, 0, "Zeile mit  zwei Leerzeichen");
    First.WriteNumber(1000, 200, 42);
    TWorksheet& Second = Workbook.AddSheet("Zweites Blatt äöü");
    Second.WriteText(2, 2, "&amp; ist kein Escape");
    Workbook.AddSheet("Leer");
    return Workbook;
}
} // namespace

class SpreadsheetFile : public testing::Test
{
protected:
    QString Path(const QString& AName) const { return FFolder.filePath(AName); }

    QTemporaryDir FFolder;
};

TEST_F(SpreadsheetFile, ReadsXlsxWithSharedAndRichStringsCachedResultsAndFarCells)
{
    const QString FileName = Path("shared.xlsx");
    MakeXlsx(FileName, false,
             [](lxw_workbook* AWorkbook)
             {
                 lxw_worksheet* Sheet = workbook_add_worksheet(AWorkbook, "Daten");
                 worksheet_write_string(Sheet, 0, 0, "Azimut", nullptr);
                 worksheet_write_number(Sheet, 1, 0, 123.5, nullptr);
                 worksheet_write_number(Sheet, 2, 0, 0.1, nullptr);
                 worksheet_write_string(Sheet, 2, 2, "Quarz <&> \"Ader\"", nullptr);
                 worksheet_write_formula_num(Sheet, 3, 0, "=A2*2", nullptr, 247);
                 worksheet_write_formula_str(Sheet, 3, 1, "=\"A\"&\"B\"", nullptr, "AB");
                 worksheet_write_boolean(Sheet, 3, 2, 1, nullptr);
                 lxw_format* Bold = workbook_add_format(AWorkbook);
                 format_set_bold(Bold);
                 lxw_rich_string_tuple Red{nullptr, const_cast<char*>("rot ")};
                 lxw_rich_string_tuple Blue{Bold, const_cast<char*>("blau")};
                 lxw_rich_string_tuple* Rich[] = {&Red, &Blue, nullptr};
                 worksheet_write_rich_string(Sheet, 4, 0, Rich, nullptr);
                 worksheet_write_number(Sheet, CSheetRowCount - 1, CSheetColCount - 1, -7, nullptr);
                 lxw_worksheet* Second = workbook_add_worksheet(AWorkbook, "Zweites äöü");
                 worksheet_write_string(Second, 0, 0, "Azimut", nullptr); // a shared string used twice
             });
    const TWorkbook Workbook = LoadWorkbook(FileName);
    ASSERT_EQ(Workbook.SheetCount(), 2);
    const TWorksheet& Sheet = Workbook.Sheet(0);
    EXPECT_EQ(Sheet.Name(), "Daten");
    EXPECT_EQ(Workbook.Sheet(1).Name(), "Zweites äöü");
    ExpectText(Sheet, 0, 0, "Azimut");
    ExpectNumber(Sheet, 1, 0, 123.5);
    ExpectNumber(Sheet, 2, 0, 0.1);
    ExpectText(Sheet, 2, 2, "Quarz <&> \"Ader\"");
    ExpectNumber(Sheet, 3, 0, 247);
    ExpectText(Sheet, 3, 1, "AB");
    ExpectText(Sheet, 3, 2, "TRUE");
    ExpectText(Sheet, 4, 0, "rot blau");
    ExpectNumber(Sheet, CSheetRowCount - 1, CSheetColCount - 1, -7);
    EXPECT_EQ(Sheet.CellCount(), 9u);
    EXPECT_EQ(Sheet.GetKind(2, 1), ckEmpty);
    ExpectText(Workbook.Sheet(1), 0, 0, "Azimut");
    EXPECT_EQ(Workbook.Sheet(1).CellCount(), 1u);
}

TEST_F(SpreadsheetFile, ReadsXlsxWithInlineStrings)
{
    // In constant-memory mode the library writes every text inline instead of shared.
    const QString FileName = Path("inline.xlsx");
    MakeXlsx(FileName, true,
             [](lxw_workbook* AWorkbook)
             {
                 lxw_worksheet* Sheet = workbook_add_worksheet(AWorkbook, "Inline");
                 worksheet_write_string(Sheet, 0, 0, "Grüße", nullptr);
                 worksheet_write_number(Sheet, 0, 1, 2.25, nullptr);
                 worksheet_write_string(Sheet, 3, 4, "<&>", nullptr);
             });
    const TWorkbook Workbook = LoadWorkbook(FileName);
    ASSERT_EQ(Workbook.SheetCount(), 1);
    ExpectText(Workbook.Sheet(0), 0, 0, "Grüße");
    ExpectNumber(Workbook.Sheet(0), 0, 1, 2.25);
    ExpectText(Workbook.Sheet(0), 3, 4, "<&>");
    EXPECT_EQ(Workbook.Sheet(0).CellCount(), 3u);
}

TEST_F(SpreadsheetFile, ReadsXlsFixture)
{
    const TWorkbook Workbook = LoadWorkbook(CFixtures + "workbook.xls");
    ASSERT_EQ(Workbook.SheetCount(), 2);
    const TWorksheet& Sheet = Workbook.Sheet(0);
    EXPECT_EQ(Sheet.Name(), "Messungen");
    ExpectText(Sheet, 0, 0, "Azimut");
    ExpectText(Sheet, 0, 1, "Einfallen");
    ExpectNumber(Sheet, 1, 0, 123.5);
    ExpectNumber(Sheet, 1, 1, 45);
    ExpectNumber(Sheet, 2, 0, -0.001);
    ExpectText(Sheet, 2, 2, "Quarz <&> \"Ader\"");
    ExpectNumber(Sheet, 3, 0, 1e300);
    ExpectText(Sheet, 4, 0, "2024-03-15");
    ExpectNumber(Sheet, 20000, 60, 7.25);
    EXPECT_EQ(Sheet.CellCount(), 9u);
    EXPECT_EQ(Workbook.Sheet(1).Name(), "Zweites Blatt äöü");
    ExpectText(Workbook.Sheet(1), 0, 0, "Grüße aus Köln");
    ExpectNumber(Workbook.Sheet(1), 5, 3, 0.1);
}

TEST_F(SpreadsheetFile, ReadsHandMadeOdsWithRepeatsDatesAndCachedResults)
{
    const QString FileName = Path("hand.ods");
    MakeOds(FileName,
            OdsContent("<table:table table:name=\"Gelände\">"
                       "<table:table-column table:number-columns-repeated=\"4\"/>"
                       "<table:table-row>"
                       "<table:table-cell office:value-type=\"string\"><text:p>A &amp; B</text:p></table:table-cell>"
                       "<table:table-cell table:number-columns-repeated=\"2\"/>"
                       "<table:table-cell office:value-type=\"float\" office:value=\"0.1\"><text:p>0,1</text:p>"
                       "</table:table-cell></table:table-row>"
                       "<table:table-row table:number-rows-repeated=\"3\"><table:table-cell/></table:table-row>"
                       "<table:table-row>"
                       "<table:table-cell office:value-type=\"date\" office:date-value=\"2024-03-15\">"
                       "<text:p>15.03.24</text:p></table:table-cell>"
                       "<table:table-cell office:value-type=\"date\" office:date-value=\"2024-03-15T08:30:05\">"
                       "<text:p>x</text:p></table:table-cell>"
                       "<table:table-cell table:formula=\"of:=[.D1]*2\" office:value-type=\"float\" "
                       "office:value=\"0.2\"><text:p>0,2</text:p></table:table-cell>"
                       "<table:table-cell office:value-type=\"float\" office:value=\"5\" "
                       "table:number-columns-repeated=\"2\"><text:p>5</text:p></table:table-cell>"
                       "</table:table-row></table:table>"
                       "<table:table table:name=\"Zwei\"><table:table-row><table:table-cell/></table:table-row>"
                       "</table:table>"));
    const TWorkbook Workbook = LoadWorkbook(FileName);
    ASSERT_EQ(Workbook.SheetCount(), 2);
    const TWorksheet& Sheet = Workbook.Sheet(0);
    EXPECT_EQ(Sheet.Name(), "Gelände");
    ExpectText(Sheet, 0, 0, "A & B");
    ExpectNumber(Sheet, 0, 3, 0.1);
    ExpectText(Sheet, 4, 0, "2024-03-15");
    ExpectText(Sheet, 4, 1, "2024-03-15T08:30:05");
    ExpectNumber(Sheet, 4, 2, 0.2);
    ExpectNumber(Sheet, 4, 3, 5);
    ExpectNumber(Sheet, 4, 4, 5);
    EXPECT_EQ(Sheet.CellCount(), 7u);
    EXPECT_EQ(Workbook.Sheet(1).Name(), "Zwei");
    EXPECT_EQ(Workbook.Sheet(1).CellCount(), 0u);
}

// The cells of the sheet as "row,col=text", row after row, from 0.
std::string CellsOf(const TWorksheet& ASheet)
{
    std::string Result;
    for (const TCellPosition& P : ASheet.SortedPositions())
        Result += (Result.empty() ? "" : " ") + std::to_string(P.Row) + "," + std::to_string(P.Col) + "=" +
                  ASheet.CellAsText(P.Row, P.Col, DefaultFormatSettings());
    return Result;
}

TEST_F(SpreadsheetFile, OdsRowsRepeatedWithContentAreReadIntoEveryCopy)
{
    // Office suites write consecutive equal rows as one repeated row: two equal readings in a row
    // are common with whole-degree measurements.
    const auto Number = [](const char* AValue, const char* AColumnRepeat = "1")
    {
        return std::string("<table:table-cell office:value-type=\"float\" office:value=\"") + AValue +
               "\" table:number-columns-repeated=\"" + AColumnRepeat + "\"/>";
    };
    const auto Text = [](const char* AText, const char* AColumnRepeat = "1")
    {
        return std::string("<table:table-cell office:value-type=\"string\" table:number-columns-repeated=\"") +
               AColumnRepeat + "\"><text:p>" + AText + "</text:p></table:table-cell>";
    };
    const auto Row = [](const std::string& ACells, const char* ARepeat = nullptr)
    {
        return std::string("<table:table-row") +
               (ARepeat ? std::string(" table:number-rows-repeated=\"") + ARepeat + "\"" : std::string()) + ">" +
               ACells + "</table:table-row>";
    };
    const auto Table = [](const std::string& ARows)
    { return "<table:table table:name=\"T\">" + ARows + "</table:table>"; };
    const std::string Empty = "<table:table-cell table:number-columns-repeated=\"1024\"/>";

    struct TCase
    {
        const char* Name;
        std::string Tables;
        std::vector<std::string> Sheets; // CellsOf each sheet
        const char* Error = nullptr;     // a part of the message instead
        std::size_t Budget = CDefaultCellBudget;
        const char* Note = nullptr; // the one note of the load
    };
    const std::vector<TCase> Cases{
        {"in the middle of the data",
         Table(Row(Number("1") + Number("2")) + Row(Number("7") + Text("x"), "3") + Row(Number("9"))),
         {"0,0=1 0,1=2 1,0=7 1,1=x 2,0=7 2,1=x 3,0=7 3,1=x 4,0=9"}},
        {"repeated cells, alone and in a repeated row",
         Table(Row(Text("t", "3") + Number("4")) + Row(Text("u", "2") + Empty + Number("5"), "2") + Row(Number("6"))),
         {"0,0=t 0,1=t 0,2=t 0,3=4 1,0=u 1,1=u 1,1026=5 2,0=u 2,1=u 2,1026=5 3,0=6"}},
        {"in header rows and nested row groups",
         Table("<table:table-header-rows>" + Row(Text("h"), "2") + "</table:table-header-rows><table:table-row-group>" +
               Row(Number("5"), "2") + "<table:table-row-group>" + Row(Number("6"), "2") +
               "</table:table-row-group></table:table-row-group>" + Row(Number("11"))),
         {"0,0=h 1,0=h 2,0=5 3,0=5 4,0=6 5,0=6 6,0=11"}},
        {"empty rows stay empty, to the sheet's end",
         Table(Row(Number("1")) + Row(Empty, "3") + Row(Number("2")) + Row(Empty, "1048571")),
         {"0,0=1 4,0=2"}},
        {"each sheet its own rows",
         Table(Row(Number("1"), "2")) + Table(Row(Empty, "5") + Row(Number("2")) + Row(Number("3"), "2")) +
             Table(Row(Empty, "2")),
         {"0,0=1 1,0=1", "5,0=2 6,0=3 7,0=3", ""}},
        {"to the sheet's last row", Table(Row(Empty, "1048574") + Row(Number("1"), "2")), {"1048574,0=1 1048575,0=1"}},
        {"budget just enough",
         Table(Row(Number("1") + Number("2"), "5")),
         {"0,0=1 0,1=2 1,0=1 1,1=2 2,0=1 2,1=2 "
          "3,0=1 3,1=2 4,0=1 4,1=2"},
         nullptr,
         11},
        {"budget one short", Table(Row(Number("1") + Number("2"), "5")), {}, "mehr Zellen", 10},
        {"copies past the sheet's end", Table(Row(Number("1")) + Row(Number("2"), "1048576")), {}, "außerhalb"},
        {"a whole sheet of copies", Table(Row(Number("1", "20"), "1048576")), {}, "mehr Zellen"},
        // Counted in 32 bits, the last row would wrap round to row 1.
        {"rows beyond 2^32",
         Table(Row(Number("5")) + Row(Empty, "2147483647") + Row(Empty, "2147483647") + Row(Empty, "2") +
               Row(Number("1"))),
         {},
         "außerhalb"},
        // A count that is no count stands for one row, as office suites read it.
        {"no count", Table(Row(Number("1")) + Row(Number("2"), "") + Row(Number("3"))), {"0,0=1 1,0=2 2,0=3"}},
        {"count 0", Table(Row(Number("2"), "0")), {"0,0=2"}},
        {"signed count", Table(Row(Number("1")) + Row(Number("2"), "-1")), {"0,0=1 1,0=2"}},
        // A row holds no rows: office suites drop the inner row's cells without a word.
        {"a row within a repeated row",
         Table(Row(Number("1")) + Row(Number("5") + Row(Number("2")), "3") + Row(Number("3"))),
         {"0,0=1 1,0=5 2,0=5 3,0=5 4,0=3"},
         nullptr,
         CDefaultCellBudget,
         "Die Zeile 2 des Tabellenblatts \"T\" enthält eine weitere Zeile; deren Zellen wurden ausgelassen."},
        {"a row within a row",
         Table(Row(Number("1"), "4") + Row(Row(Number("2")))),
         {"0,0=1 1,0=1 2,0=1 3,0=1"},
         nullptr,
         CDefaultCellBudget,
         "Die Zeile 5 des Tabellenblatts \"T\" enthält eine weitere Zeile; deren Zellen wurden ausgelassen."},
        // A row counts once, however many rows it holds and stands for.
        {"rows within rows on two sheets",
         Table(Row(Number("1")) + Row(Number("2") + Row(Number("9")))) +
             Table(Row(Row(Number("9")) + Row(Number("9")), "2") + Row(Number("3"))),
         {"0,0=1 1,0=2", "2,0=3"},
         nullptr,
         CDefaultCellBudget,
         "2 Zeilen enthalten eine weitere Zeile, die erste ist Zeile 2 des Tabellenblatts \"T\"; die Zellen der "
         "inneren Zeilen wurden ausgelassen."},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        MakeOds(Path("repeated.ods"), OdsContent(Case.Tables));
        if (Case.Error)
        {
            EXPECT_NE(ErrorOf([&] { LoadWorkbook(Path("repeated.ods"), Case.Budget); }).find(Case.Error),
                      std::string::npos);
            continue;
        }
        TSpreadsheetNotes Notes;
        const TWorkbook Workbook = LoadWorkbook(Path("repeated.ods"), Case.Budget, &Notes);
        ASSERT_EQ(Workbook.SheetCount(), static_cast<int>(Case.Sheets.size()));
        for (int I = 0; I < Workbook.SheetCount(); ++I)
            EXPECT_EQ(CellsOf(Workbook.Sheet(I)), Case.Sheets[static_cast<std::size_t>(I)]) << I;
        EXPECT_EQ(Notes, Case.Note ? TSpreadsheetNotes{Case.Note} : TSpreadsheetNotes());
    }

    // A row repeated down the whole sheet is read into every row.
    MakeOds(Path("column.ods"), OdsContent(Table(Row(Number("1.5"), "1048576"))));
    const TWorkbook Column = LoadWorkbook(Path("column.ods"));
    EXPECT_EQ(Column.Sheet(0).CellCount(), std::size_t(CSheetRowCount));
    ExpectNumber(Column.Sheet(0), CSheetRowCount - 1, 0, 1.5);
}

TEST_F(SpreadsheetFile, OdsTextsThatAreNoUtf8AreMendedAndEveryCopyCounted)
{
    // Such bytes were kept raw, and the workbook could not be saved again in either format. Each
    // copy of a repeated cell is a cell the user finds changed.
    const std::string R = "\xEF\xBF\xBD";
    const auto Cell = [](const std::string& AAttributes, const std::string& AText) {
        return "<table:table-cell office:value-type=" + AAttributes + "><text:p>" + AText +
               "</text:p></table:table-cell>";
    };
    MakeOds(Path("bytes.ods"),
            OdsContent("<table:table table:name=\"T\xFF\"><table:table-row>" + Cell("\"string\"", "p\xFF") +
                       Cell("\"string\" office:string-value=\"v\xFE\"", "shown") +
                       Cell("\"string\" table:number-columns-repeated=\"2\"", "r\xC0") +
                       Cell("\"float\" office:value=\"1\xFF\"", "1\xFE") + Cell("\"string\"", "gut") +
                       "</table:table-row><table:table-row table:number-rows-repeated=\"2\">" +
                       Cell("\"string\"", "\xED\xA0\x80") + "</table:table-row></table:table>"));
    TSpreadsheetNotes Notes;
    const TWorkbook Workbook = LoadWorkbook(Path("bytes.ods"), CDefaultCellBudget, &Notes);
    EXPECT_EQ(Workbook.Sheet(0).Name(), "T" + R);
    EXPECT_EQ(CellsOf(Workbook.Sheet(0)), "0,0=p" + R + " 0,1=v" + R + " 0,2=r" + R + " 0,3=r" + R + " 0,4=1" + R +
                                              " 0,5=gut 1,0=" + R + R + R + " 2,0=" + R + R + R);
    ASSERT_EQ(Notes.size(), 3u);
    EXPECT_NE(Notes[0].find("Die Texte von 7 Zellen"), std::string::npos) << Notes[0];
    EXPECT_NE(Notes[1].find("Der Name des Tabellenblatts \"T" + R + "\""), std::string::npos) << Notes[1];
    // The value that is no number is said as well.
    EXPECT_NE(Notes[2].find("Tabellenblatt \"T" + R + "\", Zelle E1: \"1\\xFF\""), std::string::npos) << Notes[2];

    // One cell has a message of its own.
    MakeOds(Path("one.ods"),
            OdsContent("<table:table table:name=\"T\"><table:table-row>" + Cell("\"string\"", "p\xFF") +
                       Cell("\"string\"", "gut") + "</table:table-row></table:table>"));
    Notes.clear();
    LoadWorkbook(Path("one.ods"), CDefaultCellBudget, &Notes);
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_EQ(Notes[0], "Der Text einer Zelle enthielt Bytes, die kein gültiger UTF-8-Text sind; sie wurden durch das "
                        "Ersatzzeichen U+FFFD ersetzt.");
}

TEST_F(SpreadsheetFile, OdsCharactersXmlCannotHoldAreReplacedWithANoteAndTheWorkbookSaves)
{
    // "&#1;" in a paragraph, "&#xFFFE;" and a raw control character were read silently, and the
    // .ods writer then refused the workbook; "&#xD800;" became three U+FFFD said to be bytes that
    // are no UTF-8, in a file that is UTF-8.
    const std::string R = "\xEF\xBF\xBD";
    std::string Row;
    std::string Expected;
    for (int Code = 0; Code < 0x20; ++Code)
    {
        const bool Kept = Code == '\t' || Code == '\n' || Code == '\r';
        Row += "<table:table-cell><text:p>a&#" + std::to_string(Code) + ";b</text:p></table:table-cell>";
        Expected += Kept ? "a" + std::string(1, char(Code)) + "b" : "a" + R + "b";
        Expected += "|";
    }
    for (const char* Reference : {"&#xFEFF;", "&#xFFFE;", "&#xFFFF;", "&#xD800;", "&#56320;", "\x01", "\x1F"})
        Row += std::string("<table:table-cell><text:p>a") + Reference + "b</text:p></table:table-cell>";
    Expected += "a\xEF\xBB\xBF"
                "b|a" +
                R + "b|a" + R + "b|a" + R + "b|a" + R + "b|a" + R + "b|a" + R + "b|";
    // Text given as the value of a string cell, and the sheet's name.
    Row += "<table:table-cell office:value-type=\"string\" office:string-value=\"v&#11;w\"><text:p>x</text:p>"
           "</table:table-cell>";
    Expected += "v" + R + "w|";
    MakeOds(Path("zeichen.ods"), OdsContent("<table:table table:name=\"Bl&#1;att\"><table:table-row>" + Row +
                                            "</table:table-row></table:table>"));
    TSpreadsheetNotes Notes;
    const TWorkbook Workbook = LoadWorkbook(Path("zeichen.ods"), CDefaultCellBudget, &Notes);
    std::string Read;
    for (int Col = 0; Col < Workbook.Sheet(0).UsedColCount(); ++Col)
        Read += Workbook.Sheet(0).CellAsText(0, Col, DefaultFormatSettings()) + "|";
    EXPECT_EQ(Read, Expected);
    EXPECT_EQ(Workbook.Sheet(0).Name(), "Bl" + R + "att");
    ASSERT_EQ(Notes.size(), 2u);
    EXPECT_EQ(Notes[0], "Die Texte von 36 Zellen enthielten Zeichen, die XML nicht erlaubt (Steuerzeichen, U+FFFE, "
                        "U+FFFF, UTF-16-Ersatzwerte); sie wurden durch das Ersatzzeichen U+FFFD ersetzt.");
    EXPECT_NE(Notes[1].find("Der Name des Tabellenblatts \"Bl" + R + "att\" enthielt Zeichen, die XML nicht erlaubt"),
              std::string::npos)
        << Notes[1];
    // What opens also saves, in both formats.
    for (const QString& Copy : {QStringLiteral("copy.ods"), QStringLiteral("copy.xlsx")})
    {
        SCOPED_TRACE(Copy.toStdString());
        TSpreadsheetNotes SaveNotes;
        SaveWorkbook(Workbook, Path(Copy), &SaveNotes);
        EXPECT_TRUE(SaveNotes.empty());
    }
}

TEST_F(SpreadsheetFile, OdsNumberValuesThatAreNoNumbersAreSaid)
{
    // A float cell whose value cannot be read keeps the text the file shows: silently, before.
    MakeOds(Path("zahlen.ods"),
            OdsContent("<table:table table:name=\"Z\"><table:table-row>"
                       "<table:table-cell office:value-type=\"float\" office:value=\"1,5\"><text:p>1,5</text:p>"
                       "</table:table-cell><table:table-cell office:value-type=\"float\" office:value=\"2\">"
                       "<text:p>2</text:p></table:table-cell><table:table-cell office:value-type=\"float\"/>"
                       "<table:table-cell office:value-type=\"currency\"><text:p>3 €</text:p></table:table-cell>"
                       "</table:table-row></table:table>"));
    TSpreadsheetNotes Notes;
    const TWorkbook Workbook = LoadWorkbook(Path("zahlen.ods"), CDefaultCellBudget, &Notes);
    EXPECT_EQ(CellsOf(Workbook.Sheet(0)), "0,0=1,5 0,1=2 0,3=3 €");
    EXPECT_EQ(Workbook.Sheet(0).GetKind(0, 1), ckNumber);
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_EQ(Notes[0], "Die Datei gibt für 2 Zellen eine Zahl an, die keine ist; sie enthalten den Text, den die "
                        "Datei zeigt:\nTabellenblatt \"Z\", Zelle A1: \"1,5\"\nTabellenblatt \"Z\", Zelle D1: \"\"");
}

TEST_F(SpreadsheetFile, OdsValuesThatCannotBeReadAreKeptAndSaidAlsoWithoutAText)
{
    // A number, date or time cell without a text vanished when its value could not be read, and
    // dates and times were never said. Such a cell keeps the value as the file writes it. A
    // formula whose result the file does not store keeps its text: the program computes none.
    const auto Cell = [](const std::string& AAttributes, const std::string& AText = {})
    {
        return "<table:table-cell " + AAttributes + ">" + (AText.empty() ? "" : "<text:p>" + AText + "</text:p>") +
               "</table:table-cell>";
    };
    std::string Row;
    for (const char* Value : {"x", "NaN", "inf", "1e400"})
        Row += Cell("office:value-type=\"float\" office:value=\"" + std::string(Value) + "\"");
    Row += Cell("office:value-type=\"date\" office:date-value=\"2024-13-05\"") +
           Cell("office:value-type=\"time\" office:time-value=\"14:30\"") +
           Cell("office:value-type=\"date\" office:date-value=\"2024-00-05\"", "5.0.2024") +
           Cell("office:value-type=\"float\" office:value=\"1.797693134862316e+308\"") +
           Cell("table:formula=\"of:=[.A1]*2\"") +
           Cell("table:formula=\"of:=&quot;&quot;\" office:value-type=\"string\" "
                "office:string-value=\"\"");
    MakeOds(Path("values.ods"),
            OdsContent("<table:table table:name=\"W\"><table:table-row>" + Row + "</table:table-row></table:table>"));
    TSpreadsheetNotes Notes;
    const TWorkbook Workbook = LoadWorkbook(Path("values.ods"), CDefaultCellBudget, &Notes);
    EXPECT_EQ(CellsOf(Workbook.Sheet(0)), "0,0=x 0,1=NaN 0,2=inf 0,3=1e400 0,4=2024-13-05 0,5=14:30 "
                                          "0,6=5.0.2024 0,7=1.79769313486232E+308 0,8==[.A1]*2");
    EXPECT_EQ(Workbook.Sheet(0).FindCell(0, 7)->Number, std::numeric_limits<double>::max());
    ASSERT_EQ(Notes.size(), 3u);
    EXPECT_EQ(Notes[0], "Die Datei gibt für 4 Zellen eine Zahl an, die keine ist; sie enthalten den Text, den die "
                        "Datei zeigt:\nTabellenblatt \"W\", Zelle A1: \"x\"\nTabellenblatt \"W\", Zelle B1: \"NaN\"\n"
                        "Tabellenblatt \"W\", Zelle C1: \"inf\"\nTabellenblatt \"W\", Zelle D1: \"1e400\"");
    EXPECT_EQ(Notes[1], "Die Datei gibt für 3 Zellen ein Datum oder eine Zeit an, die es nicht gibt; sie enthalten "
                        "den Text, den die Datei zeigt:\nTabellenblatt \"W\", Zelle E1: \"2024-13-05\"\n"
                        "Tabellenblatt \"W\", Zelle F1: \"14:30\"\nTabellenblatt \"W\", Zelle G1: \"2024-00-05\"");
    EXPECT_EQ(Notes[2], "Die Datei speichert für eine Zelle kein Ergebnis ihrer Formel; das Programm berechnet keine "
                        "Formeln, die Zelle enthält den Text der Formel:\nTabellenblatt \"W\", Zelle I1: \"=[.A1]*2\"");
}

TEST_F(SpreadsheetFile, OdsParagraphsOfAnotherNamespaceAreRefused)
{
    // Every text cell of such a file was left out without a word.
    std::string Content = OdsContent("<table:table table:name=\"T\"><table:table-row><table:table-cell "
                                     "office:value-type=\"float\" office:value=\"1\"><text:p>1</text:p>"
                                     "</table:table-cell><table:table-cell office:value-type=\"string\"><text:p>a"
                                     "</text:p></table:table-cell></table:table-row></table:table>");
    const std::string Text = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
    Content.replace(Content.find(Text), Text.size(), "urn:example:text");
    MakeOds(Path("text.ods"), Content);
    const std::string Message = ErrorOf([&] { LoadWorkbook(Path("text.ods")); });
    EXPECT_NE(Message.find("Tabellenblatt \"T\", Zelle A1: Absatz im unbekannten XML-Namensraum \"urn:example:text\""),
              std::string::npos)
        << Message;
}

TEST_F(SpreadsheetFile, OdsBooleansTimesPercentagesAndCurrenciesAreRead)
{
    // liborcus dropped boolean, time, percentage and currency cells, with or without their text.
    const auto Cell = [](const std::string& AAttributes, const std::string& AText = {})
    {
        return "<table:table-cell " + AAttributes + ">" + (AText.empty() ? "" : "<text:p>" + AText + "</text:p>") +
               "</table:table-cell>";
    };
    MakeOds(Path("values.ods"),
            OdsContent("<table:table table:name=\"Werte\"><table:table-row>" +
                       Cell("office:value-type=\"boolean\" office:boolean-value=\"true\"") +
                       Cell("office:value-type=\"boolean\" office:boolean-value=\"false\"", "FALSCH") +
                       Cell("office:value-type=\"time\" office:time-value=\"PT14H30M00S\"", "14:30") +
                       Cell("table:number-columns-repeated=\"2\"") +
                       Cell("office:value-type=\"time\" office:time-value=\"PT01H02M03.5S\"") +
                       Cell("office:value-type=\"time\" office:time-value=\"P1DT2H\"") +
                       Cell("office:value-type=\"percentage\" office:value=\"0.125\"", "12,5 %") +
                       Cell("office:value-type=\"currency\" office:currency=\"EUR\" office:value=\"-3.5\" "
                            "table:number-columns-repeated=\"2\"",
                            "-3,50 €") +
                       "</table:table-row><table:table-row table:number-rows-repeated=\"2\">" +
                       Cell("office:value-type=\"boolean\" office:boolean-value=\"true\" "
                            "table:number-columns-repeated=\"2\"") +
                       Cell("office:value-type=\"float\" office:value=\"5\"") + "</table:table-row></table:table>"));
    EXPECT_EQ(CellsOf(LoadWorkbook(Path("values.ods")).Sheet(0)),
              "0,0=TRUE 0,1=FALSE 0,2=14:30:00 0,5=01:02:03.500 0,6=26:00:00 0,7=0.125 0,8=-3.5 0,9=-3.5 "
              "1,0=TRUE 1,1=TRUE 1,2=5 2,0=TRUE 2,1=TRUE 2,2=5");

    // A value that cannot be read refused the whole file; the cell keeps the text the file shows
    // for it, as Gnumeric reads it.
    for (const char* Attributes :
         {"office:value-type=\"time\" office:time-value=\"14:30\"",
          "office:value-type=\"percentage\" office:value=\"12,5\"", "office:value-type=\"currency\"",
          "office:value-type=\"float\" office:value=\"1e999\"",
          "office:value-type=\"date\" office:date-value=\"2024-13-01\"",
          "office:value-type=\"boolean\" office:boolean-value=\"ja\""})
    {
        SCOPED_TRACE(Attributes);
        MakeOds(Path("bad-value.ods"), OdsContent("<table:table table:name=\"Werte\"><table:table-row>" + Cell("") +
                                                  Cell(Attributes, "x") + "</table:table-row></table:table>"));
        EXPECT_EQ(CellsOf(LoadWorkbook(Path("bad-value.ods")).Sheet(0)), "0,1=x");
    }
}

TEST_F(SpreadsheetFile, OdsCellsKeepTheirValueType)
{
    // The format holds a time of day and a duration alike as a time; LibreOffice tells a duration
    // by a time format that counts hours past a day ([HH]:MM:SS).
    const std::string Styles =
        "<number:time-style style:name=\"N1\" number:truncate-on-overflow=\"false\"><number:hours/>"
        "<number:text>:</number:text><number:minutes number:style=\"long\"/></number:time-style>"
        "<number:time-style style:name=\"N2\"><number:hours/></number:time-style>"
        "<style:style style:name=\"ce1\" style:family=\"table-cell\" style:data-style-name=\"N1\"/>"
        "<style:style style:name=\"ce2\" style:family=\"table-cell\" style:data-style-name=\"N2\"/>";
    const std::vector<std::pair<std::string, TValueType>> Cells = {
        {"office:value-type=\"time\" office:time-value=\"PT05H00M00S\" table:style-name=\"ce1\"", vtDuration},
        {"office:value-type=\"time\" office:time-value=\"PT05H00M00S\" table:style-name=\"ce2\"", vtTime},
        {"office:value-type=\"time\" office:time-value=\"PT05H00M00S\"", vtTime},
        {"office:value-type=\"time\" office:time-value=\"PT30H00M00S\"", vtDuration},
        {"office:value-type=\"date\" office:date-value=\"2024-03-05T14:30:00\"", vtDate},
        {"office:value-type=\"boolean\" office:boolean-value=\"false\"", vtBoolean},
        {"office:value-type=\"percentage\" office:value=\"0.25\"", vtPercent},
        {"office:value-type=\"float\" office:value=\"0.25\"", vtPlain},
        {"office:value-type=\"currency\" office:currency=\"EUR\" office:value=\"0.25\"", vtPlain},
        {"table:formula=\"of:=1/0\" office:value-type=\"string\" office:string-value=\"\" "
         "calcext:value-type=\"error\"",
         vtError},
        {"office:value-type=\"string\"", vtPlain},
    };
    std::string Row;
    for (const auto& [Attributes, Type] : Cells)
        Row += "<table:table-cell " + Attributes + "><text:p>#DIV/0!</text:p></table:table-cell>";
    std::string Content = OdsContent(
        "<table:table table:name=\"T\"><table:table-row>" + Row + "</table:table-row></table:table>", Styles);
    Content.insert(Content.find(" office:version"),
                   " xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\"");
    MakeOds(Path("types.ods"), Content);
    const TWorkbook Workbook = LoadWorkbook(Path("types.ods"));
    for (std::size_t I = 0; I < Cells.size(); ++I)
    {
        SCOPED_TRACE(Cells[I].first);
        const TSpreadsheetCell* Cell = Workbook.Sheet(0).FindCell(0, int(I));
        ASSERT_NE(Cell, nullptr);
        EXPECT_EQ(Cell->Type, Cells[I].second);
    }
}

TEST_F(SpreadsheetFile, OdsFromOfficeProgramsReadsEveryCellAsTheirOwnReadersShowIt)
{
    // The files and the values come from make_ods_fixtures.py: each cell as the producer's own
    // reader shows it (LibreOffice, Gnumeric, pandas), dates as ISO text and booleans as "TRUE" and
    // "FALSE" as in every format. Paragraphs were lost but the last, line breaks, runs of spaces
    // (text:s), leading and trailing spaces dropped; the results of formulas that are texts, dates
    // and errors came out empty, and pandas's booleans refused the whole file.
    using TRows = std::vector<std::vector<std::string>>;
    struct TSheet
    {
        std::string Name;
        TRows Rows;
    };
    const std::vector<TSheet> TextAndResults = {
        {"Daten",
         {{"Fall", "Wert1", "Wert2", "Wert3"},
          {"error", "#DIV/0!", "#N/A", "#VALUE!"},
          {"formula_str", "abcd", "TRUE", "2024-01-02"},
          {"text_spaces", "a  b   c", "  führend", "nachgestellt  "},
          {"text_lines", "Absatz 1\nAbsatz 2", "Zeile\n\nnach Leerzeile", "eins\nzwei\ndrei"}}},
        {"Größen & Maße", {{"x", "1"}, {"y", "2"}}},
        {"Versteckt", {{"geheim", "99"}}},
    };
    const std::vector<std::pair<const char*, std::vector<TSheet>>> Files = {
        {"libreoffice-text-and-formula-results.ods", TextAndResults},
        {"gnumeric-text-and-formula-results.ods", TextAndResults},
        {"pandas.ods",
         {{"Daten",
           {{"Wahr", "Zahl", "Text", "Datum"},
            {"TRUE", "1.5", "a  b   c", "2024-03-05T14:30:00"},
            {"FALSE", "-0.1", "Zeile 1\nZeile 2", "2024-03-05"}}}}},
    };
    for (const auto& [File, Sheets] : Files)
    {
        SCOPED_TRACE(File);
        const TWorkbook Workbook = LoadWorkbook(CFixtures + File);
        ASSERT_EQ(Workbook.SheetCount(), static_cast<int>(Sheets.size()));
        for (int I = 0; I < Workbook.SheetCount(); ++I)
        {
            const TWorksheet& Sheet = Workbook.Sheet(I);
            const TSheet& Expected = Sheets[static_cast<std::size_t>(I)];
            EXPECT_EQ(Sheet.Name(), Expected.Name);
            std::size_t Count = 0;
            for (std::size_t Row = 0; Row < Expected.Rows.size(); ++Row)
                for (std::size_t Col = 0; Col < Expected.Rows[Row].size(); ++Col, ++Count)
                    EXPECT_EQ(Sheet.CellAsText(int(Row), int(Col), DefaultFormatSettings()), Expected.Rows[Row][Col])
                        << Expected.Name << " " << Row << "," << Col;
            EXPECT_EQ(Sheet.CellCount(), Count) << Expected.Name;
        }
    }
    ExpectNumber(LoadWorkbook(CFixtures + "pandas.ods").Sheet(0), 2, 1, -0.1);
}

TEST_F(SpreadsheetFile, OdsTextElementsAreReadAsTheOfficeProgramsReadThem)
{
    // Each cell as LibreOffice and Gnumeric read it: characters as the file holds them, spaces,
    // tabs and line breaks from their elements, paragraphs joined by line breaks, without the
    // cell's comment and headings.
    const struct
    {
        const char* Name;
        std::string Cell;
        std::string Text;
    } Cases[] = {
        {"characters as they are", "<text:p>  a   b\n c\t </text:p>", "  a   b\n c\t "},
        {"spaces", "<text:p><text:s/>a<text:s text:c=\"3\"/>b<text:s text:c=\"x\"/></text:p>", " a   b "},
        {"tab and line break", "<text:p>a<text:tab/>b<text:line-break/>c</text:p>", "a\tb\nc"},
        {"paragraphs", "<text:p>a</text:p><text:p/><text:p>b</text:p>", "a\n\nb"},
        {"spans and links",
         "<text:p>a<text:span text:style-name=\"T1\"> b<text:s/></text:span><text:a "
         "xlink:href=\"x\">c</text:a></text:p>",
         "a b c"},
        {"comment", "<office:annotation><text:p>Notiz</text:p></office:annotation><text:p>v</text:p>", "v"},
        {"heading", "<text:h>Kopf</text:h><text:p>p</text:p>", "p"},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        for (const char* Type : {"office:value-type=\"string\"", ""})
        {
            MakeOds(Path("text.ods"), OdsContent("<table:table table:name=\"T\"><table:table-row><table:table-cell " +
                                                 std::string(Type) + " xmlns:xlink=\"http://www.w3.org/1999/xlink\">" +
                                                 Case.Cell + "</table:table-cell></table:table-row></table:table>"));
            ExpectText(LoadWorkbook(Path("text.ods")).Sheet(0), 0, 0, Case.Text);
        }
    }

    // The string value, where there is one, is the text (it is how Gnumeric stores the errors of
    // formulas); LibreOffice marks an error by its own value type beside an empty string value.
    const auto Cell = [](const std::string& AAttributes)
    {
        return "<table:table-cell office:value-type=\"string\" " + AAttributes +
               "><text:p>#DIV/0!</text:p></table:table-cell>";
    };
    MakeOds(Path("string.ods"),
            OdsContent("<table:table table:name=\"T\" xmlns:calcext=\"urn:org:documentfoundation:names:experimental:"
                       "calc:xmlns:calcext:1.0\"><table:table-row>" +
                       Cell("office:string-value=\"Wert\"") + Cell("office:string-value=\"\"") +
                       Cell("office:string-value=\"\" calcext:value-type=\"error\"") +
                       "</table:table-row></table:table>"));
    EXPECT_EQ(CellsOf(LoadWorkbook(Path("string.ods")).Sheet(0)), "0,0=Wert 0,2=#DIV/0!");

    // A short element may stand for thousands of millions of spaces: the cell is named.
    MakeOds(Path("spaces.ods"), OdsContent("<table:table table:name=\"T\"><table:table-row><table:table-cell/>"
                                           "<table:table-cell><text:p><text:s text:c=\"2000000000\"/></text:p>"
                                           "</table:table-cell></table:table-row></table:table>"));
    EXPECT_NE(ErrorOf([&] { LoadWorkbook(Path("spaces.ods")); })
                  .find("Tabellenblatt \"T\", Zelle B1: zu viele Leerzeichen in einer Zelle"),
              std::string::npos);
}

TEST_F(SpreadsheetFile, OdsLineEndsReadAsXmlDefinesThemInTextsAndAttributeValues)
{
    // odfpy and pandas write a cell's line ends raw: a CR LF was kept as two characters, and saved
    // again as a reference that every other program reads as a CR of its own.
    const TWorkbook Written = LoadWorkbook(CFixtures + "ods-raw-cr-in-text.ods");
    EXPECT_EQ(CellsOf(Written.Sheet(0)), "0,0=a\nb 0,1=c\nd 0,2=g\r\nh");

    for (const TXmlLineEndCase& Case : XmlLineEndCases())
    {
        SCOPED_TRACE(Case.Name);
        MakeOds(Path("ends.ods"),
                OdsContent("<table:table table:name=\"" + Case.Stored +
                           "\"><table:table-row><table:table-cell office:value-type=\"string\"><text:p>" + Case.Stored +
                           "</text:p></table:table-cell><table:table-cell office:value-type=\"string\" "
                           "office:string-value=\"" +
                           Case.Stored + "\"><text:p>x</text:p></table:table-cell></table:table-row></table:table>"));
        const TWorkbook Workbook = LoadWorkbook(Path("ends.ods"));
        EXPECT_EQ(Workbook.Sheet(0).Name(), Case.InValue);
        ExpectText(Workbook.Sheet(0), 0, 0, Case.InText);
        ExpectText(Workbook.Sheet(0), 0, 1, Case.InValue);
    }
}

TEST_F(SpreadsheetFile, OdsRepeatsOfEmptyCellsCostNothing)
{
    // An empty cell repeated 2*10^9 columns took seconds of each row, styled empty cells over the
    // whole sheet gigabytes; such rows are a count now, and the cell behind them lands in its place.
    const TWorkbook Fixture = LoadWorkbook(CFixtures + "ods-empty-cols-repeated-2e9-x3rows.ods");
    ASSERT_EQ(Fixture.SheetCount(), 1);
    EXPECT_EQ(Fixture.Sheet(0).CellCount(), 0u);

    std::string Rows;
    for (int I = 0; I < 100; ++I)
        Rows += "<table:table-row><table:table-cell table:number-columns-repeated=\"2000000000\"/></table:table-row>";
    const std::string Styled = "<table:table-row table:number-rows-repeated=\"1048574\"><table:table-cell "
                               "table:style-name=\"ce1\" table:number-columns-repeated=\"16384\"/></table:table-row>";
    const std::string Value = "<table:table-row><table:table-cell table:number-columns-repeated=\"16383\"/>"
                              "<table:table-cell office:value-type=\"float\" office:value=\"7\"/></table:table-row>";
    MakeOds(Path("empty.ods"),
            OdsContent("<table:table table:name=\"A\">" + Rows + Value +
                           "</table:table><table:table table:name=\"B\">" + Styled + Value + "</table:table>",
                       "<style:style style:name=\"ce1\" style:family=\"table-cell\"/>"));
    const TWorkbook Workbook = LoadWorkbook(Path("empty.ods"), 10);
    EXPECT_EQ(CellsOf(Workbook.Sheet(0)), "100,16383=7");
    EXPECT_EQ(CellsOf(Workbook.Sheet(1)), "1048574,16383=7");
}

TEST_F(SpreadsheetFile, OdsTextRepeatedOverTheSheetIsStoppedByTheTextBudget)
{
    // A 1 KB text repeated over 16,384 columns and 600 rows, a file of 1 KB, needed more than 6 GB:
    // the copies are within the cell budget, their bytes are not.
    const std::string Row = "<table:table-row table:number-rows-repeated=\"600\"><table:table-cell "
                            "table:number-columns-repeated=\"16384\" office:value-type=\"string\"><text:p>" +
                            std::string(1000, 'x') + "</text:p></table:table-cell></table:table-row>";
    MakeOds(Path("long.ods"), OdsContent("<table:table table:name=\"T\">" + Row + "</table:table>"));
    EXPECT_NE(ErrorOf([&] { LoadWorkbook(Path("long.ods")); }).find("mehr Text, als gelesen werden kann"),
              std::string::npos);
}

TEST_F(SpreadsheetFile, OdsRoundTripIsBitExactAndStartsWithTheStoredMimetype)
{
    const TWorkbook Original = AwkwardWorkbook();
    const QString FileName = Path("round.ods");
    SaveWorkbook(Original, FileName);

    const QByteArray Bytes = FileBytes(FileName);
    const QByteArray MimeType("application/vnd.oasis.opendocument.spreadsheet");
    ASSERT_GT(Bytes.size(), 38 + MimeType.size());
    EXPECT_EQ(Bytes.left(4), QByteArray("PK\x03\x04"));
    EXPECT_EQ(Bytes[8], 0); // compression method: stored
    EXPECT_EQ(Bytes[9], 0);
    EXPECT_EQ(Bytes.mid(30, 8), QByteArray("mimetype"));
    EXPECT_EQ(Bytes[28], 0); // no extra field before the name's content
    EXPECT_EQ(Bytes.mid(38, MimeType.size()), MimeType);

    ExpectSameWorkbook(LoadWorkbook(FileName), Original, 0);
}

TEST_F(SpreadsheetFile, XlsxRoundTripIsExactForEveryDoubleAndText)
{
    // libxlsxwriter wrote 16 significant digits (0.1 + 0.2 came back as 0.3), wrote U+FFFF raw,
    // which made the file invalid XML, and left a literal "_x000D_" to be read as a carriage
    // return; our reader did not decode the escapes at all.
    TWorkbook Original = AwkwardWorkbook();
    TWorksheet& Sheet = Original.Sheet(0);
    const std::string Texts[] = {
        "_x000D_",       "_x005F_x0041_",    "a\rb\r\n", "\x01\x1F\x7F", "\xEF\xBF\xBF\xEF\xBF\xBE",
        "  a  \tb\n\n ", "\xF0\x9F\x98\x80", "<&>\"'",   "_x0041"};
    int Row = 10;
    for (const std::string& Text : Texts)
        Sheet.WriteText(Row++, 0, Text);
    for (const double Value : {0.30000000000000004, 123456789.12345679, 2.2250738585072014e-308, -0.1 / 3,
                               9007199254740993.0, 1e22, 1e23, 4.9406564584124654e-324})
        Sheet.WriteNumber(Row++, 1, Value);
    const QString FileName = Path("round.xlsx");
    SaveWorkbook(Original, FileName);
    ExpectSameWorkbook(LoadWorkbook(FileName), Original, 0);

    // What XML 1.0 cannot hold is not in the file raw: other programs refuse the file then.
    const QByteArray Bytes = FileBytes(FileName);
    for (const char* Name : {"xl/sharedStrings.xml", "xl/worksheets/sheet1.xml", "xl/workbook.xml"})
    {
        const QByteArray Part = ZipMember(Bytes, Name);
        SCOPED_TRACE(Name);
        ASSERT_FALSE(Part.isEmpty());
        EXPECT_FALSE(Part.contains("\xEF\xBF\xBF") || Part.contains("\xEF\xBF\xBE") || Part.contains('\r'));
        for (const char C : Part)
            EXPECT_FALSE(static_cast<unsigned char>(C) < 0x20 && C != '\n' && C != '\t') << int(C);
    }
}

TEST_F(SpreadsheetFile, TextsThatAreNoUtf8AreRefusedOnSaveNamingSheetAndCell)
{
    const struct
    {
        const char* Name;
        QString File;
        std::string Text;
    } Cases[] = {
        {"no UTF-8", QStringLiteral("bad.xlsx"),
         "a\xFF"
         "b"},
        {"surrogate", QStringLiteral("bad.xlsx"), "\xED\xA0\x80"},
        {"no UTF-8", QStringLiteral("bad.ods"), "a\xC3"},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name + (" " + Case.File.toStdString()));
        TWorkbook Workbook;
        Workbook.Sheet(0).SetName("Messungen");
        Workbook.Sheet(0).WriteText(0, 0, "gut");
        Workbook.Sheet(0).WriteText(2, 1, Case.Text);
        const std::string Message = ErrorOf([&] { SaveWorkbook(Workbook, Path(Case.File)); });
        EXPECT_NE(Message.find("kann nicht gespeichert werden: Tabellenblatt \"Messungen\", Zelle B3: "),
                  std::string::npos)
            << Message;
        EXPECT_FALSE(QFileInfo::exists(Path(Case.File)));
    }
}

TEST_F(SpreadsheetFile, EveryCharacterIsSavedInBothFormatsOrReplacedWithANote)
{
    // The .ods writer dropped a U+FEFF at the start of a text and after a carriage return, and
    // refused a workbook with a control character that .xls and .xlsx hold: the workbook opened
    // but could not be saved, not even back to the .ods it came from. .xlsx keeps every character
    // (escaped where XML cannot hold it); .ods holds U+FFFD for those and says which cells.
    std::vector<std::pair<std::string, bool>> Characters; // the character, and whether XML holds it
    for (char C = 0; C < 0x20; ++C)
        Characters.emplace_back(std::string(1, C), C == '\t' || C == '\n' || C == '\r');
    Characters.emplace_back("\xEF\xBB\xBF", true);
    Characters.emplace_back("\xEF\xBF\xBE", false);
    Characters.emplace_back("\xEF\xBF\xBF", false);
    TWorkbook Workbook;
    TWorksheet& Sheet = Workbook.Sheet(0);
    Sheet.SetName("Zeichen");
    int Replaced = 0;
    for (int Row = 0; Row < static_cast<int>(Characters.size()); ++Row)
    {
        const std::string& C = Characters[static_cast<std::size_t>(Row)].first;
        const std::string Texts[] = {C, "a" + C + "b", C + C + "x", "a\r" + C + "b"};
        for (int Col = 0; Col < 4; ++Col)
            Sheet.WriteText(Row, Col, Texts[Col]);
        Replaced += Characters[static_cast<std::size_t>(Row)].second ? 0 : 4;
    }
    const auto ExpectCells = [](const TWorksheet& AActual, const TWorksheet& AExpected)
    {
        ASSERT_EQ(AActual.CellCount(), AExpected.CellCount());
        for (const TCellPosition& P : AExpected.SortedPositions())
            EXPECT_EQ(AActual.CellAsText(P.Row, P.Col, DefaultFormatSettings()),
                      AExpected.CellAsText(P.Row, P.Col, DefaultFormatSettings()))
                << ColumnLetters(P.Col) << P.Row + 1;
    };

    TSpreadsheetNotes Notes;
    TSavedChanges Changes;
    SaveWorkbook(Workbook, Path("zeichen.xlsx"), &Notes, &Changes);
    EXPECT_TRUE(Notes.empty());
    EXPECT_TRUE(Changes.Texts.empty());
    ExpectCells(LoadWorkbook(Path("zeichen.xlsx")).Sheet(0), Sheet);

    SaveWorkbook(Workbook, Path("zeichen.ods"), &Notes, &Changes);
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_TRUE(Notes[0].starts_with("Das Format .ods kann Steuerzeichen, U+FFFE und U+FFFF nicht speichern; in der "
                                     "Datei steht dafür das Ersatzzeichen U+FFFD in " +
                                     std::to_string(Replaced) + " Zellen:\nTabellenblatt \"Zeichen\", Zelle A1\n"))
        << Notes[0];
    ASSERT_EQ(Changes.Texts.size(), std::size_t(Replaced));
    EXPECT_EQ(Changes.Texts[1].Text, "a\xEF\xBF\xBD"
                                     "b");
    TSpreadsheetNotes ReadNotes;
    const TWorkbook Read = LoadWorkbook(Path("zeichen.ods"), CDefaultCellBudget, &ReadNotes);
    EXPECT_TRUE(ReadNotes.empty());
    // The file holds the workbook with the changes it was told of, and nothing else changed.
    Changes.ApplyTo(Workbook);
    ExpectCells(Read.Sheet(0), Sheet);
    EXPECT_EQ(Sheet.CellAsText(int(Characters.size()) - 3, 3, DefaultFormatSettings()), "a\r\xEF\xBB\xBF"
                                                                                        "b");
}

TEST_F(SpreadsheetFile, XlsxCutsATextLongerThanItHoldsAndSaysSo)
{
    // A text of 32,768 characters refused the whole workbook, which .ods, LibreOffice and
    // Gnumeric take. .xlsx holds 32,767 UTF-16 code units: the text is cut there, never within a
    // character, and the cell named.
    const std::string Clef = "\xF0\x9D\x84\x9E"; // two code units
    TWorkbook Workbook;
    Workbook.Sheet(0).SetName("Lang");
    Workbook.Sheet(0).WriteText(0, 0, std::string(32767, 'a'));
    Workbook.Sheet(0).WriteText(1, 0, std::string(32768, 'b'));
    Workbook.Sheet(0).WriteText(2, 1, std::string(32766, 'c') + Clef);
    Workbook.Sheet(0).WriteText(3, 2, std::string(32765, 'd') + Clef + "e");
    TSpreadsheetNotes Notes;
    TSavedChanges Changes;
    SaveWorkbook(Workbook, Path("lang.xlsx"), &Notes, &Changes);
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_EQ(Notes[0], "Das Format .xlsx speichert in einer Zelle höchstens 32767 Zeichen; in der Datei sind die "
                        "Texte von 3 Zellen danach abgeschnitten:\nTabellenblatt \"Lang\", Zelle A2\n"
                        "Tabellenblatt \"Lang\", Zelle B3\nTabellenblatt \"Lang\", Zelle C4");
    TWorkbook Expected = LoadWorkbook(Path("lang.xlsx"));
    EXPECT_EQ(Expected.Sheet(0).FindCell(0, 0)->Text, std::string(32767, 'a'));
    EXPECT_EQ(Expected.Sheet(0).FindCell(1, 0)->Text, std::string(32767, 'b'));
    EXPECT_EQ(Expected.Sheet(0).FindCell(2, 1)->Text, std::string(32766, 'c'));
    EXPECT_EQ(Expected.Sheet(0).FindCell(3, 2)->Text, std::string(32765, 'd') + Clef);
    // The changes make the workbook what the file holds.
    Changes.ApplyTo(Workbook);
    ExpectSameWorkbook(Expected, Workbook, 0);

    SaveWorkbook(Workbook, Path("lang.ods"), &Notes);
    EXPECT_EQ(Notes.size(), 1u) << ".ods holds every text whole";
}

TEST_F(SpreadsheetFile, CarriageReturnsAreSavedAsOdsAndReadBackExactly)
{
    // A text of an .xlsx with a carriage return ("_x000D_") could not be saved as .ods. Written as
    // it is, XML reads a carriage return, and a line feed behind it, as one line feed.
    const std::string Texts[] = {"x\r\ny", "a\rb", "\r", "\r\n\r\n", "vorn\r", "\rhinten", "a\r\r\nb <&>"};
    TWorkbook Original;
    int Row = 0;
    for (const std::string& Text : Texts)
        Original.Sheet(0).WriteText(Row++, 1, Text);
    SaveWorkbook(Original, Path("return.xlsx"));
    TWorkbook Workbook = LoadWorkbook(Path("return.xlsx"));
    ExpectSameWorkbook(Workbook, Original, 0);

    // A sheet's name is an attribute, where XML reads a carriage return as a space.
    Original.Sheet(0).SetName("Blatt\r\nzwei Zeilen");
    Workbook.Sheet(0).SetName(Original.Sheet(0).Name());
    SaveWorkbook(Workbook, Path("return.ods"));
    ExpectSameWorkbook(LoadWorkbook(Path("return.ods")), Original, 0);
    const QByteArray Content = ZipMember(FileBytes(Path("return.ods")), "content.xml");
    ASSERT_FALSE(Content.isEmpty());
    EXPECT_FALSE(Content.contains('\r'));
    EXPECT_TRUE(Content.contains("x&#13;\ny")) << Content.toStdString();
}

TEST_F(SpreadsheetFile, NonFiniteNumbersAreSavedAsText)
{
    TWorkbook Workbook;
    Workbook.Sheet(0).WriteNumber(0, 0, std::numeric_limits<double>::quiet_NaN());
    Workbook.Sheet(0).WriteNumber(0, 1, std::numeric_limits<double>::infinity());
    Workbook.Sheet(0).WriteNumber(0, 2, -std::numeric_limits<double>::infinity());
    for (const QString& Name : {QStringLiteral("nan.xlsx"), QStringLiteral("nan.ods")})
    {
        SaveWorkbook(Workbook, Path(Name));
        const TWorkbook Copy = LoadWorkbook(Path(Name));
        SCOPED_TRACE(Name.toStdString());
        ExpectText(Copy.Sheet(0), 0, 0, "Nan");
        ExpectText(Copy.Sheet(0), 0, 1, "+Inf");
        ExpectText(Copy.Sheet(0), 0, 2, "-Inf");
    }
}

// A cell as the readers give it: a text or a number, with its value type.
struct TTypedCell
{
    const char* Name;
    TCellKind Kind;
    std::string Text;
    double Number;
    TValueType Type;
};

TTypedCell TypedText(const char* AName, std::string AText, TValueType AType)
{
    return {AName, ckText, std::move(AText), 0, AType};
}

TTypedCell TypedNumber(const char* AName, double ANumber, TValueType AType)
{
    return {AName, ckNumber, {}, ANumber, AType};
}

// The cells in column A, one a row, in the order given.
TWorkbook TypedWorkbook(const std::vector<TTypedCell>& ACells)
{
    TWorkbook Workbook;
    for (std::size_t I = 0; I < ACells.size(); ++I)
        if (ACells[I].Kind == ckNumber)
            Workbook.Sheet(0).WriteNumber(int(I), 0, ACells[I].Number, ACells[I].Type);
        else
            Workbook.Sheet(0).WriteText(int(I), 0, ACells[I].Text, ACells[I].Type);
    return Workbook;
}

void ExpectTypedCells(const TWorksheet& ASheet, const std::vector<TTypedCell>& ACells)
{
    for (std::size_t I = 0; I < ACells.size(); ++I)
    {
        const TTypedCell& Want = ACells[I];
        SCOPED_TRACE(Want.Name);
        const TSpreadsheetCell* Cell = ASheet.FindCell(int(I), 0);
        ASSERT_NE(Cell, nullptr);
        EXPECT_EQ(Cell->Kind, Want.Kind);
        EXPECT_EQ(Cell->Type, Want.Type);
        if (Want.Kind == ckNumber)
            EXPECT_EQ(Cell->Number, Want.Number);
        else
            EXPECT_EQ(Cell->Text, Want.Text);
    }
}

TEST_F(SpreadsheetFile, SaveAsKeepsDatesTimesDurationsBooleansErrorsAndPercentagesInEveryFormat)
{
    // Read from a workbook, these were saved as texts, and percentages as plain numbers, without
    // a word: other programs read the file back with texts where dates and booleans had been.
    const std::vector<TTypedCell> Cells = {
        TypedText("date", "2024-02-29", vtDate),
        TypedText("date and time", "2024-02-29T14:30:00", vtDate),
        TypedText("date and time with milliseconds", "2024-02-29T23:59:59.500", vtDate),
        TypedText("date before 1900", "1850-07-01T06:00:00", vtDate),
        TypedText("first day", "0001-01-01", vtDate),
        TypedText("last day", "9999-12-31", vtDate),
        TypedText("time", "14:30:00", vtTime),
        TypedText("time with milliseconds", "00:00:00.250", vtTime),
        TypedText("duration", "36:15:00", vtDuration),
        TypedText("long duration", "1000:00:01", vtDuration),
        TypedText("duration within a day", "05:00:00.125", vtDuration),
        TypedText("true", "TRUE", vtBoolean),
        TypedText("false", "FALSE", vtBoolean),
        TypedText("division by zero", "#DIV/0!", vtError),
        TypedText("not available", "#N/A", vtError),
        TypedText("unknown name", "#NAME?", vtError),
        TypedNumber("percentage", 0.125, vtPercent),
        TypedNumber("negative percentage", -2.5, vtPercent),
        // What the user types stays as typed, however it looks.
        TypedText("text like a date", "2024-02-29", vtPlain),
        TypedText("text like a time", "14:30:00", vtPlain),
        TypedText("text like a boolean", "TRUE", vtPlain),
        TypedText("text like an error", "#N/A", vtPlain),
        TypedNumber("number", 0.125, vtPlain),
    };
    const TWorkbook Workbook = TypedWorkbook(Cells);
    for (const QString& Name : {QStringLiteral("typed.xlsx"), QStringLiteral("typed.ods")})
    {
        SCOPED_TRACE(Name.toStdString());
        TSpreadsheetNotes Notes;
        TSavedChanges Changes;
        SaveWorkbook(Workbook, Path(Name), &Notes, &Changes);
        EXPECT_TRUE(Notes.empty()) << Notes.front();
        EXPECT_TRUE(Changes.AsTexts.empty());
        TSpreadsheetNotes ReadNotes;
        const TWorkbook Copy = LoadWorkbook(Path(Name), CDefaultCellBudget, &ReadNotes);
        EXPECT_TRUE(ReadNotes.empty());
        ExpectTypedCells(Copy.Sheet(0), Cells);
        EXPECT_EQ(Copy.Sheet(0).CellCount(), Cells.size());
    }
}

TEST_F(SpreadsheetFile, ValuesAFormatCannotHoldAsTheirTypeAreSavedAsTextsAndSaid)
{
    // The 1900 date system of .xlsx counts 1900-02-29, which .ods does not know, and has no day
    // 1899-12-30, which .ods has; neither knows a year 0 (an .ods may give one) nor the error
    // "#GETTING_DATA" of .xls.
    const std::vector<TTypedCell> Cells = {
        TypedText("date of the 1900 system only", "1900-02-29", vtDate),
        TypedText("date without a number in the 1900 system", "1899-12-30", vtDate),
        TypedText("year 0", "0000-01-01", vtDate),
        TypedText("error of .xls only", "#GETTING_DATA", vtError),
        TypedText("boolean of another name", "WAHR", vtBoolean),
        TypedNumber("percentage that is no number", std::numeric_limits<double>::infinity(), vtPercent),
    };
    struct TFormat
    {
        QString Name;
        // The cells that the file holds as texts, by row.
        std::vector<int> AsTexts;
        std::string Note;
    };
    const std::vector<TFormat> Formats = {
        {QStringLiteral("lost.xlsx"),
         {1, 2, 3, 4, 5},
         "Das Format .xlsx kann die Werte von 5 Zellen nicht als Datum, Zeit, Prozentzahl, Wahrheitswert oder "
         "Fehlerwert speichern; in der Datei stehen sie als Text:\n"
         "Tabellenblatt \"Tabelle1\", Zelle A2: \"1899-12-30\"\nTabellenblatt \"Tabelle1\", Zelle A3: \"0000-01-01\"\n"
         "Tabellenblatt \"Tabelle1\", Zelle A4: \"#GETTING_DATA\"\nTabellenblatt \"Tabelle1\", Zelle A5: \"WAHR\"\n"
         "Tabellenblatt \"Tabelle1\", Zelle A6: \"+Inf\""},
        {QStringLiteral("lost.ods"),
         {0, 2, 3, 4, 5},
         "Das Format .ods kann die Werte von 5 Zellen nicht als Datum, Zeit, Prozentzahl, Wahrheitswert oder "
         "Fehlerwert speichern; in der Datei stehen sie als Text:\n"
         "Tabellenblatt \"Tabelle1\", Zelle A1: \"1900-02-29\"\nTabellenblatt \"Tabelle1\", Zelle A3: \"0000-01-01\"\n"
         "Tabellenblatt \"Tabelle1\", Zelle A4: \"#GETTING_DATA\"\nTabellenblatt \"Tabelle1\", Zelle A5: \"WAHR\"\n"
         "Tabellenblatt \"Tabelle1\", Zelle A6: \"+Inf\""},
    };
    for (const TFormat& Format : Formats)
    {
        SCOPED_TRACE(Format.Name.toStdString());
        TWorkbook Workbook = TypedWorkbook(Cells);
        TSpreadsheetNotes Notes;
        TSavedChanges Changes;
        SaveWorkbook(Workbook, Path(Format.Name), &Notes, &Changes);
        ASSERT_EQ(Notes.size(), 1u);
        EXPECT_EQ(Notes[0], Format.Note);
        // The workbook is made what the file holds: the cells said become plain texts.
        Changes.ApplyTo(Workbook);
        std::vector<TTypedCell> Saved = Cells;
        for (const int Row : Format.AsTexts)
        {
            TTypedCell& Cell = Saved[std::size_t(Row)];
            Cell = TypedText(Cell.Name, Cell.Kind == ckNumber ? FloatToStr(Cell.Number) : Cell.Text, vtPlain);
        }
        ExpectTypedCells(Workbook.Sheet(0), Saved);
        ExpectTypedCells(LoadWorkbook(Path(Format.Name)).Sheet(0), Saved);
    }
}

TEST_F(SpreadsheetFile, XlsxSheetNamesAreMendedForTheFileOnly)
{
    TWorkbook Workbook;
    Workbook.Sheet(0).SetName("a[b]:c*d?e/f\\g");
    Workbook.AddSheet("'Zitat'");
    Workbook.AddSheet("SHEET1");
    Workbook.AddSheet("sheet1");
    Workbook.AddSheet(std::string(40, 'x'));
    Workbook.AddSheet(std::string(40, 'X'));
    Workbook.AddSheet("");
    Workbook.AddSheet(std::string(30, 'u') + "äöü");
    // Characters beyond U+FFFF are allowed; they count two toward the 31, as the format counts,
    // and a name is never cut between the two.
    Workbook.AddSheet("Größe \xF0\x9F\x98\x80");
    Workbook.AddSheet(std::string(29, 'e') + "\xF0\x9F\x98\x80");
    Workbook.AddSheet(std::string(30, 'f') + "\xF0\x9F\x98\x80");
    const std::vector<std::string> Expected{"a_b__c_d_e_f_g",
                                            "_Zitat_",
                                            "SHEET1",
                                            "sheet1 (2)",
                                            std::string(31, 'x'),
                                            std::string(27, 'X') + " (2)",
                                            "Sheet",
                                            std::string(30, 'u') + "ä",
                                            "Größe \xF0\x9F\x98\x80",
                                            std::string(29, 'e') + "\xF0\x9F\x98\x80",
                                            std::string(30, 'f')};
    EXPECT_EQ(XlsxSheetNames(Workbook), Expected);

    SaveWorkbook(Workbook, Path("names.xlsx"));
    EXPECT_EQ(Workbook.Sheet(0).Name(), "a[b]:c*d?e/f\\g");
    const TWorkbook Copy = LoadWorkbook(Path("names.xlsx"));
    ASSERT_EQ(Copy.SheetCount(), static_cast<int>(Expected.size()));
    for (int I = 0; I < Copy.SheetCount(); ++I)
        EXPECT_EQ(Copy.Sheet(I).Name(), Expected[static_cast<std::size_t>(I)]);
}

TEST_F(SpreadsheetFile, OdsSheetNamesFollowTheRulesBothFormatsShare)
{
    // The .ods writer kept names that the office programs rename on opening: the user found other
    // names than were saved. The rules of .xlsx that .ods shares apply; its length limit and its
    // refusal of line breaks do not.
    const struct
    {
        const char* Name;
        std::vector<std::string> Names;
        std::vector<std::string> InFile;
    } Cases[] = {
        {"apostrophes at either end", {"'quoted'", "it's"}, {"_quoted_", "it's"}},
        {"brackets, colon and the rest", {"a[b]c:d", "*?/\\"}, {"a_b_c_d", "____"}},
        {"equal but for case", {"Daten", "DATEN", "daten"}, {"Daten", "DATEN (2)", "daten (3)"}},
        {"empty", {""}, {"Sheet"}},
        {"long, and with line breaks", {std::string(40, 'x'), "a\r\nb\tc"}, {std::string(40, 'x'), "a\r\nb\tc"}},
        // A name from an .xls with a control character could never be saved as .ods, and the
        // table editor cannot rename sheets.
        {"characters XML cannot hold", {"Profil\x01", "\x1F\xEF\xBF\xBE\xEF\xBF\xBF\x7F"}, {"Profil_", "___\x7F"}},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TWorkbook Workbook;
        Workbook.Sheet(0).SetName(Case.Names[0]);
        for (std::size_t I = 1; I < Case.Names.size(); ++I)
            Workbook.AddSheet(Case.Names[I]);
        EXPECT_EQ(OdsSheetNames(Workbook), Case.InFile);
        SaveWorkbook(Workbook, Path("names.ods"));
        const TWorkbook Copy = LoadWorkbook(Path("names.ods"));
        ASSERT_EQ(Copy.SheetCount(), static_cast<int>(Case.InFile.size()));
        for (int I = 0; I < Copy.SheetCount(); ++I)
            EXPECT_EQ(Copy.Sheet(I).Name(), Case.InFile[static_cast<std::size_t>(I)]);
    }

    // The user learns of the new name as with .xlsx, in the interface language.
    TWorkbook Workbook;
    Workbook.Sheet(0).SetName("Profil\x01");
    InBothLanguages(
        [&](const std::string& ALanguage)
        {
            TSpreadsheetNotes Notes;
            SaveWorkbook(Workbook, Path("control.ods"), &Notes);
            EXPECT_EQ(Notes, TSpreadsheetNotes{(ALanguage == "de" ? "Das Format .ods erlaubt nicht jeden Namen eines "
                                                                    "Tabellenblatts; in der Datei heißen diese "
                                                                    "Tabellenblätter anders:"
                                                                  : "The .ods format does not allow every sheet name; "
                                                                    "in the file these sheets have other names:") +
                                               std::string("\n\"Profil\\x01\" → \"Profil_\"")});
        });
}

TEST_F(SpreadsheetFile, ChangedSheetNamesAreSaidOnceAtTheSave)
{
    // Names were changed for the file without a word.
    TWorkbook Workbook;
    Workbook.Sheet(0).SetName("Größe \xF0\x9F\x98\x80");
    TSpreadsheetNotes Notes;
    SaveWorkbook(Workbook, Path("kept.xlsx"), &Notes);
    EXPECT_TRUE(Notes.empty());
    EXPECT_EQ(LoadWorkbook(Path("kept.xlsx")).Sheet(0).Name(), "Größe \xF0\x9F\x98\x80");

    Workbook.AddSheet("a/b");
    Workbook.AddSheet("gut");
    Workbook.AddSheet("c:d");
    for (const char* Extension : {".xlsx", ".ods"})
    {
        SCOPED_TRACE(Extension);
        Notes.clear();
        SaveWorkbook(Workbook, Path(QStringLiteral("renamed") + QLatin1String(Extension)), &Notes);
        ASSERT_EQ(Notes.size(), 1u);
        EXPECT_EQ(Notes[0], "Das Format " + std::string(Extension) +
                                " erlaubt nicht jeden Namen eines Tabellenblatts; in der Datei heißen diese "
                                "Tabellenblätter anders:\n\"a/b\" → \"a_b\"\n\"c:d\" → \"c_d\"");
    }

    // A save that fails says nothing of names.
    Notes.clear();
    Workbook.Sheet(0).WriteText(0, 0, "no UTF-8 \xFF");
    EXPECT_THROW(SaveWorkbook(Workbook, Path("refused.xlsx"), &Notes), ESpreadsheet);
    EXPECT_TRUE(Notes.empty());

    // Thousands of names would make a message of thousands of lines.
    TWorkbook Many;
    for (int I = 0; I < 20; ++I)
        Many.AddSheet("?" + std::to_string(I));
    SaveWorkbook(Many, Path("many.xlsx"), &Notes);
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_EQ(std::count(Notes[0].begin(), Notes[0].end(), '\n'), 11) << Notes[0];
    EXPECT_TRUE(Notes[0].ends_with("\nund 10 weitere")) << Notes[0];
}

TEST_F(SpreadsheetFile, BrokenFilesRaiseOneErrorNamingTheFile)
{
    SaveWorkbook(AwkwardWorkbook(), Path("good.xlsx"));
    SaveWorkbook(AwkwardWorkbook(), Path("good.ods"));
    const QByteArray Xlsx = FileBytes(Path("good.xlsx"));
    const QByteArray Ods = FileBytes(Path("good.ods"));
    const QByteArray Xls = FileBytes(CFixtures + "workbook.xls");
    QByteArray Junk(3000, '\0');
    for (int I = 0; I < Junk.size(); ++I)
        Junk[I] = static_cast<char>((I * 7919 + 13) % 251);

    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
    };
    // An archive entry that claims four gigabytes, in the directory or in its local header: the
    // library would allocate them before it inflates a byte.
    const auto claimingHugeSize = [](QByteArray ABytes, const char* ASignature, int ASizeAt)
    {
        const qsizetype At = ABytes.indexOf(QByteArray(ASignature, 4));
        const char Huge[] = {'\x06', '\x00', '\x00', '\xFE'};
        ABytes.replace(At + ASizeAt, 4, QByteArray(Huge, 4));
        return ABytes;
    };
    const std::vector<TCase> Cases{
        {"huge-in-directory.xlsx", claimingHugeSize(Xlsx, "PK\x01\x02", 24)},
        {"huge-in-directory.ods", claimingHugeSize(Ods, "PK\x01\x02", 24)},
        {"huge-in-local-header.xlsx", claimingHugeSize(Xlsx, "PK\x03\x04", 22)},
        {"huge-in-local-header.ods", claimingHugeSize(Ods, "PK\x03\x04", 22)},
        // Found by fuzzing: members that inflate to less than they claim had liborcus parse
        // memory it never filled, which could end in its assertion and take the program down.
        {"orcus-parser-overrun.xlsx", FileBytes(CFixtures + "orcus-parser-overrun.xlsx")},
        // Found by fuzzing: the archive's directory as libzip reads it is empty, liborcus finds
        // the members elsewhere and read rows outside every sheet, which ended in its assertion.
        {"orcus-second-directory.ods", FileBytes(CFixtures + "orcus-second-directory.ods")},
        {"empty.xlsx", {}},
        {"empty.ods", {}},
        {"empty.xls", {}},
        {"junk.xlsx", Junk},
        {"junk.ods", Junk},
        {"junk.xls", Junk},
        {"truncated.xlsx", Xlsx.left(Xlsx.size() / 2)},
        {"truncated.ods", Ods.left(Ods.size() / 2)},
        {"truncated.xls", Xls.left(Xls.size() / 2)},
        {"swapped.xlsx", Ods},
        {"swapped.ods", Xlsx},
        {"swapped.xls", Xlsx},
        {"encrypted.xls", FileBytes(CFixtures + "encrypted.xls")},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const QString FileName = Path(Case.Name);
        WriteFile(FileName, Case.Bytes);
        const std::string Message = ErrorOf([&] { LoadWorkbook(FileName); });
        EXPECT_NE(Message.find("Die Tabelle \"" + FileName.toStdString() + "\" kann nicht gelesen werden: "),
                  std::string::npos)
            << Message;
        const std::string FromBytes = ErrorOf(
            [&]
            {
                WorkbookFromBytes(std::string_view(Case.Bytes.constData(), static_cast<std::size_t>(Case.Bytes.size())),
                                  SpreadsheetFormatOf(FileName), FileName);
            });
        EXPECT_EQ(FromBytes.substr(0, FromBytes.find(':')), Message.substr(0, Message.find(':')));
    }
    EXPECT_NE(ErrorOf([&] { LoadWorkbook(Path("encrypted.xls")); }).find("verschlüsselt"), std::string::npos);
    EXPECT_NE(ErrorOf([&] { LoadWorkbook(Path("missing.ods")); }).find("missing.ods"), std::string::npos);
    EXPECT_EQ(ErrorOf([&] { LoadWorkbook(Path("table.Csv")); }), "Unbekanntes Dateiformat (.Csv)");
}

TEST_F(SpreadsheetFile, EveryRepairedTextAndEveryLeftOutSheetIsNotedInEveryFormat)
{
    // .xls texts and sheet names in every format opened with U+FFFD and no note; one damaged .xls
    // sheet refused the whole workbook.
    MakeOds(Path("name.ods"), OdsContent("<table:table table:name=\"Bl\xFF\x61tt\"/>"));
    const std::string Replaced = "\xEF\xBF\xBD";
    const std::string Ending = "; sie wurden durch das Ersatzzeichen U+FFFD ersetzt.";
    const struct
    {
        const char* Name;
        QString File;
        std::vector<std::string> Sheets;
        TSpreadsheetNotes Notes;
    } Cases[] = {
        {"BIFF8 lone surrogates",
         CFixtures + "xls-biff8-lone-surrogates.xls",
         {"S" + Replaced + "1"},
         {"Die Texte von 4 Zellen enthielten UTF-16-Ersatzwerte (Surrogate) ohne ihren Partner" + Ending,
          "Der Name des Tabellenblatts \"S" + Replaced +
              "1\" enthielt UTF-16-Ersatzwerte (Surrogate) ohne ihren Partner" + Ending}},
        {".xlsx sheet name not UTF-8",
         CFixtures + "xlsx-sheet-name-not-utf8.xlsx",
         {"Bl" + Replaced + "att"},
         {"Der Name des Tabellenblatts \"Bl" + Replaced + "att\" enthielt Bytes, die kein gültiger UTF-8-Text sind" +
          Ending}},
        {".ods sheet name not UTF-8",
         Path("name.ods"),
         {"Bl" + Replaced + "att"},
         {"Der Name des Tabellenblatts \"Bl" + Replaced + "att\" enthielt Bytes, die kein gültiger UTF-8-Text sind" +
          Ending}},
        // A damaged sheet read on into the next one: the whole workbook was refused, or the
        // sheet showed one of its cells and no note.
        {".xls sheet without its end record",
         CFixtures + "xls-first-sheet-without-end-record.xls",
         {"Kaputt", "Gut"},
         {"Ein Tabellenblatt ist beschädigt; es enthält nur die Zellen vor der beschädigten Stelle:\nTabellenblatt "
          "\"Kaputt\", nach Zelle A1: das Tabellenblatt endet nicht"}},
        {".xls cell record of 2304 bytes",
         CFixtures + "xls-number-record-length-2304.xls",
         {"Zweites"},
         {"Ein Tabellenblatt ist beschädigt und fehlt:\nTabellenblatt \"Erstes\", vor der ersten Zelle: ein Eintrag "
          "reicht über das Ende des Tabellenblatts hinaus"}},
        {"second .xls sheet past the end",
         CFixtures + "xls-second-sheet-offset-beyond-end.xls",
         {"Eins"},
         {"Ein Tabellenblatt ist beschädigt und fehlt:\nTabellenblatt \"Zwei\": das Tabellenblatt beginnt hinter dem "
          "Ende der Arbeitsmappe"}},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TSpreadsheetNotes Notes;
        const TWorkbook Workbook = LoadWorkbook(Case.File, CDefaultCellBudget, &Notes);
        std::vector<std::string> Sheets;
        for (int I = 0; I < Workbook.SheetCount(); ++I)
            Sheets.push_back(Workbook.Sheet(I).Name());
        EXPECT_EQ(Sheets, Case.Sheets);
        EXPECT_EQ(Notes, Case.Notes);
    }
    EXPECT_EQ(CellsOf(LoadWorkbook(CFixtures + "xls-second-sheet-offset-beyond-end.xls").Sheet(0)), "0,0=Eins 1,0=42");
    // No sheet holds a cell of another.
    const TWorkbook WithoutEnd = LoadWorkbook(CFixtures + "xls-first-sheet-without-end-record.xls");
    EXPECT_EQ(CellsOf(WithoutEnd.Sheet(0)), "0,0=9");
    EXPECT_EQ(WithoutEnd.Sheet(1).CellCount(), 150u);
    const TWorkbook Long = LoadWorkbook(CFixtures + "xls-number-record-length-2304.xls");
    EXPECT_EQ(Long.Sheet(0).CellCount(), 4000u);

    // With no sheet that can be read the file is refused, naming the sheet.
    const std::string Message = ErrorOf([&] { LoadWorkbook(CFixtures + "xls-boundsheet-offset-zero.xls"); });
    EXPECT_TRUE(Message.ends_with(": Tabellenblatt \"S1\": das Tabellenblatt fehlt")) << Message;
}

TEST_F(SpreadsheetFile, OdsRowWithinARowIsReportedNamingSheetAndRow)
{
    // A row within a row refused the whole file, with the cells that opened before. It opens as
    // LibreOffice and Gnumeric show it (make_ods_row_within_row.py), without the inner row's 99,
    // and the user is told once where such a row stood.
    MakeOds(Path("rows.ods"), OdsContent("<table:table table:name=\"Profil\"><table:table-row>"
                                         "<table:table-row/></table:table-row><table:table-row>"
                                         "<table:table-row/></table:table-row></table:table>"));
    struct TCase
    {
        const char* Name;
        QString File;
        const char* Cells;
        const char* German;
        const char* English;
    };
    const TCase Cases[] = {
        {"one row, by the office suites", CFixtures + "ods-row-within-repeated-row.ods",
         "0,0=10 1,0=20 2,0=20 3,0=20 4,0=30",
         "Die Zeile 2 des Tabellenblatts \"Messungen\" enthält eine weitere Zeile; deren Zellen wurden ausgelassen.",
         "Row 2 of sheet \"Messungen\" holds another row; its cells were left out."},
        {"two rows", Path("rows.ods"), "",
         "2 Zeilen enthalten eine weitere Zeile, die erste ist Zeile 1 des Tabellenblatts \"Profil\"; die Zellen der "
         "inneren Zeilen wurden ausgelassen.",
         "2 rows hold another row, the first is row 1 of sheet \"Profil\"; the cells of the inner rows were left out."},
    };
    InBothLanguages(
        [&](const std::string& ALanguage)
        {
            for (const TCase& Case : Cases)
            {
                SCOPED_TRACE(Case.Name);
                TSpreadsheetNotes Notes;
                const TWorkbook Workbook = LoadWorkbook(Case.File, CDefaultCellBudget, &Notes);
                ASSERT_EQ(Workbook.SheetCount(), 1);
                EXPECT_EQ(CellsOf(Workbook.Sheet(0)), Case.Cells);
                EXPECT_EQ(Notes, TSpreadsheetNotes{ALanguage == "de" ? Case.German : Case.English});
            }
        });
}

TEST_F(SpreadsheetFile, OdsRowsOutsideEverySheetAreIgnored)
{
    // liborcus ended the program on a row of a row group or of header rows that no sheet holds,
    // and such files were refused whole. No sheet holds such rows: the sheets read as they are.
    const std::string Cell = "<table:table-cell office:value-type=\"float\" office:value=\"45\"/>";
    const std::string Row = "<table:table-row>" + Cell + "</table:table-row>";
    const std::string Sheet = "<table:table table:name=\"T\">" + Row + "</table:table>";
    const std::vector<std::pair<const char*, std::string>> Cases = {
        {"header rows before the sheet", "<table:table-header-rows>" + Row + "</table:table-header-rows>" + Sheet},
        {"header rows after the sheet", Sheet + "<table:table-header-rows>" + Row + "</table:table-header-rows>"},
        {"row group in another element", "<table:tabl>"
                                         "<table:table-row-group>" +
                                             Row + "</table:table-row-group></table:tabl>" + Sheet},
        {"row beside the sheets", Row + Sheet},
    };
    for (const auto& [Name, Tables] : Cases)
    {
        SCOPED_TRACE(Name);
        MakeOds(Path("outside.ods"), OdsContent(Tables));
        const TWorkbook Workbook = LoadWorkbook(Path("outside.ods"));
        ASSERT_EQ(Workbook.SheetCount(), 1);
        EXPECT_EQ(CellsOf(Workbook.Sheet(0)), "0,0=45");
    }
    MakeOds(Path("outside.ods"), OdsContent("<table:table-row-group>" + Row + "</table:table-row-group>"));
    EXPECT_NE(ErrorOf([&] { LoadWorkbook(Path("outside.ods")); }).find("kein Tabellenblatt"), std::string::npos);
}

TEST_F(SpreadsheetFile, OdsNumberStylesLeaveTheValuesAsTheyAre)
{
    // Office suites give every formatted cell a style that names a number style; liborcus ended
    // the program on each number style. The values read as they do without a format: dates and
    // times as ISO text, numbers as numbers.
    const std::vector<std::pair<const char*, std::string>> NumberStyles = {
        {"date", "<number:date-style style:name=\"N\"><number:day number:style=\"long\"/><number:text>.</number:text>"
                 "<number:month/><number:text>.</number:text><number:year/></number:date-style>"},
        {"date and time",
         "<number:date-style style:name=\"N\"><number:year/><number:text>-</number:text><number:month/>"
         "<number:text> </number:text><number:hours/><number:text>:</number:text><number:minutes/>"
         "</number:date-style>"},
        {"time", "<number:time-style style:name=\"N\" number:truncate-on-overflow=\"false\"><number:hours/>"
                 "<number:text>:</number:text><number:minutes/><number:text>:</number:text>"
                 "<number:seconds number:decimal-places=\"1\"/></number:time-style>"},
        {"number", "<number:number-style style:name=\"N\"><number:number number:decimal-places=\"2\" "
                   "number:min-integer-digits=\"1\" number:grouping=\"true\"/></number:number-style>"},
        {"scientific", "<number:number-style style:name=\"N\"><number:scientific-number number:decimal-places=\"2\" "
                       "number:min-exponent-digits=\"2\"/></number:number-style>"},
        {"fraction", "<number:number-style style:name=\"N\"><number:fraction number:min-numerator-digits=\"1\" "
                     "number:min-denominator-digits=\"1\"/></number:number-style>"},
        {"percentage", "<number:percentage-style style:name=\"N\"><number:number number:decimal-places=\"1\"/>"
                       "<number:text>%</number:text></number:percentage-style>"},
        {"currency", "<number:currency-style style:name=\"N\"><number:number number:decimal-places=\"2\"/>"
                     "<number:text> </number:text><number:currency-symbol>€</number:currency-symbol>"
                     "</number:currency-style>"},
        {"boolean", "<number:boolean-style style:name=\"N\"><number:boolean/></number:boolean-style>"},
        {"text", "<number:text-style style:name=\"N\"><number:text>Wert: </number:text><number:text-content/>"
                 "</number:text-style>"},
        {"negative in red", "<number:number-style style:name=\"N0\"><number:number/></number:number-style>"
                            "<number:number-style style:name=\"N\"><style:text-properties fo:color=\"#ff0000\" "
                            "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\"/>"
                            "<number:text>-</number:text><number:number/>"
                            "<style:map style:condition=\"value()&gt;=0\" style:apply-style-name=\"N0\"/>"
                            "</number:number-style>"},
    };
    const auto Cell = [](const std::string& AAttributes)
    { return "<table:table-cell table:style-name=\"ce1\" " + AAttributes + "><text:p>x</text:p></table:table-cell>"; };
    const std::string Tables = "<table:table table:name=\"T\"><table:table-row>" +
                               Cell("office:value-type=\"date\" office:date-value=\"2024-03-05\"") +
                               Cell("office:value-type=\"date\" office:date-value=\"2024-03-05T14:30:00\"") +
                               Cell("office:value-type=\"time\" office:time-value=\"PT14H30M00S\"") +
                               Cell("office:value-type=\"float\" office:value=\"-1234.5\"") +
                               Cell("office:value-type=\"percentage\" office:value=\"0.25\"") +
                               Cell("office:value-type=\"currency\" office:currency=\"EUR\" office:value=\"3.5\"") +
                               Cell("office:value-type=\"boolean\" office:boolean-value=\"true\"") +
                               Cell("office:value-type=\"string\"") + "</table:table-row></table:table>";
    for (const auto& [Name, NumberStyle] : NumberStyles)
    {
        SCOPED_TRACE(Name);
        MakeOds(Path("styled.ods"),
                OdsContent(Tables, NumberStyle + "<style:style style:name=\"ce1\" style:family=\"table-cell\" "
                                                 "style:data-style-name=\"N\"/>"));
        EXPECT_EQ(CellsOf(LoadWorkbook(Path("styled.ods")).Sheet(0)),
                  "0,0=2024-03-05 0,1=2024-03-05T14:30:00 0,2=14:30:00 0,3=-1234.5 0,4=0.25 0,5=3.5 0,6=TRUE 0,7=x");
    }
}

TEST_F(SpreadsheetFile, OdsNamedRangesAreNoObstacle)
{
    // Office suites name a range by its sheet and cells; such files were refused as having an
    // invalid cell address. The workbook keeps no names, the cells read as ever.
    for (const char* Range : {"$T.$A$1:.$B$2", "$'a.b'.$A$1:$'a.b'.$B$2", "T.A1", ".A1:.B1"})
    {
        SCOPED_TRACE(Range);
        MakeOds(Path("named.ods"),
                OdsContent("<table:table table:name=\"T\"><table:table-row>"
                           "<table:table-cell office:value-type=\"float\" office:value=\"45\"/>"
                           "</table:table-row></table:table><table:named-expressions>"
                           "<table:named-range table:name=\"Daten\" table:base-cell-address=\"$T.$A$1\" "
                           "table:cell-range-address=\"" +
                           std::string(Range) + "\"/></table:named-expressions>"));
        EXPECT_EQ(CellsOf(LoadWorkbook(Path("named.ods")).Sheet(0)), "0,0=45");
    }
}

TEST_F(SpreadsheetFile, OdsWithBrokenMarkupIsRefusedNamingTheFile)
{
    // Found by fuzzing: liborcus's XML parser read past the end of content.xml or ended the
    // program on broken markup. What the parser itself finds wrong it says in English words of
    // its own, which the message does not pass on.
    const std::string Document = "<office:document-content "
                                 "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                                 "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                                 "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\">";
    const std::string End = "</office:automatic-styles></office:document-content>";
    const struct
    {
        const char* Name;
        std::string Content;
        const char* Reason;
    } Cases[] = {
        {"reference running past the declaration", "<?xml a=\"&b\"?>;", "unvollständiger Verweis"},
        {"reference without its end in a value", Document + "<a b=\"&lt\"/>" + End, "unvollständiger Verweis"},
        {"value cut off", Document + "<a b=\"&amp;", "Attributwert ohne Ende"},
        {"value in single quotes cut off", Document + "<a b='&amp;", "Attributwert ohne Ende"},
        {"comment cut off", Document + "<!-- x", "Kommentar ohne Ende"},
        {"CDATA cut off", Document + "<![CDATA[", "CDATA-Abschnitt ohne Ende"},
        {"comment as the last of an open document", Document + "<!---->", "das Wurzelelement endet nicht"},
        {"elements that do not nest", Document + "<a></b></office:document-content>", "nicht richtig verschachtelt"},
        {"attribute twice", Document + "<a b=\"1\" b=\"2\"/></office:document-content>",
         "das Attribut \"b\" steht zweimal im selben Element"},
        {"text before the root", "x" + Document + "</office:document-content>",
         "beschädigtes XML in \"content.xml\" bei Byte"},
        // These gave the byte without a reason, or "&foo;" read as the text "foo;".
        {"document type declaration", "<!DOCTYPE office:document-content>" + Document + "</office:document-content>",
         "beschädigtes XML in \"content.xml\" bei Byte 0: eine Dokumenttyp-Deklaration (<!DOCTYPE ...>), die das "
         "Format nicht vorsieht"},
        {"name of two prefixes", Document + "<x:y:z/></office:document-content>",
         "beschädigtes XML in \"content.xml\" bei Byte 222: ungültiger Name: ein Doppelpunkt steht nur einmal"},
        {"unknown entity in a cell",
         OdsContent("<table:table table:name=\"T\"><table:table-row><table:table-cell><text:p>&foo;</text:p>"
                    "</table:table-cell></table:table-row></table:table>"),
         "unbekannter Verweis \"&foo;\""},
        {"character reference beyond U+10FFFF in a cell",
         OdsContent("<table:table table:name=\"T\"><table:table-row><table:table-cell><text:p>&#2147483647;</text:p>"
                    "</table:table-cell></table:table-row></table:table>"),
         "Zeichenverweis jenseits von U+10FFFF"},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        MakeOds(Path("broken.ods"), Case.Content);
        const std::string Message = ErrorOf([&] { LoadWorkbook(Path("broken.ods")); });
        EXPECT_TRUE(
            Message.starts_with("Die Tabelle \"" + Path("broken.ods").toStdString() + "\" kann nicht gelesen werden: "))
            << Message;
        EXPECT_NE(Message.find(Case.Reason), std::string::npos) << Message;
    }

    // liborcus ended the program on properties of columns or rows in a style of another family;
    // the workbook keeps no styles, and the cells read.
    MakeOds(Path("styles.ods"),
            OdsContent("<table:table table:name=\"T\"><office:automatic-styles><style:style style:name=\"c\" "
                       "style:family=\"table-cell\"><style:table-column-properties/><style:table-row-properties/>"
                       "</style:style></office:automatic-styles><table:table-row><table:table-cell "
                       "office:value-type=\"float\" office:value=\"7\"/></table:table-row></table:table>",
                       "<style:style style:name=\"r\" style:family=\"table-column\"><style:table-row-properties/>"
                       "</style:style>"));
    EXPECT_EQ(CellsOf(LoadWorkbook(Path("styles.ods")).Sheet(0)), "0,0=7");
}

TEST_F(SpreadsheetFile, ReadingStopsAtTheCellBudgetAndAtTheSheetsEdge)
{
    TWorkbook Workbook;
    for (int I = 0; I < 100; ++I)
        Workbook.Sheet(0).WriteNumber(I, 0, I);
    for (const QString& Name : {QStringLiteral("hundred.xlsx"), QStringLiteral("hundred.ods")})
    {
        SaveWorkbook(Workbook, Path(Name));
        EXPECT_EQ(LoadWorkbook(Path(Name), 200).Sheet(0).CellCount(), 100u);
        EXPECT_NE(ErrorOf([&] { LoadWorkbook(Path(Name), 50); }).find("mehr Zellen"), std::string::npos);
    }
    EXPECT_NE(ErrorOf([&] { LoadWorkbook(CFixtures + "workbook.xls", 5); }).find("mehr Zellen"), std::string::npos);

    // A repeat count that would fill the whole sheet, and a cell behind its last column.
    MakeOds(Path("repeat.ods"),
            OdsContent("<table:table table:name=\"T\"><table:table-row table:number-rows-repeated=\"1048576\">"
                       "<table:table-cell office:value-type=\"float\" office:value=\"1\" "
                       "table:number-columns-repeated=\"16384\"/></table:table-row></table:table>"));
    EXPECT_NE(ErrorOf([&] { LoadWorkbook(Path("repeat.ods"), 1000); }).find("mehr Zellen"), std::string::npos);
    // The cells across the row fit the budget, their copies down the sheet do not.
    EXPECT_NE(ErrorOf([&] { LoadWorkbook(Path("repeat.ods")); }).find("mehr Zellen"), std::string::npos);
    MakeOds(Path("wide.ods"), OdsContent("<table:table table:name=\"T\"><table:table-row>"
                                         "<table:table-cell table:number-columns-repeated=\"16384\"/>"
                                         "<table:table-cell office:value-type=\"float\" office:value=\"1\"/>"
                                         "</table:table-row></table:table>"));
    EXPECT_NE(ErrorOf([&] { LoadWorkbook(Path("wide.ods")); }).find("außerhalb"), std::string::npos);
}

TEST_F(SpreadsheetFile, SaveWritesNothingForOtherExtensionsAndKeepsTheOldFileOnFailure)
{
    const TWorkbook Workbook = AwkwardWorkbook();
    // ".xls" was called an unknown format, though it opens.
    InBothLanguages(
        [&](const std::string& ALanguage)
        {
            EXPECT_EQ(ErrorOf([&] { SaveWorkbook(Workbook, Path("table.xls")); }),
                      ALanguage == "de" ? "Das Format .xls wird nur gelesen, nicht geschrieben; eine Tabelle lässt "
                                          "sich als .xlsx oder .ods speichern"
                                        : "The .xls format is read but not written; a spreadsheet can be saved as "
                                          ".xlsx or .ods");
        });
    // It named no format that can be saved.
    EXPECT_EQ(ErrorOf([&] { SaveWorkbook(Workbook, Path("table.csv")); }),
              "Unbekanntes Dateiformat (.csv); eine Tabelle lässt sich als .xlsx oder .ods speichern");
    EXPECT_FALSE(QFile::exists(Path("table.xls")));
    EXPECT_FALSE(QFile::exists(Path("table.csv")));
    // A name without an extension gave "Unbekanntes Dateiformat ()": the formats that can be saved
    // are named instead.
    for (const char* Name : {"table", "table."})
    {
        EXPECT_EQ(ErrorOf([&] { SaveWorkbook(Workbook, Path(Name)); }),
                  "Der Dateiname hat keine Endung; eine Tabelle lässt sich als .xlsx oder .ods speichern")
            << Name;
        EXPECT_FALSE(QFile::exists(Path(Name)));
    }

    // A workbook that cannot be written (a text that is no UTF-8) leaves the old file as it was.
    const QString FileName = Path("old.xlsx");
    SaveWorkbook(Workbook, FileName);
    const QByteArray Before = FileBytes(FileName);
    TWorkbook Unwritable;
    Unwritable.Sheet(0).WriteText(0, 0, "no UTF-8 \xFF");
    const std::string Message = ErrorOf([&] { SaveWorkbook(Unwritable, FileName); });
    EXPECT_NE(Message.find("Die Tabelle \"" + FileName.toStdString() + "\" kann nicht gespeichert werden"),
              std::string::npos)
        << Message;
    EXPECT_EQ(FileBytes(FileName), Before);
}

TEST_F(SpreadsheetFile, FileErrorsNameTheSystemsReasonAndOnlyRegularFilesAreUsed)
{
    // Opening a FIFO hung the table editor and saving over one replaced it by a file; errors said
    // only that the file could not be opened or written.
    const TWorkbook Workbook = AwkwardWorkbook();
    ASSERT_TRUE(QDir(FFolder.path()).mkdir(QStringLiteral("folder.xlsx")));
    SaveWorkbook(Workbook, Path("locked.ods"));
    QFile(Path("locked.ods")).setPermissions(QFileDevice::Permissions());
    const bool PermissionsHold = !QFile(Path("locked.ods")).open(QIODevice::ReadOnly); // not for root
    const struct
    {
        const char* Name;
        std::function<void()> Run;
        std::string Reason;
        bool Applies;
    } Rows[] = {
        {"open a missing file", [&] { LoadWorkbook(Path("missing.xlsx")); }, std::strerror(ENOENT), true},
        {"open a folder", [&] { LoadWorkbook(Path("folder.xlsx")); }, "keine gewöhnliche Datei", true},
        {"open without permission", [&] { LoadWorkbook(Path("locked.ods")); }, std::strerror(EACCES), PermissionsHold},
        {"save into a missing folder", [&] { SaveWorkbook(Workbook, Path("missing/x.ods")); },
         "der Ordner existiert nicht", true},
        {"save over a folder", [&] { SaveWorkbook(Workbook, Path("folder.xlsx")); }, "keine gewöhnliche Datei", true},
    };
    for (const auto& Row : Rows)
    {
        if (!Row.Applies)
            continue;
        SCOPED_TRACE(Row.Name);
        const std::string Message = ErrorOf(Row.Run);
        EXPECT_NE(Message.find(FFolder.path().toStdString()), std::string::npos) << Message;
        EXPECT_NE(Message.find(Row.Reason), std::string::npos) << Message;
    }

    for (const QString& Name : {QStringLiteral("fifo.xlsx"), QStringLiteral("fifo.ods"), QStringLiteral("fifo.xls")})
    {
        SCOPED_TRACE(Name.toStdString());
        ASSERT_EQ(::mkfifo(QFile::encodeName(Path(Name)).constData(), 0600), 0);
        EXPECT_NE(ErrorOf([&] { LoadWorkbook(Path(Name)); }).find("keine gewöhnliche Datei"), std::string::npos);
        if (SpreadsheetFormatOf(Name) != sfXls)
        {
            EXPECT_NE(ErrorOf([&] { SaveWorkbook(Workbook, Path(Name)); }).find("keine gewöhnliche Datei"),
                      std::string::npos);
        }
        EXPECT_FALSE(QFileInfo(Path(Name)).isFile());
    }
}

TEST_F(SpreadsheetFile, SavingUsesNoTemporaryFolderAndAFullDiskNamesTheReason)
{
    // Every save made a folder in the system's temporary folder, which a killed save left behind
    // with a partial workbook. The workbook is made in memory and written beside the target as
    // documents are; where no temporary folder can be made at all, saving still works.
    const TWorkbook Workbook = AwkwardWorkbook();
    const QByteArray OldTemp = qgetenv("TMPDIR");
    WriteFile(Path("no-folder"), "a file where the temporary folder would be");
    qputenv("TMPDIR", QFile::encodeName(Path("no-folder")));
    for (const QString& Name : {QStringLiteral("new.xlsx"), QStringLiteral("new.ods")})
        EXPECT_NO_THROW(SaveWorkbook(Workbook, Path(Name))) << Name.toStdString();
    qputenv("TMPDIR", OldTemp);
    ExpectSameWorkbook(LoadWorkbook(Path("new.ods")), Workbook, 0);

    // A full disk: the old file stays, nothing is left beside it, the message says why.
    const QByteArray Before = FileBytes(Path("new.ods"));
    TWorkbook Large;
    for (int I = 0; I < 20000; ++I)
        Large.Sheet(0).WriteNumber(I, 0, I * 0.1);
    std::string Message;
    {
        TFileSizeLimit Limit(static_cast<rlim_t>(Before.size() + 100));
        ASSERT_TRUE(Limit.Active);
        Message = ErrorOf([&] { SaveWorkbook(Large, Path("new.ods")); });
    }
    EXPECT_NE(Message.find(Path("new.ods").toStdString()), std::string::npos) << Message;
    EXPECT_NE(Message.find(": die Datei wird größer, als das Dateisystem erlaubt"), std::string::npos) << Message;
    EXPECT_EQ(FileBytes(Path("new.ods")), Before);
    EXPECT_EQ(QDir(FFolder.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("new.ods"), QStringLiteral("new.xlsx"), QStringLiteral("no-folder")}));
}

TEST_F(SpreadsheetFile, DamagedXlsFailsOnItsCells)
{
    // Found by fuzzing the library read before: a damaged file that declares a first sheet of
    // 20001 x 61 cells, whose records do not fit together.
    const std::string Message = ErrorOf([&] { LoadWorkbook(CFixtures + "freexl-keeps-a-sheet.xls"); });
    EXPECT_NE(Message.find("2 Tabellenblätter sind beschädigt:\nTabellenblatt \"Messungen\", vor der ersten Zelle: "
                           "ein Eintrag reicht über das Ende des Tabellenblatts hinaus"),
              std::string::npos)
        << Message;
}

// The table editor writes the shown workbook on a thread of its own while its grid goes on looking
// cells up as the user scrolls: each format holds what a save without lookups beside it holds.
TEST(SpreadsheetSave, AWorkbookWrittenWhileAnotherThreadLooksUpItsCellsGivesTheSameFile)
{
    constexpr int CRows = 20000;
    TWorkbook Workbook;
    TWorksheet& Sheet = Workbook.Sheet(0);
    for (int Row = 0; Row < CRows; ++Row)
    {
        Sheet.WriteNumber(Row, 0, Row * 0.5);
        Sheet.WriteText(Row, 2, "Probe " + std::to_string(Row % 13));
    }
    const struct
    {
        const char* Name;
        QByteArray (*Bytes)(const TWorkbook&, TSavedChanges*);
        std::vector<std::string> Parts;
    } Formats[] = {
        {"xlsx", XlsxWorkbookBytes, {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml"}},
        {"ods", OdsWorkbookBytes, {"content.xml"}},
    };
    for (const auto& Format : Formats)
    {
        SCOPED_TRACE(Format.Name);
        const auto Parts = [&](const QByteArray& AFile)
        {
            const TZipArchive Archive(std::string_view(AFile.constData(), static_cast<std::size_t>(AFile.size())));
            std::vector<QByteArray> Result;
            for (const std::string& Part : Format.Parts)
                Result.push_back(Archive.Read(Part));
            return Result;
        };
        const std::vector<QByteArray> Quiet = Parts(Format.Bytes(Workbook, nullptr));
        std::atomic<bool> Written = false;
        QByteArray Beside;
        std::thread Writer(
            [&]
            {
                Beside = Format.Bytes(Workbook, nullptr);
                Written = true;
            });
        // As the grid looks cells up: row after row, anywhere in the sheet.
        std::size_t Found = 0;
        for (int Row = 0; !Written; Row = (Row + 7919) % CRows)
            Found += Sheet.FindCell(Row, 0) != nullptr;
        Writer.join();
        EXPECT_GT(Found, 0u);
        EXPECT_TRUE(Parts(Beside) == Quiet);
    }
}

namespace
{
// The archive with the modification times of its members set to nothing, in the local headers and
// the central directory: libzip stamps each member with the clock of when it was added.
QByteArray WithoutTimes(QByteArray AZip)
{
    const auto Byte = [&](qsizetype AAt) { return unsigned(static_cast<unsigned char>(AZip[AAt])); };
    const auto Read16 = [&](qsizetype AAt) { return Byte(AAt) | Byte(AAt + 1) << 8; };
    const auto Read32 = [&](qsizetype AAt) { return Read16(AAt) | Read16(AAt + 2) << 16; };
    for (qsizetype At = 0; At + 46 <= AZip.size();)
    {
        if (Read32(At) == 0x04034b50)
        {
            std::memset(AZip.data() + At + 10, 0, 4);
            At += 30 + Read16(At + 26) + Read16(At + 28) + Read32(At + 18);
        }
        else if (Read32(At) == 0x02014b50)
        {
            std::memset(AZip.data() + At + 12, 0, 4);
            At += 46 + Read16(At + 28) + Read16(At + 30) + Read16(At + 32);
        }
        else
            break;
    }
    return AZip;
}

// The archive libzip alone makes of the members (name and bytes, in order), deflated as it
// deflates them by default at zlib's default level; "mimetype" stored.
QByteArray LibzipArchive(const std::vector<std::pair<std::string, QByteArray>>& AMembers)
{
    zip_error_t Error;
    zip_error_init(&Error);
    zip_source_t* Target = zip_source_buffer_create(nullptr, 0, 0, &Error);
    zip_source_keep(Target);
    zip_t* Archive = zip_open_from_source(Target, ZIP_TRUNCATE, &Error);
    for (const auto& [Name, Bytes] : AMembers)
    {
        const zip_int64_t Index = zip_file_add(
            Archive, Name.c_str(), zip_source_buffer(Archive, Bytes.constData(), zip_uint64_t(Bytes.size()), 0),
            ZIP_FL_ENC_UTF_8);
        const bool Stored = Name == "mimetype";
        zip_set_file_compression(Archive, zip_uint64_t(Index), Stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, Stored ? 0 : 6);
    }
    QByteArray Result;
    zip_stat_t Stat;
    if (zip_close(Archive) == 0 && zip_source_stat(Target, &Stat) == 0 && zip_source_open(Target) == 0)
    {
        Result.resize(qsizetype(Stat.size));
        if (zip_source_read(Target, Result.data(), Stat.size) != zip_int64_t(Stat.size))
            Result.clear();
        zip_source_close(Target);
    }
    zip_source_free(Target);
    zip_error_fini(&Error);
    return Result;
}

// The members of an archive, name and inflated bytes, in the archive's order.
std::vector<std::pair<std::string, QByteArray>> ZipMembers(const QByteArray& AZip)
{
    zip_error_t Error;
    zip_error_init(&Error);
    zip_source_t* Source = zip_source_buffer_create(AZip.constData(), zip_uint64_t(AZip.size()), 0, &Error);
    zip_t* Archive = zip_open_from_source(Source, ZIP_RDONLY | ZIP_CHECKCONS, &Error);
    zip_error_fini(&Error);
    std::vector<std::pair<std::string, QByteArray>> Result;
    if (!Archive)
        return Result;
    for (zip_int64_t I = 0; I < zip_get_num_entries(Archive, 0); ++I)
    {
        const char* Name = zip_get_name(Archive, zip_uint64_t(I), 0);
        Result.emplace_back(Name, ZipMember(AZip, Name));
    }
    zip_discard(Archive);
    return Result;
}
} // namespace

TEST(SpreadsheetSave, PartsDeflatedWhileTheyAreMadeGiveTheArchiveOfTheWholeParts)
{
    // Parts of many pieces of markup each, texts shared and not, in two sheets; the last cell of
    // the second sheet lies beyond the pieces deflated before it.
    TWorkbook Workbook = AwkwardWorkbook();
    TWorksheet& Sheet = Workbook.AddSheet("Viele");
    for (int Row = 0; Row < 12000; ++Row)
    {
        Sheet.WriteNumber(Row, 0, Row * 0.37 + 1e-9 * Row * Row);
        Sheet.WriteText(Row, 1, "Probe " + std::to_string(Row % 97));
        Sheet.WriteText(Row, 3, "Einzeln " + std::to_string(Row));
    }
    const struct
    {
        const char* Suffix;
        TSpreadsheetFormat Format;
        QByteArray (*Bytes)(const TWorkbook&, TSavedChanges*);
    } Formats[] = {{"xlsx", sfXlsx, XlsxWorkbookBytes}, {"ods", sfOds, OdsWorkbookBytes}};
    QTemporaryDir Folder;
    for (const auto& Format : Formats)
    {
        SCOPED_TRACE(Format.Suffix);
        const QByteArray Written = Format.Bytes(Workbook, nullptr);
        const std::vector<std::pair<std::string, QByteArray>> Members = ZipMembers(Written);
        ASSERT_GE(Members.size(), 3u);
        const auto Largest =
            std::max_element(Members.begin(), Members.end(),
                             [](const auto& A, const auto& B) { return A.second.size() < B.second.size(); });
        EXPECT_GT(Largest->second.size(), 4 << 16) << Largest->first;
        EXPECT_EQ(WithoutTimes(Written), WithoutTimes(LibzipArchive(Members)));
        TWorkbook Read = WorkbookFromBytes(std::string_view(Written.constData(), std::size_t(Written.size())),
                                           Format.Format, QStringLiteral("x"));
        // The archive's order of sheets is that of the workbook; ".ods" keeps no empty sheet's size.
        ExpectSameWorkbook(Read, Workbook, 0);

        // A text that cannot be written, in the last cell: the old file stays as it was.
        const QString FileName = Folder.filePath(QStringLiteral("alt.") + Format.Suffix);
        SaveWorkbook(Workbook, FileName);
        QFile Old(FileName);
        ASSERT_TRUE(Old.open(QIODevice::ReadOnly));
        const QByteArray Before = Old.readAll();
        Old.close();
        TWorkbook Refused = AwkwardWorkbook();
        TWorksheet& Last = Refused.AddSheet("Viele");
        for (int Row = 0; Row < 12000; ++Row)
            Last.WriteNumber(Row, 0, Row);
        Last.WriteText(12000, 0, std::string("kein \xC3\x28 UTF-8"));
        EXPECT_THROW(SaveWorkbook(Refused, FileName), ESpreadsheet);
        ASSERT_TRUE(Old.open(QIODevice::ReadOnly));
        EXPECT_TRUE(Old.readAll() == Before);
    }
}
