// What a damaged file puts into the error message: a file may hold megabytes where the message
// quotes a word, and bytes that are no text at all.

#include "Mathematik/RunTime.h"
#include "Model/Base/DocumentFile.h"
#include "Model/Harnisch/PlotInfoHarnischDaten.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenV1Neu.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"
#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"
#include "Model/Richtungsrose/PlotInfoRichtungsrose.h"
#include "Model/Strain/PlotInfoFlinnHsue.h"
#include "Model/Strain/PlotInfoFry.h"
#include "Model/Strain/PlotInfoPanozzo.h"
#include "Model/Strain/PlotInfoRfPhi.h"
#include "Model/TestFiles.h"
#include "TestFixtures.h"
#include "UI/Base/InBothLanguages.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <string>

namespace
{
// Two megabytes of text where the file should hold a word: the message box took a minute to
// lay out a message of that size.
const std::string CLong(2'000'000, 'x');
// The three bytes count as part of the file wherever a message gives a position. A row that puts
// them in front therefore expects a position three higher than the same text without them.
const std::string CBOM = "\xEF\xBB\xBF";

// True when every byte belongs to a well-formed UTF-8 sequence.
bool IsUtf8(std::string_view AText)
{
    // The loop has no step of its own: the body moves on by the length of the sequence just
    // checked, so continuation bytes are not examined as if they started a character.
    for (std::size_t pos = 0; pos < AText.size();)
    {
        const std::size_t length = Utf8SequenceLength(AText, pos);
        // Zero means that no well-formed sequence starts here. Leaving at once also keeps the loop
        // finite, because a step of zero would test the same byte for ever.
        if (length == 0)
            return false;
        pos += length;
    }
    // An empty text gets here without a single check and counts as UTF-8, so a caller that needs a
    // message at all has to check that separately.
    return true;
}

// Turns the outcome of a load into a string that can be compared: the text of the file error, or
// an empty string when the load went through. Other kinds of exception are not caught here. They
// pass on to the test and fail it, so an internal error cannot pass for a proper message.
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
    // A damaged file that loads without complaint ends here. The empty string then fails the
    // comparison with the expected message, so the callers need no check of their own that the
    // load failed.
    return {};
}

// Makes a loader for one document type, so that tables can mix kinds of documents in a single
// column. The type must be default constructible and have a LoadFromFile that takes the file name.
template <class TDocument> std::function<void(const QString&)> Document()
{
    return [](const QString& AFileName)
    {
        // The document is created inside the lambda, so a second call of the same loader starts
        // with a fresh one. What a failed load left behind in one language cannot influence the
        // load in the other.
        TDocument document;
        document.LoadFromFile(AFileName);
    };
}

// The message of the failed load in German and in English: the file's name, then what is wrong.
void ExpectLoadError(const std::function<void(const QString&)>& ALoad, const QString& AFileName,
                     const std::string& AGerman, const std::string& AEnglish)
{
    // The name goes into the expected text as UTF-8, the same encoding as the literals around it,
    // and is built once for both languages.
    const std::string file = AFileName.toStdString();
    // The load runs inside the callback, not before it, because the message is put into words
    // while the load fails. A message fetched beforehand would be compared with the wording of
    // both languages though it exists in one.
    InBothLanguages(
        [&](const std::string& ALanguage)
        {
            // The whole message is compared, not a part of it, so a changed quotation mark, space
            // or full stop fails here too. Every language code other than "de" is held against the
            // English text.
            EXPECT_EQ(LoadError(ALoad, AFileName),
                      ALanguage == "de" ? "Die Datei \"" + file + "\" kann nicht geladen werden: " + AGerman
                                        : "The file \"" + file + "\" cannot be loaded: " + AEnglish);
        });
}
} // namespace

