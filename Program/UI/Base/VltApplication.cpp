#include "VltApplication.h"

#include <QMessageBox>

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
        QMessageBox::critical(activeWindow(), applicationName(), QString::fromUtf8(E.what()));
    }
    catch (...)
    {
        QMessageBox::critical(activeWindow(), applicationName(), QStringLiteral("Unbekannter Fehler"));
    }
    return false;
}
