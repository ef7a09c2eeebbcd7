// Pasted rows are split the same way in every window that takes them, whatever separates their
// values (TAB, semicolon, blanks, a comma that is no decimal point): each row is either read with
// its values as they stand or counted and named before anything changes. Only the first row may
// be a title; a row of words amid the values is no title.

#include "Mathematik/RunTime.h"
#include "Model/Base/DragDrop.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Calculator/PlotInfoCalculations.h"
#include "Model/LinearParser.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"
#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"
#include "Model/Strain/PlotInfoFlinnHsue.h"
#include "Model/Strain/PlotInfoRfPhi.h"
#include "UI/Base/DragDropSupport.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/GridTestSupport.h"
#include "UI/Base/ImportQuestion.h"
#include "UI/Calculator/DlgCalculations.h"
#include "UI/Orientierung/DlgPlotLinearev3.h"
#include "UI/Orientierung/TVMRichtungsdaten.h"
#include "UI/Richtungsrose/DlgRichtungsrose2.h"
#include "UI/Strain/DlgFlinnHsue.h"
#include "UI/Strain/DlgRfPhi.h"

#include "InBothLanguages.h"
#include "LocaleGuard.h"
#include "ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

// A window that takes pasted rows through its appending paste, and the first value of every row
// it holds.
struct TRowWindow
{
    // Goes into the trace of a failure together with the name of the case, because one loop runs
    // through all windows.
    const char* Name;
    // Makes a new window for each case. These pastes append, so a window used twice would still
    // hold the rows of the case before.
    std::function<std::unique_ptr<TDlgBase>()> Create;
    // The object name of the QAction to trigger. The test finds it with findChild and stops if the
    // window has no action of that name.
    const char* Action;
    // Reads the values from the data behind the window and not from the cells of its grid, in row
    // order, so that the result can be compared with TPasteCase::Read as a whole.
    std::function<std::vector<double>(TDlgBase&)> FirstValues;
    // The cells of a row behind its first value.
    QStringList Rest;
    // Whether a first value may have a decimal part (a rose angle is whole: see below).
    bool TakesDecimals = true;
};

// The cast goes to a reference, so a window of another class throws std::bad_cast here instead of
// handing on a null pointer.
template <class TWindow> TWindow& As(TDlgBase& AWindow)
{
    return dynamic_cast<TWindow&>(AWindow);
}

