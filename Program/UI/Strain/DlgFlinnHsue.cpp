/*
 * Runs a window where ellipsoids are entered as axis lengths or elongations, shows the other of
 * the two beside each row, and draws both diagrams. Edits from the grid, clipboard, drops and
 * option boxes go into FPlotInfo; its callbacks lead to InputHasChanged and the two option
 * handlers, which refresh the widgets with their signals blocked, so that a refresh does not
 * return as an edit. The input mode decides which grid holds which form and how imported rows are
 * read. Steps that throw rows away ask first through MayDiscardChanges or MayImport, and touch the
 * document only after the last possible refusal.
 */
#include "DlgFlinnHsue.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/DragDrop.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Strain/DiagrammFlinnNadai.h"
#include "Model/Strain/PlotInfoFlinnHsue.h"
#include "UI/Base/ClipboardTable.h"
#include "UI/Base/ColorBox.h"
#include "UI/Base/ComboBoxWrapper.h"
#include "UI/Base/DiagrammExport.h"
#include "UI/Base/DiagrammPaintBox.h"
#include "UI/Base/DialogService.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/ImportQuestion.h"
#include "UI/Base/VetoTabBar.h"
#include "UI/Strain/StrainWindowSupport.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

namespace
{

// The one cookie under which the constructor registers its document callbacks, in RegisterHandlers
// as well as in ShowFileStatusOf.
constexpr int CCookie = 1;
// The last text column of the input grid; the button column follows it.
constexpr int CLastTextCol = 2;
// Must stay the index of the cbsButtonColumn entry in BuildForm's column list, because
// edGridButtonClick deletes a row only for clicks in this column.
constexpr int CButtonCol = 3;

} // namespace

// Widgets, actions and menus are built while FPlotInfo is still null, then come the document, its
// callbacks, the diagrams that are given its pointer, and the symbol wrappers. The handlers called
// at the end bring the widgets to the state of the fresh document without waiting for a signal.
TDlgFlinnHsue::TDlgFlinnHsue(QWidget* AOwner) : TDlgBase(AOwner)
{
    setObjectName(QStringLiteral("DlgFlinnHsue"));
    BuildForm();
    BuildActions();
    BuildMenus();

    // The lambdas connected in BuildForm use FPlotInfo mostly without a null test, so nothing
    // before this line may make one of those widgets signal a change.
    FPlotInfo = std::make_unique<TPlotInfoFlinnHsue>();
    RegisterHandlers(*this, CCookie,
                     {
                         {&FPlotInfo->InputHasChanged(), &TDlgFlinnHsue::InputHasChanged},
                         {&FPlotInfo->FlinnOptionsHaveChanged(), &TDlgFlinnHsue::FlinnOptionsHaveChanged},
                         {&FPlotInfo->NadaiOptionsHaveChanged(), &TDlgFlinnHsue::NadaiOptionsHaveChanged},
                     });
    ShowFileStatusOf(*this, *FPlotInfo, CCookie, &TDlgFlinnHsue::UpdateActions);
    FFlinnDiagramm = std::make_unique<TDiagrammFlinn>(FPlotInfo.get());
    FNadaiDiagramm = std::make_unique<TDiagrammNadai>(FPlotInfo.get());
    pbFlinn->SetDiagramm(FFlinnDiagramm.get());
    pbHsue->SetDiagramm(FNadaiDiagramm.get());

    // Sets the column titles for the tab selected at the start and tells the new document the
    // matching mode.
    edInputModeChange();
    // The symbol and size boxes got no items while the form was built. Their change handlers write
    // into FPlotInfo, so the wrappers are made only after it exists, and before the option
    // handlers below select an index.
    FFlinnSymbolWrapper = std::make_unique<TSymbolComboboxWrapper>(edFlinnSymbol);
    FFlinnSymbolSizeWrapper = std::make_unique<TSymbolSizeComboboxWrapper>(edFlinnSymbolSize);
    FHsueSymbolWrapper = std::make_unique<TSymbolComboboxWrapper>(edHsueSymbol);
    FHsueSymbolSizeWrapper = std::make_unique<TSymbolSizeComboboxWrapper>(edHsueSymbolSize);
    FlinnOptionsHaveChanged();
    NadaiOptionsHaveChanged();
    InputHasChanged();
    UpdateActions();
}

