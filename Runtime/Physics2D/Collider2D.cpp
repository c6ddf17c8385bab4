/*
 * Keeps a collider's Box2D fixtures in step with its component state. Subclasses supply
 * world-space shapes through PrepareShapes; CreateFixtures attaches them to the world's ground
 * body and Cleanup takes them off. Enabling and loading create fixtures, disabling and
 * deactivation remove them, and a changed offset, trigger flag or pose goes through Recreate,
 * which cleans up first and then creates. m_Pose holds the pose of the last build, so that
 * Transform messages that change nothing cost no rebuild. No fixture is added or removed while the
 * world is locked in a step.
 */
#include "Runtime/Physics2D/Collider2D.h"
#include <cmath>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeBits.h"
#include "Runtime/BaseClasses/Transform/TransformMessages.h"
#include "Runtime/BaseClasses/Transform/TransformSerialization.h"
#include "Runtime/BaseClasses/ValueTypeRecords.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Serialize/TransferMacros.h"

// No producer function is given, unlike in the concrete colliders: this class serves only as their
// base.
VELMO_DEFINE_NATIVE_CLASS(Collider2D, 53, nullptr, &Collider2D::InitializeClass, nullptr, nullptr)

namespace
{
constexpr float kPoseTolerance = 1e-5f;
constexpr uint32_t kMetaNotEditable = 0x800000;

// Null when there is no physics manager, so callers check the result before they use the world.
b2Body* GroundBody()
{
    PhysicsManager2D* manager = GetPhysicsManager2D();
    return manager != nullptr ? manager->GetGroundBody() : nullptr;
}

void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    // The cast relies on the handler being registered for this class's type. The message's integer
    // is the mask of changed Transform parts.
    static_cast<Collider2D*>(receiver)->TransformChanged(static_cast<uint32_t>(data.intValue));
}

void OnLayersChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<Collider2D*>(receiver)->LayersChanged();
}

bool PosesMatch(const Matrix4x4f& a, const Matrix4x4f& b)
{
    // Elements are compared by absolute difference. The negated test makes NaN a mismatch, so a
    // broken pose never passes for an unchanged one.
    for (int i = 0; i < 16; ++i)
        if (!(std::fabs(a.m_Data[i] - b.m_Data[i]) <= kPoseTolerance))
            return false;
    return true;
}
}  // namespace

Collider2D::Collider2D(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    m_Density = 1.0f;
    m_Material = 0;
    m_IsTrigger = false;
    m_UsedByEffector = false;
    m_UsedByComposite = false;
    m_Offset = Vector2f(0.0f, 0.0f);
}

Collider2D::~Collider2D()
{
    // A collider deleted without its deactivation must not leave fixtures that point at it.
    b2Body* ground = GroundBody();
    if (ground != nullptr && !ground->GetWorld()->IsLocked())
        for (b2Fixture* fixture : m_Fixtures)
            ground->DestroyFixture(fixture);
    m_Fixtures.clear();
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
    {
        // The manager's collision records and ignored pairs refer to this collider, so they must
        // go before its memory does.
        manager->RemoveCollisions(this);
        manager->RemoveIgnoredPairs(this);
    }
}

void Collider2D::InitializeClass()
{
    MessageHandlerTable& table = MessageHandlerTableInstance();
    table.RegisterHandler(GetTypeRecordStatic(), kOnTransformChanged, &OnTransformChangedMessage, IntValueType());
    table.RegisterHandler(GetTypeRecordStatic(), kOnLayersChanged, &OnLayersChangedMessage, nullptr);
}

template<class TransferFunction>
void Collider2D::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    TransferField(transfer, "m_Density", m_Density);
    // The material passes through a temporary reference and is copied back afterwards, so the same
    // code serves both reading and writing.
    PhysicsMaterial2DReference material;
    material.instanceID = m_Material;
    TransferField(transfer, "m_Material", material);
    m_Material = material.instanceID;
    TransferField(transfer, "m_IsTrigger", m_IsTrigger);
    TransferField(transfer, "m_UsedByEffector", m_UsedByEffector);
    TransferField(transfer, "m_UsedByComposite", m_UsedByComposite, kMetaNotEditable);
    // The flags before this are single bytes; aligning puts the offset's floats back on a
    // boundary. Moving it would change the stored layout.
    transfer.Align();
    TransferVector2(transfer, "m_Offset", m_Offset);
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(Collider2D)

void Collider2D::RestoreDefaults()
{
    Behaviour::RestoreDefaults();
    m_Density = 1.0f;
    m_Material = 0;
    m_IsTrigger = false;
    m_UsedByEffector = false;
    m_UsedByComposite = false;
    m_Offset = Vector2f(0.0f, 0.0f);
}

