/*
 * Runs a window that turns a typed, pasted or loaded list of angles into a rose diagram and a
 * table of classes with their percentages. FPlotInfo holds the document: the settings controls
 * write into it through their change handlers, and its broadcasts come back through
 * RichtungsroseHasChanged and InputHasChanged, which refresh grids, plot and actions.
 * UpdateDisplay goes the other way and sets the controls from the document with their signals
 * blocked, so that nothing is written back. The window and the picture export draw through the
 * same FDiagrammPlot. The controls are built before the document, so their handlers must not fire
 * until the constructor has made FPlotInfo.
 */
#include "UI/Richtungsrose/DlgRichtungsroseV1.h"

#include "Mathematik/RunTime.h"
#include "Model/Base/Canvas.h"
#include "Model/Base/DiagrammRenderer.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Base/RenderItemsNetz.h"
#include "Model/Richtungsrose/PlotInfoRichtungsrose.h"
#include "Model/Richtungsrose/RenderItemsRichtungsroseV1.h"
#include "UI/Base/ActionButton.h"
#include "UI/Base/ClipboardTable.h"
#include "UI/Base/ColorBox.h"
#include "UI/Base/DiagrammExport.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/ImportQuestion.h"
#include "UI/Base/Named.h"
#include "UI/Base/NumberField.h"
#include "UI/Base/RenderItemEditor.h"
#include "UI/Richtungsrose/RenderListBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// The callbacks are registered and unregistered under this window and this number; the destructor
// has to pass the same pair as the constructor.
constexpr int CCookie = 1;
// The divisors of 360, so that whole classes fill the circle: 20 degrees gives 18 of them. A size
// such as 7 would leave a remainder of 3 degrees.
constexpr int CClassSizes[] = {1,  2,  3,  4,  5,  6,  8,  9,  10, 12,  15,  18,
                               20, 24, 30, 36, 40, 45, 60, 72, 90, 120, 180, 360};

// The angle grid takes digits only: no sign and no decimal separator.
class TDigitsOnlyDelegate : public TDrawGridDelegate
{
public:
    using TDrawGridDelegate::TDrawGridDelegate;

    // The base class decides which editor a cell gets; a line edit additionally receives the
    // validator, any other editor is returned as it came. The pattern has to match the whole text,
    // and it also matches an empty one, so a cell can be cleared. It limits the characters, not
    // the size of the number.
    QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem& AOption,
                          const QModelIndex& AIndex) const override
    {
        QWidget* editor = TDrawGridDelegate::createEditor(AParent, AOption, AIndex);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), line));
        return editor;
    }
};

// The plot is drawn by the window: a white disc under the rose, or the note that the data are
// invalid.
class TPlotBox : public QWidget
{
public:
    using TOnPaint = std::function<void(QPainter&)>;
    // The box keeps the drawing function for its whole life. The function captures the window,
    // which is why the box has to be a child within that window.
    TPlotBox(QWidget* AParent, TOnPaint AOnPaint) : QWidget(AParent), FOnPaint(std::move(AOnPaint)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        // A widget may be painted only during its paint event, so the painter lives just for this
        // call. Code that wants a new picture calls update() on the box instead of drawing.
        QPainter painter(this);
        FOnPaint(painter);
    }

private:
    TOnPaint FOnPaint;
};

// A label over its control, in a column of the settings panel.
void AddLabelled(QVBoxLayout* ALayout, QLabel* ALabel, QWidget* AControl)
{
    ALayout->addWidget(ALabel);
    ALayout->addWidget(AControl);
}
} // namespace

