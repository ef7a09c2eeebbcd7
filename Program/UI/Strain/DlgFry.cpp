/*
 * Runs a window in which markers are set on a picture and the Fry plot, its curve and two ellipses
 * are shown from them. Clicks in the picture go to the base window's digitizer, which hands
 * finished markers to FPlotInfo; clicks in the plot pane go to FEllipseDigitizer, which yields the
 * user's own ellipse. The document's callbacks refresh the list, labels, boxes and diagrams, with
 * the input boxes blocked so that showing a value does not count as an edit. Plot and ellipse
 * digitizer must share one origin in the middle of the pane, because a drawn ellipse is carried
 * over by its screen position.
 */
#include "DlgFry.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/Linear.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/Canvas.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Strain/DiagrammFry.h"
#include "Model/Strain/DigitizerEllipse.h"
#include "Model/Strain/DigitizerFry.h"
#include "Model/Strain/PlotInfoFry.h"
#include "Model/Strain/PlotInfoPanozzo.h"
#include "Model/Strain/StrainConversions.h"
#include "UI/Base/ClipboardTable.h"
#include "UI/Base/ColorBox.h"
#include "UI/Base/DiagrammExport.h"
#include "UI/Base/DiagrammPaintBox.h"
#include "UI/Base/DialogService.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/NumberField.h"
#include "UI/Base/WaitCursor.h"
#include "UI/Strain/GridManagerStrain.h"
#include "UI/Strain/StrainWindowSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace
{
// The destructor unregisters with the same number the constructor registered with; the two must
// agree.
constexpr int CCookie = 1;
// Added or subtracted once per button step or wheel event: two steps in from zoom 1.0 give 2.0.
constexpr double CFryZoomStep = 0.5;
// Used for the first delay and for the interval, so a held zoom button steps four times a second,
// which changes the zoom by 2 in that time.
constexpr int CAutoRepeatMs = 250;

TColorBox* NewColorBox(QWidget* AParent, const char* AName)
{
    auto* box = new TColorBox(AParent);
    box->setObjectName(QString::fromLatin1(AName));
    return box;
}

// The 16-pixel pictures of the Fry plot's buttons: a cross for deleting the drawn ellipse, plus
// and minus for zooming.
QIcon SmallImage(int AImage)
{
    QPixmap pixmap(16, 16);
    // A new QPixmap has undefined contents, so it is cleared before anything is drawn on it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x20, 0x40, 0x80), 2, Qt::SolidLine, Qt::RoundCap));
    // 0 selects the cross, in a red pen. Any other value draws the horizontal bar, and 1 adds the
    // vertical one that turns the minus into a plus.
    if (AImage == 0)
    {
        painter.setPen(QPen(QColor(0xC0, 0x20, 0x20), 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(3, 3, 13, 13);
        painter.drawLine(13, 3, 3, 13);
    }
    else
    {
        painter.drawLine(3, 8, 13, 8);
        if (AImage == 1)
            painter.drawLine(8, 3, 8, 13);
    }
    return QIcon(pixmap);
}

QToolButton* NewToolButton(QWidget* AParent, const char* AName, QAction* AAction, bool AAutoRepeat)
{
    auto* button = new QToolButton(AParent);
    button->setObjectName(QString::fromLatin1(AName));
    // The button takes icon, tooltip and enabled state from its action, so enabling the action in
    // UpdateActions is enough to switch the delete button too.
    button->setDefaultAction(AAction);
    button->setAutoRepeat(AAutoRepeat);
    button->setAutoRepeatDelay(CAutoRepeatMs);
    button->setAutoRepeatInterval(CAutoRepeatMs);
    return button;
}

// Rounds to the nearest whole pixel instead of cutting off: 10.6 becomes 11.
TPoint EventPoint(const QPointF& APosition)
{
    const QPoint p = APosition.toPoint();
    return {p.x(), p.y()};
}
} // namespace

// The actions come before the right side, whose tool buttons look them up by name, and the menus
// after it, as one of them is attached to the curve pane. Then follow the document, the callbacks
// and the diagrams. The controls are connected late because their handlers use the document and
// the ellipse digitizer without testing for null.
TDlgFry::TDlgFry(QWidget* TheOwner) : TDlgDigitizingBase(TheOwner, std::make_unique<TDigitizerFry>())
{
    setObjectName(QStringLiteral("DlgFry"));
    resize(1201, 605);
    BuildActions();
    BuildRightSide();
    BuildMenus();
    pbImageBase->SetOnPaint([this](TCanvas& ACanvas) { pbImageBasePaint(ACanvas); });

    FPlotInfo = std::make_unique<TPlotInfoFry>();
    FEllipseDigitizer = std::make_unique<TDigitizerEllipse>();
    RegisterDocumentCallbacks();
    // A finished marker goes from the digitizer into the document, whose list signal then
    // refreshes the window. Payloads of another type are passed over.
    Digitizer().ObjectHasBeenDigitized().RegisterCallback(
        this,
        [this](int, TObject* APayload)
        {
            if (auto* marker = dynamic_cast<TDigitizedFryInfo*>(APayload))
                FPlotInfo->Add(marker->Fry());
        },
        CCookie);
    Digitizer().DigitizerHasChanged().RegisterCallback(
        this, [this](int, TObject*) { pbImageBase->update(); }, CCookie);
    FEllipseDigitizer->ObjectHasBeenDigitized().RegisterCallback(
        this, [this](int, TObject* APayload) { EllipseHasBeenDigitized(APayload); }, CCookie);
    // Both diagrams keep the document's pointer, which is why the destructor releases them before
    // it.
    FFryPlot = std::make_unique<TDiagrammFry>(FPlotInfo.get());
    FFryKurve = std::make_unique<TDiagrammFryKurve>(FPlotInfo.get());
    pbPunkterl->SetDiagramm(FFryPlot.get());
    pbKurve->SetDiagramm(FFryKurve.get());
    // A load counts its cloud for the pane as it is laid out, so that the first paint after it
    // finds the counts; a pane not shown yet has no size of its own.
    FFryPlot->SetShownSize([this] { return pbPunkterl->isVisible() ? pbPunkterl->size() : QSize(); });
    FGridManager = std::make_unique<TGridManagerFry>(edGrid);
    ConnectControls();
    // Gives plot and ellipse digitizer their common origin at once, without waiting for the first
    // resize of the pane.
    pbPunkterlResize();
    // Done when the callbacks, diagrams and grid manager are all in place, so that whatever the
    // reset signals finds its receivers ready.
    FPlotInfo->Reset();
    UpdateActions();
}

// The digitizer belongs to the base class and outlives this part of the object, so its callbacks,
// which use this window, are taken off first. The ellipse digitizer needs no such step since it is
// destroyed here itself. The panes let go of diagrams and overlay before those are deleted, and
// the document goes last because grid manager and diagrams refer to it.
TDlgFry::~TDlgFry()
{
    Digitizer().ObjectHasBeenDigitized().UnregisterCallback(this, CCookie);
    Digitizer().DigitizerHasChanged().UnregisterCallback(this, CCookie);
    pbPunkterl->SetDiagramm(nullptr);
    pbKurve->SetDiagramm(nullptr);
    pbPunkterl->SetOnPaintOverlay(nullptr);
    FGridManager.reset();
    FFryKurve.reset();
    FFryPlot.reset();
    FEllipseDigitizer.reset();
    FPlotInfo.reset();
}

// The cast holds because the constructor hands the base class a TDigitizerFry.
TDigitizerFry& TDlgFry::FryDigitizer() const
{
    return static_cast<TDigitizerFry&>(Digitizer());
}

// --- Form ------------------------------------------------------------------------------------

void TDlgFry::BuildRightSide()
{
    auto* layout = new QVBoxLayout(pnRightSide);
    layout->setContentsMargins(6, 8, 8, 8);

    auto* top = new QHBoxLayout;
    auto* list = new QVBoxLayout;
    edShowNumbers = new QCheckBox(pnRightSide);
    edShowNumbers->setObjectName(QStringLiteral("edShowNumbers"));
    list->addWidget(edShowNumbers);
    edGrid = new TDrawGrid(pnRightSide);
    edGrid->setObjectName(QStringLiteral("edGrid"));
    SetupSwitchableListGridColumns(*edGrid, 32, 40);
    list->addWidget(edGrid, 1);
    auto* count = new QHBoxLayout;
    count->addWidget(NewLabel(pnRightSide, "lbMarker"));
    lblPointCount = NewLabel(pnRightSide, "lblPointCount");
    count->addWidget(lblPointCount, 1);
    list->addLayout(count);
    top->addLayout(list);

    auto* plots = new QVBoxLayout;
    plots->addWidget(BuildBaseLineGroup());
    pbKurve = new TDiagrammPaintBox(pnRightSide);
    pbKurve->setObjectName(QStringLiteral("pbKurve"));
    pbKurve->setMinimumSize(300, 150);
    plots->addWidget(pbKurve, 1);
    top->addLayout(plots, 1);
    layout->addLayout(top, 1);

    auto* modeRow = new QHBoxLayout;
    edMode = new QComboBox(pnRightSide);
    edMode->setObjectName(QStringLiteral("edMode"));
    // Item 0 stands for the standard mode and item 1 for the normalized one, as edModeChange and
    // ModeHasChanged assume. The texts come with the translation.
    edMode->addItems({QString(), QString()});
    edMode->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    modeRow->addWidget(edMode);
    modeRow->addStretch(1);
    // The zoom buttons repeat while held down; the delete button further below does not.
    btnInFry = NewToolButton(pnRightSide, "btnInFry", findChild<QAction*>(QStringLiteral("ActFryIn")), true);
    btnOutFry = NewToolButton(pnRightSide, "btnOutFry", findChild<QAction*>(QStringLiteral("ActFryOut")), true);
    modeRow->addWidget(btnInFry);
    modeRow->addWidget(btnOutFry);
    layout->addLayout(modeRow);

    layout->addLayout(BuildEllipseRow("edShowEllipseCalc", "lblEllipticityCalc", "lblThetaCalc", "edColorCalc",
                                      edShowEllipseCalc, lblEllipticityCalc, lblThetaCalc, edColorCalc));
    // Kept in a variable because this row, unlike the calculated one, still receives the delete
    // button.
    auto* userRow = BuildEllipseRow("edShowEllipseUser", "lblEllipticityUser", "lblThetaUser", "edColorUser",
                                    edShowEllipseUser, lblEllipticityUser, lblThetaUser, edColorUser);
    btnDelete = NewToolButton(pnRightSide, "btnDelete", findChild<QAction*>(QStringLiteral("ActDeleteEllipse")), false);
    // BuildEllipseRow returns a QHBoxLayout under its base type, and insertWidget needs the real
    // one. The row has 6 items, so index 5 puts the button just before the colour box.
    static_cast<QHBoxLayout*>(userRow)->insertWidget(userRow->count() - 1, btnDelete);
    layout->addLayout(userRow);

    // Hidden until ShowWhyTheCloudIsMissing has a reason to show it. Word wrap keeps the long
    // sentence from widening the window.
    lblFryCloudMissing = NewLabel(pnRightSide, "lblFryCloudMissing");
    lblFryCloudMissing->setWordWrap(true);
    lblFryCloudMissing->hide();
    layout->addWidget(lblFryCloudMissing);

    pbPunkterl = new TDiagrammPaintBox(pnRightSide);
    pbPunkterl->setObjectName(QStringLiteral("pbPunkterl"));
    pbPunkterl->setMinimumSize(300, 150);
    // The cloud is drawn once per size, zoom and data; the rubber band is drawn over it.
    pbPunkterl->SetCacheDrawing(true);
    layout->addWidget(pbPunkterl, 1);

    pnRightSide->setMinimumWidth(590);
    // Shares out the start width set in the constructor: 1201 - 590 - 5 leaves 606 for the first
    // pane and 590 for this side.
    Splitter1->setSizes({1201 - 590 - 5, 590});
}

QWidget* TDlgFry::BuildBaseLineGroup()
{
    auto* frame = new QFrame(pnRightSide);
    frame->setObjectName(QStringLiteral("gbBaseLine"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* rows = new QGridLayout(frame);
    rows->setContentsMargins(6, 4, 6, 4);
    rows->addWidget(NewLabel(frame, "lbBaseLine"), 0, 0);
    edShowBaseline = new QCheckBox(frame);
    edShowBaseline->setObjectName(QStringLiteral("edShowBaseline"));
    rows->addWidget(edShowBaseline, 0, 1, 1, 3);
    rows->addWidget(NewLabel(frame, "lbBaseAngle"), 1, 0);
    edBaseAngle = new TNumberSpinBox(qkAngle, frame);
    edBaseAngle->setObjectName(QStringLiteral("edBaseAngle"));
    // Whole degrees from -90 to 90 cover each direction a line can have, as turning it by 180
    // degrees gives the same line.
    edBaseAngle->setRange(-90, 90);
    edBaseAngle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rows->addWidget(edBaseAngle, 1, 1);
    rows->addWidget(NewLabel(frame, "lbBaseLineColor"), 1, 2, Qt::AlignRight);
    edBaseLineColor = NewColorBox(frame, "edBaseLineColor");
    rows->addWidget(edBaseLineColor, 1, 3);
    rows->setColumnStretch(3, 1);
    return frame;
}

// Builds one row and hands the new widgets back through the reference parameters, so the
// calculated and the drawn ellipse share the code. The layout has no parent yet; the caller adds
// it and may insert more before that.
QLayout* TDlgFry::BuildEllipseRow(const char* AShowName, const char* ARName, const char* AThetaName,
                                  const char* AColorName, QCheckBox*& AShow, QLabel*& AR, QLabel*& ATheta,
                                  TColorBox*& AColor)
{
    auto* row = new QHBoxLayout;
    AShow = new QCheckBox(pnRightSide);
    AShow->setObjectName(QString::fromLatin1(AShowName));
    row->addWidget(AShow, 2);
    auto* rCaption = new QLabel(QStringLiteral("R"), pnRightSide);
    row->addWidget(rCaption);
    AR = NewLabel(pnRightSide, ARName);
    row->addWidget(AR, 1);
    auto* thetaCaption = new QLabel(QStringLiteral("Theta"), pnRightSide);
    row->addWidget(thetaCaption);
    ATheta = NewLabel(pnRightSide, AThetaName);
    row->addWidget(ATheta, 1);
    AColor = NewColorBox(pnRightSide, AColorName);
    row->addWidget(AColor, 2);
    return row;
}

void TDlgFry::BuildActions()
{
    // Both commands start a new document from a picture. They differ only in whether markers carry
    // a radius, which decides later whether the normalized mode can be chosen.
    connect(NewAction("ActNewCenterOnly"), &QAction::triggered, this, [this] { NewFromImage(false); });
    connect(NewAction("ActNewWithRadius"), &QAction::triggered, this, [this] { NewFromImage(true); });
    NewAction("ActOpen", &TDlgFry::ActOpenExecute)->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    NewAction("ActSave", &TDlgFry::ActSaveExecute);
    NewAction("ActSaveAs", &TDlgFry::ActSaveAsExecute);
    NewAction("ActClose", &TDlgFry::ActCloseExecute);
    NewAction("ActClone", &TDlgFry::ActCloneExecute);
    NewAction("ActResultCopy", &TDlgFry::ActResultCopyExecute);
    NewAction("ActResultSaveAs", &TDlgFry::ActResultSaveAsExecute);
    NewAction("ActSaveFryKurve", &TDlgFry::ActSaveFryKurveExecute);
    NewAction("ActSaveFryPlot", &TDlgFry::ActSaveFryPlotExecute);
    // The actions shown on tool buttons get a picture. The icons are set here because the buttons
    // take them over from the action.
    NewAction("ActDeleteEllipse", &TDlgFry::ActDeleteEllipseExecute)->setIcon(SmallImage(0));
    NewAction("ActFryIn", &TDlgFry::ActFryInExecute)->setIcon(SmallImage(1));
    NewAction("ActFryOut", &TDlgFry::ActFryOutExecute)->setIcon(SmallImage(2));
}

void TDlgFry::BuildMenus()
{
    QMenuBar* bar = MainMenu();
    // Created empty so that the submenu for new pictures comes first; the remaining entries are
    // added after it.
    QMenu* file = NewMenu(bar, "mnDatei", {});
    NewMenu(file, "mnNeuAusBild", {"ActNewCenterOnly", "ActNewWithRadius"});
    AddActions(file, {nullptr, "ActOpen", "ActSave", "ActSaveAs", nullptr, "ActClose"});
    NewMenu(bar, "mnErgebnis", {"ActResultSaveAs", "ActResultCopy"});
    NewMenu(bar, "mnDiagramme", {"ActSaveFryKurve", "ActSaveFryPlot"});
    NewMenu(bar, "mnFenster", {"ActClone"});
    // Kept as a member and not attached to the pane: a right click there may have to cancel a
    // half-drawn ellipse instead, so pbPunkterlMouseDown decides whether the menu opens.
    pmFryPlot = NewMenu(this, "pmFryPlot", {"ActSaveFryPlot"});
    SetPopupMenu(pbKurve, NewMenu(this, "pmFryKurve", {"ActSaveFryKurve"}));
}

void TDlgFry::ConnectControls()
{
    // Whether numbers are drawn is a matter of this window alone; unlike the boxes below, this one
    // writes nothing into the document.
    connect(edShowNumbers, &QCheckBox::toggled, this, [this] { pbImageBase->update(); });
    connect(edBaseAngle, &QSpinBox::valueChanged, this, [this](int AValue) { FPlotInfo->SetBaseAngleInDeg(AValue); });
    connect(edBaseLineColor, &TColorBox::SelectedChanged, this,
            [this]
            {
                FPlotInfo->SetBaseLineColor(edBaseLineColor->Selected());
                pbImageBase->update();
            });
    // The document keeps the setting, while the line itself is painted in the picture pane, which
    // therefore has to be repainted.
    connect(edShowBaseline, &QCheckBox::toggled, this,
            [this](bool AOn)
            {
                FPlotInfo->SetBaseLineShow(AOn);
                pbImageBase->update();
            });
    connect(edColorCalc, &TColorBox::SelectedChanged, this,
            [this]
            {
                FPlotInfo->SetCalcEllipseColor(edColorCalc->Selected());
                RepaintFryDiagrams();
            });
    connect(edColorUser, &TColorBox::SelectedChanged, this,
            [this]
            {
                FPlotInfo->SetUserEllipseColor(edColorUser->Selected());
                RepaintFryDiagrams();
            });
    connect(edShowEllipseCalc, &QCheckBox::toggled, this,
            [this](bool AOn)
            {
                FPlotInfo->SetCalcEllipseShow(AOn);
                pbPunkterl->Invalidate();
            });
    connect(edShowEllipseUser, &QCheckBox::toggled, this,
            [this](bool AOn)
            {
                FPlotInfo->SetUserEllipseShow(AOn);
                RepaintFryDiagrams();
            });
    connect(edMode, &QComboBox::currentIndexChanged, this, &TDlgFry::edModeChange);

    // Drawn over the kept picture of the cloud, so that following the mouse does not draw the
    // cloud again.
    pbPunkterl->SetOnPaintOverlay(
        [this](TCanvas& ACanvas)
        {
            if (FEllipseDigitizer->DigitizingInProgress())
                FEllipseDigitizer->DrawDigitizingObject(ACanvas, 0);
        });
    pbPunkterl->SetOnMouseDown([this](QMouseEvent* AEvent) { pbPunkterlMouseDown(AEvent); });
    pbPunkterl->SetOnMouseMove([this](QMouseEvent* AEvent) { pbPunkterlMouseMove(AEvent); });
    pbPunkterl->SetOnMouseWheel([this](QWheelEvent* AEvent) { pbPunkterlMouseWheel(AEvent); });
    pbPunkterl->SetOnResize([this] { pbPunkterlResize(); });
}

void TDlgFry::RegisterDocumentCallbacks()
{
    ShowFileStatusOf(*this, *FPlotInfo, CCookie, &TDlgFry::UpdateActions);
    // The handlers take no arguments and read what they show from the document, so they can also
    // be called directly, as BaseAngleHasChanged and ModeHasChanged do with the ellipse rows.
    RegisterHandlers(*this, CCookie,
                     {
                         {&FPlotInfo->ListHasChanged(), &TDlgFry::ListHasChanged},
                         {&FPlotInfo->PictureHasChanged(), &TDlgFry::PictureHasChanged},
                         {&FPlotInfo->BaseAngleHasChanged(), &TDlgFry::BaseAngleHasChanged},
                         {&FPlotInfo->DataModeHasChanged(), &TDlgFry::DataModeHasChanged},
                         {&FPlotInfo->ModeHasChanged(), &TDlgFry::ModeHasChanged},
                         {&FPlotInfo->UserEllipseHasChanged(), &TDlgFry::UserEllipseHasChanged},
                         {&FPlotInfo->CalcEllipseHasChanged(), &TDlgFry::CalcEllipseHasChanged},
                     });
}

// Can run before the document exists, so the parts that need it are tested. The fixed names must
// match those given when the form, actions and menus were built, because the looked-up objects are
// used without a null test.
void TDlgFry::AfterTranslation()
{
    TDlgDigitizingBase::AfterTranslation();
    SetBaseCaption(tr("Fry Methode"));
    TranslateStrings(edMode, {tr("Standard"), tr("Normiert")});
    TranslateSwitchableListGridTitles(*edGrid);
    edGrid->setMinimumWidth(edGrid->NeededWidth());
    if (FPlotInfo != nullptr)
    {
        // Selects the document's mode again after the item texts were replaced. The signal is
        // blocked because edModeChange would otherwise set the zoom back to 1 on a mere change of
        // language.
        const QSignalBlocker blocker(edMode);
        edMode->setCurrentIndex(FPlotInfo->Mode() == fmNormalized ? 1 : 0);
    }
    edShowNumbers->setText(tr("Nummern anzeigen"));
    edShowBaseline->setText(tr("anzeigen"));
    edShowEllipseCalc->setText(tr("errechnet"));
    edShowEllipseUser->setText(tr("gezeichnet"));
    const std::pair<const char*, QString> labels[] = {{"lbMarker", tr("Markierungen")},
                                                      {"lbBaseLine", tr("Referenzlinie")},
                                                      {"lbBaseAngle", tr("Winkel")},
                                                      {"lbBaseLineColor", tr("Farbe")}};
    for (const auto& [name, text] : labels)
        findChild<QLabel*>(QString::fromLatin1(name))->setText(text);
    const std::pair<const char*, QString> captions[] = {
        {"ActNewCenterOnly", tr("Nur Mittelpunkte...")},
        {"ActNewWithRadius", tr("Mit Radius...")},
        {"ActOpen", tr("Öffnen ...")},
        {"ActSave", tr("Speichern")},
        {"ActSaveAs", tr("Speichern &als ...")},
        {"ActClose", tr("Schließen")},
        {"ActClone", tr("Klonen")},
        {"ActResultCopy", tr("Ergebnis in die Zwischenablage kopieren")},
        {"ActResultSaveAs", tr("Ergebnis speichern &als...")},
        {"ActSaveFryKurve", tr("Kurve speichern als...")},
        {"ActSaveFryPlot", tr("Diagramm speichern als...")},
    };
    for (const auto& [name, caption] : captions)
        findChild<QAction*>(QString::fromLatin1(name))->setText(caption);
    for (const char* name : {"ActNewWithRadius", "ActOpen"})
        findChild<QAction*>(QString::fromLatin1(name))
            ->setToolTip(QCoreApplication::translate("StrainWindows", "Öffnen"));
    findChild<QAction*>(QStringLiteral("ActSaveAs"))->setToolTip(tr("Sichern als"));
    const std::pair<const char*, QString> menus[] = {{"mnDatei", tr("Datei")},
                                                     {"mnNeuAusBild", tr("Neu aus Bild")},
                                                     {"mnErgebnis", tr("Ergebnis")},
                                                     {"mnDiagramme", tr("Diagramme")},
                                                     {"mnFenster", tr("Fenster")}};
    for (const auto& [name, title] : menus)
        findChild<QMenu*>(QString::fromLatin1(name))->setTitle(title);
    // The hint contains numbers and translated text, so it is put together again in the new
    // language.
    if (FPlotInfo != nullptr)
        ShowWhyTheCloudIsMissing();
}

void TDlgFry::UpdateActions()
{
    ActionListUpdate();
    // Deleting makes sense only while there is a valid drawn ellipse. The null test lets this run
    // before the document is made.
    findChild<QAction*>(QStringLiteral("ActDeleteEllipse"))
        ->setEnabled(FPlotInfo != nullptr && FPlotInfo->GetUserEllipseIsValid());
}

// --- Picture pane ----------------------------------------------------------------------------

void TDlgFry::pbImageBasePaint(TCanvas& ACanvas)
{
    // Paints from back to front: the picture, the markers with their numbers, the marker being
    // placed, and the reference line on top.
    TDigitizerFry& digitizer = FryDigitizer();
    digitizer.DrawImage(ACanvas);
    const bool numbers = edShowNumbers->isChecked();
    for (std::int32_t i = 0; i < FPlotInfo->GetCount(); ++i)
    {
        const TGraphicsColor color = FPlotInfo->GetActive(i) ? CActiveColor : CInactiveColor;
        digitizer.DrawFryInfo(ACanvas, FPlotInfo->GetMarker(i), true, color);
        // LastCenter is read directly after the marker was drawn, so the number lands on that
        // marker. Numbers shown count from 1 while the document counts from 0.
        if (numbers)
            DrawItemNumber(ACanvas, digitizer.LastCenter(), i + 1, color);
    }
    digitizer.DrawDigitizingObject(ACanvas, 0);
    // The line runs through the middle of the pane and not through a point of the picture, so it
    // stays there when the picture is moved. The box holds degrees, and the drawing takes radians:
    // 90 becomes pi / 2.
    if (edShowBaseline->isChecked())
        DrawBaseLine(ACanvas, {pbImageBase->width() / 2, pbImageBase->height() / 2}, edBaseLineColor->Selected(),
                     edBaseAngle->value() * CPi / 180);
}

// Looks for the marker under a screen point in list order, so where markers overlap the one with
// the lower number wins. -1 means that none was hit.
std::int32_t TDlgFry::MarkerAt(TPoint AScreenPoint) const
{
    const TDigitizerFry& digitizer = FryDigitizer();
    for (std::int32_t i = 0; i < FPlotInfo->GetCount(); ++i)
        if (digitizer.MarkerHolds(FPlotInfo->GetMarker(i), AScreenPoint))
            return i;
    return -1;
}

void TDlgFry::LeftMouseButtonClicked(int AX, int AY, Qt::KeyboardModifiers AShift)
{
    // The radius point of a marker being placed may lie on another marker.
    if (!Digitizer().DigitizingInProgress())
        if (const std::int32_t index = MarkerAt({AX, AY}); index >= 0)
        {
            // A click on an existing marker selects its line in the list and sets no new marker.
            // With one title line, marker index 4 is grid row 5.
            edGrid->SetRow(edGrid->FixedRows() + index);
            return;
        }
    // Free ground, or a marker still in progress: the base class passes the click on to the
    // digitizing.
    TDlgDigitizingBase::LeftMouseButtonClicked(AX, AY, AShift);
}

void TDlgFry::RightMouseButtonClicked(int AX, int AY, Qt::KeyboardModifiers AShift)
{
    TDlgDigitizingBase::RightMouseButtonClicked(AX, AY, AShift);
    // A right click that cancels a half-placed marker has done its work; it must not also switch
    // the marker lying under it.
    if (Digitizer().CancelInProgress())
        return;
    const std::int32_t index = MarkerAt({AX, AY});
    // Otherwise the right click switches the marker on or off, the same choice as in the list's
    // active column.
    if (index >= 0)
        FPlotInfo->SetActive(index, !FPlotInfo->GetActive(index));
}

// --- Fry plot pane ---------------------------------------------------------------------------

void TDlgFry::pbPunkterlMouseDown(QMouseEvent* AEvent)
{
    // The left button feeds the ellipse digitizer, which reports a finished ellipse to
    // EllipseHasBeenDigitized. The right button first tries to cancel a drawing, and only when
    // there was none does it open the menu.
    const TPoint p = EventPoint(AEvent->position());
    if (AEvent->button() == Qt::LeftButton)
        FEllipseDigitizer->AddPoint(p);
    else if (AEvent->button() == Qt::RightButton)
    {
        if (!FEllipseDigitizer->CancelInProgress())
            pmFryPlot->popup(pbPunkterl->mapToGlobal(AEvent->position().toPoint()));
    }
    // A plain update suffices here, since a click changes only the overlay; the kept picture of
    // the cloud stays valid.
    pbPunkterl->update();
}

void TDlgFry::pbPunkterlMouseMove(QMouseEvent* AEvent)
{
    // The position is passed on even when nothing is being drawn, while the repaint is saved in
    // that case.
    FEllipseDigitizer->SetCurrentMousePos(EventPoint(AEvent->position()));
    // Only the rubber band follows the mouse; the cloud stays the kept picture.
    if (FEllipseDigitizer->DigitizingInProgress())
        pbPunkterl->update();
}

void TDlgFry::pbPunkterlMouseWheel(QWheelEvent* AEvent)
{
    // One event is one zoom step, however far the wheel was turned.
    if (AEvent->angleDelta().y() > 0)
        ActFryInExecute();
    else
        ActFryOutExecute();
    // Marks the event as used, so that it is not passed on to a parent widget.
    AEvent->accept();
}

void TDlgFry::pbPunkterlResize()
{
    // The ellipse digitiser's origin lies on the Fry origin, in the middle of the pane.
    const int dx = pbPunkterl->width() / 2;
    const int dy = pbPunkterl->height() / 2;
    // Both get the same offset, which EllipseHasBeenDigitized relies on. Integer division puts the
    // middle of a 301 by 150 pane at 150, 75.
    FEllipseDigitizer->SetDx(dx);
    FEllipseDigitizer->SetDy(dy);
    FFryPlot->Transformer().SetDx(dx);
    FFryPlot->Transformer().SetDy(dy);
}

void TDlgFry::EllipseHasBeenDigitized(TObject* APayload)
{
    // The ellipse arrives in the digitizer's coordinates and is stored in those of the plot, so
    // that it stays on the cloud when the zoom changes.
    auto* digitized = dynamic_cast<TDigitizedEllipse*>(APayload);
    if (digitized == nullptr)
        return;
    TEllipseInfo ellipse = digitized->Ellipse();
    // The screen point links the two systems: from the digitizer's coordinates to the pane, and
    // from there to the plot's coordinates at the current zoom.
    const TPoint screen = FEllipseDigitizer->KoordinatenTransformer().ScreenFromMath(ellipse.Center);
    const TKoordinatenTransformer& transformer = FFryPlot->Transformer();
    ellipse.Center = transformer.MathFromScreen(screen);
    // Lengths only need the zoom taken out, as the digitizer works at zoom 1: an axis drawn 100
    // long at plot zoom 2 is stored as 50. The angle stays, because the zoom is the same in both
    // directions.
    ellipse.Haupt /= transformer.ZoomFaktor();
    ellipse.Neben /= transformer.ZoomFaktor();
    FPlotInfo->AddUserEllipse(ellipse);
    // A newly drawn ellipse should be seen. If the box was off, its toggled signal also writes
    // this into the document.
    edShowEllipseUser->setChecked(true);
}

void TDlgFry::RepaintFryDiagrams()
{
    // The plot pane keeps its drawing and has to be told that it is out of date; the curve pane
    // keeps none, so an ordinary repaint does.
    pbPunkterl->Invalidate();
    pbKurve->update();
}

void TDlgFry::SetFryZoom(double AValue)
{
    // The Fry origin is the transformer's offset, so it keeps its place on the screen.
    FFryPlot->Transformer().SetZoomFaktor(AValue);
    // The kept picture belongs to the old zoom and must be drawn anew.
    pbPunkterl->Invalidate();
}

void TDlgFry::ActFryInExecute()
{
    // The step is added, not multiplied, so it weighs less the further one is in: from 1.0 to 1.5
    // is half as much again, from 4.0 to 4.5 only an eighth.
    SetFryZoom(FFryPlot->Transformer().ZoomFaktor() + CFryZoomStep);
}

void TDlgFry::ActFryOutExecute()
{
    SetFryZoom(FFryPlot->Transformer().ZoomFaktor() - CFryZoomStep);
}

// --- Document --------------------------------------------------------------------------------

void TDlgFry::ListHasChanged()
{
    FGridManager->SetDataSource(FPlotInfo.get());
    lblPointCount->setText(QString::number(FPlotInfo->GetCount()));
    // The number of markers may have crossed the limit in either direction, so the hint is decided
    // anew with each change of the list.
    ShowWhyTheCloudIsMissing();
    edGrid->Invalidate();
    pbImageBase->update();
    RepaintFryDiagrams();
}

void TDlgFry::ShowWhyTheCloudIsMissing()
{
    if (FPlotInfo->GetFryCloudIsComputed())
    {
        lblFryCloudMissing->hide();
        return;
    }
    // Only active markers count towards the limit. The last number in the text is the excess: with
    // 12 more than CMaxFryMarkers it asks for 12 to be switched off, and reaching the limit
    // exactly is enough.
    const std::int64_t active = FPlotInfo->GetActiveCount();
    lblFryCloudMissing->setText(
        tr("Keine Fry-Punktwolke: %1 Markierungen sind aktiv, berechnet wird sie für höchstens %2. Schalten Sie "
           "mindestens %3 Markierungen aus (Spalte „Aktiv“ der Liste oder Rechtsklick auf die Markierung im Bild).")
            .arg(active)
            .arg(CMaxFryMarkers)
            .arg(active - CMaxFryMarkers));
    lblFryCloudMissing->show();
}

void TDlgFry::PictureHasChanged()
{
    // The document owns the picture's data and the digitizer draws it, so the digitizer has to be
    // given the new one before the pane repaints.
    Digitizer().LoadPicture(FPlotInfo->Picture());
    pbImageBase->update();
}

void TDlgFry::BaseAngleHasChanged()
{
    {
        // Angle, colour and visibility share this handler. The blockers keep the three boxes from
        // writing the values straight back; their scope ends before the other handlers run.
        const QSignalBlocker angle(edBaseAngle);
        const QSignalBlocker color(edBaseLineColor);
        const QSignalBlocker show(edShowBaseline);
        edBaseAngle->setValue(FPlotInfo->BaseAngleInDeg());
        edBaseLineColor->SetSelected(FPlotInfo->BaseLineColor());
        edShowBaseline->setChecked(FPlotInfo->BaseLineShow());
    }
    // The ellipse rows are read again too, so that an angle depending on the reference line does
    // not stay at its old value.
    UserEllipseHasChanged();
    CalcEllipseHasChanged();
    pbImageBase->update();
    RepaintFryDiagrams();
}

void TDlgFry::DataModeHasChanged()
{
    FryDigitizer().SetMode(FPlotInfo->DataMode());
    // The normalized mode can be chosen only for markers with a radius; for centres alone the box
    // still shows the mode but cannot be changed.
    edMode->setEnabled(FPlotInfo->DataMode() == fdmWithRadius);
}

void TDlgFry::ModeHasChanged()
{
    int index = 0;
    switch (FPlotInfo->Mode())
    {
    case fmStandard:
        index = 0;
        break;
    case fmNormalized:
        index = 1;
        break;
    // A mode without an item in the box throws, instead of showing a choice the document does not
    // have.
    default:
        throw Exception(Format("Unerwarteter %d Modus in TDlgFry.ModeHasChanged", {std::int64_t{FPlotInfo->Mode()}}));
    }
    {
        // Unblocked, the change would run edModeChange and put the zoom back to 1. So a mode that
        // comes from the document leaves the zoom as it is.
        const QSignalBlocker blocker(edMode);
        edMode->setCurrentIndex(index);
    }
    UserEllipseHasChanged();
    CalcEllipseHasChanged();
    RepaintFryDiagrams();
}

namespace
{
// The labels, check box and colour box of one ellipse row.
void ShowEllipse(bool AValid, double AR, double AThetaDegree, bool AShow, TGraphicsColor AColor, QLabel* ARLabel,
                 QLabel* AThetaLabel, QCheckBox* AShowBox, TColorBox* AColorBox)
{
    const TFormatSettings settings = LocaleFormatSettings();
    // Turns the values of an invalid ellipse into an empty optional, so that no number is shown
    // for it. A valid ratio of 1.84 is shown as 1.8, with the decimal sign of the locale.
    const auto defined = [AValid](double AValue) { return AValid ? std::optional<double>(AValue) : std::nullopt; };
    ARLabel->setText(QString::fromStdString(FormatDefined("%.1f", defined(AR), settings)));
    AThetaLabel->setText(QString::fromStdString(FormatDefined("%.0f°", defined(AThetaDegree), settings)));
    // An invalid ellipse clears its box below. Without the blocker that would be stored as the
    // user's wish, and a later valid ellipse would stay hidden.
    const QSignalBlocker show(AShowBox);
    const QSignalBlocker color(AColorBox);
    AShowBox->setEnabled(AValid);
    // The stored choice counts only for a valid ellipse; it is kept in the document in the
    // meantime.
    AShowBox->setChecked(AValid && AShow);
    AColorBox->SetSelected(AColor);
}
} // namespace

void TDlgFry::UserEllipseHasChanged()
{
    ShowEllipse(FPlotInfo->GetUserEllipseIsValid(), FPlotInfo->GetUserEllipseR(),
                FPlotInfo->GetUserEllipseThetaDegree(), FPlotInfo->UserEllipseShow(), FPlotInfo->UserEllipseColor(),
                lblEllipticityUser, lblThetaUser, edShowEllipseUser, edColorUser);
    // The delete command depends on whether there is a drawn ellipse. CalcEllipseHasChanged has no
    // such call, as the calculated one cannot be deleted.
    UpdateActions();
    RepaintFryDiagrams();
}

void TDlgFry::CalcEllipseHasChanged()
{
    ShowEllipse(FPlotInfo->GetCalcEllipseIsValid(), FPlotInfo->CalcEllipseR(), FPlotInfo->GetCalcEllipseAngleInDegree(),
                FPlotInfo->CalcEllipseShow(), FPlotInfo->CalcEllipseColor(), lblEllipticityCalc, lblThetaCalc,
                edShowEllipseCalc, edColorCalc);
    RepaintFryDiagrams();
}

// Reached when the user picks an entry; the handlers that set the box from the document block its
// signal.
void TDlgFry::edModeChange(int AIndex)
{
    switch (AIndex)
    {
    case 0:
        FPlotInfo->SetMode(fmStandard);
        break;
    case 1:
        FPlotInfo->SetMode(fmNormalized);
        break;
    default:
        throw Exception(Format("Unerwarteter ItemIndex (%d) in TDlgFry.edModeChange", {std::int64_t{AIndex}}));
    }
    // Distances in the two modes differ by orders of magnitude: the plot starts again at zoom 1.
    SetFryZoom(1.0);
    // The digitizer goes back to 1 as well, because the conversion in EllipseHasBeenDigitized
    // takes out only the plot's zoom.
    FEllipseDigitizer->SetZoomFaktor(1.0);
}

void TDlgFry::closeEvent(QCloseEvent* AEvent)
{
    // Ignoring the event keeps the window and its unsaved data. ActCloseExecute comes through here
    // as well.
    if (!MayDiscardChanges(*FPlotInfo))
    {
        AEvent->ignore();
        return;
    }
    TDlgDigitizingBase::closeEvent(AEvent);
}

// --- Commands --------------------------------------------------------------------------------

QString TDlgFry::DocumentFilter() const
{
    // For saving only, where the window's own format is the one on offer; ActOpenExecute has a
    // longer list with the formats it can convert.
    return BuildFilter({tr("Fry"), QStringLiteral("*.fry"), tr("Alle Dateien"), QStringLiteral("*.*")});
}

void TDlgFry::NewFromImage(bool AWithRadius)
{
    // Without a picture nothing has been changed yet, so giving up leaves the present document
    // whole.
    const std::optional<QImage> picture = AskForNewPicture(*this, *FPlotInfo);
    if (!picture)
        return;
    // The reset has to come before the picture is loaded, or it would clear what was just set. The
    // data mode follows, and the view is fitted last, when the new picture is there.
    FPlotInfo->Reset();
    Digitizer().Reset();
    FPlotInfo->LoadPicture(*picture);
    FPlotInfo->SetDataMode(AWithRadius ? fdmWithRadius : fdmCenterOnly);
    MyActFitExecute();
}

void TDlgFry::ActOpenExecute()
{
    if (!MayDiscardChanges(*FPlotInfo))
        return;
    TFileDialogOptions options;
    // Two foreign formats are offered beside the window's own; OpenFile tells them apart by their
    // extension.
    options.Filter = BuildFilter({tr("Fry"), QStringLiteral("*.fry"), tr("Rf-Phi Diagramm"), QStringLiteral("*.rfphi"),
                                  tr("Panozzo"), QStringLiteral("*.pan"), tr("Alle Dateien"), QStringLiteral("*.*")});
    options.DefaultExt = QStringLiteral("fry");
    if (ChooseFileToOpen(options))
        OpenFile(options.FileName);
}

// False for the two formats that OpenFile converts into a new document instead of loading. Both
// functions must name the same extensions, and they compare them in capitals with the dot, so
// scan.pan counts as .PAN.
bool TDlgFry::OpenKeepsFile(const QString& AFileName) const
{
    const QString extension = UpperExtension(AFileName);
    return extension != QLatin1String(".PAN") && extension != QLatin1String(".RFPHI");
}

void TDlgFry::OpenFile(const QString& AFileName)
{
    const TWaitCursor wait;
    const QString extension = UpperExtension(AFileName);
    if (extension == QLatin1String(".PAN"))
    {
        // The source document lives only for the conversion; what is kept afterwards is the data
        // in FPlotInfo.
        TPlotInfoPanozzo source;
        source.LoadFromFile(AFileName);
        ConvertData(source, *FPlotInfo);
    }
    else if (extension == QLatin1String(".RFPHI"))
    {
        // The import calls the lambda with the loaded source. When it reports failure, the
        // function ends here and the view is not fitted.
        if (!ImportRfPhiFile(this, AFileName,
                             [this](const TPlotInfoRfPhi& ASource) { ConvertData(ASource, *FPlotInfo); }))
            return;
    }
    else
        FPlotInfo->LoadFromFile(AFileName);
    MyActFitExecute();
}

void TDlgFry::ActSaveExecute()
{
    SaveDocument(*FPlotInfo, DocumentFilter(), QStringLiteral("fry"));
}

void TDlgFry::ActSaveAsExecute()
{
    SaveDocumentAs(*FPlotInfo, DocumentFilter(), QStringLiteral("fry"));
}

void TDlgFry::ActCloseExecute()
{
    close();
}

void TDlgFry::ActCloneExecute()
{
    CloneWindow(*this);
}

void TDlgFry::ActResultCopyExecute()
{
    // Copying and saving the result build the table anew from the document with the locale's
    // number format, so both give the same figures.
    CopyTableToClipboard(*FPlotInfo->CreateDataImportContainer(LocaleFormatSettings()));
}

void TDlgFry::ActResultSaveAsExecute()
{
    SaveResultTableAs(this, *FPlotInfo->CreateDataImportContainer(LocaleFormatSettings()));
}

void TDlgFry::ActSaveFryKurveExecute()
{
    // The curve is exported twice as wide as high, from the same diagram object the pane shows.
    SaveDiagramm(*FFryKurve, this, 500, 250, dkColor);
}

void TDlgFry::ActSaveFryPlotExecute()
{
    // The export centres the plot's origin in the picture; the pane needs it back in its middle,
    // where the ellipse digitiser expects it.
    RunAndClose([this] { SaveDiagramm(*FFryPlot, this, 500, 250, dkColor); }, [this] { pbPunkterlResize(); });
}

void TDlgFry::ActDeleteEllipseExecute()
{
    // Goes to the document without a question. The window follows through UserEllipseHasChanged,
    // which also disables this command once no valid ellipse is left.
    FPlotInfo->ClearUserEllipse();
}
