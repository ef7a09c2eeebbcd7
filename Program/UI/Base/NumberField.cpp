#include "NumberField.h"

#include "Mathematik/Quantity.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Model/Base/LocaleFormat.h"
#include "SystemBeep.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <memory>

bool IsUnreadableNumber(const std::string& AText)
{
    double value = 0;
    return !AText.empty() && !ReadUserNumber(AText, LocaleFormatSettings(), value);
}

std::string NumberExpectedNote()
{
    return Format(Tr("StrainWindows", "Hier wird eine Zahl erwartet, etwa %s."),
                  {FloatToStr(2.5, LocaleFormatSettings())});
}

namespace
{
// The smallest step of a number of ADecimals decimals (0.1 for one).
double StepOf(int ADecimals)
{
    return std::pow(10.0, -ADecimals);
}

bool HasAtMostDecimals(double AValue, int ADecimals)
{
    const double scaled = AValue / StepOf(ADecimals);
    return std::abs(scaled - std::round(scaled)) <= 1e-9 * std::max(1.0, std::abs(scaled));
}

// A number the note shows to say how numbers are written: 2.5, or the middle of the range where
// 2.5 is no number of the rule.
double ExampleOf(const TNumberRule& ARule)
{
    if (ReadNumber(FloatToStr(2.5, LocaleFormatSettings()), ARule))
        return 2.5;
    const double middle = (ARule.Minimum + ARule.Maximum) / 2;
    if (ARule.Decimals < 0)
        return middle;
    const double step = StepOf(ARule.Decimals);
    return std::round(middle / step) * step;
}

// AEdit, the text of AField, holds a text the rule refuses: marked, with the note saying what is
// expected.
void MarkRefused(QLineEdit& AEdit, TFieldNote& ANote, QWidget& AField, const TNumberRule& ARule)
{
    AEdit.setStyleSheet(QStringLiteral("QLineEdit { background: #ffc0c0; }"));
    ANote.Show(AField, NumberRuleNote(ARule));
}

void ClearRefusal(QLineEdit& AEdit, TFieldNote& ANote)
{
    AEdit.setStyleSheet(QString());
    ANote.Hide();
}
} // namespace

std::optional<double> ReadNumber(const std::string& AText, const TNumberRule& ARule)
{
    const TQuantity::TReading reading = Quantity(ARule.Kind).Read(AText, LocaleFormatSettings());
    if (reading.Verdict == TQuantity::vNoNumber || (ARule.Decimals == 0 && !IsWrittenWhole(AText)))
        return std::nullopt;
    const double value = reading.Value;
    if (value < ARule.Minimum || value > ARule.Maximum || (ARule.AboveMinimum && value == ARule.Minimum))
        return std::nullopt;
    if (ARule.Decimals > 0 && !HasAtMostDecimals(value, ARule.Decimals))
        return std::nullopt;
    return value;
}

TNumberRule TNumberRule::Of(TQuantityKind AKind)
{
    const TQuantity& quantity = Quantity(AKind);
    return {AKind, quantity.Whole ? 0 : CAnyDecimals, quantity.Min, quantity.Max, !quantity.MinIncluded};
}

std::string NumberRuleNote(const TNumberRule& ARule)
{
    const TNumberRule domain = TNumberRule::Of(ARule.Kind);
    if (ARule.Decimals == domain.Decimals && ARule.Minimum == domain.Minimum && ARule.Maximum == domain.Maximum &&
        ARule.AboveMinimum == domain.AboveMinimum)
        return Quantity(ARule.Kind).Rule();
    const TFormatSettings settings = LocaleFormatSettings();
    if (ARule.Decimals == 0)
        return Format(Tr("NumberField", "Hier wird eine ganze Zahl von %d bis %d erwartet."),
                      {static_cast<std::int64_t>(ARule.Minimum), static_cast<std::int64_t>(ARule.Maximum)});
    if (ARule.Minimum == -CMaxInputValue && ARule.Maximum == CMaxInputValue && ARule.Decimals < 0)
        return NumberExpectedNote();
    const std::string minimum = FloatToStr(ARule.Minimum, settings);
    const std::string maximum = FloatToStr(ARule.Maximum, settings);
    const std::string example = FloatToStr(ExampleOf(ARule), settings);
    if (ARule.Decimals > 0)
        return Format(Tr("NumberField", "Hier wird eine Zahl von %s bis %s in Schritten von %s erwartet, etwa %s."),
                      {minimum, maximum, FloatToStr(StepOf(ARule.Decimals), settings), example});
    if (ARule.AboveMinimum)
        return Format(Tr("NumberField", "Hier wird eine Zahl über %s bis %s erwartet, etwa %s."),
                      {minimum, maximum, example});
    return Format(Tr("NumberField", "Hier wird eine Zahl von %s bis %s erwartet, etwa %s."),
                  {minimum, maximum, example});
}

// --- TFieldNote ------------------------------------------------------------------------------

