#include "Runtime/Player/GUIContentLayout.h"
#include <algorithm>
#include <cmath>

namespace
{
GUIContentTextCall s_TextCall = nullptr;
float s_ImageWidth = 0.0f;

// The fixed arguments the GUI passes to the text call: the text sits on the rect's middle line at
// its left, rich text on, tab stops every 16 pixels, single line spacing.
constexpr int32_t kContentTextAnchor = 3;
constexpr int32_t kContentRichText = 1;
constexpr float kContentTabSize = 16.0f;
constexpr float kContentLineSpacing = 1.0f;

float DrawnImageWidth(const float rect[4], const GUIContentRecord& content)
{
    if (s_ImageWidth > 0.0f)
        return s_ImageWidth;
    // An image without a size takes no room (and divides nothing by zero).
    if (!(content.imageWidth > 0.0f) || !(content.imageHeight > 0.0f))
        return 0.0f;
    float scale = std::min(rect[3] / content.imageHeight, rect[2] / content.imageWidth);
    scale = std::isnan(scale) ? 0.0f : std::clamp(scale, 0.0f, 1.0f);
    return std::floor(content.imageWidth * scale + 0.5f);
}

// The width the text gets beside the image; never below 0.
float ContentTextWidth(const float rect[4], const GUIContentRecord& content, int32_t flags, int32_t imagePosition)
{
    float width = rect[2];
    if ((flags & kGUIContentLayoutWithImage) != 0 && imagePosition == kGUIContentImageLeft && content.hasImage)
        width -= DrawnImageWidth(rect, content);
    return std::max(width, 0.0f);
}
}  // namespace

void SetGUIContentTextCall(GUIContentTextCall call)
{
    s_TextCall = call;
}

void SetGUIContentImageWidth(float width)
{
    s_ImageWidth = width;
}

float GetGUIContentImageWidth()
{
    return s_ImageWidth;
}

void* LayoutContentText(const float rect[4], const GUIContentRecord& content, Font* font, int32_t flags, int32_t imagePosition)
{
    if (s_TextCall == nullptr)
        return nullptr;
    if ((flags & kGUIContentLayoutWithImage) != 0 && imagePosition == kGUIContentImageOnly)
        return nullptr;
    return s_TextCall(content, font, ContentTextWidth(rect, content, flags, imagePosition), kContentTextAnchor, kContentRichText, kContentTabSize,
                      kContentLineSpacing);
}
