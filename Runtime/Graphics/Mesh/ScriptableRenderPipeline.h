// Hand-off of cameras to a managed render pipeline: when the graphics settings name a pipeline asset, the
// cameras are given to the managed "VelmoEngine.Experimental.Rendering.RenderPipelineManager"
// "DoRenderLoop_Internal" with a native ScriptableRenderContext that lives for the one call. The managed
// side is reached through hooks the scripting bridge installs; without them no pipeline is active.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Memory/PageAllocator.h"
#include "Runtime/Foundation/Memory/PageBuffer.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Object;
class ScriptableRenderContext;

typedef void (*ScriptableRenderCallback)(ScriptableRenderContext& context, void* userData);

struct ScriptableRenderPipelineHooks
{
    // The scripting manager is loaded.
    bool (*scriptingLoaded)() = nullptr;
    // The instance identifier of the graphics settings' "m_CustomRenderPipeline" (0 when none).
    int32_t (*customRenderPipeline)() = nullptr;
    // Invokes the named managed static method with the asset, the cameras (in list order) and the context.
    void (*invokeRenderLoop)(const char* className, const char* methodName, int32_t pipelineAsset, const int32_t* cameras, int cameraCount,
                             ScriptableRenderContext* context) = nullptr;
    // Releases the per-camera objects attached during the render.
    void (*truncateAttachedList)(int32_t camera) = nullptr;
};
void SetScriptableRenderPipelineHooks(const ScriptableRenderPipelineHooks* hooks);

class ScriptableRenderContext
{
public:
    // A culling-result object the pipeline made through the context; destroyed with the context.
    struct CullResults
    {
        virtual ~CullResults() {}
    };

    ScriptableRenderContext();
    ~ScriptableRenderContext();
    ScriptableRenderContext(const ScriptableRenderContext&) = delete;
    ScriptableRenderContext& operator=(const ScriptableRenderContext&) = delete;

    PageBuffer& GetCommandBuffer() { return m_Commands; }
    void AddCullResults(CullResults* results) { m_CullResults.push_back(results); }
    void SetCallback(ScriptableRenderCallback callback, void* userData)
    {
        m_Callback = callback;
        m_UserData = userData;
    }

private:
    PageAllocator m_PageAllocator;
    PageBuffer m_Commands;
    dynamic_array<uint8_t[16]> m_Entries;
    dynamic_array<CullResults*> m_CullResults;
    ScriptableRenderCallback m_Callback = nullptr;
    void* m_UserData = nullptr;
};

bool IsScriptableRenderPipelineActive();
void RenderCamerasWithScriptablePipeline(const int32_t* cameras, int cameraCount, ScriptableRenderCallback callback, void* userData);
