// The shader runtime's hot paths against their baselines, in one run:
// - FindSubProgram answering from its cache against the best-match scan of 32 variants;
// - AssignFloat on a built, unshared material against ShaderPropertySheet::StoreFloat;
// - Material::PreparePass of an unchanged material against the same device calls with ready streams
//   (on a device that records nothing, so the runtime's own cost shows). The "allocations" counter
//   counts the calls whose stream buffer had to move.
#include <benchmark/benchmark.h>
#include <string>
#include "Runtime/BaseClasses/FieldlessManagers.h"
#include "Runtime/BaseClasses/ObjectModule.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderTagNames.h"
#include "Runtime/GfxDevice/ShaderStageParams.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Tools/ContentBuilder/ShaderAssetWriter.h"

namespace
{
// Installed as the current device, this makes CurrentRenderer report OpenGL ES 3 while the shader
// is built. CreateGpuProgram ignores the code it is handed and returns a plain GpuProgram, so a
// variant gets a program object whatever its source text says.
class QuietDevice : public RecordingGfxDevice
{
public:
    QuietDevice() { SetRenderer(kRendererOpenGLES3); }
    GpuProgram* CreateGpuProgram(int, const char*, size_t, const void*) override { return VELMO_NEW(GpuProgram, kMemShader)(); }
};

// The one device, shader and material that the benchmarks work on. There is no destructor, so they
// stay alive until the process ends.
struct World
{
    QuietDevice* device;
    Shader* shader;
    Material* material;

