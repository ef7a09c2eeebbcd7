// Feeds arbitrary bytes to the Strixel line and plane reader, as a file would come in. Every
// input must parse without a crash or an exception; what it accepts is unsigned numbers only.

#include "Model/Base/TextFile.h"
#include "Model/LinearParser.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    std::vector<std::string> lines;
    try
    {
        lines = TextToLines(std::string_view(reinterpret_cast<const char*>(AData), ASize));
    }
    catch (const ETextDecodeError&)
    {
        // Bytes behind a UTF-16 byte-order mark that are no UTF-16: refused before any line.
        return 0;
    }
    const std::size_t lineCount = lines.size();
    if (!lines.empty())
        lines.erase(lines.begin());
    TLinearParser parser;
    parser.ParseStrings(lines);
    if (parser.List().size() + (lineCount > 0 ? 1 : 0) > lineCount)
        std::abort();
    for (const TLinear& linear : parser.List())
    {
        if (std::isnan(linear.Alpha()) || std::isnan(linear.Phi()) || linear.Alpha() < 0 || linear.Phi() < 0)
            std::abort();
    }
    return 0;
}
