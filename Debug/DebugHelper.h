#pragma once

// Traces for the developer: formatted like the program's other texts and sent to the debugger
// output under the logging category "vlt.debug", which is off by default (enable it with
// QT_LOGGING_RULES="vlt.debug=true"). Nothing is shown to the user or written to a file.

#include "Mathematik/RunTime.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

class DebugHelper
{
public:
    template <class... TArgs> static void Report(const char* AFormat, TArgs&&... AArgs)
    {
        if (Enabled())
            Send(Format(AFormat, {ToVarRec(std::forward<TArgs>(AArgs))...}));
    }

    // Whether traces are wanted at all; formatting is skipped otherwise.
    static bool Enabled();
    // "True" or "False", as traces write Booleans.
    static const char* BoolText(bool AValue) { return AValue ? "True" : "False"; }

private:
    template <class T> static TVarRec ToVarRec(T&& AValue)
    {
        using TPlain = std::remove_cvref_t<T>;
        if constexpr (std::is_integral_v<TPlain> || std::is_enum_v<TPlain>)
            return TVarRec(static_cast<std::int64_t>(AValue));
        else if constexpr (std::is_floating_point_v<TPlain>)
            return TVarRec(static_cast<double>(AValue));
        else
            return TVarRec(std::string(std::forward<T>(AValue)));
    }

    static void Send(const std::string& AText);
};
