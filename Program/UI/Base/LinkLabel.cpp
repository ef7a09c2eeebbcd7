/*
 * Dresses a label as a link and turns a left-button release into Clicked.
 */
#include "LinkLabel.h"

#include <QMouseEvent>

TLinkLabel::TLinkLabel(QWidget* AParent) : QLabel(AParent)
{
    QFont LinkFont = font();
    LinkFont.setUnderline(true);
    setFont(LinkFont);
    QPalette LinkPalette = palette();
    LinkPalette.setColor(QPalette::WindowText, Qt::blue);
    setPalette(LinkPalette);
    setCursor(Qt::PointingHandCursor);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* AEvent)
{
    QLabel::mouseReleaseEvent(AEvent);
    // Releasing outside the label emits nothing, so a press can be abandoned by dragging away.
    if (AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint()))
        emit Clicked();
}
