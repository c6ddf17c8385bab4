#include "Runtime/Physics2D/BoxCollider2D.h"
#include <cmath>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/TransformSerialization.h"
#include "Runtime/Physics2D/Box2D/Box2DTuning.h"
#include "Runtime/Physics2D/Box2D/CapsuleGeometry.h"
#include "Runtime/Physics2D/ColliderContent.h"
#include "Runtime/Physics2D/PolygonValidation.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Serialize/TransferMacros.h"
#include "Runtime/Sprites/SpriteTilingOutline.h"

VELMO_DEFINE_NATIVE_CLASS(BoxCollider2D, 61, &ProduceNativeObject<BoxCollider2D>, &BoxCollider2D::InitializeClass, nullptr, nullptr)

namespace
{
constexpr float kMinimumSize = 1e-4f;
constexpr float kChangeTolerance = 1e-5f;
constexpr uint32_t kMetaNotEditable = 0x800000;
constexpr uint32_t kMetaTilingRecord = 0x800011;

float AtLeastMinimum(float value)
{
    return value > kMinimumSize ? value : kMinimumSize;
}
}  // namespace

BoxCollider2D::BoxCollider2D(MemoryLabel label, ObjectCreationMode mode) : Collider2D(label, mode)
{
    m_Size = Vector2f(1.0f, 1.0f);
    m_EdgeRadius = 0.0f;
}

void BoxCollider2D::InitializeClass()
{
    // The base class's handlers reach this class when the handler table is built; the renderer's tiling record is
    // this class's own.
    RegisterTilingMessageHandler<BoxCollider2D>();
}

template<class TransferFunction>
void BoxCollider2D::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Collider2D::Transfer(transfer);
    TransferField(transfer, "m_SpriteTilingProperty", m_SpriteTilingProperty, kMetaTilingRecord);
    transfer.Align();
    TransferField(transfer, "m_AutoTiling", m_AutoTiling, kMetaNotEditable);
    transfer.Align();
    TransferVector2(transfer, "m_Size", m_Size);
    TransferField(transfer, "m_EdgeRadius", m_EdgeRadius);
    TransferStoredCenter(transfer);
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(BoxCollider2D)

void BoxCollider2D::RestoreDefaults()
{
    Collider2D::RestoreDefaults();
    m_AutoTiling = false;
    m_Size = Vector2f(1.0f, 1.0f);
    m_EdgeRadius = 0.0f;
}

void BoxCollider2D::FitToContent()
{
    RefreshTilingFromRenderer(GetGameObject(), *this);
    AABB bounds;
    if (!GetContentBounds(GetGameObject(), bounds))
        return;
    // Stored directly: the fixtures are built when the addition completes. A renderer without a sprite has zero
    // bounds, which would make a box of no area: each side is at least the smallest size, as a stored one is.
    m_Size = Vector2f(AtLeastMinimum(2.0f * bounds.GetExtent().x), AtLeastMinimum(2.0f * bounds.GetExtent().y));
    m_Offset = Vector2f(bounds.GetCenter().x, bounds.GetCenter().y);
}

void BoxCollider2D::CheckConsistency()
{
    Collider2D::CheckConsistency();
    if (!std::isfinite(m_Size.x) || !std::isfinite(m_Size.y))
        m_Size = Vector2f(1.0f, 1.0f);
    else
        m_Size = Vector2f(AtLeastMinimum(m_Size.x), AtLeastMinimum(m_Size.y));
    if (!std::isfinite(m_EdgeRadius) || m_EdgeRadius < 0.0f)
        m_EdgeRadius = 0.0f;
    else if (m_EdgeRadius > 1e6f)
        m_EdgeRadius = 1e6f;
}

void BoxCollider2D::SetSize(const Vector2f& size)
{
    const float dx = size.x - m_Size.x;
    const float dy = size.y - m_Size.y;
    if (dx * dx + dy * dy <= kChangeTolerance * kChangeTolerance)
        return;
    m_Size = Vector2f(AtLeastMinimum(size.x), AtLeastMinimum(size.y));
    Recreate(nullptr);
}

void BoxCollider2D::SetEdgeRadius(float radius)
{
    const float clean = std::isfinite(radius) && radius > 0.0f ? (radius > 1e6f ? 1e6f : radius) : 0.0f;
    if (clean == m_EdgeRadius)
        return;
    m_EdgeRadius = clean;
    Recreate(nullptr);
}

void BoxCollider2D::BuildBoxOutline(Polygon2D& paths) const
{
    const Vector2f half = m_Size * 0.5f;
    const Vector2f& o = m_Offset;
    const Vector2f corners[4] = {Vector2f(o.x - half.x, o.y - half.y), Vector2f(o.x + half.x, o.y - half.y), Vector2f(o.x + half.x, o.y + half.y),
                                 Vector2f(o.x - half.x, o.y + half.y)};
    // Following a sliced or tiled renderer: one rectangle per tile the box repeats in (none when its corners find no
    // section of the layout).
    if (IsAutoTilingActive())
        return BuildTiledBoxOutline(m_SpriteTilingProperty, corners[0], corners[2], paths, kTiledOutlineTolerance);
    paths.SetPathCount(1);
    paths.SetPath(0, corners, 4);
}

bool BoxCollider2D::PrepareShapes(Collider2DShapeList& shapes, const Matrix4x4f& pose)
{
    if (!IsGameObjectActive())
        return false;
    Polygon2D paths(kMemTempAlloc);
    BuildBoxOutline(paths);
    const float radius = m_EdgeRadius + GetBox2DTuning().polygonRadius;
    for (size_t p = 0; p < paths.GetPathCount(); ++p)
    {
        const Polygon2D::Path& path = paths.GetPath(p);
        if (path.size() < 4)
            continue;
        Vector2f world[4];
        b2Vec2 vertices[4];
        for (int i = 0; i < 4; ++i)
        {
            const Vector2f& q = path[size_t(i)];
            world[i] = Vector2f(pose.Get(0, 0) * q.x + pose.Get(0, 1) * q.y + pose.Get(0, 3), pose.Get(1, 0) * q.x + pose.Get(1, 1) * q.y + pose.Get(1, 3));
            vertices[i].Set(world[i].x, world[i].y);
        }
        if (!IsValidPolygon(world, 4, kPolygonWeldDistanceSquared))
            continue;
        // A box with an edge radius is rounded: its ray casts meet the arcs around the corners.
        b2PolygonShape* shape = m_EdgeRadius > 0.0f ? new RoundedPolygonShape() : new b2PolygonShape();
        shape->Set(vertices, 4);
        shape->m_radius = radius;
        shapes.push_back(shape);
    }
    return !shapes.empty();
}

void BoxCollider2D::ApplyPolygon(const Polygon2D& polygon)
{
    Vector2f lo(INFINITY, INFINITY);
    Vector2f hi(-INFINITY, -INFINITY);
    for (size_t p = 0; p < polygon.GetPathCount(); ++p)
        for (const Vector2f& q : polygon.GetPath(p))
            if (std::isfinite(q.x) && std::isfinite(q.y))
            {
                lo = Vector2f(std::fmin(lo.x, q.x), std::fmin(lo.y, q.y));
                hi = Vector2f(std::fmax(hi.x, q.x), std::fmax(hi.y, q.y));
            }
    // A polygon without finite points leaves the box as it is, so it stays finite.
    if (!(lo.x <= hi.x && lo.y <= hi.y))
        return;
    SetOffset((lo + hi) * 0.5f);
    SetSize(hi - lo);
}
