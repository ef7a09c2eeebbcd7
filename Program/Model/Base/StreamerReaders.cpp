#include "Model/Base/StreamerReaders.h"

#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Model/Base/OrientationInput.h"

void RaiseInvalidValue(const TDataStreamer& ADataStreamer, std::int64_t AStart, std::string_view AProperty)
{
    ADataStreamer.RaiseInvalidValue(AStart, ValidValueExpected(AProperty));
}

void ReadCheckedInteger32(TDataStreamer& ADataStreamer, std::string_view AProperty,
                          const std::function<void(std::int32_t)>& ASet)
{
    const std::int64_t start = ADataStreamer.ValuePosition();
    const std::int32_t value = ADataStreamer.ReadInteger32();
    try
    {
        ASet(value);
    }
    catch (const Exception&)
    {
        // The setter's own text names its internals, in German only.
        RaiseInvalidValue(ADataStreamer, start, AProperty);
    }
}

void RequireAcceptableAsRead(const TDataStreamer& ADataStreamer, std::int64_t AStart, const TLinear& ALinear)
{
    if (!ALinear.IsAcceptableInput())
        ADataStreamer.RaiseInvalidValue(AStart, AcceptableOrientationExpected());
}
