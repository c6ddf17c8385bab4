// Welding 65,536 positions, half of them repeats, against the obvious map from position to number.
#include <benchmark/benchmark.h>
#include <cstring>
#include <random>
#include <unordered_map>
#include "Runtime/Player/VertexWelding.h"

namespace
{
// The fixed seed gives both benchmarks the same positions on each run, so their times can be
// compared.
dynamic_array<Vector3f> HalfRepeatedPositions()
{
    std::mt19937 random(107);
    std::uniform_real_distribution<float> coordinate(-100.0f, 100.0f);
    dynamic_array<Vector3f> distinct(kMemTempAlloc);
    for (size_t i = 0; i < kMaxWeldVertices / 2; ++i)
        distinct.push_back(Vector3f{coordinate(random), coordinate(random), coordinate(random)});
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    // The first 32,768 positions are the distinct ones in order; the other 32,768 are random picks
    // from them.
    for (size_t i = 0; i < kMaxWeldVertices; ++i)
        positions.push_back(distinct[i < distinct.size() ? i : random() % distinct.size()]);
    return positions;
}

struct PositionKey
{
    float x, y, z;
    bool operator==(const PositionKey& o) const { return x == o.x && y == o.y && z == o.z; }
};
struct PositionHash
{
    size_t operator()(const PositionKey& k) const
    {
        // Copying the bytes reads the floats' bits without breaking the aliasing rules; three
        // floats fill the key without padding.
        uint32_t b[3];
        memcpy(b, &k, sizeof(b));
        // A well-mixed hash, so the baseline is not slowed by collisions.
        uint64_t h = b[0] * 0x9E3779B97F4A7C15ull ^ b[1] * 0xC2B2AE3D27D4EB4Full ^ b[2] * 0x165667B19E3779F9ull;
        // Folds the high bits into the low ones, which a bucket index may depend on.
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

void WeldInPlace(benchmark::State& state)
{
    const dynamic_array<Vector3f> source = HalfRepeatedPositions();
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<uint16_t> indices(kMemTempAlloc), remap(kMemTempAlloc);
    for (auto _ : state)
    {
        // Welding shortens the array in place, so each pass needs a fresh copy. The copy is timed
        // here and in the map version alike.
        positions = source;
        benchmark::DoNotOptimize(WeldVertexPositions(positions, indices, remap));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(source.size()));
}
BENCHMARK(WeldInPlace);

void WeldWithUnorderedMap(benchmark::State& state)
{
    const dynamic_array<Vector3f> source = HalfRepeatedPositions();
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<uint16_t> remap(kMemTempAlloc);
    for (auto _ : state)
    {
        positions = source;
        remap.resize_uninitialized(positions.size());
        std::unordered_map<PositionKey, uint16_t, PositionHash> seen;
        // Room for the worst case up front keeps rehashing out of the loop.
        seen.reserve(positions.size());
        size_t kept = 0;
        for (size_t i = 0; i < positions.size(); ++i)
        {
            const Vector3f v = positions[i];
            // emplace leaves an existing entry alone, so a repeat gets the number of its first
            // occurrence. Positions A, B, A give the remap 0, 1, 0 and kept ends at 2. With 65,536
            // positions the highest number is 65,535, which still fits in 16 bits.
            const auto [it, added] = seen.emplace(PositionKey{v.x, v.y, v.z}, static_cast<uint16_t>(kept));
            remap[i] = it->second;
            // kept never passes i, so this write cannot overwrite a position that is still to be
            // read.
            if (added)
                positions[kept++] = v;
        }
        positions.resize_uninitialized(kept);
        benchmark::DoNotOptimize(positions.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(source.size()));
}
BENCHMARK(WeldWithUnorderedMap);
}


