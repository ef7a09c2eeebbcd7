#pragma once

// The one place that calls FreeXL. The library is not safe on damaged files, so only the helper
// vlt-xlsread (a process of its own) links it; the program reads the stream.

#include "Model/Spreadsheet/XlsStream.h"

#include <string>

// Writes all sheets of the ".xls" file at the local path (in the file system's encoding) to the
// stream and ends it. What FreeXL reports, an encrypted file and a sheet larger than ours raise
// ESpreadsheet with a German reason; the stream is then left unended.
void ReadXlsFile(const std::string& APath, TXlsStreamWriter& AStream);

// What the helper does with a file: ReadXlsFile, and whatever that raises ends the stream as a
// failure with its reason. The fuzz target of the reading runs this in its own process.
void WriteXlsStream(const std::string& APath, TXlsStreamWriter& AStream);
