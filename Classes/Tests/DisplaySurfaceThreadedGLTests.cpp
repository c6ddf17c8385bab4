// The main display's surface rebuilt at a resize while the OpenGL ES device stands behind the threaded client with
// a worker thread: the shell remakes its GL objects and the engine's surface records while the worker may be running
// what the frames before recorded (the worker reads those records), so the rebuild runs while the shell holds the
// context. Run under ThreadSanitizer too (Tools/build.sh --tsan).
#include <GLES3/gl3.h>
#include "Classes/Tests/ShellTestWorld.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/Metal/MetalPlayerDevice.h"
#include "Runtime/GfxDevice/Threaded/GfxDeviceClient.h"

namespace
{
bool IsOpenGLESRenderer(int renderer)
{
    return renderer == kRendererOpenGLES2 || renderer == kRendererOpenGLES3;
}

// The client in front of the OpenGL ES device for one test, as velmo-player's --gfx-client sets it.
struct OpenGLESBehindTheClient
{
    OpenGLESBehindTheClient()
    {
        InstallGfxDeviceClient();
        GetGfxDeviceHooks().clientForRenderer = &IsOpenGLESRenderer;
    }
    ~OpenGLESBehindTheClient()
    {
        GetGfxDeviceHooks().clientForRenderer = nullptr;
        GetGfxDeviceHooks().createClientDevice = nullptr;
    }
};

// The RGBA pixel at the centre of the main display's system buffer, read while the shell holds the context.
void ThreadedSystemCentre(VelmoDisplaySurfaceGLES* s, uint8_t out[4])
{
    ScopedShellGL hold;
    GlesBindFramebuffer(kGlesFramebufferRead, s->systemFB);
    glReadPixels(static_cast<GLint>(s->systemW / 2), static_cast<GLint>(s->systemH / 2), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, out);
}
}  // namespace

TEST(DisplaySurfaceThreaded, AResizeWhileTheWorkerRendersRebuildsTheSurfaceAndTheFramesGoOn)
{
    OpenGLESBehindTheClient client;
    ShellTestWorld world(375, 667, 2, {"-force-gfx-mt"});
    world.Start();
    world.Passes(4);
    GfxDeviceClient* device = dynamic_cast<GfxDeviceClient*>(&GetGfxDevice());
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->IsThreaded());

    // Turned on its side, twice (and back), each time between frames the worker is still drawing.
    VelmoView* view = world.controller->velmoView();
    const struct
    {
        double width, height;
    } sizes[] = {{667, 375}, {375, 667}, {667, 375}};
    for (const auto& size : sizes)
    {
        view->SetBounds(size.width, size.height);
        view->LayoutSubviews();
        view->didRotate();
        world.Passes(3);
        VelmoDisplaySurfaceGLES* s = world.Surface();
        EXPECT_EQ(s->systemW, uint32_t(size.width * 2));
        EXPECT_EQ(s->systemH, uint32_t(size.height * 2));
        EXPECT_NE(s->systemFB, 0u);
        EXPECT_NE(s->systemColorRB, 0u);
        int32_t width = 0, height = 0;
        GetCurrentRenderResolution(&width, &height);
        EXPECT_EQ(width, int32_t(size.width * 2));
        EXPECT_EQ(height, int32_t(size.height * 2));
        uint8_t centre[4] = {};
        ThreadedSystemCentre(s, centre);
        // The display's clear colour (0.19, 0.30, 0.47): the frames after the rebuild reach the new buffer.
        EXPECT_NEAR(centre[0], 48, 2);
        EXPECT_NEAR(centre[1], 77, 2);
        EXPECT_NEAR(centre[2], 120, 2);
    }
}

// The same on Metal, whose device stands behind the client with a worker by default: the worker draws into the
// display's textures and fetches its drawables while the shell remakes them.
TEST(DisplaySurfaceThreaded, AResizeWhileTheMetalWorkerRendersRebuildsTheSurface)
{
    InstallGfxDeviceClient();
    ShellTestWorld world;
    InstallMetalPlayerDevice();
    UseGraphicsApis({kRendererMetal});
    world.Start();
    if (ShellState().selectedRenderingAPI != apiMetal)
    {
        GetGfxDeviceHooks().createClientDevice = nullptr;
        GTEST_SKIP() << "no Vulkan device";
    }
    world.Passes(4);
    GfxDeviceClient* device = dynamic_cast<GfxDeviceClient*>(&GetGfxDevice());
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->IsThreaded());
    VelmoView* view = world.controller->velmoView();
    for (const double turn : {0.0, 1.0, 0.0})
    {
        const double width = turn != 0 ? 375 : 667, height = turn != 0 ? 667 : 375;
        view->SetBounds(width, height);
        view->LayoutSubviews();
        view->didRotate();
        world.Passes(3);
        const VelmoDisplaySurfaceBase* s = world.controller->mainDisplay()->surface();
        EXPECT_EQ(s->systemW, uint32_t(width * 2));
        EXPECT_EQ(s->systemH, uint32_t(height * 2));
        int32_t renderWidth = 0, renderHeight = 0;
        GetCurrentRenderResolution(&renderWidth, &renderHeight);
        EXPECT_EQ(renderWidth, int32_t(width * 2));
        EXPECT_EQ(renderHeight, int32_t(height * 2));
    }
    ShutdownPlayer();
    ReleaseShellMetalDevice();
    GetGfxDeviceHooks().createClientDevice = nullptr;
}