// Loads files whose damaged spot is either huge or not valid text, and checks that the message
// quotes a short, readable piece of it. The rows look for the German opening mark „ and the test
// does not switch languages, so it relies on German being the language in force.
TEST(FileErrorMessage, QuotesAnExcerptOfWhatTheFileHolds)
{
    // The ".tre" reader is built on an existing document and fills that one, so it does not fit
    // Document<>(), which needs a type it can create without arguments. The document is declared
    // first because the reader holds its address while loading.
    const std::function<void(const QString&)> tre = [](const QString& AFileName)
    {
        TPlotInfoRichtungsdatenv3 document;
        TPlotInfoRichtungsDatenV1Neu(&document).LoadFromFile(AFileName);
    };
    // Four rows put CLong where a number, a layer's name or a group's text belongs. The remaining
    // one has a lone byte E4 before a semicolon: in UTF-8 that byte would have to start a sequence
    // of three, so it is expected as the four visible characters \xE4.
    const struct
    {
        const char* Name;
        std::function<void(const QString&)> Load;
        std::string Content;
        const char* Shown; // the part of the message that quotes the file
    } rows[] = {
        {".od number", Document<TPlotInfoRichtungsdatenv3>(),
         "\"3.0\";<TPlotInfoRichtungsdatenv3;<Statistik;{Konfidenz;" + CLong + ";}>>", "„xxxxx"},
        {".od name of a layer", Document<TPlotInfoRichtungsdatenv3>(),
         "\"3.0\";<TPlotInfoRichtungsdatenv3;<TRDDiagrammNode;<TRDRenderItemNode;" + CLong + ";>>>", "„xxxxx"},
        {".od byte that is no text in a name", Document<TPlotInfoRichtungsdatenv3>(),
         "\"3.0\";<TPlotInfoRichtungsdatenv3;<Stat\xE4;>>", "„\\xE4“"},
        {".rfphi group", Document<TPlotInfoRfPhi>(),
         "\"1.0\";<TPlotInfoRfPhi;<Data;<Input;{Group;\"A\";}>><Groups;1;\"" + CLong + "\";0;0;0;>>", "„xxxxx"},
        {".tre number", tre, "\x16" + CLong + "\x02\x01", "„xxxxx"},
    };
    // One directory serves the whole table and disappears with its files at the end of the test.
    // The rows reuse one file name in it.
    QTemporaryDir dir;
    for (const auto& row : rows)
    {
        // The file is called the same in every row, so a failure message alone would not tell
        // which row it belongs to. The trace adds the row's name.
        SCOPED_TRACE(row.Name);
        // The conversion takes the string's full length, so zero bytes and bytes that are no text
        // reach the file unchanged.
        const QString fileName = WriteFile(dir, "damaged", QByteArray::fromStdString(row.Content));
        const std::string message = LoadError(row.Load, fileName);
        // Output on failure is cut to 200 bytes here and below. Should the message hold the two
        // megabytes after all, the test log would otherwise receive them too.
        EXPECT_NE(message.find(row.Shown), std::string::npos) << message.substr(0, 200);
        // The path is part of the message and its length depends on the machine's temporary
        // directory, so it is added to the limit. What remains is 300 bytes for the fixed wording
        // and the excerpt, far below the two megabytes in the file.
        EXPECT_LT(message.size(), 300u + fileName.size()) << message.substr(0, 200);
        // Guards against two ways to break the text: copying a raw byte such as E4 into the
        // message, and cutting an excerpt in the middle of a character of several bytes.
        EXPECT_TRUE(IsUtf8(message)) << message.substr(0, 200);
        // Rows with CLong are longer than CLong itself because of the text around it, so the
        // comparison picks out exactly those. The short row with the byte E4 has nothing to cut
        // and must not be asked for an ellipsis.
        if (row.Content.size() > CLong.size())
        {
            // The excerpt has to use its full length before the ellipsis. The search for „xxxxx
            // above would also be satisfied by a quotation of five letters.
            EXPECT_NE(message.find(std::string(CExcerptLength, 'x') + "…"), std::string::npos)
                << message.substr(0, 200);
        }
    }
}

