/*
 * Runs a window in which outlines are traced on a picture and evaluated as a strain ellipse and a
 * distribution diagram. The traced outline travels from the digitizer through a callback into
 * FPlotInfo, whose change events then refresh labels, grid, picture pane and both diagrams, so
 * commands change the document and leave the display to the handlers. Controls and actions are
 * built first, the document and its handlers next, the grid manager last, because the list handler
 * uses all of them. Captions are looked up by object name, so names in the build methods and in
 * AfterTranslation must agree.
 */
#include "DlgPanozzo.h"

#include "Mathematik/Linear.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/Canvas.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Strain/DiagrammPanozzo.h"
#include "Model/Strain/DigitizerPolygon.h"
#include "Model/Strain/PlotInfoPanozzo.h"
#include "Model/Strain/StrainConversions.h"
#include "UI/Base/ClipboardTable.h"
#include "UI/Base/ColorBox.h"
#include "UI/Base/DiagrammExport.h"
#include "UI/Base/DiagrammPaintBox.h"
#include "UI/Base/DialogService.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/NumberField.h"
#include "UI/Base/SystemBeep.h"
#include "UI/Base/WaitCursor.h"
#include "UI/Strain/DlgFry.h"
#include "UI/Strain/DlgRfPhi.h"
#include "UI/Strain/GridManagerStrain.h"
#include "UI/Strain/StrainWindowSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

namespace
{
// The digitizer callbacks are registered and unregistered with this same value; with a different
// one in the destructor they would not be matched.
constexpr int CCookie = 1;
// Preset of the reference line's colour box. Yellow is full red and green without blue, so this
// value puts red in the lowest byte; read as RGB, 0x00FFFF would be cyan.
constexpr TGraphicsColor CYellow = 0x00FFFF;
} // namespace

// The base class receives the digitizer here, which is why PolygonDigitizer may cast it back to
// its concrete type. The order of the body matters: widgets exist before diagrams are attached to
// them, and handlers are registered before the document is first reset.
TDlgPanozzo::TDlgPanozzo(QWidget* TheOwner) : TDlgDigitizingBase(TheOwner, std::make_unique<TDigitizerPolygon>())
{
    setObjectName(QStringLiteral("DlgPanozzo"));
    resize(1033, 562);
    BuildRightSide();
    BuildActions();
    BuildMenus();
    pbImageBase->SetOnPaint([this](TCanvas& ACanvas) { pbImagePaint(ACanvas); });

    FPlotInfo = std::make_unique<TPlotInfoPanozzo>();
    ShowFileStatusOf(*this, *FPlotInfo, CCookie, &TDlgPanozzo::UpdateActions);
    RegisterHandlers(*this, CCookie,
                     {
                         {&FPlotInfo->PictureHasChanged(), &TDlgPanozzo::PictureHasChanged},
                         {&FPlotInfo->ListOfPolygonsHasChanged(), &TDlgPanozzo::ListOfPolygonsHasChanged},
                         {&FPlotInfo->BaseAngleHasChanged(), &TDlgPanozzo::BaseAngleHasChanged},
                     });
    // Both diagrams keep a plain pointer to the document and the paint boxes a plain pointer to
    // the diagrams, so the document must outlive the diagrams and the diagrams their attachment.
    // The destructor undoes this in reverse.
    FStrainEllipse = std::make_unique<TDiagrammPanozzoEllipse>(FPlotInfo.get());
    FVerteilung = std::make_unique<TDiagrammPanozzoVerteilung>(FPlotInfo.get());
    pbEllipse->SetDiagramm(FStrainEllipse.get());
    pbDistribution->SetDiagramm(FVerteilung.get());
    // A finished outline arrives here as the payload and is added to the document. The digitizer
    // belongs to the base class and lives longer than this class's members, hence the explicit
    // unregistering in the destructor.
    Digitizer().ObjectHasBeenDigitized().RegisterCallback(
        this, [this](int, TObject* APayload) { ObjectHasBeenDigitized(APayload); }, CCookie);
    Digitizer().DigitizerHasChanged().RegisterCallback(
        this, [this](int, TObject*) { pbImageBase->update(); }, CCookie);
    // Must exist before Reset: ListOfPolygonsHasChanged calls the grid manager without testing for
    // null. By now all handlers are in place too, so whatever Reset announces reaches the
    // controls.
    FGridManager = std::make_unique<TGridManagerPanozzo>(edPolygons);
    FPlotInfo->Reset();
    UpdateActions();
}

