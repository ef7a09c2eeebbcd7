#include "Model/Base/StreamerReaders.h"

#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"

void RaiseInvalidValue(std::string_view AProperty, const std::string& AValue)
{
    throw EDataStreamer(Format(Tr("DataStreamer", "Die Datei enthält einen ungültigen Wert für \"%s\": %s"),
                               {std::string(AProperty), AValue}));
}

std::int32_t ReadIntegerIn(TDataStreamer& ADataStreamer, std::string_view AProperty, std::int32_t ALow,
                           std::int32_t AHigh)
{
    const std::int64_t value = ADataStreamer.ReadInteger();
    if (value < ALow || value > AHigh)
        RaiseInvalidValue(AProperty, IntToStr(value));
    return static_cast<std::int32_t>(value);
}
