// The reading and saving of a workbook on a worker thread: each reports how far it is up to the
// whole, and a cancel by the user comes out as itself, not as a damaged file or a failed save, and
// leaves what the caller holds, and the file, as they were.

#include "Model/Spreadsheet/SpreadsheetFile.h"
#include "Model/Spreadsheet/XlsStream.h"
#include "SpreadsheetTestSupport.h"
#include "TestFixtures.h"

#include "Mathematik/WorkProgress.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace
{
const QString CFixtures = QStringLiteral(VLT_FIXTURES "/spreadsheet/");

struct TFormatCase
{
    const char* File;
    TSpreadsheetFormat Format;
};

const TFormatCase CFormatCases[] = {
    {"libreoffice.xlsx", sfXlsx},
    {"pandas.ods", sfOds},
    {"libreoffice.xls", sfXls},
};

// Reads the file as the window does, from its name, or from its bytes.
TWorkbook Read(const TFormatCase& ACase, bool AFromBytes, TSpreadsheetNotes* ANotes,
               std::optional<TDocumentFileState>* AState)
{
    const QString FileName = CFixtures + QString::fromLatin1(ACase.File);
    if (!AFromBytes)
        return LoadWorkbook(FileName, CDefaultCellBudget, ANotes, AState);
    const QByteArray Bytes = FileBytes(FileName);
    return WorkbookFromBytes(std::string_view(Bytes.constData(), static_cast<std::size_t>(Bytes.size())),
                             ACase.Format, FileName, CDefaultCellBudget, ANotes);
}
} // namespace

TEST(SpreadsheetReadProgress, EveryFormatReportsUpToTheWholeAndACancelLeavesNotesAndStateAsTheyWere)
{
    for (const TFormatCase& Case : CFormatCases)
        for (const bool FromBytes : {false, true})
        {
            SCOPED_TRACE(std::string(Case.File) + (FromBytes ? " from bytes" : " from its name"));
            const TWorkbook Plain = Read(Case, FromBytes, nullptr, nullptr);

            TWorkProgress Progress;
            {
                const TWorkProgressScope Scope(&Progress);
                const TWorkbook Reported = Read(Case, FromBytes, nullptr, nullptr);
                EXPECT_EQ(Reported.SheetCount(), Plain.SheetCount());
                EXPECT_EQ(Reported.CellCount(), Plain.CellCount());
            }
            EXPECT_EQ(Progress.Fraction(), 1.0);

            // What the caller held before: notes of an earlier load, the state of another file.
            const TSpreadsheetNotes Earlier{"eine frühere Notiz"};
            TSpreadsheetNotes Notes = Earlier;
            const std::optional<TDocumentFileState> Other = TDocumentFileState{QStringLiteral("andere.ods"), 1, 2, 3};
            std::optional<TDocumentFileState> State = Other;
            TWorkProgress Cancelled;
            Cancelled.RequestCancel();
            const TWorkProgressScope Scope(&Cancelled);
            EXPECT_THROW(Read(Case, FromBytes, &Notes, &State), ECancelled);
            EXPECT_EQ(Notes, Earlier);
            EXPECT_EQ(State, Other);
            EXPECT_LT(Cancelled.Fraction(), 1.0);
        }
}

TEST(SpreadsheetReadProgress, TheXlsHelpersProgressReachesTheReadingAndItsCancel)
{
    const std::string Stream = [&]
    {
        std::string Bytes;
        TXlsStreamWriter Writer([&](std::string_view APiece) { Bytes.append(APiece); });
        Writer.Sheet("Messungen");
        Writer.Number(0, 0, 1);
        Writer.Progress(0.25);
        Writer.Number(1, 0, 2);
        Writer.Progress(7);
        Writer.End();
        return Bytes;
    }();
    struct TCase
    {
        const char* Name;
        bool Cancel;
    };
    for (const TCase& Case : {TCase{"read", false}, TCase{"cancelled", true}})
    {
        SCOPED_TRACE(Case.Name);
        TWorkProgress Progress;
        if (Case.Cancel)
            Progress.RequestCancel();
        const TWorkProgressScope Scope(&Progress);
        TWorkbook Workbook;
        Workbook.RemoveAllSheets();
        TXlsStreamReader Reader(Workbook, CDefaultCellBudget);
        if (Case.Cancel)
        {
            // At the first progress record, with the cells before it.
            EXPECT_THROW(Reader.Feed(Stream), ECancelled);
            EXPECT_EQ(Progress.Fraction(), 0.25);
            continue;
        }
        Reader.Feed(Stream);
        Reader.Finish();
        EXPECT_EQ(Workbook.CellCount(), 2u);
        // A count beyond the whole is the whole.
        EXPECT_EQ(Progress.Fraction(), 1.0);
    }
}

TEST(SpreadsheetSaveProgress, ASaveReportsUpToTheWholeAndACancelLeavesTheFileAsItWas)
{
    TWorkbook Workbook;
    for (int Row = 0; Row < 3000; ++Row)
        for (int Col = 0; Col < 5; ++Col)
            Workbook.Sheet(0).WriteNumber(Row, Col, Row * 0.25 + Col);
    Workbook.Sheet(0).WriteText(0, 7, "Quarz");
    for (const char* Suffix : {"xlsx", "ods"})
    {
        SCOPED_TRACE(Suffix);
        const QTemporaryDir Folder;
        const QString Name = QStringLiteral("tabelle.") + QString::fromLatin1(Suffix);
        const QString FileName = Folder.filePath(Name);
        TWorkbook Before;
        Before.Sheet(0).WriteText(0, 0, "vorher");
        SaveWorkbook(Before, FileName);
        const QByteArray Saved = FileBytes(FileName);

        TWorkProgress Cancelled;
        Cancelled.RequestCancel();
        {
            const TWorkProgressScope Scope(&Cancelled);
            TSpreadsheetNotes Notes;
            EXPECT_THROW(SaveWorkbook(Workbook, FileName, &Notes), ECancelled);
            EXPECT_TRUE(Notes.empty());
        }
        EXPECT_EQ(FileBytes(FileName), Saved);
        // No temporary file is left beside it either.
        EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{Name});

        TWorkProgress Progress;
        {
            const TWorkProgressScope Scope(&Progress);
            SaveWorkbook(Workbook, FileName);
        }
        EXPECT_EQ(Progress.Fraction(), 1.0);
        EXPECT_EQ(LoadWorkbook(FileName).CellCount(), Workbook.CellCount());
    }
}
