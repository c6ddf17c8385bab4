// Screen-space textured quads for GUI code: a plain quad or a nine-slice of a texture with its borders kept at their
// size, optionally with rounded corners, snapped to the GUI's pixel grid. The immediate-mode GUI, the splash screen
// and cursor drawing use it. Main thread.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/GUIRect.h"
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Vector2.h"

class Material;
class Texture;

struct GUITextureBorders
{
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;

    bool Any() const { return left != 0 || right != 0 || top != 0 || bottom != 0; }
};

// Draws `texture`'s `sourceRect` (0..1 units) into the screen rect with the colour. With borders, the texture's
// border texels (times `borderScale`) stay unstretched. `material` null: the GUI-texture material; `pass` < 0: every
// pass. A null texture or a pass the material lacks is logged and draws nothing.
void DrawGUITexture(const GuiRect& screenRect, Texture* texture, const GuiRect& sourceRect, const GUITextureBorders& borders,
                    const ColorRGBA32& color, float borderScale, float borderWidth, float cornerRadius, Material* material,
                    int pass);
void DrawGUITextureFull(const GuiRect& screenRect, Texture* texture, const ColorRGBA32& color, Material* material, int pass);
void DrawGUITextureWithBorders(const GuiRect& screenRect, Texture* texture, const GUITextureBorders& borders,
                               const ColorRGBA32& color, Material* material, float borderScale, int pass);

// Rounded to whole pixels as they land on the screen: directly under the identity GUI matrix, else through it.
Vector2f SnapPointToGUIPixels(const Vector2f& point);
GuiRect SnapRectToGUIPixels(const GuiRect& rect);

// What the immediate-mode GUI tells this layer: its matrix (the identity at start) and its pixel scale (1 at start).
void SetGUITextureMatrix(const Matrix4x4f& matrix, const Matrix4x4f& inverse);
void SetGUITexturePixelScale(float scale);

// The vertices and indices a draw would make (for tests and the draw itself): 4 and 6 without borders, 16 and 54 with.
struct GUITextureVertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
int BuildGUITextureGeometry(const GuiRect& snappedRect, const GuiRect& uvRect, const GUITextureBorders& borders,
                            float texelU, float texelV, float borderScale, const ColorRGBA32& color,
                            GUITextureVertex* vertices, uint16_t* indices);
