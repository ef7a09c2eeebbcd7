#pragma once

// The calculations over lists: one of six calculations applied to whole lists of lines, planes or
// point triplets. The window shows the lists of the model in grids, offers the inputs of the
// chosen calculation, exchanges every list with the clipboard and with files and draws lists and
// results in a net. All state lives in the model; nothing is saved but the lists, one by one.

#include "Mathematik/Linear.h"
#include "UI/Base/DlgBase.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QSpinBox;
class TColorBox;
class TDiagrammPaintBox;
class TDiagrammRenderer;
class TDocumentFileRecord;
class TDrawGrid;
class TGridManagerBase;
class TGridManagerLinearList;
class TGridManagerVectorTriplet;
class TLinearListWithNotifications;
class TCalculatorReadOut;
class TPlotInfoCalculations;
class TProjector;

class TDlgCalculations : public TDlgBase
{
    Q_OBJECT

public:
    explicit TDlgCalculations(QWidget* AOwner = nullptr);
    ~TDlgCalculations() override;

    TPlotInfoCalculations& PlotInfo() const { return *FPlotInfo; }
    TProjector& Projector() const { return *FProjector; }
    TDiagrammRenderer& Diagramm() const { return *FDiagramm; }
    const TLinear& TrackingLinear() const;
    const TLinear& TrackingPlane() const;

    // Rows of list A, list B or the triplets that are in no file: typed, pasted or added here
    // since the list was last opened or saved, or the list's file written since for another list,
    // or changed by another program (found as Close and Quit ask). The caption marks them, and
    // Close and the main window's Quit ask before they are lost.
    bool GetIsDirty() override;
    // The files list A, list B and the triplets were last opened from or saved to, also where the
    // file holds a list no more.
    QStringList FilesShown() const override;

protected:
    void AfterTranslation() override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void closeEvent(QCloseEvent* AEvent) override;

private:
    void BuildActions();
    void BuildForm();
    QWidget* BuildPlotPanel();
    QWidget* BuildInputPanel();
    void BuildMenus();

    void edModeChange();
    void edPlaneModeClick();
    void edTreatLinearAsPlaneChange();
    // Azimuth and rotation angle run round: the maximum becomes minimum + 1, the minimum
    // maximum - 1.
    void edWrapAroundChange(QSpinBox* ASender);
    void edDipChange();

    void CopyList(const TLinearListWithNotifications& AList);
    // Whether a list's rows may be replaced (by Open, a paste or a drop): asks first when it holds
    // rows that are in no file, or its grid holds typing it cannot take yet.
    template <class TList> bool MayReplace(const TList& AList);
    // The grid list A, list B or the triplets are typed into.
    TDrawGrid& GridOf(const TObject& AList) const;
    void PasteList(TLinearListWithNotifications& AList, TGridManagerBase& AGrid, bool AAppend);
    void PasteVectorList(bool AAppend);
    // Open of a file into a list, through ALoad (the list's reader of that file); without AAppend
    // it asks first when the list holds rows that are in no file.
    template <class TList>
    void OpenInto(TList& AList, const QString& AFilter, bool AAppend, void (TList::*ALoad)(const QString&, bool));
    void OpenList(TLinearListWithNotifications& AList, bool AAppend);
    void OpenVector(bool AAppend);
    void SaveList(const TLinearListWithNotifications& AList);
    // Save as of a list through ASave (the list's writer of that file). A save over the file the
    // list last read or wrote, changed since by another window or program, asks first
    // (AskOverwriteChangedFile); Save as there asks for another name.
    template <class TList>
    void SaveFrom(const TList& AList, const QString& AFilter, const QString& ADefaultExt,
                  void (TList::*ASave)(const QString&) const);
    enum TListFileCommand
    {
        lfcOpen,
        lfcAppend,
        lfcSaveAs
    };
    // The command that opens AList's file, appends one to it or saves it: it titles the dialog.
    QAction& ListFileCommand(const TObject& AList, TListFileCommand ACommand) const;
    // Rows changed in the list since it was last opened or saved: typed, pasted or added here.
    bool HasRowsInNoFile(const TObject& AList, int ACount, std::uint64_t AChangeCount) const;
    // The list is in AFileName with the rows of AChangeCount (an empty name: in no file of a name,
    // as rows appended to a list without one).
    void MarkInFile(const TObject& AList, std::uint64_t AChangeCount, const QString& AFileName);
    // AList's file AFileName holds the list no more (written by the program for another list or
    // window, or changed by another program): the list is in no file now, if it was in that one,
    // and keeps the name for the question that says what became of the file.
    void ListFileLost(const TObject& AList, const QString& AFileName);
    void UpdateFileStatus();
    // The window's Open and Save as keys act on the list being worked in: the one whose grid has
    // or last had the focus, else the first list the mode takes (A, or the triplets).
    void RunListCommand(bool ASave);
    void ActCopyVectorListExecute();
    void ActSaveAsVectorExecute();
    void ActSavePlotAsExecute();
    void AddToList(TLinearListWithNotifications& AList, TGridManagerBase& AGrid);
    void ReloadInputGrids();
    void ActionListUpdate();

