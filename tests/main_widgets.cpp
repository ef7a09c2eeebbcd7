#include "InputLeavesCommandsPaused.h"
#include "LeakCheckAtExit.h"
#include "Model/Base/CommandStack.h"
#include "Model/Spreadsheet/SpreadsheetFile.h"
#include "TestFixtures.h"
#include "UI/Base/DialogService.h"
#include "UI/Base/VltApplication.h"

#include <QEventLoop>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Outside a test's own scripted dialogs, a dialog is a failure of that test: a real modal dialog
// would wait for a user who never comes and hang the whole run. Each call is answered like a
// cancelled dialog.
class TUnexpectedDialogs : public TDialogService
{
public:
    QMessageBox::StandardButton MessageBox(QWidget*, TMsgDlgType, const QString& ACaption, const QString& AText,
                                           QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        ADD_FAILURE() << "unexpected message box \"" << ACaption.toStdString() << "\": " << AText.toStdString();
        return QMessageBox::Cancel;
    }
    bool OpenFileName(QWidget*, TFileDialogOptions&) override { return Unexpected("open-file"); }
    bool SaveFileName(QWidget*, TFileDialogOptions&) override { return Unexpected("save-file"); }
    bool ChooseColor(QWidget*, QColor&) override { return Unexpected("colour"); }
    bool ExportParameters(QWidget*, TExportParameters&) override { return Unexpected("picture-export"); }
    void OpenUrl(const QUrl& AUrl) override
    {
        ADD_FAILURE() << "unexpected opening of " << AUrl.toString().toStdString();
    }

private:
    static bool Unexpected(const char* AKind)
    {
        ADD_FAILURE() << "unexpected " << AKind << " dialog";
        return false;
    }
};
bool GInputLeavesCommandsPaused = false;

// The program's own application object, so that tests see exceptions handled as the program does;
// the input a test gives returns once its commands have ended (InputLeavesCommandsPaused.h).
class TTestApplication : public TVltApplication
{
public:
    using TVltApplication::TVltApplication;

    bool notify(QObject* AReceiver, QEvent* AEvent) override
    {
        const int paused = PausedCommandStacks();
        ++FDepth;
        const bool handled = TVltApplication::notify(AReceiver, AEvent);
        --FDepth;
        if (FDepth == 0 && !GInputLeavesCommandsPaused)
            while (PausedCommandStacks() > paused)
                processEvents(QEventLoop::WaitForMoreEvents);
        return handled;
    }

private:
    int FDepth = 0;
};
} // namespace

TInputLeavesCommandsPaused::TInputLeavesCommandsPaused()
{
    GInputLeavesCommandsPaused = true;
}

TInputLeavesCommandsPaused::~TInputLeavesCommandsPaused()
{
    GInputLeavesCommandsPaused = false;
}

int main(int argc, char** argv)
{
    CheckLeaksWhenAlone();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TTestApplication app(argc, argv);
    SetDialogService(std::make_unique<TUnexpectedDialogs>());
    // The tests run from a folder of their own, not beside the .xls reading helper.
    SetXlsReaderProgram(QStringLiteral(VLT_XLSREAD));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
