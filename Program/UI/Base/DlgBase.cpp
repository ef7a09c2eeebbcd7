#include "DlgBase.h"

#include "BackgroundWork.h"
#include "ClipboardTable.h"
#include "DiagrammPaintBox.h"
#include "DialogService.h"
#include "DrawGrid.h"
#include "ImportQuestion.h"

#include "Model/Base/CommandStack.h"
#include "Model/Base/DocumentFile.h"
#include "Model/Base/FreeAway.h"
#include "Model/Base/PlotInfoBase.h"
#include "Model/LinearParser.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/WorkProgress.h"
#include "i18n/LanguageManager.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QResizeEvent>
#include <QTabBar>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace
{
QString rsAskToDiscardChangesCaption()
{
    return QCoreApplication::translate("TDlgBase", "Daten wurden verändert.");
}

QString rsAskToDiscardChangesQuestion()
{
    return QCoreApplication::translate("TDlgBase", "Sollen die Änderungen verworfen werden?");
}

// The window whose command runs now (TDlgBase::TCommandScope); a command paused on its stack
// keeps its own.
QPointer<TDlgBase> GCommandWindow;

// The events by which the user gives a window a command: keys, clicks and shortcuts as they come
// from the screen.
bool GivesCommand(const QEvent& AEvent)
{
    switch (AEvent.type())
    {
    case QEvent::Shortcut:
        return true;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return AEvent.spontaneous();
    default:
        return false;
    }
}

// AWork of AKind as AWindow's background work. An export and a drawing ahead draw the window's
// diagrams; a drawing ahead follows a load taken over already, which stopping it would not undo.
void RunAsWindowWork(TDlgBase& AWindow, TLongWorkKind AKind, const TLongWork& AWork)
{
    AWindow.RunInBackground(LongWorkCaption(AKind), AWork, AKind == lwkPicture || AKind == lwkDrawing,
                            AKind != lwkDrawing);
}

// Long work runs in the background of the window whose command started it; without one (work a
// test starts directly, work on a worker thread) it runs here and now.
void RunInCommandWindow(TLongWorkKind AKind, const TLongWork& AWork)
{
    TDlgBase* window = TDlgBase::CommandWindow();
    if (window == nullptr || window->IsBusy() || QThread::currentThread() != QCoreApplication::instance()->thread())
        AWork();
    else
        RunAsWindowWork(*window, AKind, AWork);
}
} // namespace

TDlgBase::TDlgBase(QWidget* AOwner, Qt::WindowFlags AFlags) : QDialog(AOwner, AFlags)
{
    // The first window loads the catalogues of the system language.
    LanguageManager();
    resize(732, 449);
    FActNone = new QAction(QStringLiteral("ActNone"), this);
    FActNone->setObjectName(QStringLiteral("ActNone"));
    FActNone->setEnabled(false);
    FActNone->setVisible(false);
    addAction(FActNone);
    static const bool RunnerInstalled =
        (SetLongWorkRunner(RunInCommandWindow),
         KeepPerCommandStack([] { return [Window = GCommandWindow] { GCommandWindow = Window; }; }), true);
    (void)RunnerInstalled;
}

bool TDlgBase::DeliverAsCommand(QObject* AReceiver, QEvent* AEvent, const TDeliver& ADeliver)
{
    // A command that runs already takes what it handles as part of it (a dialog's keys, a drag's
    // drop), and waits where it waits; so does one of a window being destroyed, which is asked
    // without being taken for a window any more.
    if (!GCommandWindow.isNull() || !GivesCommand(*AEvent) || WindowOf(AReceiver) == nullptr)
    {
        const TCommandScope command(AReceiver);
        return ADeliver(AReceiver, AEvent);
    }
    // The command may pause while its work runs (RunInBackground): the event it handles lives as
    // long as the command, and the one delivered counts as taken meanwhile.
    const std::shared_ptr<QEvent> own(AEvent->clone());
    const auto handled = std::make_shared<std::optional<bool>>();
    RunOnCommandStack(
        [AReceiver, own, handled, ADeliver]
        {
            const TCommandScope command(AReceiver);
            *handled = ADeliver(AReceiver, own.get());
        });
    if (!handled->has_value())
        return true;
    AEvent->setAccepted(own->isAccepted());
    return **handled;
}

TDlgBase::TCommandScope::TCommandScope(QObject* AReceiver) : FOuter(GCommandWindow), FWindow(WindowOf(AReceiver))
{
    GCommandWindow = FWindow;
    if (FWindow && FWindow->FCommandsRunning++ == 0)
        FWindow->FCommandLoopLevel = QThread::currentThread()->loopLevel();
}

TDlgBase::TCommandScope::~TCommandScope()
{
    if (FWindow)
        --FWindow->FCommandsRunning;
    GCommandWindow = FOuter;
}

bool TDlgBase::WaitsForCommand() const
{
    return FCommandsRunning > 0 && !IsBusy() && QThread::currentThread()->loopLevel() > FCommandLoopLevel;
}

TDlgBase* TDlgBase::CommandWindow()
{
    return GCommandWindow;
}

