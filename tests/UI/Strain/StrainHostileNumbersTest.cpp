// The hostile texts through the ways rows come into the Flinn/Nadai and Rf/phi windows: axes
// typed, pasted or dropped, and Rf/phi rows pasted. A text that is a number in the user's notation
// is kept as it stands and read as its quantity reads it (a value outside the domain leaves its
// row out of the diagrams, as a typed one does); any other text is refused with a word to the
// user, and no value moves into another column.

#include "Mathematik/Quantity.h"
#include "Model/Base/DragDrop.h"
#include "Model/Strain/PlotInfoFlinnHsue.h"
#include "Model/Strain/PlotInfoRfPhi.h"
#include "UI/Base/DragDropSupport.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/GridTestSupport.h"
#include "UI/Base/HostileDoors.h"
#include "UI/Base/ScriptedDialogs.h"
#include "UI/Strain/DlgFlinnHsue.h"
#include "UI/Strain/DlgRfPhi.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// What the long axis typed, pasted or dropped as AText became: the row's text as it stands, and
// the ellipsoid of axes AText, 2, 1 when that is one.
void ExpectLongAxis(TPlotInfoFlinnHsue& ADocument, const THostileNumber& AHostile, const TFormatSettings& ASettings)
{
    const TQuantity::TReading reading = Quantity(qkAxisLength).Read(AHostile.Text, ASettings);
    ASSERT_EQ(ADocument.GetInputCount(), 1);
    EXPECT_EQ(ADocument.GetAchse(0, 1), AHostile.Text);
    const std::optional<TEllipsoid> ellipsoid = ADocument.GetEllipsoid(0);
    const bool valid = reading.Verdict == TQuantity::vTaken && reading.Value >= 2;
    ASSERT_EQ(ellipsoid.has_value(), valid);
    if (valid)
        EXPECT_EQ(ellipsoid->LangeAchse(), reading.Value);
}

TEST(StrainHostileNumbers, FlinnNadaiAxesTypedPastedOrDropped)
{
    TScriptedDialogs dialogs;
    for (const THostileNotation& notation : HostileNotations())
    {
        const TLocaleGuard locale(notation.Locale);
        for (const THostileNumber& hostile : CHostileNumbers)
            for (const char* door : {"typed", "pasted", "dropped"})
            {
                const std::string way = door;
                if (way == "typed" && IsBlankText(hostile.Text))
                    continue; // nothing typed
                SCOPED_TRACE(std::string(notation.Name) + ": " + hostile.Name + ", " + door);
                const std::unique_ptr<TDlgFlinnHsue> window(TDlgBase::CreateForm<TDlgFlinnHsue>());
                TPlotInfoFlinnHsue& document = *window->PlotInfo();
                auto& grid = *window->findChild<TDrawGrid*>(QStringLiteral("edGrid"));
                const std::size_t calls = dialogs->Calls().size();
                if (way == "typed")
                {
                    window->show();
                    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
                    ClickCell(grid, 0, 1);
                    for (const char* text : {hostile.Text, "2", "1"})
                    {
                        TypeUtf8(grid, text);
                        PressKey(grid, Qt::Key_Tab);
                        if (grid.RefusalNote() != nullptr)
                            break;
                    }
                }
                else if (way == "pasted")
                {
                    QApplication::clipboard()->setText(QString::fromStdString(PastedCell(hostile.Text) + "\t2\t1\r\n"));
                    window->findChild<QAction*>(QStringLiteral("ActPaste"))->trigger();
                }
                else
                    DropAt(grid.viewport(), *DraggedRow({hostile.Text, "2", "1"}, notation.Settings.DecimalSeparator),
                           grid.CellRect(0, 1).center());
                const bool number =
                    Quantity(qkAxisLength).Read(hostile.Text, notation.Settings).Verdict != TQuantity::vNoNumber;
                if (number)
                {
                    ExpectLongAxis(document, hostile, notation.Settings);
                    EXPECT_EQ(dialogs->Calls().size(), calls);
                }
                else if (way == "typed")
                {
                    EXPECT_NE(grid.RefusalNote(), nullptr) << "refused where it was typed";
                    EXPECT_EQ(document.GetInputCount(), 0);
                    grid.DiscardTypedInput();
                }
                else
                {
                    EXPECT_EQ(document.GetInputCount(), 0);
                    EXPECT_EQ(dialogs->Calls().size(), calls + 1) << "the user learns why";
                }
                document.SetDataIsUnsavedAndSignal(false);
            }
    }
}

