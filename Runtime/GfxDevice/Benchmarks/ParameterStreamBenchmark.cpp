// Writing a per-draw parameter value stream for a table of 8 vectors, 4 matrices and 4 textures, against a
// memcpy of the finished stream. The "reallocations" counter shows that no call allocates once the
// buffer has grown to the stream size.
#include <benchmark/benchmark.h>
#include <cstring>
#include <string>
#include "Runtime/GfxDevice/BuiltinShaderValues.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"

namespace
{
struct Fixture
{
    Fixture() : local(kMemShader), global(kMemShader)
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
        table.ComputeStreamSize();
        table.WriteValueStream(&local, &global, builtins, finished, 0, nullptr, nullptr);
    }
    GpuProgramParamTable table;
    ShaderPropertySheet local;
    ShaderPropertySheet global;
    BuiltinShaderValues builtins;
    dynamic_array<uint8_t> finished;
};

Fixture& Shared()
{
    static Fixture s_Fixture;
    return s_Fixture;
}

void BM_WriteValueStream(benchmark::State& state)
{
    Fixture& f = Shared();
    dynamic_array<uint8_t> out;
    const uint8_t* storage = nullptr;
    int64_t reallocations = -1;
    for (auto _ : state)
    {
        out.resize_uninitialized(0);
        f.table.WriteValueStream(&f.local, &f.global, f.builtins, out, 0, nullptr, nullptr);
        if (out.data() != storage)
        {
            storage = out.data();
            ++reallocations;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["reallocations"] = double(reallocations);
    state.counters["bytes"] = double(out.size());
}
BENCHMARK(BM_WriteValueStream);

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
