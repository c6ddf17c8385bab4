/*
 * Runs a Bullet world one step at a time and turns its contact manifolds into trigger and contact
 * reports for the host. A step goes from simulate through the dispatcher to runStep, which
 * advances Bullet and gathers the reports; fetchResults then waits for it and delivers them on its
 * caller's thread. During the step, Bullet's global hooks reach the scene's pair filter and bounce
 * threshold through s_SteppingScene. The filter answers cached there later decide which touching
 * pairs are reported. The mutex guards the step's state flags, while the report arrays are handed
 * over by the order of the calls.
 */
#include "Platform/PhysicsKit/PhysicsKitScene.h"
#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include "Platform/PhysicsKit/PhysicsKitActor.h"
#include "Platform/PhysicsKit/PhysicsKitBullet.h"
#include "Platform/PhysicsKit/PhysicsKitFoundation.h"
#include "Platform/PhysicsKit/PhysicsKitGhost.h"
#include "Platform/PhysicsKit/PhysicsKitMaterial.h"
#include "Platform/PhysicsKit/PhysicsKitShape.h"

namespace physx
{
namespace
{
// Bullet's shape-pair hook takes no user data; only one scene steps at a time.
PxScene* s_SteppingScene = nullptr;

// A point within this distance counts as touching (Bullet keeps points a little beyond contact).
constexpr float kTouchDistance = 0.005f;

// Bullet asks this for each pair of children of two compounds, and true lets the pair collide.
// Outside a step, or when a child carries no kit shape, there is no filter to ask, so the pair
// goes through.
bool FilterChildShapes(const btCollisionShape* shape0, const btCollisionShape* shape1)
{
    PxShape* a = static_cast<PxShape*>(shape0->getUserPointer());
    PxShape* b = static_cast<PxShape*>(shape1->getUserPointer());
    if (s_SteppingScene == nullptr || a == nullptr || b == nullptr)
        return true;
    return s_SteppingScene->allowPair(*a, *b);
}

// Bullet's contact-added hook (objects with CF_CUSTOM_MATERIAL_CALLBACK): the two shapes' materials combined as
// they ask, the higher mode winning, and no bounce for an approach slower than the stepping scene's threshold. The
// wrappers hold the compound children, whose user pointers are the kit shapes.
bool CombineMaterials(btManifoldPoint& point, const btCollisionObjectWrapper* wrapA, int, int, const btCollisionObjectWrapper* wrapB, int, int)
{
    const PxShape* a = static_cast<const PxShape*>(wrapA->getCollisionShape()->getUserPointer());
    const PxShape* b = static_cast<const PxShape*>(wrapB->getCollisionShape()->getUserPointer());
    // Without a material on both sides the point keeps the values Bullet has already combined.
    if (a == nullptr || b == nullptr || a->getMaterial() == nullptr || b->getMaterial() == nullptr)
        return false;
    const PxMaterial& ma = *a->getMaterial();
    const PxMaterial& mb = *b->getMaterial();
    // Bullet solves sliding with one friction coefficient per point, and the dynamic one is used
    // for it.
    point.m_combinedFriction =
        PxCombineMaterialValues(ma.getDynamicFriction(), ma.getFrictionCombineMode(), mb.getDynamicFriction(), mb.getFrictionCombineMode());
    float restitution = PxCombineMaterialValues(ma.getRestitution(), ma.getRestitutionCombineMode(), mb.getRestitution(), mb.getRestitutionCombineMode());
    const auto velocityAt = [](const btCollisionObject* object, const btVector3& at) {
        // Objects that are not rigid bodies have no velocity of their own and count as standing
        // still. For a body, the offset from its centre of mass brings in the part of the velocity
        // that comes from its spin.
        const btRigidBody* body = btRigidBody::upcast(object);
        return body != nullptr ? body->getVelocityInLocalPoint(at - body->getCenterOfMassPosition()) : btVector3(0, 0, 0);
    };
    // The normal points from B to A: A closing on B moves against it.
    const btVector3 relative = velocityAt(wrapA->getCollisionObject(), point.getPositionWorldOnA()) - velocityAt(wrapB->getCollisionObject(), point.getPositionWorldOnB());
    // With the normal pointing up and A falling at 3 onto a resting B, the dot product is -3 and
    // the approach 3, which bounces under a threshold of 2; at 1.5 it would not. Separating shapes
    // give a negative approach, so they lose their bounce under any positive threshold.
    const float approach = -relative.dot(point.m_normalWorldOnB);
    if (s_SteppingScene != nullptr && approach < s_SteppingScene->getBounceThresholdVelocity())
        restitution = 0.0f;
    point.m_combinedRestitution = restitution;
    return true;
}

// Builds the description of a shape that the filter shader receives. The shape must be attached to
// an actor, because the actor's kind decides between the static and dynamic bits.
PxFilterObjectAttributes AttributesOf(const PxShape& shape)
{
    PxFilterObjectAttributes attributes =
        shape.getActor()->getKind() == PxActorKind::eRIGID_DYNAMIC ? kPxFilterObjectDynamic : kPxFilterObjectStatic;
    if ((shape.getFlags() & eTRIGGER_SHAPE) != 0)
        attributes |= kPxFilterObjectTrigger;
    return attributes;
}

// The kit shape behind a contact's side: the child of the object's compound.
PxShape* ShapeOf(const btCollisionObject* object, int childIndex)
{
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape == nullptr || !shape->isCompound())
        return nullptr;
    const btCompoundShape* compound = static_cast<const btCompoundShape*>(shape);
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes())
        childIndex = 0;
    if (compound->getNumChildShapes() == 0)
        return nullptr;
    return static_cast<PxShape*>(compound->getChildShape(childIndex)->getUserPointer());
}

