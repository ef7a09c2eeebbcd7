/*
 * Checks that TranslateProjectorBoxes can run again on boxes already filled: the texts change,
 * while the chosen entries and the number of entries stay and no index signal is sent.
 */
#include "UI/Calculator/CalculatorControls.h"

#include <QComboBox>
#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(CalculatorControls, RefillingTheProjectorBoxesKeepsTheirEntriesAndStaysSilent)
{
    QComboBox projection;
    QComboBox sphere;
    QSignalSpy projectionSpy(&projection, &QComboBox::currentIndexChanged);
    QSignalSpy sphereSpy(&sphere, &QComboBox::currentIndexChanged);

    // The first filling of empty boxes, then a change of language with other entries chosen.
    TranslateProjectorBoxes(projection, sphere, {"Lambert", "Stereographisch", "Orthographisch", "Kavraiskii"},
                            {"Obere Halbkugel", "Untere Halbkugel"});
    ASSERT_EQ(projection.count(), 4);
    ASSERT_EQ(sphere.count(), 2);
    // Neither choice is index 0, so a refill that fell back to the first entry would fail the
    // checks below.
    projection.setCurrentIndex(2);
    sphere.setCurrentIndex(1);
    // The first filling and the choices above may have sent signals; cleared, the spies count
    // those of the second call alone.
    projectionSpy.clear();
    sphereSpy.clear();

    TranslateProjectorBoxes(projection, sphere, {"Lambert", "Stereographic", "Orthographic", "Kavraiskii"},
                            {"Upper hemisphere", "Lower hemisphere"});
    EXPECT_EQ(projection.currentIndex(), 2);
    EXPECT_EQ(projection.currentText(), QStringLiteral("Orthographic"));
    EXPECT_EQ(sphere.currentIndex(), 1);
    EXPECT_EQ(sphere.currentText(), QStringLiteral("Lower hemisphere"));
    EXPECT_EQ(projection.count(), 4);
    EXPECT_EQ(sphere.count(), 2);
    EXPECT_EQ(projectionSpy.count(), 0);
    EXPECT_EQ(sphereSpy.count(), 0);
}
