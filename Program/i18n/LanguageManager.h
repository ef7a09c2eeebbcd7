#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QTranslator;

// The two user-interface languages. The program's texts are written in German in the sources;
// English comes from the built-in catalogue "Varvelith.en". Qt's own texts (standard buttons,
// library dialogs) are English by default and German through Qt's built-in "qtbase_de".
//
// Catalogues are looked up as ":/i18n/<name>.<code>.qm"; a language without a catalogue keeps
// the defaults. So a German system gives German program and library texts, an English system
// English ones, and any other system German program texts with Qt's English texts.
//
// Installing or removing a catalogue makes Qt send QEvent::LanguageChange to every window,
// visible or hidden; the window base re-translates on it.
class TLanguageManagerNeu
{
public:
    // AFileName: the catalogue base name ("Varvelith"); ASystemLanguage: a locale name such as
    // "de_AT" whose part before "_" is the start language.
    TLanguageManagerNeu(const QString& AFileName, const QString& ASystemLanguage);
    ~TLanguageManagerNeu();

    TLanguageManagerNeu(const TLanguageManagerNeu&) = delete;
    TLanguageManagerNeu& operator=(const TLanguageManagerNeu&) = delete;

    // Nothing happens when the code is already current; codes compare without regard to case.
    void ChangeLanguage(const QString& ALanguageCode);
    const QString& CurrentLanguage() const { return FCurrentLanguage; }

    // The language code of a locale name: the part before the first "_", in lower case.
    static QString LanguageCodeOf(const QString& ALocaleName);

private:
    // The catalogue ":/i18n/<ABaseName>.<current language>.qm", installed, or none.
    std::unique_ptr<QTranslator> InstallCatalogue(const QString& ABaseName) const;
    void RemoveCatalogues();

    QString FFileName;
    QString FLang;
    QString FCurrentLanguage;
    std::unique_ptr<QTranslator> FProgrammTranslator;
    std::unique_ptr<QTranslator> FLibraryTranslator;
};

// A source text (German) as each catalogue of the program translates it, whichever language is
// current: for reading back what the program showed in any of its languages.
QStringList TranslationsInEveryCatalogue(const char* AContext, const char* ASourceText);

// The program's language manager, created on first use from the system language.
TLanguageManagerNeu& LanguageManager();
// Frees the language manager (at program end); the next LanguageManager() creates a new one.
void FreeLanguageManager();
// The current language's code, empty while there is no language manager (none is created).
QString CurrentLanguageCode();
