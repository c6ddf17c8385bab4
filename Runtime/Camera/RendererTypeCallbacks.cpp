#include "Runtime/Camera/RendererTypeCallbacks.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RendererRegistry.h"
#include "Runtime/Graphics/Mesh/Renderer.h"

namespace
{
AfterCullingCallbacks s_Lists[kRendererTypeCount];
}

AfterCullingCallbacks* GetAfterCullingCallbacks(int rendererType)
{
    return rendererType >= 0 && rendererType < kRendererTypeCount ? &s_Lists[rendererType] : nullptr;
}

void InvokeAfterCullingCallbacks(const CullResults& results, Camera& camera, const Matrix4x4f& worldToCamera)
{
    bool any = false;
    for (const AfterCullingCallbacks& list : s_Lists)
        any = any || list.GetCount() > 0;
    if (!any)
        return;
    RendererRegistry& registry = GetRendererRegistry();
    dynamic_array<Renderer*> ofType[kRendererTypeCount];
    for (int32_t index : results.visibleDynamic)
        if (Renderer* renderer = registry.GetDynamicNodes()[index].renderer)
        {
            const int type = renderer->GetRendererType() & 0x3F;
            if (type < kRendererTypeCount && s_Lists[type].GetCount() > 0)
                ofType[type].push_back(renderer);
        }
    for (int type = 0; type < kRendererTypeCount; ++type)
        if (!ofType[type].empty())
            s_Lists[type].Invoke(ofType[type].data(), int(ofType[type].size()), camera, worldToCamera);
}
