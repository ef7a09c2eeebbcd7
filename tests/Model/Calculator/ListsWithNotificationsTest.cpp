#include "Model/Calculator/ListsWithNotifications.h"

#include "FileSizeLimit.h"
#include "LocaleGuard.h"
#include "Mathematik/Exceptions.h"
#include "Model/Base/DocumentFile.h"
#include "Model/Base/OrientationInput.h"
#include "Model/Base/TextFile.h"
#include "TestFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace
{
QByteArray ReadFile(const QString& AFileName)
{
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& AFileName, const QByteArray& AData)
{
    QFile file(AFileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AData);
}

TVectorTriplet Triplet(double AFirst)
{
    return TVectorTriplet::Create({AFirst, 2, 3}, {4, 5, 6}, {7, 8, 9});
}

TDataImportContainer Table(const char* AText)
{
    return TDataImportContainer(std::string(AText));
}

QByteArray Fixture(const char* AName)
{
    return ReadFile(QStringLiteral(VLT_FIXTURES "/") + QString::fromLatin1(AName));
}

QByteArray PngPicture()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    picture.save(&buffer, "PNG");
    return bytes;
}

// The message of what ALoad raises; empty when it raises nothing or something else.
std::string LoadError(const std::function<void()>& ALoad)
{
    try
    {
        ALoad();
    }
    catch (const EPlotInfoFileError& AError)
    {
        return AError.what();
    }
    return {};
}
} // namespace

// Another window's document, a picture or a text of no values opened into a list by mistake are
// refused with what they hold instead; the list keeps its values and hears nothing. A document
// with no line end at all is refused too, though a reader of lines sees only its title in it.
TEST(ListFiles, AFileWithoutValuesIsRefusedAndTheListKeepsItsValues)
{
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
        const char* Says;
    };
    QByteArray flinnOnOneLine = Fixture("strain/example.fnd");
    flinnOnOneLine.replace("\r", "").replace("\n", "");
    const TCase cases[] = {
        {"flinn", Fixture("strain/example.fnd"),
         "enthält keine Daten, sondern ein Dokument der Art „Flinn-/Nadai-Diagramm“"},
        {"fry-one-line", Fixture("strain/example.fry").replace("\r", "").replace("\n", ""), "der Art „Fry“"},
        {"flinn-one-line", flinnOnOneLine, "der Art „Flinn-/Nadai-Diagramm“"},
        {"picture", PngPicture(), "ist ein Bild, kein Dokument"},
        {"text", "Titel\r\nAzimut 120 Fallen 30\r\n\r\n", "enthält keine Daten."},
        // A workbook and a damaged first-version orientation document without a line end opened
        // as an empty list, all title to a reader of lines.
        {"workbook", QByteArray("PK\x03\x04\x14\x00\x00\x00\x08\x00mimetype", 18), "enthält keine Daten."},
        {"first-version orientation document",
         QByteArray("\x15"
                    "0\x02\x01\x16"
                    "95\x02\x01\x17"
                    "1\x02\x01"),
         "enthält keine Daten."},
    };
    QTemporaryDir dir;
    for (const TCase& row : cases)
    {
        SCOPED_TRACE(row.Name);
        ASSERT_FALSE(row.Bytes.isEmpty());
        for (const char* extension : {"lin", "vec"})
        {
            const QString file = dir.filePath(QStringLiteral("%1.%2").arg(row.Name, extension));
            WriteFile(file, row.Bytes);
            int heard = 0;
            TLinearListWithNotifications lines;
            lines.Add(TLinear::Create(120, 30));
            lines.SetOnChange([&](TObject*) { ++heard; });
            TVectorTripletList triplets;
            triplets.Add(Triplet(1));
            triplets.SetOnChange([&](TObject*) { ++heard; });
            const std::string message = std::string_view(extension) == "lin"
                                            ? LoadError([&] { lines.LoadFromStrixel(file, false); })
                                            : LoadError([&] { triplets.Load(file, false); });
            EXPECT_NE(message.find(file.toStdString()), std::string::npos) << message;
            EXPECT_NE(message.find(row.Says), std::string::npos) << message;
            EXPECT_EQ(heard, 0);
            EXPECT_EQ(lines.List(), std::vector<TLinear>{TLinear::Create(120, 30)});
            EXPECT_EQ(triplets.List(), std::vector<TVectorTriplet>{Triplet(1)});
        }
    }
}

