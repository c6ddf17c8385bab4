// The state a transform view keeps in step: local position, rotation and scale, at the transform's precisions.
#pragma once
#include "Runtime/Networking/NetworkView.h"

struct TransformState
{
    float position[3] = {0, 0, 0};
    float rotation[4] = {0, 0, 0, 1};
    float scale[3] = {1, 1, 1};
};

// Positions and scales at 1e-5, the rotation at 1e-4; after a read the rotation is normalised.
void SerializeTransformState(TransformState& state, StatePacker& packer);

// A view over a transform state held elsewhere; the owner reads it before a send, the receiver after a read.
class ObservedTransformState final : public NetworkObserved
{
public:
    explicit ObservedTransformState(TransformState& state) : m_State(state) {}
    const char* GetKindName() const override { return "Transform"; }
    void Serialize(StatePacker& packer, const NetworkMessageInfo&) override { SerializeTransformState(m_State, packer); }

private:
    TransformState& m_State;
};
