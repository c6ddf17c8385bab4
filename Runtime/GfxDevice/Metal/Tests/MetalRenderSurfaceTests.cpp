// Render surfaces on the Metal device: the textures made for each render-texture format, sample count and depth
// kind; descriptors the layer cannot make are refused with a message and leave no texture; a pass into a render
// texture lands there and the texture is what its id samples afterwards.
#include <cstring>
#include <vector>
#include "Runtime/GfxDevice/Metal/MetalRenderSurfaces.h"
#include "Runtime/GfxDevice/Metal/Tests/MetalDeviceTestSupport.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/TextureFormat.h"

namespace
{
using metal_device_test::Console;
using metal_device_test::MetalDeviceTest;

class MetalRenderSurfaces : public MetalDeviceTest
{
protected:
    RenderSurfaceMetal* Color(int32_t id, int width, int height, int samples, int format, uint32_t flags = 0, int dimension = 2, int depth = 1)
    {
        return static_cast<RenderSurfaceMetal*>(device->CreateRenderColorSurface(id, width, height, samples, depth, dimension, format, flags));
    }
    RenderSurfaceMetal* Depth(int32_t id, int width, int height, int samples, int kind)
    {
        return static_cast<RenderSurfaceMetal*>(device->CreateRenderDepthSurface(id, width, height, samples, 1, 2, kind, 0));
    }
    // A frame begins with the surfaces as the targets, cleared as the flags say (1 colour, 2 depth, 4 stencil).
    void BeginFrameAndClear(RenderSurfaceMetal* color, RenderSurfaceMetal* depth, uint32_t flags, const ColorRGBAf& colour, float depthValue = 1.0f)
    {
        device->BeginFrame();
        RenderTargetSetup setup;
        setup.color[0] = color;
        setup.depth = depth;
        setup.colorCount = 1;
        device->SetRenderTargets(setup);
        device->Clear(flags, colour, depthValue, 0);
    }
    void Destroy(RenderSurfaceMetal*& surface)
    {
        RenderSurfaceHandle handle = surface;
        device->DestroyRenderSurface(handle);
        surface = nullptr;
    }
};

TEST_F(MetalRenderSurfaces, EveryRenderTextureFormatMapsToItsOwnLayoutOrIsRefused)
{
    struct Row
    {
        int format;
        bool sRGB;
        MTKPixelFormat expected;
    };
    const Row rows[] = {
        {0, false, kMTKPixelFormatBGRA8Unorm},      {0, true, kMTKPixelFormatBGRA8Unorm_sRGB}, {2, false, kMTKPixelFormatRGBA16Float},
        {7, false, kMTKPixelFormatRGBA8Unorm},      {7, true, kMTKPixelFormatRGBA8Unorm_sRGB}, {8, false, kMTKPixelFormatRGB10A2Unorm},
        {11, false, kMTKPixelFormatRGBA32Float},    {12, false, kMTKPixelFormatRG32Float},     {13, false, kMTKPixelFormatRG16Float},
        {14, false, kMTKPixelFormatR32Float},       {15, false, kMTKPixelFormatR16Float},      {16, false, kMTKPixelFormatR8Unorm},
        {20, true, kMTKPixelFormatBGRA8Unorm_sRGB}, {25, false, kMTKPixelFormatRG8Unorm},
        // No pixel format (21) or none of that layout in the layer: refused, never another format. The depth-only
        // formats 1 and 3 have their own test below.
        {4, false, kMTKPixelFormatInvalid},        {5, false, kMTKPixelFormatInvalid},
        {6, false, kMTKPixelFormatInvalid},         {9, false, kMTKPixelFormatInvalid},        {10, false, kMTKPixelFormatInvalid},
        {16, true, kMTKPixelFormatInvalid},         {17, false, kMTKPixelFormatInvalid},       {21, false, kMTKPixelFormatInvalid},
        {22, false, kMTKPixelFormatInvalid},        {23, false, kMTKPixelFormatInvalid},       {25, true, kMTKPixelFormatInvalid},
        {-1, false, kMTKPixelFormatInvalid},        {26, false, kMTKPixelFormatInvalid},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "format " << row.format << (row.sRGB ? " sRGB" : ""));
        EXPECT_EQ(MetalRenderTextureFormatOf(row.format, row.sRGB), row.expected);
        Console().clear();
        RenderSurfaceMetal* surface = Color(0, 8, 4, 1, row.format, row.sRGB ? 0x4 : 0);
        if (row.expected == kMTKPixelFormatInvalid)
        {
            EXPECT_EQ(surface->texture, nullptr);
            EXPECT_NE(Console().find("Metal: colour surface 8x4"), std::string::npos) << Console();
        }
        else
        {
            ASSERT_NE(surface->texture, nullptr);
            EXPECT_EQ(surface->texture->pixelFormat(), row.expected) << "made in the format its own layout needs";
        }
        Destroy(surface);
    }
    EXPECT_EQ(MetalReadbackFormatOf(kMTKPixelFormatBGRA8Unorm), 14u);
    EXPECT_EQ(MetalReadbackFormatOf(kMTKPixelFormatRGBA8Unorm_sRGB), 4u);
    EXPECT_EQ(MetalReadbackFormatOf(kMTKPixelFormatRGBA16Float), 17u);
    EXPECT_EQ(MetalReadbackFormatOf(kMTKPixelFormatRGBA32Float), 20u);
}

