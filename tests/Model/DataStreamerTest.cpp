/*
 * Tests the streamer that saves and loads documents as text made of nested objects, properties and
 * values. Small helpers run a writer or reader on an in-memory buffer, so a test compares exact
 * bytes, values or exception messages. The sample document shows the full path: registered writers
 * emit the objects by class name, and on loading the token loop calls readers by name, which push
 * objects on a stack and fill the one on top. Further tests cover damaged, truncated and unknown
 * content, and stored inputs that must load or fail with a known message.
 */
#include "Model/Base/DataStreamer.h"

#include "../../fuzz/DataStreamerFuzzDocument.h"
#include "TestFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <map>
#include <string>

namespace
{

// The Flinn options object of the strain document, as its writer sees it.
class TFlinnSettings : public TObject
{
public:
    // The streamer finds the writer of an object by this string and not by its C++ type, so it has
    // to match the name used in RegisterObjectWriter.
    const char* ClassName() const override { return "TFlinnSettings"; }

    TSymbol Symbol = syTriangle;
    TSymbolSize SymbolSize = ssSmall;
    TGraphicsColor Color = 0;
    std::int64_t Scaling = 0;
};

// A subclass whose only writer is registered for its base class.
class TDerivedSettings : public TFlinnSettings
{
public:
    // Another name than the base class has, so a lookup by class name misses the writer of the
    // base even though the object could be cast to it.
    const char* ClassName() const override { return "TDerivedSettings"; }
};

// The class name differs from the C++ name. Error messages show both: the expected class is the
// text the caller hands to TOSAs, here "TFlinnDocument", while the class found comes from
// ClassName, "TPlotInfoFlinnHsue".
class TFlinnDocument : public TObject
{
public:
    const char* ClassName() const override { return "TPlotInfoFlinnHsue"; }

