#pragma once

// A button that shows a colour as a swatch. A click asks the dialog service for a colour,
// starting at the button's; ColorChanged is emitted only when the user chose a different colour.
// A colour set in code (SetColor) is shown without a signal, so filling a panel from its model
// never writes back.

#include "Mathematik/MyTypes.h"

#include <QPushButton>

class TColorButton : public QPushButton
{
    Q_OBJECT

public:
    // Black at start.
    explicit TColorButton(QWidget* AParent = nullptr);

    TGraphicsColor Color() const { return FColor; }
    void SetColor(TGraphicsColor AValue);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void ColorChanged(uint AColor);

protected:
    void paintEvent(QPaintEvent* AEvent) override;

private:
    void AskColor();

    TGraphicsColor FColor = 0;
};
