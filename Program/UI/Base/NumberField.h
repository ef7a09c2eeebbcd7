#pragma once

// Numbers typed outside the grids are read as the grids read them: in the user's notation, whole
// where the quantity is counted in whole units, and within the quantity's range. A text that is no
// such number ("2.5" where the decimal separator is ",", "12.5" for whole degrees, 400 for a dip)
// is refused with a note saying what is expected, instead of being taken as a text that silently
// means nothing, cut to another number key by key, or taken beyond what the quantity can be.

#include "Mathematik/RunTime.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPointer>
#include <QSpinBox>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <utility>

class QLineEdit;

// Whether a typed text is one the program cannot read as a number: not empty, and no number in
// the user's notation as ReadUserNumber reads one ("4.9" where the decimal separator is ",").
bool IsUnreadableNumber(const std::string& AText);
// "Hier wird eine Zahl erwartet, etwa 2,5." with 2.5 in the user's notation.
std::string NumberExpectedNote();

// What a number field can hold.
struct TNumberRule
{
    // Any number of decimals.
    static constexpr int CAnyDecimals = -1;

    // 0: whole numbers only; n: at most n decimals; CAnyDecimals: as many as typed.
    int Decimals = CAnyDecimals;
    double Minimum = -CMaxInputValue;
    double Maximum = CMaxInputValue;
    // The quantity lies above Minimum, not at it (a size that cannot be 0).
    bool AboveMinimum = false;

    static TNumberRule Whole(int AMinimum, int AMaximum) { return {0, double(AMinimum), double(AMaximum), false}; }
};

// The number AText stands for under ARule, in the user's notation; nothing for an empty text, a
// text that is no number there, one with more decimals than the rule holds, or one outside its
// range. Whole numbers are read as the grids read them: digits with an optional sign, no point.
std::optional<double> ReadNumber(const std::string& AText, const TNumberRule& ARule);
// What the note under a refusing field says: "Hier wird eine ganze Zahl von 0 bis 90 erwartet.",
// "Hier wird eine Zahl über 0 bis 100 erwartet, etwa 2,5." and the like, numbers in the user's
// notation.
std::string NumberRuleNote(const TNumberRule& ARule);

// Makes AEdit a number field under ARule. What the user types is handed to AOnNumber while it is
// a number the rule takes; a text that is none is not: the last number handed on stays in force,
// the field is marked and a note below it (objectName "lblRefusal") says what is expected. Leaving
// the field with such a text beeps and gives the field back the text of the last number handed on;
// leaving it empty gives that text back without a beep (nothing was refused).
void MakeNumberField(QLineEdit* AEdit, const TNumberRule& ARule, std::function<void(const QString& AText)> AOnNumber);

// The note beside a field that refuses what is typed: a framed label (objectName "lblRefusal") in
// the field's window, below the field or above it where the window ends below.
class TFieldNote
{
public:
    void Show(QWidget& AField, const std::string& AText);
    void Hide();
    bool IsShown() const;

private:
    QPointer<QLabel> FLabel;
};

// The spin boxes of every window (TBox: QSpinBox for whole numbers, QDoubleSpinBox for numbers of
// at most its decimals), between the box's minimum and maximum. A text the box cannot hold
// ("12.5", "4,0" or 400 in a whole-number box of 0..90, 0,55 in a box of one decimal) is not cut
// down key by key to another number (the point dropped, "12.5" becoming 125) or rounded: it stays
// as typed, marked, with the note of the box's rule, and the value typed before stays in force.
// Leaving the box with it beeps and gives the box back the text of its value.
template <class TBox> class TRuledSpinBox : public TBox
{
public:
    using TValue = decltype(std::declval<const TBox&>().value());

    explicit TRuledSpinBox(QWidget* AParent = nullptr);
    TNumberRule Rule() const;

protected:
    QValidator::State validate(QString& AText, int& APos) const override;
    TValue valueFromText(const QString& AText) const override;
    void fixup(QString& AText) const override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void focusOutEvent(QFocusEvent* AEvent) override;

private:
    void Edited(const QString& AText);
    // A text is typed and the box's rule refuses it (an empty one is refused by nobody).
    bool HoldsRefusedText() const;
    void RefuseOnLeaving();

    TFieldNote FNote;
};

extern template class TRuledSpinBox<QSpinBox>;
extern template class TRuledSpinBox<QDoubleSpinBox>;
using TNumberSpinBox = TRuledSpinBox<QSpinBox>;
using TNumberDoubleSpinBox = TRuledSpinBox<QDoubleSpinBox>;
