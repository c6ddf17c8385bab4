// The text rendering module: registered with the engine's module list, it publishes the object other
// subsystems reach text layout through, expires the text mesh cache once a frame and wires fonts and
// the cache to scene loads and device events.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Vector2.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/TextRendering/TextMeshCache.h"

struct EngineEventHooks;

namespace TextRendering
{
class ITextRendering
{
public:
    virtual ~ITextRendering() {}
    virtual CachedTextMesh* GetOrCreateCachedTextMesh(const uint16_t* text, int32_t length, Font* font, const TextMeshRequest& request) = 0;
    virtual Vector2f GetCursorPosition(const CachedTextMesh& entry, const float rect[4], int32_t index) = 0;
    virtual int32_t GetCharacterIndexAtPosition(const CachedTextMesh& entry, const float rect[4], const Vector2f& point) = 0;
    virtual void ClearTextMeshCache() = 0;
    virtual int32_t GetCharacterIndexAtWidth(Font& font, const uint16_t* text, int32_t length, int32_t size, int32_t style, float width) = 0;
};
}  // namespace TextRendering

// The module object, published in the text rendering slot (Runtime/BaseClasses/ModuleInterfaces.h,
// GetTextRenderingModule) from start-up to shutdown.
class TextRenderingModule : public TextRendering::ITextRendering
{
public:
    CachedTextMesh* GetOrCreateCachedTextMesh(const uint16_t* text, int32_t length, Font* font, const TextMeshRequest& request) override;
    Vector2f GetCursorPosition(const CachedTextMesh& entry, const float rect[4], int32_t index) override;
    int32_t GetCharacterIndexAtPosition(const CachedTextMesh& entry, const float rect[4], const Vector2f& point) override;
    void ClearTextMeshCache() override;
    int32_t GetCharacterIndexAtWidth(Font& font, const uint16_t* text, int32_t length, int32_t size, int32_t style, float width) override;

    static void Startup();
    static void Shutdown();
};

void RegisterTextRenderingModule(EngineEventHooks& hooks);
