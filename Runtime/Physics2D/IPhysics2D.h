// IPhysics2D: how the rest of the engine reaches 2D physics (the 2D slot of the module-interface
// table, null while the module is absent).
#pragma once
#include <cstdint>

struct Ray;
struct RaycastHit2D;
struct Collision2DRecord;
struct CorvanObject;
class GameObject;
class Object;

class IPhysics2D
{
public:
    IPhysics2D() = default;
    IPhysics2D(const IPhysics2D&) = delete;
    IPhysics2D& operator=(const IPhysics2D&) = delete;
    virtual ~IPhysics2D() = default;

    virtual void FixedUpdate() = 0;
    virtual void DynamicUpdate() = 0;
    // The managed Collision2D for a record with its receiver set; null while no managed side is installed.
    virtual CorvanObject* CreateManagedCollision(const Collision2DRecord& record) = 0;
    // Whether a 2D collider is hit by the 3D ray; the nearest hit goes into hit.
    virtual bool GetRayIntersection(const Ray& ray, int32_t layerMask, RaycastHit2D& hit, float distance) = 0;
    virtual GameObject* GetHitGameObject(const RaycastHit2D& hit) = 0;
    // No particles or simulated bodies exist here: these have no caller.
    virtual void FindParticleCollisions() {}
    virtual void TestPointsAgainstColliders() {}
    virtual void ApplyForces() {}
    virtual void GetBodyVelocity() {}
    virtual bool IsKindOne(int32_t kind) const { return kind == 1; }
};
