// Textures and samplers on the Metal device: uploads in the layer's formats (converted where it has none), checked
// before anything reaches the layer; sub-region uploads; samplers shared by setting; and a textured draw through
// the pass's table, which reads the zero texture once the id's record is gone.
#include <algorithm>
#include <cstring>
#include <vector>
#include "Platform/MetalKit/MTKSamplerState.h"
#include "Platform/MetalKit/MTKTexture.h"
#include "Platform/MetalKit/Tests/MetalKitTestSupport.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/Metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/Metal/MetalCaps.h"
#include "Runtime/GfxDevice/Metal/MetalTextureRecordPool.h"
#include "Runtime/GfxDevice/Metal/Tests/MetalDeviceTestSupport.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Graphics/GfxFormat.h"
#include "Runtime/PlayerPlatform/TextureIdMap.h"

namespace
{
using metal_device_test::Console;
using metal_device_test::MetalDeviceTest;

// The result points into bytes and owns nothing, so the vector has to live until the upload call
// returns. A temporary built inside the same call expression, as with Pattern(chain, 1) further
// down, lasts just long enough. Tests that need a damaged or partial upload change the fields of
// the returned struct.
GfxTextureUpload Upload(uint32_t format, int width, int height, int mips, const std::vector<uint8_t>& bytes)
{
    GfxTextureUpload upload;
    upload.data = bytes.data();
    upload.dataSize = bytes.size();
    upload.format = format;
    upload.width = width;
    upload.height = height;
    upload.mipCount = mips;
    return upload;
}

// Reads a level back tightly packed at four bytes a texel, so it fits only textures whose layer
// format has that texel size. A failed read is recorded as a test failure and the zero-filled
// buffer is still returned.
std::vector<uint8_t> Level(const MTKTexture* texture, uint32_t level)
{
    const uint32_t w = texture->levelWidth(level), h = texture->levelHeight(level);
    std::vector<uint8_t> bytes(size_t(w) * h * 4);
    EXPECT_TRUE(texture->getBytes(bytes.data(), w * 4, MTKRegion::Make2D(0, 0, w, h), level));
    return bytes;
}

class MetalTextures : public MetalDeviceTest
{
};

TEST_F(MetalTextures, UploadsAreCheckedAndTakeTheLayersFormat)
{
    struct Case
    {
        const char* what;
        uint32_t format;
        int width, height, mips;
        // A 4x4 RGBA8 level takes 4 * 4 * 4 = 64 bytes and its three-level chain 64 + 16 + 4 = 84,
        // so the row giving 80 lacks just the last texel. An 8x4 DXT5 level is two 4x4 blocks of
        // 16 bytes, 32 in all.
        size_t bytes;
        MTKPixelFormat made;  // invalid: refused
        // Read only for refused rows, which is why the accepted ones can leave it null.
        const char* message;
    } cases[] = {
        {"RGBA8", 8, 4, 4, 1, 64, kMTKPixelFormatRGBA8Unorm, nullptr},
        {"RGBA8 sRGB with its chain", 4, 4, 4, 3, 64 + 16 + 4, kMTKPixelFormatRGBA8Unorm_sRGB, nullptr},
        {"RGB8 becomes RGBA8", 7, 2, 2, 1, 12, kMTKPixelFormatRGBA8Unorm, nullptr},
        {"Alpha8", 61, 4, 4, 1, 16, kMTKPixelFormatA8Unorm, nullptr},
        {"DXT5 as BC3", 94, 8, 4, 1, 32, kMTKPixelFormatBC3_RGBA, nullptr},
        {"one byte short", 8, 4, 4, 1, 63, kMTKPixelFormatInvalid, "Metal: 2D texture upload refused: 63 bytes given, 64 needed"},
        {"the chain short", 8, 4, 4, 3, 64 + 16, kMTKPixelFormatInvalid, "needed for 4x4 with 3 mips"},
        {"a video format", 136, 4, 4, 1, 64, kMTKPixelFormatInvalid, "is not supported, texture"},
        {"no such format", 300, 4, 4, 1, 64, kMTKPixelFormatInvalid, "Metal: 2D texture upload refused"},
        {"no size", 8, 0, 4, 1, 64, kMTKPixelFormatInvalid, "Metal: 2D texture upload refused"},
    };
    for (const Case& c : cases)
    {
        Console().clear();
        const std::vector<uint8_t> bytes(c.bytes, 0x40);
        // An id from the process-wide counter: a fixed one may be the id the counter gave this device's display
        // (which depends on the tests run before), and a refused upload would then find the display's record.
        const int32_t id = device->CreateTextureID();
        device->UploadTexture2D(id, Upload(c.format, c.width, c.height, c.mips, bytes));
        const MetalTextureRecord* record = device->FindTexture(id);
        if (c.made == kMTKPixelFormatInvalid)
        {
            // A refusal may leave no record or a record without a texture; both count as nothing
            // uploaded.
            EXPECT_TRUE(record == nullptr || record->texture == nullptr) << c.what << ": nothing is uploaded";
            EXPECT_NE(Console().find(c.message), std::string::npos) << c.what << ": " << Console();
            continue;
        }
        ASSERT_TRUE(record != nullptr && record->texture != nullptr) << c.what << ": " << Console();
        EXPECT_EQ(record->texture->pixelFormat(), c.made) << c.what;
        EXPECT_EQ(record->texture->mipmapLevelCount(), uint32_t(c.mips)) << c.what;
        // An accepted upload is silent, including the RGB8 one that is widened to RGBA8 on the
        // way.
        EXPECT_EQ(Console(), "") << c.what;
    }
}

// Every format a texture asset can be stored in (in either colour space) is uploaded: in its own layer format, or
// converted or decoded as OpenGL ES's fallbacks do. None is skipped; the GI lightmaps' shared-exponent RGB was.
TEST_F(MetalTextures, EveryStoredTextureFormatIsUploaded)
{
    // Formats no layer texture stands for, each with why.
    const struct
    {
        uint32_t format;
        const char* why;
    } refused[] = {
        {136, "packed 4:2:2 video: video frames reach the device as BGRA8 through the video texture cache"},
        {111, "ATC: neither device samples it and the engine has no decoder for it"},
        {112, "ATC, with alpha: the same"},
        // One and two 8-bit sRGB channels: lavapipe makes no such image and the blitter converts neither.
        {1, "R8 sRGB: no layer format and no conversion"},
        {2, "RG8 sRGB: the same"},
    };
    int32_t id = 300;
    for (int32_t textureFormat = 1; textureFormat < 64; ++textureFormat)
        for (int32_t colorSpace = 0; colorSpace < 2; ++colorSpace)
        {
            const uint32_t format = GfxFormatOfTextureFormat(textureFormat, colorSpace);
            // No format stands for this pair of texture format and colour space, so there is
            // nothing to upload.
            if (format == 0)
                continue;
            SCOPED_TRACE(testing::Message() << "texture format " << textureFormat << ", colour space " << colorSpace << ": " << GfxFormatDescription(format).c_str());
            const bool expectRefused = std::any_of(std::begin(refused), std::end(refused), [&](const auto& row) { return row.format == format; });
            const int edge = 16;
            // The buffer is sized by the engine's own computation for the format, so a refusal
            // here can't come from missing bytes.
            const std::vector<uint8_t> bytes(size_t(ComputeGfxImageSize3D(edge, edge, 1, format)), 0x11);
            Console().clear();
            device->UploadTexture2D(++id, Upload(format, edge, edge, 1, bytes));
            const MetalTextureRecord* record = device->FindTexture(id);
            if (expectRefused)
            {
                EXPECT_TRUE(record == nullptr || record->texture == nullptr);
                // Either message will do: a format can be turned down as unsupported or fail in
                // its conversion.
                EXPECT_TRUE(Console().find("is not supported, texture") != std::string::npos ||
                            Console().find("could not be converted, texture") != std::string::npos)
                    << "refused with a message: " << Console();
                continue;
            }
            EXPECT_TRUE(record != nullptr && record->texture != nullptr) << Console();
            // Refusals begin with "Metal: ", whereas the notices about decompressing begin with
            // "WARNING: ", so a decoded format may speak up and still pass.
            EXPECT_EQ(Console().find("Metal: "), std::string::npos) << Console();
            device->DeleteTexture(id);
        }
}

// The shared-exponent texels are kept as they are (the layer samples the format itself).
TEST_F(MetalTextures, SharedExponentTexelsAreUploadedAsTheyAre)
{
    // (1, 0.5, 0.25) with exponent 16 (bias 15): mantissas 256, 128, 64.
    const uint32_t texel = 256u | (128u << 9) | (64u << 18) | (16u << 27);
    // With exponent 16, bias 15 and 9-bit mantissas a channel is mantissa * 2^(16 - 15 - 9), or
    // mantissa / 256, which gives 1, 0.5 and 0.25. The same word is repeated over the 16 texels.
    std::vector<uint8_t> bytes(4 * 4 * 4);
    for (size_t i = 0; i < bytes.size(); i += 4)
        memcpy(&bytes[i], &texel, 4);
    device->UploadTexture2D(11, Upload(59, 4, 4, 1, bytes));
    const MetalTextureRecord* record = device->FindTexture(11);
    ASSERT_TRUE(record != nullptr && record->texture != nullptr) << Console();
    EXPECT_EQ(record->texture->pixelFormat(), kMTKPixelFormatRGB9E5Float);
    // Comparing raw bytes shows that no decoding took place; Level can be used because this format
    // also takes four bytes a texel.
    EXPECT_EQ(Level(record->texture, 0), bytes);
}

TEST_F(MetalTextures, ThreeChannelTexelsGetAnOpaqueAlpha)
{
    // Four tightly packed RGB texels, 12 bytes. The first, 10, 20, 30, has to come back as 10, 20,
    // 30, 255, and the second must start from byte 3 of the source, not byte 4.
    const std::vector<uint8_t> rgb = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    device->UploadTexture2D(7, Upload(7, 2, 2, 1, rgb));
    const MetalTextureRecord* record = device->FindTexture(7);
    ASSERT_TRUE(record != nullptr && record->texture != nullptr) << Console();
    EXPECT_EQ(Level(record->texture, 0), (std::vector<uint8_t>{10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 100, 110, 120, 255}));
}

TEST_F(MetalTextures, ASubRegionUploadChangesOnlyItsLevelAndAShortOneNothing)
{
    // Levels of 16, 8, 4, 2 and 1 texels a side: 341 texels, 1364 bytes. The varying fill makes a
    // write to the wrong place visible.
    std::vector<uint8_t> chain(size_t(16 * 16 + 8 * 8 + 4 * 4 + 2 * 2 + 1) * 4);
    for (size_t i = 0; i < chain.size(); ++i)
        chain[i] = uint8_t(i * 13);
    device->UploadTexture2D(9, Upload(8, 16, 16, 5, chain));
    // Fetched once and read to the end of the test, so the sub-region uploads have to write into
    // this very texture and not replace it.
    const MTKTexture* texture = device->FindTexture(9)->texture;
    std::vector<std::vector<uint8_t>> before;
    for (uint32_t level = 0; level < 5; ++level)
        before.push_back(Level(texture, level));

    const std::vector<uint8_t> patch(2 * 2 * 4, 0xEE);
    GfxTextureUpload sub = Upload(8, 2, 2, 1, patch);
    // Level 2 is 4x4, so a 2x2 patch at (1, 2) covers columns 1 and 2 of the last two rows.
    sub.x = 1;
    sub.y = 2;
    sub.mipLevel = 2;
    device->UploadTextureSubData2D(9, sub);
    for (uint32_t level = 0; level < 5; ++level)
    {
        std::vector<uint8_t> expected = before[level];
        // The same patch built by hand: row 2 starts at byte (2 * 4 + 1) * 4 = 36 and row 3 at 52,
        // with two texels, 8 bytes, in each.
        if (level == 2)
            for (int y = 2; y < 4; ++y)
                memset(expected.data() + (size_t(y) * 4 + 1) * 4, 0xEE, 8);
        EXPECT_EQ(Level(texture, level), expected) << "level " << level;
    }
    // A buffer too short, a rectangle past the level, another format: refused with a message, nothing written.
    const std::vector<uint8_t> shortPatch(15, 0x11);
    // In order: 15 bytes where 2x2 RGBA8 needs 16; x = 3 with width 2, which ends at column 5 of a
    // level 4 wide; and a format other than the texture's. The first is aimed at level 2 as well,
    // so that the one level compared below would show a write from any of the three.
    GfxTextureUpload bad[3] = {Upload(8, 2, 2, 1, shortPatch), sub, sub};
    bad[0].mipLevel = 2;
    bad[1].x = 3;
    bad[2].format = 4;
    // Taken after the good patch, so the comparison at the end expects the patched texels and not
    // the original ones.
    const std::vector<uint8_t> level2 = Level(texture, 2);
    for (const GfxTextureUpload& upload : bad)
    {
        Console().clear();
        device->UploadTextureSubData2D(9, upload);
        EXPECT_NE(Console().find("Metal: sub-region upload refused"), std::string::npos) << Console();
    }
    EXPECT_EQ(Level(texture, 2), level2);
}

TEST_F(MetalTextures, EqualSamplerSettingsShareOneStateAndAnisotropyStopsAt16)
{
    const std::vector<uint8_t> bytes(64, 0);
    for (int32_t id : {1, 2, 3})
        device->UploadTexture2D(id, Upload(8, 4, 4, 1, bytes));
    GfxSamplerDesc a;
    a.filter = 2;
    a.wrapU = 1;
    a.wrapV = 0;
    a.wrapW = 2;
    a.anisotropy = 32;
    a.hasMipmaps = true;
    GfxSamplerDesc b = a;
    // Only the anisotropy differs from a, and 32 is limited to 16 before states are compared.
    // Without that order the two would get separate states of equal effect.
    b.anisotropy = 16;
    GfxSamplerDesc c = a;
    c.wrapV = 1;
    device->SetTextureParams(1, a);
    device->SetTextureParams(2, b);
    device->SetTextureParams(3, c);
    const MTKSamplerState* first = device->FindTexture(1)->sampler;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(device->FindTexture(2)->sampler, first) << "anisotropy 32 is taken as 16";
    EXPECT_EQ(first->settings().maxAnisotropy, 16u);
    // The label spells the filter and the three wrap modes in U, V, W order: 2, then 1, 0, 2.
    EXPECT_STREQ(first->label(), "Sampler_flt2_wrap102");
    EXPECT_NE(device->FindTexture(3)->sampler, first);
    // Three ids with parameters, two distinct settings after the limit: a and b share one state
    // and c has its own.
    EXPECT_EQ(device->Samplers().Count(), 2u);
}

// A full-screen quad sampling fragment texture 0 through the pass's table.
class MetalTexturedDraw : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        // The property names come up before the device and before the parameter table below is
        // given a name; TearDown takes them down last.
        ShaderPropertyNames::Initialize();
        MetalDeviceTest::SetUp();
        // The base may leave no device. What follows would use it, so the fixture stops here, and
        // TearDown makes the same check before deleting the buffer.
        if (device == nullptr)
            return;
        const std::string vertexText = metalkit_test::RegisterBuiltShader("textured.vert", kMTKFunctionTypeVertex);
        const std::string fragmentText = metalkit_test::RegisterBuiltShader("textured.frag", kMTKFunctionTypeFragment);
        vertex = GpuProgramMetal::CreateFromSource(layerDevice, 1, vertexText.data(), vertexText.size(), "main0");
        fragment = GpuProgramMetal::CreateFromSource(layerDevice, 2, fragmentText.data(), fragmentText.size(), "main0");
        // The locations have to agree with the vertex shader's inputs: position at 0, texture
        // coordinate at 1. The layout below feeds these same two channels.
        vertex->channelLocations[kShaderChannelVertex] = 0;
        vertex->channelLocations[kShaderChannelTexCoord0] = 1;
        fragmentTable.AddTextureParam("_MainTex", 0, 0, 2, nullptr);
        fragmentTable.ComputeStreamSize();
        VertexChannelLayout layout;
        // Both channels come from stream 0 as two floats each, the position at byte 0 and the
        // texture coordinate at byte 8. That makes 16 bytes a vertex, the stride the draws pass
        // with the stream.
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, 0, 2};
        layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 8, 0, 2};
        declaration = device->GetVertexDeclaration(layout);
        // Two triangles, six vertices of x, y, u, v. The top-left corner (-1, 1) has coordinate
        // (0, 0), and the quad covers the whole target, so any pixel read back comes from the
        // texture.
        const float quad[] = {-1, 1, 0, 0, 1, 1, 1, 0, -1, -1, 0, 1, -1, -1, 0, 1, 1, 1, 1, 0, 1, -1, 1, 1};
        GfxBufferDesc desc;
        desc.size = sizeof(quad);
        desc.target = kGfxBufferTargetVertex;
        vertices = device->CreateBuffer(desc, quad, 0);
    }
    void TearDown() override
    {
        // The buffer goes through the device, so it has to be deleted while the device still
        // exists.
        if (device != nullptr)
            device->DeleteBuffer(vertices);
        // The device goes before the programs, because the draws handed it bare pointers to them.
        // Deleting the programs first would leave a live device holding dangling pointers.
        DestroyDevice();
        VELMO_DELETE(vertex, kMemShader);
        VELMO_DELETE(fragment, kMemShader);
        MetalDeviceTest::TearDown();
        ShaderPropertyNames::Cleanup();
    }

    // One frame drawing the quad with texture id bound at fragment index 0; the presented pixels (BGRA).
    std::vector<uint8_t> DrawFrame(int32_t textureID)
    {
        device->BeginFrame();
        // The clear is opaque blue, 255, 0, 0, 255 as BGRA bytes, which differs from both the
        // texels drawn and the zero texture. A draw that didn't happen can't pass for one that
        // did.
        device->Clear(kGfxClearColor, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
        GfxShaderPrograms programs;
        programs.programs[kShaderStageVertex] = vertex;
        programs.programs[kShaderStageFragment] = fragment;
        // The empty initializer leaves the other stages null; only the fragment stage reads a
        // texture.
        const GpuProgramParamTable* tables[kShaderStageCount] = {};
        tables[kShaderStageFragment] = &fragmentTable;
        device->SetShadersThreadable(programs, tables, nullptr);
        const GfxTextureBinding binding{0, 0, textureID};
        device->SetTextures(kShaderStageFragment, 1, &binding);
        VertexStreamSource stream{vertices, 16};
        DrawBuffersRange range;
        range.vertexCount = 6;
        device->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, 0x9);
        // Callers check the result for being empty before they index it.
        return PresentAndRead();
    }

    // Both programs belong to the fixture, which deletes them after the device. Tests pass them on
    // as plain pointers.
    GpuProgramMetal* vertex = nullptr;
    GpuProgramMetal* fragment = nullptr;
    GpuProgramParamTable fragmentTable;
    // Obtained from the device in SetUp and not released by the fixture, unlike the vertex buffer.
    VertexDeclaration* declaration = nullptr;
    GfxBuffer* vertices = nullptr;
};

