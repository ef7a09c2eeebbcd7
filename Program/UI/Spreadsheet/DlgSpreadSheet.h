#pragma once

#include "Model/Spreadsheet/Workbook.h"
#include "UI/Base/DlgBase.h"

#include <memory>
#include <string>
#include <variant>

class QTabBar;
class TDataImportContainer;
class TSpreadsheetGrid;

// The table editor: a workbook in a worksheet grid with its sheet tabs below. It opens
// spreadsheets, saves them as .xlsx or .ods, copies and pastes cells as tables and hands a cell
// selection dragged with the right button to the analysis windows. The workbook is its only
// state; nothing asks before it closes.
class TDlgSpreadSheet : public TDlgBase
{
    Q_OBJECT

public:
    explicit TDlgSpreadSheet(QWidget* AOwner = nullptr);
    ~TDlgSpreadSheet() override;

    // Opens a file by its extension (in any letter case). An unknown extension or a file that
    // cannot be read raises ESpreadsheet and leaves workbook, sheet and file name as they were.
    void LoadFile(const QString& AFileName);
    // Replaces the workbook by all sheets of the spreadsheet file.
    void LoadSpreadsheet(const QString& AFileName);

    // The number of S in the user's notation, else S as text; a text reading -2147483647 stays
    // a text (the value marks "no number").
    static std::variant<double, std::string> ConvertToFloatIfPossible(const std::string& S);
    // The texts of the selected cells (bounding rectangle of the selection), taken only as far
    // as the sheet's used range reaches but at least one cell, in the user's notation.
    std::unique_ptr<TDataImportContainer> CreateDataImportContainerAndFillItFromSelection() const;

    const TWorkbook& Workbook() const { return FWorkbook; }
    TWorksheet& CurrentSheet();
    TSpreadsheetGrid* Grid() const { return edSpreadsheet; }

    // The two dialog filters, set at translation.
    const QString& OpenFilter() const { return FOpenFilter; }
    const QString& SaveFilter() const { return FSaveFilter; }

    void ActFileOpenExecute();
    void ActFileOpenAccept(const QString& AFileName);
    void ActFileSaveAsExecute();
    void ActFileSaveAsAccept(const QString& AFileName);
    void ActCloseExecute();
    void ActClearExecute();
    void ActCopyToClipboardExecute();
    void ActPasteFromClipboardExecute();
    void edSpreadsheetStartDrag();

protected:
    void AfterTranslation() override;

private:
    void BuildForm();
    void BuildActions();
    void ShowWorkbook(TWorkbook AWorkbook);
    void ShowSheet(int AIndex);

    TWorkbook FWorkbook;
    int FSheetIndex = 0;
    TSpreadsheetGrid* edSpreadsheet = nullptr;
    QTabBar* edWorkbookTabs = nullptr;
    QString FOpenFilter;
    QString FSaveFilter;
};
