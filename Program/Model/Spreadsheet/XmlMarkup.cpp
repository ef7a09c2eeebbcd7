#include "SpreadsheetAdapters.h"

#include "Mathematik/Translate.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <tuple>
#include <vector>

namespace
{
// What a byte is to the check, looked up instead of compared: the check goes through every byte of
// every part, and a sheet of a million cells is some 40 MB of markup.
enum TByteClass : unsigned char
{
    // White space as liborcus's parser skips it: every control character too.
    bcSpace = 1,
    bcNameStart = 2,
    bcNameChar = 4,
    // What ends a run of plain text between tags.
    bcTextStop = 8,
    // What ends a run of plain characters within an attribute value: either quote, "<", a
    // reference, and the white space that an XML processor reads as a space there.
    bcValueStop = 16
};

constexpr std::array<unsigned char, 256> CByteClasses = []
{
    std::array<unsigned char, 256> Classes{};
    for (int Byte = 0; Byte < 256; ++Byte)
    {
        unsigned Class = 0;
        if (Byte <= ' ')
            Class |= bcSpace;
        const bool NameStart = ((Byte | 0x20) >= 'a' && (Byte | 0x20) <= 'z') || Byte == '_' || Byte == ':' || Byte >= 0x80;
        if (NameStart)
            Class |= bcNameStart | bcNameChar;
        if ((Byte >= '0' && Byte <= '9') || Byte == '-' || Byte == '.')
            Class |= bcNameChar;
        if (Byte == '<' || Byte == '&')
            Class |= bcTextStop | bcValueStop;
        if (Byte == '"' || Byte == '\'' || Byte == '\t' || Byte == '\n' || Byte == '\r')
            Class |= bcValueStop;
        Classes[static_cast<std::size_t>(Byte)] = static_cast<unsigned char>(Class);
    }
    return Classes;
}();

bool HasClass(char AChar, TByteClass AClass)
{
    return (CByteClasses[static_cast<unsigned char>(AChar)] & AClass) != 0;
}

bool IsSpace(char AChar)
{
    return HasClass(AChar, bcSpace);
}

bool IsNameStart(char AChar)
{
    return HasClass(AChar, bcNameStart);
}

bool IsNameChar(char AChar)
{
    return HasClass(AChar, bcNameChar);
}

bool IsHexDigit(char AChar)
{
    return (AChar >= '0' && AChar <= '9') || ((AChar | 0x20) >= 'a' && (AChar | 0x20) <= 'f');
}

bool IsSurrogate(char32_t ACodePoint)
{
    return ACodePoint >= 0xD800 && ACodePoint < 0xE000;
}

// The digits of a character reference: where they start, how many, and in what base.
struct TReferenceDigits
{
    std::size_t At = 0;
    std::size_t Count = 0;
    std::uint32_t Base = 10;
};

// Walks the text piece by piece; each step takes the position of a piece and gives the position
// behind it, or fails.
class TMarkupCheck
{
public:
    // AValueBreaks, when given, receives the positions of the raw tabs, line feeds and carriage
    // returns within attribute values, in ascending order; ASurrogates the digits of references to
    // surrogates.
    TMarkupCheck(std::string_view AText, std::string_view APart, std::vector<std::size_t>* AValueBreaks = nullptr,
                 std::vector<TReferenceDigits>* ASurrogates = nullptr)
        : FText(AText), FPart(APart), FValueBreaks(AValueBreaks), FSurrogates(ASurrogates)
    {
    }

