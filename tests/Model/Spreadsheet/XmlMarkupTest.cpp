#include "Model/Spreadsheet/SpreadsheetAdapters.h"
#include "SpreadsheetTestSupport.h"

#include <gtest/gtest.h>

#include <string>

TEST(XmlMarkup, CompleteMarkupPassesWhateverItHolds)
{
    // What writers of workbooks put into their parts, and what XML allows besides.
    const char* const Texts[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<a/>",
        "\xEF\xBB\xBF<a/>",
        "<a b='\"' c=\"'&#x41;&#65;&lt;\" d = \"\" e='&amp;&apos;&quot;&gt;'><b/>&gt;&amp;></a>",
        "<p:a xmlns:p=\"urn:x\" p:b=\"1\"c=\"2\"><p:b_c-d.e/></p:a   >",
        "<a>Grüße: Ä&#xC4;&#196; ]]> &#1;&#xD800;</a>",
        // The last code point, however written.
        "<a b=\"&#1114111;\">&#x10FFFF;&#x10ffff;&#00000000000001114111;&#x0000000010FFFF;</a>",
        "<!-- before --><?pi x=\"1\"?><a><!-- & < -- --><![CDATA[<&]]]]><?pi?></a>",
        "<a>text outside<b/></a> after the root <! & no longer read",
        // Attributes of one name in other namespaces, and in a processing instruction, which the
        // parser passes on.
        "<a p:b=\"1\" q:b=\"2\" b=\"3\" xmlns:p=\"urn:x\" xmlns:q=\"urn:x\"><?pi c=\"1\" c=\"2\"?></a>",
    };
    for (const char* Text : Texts)
        EXPECT_NO_THROW(CheckXmlMarkup(Text, "content.xml")) << Text;
}

