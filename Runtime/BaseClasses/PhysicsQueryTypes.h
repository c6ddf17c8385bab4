// The records of 3D physics queries that modules outside physics pass through the raycast interface
// (PhysicsRaycastInterface.h): the ray, the hit in the managed RaycastHit's layout and the trigger choice.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Vector2.h"
#include "Runtime/Foundation/Math/Vector3.h"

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

// Receives each collider an overlap query finds (the query's scratch is in use meanwhile: no query from here).
class PhysicsOverlapCollector
{
public:
    virtual ~PhysicsOverlapCollector() = default;
    virtual void OnOverlap(Collider& collider) = 0;
};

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