TEST_F(MetalRenderSurfaces, SampleCountsGiveMultisampleTexturesWithASingleSampleResolve)
{
    struct Row
    {
        int samples;
        bool continuation;
        uint32_t textureSamples;
        bool resolve;
    };
    // A count the device does not render is made with the next one below it (lavapipe has no 2).
    const bool two = layerDevice->supportsTextureSampleCount(2);
    const Row rows[] = {{1, false, 1, false}, {4, false, 4, true}, {8, false, 4, true}, {2, false, two ? 2u : 1u, two}, {3, false, two ? 2u : 1u, two},
                        {4, true, 1, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.samples << " samples" << (row.continuation ? ", continued" : ""));
        RenderSurfaceBase* base = device->CreateRenderColorSurface(0, 16, 8, row.samples, 1, 2, 0, 0);
        RenderSurfaceMetal* surface = static_cast<RenderSurfaceMetal*>(base);
        if (row.continuation)
        {
            // The flag is set before the textures are made again, as the device's surface flags do.
            ReleaseRenderSurfaceTextures(*surface);
            surface->metalFlags |= kMetalSurfaceMSAAContinuation;
            ASSERT_TRUE(device->CreateColorSurfacePlatform(surface, 0));
        }
        ASSERT_NE(surface->texture, nullptr);
        EXPECT_EQ(surface->texture->sampleCount(), row.textureSamples);
        EXPECT_EQ(surface->texture->textureType(), row.textureSamples >= 2 ? kMTKTextureType2DMultisample : kMTKTextureType2D);
        ASSERT_EQ(surface->resolveTexture != nullptr, row.resolve);
        if (row.resolve)
        {
            EXPECT_EQ(surface->resolveTexture->sampleCount(), 1u);
            EXPECT_EQ(surface->resolveTexture->textureType(), kMTKTextureType2D);
        }
        Destroy(surface);
    }

    // The resolve texture is named after the texture it resolves.
    RenderSurfaceMetal* surface = Color(0, 16, 8, 4, 0);
    ASSERT_NE(surface->texture, nullptr);
    surface->texture->setLabel("Scene");
    ASSERT_TRUE(device->CreateColorSurfacePlatform(surface, 0));
    ASSERT_NE(surface->resolveTexture, nullptr);
    EXPECT_STREQ(surface->resolveTexture->label(), "Scene resolved");
    Destroy(surface);
}

