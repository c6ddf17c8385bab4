// Writing a per-draw parameter value stream for a table of 8 vectors, 4 matrices and 4 textures, against a
// memcpy of the finished stream; and the same table drawn with two materials in turn (each with its own
// sheet, of different layouts) against one material, the floor. The "reallocations" counter shows that no
// call allocates once the buffer has grown to the stream size; "allocations" counts every engine allocation
// of the timed loop.
#include <benchmark/benchmark.h>
#include <cstring>
#include <string>
#include "Runtime/Foundation/Memory/EngineAllocationCount.h"
#include "Runtime/GfxDevice/BuiltinShaderValues.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"

namespace
{
struct Fixture
{
    Fixture() : local(kMemShader), other(kMemShader), global(kMemShader)
    {
        ShaderPropertyNames::Initialize();
        for (int i = 0; i < 8; ++i)
        {
            std::string name = "_Vector" + std::to_string(i);
            table.AddVectorParam(name.c_str(), i, 0, kShaderParamFloat, 4, -1, nullptr);
            (i % 2 == 0 ? local : global).StoreVector(ShaderPropertyIdForName(name.c_str()), Vector4f(float(i), 1, 2, 3), 0);
        }
        for (int i = 0; i < 4; ++i)
        {
            std::string name = "_Matrix" + std::to_string(i);
            table.AddMatrixParam(name.c_str(), 8 + i, 0, kShaderParamFloat, 4, 4, -1, nullptr);
            local.StoreMatrix(ShaderPropertyIdForName(name.c_str()), Matrix4x4f::identity, 0);
            std::string texture = "_Texture" + std::to_string(i);
            table.AddTextureParam(texture.c_str(), i, i, 2, nullptr);
            local.StoreTextureId(TexturePropertyNames(ShaderPropertyIdForName(texture.c_str())), 100 + i, 4, 4, 0.25f, 0.25f);
        }
        // The second material: the same properties stored in another order, one more vector and no
        // third texture, so its layout differs from the first one's.
        for (int i = 3; i >= 0; --i)
        {
            std::string texture = "_Texture" + std::to_string(i);
            if (i != 2)
                other.StoreTextureId(TexturePropertyNames(ShaderPropertyIdForName(texture.c_str())), 200 + i, 4, 4, 0.25f, 0.25f);
            other.StoreMatrix(ShaderPropertyIdForName(("_Matrix" + std::to_string(i)).c_str()), Matrix4x4f::identity, 0);
        }
        for (int i = 7; i >= 0; i -= 2)
            other.StoreVector(ShaderPropertyIdForName(("_Vector" + std::to_string(i - 1)).c_str()), Vector4f(float(i), 4, 5, 6), 0);
        other.StoreVector(ShaderPropertyIdForName("_Vector1"), Vector4f(9, 9, 9, 9), 0);
        table.ComputeStreamSize();
        table.WriteValueStream(&local, &global, builtins, finished, 0, nullptr, nullptr);
    }
    GpuProgramParamTable table;
    ShaderPropertySheet local;
    ShaderPropertySheet other;
    ShaderPropertySheet global;
    BuiltinShaderValues builtins;
    dynamic_array<uint8_t> finished;
};

Fixture& Shared()
{
    static Fixture s_Fixture;
    return s_Fixture;
}

// Writes draws in turn from the given material sheets.
void WriteInTurn(benchmark::State& state, const ShaderPropertySheet* const* sheets, int count)
{
    Fixture& f = Shared();
    dynamic_array<uint8_t> out;
    const uint8_t* storage = nullptr;
    int64_t reallocations = -1;
    for (int i = 0; i < count; ++i)
        f.table.WriteValueStream(sheets[i], &f.global, f.builtins, out, 0, nullptr, nullptr);
    int next = 0;
    const uint64_t allocationsBefore = EngineAllocationCount();
    for (auto _ : state)
    {
        out.resize_uninitialized(0);
        f.table.WriteValueStream(sheets[next], &f.global, f.builtins, out, 0, nullptr, nullptr);
        next = next + 1 == count ? 0 : next + 1;
        if (out.data() != storage)
        {
            storage = out.data();
            ++reallocations;
        }
        benchmark::DoNotOptimize(out.data());
    }
    const uint64_t allocations = EngineAllocationCount() - allocationsBefore;
    state.counters["reallocations"] = double(reallocations);
    state.counters["allocationsPerWrite"] = state.iterations() > 0 ? double(allocations) / double(state.iterations()) : 0.0;
    state.counters["bytes"] = double(out.size());
}

void BM_WriteValueStream(benchmark::State& state)
{
    const ShaderPropertySheet* sheets[1] = {&Shared().local};
    WriteInTurn(state, sheets, 1);
}
BENCHMARK(BM_WriteValueStream);

void BM_WriteValueStreamTwoMaterialsInTurn(benchmark::State& state)
{
    const ShaderPropertySheet* sheets[2] = {&Shared().local, &Shared().other};
    WriteInTurn(state, sheets, 2);
}
BENCHMARK(BM_WriteValueStreamTwoMaterialsInTurn);

void BM_MemcpyFinishedStream(benchmark::State& state)
{
    Fixture& f = Shared();
    dynamic_array<uint8_t> out;
    out.resize_uninitialized(f.finished.size());
    for (auto _ : state)
    {
        std::memcpy(out.data(), f.finished.data(), f.finished.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = double(f.finished.size());
}
BENCHMARK(BM_MemcpyFinishedStream);
}  // namespace
