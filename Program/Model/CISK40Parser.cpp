/*
 * Turns the text of a measurement export into sets of data rows. Text from a file, a string or a
 * list of lines passes line by line through TakeLine, which opens a set at a header and then feeds
 * that set until an empty line closes it. Each row beginning with a digit is split into eight
 * blank-separated fields. A field that cannot be read marks its row and its set as not valid, but
 * parsing goes on and the row is kept. The open set, line counter and format settings are shared
 * state, reset at the start of each run.
 */
#include "CISK40Parser.h"

#include "Mathematik/RunTime.h"
#include "Mathematik/WorkProgress.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Base/TextFile.h"

#include <limits>

namespace
{

// The export writes this value where a measurement has none.
constexpr std::int64_t CNoValue = -2147483647;

// Returns false and leaves 0 in AResult on failure. CNoValue lies inside the 32-bit range, so it
// needs its own test besides the range check.
bool ReadInteger(std::string_view AText, std::int32_t& AResult)
{
    std::int64_t value = 0;
    AResult = 0;
    if (!TryStrToInt(AText, value) || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max() || value == CNoValue)
        return false;
    AResult = static_cast<std::int32_t>(value);
    return true;
}

// Either decimal mark is accepted whatever the locale, as long as the locale's own is one of them.
bool ReadFloat(std::string_view AText, const TFormatSettings& ASettings, double& AResult)
{
    std::string text(AText);
    if (ASettings.DecimalSeparator == '.' || ASettings.DecimalSeparator == ',')
    {
        // With '.' as the locale's mark, "12,5" becomes "12.5" before conversion.
        for (char& c : text)
        {
            if (c == ',' || c == '.')
                c = ASettings.DecimalSeparator;
        }
    }
    double value = 0.0;
    AResult = 0.0;
    if (!TryStrToFloat(text, value, ASettings) || value == static_cast<double>(CNoValue))
        return false;
    AResult = value;
    return true;
}

bool StartsWith(std::string_view AText, std::string_view APrefix)
{
    return AText.substr(0, APrefix.size()) == APrefix;
}

std::string AsciiUpper(std::string_view AText)
{
    std::string result(AText);
    for (char& c : result)
    {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

bool IsSetHeader(std::string_view ALine)
{
    return ALine == "[pointset]" || ALine == "[areaset]" || ALine == "[pointpairset]";
}

} // namespace

// Walks the states in field order, one token per state. Fields after the eighth are not looked at.
void TParseData::Parse(std::string_view ALine, const TFormatSettings& ASettings)
{
    enum TState
    {
        sX,
        sY,
        sBearing,
        sLatitude,
        sColatitude,
        sRetardation,
        sRetardationQuality,
        sGeometricQuality,
        sDone
    };

    TState state = sX;
    std::size_t start = 0;
    // The end of the line ends the last token as a blank would.
    for (std::size_t i = 0; i <= ALine.size() && state != sDone; ++i)
    {
        // Each single blank ends a token, so two blanks in a row yield an empty token that takes
        // up a field: in "5  7", FY gets the empty one.
        if (i < ALine.size() && ALine[i] != ' ')
            continue;
        const std::string_view token = ALine.substr(start, i - start);
        start = i + 1;
        bool ok = true;
        switch (state)
        {
        case sX:
            ok = ReadInteger(token, FX);
            break;
        case sY:
            ok = ReadInteger(token, FY);
            break;
        case sBearing:
            ok = ReadFloat(token, ASettings, FBearing);
            break;
        case sLatitude:
            ok = ReadFloat(token, ASettings, FLatitude);
            break;
        case sColatitude:
            ok = ReadFloat(token, ASettings, FColatitude);
            break;
        case sRetardation:
            ok = ReadInteger(token, FRetardation);
            break;
        case sRetardationQuality:
            ok = ReadInteger(token, FRetardationQuality);
            break;
        case sGeometricQuality:
            ok = ReadInteger(token, FGeometricQuality);
            break;
        case sDone:
            break;
        }
        if (!ok)
            FValid = false;
        // Advances even after a failed field, so the later fields keep their places.
        state = static_cast<TState>(state + 1);
    }
    // The line ended before all eight fields were seen.
    if (state != sDone)
        FValid = false;
}

// Leaves AIndex on the empty line that ended the set, or at ALines.size(). Line numbers count from
// 1, hence the + 1.
void TParseSet::Parse(const std::vector<std::string>& ALines, std::size_t& AIndex)
{
    const TFormatSettings settings = LocaleFormatSettings();
    while (AIndex < ALines.size() && ParseLine(ALines[AIndex], static_cast<std::int64_t>(AIndex) + 1, settings))
        ++AIndex;
}

// Returns false only for an empty line. Lines of an unknown kind are skipped and the set stays
// open.
bool TParseSet::ParseLine(std::string_view ALine, std::int64_t ALineNumber, const TFormatSettings& ASettings)
{
    if (ALine.empty())
        return false;
    if (StartsWith(ALine, "name="))
    {
        FName = ALine.substr(5);
    }
    else if (StartsWith(ALine, "selected="))
    {
        const std::string value = AsciiUpper(ALine.substr(9));
        // Accepts the German and the English word in any letter case; other values leave the set
        // unchecked.
        FChecked = value == "WAHR" || value == "TRUE";
    }
    else if (ALine[0] >= '0' && ALine[0] <= '9')
    {
        auto data = std::make_unique<TParseData>();
        data->Parse(ALine, ASettings);
        data->SetLine(ALineNumber);
        if (!data->Valid())
            FValid = false;
        FData.push_back(std::move(data));
    }
    return true;
}

void TCISK40Parser::Parse(const std::string& AFileName, const TFormatSettings& ASettings)
{
    ParseText(LoadText(AFileName), ASettings);
    // Set last because ParseText clears the name.
    FFileName = AFileName;
}

void TCISK40Parser::ParseText(std::string_view AText, const TFormatSettings& ASettings)
{
    FFileName.clear();
    FLineNumber = 0;
    FSettings = ASettings;
    FOpenSet = nullptr;
    ForEachLine(AText, [this](std::string_view ALine) { TakeLine(ALine); });
    FOpenSet = nullptr;
}

void TCISK40Parser::ParseLines(const std::vector<std::string>& ALines)
{
    FFileName.clear();
    FLineNumber = 0;
    FSettings = LocaleFormatSettings();
    FOpenSet = nullptr;
    for (const std::string& line : ALines)
        TakeLine(line);
    FOpenSet = nullptr;
}

void TCISK40Parser::TakeLine(std::string_view ALine)
{
    ++FLineNumber;
    constexpr std::int64_t cancelEvery = std::int64_t{1} << 16;
    // Asks for cancellation once every 65536 lines, keeping the cost per line small.
    if (FLineNumber % cancelEvery == 0)
        CheckWorkCancelled();
    if (FOpenSet != nullptr)
    {
        // The empty line closing a set is used up here. Headers are looked for only while no set
        // is open.
        if (!FOpenSet->ParseLine(ALine, FLineNumber, FSettings))
            FOpenSet = nullptr;
        return;
    }
    if (IsSetHeader(ALine))
    {
        FList.push_back(std::make_unique<TParseSet>());
        // The set is owned by FList through a unique_ptr, so this plain pointer stays good when
        // the list grows.
        FOpenSet = FList.back().get();
    }
}
