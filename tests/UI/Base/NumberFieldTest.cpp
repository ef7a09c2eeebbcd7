// The number fields and spin boxes of the windows read what is typed as the grids read it: a text
// the field cannot hold (a decimal in a whole-number box, the other notation, a value outside the
// quantity's range) is refused with a note saying what is expected, and leaving the field gives
// it back the number in force: the one from before the typing. The calculator's angle boxes took
// "12.5" as 125 (the point dropped, the 5 joined the 12) and "20.5" as 20; Rs took -5, 0 and
// 1e300. Then a part typed on the way was left in force: "95" as 9, "12.5" as 12, "1e300" as "1e3".

#include "UI/Base/NumberField.h"

#include "Model/Base/LocaleFormat.h"
#include "Model/Calculator/PlotInfoLinCalc.h"
#include "Model/Strain/PlotInfoRfPhi.h"
#include "UI/Calculator/DlgCalculations.h"
#include "UI/Calculator/DlgLinearCalculatorV2.h"
#include "UI/Harnisch/DlgSliplinesManager.h"
#include "UI/Richtungsrose/DlgRichtungsrose2.h"
#include "UI/Strain/DlgFry.h"
#include "UI/Strain/DlgPanozzo.h"
#include "UI/Strain/DlgRfPhi.h"
#include "i18n/LanguageManager.h"

#include "GridTestSupport.h"
#include "HostileNumbers.h"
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
    // The field's text after Return: the typed text when it is taken; nullptr: refused, the text
    // of the number from before the typing, never of a part typed on the way.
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
const char* const CRs = "Ein Achsenverhältnis ist eine Zahl von 1 bis 1000000.";
const char* const CShapeFactor = "Hier wird eine Zahl von 0 bis 1 in Schritten von 0,1 erwartet, etwa 0,5.";

const TFieldCase CFieldCases[] = {
    {"AzimuthDecimalPoint", Window<TDlgLinearCalculatorV2>(), "edAzimut1", false, "12.5", nullptr, CWholeAzimuth},
    {"AzimuthDecimalComma", Window<TDlgLinearCalculatorV2>(), "edAzimut1", true, "12,5", nullptr, CWholeAzimuth},
    {"DipDecimal", Window<TDlgLinearCalculatorV2>(), "edFallwinkel1", false, "20.5", nullptr, CWholeDip},
    {"DipBeyondRange", Window<TDlgLinearCalculatorV2>(), "edFallwinkel1", false, "95", nullptr, CWholeDip},
    {"DipWhole", Window<TDlgLinearCalculatorV2>(), "edFallwinkel1", false, "45", "45", nullptr},
    {"NegativeAngle", Window<TDlgLinearCalculatorV2>(), "edAngle", true, "-30", "-30", nullptr},
    {"ThetaDecimal", Window<TDlgRfPhi>(), "edTheta", true, "-12,5", nullptr, CWholeAngle},
    {"BaseAngleDecimal", Window<TDlgFry>(), "edBaseAngle", false, "45.5", nullptr, CWholeAngle},
    {"RsNegative", Window<TDlgRfPhi>(), "edRs", true, "-5", nullptr, CRs},
    {"RsZero", Window<TDlgRfPhi>(), "edRs", true, "0", nullptr, CRs},
    {"RsBelowOne", Window<TDlgRfPhi>(), "edRs", false, "0.5", nullptr, CRs},
    {"RsHuge", Window<TDlgRfPhi>(), "edRs", false, "1e300", nullptr, CRs},
    {"RsBeyondAMillion", Window<TDlgRfPhi>(), "edRs", false, "2500000", nullptr, CRs},
    {"RsOtherNotation", Window<TDlgRfPhi>(), "edRs", true, "3.5", nullptr, CRs},
    {"RsDecimal", Window<TDlgRfPhi>(), "edRs", true, "3,5", "3,5", nullptr},
    {"ShapeFactorTooManyDecimals", Window<TDlgSliplinesManager>(), "edShapeFactor", true, "0,55", nullptr,
     CShapeFactor},
    {"ShapeFactorBeyondRange", Window<TDlgSliplinesManager>(), "edShapeFactor", true, "2", nullptr, CShapeFactor},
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
    const QString before = edit->text();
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
    const QString shown = c.Shown == nullptr ? before : QString::fromLatin1(c.Shown);
    EXPECT_EQ(edit->text(), shown);
    EXPECT_EQ(beeps.Count, c.Note == nullptr ? 0 : 1);
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(field))
        EXPECT_EQ(spin->text(), shown) << "the value is the text shown";
}

INSTANTIATE_TEST_SUITE_P(Windows, NumberFields, testing::ValuesIn(CFieldCases),
                         [](const testing::TestParamInfo<TFieldCase>& AInfo) { return AInfo.param.Name; });

