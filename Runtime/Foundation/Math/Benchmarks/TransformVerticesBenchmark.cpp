// Sprite vertices through TransformVertices (the sprite kernels) against the generic routine,
// 10,000 vertices per call, in vertices per second.
#include <benchmark/benchmark.h>
#include <cstring>
#include <random>
#include <vector>
#include "Runtime/Foundation/Math/Quaternion.h"
#include "Runtime/Foundation/Math/TransformVertices.h"

namespace
{
const int kVertexCount = 10000;
// A 12-byte position followed by 8 bytes of uv.
const int kSpriteStride = 20;

struct SpriteStream
{
    std::vector<uint8_t> in;
    std::vector<uint8_t> out;
    Matrix4x4f matrix;
    // 52 output bytes fit the largest variant: position 12, normal 12, tangent 16, colour 4 and uv
    // 8.
    SpriteStream() : in(kSpriteStride * kVertexCount), out(52 * kVertexCount)
    {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> d(-10.0f, 10.0f);
        // Fills the stream with whole floats, since arbitrary bytes could form NaNs or denormals
        // and distort the timing.
        for (size_t i = 0; i + 4 <= in.size(); i += 4)
        {
            const float f = d(rng);
            std::memcpy(&in[i], &f, 4);
        }
        matrix.SetTranslationRotationScale(Vector3f(1, 2, 3), Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)), Vector3f(2, 2, 2));
    }
};

SpriteStream& GetStream()
{
    // Built on first use and then shared, so both routines and all variants read identical input.
    static SpriteStream stream;
    return stream;
}

// arg: 0 position + colour + uv, 1 with the normal, 2 with normal and tangent; all flipped in x.
uint32_t SpriteFlags(int64_t variant)
{
    uint32_t flags = kTransformVerticesSprite | kTransformVerticesColor | kTransformVerticesMirrorX;
    // Variant 2 passes this test too, so tangents always come on top of normals.
    if (variant >= 1)
        flags |= kTransformVerticesNormals;
    if (variant == 2)
        flags |= kTransformVerticesTangents;
    return flags;
}

// The routine is a template argument, so both candidates must share this exact signature and run
// through the same loop.
template<void (*Transform)(uint8_t*, const Matrix4x4f&, int, const uint8_t*, int, int, int, const uint8_t*, int, int, uint32_t, uint32_t)>
void BM_Sprites(benchmark::State& state)
{
    SpriteStream& s = GetStream();
    const uint32_t flags = SpriteFlags(state.range(0));
    const uint8_t* in = s.in.data();
    for (auto _ : state)
    {
        Transform(s.out.data(), s.matrix, kVertexCount, in, -1, -1, kSpriteStride, in + 12, kSpriteStride, 8, flags, 0xFF8040FFu);
        // Forces the output bytes to count as observed on each pass.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
}

BENCHMARK_TEMPLATE(BM_Sprites, TransformVertices)->ArgName("variant")->DenseRange(0, 2);
BENCHMARK_TEMPLATE(BM_Sprites, TransformVerticesGeneric)->ArgName("variant")->DenseRange(0, 2);
