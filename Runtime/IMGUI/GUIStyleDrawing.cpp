/*
 * Measures and draws a GUI style: its background for the chosen state, then image and text placed
 * inside the padding. DrawStyleForControl works out hover, press and focus from the display's
 * state, DrawStyle picks the state and draws the background, and the content follows with the same
 * rect and state. Resources, text layout and drawing go through a replaceable renderer, so the
 * placement arithmetic does not depend on the engine's. The size and cursor functions use that
 * renderer too, which keeps measuring and drawing on the same layouts. The background step also
 * sets the clip rect that the content relies on.
 */
#include "Runtime/IMGUI/GUIStyleDrawing.h"
#include <algorithm>
#include <cmath>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture/BuiltinWhiteTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshCache.h"

namespace
{
// Positions and sizes from the content placement, for drawing and for measuring alike.
struct ContentLayout
{
    GuiRect imageRect;
    GuiRect textRect;
    // The size of image and text together without padding; DrawContent compares it with the padded
    // rect to decide whether to clip.
    float totalWidth = 0.0f;
    float totalHeight = 0.0f;
};

// The default renderer, working through the text mesh cache and the clipped drawing functions.
// Text questions all go through Layout, which answers null for empty text or a missing font, so
// each caller has its own answer for that case.
class EngineStyleRenderer final : public GuiStyleRenderer
{
public:
    Texture* ResolveTexture(int32_t instanceID) override
    {
        return static_cast<Texture*>(ResolveTyped(instanceID, false, Texture::GetTypeRecordStatic()));
    }
    Vector2f ImageSize(int32_t instanceID) override
    {
        const Texture* texture = ResolveTexture(instanceID);
        return texture != nullptr ? Vector2f(float(texture->GetDataWidth()), float(texture->GetDataHeight())) : Vector2f();
    }
    Vector2f TextSize(const GUIStyle& style, const GuiContent& content, float wrapWidth) override
    {
        // The colour has no effect on the size, so white stands in for it.
        const CachedTextMesh* entry = Layout(style, content, wrapWidth, ColorRGBAf(1, 1, 1, 1));
        return entry != nullptr ? Vector2f(entry->rect[2], entry->rect[3]) : Vector2f();
    }
    float LineHeight(const GUIStyle& style) override
    {
        const Font* font = GetStyleFont(style.font);
        if (font == nullptr)
            return 0.0f;
        // The spacing is scaled from the font's own size to the style's, capped at 500: spacing 18
        // at font size 16 becomes 36 at style size 32. A zero on either side skips the scaling and
        // so the division.
        if (style.fontSize != 0 && font->GetFontSize() != 0)
            return float(std::min(style.fontSize, 500)) * font->GetLineSpacing() / float(font->GetFontSize());
        return font->GetLineSpacing();
    }
    void DrawTexture(const GuiRect& rect, Texture* texture, const ColorRGBAf& color, const GUITextureBorders& borders) override
    {
        DrawClippedTexture(rect, texture, color, borders);
    }
    void DrawText(const GuiRect& rect, const GUIStyle& style, const GuiContent& content, const ColorRGBAf& color) override
    {
        // A wrap width of 0 stands for no wrapping; the cursor methods below pass the same width
        // so that they see the same line breaks.
        if (const CachedTextMesh* entry = Layout(style, content, style.wordWrap ? rect.width : 0.0f, color))
            DrawClippedText(rect, *entry, GetStyleFont(style.font));
    }
    void SetClipRect(const GuiRect& rect) override { SetGUIClipRect(rect); }
    Vector2f CursorPosition(const GUIStyle& style, const GuiContent& content, const GuiRect& padded, int32_t index) override
    {
        const CachedTextMesh* entry = Layout(style, content, style.wordWrap ? padded.width : 0.0f, ColorRGBAf(1, 1, 1, 1));
        const float r[4] = {padded.x, padded.y, padded.width, padded.height};
        // Without a layout the cursor stands at the padded rect's top-left corner.
        return entry != nullptr ? entry->GetCursorPosition(r, index) : Vector2f(padded.x, padded.y);
    }
    int32_t CursorIndex(const GUIStyle& style, const GuiContent& content, const GuiRect& padded, const Vector2f& point) override
    {
        const CachedTextMesh* entry = Layout(style, content, style.wordWrap ? padded.width : 0.0f, ColorRGBAf(1, 1, 1, 1));
        const float r[4] = {padded.x, padded.y, padded.width, padded.height};
        return entry != nullptr ? entry->GetCharacterIndexAtPosition(r, point) : 0;
    }

private:
    static const CachedTextMesh* Layout(const GUIStyle& style, const GuiContent& content, float wrapWidth, const ColorRGBAf& color)
    {
        // Checked before the font, so empty text never causes a font lookup.
        if (content.text.empty())
            return nullptr;
        Font* font = GetStyleFont(style.font);
        if (font == nullptr)
            return nullptr;
        TextMeshRequest request;
        request.anchor = 0;
        // Only the column of the nine alignments matters to the lines: 4 gives 1. The row is
        // applied by PlaceContent, which moves the whole block, hence the fixed anchor.
        request.alignment = style.alignment % 3;
        request.richText = style.richText != 0;
        request.pixelCorrect = true;
        request.color = PackColorToRGBA32(color);
        request.fontSize = style.fontSize;
        request.wrapWidth = wrapWidth;
        request.fontStyle = style.fontStyle;
        return GetOrCreateCachedTextMesh(content.text.data(), int32_t(content.text.size()), font, request);
    }
};

EngineStyleRenderer g_EngineRenderer;
// Never null: SetGuiStyleRenderer puts the engine's renderer in place of a null one.
GuiStyleRenderer* g_Renderer = &g_EngineRenderer;

bool HasBackground(const GUIStyle& style, int32_t index)
{
    const int32_t id = style.states[index].background;
    // An id that no longer resolves counts as no background, so ChooseStyleState passes over that
    // state.
    return id != 0 && GetGuiStyleRenderer().ResolveTexture(id) != nullptr;
}

ColorRGBAf Multiply(const ColorRGBAf& a, const ColorRGBAf& b) { return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }

// The result is not clamped: a width of 10 with padding 6 on both sides gives -2.
GuiRect Padded(const GuiRect& rect, const RectOffset& padding)
{
    return GuiRect{rect.x + float(padding.left), rect.y + float(padding.top), rect.width - float(padding.left + padding.right),
                   rect.height - float(padding.top + padding.bottom)};
}

// Halves go up, for negative values too: 2.5 gives 3 and -2.5 gives -2.
float RoundHalfUp(float value) { return std::floor(value + 0.5f); }

// The content's image and text placed in the padded rect (28.106's placement by image position).
ContentLayout PlaceContent(const GUIStyle& style, const GuiContent& content, const GuiRect& rect)
{
    GuiStyleRenderer& renderer = GetGuiStyleRenderer();
    const GuiRect padded = Padded(rect, style.padding);
    // 0 puts the image left of the text, 1 above it, 2 shows the image only, and other values show
    // the text only.
    const int32_t position = style.imagePosition;
    Vector2f text, image;
    // The text is measured first at its full size; the image then has to fit into what is left.
    if (content.HasText() && position != 2)
        text = renderer.TextSize(style, content, style.wordWrap ? padded.width : 0.0f);
    if (content.image != 0 && position != 3)
        image = renderer.ImageSize(content.image);
    ContentLayout out;
    auto scale = [&](float d) {
        // The image is never enlarged, and when the text leaves no room the negative ratio becomes
        // 0 and the image vanishes.
        d = std::clamp(d, 0.0f, 1.0f);
        image = Vector2f(RoundHalfUp(image.x * d), RoundHalfUp(image.y * d));
    };
    if (position == 0)
    {
        // In a 100 x 20 padded rect, a 40 x 40 image beside text 70 wide gets min(20/40, 30/40) =
        // 0.5, so it is placed as 20 x 20 and the total width is 90. The test also keeps an absent
        // image out of the division.
        if (image.x > 0.0f)
            scale(std::min(padded.height / image.y, (padded.width - text.x) / image.x));
        out.totalWidth = image.x + text.x;
        out.totalHeight = std::max(image.y, text.y);
    }
    else if (position == 1)
    {
        // Here the height is shared: in a 100 x 50 rect with text 20 high, a 60 x 60 image gets
        // min(100/60, 30/60) = 0.5 and becomes 30 x 30.
        if (image.x > 0.0f)
            scale(std::min(padded.width / image.x, (padded.height - text.y) / image.y));
        out.totalWidth = std::max(image.x, text.x);
        out.totalHeight = image.y + text.y;
    }
    else if (position == 2)
    {
        if (image.x > 0.0f)
        {
            const float d = std::min({padded.height / image.y, padded.width / image.x, 1.0f});
            image = Vector2f(RoundHalfUp(image.x * d), RoundHalfUp(image.y * d));
        }
        out.totalWidth = image.x;
        out.totalHeight = image.y;
    }
    else
    {
        out.totalWidth = text.x;
        out.totalHeight = text.y;
    }
    const Vector2f factors = GuiAlignmentFactors(style.alignment);
    // The factor is the share of the free space put before the content. With 100 available and 60
    // used, centring adds 20; with 120 used it adds -10, so the content sticks out equally on both
    // sides.
    const float x0 = style.contentOffset[0] + padded.x + factors.x * (padded.width - out.totalWidth);
    const float y0 = style.contentOffset[1] + padded.y + factors.y * (padded.height - out.totalHeight);
    if (position == 0)
    {
        out.imageRect = GuiRect{x0, y0 + (out.totalHeight - image.y) * 0.5f, image.x, image.y};
        // Beside an image the text starts one unit further right; the totals do not count that
        // unit. The smaller of the two parts is centred vertically against the larger.
        out.textRect = GuiRect{image.x > 0.0f ? x0 + image.x + 1.0f : x0, y0 + (out.totalHeight - text.y) * 0.5f, text.x, text.y};
    }
    else if (position == 1 || position == 2)
    {
        // The image's x is rounded to a whole unit, while the text keeps its fraction.
        out.imageRect = GuiRect{std::floor(x0 + (out.totalWidth - image.x) * 0.5f + 0.5f), y0, image.x, image.y};
        if (position == 1)
            out.textRect = GuiRect{x0 + (out.totalWidth - text.x) * 0.5f, y0 + image.y, text.x, text.y};
    }
    else
        out.textRect = GuiRect{x0, y0, text.x, text.y};
    return out;
}

GuiRect Intersect(const GuiRect& a, const GuiRect& b)
{
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rects that do not meet give size 0 instead of a negative one, which DrawContent tests for.
    return GuiRect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void DrawBackground(const GUIStyle& style, const GuiDisplayState& state, const GuiRect& rect, int32_t stateIndex)
{
    GuiStyleRenderer& renderer = GetGuiStyleRenderer();
    // Set before the texture is looked up, so that a style without a background still leaves the
    // right clip for DrawContent, which sets its own only when it narrows it.
    renderer.SetClipRect(state.clipStack.visibleRect);
    Texture* texture = renderer.ResolveTexture(style.states[stateIndex].background);
    if (texture == nullptr)
        return;
    ColorRGBAf color = Multiply(state.color, state.backgroundColor);
    // A disabled GUI draws at half alpha, as DrawContent does for image and text.
    if (state.enabled == 0)
        color.a *= 0.5f;
    const RectOffset& o = style.overflow;
    // The overflow enlarges only the drawn picture; the content is still placed in the rect
    // without it.
    const GuiRect grown{rect.x - float(o.left), rect.y - float(o.top), rect.width + float(o.left + o.right),
                        rect.height + float(o.top + o.bottom)};
    const GUITextureBorders borders{style.border.left, style.border.right, style.border.top, style.border.bottom};
    renderer.DrawTexture(grown, texture, color, borders);
}

void DrawContent(const GUIStyle& style, const GuiDisplayState& state, const GuiRect& rect, const GuiContent& content, int32_t stateIndex)
{
    GuiStyleRenderer& renderer = GetGuiStyleRenderer();
    ColorRGBAf color = Multiply(state.color, state.contentColor);
    // The state's text colour tints the text only; the image gets just the GUI's own colours.
    ColorRGBAf textColor = Multiply(style.states[stateIndex].textColor, color);
    if (state.enabled == 0)
    {
        color.a *= 0.5f;
        textColor.a *= 0.5f;
    }
    const ContentLayout layout = PlaceContent(style, content, rect);
    const GuiRect padded = Padded(rect, style.padding);
    bool narrowed = false;
    // The clip is narrowed only when the content does not fit, and it then cuts image and text
    // alike.
    if (style.textClipping == 1 && (layout.totalWidth > padded.width || layout.totalHeight > padded.height))
    {
        const GuiRect moved{padded.x + style.contentOffset[0] + style.clipOffset[0], padded.y + style.contentOffset[1] + style.clipOffset[1],
                            padded.width, padded.height};
        const GuiRect clip = Intersect(moved, state.clipStack.visibleRect);
        // Nothing would be visible. The clip has not been changed yet, so there is nothing to put
        // back.
        if (clip.width <= 0.0f || clip.height <= 0.0f)
            return;
        renderer.SetClipRect(clip);
        narrowed = true;
    }
    if (layout.textRect.width > 0.0f)
        renderer.DrawText(layout.textRect, style, content, textColor);
    if (layout.imageRect.width > 0.0f)
        if (Texture* image = renderer.ResolveTexture(content.image))
            renderer.DrawTexture(layout.imageRect, image, color, GUITextureBorders{});
    // Puts back the clip that DrawBackground set, so later drawing is not cut to this style's box.
    if (narrowed)
        renderer.SetClipRect(state.clipStack.visibleRect);
}

void CopyTooltip(const GuiContent& content, dynamic_array<uint16_t>& to)
{
    // Whatever an earlier control stored is replaced, so the last one to copy wins; the copy fills
    // every element left uninitialized here.
    to.resize_uninitialized(content.tooltip.size());
    std::copy(content.tooltip.begin(), content.tooltip.end(), to.begin());
}
} // namespace

GuiStyleRenderer& GetGuiStyleRenderer() { return *g_Renderer; }
void SetGuiStyleRenderer(GuiStyleRenderer* renderer) { g_Renderer = renderer != nullptr ? renderer : &g_EngineRenderer; }

Vector2f GuiAlignmentFactors(int32_t alignment)
{
    if (alignment < 0 || alignment > 8)
        return Vector2f();
    // The nine values run row by row from the top left: 5 gives column 2 and row 1, so factors 1.0
    // and 0.5, the middle right.
    return Vector2f(float(alignment % 3) * 0.5f, float(alignment / 3) * 0.5f);
}

bool GuiRectContains(const GuiRect& rect, float x, float y)
{
    // The right and bottom edges are outside, so a point on the border of two touching rects
    // belongs to one only: x 10 and width 5 hold 10 but not 15.
    return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

int32_t ChooseStyleState(const GUIStyle& style, const GuiDisplayState& state, bool hover, bool active, bool on, bool keyboardFocus)
{
    // With hovering disallowed the active look goes as well, since it needs hover.
    hover = hover && state.shared->hoverAllowed;
    const int32_t base = on ? GUIStyle::kOnNormal : GUIStyle::kNormal;
    if (state.enabled != 0)
    {
        // The strongest candidate with a background: active (hovered and pressed), focused, hovered.
        const bool candidates[] = {hover && active, keyboardFocus, hover};
        // These are added to either base, so the normal and the on states must be laid out in the
        // same order.
        const int32_t offsets[] = {GUIStyle::kActive, GUIStyle::kFocused, GUIStyle::kHover};
        for (int i = 0; i < 3; ++i)
            if (candidates[i] && HasBackground(style, base + offsets[i]))
                return base + offsets[i];
    }
    // An on style without a background for it takes the whole normal state, text colour included.
    // A disabled control comes straight here and shows no hover, press or focus.
    if (on && !HasBackground(style, GUIStyle::kOnNormal))
        return GUIStyle::kNormal;
    return base;
}

GuiStyleDrawn DrawStyleBackgroundOf(const GUIStyle& style, GuiDisplayState& state, const GuiRect& rect, bool hover, bool active, bool on,
                                    bool keyboardFocus)
{
    GuiRect r = rect;
    // A fixed size replaces the given one and keeps the top-left corner; 0 means not fixed.
    if (style.fixedWidth != 0.0f)
        r.width = style.fixedWidth;
    if (style.fixedHeight != 0.0f)
        r.height = style.fixedHeight;
    // The snapped rect and the chosen state are returned so that the content uses exactly what the
    // background was drawn with.
    const GuiStyleDrawn drawn{SnapRectToGUIPixels(r), ChooseStyleState(style, state, hover, active, on, keyboardFocus)};
    DrawBackground(style, state, drawn.rect, drawn.stateIndex);
    return drawn;
}

void DrawStyleContentOf(const GUIStyle& style, GuiDisplayState& state, const GuiStyleDrawn& drawn, const GuiContent& content)
{
    DrawContent(style, state, drawn.rect, content, drawn.stateIndex);
}

GuiRect GuiStylePaddedRect(const GuiRect& rect, const RectOffset& padding) { return Padded(rect, padding); }

void DrawStyle(const GUIStyle& style, GuiDisplayState& state, const GuiRect& rect, const GuiContent& content, bool hover,
               bool active, bool on, bool keyboardFocus)
{
    // The background call is an argument, so it has finished, clip rect included, before the
    // content is drawn.
    DrawStyleContentOf(style, state, DrawStyleBackgroundOf(style, state, rect, hover, active, on, keyboardFocus), content);
}

void DrawStyleForControl(const GUIStyle& style, GuiDisplayState& state, const GuiRect& rect, const GuiContent& content,
                         int32_t controlID, bool on)
{
    const GuiEventData& event = state.CurrentEvent();
    const int32_t hot = state.shared->hotControl;
    // Tested against the rect as given, before any fixed size or snapping is applied.
    const bool mouseInRect = GuiRectContains(rect, event.mousePosition[0], event.mousePosition[1]);
    const bool mouseInClip = state.clipStack.mouseInsideClip != 0;
    bool hover = mouseInRect;
    if (mouseInRect && mouseInClip)
    {
        state.mouseUsed = 1;
        // While another control is hot, this one does not light up: hot 7 leaves control 5 without
        // hover.
        hover = hot == 0 || hot == controlID;
    }
    // A pressed control loses its active look while the mouse is dragged off it, though it stays
    // hot.
    const bool active = hot == controlID && mouseInRect && state.enabled != 0;
    const bool keyboardFocus = state.keyboardControl == controlID && state.enabled != 0 && state.focusAllowed != 0;
    DrawStyle(style, state, rect, content, hover, active, on, keyboardFocus);
    if (!content.HasTooltip())
        return;
    // The hot control keeps its tooltip even when the mouse has left its rect.
    if (hot == controlID || (mouseInRect && mouseInClip && hover))
        CopyTooltip(content, state.mouseTooltip);
    if (keyboardFocus)
        CopyTooltip(content, state.keyboardTooltip);
}

Vector2f CalcStyleSize(const GUIStyle& style, const GuiContent& content, const Vector2f& constraints)
{
    // With both sides fixed nothing is measured, so no text layout is needed.
    if (style.fixedWidth != 0.0f && style.fixedHeight != 0.0f)
        return Vector2f(style.fixedWidth, style.fixedHeight);
    GuiStyleRenderer& renderer = GetGuiStyleRenderer();
    const int32_t position = style.imagePosition;
    Vector2f text, image;
    // Measured without wrapping, even for a style that wraps: this is the natural size, and
    // CalcStyleHeight answers for a given width.
    if (content.HasText() && position != 2)
        text = renderer.TextSize(style, content, 0.0f);
    if (content.image != 0 && position != 3)
        image = renderer.ImageSize(content.image);
    // A positive constraint smaller than the natural size shrinks the image on both sides by the same ratio.
    float ratio = 1.0f;
    // A 200 x 100 image under constraints 100 x 80 gets the ratios 0.5 and 0.8; the smaller wins
    // and gives 100 x 50. Text is not shrunk.
    if (constraints.x > 0.0f && image.x > 0.0f && image.x > constraints.x)
        ratio = std::min(ratio, constraints.x / image.x);
    if (constraints.y > 0.0f && image.y > 0.0f && image.y > constraints.y)
        ratio = std::min(ratio, constraints.y / image.y);
    image = Vector2f(image.x * ratio, image.y * ratio);
    Vector2f size;
    if (position == 0)
        size = Vector2f(text.x + image.x, std::max(text.y, image.y));
    else if (position == 1)
        size = Vector2f(std::max(text.x, image.x), text.y + image.y);
    else if (position == 2)
        size = image;
    else
        size = text;
    // Empty content still gets one line's height, so an empty control does not collapse to its
    // padding.
    if (!content.HasText() && content.image == 0 && position != 2)
        size.y = renderer.LineHeight(style);
    // A fixed side is the outer size and takes no padding; only a measured side has it added.
    return Vector2f(style.fixedWidth != 0.0f ? style.fixedWidth : size.x + float(style.padding.left + style.padding.right),
                    style.fixedHeight != 0.0f ? style.fixedHeight : size.y + float(style.padding.top + style.padding.bottom));
}

// The answer of a renderer that does not override it: the corner of the padded rect, matching
// index 0 from CursorIndex.
Vector2f GuiStyleRenderer::CursorPosition(const GUIStyle&, const GuiContent&, const GuiRect& padded, int32_t)
{
    return Vector2f(padded.x, padded.y);
}

int32_t GuiStyleRenderer::CursorIndex(const GUIStyle&, const GuiContent&, const GuiRect&, const Vector2f&) { return 0; }

Texture* GuiStyleRenderer::WhiteTexture() { return BuiltinWhiteTexture(); }

Vector2f StyleCursorPixelPosition(const GUIStyle& style, const GuiRect& rect, const GuiContent& content, int32_t index)
{
    const int32_t length = int32_t(content.text.size());
    // The length itself is allowed and stands for the place after the last character: for 3
    // characters, 9 becomes 3 and -2 becomes 0.
    const int32_t held = index < 0 ? 0 : std::min(index, length);
    const Vector2f at = GetGuiStyleRenderer().CursorPosition(style, content, Padded(rect, style.padding), held);
    // The renderer knows only the padded rect, so the offsets are added here;
    // StyleCursorStringIndex takes the same sum off, and the two must stay in step.
    return Vector2f(at.x + style.contentOffset[0] + style.clipOffset[0], at.y + style.contentOffset[1] + style.clipOffset[1]);
}

int32_t StyleCursorStringIndex(const GUIStyle& style, const GuiRect& rect, const GuiContent& content, const Vector2f& point)
{
    // A NaN or infinite coordinate never reaches the renderer's search.
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        return 0;
    const Vector2f local(point.x - (style.contentOffset[0] + style.clipOffset[0]), point.y - (style.contentOffset[1] + style.clipOffset[1]));
    const int32_t index = GetGuiStyleRenderer().CursorIndex(style, content, Padded(rect, style.padding), local);
    // The renderer is replaceable, so its answer is held within the text before a caller uses it
    // as an index.
    return std::clamp(index, 0, int32_t(content.text.size()));
}

float CalcStyleHeight(const GUIStyle& style, const GuiContent& content, float width)
{
    // Returned as it is, because a fixed height already includes the padding.
    if (style.fixedHeight != 0.0f)
        return style.fixedHeight;
    GuiStyleRenderer& renderer = GetGuiStyleRenderer();
    const Vector2f text = content.HasText() ? renderer.TextSize(style, content, style.wordWrap ? width : 0.0f) : Vector2f();
    // The image counts at its natural height; no scaling to the width takes place here.
    const Vector2f image = content.image != 0 ? renderer.ImageSize(content.image) : Vector2f();
    float height = 0.0f;
    switch (style.imagePosition)
    {
        case 0: height = std::max(image.y, text.y); break;
        // With an image 32 high, text 18 high and padding of 4 above and below, the result is 58.
        case 1: height = image.y + text.y; break;
        case 2: height = image.y; break;
        case 3: height = text.y; break;
        // An unknown position leaves the height at 0, so only the padding is returned.
        default: break;
    }
    return height + float(style.padding.top + style.padding.bottom);
}
