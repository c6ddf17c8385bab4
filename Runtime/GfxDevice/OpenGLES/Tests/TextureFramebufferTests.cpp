// Textures and framebuffers of the GL interface on a scripted driver: levels and storage, the
// upload paths, sparse sizes, framebuffer references of other contexts, blits and draw buffers.
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/OpenGLES/SparseTexturesGLES.h"
#include <algorithm>
#include "Runtime/GfxDevice/OpenGLES/Tests/ScriptedGLTest.h"

namespace
{
std::vector<std::string>& s_FramebufferLog = LogCapture::Log();

const uint32_t kRGBA8 = 8;
const uint32_t kPVRTC4 = 106;  // 8 x 8 blocks

// Capabilities that shape the translation tables are set before Start, which builds the tables
// from them. Scripted driver answers are set after it, just before the call that asks for them.
class TextureFramebufferTest : public ScriptedGLTest
{
protected:
    // The scripted driver at level with the current caps' translation tables, calls cleared.
    void Start(int32_t level)
    {
        LoadScripted(level);
        gl.BuildTranslationTables(GraphicsCapsInstance(), level);
        gl.SetCaching(true);
        // Cleared last, so that exact comparisons of the call list see nothing of the setup.
        recgl::S().calls.clear();
    }
    std::vector<std::string>& Calls() { return recgl::S().calls; }
    // Matches only at the start of a recorded call, so a bare function name counts its calls
    // whatever the arguments, while Has needs the complete text with every argument.
    size_t Count(const std::string& prefix)
    {
        return size_t(std::count_if(Calls().begin(), Calls().end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
    bool Has(const std::string& call) { return std::find(Calls().begin(), Calls().end(), call) != Calls().end(); }
};

using CallList = std::vector<std::string>;
}  // namespace

TEST_F(TextureFramebufferTest, LevelsSmallerThanOneBlockAreLeftOut)
{
    GraphicsCapsInstance().hasTextureMaxLevel = true;
    GraphicsCapsInstance().gles.hasTextureBaseLevel = true;
    Start(kGLES30);
    // From 512 the sides 512, 256, 128, 64, 32, 16 and 8 hold at least one 8 x 8 block, which
    // makes 7 levels; 4, 2 and 1 are dropped. The maximum level (0x813D) is therefore 6, or
    // sampling would expect levels that were never defined.
    EXPECT_EQ(gl.AllocateTexture(300, GL_TEXTURE_2D, kPVRTC4, 10, 512, 512, 1), 7);
    EXPECT_TRUE(Has("glTexParameteri(0x0DE1, 0x813D, 0x6)"));
    Calls().clear();
    // Uncompressed texels have no block limit, so all 10 levels down to 1 x 1 stay and the maximum
    // level is 9.
    EXPECT_EQ(gl.AllocateTexture(301, GL_TEXTURE_2D, kRGBA8, 10, 512, 512, 1), 10);
    EXPECT_TRUE(Has("glTexParameteri(0x0DE1, 0x813D, 0x9)"));
    EXPECT_TRUE(Has("glTexParameteri(0x0DE1, 0x813C, 0x0)"));  // base level
}

TEST_F(TextureFramebufferTest, ImmutableStorageIsKeptWithoutACall)
{
    GraphicsCapsInstance().hasTextureMaxLevel = true;
    GraphicsCapsInstance().gles.hasTextureStorage = true;
    Start(kGLES30);
    // The driver answers that the texture is already immutable (0x912F). GL rejects a second
    // definition of such storage, so the exact list holds the query and the bindings around it,
    // and no allocation.
    recgl::S().immutableFormat = 1;
    gl.AllocateTexture(300, GL_TEXTURE_2D, kRGBA8, 1, 64, 64, 1);
    EXPECT_EQ(Calls(), (CallList{"glActiveTexture(0x84C0)", "glBindTexture(0x0DE1, 300)", "glGetTexParameteriv(0x912F)",
                                 "glBindTexture(0x0DE1, 0)"}));

    // Without storage yet, the storage flag of the row allocates the chain in one call.
    recgl::S().immutableFormat = 0;
    Calls().clear();
    // 64 x 64 down to 1 x 1 is 7 levels, all given to one glTexStorage2D call with the sized
    // format 0x8058 (GL_RGBA8).
    gl.AllocateTexture(301, GL_TEXTURE_2D, kRGBA8, 7, 64, 64, 1);
    EXPECT_TRUE(Has("glTexStorage2D(0x0DE1, 7, 0x8058, 64, 64)"));
    EXPECT_EQ(Count("glTexImage2D"), 0u);
}

TEST_F(TextureFramebufferTest, LevelOneDefinesLevelZeroWithTheUnsizedFormat)
{
    Start(kGLES20);
    gl.AllocateTexture(300, GL_TEXTURE_2D, kRGBA8, 1, 32, 16, 1);
    // OpenGL ES 2.0 wants the internal format equal to the pixel format, hence GL_RGBA (0x1908) in
    // both places. The null data defines the level without filling it.
    EXPECT_TRUE(Has("glTexImage2D(0x0DE1, 0, 0x1908, 32, 16, 0x1908, 0x1401, null)"));
    EXPECT_EQ(Count("glGenerateMipmap"), 0u);

    // A cube gets one level-0 image per face, +X to -Z; a chain is then generated.
    Calls().clear();
    gl.AllocateTexture(301, GL_TEXTURE_CUBE_MAP, kRGBA8, 3, 16, 16, 1);
    CallList faces;
    // "glTexImage2D(" is 13 characters long, so the six characters after it are the face target.
    // Comparing the list in order also proves that no face is missing or defined twice.
    for (const std::string& c : Calls())
        if (c.rfind("glTexImage2D", 0) == 0)
            faces.push_back(c.substr(13, 6));
    EXPECT_EQ(faces, (CallList{"0x8515", "0x8516", "0x8517", "0x8518", "0x8519", "0x851A"}));
    EXPECT_TRUE(Has("glGenerateMipmap(0x8513)"));
}

TEST_F(TextureFramebufferTest, UploadsLeaveTheUnitsPreviousTextureBound)
{
    Start(kGLES30);
    // Texture 7 stands for what a caller had bound. The allocation and both uploads each bind 300
    // and then put 7 back, which gives three binds of 300 and 7 as the last call; otherwise a
    // later draw could sample the wrong texture.
    gl.BindTextureToUnit(0, 7, GL_TEXTURE_2D);
    gl.AllocateTexture(300, GL_TEXTURE_2D, kRGBA8, 1, 8, 8, 1);
    const unsigned char pixels[8 * 8 * 4] = {};
    gl.UploadTexture(300, GL_TEXTURE_2D, 0, kRGBA8, 0, 8, 8, 1, sizeof(pixels), pixels);
    // A 4 x 4 region of four-byte texels is 64 bytes, placed at offset (2, 2) of level 0.
    gl.UploadTextureRegion(300, GL_TEXTURE_2D, kRGBA8, 0, 2, 2, 0, 4, 4, 1, 64, pixels);
    EXPECT_EQ(Calls().back(), "glBindTexture(0x0DE1, 7)");
    EXPECT_TRUE(Has("glTexSubImage2D(0x0DE1, 0, 2, 2, 4, 4)"));
    EXPECT_EQ(Count("glBindTexture(0x0DE1, 300)"), 3u);
}

TEST_F(TextureFramebufferTest, SparseSizeOffTheTileGridIsRefused)
{
    GraphicsCapsInstance().gles.hasTextureStorage = true;
    Start(kGLES31);
    recgl::S().tileWidth = 256;
    recgl::S().tileHeight = 256;
    int tw = 0, th = 0, levels = 0;
    // 1000 lies between 3 x 256 = 768 and 4 x 256 = 1024, so the width alone causes the refusal.
    // It must come before any storage is allocated, because immutable storage cannot be resized
    // afterwards.
    EXPECT_FALSE(gl.AllocateSparseTexture(GL_TEXTURE_2D, kRGBA8, 1, 1000, 1024, tw, th, levels));
    ASSERT_FALSE(s_FramebufferLog.empty());
    EXPECT_NE(s_FramebufferLog.back().find("Sparse textures on OpenGL must be multiple of tile size. Tile size for this format is "
                                "256x256; trying to create texture of size 1000x1024"),
              std::string::npos);
    EXPECT_EQ(Count("glTexStorage2D"), 0u);

    // A fitting size is allocated and the mip tail below the sparse levels committed.
    recgl::S().sparseLevels = 3;
    EXPECT_TRUE(gl.AllocateSparseTexture(GL_TEXTURE_2D, kRGBA8, 5, 1024, 1024, tw, th, levels));
    EXPECT_EQ(levels, 3);
    EXPECT_TRUE(Has("glTexPageCommitment(3, 128, 128, 1, 1)"));
}

TEST_F(TextureFramebufferTest, FramebufferReferencesKeepTheirContext)
{
    GraphicsCapsInstance().gles.hasBlitFramebuffer = true;
    Start(kGLES30);
    ASSERT_TRUE(gl.SetContext(reinterpret_cast<void*>(0x1000)));
    void* other = reinterpret_cast<void*>(0x2000);
    // Name 0 counts as the same binding whichever context the reference carries, so no call is
    // made.
    gl.BindFramebuffer(kGLDrawFramebufferSlot, {0, other});  // the default framebuffer is bound already
    EXPECT_TRUE(Calls().empty());

    // Framebuffer objects are not shared between contexts, so name 5 of the other context must not
    // reach the driver. The recorded bind carries 0xFFFFFFFF instead, and the remembered binding
    // still tells which context it came from.
    gl.BindFramebuffer(kGLDrawFramebufferSlot, {5, other});
    EXPECT_EQ(Calls(), (CallList{"glBindFramebuffer(0x8CA9, 4294967295)"}));
    EXPECT_EQ(gl.GetBoundFramebuffer(kGLDrawFramebufferSlot).context, other);

    FramebufferHandleGLES own = gl.GenFramebuffer();
    gl.BindFramebuffer(kGLDrawFramebufferSlot, own);
    Calls().clear();
    // The bound framebuffer is unbound before it is deleted, so the remembered binding never names
    // a dead object. The caller's handle is overwritten with the invalid one.
    gl.DeleteFramebuffer(own, own);
    EXPECT_EQ(Calls(), (CallList{"glBindFramebuffer(0x8CA9, 0)", "glDeleteFramebuffers(50)"}));
    EXPECT_TRUE(own == kInvalidFramebufferGLES);
}

TEST_F(TextureFramebufferTest, ScaledMultisampleBlitResolvesThenScales)
{
    GraphicsCapsInstance().gles.hasBlitFramebuffer = true;
    Start(kGLES30);
    gl.SetContext(reinterpret_cast<void*>(0x1000));
    void* c = gl.GetContext();
    // The driver reports four samples for the source, which together with the different sizes
    // forces two steps: 10 to 12 at 1024 x 768 with NEAREST (0x2600), then 12 to 11 at 512 x 384
    // with LINEAR (0x2601).
    recgl::S().samples = 4;
    gl.BlitFramebuffer({10, c}, 3, {11, c}, {12, c}, {0, 0, 1024, 768}, {0, 0, 512, 384}, 0);
    CallList blits;
    for (const std::string& call : Calls())
        if (call.rfind("glBlitFramebuffer", 0) == 0)
            blits.push_back(call);
    EXPECT_EQ(blits, (CallList{"glBlitFramebuffer(0, 0, 1024, 768, 0, 0, 1024, 768, 0x4000, 0x2600)",
                               "glBlitFramebuffer(0, 0, 1024, 768, 0, 0, 512, 384, 0x4000, 0x2601)"}));
    EXPECT_TRUE(Has("glReadBuffer(0x8CE0)"));
    EXPECT_EQ(Calls().back(), "glBindFramebuffer(0x8CA9, 0)");  // the remembered draw binding

    // Same sizes blit once with NEAREST even from a multisampled source.
    Calls().clear();
    // A resolve between equal sizes is allowed directly, so it needs no intermediate. The mask
    // 0x4100 joins the colour bit 0x4000 and the depth bit 0x0100.
    gl.Resolve({10, c}, 1, {11, c}, 256, 256, 3);
    EXPECT_EQ(Count("glBlitFramebuffer"), 1u);
    EXPECT_TRUE(Has("glBlitFramebuffer(0, 0, 256, 256, 0, 0, 256, 256, 0x4100, 0x2600)"));
    EXPECT_EQ(Count("glReadBuffer"), 0u);
}

TEST_F(TextureFramebufferTest, DrawBuffersByLevelAndRenderbufferSamples)
{
    const GLenum attachment = GL_COLOR_ATTACHMENT0;
    // Desktop GL has glDrawBuffer for a single attachment; OpenGL ES lacks it, so there the same
    // request becomes a list of one.
    Start(kGLCore45);
    gl.SetDrawBuffers(1, &attachment);
    EXPECT_EQ(Calls(), (CallList{"glDrawBuffer(0x8CE0)"}));
    Start(kGLES30);
    gl.SetDrawBuffers(1, &attachment);
    EXPECT_EQ(Calls(), (CallList{"glDrawBuffers(1, 0x8CE0)"}));

    Calls().clear();
    // Four samples are asked for, but without the capability plain storage is allocated. Setting
    // it after Start is enough for the next call, so it is read at creation.
    uint32_t rb = gl.CreateRenderbuffer(4, kRGBA8, 64, 32);
    EXPECT_EQ(Calls(), (CallList{"glBindRenderbuffer(70)", "glRenderbufferStorage(0x8058, 64, 32)", "glBindRenderbuffer(0)"}));
    GraphicsCapsInstance().hasMSAARenderbuffers = true;
    Calls().clear();
    gl.CreateRenderbuffer(4, kRGBA8, 64, 32);
    EXPECT_TRUE(Has("glRenderbufferStorageMultisample(4, 0x8058, 64, 32)"));
    recgl::S().calls.clear();
    gl.gl.glDeleteRenderbuffers = [](GLsizei, const GLuint*) { recgl::Rec("glDeleteRenderbuffers"); };
    gl.DeleteRenderbuffer(rb);
    EXPECT_EQ(rb, kInvalidGLName);
    // The first call left rb invalid, so the second must reach GL with nothing; the exact list
    // holds a single delete.
    gl.DeleteRenderbuffer(rb);
    EXPECT_EQ(Calls(), (CallList{"glBindRenderbuffer(0)", "glDeleteRenderbuffers"}));
}

TEST_F(TextureFramebufferTest, SamplerSettingsFollowTheCapabilities)
{
    GraphicsCaps& caps = GraphicsCapsInstance();
    caps.hasMirrorOnce = false;
    caps.has3DTextures = false;
    caps.hasAnisoFilter = true;
    caps.maxAnisotropy = 4;
    caps.hasTextureLodBias = false;
    caps.hasShadowSamplers = true;
    Start(kGLES30);
    // What is missing from the list matters as much as what is in it: without 3D textures no third
    // wrap mode is sent, and the 0.5 LOD bias is dropped. Anisotropy 16 is cut to 4.
    const GLSamplerSettings settings = {2, 3, 1, 0, 16, 0.5f, true, 0};
    gl.ApplySamplerSettings(GL_TEXTURE_2D, settings, 1);
    EXPECT_EQ(Calls(), (CallList{"glTexParameteri(0x0DE1, 0x2802, 0x8370)",  // mirror once becomes mirror
                                 "glTexParameteri(0x0DE1, 0x2803, 0x812F)",
                                 "glTexParameteri(0x0DE1, 0x2800, 0x2601)",
                                 "glTexParameteri(0x0DE1, 0x2801, 0x2703)",
                                 "glTexParameteri(0x0DE1, 0x84FE, 0x4)",  // anisotropy limited to the maximum
                                 "glTexParameteri(0x0DE1, 0x884C, 0x884E)",
                                 "glTexParameteri(0x0DE1, 0x884D, 0x203)"}));
    uint32_t sampler = 0;
    gl.DeleteSamplerObject(sampler);
    EXPECT_EQ(sampler, kInvalidGLName);
}

TEST(SparseTileRect, TilesStepByTheirSizeAndAreClippedToTheMip)
{
    // At mip 0 this texture is 2 x 2 tiles, at mip 1 exactly one, and at mip 2 half a tile wide.
    SparseTextureGLES t;
    t.width = t.height = 256;
    t.tileWidth = t.tileHeight = 128;
    SparseTextureGLES odd = t;
    odd.width = 200;
    struct Case
    {
        const SparseTextureGLES* texture;
        int tileX, tileY, mip;
        SparseTileRectGLES rect;
    };
    // The cut column starts at 128 and keeps 200 - 128 = 72 texels. Tiles outside the mip,
    // negative ones included, give an all-zero rectangle. Mip 40 exceeds the width of a 32-bit
    // shift, and 0x7FFFFFFF x 128 overflows an int, so neither may be computed directly in 32
    // bits.
    const Case cases[] = {
        {&t, 0, 0, 2, {0, 0, 64, 64}},        // a mip smaller than a tile is one partial tile
        {&t, 1, 1, 0, {128, 128, 128, 128}},
        {&t, 1, 0, 2, {0, 0, 0, 0}},          // outside the mip
        {&odd, 1, 0, 0, {128, 0, 72, 128}},   // the last column is cut at the edge
        {&t, -1, 0, 0, {0, 0, 0, 0}},
        {&t, 0, 0, 40, {0, 0, 1, 1}},         // mips past the smallest keep one texel
        {&t, 0x7FFFFFFF, 0, 0, {0, 0, 0, 0}}, // no overflow for absurd tiles
    };
    for (const Case& c : cases)
    {
        const SparseTileRectGLES r = SparseTileRect(*c.texture, c.tileX, c.tileY, c.mip);
        EXPECT_EQ((std::vector<int>{r.x, r.y, r.width, r.height}), (std::vector<int>{c.rect.x, c.rect.y, c.rect.width, c.rect.height}))
            << c.tileX << "," << c.tileY << " mip " << c.mip;
    }
}
