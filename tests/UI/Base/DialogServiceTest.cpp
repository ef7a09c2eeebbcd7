#include "UI/Base/ScriptedDialogService.h"
#include "UI/Base/VltApplication.h"

#include "Mathematik/Exceptions.h"
#include "i18n/LanguageManager.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <gtest/gtest.h>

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
