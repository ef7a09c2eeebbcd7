#include "SpreadsheetFile.h"

#include "SpreadsheetAdapters.h"

#include "Model/Base/DataStreamer.h"
#include "Model/Base/DocumentFile.h"
#include "Model/Base/LocaleFormat.h"

#include "Mathematik/Translate.h"
#include "Mathematik/WorkProgress.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <algorithm>
#include <exception>
#include <new>
#include <optional>

void TCellBudget::Spend(std::size_t ACount)
{
    if (ACount > FLeft)
        throw ESpreadsheet(Tr("Spreadsheet", "Die Datei enthält mehr Zellen, als gelesen werden können"));
    FLeft -= ACount;
}

namespace
{
[[noreturn]] void TooMuchText()
{
    throw ESpreadsheet(Tr("Spreadsheet", "Die Datei enthält mehr Text, als gelesen werden kann"));
}
} // namespace

void TCellBudget::SpendText(std::size_t ATextBytes, std::size_t ACount)
{
    if (ATextBytes != 0 && ACount > FTextLeft / ATextBytes)
        TooMuchText();
    SpendCells(ACount, ATextBytes * ACount);
}

void TCellBudget::SpendCells(std::size_t ACount, std::size_t ATextBytes)
{
    if (ATextBytes > FTextLeft)
        TooMuchText();
    Spend(ACount);
    FTextLeft -= ATextBytes;
}

std::string FailureReason(std::exception_ptr AError)
{
    // Our own messages quote files only in excerpts; this bounds those of code that forgot to.
    constexpr std::size_t CMaxMessageLength = 1000;
    try
    {
        std::rethrow_exception(AError);
    }
    catch (const ERangeError&)
    {
        return Tr("Spreadsheet", "ein Wert liegt außerhalb des erlaubten Bereichs");
    }
    catch (const Exception& E)
    {
        const std::string_view Reason = E.what();
        if (Reason.empty())
            return Tr("Spreadsheet", "ungültiger Inhalt");
        return Reason.size() > CMaxMessageLength ? TextExcerpt(Reason, CMaxMessageLength) : std::string(Reason);
    }
    catch (const std::bad_alloc&)
    {
        return Tr("Spreadsheet", "zu wenig Arbeitsspeicher");
    }
    catch (...)
    {
        // Other libraries' messages are English words or class names, and may quote the file.
        return Tr("Spreadsheet", "ungültiger Inhalt");
    }
}

void TNamedLines::Add(const std::string& ALine)
{
    if (++FCount <= CMaxNamed)
        FLines += "\n" + ALine;
}

std::string TNamedLines::Text() const
{
    if (FCount <= CMaxNamed)
        return FLines;
    return FLines + "\n" + Format(Tr("Spreadsheet", "und %d weitere"), {std::int64_t(FCount - CMaxNamed)});
}

void TTextRepairs::SheetName(TTextRepair AKind, const std::string& AName)
{
    if (FSheetNames[AKind].Count() == 0)
        FFirstSheetName[AKind] = TextExcerpt(AName);
    FSheetNames[AKind].Add(Format("\"%s\"", {TextExcerpt(AName)}));
}

void TTextRepairs::MendedCells(unsigned AMended, std::size_t ACount)
{
    for (int Kind = 0; Kind < trRepairKinds; ++Kind)
        if (AMended & (1u << Kind))
            Cells(static_cast<TTextRepair>(Kind), ACount);
}

void TTextRepairs::MendedSheetName(unsigned AMended, const std::string& AName)
{
    for (int Kind = 0; Kind < trRepairKinds; ++Kind)
        if (AMended & (1u << Kind))
            SheetName(static_cast<TTextRepair>(Kind), AName);
}

