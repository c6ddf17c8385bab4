// PhysicsRaycast: the raycast interface of 3D physics over the query routines (PhysicsQuery.h). It is in the
// module-interface slot from the kit's start to its stop (PhysicsManager's class initialisation and cleanup).
#pragma once
#include "Runtime/BaseClasses/PhysicsRaycastInterface.h"

class PhysicsRaycast final : public IPhysicsRaycast
{
public:
    bool Raycast(const PhysicsRay& ray, int32_t layerMask, int32_t triggerInteraction, RaycastHit& hit, float maxDistance) override;
    void RaycastAll(const PhysicsRay& ray, int32_t layerMask, int32_t triggerInteraction, dynamic_array<RaycastHit>& hits,
                    float maxDistance) override;
    GameObject* GetHitGameObject(const RaycastHit& hit) override;
};

// Fills the slot (with the one process-wide object) or empties it.
void PublishPhysicsRaycast(bool available);
