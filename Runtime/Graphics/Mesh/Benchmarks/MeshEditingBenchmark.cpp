// SetVertices and SetIndices of 10,000 vertices on an unshared mesh that keeps its count (no resize, no
// bounds), against memcpy of the same arrays.
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshMessages.h"

namespace
{
// Stays below 65,536 so that each vertex number fits the 16-bit indices the fixture builds.
const uint32_t kVertices = 10000;

struct Fixture
{
    std::vector<Vector3f> positions;
    std::vector<uint16_t> indices;
    Mesh* mesh;
    Fixture()
    {
        EnsureNativeClassesRegistered();
        for (uint32_t i = 0; i < kVertices; ++i)
            positions.push_back(Vector3f(float(i), float(i % 7), float(i % 13)));
        // The bound i + 2 < kVertices leaves out an incomplete last triangle: i ends at 9,996,
        // which gives 3,333 triangles and 9,999 indices, and vertex 9,999 is in none of them.
        for (uint32_t i = 0; i + 2 < kVertices; i += 3)
        {
            indices.push_back(uint16_t(i));
            indices.push_back(uint16_t(i + 1));
            indices.push_back(uint16_t(i + 2));
        }
        mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        // The first fill runs here, untimed, and gives the mesh its final counts; the timed calls
        // then rewrite arrays of the same size.
        mesh->SetVertices(positions.data(), kVertices);
        mesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    }
    // The fixture owns the mesh it produced and deletes it when the benchmark function returns.
    ~Fixture() { DeleteObjectNow(mesh); }
};

void BM_MeshSetVerticesAndIndices(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state)
    {
        f.mesh->SetVertices(f.positions.data(), kVertices);
        f.mesh->SetIndices(f.indices.data(), uint32_t(f.indices.size()), 0, kPrimitiveTriangles, Mesh::kIndices16Bit | Mesh::kKeepSubMeshBounds);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MeshSetVerticesAndIndices);

void BM_BaselineMemcpyOfTheArrays(benchmark::State& state)
{
    Fixture f;
    // Both destinations get their full size before the loop, so the timing holds no allocation.
    std::vector<Vector3f> vertexCopy(kVertices);
    std::vector<uint16_t> indexCopy(f.indices.size());
    for (auto _ : state)
    {
        std::memcpy(vertexCopy.data(), f.positions.data(), kVertices * sizeof(Vector3f));
        std::memcpy(indexCopy.data(), f.indices.data(), f.indices.size() * sizeof(uint16_t));
        // The compiler must assume the copies are read through these pointers; otherwise it could
        // drop both memcpy calls as dead writes.
        benchmark::DoNotOptimize(vertexCopy.data());
        benchmark::DoNotOptimize(indexCopy.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BaselineMemcpyOfTheArrays);
}  // namespace
