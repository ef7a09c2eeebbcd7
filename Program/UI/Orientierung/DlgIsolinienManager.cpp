/*
 * Shows the contour levels of a bound manager in a grid, with the counting grid's cap size and
 * densest direction above it, and writes the user's changes back. SetIsolinienManager moves the
 * callbacks from the old manager, its counting grid and its levels to the new ones; from then on
 * their broadcasts refresh the panel. A typed cap waits for a timer and then goes through Recount,
 * which works on a copy of the counts and can be cancelled. A typed threshold is kept aside until
 * its edit ends. Without a manager or a suitable counting grid the panel shows its empty state.
 */
#include "DlgIsolinienManager.h"

#include "Mathematik/Contourierer.h"
#include "Mathematik/CountingGrid.h"
#include "Mathematik/Exceptions.h"
#include "Mathematik/IsolinienManager.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Mathematik/WorkProgress.h"
#include "Model/Base/Canvas.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Base/LongWork.h"
#include "UI/Base/ActionButton.h"
#include "UI/Base/DialogService.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/IsolinienGrid.h"
#include "UI/Base/NumberField.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// The values are the positions in the column list given to SetColumns; the order must be the same
// in both.
enum
{
    CColNumber = 0,
    CColDraw = 1,
    CColThreshold = 2,
    CColFill = 3,
    CColColor = 4,
    CColDelete = 5
};

// What StrToFloatDef answers for a text that is no number.
constexpr double CUnreadable = -2147483647;

// A line edit's size hint makes room for this many "x".
constexpr int CLineEditSizeHintChars = 17;
} // namespace

