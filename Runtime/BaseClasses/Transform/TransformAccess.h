// The address of one transform node: the hierarchy that stores it and its slot there. Systems
// and jobs read and write nodes through it without touching the Transform objects.
#pragma once
#include <cstdint>

struct TransformHierarchy;

struct TransformAccess
{
    TransformHierarchy* hierarchy = nullptr;
    int32_t index = -1;

    bool IsValid() const { return hierarchy != nullptr && index >= 0; }
    bool operator==(const TransformAccess& other) const { return hierarchy == other.hierarchy && index == other.index; }
};