// Each entry pairs a window with the paste action that appends and with cells that make a full row
// there: "10" with a TAB becomes "10\t3" for RoseAngles and "10\t2\t1" for FlinnNadai. A new
// window needs just one more entry here, as the cases know nothing of the windows.
std::vector<TRowWindow> Windows()
{
    return {
        {"RoseAngles",
         [] { return std::unique_ptr<TDlgBase>(TDlgBase::CreateForm<TDlgRichtungsrose2>()); },
         "ActAppendAngles",
         [](TDlgBase& W)
         {
             // The angles go into a vector of double, like the values of the other windows, so
             // that one list of expected numbers serves them all.
             std::vector<double> values;
             for (const TWeightedAngle& angle : As<TDlgRichtungsrose2>(W).PlotInfo()->Angles().Items())
                 values.push_back(angle.Angle);
             return values;
         },
         {"3"},
         false},
        {"FlinnNadai",
         [] { return std::unique_ptr<TDlgBase>(TDlgBase::CreateForm<TDlgFlinnHsue>()); },
         "ActAppend",
         [](TDlgBase& W)
         {
             std::vector<double> values;
             TPlotInfoFlinnHsue& document = *As<TDlgFlinnHsue>(W).PlotInfo();
             // The axis comes back as text and is turned into a number with LocaleFormatSettings,
             // so this has to run while the locale of the paste is still set.
             for (int row = 0; row < document.GetInputCount(); ++row)
                 values.push_back(StrToFloat(document.GetAchse(row, 1), LocaleFormatSettings()));
             return values;
         },
         {"2", "1"}},
        {"RfPhi",
         [] { return std::unique_ptr<TDlgBase>(TDlgBase::CreateForm<TDlgRfPhi>()); },
         "ActPasteAdd",
         [](TDlgBase& W)
         {
             // Just the first value of each row is compared. The other cells, "30" and "A", are
             // there to make the row complete.
             std::vector<double> values;
             TPlotInfoRfPhi& document = *As<TDlgRfPhi>(W).PlotInfo();
             for (int row = 0; row < document.GetCount(); ++row)
                 values.push_back(document.GetRf(row));
             return values;
         },
         {"30", "A"}},
        {"CalculationsList",
         [] { return std::unique_ptr<TDlgBase>(TDlgBase::CreateForm<TDlgCalculations>()); },
         "ActAppendListA",
         [](TDlgBase& W)
         {
             std::vector<double> values;
             for (const TLinear& linear : As<TDlgCalculations>(W).PlotInfo().LinearListA().List())
                 values.push_back(linear.Alpha());
             return values;
         },
         {"30"}},
        {"OrientationList",
         []
         {
             // The order matters: the data node gets the focus first, then ActLinearAdd is
             // triggered on it. After that a linear list has to be the focused node, because
             // FirstValues looks for the pasted rows there.
             auto* window = TDlgBase::CreateForm<TDlgPlotLinearev3>();
             window->TreeViewManager()->SetFocusedNode(window->PlotInfo()->Daten());
             window->findChild<QAction*>(QStringLiteral("ActLinearAdd"))->trigger();
             return std::unique_ptr<TDlgBase>(window);
         },
         "ActPasteLineareAppend",
         [](TDlgBase& W)
         {
             std::vector<double> values;
             // If the focused node is no linear list, the cast gives nullptr and the loop is
             // skipped. The empty result then fails the comparison, as each case expects at least
             // one row, and the test does not crash.
             const auto* list =
                 dynamic_cast<const TRDLinearListNode*>(As<TDlgPlotLinearev3>(W).TreeViewManager()->GetFocusedNode());
             for (int row = 0; list != nullptr && row < list->GetDataCount(); ++row)
                 values.push_back(list->GetData(row).Alpha());
             return values;
         },
         {"30"}},
    };
}

// One pasted line: its first value and what separates the values; a line of words has none.
struct TLine
{
    // Pasted exactly as written here, decimal sign included, since the notation itself is what
    // some cases are about.
    const char* First;
    // Stands between all cells of the row, so a row of three cells has it twice. With nullptr the
    // line consists of First alone.
    const char* Separator;
};

struct TPasteCase
{
    const char* Name;
    // Chooses the locale and with it the decimal sign: a comma if true, a point if false. The
    // expected messages are German in both cases.
    bool German;
    std::vector<TLine> Lines;
    // The first values of the rows read, in their order.
    std::vector<double> Read;
    // The rows refused (from 1) as the question names them, and the first one's text; empty when
    // nothing is refused and nothing asked.
    QString Refused;
    // Looked for separately from Refused, so the test leaves open what the question says around
    // the two texts.
    QString FirstText;
    // Whether the first values have a decimal part.
    bool Decimals = false;
};

// Builds the clipboard text for one window. The line {"50", " ; "} becomes "50 ; 3" for RoseAngles
// and "50 ; 2 ; 1" for FlinnNadai, each ended by CR LF.
QString Text(const TPasteCase& ACase, const TRowWindow& AWindow)
{
    QString text;
    for (const TLine& line : ACase.Lines)
    {
        QStringList cells{QString::fromUtf8(line.First)};
        // A line of words stays a single cell. Joining one cell adds no separator, so the empty
        // string below leaves no trace in the text.
        if (line.Separator != nullptr)
            cells << AWindow.Rest;
        text += cells.join(QString::fromUtf8(line.Separator == nullptr ? "" : line.Separator)) + QStringLiteral("\r\n");
    }
    return text;
}

