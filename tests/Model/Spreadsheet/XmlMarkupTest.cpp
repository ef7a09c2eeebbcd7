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
        "<a>Grüße: Ä&#xC4;&#196;&unbekannt; ]]> &#1;</a>",
        "<!-- before --><?pi x=\"1\"?><!DOCTYPE a SYSTEM \"a>b.dtd\"><a><!-- & < -- --><![CDATA[<&]]]]><?pi?></a>",
        "<a>text outside<b/></a> after the root <! & no longer read",
    };
    for (const char* Text : Texts)
        EXPECT_NO_THROW(CheckXmlMarkup(Text)) << Text;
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
        {"<a b=\"x", "bei Byte 5: Attributwert ohne Ende"},
        {"<a b='&amp;", "Attributwert ohne Ende"},
        {"<a b=\"<\"/>", "\"<\" in einem Attributwert"},
        {"<a b=x/>", "Attributwert ohne Anführungszeichen"},
        {"<a b/>", "\"=\" nach dem Attributnamen erwartet"},
        {"<a b=\"1\"", "Tag ohne Ende"},
        {"<a><!-- x</a>", "Kommentar ohne Ende"},
        {"<a><![CDATA[ x</a>", "CDATA-Abschnitt ohne Ende"},
        {"<!DOCTYPE a \"x>", "Text ohne Ende"},
        {"<!DOCTYPE a", "Deklaration ohne Ende"},
        {"<a></a", "Ende-Tag ohne \">\""},
        {"< a/>", "Name erwartet"},
        {"", "das Wurzelelement endet nicht"},
        {"<a><b></b>", "das Wurzelelement endet nicht"},
        {"<a><!---->", "das Wurzelelement endet nicht"},
    };
    for (const auto& Case : Cases)
    {
        const std::string Message = ErrorOf([&] { CheckXmlMarkup(Case.Text); });
        EXPECT_TRUE(Message.starts_with("beschädigtes XML bei Byte ")) << Case.Text << ": " << Message;
        EXPECT_NE(Message.find(Case.Error), std::string::npos) << Case.Text << ": " << Message;
    }
}
