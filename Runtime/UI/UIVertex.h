// The vertex of UI and text geometry (76 bytes): position, normal, RGBA32 colour, four texture
// coordinate pairs and a tangent, as canvas renderers and the text layout share it; and the
// per-character and per-line records of a text layout.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Vector2.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Math/Vector4.h"

struct UIVertex
{
    Vector3f position{0.0f, 0.0f, 0.0f};
    Vector3f normal{0.0f, 0.0f, -1.0f};
    ColorRGBA32 color{255, 255, 255, 255};
    Vector2f uv0{0.0f, 0.0f};
    Vector2f uv1{0.0f, 0.0f};
    Vector2f uv2{0.0f, 0.0f};
    Vector2f uv3{0.0f, 0.0f};
    Vector4f tangent{1.0f, 0.0f, 0.0f, -1.0f};
};
static_assert(sizeof(UIVertex) == 76, "the UI vertex is the managed side's layout");

// Cursor of one character (left of its cell, top of its line) and its advance.
struct UICharInfo
{
    Vector2f cursorPos{0.0f, 0.0f};
    float charWidth = 0.0f;
};

struct UILineInfo
{
    int32_t startCharIdx = 0;
    int32_t height = 0;
    float topY = 0.0f;
    float leading = 0.0f;
};
static_assert(sizeof(UILineInfo) == 16, "the line record is the managed side's layout");
