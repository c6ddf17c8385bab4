/*
 * Turns a radius and an offset into one world-space circle, or none when the object is inactive or
 * its pose unusable. SetRadius limits the value and rebuilds the fixture at once, while the
 * loading setter stores it raw and leaves the repair to CheckConsistency.
 */
#include "Runtime/Physics2D/CircleCollider2D.h"
#include <cmath>
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(CircleCollider2D, 58, &ProduceNativeObject<CircleCollider2D>, &CircleCollider2D::InitializeClass, nullptr, nullptr)

namespace
{
constexpr float kDefaultRadius = 0.5f;
constexpr float kMinimumRadius = 1e-4f;
constexpr float kMaximumRadius = 1e6f;
constexpr float kChangeTolerance = 1e-5f;

float CleanRadius(float radius)
{
    // Written as a negation because NaN fails every comparison and so ends up at the minimum.
    if (!(radius > kMinimumRadius))
        return kMinimumRadius;
    return radius < kMaximumRadius ? radius : kMaximumRadius;
}
}  // namespace

CircleCollider2D::CircleCollider2D(MemoryLabel label, ObjectCreationMode mode) : Collider2D(label, mode), m_Radius(kDefaultRadius) {}

template<class TransferFunction>
void CircleCollider2D::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Collider2D::Transfer(transfer);
    TransferField(transfer, "m_Radius", m_Radius);
    TransferStoredCenter(transfer);
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(CircleCollider2D)

void CircleCollider2D::RestoreDefaults()
{
    Collider2D::RestoreDefaults();
    m_Radius = kDefaultRadius;
}

void CircleCollider2D::CheckConsistency()
{
    Collider2D::CheckConsistency();
    // Infinity and NaN return to the default 0.5 here, whereas SetRadius turns infinity into the
    // maximum.
    m_Radius = std::isfinite(m_Radius) ? CleanRadius(m_Radius) : kDefaultRadius;
}

void CircleCollider2D::SetRadius(float radius)
{
    if (std::fabs(radius - m_Radius) <= kChangeTolerance)
        return;
    m_Radius = CleanRadius(radius);
    Recreate(nullptr);
}

bool CircleCollider2D::PrepareShapes(Collider2DShapeList& shapes, const Matrix4x4f& pose)
{
    if (!IsGameObjectActive())
        return false;
    // The lengths of the pose's x and y columns give the scales whatever the rotation about z.
    // With scales 2 and 3, a radius of 0.5 becomes 1.5.
    const float scaleX = std::hypot(pose.Get(0, 0), pose.Get(1, 0));
    const float scaleY = std::hypot(pose.Get(0, 1), pose.Get(1, 1));
    const float radius = m_Radius * std::fmax(scaleX, scaleY);
    const Vector2f& o = m_Offset;
    const float x = pose.Get(0, 0) * o.x + pose.Get(0, 1) * o.y + pose.Get(0, 3);
    const float y = pose.Get(1, 0) * o.x + pose.Get(1, 1) * o.y + pose.Get(1, 3);
    // A collapsed or non-finite pose gives no circle the world could test.
    if (!(radius > kMinimumRadius * kMinimumRadius) || !std::isfinite(radius) || !std::isfinite(x) || !std::isfinite(y))
        return false;
    // Ownership passes to the list. Collider2D::CreateFixtures deletes the shape once Box2D has
    // made its own copy.
    b2CircleShape* shape = new b2CircleShape();
    shape->m_p.Set(x, y);
    shape->m_radius = radius;
    shapes.push_back(shape);
    return true;
}