// Bullet's default pools hold 4,096 contact manifolds and 4,096 collision algorithms, about 5 MB written through when
// the world is made: a tenth of the player's start-up page faults, for a world most runs never fill. Beyond these
// smaller pools a manifold or algorithm is allocated on its own, as Bullet does once any pool is full.
btDefaultCollisionConstructionInfo SmallCollisionPools()
{
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 128;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 128;
    return info;
}
}  // namespace

// Bullet's world and the parts it borrows, owned together and destroyed world first.
struct PxScene::BulletWorld
{
    // The declaration order matters: the dispatcher takes the address of the configuration, and
    // the world takes the addresses of all four parts above it, so each must exist before its user
    // is built.
    btDefaultCollisionConfiguration configuration{SmallCollisionPools()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
};

// Carries one step to the dispatcher. Each simulate call allocates a new one and keeps no pointer
// to it, so the task frees itself in release, which has to come after run.
struct PxScene::StepTask final : PxBaseTask
{
    PxScene* scene = nullptr;
    void run() override { scene->runStep(); }
    void release() override { delete this; }
    const char* getName() const override { return "PxScene.simulate"; }
};

PxScene::PxScene(PxPhysics& physics, const PxSceneDesc& desc)
    : m_Physics(&physics), m_Bullet(std::make_unique<BulletWorld>()), m_World(&m_Bullet->world), m_FilterShader(desc.filterShader),
      m_Dispatcher(desc.cpuDispatcher), m_EventCallback(desc.simulationEventCallback), m_Flags(desc.flags),
      m_BounceThreshold(desc.bounceThresholdVelocity)
{
    // Both hooks are global to Bullet. Each scene installs the same two functions, so a further
    // scene changes nothing for those that exist; the functions find their scene when they are
    // called.
    gCompoundCompoundChildShapePairCallback = &FilterChildShapes;
    gContactAddedCallback = &CombineMaterials;
    setGravity(desc.gravity);
}

PxScene::~PxScene()
{
    // A step still in flight uses the world and the actors, so it must end before either is taken
    // apart. This also delivers its reports, so the event callback has to be alive here.
    fetchResults(true);
    // Actors outlive the scene in the kit's model: they leave the world and keep their shapes.
    while (!m_Actors.empty())
        removeActor(*m_Actors.back());
}

void PxScene::setGravity(const PxVec3& gravity)
{
    m_World->setGravity(btVector3(gravity.x, gravity.y, gravity.z));
}

PxVec3 PxScene::getGravity() const
{
    return FromBullet(m_World->getGravity());
}

void PxScene::setBounceThresholdVelocity(float value)
{
    // Written as a negation so that NaN is refused along with zero and negative values; the old
    // threshold then stays.
    if (!(value > 0.0f))
    {
        PxReportError(eINVALID_PARAMETER, __FILE__, __LINE__, "PxScene::setBounceThresholdVelocity: the value must be positive");
        return;
    }
    m_BounceThreshold = value;
}

uint32_t PxScene::getNbActors(PxActorKind kind) const
{
    const uint32_t index = uint32_t(kind);
    // The kinds are numbered 1 and 2, so they index the counts directly and slot 0 stays at zero.
    // A value of 3 or more gives 0 rather than reading past the array.
    return index < 3 ? m_ActorCounts[index] : 0;
}

void PxScene::addActor(PxRigidActor& actor)
{
    // This also refuses an actor that is already in this very scene, which keeps each actor in the
    // list, and in the counts, once.
    if (actor.getScene() != nullptr)
    {
        PxReportError(eINVALID_OPERATION, __FILE__, __LINE__, "PxScene::addActor: the actor is in a scene already");
        return;
    }
    actor.setScene(this);
    m_Actors.push_back(&actor);
    ++m_ActorCounts[uint32_t(actor.getKind())];
    addToWorld(actor);
}

void PxScene::removeActor(PxRigidActor& actor)
{
    // An actor of another scene, or of none, is left alone, so the counts below cannot drop for an
    // actor that was never added here.
    if (actor.getScene() != this)
        return;
    removeFromWorld(actor);
    for (PxShape* shape : actor.m_Shapes)
        shapeRemoved(*shape);
    m_Actors.erase(std::remove(m_Actors.begin(), m_Actors.end(), &actor), m_Actors.end());
    --m_ActorCounts[uint32_t(actor.getKind())];
    actor.setScene(nullptr);
}

void PxScene::addToWorld(PxRigidActor& actor)
{
    const bool dynamic = actor.getKind() == PxActorKind::eRIGID_DYNAMIC;
    btCollisionObject* object = actor.m_Object.get();
    // An empty compound has no bounds Bullet accepts: the object enters with its first simulation shape.
    if (actor.m_Compound->getNumChildShapes() > 0 && object->getBroadphaseHandle() == nullptr)
    {
        // A dynamic body goes in through addRigidBody, which also gives it the world's gravity and
        // lets Bullet choose its collision groups.
        if (dynamic)
        {
            m_World->addRigidBody(static_cast<btRigidBody*>(object));
        }
        else
        {
            // The mask is every bit except the static one. Bullet needs both sides to accept a
            // pair, so two static objects are never paired, while static against dynamic still is.
            m_World->addCollisionObject(object, int(btBroadphaseProxy::StaticFilter),
                                        int(btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter));
        }
    }
    for (const auto& ghost : actor.m_Ghosts)
    {
        // The ghosts follow the same grouping: those of a dynamic actor can meet everything, and
        // those of a static actor skip other static objects.
        if (dynamic)
            m_World->addCollisionObject(ghost->object.get(), int(btBroadphaseProxy::DefaultFilter), int(btBroadphaseProxy::AllFilter));
        else
            m_World->addCollisionObject(ghost->object.get(), int(btBroadphaseProxy::StaticFilter),
                                        int(btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter));
    }
}

void PxScene::removeFromWorld(PxRigidActor& actor)
{
    btCollisionObject* object = actor.m_Object.get();
    // An actor whose compound was still empty never entered the broadphase, so the handle tells
    // whether there is anything to take out.
    if (object->getBroadphaseHandle() != nullptr)
    {
        if (actor.getKind() == PxActorKind::eRIGID_DYNAMIC)
            m_World->removeRigidBody(static_cast<btRigidBody*>(object));
        else
            m_World->removeCollisionObject(object);
    }
    for (const auto& ghost : actor.m_Ghosts)
        if (ghost->object->getBroadphaseHandle() != nullptr)
            m_World->removeCollisionObject(ghost->object.get());
}

// Forgets a shape in both places that key on its address. Otherwise a later step could follow a
// dead pointer when reporting a lost touch, or a new shape at the same address could inherit old
// filter answers. A pair dropped here ends without a lost report.
void PxScene::shapeRemoved(PxShape& shape)
{
    const auto involves = [&shape](const auto& entry) { return entry.first.a == &shape || entry.first.b == &shape; };
    std::erase_if(m_FilterCache, involves);
    // Erasing keeps the remaining entries in order, which the merge in collectReports depends on.
    std::erase_if(m_Touching, involves);
}

// Decides whether two shapes may collide, with the cheap rules first and the host's shader last.
// The flag rules are tested on every call, ahead of the cache, so a change of flags takes effect
// at once there.
bool PxScene::allowPair(PxShape& a, PxShape& b)
{
    if (a.getActor() == b.getActor())
        return false;
    const uint32_t solid = eSIMULATION_SHAPE | eTRIGGER_SHAPE;
    if ((a.getFlags() & solid) == 0 || (b.getFlags() & solid) == 0)
        return false;
    // The combined mask is non-zero only when both shapes are triggers; two triggers do not detect
    // each other.
    if ((a.getFlags() & b.getFlags() & eTRIGGER_SHAPE) != 0)
        return false;
    // Ordering the pair by address makes (a, b) and (b, a) share one cache entry, and the shader
    // sees them in that same order.
    const PairKey key = &a < &b ? PairKey{&a, &b} : PairKey{&b, &a};
    auto it = m_FilterCache.find(key);
    // An answer holds only for the filter revisions it was made with. If it was stored at
    // revisions 3 and 5 and the second shape is now at 6, the shader is asked again and the entry
    // overwritten.
    if (it != m_FilterCache.end() && it->second.revisionA == key.a->getFilterRevision() && it->second.revisionB == key.b->getFilterRevision())
        return it->second.keep;
    PxPairFlags flags = 0;
    const PxFilterFlags result = m_FilterShader(AttributesOf(*key.a), key.a->getSimulationFilterData(), AttributesOf(*key.b),
                                                key.b->getSimulationFilterData(), flags, nullptr, 0);
    // Only an exact eDEFAULT keeps the pair; any other result drops it. Refusals are cached too,
    // so a rejected pair does not go back to the shader while its revisions stand.
    const FilterEntry entry{key.a->getFilterRevision(), key.b->getFilterRevision(), flags, result == eDEFAULT};
    m_FilterCache[key] = entry;
    return entry.keep;
}

void PxScene::simulate(float dt, PxBaseTask* completion)
{
    {
        std::lock_guard<std::mutex> lock(m_StepMutex);
        // The pending flag lasts until fetchResults, even when the step itself has long finished,
        // so results cannot be overwritten before they are fetched. A refused call neither runs
        // nor releases its completion.
        if (m_StepPending)
        {
            PxReportError(eINVALID_OPERATION, __FILE__, __LINE__, "PxScene::simulate: a step is still pending; call fetchResults first");
            return;
        }
        if (!(dt > 0.0f))
        {
            PxReportError(eINVALID_PARAMETER, __FILE__, __LINE__, "PxScene::simulate: the step length must be positive");
            return;
        }
        // Two flags are needed: pending means the results are not fetched yet, running means the
        // task is still at work. Both are set before the task is submitted, since it may finish
        // before submitTask returns.
        m_StepPending = true;
        m_StepRunning = true;
        m_StepLength = dt;
        m_Completion = completion;
    }
    // The actors prepare on the calling thread, before the task exists, so this work cannot
    // overlap with Bullet's step.
    for (PxRigidActor* actor : m_Actors)
        if (actor->getKind() == PxActorKind::eRIGID_DYNAMIC)
            static_cast<PxRigidDynamic*>(actor)->beforeStep(dt);
    // The mutex is no longer held here: a dispatcher that runs the task inside submitTask would
    // lock it again in runStep.
    StepTask* task = new StepTask;
    task->scene = this;
    m_Dispatcher->submitTask(*task);
}

void PxScene::runStep()
{
    // Set for the whole step so that Bullet's hooks can find this scene's filter and threshold,
    // and cleared once the reports are gathered.
    s_SteppingScene = this;
    // One fixed step of the given length: the host's fixed clock already decides when a step is due.
    m_World->stepSimulation(m_StepLength, 0, m_StepLength);
    for (PxRigidActor* actor : m_Actors)
        if (actor->getKind() == PxActorKind::eRIGID_DYNAMIC)
            static_cast<PxRigidDynamic*>(actor)->afterStep();
    collectReports();
    s_SteppingScene = nullptr;
    PxBaseTask* completion = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_StepMutex);
        // The completion is taken out under the lock but run without it, so it may call methods
        // that lock. The step still counts as running meanwhile: a completion that calls
        // fetchResults(true) would wait for itself.
        completion = m_Completion;
        m_Completion = nullptr;
        ++m_StepCount;
    }
    if (completion != nullptr)
    {
        completion->run();
        completion->release();
    }
    {
        std::lock_guard<std::mutex> lock(m_StepMutex);
        // Cleared only after the reports are built and the completion has run, so a waiting
        // fetchResults does not read the arrays while they are being filled.
        m_StepRunning = false;
    }
    m_StepDone.notify_all();
}

