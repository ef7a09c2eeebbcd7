#pragma once

#include "i18n/LanguageManager.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Runs ACheck with the interface in German, then in English, each under a trace naming the
// language, and puts the language back afterwards, also when a check stopped early.
inline void InBothLanguages(const std::function<void(const std::string& ALanguage)>& ACheck)
{
    struct TRestore
    {
        QString Previous = LanguageManager().CurrentLanguage();
        ~TRestore()
        {
            LanguageManager().ChangeLanguage(Previous);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        }
    } const restore;
    for (const char* language : {"de", "en"})
    {
        SCOPED_TRACE(language);
        LanguageManager().ChangeLanguage(language);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        ACheck(language);
    }
}
