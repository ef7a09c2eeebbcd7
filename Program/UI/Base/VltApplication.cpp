#include "VltApplication.h"

#include "DialogService.h"
#include "DlgBase.h"
#include "ImportQuestion.h"

#include "Mathematik/DataImportContainer.h"
#include "Mathematik/VectorRegisters.h"
#include "Mathematik/WorkProgress.h"
#include "Model/Base/ImportDeclined.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/LinearParser.h"

#include <QImageReader>

#include <exception>

TVltApplication::TVltApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Varvelith"));
    // Tables the user pastes or copies are in the user's number notation; data files never go
    // through this default.
    TDataImportContainer::SetDefaultFormatSettingsProvider(&LocaleFormatSettings);
    // Lines of a Strixel file that hold no orientation are told before anything is replaced.
    TLinearParser::SetSkippedLinesQuestion(&AskToSkipLines);
    QImageReader::setAllocationLimit(CPictureMemoryLimitMB);
    // Making the application object may leave the upper halves of the vector registers in use, and
    // the worker pool's threads, started later from this one, would take them over.
    ClearUpperVectorHalves();
}

bool TVltApplication::notify(QObject* AReceiver, QEvent* AEvent)
{
    // After the start, all of the program's own work on this thread runs in an event, so this is
    // where it starts: with the upper halves of the vector registers clear, whether a paint left them
    // in use before or, when this event's handler returns from a dialog's own event loop, within it.
    ClearUpperVectorHalves();
    const bool handled = Deliver(AReceiver, AEvent);
    ClearUpperVectorHalves();
    return handled;
}

bool TVltApplication::Deliver(QObject* AReceiver, QEvent* AEvent)
{
    try
    {
        return TDlgBase::DeliverAsCommand(AReceiver, AEvent,
                                          [this](QObject* AThisReceiver, QEvent* AThisEvent)
                                          { return QApplication::notify(AThisReceiver, AThisEvent); });
    }
    catch (const EImportDeclined&)
    {
        // The user said no to the import: nothing changed, nothing to report.
    }
    catch (const ECancelled&)
    {
        // The user cancelled the work: nothing was taken over, nothing to report.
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