// Read and Refused together account for the pasted lines, apart from a title in the first row.
// With NaN in the second of five lines, 3, 4, 5 and 6 are read and the question says one of 5
// rows, row 2. A title in the first row is dropped without a question, while the same kind of line
// further down is refused.
std::vector<TPasteCase> Cases()
{
    // The comma cases depend on the locale. Under the German one "12,5" is a decimal and "2.5" is
    // refused. Under the English one "20, 3" splits at the comma, because a blank follows it, but
    // "2,5 3" could mean 2.5 or two values, so the row is refused and not guessed at.
    return {
        {"tabs, semicolons, blanks, mixed",
         true,
         {{"10", "\t"}, {"20", ";"}, {"30", " "}, {"40", "\t"}, {"50", " ; "}, {"60", "  "}},
         {10, 20, 30, 40, 50, 60},
         {},
         {}},
        {"a title in the first row", true, {{"Titel und Achsen", nullptr}, {"10", ";"}, {"20", " "}}, {10, 20}, {}, {}},
        {"a title in the middle",
         true,
         {{"10", "\t"}, {"Notiz", nullptr}, {"20", " "}},
         {10, 20},
         QStringLiteral("Eine von 3 Zeilen kann nicht gelesen werden und wird nicht übernommen: Zeile 2."),
         QStringLiteral("Zeile 2 enthält „Notiz“.")},
        {"NaN among rows of every separator",
         true,
         {{"3", "\t"}, {"NaN", "\t"}, {"4", ";"}, {"5", " "}, {"6", "\t"}},
         {3, 4, 5, 6},
         QStringLiteral("Eine von 5 Zeilen kann nicht gelesen werden und wird nicht übernommen: Zeile 2."),
         QStringLiteral("Zeile 2 enthält „NaN“.")},
        {"the other notation",
         true,
         {{"10", ";"}, {"2.5", " "}, {"20", "\t"}},
         {10, 20},
         QStringLiteral("Eine von 3 Zeilen kann nicht gelesen werden und wird nicht übernommen: Zeile 2."),
         QStringLiteral("Zeile 2 enthält „2.5“.")},
        {"decimals in the user's notation",
         true,
         {{"12,5", "\t"}, {"2,25", ";"}, {"7,5", " "}},
         {12.5, 2.25, 7.5},
         {},
         {},
         true},
        {"commas that cannot be decimal points under \".\"", false, {{"20", ", "}, {"30", " , "}}, {20, 30}, {}, {}},
        {"a comma that may be a decimal point under \".\"",
         false,
         {{"10", "\t"}, {"2,5", " "}},
         {10},
         QStringLiteral("Eine von 2 Zeilen kann nicht gelesen werden und wird nicht übernommen: Zeile 2."),
         QStringLiteral("Zeile 2 enthält „2,5“.")},
    };
}

