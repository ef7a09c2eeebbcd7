#include "DlgSpreadSheet.h"

#include "Mathematik/DataImportContainer.h"
#include "Mathematik/Translate.h"
#include "Mathematik/WorkProgress.h"
#include "Model/Base/DragDrop.h"
#include "Model/Base/FreeAway.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Base/LongWork.h"
#include "Model/Spreadsheet/SpreadsheetFile.h"
#include "UI/Base/ClipboardTable.h"
#include "UI/Base/DialogService.h"
#include "UI/Base/WaitCursor.h"
#include "UI/Spreadsheet/SpreadsheetGrid.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace
{
// The value that the number test of the table editor uses for "no number".
constexpr double CNoNumber = -2147483647;
} // namespace

TDlgSpreadSheet::TDlgSpreadSheet(QWidget* AOwner)
    : TDlgBase(AOwner), FFileRecord(
                            [this](const QString& AFileName)
                            {
                                // The file the workbook was opened from or saved to holds something else now.
                                if (IsSameFile(FileName(), AFileName))
                                    SetWorkbookChanged(true);
                            })
{
    setObjectName("DlgSpreadSheet");
    setWindowTitle(tr("Keine Tabelle"));
    BuildForm();
    BuildActions();
    ShowWorkbook(TWorkbook());
}

TDlgSpreadSheet::~TDlgSpreadSheet()
{
    // The grid outlives the workbook (the base class frees it), and an open cell editor still
    // hands its text to the model while the window goes.
    edSpreadsheet->SheetModel()->SetSheet(nullptr);
    // Nothing shows the cells any more: freeing 10^6 of them held the closing window about a frame.
    LastingFreeAway()(std::move(FWorkbook));
}

void TDlgSpreadSheet::BuildForm()
{
    resize(755, 423);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    edSpreadsheet = new TSpreadsheetGrid(this);
    edSpreadsheet->setObjectName("edSpreadsheet");
    edSpreadsheet->SetOnStartDrag([this] { edSpreadsheetStartDrag(); });
    edSpreadsheet->SetOnDeleteSelection([this] { ClearSelectedCells(); });
    edWorkbookTabs = new QTabBar(this);
    edWorkbookTabs->setObjectName("edWorkbookTabs");
    edWorkbookTabs->setShape(QTabBar::RoundedSouth);
    edWorkbookTabs->setExpanding(false);
    edWorkbookTabs->setDrawBase(false);
    Layout->addWidget(edSpreadsheet, 1);
    Layout->addWidget(edWorkbookTabs);
    connect(edWorkbookTabs, &QTabBar::currentChanged, this, [this](int AIndex) { ShowSheet(AIndex); });
    // Typing and pasting reach the sheet through the model, which reports every changed cell.
    connect(edSpreadsheet->SheetModel(), &QAbstractItemModel::dataChanged, this, [this] { SetWorkbookChanged(true); });
}

void TDlgSpreadSheet::BuildActions()
{
    NewAction("ActFileOpen", &TDlgSpreadSheet::ActFileOpenExecute);
    NewAction("ActFileSaveAs", &TDlgSpreadSheet::ActFileSaveAsExecute);
    NewAction("ActClose", &TDlgSpreadSheet::ActCloseExecute);
    NewAction("ActClear", &TDlgSpreadSheet::ActClearExecute);
    NewAction("ActCopyToClipboard", &TDlgSpreadSheet::ActCopyToClipboardExecute)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    NewAction("ActPasteFromClipboard", &TDlgSpreadSheet::ActPasteFromClipboardExecute)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    QMenuBar* Bar = MainMenu();
    NewMenu(Bar, "mnDatei", {"ActFileOpen", "ActFileSaveAs", nullptr, "ActClose"});
    NewMenu(Bar, "mnBearbeiten", {"ActClear", "ActCopyToClipboard", "ActPasteFromClipboard"});
}

