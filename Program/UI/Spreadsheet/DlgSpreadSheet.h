#pragma once

#include "Model/Spreadsheet/SpreadsheetFile.h"
#include "UI/Base/DlgBase.h"

#include <memory>
#include <string>
#include <variant>

class QTabBar;
class TDataImportContainer;
class TSpreadsheetGrid;

// The table editor: a workbook in a worksheet grid with its sheet tabs below. It opens
// spreadsheets, saves them as .xlsx or .ods, copies and pastes cells as tables (asking before a
// paste replaces cells that hold something, as there is no undo) and hands a cell
// selection dragged with the right button to the analysis windows. The workbook is its only
// state: changed since it was opened or saved, or its file written since by another window or
// program, the caption marks it and Close, Open and the main window's Quit ask before it is lost.
class TDlgSpreadSheet : public TDlgBase
{
    Q_OBJECT

public:
    explicit TDlgSpreadSheet(QWidget* AOwner = nullptr);
    ~TDlgSpreadSheet() override;

    // Opens a file by its extension (in any letter case): spreadsheets, or one of the program's
    // own files as cells. An unknown extension raises ESpreadsheet, a file that cannot be read the
    // reading class's error; workbook, sheet and file name stay as they were either way.
    void LoadFile(const QString& AFileName);
    // Replaces the workbook by all sheets of the spreadsheet file. What the reading changed to hold
    // the file is said once LoadFile has shown it.
    void LoadSpreadsheet(const QString& AFileName);
    // The cell layouts of the program's own files: each reads the file with the class that owns
    // its format and then replaces only the current sheet (A1 the file name as passed).
    // ".lin"/".pla" with the caption "Lineare"/"Flächen" in the interface language.
    void LoadStrixelLinPla(const QString& AFileName, const QString& ACaption);
    // ".od" and ".tre".
    void LoadRichtungsdaten(const QString& AFileName);
    void LoadEigenwertDiagramme(const QString& AFileName);
    void LoadVectors(const QString& AFileName);
    // ".hd" and ".sli".
    void LoadHarnischDaten(const QString& AFileName);
    void LoadDataRichtungsrose(const QString& AFileName);
    void LoadRfPhiDiagramm(const QString& AFileName);
    void LoadFlinnNadaiDiagramm(const QString& AFileName);

    // The number of S in the user's notation, else S as text; a text reading -2147483647 stays
    // a text (the value marks "no number").
    static std::variant<double, std::string> ConvertToFloatIfPossible(const std::string& S);
    // The texts of the selected cells (bounding rectangle of the selection), taken only as far
    // as the sheet's used range reaches but at least one cell, in the user's notation.
    std::unique_ptr<TDataImportContainer> CreateDataImportContainerAndFillItFromSelection() const;

    const TWorkbook& Workbook() const { return FWorkbook; }
    TWorksheet& CurrentSheet();
    TSpreadsheetGrid* Grid() const { return edSpreadsheet; }
    // The workbook was changed (typed, pasted, cleared) since it was last opened or saved.
    bool GetIsDirty() override { return FWorkbookChanged; }

    // The two dialog filters, set at translation.
    const QString& OpenFilter() const { return FOpenFilter; }
    const QString& SaveFilter() const { return FSaveFilter; }

    void ActFileOpenExecute();
    void ActFileOpenAccept(const QString& AFileName);
    // A file of another kind's that Open converts is never written here.
    bool OpenKeepsFile(const QString& AFileName) const override;
    void ActFileSaveAsExecute();
    void ActFileSaveAsAccept(const QString& AFileName);
    void ActCloseExecute();
    void ActClearExecute();
    // The Delete key: the selected cells (or the current one) are emptied.
    void ClearSelectedCells();
    void ActCopyToClipboardExecute();
    void ActPasteFromClipboardExecute();
    void edSpreadsheetStartDrag();

protected:
    void AfterTranslation() override;
    void closeEvent(QCloseEvent* AEvent) override;

private:
    void BuildForm();
    void BuildActions();
    void ShowWorkbook(TWorkbook AWorkbook);
    void ShowSheet(int AIndex);
    // One message of all notes, none without notes.
    void ShowNotes(const TSpreadsheetNotes& ANotes);
    // The current sheet's cells become ASheet's; name and other sheets stay.
    void ShowLayout(TWorksheet ASheet);
    void SetWorkbookChanged(bool AValue);
    // Whether a paste may write the block of ARows x ACols cells at ATop, ALeft: at once into empty
    // cells, over cells that hold something only when the user agrees.
    bool MayPasteOver(const TWorksheet& ASheet, int ATop, int ALeft, int ARows, int ACols);
    // Asks before cells are emptied for good: "Leeren" (true) or Cancel.
    bool MayEmptyCells(const QString& ACaption, const QString& AWhat);

    TWorkbook FWorkbook;
    // The spreadsheet file as it was read or last written: a save over what another window or
    // program wrote since asks first.
    TDocumentFileRecord FFileRecord;
    // What the load under way had to change, shown when it is done.
    TSpreadsheetNotes FLoadNotes;
    int FSheetIndex = 0;
    bool FWorkbookChanged = false;
    TSpreadsheetGrid* edSpreadsheet = nullptr;
    QTabBar* edWorkbookTabs = nullptr;
    QString FOpenFilter;
    QString FSaveFilter;
};