TDlgRichtungsrose::TDlgRichtungsrose(QWidget* AOwner) : TDlgBase(AOwner)
{
    // The order matters: the angle panel puts ActRemoveAngle on a button, so the actions come
    // first, and the menus are attached to the two grids and the plot, so they come after the
    // form.
    BuildActions();
    BuildForm();
    BuildMenus();
    pnInkrement->hide();

    // From here on the handlers of the controls have a document to write to. The three callbacks
    // capture this window and are taken back in the destructor.
    FPlotInfo = std::make_unique<TPlotInfoRichtungsrose>();
    FPlotInfo->Richtungsrose().ChangeBroadcast().RegisterCallback(
        this, [this](int, TObject*) { RichtungsroseHasChanged(); }, CCookie);
    FPlotInfo->InputHasChanged().RegisterCallback(
        this, [this](int, TObject*) { InputHasChanged(); }, CCookie);
    FPlotInfo->FileStatusHasChanged().RegisterCallback(
        this, [this](int ACookie, TObject* APayload) { FileStatusHasChanged(ACookie, APayload); }, CCookie);
    FRenderItemEditorManager = std::make_unique<TRenderItemEditorManager>();
    SetupRenderItemEditorInfos();
    FRenderItemEditorManager->SetOnEditorHasChanged([this](QWidget*) { pbPlot->update(); });
    FDiagrammPlot = std::make_unique<TDiagrammRenderer>(FPlotInfo->Projector());
    LoadRendererInListBox();
    BindAngleGrid();

    // Called by hand, because the size of 20 was selected before the signal was connected. It
    // brings size and offset limit into line and fills the increment list with 1, 2, 4, 5 and 10.
    // No increment was shown before, so the largest, 10, is applied.
    edClassSizeChange();
    // Replaces the 10 just chosen by 5. The signal is live here, so edInkrementChange carries the
    // value into the document.
    edInkrement->setCurrentIndex(edInkrement->findText(QStringLiteral("5")));
    RichtungsroseHasChanged();
    connect(&ClipboardWatch(), &TClipboardWatch::Changed, this, [this] { ActionListUpdate(); });
    // The angle grid counts as left only when the focus goes from a widget for which GridHasFocus
    // holds to one for which it does not. A move between two widgets that both count as the grid
    // does not run edAnglesExit. The connection is kept because the destructor must cut it early.
    FFocusConnection = connect(qApp, &QApplication::focusChanged, this,
                               [this](QWidget* AOld, QWidget* ANow)
                               {
                                   if (GridHasFocus(AOld) && !GridHasFocus(ANow))
                                       edAnglesExit();
                               });
    ActionListUpdate();
    // The controls' first settings are the document's own: nothing of the user's is in it yet.
    FPlotInfo->SetDataIsUnsavedAndSignal(false);
}

TDlgRichtungsrose::~TDlgRichtungsrose()
{
    // Focus moves while the base class takes the window apart; this part is gone by then.
    disconnect(FFocusConnection);
    edAngles->ClearEvents();
    gdKlassen->ClearEvents();
    // The callbacks reach into the controls and into FPlotInfo, so they are withdrawn while both
    // still exist.
    FPlotInfo->Richtungsrose().ChangeBroadcast().UnregisterCallback(this, CCookie);
    FPlotInfo->InputHasChanged().UnregisterCallback(this, CCookie);
    FPlotInfo->FileStatusHasChanged().UnregisterCallback(this, CCookie);
    // The renderer was made from the projector of FPlotInfo, and the editor manager works on
    // render items of its list. Both therefore go before the document they refer to.
    FDiagrammPlot.reset();
    FRenderItemEditorManager.reset();
    FPlotInfo.reset();
}

// The one place where closing asks about unsaved changes. Ignoring the event keeps the window open
// with its data as they are; the base class sees the event only after the user has agreed.
void TDlgRichtungsrose::closeEvent(QCloseEvent* AEvent)
{
    if (!MayDiscardChanges(*FPlotInfo))
    {
        AEvent->ignore();
        return;
    }
    TDlgBase::closeEvent(AEvent);
}

// --- Building --------------------------------------------------------------------------------

void TDlgRichtungsrose::BuildActions()
{
    using T = TDlgRichtungsrose;
    // The strings are the names under which BuildMenus lists the actions, so a renamed action has
    // to be renamed there too.
    ActFileOpen = NewAction("ActFileOpen", &T::ActFileOpenExecute);
    ActFileAppend = NewAction("ActFileAppend", &T::ActFileAppendExecute);
    ActSaveAs = NewAction("ActSaveAs", &T::ActSaveAsExecute);
    ActClose = NewAction("ActClose");
    // Goes through close() so that closeEvent can still refuse.
    connect(ActClose, &QAction::triggered, this, [this] { close(); });
    ActCopyAngleClasses = NewAction("ActCopyAngleClasses", &T::ActCopyAngleClassesExecute);
    ActCopyAngles = NewAction("ActCopyAngles", &T::ActCopyAnglesExecute);
    ActAnglePaste = NewAction("ActAnglePaste", &T::ActAnglePasteExecute);
    ActAngleAppend = NewAction("ActAngleAppend", &T::ActAngleAppendExecute);
    ActLinearPaste = NewAction("ActLinearPaste");
    ActLinearAppend = NewAction("ActLinearAppend");
    ActPlanePaste = NewAction("ActPlanePaste");
    ActPlaneAppend = NewAction("ActPlaneAppend");
    // The first flag selects planes instead of lines, the second appends instead of replacing. One
    // method thus serves the four actions: false and true, for example, appends lines.
    connect(ActLinearPaste, &QAction::triggered, this, [this] { PasteLineareFromClipboard(false, false); });
    connect(ActLinearAppend, &QAction::triggered, this, [this] { PasteLineareFromClipboard(false, true); });
    connect(ActPlanePaste, &QAction::triggered, this, [this] { PasteLineareFromClipboard(true, false); });
    connect(ActPlaneAppend, &QAction::triggered, this, [this] { PasteLineareFromClipboard(true, true); });
    ActSavePlotAs = NewAction("ActSavePlotAs", &T::ActSavePlotAsExecute);
    ActClone = NewAction("ActClone", &T::ActCloneExecute);
    ActRemoveAngle = NewAction("ActRemoveAngle", &T::ActRemoveAngleExecute);
}

