// The hostile texts through every way into a rose and its routes: typing into the angle and route
// grids, pasting angles, lines and routes, dropping table-editor cells, adding a Strixel line file
// and importing a route file. Each text is read exactly as its column's quantity reads it
// (TQuantity::Read in the user's notation; "." in files) or refused with a word to the user; a
// value is never read otherwise, moved into another column or changed without being said.

#include "Mathematik/Quantity.h"
#include "Model/Base/DragDrop.h"
#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"
#include "UI/Base/DragDropSupport.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/GridTestSupport.h"
#include "UI/Base/HostileDoors.h"
#include "UI/Base/ScriptedDialogs.h"
#include "UI/Richtungsrose/DlgImportCSV.h"
#include "UI/Richtungsrose/DlgOrthodrome.h"
#include "UI/Richtungsrose/DlgRichtungsrose2.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The whole degrees a rose counts an azimuth as: halves to even, 360 being 0.
double WholeDegrees(double AAzimuth)
{
    const double whole = std::nearbyint(AAzimuth);
    return whole == 360 ? 0 : whole;
}

template <class T> T* Child(QWidget& AParent, const char* AName)
{
    return AParent.findChild<T*>(QString::fromLatin1(AName));
}

// Whatever the program's event loop would show of what an action raised: a refused file.
bool TriggerRefuses(QAction& AAction)
{
    try
    {
        AAction.trigger();
    }
    catch (const std::exception&)
    {
        return true;
    }
    return false;
}

class RoseHostileNumbers : public testing::Test
{
protected:
    RoseHostileNumbers() { QApplication::clipboard()->clear(); }

    // The messages since ACalls that told or asked the user something.
    std::size_t Told(std::size_t ACalls) const
    {
        std::size_t told = 0;
        for (std::size_t i = ACalls; i < Dialogs->Calls().size(); ++i)
            told += Dialogs->Calls()[i].Kind == TScriptedDialogService::TCallKind::Message ? 1 : 0;
        return told;
    }
    QString LastText() const { return Dialogs->Calls().empty() ? QString() : Dialogs->Calls().back().Text; }

    TScriptedDialogs Dialogs;
    QTemporaryDir Dir;
};

// The angle and its weight typed into the rose's grid: taken as the quantity reads them, or
// refused at the cell with the quantity's rule.
TEST_F(RoseHostileNumbers, TypingAnAngleOrAWeight)
{
    for (const THostileNotation& notation : HostileNotations())
    {
        const TLocaleGuard locale(notation.Locale);
        for (const THostileNumber& hostile : CHostileNumbers)
            for (const TQuantityKind kind : {qkWholeAngle, qkWeight})
            {
                if (IsBlankText(hostile.Text))
                    continue; // nothing typed: no row
                SCOPED_TRACE(std::string(notation.Name) + ": " + hostile.Name + (kind == qkWeight ? " as weight" : ""));
                const std::unique_ptr<TDlgRichtungsrose2> window(TDlgBase::CreateForm<TDlgRichtungsrose2>());
                window->show();
                window->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
                auto& grid = *Child<TDrawGrid>(*window, "edAngles");
                const TQuantity::TReading reading = Quantity(kind).Read(hostile.Text, notation.Settings);
                ClickCell(grid, 0, 1);
                // The row is checked as it is left, behind its weight.
                TypeUtf8(grid, kind == qkWholeAngle ? hostile.Text : "10");
                PressKey(grid, Qt::Key_Tab);
                TypeUtf8(grid, kind == qkWeight ? hostile.Text : "1");
                PressKey(grid, Qt::Key_Tab);
                const std::vector<TWeightedAngle> angles = window->PlotInfo()->Angles().Items();
                if (reading.Verdict == TQuantity::vTaken)
                {
                    const TWeightedAngle expected = kind == qkWholeAngle
                                                        ? TWeightedAngle{reading.Value, 1}
                                                        : TWeightedAngle{10, static_cast<std::int64_t>(reading.Value)};
                    EXPECT_EQ(angles, std::vector<TWeightedAngle>{expected});
                }
                else
                {
                    EXPECT_TRUE(angles.empty());
                    ASSERT_NE(grid.RefusalNote(), nullptr);
                    EXPECT_EQ(grid.RefusalNote()->text().toStdString(), Quantity(kind).Rule());
                }
                window->PlotInfo()->SetDataIsUnsavedAndSignal(false);
                grid.DiscardTypedInput();
            }
    }
}

