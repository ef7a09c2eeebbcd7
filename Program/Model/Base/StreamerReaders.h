#pragma once

// Range checks of the document readers: a value the program could never have written ends the
// load with an error that shows the value where it stands in the file and names the property.

#include "Mathematik/Linear.h"
#include "Mathematik/Quantity.h"
#include "Model/Base/DataStreamer.h"

#include <cstdint>
#include <functional>
#include <string_view>

// Raises the streamer's error for the values read from AStart (ADataStreamer.ValuePosition()
// before reading them), where a valid value for AProperty should stand.
[[noreturn]] void RaiseInvalidValue(const TDataStreamer& ADataStreamer, std::int64_t AStart,
                                    std::string_view AProperty);
// Reads a 32-bit integer and hands it to ASet, a setter with a check of its own: a value it
// refuses ends the load at the value's place, where a valid value for AProperty should stand.
void ReadCheckedInteger32(TDataStreamer& ADataStreamer, std::string_view AProperty,
                          const std::function<void(std::int32_t)>& ASet);
// Reads a whole number that AQuantity holds; any other ends the load at the value with a text
// that names the value, AProperty and the quantity's rule.
std::int64_t ReadWholeHeld(TDataStreamer& ADataStreamer, std::string_view AProperty, const TQuantity& AQuantity);
// Ends the load at the pair read from AStart when ALinear is no orientation that an orientation
// list takes in (TLinear::IsAcceptableInput), the check every way into such a list passes.
void RequireAcceptableAsRead(const TDataStreamer& ADataStreamer, std::int64_t AStart, const TLinear& ALinear);
