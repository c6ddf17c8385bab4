#include "Runtime/Camera/RendererPreparation.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RendererRegistry.h"
#include "Runtime/Graphics/Mesh/Renderer.h"

namespace
{
RendererPreparationCallbacks s_Callbacks[kRendererTypeCount];

bool HasCallbacks(const RendererPreparationCallbacks& callbacks)
{
    return callbacks.isReady != nullptr && callbacks.prepareOnMainThread != nullptr;
}
}  // namespace

void SetRendererPreparationCallbacks(int rendererType, const RendererPreparationCallbacks& callbacks)
{
    if (rendererType >= 0 && rendererType < kRendererTypeCount)
        s_Callbacks[rendererType] = callbacks;
}

const RendererPreparationCallbacks* GetRendererPreparationCallbacks(int rendererType)
{
    if (rendererType < 0 || rendererType >= kRendererTypeCount || !HasCallbacks(s_Callbacks[rendererType]))
        return nullptr;
    return &s_Callbacks[rendererType];
}

int PrepareVisibleRenderers(CullResults& results)
{
    dynamic_array<Renderer*>& followUps = results.followUps;
    followUps.resize_uninitialized(0);
    bool any = false;
    for (const RendererPreparationCallbacks& callbacks : s_Callbacks)
        any = any || HasCallbacks(callbacks);
    if (!any)
        return 0;
    const SceneNode* nodes = GetRendererRegistry().GetDynamicNodes();
    for (int32_t index : results.visibleDynamic)
        if (Renderer* renderer = nodes[index].renderer)
            if (const RendererPreparationCallbacks* callbacks = GetRendererPreparationCallbacks(renderer->GetRendererType() & 0x3F))
                if (!callbacks->isReady(*renderer))
                    followUps.push_back(renderer);
    int failed = 0;
    for (Renderer* renderer : followUps)
        if (!GetRendererPreparationCallbacks(renderer->GetRendererType() & 0x3F)->prepareOnMainThread(*renderer))
            ++failed;
    return failed;
}
