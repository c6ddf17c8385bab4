/*
 * Box2D calls back into this manager while it steps, and the results become messages only after
 * the step has returned. ShouldCollide decides which shape pairs may touch; BeginContact,
 * PreSolve, PostSolve and EndContact then keep one entry per collider pair in m_Contacts, with a
 * touching count and a state. ReportCollisions afterwards copies the entries that have news, moves
 * their states on or erases them, and hands the copies to Dispatch. CreateWorld has to run before
 * Simulate can do anything.
 */
#include "Runtime/Physics2D/PhysicsManager2D.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsQuery2D.h"
#include "Runtime/Player/TimeManager.h"

MessageKey kOnCollisionEnter2D("OnCollisionEnter2D", 9);
MessageKey kOnCollisionStay2D("OnCollisionStay2D", 9);
MessageKey kOnCollisionExit2D("OnCollisionExit2D", 9);
// The trigger keys name the Collider2D type because Dispatch passes the other collider as the
// message argument, while the collision keys above carry a pointer to the record.
MessageKey kOnTriggerEnter2D("OnTriggerEnter2D", 1, Collider2D::GetTypeRecordStatic());
MessageKey kOnTriggerStay2D("OnTriggerStay2D", 1, Collider2D::GetTypeRecordStatic());
MessageKey kOnTriggerExit2D("OnTriggerExit2D", 1, Collider2D::GetTypeRecordStatic());

namespace
{
PhysicsManager2D* s_Manager = nullptr;

// The dense hash containers need two reserved keys, one for empty buckets and one for erased ones.
// They must differ from each other and from every pair that is stored.
const ColliderPair2D kEmptyPair = {nullptr, nullptr};
const ColliderPair2D kDeletedPair = {reinterpret_cast<Collider2D*>(~uintptr_t(0)), reinterpret_cast<Collider2D*>(~uintptr_t(0))};

// The deleted key holds a pointer that must not be dereferenced, so it gets identifier 0 just as
// null does.
int32_t IdOf(const Collider2D* collider)
{
    return collider != nullptr && collider != kDeletedPair.low ? collider->GetInstanceID() : 0;
}

Vector2f ToVector(const b2Vec2& v)
{
    return Vector2f(v.x, v.y);
}

// The velocity of a body at a world point is its linear velocity plus the spin around its centre
// of mass. With w = 2 and p one unit to the right of the centre, the spin adds (0, 2).
Vector2f VelocityAt(const b2Body* body, const b2Vec2& p)
{
    const b2Vec2 v = body->GetLinearVelocity();
    const float w = body->GetAngularVelocity();
    const b2Vec2 c = body->GetWorldCenter();
    return Vector2f(v.x - w * (p.y - c.y), v.y + w * (p.x - c.x));
}
}  // namespace

// Working from identifiers instead of pointers keeps the bucket order independent of memory
// addresses. The two halves are mixed differently, so (a, b) and (b, a) hash apart and each key
// has to come from MakePair.
size_t ColliderPair2DHash::operator()(const ColliderPair2D& pair) const
{
    const uint32_t l = static_cast<uint32_t>(IdOf(pair.low));
    const uint32_t hi = static_cast<uint32_t>(IdOf(pair.high));
    uint32_t h = l + (l << 12) + 0x7ED55D16u;
    h = h ^ hi ^ (h >> 19) ^ 0xC761C23Cu;
    h = h + (h << 5);
    return (h + 0xE9F8CC1Du) ^ ((h << 9) + 0xACCF6200u);
}

// Adapter through which Box2D asks the manager about a pair. It keeps a reference, so the manager
// must outlive it; DestroyWorld deletes it.
class PhysicsManager2D::WorldContactFilter2D : public b2ContactFilter
{
public:
    explicit WorldContactFilter2D(PhysicsManager2D& manager) : m_Manager(manager) {}
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override { return m_Manager.ShouldCollide(fixtureA, fixtureB); }

private:
    PhysicsManager2D& m_Manager;
};

PhysicsManager2D::PhysicsManager2D()
{
    // Both reserved keys must be set before the first insert or erase, or the containers assert.
    m_IgnoredPairs.set_empty_key(kEmptyPair);
    m_IgnoredPairs.set_deleted_key(kDeletedPair);
    m_Contacts.set_empty_key(kEmptyPair);
    m_Contacts.set_deleted_key(kDeletedPair);
}

PhysicsManager2D::~PhysicsManager2D()
{
    DestroyWorld();
}

