// What the immediate-mode GUI draws with: the 16 x 16 clip texture sampled through the clip-texture matrix (so
// anything outside the visible rect is cut without scissor state), the texture and text clip materials, and the
// clipped texture drawing of styles. Made on first use on the main thread, kept for the process; references are
// instance ids, so a destroyed resource is made again at its next use.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/GUIRect.h"
#include "Runtime/GUILayer/GUITextureDrawing.h"

class Font;
struct CachedTextMesh;
class Material;
class Texture;
class Texture2D;

// Texel (x, y) of the clip texture: 255 inside, 0 on the one-texel border.
uint8_t GUIClipTexel(int x, int y);
// Made (and published as the global "_GUIClipTexture") with either material.
Texture2D* GetGUIClipTexture();
Material* GetGUITextureClipMaterial();
Material* GetGUITextClipMaterial();

// The built-in "Arial.ttf"; null, with "Couldn't load default font or font material!" at each failed attempt, when the
// resources hold none (text then draws and measures as empty).
Font* GetGUIDefaultFont();
// The font styles without one of their own use (null: none), and a style's font: its own when it resolves, else that
// one, else the default font.
void SetStyleDefaultFont(Font* font);
Font* GetStyleFont(int32_t styleFontInstanceID);

// The texture with the colour (packed to 8 bits a channel) and borders, through the texture-clip material's pass 1.
void DrawClippedTexture(const GuiRect& screenRect, Texture* texture, const ColorRGBAf& color, const GUITextureBorders& borders);
// A laid-out text (its colour in its vertices) with its top-left corner at the rect's, through the text-clip material
// with the font's texture; nothing without a device, a font texture or the material.
void DrawClippedText(const GuiRect& screenRect, const CachedTextMesh& text, Font* font);
