// Every text the program shows in German must have an English translation in the catalogue.
// The sources are scanned for the translation calls; each (context, text) is looked up in the
// compiled English catalogue, so the test also checks that the catalogue is built and embedded.

#include "TestFixtures.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QTranslator>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// One lexical unit of a scanned source. A String token holds the decoded body without its quotes,
// so the literal "(" and the bracket ( differ only in Kind.
struct TToken
{
    enum TKind
    {
        Identifier,
        String,
        Punctuation
    } Kind;
    std::string Text;
};

// Decodes the escapes of a C++ string literal body.
std::string Unescape(const std::string& ABody)
{
    std::string Result;
    for (std::size_t I = 0; I < ABody.size(); ++I)
    {
        if (ABody[I] != '\\' || I + 1 == ABody.size())
        {
            Result += ABody[I];
            continue;
        }
        const char C = ABody[++I];
        switch (C)
        {
        case 'n':
            Result += '\n';
            break;
        case 't':
            Result += '\t';
            break;
        case 'r':
            Result += '\r';
            break;
        default:
            // Covers the escaped quote and the escaped backslash: the character after the
            // backslash stands for itself.
            Result += C;
        }
    }
    return Result;
}

// A small C++ lexer: identifiers, string literals (adjacent ones joined) and punctuation; comments,
// character literals, raw strings and numbers are dropped.
std::vector<TToken> Tokenize(const std::string& ASource)
{
    std::vector<TToken> Tokens;
    const std::size_t N = ASource.size();
    std::size_t I = 0;
    // The cast matters for umlauts: their UTF-8 bytes can be negative as char, and isalnum is
    // undefined for such values.
    auto IsIdent = [](char C) { return std::isalnum(static_cast<unsigned char>(C)) || C == '_'; };
    while (I < N)
    {
        const char C = ASource[I];
        if (std::isspace(static_cast<unsigned char>(C)))
            ++I;
        else if (ASource.compare(I, 2, "//") == 0)
            I = std::min(ASource.find('\n', I), N);
        else if (ASource.compare(I, 2, "/*") == 0)
            I = std::min(ASource.find("*/", I + 2), N - 2) + 2;
        else if (C == '"' || C == '\'')
        {
            std::size_t J = I + 1;
            // An escape is skipped as a pair, so the quote in \" does not end the literal.
            while (J < N && ASource[J] != C)
                J += ASource[J] == '\\' ? 2 : 1;
            // Character literals run through the same loop only to be skipped; otherwise the quote
            // in '"' would open a string.
            if (C == '"')
            {
                const std::string Body = Unescape(ASource.substr(I + 1, J - I - 1));
                // Only whitespace and comments, which leave no token, can stand between two
                // literals joined here: "Fenster" " mit Titel" becomes one text, as the compiler
                // sees it, while a comma keeps two arguments apart.
                if (!Tokens.empty() && Tokens.back().Kind == TToken::String)
                    Tokens.back().Text += Body;
                else
                    Tokens.push_back({TToken::String, Body});
            }
            // Without a closing quote J is at or beyond N here, which ends the outer loop.
            I = J + 1;
        }
        else if (IsIdent(C))
        {
            std::size_t J = I;
            while (J < N && IsIdent(ASource[J]))
                ++J;
            const std::string Word = ASource.substr(I, J - I);
            if (J < N && ASource[J] == '"' && (Word == "R" || Word == "u8R" || Word == "LR"))
            {
                // Raw string: R"delimiter( ... )delimiter"
                const std::size_t Open = ASource.find('(', J);
                // The end mark repeats the delimiter between quote and bracket: after R"src( the
                // search is for )src", so a plain )" inside the body does not end it.
                const std::string Close = ")" + ASource.substr(J + 1, Open - J - 1) + "\"";
                I = std::min(ASource.find(Close, Open), N) + Close.size();
            }
            else
            {
                // A word that starts with a digit is a number. Dropping the prefixes u8 and L lets
                // a prefixed literal directly follow its bracket, comma or neighbouring literal,
                // where the joining above and the call patterns below expect it.
                if (!std::isdigit(static_cast<unsigned char>(C)) && Word != "u8" && Word != "L")
                    Tokens.push_back({TToken::Identifier, Word});
                I = J;
            }
        }
        else
        {
            // Both stay whole: the qualifier test in CollectTexts looks for "::" as one token, and
            // the end of "->" must not count as the ">" that drops a pending class in
            // TContextTracker.
            if (ASource.compare(I, 2, "::") == 0 || ASource.compare(I, 2, "->") == 0)
            {
                Tokens.push_back({TToken::Punctuation, ASource.substr(I, 2)});
                I += 2;
            }
            else
            {
                Tokens.push_back({TToken::Punctuation, std::string(1, C)});
                ++I;
            }
        }
    }
    return Tokens;
}

using TEntry = std::pair<std::string, std::string>; // context, German text