// The paint boxes let go of the diagrams and the grids drop their handlers first, because these
// widgets live on until the QWidget destructor deletes them, after the members are gone. The
// diagrams go before the document whose pointer they hold. FNumberCells falls with the remaining
// members, still before the edGrid it was given.
TDlgFlinnHsue::~TDlgFlinnHsue()
{
    pbFlinn->SetDiagramm(nullptr);
    pbHsue->SetDiagramm(nullptr);
    edGrid->ClearEvents();
    edDataDisplay->ClearEvents();
    FFlinnDiagramm.reset();
    FNadaiDiagramm.reset();
    FPlotInfo.reset();
    FFlinnSymbolWrapper.reset();
    FFlinnSymbolSizeWrapper.reset();
    FHsueSymbolWrapper.reset();
    FHsueSymbolSizeWrapper.reset();
}

// --- Form ----------------------------------------------------------------------------------------

void TDlgFlinnHsue::BuildForm()
{
    resize(1177, 519);
    auto* layout = new QHBoxLayout(this);
    // The window cannot be made smaller than the layout's minimum, so the fixed grid widths set in
    // AfterTranslation also limit how narrow it gets.
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    auto* inputs = new QVBoxLayout;
    edInputMode = new TVetoTabBar(this);
    edInputMode->setObjectName(QStringLiteral("edInputMode"));
    // Both tabs start without text, which AfterTranslation supplies. Their order is fixed: index 0
    // is axis lengths, index 1 elongations, as edInputModeChange reads them and as InputHasChanged
    // sets them from InputMode().
    edInputMode->addTab(QString());
    edInputMode->addTab(QString());
    edInputMode->setExpanding(false);
    inputs->addWidget(edInputMode);
    auto* grids = new QHBoxLayout;
    edGrid = new TDrawGrid(this);
    edGrid->setObjectName(QStringLiteral("edGrid"));
    // Three text columns and the button column that removes a row. The titles stay empty here
    // since they depend on the input mode and the language.
    edGrid->SetColumns({{"", taRightJustify, cbsAuto, 64},
                        {"", taRightJustify, cbsAuto, 64},
                        {"", taRightJustify, cbsAuto, 64},
                        {"", taCenter, cbsButtonColumn, 64}});
    edGrid->SetOption(goEditing, true);
    edGrid->SetOption(goRangeSelect, true);
    edGrid->SetOption(goColSizing, true);
    edGrid->SetOption(goAutoAdvanceRightDown, true);
    // The title line and one empty line to type into, the same as the input count plus 2 that
    // InputHasChanged sets for a document without rows.
    edGrid->SetRowCount(2);
    edDataDisplay = new TDrawGrid(this);
    edDataDisplay->setObjectName(QStringLiteral("edDataDisplay"));
    // Without a button column: the title loaders tell the two grids apart by their column count.
    edDataDisplay->SetColumns(
        {{"", taRightJustify, cbsAuto, 64}, {"", taRightJustify, cbsAuto, 64}, {"", taRightJustify, cbsAuto, 64}});
    edDataDisplay->SetRowCount(2);
    // Read-only: shown on the form's colour.
    edDataDisplay->setBackgroundRole(QPalette::Window);
    grids->addWidget(edGrid);
    grids->addWidget(edDataDisplay);
    inputs->addLayout(grids, 1);
    layout->addLayout(inputs);

    auto* pnDiagramme = new QWidget(this);
    pnDiagramme->setObjectName(QStringLiteral("pnDiagramme"));
    auto* diagramLayout = new QHBoxLayout(pnDiagramme);
    diagramLayout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Horizontal, pnDiagramme);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(BuildDiagramPanel(Splitter1, "pnFlinn", true));
    Splitter1->addWidget(BuildDiagramPanel(Splitter1, "pnHsue", false));
    // Only the second pane, the Nadai one, has a stretch factor, so it takes the width gained when
    // the window grows while the Flinn pane keeps its own.
    Splitter1->setStretchFactor(1, 1);
    diagramLayout->addWidget(Splitter1);
    layout->addWidget(pnDiagramme, 1);

    edGrid->OnDrawCell = [this](TDrawGrid*, int ACol, int ARow, const QRect& ARect, TCanvas& ACanvas)
    { edGridDrawCell(ACol, ARow, ARect, ACanvas); };
    edDataDisplay->OnDrawCell = [this](TDrawGrid*, int ACol, int ARow, const QRect& ARect, TCanvas& ACanvas)
    { edDataDisplayDrawCell(ACol, ARow, ARect, ACanvas); };
    BindInputGrid();
    // The guard's test takes in the text columns 0 to 2 and leaves out the button column.
    FNumberCells = std::make_unique<TNumberCellGuard>(*edGrid, [](int ACol) { return ACol <= CLastTextCol; });
    // The derived values stand beside their input rows: a line for every line of the input grid,
    // scrolled with it.
    connect(edGrid, &TDrawGrid::RowCountChanged, this, [this] { edDataDisplay->SetRowCount(edGrid->RowCount()); });
    // The two connections form a circle that ends by itself: a QScrollBar emits valueChanged only
    // when its value really changes, so the second bar's answer finds the first one already there.
    connect(edGrid->verticalScrollBar(), &QScrollBar::valueChanged, edDataDisplay->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(edDataDisplay->verticalScrollBar(), &QScrollBar::valueChanged, edGrid->verticalScrollBar(),
            &QScrollBar::setValue);

    // Connected after the tabs were added, because a QTabBar already emits currentChanged for its
    // first tab, and the grids and the document would not be ready for that.
    connect(edInputMode, &QTabBar::currentChanged, this, [this] { edInputModeChange(); });
    // Asked before the tab changes. A refusal leaves the tab where it is, so tab and document stay
    // in the same mode.
    edInputMode->OnChanging = [this](TVetoTabBar*, int, bool& AAllowChange) { AAllowChange = edInputModeChanging(); };
    connect(edFlinnColor, &TColorBox::SelectedChanged, this,
            [this] { FPlotInfo->SetFlinnColor(edFlinnColor->Selected()); });
    connect(edHsueColor, &TColorBox::SelectedChanged, this,
            [this] { FPlotInfo->SetNadaiColor(edHsueColor->Selected()); });
    // The box index is cast straight to the enum, so the items must stand in the order of TSymbol.
    // An index outside the enum throws instead of reaching the document.
    const auto symbolIndex = [](int AIndex)
    {
        if (AIndex < syTriangle || AIndex > syCircleFilled)
            throw Exception(Format("Symbol-Index (%d) außerhalb des gültigen Bereichs", {std::int64_t{AIndex}}));
        return TSymbol(AIndex);
    };
    // The same rule for the sizes: item order equals enum order from ssSmall to ssLarge.
    const auto sizeIndex = [](int AIndex)
    {
        if (AIndex < ssSmall || AIndex > ssLarge)
            throw Exception(Format("SymbolSize-Index (%d) außerhalb des gültigen Bereichs", {std::int64_t{AIndex}}));
        return TSymbolSize(AIndex);
    };
    connect(edFlinnSymbol, &QComboBox::currentIndexChanged, this,
            [this, symbolIndex](int AIndex) { FPlotInfo->SetFlinnSymbol(symbolIndex(AIndex)); });
    connect(edHsueSymbol, &QComboBox::currentIndexChanged, this,
            [this, symbolIndex](int AIndex) { FPlotInfo->SetNadaiSymbol(symbolIndex(AIndex)); });
    connect(edFlinnSymbolSize, &QComboBox::currentIndexChanged, this,
            [this, sizeIndex](int AIndex) { FPlotInfo->SetFlinnSymbolSize(sizeIndex(AIndex)); });
    connect(edHsueSymbolSize, &QComboBox::currentIndexChanged, this,
            [this, sizeIndex](int AIndex) { FPlotInfo->SetNadaiSymbolSize(sizeIndex(AIndex)); });
    // The two items carry the enum's values as their index, linear before logarithmic, which is
    // also the order of the texts in AfterTranslation.
    connect(edFlinnScaling, &QComboBox::currentIndexChanged, this,
            [this](int AIndex)
            {
                if (AIndex < fsLinear || AIndex > fsLogarithmic)
                    throw Exception(
                        Format("Scaling-Index (%d) außerhalb des gültigen Bereichs", {std::int64_t{AIndex}}));
                FPlotInfo->SetFlinnScaling(TFlinnScaling(AIndex));
            });
}