// Puts the collider with the smaller identifier first, so that both orders of a pair reach the
// same entry. Colliders with identifiers 12 and 7 give low = 7 and high = 12, whichever is passed
// first.
ColliderPair2D PhysicsManager2D::MakePair(Collider2D* a, Collider2D* b)
{
    // Equal identifiers keep fixture A's collider first.
    if (IdOf(b) < IdOf(a))
        return ColliderPair2D{b, a};
    return ColliderPair2D{a, b};
}

// An existing world is destroyed first, so calling this twice leaves one world. The ground body
// made at the end is the one body that RecreateWorldIfEmpty expects in an empty world.
void PhysicsManager2D::CreateWorld(const Vector2f& gravity)
{
    if (m_World != nullptr)
        DestroyWorld();
    m_World = new b2World(b2Vec2(gravity.x, gravity.y));
    m_World->SetContactListener(this);
    m_ContactFilter = new WorldContactFilter2D(*this);
    m_World->SetContactFilter(m_ContactFilter);
    b2BodyDef def;
    def.type = b2_staticBody;
    def.awake = false;
    def.allowSleep = true;
    m_GroundBody = m_World->CreateBody(&def);
}

// Does nothing without a world, so the destructor and CreateWorld can both call it. The pointers
// are cleared as their objects go, and the ignored pairs stay, since they refer to colliders and
// not to Box2D objects.
void PhysicsManager2D::DestroyWorld()
{
    if (m_World == nullptr)
        return;
    delete m_ContactFilter;
    m_ContactFilter = nullptr;
    m_World->DestroyBody(m_GroundBody);
    m_GroundBody = nullptr;
    delete m_World;
    m_World = nullptr;
}

void PhysicsManager2D::RecreateWorldIfEmpty()
{
    // A body count of 1 is the ground body alone. Any other body or any joint keeps the world,
    // since replacing it would leave their owners with dangling pointers.
    if (m_World == nullptr || m_World->GetBodyCount() > 1 || m_World->GetJointCount() != 0)
        return;
    // The ground body is destroyed together with the world, so anything attached to it also
    // prevents the replacement.
    if (m_GroundBody->GetFixtureList() != nullptr || m_GroundBody->GetJointList() != nullptr)
        return;
    DestroyWorld();
    CreateWorld(GetPhysics2DSettingsValues().gravity);
}

void PhysicsManager2D::FixedUpdate()
{
    if (!GetPhysics2DSettingsValues().autoSimulation)
        return;
    TimeManager* time = TimeManagerInstance();
    // A step of 0.02 seconds is used while there is no time manager.
    Simulate(time != nullptr ? time->GetFixedTimestep() : 0.02f);
}

// Runs one step and then sends its messages. A step of zero is accepted; negative steps, nested
// calls and a missing world return false before any state changes.
bool PhysicsManager2D::Simulate(float step)
{
    if (step < 0.0f)
    {
        VELMO_LOG_WARNING("Physics2D.Simulate(...) was called with a negative time.  This is not supported therefore the simulation was not run.");
        return false;
    }
    if (m_InSimulation)
    {
        VELMO_LOG_WARNING("Physics2D.Simulate(...) was called from a physics callback.  This is not supported as it can cause many side effects therefore the simulation was not run.");
        return false;
    }
    if (m_World == nullptr)
        return false;
    // The flag stays set through ReportCollisions as well as Step, so a message handler that calls
    // Simulate gets the warning above instead of starting a nested step.
    m_InSimulation = true;
    TimeManager* time = TimeManagerInstance();
    m_StepTime = time != nullptr ? time->GetActiveTime().curFrameTime : 0.0;
    m_StepLength = step;
    const Physics2DSettingsValues& settings = GetPhysics2DSettingsValues();
    m_World->Step(step, settings.velocityIterations, settings.positionIterations);
    // No simulated body writes its pose back, so the colliders see no Transform change from the step.
    ReportCollisions(nullptr, IsPlayingFlag());
    m_InSimulation = false;
    return true;
}

