#include "UI/Base/DialogService.h"
#include "InBothLanguages.h"
#include "UI/Base/ScriptedDialogService.h"
#include "UI/Base/VltApplication.h"

#include "Mathematik/Exceptions.h"
#include "i18n/LanguageManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace
{
class TThrowingObject : public QObject
{
protected:
    bool event(QEvent*) override { throw EVLTException("Fehler im Ereignis"); }
};

TScriptedDialogService* InstallScript(std::unique_ptr<TScopedDialogService>& AScope)
{
    auto Owned = std::make_unique<TScriptedDialogService>();
    auto* Script = Owned.get();
    AScope = std::make_unique<TScopedDialogService>(std::move(Owned));
    return Script;
}
} // namespace

TEST(DialogService, ExceptionReachingTheEventLoopIsShownAsError)
{
    ASSERT_NE(qobject_cast<TVltApplication*>(QCoreApplication::instance()), nullptr);
    std::unique_ptr<TScopedDialogService> Scope;
    auto* Script = InstallScript(Scope);
    TThrowingObject Receiver;
    QEvent Event(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&Receiver, &Event));
    ASSERT_EQ(Script->Calls().size(), 1u);
    EXPECT_EQ(Script->Calls()[0].Type, mtError);
    EXPECT_EQ(Script->Calls()[0].Text, QStringLiteral("Fehler im Ereignis"));
}

TEST(DialogService, ScriptAnswersInOrderAndCountsWhatItCouldNotAnswer)
{
    std::unique_ptr<TScopedDialogService> Scope;
    auto* Script = InstallScript(Scope);
    auto& Service = DialogService();
    Script->AnswerFileName(QStringLiteral("/tmp/probe.od"), 2);
    Script->AnswerButton(QMessageBox::Yes);
    Script->AnswerCancel();

    // An information box needs no answer and leaves the queue alone.
    Service.ShowMessage(nullptr, QStringLiteral("Hinweis"));
    // A question finds a file answer at the head: unanswered, cautious answer, queue unchanged.
    EXPECT_EQ(
        Service.MessageBox(nullptr, mtConfirmation, {}, {}, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel),
        QMessageBox::Cancel);
    TFileDialogOptions Options;
    Options.FileName = QStringLiteral("alt.od");
    EXPECT_TRUE(Service.OpenFileName(nullptr, Options));
    EXPECT_EQ(Options.FileName, QStringLiteral("/tmp/probe.od"));
    EXPECT_EQ(Options.FilterIndex, 2);
    EXPECT_EQ(Service.MessageBox(nullptr, mtConfirmation, {}, {}, QMessageBox::Yes | QMessageBox::No),
              QMessageBox::Yes);
    QColor Color(Qt::red);
    EXPECT_FALSE(Service.ChooseColor(nullptr, Color)) << "cancelled";
    EXPECT_EQ(Color, QColor(Qt::red));
    TExportParameters Export;
    EXPECT_FALSE(Service.ExportParameters(nullptr, Export)) << "nothing left: cancelled";

    EXPECT_EQ(Script->UnansweredCount(), 2);
    EXPECT_EQ(Script->PendingAnswers(), 0u);
    ASSERT_EQ(Script->Calls().size(), 6u);
    EXPECT_EQ(Script->Calls()[2].File.FileName, QStringLiteral("alt.od")) << "records what the caller passed";
}