// Builds either diagram pane. AWithScaling does more than add the scaling box: it decides which
// set of object names and member pointers the new widgets get, true for Flinn and false for Hsue,
// so each value may be used once per window.
QWidget* TDlgFlinnHsue::BuildDiagramPanel(QWidget* AParent, const char* AName, bool AWithScaling)
{
    auto* panel = new QWidget(AParent);
    panel->setObjectName(QString::fromLatin1(AName));
    panel->setMinimumHeight(130);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    // At least the design width, and always room for the option boxes in the languages' texts.
    layout->addStrut(AWithScaling ? 361 : 130);
    auto* options = new QHBoxLayout;
    auto* symbol = new QComboBox(panel);
    // The symbols are drawn; the item texts behind them never show, so they must not widen the box.
    symbol->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    symbol->setMinimumContentsLength(3);
    auto* size = new QComboBox(panel);
    auto* color = new TColorBox(panel);
    auto* paintBox = new TDiagrammPaintBox(panel);
    options->addWidget(symbol);
    options->addWidget(size);
    options->addWidget(color);
    if (AWithScaling)
    {
        symbol->setObjectName(QStringLiteral("edFlinnSymbol"));
        size->setObjectName(QStringLiteral("edFlinnSymbolSize"));
        color->setObjectName(QStringLiteral("edFlinnColor"));
        paintBox->setObjectName(QStringLiteral("pbFlinn"));
        edFlinnScaling = new QComboBox(panel);
        edFlinnScaling->setObjectName(QStringLiteral("edFlinnScaling"));
        // Two blank items give the indices 0 and 1 something to select before the translated texts
        // arrive. They are added before BuildForm connects the box, so the jump to index 0 does
        // not reach the document that is still missing.
        edFlinnScaling->addItems({QString(), QString()});
        options->addWidget(edFlinnScaling);
        edFlinnSymbol = symbol;
        edFlinnSymbolSize = size;
        edFlinnColor = color;
        pbFlinn = paintBox;
    }
    else
    {
        symbol->setObjectName(QStringLiteral("edHsueSymbol"));
        size->setObjectName(QStringLiteral("edHsueSymbolSize"));
        color->setObjectName(QStringLiteral("edHsueColor"));
        paintBox->setObjectName(QStringLiteral("pbHsue"));
        edHsueSymbol = symbol;
        edHsueSymbolSize = size;
        edHsueColor = color;
        pbHsue = paintBox;
    }
    options->addStretch();
    layout->addLayout(options);
    // The diagram takes the height the row of option boxes leaves.
    layout->addWidget(paintBox, 1);
    return panel;
}

