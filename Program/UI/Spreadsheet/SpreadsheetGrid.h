#pragma once

// The worksheet grid of the table editor: a table model over one sheet of the workbook and the
// view that shows it. The model shows the sheet's used range and some spare rows and columns
// and grows while the user moves, types or pastes towards its edge, so the view never holds all
// 1,048,576 rows; a cell is looked up, never searched.

#include "Model/Spreadsheet/Workbook.h"

#include <QAbstractTableModel>
#include <QPoint>
#include <QTableView>

#include <functional>
#include <memory>

class TDataImportContainer;
class TObject;

class TSpreadsheetTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int CSpareRows = 50;
    static constexpr int CSpareCols = 10;
    static constexpr int CMinRows = 100;
    static constexpr int CMinCols = 26;

    explicit TSpreadsheetTableModel(QObject* AParent = nullptr);

    // The sheet shown (not owned); null shows nothing.
    void SetSheet(TWorksheet* ASheet);
    TWorksheet* Sheet() const { return FSheet; }

    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
    // A typed text: a number when it is one in the user's notation, else the text.
    bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
    // Column letters above, row numbers from 1 at the side.
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;

    // Grows so that the cell and the spare behind it are shown.
    void EnsureShown(int ARow, int ACol);
    // The cells of the rectangle were changed in the sheet directly.
    void CellsChanged(int ATop, int ALeft, int ABottom, int ARight);
    // The whole sheet was changed in the sheet directly: back to its used range and the spare.
    void SheetReset();

private:
    void Fit();

    TWorksheet* FSheet = nullptr;
    int FRowCount = 0;
    int FColCount = 0;
};

class TSpreadsheetGrid : public QTableView
{
    Q_OBJECT

public:
    // What a right-button drag hands over: a drag object of ours, started from this grid.
    using TStartDrag = std::function<void(QObject* ASource, std::unique_ptr<TObject> ADragObject)>;

    explicit TSpreadsheetGrid(QWidget* AParent = nullptr);

    TSpreadsheetTableModel* SheetModel() const { return FModel; }

    // The selection rectangle (its bounding box), current cell when nothing is selected;
    // false without a current cell.
    bool SelectionRect(int& ATop, int& ALeft, int& ABottom, int& ARight) const;
    // Current cell to (ARow, ACol), selected alone and scrolled into view.
    void MoveTo(int ARow, int ACol);

    // What the right-button drag calls once the mouse moved far enough: the window's
    // edSpreadsheetStartDrag. Without it no drag starts.
    void SetOnStartDrag(std::function<void()> AValue) { FOnStartDrag = std::move(AValue); }
    // What the Delete key calls outside a cell's editor: the window empties the selected cells.
    void SetOnDeleteSelection(std::function<void()> AValue) { FOnDeleteSelection = std::move(AValue); }
    // How a drag runs; ExecuteDrag unless a test puts another in.
    static TStartDrag SetDragRunner(TStartDrag ARunner);
    static void RunDrag(QObject* ASource, std::unique_ptr<TObject> ADragObject);

protected:
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void currentChanged(const QModelIndex& ACurrent, const QModelIndex& APrevious) override;
    void closeEditor(QWidget* AEditor, QAbstractItemDelegate::EndEditHint AHint) override;

private:
    void MoveDown();

    TSpreadsheetTableModel* FModel;
    std::function<void()> FOnStartDrag;
    std::function<void()> FOnDeleteSelection;
    bool FRightButtonDown = false;
    QPoint FDragStart;
};