// A found text together with the file it came from, which only the failure message needs.
struct TSourceText
{
    TEntry Entry;
    std::string File;
};

// The class whose scope a tr() call is in: the innermost class definition around it, else the
// class of the member function being defined (Class::Method( at file level).
class TContextTracker
{
public:
    void Step(const std::vector<TToken>& T, std::size_t I)
    {
        const auto& Tok = T[I];
        if (Tok.Kind == TToken::Punctuation && Tok.Text == "{")
        {
            ++FDepth;
            // The depth is raised first, so the class is stored with the depth inside its own
            // braces; a class at file level gets 1.
            if (!FPendingClass.empty())
                FClasses.emplace_back(FPendingClass, FDepth);
            FPendingClass.clear();
        }
        else if (Tok.Kind == TToken::Punctuation && Tok.Text == "}")
        {
            // Compared before the depth drops. For TWindow stored with 1, the brace ending an
            // inline method closes depth 2 and leaves it on the stack; the next one closes depth 1
            // and removes it.
            if (!FClasses.empty() && FClasses.back().second == FDepth)
                FClasses.pop_back();
            --FDepth;
        }
        else if (Tok.Kind == TToken::Punctuation && (Tok.Text == ";" || Tok.Text == "(" || Tok.Text == ">"))
            FPendingClass.clear();
        else if (Tok.Kind == TToken::Identifier && (Tok.Text == "class" || Tok.Text == "struct") && I + 1 < T.size() &&
                 T[I + 1].Kind == TToken::Identifier && !(I > 0 && T[I - 1].Text == "enum"))
            FPendingClass = T[I + 1].Text;
        else if (FDepth == 0 && Tok.Kind == TToken::Identifier && I + 3 < T.size() && T[I + 1].Text == "::" &&
                 (T[I + 2].Kind == TToken::Identifier || T[I + 2].Text == "~"))
            FFunctionClass = Tok.Text;
    }

    std::string Context() const { return FClasses.empty() ? FFunctionClass : FClasses.back().first; }

private:
    int FDepth = 0;
    // Name seen after class or struct, waiting for its opening brace. It survives a base class
    // list but is dropped at ";", "(" or ">", so neither a forward declaration nor a template
    // parameter opens a class scope.
    std::string FPendingClass;
    std::string FFunctionClass;
    // Open class definitions, innermost last, each with the depth of its body.
    std::vector<std::pair<std::string, int>> FClasses;
};

// An index past the end yields false, so callers can probe ahead without checking the size.
// Without AText any text of that kind matches.
bool Is(const std::vector<TToken>& T, std::size_t I, TToken::TKind AKind, const char* AText = nullptr)
{
    return I < T.size() && T[I].Kind == AKind && (!AText || T[I].Text == AText);
}

// Context and text of a call with two literal arguments at I: Name ( "ctx" , "text"
bool TwoLiterals(const std::vector<TToken>& T, std::size_t I, TEntry& AEntry)
{
    // What follows the second literal is not looked at, so further arguments do no harm. A
    // declaration or a call with a variable fails here and leaves AEntry untouched.
    if (!(Is(T, I + 1, TToken::Punctuation, "(") && Is(T, I + 2, TToken::String) &&
          Is(T, I + 3, TToken::Punctuation, ",") && Is(T, I + 4, TToken::String)))
        return false;
    AEntry = {T[I + 2].Text, T[I + 4].Text};
    return true;
}

void CollectTexts(const QString& AFileName, std::vector<TSourceText>& ATexts)
{
    QFile File(AFileName);
    if (!File.open(QIODevice::ReadOnly))
        return;
    const std::vector<TToken> T = Tokenize(File.readAll().toStdString());
    TContextTracker Tracker;
    for (std::size_t I = 0; I < T.size(); ++I)
    {
        // Goes before the Identifier filter, since the tracker lives on the braces and other
        // punctuation that the filter skips.
        Tracker.Step(T, I);
        if (T[I].Kind != TToken::Identifier)
            continue;
        const std::string& Name = T[I].Text;
        // True for the name after Class::, as in TWindow::tr, where the qualifier itself is the
        // context.
        const bool Qualified = I >= 2 && T[I - 1].Text == "::" && T[I - 2].Kind == TToken::Identifier;
        TEntry Entry;
        if ((Name == "Tr" && !Qualified) || Name == "QT_TRANSLATE_NOOP" ||
            (Name == "translate" && Qualified && T[I - 2].Text == "QCoreApplication"))
        {
            if (TwoLiterals(T, I, Entry))
                ATexts.push_back({Entry, AFileName.toStdString()});
        }
        else if (Name == "tr" && Is(T, I + 1, TToken::Punctuation, "(") && Is(T, I + 2, TToken::String))
            ATexts.push_back({{Qualified ? T[I - 2].Text : Tracker.Context(), T[I + 2].Text}, AFileName.toStdString()});
    }
}

