#pragma once

// The cells of an ".xls" workbook, read from its workbook stream (BIFF8, and BIFF5 of the
// older versions) by our own code: texts of any length the format allows, numbers bit for bit,
// the stored results of formulas, booleans and error values as the texts the other spreadsheet
// readers give, dates, times and durations by their number formats as ISO text. Hidden sheets
// are read like the others; chart sheets hold no cells and are left out.

#include "Model/Spreadsheet/XlsStream.h"

#include <string_view>

// Writes the sheets and cells of the workbook stream to AOut and ends it. A stream that is
// damaged, encrypted or not a workbook raises ESpreadsheet with a German reason, which names the
// sheet and cell where there is one; what was written before stays written.
void ReadBiffWorkbook(std::string_view AStream, TXlsStreamWriter& AOut);
