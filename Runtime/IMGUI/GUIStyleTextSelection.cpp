#include "Runtime/IMGUI/GUIStyleTextSelection.h"
#include <algorithm>
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyleDrawing.h"

namespace
{
ColorRGBAf Multiply(const ColorRGBAf& a, const ColorRGBAf& b) { return ColorRGBAf(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }

// Where the marks are measured and cut: the rect as drawn, its padded rect, the clip and the line height.
struct MarkFrame
{
    const GUIStyle& style;
    const GuiDisplayState& state;
    const GuiContent& content;
    GuiRect rect;
    GuiRect padded;
    float lineHeight;

    // The caret's top-left corner before the index, without the clip offset (the marks are drawn where the text is).
    Vector2f At(int32_t index) const
    {
        const Vector2f at = StyleCursorPixelPosition(style, rect, content, index);
        return Vector2f(at.x - style.clipOffset[0], at.y - style.clipOffset[1]);
    }
    void Fill(const GuiRect& r, const ColorRGBAf& color) const
    {
        if (r.width > 0.0f && r.height > 0.0f)
            GetGuiStyleRenderer().DrawTexture(r, GetGuiStyleRenderer().WhiteTexture(), color, GUITextureBorders{});
    }
    // The selection from one index to another: on one line one rect covering the pixel at its end; on several a
    // first-line rect to the padded right edge, one block of the padded width between, a last-line rect from the
    // padded left edge.
    void FillSelection(int32_t from, int32_t to, const ColorRGBAf& color) const
    {
        const Vector2f a = At(from), b = At(to);
        if (a.y == b.y)
        {
            Fill(GuiRect{a.x, a.y, b.x - a.x + 1.0f, lineHeight}, color);
            return;
        }
        Fill(GuiRect{a.x, a.y, padded.x + padded.width - a.x, lineHeight}, color);
        Fill(GuiRect{padded.x, a.y + lineHeight, padded.width, b.y - (a.y + lineHeight)}, color);
        Fill(GuiRect{padded.x, b.y, b.x + 1.0f - padded.x, lineHeight}, color);
    }
    // The composition's underline from one index to another, line by line, `thickness` high at 0.95 of the line
    // height less the thickness below each line's top.
    void FillUnderline(int32_t from, int32_t to, float thickness, const ColorRGBAf& color) const
    {
        const float top = 0.95f * lineHeight - thickness;
        const Vector2f a = At(from), b = At(to);
        if (a.y == b.y)
        {
            Fill(GuiRect{a.x, a.y + top, b.x - a.x, thickness}, color);
            return;
        }
        Fill(GuiRect{a.x, a.y + top, padded.x + padded.width - a.x, thickness}, color);
        // Whole lines between (a bounded walk: a line height of 0 or a huge span never loops for long).
        int lines = 0;
        for (float y = a.y + lineHeight; y < b.y && lineHeight > 0.0f && lines < 100000; y += lineHeight, ++lines)
            Fill(GuiRect{padded.x, y + top, padded.width, thickness}, color);
        Fill(GuiRect{padded.x, b.y + top, b.x - padded.x, thickness}, color);
    }
};

GuiRect Intersect(const GuiRect& a, const GuiRect& b)
{
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return GuiRect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The clip of the marks: the visible rect, narrowed to the padded rect moved by the content offset with clipping on.
void SetMarkClip(const MarkFrame& frame)
{
    GuiRect clip = frame.state.clipStack.visibleRect;
    if (frame.style.textClipping == 1)
        clip = Intersect(GuiRect{frame.padded.x + frame.style.contentOffset[0], frame.padded.y + frame.style.contentOffset[1], frame.padded.width,
                                 frame.padded.height},
                         clip);
    GetGuiStyleRenderer().SetClipRect(clip);
}

void DrawCaretMark(const MarkFrame& frame, int32_t index, const ColorRGBAf& color)
{
    const int32_t length = int32_t(frame.content.text.size());
    const int32_t held = std::clamp(index, 0, length);
    Vector2f at = frame.At(held);
    // A caret after the last unit of a text that fills the rect stays one pixel inside its right edge.
    if (held == length && at.x >= frame.rect.x + frame.rect.width)
        at.x -= 1.0f;
    frame.Fill(GuiRect{at.x, at.y, 1.0f, frame.lineHeight}, color);
}

MarkFrame FrameOf(const GUIStyle& style, const GuiDisplayState& state, const GuiContent& content, const GuiRect& rect)
{
    return MarkFrame{style, state, content, rect, GuiStylePaddedRect(rect, style.padding), GetGuiStyleRenderer().LineHeight(style)};
}
} // namespace

void DrawStyleWithTextSelection(const GUIStyle& style, GuiDisplayState& state, const GuiRect& rect, const GuiContent& content, bool hover,
                                bool active, bool on, bool keyboardFocus, bool composition, int32_t first, int32_t last,
                                const ColorRGBAf& caretColor, const ColorRGBAf& selectionColor)
{
    const GuiStyleDrawn drawn = DrawStyleBackgroundOf(style, state, rect, hover, active, on, keyboardFocus);
    if (keyboardFocus && state.enabled != 0)
    {
        const MarkFrame frame = FrameOf(style, state, content, drawn.rect);
        SetMarkClip(frame);
        const int32_t length = int32_t(content.text.size());
        first = std::clamp(first, 0, length);
        last = std::clamp(last, 0, length);
        if (composition)
        {
            const float thickness = std::max(0.03f * frame.lineHeight, 1.0f);
            const ColorRGBAf underline = Multiply(Multiply(style.states[drawn.stateIndex].textColor, state.color), state.contentColor);
            frame.FillUnderline(std::min(first, last), std::max(first, last), thickness, underline);
            first = last;
        }
        if (first == last)
            DrawCaretMark(frame, last, Multiply(caretColor, state.color));
        else
            frame.FillSelection(std::min(first, last), std::max(first, last), Multiply(selectionColor, state.color));
        GetGuiStyleRenderer().SetClipRect(state.clipStack.visibleRect);
    }
    DrawStyleContentOf(style, state, drawn, content);
}

void DrawStyleCaret(const GUIStyle& style, GuiDisplayState& state, const GuiRect& rect, const GuiContent& content, int32_t index,
                    const ColorRGBAf& caretColor)
{
    if (state.enabled == 0)
        return;
    const MarkFrame frame = FrameOf(style, state, content, rect);
    SetMarkClip(frame);
    DrawCaretMark(frame, index, Multiply(caretColor, state.color));
    GetGuiStyleRenderer().SetClipRect(state.clipStack.visibleRect);
}