// Each kind said a version it does not read in words of its own: in German in the English
// interface with the reader's internal name (.hd), without the version (.od, .ewd), or with the
// raw bytes of a file of another format in place of a version (.rr).
TEST(FileErrorMessage, AnUnknownVersionIsNamedAlikeForEveryKind)
{
    // The head of a workbook: what stands before its first quote was read as the version.
    const std::string Zip("PK\x03\x04\x14\x00\x06\x00\x08\x00\"\x9C\x01\";", 15);
    // The first five rows hold a version in proper form that the reader in question does not know.
    // Which one that is depends on the kind: 2.0 is refused by the first rose, while the tables
    // below use it for files TPlotInfoRichtungsRose2 does read. The other rows have no usable
    // version at the start, even where the quoted text begins with a digit, as in the one with 1
    // followed by the byte 01. Zip is given its length of 15 because it contains zero bytes, at
    // the first of which a plain literal would end.
    const struct
    {
        const char* Name;
        std::function<void(const QString&)> Load;
        std::string Content;
        const char* German; // empty: the file holds no version
        const char* English;
    } rows[] = {
        {".hd", Document<TPlotInfoHarnischDaten>(), CBOM + "\"9\";<TPlotInfoHarnischDaten;>",
         "Unbekannte Dateiversion 9", "Unknown file version 9"},
        {".od", Document<TPlotInfoRichtungsdatenv3>(), "\"2.5\";<TPlotInfoRichtungsdatenv3;>",
         "Unbekannte Dateiversion 2.5", "Unknown file version 2.5"},
        {".ewd", Document<TPlotInfoEigenwerte>(), "\"2.0\";<TPlotInfoEigenwerte;>", "Unbekannte Dateiversion 2.0",
         "Unknown file version 2.0"},
        {".rr", Document<TPlotInfoRichtungsRose2>(), "\"3.0\";<PlotInfo;>", "Unbekannte Dateiversion 3.0",
         "Unknown file version 3.0"},
        {".rr of the first rose", Document<TPlotInfoRichtungsrose>(), "\"2.0\";<PlotInfo;>",
         "Unbekannte Dateiversion 2.0", "Unknown file version 2.0"},
        {".hd of two megabytes before the first quote", Document<TPlotInfoHarnischDaten>(),
         CBOM + "\"" + CLong + "\";<TPlotInfoHarnischDaten;>", "", ""},
        {".hd of bytes that are no text", Document<TPlotInfoHarnischDaten>(),
         CBOM + "\"1\x01\xFF\xFE\xC3\";<TPlotInfoHarnischDaten;>", "", ""},
        {".rr of a workbook", Document<TPlotInfoRichtungsRose2>(), Zip, "", ""},
        {".rr of the first rose of a workbook", Document<TPlotInfoRichtungsrose>(), Zip, "", ""},
        {".od of a workbook", Document<TPlotInfoRichtungsdatenv3>(), Zip, "", ""},
    };
    QTemporaryDir dir;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Name);
        const QString fileName = WriteFile(dir, "version", QByteArray::fromStdString(row.Content));
        // German alone decides which sentence is expected. A row must therefore fill both texts or
        // leave both empty; with one of them missing, the English comparison would use the wrong
        // sentence or an empty one.
        const bool hasVersion = *row.German != 0;
        // The sentence for a missing version is the same for all kinds and quotes nothing from the
        // file, so neither raw bytes nor two megabytes of text can get into it.
        ExpectLoadError(row.Load, fileName,
                        hasVersion ? std::string(row.German) : "Die Datei beginnt mit keiner Dateiversion.",
                        hasVersion ? std::string(row.English) : "The file does not begin with a file version.");
    }
}

