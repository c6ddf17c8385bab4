#include "Runtime/Sprites/SpriteModule.h"
#include "Runtime/Sprites/SpriteRectTransformFit.h"
#include "Runtime/Camera/RenderNodePreparation.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/VertexFormat.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Sprites/SpriteAtlas.h"
#include "Runtime/Sprites/SpriteAtlasScripting.h"
#include "Runtime/Sprites/SpriteDrawing.h"
#include "Runtime/Sprites/SpriteMask.h"
#include "Runtime/Sprites/SpriteOutlineTracerAdapter.h"
#include "Runtime/Sprites/SpriteRendererAnimationBinding.h"
#include "Runtime/Sprites/SpriteRenderDataList.h"
#include "Runtime/Sprites/SpriteRenderer.h"

namespace
{
// In a job a sprite renderer is emitted only when that touches nothing the main thread owns: its
// sprite's data uploaded, its tiling job done, its mesh known to be drawable (the first check of a mesh
// is cached, so the main thread makes it) and no warning to log (more than one material).
bool IsSpriteRendererReadyInJob(Renderer& renderer)
{
    SpriteRenderer& sprite = static_cast<SpriteRenderer&>(renderer);
    if (sprite.GetMaterialCount() >= 2)
        return false;
    if (sprite.GetCachedSprite() == nullptr)
        return true;   // draws nothing, wherever it is asked
    if (!sprite.PrepareForDraw(true))
        return false;
    const SpriteRenderData* data = sprite.PeekDrawRenderData();
    return data != nullptr && data->IsMeshKnownDrawable();
}

void PrepareSpriteRenderersInJob(RenderNodePrepareContext& context)
{
    PrepareReadyNodesInJob(context, &IsSpriteRendererReadyInJob);
}

// With each new device (and a restored context) the stencil states are made again where missing.
void CreateSpriteDeviceStates()
{
    if (!HasGfxDevice())
        return;
    if (GetSpriteStencilState(1) == nullptr || GetSpriteStencilState(2) == nullptr)
        CreateSpriteStencilStates(GetGfxDevice());
    if (GetSpriteMaskEndState(false) == nullptr || GetSpriteMaskEndState(true) == nullptr)
        CreateSpriteMaskStates(GetGfxDevice());
}

// Before the device goes, nothing of it may stay behind: the renderers' own sliced and tiled buffers
// are released (they upload again when next drawn) and the states forgotten.
void ReleaseSpriteDeviceObjects()
{
    InvalidateRendererRenderData();
    ForgetSpriteStencilStates();
    ForgetSpriteMaskStates();
}

void RegisterOnce(CallbackList<>& list, CallbackList<>::Function function)
{
    if (!list.IsRegistered(function))
        list.Register(function);
}
}  // namespace

void StartSpriteGraphics()
{
    StaticVertexFormat::ResolveAll();
    CreateSpriteDeviceStates();
}

void InitializeSpriteModule()
{
    GetPlayerLoopSlots().slots[kSlotUpdateSpriteAtlasRequests] = &UpdateSpriteAtlasManager;
    SetSpriteOutlineTracerFactory(&CreateSpriteOutlineGeneratorTracer);
    GetSpriteAtlasManager().SetRequestFunction(&RequestAtlasFromManagedCode);
    RegisterOnce(GetEngineCallbacks().graphicsInitialized, &StartSpriteGraphics);
    RegisterOnce(GetGfxDeviceCallbacks().created, &CreateSpriteDeviceStates);
    RegisterOnce(GetGfxDeviceCallbacks().cleanup, &ReleaseSpriteDeviceObjects);
    RegisterSpriteRendererAnimationBinding();
    InstallSpriteRectTransformFit();
    // Masks register nothing: their sprite's preparation and their two records are made on the main thread.
    RegisterRendererTypeCallbacks(kRendererTypeSprite, &DefaultPrepareOnMainThread, &PrepareSpriteRenderersInJob);
}

void CleanupSpriteModule()
{
    if (GetPlayerLoopSlots().slots[kSlotUpdateSpriteAtlasRequests] == &UpdateSpriteAtlasManager)
        GetPlayerLoopSlots().slots[kSlotUpdateSpriteAtlasRequests] = nullptr;
    if (GetSpriteAtlasManager().GetRequestFunction() == &RequestAtlasFromManagedCode)
        GetSpriteAtlasManager().SetRequestFunction(nullptr);
    if (GetSpriteOutlineTracerFactory() == &CreateSpriteOutlineGeneratorTracer)
        SetSpriteOutlineTracerFactory(nullptr);
    GetEngineCallbacks().graphicsInitialized.Unregister(&StartSpriteGraphics);
    GetGfxDeviceCallbacks().created.Unregister(&CreateSpriteDeviceStates);
    GetGfxDeviceCallbacks().cleanup.Unregister(&ReleaseSpriteDeviceObjects);
    UnregisterSpriteRendererAnimationBinding();
    RemoveSpriteRectTransformFit();
    RegisterRendererTypeCallbacks(kRendererTypeSprite, nullptr, nullptr);
    ReleaseSpriteDeviceObjects();
}
