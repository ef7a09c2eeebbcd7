#include "DlgMain.h"

#include "ActionButton.h"
#include "AnalysisWindows.h"
#include "DestroyWindowManager.h"
#include "DialogService.h"
#include "DlgAbout.h"
#include "DragDropSupport.h"
#include "LinkLabel.h"
#include "Named.h"
#include "ProgramIcon.h"

#include "Model/Base/ProgrammVersion.h"
#include "i18n/LanguageManager.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <iterator>
#include <memory>

namespace
{
// One analysis button: its control and action names, its caption and its column. The window it
// opens is in the analysis-window table (AnalysisWindows.h); an analysis that is not part of the
// program yet has no window there, and its button stays disabled.
struct TLauncher
{
    const char* ButtonName;
    const char* ActionName;
    const char* Caption;
    int Column;
};

const TLauncher CLaunchers[] = {
    {"btnOrientierungsdatenplot", "ActPlotOrientationDataV3",
     QT_TRANSLATE_NOOP("TDlgMain", "Plot von Orientierungsdaten"), 0},
    {"btnEigenwerte", "ActEigenwerte", QT_TRANSLATE_NOOP("TDlgMain", "Eigenwertdiagramme"), 0},
    {"btnRichtungsrose2", "ActRichtungsRose2", QT_TRANSLATE_NOOP("TDlgMain", "Richtungsrose"), 0},
    {"btnHarnisch", "ActHarnisch", QT_TRANSLATE_NOOP("TDlgMain", "Harnischflächen und Lineare"), 0},
    {"btnFlinnHsue", "ActFlinnHsue", QT_TRANSLATE_NOOP("TDlgMain", "Flinn && Nadai Diagramme"), 1},
    {"btnRfPhi", "ActRFPhi", QT_TRANSLATE_NOOP("TDlgMain", "Rf / Phi Diagramm"), 1},
    {"btnPanozzo", "ActPanozzo", QT_TRANSLATE_NOOP("TDlgMain", "Panozzo Methode"), 1},
    {"btnFry", "ActFry", QT_TRANSLATE_NOOP("TDlgMain", "Fry Methode"), 1},
    {"btnTabelle", "ActTableEditor", QT_TRANSLATE_NOOP("TDlgMain", "Tabelleneditor"), 2},
    {"btnLinearCalculatorV2", "ActLinearCalculatorV2", QT_TRANSLATE_NOOP("TDlgMain", "Linearrechner"), 2},
    {"btnCalculations", "ActCalculations", QT_TRANSLATE_NOOP("TDlgMain", "Berechnungen"), 2},
};

const QSize CButtonSize(256, 48);
const QSize CLanguageButtonSize(124, 46);

QFrame* Bevel(QWidget* AParent)
{
    auto* Line = new QFrame(AParent);
    Line->setFrameShape(QFrame::VLine);
    Line->setFrameShadow(QFrame::Sunken);
    return Line;
}

TActionButton* Button(QAction* AAction, const char* AName, QSize ASize, QWidget* AParent)
{
    auto* Result = Named(new TActionButton(AAction, AParent), AName);
    Result->setFixedSize(ASize);
    return Result;
}
} // namespace

