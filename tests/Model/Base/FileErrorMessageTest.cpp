// What a damaged file puts into the error message: a file may hold megabytes where the message
// quotes a word, and bytes that are no text at all.

#include "Mathematik/RunTime.h"
#include "Model/Base/DocumentFile.h"
#include "Model/Harnisch/PlotInfoHarnischDaten.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenV1Neu.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"
#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"
#include "Model/Richtungsrose/PlotInfoRichtungsrose.h"
#include "Model/Strain/PlotInfoFry.h"
#include "Model/Strain/PlotInfoRfPhi.h"
#include "Model/TestFiles.h"
#include "i18n/LanguageManager.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <string>

namespace
{
// Two megabytes of text where the file should hold a word: the message box took a minute to
// lay out a message of that size.
const std::string CLong(2'000'000, 'x');
const std::string CBOM = "\xEF\xBB\xBF";

// True when every byte belongs to a well-formed UTF-8 sequence.
bool IsUtf8(std::string_view AText)
{
    for (std::size_t pos = 0; pos < AText.size();)
    {
        const std::size_t length = Utf8SequenceLength(AText, pos);
        if (length == 0)
            return false;
        pos += length;
    }
    return true;
}

std::string LoadError(const std::function<void(const QString&)>& ALoad, const QString& AFileName)
{
    try
    {
        ALoad(AFileName);
    }
    catch (const EPlotInfoFileError& E)
    {
        return E.what();
    }
    return {};
}

template <class TDocument> std::function<void(const QString&)> Document()
{
    return [](const QString& AFileName)
    {
        TDocument document;
        document.LoadFromFile(AFileName);
    };
}
} // namespace

TEST(FileErrorMessage, QuotesAnExcerptOfWhatTheFileHolds)
{
    const std::function<void(const QString&)> tre = [](const QString& AFileName)
    {
        TPlotInfoRichtungsdatenv3 document;
        TPlotInfoRichtungsDatenV1Neu(&document).LoadFromFile(AFileName);
    };
    const struct
    {
        const char* Name;
        std::function<void(const QString&)> Load;
        std::string Content;
        const char* Shown; // the part of the message that quotes the file
    } rows[] = {
        {".hd version", Document<TPlotInfoHarnischDaten>(), CBOM + "\"" + CLong + "\";<TPlotInfoHarnischDaten;>",
         "Unerwartete Dateiversion: xxxxx"},
        {".hd version of bytes that are no text", Document<TPlotInfoHarnischDaten>(),
         CBOM + "\"1\x01\xFF\xFE\xC3\";<TPlotInfoHarnischDaten;>",
         "Unerwartete Dateiversion: 1\\x01\\xFF\\xFE\\xC3 in"},
        {".rr version", Document<TPlotInfoRichtungsRose2>(), "\"" + CLong + "\";<PlotInfo;>",
         "Nicht unterstützte Version xxxxx"},
        {".rr version of the first rose", Document<TPlotInfoRichtungsrose>(), "\"" + CLong + "\";<PlotInfo;>",
         "Nicht unterstützte Version xxxxx"},
        {".od number", Document<TPlotInfoRichtungsdatenv3>(),
         "\"3.0\";<TPlotInfoRichtungsdatenv3;<Statistik;{Konfidenz;" + CLong + ";}>>", "\"xxxxx"},
        {".od name of a layer", Document<TPlotInfoRichtungsdatenv3>(),
         "\"3.0\";<TPlotInfoRichtungsdatenv3;<TRDDiagrammNode;<TRDRenderItemNode;" + CLong + ";>>>", "Die Ebene xxxxx"},
        {".od byte that is no text in a name", Document<TPlotInfoRichtungsdatenv3>(),
         "\"3.0\";<TPlotInfoRichtungsdatenv3;<Stat\xE4;>>", "„\\xE4“"},
        {".rfphi group", Document<TPlotInfoRfPhi>(),
         "\"1.0\";<TPlotInfoRfPhi;<Data;<Input;{Group;\"A\";}>><Groups;1;\"" + CLong + "\";0;0;0;>>", "Gruppe xxxxx"},
        {".tre number", tre, "\x16" + CLong + "\x02\x01", "\"xxxxx"},
    };
    QTemporaryDir dir;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Name);
        const QString fileName = WriteFile(dir, "damaged", QByteArray::fromStdString(row.Content));
        const std::string message = LoadError(row.Load, fileName);
        EXPECT_NE(message.find(row.Shown), std::string::npos) << message.substr(0, 200);
        EXPECT_LT(message.size(), 300u + fileName.size()) << message.substr(0, 200);
        EXPECT_TRUE(IsUtf8(message)) << message.substr(0, 200);
        if (row.Content.size() > CLong.size())
        {
            EXPECT_NE(message.find(std::string(CExcerptLength, 'x') + "…"), std::string::npos)
                << message.substr(0, 200);
        }
    }
}