void TTextRepairs::AddNotes(TSpreadsheetNotes& ANotes) const
{
    const char* const Reasons[trRepairKinds] = {
        QT_TRANSLATE_NOOP("Spreadsheet", "Bytes, die kein gültiger UTF-8-Text sind"),
        QT_TRANSLATE_NOOP("Spreadsheet", "UTF-16-Ersatzwerte (Surrogate) ohne ihren Partner"),
        QT_TRANSLATE_NOOP("Spreadsheet", "Bytes, die in der Codepage der Datei kein Zeichen sind"),
        QT_TRANSLATE_NOOP("Spreadsheet", "Zeichen, die XML nicht erlaubt (Steuerzeichen, U+FFFE, U+FFFF, "
                                         "UTF-16-Ersatzwerte)"),
    };
    for (int Kind = 0; Kind < trRepairKinds; ++Kind)
    {
        const std::string Reason = Tr("Spreadsheet", Reasons[Kind]);
        if (FCells[Kind] == 1)
            ANotes.push_back(Format(Tr("Spreadsheet", "Der Text einer Zelle enthielt %s; sie wurden durch das "
                                                      "Ersatzzeichen U+FFFD ersetzt."),
                                    {Reason}));
        else if (FCells[Kind] > 1)
            ANotes.push_back(Format(Tr("Spreadsheet", "Die Texte von %d Zellen enthielten %s; sie wurden durch das "
                                                      "Ersatzzeichen U+FFFD ersetzt."),
                                    {std::int64_t(FCells[Kind]), Reason}));
        const TNamedLines& Names = FSheetNames[Kind];
        if (Names.Count() == 1)
            ANotes.push_back(Format(Tr("Spreadsheet", "Der Name des Tabellenblatts \"%s\" enthielt %s; sie wurden "
                                                      "durch das Ersatzzeichen U+FFFD ersetzt."),
                                    {FFirstSheetName[Kind], Reason}));
        else if (Names.Count() > 1)
            ANotes.push_back(Format(Tr("Spreadsheet", "Die Namen von %d Tabellenblättern enthielten %s; sie wurden "
                                                      "durch das Ersatzzeichen U+FFFD ersetzt:"),
                                    {std::int64_t(Names.Count()), Reason}) +
                             Names.Text());
    }
}

namespace
{
// A cell as the notes name it.
std::string CellLine(const std::string& ASheet, std::int64_t ARow, std::int64_t ACol)
{
    return Format(Tr("Spreadsheet", "Tabellenblatt \"%s\", Zelle %s%d"),
                  {TextExcerpt(ASheet),
                   ColumnLetters(static_cast<int>(std::clamp<std::int64_t>(ACol, 0, CSheetColCount))),
                   std::clamp<std::int64_t>(ARow, 0, CSheetRowCount) + 1});
}
} // namespace

void TNamedCells::Add(const std::string& ASheet, std::int64_t ARow, std::int64_t ACol, std::string_view AText)
{
    FCells.AddMade([&] { return CellLine(ASheet, ARow, ACol) + ": \"" + TextExcerpt(AText) + "\""; });
}

void TNamedCells::Add(const std::string& ASheet, std::int64_t ARow, std::int64_t ACol, std::string_view AEarlier,
                      std::string_view ALater)
{
    FCells.AddMade(
        [&] {
            return Format("%s: \"%s\" → \"%s\"",
                          {CellLine(ASheet, ARow, ACol), TextExcerpt(AEarlier), TextExcerpt(ALater)});
        });
}

