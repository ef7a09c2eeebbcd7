#pragma once

// What the program tells about itself and the system it runs on: the main window's version and
// build-date labels and the program-information dialog.

#include <QString>
#include <QUrl>

#include <functional>

class TProgrammVersion
{
public:
    // "Version: " followed by the program's version.
    static QString GetVersion();
    // When this unit was compiled, e.g. "2024/03/05 09:12:34".
    static QString GetBuildDate();
    static QString GetArchitecture();

    // The compiler's __DATE__ ("Mar  5 2024") and __TIME__ ("09:12:34") as "2024/03/05 09:12:34",
    // so every unit can show when it was compiled itself.
    static QString FormatBuildDate(const char* ADate, const char* ATime);

    // Who wrote the program and where to write to.
    static QString GetAuthor();
    static QString GetContactAddress();
    // A new e-mail to the contact address with the subject "Varvelith".
    static QUrl GetContactMailUrl();
    static QUrl GetWebAddress();
};

class TOSVersion
{
public:
    // Where the system's name comes from; by default Qt's description of the running system.
    using TNameQuery = std::function<QString()>;

    TOSVersion();
    explicit TOSVersion(TNameQuery AQuery);

    // The system's name, cut before the first "|" (some systems append boot details there);
    // "Unbekannt" when the query gives nothing.
    QString GetName() const;
    // "64 Bit" for a 64-bit build, which runs only on a 64-bit system, else "32 Bit".
    QString GetArchitecture() const;

private:
    TNameQuery FQuery;
};