    // Up to the end of the root element, where the parser stops.
    void Run() const
    {
        std::size_t At = 0;
        std::int64_t Depth = 0;
        while (At < FText.size())
        {
            const char Char = FText[At];
            // What follows "<" tells the kind of markup.
            const char Next = At + 1 < FText.size() ? FText[At + 1] : '\0';
            if (Char == '&')
                At = Reference(At);
            else if (Char != '<')
                At = TextEnd(At + 1);
            else if (Next == '!' && Starts(At, "<!--"))
                At = Until(At + 4, "-->", QT_TRANSLATE_NOOP("Spreadsheet", "Kommentar ohne Ende"));
            else if (Next == '!' && Starts(At, "<![CDATA["))
                At = Until(At + 9, "]]>", QT_TRANSLATE_NOOP("Spreadsheet", "CDATA-Abschnitt ohne Ende"));
            // The parser reads no document type declaration, and says nothing of why.
            else if (Next == '!')
                Fail(At, QT_TRANSLATE_NOOP("Spreadsheet", "eine Dokumenttyp-Deklaration (<!DOCTYPE ...>), die das "
                                                          "Format nicht vorsieht"));
            else if (Next == '?')
                At = Attributes(Name(At + 2), "?>");
            else if (Next == '/')
            {
                At = Space(Name(At + 2));
                if (At >= FText.size() || FText[At] != '>')
                    Fail(At, QT_TRANSLATE_NOOP("Spreadsheet", "Ende-Tag ohne \">\""));
                if (--Depth <= 0)
                    return;
                ++At;
            }
            else
            {
                const std::size_t End = Attributes(Name(At + 1), ">");
                if (FText[End - 2] != '/')
                    ++Depth;
                else if (Depth == 0)
                    return;
                At = End;
            }
        }
        // Complete markup as well: the parser ends the program where fewer than four bytes follow
        // the start of a comment's or CDATA section's text, which the root's end tag would give.
        if (Depth == 0)
            Fail(At, QT_TRANSLATE_NOOP("Spreadsheet", "kein Element"));
        Fail(At, QT_TRANSLATE_NOOP("Spreadsheet", "das Wurzelelement endet nicht"));
    }

private:
    [[noreturn]] void Fail(std::size_t AAt, const char* AReason) const { FailWith(AAt, Tr("Spreadsheet", AReason)); }
    [[noreturn]] void FailWith(std::size_t AAt, const std::string& AReason) const
    {
        throw ESpreadsheet(DamagedXml(FPart, std::int64_t(AAt), AReason));
    }

    bool Starts(std::size_t AAt, std::string_view AMarkup) const { return FText.substr(AAt).starts_with(AMarkup); }

    // The end of a run of text between tags: the next "<" or reference.
    std::size_t TextEnd(std::size_t AAt) const
    {
        while (AAt < FText.size() && !HasClass(FText[AAt], bcTextStop))
            ++AAt;
        return AAt;
    }

    std::size_t Space(std::size_t AAt) const
    {
        while (AAt < FText.size() && IsSpace(FText[AAt]))
            ++AAt;
        return AAt;
    }

    // A name, with a prefix or without: the parser takes the colon for the end of the prefix, and
    // refuses a name with a second one, or with an empty prefix or name, without saying why.
    std::size_t Name(std::size_t AAt) const
    {
        if (AAt >= FText.size() || !IsNameStart(FText[AAt]))
            Fail(AAt, QT_TRANSLATE_NOOP("Spreadsheet", "Name erwartet"));
        bool Prefixed = false;
        for (; AAt < FText.size() && IsNameChar(FText[AAt]); ++AAt)
        {
            if (FText[AAt] != ':')
                continue;
            const bool AtStart = AAt == 0 || !IsNameChar(FText[AAt - 1]);
            const bool AtEnd = AAt + 1 >= FText.size() || !IsNameStart(FText[AAt + 1]) || FText[AAt + 1] == ':';
            if (Prefixed || AtStart || AtEnd)
                Fail(AAt, QT_TRANSLATE_NOOP("Spreadsheet", "ungültiger Name: ein Doppelpunkt steht nur einmal, "
                                                           "zwischen Präfix und Name"));
            Prefixed = true;
        }
        return AAt;
    }

    std::size_t Until(std::size_t AAt, std::string_view AEnd, const char* AReason) const
    {
        const std::size_t End = FText.find(AEnd, AAt);
        if (End == std::string_view::npos)
            Fail(AAt, AReason);
        return End + AEnd.size();
    }

