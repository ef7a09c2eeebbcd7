#include "VetoTabBar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QWheelEvent>

TVetoTabBar::TVetoTabBar(QWidget* AParent) : QTabBar(AParent) {}

template <typename THandler> void TVetoTabBar::AskedChange(THandler AHandler)
{
    const int oldIndex = currentIndex();
    int newIndex = oldIndex;
    {
        // Qt decides which tab the event leads to; nobody hears of it before the owner agreed.
        const QSignalBlocker blocker(this);
        AHandler();
        newIndex = currentIndex();
        if (newIndex != oldIndex)
            setCurrentIndex(oldIndex);
    }
    if (newIndex == oldIndex)
        return;
    bool allow = true;
    if (OnChanging)
        OnChanging(this, newIndex, allow);
    if (allow)
        setCurrentIndex(newIndex);
}

void TVetoTabBar::mousePressEvent(QMouseEvent* AEvent)
{
    AskedChange([this, AEvent] { QTabBar::mousePressEvent(AEvent); });
}

void TVetoTabBar::keyPressEvent(QKeyEvent* AEvent)
{
    AskedChange([this, AEvent] { QTabBar::keyPressEvent(AEvent); });
}

void TVetoTabBar::wheelEvent(QWheelEvent* AEvent)
{
    AskedChange([this, AEvent] { QTabBar::wheelEvent(AEvent); });
}