// Works in passes: find the touching manifolds, reduce them to one per pair, compare these with
// the previous step, then write the reports. The member arrays are cleared rather than freed, so
// their room serves the next step.
void PxScene::collectReports()
{
    m_ContactPairs.clear();
    m_ContactPoints.clear();
    m_TriggerPairs.clear();
    m_NowTouching.clear();
    m_Found.clear();
    btDispatcher& dispatcher = *m_World->getDispatcher();
    for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i)
    {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        // Looks for the first point close enough to count. With distances 0.02 and 0.004 it stops
        // at index 1; a manifold with no such point is near but not touching, and is skipped.
        int touching = -1;
        for (int p = 0; p < manifold->getNumContacts() && touching < 0; ++p)
            if (manifold->getContactPoint(p).getDistance() <= kTouchDistance)
                touching = p;
        if (touching < 0)
            continue;
        const btManifoldPoint& point = manifold->getContactPoint(touching);
        PxShape* a = ShapeOf(manifold->getBody0(), point.m_index0);
        PxShape* b = ShapeOf(manifold->getBody1(), point.m_index1);
        if (a == nullptr || b == nullptr || a->getActor() == b->getActor())
            continue;
        const PairKey key = a < b ? PairKey{a, b} : PairKey{b, a};
        // The flag records that ordering the key reversed Bullet's two bodies, which later decides
        // the sign of the reported normals.
        m_Found.push_back({key, manifold, a != key.a, false, false, Touch{}});
    }
    // A pair reports once, from its first manifold: the found pairs sorted by key (then by manifold order) show the
    // repeats; the kept ones, in key order, are the pairs touching now.
    m_FoundOrder.resize(m_Found.size());
    // Indices are sorted instead of the records, so m_Found keeps the manifold order that the
    // reports follow.
    for (uint32_t i = 0; i < m_FoundOrder.size(); ++i)
        m_FoundOrder[i] = i;
    std::sort(m_FoundOrder.begin(), m_FoundOrder.end(), [this](uint32_t x, uint32_t y) {
        return m_Found[x].key < m_Found[y].key || (m_Found[x].key == m_Found[y].key && x < y);
    });
    // For sorted keys A, A, B the first A stays in slot 0, the second is marked repeated and B
    // moves to slot 1, so slot n of the order array belongs to entry n of m_NowTouching. The write
    // position never passes i, so slot i - 1 still holds the previous entry when it is compared.
    size_t kept = 0;
    for (size_t i = 0; i < m_FoundOrder.size(); ++i)
    {
        FoundPair& f = m_Found[m_FoundOrder[i]];
        auto filter = i > 0 && m_Found[m_FoundOrder[i - 1]].key == f.key ? m_FilterCache.end() : m_FilterCache.find(f.key);
        if (filter == m_FilterCache.end() || !filter->second.keep)
        {
            f.repeated = true;
            continue;
        }
        const bool trigger = ((f.key.a->getFlags() | f.key.b->getFlags()) & eTRIGGER_SHAPE) != 0;
        // The flags are copied from the cache, so a later lost report follows the answer that held
        // when the pair last touched.
        f.touch = Touch{filter->second.flags, trigger};
        m_NowTouching.push_back({f.key, f.touch});
        // The kept entries come first in the order array, in the touching list's order.
        m_FoundOrder[kept++] = m_FoundOrder[i];
    }
    // Both touching lists are in key order: one walk tells which pairs go on and which ended.
    m_Lost.clear();
    // If A and C touched before and A and B touch now, A is marked as going on, the walk passes B,
    // and C is lost. B keeps wasTouching false and so reports as found.
    size_t now = 0;
    for (const auto& before : m_Touching)
    {
        while (now < m_NowTouching.size() && m_NowTouching[now].first < before.first)
            ++now;
        if (now < m_NowTouching.size() && m_NowTouching[now].first == before.first)
            m_Found[m_FoundOrder[now]].wasTouching = true;
        else
            m_Lost.push_back(before);
    }
    // Reports in a stable order: the order of Bullet's manifolds for pairs touching now, then the lost ones.
    for (const FoundPair& f : m_Found)
    {
        if (f.repeated)
            continue;
        const Touch& touch = f.touch;
        const bool wasTouching = f.wasTouching;
        if (touch.trigger)
        {
            // Triggers report entering and leaving but nothing in between, and they do so whatever
            // notify flags the shader set.
            if (!wasTouching)
            {
                const bool aIsTrigger = (f.key.a->getFlags() & eTRIGGER_SHAPE) != 0;
                m_TriggerPairs.push_back({aIsTrigger ? f.key.a : f.key.b, aIsTrigger ? f.key.b : f.key.a, eNOTIFY_TOUCH_FOUND});
            }
            continue;
        }
        const uint32_t event = wasTouching ? eNOTIFY_TOUCH_PERSISTS : eNOTIFY_TOUCH_FOUND;
        // A pair whose event was not asked for is left out of the reports but remains in the
        // touching list, so its later events are still worked out correctly.
        if ((touch.flags & event) == 0)
            continue;
        PxContactPair pair;
        pair.shapes[0] = f.key.a;
        pair.shapes[1] = f.key.b;
        pair.events = event;
        // All pairs share one point array. With 5 points already stored and 2 touching here, this
        // pair gets firstPoint 5 and pointCount 2; without the contact-points flag its count is 0.
        pair.firstPoint = uint32_t(m_ContactPoints.size());
        if ((touch.flags & eNOTIFY_CONTACT_POINTS) != 0)
        {
            // Bullet's normal points from body 1 to body 0; the report's from shapes[1] to shapes[0].
            const float sign = f.swapped ? -1.0f : 1.0f;
            for (int p = 0; p < f.manifold->getNumContacts(); ++p)
            {
                const btManifoldPoint& point = f.manifold->getContactPoint(p);
                if (point.getDistance() > kTouchDistance)
                    continue;
                PxContactPoint out;
                out.position = FromBullet(point.getPositionWorldOnB());
                out.separation = point.getDistance();
                out.normal = FromBullet(point.m_normalWorldOnB * sign);
                // Bullet gives the impulse as a plain amount along its normal, so it takes the
                // same sign as the reported normal.
                out.impulse = FromBullet(point.m_normalWorldOnB * (sign * point.getAppliedImpulse()));
                m_ContactPoints.push_back(out);
            }
        }
        pair.pointCount = uint32_t(m_ContactPoints.size()) - pair.firstPoint;
        m_ContactPairs.push_back(pair);
    }
    // The shapes are read through pointers saved in an earlier step, which works because
    // shapeRemoved drops the entries of shapes that have left.
    for (const auto& [key, touch] : m_Lost)
    {
        if (touch.trigger)
        {
            const bool aIsTrigger = (key.a->getFlags() & eTRIGGER_SHAPE) != 0;
            m_TriggerPairs.push_back({aIsTrigger ? key.a : key.b, aIsTrigger ? key.b : key.a, eNOTIFY_TOUCH_LOST});
        }
        else if ((touch.flags & eNOTIFY_TOUCH_LOST) != 0)
        {
            PxContactPair pair;
            pair.shapes[0] = key.a;
            pair.shapes[1] = key.b;
            pair.events = eNOTIFY_TOUCH_LOST;
            pair.firstPoint = uint32_t(m_ContactPoints.size());
            m_ContactPairs.push_back(pair);
        }
    }
    // The current list becomes the baseline for the next step, and the old one is kept as storage
    // to be refilled.
    m_Touching.swap(m_NowTouching);
}

