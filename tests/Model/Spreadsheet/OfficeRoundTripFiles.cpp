// Not tests of their own: scripts/check-office-roundtrip runs them to write a workbook of awkward
// values through our writers, then opens the files in LibreOffice and Gnumeric and compares every
// cell with the list of values written here, under the sheet names the files hold; to write a
// workbook of dates, times, durations, booleans, errors and percentages, whose types it checks as
// openpyxl reads them from our files and from LibreOffice's copies of them; and to read the
// workbooks the office programs wrote, whose cells it compares with what those programs show.

#include "Model/Spreadsheet/SpreadsheetAdapters.h"
#include "Model/Spreadsheet/SpreadsheetFile.h"
#include "TestFixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <limits>
#include <vector>

namespace
{
// Control characters and U+FFFF only ".xlsx" can hold: ".ods" holds U+FFFD for them.
TWorkbook AwkwardValues()
{
    TWorkbook Workbook;
    TWorksheet& Numbers = Workbook.Sheet(0);
    Numbers.SetName("Zahlen");
    const double Values[] = {0.30000000000000004,
                             123456789.12345679,
                             1.0 / 3,
                             -2.0 / 3,
                             0.1,
                             100,
                             1e22,
                             1e23,
                             9007199254740993.0,
                             1e-300,
                             2.2250738585072014e-308,
                             std::numeric_limits<double>::max(),
                             -1.7976931348623155e308,
                             6.02214076e23,
                             -273.15};
    int Row = 0;
    for (const double Value : Values)
        Numbers.WriteNumber(Row++, 0, Value);
    TWorksheet& Texts = Workbook.AddSheet("Texte äöü");
    std::vector<std::string> Strings = {"_x000D_",
                                        "_x0041_",
                                        "_x005F_",
                                        "a\nb",
                                        "zwei\n\nLeerzeilen",
                                        "  vorn",
                                        "hinten  ",
                                        "a   b",
                                        "Tab\there",
                                        "Grüße <&> \"'",
                                        "\xF0\x9F\x98\x80",
                                        "=1+1",
                                        "0123",
                                        "TRUE",
                                        " ",
                                        "a\rb",
                                        "x\r\ny",
                                        "\r\n\r\n",
                                        "x\x01y",
                                        "\xEF\xBF\xBF",
                                        "\xEF\xBB\xBF",
                                        "a\r\xEF\xBB\xBF"
                                        "b",
                                        "\xEF\xBB\xBF\xEF\xBB\xBFx"};
    Row = 0;
    for (const std::string& Text : Strings)
        Texts.WriteText(Row++, 1, Text);

    // What damaged files hand over: texts whose bytes were no UTF-8, mended on reading, and
    // numbers with spaces around them or a decimal comma. The sheet's name goes beyond U+FFFF.
    TWorksheet& Read = Workbook.AddSheet("Größe \xF0\x9F\x98\x80");
    Row = 0;
    for (const char* Name : {"libreoffice-text-not-utf8.ods", "openpyxl-number-with-spaces-and-comma.xlsx"})
    {
        const TWorkbook Damaged = LoadWorkbook(QStringLiteral(VLT_FIXTURES "/spreadsheet/") + Name);
        const TWorksheet& Sheet = Damaged.Sheet(0);
        for (const TCellPosition& P : Sheet.SortedPositions())
            Read.WriteCell(Row + P.Row, P.Col, *Sheet.FindCell(P.Row, P.Col));
        Row += Sheet.UsedRowCount();
    }
    return Workbook;
}

// A cell of each value type, and of each form of it, that the readers give.
TWorkbook TypedValues()
{
    TWorkbook Workbook;
    TWorksheet& Sheet = Workbook.Sheet(0);
    Sheet.SetName("Typen");
    const std::pair<const char*, TValueType> Texts[] = {
        {"2024-02-29", vtDate},   {"2024-02-29T14:30:00", vtDate},
        {"1850-07-01", vtDate},   {"14:30:05", vtTime},
        {"36:15:00", vtDuration}, {"05:00:00", vtDuration},
        {"TRUE", vtBoolean},      {"FALSE", vtBoolean},
        {"#DIV/0!", vtError},     {"#N/A", vtError},
        {"#VALUE!", vtError},     {"2024-02-29", vtPlain},
    };
    int Row = 0;
    for (const auto& [Text, Type] : Texts)
        Sheet.WriteText(Row++, 0, Text, Type);
    Sheet.WriteNumber(Row++, 0, 0.125, vtPercent);
    Sheet.WriteNumber(Row++, 0, 0.125);
    return Workbook;
}

// The value types of the cells of TypedValues, with their values.
QJsonArray TypedCells(const TWorkbook& AWorkbook)
{
    static const char* const CTypeNames[] = {"plain", "date", "time", "duration", "boolean", "error", "percent"};
    QJsonArray Result;
    const TWorksheet& Sheet = AWorkbook.Sheet(0);
    for (const TPlacedCell& Placed : Sheet.SortedCells())
    {
        const TSpreadsheetCell& Cell = *Placed.Cell;
        Result.append(QJsonObject{
            {"row", Placed.Position.Row},
            {"type", CTypeNames[Cell.Type]},
            {"value", Cell.Kind == ckNumber ? QJsonValue(Cell.Number) : QJsonValue(SpreadsheetText(Cell.Text))}});
    }
    return Result;
}

std::vector<std::string> SheetNamesOf(const TWorkbook& AWorkbook)
{
    std::vector<std::string> Names;
    for (int I = 0; I < AWorkbook.SheetCount(); ++I)
        Names.push_back(AWorkbook.Sheet(I).Name());
    return Names;
}

QJsonArray Cells(const TWorkbook& AWorkbook)
{
    QJsonArray Result;
    for (int I = 0; I < AWorkbook.SheetCount(); ++I)
    {
        const TWorksheet& Sheet = AWorkbook.Sheet(I);
        const std::string& Name = Sheet.Name();
        for (const TCellPosition& P : Sheet.SortedPositions())
        {
            const TSpreadsheetCell& Cell = *Sheet.FindCell(P.Row, P.Col);
            QJsonObject Entry{{"sheet", SpreadsheetText(Name)}, {"row", P.Row}, {"col", P.Col}};
            if (Cell.Kind == ckNumber)
            {
                char Buffer[64];
                const auto End = std::to_chars(Buffer, Buffer + sizeof Buffer, Cell.Number).ptr;
                Entry["number"] = QString::fromLatin1(Buffer, End - Buffer);
            }
            else
                Entry["text"] = SpreadsheetText(Cell.Text);
            Result.append(Entry);
        }
    }
    return Result;
}
} // namespace