void TDlgRichtungsrose::BuildForm()
{
    setObjectName(QStringLiteral("DlgRichtungsrose"));
    resize(1133, 592);
    setMinimumSize(750, 400);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    QWidget* pnWinkel = BuildAnglePanel();
    auto* pnPlot = Named(new QWidget(splitter), "pnPlot");
    pbPlot = Named(new TPlotBox(pnPlot, [this](QPainter& APainter) { pbPlotPaint(APainter); }), "pbPlot");
    pbPlot->setMinimumSize(100, 100);
    auto* plotLayout = new QVBoxLayout(pnPlot);
    plotLayout->setContentsMargins(0, 0, 0, 0);
    plotLayout->addWidget(pbPlot);
    QWidget* pnConfig = BuildConfigPanel();
    QWidget* pnKlassen = BuildClassPanel();
    // The panels were created with the window as parent and move into the splitter here. pnPlot
    // was already created inside it; adding it again moves it behind pnWinkel, so the order from
    // left to right is angles, plot, settings, classes.
    splitter->addWidget(pnWinkel);
    splitter->addWidget(pnPlot);
    splitter->addWidget(pnConfig);
    splitter->addWidget(pnKlassen);
    // Index 1 is the plot in the order just set. As the other panels keep a stretch of 0, the plot
    // takes the width gained when the window grows.
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
}

QWidget* TDlgRichtungsrose::BuildAnglePanel()
{
    auto* pnWinkel = Named(new QWidget(this), "pnWinkel");
    edAngles = Named(new TDrawGrid(pnWinkel), "edAngles");
    edAngles->setItemDelegate(new TDigitsOnlyDelegate(edAngles));
    edAngles->SetColumns({{"", taRightJustify, cbsAuto, 128}});
    edAngles->SetColumnWidestText(0, "360");
    edAngles->SetOption(goEditing, true);
    edAngles->SetOption(goDrawFocusSelected, true);
    edAngles->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* btnRemoveAngle = Named(new TActionButton(ActRemoveAngle, pnWinkel), "btnRemoveAngle");
    auto* layout = new QVBoxLayout(pnWinkel);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(edAngles, 1);
    layout->addWidget(btnRemoveAngle);
    // The 4 pixels are the left and right margin of 2 each. A grid that needs 200 makes the panel
    // at least 204 wide, one that needs 150 leaves it at 186.
    pnWinkel->setMinimumWidth(std::max(186, edAngles->NeededWidth() + 4));
    return pnWinkel;
}

QWidget* TDlgRichtungsrose::BuildConfigPanel()
{
    auto* pnConfig = Named(new QWidget(this), "pnConfig");
    lblDataKind = Named(new QLabel(pnConfig), "lblDataKind");
    edDataKind = Named(new QComboBox(pnConfig), "edDataKind");
    lblDiagrammKind = Named(new QLabel(pnConfig), "lblDiagrammKind");
    edDiagrammKind = Named(new QComboBox(pnConfig), "edDiagrammKind");
    lblClassSize = Named(new QLabel(pnConfig), "lblClassSize");
    edClassSize = Named(new QComboBox(pnConfig), "edClassSize");
    for (const int size : CClassSizes)
        edClassSize->addItem(QString::number(size));
    // Selected before the signals are connected further down: edClassSizeChange would use
    // FPlotInfo, which does not exist yet. The constructor makes up for it by calling the handler.
    edClassSize->setCurrentIndex(edClassSize->findText(QStringLiteral("20")));
    lblOffset = Named(new QLabel(pnConfig), "lblOffset");
    edOffset = Named(new TNumberSpinBox(qkAngle, pnConfig), "edOffset");
    // A first limit only. edClassSizeChange and UpdateDisplay lower or raise the maximum to one
    // less than the class size, 19 for a size of 20.
    edOffset->setRange(0, 180);
    edOffset->setAlignment(Qt::AlignRight);
    // Label and list sit in a panel of their own so that both appear and vanish together; they
    // matter only for floating borders.
    pnInkrement = Named(new QWidget(pnConfig), "pnInkrement");
    lblInkrement = Named(new QLabel(pnInkrement), "lblInkrement");
    edInkrement = Named(new QComboBox(pnInkrement), "edInkrement");
    auto* inkrementLayout = new QVBoxLayout(pnInkrement);
    inkrementLayout->setContentsMargins(0, 0, 0, 0);
    AddLabelled(inkrementLayout, lblInkrement, edInkrement);
    edDiagrammContent = Named(new QListWidget(pnConfig), "edDiagrammContent");
    edRenderItemInfo = Named(new QScrollArea(pnConfig), "edRenderItemInfo");
    edRenderItemInfo->setWidgetResizable(true);
    // Created without a parent because the scroll area takes ownership in setWidget. The editors
    // of the selected render item are later placed in this panel.
    edRenderItemPanel = Named(new QWidget, "edRenderItemPanel");
    edRenderItemInfo->setWidget(edRenderItemPanel);

    auto* layout = new QVBoxLayout(pnConfig);
    layout->setContentsMargins(2, 2, 2, 2);
    AddLabelled(layout, lblDataKind, edDataKind);
    AddLabelled(layout, lblDiagrammKind, edDiagrammKind);
    AddLabelled(layout, lblClassSize, edClassSize);
    AddLabelled(layout, lblOffset, edOffset);
    layout->addWidget(pnInkrement);
    layout->addWidget(edDiagrammContent, 1);
    layout->addWidget(edRenderItemInfo, 1);
    // In a vertical layout a strut sets a minimum width: 215 plus the two margins of 2 gives 219
    // for the panel.
    layout->addStrut(219 - 4);

    connect(edDataKind, &QComboBox::currentIndexChanged, this, [this] { edDataKindChange(); });
    connect(edDiagrammKind, &QComboBox::currentIndexChanged, this, [this] { edDiagrammKindChange(); });
    connect(edClassSize, &QComboBox::currentIndexChanged, this, [this] { edClassSizeChange(); });
    connect(edInkrement, &QComboBox::currentIndexChanged, this, [this] { edInkrementChange(); });
    connect(edOffset, &QSpinBox::valueChanged, this, [this] { edOffsetChange(); });
    // Two separate signals: moving to another row changes which editors are shown, while a changed
    // item, such as a toggled check mark, changes the render list and repaints the plot.
    connect(edDiagrammContent, &QListWidget::currentRowChanged, this, [this] { edDiagrammContentClick(); });
    connect(edDiagrammContent, &QListWidget::itemChanged, this, [this] { edDiagrammContentClickCheck(); });
    return pnConfig;
}

