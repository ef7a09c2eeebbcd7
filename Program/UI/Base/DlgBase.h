#pragma once

#include "Mathematik/DataImportContainer.h"
#include "Model/Base/LongWork.h"

#include <QAction>
#include <QDialog>
#include <QKeySequence>
#include <QMessageBox>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QCloseEvent;
class QComboBox;
class QMenu;
class QMenuBar;
class QPainter;
class QRect;
class QTabBar;
class QTableView;
class TBackgroundWorkPanel;
class TDrawGrid;
class TObject;
class TPlotInfoBase;
enum TFileFate : int;
enum TImportMode : int;
struct TFileDialogOptions;

// A file that no longer holds what a window shows of it, found as the window was about to let its
// data go: what became of it, for the question that asks.
struct TFileLoss
{
    QString FileName;
    // Zero-initialised: ffUnchanged, no loss.
    TFileFate Fate{};
};

// What happens to a window when it is closed (set by the close event).
enum TCloseAction
{
    caNone,
    caHide,
    caFree,
    caMinimize
};

// A colour box lists colour names, which a language switch must refresh. The window base calls
// this on every colour box it owns after each translation; the box keeps its selected colour and
// fires no change signal.
class TColorBoxReloadable
{
public:
    virtual ~TColorBoxReloadable() = default;
    virtual void ReloadColorNames() = 0;
};

// The base of every window, dialog and side panel of the program.
//
// Translation: the texts of a window are set in AfterTranslation (its own controls, usually with
// tr(), and BaseCaption); BeforeTranslation is where a window remembers what a re-translation
// would lose. Both run once right after construction and again on every language switch
// (QEvent::LanguageChange). C++ does not dispatch virtual calls from a constructor, so windows are
// created through CreateForm/CreateEmbedded, which construct and then translate:
//
//     auto* Window = TDlgBase::CreateForm<TDlgFry>(MainWindow);
//
// Caption: unsaved marker + file name + " - " + base caption (the separator only when marker or
// file name are there).
class TDlgBase : public QDialog
{
    Q_OBJECT

public:
    using TCloseEvent = std::function<void(TDlgBase* ASender, TCloseAction& ACloseAction)>;

    // Top-level windows get Qt::Window (they may be minimised and maximised); small modal
    // dialogs pass Qt::Dialog.
    explicit TDlgBase(QWidget* AOwner = nullptr, Qt::WindowFlags AFlags = Qt::Window);
    ~TDlgBase() override;

    // Constructs a window with the arguments and translates it.
    template <class T, class... TArgs> static T* CreateForm(TArgs&&... AArgs)
    {
        T* Form = new T(std::forward<TArgs>(AArgs)...);
        Form->SetStandardShortcuts();
        Form->Translate();
        return Form;
    }

    // Constructs a window owned by AOwner as a borderless panel filling AParent (a control of
    // AOwner) and records it among AOwner's embedded forms. With AUseNeededSize, AParent's height
    // becomes the panel's GetSizeNeeded. The caller shows it (or it is shown with its host).
    template <class T, class... TArgs>
    static T* CreateEmbedded(TDlgBase* AOwner, QWidget* AParent, bool AUseNeededSize, TArgs&&... AArgs)
    {
        // Not through CreateForm: a panel's file commands must not take the keys of its host's.
        T* Form = new T(AOwner, std::forward<TArgs>(AArgs)...);
        Form->Translate();
        AOwner->Embed(Form, AParent, AUseNeededSize);
        return Form;
    }

