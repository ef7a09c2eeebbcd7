#include "Model/Base/StreamerReaders.h"

#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"

void RaiseInvalidValue(const TDataStreamer& ADataStreamer, std::int64_t AStart, std::string_view AProperty)
{
    ADataStreamer.RaiseInvalidValue(
        AStart, Format(Tr("DataStreamer", "ein gültiger Wert für \"%s\""), {std::string(AProperty)}));
}
