/*
 * Reads a probe set's positions into one heap object that the caller owns, or returns null. The
 * count is read and checked against the stream before the array is sized, and a failure past the
 * allocation goes through DestroyProbeSetPositions, the same way out as for a finished object.
 */
#include "Runtime/GI/Enlighten/ProbeSetPositions.h"
#include "Platform/GIKit/GeoAllocator.h"

ProbeSetPositions* ReadProbeSetPositions(Geo::IGeoInputStream& stream)
{
    ProbeSetPositions* result = Geo::GeoNewZeroed<ProbeSetPositions>(8, "Runtime/GI/Enlighten/ProbeSetPositions",
                                                                      __LINE__, "ProbeSetPositions");
    if (result == nullptr)
        return nullptr;
    uint32_t count = 0;
    bool read = stream.Read(&count, 4, 1) == 1;
    // The count is the file's word: positions the rest of the file cannot hold are never allocated.
    read = read && static_cast<uint64_t>(count) * sizeof(Vector4f) <= Geo::BytesLeft(stream);
    if (read)
    {
        result->positions.resize_uninitialized(count, true);
        // A count of 0 is valid and gives an empty array; nothing more is read then.
        read = count == 0 || stream.Read(result->positions.data(), sizeof(Vector4f), count) == count;
    }
    if (!read)
    {
        DestroyProbeSetPositions(result);
        return nullptr;
    }
    return result;
}

void DestroyProbeSetPositions(ProbeSetPositions* positions)
{
    if (positions == nullptr)
        return;
    positions->~ProbeSetPositions();
    Geo::GeoAlignedFree(positions, __FILE__, __LINE__, "ProbeSetPositions ptr");
}
