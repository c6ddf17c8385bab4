#include "Runtime/UI/CanvasRendererRaycast.h"
#include "Runtime/UI/CanvasRendererRaycastSteps.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchy.h"
#include "Runtime/BaseClasses/Transform/TransformMath.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasBatchTypes.h"
#include "Runtime/UI/CanvasRenderer.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace UI
{
namespace
{
// The world-to-local matrix of a node's parent, remembered per thread with the chain it was built from (each level's
// node and its position, rotation and scale, bit for bit): the graphics of a canvas share their parents, and building
// the whole matrix again for each graphic was most of a raycast. The matrix is a function of those values alone, so a
// chain that compares equal gives the same matrix. The last ray taken into the parent's space is remembered with it
// (the raycaster casts one ray over all graphics of a canvas, so siblings share it too), and so is the world ray it
// came from, bit for bit. A plain record, so reaching it costs no per-thread initialisation call.
struct ParentChain
{
    static constexpr int kMaxLevels = 16;
    const TransformHierarchy* hierarchy;
    int levels;
    bool rayKnown;
    int32_t nodes[kMaxLevels];
    TransformTRS poses[kMaxLevels];
    float worldToParent[16];
    Vector3f worldOrigin, worldDirection;
    Vector3f parentOrigin, parentDirection;
};
thread_local constinit ParentChain t_Parent{};

bool SameBits(const Vector3f& a, const Vector3f& b)
{
    return std::memcmp(&a, &b, sizeof(Vector3f)) == 0;
}

// Position, then rotation and scale (one run of 28 bytes in the record).
bool SamePose(const TransformTRS& a, const TransformTRS& b)
{
    static_assert(offsetof(TransformTRS, scale) == offsetof(TransformTRS, rotation) + sizeof(Quaternionf), "rotation and scale are one run");
    return std::memcmp(&a.position, &b.position, sizeof(a.position)) == 0 &&
           std::memcmp(&a.rotation, &b.rotation, sizeof(a.rotation) + sizeof(a.scale)) == 0;
}

bool ChainIsRemembered(const ParentChain& memo, const TransformHierarchy& h, int32_t parent)
{
    if (memo.hierarchy != &h)
        return false;
    int level = 0;
    for (int32_t a = parent; a != -1; a = h.parentIndices[a], ++level)
        if (level >= memo.levels || memo.nodes[level] != a || !SamePose(memo.poses[level], h.localTRS[a]))
            return false;
    return level == memo.levels;
}

// False (nothing remembered) for a chain deeper than the record holds.
bool RememberChain(ParentChain& memo, const TransformHierarchy& h, int32_t parent)
{
    memo.hierarchy = nullptr;
    memo.rayKnown = false;
    int level = 0;
    for (int32_t a = parent; a != -1; a = h.parentIndices[a], ++level)
    {
        if (level == ParentChain::kMaxLevels)
            return false;
        memo.nodes[level] = a;
        memo.poses[level] = h.localTRS[a];
    }
    memo.levels = level;
    const Matrix4x4f m = ComputeWorldToLocalMatrix(h, parent);
    std::memcpy(memo.worldToParent, m.m_Data, sizeof(memo.worldToParent));
    memo.hierarchy = &h;
    return true;
}

// The world ray in the parent's space: the remembered one when the chain and the world ray are the ones it came from.
void RayToParent(const TransformHierarchy& h, int32_t parent, const Vector3f& origin, const Vector3f& direction, Vector3f& o, Vector3f& d)
{
    ParentChain& memo = t_Parent;
    if (!ChainIsRemembered(memo, h, parent) && !RememberChain(memo, h, parent))
    {
        const Matrix4x4f w = ComputeWorldToLocalMatrix(h, parent);
        o = w.MultiplyPoint3(origin);
        d = w.MultiplyVector3(direction);
        return;
    }
    if (!memo.rayKnown || !SameBits(memo.worldOrigin, origin) || !SameBits(memo.worldDirection, direction))
    {
        const Matrix4x4f w(memo.worldToParent);
        memo.worldOrigin = origin;
        memo.worldDirection = direction;
        memo.parentOrigin = w.MultiplyPoint3(origin);
        memo.parentDirection = w.MultiplyVector3(direction);
        memo.rayKnown = true;
    }
    o = memo.parentOrigin;
    d = memo.parentDirection;
}

// The ray (a world point and direction) in the rectangle's own space: through its parent's remembered matrix, then
// its own level, whose inverse is taken once for both (a plain inverse scale when it is not turned).
void RayToLocal(const RectTransform& rect, const Vector3f& origin, const Vector3f& direction, Vector3f& localOrigin, Vector3f& localDirection)
{
    const TransformHierarchy* h = rect.GetHierarchy();
    const int32_t node = rect.GetNodeIndex();
    const int32_t parent = h != nullptr ? h->parentIndices[node] : -1;
    if (h == nullptr || parent == -1)
    {
        const Matrix4x4f m = rect.ComputeWorldToLocalMatrix();
        localOrigin = m.MultiplyPoint3(origin);
        localDirection = m.MultiplyVector3(direction);
        return;
    }
    Vector3f parentOrigin, d;
    RayToParent(*h, parent, origin, direction, parentOrigin, d);
    const TransformTRS& own = h->localTRS[node];
    const Vector3f o = parentOrigin - own.position;
    const Quaternionf& q = own.rotation;
    if (q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f)
    {
        const Vector3f inverse = InverseScale(own.scale);
        localOrigin = Vector3f(o.x * inverse.x, o.y * inverse.y, o.z * inverse.z);
        localDirection = Vector3f(d.x * inverse.x, d.y * inverse.y, d.z * inverse.z);
        return;
    }
    const Matrix3x3f inverse = InverseRotationScaleMatrix(q, own.scale);
    localOrigin = inverse.MultiplyVector3(o);
    localDirection = inverse.MultiplyVector3(d);
}

// A level scaled to 0 on some axis flattens the rectangle to a line or a point, which covers nothing: its inverse
// scale of 0 would map every ray onto the rectangle's middle and hit wherever the other axis allows.
bool ChainIsFlattened(const RectTransform& rect)
{
    const TransformHierarchy* h = rect.GetHierarchy();
    if (h == nullptr)
        return false;
    for (int32_t a = rect.GetNodeIndex(); a != -1; a = h->parentIndices[a])
    {
        const Vector3f& s = h->localTRS[a].scale;
        if (s.x == 0.0f || s.y == 0.0f || s.z == 0.0f)
            return true;
    }
    return false;
}

}  // namespace

namespace raycast_steps
{
// The local ray meets the plane z = 0 inside the rectangle. A ray along the plane (or a flattened rectangle) meets
// nothing.
bool LocalRayHitsRect(const Vector3f& o, const Vector3f& d, const RectTransform::Rect& r)
{
    if (!(std::fabs(d.z) >= 1e-6f))
        return false;
    const float t = -o.z / d.z;
    const float x = o.x + d.x * t, y = o.y + d.y * t;
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    return x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height;
}

// The renderer's element when it is known to hold the renderer's current matrix: every change applied (the canvas
// clears the bits when it writes them into the element), the canvas's element list not waiting for a rebuild (which
// re-numbers elements and attaches renderers afresh), and no pose along the chain written silently since (its message,
// which marks the renderer, is still to come).
RectTransform* RectOfRenderer(const CanvasRenderer& renderer)
{
    GameObject* go = renderer.GetGameObject();
    Velmo::Component* transform = go != nullptr ? go->GetTransformComponent() : nullptr;
    if (transform == nullptr || !transform->IsDerivedFrom(RectTransform::GetTypeRecordStatic()))
        return nullptr;
    return static_cast<RectTransform*>(transform);
}

const CanvasElement* CurrentElement(CanvasRenderer& renderer, const RectTransform& rect)
{
    // An inactive renderer hears no transform message, so its element keeps the pose it had when it went inactive.
    if (renderer.GetDirtyBits() != 0 || !renderer.GetKeptActiveInHierarchy())
        return nullptr;
    const CanvasRendererSlot& slot = renderer.GetSlot(false);
    Canvas* canvas = slot.canvas;
    if (canvas == nullptr || (canvas->GetDirtyFlags() & kCanvasOrderDirty) != 0 || slot.elementIndex < 0 ||
        size_t(slot.elementIndex) >= canvas->GetElementCount())
        return nullptr;
    const CanvasElement& element = canvas->GetElements()[size_t(slot.elementIndex)];
    if (element.nestedCanvas != 0 || element.elementIndex != slot.elementIndex)
        return nullptr;
    const TransformHierarchy* h = rect.GetHierarchy();
    if (h == nullptr)
        return nullptr;
    for (int32_t a = rect.GetNodeIndex(); a != -1; a = h->parentIndices[a])
        if (h->pendingMessageBits[a] != 0)
            return nullptr;
    const float* m = element.localToCanvas.m_Data;
    if (m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] != 1.0f)
        return nullptr;
    return &element;
}

// The canvas-space ray in the element's space without inverting its matrix: with the columns u, v, k and position p,
// the inverse's rows are (v x k, k x u, u x v) / det, det = u . (v x k). A flattened matrix (det 0) meets nothing, as
// its inverse scale of 0 does on the chain.
void TakeRayIntoCanvas(const Canvas& canvas, const Vector3f& origin, const Vector3f& direction, CanvasSpaceRay& ray)
{
    const Matrix4x4f& toCanvas = canvas.GetRootWorldToLocal();
    ray.canvas = &canvas;
    ray.origin = toCanvas.MultiplyPoint3(origin);
    ray.direction = toCanvas.MultiplyVector3(direction);
}

bool IsScaleOnly(const Matrix4x4f& m)
{
    const float* e = m.m_Data;
    return e[1] == 0.0f && e[2] == 0.0f && e[4] == 0.0f && e[6] == 0.0f && e[8] == 0.0f && e[9] == 0.0f;
}

bool ScaleOnlyRayHitsRect(const ElementScale& s, const CanvasSpaceRay& ray, const RectTransform::Rect& r)
{
    if (!(s.scale.x != 0.0f) || !(s.scale.y != 0.0f) || !(s.scale.z != 0.0f))
        return false;
    const Vector3f o((ray.origin.x - s.position.x) / s.scale.x, (ray.origin.y - s.position.y) / s.scale.y, (ray.origin.z - s.position.z) / s.scale.z);
    const Vector3f d(ray.direction.x / s.scale.x, ray.direction.y / s.scale.y, ray.direction.z / s.scale.z);
    return LocalRayHitsRect(o, d, r);
}

bool ElementRayHitsRect(const Matrix4x4f& m, const CanvasSpaceRay& ray, const RectTransform::Rect& r)
{
    const float* e = m.m_Data;
    // Not turned within the canvas (most elements): the inverse is a scale, each axis on its own.
    if (IsScaleOnly(m))
        return ScaleOnlyRayHitsRect(ElementScale{Vector3f(e[0], e[5], e[10]), Vector3f(e[12], e[13], e[14])}, ray, r);
    const Vector3f u = m.GetAxisX(), v = m.GetAxisY(), k = m.GetAxisZ();
    const Vector3f row0 = Cross(v, k), row1 = Cross(k, u), row2 = Cross(u, v);
    const float det = Dot(u, row0);
    if (!(det != 0.0f) || !std::isfinite(det))
        return false;
    const float inverse = 1.0f / det;
    const Vector3f w = ray.origin - m.GetPosition();
    const Vector3f o(Dot(row0, w) * inverse, Dot(row1, w) * inverse, Dot(row2, w) * inverse);
    const Vector3f d(Dot(row0, ray.direction) * inverse, Dot(row1, ray.direction) * inverse, Dot(row2, ray.direction) * inverse);
    return LocalRayHitsRect(o, d, r);
}
}  // namespace raycast_steps