// Pasted angles and weights, and the same rows dropped from the table editor: taken as typing
// takes them, or the user is told why nothing was taken.
TEST_F(RoseHostileNumbers, PastingOrDroppingAngleRows)
{
    for (const THostileNotation& notation : HostileNotations())
    {
        const TLocaleGuard locale(notation.Locale);
        const std::unique_ptr<TDlgRichtungsrose2> window(TDlgBase::CreateForm<TDlgRichtungsrose2>());
        TPlotInfoRichtungsRose2& document = *window->PlotInfo();
        auto& grid = *Child<TDrawGrid>(*window, "edAngles");
        for (const THostileNumber& hostile : CHostileNumbers)
            for (const TQuantityKind kind : {qkWholeAngle, qkWeight})
                for (const bool drop : {false, true})
                {
                    SCOPED_TRACE(std::string(notation.Name) + ": " + hostile.Name +
                                 (kind == qkWeight ? " as weight" : "") + (drop ? ", dropped" : ", pasted"));
                    document.Angles().Clear();
                    document.SetDataIsUnsavedAndSignal(false);
                    const std::vector<std::string> cells = kind == qkWholeAngle
                                                               ? std::vector<std::string>{hostile.Text, "1"}
                                                               : std::vector<std::string>{"10", hostile.Text};
                    const std::size_t calls = Dialogs->Calls().size();
                    if (drop)
                        DropAt(grid.viewport(), *DraggedRow(cells, notation.Settings.DecimalSeparator),
                               grid.CellRect(0, 1).center());
                    else
                    {
                        QApplication::clipboard()->setText(
                            QString::fromStdString(kind == qkWholeAngle ? PastedCell(hostile.Text) + "\t1\r\n"
                                                                        : "10\t" + PastedCell(hostile.Text) + "\r\n"));
                        Child<QAction>(*window, "ActPasteAngles")->trigger();
                    }
                    const TQuantity::TReading reading = Quantity(kind).Read(hostile.Text, notation.Settings);
                    const std::vector<TWeightedAngle> angles = document.Angles().Items();
                    if (kind == qkWeight && IsBlankText(hostile.Text))
                    {
                        // No weight behind the angle: the angle counts once.
                        EXPECT_EQ(angles, (std::vector<TWeightedAngle>{{10, 1}}));
                        continue;
                    }
                    if (reading.Verdict == TQuantity::vTaken)
                    {
                        const TWeightedAngle expected =
                            kind == qkWholeAngle ? TWeightedAngle{reading.Value, 1}
                                                 : TWeightedAngle{10, static_cast<std::int64_t>(reading.Value)};
                        EXPECT_EQ(angles, std::vector<TWeightedAngle>{expected});
                        EXPECT_EQ(Told(calls), 0u) << LastText().toStdString();
                        continue;
                    }
                    EXPECT_TRUE(angles.empty());
                    ASSERT_EQ(Told(calls), 1u);
                    if (reading.Verdict == TQuantity::vOutside)
                        EXPECT_TRUE(LastText().contains(QString::fromStdString(Quantity(kind).Rule())))
                            << LastText().toStdString();
                    EXPECT_FALSE(LastText().contains(QStringLiteral("Dezimaltrennzeichen")))
                        << "whole numbers have no decimal separator: " << LastText().toStdString();
                }
    }
}

