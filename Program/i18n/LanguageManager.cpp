/*
 * Keeps Qt's installed translators in step with one current language code. A single manager, made
 * on first request, owns up to two catalogues, one for the program's texts and one for Qt's, and a
 * language change removes the old pair before it loads the new one. Code without Qt reaches the
 * same catalogues through a hook set by the constructor. Looking a text up in every catalogue
 * bypasses the manager and installs nothing.
 */
#include "LanguageManager.h"

#include "Mathematik/Translate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTranslator>

#include <vector>

namespace
{
std::unique_ptr<TLanguageManagerNeu> GLanguageManager;

// Code without Qt translates through this hook, so it follows the installed catalogues too.
std::string TranslateWithQt(const char* AContext, const char* ASourceText)
{
    // Qt hands back the source text when no installed catalogue has a translation.
    return QCoreApplication::translate(AContext, ASourceText).toStdString();
}

const QString CLibraryCatalogue = QStringLiteral("qtbase");
const QString CProgramCatalogue = QStringLiteral("Varvelith");
} // namespace

TLanguageManagerNeu::TLanguageManagerNeu(const QString& AFileName, const QString& ASystemLanguage)
    : FFileName(AFileName), FLang(ASystemLanguage)
{
    SetTranslateHook(&TranslateWithQt);
    // "de_AT" becomes "de". The current code is still empty here, so an empty code returns early
    // and installs nothing.
    ChangeLanguage(LanguageCodeOf(FLang));
}

TLanguageManagerNeu::~TLanguageManagerNeu()
{
    RemoveCatalogues();
}

QString TLanguageManagerNeu::LanguageCodeOf(const QString& ALocaleName)
{
    return ALocaleName.section(QLatin1Char('_'), 0, 0).toLower();
}

void TLanguageManagerNeu::ChangeLanguage(const QString& ALanguageCode)
{
    const QString Code = ALanguageCode.toLower();
    if (Code == FCurrentLanguage)
        return;
    RemoveCatalogues();
    // Must be set before the two installs, which build their paths from it. It stays set even if
    // neither catalogue exists.
    FCurrentLanguage = Code;
    FProgrammTranslator = InstallCatalogue(FFileName);
    FLibraryTranslator = InstallCatalogue(CLibraryCatalogue);
    TranslationsChanged();
}

std::unique_ptr<QTranslator> TLanguageManagerNeu::InstallCatalogue(const QString& ABaseName) const
{
    const QString Path = QStringLiteral(":/i18n/%1.%2.qm").arg(ABaseName, FCurrentLanguage);
    if (!QFile::exists(Path))
        return nullptr;
    auto Translator = std::make_unique<QTranslator>();
    if (!Translator->load(Path))
        return nullptr;
    // Qt does not take ownership: the caller must keep the returned pointer for as long as the
    // catalogue is installed.
    QCoreApplication::installTranslator(Translator.get());
    return Translator;
}

void TLanguageManagerNeu::RemoveCatalogues()
{
    for (auto* Translator : {&FProgrammTranslator, &FLibraryTranslator})
        if (*Translator)
        {
            // At program end the application object may be gone, and its translators with it.
            if (QCoreApplication::instance())
                QCoreApplication::removeTranslator(Translator->get());
            Translator->reset();
        }
}

TLanguageManagerNeu& LanguageManager()
{
    if (!GLanguageManager)
        GLanguageManager = std::make_unique<TLanguageManagerNeu>(CProgramCatalogue, QLocale::system().name());
    return *GLanguageManager;
}

void FreeLanguageManager()
{
    GLanguageManager.reset();
}

QStringList TranslationsInEveryCatalogue(const char* AContext, const char* ASourceText)
{
    // Loaded once: the catalogues are built into the program and never change while it runs.
    static const std::vector<std::unique_ptr<QTranslator>> Catalogues = []
    {
        std::vector<std::unique_ptr<QTranslator>> Result;
        const QDir Folder(QStringLiteral(":/i18n"), CProgramCatalogue + QStringLiteral(".*.qm"));
        for (const QString& Name : Folder.entryList(QDir::Files, QDir::Name))
        {
            auto Translator = std::make_unique<QTranslator>();
            if (Translator->load(Folder.filePath(Name)))
                Result.push_back(std::move(Translator));
        }
        return Result;
    }();
    QStringList Result;
    // An empty result means that the catalogue lacks the text, so it adds no entry.
    for (const auto& Translator : Catalogues)
        if (const QString Text = Translator->translate(AContext, ASourceText); !Text.isEmpty())
            Result << Text;
    return Result;
}

QString CurrentLanguageCode()
{
    return GLanguageManager ? GLanguageManager->CurrentLanguage() : QString();
}