using namespace raycast_steps;

bool RaycastRectangleThroughChain(RectTransform& rect, const Vector3f& origin, const Vector3f& direction)
{
    if (ChainIsFlattened(rect))
        return false;
    Vector3f o, d;
    RayToLocal(rect, origin, direction, o, d);
    return LocalRayHitsRect(o, d, rect.ComputedRect());
}

bool RaycastRendererRectangle(CanvasRenderer& renderer, const Vector3f& origin, const Vector3f& direction, CanvasSpaceRay& canvasRay,
                              int32_t& depth, RendererRayPath* path)
{
    if (path != nullptr)
        *path = RendererRayPath::kNone;
    depth = renderer.GetAbsoluteDepth();
    if (depth == -1 || renderer.GetCull())
        return false;
    RectTransform* found = RectOfRenderer(renderer);
    if (found == nullptr)
        return false;
    RectTransform& rect = *found;
    // First: bringing a rectangle up to date may move its node without a message, which the record check then sees.
    const RectTransform::Rect r = rect.ComputedRect();
    const CanvasElement* element = CurrentElement(renderer, rect);
    if (element == nullptr)
    {
        if (path != nullptr)
            *path = RendererRayPath::kChain;
        if (ChainIsFlattened(rect))
            return false;
        Vector3f o, d;
        RayToLocal(rect, origin, direction, o, d);
        return LocalRayHitsRect(o, d, r);
    }
    const Canvas* canvas = renderer.GetSlot(false).canvas;
    if (canvasRay.canvas != canvas)
        TakeRayIntoCanvas(*canvas, origin, direction, canvasRay);
    if (path != nullptr)
        *path = RendererRayPath::kRecord;
    return ElementRayHitsRect(element->localToCanvas, canvasRay, r);
}
}  // namespace UI
