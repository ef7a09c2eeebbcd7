#pragma once

#include "DlgBase.h"

#include <vector>

class QAction;
class QCloseEvent;
class QLabel;
class QVBoxLayout;
class QTimer;
class TActionButton;
class TLinkLabel;

// The main window, a launcher: each analysis button opens a new, independent window of its kind,
// non-modally. A closed analysis window is hidden and queued (DestroyWindowManagerSingleton) and
// freed by the main window's timer some 30 s later. The main window also switches the language of
// every open window and shows the program information. Closing it ends the program.
class TDlgMain : public TDlgBase
{
    Q_OBJECT

public:
    explicit TDlgMain(QWidget* AOwner = nullptr);
    ~TDlgMain() override;

    // Hooks the main window's close handling into the window's close event (a window that already
    // has one is reported first, and opens anyway) and shows the window non-modally.
    void SetupAndShowForm(TDlgBase* AForm);
    // Switches the program's language and re-translates every window, hidden queued ones too.
    void TranslateTo(const QString& ALanguage);
    // A timer tick: frees the windows whose time in the queue is over.
    void DestroyWindowTimerTimer();

    void ActAboutExecute();
    void ActQuitExecute();
    void ActGermanExecute();
    void ActUsExecute();

protected:
    void AfterTranslation() override;
    // The analysis windows it owns each hold a document of their own: what is typed there marks
    // them, not the launcher.
    bool OwnedWindowsHoldItsData() const override { return false; }
    // Before the program ends, every open window with unsaved changes asks whether they may be
    // discarded; any answer but Yes keeps the program running.
    void closeEvent(QCloseEvent* AEvent) override;

private:
    QVBoxLayout* BuildLauncherColumn(int AColumn);
    // Opens the window of analysis button AIndex.
    void OpenAnalysisWindow(std::size_t AIndex);
    void OnCloseChild(TDlgBase* ASender, TCloseAction& ACloseAction);
    // Every open window is asked whose document has unsaved changes or in which something typed
    // stays unfinished; what is typed is taken into the documents first.
    bool UnsavedWindowsMayBeDiscarded();
    // A window of another open analysis window (which takes what is typed in it and asks for it).
    bool OwnedByAnOpenWindow(const TDlgBase& AForm) const;

    QLabel* Label1;
    QLabel* Label2;
    TLinkLabel* lblEmail;
    QLabel* imIcon;
    QLabel* lblVersion;
    QLabel* lblDate;
    QLabel* lblStatus;
    std::vector<QAction*> FLauncherActions;
    // The actions of HiddenAnalysisWindows(), in its order.
    std::vector<QAction*> FHiddenActions;
    QAction* ActGerman;
    QAction* ActUs;
    QAction* ActAbout;
    QAction* ActQuit;
    QTimer* DestroyWindowTimer;
};
