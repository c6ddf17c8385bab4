// Draws on the Metal device: each draw sends its own constants (written from the pass's value stream), CPU
// indirect draws read their arguments from the compute buffer's data and refuse arguments outside it, and a
// random-write index past the last is warned about.
#include <cstring>
#include <functional>
#include <iterator>
#include <vector>
#include "Platform/MetalKit/MTKVulkan.h"
#include "Platform/MetalKit/Tests/MetalKitTestSupport.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/Metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/Metal/Tests/MetalDeviceTestSupport.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/MeshData/MeshTopology.h"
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
    // The quad over the whole target, drawn only where the stencil is 0 (no depth test).
    void DrawQuadWhereTheStencilIsZero()
    {
        const float whole[4] = {1.0f, 1.0f, 0.0f, 0.0f};
        GfxStencilState equalZero;
        equalZero.enabled = true;
        equalZero.funcFront = equalZero.funcBack = 3;  // equal
        device->SetStencilState(device->CreateStencilState(equalZero), 0);
        GfxDepthState noDepth;
        noDepth.depthWrite = false;
        noDepth.depthFunc = 8;
        device->SetDepthState(device->CreateDepthState(noDepth));
        Apply(whole);
        DrawQuad();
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

// Bytes equal to those a stage last sent in the frame are bound again from where they were copied (no new region,
// so the layer sees no new offset); changed bytes, or the same ones in a later frame, get a region of their own.
TEST_F(MetalDraws, UnchangedConstantsAreBoundAgainFromWhereTheFrameSentThem)
{
    const uint32_t alignment = uint32_t(layerDevice->vulkan().Properties().limits.minUniformBufferOffsetAlignment);
    const uint32_t step = alignment > 16 ? alignment : 16;
    auto probe = [&] {
        ScratchAllocation allocation;
        device->MainScratch().Allocate(16, &allocation, step);
        const uint32_t at = allocation.offset;
        ReleaseScratchAllocation(allocation);
        return at;
    };
    const float left[4] = {0.25f, 1.0f, -0.75f, 0.0f};
    const float right[4] = {0.25f, 1.0f, 0.75f, 0.0f};
    auto red = [](const std::vector<uint8_t>& pixels, uint32_t x) { return pixels[(4 * kWidth + x) * 4 + 2]; };
    device->BeginFrame();
    device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    Apply(left);
    DrawQuad();
    const uint32_t first = probe();
    Apply(left);
    DrawQuad();
    const uint32_t second = probe();
    EXPECT_EQ(second, first + step) << "the same bytes are not copied again";
    Apply(right);
    DrawQuad();
    EXPECT_EQ(probe(), second + 2 * step) << "changed bytes get a region of their own";
    std::vector<uint8_t> pixels = PresentAndRead();
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(red(pixels, 1), 255) << "left quarter";
    EXPECT_EQ(red(pixels, kWidth - 2), 255) << "right quarter";
    EXPECT_EQ(red(pixels, kWidth / 2), 0) << "the middle keeps the clear";
    // A later frame may reuse the memory the first one sent from: its draws send even the last bytes again.
    device->BeginFrame();
    device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    const uint32_t start = probe();
    Apply(right);
    DrawQuad();
    EXPECT_EQ(probe(), start + 2 * step);
    pixels = PresentAndRead();
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(red(pixels, 1), 0) << "the left quarter keeps the clear";
    EXPECT_EQ(red(pixels, kWidth - 2), 255) << "right quarter";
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

// A range's base vertex moves the streams' offset (100 vertices of 32 bytes: 3200) and the indices are drawn as
// stored; quad indices are drawn as two triangles per quad, over the whole quad.
TEST_F(MetalDraws, TheBaseVertexMovesTheStreamsAndQuadIndicesDrawTwoTrianglesEach)
{
    const uint32_t kStride = 32, kBase = 100;
    std::vector<float> bytes((kBase + 4) * kStride / 4, 0.0f);
    const float corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    for (uint32_t v = 0; v < 4; ++v)
    {
        float* vertex = &bytes[(kBase + v) * kStride / 4];
        vertex[0] = corners[v][0];
        vertex[1] = corners[v][1];
        vertex[2] = 1.0f;  // red, opaque
        vertex[5] = 1.0f;
    }
    GfxBufferDesc desc;
    desc.size = bytes.size() * 4;
    desc.target = kGfxBufferTargetVertex;
    GfxBuffer* far = device->CreateBuffer(desc, bytes.data(), 0);
    const uint16_t quadIndices[8] = {0, 1, 2, 3, 0, 1, 2, 3};
    GfxBufferDesc indexDesc;
    indexDesc.size = sizeof(quadIndices);
    indexDesc.target = kGfxBufferTargetIndex;
    indexDesc.stride = 2;
    GfxBuffer* indices = device->CreateBuffer(indexDesc, quadIndices, 0);

    const float whole[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    device->BeginFrame();
    device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    Apply(whole);
    MTKSetCallLogging(true);
    MTKTakeCallLog();
    const int trianglesBefore = device->GetFrameStats().counters.triangles;
    VertexStreamSource stream{far, kStride};
    DrawBuffersRange range;
    range.topology = kPrimitiveQuads;
    range.indexCount = 8;
    range.baseVertex = int32_t(kBase);
    range.vertexCount = 4;
    device->DrawBuffers(indices, &stream, 1, &range, 1, declaration, 0x5);
    const std::string log = MTKTakeCallLog();
    MTKSetCallLogging(false);
    const size_t offset = static_cast<BufferMetal*>(far)->Allocation().offset + size_t(kBase) * kStride;
    EXPECT_NE(log.find("setVertexBuffer 1 +" + std::to_string(offset)), std::string::npos) << log;
    EXPECT_NE(log.find("drawIndexed 12 base 0"), std::string::npos) << log;
    EXPECT_EQ(device->GetFrameStats().counters.triangles - trianglesBefore, 4) << "8 quad indices are 4 triangles";
    const std::vector<uint8_t> pixels = PresentAndRead();
    ASSERT_FALSE(pixels.empty());
    for (uint32_t y : {0u, kHeight - 1})
        for (uint32_t x : {0u, kWidth - 1})
            EXPECT_EQ(pixels[(y * kWidth + x) * 4 + 2], 255) << "corner " << x << "," << y << " of the quad";
    device->DeleteBuffer(indices);
    device->DeleteBuffer(far);
}

// A negative base vertex would read before the streams' data: the range is refused with one message (the first
// form clamped it to 0 and drew the buffer's first vertices); the draw's other ranges are drawn.
TEST_F(MetalDraws, ANegativeBaseVertexIsRefusedAndTheOtherRangesDrawn)
{
    const uint16_t triangleIndices[6] = {0, 1, 2, 3, 4, 5};
    GfxBufferDesc indexDesc;
    indexDesc.size = sizeof(triangleIndices);
    indexDesc.target = kGfxBufferTargetIndex;
    indexDesc.stride = 2;
    GfxBuffer* indices = device->CreateBuffer(indexDesc, triangleIndices, 0);
    const float whole[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    device->BeginFrame();
    device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    Apply(whole);
    VertexStreamSource stream{vertices, 24};
    const int32_t bases[] = {-1, -3, 0};
    const int32_t expectedDraws[] = {0, 0, 1};
    for (size_t i = 0; i < std::size(bases); ++i)
    {
        SCOPED_TRACE(testing::Message() << "base vertex " << bases[i]);
        Console().clear();
        MTKSetCallLogging(true);
        MTKTakeCallLog();
        DrawBuffersRange range;
        range.indexCount = 6;
        range.vertexCount = 6;
        range.baseVertex = bases[i];
        for (int repeat = 0; repeat < 2; ++repeat)
            device->DrawBuffers(indices, &stream, 1, &range, 1, declaration, 0x5);
        const std::string log = MTKTakeCallLog();
        MTKSetCallLogging(false);
        size_t draws = 0;
        for (size_t at = log.find("drawIndexed "); at != std::string::npos; at = log.find("drawIndexed ", at + 1))
            ++draws;
        EXPECT_EQ(draws, size_t(expectedDraws[i]) * 2) << log;
        if (bases[i] < 0)
        {
            const std::string message = "Metal: draw refused: base vertex " + std::to_string(bases[i]) + " is negative";
            EXPECT_NE(Console().find(message), std::string::npos) << Console();
            EXPECT_EQ(Console().find(message), Console().rfind(message)) << "once, not once a draw";
        }
        else
            EXPECT_EQ(Console(), "");
    }
    // A refused range among drawn ones: the others are drawn with their own streams.
    DrawBuffersRange ranges[3];
    for (DrawBuffersRange& r : ranges)
    {
        r.indexCount = 3;
        r.vertexCount = 6;
    }
    ranges[1].baseVertex = -2;
    ranges[2].baseVertex = 3;
    MTKSetCallLogging(true);
    MTKTakeCallLog();
    device->DrawBuffers(indices, &stream, 1, ranges, 3, declaration, 0x5);
    const std::string log = MTKTakeCallLog();
    MTKSetCallLogging(false);
    size_t draws = 0;
    for (size_t at = log.find("drawIndexed "); at != std::string::npos; at = log.find("drawIndexed ", at + 1))
        ++draws;
    EXPECT_EQ(draws, 2u) << log;
    const size_t moved = static_cast<BufferMetal*>(vertices)->Allocation().offset + 3 * 24;
    EXPECT_NE(log.find("setVertexBuffer 1 +" + std::to_string(moved)), std::string::npos) << log;
    PresentAndRead();
    device->DeleteBuffer(indices);
}

// Quads without an index buffer are four vertices each from the range's first vertex: drawn whole as two
// triangles each (a triangle list of the four would cover half of each quad).
TEST_F(MetalDraws, UnindexedQuadsDrawTwoTrianglesEachFromTheirFirstVertex)
{
    const uint32_t kStride = 24, kFirst = 5;
    std::vector<float> bytes((kFirst + 4) * kStride / 4, 0.0f);
    const float corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    for (uint32_t v = 0; v < 4; ++v)
    {
        float* vertex = &bytes[(kFirst + v) * kStride / 4];
        vertex[0] = corners[v][0];
        vertex[1] = corners[v][1];
        vertex[2] = 1.0f;  // red, opaque
        vertex[5] = 1.0f;
    }
    GfxBufferDesc desc;
    desc.size = bytes.size() * 4;
    desc.target = kGfxBufferTargetVertex;
    GfxBuffer* quads = device->CreateBuffer(desc, bytes.data(), 0);
    const float whole[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    device->BeginFrame();
    device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    Apply(whole);
    const int trianglesBefore = device->GetFrameStats().counters.triangles;
    VertexStreamSource stream{quads, kStride};
    DrawBuffersRange range;
    range.topology = kPrimitiveQuads;
    range.firstVertex = int32_t(kFirst);
    range.vertexCount = 4;
    device->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, 0x5);
    EXPECT_EQ(device->GetFrameStats().counters.triangles - trianglesBefore, 2) << "one quad is 2 triangles";
    const std::vector<uint8_t> pixels = PresentAndRead();
    ASSERT_FALSE(pixels.empty());
    for (uint32_t y : {0u, kHeight - 1})
        for (uint32_t x : {0u, kWidth - 1})
            EXPECT_EQ(pixels[(y * kWidth + x) * 4 + 2], 255) << "corner " << x << "," << y << " of the quad";
    device->DeleteBuffer(quads);
}

// A clear inside the pass draws with the device's own programs and states, then gives the caller's back: the next
// draw reads the constants set before the clear.
TEST_F(MetalDraws, AClearBetweenDrawsKeepsTheCallersProgramsAndConstants)
{
    const float left[4] = {0.25f, 1.0f, -0.75f, 0.0f};
    device->BeginFrame();
    device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    Apply(left);
    device->SetViewport(RectInt{int(kWidth) / 2, 0, int(kWidth) / 2, int(kHeight)});
    device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    device->SetViewport(RectInt{0, 0, int(kWidth), int(kHeight)});
    DrawQuad();
    const std::vector<uint8_t> pixels = PresentAndRead();
    ASSERT_FALSE(pixels.empty());
    auto at = [&](uint32_t x, int channel) { return pixels[(4 * kWidth + x) * 4 + channel]; };
    EXPECT_EQ(at(1, 2), 255) << "the caller's quad, in the left quarter";
    EXPECT_EQ(at(kWidth / 2 - 2, 0), 255) << "blue left of the cleared half";
    EXPECT_EQ(at(kWidth - 2, 1), 255) << "the right half cleared green";
    EXPECT_EQ(Console().find("Metal: "), std::string::npos) << Console();
}

// A stencil clear inside the pass sets the stencil of its rectangle to 0 and leaves the colour: a draw that passes
// only where the stencil is 0 then covers exactly that rectangle.
TEST_F(MetalDraws, AStencilClearInsideThePassWritesZeroOverItsRectangleOnly)
{
    device->BeginFrame();
    device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 1);
    device->SetViewport(RectInt{int(kWidth) / 2, 0, int(kWidth) / 2, int(kHeight)});
    device->Clear(kGfxClearStencil, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    device->SetViewport(RectInt{0, 0, int(kWidth), int(kHeight)});
    DrawQuadWhereTheStencilIsZero();
    const std::vector<uint8_t> pixels = PresentAndRead();
    ASSERT_FALSE(pixels.empty());
    auto at = [&](uint32_t x, int channel) { return pixels[(4 * kWidth + x) * 4 + channel]; };
    EXPECT_EQ(at(1, 0), 255) << "stencil 1 on the left: the clear colour stays, the quad fails the test";
    EXPECT_EQ(at(1, 2), 0);
    EXPECT_EQ(at(kWidth - 2, 2), 255) << "stencil 0 on the right: the quad is drawn";
    EXPECT_EQ(at(kWidth - 2, 1), 0) << "the stencil clear wrote no colour";
}

TEST_F(MetalDraws, AStencilClearOfTheWholeTargetWritesZeroEverywhereAndKeepsTheColour)
{
    device->BeginFrame();
    device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 1);
    // The whole target: served by a new pass that clears the stencil, not by the quad.
    device->Clear(kGfxClearStencil, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    const std::vector<uint8_t> cleared = PresentAndRead();
    ASSERT_FALSE(cleared.empty());
    EXPECT_EQ(cleared[(4 * kWidth + 1) * 4 + 0], 255) << "the colour before the stencil clear is kept";
    EXPECT_EQ(cleared[(4 * kWidth + 1) * 4 + 1], 0) << "the stencil clear wrote no colour";

    device->BeginFrame();
    device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 1);
    device->Clear(kGfxClearStencil, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    DrawQuadWhereTheStencilIsZero();
    const std::vector<uint8_t> pixels = PresentAndRead();
    ASSERT_FALSE(pixels.empty());
    for (uint32_t x : {1u, kWidth / 2, kWidth - 2})
    {
        EXPECT_EQ(pixels[(4 * kWidth + x) * 4 + 2], 255) << "stencil 0 at " << x << ": the quad is drawn";
        EXPECT_EQ(pixels[(4 * kWidth + x) * 4 + 0], 0) << x;
    }
}

TEST_F(MetalDraws, AStencilClearAfterADrawThatWroteTheStencilStillClearsIt)
{
    struct Case
    {
        const char* name;
        uint8_t operation;  // the first quad's stencil operation where it passes
        int reference;
        bool quadDrawnAfter;  // the second quad (drawn where the stencil is 0) after the stencil clear
    };
    const Case cases[] = {
        {"replaced with 1, cleared to 0 again", 2, 1, true},
        {"incremented, cleared to 0 again", 3, 0, true},
        {"replaced with 0: still 0", 2, 0, true},
        {"kept: still 0", 0, 1, true},
    };
    const float whole[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        device->BeginFrame();
        device->Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
        GfxStencilState writes;
        writes.enabled = true;
        writes.passFront = writes.passBack = c.operation;
        device->SetStencilState(device->CreateStencilState(writes), c.reference);
        GfxBlendState noColor;
        for (uint8_t& mask : noColor.renderTargetWriteMask)
            mask = 0;
        device->SetBlendState(device->CreateBlendState(noColor));
        Apply(whole);
        DrawQuad();
        device->SetBlendState(device->CreateBlendState(GfxBlendState()));
        device->SetViewport(RectInt{0, 0, int(kWidth), int(kHeight) / 2});
        device->Clear(kGfxClearStencil, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
        device->SetViewport(RectInt{0, 0, int(kWidth), int(kHeight)});
        DrawQuadWhereTheStencilIsZero();
        const std::vector<uint8_t> pixels = PresentAndRead();
        ASSERT_FALSE(pixels.empty());
        // Rows from the top: the cleared half is the lower one.
        const uint32_t lower = kHeight - 2;
        EXPECT_EQ(pixels[(lower * kWidth + 1) * 4 + 2], c.quadDrawnAfter ? 255 : 0) << "the cleared half";
    }
}

// The slots the Metal device leaves to the base device answer its defaults; a walk through the table's slots
// that answer without a draw.
TEST_F(MetalDraws, SlotsLeftToTheBaseAnswerItsDefaults)
{
    const auto base = [&]() -> GfxDevice& { return *device; };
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
        // Reached through the base interface, as the engine calls them.
        {"GetContextLevel is 0", [&] { return base().GetContextLevel() == 0; }},
        {"GetFixedLimit128 is 128", [&] { return base().GetFixedLimit128() == 128; }},
        {"HandleInvalidState answers true", [&] { return base().HandleInvalidState(); }},
        {"the CPU fences are 0", [&] { return base().InsertCPUFence() == 0 && base().GetNextCPUFence() == 0; }},
        {"a sparse texture's tiles are 1x1",
         [&] {
             int32_t w = 0, h = 0;
             base().CreateSparseTexture(1, 64, 64, 4, 1, w, h);
             return w == 1 && h == 1;
         }},
        {"the default render-target formats are 0 and 2",
         [&] { return base().GetDefaultRenderTargetFormat() == 0 && base().GetDefaultHDRRenderTargetFormat() == 2; }},
        {"a surface maps to itself", [&] {
             RenderSurfaceBase* surface = base().AllocRenderSurface(true);
             const bool same = base().GetRealRenderSurface(surface) == surface;
             base().DeallocRenderSurface(surface);
             return same;
         }},
        {"IsReadyForFrame and IsValidState answer true", [&] { return base().IsReadyForFrame() && base().IsValidState(); }},
        {"GetNativeDevice is the layer's device", [&] { return base().GetNativeDevice() == layerDevice; }},
        {"GenerateMips of no surface does nothing", [&] {
             base().GenerateMips(nullptr);
             return Console().find("Metal: ") == std::string::npos;
         }},
        {"the name slots accept unknown objects", [&] {
             base().SetTextureName(12345, "none");
             base().SetRenderSurfaceName(nullptr, "none");
             base().SetBufferName(nullptr, "none");
             base().SetGpuProgramName(nullptr, "none");
             return true;
         }},
    };
    for (const Slot& slot : slots)
        EXPECT_TRUE(slot.answers()) << slot.name;
}
}  // namespace

namespace
{
TEST_F(MetalDraws, ARandomWriteBufferTargetIsWrittenByTheDrawsFragmentsAndReadAfterThem)
{
    const std::string text = metalkit_test::RegisterBuiltShader("write.frag", kMTKFunctionTypeFragment);
    GpuProgramMetal* writer = GpuProgramMetal::CreateFromSource(layerDevice, 2, text.data(), text.size(), "main0");
    ASSERT_NE(writer, nullptr);
    std::swap(fragment, writer);
    GfxBufferDesc desc;
    desc.size = kWidth * kHeight * 4;
    desc.target = 0x20;
    desc.computeID = 91;
    GfxBuffer* hits = device->CreateBuffer(desc, nullptr, 0);
    device->BeginFrame();
    // Fragment buffer index 2, where the program writes; the quad covers the left quarter.
    device->SetRandomWriteTargetBuffer(2, 91);
    const float left[4] = {0.25f, 1.0f, -0.75f, 0.0f};
    Apply(left);
    DrawQuad();
    std::vector<uint32_t> words(kWidth * kHeight, 7);
    // The draw is still being recorded: the read commits and waits for it.
    device->GetComputeBufferData(91, words.data(), words.size() * 4, 0);
    size_t wrong = 0;
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            wrong += words[y * kWidth + x] != (x < kWidth / 4 ? 1u : 0u) ? 1 : 0;
    EXPECT_EQ(wrong, 0u) << "first row: " << words[0] << words[1] << words[2] << words[3] << words[4];
    device->ClearRandomWriteTargets();
    device->EndFrame();
    device->PresentFrame();
    device->DeleteBuffer(hits);
    std::swap(fragment, writer);
    VELMO_DELETE(writer, kMemShader);
}
}

namespace
{
// A fragment program that writes buffer index 2 draws only when a random-write buffer is set there and holds the
// block's fixed words; otherwise the device skips the draw with a message (the layer never sees it) and the frame
// goes on.
TEST_F(MetalDraws, ADrawWhoseFragmentWritesHaveNoFittingTargetIsSkippedWithAMessage)
{
    const char* const noBuffer = "Metal: draw skipped: the fragment program writes buffer index 2, which has no random-write buffer set";
    const char* const shortBuffer =
        "Metal: draw skipped: the fragment program writes 16 bytes at buffer index 2, but the random-write buffer set there has 12";
    struct Case
    {
        const char* name;
        const char* program;  // write: a runtime array alone; header: 16 fixed bytes before it
        uint32_t bytes;
        int bufferIndex;   // -1: none
        int textureIndex;  // -1: none
        const char* skipped;  // nullptr: drawn
    };
    const Case cases[] = {
        {"the buffer at index 2", "write.frag", kWidth * kHeight * 4, 2, -1, nullptr},
        {"the buffer at index 3", "write.frag", kWidth * kHeight * 4, 3, -1, noBuffer},
        {"nothing set", "write.frag", kWidth * kHeight * 4, -1, -1, noBuffer},
        {"a texture at index 2", "write.frag", kWidth * kHeight * 4, -1, 2, noBuffer},
        {"one word for a runtime array alone", "write.frag", 4, 2, -1, nullptr},
        {"exactly the fixed words", "header.frag", 16, 2, -1, nullptr},
        {"the fixed words and the array", "header.frag", kWidth * kHeight * 4, 2, -1, nullptr},
        {"a word short of the fixed words", "header.frag", 12, 2, -1, shortBuffer},
        {"no buffer for the fixed words", "header.frag", 16, -1, -1, noBuffer},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string text = metalkit_test::RegisterBuiltShader(c.program, kMTKFunctionTypeFragment);
        GpuProgramMetal* writer = GpuProgramMetal::CreateFromSource(layerDevice, 2, text.data(), text.size(), "main0");
        ASSERT_NE(writer, nullptr);
        std::swap(fragment, writer);
        GfxBufferDesc desc;
        desc.size = c.bytes;
        desc.target = 0x20;
        desc.computeID = 92;
        GfxBuffer* hits = device->CreateBuffer(desc, nullptr, 0);
        const std::vector<uint32_t> zeros(c.bytes / 4, 0);
        device->SetComputeBufferData(92, zeros.data(), c.bytes, 0);
        device->BeginFrame();
        if (c.bufferIndex >= 0)
            device->SetRandomWriteTargetBuffer(c.bufferIndex, 92);
        if (c.textureIndex >= 0)
            device->SetRandomWriteTargetTexture(c.textureIndex, 5);
        Console().clear();
        const float left[4] = {0.25f, 1.0f, -0.75f, 0.0f};
        Apply(left);
        DrawQuad();
        // Word 0 is the first hit (write.frag) or the first fixed word (header.frag): 1 only when the draw ran.
        std::vector<uint32_t> words(c.bytes / 4, 7);
        device->GetComputeBufferData(92, words.data(), c.bytes, 0);
        EXPECT_EQ(words[0], c.skipped == nullptr ? 1u : 0u);
        if (c.skipped == nullptr)
            EXPECT_EQ(Console().find("Metal: draw skipped"), std::string::npos) << Console();
        else
            EXPECT_NE(Console().find(c.skipped), std::string::npos) << Console();
        device->ClearRandomWriteTargets();
        device->EndFrame();
        device->PresentFrame();
        device->DeleteBuffer(hits);
        std::swap(fragment, writer);
        // Through the device: the next case's program may get this one's address, and must not find its pipeline.
        device->DestroyGpuProgram(writer);
    }
}
}