void TDlgSpreadSheet::AfterTranslation()
{
    TDlgBase::AfterTranslation();
    SetBaseCaption(tr("Tabelleneditor"));
    const std::pair<const char*, QString> Captions[] = {
        {"ActFileOpen", tr("Öffnen")},          {"ActFileSaveAs", tr("Speichern &als ...")},
        {"ActClose", tr("Schließen")},          {"ActClear", tr("Tabelle leeren")},
        {"ActCopyToClipboard", tr("Kopieren")}, {"ActPasteFromClipboard", tr("&Einfügen")},
    };
    for (const auto& [Name, Caption] : Captions)
        findChild<QAction*>(Name)->setText(Caption);
    // The open command's hint reads like its caption in German but not in English.
    const std::pair<const char*, QString> Hints[] = {
        {"ActFileOpen", QCoreApplication::translate("TDlgSpreadSheet.Hint", "Öffnen")},
        {"ActPasteFromClipboard", tr("Einfügen")},
    };
    for (const auto& [Name, Hint] : Hints)
    {
        QAction* Action = findChild<QAction*>(Name);
        Action->setToolTip(Hint);
        Action->setStatusTip(Hint);
    }
    findChild<QMenu*>("mnDatei")->setTitle(tr("&Datei"));
    findChild<QMenu*>("mnBearbeiten")->setTitle(tr("Bearbeiten"));

    FOpenFilter = BuildFilter({tr("Tabellen"),
                               "*.xls;*.xlsx;*.ods",
                               tr("Strixel-Dateien"),
                               "*.lin;*.pla",
                               tr("Lineare"),
                               "*.lin",
                               tr("Flächen"),
                               "*.pla",
                               tr("Varvelith-Dateien"),
                               "*.rr;*.tre;*.od;*.hd;*.fnd;*.rfphi;*.ewd;*.vec",
                               tr("MS Excel"),
                               "*.xlsx;*.xls",
                               tr("Libre Office Calc"),
                               "*.ods",
                               tr("Strixel 8 Harnischdaten"),
                               "*.sli",
                               tr("Richtungsrose"),
                               "*.rr",
                               tr("Orientierungsdaten Version 1"),
                               "*.tre",
                               tr("Orientierungsdaten"),
                               "*.od",
                               tr("Harnischdaten"),
                               "*.hd",
                               tr("Flinn-/Nadai-Diagramm"),
                               "*.fnd",
                               tr("Rf-Phi Diagramm"),
                               "*.rfphi",
                               tr("Eigenwertdiagramme"),
                               "*.ewd",
                               tr("Vektortripel"),
                               "*.vec",
                               tr("Alle Dateien"),
                               "*.*"});
    FSaveFilter = BuildFilter({tr("MS Excel"), "*.xlsx", tr("Libre Office Calc"), "*.ods", tr("Alle Dateien"), "*.*"});
}

std::variant<double, std::string> TDlgSpreadSheet::ConvertToFloatIfPossible(const std::string& S)
{
    double Value = 0;
    if (TryStrToFloat(S, Value, LocaleFormatSettings()) && Value != CNoNumber)
        return Value;
    return S;
}

TWorksheet& TDlgSpreadSheet::CurrentSheet()
{
    return FWorkbook.Sheet(FSheetIndex);
}