TDlgIsolinienManager::TDlgIsolinienManager(QWidget* TheOwner) : TDlgBase(TheOwner)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    auto* summary = new QGridLayout;
    lblAnzahlLineareCaption = new QLabel(this);
    lblAnzahlLineare = new QLabel(this);
    lblAnzahlLineare->setObjectName(QStringLiteral("lblAnzahlLineare"));
    lblMaximumCaption = new QLabel(this);
    lblMaximum = new QLabel(this);
    lblMaximum->setObjectName(QStringLiteral("lblMaximum"));
    lblBei = new QLabel(this);
    lblMaximumLinear = new QLabel(this);
    lblMaximumLinear->setObjectName(QStringLiteral("lblMaximumLinear"));
    summary->addWidget(lblAnzahlLineareCaption, 0, 0);
    summary->addWidget(lblAnzahlLineare, 0, 1);
    summary->addWidget(lblMaximumCaption, 1, 0);
    summary->addWidget(lblMaximum, 1, 1);
    summary->addWidget(lblBei, 1, 2);
    summary->addWidget(lblMaximumLinear, 1, 3);
    summary->setColumnStretch(3, 1);
    layout->addLayout(summary);

    auto* kalotteRow = new QHBoxLayout;
    edKalottenMode = new QCheckBox(this);
    edKalottenMode->setObjectName(QStringLiteral("edKalottenMode"));
    edKalotte = new QLineEdit(this);
    edKalotte->setObjectName(QStringLiteral("edKalotte"));
    edKalotte->setAlignment(Qt::AlignRight);
    // The cap shows with up to 15 significant digits (FloatToStr), such as an automatic 100 / 6 %.
    const QFontMetrics metrics = edKalotte->fontMetrics();
    // What the size hint holds beyond its characters is frame and margins. With a hint of 150 and
    // an "x" 7 wide, 150 - 17 * 7 = 31 pixels remain, which are added to the width of the longest
    // text expected.
    const int editChrome =
        edKalotte->sizeHint().width() - CLineEditSizeHintChars * metrics.horizontalAdvance(QLatin1Char('x'));
    edKalotte->setMinimumWidth(
        metrics.horizontalAdvance(QString::fromStdString(FloatToStr(100.0 / 6, LocaleFormatSettings()))) + editChrome);
    kalotteRow->addWidget(edKalottenMode, 1);
    kalotteRow->addWidget(edKalotte);
    kalotteRow->addWidget(new QLabel(QStringLiteral("%"), this));
    layout->addLayout(kalotteRow);

    auto* modeRow = new QHBoxLayout;
    edIsolinienMode = new QCheckBox(this);
    edIsolinienMode->setObjectName(QStringLiteral("edIsolinienMode"));
    ActAddIsoline = new QAction(this);
    ActAddIsoline->setObjectName(QStringLiteral("ActAddIsoline"));
    btnAddIsoline = new TActionButton(ActAddIsoline, this);
    modeRow->addWidget(edIsolinienMode, 1);
    modeRow->addWidget(btnAddIsoline);
    layout->addLayout(modeRow);

    dgIsolinien = new TDrawGrid(this);
    dgIsolinien->setObjectName(QStringLiteral("dgIsolinien"));
    // The titles stay empty until AfterTranslation sets them in the current language.
    dgIsolinien->SetColumns({{"", taCenter, cbsAuto, 30},
                             {"", taCenter, cbsCheckboxColumn, 60},
                             {"", taCenter, cbsAuto, 45},
                             {"", taCenter, cbsCheckboxColumn, 40},
                             {"", taCenter, cbsButtonColumn, 55},
                             {"", taCenter, cbsButtonColumn, 70}});
    dgIsolinien->SetOption(goColSizing, true);
    dgIsolinien->SetRowCount(2);
    layout->addWidget(dgIsolinien, 1);

    edKalotteTimer = new QTimer(this);
    edKalotteTimer->setObjectName(QStringLiteral("edKalotteTimer"));
    // Runs out once, half a second after the last keystroke, so a half-typed cap does not set off
    // a count.
    edKalotteTimer->setSingleShot(true);
    edKalotteTimer->setInterval(500);

    // The clicked signal comes from the user's action and not from setChecked, so showing a mode
    // does not switch it.
    connect(edIsolinienMode, &QCheckBox::clicked, this, [this] { edIsolinienModeClick(); });
    connect(edKalottenMode, &QCheckBox::clicked, this, [this] { edKalottenModeClick(); });
    connect(edKalotte, &QLineEdit::textChanged, this, [this] { edKalotteChange(); });
    // The typed cap is taken by the timer; the field says at once what it refuses.
    MakeNumberField(edKalotte, TNumberRule::Of(qkPercent), [](const QString&) {});
    connect(edKalotteTimer, &QTimer::timeout, this, [this] { edKalotteTimerTimer(); });
    connect(ActAddIsoline, &QAction::triggered, this, [this] { ActAddIsolineExecute(); });

    // The three columns listed here are the ones CellText refuses with an exception; it answers
    // for number, threshold and delete button. LevelOfRow gives the binding null for rows without
    // a level.
    BindIsolinienGrid(
        *dgIsolinien, {CColDraw, CColFill, CColColor}, [this](int ARow) { return LevelOfRow(ARow); },
        [](int ACol, int ARow, const TIsolinie& ALevel) { return CellText(ACol, ARow, ALevel); }, nullptr);
    dgIsolinien->OnButtonClick = [this](TDrawGrid*, int ACol, int ARow) { dgIsolinienButtonClick(ACol, ARow); };
    // The editor opens with the full value where the cell shows one decimal: a threshold of 12.34
    // reads "12.3 %" in the cell and 12.34 in the editor.
    dgIsolinien->OnGetEditText = [this](TDrawGrid*, int ACol, int ARow, std::string& AValue)
    {
        if (TIsolinie* level = LevelOfRow(ARow); level != nullptr && ACol == CColThreshold)
            AValue = FloatToStr(level->GrenzwertInProzent(), LocaleFormatSettings());
    };
    // The typed threshold counts when its edit ends, however it ends: Return, a move, Tab out of
    // the grid or the focus going elsewhere.
    dgIsolinien->OnSetEditText = [this](TDrawGrid*, int ACol, int ARow, const std::string& AValue)
    {
        // The row is stored with the text, because the cursor may be on another row by the time
        // the edit ends.
        if (ACol == CColThreshold)
            FTypedThreshold = {ARow, AValue};
    };
    dgIsolinien->OnEditingDone = [this](TDrawGrid*, int, int) { dgIsolinienEditingDone(); };
    dgIsolinien->OnKeyDown = [](TDrawGrid* AGrid, int& AKey, Qt::KeyboardModifiers)
    {
        // Return closes an open editor and is then set to 0, so the grid does not act on the same
        // key again.
        if (AKey == VK_RETURN && AGrid->Editor() != nullptr)
        {
            AGrid->HideEditor();
            AKey = 0;
        }
    };
    dgIsolinien->OnAfterSelection = [this](TDrawGrid*, int, int) { UpdateThresholdEditing(); };

    NotifyIsolinienManagerHasChanged(0, nullptr);
}