// Both shapes must belong to colliders that are added to the manager. The cheap body and layer
// tests come first, and the lookup in the ignored pairs is last.
bool PhysicsManager2D::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    Collider2D* a = ColliderOfFixture(fixtureA);
    Collider2D* b = ColliderOfFixture(fixtureB);
    if (a == nullptr || b == nullptr || !a->IsAddedToManager() || !b->IsAddedToManager())
        return false;
    if (fixtureA->GetBody()->GetType() != b2_dynamicBody && fixtureB->GetBody()->GetType() != b2_dynamicBody)
    {
        // No kinematic body asks for full kinematic contacts here: only sensors pair.
        if (!fixtureA->IsSensor() && !fixtureB->IsSensor())
            return false;
    }
    // As soon as one collider has an effector mask, the mask test replaces the layer matrix for
    // the pair; the two are not combined.
    if (a->IsUsedByEffectorWithMask() || b->IsUsedByEffectorWithMask())
    {
        if (!Collider2D::EffectorMaskTest(a, b))
            return false;
    }
    else
    {
        GameObject* goA = a->GetGameObject();
        GameObject* goB = b->GetGameObject();
        if (goA == nullptr || goB == nullptr)
            return false;
        if (GetPhysics2DSettingsValues().GetIgnoreLayerCollision(int(goA->GetLayer()), int(goB->GetLayer())))
            return false;
    }
    return !IsPairIgnored(a, b);
}

bool PhysicsManager2D::IsPairIgnored(Collider2D* a, Collider2D* b) const
{
    // The pair of two nulls is the empty key, which must not be looked up in a dense hash set, so
    // nulls are answered before the search. A collider is not considered ignored by itself.
    if (a == b || a == nullptr || b == nullptr)
        return false;
    return m_IgnoredPairs.find(MakePair(a, b)) != m_IgnoredPairs.end();
}

void PhysicsManager2D::IgnorePair(Collider2D* a, Collider2D* b)
{
    // The set absorbs duplicates, so ignoring the same pair twice leaves one key. Only the set
    // changes here; a contact that already exists is not touched.
    if (a != b && a != nullptr && b != nullptr)
        m_IgnoredPairs.insert(MakePair(a, b));
}

// Erasing in a dense hash set only marks the bucket as deleted and does not move the others, so
// the iterator can go on after it.
void PhysicsManager2D::RemoveIgnoredPairs(Collider2D* collider)
{
    for (IgnoredPairs::iterator it = m_IgnoredPairs.begin(); it != m_IgnoredPairs.end(); ++it)
        if (it->low == collider || it->high == collider)
            m_IgnoredPairs.erase(it);
}

// Finds the entry of the collider pair and, on request, the record of the exact shape pair within
// it. An entry can exist without a matching record, in which case the entry is returned and
// *record is null. Without an entry *record is not written, so callers initialise it themselves.
Collision2DRecord* PhysicsManager2D::FindEntry(b2Contact* contact, ContactRecord2D** record)
{
    b2Fixture* fixtureA = contact->GetFixtureA();
    b2Fixture* fixtureB = contact->GetFixtureB();
    const ColliderPair2D key = MakePair(ColliderOfFixture(fixtureA), ColliderOfFixture(fixtureB));
    ContactTable::iterator it = m_Contacts.find(key);
    if (it == m_Contacts.end())
        return nullptr;
    if (record != nullptr)
    {
        // Box2D's A and B need not match low and high, so fixtures and child indices are swapped
        // together before the comparison. The child indices tell apart the contacts of one fixture
        // with several children, such as the edges of a chain.
        const bool aIsLow = ColliderOfFixture(fixtureA) == key.low;
        b2Fixture* low = aIsLow ? fixtureA : fixtureB;
        b2Fixture* high = aIsLow ? fixtureB : fixtureA;
        const int32_t lowChild = aIsLow ? contact->GetChildIndexA() : contact->GetChildIndexB();
        const int32_t highChild = aIsLow ? contact->GetChildIndexB() : contact->GetChildIndexA();
        *record = nullptr;
        for (ContactRecord2D& r : it->second.contacts)
            if (r.lowFixture == low && r.highFixture == high && r.lowChildIndex == lowChild && r.highChildIndex == highChild)
                *record = &r;
    }
    return &it->second;
}

const Collision2DRecord* PhysicsManager2D::FindCollision(Collider2D* a, Collider2D* b) const
{
    ContactTable::const_iterator it = m_Contacts.find(MakePair(a, b));
    return it != m_Contacts.end() ? &it->second : nullptr;
}

