// IPhysicsRaycast: the scene queries of 3D physics for modules that sit beside it (cameras picking the object under
// the pointer), published through GetPhysicsRaycastInterface (ModuleInterfaces.h). The slot is filled while the
// physics kit runs and empty otherwise, so callers test it.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/PhysicsQueryTypes.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class GameObject;

class IPhysicsRaycast
{
public:
    IPhysicsRaycast() = default;
    IPhysicsRaycast(const IPhysicsRaycast&) = delete;
    IPhysicsRaycast& operator=(const IPhysicsRaycast&) = delete;
    virtual ~IPhysicsRaycast() = default;

    // The closest hit along the ray (unit direction) within the distance; false when nothing is hit.
    virtual bool Raycast(const PhysicsRay& ray, int32_t layerMask, int32_t triggerInteraction, RaycastHit& hit, float maxDistance) = 0;
    // Every hit in the kit's order (not sorted), replacing what the array held.
    virtual void RaycastAll(const PhysicsRay& ray, int32_t layerMask, int32_t triggerInteraction, dynamic_array<RaycastHit>& hits,
                            float maxDistance) = 0;
    // The game object a hit stands for: the attached body's when the collider has one, else the collider's.
    virtual GameObject* GetHitGameObject(const RaycastHit& hit) = 0;
};