TEST_F(MetalRenderSurfaces, DepthKindsGiveDepthAndStencilTextures)
{
    RenderSurfaceMetal* none = Depth(0, 16, 8, 1, 0);
    EXPECT_EQ(none->texture, nullptr);
    RenderSurfaceMetal* depth = Depth(0, 16, 8, 1, 1);
    ASSERT_NE(depth->texture, nullptr);
    EXPECT_EQ(depth->texture->pixelFormat(), kMTKPixelFormatDepth32Float);
    EXPECT_EQ(depth->stencilTexture, nullptr);
    RenderSurfaceMetal* both = Depth(0, 16, 8, 4, 2);
    ASSERT_NE(both->texture, nullptr);
    EXPECT_EQ(both->texture->sampleCount(), 4u);
    ASSERT_NE(both->stencilTexture, nullptr) << "the pass binds a stencil attachment";
    EXPECT_TRUE(MTKPixelFormatIsStencil(both->stencilTexture->pixelFormat()));
    EXPECT_EQ(both->depthFormat, 2);
    Destroy(none);
    Destroy(depth);
    Destroy(both);
}

// A depth-only render texture (the shadow maps, the camera's depth texture) renders into its depth surface, which
// its id samples; its colour surface only completes the pair: made without a texture, not failed, nothing logged.
// The first form refused that colour surface as a colour format it could not make, so nothing was drawn.
TEST_F(MetalRenderSurfaces, DepthOnlyRenderTexturesRenderIntoAndSampleTheirDepthSurface)
{
    const struct
    {
        int format;
        int depthKind;
        MTKPixelFormat depthPixels;
    } rows[] = {{1, 1, kMTKPixelFormatDepth32Float}, {1, 2, kMTKPixelFormatDepth32Float_Stencil8}, {3, 1, kMTKPixelFormatDepth32Float}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "format " << row.format << ", depth kind " << row.depthKind);
        const int32_t id = 9100 + row.format * 10 + row.depthKind;
        Console().clear();
        RenderSurfaceMetal* color = Color(0, 8, 4, 1, row.format);
        RenderSurfaceMetal* depth = Depth(id, 8, 4, 1, row.depthKind);
        EXPECT_EQ(color->flags & kSurfacePlatformFailed, 0u);
        EXPECT_EQ(depth->flags & kSurfacePlatformFailed, 0u);
        EXPECT_EQ(color->texture, nullptr);
        EXPECT_EQ(Console(), "");
        ASSERT_NE(depth->texture, nullptr);
        EXPECT_EQ(depth->texture->pixelFormat(), row.depthPixels);
        const MetalTextureRecord* record = device->FindTexture(id);
        ASSERT_NE(record, nullptr) << "the id samples the depth texture";
        EXPECT_EQ(record->texture, depth->texture);

        // A pass with the pair as targets has only a depth attachment; a depth of 0.25 is stored reversed.
        BeginFrameAndClear(color, depth, 2, ColorRGBAf{0, 0, 0, 0}, 0.25f);
        EXPECT_TRUE(device->IsRenderPassOpen());
        PresentAndRead();
        float stored[8] = {};
        ASSERT_TRUE(depth->texture->getBytes(stored, sizeof(stored), MTKRegion::Make2D(3, 2, 1, 1), 0));
        EXPECT_FLOAT_EQ(stored[0], 0.75f);
        Destroy(color);
        Destroy(depth);
        EXPECT_EQ(device->FindTexture(id), nullptr);
    }
}

// A surface that cannot be made (a temporary render texture asked for again each frame) is reported once per
// cause, not once a frame; another cause is reported too.
TEST_F(MetalRenderSurfaces, ASurfaceThatCannotBeMadeIsReportedOncePerCause)
{
    const auto lines = [] {
        size_t count = 0;
        for (size_t at = Console().find("cannot be made"); at != std::string::npos; at = Console().find("cannot be made", at + 1))
            ++count;
        return count;
    };
    for (int frame = 0; frame < 3; ++frame)
    {
        RenderSurfaceMetal* refused = Color(0, 8, 4, 1, 4);
        EXPECT_NE(refused->flags & kSurfacePlatformFailed, 0u) << "still a failed creation";
        Destroy(refused);
    }
    EXPECT_EQ(lines(), 1u) << Console();
    RenderSurfaceMetal* other = Color(0, 8, 4, 1, 5);
    Destroy(other);
    RenderSurfaceMetal* otherSize = Color(0, 16, 4, 1, 4);
    Destroy(otherSize);
    EXPECT_EQ(lines(), 3u) << Console();
}

