/*
 * Drives the player's shell through ShellTestWorld and checks which framebuffers the main
 * display's surface makes for a given graphics API, sample count and size. Settings that must
 * shape the first surface are made before Start(); Passes() then runs frames, and a pixel read
 * back from the system framebuffer or a PNG tells whether the clear colour travelled the whole
 * way. The capture hooks are plain functions, so they share their path and pending flag with the
 * test through file statics. The last test turns to the list of displays instead.
 */
#include <GLES3/gl3.h>
#include "Classes/Tests/ShellTestWorld.h"
#include "Platform/EGL/PngReadback.h"
#include "Runtime/Graphics/ImageConversion/ImageEncoding.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/OpenGLES/GlesSurfaceDevice.h"
#include "Runtime/PlayerPlatform/RenderSurfaces.h"
#include "Runtime/PlayerPlatform/TextureIdMap.h"

namespace
{
std::string s_ShotPath;
bool s_ShotPending = false;
bool ShotPending() { return s_ShotPending; }
// The flag is cleared first, so one request gives one shot. The pixels come from whichever
// framebuffer is bound when the hook runs; nothing is bound here. A failed read returns before the
// PNG is written.
void TakeShot()
{
    s_ShotPending = false;
    VelmoDisplaySurfaceGLES* s = GetAppController()->mainDisplay()->surfaceGLES();
    const bool target = s->targetFB != 0;
    // A surface without a target framebuffer has the system buffer's size: the multisample test
    // reads 750 x 1334 pixels, 4,002,000 bytes.
    const int32_t w = int32_t(target ? s->targetW : s->systemW), h = int32_t(target ? s->targetH : s->systemH);
    // Read back bottom row first, as images keep their rows; the engine's writer stores the top row first.
    dynamic_array<uint8_t> pixels(kMemTempAlloc);
    pixels.resize_uninitialized(size_t(w) * size_t(h) * 4);
    ASSERT_TRUE(ReadBoundFramebufferRGBA(uint32_t(w), uint32_t(h), pixels.data()));
    EXPECT_TRUE(EncodeImageToPNGFile(ImageReference(w, h, w * 4, kTexFormatRGBA32, pixels.data()), core::string(s_ShotPath.c_str())));
}
const ScreenCaptureHooks kShotHooks = {&ShotPending, &TakeShot, nullptr, nullptr};

void UseApi(int rendererCode)
{
    UseGraphicsApis({rendererCode});
}

// The centre pixel of the system framebuffer (what the screen shows).
void SystemCentre(VelmoDisplaySurfaceGLES* s, uint8_t out[4])
{
    // GL calls act on the current context, so the surface's own must be current before its
    // framebuffer is bound and read.
    ScopedContextSwitch scope(s->context);
    GlesBindFramebuffer(kGlesFramebufferRead, s->systemFB);
    glReadPixels(static_cast<GLint>(s->systemW / 2), static_cast<GLint>(s->systemH / 2), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, out);
}

// Allows 2 steps of 255 for each colour channel; alpha is not compared.
void ExpectNear(const uint8_t* pixel, int r, int g, int b)
{
    EXPECT_NEAR(pixel[0], r, 2);
    EXPECT_NEAR(pixel[1], g, 2);
    EXPECT_NEAR(pixel[2], b, 2);
}
}

TEST(DisplaySurfaceGLES, EqualTargetAndSystemSizeDrawsStraightIntoTheSystemBuffer)
{
    ShellTestWorld world;
    UseApi(8);
    world.Start();
    VelmoDisplaySurfaceGLES* s = world.Surface();
    EXPECT_EQ(s->api, apiOpenGLES2);
    EXPECT_EQ(s->systemW, 750u);
    EXPECT_EQ(s->systemH, 1334u);
    EXPECT_EQ(s->targetW, 750u);
    EXPECT_NE(s->systemFB, 0u);
    // Target and system are both 750 x 1334 and no samples were asked for, so neither an
    // intermediate target nor a multisample buffer is made, and the back buffer is the system
    // framebuffer itself.
    EXPECT_EQ(s->targetFB, 0u);
    EXPECT_EQ(s->msaaFB, 0u);
    EXPECT_EQ(s->systemColorBuffer, nullptr);
    EXPECT_EQ(s->colorFormat, 0x8058u);
    EXPECT_EQ(s->depthFormat, 0x88F0u) << "Mesa offers packed depth-stencil";
    EXPECT_EQ(GlesBackBufferFramebuffer(), s->systemFB);

    const float red[4] = {1, 0, 0, 1};
    SetDisplayClearColor(red);
    world.Passes(2);
    uint8_t pixel[4];
    SystemCentre(s, pixel);
    ExpectNear(pixel, 255, 0, 0);
}