// The callbacks go first, so the digitizer cannot call into a half-destroyed window. Then the
// paint boxes let go of their diagrams, because as child widgets they are deleted only later, by
// the base class. The document goes last, since grid manager and diagrams refer to it.
TDlgPanozzo::~TDlgPanozzo()
{
    Digitizer().ObjectHasBeenDigitized().UnregisterCallback(this, CCookie);
    Digitizer().DigitizerHasChanged().UnregisterCallback(this, CCookie);
    pbEllipse->SetDiagramm(nullptr);
    pbDistribution->SetDiagramm(nullptr);
    FGridManager.reset();
    FStrainEllipse.reset();
    FVerteilung.reset();
    FPlotInfo.reset();
}

// The unchecked cast holds because the constructor passes a TDigitizerPolygon to the base class.
// Whoever changes that argument must change this cast as well.
TDigitizerPolygon& TDlgPanozzo::PolygonDigitizer() const
{
    return static_cast<TDigitizerPolygon&>(Digitizer());
}

// --- Form ------------------------------------------------------------------------------------

void TDlgPanozzo::BuildRightSide()
{
    // Widgets get object names but no texts here; AfterTranslation finds them by these names and
    // fills the texts in, so a language change needs no rebuilding.
    auto* layout = new QVBoxLayout(pnRightSide);
    layout->setContentsMargins(6, 8, 8, 8);

    auto* settings = new QGridLayout;
    edBaseAngle = new TNumberSpinBox(qkAngle, pnRightSide);
    edBaseAngle->setObjectName(QStringLiteral("edBaseAngle"));
    edBaseAngle->setRange(-90, 90);
    edBaseAngle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edColorBaseline = new TColorBox(pnRightSide);
    edColorBaseline->setObjectName(QStringLiteral("edColorBaseline"));
    edColorBaseline->SetSelected(CYellow);
    auto* lbAngle = NewLabel(pnRightSide, "lbBaseAngle");
    lbAngle->setBuddy(edBaseAngle);
    auto* lbColor = NewLabel(pnRightSide, "lbColorBaseline");
    lbColor->setBuddy(edColorBaseline);
    edShowBaseLine = new QCheckBox(pnRightSide);
    edShowBaseLine->setObjectName(QStringLiteral("edShowBaseLine"));
    edShowNumbers = new QCheckBox(pnRightSide);
    edShowNumbers->setObjectName(QStringLiteral("edShowNumbers"));
    settings->addWidget(lbAngle, 0, 0);
    settings->addWidget(edBaseAngle, 0, 1);
    settings->addWidget(lbColor, 1, 0);
    settings->addWidget(edColorBaseline, 1, 1);
    auto* checks = new QHBoxLayout;
    checks->addWidget(edShowBaseLine);
    checks->addWidget(edShowNumbers);
    checks->addStretch(1);
    settings->addLayout(checks, 2, 0, 1, 3);
    // The third column holds no field of its own and takes the spare width, which keeps the fields
    // next to their captions.
    settings->setColumnStretch(2, 1);
    layout->addLayout(settings);

    auto* middle = new QHBoxLayout;
    pbEllipse = new TDiagrammPaintBox(pnRightSide);
    pbEllipse->setObjectName(QStringLiteral("pbEllipse"));
    pbEllipse->setFixedSize(232, 232);
    middle->addWidget(pbEllipse, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    edPolygons = new TDrawGrid(pnRightSide);
    edPolygons->setObjectName(QStringLiteral("edPolygons"));
    SetupSwitchableListGridColumns(*edPolygons, 48, 48);
    column->addWidget(edPolygons, 1);
    auto* results = new QGridLayout;
    // Label points to the member that receives the new value label, so the loop can both create
    // the label and store it. The order of the rows must stay the same as in
    // UpdatePlotInfoDisplay, which fills them by row number.
    struct TResultRow
    {
        const char* Caption;
        const char* Value;
        QLabel** Label;
    };
    const TResultRow rows[] = {{"lbCountPolygon", "lblCountPolygon", &lblCountPolygon},
                               {"lbEllipticity", "lblEllipticity", &lblEllipticity},
                               {"lbR", "lblR", &lblR},
                               {"lbTheta", "lblTheta", &lblTheta}};
    for (int row = 0; row < 4; ++row)
    {
        // The caption sits right-aligned beside its value.
        results->addWidget(NewLabel(pnRightSide, rows[row].Caption, Qt::AlignRight | Qt::AlignVCenter), row, 0);
        *rows[row].Label = NewLabel(pnRightSide, rows[row].Value);
        results->addWidget(*rows[row].Label, row, 1);
    }
    results->setHorizontalSpacing(10);
    results->setColumnStretch(1, 1);
    column->addLayout(results);
    middle->addLayout(column, 1);
    layout->addLayout(middle);

    pbDistribution = new TDiagrammPaintBox(pnRightSide);
    pbDistribution->setObjectName(QStringLiteral("pbDistribution"));
    pbDistribution->setMinimumSize(435, 150);
    layout->addWidget(pbDistribution, 1);

    pnRightSide->setMinimumWidth(442);
    // Splits the start width of 1033 set in the constructor: 1033 - 442 - 5 = 586 for the first
    // pane and 442, the minimum width of the right side, for the second.
    Splitter1->setSizes({1033 - 442 - 5, 442});

    // FPlotInfo is still null at this point. The lambda reads it only when the signal fires, and
    // the connection is made after setRange, so setting up the box cannot trigger it.
    connect(edBaseAngle, &QSpinBox::valueChanged, this, [this](int AValue) { FPlotInfo->SetBaseAngleInDeg(AValue); });
    // Colour and the two check boxes are not passed to the document; pbImagePaint reads them
    // straight from the controls, so a repaint is all a change needs.
    connect(edColorBaseline, &TColorBox::SelectedChanged, this, [this] { pbImageBase->update(); });
    connect(edShowBaseLine, &QCheckBox::toggled, this, [this] { pbImageBase->update(); });
    connect(edShowNumbers, &QCheckBox::toggled, this, [this] { pbImageBase->update(); });
}

// The names are keys: BuildMenus, AfterTranslation and UpdateActions refer to the actions by them.
// The lookups with findChild use the result unchecked, so a renamed action must be renamed in
// those places too.
void TDlgPanozzo::BuildActions()
{
    NewAction("ActOpen", &TDlgPanozzo::ActOpenExecute)->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    NewAction("ActNew", &TDlgPanozzo::ActNewExecute);
    NewAction("ActSave", &TDlgPanozzo::ActSaveExecute);
    NewAction("ActSaveAs", &TDlgPanozzo::ActSaveAsExecute);
    NewAction("ActClose", &TDlgPanozzo::ActCloseExecute);
    NewAction("ActResultSaveAs", &TDlgPanozzo::ActResultSaveAsExecute);
    NewAction("ActResultCopy", &TDlgPanozzo::ActResultCopyExecute);
    NewAction("ActSaveEllipseAs", &TDlgPanozzo::ActSaveEllipseAsExecute);
    NewAction("ActSaveVerteilungAs", &TDlgPanozzo::ActSaveVerteilungAsExecute);
    NewAction("ActClone", &TDlgPanozzo::ActCloneExecute);
    NewAction("ActRfPhi", &TDlgPanozzo::ActRfPhiExecute);
    NewAction("ActFry", &TDlgPanozzo::ActFryExecute);
    NewAction("ActDone", &TDlgPanozzo::ActDoneExecute);
    // Continue only closes the popup; tracing goes on.
    NewAction<TDlgPanozzo>("ActContinue", nullptr);
    NewAction("ActUndo", &TDlgPanozzo::ActUndoExecute);
    NewAction("ActCancel", &TDlgPanozzo::ActCancelExecute);
    NewAction("ActToggle", &TDlgPanozzo::ActToggleExecute);
    NewAction("ActDeletePolygon", &TDlgPanozzo::ActDeletePolygonExecute);
}

// Runs after BuildActions because the menus refer to actions by name. Some actions stand in two
// menus, such as ActContinue in both popups of the picture pane, so one caption and one enabled
// state serve both places.
void TDlgPanozzo::BuildMenus()
{
    QMenuBar* bar = MainMenu();
    NewMenu(bar, "mnDatei", {"ActNew", "ActOpen", "ActSave", "ActSaveAs", nullptr, "ActClose"});
    NewMenu(bar, "mnErgebnis", {"ActResultSaveAs", "ActResultCopy"});
    NewMenu(bar, "mnDiagramme", {"ActSaveEllipseAs", "ActSaveVerteilungAs"});
    NewMenu(bar, "mnFenster", {"ActClone", "ActRfPhi", "ActFry"});
    pmDigitizePolygon = NewMenu(this, "pmDigitizePolygon", {"ActDone", "ActContinue", nullptr, "ActUndo", "ActCancel"});
    pmPolygonManagement =
        NewMenu(this, "pmPolygonManagement", {"ActContinue", "ActToggle", nullptr, "ActDeletePolygon"});
    SetPopupMenu(pbEllipse, NewMenu(this, "pmEllipse", {"ActSaveEllipseAs"}));
    SetPopupMenu(pbDistribution, NewMenu(this, "pmVerteilung", {"ActSaveVerteilungAs"}));
}

void TDlgPanozzo::AfterTranslation()
{
    TDlgDigitizingBase::AfterTranslation();
    SetBaseCaption(tr("Panozzo Methode"));
    TranslateSwitchableListGridTitles(*edPolygons);
    edPolygons->setMinimumWidth(edPolygons->NeededWidth());
    const std::pair<const char*, QString> labels[] = {
        {"lbBaseAngle", tr("Winkel")},
        {"lbColorBaseline", tr("Referenzlinienfarbe")},
        {"lbCountPolygon", tr("Anzahl Polygone")},
        {"lbEllipticity", tr("Elliptizität")},
        {"lbR", tr("R")},
        {"lbTheta", tr("Theta")},
    };
    // Each name in these tables must belong to an existing child of the right type, as the pointer
    // found is used without a test.
    for (const auto& [name, text] : labels)
        findChild<QLabel*>(QString::fromLatin1(name))->setText(text);
    edShowBaseLine->setText(tr("Referenzlinie anzeigen"));
    edShowNumbers->setText(tr("Nummern anzeigen"));
    // The caption given to ActToggle here is only a start value: a right click in the picture pane
    // replaces it with the one that fits the outline's state.
    const std::pair<const char*, QString> captions[] = {
        {"ActNew", tr("Neu aus Bild...")},
        {"ActOpen", tr("Öffnen")},
        {"ActSave", tr("Speichern")},
        {"ActSaveAs", tr("Speichern &als ...")},
        {"ActClose", tr("Schließen")},
        {"ActResultSaveAs", tr("Ergebnis speichern &als ...")},
        {"ActResultCopy", tr("Ergebnis in die Zwischenablage")},
        {"ActSaveEllipseAs", tr("Ellipse speichern &als ...")},
        {"ActSaveVerteilungAs", tr("Verteilung speichern &als ...")},
        {"ActClone", tr("Klonen")},
        {"ActRfPhi", QStringLiteral("Rf/Phi")},
        {"ActFry", QStringLiteral("Fry")},
        {"ActDone", tr("Fertig")},
        {"ActContinue", tr("Weitermachen")},
        {"ActUndo", tr("Rückgängig")},
        {"ActCancel", tr("Verwerfen")},
        {"ActToggle", tr("Umschalten")},
        {"ActDeletePolygon", tr("Löschen")},
    };
    for (const auto& [name, caption] : captions)
        findChild<QAction*>(QString::fromLatin1(name))->setText(caption);
    // The hint for ActOpen comes from the context StrainWindows, while its caption comes from this
    // class's own. The source text is the same, but the two are looked up separately and can be
    // translated differently.
    const std::pair<const char*, QString> hints[] = {
        {"ActNew", tr("Neu")},
        {"ActOpen", QCoreApplication::translate("StrainWindows", "Öffnen")},
        {"ActSaveAs", tr("Datei speichern als")},
        {"ActResultSaveAs", tr("Ergebnis als Text-Datei speichern")}};
    for (const auto& [name, hint] : hints)
        findChild<QAction*>(QString::fromLatin1(name))->setToolTip(hint);
    const std::pair<const char*, QString> menus[] = {{"mnDatei", tr("Datei")},
                                                     {"mnErgebnis", tr("Ergebnis")},
                                                     {"mnDiagramme", tr("Diagramme")},
                                                     {"mnFenster", tr("Fenster")}};
    for (const auto& [name, title] : menus)
        findChild<QMenu*>(QString::fromLatin1(name))->setTitle(title);
}

void TDlgPanozzo::showEvent(QShowEvent* AEvent)
{
    TDlgDigitizingBase::showEvent(AEvent);
    UpdateActions();
}

// Derives the enabled states from the document's picture and the chosen outline. It has to be
// called after either of them changes, as the handlers below do; nothing here polls for changes.
void TDlgPanozzo::UpdateActions()
{
    ActionListUpdate();
    // The null test comes first so that a call made while no document exists counts as having no
    // picture.
    const bool picture = FPlotInfo != nullptr && !FPlotInfo->Picture().IsNull();
    const auto enable = [this](const char* AName, bool AOn)
    { findChild<QAction*>(QString::fromLatin1(AName))->setEnabled(AOn); };
    // Save stays at hand whatever the document's state: what is typed but not taken yet counts as a
    // change only once it is, and a document without a name is saved through Save as.
    enable("ActSave", picture);
    enable("ActSaveAs", picture);
    enable("ActClone", picture);
    enable("ActRfPhi", picture);
    enable("ActToggle", FIndexOfSelectedPolygon != -1);
    enable("ActDeletePolygon", FIndexOfSelectedPolygon != -1);
}

// --- Picture pane ----------------------------------------------------------------------------

void TDlgPanozzo::pbImagePaint(TCanvas& ACanvas)
{
    // Draws from back to front: picture, finished outlines, the outline being traced, then the
    // reference line, so later layers stay visible on top of earlier ones.
    TDigitizerPolygon& digitizer = PolygonDigitizer();
    digitizer.DrawImage(ACanvas);
    for (std::int32_t i = 0; i < FPlotInfo->GetCount(); ++i)
    {
        const TPointArray polygon = FPlotInfo->GetPolygon(i);
        // An outline without points (a ".pan" file may hold one) has nothing to show.
        if (polygon.empty())
            continue;
        const TGraphicsColor color = FPlotInfo->GetActive(i) ? CActiveColor : CInactiveColor;
        digitizer.DrawPolygon(ACanvas, polygon, color);
        // LastCenter belongs to the outline drawn just before, so the number has to follow its
        // DrawPolygon call directly. Numbers start at 1: the outline with index 0 is labelled 1.
        if (edShowNumbers->isChecked())
            DrawItemNumber(ACanvas, digitizer.LastCenter(), i + 1, color);
    }
    digitizer.DrawDigitizingObject(ACanvas, 0);
    // The line is anchored at the middle of the pane, not at a point of the picture: a pane of 586
    // by 500 pixels gives (293, 250) at any zoom. The box holds whole degrees and DrawBaseLine
    // gets radians, so 45 becomes about 0.785.
    if (edShowBaseLine->isChecked())
        DrawBaseLine(ACanvas, {pbImageBase->width() / 2, pbImageBase->height() / 2}, edColorBaseline->Selected(),
                     edBaseAngle->value() * CPi / 180);
}

void TDlgPanozzo::RightMouseButtonClicked(int AX, int AY, Qt::KeyboardModifiers AShift)
{
    TDlgDigitizingBase::RightMouseButtonClicked(AX, AY, AShift);
    const QPoint global = pbImageBase->mapToGlobal(QPoint(AX, AY));
    // During tracing a right click offers the commands for the unfinished outline and returns
    // early, leaving the chosen outline as it was.
    if (Digitizer().DigitizingInProgress())
    {
        pmDigitizePolygon->popup(global);
        return;
    }
    // The lookup uses the digitizer's own mouse position instead of AX and AY, which are pane
    // coordinates and serve only to place the popup. An index of -1 means that no outline is
    // chosen.
    FIndexOfSelectedPolygon = FPlotInfo->IndexOf(Digitizer().CurrentMousePos());
    findChild<QAction*>(QStringLiteral("ActToggle"))
        ->setText(FPlotInfo->GetActive(FIndexOfSelectedPolygon)
                      ? QCoreApplication::translate("TDlgPanozzo", "Abwählen")
                      : QCoreApplication::translate("TDlgPanozzo", "Auswählen"));
    // Has to come before the popup opens, so that toggling and deleting are already enabled for
    // the outline just chosen.
    UpdateActions();
    if (FIndexOfSelectedPolygon >= 0)
        pmPolygonManagement->popup(global);
}

// --- Document --------------------------------------------------------------------------------

void TDlgPanozzo::PictureHasChanged()
{
    // The pane paints the picture through the digitizer, which therefore needs the new one before
    // the repaint. The actions follow because several of them depend on whether there is a
    // picture.
    Digitizer().LoadPicture(FPlotInfo->Picture());
    pbImageBase->update();
    UpdateActions();
}

// Brings everything that depends on the outlines up to date. Dropping the chosen index matters
// because indices shift: with outlines 0 to 4 and index 2 chosen, deleting it would leave 2
// pointing at the former outline 3. The index is cleared before UpdateActions, which then disables
// toggling and deleting.
void TDlgPanozzo::ListOfPolygonsHasChanged()
{
    UpdatePlotInfoDisplay();
    // An outline chosen before the list changed may be gone or another one now.
    FIndexOfSelectedPolygon = -1;
    FGridManager->SetDataSource(FPlotInfo.get());
    pbImageBase->update();
    pbEllipse->update();
    pbDistribution->update();
    edPolygons->Invalidate();
    UpdateActions();
}

void TDlgPanozzo::BaseAngleHasChanged()
{
    {
        // Without the blocker setValue would emit valueChanged and send the angle back to the
        // document that is just announcing it. The inner braces end the blocking right after the
        // update, so later input by the user is heard again.
        const QSignalBlocker blocker(edBaseAngle);
        edBaseAngle->setValue(FPlotInfo->BaseAngleInDeg());
    }
    UpdatePlotInfoDisplay();
    pbImageBase->update();
    pbEllipse->update();
    pbDistribution->update();
}

// Takes the values from the same table that is saved and copied as the result, so labels and
// exported text agree. The table must hold count, ellipticity, R and theta in rows 0 to 3, with
// the value in column 1.
void TDlgPanozzo::UpdatePlotInfoDisplay()
{
    const std::unique_ptr<TDataImportContainer> table = FPlotInfo->CreateDataImportContainer(LocaleFormatSettings());
    QLabel* const values[] = {lblCountPolygon, lblEllipticity, lblR, lblTheta};
    for (int row = 0; row < 4; ++row)
        values[row]->setText(QString::fromUtf8(table->GetText(row, 1)));
}

void TDlgPanozzo::ObjectHasBeenDigitized(TObject* APayload)
{
    // A null payload or an object of another type fails the cast and is ignored. Nothing is
    // repainted here; that is left to the handler of the list's change event.
    if (auto* polygon = dynamic_cast<TDigitizedPolygon*>(APayload))
        FPlotInfo->AddPolygon(polygon->Points());
}

void TDlgPanozzo::closeEvent(QCloseEvent* AEvent)
{
    // Ignoring the event keeps the window open with its document. The base class sees the event
    // only once the changes may be dropped.
    if (!MayDiscardChanges(*FPlotInfo))
    {
        AEvent->ignore();
        return;
    }
    TDlgDigitizingBase::closeEvent(AEvent);
}

// --- Commands --------------------------------------------------------------------------------

QString TDlgPanozzo::DocumentFilter() const
{
    // Used for saving only, so it leaves out ".rfphi", which this window can read but does not
    // write; ActOpenExecute builds its own, wider filter.
    return BuildFilter({tr("Panozzo"), QStringLiteral("*.pan"), tr("Alle Dateien"), QStringLiteral("*.*")});
}

void TDlgPanozzo::ActNewExecute()
{
    // The picture is asked for before anything is cleared, so leaving the dialog without one keeps
    // the current document as it is.
    const std::optional<QImage> picture = AskForNewPicture(*this, *FPlotInfo);
    if (!picture)
        return;
    // Clears both the document and the digitizer, otherwise an outline still being traced on the
    // old picture would carry over to the new one. The view is fitted last, when the new picture
    // is loaded.
    FPlotInfo->Reset();
    Digitizer().Reset();
    FPlotInfo->LoadPicture(*picture);
    MyActFitExecute();
}

void TDlgPanozzo::ActOpenExecute()
{
    // The question about unsaved changes is asked here and not in OpenFile, so other callers of
    // OpenFile have to settle it beforehand.
    if (!MayDiscardChanges(*FPlotInfo))
        return;
    TFileDialogOptions options;
    options.Filter = BuildFilter({tr("Panozzo"), QStringLiteral("*.pan"), tr("Rf-Phi Diagramm"),
                                  QStringLiteral("*.rfphi"), tr("Alle Dateien"), QStringLiteral("*.*")});
    options.DefaultExt = QStringLiteral("pan");
    if (ChooseFileToOpen(options))
        OpenFile(options.FileName);
}

// The extension is compared in upper case with its dot, so "a.rfphi" and "a.RFPHI" both give
// false. Any other extension gives true, matching OpenFile, which reads such files as this
// window's own kind.
bool TDlgPanozzo::OpenKeepsFile(const QString& AFileName) const
{
    return UpperExtension(AFileName) != QLatin1String(".RFPHI");
}

// An ".rfphi" file is read into a document of its own kind, which the lambda converts into this
// one; if the import reports failure, the method returns without refitting the view. The wait
// cursor lasts until the method ends, on the early return too.
void TDlgPanozzo::OpenFile(const QString& AFileName)
{
    const TWaitCursor wait;
    if (UpperExtension(AFileName) == QLatin1String(".RFPHI"))
    {
        if (!ImportRfPhiFile(this, AFileName,
                             [this](const TPlotInfoRfPhi& ASource) { ConvertData(ASource, *FPlotInfo); }))
            return;
    }
    else
        FPlotInfo->LoadFromFile(AFileName);
    MyActFitExecute();
}

void TDlgPanozzo::ActSaveExecute()
{
    SaveDocument(*FPlotInfo, DocumentFilter(), QStringLiteral("pan"));
}

void TDlgPanozzo::ActSaveAsExecute()
{
    SaveDocumentAs(*FPlotInfo, DocumentFilter(), QStringLiteral("pan"));
}

void TDlgPanozzo::ActCloseExecute()
{
    close();
}

void TDlgPanozzo::ActResultSaveAsExecute()
{
    SaveResultTableAs(this, *FPlotInfo->CreateDataImportContainer(LocaleFormatSettings()));
}

void TDlgPanozzo::ActResultCopyExecute()
{
    CopyTableToClipboard(*FPlotInfo->CreateDataImportContainer(LocaleFormatSettings()));
}

// Exports the same diagram object the pane shows, so the result follows the current document, but
// at 250 by 250 rather than the pane's 232 by 232.
void TDlgPanozzo::ActSaveEllipseAsExecute()
{
    SaveDiagramm(*FStrainEllipse, this, 250, 250, dkColor);
}

void TDlgPanozzo::ActSaveVerteilungAsExecute()
{
    SaveDiagramm(*FVerteilung, this, 500, 250, dkColor);
}

void TDlgPanozzo::ActCloneExecute()
{
    CloneWindow(*this);
}

void TDlgPanozzo::ActRfPhiExecute()
{
    // The new window gets this window's parent, not this window, so closing this one does not take
    // it along. It also inherits the close handler, and the data are converted before it is shown.
    auto* rfphi = TDlgBase::CreateForm<TDlgRfPhi>(parentWidget());
    rfphi->SetOnClose(OnClose());
    // Outlines whose fit was doubtful still give an ellipse; a beep tells the user.
    if (ConvertData(*FPlotInfo, *rfphi->PlotInfo()))
        SystemBeep();
    rfphi->show();
}

void TDlgPanozzo::ActFryExecute()
{
    OpenConverted<TDlgFry>(*this, *FPlotInfo);
}

void TDlgPanozzo::ActDoneExecute()
{
    // The completed outline does not come back as a return value; it reaches the document through
    // the callback registered in the constructor.
    Digitizer().DigitalisationComplete();
}

void TDlgPanozzo::ActUndoExecute()
{
    Digitizer().UndoLastPoint();
}

void TDlgPanozzo::ActCancelExecute()
{
    Digitizer().Cancel();
}

void TDlgPanozzo::ActToggleExecute()
{
    // The index is -1 when no outline is chosen and after each change of the list, so it is tested
    // before use.
    if (FIndexOfSelectedPolygon >= 0)
        FPlotInfo->SetActive(FIndexOfSelectedPolygon, !FPlotInfo->GetActive(FIndexOfSelectedPolygon));
}

void TDlgPanozzo::ActDeletePolygonExecute()
{
    FPlotInfo->Delete(FIndexOfSelectedPolygon);
}
