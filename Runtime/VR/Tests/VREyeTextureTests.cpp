// Eye textures: names and sizes per layout, the render scale's clamp, the descriptor camera stacks match, the
// depth codes, and the separate render set copied into the device's set every frame.
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/VR/Tests/VRTestSupport.h"

namespace
{
// The tests reach the eye textures in two ways. Some activate a whole device through
// vrtest::Scope, whose initialize callback copies vrtest::Setup() into the device's configuration;
// the others build a bare VREyeTextureManager from a configuration to check widths, descriptors
// and depth codes alone. Setup has to be filled after the Scope is constructed, because the
// constructor resets it, and before Activated, which reads it. Results come from the manager's
// sets, from the recording device's list of copies and from the requests a surface callback
// stores.
VRDeviceConfiguration Eyes(uint32_t width, uint32_t height, uint32_t layoutMask, uint32_t flags = 0)
{
    VRDeviceConfiguration configuration;
    // Zeroing the whole record leaves the callbacks null and the depth format at code 0, so a test
    // has to state just the fields it is about.
    std::memset(&configuration, 0, sizeof(configuration));
    configuration.eyeWidth = width;
    configuration.eyeHeight = height;
    configuration.layoutMask = layoutMask;
    configuration.setCount = 1;
    configuration.flags = flags;
    return configuration;
}

// The null check lets a name comparison report a missing texture instead of dereferencing it.
std::string NameOf(const RenderTexture* texture)
{
    return texture != nullptr ? texture->GetObjectName() : "";
}
}  // namespace

TEST(VREyeTextures, TwoTextureSetsAreNamedPerEyeAndRotateByFrame)
{
    vrtest::Scope scope({"hmd"});
    // This assignment replaces the whole record, including the two event callbacks the Scope
    // installed. The main-thread one is put back below; the render-thread one stays null for this
    // test.
    vrtest::Setup() = Eyes(64, 32, kVRLayoutTwoTextures);
    vrtest::Setup().setCount = 2;
    vrtest::Setup().onEvent = &vrtest::OnEvent;
    VRDevice& device = scope.Activated(vrtest::MakeDefinition("hmd"));
    VREyeTextureManager* textures = device.GetEyeTextures();
    ASSERT_NE(textures, nullptr);
    ASSERT_EQ(textures->Sets().size(), 2u);
    EXPECT_EQ(NameOf(textures->Sets()[0].eyes[0]), "RTEyeTextureLeft0");
    EXPECT_EQ(NameOf(textures->Sets()[0].eyes[1]), "RTEyeTextureRight0");
    EXPECT_EQ(NameOf(textures->Sets()[1].eyes[1]), "RTEyeTextureRight1");
    EXPECT_EQ(textures->Sets()[0].eyes[0]->GetWidth(), 64);
    EXPECT_EQ(textures->Sets()[0].eyes[0]->GetHeight(), 32);
    EXPECT_FALSE(textures->SeparateRenderSet());
    // The second set shares the first one's depth surface per eye.
    EXPECT_EQ(textures->Sets()[1].eyes[0]->GetDepthSurface(), textures->Sets()[0].eyes[0]->GetDepthSurface());
    // With two sets, the three frames must use sets 0, 1 and 0. The rotation is tested over the
    // full cycle of BeginFrame, EndFrame and AfterPresent.
    for (uint32_t frame = 0; frame < 3; ++frame)
    {
        device.BeginFrame();
        EXPECT_EQ(device.GetEyeTexture(1), textures->Sets()[frame % 2].eyes[1]) << frame;
        device.EndFrame();
        device.AfterPresent();
    }
}

TEST(VREyeTextures, DoubleWideWidthsRoundToWholeBlocksUnlessTheDeviceSaysNot)
{
    struct Case
    {
        uint32_t flags;
        int width;
    };
    // An eye of 1000 pixels grows to 1024, so the pair side by side takes 2048. With the
    // no-rounding flag it stays 1000 and the pair takes 2000.
    for (const Case c : {Case{0, 2 * 1024}, Case{kVRFlagNoWidthRounding, 2000}})
    {
        VREyeTextureManager manager(Eyes(1000, 500, kVRLayoutDoubleWide, c.flags), kVRLayoutDoubleWide, 1, false);
        // ScaledWidth answers for one eye while the descriptor's width covers both, hence the
        // factor of two here and none below.
        EXPECT_EQ(2 * manager.ScaledWidth(kVRLayoutDoubleWide), c.width);
        const RenderTextureDesc desc = manager.MakeDesc(-1, -1, 0, 2, kVRLayoutDoubleWide);
        EXPECT_EQ(desc.width, c.width);
        EXPECT_EQ(desc.vrUsage, 2);
        EXPECT_EQ(desc.flags, kRTEyeTexture | kRTFlipOnBottomOrigin);
    }
}