void TFieldNote::Show(QWidget& AField, const std::string& AText)
{
    QWidget* host = AField.window();
    if (!FLabel)
    {
        FLabel = new QLabel(host);
        FLabel->setObjectName(QStringLiteral("lblRefusal"));
        FLabel->setFrameShape(QFrame::Box);
        FLabel->setMargin(2);
        FLabel->setAutoFillBackground(true);
        FLabel->setBackgroundRole(QPalette::ToolTipBase);
        FLabel->setForegroundRole(QPalette::ToolTipText);
    }
    FLabel->setText(QString::fromStdString(AText));
    FLabel->adjustSize();
    // Below the field, or above it where the window ends below; inside the window.
    const QPoint below = AField.mapTo(host, QPoint(0, AField.height() + 1));
    int top = below.y();
    if (top + FLabel->height() > host->height())
        top = AField.mapTo(host, QPoint(0, 0)).y() - FLabel->height();
    FLabel->move(std::clamp(below.x(), 0, std::max(0, host->width() - FLabel->width())), std::max(top, 0));
    FLabel->show();
    FLabel->raise();
}

void TFieldNote::Hide()
{
    if (FLabel)
        FLabel->hide();
}

bool TFieldNote::IsShown() const
{
    return FLabel && FLabel->isVisible();
}

// --- Number line edits -----------------------------------------------------------------------

namespace
{
class TNumberField : public QObject
{
public:
    TNumberField(QLineEdit* AEdit, const TNumberRule& ARule, std::function<void(const QString&)> AOnNumber)
        : QObject(AEdit), FEdit(AEdit), FRule(ARule), FOnNumber(std::move(AOnNumber)), FInForce(AEdit->text())
    {
        connect(AEdit, &QLineEdit::textEdited, this, &TNumberField::Edited);
        connect(AEdit, &QLineEdit::editingFinished, this, &TNumberField::Finished);
        // A text the program sets (the document's) is a number in force.
        connect(AEdit, &QLineEdit::textChanged, this,
                [this](const QString& AText)
                {
                    if (!FHandingOn && !FBefore && Takes(AText))
                        FInForce = AText;
                });
        // The program may set its text with the signals blocked: what stands there as the user
        // comes to the field is the number in force.
        AEdit->installEventFilter(this);
    }

    void TakeShownNumber()
    {
        if (!Takes(FEdit->text()))
            return;
        FInForce = FEdit->text();
        FBefore = FInForce;
    }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        switch (AEvent->type())
        {
        case QEvent::FocusIn:
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::MouseButtonPress:
        case QEvent::DragEnter:
            if (AWatched == FEdit && !FBefore && Takes(FEdit->text()))
                FInForce = FEdit->text();
            break;
        default:
            break;
        }
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    bool Takes(const QString& AText) const { return ReadNumber(AText.toStdString(), FRule).has_value(); }

    void Edited(const QString& AText)
    {
        if (!FBefore)
            FBefore = FInForce;
        if (Takes(AText))
        {
            HideNote();
            HandOn(AText);
            return;
        }
        // An empty text is on the way to another number: nothing to refuse yet.
        if (AText.isEmpty())
            HideNote();
        else
            MarkRefused(*FEdit, FNote, *FEdit, FRule);
        HandOn(*FBefore);
    }

    // ANumber in force, the text typed left as it is (the document's answer may set its own).
    void HandOn(const QString& ANumber)
    {
        if (ANumber == FInForce)
            return;
        FInForce = ANumber;
        const QString typed = FEdit->text();
        const int cursor = FEdit->cursorPosition();
        FHandingOn = true;
        FOnNumber(ANumber);
        FHandingOn = false;
        if (FEdit->text() != typed)
        {
            const QSignalBlocker blocker(FEdit);
            FEdit->setText(typed);
            FEdit->setCursorPosition(cursor);
        }
    }

    void Finished()
    {
        FBefore.reset();
        const QString text = FEdit->text();
        if (Takes(text))
            return;
        if (!text.isEmpty())
        {
            SystemBeep();
            FNote.Show(*FEdit, NumberRuleNote(FRule));
        }
        FEdit->setText(FInForce);
        FEdit->setStyleSheet(QString());
    }

    void HideNote() { ClearRefusal(*FEdit, FNote); }

    QLineEdit* FEdit;
    TNumberRule FRule;
    std::function<void(const QString&)> FOnNumber;
    // The text of the number in force, and the one that stood when the typing began (while the
    // user types).
    QString FInForce;
    std::optional<QString> FBefore;
    TFieldNote FNote;
    bool FHandingOn = false;
};
} // namespace

void MakeNumberField(QLineEdit* AEdit, const TNumberRule& ARule, std::function<void(const QString& AText)> AOnNumber)
{
    new TNumberField(AEdit, ARule, std::move(AOnNumber));
}

