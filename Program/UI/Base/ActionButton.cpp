#include "ActionButton.h"

#include <QAction>

TActionButton::TActionButton(QAction* AAction, QWidget* AParent) : QPushButton(AParent), FAction(AAction)
{
    connect(AAction, &QAction::changed, this, &TActionButton::TakeOverAction);
    connect(this, &QPushButton::clicked, AAction,
            [this]
            {
                if (FAction)
                    FAction->trigger();
            });
    TakeOverAction();
}

void TActionButton::TakeOverAction()
{
    if (!FAction)
        return;
    setText(FAction->text());
    setIcon(FAction->icon());
    setToolTip(FAction->toolTip() == QString(FAction->text()).remove(QLatin1Char('&')) ? QString()
                                                                                       : FAction->toolTip());
    setEnabled(FAction->isEnabled());
    setVisible(FAction->isVisible());
}
