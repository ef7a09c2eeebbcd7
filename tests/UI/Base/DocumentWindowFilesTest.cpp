// Open, Open of a damaged file, Open of another window's file and Save as, alike in every window
// that opens documents, driven through the windows' own actions as the user does it.

#include "Model/Base/DocumentFile.h"
#include "Model/Base/PlotInfoBase.h"
#include "Model/Base/StoredPicture.h"
#include "Model/Calculator/PlotInfoCalculations.h"
#include "Model/Harnisch/PlotInfoHarnischDaten.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"
#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"
#include "Model/Spreadsheet/SpreadsheetFile.h"
#include "Model/Strain/PlotInfoFlinnHsue.h"
#include "Model/Strain/PlotInfoFry.h"
#include "Model/Strain/PlotInfoPanozzo.h"
#include "Model/Strain/PlotInfoRfPhi.h"
#include "UI/Base/AnalysisWindows.h"
#include "UI/Base/DlgBase.h"
#include "UI/Base/DlgMain.h"
#include "UI/Calculator/DlgCalculations.h"
#include "UI/Eigenwerte/DlgEigenwerte.h"
#include "UI/Harnisch/DlgHarnisch.h"
#include "UI/Orientierung/DlgPlotLinearev3.h"
#include "UI/Richtungsrose/DlgRichtungsrose2.h"
#include "UI/Spreadsheet/DlgSpreadSheet.h"
#include "UI/Spreadsheet/SpreadsheetGrid.h"
#include "UI/Strain/DlgFlinnHsue.h"
#include "UI/Strain/DlgFry.h"
#include "UI/Strain/DlgPanozzo.h"
#include "UI/Strain/DlgRfPhi.h"

