/*
 * Operates the export dialog with typed keys, clicks and triggered actions, and checks when Save
 * is enabled, which hint explains a disabled Save, how file names are completed and which picture
 * sizes are refused. The fixture switches to German before it builds the dialog, because several
 * texts are compared literally. File dialogs and messages go to a scripted service: a test queues
 * its answers before the step that asks and reads the recorded calls afterwards. Where a test must
 * act while a modal dialog runs, it starts a zero-delay timer first, which fires inside the
 * dialog's event loop. The last test works without the fixture and passes a parameter structure
 * through the Qt dialog service and back.
 */
#include "UI/Base/DlgExportParameter.h"

#include "Mathematik/Exceptions.h"
#include "i18n/LanguageManager.h"

#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <memory>

namespace
{

class DlgExportParameter : public testing::Test
{
protected:
    DlgExportParameter()
    {
        LanguageManager().ChangeLanguage(QStringLiteral("de"));
        Dialog.reset(TDlgBase::CreateForm<TDlgExportParameter>());
    }

    QPushButton* Save() const { return Dialog->findChild<QPushButton*>(QStringLiteral("btnExport")); }
    // Clears the field first, as the keys would otherwise be added to the old text. An empty AText
    // therefore just leaves the field empty. Real key presses are sent, so whatever the dialog
    // does on typing happens here too.
    void Type(const char* AEdit, const QString& AText)
    {
        auto* Edit = Dialog->findChild<QLineEdit*>(QString::fromLatin1(AEdit));
        Edit->clear();
        QTest::keyClicks(Edit, AText);
    }
    // Only joins the path; neither the file nor a subfolder in AName is created, which is how the
    // cases get a missing folder.
    QString InFolder(const QString& AName) const { return QDir(Folder.path()).filePath(AName); }