// Pastes each case into a new instance of each window, then compares the rows the window holds and
// the question it asked. A case without refused rows must pass without any dialog.
TEST(PastedRowsSplit, EveryWindowReadsEachRowAsItStandsOrNamesIt)
{
    for (const TPasteCase& paste : Cases())
    {
        // Set before the windows are made and kept until the last of them is gone, so that pasting
        // and reading back use the same decimal sign.
        const TLocaleGuard locale(paste.German ? GermanLocale() : QLocale(QLocale::English, QLocale::UnitedStates));
        for (const TRowWindow& window : Windows())
        {
            // The angles of a rose are whole degrees, so RoseAngles would refuse 12,5 where the
            // case expects it to be read. RoseAnglesArePastedAsTheyAreTyped covers that refusal.
            if (paste.Decimals && !window.TakesDecimals)
                continue;
            SCOPED_TRACE(std::string(window.Name) + ": " + paste.Name);
            // Declared before the form and therefore destroyed after it, so it is still in place
            // while the window is torn down.
            TScriptedDialogs dialogs;
            const std::unique_ptr<TDlgBase> form = window.Create();
            QApplication::clipboard()->setText(Text(paste, window));
            // The answer has to be scripted before the action is triggered, because the question
            // comes up during trigger(). Yes takes the rows that could be read.
            if (!paste.Refused.isEmpty())
                dialogs->AnswerButton(QMessageBox::Yes);
            QAction* action = form->findChild<QAction*>(QString::fromLatin1(window.Action));
            ASSERT_NE(action, nullptr);
            action->trigger();
            // The expected decimals 12.5, 2.25 and 7.5 are exact in binary, so the comparison
            // needs no tolerance.
            EXPECT_EQ(window.FirstValues(*form), paste.Read);
            if (paste.Refused.isEmpty())
            {
                // The message after << is evaluated only when the check fails, so front() is not
                // called on an empty list.
                EXPECT_TRUE(dialogs->Calls().empty()) << dialogs->Calls().front().Text.toStdString();
                continue;
            }
            // One question covers all refused rows of a paste. The check must stop the test on
            // failure, because front() below needs a call to look at.
            ASSERT_EQ(dialogs->Calls().size(), 1u);
            const QString& asked = dialogs->Calls().front().Text;
            EXPECT_TRUE(asked.contains(paste.Refused)) << asked.toStdString();
            EXPECT_TRUE(asked.contains(paste.FirstText)) << asked.toStdString();
        }
    }
}

// A pasted weighted angle obeys the rules of typing into the angle grid: a row whose angle or
// weight typing refuses is counted and named with the rule, never rounded or made positive.
TEST(PastedRowsSplit, RoseAnglesArePastedAsTheyAreTyped)
{
    // The German locale makes "2,5" and "50,6" decimals, so these rows are refused for not being
    // whole numbers and not for their notation.
    const TLocaleGuard german(GermanLocale());
    TScriptedDialogs dialogs;
    const std::unique_ptr<TDlgRichtungsrose2> form(TDlgBase::CreateForm<TDlgRichtungsrose2>());
    // Rows 1 and 2 fail on the weight, -5 and 2,5. Rows 3, 4 and 5 fail on the angle: 50,6 is not
    // whole, 400 is above 359 and -20 is below 0. Row 6 is good and is separated by a blank,
    // unlike the others.
    QApplication::clipboard()->setText(QStringLiteral("30\t-5\r\n40\t2,5\r\n50,6\t1\r\n400\t1\r\n-20\t1\r\n60 3\r\n"));
    dialogs->AnswerButton(QMessageBox::Yes);
    form->findChild<QAction*>(QStringLiteral("ActPasteAngles"))->trigger();
    // Just the last row arrives. Had 50,6 been rounded or -20 made positive, the list would hold
    // further angles.
    EXPECT_EQ(form->PlotInfo()->Angles().Items(), (std::vector<TWeightedAngle>{{60, 3}}));
    ASSERT_EQ(dialogs->Calls().size(), 1u);
    const QString& asked = dialogs->Calls().front().Text;
    // All five refused rows are named by number, but the text and the rule are those of the first
    // one. Row 1 fails on its weight, so the rule for weights is expected and not the one for
    // angles.
    EXPECT_TRUE(asked.contains(QStringLiteral("5 von 6 Zeilen können nicht gelesen werden und werden nicht übernommen: "
                                              "Zeile 1, 2, 3, 4, 5. Zeile 1 enthält „-5“. Das Gewicht ist eine ganze "
                                              "Zahl von 0 an.")))
        << asked.toStdString();

    // Every row refused: nothing changes, and the user learns why.
    QApplication::clipboard()->setText(QStringLiteral("12,5\r\n"));
    // No answer is scripted, as there is no row left to take. The count of 1 below is the row {60,
    // 3} from the first paste.
    form->findChild<QAction*>(QStringLiteral("ActAppendAngles"))->trigger();
    EXPECT_EQ(form->PlotInfo()->Angles().GetCount(), 1);
    // The calls add up over the whole test, so this is the second one, the drop below makes the
    // third, and back() is the latest.
    ASSERT_EQ(dialogs->Calls().size(), 2u);
    EXPECT_TRUE(dialogs->Calls().back().Text.contains(
        QStringLiteral("Zeile 1 enthält „12,5“. Der Winkel wird in ganzen Grad von 0 bis 359 eingegeben.")))
        << dialogs->Calls().back().Text.toStdString();

    // Cells dragged from the table editor are taken by the same rules.
    auto* grid = form->findChild<TDrawGrid*>(QStringLiteral("edAngles"));
    ASSERT_NE(grid, nullptr);
    // The first line holds words and is taken as a title. Of the two rows below it the first
    // breaks the weight rule and the second is good.
    const TDDIMimeData data(std::make_unique<TDDISpreadsheetSelection>(
        nullptr, std::make_unique<TDataImportContainer>(std::string("Winkel\tGewicht\r\n30\t-5\r\n70\t4\r\n"))));
    dialogs->AnswerButton(QMessageBox::Yes);
    // The drop happens on the centre of cell (0, 1) with Ctrl held. The good row {70, 4} has to
    // join {60, 3} and must not replace it.
    EXPECT_TRUE(DropAt(grid->viewport(), data, grid->CellRect(0, 1).center(), Qt::ControlModifier));
    EXPECT_EQ(form->PlotInfo()->Angles().Items(), (std::vector<TWeightedAngle>{{60, 3}, {70, 4}}));
    ASSERT_EQ(dialogs->Calls().size(), 3u);
    EXPECT_TRUE(dialogs->Calls().back().Text.contains(
        QStringLiteral("Eine von 2 Zeilen kann nicht gelesen werden und wird nicht übernommen: Zeile 2. Zeile 2 "
                       "enthält „-5“. Das Gewicht ist eine ganze Zahl von 0 an.")))
        << dialogs->Calls().back().Text.toStdString();
}