// Unbinding takes back the callbacks, which hold a pointer to this panel and would dangle if the
// manager lived on. It also refreshes the controls, which still exist at this point because Qt
// deletes child widgets later.
TDlgIsolinienManager::~TDlgIsolinienManager()
{
    SetIsolinienManager(nullptr);
}

// Null without a manager and also when its grid is of another kind; callers treat both alike.
TCountingGridRichtungsDaten* TDlgIsolinienManager::CountingGrid() const
{
    if (FIsolinienManager == nullptr)
        return nullptr;
    return dynamic_cast<TCountingGridRichtungsDaten*>(&FIsolinienManager->Contourierer().Grid());
}

// Row 0 holds the titles, so row 3 is the level with index 2. The title row, rows past the last
// level and the spare row of an empty list give null.
TIsolinie* TDlgIsolinienManager::LevelOfRow(int ARow) const
{
    if (FIsolinienManager == nullptr || ARow < 1 || ARow > FIsolinienManager->GetCount())
        return nullptr;
    return FIsolinienManager->GetLine(ARow - 1);
}

// The callback is registered under this panel and cookie 0. UnregisterLevel finds it by the same
// pair, so the two must be changed together.
void TDlgIsolinienManager::RegisterLevel(TIsolinie* ALevel)
{
    ALevel->OnChange().RegisterCallback(
        this, [this](int ACookie, TObject* APayload) { NotifyIsolineHasChanged(ACookie, APayload); }, 0);
}

void TDlgIsolinienManager::UnregisterLevel(TIsolinie* ALevel)
{
    ALevel->OnChange().UnregisterCallback(this, 0);
}

// The old manager, its levels and the remembered grid must still be alive here, since each is
// asked to drop its callback.
void TDlgIsolinienManager::UnbindManager()
{
    if (FIsolinienManager == nullptr)
        return;
    FIsolinienManager->OnChangeBroadcast().UnregisterCallback(this, 0);
    FIsolinienManager->OnAddIsolinieBroadcast().UnregisterCallback(this, 0);
    FIsolinienManager->OnRemoveIsolinieBroadcast().UnregisterCallback(this, 0);
    // The grid remembered at binding is used and not CountingGrid(), so the callback leaves the
    // object it was put on even if the manager has another grid by now.
    if (FBoundGrid != nullptr)
        FBoundGrid->OnChangeBroadcast().UnregisterCallback(this, 0);
    for (int i = 0; i < FIsolinienManager->GetCount(); ++i)
        UnregisterLevel(FIsolinienManager->GetLine(i));
    FBoundGrid = nullptr;
}

// Binds another manager, or none with null. Unbinding first means that setting the same manager
// again does not register the callbacks twice.
void TDlgIsolinienManager::SetIsolinienManager(TIsolinienManager* AValue)
{
    UnbindManager();
    FIsolinienManager = AValue;
    if (FIsolinienManager != nullptr)
    {
        FIsolinienManager->OnChangeBroadcast().RegisterCallback(
            this, [this](int ACookie, TObject* APayload) { NotifyIsolinienManagerHasChanged(ACookie, APayload); }, 0);
        FIsolinienManager->OnAddIsolinieBroadcast().RegisterCallback(
            this, [this](int ACookie, TObject* APayload) { NotifyAddIsolinie(ACookie, APayload); }, 0);
        FIsolinienManager->OnRemoveIsolinieBroadcast().RegisterCallback(
            this, [this](int ACookie, TObject* APayload) { NotifyRemoveIsolinie(ACookie, APayload); }, 0);
        FBoundGrid = CountingGrid();
        if (FBoundGrid != nullptr)
            FBoundGrid->OnChangeBroadcast().RegisterCallback(
                this, [this](int ACookie, TObject* APayload) { NotifyGridHasChanged(ACookie, APayload); }, 0);
        for (int i = 0; i < FIsolinienManager->GetCount(); ++i)
            RegisterLevel(FIsolinienManager->GetLine(i));
    }
    // The first call refreshes modes, cap and summary, the second the number of rows. The null
    // payload keeps the second from registering a level again.
    NotifyIsolinienManagerHasChanged(0, nullptr);
    NotifyAddIsolinie(0, nullptr);
}

void TDlgIsolinienManager::UpdateThresholdEditing()
{
    // The grid edits in place while a manager is bound, but of its text columns only the
    // threshold may be typed into, and only in manual mode. The grid knows no read-only column,
    // so editing follows the cursor's column.
    const int col = dgIsolinien->Col();
    // The check box and button columns keep editing on in either mode, the number column never has
    // it, and the threshold column has it in manual mode alone.
    const bool editable =
        FIsolinienManager != nullptr && col != CColNumber && (col != CColThreshold || FThresholdsEditable);
    if (dgIsolinien->HasOption(goEditing) != editable)
        dgIsolinien->SetOption(goEditing, editable);
}

