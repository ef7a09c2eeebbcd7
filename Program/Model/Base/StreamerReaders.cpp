/*
 * Checks values while a document is loaded and turns a refusal into an error that carries the
 * place of the value. The streamer's position has to be noted before the value is read, since the
 * error points to where the value starts. The two reading functions note it themselves, while
 * RaiseInvalidValue and RequireAcceptableAsRead take it from their caller.
 */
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
    // Only the setter runs inside the try, so an error raised by the read itself keeps its own
    // text and place.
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

std::int64_t ReadWholeHeld(TDataStreamer& ADataStreamer, std::string_view AProperty, const TQuantity& AQuantity)
{
    const std::int64_t start = ADataStreamer.ValuePosition();
    const std::int64_t value = ADataStreamer.ReadInteger();
    if (!AQuantity.Holds(static_cast<double>(value)))
    {
        // The rule goes in brackets without its full stop: the place in the file follows it.
        std::string rule = AQuantity.Rule();
        if (!rule.empty() && rule.back() == '.')
            rule.pop_back();
        // The message shows the position plus one, while the exception carries it as it is: a
        // start of 41 reads as place 42.
        const std::string explanation = Format(Tr("StreamerReaders", "An Stelle %d steht der Wert %d für \"%s\" (%s)"),
                                               {start + 1, value, std::string(AProperty), rule});
        throw EFileRangeError(explanation, start, explanation);
    }
    return value;
}

void RequireAcceptableAsRead(const TDataStreamer& ADataStreamer, std::int64_t AStart, const TLinear& ALinear)
{
    if (!ALinear.IsAcceptableInput())
        ADataStreamer.RaiseInvalidValue(AStart, AcceptableOrientationExpected());
}
