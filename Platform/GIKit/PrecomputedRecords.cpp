/*
 * Reads the output size and probe count that the records keep as raw metadata bytes, and derives
 * the size of smaller texture levels.
 */
#include "Platform/GIKit/PrecomputedRecords.h"
#include <cstring>

namespace
{
int32_t Int32At(const uint8_t* bytes)
{
    // Copied because a byte array need not be aligned for an int32_t.
    int32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}
} // namespace

int32_t Enlighten::RadSystemCore::OutputWidth() const { return Int32At(m_MetaData + 16); }
int32_t Enlighten::RadSystemCore::OutputHeight() const { return Int32At(m_MetaData + 20); }
int32_t Enlighten::RadProbeSetCore::ProbeCount() const { return Int32At(m_MetaData + 16); }

void Enlighten::GetTextureSize(const RadSystemCore* core, int level, int32_t& width, int32_t& height)
{
    // Width 9 gives 4 at level 1 and 0 at level 4.
    width = core->OutputWidth() >> level;
    height = core->OutputHeight() >> level;
}