TEST(XmlMarkup, BrokenMarkupIsRefusedWithTheByteAndTheReason)
{
    const struct
    {
        const char* Text;
        const char* Error;
    } Cases[] = {
        {"<?xml a=\"&b\"?>;", "bei Byte 9: unvollständiger Verweis"},
        {"<a b=\"&amp;\"&c;\"/>", "bei Byte 12: Name erwartet"},
        {"<a>&amp</a>", "bei Byte 3: unvollständiger Verweis"},
        {"<a>&#x;</a>", "unvollständiger Verweis"},
        {"<a>&#12a;</a>", "unvollständiger Verweis"},
        {"<a>&;</a>", "unvollständiger Verweis"},
        {"<a>& b</a>", "unvollständiger Verweis"},
        // liborcus's parser ended the program on a code point beyond Unicode's last one and threw
        // out of its number conversion beyond 2^31 - 1.
        {"<a>x&#1114112;</a>", "bei Byte 4: Zeichenverweis jenseits von U+10FFFF"},
        {"<a>&#x110000;</a>", "bei Byte 3: Zeichenverweis jenseits von U+10FFFF"},
        {"<a>&#X110000;</a>", "unvollständiger Verweis"},
        {"<a>&#2147483647;</a>", "Zeichenverweis jenseits von U+10FFFF"},
        {"<a>&#x7FFFFFFF;</a>", "Zeichenverweis jenseits von U+10FFFF"},
        {"<a>&#99999999999999999999999;</a>", "Zeichenverweis jenseits von U+10FFFF"},
        {"<a>&#x0000000000110000;</a>", "Zeichenverweis jenseits von U+10FFFF"},
        {"<a b=\"&#x110000;\"/>", "bei Byte 6: Zeichenverweis jenseits von U+10FFFF"},
        {"<?xml a=\"&#1114112;\"?><a/>", "bei Byte 9: Zeichenverweis jenseits von U+10FFFF"},
        {"<a b=\"x", "bei Byte 5: Attributwert ohne Ende"},
        {"<a b='&amp;", "Attributwert ohne Ende"},
        {"<a b=\"<\"/>", "\"<\" in einem Attributwert"},
        {"<a b=x/>", "Attributwert ohne Anführungszeichen"},
        {"<a b/>", "\"=\" nach dem Attributnamen erwartet"},
        {"<a b=\"1\"", "Tag ohne Ende"},
        {"<a><!-- x</a>", "Kommentar ohne Ende"},
        {"<a><![CDATA[ x</a>", "CDATA-Abschnitt ohne Ende"},
        // The parser refused these without a reason, or read "&foo;" as the text "foo;".
        {"<!DOCTYPE a SYSTEM \"a.dtd\"><a/>", "bei Byte 0: eine Dokumenttyp-Deklaration (<!DOCTYPE ...>)"},
        {"<a><!ENTITY e \"v\"></a>", "bei Byte 3: eine Dokumenttyp-Deklaration"},
        {"<a>&foo;</a>", "bei Byte 3: unbekannter Verweis \"&foo;\""},
        {"<a b=\"&nbsp;\"/>", "bei Byte 6: unbekannter Verweis \"&nbsp;\""},
        {"<x:y:z/>", "bei Byte 4: ungültiger Name: ein Doppelpunkt steht nur einmal, zwischen Präfix und Name"},
        {"<:a/>", "bei Byte 1: ungültiger Name"},
        {"<a:/>", "bei Byte 2: ungültiger Name"},
        {"<a b:c:d=\"1\"/>", "bei Byte 6: ungültiger Name"},
        {"<a></a:b:c>", "bei Byte 8: ungültiger Name"},
        {"<a></a", "Ende-Tag ohne \">\""},
        {"< a/>", "Name erwartet"},
        {"<a b=\"1\" c='2' b=\"3\"/>", "bei Byte 15: das Attribut \"b\" steht zweimal im selben Element"},
        {"<a><p:b p:c=\"\" c=\"\" p:c=\"\"></p:b></a>", "bei Byte 20: das Attribut \"p:c\" steht zweimal"},
        {"<a xmlns:p=\"urn:x\" xmlns:p=\"urn:y\"/>", "das Attribut \"xmlns:p\" steht zweimal"},
        {"", "bei Byte 0: kein Element"},
        {"<?xml version=\"1.0\"?>\n<!-- nothing -->  ", "kein Element"},
        {"<a><b></b>", "das Wurzelelement endet nicht"},
        {"<a><!---->", "das Wurzelelement endet nicht"},
    };
    for (const auto& Case : Cases)
    {
        const std::string Message = ErrorOf([&] { CheckXmlMarkup(Case.Text, "xl/workbook.xml"); });
        EXPECT_TRUE(Message.starts_with("beschädigtes XML in \"xl/workbook.xml\" bei Byte "))
            << Case.Text << ": " << Message;
        EXPECT_NE(Message.find(Case.Error), std::string::npos) << Case.Text << ": " << Message;
    }
}

TEST(XmlMarkup, BytesThatAreNoUtf8BecomeReplacementCharacters)
{
    // Each byte that begins no well-formed sequence is replaced on its own; well-formed texts stay
    // as they are, byte for byte.
    const std::string R = "\xEF\xBF\xBD";
    const struct
    {
        const char* Name;
        std::string Text;
        std::string Mended; // empty: unchanged
    } Cases[] = {
        {"empty", "", ""},
        {"ASCII", "Azimut 120", ""},
        {"umlauts, emoji, the replacement character", "Größe 😀 \xEF\xBF\xBD \xEF\xBF\xBF", ""},
        {"byte-order mark of UTF-16",
         "a\xFF\xFE"
         "b",
         "a" + R + R + "b"},
        {"encoded surrogate",
         "c\xED\xA0\x80"
         "d",
         "c" + R + R + R + "d"},
        {"overlong slash", "\xC0\xAF", R + R},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
        {"cut off at the end", "\xE2\x82", R + R},
        {"continuation byte alone, then a good character", "\x80ä", R + "ä"},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        std::string Text = Case.Text;
        EXPECT_EQ(MendUtf8(Text), !Case.Mended.empty());
        EXPECT_EQ(Text, Case.Mended.empty() ? Case.Text : Case.Mended);
    }
}

