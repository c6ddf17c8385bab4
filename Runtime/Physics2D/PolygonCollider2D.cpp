/*
 * Holds a set of closed outlines in m_Points and turns them into Box2D shapes when PrepareShapes
 * is called. SetPaths and ApplyPolygon change the outlines and then call Recreate, while reading
 * goes through the StoredPaths mirror and leaves repairs to CheckConsistency. PrepareShapes passes
 * the outlines straight to DecomposePaths, or first spreads them over the tiling layout and unites
 * the pieces. The tiled result lives in temporaries, so m_Points stays the untiled source for the
 * next layout.
 */
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include <algorithm>
#include <cmath>
#include "Runtime/Physics2D/ClipperPaths.h"
#include "Runtime/Physics2D/ColliderContent.h"
#include "Runtime/Sprites/SpriteTilingOutline.h"
#include "Runtime/Physics2D/PolygonDecomposition.h"
#include "Runtime/Physics2D/PolygonValidation.h"
#include "Runtime/Serialize/FormerNameTable.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Serialize/TransferMacros.h"

VELMO_DEFINE_NATIVE_CLASS(PolygonCollider2D, 60, &ProduceNativeObject<PolygonCollider2D>, &PolygonCollider2D::InitializeClass, nullptr, nullptr)

namespace
{
constexpr uint32_t kMetaNotEditable = 0x800000;
constexpr uint32_t kMetaTilingRecord = 0x800011;

// The stored form of the paths: "Polygon2D" > "m_Paths" (vector of vector of "Vector2f").
struct StoredPoint
{
    Vector2f value;
    static const char* GetTypeString() { return "Vector2f"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferField(transfer, "x", value.x);
        TransferField(transfer, "y", value.y);
    }
};

struct StoredPaths
{
    dynamic_array<dynamic_array<StoredPoint>> m_Paths{kMemTempAlloc};
    static const char* GetTypeString() { return "Polygon2D"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferField(transfer, "m_Paths", m_Paths);
    }
};
}  // namespace

PolygonCollider2D::PolygonCollider2D(MemoryLabel label, ObjectCreationMode mode) : Collider2D(label, mode), m_Points(label) {}

void PolygonCollider2D::InitializeClass()
{
    // Data that names the paths m_Poly still loads into m_Points.
    RegisterRenamedField("PolygonCollider2D", "m_Poly", "m_Points");
    RegisterTilingMessageHandler<PolygonCollider2D>();
}

template<class TransferFunction>
void PolygonCollider2D::Transfer(TransferFunction& transfer)
{
    Collider2D::Transfer(transfer);
    TransferField(transfer, "m_SpriteTilingProperty", m_SpriteTilingProperty, kMetaTilingRecord);
    // Field order and Align calls form the stored layout for reading and writing alike, so moving
    // one shifts what follows it.
    transfer.Align();
    TransferField(transfer, "m_AutoTiling", m_AutoTiling, kMetaNotEditable);
    transfer.Align();
    StoredPaths stored;
    if constexpr (!TransferFunction::kIsReading)
    {
        for (size_t p = 0; p < m_Points.GetPathCount(); ++p)
        {
            dynamic_array<StoredPoint> path(kMemTempAlloc);
            for (const Vector2f& point : m_Points.GetPath(p))
                path.push_back(StoredPoint{point});
            stored.m_Paths.push_back(path);
        }
    }
    TransferField(transfer, "m_Points", stored);
    if constexpr (TransferFunction::kIsReading)
    {
        // Sizing first drops old paths beyond the count just read and gives each SetPath below a
        // slot.
        m_Points.SetPathCount(stored.m_Paths.size());
        dynamic_array<Vector2f> points(kMemTempAlloc);
        for (size_t p = 0; p < stored.m_Paths.size(); ++p)
        {
            // The buffer is shared by all paths; without clearing, path 1 would begin with the
            // points of path 0.
            points.clear_elements();
            for (const StoredPoint& point : stored.m_Paths[p])
                points.push_back(point.value);
            m_Points.SetPath(int(p), points);
        }
    }
}

