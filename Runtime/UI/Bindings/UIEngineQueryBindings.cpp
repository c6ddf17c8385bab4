#include "Runtime/UI/Bindings/UIEngineQueryBindings.h"

#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchy.h"
#include "Runtime/BaseClasses/Transform/TransformMath.h"
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/UI/CanvasRenderer.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace
{
template<class T>
T* LiveOrNull(ScriptingObjectPtr wrapper)
{
    Object* object = NativeOrNull<Object>(wrapper);
    return object != nullptr && object->IsDerivedFrom(T::GetTypeRecordStatic()) ? static_cast<T*>(object) : nullptr;
}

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
void RayToLocal(const UI::RectTransform& rect, const Vector3f& origin, const Vector3f& direction, Vector3f& localOrigin, Vector3f& localDirection)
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

// The raycaster's test of one graphic, in the order it made its own calls: a depth (the renderer is on a canvas), not
// culled, and the ray taken into the rectangle's space (its world-to-local transform) meets the plane z = 0 there
// inside the rectangle (edges included). A missing renderer or rectangle is no hit.
bool RaycastProbe(ScriptingObjectPtr renderer, ScriptingObjectPtr rect, const Vector3f* origin, const Vector3f* direction, int32_t* depth)
{
    int32_t& depthOut = ValueOrRaise(depth);
    depthOut = -1;
    UI::CanvasRenderer* canvasRenderer = LiveOrNull<UI::CanvasRenderer>(renderer);
    if (canvasRenderer == nullptr)
        return false;
    depthOut = canvasRenderer->GetAbsoluteDepth();
    if (depthOut == -1 || canvasRenderer->GetCull())
        return false;
    UI::RectTransform* rectangle = LiveOrNull<UI::RectTransform>(rect);
    if (rectangle == nullptr)
        return false;
    const Vector3f& o0 = ValueOrRaise(origin);
    const Vector3f& d0 = ValueOrRaise(direction);
    Vector3f o, d;
    RayToLocal(*rectangle, o0, d0, o, d);
    const float ox = o.x, oy = o.y, oz = o.z, dx = d.x, dy = d.y, dz = d.z;
    if (!(std::fabs(dz) >= 1e-6f))
        return false;
    const float t = -oz / dz;
    const float x = ox + dx * t, y = oy + dy * t;
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    const UI::RectTransform::Rect r = rectangle->ComputedRect();
    return x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height;
}

// Anchors of the axis on the parent's left (axis 0) or top edge, the size on the axis, the position placing the
// pivot at the inset; set in the order the managed placement set them.
void SetInsetAndSizeFromParentEdge(ScriptingObjectPtr rect, int32_t axis, float inset, float size)
{
    UI::RectTransform* child = LiveOrNull<UI::RectTransform>(rect);
    if (child == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    const int a = axis == 0 ? 0 : 1;
    const float edge = a == 0 ? 0.0f : 1.0f;
    Vector2f anchorMin = child->GetAnchorMin(), anchorMax = child->GetAnchorMax();
    Vector2f sizeDelta = child->GetSizeDelta(), position = child->GetAnchoredPosition();
    const Vector2f pivot = child->GetPivot();
    anchorMin[a] = edge;
    anchorMax[a] = edge;
    sizeDelta[a] = size;
    if (a == 0)
        position.x = inset + size * pivot.x;
    else
        position.y = -inset - size * (1.0f - pivot.y);
    child->SetAnchorMin(anchorMin);
    child->SetAnchorMax(anchorMax);
    child->SetSizeDelta(sizeDelta);
    child->SetAnchoredPosition(position);
}
} // namespace

void RegisterUIEngineQueryCalls()
{
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.UI.UIEngineQueries::RaycastProbe", reinterpret_cast<const void*>(&RaycastProbe)},
        {"VelmoEngine.UI.UIEngineQueries::SetInsetAndSizeFromParentEdge", reinterpret_cast<const void*>(&SetInsetAndSizeFromParentEdge)},
    };
    RegisterInternalCalls(kCalls);
}
