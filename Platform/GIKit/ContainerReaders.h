// Readers of the kit's precompute containers and visibility data; each gives a new record or null.
#pragma once
#include <cstdint>
#include "Platform/GIKit/GeoStream.h"
#include "Platform/GIKit/PrecomputedRecords.h"

namespace Enlighten
{
const uint32_t kAllSections = 0xFFFFFFFFu;

InputWorkspace* ReadInputWorkspace(Geo::IGeoInputStream& stream, uint32_t sectionMask);
RadSystemCore* ReadRadSystemCore(Geo::IGeoInputStream& stream, uint32_t sectionMask);
RadProbeSetCore* ReadRadProbeSetCore(Geo::IGeoInputStream& stream, uint32_t sectionMask);
ClusterAlbedoWorkspaceMaterialData* ReadClusterAlbedoWorkspaceMaterialData(Geo::IGeoInputStream& stream,
                                                                            uint32_t sectionMask);
PrecomputedVisibilityData* ReadPrecomputedVisibilityData(Geo::IGeoInputStream& stream, uint32_t sectionMask);

// Each frees the record's blocks, then the record; null is ignored.
void FreeInputWorkspace(InputWorkspace* record);
void FreeRadSystemCore(RadSystemCore* record);
void FreeRadProbeSetCore(RadProbeSetCore* record);
void FreeClusterAlbedoWorkspaceMaterialData(ClusterAlbedoWorkspaceMaterialData* record);
void FreePrecomputedVisibilityData(PrecomputedVisibilityData* record);
} // namespace Enlighten
