#include "ValueRule.h"

#include <cstdint>

// TryStrToFloat and TryStrToInt take blanks around the number themselves.
bool TValueRule::Read(std::string_view AText, const TFormatSettings& ASettings, double& AValue) const
{
    double value = 0;
    if (!TryStrToFloat(AText, value, ASettings) || !Takes(AText, value))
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
    return !Whole || TryStrToInt(AText, whole);
}