void TDlgSpreadSheet::LoadFile(const QString& AFileName)
{
    using TLoader = std::function<void(TDlgSpreadSheet&, const QString&)>;
    static const std::pair<const char*, TLoader> CLoaders[] = {
        {"xls", &TDlgSpreadSheet::LoadSpreadsheet},
        {"xlsx", &TDlgSpreadSheet::LoadSpreadsheet},
        {"ods", &TDlgSpreadSheet::LoadSpreadsheet},
        {"lin", [](TDlgSpreadSheet& ADlg, const QString& AName) { ADlg.LoadStrixelLinPla(AName, ADlg.tr("Lineare")); }},
        {"pla", [](TDlgSpreadSheet& ADlg, const QString& AName) { ADlg.LoadStrixelLinPla(AName, ADlg.tr("Flächen")); }},
        {"od", &TDlgSpreadSheet::LoadRichtungsdaten},
        {"tre", &TDlgSpreadSheet::LoadRichtungsdaten},
        {"ewd", &TDlgSpreadSheet::LoadEigenwertDiagramme},
        {"vec", &TDlgSpreadSheet::LoadVectors},
        {"hd", &TDlgSpreadSheet::LoadHarnischDaten},
        {"sli", &TDlgSpreadSheet::LoadHarnischDaten},
        {"rr", &TDlgSpreadSheet::LoadDataRichtungsrose},
        {"rfphi", &TDlgSpreadSheet::LoadRfPhiDiagramm},
        {"fnd", &TDlgSpreadSheet::LoadFlinnNadaiDiagramm},
    };
    const QString Suffix = QFileInfo(AFileName).suffix();
    FLoadNotes.clear();
    const auto Loader = std::find_if(std::begin(CLoaders), std::end(CLoaders),
                                     [&](const auto& AEntry) { return Suffix.toLower() == AEntry.first; });
    if (Loader == std::end(CLoaders))
    {
        // The message names what opens, so the user need not guess from an empty "()".
        std::string Extensions;
        for (const auto& [Extension, Load] : CLoaders)
        {
            Extensions += Extensions.empty() ? "." : ", .";
            Extensions += Extension;
        }
        if (Suffix.isEmpty())
            throw ESpreadsheet(Format(Tr("Spreadsheet", "Der Dateiname hat keine Endung; der Tabelleneditor öffnet %s"),
                                      {Extensions}));
        throw ESpreadsheet(Format(Tr("Spreadsheet", "Unbekanntes Dateiformat (%s); der Tabelleneditor öffnet %s"),
                                  {"." + Suffix.toStdString(), Extensions}));
    }
    {
        const TWaitCursor Wait;
        Loader->second(*this, AFileName);
    }
    // The program's own files are read by their documents (a spreadsheet notes its state as it is
    // read): what the editor shows of one is what the file holds now, so that a change by another
    // program is found before the cells go.
    if (SpreadsheetFormatOf(AFileName) == sfUnknown)
        FFileRecord.NoteRead(AFileName, CurrentDocumentFileState(AFileName));
    SetFileName(AFileName);
    SetWorkbookChanged(false);
    edSpreadsheet->MoveTo(0, 0);
    ShowNotes(std::exchange(FLoadNotes, {}));
}

void TDlgSpreadSheet::LoadSpreadsheet(const QString& AFileName)
{
    // The file is read whole before anything of the shown workbook changes.
    std::optional<TDocumentFileState> State;
    TWorkbook Loaded;
    TSpreadsheetNotes Notes;
    RunLongWork(lwkRead,
                [&]
                {
                    TWorkbook Read = LoadWorkbook(AFileName, CDefaultCellBudget, &Notes, &State);
                    // Cancelled while it read: the editor keeps what it shows, and what was read
                    // is freed here, away from the window's thread.
                    CheckWorkCancelled();
                    Loaded = std::move(Read);
                });
    FLoadNotes = std::move(Notes);
    ShowWorkbook(std::move(Loaded));
    FFileRecord.NoteRead(AFileName, State);
}

void TDlgSpreadSheet::ShowNotes(const TSpreadsheetNotes& ANotes)
{
    if (ANotes.empty())
        return;
    QStringList Texts;
    for (const std::string& Note : ANotes)
        Texts.append(QString::fromStdString(Note));
    DialogService().ShowMessage(this, Texts.join(QStringLiteral("\n\n")));
}

void TDlgSpreadSheet::ShowWorkbook(TWorkbook AWorkbook)
{
    // The sheets shown so far keep their place until the grid shows the new ones.
    TWorkbook Shown = std::exchange(FWorkbook, std::move(AWorkbook));
    {
        const QSignalBlocker Blocker(edWorkbookTabs);
        while (edWorkbookTabs->count() > 0)
            edWorkbookTabs->removeTab(0);
        for (int I = 0; I < FWorkbook.SheetCount(); ++I)
            edWorkbookTabs->addTab(SpreadsheetText(FWorkbook.Sheet(I).Name()));
        edWorkbookTabs->setCurrentIndex(0);
    }
    ShowSheet(0);
    LastingFreeAway()(std::move(Shown));
}