// One row is told and asked about as one row, in both languages: the question said "1 von 2
// Zeilen können nicht gelesen werden" and "Shall the other 1 lines be taken?".
TEST(PastedRowsSplit, OneRowIsCountedAsOne)
{
    struct TCountCase
    {
        const char* Clipboard;
        // Both texts hold two parts divided by '|': how the question starts and how it ends.
        const char* German;
        const char* English;
    };
    // The first case has one row refused and one left, so both parts need the singular. The second
    // has two refused and two left, so both need the plural.
    const TCountCase cases[] = {
        {"30\t-5\r\n40\t1\r\n",
         "Eine von 2 Zeilen kann nicht gelesen werden und wird nicht übernommen: Zeile 1. Zeile 1 enthält „-5“. "
         "Das Gewicht ist eine ganze Zahl von 0 an.|Soll die übrige Zeile übernommen werden?",
         "One of 2 rows cannot be read and is left out: row 1. Row 1 holds “-5”. The weight is a whole number "
         "from 0 up.|Take the one remaining row?"},
        {"30\t-5\r\n40\t-1\r\n50\t1\r\n60\t1\r\n",
         "2 von 4 Zeilen können nicht gelesen werden und werden nicht übernommen: Zeile 1, 2.|Sollen die übrigen 2 "
         "Zeilen übernommen werden?",
         "2 of 4 rows cannot be read and are left out: rows 1, 2.|Take the 2 remaining rows?"},
    };
    // The locale stays the same for both languages, so that just the language of the messages
    // changes between the two runs.
    const TLocaleGuard english(QLocale(QLocale::English, QLocale::UnitedStates));
    InBothLanguages(
        [&](const std::string& ALanguage)
        {
            for (const TCountCase& c : cases)
            {
                // New dialogs and a new window for each case, so that exactly one call is expected
                // and no rows are left from the case before.
                TScriptedDialogs dialogs;
                const std::unique_ptr<TDlgRichtungsrose2> form(TDlgBase::CreateForm<TDlgRichtungsrose2>());
                QApplication::clipboard()->setText(QString::fromLatin1(c.Clipboard));
                form->findChild<QAction*>(QStringLiteral("ActPasteAngles"))->trigger();
                // A failed ASSERT returns from this lambda, not from the test, and it requires the
                // lambda to return void.
                ASSERT_EQ(dialogs->Calls().size(), 1u);
                const QString& asked = dialogs->Calls().front().Text;
                // Checking the start and the end leaves the middle open. The second case relies on
                // this, as its texts leave out the sentence on the first refused row.
                const QStringList parts = QString::fromUtf8(ALanguage == "de" ? c.German : c.English).split('|');
                EXPECT_TRUE(asked.startsWith(parts[0])) << asked.toStdString();
                EXPECT_TRUE(asked.endsWith(parts[1])) << asked.toStdString();
            }
        });
}