TEST(LinearListWithNotifications, EveryChangeSignalsAndBulkChangesSignalOnce)
{
    TLinearListWithNotifications list;
    int heard = 0;
    list.SetOnChange(
        [&](TObject* ASender)
        {
            EXPECT_EQ(ASender, &list);
            ++heard;
        });
    list.Clear();
    EXPECT_EQ(heard, 1) << "clearing an empty list signals too";
    list.Add(TLinear::Create(10, 20));
    list.Add(TLinear::Create(30, 40));
    list.SetItem(1, TLinear::Create(50, 60));
    EXPECT_EQ(heard, 4);
    list.Delete(-1);
    list.Delete(2);
    EXPECT_EQ(heard, 4) << "an index outside the list is ignored";
    EXPECT_THROW(list.Items(2), EListError);
    EXPECT_THROW(list.SetItem(-1, {}), EListError);

    list.Import(Table("Kopf\tx\r\n120\t35\r\n130.5\t40\r\n"), true);
    EXPECT_EQ(heard, 5);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Items(2), TLinear::Create(120, 35));
    list.Import(Table("1\t2\r\n"), false);
    EXPECT_EQ(heard, 6);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.List()[0], TLinear::Create(1, 2));

    TDataImportContainer exported;
    list.Add(TLinear::Create(130.6, 40.2));
    list.Export(exported);
    EXPECT_EQ(exported.GetAsString(), "1\t2\r\n130.6\t40.2\r\n") << "what the list holds";
    EXPECT_EQ(heard, 7) << "exporting signals nothing";
}

// A list saved and read again holds what it held: the file keeps decimals as line files do
// elsewhere ("135.0,41.8"), with "." whatever the user's notation. It once wrote whole degrees,
// and a reopened list computed other results.
TEST(LinearListWithNotifications, StrixelFileRoundTripKeepsEveryValueAndWritesTheFileNameAsTitle)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("gefuege.lin"));
    TLinearListWithNotifications list;
    const std::vector<TLinear> values = {TLinear::Create(120.4, 35.6), TLinear::Create(5, 0),
                                         TLinear::Create(359.6, 87.1), TLinear::Create(0.1 + 0.2, 1.0 / 3)};
    for (const TLinear& value : values)
        list.Add(value);
    const TLocaleGuard notation(GermanLocale());
    list.SaveAsStrixel(file);
    EXPECT_TRUE(ReadFile(file).startsWith(QByteArray("gefuege.lin\r\n120.4,35.6\r\n5,0\r\n359.6,87.1\r\n")));

    TLinearListWithNotifications read;
    int heard = 0;
    read.SetOnChange([&](TObject*) { ++heard; });
    read.Add(TLinear::Create(1, 1));
    read.LoadFromStrixel(file, true);
    EXPECT_EQ(read.Count(), 5);
    read.LoadFromStrixel(file, false);
    EXPECT_EQ(heard, 3);
    ASSERT_EQ(read.Count(), 4);
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        EXPECT_EQ(read.List()[i].Alpha(), values[i].Alpha()) << i;
        EXPECT_EQ(read.List()[i].Phi(), values[i].Phi()) << i;
    }

    // A copy in the user's notation reads back the same.
    TDataImportContainer exported;
    list.Export(exported);
    EXPECT_EQ(exported.GetText(0, 0), "120,4");
    TDataImportContainer clipboard(exported.GetAsString());
    clipboard.SetDecimalSeparator(',');
    TLinearListWithNotifications pasted;
    pasted.Import(clipboard, false);
    ASSERT_EQ(pasted.Count(), 4);
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_TRUE(pasted.List()[i].Alpha() == values[i].Alpha() && pasted.List()[i].Phi() == values[i].Phi()) << i;

    EXPECT_THROW(read.LoadFromStrixel(dir.filePath(QStringLiteral("fehlt.lin")), false), EFOpenError);
    EXPECT_EQ(read.Count(), 4) << "a file that cannot be read leaves the list alone";
    EXPECT_EQ(heard, 3);
}

