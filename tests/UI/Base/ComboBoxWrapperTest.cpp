/*
 * Checks wrappers that fill a plain QComboBox with net spacings, symbol sizes or plot symbols. The
 * first two are tested for their items and for what a reload keeps. The symbol wrapper also draws
 * its items: its handler is called directly with a recording canvas, to check calls and brushes,
 * and then through the item delegate and the closed box, to check pixels. Rows are 20 high
 * throughout, so symbol n lies at 20 * n in an unscrolled list.
 */
#include "UI/Base/ComboBoxWrapper.h"

#include "Model/Base/RecordingCanvas.h"
#include "i18n/LanguageManager.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <gtest/gtest.h>

#include <algorithm>

namespace
{

QStringList Items(const QComboBox& ABox)
{
    QStringList items;
    for (int i = 0; i < ABox.count(); ++i)
        items << ABox.itemText(i);
    return items;
}

// The box around every point the calls drew.
QRect Extent(const std::vector<TCanvasCall>& ACalls)
{
    // A default QRect is null and drops out of a union, so the origin is not drawn into the
    // result.
    QRect extent;
    for (const TCanvasCall& call : ACalls)
        for (const TPoint& point : call.Points)
            extent |= QRect(point.X, point.Y, 1, 1);
    return extent;
}

TEST(ComboBoxWrapper, NetSpacingsAreTheDivisorsOf90AndSurviveAReload)
{
    QComboBox box;
    // Switched on beforehand, so that the check below shows the wrapper turning it off.
    box.setEditable(true);
    TAngleDistanceComboboxWrapper wrapper(&box);
    // 90 has twelve divisors; 1 is left out, which leaves eleven.
    EXPECT_EQ(Items(box), (QStringList{"2", "3", "5", "6", "9", "10", "15", "18", "30", "45", "90"}));
    EXPECT_FALSE(box.isEditable()) << "no free text";

    // Entry 6 is "15". It is chosen before the spy is made, so that only signals of the reload
    // would count.
    box.setCurrentIndex(6);
    QSignalSpy changes(&box, &QComboBox::currentIndexChanged);
    wrapper.Reload();
    EXPECT_EQ(box.currentIndex(), 6);
    // Still eleven: a reload refills the list and does not append to it.
    EXPECT_EQ(box.count(), 11);
    EXPECT_EQ(changes.count(), 0) << "a reload is no choice of the user";
}

TEST(ComboBoxWrapper, SymbolSizesFollowTheLanguage)
{
    QComboBox box;
    TSymbolSizeComboboxWrapper wrapper(&box);
    // The enumerator serves as the item index, which is why the choice can be kept while the texts
    // change.
    box.setCurrentIndex(ssLarge);
    {
        TLanguageManagerNeu english(QStringLiteral("Varvelith"), QStringLiteral("en_GB"));
        wrapper.Reload();
        EXPECT_EQ(Items(box), (QStringList{"Small", "Normal", "Large"}));
        EXPECT_EQ(box.currentIndex(), int(ssLarge));
    }
    TLanguageManagerNeu german(QStringLiteral("Varvelith"), QStringLiteral("de_DE"));
    wrapper.Reload();
    EXPECT_EQ(Items(box), (QStringList{"Klein", "Normal", "Groß"}));
}

// Box is declared before Wrapper, so it exists when the wrapper gets its address and outlives it.
// The fixed size gives the closed box a known area to grab.
class SymbolCombo : public testing::Test
{
protected:
    SymbolCombo() : Wrapper(&Box) { Box.resize(80, 24); }

