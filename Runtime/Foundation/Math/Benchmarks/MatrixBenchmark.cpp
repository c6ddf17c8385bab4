// Matrix products and inverses, quaternion and Euler conversions: time per call.
#include <benchmark/benchmark.h>
#include <random>
#include "Runtime/Foundation/Math/EulerAngles.h"
#include "Runtime/Foundation/Math/Matrix4x4.h"

namespace
{
// Builds a matrix with a rotation about three axes and unequal scales. The seed moves the x
// translation and the x angle, so seeds 1 and 2 give factors with x angles of 0.3 and 0.6 radians.
Matrix4x4f SomeTRS(float seed)
{
    Matrix4x4f m;
    m.SetTranslationRotationScale(Vector3f(seed, 2, 3), EulerToQuaternion(Vector3f(0.3f * seed, 0.5f, -0.7f), kOrderZXY), Vector3f(1, 2, 3));
    return m;
}

void BM_Matrix4x4Product(benchmark::State& state)
{
    Matrix4x4f a = SomeTRS(1.0f), b = SomeTRS(2.0f), out;
    for (auto _ : state)
    {
        // Makes the compiler assume that a may have changed, so the product cannot be computed
        // once and hoisted out of the loop. Hiding one factor is enough, since the result depends
        // on both.
        benchmark::DoNotOptimize(a);
        Matrix4x4Product(a, b, out);
        // Counts as a use of out; otherwise the stores could be dropped as dead.
        benchmark::DoNotOptimize(out);
    }
}

// Calls the SSE2 routine by name on the raw arrays. In a build without __SSE2__ the benchmark
// stays registered but reports an error in place of a time.
void BM_Matrix4x4ProductSse2Emulated(benchmark::State& state)
{
#if defined(__SSE2__)
    Matrix4x4f a = SomeTRS(1.0f), b = SomeTRS(2.0f), out;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(a);
        math_detail::Matrix4x4ProductSse2(a.m_Data, b.m_Data, out.m_Data);
        benchmark::DoNotOptimize(out);
    }
#else
    state.SkipWithError("no SSE2");
#endif
}

void BM_Matrix4x4ProductScalarFmaf(benchmark::State& state)
{
    Matrix4x4f a = SomeTRS(1.0f), b = SomeTRS(2.0f), out;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(a);
        math_detail::Matrix4x4ProductReference(a.m_Data, b.m_Data, out.m_Data);
        benchmark::DoNotOptimize(out);
    }
}

// Baseline: the naive triple loop without fused multiply-adds.
void BM_Matrix4x4ProductNaive(benchmark::State& state)
{
    Matrix4x4f a = SomeTRS(1.0f), b = SomeTRS(2.0f), out;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(a);
        // Storage is column-major: row r of column c sits at 4 * c + r. For c = 2, r = 1 this
        // writes out[9] = a[1] * b[8] + a[5] * b[9] + a[9] * b[10] + a[13] * b[11].
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                out.m_Data[4 * c + r] = a.m_Data[r] * b.m_Data[4 * c] + a.m_Data[4 + r] * b.m_Data[4 * c + 1] +
                                        a.m_Data[8 + r] * b.m_Data[4 * c + 2] + a.m_Data[12 + r] * b.m_Data[4 * c + 3];
        benchmark::DoNotOptimize(out);
    }
}

// Uses the same inputs as the full products, so the times compare directly.
void BM_MultiplyAffine(benchmark::State& state)
{
    Matrix4x4f a = SomeTRS(1.0f), b = SomeTRS(2.0f), out;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(a);
        MultiplyAffine(a, b, out);
        benchmark::DoNotOptimize(out);
    }
}

void BM_InvertMatrix4x4Full(benchmark::State& state)
{
    Matrix4x4f m = SomeTRS(1.0f), out;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(m);
        // The returned value is kept alive as well as the matrix, so neither half of the work can
        // be removed.
        benchmark::DoNotOptimize(InvertMatrix4x4Full(m, out));
        benchmark::DoNotOptimize(out);
    }
}

void BM_InvertMatrix3x3Of4x4(benchmark::State& state)
{
    Matrix4x4f m = SomeTRS(1.0f), out;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(m);
        benchmark::DoNotOptimize(InvertMatrix3x3Of4x4(m, out));
        benchmark::DoNotOptimize(out);
    }
}

void BM_EulerToQuaternion(benchmark::State& state)
{
    Vector3f angles(0.3f, -1.1f, 2.0f);
    // The order is read once, outside the timed loop, from the argument given at registration.
    const int order = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(angles);
        benchmark::DoNotOptimize(EulerToQuaternion(angles, order));
    }
}

void BM_QuaternionToEuler(benchmark::State& state)
{
    // In this order x is the middle axis. Its angle of 0.3 is far from pi/2, so the ordinary
    // branch is timed and not the gimbal-lock one.
    Quaternionf q = EulerToQuaternion(Vector3f(0.3f, -1.1f, 2.0f), kOrderZXY);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(q);
        benchmark::DoNotOptimize(QuaternionToEuler(q, kOrderZXY));
    }
}

void BM_Slerp(benchmark::State& state)
{
    Quaternionf a = EulerToQuaternion(Vector3f(0.3f, -1.1f, 2.0f), kOrderZXY);
    Quaternionf b = EulerToQuaternion(Vector3f(-0.3f, 1.1f, 0.5f), kOrderZXY);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(Slerp(a, b, 0.3f));
    }
}
}

BENCHMARK(BM_Matrix4x4Product);
BENCHMARK(BM_Matrix4x4ProductSse2Emulated);
BENCHMARK(BM_Matrix4x4ProductScalarFmaf);
BENCHMARK(BM_Matrix4x4ProductNaive);
BENCHMARK(BM_MultiplyAffine);
BENCHMARK(BM_InvertMatrix4x4Full);
BENCHMARK(BM_InvertMatrix3x3Of4x4);
// Each Arg yields its own result row, here for orders 0 and 4.
BENCHMARK(BM_EulerToQuaternion)->Arg(kOrderXYZ)->Arg(kOrderZXY);
BENCHMARK(BM_QuaternionToEuler);
BENCHMARK(BM_Slerp);