// Counts by substring, resuming one character after each hit, so a longer call name that begins
// with the text is counted too.
size_t Count(const std::string& log, const char* call)
{
    size_t count = 0;
    for (size_t at = log.find(call); at != std::string::npos; at = log.find(call, at + 1))
        ++count;
    return count;
}

TEST_F(MetalTexturedDraw, TheSameTextureIsSetOncePerEncoderAndAgainAfterANewOne)
{
    const std::vector<uint8_t> texel = {1, 2, 3, 4};
    device->UploadTexture2D(5, Upload(8, 1, 1, 1, texel));
    MTKSetCallLogging(true);
    // Drops whatever was logged before, so that the counts below cover this frame alone.
    MTKTakeCallLog();
    device->BeginFrame();
    GfxShaderPrograms programs;
    programs.programs[kShaderStageVertex] = vertex;
    programs.programs[kShaderStageFragment] = fragment;
    const GpuProgramParamTable* tables[kShaderStageCount] = {};
    tables[kShaderStageFragment] = &fragmentTable;
    const GfxTextureBinding binding{0, 0, 5};
    VertexStreamSource stream{vertices, 16};
    DrawBuffersRange range;
    range.vertexCount = 6;
    // Each round sets programs and texture anew, as a renderer does per object. The log must show
    // three draws but a single texture and sampler call, which proves that repeated settings are
    // filtered before the encoder.
    for (int draw = 0; draw < 3; ++draw)
    {
        device->SetShadersThreadable(programs, tables, nullptr);
        device->SetTextures(kShaderStageFragment, 1, &binding);
        device->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, 0x9);
    }
    std::string log = MTKTakeCallLog();
    EXPECT_EQ(Count(log, "draw 6 at 0"), 3u) << log;
    EXPECT_EQ(Count(log, "setFragmentTexture"), 1u) << log;
    EXPECT_EQ(Count(log, "setFragmentSamplerState"), 1u) << log;
    // A new encoder (the pass closed and opened again) binds it again.
    device->CloseRenderPass();
    // No SetTextures this time: the device has to bind again what it remembers, because a new
    // encoder starts without bindings. If the filter survived the encoder change, the draw would
    // sample nothing.
    device->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, 0x9);
    log = MTKTakeCallLog();
    EXPECT_EQ(Count(log, "setFragmentTexture"), 1u) << log;
    // The switch takes no device, so it would stay on for tests that run later.
    MTKSetCallLogging(false);
    device->EndFrame();
    device->PresentFrame();
}

