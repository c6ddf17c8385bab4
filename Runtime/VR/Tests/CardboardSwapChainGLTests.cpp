// The Cardboard device's swap chain over the phone-viewer library of our own, on a Mesa context: the library's
// buffers and frames, then the device's render-thread events and eye surfaces driving them.
#include <GLES3/gl3.h>
#include <chrono>
#include <cstring>
#include "Platform/EGL/EaglContext.h"
#include "Platform/GoogleVR/GvrFunctionTable.h"
#include "Platform/GoogleVR/GvrLibrary.h"
#include "Platform/GoogleVR/GvrSwapChain.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/VR/CardboardIntegration.h"
#include "Runtime/VR/CardboardState.h"
#include "Runtime/VR/Tests/VRTestSupport.h"

namespace
{
class GvrContextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EaglContext::OpenDisplay(false)) << "GL tests need Mesa's EGL";
        m_Context = EaglContext::Create(kEaglAPIOpenGLES3, nullptr);
        ASSERT_NE(m_Context, nullptr);
        ASSERT_TRUE(EaglContext::SetCurrentContext(m_Context));
        std::memset(&table, 0, sizeof(table));
        ASSERT_TRUE(LoadVelmoGvrLibrary(&table, "gvr"));
    }
    void TearDown() override
    {
        EaglContext::SetCurrentContext(nullptr);
        EaglContext::Destroy(m_Context);
        EaglContext::CloseDisplay();
    }
    template<class F>
    F At(int index) const
    {
        return reinterpret_cast<F>(table.entries[index]);
    }
    void* Spec(int width, int height, int layers = 1, int colorFormat = 0)
    {
        void* spec = At<GvrCreateBufferSpecFunction>(kGvrCreateBufferSpec)(nullptr);
        At<GvrBufferSpecSetSizeFunction>(kGvrBufferSpecSetSize)(spec, uint64_t(uint32_t(width)) | (uint64_t(uint32_t(height)) << 32));
        At<GvrBufferSpecSetIntFunction>(kGvrBufferSpecSetLayers)(spec, layers);
        At<GvrBufferSpecSetIntFunction>(kGvrBufferSpecSetColorFormat)(spec, colorFormat);
        return spec;
    }
    void Free(void* spec) { At<GvrDestroyObjectFunction>(kGvrDestroyBufferSpec)(&spec); }
    GvrFunctionTable table;
    EaglContext* m_Context = nullptr;
};

// Reads the colour of a framebuffer's first pixel.
void FirstPixel(uint32_t framebuffer, uint8_t rgba[4])
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
}  // namespace