// The names given here are used again as plain strings in BuildMenus and AfterTranslation, so a
// renamed action has to be changed in all three places.
void TDlgFlinnHsue::BuildActions()
{
    NewAction("ActNew", &TDlgFlinnHsue::ActNewExecute);
    NewAction("ActOpen", &TDlgFlinnHsue::ActOpenExecute)->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    NewAction("ActSave", &TDlgFlinnHsue::ActSaveExecute);
    NewAction("ActSaveAs", &TDlgFlinnHsue::ActSaveAsExecute);
    NewAction("ActPaste", &TDlgFlinnHsue::ActPasteExecute);
    NewAction("ActAppend", &TDlgFlinnHsue::ActAppendExecute);
    NewAction("ActCopy", &TDlgFlinnHsue::ActCopyExecute);
    NewAction("ActClose", &TDlgFlinnHsue::ActCloseExecute);
    NewAction("ActClone", &TDlgFlinnHsue::ActCloneExecute);
    NewAction("ActFlinnSaveAs", &TDlgFlinnHsue::ActFlinnSaveAsExecute);
    NewAction("ActHsueSaveAs", &TDlgFlinnHsue::ActHsueSaveAsExecute);
    // Whether there is text to paste decides over the paste commands.
    connect(&ClipboardWatch(), &TClipboardWatch::Changed, this, &TDlgFlinnHsue::UpdateActions);
}

// Needs the actions of BuildActions and the widgets of BuildForm. The input grid's popup offers
// the same three commands as the edit menu, and each diagram's popup its own export.
void TDlgFlinnHsue::BuildMenus()
{
    QMenuBar* bar = MainMenu();
    NewMenu(bar, "mnDatei", {"ActNew", "ActOpen", "ActSave", "ActSaveAs", nullptr, "ActClose"});
    NewMenu(bar, "mnBearbeiten", {"ActCopy", "ActPaste", "ActAppend"});
    NewMenu(bar, "mnDiagramme", {"ActFlinnSaveAs", "ActHsueSaveAs"});
    NewMenu(bar, "mnFenster", {"ActClone"});
    SetPopupMenu(edGrid, NewMenu(this, "pmDaten", {"ActCopy", "ActPaste", "ActAppend"}));
    SetPopupMenu(pbFlinn, NewMenu(this, "pmFlinn", {"ActFlinnSaveAs"}));
    SetPopupMenu(pbHsue, NewMenu(this, "pmHsue", {"ActHsueSaveAs"}));
}

