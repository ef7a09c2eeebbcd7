#include "Mathematik/Translate.h"
#include "Model/Spreadsheet/SpreadsheetAdapters.h"
#include "Model/Spreadsheet/SpreadsheetFile.h"
#include "SpreadsheetTestSupport.h"
#include "TestFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zip.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
const QString CFixtures = QStringLiteral(VLT_FIXTURES "/spreadsheet/");

using TParts = std::map<std::string, std::string>;

// An archive of the parts, written to the file.
void MakeArchive(const QString& AFileName, const TParts& AParts)
{
    int Error = 0;
    zip_t* Archive = zip_open(QFile::encodeName(AFileName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &Error);
    ASSERT_NE(Archive, nullptr);
    for (const auto& [Name, Bytes] : AParts)
        ASSERT_GE(zip_file_add(Archive, Name.c_str(), zip_source_buffer(Archive, Bytes.data(), Bytes.size(), 0), 0), 0);
    ASSERT_EQ(zip_close(Archive), 0);
}

const std::string CMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

std::string Relationships(const std::vector<std::pair<std::string, std::string>>& AKindsAndTargets)
{
    std::string Result = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    int Id = 0;
    for (const auto& [Kind, Target] : AKindsAndTargets)
        Result += "<Relationship Id=\"rId" + std::to_string(++Id) +
                  "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + Kind +
                  "\" Target=\"" + Target + "\"/>";
    return Result + "</Relationships>";
}

std::string WorkbookXml(const std::string& AWorkbookPr = {})
{
    return "<workbook xmlns=\"" + CMain +
           "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" + AWorkbookPr +
           "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
}

// A workbook of the sheets "S1", "S2" and "S3", each naming the relationship of that id.
std::string ThreeSheetsWorkbookXml(const std::array<const char*, 3>& ARelationshipIds)
{
    std::string Sheets;
    for (std::size_t I = 0; I < ARelationshipIds.size(); ++I)
        Sheets += "<sheet name=\"S" + std::to_string(I + 1) + "\" sheetId=\"" + std::to_string(I + 1) + "\" r:id=\"" +
                  ARelationshipIds[I] + "\"/>";
    return "<workbook xmlns=\"" + CMain +
           "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>" + Sheets +
           "</sheets></workbook>";
}

std::string SheetXml(const std::string& ASheetData)
{
    return "<worksheet xmlns=\"" + CMain + "\"><sheetData>" + ASheetData + "</sheetData></worksheet>";
}

std::string StylesXml(const std::string& ANumFmts, const std::vector<int>& ACellFormats)
{
    std::string Xfs;
    for (const int Id : ACellFormats)
        Xfs += "<xf numFmtId=\"" + std::to_string(Id) + "\"/>";
    return "<styleSheet xmlns=\"" + CMain + "\"><numFmts>" + ANumFmts + "</numFmts><cellXfs>" + Xfs +
           "</cellXfs></styleSheet>";
}

// A workbook of one sheet "S" at the usual places, with shared strings and styles.
TParts XlsxParts(const std::string& ASheetData, const std::string& AStyles = StylesXml({}, {0}),
                 const std::string& AWorkbook = WorkbookXml())
{
    return {{"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
            {"_rels/.rels", Relationships({{"officeDocument", "xl/workbook.xml"}})},
            {"xl/workbook.xml", AWorkbook},
            {"xl/_rels/workbook.xml.rels", Relationships({{"worksheet", "worksheets/sheet1.xml"},
                                                          {"sharedStrings", "sharedStrings.xml"},
                                                          {"styles", "styles.xml"}})},
            {"xl/worksheets/sheet1.xml", SheetXml(ASheetData)},
            {"xl/sharedStrings.xml", "<sst xmlns=\"" + CMain + "\"><si><t>Text</t></si></sst>"},
            {"xl/styles.xml", AStyles}};
}

// The cells of the sheet as the table editor shows them, row after row: "B2=text", numbers
// marked "#" ("C1=#2.5").
std::string ShownCells(const TWorksheet& ASheet)
{
    std::string Result;
    for (const TCellPosition& P : ASheet.SortedPositions())
        Result += (Result.empty() ? "" : " ") + ColumnLetters(P.Col) + std::to_string(P.Row + 1) + "=" +
                  (ASheet.GetKind(P.Row, P.Col) == ckNumber ? "#" : "") +
                  ASheet.CellAsText(P.Row, P.Col, DefaultFormatSettings());
    return Result;
}

class XlsxReader : public testing::Test
{
protected:
    QString Path(const QString& AName) const { return FFolder.filePath(AName); }

    TWorkbook Load(const TParts& AParts)
    {
        TSpreadsheetNotes Notes;
        return Load(AParts, Notes);
    }
    TWorkbook Load(const TParts& AParts, TSpreadsheetNotes& ANotes)
    {
        MakeArchive(Path("book.xlsx"), AParts);
        return LoadWorkbook(Path("book.xlsx"), CDefaultCellBudget, &ANotes);
    }
    std::string ErrorOfLoading(const TParts& AParts)
    {
        MakeArchive(Path("book.xlsx"), AParts);
        return ErrorOf([&] { LoadWorkbook(Path("book.xlsx")); });
    }

    QTemporaryDir FFolder;
};
} // namespace

TEST(ForeignWorkbooks, EveryCellReadsAsTheTableEditorShowsIt)
{
    // Written by openpyxl (which pandas uses) and odfpy: the numbers of the openpyxl files were
    // lost, its dates came as serial numbers and its formula without a result as "Nan".
    // The formula without a result shows its text, in the syntax of its format.
    const std::string First = "A1=Azimut B1=Einfallen C1=Grüße <&> "
                              "A2=#123.5 B2=#45 C2=#-0.001 "
                              "A3=#1E+300 B3=#7 C3=#0.1 "
                              "A4=2024-03-05 B4=14:30:00 C4=2024-03-05T14:30:00 "
                              "A5=TRUE B5=FALSE C5=";
    for (const auto& [Name, Formula] :
         {std::pair("openpyxl.xlsx", "=B2*2"), std::pair("openpyxl-relative.xlsx", "=B2*2"),
          std::pair("odfpy.ods", "=[.B2]*2")})
    {
        SCOPED_TRACE(Name);
        const TWorkbook Workbook = LoadWorkbook(CFixtures + Name);
        ASSERT_EQ(Workbook.SheetCount(), 2);
        EXPECT_EQ(Workbook.Sheet(0).Name(), "Messungen");
        EXPECT_EQ(ShownCells(Workbook.Sheet(0)), First + Formula);
        EXPECT_EQ(Workbook.Sheet(1).Name(), "Zweites äöü");
        EXPECT_EQ(ShownCells(Workbook.Sheet(1)), "A1=Zweites Blatt B1=#42");
    }
}

TEST(DamagedOfficeWorkbooks, TextsThatAreNoUtf8OpenMendedWithOneNoteAndSaveAgain)
{
    // Made by openpyxl and LibreOffice, then damaged (make_damaged_values.py): the bytes were kept
    // as they were, and saving the workbook failed in both formats ("kein gültiger UTF-8-Text").
    const std::string R = "\xEF\xBF\xBD";
    QTemporaryDir Folder;
    for (const char* Name :
         {"openpyxl-text-not-utf8.xlsx", "libreoffice-text-not-utf8.xlsx", "libreoffice-text-not-utf8.ods"})
    {
        SCOPED_TRACE(Name);
        TSpreadsheetNotes Notes;
        const TWorkbook Workbook = LoadWorkbook(CFixtures + Name, CDefaultCellBudget, &Notes);
        ASSERT_EQ(Workbook.SheetCount(), 1);
        EXPECT_EQ(Workbook.Sheet(0).Name(), "Blatt" + R);
        EXPECT_EQ(ShownCells(Workbook.Sheet(0)),
                  "A1=a" + R + R + "b B1=gut A2=c" + R + R + R + "d" + R + R + "e B2=#1.5 A3=a" + R + R + "b");
        // The sheet's name is mended too, and said so in a note of its own.
        ASSERT_EQ(Notes.size(), 2u);
        EXPECT_NE(Notes[0].find("Die Texte von 3 Zellen"), std::string::npos) << Notes[0];
        EXPECT_NE(Notes[1].find("Der Name des Tabellenblatts \"Blatt" + R + "\""), std::string::npos) << Notes[1];
        for (const QString& Copy : {QStringLiteral("copy.xlsx"), QStringLiteral("copy.ods")})
        {
            SCOPED_TRACE(Copy.toStdString());
            TSpreadsheetNotes SaveNotes;
            SaveWorkbook(Workbook, Folder.filePath(Copy), &SaveNotes);
            EXPECT_TRUE(SaveNotes.empty());
            TSpreadsheetNotes CopyNotes;
            const TWorkbook Again = LoadWorkbook(Folder.filePath(Copy), CDefaultCellBudget, &CopyNotes);
            EXPECT_EQ(Again.Sheet(0).Name(), Workbook.Sheet(0).Name());
            EXPECT_EQ(ShownCells(Again.Sheet(0)), ShownCells(Workbook.Sheet(0)));
            EXPECT_TRUE(CopyNotes.empty());
        }
    }
}

TEST(DamagedOfficeWorkbooks, NumbersWithSpacesOrADecimalCommaOpen)
{
    // Made by openpyxl, then damaged (make_damaged_values.py): the whole file was refused with
    // "Zelle A1: \" 13 \" ist keine Zahl".
    EXPECT_EQ(ShownCells(LoadWorkbook(CFixtures + "openpyxl-number-with-spaces-and-comma.xlsx").Sheet(0)),
              "A1=#13 B1=1,5 C1=#2");
}

TEST_F(XlsxReader, RelationshipTargetsAreResolvedAsThePackageDefinesThem)
{
    // Every part is found by its relationship: from the package root when the target starts with
    // "/", else beside the part that names it, with "." and ".." segments; part names compared
    // without regard to case. Decoys at the usual names must not be read.
    struct TTarget
    {
        const char* Target;
        const char* Part;
    };
    const struct
    {
        const char* Name;
        TTarget Workbook, Sheet, Strings, Styles;
    } Cases[] = {
        {"relative",
         {"xl/workbook.xml", "xl/workbook.xml"},
         {"worksheets/s.xml", "xl/worksheets/s.xml"},
         {"strings.xml", "xl/strings.xml"},
         {"styles.xml", "xl/styles.xml"}},
        {"absolute",
         {"/xl/workbook.xml", "xl/workbook.xml"},
         {"/xl/worksheets/s.xml", "xl/worksheets/s.xml"},
         {"/xl/strings.xml", "xl/strings.xml"},
         {"/xl/styles.xml", "xl/styles.xml"}},
        {"dots",
         {"./xl/../xl/workbook.xml", "xl/workbook.xml"},
         {"./worksheets/../worksheets/s.xml", "xl/worksheets/s.xml"},
         {"../xl/strings.xml", "xl/strings.xml"},
         {"worksheets/../styles.xml", "xl/styles.xml"}},
        {"elsewhere",
         {"/book/main.xml", "book/main.xml"},
         {"../data/s.xml", "data/s.xml"},
         {"../strings/sst.xml", "strings/sst.xml"},
         {"/book/st.xml", "book/st.xml"}},
        {"letter case",
         {"XL/Workbook.xml", "xl/workbook.xml"},
         {"/Xl/WorkSheets/S.XML", "xl/worksheets/s.xml"},
         {"Strings.xml", "xl/strings.xml"},
         {"STYLES.xml", "xl/styles.xml"}},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // The usual parts stay as decoys that must not be read.
        TParts Parts = XlsxParts("<row r=\"1\"><c r=\"A1\"><v>666</v></c></row>");
        const std::string Part = Case.Workbook.Part;
        const std::size_t Slash = Part.rfind('/');
        Parts["_rels/.rels"] = Relationships({{"officeDocument", Case.Workbook.Target}});
        Parts[Part] = WorkbookXml();
        Parts[Part.substr(0, Slash + 1) + "_rels/" + Part.substr(Slash + 1) + ".rels"] = Relationships(
            {{"worksheet", Case.Sheet.Target}, {"sharedStrings", Case.Strings.Target}, {"styles", Case.Styles.Target}});
        Parts[Case.Sheet.Part] = SheetXml("<row r=\"1\"><c r=\"A1\"><v>7</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                                          "<c r=\"C1\" s=\"1\"><v>45356</v></c></row>");
        Parts[Case.Strings.Part] = "<sst xmlns=\"" + CMain + "\"><si><t>a</t></si><si><t>b</t></si></sst>";
        Parts[Case.Styles.Part] = StylesXml({}, {0, 14});
        const TWorkbook Workbook = Load(Parts);
        ASSERT_EQ(Workbook.SheetCount(), 1);
        EXPECT_EQ(ShownCells(Workbook.Sheet(0)), "A1=#7 B1=b C1=2024-03-05");
    }
}

TEST_F(XlsxReader, CellsKeepTheValueTypeTheFileGivesThem)
{
    // Dates, times, booleans and errors were plain texts, percentages plain numbers: a save wrote
    // them so. A "%" in quotes or after a backslash is a character shown, no percentage.
    const struct
    {
        const char* Name;
        int FormatId; // 164: the custom code below
        const char* Code;
        const char* Type;
        const char* Value;
        TValueType Expected;
    } Cases[] = {
        {"number", 0, "", "n", "0.25", vtPlain},
        {"percentage", 9, "", "n", "0.25", vtPercent},
        {"percentage with decimals", 10, "", "n", "0.25", vtPercent},
        {"percentage of the file", 164, "0.0%;[Red]-0.0%", "n", "0.25", vtPercent},
        {"quoted percent sign", 164, "0.0&quot;%&quot;", "n", "0.25", vtPlain},
        {"escaped percent sign", 164, "0.0\\%", "n", "0.25", vtPlain},
        {"date", 14, "", "n", "45356", vtDate},
        {"date and time", 22, "", "n", "45356.5", vtDate},
        {"time", 21, "", "n", "0.5", vtTime},
        {"duration", 46, "", "n", "0.5", vtDuration},
        {"date beyond the last day", 14, "", "n", "2958466", vtPlain},
        {"boolean", 0, "", "b", "1", vtBoolean},
        {"error", 0, "", "e", "#DIV/0!", vtError},
        {"error of another program", 0, "", "e", "#SPILL!", vtPlain},
        {"text", 0, "", "str", "TRUE", vtPlain},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const std::string Custom = Case.FormatId >= 164
                                       ? "<numFmt numFmtId=\"164\" formatCode=\"" + std::string(Case.Code) + "\"/>"
                                       : std::string();
        const TWorkbook Workbook = Load(XlsxParts("<row r=\"1\"><c r=\"A1\" s=\"1\" t=\"" + std::string(Case.Type) +
                                                      "\"><v>" + Case.Value + "</v></c></row>",
                                                  StylesXml(Custom, {0, Case.FormatId})));
        const TSpreadsheetCell* Cell = Workbook.Sheet(0).FindCell(0, 0);
        ASSERT_NE(Cell, nullptr);
        EXPECT_EQ(Cell->Type, Case.Expected);
    }
}

TEST_F(XlsxReader, DatesAndTimesAreToldByTheCellsNumberFormat)
{
    // A date-time of 2024-03-05 14:30 read as 45356.6041666667. The built-in date and time
    // formats and custom formats made of date and time codes give ISO text; other formats keep
    // the number.
    const struct
    {
        bool Uses1904;
        int FormatId; // 164 and up: the custom code below
        const char* Code;
        const char* Value;
        const char* Shown;
    } Cases[] = {
        {false, 0, "", "45356.6041666667", "#45356.6041666667"},
        {false, 2, "", "45356", "#45356"},
        {false, 14, "", "45356", "2024-03-05"},
        {false, 14, "", "45356.6041666667", "2024-03-05T14:30:00"},
        {false, 22, "", "45356.6041666667", "2024-03-05T14:30:00"},
        {false, 21, "", "0.6041666666666666", "14:30:00"},
        {false, 20, "", "45356.6041666667", "14:30:00"},
        {false, 45, "", "0.000405092592592593", "00:00:35"},
        {false, 46, "", "1.25", "30:00:00"},
        {false, 30, "", "45356", "2024-03-05"},
        {false, 164, "dd.mm.yyyy hh:mm", "45356.5", "2024-03-05T12:00:00"},
        {false, 164, "yyyy-mm-dd;@", "45356", "2024-03-05"},
        {false, 164, "[$-407]mmmm\\ yy", "45352", "2024-03-01"},
        {false, 164, "[hh]:mm", "2.5", "60:00:00"},
        {false, 164, "h:mm:ss.000", "0.500005787037037", "12:00:00.500"},
        {false, 164, "\"day \"0.0", "2.5", "#2.5"},
        {false, 164, "[Red]0.00;[Blue]-0.00", "3", "#3"},
        {false, 164, "0.00E+00", "31", "#31"},
        {false, 164, "@", "12", "#12"},
        {false, 14, "", "1", "1900-01-01"},
        {false, 14, "", "59", "1900-02-28"},
        {false, 14, "", "60", "1900-02-29"},
        {false, 14, "", "61", "1900-03-01"},
        {false, 14, "", "2958466", "#2958466"},
        {true, 14, "", "0", "1904-01-01"},
        {true, 22, "", "43894.6041666667", "2024-03-05T14:30:00"},
        // Days before the first are negative, counted from 1899-12-30 (1904-01-01) without the
        // day that never was; the time of day counts forward from the day's start. As openpyxl
        // and LibreOffice write and show them.
        {false, 14, "", "-1", "1899-12-29"},
        {false, 14, "", "-18066", "1850-07-14"},
        {false, 22, "", "-18065.72916666667", "1850-07-14T06:30:00"},
        {false, 22, "", "-0.25", "1899-12-29T18:00:00"},
        {false, 14, "", "-693593", "0001-01-01"},
        {false, 14, "", "-693594", "#-693594"},
        {true, 14, "", "-1401", "1900-03-01"},
        {true, 22, "", "-1462.25", "1899-12-29T18:00:00"},
        {true, 14, "", "-695055", "0001-01-01"},
        {true, 14, "", "-695056", "#-695056"},
        // Times and durations are never negative.
        {false, 21, "", "-0.25", "#-0.25"},
        {false, 46, "", "-1.25", "#-1.25"},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.FormatId << " " << Case.Code << " " << Case.Value);
        const std::string Custom = Case.FormatId >= 164
                                       ? "<numFmt numFmtId=\"164\" formatCode=\"" + std::string(Case.Code) + "\"/>"
                                       : std::string();
        // The "&" of codes such as "[$-407]" needs no escape; quotes do.
        std::string Styles = StylesXml(Custom, {0, Case.FormatId});
        for (std::size_t At = 0; (At = Styles.find("\"day \"", At)) != std::string::npos;)
            Styles.replace(At, 6, "&quot;day &quot;");
        const TWorkbook Workbook =
            Load(XlsxParts("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>" + std::string(Case.Value) + "</v></c></row>", Styles,
                           WorkbookXml(Case.Uses1904 ? "<workbookPr date1904=\"1\"/>" : "")));
        EXPECT_EQ(ShownCells(Workbook.Sheet(0)), std::string("A1=") + Case.Shown);
    }
}