TDlgMain::TDlgMain(QWidget* AOwner) : TDlgBase(AOwner, Qt::Window)
{
    setObjectName(QStringLiteral("DlgMain"));
    resize(855, 500);
    setWindowIcon(ProgramIcon());
    InitializeCursors();

    Label1 = Named(new QLabel(QStringLiteral("Varvelith"), this), "Label1");
    QFont TitleFont = Label1->font();
    TitleFont.setPixelSize(53);
    Label1->setFont(TitleFont);

    for (std::size_t I = 0; I < std::size(CLaunchers); ++I)
    {
        auto* Action = Named(new QAction(this), CLaunchers[I].ActionName);
        Action->setEnabled(AnalysisWindowCreator(CLaunchers[I].ActionName) != nullptr);
        connect(Action, &QAction::triggered, this, [this, I] { OpenAnalysisWindow(I); });
        FLauncherActions.push_back(Action);
    }
    for (const THiddenAnalysisWindow& Hidden : HiddenAnalysisWindows())
    {
        auto* Action = Named(new QAction(this), Hidden.ActionName);
        connect(Action, &QAction::triggered, this, [this, Create = Hidden.Create] { SetupAndShowForm(Create(this)); });
        FHiddenActions.push_back(Action);
    }
    ActGerman = Named(new QAction(this), "ActGerman");
    ActUs = Named(new QAction(this), "ActUs");
    ActAbout = Named(new QAction(this), "ActAbout");
    ActQuit = Named(new QAction(this), "ActQuit");
    connect(ActGerman, &QAction::triggered, this, &TDlgMain::ActGermanExecute);
    connect(ActUs, &QAction::triggered, this, &TDlgMain::ActUsExecute);
    connect(ActAbout, &QAction::triggered, this, &TDlgMain::ActAboutExecute);
    connect(ActQuit, &QAction::triggered, this, &TDlgMain::ActQuitExecute);
    addActions(QList<QAction*>(FLauncherActions.begin(), FLauncherActions.end()));
    addActions({ActGerman, ActUs, ActAbout, ActQuit});

    // Left column: the analyses of orientations, then the program's picture, version and author.
    auto* Left = BuildLauncherColumn(0);
    imIcon = Named(new QLabel(this), "imIcon");
    imIcon->setPixmap(ProgramPixmap(48));
    lblVersion = Named(new QLabel(TProgrammVersion::GetVersion(), this), "lblVersion");
    lblDate = Named(new QLabel(TProgrammVersion::GetBuildDate(), this), "lblDate");
    lblStatus = Named(new QLabel(this), "lblStatus");
    lblStatus->hide();
    auto* VersionTexts = new QVBoxLayout;
    VersionTexts->addWidget(lblVersion);
    VersionTexts->addWidget(lblDate);
    VersionTexts->addWidget(lblStatus);
    auto* VersionRow = new QHBoxLayout;
    VersionRow->addWidget(imIcon);
    VersionRow->addLayout(VersionTexts, 1);
    Label2 = Named(new QLabel(this), "Label2");
    lblEmail = Named(new TLinkLabel(this), "lblEmail");
    lblEmail->setText(TProgrammVersion::GetContactAddress());
    connect(lblEmail, &TLinkLabel::Clicked, this,
            [] { DialogService().OpenUrl(TProgrammVersion::GetContactMailUrl()); });
    Left->addLayout(VersionRow);
    Left->addWidget(Label2);
    Left->addWidget(lblEmail, 0, Qt::AlignLeft);

    // Middle column: the strain analyses, then the language switch.
    auto* Middle = BuildLauncherColumn(1);
    auto* Languages = new QHBoxLayout;
    Languages->addWidget(Button(ActGerman, "btnGerman", CLanguageButtonSize, this));
    Languages->addWidget(Button(ActUs, "btnUS", CLanguageButtonSize, this));
    Middle->addLayout(Languages);

    // Right column: the tools, then information and quit.
    auto* Right = BuildLauncherColumn(2);
    Right->addWidget(Button(ActAbout, "btnAbout", CButtonSize, this));
    Right->addWidget(Button(ActQuit, "btnQuit", CButtonSize, this));

    auto* Columns = new QHBoxLayout;
    Columns->addLayout(Left);
    Columns->addWidget(Bevel(this));
    Columns->addLayout(Middle);
    Columns->addWidget(Bevel(this));
    Columns->addLayout(Right);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(Label1);
    Layout->addLayout(Columns, 1);

    DestroyWindowTimer = Named(new QTimer(this), "DestroyWindowTimer");
    DestroyWindowTimer->setInterval(1000);
    connect(DestroyWindowTimer, &QTimer::timeout, this, &TDlgMain::DestroyWindowTimerTimer);
    DestroyWindowTimer->start();
}

TDlgMain::~TDlgMain() = default;

QVBoxLayout* TDlgMain::BuildLauncherColumn(int AColumn)
{
    auto* Column = new QVBoxLayout;
    for (std::size_t I = 0; I < std::size(CLaunchers); ++I)
        if (CLaunchers[I].Column == AColumn)
            Column->addWidget(Button(FLauncherActions[I], CLaunchers[I].ButtonName, CButtonSize, this));
    Column->addStretch(1);
    return Column;
}