void TDlgSpreadSheet::ShowSheet(int AIndex)
{
    if (AIndex < 0 || AIndex >= FWorkbook.SheetCount())
        return;
    FSheetIndex = AIndex;
    edSpreadsheet->SheetModel()->SetSheet(&FWorkbook.Sheet(AIndex));
    edSpreadsheet->MoveTo(0, 0);
}

std::unique_ptr<TDataImportContainer> TDlgSpreadSheet::CreateDataImportContainerAndFillItFromSelection() const
{
    const TWorksheet& Sheet = FWorkbook.Sheet(FSheetIndex);
    int Top = 0;
    int Left = 0;
    int Bottom = 0;
    int Right = 0;
    if (!edSpreadsheet->SelectionRect(Top, Left, Bottom, Right))
        return std::make_unique<TDataImportContainer>(1, 1);
    // Whole columns or the whole sheet would make a table of millions of empty cells.
    Bottom = std::max(Top, std::min(Bottom, Sheet.UsedRowCount() - 1));
    Right = std::max(Left, std::min(Right, Sheet.UsedColCount() - 1));
    auto Container = std::make_unique<TDataImportContainer>(Bottom - Top + 1, Right - Left + 1);
    const TFormatSettings Settings = LocaleFormatSettings();
    Container->SetDecimalSeparator(Settings.DecimalSeparator);
    for (int Row = Top; Row <= Bottom; ++Row)
        for (int Col = Left; Col <= Right; ++Col)
            if (Sheet.FindCell(Row, Col))
                Container->SetText(Row - Top, Col - Left, Sheet.CellAsText(Row, Col, Settings));
    return Container;
}

void TDlgSpreadSheet::ActFileOpenExecute()
{
    if (!MayDiscardChanges())
        return;
    TFileDialogOptions Options;
    Options.Filter = FOpenFilter;
    Options.Title = QCoreApplication::translate("TDlgSpreadSheet.Hint", "Öffnen");
    if (ChooseFileToOpen(Options))
        ActFileOpenAccept(Options.FileName);
}

bool TDlgSpreadSheet::OpenKeepsFile(const QString& AFileName) const
{
    // The editor shows the program's documents and ".xls" workbooks as cells, but writes only
    // ".xlsx" and ".ods" workbooks.
    const TSpreadsheetFormat Format = SpreadsheetFormatOf(AFileName);
    return Format == sfXlsx || Format == sfOds;
}

void TDlgSpreadSheet::ActFileOpenAccept(const QString& AFileName)
{
    try
    {
        LoadFile(AFileName);
    }
    catch (const std::exception& E)
    {
        DialogService().ShowError(this, QString::fromUtf8(E.what()));
    }
}

void TDlgSpreadSheet::ActFileSaveAsExecute()
{
    TFileDialogOptions Options;
    Options.Filter = FSaveFilter;
    Options.DefaultExt = QStringLiteral("xlsx");
    if (SpreadsheetFormatOf(FileName()) == sfXlsx || SpreadsheetFormatOf(FileName()) == sfOds)
        Options.FileName = FileName();
    // The chosen type decides the format of a name without an extension. A name the editor cannot
    // write is refused before anything asks whether the file may be overwritten.
    const auto AskForName = [this](TFileDialogOptions& AOptions)
    {
        if (!DialogService().SaveFileName(this, AOptions))
            return false;
        AddExtensionOfChosenType(AOptions);
        try
        {
            WorkbookSaveFormat(AOptions.FileName);
        }
        catch (const ESpreadsheet& E)
        {
            DialogService().ShowError(this, QString::fromUtf8(E.what()));
            return false;
        }
        return true;
    };
    if (ChooseFileToSave(
            Options, true, [this](const QString& AFileName) { return FFileRecord.ChangedElsewhere(AFileName); },
            AskForName))
        ActFileSaveAsAccept(Options.FileName);
}

