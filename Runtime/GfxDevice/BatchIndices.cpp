/*
 * Rebases each mesh's indices into a shared 16-bit batch or turns quads into triangles, with a
 * count function that gives the size of a non-empty mesh's output before it is written.
 */
#include "Runtime/GfxDevice/BatchIndices.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

int CopyBatchIndices(uint16_t* out, const uint16_t* source, int count, int firstSourceVertex, int outputVertex, bool strip)
{
    if (count <= 0)
        return 0;
    const int delta = outputVertex - firstSourceVertex;
    int written = 0;
    if (strip && outputVertex != 0)
    {
        // An index must already stand just before out. Moving 0, 1, 2 from vertex 0 to 10 after a
        // last index of 7 writes 7, 10, 10, 11, 12, 12, which is 3 + 1 + 2 indices.
        out[0] = out[-1];
        out[1] = uint16_t(source[0] + delta);
        written = 2;
    }
    for (int i = 0; i < count; ++i)
        out[written++] = uint16_t(source[i] + delta);
    // An even length makes the next strip start at an even position, so its triangles keep their
    // winding.
    if (strip && (count & 1) != 0)
    {
        out[written] = out[written - 1];
        ++written;
    }
    return written;
}

int ExpandQuadIndices(uint16_t* out, const uint16_t* source, int count)
{
    int written = 0;
    for (int q = 0; q + 4 <= count; q += 4)
    {
        const uint16_t a = source[q], b = source[q + 1], c = source[q + 2], d = source[q + 3];
        out[written++] = a;
        out[written++] = b;
        out[written++] = c;
        out[written++] = a;
        out[written++] = c;
        out[written++] = d;
    }
    return written;
}

int BatchIndexCountForMesh(int mode, int n, bool firstMesh)
{
    if (mode == kPrimitiveTriangleStrip)
        return n + (n % 2) + 2 - (firstMesh ? 2 : 0);
    if (mode == kPrimitiveQuads)
        return n / 4 * 6;
    return n;
}