// Counts one more touching contact for the collider pair. Two colliders that meet with three shape
// pairs share one entry with touching = 3, and so give one Enter. Contact points are not available
// yet; PreSolve adds them.
void PhysicsManager2D::BeginContact(b2Contact* contact)
{
    Collider2D* a = ColliderOfFixture(contact->GetFixtureA());
    Collider2D* b = ColliderOfFixture(contact->GetFixtureB());
    if (a == nullptr || b == nullptr)
        return;
    a->EffectorBeginContact(contact);
    b->EffectorBeginContact(contact);
    const ColliderPair2D key = MakePair(a, b);
    // One sensor is enough to make the pair a trigger. Box2D does not call PreSolve for sensors,
    // so a trigger entry has a touching count but no contact records.
    const bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    ContactTable::iterator it = m_Contacts.find(key);
    if (it == m_Contacts.end())
    {
        Collision2DRecord& entry = m_Contacts[key];
        entry.contacts.reserve(4);
        entry.touching = 1;
        entry.enabled = contact->IsEnabled();
        entry.state = kCollisionState2DEnter;
        entry.trigger = trigger;
        entry.lowCollider = key.low;
        entry.highCollider = key.high;
        entry.lowBody = key.low->GetAttachedBody(false);
        entry.highBody = key.high->GetAttachedBody(false);
        return;
    }
    Collision2DRecord& entry = it->second;
    entry.enabled = contact->IsEnabled();
    entry.trigger = trigger;
    entry.touching += 1;
    // The pair lost its last contact and gained a new one before the report, so the pending exit
    // is withdrawn and the pair is reported as entering. A carried entry keeps its Stay.
    if (!entry.carried && (entry.state == kCollisionState2DExit || entry.state == kCollisionState2DEnterExit))
        entry.state = kCollisionState2DEnter;
}

void PhysicsManager2D::PreSolve(b2Contact* contact, const b2Manifold* oldManifold)
{
    (void)oldManifold;
    Collider2D* a = ColliderOfFixture(contact->GetFixtureA());
    Collider2D* b = ColliderOfFixture(contact->GetFixtureB());
    if (a == nullptr || b == nullptr)
        return;
    // The effectors run before the enabled flags are copied below, so that the entry and the
    // record show the contact as the effectors left it.
    a->EffectorPreSolve(contact);
    b->EffectorPreSolve(contact);
    ContactRecord2D* record = nullptr;
    Collision2DRecord* entry = FindEntry(contact, &record);
    if (entry == nullptr)
        return;
    const bool aIsLow = a == entry->lowCollider;
    if (record == nullptr)
    {
        ContactRecord2D fresh;
        fresh.lowFixture = aIsLow ? contact->GetFixtureA() : contact->GetFixtureB();
        fresh.highFixture = aIsLow ? contact->GetFixtureB() : contact->GetFixtureA();
        fresh.lowChildIndex = aIsLow ? contact->GetChildIndexA() : contact->GetChildIndexB();
        fresh.highChildIndex = aIsLow ? contact->GetChildIndexB() : contact->GetChildIndexA();
        entry->contacts.push_back(fresh);
        // The pointer is taken after push_back, because growing the array can move its elements.
        record = &entry->contacts.back();
    }
    entry->enabled = contact->IsEnabled();
    record->enabled = contact->IsEnabled();
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    // Box2D's normal points from A to B; the record's from the high collider towards the low one.
    const Vector2f normal = ToVector(manifold.normal);
    // If A is the low collider, Box2D's normal runs from low to high and must be negated;
    // otherwise it already runs from high to low.
    record->normal = aIsLow ? -normal : normal;
    record->pointCount = contact->GetManifold()->pointCount;
    const b2Body* lowBody = record->lowFixture->GetBody();
    const b2Body* highBody = record->highFixture->GetBody();
    for (int i = 0; i < record->pointCount && i < 2; ++i)
    {
        record->points[i] = ToVector(manifold.points[i]);
        record->separations[i] = manifold.separations[i];
        // Velocity of the high body as seen from the low one, at the contact point and with spin
        // included. It is taken before the solver changes the velocities.
        record->relativeVelocities[i] = VelocityAt(highBody, manifold.points[i]) - VelocityAt(lowBody, manifold.points[i]);
    }
}

// Fills in the impulses of a record that PreSolve made. A contact without a record is skipped, and
// the loop stops at the smaller of the two point counts.
void PhysicsManager2D::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse)
{
    ContactRecord2D* record = nullptr;
    if (FindEntry(contact, &record) == nullptr || record == nullptr)
        return;
    for (int i = 0; i < record->pointCount && i < impulse->count && i < 2; ++i)
    {
        record->normalImpulses[i] = impulse->normalImpulses[i];
        record->tangentImpulses[i] = impulse->tangentImpulses[i];
    }
}