    // "&name;", "&#digits;" or "&#xhex;": the parser takes everything up to the next ";" for the
    // reference, across quotes and tags. A character reference beyond U+10FFFF ends the program in
    // the parser's assertion, or beyond 2^31 - 1 throws out of its number conversion.
    std::size_t Reference(std::size_t AAt) const
    {
        std::size_t End = AAt + 1;
        const auto Skip = [&](bool (*AIsPart)(char))
        {
            const std::size_t Start = End;
            while (End < FText.size() && AIsPart(FText[End]))
                ++End;
            return End > Start;
        };
        // The digits of a character reference, read once for their value as well, leading zeros
        // and all; the value stops counting just beyond U+10FFFF.
        constexpr std::uint32_t CBeyond = 0x110000;
        std::uint32_t Code = 0;
        const auto Digits = [&](std::uint32_t ABase)
        {
            const std::size_t Start = End;
            for (; End < FText.size(); ++End)
            {
                const char Char = FText[End];
                const bool Decimal = Char >= '0' && Char <= '9';
                if (!Decimal && (ABase == 10 || !IsHexDigit(Char)))
                    break;
                const auto Digit = static_cast<std::uint32_t>(Decimal ? Char - '0' : (Char | 0x20) - 'a' + 10);
                Code = std::min(Code * ABase + Digit, CBeyond);
            }
            return End > Start;
        };
        bool Whole = false;
        const bool Character = Starts(End, "#");
        TReferenceDigits Number;
        if (Starts(End, "#x"))
        {
            End += 2;
            Number = {End, 0, 16};
            Whole = Digits(16);
        }
        else if (Character)
        {
            ++End;
            Number = {End, 0, 10};
            Whole = Digits(10);
        }
        else
            Whole = End < FText.size() && IsNameStart(FText[End]) && Skip(IsNameChar);
        if (!Whole || End >= FText.size() || FText[End] != ';')
            Fail(AAt, QT_TRANSLATE_NOOP("Spreadsheet", "unvollständiger Verweis (&...;)"));
        if (Code >= CBeyond)
            Fail(AAt, QT_TRANSLATE_NOOP("Spreadsheet", "Zeichenverweis jenseits von U+10FFFF"));
        // The parser hands on any other name as text ("&foo;" as "foo;"): without a document type
        // declaration XML knows only these five.
        if (const std::string_view Entity = FText.substr(AAt + 1, End - AAt - 1);
            !Character && Entity != "amp" && Entity != "lt" && Entity != "gt" && Entity != "quot" && Entity != "apos")
            FailWith(AAt, Format(Tr("Spreadsheet", "unbekannter Verweis \"&%s;\""), {TextExcerpt(Entity)}));
        if (Character && IsSurrogate(Code) && FSurrogates)
        {
            Number.Count = End - Number.At;
            FSurrogates->push_back(Number);
        }
        return End + 1;
    }

    std::size_t Value(std::size_t AAt) const
    {
        const char Quote = FText[AAt];
        for (std::size_t At = AAt + 1; At < FText.size();)
        {
            const char Char = FText[At];
            if (!HasClass(Char, bcValueStop))
            {
                ++At;
                continue;
            }
            if (Char == Quote)
                return At + 1;
            if (Char == '<')
                Fail(At, QT_TRANSLATE_NOOP("Spreadsheet", "\"<\" in einem Attributwert"));
            if ((Char == '\t' || Char == '\n' || Char == '\r') && FValueBreaks)
                FValueBreaks->push_back(At);
            At = Char == '&' ? Reference(At) : At + 1;
        }
        Fail(AAt, QT_TRANSLATE_NOOP("Spreadsheet", "Attributwert ohne Ende"));
    }

    // The attributes of a tag or declaration from behind its name, up to and past AEnd (">" of a
    // tag, which may be "/>", or "?>").
    std::size_t Attributes(std::size_t AAt, std::string_view AEnd) const
    {
        const bool Tag = AEnd == ">";
        FNames.clear();
        for (;;)
        {
            AAt = Space(AAt);
            if (Starts(AAt, AEnd) || (Tag && Starts(AAt, "/>")))
            {
                if (Tag)
                    CheckNamesDiffer();
                return AAt + (Starts(AAt, AEnd) ? AEnd.size() : 2);
            }
            if (AAt >= FText.size())
                Fail(AAt, QT_TRANSLATE_NOOP("Spreadsheet", "Tag ohne Ende"));
            const std::size_t NameStart = AAt;
            AAt = Name(AAt);
            FNames.push_back({FText.substr(NameStart, AAt - NameStart), NameStart});
            AAt = Space(AAt);
            if (AAt >= FText.size() || FText[AAt] != '=')
                Fail(AAt, QT_TRANSLATE_NOOP("Spreadsheet", "\"=\" nach dem Attributnamen erwartet"));
            AAt = Space(AAt + 1);
            if (AAt >= FText.size() || (FText[AAt] != '"' && FText[AAt] != '\''))
                Fail(AAt, QT_TRANSLATE_NOOP("Spreadsheet", "Attributwert ohne Anführungszeichen"));
            AAt = Value(AAt);
        }
    }