TEST_F(GvrContextTest, TheSwapChainsBuffersAreColourTexturesBehindTheirOwnFramebuffers)
{
    void* specs[2] = {Spec(64, 32), Spec(64, 32, 1, 1)};
    void* chain = At<GvrCreateSwapChainFunction>(kGvrCreateSwapChain)(nullptr, const_cast<const void**>(specs), 2);
    Free(specs[0]);
    Free(specs[1]);
    ASSERT_NE(chain, nullptr);
    void* frame = At<GvrAcquireFrameFunction>(kGvrAcquireFrame)(chain);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(At<GvrAcquireFrameFunction>(kGvrAcquireFrame)(chain), nullptr) << "one frame, out until submitted";
    const auto framebuffer = At<GvrFrameFramebufferFunction>(kGvrFrameFramebuffer);
    const uint32_t left = framebuffer(frame, 0), right = framebuffer(frame, 1);
    EXPECT_NE(left, 0u);
    EXPECT_NE(right, 0u);
    EXPECT_NE(left, right);
    EXPECT_EQ(framebuffer(frame, 2), 0u);
    EXPECT_EQ(framebuffer(frame, -1), 0u);
    const uint32_t leftTexture = GvrFramebufferColorTexture(left), rightTexture = GvrFramebufferColorTexture(right);
    EXPECT_TRUE(glIsTexture(leftTexture));
    EXPECT_TRUE(glIsTexture(rightTexture));
    EXPECT_NE(leftTexture, rightTexture);
    EXPECT_EQ(GvrFramebufferColorTexture(0), 0u);

    // Binding a buffer makes it the draw target: a clear lands in that buffer only.
    At<GvrFrameBindBufferFunction>(kGvrFrameBindBuffer)(frame, 1);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    uint8_t pixel[4];
    FirstPixel(right, pixel);
    EXPECT_EQ(pixel[1], 255);
    FirstPixel(left, pixel);
    EXPECT_EQ(pixel[1], 0);

    At<GvrSubmitFrameFunction>(kGvrSubmitFrame)(&frame, nullptr, nullptr);
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(gvr_swap_chain::SubmittedFrames(chain), 1);
    EXPECT_NE(At<GvrAcquireFrameFunction>(kGvrAcquireFrame)(chain), nullptr);
    At<GvrDestroyObjectFunction>(kGvrDestroySwapChain)(&chain);
    EXPECT_EQ(chain, nullptr);
    EXPECT_FALSE(glIsTexture(leftTexture)) << "the chain frees its buffers";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GvrContextTest, SpecificationsTheLibraryCannotMakeAreRefusedWithAnError)
{
    struct Case
    {
        const char* what;
        int width, height, layers, colorFormat, count;
    };
    const Case cases[] = {
        {"no width", 0, 32, 1, 0, 1},
        {"negative height", 16, -4, 1, 0, 1},
        {"two layers (no multiview here)", 16, 16, 2, 0, 1},
        {"unknown colour format", 16, 16, 1, 7, 1},
        {"too large", 1 << 20, 16, 1, 0, 1},
        {"no specifications", 16, 16, 1, 0, 0},
        {"more buffers than the chain holds", 16, 16, 1, 0, 4},
    };
    for (const Case& c : cases)
    {
        void* specs[4] = {};
        for (int k = 0; k < 4; ++k)
            specs[k] = Spec(c.width, c.height, c.layers, c.colorFormat);
        LogCapture log;
        void* chain = At<GvrCreateSwapChainFunction>(kGvrCreateSwapChain)(nullptr, const_cast<const void**>(specs), c.count);
        EXPECT_EQ(chain, nullptr) << c.what;
        const auto logged = log.Take();
        ASSERT_EQ(logged.size(), 1u) << c.what;
        EXPECT_EQ(logged[0].message.rfind("gvr: ", 0), 0u) << logged[0].message;
        for (void* spec : specs)
            Free(spec);
    }
    EXPECT_EQ(At<GvrCreateSwapChainFunction>(kGvrCreateSwapChain)(nullptr, nullptr, 1), nullptr);
}

namespace
{
// The device started over our library with the tests' recording graphics device; the render-thread events go
// inline to the integration.
class CardboardGLTest : public GvrContextTest
{
protected:
    void SetUp() override
    {
        GvrContextTest::SetUp();
        scope.emplace(std::vector<const char*>{"cardboard"});
        InstallPlatformVRLoader(&LoadVelmoGvrLibrary);
        InstallPlatformVREnableStatusListener(&Listen);
        Statuses().clear();
        std::memset(&configuration, 0, sizeof(configuration));
        ASSERT_TRUE(CardboardInitialize(&configuration));
        ASSERT_NE(CardboardInstance(), nullptr);
    }
    void TearDown() override
    {
        if (configuration.onEvent != nullptr && CardboardInstance() != nullptr)
            configuration.onEvent(kVREventShutdown, 0);
        InstallPlatformVRLoader(nullptr);
        InstallPlatformVREnableStatusListener(nullptr);
        scope.reset();
        GvrContextTest::TearDown();
    }
    static std::vector<bool>& Statuses()
    {
        static std::vector<bool> statuses;
        return statuses;
    }
    static void Listen(bool enabled) { Statuses().push_back(enabled); }
    void Render(int code, uint32_t data = 0) { configuration.onRenderThreadEvent(code, data); }
    void Main(int code, uint32_t data = 0) { configuration.onEvent(code, data); }
    // The native texture the device gives for an eye's colour surface of a set.
    uint32_t EyeTexture(int eye, int set, int width, int height, bool color = true)
    {
        RenderSurfaceBase descriptor;
        std::memset(&descriptor, 0, sizeof(descriptor));
        descriptor.width = width;
        descriptor.height = height;
        descriptor.samples = 1;
        descriptor.colorSurface = color;
        uint32_t name = 0;
        return configuration.createEyeSurface(eye, set, &name, kVRLayoutTwoTextures, &descriptor, nullptr) ? name : 0;
    }
    CardboardSwapChainState& Swap() { return CardboardInstance()->swap; }
    std::optional<vrtest::Scope> scope;
    VRDeviceConfiguration configuration;
};

std::vector<float>& RecordedAreas()
{
    static std::vector<float> areas;
    return areas;
}

void RecordArea(void*, const float* uv)
{
    RecordedAreas().insert(RecordedAreas().end(), uv, uv + 4);
}
}  // namespace

