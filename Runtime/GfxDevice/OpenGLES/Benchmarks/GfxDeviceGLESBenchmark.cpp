// GfxDeviceGLES on Mesa against raw GL in the same run: a tiny indexed DrawBuffers with unchanged
// state against glDrawElements; ApplyProgramParameters of unchanged plain uniforms against the
// glUniform4fv calls they stand for; a frame of 1,000 draws over two programs and two states, with
// the GL state calls it made and the state cache's hit rate; draws of two materials in turn on one program
// (their streams written from the sheets as the shader pass does) against draws of one material. glFinish
// runs outside the timing.
#include <benchmark/benchmark.h>
#include <cstring>
#include <string>
#include <vector>
#include "Platform/EGL/EaglContext.h"
#include "Runtime/Foundation/Memory/EngineAllocationCount.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/OpenGLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/OpenGLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/OpenGLES/ProgramParametersGLES.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/ShaderStageParams.h"

namespace
{
// One text carries both stages, divided by the VERTEX and FRAGMENT defines. The position depends
// on the sum of all eight uniforms, so the GLSL compiler cannot drop one as inactive.
const char* const kProgramA =
    "#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\nuniform vec4 _P0, _P1, _P2, _P3, _P4, _P5, _P6, _P7;\n"
    "void main() { gl_Position = in_POSITION0 * (_P0 + _P1 + _P2 + _P3 + _P4 + _P5 + _P6 + _P7); }\n#endif\n"
    "#ifdef FRAGMENT\n#version 300 es\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n#endif\n";
// This program declares no uniforms, so draws with it leave out the cost of uploading them.
const char* const kProgramB =
    "#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\nvoid main() { gl_Position = in_POSITION0; }\n#endif\n"
    "#ifdef FRAGMENT\n#version 300 es\nout vec4 c;\nvoid main() { c = vec4(0.5); }\n#endif\n";

// Objects shared by all benchmarks here, filled once by Shared(). In programs and streams, index 0
// belongs to kProgramA and 1 to kProgramB; in blends, 0 is opaque and 1 additive.
struct Bench
{
    GfxDeviceGLES* device = nullptr;
    GlslGpuProgramGLES* programs[2] = {};
    std::vector<uint8_t> streams[2];
    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;
    VertexDeclaration* declaration = nullptr;
    uint32_t channelMask = 1;
    const DeviceBlendState* blends[2] = {};
};

// Builds by hand the parameter stream that SetShadersThreadable and ApplyProgramParameters take.
// Each loose parameter gives a 4-byte header and 16 bytes of value, and four closing words follow:
// eight parameters make 8 * 20 + 16 = 176 bytes.
std::vector<uint8_t> StreamFor(const GpuProgramParamTable& table)
{
    std::vector<uint8_t> out;
    auto word = [&](int32_t v) { out.insert(out.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); };
    for (size_t i = 0; i < table.GetLooseParams().size(); ++i)
    {
        // The upper half holds 1 and the lower half the parameter's position in the table, so
        // parameter 3 gives 0x00010003.
        word(int32_t((1 << 16) | int32_t(i)));
        // Over eight parameters these add up to (0.8, 1.6, 2.4, 28). Program A thus turns the
        // corner (1, 1, 0, 1) into (0.8, 1.6, 0, 28), which shrinks the quad to a small patch at
        // the centre of the target.
        const float v[4] = {0.1f, 0.2f, 0.3f, float(i)};
        out.insert(out.end(), reinterpret_cast<const uint8_t*>(v), reinterpret_cast<const uint8_t*>(v) + 16);
    }
    // These words end the stream. A table without loose parameters gives these 16 bytes alone.
    word(0xFFFF);
    word(0);
    word(-1);
    word(0);
    return out;
}

// Sets up the context, device, target, programs and geometry on the first call. A failure of the
// display, context or device is kept as null too, so setup is not tried again and every benchmark
// that asks is skipped.
Bench* Shared()
{
    static Bench* bench = [] {
        // The casts on the early returns are needed because all returns of this lambda must deduce
        // the same type; a bare nullptr would not match Bench*.
        if (!EaglContext::OpenDisplay(false))
            return static_cast<Bench*>(nullptr);
        EaglContext* context = EaglContext::Create(kEaglAPIOpenGLES3, nullptr);
        // The context has to be current before the device is created, as GL calls need one.
        if (context == nullptr || !EaglContext::SetCurrentContext(context))
            return static_cast<Bench*>(nullptr);
        InstallGfxDeviceGLES();
        Bench* b = new Bench();
        b->device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kRendererOpenGLES3));
        if (b->device == nullptr)
            return static_cast<Bench*>(nullptr);
        SetGfxDevice(b->device);
        SetApiGfxDevice(b->device);
        GfxDeviceGLES& d = *b->device;
        RenderSurfaceHandle color = d.CreateRenderColorSurface(d.CreateTextureID(), 16, 16, 1, 1, 2, 0, 0);
        RenderTargetSetup setup;
        setup.color[0] = color;
        setup.colorCount = 1;
        setup.cubemapFace = -1;
        d.SetRenderTargets(setup);
        const int type = GraphicsCapsInstance().gles.supportedShaderTypes[0];
        const char* texts[2] = {kProgramA, kProgramB};
        for (int i = 0; i < 2; ++i)
        {
            GlslProgramCreateInfo info;
            b->programs[i] = static_cast<GlslGpuProgramGLES*>(d.CreateGpuProgram(type, texts[i], strlen(texts[i]), &info));
            // The stream is built once from the program's own table and never changed, so every
            // later Use() of this program passes identical bytes.
            b->streams[i] = StreamFor(b->programs[i]->GetParams());
            b->channelMask = info.channelMask;
        }
        // Each corner is two floats, 8 bytes, which the two-component float layout below and the
        // stride of 8 in Draw() must match. The six indices form two triangles over the four
        // corners.
        const float quad[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
        GfxBufferDesc vdesc;
        vdesc.size = sizeof(quad);
        vdesc.target = kGfxBufferTargetVertex;
        GfxBufferDesc idesc;
        idesc.size = sizeof(idx);
        idesc.target = kGfxBufferTargetIndex;
        b->vertices = d.CreateBuffer(vdesc, quad, 0);
        b->indices = d.CreateBuffer(idesc, idx, 0);
        VertexChannelLayout layout;
        layout.channels[kVertexChannelPosition] = ChannelInfo{0, 0, kChannelFormatFloat, 2};
        b->declaration = d.GetVertexDeclaration(layout);
        GfxBlendState opaque;
        // Differs from the opaque state only in dstBlend, set for every colour target, so going
        // from one to the other is a real state change.
        GfxBlendState additive;
        for (int i = 0; i < kMaxColorRenderTargets; ++i)
            additive.dstBlend[i] = 1;
        b->blends[0] = d.CreateBlendState(opaque);
        b->blends[1] = d.CreateBlendState(additive);
        return b;
    }();
    return bench;
}

