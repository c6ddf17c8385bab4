// The Cardboard device's swap chain over the phone-viewer library of our own, on a Mesa context: the library's
// buffers and frames, then the device's render-thread events and eye surfaces driving them.
#include <GLES3/gl3.h>
#include <chrono>
#include <cstring>
#include "Platform/EGL/EaglContext.h"
#include "Platform/GoogleVR/GvrFunctionTable.h"
#include "Platform/GoogleVR/GvrDisplay.h"
#include "Platform/GoogleVR/GvrLibrary.h"
#include "Platform/GoogleVR/GvrSwapChain.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/VR/CardboardIntegration.h"
#include "Runtime/VR/CardboardState.h"
#include "Runtime/VR/Tests/VRTestSupport.h"

namespace
{
// Fixture for tests that call the library through its function table. The table is loaded with a
// GLES 3 context already current, and the tests reach its entries through At(), with Spec() and
// Free() for the buffer specifications.
class GvrContextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EaglContext::OpenDisplay(false)) << "GL tests need Mesa's EGL";
        m_Context = EaglContext::Create(kEaglAPIOpenGLES3, nullptr);
        ASSERT_NE(m_Context, nullptr);
        ASSERT_TRUE(EaglContext::SetCurrentContext(m_Context));
        // Cleared before loading, so an entry the loader does not fill reads as null instead of
        // garbage.
        std::memset(&table, 0, sizeof(table));
        ASSERT_TRUE(LoadVelmoGvrLibrary(&table, "gvr"));
    }
    void TearDown() override
    {
        // The context is released from the thread before it is destroyed, and the display it came
        // from is closed last.
        EaglContext::SetCurrentContext(nullptr);
        EaglContext::Destroy(m_Context);
        EaglContext::CloseDisplay();
    }
    template<class F>
    F At(int index) const
    {
        // The table holds untyped pointers, so the compiler cannot check the pairing: F must be
        // the function type that belongs to this index.
        return reinterpret_cast<F>(table.entries[index]);
    }
    // Builds a specification from plain values, one of which a test may deliberately make bad. It
    // checks nothing itself, and the caller hands the result to Free().
    void* Spec(int width, int height, int layers = 1, int colorFormat = 0, int samples = 1)
    {
        void* spec = At<GvrCreateBufferSpecFunction>(kGvrCreateBufferSpec)(nullptr);
        At<GvrBufferSpecSetIntFunction>(kGvrBufferSpecSetSamples)(spec, samples);
        // Both sizes travel in one 64-bit value, width in the low half and height in the high
        // half: 64 x 32 is 0x0000002000000040. Going through uint32_t stops a negative width from
        // sign-extending over the height; a height of -4 arrives as 0xFFFFFFFC in the high half.
        At<GvrBufferSpecSetSizeFunction>(kGvrBufferSpecSetSize)(spec, uint64_t(uint32_t(width)) | (uint64_t(uint32_t(height)) << 32));
        At<GvrBufferSpecSetIntFunction>(kGvrBufferSpecSetLayers)(spec, layers);
        At<GvrBufferSpecSetIntFunction>(kGvrBufferSpecSetColorFormat)(spec, colorFormat);
        return spec;
    }
    // The destroy call takes the address of a pointer, here that of the parameter. The caller's
    // own pointer therefore keeps its old value and must not be used again.
    void Free(void* spec) { At<GvrDestroyObjectFunction>(kGvrDestroyBufferSpec)(&spec); }
    GvrFunctionTable table;
    EaglContext* m_Context = nullptr;
};

// Reads the colour of a framebuffer's first pixel.
void FirstPixel(uint32_t framebuffer, uint8_t rgba[4])
{
    // GL_FRAMEBUFFER binds both the read and the draw target, so a caller that was drawing has to
    // bind its own framebuffer again afterwards; this leaves 0 bound.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
}  // namespace

