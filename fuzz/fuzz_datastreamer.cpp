// Feeds arbitrary bytes to the data-file streamer through a document with a reader for every
// kind of value. A damaged file must end in an exception of the program's hierarchy, never in a
// crash, a hang or a huge allocation; a file that loads must save, load and save to the same bytes.

#include "DataStreamerFuzzDocument.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
    const QByteArray input(reinterpret_cast<const char*>(AData), qsizetype(ASize));
    TFuzzDocument document;
    try
    {
        LoadFuzzDocument(input, document);
    }
    catch (const Exception&)
    {
        return 0;
    }

    const QByteArray first = SaveFuzzDocument(document);
    TFuzzDocument reloaded;
    LoadFuzzDocument(first, reloaded);
    if (SaveFuzzDocument(reloaded) != first)
    {
        std::abort();
    }
    return 0;
}
