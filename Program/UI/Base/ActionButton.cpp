#include "ActionButton.h"

#include <QAction>

namespace
{
// The caption as Qt derives a tool tip from it when the action has none of its own: every "&"
// that marks a mnemonic dropped, "&&" kept as one "&", the ellipsis removed.
QString CaptionAsToolTip(QString AText)
{
    AText.remove(QStringLiteral("..."));
    for (qsizetype I = 0; I < AText.size(); ++I)
        if (AText.at(I) == QLatin1Char('&'))
            AText.remove(I, 1);
    return AText.trimmed();
}
} // namespace

TActionButton::TActionButton(QAction* AAction, QWidget* AParent) : QPushButton(AParent)
{
    connect(this, &QPushButton::clicked, this,
            [this]
            {
                if (FAction)
                    FAction->trigger();
            });
    SetAction(AAction);
}

void TActionButton::SetAction(QAction* AAction)
{
    disconnect(FActionChanged);
    FAction = AAction;
    if (AAction != nullptr)
        FActionChanged = connect(AAction, &QAction::changed, this, &TActionButton::TakeOverAction);
    TakeOverAction();
}

void TActionButton::TakeOverAction()
{
    if (!FAction)
        return;
    setText(FAction->text());
    setIcon(FAction->icon());
    // A hint of the action's own is shown; the caption is not repeated as a hint.
    const QString Hint = FAction->toolTip();
    setToolTip(Hint == CaptionAsToolTip(FAction->text()) ? QString() : Hint);
    setEnabled(FAction->isEnabled());
    // Showing a button that has no parent yet would make it a window of its own.
    if (!FAction->isVisible())
        hide();
    else if (parentWidget())
        show();
}
