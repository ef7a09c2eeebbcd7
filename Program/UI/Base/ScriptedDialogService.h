#pragma once

#include "DialogService.h"

#include <QStringList>

#include <deque>
#include <optional>
#include <variant>
#include <vector>

// A dialog service for tests: answers from a script and records every call.
//
// Answers are queued in the order the questions will come. A box with a single button needs no
// answer (it is recorded and "pressed"). A question without a fitting answer at the head of the
// queue counts as unanswered and gets the cautious answer: Cancel, else No, else Abort, else no
// button; a file, colour or export dialog without an answer is cancelled.
class TScriptedDialogService : public TDialogService
{
public:
    enum class TCallKind
    {
        Message,
        OpenFile,
        SaveFile,
        Color,
        Export,
        Url
    };

    struct TCall
    {
        TCallKind Kind = TCallKind::Message;
        TMsgDlgType Type = mtInformation;
        QString Caption;
        QString Text;
        QMessageBox::StandardButtons Buttons;
        QStringList ButtonCaptions; // of a question whose buttons say what they do, in order
        TFileDialogOptions File;  // as the caller passed them
        TExportParameters Export; // as the caller passed them
        QColor Color;             // as the caller passed it
        QUrl Url;
        bool Answered = false;
    };

    void AnswerButton(QMessageBox::StandardButton AButton);
    // AFilterIndex 0 keeps the caller's filter index.
    void AnswerFileName(const QString& AFileName, int AFilterIndex = 0);
    void AnswerColor(const QColor& AColor);
    void AnswerExport(const TExportParameters& AParameters);
    // The user cancels the next dialog (a question box gets its cautious answer).
    void AnswerCancel();

    const std::vector<TCall>& Calls() const { return FCalls; }
    int UnansweredCount() const { return FUnanswered; }
    // Answers that were queued but never asked for.
    std::size_t PendingAnswers() const { return FAnswers.size(); }

    QMessageBox::StandardButton MessageBox(QWidget* AParent, TMsgDlgType AType, const QString& ACaption,
                                           const QString& AText, QMessageBox::StandardButtons AButtons,
                                           QMessageBox::StandardButton ADefault) override;
    QMessageBox::StandardButton Choose(QWidget* AParent, TMsgDlgType AType, const QString& ACaption,
                                       const QString& AText, const std::vector<TChoiceButton>& AButtons,
                                       QMessageBox::StandardButton ADefault) override;
    bool OpenFileName(QWidget* AParent, TFileDialogOptions& AOptions) override;
    bool SaveFileName(QWidget* AParent, TFileDialogOptions& AOptions) override;
    bool ChooseColor(QWidget* AParent, QColor& AColor) override;
    bool ExportParameters(QWidget* AParent, TExportParameters& AParameters) override;
    void OpenUrl(const QUrl& AUrl) override;

private:
    struct TFileAnswer
    {
        QString FileName;
        int FilterIndex = 0;
    };
    struct TCancel
    {
    };
    using TAnswer = std::variant<QMessageBox::StandardButton, TFileAnswer, QColor, TExportParameters, TCancel>;

    // Records the call and takes the head answer when it is a T or a cancel; empty when
    // cancelled or unanswered.
    template <typename T> std::optional<T> Ask(TCall ACall);
    // Ask, with the answer stored into AValue; true when answered with a value.
    template <typename T> bool AskInto(const TCall& ACall, T& AValue);
    bool FileName(TCallKind AKind, TFileDialogOptions& AOptions);

    std::deque<TAnswer> FAnswers;
    std::vector<TCall> FCalls;
    int FUnanswered = 0;
};
