// Sprites as text: each Content/Sprites/<name>.sprite ("key = value" lines, "#" comments) names the texture it is cut
// from and how: "texture" (a PNG of Content/Textures, by name without extension; required), "pixelsPerUnit" (above 0;
// default 64), "pivot" (two numbers from 0 to 1, the point of the rect the sprite is placed by; default 0.5 0.5) and
// "border" (four numbers of 0 or more, left bottom right top, the pixels a sliced image keeps unstretched; default 0).
// The sprite is the whole texture. The builder makes "Sprites/<name>" of each, with its texture, in the shared assets.
#pragma once
#include <string>

struct SpriteTextSettings
{
    std::string texture;
    int textureLine = 0;  // where the source names it
    float pixelsPerUnit = 64.0f;
    float pivot[2] = {0.5f, 0.5f};
    float border[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // left, bottom, right, top
};

// False with "FILE:LINE: what" in error (line 1 for a file that names no texture).
bool ReadSpriteText(const std::string& text, const std::string& file, SpriteTextSettings& out, std::string& error);
