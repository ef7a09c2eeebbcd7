// Every way into a document takes only what the document's own reader takes from a file: what the
// user imports, pastes, drops or hands over from another window can always be saved and opened
// again. A rose took the azimuth 2147483648 from a line file, saved it, and refused the file it
// had written.

#include "Mathematik/Exceptions.h"
#include "Model/Base/OrientationInput.h"
#include "Model/CISK40Parser.h"
#include "Model/Calculator/ListsWithNotifications.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"
#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"
#include "Model/TestFiles.h"
#include "TestFixtures.h"
#include "UI/Base/InBothLanguages.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
const QString CAngleFile = QStringLiteral(VLT_FIXTURES "/parsers/rose-angle-2147483648.lin");

TDataImportContainer Table(const char* AText)
{
    TDataImportContainer result(AText);
    result.SetDecimalSeparator('.');
    return result;
}

// The message of the exception AImport raises; empty when it raises none.
std::string Refusal(const std::function<void()>& AImport)
{
    try
    {
        AImport();
    }
    catch (const Exception& E)
    {
        return E.what();
    }
    return {};
}

std::vector<TWeightedAngle> SavedAndOpened(TPlotInfoRichtungsRose2& ADocument, const QTemporaryDir& ADir)
{
    const QString fileName = ADir.filePath(QStringLiteral("rose.rr"));
    ADocument.SaveToFile(fileName);
    TPlotInfoRichtungsRose2 opened;
    opened.LoadFromFile(fileName);
    return opened.Angles().Items();
}
} // namespace

