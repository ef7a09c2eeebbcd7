/*
 * Answers questions about the program from compile-time constants and translated literals, and
 * about the system through one replaceable query. The program's side is static and keeps no data.
 * The system's side stores only the query, which runs anew each time the name is asked for. Both
 * report their architecture from the same pointer-size test.
 */
#include "ProgrammVersion.h"

#include "Version.h"

#include <QCoreApplication>
#include <QStringList>
#include <QSysInfo>
#include <QUrlQuery>

namespace
{
QString Bitness()
{
    return sizeof(void*) == 8 ? QStringLiteral("64 Bit") : QStringLiteral("32 Bit");
}
} // namespace

QString TProgrammVersion::GetVersion()
{
    return QStringLiteral("Version: ") + QStringLiteral(VLT_VERSION_STRING);
}

QString TProgrammVersion::GetBuildDate()
{
    return FormatBuildDate(__DATE__, __TIME__);
}

QString TProgrammVersion::GetArchitecture()
{
    return Bitness();
}

QString TProgrammVersion::FormatBuildDate(const char* ADate, const char* ATime)
{
    static const QStringList Months = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                                       QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
                                       QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                                       QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    // The compiler pads a one-digit day with a second space. simplified() reduces "Mar  5 2024" to
    // single spaces, so that the split gives three parts and not four.
    const QStringList Parts = QString::fromLatin1(ADate).simplified().split(QLatin1Char(' '));
    // A date of another shape is passed on unformatted, followed by the time.
    if (Parts.size() != 3)
        return QString::fromLatin1(ADate) + QLatin1Char(' ') + QString::fromLatin1(ATime);
    // "Mar" is at index 2 and becomes month 3, padded to "03" below. An unknown name gives -1 + 1
    // = 0, shown as "00".
    const int Month = static_cast<int>(Months.indexOf(Parts[0])) + 1;
    return QStringLiteral("%1/%2/%3 %4")
        .arg(Parts[2], QStringLiteral("%1").arg(Month, 2, 10, QLatin1Char('0')),
             QStringLiteral("%1").arg(Parts[1].toInt(), 2, 10, QLatin1Char('0')), QString::fromLatin1(ATime));
}

QString TProgrammVersion::GetAuthor()
{
    return QCoreApplication::translate("TProgrammVersion", "Das Varvelith-Team");
}

QString TProgrammVersion::GetContactAddress()
{
    return QStringLiteral("kontakt@varvelith.example.org");
}

QUrl TProgrammVersion::GetContactMailUrl()
{
    QUrl Url(QStringLiteral("mailto:") + GetContactAddress());
    QUrlQuery Query;
    Query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Varvelith"));
    Url.setQuery(Query);
    return Url;
}

QUrl TProgrammVersion::GetWebAddress()
{
    return QUrl(QStringLiteral("https://varvelith.example.org"));
}

TOSVersion::TOSVersion() : FQuery(&QSysInfo::prettyProductName) {}

TOSVersion::TOSVersion(TNameQuery AQuery) : FQuery(std::move(AQuery)) {}

QString TOSVersion::GetName() const
{
    // Calling an empty std::function would throw, so it counts as an empty name and ends in the
    // fallback text.
    const QString Name = (FQuery ? FQuery() : QString()).section(QLatin1Char('|'), 0, 0).trimmed();
    if (Name.isEmpty())
        return QCoreApplication::translate("TOSVersion", "Unbekannt");
    return Name;
}

QString TOSVersion::GetArchitecture() const
{
    return Bitness();
}
