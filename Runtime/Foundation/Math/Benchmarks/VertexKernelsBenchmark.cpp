// Vertex-stream kernels against a plain scalar loop, in vertices per second.
#include <benchmark/benchmark.h>
#include <cstring>
#include <random>
#include <vector>
#include "Runtime/Foundation/Math/FusedMultiplyAdd.h"
#include "Runtime/Foundation/Math/VertexKernels.h"

namespace
{
// 12 + 12 + 8 + 16 bytes, so the normal starts at 12, the uv at 24 and the tangent at 32.
const int kStride = 48;  // position, normal, 8 bytes of uv, tangent
const int kVertexCount = 4096;

struct Streams
{
    std::vector<uint8_t> in;
    std::vector<uint8_t> out;
    Matrix4x4f matrix;
    // The input is 48 * 4096 = 196,608 bytes, which holds 9,830 sprite vertices of 20 bytes. Their
    // output takes 511,160 bytes and the buffer has 524,288.
    Streams() : in(kStride * kVertexCount), out(128 * kVertexCount)  // room for 52-byte sprite output of every 20 input bytes
    {
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> d(-10.0f, 10.0f);
        for (size_t i = 0; i + 4 <= in.size(); i += 4)
        {
            const float f = d(rng);
            std::memcpy(&in[i], &f, 4);
        }
        matrix.SetTranslationRotationScale(Vector3f(1, 2, 3), Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f)), Vector3f(2, 2, 2));
    }
};

Streams& GetStreams()
{
    // One instance serves all benchmarks here; each overwrites the output from its start and
    // leaves the input alone.
    static Streams streams;
    return streams;
}

// Maps a benchmark argument to a kernel set, or to null when this build or processor cannot run
// it. Callers must test for null before using the set.
const math_detail::VertexKernelSet* SetByIndex(int index)
{
    switch (index)
    {
        case 0: return &math_detail::GetScalarVertexKernels();
#if VELMO_MATH_SSE2
        case 1: return &math_detail::GetSse2VertexKernels();
        // Checked at run time because a build that contains the FMA kernels may run on a processor
        // without those instructions, where executing them would fault.
        case 2: return CpuHasFma() ? &math_detail::GetFmaVertexKernels() : nullptr;
#endif
        default: return nullptr;
    }
}

// args: implementation (0 scalar, 1 sse2, 2 fma), table entry
void BM_TableKernel(benchmark::State& state)
{
    const math_detail::VertexKernelSet* set = SetByIndex(static_cast<int>(state.range(0)));
    if (set == nullptr)
    {
        state.SkipWithError("implementation not available on this processor");
        return;
    }
    const int entry = static_cast<int>(state.range(1));
    Streams& s = GetStreams();
    const uint8_t* begin = s.in.data();
    for (auto _ : state)
    {
        // The kernel gets the start and end of the input plus separate pointers to the uv at 24
        // and the tangent at 32. Position and normal have no pointer of their own, as they lead
        // each vertex.
        set->table[entry](begin, begin + kStride * kVertexCount, begin + 24, s.matrix, s.out.data(), kStride, begin + 32);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
    // Shows the name of the set beside the numeric argument.
    state.SetLabel(set->name);
}

// The obvious loop a caller would write: position and normal through the matrix, uv copied.
void BM_PlainScalarLoopPN8(benchmark::State& state)
{
    Streams& s = GetStreams();
    const float* m = s.matrix.GetPtr();
    for (auto _ : state)
    {
        const uint8_t* in = s.in.data();
        uint8_t* out = s.out.data();
        for (int i = 0; i < kVertexCount; ++i, in += kStride, out += 32)
        {
            float v[6], r[6];
            // Copying through memcpy reads floats from a byte buffer without breaking aliasing or
            // alignment rules.
            std::memcpy(v, in, 24);
            for (int k = 0; k < 3; ++k)
            {
                // The matrix is column-major, so m[12 + k] is the translation. It is added to the
                // position only; the normal below is a direction and must not move.
                r[k] = m[k] * v[0] + m[4 + k] * v[1] + m[8 + k] * v[2] + m[12 + k];
                r[3 + k] = m[k] * v[3] + m[4 + k] * v[4] + m[8 + k] * v[5];
            }
            std::memcpy(out, r, 24);
            std::memcpy(out + 24, in + 24, 8);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}

// Counterpart of table entry 0: only the position is transformed, giving 12 tightly packed bytes
// per vertex.
void BM_PlainScalarLoopP0(benchmark::State& state)
{
    Streams& s = GetStreams();
    const float* m = s.matrix.GetPtr();
    for (auto _ : state)
    {
        const uint8_t* in = s.in.data();
        uint8_t* out = s.out.data();
        for (int i = 0; i < kVertexCount; ++i, in += kStride, out += 12)
        {
            float v[3], r[3];
            std::memcpy(v, in, 12);
            for (int k = 0; k < 3; ++k)
                r[k] = m[k] * v[0] + m[4 + k] * v[1] + m[8 + k] * v[2] + m[12 + k];
            std::memcpy(out, r, 12);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}

void BM_SpriteKernelNT(benchmark::State& state)
{
    const math_detail::VertexKernelSet* set = SetByIndex(static_cast<int>(state.range(0)));
    if (set == nullptr)
    {
        state.SkipWithError("implementation not available on this processor");
        return;
    }
    Streams& s = GetStreams();
    const uint8_t* begin = s.in.data();
    // Reads the 48-byte vertex buffer as packed 20-byte sprite vertices: 196,608 / 20 gives 9,830,
    // and the last 8 bytes stay unused.
    const int count = static_cast<int>(s.in.size() / 20);
    // Computed once before the loop, so its cost is not part of the measured time.
    const SpriteVertexConstants constants = SpriteVertexConstantsFacingNegated(s.matrix);
    for (auto _ : state)
    {
        set->sprite[2](begin, begin + 20 * count, s.matrix, constants, s.out.data(), 0xFFFFFFFFu);
        benchmark::ClobberMemory();
    }
    // Counts the 9,830 sprite vertices and not kVertexCount, which keeps the rate per vertex
    // correct.
    state.SetItemsProcessed(state.iterations() * count);
    state.SetLabel(set->name);
}
}

// Entries: 0 = P, 2 = P + 8 bytes, 8 = PN + 8 bytes, 14 = PNT + 8 bytes.
BENCHMARK(BM_TableKernel)->ArgNames({"impl", "entry"})->ArgsProduct({{0, 1, 2}, {0, 2, 8, 14}});
BENCHMARK(BM_PlainScalarLoopP0);
BENCHMARK(BM_PlainScalarLoopPN8);
BENCHMARK(BM_SpriteKernelNT)->ArgName("impl")->DenseRange(0, 2);
