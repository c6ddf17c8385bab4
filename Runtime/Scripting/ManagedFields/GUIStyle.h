// The immediate-mode GUI's style record: what a control looks like in each of its eight states, its offsets, font and
// text layout settings. Only the record lives here yet (the managed style's engine value, carried by the managed field
// serialization); drawing and measuring are the GUI module's. It depends on nothing but the foundation and lives in the
// scripting bridge, below the GUI module, so the bridge, the JSON module and the bindings can hold and copy it.
#pragma once
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Utilities/EngineString.h"

#include <cstdint>

// The four offsets of a rectangle's edges (a style's border, margin, padding and overflow; a layout group's padding).
struct RectOffset
{
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;

    bool operator==(const RectOffset&) const = default;
};

struct GUIStyleState
{
    // Instance ids; 0 is none.
    int32_t background = 0;
    ColorRGBAf textColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
};

struct GUIStyle
{
    enum { kStateCount = 8 };
    // The states in their stored order.
    enum State { kNormal, kHover, kActive, kFocused, kOnNormal, kOnHover, kOnActive, kOnFocused };

    core::string name{kMemString};
    GUIStyleState states[kStateCount];
    RectOffset border;
    RectOffset margin;
    RectOffset padding;
    RectOffset overflow;
    int32_t font = 0;
    int32_t alignment = 0;
    uint8_t wordWrap = 0;
    uint8_t richText = 1;
    int32_t textClipping = 0;
    int32_t imagePosition = 0;
    float contentOffset[2] = {0.0f, 0.0f};
    // Where the drawing's clip moves the content to; never stored.
    float clipOffset[2] = {0.0f, 0.0f};
    float fixedWidth = 0.0f;
    float fixedHeight = 0.0f;
    int32_t fontSize = 0;
    int32_t fontStyle = 0;
    uint8_t stretchWidth = 1;
    uint8_t stretchHeight = 0;
};
