#include "ValueRule.h"

#include <cstdint>

namespace
{
std::string_view Trimmed(std::string_view AText)
{
    const auto first = AText.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return AText.substr(first, AText.find_last_not_of(" \t") - first + 1);
}
} // namespace

bool TValueRule::Read(std::string_view AText, const TFormatSettings& ASettings, double& AValue) const
{
    double value = 0;
    if (!TryStrToFloat(Trimmed(AText), value, ASettings) || !Takes(AText, value))
        return false;
    AValue = value;
    return true;
}

bool TValueRule::Takes(std::string_view AText, double AValue) const
{
    // NaN fails both bounds.
    if (!(AValue >= Min && AValue <= Max))
        return false;
    std::int64_t whole = 0;
    return !Whole || TryStrToInt(Trimmed(AText), whole);
}
