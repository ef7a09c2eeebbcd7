#pragma once

// Numbers typed outside the grids are read as the grids read them: by the one reader of the
// field's quantity (TQuantity::Read), in the user's notation, whole where the quantity is counted
// in whole units, and within the field's range. A text that is no such number ("2.5" where the
// decimal separator is ",", "12.5" for whole degrees, 400 for a dip) is refused with a note saying
// what is expected, instead of being taken as a text that silently means nothing, cut to another
// number key by key, or taken beyond what the quantity can be.
//
// A number is in force only while the whole text typed is one the field takes. Typing on from
// there to a text the field refuses ("12" on the way to "125" in a box of 0 to 90) puts the number
// back in force that stood when the typing began, so the results never go on with a part of what
// was typed; leaving the field with such a text gives it back that number's text.

#include "Mathematik/Quantity.h"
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

    // The quantity the field holds, whose reader reads what is typed.
    TQuantityKind Kind;
    // 0: whole numbers only; n: at most n decimals; CAnyDecimals: as many as typed.
    int Decimals = CAnyDecimals;
    // The field's range: the quantity's domain or a part of it; the boxes of a full circle run
    // one step past each end, where they turn round to the other end.
    double Minimum = -CMaxInputValue;
    double Maximum = CMaxInputValue;
    // The quantity lies above Minimum, not at it (a size that cannot be 0).
    bool AboveMinimum = false;

    static TNumberRule Whole(TQuantityKind AKind, int AMinimum, int AMaximum)
    {
        return {AKind, 0, double(AMinimum), double(AMaximum), false};
    }
    // The quantity's whole domain (one open only at its lower end).
    static TNumberRule Of(TQuantityKind AKind);
};

// The number AText stands for under ARule, read by the reader of the rule's quantity in the user's
// notation; nothing for an empty text, a text that is no number there, one with more decimals than
// the rule holds, or one outside its range. Whole numbers are written whole: no point, no exponent.
std::optional<double> ReadNumber(const std::string& AText, const TNumberRule& ARule);
// What the note under a refusing field says: the quantity's rule where the field takes its whole
// domain ("Ein Achsenverhältnis ist eine Zahl von 1 an."), otherwise "Hier wird eine ganze Zahl
// von 0 bis 90 erwartet.", "Hier wird eine Zahl von 0 bis 1 in Schritten von 0,1 erwartet, etwa
// 0,5." and the like, numbers in the user's notation.
std::string NumberRuleNote(const TNumberRule& ARule);

// Makes AEdit a number field under ARule. What the user types is handed to AOnNumber while it is
// a number the rule takes. A text that is none is not: the number that stood when the typing began
// is handed on again (to be in force), the field is marked and a note below it (objectName
// "lblRefusal") says what is expected; the text typed stays as it is. Leaving the field with such
// a text beeps and gives the field back the text of that number; leaving it empty gives that text
// back without a beep (nothing was refused).
void MakeNumberField(QLineEdit* AEdit, const TNumberRule& ARule, std::function<void(const QString& AText)> AOnNumber);
// The number AEdit, a number field, shows is in force now, taken by the field's owner (the counting
// cap, after the pause that takes it): what is refused from here on goes back to it.
void TakeNumberInForce(QLineEdit* AEdit);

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
// at most its decimals), holding the box's quantity between the box's minimum and maximum. A text
// the box cannot hold ("12.5", "4,0" or 400 in a whole-number box of 0..90, 0,55 in a box of one
// decimal) is not cut down key by key to another number (the point dropped, "12.5" becoming 125)
// or rounded: it stays as typed, marked, with the note of the box's rule, and the value that stood
// when the typing began is in force again. Leaving the box with it beeps and gives the box back
// the text of that value. A text the box holds is in force as it is typed, as the arrows' steps are.
template <class TBox> class TRuledSpinBox : public TBox
{
public:
    using TValue = decltype(std::declval<const TBox&>().value());

    explicit TRuledSpinBox(TQuantityKind AKind, QWidget* AParent = nullptr);
    TNumberRule Rule() const;
    void SetQuantity(TQuantityKind AKind) { FKind = AKind; }

protected:
    QValidator::State validate(QString& AText, int& APos) const override;
    TValue valueFromText(const QString& AText) const override;
    void fixup(QString& AText) const override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void focusOutEvent(QFocusEvent* AEvent) override;
    void stepBy(int ASteps) override;

private:
    void Edited(const QString& AText);
    // Puts AValue in force while the text typed stays as it is.
    void SetValueKeepingText(TValue AValue);
    // A text is typed and the box's rule refuses it (an empty one is refused by nobody).
    bool HoldsRefusedText() const;
    void RefuseOnLeaving();

    TQuantityKind FKind;
    TFieldNote FNote;
    // The value that stood when the typing began; set while the user types.
    std::optional<TValue> FValueBefore;
};

extern template class TRuledSpinBox<QSpinBox>;
extern template class TRuledSpinBox<QDoubleSpinBox>;
using TNumberSpinBox = TRuledSpinBox<QSpinBox>;
using TNumberDoubleSpinBox = TRuledSpinBox<QDoubleSpinBox>;