TEST_F(XlsxReader, FormulasWithoutAStoredResultKeepTheirTextAndAreCounted)
{
    // The program computes no formula: one whose result the file does not store opened as an
    // empty cell without a word. A text formula's empty value is its result, the empty text; a
    // cell that shares another's formula gives no text of its own.
    TSpreadsheetNotes Notes;
    const TWorkbook Workbook =
        Load(XlsxParts("<row r=\"1\"><c r=\"A1\"><f>1+1</f></c><c r=\"B1\" t=\"b\"><f>1&gt;2</f><v></v></c>"
                       "<c r=\"C1\"><f>1+1</f><v>2</v></c><c r=\"D1\" t=\"str\"><f>\"a\"</f><v>a</v></c>"
                       "<c r=\"E1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c><c r=\"F1\" t=\"str\"><f>\"\"</f><v></v>"
                       "</c><c r=\"G1\" t=\"str\"><f>\"b\"</f></c><c r=\"H1\"><f t=\"shared\" si=\"0\"/></c></row>"),
             Notes);
    EXPECT_EQ(ShownCells(Workbook.Sheet(0)), "A1==1+1 B1==1>2 C1=#2 D1=a E1=#DIV/0! G1==\"b\"");
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_EQ(Notes[0], "Die Datei speichert für 3 Zellen kein Ergebnis ihrer Formel; das Programm berechnet keine "
                        "Formeln, die Zellen enthalten den Text der Formel:\nTabellenblatt \"S\", Zelle A1: \"=1+1\"\n"
                        "Tabellenblatt \"S\", Zelle B1: \"=1>2\"\nTabellenblatt \"S\", Zelle G1: \"=\"b\"\"");
}

