/*
 * Paints a colour swatch over an ordinary push button and lets a click change the colour through a
 * dialog.
 */
#include "ColorButton.h"

#include "Model/Base/Canvas.h"
#include "UI/Base/DialogService.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

TColorButton::TColorButton(QWidget* AParent) : QPushButton(AParent)
{
    connect(this, &QPushButton::clicked, this, [this] { AskColor(); });
}

void TColorButton::SetColor(TGraphicsColor AValue)
{
    if (AValue == FColor)
        return;
    FColor = AValue;
    update();
}

void TColorButton::AskColor()
{
    QColor color = ToQColor(FColor);
    if (!DialogService().ChooseColor(this, color))
        return;
    const TGraphicsColor chosen = FromQColor(color);
    if (chosen == FColor)
        return;
    // Stored before the signal, so a receiver that reads Color() gets the new value.
    SetColor(chosen);
    emit ColorChanged(chosen);
}

QSize TColorButton::sizeHint() const
{
    // As high as a button with text, and a swatch twice as wide as high.
    const int height = QPushButton::sizeHint().height();
    return {2 * height, height};
}

QSize TColorButton::minimumSizeHint() const
{
    return sizeHint();
}

void TColorButton::paintEvent(QPaintEvent* AEvent)
{
    QPushButton::paintEvent(AEvent);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.setBrush(ToQColor(FColor));
    // The outline adds a pixel at the right and bottom, hence -3 against 2: contents 20 wide give
    // a rectangle from 2 with width 15, drawn over pixels 2 to 17, leaving two free on either
    // side.
    painter.drawRect(contents.adjusted(2, 2, -3, -3));
}