TEST(OfficeRoundTrip, DISABLED_WriteFiles)
{
    const char* Folder = std::getenv("VLT_ROUNDTRIP_DIR");
    ASSERT_NE(Folder, nullptr) << "VLT_ROUNDTRIP_DIR names the folder for the files";
    const QDir Target(QString::fromLocal8Bit(Folder));
    QJsonObject Expected;
    for (const QString& Name : {QStringLiteral("roundtrip.xlsx"), QStringLiteral("roundtrip.ods")})
    {
        // What the file holds: the workbook under the sheet names of the file, with what the
        // format cannot hold as the file holds it.
        TWorkbook Workbook = AwkwardValues();
        TSavedChanges Changes;
        SaveWorkbook(Workbook, Target.filePath(Name), nullptr, &Changes);
        Changes.ApplyTo(Workbook);
        QJsonArray Sheets;
        for (const std::string& Sheet : SheetNamesOf(Workbook))
            Sheets.append(SpreadsheetText(Sheet));
        Expected[Name] = QJsonObject{{"sheets", Sheets}, {"cells", Cells(Workbook)}};
    }
    QFile File(Target.filePath(QStringLiteral("expected.json")));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(QJsonDocument(Expected).toJson());

    const TWorkbook Typed = TypedValues();
    for (const QString& Name : {QStringLiteral("typed.xlsx"), QStringLiteral("typed.ods")})
    {
        TSpreadsheetNotes Notes;
        SaveWorkbook(Typed, Target.filePath(Name), &Notes);
        EXPECT_TRUE(Notes.empty());
    }
    QFile TypedFile(Target.filePath(QStringLiteral("typed.json")));
    ASSERT_TRUE(TypedFile.open(QIODevice::WriteOnly));
    TypedFile.write(QJsonDocument(TypedCells(Typed)).toJson());
}

TEST(OfficeRoundTrip, DISABLED_ReadFiles)
{
    const char* Folder = std::getenv("VLT_ROUNDTRIP_DIR");
    ASSERT_NE(Folder, nullptr) << "VLT_ROUNDTRIP_DIR names the folder of the files";
    const QDir Source(QString::fromLocal8Bit(Folder));
    QJsonObject Read;
    for (const QString& Name : Source.entryList({QStringLiteral("*.xlsx"), QStringLiteral("*.xls")}, QDir::Files))
    {
        const TWorkbook Workbook = LoadWorkbook(Source.filePath(Name));
        Read[Name] = Cells(Workbook);
    }
    QFile File(Source.filePath(QStringLiteral("read.json")));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(QJsonDocument(Read).toJson());
}