    const QString& BaseCaption() const { return FBaseCaption; }
    void SetBaseCaption(const QString& AValue);
    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& AValue);
    // "* " while the shown document has unsaved changes or something typed in the window's grids
    // is not yet in the data, else empty.
    const QString& UnsavedMarker() const { return FUnsavedMarker; }
    // Shows a document's state in the caption: "* " while unsaved, and its trimmed file name.
    void SetFileStatus(bool ADataIsUnsaved, const QString& AFileName);
    // What is typed in one of the window's grids may have changed: the unsaved marker follows.
    void TypedInputHasChanged();
    // The unsaved marker follows what is typed in every grid of the window, of its panels and of
    // its own windows; so does that of the windows around it (a route editor's rose window holds
    // its data). Runs when the window is made, embedded, translated and shown, for grids made since.
    void ConnectGrids();
    // The callback for a document's FileStatusHasChanged broadcaster: shows the state of a
    // TPlotInfoBase payload; other payloads are ignored.
    //     Document->FileStatusHasChanged().RegisterCallback(
    //         this, [this](int ACookie, TObject* APayload) { FileStatusHasChanged(ACookie, APayload); }, 0);
    void FileStatusHasChanged(int ACookie, TObject* APayload);

    // Runs AWork away from the window's thread and returns when it has ended, raising what it
    // raised (ECancelled when the user cancelled it). A command the user gave (DeliverAsCommand)
    // pauses meanwhile and the event loop runs on, so that the commands of other windows run and
    // end while it waits, each when its own work ends. Meanwhile the window repaints and scrolls,
    // and after a moment shows ACaption with the progress AWork reports (ReportWorkProgress) and
    // Cancel; commands, typing, drops and Close are refused with a word. AWork must change nothing
    // the window shows: it reads into what it makes, or writes from what stays unchanged while the
    // window takes no command. Work that draws the window's diagrams (ADrawsDiagrams: an export)
    // has them to itself: the window's diagram boxes show the picture they showed meanwhile. Work
    // that cannot be undone by stopping it (not ACancellable) offers no Cancel.
    void RunInBackground(const QString& ACaption, const TLongWork& AWork, bool ADrawsDiagrams = false,
                         bool ACancellable = true);
    // Inside a command of the window, after it changed much of what the diagrams show (a load):
    // the diagram boxes whose drawing is due draw it as the window's long work, without Cancel,
    // while the window answers and shows the pictures it showed before. Outside a command of the
    // window the boxes draw when they are painted.
    void DrawDiagramsAhead();
    bool IsBusy() const { return FBackgroundWork != nullptr; }
    // True while the window's work runs, saying in the window that it takes no command then.
    bool RefusedWhileBusy();

    using TDeliver = std::function<bool(QObject* AReceiver, QEvent* AEvent)>;
    // Delivers AEvent to AReceiver through ADeliver as a command of AReceiver's window
    // (TCommandScope). A key, click or shortcut that is no part of a command running already
    // starts a command on a stack of its own (RunOnCommandStack), which pauses while its long work
    // runs: the delivery then returns with the event taken, and the command ends later, through
    // the event loop, raising there what it raises.
    static bool DeliverAsCommand(QObject* AReceiver, QEvent* AEvent, const TDeliver& ADeliver);

    // While one lives, the commands that run are those of AReceiver's window (the top-level
    // window among its parents, if that is one of ours): the long work they start (RunLongWork)
    // runs in that window's background. The application opens one for every event it delivers.
    class TCommandScope
    {
    public:
        explicit TCommandScope(QObject* AReceiver);
        ~TCommandScope();
        TCommandScope(const TCommandScope&) = delete;
        TCommandScope& operator=(const TCommandScope&) = delete;

    private:
        QPointer<TDlgBase> FOuter;
        QPointer<TDlgBase> FWindow;
    };
    // Whether a command of the window runs, perhaps waiting for long work of another window (a
    // clone filled in the clone's own background): the window must not be freed until it ends.
    bool CommandRunning() const { return FCommandsRunning > 0; }
    // Whether what the user does in the window now would run inside one of its commands: the
    // command waits in an event loop of its own before its long work begins, such as a dialog's,
    // which after the dialog has closed still hands on the clicks and keys that came meanwhile.
    // The application drops such input, as the dialog held it while it was open; while the long
    // work runs, its strip refuses input with a word.
    bool WaitsForCommand() const;
    // The window whose command runs now, or null.
    static TDlgBase* CommandWindow();
    // The top-level window of ours that AObject belongs to, or null.
    static TDlgBase* WindowOf(const QObject* AObject);

    // The embedded panels that still exist, in the order they were embedded.
    std::vector<TDlgBase*> EmbeddedForms() const;
    bool IsClosing() const { return FIsClosing; }
    // An action that is disabled and invisible, for controls that need one.
    QAction* ActNone() const { return FActNone; }

    // The window's menu bar, made on first use above the window's layout.
    QMenuBar* MainMenu();
    // A menu of the window's actions, named by their object names in order; nullptr stands for a
    // separator. An unknown name raises Exception. Made on a menu bar or a menu, it is appended
    // there (a submenu). The caller sets the title at translation.
    QMenu* NewMenu(QWidget* AParent, const char* AObjectName, std::initializer_list<const char*> AActionNames);
    // Appends the window's actions named in AActionNames to AMenu, as NewMenu does.
    void AddActions(QMenu* AMenu, std::initializer_list<const char*> AActionNames);
    // AMenu pops up where the user right-clicks AControl.
    static void SetPopupMenu(QWidget* AControl, QMenu* AMenu);

    const TCloseEvent& OnClose() const { return FOnClose; }
    void SetOnClose(TCloseEvent AValue) { FOnClose = std::move(AValue); }

    // Height a host control needs for this window as a panel: from the layout when there is one,
    // else the largest bottom edge of the direct child widgets plus 3 (0 without children).
    virtual int GetSizeNeeded();

    // Translates the window now: BeforeTranslation, then AfterTranslation.
    void Translate();

    // Asks whether unsaved changes shall be discarded; returns the button pressed (Yes or No).
    // With a loss, the question says what became of the file instead (its data are in no file).
    // With ANamed the question starts with the window's name (its file and kind), for a question
    // asked about several windows in turn (Quit).
    QMessageBox::StandardButton AskShallChangesBeDiscarded(const TFileLoss& ALoss = {}, bool ANamed = false);
    // Whether one of the window's grids (its panels' and those of its own windows that show its
    // data included) holds typing that is not yet in the data.
    bool HoldsTypedInput() const;
    // Hands what is being typed in the window's grids and editors (its panels' and its own
    // windows' included) to their data, as every command of the window does first. False when
    // something typed could not be taken (an unfinished or refused row), which the grid then shows
    // with its reason.
    bool TakeTypedInput();
    // True when the document has nothing unsaved, nothing typed stays unfinished in the window's
    // grids, or the user agrees to discard it. A document whose file another program changed,
    // deleted or made unreadable since the window read or wrote it, or that is no file any more,
    // is in no file either: it is marked unsaved and the question says what became of the file
    // (TDocumentFileRecord::TellChangedElsewhere).
    bool MayDiscardChanges(const TPlotInfoBase& ADocument);
    // The same for a window that keeps no document of its own: what GetIsDirty says.
    bool MayDiscardChanges();
    // Whether the window holds data that would go with it: typing that is taken first and stays
    // unfinished, or what the unsaved mark stands for, a file changed by another program since
    // the window read or wrote it included (which marks the window). The main window's Quit asks
    // each window this. ALoss, when given, learns what became of such a file.
    bool HoldsDataInNoFile(TFileLoss* ALoss = nullptr);
    // True while the window holds data that is in no file (typed, pasted or changed since it was
    // last opened or saved). Windows without a document say so here; the base has nothing.
    virtual bool GetIsDirty() { return false; }
    // The files whose data the window shows, as the window names them: the file its caption
    // names; a window of several lists the file of each list that is in one. Open in another
    // window says they are open here (WindowWithFile), and Close and Quit read them to tell
    // whether another program changed them (MayDiscardChanges, HoldsDataInNoFile).
    virtual QStringList FilesShown() const;
    // Whether rows dropped or pasted may go into the document in AMode: appended always; replacing
    // the document's rows as New and Open do, when nothing would be lost that is in no file or
    // the user agrees (MayDiscardChanges).
    bool MayImport(const TPlotInfoBase& ADocument, TImportMode AMode);
    // The same for rows that go into one list of the document: replacing a list that holds no
    // row loses nothing and asks nothing.
    bool MayImportInto(const TPlotInfoBase& ADocument, TImportMode AMode, bool AListIsEmpty);
    // The save commands of a document window: Save writes under the document's name and falls
    // back to Save As without one; Save As asks for a name (offering the current one) and
    // writes there. False when the user cancelled. What is typed is taken first; while some of it
    // stays unfinished the document stays marked unsaved.
    // A save over a file that another window or program changed since the document last read or
    // wrote it asks first (AskOverwriteChangedFile); Save as there asks for another name.
    bool SaveDocument(TPlotInfoBase& ADocument, const QString& AFilter, const QString& ADefaultExt);
    bool SaveDocumentAs(TPlotInfoBase& ADocument, const QString& AFilter, const QString& ADefaultExt);

    // The answers of the two questions that keep two windows, or a window and another program,
    // from overwriting each other's changes to one file.
    static constexpr QMessageBox::StandardButton btnSwitchToWindow = QMessageBox::Yes;
    static constexpr QMessageBox::StandardButton btnOpenAnyway = QMessageBox::Open;
    static constexpr QMessageBox::StandardButton btnOverwrite = QMessageBox::Save;
    static constexpr QMessageBox::StandardButton btnSaveAs = QMessageBox::SaveAll;
    // An action's caption as the title of the dialog its command opens: without the accelerator
    // mark and the points that say a dialog follows.
    static QString DialogTitle(const QAction& AAction);
    // The same for the window's action AName; an unknown name raises Exception.
    QString CommandTitle(const char* AName) const;
    // The same for the window's file command (New, Open, Save, Save as, Close) under whichever
    // name the window gives it; empty where the window has none.
    QString FileCommandTitle(QKeySequence::StandardKey ACommand) const;
    // The file dialog of a document's Open, titled by the window's Open where the caller gave no
    // title: true when the user chose a file and wants it opened here. A file that another open
    // window shows and would save, and that this one would show and save too (OpenKeepsFile), is
    // said to be open there first, offering to switch to that window (false, that window comes to
    // the front), to open it here anyway, or to cancel.
    bool ChooseFileToOpen(TFileDialogOptions& AOptions);
    // Whether Open of AFileName makes this window show that file and save to it; false for a file
    // it reads as another kind's and converts, which it never writes. The base: every file.
    virtual bool OpenKeepsFile(const QString& AFileName) const;
    // The open window other than this one that shows AFileName (FilesShown) and would save it
    // (OpenKeepsFile); null for none. Windows closed and waiting to be freed count no more.
    TDlgBase* WindowWithFile(const QString& AFileName) const;
    // The file a save writes: AOptions.FileName, chosen first in the file dialog with AAskName
    // (AAskForName, when given, is that dialog; titled by the window's Save as where the caller
    // gave no title). A file that another window or program changed since the window's data last
    // read or wrote it (AChangedElsewhere) asks first (AskOverwriteChangedFile); Save as there
    // asks for another name. False when the user cancelled. Whatever the answer, the holders of a
    // chosen file that no longer holds their data (changed, gone, no file) are marked, this window
    // among them.
    bool ChooseFileToSave(TFileDialogOptions& AOptions, bool AAskName,
                          const std::function<bool(const QString&)>& AChangedElsewhere,
                          const std::function<bool(TFileDialogOptions&)>& AAskForName = {});
    // Asks before a save overwrites AFileName, changed since this window read or wrote it:
    // btnOverwrite, btnSaveAs or Cancel.
    QMessageBox::StandardButton AskOverwriteChangedFile(const QString& AFileName);

    // A file-dialog filter from (description, mask) pairs: "description (mask)|mask|..." with no
    // "|" at the end; QtFileFilter (DialogService.h) turns it into Qt's form.
    static QString BuildFilter(std::initializer_list<QString> AItems);
    // Replaces item i of the box by text i, appending where the box has fewer items; the
    // current index stays.
    static void TranslateStrings(QComboBox* AStrings, const QStringList& AItems);
    static void TranslateStrings(QStringList& AStrings, const QStringList& AItems);
    // Sets the horizontal header of the grid's columns 0 .. min(columns, titles) - 1 through
    // its model (setHeaderData).
    static void TranslateGridTitle(QTableView* AGrid, const QStringList& ATitles);
    // Replaces the tab texts; texts beyond the last tab are appended only with AAutoAppend.
    static void TranslateTabControl(QTabBar* ATabControl, const QStringList& ATabs, bool AAutoAppend);
    // Draws a cell text of the grid vertically centred, with the left offset of the grid's column
    // alignment (TDrawGrid::CellTextLeftOffset).
    static void DrawCellText(QPainter& APainter, const TDrawGrid& AGrid, const QString& ATextToDisplay,
                             const QRect& ARect, int ACol);

