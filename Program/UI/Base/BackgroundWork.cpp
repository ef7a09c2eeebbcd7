/*
 * Shows the progress of long work on a strip over its window and keeps input away from that window
 * meanwhile. A filter on the whole application sees events before their receivers and swallows
 * those meant for the window's controls, answering some with RefuseCommand. The panel has no
 * timer: bar, delayed appearance and cancel text follow only when Update is called. The progress
 * object is held by reference and has to outlive the panel.
 */
#include "BackgroundWork.h"

#include "DlgBase.h"
#include "SystemBeep.h"

#include "Mathematik/WorkProgress.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>

#include <cmath>

namespace
{
// How long work runs before the window shows it.
constexpr int CShowAfterMilliseconds = 100;
} // namespace

TBackgroundWorkPanel::TBackgroundWorkPanel(QWidget* AWindow, const QString& ACaption, TWorkProgress& AProgress,
                                           bool ACancellable)
    : QFrame(AWindow), FProgress(AProgress), FCaption(ACaption), FLabel(new QLabel(ACaption, this)),
      FBar(new QProgressBar(this)), FCancel(new QPushButton(tr("Abbrechen"), this))
{
    setObjectName(QStringLiteral("pnlBackgroundWork"));
    FLabel->setObjectName(QStringLiteral("lblBackgroundWork"));
    FBar->setObjectName(QStringLiteral("pbBackgroundWork"));
    FCancel->setObjectName(QStringLiteral("btnCancelBackgroundWork"));
    setFrameShape(QFrame::StyledPanel);
    // The strip lies over other controls, which would show through without a filled background.
    setAutoFillBackground(true);
    // Until the work says how far it is, the bar only shows that it runs.
    FBar->setRange(0, 0);
    FBar->setTextVisible(false);
    // The refusal is a sentence longer than the caption: it wraps rather than being cut.
    FLabel->setWordWrap(true);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(FLabel, 2);
    layout->addWidget(FBar, 1);
    layout->addWidget(FCancel);
    // The button exists even when no cancel is offered, so Update can use it without a check.
    FCancel->setVisible(ACancellable);
    connect(FCancel, &QPushButton::clicked, this,
            [this]
            {
                // This only records the wish; the work goes on until it notices. Update follows at
                // once so that the click is answered without waiting for the next progress report.
                FProgress.RequestCancel();
                Update();
            });
    FRunning.start();
    // Hidden explicitly, because a child that is not would appear together with its window.
    hide();
    // Removed with the panel.
    qApp->installEventFilter(this);
}

bool TBackgroundWorkPanel::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // The strip stays along the bottom of the window when the window is resized meanwhile.
    if (AEvent->type() == QEvent::Resize && AWatched == parentWidget())
    {
        // The event is passed on afterwards, since the window still has to handle its own resize.
        Place();
        return false;
    }
    // Only input is considered further; painting, timers and everything else pass untouched.
    switch (AEvent->type())
    {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::Wheel:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        break;
    default:
        return false;
    }
    // Other windows stay usable, and the panel's own children are let through so that Cancel can
    // be clicked.
    if (TDlgBase::WindowOf(AWatched) != parentWidget() || AWatched == this ||
        isAncestorOf(qobject_cast<QWidget*>(AWatched)))
        return false;
    switch (AEvent->type())
    {
    case QEvent::Wheel:
    {
        // Scrolling changes nothing; a wheel over a spin box or a combo box would.
        const QObject* parent = AWatched->parent();
        const auto* area = qobject_cast<const QAbstractScrollArea*>(parent);
        // True swallows the event, so the wheel passes only to a scroll bar or the viewport of a
        // scroll area. Elsewhere it is dropped without a beep.
        return !(qobject_cast<QScrollBar*>(AWatched) != nullptr || (area != nullptr && area->viewport() == AWatched));
    }
    case QEvent::MouseButtonPress:
        // A scroll bar's buttons scroll.
        if (qobject_cast<QScrollBar*>(AWatched) != nullptr)
            return false;
        RefuseCommand();
        return true;
    case QEvent::KeyPress:
        // A key held down beeps once, not with each repeat; the repeats are swallowed all the
        // same.
        if (!static_cast<QKeyEvent*>(AEvent)->isAutoRepeat())
            RefuseCommand();
        return true;
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
        RefuseCommand();
        return true;
    default:
        // Releases, double clicks, drags and drops vanish silently.
        return true;
    }
}

void TBackgroundWorkPanel::Update()
{
    if (FProgress.CancelRequested())
    {
        FLabel->setText(tr("Wird abgebrochen …"));
        FCancel->setEnabled(false);
    }
    const double fraction = FProgress.Fraction();
    // At 0 the bar keeps its busy display. The first positive fraction switches it to a scale of
    // 1000 steps, so 0.25 sets 250.
    if (fraction > 0)
    {
        FBar->setRange(0, 1000);
        FBar->setValue(static_cast<int>(std::lround(fraction * 1000)));
    }
    // Work that ends within the delay never shows the panel, unless a refused command has brought
    // it up before.
    if (isHidden() && FRunning.elapsed() >= CShowAfterMilliseconds)
    {
        Place();
        show();
        raise();
    }
}

void TBackgroundWorkPanel::RefuseCommand()
{
    SystemBeep();
    // Once a cancel is requested, its message stays rather than being replaced by the refusal.
    if (!FProgress.CancelRequested())
        FLabel->setText(tr("%1 Das Fenster nimmt erst danach wieder Befehle an.").arg(FCaption));
    // Placed after the text is set, because the longer sentence may wrap and need a higher strip.
    Place();
    show();
    raise();
}

void TBackgroundWorkPanel::Place()
{
    const QWidget* window = parentWidget();
    // The height depends on the width because the label wraps. If 60 pixels are needed in a window
    // 400 high, the strip starts at 340.
    const int height = layout()->totalHeightForWidth(window->width());
    setGeometry(0, window->height() - height, window->width(), height);
}

QString LongWorkCaption(TLongWorkKind AKind)
{
    switch (AKind)
    {
    case lwkRead:
        return TBackgroundWorkPanel::tr("Die Datei wird gelesen …");
    case lwkRows:
        return TBackgroundWorkPanel::tr("Die Zeilen werden gelesen …");
    case lwkCompute:
        return TBackgroundWorkPanel::tr("Die Auswertung wird berechnet …");
    case lwkSave:
        return TBackgroundWorkPanel::tr("Die Datei wird gespeichert …");
    case lwkPicture:
        return TBackgroundWorkPanel::tr("Das Bild wird gespeichert …");
    case lwkDrawing:
        return TBackgroundWorkPanel::tr("Das Diagramm wird gezeichnet …");
    }
    // Reached only by a value outside the listed kinds, which gives an empty caption.
    return {};
}
