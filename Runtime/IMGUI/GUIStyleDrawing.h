// How a native GUI style draws and measures: the visual state chosen from hover, active, on and keyboard focus, the
// background as a nine-slice through the clip material, and the content (image and text) placed inside the padding.
// What is drawn and measured goes through a renderer (the engine's by default: clip-material textures and the text
// module's layout), so the rules run and are tested without a device.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/GUIRect.h"
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Vector2.h"
#include "Runtime/GUILayer/GUITextureDrawing.h"
#include "Runtime/Scripting/ManagedFields/GUIStyle.h"

struct GuiContent;
struct GuiDisplayState;
class Texture;

class GuiStyleRenderer
{
public:
    virtual ~GuiStyleRenderer() = default;
    // The texture an instance id names, null when it names none.
    virtual Texture* ResolveTexture(int32_t instanceID) = 0;
    virtual Vector2f ImageSize(int32_t instanceID) = 0;
    // The laid-out size of the text for the style within the width (0: no wrap width).
    virtual Vector2f TextSize(const GUIStyle& style, const GuiContent& content, float wrapWidth) = 0;
    virtual float LineHeight(const GUIStyle& style) = 0;
    virtual void DrawTexture(const GuiRect& rect, Texture* texture, const ColorRGBAf& color, const GUITextureBorders& borders) = 0;
    virtual void DrawText(const GuiRect& rect, const GUIStyle& style, const GuiContent& content, const ColorRGBAf& color) = 0;
    // The clip the drawing is cut to (the clip-texture matrix).
    virtual void SetClipRect(const GuiRect& rect) = 0;
    // The caret's top-left corner before the index's unit and the index nearest a point, for the text laid out in the
    // padded rect; a renderer without text layout answers the rect's corner and 0.
    virtual Vector2f CursorPosition(const GUIStyle& style, const GuiContent& content, const GuiRect& padded, int32_t index);
    virtual int32_t CursorIndex(const GUIStyle& style, const GuiContent& content, const GuiRect& padded, const Vector2f& point);
    // The texture a caret, a selection or an underline is filled with (the engine's white texture).
    virtual Texture* WhiteTexture();
};

// The renderer in use (the engine's unless a test gave its own; null restores the engine's).
GuiStyleRenderer& GetGuiStyleRenderer();
void SetGuiStyleRenderer(GuiStyleRenderer* renderer);

// Horizontal and vertical alignment factors of an alignment index; (0, 0) above 8.
Vector2f GuiAlignmentFactors(int32_t alignment);

// The state drawn; only states whose background resolves count, hover only while the display allows it.
int32_t ChooseStyleState(const GUIStyle& style, const GuiDisplayState& state, bool hover, bool active, bool on, bool keyboardFocus);

void DrawStyle(const GUIStyle& style, GuiDisplayState& state, const GuiRect& rect, const GuiContent& content, bool hover,
               bool active, bool on, bool keyboardFocus);
// DrawStyle in two halves, for drawings that put marks between the background and the content: the rect as drawn
// (fixed sizes, pixel grid) and its state with the background, then the content.
struct GuiStyleDrawn
{
    GuiRect rect;
    int32_t stateIndex;
};
GuiStyleDrawn DrawStyleBackgroundOf(const GUIStyle& style, GuiDisplayState& state, const GuiRect& rect, bool hover, bool active, bool on,
                                    bool keyboardFocus);
void DrawStyleContentOf(const GUIStyle& style, GuiDisplayState& state, const GuiStyleDrawn& drawn, const GuiContent& content);
GuiRect GuiStylePaddedRect(const GuiRect& rect, const RectOffset& padding);
// Hover, active and focus from the control's id and the mouse; the control's tooltip is left in the display state.
void DrawStyleForControl(const GUIStyle& style, GuiDisplayState& state, const GuiRect& rect, const GuiContent& content,
                         int32_t controlID, bool on);

Vector2f CalcStyleSize(const GUIStyle& style, const GuiContent& content, const Vector2f& constraints = Vector2f(0, 0));
float CalcStyleHeight(const GUIStyle& style, const GuiContent& content, float width);
// The caret's pixel position of a text index and the text index under a pixel position, in the rect's coordinates with
// the style's padding, content offset and clip offset applied; the index is held to the text.
Vector2f StyleCursorPixelPosition(const GUIStyle& style, const GuiRect& rect, const GuiContent& content, int32_t index);
int32_t StyleCursorStringIndex(const GUIStyle& style, const GuiRect& rect, const GuiContent& content, const Vector2f& point);

// Whether the point lies in the rect: x <= px < x + width and y <= py < y + height.
bool GuiRectContains(const GuiRect& rect, float x, float y);
