/*
 * Connects the text mesh cache and the fonts to the engine. The member functions forward to the
 * free cache functions, the cached entry or the font. Startup installs the hooks through which
 * frame trimming, font texture rebuilds, GUI text, scene loads and graphics device events reach
 * this code, and Shutdown takes them out again. Both are registered by
 * RegisterTextRenderingModule, which does no other work.
 */
#include "Runtime/TextRendering/TextRenderingModule.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceCallbacks.h"
#include "Runtime/Player/EngineEventHooks.h"
#include "Runtime/Player/GUIContentLayout.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/GUIText.h"
#include "Runtime/TextRendering/TextMesh.h"

namespace
{

void NothingToDo() {}

// Cached meshes and text meshes hold texture coordinates of the old texture.
void OnFontTextureRebuilt()
{
    ::ClearTextMeshCache();
    // Runs after the cache is emptied, so a lookup made meanwhile cannot return an entry with old
    // coordinates.
    ApplyAllTextMeshes();
}

// The GUI's content text call: the content's text through the text mesh cache, wrapped at the width
// its image leaves.
void* LayOutGUIContentText(const GUIContentRecord& content, Font* font, float width, int32_t anchor, int32_t richText, float tabSize,
                           float lineSpacing)
{
    TextMeshRequest request;
    request.anchor = anchor;
    request.richText = richText != 0;
    request.wrapWidth = width;
    request.tabSize = tabSize;
    request.lineSpacing = lineSpacing;
    // Fields not set above keep the request's defaults, such as white and font size 0. The result
    // is a CachedTextMesh passed as void*, so the receiver must cast it back to that type.
    return ::GetOrCreateCachedTextMesh(content.text, content.textLength, font, request);
}

// Lets registration run repeatedly without the same function being called twice per event.
template<class List, class Function>
void RegisterOnce(List& list, Function function)
{
    if (!list.IsRegistered(function))
        list.Register(function);
}
}  // namespace

CachedTextMesh* TextRenderingModule::GetOrCreateCachedTextMesh(const uint16_t* text, int32_t length, Font* font, const TextMeshRequest& request)
{
    // The leading :: selects the free function; without it this member would call itself
    // endlessly.
    return ::GetOrCreateCachedTextMesh(text, length, font, request);
}

Vector2f TextRenderingModule::GetCursorPosition(const CachedTextMesh& entry, const float rect[4], int32_t index)
{
    return entry.GetCursorPosition(rect, index);
}

int32_t TextRenderingModule::GetCharacterIndexAtPosition(const CachedTextMesh& entry, const float rect[4], const Vector2f& point)
{
    return entry.GetCharacterIndexAtPosition(rect, point);
}

void TextRenderingModule::ClearTextMeshCache()
{
    ::ClearTextMeshCache();
}

int32_t TextRenderingModule::GetCharacterIndexAtWidth(Font& font, const uint16_t* text, int32_t length, int32_t size, int32_t style, float width)
{
    return font.Impl().GetCharacterIndexAtWidth(text, length, size, style, width);
}

void TextRenderingModule::Startup()
{
    // A repeated Startup keeps the existing module instead of leaking it.
    if (GetTextRenderingModule() == nullptr)
        SetTextRenderingModule(VELMO_NEW(TextRenderingModule, kMemFont)());
    GetPlayerLoopSlots().FontCacheTrimHook = &ExpireTextMeshCache;
    SetFontTextureRebuiltHook(&OnFontTextureRebuilt);
    SetGUIContentTextCall(&LayOutGUIContentText);
    RegisterOnce(GetEngineCallbacks().sceneLoadCompleted, &::ClearTextMeshCache);
    // The cached meshes are ordinary objects: when every object is destroyed at shutdown the cache
    // must let go of them first, or it would destroy them a second time when the module stops.
    RegisterOnce(GetEngineCallbacks().destroyObjectsBegin, &::ClearTextMeshCache);
    RegisterOnce(GetGfxDeviceCallbacks().created, &RebuildAllFontTextures);
    RegisterOnce(GetGfxDeviceCallbacks().cleanup, &::ClearTextMeshCache);
}

void TextRenderingModule::Shutdown()
{
    TextRenderingModule* module = GetTextRenderingModule();
    // The global pointer is cleared before the delete, so it never refers to a destroyed module.
    SetTextRenderingModule(nullptr);
    VELMO_DELETE(module, kMemFont);
    // The slot is cleared only while it still holds our function, so a hook installed by other
    // code survives.
    if (GetPlayerLoopSlots().FontCacheTrimHook == &ExpireTextMeshCache)
        GetPlayerLoopSlots().FontCacheTrimHook = nullptr;
    SetFontTextureRebuiltHook(nullptr);
    SetGUIContentTextCall(nullptr);
    GetEngineCallbacks().sceneLoadCompleted.Unregister(&::ClearTextMeshCache);
    GetEngineCallbacks().destroyObjectsBegin.Unregister(&::ClearTextMeshCache);
    GetGfxDeviceCallbacks().created.Unregister(&RebuildAllFontTextures);
    // With the last callback removed, no later event will empty the cache, so it is cleared
    // directly afterwards.
    GetGfxDeviceCallbacks().cleanup.Unregister(&::ClearTextMeshCache);
    ::ClearTextMeshCache();
    TextRenderingPrivate::GUIText::ResetMissingFontReport();
}

void RegisterTextRenderingModule(EngineEventHooks& hooks)
{
    RegisterOnce(hooks.initialize, &TextRenderingModule::Startup);
    RegisterOnce(hooks.secondary, &NothingToDo);
    RegisterOnce(hooks.cleanup, &TextRenderingModule::Shutdown);
}
