#pragma once

// An ".xls" file is a compound file (libgsf reads it) whose stream "Workbook" (BIFF8) or "Book"
// (BIFF5) holds the records of the workbook (BiffReader.h). Only the helper vlt-xlsread and the
// fuzz target of its reading link this: a damaged file must never endanger the program.

#include "Model/Spreadsheet/XlsStream.h"

#include <functional>
#include <string>
#include <string_view>

// Writes all sheets of the ".xls" file's bytes, or of the file at the local path (in the file
// system's encoding), to the stream and ends it. A file that is no workbook, a damaged or an
// encrypted one raise ESpreadsheet with a German reason; the stream is then left unended.
void ReadXlsBytes(std::string_view ABytes, TXlsStreamWriter& AStream);
// The workbook stream of the ".xls" file's bytes, as ReadXlsBytes reads it; ESpreadsheet as there.
std::string XlsWorkbookStream(std::string_view ABytes);
void ReadXlsFile(const std::string& APath, TXlsStreamWriter& AStream);

// Runs ARead, which writes to AStream: whatever it raises ends the stream as a failure with its
// reason.
void WriteOrFail(TXlsStreamWriter& AStream, const std::function<void()>& ARead);
// What the helper does with a file: ReadXlsFile through WriteOrFail.
void WriteXlsStream(const std::string& APath, TXlsStreamWriter& AStream);