TEST(VREyeTextures, TheDescriptorDividesANegativeSize)
{
    VREyeTextureManager manager(Eyes(640, 480, kVRLayoutTwoTextures, kVRFlagNoFlippedProjection), kVRLayoutTwoTextures, 1, true);
    // A negative size is a divisor of the eye size: -2 gives 640 / 2 = 320 and -1 gives 480 / 1 =
    // 480.
    const RenderTextureDesc half = manager.MakeDesc(-2, -1, 0, 2, kVRLayoutTwoTextures);
    EXPECT_EQ(half.width, 320);
    EXPECT_EQ(half.height, 480);
    EXPECT_EQ(half.vrUsage, 1);
    // Compared with the double-wide test, the configuration flag takes kRTFlipOnBottomOrigin away
    // and the constructor's last argument, true here, adds kRTSRGB.
    EXPECT_EQ(half.flags, kRTEyeTexture | kRTSRGB);
    // The layout passed in decides the descriptor's shape, not the one the manager was built with:
    // this manager holds two textures and still describes a two-slice array.
    const RenderTextureDesc array = manager.MakeDesc(-1, -1, 0, 2, kVRLayoutArray);
    EXPECT_EQ(array.dimension, kRTDimension2DArray);
    EXPECT_EQ(array.volumeDepth, 2);
}

TEST(VREyeTextures, DepthCodesMapToBufferFormatsAndAnUnknownOneIs24Bit)
{
    // Indexed by depth code: 0 and 1 both give 2, code 2 gives 1 and code 3 gives 0. A zeroed
    // configuration therefore gets the same format as the fallback for unknown codes.
    const int expected[] = {2, 2, 1, 0};
    for (int code = 0; code < 4; ++code)
    {
        VRDeviceConfiguration configuration = Eyes(8, 8, 1);
        configuration.depthFormat = code;
        EXPECT_EQ(VREyeTextureManager(configuration, 1, 1, false).DepthBufferFormat(), expected[code]) << code;
    }
    VRDeviceConfiguration configuration = Eyes(8, 8, 1);
    configuration.depthFormat = 7;
    // The capture has to be open before the manager exists, so that the single warning is caught
    // wherever it is raised.
    LogCapture log;
    EXPECT_EQ(VREyeTextureManager(configuration, 1, 1, false).DepthBufferFormat(), 2);
    const std::vector<CapturedLogEntry> entries = log.Take();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "The assigned VR depth buffer format is invalid.  Defaulting to a 24 bit depth buffer.");
}

TEST(VREyeTextures, SinglePassIntoTwoTexturesCopiesTheHalvesEveryFrame)
{
    vrtest::Scope scope({"hmd"});
    // Single pass needs both this capability and the rendering path hook, set before activation
    // builds the textures. The hooks must also come after the Scope, whose constructor replaces
    // them all.
    GraphicsCapsInstance().singlePassStereo = 1;
    GetVRDeviceHooks().stereoRenderingPath = [] { return 1; };
    GetVRDeviceHooks().qualityAntiAliasing = [] { return 4; };
    // The device takes only two separate textures while single pass draws both eyes into one,
    // which is why the manager needs a render set of its own.
    vrtest::Setup() = Eyes(128, 64, kVRLayoutTwoTextures, kVRFlagNoWidthRounding);
    VRDevice& device = scope.Activated(vrtest::MakeDefinition("hmd"));
    VREyeTextureManager* textures = device.GetEyeTextures();
    ASSERT_NE(textures, nullptr);
    ASSERT_TRUE(textures->SeparateRenderSet());
    EXPECT_EQ(textures->Sets()[0].layout, kVRLayoutTwoTextures);
    // Multisampling belongs to the set that is drawn into: the quality setting of 4 goes to the
    // render set and the device's textures stay at one sample.
    EXPECT_EQ(textures->Sets()[0].eyes[0]->GetAntiAliasing(), 1);
    EXPECT_EQ(textures->RenderSet().layout, kVRLayoutDoubleWide);
    EXPECT_EQ(textures->RenderSet().eyes[0]->GetAntiAliasing(), 4);
    EXPECT_EQ(textures->RenderSet().eyes[0]->GetWidth(), 256);
    EXPECT_EQ(NameOf(textures->RenderSet().eyes[0]), "RTEyeTextureDoubleWide0");
    const int32_t wide = textures->RenderSet().eyes[0]->GetTextureID();
    for (int frame = 0; frame < 2; ++frame)
    {
        // Clearing per frame makes the count below prove that both halves are copied again each
        // time, and by the end of EndFrame, before AfterPresent.
        scope.device.copies.clear();
        device.BeginFrame();
        device.EndFrame();
        ASSERT_EQ(scope.device.copies.size(), 2u) << frame;
        for (int eye = 0; eye < 2; ++eye)
        {
            const auto& copy = scope.device.copies[eye];
            EXPECT_EQ(copy.source, wide);
            // Eye 0 takes the columns from 0 and eye 1 those from 128, each 128 wide, out of the
            // 256 wide texture.
            EXPECT_EQ(copy.region.x, eye * 128);
            EXPECT_EQ(copy.region.width, 128);
            EXPECT_EQ(copy.destination, textures->Sets()[0].eyes[eye]->GetTextureID());
        }
        device.AfterPresent();
    }
    GraphicsCapsInstance().singlePassStereo = 0;
}

