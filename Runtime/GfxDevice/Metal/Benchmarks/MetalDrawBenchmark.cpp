// One material draw (the pass's programs and value stream applied, a small vertex buffer drawn) on the Metal
// device, with its pipeline cached and its constants going into the scratch ring, against the same calls on
// GfxDeviceGLES on Mesa, in one run. Frames are presented (Metal, with the next frame's first draw, which acquires
// the drawable) or the GL queue flushed every 256 draws, outside the timing. Argument 1: the constants alternate
// between two values, so every draw sends its own (argument 0: equal values, which both back ends send once).
#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>
#include "Platform/EGL/EaglContext.h"
#include "Platform/MetalKit/Tests/MetalKitTestSupport.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/Metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/Metal/Benchmarks/MetalBenchmarkDevice.h"
#include "Runtime/GfxDevice/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/OpenGLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/VertexChannels.h"

namespace
{
// Both stages are in one text, separated by the VERTEX and FRAGMENT branches, so the OpenGL ES run
// needs one program and passes no separate fragment program.
const char* const kGlslProgram =
    "#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\nin vec4 in_COLOR0;\nuniform vec4 scaleOffset;\nout vec4 c0;\n"
    "void main() { gl_Position = vec4(in_POSITION0.xy * scaleOffset.xy + scaleOffset.zw, 0.5, 1.0); c0 = in_COLOR0; }\n#endif\n"
    "#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\nin vec4 c0;\nout vec4 c;\nvoid main() { c = c0; }\n#endif\n";

// Two triangles forming a red square from -1 to 1. A vertex is six floats, two of position and
// four of colour, which makes the 24 byte stride in DrawOnce and the offsets in QuadLayout.
const float kQuad[] = {-1, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0, 1, -1, -1, 1, 0, 0, 1, -1, -1, 1, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1, -1, 1, 0, 0, 1};

// A value stream of one float4: in a constant buffer (Metal) or loose (OpenGL ES).
std::vector<uint8_t> Stream(bool constantBuffer, float offset = 0.1f)
{
    std::vector<uint8_t> out;
    auto word = [&](int32_t v) { out.insert(out.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); };
    // Scale in the first two components, offset in the last two: with the default offset the
    // square's x range of -1..1 becomes -0.4..0.6, and with 0.2 it becomes -0.3..0.7.
    const float value[4] = {0.5f, 0.5f, offset, 0.0f};
    // The one difference between the two forms is this leading word: 40 bytes with it, 36 without.
    if (constantBuffer)
        word(0xFFFF);
    word(1 << 16 | 0);
    out.insert(out.end(), reinterpret_cast<const uint8_t*>(value), reinterpret_cast<const uint8_t*>(value) + 16);
    word(0xFFFF);
    word(0);
    word(-1);
    word(0);
    return out;
}

// Both benchmarks time this same function, so a change here affects both sides alike. The device
// is passed twice because the shaders are set through one interface and the draw goes through the
// other.
void DrawOnce(GfxDevice& device, GfxThreadableDevice& threadable, GpuProgram* vertex, GpuProgram* fragment, const GpuProgramParamTable* table,
              const std::vector<uint8_t>& stream, GfxBuffer* vertices, VertexDeclaration* declaration)
{
    GfxShaderPrograms programs;
    programs.programs[kShaderStageVertex] = vertex;
    programs.programs[kShaderStageFragment] = fragment;
    const GpuProgramParamTable* tables[kShaderStageCount] = {};
    // Only the vertex stage has constants; the fragment entries stay null. The stream is passed as
    // a bare pointer, so the vector must outlive the call.
    tables[kShaderStageVertex] = table;
    const uint8_t* streams[kShaderStageCount] = {};
    streams[kShaderStageVertex] = stream.data();
    threadable.SetShadersThreadable(programs, tables, streams);
    VertexStreamSource source{vertices, 24};
    DrawBuffersRange range;
    range.vertexCount = 6;
    device.DrawBuffers(nullptr, &source, 1, &range, 1, declaration, 0x5);
}

VertexChannelLayout QuadLayout()
{
    VertexChannelLayout layout;
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, 0, 2};
    // Colour begins at byte 8, after two position floats, in the same stream 0. Format 0 is float.
    layout.channels[kShaderChannelColor] = ChannelInfo{0, 8, 0, 4};
    return layout;
}

