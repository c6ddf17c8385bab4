// The probe positions of a probe set ("pos"): uint32 count, then four float32 a probe.
#pragma once
#include "Platform/GIKit/GeoStream.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

struct ProbeSetPositions
{
    dynamic_array<Vector4f, 16> positions{kMemDynamicArray};
};

// Null (and nothing kept) when the count or the positions are not all in the stream.
ProbeSetPositions* ReadProbeSetPositions(Geo::IGeoInputStream& stream);
void DestroyProbeSetPositions(ProbeSetPositions* positions);