void Collider2D::CheckConsistency()
{
    Behaviour::CheckConsistency();
    // The negation also catches NaN, which becomes 0 like a negative density.
    if (!(m_Density >= 0.0f))
        m_Density = 0.0f;
    else if (m_Density > 1e6f)
        m_Density = 1e6f;
    if (!std::isfinite(m_Offset.x) || !std::isfinite(m_Offset.y))
        m_Offset = Vector2f(0.0f, 0.0f);
    // A collider type that feeds no composite, such as the circle, cannot keep the flag even if
    // stored data sets it.
    if (GetCompositeSource() == 0)
        m_UsedByComposite = false;
}

bool Collider2D::IsGameObjectActive() const
{
    GameObject* gameObject = GetGameObject();
    return gameObject != nullptr && gameObject->ComputeActiveInHierarchy();
}

bool Collider2D::IsActiveAndEnabled() const
{
    return GetEnabled() && IsGameObjectActive();
}

Matrix4x4f Collider2D::ComputeAttachmentPose() const
{
    // No body component exists: the ground body carries the shapes in world coordinates.
    GameObject* gameObject = GetGameObject();
    Velmo::Component* transform = gameObject != nullptr ? gameObject->GetTransformComponent() : nullptr;
    if (transform == nullptr)
        return Matrix4x4f();
    return static_cast<Transform*>(transform)->ComputeLocalToWorldMatrix();
}

float Collider2D::GetDepth() const
{
    // Fixtures exist only under the pose of their last build, which a Transform move replaces: its z is the depth.
    if (!m_Fixtures.empty())
        return m_Pose.Get(2, 3);
    // Without fixtures there is no build pose to read, so the depth comes from the live Transform,
    // or is 0 when there is none.
    GameObject* gameObject = GetGameObject();
    Velmo::Component* transform = gameObject != nullptr ? gameObject->GetTransformComponent() : nullptr;
    return transform != nullptr ? static_cast<Transform*>(transform)->ComputeWorldPosition().z : 0.0f;
}

void Collider2D::ResolveFixtureMaterial(float& friction, float& bounciness) const
{
    // No PhysicsMaterial2D class is registered, so neither the collider's nor the default material resolves.
    friction = 0.4f;
    bounciness = 0.0f;
}

// Returns true only after a build. Existing fixtures make it refuse, so a caller that wants a
// rebuild must run Cleanup first, as Recreate does.
bool Collider2D::CreateFixtures(Object* skipBody)
{
    (void)skipBody;
    if (!IsActiveAndEnabled())
        return false;
    b2Body* body = GroundBody();
    // While the world steps Box2D creates no fixture; nothing is stored then.
    if (body == nullptr || body->GetWorld()->IsLocked() || !m_Fixtures.empty())
        return false;
    const Matrix4x4f pose = ComputeAttachmentPose();
    // The list holds heap shapes owned by this function. Box2D clones a shape when it creates the
    // fixture, so each one is deleted here, whether preparation succeeds or fails.
    Collider2DShapeList shapes(kMemTempAlloc);
    if (!PrepareShapes(shapes, pose))
    {
        for (b2Shape* shape : shapes)
            delete shape;
        return false;
    }
    float friction = 0.0f;
    float bounciness = 0.0f;
    ResolveFixtureMaterial(friction, bounciness);
    m_Fixtures.reserve(shapes.size());
    for (b2Shape* shape : shapes)
    {
        b2FixtureDef def;
        def.shape = shape;
        // Lets code that receives a fixture find its collider. The pointer is also why fixtures
        // must not outlive this object.
        def.userData.pointer = reinterpret_cast<uintptr_t>(this);
        def.friction = friction;
        def.restitution = bounciness;
        def.density = 1.0f;
        def.isSensor = m_IsTrigger;
        def.filter.categoryBits = 0x0001;
        def.filter.maskBits = 0xFFFF;
        def.filter.groupIndex = 0;
        if (b2Fixture* fixture = body->CreateFixture(&def))
            m_Fixtures.push_back(fixture);
        delete shape;
    }
    body->ResetMassData();
    // Stored only after a successful build; GetDepth and TransformChanged both read it as the pose
    // the fixtures stand in.
    m_Pose = pose;
    return true;
}

// Removes the fixtures, then settles the collision records according to the mode. A plain rebuild
// keeps the records, since the collider is about to return. The records are handled even when
// there were no fixtures to remove.
void Collider2D::Cleanup(int mode, bool sendCallbacks)
{
    PhysicsManager2D* manager = GetPhysicsManager2D();
    b2Body* body = GroundBody();
    if (!m_Fixtures.empty() && body != nullptr && !body->GetWorld()->IsLocked())
    {
        // This must come before the loop: destroying a fixture destroys its contacts, and Box2D
        // reports the end of touching ones at that moment.
        if (mode == kCollider2DCleanupRebuild && manager != nullptr)
            manager->MarkCollisionsCarried(this);
        for (b2Fixture* fixture : m_Fixtures)
            body->DestroyFixture(fixture);
        body->ResetMassData();
        m_Fixtures.clear();
        if (!IsPlayingFlag() && GetPhysics2DSettingsValues().autoSimulation)
            FlagWorldContactsForFiltering(body->GetWorld());
    }
    if (mode != kCollider2DCleanupRebuild && manager != nullptr)
    {
        // With callbacks on, each mode but the plain rebuild reports. With them off, deactivation
        // and a rebuild that skips a body drop the records silently, and disabling does neither.
        if (GetPhysics2DSettingsValues().callbacksOnDisable)
            manager->ReportCollisions(this, sendCallbacks);
        else if (mode == kCollider2DCleanupDeactivate || mode == kCollider2DCleanupRebuildSkippingBody)
            manager->RemoveCollisions(this);
    }
    // Forgets the build pose, so a later Transform message is compared with identity instead of a
    // pose that no longer has fixtures.
    m_Pose.SetIdentity();
}