TEST_F(MetalTexturedDraw, TheDrawSamplesItsTextureAndAReleasedIdReadsTheZeroTexture)
{
    const std::vector<uint8_t> texel = {200, 100, 50, 255};
    device->UploadTexture2D(5, Upload(8, 1, 1, 1, texel));
    std::vector<uint8_t> pixels = DrawFrame(5);
    ASSERT_FALSE(pixels.empty());
    // BGRA: the texel's red is byte 2.
    EXPECT_EQ(pixels[2], 200);
    EXPECT_EQ(pixels[1], 100);
    EXPECT_EQ(pixels[0], 50);
    // The id is deleted between frames and then bound again by the same number, as a material with
    // a stale id would do.
    device->DeleteTexture(5);
    EXPECT_EQ(device->FindTexture(5), nullptr);
    pixels = DrawFrame(5);
    ASSERT_FALSE(pixels.empty());
    // The zero texture has alpha 0 as well, so these four bytes differ from the clear's 255, 0, 0,
    // 255: the quad was drawn and sampled zeros.
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), (std::vector<uint8_t>{0, 0, 0, 0})) << "the zero texture, not the clear";
    EXPECT_EQ(Console().find("Metal: "), std::string::npos) << Console();
}

TEST_F(MetalTexturedDraw, ANativelyRegisteredTextureBindsThroughTheProcessWideMap)
{
    MTKTextureSettings settings;
    settings.pixelFormat = kMTKPixelFormatRGBA8Unorm;
    MTKTexture* native = MTKTexture::Create(layerDevice, settings);
    ASSERT_NE(native, nullptr);
    const uint8_t texel[4] = {10, 220, 30, 255};
    ASSERT_TRUE(native->replaceRegion(MTKRegion::Make2D(0, 0, 1, 1), 0, 0, texel, 4));
    // The texture crosses as an integer, the form in which native plugins hold it, and
    // GetNativeTexturePointer below has to return the same value.
    device->RegisterNativeTexture(9, reinterpret_cast<intptr_t>(native), 2);
    // The device holds its own reference: the maker's release leaves the texture bound.
    native->release();
    // Both lookups have to end at one record. Two records for one id could disagree after a change
    // made through either side.
    EXPECT_EQ(TextureIdMap::QueryNativeTexture(9), device->FindTexture(9)) << "the record is the map's";
    ASSERT_NE(device->FindTexture(9), nullptr);
    EXPECT_EQ(reinterpret_cast<MTKTexture*>(device->GetNativeTexturePointer(9)), native);
    std::vector<uint8_t> pixels = DrawFrame(9);
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(pixels[2], 10);
    EXPECT_EQ(pixels[1], 220);
    EXPECT_EQ(pixels[0], 30);
    // The test gave up its own reference above, so native isn't touched after this point.
    device->UnregisterNativeTexture(9);
    EXPECT_EQ(TextureIdMap::QueryNativeTexture(9), nullptr);
    pixels = DrawFrame(9);
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(pixels[1], 0) << "the zero texture once it is unregistered";
}