    QTemporaryDir Folder;
    TScriptedDialogs Dialogs;
    // Declared last and so destroyed first, while the scripted service and the folder still exist.
    std::unique_ptr<TDlgExportParameter> Dialog;
};

TEST_F(DlgExportParameter, SaveIsEnabledOnlyForAnExistingFolderAndPositiveSizes)
{
    struct TCase
    {
        const char* Name;
        QString FileName;
        const char* Width;
        const char* Height;
        bool Enabled;
    };
    // Each refused row spoils a single field and keeps the others valid, so a failure points to
    // the rule that broke.
    const TCase Cases[] = {
        {"valid", InFolder(QStringLiteral("netz.png")), "400", "300", true},
        {"not yet existing file", InFolder(QStringLiteral("neu.svg")), "1", "1", true},
        {"folder missing", InFolder(QStringLiteral("fehlt/netz.png")), "400", "300", false},
        {"no folder part", QStringLiteral("netz.png"), "400", "300", false},
        {"empty name", QString(), "400", "300", false},
        {"width 0", InFolder(QStringLiteral("netz.png")), "0", "300", false},
        {"width -5", InFolder(QStringLiteral("netz.png")), "-5", "300", false},
        {"width abc", InFolder(QStringLiteral("netz.png")), "abc", "300", false},
        {"height empty", InFolder(QStringLiteral("netz.png")), "400", "", false},
        {"height 1.5", InFolder(QStringLiteral("netz.png")), "400", "1.5", false},
        // A diagram writes SVG, PNG and BMP only; the extension names the format.
        {"extension in capitals", InFolder(QStringLiteral("netz.Bmp")), "400", "300", true},
        {"unknown extension", InFolder(QStringLiteral("netz.xyz")), "400", "300", false},
        {"no extension", InFolder(QStringLiteral("netz")), "400", "300", false},
    };
    // The rows share one dialog, so Save has to switch off and on again as the fields change, not
    // just start out right.
    for (const auto& Case : Cases)
    {
        Type("edFilename", Case.FileName);
        Type("edWidth", QString::fromLatin1(Case.Width));
        Type("edHeight", QString::fromLatin1(Case.Height));
        EXPECT_EQ(Save()->isEnabled(), Case.Enabled) << Case.Name;
        EXPECT_EQ(Dialog->findChild<QAction*>(QStringLiteral("ActExport"))->isEnabled(), Case.Enabled) << Case.Name;
    }
}

// A disabled Save says why, in the user's language; the first thing wrong is named.
TEST_F(DlgExportParameter, ADisabledSaveSaysWhy)
{
    auto* Hint = Dialog->findChild<QLabel*>(QStringLiteral("lblSaveHint"));
    ASSERT_NE(Hint, nullptr);
    // A child of a hidden window never counts as visible, so the hint's visibility can be checked
    // only with the dialog shown.
    Dialog->show();
    Type("edFilename", InFolder(QStringLiteral("netz.png")));
    Type("edWidth", QStringLiteral("400"));
    Type("edHeight", QStringLiteral("300"));
    EXPECT_TRUE(Save()->isEnabled());
    EXPECT_FALSE(Hint->isVisible());
    // The sizes stay valid, which leaves the missing folder as the only thing the hint can name.
    Type("edFilename", InFolder(QStringLiteral("fehlt/netz.png")));
    EXPECT_FALSE(Save()->isEnabled());
    EXPECT_TRUE(Hint->isVisible());
    EXPECT_EQ(Hint->text(), QStringLiteral("Speichern geht erst, wenn der Ordner des Dateinamens existiert."));
    LanguageManager().ChangeLanguage(QStringLiteral("en"));
    // Qt posts the language change to the windows; this delivers it at once. The hint must change
    // its language without another key press.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(Hint->text(), QStringLiteral("Save needs a file name whose folder exists."));
    Type("edFilename", InFolder(QStringLiteral("netz.png")));
    Type("edWidth", QStringLiteral("abc"));
    EXPECT_EQ(Hint->text(), QStringLiteral("Save needs a width that is a whole number above 0."));
    Type("edWidth", QStringLiteral("400"));
    Type("edHeight", QStringLiteral("0"));
    EXPECT_EQ(Hint->text(), QStringLiteral("Save needs a height that is a whole number above 0."));
    Type("edHeight", QStringLiteral("300"));
    Type("edFilename", InFolder(QStringLiteral("netz.xyz")));
    EXPECT_EQ(
        Hint->text(),
        QStringLiteral("Save needs a file name ending in .svg, .png or .bmp: pictures are saved as SVG, PNG or BMP."));
    // The language is shared by the whole program, so it is set back for whatever runs next.
    LanguageManager().ChangeLanguage(QStringLiteral("de"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

// On a second export the name of the first is preset; a path typed after it without selecting
// it first once made "...rose.png/home/...svg" and greyed Save out. A typed absolute path
// replaces the preset; anything else typed is added as before.
TEST_F(DlgExportParameter, AnAbsolutePathTypedAfterThePresetReplacesIt)
{
    auto* Edit = Dialog->findChild<QLineEdit*>(QStringLiteral("edFilename"));
    // Valid sizes leave the enabled state of Save to depend on the file name alone.
    Dialog->SetWidth(1000);
    Dialog->SetHeight(1000);
    Dialog->SetFileName(InFolder(QStringLiteral("rose.png")));
    // Puts the cursor at the end with nothing selected, so the keys that follow are added to the
    // preset instead of replacing a selection.
    Edit->end(false);
    QTest::keyClicks(Edit, InFolder(QStringLiteral("netz.svg")));
    EXPECT_EQ(Dialog->FileName(), InFolder(QStringLiteral("netz.svg")));
    EXPECT_TRUE(Save()->isEnabled());

    Dialog->SetFileName(InFolder(QStringLiteral("rose")));
    Edit->end(false);
    // The text typed here is no absolute path, so it is appended: "rose" becomes "rose.png".
    QTest::keyClicks(Edit, QStringLiteral(".png"));
    EXPECT_EQ(Dialog->FileName(), InFolder(QStringLiteral("rose.png")));
}

TEST_F(DlgExportParameter, PropertiesGoThroughTheControls)
{
    Dialog->SetWidth(640);
    Dialog->SetHeight(480);
    Dialog->SetFileName(QStringLiteral("/tmp/a.svg"));
    EXPECT_EQ(Dialog->findChild<QLineEdit*>(QStringLiteral("edWidth"))->text(), QStringLiteral("640"));
    EXPECT_EQ(Dialog->Height(), 480);
    EXPECT_EQ(Dialog->FileName(), QStringLiteral("/tmp/a.svg"));
    Type("edWidth", QStringLiteral("abc"));
    // Text that is not a number reads as -1, which can't be confused with a valid size since those
    // start at 1.
    EXPECT_EQ(Dialog->Width(), -1);
    // Above 2147483647, the largest 32-bit int, so it must read as -1 and not wrap round to some
    // other number.
    Type("edWidth", QStringLiteral("99999999999"));
    EXPECT_EQ(Dialog->Width(), -1);

    EXPECT_EQ(Dialog->DisplayKind(), dkColor);
    Dialog->SetDisplayKind(dkMonochrome);
    EXPECT_EQ(Dialog->DisplayKind(), dkMonochrome);
    EXPECT_TRUE(Dialog->findChild<QRadioButton*>(QStringLiteral("edMonochrom"))->isChecked());
    try
    {
        // A value outside the enumeration must throw and name the number, not leave the radio
        // buttons in some state unnoticed.
        Dialog->SetDisplayKind(static_cast<TDisplayKind>(7));
        ADD_FAILURE() << "no exception";
    }
    catch (const Exception& E)
    {
        EXPECT_STREQ(E.what(), "Unerwarteter Wert (7) in SetDisplayKind");
    }
    EXPECT_FALSE(Dialog->AutoOpen());
    Dialog->findChild<QCheckBox*>(QStringLiteral("edAutoOpen"))->setChecked(true);
    EXPECT_TRUE(Dialog->AutoOpen());
}

TEST_F(DlgExportParameter, WithoutFileNameCancellingTheFileDialogCancelsTheExport)
{
    // Queued before exec, because the dialog asks for a file by itself when it opens without a
    // name. The cancel then ends exec, so no timer is needed to close it.
    Dialogs->AnswerCancel();
    EXPECT_EQ(Dialog->exec(), QDialog::Rejected);
    ASSERT_EQ(Dialogs->Calls().size(), 1u);
    const auto& Call = Dialogs->Calls()[0];
    EXPECT_EQ(Call.Kind, TScriptedDialogService::TCallKind::SaveFile);
    // Matches the first entry of the filter below, so the extension and the type offered first
    // agree.
    EXPECT_EQ(Call.File.DefaultExt, QStringLiteral("svg"));
    // Descriptions and patterns alternate, separated by bars. The order sets the filter index,
    // counted from 1: SVG is 1, PNG 2 and BMP 3, as the cases for the chosen type use it.
    EXPECT_EQ(Call.File.Filter, QStringLiteral("Scalable Vector Graphic (*.svg)|*.svg|Portable Network Graphic "
                                               "(*.png)|*.png|Windows Bitmap (*.bmp)|*.bmp"));
}

TEST_F(DlgExportParameter, FileChosenAtFirstShowStaysAndLaterCancelOnlyClosesTheFileDialog)
{
    const QString Chosen = InFolder(QStringLiteral("netz.png"));
    Dialogs->AnswerFileName(Chosen);
    Dialog->SetWidth(400);
    Dialog->SetHeight(300);
    Dialog->show();
    // The file dialog's answer need not have arrived when show returns, so the test waits for the
    // name while the event loop runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Dialog->FileName() == Chosen; })) << Dialog->FileName().toStdString();
    EXPECT_TRUE(Save()->isEnabled());

    Dialogs->AnswerCancel();
    QTest::mouseClick(Dialog->findChild<QPushButton*>(QStringLiteral("btnBrowse")), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_EQ(Dialog->FileName(), Chosen);
    // 0 is the result before any closing; accepting would have made it 1. Together with the
    // visible dialog this shows that the cancel reached only the file dialog.
    EXPECT_EQ(Dialog->result(), 0);

    // A second show never opens the file dialog by itself.
    Dialog->hide();
    // Without a name the first show asked for a file. Emptying it again makes sure that only the
    // earlier show, and not a name, keeps the second one quiet.
    Dialog->SetFileName(QString());
    Dialog->show();
    QCoreApplication::processEvents();
    // One call from the first show and one from the browse button; a third would mean the second
    // show asked again.
    EXPECT_EQ(Dialogs->Calls().size(), 2u);
}

// The type chosen in the file dialog gives a name typed without an extension its extension, also
// where the desktop's dialog hands the name back as typed; an unknown extension stays and keeps
// Save disabled, so no export ends in a message about an unexpected extension.
TEST_F(DlgExportParameter, TheChosenTypeGivesANameWithoutExtensionItsExtension)
{
    struct TCase
    {
        const char* Typed;
        int FilterIndex;
        const char* Expected;
        bool Enabled;
    };
    // An index of 2 turns "netz" into "netz.png", but "netz.xyz" already has an extension and
    // keeps it, so Save stays disabled despite the PNG filter.
    const TCase Cases[] = {
        {"netz", 2, "netz.png", true},
        {"netz", 3, "netz.bmp", true},
        {"netz", 1, "netz.svg", true},
        {"netz.xyz", 2, "netz.xyz", false},
    };
    Dialog->SetWidth(400);
    Dialog->SetHeight(300);
    // A valid name to start from, which each answer has to replace.
    Dialog->SetFileName(InFolder(QStringLiteral("alt.svg")));
    for (const auto& Case : Cases)
    {
        Dialogs->AnswerFileName(InFolder(QString::fromLatin1(Case.Typed)), Case.FilterIndex);
        Dialog->findChild<QAction*>(QStringLiteral("ActFileSaveAs"))->trigger();
        EXPECT_EQ(Dialog->FileName(), InFolder(QString::fromLatin1(Case.Expected))) << Case.Typed;
        EXPECT_EQ(Save()->isEnabled(), Case.Enabled) << Case.Typed;
    }
}

TEST_F(DlgExportParameter, WithFileNameTheDialogOpensDirectly)
{
    // Set before show, since the dialog decides at its first show whether it must ask for a file.
    Dialog->SetFileName(InFolder(QStringLiteral("netz.svg")));
    Dialog->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Dialogs->Calls().empty());
    EXPECT_TRUE(Dialog->isVisible());
}

TEST_F(DlgExportParameter, RasterTooLargeToAllocateIsRefusedWithAMessage)
{
    struct TCase
    {
        const char* FileName;
        int Width;
        int Height;
        bool Accepted;
    };
    // At 4 bytes a pixel, 100000 by 100000 needs 40,000,000,000 bytes. The BMP row uses the
    // largest 32-bit int as its width, where a row size computed in int would overflow, and its
    // capitals show that the check ignores the case of the extension.
    const TCase Cases[] = {
        {"riesig.png", 100000, 100000, false},
        {"riesig.BMP", 2147483647, 2, false},
        {"riesig.svg", 100000, 100000, true}, // text, no raster
        {"klein.png", 400, 300, true},
    };
    for (const auto& Case : Cases)
    {
        // A new dialog for each row, so no result or field is carried over from the previous one.
        std::unique_ptr<TDlgExportParameter> Export(TDlgBase::CreateForm<TDlgExportParameter>());
        Export->SetFileName(InFolder(QString::fromLatin1(Case.FileName)));
        Export->SetWidth(Case.Width);
        Export->SetHeight(Case.Height);
        // The recorded calls add up over the rows, so each row compares with the count before it.
        const std::size_t CallsBefore = Dialogs->Calls().size();
        // Started before exec, which blocks until the dialog closes. With the dialog as context
        // object, the timer does not fire once the dialog is gone.
        QTimer::singleShot(0, Export.get(),
                           [&Export]
                           {
                               QTest::mouseClick(Export->findChild<QPushButton*>(QStringLiteral("btnExport")),
                                                 Qt::LeftButton);
                               // A refused size leaves the dialog open; end it for the test.
                               if (Export->isVisible())
                                   Export->reject();
                           });
        EXPECT_EQ(Export->exec() == QDialog::Accepted, Case.Accepted) << Case.FileName;
        // Exactly one message for a refused size and none for an accepted one.
        const bool Messaged = Dialogs->Calls().size() == CallsBefore + 1;
        EXPECT_EQ(Messaged, !Case.Accepted) << Case.FileName;
        if (Messaged)
        {
            EXPECT_TRUE(Dialogs->Calls().back().Text.contains(QStringLiteral("zu groß"))) << Case.FileName;
        }
    }
}

TEST(ExportParameterDialogService, QtServiceShowsTheDialogPresetAndReadsItBack)
{
    LanguageManager().ChangeLanguage(QStringLiteral("de"));
    RegisterExportParameterDialog();
    QTemporaryDir Folder;
    TQtDialogService Service;
    TExportParameters Parameters;
    // An existing folder, a known extension and positive sizes keep Save enabled, without which
    // the click below would do nothing. The preset name also keeps the file dialog from opening.
    Parameters.FileName = QDir(Folder.path()).filePath(QStringLiteral("netz.svg"));
    Parameters.Width = 400;
    Parameters.Height = 300;
    Parameters.DisplayKind = dkMonochrome;
    // ExportParameters returns only after the dialog closes, so the changes and the click have to
    // be scheduled before the call.
    QTimer::singleShot(0,
                       []
                       {
                           auto* Shown = qobject_cast<TDlgExportParameter*>(QApplication::activeModalWidget());
                           ASSERT_NE(Shown, nullptr);
                           EXPECT_EQ(Shown->DisplayKind(), dkMonochrome);
                           // Changes the width and leaves the height, so the checks below cover
                           // both an edited value and a preset that comes back as it was.
                           Shown->SetWidth(800);
                           Shown->findChild<QCheckBox*>(QStringLiteral("edAutoOpen"))->setChecked(true);
                           QTest::mouseClick(Shown->findChild<QPushButton*>(QStringLiteral("btnExport")),
                                             Qt::LeftButton);
                       });
    // The structure goes in as the preset and comes back filled from the dialog: width 400 returns
    // as 800, while height 300 stays.
    ASSERT_TRUE(Service.ExportParameters(nullptr, Parameters));
    EXPECT_EQ(Parameters.Width, 800);
    EXPECT_EQ(Parameters.Height, 300);
    EXPECT_EQ(Parameters.DisplayKind, dkMonochrome);
    EXPECT_TRUE(Parameters.AutoOpen);
}

} // namespace
