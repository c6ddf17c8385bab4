// The texture gallery's pictures (Content/Tests/Textures, painted by velmo-paint-textures --tests): one solid colour
// a cube face, cube-array face, array slice and volume slice, a PVRTC picture of two halves, a solid ASTC one and
// solid EAC R11 and RG11 ones. The gallery's process test samples
// the player's screenshot against these.
#pragma once
#include <cstdint>

namespace texture_gallery
{
struct Rgb
{
    uint8_t r, g, b;
};
// +x, -x, +y, -y, +z, -z.
constexpr Rgb kCubeFaces[6] = {{230, 60, 60}, {60, 200, 80}, {60, 90, 230}, {230, 210, 60}, {200, 60, 200}, {60, 200, 210}};
constexpr int kArraySlices = 4;
constexpr Rgb kArrayColours[kArraySlices] = {{250, 130, 30}, {30, 130, 250}, {130, 250, 30}, {250, 30, 130}};
constexpr int kVolumeSlices = 4;
constexpr Rgb kVolumeColours[kVolumeSlices] = {{200, 100, 50}, {50, 200, 100}, {100, 50, 200}, {200, 200, 50}};
// The PVRTC picture: 32 x 16, its left half one colour and its right half the other (each exact in the format's
// 5-bit red and green and 4-bit blue).
constexpr int kPVRTCWidth = 32, kPVRTCHeight = 16;
constexpr Rgb kPVRTCLeft = {255, 132, 0}, kPVRTCRight = {0, 132, 255};
// The cube array: two cubes, one solid colour a face (face f of cube c is image 6 c + f).
constexpr int kCubeArrayCubes = 2;
constexpr Rgb kCubeArrayFaces[kCubeArrayCubes][6] = {
    {{240, 80, 40}, {40, 240, 80}, {80, 40, 240}, {240, 240, 80}, {240, 80, 240}, {80, 240, 240}},
    {{120, 40, 20}, {20, 120, 40}, {40, 20, 120}, {120, 120, 40}, {120, 40, 120}, {40, 120, 120}}};
constexpr int kLayerSize = 8;
// The ASTC picture (6 x 6 blocks, sampled natively): one colour, 12 x 12.
constexpr int kASTCSize = 12;
constexpr Rgb kASTCColour = {90, 160, 120};
// The EAC pictures (one value a 4 x 4 block and channel): 8 x 8 each; R11 keeps red, RG11 red and green, and both
// read blue 0.
constexpr int kEACSize = 8;
constexpr Rgb kEACRColour = {200, 0, 0};
constexpr Rgb kEACRGColour = {70, 180, 0};
}  // namespace texture_gallery
