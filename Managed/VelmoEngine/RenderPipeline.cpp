// Method bodies of RenderPipelineManager and its render-loop context. A new asset discards the old asset's
// pipelines before it is kept; a finished pipeline (or none) is made again at the next frame; a null asset cleans
// up and renders nothing.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

using Manager = VelmoEngine_Experimental_Rendering_RenderPipelineManager_StaticFields;

namespace
{
// The state behind this accessor is a pair: activeAsset and the pipeline created from it.
// EnsurePipelineFor and CleanupRenderPipeline change them together, while the activePipeline
// setter writes the pipeline alone.
Manager* Statics(VmClassRecord* manager)
{
    return corvan::vm::StaticFieldsOf<Manager>(manager);
}
} // namespace

void VelmoEngine_Experimental_Rendering_RenderLoopContext_Initialize(VelmoEngine_Experimental_Rendering_RenderLoopContext* receiver, intptr_t ptr,
                                                                     const VmMethodRecord*)
{
    receiver->m_Ptr = ptr;
}

CorvanObject* VelmoEngine_Experimental_Rendering_RenderPipelineManager_get_activePipeline(const VmMethodRecord*)
{
    return Statics(VelmoEngine_Experimental_Rendering_RenderPipelineManager_get_activePipeline_Uses().RenderPipelineManager)->pipeline;
}

void VelmoEngine_Experimental_Rendering_RenderPipelineManager_set_activePipeline(CorvanObject* value, const VmMethodRecord*)
{
    Statics(VelmoEngine_Experimental_Rendering_RenderPipelineManager_set_activePipeline_Uses().RenderPipelineManager)->pipeline = value;
}

void VelmoEngine_Experimental_Rendering_RenderPipelineManager_CleanupRenderPipeline(const VmMethodRecord*)
{
    Manager* manager = Statics(VelmoEngine_Experimental_Rendering_RenderPipelineManager_CleanupRenderPipeline_Uses().RenderPipelineManager);
    // The discard must come before the fields are cleared, since the asset is reached through
    // activeAsset. Without an asset there is nothing to discard, but the pipeline is still
    // dropped.
    if (manager->activeAsset != nullptr)
        VelmoEngine_Experimental_Rendering_IRenderPipelineAsset_DiscardPipelines_Interface(manager->activeAsset);
    manager->activeAsset = nullptr;
    manager->pipeline = nullptr;
}

void VelmoEngine_Experimental_Rendering_RenderPipelineManager_EnsurePipelineFor(CorvanObject* pipe, const VmMethodRecord*)
{
    Manager* manager = Statics(VelmoEngine_Experimental_Rendering_RenderPipelineManager_EnsurePipelineFor_Uses().RenderPipelineManager);
    // Assets are compared by reference, so a second asset with the same content still counts as a
    // change.
    if (pipe != manager->activeAsset)
    {
        // The cleanup also nulls the pipeline, and that is what makes the code below create a new
        // one. Without it, asset B would go on rendering with the unfinished pipeline made by
        // asset A.
        if (manager->activeAsset != nullptr)
            VelmoEngine_Experimental_Rendering_RenderPipelineManager_CleanupRenderPipeline(nullptr);
        manager->activeAsset = pipe;
    }
    if (manager->activeAsset == nullptr)
        return;
    // With the same asset and an unfinished pipeline, a frame ends here and the existing pipeline
    // is reused.
    if (manager->pipeline != nullptr && !VelmoEngine_Experimental_Rendering_IRenderPipeline_get_IsFinished_Interface(manager->pipeline))
        return;
    // The result is stored unchecked. If it is null, this frame draws nothing and the next call
    // tries to create one again.
    manager->pipeline = VelmoEngine_Experimental_Rendering_IRenderPipelineAsset_CreatePipelineObject_Interface(manager->activeAsset);
}

void VelmoEngine_Experimental_Rendering_RenderPipelineManager_DoRenderLoop_Internal(CorvanObject* pipe, ManagedArrayHeader* cameras, intptr_t loopPtr,
                                                                                    const VmMethodRecord*)
{
    // Has to run before the pipeline is read, because it may replace or clear it.
    VelmoEngine_Experimental_Rendering_RenderPipelineManager_EnsurePipelineFor(pipe, nullptr);
    Manager* manager = Statics(VelmoEngine_Experimental_Rendering_RenderPipelineManager_DoRenderLoop_Internal_Uses().RenderPipelineManager);
    if (manager->pipeline == nullptr)
        return;
    // The context is a local made for this one call. It just carries loopPtr and is passed on by
    // value.
    VelmoEngine_Experimental_Rendering_RenderLoopContext context{};
    VelmoEngine_Experimental_Rendering_RenderLoopContext_Initialize(&context, loopPtr, nullptr);
    VelmoEngine_Experimental_Rendering_IRenderPipeline_RenderFrame_Interface(manager->pipeline, context, cameras);
}
