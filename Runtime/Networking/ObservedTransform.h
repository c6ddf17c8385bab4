// A view's observed Transform: the sender packs its local position, rotation and scale at the transform precisions
// (TransformState.h); the receiver writes what it read back into the Transform, whose messages then tell the
// object it moved. A Transform that went away leaves the view sending nothing and reading into the last state.
#pragma once
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Networking/TransformState.h"

class ObservedTransform final : public NetworkObserved
{
public:
    explicit ObservedTransform(Transform& transform) : m_Transform(&transform) {}
    const char* GetKindName() const override { return "Transform"; }
    void Serialize(StatePacker& packer, const NetworkMessageInfo& info) override;
    const TransformState& GetLastState() const { return m_State; }

private:
    PPtr<Transform> m_Transform;
    TransformState m_State;
};
