#include "Runtime/Sprites/SpriteModule.h"
#include "Runtime/Camera/RendererPreparation.h"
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
// A renderer without a sprite draws nothing and needs no work.
bool IsSpriteRendererReady(Renderer& renderer)
{
    SpriteRenderer& sprite = static_cast<SpriteRenderer&>(renderer);
    return sprite.GetCachedSprite() == nullptr || sprite.PrepareForDraw(true);
}

bool PrepareSpriteRendererOnMainThread(Renderer& renderer)
{
    return static_cast<SpriteRenderer&>(renderer).PrepareForDraw(false);
}

// Masks always take their sprite's preparation on the main thread.
bool IsSpriteMaskReady(Renderer& renderer)
{
    return static_cast<SpriteMask&>(renderer).GetCachedSprite() == nullptr;
}

bool PrepareSpriteMaskOnMainThread(Renderer& renderer)
{
    Sprite* sprite = static_cast<SpriteMask&>(renderer).GetCachedSprite();
    return sprite == nullptr || sprite->PrepareForDrawing();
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
    RendererPreparationCallbacks preparation;
    preparation.isReady = &IsSpriteRendererReady;
    preparation.prepareOnMainThread = &PrepareSpriteRendererOnMainThread;
    SetRendererPreparationCallbacks(kRendererTypeSprite, preparation);
    preparation.isReady = &IsSpriteMaskReady;
    preparation.prepareOnMainThread = &PrepareSpriteMaskOnMainThread;
    SetRendererPreparationCallbacks(kRendererTypeSpriteMask, preparation);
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
    SetRendererPreparationCallbacks(kRendererTypeSprite, RendererPreparationCallbacks());
    SetRendererPreparationCallbacks(kRendererTypeSpriteMask, RendererPreparationCallbacks());
    ReleaseSpriteDeviceObjects();
}