// A byte or number out of place in a document file is reported with the place, what stands there
// and what should, and an excerpt of the file about it, in the user's language. The message named
// the streamer's method ("Unerwarteter Dateiinhalt in TDataStreamer.ReadInteger: 62 = ord(>)"),
// said nothing ("Fehler in LoadFromStream") or spoke English ("Range check error").
TEST(FileErrorMessage, AByteOutOfPlaceIsShownWhereItStandsInTheUsersLanguage)
{
    // Positions count bytes from 1. In the first row 39 bytes precede the misplaced >, and the
    // mark at the start adds 3, so it stands at 43. The excerpt starts 24 bytes before the place,
    // with an ellipsis if something was left out: in the second row just 20 bytes come before, so
    // it begins with the file itself. A number too large for its type is reported at its first
    // digit, 32 in both BaseAngle rows. The one of twenty digits does not fit into 64 bits either,
    // so its message states neither value nor range.
    const struct
    {
        const char* Name;
        std::string Content;
        const char* German;
        const char* English;
    } rows[] = {
        {"integer", CBOM + "\"1.0\";<TPlotInfoFry;<Data;<Marker;1;10;>>>",
         "An Stelle 43 steht „>“, wo eine ganze Zahl stehen sollte: „…oFry;<Data;<Marker;1;10;>>>“",
         "Position 43 holds “>” where a whole number should be: “…oFry;<Data;<Marker;1;10;>>>”"},
        {"between tokens", "\"1.0\";<TPlotInfoFry; >",
         "An Stelle 21 steht „ “, wo der Anfang oder das Ende eines Objekts oder einer Eigenschaft stehen sollte: "
         "„\"1.0\";<TPlotInfoFry; >“",
         "Position 21 holds “ ” where the start or end of an object or property should be: "
         "“\"1.0\";<TPlotInfoFry; >”"},
        {"name", "\"1.0\";<TPlotInfoFry;<1Data;>>",
         "An Stelle 22 steht „1“, wo ein Name stehen sollte: „\"1.0\";<TPlotInfoFry;<1Data;>>“",
         "Position 22 holds “1” where a name should be: “\"1.0\";<TPlotInfoFry;<1Data;>>”"},
        {"skipped property", "\"1.0\";<TPlotInfoFry;{Later;1<;}>",
         "An Stelle 29 steht „<“, wo ein Wert oder das Ende der Eigenschaft stehen sollte: "
         "„…\";<TPlotInfoFry;{Later;1<;}>“",
         "Position 29 holds “<” where a value or the end of the property should be: "
         "“…\";<TPlotInfoFry;{Later;1<;}>”"},
        {"integer beyond 32 bits", "\"1.0\";<TPlotInfoFry;{BaseAngle;3000000000;}>",
         "An Stelle 32 steht der Wert 3000000000, erlaubt sind -2147483648 bis 2147483647: "
         "„…TPlotInfoFry;{BaseAngle;3000000000;}>“",
         "Position 32 holds the value 3000000000, where -2147483648 to 2147483647 are allowed: "
         "“…TPlotInfoFry;{BaseAngle;3000000000;}>”"},
        {"integer beyond 64 bits", "\"1.0\";<TPlotInfoFry;{BaseAngle;99999999999999999999;}>",
         "An Stelle 32 steht eine Zahl mit mehr Ziffern, als eine ganze Zahl haben kann: "
         "„…TPlotInfoFry;{BaseAngle;99999999999999999999;}>“",
         "Position 32 holds a number with more digits than a whole number can have: "
         "“…TPlotInfoFry;{BaseAngle;99999999999999999999;}>”"},
    };
    QTemporaryDir dir;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Name);
        // All contents here are ".fry" documents, so the table needs no loader column and the file
        // gets that extension.
        const QString fileName = WriteFile(dir, "damaged.fry", QByteArray::fromStdString(row.Content));
        ExpectLoadError(Document<TPlotInfoFry>(), fileName, row.German, row.English);
    }
}

