#pragma once

// Range checks of the document readers: a value the program could never have written ends the
// load with an error that names the property.

#include "Model/Base/DataStreamer.h"

#include <cstdint>
#include <string>
#include <string_view>

// Raises EDataStreamer "Die Datei enthält einen ungültigen Wert für "<property>": <value>".
[[noreturn]] void RaiseInvalidValue(std::string_view AProperty, const std::string& AValue);
// An integer within [ALow, AHigh]; any other raises RaiseInvalidValue.
std::int32_t ReadIntegerIn(TDataStreamer& ADataStreamer, std::string_view AProperty, std::int32_t ALow,
                           std::int32_t AHigh);