void TDlgSpreadSheet::ActFileSaveAsAccept(const QString& AFileName)
{
    TSpreadsheetNotes Notes;
    TSavedChanges Changes;
    try
    {
        const TWaitCursor Wait;
        // Away from the window's thread: the writers read the sheets' cells only, not the row the
        // grid looked up last, and the grid goes on looking cells up meanwhile.
        FFileRecord.WriteOwn(AFileName, [&] { SaveWorkbook(FWorkbook, AFileName, &Notes, &Changes); });
    }
    catch (const std::exception& E)
    {
        DialogService().ShowError(this, QString::fromUtf8(E.what()));
        return;
    }
    // The editor shows the workbook as the file holds it, under the file's name: sheet names the
    // format does not allow, and characters it cannot hold, are what the file has instead.
    Changes.ApplyTo(FWorkbook);
    for (int I = 0; I < FWorkbook.SheetCount() && I < edWorkbookTabs->count(); ++I)
        edWorkbookTabs->setTabText(I, SpreadsheetText(FWorkbook.Sheet(I).Name()));
    if (const TWorksheet& Sheet = CurrentSheet(); std::ranges::any_of(
            Changes.Texts, [this](const TSavedChanges::TText& AText) { return AText.Sheet == FSheetIndex; }))
        edSpreadsheet->SheetModel()->CellsChanged(0, 0, Sheet.UsedRowCount() - 1, Sheet.UsedColCount() - 1);
    SetFileName(AFileName);
    SetWorkbookChanged(false);
    ShowNotes(Notes);
}

void TDlgSpreadSheet::ActCloseExecute()
{
    close();
}

void TDlgSpreadSheet::closeEvent(QCloseEvent* AEvent)
{
    CloseUnlessKept(AEvent);
}

void TDlgSpreadSheet::SetWorkbookChanged(bool AValue)
{
    FWorkbookChanged = AValue;
    SetFileStatus(AValue, FileName());
}

void TDlgSpreadSheet::ActClearExecute()
{
    // The editor has no undo. A workbook with changes in no file asks as Open does; one that a
    // file holds asks as well, since Clear empties the whole sheet, not the block selected.
    if (CurrentSheet().CellCount() > 0)
    {
        if (HoldsDataInNoFile()
                ? !MayDiscardChanges()
                : !MayEmptyCells(
                      tr("Tabelle leeren"),
                      tr("Alle Zellen der Tabelle \"%1\" werden geleert.").arg(SpreadsheetText(CurrentSheet().Name()))))
            return;
        SetWorkbookChanged(true);
    }
    TWorksheet& Sheet = CurrentSheet();
    LastingFreeAway()(std::exchange(Sheet, TWorksheet(Sheet.Name())));
    edSpreadsheet->SheetModel()->SheetReset();
    edSpreadsheet->MoveTo(0, 0);
}

void TDlgSpreadSheet::ClearSelectedCells()
{
    TakeTypedInput();
    QItemSelection Selection = edSpreadsheet->selectionModel()->selection();
    if (Selection.isEmpty() && edSpreadsheet->currentIndex().isValid())
        Selection.select(edSpreadsheet->currentIndex(), edSpreadsheet->currentIndex());
    TWorksheet& Sheet = CurrentSheet();
    std::vector<TCellPosition> Filled;
    for (const QItemSelectionRange& Range : Selection)
        for (int Row = Range.top(); Row <= Range.bottom(); ++Row)
            for (int Col = Range.left(); Col <= Range.right(); ++Col)
                if (Sheet.FindCell(Row, Col) != nullptr)
                    Filled.push_back({Row, Col});
    if (Filled.empty())
        return;
    // One cell goes as when it is typed over; a block is asked for, as the editor has no undo.
    if (Filled.size() > 1 &&
        !MayEmptyCells(tr("Zellen leeren"),
                       tr("Die ausgewählten Zellen werden geleert (%1 davon enthalten Daten).").arg(Filled.size())))
        return;
    for (const TCellPosition& Cell : Filled)
        Sheet.ClearCell(Cell.Row, Cell.Col);
    for (const QItemSelectionRange& Range : Selection)
        edSpreadsheet->SheetModel()->CellsChanged(Range.top(), Range.left(), Range.bottom(), Range.right());
}

