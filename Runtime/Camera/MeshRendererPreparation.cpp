#include "Runtime/Camera/MeshRendererPreparation.h"
#include "Runtime/Camera/RenderNodePreparation.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"

namespace
{
// Ready: nothing left to upload, so emitting touches no device state.
bool IsMeshRendererReady(Renderer& renderer)
{
    return static_cast<MeshRenderer&>(renderer).IsReadyToDraw();
}

void PrepareMeshRenderersInJob(RenderNodePrepareContext& context)
{
    PrepareReadyNodesInJob(context, &IsMeshRendererReady);
}
}  // namespace

void InstallMeshRendererPreparation()
{
    // On the main thread the renderer uploads what changed before it emits.
    RegisterRendererTypeCallbacks(kRendererTypeMesh, &DefaultPrepareOnMainThread, &PrepareMeshRenderersInJob);
}

void UninstallMeshRendererPreparation()
{
    RegisterRendererTypeCallbacks(kRendererTypeMesh, nullptr, nullptr);
}