TEST(ForeignWorkbooks, FormulasOpenpyxlWritesWithoutResultsShowTheirTexts)
{
    // openpyxl stores no result of a formula (make_foreign_workbooks.py); the six cells opened
    // empty, where LibreOffice computes them.
    TSpreadsheetNotes Notes;
    const TWorkbook Workbook = LoadWorkbook(CFixtures + "openpyxl-formulas.xlsx", CDefaultCellBudget, &Notes);
    EXPECT_EQ(ShownCells(Workbook.Sheet(0)),
              "A1==1+1 B1==\"a\"&\"b\" C1==1>2 D1==1/0 E1==DATE(2020,1,2) F1==A1*2 A2=#5");
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_TRUE(Notes[0].starts_with("Die Datei speichert für 6 Zellen kein Ergebnis ihrer Formel;")) << Notes[0];
}

TEST_F(XlsxReader, ACellGivenAgainKeepsTheLastValueAndTheNoteNamesBoth)
{
    // The first value was replaced without a word; office programs show the last one too.
    TSpreadsheetNotes Notes;
    const TWorkbook Workbook = Load(XlsxParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</v></c>"
                                              "<c r=\"A1\" t=\"s\"><v>0</v></c></row><row r=\"2\"><c r=\"A2\">"
                                              "<v>3</v></c></row><row r=\"1\"><c r=\"B1\" t=\"inlineStr\"><is><t>b</t>"
                                              "</is></c><c r=\"C1\"><v>4</v></c></row>"),
                                    Notes);
    EXPECT_EQ(ShownCells(Workbook.Sheet(0)), "A1=Text B1=b C1=#4 A2=#3");
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_EQ(Notes[0],
              "Die Datei gibt 2 Zellen ein weiteres Mal an; sie enthalten den zuletzt angegebenen Wert:\n"
              "Tabellenblatt \"S\", Zelle A1: \"1\" → \"Text\"\nTabellenblatt \"S\", Zelle B1: \"2\" → \"b\"");
}