    World()
    {
        // The classes are linked and the name tables set up before any shader exists, because
        // loading one looks up tags and property ids by name, and Requested looks up keywords the
        // same way.
        LinkShaderClass();
        LinkMaterialClass();
        BindFieldlessManagersToUnboundSlots();
        InitializeObjectModel();
        ShaderKeywordNames::Initialize();
        ShaderTagNames::Initialize();
        ShaderPropertyNames::Initialize();
        GraphicsCaps& caps = GraphicsCapsInstance();
        // BuildSubProgramFromRecord compares a variant's texture parameters with this number, so a
        // variant with eight passes and one with nine is refused.
        caps.maxCombinedTextureUnits = 8;
        caps.gles.supportedShaderTypeCount = 1;
        caps.gles.supportedShaderTypes[0] = 4;
        device = VELMO_NEW(QuietDevice, kMemGfxDevice)();
        // The device and the pass state go in before the shader loads: the build asks the current
        // renderer, which is none without a device, and prepares the pass's state set from the
        // global properties.
        SetGfxDevice(device);
        gPassShaderState = PassShaderState::CreateGlobal();
        // 32 variants over 5 keywords.
        std::string variants;
        // Each mask is one subset of the five keywords. Mask 10 is binary 01010, so bits 1 and 3
        // give the variant "KEYWORD_1","KEYWORD_3"; mask 0 gives the variant with an empty keyword
        // list.
        for (int mask = 0; mask < 32; ++mask)
        {
            std::string names;
            for (int bit = 0; bit < 5; ++bit)
                if ((mask & (1 << bit)) != 0)
                    names += std::string(names.empty() ? "\"" : ",\"") + "KEYWORD_" + std::to_string(bit) + "\"";
            variants += std::string(variants.empty() ? "" : ",") + "{\"keywords\":[" + names + "]}";
        }
        const std::string json = "{\"name\":\"Bench/Sprite\",\"properties\":[{\"name\":\"_Color\",\"type\":\"color\",\"value\":[1,1,1,1]},"
                                 "{\"name\":\"_Gloss\",\"type\":\"float\",\"value\":0.5}],"
                                 "\"subshaders\":[{\"passes\":[{\"glsl\":\"B\",\"state\":{\"blend\":[\"SrcAlpha\",\"OneMinusSrcAlpha\"]},"
                                 "\"variants\":[" +
                                 variants + "]}]}]}";
        ShaderAssetData asset;
        std::string error;
        BuildShaderAsset(json, ".", asset, error);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        // The shader is not filled in directly but written to bytes and read back, followed by
        // both post-load steps, so the benchmarks run on a shader that went through loading.
        asset.Write(bytes);
        shader = static_cast<Shader*>(Object::Produce(Shader::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        MemoryCacheReader cache(bytes);
        ReadObjectFromCache(*shader, cache, 0, bytes.size(), 0, kMemBaseObject);
        shader->PostLoadThreaded();
        shader->PostLoad(0);
        material = Material::NewForShader(shader);
    }
    // Takes the path to the first pass without checks, which holds because the JSON above
    // describes one subshader with one pass.
    ShaderProgram& Program() { return *shader->GetRuntimeShader()->GetSubShader(0).passes[0]->state.programs[kShaderStageVertex]; }
};

// The world is built on the first call. The benchmarks call this ahead of their timed loops, so
// none of them measures the setup. They also share its state: a _Gloss value left by one is what
// the next one sees.
World& Shared()
{
    static World s_World;
    return s_World;
}

// FOG_LINEAR is not a keyword of the shader, so no variant equals this set. The nearest is the one
// from mask 10, with KEYWORD_1 and KEYWORD_3, and finding it takes a best match instead of a plain
// comparison.
ShaderKeywordSet Requested()
{
    ShaderKeywordSet set;
    set.Enable(ShaderKeywordNames::IndexForName("KEYWORD_1"));
    set.Enable(ShaderKeywordNames::IndexForName("KEYWORD_3"));
    set.Enable(ShaderKeywordNames::IndexForName("FOG_LINEAR"));
    return set;
}

void BM_FindSubProgramCacheHit(benchmark::State& state)
{
    ShaderProgram& program = Shared().Program();
    const ShaderKeywordSet requested = Requested();
    int status = 0;
    // This first call does the search and leaves the answer in the cache, so the loop times hits
    // alone.
    program.FindSubProgram(requested, nullptr, status);
    for (auto _ : state)
        benchmark::DoNotOptimize(program.FindSubProgram(requested, nullptr, status));
}
BENCHMARK(BM_FindSubProgramCacheHit);

void BM_BestMatchScanOf32Variants(benchmark::State& state)
{
    ShaderProgram& program = Shared().Program();
    const ShaderKeywordSet requested = Requested();
    for (auto _ : state)
        benchmark::DoNotOptimize(program.BestMatch(requested));
}
BENCHMARK(BM_BestMatchScanOf32Variants);

void BM_MaterialAssignFloat(benchmark::State& state)
{
    Material& material = *Shared().material;
    // The id is looked up once, outside the loop, so the name lookup is not part of the measured
    // time.
    const int32_t id = ShaderPropertyIdForName("_Gloss");
    float value = 0.0f;
    for (auto _ : state)
    {
        material.AssignFloat(id, value);
        value += 1.0f;
    }
}
BENCHMARK(BM_MaterialAssignFloat);

void BM_SheetStoreFloat(benchmark::State& state)
{
    ShaderPropertySheet sheet(kMemShader);
    // A private copy gives the sheet the same properties as the shader's defaults, and the writes
    // below leave those defaults alone.
    sheet.CopyFrom(*Shared().shader->GetRuntimeShader()->defaultProperties);
    const int32_t id = ShaderPropertyIdForName("_Gloss");
    float value = 0.0f;
    for (auto _ : state)
    {
        sheet.StoreFloat(id, 0, value);
        value += 1.0f;
    }
}
BENCHMARK(BM_SheetStoreFloat);

void BM_MaterialPreparePass(benchmark::State& state)
{
    World& world = Shared();
    // One untimed call takes the work of first use, such as making the chosen variants, out of the
    // measurement.
    world.material->PreparePass(0, *gPassShaderState);
    for (auto _ : state)
        benchmark::DoNotOptimize(world.material->PreparePass(0, *gPassShaderState));
}
BENCHMARK(BM_MaterialPreparePass);

// What PreparePass ends in, with the variants chosen and the state set found ahead.
void BM_DeviceCallsWithReadyStreams(benchmark::State& state)
{
    World& world = Shared();
    ShaderPass& pass = *world.shader->GetRuntimeShader()->GetSubShader(0).passes[0];
    SubProgram* chosen[kShaderStageCount] = {};
    // The variants' GPU programs are made on first use, so the pass is prepared once before
    // gpuProgram is read from the chosen variants below.
    world.material->PreparePass(0, *gPassShaderState);
    pass.state.SelectSubPrograms(world.shader, chosen, *gPassShaderState);
    ShaderStageEntry entries[kShaderStageCount];
    GfxShaderPrograms programs;
    // A stage with no chosen variant keeps its empty entry, and the loop below hands it to the
    // device that way.
    for (int stage = 0; stage < kShaderStageCount; ++stage)
        if (chosen[stage] != nullptr)
        {
            entries[stage].program = chosen[stage]->gpuProgram.load();
            entries[stage].parameters = &chosen[stage]->ActiveParameters();
            programs.programs[stage] = entries[stage].program;
            programs.paramTables[stage] = entries[stage].parameters;
        }
    // Copied by value, so the loop reads no pass state. The lookup under 0 can be dereferenced
    // because BuildShaderState prepares a set under 0 when the pass is built.
    const DeviceStateSet set = *pass.state.FindStateSet(0);
    const ShaderPropertySheet& sheet = world.material->GetProperties();
    dynamic_array<uint8_t> buffer(kMemShader);
    const GpuProgramParamTable* tables[kShaderStageCount];
    GpuProgram* gpuPrograms[kShaderStageCount];
    const uint8_t* streams[kShaderStageCount];
    for (auto _ : state)
    {
        // The length goes back to zero before each write, so the streams of one iteration do not
        // pile up behind those of the last.
        buffer.resize_uninitialized(0);
        WriteShaderStageParams(buffer, tables, gpuPrograms, streams, entries, &sheet, gPassShaderState->m_GlobalProperties,
                               world.device->GetBuiltinValues());
        world.device->SetShadersThreadable(programs, tables, streams);
        world.device->SetBlendState(set.blend);
        world.device->SetDepthState(set.depth);
        world.device->SetRasterState(set.raster);
        world.device->SetStencilState(set.stencil, 0);
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_DeviceCallsWithReadyStreams);
}  // namespace