QWidget* TDlgRichtungsrose::BuildClassPanel()
{
    auto* pnKlassen = Named(new QWidget(this), "pnKlassen");
    gdKlassen = Named(new TDrawGrid(pnKlassen), "gdKlassen");
    gdKlassen->SetColumns({{"", taRightJustify, cbsAuto, 85}, {"", taRightJustify, cbsAuto, 84}});
    gdKlassen->SetColumnWidestText(0, "360 ° ...  720 °");
    // Formatted with the user's locale, as the decimal sign belongs to the width being measured;
    // 100 percent is the longest value a share can take.
    gdKlassen->SetColumnWidestText(1, Format("%f %%", {100.0}, LocaleFormatSettings()));
    gdKlassen->OnDrawCell = [this](TDrawGrid*, int ACol, int ARow, const QRect& ARect, TCanvas& ACanvas)
    { gdKlassenDrawCell(ACol, ARow, ARect, ACanvas); };
    auto* layout = new QVBoxLayout(pnKlassen);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(gdKlassen);
    return pnKlassen;
}

void TDlgRichtungsrose::BuildMenus()
{
    mnFile = NewMenu(MainMenu(), "mnFile", {"ActFileOpen", "ActFileAppend", "ActSaveAs", nullptr, "ActClose"});
    mnClipboard = NewMenu(MainMenu(), "mnClipboard",
                          {"ActCopyAngleClasses", nullptr, "ActCopyAngles", "ActAnglePaste", "ActAngleAppend", nullptr,
                           "ActLinearPaste", "ActLinearAppend", nullptr, "ActPlanePaste", "ActPlaneAppend"});
    mnPlot = NewMenu(MainMenu(), "mnPlot", {"ActSavePlotAs"});
    mnWindow = NewMenu(MainMenu(), "mnWindow", {"ActClone"});
    SetPopupMenu(edAngles, NewMenu(this, "pmAngles",
                                   {"ActCopyAngles", "ActAnglePaste", "ActAngleAppend", nullptr, "ActLinearPaste",
                                    "ActLinearAppend", nullptr, "ActPlanePaste", "ActPlaneAppend"}));
    SetPopupMenu(pbPlot, NewMenu(this, "pmRichtungsrose", {"ActSavePlotAs"}));
    SetPopupMenu(gdKlassen, NewMenu(this, "pmAngleClasses", {"ActCopyAngleClasses"}));
}

// --- Translation -----------------------------------------------------------------------------

void TDlgRichtungsrose::BeforeTranslation()
{
    TDlgBase::BeforeTranslation();
    // Remembered here because AfterTranslation refills the layer list and rebuilds the editors,
    // which can lose the selection. During the first translations the manager may not exist yet,
    // hence the null.
    FSelectedRIBeforeTranslation = FRenderItemEditorManager ? FRenderItemEditorManager->RenderItem() : nullptr;
}