TEST_F(MetalTextures, AnIdUnregisteredAndRegisteredAgainReusesAPooledRecord)
{
    const std::vector<uint8_t> texel = {1, 2, 3, 4};
    device->UploadTexture2D(12, Upload(8, 1, 1, 1, texel));
    const MetalTextureRecord* first = device->FindTexture(12);
    ASSERT_NE(first, nullptr);
    device->DeleteTexture(12);
    EXPECT_EQ(device->FindTexture(12), nullptr);
    device->UploadTexture2D(12, Upload(8, 1, 1, 1, texel));
    // An address comparison only; the old record isn't read after its deletion. Equality means
    // that the record just freed is the next one handed out.
    EXPECT_EQ(device->FindTexture(12), first);
    // More records than one block holds take a second block; freed, they serve the next round without a new one.
    const int32_t many = MetalTextureRecordPool::kRecordsPerBlock + 1;
    size_t blocks = 0;
    for (int round = 0; round < 2; ++round)
    {
        // Setting parameters on an unknown id is enough to make its record, so the pool can be
        // filled without creating a texture for each.
        for (int32_t id = 100; id < 100 + many; ++id)
            device->SetTextureParams(id, GfxSamplerDesc());
        // Measured once the first round has filled the pool. The second round has to manage with
        // the same number of blocks.
        if (round == 0)
            blocks = MetalTextureRecordPool::Instance().BlockCount();
        EXPECT_EQ(MetalTextureRecordPool::Instance().BlockCount(), blocks);
        for (int32_t id = 100; id < 100 + many; ++id)
            device->DeleteTexture(id);
    }
    EXPECT_GE(blocks, 2u);
    EXPECT_NE(device->FindTexture(12), nullptr) << "only the deleted ids leave the map";
}
}  // namespace

