#pragma once

#include <QPointer>
#include <QPushButton>

class QAction;

// A push button that shows an action and runs it: caption, image, hint, enabled and visible state
// follow the action. Unlike a tool button it shows "&&" in a caption as one "&", like every other
// caption of the program.
class TActionButton : public QPushButton
{
    Q_OBJECT

public:
    explicit TActionButton(QAction* AAction, QWidget* AParent = nullptr);

    QAction* Action() const { return FAction; }
    // Shows and runs another action from now on (one button serving several commands).
    void SetAction(QAction* AAction);

private:
    void TakeOverAction();

    QPointer<QAction> FAction;
    QMetaObject::Connection FActionChanged;
};
