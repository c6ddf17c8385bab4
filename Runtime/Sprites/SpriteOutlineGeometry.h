// Small vector helpers of the outline code.
#pragma once
#include <cmath>
#include "Runtime/Sprites/SpriteOutlinePath.h"

namespace outline_detail
{
struct Vec
{
    float x, y;
};
inline Vec Sub(Vec a, Vec b) { return Vec{a.x - b.x, a.y - b.y}; }
inline Vec Add(Vec a, Vec b) { return Vec{a.x + b.x, a.y + b.y}; }
inline Vec Scale(Vec a, float s) { return Vec{a.x * s, a.y * s}; }
inline float Cross(Vec u, Vec w) { return u.x * w.y - u.y * w.x; }
inline float Dot(Vec u, Vec w) { return u.x * w.x + u.y * w.y; }
inline Vec PositionOf(const OutlinePoint& p) { return Vec{p.x, p.y}; }

// The unit normal at `current`: the two edges' vectors (previous - current, current - next)
// rotated by +90 degrees and normalised, summed and normalised again; zero where undefined.
inline Vec VertexNormal(Vec previous, Vec current, Vec next)
{
    const auto edgeNormal = [](Vec e) {
        const float length = std::sqrt(e.x * e.x + e.y * e.y);
        return length > 0.00001f ? Vec{-e.y / length, e.x / length} : Vec{0, 0};
    };
    const Vec sum = Add(edgeNormal(Sub(previous, current)), edgeNormal(Sub(current, next)));
    const float length = std::sqrt(sum.x * sum.x + sum.y * sum.y);
    return length > 0.00001f ? Vec{sum.x / length, sum.y / length} : Vec{0, 0};
}
}