void TDlgMain::AfterTranslation()
{
    for (std::size_t I = 0; I < std::size(CLaunchers); ++I)
        FLauncherActions[I]->setText(tr(CLaunchers[I].Caption));
    for (std::size_t I = 0; I < FHiddenActions.size(); ++I)
        FHiddenActions[I]->setText(tr(HiddenAnalysisWindows()[I].Caption));
    ActGerman->setText(tr("Deutsch"));
    ActUs->setText(tr("Englisch"));
    ActAbout->setText(tr("Programminfo"));
    ActQuit->setText(tr("Beenden"));
    Label2->setText(TProgrammVersion::GetAuthor());
    TDlgBase::AfterTranslation();
    SetBaseCaption(QStringLiteral("Varvelith"));
}

void TDlgMain::OpenAnalysisWindow(std::size_t AIndex)
{
    if (const TAnalysisWindowCreator Create = AnalysisWindowCreator(CLaunchers[AIndex].ActionName))
        SetupAndShowForm(Create(this));
}

void TDlgMain::SetupAndShowForm(TDlgBase* AForm)
{
    if (AForm->OnClose())
        DialogService().ShowMessage(this, tr("On Close bereits zugewiesen"));
    AForm->SetOnClose([this](TDlgBase* ASender, TCloseAction& ACloseAction) { OnCloseChild(ASender, ACloseAction); });
    AForm->show();
}

void TDlgMain::OnCloseChild(TDlgBase* ASender, TCloseAction& /*ACloseAction*/)
{
    // The window is only hidden (the close action stays as it is) and freed from the queue later.
    DestroyWindowManagerSingleton().Add(ASender);
}

void TDlgMain::DestroyWindowTimerTimer()
{
    DestroyWindowManagerSingleton().Prune();
    lblStatus->setText(tr("%1 Fenster in der Warteschlange").arg(DestroyWindowManagerSingleton().GetCount()));
}

void TDlgMain::TranslateTo(const QString& ALanguage)
{
    // Changing the catalogues makes Qt post a language change to every window, shown or hidden;
    // delivering them now makes the switch complete when this returns.
    LanguageManager().ChangeLanguage(ALanguage);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

void TDlgMain::ActGermanExecute()
{
    TranslateTo(QStringLiteral("de"));
}

void TDlgMain::ActUsExecute()
{
    TranslateTo(QStringLiteral("en"));
}

void TDlgMain::ActAboutExecute()
{
    std::unique_ptr<TDlgAbout> About(TDlgBase::CreateForm<TDlgAbout>(this));
    About->exec();
}

void TDlgMain::ActQuitExecute()
{
    close();
}

bool TDlgMain::OwnedByAnOpenWindow(const TDlgBase& AForm) const
{
    const auto* Owner = qobject_cast<const TDlgBase*>(AForm.parentWidget());
    return Owner != nullptr && Owner != this && Owner->isVisible();
}

bool TDlgMain::UnsavedWindowsMayBeDiscarded()
{
    for (QWidget* Window : QApplication::topLevelWidgets())
    {
        auto* Form = qobject_cast<TDlgBase*>(Window);
        // Queued windows were closed by the user already; only open ones are asked. A window of
        // another one's document (a route editor) is asked with it: its owner takes its typing.
        if (!Form || Form == this || !Form->isVisible() || OwnedByAnOpenWindow(*Form))
            continue;
        // Its work (a save) ends first.
        if (Form->RefusedWhileBusy())
            return false;
        // What is typed but not taken (a row without Return in a window that never lost the focus)
        // is a change as well: taken, it shows as one; unfinished, it is asked about. So is a file
        // another program changed under a window.
        TFileLoss Loss;
        if (!Form->HoldsDataInNoFile(&Loss))
            continue;
        // The question is about this window: it is shown, not left minimised behind the question,
        // and named in it.
        if (Form->isMinimized())
            Form->setWindowState(Form->windowState() & ~Qt::WindowMinimized);
        Form->raise();
        Form->activateWindow();
        if (Form->AskShallChangesBeDiscarded(Loss, true) != QMessageBox::Yes)
            return false;
    }
    return true;
}

void TDlgMain::closeEvent(QCloseEvent* AEvent)
{
    if (!UnsavedWindowsMayBeDiscarded())
    {
        AEvent->ignore();
        return;
    }
    // Each window was asked once above. They are hidden now and freed with the main window as
    // the program ends: left shown, they were closed again as the program ended, each asking its
    // question a second time, and a No there left the program running without its main window.
    for (QWidget* Window : QApplication::topLevelWidgets())
        if (Window != this && qobject_cast<TDlgBase*>(Window) != nullptr)
            Window->hide();
    TDlgBase::closeEvent(AEvent);
}
