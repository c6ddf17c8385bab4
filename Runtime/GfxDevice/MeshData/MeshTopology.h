// Primitive topologies of submeshes and draws, and how many primitives a count of indices makes.
#pragma once

enum GfxPrimitiveType
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5,
    kPrimitiveTypeCount = 6,
};

// Primitives drawn by count vertices or indices of a mode.
int PrimitiveCountForMode(int mode, int count);