TEST_F(XlsxReader, AWorksheetOfAnotherNamespaceIsSaidToHoldNothingReadable)
{
    // Such a sheet opened empty without a word; the other sheets open as they are.
    TParts Parts = XlsxParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    Parts["xl/workbook.xml"] = ThreeSheetsWorkbookXml({"rId1", "rId4", "rId5"});
    Parts["xl/_rels/workbook.xml.rels"] = Relationships({{"worksheet", "worksheets/sheet1.xml"},
                                                         {"sharedStrings", "sharedStrings.xml"},
                                                         {"styles", "styles.xml"},
                                                         {"worksheet", "worksheets/sheet2.xml"},
                                                         {"worksheet", "worksheets/sheet3.xml"}});
    Parts["xl/worksheets/sheet2.xml"] =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2005/main\"><sheetData><row r=\"1\">"
        "<c r=\"A1\"><v>2</v></c></row></sheetData></worksheet>";
    Parts["xl/worksheets/sheet3.xml"] = "<x:worksheet xmlns:x=\"" + CMain +
                                        "\"><x:sheetData><x:row r=\"1\"><x:c r=\"A1\"><x:v>3</x:v></x:c></x:row>"
                                        "</x:sheetData></x:worksheet>";
    TSpreadsheetNotes Notes;
    const TWorkbook Workbook = Load(Parts, Notes);
    ASSERT_EQ(Workbook.SheetCount(), 3);
    EXPECT_EQ(ShownCells(Workbook.Sheet(0)), "A1=#1");
    EXPECT_EQ(Workbook.Sheet(1).CellCount(), 0u);
    EXPECT_EQ(ShownCells(Workbook.Sheet(2)), "A1=#3") << "a prefix of the format's namespace is no other namespace";
    ASSERT_EQ(Notes.size(), 1u);
    EXPECT_EQ(Notes[0], "Das Tabellenblatt \"S2\" enthält nichts, was sich lesen lässt: sein Teil "
                        "\"xl/worksheets/sheet2.xml\" beginnt mit dem unbekannten Element "
                        "\"{http://schemas.openxmlformats.org/spreadsheetml/2005/main}worksheet\".");
}

TEST_F(XlsxReader, CellsItCannotTakeAreErrorsNamingFileSheetAndCell)
{
    const std::string Cell = "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\" ";
    const struct
    {
        const char* Name;
        std::string SheetData;
        std::string Part; // replaced ("" removes it)
        std::string PartContent;
        const char* Reason;
    } Cases[] = {
        {"unknown type", Cell + "t=\"x\"><v>1</v></c></row>", {}, {}, "Zelle B2: unbekannter Zelltyp \"x\""},
        {"no such shared string", Cell + "t=\"s\"><v>5</v></c></row>", {}, {}, "Zelle B2: Verweis auf einen Text"},
        {"shared strings missing",
         Cell + "t=\"s\"><v>0</v></c></row>",
         "xl/sharedStrings.xml",
         {},
         "Zelle B2: der Teil \"xl/sharedStrings.xml\" fehlt"},
        {"bad cell format", Cell + "s=\"x\"><v>1</v></c></row>", {}, {}, "Zelle B2: ungültiges Zellformat \"x\""},
        {"no truth value", Cell + "t=\"b\"><v>yes</v></c></row>", {}, {}, "Zelle B2: ungültiger Wahrheitswert"},
        {"bad address", "<row r=\"2\"><c r=\"2B\"><v>1</v></c></row>", {}, {}, "ungültige Zellbezeichnung \"2B\""},
        {"sheet part missing",
         Cell + "/></row>",
         "xl/worksheets/sheet1.xml",
         {},
         "der Teil \"xl/worksheets/sheet1.xml\" fehlt"},
        {"no relationships", Cell + "/></row>", "xl/_rels/workbook.xml.rels", {}, "kein Verweis \"rId1\""},
        {"relationship to no sheet", Cell + "/></row>", "xl/_rels/workbook.xml.rels",
         Relationships({{"styles", "styles.xml"}, {"worksheet", "worksheets/sheet1.xml"}}),
         "der Verweis \"rId1\" führt zu keinem Tabellenblatt"},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TParts Parts = XlsxParts(Case.SheetData);
        if (!Case.Part.empty() && Case.PartContent.empty())
            Parts.erase(Case.Part);
        else if (!Case.Part.empty())
            Parts[Case.Part] = Case.PartContent;
        const std::string Message = ErrorOfLoading(Parts);
        EXPECT_NE(Message.find("Die Tabelle \"" + Path("book.xlsx").toStdString() +
                               "\" kann nicht gelesen werden: Tabellenblatt \"S\""),
                  std::string::npos)
            << Message;
        EXPECT_NE(Message.find(Case.Reason), std::string::npos) << Message;
    }
}