// Sets the texts anew and may run before the constructor has made document and editor manager, so
// both are tested before use. Lists whose entries are translated are refilled, and their selection
// is restored from the document rather than from the old texts.
void TDlgRichtungsrose::AfterTranslation()
{
    TDlgBase::AfterTranslation();
    SetBaseCaption(tr("Richtungsrose"));
    TranslateGridTitle(edAngles, {tr("Azimut")});
    TranslateGridTitle(gdKlassen, {tr("Klasse"), tr("Prozent")});
    lblDataKind->setText(tr("Art der Daten"));
    lblDiagrammKind->setText(tr("Diagrammart"));
    lblClassSize->setText(tr("Klassengröße"));
    lblOffset->setText(tr("Verschiebung"));
    lblInkrement->setText(tr("Inkrement"));
    mnFile->setTitle(tr("Datei"));
    mnClipboard->setTitle(tr("Zwischenablage"));
    mnPlot->setTitle(tr("Diagramm"));
    mnWindow->setTitle(tr("Fenster"));
    ActFileOpen->setText(tr("Öffnen..."));
    ActFileAppend->setText(tr("Hinzufügen..."));
    ActSaveAs->setText(tr("Speichern &als..."));
    ActClose->setText(tr("Schließen"));
    ActCopyAngleClasses->setText(tr("Winkelklassen kopieren"));
    ActCopyAngles->setText(tr("Winkel kopieren"));
    ActAnglePaste->setText(tr("Winkel einfügen"));
    ActAngleAppend->setText(tr("Winkel hinzufügen"));
    ActLinearPaste->setText(tr("Lineare einfügen"));
    ActLinearAppend->setText(tr("Lineare hinzufügen"));
    ActPlanePaste->setText(tr("Flächen einfügen"));
    ActPlaneAppend->setText(tr("Flächen hinzufügen"));
    ActSavePlotAs->setText(tr("Speichern &als..."));
    ActClone->setText(tr("Klonen"));
    ActRemoveAngle->setText(tr("Winkel entfernen"));
    {
        // Refilled without reaching the model: the entries of its kinds are selected below.
        const QSignalBlocker dataKind(edDataKind);
        const QSignalBlocker diagrammKind(edDiagrammKind);
        // Emptying a list moves its index to -1, and edDataKindChange and edDiagrammKindChange
        // throw on that. This is the other reason why the signals are blocked for the refill.
        TranslateStrings(edDataKind, {tr("bipolar"), tr("unipolar")});
        TranslateStrings(edDiagrammKind, {tr("Klassenmitten"), tr("Klassengrenzen"), tr("Gleitende Grenzen")});
        if (FPlotInfo)
        {
            // The value of the data kind is used directly as the index, so the entries have to
            // stay in the order of the enumeration, bipolar before unipolar.
            edDataKind->setCurrentIndex(FPlotInfo->Richtungsrose().DataKind());
            const TRichtungsroseKind kind = FPlotInfo->Richtungsrose().Kind();
            // The reverse of the switch in edDiagrammKindChange: centres are 0, borders 1,
            // floating borders 2. UpdateDisplay repeats this mapping, so a new kind has to be
            // entered in all three places.
            edDiagrammKind->setCurrentIndex(kind == rrkBorders ? 1 : kind == rrkCenter ? 0 : 2);
        }
        else
        {
            edDataKind->setCurrentIndex(0);
            edDiagrammKind->setCurrentIndex(1);
        }
    }
    if (FPlotInfo)
        LoadRendererInListBox();
    if (FRenderItemEditorManager)
    {
        // The editors carry translated captions and are therefore set up again before the editors
        // of the remembered item are shown.
        SetupRenderItemEditorInfos();
        ShowEditorsOf(FSelectedRIBeforeTranslation);
    }
    FOpenFilter = BuildFilter(
        {tr("Richtungsrose"), "*.rr", tr("Lineare"), "*.lin", tr("Flächen"), "*.pla", tr("Alle Dateien"), "*.*"});
    // Unlike the filter for opening, this one has no entry for *.rr: lines and planes are what is
    // offered for adding to a list.
    FAppendFilter = BuildFilter({tr("Lineare"), "*.lin", tr("Flächen"), "*.pla", tr("Alle Dateien"), "*.*"});
}

// --- Classing controls -----------------------------------------------------------------------

void TDlgRichtungsrose::edDataKindChange()
{
    switch (edDataKind->currentIndex())
    {
    case 0:
        FPlotInfo->Richtungsrose().SetDataKind(rrdBipolar);
        break;
    case 1:
        FPlotInfo->Richtungsrose().SetDataKind(rrdUnipolar);
        break;
    default:
        throw Exception(
            Format("Unerwartete Datenart: %d in edDatakindChange", {std::int64_t(edDataKind->currentIndex())}));
    }
}

void TDlgRichtungsrose::edDiagrammKindChange()
{
    switch (edDiagrammKind->currentIndex())
    {
    case 0:
        FPlotInfo->Richtungsrose().SetKind(rrkCenter);
        break;
    case 1:
        FPlotInfo->Richtungsrose().SetKind(rrkBorders);
        break;
    case 2:
        FPlotInfo->Richtungsrose().SetKind(rrkFloating);
        break;
    default:
        throw Exception(
            Format("Unerwartete Auswahl in DiagrammKind: %d", {std::int64_t(edDiagrammKind->currentIndex())}));
    }
    // Read back from the document, so the panel follows the kind that is really in force.
    pnInkrement->setVisible(FPlotInfo->Richtungsrose().Kind() == rrkFloating);
}

