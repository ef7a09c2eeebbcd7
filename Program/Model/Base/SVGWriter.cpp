/*
 * Appends escaped text, integers, points and attributes to a string owned by the caller. Nothing
 * here clears that string, so calls can be chained in document order, and the attribute functions
 * build on the escaping and the integer form.
 */
#include "Model/Base/SVGWriter.h"

#include <charconv>

void AppendXMLEscaped(std::string& AOut, std::string_view AText)
{
    std::size_t plainFrom = 0;
    for (std::size_t i = 0; i < AText.size(); ++i)
    {
        // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for negative values and dropped
        // as control characters.
        const auto c = static_cast<unsigned char>(AText[i]);
        const char* entity = nullptr;
        switch (c)
        {
        case '&':
            entity = "&amp;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '"':
            entity = "&quot;";
            break;
        case '\'':
            entity = "&apos;";
            break;
        default:
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                entity = "";
            break;
        }
        if (entity == nullptr)
            continue;
        // Copies the untouched run before the character, then its replacement: "a<b" gives "a",
        // "&lt;" and finally the tail "b". An empty entity drops the character, whereas null means
        // keep it.
        AOut.append(AText.substr(plainFrom, i - plainFrom));
        AOut.append(entity);
        plainFrom = i + 1;
    }
    AOut.append(AText.substr(plainFrom));
}

std::string XMLEscaped(std::string_view AText)
{
    std::string result;
    result.reserve(AText.size());
    AppendXMLEscaped(result, AText);
    return result;
}

void AppendInteger(std::string& AOut, long long AValue)
{
    char buffer[24];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), AValue);
    (void)error; // 24 characters hold every 64-bit value
    AOut.append(buffer, end);
}

void AppendPoint(std::string& AOut, TPoint APoint)
{
    AppendInteger(AOut, APoint.X);
    AOut += ',';
    AppendInteger(AOut, APoint.Y);
}

void AppendAttribute(std::string& AOut, const char* AName, long long AValue)
{
    AOut += ' ';
    AOut += AName;
    AOut += "=\"";
    AppendInteger(AOut, AValue);
    AOut += '"';
}

// Only the value is escaped; the name must already be a valid XML name.
void AppendAttribute(std::string& AOut, const char* AName, std::string_view AValue)
{
    AOut += ' ';
    AOut += AName;
    AOut += "=\"";
    AppendXMLEscaped(AOut, AValue);
    AOut += '"';
}
