// The texture blitter: its GLSL texts per level, and its draws on Mesa through a device that
// forwards viewport and scissor to GL.
#include <gtest/gtest.h>
#include <optional>
#include "Runtime/GfxDevice/OpenGLES/GLInterfaceGLES.h"
#include "Runtime/GfxDevice/OpenGLES/TextureBlitterGLES.h"
#include "Runtime/GfxDevice/OpenGLES/TextureLookupGLES.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/MesaContextTest.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/PlayerPlatform/TextureIdMap.h"

namespace
{
// Tests the texture blitter in two ways: its shader sources are compared as strings, and its draws
// are checked by reading pixels back from a Mesa context. BlitterTestDevice sits between the
// blitter and GL, keeping viewport and scissor state so that a test can see whether the blitter
// restored it. The fixture sets up the context, the GL interface, the texture id map and the
// device in that order, and takes them down in reverse. The draw test registers a texture under an
// id, blits part of it and checks uniforms, pixels and device state.
const uint32_t kRGBA8 = 8;

// Viewport and scissor go to GL as well as into the record; the raster state the blitter sets (no
// culling) is applied as the GL device applies its own.
class BlitterTestDevice : public RecordingGfxDevice
{
public:
    // Borrows the interface, which must outlive the device; the fixture resets the device first.
    explicit BlitterTestDevice(GLInterfaceGLES& gl) : m_GL(gl) {}
    void SetViewport(const RectInt& rect) override
    {
        // Kept as well as forwarded, because GetViewport answers from this copy when the old
        // viewport is saved.
        viewport = rect;
        m_GL.gl.glViewport(rect.x, rect.y, rect.width, rect.height);
    }
    RectInt GetViewport() const override { return viewport; }
    // The state passed in is ignored; culling is turned off whatever it holds.
    void SetRasterState(const DeviceRasterState*) override { m_GL.SetCullMode(0); }
    void SetScissorRect(const RectInt& rect) override
    {
        scissor = rect;
        scissorOn = true;
        // The count tells a rectangle that was set again from one that was never touched.
        ++scissorSets;
    }
    // Only the flag changes; the last rectangle stays readable.
    void DisableScissor() override { scissorOn = false; }
    bool IsScissorEnabled() const override { return scissorOn; }
    RectInt GetScissorRect() const override { return scissor; }
    RectInt viewport{0, 0, 0, 0};
    RectInt scissor{0, 0, 0, 0};
    bool scissorOn = false;
    int scissorSets = 0;

private:
    GLInterfaceGLES& m_GL;
};

class TextureBlitterGLTest : public MesaContextTest
{
protected:
    void SetUp() override
    {
        // Comes first because gl.Init needs a current context.
        MesaContextTest::SetUp();
        int32_t level = kGLES31AEP;
        ASSERT_TRUE(gl.Init(level));
        TextureIdMap::Initialize();
        device.emplace(gl);
    }
    void TearDown() override
    {
        // The device refers to gl, and the context goes last because GL objects depend on it.
        device.reset();
        TextureIdMap::Cleanup();
        MesaContextTest::TearDown();
    }
    // A 256 x 256 target texture bound for drawing and reading.
    void MakeTarget()
    {
        m_TargetTex = gl.CreateTexture(GL_TEXTURE_2D, kRGBA8, 1, 256, 256, 1);
        FramebufferHandleGLES fb = gl.GenFramebuffer();
        // Bound to both slots: draws go to the draw framebuffer, while glReadPixels reads from the
        // read framebuffer. The binding must also come before the attachment, which applies to the
        // bound framebuffer.
        gl.BindFramebuffer(kGLDrawFramebufferSlot, fb);
        gl.BindFramebuffer(kGLReadFramebufferSlot, fb);
        gl.gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_TargetTex, 0);
        ASSERT_EQ(gl.gl.glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        // Alpha is 0 too, so a pixel that no draw touched reads back as 0.
        const float black[4] = {0, 0, 0, 0};
        gl.Clear(GL_COLOR_BUFFER_BIT, black, false, 0, 1.0f);
    }
    uint32_t Pixel(int x, int y)
    {
        // The bytes arrive in the order R, G, B, A, so on a little-endian machine red is the
        // lowest byte and opaque red reads 0xFF0000FF.
        uint32_t p = 0;
        gl.gl.glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &p);
        return p;
    }
    GLInterfaceGLES gl;
    std::optional<BlitterTestDevice> device;
    uint32_t m_TargetTex = 0;
};
}  // namespace