void TDlgRichtungsrose::edClassSizeChange()
{
    const int classSize = edClassSize->currentText().toInt();
    // The size goes in before the offset limit. Lowering the maximum can cut the offset and then
    // fires edOffsetChange: going from size 20 with offset 15 to size 10 sets the limit to 9, and
    // the document receives offset 9 when it already has the new size.
    FPlotInfo->Richtungsrose().SetClassSize(classSize);
    edOffset->setMaximum(classSize - 1);
    // Tries to keep the increment shown. With 5 selected, a new size of 10 keeps it, while a size
    // of 9 offers 1 and 3 and falls back to 3.
    FillInkrementList(classSize, edInkrement->currentText());
    // The increment shown is the model's: without this the model kept the old one (5 with a
    // class size of 9, say), and display, plot and file disagreed.
    edInkrementChange();
}

// Lists the divisors below the class size in rising order and selects ASelect, or the largest if
// it is not among them. The signals are blocked, so the document does not learn of the choice: a
// caller that wants it applied has to call edInkrementChange.
void TDlgRichtungsrose::FillInkrementList(int AClassSize, const QString& ASelect)
{
    const QSignalBlocker blocker(edInkrement);
    edInkrement->clear();
    for (int divisor = 1; divisor < AClassSize; ++divisor)
        if (AClassSize % divisor == 0)
            edInkrement->addItem(QString::number(divisor));
    // A class size of 1 has no divisor below itself; the list still needs an entry to select.
    if (edInkrement->count() == 0)
        edInkrement->addItem(QStringLiteral("1"));
    const int index = edInkrement->findText(ASelect);
    edInkrement->setCurrentIndex(index >= 0 ? index : edInkrement->count() - 1);
}

void TDlgRichtungsrose::edInkrementChange()
{
    bool ok = false;
    // An empty list gives an empty text, which is no number. The document then keeps its
    // increment.
    const int value = edInkrement->currentText().toInt(&ok);
    if (ok)
        FPlotInfo->Richtungsrose().SetInkrement(value);
}

void TDlgRichtungsrose::edOffsetChange()
{
    FPlotInfo->Richtungsrose().SetOffset(edOffset->value());
}

void TDlgRichtungsrose::edDiagrammContentClick()
{
    ShowEditorsOf(CurrentRenderItem(*edDiagrammContent, FPlotInfo->RenderList()));
}

void TDlgRichtungsrose::ShowEditorsOf(TRIBase* ARI)
{
    FRenderItemEditorManager->CreateEditors(ARI, this, edRenderItemPanel);
}

void TDlgRichtungsrose::edDiagrammContentClickCheck()
{
    ApplyRenderListChecks(*edDiagrammContent, FPlotInfo->RenderList());
    pbPlot->update();
}

void TDlgRichtungsrose::gdKlassenDrawCell(int ACol, int ARow, const QRect& ARect, TCanvas& ACanvas)
{
    // Row 0 holds the titles, so row 1 shows class 0. For invalid data UpdateKlassenDisplay keeps
    // one row below the titles, and this return leaves it blank.
    if (!FPlotInfo->DataIsValid() || ARow < 1)
        return;
    std::string text;
    int offset = 0;
    if (ACol == 0)
    {
        text = FPlotInfo->GetResultRange(ARow - 1);
        // The range is centred, the percentage below is set 3 pixels off the right edge: in a cell
        // 84 wide, a text of 40 starts at 41.
        offset = (ARect.width() - ACanvas.TextWidth(text)) / 2;
    }
    else if (ACol == 1)
    {
        text = FPlotInfo->GetResultPercentage(ARow - 1);
        offset = ARect.width() - ACanvas.TextWidth(text) - 3;
    }
    else
        text = "------";
    ACanvas.TextOut(ARect.left() + offset, ARect.top() + (ARect.height() - ACanvas.TextHeight(text)) / 2, text);
}

// --- Plot ------------------------------------------------------------------------------------