// Pasted lines and a Strixel line file added: an azimuth is taken as its quantity reads it and
// counted in whole degrees, which the user is told of when it had decimals; one outside the circle
// (360, 400, -20) is never stored, whatever it would fold into.
TEST_F(RoseHostileNumbers, PastingLinesOrAddingALineFile)
{
    for (const THostileNotation& notation : HostileNotations())
    {
        const TLocaleGuard locale(notation.Locale);
        const std::unique_ptr<TDlgRichtungsrose2> window(TDlgBase::CreateForm<TDlgRichtungsrose2>());
        TPlotInfoRichtungsRose2& document = *window->PlotInfo();
        for (const THostileNumber& hostile : CHostileNumbers)
            for (const bool file : {false, true})
            {
                SCOPED_TRACE(std::string(notation.Name) + ": " + hostile.Name + (file ? ", file" : ", pasted"));
                document.Angles().Clear();
                document.SetDataIsUnsavedAndSignal(false);
                const std::size_t calls = Dialogs->Calls().size();
                bool refused = false;
                if (file)
                {
                    const QString name = Dir.filePath(QStringLiteral("hostile.lin"));
                    QFile out(name);
                    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
                    out.write(QByteArray("Titel\r\n") + hostile.Text + ",30\r\n");
                    out.close();
                    Dialogs->AnswerFileName(name);
                    refused = TriggerRefuses(*Child<QAction>(*window, "ActAppend"));
                }
                else
                {
                    QApplication::clipboard()->setText(QString::fromStdString(PastedCell(hostile.Text) + "\t30\r\n"));
                    Child<QAction>(*window, "ActPasteLinears")->trigger();
                }
                // Files hold numbers with "." whatever the user's notation.
                const TQuantity::TReading reading =
                    Quantity(qkAzimuth).Read(hostile.Text, file ? CPointNotation : notation.Settings);
                const std::vector<TWeightedAngle> angles = document.Angles().Items();
                // A line file's own syntax (digits and "." only) may refuse more than the quantity:
                // the user is told so.
                if (reading.Verdict != TQuantity::vTaken || (file && angles.empty()))
                {
                    EXPECT_TRUE(angles.empty());
                    EXPECT_TRUE(refused || Told(calls) > 0) << "the user learns why";
                    continue;
                }
                EXPECT_EQ(angles, (std::vector<TWeightedAngle>{{WholeDegrees(reading.Value), 1}}));
                const bool rounded = std::nearbyint(reading.Value) != reading.Value;
                ASSERT_EQ(Told(calls), rounded ? 1u : 0u) << LastText().toStdString();
                if (rounded)
                    EXPECT_TRUE(LastText().contains(QStringLiteral("gerundet"))) << LastText().toStdString();
            }
    }
}

// The rows: every one of them is refused or read in full, never shifted or cut.
TEST_F(RoseHostileNumbers, RowsWithAnotherNumberOfCellsAreRefused)
{
    const TLocaleGuard german(GermanLocale());
    const std::unique_ptr<TDlgRichtungsrose2> window(TDlgBase::CreateForm<TDlgRichtungsrose2>());
    TPlotInfoRichtungsRose2& document = *window->PlotInfo();
    QApplication::clipboard()->setText(QStringLiteral("100\t20\t30\r\n90\tmm\t20\r\n80 mm 20\r\nN20E\t5\r\n"
                                                      "60\t\u22125\r\n70\t5\u00A0\r\n"));
    Dialogs->AnswerButton(QMessageBox::Yes);
    Child<QAction>(*window, "ActPasteAngles")->trigger();
    EXPECT_EQ(document.Angles().Items(), (std::vector<TWeightedAngle>{{70, 5}}));
    ASSERT_EQ(Dialogs->Calls().size(), 1u);
    EXPECT_TRUE(LastText().startsWith(
        QStringLiteral("5 von 6 Zeilen können nicht gelesen werden und werden nicht übernommen: Zeile 1, 2, 3, 4, 5. "
                       "Zeile 1 enthält „100 20 30“. Erwartet werden je Zeile ein Winkel, wahlweise mit Gewicht, "
                       "durch Tabulator, Semikolon oder Leerzeichen getrennt.")))
        << LastText().toStdString();
}

