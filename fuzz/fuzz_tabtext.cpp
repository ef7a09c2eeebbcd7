// Feeds arbitrary bytes to the tab-text orientation scanner (pasted text, with either decimal
// separator) and to the table route (container, then first two number cells per row). Nothing
// may crash or raise; the scanner reads unsigned numbers only, so no value is negative or NaN.

#include "Mathematik/DataImportContainer.h"
#include "Model/LinearParser.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace
{

void CheckUnsigned(const std::vector<TLinear>& AList)
{
    for (const TLinear& linear : AList)
    {
        if (std::isnan(linear.Alpha()) || std::isnan(linear.Phi()) || linear.Alpha() < 0 || linear.Phi() < 0)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    const std::string_view text(reinterpret_cast<const char*>(AData), ASize);
    for (const char separator : {'.', ','})
    {
        TLinearParser parser;
        parser.Parse(text, separator);
        CheckUnsigned(parser.List());
    }

    TDataImportContainer container(text);
    TLinearParser tableParser;
    tableParser.Parse(container);
    if (tableParser.List().size() > static_cast<std::size_t>(container.GetRowCount()))
        std::abort();
    return 0;
}
