#include "Runtime/UI/Bindings/UIEngineQueryBindings.h"

#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/UI/CanvasRenderer.h"

#include <cmath>

namespace
{
template<class T>
T* LiveOrNull(ScriptingObjectPtr wrapper)
{
    Object* object = NativeOrNull<Object>(wrapper);
    return object != nullptr && object->IsDerivedFrom(T::GetTypeRecordStatic()) ? static_cast<T*>(object) : nullptr;
}

// The raycaster's test of one graphic, in the order it made its own calls: a depth (the renderer is on a canvas), not
// culled, and the ray taken into the rectangle's space by its world-to-local matrix meets the plane z = 0 there inside
// the rectangle (edges included). A missing renderer or rectangle is no hit.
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
    const Matrix4x4f m = rectangle->ComputeWorldToLocalMatrix();
    const float ox = m.Get(0, 0) * o0.x + m.Get(0, 1) * o0.y + m.Get(0, 2) * o0.z + m.Get(0, 3);
    const float oy = m.Get(1, 0) * o0.x + m.Get(1, 1) * o0.y + m.Get(1, 2) * o0.z + m.Get(1, 3);
    const float oz = m.Get(2, 0) * o0.x + m.Get(2, 1) * o0.y + m.Get(2, 2) * o0.z + m.Get(2, 3);
    const float dx = m.Get(0, 0) * d0.x + m.Get(0, 1) * d0.y + m.Get(0, 2) * d0.z;
    const float dy = m.Get(1, 0) * d0.x + m.Get(1, 1) * d0.y + m.Get(1, 2) * d0.z;
    const float dz = m.Get(2, 0) * d0.x + m.Get(2, 1) * d0.y + m.Get(2, 2) * d0.z;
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