// Qt's own dialogs speak the interface language: with German the standard buttons and the file
// dialog's captions are German, with English Qt's English texts come back.
TEST(DialogService, QtDialogTextsFollowTheInterfaceLanguage)
{
    struct TCase
    {
        const char* Language;
        const char* Yes;
        const char* No;
        const char* Open;
        const char* SaveAs;
    };
    TLanguageManagerNeu& Manager = LanguageManager();
    const QString Previous = Manager.CurrentLanguage();
    for (const TCase& Case :
         {TCase{"de", "&Ja", "&Nein", "Öffnen", "Speichern unter"}, TCase{"en", "&Yes", "&No", "Open", "Save As"}})
    {
        Manager.ChangeLanguage(QString::fromLatin1(Case.Language));
        QMessageBox Question(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(Question.button(QMessageBox::Yes)->text().toStdString(), Case.Yes) << Case.Language;
        EXPECT_EQ(Question.button(QMessageBox::No)->text().toStdString(), Case.No) << Case.Language;
        QFileDialog Files;
        Files.setOption(QFileDialog::DontUseNativeDialog);
        Files.setAcceptMode(QFileDialog::AcceptOpen);
        EXPECT_EQ(Files.windowTitle().toStdString(), Case.Open) << Case.Language;
        Files.setAcceptMode(QFileDialog::AcceptSave);
        EXPECT_EQ(Files.windowTitle().toStdString(), Case.SaveAs) << Case.Language;
    }
    Manager.ChangeLanguage(Previous);
}

// The file dialog as the program shows it: its title, the captions of its buttons and labels.
struct TShownFileDialog
{
    QString Title;
    QStringList Buttons;
    QStringList Labels;
    // Qt's own dialog, not the desktop's.
    bool OwnDialog = false;
};

// Asks the program's dialog service for a file name with AOptions, in Qt's file dialog, which
// AAct handles (it ends the dialog) once it is shown; what the service returns.
bool RunFileDialog(bool ASave, TFileDialogOptions& AOptions, const std::function<void(QFileDialog&)>& AAct)
{
    std::function<void()> Act = [&]
    {
        auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!Dialog)
            QTimer::singleShot(10, Act);
        else
            AAct(*Dialog);
    };
    QTimer::singleShot(0, Act);
    TQtDialogService Service;
    return ASave ? Service.SaveFileName(nullptr, AOptions) : Service.OpenFileName(nullptr, AOptions);
}

TShownFileDialog ShowFileDialog(bool ASave, const QString& ATitle)
{
    QTemporaryDir Folder;
    TFileDialogOptions Options;
    Options.Title = ATitle;
    Options.Filter = QStringLiteral("Orientierungsdaten|*.od");
    Options.InitialDir = Folder.path();
    TShownFileDialog Shown;
    EXPECT_FALSE(RunFileDialog(ASave, Options,
                               [&Shown](QFileDialog& ADialog)
                               {
                                   Shown.Title = ADialog.windowTitle();
                                   Shown.OwnDialog = ADialog.testOption(QFileDialog::DontUseNativeDialog);
                                   for (const QAbstractButton* Button : ADialog.findChildren<QAbstractButton*>())
                                       if (Button->isVisibleTo(&ADialog) && !Button->text().isEmpty())
                                           Shown.Buttons << Button->text();
                                   for (const QLabel* Label : ADialog.findChildren<QLabel*>())
                                       if (Label->isVisibleTo(&ADialog) && !Label->text().isEmpty())
                                           Shown.Labels << Label->text();
                                   Shown.Buttons.sort();
                                   Shown.Labels.sort();
                                   ADialog.reject();
                               }));
    return Shown;
}

// The German interface's file dialogs showed "Open", "Save As" and "Cancel" where the desktop's own
// dialog came up, which speaks the desktop's language. Qt's dialog speaks the interface language,
// and its title is the one the command gives it.
TEST(DialogService, TheFileDialogsSpeakTheInterfaceLanguage)
{
    InBothLanguages(
        [](const std::string& ALanguage)
        {
            const bool German = ALanguage == "de";
            const TShownFileDialog Open = ShowFileDialog(false, QStringLiteral("Liste A öffnen"));
            EXPECT_TRUE(Open.OwnDialog);
            EXPECT_EQ(Open.Title, QStringLiteral("Liste A öffnen"));
            EXPECT_EQ(Open.Buttons, (German ? QStringList{QStringLiteral("&Öffnen"), QStringLiteral("Abbrechen")}
                                            : QStringList{QStringLiteral("&Open"), QStringLiteral("Cancel")}))
                << Open.Buttons.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(
                Open.Labels.contains(German ? QStringLiteral("Dateien des Typs:") : QStringLiteral("Files of type:")))
                << Open.Labels.join(QLatin1Char('|')).toStdString();
            const TShownFileDialog Save = ShowFileDialog(true, QString());
            EXPECT_TRUE(Save.OwnDialog);
            EXPECT_EQ(Save.Title, German ? QStringLiteral("Speichern unter") : QStringLiteral("Save As"));
            EXPECT_EQ(Save.Buttons, (German ? QStringList{QStringLiteral("Abbrechen"), QStringLiteral("S&peichern")}
                                            : QStringList{QStringLiteral("&Save"), QStringLiteral("Cancel")}))
                << Save.Buttons.join(QLatin1Char('|')).toStdString();
        });
}