TEST_F(XlsxReader, DeeplyNestedXmlIsRefusedAtOnce)
{
    // A sheet nesting a million elements opened after seconds as an empty sheet, without a word.
    std::string Nested;
    Nested.reserve(7000000);
    for (int I = 0; I < 1000000; ++I)
        Nested += "<a>";
    for (int I = 0; I < 1000000; ++I)
        Nested += "</a>";
    const std::string Message = ErrorOfLoading(XlsxParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" + Nested));
    EXPECT_NE(Message.find("Tabellenblatt \"S\""), std::string::npos) << Message;
    EXPECT_NE(Message.find("XML zu tief verschachtelt"), std::string::npos) << Message;

    TParts Ods{{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
               {"content.xml",
                "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><office:body><office:spreadsheet>"
                "<table:table table:name=\"T\"><table:table-row><table:table-cell>" +
                    Nested +
                    "</table:table-cell></table:table-row></table:table></office:spreadsheet></office:body>"
                    "</office:document-content>"}};
    MakeArchive(Path("deep.ods"), Ods);
    EXPECT_NE(ErrorOf([&] { LoadWorkbook(Path("deep.ods")); }).find("XML zu tief verschachtelt"), std::string::npos);
}

TEST_F(XlsxReader, BrokenMarkupInAnyPartIsRefused)
{
    // liborcus's XML parser, which the reader uses, ended the program on a comment that the end
    // of a part cuts off.
    for (const char* Part : {"_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/worksheets/sheet1.xml",
                             "xl/sharedStrings.xml", "xl/styles.xml"})
    {
        SCOPED_TRACE(Part);
        TParts Parts = XlsxParts("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>");
        Parts[Part] = Parts[Part].substr(0, Parts[Part].rfind("</")) + "<!-- x";
        const std::string Message = ErrorOfLoading(Parts);
        EXPECT_TRUE(
            Message.starts_with("Die Tabelle \"" + Path("book.xlsx").toStdString() + "\" kann nicht gelesen werden: "))
            << Message;
        EXPECT_NE(Message.find("Kommentar ohne Ende"), std::string::npos) << Message;
    }
}

TEST_F(XlsxReader, CharacterReferencesBeyondUnicodeAreRefusedWhereTheyStand)
{
    // liborcus's XML parser ended the program on a reference to a code point beyond U+10FFFF.
    const std::string Cell = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
    const struct
    {
        const char* Name;
        const char* Part;
        std::string Xml;
        const char* Position;
    } Cases[] = {
        {"shared string", "xl/sharedStrings.xml", "<sst xmlns=\"" + CMain + "\"><si><t>&#1114112;</t></si></sst>",
         "bei Byte 78:"},
        {"inline string", "xl/worksheets/sheet1.xml",
         SheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a&#x110000;</t></is></c></row>"), "bei Byte 131:"},
        {"sheet name", "xl/workbook.xml",
         "<workbook xmlns=\"" + CMain +
             "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet "
             "name=\"&#2147483647;\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>",
         "bei Byte 175:"},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TParts Parts = XlsxParts(Cell);
        Parts[Case.Part] = Case.Xml;
        const std::string Message = ErrorOfLoading(Parts);
        EXPECT_NE(Message.find(std::string(Case.Position) + " Zeichenverweis jenseits von U+10FFFF"), std::string::npos)
            << Message;
    }

    // The last code point reads as the character it stands for.
    TParts Parts = XlsxParts(Cell);
    Parts["xl/sharedStrings.xml"] = "<sst xmlns=\"" + CMain + "\"><si><t>&#x10FFFF;&#1114111;</t></si></sst>";
    EXPECT_EQ(ShownCells(Load(Parts).Sheet(0)), "A1=\xF4\x8F\xBF\xBF\xF4\x8F\xBF\xBF");
}

TEST_F(XlsxReader, EscapesOfTheFormatReadAsTheCharactersTheyStandFor)
{
    // LibreOffice keeps a literal "_x0041_" as "_x005F_x0041_", and our writer stored a carriage
    // return as "_x000D_": both were read as they stand in the file.
    const struct
    {
        const char* Name;
        std::string Stored;
        std::string Read;
    } Cases[] = {
        {"literal escape", "_x005F_x0041_", "_x0041_"},
        {"carriage return", "a_x000D_b", "a\rb"},
        {"control character, lower-case digits", "x_x0001_y_x000d_", "x\x01y\r"},
        {"non-character", "_xFFFF_", "\xEF\xBF\xBF"},
        {"surrogate pair", "_xD83D__xDE00_", "\xF0\x9F\x98\x80"},
        {"lone surrogate", "_xD800_z", "\xEF\xBF\xBDz"},
        {"no escapes", "_x00G1_ _x0041 x0041_ _X0041_", "_x00G1_ _x0041 x0041_ _X0041_"},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TParts Parts =
            XlsxParts("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>" + Case.Stored +
                      "</t></is></c><c r=\"C1\" t=\"str\"><f>x</f><v>" + Case.Stored + "</v></c></row>");
        Parts["xl/sharedStrings.xml"] = "<sst xmlns=\"" + CMain + "\"><si><r><t>" + Case.Stored.substr(0, 3) +
                                        "</t></r><r><t>" + Case.Stored.substr(3) + "</t></r></si></sst>";
        const TWorkbook Workbook = Load(Parts);
        for (int Col = 0; Col < 3; ++Col)
            EXPECT_EQ(Workbook.Sheet(0).CellAsText(0, Col, DefaultFormatSettings()), Case.Read) << Col;
    }
}

TEST_F(XlsxReader, LineEndsReadAsXmlDefinesThemInTextsAndAttributeValues)
{
    // A raw CR LF was kept as two characters, and saved again as a reference that every other
    // program reads as a CR of its own.
    for (const TXmlLineEndCase& Case : XmlLineEndCases())
    {
        SCOPED_TRACE(Case.Name);
        TParts Parts = XlsxParts(
            "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>" + Case.Stored +
                "</t></is></c><c r=\"C1\" t=\"str\"><f>x</f><v>" + Case.Stored + "</v></c></row>",
            StylesXml({}, {0}),
            "<workbook xmlns=\"" + CMain +
                "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet "
                "name=\"" +
                Case.Stored + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
        Parts["xl/sharedStrings.xml"] = "<sst xmlns=\"" + CMain + "\"><si><t>" + Case.Stored + "</t></si></sst>";
        const TWorkbook Workbook = Load(Parts);
        EXPECT_EQ(Workbook.Sheet(0).Name(), Case.InValue);
        for (int Col = 0; Col < 3; ++Col)
            EXPECT_EQ(Workbook.Sheet(0).CellAsText(0, Col, DefaultFormatSettings()), Case.InText) << Col;
    }
}

TEST_F(XlsxReader, NumbersBeyondTheRangeOfDoubleReadAsInfinityButTheLargestDoubleRoundedUp)
{
    // openpyxl writes the largest double rounded up to 16 digits, beyond the range of double: the
    // whole file was refused, then the number read as infinity and was saved as the text "+Inf".
    // Spreadsheet programs round it to 15 digits. Near the largest double every number reads as
    // the double nearest to it.
    constexpr double Max = std::numeric_limits<double>::max();
    const struct
    {
        const char* Value;
        double Read;
    } Cases[] = {
        {"1.797693134862316e+308", Max},
        {"-1.797693134862316E308", -Max},
        {"1.79769313486232e308", Max},
        {"+179769313486231.6e294", Max},
        {"0.1797693134862316000e309", Max},
        {"1.7976931348623157e308", Max},
        {"1.7976931348623158e308", Max},
        {"1.7976931348623155e308", std::nextafter(Max, 0.0)},
        {"1.797693134862317e308", std::numeric_limits<double>::infinity()},
        {"1.79769313486231e308", 1.79769313486231e308},
        {"1.8e308", std::numeric_limits<double>::infinity()},
        {"-1E400", -std::numeric_limits<double>::infinity()},
        {"1e-400", 0.0},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Value);
        const TWorkbook Workbook =
            Load(XlsxParts(std::string("<row r=\"1\"><c r=\"A1\"><v>") + Case.Value + "</v></c></row>"));
        ASSERT_EQ(Workbook.Sheet(0).GetKind(0, 0), ckNumber);
        EXPECT_EQ(Workbook.Sheet(0).FindCell(0, 0)->Number, Case.Read);
    }
    // The largest double is saved as the number it is.
    TWorkbook Largest;
    Largest.Sheet(0).WriteNumber(0, 0, Max);
    SaveWorkbook(Largest, Path("largest.xlsx"));
    EXPECT_EQ(LoadWorkbook(Path("largest.xlsx")).Sheet(0).FindCell(0, 0)->Number, Max);
    // What only looks like a number beyond the range keeps its text.
    for (const char* NoNumber : {"1e400x", "+-1e400", "e400", "inf"})
    {
        SCOPED_TRACE(NoNumber);
        EXPECT_EQ(
            ShownCells(
                Load(XlsxParts(std::string("<row r=\"1\"><c r=\"A1\"><v>") + NoNumber + "</v></c></row>")).Sheet(0)),
            std::string("A1=") + NoNumber);
    }
}

TEST_F(XlsxReader, AValueThatIsNoNumberKeepsTheTextTheFileShows)
{
    // One " 13 " or "1,5" refused the whole file, which LibreOffice and openpyxl open. White space
    // around a number is read as the number; what stays no number is kept as the text it is, as
    // the .ods reader keeps it. Dates follow the same way.
    const struct
    {
        const char* Name;
        const char* Value;
        const char* Style;
        const char* Shown;
    } Cases[] = {
        {"spaces", " 13 ", "0", "#13"},
        {"tab and line feed", "\t-1.5E3\n", "0", "#-1500"},
        {"spaces around a date", " 45356 ", "1", "2024-03-05"},
        {"decimal comma", "1,5", "0", "1,5"},
        {"decimal comma in a date cell", "1,5", "1", "1,5"},
        {"spaces within", "1 000", "0", "1 000"},
        {"hexadecimal", "0x1A", "0", "0x1A"},
        {"words", "n/a", "0", "n/a"},
        {"only spaces", "  ", "0", "  "},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const TWorkbook Workbook = Load(XlsxParts(std::string("<row r=\"1\"><c r=\"A1\" s=\"") + Case.Style + "\"><v>" +
                                                      Case.Value + "</v></c><c r=\"B1\"><v>2</v></c></row>",
                                                  StylesXml({}, {0, 14})));
        EXPECT_EQ(ShownCells(Workbook.Sheet(0)), std::string("A1=") + Case.Shown + " B1=#2");
    }
}

TEST_F(XlsxReader, TextsThatAreNoUtf8AreMendedInEveryKindOfCellAndCounted)
{
    // Such bytes were kept raw, and the workbook could not be saved again in either format.
    const std::string R = "\xEF\xBF\xBD";
    TParts Parts = XlsxParts("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>0</v></c>"
                             "<c r=\"C1\" t=\"s\"><v>1</v></c><c r=\"D1\" t=\"inlineStr\"><is><t>i\xFF</t></is></c>"
                             "<c r=\"E1\" t=\"str\"><f>x</f><v>s\xFE</v></c><c r=\"F1\" t=\"e\"><v>#\xC0</v></c>"
                             "<c r=\"G1\"><v>1\xFF</v></c><c r=\"H1\" t=\"inlineStr\"><is><t>gut</t></is></c></row>");
    Parts["xl/sharedStrings.xml"] =
        "<sst xmlns=\"" + CMain + "\"><si><t>a\xED\xA0\x80</t></si><si><t>ok ä</t></si></sst>";
    Parts["xl/workbook.xml"] = WorkbookXml();
    Parts["xl/workbook.xml"].replace(Parts["xl/workbook.xml"].find("name=\"S\""), 8, "name=\"S\xFF\"");
    TSpreadsheetNotes Notes;
    const TWorkbook Workbook = Load(Parts, Notes);
    EXPECT_EQ(Workbook.Sheet(0).Name(), "S" + R);
    EXPECT_EQ(ShownCells(Workbook.Sheet(0)), "A1=a" + R + R + R + " B1=a" + R + R + R + " C1=ok ä D1=i" + R + " E1=s" +
                                                 R + " F1=#" + R + " G1=1" + R + " H1=gut");
    // The number that is none has its own note, last.
    ASSERT_EQ(Notes.size(), 3u);
    EXPECT_NE(Notes[2].find("Tabellenblatt \"S" + R + "\", Zelle G1: \"1\\xFF\""), std::string::npos) << Notes[2];
    EXPECT_NE(Notes[0].find("Die Texte von 6 Zellen enthielten Bytes, die kein gültiger UTF-8-Text sind"),
              std::string::npos)
        << Notes[0];
    EXPECT_NE(Notes[1].find("Der Name des Tabellenblatts \"S" + R + "\""), std::string::npos) << Notes[1];
}

TEST_F(XlsxReader, CharactersXmlCannotHoldAreReplacedWithANoteAndTheWorkbookSaves)
{
    // "&#1;" in a <t> opened without a note and the workbook then could not be saved as .ods;
    // "&#xFFFE;" was read silently; "&#xD800;" became three U+FFFD, said to be bytes that are no
    // UTF-8. The format's own escapes stand for any character, these included.
    const std::string R = "\xEF\xBF\xBD";
    std::string Strings;
    std::string Cells;
    std::string Expected;
    int Col = 0;
    const auto Add = [&](const std::string& AStored, const std::string& ARead)
    {
        const std::string Address = ColumnLetters(Col) + "1";
        // Every text twice: as a shared string and inline.
        Strings += "<si><t>" + AStored + "</t></si>";
        Cells += "<c r=\"" + Address + "\" t=\"s\"><v>" + std::to_string(Col / 2) + "</v></c>";
        Expected += (Expected.empty() ? "" : " ") + Address + "=" + ARead;
        ++Col;
        const std::string Inline = ColumnLetters(Col) + "1";
        Cells += "<c r=\"" + Inline + "\" t=\"inlineStr\"><is><t>" + AStored + "</t></is></c>";
        Expected += " " + Inline + "=" + ARead;
        ++Col;
    };
    int Replaced = 0;
    for (int Code = 0; Code < 0x20; ++Code)
    {
        const bool Kept = Code == '\t' || Code == '\n' || Code == '\r';
        Add("a&#" + std::to_string(Code) + ";b", Kept ? "a" + std::string(1, char(Code)) + "b" : "a" + R + "b");
        Replaced += Kept ? 0 : 2;
    }
    for (const char* Stored : {"&#xFFFE;", "&#xFFFF;", "&#xD800;", "&#56320;", "\x01"})
    {
        Add(std::string("a") + Stored + "b", "a" + R + "b");
        Replaced += 2;
    }
    Add("a&#xFEFF;b", "a\xEF\xBB\xBF"
                      "b");
    Add("_x000B__xFFFE__xFEFF_", "\x0B\xEF\xBF\xBE\xEF\xBB\xBF");
    // A number that is none: as the text the file shows, a character XML cannot hold mended.
    Cells += "<c r=\"" + ColumnLetters(Col) + "1\"><v>&#0;12.5</v></c>";
    Expected += " " + ColumnLetters(Col) + "1=" + R + "12.5";
    ++Replaced;
    TParts Parts = XlsxParts("<row r=\"1\">" + Cells + "</row>");
    Parts["xl/sharedStrings.xml"] = "<sst xmlns=\"" + CMain + "\">" + Strings + "</sst>";
    Parts["xl/workbook.xml"] = WorkbookXml();
    Parts["xl/workbook.xml"].replace(Parts["xl/workbook.xml"].find("name=\"S\""), 8, "name=\"S&#xFFFF;\"");
    TSpreadsheetNotes Notes;
    const TWorkbook Workbook = Load(Parts, Notes);
    EXPECT_EQ(ShownCells(Workbook.Sheet(0)), Expected);
    EXPECT_EQ(Workbook.Sheet(0).Name(), "S" + R);
    ASSERT_EQ(Notes.size(), 3u);
    EXPECT_EQ(Notes[0], "Die Texte von " + std::to_string(Replaced) +
                            " Zellen enthielten Zeichen, die XML nicht erlaubt (Steuerzeichen, U+FFFE, U+FFFF, "
                            "UTF-16-Ersatzwerte); sie wurden durch das Ersatzzeichen U+FFFD ersetzt.");
    EXPECT_NE(Notes[1].find("Der Name des Tabellenblatts \"S" + R + "\""), std::string::npos) << Notes[1];
    EXPECT_EQ(Notes[2], "Die Datei gibt für eine Zelle eine Zahl an, die keine ist; sie enthält den Text, den die "
                        "Datei zeigt:\nTabellenblatt \"S" +
                            R + "\", Zelle " + ColumnLetters(Col) + "1: \"\\x0012.5\"");
    // What opens also saves, in both formats.
    for (const QString& Copy : {QStringLiteral("copy.ods"), QStringLiteral("copy.xlsx")})
    {
        SCOPED_TRACE(Copy.toStdString());
        TSpreadsheetNotes SaveNotes;
        SaveWorkbook(Workbook, Path(Copy), &SaveNotes);
        // Only the escaped characters of the last text are none that .ods holds.
        EXPECT_EQ(SaveNotes.size(), Copy.endsWith(u"ods") ? 1u : 0u);
    }
}

TEST_F(XlsxReader, DamagedXmlIsRefusedNamingThePartAndTheReason)
{
    // "damaged XML at byte 243" named no part of the archive; a document type declaration and a
    // name of two prefixes gave no reason.
    const struct
    {
        const char* Part;
        std::string Xml;
        std::string Error;
    } Cases[] = {
        {"xl/workbook.xml", "<!DOCTYPE workbook>" + WorkbookXml(),
         "beschädigtes XML in \"xl/workbook.xml\" bei Byte 0: eine Dokumenttyp-Deklaration"},
        {"xl/sharedStrings.xml", "<sst xmlns=\"" + CMain + "\"><si><t>&foo;</t></si></sst>",
         "beschädigtes XML in \"xl/sharedStrings.xml\" bei Byte 78: unbekannter Verweis \"&foo;\""},
        {"xl/worksheets/sheet1.xml", SheetXml("<x:y:z/>"),
         "beschädigtes XML in \"xl/worksheets/sheet1.xml\" bei Byte 92: ungültiger Name"},
        {"xl/styles.xml", "<styleSheet xmlns=\"" + CMain + "\"><a></b></styleSheet>",
         "beschädigtes XML in \"xl/styles.xml\": die Elemente sind nicht richtig verschachtelt"},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Part);
        TParts Parts = XlsxParts("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>");
        Parts[Case.Part] = Case.Xml;
        const std::string Message = ErrorOfLoading(Parts);
        EXPECT_NE(Message.find(Case.Error), std::string::npos) << Message;
    }
}

TEST_F(XlsxReader, EachSheetFindsItsOwnRelationshipWhereverItIsListed)
{
    // The relationships in another order than the sheets, and an id given twice: the first counts.
    TParts Parts = XlsxParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    Parts["xl/workbook.xml"] = ThreeSheetsWorkbookXml({"rId3", "rId1", "rId2"});
    Parts["xl/_rels/workbook.xml.rels"] = Relationships({{"worksheet", "worksheets/two.xml"},
                                                         {"worksheet", "worksheets/three.xml"},
                                                         {"worksheet", "worksheets/one.xml"},
                                                         {"worksheet", "worksheets/sheet1.xml"}});
    std::string& Rels = Parts["xl/_rels/workbook.xml.rels"];
    Rels.replace(Rels.rfind("rId4"), 4, "rId3");
    for (const char* Name : {"one", "two", "three"})
        Parts[std::string("xl/worksheets/") + Name + ".xml"] =
            SheetXml(std::string("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>") + Name + "</t></is></c></row>");
    const TWorkbook Workbook = Load(Parts);
    ASSERT_EQ(Workbook.SheetCount(), 3);
    EXPECT_EQ(ShownCells(Workbook.Sheet(0)), "A1=one");
    EXPECT_EQ(ShownCells(Workbook.Sheet(1)), "A1=two");
    EXPECT_EQ(ShownCells(Workbook.Sheet(2)), "A1=three");
}

TEST_F(XlsxReader, SheetsThatNameOnePartEachGetItsCellsAndSpendTheBudget)
{
    // The part is read once for all three sheets; each sheet still holds the cells, counts its
    // mended text and spends the cell and text budget as if it had read the part itself.
    const struct
    {
        const char* Name;
        std::size_t TextBytes;
        std::size_t Budget;
        const char* Error;
    } Cases[] = {
        {"within both budgets", 4, 9, nullptr},
        {"cells beyond the budget", 4, 8, "mehr Zellen"},
        {"texts beyond the budget", 200, 9, "mehr Text"},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // "\xFF" is mended to the three bytes of U+FFFD.
        const std::string Text = "\xFF" + std::string(Case.TextBytes - 3, 'y');
        TParts Parts = XlsxParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>" + Text +
                                 "</t></is></c></row>");
        Parts["xl/workbook.xml"] = ThreeSheetsWorkbookXml({"rId1", "rId2", "rId3"});
        Parts["xl/_rels/workbook.xml.rels"] = Relationships({{"worksheet", "worksheets/sheet1.xml"},
                                                             {"worksheet", "worksheets/sheet1.xml"},
                                                             {"worksheet", "/xl/worksheets/sheet1.xml"}});
        MakeArchive(Path("book.xlsx"), Parts);
        if (Case.Error)
        {
            const std::string Message = ErrorOf([&] { LoadWorkbook(Path("book.xlsx"), Case.Budget); });
            EXPECT_NE(Message.find("Tabellenblatt \"S3\""), std::string::npos) << Message;
            EXPECT_NE(Message.find(Case.Error), std::string::npos) << Message;
            continue;
        }
        TSpreadsheetNotes Notes;
        const TWorkbook Workbook = LoadWorkbook(Path("book.xlsx"), Case.Budget, &Notes);
        ASSERT_EQ(Workbook.SheetCount(), 3);
        for (int I = 0; I < 3; ++I)
        {
            EXPECT_EQ(Workbook.Sheet(I).Name(), "S" + std::to_string(I + 1));
            EXPECT_EQ(ShownCells(Workbook.Sheet(I)), "A1=#1 B1=\xEF\xBF\xBD" + Text.substr(1));
        }
        ASSERT_EQ(Notes.size(), 1u);
        EXPECT_NE(Notes[0].find("Die Texte von 3 Zellen"), std::string::npos) << Notes[0];
    }
}

TEST_F(XlsxReader, MessagesQuoteTheFileOnlyInShortExcerptsAndInTheInterfaceLanguage)
{
    // A megabyte of text where a number belongs made a message of a megabyte, which took the
    // table editor seconds and a message box wider than the screen; such a text now stands in the
    // cell, and a truth value is the value that still must be one.
    const std::string Long(1 << 20, 'x');
    TParts Parts = XlsxParts("<row r=\"1\"><c r=\"A1\" t=\"b\"><v>" + Long + "</v></c></row>");
    Parts["xl/workbook.xml"] = "<workbook xmlns=\"" + CMain +
                               "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                               "<sheets><sheet name=\"" +
                               Long + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    std::string Message = ErrorOfLoading(Parts);
    EXPECT_LT(Message.size(), 500u) << Message.substr(0, 500);
    EXPECT_NE(Message.find("ungültiger Wahrheitswert"), std::string::npos) << Message.substr(0, 500);

    // Errors that liborcus's parser finds came as its class name and English words.
    SetTranslateHook([](const char*, const char* ASource) { return "EN:" + std::string(ASource); });
    Message = ErrorOfLoading(XlsxParts("<row r=\"1\"><c r=\"A1\"><v>1</v></x></row>"));
    SetTranslateHook(nullptr);
    EXPECT_TRUE(Message.starts_with("EN:Die Tabelle")) << Message;
    EXPECT_NE(Message.find("EN:Tabellenblatt \"S\": EN:beschädigtes XML"), std::string::npos) << Message;
    EXPECT_EQ(Message.find("malformed"), std::string::npos) << Message;
}

TEST_F(XlsxReader, MembersNoReaderNeedsAreNeverInflated)
{
    // Every member was inflated to its end first: 4 members of 1 GiB in a 5 KB file took 11 s.
    // Members that are damaged show whether they were touched.
    TParts Parts = XlsxParts("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    Parts["xl/media/unused.bin"] = std::string(100000, 'u');
    MakeArchive(Path("book.xlsx"), Parts);
    QByteArray Bytes = FileBytes(Path("book.xlsx"));
    const qsizetype Data = Bytes.indexOf("xl/media/unused.bin") + qsizetype(strlen("xl/media/unused.bin"));
    for (qsizetype I = Data + 10; I < Data + 60; ++I)
        Bytes[I] = char(Bytes[I] ^ 0x5A);
    WriteFile(Path("book.xlsx"), Bytes);
    EXPECT_EQ(ShownCells(LoadWorkbook(Path("book.xlsx")).Sheet(0)), "A1=#1");
}

TEST_F(XlsxReader, OneLongSharedTextInManyCellsIsStoppedByTheTextBudget)
{
    // A 100 KB shared text in 10^5 cells, a file of 267 KB, took more than 6 GB and ended in
    // "std::bad_alloc".
    std::string Cells;
    for (int Row = 1; Row <= 2000; ++Row)
        Cells +=
            "<row r=\"" + std::to_string(Row) + "\"><c r=\"A" + std::to_string(Row) + "\" t=\"s\"><v>0</v></c></row>";
    TParts Parts = XlsxParts(Cells);
    Parts["xl/sharedStrings.xml"] =
        "<sst xmlns=\"" + CMain + "\"><si><t>" + std::string(100000, 'x') + "</t></si></sst>";
    MakeArchive(Path("book.xlsx"), Parts);
    EXPECT_NE(ErrorOf([&] { LoadWorkbook(Path("book.xlsx"), 10000); }).find("mehr Text, als gelesen werden kann"),
              std::string::npos);
    EXPECT_EQ(LoadWorkbook(Path("book.xlsx"), 10000000).Sheet(0).CellCount(), 2000u);
}

TEST(OfficeWorkbooks, EveryCellReadsAsItsProducerShowsIt)
{
    // Made by LibreOffice, Gnumeric and openpyxl (make_office_xlsx.py), each listed beside as the
    // program's own reader shows it. LibreOffice's literal "_x0041_" read as "_x005F_x0041_", its
    // carriage return as "_x000D_", and openpyxl's largest double refused the whole file.
    for (const char* Name : {"libreoffice.xlsx", "gnumeric.xlsx", "openpyxl-limits.xlsx"})
    {
        SCOPED_TRACE(Name);
        const TWorkbook Workbook = LoadWorkbook(CFixtures + Name);
        QFile Listing(CFixtures + Name + ".cells");
        ASSERT_TRUE(Listing.open(QIODevice::ReadOnly));
        std::size_t Cells = 0;
        for (const QByteArray& Line : Listing.readAll().split('\n'))
        {
            if (Line.isEmpty())
                continue;
            const QList<QByteArray> Fields = Line.split('\t');
            ASSERT_EQ(Fields.size(), 4) << Line.toStdString();
            const TWorksheet* Sheet = nullptr;
            for (int I = 0; I < Workbook.SheetCount(); ++I)
                if (Workbook.Sheet(I).Name() == Fields[0].toStdString())
                    Sheet = &Workbook.Sheet(I);
            ASSERT_NE(Sheet, nullptr) << Line.toStdString();
            int Row = 0;
            int Col = 0;
            ASSERT_TRUE(ParseCellAddress(Fields[1].toStdString(), Row, Col));
            const TSpreadsheetCell* Cell = Sheet->FindCell(Row, Col);
            ASSERT_NE(Cell, nullptr) << Line.toStdString();
            ++Cells;
            if (Fields[2] == "n")
            {
                const double Expected = Fields[3] == "inf"    ? std::numeric_limits<double>::infinity()
                                        : Fields[3] == "-inf" ? -std::numeric_limits<double>::infinity()
                                                              : Fields[3].toDouble();
                EXPECT_EQ(Cell->Kind, ckNumber) << Line.toStdString();
                EXPECT_EQ(Cell->Number, Expected) << Line.toStdString();
                continue;
            }
            std::string Expected;
            for (qsizetype I = 0; I < Fields[3].size(); ++I)
            {
                const char C = Fields[3][I];
                if (C != '\\' || I + 1 == Fields[3].size())
                    Expected += C;
                else if (const char Next = Fields[3][++I]; Next == 'n' || Next == 'r' || Next == 't')
                    Expected += Next == 'n' ? '\n' : Next == 'r' ? '\r' : '\t';
                else
                    Expected += Next;
            }
            EXPECT_EQ(Cell->Text, Expected) << Line.toStdString();
        }
        EXPECT_EQ(Workbook.CellCount(), Cells);
    }
}