// A byte or number out of place in a document file is reported with the place, what stands there
// and what should, and an excerpt of the file about it, in the user's language. The message named
// the streamer's method ("Unerwarteter Dateiinhalt in TDataStreamer.ReadInteger: 62 = ord(>)"),
// said nothing ("Fehler in LoadFromStream") or spoke English ("Range check error").
TEST(FileErrorMessage, AByteOutOfPlaceIsShownWhereItStandsInTheUsersLanguage)
{
    const struct
    {
        const char* Name;
        std::string Content;
        const char* German;
        const char* English;
    } rows[] = {
        {"integer", CBOM + "\"1.0\";<TPlotInfoFry;<Data;<Marker;1;10;>>>",
         "An Stelle 43 steht „>“, wo eine ganze Zahl stehen sollte: „…oFry;<Data;<Marker;1;10;>>>“",
         "At position 43 there is “>” where a whole number should be: “…oFry;<Data;<Marker;1;10;>>>”"},
        {"between tokens", "\"1.0\";<TPlotInfoFry; >",
         "An Stelle 21 steht „ “, wo der Anfang oder das Ende eines Objekts oder einer Eigenschaft stehen sollte: "
         "„\"1.0\";<TPlotInfoFry; >“",
         "At position 21 there is “ ” where the start or end of an object or property should be: "
         "“\"1.0\";<TPlotInfoFry; >”"},
        {"name", "\"1.0\";<TPlotInfoFry;<1Data;>>",
         "An Stelle 22 steht „1“, wo ein Name stehen sollte: „\"1.0\";<TPlotInfoFry;<1Data;>>“",
         "At position 22 there is “1” where a name should be: “\"1.0\";<TPlotInfoFry;<1Data;>>”"},
        {"skipped property", "\"1.0\";<TPlotInfoFry;{Later;1<;}>",
         "An Stelle 29 steht „<“, wo ein Wert oder das Ende der Eigenschaft stehen sollte: "
         "„…\";<TPlotInfoFry;{Later;1<;}>“",
         "At position 29 there is “<” where a value or the end of the property should be: "
         "“…\";<TPlotInfoFry;{Later;1<;}>”"},
        {"integer beyond 32 bits", "\"1.0\";<TPlotInfoFry;{BaseAngle;3000000000;}>",
         "An Stelle 32 steht der Wert 3000000000, erlaubt sind -2147483648 bis 2147483647: "
         "„…TPlotInfoFry;{BaseAngle;3000000000;}>“",
         "At position 32 there is the value 3000000000; allowed are -2147483648 to 2147483647: "
         "“…TPlotInfoFry;{BaseAngle;3000000000;}>”"},
        {"integer beyond 64 bits", "\"1.0\";<TPlotInfoFry;{BaseAngle;99999999999999999999;}>",
         "An Stelle 32 steht eine Zahl mit mehr Ziffern, als eine ganze Zahl haben kann: "
         "„…TPlotInfoFry;{BaseAngle;99999999999999999999;}>“",
         "At position 32 there is a number with more digits than a whole number can have: "
         "“…TPlotInfoFry;{BaseAngle;99999999999999999999;}>”"},
    };
    QTemporaryDir dir;
    TLanguageManagerNeu& manager = LanguageManager();
    const QString previous = manager.CurrentLanguage();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Name);
        const QString fileName = WriteFile(dir, "damaged.fry", QByteArray::fromStdString(row.Content));
        manager.ChangeLanguage(QStringLiteral("de"));
        EXPECT_EQ(LoadError(Document<TPlotInfoFry>(), fileName),
                  "Die Datei \"" + fileName.toStdString() + "\" kann nicht geladen werden: " + row.German);
        manager.ChangeLanguage(QStringLiteral("en"));
        EXPECT_EQ(LoadError(Document<TPlotInfoFry>(), fileName),
                  "The file \"" + fileName.toStdString() + "\" cannot be loaded: " + row.English);
    }
    manager.ChangeLanguage(previous);
}
