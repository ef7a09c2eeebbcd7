#pragma once

// Range checks of the document readers: a value the program could never have written ends the
// load with an error that shows the value where it stands in the file and names the property.

#include "Model/Base/DataStreamer.h"

#include <cstdint>
#include <string_view>

// Raises the streamer's error for the values read from AStart (ADataStreamer.ValuePosition()
// before reading them), where a valid value for AProperty should stand.
[[noreturn]] void RaiseInvalidValue(const TDataStreamer& ADataStreamer, std::int64_t AStart,
                                    std::string_view AProperty);
