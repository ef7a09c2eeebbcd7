#pragma once

// The window of the earlier rose tool: typed azimuths in a grid on the left, the rose in the
// middle, classing and plot layers on the right and the classes with their percentages at the far
// right. The main window opens it only through a hidden action; it opens further copies of itself
// by cloning. Invalid lines are shown, not raised: the plot then says so and the class grid stays
// empty.

#include "Mathematik/Linear.h"
#include "Model/Base/PlotInfoBase.h"
#include "UI/Base/DlgBase.h"

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPainter;
class QRect;
class QScrollArea;
class QSpinBox;
class QWidget;
class TCanvas;
class TDiagrammRenderer;
class TDrawGrid;
class TPlotInfoRichtungsrose;
class TRIBase;
class TRenderItemEditorManager;

class TDlgRichtungsrose : public TDlgBase
{
    Q_OBJECT

public:
    explicit TDlgRichtungsrose(QWidget* AOwner = nullptr);
    ~TDlgRichtungsrose() override;

    TPlotInfoRichtungsrose& PlotInfo() const { return *FPlotInfo; }
    TDiagrammRenderer& Diagramm() const { return *FDiagrammPlot; }

    // Controls mirror the document (after a load or a clone).
    void UpdateDisplay();
    // Enables the actions by clipboard, cursor and data (Qt has no idle hook: called after every
    // change that matters).
    void ActionListUpdate();

    // The angles of lines (their azimuths) or planes (their strikes, as bipolar data), replacing
    // or appending, with one transfer into the model for the whole list.
    void LoadLineare(bool AAppendData, const std::vector<TLinear>& AList, bool AArePlanes);
    // A Strixel file; ".pla" (any letter case) holds planes.
    void LoadLineareFromFile(bool AAppendData, const QString& AFileName);
    void PasteLineareFromClipboard(bool AArePlanes, bool AAppend);
    // Opens by extension: ".rr" the document, ".lin" and ".pla" lines and planes; any other
    // raises Exception.
    void ActFileOpenAccept(const QString& AFileName);
    // A file of another kind's that Open converts is never written here.
    bool OpenKeepsFile(const QString& AFileName) const override;
    void ClearAngles();

protected:
    void BeforeTranslation() override;
    void AfterTranslation() override;
    // Angles in no file are asked about before the window goes.
    void closeEvent(QCloseEvent* AEvent) override;

private:
    void BuildActions();
    void BuildForm();
    QWidget* BuildAnglePanel();
    QWidget* BuildConfigPanel();
    QWidget* BuildClassPanel();
    void BuildMenus();
    void BindAngleGrid();

    void edDataKindChange();
    void edDiagrammKindChange();
    void edClassSizeChange();
    // The divisors of the class size below it ("1" alone for 1); ASelect is shown when listed,
    // else the largest.
    void FillInkrementList(int AClassSize, const QString& ASelect);
    void edInkrementChange();
    void edOffsetChange();
    void edDiagrammContentClick();
    void edDiagrammContentClickCheck();

    void edAnglesKeyDown(int& AKey);
    void edAnglesExit();
    bool GridHasFocus(QWidget* AWidget) const;
    void gdKlassenDrawCell(int ACol, int ARow, const QRect& ARect, TCanvas& ACanvas);
    void pbPlotPaint(QPainter& APainter);

    void ActFileOpenExecute();
    void ActFileAppendExecute();
    void ActSaveAsExecute();
    void ActCopyAngleClassesExecute();
    void ActCopyAnglesExecute();
    void ActAnglePasteExecute();
    void ActAngleAppendExecute();
    // The clipboard's rows that hold an angle, after the user learnt of the others.
    void PasteAngles(TImportMode AImportMode);
    void ActSavePlotAsExecute();
    void ActCloneExecute();
    void ActRemoveAngleExecute();

    void UpdateKlassenDisplay();
    void RichtungsroseHasChanged();
    void InputHasChanged();
    void LoadRendererInListBox();
    void SetupRenderItemEditorInfos();
    void ShowEditorsOf(TRIBase* ARI);
    void SetAngleRowCount();

    std::unique_ptr<TPlotInfoRichtungsrose> FPlotInfo;
    std::unique_ptr<TDiagrammRenderer> FDiagrammPlot;
    std::unique_ptr<TRenderItemEditorManager> FRenderItemEditorManager;
    TRIBase* FSelectedRIBeforeTranslation = nullptr;
    QMetaObject::Connection FFocusConnection;
    QString FOpenFilter;
    QString FAppendFilter;

    TDrawGrid* edAngles;
    QWidget* pbPlot;
    QLabel* lblDataKind;
    QComboBox* edDataKind;
    QLabel* lblDiagrammKind;
    QComboBox* edDiagrammKind;
    QLabel* lblClassSize;
    QComboBox* edClassSize;
    QLabel* lblOffset;
    QSpinBox* edOffset;
    QWidget* pnInkrement;
    QLabel* lblInkrement;
    QComboBox* edInkrement;
    QListWidget* edDiagrammContent;
    QScrollArea* edRenderItemInfo;
    QWidget* edRenderItemPanel;
    TDrawGrid* gdKlassen;

    QMenu* mnFile;
    QMenu* mnClipboard;
    QMenu* mnPlot;
    QMenu* mnWindow;
    QAction* ActFileOpen;
    QAction* ActFileAppend;
    QAction* ActSaveAs;
    QAction* ActClose;
    QAction* ActCopyAngleClasses;
    QAction* ActCopyAngles;
    QAction* ActAnglePaste;
    QAction* ActAngleAppend;
    QAction* ActLinearPaste;
    QAction* ActLinearAppend;
    QAction* ActPlanePaste;
    QAction* ActPlaneAppend;
    QAction* ActSavePlotAs;
    QAction* ActClone;
    QAction* ActRemoveAngle;
};
