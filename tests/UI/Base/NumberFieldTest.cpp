// The number fields and spin boxes of the windows read what is typed as the grids read it: a text
// the field cannot hold (a decimal in a whole-number box, the other notation, a value outside the
// quantity's range) is refused with a note saying what is expected, and leaving the field gives
// it back the number in force. The calculator's angle boxes took "12.5" as 125 (the point dropped,
// the 5 joined the 12) and "20.5" as 20; Rs took -5, 0 and 1e300.

#include "UI/Base/NumberField.h"

#include "Model/Calculator/PlotInfoLinCalc.h"
#include "Model/Strain/PlotInfoRfPhi.h"
#include "UI/Calculator/DlgLinearCalculatorV2.h"
#include "UI/Harnisch/DlgSliplinesManager.h"
#include "UI/Strain/DlgFry.h"
#include "UI/Strain/DlgRfPhi.h"
#include "i18n/LanguageManager.h"

#include "GridTestSupport.h"
#include "LocaleGuard.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

struct TFieldCase
{
    const char* Name;
    std::function<TDlgBase*()> Window;
    const char* Control;
    bool German; // the user's notation: "," (German) or "." (English)
    const char* Typed;
    // The field's text after Return: the typed text when it is taken, otherwise the text of the
    // number in force (the last one typed on the way, or the one from before).
    const char* Shown;
    // The note while the text stands refused (German interface); nullptr: taken, no note.
    const char* Note;
};

template <class TWindow> std::function<TDlgBase*()> Window()
{
    return [] { return TDlgBase::CreateForm<TWindow>(nullptr); };
}

QLabel* ShownNote(const QWidget& AWindow)
{
    for (QLabel* label : AWindow.findChildren<QLabel*>(QStringLiteral("lblRefusal")))
        if (label->isVisible())
            return label;
    return nullptr;
}

// The line edit a text is typed into: the field itself or the spin box's.
QLineEdit* EditOf(QWidget& AField)
{
    if (auto* edit = qobject_cast<QLineEdit*>(&AField))
        return edit;
    return AField.findChild<QLineEdit*>();
}

const char* const CWholeAzimuth = "Hier wird eine ganze Zahl von -1 bis 360 erwartet.";
const char* const CWholeDip = "Hier wird eine ganze Zahl von 0 bis 90 erwartet.";
const char* const CWholeAngle = "Hier wird eine ganze Zahl von -90 bis 90 erwartet.";
const char* const CRs = "Hier wird eine Zahl von 1 bis 1000000 erwartet, etwa 2,5.";
const char* const CRsEnglishNotation = "Hier wird eine Zahl von 1 bis 1000000 erwartet, etwa 2.5.";
const char* const CShapeFactor = "Hier wird eine Zahl von 0 bis 1 in Schritten von 0,1 erwartet, etwa 0,5.";

const TFieldCase CFieldCases[] = {
    {"AzimuthDecimalPoint", Window<TDlgLinearCalculatorV2>(), "edAzimut1", false, "12.5", "12", CWholeAzimuth},
    {"AzimuthDecimalComma", Window<TDlgLinearCalculatorV2>(), "edAzimut1", true, "12,5", "12", CWholeAzimuth},
    {"DipDecimal", Window<TDlgLinearCalculatorV2>(), "edFallwinkel1", false, "20.5", "20", CWholeDip},
    {"DipBeyondRange", Window<TDlgLinearCalculatorV2>(), "edFallwinkel1", false, "95", "9", CWholeDip},
    {"DipWhole", Window<TDlgLinearCalculatorV2>(), "edFallwinkel1", false, "45", "45", nullptr},
    {"NegativeAngle", Window<TDlgLinearCalculatorV2>(), "edAngle", true, "-30", "-30", nullptr},
    {"ThetaDecimal", Window<TDlgRfPhi>(), "edTheta", true, "-12,5", "-12", CWholeAngle},
    {"BaseAngleDecimal", Window<TDlgFry>(), "edBaseAngle", false, "45.5", "45", CWholeAngle},
    {"RsNegative", Window<TDlgRfPhi>(), "edRs", true, "-5", "2", CRs},
    {"RsZero", Window<TDlgRfPhi>(), "edRs", true, "0", "2", CRs},
    {"RsBelowOne", Window<TDlgRfPhi>(), "edRs", false, "0.5", "2", CRsEnglishNotation},
    {"RsHuge", Window<TDlgRfPhi>(), "edRs", false, "1e300", "1e3", CRsEnglishNotation},
    {"RsOtherNotation", Window<TDlgRfPhi>(), "edRs", true, "3.5", "3", CRs},
    {"RsDecimal", Window<TDlgRfPhi>(), "edRs", true, "3,5", "3,5", nullptr},
    {"ShapeFactorTooManyDecimals", Window<TDlgSliplinesManager>(), "edShapeFactor", true, "0,55", "0,5", CShapeFactor},
    {"ShapeFactorBeyondRange", Window<TDlgSliplinesManager>(), "edShapeFactor", true, "2", "0,0", CShapeFactor},
    {"ShapeFactorTaken", Window<TDlgSliplinesManager>(), "edShapeFactor", true, "0,7", "0,7", nullptr},
};