void TNamedCells::AddNote(TSpreadsheetNotes& ANotes) const
{
    // For one cell, and for more with their count.
    static const char* const Headings[][2] = {
        {QT_TRANSLATE_NOOP("Spreadsheet", "Die Datei gibt für eine Zelle eine Zahl an, die keine ist; sie enthält "
                                          "den Text, den die Datei zeigt:"),
         QT_TRANSLATE_NOOP("Spreadsheet", "Die Datei gibt für %d Zellen eine Zahl an, die keine ist; sie "
                                          "enthalten den Text, den die Datei zeigt:")},
        {QT_TRANSLATE_NOOP("Spreadsheet", "Die Datei gibt für eine Zelle ein Datum oder eine Zeit an, die es nicht "
                                          "gibt; sie enthält den Text, den die Datei zeigt:"),
         QT_TRANSLATE_NOOP("Spreadsheet", "Die Datei gibt für %d Zellen ein Datum oder eine Zeit an, die es nicht "
                                          "gibt; sie enthalten den Text, den die Datei zeigt:")},
        {QT_TRANSLATE_NOOP("Spreadsheet", "Die Datei gibt eine Zelle ein weiteres Mal an; sie enthält den zuletzt "
                                          "angegebenen Wert:"),
         QT_TRANSLATE_NOOP("Spreadsheet", "Die Datei gibt %d Zellen ein weiteres Mal an; sie enthalten den zuletzt "
                                          "angegebenen Wert:")},
        {QT_TRANSLATE_NOOP("Spreadsheet", "Die Datei speichert für eine Zelle kein Ergebnis ihrer Formel; das "
                                          "Programm berechnet keine Formeln, die Zelle enthält den Text der Formel:"),
         QT_TRANSLATE_NOOP("Spreadsheet", "Die Datei speichert für %d Zellen kein Ergebnis ihrer Formel; das "
                                          "Programm berechnet keine Formeln, die Zellen enthalten den Text der "
                                          "Formel:")},
    };
    if (FCells.Count() == 0)
        return;
    const auto& Heading = Headings[FKind];
    ANotes.push_back((FCells.Count() == 1 ? Tr("Spreadsheet", Heading[0])
                                          : Format(Tr("Spreadsheet", Heading[1]), {std::int64_t(FCells.Count())})) +
                     FCells.Text());
}

std::string TTwiceGivenCells::Shown(const TWorksheet& ASheet, int ARow, int ACol)
{
    return ASheet.CellAsText(ARow, ACol, LocaleFormatSettings());
}

void TSavedChanges::ApplyTo(TWorkbook& AWorkbook) const
{
    for (int I = 0; I < AWorkbook.SheetCount() && I < static_cast<int>(SheetNames.size()); ++I)
        AWorkbook.Sheet(I).SetName(SheetNames[static_cast<std::size_t>(I)]);
    for (const std::vector<TText>* List : {&Texts, &AsTexts})
        for (const TText& Text : *List)
            AWorkbook.Sheet(Text.Sheet).WriteText(Text.Position.Row, Text.Position.Col, Text.Text);
}

