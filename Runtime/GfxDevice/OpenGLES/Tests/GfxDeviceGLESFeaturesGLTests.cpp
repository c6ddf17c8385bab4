// GfxDeviceGLES on Mesa, operation by operation: contexts, plug-in brackets, draw statistics and
// attribute binds, textures and surfaces, program parameters and programs, buffer writes, and damaged
// program texts compiled on the driver. GL calls are counted by wrapping entries of the device's table.
#include <random>
#include <cstring>
#include <string>
#include "Runtime/GfxDevice/OpenGLES/BufferGLES.h"
#include "Runtime/GfxDevice/OpenGLES/ConstantBufferSetGLES.h"
#include "Runtime/GfxDevice/OpenGLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/GfxDeviceGLESTest.h"
#include "Runtime/GfxDevice/OpenGLES/TextureRecordGLES.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"

namespace
{
// Counting wrappers around real entry points.
struct Counted
{
    // The wrappers must be plain functions to fit the GL table, so the real pointers and the
    // counts are static and outlive a single test. Tests therefore compare a count with one taken
    // just before the step, or rely on the reset in SetUp.
    static inline PFNGLVERTEXATTRIBPOINTERPROC attribReal = nullptr;
    static inline int attribCalls = 0;
    static void GL_APIENTRY Attrib(GLuint i, GLint s, GLenum t, GLboolean n, GLsizei st, const void* p)
    {
        ++attribCalls;
        attribReal(i, s, t, n, st, p);
    }
    static inline PFNGLSTENCILFUNCSEPARATEPROC stencilReal = nullptr;
    static inline int stencilCalls = 0;
    static void GL_APIENTRY Stencil(GLenum f, GLenum fn, GLint r, GLuint m)
    {
        ++stencilCalls;
        stencilReal(f, fn, r, m);
    }
    static inline PFNGLTEXSUBIMAGE2DPROC subImageReal = nullptr;
    static inline PFNGLTEXIMAGE2DPROC imageReal = nullptr;
    // Shared by both wrappers below, so a test counts image uploads without depending on whether
    // the device allocates and fills in one call or fills storage made earlier.
    static inline int uploads = 0;
    static void GL_APIENTRY SubImage(GLenum t, GLint l, GLint x, GLint y, GLsizei w, GLsizei h, GLenum f, GLenum ty, const void* d)
    {
        ++uploads;
        subImageReal(t, l, x, y, w, h, f, ty, d);
    }
    static void GL_APIENTRY Image(GLenum t, GLint l, GLint i, GLsizei w, GLsizei h, GLint b, GLenum f, GLenum ty, const void* d)
    {
        ++uploads;
        imageReal(t, l, i, w, h, b, f, ty, d);
    }
    static inline PFNGLUSEPROGRAMPROC useReal = nullptr;
    // Keeps the order of the calls and the zeros among them, because the rebind test must tell a
    // bind of zero between two binds from a plain second bind.
    static inline std::vector<GLuint> programsUsed;
    static void GL_APIENTRY Use(GLuint program)
    {
        programsUsed.push_back(program);
        useReal(program);
    }
    static inline PFNGLCLEARPROC clearReal = nullptr;
    static inline int clears = 0;
    static void GL_APIENTRY ClearCall(GLbitfield mask)
    {
        ++clears;
        clearReal(mask);
    }
    static inline PFNGLMAPBUFFERRANGEPROC mapReal = nullptr;
    static inline int maps = 0;
    static void* GL_APIENTRY MapCall(GLenum t, GLintptr o, GLsizeiptr l, GLbitfield a)
    {
        ++maps;
        return mapReal(t, o, l, a);
    }
    static inline PFNGLFINISHPROC finishReal = nullptr;
    static inline int finishes = 0;
    static void GL_APIENTRY FinishCall()
    {
        ++finishes;
        finishReal();
    }
    static inline PFNGLUNIFORM4FVPROC uniformReal = nullptr;
    static inline int uniformCalls = 0;
    // The count argument of the latest call, in vec4 units: a 4 x 4 matrix sent as four vectors in
    // one call leaves 4 here.
    static inline int lastUniformCount = 0;
    static void GL_APIENTRY Uniform4(GLint l, GLsizei c, const GLfloat* v)
    {
        ++uniformCalls;
        lastUniformCount = c;
        uniformReal(l, c, v);
    }
};

// A driver with sparse textures, faked over Mesa (which has none): pages of 128 x 128, two paged
// levels; page commitments are recorded.
struct FakeSparse
{
    // Only the two entries that must still reach Mesa keep a real pointer. PageSize and Commit
    // replace theirs outright, since there is nothing behind them to forward to.
    static inline PFNGLTEXPARAMETERIPROC parameterReal = nullptr;
    static inline PFNGLGETTEXPARAMETERIVPROC getParameterReal = nullptr;
    // One row per commitment call, in call order: level, x, y, width, height, then 1 for commit or
    // 0 for release.
    static inline std::vector<std::vector<int>> commits;
    // Answers 128 whatever is asked, so the queries for page width and page height get the same
    // value.
    static void GL_APIENTRY PageSize(GLenum, GLenum, GLenum, GLsizei, GLint* out) { *out = 128; }
    static void GL_APIENTRY Parameter(GLenum target, GLenum name, GLint value)
    {
        // Mesa has no such parameter and would raise a GL error on it, which the error check later
        // in the test would report. It is swallowed here and every other parameter goes through.
        if (name != GL_TEXTURE_SPARSE_EXT)
            parameterReal(target, name, value);
    }
    static void GL_APIENTRY GetParameter(GLenum target, GLenum name, GLint* out)
    {
        // With two paged levels a 256 x 256 texture has pages at level 0 (256) and level 1 (128).
        // Level 2 (64) and smaller are smaller than a page and form the mip tail.
        if (name == GL_NUM_SPARSE_LEVELS_EXT)
            *out = 2;
        else
            getParameterReal(target, name, out);
    }
    static void GL_APIENTRY Commit(GLenum, GLint level, GLint x, GLint y, GLint, GLsizei w, GLsizei h, GLsizei, GLboolean on)
    {
        commits.push_back({level, x, y, w, h, on ? 1 : 0});
    }
};

// Fixture for the tests below. It puts the counting wrappers into the function table of the device
// that the base fixture makes, so a test can check what reached GL as well as what the device
// reports.
class GfxDeviceGLESFeatures : public GfxDeviceGLESTest
{
protected:
    void SetUp() override
    {
        GfxDeviceGLESTest::SetUp();
        // Without a device there is no function table to wrap.
        if (device == nullptr)
            return;
        GLFunctions& gl = device->GL().gl;
        // The comma sequences the two halves: the real pointer is saved before the entry is
        // replaced. Reversed, or run twice on one table, the saved pointer would be the wrapper
        // itself and its first call would recurse without end.
        Counted::attribReal = gl.glVertexAttribPointer, gl.glVertexAttribPointer = &Counted::Attrib;
        Counted::stencilReal = gl.glStencilFuncSeparate, gl.glStencilFuncSeparate = &Counted::Stencil;
        Counted::subImageReal = gl.glTexSubImage2D, gl.glTexSubImage2D = &Counted::SubImage;
        Counted::imageReal = gl.glTexImage2D, gl.glTexImage2D = &Counted::Image;
        Counted::uniformReal = gl.glUniform4fv, gl.glUniform4fv = &Counted::Uniform4;
        Counted::clearReal = gl.glClear, gl.glClear = &Counted::ClearCall;
        Counted::useReal = gl.glUseProgram, gl.glUseProgram = &Counted::Use;
        // The list is static, so names recorded by an earlier test would otherwise still be in it.
        Counted::programsUsed.clear();
        Counted::finishReal = gl.glFinish, gl.glFinish = &Counted::FinishCall;
        Counted::finishes = 0;
        Counted::mapReal = gl.glMapBufferRange, gl.glMapBufferRange = &Counted::MapCall;
        Counted::maps = 0;
        Counted::attribCalls = Counted::stencilCalls = Counted::uploads = Counted::uniformCalls = 0;
    }

