#pragma once

// The base of the side panels beside the fault-slip net. A panel is bound to the window's
// document (not owned): it registers its own document callbacks when the document is set and
// removes them when it goes, copies the document's state into its controls on UpdateDisplay, and
// tells the window through OnChangeCast (payload: the panel) that the net must be repainted.
//
// While DoUpdateDisplay fills the controls, DisplayIsUpdating is true, so that the change
// handlers of the controls can tell filling from a user's edit.
//
// C++ does not dispatch virtual calls from a destructor, so every concrete panel calls
// ReleasePlotInfo in its own destructor; the window frees the panel before the document.

#include "Mathematik/Broadcaster.h"
#include "Mathematik/Object.h"
#include "UI/Base/DlgBase.h"

class TPlotInfoHarnischDaten;

class TDlgHarnischPlugInBase : public TDlgBase, public TObject
{
    Q_OBJECT

public:
    explicit TDlgHarnischPlugInBase(QWidget* TheOwner = nullptr);
    ~TDlgHarnischPlugInBase() override;

    const char* ClassName() const override { return "TDlgHarnischPlugInBase"; }

    bool DisplayIsUpdating() const { return FDisplayIsUpdating; }
    TBroadcaster& OnChangeCast() { return FOnChangeCast; }
    TPlotInfoHarnischDaten* PlotInfo() const { return FPlotInfo; }
    // Nothing for the present document. Otherwise the old document's registrations go, the new
    // one's are made (none for nullptr), and the display follows.
    void SetPlotInfo(TPlotInfoHarnischDaten* AValue);
    // DoUpdateDisplay with DisplayIsUpdating set; the flag is reset also when it throws.
    void UpdateDisplay();

protected:
    virtual void DoRegistration() {}
    virtual void DoUnRegistration() {}
    virtual void DoUpdateDisplay() {}

    void SignalChange();
    // DoUnRegistration when a document is set, then forgets it; for the destructors.
    void ReleasePlotInfo();

private:
    bool FDisplayIsUpdating = false;
    TBroadcaster FOnChangeCast;
    TPlotInfoHarnischDaten* FPlotInfo = nullptr;
};