// Lists A and B hold azimuths from 0 to below 360 and dips from 0 to 90: what their Strixel file
// can hold. A value outside comes in through no door, and the list stays as it was. -0.4/30 was
// once taken from a paste, saved as "-0.4,30", and the Open of that file refused it.
TEST(LinearListWithNotifications, ValuesOutsideAzimuthAndDipAreRefusedAtEveryDoor)
{
    QTemporaryDir dir;
    const TLocaleGuard notation(GermanLocale());
    TLinearListWithNotifications list;
    list.SetHeldOnly(true);
    list.Add(TLinear::Create(1, 2));
    int heard = 0;
    list.SetOnChange([&](TObject*) { ++heard; });
    const auto table = [](const char* AText)
    {
        TDataImportContainer result = Table(AText);
        result.SetDecimalSeparator('.');
        return result;
    };
    for (const char* row : {"-0.4\t30", "360\t30", "45\t90.4", "45\t-1"})
    {
        SCOPED_TRACE(row);
        EXPECT_THROW(list.Import(table(row), true), EInvalidOrientation);
        EXPECT_EQ(list.List(), (std::vector<TLinear>{TLinear::Create(1, 2)}));
    }
    // A Strixel line has no sign: "-0.4,30" is a line the reader asks about (StrixelFileTest).
    for (const char* row : {"360\t30", "45\t90.4"})
    {
        SCOPED_TRACE(row);
        const QString file = dir.filePath(QStringLiteral("outside.lin"));
        QByteArray line(row);
        line.replace('\t', ',');
        WriteFile(file, "outside.lin\r\n10,20\r\n" + line + "\r\n");
        try
        {
            list.LoadFromStrixel(file, false);
            ADD_FAILURE() << "taken";
        }
        catch (const EInvalidOrientation& AError)
        {
            const std::string message = AError.what();
            EXPECT_NE(message.find("Zeile 3"), std::string::npos) << message;
            EXPECT_NE(message.find(" Grad."), std::string::npos) << message << ": the rule";
        }
        EXPECT_EQ(list.List(), (std::vector<TLinear>{TLinear::Create(1, 2)}));
    }
    for (const TLinear& outside : {TLinear::Create(-0.4, 30), TLinear::Create(360, 30), TLinear::Create(45, 90.4)})
    {
        EXPECT_THROW(list.Add(outside), EInvalidOrientation);
        EXPECT_THROW(list.SetItem(0, outside), EInvalidOrientation);
    }
    EXPECT_EQ(list.List(), (std::vector<TLinear>{TLinear::Create(1, 2)}));
    EXPECT_EQ(heard, 0);
    list.Import(table("359.6\t90\r\n0\t0"), true);
    EXPECT_EQ(list.Count(), 3) << "the bounds inside are taken";

    // A list of computed results takes what the calculation gives.
    TLinearListWithNotifications results;
    results.Add(TLinear::Create(360, 30));
    EXPECT_EQ(results.Count(), 1);
}