    // Makes a new texture with every byte 0x7F and returns its id, which the caller owns.
    // bytesPerPixel must fit the format: Upload(48, 4, 4, 8) hands over 4 * 4 * 8 = 128 bytes. The
    // pixels live in a local vector, so they are valid only during the upload call.
    int32_t Upload(uint32_t format, int width, int height, int bytesPerPixel)
    {
        std::vector<uint8_t> data(size_t(width * height * bytesPerPixel), 0x7F);
        const int32_t id = device->CreateTextureID();
        GfxTextureUpload upload;
        upload.data = data.data();
        upload.dataSize = data.size();
        upload.format = format;
        upload.width = width;
        upload.height = height;
        device->UploadTexture2D(id, upload);
        return id;
    }

    // Looks for a whole log line equal to the text, anywhere in the captured log. A substring is
    // not enough, so the expected messages must be spelled out in full, numbers included.
    bool Logged(const std::string& text)
    {
        for (const std::string& line : LogCapture::Log())
            if (line == text)
                return true;
        return false;
    }
};

TEST_F(GfxDeviceGLESFeatures, MasterUnderMarkerAndASecondContextGetsItsOwnRecord)
{
    ContextTableGLES& table = device->ContextTable();
    ASSERT_EQ(table.records.size(), 1u);
    // The master record is filed under the marker value 1 and not under the native handle of its
    // context.
    EXPECT_EQ(table.records.count(reinterpret_cast<void*>(intptr_t(1))), 1u);
    MakeTargetAndStates();
    // Taken after targets exist, so the master has framebuffers that a fresh record can be told
    // apart from.
    const size_t masterFramebuffers = table.main->framebuffers.FramebufferCount();

    EaglContext* second = EaglContext::Create(kEaglAPIOpenGLES3, m_Context);
    ASSERT_NE(second, nullptr);
    // The platform context is made current before the device is told about it, here and on the way
    // back, so GL work done by the device during the switch lands in the context it is recording
    // for.
    ASSERT_TRUE(EaglContext::SetCurrentContext(second));
    device->SetActiveContext(second->NativeContext());
    EXPECT_EQ(table.records.size(), 2u);
    EXPECT_NE(table.current, table.main);
    // Framebuffer objects are not shared between GL contexts, even within a share group. A new
    // record that inherited the master's entries would name objects that do not exist in its
    // context.
    EXPECT_LT(table.current->framebuffers.FramebufferCount(), masterFramebuffers);
    EXPECT_EQ(table.current->vertexArray.context, second->NativeContext());

    // Back to the first context before cleaning up: the surfaces were made under it, and the
    // second context must not be current when it is destroyed.
    ASSERT_TRUE(EaglContext::SetCurrentContext(m_Context));
    device->SetActiveContext(m_Context->NativeContext());
    EXPECT_EQ(table.current, table.main);
    // Returning finds the existing master record; a third one would mean the lookup missed it.
    EXPECT_EQ(table.records.size(), 2u);
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
    EaglContext::Destroy(second);
}

TEST_F(GfxDeviceGLESFeatures, AfterPluginEventDropsShadowsSoTheNextStencilStateReachesGL)
{
    const DeviceStencilState* stencil = device->CreateStencilState(GfxStencilState());
    // The first call brings GL and the device's shadow into step, so the repeat below can be
    // expected to cost nothing.
    device->SetStencilState(stencil, 0);
    const int before = Counted::stencilCalls;
    device->SetStencilState(stencil, 0);
    EXPECT_EQ(Counted::stencilCalls, before);
    device->AfterPluginEvent();
    // The reset value must differ from any reference in use: with -1 in the shadow, setting
    // reference 0 again counts as a change.
    EXPECT_EQ(device->State().stencilRef, -1);
    EXPECT_EQ(device->State().program, nullptr);
    // Read after the reset, so calls that the reset itself might make are not credited to the next
    // state set.
    const int afterReset = Counted::stencilCalls;
    device->SetStencilState(stencil, 0);
    // One state set costs two calls, because the separate form of the GL function takes a face and
    // the state covers front and back.
    EXPECT_EQ(Counted::stencilCalls, afterReset + 2);
}

TEST_F(GfxDeviceGLESFeatures, SetProgramBindsAgainThroughZeroOnlyWhenTheCapsAskForIt)
{
    GlslProgramCreateInfo info;
    GlslGpuProgramGLES* program = MakeProgram(info);
    ASSERT_NE(program, nullptr);
    const GLuint name = program->GLProgram();
    device->SetProgram(0, false, 0, 0);  // making the program left it current
    // Cleared after the unbind above, so that the zero it may have recorded does not stand in
    // front of the expected list.
    Counted::programsUsed.clear();
    device->SetProgram(name, false, 0, 0);
    device->SetProgram(name, false, 0, 0);
    EXPECT_EQ(Counted::programsUsed, std::vector<GLuint>{name}) << "the current program is not bound again";
    // With the cap on, the same request goes to GL as zero and then the name. The list grows from
    // {name} to {name, 0, name}, the first entry being left from the two calls above.
    GraphicsCapsInstance().gles.rebindProgramOnUse = true;
    device->SetProgram(name, false, 0, 0);
    // The caps are shared beyond this test, so a changed flag is put back before the checks.
    GraphicsCapsInstance().gles.rebindProgramOnUse = false;
    EXPECT_EQ(Counted::programsUsed, (std::vector<GLuint>{name, 0, name}));
    device->DestroyGpuProgram(program);
}

TEST_F(GfxDeviceGLESFeatures, SparseTexturesAreRefusedOnMesaAndPagedWhereTheDriverHasThem)
{
    int32_t tileWidth = 0, tileHeight = 0;
    const int32_t refused = device->CreateTextureID();
    EXPECT_EQ(GraphicsCapsInstance().hasSparseTextures, 0) << "llvmpipe lists no sparse-texture extension";
    device->CreateSparseTexture(refused, 256, 256, 8, 9, tileWidth, tileHeight);
    // A refused request still writes its outputs: the tile size comes back as 1 x 1 and not as the
    // zeros passed in.
    EXPECT_EQ(tileWidth, 1);
    EXPECT_EQ(tileHeight, 1);
    EXPECT_TRUE(Logged("Sparse textures are not supported by this device (no GL_ARB_sparse_texture or GL_EXT_sparse_texture)"));
    // One full page of four-byte pixels, 128 * 128 * 4 = 65536 bytes. The calls below reuse it
    // with different claimed sizes.
    std::vector<uint8_t> tile(size_t(128) * 128 * 4, 0x40);
    device->UploadSparseTextureTile(refused, 0, 0, 0, tile.data(), int(tile.size()), 128 * 4);
    EXPECT_EQ(Counted::uploads, 0) << "an id that is not sparse takes no tile";

    GLFunctions& gl = device->GL().gl;
    // From here the device takes the path for a driver with sparse textures. The entries have to
    // be in place before CreateSparseTexture, which queries the page size and the number of paged
    // levels.
    GraphicsCapsInstance().hasSparseTextures = 1;
    gl.glGetInternalformativ = &FakeSparse::PageSize;
    FakeSparse::parameterReal = gl.glTexParameteri, gl.glTexParameteri = &FakeSparse::Parameter;
    FakeSparse::getParameterReal = gl.glGetTexParameteriv, gl.glGetTexParameteriv = &FakeSparse::GetParameter;
    gl.glTexPageCommitment = &FakeSparse::Commit;
    FakeSparse::commits.clear();
    const int32_t sparse = device->CreateTextureID();
    device->CreateSparseTexture(sparse, 256, 256, 8, 9, tileWidth, tileHeight);
    EXPECT_EQ(tileWidth, 128);
    EXPECT_EQ(tileHeight, 128);
    // Level 2 is 256 / 4 = 64 wide and is the first one below the two paged levels. The tail
    // cannot be paged tile by tile, so its memory has to be there before a tile arrives.
    EXPECT_EQ(FakeSparse::commits, (std::vector<std::vector<int>>{{2, 0, 0, 64, 64, 1}})) << "the mip tail is committed at once";

    FakeSparse::commits.clear();
    // The three numbers after the id are tile column, tile row and level. Column 1 starts at pixel
    // 1 * 128, hence x = 128 in the recorded commitment, which has to come before the pixels are
    // written into that page.
    device->UploadSparseTextureTile(sparse, 1, 0, 0, tile.data(), int(tile.size()), 128 * 4);
    device->UploadSparseTextureTile(sparse, 0, 0, 2, tile.data(), 64 * 64 * 4, 64 * 4);  // a tail level: no commitment
    device->UploadSparseTextureTile(sparse, 0, 0, 1, nullptr, 0, 0);                      // no data: the page goes
    // Two rows for three calls: the tail tile adds none, and the tile without data releases its
    // page at level 1.
    EXPECT_EQ(FakeSparse::commits, (std::vector<std::vector<int>>{{0, 128, 0, 128, 128, 1}, {1, 0, 0, 128, 128, 0}}));
    // The tile at level 0 and the one in the tail carry pixels; the release uploads nothing.
    EXPECT_EQ(Counted::uploads, 2);
    EXPECT_TRUE(device->GL().CheckGLError("sparse tiles", __FILE__, __LINE__));

    // One byte less than 128 rows of 512 bytes need. The next call asks for column 2, which would
    // start at pixel 256, just past the right edge.
    device->UploadSparseTextureTile(sparse, 0, 0, 0, tile.data(), int(tile.size()) - 1, 128 * 4);
    device->UploadSparseTextureTile(sparse, 2, 0, 0, tile.data(), int(tile.size()), 128 * 4);
    EXPECT_EQ(Counted::uploads, 2) << "short data and a tile outside the texture are refused";
    // The refusals come before any commitment, so a bad tile does not leave a page committed
    // without contents.
    EXPECT_EQ(FakeSparse::commits.size(), 2u);

    device->DeleteTexture(sparse);
    device->UploadSparseTextureTile(sparse, 0, 0, 0, tile.data(), int(tile.size()), 128 * 4);
    EXPECT_EQ(Counted::uploads, 2) << "a deleted texture is no longer sparse";
    GraphicsCapsInstance().hasSparseTextures = 0;
}

// The resolved depth decides a depth-tested draw: resolving 0.25 hides a quad at depth 0.5 under a
// less-than test, resolving 1.0 lets it through, whatever the destination held before.
TEST_F(GfxDeviceGLESFeatures, ResolvedDepthDecidesADepthTestedDraw)
{
    int32_t texture = 0;
    GlslProgramCreateInfo info;
    GlslGpuProgramGLES* program = SetUpTexturedQuad(texture, info);
    ASSERT_NE(program, nullptr);
    // Two target sets are in play: the fixture's color and depth as the source, and this pair as
    // the destination. The destination depth has a texture id of its own, so it is a texture and
    // not a renderbuffer.
    RenderSurfaceHandle resolved = device->CreateRenderDepthSurface(device->CreateTextureID(), kTarget, kTarget, 1, 1, 2, 2, 0);
    RenderSurfaceHandle other = device->CreateRenderColorSurface(device->CreateTextureID(), kTarget, kTarget, 1, 1, 2, 0, 0);
    RenderTargetSetup second;
    second.color[0] = other;
    second.colorCount = 1;
    second.depth = resolved;
    second.cubemapFace = -1;
    const ColorRGBAf clear(kClear[0] / 255.0f, kClear[1] / 255.0f, kClear[2] / 255.0f, 1.0f);
    GfxDepthState less;
    // The draw tests against the resolved depth without changing it.
    less.depthWrite = false;
    less.depthFunc = 2;
    for (const float depth : {0.25f, 1.0f})
    {
        device->SetRenderTargets(second);
        // Gives the destination 1.0 when 0.25 is to be resolved, and 0.25 when 1.0 is. If the
        // resolve did nothing, the quad at 0.5 would show in the first round and vanish in the
        // second, so both rounds would fail.
        device->Clear(kGfxClearAll, clear, 1.25f - depth, 0);  // the opposite of what the resolve brings
        device->SetRenderTargets(TargetSetup());
        device->Clear(kGfxClearDepth, clear, depth, 0);
        device->ResolveDepthIntoTexture(color, resolved);
        device->SetRenderTargets(second);
        device->SetViewport(kViewport);
        // Clears colour alone: clearing depth here would wipe out the resolved values that the
        // draw is meant to meet.
        device->Clear(kGfxClearColor, clear, 1.0f, 0);
        device->SetDepthState(device->CreateDepthState(less));
        Bind(program, Stream(program->GetParams(), texture));
        DrawTexturedQuad(info.channelMask);
        // The callback edits the expected pixel, which starts as the clear colour. An empty one
        // therefore demands that the whole target still shows the clear colour.
        if (depth < 0.5f)
            ExpectTarget("hidden by the resolved depth", [](int, int, uint8_t*) {});
        else
            ExpectPicture();
    }
    EXPECT_TRUE(device->GL().CheckGLError("depth resolve", __FILE__, __LINE__));
    // Here the destination is a colour surface. The call is expected to log an error and return
    // without raising one in GL terms that the test would need to handle.
    device->ResolveDepthIntoTexture(color, other);
    EXPECT_TRUE(Logged("RenderTexture: Resolving depth into a surface that is not a depth surface."));
    device->DestroyGpuProgram(program);
    device->DestroyRenderSurface(resolved);
    device->DestroyRenderSurface(other);
}

TEST_F(GfxDeviceGLESFeatures, EngineNamesLabelTheirGLObjects)
{
    ASSERT_TRUE(GraphicsCapsInstance().gles.hasDebugLabelEXT) << "llvmpipe lists GL_EXT_debug_label";
    // Reads the label back from the driver and not from the device, so a name that was merely
    // stored on the CPU side would fail. The string is cut at the length the driver returns.
    auto label = [&](int kind, uint32_t name) {
        char text[64] = {};
        int length = 0;
        device->GL().GetObjectLabel(kind, name, sizeof(text), &length, text);
        return std::string(text, size_t(length));
    };
    const int32_t texture = MakeTexture();
    device->SetTextureName(texture, "Checker");
    EXPECT_EQ(label(kGLObjectTexture, device->FindTextureRecord(texture)->glName), "Checker");
    // Texture id 0 gives a surface backed by a renderbuffer, which has its own label kind,
    // separate from textures.
    RenderSurfaceHandle renderbufferDepth = device->CreateRenderDepthSurface(0, 8, 8, 1, 1, 2, 2, 0);
    device->SetRenderSurfaceName(renderbufferDepth, "Depth only");
    EXPECT_EQ(label(kGLObjectRenderbuffer, AsGLES(renderbufferDepth)->renderbuffer), "Depth only");
    GlslProgramCreateInfo info;
    GlslGpuProgramGLES* program = MakeProgram(info);
    ASSERT_NE(program, nullptr);
    device->SetGpuProgramName(program, "Quad");
    EXPECT_EQ(label(kGLObjectProgram, program->GLProgram()), "Quad");
    const float bytes[4] = {};
    GfxBuffer* buffer = MakeBuffer(kGfxBufferTargetVertex, bytes, sizeof(bytes));
    device->SetBufferName(buffer, "Vertices");
    EXPECT_EQ(label(kGLObjectBuffer, device->GetNativeBufferName(buffer)), "Vertices");
    EXPECT_EQ(device->GetNativeBufferName(buffer), static_cast<BufferGLES*>(buffer)->Storage()->GetBuffer());
    EXPECT_EQ(device->GetNativeBufferName(nullptr), 0u);
    EXPECT_EQ(device->GetNativeComputeBufferName(12345), 0u) << "an unknown compute buffer has no GL name";
    // Calls through the base class reference go through the virtual interface that the engine
    // uses. The pointers it returns carry the GL name as an integer; they are not addresses and
    // must not be dereferenced.
    GfxDevice& slots = *device;
    EXPECT_EQ(uintptr_t(slots.GetNativeVertexBufferPointer(buffer)), device->GetNativeBufferName(buffer));
    EXPECT_EQ(uintptr_t(slots.GetNativeIndexBufferPointer(buffer)), device->GetNativeBufferName(buffer));
    EXPECT_EQ(slots.GetNativeComputeBufferPointer(12345), nullptr);
    device->SetTextureName(device->CreateTextureID(), "Nothing");  // an id without a texture labels nothing
    EXPECT_TRUE(device->GL().CheckGLError("labels", __FILE__, __LINE__));
    device->DeleteBuffer(buffer);
    device->DestroyGpuProgram(program);
    device->DestroyRenderSurface(renderbufferDepth);
}

// The default render-texture format follows the back buffer's hint; the HDR one is half-float RGBA
// wherever format 48 renders (as on Mesa), else the default.
TEST_F(GfxDeviceGLESFeatures, RenderTextureFormatsFollowTheCaps)
{
    GraphicsCaps& caps = GraphicsCapsInstance();
    GfxDevice& slots = *device;
    EXPECT_EQ(caps.backBufferFormatHint, 0) << "a surfaceless context has no 5-6-5 back buffer";
    EXPECT_EQ(slots.GetDefaultRenderTargetFormat(), 0);
    // The expected HDR format below depends on this format being renderable, so the test stops
    // here if it is not.
    ASSERT_NE(caps.formatCaps[48] & kFormatUsageRender, 0u);
    EXPECT_EQ(slots.GetDefaultHDRRenderTargetFormat(), 2);
    const uint32_t usage = caps.formatCaps[48];
    caps.backBufferFormatHint = 4;
    // Takes the render bit away while leaving the format usable for sampling. The HDR choice then
    // falls back to the default, and the default is the hint set above, so both answers are 4.
    caps.formatCaps[48] = kFormatUsageSampled;
    EXPECT_EQ(slots.GetDefaultRenderTargetFormat(), 4);
    EXPECT_EQ(slots.GetDefaultHDRRenderTargetFormat(), 4);
    // Both caps are changed in place, so the saved usage and the hint of 0 checked at the start
    // are written back.
    caps.formatCaps[48] = usage;
    caps.backBufferFormatHint = 0;
}

// A program the device did not make (here the base record) is refused, not treated as a GLSL program:
// the device binds nothing and no stage is active.
TEST_F(GfxDeviceGLESFeatures, ProgramsOfAnotherKindAreNotBound)
{
    GlslProgramCreateInfo info;
    GlslGpuProgramGLES* program = MakeProgram(info);
    ASSERT_NE(program, nullptr);
    // A good program is bound first. Without it the stages would be inactive anyway and the checks
    // after the refusal would prove nothing.
    Bind(program, Stream(program->GetParams(), 0));
    EXPECT_TRUE(device->IsShaderActive(kShaderStageFragment));
    GpuProgram foreign;
    GfxShaderPrograms programs;
    // Only the vertex stage names the foreign program, yet the fragment stage must go inactive
    // too: a refusal does not leave the previous program in force.
    programs.programs[kShaderStageVertex] = &foreign;
    device->SetShadersThreadable(programs, nullptr, nullptr);
    EXPECT_FALSE(device->IsShaderActive(kShaderStageVertex));
    EXPECT_FALSE(device->IsShaderActive(kShaderStageFragment));
    device->DestroyGpuProgram(program);
}

TEST_F(GfxDeviceGLESFeatures, ProjectionsKeepTheGLClipDepth)
{
    EXPECT_TRUE(GraphicsCapsInstance().usesOpenGLProjection);
    // A perspective projection (near 1, far 10): a point just in front of the near plane must stay
    // outside the clip volume, which a remap of depth to 0..1 would put inside it.
    Matrix4x4f projection;
    for (float& v : projection.m_Data)
        v = 0.0f;
    // Column-major storage: element 11 makes clip w equal to -z, and 10 and 14 are -(far + near) /
    // (far - near) and -2 * far * near / (far - near), that is -11/9 and -20/9.
    projection.m_Data[0] = projection.m_Data[5] = 1.0f;
    projection.m_Data[10] = -11.0f / 9.0f;
    projection.m_Data[11] = -1.0f;
    projection.m_Data[14] = -20.0f / 9.0f;
    device->SetProjectionMatrix(projection);
    const Matrix4x4f& used = device->GetDeviceProjectionMatrix();
    // Compared exactly, since the matrix is expected to pass through with no arithmetic done on
    // it.
    EXPECT_EQ(std::vector<float>(used.m_Data, used.m_Data + 16), std::vector<float>(projection.m_Data, projection.m_Data + 16));
    // At z = -0.9, clip z is 1.1 - 2.222 = -1.122 and w is 0.9, so z lies below -w and the point
    // is clipped. Remapped to (z + w) / 2 it would be about -0.111, which is above -0.9 and would
    // pass this limit.
    const float viewZ = -0.9f;
    const float clipZ = used.m_Data[10] * viewZ + used.m_Data[14], clipW = used.m_Data[11] * viewZ;
    EXPECT_LT(clipZ, -clipW) << "in front of the near plane: clipped";
}

// Sampler keys below 512 name cached sampler objects (filter in bits 0-1, wraps in 2-3, 4-5, 6-7);
// other keys, -1 among them, bind no sampler object.
TEST_F(GfxDeviceGLESFeatures, SamplerKeysTakeCachedSamplerObjects)
{
    const int32_t texture = MakeTexture();
    const uint32_t name = device->FindTextureRecord(texture)->glName;
    auto boundSampler = [&](int unit) {
        // Starts at -1 so that a query that writes nothing is not mistaken for an unbound sampler.
        GLint bound = -1;
        // GL reports the sampler binding of the active unit, so the unit has to be selected before
        // the query.
        device->GL().ActiveTextureUnit(unit);
        device->GL().gl.glGetIntegerv(GL_SAMPLER_BINDING, &bound);
        return bound;
    };
    // The key is 1 + 4 + 32 = 37. The bits for the third wrap stay 0, and the value doubles as the
    // index into the cached samplers.
    const int key = 1 | (1 << 2) | (2 << 4);  // bilinear, clamp in u, mirror in v
    device->BindTextureUnit(name, GL_TEXTURE_2D, 2, key);
    const uint32_t sampler = device->State().samplers[key];
    ASSERT_NE(sampler, 0u);
    EXPECT_EQ(boundSampler(2), GLint(sampler));
    // Prototypes are off for the back end: the test asks the driver for the query function itself.
    const auto getParameter = reinterpret_cast<PFNGLGETSAMPLERPARAMETERIVPROC>(LookupGLEntryPoint("glGetSamplerParameteriv"));
    ASSERT_NE(getParameter, nullptr);
    GLint value = 0;
    getParameter(sampler, GL_TEXTURE_MAG_FILTER, &value);
    EXPECT_EQ(value, GL_LINEAR);
    getParameter(sampler, GL_TEXTURE_WRAP_S, &value);
    EXPECT_EQ(value, GL_CLAMP_TO_EDGE);
    getParameter(sampler, GL_TEXTURE_WRAP_T, &value);
    EXPECT_EQ(value, GL_MIRRORED_REPEAT);

    device->BindTextureUnit(name, GL_TEXTURE_2D, 3, key);
    EXPECT_EQ(boundSampler(3), GLint(sampler)) << "one sampler object per key, shared by units";
    // Unit 2 still holds the sampler from above, so reading 0 shows that these keys unbind it and
    // let the texture's own parameters apply. 600 is past the cached range and -1 is below it.
    for (const int other : {600, -1})
    {
        device->BindTextureUnit(name, GL_TEXTURE_2D, 2, other);
        EXPECT_EQ(boundSampler(2), 0) << other;
    }
}

TEST_F(GfxDeviceGLESFeatures, DrawStatisticsAndAttributeBindsWithoutBaseVertexDraws)
{
    MakeTargetAndStates();
    GlslProgramCreateInfo info;
    GlslGpuProgramGLES* program = MakeProgram(info);
    ASSERT_NE(program, nullptr);
    Bind(program, Stream(program->GetParams(), 0));
    // 110 vertices of five floats, 20 bytes each as in the stride below. The last range starts at
    // vertex 100, so the buffer must reach past that for its four vertices. All indices are 0, as
    // only the counts matter.
    std::vector<float> vertices(size_t(110) * 5, 0.0f);
    std::vector<uint16_t> indices(9, 0);
    GfxBufferDesc vdesc;
    vdesc.size = vertices.size() * 4;
    vdesc.target = kGfxBufferTargetVertex;
    GfxBufferDesc idesc;
    idesc.size = indices.size() * 2;
    idesc.target = kGfxBufferTargetIndex;
    GfxBuffer* vb = device->CreateBuffer(vdesc, vertices.data(), 0);
    GfxBuffer* ib = device->CreateBuffer(idesc, indices.data(), 0);
    VertexChannelLayout layout;
    layout.channels[kVertexChannelPosition] = ChannelInfo{0, 0, kChannelFormatFloat, 2};
    // The texture coordinate starts at byte 8, after two position floats, and takes the remaining
    // 12 bytes of the vertex.
    layout.channels[kVertexChannelTexCoord0] = ChannelInfo{0, 8, kChannelFormatFloat, 3};
    VertexDeclaration* declaration = device->GetVertexDeclaration(layout);
    VertexStreamSource stream;
    stream.buffer = vb;
    stream.stride = 20;

    // A reference to the live counters, so each check subtracts a value copied just before its
    // draw.
    GfxDeviceStats::Counters& c = device->GetFrameStats().counters;
    DrawBuffersRange nine;
    nine.indexCount = 9;
    nine.vertexCount = 4;
    int triangles = c.triangles;
    device->DrawBuffers(ib, &stream, 1, &nine, 1, declaration, info.channelMask);
    // Nine indices in the default topology make 9 / 3 triangles.
    EXPECT_EQ(c.triangles - triangles, 3);
    DrawBuffersRange strip;
    strip.topology = kPrimitiveTriangleStrip;
    strip.vertexCount = 5;
    // An instance count of 0 is counted as one instance: a strip of five vertices gives 5 - 2 = 3
    // triangles, not 0.
    strip.instanceCount = 0;
    triangles = c.triangles;
    device->DrawBuffers(nullptr, &stream, 1, &strip, 1, declaration, info.channelMask);
    EXPECT_EQ(c.triangles - triangles, 3);

    // Without base-vertex draws GL cannot add the offset to the indices, so the device has to move
    // the attribute pointers instead: 100 vertices of 20 bytes is 2000 bytes further on.
    GraphicsCapsInstance().gles.hasDrawBaseVertex = false;
    DrawBuffersRange ranges[3] = {nine, nine, nine};
    ranges[2].baseVertex = 100;
    // The draws above used the same buffer and layout from vertex 0, so those pointers are already
    // in force. That is why the total below is two calls, one per attribute, for the range that
    // starts elsewhere.
    const int attribs = Counted::attribCalls;
    const int draws = c.drawCalls, batches = c.batches;
    device->DrawBuffers(ib, &stream, 1, ranges, 3, declaration, info.channelMask);
    EXPECT_EQ(c.drawCalls - draws, 3);
    // Three ranges passed in one call count as three draws but one batch.
    EXPECT_EQ(c.batches - batches, 1);
    // Two attributes, bound for the first range and again for the third.
    EXPECT_EQ(Counted::attribCalls - attribs, 2);
    GraphicsCapsInstance().gles.hasDrawBaseVertex = true;

    device->DestroyGpuProgram(program);
    ShaderPropertySheet sheet(kMemShader);
    sheet.StoreVector(ShaderPropertyIdForName("_Tint"), Vector4f(1, 0, 0, 1), 0);
    const int uniforms = Counted::uniformCalls;
    // The program that was bound is gone, so there is no uniform location to write to. Setting a
    // property must then stay away from GL.
    device->SetShaderPropertiesCopied(sheet);
    EXPECT_EQ(Counted::uniformCalls, uniforms);
    device->DeleteBuffer(vb);
    device->DeleteBuffer(ib);
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
}

// Without invalidation a don't-care load is emulated by a clear; a clear of the whole target makes it
// pointless, a partial one does not.
TEST_F(GfxDeviceGLESFeatures, AFullSizeClearCancelsTheEmulatedDontCareClear)
{
    GraphicsCapsGLES& gles = GraphicsCapsInstance().gles;
    const bool invalidate = gles.hasInvalidateFramebuffer, tileBased = gles.isPowerVR;
    // Turning invalidation off while claiming a tile-based chip selects the path that clears in
    // place of a don't-care load. Both flags are saved above and restored at the end.
    gles.hasInvalidateFramebuffer = false;
    gles.isPowerVR = true;
    RenderSurfaceHandle c = device->CreateRenderColorSurface(device->CreateTextureID(), 16, 16, 1, 1, 2, 0, 0);
    RenderTargetSetup setup;
    setup.color[0] = c;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    for (bool full : {true, false})
    {
        // The target is released and set again so that each round starts from a new binding and
        // not from the state the last one left.
        device->SetRenderTargets(RenderTargetSetup());
        device->SetRenderTargets(setup);
        // DiscardContents is given a copy of the handle, as c is still needed for the check, the
        // next round and the destruction.
        RenderSurfaceHandle handle = c;
        device->DiscardContents(handle);
        EXPECT_EQ(AsGLES(c)->loadAction, kLoadActionDontCare);
        // An 8 x 8 viewport on the 16 x 16 surface limits the clear to a quarter of the pixels.
        // The rest would keep old contents if the pending clear were dropped.
        if (!full)
            device->SetViewport(RectInt{0, 0, 8, 8});
        const int before = Counted::clears;
        device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        // The full clear is the requested one alone. In the partial round the emulating clear
        // comes as well, which makes two.
        EXPECT_EQ(Counted::clears - before, full ? 1 : 2) << (full ? "full" : "partial");
    }
    gles.hasInvalidateFramebuffer = invalidate;
    gles.isPowerVR = tileBased;
    device->DestroyRenderSurface(c);
}

// A deleted buffer leaves the attributes that read it: a buffer that later has the same name (drivers
// hand freed names out again) is bound again instead of being taken for the one in force.
// Drivers that ask for it get the GPU's work finished before the first texture upload of each frame, and
// only before the first.
TEST_F(GfxDeviceGLESFeatures, TheFirstUploadOfAFrameFinishesWhenTheCapsAskForIt)
{
    GraphicsCapsGLES& gles = GraphicsCapsInstance().gles;
    for (bool asked : {false, true})
    {
        gles.finishBeforeFirstTextureUpload = asked;
        // The cap is read at the end of a frame to arm the wait for the next one, so it has to be
        // set before this call.
        device->EndFrame();
        EXPECT_EQ(device->IsFinishBeforeUploadArmed(), asked);
        const int before = Counted::finishes;
        Upload(4, 4, 4, 4);
        // Still the same frame: the first upload has disarmed the wait, so this one must not add a
        // finish.
        Upload(4, 4, 4, 4);
        EXPECT_EQ(Counted::finishes - before, asked ? 1 : 0) << asked;
        EXPECT_FALSE(device->IsFinishBeforeUploadArmed());
    }
    gles.finishBeforeFirstTextureUpload = false;
}

namespace
{
// Stands in for the platform's present. There is no window here, and the surface must keep its
// pixels so that the test can read them after presenting.
void PresentNothing()
{
}
}  // namespace

// A window composited with its alpha: at present the back buffer's alpha becomes 1 and its colour stays.
TEST_F(GfxDeviceGLESFeatures, PresentMakesTheBackBufferOpaqueWhenTheCapsAskForIt)
{
    // Starts from the hooks in force and swaps one entry, so the other platform calls keep
    // working.
    PlatformContextHooksGLES hooks = GetPlatformContextHooksGLES();
    hooks.present = &PresentNothing;
    SetPlatformContextHooksGLES(&hooks);
    MakeTargetAndStates();
    // Makes the test's own surfaces the back buffer, so that what the device does at present can
    // be read back.
    device->SetBackBufferColorDepthSurface(color, depth);
    GraphicsCapsGLES& gles = GraphicsCapsInstance().gles;
    for (bool asked : {false, true})
    {
        gles.requiresOpaqueBackBuffer = asked;
        device->SetRenderTargets(TargetSetup());
        device->SetViewport(RectInt{0, 0, kTarget, kTarget});
        // Alpha 0.2 is stored as 0.2 * 255 = 51. That is the value expected when the cap is off,
        // and it is far enough from 255 to show the change when it is on.
        device->Clear(kGfxClearColor, ColorRGBAf(kClear[0] / 255.0f, kClear[1] / 255.0f, kClear[2] / 255.0f, 0.2f), 1.0f, 0);
        device->PresentFrame();
        // The target is set again after presenting, so the read-back looks at this surface
        // whatever was bound at the end of the frame.
        device->SetRenderTargets(TargetSetup());
        ExpectTarget(asked ? "opaque" : "as drawn", [&](int, int, uint8_t* want) { want[3] = asked ? 255 : 51; });
    }
    gles.requiresOpaqueBackBuffer = false;
    SetPlatformContextHooksGLES(nullptr);
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
}

TEST_F(GfxDeviceGLESFeatures, AnAttributeOfADeletedBufferIsForgotten)
{
    GLInterfaceGLES& gl = device->GL();
    const float data[8] = {};
    uint32_t first = gl.CreateBuffer(kGLBufferArray, sizeof(data), data, GL_STATIC_DRAW);
    gl.SetVertexAttribute(0, first, 0, 2, 8, 0);
    int calls = Counted::attribCalls;
    // An identical request is answered from the shadow and does not reach GL.
    gl.SetVertexAttribute(0, first, 0, 2, 8, 0);
    EXPECT_EQ(Counted::attribCalls, calls);
    // The number is kept aside because first is handed to DeleteBuffer, and the test needs the
    // same name afterwards to imitate a driver that reuses it.
    const uint32_t name = first;
    const uint32_t generation = gl.AttributeGeneration();
    gl.DeleteBuffer(first);
    // The generation changes when attributes are forgotten, so code that remembers an earlier
    // value can tell that its attribute setup is stale.
    EXPECT_NE(gl.AttributeGeneration(), generation);
    calls = Counted::attribCalls;
    gl.SetVertexAttribute(0, name, 0, 2, 8, 0);
    EXPECT_EQ(Counted::attribCalls, calls + 1);
    // Detaches the attribute, so it does not go on pointing at a deleted name.
    gl.SetVertexAttribute(0, 0, 0, 2, 8, 0);
    gl.CheckGLError("forgotten attribute", __FILE__, __LINE__);
}

TEST_F(GfxDeviceGLESFeatures, TexturesAndSurfaces)
{
    // An id that no texture was ever created for. The unit must end up with name 0 on the 2D
    // target, so a shader samples an unbound texture and not the one bound before.
    const GfxTextureBinding unseen{0, -1, 987654};
    device->SetTextures(kShaderStageFragment, 1, &unseen);
    EXPECT_EQ(device->State().units[0].name, 0u);
    EXPECT_EQ(device->State().units[0].target, GLenum(GL_TEXTURE_2D));

    RenderSurfaceHandle rgba4 = device->CreateRenderColorSurface(device->CreateTextureID(), 8, 8, 1, 1, 2, 1, kSurfaceSRGB);
    EXPECT_EQ(rgba4->format, 139);
    // Asks for eight samples, more than the caps allow; the surface must record the number it
    // really got and not the one requested.
    RenderSurfaceHandle msaa = device->CreateRenderColorSurface(0, 8, 8, 8, 1, 2, 0, 0);
    EXPECT_EQ(msaa->samples, GraphicsCapsInstance().gles.maxMSAASamples);
    EXPECT_LE(msaa->samples, 4);
    device->DestroyRenderSurface(rgba4);
    device->DestroyRenderSurface(msaa);

    // The two formats take 4 and 8 bytes per pixel. A GL image copy needs equal block sizes, so
    // copying between them is refused with the message below, which names GL_RGBA8 (32856) and
    // GL_RGBA16F (34842).
    const int32_t rgba8 = Upload(8, 4, 4, 4), half = Upload(48, 4, 4, 8);
    device->CopyTexture(rgba8, half);
    EXPECT_TRUE(Logged("Graphics.CopyTexture can only copy between same texture format groups (OpenGL internal formats: src=32856, blockSize=4 ; dst=34842, blockSize=8)"));
    device->CopyTextureElement(rgba8, 0, 3, rgba8, 0, 0);
    EXPECT_FALSE(LogCapture::Log().empty());

    GfxTextureUpload shortUpload;
    uint8_t few[8] = {};
    shortUpload.data = few;
    // Eight bytes cannot fill 4 x 4 pixels even at one byte each. The upload is refused before a
    // record is made, so the id stays without a texture.
    shortUpload.dataSize = sizeof(few);
    shortUpload.width = shortUpload.height = 4;
    const int32_t refused = device->CreateTextureID();
    device->UploadTexture2D(refused, shortUpload);
    EXPECT_EQ(device->FindTextureRecord(refused), nullptr);

    // Six faces with mips of 16, 8 and 4: 6 * (256 + 64 + 16) * 4 = 8064 bytes.
    std::vector<uint8_t> cube(size_t(6) * (16 * 16 + 8 * 8 + 4 * 4) * 4, 0x40);
    GfxTextureUpload cubeUpload;
    cubeUpload.data = cube.data();
    cubeUpload.dataSize = cube.size();
    cubeUpload.width = cubeUpload.height = 16;
    cubeUpload.mipCount = 3;
    cubeUpload.dimension = 4;
    const int32_t cubeID = device->CreateTextureID();
    const int uploads = Counted::uploads;
    device->UploadTextureCube(cubeID, cubeUpload);
    // One upload per face and mip, 6 * 3 = 18. The record then keeps the face count in its depth.
    EXPECT_EQ(Counted::uploads - uploads, 18);
    ASSERT_NE(device->FindTextureRecord(cubeID), nullptr);
    EXPECT_EQ(device->FindTextureRecord(cubeID)->depth, 6u);

    // Made outside the texture records, as a plug-in would. Registering lends it to the device
    // without handing over ownership.
    uint32_t native = device->GL().CreateTexture(GL_TEXTURE_2D, 8, 1, 4, 4, 1);
    const int32_t nativeID = device->CreateTextureID();
    device->RegisterNativeTexture(nativeID, intptr_t(native), 2);
    device->UnregisterNativeTexture(nativeID);
    EXPECT_EQ(device->FindTextureRecord(nativeID), nullptr);
    const PFNGLISTEXTUREPROC isTexture = reinterpret_cast<PFNGLISTEXTUREPROC>(LookupGLEntryPoint("glIsTexture"));
    ASSERT_NE(isTexture, nullptr);
    // Unregistering drops the record and leaves the GL texture alive, so whoever made it still has
    // to delete it, as the next line does.
    EXPECT_TRUE(isTexture(native));
    device->GL().DeleteTexture(native);
    for (int32_t id : {rgba8, half, cubeID})
        device->DeleteTexture(id);
}

TEST_F(GfxDeviceGLESFeatures, MatrixAsVectorsAndSamplerArraysFromReflection)
{
    // The vertex stage reads elements 0 and 3. GL may report an array as only as long as its
    // highest used element requires, so using the last one keeps the reflected size at 4.
    const char* text =
        "#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\nuniform vec4 hlslcc_mtx4x4_MyMatrix[4];\n"
        "void main() { gl_Position = in_POSITION0.x * hlslcc_mtx4x4_MyMatrix[0] + hlslcc_mtx4x4_MyMatrix[3]; }\n#endif\n"
        "#ifdef FRAGMENT\n#version 300 es\nuniform sampler2D _Tex[2];\nout vec4 c;\n"
        "void main() { c = texture(_Tex[0], vec2(0.5)) + texture(_Tex[1], vec2(0.5)); }\n#endif\n";
    GlslProgramCreateInfo info;
    GlslGpuProgramGLES* program =
        static_cast<GlslGpuProgramGLES*>(device->CreateGpuProgram(GraphicsCapsInstance().gles.supportedShaderTypes[0], text, strlen(text), &info));
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    const GpuProgramParamTable& table = program->GetParams();
    ASSERT_EQ(table.GetLooseParams().size(), 1u);
    const ValueParameter& m = table.GetLooseParams()[0];
    // The hlslcc_mtx4x4 prefix marks a matrix declared as four vectors. Reflection strips it and
    // reports one 4 x 4 matrix, not an array of four vectors.
    EXPECT_EQ(m.nameID, ShaderPropertyIdForName("_MyMatrix"));
    EXPECT_EQ(m.arraySize, 1);
    EXPECT_EQ(m.flags, 3);
    EXPECT_EQ(m.rows, 4);
    EXPECT_EQ(m.columns, 4);
    // The two samplers are elements of one array and give one texture parameter.
    ASSERT_EQ(table.GetTextureParams().size(), 1u);

    // A parameter stream written by hand: one word, 64 bytes of matrix, then four words, 84 bytes
    // in all. The reader walks it in order, so a word added or left out shifts everything after
    // it.
    std::vector<uint8_t> stream;
    auto word = [&](int32_t v) { stream.insert(stream.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); };
    word(1 << 16);
    Matrix4x4f identity;
    identity.SetIdentity();
    stream.insert(stream.end(), reinterpret_cast<const uint8_t*>(identity.GetPtr()), reinterpret_cast<const uint8_t*>(identity.GetPtr()) + 64);
    word(0xFFFF);
    word(0);
    word(-1);
    word(0);
    Bind(program, stream);
    // The whole matrix goes up in a single call covering four vectors.
    EXPECT_EQ(Counted::lastUniformCount, 4);
    // The same values again: the shadow keeps GL out of it.
    const int calls = Counted::uniformCalls;
    Bind(program, stream);
    EXPECT_EQ(Counted::uniformCalls, calls);
    device->DestroyGpuProgram(program);
}

TEST_F(GfxDeviceGLESFeatures, LinesAdjacencyGeometryInputFails)
{
    // The text is legal GLSL ES 3.20, in which geometry shaders are part of the language. The
    // refusal therefore comes from the device's own check of the input primitive and not from a
    // compile error.
    const char* text =
        "#ifdef VERTEX\n#version 320 es\nin vec4 in_POSITION0;\nvoid main() { gl_Position = in_POSITION0; }\n#endif\n"
        "#ifdef FRAGMENT\n#version 320 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n#endif\n"
        "#ifdef GEOMETRY\n#version 320 es\nlayout(lines_adjacency) in;\nlayout(line_strip, max_vertices = 2) out;\n"
        "void main() { gl_Position = gl_in[0].gl_Position; EmitVertex(); gl_Position = gl_in[1].gl_Position; EmitVertex(); }\n#endif\n";
    GlslProgramCreateInfo info;
    GpuProgram* program = device->CreateGpuProgram(GraphicsCapsInstance().gles.supportedShaderTypes[0], text, strlen(text), &info);
    // Failure is reported through IsSupported: the object still exists and has to be destroyed
    // like a working one.
    ASSERT_NE(program, nullptr);
    EXPECT_FALSE(program->IsSupported());
    EXPECT_TRUE(Logged("GLSL shader program has a geometry shader with unsupported primitive input type"));
    device->DestroyGpuProgram(program);
}

TEST_F(GfxDeviceGLESFeatures, BufferWritesStayInsideTheBuffer)
{
    GfxBufferDesc desc;
    desc.size = 64;
    desc.target = kGfxBufferTargetVertex;
    desc.usage = 1;
    GfxBuffer* buffer = device->CreateBuffer(desc, nullptr, 0);
    // 10 + 100 goes past the 64 bytes. The next call starts past the end, which is refused even
    // with a length of 0.
    EXPECT_EQ(device->BeginBufferWrite(buffer, 10, 100), nullptr);
    EXPECT_EQ(device->BeginBufferWrite(buffer, 65, 0), nullptr);
    // A length of 0 means up to the end of the buffer, here 64 - 48 = 16 bytes, which is what the
    // memset fills.
    void* write = device->BeginBufferWrite(buffer, 48, 0);
    ASSERT_NE(write, nullptr);
    std::memset(write, 1, 16);
    // Claims far more than the 16 bytes that were opened. The size has to be cut to the open
    // range, or GL would report an error in the check below.
    device->EndBufferWrite(buffer, 1000);
    EXPECT_TRUE(device->GL().CheckGLError("buffer write", __FILE__, __LINE__));
    device->DeleteBuffer(buffer);
}

// Dynamic and stream buffers written through mapped ranges when the driver maps them, through the copy
// otherwise: a stream buffer filled range after range holds every range.
TEST_F(GfxDeviceGLESFeatures, MappedBufferWritesLandWhereTheyWereWritten)
{
    GraphicsCapsGLES& gles = GraphicsCapsInstance().gles;
    const bool canMap = gles.hasMapBufferRange;
    ASSERT_TRUE(canMap);
    for (bool mapping : {true, false})
        for (uint32_t kind : {1u, 2u})
        {
            // Set before the buffer is created, so that creation and writing both see the same
            // answer.
            gles.hasMapBufferRange = mapping;
            GfxBufferDesc desc;
            desc.size = 48;
            desc.target = kGfxBufferTargetVertex;
            desc.usage = kind;
            GfxBuffer* buffer = device->CreateBuffer(desc, nullptr, 0);
            const int mapsBefore = Counted::maps;
            // Dynamic buffers are written whole; stream buffers in two ranges, the second ending early.
            const size_t ranges[2][2] = {{0, kind == 1 ? 48u : 16u}, {16, 32}};
            for (int r = 0; r < (kind == 1 ? 1 : 2); ++r)
            {
                uint8_t* write = static_cast<uint8_t*>(device->BeginBufferWrite(buffer, ranges[r][0], ranges[r][1]));
                ASSERT_NE(write, nullptr);
                std::memset(write, 0x11 * (r + 1), ranges[r][1]);
                // The second range opens 32 bytes but finishes 24, so it covers bytes 16 to 39.
                // What lies beyond was not handed over and has no defined contents.
                device->EndBufferWrite(buffer, r == 1 ? 24 : ranges[r][1]);
            }
            // Checked before the read-back below, which maps the buffer too and could add to the
            // count.
            EXPECT_EQ(Counted::maps - mapsBefore, mapping ? (kind == 1 ? 1 : 2) : 0);
            DataBufferGLES* storage = static_cast<BufferGLES*>(buffer)->Storage();
            ASSERT_NE(storage, nullptr);
            // Reads 40 bytes, 16 + 24, which is as far as the stream case has finished writing.
            const uint8_t* read = static_cast<const uint8_t*>(storage->Map(0, 40, GL_MAP_READ_BIT));
            ASSERT_NE(read, nullptr);
            for (size_t i = 0; i < 40; ++i)
            {
                const uint8_t want = kind == 1 ? 0x11 : (i < 16 ? 0x11 : 0x22);
                if (read[i] != want)
                {
                    ADD_FAILURE() << "kind " << kind << (mapping ? " mapped" : " copied") << ": byte " << i << " is " << int(read[i]);
                    // One wrong byte is enough to report; the rest of the range would repeat the
                    // same message.
                    break;
                }
            }
            // Unmapped before the buffer is deleted, and before the error check so that a failing
            // unmap is caught too.
            storage->Unmap();
            EXPECT_TRUE(device->GL().CheckGLError("mapped write", __FILE__, __LINE__));
            device->DeleteBuffer(buffer);
        }
    gles.hasMapBufferRange = canMap;
}

// Damaged program texts through the whole creation on the driver: errors are logged, nothing breaks.
TEST_F(GfxDeviceGLESFeatures, DamagedProgramTextsCompileOrFailCleanly)
{
    const std::string good = kQuadProgram;
    // A fixed seed: std::mt19937 gives the same sequence on every platform, so a failing round can
    // be repeated.
    std::mt19937 random(11);
    int supported = 0;
    for (int round = 0; round < 120; ++round)
    {
        // Cuts the text at a random length from 0 to the full size, both included, so the empty
        // and the undamaged text can occur.
        std::string text = good.substr(0, random() % (good.size() + 1));
        // Odd rounds also flip one of the bits 0 to 6 of one character. Bit 7 stays clear, so the
        // text remains ASCII, though it may gain a zero byte or a control character.
        if (round % 2 == 1 && !text.empty())
            text[random() % text.size()] ^= char(1u << (random() % 7));
        GlslProgramCreateInfo info;
        GpuProgram* program = device->CreateGpuProgram(GraphicsCapsInstance().gles.supportedShaderTypes[0], text.c_str(), text.size(), &info);
        // Creation may give null or an unsupported program; both are accepted outcomes here. An
        // empty text is left out of the count.
        if (program != nullptr && program->IsSupported() && !text.empty())
            ++supported;
        device->DestroyGpuProgram(program);
    }
    // At least one of the 120 texts must fail. If all of them passed, the damage would not be
    // reaching the compiler.
    EXPECT_LT(supported, 120);
    EXPECT_TRUE(device->GL().CheckGLError("damaged programs", __FILE__, __LINE__));
}
}