TEST(XmlMarkup, LineEndsAreReadAsOneLineFeedAndPositionsAreTheFilesOwn)
{
    // A part without a CR, and without raw white space in a value, is read as it is.
    const QByteArray Plain("<a b=\"x y\">c\nd</a>");
    EXPECT_EQ(TXmlPartText(Plain, "content.xml").Text(), Plain.toStdString());

    // The parser's positions in the read text name the bytes of the file: "c" stands at 9 in the
    // file, at 7 once both CRs are gone.
    const TXmlPartText Part(QByteArray("<r>a\r\nb\r\nc\rd</r>"), "content.xml");
    EXPECT_EQ(Part.Text(), "<r>a\nb\nc\nd</r>");
    for (const auto& [Read, InFile] : {std::pair<int, int>{0, 0}, {3, 3}, {4, 5}, {5, 6}, {7, 9}, {8, 10}, {-1, -1}})
        EXPECT_EQ(Part.FileOffset(Read), InFile) << Read;

    // Broken markup is refused as the check refuses it, at the file's byte.
    EXPECT_EQ(ErrorOf([] { TXmlPartText(QByteArray("<r>\r\n\r\n<a b=\"1"), "content.xml"); }),
              "beschädigtes XML in \"content.xml\" bei Byte 12: Attributwert ohne Ende");

    // A reference to a surrogate, which the parser hands on as three bytes that read as no UTF-8,
    // becomes one to U+FFFF, a character XML cannot hold either, in as many bytes.
    const TXmlPartText Surrogates(QByteArray("<r a=\"&#xdfff;\">&#xD800;&#55296;&#x0DBFF;&#057343;&#xD7FF;</r>"),
                                  "content.xml");
    EXPECT_EQ(Surrogates.Text(), "<r a=\"&#xFFFF;\">&#xFFFF;&#65535;&#x0FFFF;&#065535;&#xD7FF;</r>");
}

TEST(XmlMarkup, CharactersXmlCannotHoldBecomeReplacementCharactersAndAreToldApart)
{
    // What the parser hands on of "&#1;", "&#xFFFE;" or a raw control character: the workbook held
    // them silently, and the .ods writer then refused it.
    const std::string R = "\xEF\xBF\xBD";
    const unsigned NotUtf8 = 1u << trNotUtf8;
    const unsigned NotXml = 1u << trNotXml;
    const struct
    {
        const char* Name;
        std::string Text;
        std::string Mended;
        unsigned Repairs;
    } Cases[] = {
        {"tab, line feed, carriage return stay", "a\tb\nc\rd", "a\tb\nc\rd", 0},
        {"byte-order mark stays",
         "\xEF\xBB\xBF"
         "x",
         "\xEF\xBB\xBF"
         "x",
         0},
        {"U+FFFD and U+FFEF stay", R + "\xEF\xBF\xAF", R + "\xEF\xBF\xAF", 0},
        {"NUL", std::string("a\0b", 3), "a" + R + "b", NotXml},
        {"vertical tab and escape", "\x0B\x1B", R + R, NotXml},
        {"U+FFFE and U+FFFF", "\xEF\xBF\xBE\xEF\xBF\xBF", R + R, NotXml},
        {"U+FFFF as the parser gives a surrogate reference, one character", "x\xEF\xBF\xBFy", "x" + R + "y", NotXml},
        {"bytes that are no UTF-8 and a control character", "\xFF\x01", R + R, NotUtf8 | NotXml},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        std::string Text = Case.Text;
        EXPECT_EQ(MendXmlText(Text), Case.Repairs);
        EXPECT_EQ(Text, Case.Mended);
    }
}