namespace
{
[[noreturn]] void ReadFailed(const QString& AFileName, const std::string& AReason)
{
    throw ESpreadsheet(Format(Tr("Spreadsheet", "Die Tabelle \"%s\" kann nicht gelesen werden: %s"),
                              {AFileName.toStdString(), AReason}));
}

[[noreturn]] void UnknownFormat(const QString& AFileName)
{
    const QString Suffix = QFileInfo(AFileName).suffix();
    throw ESpreadsheet(Format(Tr("Spreadsheet", "Unbekanntes Dateiformat (%s)"),
                              {Suffix.isEmpty() ? std::string() : (u'.' + Suffix).toStdString()}));
}

// The reader's notes go to ANotes.
void ReadBytes(std::string_view ABytes, TSpreadsheetFormat AFormat, const QString& AXlsPath, TWorkbook& AWorkbook,
               std::size_t ACellBudget, TSpreadsheetNotes& ANotes)
{
    switch (AFormat)
    {
    case sfXlsx:
        ReadXlsxWorkbook(ABytes, AWorkbook, ACellBudget, ANotes);
        break;
    case sfOds:
        ReadOdsWorkbook(ABytes, AWorkbook, ACellBudget, ANotes);
        break;
    case sfXls:
        ReadXlsWorkbook(AXlsPath, AWorkbook, ACellBudget, ANotes);
        break;
    case sfUnknown:
        break;
    }
}

// Runs the reader, which adds its notes; whatever it raises becomes the one message that names
// the file, but for a cancel by the user, which goes on as it is. Only a load that succeeds hands
// its notes on, once its progress is whole.
template <class TRead> TWorkbook ReadWorkbook(const QString& AFileName, TSpreadsheetNotes* ANotes, TRead&& ARead)
{
    TWorkbook Workbook;
    Workbook.RemoveAllSheets();
    TSpreadsheetNotes ReaderNotes;
    try
    {
        ARead(Workbook, ReaderNotes);
    }
    catch (const ECancelled&)
    {
        throw;
    }
    catch (...)
    {
        ReadFailed(AFileName, FailureReason(std::current_exception()));
    }
    if (Workbook.SheetCount() == 0)
        ReadFailed(AFileName, Tr("Spreadsheet", "die Datei enthält kein Tabellenblatt"));
    // A cancel that came at the very end is a cancel still, with the progress where it stood.
    CheckWorkCancelled();
    ReportWorkProgress(1);
    if (ANotes)
        ANotes->insert(ANotes->end(), ReaderNotes.begin(), ReaderNotes.end());
    return Workbook;
}

// A note of a save on the cells of ATexts whose texts the file holds otherwise by AChange (all of
// them without one), named after the note's first line: AOne for one cell, AMany for more, German
// source texts with the format (AFormat, its extension) and, in AMany, the count of cells; then the
// cells, with the text the file holds where AWithTexts. Nothing when there are none.
std::string SavedCellsNote(const TWorkbook& AWorkbook, const std::vector<TSavedChanges::TText>& ATexts,
                           std::optional<TSavedChanges::TTextChange> AChange, std::string_view AFormat,
                           const char* AOne, const char* AMany, bool AWithTexts)
{
    TNamedLines Cells;
    for (const TSavedChanges::TText& Text : ATexts)
        if (!AChange || Text.Change == *AChange)
            Cells.AddMade(
                [&]
                {
                    const std::string Line =
                        CellLine(AWorkbook.Sheet(Text.Sheet).Name(), Text.Position.Row, Text.Position.Col);
                    return AWithTexts ? Line + ": \"" + TextExcerpt(Text.Text) + "\"" : Line;
                });
    if (Cells.Count() == 0)
        return {};
    const std::string Extension(AFormat);
    return (Cells.Count() == 1 ? Format(Tr("Spreadsheet", AOne), {Extension})
                               : Format(Tr("Spreadsheet", AMany), {Extension, std::int64_t(Cells.Count())})) +
           Cells.Text();
}

// The cells whose texts the file holds with U+FFFD for the characters that the format cannot
// hold, those it holds cut at its longest text (CMaxXlsxTextLength), and those it holds as a text
// where the workbook has a value of a type.
std::vector<std::string> SavedCellsNotes(const TWorkbook& AWorkbook, const TSavedChanges& AChanges,
                                         std::string_view AFormat)
{
    return {SavedCellsNote(AWorkbook, AChanges.Texts, TSavedChanges::tcReplaced, AFormat,
                           QT_TRANSLATE_NOOP("Spreadsheet", "Das Format %s kann Steuerzeichen, U+FFFE und U+FFFF "
                                                            "nicht speichern; in der Datei steht dafür das "
                                                            "Ersatzzeichen U+FFFD in einer Zelle:"),
                           QT_TRANSLATE_NOOP("Spreadsheet", "Das Format %s kann Steuerzeichen, U+FFFE und U+FFFF "
                                                            "nicht speichern; in der Datei steht dafür das "
                                                            "Ersatzzeichen U+FFFD in %d Zellen:"),
                           false),
            SavedCellsNote(AWorkbook, AChanges.Texts, TSavedChanges::tcCut, AFormat,
                           QT_TRANSLATE_NOOP("Spreadsheet", "Das Format %s speichert in einer Zelle höchstens 32767 "
                                                            "Zeichen; in der Datei ist der Text einer Zelle danach "
                                                            "abgeschnitten:"),
                           QT_TRANSLATE_NOOP("Spreadsheet", "Das Format %s speichert in einer Zelle höchstens 32767 "
                                                            "Zeichen; in der Datei sind die Texte von %d Zellen "
                                                            "danach abgeschnitten:"),
                           false),
            SavedCellsNote(AWorkbook, AChanges.AsTexts, std::nullopt, AFormat,
                           QT_TRANSLATE_NOOP("Spreadsheet", "Das Format %s kann den Wert einer Zelle nicht als Datum, "
                                                            "Zeit, Prozentzahl, Wahrheitswert oder Fehlerwert "
                                                            "speichern; in der Datei steht er als Text:"),
                           QT_TRANSLATE_NOOP("Spreadsheet", "Das Format %s kann die Werte von %d Zellen nicht als "
                                                            "Datum, Zeit, Prozentzahl, Wahrheitswert oder Fehlerwert "
                                                            "speichern; in der Datei stehen sie als Text:"),
                           true)};
}

// The sheets whose names the file of the format holds otherwise, old and new name side by side.
std::string RenamedSheetsNote(const TWorkbook& AWorkbook, const std::vector<std::string>& AFileNames,
                              std::string_view AFormat)
{
    TNamedLines Names;
    for (int I = 0; I < AWorkbook.SheetCount() && I < static_cast<int>(AFileNames.size()); ++I)
    {
        const std::string& Name = AWorkbook.Sheet(I).Name();
        const std::string& FileName = AFileNames[static_cast<std::size_t>(I)];
        if (Name != FileName)
            Names.Add(Format("\"%s\" → \"%s\"", {TextExcerpt(Name), TextExcerpt(FileName)}));
    }
    if (Names.Count() == 0)
        return {};
    return Format(Tr("Spreadsheet", "Das Format %s erlaubt nicht jeden Namen eines Tabellenblatts; in der Datei "
                                    "heißen diese Tabellenblätter anders:"),
                  {std::string(AFormat)}) +
           Names.Text();
}
} // namespace

