#pragma once

// The lengths the format gives its records. A record whose length field was damaged reads the
// records after it from the wrong place: their headers then come from the middle of other
// records, and the cells read from there are none the file holds, or those it holds are skipped.
// Each record whose size follows from its type or its own fields is checked against it, so that
// the reading stops at the first record that does not fit instead of reading on misaligned.

#include "BiffRecords.h"

namespace Biff
{
// Whether the record's length is one its type allows in a workbook of the version (BIFF8, or
// BIFF5 before it): the size of the types of one size, the size that the record's own counts
// give, and the few bytes more that writers are known to add. A type whose size nothing fixes
// fits any length.
bool LengthFits(const TRecord& ARecord, bool ABiff8);

// Whether the record is of a type the format defines for a workbook's globals or sheets (BIFF5
// and BIFF8). The globals hold the cell formats and where each sheet begins: a header read from
// the middle of a record there would shift every format or lose sheets without a trace, and the
// types that stand there are few and known.
bool KnownType(const TRecord& ARecord);
} // namespace Biff
