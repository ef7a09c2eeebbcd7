#pragma once

// The window of the eigenvalue diagrams: the data tree of groups and line and plane sets on the
// left, the values of the focused set and the eigenvalue list in the middle, the Woodcock, Vollmer
// and Woodcock-Naylor diagrams chosen by a tab strip, and the render tree on the right. It opens
// ".ewd" documents, imports orientation data (".od", ".tre") and Strixel files (".lin", ".pla")
// as sets, saves ".ewd", exchanges tables and whole nodes through the clipboards and opens an
// orientation-data window with its data.

#include "UI/Base/DlgBase.h"

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QPushButton;
class QTabBar;
class QTabWidget;
class QWidget;
class TColorBox;
class TDiagrammBase;
class TDiagrammPaintBox;
class TDiagrammVollmer;
class TDiagrammWoodcock;
class TDiagrammWoodcockNaylor;
class TDrawGrid;
class TEVBaseNode;
class TGridManagerEigenwerteData;
class TGridManagerEigenwerteWerte;
class TObject;
class TRCEigenValueBase;
class TPlotInfoEigenwerte;
class TSymbolComboboxWrapper;
class TSymbolSizeComboboxWrapper;
class TTVMEigenwertData;
class TTVMEigenwertRenderer;
class TVirtualStringTree;

class TDlgEigenwerte : public TDlgBase
{
    Q_OBJECT
public:
    explicit TDlgEigenwerte(QWidget* AOwner = nullptr);
    ~TDlgEigenwerte() override;

    TPlotInfoEigenwerte* PlotInfo() const { return FPlotInfo.get(); }
    TTVMEigenwertData* DataTreeManager() const { return FDataTreeViewManager.get(); }
    TTVMEigenwertRenderer* RenderTreeManager() const { return FRenderTreeManager.get(); }
    TGridManagerEigenwerteData* DataGridManager() const { return FDataGridManager.get(); }
    TGridManagerEigenwerteWerte* EigenvalueGridManager() const { return FEigenvalueGridManager.get(); }

    // The node clipboard shared by every eigenvalue window; nullptr when empty.
    static TEVBaseNode* NodeToBeCloned();

    // Imports or opens a file by its extension, as the open command does after its dialog.
    void OpenFile(const QString& AFileName);
    // A file of another kind's that Open converts is never written here.
    bool OpenKeepsFile(const QString& AFileName) const override;
    // The diagram of a tab: 0 Woodcock, 1 Vollmer, 2 Woodcock-Naylor; nullptr for another.
    TDiagrammBase* Diagramm(int ATabIndex) const;

protected:
    void AfterTranslation() override;
    void closeEvent(QCloseEvent* AEvent) override;

private:
    void BuildForm();
    QWidget* BuildEditInfo(QWidget* AParent);
    void BuildActions(QPushButton* btnStandard, QPushButton* btnAnpassen);
    void BuildMenus();
    QString DocumentFilter() const;
    void UpdateActions();
    // Minimum width of the list pages from what their grids show.
    void FitLists();
    void ShowDiagramm();

    void ActNewExecute();
    void ActOpenExecute();
    void ActSaveExecute();
    void ActSaveAsExecute();
    void ActCloseExecute();
    void ActAddFolderExecute();
    void ActAddLinearExecute();
    void ActAddPlaneExecute();
    void ActCutNodeExecute();
    void ActCopyNodeExecute();
    void ActPasteNodeExecute();
    void ActCopyLinearExecute();
    void ActPasteExecute();
    void ActAppendExecute();
    void ActCopyEigenvalueListExecute();
    void ActSavePlotExecute();
    void ActAutoFitExecute();
    void ActStandardExecute();
    void ActCloneExecute();
    void ActOrientationDataExecute();
    void AddNewNode(std::unique_ptr<TEVBaseNode> ANode, const QString& AName);
    void ImportClipboard(bool AAppend);

    void NodesHaveChanged(int ACookie, TObject* APayload);
    void SelectedEigenwertHasChanged(int ACookie, TObject* APayload);
    void RenderTreeFocusedNodeHasChanged(int ACookie, TObject* APayload);
    // The render configuration the property panel edits; nullptr when none has the focus.
    TRCEigenValueBase* FocusedRenderConfig() const;
    void edColorSelect();
    void edSymbolSelect();
    void edSymbolSizeSelect();

    TVirtualStringTree* edDataTree = nullptr;
    TVirtualStringTree* edRenderTree = nullptr;
    QTabWidget* pcLists = nullptr;
    TDrawGrid* edData = nullptr;
    TDrawGrid* edEigenwerte = nullptr;
    QTabBar* edDiagramm = nullptr;
    TDiagrammPaintBox* pnDisplayArea = nullptr;
    QCheckBox* edAutofit = nullptr;
    QCheckBox* edShowNumbers = nullptr;
    QWidget* pnEditInfo = nullptr;
    TColorBox* edColor = nullptr;
    QComboBox* edSymbol = nullptr;
    QComboBox* edSymbolSize = nullptr;
    // The menu entry of ActSaveAs, which has a text of its own.
    QAction* FMenuSaveAs = nullptr;

    std::unique_ptr<TSymbolComboboxWrapper> FSymbolWrapper;
    std::unique_ptr<TSymbolSizeComboboxWrapper> FSymbolSizeWrapper;
    std::unique_ptr<TPlotInfoEigenwerte> FPlotInfo;
    std::unique_ptr<TTVMEigenwertData> FDataTreeViewManager;
    std::unique_ptr<TTVMEigenwertRenderer> FRenderTreeManager;
    std::unique_ptr<TGridManagerEigenwerteData> FDataGridManager;
    std::unique_ptr<TGridManagerEigenwerteWerte> FEigenvalueGridManager;
    // Woodcock, Vollmer, Woodcock-Naylor: the diagrams of tabs 0, 1 and 2.
    std::unique_ptr<TDiagrammWoodcock> FDiagrammWoodcock;
    std::unique_ptr<TDiagrammVollmer> FDiagrammVollmer;
    std::unique_ptr<TDiagrammWoodcockNaylor> FDiagrammWoodcockNaylor;
    TDiagrammBase* FDiagramme[3] = {};
};