QString SpreadsheetText(std::string_view AText)
{
    QStringDecoder Decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return Decoder.decode(QByteArrayView(AText.data(), static_cast<qsizetype>(AText.size())));
}

TSpreadsheetFormat SpreadsheetFormatOf(const QString& AFileName)
{
    const QString Suffix = QFileInfo(AFileName).suffix().toLower();
    if (Suffix == u"xls")
        return sfXls;
    if (Suffix == u"xlsx")
        return sfXlsx;
    if (Suffix == u"ods")
        return sfOds;
    return sfUnknown;
}

TWorkbook WorkbookFromBytes(std::string_view ABytes, TSpreadsheetFormat AFormat, const QString& AFileName,
                            std::size_t ACellBudget, TSpreadsheetNotes* ANotes)
{
    if (AFormat == sfUnknown)
        UnknownFormat(AFileName);
    return ReadWorkbook(AFileName, ANotes,
                        [&](TWorkbook& AWorkbook, TSpreadsheetNotes& AReaderNotes)
                        {
                            QString XlsPath;
                            // The .xls reader reads only from a path; the folder costs more than
                            // reading a small .xlsx, so the other formats go without.
                            std::optional<QTemporaryDir> Folder;
                            if (AFormat == sfXls)
                            {
                                Folder.emplace();
                                QFile File(Folder->filePath(QStringLiteral("workbook.xls")));
                                if (!Folder->isValid() || !File.open(QIODevice::WriteOnly) ||
                                    File.write(ABytes.data(), static_cast<qint64>(ABytes.size())) !=
                                        static_cast<qint64>(ABytes.size()))
                                    throw ESpreadsheet(Tr("Spreadsheet", "keine temporäre Datei"));
                                File.close();
                                XlsPath = File.fileName();
                            }
                            ReadBytes(ABytes, AFormat, XlsPath, AWorkbook, ACellBudget, AReaderNotes);
                        });
}

