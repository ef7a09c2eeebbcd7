#pragma once

#include "UI/Base/ScriptedDialogService.h"

#include <cstddef>
#include <memory>
#include <optional>

// A scripted dialog service installed for the lifetime of this object (a test or a fixture):
//
//     TScriptedDialogs Dialogs;
//     Dialogs->AnswerButton(QMessageBox::Yes);
//     ... EXPECT_EQ(Dialogs->Calls().size(), 1u);
class TScriptedDialogs
{
public:
    TScriptedDialogs()
    {
        auto Service = std::make_unique<TScriptedDialogService>();
        FService = Service.get();
        FScope.emplace(std::move(Service));
    }

    TScriptedDialogService* operator->() const { return FService; }
    TScriptedDialogService& operator*() const { return *FService; }

private:
    TScriptedDialogService* FService = nullptr;
    std::optional<TScopedDialogService> FScope;
};

// The message box asked by the calls since ACalls whose caption is ACaption; null for none.
inline const TScriptedDialogService::TCall* Question(const TScriptedDialogService& ADialogs, std::size_t ACalls,
                                                     const QString& ACaption)
{
    for (std::size_t Index = ACalls; Index < ADialogs.Calls().size(); ++Index)
        if (ADialogs.Calls()[Index].Kind == TScriptedDialogService::TCallKind::Message &&
            ADialogs.Calls()[Index].Caption == ACaption)
            return &ADialogs.Calls()[Index];
    return nullptr;
}