// A value that no document could have written is shown like a byte out of place: where it stands,
// what stands there, what should, and an excerpt, in the user's language. Colours beyond 32 bits
// were cut to their low bits and saved back changed; enumerations and settings with checks of
// their own, the projection, the hemisphere and the rose's classes among them, answered in German
// with an internal name; a text where a number belongs was quoted alone.
TEST(FileErrorMessage, AValueNoDocumentWritesIsShownWhereItStandsInTheUsersLanguage)
{
    // Several values sit right at a limit or would look harmless once cut to 32 bits. Colours may
    // be signed or unsigned, hence -2147483648 to 4294967295, and the rows try one beyond either
    // end. 4294967326 is 2^32 + 30 and would become a permitted 30; 4294967386 is 2^32 + 90 and
    // would become 90. Both are refused only if the range is checked before the number is
    // narrowed.
    const struct
    {
        const char* Name;
        // The loader belongs to the row because the same kind of check is tried in several
        // documents, each with a reader of its own.
        std::function<void(const QString&)> Load;
        // In a property with several values the position is that of the refused one: for
        // {Angle;10;-2;} it is 35, the place of -2, and for {Angle;400;1;} it is 32, the place of
        // 400. The four numbers of Orthodrome are refused together, so they are quoted together
        // from the first one on.
        std::string Content;
        // Three forms of message occur: a value with the permitted range, a value with a sentence
        // about the rule in brackets, and a quotation with what should stand there. 1E999 gets the
        // third form, like 12x8.7: it is written as a number but exceeds what a double can hold.
        const char* German;
        const char* English;
    } rows[] = {
        {"colour beyond 32 bits", Document<TPlotInfoRichtungsdatenv3>(),
         "\"3.0\";<TPlotInfoRichtungsdatenv3;<TRDDiagrammNode;<TRDRenderItemNode;TRINorth;{Color;99999999999;}>>>",
         "An Stelle 86 steht der Wert 99999999999, erlaubt sind -2147483648 bis 4294967295: "
         "„…temNode;TRINorth;{Color;99999999999;}>>>“",
         "Position 86 holds the value 99999999999, where -2147483648 to 4294967295 are allowed: "
         "“…temNode;TRINorth;{Color;99999999999;}>>>”"},
        {"colour one beyond 32 bits", Document<TPlotInfoFry>(), "\"1.0\";<TPlotInfoFry;{BaseAngleColor;4294967296;}>",
         "An Stelle 37 steht der Wert 4294967296, erlaubt sind -2147483648 bis 4294967295: "
         "„…InfoFry;{BaseAngleColor;4294967296;}>“",
         "Position 37 holds the value 4294967296, where -2147483648 to 4294967295 are allowed: "
         "“…InfoFry;{BaseAngleColor;4294967296;}>”"},
        {"colour below 32 bits", Document<TPlotInfoRfPhi>(),
         "\"1.0\";<TPlotInfoRfPhi;{VektormittelColor;-2147483649;}>",
         "An Stelle 42 steht der Wert -2147483649, erlaubt sind -2147483648 bis 4294967295: "
         "„…fPhi;{VektormittelColor;-2147483649;}>“",
         "Position 42 holds the value -2147483649, where -2147483648 to 4294967295 are allowed: "
         "“…fPhi;{VektormittelColor;-2147483649;}>”"},
        {"integer that would wrap to 30", Document<TPlotInfoHarnischDaten>(),
         "\"1.0\";<TPlotInfoHarnischDaten;<RenderItems;<TRIHarnischPandTAxis;{Reibung;4294967326;}>>>",
         "An Stelle 75 steht der Wert 4294967326, erlaubt sind 0 bis 90: „…nischPandTAxis;{Reibung;4294967326;}>>>“",
         "Position 75 holds the value 4294967326, where 0 to 90 are allowed: "
         "“…nischPandTAxis;{Reibung;4294967326;}>>>”"},
        {"angle that would wrap to 90", Document<TPlotInfoEigenwerte>(),
         "\"1.0\";<TPlotInfoEigenwerte;{CMax;4.6;}{NMax;1000;}{AutoFit;0;}{ShowNumbers;0;}<Data;<Linear;<Values;1;"
         "4294967386;20;>>>>",
         "An Stelle 103 steht der Wert 4294967386, erlaubt sind -2147483648 bis 2147483647: "
         "„…<Data;<Linear;<Values;1;4294967386;20;>>>>“",
         "Position 103 holds the value 4294967386, where -2147483648 to 2147483647 are allowed: "
         "“…<Data;<Linear;<Values;1;4294967386;20;>>>>”"},
        {"hemisphere out of range", Document<TPlotInfoRichtungsdatenv3>(),
         "\"3.0\";<TPlotInfoRichtungsdatenv3;<TProjector;{Sphere;300;}>>",
         "An Stelle 54 steht der Wert 300, erlaubt sind 0 bis 1: „…nv3;<TProjector;{Sphere;300;}>>“",
         "Position 54 holds the value 300, where 0 to 1 are allowed: “…nv3;<TProjector;{Sphere;300;}>>”"},
        {"projection out of range", Document<TPlotInfoHarnischDaten>(),
         "\"1.0\";<TPlotInfoHarnischDaten;<TProjector;{Type;4;}>>",
         "An Stelle 49 steht der Wert 4, erlaubt sind 0 bis 3: „…Daten;<TProjector;{Type;4;}>>“",
         "Position 49 holds the value 4, where 0 to 3 are allowed: “…Daten;<TProjector;{Type;4;}>>”"},
        {"enumeration with its own check", Document<TPlotInfoFlinnHsue>(),
         "\"1.0\";<TPlotInfoFlinnHsue;<Flinn;{Scaling;2;}>>",
         "An Stelle 43 steht der Wert 2, erlaubt sind 0 bis 1: „…innHsue;<Flinn;{Scaling;2;}>>“",
         "Position 43 holds the value 2, where 0 to 1 are allowed: “…innHsue;<Flinn;{Scaling;2;}>>”"},
        {"rose kind out of range", Document<TPlotInfoRichtungsRose2>(),
         "\"2.0\";<PlotInfo;<Richtungsrose;{RoseKind;3;}>>",
         "An Stelle 42 steht der Wert 3, erlaubt sind 0 bis 2: „…Richtungsrose;{RoseKind;3;}>>“",
         "Position 42 holds the value 3, where 0 to 2 are allowed: “…Richtungsrose;{RoseKind;3;}>>”"},
        {"negative weight", Document<TPlotInfoRichtungsRose2>(), "\"2.0\";<PlotInfo;<Angles;{Angle;10;-2;}>>",
         "An Stelle 35 steht der Wert -2 für \"Angle\" (Das Gewicht ist eine ganze Zahl von 0 an): "
         "„…tInfo;<Angles;{Angle;10;-2;}>>“",
         "Position 35 holds the value -2 for \"Angle\" (The weight is a whole number from 0 up): "
         "“…tInfo;<Angles;{Angle;10;-2;}>>”"},
        {"rose angle past the circle", Document<TPlotInfoRichtungsRose2>(),
         "\"2.0\";<PlotInfo;<Angles;{Angle;400;1;}>>",
         "An Stelle 32 steht der Wert 400 für \"Angle\" (Der Winkel wird in ganzen Grad von 0 bis 359 eingegeben): "
         "„…PlotInfo;<Angles;{Angle;400;1;}>>“",
         "Position 32 holds the value 400 for \"Angle\" (The angle is entered in whole degrees from 0 to 359): "
         "“…PlotInfo;<Angles;{Angle;400;1;}>>”"},
        {"negative count", Document<TPlotInfoPanozzo>(), "\"1.0\";<TPlotInfoPanozzo;<Data;<Polygon;1;-1;>>>",
         "An Stelle 42 steht der Wert -1, erlaubt sind 0 bis 2147483647: „…anozzo;<Data;<Polygon;1;-1;>>>“",
         "Position 42 holds the value -1, where 0 to 2147483647 are allowed: “…anozzo;<Data;<Polygon;1;-1;>>>”"},
        {"lower limit out of range", Document<TPlotInfoEigenwerte>(),
         "\"1.0\";<TPlotInfoEigenwerte;{CMax;4.6;}{NMax;1;}>",
         "An Stelle 45 steht der Wert 1, erlaubt sind 2 bis 2147483647: „…nwerte;{CMax;4.6;}{NMax;1;}>“",
         "Position 45 holds the value 1, where 2 to 2147483647 are allowed: “…nwerte;{CMax;4.6;}{NMax;1;}>”"},
        {"class size no rose can have", Document<TPlotInfoRichtungsRose2>(),
         "\"2.0\";<PlotInfo;<Richtungsrose;{Size;7;}>>",
         "An Stelle 38 steht „7“, wo ein gültiger Wert für \"Size\" stehen sollte: „…fo;<Richtungsrose;{Size;7;}>>“",
         "Position 38 holds “7” where a valid value for \"Size\" should be: “…fo;<Richtungsrose;{Size;7;}>>”"},
        {"offset the first rose refuses", Document<TPlotInfoRichtungsrose>(),
         "\"1.0\";<TPlotInfoRichtungsrose;<TRichtungsrose;{Offset;-1;}>>",
         "An Stelle 55 steht „-1“, wo ein gültiger Wert für \"Offset\" stehen sollte: "
         "„…<TRichtungsrose;{Offset;-1;}>>“",
         "Position 55 holds “-1” where a valid value for \"Offset\" should be: "
         "“…<TRichtungsrose;{Offset;-1;}>>”"},
        {"no number", Document<TPlotInfoRichtungsdatenv3>(),
         "\"3.0\";<TPlotInfoRichtungsdatenv3;<TRDDatenNode;<TRDLinearNode;{Values;2;145;57;12x8.7;54.6;}>>>",
         "An Stelle 80 steht „12x8.7“, wo eine Zahl stehen sollte: „…arNode;{Values;2;145;57;12x8.7;54.6;}>>>“",
         "Position 80 holds “12x8.7” where a number should be: “…arNode;{Values;2;145;57;12x8.7;54.6;}>>>”"},
        {"number beyond the double range", Document<TPlotInfoHarnischDaten>(),
         "\"1.0\";<TPlotInfoHarnischDaten;<Stress;{Sigma1;10;1E999;}>>",
         "An Stelle 50 steht „1E999“, wo eine Zahl stehen sollte: „…aten;<Stress;{Sigma1;10;1E999;}>>“",
         "Position 50 holds “1E999” where a number should be: “…aten;<Stress;{Sigma1;10;1E999;}>>”"},
        {"confidence no cone can have", Document<TPlotInfoRichtungsdatenv3>(),
         "\"3.0\";<TPlotInfoRichtungsdatenv3;<Statistik;{Konfidenz;100;}>>",
         "An Stelle 56 steht „100“, wo ein gültiger Wert für \"Konfidenz\" stehen sollte: "
         "„…3;<Statistik;{Konfidenz;100;}>>“",
         "Position 56 holds “100” where a valid value for \"Konfidenz\" should be: "
         "“…3;<Statistik;{Konfidenz;100;}>>”"},
        {"route off the globe", Document<TPlotInfoRichtungsRose2>(),
         "\"2.0\";<PlotInfo;<Orthodromes;{Orthodrome;95;0;0;0;}>>",
         "An Stelle 42 steht „95;0;0;0“, wo ein gültiger Wert für \"Orthodrome\" stehen sollte: "
         "„…Orthodromes;{Orthodrome;95;0;0;0;}>>“",
         "Position 42 holds “95;0;0;0” where a valid value for \"Orthodrome\" should be: "
         "“…Orthodromes;{Orthodrome;95;0;0;0;}>>”"},
    };
    QTemporaryDir dir;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Name);
        const QString fileName = WriteFile(dir, "damaged", QByteArray::fromStdString(row.Content));
        // Both languages load the same file, so position and excerpt have to agree between them,
        // and just the words and the quotation marks differ.
        ExpectLoadError(row.Load, fileName, row.German, row.English);
    }
}

