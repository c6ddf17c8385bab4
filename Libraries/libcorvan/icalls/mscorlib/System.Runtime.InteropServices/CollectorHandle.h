// System.Runtime.InteropServices.GCHandle's calls over the collector's handle tables.
#pragma once

#include <cstdint>

struct CorvanObject;

namespace corvan::icalls::mscorlib::System::Runtime::InteropServices
{
class CollectorHandle
{
public:
    // One domain exists, so every handle belongs to it.
    static bool SameDomain(uint32_t handle);
    // Invalid handles and freed slots are ignored.
    static void Free(uint32_t handle);
    // Null for an invalid handle or a collected target.
    static CorvanObject* Target(uint32_t handle);
    // Type -1 points the given handle at the object and answers it; types 0 to 3 make a new handle of that type.
    // Pinning an object that is not pinnable, by a new pinned handle or by retargeting one, raises
    // System.ArgumentException "Object contains non-primitive or non-blittable data.".
    static uint32_t Set(CorvanObject* object, uint32_t handle, int32_t type);
};
} // namespace corvan::icalls::mscorlib::System::Runtime::InteropServices
