#include "ScriptedDialogService.h"

namespace
{
QMessageBox::StandardButton CautiousAnswer(QMessageBox::StandardButtons AButtons)
{
    for (auto Escape : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Abort})
        if (AButtons.testFlag(Escape))
            return Escape;
    return QMessageBox::NoButton;
}

bool IsSingleButton(QMessageBox::StandardButtons AButtons)
{
    const auto Bits = AButtons.toInt();
    return Bits != 0 && (Bits & (Bits - 1)) == 0;
}
} // namespace

void TScriptedDialogService::AnswerButton(QMessageBox::StandardButton AButton)
{
    FAnswers.emplace_back(AButton);
}

void TScriptedDialogService::AnswerFileName(const QString& AFileName, int AFilterIndex)
{
    FAnswers.emplace_back(TFileAnswer{AFileName, AFilterIndex});
}

void TScriptedDialogService::AnswerColor(const QColor& AColor)
{
    FAnswers.emplace_back(AColor);
}

void TScriptedDialogService::AnswerExport(const TExportParameters& AParameters)
{
    FAnswers.emplace_back(AParameters);
}

void TScriptedDialogService::AnswerCancel()
{
    FAnswers.emplace_back(TCancel{});
}

template <typename T> std::optional<T> TScriptedDialogService::Ask(TCall ACall)
{
    std::optional<T> Result;
    if (!FAnswers.empty())
    {
        if (const auto* Answer = std::get_if<T>(&FAnswers.front()))
            Result = *Answer;
        ACall.Answered = Result || std::holds_alternative<TCancel>(FAnswers.front());
        if (ACall.Answered)
            FAnswers.pop_front();
    }
    if (!ACall.Answered)
        ++FUnanswered;
    FCalls.push_back(ACall);
    return Result;
}

template <typename T> bool TScriptedDialogService::AskInto(const TCall& ACall, T& AValue)
{
    const auto Answer = Ask<T>(ACall);
    if (Answer)
        AValue = *Answer;
    return Answer.has_value();
}

QMessageBox::StandardButton TScriptedDialogService::MessageBox(QWidget*, TMsgDlgType AType, const QString& ACaption,
                                                               const QString& AText,
                                                               QMessageBox::StandardButtons AButtons,
                                                               QMessageBox::StandardButton)
{
    TCall Call;
    Call.Kind = TCallKind::Message;
    Call.Type = AType;
    Call.Caption = ACaption;
    Call.Text = AText;
    Call.Buttons = AButtons;
    if (IsSingleButton(AButtons))
    {
        Call.Answered = true;
        FCalls.push_back(Call);
        return static_cast<QMessageBox::StandardButton>(AButtons.toInt());
    }
    return Ask<QMessageBox::StandardButton>(Call).value_or(CautiousAnswer(AButtons));
}

QMessageBox::StandardButton TScriptedDialogService::Choose(QWidget* AParent, TMsgDlgType AType, const QString& ACaption,
                                                           const QString& AText,
                                                           const std::vector<TChoiceButton>& AButtons,
                                                           QMessageBox::StandardButton ADefault)
{
    const QMessageBox::StandardButton Answer =
        TDialogService::Choose(AParent, AType, ACaption, AText, AButtons, ADefault);
    for (const TChoiceButton& Button : AButtons)
        FCalls.back().ButtonCaptions.append(Button.Caption);
    return Answer;
}

bool TScriptedDialogService::FileName(TCallKind AKind, TFileDialogOptions& AOptions)
{
    TCall Call;
    Call.Kind = AKind;
    Call.Caption = AOptions.Title;
    Call.File = AOptions;
    const auto Answer = Ask<TFileAnswer>(Call);
    if (!Answer)
        return false;
    AOptions.FileName = Answer->FileName;
    if (Answer->FilterIndex > 0)
        AOptions.FilterIndex = Answer->FilterIndex;
    return true;
}

bool TScriptedDialogService::OpenFileName(QWidget*, TFileDialogOptions& AOptions)
{
    return FileName(TCallKind::OpenFile, AOptions);
}

bool TScriptedDialogService::SaveFileName(QWidget*, TFileDialogOptions& AOptions)
{
    return FileName(TCallKind::SaveFile, AOptions);
}

bool TScriptedDialogService::ChooseColor(QWidget*, QColor& AColor)
{
    TCall Call;
    Call.Kind = TCallKind::Color;
    Call.Color = AColor;
    return AskInto(Call, AColor);
}

bool TScriptedDialogService::ExportParameters(QWidget*, TExportParameters& AParameters)
{
    TCall Call;
    Call.Kind = TCallKind::Export;
    Call.Export = AParameters;
    return AskInto(Call, AParameters);
}

void TScriptedDialogService::OpenUrl(const QUrl& AUrl)
{
    TCall Call;
    Call.Kind = TCallKind::Url;
    Call.Url = AUrl;
    Call.Answered = true;
    FCalls.push_back(Call);
}
