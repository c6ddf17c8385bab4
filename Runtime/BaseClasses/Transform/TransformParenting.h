// Keeping a node's world pose after it was moved under a new parent.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/Transform/TransformHierarchy.h"
#include "Runtime/Foundation/Math/Matrix3x3.h"

// Converts the captured world position, rotation and scale matrix into the node's new parent
// space and stores them, flagging the systems of what changed; sends and queues nothing.
void SetWorldTRSKeepingWorld(TransformHierarchy& h, int32_t node, const Vector3f& worldPosition,
                             const Quaternionf& worldRotation, const Matrix3x3f& worldScale);