// Writes a text as a quoted .po string, putting back the escapes that Unescape resolved, so that a
// line break appears as \n within one line.
std::string PoQuoted(const std::string& AText)
{
    std::string Result = "\"";
    for (const char C : AText)
        switch (C)
        {
        case '"':
            Result += "\\\"";
            break;
        case '\\':
            Result += "\\\\";
            break;
        case '\n':
            Result += "\\n";
            break;
        case '\t':
            Result += "\\t";
            break;
        default:
            Result += C;
        }
    return Result + "\"";
}

// The macro has to be a string literal to be joined with "/../..". cleanPath then resolves the
// dots textually: /a/tests/data would give /a.
const QString CSourceRoot = QDir::cleanPath(QStringLiteral(VLT_FIXTURES "/../.."));

std::vector<TSourceText> ProgramTexts()
{
    std::vector<TSourceText> Texts;
    QDirIterator It(CSourceRoot + QStringLiteral("/Program"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (It.hasNext())
        CollectTexts(It.next(), Texts);
    // The main source lies beside the Program directory, so the iterator does not reach it.
    CollectTexts(CSourceRoot + QStringLiteral("/Varvelith.cpp"), Texts);
    return Texts;
}
} // namespace

TEST(Catalogue, ScannerFindsEveryFormOfTranslationCall)
{
    // Holds each accepted form once, plus two that must yield nothing: a call in a comment and one
    // with a variable. The raw string keeps the backslashes, so the scanner has escapes to decode.
    const char* Source = R"src(
        // tr("in a comment") is not a text
        class TWindow : public QWidget
        {
            void Inline() { setWindowTitle(tr("Fenster" " mit Titel")); }
        };
        struct TData;
        void TOther::Method()
        {
            auto A = tr("Zeile \"1\"\n");
            auto B = Tr("Kontext", "Text");
            auto C = QCoreApplication::translate("Zweiter", "Noch ein Text");
            auto D = TWindow::tr("Qualifiziert");
            auto E = tr(Variable);
        }
        static const char* CTable[] = {QT_TRANSLATE_NOOP("Tabelle", "Eintrag")};
    )src";
    // The sample goes through a real file because CollectTexts reads by name. The inner block
    // closes it, and so flushes it, before the scan opens it again.
    const QString FileName = QDir::temp().filePath(QStringLiteral("vlt_catalogue_scan.cpp"));
    {
        QFile File(FileName);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(Source);
    }
    std::vector<TSourceText> Texts;
    CollectTexts(FileName, Texts);
    QFile::remove(FileName);

    std::vector<TEntry> Found;
    for (const auto& Text : Texts)
        Found.push_back(Text.Entry);
    // The order counts as well: entries appear as their calls do in the source.
    const std::vector<TEntry> Expected = {
        {"TWindow", "Fenster mit Titel"}, {"TOther", "Zeile \"1\"\n"}, {"Kontext", "Text"},
        {"Zweiter", "Noch ein Text"},     {"TWindow", "Qualifiziert"}, {"Tabelle", "Eintrag"}};
    EXPECT_EQ(Found, Expected);
}

TEST(Catalogue, EverySourceTextHasAnEnglishTranslation)
{
    // Asked directly and never installed, so the result does not depend on the language the
    // application is running in.
    QTranslator English;
    ASSERT_TRUE(English.load(QStringLiteral(":/i18n/Varvelith.en.qm"))) << "the English catalogue is not embedded";

    const std::vector<TSourceText> Texts = ProgramTexts();
    // CollectTexts passes over a file it cannot open, so a wrong source root would otherwise let
    // the test succeed with nothing checked.
    ASSERT_FALSE(Texts.empty()) << "no translatable texts found under " << CSourceRoot.toStdString();

    std::set<TEntry> Missing;
    std::string Where;
    // translate returns an empty string for an unknown entry. Only then is the entry inserted, and
    // a repeated one is not listed again, so Where names just the first file that uses it.
    for (const auto& Text : Texts)
        if (English.translate(Text.Entry.first.c_str(), Text.Entry.second.c_str()).isEmpty() &&
            Missing.insert(Text.Entry).second)
            Where += "  " + Text.File + ": " + Text.Entry.first + " / " + Text.Entry.second + "\n";

    std::string PoEntries;
    // The set yields the entries sorted by context and then text, whatever order the files were
    // read in. The context is written with a bar after it, as in "Tabelle|".
    for (const auto& [Context, Source] : Missing)
        PoEntries += "msgctxt " + PoQuoted(Context + "|") + "\nmsgid " + PoQuoted(Source) + "\nmsgstr \"\"\n\n";
    EXPECT_TRUE(Missing.empty()) << Missing.size()
                                 << " texts have no English translation in Program/i18n/Varvelith.en.po:\n"
                                 << Where << "Add these entries there and translate them:\n"
                                 << "--- missing entries ---\n"
                                 << PoEntries << "--- end of missing entries ---\n";
}