TEST_F(GfxDeviceGLESFeatures, ProgramsHandTheirParametersOverAndRegisterTheirConstantBuffersAtCreation)
{
    const char* const text =
        "#ifdef VERTEX\n#version 300 es\nlayout(std140) uniform VelmoCreationBlock { vec4 tint; };\nin vec4 in_POSITION0;\n"
        "void main() { gl_Position = in_POSITION0 * tint; }\n#endif\n"
        "#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\nlayout(std140) uniform VelmoCreationBlock { vec4 tint; };\n"
        "out vec4 color;\nvoid main() { color = tint; }\n#endif\n";
    const int32_t block = ShaderPropertyIdForName("VelmoCreationBlock");
    // Proves that the block is unknown beforehand, or finding it later would say nothing about
    // creation. The unusual block name keeps it from clashing with others. 16 is the size of its
    // single vec4.
    ASSERT_LT(device->ConstantBuffers().Find(block, 16), 0);
    GlslProgramCreateInfo info;
    const GraphicsCapsGLES& gles = GraphicsCapsInstance().gles;
    GlslGpuProgramGLES* program = static_cast<GlslGpuProgramGLES*>(device->CreateGpuProgram(gles.supportedShaderTypes[0], text, strlen(text), &info));
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->IsSupported());
    // The caller gets a pointer to the program's own table and not a copy, so it must not be used
    // after the program is destroyed.
    EXPECT_EQ(info.parameters, &program->GetParams());
    // Both stages declare the same block, and it must be listed once.
    ASSERT_EQ(program->GetParams().GetConstantBuffers().size(), 1u);
    // Before any draw the device already holds the block's buffer.
    EXPECT_GE(device->ConstantBuffers().Find(block, 16), 0);
    device->DestroyGpuProgram(program);
}
