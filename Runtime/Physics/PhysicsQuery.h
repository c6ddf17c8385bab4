// Scene queries of 3D physics: rays against the colliders with a layer mask and a choice about triggers, answered
// without allocating (the all-hits query reuses its scratch array).
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Vector2.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Collider;

// The managed RaycastHit's layout (48 bytes): the collider becomes its managed wrapper on the way out.
struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    int32_t faceIndex;
    float distance;
    Vector2f barycentric;
    Collider* collider;
};
static_assert(sizeof(RaycastHit) == 48, "RaycastHit keeps the managed layout");

struct PhysicsRay
{
    Vector3f origin;
    Vector3f direction;  // unit length
};

// QueryTriggerInteraction: 0 the manager's setting, 1 ignore triggers, 2 hit them.
enum : int32_t
{
    kQueryTriggersUseGlobal = 0,
    kQueryTriggersIgnore = 1,
    kQueryTriggersCollide = 2,
};

// The managed defaults of the ray queries.
constexpr int32_t kDefaultRaycastLayers = -5;

// The direction made unit length; false when it is 1e-5 long or shorter (the query then answers nothing).
bool NormalizeQueryDirection(const Vector3f& direction, Vector3f& unit);

bool RaycastClosest(const PhysicsRay& ray, RaycastHit& hit, int32_t layerMask, int32_t triggerInteraction, float maxDistance);
bool RaycastAny(const PhysicsRay& ray, int32_t layerMask, int32_t triggerInteraction, float maxDistance);
// Every hit in the kit's order, in a scratch array the next query overwrites.
const dynamic_array<RaycastHit>& RaycastAllHits(const PhysicsRay& ray, int32_t layerMask, int32_t triggerInteraction, float maxDistance);
// Frees the scratch array (physics shutdown).
void ReleaseQueryScratch();