TEST(DisplaySurfaceGLES, OpenGLES2WithoutTheMultisampleExtensionMakesNoMultisampleBuffer)
{
    ShellTestWorld world;
    UseApi(8);
    world.qualityAntiAliasing = 4;
    world.Start();
    EXPECT_FALSE(ShellState().msaaSupported);
    // Asking for 4 samples is no error here: the surface falls back to 0 and starts without the
    // buffer.
    EXPECT_EQ(world.Surface()->msaaSamples, 0);
    EXPECT_EQ(world.Surface()->msaaFB, 0u);
}

TEST(DisplaySurfaceGLES, OpenGLES3WithFourSamplesResolvesByBlitIntoWhatThePngShows)
{
    ShellTestWorld world;
    UseApi(11);
    world.qualityAntiAliasing = 4;
    // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array, not
    // a pointer to a literal.
    char pattern[] = "/tmp/velmo-shot-XXXXXX";
    s_ShotPath = std::string(mkdtemp(pattern)) + "/frame.png";
    InstallScreenCaptureHooks(&kShotHooks);
    world.Start();
    VelmoDisplaySurfaceGLES* s = world.Surface();
    EXPECT_TRUE(ShellState().msaaSupported);
    EXPECT_EQ(s->msaaSamples, 4);
    EXPECT_NE(s->msaaFB, 0u);
    EXPECT_EQ(s->targetFB, 0u);
    EXPECT_EQ(GlesBackBufferFramebuffer(), s->msaaFB) << "the engine draws into the multisample buffer";

    const float green[4] = {0, 1, 0, 1};
    SetDisplayClearColor(green);
    // Raised only after the clear colour is set, so the captured frame is a green one.
    s_ShotPending = true;
    world.Passes(2);
    dynamic_array<uint8_t> pixels(kMemTempAlloc);
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(ReadPngRGBA(s_ShotPath.c_str(), &w, &h, pixels));
    EXPECT_EQ(w, 750u);
    EXPECT_EQ(h, 1334u);
    // Rows are halved before the multiplication, which keeps the index at a pixel's start: (667 *
    // 750 + 375) * 4 = 2,002,500.
    ExpectNear(&pixels[(h / 2 * w + w / 2) * 4], 0, 255, 0);
    InstallScreenCaptureHooks(nullptr);
}

TEST(DisplaySurfaceGLES, ASmallerTargetIsResolvedAndCopiedIntoTheSystemBuffer)
{
    ShellTestWorld world;
    UseApi(11);
    world.qualityAntiAliasing = 4;
    // Half the system size on each axis, requested before Start() so that the first surface is
    // already built with a separate target.
    RequestSurfaceSize(375, 667);
    world.Start();
    VelmoDisplaySurfaceGLES* s = world.Surface();
    EXPECT_EQ(s->targetW, 375u);
    EXPECT_NE(s->targetFB, 0u);
    EXPECT_NE(s->msaaFB, 0u);
    EXPECT_NE(s->resolvedColorBuffer, nullptr);
    EXPECT_NE(s->systemColorBuffer, nullptr);
    const float blue[4] = {0, 0, 1, 1};
    SetDisplayClearColor(blue);
    world.Passes(2);
    uint8_t pixel[4];
    // Reads the system buffer and not the target, so blue here needs both the resolve and the copy
    // to have worked.
    SystemCentre(s, pixel);
    ExpectNear(pixel, 0, 0, 255);
    // The copy went through the texture id map: the resolved target's record, also under the
    // back-buffer blit texture's id, names the target texture.
    ASSERT_NE(s->resolvedColorBuffer->textureID, 0);
    const TextureRecordGLES* record = static_cast<const TextureRecordGLES*>(TextureIdMap::QueryNativeTexture(s->resolvedColorBuffer->textureID));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->glName, s->targetColorRT);
    EXPECT_EQ(record->target, 0xDE1u);
    const BackBufferBlitTexture& blit = GetBackBufferBlitTexture();
    // Compares addresses: both ids must lead to the very same record, not to two equal ones.
    EXPECT_EQ(TextureIdMap::QueryNativeTexture(blit.textureID), record);
    EXPECT_EQ(blit.width, 375);
    EXPECT_FLOAT_EQ(blit.texelHeight, 1.0f / 667);
    // The shell's ids and the engine's textures' come from one counter: a texture made later never takes
    // a surface's id (whose record the next copy would rename).
    const int32_t shell = GetGlesDeviceHooks()->newTextureID();
    const int32_t engine = NextTextureID();
    EXPECT_LT(shell, engine);
    EXPECT_LT(engine, GetGlesDeviceHooks()->newTextureID());
}