// The empty style sheet gives the field its ordinary look back.
void TDlgIsolinienManager::SetKalotteColor(bool ARed)
{
    edKalotte->setStyleSheet(ARed ? QStringLiteral("QLineEdit { background-color: #FF0000; }") : QString());
}

// Fills everything that depends on the counting grid: cap mode, cap size, number of data, maximum
// and its direction. It writes nothing back to the grid.
void TDlgIsolinienManager::ShowGrid(const TCountingGridRichtungsDaten& AGrid)
{
    const bool automaticCap = AGrid.KalottenMode() == kmAutomatic;
    // An automatic cap comes from the grid, so the field then only displays it.
    edKalotte->setReadOnly(automaticCap);
    {
        const QSignalBlocker blocker(edKalottenMode);
        edKalottenMode->setChecked(automaticCap);
    }
    // Showing the grid's own cap is no typing: it must not start the timer, whose read-back of the
    // rounded text would recount the grid for nothing.
    {
        const QSignalBlocker blocker(edKalotte);
        edKalotte->setText(
            QString::fromStdString(FloatToStr(AGrid.KalottenGroesseInProzent(), LocaleFormatSettings())));
    }
    // An automatic cap cannot be a refused text, so the mark goes. In manual mode the colour is
    // left to edKalotteTimerTimer.
    if (automaticCap)
        SetKalotteColor(false);

    lblAnzahlLineare->setText(QString::number(AGrid.GetCount()));
    lblMaximum->setText(
        QString::fromStdString(FormatDefined("%f %%", AGrid.GetDefinedMaxValueInPercent(), LocaleFormatSettings())));
    // Directions are shown as linear data unless the owner's callback names another type, to which
    // the maximum is then converted.
    TDataType dataType = dtLinear;
    if (FOnGetSelectedDataType)
        FOnGetSelectedDataType(dataType);
    // Without data no direction is densest.
    const TLinear maximum = AGrid.MaxLinear().ToDataType(dataType);
    lblMaximumLinear->setText(QString::fromStdString(
        AGrid.GetCount() == 0 ? CNotDefinedText
                              : Format("%f / %f", {maximum.Alpha(), maximum.Phi()}, LocaleFormatSettings())));
}

// The state without a usable grid: nothing can be typed, neither mode is marked and the summary is
// empty.
void TDlgIsolinienManager::ShowNoGrid()
{
    edKalotte->setReadOnly(true);
    FThresholdsEditable = false;
    UpdateThresholdEditing();
    {
        const QSignalBlocker kalottenBlocker(edKalottenMode);
        const QSignalBlocker isolinienBlocker(edIsolinienMode);
        edKalottenMode->setChecked(false);
        edIsolinienMode->setChecked(false);
    }
    lblAnzahlLineare->clear();
    lblMaximum->clear();
    lblMaximumLinear->clear();
}

void TDlgIsolinienManager::NotifyIsolinienManagerHasChanged(int, TObject*)
{
    TCountingGridRichtungsDaten* grid = CountingGrid();
    if (FIsolinienManager == nullptr || grid == nullptr)
    {
        ShowNoGrid();
        return;
    }
    // Set before UpdateThresholdEditing, which reads it. In automatic mode the thresholds are
    // shown but cannot be typed.
    FThresholdsEditable = FIsolinienManager->Mode() == imManual;
    UpdateThresholdEditing();
    {
        const QSignalBlocker blocker(edIsolinienMode);
        edIsolinienMode->setChecked(FIsolinienManager->Mode() == imAutomatic);
    }
    ShowGrid(*grid);
    dgIsolinien->Invalidate();
}

// Refreshes only what comes from the counts; the manager's mode and the rows of levels have
// callbacks of their own.
void TDlgIsolinienManager::NotifyGridHasChanged(int, TObject* APayload)
{
    if (auto* grid = dynamic_cast<TCountingGridRichtungsDaten*>(APayload))
        ShowGrid(*grid);
    else
        ShowNoGrid();
}

