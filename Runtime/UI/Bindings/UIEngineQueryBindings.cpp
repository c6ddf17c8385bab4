#include "Runtime/UI/Bindings/UIEngineQueryBindings.h"

#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/UI/Bindings/ChildEdgePlacement.h"
#include "Runtime/UI/Bindings/EventComponentBindings.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/CanvasRendererRaycast.h"

#include <cstdint>

namespace
{
template<class T>
T* LiveOrNull(ScriptingObjectPtr wrapper)
{
    Object* object = NativeOrNull<Object>(wrapper);
    return object != nullptr && object->IsDerivedFrom(T::GetTypeRecordStatic()) ? static_cast<T*>(object) : nullptr;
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
    return UI::RaycastRectangleThroughChain(*rectangle, ValueOrRaise(origin), ValueOrRaise(direction));
}

// Answers for the raycaster's renderers ("hits": pairs of an index into `renderers` and a depth, in list order): each
// renderer hit, and each entry without a live renderer with the depth kAskTheGraphic, since the graphic's own lookup
// may find one. One call for a run of graphics: the ray is taken into each canvas's space once.
constexpr int32_t kAskTheGraphic = -2;

int32_t RaycastRenderers(intptr_t renderers, int32_t count, const Vector3f* origin, const Vector3f* direction, intptr_t hits)
{
    if (count <= 0)
        return 0;
    if (renderers == 0 || hits == 0)
        RaiseArgumentException("The renderer or hit buffer is missing.");
    const Vector3f& o = ValueOrRaise(origin);
    const Vector3f& d = ValueOrRaise(direction);
    const auto* wrappers = reinterpret_cast<const ScriptingObjectPtr*>(renderers);
    auto* answers = reinterpret_cast<int32_t*>(hits);
    UI::CanvasSpaceRay canvasRay;
    int32_t written = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        UI::CanvasRenderer* renderer = LiveOrNull<UI::CanvasRenderer>(wrappers[i]);
        int32_t depth = kAskTheGraphic;
        if (renderer != nullptr && !UI::RaycastRendererRectangle(*renderer, o, d, canvasRay, depth))
            continue;
        answers[2 * written] = i;
        answers[2 * written + 1] = depth;
        ++written;
    }
    return written;
}

// The group's one-child placement (ChildEdgePlacement.h).
void SetInsetAndSizeFromParentEdge(ScriptingObjectPtr rect, int32_t axis, float inset, float size)
{
    UI::RectTransform* child = LiveOrNull<UI::RectTransform>(rect);
    if (child == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    PlaceChildFromParentEdge(*child, axis, inset, size);
}
} // namespace

void RegisterUIEngineQueryCalls()
{
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.UI.UIEngineQueries::RaycastProbe", corvan::vm::InternalCallOf<&RaycastProbe>()},
        {"VelmoEngine.UI.UIEngineQueries::RaycastRenderers", corvan::vm::InternalCallOf<&RaycastRenderers>()},
        {"VelmoEngine.UI.UIEngineQueries::SetInsetAndSizeFromParentEdge", corvan::vm::InternalCallOf<&SetInsetAndSizeFromParentEdge>()},
    };
    RegisterInternalCalls(kCalls);
    RegisterEventComponentCalls();
}
