#include "Runtime/UI/Bindings/UIEngineQueryBindings.h"

#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/UI/Bindings/ChildEdgePlacement.h"
#include "Runtime/UI/Bindings/EventComponentBindings.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/CanvasRendererRaycast.h"
#include "Runtime/UI/CanvasRendererRaycastRuns.h"

#include <algorithm>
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
// renderer hit, and each entry without a live renderer with the depth kRendererRunAskTheCaller, since the graphic's own
// lookup may find one. One call for a run of graphics, answered from the run kept from the last call while nothing it
// depends on changed (CanvasRendererRaycastRuns.h). A `listStamp` other than 0 is the caller's promise that the
// wrappers are those it gave with that stamp before, at the same places: the kept runs are then found by it.
int32_t RaycastRenderers(intptr_t renderers, int32_t count, int64_t listStamp, const Vector3f* origin, const Vector3f* direction, intptr_t hits)
{
    if (count <= 0)
        return 0;
    if (renderers == 0 || hits == 0)
        RaiseArgumentException("The renderer or hit buffer is missing.");
    const Vector3f& o = ValueOrRaise(origin);
    const Vector3f& d = ValueOrRaise(direction);
    const auto* wrappers = reinterpret_cast<const ScriptingObjectPtr*>(renderers);
    auto* answers = reinterpret_cast<int32_t*>(hits);
    int32_t written = 0;
    Object* objects[UI::kKeptRendererRun];
    // The runs share the ray taken into their canvas and the search for the next kept run.
    UI::RendererRunCall call;
    call.listStamp = listStamp;
    // The list's kept runs first, as long as they answer; the rest run by run.
    const auto* allKeys = reinterpret_cast<const void* const*>(wrappers);
    for (int32_t start = UI::RaycastKeptRendererList(allKeys, count, o, d, answers, written, call); start < count; start += UI::kKeptRendererRun)
    {
        const int32_t run = std::min(UI::kKeptRendererRun, count - start);
        call.listStart = start;
        const auto* keys = reinterpret_cast<const void* const*>(wrappers + start);
        int32_t found = UI::RaycastKeptRendererRun(keys, run, o, d, answers + 2 * written, &call);
        if (found < 0)
        {
            for (int32_t i = 0; i < run; ++i)
                objects[i] = NativeOrNull<Object>(wrappers[start + i]);
            found = UI::RaycastRendererRun(objects, run, o, d, answers + 2 * written, keys, &call);
        }
        for (int32_t h = written; h < written + found; ++h)
            answers[2 * h] += start;
        written += found;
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
        {"VelmoEngine.UI.UIEngineQueries::RaycastProbe", reinterpret_cast<const void*>(&RaycastProbe)},
        {"VelmoEngine.UI.UIEngineQueries::RaycastRenderers", reinterpret_cast<const void*>(&RaycastRenderers)},
        {"VelmoEngine.UI.UIEngineQueries::SetInsetAndSizeFromParentEdge", reinterpret_cast<const void*>(&SetInsetAndSizeFromParentEdge)},
    };
    RegisterInternalCalls(kCalls);
    RegisterEventComponentCalls();
}
