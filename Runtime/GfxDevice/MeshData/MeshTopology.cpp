/*
 * Turns an index count into a primitive count for each topology, dropping an incomplete last
 * primitive.
 */
#include "Runtime/GfxDevice/MeshData/MeshTopology.h"

int PrimitiveCountForMode(int mode, int count)
{
    switch (mode)
    {
        case kPrimitiveTriangles: return count / 3;
        case kPrimitiveTriangleStrip: return count > 2 ? count - 2 : 0;
        // A quad counts as two triangles: 10 indices give 10 / 4 * 2 = 4.
        case kPrimitiveQuads: return count / 4 * 2;
        case kPrimitiveLines: return count / 2;
        case kPrimitiveLineStrip: return count > 1 ? count - 1 : 0;
        case kPrimitivePoints: return count;
        default: return 0;
    }
}