    // The defaults are the values in CFlinnFile, so FlinnExample has to set just the fields that
    // differ. LoadFlinn clears the two separators again, otherwise a load that skipped them would
    // go unnoticed.
    std::int64_t InputMode = 0;
    std::string DecimalSeparator = ",";
    std::string ThousandSeparator = ".";
    TFlinnSettings Flinn;
};

// Writes one property as "{Name;value;}". Each value carries its own closing semicolon, which is
// why a property can hold several values in a row, such as "{Values;2;120;35;300.5;10;}".
void WriteIntegerProperty(TDataStreamer& AS, const char* AName, std::int64_t AValue)
{
    AS.WriteToken(dstPropertyStart);
    AS.WriteName(AName);
    AS.WriteInteger(AValue);
    AS.WriteToken(dstPropertyEnd);
}

// The same frame around a quoted value. WriteString adds the quotes and doubles those inside the
// text, so callers pass the plain text.
void WriteStringProperty(TDataStreamer& AS, const char* AName, const std::string& AValue)
{
    AS.WriteToken(dstPropertyStart);
    AS.WriteName(AName);
    AS.WriteString(AValue);
    AS.WriteToken(dstPropertyEnd);
}

// A writer emits the content of its object, while WriteObject puts the "<Name;" and ">" around it.
// The order of the calls is the order in the file, and the byte comparison with CFlinnFile depends
// on it.
void RegisterFlinnWriters(TDataStreamer& AS)
{
    AS.RegisterObjectWriter("TPlotInfoFlinnHsue",
                            [](TDataStreamer& AStreamer, const TObject& AObject)
                            {
                                // A cast to a reference throws std::bad_cast when the object is of
                                // another class, so a writer registered under a wrong name cannot
                                // write nonsense silently.
                                const auto& document = dynamic_cast<const TFlinnDocument&>(AObject);
                                WriteIntegerProperty(AStreamer, "InputMode", document.InputMode);
                                WriteStringProperty(AStreamer, "DecimalSeparator", document.DecimalSeparator);
                                WriteStringProperty(AStreamer, "ThousandSeparator", document.ThousandSeparator);
                                // The name given here replaces the class name in the file: the
                                // object is written as "<Flinn;" and found again by the reader
                                // registered under "Flinn". The writer itself is still looked up
                                // as "TFlinnSettings".
                                AStreamer.WriteObject(document.Flinn, "Flinn");
                            });
    AS.RegisterObjectWriter("TFlinnSettings",
                            [](TDataStreamer& AStreamer, const TObject& AObject)
                            {
                                const auto& settings = dynamic_cast<const TFlinnSettings&>(AObject);
                                WriteIntegerProperty(AStreamer, "Symbol", settings.Symbol);
                                WriteIntegerProperty(AStreamer, "SymbolSize", settings.SymbolSize);
                                WriteIntegerProperty(AStreamer, "Color", settings.Color);
                                WriteIntegerProperty(AStreamer, "Scaling", settings.Scaling);
                            });
}

// Readers are keyed by the name in the file. Those for objects push the address of a part of
// ADocument, and those for properties fill whatever lies on top of the stack. The document is held
// by reference, so it has to live until the token loop has ended.
void RegisterFlinnReaders(TDataStreamer& AS, TFlinnDocument& ADocument)
{
    AS.RegisterReader("TPlotInfoFlinnHsue", [&](TDataStreamer&, TPIObjectStack& AStack) { AStack.Push(&ADocument); });
    AS.RegisterReader("Flinn", [&](TDataStreamer&, TPIObjectStack& AStack) { AStack.Push(&ADocument.Flinn); });
    // TOSAs checks the class of the top object and raises when the stack is empty or another class
    // lies there, so the arrows below never follow a null pointer. A property in the wrong object
    // thus becomes a load error.
    const auto document = [](TPIObjectStack& AStack) { return AStack.TOSAs<TFlinnDocument>("Test", "TFlinnDocument"); };
    const auto settings = [](TPIObjectStack& AStack) { return AStack.TOSAs<TFlinnSettings>("Test", "TFlinnSettings"); };
    // The two helper lambdas are captured by copy, because they are locals of this function and
    // gone by the time the token loop calls the readers.
    AS.RegisterReader("InputMode", [=](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                      { document(AStack)->InputMode = AStreamer.ReadInteger(); });
    AS.RegisterReader("DecimalSeparator", [=](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                      { document(AStack)->DecimalSeparator = AStreamer.ReadString(); });
    AS.RegisterReader("ThousandSeparator", [=](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                      { document(AStack)->ThousandSeparator = AStreamer.ReadString(); });
    AS.RegisterReader("Symbol", [=](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                      { settings(AStack)->Symbol = AStreamer.ReadSymbol(); });
    AS.RegisterReader("SymbolSize", [=](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                      { settings(AStack)->SymbolSize = AStreamer.ReadSymbolSize(); });
    AS.RegisterReader("Color", [=](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                      { settings(AStack)->Color = AStreamer.ReadColor(); });
    AS.RegisterReader("Scaling", [=](TDataStreamer& AStreamer, TPIObjectStack& AStack)
                      { settings(AStack)->Scaling = AStreamer.ReadInteger(); });
}

// Runs AWrite on a streamer over a fresh buffer and returns the bytes written.
QByteArray Written(const std::function<void(TDataStreamer&)>& AWrite, const TPrettyNameDictionary* ANames = nullptr)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    {
        // The streamer holds bytes back, so the flush has to come before the data is returned.
        // When AWrite throws, the function is left without a result and a variable the caller
        // meant to assign keeps its old content.
        TDataStreamer streamer(&buffer, ANames);
        AWrite(streamer);
        streamer.Flush();
    }
    return data;
}

// Runs ARead on a streamer over the given bytes.
template <typename TRead> auto ReadFrom(const QByteArray& AData, TRead ARead)
{
    // QBuffer works on a QByteArray it can point to without const, hence the local copy. The
    // result is returned by value, since buffer and streamer end with this call.
    QByteArray data = AData;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TDataStreamer streamer(&buffer, nullptr);
    return ARead(streamer);
}

// The message of the exception of type E that AAction raises; fails the test for any other outcome.
template <typename E, typename TAction> std::string MessageOf(TAction AAction)
{
    // Handlers are tried in order, so E and classes derived from it give their message. Another
    // standard exception, or none, is recorded as a failure and yields an empty string; the test
    // goes on, and its comparison then usually fails as well.
    try
    {
        AAction();
    }
    catch (const E& error)
    {
        return error.what();
    }
    catch (const std::exception& error)
    {
        ADD_FAILURE() << "other exception: " << error.what();
        return {};
    }
    ADD_FAILURE() << "no exception";
    return {};
}

// Has to stand before CFlinnFile, which is built from it: objects of one source file are
// initialised in the order of their definitions.
const QByteArray CBOM("\xEF\xBB\xBF");

// The layout in one example: byte-order mark, version string, then the document as "<Name;" with
// its properties in braces and a nested object before the closing ">". Symbol 3 is
// syDiamondFilled, symbol size 1 is ssNormal and colour 255 is red, as FlinnExample sets them.
const QByteArray CFlinnFile = CBOM + "\"1.0\";<TPlotInfoFlinnHsue;{InputMode;0;}{DecimalSeparator;\",\";}"
                                     "{ThousandSeparator;\".\";}<Flinn;{Symbol;3;}{SymbolSize;1;}{Color;255;}"
                                     "{Scaling;0;}>>";

TFlinnDocument FlinnExample()
{
    TFlinnDocument document;
    document.Flinn.Symbol = syDiamondFilled;
    document.Flinn.SymbolSize = ssNormal;
    document.Flinn.Color = 255;
    return document;
}

QByteArray SaveFlinn(const TFlinnDocument& ADocument, const TPrettyNameDictionary* ANames = nullptr)
{
    return Written(
        [&](TDataStreamer& AS)
        {
            RegisterFlinnWriters(AS);
            // The mark has to be first, as WriteBOM raises once anything was written. The empty
            // name given to WriteObject makes it use the pretty name of the class if ANames has
            // one, otherwise the class name.
            AS.WriteBOM();
            AS.WriteString("1.0");
            AS.WriteObject(ADocument, "");
        },
        ANames);
}

TFlinnDocument LoadFlinn(const QByteArray& AData)
{
    TFlinnDocument document;
    // Emptied so that the separators can come from the file alone and not from the defaults of the
    // class.
    document.DecimalSeparator.clear();
    document.ThousandSeparator.clear();
    ReadFrom(AData,
             [&](TDataStreamer& AS)
             {
                 TPIObjectStack stack;
                 // Mirrors the order of SaveFlinn: SkipBOM has to run before the first read, then
                 // the version string is taken off by hand, and the rest belongs to the token
                 // loop.
                 AS.SkipBOM();
                 EXPECT_EQ(AS.ReadString(), "1.0");
                 RegisterFlinnReaders(AS, document);
                 AS.RunTokenLoop(stack);
                 // Each object's ">" takes it off the stack, so a complete file leaves nothing
                 // behind. When the loop raises, this check is not reached and the exception goes
                 // on to the test.
                 EXPECT_TRUE(stack.IsEmpty());
                 return 0;
             });
    return document;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Golden bytes and round trips

TEST(DataStreamer, WritesTheFlinnExampleByteForByte)
{
    // Fixes the format itself: a change in the order of properties, in quoting or in number format
    // shows here even if reader and writer still agree with each other.
    EXPECT_EQ(SaveFlinn(FlinnExample()), CFlinnFile);
}

TEST(DataStreamer, ReadsTheFlinnExampleAndSavesTheSameBytes)
{
    const TFlinnDocument document = LoadFlinn(CFlinnFile);
    EXPECT_EQ(document.InputMode, 0);
    EXPECT_EQ(document.DecimalSeparator, ",");
    EXPECT_EQ(document.ThousandSeparator, ".");
    EXPECT_EQ(document.Flinn.Symbol, syDiamondFilled);
    EXPECT_EQ(document.Flinn.SymbolSize, ssNormal);
    EXPECT_EQ(document.Flinn.Color, 255u);
    // Saving what was loaded gives the same bytes, so nothing the file holds is lost or rewritten
    // on the way.
    EXPECT_EQ(SaveFlinn(document), CFlinnFile);
}

TEST(DataStreamer, FileWithoutByteOrderMarkLoadsTheSame)
{
    // Cuts off the three bytes of the mark; the data then begins with the quote of "1.0", and
    // SkipBOM must leave that in place.
    const TFlinnDocument document = LoadFlinn(CFlinnFile.mid(3));
    EXPECT_EQ(document.Flinn.Symbol, syDiamondFilled);
    EXPECT_EQ(document.DecimalSeparator, ",");
}

TEST(DataStreamer, WritesValuePropertiesOfTheExamples)
{
    const QByteArray bytes = Written(
        [](TDataStreamer& AS)
        {
            AS.WriteToken(dstPropertyStart);
            AS.WriteName("Values");
            // An orientation list is its count followed by pairs of azimuth and dip. Two
            // orientations therefore give five values: 2, 120, 35, 300.5 and 10.
            AS.WriteLinearValues({TLinear::Create(120, 35), TLinear::Create(300.5, 10)});
            AS.WriteToken(dstPropertyEnd);
            AS.WriteToken(dstPropertyStart);
            AS.WriteName("Value");
            AS.WriteFloat(2.5);
            AS.WriteToken(dstPropertyEnd);
            // Inside quotes a semicolon and the angle brackets stay as they are, and just the
            // quote is doubled: "ja" in the text becomes ""ja"" in the file.
            WriteStringProperty(AS, "Text", "Er sagte \"ja\"; dann <nein>");
        });
    EXPECT_EQ(bytes, QByteArray("{Values;2;120;35;300.5;10;}{Value;2.5;}{Text;\"Er sagte \"\"ja\"\"; dann <nein>\";}"));
}

TEST(DataStreamer, ReadsAnOrientationList)
{
    // Begins with one orientation in it, so the size of 2 after the read shows that the list is
    // replaced and not appended to.
    std::vector<TLinear> values{TLinear::Create(1, 1)};
    ReadFrom("2;120;35;300.5;10;", [&](TDataStreamer& AS) { return AS.ReadLinearValues(values); });
    ASSERT_EQ(values.size(), 2u);
    EXPECT_DOUBLE_EQ(values[0].Alpha(), 120);
    EXPECT_DOUBLE_EQ(values[0].Phi(), 35);
    EXPECT_DOUBLE_EQ(values[1].Alpha(), 300.5);
    EXPECT_DOUBLE_EQ(values[1].Phi(), 10);

    // A count of zero or below empties the list. It still holds the two values from above at this
    // point, so an early return that left it alone would show.
    for (const char* empty : {"0;", "-3;"})
    {
        ReadFrom(empty, [&](TDataStreamer& AS) { return AS.ReadLinearValues(values); });
        EXPECT_TRUE(values.empty()) << empty;
    }
}

TEST(DataStreamer, OrientationListWithADamagedCountFailsCleanly)
{
    std::vector<TLinear> values;
    // A count far beyond the data: the pairs present are read, then the bytes run out.
    EXPECT_EQ(MessageOf<EReadError>(
                  [&] { ReadFrom("2000000000;1;2;", [&](TDataStreamer& AS) { return AS.ReadLinearValues(values); }); }),
              "Stream read error");
    // The pair (1, 2) was stored before the data ended, so a failed read leaves the list partly
    // filled. A caller cannot count on its old content after the exception.
    EXPECT_EQ(values.size(), 1u);
    // 2147483648 is one more than a signed 32-bit number holds, so the count itself is refused
    // instead of wrapping to a negative one, which would read as an empty list.
    EXPECT_THROW(ReadFrom("2147483648;", [&](TDataStreamer& AS) { return AS.ReadLinearValues(values); }), ERangeError);
}

TEST(DataStreamer, SaveLoadSaveKeepsEveryByteAcrossChunkedWrites)
{
    // Large enough that the writer hands its bytes to the device in several chunks.
    TFuzzDocument document;
    // The lowest 64-bit number has no positive counterpart, which makes it the hardest integer for
    // code that reads digits first and applies the sign afterwards.
    document.Count = std::numeric_limits<std::int64_t>::min();
    document.Flag = true;
    document.DataType = dtPlane;
    document.KalottenMode = kmManual;
    document.IsolinienMode = imManual;
    for (int i = 0; i < 100000; ++i)
    {
        // The remainder keeps the dip below 90 degrees while the azimuth grows far beyond a full
        // turn, giving many values with different numbers of digits.
        document.Values.push_back(TLinear::Create(i * 0.37, std::fmod(i * 1.3, 90.0)));
    }
    for (const char* text : {"", "\"", "a\"\"b;<>{}", "Zeile 1\r\nZeile 2", "Grüße"})
    {
        auto item = std::make_unique<TFuzzItem>();
        item->Text = text;
        item->Value = -1.25e-7;
        // The highest bit is set, so as a signed 32-bit number this colour is negative. It must
        // come back as the same 32 bits.
        item->Color = 0x80000005u;
        item->Symbol = syCircleFilled;
        item->SymbolSize = ssLarge;
        document.Items.push_back(std::move(item));
    }
    // Replaces the text of the last item by 3 * 1048576 = 3145728 quotes. As each is doubled, this
    // one string takes 6291456 bytes in the file, and with so many quotes a pair is likely to fall
    // on both sides of a chunk border.
    document.Items.back()->Text = std::string(3 << 20, '"');

    const QByteArray first = SaveFuzzDocument(document);
    TFuzzDocument loaded;
    LoadFuzzDocument(first, loaded);
    EXPECT_EQ(loaded.Count, document.Count);
    EXPECT_TRUE(loaded.Flag);
    EXPECT_EQ(loaded.DataType, dtPlane);
    EXPECT_EQ(loaded.KalottenMode, kmManual);
    EXPECT_EQ(loaded.IsolinienMode, imManual);
    ASSERT_EQ(loaded.Values.size(), document.Values.size());
    // The text form may round the last digits, so the values are compared with a tolerance. The
    // comparison of the bytes at the end is exact: what was read must print the same way again.
    EXPECT_NEAR(loaded.Values[12345].Alpha(), document.Values[12345].Alpha(), 1e-9);
    ASSERT_EQ(loaded.Items.size(), document.Items.size());
    for (std::size_t i = 0; i < loaded.Items.size(); ++i)
    {
        EXPECT_EQ(loaded.Items[i]->Text, document.Items[i]->Text) << i;
        EXPECT_EQ(loaded.Items[i]->Value, -1.25e-7);
        EXPECT_EQ(loaded.Items[i]->Color, 0x80000005u);
        EXPECT_EQ(loaded.Items[i]->Symbol, syCircleFilled);
        EXPECT_EQ(loaded.Items[i]->SymbolSize, ssLarge);
    }
    EXPECT_EQ(SaveFuzzDocument(loaded), first);
}

// ---------------------------------------------------------------------------------------------
// Values

TEST(DataStreamer, NumbersUseAPointWhateverTheLocale)
{
    // With these rules a locale-aware conversion would print 1234567.25 as "1.234.567,25": a
    // grouping of "\3" means groups of three digits. The file form must show neither the commas
    // nor the groups.
    struct TGermanNumbers : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    const QLocale oldQLocale;
    // The locale object takes over the facet made with new and deletes it, so nothing here has to
    // free it.
    const std::locale oldLocale = std::locale::global(std::locale(std::locale::classic(), new TGermanNumbers));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // A null pointer asks for the current setting without changing it. The result is copied into a
    // string, as a later setlocale call may overwrite the buffer it points to.
    const std::string oldCLocale = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "de_DE.UTF-8"); // when installed; the C++ and Qt locales are German anyway

    const QByteArray bytes = Written(
        [](TDataStreamer& AS)
        {
            for (const double value : {2.5, 1234567.25, -0.001, 1.5e20, 2.5e-10})
            {
                AS.WriteFloat(value);
            }
        });
    double values[5] = {};
    // Reading happens under the German settings too; a reader that followed the locale would take
    // the point for a thousands separator.
    ReadFrom(bytes,
             [&](TDataStreamer& AS)
             {
                 for (double& value : values)
                 {
                     value = AS.ReadFloat();
                 }
                 return 0;
             });

    // The three settings are global to the process. They are put back before the checks, so a
    // failing check neither prints under German rules nor leaves them to the tests that follow.
    std::setlocale(LC_ALL, oldCLocale.c_str());
    QLocale::setDefault(oldQLocale);
    std::locale::global(oldLocale);

    EXPECT_TRUE(bytes.startsWith("2.5;1234567.25;-0.001;")) << bytes.constData();
    EXPECT_FALSE(bytes.contains(',')) << bytes.constData();
    EXPECT_FALSE(bytes.contains('_')) << bytes.constData();
    const double expected[5] = {2.5, 1234567.25, -0.001, 1.5e20, 2.5e-10};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_DOUBLE_EQ(values[i], expected[i]) << i;
    }
}

TEST(DataStreamer, FloatsReadTheFormsWritten)
{
    // Signs, exponents with and without a sign, and 15 digits are accepted, each up to the
    // semicolon, which is consumed but is not part of the number.
    const struct
    {
        const char* Text;
        double Value;
    } cases[] = {
        {"2.5;", 2.5},          {"-7;", -7},
        {"+0.5;", 0.5},         {"1E-7;", 1e-7},
        {"-1.5E+20;", -1.5e20}, {"3.14159265358979;", 3.14159265358979},
    };
    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ(ReadFrom(c.Text, [](TDataStreamer& AS) { return AS.ReadFloat(); }), c.Value) << c.Text;
    }
    // Fifteen significant digits carry every value back within the writer's precision.
    for (const double value : {0.1, 1.0 / 3.0, 123456.789012345, 6.02214076e23, -2.2250738585072014e-300})
    {
        const QByteArray bytes = Written([&](TDataStreamer& AS) { AS.WriteFloat(value); });
        const double back = ReadFrom(bytes, [](TDataStreamer& AS) { return AS.ReadFloat(); });
        // Rounding to 15 significant digits changes a value by at most 5e-15 of its size, so a
        // bound of 1e-14 holds for large and tiny values alike.
        EXPECT_NEAR(back, value, std::abs(value) * 1e-14) << bytes.constData();
    }
}

TEST(DataStreamer, EveryFloatWrittenReadsBackExactly)
{
    // DBL_MAX written with 15 digits (1.79769313486232E+308) read back above the double range, and
    // the file could not be opened again. Values that 15 digits carry stay in the short form.
    const struct
    {
        double Value;
        const char* Text;
    } cases[] = {
        {std::numeric_limits<double>::max(), "1.7976931348623157E+308;"},
        {-std::numeric_limits<double>::max(), "-1.7976931348623157E+308;"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324;"},
        {0.1 + 0.2, "0.30000000000000004;"},
        {2.5, "2.5;"},
        {0.1, "0.1;"},
        {1e300, "1E+300;"},
    };
    for (const auto& c : cases)
    {
        const QByteArray bytes = Written([&](TDataStreamer& AS) { AS.WriteFloat(c.Value); });
        // The text shows which form was chosen. 0.1 reads back exactly from its short form, while
        // 0.1 + 0.2 would come back as 0.3, a different double, and so needs 17 digits:
        // 0.30000000000000004.
        EXPECT_EQ(bytes, QByteArray(c.Text)) << c.Value;
        // Compared exactly and not with EXPECT_DOUBLE_EQ, which would let neighbouring doubles
        // pass and hide the loss of the last digits.
        EXPECT_EQ(ReadFrom(bytes, [](TDataStreamer& AS) { return AS.ReadFloat(); }), c.Value) << bytes.constData();
    }
}

TEST(DataStreamer, DamagedFloatsRaiseTheConversionError)
{
    for (const char* text : {"abc;", "1,5;", "1_000;", ";", "1E999;", "nan;", "inf;"})
    {
        // The run-time library's own conversion error for the text before the ";".
        const std::string value(text, std::strlen(text) - 1);
        // The expected message is taken from StrToFloat at run time, so the test demands that the
        // streamer passes on the same error with the same text. For ";" the value is empty, and
        // the message must contain an empty pair of quotes.
        const std::string expected = MessageOf<EConvertError>([&] { StrToFloat(value); });
        EXPECT_NE(expected.find("\"" + value + "\""), std::string::npos);
        EXPECT_EQ(MessageOf<EConvertError>([&] { ReadFrom(text, [](TDataStreamer& AS) { return AS.ReadFloat(); }); }),
                  expected)
            << text;
    }
    // Without the closing semicolon the number may be cut short: "2.5" could be the start of
    // "2.57". That is a read error, not a conversion error.
    EXPECT_THROW(ReadFrom("2.5", [](TDataStreamer& AS) { return AS.ReadFloat(); }), EReadError);
}

TEST(DataStreamer, NonFiniteFloatsRefuseTheSave)
{
    const struct
    {
        double Value;
        const char* Message;
    } cases[] = {
        {std::numeric_limits<double>::quiet_NaN(),
         "TDataStreamer.WriteFloat: Der Wert NaN kann nicht gespeichert werden."},
        {std::numeric_limits<double>::infinity(),
         "TDataStreamer.WriteFloat: Der Wert +Inf kann nicht gespeichert werden."},
        {-std::numeric_limits<double>::infinity(),
         "TDataStreamer.WriteFloat: Der Wert -Inf kann nicht gespeichert werden."},
    };
    for (const auto& c : cases)
    {
        // Stays empty because the exception leaves Written before the assignment. A value the
        // reader would not accept, such as "nan;" above, is thus stopped when saving.
        QByteArray bytes;
        EXPECT_EQ(
            MessageOf<EDataStreamer>([&] { bytes = Written([&](TDataStreamer& AS) { AS.WriteFloat(c.Value); }); }),
            c.Message);
        EXPECT_TRUE(bytes.isEmpty());
    }
}

TEST(DataStreamer, IntegersReadEveryValueTheWriterWrites)
{
    // Both ends of the 64-bit range are included; the lowest value is the one whose digits alone
    // exceed the highest positive number.
    for (const std::int64_t value :
         {std::int64_t(0), std::int64_t(-5), std::int64_t(1234567890123), std::numeric_limits<std::int64_t>::max(),
          std::numeric_limits<std::int64_t>::min()})
    {
        const QByteArray bytes = Written([&](TDataStreamer& AS) { AS.WriteInteger(value); });
        EXPECT_EQ(bytes, QByteArray::number(qint64(value)) + ";");
        EXPECT_EQ(ReadFrom(bytes, [](TDataStreamer& AS) { return AS.ReadInteger(); }), value);
    }
    // Forms the writer does not produce but the reader takes: no digits at all, even after a sign,
    // count as 0, and leading zeros are ignored.
    const struct
    {
        const char* Text;
        std::int64_t Value;
    } cases[] = {{";", 0}, {"+7;", 7}, {"-0;", 0}, {"-;", 0}, {"007;", 7}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(ReadFrom(c.Text, [](TDataStreamer& AS) { return AS.ReadInteger(); }), c.Value) << c.Text;
    }
}

TEST(DataStreamer, DamagedIntegersRaise)
{
    // Returns an action instead of reading at once, so that MessageOf and EXPECT_THROW can run it
    // inside their own try block. The captured pointer refers to a string literal and stays valid.
    const auto read = [](const char* AText)
    { return [=] { ReadFrom(AText, [](TDataStreamer& AS) { return AS.ReadInteger(); }); }; };
    // A sign is taken as the first byte alone. The message gives the code of the offending byte
    // and the byte itself: '+' is 43, '-' is 45 and '.' is 46.
    EXPECT_EQ(MessageOf<Exception>(read("1+;")), "Unerwarteter Dateiinhalt in TDataStreamer.ReadInteger: 43 = ord(+)");
    EXPECT_EQ(MessageOf<Exception>(read("--1;")), "Unerwarteter Dateiinhalt in TDataStreamer.ReadInteger: 45 = ord(-)");
    EXPECT_EQ(MessageOf<Exception>(read("1.5;")), "Unerwarteter Dateiinhalt in TDataStreamer.ReadInteger: 46 = ord(.)");
    // A byte that is no text on its own shows as an escape.
    EXPECT_EQ(MessageOf<Exception>(read("\xC4;")),
              "Unerwarteter Dateiinhalt in TDataStreamer.ReadInteger: 196 = ord(\\xC4)");
    // One above the highest and one below the lowest 64-bit value, then a number far longer than
    // either. They must raise instead of wrapping around to another number.
    EXPECT_THROW(read("9223372036854775808;")(), EIntOverflow);
    EXPECT_THROW(read("-9223372036854775809;")(), EIntOverflow);
    EXPECT_THROW(read("99999999999999999999999;")(), EIntOverflow);
    EXPECT_EQ(MessageOf<EReadError>(read("12")), "Stream read error");
}

TEST(DataStreamer, BooleansColoursAndEnumerations)
{
    // A boolean is written 0 or 1: any other number was once read as true and saved back as 1.
    EXPECT_TRUE(ReadFrom("1;", [](TDataStreamer& AS) { return AS.ReadBoolean(); }));
    EXPECT_FALSE(ReadFrom("0;", [](TDataStreamer& AS) { return AS.ReadBoolean(); }));
    for (const char* other : {"2;", "-1;", "2147483647;", "2147483648;"})
        EXPECT_THROW(ReadFrom(other, [](TDataStreamer& AS) { return AS.ReadBoolean(); }), EFileRangeError) << other;
    // Colours are written signed and were written unsigned: both forms of 32 bits read as the
    // same colour, and anything beyond them is refused instead of cut to its low 32 bits.
    const auto color = [](const char* AText)
    { return ReadFrom(AText, [](TDataStreamer& AS) { return AS.ReadColor(); }); };
    // As a signed number -1 has all 32 bits set, the same bits as 4294967295 without a sign, so
    // both give 0xFFFFFFFF.
    EXPECT_EQ(color("-1;"), 0xFFFFFFFFu);
    EXPECT_EQ(color("4294967295;"), 0xFFFFFFFFu);
    EXPECT_EQ(color("-2147483648;"), 0x80000000u);
    // The values just outside both ends, and more. 4294967551 is 4294967296 + 255: cut to 32 bits
    // it would pass as 255, a plain red.
    for (const char* beyond : {"4294967296;", "4294967551;", "-2147483649;", "99999999999;"})
        EXPECT_THROW(color(beyond), EFileRangeError) << beyond;
    // The highest number each enumeration accepts; the next test takes the numbers one beyond.
    EXPECT_EQ(ReadFrom("7;", [](TDataStreamer& AS) { return AS.ReadSymbol(); }), syCircleFilled);
    EXPECT_EQ(ReadFrom("2;", [](TDataStreamer& AS) { return AS.ReadSymbolSize(); }), ssLarge);
    EXPECT_EQ(ReadFrom("1;", [](TDataStreamer& AS) { return AS.ReadDataType(); }), dtPlane);
    EXPECT_EQ(ReadFrom("1;", [](TDataStreamer& AS) { return AS.ReadKalottenMode(); }), kmManual);
    EXPECT_EQ(ReadFrom("1;", [](TDataStreamer& AS) { return AS.ReadIsolinienMode(); }), imManual);
}

TEST(DataStreamer, EnumerationsOutOfRangeRaise)
{
    using TReader = std::function<void(TDataStreamer&)>;
    // Each row holds a reader, a number just outside its range, and the full message. The wording
    // and even the spelling of the class name differ between the readers, so the texts are
    // compared as they are and not built from a pattern.
    const struct
    {
        const char* Name;
        TReader Read;
        const char* Text;
        const char* Message;
    } cases[] = {
        {"Symbol", [](TDataStreamer& AS) { AS.ReadSymbol(); }, "8;",
         "Unerwartetes Symbol (8) in TDataStreamer.ReadSymbol"},
        {"Symbol", [](TDataStreamer& AS) { AS.ReadSymbol(); }, "-1;",
         "Unerwartetes Symbol (-1) in TDataStreamer.ReadSymbol"},
        {"SymbolSize", [](TDataStreamer& AS) { AS.ReadSymbolSize(); }, "3;",
         "Unerwartetes Symbol (3) in TDataStreamer.ReadSymbolSize"},
        {"DataType", [](TDataStreamer& AS) { AS.ReadDataType(); }, "2;",
         "TDatastreamer.ReadDatatype: gelesener Wert (2) kann nicht in Datentyp umgewandelt werden"},
        {"KalottenMode", [](TDataStreamer& AS) { AS.ReadKalottenMode(); }, "2;",
         "TDataStreamer.ReadKalottenMode: Kann gelesenen Wert (2) nicht in KalottenMode umwandeln."},
        {"IsolinienMode", [](TDataStreamer& AS) { AS.ReadIsolinienMode(); }, "-1;",
         "TDataStreamer.ReadIsoLinienMode: Kann gelesenen Wert (-1) nicht in IsolinienMode umwandeln."},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(MessageOf<Exception>(
                      [&]
                      {
                          ReadFrom(c.Text,
                                   [&](TDataStreamer& AS)
                                   {
                                       c.Read(AS);
                                       return 0;
                                   });
                      }),
                  c.Message)
            << c.Name;
        // Beyond 32 bits the value is not even an ordinal.
        EXPECT_THROW(ReadFrom("4294967296;",
                              [&](TDataStreamer& AS)
                              {
                                  // 4294967296 is two to the power of 32. Cut to 32 bits it would
                                  // become 0, a valid value, so the range has to be checked before
                                  // the number is narrowed.
                                  c.Read(AS);
                                  return 0;
                              }),
                     ERangeError)
            << c.Name;
    }
}

TEST(DataStreamer, StringsFollowTheQuoteStateMachine)
{
    // The value ends at the first semicolon outside quotes once a quote was seen. The first quote
    // opens the text; one that opens it again adds a quote to the value. For "a"x"b" this means:
    // open, a, close, x, open again and add a quote, b, close, which gives ax"b. A doubled quote
    // is the same step with nothing in between.
    const struct
    {
        const char* Text;
        std::string Value;
    } cases[] = {
        {"\"\";", ""},
        {"\"a\"\"b\";", "a\"b"},
        {"\"\"\"\";", "\""},
        {"\"a;b\";", "a;b"},
        {"\"<{}>\r\n\";", "<{}>\r\n"},
        {"x;\"a\";", "x;a"}, // bytes before the opening quote belong to the value
        {"\"a\"x\"b\";", "ax\"b"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ReadFrom(c.Text, [](TDataStreamer& AS) { return AS.ReadString(); }), c.Value) << c.Text;
    }
    // A closing quote does not end the value, as a second one may follow. Without the semicolon
    // the reader cannot tell, so "abc" in quotes at the end of the data is a read error too.
    for (const char* truncated : {"", "\"abc", "\"abc\"", "\"a\"\""})
    {
        EXPECT_THROW(ReadFrom(truncated, [](TDataStreamer& AS) { return AS.ReadString(); }), EReadError) << truncated;
    }
}

TEST(DataStreamer, NamesAreLettersDigitsAndUnderscores)
{
    // A digit may follow but not lead, while an underscore may do both. A name of no bytes is
    // accepted, so callers can meet an empty one.
    EXPECT_EQ(ReadFrom("Ab_09;", [](TDataStreamer& AS) { return AS.ReadName(); }), "Ab_09");
    EXPECT_EQ(ReadFrom("_1;", [](TDataStreamer& AS) { return AS.ReadName(); }), "_1");
    EXPECT_EQ(ReadFrom(";", [](TDataStreamer& AS) { return AS.ReadName(); }), "");
    const auto read = [](const char* AText)
    { return [=] { ReadFrom(AText, [](TDataStreamer& AS) { return AS.ReadName(); }); }; };
    // The message names ReadValueName although ReadName was called. "1a" fails at its first byte,
    // 49, and "a b" at the blank, 32.
    EXPECT_EQ(MessageOf<Exception>(read("1a;")),
              "Unerwarteter Dateiinhalt in TDataStreamer.ReadValueName: 49 = ord(1)");
    EXPECT_EQ(MessageOf<Exception>(read("a b;")),
              "Unerwarteter Dateiinhalt in TDataStreamer.ReadValueName: 32 = ord( )");
    EXPECT_THROW(read("abc")(), EReadError);
}

// ---------------------------------------------------------------------------------------------
// Byte-order mark and tokens

TEST(DataStreamer, ByteOrderMarkOnlyAtTheStart)
{
    EXPECT_EQ(Written([](TDataStreamer& AS) { AS.WriteBOM(); }), CBOM);
    EXPECT_EQ(MessageOf<EDataStreamer>(
                  []
                  {
                      Written(
                          [](TDataStreamer& AS)
                          {
                              // A single name before the mark is enough for the refusal, even
                              // though Written has not flushed anything to the buffer yet.
                              AS.WriteName("a");
                              AS.WriteBOM();
                          });
                  }),
              "TDataStreamer.WriteBOM: Es wurden bereits Daten in den Stream geschrieben.");

    // Fewer than three bytes, or three other bytes, are read from position 0.
    for (const QByteArray& data : {QByteArray("<>"), QByteArray("\xEF\xBB<"), QByteArray()})
    {
        const auto token = ReadFrom(data,
                                    [](TDataStreamer& AS)
                                    {
                                        AS.SkipBOM();
                                        return AS.ReadToken();
                                    });
        // The second input shows that nothing is lost: its first two bytes match the mark, yet the
        // next token is an error for the byte EF. Had these two been dropped, the "<" after them
        // would give an object start.
        EXPECT_EQ(token, data.isEmpty() ? dstStreamEnd : data.startsWith('<') ? dstObjectStart : dstError);
    }
    const std::string skipMessage = "TDataStreamer.SkipBOM: Es wurden bereits Daten aus dem Stream gelesen.";
    EXPECT_EQ(MessageOf<EDataStreamer>(
                  []
                  {
                      ReadFrom("<>",
                               [](TDataStreamer& AS)
                               {
                                   AS.ReadToken();
                                   AS.SkipBOM();
                                   return 0;
                               });
                  }),
              skipMessage);
    QByteArray data("x<>");
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // The device stands at byte 1 before the streamer exists. The streamer has read nothing
    // itself, so the refusal has to come from the position of the device.
    buffer.seek(1);
    TDataStreamer streamer(&buffer, nullptr);
    EXPECT_EQ(MessageOf<EDataStreamer>([&] { streamer.SkipBOM(); }), skipMessage);
}

TEST(DataStreamer, TokensMapToTheirBytes)
{
    EXPECT_EQ(Written(
                  [](TDataStreamer& AS)
                  {
                      for (const auto token : {dstObjectStart, dstPropertyStart, dstPropertyEnd, dstObjectEnd})
                      {
                          AS.WriteToken(token);
                      }
                  }),
              QByteArray("<{}>"));
    // The end of the stream is something the reader reports and has no byte of its own, so it
    // cannot be written. The number in the message is the value of the token.
    EXPECT_EQ(MessageOf<Exception>([] { Written([](TDataStreamer& AS) { AS.WriteToken(dstStreamEnd); }); }),
              "Unerwartetes Token in TDataStreamer.WriteToken (4)");
    const auto tokens = ReadFrom("<>{} ",
                                 [](TDataStreamer& AS)
                                 {
                                     std::vector<TDataStreamToken> result;
                                     // Seven reads on five bytes: four structure tokens, an error
                                     // for the blank, then the end twice. Asking again after the
                                     // end is allowed and gives the end again.
                                     for (int i = 0; i < 7; ++i)
                                     {
                                         result.push_back(AS.ReadToken());
                                     }
                                     return result;
                                 });
    EXPECT_EQ(tokens, (std::vector<TDataStreamToken>{dstObjectStart, dstObjectEnd, dstPropertyStart, dstPropertyEnd,
                                                     dstError, dstStreamEnd, dstStreamEnd}));
}

TEST(DataStreamer, StrayBytesBetweenTokensFailTheLoad)
{
    // Blanks and line breaks are not skipped between tokens, neither behind the last object nor
    // between a name and a property. A file laid out by hand for easier reading therefore does not
    // load.
    for (const QByteArray& data :
         {CFlinnFile + " ", CFlinnFile + "\n", QByteArray("\"1.0\";<TPlotInfoFlinnHsue; {InputMode;0;}>")})
    {
        EXPECT_EQ(MessageOf<Exception>([&] { LoadFlinn(data); }), "Fehler in LoadFromStream");
    }
}

// ---------------------------------------------------------------------------------------------
// Skipping what has no reader

TEST(DataStreamer, UnknownObjectsAndPropertiesAreSkippedWhole)
{
    // The unknown parts hold structure bytes inside quotes, several values in a property, and
    // objects within objects. Skipping has to follow quotes and nesting to find the matching end.
    // The known properties placed after each of them show that reading resumes at the right byte
    // with the right object on the stack.
    const QByteArray data = "\"1.0\";<TPlotInfoFlinnHsue;{Later;\"}>{<\";1;2.5;}{InputMode;1;}"
                            "<Future;7;\"x\";{A;\">}\";}<Nested;{B;1;}<Deeper;>>{C;\"<\";}>"
                            "{DecimalSeparator;\";\";}<Flinn;{Symbol;5;}{Unknown;;}>>";
    const TFlinnDocument document = LoadFlinn(data);
    EXPECT_EQ(document.InputMode, 1);
    EXPECT_EQ(document.DecimalSeparator, ";");
    EXPECT_EQ(document.Flinn.Symbol, sySquareFilled);
}

// A file whose every object the program reads refuses one it does not know: a damaged name, whose
// content would be gone without a word and, with the next save, from the file.
TEST(DataStreamer, AnUnknownObjectIsRefusedWhereEveryObjectIsKnown)
{
    const QByteArray data = "\"1.0\";<TPlotInfoFlinnHsue;{InputMode;1;}{Unknown;;}<Future;{A;1;}>>";
    // Caught by hand instead of through MessageOf, since the position in the exception is checked
    // as well as its text.
    try
    {
        ReadFrom(data,
                 [&](TDataStreamer& AS)
                 {
                     TFlinnDocument document;
                     TPIObjectStack stack;
                     AS.SkipBOM();
                     AS.ReadString();
                     RegisterFlinnReaders(AS, document);
                     // Has to be set before the loop runs. It concerns objects: the unknown
                     // property in front of the object is still skipped, otherwise the message
                     // would not name "Future".
                     AS.SetRefusesUnknownObjects(true);
                     AS.RunTokenLoop(stack);
                     return 0;
                 });
        ADD_FAILURE() << "read";
    }
    catch (const EFileSyntax& e)
    {
        EXPECT_STREQ(e.what(), "Unbekanntes Objekt „Future“");
        // The position is the offset of the name itself, one byte behind the "<", counted from the
        // start of the data.
        EXPECT_EQ(e.Position(), data.indexOf("Future"));
    }
}

TEST(DataStreamer, StructureBytesOutOfPlaceWhileSkippingRaise)
{
    // The number in the message is the code of the byte: 60 is "<", 62 is ">", 123 is "{" and 125
    // is "}". Outside quotes a property being skipped may not contain an opening byte or the end
    // of an object, and an object may not contain the end of a property that was never opened.
    const struct
    {
        const char* Content;
        const char* Message;
    } cases[] = {
        {"{Later;1<;}", "Unerwartetes Zeichen in Stream (60)"},
        {"{Later;1>;}", "Unerwartetes Zeichen in Stream (62)"},
        {"{Later;{;}", "Unerwartetes Zeichen in Stream (123)"},
        {"<Future;{A;<>}>", "Unerwartetes Zeichen in Stream (60)"},
        {"<Future;{A;{}>", "Unerwartetes Zeichen in Stream (123)"},
        {"<Future;}>", "Unerwartetes Zeichen in Stream (125)"},
    };
    for (const auto& c : cases)
    {
        const QByteArray data = QByteArray("\"1.0\";<TPlotInfoFlinnHsue;") + c.Content + ">";
        EXPECT_EQ(MessageOf<Exception>([&] { LoadFlinn(data); }), c.Message) << c.Content;
    }
    // An unknown object that never closes, and quotes that never close. The bytes after an open
    // quote belong to the text, so the "}" or ">" there ends nothing and the data runs out.
    for (const char* truncated : {"\"1.0\";<Future;<A;>", "\"1.0\";{Later;\"}", "\"1.0\";<Future;\">"})
    {
        EXPECT_EQ(MessageOf<EReadError>([&] { LoadFlinn(truncated); }), "Stream read error") << truncated;
    }
}

// A file cut right behind a property or a nested object has nothing damaged to stumble over; it
// must fail all the same, or a save after the load would keep only the part before the cut.
TEST(DataStreamer, FileCutBetweenTokensIsAReadError)
{
    int cuts = 0;
    // Tries each length short of the whole file, so the final ">" of the document is not among the
    // cuts.
    for (qsizetype length = 1; length < CFlinnFile.size(); ++length)
    {
        const char last = CFlinnFile.at(length - 1);
        // Just the places right behind a closing byte are wanted, where the part before the cut
        // consists of whole tokens.
        if (last != CEndPropertyToken && last != CEndObjectToken)
        {
            continue;
        }
        ++cuts;
        const QByteArray cut = CFlinnFile.left(length);
        EXPECT_EQ(MessageOf<EReadError>([&] { LoadFlinn(cut); }), "Stream read error") << cut.constData();
    }
    EXPECT_EQ(cuts, 8); // behind each of the seven properties and behind the nested object
}

// ---------------------------------------------------------------------------------------------
// Registries and the object stack

TEST(DataStreamer, WritersServeExactlyTheirClass)
{
    // The writer of the base class could handle this object, as its cast would succeed. The lookup
    // by exact class name still refuses, because the file would then hold a base object and lose
    // what the subclass is.
    TDerivedSettings derived;
    QByteArray bytes;
    EXPECT_EQ(MessageOf<EDataStreamer>(
                  [&]
                  {
                      bytes = Written(
                          [&](TDataStreamer& AS)
                          {
                              RegisterFlinnWriters(AS);
                              AS.WriteObject(derived, "Flinn");
                          });
                  }),
              "Kein Handler für TDerivedSettings registriert.");
    // The exception leaves Written before it returns, so the assignment does not take place.
    EXPECT_TRUE(bytes.isEmpty());

    Written(
        [](TDataStreamer& AS)
        {
            RegisterFlinnWriters(AS);
            EXPECT_TRUE(AS.IsObjectWriterRegistered("TFlinnSettings"));
            EXPECT_FALSE(AS.IsObjectWriterRegistered("TDerivedSettings"));
            // Asking for a missing handler gives an empty function and raises nothing; callers
            // have to test it before the call.
            EXPECT_FALSE(AS.GetObjectWriter("TDerivedSettings"));
            // A second registration raises instead of replacing the first. The check is made by
            // name, so an empty handler is refused as well.
            EXPECT_EQ(MessageOf<EDataStreamer>([&] { AS.RegisterObjectWriter("TFlinnSettings", {}); }),
                      "Handler für TFlinnSettings bereits registriert.");
            // An empty function counts as registered, and names differ by case: "symbol" is not
            // "Symbol".
            AS.RegisterReader("Symbol", {});
            EXPECT_TRUE(AS.IsReaderRegistered("Symbol"));
            EXPECT_FALSE(AS.IsReaderRegistered("symbol"));
            EXPECT_FALSE(AS.GetReader("Color"));
            EXPECT_EQ(MessageOf<EDataStreamer>([&] { AS.RegisterReader("Symbol", {}); }),
                      "Für Symbol wurde bereits ein Reader registriert.");
        });
}

TEST(DataStreamer, PrettyNamesNameObjectsWrittenWithoutName)
{
    TPrettyNameDictionary names;
    names.Add("TPlotInfoFlinnHsue", "FlinnNadai");
    names.Add("TFlinnSettings", "Optionen");
    // Entries are found by class name. FindItem returns a null pointer for a class without an
    // entry, whereas GetPrettyName falls back to the class name, so objects without a pretty name
    // can still be written.
    EXPECT_EQ(names.FindItem("TFlinnSettings")->FName, "Optionen");
    EXPECT_EQ(names.FindItem("TDerivedSettings"), nullptr);
    const TDerivedSettings derived;
    EXPECT_EQ(names.GetPrettyName(&derived), "TDerivedSettings");
    // One class has one pretty name: adding another raises and names the rejected one. A null
    // object raises too, as it has no class to ask for.
    EXPECT_EQ(MessageOf<EVLTException>([&] { names.Add("TFlinnSettings", "Andere"); }),
              "TPrettyNameDictionary.Add: Klasse für Name Andere bereits registriert");
    EXPECT_EQ(MessageOf<EVLTException>([&] { names.GetPrettyName(nullptr); }), "Kein Objekt für PrettyName übergeben.");

    // The document takes its pretty name; the explicitly named settings object keeps "Flinn".
    const QByteArray bytes = SaveFlinn(FlinnExample(), &names);
    EXPECT_TRUE(bytes.startsWith(CBOM + "\"1.0\";<FlinnNadai;{InputMode;0;}")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("<Flinn;{Symbol;3;}")) << bytes.constData();
}

TEST(DataStreamer, ObjectStackLendsItsObjects)
{
    // The stack holds plain pointers and does not own them. The document here is a local variable
    // and its settings a member of it, so a stack that deleted what it pops would break this test.
    TPIObjectStack stack;
    // On an empty stack Pop and GetTOS return a null pointer and do not raise, which is what lets
    // a surplus ">" pass during a load.
    EXPECT_EQ(stack.Pop(), nullptr);
    EXPECT_EQ(stack.GetTOS(), nullptr);
    TFlinnDocument document;
    stack.Push(&document);
    stack.Push(&document.Flinn);
    EXPECT_EQ(stack.GetTOS(), &document.Flinn);
    EXPECT_EQ(stack.TOSAs<TFlinnSettings>("Test", "TFlinnSettings"), &document.Flinn);
    EXPECT_EQ(
        MessageOf<Exception>([&] { stack.TOSAs<TFlinnDocument>("ReadInputMode", "TPlotInfoFlinnHsue"); }),
        "ReadInputMode: Es wurde ein Objekt der Klasse TPlotInfoFlinnHsue erwartet, aber TFlinnSettings gefunden.");
    // The failed TOSAs call above took nothing off: the settings are still on top, followed by the
    // document, last in, first out.
    EXPECT_EQ(stack.Pop(), &document.Flinn);
    EXPECT_EQ(stack.Pop(), &document);
    EXPECT_EQ(MessageOf<Exception>([&] { stack.TOSAs<TFlinnDocument>("ReadInputMode", "TPlotInfoFlinnHsue"); }),
              "ReadInputMode: Es wurde ein Objekt der Klasse TPlotInfoFlinnHsue erwartet, aber es wird kein Objekt "
              "gelesen.");
}

TEST(DataStreamer, PropertiesOutsideTheirObjectAreLoadErrors)
{
    // The rows cover a property before any object, one after its object was closed, one for the
    // settings directly in the document, and one for the document inside the settings. The class
    // expected is the text passed by RegisterFlinnReaders; the class found is what ClassName
    // returns.
    const struct
    {
        const char* Data;
        const char* Message;
    } cases[] = {
        {"\"1.0\";{Symbol;3;}", "Test: Es wurde ein Objekt der Klasse TFlinnSettings erwartet, aber es wird kein "
                                "Objekt gelesen."},
        {"\"1.0\";<TPlotInfoFlinnHsue;>{InputMode;1;}",
         "Test: Es wurde ein Objekt der Klasse TFlinnDocument erwartet, aber es wird kein Objekt gelesen."},
        {"\"1.0\";<TPlotInfoFlinnHsue;{Symbol;3;}>",
         "Test: Es wurde ein Objekt der Klasse TFlinnSettings erwartet, aber TPlotInfoFlinnHsue gefunden."},
        {"\"1.0\";<Flinn;{InputMode;3;}>",
         "Test: Es wurde ein Objekt der Klasse TFlinnDocument erwartet, aber TFlinnSettings gefunden."},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(MessageOf<Exception>([&] { LoadFlinn(c.Data); }), c.Message) << c.Data;
    }
    // Surplus ">" pop nothing and do no harm.
    EXPECT_EQ(LoadFlinn("\"1.0\";>>><TPlotInfoFlinnHsue;{InputMode;1;}>>").InputMode, 1);
}

TEST(DataStreamer, DeviceRefusingBytesIsAWriteError)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TDataStreamer streamer(&buffer, nullptr);
    // Raises nothing, though the device is open for reading only: the bytes wait in the streamer,
    // and the refusal shows at the flush. Code that saves has to flush explicitly to learn about
    // such an error.
    streamer.WriteInteger(1);
    EXPECT_EQ(MessageOf<EWriteError>([&] { streamer.Flush(); }), "Stream write error");
}

// Inputs the fuzzer found (and a few built after its pattern): each loads or fails with the load
// error named here, never with a crash, a hang or a huge allocation.
TEST(DataStreamer, FuzzerFindingsLoadOrFailCleanly)
{
    // Maps each stored input to the start of its expected message; an empty text means that it
    // loads. Where the message is that of StrToFloat, it is fetched from there and not repeated.
    const std::map<QString, std::string> expected = {
        {"datatype-out-of-range.bin", "TDatastreamer.ReadDatatype: gelesener Wert (2)"},
        {"deeply-nested-unknown.bin", ""},
        {"empty-float.bin", MessageOf<EConvertError>([] { StrToFloat(""); })},
        {"high-byte-in-name.bin", "Unerwarteter Dateiinhalt in TDataStreamer.ReadValueName: 255 = ord(\\xFF)"},
        {"huge-count-short-data.bin", "Stream read error"},
        {"integer-overflow.bin", "Arithmetic overflow"},
        // The document object never closes: the file was cut short.
        {"loads-items-and-values.bin", "Stream read error"},
        {"nul-in-integer.bin", "Unerwarteter Dateiinhalt in TDataStreamer.ReadInteger: 0 = ord(\\x00)"},
        {"object-in-wrong-parent.bin",
         "ReadItem: Es wurde ein Objekt der Klasse TFuzzDocument erwartet, aber TFuzzItem"},
        {"object-on-empty-stack.bin",
         "ReadItem: Es wurde ein Objekt der Klasse TFuzzDocument erwartet, aber es wird kein Objekt gelesen."},
        {"one-byte.bin", "Stream read error"},
        {"property-on-empty-stack.bin", "ReadColor: Es wurde ein Objekt der Klasse TFuzzItem erwartet, aber es wird"},
        {"property-on-wrong-object.bin",
         "ReadSymbol: Es wurde ein Objekt der Klasse TFuzzItem erwartet, aber TFuzzDocument"},
        {"range-check.bin", "An Stelle 30 steht der Wert 92233720368541, erlaubt sind -2147483648 bis 2147483647"},
        {"skip-object-in-property.bin", "Unerwartetes Zeichen in Stream (60)"},
        {"skip-stray-brace.bin", "Unerwartetes Zeichen in Stream (125)"},
        {"surplus-object-ends.bin", ""},
    };
    const QDir dir(VLT_FIXTURES "/streamer");
    const QStringList files = dir.entryList(QDir::Files);
    // Together with the lookup below this ties table and directory to each other: a new input
    // without an entry fails, and so does an entry whose file has gone.
    EXPECT_EQ(std::size_t(files.size()), expected.size());
    for (const QString& name : files)
    {
        SCOPED_TRACE(name.toStdString());
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        const auto outcome = expected.find(name);
        ASSERT_NE(outcome, expected.end());
        TFuzzDocument document;
        if (!outcome->second.empty())
        {
            const std::string message = MessageOf<Exception>([&] { LoadFuzzDocument(data, document); });
            // Compares just as many characters as the table gives, so an entry may stop before the
            // changing or lengthy part of a message.
            EXPECT_EQ(message.substr(0, outcome->second.size()), outcome->second);
            continue;
        }
        LoadFuzzDocument(data, document);
        // The input need not be in the writer's own form, for example when it has surplus object
        // ends. The first save therefore serves as the reference, and loading and saving that once
        // more must not change a byte.
        const QByteArray first = SaveFuzzDocument(document);
        TFuzzDocument reloaded;
        LoadFuzzDocument(first, reloaded);
        EXPECT_EQ(SaveFuzzDocument(reloaded), first);
    }
}
