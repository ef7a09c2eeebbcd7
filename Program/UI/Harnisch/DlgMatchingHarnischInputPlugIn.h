#pragma once

// The "Suche" panel of the fault-slip window: the fault-slip data near a point of the net (the
// last left click in the plot, or typed), with a check mark to take a datum in or out of the
// analysis and a double click to show it in the window's data grid.

#include "Mathematik/Linear.h"
#include "Model/Harnisch/PlotInfoHarnischDaten.h"
#include "UI/Harnisch/DlgHarnischPlugInBase.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QSpinBox;
class QTimer;

class TDlgMatchingHarnischInputPlugIn final : public TDlgHarnischPlugInBase
{
    Q_OBJECT

public:
    explicit TDlgMatchingHarnischInputPlugIn(QWidget* TheOwner = nullptr);
    ~TDlgMatchingHarnischInputPlugIn() override;

    const char* ClassName() const override { return "TDlgMatchingHarnischInputPlugIn"; }

    const TLinear& Linear() const { return FLinear; }
    // Nothing for the point searched around already; otherwise the boxes show it and the list is
    // filled anew.
    void SetLinear(const TLinear& AValue);
    // Signalled with the chosen TMatchingInput on a double click.
    TBroadcaster& UserSelectedInput() { return FUserSelectedInput; }
    const TMatchingInputList& FoundMatches() const { return FFoundMatches; }

protected:
    void DoRegistration() override;
    void DoUnRegistration() override;
    void AfterTranslation() override;

private:
    void ScanForMatchesAndUpdateCheckListBox();
    // The analysed data changed, maybe from a check mark of this list: the list is filled anew
    // once the event that changed it has been handled.
    void SelectionOfHarnischDataHasChanged();
    void edAzimutChange();
    void edMatchesItemChanged(QListWidgetItem* AItem);
    void MatchesDblClick();
    // The match of an entry; nullptr while the list waits to be filled anew.
    TMatchingInput* MatchOf(const QListWidgetItem* AItem) const;

    TMatchingInputList FFoundMatches;
    TLinear FLinear = TLinear::Create(0, 0);
    TBroadcaster FUserSelectedInput;
    TBroadcastHandle FSelectionHandle = 0;
    bool FMatchesAreStale = false;

    QLabel* Label1 = nullptr;
    QSpinBox* edRadius = nullptr;
    QLabel* Label2 = nullptr;
    QSpinBox* edAzimut = nullptr;
    QSpinBox* edFallwinkel = nullptr;
    QListWidget* edMatches = nullptr;
    QTimer* FRescanTimer = nullptr;
};
