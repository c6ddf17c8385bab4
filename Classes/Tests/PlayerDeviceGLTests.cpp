// The player's graphics device on Mesa: start-up makes GfxDeviceGLES over the shell's context, the
// frame's clear reaches the display through it and a capture reads the presented pixels through it.
#include "Classes/Tests/ShellTestWorld.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/OpenGLES/GlesSurfaceDevice.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"

TEST(PlayerDeviceGLES, StartUpMakesTheDeviceAndTheFrameClearAndCaptureGoThroughIt)
{
    ShellTestWorld world;
    UseGraphicsApis({11});
    world.qualityAntiAliasing = 4;
    world.Start();
    ASSERT_TRUE(HasGfxDevice());
    EXPECT_EQ(GetGfxDevice().GetRenderer(), kRendererOpenGLES3);
    VelmoDisplaySurfaceGLES* s = world.Surface();
    ASSERT_NE(s->msaaFB, 0u);

    const float blue[4] = {0, 0, 1, 1};
    SetDisplayClearColor(blue);
    world.Passes(2);
    std::vector<uint8_t> pixels(size_t(s->systemW) * s->systemH * 4);
    ASSERT_TRUE(GlesCaptureSurface(s->systemColorBuffer, s->systemDepthBuffer, int32_t(s->systemW), int32_t(s->systemH), pixels.data()));
    const uint8_t* centre = &pixels[(size_t(s->systemH / 2) * s->systemW + s->systemW / 2) * 4];
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(centre[1], 0);
    EXPECT_EQ(centre[2], 255);
    // The engine draws into the multisample buffer again after the capture.
    EXPECT_EQ(GetGfxDevice().GetActiveRenderColorSurface(0)->backBuffer, true);
}

namespace
{
int s_CapsFinishedCount = 0;
void CountCapsFinished() { ++s_CapsFinishedCount; }
}

// The caps steps that need the finished device (instancing support among them) run once when the
// player makes its device, as they do for every other way of making one.
TEST(PlayerDeviceGLES, StartUpFinishesTheCapsDetectionOnce)
{
    s_CapsFinishedCount = 0;
    GetEngineCallbacks().graphicsCapsFinished.Register(&CountCapsFinished);
    {
        ShellTestWorld world;
        UseGraphicsApis({11});
        world.Start();
        ASSERT_TRUE(HasGfxDevice());
        EXPECT_EQ(s_CapsFinishedCount, 1);
    }
    GetEngineCallbacks().graphicsCapsFinished.Unregister(&CountCapsFinished);
}
