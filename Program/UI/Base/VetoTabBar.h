#pragma once

// A tab bar whose owner may refuse a change of tab, for windows where a change costs data (a
// question whether unsaved rows may go). The user's changes (mouse, keys, wheel) are asked through
// OnChanging before they happen; a refused change leaves the current tab and sends no signal.
// Changes made in code (setCurrentIndex) are not asked.

#include <QTabBar>

#include <functional>

class TVetoTabBar : public QTabBar
{
    Q_OBJECT

public:
    using TOnChanging = std::function<void(TVetoTabBar* ASender, int ANewIndex, bool& AAllowChange)>;

    explicit TVetoTabBar(QWidget* AParent = nullptr);

    // Asked before the user's change to tab ANewIndex; AAllowChange starts true.
    TOnChanging OnChanging;

protected:
    void mousePressEvent(QMouseEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void wheelEvent(QWheelEvent* AEvent) override;

private:
    // Runs the tab bar's own handling of an input event silently, then asks whether its change of
    // tab may happen and makes it (with the usual signals) only then.
    template <typename THandler> void AskedChange(THandler AHandler);
};