// Selects program A (0) or B (1) with its fixed stream. Only the vertex entry is filled, since
// that one program object holds the fragment stage as well; the other tables and streams stay
// null.
void Use(Bench& b, int which)
{
    GfxShaderPrograms programs;
    programs.programs[kShaderStageVertex] = b.programs[which];
    const GpuProgramParamTable* tables[kShaderStageCount] = {};
    tables[kShaderStageVertex] = &b.programs[which]->GetParams();
    const uint8_t* streams[kShaderStageCount] = {};
    streams[kShaderStageVertex] = b.streams[which].data();
    b.device->SetShadersThreadable(programs, tables, streams);
}

// Draws the quad with whatever program and blend state are current, so Use() has to come first.
void Draw(Bench& b)
{
    VertexStreamSource stream;
    stream.buffer = b.vertices;
    stream.stride = 8;
    DrawBuffersRange range;
    range.indexCount = 6;
    range.vertexCount = 4;
    b.device->DrawBuffers(b.indices, &stream, 1, &range, 1, b.declaration, b.channelMask);
}

// Submits on every 256th call with the timer paused, so queued draws do not pile up without limit.
// With 1,000 iterations that is after draws 256, 512 and 768; the last 232 are left to the
// caller's submit after its loop.
void FinishEvery(benchmark::State& state, Bench& b, int64_t& count)
{
    if (++count % 256 != 0)
        return;
    state.PauseTiming();
    b.device->GL().Submit(1);
    state.ResumeTiming();
}

void BM_DrawBuffersTinyIndexed(benchmark::State& state)
{
    Bench* b = Shared();
    if (b == nullptr)
        return state.SkipWithError("no GL context");
    // The first draw after a program change carries the state setup, so it is made before the
    // loop.
    Use(*b, 1);
    Draw(*b);
    int64_t count = 0;
    for (auto _ : state)
    {
        Draw(*b);
        FinishEvery(state, *b, count);
    }
    b->device->GL().Submit(1);
}
BENCHMARK(BM_DrawBuffersTinyIndexed);

void BM_RawDrawElements(benchmark::State& state)
{
    Bench* b = Shared();
    if (b == nullptr)
        return state.SkipWithError("no GL context");
    Use(*b, 1);
    Draw(*b);  // leaves the same program, attributes and index buffer bound
    auto& gl = b->device->GL().gl;
    int64_t count = 0;
    for (auto _ : state)
    {
        // With an index buffer bound, the null pointer means byte offset 0 in that buffer. Count
        // and type match the six uint16_t indices.
        gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        FinishEvery(state, *b, count);
    }
    gl.glFinish();
}
BENCHMARK(BM_RawDrawElements);

