#pragma once

// The lengths the format gives its records. A record whose length field was damaged reads the
// records after it from the wrong place: their headers then come from the middle of other
// records, and the cells read from there are none the file holds, or those it holds are skipped.
// Each record whose size follows from its type or its own fields is checked against it, so that
// the reading stops at the first record that does not fit instead of reading on misaligned.

#include "BiffRecords.h"

#include <string>

namespace Biff
{
// Whether the record's length is one its type allows in a workbook of the version (BIFF8, or
// BIFF5 before it): the size of the types of one size, the size that the record's own counts
// give, and the few bytes more that writers are known to add. A type whose size nothing fixes
// fits any length up to the longest record of the version.
bool LengthFits(const TRecord& ARecord, bool ABiff8);

// Whether the record is of a type the format defines (BIFF5 and BIFF8), the records of charts
// only within a chart (AInChart). A header read from the middle of another record is mostly of
// a type that does not exist: in the globals it would shift every cell format or lose sheets
// without a trace, in a sheet lose the cells after it.
bool KnownType(const TRecord& ARecord, bool AInChart);

// The type's name in the format's documentation ("PALETTE"), or its number ("0x4220") for a
// type the format does not define.
std::string RecordName(std::uint16_t AType);
} // namespace Biff