namespace
{
// What a damaged stored texture hands the device: every truncation of a valid upload's bytes and every bit flipped
// in its format, size and level count. Each either uploads a texture whose levels fit the bytes given or is refused
// with a "Metal: " message; none crashes or reaches the layer with a short buffer.
TEST_F(MetalTextures, DamagedUploadsAreRefusedWithAMessageOrFitTheirBytes)
{
    // An 8x8 chain of four levels: 64 + 16 + 4 + 1 = 85 texels, 340 bytes.
    std::vector<uint8_t> bytes(size_t(8 * 8 + 4 * 4 + 2 * 2 + 1) * 4);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i);
    const GfxTextureUpload good = Upload(8, 8, 8, 4, bytes);
    std::vector<GfxTextureUpload> damaged;
    // Lengths 0, 29, 58 and so on up to 319: twelve cuts, and the full 340 is not among them. A
    // step that isn't a multiple of 4 also ends some cuts in the middle of a texel.
    for (size_t length = 0; length < bytes.size(); length += 29)
    {
        GfxTextureUpload cut = good;
        cut.dataSize = length;
        damaged.push_back(cut);
    }
    // Every bit of the format; the low bits of the sizes and level count, where a flip can still look plausible,
    // and the sign bit.
    for (int bit = 0; bit < 32; ++bit)
    {
        // Each copy is damaged in one field only, so a refusal can be traced to it. The format
        // gives 32 variants and the other three fields 13 bits each, 39 more; with the twelve cuts
        // that makes 83 uploads, each tried as a 2D texture and as a cube.
        GfxTextureUpload flipped[4] = {good, good, good, good};
        flipped[0].format ^= 1u << bit;
        flipped[1].width ^= int32_t(1u << bit);
        flipped[2].height ^= int32_t(1u << bit);
        flipped[3].mipCount ^= int32_t(1u << bit);
        damaged.push_back(flipped[0]);
        if (bit < 12 || bit == 31)
            damaged.insert(damaged.end(), flipped + 1, flipped + 4);
    }
    int32_t id = 1000;
    for (const GfxTextureUpload& upload : damaged)
    {
        Console().clear();
        for (int dimension = 0; dimension < 2; ++dimension)
        {
            // A fresh id for each attempt, so that a record found afterwards can only come from
            // this upload.
            ++id;
            if (dimension == 0)
                device->UploadTexture2D(id, upload);
            else
                device->UploadTextureCube(id, upload);
            const MetalTextureRecord* record = device->FindTexture(id);
            if (record == nullptr || record->texture == nullptr)
            {
                EXPECT_NE(Console().find("Metal: "), std::string::npos) << "format " << upload.format << " " << upload.width << "x" << upload.height
                                                                        << " mips " << upload.mipCount << " bytes " << upload.dataSize;
                continue;
            }
            // Made: every level of every face came from inside the bytes given.
            uint64_t needed = 0;
            // Sized from the levels the texture really has, since fewer may be made than were
            // asked for, but in the upload's format, because the layer's format may take more
            // bytes a texel after a conversion.
            for (uint32_t level = 0; level < record->texture->mipmapLevelCount(); ++level)
                needed += ComputeGfxImageSize(int32_t(record->texture->levelWidth(level)), int32_t(record->texture->levelHeight(level)), upload.format);
            // The slice count brings in the faces: a cube has to find six chains in the bytes
            // given.
            EXPECT_LE(needed * record->texture->sliceCount(), upload.dataSize);
            device->DeleteTexture(id);
        }
    }
    EXPECT_EQ(m_ExpectedValidationErrors, 0);
}
// Like Level, but for one slice: a cube's slice is its face, and a cube array's is 6 * cube +
// face. It too is limited to formats of four bytes a texel.
std::vector<uint8_t> Slice(const MTKTexture* texture, uint32_t level, uint32_t slice)
{
    const uint32_t w = texture->levelWidth(level), h = texture->levelHeight(level);
    std::vector<uint8_t> bytes(size_t(w) * h * 4);
    EXPECT_TRUE(texture->getBytes(bytes.data(), w * 4, MTKRegion::Make2D(0, 0, w, h), level, slice));
    return bytes;
}

// Byte i is i * 7 + seed * 31 + 1, cut to 8 bits: seed 1 starts 32, 39, 46. Neighbouring bytes
// differ and the seed moves the start, so misplaced texels and mixed-up sources show.
std::vector<uint8_t> Pattern(size_t size, int seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 7 + size_t(seed) * 31 + 1);
    return bytes;
}