bool TDlgSpreadSheet::MayEmptyCells(const QString& ACaption, const QString& AWhat)
{
    return DialogService().Choose(this, mtConfirmation, ACaption,
                                  AWhat + QLatin1Char(' ') + tr("Der Tabelleneditor kann das nicht rückgängig machen."),
                                  {{QMessageBox::Discard, tr("Leeren")}, {QMessageBox::Cancel, tr("Abbrechen")}},
                                  QMessageBox::Cancel) == QMessageBox::Discard;
}

void TDlgSpreadSheet::ActCopyToClipboardExecute()
{
    CopyTableToClipboard(*CreateDataImportContainerAndFillItFromSelection());
}

void TDlgSpreadSheet::ActPasteFromClipboardExecute()
{
    const QModelIndex Current = edSpreadsheet->currentIndex();
    if (!Current.isValid())
        return;
    const int Top = Current.row();
    const int Left = Current.column();
    // Only the window's thread may touch the clipboard. Reading its text as UTF-8, splitting it and
    // making the cells is long work (10^6 cells held the window 56-90 ms): they are made in a sheet
    // of their own, which the shown sheet takes in afterwards, if the user lets the paste replace
    // cells.
    TClipboardText Text = TClipboardText::Take();
    TWorksheet Pasted{std::string()};
    int Rows = 0;
    int Cols = 0;
    RunLongWork(lwkRows,
                [&]
                {
                    // Table and cells go out of memory here when the work ends or is cancelled.
                    const TDataImportContainer Parsed(Text.Utf8());
                    // A block reaching over the sheet's edge is cut there.
                    const int BlockRows = std::min(Parsed.GetRowCount(), CSheetRowCount - Top);
                    const int BlockCols = std::min(Parsed.GetColCount(), CSheetColCount - Left);
                    TWorksheet Made{std::string()};
                    for (int Row = 0; Row < BlockRows; ++Row)
                        for (int Col = 0; Col < BlockCols; ++Col)
                            Made.WriteText(Top + Row, Left + Col, std::string(Parsed.GetText(Row, Col)));
                    CheckWorkCancelled();
                    Pasted = std::move(Made);
                    Rows = BlockRows;
                    Cols = BlockCols;
                });
    if (Rows <= 0 || Cols <= 0)
        return;
    TWorksheet& Sheet = CurrentSheet();
    if (!MayPasteOver(Sheet, Top, Left, Rows, Cols))
    {
        LastingFreeAway()(std::move(Pasted));
        return;
    }
    Sheet.PutBlock(Top, Left, Rows, Cols, std::move(Pasted));
    edSpreadsheet->SheetModel()->CellsChanged(Top, Left, Top + Rows - 1, Left + Cols - 1);
}

bool TDlgSpreadSheet::MayPasteOver(const TWorksheet& ASheet, int ATop, int ALeft, int ARows, int ACols)
{
    // The editor has no undo: what a paste replaces would be gone for good.
    return !ASheet.HasCellsIn(ATop, ALeft, ARows, ACols) ||
           DialogService().Choose(this, mtConfirmation, tr("Zellen enthalten bereits Daten"),
                                  tr("Die eingefügten Daten ersetzen den Inhalt von Zellen, die bereits Daten "
                                     "enthalten. Der Tabelleneditor kann das nicht rückgängig machen."),
                                  {{btnOverwrite, tr("Überschreiben")}, {QMessageBox::Cancel, tr("Abbrechen")}},
                                  QMessageBox::Cancel) == btnOverwrite;
}

void TDlgSpreadSheet::edSpreadsheetStartDrag()
{
    // The drag hands over the sheet's cells, the one still being typed included.
    TakeTypedInput();
    TSpreadsheetGrid::RunDrag(edSpreadsheet, std::make_unique<TDDISpreadsheetSelection>(
                                                 edSpreadsheet, CreateDataImportContainerAndFillItFromSelection()));
}