// Three orientation documents of 20 values, each with one value no program writes.
TEST(FileErrorMessage, OrientationDocumentsWithOneImpossibleValue)
{
    // The positions belong to the exact bytes of the stored files: inserting or removing anything
    // before the value shifts them, and a change close by alters the excerpt. With more text on
    // both sides, the excerpt takes 24 bytes before the value and 24 from its start. For the
    // colour, these are ed;1;}{Active;1;}{Color; and 99999999999;}{Symbol;1;} with an ellipsis at
    // either end.
    const struct
    {
        const char* File;
        const char* German;
        const char* English;
    } rows[] = {
        {"colour-beyond-32-bits.od",
         "An Stelle 1404 steht der Wert 99999999999, erlaubt sind -2147483648 bis 4294967295: "
         "„…ed;1;}{Active;1;}{Color;99999999999;}{Symbol;1;}…“",
         "Position 1404 holds the value 99999999999, where -2147483648 to 4294967295 are allowed: "
         "“…ed;1;}{Active;1;}{Color;99999999999;}{Symbol;1;}…”"},
        {"sphere-300.od",
         "An Stelle 176 steht der Wert 300, erlaubt sind 0 bis 1: „…jector;{Type;0;}{Sphere;300;}><TRDDiagrammNode;{…“",
         "Position 176 holds the value 300, where 0 to 1 are allowed: "
         "“…jector;{Type;0;}{Sphere;300;}><TRDDiagrammNode;{…”"},
        {"value-not-a-number.od",
         "An Stelle 1141 steht „12x8.7“, wo eine Zahl stehen sollte: "
         "„…are\";}{Values;20;145;57;12x8.7;54.6;131;30.3;157…“",
         "Position 1141 holds “12x8.7” where a number should be: "
         "“…are\";}{Values;20;145;57;12x8.7;54.6;131;30.3;157…”"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.File);
        // VLT_FIXTURES has to be a string literal at compile time, since it is joined to the
        // folder before QStringLiteral sees it. The files are read where they lie, so no temporary
        // directory is needed.
        const QString fileName = QStringLiteral(VLT_FIXTURES "/od/") + row.File;
        ExpectLoadError(Document<TPlotInfoRichtungsdatenv3>(), fileName, row.German, row.English);
    }
}