TEST_F(MetalTextures, CopiesReachTheDestinationsPixelsAndBadOnesCopyNothing)
{
    const size_t chain = size_t(16 * 16 + 8 * 8 + 4 * 4 + 2 * 2 + 1) * 4;
    // Long enough for a cube's six chains, 6 * 1364 = 8184 bytes, and used for the 2D destinations
    // too: an upload may be given more bytes than it needs.
    const std::vector<uint8_t> zeros(chain * 6, 0);
    // Ids 1 and 4 are the patterned sources, 2D and cube. The rest start as zeros, so whatever
    // they hold later was copied there.
    device->UploadTexture2D(1, Upload(8, 16, 16, 5, Pattern(chain, 1)));
    device->UploadTexture2D(2, Upload(8, 16, 16, 5, zeros));
    device->UploadTexture2D(3, Upload(8, 16, 16, 5, zeros));
    device->UploadTextureCube(4, Upload(8, 16, 16, 5, Pattern(chain * 6, 2)));
    device->UploadTextureCube(5, Upload(8, 16, 16, 5, zeros));
    device->UploadTexture2D(6, Upload(4, 16, 16, 5, zeros));   // sRGB: another format of the same texel size
    device->UploadTexture2D(7, Upload(66, 16, 16, 5, zeros));  // BGRA8: likewise
    const std::vector<uint8_t> alphaZeros(size_t(16 * 16 + 8 * 8 + 4 * 4 + 2 * 2 + 1), 0);
    device->UploadTexture2D(8, Upload(61, 16, 16, 5, alphaZeros));  // Alpha8: another texel size
    const MTKTexture* source = device->FindTexture(1)->texture;
    const MTKTexture* cube = device->FindTexture(4)->texture;
    Console().clear();

    device->CopyTexture(1, 2);
    device->CopyTexture(4, 5);
    device->CopyTextureElement(1, 0, 2, 3, 0, 1);  // a 4x4 level into the top-left of an 8x8 one
    // Three columns and four rows from (1, 2) land at (10, 11) and end at column 13 and row 15,
    // inside the 16x16 level.
    device->CopyTextureRegion(1, 0, 0, RectInt{1, 2, 3, 4}, 3, 0, 0, 10, 11);
    // Between formats of one texel size the bits are copied through a view of the destination in the source's
    // format: whole textures and rectangles alike.
    device->CopyTexture(1, 6);
    device->CopyTextureRegion(1, 0, 0, RectInt{1, 2, 3, 4}, 7, 0, 0, 10, 11);
    // The copies are work for the GPU, so it has to finish before the CPU reads the textures back.
    device->FinishRendering();
    EXPECT_EQ(Console(), "");
    // The bytes themselves are compared: a copy that converted linear values to sRGB would change
    // them and fail.
    for (uint32_t level = 0; level < 5; ++level)
        EXPECT_EQ(Slice(device->FindTexture(6)->texture, level, 0), Slice(source, level, 0)) << "copy into sRGB, level " << level;
    for (uint32_t level = 0; level < 5; ++level)
    {
        EXPECT_EQ(Slice(device->FindTexture(2)->texture, level, 0), Slice(source, level, 0)) << "whole copy, level " << level;
        for (uint32_t face = 0; face < 6; ++face)
            EXPECT_EQ(Slice(device->FindTexture(5)->texture, level, face), Slice(cube, level, face)) << "cube face " << face << " level " << level;
    }
    const MTKTexture* target = device->FindTexture(3)->texture;
    const std::vector<uint8_t> level2 = Slice(source, 2, 0), level0 = Slice(source, 0, 0);
    std::vector<uint8_t> expected1(8 * 8 * 4, 0);
    // Four rows of 16 bytes, read from a level 4 wide and written into one 8 wide, so the source
    // advances by 16 bytes a row and the destination by 32.
    for (int y = 0; y < 4; ++y)
        memcpy(expected1.data() + size_t(y) * 8 * 4, level2.data() + size_t(y) * 4 * 4, 4 * 4);
    EXPECT_EQ(Slice(target, 1, 0), expected1) << "element copy";
    std::vector<uint8_t> expected0(16 * 16 * 4, 0);
    // Row 0 of the rectangle goes from byte (2 * 16 + 1) * 4 = 132 to byte (11 * 16 + 10) * 4 =
    // 744, 12 bytes for its three texels.
    for (int y = 0; y < 4; ++y)
        memcpy(expected0.data() + (size_t(11 + y) * 16 + 10) * 4, level0.data() + (size_t(2 + y) * 16 + 1) * 4, 3 * 4);
    EXPECT_EQ(Slice(target, 0, 0), expected0) << "region copy";
    EXPECT_EQ(Slice(device->FindTexture(7)->texture, 0, 0), expected0) << "region copy into BGRA8";
    EXPECT_EQ(Slice(device->FindTexture(7)->texture, 1, 0), std::vector<uint8_t>(8 * 8 * 4, 0)) << "only its level";
    EXPECT_EQ(device->FindTexture(6)->texture->pixelFormat(), kMTKPixelFormatRGBA8Unorm_sRGB) << "the destination keeps its format";

    struct Bad
    {
        const char* what;
        // The source is texture 1 in every row, so only its slice and level are listed. The
        // rectangles past an edge miss by one column: 14 + 3 = 17 in a level 16 wide.
        int sourceElement, sourceMip, destinationElement, destinationMip;
        RectInt region;  // empty: an element copy
        int x, y;
        int32_t destination;
        const char* message;
    } bad[] = {
        {"a slice a 2D texture lacks", 1, 0, 0, 0, {}, 0, 0, 3, "leaves a texture"},
        {"a level past the chain", 0, 5, 0, 5, {}, 0, 0, 3, "leaves a texture"},
        {"a bigger level into a smaller", 0, 0, 0, 1, {}, 0, 0, 3, "leaves a texture"},
        {"a negative level", 0, -1, 0, 0, {}, 0, 0, 3, "refused"},
        {"a rectangle past the source", 0, 0, 0, 0, {14, 0, 3, 1}, 0, 0, 3, "leaves a texture"},
        {"a rectangle past the destination", 0, 0, 0, 0, {0, 0, 3, 1}, 14, 0, 3, "leaves a texture"},
        {"an empty rectangle", 0, 0, 0, 0, {0, 0, 0, 1}, 0, 0, 3, "refused"},
        {"into a format of another texel size it cannot draw into", 0, 0, 0, 0, {}, 0, 0, 8,
         "is not supported for a destination not made as a render target"},
        {"a rectangle into a format of another texel size", 0, 0, 0, 0, {0, 0, 2, 2}, 0, 0, 8, "is not supported for a rectangle between formats"},
    };
    for (const Bad& b : bad)
    {
        Console().clear();
        // Both sides have to be 0 for an element copy. The row with the empty rectangle has height
        // 1 so that it still goes through the region call, whose own check is the one meant.
        if (b.region.width == 0 && b.region.height == 0)
            device->CopyTextureElement(1, b.sourceElement, b.sourceMip, b.destination, b.destinationElement, b.destinationMip);
        else
            device->CopyTextureRegion(1, b.sourceElement, b.sourceMip, b.region, b.destination, b.destinationElement, b.destinationMip, b.x, b.y);
        EXPECT_NE(Console().find(b.message), std::string::npos) << b.what << ": " << Console();
    }
    // Copies with a missing texture do nothing and say nothing.
    Console().clear();
    // The missing id is tried on either side. Unlike the malformed copies above, this is tolerated
    // in silence.
    device->CopyTexture(1, 77);
    device->CopyTexture(77, 1);
    device->FinishRendering();
    EXPECT_EQ(Console(), "");
    EXPECT_EQ(Slice(target, 0, 0), expected0);
    // Filled with 0xFF so that zeros can only come from the read. Alpha8 has one byte a texel and
    // so a row of 16 bytes, which Slice's four-byte rows wouldn't fit.
    std::vector<uint8_t> alpha(16 * 16, 0xFF);
    EXPECT_TRUE(device->FindTexture(8)->texture->getBytes(alpha.data(), 16, MTKRegion::Make2D(0, 0, 16, 16), 0, 0));
    EXPECT_EQ(alpha, std::vector<uint8_t>(16 * 16, 0)) << "refused copies write nothing";
}
TEST_F(MetalTextures, CompressedLevelsAreCopiedInWholeBlocks)
{
    // DXT5 256x256 with its 9 levels: 16 bytes per 4x4 block, levels below 4x4 still one block.
    size_t chain = 0;
    for (int level = 0; level < 9; ++level)
    {
        // The blocks along a side run 64, 32, 16, 8, 4, 2, 1, 1, 1. The division gives 0 for the
        // last two levels, and the lower limit keeps them at one block. In all, 5463 blocks or
        // 87408 bytes.
        const size_t blocks = size_t(std::max(1, (256 >> level) / 4));
        chain += blocks * blocks * 16;
    }
    device->UploadTexture2D(1, Upload(94, 256, 256, 9, Pattern(chain, 3)));
    device->UploadTexture2D(2, Upload(94, 256, 256, 9, std::vector<uint8_t>(chain, 0)));
    ASSERT_NE(device->FindTexture(2), nullptr);
    Console().clear();
    device->CopyTextureElement(1, 0, 3, 2, 0, 3);
    // Level 7 is 2x2, smaller than a block, yet its data is a full 16-byte block. A copy measured
    // in texels alone could miss it.
    device->CopyTextureElement(1, 0, 7, 2, 0, 7);
    device->FinishRendering();
    EXPECT_EQ(Console(), "");
    const MTKTexture* source = device->FindTexture(1)->texture;
    const MTKTexture* target = device->FindTexture(2)->texture;
    for (uint32_t level : {3u, 7u, 5u})
    {
        // The row pitch counts blocks, not texels: level 3 is 32 texels wide, 8 blocks, 128 bytes
        // a row; level 7 has one block and 16 bytes.
        const uint32_t side = std::max(1u, 256u >> level), blocks = std::max(1u, side / 4), row = blocks * 16;
        std::vector<uint8_t> from(size_t(row) * blocks), to(from.size());
        ASSERT_TRUE(source->getBytes(from.data(), row, MTKRegion::Make2D(0, 0, side, side), level));
        ASSERT_TRUE(target->getBytes(to.data(), row, MTKRegion::Make2D(0, 0, side, side), level));
        if (level == 5)
            EXPECT_EQ(to, std::vector<uint8_t>(to.size(), 0)) << "a level not asked for stays as it was";
        else
            EXPECT_EQ(to, from) << "level " << level;
    }
}
}  // namespace