TEST(TextureBlitterTexts, VersionAndMacrosFollowTheLevel)
{
    const core::string es2 = TextureBlitterGLES::VertexShaderText(kGLES20);
    // rfind with position 0 can match only at the start, so this is a prefix test. The ES 2 text
    // opens with an empty line in place of a version line.
    EXPECT_EQ(std::string(es2.c_str()).rfind("\n#define ATTRIBUTE_IN attribute\n#define VARYING_IN varying\n", 0), 0u);
    EXPECT_EQ(std::string(TextureBlitterGLES::VertexShaderText(kGLES30).c_str()).rfind("#version 300 es\n#define ATTRIBUTE_IN in\n", 0), 0u);
    EXPECT_EQ(std::string(TextureBlitterGLES::VertexShaderText(kGLCore45).c_str()).rfind("#version 150\n", 0), 0u);
    // The whole text is compared, so any edit to the generator shows here. The opaque mode is the
    // constant 1.0 in the last statement.
    EXPECT_STREQ(TextureBlitterGLES::FragmentShaderText(kGLES30, TextureBlitterGLES::kAlphaOpaque, TextureBlitterGLES::kConvertNone).c_str(),
                 "#version 300 es\n#define ATTRIBUTE_IN in\n#define VARYING_IN in\n#define VARYING_OUT out\n"
                 "#define DECLARE_FRAG_COLOR out vec4 fragColor\n#define FRAG_COLOR fragColor\n#define SAMPLE_TEXTURE_2D texture\n"
                 "\nprecision mediump float;\nVARYING_IN vec2 texCoord;\n#ifdef DECLARE_FRAG_COLOR\n    DECLARE_FRAG_COLOR;\n"
                 "#endif\nuniform sampler2D tex;\nvoid main()\n{\n    vec4 c = SAMPLE_TEXTURE_2D(tex, texCoord);\n"
                 "    FRAG_COLOR = vec4(c.rgb, 1.0);\n}\n");
    const std::string srgb = TextureBlitterGLES::FragmentShaderText(kGLES30, TextureBlitterGLES::kAlphaKeep,
                                                                    TextureBlitterGLES::kConvertLinearToSRGB).c_str();
    // The function has to stand before main, as GLSL needs it declared before use. step picks the
    // branch per channel: 0.001 is below the threshold and gives 0.01292, while 1.0 gives 1.055 -
    // 0.055 = 1.
    EXPECT_NE(srgb.find("uniform sampler2D tex;\nvec3 LinearToSRGB(vec3 c)\n{\n    return mix(c * 12.92, pow(c, vec3(0.41666)) * 1.055 "
                        "- vec3(0.055), step(vec3(0.003130), c));\n}\nvoid main()"),
              std::string::npos);
    // Only the colour is converted; alpha passes through unchanged.
    EXPECT_NE(srgb.find("FRAG_COLOR = vec4(LinearToSRGB(c.rgb), c.a);"), std::string::npos);
}

