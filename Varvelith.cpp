#include "UI/Base/DestroyWindowManager.h"
#include "UI/Base/DlgExportParameter.h"
#include "UI/Base/DlgMain.h"
#include "UI/Base/ProgramIcon.h"
#include "UI/Base/VltApplication.h"
#include "i18n/LanguageManager.h"

#include <memory>

int main(int argc, char** argv)
{
    TVltApplication App(argc, argv);
    App.setWindowIcon(ProgramIcon());
    DestroyWindowManagerSingleton();
    RegisterExportParameterDialog();

    int Result = 0;
    {
        // The main window creates the language manager with its first translation; freeing it
        // at the end frees every window it owns, queued or not, each exactly once.
        std::unique_ptr<TDlgMain> Main(TDlgBase::CreateForm<TDlgMain>());
        Main->show();
        Result = App.exec();
    }
    FreeLanguageManager();
    return Result;
}