void BM_ApplyUnchangedPlainUniforms(benchmark::State& state)
{
    Bench* b = Shared();
    if (b == nullptr)
        return state.SkipWithError("no GL context");
    GlslGpuProgramGLES& program = *b->programs[0];
    const GpuProgramParamTable& table = program.GetParams();
    // Sends the values once, so each call in the loop meets the same bytes again.
    ApplyProgramParameters(*b->device, program, table, b->streams[0].data());
    for (auto _ : state)
    {
        ApplyProgramParameters(*b->device, program, table, b->streams[0].data());
        benchmark::ClobberMemory();
    }
    // BM_RawUniform4fv makes one GL call for each of these, so the two times can be compared per
    // uniform.
    state.counters["uniforms"] = double(table.GetLooseParams().size());
}
BENCHMARK(BM_ApplyUnchangedPlainUniforms);

void BM_RawUniform4fv(benchmark::State& state)
{
    Bench* b = Shared();
    if (b == nullptr)
        return state.SkipWithError("no GL context");
    GlslGpuProgramGLES& program = *b->programs[0];
    const ValueParameterArray& params = program.GetParams().GetLooseParams();
    std::vector<float> values(params.size() * 4);
    for (size_t i = 0; i < params.size(); ++i)
    {
        // The same numbers as in StreamFor(), four floats per parameter, so parameter i starts at
        // values[4 * i].
        const float v[4] = {0.1f, 0.2f, 0.3f, float(i)};
        std::memcpy(&values[4 * i], v, 16);
    }
    auto& gl = b->device->GL().gl;
    // glUniform4fv writes to the program in use, so program A must be current before the loop.
    b->device->GL().UseProgram(program.GLProgram(), false);
    for (auto _ : state)
    {
        for (size_t i = 0; i < params.size(); ++i)
            gl.glUniform4fv(params[i].index, 1, &values[4 * i]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RawUniform4fv);

// Materials of program A: the first holds _P0.._P7; the second other values in reverse order with one
// more property, so its layout differs and every draw uploads its eight uniforms; the third the first's
// values in the second's layout, so only the layouts alternate and the uniform filter sends nothing.
struct MaterialSheets
{
    ShaderPropertySheet first{kMemShader};
    ShaderPropertySheet second{kMemShader};
    ShaderPropertySheet sameValues{kMemShader};
    MaterialSheets()
    {
        // Sheets() is evaluated before Shared(), so the names cannot count on the device setup
        // having run.
        ShaderPropertyNames::Initialize();
        for (int i = 0; i < 8; ++i)
        {
            // For i = 2, first gets _P2 = (0.1, 0.2, 0.3, 2), second gets _P5 = (0.3, 0.2, 0.1,
            // 2), and sameValues gets _P5 = (0.1, 0.2, 0.3, 5), the value first stores for _P5
            // when i is 5.
            first.StoreVector(ShaderPropertyIdForName(("_P" + std::to_string(i)).c_str()), Vector4f(0.1f, 0.2f, 0.3f, float(i)), 0);
            second.StoreVector(ShaderPropertyIdForName(("_P" + std::to_string(7 - i)).c_str()), Vector4f(0.3f, 0.2f, 0.1f, float(i)), 0);
            sameValues.StoreVector(ShaderPropertyIdForName(("_P" + std::to_string(7 - i)).c_str()), Vector4f(0.1f, 0.2f, 0.3f, float(7 - i)), 0);
        }
        second.StoreFloat(ShaderPropertyIdForName("_Unused"), 0, 1.0f);
        sameValues.StoreFloat(ShaderPropertyIdForName("_Unused"), 0, 1.0f);
    }
};

// Draws of program A, the stream of each written from the next of the given sheets.
void DrawMaterialsInTurn(benchmark::State& state, const ShaderPropertySheet* const* sheets, int count)
{
    Bench* b = Shared();
    if (b == nullptr)
        return state.SkipWithError("no GL context");
    ShaderStageEntry entries[kShaderStageCount];
    entries[kShaderStageVertex].program = b->programs[0];
    entries[kShaderStageVertex].parameters = &b->programs[0]->GetParams();
    GfxShaderPrograms programs;
    programs.programs[kShaderStageVertex] = b->programs[0];
    // Declared outside the lambda, so all draws write into one array that is emptied rather than
    // built anew.
    dynamic_array<uint8_t> buffer(kMemShader);
    const GpuProgramParamTable* tables[kShaderStageCount];
    GpuProgram* gpuPrograms[kShaderStageCount];
    const uint8_t* streams[kShaderStageCount];
    auto drawWith = [&](const ShaderPropertySheet* sheet) {
        buffer.resize_uninitialized(0);
        // Fills tables, gpuPrograms and streams, which start out uninitialized, so it has to come
        // before the lines that read them.
        WriteShaderStageParams(buffer, tables, gpuPrograms, streams, entries, sheet, nullptr, b->device->GetBuiltinValues());
        programs.paramTables[kShaderStageVertex] = tables[kShaderStageVertex];
        b->device->SetShadersThreadable(programs, tables, streams);
        Draw(*b);
    };
    // Each sheet is drawn once before the allocation count is read, which keeps first-use
    // allocations out of the result.
    for (int i = 0; i < count; ++i)
        drawWith(sheets[i]);
    int next = 0;
    int64_t drawn = 0;
    const uint64_t allocationsBefore = EngineAllocationCount();
    for (auto _ : state)
    {
        drawWith(sheets[next]);
        // Wraps without a division: two sheets give 0, 1, 0, 1, and a single sheet stays at 0.
        next = next + 1 == count ? 0 : next + 1;
        FinishEvery(state, *b, drawn);
    }
    // Read before the final submit, so that one is not counted. Submits made by FinishEvery()
    // inside the loop are, as pausing the timer does not pause this count.
    const uint64_t allocations = EngineAllocationCount() - allocationsBefore;
    b->device->GL().Submit(1);
    state.counters["allocationsPerDraw"] = state.iterations() > 0 ? double(allocations) / double(state.iterations()) : 0.0;
}

MaterialSheets& Sheets()
{
    static MaterialSheets s_Sheets;
    return s_Sheets;
}

void BM_DrawsOfOneMaterial(benchmark::State& state)
{
    const ShaderPropertySheet* sheets[1] = {&Sheets().first};
    DrawMaterialsInTurn(state, sheets, 1);
}
BENCHMARK(BM_DrawsOfOneMaterial);

void BM_DrawsOfTwoMaterialsInTurn(benchmark::State& state)
{
    const ShaderPropertySheet* sheets[2] = {&Sheets().first, &Sheets().second};
    DrawMaterialsInTurn(state, sheets, 2);
}
BENCHMARK(BM_DrawsOfTwoMaterialsInTurn);

// Compared with one material, this shows the cost of alternating layouts; compared with
// BM_DrawsOfTwoMaterialsInTurn, what uploading changed values adds.
void BM_DrawsOfTwoMaterialsOfEqualValuesInTurn(benchmark::State& state)
{
    const ShaderPropertySheet* sheets[2] = {&Sheets().first, &Sheets().sameValues};
    DrawMaterialsInTurn(state, sheets, 2);
}
BENCHMARK(BM_DrawsOfTwoMaterialsOfEqualValuesInTurn);

// 1,000 draws alternating in runs of 50 between two programs and two blend states: the GL state
// calls the device made (cache misses) against the state changes the frame asked for.
void BM_FrameOf1000Draws(benchmark::State& state)
{
    Bench* b = Shared();
    if (b == nullptr)
        return state.SkipWithError("no GL context");
    GLInterfaceGLES& gl = b->device->GL();
    uint64_t hits = 0, misses = 0, frames = 0;
    // Counting stays on while the frames are timed, because the hit rate needs it.
    gl.SetCountingHits(true);
    for (auto _ : state)
    {
        gl.ResetCounters();
        for (int i = 0; i < 1000; ++i)
        {
            // Draws 0 to 49 use program A, 50 to 99 program B, and so on. The blend state below
            // changes half as often, every 100 draws.
            const int run = (i / 50) & 1;
            Use(*b, run);
            b->device->SetBlendState(b->blends[(i / 100) & 1]);
            Draw(*b);
        }
        // Added up before the submit and reset at the start of each frame, so the work between
        // frames does not enter the totals.
        hits += gl.Counters().hits;
        misses += gl.Counters().misses;
        ++frames;
        state.PauseTiming();
        gl.Submit(1);
        // The pool moves on once per frame, outside the timing.
        DataBufferPoolGLES::Instance().AdvanceFrame();
        state.ResumeTiming();
    }
    gl.SetCountingHits(false);
    state.counters["cacheHitRate"] = hits + misses > 0 ? double(hits) / double(hits + misses) : 0.0;
    state.counters["glStateCallsPerFrame"] = frames > 0 ? double(misses) / double(frames) : 0.0;
    // Per frame, 1000 / 50 = 20 program runs and 1000 / 100 = 10 blend runs. The first draw counts
    // as a change in both, since the frame before ended on program B and the additive state. Keep
    // this in step with the loop's divisors.
    state.counters["stateChangesAsked"] = 20 + 10;
}
BENCHMARK(BM_FrameOf1000Draws)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
