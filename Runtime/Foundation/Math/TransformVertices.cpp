/*
 * Turns a vertex stream into packed, transformed vertices by the fastest route that fits its
 * layout. TransformVertices tests the sprite conditions first, then the table conditions, and
 * leaves the rest to the generic loop. Flips, normal matrices and constant normals or tangents are
 * worked out once per call, before any vertex is read. The helpers here follow the kernels' order
 * of rounding, so the chosen route does not change the output bytes.
 */
#include "Runtime/Foundation/Math/TransformVertices.h"
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Math/FusedMultiplyAdd.h"
#include "Runtime/Foundation/Math/Matrix3x3.h"
#include "Runtime/Foundation/Math/VertexKernels.h"

namespace
{
// Copying bytes allows any alignment of the vertex stream.
inline void LoadVector3(const uint8_t* p, float* v)
{
    std::memcpy(v, p, 3 * sizeof(float));
}

// The arithmetic of the kernels, so that every path writes the same bytes: positions of
// streams without normals fuse only the first product.
void TransformPosition(const float* d, const float* p, bool allFused, float* out)
{
    // d is in column order with the translation at 12 to 14. The bottom row is not read, so there
    // is no perspective divide.
    for (int r = 0; r < 3; ++r)
    {
        // Starting from the translation lets the x product be fused in both forms.
        float v = FusedMultiplyAdd(d[r], p[0], d[12 + r]);
        if (allFused)
        {
            v = FusedMultiplyAdd(d[4 + r], p[1], v);
            v = FusedMultiplyAdd(d[8 + r], p[2], v);
        }
        else
        {
            // Here each product is rounded before it is added; fusing these two could change the
            // last bit.
            v = v + d[4 + r] * p[1];
            v = v + d[8 + r] * p[2];
        }
        out[r] = v;
    }
}

// d: columns at 0, 4 and 8 (a 4x4 matrix's layout).
void TransformDirection(const float* d, const float* v, float* out)
{
    // Takes no translation and does not normalise, so a matrix that scales by 2 doubles the length
    // of the direction.
    for (int r = 0; r < 3; ++r)
    {
        float s = d[r] * v[0];
        s = FusedMultiplyAdd(d[4 + r], v[1], s);
        s = FusedMultiplyAdd(d[8 + r], v[2], s);
        out[r] = s;
    }
}

// The matrices of one call: positions (with the flips), normals and tangents.
struct TransformMatrices
{
    Matrix4x4f position;
    float normal[12];  // the normal matrix in 4x4 column layout (columns at 0, 4, 8)
};

// Only the position matrix receives the flips; the normal matrix is built from the unflipped
// input.
TransformMatrices MakeTransformMatrices(const Matrix4x4f& matrix, uint32_t flags)
{
    TransformMatrices t;
    t.position = matrix;
    // Negating column 0 has the effect of negating x before the transform. The translation column
    // is untouched, so the mirroring happens about the object's own origin.
    if (flags & kTransformVerticesMirrorX)
        for (int r = 0; r < 4; ++r)
            t.position.m_Data[r] = -t.position.m_Data[r];
    if (flags & kTransformVerticesMirrorY)
        for (int r = 0; r < 4; ++r)
            t.position.m_Data[4 + r] = -t.position.m_Data[4 + r];
    const float* d = matrix.GetPtr();
    // Copies the first three columns, which serve as the normal matrix unless the inverse
    // transpose below replaces them.
    std::memcpy(t.normal, d, sizeof(t.normal));
    if (flags & kTransformVerticesInverseTransposeNormals)
    {
        Matrix3x3f n(matrix);
        // A singular matrix has no inverse: its own 3x3 part still carries the normals somewhere sensible.
        if (n.InvertTranspose())
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r)
                    t.normal[4 * c + r] = n.Get(r, c);
    }
    return t;
}

// The constant normal: N's third column, negated when facing negated; the constant tangent: the
// matrix's first column (flips never reach it), w = -1 when facing negated.
SpriteVertexConstants MakeConstants(const Matrix4x4f& matrix, const float* normal, uint32_t flags)
{
    const float s = (flags & kTransformVerticesFacingNegated) ? -1.0f : 1.0f;
    const float* d = matrix.GetPtr();
    SpriteVertexConstants c{};
    for (int r = 0; r < 3; ++r)
    {
        // Negation, not a product: exact, as the vector kernels' sign flip.
        c.normal[r] = s < 0.0f ? -normal[8 + r] : normal[8 + r];
        c.tangent[r] = d[r];
    }
    c.tangent[3] = s;
    return c;
}

