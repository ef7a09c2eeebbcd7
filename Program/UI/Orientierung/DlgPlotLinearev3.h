#pragma once

// The orientation-data window: the tree of groups and line and plane lists on the left, the values
// of the focused list in a grid beside it, the net plot in the middle and, on the right, the
// direction statistics or the contour-level editor of the data type chosen above them. It opens
// ".od" documents, version-1 ".tre" files, Strixel ".lin"/".pla" files and CIS K40 exports, saves
// ".od", exchanges tables and whole nodes through the clipboards, exports the plot and the
// statistics, clones itself and opens the eigenvalue diagrams of its data.

#include "Mathematik/Linear.h"
#include "Mathematik/MyTypes.h"
#include "Mathematik/Types2D.h"
#include "UI/Base/DlgBase.h"

#include <memory>

class QComboBox;
class QLabel;
class QScrollArea;
class QTabBar;
class QWidget;
class TDiagrammPaintBox;
class TDiagrammRenderer;
class TDrawGrid;
class TNetTracker;
class TGridManagerRichtungsdaten;
class TBaseNode;
class TObject;
class TPlotInfoRichtungsdatenv3;
class TRDBaseNode;
class TRDListNode;
class TRDListWithDataNode;
class TRenderItemEditorManager;
class TTVMRichtungsdaten;
class TVirtualStringTree;

class TDlgPlotLinearev3 : public TDlgBase
{
    Q_OBJECT

public:
    explicit TDlgPlotLinearev3(QWidget* AOwner = nullptr);
    ~TDlgPlotLinearev3() override;

    TDiagrammRenderer* DiagrammPlot() const { return FDiagrammPlot.get(); }
    TGridManagerRichtungsdaten* GridManager() const { return FGridManager.get(); }
    TPlotInfoRichtungsdatenv3* PlotInfo() const { return FPlotInfo.get(); }
    TRenderItemEditorManager* RenderItemEditorManager() const { return FRenderItemEditorManager.get(); }
    TTVMRichtungsdaten* TreeViewManager() const { return FTreeViewManager.get(); }
    // The embedded side panel shown now: the statistics or the contour-level editor.
    TDlgBase* DlgDetail() const { return FDlgDetail; }

    // The node clipboard shared by every orientation-data window; nullptr when empty.
    static TRDListWithDataNode* NodeToBeCloned();

    TDataType GetSelectedDataType() const;
    TDisplayKind SelectedDisplayKind() const;
    // Where new groups and lists go: the focused group, the parent of a focused list, else the
    // data root.
    TRDListNode* IdentifyParentForNodeOperation() const;
    // Centre and radius of the net in the paint box, as the mouse read-out uses them.
    TPoint ProjectionCenter() const;
    int ProjectionRadius() const;

    // Opens or imports a file by its extension, as the open command does after its dialog.
    void OpenFile(const QString& AFileName);
    // A file of another kind's that Open converts is never written here.
    bool OpenKeepsFile(const QString& AFileName) const override;
    // Imports the sets of a CIS K40 export as line lists at the end of the data root.
    void ImportCISK40(const QString& AFileName);
    // Writes the statistics table as "caption: value" lines.
    void SaveStatistics(const QString& AFileName) const;

protected:
    void BeforeTranslation() override;
    void AfterTranslation() override;
    void closeEvent(QCloseEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;

private:
    void BuildForm();
    void BuildMenus();
    void ActionListUpdate();
    QString DocumentFilter() const;

    // Window frame.
    void edDatatypeChange();
    void edDetailSwitcherChange();
    void FocusedNodeHasChanged(int ACookie, TObject* APayload);
    void SelectedDatatypeHasChanged(int ACookie, TObject* APayload);

    void ActNewExecute();
    void ActFileOpenExecute();
    void ActSaveNodesExecute();
    void ActSaveNodesAsExecute();
    void ActCloseExecute();
    void ActFolderAddExecute();
    void ActLinearAddExecute();
    void ActPlaneAddExecute();
    void ActCopyNodeExecute();
    void ActCutNodeExecute();
    void ActPasteNodeExecute();
    void ActCopyLinearExecute();
    void ActPasteLinearExecute();
    void ActPasteLineareAppendExecute();
    void ActImportCISK40Execute();
    void ActAddIsolinieExecute();
    void ActStatisticsCopyExecute();
    void ActStatisticsSaveAsExecute();
    void ActSavePlotAsExecute();
    void ActCloneExecute();
    void ActEigenwertDiagrammeExecute();
    // A new rose window with the strikes or azimuths of the checked lists under the focused node.
    void ActRichtungsRose2Execute();
    void AddNewNode(std::unique_ptr<TRDBaseNode> ANode);
    void PasteLinear(bool AAppend);

    // Plot pane.
    void NodesHaveChanged(int ACookie, TObject* APayload);
    // The items of the checked nodes below AList in tree order; ASkipped (a node about to be
    // removed) and its subtree are left out.
    void AddRenderItems(const TRDListNode& AList, const TBaseNode* ASkipped);
    void RepaintPlot();
    void edProjectionChange();
    void edSphereChange();
    void ProjectorHasChanged();
    void SetupEdSphere();
    void SetupEdProjection();
    void SetupEdTracker();
    void SetupRenderItemEditInfos();
    void ShowRenderItemEditors();
    void HideRenderItemEditors();

    // Controls.
    TVirtualStringTree* edLineare = nullptr;
    TDrawGrid* edData = nullptr;
    QComboBox* edProjection = nullptr;
    QComboBox* edSphere = nullptr;
    QComboBox* edTracker = nullptr;
    QLabel* lblTracking = nullptr;
    TDiagrammPaintBox* pbPlot = nullptr;
    QLabel* lblTracker = nullptr;
    QTabBar* edDisplayKind = nullptr;
    QScrollArea* edRenderItemInfo = nullptr;
    QWidget* edRenderItemPanel = nullptr;
    QTabBar* edDatatype = nullptr;
    QTabBar* edDetailSwitcher = nullptr;
    QWidget* pnDetail = nullptr;

    std::unique_ptr<TPlotInfoRichtungsdatenv3> FPlotInfo;
    std::unique_ptr<TDiagrammRenderer> FDiagrammPlot;
    std::unique_ptr<TRenderItemEditorManager> FRenderItemEditorManager;
    std::unique_ptr<TTVMRichtungsdaten> FTreeViewManager;
    std::unique_ptr<TGridManagerRichtungsdaten> FGridManager;
    TDlgBase* FDlgDetail = nullptr;
    TNetTracker* FNetTracker = nullptr;
    int FTrackingItemIndex = 0;
    bool FFormIsCompletelyConstructed = false;
};
