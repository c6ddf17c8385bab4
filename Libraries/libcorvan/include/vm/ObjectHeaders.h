// Memory formats of managed objects, strings and arrays, read directly by generated code.
#pragma once

#include <cstddef>
#include <cstdint>

struct VmClassRecord;
struct MonitorRecord;

// Every managed object starts with this header; instance fields follow at the offsets of its class.
struct CorvanObject
{
    VmClassRecord* klass;
    MonitorRecord* monitor;  // null until the object is first locked
};

static_assert(sizeof(CorvanObject) == 16);
static_assert(offsetof(CorvanObject, klass) == 0);
static_assert(offsetof(CorvanObject, monitor) == 8);

// A managed string: the header, the unit count, the UTF-16 units and one uncounted zero unit.
struct ManagedStringHeader
{
    CorvanObject object;
    int32_t length;
    char16_t chars[1];  // `length` units follow, then a zero unit
};

static_assert(offsetof(ManagedStringHeader, length) == 16);
static_assert(offsetof(ManagedStringHeader, chars) == 20);

// One record per dimension, kept at the end of a multi-dimensional or non-zero-based array's allocation.
struct ManagedArrayBounds
{
    int32_t length;
    int32_t lower_bound;
};

static_assert(sizeof(ManagedArrayBounds) == 8);

// A managed array: the header, the bounds (null for a zero-based vector), the total element count; the elements
// start at kManagedArrayElementsOffset.
struct ManagedArrayHeader
{
    CorvanObject object;
    ManagedArrayBounds* bounds;
    uint32_t max_length;
};

inline constexpr size_t kManagedArrayElementsOffset = 32;

static_assert(offsetof(ManagedArrayHeader, bounds) == 16);
static_assert(offsetof(ManagedArrayHeader, max_length) == 24);
static_assert(sizeof(ManagedArrayHeader) == kManagedArrayElementsOffset);

inline void* ManagedArrayElements(ManagedArrayHeader* array)
{
    return reinterpret_cast<uint8_t*>(array) + kManagedArrayElementsOffset;
}