TEST_F(GvrContextTest, TheSwapChainsBuffersAreColourTexturesBehindTheirOwnFramebuffers)
{
    void* specs[2] = {Spec(64, 32), Spec(64, 32, 1, 1)};
    void* chain = At<GvrCreateSwapChainFunction>(kGvrCreateSwapChain)(nullptr, const_cast<const void**>(specs), 2);
    // The specifications are freed before the chain is used, so the chain must have taken what it
    // needs from them while it was created.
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
    // Indices just past either end of the two buffers answer 0 rather than a framebuffer.
    EXPECT_EQ(framebuffer(frame, 2), 0u);
    EXPECT_EQ(framebuffer(frame, -1), 0u);
    const uint32_t leftTexture = GvrFramebufferColorTexture(left), rightTexture = GvrFramebufferColorTexture(right);
    EXPECT_TRUE(glIsTexture(leftTexture));
    EXPECT_TRUE(glIsTexture(rightTexture));
    EXPECT_NE(leftTexture, rightTexture);
    // Name 0 is GL's default framebuffer, which has no colour texture to give.
    EXPECT_EQ(GvrFramebufferColorTexture(0), 0u);

    // Binding a buffer makes it the draw target: a clear lands in that buffer only.
    At<GvrFrameBindBufferFunction>(kGvrFrameBindBuffer)(frame, 1);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    uint8_t pixel[4];
    FirstPixel(right, pixel);
    EXPECT_EQ(pixel[1], 255);
    FirstPixel(left, pixel);
    // Nothing in this test draws into the left buffer, so its green must still be the zero it was
    // created with; 255 here would mean that both indices share storage or that the bind chose the
    // wrong buffer.
    EXPECT_EQ(pixel[1], 0);

    // The submit takes the frame's address and nulls it, which ends the caller's hold on the
    // frame. A null viewport list is accepted, and the frame still counts as submitted.
    At<GvrSubmitFrameFunction>(kGvrSubmitFrame)(&frame, nullptr, nullptr);
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(gvr_swap_chain::SubmittedFrames(chain), 1);
    // The new frame is not kept, so the chain is destroyed below while a frame is still out.
    EXPECT_NE(At<GvrAcquireFrameFunction>(kGvrAcquireFrame)(chain), nullptr);
    At<GvrDestroyObjectFunction>(kGvrDestroySwapChain)(&chain);
    EXPECT_EQ(chain, nullptr);
    // The texture names were saved before the destroy; glIsTexture answers false once a name has
    // been deleted.
    EXPECT_FALSE(glIsTexture(leftTexture)) << "the chain frees its buffers";
    // GL keeps an error flag until it is read, so this one check covers the GL calls made since
    // the context was created.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GvrContextTest, SpecificationsTheLibraryCannotMakeAreRefusedWithAnError)
{
    // The sample count comes last and defaults to 1, so that rows about something else can leave
    // it out.
    struct Case
    {
        const char* what;
        int width, height, layers, colorFormat, count, samples = 1;
    };
    // Each row spoils one thing and keeps the rest valid, so a refusal points at that value. For
    // example, 1 << 12 asks for 4096 samples and 1 << 20 for a width of 1048576. The last two rows
    // have good specifications and a bad count.
    const Case cases[] = {
        {"no samples", 16, 16, 1, 0, 1, 0},
        {"more samples than GL offers", 16, 16, 1, 0, 1, 1 << 12},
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
        // Four are made whatever the row's count is, because the last row passes all four; the
        // cleanup loop can then free the whole array.
        void* specs[4] = {};
        for (int k = 0; k < 4; ++k)
            specs[k] = Spec(c.width, c.height, c.layers, c.colorFormat, c.samples);
        // Capturing starts after the specifications are made, so the message counted below comes
        // from creating the chain.
        LogCapture log;
        void* chain = At<GvrCreateSwapChainFunction>(kGvrCreateSwapChain)(nullptr, const_cast<const void**>(specs), c.count);
        EXPECT_EQ(chain, nullptr) << c.what;
        const auto logged = log.Take();
        // Fatal, because the next line reads logged[0]. One refusal gives exactly one message,
        // even when several specifications share the fault.
        ASSERT_EQ(logged.size(), 1u) << c.what;
        // rfind with position 0 can match at the start alone, so a result of 0 means that the
        // message begins with the prefix.
        EXPECT_EQ(logged[0].message.rfind("gvr: ", 0), 0u) << logged[0].message;
        for (void* spec : specs)
            Free(spec);
    }
    // A null array is refused too, although the count claims one entry. It lies outside the loop's
    // capture, so its log output is not checked.
    EXPECT_EQ(At<GvrCreateSwapChainFunction>(kGvrCreateSwapChain)(nullptr, nullptr, 1), nullptr);
}

namespace
{
// The device started over our library with the tests' recording graphics device; the render-thread events go
// inline to the integration.
class CardboardGLTest : public GvrContextTest
{
protected:
    // The order matters: the GL context must be current before the device starts, and the loader
    // must be installed before CardboardInitialize, which loads the library through it.
    void SetUp() override
    {
        GvrContextTest::SetUp();
        scope.emplace(std::vector<const char*>{"cardboard"});
        InstallPlatformVRLoader(&LoadVelmoGvrLibrary);
        InstallPlatformVREnableStatusListener(&Listen);
        // The list is static and outlives a test, so what an earlier test recorded is dropped
        // before the device starts.
        Statuses().clear();
        // Zeroed so that TearDown can tell from a null onEvent that the start did not get as far
        // as filling in the callbacks.
        std::memset(&configuration, 0, sizeof(configuration));
        ASSERT_TRUE(CardboardInitialize(&configuration));
        ASSERT_NE(CardboardInstance(), nullptr);
    }
    void TearDown() override
    {
        // The shutdown event goes first, while the loader is still installed and the GL context
        // still current, since the device holds GL objects through its chain. The guard skips it
        // when the device did not start.
        if (configuration.onEvent != nullptr && CardboardInstance() != nullptr)
            configuration.onEvent(kVREventShutdown, 0);
        InstallPlatformVRLoader(nullptr);
        InstallPlatformVREnableStatusListener(nullptr);
        scope.reset();
        GvrContextTest::TearDown();
    }
    // Static because the listener is a plain function pointer with no user data, so Listen has no
    // fixture object to write to.
    static std::vector<bool>& Statuses()
    {
        static std::vector<bool> statuses;
        return statuses;
    }
    static void Listen(bool enabled) { Statuses().push_back(enabled); }
    // Calls the render-thread callback directly on the test's thread. Render and Main calls
    // therefore run strictly in the order written, and a test can look at the state between them.
    void Render(int code, uint32_t data = 0) { configuration.onRenderThreadEvent(code, data); }
    void Main(int code, uint32_t data = 0) { configuration.onEvent(code, data); }
    // The native texture the device gives for an eye's colour surface of a set.
    uint32_t EyeTexture(int eye, int set, int width, int height, bool color = true, int samples = 1)
    {
        // Fields other than the size, samples and colour flag stay zero. The colour flag tells a
        // colour request from a depth one.
        RenderSurfaceBase descriptor;
        std::memset(&descriptor, 0, sizeof(descriptor));
        descriptor.width = width;
        descriptor.height = height;
        descriptor.samples = samples;
        descriptor.colorSurface = color;
        uint32_t name = 0;
        // A declined request becomes 0, which is no valid texture name, so tests can compare the
        // result with 0 instead of keeping a separate success flag.
        return configuration.createEyeSurface(eye, set, &name, kVRLayoutTwoTextures, &descriptor, nullptr) ? name : 0;
    }
    // A live reference into the device rather than a copy, so it shows what the last event did. It
    // needs the instance to exist.
    CardboardSwapChainState& Swap() { return CardboardInstance()->swap; }
    // Optional so that its lifetime can be set by hand: it begins after the GL context is made and
    // ends before that context is destroyed.
    std::optional<vrtest::Scope> scope;
    VRDeviceConfiguration configuration;
};

std::vector<float>& RecordedAreas()
{
    static std::vector<float> areas;
    return areas;
}

// Takes the place of the library's source-area setter. Four floats are appended per call, so the
// list shows both the values and the number of calls: eight floats are two viewports.
void RecordArea(void*, const float* uv)
{
    RecordedAreas().insert(RecordedAreas().end(), uv, uv + 4);
}
}  // namespace

TEST_F(CardboardGLTest, ActivationMakesTheChainAtTheEyeSizeAndTheSyncPublishesIt)
{
    EXPECT_EQ(configuration.onRenderThreadEvent, &CardboardRenderThreadEvent);
    EXPECT_EQ(configuration.mirrorMode, 0) << "the library distorts on OpenGL ES";
    // No eye surface has been asked for yet; activation alone creates the chain, at the library's
    // own eye size.
    Render(kVRRenderActivated);
    const GvrViewerProfile& profile = VelmoGvrViewerProfile();
    ASSERT_NE(Swap().swapChain, nullptr);
    EXPECT_EQ(Swap().eyeWidth, profile.eyeWidth) << "half the recommended width";
    EXPECT_EQ(Swap().eyeHeight, profile.eyeHeight);
    EXPECT_NE(Swap().viewportList, nullptr);
    EXPECT_NE(Swap().viewports[0], nullptr);
    EXPECT_NE(Swap().viewports[1], nullptr);
    EXPECT_FALSE(Swap().multiview) << "the library offers no multiview";
    // The render-thread event changed the device's swap state; this main-thread event is what
    // carries the size, layouts and flags into the configuration.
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
    // Both eyes ask for the same set and size, so the second request must find the chain made by
    // the first. If it rebuilt the chain, the left texture compared below would no longer belong
    // to the held frame.
    const uint32_t left = EyeTexture(0, 0, 320, 200), right = EyeTexture(1, 0, 320, 200);
    ASSERT_NE(left, 0u);
    ASSERT_NE(right, 0u);
    EXPECT_NE(left, right);
    EXPECT_EQ(Swap().width, 320) << "the first eye's colour request makes the chain at its size";
    ASSERT_NE(Swap().frame, nullptr);
    // Taken from the device's own table, not the fixture's, since the frame belongs to the device.
    const auto framebuffer = CardboardEntry<GvrFrameFramebufferFunction>(kGvrFrameFramebuffer);
    EXPECT_EQ(GvrFramebufferColorTexture(framebuffer(Swap().frame, 0)), left);
    EXPECT_EQ(GvrFramebufferColorTexture(framebuffer(Swap().frame, 1)), right);
    EXPECT_EQ(Swap().framebuffers[0], framebuffer(Swap().frame, 0)) << "remembered under its set";
    EXPECT_EQ(EyeTexture(0, 0, 320, 200, false), 0u) << "depth stays the engine's";

    // The later counts are relative to this one, so they do not depend on what activation and the
    // eye requests submitted.
    const int submitted = gvr_swap_chain::SubmittedFrames(Swap().swapChain);
    // Each round submits the held frame and takes the next one straight away, so the count grows
    // by exactly one per round and a frame is in hand when the round ends.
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

// With anti-aliasing the chain's buffers are multisampled, yet the eye surfaces are still the buffers' textures, and
// what the engine draws into them is what the frame end submits.
TEST_F(CardboardGLTest, MultisampledEyeSurfacesAreTheBuffersTexturesAndKeepTheEnginesDrawing)
{
    Render(kVRRenderActivated);
    const uint32_t left = EyeTexture(0, 0, 64, 32, true, 4), right = EyeTexture(1, 0, 64, 32, true, 4);
    ASSERT_NE(left, 0u);
    ASSERT_NE(right, 0u);
    EXPECT_EQ(Swap().samples, 4);
    // The surface given to the engine is the plain texture, not the four-sample storage, so it can
    // be attached as GL_TEXTURE_2D below.
    EXPECT_EQ(left, gvr_swap_chain::FrameTexture(Swap().frame, 0));
    EXPECT_EQ(right, gvr_swap_chain::FrameTexture(Swap().frame, 1));
    // The engine's drawing of each eye, through a framebuffer of its own.
    GLuint framebuffers[2] = {};
    glGenFramebuffers(2, framebuffers);
    const uint32_t textures[2] = {left, right};
    for (int eye = 0; eye < 2; ++eye)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[eye]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[eye], 0);
        // Magenta differs from the black of an untouched buffer in two channels, so drawing lost
        // at the submit is easy to see.
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Render(kVRRenderFrameStart);
    Render(kVRRenderFrameEnd);
    // Reads through the same framebuffers after the submit. Had the frame end resolved the
    // multisampled storage, which nobody drew into, over the textures, the magenta would be gone.
    for (int eye = 0; eye < 2; ++eye)
    {
        uint8_t pixel[4];
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[eye]);
        glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_TRUE(pixel[0] == 255 && pixel[1] == 0 && pixel[2] == 255)
            << "eye " << eye << ": " << int(pixel[0]) << " " << int(pixel[1]) << " " << int(pixel[2]);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(2, framebuffers);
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
    // From here on the chain gives no frames. The frame already held can still be submitted, so
    // the first frame end below is the first one to wait in vain.
    gvr_swap_chain::SetAcquireRefused(Swap().swapChain, true);
    LogCapture log;
    for (int frame = 0; frame < 3; ++frame)
    {
        const auto started = std::chrono::steady_clock::now();
        Render(kVRRenderFrameEnd);
        const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // The wait is nominally 0.20 s, as the message below says. The lower bound leaves room for
        // timer error and the upper one for a slow machine, while still catching a hang.
        EXPECT_GE(waited, 0.15);
        EXPECT_LT(waited, 2.0);
        EXPECT_EQ(Swap().frame, nullptr);
        // With no frame held, the current buffer is -1 rather than a set's index.
        EXPECT_EQ(Swap().currentBuffer, -1);
        // The device stays present after the first and second skipped frames (0 and 1) and stops
        // being present after the third (2).
        EXPECT_EQ(definition.isPresent(), frame < 2) << frame;
    }
    const auto logged = log.Take();
    // Three skip messages and then the one that gives the device up, which is why the last is at
    // index 3.
    ASSERT_EQ(logged.size(), 4u);
    EXPECT_EQ(logged[0].message, "Cardboard: the swap chain gave no frame within 0.20 s; the frame is skipped.");
    EXPECT_EQ(logged[3].message, "Cardboard: no frame from the swap chain for 3 frames in a row; the device is given up.");
}

TEST_F(CardboardGLTest, TheViewportScaleReachesTheEyeAreasAtTheNextFrameStartOnce)
{
    Render(kVRRenderActivated);
    // Replaces the entry in the device's own table after activation, so that the areas it sets are
    // recorded and do not reach the library.
    CardboardInstance()->table.entries[kGvrViewportSetSourceUv] = reinterpret_cast<void*>(&RecordArea);
    RecordedAreas().clear();
    const float scale = 0.5f;
    uint32_t bits;
    // Events carry a 32-bit integer, so the float is passed as its bits: 0.5f travels as
    // 0x3F000000. A numeric conversion would turn it into 0.
    std::memcpy(&bits, &scale, sizeof(bits));
    Main(kVREventViewportScale, bits);
    Render(kVRRenderFrameStart);
    EXPECT_TRUE(RecordedAreas().empty()) << "the render thread sees the scale once it is published";
    Main(kVREventGpuSynced);
    Render(kVRRenderFrameStart);
    // Two calls of four values, one for each eye: both axes run from 0 to 0.5, the scaled part of
    // the buffer.
    EXPECT_EQ(RecordedAreas(), (std::vector<float>{0, 0.5f, 0, 0.5f, 0, 0.5f, 0, 0.5f}));
    RecordedAreas().clear();
    // Syncs again without a new scale event, so the same 0.5 is published; the frame start must
    // notice that it has already been applied.
    Main(kVREventGpuSynced);
    Render(kVRRenderFrameStart);
    EXPECT_TRUE(RecordedAreas().empty()) << "an unchanged scale sets nothing";
}

TEST_F(CardboardGLTest, APausedWindowSubmitsNothingAndActivationIsAnnounced)
{
    Render(kVRRenderActivated);
    ASSERT_NE(EyeTexture(0, 0, 64, 64), 0u);
    const int submitted = gvr_swap_chain::SubmittedFrames(Swap().swapChain);
    // The event's data is the pause flag: 1 pauses the submits and 0, further down, resumes them.
    Render(kVRRenderWindowRecreated, 1);
    EXPECT_TRUE(Swap().paused);
    Render(kVRRenderFrameEnd);
    EXPECT_EQ(gvr_swap_chain::SubmittedFrames(Swap().swapChain), submitted);
    Render(kVRRenderWindowRecreated, 0);
    Render(kVRRenderFrameEnd);
    // Exactly one more than before the pause: the frame end skipped while paused is not made up
    // for later.
    EXPECT_EQ(gvr_swap_chain::SubmittedFrames(Swap().swapChain), submitted + 1);

    Main(kVREventActivated);
    Main(kVREventDeactivated);
    // The list was emptied before the device started, so these two entries also show that neither
    // the start nor the render thread's activation calls the listener; the main-thread events do.
    EXPECT_EQ(Statuses(), (std::vector<bool>{true, false}));
}

namespace
{
// At file scope because the library asks for the display through a function pointer without
// arguments, so the test cannot pass the name along.
GLuint s_DisplayFramebuffer = 0;
uint32_t DisplayFramebuffer()
{
    return s_DisplayFramebuffer;
}

// A texture of one colour.
GLuint Filled(int width, int height, float r, float g, float b)
{
    // The caller owns the returned texture, which is left bound to GL_TEXTURE_2D. The clear colour
    // is changed too, and the clear obeys the scissor test, so call this before enabling it.
    GLuint texture = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Deleting the framebuffer drops its attachment but leaves the texture and its contents alive.
    glDeleteFramebuffers(1, &framebuffer);
    return texture;
}
}  // namespace

// A submitted frame shows each eye's buffer through the lens in its half of the display: the middles keep the eyes'
// colours, the lens leaves the halves' corners and the line between them black, and the GL state the engine had
// bound comes back.
TEST_F(GvrContextTest, ASubmittedFrameShowsEachEyeThroughTheLensInItsHalf)
{
    // An offscreen display of 200 x 100 gives each eye a square half: x 0 to 99 for the left and
    // 100 to 199 for the right.
    const int width = 200, height = 100;
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &s_DisplayFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, s_DisplayFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    // White, so that the black expected around the lenses must have been painted by the submit and
    // is not left from before.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    InstallGvrDisplayFramebuffer(&DisplayFramebuffer);

    void* specs[2] = {Spec(32, 32), Spec(32, 32)};
    void* chain = At<GvrCreateSwapChainFunction>(kGvrCreateSwapChain)(nullptr, const_cast<const void**>(specs), 2);
    Free(specs[0]);
    Free(specs[1]);
    ASSERT_NE(chain, nullptr);
    void* frame = At<GvrAcquireFrameFunction>(kGvrAcquireFrame)(chain);
    const float colors[2][3] = {{1, 0, 0}, {0, 1, 0}};
    for (int eye = 0; eye < 2; ++eye)
    {
        At<GvrFrameBindBufferFunction>(kGvrFrameBindBuffer)(frame, eye);
        glClearColor(colors[eye][0], colors[eye][1], colors[eye][2], 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void* context = At<GvrCreateContextFunction>(kGvrCreateContext)();
    void* list = At<GvrCreateViewportListFunction>(kGvrCreateViewportList)(context);
    void* viewport = At<GvrCreateViewportFunction>(kGvrCreateViewport)(context);
    // One viewport object serves both entries, changed between the two calls. The list has to take
    // over its values when set; if it kept the pointer, both halves would show buffer 1, green.
    for (int eye = 0; eye < 2; ++eye)
    {
        At<GvrViewportSetIndexFunction>(kGvrViewportSetTargetBuffer)(viewport, eye);
        At<GvrViewportListSetFunction>(kGvrViewportListSet)(list, eye, viewport);
    }
    // What the engine had bound before the submit.
    const GLuint engineTexture = Filled(4, 4, 0, 0, 1);
    glBindTexture(GL_TEXTURE_2D, engineTexture);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Unusual numbers that the library would hardly choose for its own drawing, so finding them
    // after the submit means they were put back.
    glViewport(3, 4, 5, 6);
    glEnable(GL_SCISSOR_TEST);
    At<GvrSubmitFrameFunction>(kGvrSubmitFrame)(&frame, list, nullptr);
    // Starts at -1 so that a query that writes nothing cannot pass for the engine's texture.
    GLint bound = -1, viewportNow[4] = {};
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_VIEWPORT, viewportNow);
    EXPECT_EQ(GLuint(bound), engineTexture);
    EXPECT_EQ(viewportNow[2], 5);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    glDisable(GL_SCISSOR_TEST);

    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s_DisplayFramebuffer);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Rows run from the bottom as GL reads them: (50, 50) is at byte 4 * (50 * 200 + 50) = 40200.
    const auto at = [&](int x, int y) { return &pixels[size_t(4 * (y * width + x))]; };
    struct Sample
    {
        const char* what;
        int x, y;
        uint8_t r, g, b;
    };
    // Points at the halves' edges sit a pixel or two inside, where the lens shows nothing; x = 99
    // is the left half's last column. The middles also catch swapped eyes, as red must be left and
    // green right.
    const Sample samples[] = {
        {"left eye's middle", 50, 50, 255, 0, 0},      {"right eye's middle", 150, 50, 0, 255, 0},
        {"left half's lower left", 1, 1, 0, 0, 0},     {"left half's upper right", 98, 98, 0, 0, 0},
        {"between the eyes", 99, 50, 0, 0, 0},         {"right half's lower right", 198, 1, 0, 0, 0},
        {"left eye's top middle", 50, 98, 0, 0, 0},
    };
    for (const Sample& s : samples)
    {
        const uint8_t* p = at(s.x, s.y);
        EXPECT_TRUE(p[0] == s.r && p[1] == s.g && p[2] == s.b) << s.what << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // Uninstalled before the framebuffer is deleted, so that no later submit is pointed at a dead
    // name.
    InstallGvrDisplayFramebuffer(nullptr);
    At<GvrDestroyViewportFunction>(kGvrDestroyViewport)(&viewport);
    At<GvrDestroyViewportListFunction>(kGvrDestroyViewportList)(&list);
    At<GvrDestroyObjectFunction>(kGvrDestroySwapChain)(&chain);
    // The context goes after the viewport and the list that were created from it. Unlike the
    // others, this call takes the handle itself and not its address.
    At<GvrDestroyContextFunction>(kGvrDestroyContext)(context);
    glDeleteTextures(1, &engineTexture);
    glDeleteFramebuffers(1, &s_DisplayFramebuffer);
    glDeleteRenderbuffers(1, &renderbuffer);
    s_DisplayFramebuffer = 0;
}

namespace
{
// Fills the lower-right half of the bound framebuffer white over black: the pixels along the diagonal are partly
// covered, so only multisampled storage gives them a grey.
void DrawDiagonal(int size)
{
    // The position is tied to location 0 in the shader, so the attribute calls below use 0 without
    // looking it up.
    const char* vertexSource = "#version 300 es\nlayout(location = 0) in vec2 p;\nvoid main() { gl_Position = vec4(p, 0.0, 1.0); }\n";
    const char* fragmentSource = "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    const GLuint program = glCreateProgram();
    const GLuint shaders[2] = {glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)};
    glShaderSource(shaders[0], 1, &vertexSource, nullptr);
    glShaderSource(shaders[1], 1, &fragmentSource, nullptr);
    for (GLuint shader : shaders)
    {
        glCompileShader(shader);
        glAttachShader(program, shader);
    }
    glLinkProgram(program);
    // The triangle (-1,-1), (1,-1), (1,1) has its long edge from the lower left to the upper
    // right. The corners are read from client memory, which GLES allows while no buffer or vertex
    // array object is bound.
    const float corners[] = {-1, -1, 1, -1, 1, 1};
    glViewport(0, 0, size, size);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisableVertexAttribArray(0);
    glUseProgram(0);
    // The program is no longer in use, so it is deleted at once and lets go of its shaders, which
    // the next calls then really free.
    glDeleteProgram(program);
    glDeleteShader(shaders[0]);
    glDeleteShader(shaders[1]);
}

// A square texture's pixels, RGBA rows from the bottom.
std::vector<uint8_t> TexturePixels(GLuint texture, int size)
{
    // Reads through a temporary framebuffer, since GLES cannot read a texture back directly.
    // Framebuffer 0 is bound on return, whatever was bound before.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<uint8_t> pixels(size_t(size) * size * 4);
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return pixels;
}

// How many pixels are neither black nor white.
int GreyPixels(const std::vector<uint8_t>& pixels)
{
    int grey = 0;
    // Looking at red is enough, as white drawn over black gives equal red, green and blue.
    for (size_t k = 0; k < pixels.size(); k += 4)
        grey += pixels[k] > 0 && pixels[k] < 255 ? 1 : 0;
    return grey;
}
}  // namespace

// A buffer drawn through its framebuffer shows in its texture once the frame is submitted; with more than one sample
// the diagonal's pixels are resolved to greys, with one they are black or white.
TEST_F(GvrContextTest, AMultisampledBufferIsResolvedIntoItsTextureAtSubmit)
{
    const int size = 32;
    struct Case
    {
        const char* what;
        int samples;
        bool greys;
    };
    const Case cases[] = {{"one sample", 1, false}, {"four samples", 4, true}};
    for (const Case& c : cases)
    {
        void* specs[1] = {Spec(size, size, 1, 0, c.samples)};
        void* chain = At<GvrCreateSwapChainFunction>(kGvrCreateSwapChain)(nullptr, const_cast<const void**>(specs), 1);
        Free(specs[0]);
        ASSERT_NE(chain, nullptr) << c.what;
        void* frame = At<GvrAcquireFrameFunction>(kGvrAcquireFrame)(chain);
        // Fetched before the submit, which nulls the frame. FrameTexture merely looks the texture
        // up; asking through GvrFramebufferColorTexture would count as taking it for direct
        // drawing, and the resolve tested here would not happen.
        const GLuint texture = gvr_swap_chain::FrameTexture(frame, 0);
        At<GvrFrameBindBufferFunction>(kGvrFrameBindBuffer)(frame, 0);
        DrawDiagonal(size);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        At<GvrSubmitFrameFunction>(kGvrSubmitFrame)(&frame, nullptr, nullptr);
        const std::vector<uint8_t> pixels = TexturePixels(texture, size);
        const int grey = GreyPixels(pixels);
        EXPECT_EQ(grey > 0, c.greys) << c.what << ": " << grey << " grey pixels";
        // Byte 4 * 31 = 124 is the red of the bottom row's last pixel, which lies well inside the
        // triangle. It guards the one-sample case, where an empty texture would also have no
        // greys.
        EXPECT_EQ(pixels[size_t(4 * (size - 1))], 255) << c.what << ": the covered corner reaches the texture";
        At<GvrDestroyObjectFunction>(kGvrDestroySwapChain)(&chain);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.what;
    }
}

// The engine asks for a multisampled buffer's texture and draws into it directly: the submit keeps that drawing
// rather than resolving the untouched storage over it.
TEST_F(GvrContextTest, ATextureTakenForDirectDrawingIsNotResolvedOver)
{
    void* specs[1] = {Spec(16, 16, 1, 0, 4)};
    void* chain = At<GvrCreateSwapChainFunction>(kGvrCreateSwapChain)(nullptr, const_cast<const void**>(specs), 1);
    Free(specs[0]);
    ASSERT_NE(chain, nullptr);
    void* frame = At<GvrAcquireFrameFunction>(kGvrAcquireFrame)(chain);
    At<GvrFrameBindBufferFunction>(kGvrFrameBindBuffer)(frame, 0);
    const uint32_t name = At<GvrFrameFramebufferFunction>(kGvrFrameFramebuffer)(frame, 0);
    // This query tells the library that the texture itself will be drawn into. The buffer bound
    // above gets no drawing, so a resolve at the submit would overwrite the texture with empty
    // storage.
    const uint32_t texture = GvrFramebufferColorTexture(name);
    ASSERT_EQ(texture, gvr_swap_chain::FrameTexture(frame, 0));
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    At<GvrSubmitFrameFunction>(kGvrSubmitFrame)(&frame, nullptr, nullptr);
    uint8_t pixel[4];
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    // Blue must survive and red stay 0; a resolve from the untouched storage would lose the blue.
    EXPECT_EQ(pixel[2], 255);
    EXPECT_EQ(pixel[0], 0);
    At<GvrDestroyObjectFunction>(kGvrDestroySwapChain)(&chain);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