// Calls AskToSkipLines directly with a filled TSkippedLines, so neither a window nor a file is
// needed.
TEST(PastedRowsSplit, OneSkippedFileLineAndOneRemainingDatumAreCountedAsOne)
{
    struct TSkipCase
    {
        // Decides the noun and with it the German gender: "keine Richtung" and "die übrige
        // Richtung", but "kein Harnischdatum" and "das übrige Harnischdatum".
        TSkippedLines::TKind Kind;
        // The numbers of the lines left out. How many there are decides between singular and
        // plural in the first part of the question.
        std::vector<std::int64_t> Lines;
        // How many data could be read. This decides between singular and plural in the second
        // part, independently of Lines.
        std::int64_t Read;
        const char* German;
        const char* English;
    };
    const TSkipCase cases[] = {
        {TSkippedLines::skOrientation,
         {3},
         1,
         "Eine Zeile der Datei „a.lin“ enthält keine Richtung und wird nicht übernommen: Zeile 3.|Soll die übrige "
         "Richtung übernommen werden?",
         "One line of the file “a.lin” holds no orientation and is left out: line 3.|Shall the other orientation "
         "be taken?"},
        {TSkippedLines::skFaultSlip,
         {3, 5},
         4,
         "2 Zeilen der Datei „a.lin“ enthalten kein Harnischdatum und werden nicht übernommen: Zeile 3, 5.|Sollen "
         "die übrigen 4 Harnischdaten übernommen werden?",
         "2 lines of the file “a.lin” hold no fault-slip datum and are left out: line 3, 5.|Shall the other 4 "
         "fault-slip data be taken?"},
        {TSkippedLines::skFaultSlip,
         {7},
         1,
         "Eine Zeile der Datei „a.lin“ enthält kein Harnischdatum und wird nicht übernommen: Zeile 7.|Soll das "
         "übrige Harnischdatum übernommen werden?",
         "One line of the file “a.lin” holds no fault-slip datum and is left out: line 7.|Shall the other "
         "fault-slip datum be taken?"},
    };
    InBothLanguages(
        [&](const std::string& ALanguage)
        {
            for (const TSkipCase& c : cases)
            {
                TSkippedLines skipped;
                skipped.Kind = c.Kind;
                skipped.FileName = "a.lin";
                skipped.Read = c.Read;
                skipped.Lines = c.Lines;
                // A filler that the expected parts do not contain. It may appear between them
                // without affecting the checks.
                skipped.FirstText = "x";
                TScriptedDialogs dialogs;
                AskToSkipLines(skipped);
                ASSERT_EQ(dialogs->Calls().size(), 1u);
                const QString& asked = dialogs->Calls().front().Text;
                const QStringList parts = QString::fromUtf8(ALanguage == "de" ? c.German : c.English).split('|');
                EXPECT_TRUE(asked.startsWith(parts[0])) << asked.toStdString();
                EXPECT_TRUE(asked.endsWith(parts[1])) << asked.toStdString();
            }
        });
}

} // namespace
