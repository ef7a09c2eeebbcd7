// Feeds arbitrary bytes to the CIS K40 export reader. Nothing is raised for bad content: every
// input must read without a crash (or be refused as broken UTF-16), and a data line counted as
// valid holds finite numbers.

#include "Model/Base/TextFile.h"
#include "Model/CISK40Parser.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    TCISK40Parser parser;
    try
    {
        parser.ParseText(DecodeTextFile(std::string_view(reinterpret_cast<const char*>(AData), ASize)));
    }
    catch (const ETextDecodeError&)
    {
        // Bytes behind a UTF-16 byte-order mark that are no UTF-16: refused before any line.
        return 0;
    }
    for (const auto& set : parser.List())
    {
        bool allValid = true;
        for (const auto& data : set->Data())
        {
            allValid = allValid && data->Valid();
            if (data->Valid() && (!std::isfinite(data->Bearing()) || !std::isfinite(data->Latitude()) ||
                                  !std::isfinite(data->Colatitude())))
                std::abort();
        }
        if (set->Valid() != allValid)
            std::abort();
    }
    return 0;
}
