// The narrowest and widest a style's content may be laid out: automatic layout sizes wrapped text between the two.
#pragma once
#include "Runtime/Scripting/ManagedFields/GUIStyle.h"

struct GuiContent;

struct GuiWidthRange
{
    float min = 0.0f;
    float max = 0.0f;
};

// A fixed width is both. Otherwise the text's one-line width is the max, and the min too unless the style wraps (then
// at most 32 pixels); an image beside the text adds its width, one above it sets a floor, an image alone is both;
// the horizontal padding is added to both.
GuiWidthRange CalcStyleWidthRange(const GUIStyle& style, const GuiContent& content);
