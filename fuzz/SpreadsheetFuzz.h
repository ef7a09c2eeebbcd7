#pragma once

// Feeds arbitrary bytes to one spreadsheet reader. Every input must end in a workbook of at least
// one sheet or in ESpreadsheet, never in a crash, a hang or another exception; run the targets
// with -rss_limit_mb to see how much memory a small file can make a library take.

#include "Model/Spreadsheet/SpreadsheetFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

inline int FuzzSpreadsheet(const std::uint8_t* AData, std::size_t ASize, TSpreadsheetFormat AFormat)
{
    try
    {
        const TWorkbook Workbook = WorkbookFromBytes(std::string_view(reinterpret_cast<const char*>(AData), ASize),
                                                     AFormat, QStringLiteral("fuzz"), 1000000);
        if (Workbook.SheetCount() < 1)
            std::abort();
    }
    catch (const ESpreadsheet&)
    {
    }
    return 0;
}
