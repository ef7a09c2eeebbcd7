// Feeds arbitrary bytes to the reader of fault-slip files (".sli"), as a file would come in.
// Every input gives rows or nothing, without a crash, an exception or a hang; what it accepts is
// four whole numbers a line, with a sense and the certainty of the file.

#include "Model/Base/TextFile.h"
#include "Model/Harnisch/HarnischLocation.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    std::string text;
    try
    {
        text = DecodeTextFile(std::string_view(reinterpret_cast<const char*>(AData), ASize));
    }
    catch (const ETextDecodeError&)
    {
        return 0; // broken UTF-16: refused before any line
    }
    const std::vector<std::string> lines = SplitLines(text);
    THarnischParser parser;
    parser.LoadFromText(text);
    if (parser.List().size() + (lines.empty() ? 0 : 1) > lines.size())
        std::abort();
    for (const auto& input : parser.List())
    {
        const THarnisch& h = input->GetData();
        if (input->Certainty() != "4 Sehr sicher" || (h.Direction != hrNormal && h.Direction != hrReverse))
            std::abort();
        if (input->PlaneAlpha().empty() || input->LinearPhi().empty())
            std::abort();
        // Every row has a status, whatever the numbers were.
        if (input->GetStatus() > hsWrong)
            std::abort();
    }
    return 0;
}
