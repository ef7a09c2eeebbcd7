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
#include <QMouseEvent>

#include <exception>

namespace
{
// Input for a window whose command waits in an event loop of its own before its long work (see
// TDlgBase::WaitsForCommand): the command would go on with the window changed under it. A drag
// that a command of the window runs goes on: its release, its keys and its drops pass, and so
// does what comes while a button is held.
bool InputWhileCommandWaits(QObject* AReceiver, QEvent* AEvent)
{
    switch (AEvent->type())
    {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if ((QGuiApplication::mouseButtons() & ~static_cast<QMouseEvent*>(AEvent)->button()) != Qt::NoButton)
            return false;
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::Wheel:
        if (QGuiApplication::mouseButtons() != Qt::NoButton)
            return false;
        break;
    default:
        return false;
    }
    // A dialog or menu of the window is a window of its own.
    const auto* widget = qobject_cast<const QWidget*>(AReceiver);
    const TDlgBase* window =
        widget != nullptr ? qobject_cast<const TDlgBase*>(widget->window()) : TDlgBase::WindowOf(AReceiver);
    return window != nullptr && window->WaitsForCommand();
}
} // namespace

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
    if (InputWhileCommandWaits(AReceiver, AEvent))
        return true;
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
