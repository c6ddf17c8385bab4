// Collector handles: native code's references to managed objects. A handle is (type + 1) | (slot << 3); 0 is
// never a valid handle. Weak handles track an object without keeping it alive; normal and pinned handles keep it.
#pragma once

#include <cstdint>

struct CorvanObject;

namespace corvan::gc
{
enum GCHandleType : int32_t
{
    kGCHandleWeak = 0,
    kGCHandleWeakTrackResurrection = 1,
    kGCHandleNormal = 2,
    kGCHandlePinned = 3,
};

inline constexpr uint32_t kGCHandleTypeMask = 7;
inline constexpr uint32_t kGCHandleSlotShift = 3;
inline constexpr uint32_t kGCHandleInitialTableSize = 32;

// Each answers 0 only when the table could not grow (out of memory) or the type is out of range.
[[nodiscard]] uint32_t GCHandleNew(CorvanObject* object, bool pinned);
[[nodiscard]] uint32_t GCHandleNewWeak(CorvanObject* object, bool trackResurrection);
[[nodiscard]] uint32_t GCHandleNewOfType(CorvanObject* object, int32_t type);

// Null for a collected target, a freed slot or a handle that names no table.
CorvanObject* GCHandleGetTarget(uint32_t handle);
// type -1 retargets the handle in place and returns it; 0..3 makes a new handle of that type; else 0.
uint32_t GCHandleSetTarget(CorvanObject* object, uint32_t handle, int32_t type);
// Invalid handles and free slots are ignored.
void GCHandleFree(uint32_t handle);

// -1 when the handle names no table.
int32_t GCHandleGetType(uint32_t handle);
// The slot count of a type's table (0 before its first handle).
uint32_t GCHandleTableSize(int32_t type);
} // namespace corvan::gc
