/*
 * Checks whether a managed render pipeline can run and hands it one batch of cameras. Each batch
 * gets its own context on the stack; the managed loop runs with it, the per-camera lists are
 * truncated, and the context's destructor then frees what was left in it. Both entry points read
 * the same installed set of hooks.
 */
#include "Runtime/Graphics/Mesh/ScriptableRenderPipeline.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

namespace
{
ScriptableRenderPipelineHooks s_Hooks;
}

void SetScriptableRenderPipelineHooks(const ScriptableRenderPipelineHooks* hooks)
{
    // Stored by value, so the caller's struct may go away; null puts back a set with no hooks.
    s_Hooks = hooks != nullptr ? *hooks : ScriptableRenderPipelineHooks();
}

ScriptableRenderContext::ScriptableRenderContext()
    : m_PageAllocator("ScriptableRenderContext", kMemTempJobAlloc), m_Commands(m_PageAllocator), m_Entries(kMemDynamicArray), m_CullResults(kMemTempJobAlloc)
{
    m_Commands.StartNewPage(PageBuffer::kDefaultPageSize);
    m_Entries.reserve(128);
}

ScriptableRenderContext::~ScriptableRenderContext()
{
    // The context owns these results and deletes them under kMemTempJobAlloc, so they must be
    // allocated with that label.
    for (CullResults* results : m_CullResults)
        VELMO_DELETE(results, kMemTempJobAlloc);
    m_CullResults.clear();
    m_Commands.Clear();
    m_PageAllocator.ReleaseAllPages();
}

bool IsScriptableRenderPipelineActive()
{
    if (s_Hooks.scriptingLoaded == nullptr || !s_Hooks.scriptingLoaded() || s_Hooks.customRenderPipeline == nullptr)
        return false;
    const int32_t asset = s_Hooks.customRenderPipeline();
    return asset != 0 && PPtrBase::Resolve(asset) != nullptr;
}

void RenderCamerasWithScriptablePipeline(const int32_t* cameras, int cameraCount, ScriptableRenderCallback callback, void* userData)
{
    if (s_Hooks.scriptingLoaded == nullptr || !s_Hooks.scriptingLoaded())
        return;
    int32_t asset = s_Hooks.customRenderPipeline != nullptr ? s_Hooks.customRenderPipeline() : 0;
    // An identifier that no longer resolves is passed on as 0, and the loop still runs.
    if (asset != 0 && PPtrBase::Resolve(asset) == nullptr)
        asset = 0;
    ScriptableRenderContext context;
    context.SetCallback(callback, userData);
    if (s_Hooks.invokeRenderLoop != nullptr)
        s_Hooks.invokeRenderLoop("VelmoEngine.Experimental.Rendering.RenderPipelineManager", "DoRenderLoop_Internal", asset, cameras, cameraCount, &context);
    if (s_Hooks.truncateAttachedList != nullptr)
        for (int i = 0; i < cameraCount; ++i)
            s_Hooks.truncateAttachedList(cameras[i]);
}