namespace
{
// PVRTC levels smaller than the format's smallest block are not made (4-bit: 8 pixels, 16 for a cube); the data
// is decoded to RGBA8 while uploading, with the engine's warning.
TEST_F(MetalTextures, PvrtcDropsTheLevelsBelowItsBlockAndIsDecodedWithAWarning)
{
    const GfxFormat rgba4 = GfxFormatOfTextureFormat(33, 0);
    const GfxFormat rgba2 = GfxFormatOfTextureFormat(31, 0);
    ASSERT_NE(rgba4, 0u);
    struct Row
    {
        GfxFormat format;
        int side, mips;
        bool cube;
        // From 256 down to 8 is six levels, down to 16 only five. A side of 8 keeps its single
        // level, and RGBA8 asked for 12 levels stops at the nine that a side of 256 has.
        int levels;
    } rows[] = {
        {rgba4, 256, 9, false, 6}, {rgba4, 256, 9, true, 5}, {rgba2, 256, 9, false, 5}, {rgba4, 8, 4, false, 1},
        {8, 256, 9, false, 9},     {8, 256, 12, false, 9},   {94, 256, 9, false, 9},
    };
    for (const Row& row : rows)
        EXPECT_EQ(MetalUploadLevelCount(row.format, row.side, row.side, 1, row.mips, row.cube), row.levels)
            << "format " << row.format << " " << row.side << " with " << row.mips << (row.cube ? " as a cube" : "");

    // The data still holds all nine levels for each face, including those that won't be made;
    // times six, one buffer serves both the cube and the 2D upload.
    uint64_t chain = 0;
    for (int level = 0; level < 9; ++level)
        chain += ComputeGfxImageSize(256 >> level, 256 >> level, rgba4);
    const std::vector<uint8_t> bytes(size_t(chain) * 6, 0x5A);
    Console().clear();
    device->UploadTexture2D(1, Upload(rgba4, 256, 256, 9, bytes));
    device->UploadTextureCube(2, Upload(rgba4, 256, 256, 9, bytes));
    for (int32_t id : {1, 2})
    {
        const MetalTextureRecord* record = device->FindTexture(id);
        ASSERT_NE(record, nullptr);
        ASSERT_NE(record->texture, nullptr);
        EXPECT_EQ(record->texture->mipmapLevelCount(), id == 1 ? 6u : 5u);
        EXPECT_EQ(record->texture->pixelFormat(), kMTKPixelFormatRGBA8Unorm);
    }
    EXPECT_NE(Console().find("WARNING: PVRTC texture format is not supported, decompressing texture\n"), std::string::npos) << Console();
    EXPECT_EQ(Console().find("Metal: "), std::string::npos) << Console();
}

// EAC, which OpenGL ES 3 on Mesa samples and lavapipe does not, is decoded to RGBA8 while it is uploaded: red (and
// green) from the channel blocks, blue 0, alpha opaque, a signed value's negative part 0.
TEST_F(MetalTextures, EacIsDecodedToRGBA8AtUploadWithAWarning)
{
    // One 4x4 block a channel, multiplier 0 and table 13 (modifier index 4: 0), so every pixel holds code * 8 + 4;
    // signed blocks hold code * 8 (0x90 is -112, negative).
    const auto block = [](uint8_t code) { return std::vector<uint8_t>{code, 13, 0x92, 0x49, 0x24, 0x92, 0x49, 0x24}; };
    // A two-channel texel block is the red block followed by the green one, 16 bytes for 4x4
    // pixels.
    const auto blocks = [&](uint8_t red, uint8_t green) {
        std::vector<uint8_t> both = block(red);
        const std::vector<uint8_t> second = block(green);
        both.insert(both.end(), second.begin(), second.end());
        return both;
    };
    struct Case
    {
        GfxFormat format;
        std::vector<uint8_t> bytes;
        uint8_t red, green;
    };
    // Unsigned values run to 2047: code 200 gives 1604, and 1604 * 255 / 2047 is about 200. Signed
    // ones run to 1023: code 100 gives 800, again about 200, while 0x90 is negative and ends at 0.
    const Case cases[] = {
        {120, block(200), 200, 0},
        {121, block(0x90), 0, 0},
        {122, blocks(40, 160), 40, 160},
        {123, blocks(0x90, 100), 0, 200},
    };
    int32_t id = 40;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        Console().clear();
        device->UploadTexture2D(++id, Upload(c.format, 4, 4, 1, c.bytes));
        const MetalTextureRecord* record = device->FindTexture(id);
        ASSERT_TRUE(record != nullptr && record->texture != nullptr) << Console();
        EXPECT_EQ(record->texture->pixelFormat(), kMTKPixelFormatRGBA8Unorm);
        const std::vector<uint8_t> texels = Level(record->texture, 0);
        ASSERT_EQ(texels.size(), 64u);
        for (size_t p = 0; p < 16; ++p)
        {
            // One step of tolerance for the rounding from 11 bits to 8. Blue and alpha are
            // constants, so they are compared exactly.
            EXPECT_NEAR(texels[p * 4], c.red, 1) << "pixel " << p;
            EXPECT_NEAR(texels[p * 4 + 1], c.green, 1) << "pixel " << p;
            EXPECT_EQ(texels[p * 4 + 2], 0) << "pixel " << p;
            EXPECT_EQ(texels[p * 4 + 3], 255) << "pixel " << p;
        }
        EXPECT_NE(Console().find("WARNING: EAC texture format is not supported, decompressing texture\n"), std::string::npos) << Console();
        EXPECT_EQ(Console().find("Metal: "), std::string::npos) << Console();
        device->DeleteTexture(id);
    }
}
}  // namespace