    void PlotHasChanged();
    void ModeHasChanged();
    void ProjectorHasChanged();

    std::unique_ptr<TPlotInfoCalculations> FPlotInfo;
    std::unique_ptr<TProjector> FProjector;
    std::unique_ptr<TDiagrammRenderer> FDiagramm;
    std::unique_ptr<TGridManagerVectorTriplet> FGridManagerVector;
    std::unique_ptr<TGridManagerLinearList> FGridManagerListA;
    std::unique_ptr<TGridManagerLinearList> FGridManagerListB;
    std::unique_ptr<TGridManagerLinearList> FGridManagerListResult;
    std::unique_ptr<TCalculatorReadOut> FTracker;
    // What the window knows of a list's file, as a document window knows of its document's.
    struct TListFile
    {
        // The list's change count when it was last opened or saved, and the file it was in then;
        // the count is 0 while it is in none.
        std::uint64_t ChangeCount = 0;
        QString FileName;
        // The state of the file the list last read or wrote. It hears of every file the program
        // writes for another list or window and of one another program changed (ListFileLost).
        std::unique_ptr<TDocumentFileRecord> Record;
    };
    // One per list of the model, the result list included.
    std::map<const TObject*, TListFile> FListFiles;
    // A list's grid with its Open and Save as, and what they run.
    struct TListCommand
    {
        TDrawGrid* Grid;
        QAction* Open;
        std::function<void()> RunOpen;
        QAction* SaveAs;
        std::function<void()> RunSaveAs;
    };
    std::vector<TListCommand> FListCommands;
    TDrawGrid* FListWorkedIn = nullptr;
    QMetaObject::Connection FFocusConnection;
    QString FListOpenFilter;
    QString FListSaveFilter;
    QString FVectorFilter;

    QComboBox* edProjection;
    QComboBox* edSphere;
    QCheckBox* edDrawNet;
    QGroupBox* edPlaneMode;
    QButtonGroup* FPlaneModeButtons;
    QCheckBox* edTreatLinearAsPlane;
    QLabel* lblTracker;
    TDiagrammPaintBox* pbPlot;
    QComboBox* edMode;
    QLabel* lblCaptionLinear;
    QSpinBox* edAzimut;
    QSpinBox* edDip;
    TColorBox* edColorLinear;
    QLabel* lblCaptionAngle;
    QSpinBox* edAngle;
    TColorBox* edColorAngle;
    QWidget* pnVectors;
    QLabel* lblVectors;
    TDrawGrid* edVectorTriplets;
    QWidget* pnListA;
    QLabel* lblListA;
    TDrawGrid* edListA;
    TColorBox* edColorA;
    QCheckBox* edShowA;
    QWidget* pnListB;
    QLabel* lblListB;
    TDrawGrid* edListB;
    TColorBox* edColorB;
    QCheckBox* edShowB;
    QWidget* pnResultList;
    QLabel* lblResultList;
    TDrawGrid* edListResult;
    TColorBox* edColorResultList;
    QCheckBox* edShowResultList;
    QWidget* pnResult;
    QLabel* lblResult;
    TColorBox* edColorResultLinear;
    QCheckBox* edShowResultLinear;

    QMenu* mnListA;
    QMenu* mnListB;
    QMenu* mnVectors;
    QMenu* mnResultList;
    QMenu* mnPlot;
    QAction* ActCopyListA;
    QAction* ActCopyListB;
    QAction* ActCopyListResult;
    QAction* ActCopyVectorList;
    QAction* ActPasteListA;
    QAction* ActAppendListA;
    QAction* ActPasteListB;
    QAction* ActAppendListB;
    QAction* ActPasteVectorList;
    QAction* ActAppendVectorList;
    QAction* ActOpenListA;
    QAction* ActOpenListAAppend;
    QAction* ActOpenListB;
    QAction* ActOpenListBAppend;
    QAction* ActOpenVector;
    QAction* ActOpenVectorAppend;
    QAction* ActSaveAsListA;
    QAction* ActSaveAsListB;
    QAction* ActSaveAsResult;
    QAction* ActSaveAsVector;
    QAction* ActSavePlotAs;
    QAction* ActAddToListA;
    QAction* ActAddToListB;
};
