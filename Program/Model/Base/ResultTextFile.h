#pragma once

// The result texts of the analysis windows: one "%s: %s" line (caption, value) per row of a
// two-column result table, written atomically.

#include "Mathematik/DataImportContainer.h"

#include <QString>

// Writes through a temporary file that replaces the old one only when complete; a file that
// cannot be written raises Exception naming it, and the old file stays as it was.
void SaveResultTable(const TDataImportContainer& ATable, const QString& AFileName);