// Each way into the rose's angle list with values its reader refuses (an angle beyond 32 bits
// once rounded, a negative weight) next to good ones: the import is refused and leaves the list
// as it was, or the refused rows never reach it; either way the document saves and opens again
// with the same angles.
TEST(ImportKeepsToTheReader, RoseAnglesSaveAndOpenAgain)
{
    QTemporaryDir dir;
    const struct
    {
        const char* Name;
        std::function<void(TWeightedAngleList&)> Import;
        bool Refused;
        std::vector<TWeightedAngle> Kept; // behind the angle 5 the list held before
    } rows[] = {
        {"line file", [](TWeightedAngleList& L) { L.Load(CAngleFile.toStdString(), true); }, true, {}},
        {"pasted angles",
         [](TWeightedAngleList& L) { L.Import(Table("2147483648\t2\r\n40\t3\r\n"), idtAngle, true); },
         false,
         {{40, 3}}},
        {"pasted angles that are no whole degree from 0 to 359",
         [](TWeightedAngleList& L) { L.Import(Table("2147483647.5\r\n-2147483648\r\n359.5\r\n"), idtAngle, true); },
         false,
         {}},
        {"pasted lines",
         [](TWeightedAngleList& L) { L.Import(Table("2147483648\t30\r\n45\t60\r\n"), idtLinear, true); },
         false,
         {{45, 1}}},
        {"typed angle",
         [](TWeightedAngleList& L) {
             L.Add({2147483648.0, 1});
         },
         true,
         {}},
        {"typed weight",
         [](TWeightedAngleList& L) {
             L.Add({10, -1});
         },
         true,
         {}},
        {"edited angle",
         [](TWeightedAngleList& L) {
             L.SetItem(0, {-3e9, 1});
         },
         true,
         {}},
        {"values handed over",
         [](TWeightedAngleList& L) {
             L.SetValues({{10, 1}, {1e12, 1}});
         },
         true,
         {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Name);
        TPlotInfoRichtungsRose2 document;
        document.Angles().Add({5, 1});
        const std::string refusal = Refusal([&] { row.Import(document.Angles()); });
        EXPECT_EQ(!refusal.empty(), row.Refused) << refusal;
        std::vector<TWeightedAngle> expected{{5, 1}};
        expected.insert(expected.end(), row.Kept.begin(), row.Kept.end());
        EXPECT_EQ(document.Angles().Items(), expected);
        std::vector<TWeightedAngle> opened;
        ASSERT_NO_THROW(opened = SavedAndOpened(document, dir));
        EXPECT_EQ(opened, expected);
    }
}

// A rose file holds whole angles from 0 to 359 and the weights a user may type: the extremes go
// out and come back, rounded as the writer rounds (halves to even).
TEST(ImportKeepsToTheReader, RoseAnglesAtTheLimitsGoOutAndComeBack)
{
    QTemporaryDir dir;
    TPlotInfoRichtungsRose2 document;
    const std::vector<TWeightedAngle> limits{{0, 0}, {359, 2147483647}, {359.4, 0}, {358.5, 1}};
    for (const TWeightedAngle& angle : limits)
        document.Angles().Add(angle);
    EXPECT_EQ(SavedAndOpened(document, dir),
              (std::vector<TWeightedAngle>{{0, 0}, {359, 2147483647}, {359, 0}, {358, 1}}));
}

// A line or K40 file with an orientation no list takes is refused with the file and the line
// named, in the interface language, by every window that reads one; nothing of it arrives.
TEST(ImportKeepsToTheReader, OrientationFilesNameTheFileAndTheLineOfARefusedValue)
{
    QTemporaryDir dir;
    const QString k40 = WriteFile(dir, "probe.dat",
                                  "[pointset]\r\nname=Probe\r\nselected=TRUE\r\n"
                                  "101 57 123.4 35.6 54.4 210 3 2\r\n"
                                  "130 60 98.0 3000000000 77.5 180 2 2\r\n\r\n");
    const std::string lin = CAngleFile.toStdString();
    const struct
    {
        const char* Name;
        std::string File;
        const char* Line;
        const char* Value;
    } rows[] = {
        {"rose", lin, "2", "2147483648; 30"},
        {"orientation, line file", lin, "2", "2147483648; 30"},
        {"orientation, K40", k40.toStdString(), "5", "98; 3000000000"},
        {"calculations", lin, "2", "2147483648; 30"},
    };
    TWeightedAngleList rose;
    TPlotInfoRichtungsdatenv3 orientation;
    TLinearListWithNotifications calculations;
    const std::function<void()> imports[] = {
        [&] { rose.Load(lin, false); },
        [&] { orientation.ImportStrixel(CAngleFile); },
        [&]
        {
            TCISK40Parser parser;
            parser.Parse(k40.toStdString());
            orientation.ImportCISK40(parser);
        },
        [&] { calculations.LoadFromStrixel(CAngleFile, false); },
    };
    // What reached the document.
    const std::function<int()> counts[] = {
        [&] { return rose.GetCount(); },
        [&] { return orientation.Daten()->Count(); },
        [&] { return orientation.Daten()->Count(); },
        [&] { return calculations.Count(); },
    };
    for (std::size_t i = 0; i < std::size(rows); ++i)
    {
        SCOPED_TRACE(rows[i].Name);
        InBothLanguages(
            [&](const std::string& ALanguage)
            {
                const std::string expected = ALanguage == "de"
                                                 ? "Die Datei \"" + rows[i].File + "\", Zeile " + rows[i].Line +
                                                       ": Ungültiger Wert (" + rows[i].Value + "):"
                                                 : "The file \"" + rows[i].File + "\", line " + rows[i].Line +
                                                       ": Invalid value (" + rows[i].Value + "):";
                const std::string refusal = Refusal(imports[i]);
                EXPECT_EQ(refusal.substr(0, expected.size()), expected) << refusal;
                EXPECT_EQ(counts[i](), 0);
            });
    }
}

// The calculations list saves as a line file, which opens only with orientations every list
// takes: pasting, typing and handing over take no others.
TEST(ImportKeepsToTheReader, CalculationsLinesSaveAndOpenAgain)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("lines.lin"));
    const struct
    {
        const char* Name;
        std::function<void(TLinearListWithNotifications&)> Import;
    } rows[] = {
        {"pasted", [](TLinearListWithNotifications& L) { L.Import(Table("2147483648\t30\r\n45\t60\r\n"), true); }},
        {"typed", [](TLinearListWithNotifications& L) { L.Add(TLinear::Create(10, 3e9)); }},
        {"edited", [](TLinearListWithNotifications& L) { L.SetItem(0, TLinear::Create(-3e9, 10)); }},
        {"handed over", [](TLinearListWithNotifications& L) { L.SetValues({TLinear::Create(1e10, 10)}); }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Name);
        TLinearListWithNotifications list;
        list.Add(TLinear::Create(120, 30));
        EXPECT_THROW(row.Import(list), EInvalidOrientation);
        ASSERT_EQ(list.Count(), 1);
        list.SaveAsStrixel(fileName);
        TLinearListWithNotifications opened;
        ASSERT_NO_THROW(opened.LoadFromStrixel(fileName, false));
        EXPECT_EQ(opened.List(), list.List());
    }
}
