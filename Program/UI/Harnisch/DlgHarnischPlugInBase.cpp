/*
 * Binds a panel to at most one document at a time; a change of document runs release, registration
 * and display update in that order.
 */
#include "DlgHarnischPlugInBase.h"

#include "Mathematik/ScopedValue.h"

TDlgHarnischPlugInBase::TDlgHarnischPlugInBase(QWidget* TheOwner) : TDlgBase(TheOwner) {}

TDlgHarnischPlugInBase::~TDlgHarnischPlugInBase() = default;

void TDlgHarnischPlugInBase::SetPlotInfo(TPlotInfoHarnischDaten* AValue)
{
    if (AValue == FPlotInfo)
        return;
    ReleasePlotInfo();
    FPlotInfo = AValue;
    if (FPlotInfo != nullptr)
        DoRegistration();
    UpdateDisplay();
}

void TDlgHarnischPlugInBase::UpdateDisplay()
{
    const TScopedValue updating(FDisplayIsUpdating, true);
    DoUpdateDisplay();
}

void TDlgHarnischPlugInBase::SignalChange()
{
    FOnChangeCast.Signal(this);
}

void TDlgHarnischPlugInBase::ReleasePlotInfo()
{
    if (FPlotInfo == nullptr)
        return;
    // Runs while FPlotInfo is still set, because the overrides reach the old document through
    // PlotInfo().
    DoUnRegistration();
    FPlotInfo = nullptr;
}