void BM_MetalMaterialDraw(benchmark::State& state)
{
    // Declared first and so destroyed last: the buffer and the programs are released at the end of
    // the function while the device still exists.
    MetalBenchmarkDevice metal;
    GfxDeviceMetal* device = metal.device;
    MTKDevice* layer = metal.layer;
    if (device == nullptr)
    {
        state.SkipWithError("no Vulkan device runs the layer");
        return;
    }
    // Comes after the device check, so the early return has no Cleanup to make up for.
    ShaderPropertyNames::Initialize();
    const std::string vertexText = metalkit_test::RegisterBuiltShader("constant.vert", kMTKFunctionTypeVertex);
    const std::string fragmentText = metalkit_test::RegisterBuiltShader("solid.frag", kMTKFunctionTypeFragment);
    GpuProgramMetal* vertex = GpuProgramMetal::CreateFromSource(layer, 1, vertexText.data(), vertexText.size(), "main0");
    GpuProgramMetal* fragment = GpuProgramMetal::CreateFromSource(layer, 2, fragmentText.data(), fragmentText.size(), "main0");
    vertex->channelLocations[kShaderChannelVertex] = 0;
    vertex->channelLocations[kShaderChannelColor] = 1;
    GpuProgramParamTable* table = new GpuProgramParamTable();
    // The 16 byte buffer holds exactly the one float4 at offset 0, which is the value Stream(true)
    // carries. A change to either has to be made in both.
    const int cb = table->AddConstantBuffer("VGlobals", 0, 16, kConstantBufferOrdinary);
    table->AddVectorParam("scaleOffset", 0, 0, kShaderParamFloat, 4, cb, nullptr);
    table->ComputeStreamSize();
    // With argument 0 both streams are equal; with argument 1 the second has offset 0.2 instead of
    // 0.1.
    const std::vector<uint8_t> streams[2] = {Stream(true), Stream(true, state.range(0) != 0 ? 0.2f : 0.1f)};
    const std::vector<uint8_t>& stream = streams[0];
    GfxBufferDesc desc;
    desc.size = sizeof(kQuad);
    desc.target = kGfxBufferTargetVertex;
    GfxBuffer* vertices = device->CreateBuffer(desc, kQuad, 0);
    VertexDeclaration* declaration = device->GetVertexDeclaration(QuadLayout());
    // A frame's first draw acquires the drawable and opens the pass (per frame, not per draw): it runs untimed.
    device->BeginFrame();
    DrawOnce(*device, *device, vertex, fragment, table, stream, vertices, declaration);
    int64_t count = 0;
    for (auto _ : state)
    {
        // count is still the number of timed draws before this one, so even draws take the first
        // stream and odd draws the second.
        DrawOnce(*device, *device, vertex, fragment, table, streams[count & 1], vertices, declaration);
        // 256 is even, so a frame change does not disturb the alternation of the streams.
        if (++count % 256 == 0)
        {
            state.PauseTiming();
            device->EndFrame();
            device->PresentFrame();
            device->BeginFrame();
            // Belongs to the untimed part: it takes the new frame's start-up cost before the timer
            // resumes.
            DrawOnce(*device, *device, vertex, fragment, table, stream, vertices, declaration);
            state.ResumeTiming();
        }
    }
    // A frame is open whenever the loop ends, even right after a multiple of 256, so it is closed
    // and presented here.
    device->EndFrame();
    device->PresentFrame();
    // The explicit deletions precede the destructor of metal, which takes the device away.
    device->DeleteBuffer(vertices);
    delete table;
    VELMO_DELETE(vertex, kMemShader);
    VELMO_DELETE(fragment, kMemShader);
    ShaderPropertyNames::Cleanup();
}

void BM_GLESMaterialDraw(benchmark::State& state)
{
    if (!EaglContext::OpenDisplay(false))
    {
        state.SkipWithError("no EGL display");
        return;
    }
    EaglContext* context = EaglContext::Create(kEaglAPIOpenGLES3, nullptr);
    if (context == nullptr || !EaglContext::SetCurrentContext(context))
    {
        state.SkipWithError("no OpenGL ES 3 context");
        return;
    }
    InstallGfxDeviceGLES();
    GfxDeviceGLES* device = static_cast<GfxDeviceGLES*>(CreateGfxDeviceGLES(kRendererOpenGLES3));
    SetGfxDevice(device);
    SetApiGfxDevice(device);
    // 16x16 is also the default size of the Metal benchmark's display, so both sides fill the same
    // number of pixels.
    RenderSurfaceHandle color = device->CreateRenderColorSurface(device->CreateTextureID(), 16, 16, 1, 1, 2, 0, 0);
    RenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    device->SetRenderTargets(setup);
    GlslProgramCreateInfo info;
    GlslGpuProgramGLES* program = static_cast<GlslGpuProgramGLES*>(
        device->CreateGpuProgram(GraphicsCapsInstance().gles.supportedShaderTypes[0], kGlslProgram, strlen(kGlslProgram), &info));
    // The uniform is loose in the GLSL text, hence the form without the leading word; the values
    // are those of the Metal run.
    const std::vector<uint8_t> streams[2] = {Stream(false), Stream(false, state.range(0) != 0 ? 0.2f : 0.1f)};
    GfxBufferDesc desc;
    desc.size = sizeof(kQuad);
    desc.target = kGfxBufferTargetVertex;
    GfxBuffer* vertices = device->CreateBuffer(desc, kQuad, 0);
    VertexDeclaration* declaration = device->GetVertexDeclaration(QuadLayout());
    int64_t count = 0;
    for (auto _ : state)
    {
        // The parameter table comes from the program itself, whereas the Metal benchmark builds
        // its own by hand.
        DrawOnce(*device, *device, program, nullptr, &program->GetParams(), streams[count & 1], vertices, declaration);
        if (++count % 256 == 0)
        {
            state.PauseTiming();
            // Flushing with the timer paused keeps the queued work of 256 draws out of the result.
            device->GL().Submit(1);
            state.ResumeTiming();
        }
    }
    // Flushes the draws made since the last multiple of 256.
    device->GL().Submit(1);
}
}  // namespace

// Both benchmarks run with the same arguments and unit, so their rows can be compared pair by
// pair.
BENCHMARK(BM_MetalMaterialDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GLESMaterialDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
