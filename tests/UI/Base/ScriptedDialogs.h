#pragma once

#include "UI/Base/ScriptedDialogService.h"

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