class NumberFields : public testing::TestWithParam<TFieldCase>
{
protected:
    NumberFields()
    {
        LanguageManager().ChangeLanguage(QStringLiteral("de"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }
    ~NumberFields() override
    {
        LanguageManager().ChangeLanguage(FLanguage);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    }

private:
    QString FLanguage = LanguageManager().CurrentLanguage();
};

TEST_P(NumberFields, RefuseWhatTheyCannotHoldAndSayWhatIsExpected)
{
    const TFieldCase& c = GetParam();
    const TLocaleGuard notation(c.German ? GermanLocale() : QLocale(QLocale::English, QLocale::UnitedStates));
    const std::unique_ptr<TDlgBase> window(c.Window());
    window->show();
    auto* field = window->findChild<QWidget*>(QString::fromLatin1(c.Control));
    ASSERT_NE(field, nullptr) << c.Control;
    QLineEdit* edit = EditOf(*field);
    ASSERT_NE(edit, nullptr);
    field->setFocus();
    edit->selectAll();

    TBeepCounter beeps;
    QTest::keyClicks(field, QString::fromLatin1(c.Typed));
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.Typed)) << "every key stays where it was typed";
    QLabel* note = ShownNote(*window);
    if (c.Note == nullptr)
        EXPECT_EQ(note, nullptr) << note->text().toStdString();
    else
    {
        ASSERT_NE(note, nullptr) << "the reason is shown";
        EXPECT_EQ(note->text(), QString::fromUtf8(c.Note));
    }

    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.Shown));
    EXPECT_EQ(beeps.Count, c.Note == nullptr ? 0 : 1);
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
        EXPECT_EQ(spin->text(), QString::fromLatin1(c.Shown)) << "the value is the text shown";
}

INSTANTIATE_TEST_SUITE_P(Windows, NumberFields, testing::ValuesIn(CFieldCases),
                         [](const testing::TestParamInfo<TFieldCase>& AInfo) { return AInfo.param.Name; });

// What the boxes hand on is what they show: the calculator's input takes 12 from "12.5" refused,
// never 125; Rs stays in force when a refused text is left.
TEST(NumberFieldValues, TheDocumentHoldsTheNumberShown)
{
    {
        const TLocaleGuard notation(QLocale(QLocale::English, QLocale::UnitedStates));
        const std::unique_ptr<TDlgLinearCalculatorV2> window(TDlgBase::CreateForm<TDlgLinearCalculatorV2>());
        auto* azimuth = window->findChild<QAbstractSpinBox*>(QStringLiteral("edAzimut1"));
        ASSERT_NE(azimuth, nullptr);
        azimuth->selectAll();
        QTest::keyClicks(azimuth, QStringLiteral("12.5"));
        QTest::keyClick(azimuth, Qt::Key_Return);
        EXPECT_EQ(window->PlotInfo().GetAzimut1(), 12);
    }
    {
        const TLocaleGuard notation(GermanLocale());
        const std::unique_ptr<TDlgRfPhi> window(TDlgBase::CreateForm<TDlgRfPhi>());
        auto* rs = window->findChild<QLineEdit*>(QStringLiteral("edRs"));
        ASSERT_NE(rs, nullptr);
        rs->selectAll();
        QTest::keyClicks(rs, QStringLiteral("0,5"));
        EXPECT_EQ(window->PlotInfo()->Rs(), "2") << "0 and 0,5 are no axial ratio";
        QTest::keyClick(rs, Qt::Key_Return);
        EXPECT_EQ(window->PlotInfo()->Rs(), "2");
        EXPECT_EQ(rs->text(), QStringLiteral("2"));
        window->PlotInfo()->SetDataIsUnsavedAndSignal(false);
    }
}

// The rule's reader: whole numbers as the grids read them, decimals in the user's notation, and
// the range with its ends.
TEST(NumberFieldValues, ReadNumberFollowsTheRule)
{
    const TLocaleGuard notation(GermanLocale());
    const TNumberRule whole = TNumberRule::Whole(0, 90);
    const TNumberRule above{TNumberRule::CAnyDecimals, 0, 100, true};
    const TNumberRule tenths{1, 0, 1, false};
    struct TCase
    {
        const char* Text;
        const TNumberRule& Rule;
        std::optional<double> Value;
    };
    const TCase cases[] = {
        {"90", whole, 90},
        {"91", whole, std::nullopt},
        {"12,5", whole, std::nullopt},
        {"1e1", whole, std::nullopt},
        {"", whole, std::nullopt},
        {"0", above, std::nullopt},
        {"0,001", above, 0.001},
        {"100", above, 100},
        {"100,5", above, std::nullopt},
        {"1.5", above, std::nullopt},
        {"nan", above, std::nullopt},
        {"0,3", tenths, 0.3},
        {"0,35", tenths, std::nullopt},
        {"1", tenths, 1},
        {"-0,1", tenths, std::nullopt},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ReadNumber(c.Text, c.Rule), c.Value) << c.Text;
}

} // namespace