TEST(VectorTripletList, LinesOfTheVecFile)
{
    struct TCase
    {
        const char* Name;
        const char* Line; // as Load hands it over, with ";" appended
        bool Yields;
    };
    const TCase cases[] = {
        {"nine fields", "1;2;3;4;5;6;7;8;9;", true},
        {"trailing separator: a tenth, empty field", "1;2;3;4;5;6;7;8;9;;", false},
        {"eight fields", "1;2;3;4;5;6;7;8;", false},
        {"blank after a separator", "1; 2;3;4;5;6;7;8;9;", false},
        {"tab", "1;2;3;4\t;5;6;7;8;9;", false},
        {"comma as decimal separator", "1,5;2;3;4;5;6;7;8;9;", false},
        {"second point", "1.5.1;2;3;4;5;6;7;8;9;", false},
        {"only a minus", "-;2;3;4;5;6;7;8;9;", false},
        {"only a point", ".;2;3;4;5;6;7;8;9;", false},
        {"only an E", "E;2;3;4;5;6;7;8;9;", false},
        {"exponent without digits", "1E;2;3;4;5;6;7;8;9;", false},
        {"exponent sign without digits", "1E-;2;3;4;5;6;7;8;9;", false},
        {"overflow to infinity", "1E999;2;3;4;5;6;7;8;9;", false},
        {"plus sign before the number", "+1;2;3;4;5;6;7;8;9;", false},
        {"exponents and points", "1E-5;-2.5;.5;4.;1E5;6E+02;7;8;-9E-3;", true},
        {"empty field: no coordinate", "1;;3;4;5;6;7;8;9;", false},
        {"empty line", ";", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TVectorTripletList::ParseLine(c.Line).has_value(), c.Yields) << c.Name;
    const TVectorTriplet read = *TVectorTripletList::ParseLine("1E-5;-2.5;.5;4.;1E5;6E+02;7;8;-9E-3;");
    EXPECT_EQ(read, TVectorTriplet::Create({1e-5, -2.5, 0.5}, {4, 1e5, 600}, {7, 8, -9e-3}));
}

TEST(VectorTripletList, VecFileRoundTripKeepsEveryValue)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("punkte.vec"));
    TVectorTripletList list;
    list.Add(TVectorTriplet::Create({1, -2.5, 0.1 + 0.2}, {1e-5, -1.5e-7, 123456789012345.0}, {-2.5e200, -0.0, 1e300}));
    list.Add(Triplet(42));
    list.Save(file);
    const QByteArray text = ReadFile(file);
    // Exactly: 0.1 + 0.2 is no 0.3.
    EXPECT_TRUE(text.startsWith("1;-2.5;0.30000000000000004;1E-05;-1.5E-07;123456789012345;")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("\r\n42;2;3;4;5;6;7;8;9\r\n")) << text.toStdString();

    TVectorTripletList read;
    int heard = 0;
    read.SetOnChange([&](TObject*) { ++heard; });
    read.Load(file, false);
    EXPECT_EQ(heard, 1);
    ASSERT_EQ(read.Count(), 2);
    const TVectorTriplet first = read.Items(0);
    EXPECT_EQ(read.Items(0), list.Items(0)) << "the very coordinates";
    EXPECT_DOUBLE_EQ(first.B.X, 1e-5);
    EXPECT_DOUBLE_EQ(first.B.Y, -1.5e-7);
    EXPECT_EQ(first.B.Z, 123456789012345.0);
    EXPECT_DOUBLE_EQ(first.C.X, -2.5e200);
    EXPECT_DOUBLE_EQ(first.C.Z, 1e300);
    EXPECT_EQ(read.Items(1), Triplet(42));

    // Files written before exponents lost their padding still read; blank lines are nothing.
    WriteFile(file, "1E+02;1.5E-07;3;4;5;6;7;8;9\n\r\n2;2;3;4;5;6;7;8;9");
    read.Load(file, true);
    ASSERT_EQ(read.Count(), 4);
    EXPECT_EQ(read.Items(2), TVectorTriplet::Create({100, 1.5e-7, 3}, {4, 5, 6}, {7, 8, 9}));
    EXPECT_EQ(read.Items(3), Triplet(2));

    // A file without a triplet, or with a line that is none, replaces none of them: such a line
    // was passed over, and an empty field read as 0, without a word.
    for (const QByteArray& broken :
         {QByteArray(), QByteArray("\r\n"), QByteArray("kaputt\r\n"), QByteArray("1;2;3;4;5;6;7;8;9\r\nkaputt"),
          QByteArray("1,5;2;3;4;5;6;7;8;9\r\n1;2;3;4;5;6;7;8;9"), QByteArray("1;2;3;4;5;6;7;8;9\r\n1;;3;4;5;6;7;8;9"),
          QByteArray("1;2;3;4;5;6;7;8;9;")})
    {
        WriteFile(file, broken);
        EXPECT_THROW(read.Load(file, false), EPlotInfoFileError) << broken.toStdString();
        EXPECT_EQ(read.Count(), 4);
    }
    WriteFile(file, "1;2;3;4;5;6;7;8;9\r\n1,5;2;3;4;5;6;7;8;9");
    try
    {
        read.Load(file, false);
        ADD_FAILURE() << "no exception";
    }
    catch (const EPlotInfoFileError& e)
    {
        EXPECT_NE(std::string(e.what()).find("Zeile 2 enthält „1,5;2;3;4;5;6;7;8;9“"), std::string::npos) << e.what();
    }
    EXPECT_EQ(heard, 2);
    EXPECT_THROW(read.Load(dir.filePath(QStringLiteral("fehlt.vec")), false), EFOpenError);
    EXPECT_EQ(heard, 2);
}

