#include "Model/Base/TextFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

using TLines = std::vector<std::string>;

struct TSplitCase
{
    const char* Name;
    std::string Text;
    TLines Lines;
};

class SplitLinesTest : public testing::TestWithParam<TSplitCase>
{
};

TEST_P(SplitLinesTest, EndsLinesAtEveryLineBreak)
{
    EXPECT_EQ(SplitLines(GetParam().Text), GetParam().Lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitLinesTest,
                         testing::Values(TSplitCase{"Empty", "", {}}, TSplitCase{"NoBreak", "a", {"a"}},
                                         TSplitCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
                                         TSplitCase{"Lf", "a\nb", {"a", "b"}},
                                         TSplitCase{"LoneCr", "a\rb\r", {"a", "b"}},
                                         TSplitCase{"Mixed", "a\r\n\rb\n\nc", {"a", "", "b", "", "c"}},
                                         TSplitCase{"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
                                         TSplitCase{"OnlyBreak", "\r\n", {""}}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST(DecodeTextTest, KeepsUtf8AndReadsOtherBytesAsWindows1252)
{
    // "Flächen" in UTF-8 stays; the same word in Windows-1252 becomes UTF-8.
    EXPECT_EQ(DecodeText("Fl\xC3\xA4"
                         "chen"),
              "Fl\xC3\xA4"
              "chen");
    EXPECT_EQ(DecodeText("Fl\xE4"
                         "chen"),
              "Fl\xC3\xA4"
              "chen");
    // Euro sign and curly quote of the 0x80 block; a valid sequence next to an invalid byte.
    EXPECT_EQ(DecodeText("\x80\x93"), "\xE2\x82\xAC\xE2\x80\x9C");
    EXPECT_EQ(DecodeText("\xC3\xA4\xFC"), "\xC3\xA4\xC3\xBC");
    // A truncated sequence at the end, an overlong form and an encoded surrogate are no UTF-8.
    EXPECT_EQ(DecodeText("a\xC3"), "a\xC3\x83");
    EXPECT_EQ(DecodeText("\xC0\xAF"), "\xC3\x80\xC2\xAF");
    EXPECT_EQ(DecodeText("\xED\xA0\x80"), "\xC3\xAD\xC2\xA0\xE2\x82\xAC");
    // A byte-order mark is dropped at the start only.
    EXPECT_EQ(DecodeText("\xEF\xBB\xBF"
                         "a"),
              "a");
}

TEST(DecodeTextFileTest, ReadsUtf16BehindItsByteOrderMarkAndRefusesBrokenUtf16)
{
    using namespace std::string_literals;
    // "Tä", a character beyond the first plane (a surrogate pair) and a line feed.
    const std::string expected = "T\xC3\xA4\xF0\x9D\x84\x9E\n";
    EXPECT_EQ(DecodeTextFile("\xFF\xFET\0\xE4\0\x34\xD8\x1E\xDD\n\0"s), expected);
    EXPECT_EQ(DecodeTextFile("\xFE\xFF\0T\0\xE4\xD8\x34\xDD\x1E\0\n"s), expected);
    EXPECT_EQ(DecodeTextFile("\xFF\xFE"), "");
    // Other files as DecodeText reads them.
    EXPECT_EQ(DecodeTextFile("\xEF\xBB\xBF"
                             "Fl\xE4"
                             "che"),
              "Fl\xC3\xA4"
              "che");
    // An odd byte at the end, a high surrogate without its low one, a lone low surrogate.
    for (const std::string& broken : {"\xFF\xFE"
                                      "a\0b"s,
                                      "\xFF\xFE\x34\xD8"s,
                                      "\xFF\xFE\x34\xD8"
                                      "a\0"s,
                                      "\xFE\xFF\xDD\x1E\0a"s})
        EXPECT_THROW(DecodeTextFile(broken), ETextDecodeError) << testing::PrintToString(broken);
    // Snippets inside other files keep their bytes whatever they begin with.
    EXPECT_EQ(DecodeText("\xFF\xFE"), "\xC3\xBF\xC3\xBE");
}

TEST(LoadTextLinesTest, ReadsFileAndRaisesWhenMissing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("t.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Titel \xE4\rzwei\r\n");
    file.close();

    EXPECT_EQ(LoadTextLines(path.toStdString()), (TLines{"Titel \xC3\xA4", "zwei"}));
    EXPECT_THROW(LoadTextLines(dir.filePath("fehlt.txt").toStdString()), EFOpenError);
}

} // namespace