void Collider2D::Recreate(Object* skipBody)
{
    // The mode decides what happens to collisions: without a body to skip they are carried over
    // the rebuild, otherwise they are reported or removed.
    Cleanup(skipBody != nullptr ? kCollider2DCleanupRebuildSkippingBody : kCollider2DCleanupRebuild, true);
    if (IsActiveAndEnabled())
        CreateFixtures(skipBody);
}

void Collider2D::SetOffset(const Vector2f& offset)
{
    const float dx = offset.x - m_Offset.x;
    const float dy = offset.y - m_Offset.y;
    // Squared lengths are compared, which saves a root. The stored offset stays put when a change
    // is ignored, so small steps add up: targets 4e-6, 8e-6 and 1.2e-5 away are ignored twice and
    // applied the third time.
    if (dx * dx + dy * dy <= kPoseTolerance * kPoseTolerance)
        return;
    m_Offset = offset;
    Recreate(nullptr);
}

void Collider2D::SetIsTrigger(bool trigger)
{
    if (trigger == m_IsTrigger)
        return;
    m_IsTrigger = trigger;
    Recreate(nullptr);
}

void Collider2D::PostLoad(int mode)
{
    Behaviour::PostLoad(mode);
    if (!IsGameObjectActive())
        return;
    // Any of the low four bits takes this branch, even together with 0x10. Old fixtures are
    // removed first because CreateFixtures refuses while some exist. A mode of only higher bits,
    // such as 0x20, builds nothing.
    if ((mode & 0xF) != 0)
    {
        if (!m_Fixtures.empty())
            Cleanup(kCollider2DCleanupRebuild, true);
        CreateFixtures(nullptr);
    }
    else if (mode == 0 || (mode & 0x10) != 0)
    {
        Recreate(nullptr);
    }
}

void Collider2D::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    // The flag changes before the fixtures do, because CreateFixtures checks it. On an inactive
    // object only the flag changes when enabling.
    Behaviour::SetEnabled(enabled);
    if (!enabled)
        Cleanup(kCollider2DCleanupDisable, true);
    else if (IsGameObjectActive())
        CreateFixtures(nullptr);
}

void Collider2D::OnDeactivated(int mode)
{
    // Deactivation mode 2 comes with the destruction of the game object, which sends no exit messages.
    Cleanup(kCollider2DCleanupDeactivate, mode != 2);
    // Ignored pairs end with deactivation; disabling the component alone keeps them.
    if (PhysicsManager2D* manager = GetPhysicsManager2D())
        manager->RemoveIgnoredPairs(this);
    Behaviour::OnDeactivated(mode);
}

void Collider2D::TransformChanged(uint32_t mask)
{
    if (!IsAddedToManager())
        return;
    const Matrix4x4f pose = ComputeAttachmentPose();
    // The pose decides before the mask does: a message whose resulting pose is within tolerance of
    // the built one causes no rebuild, whatever bits it carries.
    if (PosesMatch(pose, m_Pose))
        return;
    if ((mask & (kTransformChangedPosition | kTransformChangedRotation | kTransformChangedScale)) != 0)
        Recreate(nullptr);
}

void Collider2D::LayersChanged()
{
    // Refiltering makes Box2D judge the existing contacts again at its next step, so a layer
    // change needs no new fixtures.
    for (b2Fixture* fixture : m_Fixtures)
        fixture->Refilter();
}

// The point is in world coordinates, as the fixtures are. A collider without fixtures, for example
// a disabled one, contains no point.
bool Collider2D::OverlapPoint(const Vector2f& point) const
{
    const b2Vec2 p(point.x, point.y);
    for (const b2Fixture* fixture : m_Fixtures)
        if (fixture->TestPoint(p))
            return true;
    return false;
}

// Both colliders must also be enabled, and swapping them gives the same answer.
bool Collider2D::EffectorMaskTest(Collider2D* a, Collider2D* b)
{
    // No effector is ever cached: a side passes only when it is not used by an effector.
    return a->GetEnabled() && b->GetEnabled() && !a->m_UsedByEffector && !b->m_UsedByEffector;
}
