/*
 * Checks a colour combo box: the entries its styles put in the list, their names in the current
 * language, the colour it holds and the signals it sends. Colours are compared as $00BBGGRR
 * numbers, so red is 0x0000FF, while swatches are read back from the item icons as QColor. A
 * QSignalSpy counts only from its construction on, so a selection made before it is set-up and one
 * made after it is tested. Where the custom entry opens a dialog, the answer is scripted
 * beforehand.
 */
#include "UI/Base/ColorBox.h"

#include "UI/Base/ScriptedDialogService.h"
#include "i18n/LanguageManager.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace
{

// Renders the item's icon at 16 by 16 and reads a pixel in its middle, so that a border at the
// edges would not change the result.
QColor SwatchColor(const TColorBox& ABox, int AIndex)
{
    return ABox.itemIcon(AIndex).pixmap(16, 16).toImage().pixelColor(8, 8);
}

TEST(ColorBox, OffersTheStandardAndExtendedColoursWithNames)
{
    // Made before the box, because nothing reloads the names here: the list has to be filled in
    // German from the start.
    TLanguageManagerNeu german(QStringLiteral("Varvelith"), QStringLiteral("de_DE"));
    TColorBox box;
    // 16 standard colours and 4 extended ones, at 16 to 19.
    ASSERT_EQ(box.count(), 20);
    EXPECT_EQ(box.CustomIndex(), -1);
    EXPECT_EQ(box.itemText(0), QString::fromUtf8("Schwarz"));
    EXPECT_EQ(box.itemText(9), QString::fromUtf8("Rot"));
    EXPECT_EQ(box.Colors(9), 0x0000FFu);
    EXPECT_EQ(box.Colors(12), 0xFF0000u) << "blue, in the $00BBGGRR layout";
    EXPECT_EQ(box.Colors(19), 0xA4A0A0u);
    EXPECT_EQ(SwatchColor(box, 9), QColor(Qt::red));
    EXPECT_EQ(box.Selected(), 0u);
    EXPECT_EQ(box.currentIndex(), 0);

    // The new style replaces the old one whole: without cbExtendedColors the list shrinks from 20
    // entries to 16.
    box.SetStyle(cbStandardColors);
    EXPECT_EQ(box.count(), 16);
    EXPECT_EQ(box.itemText(0), "clBlack") << "without pretty names the identifiers show";
}

TEST(ColorBox, NamesFollowTheLanguageAndTheColourStays)
{
    TColorBox box;
    // Yellow is full red and green without blue, hence 0x00FFFF. It is selected before the spy
    // exists, so its own signal is not counted.
    box.SetSelected(0x00FFFF);
    QSignalSpy changes(&box, &TColorBox::SelectedChanged);
    {
        // Ends with the block, before the German manager is made.
        TLanguageManagerNeu english(QStringLiteral("Varvelith"), QStringLiteral("en_US"));
        box.ReloadColorNames();
        EXPECT_EQ(box.currentText(), "Yellow");
        EXPECT_EQ(box.itemText(16), "Money green");
    }
    TLanguageManagerNeu german(QStringLiteral("Varvelith"), QStringLiteral("de_DE"));
    box.ReloadColorNames();
    EXPECT_EQ(box.currentText(), "Gelb");
    EXPECT_EQ(box.Selected(), 0x00FFFFu);
    EXPECT_EQ(changes.count(), 0);
}

TEST(ColorBox, SelectingSignalsOnlyChanges)
{
    TColorBox box;
    QSignalSpy changes(&box, &TColorBox::SelectedChanged);
    box.SetSelected(0x008000);
    EXPECT_EQ(box.currentIndex(), 2);
    box.SetSelected(0x008000);
    EXPECT_EQ(changes.count(), 1);

    // A colour the list does not have: no entry.
    box.SetSelected(0x123456);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(box.Selected(), 0x123456u);

    // The user picks an entry.
    box.setCurrentIndex(9);
    EXPECT_EQ(box.Selected(), 0x0000FFu);
    // Three changes: 0x008000, 0x123456 and 0x0000FF. Selecting 0x008000 a second time added none.
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(changes.last().at(0).toUInt(), 0x0000FFu);
}

TEST(ColorBox, CustomEntryAsksForAnyColour)
{
    auto service = std::make_unique<TScriptedDialogService>();
    // Taken before the move empties the unique_ptr; the test still needs it to script answers and
    // to read the recorded calls.
    TScriptedDialogService* dialogs = service.get();
    TScopedDialogService scope(std::move(service));

    TColorBox box;
    box.SetStyle(cbStandardColors | cbExtendedColors | cbCustomColor | cbPrettyNames);
    // The custom entry comes on top of the 20 colours and stands first.
    ASSERT_EQ(box.count(), 21);
    EXPECT_EQ(box.itemText(0), QString::fromUtf8("Benutzerdefiniert..."));
    box.SetSelected(clNone);
    EXPECT_EQ(box.currentIndex(), 0) << "no colour goes into the custom entry";
    EXPECT_EQ(box.Selected(), clNone);

    // Moves the box off entry 0, where clNone left it. QComboBox does nothing when the current
    // index is set again, so picking the custom entry would otherwise ask for no colour.
    box.SetSelected(0xFF0000);
    QSignalSpy changes(&box, &TColorBox::SelectedChanged);
    // Scripted first, since the dialog is asked for within setCurrentIndex.
    dialogs->AnswerColor(QColor(0x12, 0x34, 0x56));
    box.setCurrentIndex(0);
    // Red 0x12, green 0x34 and blue 0x56 in reversed byte order.
    EXPECT_EQ(box.Selected(), 0x563412u);
    EXPECT_EQ(SwatchColor(box, 0), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(changes.count(), 1);

    // Cancelled: the box goes back to what it showed.
    box.setCurrentIndex(5);
    dialogs->AnswerCancel();
    box.setCurrentIndex(0);
    EXPECT_EQ(box.Selected(), box.Colors(5));
    EXPECT_EQ(box.currentIndex(), 5);
    // The custom colour and entry 5; the cancelled dialog adds no third signal.
    EXPECT_EQ(changes.count(), 2);
    ASSERT_EQ(dialogs->Calls().size(), 2u);
    EXPECT_EQ(dialogs->Calls()[1].Color, QColor(0x12, 0x34, 0x56)) << "the dialog starts at the custom colour";
}

TEST(ColorBox, SystemColoursAreThePalettesCurrentColoursAsFixedValues)
{
    TLanguageManagerNeu german(QStringLiteral("Varvelith"), QStringLiteral("de_DE"));
    TColorBox box;
    QPalette palette = box.palette();
    // Three different channel values, so that swapped bytes would show: 0x10, 0x20, 0x30 must
    // become 0x302010.
    palette.setColor(QPalette::Active, QPalette::Button, QColor(0x10, 0x20, 0x30));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x40, 0x50, 0x60));
    box.setPalette(palette);
    box.SetStyle(cbStandardColors | cbSystemColors | cbPrettyNames);
    // 16 standard colours followed by 20 system colours.
    ASSERT_EQ(box.count(), 36);
    const int face = box.findText(QString::fromUtf8("Schaltfläche"));
    ASSERT_GE(face, 16) << "after the standard colours";
    EXPECT_EQ(box.Colors(face), 0x302010u) << "a plain $00BBGGRR value, no symbolic system colour";
    EXPECT_EQ(SwatchColor(box, face), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(box.Colors(box.findText(QStringLiteral("Grauer Text"))), 0x605040u);

    box.SetSelected(0x302010);
    QSignalSpy changes(&box, &TColorBox::SelectedChanged);
    palette.setColor(QPalette::Active, QPalette::Button, QColor(0x11, 0x22, 0x33));
    box.setPalette(palette);
    // Made while the German manager still lives; the reload must take its names from this later
    // one.
    TLanguageManagerNeu english(QStringLiteral("Varvelith"), QStringLiteral("en_US"));
    box.ReloadColorNames();
    const int englishFace = box.findText(QStringLiteral("Button face"));
    ASSERT_GE(englishFace, 16);
    EXPECT_EQ(box.Colors(englishFace), 0x332211u) << "a rebuilt list takes the palette as it is now";
    EXPECT_EQ(box.Selected(), 0x302010u) << "the stored colour stays what it was";
    EXPECT_EQ(changes.count(), 0);

    box.SetStyle(cbSystemColors);
    EXPECT_EQ(box.itemText(0), QStringLiteral("clBackground"));
}

} // namespace