TWorkbook LoadWorkbook(const QString& AFileName, std::size_t ACellBudget, TSpreadsheetNotes* ANotes,
                       std::optional<TDocumentFileState>* AState)
{
    const TSpreadsheetFormat FileFormat = SpreadsheetFormatOf(AFileName);
    if (FileFormat == sfUnknown)
        UnknownFormat(AFileName);
    // Through the documents' way of reading a file: it refuses a FIFO or a device, which would
    // block the window, and says why the system could not open or read the file. The helper that
    // reads ".xls" opens the file itself, so the program only notes the state the file was in
    // meanwhile: read whole, a file of gigabytes would take as much memory for nothing.
    QByteArray Bytes;
    std::optional<TDocumentFileState> State;
    TWorkbook Workbook;
    const auto Read = [&]
    {
        Workbook =
            ReadWorkbook(AFileName, ANotes,
                         [&](TWorkbook& AWorkbook, TSpreadsheetNotes& AReaderNotes)
                         {
                             ReadBytes(std::string_view(Bytes.constData(), static_cast<std::size_t>(Bytes.size())),
                                       FileFormat, AFileName, AWorkbook, ACellBudget, AReaderNotes);
                         });
    };
    try
    {
        if (FileFormat == sfXls)
            State = DocumentFileStateWhile(AFileName, Read);
        else
        {
            // The workbook's reading moves the progress from its start.
            const TWorkProgressShare Unweighed(0, 0);
            Bytes = ReadDocumentFile(AFileName, &State);
        }
    }
    catch (const EPlotInfoFileError& E)
    {
        throw ESpreadsheet(E.what());
    }
    if (FileFormat != sfXls)
        Read();
    if (AState != nullptr)
        *AState = State;
    return Workbook;
}

TSpreadsheetFormat WorkbookSaveFormat(const QString& AFileName)
{
    const TSpreadsheetFormat FileFormat = SpreadsheetFormatOf(AFileName);
    // Without an extension there is nothing to name in the brackets: the user learns what to add.
    if (FileFormat == sfUnknown && QFileInfo(AFileName).suffix().isEmpty())
        throw ESpreadsheet(Tr("Spreadsheet", "Der Dateiname hat keine Endung; eine Tabelle lässt sich als .xlsx oder "
                                             ".ods speichern"));
    // ".xls" opens, so it is no unknown format: the user learns which formats are written.
    if (FileFormat == sfXls)
        throw ESpreadsheet(Tr("Spreadsheet", "Das Format .xls wird nur gelesen, nicht geschrieben; eine Tabelle lässt "
                                             "sich als .xlsx oder .ods speichern"));
    if (FileFormat != sfXlsx && FileFormat != sfOds)
        throw ESpreadsheet(Format(Tr("Spreadsheet", "Unbekanntes Dateiformat (%s); eine Tabelle lässt sich als .xlsx "
                                                    "oder .ods speichern"),
                                  {(u'.' + QFileInfo(AFileName).suffix()).toStdString()}));
    return FileFormat;
}

void SaveWorkbook(const TWorkbook& AWorkbook, const QString& AFileName, TSpreadsheetNotes* ANotes,
                  TSavedChanges* AChanges)
{
    const TSpreadsheetFormat FileFormat = WorkbookSaveFormat(AFileName);
    QByteArray Bytes;
    TSavedChanges Changes;
    try
    {
        Bytes = FileFormat == sfXlsx ? XlsxWorkbookBytes(AWorkbook, &Changes) : OdsWorkbookBytes(AWorkbook, &Changes);
    }
    catch (const ECancelled&)
    {
        throw;
    }
    catch (...)
    {
        throw ESpreadsheet(Format(Tr("Spreadsheet", "Die Tabelle \"%s\" kann nicht gespeichert werden: %s"),
                                  {AFileName.toStdString(), FailureReason(std::current_exception())}));
    }
    // As the documents are saved: into a temporary file beside the target that replaces it only
    // when all was written; a FIFO or a device in its place is refused, and failures name the
    // system's reason.
    try
    {
        WriteDocumentBytes(AFileName, Bytes);
    }
    catch (const EPlotInfoFileError& E)
    {
        throw ESpreadsheet(E.what());
    }
    const std::string_view Extension = FileFormat == sfXlsx ? ".xlsx" : ".ods";
    std::vector<std::string> Notes = SavedCellsNotes(AWorkbook, Changes, Extension);
    Notes.insert(Notes.begin(), RenamedSheetsNote(AWorkbook, Changes.SheetNames, Extension));
    for (std::string& Note : Notes)
        if (ANotes && !Note.empty())
            ANotes->push_back(std::move(Note));
    if (AChanges)
        *AChanges = std::move(Changes);
}
