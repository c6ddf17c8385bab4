#include "Runtime/Sprites/SpriteModule.h"
#include "Runtime/Camera/RendererPreparation.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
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
}  // namespace

void StartSpriteGraphics()
{
    StaticVertexFormat::ResolveAll();
    if (HasGfxDevice())
    {
        CreateSpriteStencilStates(GetGfxDevice());
        CreateSpriteMaskStates(GetGfxDevice());
    }
}

void InitializeSpriteModule()
{
    GetPlayerLoopSlots().slots[kSlotUpdateSpriteAtlasRequests] = &UpdateSpriteAtlasManager;
    SetSpriteOutlineTracerFactory(&CreateSpriteOutlineGeneratorTracer);
    GetSpriteAtlasManager().SetRequestFunction(&RequestAtlasFromManagedCode);
    CallbackList<>& list = GetEngineCallbacks().graphicsInitialized;
    if (!list.IsRegistered(&StartSpriteGraphics))
        list.Register(&StartSpriteGraphics);
    RegisterSpriteRendererAnimationBinding();
    RendererPreparationCallbacks preparation;
    preparation.isReady = &IsSpriteRendererReady;
    preparation.prepareOnMainThread = &PrepareSpriteRendererOnMainThread;
    SetRendererPreparationCallbacks(kRendererTypeSprite, preparation);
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
    UnregisterSpriteRendererAnimationBinding();
    SetRendererPreparationCallbacks(kRendererTypeSprite, RendererPreparationCallbacks());
    InvalidateRendererRenderData();
    ForgetSpriteStencilStates();
    ForgetSpriteMaskStates();
}