#include "BlockedWork.h"
#include "InBothLanguages.h"
#include "ScriptedDialogs.h"
#include "TestFixtures.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QShortcutEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace
{

QByteArray ReadFile(const QString& AFileName)
{
    QFile File(AFileName);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

QString Fixture(const char* AName)
{
    return QStringLiteral(VLT_FIXTURES "/") + QString::fromLatin1(AName);
}

// A window that opens documents: how to make it, its document, its file commands, the bytes of a
// file of its own with its extension, and what its files hold, in German and English.
struct TDocumentWindow
{
    const char* Name;
    const char* CreateAction; // of the main window's table
    std::function<TPlotInfoBase&(TDlgBase&)> Document;
    const char* Open;
    const char* Save; // nullptr: the window saves through Save as only
    const char* SaveAs;
    std::function<QByteArray()> OwnFile;
    const char* Extension;
    const char* KindDe;
    const char* KindEn;
    const char* New; // the window's first way to start a new document
    // Changes the data of a document of the window's own file, each time otherwise.
    std::function<void(TPlotInfoBase&)> Change;
};

template <class TWindow> std::function<TPlotInfoBase&(TDlgBase&)> DocumentOf()
{
    return [](TDlgBase& AWindow) -> TPlotInfoBase& { return *dynamic_cast<TWindow&>(AWindow).PlotInfo(); };
}

std::function<QByteArray()> FixtureFile(const char* AName)
{
    return [AName] { return ReadFile(Fixture(AName)); };
}

// The fixture's document on a picture.
template <class TDocument> QByteArray WithPicture(const char* AFixture)
{
    TDocument Document;
    Document.LoadFromFile(Fixture(AFixture));
    QImage Picture(40, 30, QImage::Format_RGB32);
    Picture.fill(Qt::gray);
    Document.LoadPicture(TStoredPicture(Picture));
    return Document.SaveToBytes();
}

// The Panozzo window saves only outlines on a picture.
QByteArray PanozzoWithPicture()
{
    return WithPicture<TPlotInfoPanozzo>("strain/example.pan");
}

template <class TDocument> std::function<void(TPlotInfoBase&)> ChangeBy(void (*AChange)(TDocument&))
{
    return [AChange](TPlotInfoBase& ADocument) { AChange(dynamic_cast<TDocument&>(ADocument)); };
}

void FlipSphere(TPlotInfoProjector& ADocument)
{
    TProjector& Projector = ADocument.Projector();
    Projector.SetSphereType(Projector.SphereType() == stLower ? stUpper : stLower);
}

const TDocumentWindow CWindows[] = {
    {"Orientation", "ActPlotOrientationDataV3", DocumentOf<TDlgPlotLinearev3>(), "ActFileOpen", "ActSaveNodes",
     "ActSaveNodesAs", FixtureFile("od/worked-example.od"), "od", "Orientierungsdaten", "Orientation data", "ActNew",
     ChangeBy<TPlotInfoProjector>(&FlipSphere)},
    {"Eigenvalues", "ActEigenwerte", DocumentOf<TDlgEigenwerte>(), "ActOpen", "ActSave", "ActSaveAs",
     FixtureFile("ewd/example.ewd"), "ewd", "Eigenwertdiagramme", "Eigenvalue diagrams", "ActNew",
     ChangeBy<TPlotInfoEigenwerte>([](TPlotInfoEigenwerte& A) { A.SetShowNumbers(!A.ShowNumbers()); })},
    {"FaultSlip", "ActHarnisch", DocumentOf<TDlgHarnisch>(), "ActOpen", nullptr, "ActSaveAs",
     FixtureFile("hd/two-locations.hd"), "hd", "Harnischdaten", "Slickenside data", "ActNew",
     ChangeBy<TPlotInfoProjector>(&FlipSphere)},
    {"Rose", "ActRichtungsRose2", DocumentOf<TDlgRichtungsrose2>(), "ActOpen", "ActSave", "ActSaveAs",
     FixtureFile("rr/map-2.0.rr"), "rr", "Richtungsrose", "Rose diagram", "ActNewAngles",
     ChangeBy<TPlotInfoRichtungsRose2>(
         [](TPlotInfoRichtungsRose2& A)
         { A.Richtungsrose().SetClassSize(A.Richtungsrose().ClassSize() == 30 ? 10 : 30); })},
    {"FlinnNadai", "ActFlinnHsue", DocumentOf<TDlgFlinnHsue>(), "ActOpen", "ActSave", "ActSaveAs",
     FixtureFile("strain/example.fnd"), "fnd", "Flinn-/Nadai-Diagramm", "Flinn / Nadai diagram", "ActNew",
     ChangeBy<TPlotInfoFlinnHsue>([](TPlotInfoFlinnHsue& A) { A.SetFlinnColor(A.FlinnColor() ^ 0xFF); })},
    {"RfPhi", "ActRFPhi", DocumentOf<TDlgRfPhi>(), "ActFileOpen", "ActSave", "ActSaveAs",
     FixtureFile("strain/example.rfphi"), "rfphi", "Rf-Phi Diagramm", "Rf/Phi diagram", "ActNew",
     ChangeBy<TPlotInfoRfPhi>([](TPlotInfoRfPhi& A) { A.SetGruppenColor(0, A.GetGruppenColor(0) ^ 0xFF); })},
    {"Panozzo", "ActPanozzo", DocumentOf<TDlgPanozzo>(), "ActOpen", "ActSave", "ActSaveAs", &PanozzoWithPicture, "pan",
     "Panozzo", "Panozzo", "ActNew",
     ChangeBy<TPlotInfoPanozzo>([](TPlotInfoPanozzo& A) { A.SetActive(0, !A.GetActive(0)); })},
    {"Fry", "ActFry", DocumentOf<TDlgFry>(), "ActOpen", "ActSave", "ActSaveAs", FixtureFile("strain/example.fry"),
     "fry", "Fry", "Fry", "ActNewCenterOnly",
     ChangeBy<TPlotInfoFry>([](TPlotInfoFry& A) { A.SetBaseLineShow(!A.BaseLineShow()); })},
};

// Runs the window's command as a click on its menu item does: through the event loop, whose
// handler shows what the command raises.
void RunCommand(TDlgBase& AWindow, const char* AAction)
{
    auto* Action = AWindow.findChild<QAction*>(QString::fromLatin1(AAction));
    ASSERT_NE(Action, nullptr) << AAction;
    QMetaObject::invokeMethod(Action, &QAction::trigger, Qt::QueuedConnection);
    QCoreApplication::sendPostedEvents(Action, QEvent::MetaCall);
}

QString WriteFile(const QTemporaryDir& ADir, const QString& AName, const QByteArray& ABytes)
{
    const QString FileName = ADir.filePath(AName);
    QFile File(FileName);
    EXPECT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(ABytes);
    return FileName;
}

// AWindow becomes a new window of the kind the main window's action ACreateAction opens.
void MakeWindow(const char* ACreateAction, std::unique_ptr<TDlgBase>& AWindow)
{
    const TAnalysisWindowCreator Create = AnalysisWindowCreator(ACreateAction);
    ASSERT_NE(Create, nullptr);
    AWindow.reset(Create(nullptr));
}

class DocumentWindowFiles : public testing::TestWithParam<TDocumentWindow>
{
protected:
    void SetUp() override { MakeWindow(GetParam().CreateAction, Window); }

    void TearDown() override
    {
        if (Window)
        {
            for (QMenu* Menu : Window->findChildren<QMenu*>())
                Menu->hide();
            Document().SetDataIsUnsavedAndSignal(false);
        }
    }

    TPlotInfoBase& Document() { return GetParam().Document(*Window); }

    void Run(const char* AAction) { RunCommand(*Window, AAction); }
    static void Run(TDlgBase& AWindow, const char* AAction) { RunCommand(AWindow, AAction); }

    void Open(const QString& AFileName)
    {
        if (Document().DataIsUnsaved())
            Dialogs->AnswerButton(QMessageBox::Yes);
        Dialogs->AnswerFileName(AFileName);
        Run(GetParam().Open);
    }

    // The message of the last dialog, which must be the one message since ACalls.
    QString MessageSince(std::size_t ACalls)
    {
        const auto& Calls = Dialogs->Calls();
        EXPECT_EQ(Calls.size(), ACalls + 2) << "the file dialog and one message";
        if (Calls.size() != ACalls + 2 || Calls.back().Kind != TScriptedDialogService::TCallKind::Message)
            return {};
        return Calls.back().Text;
    }

    // The document is the one opened from AFileName, unchanged, and the title names that file.
    void ExpectUnchanged(const QByteArray& ABytes, const QString& AFileName)
    {
        EXPECT_EQ(Document().SaveToBytes(), ABytes);
        EXPECT_EQ(Document().FileName(), AFileName);
        EXPECT_FALSE(Document().DataIsUnsaved());
        EXPECT_TRUE(Window->windowTitle().startsWith(AFileName)) << Window->windowTitle().toStdString();
    }

    TScriptedDialogs Dialogs;
    std::unique_ptr<TDlgBase> Window;
};

// A damaged file and another window's file are refused with their names, what is wrong and what
// the foreign file holds; the window keeps the document it showed, under its own file's name, and
// Save writes there, never over the refused file. Save as names the new file at once.
TEST_P(DocumentWindowFiles, OpenKeepsTheDocumentWhenAFileIsRefusedAndSaveAsNamesTheNewFile)
{
    const TDocumentWindow& Row = GetParam();
    std::size_t Index = 0;
    while (std::string_view(CWindows[Index].Name) != Row.Name)
        ++Index;
    const TDocumentWindow& Other = CWindows[(Index + 1) % std::size(CWindows)];
    QTemporaryDir Dir;
    const QString Extension = QString::fromLatin1(Row.Extension);
    const QByteArray Good = Row.OwnFile();
    ASSERT_FALSE(Good.isEmpty());
    const QString Own = WriteFile(Dir, QStringLiteral("eigen.") + Extension, Good);
    const QString Damaged = WriteFile(Dir, QStringLiteral("kaputt.") + Extension, Good.left(Good.size() / 2));
    // The other window's document under this window's extension, so that it goes the way of this
    // window's own files.
    const QByteArray ForeignBytes = Other.OwnFile();
    const QString Foreign = WriteFile(Dir, QStringLiteral("fremd.") + Extension, ForeignBytes);

    InBothLanguages(
        [&](const std::string& ALanguage)
        {
            Open(Own);
            ASSERT_EQ(Dialogs->Calls().back().Kind, TScriptedDialogService::TCallKind::OpenFile)
                << Dialogs->Calls().back().Text.toStdString();
            const QByteArray Shown = Document().SaveToBytes();
            ExpectUnchanged(Shown, Own);

            std::size_t Calls = Dialogs->Calls().size();
            Open(Damaged);
            const QString DamagedMessage = MessageSince(Calls);
            EXPECT_TRUE(DamagedMessage.contains(Damaged)) << DamagedMessage.toStdString();
            ExpectUnchanged(Shown, Own);

            Calls = Dialogs->Calls().size();
            Open(Foreign);
            const QString ForeignMessage = MessageSince(Calls);
            EXPECT_TRUE(ForeignMessage.contains(Foreign)) << ForeignMessage.toStdString();
            const QString Kind = QString::fromUtf8(ALanguage == "de" ? Other.KindDe : Other.KindEn);
            EXPECT_TRUE(ForeignMessage.contains(QStringLiteral("„") + Kind + QStringLiteral("“")) ||
                        ForeignMessage.contains(QStringLiteral("“") + Kind + QStringLiteral("”")))
                << ForeignMessage.toStdString();
            ExpectUnchanged(Shown, Own);

            if (Row.Save != nullptr)
            {
                Run(Row.Save);
                EXPECT_EQ(ReadFile(Foreign), ForeignBytes) << "the refused file is never written";
                EXPECT_EQ(Document().FileName(), Own);
            }

            const QString Copy =
                Dir.filePath(QStringLiteral("kopie-%1.%2").arg(QString::fromStdString(ALanguage), Extension));
            Calls = Dialogs->Calls().size();
            Dialogs->AnswerFileName(Copy);
            Run(Row.SaveAs);
            EXPECT_EQ(Dialogs->Calls().size(), Calls + 1);
            EXPECT_TRUE(QFileInfo::exists(Copy));
            EXPECT_EQ(Document().FileName(), Copy);
            EXPECT_TRUE(Window->windowTitle().startsWith(Copy + QStringLiteral(" - ")))
                << Window->windowTitle().toStdString();
        });
}

// The window closes as the user closes it; true when it went. AAsked tells whether it asked
// whether the changes may go (answered from the script).
bool CloseAsked(TScriptedDialogs& ADialogs, TDlgBase& AWindow, bool& AAsked)
{
    const std::size_t Calls = ADialogs->Calls().size();
    AWindow.close();
    AAsked = ADialogs->Calls().size() == Calls + 1 &&
             (ADialogs->Calls().back().Caption == QStringLiteral("Daten wurden verändert.") ||
              ADialogs->Calls().back().Caption == QStringLiteral("Daten in keiner Datei mehr"));
    return !AWindow.isVisible();
}

class TwoWindowsOfOneFile : public DocumentWindowFiles
{
protected:
    void SetUp() override
    {
        DocumentWindowFiles::SetUp();
        Second.reset(AnalysisWindowCreator(GetParam().CreateAction)(nullptr));
        Own =
            WriteFile(Dir, QStringLiteral("eigen.") + QString::fromLatin1(GetParam().Extension), GetParam().OwnFile());
        Window->show();
        Second->show();
    }

    void TearDown() override
    {
        if (Second)
            GetParam().Document(*Second).SetDataIsUnsavedAndSignal(false);
        DocumentWindowFiles::TearDown();
    }

    // The second window opens the file the first one shows, anyway.
    void OpenInBoth()
    {
        Open(Own);
        Dialogs->AnswerFileName(Own);
        Dialogs->AnswerButton(TDlgBase::btnOpenAnyway);
        Run(*Second, GetParam().Open);
        ASSERT_EQ(GetParam().Document(*Second).FileName(), Own);
    }

    // AWindow, changed, saves over its file: Save, or Save as with the file's name in a window
    // without Save. AAnswer answers a question about a file changed meanwhile, ASaveAs the file
    // dialog that Save as there opens. AChange: the data change (else the document is only marked).
    void SaveOver(TDlgBase& AWindow, std::optional<QMessageBox::StandardButton> AAnswer = std::nullopt,
                  const QString& ASaveAs = QString(), bool AChange = true)
    {
        // Other data than the file holds: a save of the same bytes overwrites nothing.
        if (AChange)
            GetParam().Change(GetParam().Document(AWindow));
        GetParam().Document(AWindow).SetDataIsUnsavedAndSignal(true);
        if (GetParam().Save == nullptr)
            Dialogs->AnswerFileName(Own);
        if (AAnswer)
            Dialogs->AnswerButton(*AAnswer);
        if (!ASaveAs.isEmpty())
            Dialogs->AnswerFileName(ASaveAs);
        Run(AWindow, GetParam().Save != nullptr ? GetParam().Save : GetParam().SaveAs);
        EXPECT_EQ(Dialogs->PendingAnswers(), 0u);
    }

    // The question whether the save may overwrite what changed, asked by the calls since ACalls.
    const TScriptedDialogService::TCall* ChangedFileQuestion(std::size_t ACalls) const
    {
        return Question(*Dialogs, ACalls, QStringLiteral("Datei wurde geändert"));
    }

    // The first window's document is in no file any more: its save asks before it overwrites
    // the file (Cancel), and its Close asks before the document goes (No keeps it).
    void ExpectTheFirstWindowInNoFile()
    {
        const std::size_t Calls = Dialogs->Calls().size();
        SaveOver(*Window, QMessageBox::Cancel);
        EXPECT_NE(ChangedFileQuestion(Calls), nullptr);
        bool Asked = false;
        Dialogs->AnswerButton(QMessageBox::No);
        EXPECT_FALSE(CloseAsked(Dialogs, *Window, Asked));
        EXPECT_TRUE(Asked);
    }

    QTemporaryDir Dir;
    QString Own;
    std::unique_ptr<TDlgBase> Second;
};

// Two windows show one file, opened in the second one although the first one shows it. Whichever
// saves second would overwrite the first one's save: it asks, and Cancel leaves the file as the
// other window wrote it, Save as writes elsewhere, Overwrite overwrites. A window's save over its
// own last save asks nothing.
TEST_P(TwoWindowsOfOneFile, TheLaterSaveAsksBeforeItOverwritesTheEarlierOne)
{
    OpenInBoth();
    struct TOrder
    {
        const char* Name;
        TDlgBase* Earlier;
        TDlgBase* Later;
    };
    for (const TOrder& Order : {TOrder{"first, then second", Window.get(), Second.get()},
                                TOrder{"second, then first", Second.get(), Window.get()}})
    {
        SCOPED_TRACE(Order.Name);
        TPlotInfoBase& Later = GetParam().Document(*Order.Later);
        std::size_t Calls = Dialogs->Calls().size();
        SaveOver(*Order.Earlier);
        ASSERT_EQ(ChangedFileQuestion(Calls), nullptr) << "the earlier window saves what it read";
        SaveOver(*Order.Earlier, std::nullopt, QString(), false);
        ASSERT_EQ(ChangedFileQuestion(Calls), nullptr) << "and again over its own save";
        const std::optional<TDocumentFileState> Earlier = CurrentDocumentFileState(Own);
        ASSERT_TRUE(Earlier);

        Calls = Dialogs->Calls().size();
        SaveOver(*Order.Later, QMessageBox::Cancel);
        const auto* Asked = ChangedFileQuestion(Calls);
        ASSERT_NE(Asked, nullptr);
        EXPECT_TRUE(Asked->Text.contains(Own)) << Asked->Text.toStdString();
        EXPECT_EQ(Asked->ButtonCaptions,
                  (QStringList{QStringLiteral("Überschreiben"), QStringLiteral("Speichern unter..."),
                               QStringLiteral("Abbrechen")}));
        EXPECT_EQ(CurrentDocumentFileState(Own), Earlier) << "cancelled: the earlier save stays";
        EXPECT_TRUE(Later.DataIsUnsaved());
        EXPECT_EQ(Later.FileName(), Own);

        const QString Copy = Dir.filePath(QStringLiteral("kopie-%1.%2")
                                              .arg(Order.Earlier == Window.get() ? 1 : 2)
                                              .arg(QString::fromLatin1(GetParam().Extension)));
        Calls = Dialogs->Calls().size();
        SaveOver(*Order.Later, TDlgBase::btnSaveAs, Copy);
        ASSERT_NE(ChangedFileQuestion(Calls), nullptr);
        EXPECT_EQ(CurrentDocumentFileState(Own), Earlier) << "saved as another file";
        EXPECT_TRUE(QFileInfo::exists(Copy));
        EXPECT_EQ(Later.FileName(), Copy);
        EXPECT_FALSE(Later.DataIsUnsaved());

        // Back to the shared file for the other order; reading it again is no change by another.
        Dialogs->AnswerFileName(Own);
        Dialogs->AnswerButton(TDlgBase::btnOpenAnyway);
        Run(*Order.Later, GetParam().Open);
        ASSERT_EQ(Later.FileName(), Own);
    }
}

// Another program writes the file behind the window's back, at the same size: the window's save
// asks, and Overwrite writes the window's document; its next save asks nothing.
TEST_P(TwoWindowsOfOneFile, ASaveAsksBeforeItOverwritesWhatAnotherProgramWrote)
{
    Open(Own);
    QByteArray Theirs = ReadFile(Own);
    Theirs[Theirs.size() - 1] = Theirs.back() == 'x' ? 'y' : 'x';
    WriteFile(Dir, QFileInfo(Own).fileName(), Theirs);

    std::size_t Calls = Dialogs->Calls().size();
    SaveOver(*Window, QMessageBox::Cancel);
    ASSERT_NE(ChangedFileQuestion(Calls), nullptr);
    EXPECT_EQ(ReadFile(Own), Theirs);

    Calls = Dialogs->Calls().size();
    SaveOver(*Window, TDlgBase::btnOverwrite);
    ASSERT_NE(ChangedFileQuestion(Calls), nullptr);
    EXPECT_EQ(ReadFile(Own), Document().SaveToBytes());
    EXPECT_FALSE(Document().DataIsUnsaved());

    Calls = Dialogs->Calls().size();
    SaveOver(*Window);
    EXPECT_EQ(ChangedFileQuestion(Calls), nullptr);
}

// Open of a file that another window shows says so and offers that window: switching brings it
// back from the task bar and opens nothing; Cancel opens nothing either. A window closed by the
// user holds its file no more.
TEST_P(TwoWindowsOfOneFile, OpenOfAFileAnotherWindowShowsOffersThatWindow)
{
    Open(Own);
    TPlotInfoBase& SecondDocument = GetParam().Document(*Second);
    const QByteArray Empty = SecondDocument.SaveToBytes();
    InBothLanguages(
        [&](const std::string& ALanguage)
        {
            const bool German = ALanguage == "de";
            Window->showMinimized();
            std::size_t Calls = Dialogs->Calls().size();
            Dialogs->AnswerFileName(Own);
            Dialogs->AnswerButton(TDlgBase::btnSwitchToWindow);
            Run(*Second, GetParam().Open);
            const auto* Asked =
                Question(*Dialogs, Calls,
                         German ? QStringLiteral("Datei ist bereits geöffnet") : QStringLiteral("File already open"));
            ASSERT_NE(Asked, nullptr);
            EXPECT_TRUE(Asked->Text.contains(Own)) << Asked->Text.toStdString();
            EXPECT_TRUE(Asked->Text.contains(Window->BaseCaption())) << Asked->Text.toStdString();
            // A save over the other window's save asks first: the question says so.
            EXPECT_TRUE(Asked->Text.contains(German ? QStringLiteral("das später speichert, ob es die Änderungen")
                                                    : QStringLiteral("the window that saves later asks")))
                << Asked->Text.toStdString();
            const QStringList Captions =
                German ? QStringList{QStringLiteral("Zum Fenster wechseln"), QStringLiteral("Trotzdem öffnen"),
                                     QStringLiteral("Abbrechen")}
                       : QStringList{QStringLiteral("Switch to the window"), QStringLiteral("Open anyway"),
                                     QStringLiteral("Cancel")};
            EXPECT_EQ(Asked->ButtonCaptions, Captions);
            EXPECT_FALSE(Window->isMinimized());
            EXPECT_TRUE(SecondDocument.FileName().isEmpty());
            EXPECT_EQ(SecondDocument.SaveToBytes(), Empty);

            Calls = Dialogs->Calls().size();
            Dialogs->AnswerFileName(Own);
            Dialogs->AnswerButton(QMessageBox::Cancel);
            Run(*Second, GetParam().Open);
            EXPECT_EQ(Dialogs->Calls().size(), Calls + 2);
            EXPECT_TRUE(SecondDocument.FileName().isEmpty());
        });

    Window->close();
    const std::size_t Calls = Dialogs->Calls().size();
    Dialogs->AnswerFileName(Own);
    Run(*Second, GetParam().Open);
    EXPECT_EQ(Dialogs->Calls().size(), Calls + 1) << "the file dialog alone";
    EXPECT_EQ(SecondDocument.FileName(), Own);
}

// The second window saves over the file the first one shows: the first one's document is in no
// file now. It shows the unsaved mark at once, its Close asks (No keeps it), and its own save
// asks before it overwrites the other one's; Yes lets it go.
TEST_P(TwoWindowsOfOneFile, AWindowWhoseFileAnotherWindowOverwroteIsMarkedAndAsks)
{
    OpenInBoth();
    const QByteArray Shown = Document().SaveToBytes();
    SaveOver(*Second);
    EXPECT_FALSE(GetParam().Document(*Second).DataIsUnsaved());
    EXPECT_TRUE(Document().DataIsUnsaved());
    EXPECT_TRUE(Window->windowTitle().startsWith(QStringLiteral("* ") + Own)) << Window->windowTitle().toStdString();
    EXPECT_EQ(Document().SaveToBytes(), Shown) << "the mark only";

    ExpectTheFirstWindowInNoFile();
    bool Asked = false;
    Dialogs->AnswerButton(QMessageBox::Yes);
    EXPECT_TRUE(CloseAsked(Dialogs, *Window, Asked));
    EXPECT_TRUE(Asked);
    EXPECT_EQ(Dialogs->PendingAnswers(), 0u);
}

// Save as onto the file another window shows, after the file dialog asked whether to replace it:
// that window is marked and asks before its data go; the saving window names the file and is
// clean, and the next save of the marked one asks before it overwrites.
TEST_P(TwoWindowsOfOneFile, SaveAsOntoAFileAnotherWindowShowsMarksThatWindow)
{
    Open(Own);
    const QByteArray Shown = Document().SaveToBytes();
    // A document of its own to save (a Panozzo window saves only outlines on a picture).
    Dialogs->AnswerFileName(
        WriteFile(Dir, QStringLiteral("zweit.") + QString::fromLatin1(GetParam().Extension), GetParam().OwnFile()));
    Run(*Second, GetParam().Open);
    TPlotInfoBase& Saving = GetParam().Document(*Second);
    GetParam().Change(Saving);
    Saving.SetDataIsUnsavedAndSignal(true);
    Dialogs->AnswerFileName(Own);
    Run(*Second, GetParam().SaveAs);
    EXPECT_EQ(Saving.FileName(), Own);
    EXPECT_FALSE(Saving.DataIsUnsaved());
    EXPECT_EQ(ReadFile(Own), Saving.SaveToBytes());
    EXPECT_TRUE(Document().DataIsUnsaved());
    EXPECT_EQ(Document().SaveToBytes(), Shown);
    EXPECT_TRUE(Window->windowTitle().startsWith(QStringLiteral("* "))) << Window->windowTitle().toStdString();

    ExpectTheFirstWindowInNoFile();
    EXPECT_EQ(Dialogs->PendingAnswers(), 0u);
}

// Another program writes the file behind the window's back: nothing watches the file, but Close
// finds it changed since the window read it and asks, and the window shows the mark from then on.
TEST_P(TwoWindowsOfOneFile, CloseAsksWhenAnotherProgramChangedTheFile)
{
    Open(Own);
    bool Asked = false;
    EXPECT_TRUE(CloseAsked(Dialogs, *Window, Asked)) << "unchanged: no question";
    EXPECT_FALSE(Asked);
    Window->show();

    QByteArray Theirs = ReadFile(Own);
    Theirs[Theirs.size() - 1] = Theirs.back() == 'x' ? 'y' : 'x';
    WriteFile(Dir, QFileInfo(Own).fileName(), Theirs);
    Dialogs->AnswerButton(QMessageBox::No);
    EXPECT_FALSE(CloseAsked(Dialogs, *Window, Asked));
    EXPECT_TRUE(Asked);
    EXPECT_TRUE(Window->windowTitle().startsWith(QStringLiteral("* "))) << Window->windowTitle().toStdString();
    Dialogs->AnswerButton(QMessageBox::Yes);
    EXPECT_TRUE(CloseAsked(Dialogs, *Window, Asked));
    EXPECT_TRUE(Asked);
}

INSTANTIATE_TEST_SUITE_P(Windows, TwoWindowsOfOneFile, testing::ValuesIn(CWindows),
                         [](const testing::TestParamInfo<TDocumentWindow>& AInfo)
                         { return std::string(AInfo.param.Name); });

// A picture opened by mistake, under the window's own extension, is named a picture rather than
// quoted as a damaged document; the window keeps its document.
TEST_P(DocumentWindowFiles, OpenOfAPictureSaysItIsAPicture)
{
    QTemporaryDir Dir;
    const QString Own =
        WriteFile(Dir, QStringLiteral("eigen.%1").arg(QString::fromLatin1(GetParam().Extension)), GetParam().OwnFile());
    QByteArray Png;
    QBuffer Buffer(&Png);
    Buffer.open(QIODevice::WriteOnly);
    QImage Picture(5, 4, QImage::Format_RGB32);
    Picture.fill(Qt::white);
    ASSERT_TRUE(Picture.save(&Buffer, "PNG"));
    const QString Photo = WriteFile(Dir, QStringLiteral("foto.%1").arg(QString::fromLatin1(GetParam().Extension)), Png);
    Open(Own);
    const QByteArray Shown = Document().SaveToBytes();
    InBothLanguages(
        [&](const std::string& ALanguage)
        {
            const std::size_t Calls = Dialogs->Calls().size();
            Open(Photo);
            const QString Message = MessageSince(Calls);
            EXPECT_EQ(Message, ALanguage == "de"
                                   ? QStringLiteral("Die Datei \"%1\" ist ein Bild, kein Dokument.").arg(Photo)
                                   : QStringLiteral("The file \"%1\" is a picture, not a document.").arg(Photo));
            ExpectUnchanged(Shown, Own);
        });
}

// As a user meets it: the Fry window opens a Flinn/Nadai file under its own name (every extension
// but two is read as a Fry file), the Panozzo window a Fry file. Both are refused, the window
// stays as it was, and the file is left alone.
TEST(DocumentWindowFiles, AnotherWindowsFileUnderItsOwnNameIsRefused)
{
    struct TCase
    {
        const char* Action;
        const char* Open;
        const char* Fixture;
        const char* Kind;
    };
    for (const TCase& Case : {TCase{"ActFry", "ActOpen", "strain/example.fnd", "„Flinn-/Nadai-Diagramm“"},
                              TCase{"ActPanozzo", "ActOpen", "strain/example.fry", "„Fry“"}})
    {
        SCOPED_TRACE(Case.Fixture);
        TScriptedDialogs Dialogs;
        QTemporaryDir Dir;
        const QByteArray Bytes = ReadFile(Fixture(Case.Fixture));
        const QString Foreign = WriteFile(Dir, QFileInfo(QString::fromLatin1(Case.Fixture)).fileName(), Bytes);
        std::unique_ptr<TDlgBase> Window(AnalysisWindowCreator(Case.Action)(nullptr));
        const QString Title = Window->windowTitle();
        Dialogs->AnswerFileName(Foreign);
        RunCommand(*Window, Case.Open);
        ASSERT_EQ(Dialogs->Calls().size(), 2u);
        EXPECT_EQ(Dialogs->Calls()[1].Type, mtError);
        EXPECT_TRUE(Dialogs->Calls()[1].Text.contains(Foreign));
        EXPECT_TRUE(Dialogs->Calls()[1].Text.contains(QString::fromUtf8(Case.Kind)))
            << Dialogs->Calls()[1].Text.toStdString();
        EXPECT_EQ(Window->windowTitle(), Title);
        EXPECT_EQ(ReadFile(Foreign), Bytes);
    }
}

// What another program does to the file a window shows: what the window's check then finds,
// and the words of the question that says so.
struct TMishap
{
    const char* Name;
    std::function<void(const QString&)> Do;
    TFileFate Fate;
    const char* Says;
};

void Touch(const QString& AFileName)
{
    QFile File(AFileName);
    ASSERT_TRUE(File.open(QIODevice::ReadWrite));
    ASSERT_TRUE(File.setFileTime(QDateTime::currentDateTime().addSecs(120), QFileDevice::FileModificationTime));
}

void CopyBack(const QString& AFileName)
{
    const QByteArray Bytes = ReadFile(AFileName);
    ASSERT_TRUE(QFile::copy(AFileName, AFileName + QStringLiteral(".bak")));
    ASSERT_TRUE(QFile::remove(AFileName));
    ASSERT_TRUE(QFile::copy(AFileName + QStringLiteral(".bak"), AFileName));
    ASSERT_EQ(ReadFile(AFileName), Bytes);
}

void ChangeLastByte(const QString& AFileName)
{
    QByteArray Bytes = ReadFile(AFileName);
    Bytes[Bytes.size() - 1] = Bytes.back() == 'x' ? 'y' : 'x';
    QFile File(AFileName);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    File.write(Bytes);
}

const TMishap CMishaps[] = {
    {"Deleted", [](const QString& AName) { ASSERT_TRUE(QFile::remove(AName)); }, ffGone, "gibt es nicht mehr"},
    {"MovedAway", [](const QString& AName) { ASSERT_TRUE(QFile::rename(AName, AName + QStringLiteral(".alt"))); },
     ffGone, "gibt es nicht mehr"},
    {"ReplacedByAFolder",
     [](const QString& AName)
     {
         ASSERT_TRUE(QFile::remove(AName));
         ASSERT_TRUE(QDir().mkdir(AName));
     },
     ffNoFile, "keine Datei ist"},
    {"MadeUnreadable", [](const QString& AName) { ASSERT_TRUE(QFile::setPermissions(AName, {})); }, ffUnreadable,
     "nicht mehr lesen"},
    {"ChangedByAnotherProgram", &ChangeLastByte, ffChanged, "anderen Fenster oder Programm geändert"},
    // Nothing is lost where the file holds the same bytes.
    {"Touched", &Touch, ffUnchanged, ""},
    {"CopiedBack", &CopyBack, ffUnchanged, ""},
    {"MadeReadOnly",
     [](const QString& AName)
     { ASSERT_TRUE(QFile::setPermissions(AName, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther)); },
     ffUnchanged, ""},
};

// A window that shows a file and holds data that may be in no file: every document window, the
// table editor with a workbook, an ".xls" workbook it only reads and a document it shows as
// cells, and the calculations window with a list. How to make it, the bytes of a file of its own,
// its file commands, and how the user changes what it shows.
struct TMishapWindow
{
    std::string Name;
    const char* CreateAction;
    const char* Extension;
    std::function<QByteArray()> OwnFile;
    const char* Open;
    // Writes the shown file: Save, or Save as answered with the file's name (SaveAsksName). None
    // where the window never writes the file it shows.
    const char* Save;
    bool SaveAsksName;
    const char* New; // nullptr: the window has no New
    // Readies a new window for Open (the calculations window's mode that takes list A).
    std::function<void(TDlgBase&)> Prepare;
    std::function<void(TDlgBase&)> Edit;
    // The bytes a save of the window writes; none where the test does not compare them.
    std::function<std::optional<QByteArray>(TDlgBase&)> Written;
};

void PrintTo(const TMishapWindow& AWindow, std::ostream* AStream)
{
    *AStream << AWindow.Name;
}

QByteArray WorkbookBytes()
{
    TWorkbook Workbook;
    Workbook.Sheet(0).WriteText(0, 0, "Azimut");
    Workbook.Sheet(0).WriteNumber(1, 0, 120.5);
    QTemporaryDir Dir;
    SaveWorkbook(Workbook, Dir.filePath(QStringLiteral("w.xlsx")));
    return ReadFile(Dir.filePath(QStringLiteral("w.xlsx")));
}

void TypeIntoSheet(TDlgBase& AWindow)
{
    QAbstractItemModel& Sheet = *dynamic_cast<TDlgSpreadSheet&>(AWindow).Grid()->model();
    Sheet.setData(Sheet.index(4, 1), QStringLiteral("getippt"));
}

std::vector<TMishapWindow> MishapWindows()
{
    std::vector<TMishapWindow> Rows;
    for (const TDocumentWindow& Row : CWindows)
        Rows.push_back({Row.Name, Row.CreateAction, Row.Extension, Row.OwnFile, Row.Open,
                        Row.Save != nullptr ? Row.Save : Row.SaveAs, Row.Save == nullptr, Row.New, [](TDlgBase&) {},
                        [Row](TDlgBase& AWindow)
                        {
                            Row.Change(Row.Document(AWindow));
                            Row.Document(AWindow).SetDataIsUnsavedAndSignal(true);
                        },
                        [Row](TDlgBase& AWindow) -> std::optional<QByteArray>
                        { return Row.Document(AWindow).SaveToBytes(); }});
    const auto None = [](TDlgBase&) -> std::optional<QByteArray> { return std::nullopt; };
    Rows.push_back({"TableEditorXlsx", "ActTableEditor", "xlsx", &WorkbookBytes, "ActFileOpen", "ActFileSaveAs", true,
                    nullptr, [](TDlgBase&) {}, &TypeIntoSheet, None});
    Rows.push_back({"TableEditorXls", "ActTableEditor", "xls", FixtureFile("spreadsheet/libreoffice-small.xls"),
                    "ActFileOpen", nullptr, false, nullptr, [](TDlgBase&) {}, &TypeIntoSheet, None});
    Rows.push_back({"TableEditorDocumentAsCells", "ActTableEditor", "od", FixtureFile("od/worked-example.od"),
                    "ActFileOpen", nullptr, false, nullptr, [](TDlgBase&) {}, &TypeIntoSheet, None});
    Rows.push_back({"CalculationsList", "ActCalculations", "lin", [] { return QByteArray("10,20\r\n200,45\r\n"); },
                    "ActOpenListA", "ActSaveAsListA", true, nullptr,
                    [](TDlgBase& AWindow)
                    { AWindow.findChild<QComboBox*>(QStringLiteral("edMode"))->setCurrentIndex(cmCuttingLines); },
                    [](TDlgBase& AWindow)
                    { dynamic_cast<TDlgCalculations&>(AWindow).PlotInfo().LinearListA().Add(TLinear::Create(90, 30)); },
                    None});
    return Rows;
}

class FileMishaps : public testing::TestWithParam<TMishapWindow>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MakeWindow(GetParam().CreateAction, Window));
        GetParam().Prepare(*Window);
    }

    void TearDown() override
    {
        // What the window still holds in no file goes without a question.
        for (int I = 0; I < 4; ++I)
            Dialogs->AnswerButton(QMessageBox::Yes);
        if (Window)
            Window->close();
    }

    bool Marked() const { return !Window->UnsavedMarker().isEmpty(); }

    // Opens AFileName in the window, letting go what it shows (a question is answered Yes).
    void Open(const QString& AFileName)
    {
        const std::size_t Calls = Dialogs->Calls().size();
        if (Window->HoldsDataInNoFile())
            Dialogs->AnswerButton(QMessageBox::Yes);
        Dialogs->AnswerFileName(AFileName);
        RunCommand(*Window, GetParam().Open);
        ASSERT_EQ(Dialogs->PendingAnswers(), 0u);
        for (std::size_t I = Calls; I < Dialogs->Calls().size(); ++I)
            ASSERT_NE(Dialogs->Calls()[I].Type, mtError) << Dialogs->Calls()[I].Text.toStdString();
    }

    TScriptedDialogs Dialogs;
    std::unique_ptr<TDlgBase> Window;
};

