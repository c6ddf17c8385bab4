/*
 * Sends or reads position, rotation and scale in one order that both ends share.
 */
#include "Runtime/Networking/TransformState.h"
#include <cmath>
#include "Runtime/Networking/StatePacker.h"

void SerializeTransformState(TransformState& state, StatePacker& packer)
{
    packer.Serialize(state.position, 1e-5f);
    packer.SerializeQuaternion(state.rotation, 1e-4f);
    packer.Serialize(state.scale, 1e-5f);
    if (!packer.IsReading())
        return;
    float* q = state.rotation;
    const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    // A length that is tiny, infinite or NaN cannot be divided by, so the identity rotation
    // replaces what was read.
    if (length > 1e-6f && std::isfinite(length))
        for (int i = 0; i < 4; ++i)
            q[i] /= length;
    else
    {
        q[0] = q[1] = q[2] = 0;
        q[3] = 1;
    }
}
