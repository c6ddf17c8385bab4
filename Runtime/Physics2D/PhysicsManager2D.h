// PhysicsManager2D: the 2D module's one manager. It owns the Box2D world and its static ground
// body, filters which shapes may touch (layers, ignored pairs), steps the world, records the
// contacts the world reports and turns them into the 2D collision and trigger messages.
#pragma once
#include <box2d/box2d.h>
#include <sparsehash/dense_hash_map>
#include <sparsehash/dense_hash_set>
#include "Runtime/Physics2D/Collision2DRecord.h"
#include "Runtime/Physics2D/IPhysics2D.h"
#include "Runtime/Physics2D/PhysicsQuery2D.h"

struct MessageKey;

// Robert Jenkins' integer hash over the two instance identifiers: it fixes the bucket order and so
// the order of the messages.
struct ColliderPair2DHash
{
    size_t operator()(const ColliderPair2D& pair) const;
};

extern MessageKey kOnCollisionEnter2D;
extern MessageKey kOnCollisionStay2D;
extern MessageKey kOnCollisionExit2D;
extern MessageKey kOnTriggerEnter2D;
extern MessageKey kOnTriggerStay2D;
extern MessageKey kOnTriggerExit2D;

class PhysicsManager2D : public IPhysics2D, public b2ContactListener
{
public:
    PhysicsManager2D();
    ~PhysicsManager2D() override;

    // IPhysics2D
    void FixedUpdate() override;
    void DynamicUpdate() override {}
    CorvanObject* CreateManagedCollision(const Collision2DRecord& record) override;
    bool GetRayIntersection(const Ray& ray, int32_t layerMask, RaycastHit2D& hit, float distance) override;
    GameObject* GetHitGameObject(const RaycastHit2D& hit) override;

    // b2ContactListener
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

    void CreateWorld(const Vector2f& gravity);
    void DestroyWorld();
    void RecreateWorldIfEmpty();
    b2World* GetWorld() const { return m_World; }
    b2Body* GetGroundBody() const { return m_GroundBody; }

    // One step with its reports; false (with a warning) for a negative step or a re-entry.
    bool Simulate(float step);
    bool IsInSimulation() const { return m_InSimulation; }

    // The colliders' hooks.
    void MarkCollisionsCarried(Collider2D* collider);
    void ReportCollisions(Collider2D* filter, bool send);
    void RemoveCollisions(Collider2D* collider);
    void RemoveIgnoredPairs(Collider2D* collider);
    bool IsPairIgnored(Collider2D* a, Collider2D* b) const;
    void IgnorePair(Collider2D* a, Collider2D* b);

    // The contact filter's question (public for the filter object).
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB);

    // For tests and the report pass: the recorded entry of a pair, or null.
    const Collision2DRecord* FindCollision(Collider2D* a, Collider2D* b) const;
    size_t GetCollisionCount() const { return m_Contacts.size(); }

    static ColliderPair2D MakePair(Collider2D* a, Collider2D* b);

private:
    class WorldContactFilter2D;
    typedef google::dense_hash_map<ColliderPair2D, Collision2DRecord, ColliderPair2DHash> ContactTable;
    typedef google::dense_hash_set<ColliderPair2D, ColliderPair2DHash> IgnoredPairs;

    Collision2DRecord* FindEntry(b2Contact* contact, ContactRecord2D** record);
    void Dispatch(dynamic_array<Collision2DRecord>& reports);

    IgnoredPairs m_IgnoredPairs;
    b2World* m_World = nullptr;
    b2Body* m_GroundBody = nullptr;
    WorldContactFilter2D* m_ContactFilter = nullptr;
    ContactTable m_Contacts;
    double m_StepTime = 0.0;
    float m_StepLength = 0.0f;
    bool m_InSimulation = false;
    dynamic_array<RaycastHit2D> m_RayIntersectionHits{kMemPhysics2D};
};

// Every pair of the world is filtered afresh at the next step (Box2D offers no public way to drop
// all contacts at once).
void FlagWorldContactsForFiltering(b2World* world);

// The module's manager, null outside module start and stop.
PhysicsManager2D* GetPhysicsManager2D();
// Module life: the manager into the IPhysics2D slot, the world, the player-loop slots 45 and 52.
void StartPhysics2DModule();
void StopPhysics2DModule();

// What makes the managed Collision2D of a record (the 2D bindings install it with the managed runtime); null: none.
using ManagedCollision2DMaker = CorvanObject* (*)(const Collision2DRecord& record);
void SetManagedCollision2DMaker(ManagedCollision2DMaker maker);
