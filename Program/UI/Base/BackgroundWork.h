#pragma once

#include "Model/Base/LongWork.h"

#include <QElapsedTimer>
#include <QFrame>

class QLabel;
class QProgressBar;
class QPushButton;
class TWorkProgress;

// The strip along the bottom of a window whose long work runs away from its thread: what runs,
// how far it is, and Cancel. It lies over the window's controls rather than in its layout, so the
// window's geometry (a net's centre and radius) stays as it is. It shows only once the work has
// run for a moment, so that short work does not flicker.
class TBackgroundWorkPanel : public QFrame
{
    Q_OBJECT

public:
    // Without ACancellable the panel offers no Cancel.
    TBackgroundWorkPanel(QWidget* AWindow, const QString& ACaption, TWorkProgress& AProgress, bool ACancellable = true);

    // Follows the work: shows the panel after the moment, the fraction done, the cancel.
    void Update();
    // Says that the window takes no command while the work runs, and shows the panel at once.
    void RefuseCommand();
    // Lies along the bottom of the window.
    void Place();

protected:
    // The window's input while the work runs: scrolling passes, and so does what goes to the
    // panel; keys, clicks, shortcuts, context menus and drops are refused (with a word where the
    // user asked for something), so no command of the window interleaves with the work.
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    TWorkProgress& FProgress;
    QElapsedTimer FRunning;
    QString FCaption;
    QLabel* FLabel;
    QProgressBar* FBar;
    QPushButton* FCancel;
};

// What the window shows while work of AKind runs.
QString LongWorkCaption(TLongWorkKind AKind);