namespace
{
// Uploading an id again writes its texture in place only when nothing but the record holds it and the shape is the
// same; a texture something else holds (a command buffer that bound it) keeps what it had, and the id gets a new one.
TEST_F(MetalTextures, AnUploadAgainWritesInPlaceOnlyATextureNothingElseHolds)
{
    // The held row differs from the first only in the extra reference, and the last row only in
    // the size, so each condition is shown to prevent writing in place on its own.
    struct Case
    {
        const char* name;
        int width;
        bool held;
        bool inPlace;
    };
    const Case cases[] = {
        {"same shape, held by the record alone", 2, false, true},
        {"same shape, held elsewhere", 2, true, false},
        {"another size", 4, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> first(2 * 2 * 4, 11), second(size_t(c.width) * size_t(c.width) * 4, 22);
        device->UploadTexture2D(40, Upload(8, 2, 2, 1, first));
        const MetalTextureRecord* record = device->FindTexture(40);
        ASSERT_TRUE(record != nullptr && record->texture != nullptr) << Console();
        MTKTexture* before = record->texture;
        // Stands for the reference a command buffer would keep on a texture it has bound.
        if (c.held)
            before->retain();
        device->UploadTexture2D(40, Upload(8, c.width, c.width, 1, second));
        // Looked up again, because the second upload may have changed what the id leads to. The
        // old pointer is only compared, and is read further down only where the test holds a
        // reference to it.
        record = device->FindTexture(40);
        ASSERT_TRUE(record != nullptr && record->texture != nullptr) << Console();
        EXPECT_EQ(record->texture == before, c.inPlace);
        // Whichever way was taken, the id has to show the new texels.
        EXPECT_EQ(Level(record->texture, 0), second);
        if (c.held)
        {
            EXPECT_EQ(Level(before, 0), first) << "what held the old texture still reads its texels";
            // Balances the retain above; the old texels had to be read before this, as it may be
            // the last reference.
            before->release();
        }
        device->DeleteTexture(40);
    }
}

// A cube array's data holds its cubes one after another, each face with its whole chain: every face lands in its own
// slice (6 * cube + face) and every level in its place; faces that are not square, or too few bytes, are refused.
TEST_F(MetalTextures, ACubeArrayUploadPutsEveryFaceOfEveryCubeInItsSlice)
{
    if (!layerDevice->supportsCubeArrayTextures())
        GTEST_SKIP() << "the Vulkan device has no cube-array images";
    GraphicsCaps caps;
    FillMetalGraphicsCaps(caps, *layerDevice);
    EXPECT_TRUE(caps.hasCubeArrayTextures);
    // One face's chain is 16 + 4 + 1 = 21 texels, 84 bytes; two cubes of six faces make 12 chains,
    // 1008 bytes.
    const size_t chain = size_t(4 * 4 + 2 * 2 + 1) * 4;
    const std::vector<uint8_t> bytes = Pattern(chain * 12, 3);
    GfxTextureUpload upload = Upload(8, 4, 4, 3, bytes);
    // The depth counts whole cubes, not faces, and so does arrayLength below: 2 here, for 12
    // slices.
    upload.depth = 2;
    device->UploadTextureCubeArray(7, upload);
    const MetalTextureRecord* record = device->FindTexture(7);
    ASSERT_TRUE(record != nullptr && record->texture != nullptr) << Console();
    const MTKTexture* texture = record->texture;
    EXPECT_EQ(texture->textureType(), kMTKTextureTypeCubeArray);
    EXPECT_EQ(texture->arrayLength(), 2u);
    EXPECT_EQ(texture->mipmapLevelCount(), 3u);
    EXPECT_EQ(record->dimension, 6);
    for (uint32_t slice = 0; slice < 12; ++slice)
    {
        // Slice 7, the second face of the second cube, starts at 7 * 84 = 588; its levels are at
        // 588, 652 and 668. Data ordered by level first would fail at the second level of slice 0.
        size_t at = slice * chain;
        for (uint32_t level = 0; level < 3; ++level)
        {
            const std::vector<uint8_t> got = Slice(texture, level, slice);
            EXPECT_TRUE(std::equal(got.begin(), got.end(), bytes.begin() + std::ptrdiff_t(at))) << "cube " << slice / 6 << " face " << slice % 6
                                                                                                 << " level " << level;
            at += got.size();
        }
    }
    struct Case
    {
        const char* what;
        int width, height, cubes;
        size_t bytes;
        const char* message;
    } cases[] = {
        {"faces that are not square", 4, 2, 2, bytes.size(), "Metal: cube array texture upload refused: size 4x2"},
        {"no cubes", 4, 4, 0, bytes.size(), "Metal: cube array texture upload refused: size 4x4"},
        {"a face short", 4, 4, 2, chain * 11, "Metal: cube array texture upload refused: "},
    };
    for (const Case& c : cases)
    {
        Console().clear();
        GfxTextureUpload bad = Upload(8, c.width, c.height, 3, bytes);
        bad.depth = c.cubes;
        // Only the stated size shrinks, to 11 * 84 = 924 of the 1008 bytes needed; the vector
        // behind it stays whole.
        bad.dataSize = c.bytes;
        device->UploadTextureCubeArray(8, bad);
        // Stricter than the 2D checks: a refused cube array may not even leave an empty record.
        EXPECT_EQ(device->FindTexture(8), nullptr) << c.what;
        EXPECT_NE(Console().find(c.message), std::string::npos) << c.what << ": " << Console();
    }
    device->DeleteTexture(7);
}

// Without the device's cube-array images the caps say so, and an upload is refused with a message naming the format.
class MetalTexturesWithoutCubeArrays : public MetalDeviceTest
{
protected:
    // Overrides the fixture's profile, so that the missing feature can be tested whatever the
    // machine offers.
    MTKDeviceProfile Profile() const override { return metalkit_test::ProfileWithoutCubeArrays(); }
};

TEST_F(MetalTexturesWithoutCubeArrays, CubeArraysAreNotOfferedAndTheirUploadsAreRefused)
{
    GraphicsCaps caps;
    FillMetalGraphicsCaps(caps, *layerDevice);
    EXPECT_FALSE(caps.hasCubeArrayTextures);
    // Enough for the six faces of one 4x4 cube, 384 bytes, so that the feature and not the size is
    // the reason for the refusal.
    const std::vector<uint8_t> bytes(size_t(4 * 4) * 4 * 6, 0x40);
    GfxTextureUpload upload = Upload(8, 4, 4, 1, bytes);
    Console().clear();
    device->UploadTextureCubeArray(9, upload);
    EXPECT_EQ(device->FindTexture(9), nullptr);
    // The format's name is taken from the engine's own description, so the expected text follows
    // its wording.
    const std::string message = std::string("Metal: the device has no cube-array textures, texture 9 (") + GfxFormatDescription(8).c_str() + ") skipped";
    EXPECT_NE(Console().find(message), std::string::npos)
        << Console();
}
}
