#include "Runtime/Camera/MeshRendererPreparation.h"
#include "Runtime/Camera/RendererPreparation.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"

namespace
{
bool IsMeshRendererReady(Renderer& renderer)
{
    return static_cast<MeshRenderer&>(renderer).IsReadyToDraw();
}

bool PrepareMeshRendererOnMainThread(Renderer& renderer)
{
    return static_cast<MeshRenderer&>(renderer).PrepareForDraw();
}
}  // namespace

void InstallMeshRendererPreparation()
{
    RendererPreparationCallbacks callbacks;
    callbacks.isReady = &IsMeshRendererReady;
    callbacks.prepareOnMainThread = &PrepareMeshRendererOnMainThread;
    SetRendererPreparationCallbacks(kRendererTypeMesh, callbacks);
}

void UninstallMeshRendererPreparation()
{
    SetRendererPreparationCallbacks(kRendererTypeMesh, RendererPreparationCallbacks());
}