void PhysicsManager2D::EndContact(b2Contact* contact)
{
    Collider2D* a = ColliderOfFixture(contact->GetFixtureA());
    Collider2D* b = ColliderOfFixture(contact->GetFixtureB());
    if (a == nullptr || b == nullptr)
        return;
    a->EffectorEndContact(contact);
    b->EffectorEndContact(contact);
    contact->SetEnabled(true);
    ContactRecord2D* record = nullptr;
    Collision2DRecord* entry = FindEntry(contact, &record);
    if (entry == nullptr)
        return;
    entry->touching -= 1;
    if (!entry->trigger && record != nullptr)
    {
        // The Enter has not been reported yet, so the record is only marked and its points can
        // still go out with that report. ReportCollisions drops it afterwards.
        if (entry->state == kCollisionState2DEnter || entry->state == kCollisionState2DEnterExit)
            record->removed = true;
        else
        {
            *record = entry->contacts.back();
            // The order of the records carries no meaning, so the last one fills the gap.
            entry->contacts.pop_back();
        }
    }
    // Only the last contact to end changes the state. A pair that was already reported goes to
    // Exit, and one that began since the last report goes to EnterExit so that both messages are
    // sent.
    if (entry->touching <= 0 && !entry->carried)
    {
        if (entry->state == kCollisionState2DStay)
            entry->state = kCollisionState2DExit;
        else if (entry->state == kCollisionState2DEnter)
            entry->state = kCollisionState2DEnterExit;
    }
}

// Lets contacts end and begin again without messages. With touching = 2, two EndContact calls
// bring it to 0 while the state remains Stay; if two BeginContact calls follow before the next
// report, the pair goes on as if nothing had happened.
void PhysicsManager2D::MarkCollisionsCarried(Collider2D* collider)
{
    for (ContactTable::iterator it = m_Contacts.begin(); it != m_Contacts.end(); ++it)
        if (it->first.low == collider || it->first.high == collider)
        {
            it->second.carried = true;
            it->second.state = kCollisionState2DStay;
        }
}

// Drops the entries without any message. A caller that wants the exits sent has to call
// ReportCollisions first.
void PhysicsManager2D::RemoveCollisions(Collider2D* collider)
{
    for (ContactTable::iterator it = m_Contacts.begin(); it != m_Contacts.end(); ++it)
        if (it->first.low == collider || it->first.high == collider)
            m_Contacts.erase(it);
}

// Moves each entry to its next state, also when send is false; then the news is consumed without a
// message. A null filter covers all pairs, otherwise only those of the given collider.
void PhysicsManager2D::ReportCollisions(Collider2D* filter, bool send)
{
    dynamic_array<Collision2DRecord> reports(kMemTempAlloc);
    for (ContactTable::iterator it = m_Contacts.begin(); it != m_Contacts.end(); ++it)
    {
        if (filter != nullptr && it->first.low != filter && it->first.high != filter)
            continue;
        Collision2DRecord& entry = it->second;
        if (entry.carried)
        {
            entry.carried = false;
            // No contact came back while the entry was carried, so the pair really has parted.
            if (entry.touching == 0)
                entry.state = kCollisionState2DExit;
        }
        // A Stay needs an awake simulated body; none exists here, so no Stay is reported.
        const bool appended = send && entry.state != kCollisionState2DStay;
        // The entry is copied before the removed records are purged below, so an Enter still
        // carries the points of contacts that ended in the same step.
        if (appended)
            reports.push_back(entry);
        if (static_cast<int32_t>(entry.contacts.size()) != entry.touching)
            for (size_t i = entry.contacts.size(); i-- > 0;)
                if (entry.contacts[i].removed)
                {
                    // Walking from the end means the record moved into the gap has already been
                    // checked. From [A, removed, C], C overwrites index 1 and the result is [A,
                    // C].
                    entry.contacts[i] = entry.contacts.back();
                    entry.contacts.pop_back();
                }
        switch (entry.state)
        {
        case kCollisionState2DEnterExit:
            if (appended)
            {
                reports.back().state = kCollisionState2DEnter;
                // A copy is needed because pushing a reference into the same array could read
                // moved memory when it grows. The Exit half goes out without contact points.
                Collision2DRecord exit = reports.back();
                exit.state = kCollisionState2DExit;
                exit.contacts.clear();
                reports.push_back(exit);
            }
            m_Contacts.erase(it);
            break;
        case kCollisionState2DExit:
            m_Contacts.erase(it);
            break;
        case kCollisionState2DEnter:
            // The next report finds Stay, so Enter is sent once.
            entry.state = kCollisionState2DStay;
            break;
        default:
            break;
        }
    }
    // Messages go out only after the walk, because a handler may change m_Contacts.
    if (send)
        Dispatch(reports);
}