TEST_F(MetalRenderSurfaces, DescriptorsTheLayerCannotMakeAreRefusedWithAMessage)
{
    struct Row
    {
        int width, height, samples, dimension, depth;
    };
    const Row rows[] = {{0, 8, 1, 2, 1}, {8, -3, 1, 2, 1}, {1 << 20, 8, 1, 2, 1}, {8, 8, -2, 2, 1}, {8, 8, 1, 9, 1}, {8, 8, 4, 4, 1}, {8, 8, 4, 3, 4}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.width << "x" << row.height << ", " << row.samples << " samples, dimension " << row.dimension);
        Console().clear();
        RenderSurfaceMetal* surface = Color(0, row.width, row.height, row.samples, 0, 0, row.dimension, row.depth);
        EXPECT_EQ(surface->texture, nullptr);
        EXPECT_EQ(surface->resolveTexture, nullptr);
        EXPECT_NE(Console().find("Metal: colour surface"), std::string::npos) << Console();
        Destroy(surface);
    }
    // The layer refuses the oversized texture itself.
    m_ExpectedValidationErrors = 1;
}

// The display's colour surface wraps the drawable, a texture the device did not make (its depth is the display's own
// texture, which draws test and write as any depth surface's); a surface whose creation was refused carries the
// failed flag. Neither is taken for the other: a display surface is not failed, and making a failed surface's
// textures again is refused again instead of being skipped as someone else's.
TEST_F(MetalRenderSurfaces, ExternalAndFailedSurfacesAreToldApart)
{
    struct Row
    {
        const char* what;
        RenderSurfaceMetal* surface;
        bool external;
        bool failed;
    };
    RenderSurfaceMetal* refusedColor = Color(0, 0, 8, 1, 0);
    RenderSurfaceMetal* refusedDepth = Depth(0, 0, 8, 1, 1);
    RenderSurfaceMetal* madeColor = Color(0, 8, 8, 1, 0);
    const Row rows[] = {
        {"display colour", display->ColorSurface(), true, false},
        {"display depth", display->DepthSurface(), false, false},
        {"refused colour", refusedColor, false, true},
        {"refused depth", refusedDepth, false, true},
        {"made colour", madeColor, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        ASSERT_NE(row.surface, nullptr);
        EXPECT_EQ((row.surface->flags & kMetalSurfaceExternal) != 0, row.external);
        EXPECT_EQ((row.surface->flags & kSurfacePlatformFailed) != 0, row.failed);
    }
    Console().clear();
    EXPECT_FALSE(CreateMetalColorTextures(layerDevice, *refusedColor, 0));
    EXPECT_EQ(refusedColor->texture, nullptr);
    EXPECT_FALSE(CreateMetalDepthTextures(layerDevice, *refusedDepth, 1));
    EXPECT_EQ(refusedDepth->texture, nullptr);
    EXPECT_NE(Console().find("Metal: colour surface 0x8"), std::string::npos) << Console();
    EXPECT_NE(Console().find("Metal: depth surface 0x8"), std::string::npos) << Console();
    Destroy(refusedColor);
    Destroy(refusedDepth);
    Destroy(madeColor);
}

TEST_F(MetalRenderSurfaces, APassIntoARenderTextureLandsThereAndItsIdSamplesIt)
{
    const int32_t id = 9001;
    RenderSurfaceMetal* color = Color(id, 4, 2, 1, 0);
    RenderSurfaceMetal* depth = Depth(0, 4, 2, 1, 2);
    ASSERT_NE(color->texture, nullptr);
    BeginFrameAndClear(color, depth, 1 | 2 | 4, ColorRGBAf{1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_TRUE(device->IsRenderPassOpen());
    PresentAndRead();

    std::vector<uint8_t> pixels(4 * 2 * 4, 0);
    ASSERT_TRUE(color->texture->getBytes(pixels.data(), 16, MTKRegion::Make2D(0, 0, 4, 2), 0));
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        EXPECT_EQ(pixels[i + 2], 255) << "red (BGRA) at pixel " << i / 4;
        EXPECT_EQ(pixels[i + 1], 0);
    }
    const MetalTextureRecord* record = device->FindTexture(id);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->texture, color->texture);
    EXPECT_EQ(record->engineFormat, 14u);
    Destroy(color);
    Destroy(depth);
    EXPECT_EQ(device->FindTexture(id), nullptr) << "the surface's record goes with it";
}

TEST_F(MetalRenderSurfaces, ASurfaceDestroyedWhileItsFrameIsInFlightLivesUntilTheFrameCompletes)
{
    RenderSurfaceMetal* color = Color(77, 64, 64, 4, 0);
    ASSERT_NE(color->texture, nullptr);
    BeginFrameAndClear(color, nullptr, 1, ColorRGBAf{0.0f, 1.0f, 0.0f, 1.0f});
    device->SetRenderTargets(RenderTargetSetup{});
    // The command buffer holds what its passes use: the textures go when it completes, not now.
    const int32_t live = MTKLiveObjectTotal();
    Destroy(color);
    EXPECT_EQ(MTKLiveObjectTotal(), live) << "the textures are still held by the frame";
    EXPECT_EQ(device->FindTexture(77), nullptr);
    PresentAndRead();
}

// An external surface (over a drawable the device did not make) has no textures of its own; the texture registered
// for it goes under its texture id, a new one when it has none, and replaces the one registered before.
TEST_F(MetalRenderSurfaces, ExternalSurfacesGetTheirTextureRegisteredUnderTheirId)
{
    MetalExternalSurfaceDesc desc;
    desc.width = 32;
    desc.height = 16;
    desc.samples = 9;
    desc.flags = 0x4;
    RenderSurfaceMetal* surface = device->SetupExternalSurface(nullptr, true, 0, desc);
    ASSERT_NE(surface, nullptr);
    EXPECT_NE(surface->flags & kMetalSurfaceExternal, 0u);
    EXPECT_NE(surface->flags & 0x4, 0u) << "the display's sRGB setting is kept";
    EXPECT_EQ(surface->samples, 4) << "samples are clamped to 1..4";
    EXPECT_EQ(surface->width, 32);
    EXPECT_TRUE(device->CreateColorSurfacePlatform(surface, 0));
    EXPECT_EQ(surface->texture, nullptr) << "an external surface gets no texture of its own";
    desc.samples = 0;
    EXPECT_EQ(device->SetupExternalSurface(surface, true, 0, desc), surface);
    EXPECT_EQ(surface->samples, 1) << "0 samples means 1";

    MTKTextureSettings settings;
    settings.pixelFormat = kMTKPixelFormatBGRA8Unorm;
    settings.width = 32;
    settings.height = 16;
    settings.usage = kMTKTextureUsageShaderRead | kMTKTextureUsageRenderTarget;
    MTKTexture* first = MTKTexture::Create(layerDevice, settings);
    MTKTexture* second = MTKTexture::Create(layerDevice, settings);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const int32_t id = device->RegisterExternalTexture(surface, first);
    EXPECT_NE(id, 0);
    EXPECT_EQ(surface->textureID, id);
    ASSERT_NE(device->FindTexture(id), nullptr);
    EXPECT_EQ(device->FindTexture(id)->texture, first);
    EXPECT_EQ(device->FindTexture(id)->engineFormat, 14u);
    EXPECT_EQ(device->RegisterExternalTexture(surface, second), id) << "a surface with an id keeps it";
    EXPECT_EQ(device->FindTexture(id)->texture, second);
    Console().clear();
    EXPECT_EQ(device->RegisterExternalTexture(surface, nullptr), 0);
    EXPECT_EQ(device->RegisterExternalTexture(nullptr, first), 0);
    EXPECT_NE(Console().find("Metal: an external texture needs a surface and a texture"), std::string::npos) << Console();
    EXPECT_EQ(device->FindTexture(id)->texture, second) << "a refused registration leaves the record";
    device->DeleteTexture(id);
    first->release();
    second->release();
    Destroy(surface);
}

// Depth descriptors the layer cannot make are refused with a message and leave no texture, as colour ones are.
TEST_F(MetalRenderSurfaces, DepthDescriptorsTheLayerCannotMakeAreRefusedWithAMessage)
{
    struct Row
    {
        int width, height, samples, dimension, kind;
    };
    const Row rows[] = {{0, 8, 1, 2, 1}, {8, -1, 1, 2, 2}, {8, 8, 1, 9, 1}, {8, 8, 4, 4, 2}, {8, 8, 1, 2, 3}, {8, 8, 1, 2, -1}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.width << "x" << row.height << ", " << row.samples << " samples, dimension " << row.dimension
                                        << ", kind " << row.kind);
        Console().clear();
        RenderSurfaceMetal* surface =
            static_cast<RenderSurfaceMetal*>(device->CreateRenderDepthSurface(0, row.width, row.height, row.samples, 1, row.dimension, row.kind, 0));
        EXPECT_EQ(surface->texture, nullptr);
        EXPECT_EQ(surface->stencilTexture, nullptr);
        EXPECT_EQ(surface->depthResolveTexture, nullptr);
        EXPECT_NE(Console().find("Metal: depth surface"), std::string::npos) << Console();
        Destroy(surface);
    }
}