// The null tests let this run before the constructor has made the document and the wrappers. The
// texts come first and the widths last, because the widths are measured from the new texts.
void TDlgFlinnHsue::AfterTranslation()
{
    TDlgBase::AfterTranslation();
    SetBaseCaption(tr("Achsenverhältnisse elliptischer Körper"));
    TranslateTabControl(edInputMode, {tr("Achsenlängen"), tr("Elongationen")}, false);
    // Only the size boxes show words and have to be filled again; the symbol boxes show drawings
    // that do not depend on the language.
    if (FFlinnSymbolSizeWrapper)
        FFlinnSymbolSizeWrapper->Reload();
    if (FHsueSymbolSizeWrapper)
        FHsueSymbolSizeWrapper->Reload();
    TranslateStrings(edFlinnScaling, {tr("Linear"), tr("Logarithmisch")});
    // Without a document the axis titles go to the input grid, which fits tab 0, the one selected
    // in a new window.
    const bool elongations = FPlotInfo && FPlotInfo->InputMode() == fhimElongationen;
    if (elongations)
    {
        LoadGridTitlesElong(edGrid);
        LoadGridTitlesAchsen(edDataDisplay);
    }
    else
    {
        LoadGridTitlesAchsen(edGrid);
        LoadGridTitlesElong(edDataDisplay);
    }
    // Each name must match one given in BuildActions: findChild returns null for an unknown name,
    // and the loop below uses the result without a test.
    const std::pair<const char*, QString> captions[] = {
        {"ActNew", tr("Neu")},
        {"ActOpen", tr("Öffnen")},
        {"ActSave", tr("Speichern")},
        {"ActSaveAs", tr("Speichern &als...")},
        {"ActPaste", tr("Einfügen")},
        {"ActAppend", tr("Hinzufügen")},
        {"ActCopy", tr("Kopieren")},
        {"ActClose", tr("Schließen")},
        {"ActClone", tr("Klonen")},
        {"ActFlinnSaveAs", tr("Flinn-Diagramm speichern als ...")},
        {"ActHsueSaveAs", tr("Nadai-Diagramm speichern als ...")},
    };
    for (const auto& [name, caption] : captions)
        findChild<QAction*>(name)->setText(caption);
    findChild<QAction*>("ActOpen")->setToolTip(tr("Öffnen"));
    // The names come from BuildMenus and are looked up without a null test as well.
    const std::pair<const char*, QString> menus[] = {
        {"mnDatei", tr("Datei")},
        {"mnBearbeiten", tr("Bearbeiten")},
        {"mnDiagramme", tr("Diagramme")},
        {"mnFenster", tr("Fenster")},
    };
    for (const auto& [name, title] : menus)
        findChild<QMenu*>(name)->setTitle(title);
    // The grids show every column whole, at the widths their titles and texts need; the diagrams
    // take what is left.
    for (TDrawGrid* grid : {edGrid, edDataDisplay})
        grid->setFixedWidth(grid->NeededWidth());
    // Lets each box grow to its longest text in the current language and then holds that width as
    // the minimum. The two symbol boxes are left out since their width was set by contents length
    // in BuildDiagramPanel.
    for (QComboBox* box : std::initializer_list<QComboBox*>{edFlinnSymbolSize, edFlinnScaling, edHsueSymbolSize,
                                                            edFlinnColor, edHsueColor})
    {
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        box->setMinimumWidth(box->sizeHint().width());
    }
    // Keeps both tab titles readable in full when the window is made narrow.
    edInputMode->setMinimumWidth(edInputMode->sizeHint().width());
}

// Captions and patterns alternate in the list. Open, Save and Save as share this filter.
QString TDlgFlinnHsue::FileFilter() const
{
    return BuildFilter(
        {tr("Flinn-/Nadai-Diagramm"), QStringLiteral("*.fnd"), tr("Alle Dateien"), QStringLiteral("*.*")});
}

// Serves either grid: the input grid while axes are typed, the display grid while elongations are.
// Title 3 is set only where a fourth column exists, which is the input grid with its button.
void TDlgFlinnHsue::LoadGridTitlesAchsen(TDrawGrid* AGrid)
{
    AGrid->SetColumnTitle(0, tr("Lang").toStdString());
    AGrid->SetColumnTitle(1, tr("Mittel").toStdString());
    AGrid->SetColumnTitle(2, tr("Kurz").toStdString());
    if (AGrid->ColCount() > 3)
        AGrid->SetColumnTitle(3, tr("Entfernen").toStdString());
}

// The counterpart for elongations. They are titled in percent, and edDataDisplayDrawCell
// multiplies the ellipsoid's values by 100 to fit that title.
void TDlgFlinnHsue::LoadGridTitlesElong(TDrawGrid* AGrid)
{
    AGrid->SetColumnTitle(0, "E1 [%]");
    AGrid->SetColumnTitle(1, "E2 [%]");
    AGrid->SetColumnTitle(2, "E3 [%]");
    if (AGrid->ColCount() > 3)
        AGrid->SetColumnTitle(3, tr("Entfernen").toStdString());
}

// Looks at the clipboard alone. It runs on clipboard changes, from the file status callback and
// once at the end of construction; the other commands keep their state.
void TDlgFlinnHsue::UpdateActions()
{
    const bool hasText = ClipboardHasText();
    findChild<QAction*>("ActPaste")->setEnabled(hasText);
    findChild<QAction*>("ActAppend")->setEnabled(hasText);
}

// --- Document signals ----------------------------------------------------------------------------