// What the boxes hand on is what they show: the calculator's input keeps its azimuth from before
// "12.5" refused, never 125 nor the 12 typed on the way; Rs stays in force when a refused text is
// left.
TEST(NumberFieldValues, TheDocumentHoldsTheNumberShown)
{
    {
        const TLocaleGuard notation(QLocale(QLocale::English, QLocale::UnitedStates));
        const std::unique_ptr<TDlgLinearCalculatorV2> window(TDlgBase::CreateForm<TDlgLinearCalculatorV2>());
        auto* azimuth = window->findChild<QAbstractSpinBox*>(QStringLiteral("edAzimut1"));
        ASSERT_NE(azimuth, nullptr);
        const std::int32_t before = window->PlotInfo().GetAzimut1();
        azimuth->selectAll();
        QTest::keyClicks(azimuth, QStringLiteral("12.5"));
        QTest::keyClick(azimuth, Qt::Key_Return);
        EXPECT_EQ(window->PlotInfo().GetAzimut1(), before);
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

// A number is in force only while the whole text typed is one the field holds: what the results
// used on the way ("12" of "125", "1" of "1e300", "250000" of "2500000") is gone once the text is
// refused, and Tab leaves the field with the number from before. The results went on with the part
// typed while the note said the text was refused.
TEST(NumberFieldValues, APartTypedOnTheWayIsNotLeftInForce)
{
    const TLocaleGuard notation(QLocale(QLocale::English, QLocale::UnitedStates));
    struct TCase
    {
        const char* Name;
        std::function<TDlgBase*()> Window;
        const char* Control;
        const char* Typed;
        // What the results use of the field.
        std::function<std::string(TDlgBase&)> InForce;
    };
    const auto calculator = [](std::int32_t (TPlotInfoLinCalc::*AGetter)() const)
    {
        return [AGetter](TDlgBase& AWindow)
        { return std::to_string((static_cast<TDlgLinearCalculatorV2&>(AWindow).PlotInfo().*AGetter)()); };
    };
    const auto rs = [](TDlgBase& AWindow) { return static_cast<TDlgRfPhi&>(AWindow).PlotInfo()->Rs(); };
    const TCase cases[] = {
        {"rotation axis dip", Window<TDlgLinearCalculatorV2>(), "edFallwinkel2", "125",
         calculator(&TPlotInfoLinCalc::GetPhi2)},
        {"dip", Window<TDlgLinearCalculatorV2>(), "edFallwinkel1", "125", calculator(&TPlotInfoLinCalc::GetPhi1)},
        {"azimuth", Window<TDlgLinearCalculatorV2>(), "edAzimut1", "12.5", calculator(&TPlotInfoLinCalc::GetAzimut1)},
        {"rotation angle", Window<TDlgLinearCalculatorV2>(), "edAngle", "1e300",
         calculator(&TPlotInfoLinCalc::AngleInput)},
        {"Rs beyond the input bound", Window<TDlgRfPhi>(), "edRs", "1e300", rs},
        {"Rs beyond a million", Window<TDlgRfPhi>(), "edRs", "2500000", rs},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::unique_ptr<TDlgBase> window(c.Window());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        auto* field = window->findChild<QWidget*>(QString::fromLatin1(c.Control));
        ASSERT_NE(field, nullptr);
        QLineEdit* edit = EditOf(*field);
        field->setFocus();
        const QString beforeText = edit->text();
        const std::string before = c.InForce(*window);
        edit->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(c.Typed));
        ASSERT_NE(ShownNote(*window), nullptr) << "refused";
        EXPECT_EQ(c.InForce(*window), before) << "the number from before the typing is in force";
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_EQ(edit->text(), beforeText) << "Tab gives the field the text of the number in force";
        EXPECT_EQ(c.InForce(*window), before);
        if (auto* rfPhi = dynamic_cast<TDlgRfPhi*>(window.get()))
            rfPhi->PlotInfo()->SetDataIsUnsavedAndSignal(false);
    }
}

// Every number field with its quantity, and the hostile table through each, typed or pasted, in
// both notations: a text is read exactly as the quantity's reader reads it and then held to the
// field's range and decimals, or refused with the note and the number from before.
TEST(NumberFieldValues, HostileNumbersThroughEveryField)
{
    struct TField
    {
        std::function<TDlgBase*()> Window;
        std::vector<std::pair<const char*, TQuantityKind>> Controls;
    };
    const TField fields[] = {
        {Window<TDlgLinearCalculatorV2>(),
         {{"edAzimut1", qkAzimuth},
          {"edFallwinkel1", qkDip},
          {"edAzimut2", qkAzimuth},
          {"edFallwinkel2", qkDip},
          {"edAngle", qkAngle},
          {"edHorizontal", qkAngle},
          {"edVertical", qkAngle},
          {"edDistance", qkMagnitude}}},
        {Window<TDlgCalculations>(), {{"edAzimut", qkAzimuth}, {"edDip", qkDip}, {"edAngle", qkAngle}}},
        {Window<TDlgRfPhi>(), {{"edTheta", qkPhi}, {"edRs", qkRatio}}},
        {Window<TDlgFry>(), {{"edBaseAngle", qkAngle}}},
        {Window<TDlgPanozzo>(), {{"edBaseAngle", qkAngle}}},
        {Window<TDlgRichtungsrose2>(), {{"edOffset", qkAngle}}},
        {Window<TDlgSliplinesManager>(),
         {{"edSigma1Alpha", qkAzimuth},
          {"edSigma1Phi", qkDip},
          {"edSigma3Alpha", qkAzimuth},
          {"edSigma3Phi", qkDip},
          {"edShapeFactor", qkMagnitude}}},
    };
    for (const bool german : {true, false})
    {
        const TLocaleGuard notation(german ? GermanLocale() : QLocale(QLocale::English, QLocale::UnitedStates));
        const TFormatSettings settings = LocaleFormatSettings();
        for (const TField& field : fields)
        {
            const std::unique_ptr<TDlgBase> window(field.Window());
            window->show();
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
            for (const auto& [control, kind] : field.Controls)
            {
                auto* widget = window->findChild<QWidget*>(QString::fromLatin1(control));
                ASSERT_NE(widget, nullptr) << control;
                QLineEdit* edit = EditOf(*widget);
                auto* spin = qobject_cast<QSpinBox*>(widget);
                auto* doubleSpin = qobject_cast<QDoubleSpinBox*>(widget);
                TNumberRule rule = TNumberRule::Of(kind);
                if (spin != nullptr)
                {
                    rule = static_cast<TNumberSpinBox*>(spin)->Rule();
                    EXPECT_EQ(rule.Kind, kind) << control << " names its quantity";
                }
                else if (doubleSpin != nullptr)
                {
                    rule = static_cast<TNumberDoubleSpinBox*>(doubleSpin)->Rule();
                    EXPECT_EQ(rule.Kind, kind) << control << " names its quantity";
                }
                const auto value = [&]
                {
                    if (spin != nullptr)
                        return QString::number(spin->value());
                    if (doubleSpin != nullptr)
                        return QString::number(doubleSpin->value());
                    return QString::fromStdString(static_cast<TDlgRfPhi&>(*window).PlotInfo()->Rs());
                };
                for (const THostileNumber& hostile : CHostileNumbers)
                {
                    SCOPED_TRACE(std::string(control) + (german ? " \",\" " : " \".\" ") + hostile.Name);
                    const std::string text = hostile.Text;
                    const double read = german ? hostile.Comma : hostile.Point;
                    widget->setFocus();
                    const QString beforeText = edit->text();
                    const QString before = value();
                    edit->selectAll();
                    // As the user types or pastes it.
                    edit->insert(QString::fromStdString(text));
                    const std::optional<double> taken = ReadNumber(text, rule);
                    const TQuantity::TReading reading = Quantity(kind).Read(text, settings);
                    EXPECT_EQ(reading.Verdict != TQuantity::vNoNumber, IsRead(read));
                    if (taken)
                    {
                        EXPECT_EQ(*taken, reading.Value) << "read exactly";
                        EXPECT_TRUE(edit->styleSheet().isEmpty()) << "not marked";
                        if (spin == nullptr && doubleSpin == nullptr)
                            EXPECT_EQ(value(), QString::fromStdString(text));
                        else if (spin == nullptr || (*taken != spin->minimum() && *taken != spin->maximum()))
                            // (a box of the full circle turns round at its ends)
                            EXPECT_EQ(value(), QString::number(*taken));
                    }
                    else
                    {
                        EXPECT_EQ(value(), before) << "the number from before is in force";
                        QTest::keyClick(widget, Qt::Key_Return);
                        EXPECT_EQ(edit->text(), beforeText);
                        EXPECT_EQ(value(), before);
                        if (!text.empty())
                            EXPECT_NE(ShownNote(*window), nullptr) << "refused with its reason";
                    }
                    QTest::keyClick(widget, Qt::Key_Return);
                }
            }
            if (auto* rfPhi = dynamic_cast<TDlgRfPhi*>(window.get()))
                rfPhi->PlotInfo()->SetDataIsUnsavedAndSignal(false);
        }
    }
}

// The rule's reader: whole numbers as the grids read them, decimals in the user's notation, and
// the range with its ends.
TEST(NumberFieldValues, ReadNumberFollowsTheRule)
{
    const TLocaleGuard notation(GermanLocale());
    const TNumberRule whole = TNumberRule::Whole(qkDip, 0, 90);
    const TNumberRule above = TNumberRule::Of(qkPercent);
    const TNumberRule tenths{qkMagnitude, 1, 0, 1, false};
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
        // The quantity's reader: blanks and no-break spaces around, the typographic minus, a
        // leading plus; no group separators, nothing beyond the input bound.
        {" 45\xC2\xA0", whole, 45},
        {"+12", whole, 12},
        {"\xE2\x88\x92"
         "0,5",
         tenths, std::nullopt},
        {"1.000", above, std::nullopt},
        {"1e300", above, std::nullopt},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ReadNumber(c.Text, c.Rule), c.Value) << c.Text;
}

} // namespace