TDlgBase* TDlgBase::WindowOf(const QObject* AObject)
{
    for (const QObject* object = AObject; object != nullptr; object = object->parent())
        if (auto* window = qobject_cast<TDlgBase*>(const_cast<QObject*>(object));
            window != nullptr && window->isWindow())
            return window;
    return nullptr;
}

bool TDlgBase::RefusedWhileBusy()
{
    if (!IsBusy())
        return false;
    FBackgroundWork->RefuseCommand();
    return true;
}

void TDlgBase::RunInBackground(const QString& ACaption, const TLongWork& AWork, bool ADrawsDiagrams, bool ACancellable)
{
    if (IsBusy())
        throw Exception("TDlgBase.RunInBackground: Das Fenster arbeitet bereits.");
    TWorkProgress progress;
    TBackgroundWorkPanel panel(this, ACaption, progress, ACancellable);
    FBackgroundWork = &panel;
    std::vector<QPointer<TDiagrammPaintBox>> boxes;
    if (ADrawsDiagrams)
        for (TDiagrammPaintBox* box : findChildren<TDiagrammPaintBox*>())
        {
            box->HoldPicture();
            boxes.emplace_back(box);
        }
    // On a stack of its own the command pauses while the work runs, and the event loop it came
    // from runs on; elsewhere it waits in a loop of its own, which ends only after every loop
    // started inside it.
    TCommandStack* const stack = PausableCommandStack();
    QEventLoop loop;
    std::exception_ptr failure;
    std::atomic<bool> ended = false;
    std::thread worker(
        [&]
        {
            const TWorkProgressScope scope(&progress);
            try
            {
                AWork();
            }
            catch (...)
            {
                failure = std::current_exception();
            }
            ended = true;
            if (stack != nullptr)
                ResumeCommandStack(*stack);
            else
                QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    // The arrow with the hourglass over a wait cursor of the command: the program answers.
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    QTimer tick;
    connect(&tick, &QTimer::timeout, &panel, &TBackgroundWorkPanel::Update);
    tick.start(50);
    // The window answers from here until the work has ended; the end comes from the worker.
    if (stack != nullptr)
        PauseCommandStack();
    else
        loop.exec();
    // The loop ends early only when the program ends: the work is not waited for longer than it
    // takes to notice.
    if (!ended)
        progress.RequestCancel();
    worker.join();
    QGuiApplication::restoreOverrideCursor();
    FBackgroundWork = nullptr;
    for (const QPointer<TDiagrammPaintBox>& box : boxes)
        if (box)
            box->ReleasePicture();
    // What was not drawn meanwhile, because the work had the diagrams.
    if (ADrawsDiagrams)
        update();
    if (failure)
        std::rethrow_exception(failure);
}

void TDlgBase::DrawDiagramsAhead()
{
    if (CommandWindow() != this || IsBusy())
        return;
    // A window just shown lays itself out at its next event: the boxes get the size they show
    // first, which the picture drawn ahead must have.
    if (layout() != nullptr)
        layout()->activate();
    std::vector<TDiagrammPaintBox*> due;
    for (TDiagrammPaintBox* box : findChildren<TDiagrammPaintBox*>())
        if (box->DrawingIsDue())
            due.push_back(box);
    if (due.empty())
        return;
    // The boxes are the window's children, which live while its command runs.
    RunAsWindowWork(*this, lwkDrawing,
                    [&]
                    {
                        for (std::size_t i = 0; i < due.size(); ++i)
                        {
                            const TWorkProgressShare share(double(i) / double(due.size()),
                                                           double(i + 1) / double(due.size()));
                            due[i]->DrawAhead();
                        }
                    });
}

TDlgBase::~TDlgBase()
{
    // The grids go after this part of the window, with the widget: what they tell on their way
    // must not reach a window that is one no more.
    for (TDrawGrid* grid : findChildren<TDrawGrid*>())
        disconnect(grid, &TDrawGrid::TypedInputChanged, this, nullptr);
    // The window's document is gone, its pictures go with the widget.
    LastingFreeAway().GiveBackFreedMemory();
}

QAction* TDlgBase::NewAction(const char* AName)
{
    auto* action = new QAction(this);
    action->setObjectName(QString::fromLatin1(AName));
    addAction(action);
    // Connected before the command's own handler, so that every command of the window (save,
    // close, export, copy, the hand-over to another window) finds what is being typed already in
    // the data. Slots run in the order they were connected.
    connect(action, &QAction::triggered, this, [this] { TakeTypedInput(); });
    return action;
}

namespace
{
// Hands the text of the view's open cell editor to its model and closes the editor.
void CommitOpenEditor(QAbstractItemView& AView)
{
    const QModelIndex current = AView.currentIndex();
    QWidget* editor = current.isValid() ? AView.indexWidget(current) : nullptr;
    QAbstractItemDelegate* delegate = current.isValid() ? AView.itemDelegateForIndex(current) : nullptr;
    if (editor == nullptr || delegate == nullptr)
        return;
    // What the delegate does when its editor loses the focus.
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}
} // namespace

bool TDlgBase::TakeTypedInput()
{
    // One walk over the window's views; a grid's owner may take views away on the way.
    QList<QPointer<QAbstractItemView>> views;
    for (QAbstractItemView* view : findChildren<QAbstractItemView*>())
        views.append(view);
    bool allTaken = true;
    for (const QPointer<QAbstractItemView>& view : views)
    {
        if (!view)
            continue;
        if (auto* grid = qobject_cast<TDrawGrid*>(view.data()))
            allTaken = grid->TakeTypedInput() && allTaken;
        else
            // Any other view with a cell editor open (the table editor's sheet) keeps its text there
            // until the editor loses the focus, which a command from a shortcut or the menu does not
            // make it do.
            CommitOpenEditor(*view);
    }
    // The window's own editors, and those of its panels and of its windows (whose data it holds).
    QList<QPointer<TDlgBase>> forms{this};
    for (TDlgBase* form : findChildren<TDlgBase*>())
        forms.append(form);
    for (const QPointer<TDlgBase>& form : forms)
        if (form)
            allTaken = form->TakeTypedValues() && allTaken;
    return allTaken;
}

namespace
{
QAction* NamedAction(const QObject& AWindow, const char* AName)
{
    auto* action = AWindow.findChild<QAction*>(QString::fromLatin1(AName));
    if (action == nullptr)
        throw Exception(std::string("Unerwartete Aktion ") + AName + " in " + AWindow.metaObject()->className());
    return action;
}

// Tells the holders of each of the files that another program changed, deleted or replaced it
// since they read or wrote it (TDocumentFileRecord::TellChangedElsewhere); the first file found
// lost, and what became of it, or no loss.
TFileLoss TellFilesChangedElsewhere(const QStringList& AFiles)
{
    TFileLoss Loss;
    for (const QString& File : AFiles)
        if (const TFileFate Fate = TDocumentFileRecord::TellChangedElsewhere(File);
            Fate != ffUnchanged && Loss.Fate == ffUnchanged)
            Loss = {File, Fate};
    return Loss;
}

// What became of the file, said to a user who is about to let its window's data go.
QString LossText(const TFileLoss& ALoss)
{
    switch (ALoss.Fate)
    {
    case ffChanged:
        return QCoreApplication::translate("TDlgBase",
                                           "Die Datei \"%1\" wurde von einem anderen Fenster oder Programm geändert, "
                                           "seit dieses Fenster sie geöffnet oder gespeichert hat. Was das Fenster "
                                           "zeigt, steht in keiner Datei mehr. Soll es verworfen werden?")
            .arg(ALoss.FileName);
    case ffGone:
        return QCoreApplication::translate("TDlgBase",
                                           "Die Datei \"%1\" gibt es nicht mehr: Sie wurde gelöscht, umbenannt oder "
                                           "verschoben. Was das Fenster zeigt, steht in keiner Datei mehr. Soll es "
                                           "verworfen werden?")
            .arg(ALoss.FileName);
    case ffNoFile:
        return QCoreApplication::translate("TDlgBase",
                                           "An der Stelle der Datei \"%1\" steht jetzt ein Ordner oder etwas anderes, "
                                           "das keine Datei ist. Was das Fenster zeigt, steht in keiner Datei mehr. "
                                           "Soll es verworfen werden?")
            .arg(ALoss.FileName);
    case ffUnreadable:
        return QCoreApplication::translate("TDlgBase",
                                           "Die Datei \"%1\" lässt sich nicht mehr lesen; ob sie noch enthält, was das "
                                           "Fenster zeigt, ist nicht festzustellen. Soll es verworfen werden?")
            .arg(ALoss.FileName);
    case ffUnchanged:
        break;
    }
    return rsAskToDiscardChangesQuestion();
}

// The file commands of the windows, each under the names the windows give it.
struct TFileCommand
{
    std::initializer_list<const char*> Names;
    QKeySequence::StandardKey Key;
};

const TFileCommand CFileCommands[] = {
    // Rose and Fry windows start a new document in one of two ways; the first is the usual one.
    {{"ActNew", "ActNewAngles", "ActNewCenterOnly"}, QKeySequence::New},
    {{"ActOpen", "ActFileOpen"}, QKeySequence::Open},
    {{"ActSave", "ActSaveNodes"}, QKeySequence::Save},
    {{"ActSaveAs", "ActFileSaveAs", "ActSaveNodesAs"}, QKeySequence::SaveAs},
    {{"ActClose"}, QKeySequence::Close},
};

// The window's action of the file command, or null.
QAction* FileCommandOf(const QObject& AWindow, const TFileCommand& ACommand)
{
    for (const char* Name : ACommand.Names)
        if (auto* Action = AWindow.findChild<QAction*>(QString::fromLatin1(Name)))
            return Action;
    return nullptr;
}
} // namespace

QString TDlgBase::DialogTitle(const QAction& AAction)
{
    QString Title = AAction.text();
    Title.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    Title.remove(QLatin1Char('&'));
    Title.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    Title = Title.trimmed();
    while (Title.endsWith(QLatin1Char('.')) || Title.endsWith(QChar(0x2026)))
        Title.chop(1);
    return Title.trimmed();
}

QString TDlgBase::CommandTitle(const char* AName) const
{
    return DialogTitle(*NamedAction(*this, AName));
}

QString TDlgBase::FileCommandTitle(QKeySequence::StandardKey ACommand) const
{
    for (const TFileCommand& Command : CFileCommands)
        if (Command.Key == ACommand)
            if (const QAction* Action = FileCommandOf(*this, Command))
                return DialogTitle(*Action);
    return {};
}

void TDlgBase::SetStandardShortcuts()
{
    const auto Find = [this](const TFileCommand& ACommand) { return FileCommandOf(*this, ACommand); };
    const bool HasSave = std::any_of(std::begin(CFileCommands), std::end(CFileCommands),
                                     [&Find](const TFileCommand& ACommand)
                                     { return ACommand.Key == QKeySequence::Save && Find(ACommand) != nullptr; });
    for (const TFileCommand& Command : CFileCommands)
    {
        QAction* Action = Find(Command);
        if (Action == nullptr || !Action->shortcut().isEmpty())
            continue;
        QList<QKeySequence> Keys = QKeySequence::keyBindings(Command.Key);
        if (Command.Key == QKeySequence::SaveAs)
        {
            // Only some desktops bind a key to Save as; the usual one works everywhere.
            const QKeySequence CtrlShiftS(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_S));
            if (!Keys.contains(CtrlShiftS))
                Keys.append(CtrlShiftS);
            if (!HasSave)
                Keys = QKeySequence::keyBindings(QKeySequence::Save) + Keys;
        }
        Action->setShortcuts(Keys);
    }
}

void TDlgBase::SetActionTexts(std::initializer_list<std::pair<const char*, QString>> ACaptions)
{
    for (const auto& [name, caption] : ACaptions)
        NamedAction(*this, name)->setText(caption);
}

void TDlgBase::SetActionHints(std::initializer_list<std::pair<const char*, QString>> AHints)
{
    for (const auto& [name, hint] : AHints)
    {
        QAction* action = NamedAction(*this, name);
        action->setToolTip(hint);
        action->setStatusTip(hint);
    }
}

std::optional<TDataImportContainer> TDlgBase::OrientationTableFromClipboard(bool AHeldOnly)
{
    return ClipboardRowsToImport(this, 2, tr("Azimut und Fallwinkel"),
                                 AHeldOnly ? std::vector<TQuantity>{Quantity(qkAzimuth), Quantity(qkDip)}
                                           : std::vector<TQuantity>{});
}

void TDlgBase::ScopeShortcut(QAction* AAction, const QKeySequence& AKey, QWidget* AScope)
{
    // A window-wide association would keep the shortcut alive wherever the focus is.
    removeAction(AAction);
    AScope->addAction(AAction);
    AAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    AAction->setShortcut(AKey);
}

bool TDlgBase::HoldsChangesInNoFile(const std::function<bool()>& AIsUnsaved, const QStringList& AFiles,
                                    TFileLoss* ALoss)
{
    // A row typed but not yet taken is a change as well; once taken it makes the data unsaved.
    const bool AllTaken = TakeTypedInput();
    // Asked of changed data too: a user who lets the changes go believes the file keeps the rest.
    // A file another window or program changed, deleted or replaced marks its holder unsaved.
    const TFileLoss Loss = TellFilesChangedElsewhere(AFiles);
    if (ALoss != nullptr)
        *ALoss = Loss;
    return !AllTaken || AIsUnsaved();
}

bool TDlgBase::MayDiscardChanges(const TPlotInfoBase& ADocument)
{
    TFileLoss Loss;
    return !HoldsChangesInNoFile([&ADocument] { return ADocument.DataIsUnsaved(); }, {ADocument.FileName()}, &Loss) ||
           DiscardIsAgreed(Loss);
}

bool TDlgBase::MayDiscardChanges()
{
    TFileLoss Loss;
    return !HoldsChangesInNoFile([this] { return GetIsDirty(); }, FilesShown(), &Loss) || DiscardIsAgreed(Loss);
}

bool TDlgBase::DiscardIsAgreed(const TFileLoss& ALoss)
{
    if (AskShallChangesBeDiscarded(ALoss) != QMessageBox::Yes)
        return false;
    // What stays typed goes with the data; kept, it came back in the rows that replace them.
    for (TDrawGrid* grid : findChildren<TDrawGrid*>())
        grid->DiscardTypedInput();
    return true;
}

QStringList TDlgBase::FilesShown() const
{
    return FFileName.isEmpty() ? QStringList() : QStringList{FFileName};
}

bool TDlgBase::HoldsDataInNoFile(TFileLoss* ALoss)
{
    return HoldsChangesInNoFile([this] { return !UnsavedMarker().isEmpty(); }, FilesShown(), ALoss);
}

void TDlgBase::CloseUnlessKept(QCloseEvent* AEvent)
{
    if (!MayDiscardChanges())
    {
        AEvent->ignore();
        return;
    }
    TDlgBase::closeEvent(AEvent);
}

bool TDlgBase::MayImport(const TPlotInfoBase& ADocument, TImportMode AMode)
{
    return AMode == imAppend || MayDiscardChanges(ADocument);
}

bool TDlgBase::MayImportInto(const TPlotInfoBase& ADocument, TImportMode AMode, bool AListIsEmpty)
{
    return AListIsEmpty || MayImport(ADocument, AMode);
}

bool TDlgBase::SaveDocument(TPlotInfoBase& ADocument, const QString& AFilter, const QString& ADefaultExt)
{
    return SaveTypedAndDocument(ADocument, ADocument.FileName().isEmpty(), AFilter, ADefaultExt, QKeySequence::Save);
}

bool TDlgBase::SaveDocumentAs(TPlotInfoBase& ADocument, const QString& AFilter, const QString& ADefaultExt)
{
    return SaveTypedAndDocument(ADocument, true, AFilter, ADefaultExt, QKeySequence::SaveAs);
}

bool TDlgBase::SaveTypedAndDocument(TPlotInfoBase& ADocument, bool AAskName, const QString& AFilter,
                                    const QString& ADefaultExt, QKeySequence::StandardKey ACommand)
{
    TFileDialogOptions options;
    // Titled by the command that saves; without a title, ChooseFileToSave gives Save as's.
    options.Title = FileCommandTitle(ACommand);
    options.Filter = AFilter;
    options.DefaultExt = ADefaultExt;
    options.FileName = ADocument.FileName();
    if (!ChooseFileToSave(options, AAskName,
                          [&ADocument](const QString& AFileName) { return ADocument.FileChangedElsewhere(AFileName); }))
        return false;
    const bool allTaken = TakeTypedInput();
    ADocument.SaveToFile(options.FileName);
    // What stays typed but unfinished is not in the file: the document is not what the user sees.
    if (!allTaken)
        ADocument.SetDataIsUnsavedAndSignal(true);
    return true;
}

bool TDlgBase::ChooseFileToSave(TFileDialogOptions& AOptions, bool AAskName,
                                const std::function<bool(const QString&)>& AChangedElsewhere,
                                const std::function<bool(TFileDialogOptions&)>& AAskForName)
{
    if (AOptions.Title.isEmpty())
        AOptions.Title = FileCommandTitle(QKeySequence::SaveAs);
    for (;;)
    {
        if (AAskName && !(AAskForName ? AAskForName(AOptions) : DialogService().SaveFileName(this, AOptions)))
            return false;
        // A file that no longer holds what was read from it or written to it leaves its holders'
        // data in no file, this window's too, whether the save then goes or not: the mark says so.
        TellFilesChangedElsewhere({AOptions.FileName});
        if (!AChangedElsewhere(AOptions.FileName))
            return true;
        const QMessageBox::StandardButton answer = AskOverwriteChangedFile(AOptions.FileName);
        if (answer == btnOverwrite)
            return true;
        if (answer != btnSaveAs)
            return false;
        AAskName = true;
    }
}

QMessageBox::StandardButton TDlgBase::AskOverwriteChangedFile(const QString& AFileName)
{
    return DialogService().Choose(
        this, mtWarning, tr("Datei wurde geändert"),
        tr("Die Datei \"%1\" wurde geändert, seit dieses Fenster sie geöffnet oder gespeichert hat: von einem "
           "anderen Fenster oder einem anderen Programm. Überschreiben verwirft diese Änderungen.")
            .arg(AFileName),
        {{btnOverwrite, tr("Überschreiben")},
         {btnSaveAs, tr("Speichern unter...")},
         {QMessageBox::Cancel, tr("Abbrechen")}},
        btnSaveAs);
}

TDlgBase* TDlgBase::WindowWithFile(const QString& AFileName) const
{
    for (QWidget* Window : QApplication::topLevelWidgets())
    {
        auto* Form = qobject_cast<TDlgBase*>(Window);
        if (Form == nullptr || Form == this || !Form->isVisible())
            continue;
        // A window that shows the file as another kind's (the table editor's cells of a
        // document) never writes it.
        const QStringList Files = Form->FilesShown();
        if (std::any_of(Files.begin(), Files.end(),
                        [&](const QString& AFile) { return IsSameFile(AFile, AFileName); }) &&
            Form->OpenKeepsFile(AFileName))
            return Form;
    }
    return nullptr;
}

bool TDlgBase::ChooseFileToOpen(TFileDialogOptions& AOptions)
{
    if (AOptions.Title.isEmpty())
        AOptions.Title = FileCommandTitle(QKeySequence::Open);
    if (!DialogService().OpenFileName(this, AOptions))
        return false;
    // A file this window converts stays the other window's alone: nothing of it is written here.
    TDlgBase* Other = OpenKeepsFile(AOptions.FileName) ? WindowWithFile(AOptions.FileName) : nullptr;
    if (Other == nullptr)
        return true;
    const QMessageBox::StandardButton answer = DialogService().Choose(
        this, mtConfirmation, tr("Datei ist bereits geöffnet"),
        tr("Die Datei \"%1\" ist bereits im Fenster „%2“ geöffnet. Wird sie in zwei Fenstern bearbeitet, fragt das "
           "Fenster, das später speichert, ob es die Änderungen des anderen überschreiben soll.")
            .arg(AOptions.FileName, Other->BaseCaption()),
        {{btnSwitchToWindow, tr("Zum Fenster wechseln")},
         {btnOpenAnyway, tr("Trotzdem öffnen")},
         {QMessageBox::Cancel, tr("Abbrechen")}},
        btnSwitchToWindow);
    if (answer == btnSwitchToWindow)
    {
        if (Other->isMinimized())
            Other->showNormal();
        Other->raise();
        Other->activateWindow();
    }
    return answer == btnOpenAnyway;
}

bool TDlgBase::OpenKeepsFile(const QString&) const
{
    return true;
}

QMenuBar* TDlgBase::MainMenu()
{
    if (auto* bar = findChild<QMenuBar*>(QStringLiteral("MainMenu"), Qt::FindDirectChildrenOnly))
        return bar;
    if (layout() == nullptr)
        throw Exception("Kein Layout für das Hauptmenü von " + objectName().toStdString());
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MainMenu"));
    layout()->setMenuBar(bar);
    return bar;
}

QMenu* TDlgBase::NewMenu(QWidget* AParent, const char* AObjectName, std::initializer_list<const char*> AActionNames)
{
    auto* menu = new QMenu(AParent);
    menu->setObjectName(QString::fromLatin1(AObjectName));
    AddActions(menu, AActionNames);
    if (auto* bar = qobject_cast<QMenuBar*>(AParent))
        bar->addMenu(menu);
    else if (auto* parentMenu = qobject_cast<QMenu*>(AParent))
        parentMenu->addMenu(menu);
    return menu;
}

void TDlgBase::AddActions(QMenu* AMenu, std::initializer_list<const char*> AActionNames)
{
    for (const char* name : AActionNames)
    {
        if (name == nullptr)
        {
            AMenu->addSeparator();
            continue;
        }
        auto* action = findChild<QAction*>(QString::fromLatin1(name));
        if (action == nullptr)
            throw Exception(std::string("Unbekannte Aktion ") + name + " in " + objectName().toStdString());
        AMenu->addAction(action);
    }
}

void TDlgBase::SetPopupMenu(QWidget* AControl, QMenu* AMenu)
{
    AControl->setContextMenuPolicy(Qt::CustomContextMenu);
    // Scroll areas report the position in their viewport.
    auto* area = qobject_cast<QAbstractScrollArea*>(AControl);
    QWidget* origin = area != nullptr ? area->viewport() : AControl;
    QObject::connect(AControl, &QWidget::customContextMenuRequested, AMenu,
                     [origin, AMenu](const QPoint& APos) { AMenu->popup(origin->mapToGlobal(APos)); });
}

void TDlgBase::Translate()
{
    BeforeTranslation();
    AfterTranslation();
    ConnectGrids();
}

void TDlgBase::ConnectGrids()
{
    const QList<TDrawGrid*> grids = findChildren<TDrawGrid*>();
    for (QWidget* widget = this; widget != nullptr; widget = widget->parentWidget())
        if (auto* form = qobject_cast<TDlgBase*>(widget))
            for (TDrawGrid* grid : grids)
                if (form->HoldsDataOf(*grid))
                    connect(grid, &TDrawGrid::TypedInputChanged, form, &TDlgBase::TypedInputHasChanged,
                            Qt::UniqueConnection);
}

void TDlgBase::SetBaseCaption(const QString& AValue)
{
    if (AValue == FBaseCaption)
        return;
    FBaseCaption = AValue;
    UpdateCaption();
}

void TDlgBase::SetFileName(const QString& AValue)
{
    if (AValue == FFileName)
        return;
    FFileName = AValue;
    UpdateCaption();
}

void TDlgBase::SetFileStatus(bool ADataIsUnsaved, const QString& AFileName)
{
    FDataIsUnsaved = ADataIsUnsaved;
    FFileName = AFileName;
    UpdateCaption();
}

void TDlgBase::TypedInputHasChanged()
{
    UpdateCaption();
}

bool TDlgBase::HoldsTypedInput() const
{
    const QList<TDrawGrid*> grids = findChildren<TDrawGrid*>();
    return std::any_of(grids.begin(), grids.end(),
                       [this](const TDrawGrid* AGrid) { return HoldsDataOf(*AGrid) && AGrid->HoldsTypedInput(); });
}

bool TDlgBase::HoldsDataOf(const TDrawGrid& AGrid) const
{
    return OwnedWindowsHoldItsData() || AGrid.window() == window();
}

void TDlgBase::FileStatusHasChanged(int, TObject* APayload)
{
    if (const auto* Document = dynamic_cast<const TPlotInfoBase*>(APayload))
        SetFileStatus(Document->DataIsUnsaved(), Document->FileName());
}

void TDlgBase::UpdateCaption()
{
    // A row typed but not yet taken is not in the document either, as the document's own changes.
    FUnsavedMarker = FDataIsUnsaved || HoldsTypedInput() ? QStringLiteral("* ") : QString();
    setWindowTitle(TitleWith(FUnsavedMarker));
}

QString TDlgBase::TitleWith(const QString& AMarker) const
{
    // Without a file name the marker's blank would stand beside the separator's: "* - Rose".
    const QString Prefix = (AMarker + FFileName.trimmed()).trimmed();
    return Prefix.isEmpty() ? FBaseCaption : Prefix + QStringLiteral(" - ") + FBaseCaption;
}

std::vector<TDlgBase*> TDlgBase::EmbeddedForms() const
{
    std::vector<TDlgBase*> Forms;
    for (const auto& Form : FEmbeddedForms)
        if (Form)
            Forms.push_back(Form.data());
    return Forms;
}

void TDlgBase::Embed(TDlgBase* AForm, QWidget* AParent, bool AUseNeededSize)
{
    if (AUseNeededSize)
        AParent->setFixedHeight(AForm->GetSizeNeeded());
    AForm->FEmbedded = true;
    AForm->setParent(AParent, Qt::Widget);
    if (!AParent->layout())
    {
        auto* Layout = new QVBoxLayout(AParent);
        Layout->setContentsMargins(0, 0, 0, 0);
    }
    AParent->layout()->addWidget(AForm);
    std::erase_if(FEmbeddedForms, [](const QPointer<TDlgBase>& AEntry) { return AEntry.isNull(); });
    FEmbeddedForms.emplace_back(AForm);
    AForm->ConnectGrids();
}

int TDlgBase::GetSizeNeeded()
{
    if (layout())
        return layout()->sizeHint().height();
    int Bottom = -1;
    for (auto* Child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        Bottom = std::max(Bottom, Child->geometry().bottom() + 1);
    return Bottom < 0 ? 0 : Bottom + 3;
}

void TDlgBase::AfterTranslation()
{
    UpdateCaption();
    ReloadColorBoxes(this);
}

void TDlgBase::ReloadColorBoxes(QObject* AParent)
{
    for (QObject* Child : AParent->children())
    {
        // An embedded window reloads its own boxes when it is translated.
        if (qobject_cast<TDlgBase*>(Child))
            continue;
        if (auto* Box = dynamic_cast<TColorBoxReloadable*>(Child))
            Box->ReloadColorNames();
        ReloadColorBoxes(Child);
    }
}

bool TDlgBase::event(QEvent* AEvent)
{
    // Polished as it first shows, before its layout widens it: the window's own default size.
    if (AEvent->type() == QEvent::Polish && !FGivenSize.isValid() && isWindow())
        FGivenSize = size();
    const bool Result = QDialog::event(AEvent);
    // The layout has just applied what its controls need (it handles the request first).
    if (AEvent->type() == QEvent::LayoutRequest)
        FitToGivenSize();
    return Result;
}

void TDlgBase::changeEvent(QEvent* AEvent)
{
    if (AEvent->type() == QEvent::LanguageChange)
        TranslateInPlace();
    else if (AEvent->type() == QEvent::WindowStateChange && FHeldSizeConstraint >= 0 && !isMinimized())
    {
        // Back on screen: the layout gives the window what the texts need now.
        layout()->setSizeConstraint(static_cast<QLayout::SizeConstraint>(std::exchange(FHeldSizeConstraint, -1)));
    }
    QDialog::changeEvent(AEvent);
}

void TDlgBase::TranslateInPlace()
{
    const QLayout::SizeConstraint Constraint =
        layout() != nullptr ? layout()->sizeConstraint() : QLayout::SetNoConstraint;
    // Resized while on the task bar, a window is brought back on screen by some window managers:
    // its layout leaves its size alone until the user brings it back. On screen, the window keeps
    // its size; its layout makes it wider only where the new texts need more room than it has.
    if (isWindow() && !FEmbedded && isMinimized() &&
        (Constraint == QLayout::SetDefaultConstraint || Constraint == QLayout::SetMinimumSize))
    {
        FHeldSizeConstraint = Constraint;
        layout()->setSizeConstraint(QLayout::SetNoConstraint);
    }
    // A combo box keeps the size hints of the items it first showed, which are of the language
    // before the switch now; only a change of style makes it measure its items again. Measured
    // when next asked for, the hints are those of the items of the new language.
    for (QComboBox* Box : findChildren<QComboBox*>())
    {
        QEvent Restyled(QEvent::StyleChange);
        QCoreApplication::sendEvent(Box, &Restyled);
    }
    Translate();
}

QSize TDlgBase::FittedSize() const
{
    return FGivenSize.expandedTo(minimumSize()).boundedTo(maximumSize());
}

void TDlgBase::FitToGivenSize()
{
    if (!FGivenSize.isValid() || FEmbedded || !isWindow() || !isVisible() ||
        (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) != 0)
        return;
    // Only a window the layout had to widen for texts that need less room now gets smaller: any
    // other size became the given one as it was set.
    if (size() != FittedSize())
        resize(FittedSize());
}

void TDlgBase::resizeEvent(QResizeEvent* AEvent)
{
    QDialog::resizeEvent(AEvent);
    if (FEmbedded || !isWindow() ||
        (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) != 0)
        return;
    if (!FGivenSize.isValid())
    {
        FGivenSize = AEvent->size();
        return;
    }
    // Each side on its own: one that kept its length (a window fitting its default height), that
    // has the length the window is fitted to, or that the layout widened to what the controls
    // need now, was not given a length.
    const QSize Fitted = FittedSize();
    const auto Given = [](int AOld, int ANew, int AMinimum, int AFitted, int AGiven)
    {
        if (ANew == AFitted || (AOld >= 0 && (ANew == AOld || ANew == std::max(AOld, AMinimum))))
            return AGiven;
        return ANew;
    };
    const QSize Old = AEvent->oldSize();
    const QSize New = AEvent->size();
    FGivenSize = QSize(Given(Old.width(), New.width(), minimumWidth(), Fitted.width(), FGivenSize.width()),
                       Given(Old.height(), New.height(), minimumHeight(), Fitted.height(), FGivenSize.height()));
}

void TDlgBase::closeEvent(QCloseEvent* AEvent)
{
    if (RefusedWhileBusy())
    {
        AEvent->ignore();
        return;
    }
    FIsClosing = true;
    TCloseAction Action = caHide;
    if (FOnClose)
        FOnClose(this, Action);
    switch (Action)
    {
    case caNone:
        // The window stays open, and so must keep painting.
        FIsClosing = false;
        AEvent->ignore();
        return;
    case caHide:
        QDialog::closeEvent(AEvent);
        return;
    case caFree:
        QDialog::closeEvent(AEvent);
        deleteLater();
        return;
    case caMinimize:
        FIsClosing = false;
        AEvent->ignore();
        showMinimized();
        return;
    }
}

void TDlgBase::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    ConnectGrids();
    for (auto* Form : EmbeddedForms())
        Form->show();
}

void TDlgBase::keyPressEvent(QKeyEvent* AEvent)
{
    // A dialog closes on Escape and presses its default button on Return; a window that merely
    // happens to be built on a dialog (an analysis window, a panel) must do neither.
    const bool DialogKey =
        AEvent->key() == Qt::Key_Escape || AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter;
    if (DialogKey && (FEmbedded || windowModality() == Qt::NonModal))
    {
        QWidget::keyPressEvent(AEvent);
        return;
    }
    QDialog::keyPressEvent(AEvent);
}

QMessageBox::StandardButton TDlgBase::AskShallChangesBeDiscarded(const TFileLoss& ALoss, bool ANamed)
{
    const QString Caption =
        ALoss.Fate == ffUnchanged ? rsAskToDiscardChangesCaption() : tr("Daten in keiner Datei mehr");
    // The title without its unsaved mark: the file (when there is one) and the window's kind.
    const QString Name = TitleWith(QString());
    const QString Question =
        ANamed && !Name.isEmpty() ? QStringLiteral("%1\n\n%2").arg(Name, LossText(ALoss)) : LossText(ALoss);
    return DialogService().MessageBox(this, mtConfirmation, Caption, Question, QMessageBox::Yes | QMessageBox::No,
                                      QMessageBox::No);
}

QString TDlgBase::BuildFilter(std::initializer_list<QString> AItems)
{
    if (AItems.size() % 2 != 0)
        throw Exception("TDlgBase.BuildFilter: Beschreibung und Maske müssen paarweise stehen.");
    QStringList Groups;
    for (auto It = AItems.begin(); It != AItems.end(); It += 2)
        Groups << QStringLiteral("%1 (%2)|%2").arg(It[0], It[1]);
    return Groups.join(QLatin1Char('|'));
}

void TDlgBase::TranslateStrings(QComboBox* AStrings, const QStringList& AItems)
{
    for (int I = 0; I < AItems.size(); ++I)
        if (I < AStrings->count())
            AStrings->setItemText(I, AItems[I]);
        else
            AStrings->addItem(AItems[I]);
}

void TDlgBase::TranslateStrings(QStringList& AStrings, const QStringList& AItems)
{
    for (qsizetype I = 0; I < AItems.size(); ++I)
        if (I < AStrings.size())
            AStrings[I] = AItems[I];
        else
            AStrings.append(AItems[I]);
}

void TDlgBase::TranslateGridTitle(QTableView* AGrid, const QStringList& ATitles)
{
    auto* Model = AGrid->model();
    if (!Model)
        return;
    const int Count = std::min(Model->columnCount(), static_cast<int>(ATitles.size()));
    for (int I = 0; I < Count; ++I)
        Model->setHeaderData(I, Qt::Horizontal, ATitles[I]);
}

void TDlgBase::TranslateTabControl(QTabBar* ATabControl, const QStringList& ATabs, bool AAutoAppend)
{
    for (int I = 0; I < ATabs.size(); ++I)
        if (I < ATabControl->count())
            ATabControl->setTabText(I, ATabs[I]);
        else if (AAutoAppend)
            ATabControl->addTab(ATabs[I]);
}

void TDlgBase::DrawCellText(QPainter& APainter, const TDrawGrid& AGrid, const QString& ATextToDisplay,
                            const QRect& ARect, int ACol)
{
    const QFontMetrics Metrics = APainter.fontMetrics();
    const int TextWidth = Metrics.horizontalAdvance(ATextToDisplay);
    const int TextHeight = Metrics.height();
    const int Left = ARect.left() + AGrid.CellTextLeftOffset(ACol, ARect.width(), TextWidth);
    const int Top = ARect.top() + (ARect.height() - TextHeight) / 2;
    // The text is anchored at its top-left corner, like the cell texts of the grids.
    APainter.drawText(QPoint(Left, Top + Metrics.ascent()), ATextToDisplay);
}