TEST(ListFiles, FullDiskNamesTheFileAndTheSystemsReason)
{
    // Saving a ".vec" onto a full disk said "Unknown error". The old file stays as it was.
    TVectorTripletList triplets;
    TLinearListWithNotifications lines;
    for (int i = 0; i < 500; ++i)
    {
        triplets.Add(Triplet(i));
        lines.Add(TLinear::Create(i % 360, 45));
    }
    const struct
    {
        const char* Name;
        std::function<void(const QString&)> Save;
    } rows[] = {
        {"punkte.vec", [&](const QString& AFileName) { triplets.Save(AFileName); }},
        {"linien.lin", [&](const QString& AFileName) { lines.SaveAsStrixel(AFileName); }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.Name);
        QTemporaryDir dir;
        const QString file = dir.filePath(QString::fromLatin1(row.Name));
        WriteFile(file, "alt");
        const std::string message = FailureOnAFullDisk<EPlotInfoFileError>([&] { row.Save(file); });
        EXPECT_NE(message.find(file.toStdString()), std::string::npos) << message;
        EXPECT_NE(message.find(": die Datei wird größer, als das Dateisystem erlaubt"), std::string::npos) << message;
        EXPECT_EQ(ReadFile(file), QByteArray("alt"));
    }
}

TEST(VectorTripletList, TablesInAndOut)
{
    TVectorTripletList list;
    int heard = 0;
    list.SetOnChange([&](TObject*) { ++heard; });
    TDataImportContainer table = Table("1\t2\t3\t4\t5\t6\t7\t8\t9\tRest\r\n"
                                       "x\t1\t2\t3\t4\t5\t6\t7\t8\t9\r\n"
                                       "1\t2\t3\r\n"
                                       "9\t8\t7\t6\t5\t4\t3\t2\t1\r\n");
    list.Import(table, false);
    EXPECT_EQ(heard, 1);
    ASSERT_EQ(list.Count(), 2) << "the nine numbers must start in column 0";
    EXPECT_EQ(list.Items(0), Triplet(1));
    list.Import(Table("1\t2\t3\r\n"), true);
    EXPECT_EQ(list.Count(), 2) << "a table narrower than nine columns gives nothing";
    EXPECT_EQ(heard, 2);

    TDataImportContainer decimalComma = Table("1,5\t2\t3\t4\t5\t6\t7\t8\t9\r\n");
    decimalComma.SetDecimalSeparator(',');
    list.Import(decimalComma, false);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0).A.X, 1.5);

    TDataImportContainer exported;
    list.Export(exported);
    EXPECT_EQ(exported.GetRowCount(), 1);
    EXPECT_EQ(exported.GetColCount(), 9);
    EXPECT_EQ(exported.GetText(0, 8), "9");

    list.Delete(5);
    EXPECT_EQ(heard, 3);
    list.Delete(0);
    EXPECT_EQ(heard, 4);
    EXPECT_THROW(list.Items(0), EListError);

    // A copy holds the coordinates exactly, in the table's notation: 15 digits once made 0.1 + 0.2
    // a 0.3 that pasted back computes another plane.
    list.Add(TVectorTriplet::Create({0.1 + 0.2, -1.0 / 3, 2e-7}, {1, 2, 3}, {4, 5, 6}));
    TDataImportContainer exact;
    {
        const TLocaleGuard notation(GermanLocale());
        list.Export(exact);
    }
    exact.SetDecimalSeparator(',');
    EXPECT_EQ(exact.GetText(0, 0), "0,30000000000000004");
    EXPECT_EQ(exact.GetText(0, 1), "-0,3333333333333333");
    TVectorTripletList back;
    back.Import(exact, false);
    EXPECT_EQ(back.List(), list.List());
}