// With the type "(*.ods)" chosen and a name typed without an extension, Qt's dialog appended the
// default extension ".xlsx": the file was written in the other format.
TEST(DialogService, TheChosenTypeDecidesTheExtensionOfANameTypedWithoutOne)
{
    const QString Filter = QStringLiteral("MS Excel|*.xlsx|Libre Office Calc|*.ods|Alle Dateien|*.*");
    struct TCase
    {
        const char* Name;
        int Down; // how often the type list moves down from the first entry
        const char* Typed;
        const char* Saved;
        int FilterIndex;
    };
    const TCase Cases[] = {
        {"first type", 0, "tabelle", "tabelle.xlsx", 1},
        {"second type", 1, "tabelle", "tabelle.ods", 2},
        {"any file: the default", 2, "tabelle", "tabelle.xlsx", 3},
        {"an extension typed stays", 1, "tabelle.xlsx", "tabelle.xlsx", 2},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        QTemporaryDir Folder;
        TFileDialogOptions Options;
        Options.Filter = Filter;
        Options.DefaultExt = QStringLiteral("xlsx");
        Options.InitialDir = Folder.path();
        bool Driven = false;
        ASSERT_TRUE(RunFileDialog(true, Options,
                                  [&](QFileDialog& ADialog)
                                  {
                                      auto* Types = ADialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                                      auto* Name = ADialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                                      if (Types && Name)
                                      {
                                          for (int I = 0; I < Case.Down; ++I)
                                              QTest::keyClick(Types, Qt::Key_Down);
                                          Name->setText(QString::fromLatin1(Case.Typed));
                                          Driven = true;
                                      }
                                      // As the Save button does (accept is a protected slot of the
                                      // file dialog).
                                      QMetaObject::invokeMethod(&ADialog, "accept");
                                  }));
        ASSERT_TRUE(Driven);
        EXPECT_EQ(Options.FileName.toStdString(), Folder.filePath(QString::fromLatin1(Case.Saved)).toStdString());
        EXPECT_EQ(Options.FilterIndex, Case.FilterIndex);
    }

    // The same rule for the windows that take a name as a dialog hands it back.
    const struct
    {
        int Index;
        const char* Default;
        const char* Suffix;
    } Suffixes[] = {{1, "xlsx", "xlsx"}, {2, "xlsx", "ods"},  {3, "xlsx", "xlsx"},
                    {4, "xlsx", "xlsx"}, {0, "xlsx", "xlsx"}, {2, "", ""}};
    for (const auto& Case : Suffixes)
        EXPECT_EQ(SaveSuffix(Filter, Case.Index, QString::fromLatin1(Case.Default)).toStdString(), Case.Suffix)
            << Case.Index << " " << Case.Default;
}

// Every button of a question speaks the interface language, whatever the desktop's theme named it:
// a German interface showed "Yes" and "No" where the theme took the desktop's language.
TEST(DialogService, StandardButtonsSpeakTheInterfaceLanguage)
{
    InBothLanguages(
        [](const std::string& ALanguage)
        {
            const bool german = ALanguage == "de";
            QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"),
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok);
            // As a theme in another language names them.
            for (QAbstractButton* button : box.buttons())
                button->setText(QStringLiteral("?"));
            TranslateStandardButtons(box);
            EXPECT_EQ(box.button(QMessageBox::Yes)->text(), german ? QStringLiteral("&Ja") : QStringLiteral("&Yes"));
            EXPECT_EQ(box.button(QMessageBox::No)->text(), german ? QStringLiteral("&Nein") : QStringLiteral("&No"));
            EXPECT_EQ(box.button(QMessageBox::Cancel)->text(),
                      german ? QStringLiteral("Abbrechen") : QStringLiteral("Cancel"));
            EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
        });
}
