/*
 * Puts the scene queries behind the engine's raycast interface and publishes or withdraws the
 * object that serves it.
 */
#include "Runtime/Physics/PhysicsRaycast.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsQuery.h"
#include "Runtime/Physics/Rigidbody.h"

bool PhysicsRaycast::Raycast(const PhysicsRay& ray, int32_t layerMask, int32_t triggerInteraction, RaycastHit& hit, float maxDistance)
{
    return RaycastClosest(ray, hit, layerMask, triggerInteraction, maxDistance);
}

void PhysicsRaycast::RaycastAll(const PhysicsRay& ray, int32_t layerMask, int32_t triggerInteraction, dynamic_array<RaycastHit>& hits,
                                float maxDistance)
{
    // The found array is the shared scratch, overwritten by the next all-hits query, so the hits
    // are copied into the caller's array, replacing its contents.
    const dynamic_array<RaycastHit>& found = RaycastAllHits(ray, layerMask, triggerInteraction, maxDistance);
    hits.clear_elements();
    hits.reserve(found.size());
    for (const RaycastHit& hit : found)
        hits.push_back(hit);
}

GameObject* PhysicsRaycast::GetHitGameObject(const RaycastHit& hit)
{
    if (hit.collider == nullptr)
        return nullptr;
    // A collider attached to a body answers with the body's object, so a hit on a child's collider
    // reports the object that carries the Rigidbody.
    if (Rigidbody* body = hit.collider->GetRigidbody())
        return body->GetGameObject();
    return hit.collider->GetGameObject();
}

void PublishPhysicsRaycast(bool available)
{
    // Stateless, so one object serves every start of the kit.
    static PhysicsRaycast s_Raycast;
    SetPhysicsRaycastInterface(available ? &s_Raycast : nullptr);
}