// A row of Rf, phi and a group, pasted or dropped: the group is the third cell or none, never a
// number moved out of its column, and a cell behind it refuses the row.
TEST(StrainHostileNumbers, RfPhiRowsPastedOrDropped)
{
    TScriptedDialogs dialogs;
    for (const THostileNotation& notation : HostileNotations())
    {
        const TLocaleGuard locale(notation.Locale);
        const std::unique_ptr<TDlgRfPhi> window(TDlgBase::CreateForm<TDlgRfPhi>());
        TPlotInfoRfPhi& document = *window->PlotInfo();
        for (const THostileNumber& hostile : CHostileNumbers)
        {
            SCOPED_TRACE(std::string(notation.Name) + ": " + hostile.Name);
            document.Reset();
            const std::size_t calls = dialogs->Calls().size();
            QApplication::clipboard()->setText(QString::fromStdString(PastedCell(hostile.Text) + "\t30\tA\r\n"));
            window->findChild<QAction*>(QStringLiteral("ActPasteReplace"))->trigger();
            const bool number = Quantity(qkRf).Read(hostile.Text, notation.Settings).Verdict != TQuantity::vNoNumber;
            if (!number)
            {
                EXPECT_EQ(document.GetCount(), 0);
                EXPECT_EQ(dialogs->Calls().size(), calls + 1) << "the user learns why";
                continue;
            }
            ASSERT_EQ(document.GetCount(), 1);
            EXPECT_EQ(document.GetSRf(0), hostile.Text);
            EXPECT_EQ(document.GetSPhi(0), "30");
            EXPECT_EQ(document.GetGruppe(0), "A");
        }

        // A fourth cell is no part of the group, and the row is not cut: pasted or dropped from
        // the table editor alike.
        auto& grid = *window->findChild<TDrawGrid*>(QStringLiteral("edRfPhi"));
        for (const bool dropped : {false, true})
        {
            SCOPED_TRACE(std::string(notation.Name) + (dropped ? ": dropped" : ": pasted"));
            const auto bring = [&](const std::vector<std::string>& ACells)
            {
                if (dropped)
                {
                    DropAt(grid.viewport(), *DraggedRow(ACells, notation.Settings.DecimalSeparator),
                           grid.CellRect(0, 1).center());
                    return;
                }
                std::string row;
                for (const std::string& cell : ACells)
                    row += (row.empty() ? "" : "\t") + cell;
                QApplication::clipboard()->setText(QString::fromStdString(row + "\r\n"));
                window->findChild<QAction*>(QStringLiteral("ActPasteReplace"))->trigger();
            };
            document.Reset();
            const std::size_t calls = dialogs->Calls().size();
            bring({"3", "15", "7", "B"});
            EXPECT_EQ(document.GetCount(), 0);
            ASSERT_EQ(dialogs->Calls().size(), calls + 1);
            EXPECT_TRUE(dialogs->Calls().back().Text.contains(QStringLiteral("3 15 7 B")))
                << dialogs->Calls().back().Text.toStdString();
            bring({"3", "15", "7"});
            ASSERT_EQ(document.GetCount(), 1);
            EXPECT_EQ(document.GetGruppe(0), "7") << "a number behind Rf and phi names the group";
            document.SetDataIsUnsavedAndSignal(false);
        }
    }
}

// The rows of Flinn/Nadai: a sample number in front and a number with group separators
// are refused with the row, never read as other axes.
TEST(StrainHostileNumbers, FlinnNadaiRowsWithAnotherNumberOfValuesAreRefused)
{
    TScriptedDialogs dialogs;
    const TLocaleGuard english(QLocale(QLocale::English, QLocale::UnitedStates));
    const std::unique_ptr<TDlgFlinnHsue> window(TDlgBase::CreateForm<TDlgFlinnHsue>());
    QApplication::clipboard()->setText(QStringLiteral("17\t4\t2\t1\r\n1,234.5 2 1\r\n4 2\r\n5\t3\t2\r\n"));
    dialogs->AnswerButton(QMessageBox::Yes);
    window->findChild<QAction*>(QStringLiteral("ActPaste"))->trigger();
    TPlotInfoFlinnHsue& document = *window->PlotInfo();
    ASSERT_EQ(document.GetInputCount(), 1);
    EXPECT_EQ(document.GetAchse(0, 1), "5");
    ASSERT_EQ(dialogs->Calls().size(), 1u);
    EXPECT_TRUE(dialogs->Calls().front().Text.startsWith(
        QStringLiteral("3 von 4 Zeilen können nicht gelesen werden und werden nicht übernommen: Zeile 1, 2, 3. "
                       "Zeile 1 enthält „17 4 2 1“.")))
        << dialogs->Calls().front().Text.toStdString();
}

} // namespace
