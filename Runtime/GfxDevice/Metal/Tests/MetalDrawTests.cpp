// Draws on the Metal device: each draw sends its own constants (written from the pass's value stream), CPU
// indirect draws read their arguments from the compute buffer's data and refuse arguments outside it, and a
// random-write index past the last is warned about.
#include <cstring>
#include <functional>
#include <vector>
#include "Platform/MetalKit/Tests/MetalKitTestSupport.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/Metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/Metal/Tests/MetalDeviceTestSupport.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/VertexChannels.h"

namespace
{
using metal_device_test::Console;
using metal_device_test::MetalDeviceTest;

// The value stream of a table of one constant buffer holding one float4: an empty loose block, the buffer's entry,
// no textures, no buffers, no tail.
std::vector<uint8_t> StreamWith(const float (&value)[4])
{
    std::vector<uint8_t> out;
    auto word = [&](int32_t v) { out.insert(out.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); };
    word(0xFFFF);
    word(1 << 16 | 0);
    out.insert(out.end(), reinterpret_cast<const uint8_t*>(value), reinterpret_cast<const uint8_t*>(value) + 16);
    word(0xFFFF);
    word(0);
    word(-1);
    word(0);
    return out;
}

class MetalDraws : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        ShaderPropertyNames::Initialize();
        MetalDeviceTest::SetUp();
        if (device == nullptr)
            return;
        const std::string vertexText = metalkit_test::RegisterBuiltShader("constant.vert", kMTKFunctionTypeVertex);
        const std::string fragmentText = metalkit_test::RegisterBuiltShader("solid.frag", kMTKFunctionTypeFragment);
        vertex = GpuProgramMetal::CreateFromSource(layerDevice, 1, vertexText.data(), vertexText.size(), "main0");
        fragment = GpuProgramMetal::CreateFromSource(layerDevice, 2, fragmentText.data(), fragmentText.size(), "main0");
        vertex->channelLocations[kShaderChannelVertex] = 0;
        vertex->channelLocations[kShaderChannelColor] = 1;
        const int cb = vertexTable.AddConstantBuffer("VGlobals", 0, 16, kConstantBufferOrdinary);
        vertexTable.AddVectorParam("scaleOffset", 0, 0, kShaderParamFloat, 4, cb, nullptr);
        vertexTable.ComputeStreamSize();
        VertexChannelLayout layout;
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, 0, 2};
        layout.channels[kShaderChannelColor] = ChannelInfo{0, 8, 0, 4};
        declaration = device->GetVertexDeclaration(layout);
        // A full-target quad in red.
        const float quad[] = {-1, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0, 1, -1, -1, 1, 0, 0, 1, -1, -1, 1, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1, -1, 1, 0, 0, 1};
        GfxBufferDesc desc;
        desc.size = sizeof(quad);
        desc.target = kGfxBufferTargetVertex;
        vertices = device->CreateBuffer(desc, quad, 0);
    }
    void TearDown() override
    {
        if (device != nullptr)
            device->DeleteBuffer(vertices);
        DestroyDevice();
        VELMO_DELETE(vertex, kMemShader);
        VELMO_DELETE(fragment, kMemShader);
        MetalDeviceTest::TearDown();
        ShaderPropertyNames::Cleanup();
    }
    void Apply(const float (&scaleOffset)[4])
    {
        GfxShaderPrograms programs;
        programs.programs[kShaderStageVertex] = vertex;
        programs.programs[kShaderStageFragment] = fragment;
        const GpuProgramParamTable* tables[kShaderStageCount] = {};
        tables[kShaderStageVertex] = &vertexTable;
        m_Stream = StreamWith(scaleOffset);
        const uint8_t* streams[kShaderStageCount] = {};
        streams[kShaderStageVertex] = m_Stream.data();
        device->SetShadersThreadable(programs, tables, streams);
    }
    void DrawQuad()
    {
        VertexStreamSource stream{vertices, 24};
        DrawBuffersRange range;
        range.vertexCount = 6;
        device->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, 0x5);
    }
    GpuProgramMetal* vertex = nullptr;
    GpuProgramMetal* fragment = nullptr;
    GpuProgramParamTable vertexTable;
    VertexDeclaration* declaration = nullptr;
    GfxBuffer* vertices = nullptr;
    std::vector<uint8_t> m_Stream;
};

TEST_F(MetalDraws, EachDrawReadsTheConstantsSetForIt)
{
    device->BeginFrame();
    device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    // The quad squeezed into the left quarter, then into the right quarter: each draw keeps its own values.
    const float left[4] = {0.25f, 1.0f, -0.75f, 0.0f};
    const float right[4] = {0.25f, 1.0f, 0.75f, 0.0f};
    Apply(left);
    DrawQuad();
    Apply(right);
    DrawQuad();
    const std::vector<uint8_t> pixels = PresentAndRead();
    ASSERT_FALSE(pixels.empty());
    auto red = [&](uint32_t x) { return pixels[(4 * kWidth + x) * 4 + 2]; };
    EXPECT_EQ(red(1), 255) << "left quarter";
    EXPECT_EQ(red(kWidth - 2), 255) << "right quarter";
    EXPECT_EQ(red(kWidth / 2), 0) << "the middle keeps the clear";
    const std::vector<uint8_t>* block = device->ConstantBlock(0, 0);
    ASSERT_NE(block, nullptr);
    float kept[4];
    memcpy(kept, block->data(), 16);
    EXPECT_EQ(kept[2], 0.75f);
}

