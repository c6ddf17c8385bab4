// Colour surfaces a VR device allocates (flag 0x400): the device's GL texture stands in for the one the back end
// would make, renders land in it, and releasing the surface leaves it to its owner.
#include <GLES3/gl3.h>
#include "Runtime/GfxDevice/GfxDeviceHooks.h"
#include "Runtime/GfxDevice/OpenGLES/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/OpenGLES/TextureRecordGLES.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/GfxDeviceGLESTest.h"

namespace
{
// Two plain-function hooks stand in for a VR device; they answer from one shared record and count
// their calls in it. The fixture installs them once the device exists and takes them out before it
// goes. For each case the test resets the record, creates a surface, clears it to red through the
// device, reads a texel back with raw GL and destroys the surface. Call counts and GL texture
// names then show whose texture held the surface.
struct VRHookRecord
{
    bool answer = true;
    uint32_t texture = 0;  // what the device hands out
    int created = 0;
    int released = 0;
};
VRHookRecord s_Hook;

bool GiveTexture(uint32_t* glName, RenderSurfaceBase*)
{
    ++s_Hook.created;
    // When declining, the output name is left untouched, so the return value alone tells the
    // caller whether a texture was given.
    if (s_Hook.answer)
        *glName = s_Hook.texture;
    return s_Hook.answer;
}

bool ReleaseTexture(RenderSurfaceBase*)
{
    ++s_Hook.released;
    return true;
}

// The red byte of a texture's first texel.
uint8_t FirstRed(uint32_t texture)
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    uint8_t rgba[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return rgba[0];
}

class GfxDeviceGLESVRSurfaceTest : public GfxDeviceGLESTest
{
protected:
    void SetUp() override
    {
        GfxDeviceGLESTest::SetUp();
        // The record is static and outlives each test, so it starts from defaults here.
        s_Hook = VRHookRecord();
        GetGfxDeviceHooks().createVRSurfaceTexture = &GiveTexture;
        GetGfxDeviceHooks().releaseVRSurfaceTexture = &ReleaseTexture;
    }
    void TearDown() override
    {
        // The hooks sit behind a global accessor rather than in the device, so they are taken out
        // here instead of being left for the next test.
        GetGfxDeviceHooks().createVRSurfaceTexture = nullptr;
        GetGfxDeviceHooks().releaseVRSurfaceTexture = nullptr;
        GfxDeviceGLESTest::TearDown();
    }
};
}  // namespace

TEST_F(GfxDeviceGLESVRSurfaceTest, TheVRDevicesTextureHoldsTheSurfaceOnlyWhenItGivesOne)
{
    ASSERT_NE(device, nullptr);
    struct Case
    {
        const char* what;
        uint32_t flags;
        bool answer;
        bool asked, devices;
    };
    const Case cases[] = {
        {"the device gives its texture", kSurfaceMultiview, true, true, true},
        {"the device declines: the back end's own storage", kSurfaceMultiview, false, true, false},
        {"an ordinary surface is never offered", 0, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        s_Hook = VRHookRecord();
        s_Hook.answer = c.answer;
        // Made in every case, even where it should stay unused: the name comparison below then
        // sets two live textures against each other, not a name against 0.
        glGenTextures(1, &s_Hook.texture);
        glBindTexture(GL_TEXTURE_2D, s_Hook.texture);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, 16, 16);
        const int32_t id = device->CreateTextureID();
        RenderSurfaceHandle surface = device->CreateRenderColorSurface(id, 16, 16, 1, 1, 2, 0, c.flags);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->flags & kSurfacePlatformFailed, 0u);
        EXPECT_EQ(s_Hook.created, c.asked ? 1 : 0);
        const TextureRecordGLES* record = device->FindTextureRecord(id);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->glName == s_Hook.texture, c.devices);
        // Copied now because the record is gone once the surface is destroyed, while the name is
        // still needed for glIsTexture.
        const uint32_t held = record->glName;

        RenderTargetSetup setup;
        setup.color[0] = surface;
        setup.colorCount = 1;
        setup.cubemapFace = -1;
        device->SetRenderTargets(setup);
        device->Clear(kGfxClearColor, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
        // Moves the device off the surface before its texture is read through another framebuffer
        // and the surface is destroyed.
        device->SetRenderTargets(RenderTargetSetup());
        device->FinishRendering();
        EXPECT_EQ(FirstRed(held), 255) << "the clear lands in the surface's texture";

        device->DestroyRenderSurface(surface);
        EXPECT_EQ(device->FindTextureRecord(id), nullptr);
        EXPECT_EQ(s_Hook.released, c.devices ? 1 : 0);
        EXPECT_EQ(glIsTexture(held) == GL_TRUE, c.devices) << "the device's texture is its own to free, the back end's is freed";
        // The release hook merely counts, so the test frees its own texture here, whichever way
        // the case went.
        glDeleteTextures(1, &s_Hook.texture);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}