// Mirror and inverse transpose flags do not rule the sprite kernels out, because their effect is
// already contained in the position matrix and constants handed over.
bool UsesSpriteKernels(const uint8_t* inputBegin, int normalOffset, int tangentOffset, int inputStride,
                       const uint8_t* extraData, int extraStride, int extraBytes, uint32_t flags)
{
    const uint32_t spriteBits = kTransformVerticesFacingNegated | kTransformVerticesColor;
    // The sprite kernels write the colour and use the negated facing unconditionally, so both bits
    // are required, and they have no place for a zero texture coordinate.
    if ((flags & spriteBits) != spriteBits || (flags & kTransformVerticesZeroTexCoord))
        return false;
    // Sizes 8 to 11 all round down to the two words these kernels copy.
    if (normalOffset >= 0 || tangentOffset >= 0 || inputStride != 20 || extraBytes < 8 || extraBytes > 11)
        return false;
    // The kernels read the texture coordinate right after the position of every vertex.
    if (extraData != inputBegin + 12 || extraStride != inputStride)
        return false;
    // Tangents without normals are refused, since the sprite kernels add a tangent only together
    // with a normal.
    return !((flags & kTransformVerticesTangents) && !(flags & kTransformVerticesNormals));
}

// Accepts fewer than 24 extra bytes, so at most 23 / 4 = 5 words, which keeps the table index
// within its group.
bool UsesTableKernels(int normalOffset, int tangentOffset, int inputStride, const uint8_t* extraData, int extraStride,
                      int extraBytes, uint32_t flags)
{
    // A table kernel receives neither flags nor a colour, so any flag needs another route.
    if (flags != 0)
        return false;
    // The extra block must lie in the vertex stream itself.
    if (extraBytes > 0 && (extraData == nullptr || extraStride != inputStride || extraBytes >= 24))
        return false;
    // The kernels read the normal right after the position, and take tangents only with normals.
    if (normalOffset >= 0 && normalOffset != 12)
        return false;
    // The tangent may lie at any offset, because the kernel gets its own pointer to it.
    return tangentOffset < 0 || normalOffset == 12;
}
}

// Must count the same fields as the generic loop writes, since callers size the output by it. A
// sprite with normal and tangent gives 12 + 12 + 4 + 8 + 16 = 52.
int TransformVerticesOutputStride(int normalOffset, int tangentOffset, int extraBytes, uint32_t flags)
{
    int stride = 12;
    // A source normal and the constant-normal flag together still add one field.
    if (normalOffset >= 0 || (flags & kTransformVerticesNormals))
        stride += 12;
    if (flags & kTransformVerticesColor)
        stride += 4;
    // Partial words are dropped: 11 extra bytes count as 8, and zero or negative sizes as nothing.
    stride += (extraBytes > 0 ? extraBytes / 4 : 0) * 4;
    if (flags & kTransformVerticesZeroTexCoord)
        stride += 8;
    if (tangentOffset >= 0 || (flags & kTransformVerticesTangents))
        stride += 16;
    return stride;
}

void TransformVerticesGeneric(uint8_t* output, const Matrix4x4f& matrix, int vertexCount, const uint8_t* inputBegin,
                              int normalOffset, int tangentOffset, int inputStride, const uint8_t* extraData, int extraStride,
                              int extraBytes, uint32_t flags, uint32_t colour)
{
    // Tested before the extra data, so an empty stream without extra data returns without logging
    // an error.
    if (vertexCount < 1)
        return;
    if (extraBytes > 0 && extraData == nullptr)
    {
        VELMO_LOG_ERROR("TransformVertices: extra vertex bytes requested without extra data");
        return;
    }
    const TransformMatrices t = MakeTransformMatrices(matrix, flags);
    const SpriteVertexConstants constants = MakeConstants(matrix, t.normal, flags);
    // p carries the flips and serves positions; m is the unflipped matrix and serves source
    // tangents.
    const float* p = t.position.GetPtr();
    const float* m = matrix.GetPtr();
    const bool sourceNormals = normalOffset >= 0;
    const bool sourceTangents = tangentOffset >= 0;
    // A normal or tangent found in the source takes precedence over the constant one.
    const bool constantNormals = !sourceNormals && (flags & kTransformVerticesNormals);
    const bool constantTangents = !sourceTangents && (flags & kTransformVerticesTangents);
    const bool writesColour = flags & kTransformVerticesColor;
    const bool writesZeroTexCoord = flags & kTransformVerticesZeroTexCoord;
    // Rounds down to whole words, the same as the stride calculation; 10 bytes become 8.
    const size_t extraCopy = extraBytes > 0 ? static_cast<size_t>(extraBytes / 4) * 4 : 0;
    const uint8_t* in = inputBegin;
    const uint8_t* extra = extraData;
    uint8_t* out = output;
    for (int i = 0; i < vertexCount; ++i)
    {
        float v[3], r[3];
        LoadVector3(in, v);
        // The rounding form depends on source normals alone. Constant normals keep the partly
        // fused form, as the sprite kernels do.
        TransformPosition(p, v, sourceNormals, r);
        std::memcpy(out, r, 12);
        out += 12;
        if (sourceNormals)
        {
            LoadVector3(in + normalOffset, v);
            TransformDirection(t.normal, v, r);
            std::memcpy(out, r, 12);
            out += 12;
        }
        else if (constantNormals)
        {
            std::memcpy(out, constants.normal, 12);
            out += 12;
        }
        if (writesColour)
        {
            std::memcpy(out, &colour, 4);
            out += 4;
        }
        if (extraCopy > 0)
        {
            std::memcpy(out, extra, extraCopy);
            out += extraCopy;
            // The extra block advances by its own stride, so it may live in a separate stream.
            // With nothing to copy the pointer stays unused and may be null.
            extra += extraStride;
        }
        if (writesZeroTexCoord)
        {
            // All-zero bytes are two floats of 0.0.
            std::memset(out, 0, 8);
            out += 8;
        }
        if (sourceTangents)
        {
            LoadVector3(in + tangentOffset, v);
            // Tangents lie along the surface and so use the matrix itself, even when normals go
            // through the inverse transpose.
            TransformDirection(m, v, r);
            std::memcpy(out, r, 12);
            // The fourth component is copied untransformed.
            std::memcpy(out + 12, in + tangentOffset + 12, 4);
            out += 16;
        }
        else if (constantTangents)
        {
            std::memcpy(out, constants.tangent, 16);
            out += 16;
        }
        in += inputStride;
    }
}