void TDlgFlinnHsue::InputHasChanged()
{
    {
        // Without the blocker, moving the tab would already run edInputModeChange through
        // currentChanged. The inner scope ends the blocking before the direct call below.
        const QSignalBlocker blocker(edInputMode);
        edInputMode->setCurrentIndex(FPlotInfo->InputMode());
    }
    // Called directly so that the titles are set even when the tab index did not move. The
    // document is handed the mode it already has.
    edInputModeChange();
    // The title, the rows and the empty line below them that the next row is typed into: there
    // after every Open, paste and Delete as in a new window.
    edGrid->SetRowCount(FPlotInfo->GetInputCount() + 2);
    edGrid->Invalidate();
    FEllipsoidsToDisplay.clear();
    for (std::int32_t row = 0; row < FPlotInfo->GetInputCount(); ++row)
        FEllipsoidsToDisplay.push_back(FPlotInfo->GetEllipsoid(row));
    edDataDisplay->Invalidate();
    pbFlinn->update();
    pbHsue->update();
}

void TDlgFlinnHsue::FlinnOptionsHaveChanged()
{
    // Showing the document's options is no edit of them.
    const QSignalBlocker color(edFlinnColor);
    // The blockers last until the end of the function. Each of these boxes has a handler that
    // would write the shown value back into the document.
    const QSignalBlocker symbol(edFlinnSymbol);
    const QSignalBlocker size(edFlinnSymbolSize);
    const QSignalBlocker scaling(edFlinnScaling);
    edFlinnColor->SetSelected(FPlotInfo->FlinnColor());
    // The enum values serve directly as box indices, the reverse of the casts in BuildForm.
    edFlinnSymbol->setCurrentIndex(FPlotInfo->FlinnSymbol());
    edFlinnSymbolSize->setCurrentIndex(FPlotInfo->FlinnSymbolSize());
    edFlinnScaling->setCurrentIndex(FPlotInfo->FlinnScaling());
    pbFlinn->update();
}

// The widgets and pane named Hsue show the document's Nadai options. There is no scaling here, as
// only the Flinn diagram has that choice.
void TDlgFlinnHsue::NadaiOptionsHaveChanged()
{
    const QSignalBlocker color(edHsueColor);
    const QSignalBlocker symbol(edHsueSymbol);
    const QSignalBlocker size(edHsueSymbolSize);
    edHsueColor->SetSelected(FPlotInfo->NadaiColor());
    edHsueSymbol->setCurrentIndex(FPlotInfo->NadaiSymbol());
    edHsueSymbolSize->setCurrentIndex(FPlotInfo->NadaiSymbolSize());
    pbHsue->update();
}

// --- Input mode ----------------------------------------------------------------------------------

bool TDlgFlinnHsue::edInputModeChanging()
{
    // Changing the mode counts as giving up the present input, so the user is asked as before New
    // or Open. False keeps the old tab.
    return MayDiscardChanges(*FPlotInfo);
}

// Gives the input grid the titles of the chosen form and the display grid those of the other one,
// then passes the mode on. It is reached from the tab signal, from the constructor and from
// InputHasChanged, so it must also work when the mode is already set.
void TDlgFlinnHsue::edInputModeChange()
{
    switch (edInputMode->currentIndex())
    {
    case 0:
        LoadGridTitlesAchsen(edGrid);
        LoadGridTitlesElong(edDataDisplay);
        if (FPlotInfo)
            FPlotInfo->SetInputMode(fhimAchsen);
        break;
    case 1:
        LoadGridTitlesElong(edGrid);
        LoadGridTitlesAchsen(edDataDisplay);
        if (FPlotInfo)
            FPlotInfo->SetInputMode(fhimElongationen);
        break;
    // Also met by index -1, which a QTabBar reports when no tab is current.
    default:
        throw Exception(
            Format("Unerwarteter Tabindex (%d) in edInputModeChange", {std::int64_t{edInputMode->currentIndex()}}));
    }
}

// --- Input grid ----------------------------------------------------------------------------------

