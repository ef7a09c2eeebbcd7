#pragma once

#include <QLocale>

// The user's number notation for one test: switches the default locale, which
// LocaleFormatSettings reads, and restores the previous one.
class TLocaleGuard
{
public:
    explicit TLocaleGuard(const QLocale& ALocale) { QLocale::setDefault(ALocale); }
    ~TLocaleGuard() { QLocale::setDefault(FSaved); }
    TLocaleGuard(const TLocaleGuard&) = delete;
    TLocaleGuard& operator=(const TLocaleGuard&) = delete;

private:
    QLocale FSaved;
};

inline QLocale GermanLocale()
{
    return QLocale(QLocale::German, QLocale::Germany);
}