protected:
    // A named action of the window whose trigger runs ASlot (none: no handler).
    template <class T> QAction* NewAction(const char* AName, void (T::*ASlot)())
    {
        QAction* action = NewAction(AName);
        if (ASlot != nullptr)
            connect(action, &QAction::triggered, this, [self = static_cast<T*>(this), ASlot] { (self->*ASlot)(); });
        return action;
    }
    QAction* NewAction(const char* AName);
    // Sets the captions, resp. the hints (tool and status tip), of the window's named actions; an
    // unknown name raises Exception.
    void SetActionTexts(std::initializer_list<std::pair<const char*, QString>> ACaptions);
    void SetActionHints(std::initializer_list<std::pair<const char*, QString>> AHints);
    // The rows of the clipboard's table that hold a pair of azimuth and dip in the user's notation
    // (ClipboardRowsToImport): nothing when none does or the user declines to leave out the rest,
    // so a list to be replaced keeps its values. With AHeldOnly a row whose angles their quantities
    // do not take (qkAzimuth, qkDip) is refused with the rule, for a list that holds no others.
    std::optional<TDataImportContainer> OrientationTableFromClipboard(bool AHeldOnly = false);
    // The action's shortcut acts only while AScope or a control inside it has the focus: a command
    // meant for one control (the node commands of a data tree) must not answer the same keys in a
    // control beside it (a value grid). Menus still show and run the action.
    void ScopeShortcut(QAction* AAction, const QKeySequence& AKey, QWidget* AScope);

    // The close handling of a window without a document: a dirty window closes only when the user
    // agrees to discard its data.
    void CloseUnlessKept(QCloseEvent* AEvent);

    // Whether the windows this one owns show its data (a rose window's route editor does), so that
    // what is typed in them counts as its own. A window that owns windows of their own documents
    // (the main window) says no.
    virtual bool OwnedWindowsHoldItsData() const { return true; }

    // What the window has typed outside its grids and item views, in an editor of its own that
    // ends with a key (an in-place name editor), handed to the data as TakeTypedInput hands the
    // grids'. False when some of it could not be taken.
    virtual bool TakeTypedValues() { return true; }

    virtual void BeforeTranslation() {}
    // Base: recomposes the caption and reloads the colour names of the window's colour boxes.
    virtual void AfterTranslation();

    bool event(QEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void closeEvent(QCloseEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;

private:
    // The file commands (new, open, save, save as, close) get the platform's keys, each under the
    // names the windows give it, unless the window gave the action keys of its own. Save as always
    // answers Ctrl+Shift+S. A window that saves through Save as only takes the Save keys there too.
    void SetStandardShortcuts();
    void Embed(TDlgBase* AForm, QWidget* AParent, bool AUseNeededSize);
    // Whether what is typed in AGrid (one of the window's children) is the window's own: in the
    // window or its panels, or in an owned window that shows its data.
    bool HoldsDataOf(const TDrawGrid& AGrid) const;
    // A language switch: translates the window where it is. A window on the task bar is left
    // alone (its layout waits until it comes back); one on screen has the size it was given,
    // wider only as far as the texts of the new language need.
    void TranslateInPlace();
    // The size the window was given (its default size, or the size the user or its own code set
    // since), widened where its layout needs more room: what the texts of the current language
    // need.
    QSize FittedSize() const;
    // A window on screen in its normal state takes its fitted size: it grows where its texts
    // need more room and goes back when they no longer do.
    void FitToGivenSize();
    // Takes what is typed first, then checks the files for changes by another window or program
    // (TDocumentFileRecord::TellChangedElsewhere), whether the data are unsaved (AIsUnsaved) or
    // not. True when something stays in no file: typing left unfinished, or unsaved data, the
    // files' changes included. ALoss, when given, learns what became of a file that the check
    // found lost.
    bool HoldsChangesInNoFile(const std::function<bool()>& AIsUnsaved, const QStringList& AFiles, TFileLoss* ALoss);
    // The discard question (about ALoss, where the file was lost) answered Yes; what stays typed in
    // the window's grids is given up then.
    bool DiscardIsAgreed(const TFileLoss& ALoss);
    // ACommand: the file command that saves, whose caption titles the file dialog.
    bool SaveTypedAndDocument(TPlotInfoBase& ADocument, bool AAskName, const QString& AFilter,
                              const QString& ADefaultExt, QKeySequence::StandardKey ACommand);
    void UpdateCaption();
    // The window's title with AMarker before it: the file (when there is one) and the window's kind.
    QString TitleWith(const QString& AMarker) const;
    void ReloadColorBoxes(QObject* AParent);

    QString FBaseCaption;
    QString FUnsavedMarker;
    // The document's own state, as last shown.
    bool FDataIsUnsaved = false;
    // The file as the window's document names it; the caption shows it trimmed.
    QString FFileName;
    std::vector<QPointer<TDlgBase>> FEmbeddedForms;
    // The size constraint of the window's layout, held off while the window is minimised; -1
    // while none is held.
    int FHeldSizeConstraint = -1;
    // Per side, the length the window was given; invalid until the window is first polished.
    QSize FGivenSize;
    bool FIsClosing = false;
    // The command scopes of the window that live (TCommandScope).
    int FCommandsRunning = 0;
    // The event loop level at which the outermost of them began.
    int FCommandLoopLevel = 0;
    bool FEmbedded = false;
    // The strip of the long work that runs now (RunInBackground), or null.
    TBackgroundWorkPanel* FBackgroundWork = nullptr;
    QAction* FActNone = nullptr;
    TCloseEvent FOnClose;
};