void TDlgRichtungsrose::pbPlotPaint(QPainter& APainter)
{
    // An export draws the diagram meanwhile; the window repaints when it has ended.
    if (IsBusy())
        return;
    const int width = pbPlot->width();
    const int height = pbPlot->height();
    TPainterCanvas canvas(APainter);
    const TPoint center{width / 2, height / 2};
    // Half of the smaller side, less 25 pixels for what surrounds the circle. A box of 400 by 300
    // has its centre at 200, 150 and a radius of 125. At 50 pixels or less nothing remains and the
    // disc is left out.
    const int radius = std::min(center.X, center.Y) - 25;
    if (radius > 0)
    {
        // The brush colour is put back after the disc, so that the renderer or the note starts
        // with the canvas as it was.
        const TGraphicsColor brush = canvas.Brush.Color;
        canvas.Brush.Color = 0xFFFFFF;
        canvas.Ellipse(center.X - radius, center.Y - radius, center.X + radius, center.Y + radius);
        canvas.Brush.Color = brush;
    }
    if (FPlotInfo->DataIsValid())
    {
        FDiagrammPlot->Draw(canvas, width, height, dkColor);
        return;
    }
    const std::string text = tr("Daten sind ungültig!").toStdString();
    canvas.Font.Size = 20;
    const TTextExtent extent = canvas.TextExtent(text);
    // Centres the note. If it is wider than the box, the start would be negative, -30 for a text
    // of 160 in a width of 100; it then begins at 2 and loses its end instead of its beginning.
    int x = (width - extent.Width) / 2;
    if (x < 3)
        x = 2;
    canvas.TextOut(x, center.Y - extent.Height / 2, text);
}

// --- Clipboard -------------------------------------------------------------------------------

void TDlgRichtungsrose::ActCopyAngleClassesExecute()
{
    CopyTableToClipboard(*FPlotInfo->CreateExportResult());
}

void TDlgRichtungsrose::ActCopyAnglesExecute()
{
    CopyTableToClipboard(*FPlotInfo->CreateExportData());
}

void TDlgRichtungsrose::ActAnglePasteExecute()
{
    PasteAngles(imReplace);
}

void TDlgRichtungsrose::ActAngleAppendExecute()
{
    PasteAngles(imAppend);
}

void TDlgRichtungsrose::PasteAngles(TImportMode AImportMode)
{
    const std::optional<TDataImportContainer> rows = ClipboardRowsToImport(this, 1, tr("ein Winkel"));
    // Without usable rows the test stops at once, so the user is not asked about replacing data
    // when there is nothing to import. Whether the list is empty is passed along for that
    // question.
    if (rows && MayImportInto(*FPlotInfo, AImportMode, FPlotInfo->GetCount() == 0))
        FPlotInfo->ImportData(*rows, AImportMode);
}

void TDlgRichtungsrose::ActSavePlotAsExecute()
{
    // The picture has a fixed size of 1000 by 1000, whatever the size of the window. It uses the
    // renderer of the window, which is why pbPlotPaint stands back while the window is busy.
    SaveDiagramm(*FDiagrammPlot, this, 1000, 1000, dkColor);
}

void TDlgRichtungsrose::ActCloneExecute()
{
    // The document is copied in its stored form, including what has not been saved to a file yet.
    const QByteArray bytes = FPlotInfo->SaveToBytes();
    // The clone gets the parent of this window, not the window itself, so it is a sibling and does
    // not go when this one is destroyed.
    auto* clone = TDlgBase::CreateForm<TDlgRichtungsrose>(parentWidget());
    clone->PlotInfo().LoadFromBytes(bytes);
    // The controls of the clone still show the settings made by its constructor and have to be set
    // from the loaded document.
    clone->UpdateDisplay();
    clone->SetOnClose(OnClose());
    clone->show();
}

// --- Display ---------------------------------------------------------------------------------

void TDlgRichtungsrose::UpdateDisplay()
{
    const TRichtungsrose& rose = FPlotInfo->Richtungsrose();
    ShowRenderListChecks(*edDiagrammContent, FPlotInfo->RenderList());
    // The blockers last until the end of the method. Without them the first control set would
    // write into the document while the others still show old values; a new class size, for
    // example, would also replace the increment through edClassSizeChange.
    const QSignalBlocker dataKind(edDataKind);
    const QSignalBlocker diagrammKind(edDiagrammKind);
    const QSignalBlocker classSize(edClassSize);
    const QSignalBlocker offset(edOffset);
    edDataKind->setCurrentIndex(rose.DataKind());
    edDiagrammKind->setCurrentIndex(rose.Kind() == rrkBorders ? 1 : rose.Kind() == rrkCenter ? 0 : 2);
    pnInkrement->setVisible(rose.Kind() == rrkFloating);
    // A class size that is not in the list gives index -1, and the box shows nothing while the
    // document keeps its value.
    edClassSize->setCurrentIndex(edClassSize->findText(QString::number(rose.ClassSize())));
    // The maximum has to come before the value. With an old limit of 19, an offset of 30 for a
    // class size of 45 would be cut to 19; with the limit at 44 it is shown as it is.
    edOffset->setMaximum(std::max(0, rose.ClassSize() - 1));
    edOffset->setValue(static_cast<int>(rose.Offset()));
    FillInkrementList(rose.ClassSize(), QString::number(rose.Inkrement()));
    // With a class size of 20 and an increment of 7, FillInkrementList has selected 10. The 7 is
    // then added at the end and selected. The blocker inside that method has ended by now, so this
    // step needs its own.
    if (edInkrement->currentText() != QString::number(rose.Inkrement()))
    {
        // A file may carry an increment that is no divisor of the class size: it is shown as it is.
        const QSignalBlocker blocker(edInkrement);
        edInkrement->addItem(QString::number(rose.Inkrement()));
        edInkrement->setCurrentIndex(edInkrement->count() - 1);
    }
    SetAngleRowCount();
    edAngles->Invalidate();
    UpdateKlassenDisplay();
}