TEST_F(MetalDraws, CpuIndirectDrawsReadTheirArgumentsInsideTheBuffer)
{
    GfxBufferDesc desc;
    desc.size = 32;
    desc.target = 0x10;  // a compute kind: registered by id
    desc.computeID = 77;
    const uint32_t arguments[8] = {0, 0, 0, 6, 2, 0, 0, 0};
    GfxBuffer* buffer = device->CreateBuffer(desc, arguments, 0);
    const float whole[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    device->BeginFrame();
    Apply(whole);
    const int before = device->GetFrameStats().counters.drawCalls;
    // (6, 2, 0) at byte 12: six vertices, two instances.
    VertexStreamSource stream{vertices, 24};
    device->DrawBuffersIndirect(nullptr, &stream, 1, declaration, 0, 77, 12);
    EXPECT_EQ(device->GetFrameStats().counters.drawCalls, before + 1);
    EXPECT_EQ(Console().find("indirect draw refused"), std::string::npos) << Console();
    struct Case
    {
        int32_t id;
        uint32_t offset;
    } refused[] = {{77, 24}, {77, 21}, {77, 0xFFFFFFF0u}, {78, 0}, {0, 0}};
    for (const Case& c : refused)
    {
        Console().clear();
        device->DrawBuffersIndirect(nullptr, &stream, 1, declaration, 0, c.id, c.offset);
        device->DrawNullGeometryIndirect(0, c.id, c.offset);
        EXPECT_NE(Console().find("Metal: indirect draw refused"), std::string::npos) << c.id << " at " << c.offset;
    }
    EXPECT_EQ(device->GetFrameStats().counters.drawCalls, before + 1);
    PresentAndRead();
    device->DeleteBuffer(buffer);
}

TEST_F(MetalDraws, ARandomWriteIndexPastTheLastIsWarnedAbout)
{
    device->SetRandomWriteTargetTexture(7, 5);
    EXPECT_TRUE(device->HasActiveRandomWriteTarget());
    Console().clear();
    device->SetRandomWriteTargetBuffer(8, 3);
    EXPECT_NE(Console().find("Random write target index out of bounds"), std::string::npos) << Console();
    device->ClearRandomWriteTargets();
    EXPECT_FALSE(device->HasActiveRandomWriteTarget());
}
}  // namespace

namespace
{
TEST_F(MetalDraws, TwoRangesOfOneDrawBindTheirStreamOnce)
{
    const float whole[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    device->BeginFrame();
    Apply(whole);
    MTKSetCallLogging(true);
    MTKTakeCallLog();
    VertexStreamSource stream{vertices, 24};
    DrawBuffersRange ranges[2];
    ranges[0].vertexCount = 3;
    ranges[1].firstVertex = 3;
    ranges[1].vertexCount = 3;
    device->DrawBuffers(nullptr, &stream, 1, ranges, 2, declaration, 0x5);
    const std::string log = MTKTakeCallLog();
    MTKSetCallLogging(false);
    // The stream sits after the vertex stage's one constant buffer, at index 1.
    size_t bound = 0;
    for (size_t at = log.find("setVertexBuffer 1 "); at != std::string::npos; at = log.find("setVertexBuffer 1 ", at + 1))
        ++bound;
    EXPECT_EQ(bound, 1u) << log;
    EXPECT_NE(log.find("draw 3 at 0"), std::string::npos) << log;
    EXPECT_NE(log.find("draw 3 at 3"), std::string::npos) << log;
    PresentAndRead();
}

// The slots the Metal device leaves to the base device answer its defaults.
TEST_F(MetalDraws, SlotsLeftToTheBaseAnswerItsDefaults)
{
    struct Slot
    {
        const char* name;
        std::function<bool()> answers;
    } slots[] = {
        {"SetShadersMainThread logs and changes nothing",
         [&] {
             const float whole[4] = {1.0f, 1.0f, 0.0f, 0.0f};
             Apply(whole);
             Console().clear();
             device->SetShadersMainThread(GfxShaderPrograms(), nullptr, nullptr);
             return Console().find("Don't call SetShadersMainThread on threadable device!") != std::string::npos &&
                    device->IsShaderActive(kShaderStageVertex);
         }},
        {"CreateGPUSkinPoseBuffer is null", [&] { return device->CreateGPUSkinPoseBuffer() == nullptr; }},
        {"AllocRenderSurface is zeroed with one sample",
         [&] {
             RenderSurfaceBase* surface = device->AllocRenderSurface(true);
             const bool zeroed = surface->samples == 1 && surface->colorSurface && surface->width == 0 && surface->height == 0 &&
                                 surface->textureID == 0 && device->RenderSurfaceStructSize(true) >= sizeof(RenderSurfaceBase);
             device->DeallocRenderSurface(surface);
             return zeroed;
         }},
    };
    for (const Slot& slot : slots)
        EXPECT_TRUE(slot.answers()) << slot.name;
}
}  // namespace
