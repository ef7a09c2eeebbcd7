#include "VltApplication.h"

#include "DialogService.h"

#include "Mathematik/DataImportContainer.h"
#include "Model/Base/LocaleFormat.h"

#include <QImageReader>

#include <exception>

TVltApplication::TVltApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Varvelith"));
    // Tables the user pastes or copies are in the user's number notation; data files never go
    // through this default.
    TDataImportContainer::SetDefaultFormatSettingsProvider(&LocaleFormatSettings);
    QImageReader::setAllocationLimit(CPictureMemoryLimitMB);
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
