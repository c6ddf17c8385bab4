/*
 * Turns a camera ray into one query on the physics raycast interface and answers the object of its
 * hit, or null before any query when an input is unusable.
 */
#include "Runtime/CameraBindings/CameraPhysicsPick.h"
#include <cfloat>
#include <cmath>
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/PhysicsRaycastInterface.h"
#include "Runtime/Foundation/Math/Ray.h"

GameObject* PickPhysicsObject(const Ray& ray, float distance, uint32_t cameraLayers)
{
    IPhysicsRaycast* physics = GetPhysicsRaycastInterface();
    // Written as a negation so that a NaN distance, for which the comparison is false, is refused
    // too; infinity passes.
    if (physics == nullptr || !(distance >= FLT_EPSILON))
        return nullptr;
    const Vector3f& direction = ray.m_Direction;
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
    // A NaN length or origin would reach the kit's ray as garbage; it asks nothing instead.
    if (!(length > 1e-5f) || !std::isfinite(length) || !std::isfinite(ray.m_Origin.x) || !std::isfinite(ray.m_Origin.y) ||
        !std::isfinite(ray.m_Origin.z))
        return nullptr;
    // Mask 0xC, layers 2 and 3, reaches physics as 0x8.
    constexpr uint32_t kIgnoreRaycastLayerBit = 1u << 2;
    const PhysicsRay unit{ray.m_Origin, direction / length};
    RaycastHit hit;
    if (!physics->Raycast(unit, int32_t(cameraLayers & ~kIgnoreRaycastLayerBit), kQueryTriggersUseGlobal, hit, distance))
        return nullptr;
    return physics->GetHitGameObject(hit);
}
