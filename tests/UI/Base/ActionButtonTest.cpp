#include "UI/Base/ActionButton.h"

#include <QAction>
#include <QWidget>
#include <gtest/gtest.h>

// One button serving several commands in turn: it shows and runs only the action it has now.
TEST(ActionButton, AnotherActionTakesOverCaptionStateAndClick)
{
    QWidget parent;
    QAction first(QStringLiteral("Karte bearbeiten"));
    QAction second(QStringLiteral("Orthodrome bearbeiten"));
    QAction hidden;
    hidden.setVisible(false);
    int firstRuns = 0;
    int secondRuns = 0;
    QObject::connect(&first, &QAction::triggered, [&] { ++firstRuns; });
    QObject::connect(&second, &QAction::triggered, [&] { ++secondRuns; });

    TActionButton button(&hidden, &parent);
    parent.show();
    EXPECT_FALSE(button.isVisible());
    button.SetAction(&first);
    EXPECT_TRUE(button.isVisible());
    EXPECT_EQ(button.text(), QStringLiteral("Karte bearbeiten"));
    button.click();
    button.SetAction(&second);
    EXPECT_EQ(button.text(), QStringLiteral("Orthodrome bearbeiten"));
    button.click();
    EXPECT_EQ(firstRuns, 1);
    EXPECT_EQ(secondRuns, 1);
    // The action it left no longer reaches it.
    first.setEnabled(false);
    first.setText(QStringLiteral("alt"));
    EXPECT_TRUE(button.isEnabled());
    EXPECT_EQ(button.text(), QStringLiteral("Orthodrome bearbeiten"));
    second.setEnabled(false);
    EXPECT_FALSE(button.isEnabled());
}