// The count includes the title row. There are never fewer than two rows, so an empty list keeps
// one spare row, for which LevelOfRow gives null.
void TDlgIsolinienManager::SetLevelRowCount(int ACount)
{
    dgIsolinien->SetRowCount(std::max(2, ACount));
    dgIsolinien->Invalidate();
}

void TDlgIsolinienManager::NotifyAddIsolinie(int, TObject* APayload)
{
    // The new level needs its own callback, or a later change of its threshold or colour would not
    // repaint the grid. SetIsolinienManager passes null here to have just the rows counted.
    if (auto* level = dynamic_cast<TIsolinie*>(APayload))
        RegisterLevel(level);
    // One more for the title row: three levels need four rows.
    SetLevelRowCount((FIsolinienManager != nullptr ? FIsolinienManager->GetCount() : 0) + 1);
}

void TDlgIsolinienManager::NotifyRemoveIsolinie(int, TObject* APayload)
{
    // Dropped now, because UnbindManager walks only the levels still in the list and would miss
    // this one later.
    if (auto* level = dynamic_cast<TIsolinie*>(APayload))
        UnregisterLevel(level);
    // The removed level is still counted while its removal is announced.
    SetLevelRowCount(FIsolinienManager != nullptr ? FIsolinienManager->GetCount() : 0);
}

void TDlgIsolinienManager::NotifyIsolineHasChanged(int, TObject*)
{
    dgIsolinien->Invalidate();
}

// Gives the text for the columns that are not drawn as check box or colour. Any other column is a
// programming error and throws.
std::string TDlgIsolinienManager::CellText(int ACol, int ARow, const TIsolinie& ALevel)
{
    switch (ACol)
    {
    case CColNumber:
        return std::to_string(ARow);
    case CColThreshold:
        return Format("%.1f %%", {ALevel.GrenzwertInProzent()}, LocaleFormatSettings());
    case CColDelete:
        return {};
    default:
        throw Exception("Unerwarteter SpaltenIndex in dgIsolinienDrawCell");
    }
}

void TDlgIsolinienManager::dgIsolinienEditingDone()
{
    // The typed text is taken out before anything else happens, so it counts once, even if the
    // message below moves the focus and ends an edit again. An edit that ends with nothing typed
    // stops at the next check.
    const std::optional<std::pair<int, std::string>> typed = std::exchange(FTypedThreshold, std::nullopt);
    if (!typed || FIsolinienManager == nullptr)
        return;
    // The row is looked up again, since its level may have been removed after the typing.
    TIsolinie* level = LevelOfRow(typed->first);
    if (level == nullptr)
        return;
    const std::string& text = typed->second;
    const double value = StrToFloatDef(text, CUnreadable, LocaleFormatSettings());
    // An unreadable text gives the negative CUnreadable and so falls under the same refusal as
    // zero and negative numbers. Written as a negation, the test also refuses a value that is not
    // a number.
    if (!(value > 0))
    {
        DialogService().ShowMessage(this, QString::fromStdString(Format(
                                              Tr("TDlgIsolinienManager", "%s ist kein gültiger Prozentwert"), {text})));
        return;
    }
    level->SetGrenzwertInProzent(value);
}

void TDlgIsolinienManager::dgIsolinienButtonClick(int ACol, int ARow)
{
    if ((ACol != CColColor && ACol != CColDelete) || FIsolinienManager == nullptr || FIsolinienManager->GetCount() < 1)
        return;
    if (ACol == CColDelete)
    {
        // RemoveIsolinie takes the level's index, one less than its row: a click in row 3 removes
        // index 2. The check keeps the title row and the spare row from getting that far.
        if (LevelOfRow(ARow) != nullptr)
            FIsolinienManager->RemoveIsolinie(ARow - 1);
        return;
    }
    // A button press does not move the grid's cursor, so the clicked row names the level.
    if (TIsolinie* level = LevelOfRow(ARow))
        ChooseIsolinieColor(this, *level);
}

void TDlgIsolinienManager::edIsolinienModeClick()
{
    if (FIsolinienManager != nullptr)
        FIsolinienManager->SetMode(edIsolinienMode->isChecked() ? imAutomatic : imManual);
}

void TDlgIsolinienManager::ActAddIsolineExecute()
{
    if (FIsolinienManager != nullptr)
        FIsolinienManager->AddIsoline();
}