void TDlgFlinnHsue::BindInputGrid()
{
    // The line below the rows becomes a row with the first text typed into it, not when an editor
    // merely opens there (Tab and Enter open one on their way): a row made by that stayed blank.
    edGrid->OnGetEditText = [this](TDrawGrid*, int ACol, int ARow, std::string& AValue)
    {
        AValue.clear();
        if (ARow >= 1 && ARow - 1 < FPlotInfo->GetInputCount() && ACol >= 0 && ACol <= CLastTextCol)
            AValue = FPlotInfo->GetAchse(ARow - 1, ACol + 1);
    };
    edGrid->OnSetEditText = [this](TDrawGrid*, int ACol, int ARow, const std::string& AValue)
    {
        const bool newRow = ARow - 1 >= FPlotInfo->GetInputCount();
        if (ARow >= 1 && ACol >= 0 && ACol <= CLastTextCol && !(newRow && AValue.empty()))
            FPlotInfo->SetAchse(ARow - 1, ACol + 1, AValue);
    };
    edGrid->OnButtonClick = [this](TDrawGrid*, int ACol, int ARow) { edGridButtonClick(ACol, ARow); };
    edGrid->OnKeyDown = [this](TDrawGrid*, int& AKey, Qt::KeyboardModifiers) { edGridKeyDown(AKey); };
    // Acceptance depends on the type of the dragged object alone; whether it carries usable rows
    // is settled on the drop.
    edGrid->OnDragOver = [](TDrawGrid*, TObject* ASource, int, int, bool& AAccept)
    { AAccept = dynamic_cast<TDDISpreadsheetSelection*>(ASource) != nullptr; };
    edGrid->OnDragDrop = [this](TDrawGrid*, TObject* ASource, int, int)
    {
        auto* selection = dynamic_cast<TDDISpreadsheetSelection*>(ASource);
        if (selection == nullptr || selection->Container() == nullptr)
            return;
        // With the control key held the dropped rows are added, otherwise they replace the present
        // ones, like the commands Append and Paste.
        const TImportMode mode = selection->KeyControlPressed() ? imAppend : imReplace;
        // Dropped cells are taken as pasted rows are: what fits, after the rest was told.
        const std::optional<TDataImportContainer> rows =
            RowsToImport(this, *selection->Container(), TPlotInfoFlinnHsue::RowLayout(FPlotInfo->InputMode()),
                         RowText(), TImportSource::Cells);
        // The rows are read first, so that nobody is asked about discarding data for a drop that
        // brings nothing. Either refusal leaves document and guard untouched.
        if (!rows || !MayImport(*FPlotInfo, mode))
            return;
        // Comes before the document takes the rows and after both refusals, in the same order as
        // in DoImportFromClipboard.
        FNumberCells->Forget();
        FPlotInfo->ImportData(*rows, mode);
    };
}

void TDlgFlinnHsue::edGridDrawCell(int ACol, int ARow, const QRect& ARect, TCanvas& ACanvas)
{
    // Draws no text for the title line, the button column and the blank line below the rows. The
    // last test also keeps GetAchse from being asked for a row that does not exist.
    if (ARow < 1 || ACol > CLastTextCol || ARow - 1 >= FPlotInfo->GetInputCount())
        return;
    DrawGridCellText(*edGrid, ACanvas, ARect, ACol, FPlotInfo->GetAchse(ARow - 1, ACol + 1), true);
}

void TDlgFlinnHsue::edGridButtonClick(int ACol, int ARow)
{
    if (ACol == CButtonCol && ARow >= 1)
        FPlotInfo->DeleteRow(ARow - 1);
}

// Takes a document row counted from 0, unlike the cell handlers, which take grid lines. Only the
// presence of the three texts counts here, not whether they read as numbers.
bool TDlgFlinnHsue::RowIsComplete(int ARow) const
{
    if (ARow < 0 || ARow >= FPlotInfo->GetInputCount())
        return false;
    for (int index = 1; index <= 3; ++index)
        if (FPlotInfo->GetAchse(ARow, index).empty())
            return false;
    return true;
}

// The key is passed by reference so that the helper can change it before the grid acts on it.
void TDlgFlinnHsue::edGridKeyDown(int& AKey)
{
    // Blank rows also moved the derived values beside the wrong rows.
    RefuseDownPastUnfinishedRow(*edGrid, AKey, FPlotInfo->GetInputCount(),
                                [this](int ARow) { return RowIsComplete(ARow); });
}

// --- Derived values ------------------------------------------------------------------------------

void TDlgFlinnHsue::edDataDisplayDrawCell(int ACol, int ARow, const QRect& ARect, TCanvas& ACanvas)
{
    // Beside its input row; blank where that row gives no ellipsoid.
    if (ARow < 1 || ACol < 0 || ACol > 2 || ARow > static_cast<int>(FEllipsoidsToDisplay.size()) ||
        !FEllipsoidsToDisplay[static_cast<std::size_t>(ARow - 1)])
        return;
    const TEllipsoid& ellipsoid = *FEllipsoidsToDisplay[static_cast<std::size_t>(ARow - 1)];
    const TFormatSettings settings = LocaleFormatSettings();
    std::string text;
    // The display shows the opposite of what is typed: elongations for typed axes, axes for typed
    // elongations.
    if (FPlotInfo->InputMode() == fhimAchsen)
    {
        const double elongation = ACol == 0   ? ellipsoid.GetElongation1()
                                  : ACol == 1 ? ellipsoid.GetElongation2()
                                              : ellipsoid.GetElongation3();
        // The ellipsoid gives the elongation as a fraction: 0.25 becomes 25 and is shown without
        // decimals under the percent title.
        text = Format("%2.0f", {elongation * 100}, settings);
    }
    else
    {
        const double axis = ACol == 0   ? ellipsoid.LangeAchse()
                            : ACol == 1 ? ellipsoid.MittlereAchse()
                                        : ellipsoid.KurzeAchse();
        text = FloatToStr(axis, settings);
    }
    DrawGridCellText(*edDataDisplay, ACanvas, ARect, ACol, text);
}