TEST_F(TextureBlitterGLTest, DrawRegionSamplesTheSourceRectangleAndRestoresViewportAndScissor)
{
    MakeTarget();
    // Source: left half red, right half green, alpha 0x40 everywhere.
    std::vector<uint32_t> pixels(256 * 256);
    // Red is 0x400000FF and green 0x4000FF00, with alpha in the top byte. The low alpha makes it
    // visible later that the opaque mode forces it to 1.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            pixels[size_t(y * 256 + x)] = x < 128 ? 0x400000FFu : 0x4000FF00u;
    const uint32_t source = gl.CreateTexture(GL_TEXTURE_2D, kRGBA8, 1, 256, 256, 1);
    gl.UploadTexture(source, GL_TEXTURE_2D, 0, kRGBA8, 0, 256, 256, 1, int(pixels.size() * 4), pixels.data());
    void* record = NewGLTextureRecord(source, GL_TEXTURE_2D);
    // The blitter is given the id 21, not the GL name, and finds the texture through this map.
    TextureIdMap::Assign(21, record);

    TextureBlitterGLES blitter;
    ASSERT_TRUE(blitter.Create(*device, TextureBlitterGLES::kAlphaOpaque, TextureBlitterGLES::kConvertNone));
    // A second Create with the same options must leave the same program current.
    const uint32_t program = gl.CurrentProgram();
    ASSERT_TRUE(blitter.Create(*device, TextureBlitterGLES::kAlphaOpaque, TextureBlitterGLES::kConvertNone));
    EXPECT_EQ(gl.CurrentProgram(), program);

    device->SetViewport({0, 0, 256, 256});
    device->SetScissorRect({1, 2, 3, 4});
    // Zeroed after the setup, so only calls made by the blitter are counted.
    device->scissorSets = 0;
    // (64, 32, 128, 128): the red-to-green edge at u 0.5 falls in the middle of the destination.
    blitter.DrawRegion(*device, 256, 256, 21, 64, 32, 128, 128, 0, 0, 100, 100);
    EXPECT_TRUE(gl.CheckGLError("blit", __FILE__, __LINE__));

    float uv[4] = {0, 0, 0, 0};
    auto getUniform = reinterpret_cast<PFNGLGETUNIFORMFVPROC>(LookupGLEntryPoint("glGetUniformfv"));
    // Works because the blitter's program is still current after the draw.
    getUniform(gl.CurrentProgram(), gl.gl.glGetUniformLocation(gl.CurrentProgram(), "uvOffsetAndScale"), uv);
    // The source rectangle divided by the 256 texel size: 64/256, 32/256, and 128/256 for both
    // scales.
    EXPECT_FLOAT_EQ(uv[0], 0.25f);
    EXPECT_FLOAT_EQ(uv[1], 0.125f);
    EXPECT_FLOAT_EQ(uv[2], 0.5f);
    EXPECT_FLOAT_EQ(uv[3], 0.5f);
    // The centre of column 10 samples u = 0.25 + 10.5/100 * 0.5 = 0.3025, left of the edge at 0.5.
    EXPECT_EQ(Pixel(10, 50), 0xFF0000FFu);   // red, alpha forced to 1
    // Column 90 samples u = 0.25 + 90.5/100 * 0.5 = 0.7025, in the green half.
    EXPECT_EQ(Pixel(90, 50), 0xFF00FF00u);   // green
    EXPECT_EQ(Pixel(150, 50), 0u);           // outside the destination rectangle
    EXPECT_TRUE(device->viewport == (RectInt{0, 0, 256, 256}));
    EXPECT_TRUE(device->scissorOn);
    EXPECT_TRUE(device->scissor == (RectInt{1, 2, 3, 4}));
    // Exactly one call: the one that puts the old rectangle back.
    EXPECT_EQ(device->scissorSets, 1);

    // Without the scissor on, it stays off; an id not in the map draws nothing.
    device->DisableScissor();
    // Clears away the first blit, whose red would otherwise still be at (10, 10).
    const float black[4] = {0, 0, 0, 0};
    gl.Clear(GL_COLOR_BUFFER_BIT, black, false, 0, 1.0f);
    blitter.DrawRegion(*device, 256, 256, 999, 0, 0, 256, 256, 0, 0, 256, 256);
    EXPECT_FALSE(device->scissorOn);
    EXPECT_EQ(Pixel(10, 10), 0u);

    // The id leaves the map before its record is deleted, so the map never holds a dead pointer.
    TextureIdMap::Erase(21);
    DeleteGLTextureRecord(record);
    blitter.Release();
    EXPECT_FALSE(blitter.IsCreated());
    // After Release the same object can be created again, here with another alpha mode and
    // conversion.
    ASSERT_TRUE(blitter.Create(*device, TextureBlitterGLES::kAlphaKeep, TextureBlitterGLES::kConvertLinearToSRGB));
    blitter.Release();
    // source is const, so a copy that can be changed is passed.
    uint32_t name = source;
    gl.DeleteTexture(name);
}