    // The parser refuses an element that has an attribute twice (by its name as written, prefix
    // and all), without saying where or what; here the message can say both.
    void CheckNamesDiffer() const
    {
        if (FNames.size() < 2)
            return;
        // Tags have a handful of attributes; a tag of thousands must not take quadratic time.
        std::sort(FNames.begin(), FNames.end(),
                  [](const TName& A, const TName& B) { return std::tie(A.Name, A.At) < std::tie(B.Name, B.At); });
        const auto Twice = std::adjacent_find(FNames.begin(), FNames.end(),
                                              [](const TName& A, const TName& B) { return A.Name == B.Name; });
        if (Twice != FNames.end())
            FailWith(std::next(Twice)->At,
                     Format(Tr("Spreadsheet", "das Attribut \"%s\" steht zweimal im selben Element"),
                            {TextExcerpt(Twice->Name)}));
    }

    struct TName
    {
        std::string_view Name;
        std::size_t At;
    };

    std::string_view FText;
    std::string_view FPart;
    std::vector<std::size_t>* FValueBreaks;
    std::vector<TReferenceDigits>* FSurrogates;
    // The attribute names of the tag being checked.
    mutable std::vector<TName> FNames;
};
} // namespace

void CheckXmlMarkup(std::string_view AText, std::string_view APart)
{
    TMarkupCheck(AText, APart).Run();
}

std::string DamagedXml(std::string_view APart, std::int64_t AOffset, const std::string& AReason)
{
    return Format(Tr("Spreadsheet", "beschädigtes XML in \"%s\" bei Byte %d: %s"),
                  {TextExcerpt(APart), AOffset, AReason});
}

TXmlPartText::TXmlPartText(const QByteArray& APart, std::string_view APartName)
{
    std::vector<std::size_t> ValueBreaks;
    std::vector<TReferenceDigits> Surrogates;
    TMarkupCheck(std::string_view(APart.constData(), static_cast<std::size_t>(APart.size())), APartName, &ValueBreaks,
                 &Surrogates)
        .Run();
    QByteArray Source = APart;
    for (const TReferenceDigits& Digits : Surrogates)
    {
        // U+FFFF takes no more digits than a surrogate: "&#xD800;" -> "&#xFFFF;", "&#55296;" ->
        // "&#65535;"; leading zeros keep the length of longer forms.
        const std::string_view Ending = Digits.Base == 16 ? "FFFF" : "65535";
        char* At = Source.data() + Digits.At;
        std::fill(At, At + Digits.Count - Ending.size(), '0');
        std::copy(Ending.begin(), Ending.end(), At + Digits.Count - Ending.size());
    }
    const std::string_view Text(Source.constData(), static_cast<std::size_t>(Source.size()));
    if (ValueBreaks.empty() && !Source.contains('\r'))
    {
        FBytes = std::move(Source);
        return;
    }
    // The parser hands on every byte of text as it is: a file's raw CR LF would reach the cells
    // as two characters, and the writers would keep the CR as a reference that every other
    // program then reads as one.
    QByteArray Result;
    Result.reserve(APart.size());
    auto NextBreak = ValueBreaks.begin();
    // The first byte not yet copied, and the next CR from there.
    std::size_t Start = 0;
    std::size_t Return = Text.find('\r');
    for (;;)
    {
        const std::size_t Break = NextBreak != ValueBreaks.end() ? *NextBreak : std::string_view::npos;
        const std::size_t At = std::min(Return, Break);
        if (At == std::string_view::npos)
        {
            Result.append(Text.data() + Start, static_cast<qsizetype>(Text.size() - Start));
            break;
        }
        Result.append(Text.data() + Start, static_cast<qsizetype>(At - Start));
        const bool InValue = At == Break;
        if (InValue)
            ++NextBreak;
        std::size_t After = At + 1;
        if (Text[At] == '\r' && After < Text.size() && Text[After] == '\n')
        {
            FDropped.push_back(static_cast<std::size_t>(Result.size()));
            if (NextBreak != ValueBreaks.end() && *NextBreak == After)
                ++NextBreak;
            ++After;
        }
        Result.append(InValue ? ' ' : Text[At] == '\r' ? '\n' : Text[At]);
        Start = After;
        if (Return < Start)
            Return = Text.find('\r', Start);
    }
    FBytes = std::move(Result);
}

