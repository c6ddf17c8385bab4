// The vertices of one halo: a triangle strip of 21 vertices that alternates a centre raised towards
// the viewer with the eight points of a square ring around it, starting and ending on the centre so
// the strips of consecutive halos join through degenerate triangles. The colour darkens as the camera
// comes within twice the halo's size.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Runtime/Foundation/Math/Vector2.h"
#include "Runtime/Foundation/Math/Vector3.h"

struct Halo;

enum { kHaloVertexCount = 21 };

struct HaloVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};
static_assert(sizeof(HaloVertex) == 24, "halo vertices are 24 bytes: position, packed colour, uv");

// What a batch of halos is built for.
struct HaloBuildCamera
{
    Vector3f position = Vector3f::zero;   // world position, for stereo halos
    bool stereo = false;
    bool linearColorSpace = false;
};

// The colour of a halo at view depth z (negative in front of the camera).
ColorRGBA32 HaloColorAtDepth(const ColorRGBA32& color, float z, float size, bool linearColorSpace);
// Writes the halo's 21 vertices: in view space, or in world space facing the camera in stereo.
void BuildHaloVertices(const Halo& halo, const HaloBuildCamera& camera, HaloVertex* out);
