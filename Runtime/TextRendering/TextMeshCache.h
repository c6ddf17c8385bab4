// The text mesh cache: one laid-out mesh per distinct text and settings, for text meshes, GUI texts
// and immediate-mode labels. A hit marks the entry used this frame; entries unused for more than 5
// frames expire once per frame; fonts rebuilding their textures empty the cache.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Vector2.h"
#include "Runtime/Foundation/Utilities/Utf16StringBuffer.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Font;
class Mesh;

struct TextMeshRequest
{
    int32_t anchor = 0;
    int32_t alignment = 0;
    bool richText = false;
    bool pixelCorrect = false;
    ColorRGBA32 color{255, 255, 255, 255};
    int32_t fontSize = 0;
    float wrapWidth = 0.0f;
    float tabSize = 4.0f;
    float lineSpacing = 1.0f;
    float pixelUnit = 1.0f;
    int32_t fontStyle = 0;
};

struct CachedTextMesh
{
    Mesh* mesh = nullptr;
    int32_t font = 0;
    float rect[4] = {0, 0, 0, 0};
    int32_t anchor = 0;
    bool pixelCorrect = false;
    float wrapWidth = 0.0f;
    int32_t alignment = 0;
    float lineSpacing = 1.0f;
    float tabSize = 4.0f;
    bool richText = false;
    int32_t fontSize = 0;
    float pixelUnit = 1.0f;
    int32_t fontStyle = 0;
    ColorRGBA32 color{255, 255, 255, 255};
    Utf16StringBuffer text{kMemUTF16String};
    dynamic_array<Vector2f> cursors{kMemDynamicArray};
    int32_t lastUsedFrame = 0;

    // Where the anchor puts the text's top-left corner in the rectangle (x, y, width, height).
    Vector2f GetAnchorPoint(const float rectangle[4]) const;
    Vector2f GetCursorPosition(const float rectangle[4], int32_t index) const;
    int32_t GetCharacterIndexAtPosition(const float rectangle[4], const Vector2f& point) const;
};

// font null: the built-in default font ("Arial.ttf").
CachedTextMesh* GetOrCreateCachedTextMesh(const uint16_t* text, int32_t length, Font* font, const TextMeshRequest& request);
void ClearTextMeshCache();
// Destroys the entries unused for more than 5 frames (the current frame's count, or the one given).
void ExpireTextMeshCache();
void ExpireTextMeshCacheAt(int32_t frame);
size_t GetTextMeshCacheSize();
// The built-in default font, or null when the resources hold none ("Couldn't load default font!" is
// the callers' to log).
Font* GetDefaultFont();