VELMO_IMPLEMENT_OBJECT_TRANSFERS(PolygonCollider2D)

void PolygonCollider2D::RestoreDefaults()
{
    Collider2D::RestoreDefaults();
    m_AutoTiling = false;
    m_Points.Clear();
}

void PolygonCollider2D::CheckConsistency()
{
    Collider2D::CheckConsistency();
    // Reading copies points unchecked, so bad values are dealt with here, after the load.
    m_Points.ZeroInvalidPoints();
}

void PolygonCollider2D::SetPaths(const Polygon2D& paths)
{
    m_Points = paths;
    Recreate(nullptr);
}

// Only path 0 is replaced: a collider with three paths keeps paths 1 and 2, and further paths of
// the argument are ignored. An empty polygon changes nothing and causes no rebuild.
void PolygonCollider2D::ApplyPolygon(const Polygon2D& polygon)
{
    if (polygon.GetPathCount() == 0)
        return;
    m_Points.SetPath(0, polygon.GetPath(0));
    m_Points.ZeroInvalidPoints();
    Recreate(nullptr);
}

void PolygonCollider2D::FitToContent()
{
    if (GetSpritePhysicsOutline(GetGameObject(), m_Points))
    {
        RefreshTilingFromRenderer(GetGameObject(), *this);
        return;
    }
    // No stored outline (sprites here are not traced from their pixels at run time): a pentagon around the content.
    float radius = 1.0f;
    Vector2f centre(0.0f, 0.0f);
    AABB bounds;
    if (GetContentBounds(GetGameObject(), bounds))
    {
        const float extent = std::max(bounds.GetExtent().x, bounds.GetExtent().y);
        // Content with no extent takes radius 1, as radius 0 would put all five points on the
        // centre.
        radius = extent > 0.0f ? extent : 1.0f;
        centre = Vector2f(bounds.GetCenter().x, bounds.GetCenter().y);
    }
    Vector2f points[5];
    for (int k = 0; k < 5; ++k)
    {
        const float angle = 6.2831853f * float(k) / 5.0f;
        // k = 0 is the top point; the minus sign makes the walk counter-clockwise. With radius 1
        // around (0, 0), k = 1 gives about (-0.95, 0.31).
        points[k] = Vector2f(centre.x - radius * std::sin(angle), centre.y + radius * std::cos(angle));
    }
    m_Points.SetPathCount(1);
    m_Points.SetPath(0, points, 5);
    RefreshTilingFromRenderer(GetGameObject(), *this);
}

bool PolygonCollider2D::PrepareShapes(Collider2DShapeList& shapes, const Matrix4x4f& pose)
{
    if (!IsGameObjectActive())
        return false;
    // Path 0 decides for the whole collider: with two points or fewer there, no shape is made,
    // whatever later paths hold.
    if (m_Points.GetPathCount() == 0 || m_Points.GetPath(0).size() <= 2)
        return false;
    if (!IsAutoTilingActive())
        return DecomposePaths(shapes, m_Points, pose, m_Offset, kPolygonWeldDistance);
    // Following a sliced or tiled renderer: the outline spread over its layout, the pieces (which touch and may
    // overlap) united so the odd winding rule of the decomposition sees one outline, not holes where they meet.
    Polygon2D tiled(kMemTempAlloc);
    BuildTiledPolygonOutline(m_SpriteTilingProperty, 3, m_Points, tiled, kTiledOutlineTolerance);
    ClipperLib::Paths pieces, united;
    // Identity and a zero offset, because DecomposePaths applies pose and m_Offset below. Adding
    // an offset of (1, 0) here too would move the outline by 2.
    PathsToClipper(tiled, pieces, Matrix4x4f::identity, Vector2f(0.0f, 0.0f));
    if (pieces.empty() || !UnionClipperPaths(pieces, united))
        return false;
    Polygon2D outline(kMemTempAlloc);
    // Undoes the scale of Clipper's integer coordinates before the outline meets the pose.
    ClipperToPaths(united, outline, 1.0 / kClipperScale);
    return DecomposePaths(shapes, outline, pose, m_Offset, kPolygonWeldDistance);
}
