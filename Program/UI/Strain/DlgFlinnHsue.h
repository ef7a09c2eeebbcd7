#pragma once

// The Flinn/Nadai window: ellipsoids typed, pasted or dropped as rows of three texts (axis
// lengths or elongations), their derived values, and the Flinn and Nadai diagrams side by side.
// Everything shown is re-read from the document on its signals; every edit goes into it.

#include "UI/Base/DlgBase.h"

#include "Mathematik/Ellipsoid.h"
#include "Model/Base/PlotInfoBase.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QRect;
class QSplitter;
class TCanvas;
class TColorBox;
class TDiagrammFlinn;
class TDiagrammNadai;
class TDiagrammPaintBox;
class TDrawGrid;
class TNumberCellGuard;
class TPlotInfoFlinnHsue;
class TSymbolComboboxWrapper;
class TSymbolSizeComboboxWrapper;
class TVetoTabBar;

class TDlgFlinnHsue : public TDlgBase
{
    Q_OBJECT

public:
    explicit TDlgFlinnHsue(QWidget* AOwner = nullptr);
    ~TDlgFlinnHsue() override;

    TPlotInfoFlinnHsue* PlotInfo() const { return FPlotInfo.get(); }
    TDiagrammFlinn* FlinnDiagramm() const { return FFlinnDiagramm.get(); }
    TDiagrammNadai* NadaiDiagramm() const { return FNadaiDiagramm.get(); }

    // Enables the commands by the document's state and the clipboard.
    void UpdateActions();

protected:
    void AfterTranslation() override;
    void closeEvent(QCloseEvent* AEvent) override;

private:
    void BuildForm();
    QWidget* BuildDiagramPanel(QWidget* AParent, const char* AName, bool AWithScaling);
    void BuildActions();
    void BuildMenus();
    void BindInputGrid();

    void InputHasChanged();
    void FlinnOptionsHaveChanged();
    void NadaiOptionsHaveChanged();
    void LoadGridTitlesAchsen(TDrawGrid* AGrid);
    void LoadGridTitlesElong(TDrawGrid* AGrid);
    void DoImportFromClipboard(TImportMode AImportMode);
    // What a pasted or dropped row holds in the current input mode, as refused rows are told.
    QString RowText() const;
    QString FileFilter() const;

    bool edInputModeChanging();
    void edInputModeChange();
    void edGridDrawCell(int ACol, int ARow, const QRect& ARect, TCanvas& ACanvas);
    void edGridButtonClick(int ACol, int ARow);
    // Whether document row ARow exists and has all three texts.
    bool RowIsComplete(int ARow) const;
    void edGridKeyDown(int& AKey);
    void edDataDisplayDrawCell(int ACol, int ARow, const QRect& ARect, TCanvas& ACanvas);

    void ActNewExecute();
    void ActOpenExecute();
    void ActSaveExecute();
    void ActSaveAsExecute();
    void ActPasteExecute();
    void ActAppendExecute();
    void ActCopyExecute();
    void ActCloseExecute();
    void ActCloneExecute();
    void ActFlinnSaveAsExecute();
    void ActHsueSaveAsExecute();

    TVetoTabBar* edInputMode = nullptr;
    TDrawGrid* edGrid = nullptr;
    TDrawGrid* edDataDisplay = nullptr;
    QSplitter* Splitter1 = nullptr;
    QComboBox* edFlinnSymbol = nullptr;
    QComboBox* edFlinnSymbolSize = nullptr;
    TColorBox* edFlinnColor = nullptr;
    QComboBox* edFlinnScaling = nullptr;
    TDiagrammPaintBox* pbFlinn = nullptr;
    QComboBox* edHsueSymbol = nullptr;
    QComboBox* edHsueSymbolSize = nullptr;
    TColorBox* edHsueColor = nullptr;
    TDiagrammPaintBox* pbHsue = nullptr;

    // The ellipsoid of every input row; nothing for a row that gives none.
    std::vector<std::optional<TEllipsoid>> FEllipsoidsToDisplay;
    std::unique_ptr<TDiagrammFlinn> FFlinnDiagramm;
    std::unique_ptr<TDiagrammNadai> FNadaiDiagramm;
    std::unique_ptr<TPlotInfoFlinnHsue> FPlotInfo;
    std::unique_ptr<TSymbolComboboxWrapper> FFlinnSymbolWrapper;
    std::unique_ptr<TSymbolSizeComboboxWrapper> FFlinnSymbolSizeWrapper;
    std::unique_ptr<TSymbolComboboxWrapper> FHsueSymbolWrapper;
    std::unique_ptr<TSymbolSizeComboboxWrapper> FHsueSymbolSizeWrapper;
    std::unique_ptr<TNumberCellGuard> FNumberCells;
};
