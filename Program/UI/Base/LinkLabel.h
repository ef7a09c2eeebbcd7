#pragma once

#include <QLabel>

// A label that works as a link: blue underlined text, the hand cursor, and a click signal.
class TLinkLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TLinkLabel(QWidget* AParent = nullptr);

signals:
    void Clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
};
