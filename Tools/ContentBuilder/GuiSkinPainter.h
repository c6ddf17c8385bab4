// The built-in GUI skin's pictures, painted in code: rounded panels with a rim (boxes, buttons, windows, text
// fields, toggles, thumbs) and thin tracks (sliders), one entry a picture under the name the built-in resource
// table gives it.
#pragma once
#include "Runtime/Foundation/Math/ColorRGBA.h"

#include <cstdint>
#include <span>

struct GuiSkinPicture
{
    int32_t localIdentifier;  // its row of the built-in resource table
    const char* name;         // without "GameSkin/" and ".png"
    int size;                 // square, in texels
    ColorRGBA32 top;          // the fill's colour at the top row ...
    ColorRGBA32 bottom;       // ... and at the bottom row
    ColorRGBA32 rim;          // the one-texel rim
    int radius;               // corner rounding, texels
    // 0: a panel filling the picture; 1: a horizontal track across the middle; 2: a vertical one; 3: a panel with
    // a check mark; 4: a box in the picture's top-left corner, two texels short of its right and bottom edges, clear
    // around it (a toggle, whose nine-slice stretches only the clear part); 5: that box with a check mark.
    int shape;
};

std::span<const GuiSkinPicture> GuiSkinPictures();

// The picture's texel (x, y), row 0 at the top.
ColorRGBA32 GuiSkinTexel(const GuiSkinPicture& picture, int x, int y);
