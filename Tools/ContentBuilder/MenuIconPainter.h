// The menu's icons painted in code: white shapes with soft edges on transparent, 64 pixels square, tinted by the
// images that show them. Written with the other painted textures (TexturePainter.h).
#pragma once
#include "Runtime/Graphics/Image/ImageReference.h"

#include <string>
#include <vector>

constexpr int32_t kMenuIconSize = 64;

// The file names of the menu's icons ("icon_<name>.png"): the menu toggle's bars; the audio button's four states (a
// disc per channel, music on the left and effects on the right, filled while on and a ring while off); the sign-in
// toggle's figure, filled while on and outlined while off; the share sign; the leaderboard's bars.
std::vector<std::string> MenuIconNames();
// The icon of a name of MenuIconNames (an RGBA32 image, rows bottom-up, the caller frees it); an unknown name gives a
// transparent image.
Image PaintMenuIcon(const std::string& fileName);