// Memoryless storage comes from the device: asked for on a device whose OS has none, a surface gets ordinary storage
// and can be read back; on one that has it the surface is memoryless (its resolve texture, when multisampled, not).
class MetalMemorylessSurfaces : public MetalRenderSurfaces, public testing::WithParamInterface<uint32_t>
{
protected:
    MTKDeviceProfile Profile() const override
    {
        MTKDeviceProfile profile;
        profile.osMajor = GetParam();
        return profile;
    }
};

TEST_P(MetalMemorylessSurfaces, TheDeviceDecidesWhetherASurfaceIsMemoryless)
{
    const bool memoryless = GetParam() >= 10;
    EXPECT_EQ(GraphicsCapsInstance().hasMemorylessRenderTextures, memoryless);
    RenderSurfaceMetal* single = Color(0, 4, 4, 1, 0, kMetalSurfaceMemoryless);
    RenderSurfaceMetal* multi = Color(0, 4, 4, 4, 0, kMetalSurfaceMemoryless);
    ASSERT_NE(single->texture, nullptr);
    ASSERT_NE(multi->texture, nullptr);
    ASSERT_NE(multi->resolveTexture, nullptr);
    EXPECT_EQ(single->texture->storageMode() == kMTKStorageModeMemoryless, memoryless);
    EXPECT_EQ(multi->texture->storageMode() == kMTKStorageModeMemoryless, memoryless);
    EXPECT_NE(multi->resolveTexture->storageMode(), kMTKStorageModeMemoryless) << "a resolve texture keeps its pixels";
    EXPECT_EQ(IsMemorylessSurface(*single), memoryless);
    EXPECT_FALSE(IsMemorylessSurface(*multi)) << "its resolved pixels can be read";

    BeginFrameAndClear(single, nullptr, 1, ColorRGBAf{0.0f, 0.0f, 1.0f, 1.0f});
    Image image(4, 4, kTexFormatRGBA32);
    memset(image.pixels, 0xAB, size_t(image.rowBytes) * 4);
    EXPECT_EQ(device->ReadbackImage(image, 0, 0, 4, 4, 0, 0), !memoryless);
    EXPECT_EQ(image.pixels[2], memoryless ? 0xAB : 255) << "blue read back, or the destination untouched";
    image.FreePixels();
    device->SetRenderTargets(RenderTargetSetup{});
    PresentAndRead();
    Destroy(single);
    Destroy(multi);
}

