#include "Runtime/Foundation/Math/TransformVertices.h"
#include <cstring>
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Math/FusedMultiplyAdd.h"
#include "Runtime/Foundation/Math/VertexKernels.h"

namespace
{
inline void LoadVector3(const uint8_t* p, float* v)
{
    std::memcpy(v, p, 3 * sizeof(float));
}

// The arithmetic of the table kernels: the P family fuses only the first product.
void TransformPosition(const Matrix4x4f& m, const float* p, bool allFused, float* out)
{
    const float* d = m.GetPtr();
    for (int r = 0; r < 3; ++r)
    {
        float v = FusedMultiplyAdd(d[r], p[0], d[12 + r]);
        if (allFused)
        {
            v = FusedMultiplyAdd(d[4 + r], p[1], v);
            v = FusedMultiplyAdd(d[8 + r], p[2], v);
        }
        else
        {
            v = v + d[4 + r] * p[1];
            v = v + d[8 + r] * p[2];
        }
        out[r] = v;
    }
}

void TransformDirection(const Matrix4x4f& m, const float* v, float* out)
{
    const float* d = m.GetPtr();
    for (int r = 0; r < 3; ++r)
    {
        float s = d[r] * v[0];
        s = FusedMultiplyAdd(d[4 + r], v[1], s);
        s = FusedMultiplyAdd(d[8 + r], v[2], s);
        out[r] = s;
    }
}

bool UsesSpriteKernels(int normalOffset, int tangentOffset, int inputStride, const uint8_t* extraData, int extraStride,
                       int extraBytes, uint32_t flags)
{
    const uint32_t spriteBits = kTransformVerticesSprite | kTransformVerticesColor;
    if ((flags & spriteBits) != spriteBits)
        return false;
    if (normalOffset >= 0 || tangentOffset >= 0 || inputStride != 20 || extraBytes < 8 || extraBytes > 11)
        return false;
    if (extraData != nullptr && extraStride != inputStride)
        return false;
    return !((flags & kTransformVerticesTangents) && !(flags & kTransformVerticesNormals));
}
}

void TransformVerticesGeneral(uint8_t* output, const Matrix4x4f& matrix, int vertexCount, const uint8_t* inputBegin,
                              int normalOffset, int tangentOffset, int inputStride, const uint8_t* extraData, int extraStride,
                              int extraBytes)
{
    const bool hasNormals = normalOffset >= 0;
    const bool hasTangents = tangentOffset >= 0;
    const uint8_t* in = inputBegin;
    const uint8_t* extra = extraData;
    uint8_t* out = output;
    for (int i = 0; i < vertexCount; ++i)
    {
        float p[3], v[3];
        LoadVector3(in, p);
        TransformPosition(matrix, p, hasNormals, v);
        std::memcpy(out, v, 12);
        out += 12;
        if (hasNormals)
        {
            LoadVector3(in + normalOffset, p);
            TransformDirection(matrix, p, v);
            std::memcpy(out, v, 12);
            out += 12;
        }
        if (extraBytes > 0)
        {
            std::memcpy(out, extra, extraBytes);
            out += extraBytes;
            extra += extraStride;
        }
        if (hasTangents)
        {
            LoadVector3(in + tangentOffset, p);
            TransformDirection(matrix, p, v);
            std::memcpy(out, v, 12);
            std::memcpy(out + 12, in + tangentOffset + 12, 4);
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
    const uint8_t* inputEnd = inputBegin + static_cast<ptrdiff_t>(inputStride) * vertexCount;

    if (UsesSpriteKernels(normalOffset, tangentOffset, inputStride, extraData, extraStride, extraBytes, flags))
    {
        Matrix4x4f m = matrix;
        if (flags & kTransformVerticesMirrorX)
            for (int r = 0; r < 4; ++r)
                m.m_Data[r] = -m.m_Data[r];
        if (flags & kTransformVerticesMirrorY)
            for (int r = 0; r < 4; ++r)
                m.m_Data[4 + r] = -m.m_Data[4 + r];
        if ((flags & kTransformVerticesTangents) && (flags & kTransformVerticesNormals))
            TransformSpriteVerticesNT(inputBegin, inputEnd, m, output, colour);
        else if (flags & kTransformVerticesNormals)
            TransformSpriteVerticesN(inputBegin, inputEnd, m, output, colour);
        else
            TransformSpriteVertices(inputBegin, inputEnd, m, output, colour);
        return;
    }

    if (extraBytes > 0 && extraData == nullptr)
    {
        VELMO_LOG_ERROR("TransformVertices: extra vertex bytes requested without extra data");
        return;
    }

    // Extra byte counts that are not whole floats go to the general routine, which copies
    // them exactly; the table kernels move 4-byte units.
    const bool extraFitsTable = extraBytes <= 23 && extraBytes % 4 == 0 && (extraData == nullptr || extraStride == inputStride);
    if (flags == 0 && extraFitsTable)
    {
        const TransformVerticesKernel* table = GetVertexTransformKernels();
        const int extraIndex = extraBytes / 4;
        // The kernels read the normal right after the position.
        const bool normalFollowsPosition = normalOffset == 12;
        if (tangentOffset < 0 && (normalOffset < 0 || normalFollowsPosition))
        {
            const int index = normalOffset < 0 ? extraIndex : kVertexKernelExtraSizes + extraIndex;
            table[index](inputBegin, inputEnd, extraData, matrix, output, inputStride, nullptr);
            return;
        }
        if (tangentOffset >= 0 && normalFollowsPosition)
        {
            table[2 * kVertexKernelExtraSizes + extraIndex](inputBegin, inputEnd, extraData, matrix, output, inputStride,
                                                            inputBegin + tangentOffset);
            return;
        }
    }
    TransformVerticesGeneral(output, matrix, vertexCount, inputBegin, normalOffset, tangentOffset, inputStride, extraData,
                             extraStride, extraBytes);
}