std::int64_t TXmlPartText::FileOffset(std::int64_t AOffset) const
{
    if (AOffset < 0)
        return AOffset;
    const auto Before =
        std::upper_bound(FDropped.begin(), FDropped.end(), static_cast<std::size_t>(AOffset)) - FDropped.begin();
    return AOffset + Before;
}

bool MendUtf8(std::string& AText)
{
    // Most texts are ASCII or well-formed: they are only read.
    std::size_t Pos = 0;
    while (Pos < AText.size())
    {
        const std::size_t Length = static_cast<unsigned char>(AText[Pos]) < 0x80 ? 1 : Utf8SequenceLength(AText, Pos);
        if (Length == 0)
            break;
        Pos += Length;
    }
    if (Pos == AText.size())
        return false;
    std::string Result(AText, 0, Pos);
    while (Pos < AText.size())
    {
        const std::size_t Length = Utf8SequenceLength(AText, Pos);
        if (Length == 0)
            Result += "\xEF\xBF\xBD";
        else
            Result.append(AText, Pos, Length);
        Pos += std::max<std::size_t>(Length, 1);
    }
    AText = std::move(Result);
    return true;
}

char32_t NextCodePoint(std::string_view AText, std::size_t& APos)
{
    const std::size_t Length = Utf8SequenceLength(AText, APos);
    if (Length == 0)
        throw ESpreadsheet(Format(Tr("Spreadsheet", "kein gültiger UTF-8-Text bei Byte %d"), {std::int64_t(APos)}));
    const auto Byte = [&](std::size_t AIndex) { return static_cast<unsigned char>(AText[APos + AIndex]); };
    char32_t Result = 0;
    if (Length == 1)
        Result = Byte(0);
    else if (Length == 2)
        Result = char32_t(Byte(0) & 0x1F) << 6 | (Byte(1) & 0x3F);
    else if (Length == 3)
        Result = char32_t(Byte(0) & 0x0F) << 12 | char32_t(Byte(1) & 0x3F) << 6 | (Byte(2) & 0x3F);
    else
        Result = char32_t(Byte(0) & 0x07) << 18 | char32_t(Byte(1) & 0x3F) << 12 | char32_t(Byte(2) & 0x3F) << 6 |
                 (Byte(3) & 0x3F);
    APos += Length;
    return Result;
}

bool ReplaceNonXmlCharacters(std::string_view AText, std::string& AReplaced)
{
    // Most texts hold no control character and no U+FFFE or U+FFFF: they are only read, ASCII
    // bytes one by one.
    std::size_t Pos = 0;
    while (Pos < AText.size())
    {
        std::size_t Next = Pos + 1;
        char32_t CodePoint = static_cast<unsigned char>(AText[Pos]);
        if (CodePoint >= 0x80)
        {
            Next = Pos;
            CodePoint = NextCodePoint(AText, Next);
        }
        if (!IsXmlCharacter(CodePoint))
            break;
        Pos = Next;
    }
    if (Pos == AText.size())
        return false;
    std::string Mended(AText.substr(0, Pos));
    while (Pos < AText.size())
    {
        const std::size_t Start = Pos;
        if (IsXmlCharacter(NextCodePoint(AText, Pos)))
            Mended.append(AText.substr(Start, Pos - Start));
        else
            Mended += "\xEF\xBF\xBD";
    }
    AReplaced = std::move(Mended);
    return true;
}

unsigned MendXmlText(std::string& AText)
{
    const unsigned NotUtf8 = MendUtf8(AText) ? 1u << trNotUtf8 : 0u;
    std::string Replaced;
    if (!ReplaceNonXmlCharacters(AText, Replaced))
        return NotUtf8;
    AText = std::move(Replaced);
    return NotUtf8 | 1u << trNotXml;
}

bool IsXmlCharacter(char32_t ACodePoint)
{
    if (ACodePoint < 0x20)
        return ACodePoint == '\t' || ACodePoint == '\n' || ACodePoint == '\r';
    return ACodePoint != 0xFFFE && ACodePoint != 0xFFFF;
}

void UnwritableCell(const TWorksheet& ASheet, TCellPosition APosition, const std::string& AReason)
{
    throw ESpreadsheet(
        Format(Tr("Spreadsheet", "Tabellenblatt \"%s\", Zelle %s%d: %s"),
               {TextExcerpt(ASheet.Name()), ColumnLetters(APosition.Col), std::int64_t(APosition.Row) + 1, AReason}));
}