// --- Commands ------------------------------------------------------------------------------------

void TDlgFlinnHsue::closeEvent(QCloseEvent* AEvent)
{
    // An ignored close event keeps the window open. The close command goes through close() and so
    // meets the same question.
    if (!MayDiscardChanges(*FPlotInfo))
    {
        AEvent->ignore();
        return;
    }
    TDlgBase::closeEvent(AEvent);
}

void TDlgFlinnHsue::ActNewExecute()
{
    if (!MayDiscardChanges(*FPlotInfo))
        return;
    // Placed after the question, so that a refused New leaves the guard's state as it was.
    FNumberCells->Forget();
    FPlotInfo->Reset();
}

void TDlgFlinnHsue::ActOpenExecute()
{
    // Asked before the file dialog opens, so that nobody picks a file only to be told afterwards
    // that changes would be lost.
    if (!MayDiscardChanges(*FPlotInfo))
        return;
    TFileDialogOptions options;
    options.Title = tr("Öffnen");
    options.Filter = FileFilter();
    options.DefaultExt = QStringLiteral("fnd");
    if (!ChooseFileToOpen(options))
        return;
    // Reached only once a file has been chosen; cancelling the dialog changes nothing.
    FNumberCells->Forget();
    FPlotInfo->LoadFromFile(options.FileName);
}

void TDlgFlinnHsue::ActSaveExecute()
{
    SaveDocument(*FPlotInfo, FileFilter(), QStringLiteral("fnd"));
}

void TDlgFlinnHsue::ActSaveAsExecute()
{
    SaveDocumentAs(*FPlotInfo, FileFilter(), QStringLiteral("fnd"));
}

// Shared by Paste and Append, which differ only in the mode. The column layout depends on the
// input mode, so the same clipboard text is read as axes or as elongations according to the tab.
void TDlgFlinnHsue::DoImportFromClipboard(TImportMode AImportMode)
{
    const std::optional<TDataImportContainer> rows =
        ClipboardRowsToImport(this, TPlotInfoFlinnHsue::RowLayout(FPlotInfo->InputMode()), RowText());
    // No rows or a refused question ends the import before anything has changed.
    if (!rows || !MayImport(*FPlotInfo, AImportMode))
        return;
    FNumberCells->Forget();
    FPlotInfo->ImportData(*rows, AImportMode);
}

QString TDlgFlinnHsue::RowText() const
{
    return FPlotInfo->InputMode() == fhimAchsen ? tr("drei Achsen") : tr("drei Elongationen in Prozent");
}

void TDlgFlinnHsue::ActPasteExecute()
{
    DoImportFromClipboard(imReplace);
}

void TDlgFlinnHsue::ActAppendExecute()
{
    DoImportFromClipboard(imAppend);
}

void TDlgFlinnHsue::ActCopyExecute()
{
    // Exports from the document as a whole; the range selected in the grid plays no part.
    CopyTableToClipboard(*FPlotInfo->CreateExportData());
}

void TDlgFlinnHsue::ActCloseExecute()
{
    close();
}

void TDlgFlinnHsue::ActCloneExecute()
{
    // The clone gets the same parent as this window and a document of its own, so later edits in
    // one do not show in the other.
    auto* clone = TDlgBase::CreateForm<TDlgFlinnHsue>(parentWidget());
    clone->FPlotInfo->LoadCopyOf(*FPlotInfo, true);
    // Hands on the close callback, so that whoever waits for this window's closing hears of the
    // clone's too.
    clone->SetOnClose(OnClose());
    clone->show();
}

void TDlgFlinnHsue::ActFlinnSaveAsExecute()
{
    // Exports the very diagram object shown in the pane, so the picture carries the current
    // options. The equal sides give a square picture.
    SaveDiagramm(*FFlinnDiagramm, this, 1000, 1000, dkColor);
}

void TDlgFlinnHsue::ActHsueSaveAsExecute()
{
    // The command carries the name Hsue, but what it saves is the Nadai diagram.
    SaveDiagramm(*FNadaiDiagramm, this, 1000, 1000, dkColor);
}