    QComboBox Box;
    TSymbolComboboxWrapper Wrapper;
};

TEST_F(SymbolCombo, ItemsAreTheSymbolsInOrder)
{
    EXPECT_EQ(Box.count(), 8);
    EXPECT_EQ(Box.itemText(0), "syTriangle");
    EXPECT_EQ(Box.itemText(7), "syCircleFilled");
    EXPECT_FALSE(Box.isEditable());
}

TEST_F(SymbolCombo, ItemIsCentredInItsRowAtHalfTheRowHeight)
{
    struct TCase
    {
        const char* Name;
        int Index;
        int State;
        int CenterY;
        TGraphicsColor Symbol;
    };
    const QColor highlight = Box.palette().color(QPalette::Highlight);
    // sySquareFilled is item 5: its row starts at 100 and its centre is at 110. In the closed box
    // the row starts at 2 instead, so the centre is at 12 whatever the index.
    const TCase cases[] = {
        {"filled square in the list", sySquareFilled, 0, 5 * 20 + 10, 0x0000FF},
        {"selected", sySquareFilled, odSelected, 5 * 20 + 10, 0xFFFFFF},
        {"in the closed box", sySquareFilled, odComboBoxEdit, 2 + 10, 0x0000FF},
    };
    for (const TCase& row : cases)
    {
        SCOPED_TRACE(row.Name);
        TRecordingCanvas canvas;
        // An otherwise unused colour: it must turn up as the background of an unselected row and
        // again in the brush after the call.
        canvas.Brush.Color = 0xEEEEEE;
        const int top = (row.State & odComboBoxEdit) != 0 ? 2 : row.Index * 20;
        Wrapper.MyOnDrawItem(&Box, canvas, row.Index, QRect(0, top, 60, 20), row.State);
        const auto fills = canvas.CallsOf(coFillRect);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].Brush.Color,
                  (row.State & odSelected) != 0 ? FromQColor(highlight) : TGraphicsColor(0xEEEEEE));
        const auto shapes = canvas.CallsOf(coPolygon);
        ASSERT_EQ(shapes.size(), 1u);
        EXPECT_EQ(shapes[0].Brush.Color, row.Symbol) << "filled in the symbol colour";
        EXPECT_EQ(shapes[0].Brush.Style, bsSolid);
        const QRect extent = Extent(shapes);
        EXPECT_NEAR(extent.center().x(), 30, 1);
        EXPECT_NEAR(extent.center().y(), row.CenterY, 1);
        // A row of 20 gives a symbol of 10; one pixel is allowed for rounding.
        EXPECT_NEAR(extent.height(), 10, 1) << "half the row height";
        EXPECT_EQ(canvas.Brush.Color, 0xEEEEEEu) << "the brush is given back";
    }

    TRecordingCanvas open;
    Wrapper.MyOnDrawItem(&Box, open, syCircle, QRect(0, 120, 60, 20), 0);
    ASSERT_EQ(open.CallsOf(coEllipse).size(), 1u);
    EXPECT_EQ(open.CallsOf(coEllipse)[0].Brush.Style, bsClear) << "even ordinals are open";
}

TEST_F(SymbolCombo, UnknownIndexRaisesWithTheBrushRestored)
{
    // Index 8 is the first one past the last symbol, 7.
    TRecordingCanvas canvas;
    canvas.Brush.Color = 0x123456;
    try
    {
        Wrapper.MyOnDrawItem(&Box, canvas, 8, QRect(0, 160, 60, 20), 0);
        ADD_FAILURE() << "no exception";
    }
    catch (const Exception& E)
    {
        EXPECT_STREQ(E.what(), "Unerwarteter Index (8) in TSymbolComboboxWrapper.MyOnDrawItem");
    }
    // The brush must be restored on the way out through the exception too, as the canvas goes on
    // being used by its caller.
    EXPECT_EQ(canvas.Brush.Color, 0x123456u);
}

TEST_F(SymbolCombo, ListPaintsTheSymbolWhereTheRowIs)
{
    // A scrolled list: item 5 shown at the top of the view.
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        QStyleOptionViewItem option;
        // Item 5 would start at 100 by its index, outside this picture. Only a delegate that
        // follows the given rect puts the symbol's centre at (30, 20).
        option.rect = QRect(0, 10, 60, 20);
        option.state = QStyle::State_Enabled;
        Box.view()->itemDelegate()->paint(&painter, option, Box.model()->index(sySquareFilled, 0));
    }
    EXPECT_EQ(picture.pixelColor(30, 20), QColor(Qt::red));
    // A symbol 10 high covers about 15 to 25, so row 13 lies above it, and x = 10 lies to its
    // left.
    EXPECT_NE(picture.pixelColor(30, 13), QColor(Qt::red));
    EXPECT_NE(picture.pixelColor(10, 20), QColor(Qt::red));
    EXPECT_EQ(Box.view()->itemDelegate()->sizeHint(QStyleOptionViewItem(), Box.model()->index(0, 0)).height(), 20);
}

TEST_F(SymbolCombo, ClosedBoxShowsTheSelectedSymbol)
{
    Box.setCurrentIndex(sySquareFilled);
    const QImage picture = Box.grab().toImage();
    QStyleOptionComboBox option;
    option.initFrom(&Box);
    // The style decides where the arrow goes, so the middle of the edit field is asked for rather
    // than assumed.
    const QRect edit = Box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &Box);
    EXPECT_EQ(picture.pixelColor(edit.left() + edit.width() / 2, edit.top() + edit.height() / 2), QColor(Qt::red));
    int redPixels = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            redPixels += picture.pixelColor(x, y) == QColor(Qt::red) ? 1 : 0;
    // More than a few pixels, so that a stray red dot in the middle does not pass for a symbol.
    EXPECT_GT(redPixels, 4);
}

} // namespace