void TransformVertices(uint8_t* output, const Matrix4x4f& matrix, int vertexCount, const uint8_t* inputBegin,
                       int normalOffset, int tangentOffset, int inputStride, const uint8_t* extraData, int extraStride,
                       int extraBytes, uint32_t flags, uint32_t colour)
{
    // The kernels always transform one vertex; an empty stream must not write one.
    if (vertexCount < 1)
        return;
    // Widening before the multiplication avoids int overflow on 64-bit targets: 64 bytes times
    // 40,000,000 vertices already exceeds the int range.
    const uint8_t* inputEnd = inputBegin + static_cast<ptrdiff_t>(inputStride) * vertexCount;

    // This route needs flags to be set and the table route needs them all clear, so a call can
    // never qualify for both.
    if (UsesSpriteKernels(inputBegin, normalOffset, tangentOffset, inputStride, extraData, extraStride, extraBytes, flags))
    {
        const TransformMatrices t = MakeTransformMatrices(matrix, flags);
        const SpriteVertexConstants constants = MakeConstants(matrix, t.normal, flags);
        // The kernels take the flipped position matrix, while the constants already hold the
        // facing sign.
        if ((flags & kTransformVerticesTangents) && (flags & kTransformVerticesNormals))
            TransformSpriteVerticesNT(inputBegin, inputEnd, t.position, constants, output, colour);
        else if (flags & kTransformVerticesNormals)
            TransformSpriteVerticesN(inputBegin, inputEnd, t.position, constants, output, colour);
        else
            TransformSpriteVertices(inputBegin, inputEnd, t.position, constants, output, colour);
        return;
    }

    if (UsesTableKernels(normalOffset, tangentOffset, inputStride, extraData, extraStride, extraBytes, flags))
    {
        const TransformVerticesKernel* table = GetVertexTransformKernels();
        // The words select the entry inside a group, and whole groups are skipped for normals and
        // tangents. With six sizes per group, normals plus 8 extra bytes use entry 6 + 2 = 8.
        const int extraWords = extraBytes > 0 ? extraBytes / 4 : 0;
        // One to three extra bytes make no whole word, so the kernel gets null just as for zero.
        const uint8_t* extra = extraWords > 0 ? extraData : nullptr;
        if (normalOffset < 0)
            table[extraWords](inputBegin, inputEnd, extra, matrix, output, inputStride, nullptr);
        else if (tangentOffset < 0)
            table[kVertexKernelExtraSizes + extraWords](inputBegin, inputEnd, extra, matrix, output, inputStride, nullptr);
        else
            table[2 * kVertexKernelExtraSizes + extraWords](inputBegin, inputEnd, extra, matrix, output, inputStride,
                                                            inputBegin + tangentOffset);
        return;
    }
    // Extra bytes without data also end up here, where the error is logged and nothing is written.
    TransformVerticesGeneric(output, matrix, vertexCount, inputBegin, normalOffset, tangentOffset, inputStride, extraData,
                             extraStride, extraBytes, flags, colour);
}
