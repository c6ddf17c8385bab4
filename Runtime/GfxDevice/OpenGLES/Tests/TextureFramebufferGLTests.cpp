// Textures and framebuffers on Mesa: an uploaded texture read back through a framebuffer, and a
// multisampled renderbuffer resolved and scaled into a smaller texture.
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/OpenGLES/GLInterfaceGLES.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/MesaContextTest.h"

namespace
{
const uint32_t kTextureFramebufferRGBA8 = 8;

// Runs the GL interface against a live Mesa context, so results are judged by pixels read back and
// not by recorded calls. Both helpers leave their framebuffer bound, the first in the draw slot
// and the second in the read slot, and the tests rely on that.
class TextureFramebufferGLTest : public MesaContextTest
{
protected:
    void SetUp() override
    {
        MesaContextTest::SetUp();
        int32_t level = kGLES31AEP;
        ASSERT_TRUE(gl.Init(level));
    }
    // The framebuffer with tex as colour attachment 0, bound for drawing.
    FramebufferHandleGLES TextureFramebuffer(uint32_t tex)
    {
        FramebufferHandleGLES fb = gl.GenFramebuffer();
        gl.BindFramebuffer(kGLDrawFramebufferSlot, fb);
        gl.gl.glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
        // An incomplete framebuffer fails the test here but does not stop it; the handle is still
        // returned.
        EXPECT_EQ(gl.gl.glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        return fb;
    }
    // The four bytes land in one little-endian word, red lowest and alpha highest, so 0xFF00FF00
    // is opaque green.
    uint32_t PixelAt(FramebufferHandleGLES fb, int x, int y)
    {
        gl.BindFramebuffer(kGLReadFramebufferSlot, fb);
        uint32_t pixel = 0;
        gl.gl.glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
        return pixel;
    }
    GLInterfaceGLES gl;
};
}  // namespace

TEST_F(TextureFramebufferGLTest, UploadedTextureReadsBackThroughAFramebuffer)
{
    const uint32_t tex = gl.CreateTexture(GL_TEXTURE_2D, kTextureFramebufferRGBA8, 1, 4, 4, 1);
    uint32_t pixels[16];
    // Red carries the texel index and alpha is 255, so texel (1, 0) must read 0xFF000001.
    for (uint32_t i = 0; i < 16; ++i)
        pixels[i] = 0xFF000000u | i;
    gl.UploadTexture(tex, GL_TEXTURE_2D, 0, kTextureFramebufferRGBA8, 0, 4, 4, 1, sizeof(pixels), pixels);
    const uint32_t patch[4] = {0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u};
    // The 2 x 2 patch at (2, 2) reaches texel (3, 3), which turns from 0xFF00000F to green, while
    // (1, 0) keeps its first upload.
    gl.UploadTextureRegion(tex, GL_TEXTURE_2D, kTextureFramebufferRGBA8, 0, 2, 2, 0, 2, 2, 1, sizeof(patch), patch);
    FramebufferHandleGLES fb = TextureFramebuffer(tex);
    EXPECT_EQ(PixelAt(fb, 1, 0), 0xFF000001u);
    EXPECT_EQ(PixelAt(fb, 3, 3), 0xFF00FF00u);
    const GLAttachmentInfo info = gl.GetAttachmentInfo(fb, GL_COLOR_ATTACHMENT0);
    EXPECT_EQ(info.objectType, GLint(GL_TEXTURE));
    EXPECT_EQ(uint32_t(info.objectName), tex);
    EXPECT_TRUE(gl.CheckGLError("texture read-back", __FILE__, __LINE__));

    // By now fb is bound for drawing and for reading, so deleting it must also drop the remembered
    // read binding to 0.
    FramebufferHandleGLES def = {0, gl.GetContext()};
    gl.DeleteFramebuffer(fb, def);
    EXPECT_TRUE(gl.GetBoundFramebuffer(kGLReadFramebufferSlot).name == 0);
    uint32_t name = tex;
    gl.DeleteTexture(name);
    EXPECT_TRUE(gl.CheckGLError("texture delete", __FILE__, __LINE__));
}

TEST_F(TextureFramebufferGLTest, MultisampledSourceIsResolvedAndScaled)
{
    // Without this capability CreateRenderbuffer makes single-sampled storage, and no resolve
    // would take place.
    ASSERT_TRUE(GraphicsCapsInstance().hasMSAARenderbuffers);
    void* c = gl.GetContext();
    const uint32_t rb = gl.CreateRenderbuffer(4, kTextureFramebufferRGBA8, 64, 64);
    FramebufferHandleGLES source = gl.GenFramebuffer();
    gl.BindFramebuffer(kGLDrawFramebufferSlot, source);
    gl.gl.glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    // The clear goes to the draw framebuffer, so it must come before TextureFramebuffer rebinds
    // that slot.
    gl.Clear(GL_COLOR_BUFFER_BIT, green, false, 0, 1.0f);

    // The intermediate has the size of the source because OpenGL ES cannot scale while it resolves
    // samples.
    const uint32_t middleTex = gl.CreateTexture(GL_TEXTURE_2D, kTextureFramebufferRGBA8, 1, 64, 64, 1);
    FramebufferHandleGLES middle = TextureFramebuffer(middleTex);
    const uint32_t smallTex = gl.CreateTexture(GL_TEXTURE_2D, kTextureFramebufferRGBA8, 1, 32, 32, 1);
    FramebufferHandleGLES destination = TextureFramebuffer(smallTex);
    // A known draw binding is set here so that the check after the blit can tell whether it was
    // restored.
    gl.BindFramebuffer(kGLDrawFramebufferSlot, {0, c});

    gl.BlitFramebuffer(source, 3, destination, middle, {0, 0, 64, 64}, {0, 0, 32, 32}, 0);
    EXPECT_TRUE(gl.CheckGLError("scaled resolve", __FILE__, __LINE__));
    EXPECT_EQ(gl.GetBoundFramebuffer(kGLDrawFramebufferSlot).name, 0u);
    EXPECT_EQ(PixelAt(destination, 16, 16), 0xFF00FF00u);
    gl.gl.glFinish();
}