TEST(VREyeTextures, ZeroEyeSizesTakeHalfTheScreenAndTheFullHeight)
{
    vrtest::Scope scope({"hmd"});
    // The Scope's hooks report an 800 by 600 screen, so a zero width becomes 800 / 2 = 400 and a
    // zero height becomes 600.
    vrtest::Setup() = Eyes(0, 0, kVRLayoutTwoTextures);
    VRDevice& device = scope.Activated(vrtest::MakeDefinition("hmd"));
    EXPECT_EQ(device.GetConfiguration().eyeWidth, 400u);
    EXPECT_EQ(device.GetConfiguration().eyeHeight, 600u);
    ASSERT_NE(device.GetEyeTexture(0), nullptr);
    EXPECT_EQ(device.GetEyeTexture(0)->GetWidth(), 400);
}

namespace
{
struct SurfaceRequest
{
    int eye, setIndex, width;
    bool color;
};
// The callback is a plain function without a context of its own, so its requests go into a static
// list. That list outlives a test and has to be cleared before it is counted.
std::vector<SurfaceRequest>& SurfaceRequests()
{
    static std::vector<SurfaceRequest> requests;
    return requests;
}

bool SupplySurface(int eye, int setIndex, void* surface, int, const void* descriptor, void*)
{
    // The descriptor arrives untyped. The cast holds because the test passes a texture's colour
    // surface, which is the record the callback expects.
    const RenderSurfaceBase* wanted = static_cast<const RenderSurfaceBase*>(descriptor);
    SurfaceRequests().push_back({eye, setIndex, wanted->width, wanted->colorSurface});
    *static_cast<uint32_t*>(surface) = 77;
    return true;
}
}  // namespace

// Only an integration that supplies eye surfaces gets its device sets' colour surfaces marked for it (0x400, which
// the OpenGL ES back end offers to the device); depth stays the engine's. The device finds the set and eye of a
// surface by its texture id and hands the integration the surface record.
TEST(VREyeTextures, DeviceSetsColourSurfacesAreTheIntegrationsWhenItSuppliesThem)
{
    for (const bool supplies : {false, true})
    {
        // A new Scope per pass gives each case its own activation, since the callback is read from
        // the configuration at that point.
        vrtest::Scope scope({"hmd"});
        vrtest::Setup() = Eyes(64, 32, kVRLayoutTwoTextures);
        vrtest::Setup().setCount = 2;
        vrtest::Setup().createEyeSurface = supplies ? &SupplySurface : nullptr;
        VRDevice& device = scope.Activated(vrtest::MakeDefinition("hmd"));
        VREyeTextureManager* textures = device.GetEyeTextures();
        ASSERT_NE(textures, nullptr);
        for (size_t set = 0; set < 2; ++set)
            for (int eye = 0; eye < 2; ++eye)
            {
                const RenderTexture* texture = textures->Sets()[set].eyes[eye];
                ASSERT_NE(texture, nullptr);
                EXPECT_EQ((texture->GetColorSurface()->flags & 0x400u) != 0, supplies) << set << " " << eye;
                EXPECT_EQ(texture->GetDepthSurface()->flags & 0x400u, 0u);
            }
        // Drops whatever was requested earlier, so the count below covers just the direct calls
        // that follow.
        SurfaceRequests().clear();
        // Set 1 and eye 1 are both non-zero, so a lookup that merely fell back to the first
        // texture would show in the recorded indices.
        RenderTexture* right = textures->Sets()[1].eyes[1];
        uint32_t name = 0;
        EXPECT_EQ(device.CreateEyeSurface(right->GetTextureID(), &name, right->GetColorSurface(), nullptr, nullptr), supplies);
        // An unknown id must be refused before the integration is asked: the request count below
        // stays at one after both calls.
        EXPECT_FALSE(device.CreateEyeSurface(-5, &name, right->GetColorSurface(), nullptr, nullptr)) << "no eye texture has that id";
        if (supplies)
        {
            ASSERT_EQ(SurfaceRequests().size(), 1u);
            EXPECT_EQ(SurfaceRequests()[0].eye, 1);
            EXPECT_EQ(SurfaceRequests()[0].setIndex, 1);
            EXPECT_EQ(SurfaceRequests()[0].width, 64);
            EXPECT_TRUE(SurfaceRequests()[0].color);
            EXPECT_EQ(name, 77u);
        }
    }
}
