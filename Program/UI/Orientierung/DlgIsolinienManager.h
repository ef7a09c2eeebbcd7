#pragma once

// The side panel of the orientation-data window that edits the contour levels of a document: the
// counting grid's summary, the counting-cap size with its automatic mode, automatic or manual
// levels, and per level whether it is drawn, its threshold, its filling, its colour and its
// removal. It observes the manager, its counting grid and every level, and never owns them.

#include "UI/Base/DlgBase.h"

#include "Mathematik/Broadcaster.h"
#include "Mathematik/Linear.h"
#include "Mathematik/MyTypes.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QAction;
class TActionButton;
class QTimer;
class TCanvas;
class TCountingGridRichtungsDaten;
class TDrawGrid;
class TIsolinie;
class TIsolinienManager;

// Asks the host window which data type its data-type tab shows.
using TOnGetSelectedDataType = std::function<void(TDataType& ASelectedDataType)>;

class TDlgIsolinienManager : public TDlgBase
{
    Q_OBJECT

public:
    explicit TDlgIsolinienManager(QWidget* TheOwner = nullptr);
    ~TDlgIsolinienManager() override;

    TIsolinienManager* IsolinienManager() const { return FIsolinienManager; }
    void SetIsolinienManager(TIsolinienManager* AValue);
    const TOnGetSelectedDataType& OnGetSelectedDataType() const { return FOnGetSelectedDataType; }
    void SetOnGetSelectedDataType(TOnGetSelectedDataType AValue) { FOnGetSelectedDataType = std::move(AValue); }

    void NotifyIsolinienManagerHasChanged(int ACookie, TObject* APayload);
    void NotifyAddIsolinie(int ACookie, TObject* APayload);
    void NotifyRemoveIsolinie(int ACookie, TObject* APayload);
    void NotifyIsolineHasChanged(int ACookie, TObject* APayload);
    void NotifyGridHasChanged(int ACookie, TObject* APayload);

protected:
    void AfterTranslation() override;

private:
    void edIsolinienModeClick();
    // Applies AChange (a new cap) to a copy of AGrid as long work and hands the recount to AGrid;
    // false when cancelled, the panel showing AGrid as it is.
    bool Recount(TCountingGridRichtungsDaten& AGrid, const std::function<void(TCountingGridRichtungsDaten&)>& AChange);
    void edKalottenModeClick();
    void edKalotteChange();
    void edKalotteTimerTimer();
    void ActAddIsolineExecute();
    // The text of a number, threshold or delete cell of a level's row.
    static std::string CellText(int ACol, int ARow, const TIsolinie& ALevel);
    void dgIsolinienEditingDone();
    void dgIsolinienButtonClick(int ACol, int ARow);

    TCountingGridRichtungsDaten* CountingGrid() const;
    // The level a grid row shows, or nullptr.
    TIsolinie* LevelOfRow(int ARow) const;
    void ShowGrid(const TCountingGridRichtungsDaten& AGrid);
    void ShowNoGrid();
    // Threshold cells are typed into only in manual mode; the grid edits nothing else.
    void UpdateThresholdEditing();
    void SetLevelRowCount(int ACount);
    void SetKalotteColor(bool ARed);
    void RegisterLevel(TIsolinie* ALevel);
    void UnregisterLevel(TIsolinie* ALevel);
    void UnbindManager();

    TIsolinienManager* FIsolinienManager = nullptr;
    TCountingGridRichtungsDaten* FBoundGrid = nullptr;
    // The threshold typed into a row's cell (grid row, text) and not yet taken.
    std::optional<std::pair<int, std::string>> FTypedThreshold;
    TOnGetSelectedDataType FOnGetSelectedDataType;
    bool FThresholdsEditable = false;

    QLabel* lblAnzahlLineareCaption = nullptr;
    QLabel* lblAnzahlLineare = nullptr;
    QLabel* lblMaximumCaption = nullptr;
    QLabel* lblMaximum = nullptr;
    QLabel* lblBei = nullptr;
    QLabel* lblMaximumLinear = nullptr;
    QCheckBox* edKalottenMode = nullptr;
    QLineEdit* edKalotte = nullptr;
    QCheckBox* edIsolinienMode = nullptr;
    QAction* ActAddIsoline = nullptr;
    TActionButton* btnAddIsoline = nullptr;
    TDrawGrid* dgIsolinien = nullptr;
    QTimer* edKalotteTimer = nullptr;
};