INSTANTIATE_TEST_SUITE_P(OSVersions, MetalMemorylessSurfaces, testing::Values(9u, 10u));

// On a device with multisample depth resolve that cannot store and resolve in one pass, a multisampled depth surface
// has a single-sample depth resolve texture, and a pass resolves its depth (sample 0) into it.
class MetalDepthResolve : public MetalRenderSurfaces
{
protected:
    MTKDeviceProfile Profile() const override
    {
        MTKDeviceProfile profile;
        profile.featureSets = (1u << 1) | (1u << 4);  // GPU families 2 and 3, not the second version of 3
        return profile;
    }
};

TEST_F(MetalDepthResolve, APassResolvesMultisampledDepthIntoTheResolveTexture)
{
    ASSERT_TRUE(GraphicsCapsInstance().metal.hasMSAADepthResolve);
    ASSERT_FALSE(GraphicsCapsInstance().metal.hasStoreAndMultisampleResolve);
    for (int kind : {1, 2})
    {
        SCOPED_TRACE(testing::Message() << "depth kind " << kind);
        RenderSurfaceMetal* color = Color(0, 4, 2, 4, 0);
        RenderSurfaceMetal* depth = Depth(0, 4, 2, 4, kind);
        ASSERT_NE(depth->texture, nullptr);
        ASSERT_NE(depth->depthResolveTexture, nullptr);
        EXPECT_EQ(depth->depthResolveTexture->sampleCount(), 1u);
        EXPECT_EQ(depth->depthResolveTexture->pixelFormat(), depth->texture->pixelFormat());
        EXPECT_EQ(depth->stencilResolveTexture != nullptr, kind == 2);
        RenderSurfaceMetal* single = Depth(0, 4, 2, 1, kind);
        EXPECT_EQ(single->depthResolveTexture, nullptr) << "a single-sample surface resolves nothing";

        // Depth 0.25 is stored as 0.75: the depth range is reversed.
        BeginFrameAndClear(color, depth, 1 | 2, ColorRGBAf{0.0f, 0.0f, 0.0f, 1.0f}, 0.25f);
        device->SetRenderTargets(RenderTargetSetup{});
        PresentAndRead();
        if (kind == 1)
        {
            float resolved[4 * 2] = {};
            ASSERT_TRUE(depth->depthResolveTexture->getBytes(resolved, 16, MTKRegion::Make2D(0, 0, 4, 2), 0));
            for (float value : resolved)
                EXPECT_FLOAT_EQ(value, 0.75f);
        }
        Destroy(color);
        Destroy(depth);
        Destroy(single);
    }
}
}

