// Every paste and Insert reads the clipboard's rows the same way: a row that cannot be read is
// never passed over without a word nor read as something else, and nothing is replaced before the
// user learnt of it.

#include "Model/Calculator/PlotInfoCalculations.h"
#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"
#include "Model/Strain/PlotInfoFlinnHsue.h"
#include "Model/Strain/PlotInfoRfPhi.h"
#include "UI/Calculator/DlgCalculations.h"
#include "UI/Richtungsrose/DlgRichtungsrose2.h"
#include "UI/Strain/DlgFlinnHsue.h"
#include "UI/Strain/DlgRfPhi.h"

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

namespace
{

// One window with a paste command that replaces its rows.
struct TPasteWindow
{
    const char* Name;
    // The window, its replacing paste command, its row count, and a row of ANumbers values.
    std::function<std::unique_ptr<TDlgBase>()> Create;
    const char* Action;
    std::function<int(TDlgBase&)> Count;
    int Numbers;
    // What a row holds beside its numbers ("A", a group name), or nothing.
    const char* Extra;
    // Whether replacing rows that are in no file asks first, as New and Open do.
    bool AsksBeforeReplacing;
    // Whether its values may have decimals, so that the user is told the decimal separator.
    bool Decimals = true;
};

// Rows of ANumbers values separated by TAB, each beginning with one of AFirst, then AExtra.
QString Rows(int ANumbers, const char* AExtra, const QStringList& AFirst)
{
    QString text;
    for (const QString& first : AFirst)
    {
        QStringList cells{first};
        // A word alone makes a row of words: a title or a note, no values.
        const bool words = first.front().isLetter() && first != QStringLiteral("NaN") && first != QStringLiteral("inf");
        for (int col = 1; col < ANumbers && !words; ++col)
            cells << QString::number(10 + col);
        if (AExtra != nullptr && !words)
            cells << QString::fromLatin1(AExtra);
        text += cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    }
    return text;
}

template <class TWindow> std::unique_ptr<TDlgBase> Make()
{
    return std::unique_ptr<TDlgBase>(TDlgBase::CreateForm<TWindow>());
}

std::vector<TPasteWindow> Windows()
{
    return {
        {"RfPhi", Make<TDlgRfPhi>, "ActPasteReplace",
         [](TDlgBase& W) { return static_cast<TDlgRfPhi&>(W).PlotInfo()->GetCount(); }, 2, "A", true},
        {"FlinnNadai", Make<TDlgFlinnHsue>, "ActPaste",
         [](TDlgBase& W) { return static_cast<TDlgFlinnHsue&>(W).PlotInfo()->GetInputCount(); }, 3, nullptr, true},
        {"RoseAngles", Make<TDlgRichtungsrose2>, "ActPasteAngles",
         [](TDlgBase& W) { return static_cast<TDlgRichtungsrose2&>(W).PlotInfo()->Angles().GetCount(); }, 2, nullptr,
         true, false},
        {"CalculationsList", Make<TDlgCalculations>, "ActPasteListA",
         [](TDlgBase& W) { return static_cast<TDlgCalculations&>(W).PlotInfo().LinearListA().Count(); }, 2, nullptr,
         true},
    };
}

struct TPasteCase
{
    const char* Name;
    // The first value of each pasted row, in German notation (decimal comma).
    QStringList First;
    // Whether the user is asked (some rows readable) or told (none readable).
    bool Asked;
    // The answer to the question; the rows the window then holds (-1: the seeded rows stay).
    QMessageBox::StandardButton Answer;
    int RowsAfter;
    // The first refused row (from 1) and what stands there, as the text names them.
    QString Refused;
};

std::vector<TPasteCase> Cases()
{
    return {
        {"other notation", {"2.25", "3.5", "4.75"}, false, QMessageBox::NoButton, -1, "Zeile 1 enthält „2.25“."},
        {"none readable", {"Titel", "Notiz"}, false, QMessageBox::NoButton, -1, "Zeile 2 enthält „Notiz“."},
        {"a title alone", {"Titel"}, false, QMessageBox::NoButton, -1, "Zeile 1 enthält „Titel“."},
        {"some readable, cancelled", {"2", "3.5", "4"}, true, QMessageBox::No, -1, "Zeile 2 enthält „3.5“."},
        {"some readable, taken", {"2", "3.5", "4"}, true, QMessageBox::Yes, 2, "Zeile 2 enthält „3.5“."},
        {"NaN", {"NaN", "20"}, true, QMessageBox::Yes, 1, "Zeile 1 enthält „NaN“."},
        {"inf", {"20", "inf"}, true, QMessageBox::Yes, 1, "Zeile 2 enthält „inf“."},
        {"beyond the bound", {"2147483648", "20"}, true, QMessageBox::Yes, 1, "Zeile 1 enthält „2147483648“."},
        {"beyond the double range", {"1e400", "20"}, true, QMessageBox::Yes, 1, "Zeile 1 enthält „1e400“."},
    };
}

TEST(PasteRows, EveryWindowReportsTheRowsItCannotReadBeforeAnythingIsReplaced)
{
    const TLocaleGuard german(GermanLocale());
    for (const TPasteWindow& window : Windows())
        for (const TPasteCase& paste : Cases())
        {
            SCOPED_TRACE(std::string(window.Name) + ": " + paste.Name);
            TScriptedDialogs dialogs;
            const std::unique_ptr<TDlgBase> form = window.Create();
            QAction* action = form->findChild<QAction*>(QString::fromLatin1(window.Action));
            ASSERT_NE(action, nullptr);
            QApplication::clipboard()->setText(Rows(window.Numbers, window.Extra, {"1", "2", "3"}));
            action->trigger();
            ASSERT_EQ(window.Count(*form), 3) << "three rows to lose";
            ASSERT_TRUE(dialogs->Calls().empty());

            QApplication::clipboard()->setText(Rows(window.Numbers, window.Extra, paste.First));
            // The rows are read before the user is asked whether the seeded rows, in no file, may go.
            const bool replaces = paste.Asked && paste.Answer == QMessageBox::Yes && window.AsksBeforeReplacing;
            if (paste.Asked)
                dialogs->AnswerButton(paste.Answer);
            if (replaces)
                dialogs->AnswerButton(QMessageBox::Yes);
            action->trigger();
            EXPECT_EQ(window.Count(*form), paste.RowsAfter < 0 ? 3 : paste.RowsAfter);
            ASSERT_EQ(dialogs->Calls().size(), replaces ? 2u : 1u) << "the user is told, once";
            const TScriptedDialogService::TCall& call = dialogs->Calls().front();
            EXPECT_EQ(call.Type, paste.Asked ? mtConfirmation : mtInformation);
            EXPECT_TRUE(call.Text.contains(paste.Refused)) << call.Text.toStdString();
            // Whole degrees have no decimal separator to name.
            EXPECT_EQ(call.Text.contains(QStringLiteral("mit „,“ als Dezimaltrennzeichen")), window.Decimals)
                << call.Text.toStdString();
            if (!paste.Asked)
                EXPECT_TRUE(call.Text.startsWith(QStringLiteral("In der Zwischenablage wurden keine Werte gefunden.")));
        }
}

} // namespace
