/*
 * Checks a button that holds a colour, shows it as a swatch and lets the user change it through
 * the dialog service, and checks the colours preset for Qt's own colour dialog. The button takes
 * and returns $00BBGGRR numbers, while the dialog works with QColor. Answers are scripted before
 * the click, because the click runs the whole exchange before it returns.
 */
#include "UI/Base/ColorButton.h"

#include "ScriptedDialogs.h"

#include <QColorDialog>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(ColorButton, AsksTheDialogServiceAndSignalsOnlyAChangeByTheUser)
{
    TScriptedDialogs dialogs;
    TColorButton button;
    QSignalSpy changes(&button, &TColorButton::ColorChanged);
    // The spy is already listening, so a signal sent by the setter would be counted.
    button.SetColor(0x00FF00);
    EXPECT_EQ(button.Color(), 0x00FF00u);
    EXPECT_EQ(changes.count(), 0) << "a colour set in code is no change of the user's";

    dialogs->AnswerColor(QColor(0, 0, 255));
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_EQ(dialogs->Calls().size(), 1u);
    EXPECT_EQ(dialogs->Calls()[0].Color, QColor(0, 255, 0)) << "the dialog starts at the button's colour";
    EXPECT_EQ(button.Color(), 0xFF0000u) << "blue in $00BBGGRR";
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].toUInt(), 0xFF0000u);

    // Answers with the colour the button already has, so accepting the dialog must not signal.
    dialogs->AnswerColor(QColor(0, 0, 255));
    QTest::mouseClick(&button, Qt::LeftButton);
    dialogs->AnswerCancel();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(changes.count(), 1) << "the same colour again, or a cancelled dialog, changes nothing";
    EXPECT_EQ(button.Color(), 0xFF0000u);
}

TEST(ColorButton, ShowsItsColourAsASwatch)
{
    TColorButton button;
    button.SetColor(0x0000FF);
    // The button is never shown, so no layout gives it a size; grab paints it at this one.
    button.resize(button.sizeHint());
    const QImage image = button.grab().toImage();
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(255, 0, 0));
}

TEST(QtDialogService, PresetsTheProgramsColoursAsCustomColours)
{
    // Has to come first: the loops below read what it stored in QColorDialog's static custom
    // colours.
    TQtDialogService::PresetCustomColors();
    std::vector<QRgb> offered;
    // Qt's 48 basic colours. They are searched together with the custom ones, so a colour found
    // among either counts as offered.
    for (int i = 0; i < 48; ++i)
        offered.push_back(QColorDialog::standardColor(i).rgb());
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        offered.push_back(QColorDialog::customColor(i).rgb());
    // Money green, sky blue, cream and medium grey are no basic colours of Qt's.
    for (const QColor color : {QColor(0xC0, 0xDC, 0xC0), QColor(0xA6, 0xCA, 0xF0), QColor(0xFF, 0xFB, 0xF0),
                               QColor(0xA0, 0xA0, 0xA4), QColor(0x80, 0x00, 0x00), QColor(0xC0, 0xC0, 0xC0)})
        EXPECT_NE(std::find(offered.begin(), offered.end(), color.rgb()), offered.end()) << color.name().toStdString();
}