// A window shows a file of its own, and another program deletes it, moves it away, puts a folder in
// its place, makes it unreadable or writes other bytes: the window's data are in no file then, and
// Close, Quit, New and Open ask, saying what became of the file, whether the user changed the data
// or not; No keeps the window and its data, marked unsaved. A file touched, copied back or made
// read-only still holds the window's data: a clean window asks nothing, a changed one asks only
// about its changes. Save asks only before it overwrites other bytes: a file gone is written anew,
// a folder is refused with a message; where the save does not go, the window is marked, as its
// data are in no file.
TEST_P(FileMishaps, CommandsAskWhatBecameOfTheShownFileBeforeItsDataGo)
{
    const TMishapWindow& Row = GetParam();
    std::unique_ptr<TDlgMain> Main(TDlgBase::CreateForm<TDlgMain>());
    QTemporaryDir Dir;
    int Round = 0;
    for (const bool Edited : {false, true})
        for (const TMishap& Mishap : CMishaps)
            for (const std::string_view Command : {"Close", "Quit", "New", "Open", "Save"})
            {
                SCOPED_TRACE(std::string(Mishap.Name) + " before " + std::string(Command) +
                             (Edited ? ", edited" : ", clean"));
                if ((Command == "New" && Row.New == nullptr) || (Command == "Save" && Row.Save == nullptr))
                    continue;
                // Root reads every file, whatever its permissions say.
                if (Mishap.Fate == ffUnreadable && ::geteuid() == 0)
                    continue;
                const QString Name = WriteFile(
                    Dir, QStringLiteral("f%1.%2").arg(++Round).arg(QString::fromLatin1(Row.Extension)), Row.OwnFile());
                Main->show();
                Window->show();
                Open(Name);
                ASSERT_TRUE(Window->FilesShown().contains(Name));
                ASSERT_FALSE(Marked());
                if (Edited)
                    Row.Edit(*Window);
                ASSERT_EQ(Marked(), Edited);
                Mishap.Do(Name);
                const std::size_t Calls = Dialogs->Calls().size();
                const bool Lost = Mishap.Fate != ffUnchanged;

                if (Command == "Save")
                {
                    if (Row.SaveAsksName)
                        Dialogs->AnswerFileName(Name);
                    if (Mishap.Fate == ffChanged)
                        Dialogs->AnswerButton(QMessageBox::Cancel);
                    // A file the user may not write (read-only, unreadable) is refused by the save
                    // with a message, unless the program runs as root.
                    const bool Refused =
                        Mishap.Fate == ffNoFile ||
                        (QFileInfo::exists(Name) && ::access(QFile::encodeName(Name).constData(), W_OK) != 0);
                    RunCommand(*Window, Row.Save);
                    EXPECT_EQ(Question(*Dialogs, Calls, QStringLiteral("Datei wurde geändert")) != nullptr,
                              Mishap.Fate == ffChanged);
                    if (Refused)
                    {
                        ASSERT_FALSE(Dialogs->Calls().empty());
                        EXPECT_EQ(Dialogs->Calls().back().Type, mtError);
                        EXPECT_EQ(QFileInfo(Name).isDir(), Mishap.Fate == ffNoFile);
                    }
                    if (Refused || Mishap.Fate == ffChanged)
                        EXPECT_EQ(Marked(), Lost || Edited) << "the data are in no file";
                    else
                    {
                        if (const std::optional<QByteArray> Written = Row.Written(*Window))
                            EXPECT_EQ(ReadFile(Name), *Written);
                        EXPECT_TRUE(QFileInfo(Name).isFile());
                        EXPECT_FALSE(Marked());
                    }
                    EXPECT_EQ(Dialogs->PendingAnswers(), 0u);
                    continue;
                }

                const bool Asks = Lost || Edited;
                if (Asks)
                    Dialogs->AnswerButton(QMessageBox::No);
                if (Command == "Close")
                    Window->close();
                else if (Command == "Quit")
                    Main->ActQuitExecute();
                else
                    RunCommand(*Window, Command == "New" ? Row.New : Row.Open);
                const auto* Asked = Question(*Dialogs, Calls,
                                             Lost ? QStringLiteral("Daten in keiner Datei mehr")
                                                  : QStringLiteral("Daten wurden verändert."));
                EXPECT_EQ(Dialogs->PendingAnswers(), 0u);
                if (Asks)
                {
                    ASSERT_NE(Asked, nullptr);
                    EXPECT_EQ(Question(*Dialogs, Calls,
                                       Lost ? QStringLiteral("Daten wurden verändert.")
                                            : QStringLiteral("Daten in keiner Datei mehr")),
                              nullptr);
                    if (Lost)
                    {
                        EXPECT_TRUE(Asked->Text.contains(Name)) << Asked->Text.toStdString();
                        EXPECT_TRUE(Asked->Text.contains(QString::fromUtf8(Mishap.Says))) << Asked->Text.toStdString();
                    }
                    EXPECT_TRUE(Window->isVisible());
                    EXPECT_EQ(Command != "Quit" || Main->isVisible(), true) << "No keeps the program running";
                    EXPECT_TRUE(Window->FilesShown().contains(Name));
                    EXPECT_TRUE(Marked());
                    EXPECT_TRUE(Window->windowTitle().startsWith(QStringLiteral("* ")))
                        << Window->windowTitle().toStdString();
                    continue;
                }
                EXPECT_EQ(Asked, nullptr);
                EXPECT_EQ(Question(*Dialogs, Calls, QStringLiteral("Daten in keiner Datei mehr")), nullptr);
                EXPECT_FALSE(Marked());
                if (Command == "Close")
                    EXPECT_FALSE(Window->isVisible());
                else if (Command == "Quit")
                    EXPECT_FALSE(Main->isVisible());
                else if (Command == "Open")
                    EXPECT_EQ(Dialogs->Calls().back().Kind, TScriptedDialogService::TCallKind::OpenFile);
            }
    Main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The file dialogs of most commands had no title of their own: Qt's "Open" or "Save As" stood
// over the dialog of "Append", "Import" or a list's "Save as". Every command's dialog carries the
// command's caption, in either language.
TEST(FileDialogTitles, EveryFileCommandTitlesItsDialog)
{
    struct TCommand
    {
        const char* Window;
        const char* Action;
    };
    std::vector<TCommand> Commands;
    for (const TDocumentWindow& Row : CWindows)
    {
        Commands.push_back({Row.CreateAction, Row.Open});
        Commands.push_back({Row.CreateAction, Row.SaveAs});
    }
    for (const TCommand& Command :
         {TCommand{"ActTableEditor", "ActFileOpen"}, TCommand{"ActTableEditor", "ActFileSaveAs"},
          TCommand{"ActCalculations", "ActOpenListA"}, TCommand{"ActCalculations", "ActOpenListBAppend"},
          TCommand{"ActCalculations", "ActSaveAsListA"}, TCommand{"ActHarnisch", "ActImport"},
          TCommand{"ActHarnisch", "ActAppend"}, TCommand{"ActRichtungsRose2", "ActAppend"},
          TCommand{"ActRichtungsRose2", "ActNewImage"}, TCommand{"ActPlotOrientationDataV3", "ActImportCISK40"}})
        Commands.push_back(Command);
    TScriptedDialogs Dialogs;
    InBothLanguages(
        [&](const std::string&)
        {
            for (const TCommand& Command : Commands)
            {
                SCOPED_TRACE(std::string(Command.Window) + " " + Command.Action);
                std::unique_ptr<TDlgBase> Window(AnalysisWindowCreator(Command.Window)(nullptr));
                // The calculations window's lists are there in the mode that takes them.
                if (qobject_cast<TDlgCalculations*>(Window.get()) != nullptr)
                    Window->findChild<QComboBox*>(QStringLiteral("edMode"))->setCurrentIndex(cmCuttingLines);
                auto* Action = Window->findChild<QAction*>(QString::fromLatin1(Command.Action));
                ASSERT_NE(Action, nullptr);
                // The Panozzo window saves only outlines on a picture; its save is the others'.
                if (!Action->isEnabled())
                    continue;
                const std::size_t Calls = Dialogs->Calls().size();
                RunCommand(*Window, Command.Action);
                ASSERT_EQ(Dialogs->Calls().size(), Calls + 1) << "the file dialog, cancelled";
                const QString Title = Dialogs->Calls().back().File.Title;
                EXPECT_FALSE(Title.isEmpty());
                EXPECT_EQ(Title, TDlgBase::DialogTitle(*Action)) << Action->text().toStdString();
                EXPECT_FALSE(Title.contains(QLatin1Char('&')) || Title.endsWith(QLatin1Char('.')))
                    << Title.toStdString();
            }
        });
}

INSTANTIATE_TEST_SUITE_P(Windows, FileMishaps, testing::ValuesIn(MishapWindows()),
                         [](const testing::TestParamInfo<TMishapWindow>& AInfo) { return AInfo.param.Name; });

// A clone holds its data in no file, whether its source is in one or not: it is marked unsaved
// and its Close asks, also once the source is gone. A clone of a new, untouched window holds
// nothing to lose and asks nothing.
TEST_P(DocumentWindowFiles, AClonesDataAreInNoFileAndItsCloseAsks)
{
    QTemporaryDir Dir;
    const QString Own =
        WriteFile(Dir, QStringLiteral("eigen.%1").arg(QString::fromLatin1(GetParam().Extension)), GetParam().OwnFile());
    const auto CloneOf = [&](bool AOpened)
    {
        SCOPED_TRACE(AOpened ? "a window of a file" : "a new window");
        if (AOpened)
            Open(Own);
        // A window whose clone needs a picture (Panozzo) clones nothing before it has one.
        if (!Window->findChild<QAction*>(QStringLiteral("ActClone"))->isEnabled())
            return;
        const QList<QWidget*> Before = QApplication::topLevelWidgets();
        Run("ActClone");
        std::unique_ptr<TDlgBase> Clone;
        for (QWidget* Widget : QApplication::topLevelWidgets())
            if (!Before.contains(Widget) && qobject_cast<TDlgBase*>(Widget) != nullptr)
                Clone.reset(qobject_cast<TDlgBase*>(Widget));
        ASSERT_NE(Clone, nullptr);
        TPlotInfoBase& Copy = GetParam().Document(*Clone);
        EXPECT_EQ(Copy.SaveToBytes(), Document().SaveToBytes());
        EXPECT_TRUE(Copy.FileName().isEmpty());
        EXPECT_EQ(Copy.DataIsUnsaved(), AOpened);
        EXPECT_EQ(Clone->windowTitle().startsWith(QStringLiteral("* ")), AOpened) << Clone->windowTitle().toStdString();
        // The source goes first, as the user closed it.
        Window->close();
        bool Asked = false;
        if (AOpened)
        {
            Dialogs->AnswerButton(QMessageBox::No);
            EXPECT_FALSE(CloseAsked(Dialogs, *Clone, Asked));
            EXPECT_TRUE(Asked);
            Dialogs->AnswerButton(QMessageBox::Yes);
        }
        EXPECT_TRUE(CloseAsked(Dialogs, *Clone, Asked));
        EXPECT_EQ(Asked, AOpened);
        EXPECT_EQ(Dialogs->PendingAnswers(), 0u);
        Window->show();
    };
    Window->show();
    CloneOf(false);
    CloneOf(true);
}

// The eigenvalue, Fry, Rf/phi and Panozzo windows convert other kinds' files as they open them
// and never write them: Open of such a file that another window shows asks nothing, and the
// window shows no file name. Nor does the table editor write the document it shows as cells:
// Open of that document in its own window asks nothing either. Their own kind's file is asked
// about as before.
TEST(DocumentWindowFiles, OpenOfAFileThatTheWindowConvertsAsksNothingWhereAnotherWindowShowsIt)
{
    struct TCase
    {
        const char* Shows;
        const char* ShowsOpen;
        // Written on a picture, as the digitising windows take them.
        const char* Fixture;
        const char* Converts;
        const char* ConvertsOpen;
        bool Converted = true; // false: the opening window shows the file it opened
    };
    QTemporaryDir Dir;
    for (const TCase& Case :
         {TCase{"ActPlotOrientationDataV3", "ActFileOpen", "od/worked-example.od", "ActEigenwerte", "ActOpen"},
          TCase{"ActPanozzo", "ActOpen", "strain/example.pan", "ActFry", "ActOpen"},
          TCase{"ActRFPhi", "ActFileOpen", "strain/example.rfphi", "ActFry", "ActOpen"},
          TCase{"ActPanozzo", "ActOpen", "strain/example.pan", "ActRFPhi", "ActFileOpen"},
          TCase{"ActRFPhi", "ActFileOpen", "strain/example.rfphi", "ActPanozzo", "ActOpen"},
          TCase{"ActTableEditor", "ActFileOpen", "od/worked-example.od", "ActPlotOrientationDataV3", "ActFileOpen",
                false}})
    {
        SCOPED_TRACE(std::string(Case.Converts) + " opens the file of " + Case.Shows);
        TScriptedDialogs Dialogs;
        const QString Extension = QFileInfo(QString::fromLatin1(Case.Fixture)).suffix();
        const QByteArray Bytes = Extension == QStringLiteral("pan")     ? PanozzoWithPicture()
                                 : Extension == QStringLiteral("rfphi") ? WithPicture<TPlotInfoRfPhi>(Case.Fixture)
                                                                        : ReadFile(Fixture(Case.Fixture));
        const QString Name = WriteFile(Dir, QFileInfo(QString::fromLatin1(Case.Fixture)).fileName(), Bytes);
        std::unique_ptr<TDlgBase> Shows(AnalysisWindowCreator(Case.Shows)(nullptr));
        std::unique_ptr<TDlgBase> Converts(AnalysisWindowCreator(Case.Converts)(nullptr));
        Shows->show();
        Converts->show();
        const auto OpenIn = [&Dialogs, &Name](TDlgBase& AWindow, const char* AAction)
        {
            Dialogs->AnswerFileName(Name);
            RunCommand(AWindow, AAction);
        };
        OpenIn(*Shows, Case.ShowsOpen);
        ASSERT_TRUE(Shows->windowTitle().startsWith(Name)) << Shows->windowTitle().toStdString();
        const std::size_t Calls = Dialogs->Calls().size();
        OpenIn(*Converts, Case.ConvertsOpen);
        // The file dialog, and where the eigenvalue window rounds the file's values, its note.
        ASSERT_GE(Dialogs->Calls().size(), Calls + 1);
        for (std::size_t I = Calls + 1; I < Dialogs->Calls().size(); ++I)
            EXPECT_TRUE(Dialogs->Calls()[I].Text.contains(QStringLiteral("auf ganze Grad gerundet")))
                << Dialogs->Calls()[I].Text.toStdString();
        EXPECT_EQ(Question(*Dialogs, Calls, QStringLiteral("Datei ist bereits geöffnet")), nullptr);
        EXPECT_EQ(Converts->windowTitle().contains(Name), !Case.Converted) << Converts->windowTitle().toStdString();
    }
}

// Open and Save read and write away from the window's thread. Meanwhile the window takes no
// command (a shortcut, a key, Close are refused with a word), and Cancel leaves the document, its
// file and the window as they were; a refused command leaves nothing waiting either.
TEST_P(DocumentWindowFiles, ACancelledOpenOrSaveLeavesDocumentFileAndWindowAsTheyWere)
{
    const TDocumentWindow& Row = GetParam();
    QTemporaryDir Dir;
    const QString Own = WriteFile(Dir, QStringLiteral("eigen.") + QString::fromLatin1(Row.Extension), Row.OwnFile());
    Open(Own);
    Row.Change(Document());
    Document().SetDataIsUnsavedAndSignal(true);
    const QByteArray Shown = Document().SaveToBytes();
    const QByteArray InFile = ReadFile(Own);
    ASSERT_NE(Shown, InFile);
    const QString Title = Window->windowTitle();
    auto* SaveAction = Window->findChild<QAction*>(QString::fromLatin1(Row.Save != nullptr ? Row.Save : Row.SaveAs));
    ASSERT_NE(SaveAction, nullptr);
    const std::size_t Calls = Dialogs->Calls().size();

    for (const bool Save : {true, false})
    {
        SCOPED_TRACE(Save ? "Save" : "Open");
        bool Refused = false;
        TBlockedWork Blocked(
            [&]
            {
                ASSERT_TRUE(Window->IsBusy());
                // Save again, Close and typing are refused while the work runs.
                QShortcutEvent Shortcut(SaveAction->shortcut(), 0);
                QCoreApplication::sendEvent(SaveAction, &Shortcut);
                EXPECT_FALSE(Window->close());
                QKeyEvent Key(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
                QCoreApplication::sendEvent(Window.get(), &Key);
                const auto* Label = Window->findChild<QLabel*>(QStringLiteral("lblBackgroundWork"));
                Refused = Label != nullptr && Label->text().contains(QStringLiteral("Befehle"));
                TBlockedWork::Cancel(*Window);
            });
        if (Save)
        {
            if (Row.Save == nullptr)
                Dialogs->AnswerFileName(Own);
            Run(Row.Save != nullptr ? Row.Save : Row.SaveAs);
        }
        else
            Open(Own);
        EXPECT_EQ(Blocked.Started(), 1);
        EXPECT_TRUE(Refused);
        EXPECT_FALSE(Window->IsBusy());
        EXPECT_EQ(Dialogs->PendingAnswers(), 0u);
        EXPECT_EQ(ReadFile(Own), InFile);
        EXPECT_EQ(Document().SaveToBytes(), Shown);
        EXPECT_TRUE(Document().DataIsUnsaved());
        EXPECT_EQ(Document().FileName(), Own);
        EXPECT_EQ(Window->windowTitle(), Title);
    }
    // No message but the discard question of Open: a cancel is no error.
    for (std::size_t Index = Calls; Index < Dialogs->Calls().size(); ++Index)
        if (Dialogs->Calls()[Index].Kind == TScriptedDialogService::TCallKind::Message)
            EXPECT_EQ(Dialogs->Calls()[Index].Caption, QStringLiteral("Daten wurden verändert."))
                << Dialogs->Calls()[Index].Text.toStdString();

    // Uncancelled, the same command goes through.
    if (Row.Save == nullptr)
        Dialogs->AnswerFileName(Own);
    Run(Row.Save != nullptr ? Row.Save : Row.SaveAs);
    EXPECT_EQ(ReadFile(Own), Shown);
    EXPECT_FALSE(Document().DataIsUnsaved());
}

INSTANTIATE_TEST_SUITE_P(Windows, DocumentWindowFiles, testing::ValuesIn(CWindows),
                         [](const testing::TestParamInfo<TDocumentWindow>& AInfo)
                         { return std::string(AInfo.param.Name); });

} // namespace