// What a reader refuses by a check of its own (a setter's, a count that does not match, a name
// the document does not have) is shown like a value out of range: where it stands, what stands
// there, what should, in the user's language. The confidence of a ".tre", the rose's increment
// and the Rf/phi groups answered in German with internal names; the layers of an ".od" and a
// ".tre" without a place.
TEST(FileErrorMessage, ARefusalOfAReaderIsShownWhereItStandsInTheUsersLanguage)
{
    // As in the first test, the reader gets a document that outlives it, and both are new for each
    // call.
    const std::function<void(const QString&)> tre = [](const QString& AFileName)
    {
        TPlotInfoRichtungsdatenv3 document;
        TPlotInfoRichtungsDatenV1Neu(&document).LoadFromFile(AFileName);
    };
    // Control bytes appear in the message as \x and exactly two hex digits, so \x162147483648 is
    // the byte 16 followed by the number 2147483648. Positions still count bytes of the file: five
    // bytes precede that number, which puts it at 6, although they fill 17 characters in the
    // message. As the excerpt starts with the file there, it reaches further to the right and
    // still covers 48 bytes.
    const struct
    {
        const char* File;
        std::function<void(const QString&)> Load;
        // Text from the file, such as TRIUnknown, is the same in both languages, while the name of
        // the layer's parent is translated: „Diagramm“ and “Diagram”. For the group count, the
        // message also gives the number it was compared with, here 2 against the -1 in the file.
        const char* German;
        const char* English;
    } rows[] = {
        {"od/tre-confidence-2147483648.tre", tre,
         "An Stelle 6 steht „2147483648“, wo ein gültiger Wert für \"Konfidenz\" stehen sollte: "
         "„\\x150\\x02\\x01\\x162147483648\\x02\\x01\\x171\\x02\\x01\\x182."
         "5\\x02\\x01\\x1A1\\x02\\x01\\x03\\x0D1\\x02\\x01\\x0A7\\x02TRINetz\\x02\\x0D…“",
         "Position 6 holds “2147483648” where a valid value for \"Konfidenz\" should be: "
         "“\\x150\\x02\\x01\\x162147483648\\x02\\x01\\x171\\x02\\x01\\x182."
         "5\\x02\\x01\\x1A1\\x02\\x01\\x03\\x0D1\\x02\\x01\\x0A7\\x02TRINetz\\x02\\x0D…”"},
        {"od/tre-object-expected.tre", tre,
         "An Stelle 306 steht „\\x11“, wo eine hierher gehörende Eigenschaft stehen sollte: "
         "„…\\x101\\x02\\x01\\x13\\x13\\x09\\x0B8\\x02Flächen\\x02\\x01\\x0D1\\x02\\x01\\x112\\x02200\\x0245\\x0210\\x0"
         "280\\x02\\x01\\x0A13\\x02TRIG…“",
         "Position 306 holds “\\x11” where a property that belongs here should be: "
         "“…\\x101\\x02\\x01\\x13\\x13\\x09\\x0B8\\x02Flächen\\x02\\x01\\x0D1\\x02\\x01\\x112\\x02200\\x0245\\x0210\\x0"
         "280\\x02\\x01\\x0A13\\x02TRIG…”"},
        {"od/od-unknown-layer.od", Document<TPlotInfoRichtungsdatenv3>(),
         "An Stelle 228 steht „TRIUnknown“, wo eine Ebene von „Diagramm“ stehen sollte: "
         "„…d;1;}<TRDRenderItemNode;TRIUnknown;{Checked;1;}{…“",
         "Position 228 holds “TRIUnknown” where a layer of “Diagram” should be: "
         "“…d;1;}<TRDRenderItemNode;TRIUnknown;{Checked;1;}{…”"},
        {"rr/rose-increment-minus-1.rr", Document<TPlotInfoRichtungsRose2>(),
         "An Stelle 325 steht „-1“, wo ein gültiger Wert für \"Inkrement\" stehen sollte: "
         "„…;}{Offset;0;}{Inkrement;-1;}{Proportionality;0;}…“",
         "Position 325 holds “-1” where a valid value for \"Inkrement\" should be: "
         "“…;}{Offset;0;}{Inkrement;-1;}{Proportionality;0;}…”"},
        {"strain/rfphi-group-count-wrong.rfphi", Document<TPlotInfoRfPhi>(),
         "An Stelle 544 steht „-1“, wo die Zahl der Gruppen der Daten (2) stehen sollte: "
         "„…;}{Phi;\"-45\";}>><Groups;-1;\"A\";255;6;2;\"\";0;3;0;…“",
         "Position 544 holds “-1” where the number of groups in the data (2) should be: "
         "“…;}{Phi;\"-45\";}>><Groups;-1;\"A\";255;6;2;\"\";0;3;0;…”"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.File);
        // The rows carry their folder with them, because these files are spread over od, rr and
        // strain.
        ExpectLoadError(row.Load, QStringLiteral(VLT_FIXTURES "/") + row.File, row.German, row.English);
    }
}
