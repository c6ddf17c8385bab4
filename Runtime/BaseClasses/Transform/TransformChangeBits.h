// Bits of "OnTransformChanged" and of a node's pending message bits (only 0x01..0x20 are stored).
#pragma once
#include <cstdint>

enum TransformChangedBits : uint32_t
{
    kTransformChangedPosition = 0x01,       // also set on every descendant of a changed node
    kTransformChangedRotation = 0x02,
    kTransformChangedScale = 0x08,
    kTransformChangedByAncestor = 0x10,     // the node changed only because an ancestor did
    kTransformChangedByCanvas = 0x20,
    kTransformChangedByAnimation = 0x40,
    kTransformChangedParent = 0x80,
    kTransformChangedByRectangle = 0x100,
    kTransformChangedSiblingOrder = 0x200,
};