void TDlgRichtungsrose::UpdateKlassenDisplay()
{
    // One row more than there are classes, for the titles: 18 classes need 19 rows.
    gdKlassen->SetRowCount(FPlotInfo->DataIsValid() ? FPlotInfo->Richtungsrose().ClassCount() + 1 : 2);
    gdKlassen->Invalidate();
}

// Answers a change of the rose and its settings. The angle grid is left alone, as its rows belong
// to the input, which InputHasChanged handles.
void TDlgRichtungsrose::RichtungsroseHasChanged()
{
    UpdateKlassenDisplay();
    pbPlot->update();
    ActionListUpdate();
}

void TDlgRichtungsrose::InputHasChanged()
{
    SetAngleRowCount();
    edAngles->Invalidate();
    pbPlot->update();
    UpdateKlassenDisplay();
    ActionListUpdate();
}

// Has to run after every change of clipboard, data or selected row that it depends on. Pasting
// needs no more than some text; whether that holds angles is found out on pasting. Row 0 is the
// title, so with three lines the action for removing is on in row 3 (2 is below 3) and off in row
// 4.
void TDlgRichtungsrose::ActionListUpdate()
{
    const bool hasText = ClipboardHasText();
    for (QAction* action :
         {ActAnglePaste, ActAngleAppend, ActLinearPaste, ActLinearAppend, ActPlanePaste, ActPlaneAppend})
        action->setEnabled(hasText);
    // By the lines, not the valid angles: after an invalid line the last lines stay removable.
    ActRemoveAngle->setEnabled(edAngles->Row() - 1 < FPlotInfo->GetCount());
    // An empty list can count as valid data, so the number of lines is asked for as well: without
    // a line there is no diagram to save.
    ActSavePlotAs->setEnabled(FPlotInfo->DataIsValid() && FPlotInfo->GetCount() > 0);
}

void TDlgRichtungsrose::LoadRendererInListBox()
{
    LoadRenderListBox(*edDiagrammContent, FPlotInfo->RenderList(), *FDiagrammPlot);
}

void TDlgRichtungsrose::SetupRenderItemEditorInfos()
{
    TRenderItemEditorManager& manager = *FRenderItemEditorManager;
    // AfterTranslation calls this again to renew the captions. Without clearing, the editors would
    // be registered a second time.
    manager.Clear();
    // The accessors come in pairs, one filling the control from the item, the other writing the
    // control back. The static casts rely on the type given to Add below: an accessor may be
    // registered only for the item type it casts to, and with an editor that creates the control
    // it expects.
    const auto filledFromRI = [](TRIBase* ARI, QWidget* AControl)
    { qobject_cast<QCheckBox*>(AControl)->setChecked(static_cast<TRIRichtungsRoseV1*>(ARI)->Filled()); };
    const auto filledToRI = [](QWidget* AControl, TRIBase* ARI)
    { static_cast<TRIRichtungsRoseV1*>(ARI)->SetFilled(qobject_cast<QCheckBox*>(AControl)->isChecked()); };
    const auto textColorFromRI = [](TRIBase* ARI, QWidget* AControl)
    { qobject_cast<TColorBox*>(AControl)->SetSelected(static_cast<TRIRichtungsroseSkalierungV1*>(ARI)->TextColor()); };
    const auto textColorToRI = [](QWidget* AControl, TRIBase* ARI)
    { static_cast<TRIRichtungsroseSkalierungV1*>(ARI)->SetTextColor(qobject_cast<TColorBox*>(AControl)->Selected()); };
    const QString color = tr("Farbe");
    manager.Add<TRIScale>(std::make_unique<TRIEIColorEditor>(color));
    manager.Add<TRINorth>(std::make_unique<TRIEIColorEditor>(color));
    manager.Add<TRIRichtungsRoseV1>(std::make_unique<TRIEIColorEditor>(color));
    manager.Add<TRIRichtungsRoseV1>(std::make_unique<TRIEICheckboxEditor>(tr("Gefüllt"), filledFromRI, filledToRI));
    manager.Add<TRIRichtungsroseSkalierungV1>(std::make_unique<TRIEIColorEditor>(color));
    // A second colour for the same item type. The entry before it uses the editor's own access to
    // the colour; this one needs the two accessors, as otherwise both would edit the same value.
    manager.Add<TRIRichtungsroseSkalierungV1>(
        std::make_unique<TRIEIColorEditor>(tr("Schriftfarbe"), textColorFromRI, textColorToRI));
}
