// The line geometry builder against the least work a strip through the same points takes: each point mapped
// into the build space and out again, two vertices written across a fixed side with its colour and u. The builder
// adds the segment lengths, sides, miters, the width curve and the gradient on top, from one temporary block per
// build.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/Lines/LineGeometryBuilder.h"

namespace
{
std::vector<Vector3f> Zigzag(int count)
{
    std::vector<Vector3f> points;
    for (int i = 0; i < count; ++i)
        points.push_back(Vector3f(float(i) * 0.5f, (i % 2) != 0 ? 0.4f : -0.4f, 5.0f));
    return points;
}

Matrix4x4f Camera()
{
    Matrix4x4f m;
    m.SetTranslation(Vector3f(0.3f, -0.2f, 10.0f));
    return m;
}

void BM_LineGeometryBuild(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::vector<Vector3f> points = Zigzag(count);
    LineParameters* parameters = LineParameters::Create(kMemRenderer);
    const GradientColorKey colors[2] = {{ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    parameters->colorGradient.SetColorKeys(colors, 2);
    parameters->widthCurve.InsertKeyframe(Keyframe(1.0f, 0.25f));
    const Matrix4x4f in = Camera();
    Matrix4x4f out;
    InvertMatrix3x3Of4x4(in, out);
    std::vector<uint8_t> vertices(size_t(LineVertexCount(*parameters, uint32_t(count), false)) * kLineVertexStridePlain);
    for (auto _ : state)
    {
        uint8_t* end = LineGeometryBuilder::Build(vertices.data(), *parameters, in, out, points.data(), uint32_t(count), false);
        benchmark::DoNotOptimize(end);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
    parameters->Release();
}

void BM_FixedSideStripBaseline(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::vector<Vector3f> points = Zigzag(count);
    const Matrix4x4f in = Camera();
    Matrix4x4f out;
    InvertMatrix3x3Of4x4(in, out);
    std::vector<uint8_t> vertices(size_t(count) * 2 * kLineVertexStridePlain);
    const ColorRGBA32 color(255, 0, 0, 255);
    for (auto _ : state)
    {
        uint8_t* cursor = vertices.data();
        for (int i = 0; i < count; ++i)
        {
            const Vector3f p = in.MultiplyPoint3(points[size_t(i)]);
            const float u = float(i) / float(count - 1);
            for (int side = 0; side < 2; ++side)
            {
                const Vector3f position = out.MultiplyPoint3(Vector3f(p.x, p.y + (side != 0 ? 0.5f : -0.5f), p.z));
                const float uv[2] = {u, side != 0 ? 0.0f : 1.0f};
                std::memcpy(cursor, &position, 12);
                std::memcpy(cursor + 12, &color, 4);
                std::memcpy(cursor + 16, uv, 8);
                cursor += kLineVertexStridePlain;
            }
        }
        benchmark::DoNotOptimize(cursor);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
}  // namespace

BENCHMARK(BM_LineGeometryBuild)->Arg(16)->Arg(256);
BENCHMARK(BM_FixedSideStripBaseline)->Arg(16)->Arg(256);