void PxScene::deliverReports()
{
    if (m_EventCallback == nullptr)
        return;
    // Triggers are delivered before contacts, and an empty list causes no call. The arrays are
    // cleared right after delivery, so a callback must copy whatever it wants to keep.
    if (!m_TriggerPairs.empty())
        m_EventCallback->onTrigger(m_TriggerPairs.data(), uint32_t(m_TriggerPairs.size()));
    if (!m_ContactPairs.empty())
        m_EventCallback->onContact(m_ContactPairs.data(), uint32_t(m_ContactPairs.size()), m_ContactPoints.data());
}

bool PxScene::fetchResults(bool block)
{
    {
        std::unique_lock<std::mutex> lock(m_StepMutex);
        if (!m_StepPending)
            return true;
        if (m_StepRunning && !block)
            return false;
        // The condition covers both a step that ended before the wait began and a wake-up without
        // cause.
        m_StepDone.wait(lock, [this] { return !m_StepRunning; });
        m_StepPending = false;
    }
    // Delivery happens after the lock is gone and the pending flag is cleared, so a callback that
    // calls fetchResults gets true at once instead of locking up.
    deliverReports();
    m_ContactPairs.clear();
    m_ContactPoints.clear();
    m_TriggerPairs.clear();
    return true;
}

void PxScene::release()
{
    // The destructor waits for a running step first. The scene must have been created with new,
    // and no pointer to it may be used afterwards.
    delete this;
}
}  // namespace physx
