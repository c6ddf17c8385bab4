/*
 * Works out how narrow and how wide a style can go by measuring through the current renderer: the
 * text first, then the image combined by its position, then the padding.
 */
#include "Runtime/IMGUI/GUIStyleWidthRange.h"

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIStyleDrawing.h"

#include <algorithm>

namespace
{
// A wrapping style may be squeezed to this width before its words run over.
constexpr float kNarrowestWrappedText = 32.0f;
} // namespace

GuiWidthRange CalcStyleWidthRange(const GUIStyle& style, const GuiContent& content)
{
    // A fixed width returns before the padding step, so nothing is added to it.
    if (style.fixedWidth != 0.0f)
        return GuiWidthRange{style.fixedWidth, style.fixedWidth};
    GuiStyleRenderer& renderer = GetGuiStyleRenderer();
    GuiWidthRange range;
    if (style.imagePosition != 2 && content.HasText())
    {
        const float oneLine = renderer.TextSize(style, content, 0.0f).x;
        range.max = oneLine;
        range.min = style.wordWrap ? std::min(oneLine, kNarrowestWrappedText) : oneLine;
    }
    if (content.image != 0)
    {
        const float image = renderer.ImageSize(content.image).x;
        switch (style.imagePosition)
        {
            // With wrapping text 100 wide and an image 20 wide, the range 32..100 becomes 52..120
            // with the image beside the text and stays 32..100 with it above.
            case 0: range.min += image; range.max += image; break;
            case 1: range.min = std::max(range.min, image); range.max = std::max(range.max, image); break;
            case 2: range.min = range.max = image; break;
            default: break;
        }
    }
    const float padding = float(style.padding.left + style.padding.right);
    range.min += padding;
    range.max += padding;
    return range;
}