TEST(DisplaySurfaceGLES, DisabledDepthGivesAPlaceholderHandle)
{
    ShellTestWorld world;
    world.editSettings = [](PlayerSettings& settings) { settings.m_DisableDepthAndStencilBuffers = true; };
    world.Start();
    EXPECT_EQ(world.Surface()->depthRB, 0u);
    // The engine still gets a handle although no depth renderbuffer exists; its flags mark it as
    // having no platform surface.
    ASSERT_NE(world.Surface()->engineDepthBuffer, nullptr);
    EXPECT_EQ(world.Surface()->engineDepthBuffer->flags, static_cast<uint32_t>(kSurfaceNoPlatformSurface));
}

TEST(DisplaySurfaceGLES, DiscardsOnlyWithTheExtension)
{
    ShellTestWorld world;
    UseApi(8);
    world.Start();
    EXPECT_TRUE(GlesCaps().discardSupported) << "Mesa offers GL_EXT_discard_framebuffer";
    // The count keeps running, so each half compares it with a value taken just before its own
    // frames.
    uint64_t discards = GlesShellDiscardCalls();
    world.Passes(2);
    EXPECT_GT(GlesShellDiscardCalls(), discards);
    // Switched off by hand, so the path without the extension runs on a driver that has it.
    GlesCaps().discardSupported = false;
    discards = GlesShellDiscardCalls();
    world.Passes(2);
    EXPECT_EQ(GlesShellDiscardCalls(), discards);
}

TEST(DisplaySurfaceGLES, ARequestedResolutionAppliesAtTheNextPresent)
{
    ShellTestWorld world;
    world.Start();
    DisplayConnection* main = world.controller->mainDisplay();
    main->requestRenderingResolution(HostSize{300, 500});
    // The request is only noted; the surface keeps its old width until present() rebuilds it.
    EXPECT_EQ(world.Surface()->targetW, 750u);
    main->present();
    EXPECT_EQ(world.Surface()->targetW, 300u);
    EXPECT_EQ(world.Surface()->targetH, 500u);
    EXPECT_NE(world.Surface()->targetFB, 0u);
    EXPECT_FALSE(main->needRecreateSurface());
    EXPECT_EQ(main->requestedRenderingSize().width, 300);
    // The same parameters again rebuild nothing.
    const uint64_t made = GlesShellObjectsCreated();
    main->recreateSurface(RenderingSurfaceParams{0, 300, 500, 0, 0, 0});
    EXPECT_EQ(GlesShellObjectsCreated(), made);
}

TEST(DisplayManager, ThePlayersListHasTheMainDisplayFirstAndAtMostEight)
{
    ShellTestWorld world;
    world.Start();
    std::vector<HostScreen*> externals;
    for (int i = 0; i < 9; ++i)
        externals.push_back(HostScreen::Connect(640, 480, 1));
    // The manager knows all ten, main plus nine, while the players' list stops at eight.
    EXPECT_EQ(DisplayManager::Instance()->displayCount(), 10u);
    EXPECT_EQ(static_cast<int>(DisplayList::Count()), 8);
    EXPECT_EQ(DisplayList::DisplayAt(0), world.controller->mainDisplay());
    // Asking for an external display's sizes gives it a view and a surface.
    DisplayConnection* first = DisplayManager::Instance()->display(externals[0]);
    // Has to be checked before DisplayAt(1), since that call is what creates the surface.
    EXPECT_EQ(first->surface(), nullptr);
    EXPECT_EQ(DisplayList::DisplayAt(1), first);
    ASSERT_NE(first->surface(), nullptr);
    EXPECT_EQ(first->surface()->systemW, 640u);
    // Main and seven externals fill the list; the vanished display's entry goes to the eighth
    // external, which had no room before.
    DisplayConnection* next = DisplayManager::Instance()->display(externals[7]);
    HostScreen::Disconnect(externals[0]);
    EXPECT_EQ(DisplayManager::Instance()->displayCount(), 9u);
    EXPECT_EQ(static_cast<int>(DisplayList::Count()), 8);
    EXPECT_EQ(DisplayList::DisplayAt(1), next);
    EXPECT_EQ(DisplayList::DisplayAt(0), world.controller->mainDisplay());
    // The manager already exists by now, so a second Initialize() is reported as a shell
    // assertion, whose text is compared.
    DisplayManager::Initialize();
    EXPECT_EQ(LastShellAssertion(), "[DisplayManager Initialize] called after creating handler");
}
