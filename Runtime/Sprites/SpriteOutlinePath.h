// One traced contour of a sprite's alpha, in pixels of its corner grid: straightened, pushed
// outward, simplified without cutting into the covered region, clipped to its own bounds.
#pragma once
#include <cstdint>
#include <vector>
#include "Runtime/Sprites/SpriteOutlineMask.h"

// Starts with its position: a point array is a contour of float pairs at the point's stride.
struct OutlinePoint
{
    float x = 0, y = 0;
    float nx = 0, ny = 0;     // unit vertex normal, zero when undefined
    int32_t turn = 1;         // sign of the turn at the vertex
    float inherited = 0;      // removal costs passed on by removed neighbours
    float cost = 0;           // cost of removing this vertex; negative: not removable
    float move = 0;           // how far the neighbours move along their normals when it goes
};

enum OutlinePathKind : int32_t
{
    kOutlinePathOutline = '+',
    kOutlinePathHole = '-',
};

class OutlinePath
{
public:
    std::vector<OutlinePoint> points;  // closed implicitly
    int32_t width = 0, height = 0;     // the sprite rectangle's pixel size
    int32_t kind = kOutlinePathOutline;
    float area = 0;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    std::vector<OutlinePoint> unsimplified;

    // Stores the rectangle size and recomputes the bounding box (for outlines a caller supplies).
    void SetRectSize(int rectWidth, int rectHeight);
    // The bounding box of the current points, clamped to the rectangle.
    void ComputeBounds();
    // Straightens the traced staircases into segments between corners, then moves every point
    // `pushOut` pixels along its normal (outward for outlines, into the hole for holes).
    void Refine(const std::vector<OutlineCorner>& traced, float pushOut);
    // Restarts from the unsimplified points and removes vertices, cheapest first, down to
    // (1 - min(reduction, 1)) of them (at least 5); a removal never cuts into the covered region
    // or makes the polygon cross itself.
    void Simplify(float reduction);
    // Sutherland-Hodgman against the bounding box (outlines only).
    void ClipToBounds();
    void RoundPoints();

private:
    std::vector<int32_t> m_Dirty;
};

// Drops points within 0.0001 of the segment between their neighbours (the first and the last
// point against the closing segments).
void CleanOutlinePoints(std::vector<OutlinePoint>& points);