namespace
{
// A surface destroyed while the binding holds it (as a colour target or as depth, with its pass open or not yet
// opened): the binding falls back to the back buffer with the OpenGL ES device's warning, so the next binding,
// clear and read-back reach the back buffer and never the freed record.
TEST_F(MetalRenderSurfaces, DestroyingABoundSurfaceFallsBackToTheBackBuffer)
{
    struct Row
    {
        const char* name;
        bool destroyColor;
        bool passOpen;
    };
    const Row rows[] = {{"colour, no pass yet", true, false}, {"colour, pass open", true, true}, {"depth, no pass yet", false, false},
                        {"depth, pass open", false, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        RenderSurfaceMetal* color = Color(0, 4, 2, 1, 0);
        RenderSurfaceMetal* depth = Depth(0, 4, 2, 1, 2);
        ASSERT_NE(color->texture, nullptr);
        device->BeginFrame();
        RenderTargetSetup setup;
        setup.color[0] = color;
        setup.depth = depth;
        setup.colorCount = 1;
        setup.colorLoadAction[0] = kMetalLoadClear;
        device->SetRenderTargets(setup);
        if (row.passOpen)
            device->Clear(kGfxClearColor, ColorRGBAf{1.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 0);
        ASSERT_EQ(device->IsRenderPassOpen(), row.passOpen);
        Console().clear();
        RenderSurfaceMetal*& gone = row.destroyColor ? color : depth;
        Destroy(gone);
        EXPECT_NE(Console().find("RenderTexture warning: Destroying active render texture. Switching to main context."), std::string::npos)
            << Console();
        EXPECT_FALSE(device->IsRenderPassOpen());
        ASSERT_EQ(device->GetActiveRenderTargetCount(), 1);
        ASSERT_NE(device->GetActiveRenderColorSurface(0), nullptr);
        EXPECT_TRUE(device->GetActiveRenderColorSurface(0)->backBuffer);
        ASSERT_NE(device->GetActiveRenderDepthSurface(), nullptr);
        EXPECT_TRUE(device->GetActiveRenderDepthSurface()->backBuffer);
        EXPECT_EQ(device->ActiveViewport().width, int(kWidth));

        // What follows draws into the back buffer: a clear, then a read of one of its pixels.
        device->Clear(kGfxClearColor, ColorRGBAf{0.0f, 1.0f, 0.0f, 1.0f}, 1.0f, 0);
        uint8_t pixel[4] = {};
        ImageReference image(1, 1, 4, kTexFormatRGBA32, pixel);
        EXPECT_TRUE(device->ReadbackImage(image, 1, 1, 1, 1, 0, 0));
        EXPECT_EQ(pixel[0], 0);
        EXPECT_EQ(pixel[1], 255) << "the back buffer's clear, not the render texture's";
        // Binding what is left replaces the fallback without touching the freed record.
        RenderTargetSetup rest;
        rest.color[0] = color != nullptr ? static_cast<RenderSurfaceBase*>(color) : device->GetBackBufferColorSurface();
        rest.depth = depth;
        rest.colorCount = 1;
        device->SetRenderTargets(rest);
        device->SetRenderTargets(RenderTargetSetup{});
        PresentAndRead();
        Destroy(color);
        Destroy(depth);
    }
}
}

namespace
{
// The display's colour surface is external: what it shows is registered under its texture id, which it keeps from
// frame to frame (the proxy at frame start, the drawable once the first pass takes it); its depth surface is the
// device's own kind, so the back buffer keeps depth testing.
TEST_F(MetalRenderSurfaces, TheDisplaysColourSurfaceHasWhatItShowsUnderItsIdAndItsDepthStaysOn)
{
    RenderSurfaceMetal* back = static_cast<RenderSurfaceMetal*>(device->GetBackBufferColorSurface());
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back->flags & kMetalSurfaceExternal, 0u);
    EXPECT_EQ(static_cast<RenderSurfaceMetal*>(device->GetBackBufferDepthSurface())->flags & kMetalSurfaceExternal, 0u);
    const int32_t id = back->textureID;
    ASSERT_NE(id, 0) << "given an id when the device took the display's surfaces";
    EXPECT_EQ(display->ColorSurface()->textureID, id) << "the display's surface keeps it";
    for (int frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        device->BeginFrame();
        EXPECT_EQ(back->textureID, id);
        ASSERT_NE(device->FindTexture(id), nullptr);
        EXPECT_EQ(device->FindTexture(id)->texture, back->texture) << "the proxy before the drawable is taken";
        device->Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf{0.0f, 0.0f, 1.0f, 1.0f}, 1.0f, 0);
        MTKTexture* drawable = back->texture;
        EXPECT_EQ(device->FindTexture(id)->texture, drawable) << "the frame's drawable once a pass took it";
        EXPECT_EQ(device->FindTexture(id)->engineFormat, 14u);
        bool depthSent = false;
        device->CurrentDepthStencilState(depthSent);
        EXPECT_TRUE(depthSent) << "the back buffer's depth is tested";
        const std::vector<uint8_t> pixels = PresentAndRead();
        ASSERT_FALSE(pixels.empty());
        EXPECT_EQ(pixels[0], 255) << "blue (BGRA)";
    }
}
}

namespace
{
// Resolving a multisampled surface into another: the destination takes the resolved texture, and its texture id
// names it, so sampling the destination reads the resolved pixels rather than the texture it was made with.
TEST_F(MetalRenderSurfaces, AResolvedDestinationsIdNamesTheResolvedTexture)
{
    RenderSurfaceMetal* source = Color(0, 4, 2, 4, 0);
    RenderSurfaceMetal* destination = Color(9101, 4, 2, 1, 0);
    ASSERT_NE(source->resolveTexture, nullptr);
    ASSERT_NE(destination->texture, nullptr);
    BeginFrameAndClear(source, nullptr, kGfxClearColor, ColorRGBAf{0.0f, 1.0f, 0.0f, 1.0f});
    device->SetRenderTargets(RenderTargetSetup{});
    device->ResolveColorSurface(source, destination);
    EXPECT_EQ(destination->texture, source->resolveTexture);
    ASSERT_NE(device->FindTexture(9101), nullptr);
    EXPECT_EQ(device->FindTexture(9101)->texture, source->resolveTexture);
    PresentAndRead();
    Destroy(destination);
    EXPECT_EQ(device->FindTexture(9101), nullptr) << "the destination's record goes with it";
    Destroy(source);
}
}
