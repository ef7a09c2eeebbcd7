#include "VltApplication.h"

#include "DialogService.h"

#include <exception>

TVltApplication::TVltApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Varvelith"));
}

bool TVltApplication::notify(QObject* AReceiver, QEvent* AEvent)
{
    try
    {
        return QApplication::notify(AReceiver, AEvent);
    }
    catch (const std::exception& E)
    {
        DialogService().ShowError(activeWindow(), QString::fromUtf8(E.what()));
    }
    catch (...)
    {
        DialogService().ShowError(activeWindow(), tr("Unbekannter Fehler"));
    }
    return false;
}