// Runs AChange on a copy of the grid's counts and returns false if the user cancelled. Another
// exception passes to the caller with AGrid still unchanged, because the copy is taken over only
// after the work has ended.
bool TDlgIsolinienManager::Recount(TCountingGridRichtungsDaten& AGrid,
                                   const std::function<void(TCountingGridRichtungsDaten&)>& AChange)
{
    // Counting a million directions again is long work: done on a copy, away from the window's
    // thread, and taken over when done. A cancel leaves grid and panel as they were.
    TCountingGridRichtungsDaten changed;
    changed.TakeOverCounts(AGrid);
    try
    {
        RunLongWork(lwkCompute,
                    [&]
                    {
                        AChange(changed);
                        // Asked once more after the change, so that a cancel which AChange itself
                        // did not notice still keeps the new counts from being taken over.
                        CheckWorkCancelled();
                    });
    }
    catch (const ECancelled&)
    {
        // The click or the typing has already changed the controls; this puts back the mode and
        // cap that are still in force.
        ShowGrid(AGrid);
        return false;
    }
    // The counts go in before the signal, so that whoever listens reads the new ones.
    AGrid.TakeOverCounts(changed);
    AGrid.SignalChange();
    // The contours of the new counts are traced anew when the plot is next drawn: it is drawn as
    // the window's work, as after a projection switch, with the window answering meanwhile.
    if (TDlgBase* window = WindowOf(this))
        window->DrawDiagramsAhead();
    return true;
}

void TDlgIsolinienManager::edKalottenModeClick()
{
    TCountingGridRichtungsDaten* grid = CountingGrid();
    const TKalottenMode mode = edKalottenMode->isChecked() ? kmAutomatic : kmManual;
    // A mode that is already in force needs no count.
    if (grid != nullptr && grid->KalottenMode() != mode)
        Recount(*grid, [mode](TCountingGridRichtungsDaten& AGrid) { AGrid.SetKalottenMode(mode); });
}

// Each change starts the wait afresh: with keys at 0, 200 and 400 ms the text is read at 900 ms.
void TDlgIsolinienManager::edKalotteChange()
{
    edKalotteTimer->stop();
    edKalotteTimer->start();
}

void TDlgIsolinienManager::edKalotteTimerTimer()
{
    edKalotteTimer->stop();
    // No value means that the text breaks the rule for percentages; the field then turns red and
    // the grid keeps its cap.
    const std::optional<double> value = ReadNumber(edKalotte->text().toStdString(), TNumberRule::Of(qkPercent));
    TCountingGridRichtungsDaten* grid = CountingGrid();
    if (value && grid != nullptr)
    {
        // A cap equal to the one in force skips the count but still goes on below, where a red
        // left by an earlier refused text is cleared. After a cancel the method ends here, Recount
        // having put the old cap back into the field.
        if (grid->KalottenGroesseInProzent() != *value && !Recount(*grid, [&value](TCountingGridRichtungsDaten& AGrid)
                                                                   { AGrid.SetKalottenGroesseInProzent(*value); }))
            return;
        // The cap typed is in force: a text refused from here on goes back to it.
        TakeNumberInForce(edKalotte);
        SetKalotteColor(false);
    }
    else
        SetKalotteColor(true);
}

// Sets all texts in the current language. The base class comes first, as it may have texts of its
// own to set.
void TDlgIsolinienManager::AfterTranslation()
{
    TDlgBase::AfterTranslation();
    lblAnzahlLineareCaption->setText(tr("Anzahl Daten"));
    lblMaximumCaption->setText(tr("Maximum"));
    lblBei->setText(tr("bei"));
    edKalottenMode->setText(tr("Automatische Kalottengröße"));
    edIsolinienMode->setText(tr("Vielfache der Gleichverteilung"));
    ActAddIsoline->setText(tr("Hinzufügen"));
    // The titles go by column index and need the six columns that the constructor has set up.
    dgIsolinien->SetColumnTitle(CColNumber, Tr("MyResourceStrings", "Nr"));
    dgIsolinien->SetColumnTitle(CColDraw, Tr("MyResourceStrings", "Zeichnen"));
    dgIsolinien->SetColumnTitle(CColThreshold, Tr("MyResourceStrings", "GW"));
    dgIsolinien->SetColumnTitle(CColFill, Tr("MyResourceStrings", "Füllen"));
    dgIsolinien->SetColumnTitle(CColColor, Tr("MyResourceStrings", "Farbe"));
    dgIsolinien->SetColumnTitle(CColDelete, Tr("MyResourceStrings", "Entfernen"));
    // All columns show, at the widths their titles need in this language.
    dgIsolinien->setMinimumWidth(dgIsolinien->NeededWidth());
}