void PhysicsManager2D::Dispatch(dynamic_array<Collision2DRecord>& reports)
{
    const uint32_t previousGuard = ExchangeObjectGuardFlags(1);
    const bool recheck = GetPhysics2DSettingsValues().changeStopsCallbacks;
    for (Collision2DRecord& entry : reports)
    {
        // Receivers get a pointer into this list, so an entry can be turned to None while earlier
        // messages run, and it is then skipped.
        if (entry.state == kCollisionState2DNone)
            continue;
        const MessageKey& key = entry.trigger ? (entry.state == kCollisionState2DEnter ? kOnTriggerEnter2D : entry.state == kCollisionState2DExit ? kOnTriggerExit2D : kOnTriggerStay2D)
                                              : (entry.state == kCollisionState2DEnter ? kOnCollisionEnter2D : entry.state == kCollisionState2DExit ? kOnCollisionExit2D : kOnCollisionStay2D);
        // No simulated body exists, so the receivers are the two colliders, low first.
        Collider2D* receivers[2] = {entry.lowCollider, entry.highCollider};
        for (int r = 0; r < 2; ++r)
        {
            Collider2D* receiver = receivers[r];
            GameObject* gameObject = receiver->GetGameObject();
            if (gameObject == nullptr)
                continue;
            MessageData data;
            if (entry.trigger)
            {
                data = MessageData::WithObject(Collider2D::GetTypeRecordStatic(), receivers[1 - r]);
            }
            else
            {
                // The same record serves both sides; receiver tells whose view it is and has to be
                // set before each send.
                entry.receiver = receiver;
                data.pointerValue = &entry;
            }
            gameObject->SendMessageAny(key, data);
            // With changeStopsCallbacks set, an entry cancelled by the first receiver does not
            // reach the second.
            if (recheck && entry.state == kCollisionState2DNone)
                break;
        }
    }
    ExchangeObjectGuardFlags(previousGuard);
}

namespace
{
ManagedCollision2DMaker s_ManagedCollisionMaker = nullptr;
}  // namespace

void SetManagedCollision2DMaker(ManagedCollision2DMaker maker)
{
    s_ManagedCollisionMaker = maker;
}

CorvanObject* PhysicsManager2D::CreateManagedCollision(const Collision2DRecord& record)
{
    // The managed object is the bindings' to make: the module itself runs without the scripting runtime.
    return s_ManagedCollisionMaker != nullptr ? s_ManagedCollisionMaker(record) : nullptr;
}

// Gives the first collider along the ray, because the query sorts its hits by depth in the ray's
// direction. hit is left untouched when nothing is found.
bool PhysicsManager2D::GetRayIntersection(const Ray& ray, int32_t layerMask, RaycastHit2D& hit, float distance)
{
    // One list per manager, kept between touches.
    dynamic_array<RaycastHit2D>& hits = m_RayIntersectionHits;
    if (PhysicsQuery2D::GetRayIntersection(ray, layerMask, nullptr, hits, distance) == 0)
        return false;
    hit = hits[0];
    return true;
}

GameObject* PhysicsManager2D::GetHitGameObject(const RaycastHit2D& hit)
{
    return hit.collider != nullptr ? hit.collider->GetGameObject() : nullptr;
}


void FlagWorldContactsForFiltering(b2World* world)
{
    // Refilter marks the contacts of a fixture whichever side it is on, so asking fixture A of
    // each contact covers them all.
    for (b2Contact* contact = world->GetContactList(); contact != nullptr; contact = contact->GetNext())
        contact->GetFixtureA()->Refilter();
}

PhysicsManager2D* GetPhysicsManager2D()
{
    return s_Manager;
}

void StartPhysics2DModule()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = new PhysicsManager2D();
    SetPhysics2DInterface(s_Manager);
}

void StopPhysics2DModule()
{
    if (s_Manager == nullptr)
        return;
    // The interface slot is cleared before the delete, so it does not point at a destroyed
    // manager. The destructor then takes the world down.
    SetPhysics2DInterface(nullptr);
    delete s_Manager;
    s_Manager = nullptr;
}