TEST_F(CardboardGLTest, ActivationMakesTheChainAtTheEyeSizeAndTheSyncPublishesIt)
{
    EXPECT_EQ(configuration.onRenderThreadEvent, &CardboardRenderThreadEvent);
    EXPECT_EQ(configuration.mirrorMode, 0) << "the library distorts on OpenGL ES";
    Render(kVRRenderActivated);
    const GvrViewerProfile& profile = VelmoGvrViewerProfile();
    ASSERT_NE(Swap().swapChain, nullptr);
    EXPECT_EQ(Swap().eyeWidth, profile.eyeWidth) << "half the recommended width";
    EXPECT_EQ(Swap().eyeHeight, profile.eyeHeight);
    EXPECT_NE(Swap().viewportList, nullptr);
    EXPECT_NE(Swap().viewports[0], nullptr);
    EXPECT_NE(Swap().viewports[1], nullptr);
    EXPECT_FALSE(Swap().multiview) << "the library offers no multiview";
    Main(kVREventGpuSynced);
    EXPECT_EQ(configuration.eyeWidth, uint32_t(profile.eyeWidth));
    EXPECT_EQ(configuration.eyeHeight, uint32_t(profile.eyeHeight));
    EXPECT_EQ(configuration.layoutMask, uint32_t(kVRLayoutTwoTextures));
    EXPECT_EQ(configuration.flags, 0u);
    Render(kVRRenderDeactivated);
    EXPECT_EQ(Swap().swapChain, nullptr);
    EXPECT_EQ(Swap().viewportList, nullptr);
}