// A route typed, pasted, dropped or imported from a file: latitude and longitude as their
// quantities read them, or the user is told. Latitude 95 and a fifth number are never dropped
// without a word.
TEST_F(RoseHostileNumbers, RoutesTypedPastedDroppedOrImported)
{
    for (const THostileNotation& notation : HostileNotations())
    {
        const TLocaleGuard locale(notation.Locale);
        TPlotInfoRichtungsRose2 document;
        document.SetMode(rmOrthodromes);
        const std::unique_ptr<TDlgOrthodrome> window(TDlgBase::CreateForm<TDlgOrthodrome>());
        window->SetPlotInfo(&document);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        auto& grid = *Child<TDrawGrid>(*window, "edOrthodrome");
        for (const THostileNumber& hostile : CHostileNumbers)
            for (const char* door : {"typed", "pasted", "dropped", "file"})
            {
                SCOPED_TRACE(std::string(notation.Name) + ": " + hostile.Name + ", " + door);
                document.Orthodromes().Clear();
                const std::string way = door;
                const std::size_t calls = Dialogs->Calls().size();

                if (way == "typed")
                {
                    if (IsBlankText(hostile.Text))
                        continue;
                    ClickCell(grid, 0, 1);
                    TypeUtf8(grid, hostile.Text);
                    PressKey(grid, Qt::Key_Tab);
                    // A refused latitude keeps the cursor in its cell: nothing more is typed.
                    for (const char* value : {"10", "20", "30"})
                    {
                        if (grid.RefusalNote() != nullptr)
                            break;
                        TypeUtf8(grid, value);
                        PressKey(grid, Qt::Key_Tab);
                    }
                }
                else if (way == "pasted")
                {
                    QApplication::clipboard()->setText(
                        QString::fromStdString(PastedCell(hostile.Text) + "\t10\t20\t30\r\n"));
                    Child<QAction>(*window, "ActPaste")->trigger();
                }
                else if (way == "dropped")
                    DropAt(grid.viewport(),
                           *DraggedRow({hostile.Text, "10", "20", "30"}, notation.Settings.DecimalSeparator),
                           grid.CellRect(0, 1).center());
                else
                {
                    const QString name = Dir.filePath(QStringLiteral("routes.csv"));
                    QFile out(name);
                    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
                    out.write(QByteArray(hostile.Text) + ";10;20;30\r\n");
                    out.close();
                    window->SetRunImportDialog(
                        [](TDlgImportCSV& ADialog)
                        {
                            for (int col = 0; col < 4; ++col)
                                ADialog.SetColumnInfo(col, static_cast<TColumnInfo>(col + 1));
                            Child<QAction>(ADialog, "ActPaste")->trigger();
                        });
                    window->ActFileOpenAccept(name);
                }
                const TQuantity::TReading reading = Quantity(qkLatitude).Read(hostile.Text, notation.Settings);
                const std::vector<TOrthodrome> routes = document.Orthodromes().Items();
                if (reading.Verdict == TQuantity::vTaken)
                {
                    EXPECT_EQ(routes, (std::vector<TOrthodrome>{TOrthodrome::Create(reading.Value, 10, 20, 30)}));
                    EXPECT_EQ(Told(calls), 0u) << LastText().toStdString();
                    continue;
                }
                EXPECT_TRUE(routes.empty());
                if (way == "typed")
                {
                    ASSERT_NE(grid.RefusalNote(), nullptr);
                    EXPECT_EQ(grid.RefusalNote()->text().toStdString(), Quantity(qkLatitude).Rule());
                    grid.DiscardTypedInput();
                    continue;
                }
                ASSERT_EQ(Told(calls), 1u);
                if (reading.Verdict == TQuantity::vOutside)
                    EXPECT_TRUE(LastText().contains(QString::fromStdString(Quantity(qkLatitude).Rule())))
                        << LastText().toStdString();
            }
    }
}

} // namespace
