#include "NumberField.h"

#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Model/Base/LocaleFormat.h"
#include "SystemBeep.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>
#include <memory>

bool IsUnreadableNumber(const std::string& AText)
{
    double value = 0;
    return !AText.empty() && !TryStrToFloat(AText, value, LocaleFormatSettings());
}

std::string NumberExpectedNote()
{
    return Format(Tr("StrainWindows", "Hier wird eine Zahl erwartet, etwa %s."),
                  {FloatToStr(2.5, LocaleFormatSettings())});
}

namespace
{
class TNumberField : public QObject
{
public:
    TNumberField(QLineEdit* AEdit, std::function<void(const QString&)> AOnNumber)
        : QObject(AEdit), FEdit(AEdit), FOnNumber(std::move(AOnNumber)), FLastNumber(AEdit->text())
    {
        connect(AEdit, &QLineEdit::textEdited, this, &TNumberField::Edited);
        connect(AEdit, &QLineEdit::editingFinished, this, &TNumberField::Finished);
        // A text the program sets (the document's) is a number in force.
        connect(AEdit, &QLineEdit::textChanged, this,
                [this](const QString& AText)
                {
                    if (!FEditing && !IsUnreadableNumber(AText.toStdString()))
                        FLastNumber = AText;
                });
    }

private:
    void Edited(const QString& AText)
    {
        if (IsUnreadableNumber(AText.toStdString()))
        {
            ShowNote();
            return;
        }
        HideNote();
        FLastNumber = AText;
        FEditing = true;
        FOnNumber(AText);
        FEditing = false;
    }

    void Finished()
    {
        if (!IsUnreadableNumber(FEdit->text().toStdString()))
            return;
        SystemBeep();
        ShowNote();
        FEdit->setText(FLastNumber);
        FEdit->setStyleSheet(QString());
    }

    void ShowNote()
    {
        FEdit->setStyleSheet(QStringLiteral("QLineEdit { background: #ffc0c0; }"));
        QWidget* host = FEdit->window();
        if (!FNote)
        {
            FNote = new QLabel(host);
            FNote->setObjectName(QStringLiteral("lblRefusal"));
            FNote->setFrameShape(QFrame::Box);
            FNote->setMargin(2);
            FNote->setAutoFillBackground(true);
            FNote->setBackgroundRole(QPalette::ToolTipBase);
            FNote->setForegroundRole(QPalette::ToolTipText);
        }
        FNote->setText(QString::fromStdString(NumberExpectedNote()));
        FNote->adjustSize();
        // Below the field, or above it where the window ends below; inside the window.
        const QPoint below = FEdit->mapTo(host, QPoint(0, FEdit->height() + 1));
        int top = below.y();
        if (top + FNote->height() > host->height())
            top = FEdit->mapTo(host, QPoint(0, 0)).y() - FNote->height();
        FNote->move(std::clamp(below.x(), 0, std::max(0, host->width() - FNote->width())), std::max(top, 0));
        FNote->show();
        FNote->raise();
    }

    void HideNote()
    {
        FEdit->setStyleSheet(QString());
        if (FNote)
            FNote->hide();
    }

    QLineEdit* FEdit;
    std::function<void(const QString&)> FOnNumber;
    QString FLastNumber;
    QPointer<QLabel> FNote;
    bool FEditing = false;
};
} // namespace

void MakeNumberField(QLineEdit* AEdit, std::function<void(const QString& AText)> AOnNumber)
{
    new TNumberField(AEdit, std::move(AOnNumber));
}
