// Writes the C++ source that defines the runtime's culture tables (the pools, the culture, date-time format, number
// format and region tables and their name indexes) from the culture records and the region list.
#pragma once

#include "Tools/CultureTables/CultureRecords.h"
#include "Tools/CultureTables/CultureSources.h"
#include "Tools/metagen/Diagnostics.h"

#include <string>
#include <vector>

namespace culturetables
{
// Empty, with the reasons in `diagnostics`, when a pool outgrows its 16-bit offsets.
std::string CultureTablesSource(const std::vector<CultureRecord>& cultures, const std::vector<RegionSource>& regions,
                                metagen::Diagnostics* diagnostics);
} // namespace culturetables