TEST_F(CardboardGLTest, EyeSurfacesWrapTheChainsBuffersAndEachFrameEndGoesRoundTheChain)
{
    Render(kVRRenderActivated);
    const uint32_t left = EyeTexture(0, 0, 320, 200), right = EyeTexture(1, 0, 320, 200);
    ASSERT_NE(left, 0u);
    ASSERT_NE(right, 0u);
    EXPECT_NE(left, right);
    EXPECT_EQ(Swap().width, 320) << "the first eye's colour request makes the chain at its size";
    ASSERT_NE(Swap().frame, nullptr);
    const auto framebuffer = CardboardEntry<GvrFrameFramebufferFunction>(kGvrFrameFramebuffer);
    EXPECT_EQ(GvrFramebufferColorTexture(framebuffer(Swap().frame, 0)), left);
    EXPECT_EQ(GvrFramebufferColorTexture(framebuffer(Swap().frame, 1)), right);
    EXPECT_EQ(Swap().framebuffers[0], framebuffer(Swap().frame, 0)) << "remembered under its set";
    EXPECT_EQ(EyeTexture(0, 0, 320, 200, false), 0u) << "depth stays the engine's";

    const int submitted = gvr_swap_chain::SubmittedFrames(Swap().swapChain);
    for (int frame = 1; frame <= 3; ++frame)
    {
        Render(kVRRenderFrameStart);
        Render(kVRRenderFrameEnd);
        EXPECT_EQ(gvr_swap_chain::SubmittedFrames(Swap().swapChain), submitted + frame);
        EXPECT_NE(Swap().frame, nullptr) << "the next frame is held";
        EXPECT_EQ(Swap().currentBuffer, 0);
        Main(kVREventGpuSynced);
        EXPECT_EQ(configuration.frameIndex, 0u);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A display that stops giving frames costs a bounded wait per frame, never a hang; three skipped frames in a row
// give the device up (it answers not present, which deactivates it).
TEST_F(CardboardGLTest, AStalledChainSkipsFramesAfterABoundedWaitAndIsThenGivenUp)
{
    Render(kVRRenderActivated);
    ASSERT_NE(EyeTexture(0, 0, 64, 64), 0u);
    const VRDeviceDefinition definition = CardboardDefinition();
    EXPECT_TRUE(definition.isPresent());
    gvr_swap_chain::SetAcquireRefused(Swap().swapChain, true);
    LogCapture log;
    for (int frame = 0; frame < 3; ++frame)
    {
        const auto started = std::chrono::steady_clock::now();
        Render(kVRRenderFrameEnd);
        const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_GE(waited, 0.15);
        EXPECT_LT(waited, 2.0);
        EXPECT_EQ(Swap().frame, nullptr);
        EXPECT_EQ(Swap().currentBuffer, -1);
        EXPECT_EQ(definition.isPresent(), frame < 2) << frame;
    }
    const auto logged = log.Take();
    ASSERT_EQ(logged.size(), 4u);
    EXPECT_EQ(logged[0].message, "Cardboard: the swap chain gave no frame within 0.20 s; the frame is skipped.");
    EXPECT_EQ(logged[3].message, "Cardboard: no frame from the swap chain for 3 frames in a row; the device is given up.");
}

TEST_F(CardboardGLTest, TheViewportScaleReachesTheEyeAreasAtTheNextFrameStartOnce)
{
    Render(kVRRenderActivated);
    CardboardInstance()->table.entries[kGvrViewportSetSourceUv] = reinterpret_cast<void*>(&RecordArea);
    RecordedAreas().clear();
    const float scale = 0.5f;
    uint32_t bits;
    std::memcpy(&bits, &scale, sizeof(bits));
    Main(kVREventViewportScale, bits);
    Render(kVRRenderFrameStart);
    EXPECT_TRUE(RecordedAreas().empty()) << "the render thread sees the scale once it is published";
    Main(kVREventGpuSynced);
    Render(kVRRenderFrameStart);
    EXPECT_EQ(RecordedAreas(), (std::vector<float>{0, 0.5f, 0, 0.5f, 0, 0.5f, 0, 0.5f}));
    RecordedAreas().clear();
    Main(kVREventGpuSynced);
    Render(kVRRenderFrameStart);
    EXPECT_TRUE(RecordedAreas().empty()) << "an unchanged scale sets nothing";
}

TEST_F(CardboardGLTest, APausedWindowSubmitsNothingAndActivationIsAnnounced)
{
    Render(kVRRenderActivated);
    ASSERT_NE(EyeTexture(0, 0, 64, 64), 0u);
    const int submitted = gvr_swap_chain::SubmittedFrames(Swap().swapChain);
    Render(kVRRenderWindowRecreated, 1);
    EXPECT_TRUE(Swap().paused);
    Render(kVRRenderFrameEnd);
    EXPECT_EQ(gvr_swap_chain::SubmittedFrames(Swap().swapChain), submitted);
    Render(kVRRenderWindowRecreated, 0);
    Render(kVRRenderFrameEnd);
    EXPECT_EQ(gvr_swap_chain::SubmittedFrames(Swap().swapChain), submitted + 1);

    Main(kVREventActivated);
    Main(kVREventDeactivated);
    EXPECT_EQ(Statuses(), (std::vector<bool>{true, false}));
}
