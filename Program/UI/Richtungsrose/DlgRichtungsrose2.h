#pragma once

// The rose-diagram window: the table of weighted angles on the left, the rose in the middle, the
// rose settings and plot layers beside it, the class table at the right edge. The angles are
// typed, pasted or loaded; in the other two modes of the document they derive from lines traced
// on a map picture (TDlgDigitizingMaplines) or from great-circle routes (TDlgOrthodrome), whose
// windows this one opens on its own document and closes before the document goes.

#include "Mathematik/MyTypes.h"
#include "UI/Base/DlgBase.h"

#include <QPointer>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QScrollArea;
class QSpinBox;
class TActionButton;
class TDiagrammPaintBox;
class TDiagrammRenderer;
class TDlgDigitizingMaplines;
class TDlgOrthodrome;
class TDrawGrid;
class TGridManagerAngleClasses;
class TGridManagerWeightedAngle;
class TObject;
class TPlotInfoRichtungsRose2;
class TRenderItemEditorManager;
class TRichtungsrose2;

class TDlgRichtungsrose2 : public TDlgBase
{
    Q_OBJECT

public:
    explicit TDlgRichtungsrose2(QWidget* AOwner = nullptr);
    ~TDlgRichtungsrose2() override;

    TPlotInfoRichtungsRose2* PlotInfo() const { return FPlotInfo.get(); }
    TDiagrammRenderer* DiagrammPlot() const { return FDiagrammPlot.get(); }
    TGridManagerWeightedAngle* GMAngle() const { return FGMAngle.get(); }
    TGridManagerAngleClasses* GMClasses() const { return FGMClasses.get(); }
    TRenderItemEditorManager* RenderItemEditorManager() const { return FRenderItemEditorManager.get(); }
    // The open map-line and route windows, or nullptr.
    TDlgDigitizingMaplines* MapInput() const;
    TDlgOrthodrome* OrthodromeInput() const;

    // Opens a file as Open does after its dialog: Strixel line and plane files start a new angle
    // document from their values, anything else is read as a rose document.
    void OpenFile(const QString& AFileName);
    // A file of another kind's that Open converts is never written here.
    bool OpenKeepsFile(const QString& AFileName) const override;
    // Starts a map-line document from the picture file: a file that is no picture is reported and
    // changes nothing. False then.
    bool NewFromImage(const QString& AFileName);

protected:
    void AfterTranslation() override;
    void closeEvent(QCloseEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void BuildForm();
    void BuildActions();
    QWidget* BuildAnglePanel(QWidget* AParent);
    QWidget* BuildPlotPanel(QWidget* AParent);
    QWidget* BuildConfigPanel(QWidget* AParent);
    QWidget* BuildClassPanel(QWidget* AParent);
    void BuildMenus();
    void SetupRenderItemEditorInfos();
    void LoadRenderItemsIntoListBox();
    void ActionListUpdate();
    // Closes the map and route windows once the user agreed to discard what is not saved: what
    // is typed in them goes without another question.
    void CloseInputWindows();

    void ActNewAnglesExecute();
    void ActNewImageExecute();
    void ActNewOrthodromesExecute();
    void ActOpenExecute();
    void ActAppendExecute();
    void ActSaveExecute();
    void ActSaveAsExecute();
    void ActCloseExecute();
    void ActCopyAngleClassesExecute();
    void ActCopyAnglesExecute();
    void PasteAngles(int ADataType, bool AAppend);
    void ActSavePlotAsExecute();
    void ActCloneExecute();
    void ActEditMapExecute();
    void ActEditOrthodromeExecute();

    void edAngleKindChange();
    void edDiagrammKindChange();
    void edClassSizeChange();
    void edInkrementChange();
    void edOffsetChange();
    void edProportionalityChange();
    void edDiagrammContentClick();
    void edDiagrammContentClickCheck();
    void pbPlotMouseMove(int AX, int AY);

    void PlotHasChanged();
    void AnglesHaveChanged();
    void ModeHasChanged();
    // Fills the increment list with the divisors of the class size below it and selects the
    // rose's increment; without it in the list the largest is selected and applied.
    void ReloadedInkrement(TRichtungsrose2& ARichtungsrose);
    void ShowRoseSettings();

    // Controls.
    TDrawGrid* edAngles = nullptr;
    TActionButton* btnEditNonAngles = nullptr;
    QCheckBox* edTracking = nullptr;
    QLabel* lblWeight = nullptr;
    TDiagrammPaintBox* pbPlot = nullptr;
    QLabel* lblDatakind = nullptr;
    QComboBox* edAngleKind = nullptr;
    QLabel* lblDiagrammKind = nullptr;
    QComboBox* edDiagrammKind = nullptr;
    QLabel* lblClassSize = nullptr;
    QComboBox* edClassSize = nullptr;
    QLabel* lblOffset = nullptr;
    QSpinBox* edOffset = nullptr;
    QWidget* pnInkrement = nullptr;
    QLabel* lblInkrement = nullptr;
    QComboBox* edInkrement = nullptr;
    QLabel* lblProportionality = nullptr;
    QComboBox* edProportionality = nullptr;
    QListWidget* edDiagrammContent = nullptr;
    QScrollArea* edRenderItemInfo = nullptr;
    QWidget* edRenderItemPanel = nullptr;
    TDrawGrid* gdKlassen = nullptr;

    std::unique_ptr<TPlotInfoRichtungsRose2> FPlotInfo;
    std::unique_ptr<TDiagrammRenderer> FDiagrammPlot;
    std::unique_ptr<TGridManagerWeightedAngle> FGMAngle;
    std::unique_ptr<TGridManagerAngleClasses> FGMClasses;
    std::unique_ptr<TRenderItemEditorManager> FRenderItemEditorManager;
    QPointer<TDlgDigitizingMaplines> FMapInput;
    QPointer<TDlgOrthodrome> FOrthodromeInput;
};
