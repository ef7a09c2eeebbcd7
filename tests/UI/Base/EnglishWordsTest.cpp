// In English every window speaks English: no German word is left untranslated, and none of the
// wrong English words that once stood where a command pastes or a calculation is named.

#include "UI/Base/AnalysisWindows.h"
#include "UI/Base/DlgBase.h"
#include "UI/Base/DlgMain.h"

#include "InBothLanguages.h"
#include "ScriptedDialogs.h"
#include "WindowTexts.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Why a text cannot be English, or an empty text when it may be.
std::string NotEnglish(const QString& AText)
{
    static const QRegularExpression german(QStringLiteral("[äöüÄÖÜß]"));
    static const QRegularExpression wrong(
        QStringLiteral("\\b(Insert|Add node(?! of)|two linear|Symmetrie|Big "
                       "Circle|Linearcalculator|Dieder|Monochrom|Copy from clipboard|File save as)\\b"));
    QString text = AText;
    text.remove(QLatin1Char('&'));
    if (const QRegularExpressionMatch match = german.match(text); match.hasMatch())
        return "German letter " + match.captured().toStdString();
    if (const QRegularExpressionMatch match = wrong.match(text); match.hasMatch())
        return "wrong word " + match.captured().toStdString();
    return {};
}

struct TWindowRow
{
    std::string Action;
    TAnalysisWindowCreator Create;
};

std::vector<TWindowRow> EveryWindow()
{
    std::vector<TWindowRow> rows;
    for (const TAnalysisWindow& row : AnalysisWindows())
        if (row.Create != nullptr)
            rows.push_back({row.ActionName, row.Create});
    for (const THiddenAnalysisWindow& row : HiddenAnalysisWindows())
        rows.push_back({row.ActionName, row.Create});
    return rows;
}

TEST(EnglishWords, EveryWindowShowsOnlyEnglishTexts)
{
    TScriptedDialogs dialogs;
    InBothLanguages(
        [&](const std::string& ALanguage)
        {
            if (ALanguage != "en")
                return;
            const std::unique_ptr<TDlgMain> main(TDlgBase::CreateForm<TDlgMain>());
            for (const auto& [path, text] : WindowTexts(*main))
                EXPECT_EQ(NotEnglish(text), "") << "main window " << path.toStdString() << ": " << text.toStdString();
            for (const TWindowRow& row : EveryWindow())
            {
                std::unique_ptr<TDlgBase> window(row.Create(main.get()));
                for (const auto& [path, text] : WindowTexts(*window))
                    EXPECT_EQ(NotEnglish(text), "")
                        << row.Action << " " << path.toStdString() << ": " << text.toStdString();
            }
        });
}

} // namespace