void TakeNumberInForce(QLineEdit* AEdit)
{
    for (QObject* child : AEdit->children())
        if (auto* field = dynamic_cast<TNumberField*>(child))
            field->TakeShownNumber();
}

// --- Spin boxes ------------------------------------------------------------------------------

namespace
{
int DecimalsOf(const QSpinBox&)
{
    return 0;
}

int DecimalsOf(const QDoubleSpinBox& ABox)
{
    return ABox.decimals();
}

bool IsEnterKey(const QKeyEvent& AEvent)
{
    return AEvent.key() == Qt::Key_Return || AEvent.key() == Qt::Key_Enter;
}
} // namespace

template <class TBox>
TRuledSpinBox<TBox>::TRuledSpinBox(TQuantityKind AKind, QWidget* AParent) : TBox(AParent), FKind(AKind)
{
    // The box puts what is typed in force itself (Edited): only a whole text it holds, otherwise
    // the value from before the typing.
    this->setKeyboardTracking(false);
    QObject::connect(this->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& AText) { Edited(AText); });
    // A value set by the program or by the arrows is one the box holds.
    QObject::connect(this->lineEdit(), &QLineEdit::textChanged, this,
                     [this](const QString& AText)
                     {
                         if (ReadNumber(AText.toStdString(), Rule()))
                             ClearRefusal(*this->lineEdit(), FNote);
                     });
    QObject::connect(this, &QAbstractSpinBox::editingFinished, this, [this] { FValueBefore.reset(); });
}

template <class TBox> TNumberRule TRuledSpinBox<TBox>::Rule() const
{
    return {FKind, DecimalsOf(*this), static_cast<double>(this->minimum()), static_cast<double>(this->maximum()),
            false};
}

template <class TBox> QValidator::State TRuledSpinBox<TBox>::validate(QString& AText, int&) const
{
    // Every keystroke stays: a text the box cannot hold is refused with a word, not dropped.
    return ReadNumber(AText.toStdString(), Rule()) ? QValidator::Acceptable : QValidator::Intermediate;
}

template <class TBox>
typename TRuledSpinBox<TBox>::TValue TRuledSpinBox<TBox>::valueFromText(const QString& AText) const
{
    const std::optional<double> value = ReadNumber(AText.toStdString(), Rule());
    return value ? static_cast<TValue>(*value) : this->value();
}

template <class TBox> void TRuledSpinBox<TBox>::fixup(QString&) const
{
    // What cannot be read is refused, not mended into another number.
}

template <class TBox> void TRuledSpinBox<TBox>::keyPressEvent(QKeyEvent* AEvent)
{
    const bool refused = IsEnterKey(*AEvent) && HoldsRefusedText();
    TBox::keyPressEvent(AEvent);
    if (refused)
        RefuseOnLeaving();
}

template <class TBox> void TRuledSpinBox<TBox>::focusOutEvent(QFocusEvent* AEvent)
{
    const bool refused = HoldsRefusedText();
    TBox::focusOutEvent(AEvent);
    if (refused)
        RefuseOnLeaving();
}

template <class TBox> void TRuledSpinBox<TBox>::stepBy(int ASteps)
{
    // A step goes from the value in force and ends the typing.
    TBox::stepBy(ASteps);
    FValueBefore.reset();
}

template <class TBox> void TRuledSpinBox<TBox>::Edited(const QString& AText)
{
    if (!FValueBefore)
        FValueBefore = this->value();
    const std::optional<double> value = ReadNumber(AText.toStdString(), Rule());
    if (value || AText.isEmpty())
        ClearRefusal(*this->lineEdit(), FNote);
    else
        MarkRefused(*this->lineEdit(), FNote, *this, Rule());
    SetValueKeepingText(value ? static_cast<TValue>(*value) : *FValueBefore);
}

template <class TBox> void TRuledSpinBox<TBox>::SetValueKeepingText(TValue AValue)
{
    QLineEdit& edit = *this->lineEdit();
    const QString typed = edit.text();
    const int cursor = edit.cursorPosition();
    this->setValue(AValue);
    // The box writes the value's own text ("12" for "+12"), and who follows the value may set
    // another: what is typed stays until the typing ends.
    if (edit.text() != typed)
    {
        const QSignalBlocker blocker(&edit);
        edit.setText(typed);
        edit.setCursorPosition(cursor);
    }
}

template <class TBox> bool TRuledSpinBox<TBox>::HoldsRefusedText() const
{
    const QString text = this->lineEdit()->text();
    return !text.isEmpty() && !ReadNumber(text.toStdString(), Rule());
}

template <class TBox> void TRuledSpinBox<TBox>::RefuseOnLeaving()
{
    // The box has taken back the text of its value; the note stays to say why.
    SystemBeep();
    this->lineEdit()->setStyleSheet(QString());
    FNote.Show(*this, NumberRuleNote(Rule()));
}

template class TRuledSpinBox<QSpinBox>;
template class TRuledSpinBox<QDoubleSpinBox>;
