/*
 * Sorts the rows of a pasted, dragged or file table into readable and refused ones, tells the user
 * what cannot be read and hands back the rows to import. The four import functions differ in where
 * the table comes from and how SelectImportRows is called; all meet in AskAboutRows, which does
 * the talking. Selection runs as long work and must have ended before any message appears, because
 * the messages are built from its result. An empty optional means that nothing is to be imported,
 * either because no row was readable or because the user declined. AskToSkipLines stands apart: it
 * gets a finished list of unusable file lines and returns only the user's answer.
 */
#include "ImportQuestion.h"

#include "ClipboardTable.h"
#include "DialogService.h"
#include "Mathematik/ImportRows.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/WorkProgress.h"
#include "Model/Base/LongWork.h"
#include "Model/LinearParser.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

namespace
{
// How many refused rows a question lists by number.
constexpr std::size_t CListedRows = 10;

// "3, 7, 12" (table rows from 0 counted from AFirst), then "…" when there are more.
template <class TNumber> QString RowNumbers(const std::vector<TNumber>& ARows, TNumber AFirst = 1)
{
    // With 12 refused rows the first ten are written and "…" joins the list as an eleventh entry;
    // with exactly ten there is no "…". The limit keeps a question readable when thousands of rows
    // are refused.
    QStringList numbers;
    for (std::size_t i = 0; i < std::min(ARows.size(), CListedRows); ++i)
        numbers << QString::number(ARows[i] + AFirst);
    if (ARows.size() > CListedRows)
        numbers << QStringLiteral("…");
    return numbers.join(QStringLiteral(", "));
}

// What a row should hold and how its cells are parted; the decimal separator where a number may
// have decimals (ADecimalSeparator), none where every number is whole ('\0').
QString Expectation(const QString& AExpected, char ADecimalSeparator, TImportSource ASource)
{
    // Pasted rows are split as rows typed by hand (TDataImportContainer::ParseRows); dragged cells
    // are cells already.
    const bool decimals = ADecimalSeparator != '\0';
    QString text;
    // There is no default case: a new import source needs a sentence here, or its text stays
    // empty. The sentences for numbers with decimals carry a second place marker, the others only
    // the first.
    switch (ASource)
    {
    case TImportSource::Clipboard:
        text = decimals
                   ? QCoreApplication::translate("ImportQuestion",
                                                 "Erwartet werden je Zeile %1, durch Tabulator, Semikolon "
                                                 "oder Leerzeichen getrennt, mit „%2“ als Dezimaltrennzeichen.")
                   : QCoreApplication::translate("ImportQuestion", "Erwartet werden je Zeile %1, durch "
                                                                   "Tabulator, Semikolon oder Leerzeichen getrennt.");
        break;
    case TImportSource::File:
        text = decimals ? QCoreApplication::translate("ImportQuestion",
                                                      "Erwartet werden je Zeile %1, durch einen Tabulator getrennt, "
                                                      "mit „%2“ als Dezimaltrennzeichen.")
                        : QCoreApplication::translate("ImportQuestion",
                                                      "Erwartet werden je Zeile %1, durch einen Tabulator getrennt.");
        break;
    case TImportSource::Cells:
        text = decimals ? QCoreApplication::translate("ImportQuestion",
                                                      "Erwartet werden je Zeile %1 mit „%2“ als Dezimaltrennzeichen.")
                        : QCoreApplication::translate("ImportQuestion", "Erwartet werden je Zeile %1.");
        break;
    }
    // The number of arguments has to match the markers of the sentence chosen above. Filling both
    // in one call also keeps a percent sign with a digit inside AExpected from being taken for a
    // marker.
    return decimals ? text.arg(AExpected, QChar::fromLatin1(ADecimalSeparator)) : text.arg(AExpected);
}

// "Zeile 3 enthält „2.25“." for the first refused row, with the rule its value breaks, else for
// the title.
QString FirstRefused(const TImportRows& ARows)
{
    // Needs a refused row or a title row to quote; both callers make sure of one. A refused row
    // wins over a title.
    const bool refused = !ARows.Refused.empty();
    // Rows count from 0 in ARows and from 1 for the user, so a refused row 2 is shown as "Zeile
    // 3". The number is filled in before the cell text: the text comes from the user's table and
    // may itself contain "%1", which a later arg call would replace.
    QString text =
        QCoreApplication::translate("ImportQuestion", "Zeile %1 enthält „%2“.")
            .arg((refused ? ARows.Refused.front() : ARows.FirstTitle) + 1)
            .arg(QString::fromStdString(TextExcerpt(refused ? ARows.FirstRefusedText : ARows.FirstTitleText)));
    if (refused && !ARows.FirstRefusedRule.empty())
        text += QLatin1Char(' ') + QString::fromStdString(ARows.FirstRefusedRule);
    return text;
}

// What RowsToImport tells and asks about the rows selected; the rows to take, or nothing.
std::optional<TDataImportContainer> AskAboutRows(QWidget* AParent, TImportRows& ARows, char ASeparator,
                                                 const QString& AExpected, TImportSource ASource)
{
    // Without a single readable row there is nothing to decide, so this is a message and not a
    // question. An empty clipboard gives just the finding and the expected form.
    if (ARows.RowsRead() == 0)
    {
        QString text =
            ASource == TImportSource::Clipboard
                ? QCoreApplication::translate("ImportQuestion", "In der Zwischenablage wurden keine Werte gefunden.")
            : ASource == TImportSource::File
                ? QCoreApplication::translate("ImportQuestion", "In der Datei wurden keine Werte gefunden.")
                : QCoreApplication::translate("ImportQuestion", "In den gezogenen Zellen wurden keine Werte gefunden.");
        // Quoting the row that was found shows the user why a table that is not empty still gave
        // no values, for instance one that consists of a title alone.
        if (!ARows.Refused.empty() || ARows.FirstTitle >= 0)
            text += QLatin1Char(' ') + FirstRefused(ARows);
        DialogService().ShowMessage(AParent, text + QLatin1Char(' ') + Expectation(AExpected, ASeparator, ASource));
        return std::nullopt;
    }
    // When no row is refused the import goes on without a word, even if a title row was passed
    // over.
    if (!ARows.Refused.empty())
    {
        // One row and several are told in their own words; some rows are readable here.
        const std::size_t rows = ARows.Refused.size() + static_cast<std::size_t>(ARows.RowsRead());
        // Each arg call fills the lowest marker still open, so the order of the calls is the order
        // of the numbers: 3 refused and 97 readable rows give "3 von 100 Zeilen", followed by the
        // row list.
        const QString refused =
            ARows.Refused.size() == 1
                ? QCoreApplication::translate("ImportQuestion", "Eine von %1 Zeilen kann nicht gelesen werden und "
                                                                "wird nicht übernommen: Zeile %2.")
                      .arg(rows)
                      .arg(RowNumbers(ARows.Refused))
                : QCoreApplication::translate("ImportQuestion", "%1 von %2 Zeilen können nicht gelesen werden und "
                                                                "werden nicht übernommen: Zeile %3.")
                      .arg(ARows.Refused.size())
                      .arg(rows)
                      .arg(RowNumbers(ARows.Refused));
        const QString take =
            ARows.RowsRead() == 1
                ? QCoreApplication::translate("ImportQuestion", "Soll die übrige Zeile übernommen werden?")
                : QCoreApplication::translate("ImportQuestion", "Sollen die übrigen %1 Zeilen übernommen werden?")
                      .arg(ARows.RowsRead());
        const QString question =
            QStringList{refused, FirstRefused(ARows), Expectation(AExpected, ASeparator, ASource), take}.join(
                QLatin1Char(' '));
        // Only Yes goes on. Any other answer drops the readable rows too, so a table is never
        // taken in part without consent.
        if (DialogService().MessageBox(AParent, mtConfirmation, QCoreApplication::applicationName(), question,
                                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return std::nullopt;
    }
    // Readable is a member of the caller's object, so without the move the whole table would be
    // copied. ARows is spent afterwards; both callers pass a local they do not use again.
    return std::move(ARows.Readable);
}
} // namespace

namespace
{
// What the rows of ATable selected by ASelect (long work) are told and asked.
template <class TSelect>
std::optional<TDataImportContainer> SelectAndAsk(QWidget* AParent, const TDataImportContainer& ATable,
                                                 TSelect&& ASelect, bool AWholeNumbers, const QString& AExpected,
                                                 TImportSource ASource)
{
    // Sorting out a million rows takes long; the questions come afterwards, here.
    TImportRows rows;
    // The work fills rows through a reference, so rows may be read only once RunLongWork has
    // returned. Cancellation is checked after the selection as well, so that a late cancel is
    // noticed before a question is asked.
    RunLongWork(lwkRows,
                [&]
                {
                    rows = ASelect(ATable);
                    CheckWorkCancelled();
                });
    // '\0' makes the expectation leave out the decimal separator, which would only confuse where
    // whole numbers are wanted.
    return AskAboutRows(AParent, rows, AWholeNumbers ? '\0' : ATable.GetDecimalSeparator(), AExpected, ASource);
}

// The clipboard counterpart of SelectAndAsk: parsing and selecting share one piece of long work,
// so a single cancel covers both.
template <class TSelect>
std::optional<TDataImportContainer> SelectClipboardAndAsk(QWidget* AParent, TSelect&& ASelect, bool AWholeNumbers,
                                                          const QString& AExpected)
{
    // Only the window's thread may touch the clipboard; reading its text as UTF-8, splitting and
    // sorting out its rows is long work for a large paste. The table takes the user's notation
    // here, before the work starts.
    TClipboardText text = TClipboardText::Take();
    TDataImportContainer table;
    TImportRows rows;
    RunLongWork(lwkRows,
                [&]
                {
                    table.ParseRows(text.Utf8());
                    rows = ASelect(table);
                    CheckWorkCancelled();
                });
    // The separator comes from the very table that parsed the text, so the message names the one
    // the rows were read with.
    return AskAboutRows(AParent, rows, AWholeNumbers ? '\0' : table.GetDecimalSeparator(), AExpected,
                        TImportSource::Clipboard);
}
} // namespace

// Passes false for whole numbers, so the expectation always names the table's decimal separator.
std::optional<TDataImportContainer> RowsToImport(QWidget* AParent, const TDataImportContainer& ATable, int ANumbers,
                                                 const QString& AExpected, TImportSource ASource,
                                                 const std::vector<TQuantity>& ARules)
{
    return SelectAndAsk(
        AParent, ATable, [&](const TDataImportContainer& ARows) { return SelectImportRows(ARows, ANumbers, ARules); },
        false, AExpected, ASource);
}

// Here the layout decides whether decimals are possible, and with that whether the messages
// mention a separator.
std::optional<TDataImportContainer> RowsToImport(QWidget* AParent, const TDataImportContainer& ATable,
                                                 const TImportRowLayout& ALayout, const QString& AExpected,
                                                 TImportSource ASource)
{
    return SelectAndAsk(
        AParent, ATable, [&](const TDataImportContainer& ARows) { return SelectImportRows(ARows, ALayout); },
        ALayout.WholeNumbersOnly(), AExpected, ASource);
}

// Needs no source argument: the wording is always that for the clipboard. To be called from the
// window's thread, since the clipboard is taken before the work starts.
std::optional<TDataImportContainer> ClipboardRowsToImport(QWidget* AParent, int ANumbers, const QString& AExpected,
                                                          const std::vector<TQuantity>& ARules)
{
    return SelectClipboardAndAsk(
        AParent, [&](const TDataImportContainer& ARows) { return SelectImportRows(ARows, ANumbers, ARules); }, false,
        AExpected);
}

std::optional<TDataImportContainer> ClipboardRowsToImport(QWidget* AParent, const TImportRowLayout& ALayout,
                                                          const QString& AExpected)
{
    return SelectClipboardAndAsk(
        AParent, [&](const TDataImportContainer& ARows) { return SelectImportRows(ARows, ALayout); },
        ALayout.WholeNumbersOnly(), AExpected);
}

// ALines.Lines must hold at least one line, because its first entry is quoted below. True means
// that the user agreed to go on without the listed lines.
bool AskToSkipLines(const TSkippedLines& ALines)
{
    // Every kind other than fault-slip data is worded as directions with azimuth and dip.
    const bool faultSlip = ALines.Kind == TSkippedLines::skFaultSlip;
    const QString fileName = QString::fromStdString(ALines.FileName);
    const QString lines = RowNumbers(ALines.Lines, std::int64_t{0});
    // One line, and one remaining datum, have sentences of their own: "1 lines" reads wrong.
    QStringList text;
    // File name and line list are filled in by one call, so a marker-like "%3" in a file name is
    // not replaced by the list.
    if (ALines.Lines.size() == 1)
        text << (faultSlip ? QCoreApplication::translate(
                                 "ImportQuestion",
                                 "Eine Zeile der Datei „%1“ enthält kein Harnischdatum und wird nicht übernommen: "
                                 "Zeile %2.")
                           : QCoreApplication::translate(
                                 "ImportQuestion",
                                 "Eine Zeile der Datei „%1“ enthält keine Richtung und wird nicht übernommen: "
                                 "Zeile %2."))
                    .arg(fileName, lines);
    else
        text << (faultSlip
                     ? QCoreApplication::translate(
                           "ImportQuestion", "%1 Zeilen der Datei „%2“ enthalten kein Harnischdatum und werden nicht "
                                             "übernommen: Zeile %3.")
                     : QCoreApplication::translate(
                           "ImportQuestion",
                           "%1 Zeilen der Datei „%2“ enthalten keine Richtung und werden nicht übernommen: "
                           "Zeile %3."))
                    .arg(ALines.Lines.size())
                    .arg(fileName, lines);
    text << QCoreApplication::translate("ImportQuestion", "Zeile %1 der Datei enthält „%2“.")
                .arg(ALines.Lines.front())
                .arg(QString::fromStdString(ALines.FirstText));
    // Only fault-slip data show the broken rule; for directions FirstRule is ignored.
    if (faultSlip && !ALines.FirstRule.empty())
        text << QString::fromStdString(ALines.FirstRule);
    // Both sentences spell out a fixed notation with commas and, for directions, a decimal point.
    // Unlike in Expectation, the user's own separator plays no part.
    text << (faultSlip ? QCoreApplication::translate(
                             "ImportQuestion",
                             "Erwartet werden je Zeile Azimut und Fallwinkel der Fläche, Azimut und Abtauchwinkel "
                             "der Linie in ganzen Grad, durch Kommas ohne Leerzeichen getrennt, etwa "
                             "„120,45,130,-40“.")
                       : QCoreApplication::translate(
                             "ImportQuestion",
                             "Erwartet werden je Zeile Azimut und Fallwinkel mit „.“ als Dezimaltrennzeichen, durch "
                             "ein Komma getrennt, etwa „120.5,35“."));
    if (ALines.Read == 1)
        text << (faultSlip
                     ? QCoreApplication::translate("ImportQuestion", "Soll das übrige Harnischdatum übernommen werden?")
                     : QCoreApplication::translate("ImportQuestion", "Soll die übrige Richtung übernommen werden?"));
    else
        text << (faultSlip ? QCoreApplication::translate("ImportQuestion",
                                                         "Sollen die übrigen %1 Harnischdaten übernommen werden?")
                           : QCoreApplication::translate("ImportQuestion",
                                                         "Sollen die übrigen %1 Richtungen übernommen werden?"))
                    .arg(ALines.Read);
    // No parent is passed in, so the question belongs to whichever window is active at this
    // moment.
    return DialogService().MessageBox(QApplication::activeWindow(), mtConfirmation, QCoreApplication::applicationName(),
                                      text.join(QLatin1Char(' ')), QMessageBox::Yes | QMessageBox::No,
                                      QMessageBox::No) == QMessageBox::Yes;
}
