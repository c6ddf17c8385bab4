// The animator's root motion of one frame, as the message "OnAnimatorMoveBuiltin" hands it to the component that
// applies it (a body moves by it, then marks it applied so no other component moves the object again).
#pragma once
#include "Runtime/Foundation/Math/Quaternion.h"
#include "Runtime/Foundation/Math/Vector3.h"

struct RootMotionData
{
    Vector3f deltaPosition;
    Quaternionf targetRotation;
    // 1: the motion's own vertical speed is ignored for the body's; 0: gravity is left to the motion.
    float gravityWeight;
    bool didApply;
};
