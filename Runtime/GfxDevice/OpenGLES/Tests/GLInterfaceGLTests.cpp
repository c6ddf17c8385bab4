// The GL interface on Mesa: set-up at the level asked, entry points, the capability block,
// compile and link on the real compiler, errors and labels.
#include <gtest/gtest.h>
#include <optional>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>
#include "Platform/EGL/EaglContext.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/CommandLine.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/GfxDevice/OpenGLES/DataBufferGLES.h"
#include "Runtime/GfxDevice/OpenGLES/GLInterfaceGLES.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/LogCapture.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/MesaContextTest.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace
{
// References to the lists that LogCapture fills, not copies, so clearing them here empties the
// capture itself.
std::vector<std::string>& s_Console = LogCapture::Console();
std::vector<std::string>& s_Log = LogCapture::Log();

const char* kVertex = "#version 300 es\nin vec4 p;\nvoid main() { gl_Position = p; }\n";
const char* kFragment = "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
// The undeclared name is the compile error, and the compiler's message is later searched for it.
const char* kBrokenFragment = "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = nope; }\n";

class GLInterfaceGLTest : public MesaContextTest
{
protected:
    // The command line is global, so a switch such as -no-extensions would carry over into the
    // next test without this reset.
    void TearDown() override
    {
        MesaContextTest::TearDown();
        CommandLine::Initialize(0, nullptr);
    }
};
}  // namespace

TEST_F(GLInterfaceGLTest, InitGrantsTheAskedLevelAndFillsTheCaps)
{
    GLInterfaceGLES gl;
    // The level goes in as a request and comes back as what was granted, hence the check after
    // Init.
    int32_t level = kGLES31AEP;
    ASSERT_TRUE(gl.Init(level));
    EXPECT_EQ(level, kGLES31AEP);
    EXPECT_EQ(CurrentGLInterfaceGLES(), &gl);
    EXPECT_EQ(gl.GetContext(), m_Context->NativeContext());
    EXPECT_TRUE(gl.IsCaching());
    // GL keeps an error flag until it is read, so an invalid call made anywhere in Init would
    // still show up here.
    EXPECT_TRUE(gl.CheckGLError("reset", __FILE__, __LINE__)) << "the reset makes only valid calls";

    const GraphicsCaps& caps = GraphicsCapsInstance();
    // These limits are what llvmpipe gives, the renderer this test also expects by name; another
    // driver may well differ.
    EXPECT_EQ(caps.gles.maxVertexAttributes, 15);
    EXPECT_EQ(caps.maxCombinedTextureUnits, 32);
    EXPECT_EQ(caps.gles.maxMSAASamples, 4);
    EXPECT_TRUE(caps.shaderCaps & kShaderCapsCompute);
    EXPECT_TRUE(caps.HasInstancing());
    EXPECT_TRUE(caps.gles.hasDebugLabelEXT);
    EXPECT_TRUE(caps.gles.hasUniformBuffers);
    EXPECT_EQ(caps.gles.bufferCopyMethod, kGLBufferCopyWrite);
    EXPECT_EQ(std::vector<int32_t>(caps.gles.supportedShaderTypes, caps.gles.supportedShaderTypes + caps.gles.supportedShaderTypeCount),
              (std::vector<int32_t>{4, 3, 2}));
    EXPECT_EQ(caps.maxRenderTargets, 8);
    EXPECT_TRUE((caps.shaderCaps & kShaderCapsMRT4) && (caps.shaderCaps & kShaderCapsMRT8));
    EXPECT_TRUE(caps.gles.hasTextureBaseLevel && caps.hasTextureMaxLevel && caps.has3DTextures);
    // True on Mesa too, because the detection sets this flag for every GPU; it does not tell the
    // vendor.
    EXPECT_TRUE(caps.gles.isPowerVR);
    EXPECT_EQ(caps.formatCaps[8], 2u | 4u | 8u) << "RGBA8 sampled, rendered and written by compute";
    EXPECT_EQ(caps.formatCaps[45] & 8u, 8u) << "R16F renders with the Android pack";
    // The texture code's per-format flags follow the usage bits.
    EXPECT_TRUE(caps.supportsTextureFormat[4]) << "RGBA32 samples as RGBA8";
    EXPECT_TRUE(caps.supportsTextureFormat[17]) << "RGBAHalf";
    EXPECT_FALSE(caps.supportsTextureFormat[0]) << "no format";
    EXPECT_TRUE(caps.supportsRenderTextureFormat[0] && caps.supportsRenderTextureFormatFlag2[0]) << "ARGB32: rendered, written by compute";
    EXPECT_TRUE(caps.supportsRenderTextureFormat[15]) << "RHalf with the Android pack";
    EXPECT_FALSE(caps.gles.rebindVertexBufferAfterIndexBind);
    EXPECT_TRUE(caps.usesOpenGLProjection);
    // The entry equals the driver's own function only if no wrapper was put in its place.
    EXPECT_EQ(gl.gl.glBindBuffer, reinterpret_cast<PFNGLBINDBUFFERPROC>(LookupGLEntryPoint("glBindBuffer"))) << "no workaround on Mesa";

    EXPECT_NE(gl.gl.glDispatchCompute, nullptr);
    EXPECT_EQ(gl.gl.glPolygonMode, nullptr) << "a desktop name is not asked at an ES level";
    EXPECT_EQ(gl.gl.glRenderbufferStorageMultisample,
              reinterpret_cast<PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC>(LookupGLEntryPoint("glRenderbufferStorageMultisample")))
        << "llvmpipe lacks GL_EXT_multisampled_render_to_texture: the core function stays";
    EXPECT_FALSE(gl.QueryExtension("GL_EXT_multisampled_render_to_texture"));
    EXPECT_TRUE(gl.QueryExtension("GL_ANDROID_extension_pack_es31a"));
    // The leading space makes the match start at the beginning of a name and not inside a longer
    // one.
    EXPECT_NE(std::string(gl.GetExtensionString().c_str()).find(" GL_EXT_debug_label"), std::string::npos);
    ASSERT_NE(gl.GetDriverString(1), nullptr);
    EXPECT_EQ(std::strncmp(gl.GetDriverString(2), "OpenGL ES 3.", 12), 0);
    // An index with no driver string behind it gives null, so a caller has to test the result
    // before using it.
    EXPECT_EQ(gl.GetDriverString(7), nullptr);
    EXPECT_EQ(caps.gles.esVersionNumber, 3);
    EXPECT_EQ(std::string(caps.driverVersionString.c_str()).rfind("Mesa ", 0), 0u);
    // Has to be an ASSERT, since the lines below index the list up to 4.
    ASSERT_GE(s_Console.size(), 5u);
    EXPECT_EQ(s_Console[0].rfind("Renderer: llvmpipe", 0), 0u) << s_Console[0];
    EXPECT_EQ(s_Console[1].rfind("Vendor:   ", 0), 0u);
    EXPECT_EQ(s_Console[3], "GLES:     3\n");
    EXPECT_NE(s_Console[4].find("GL_EXT_debug_label"), std::string::npos);
}

TEST_F(GLInterfaceGLTest, NoExtensionsAtLevelOneLeavesTheGatedFallbacksNull)
{
    const char* argv[] = {"player", "-no-extensions"};
    CommandLine::Initialize(2, argv);
    GLInterfaceGLES gl;
    int32_t level = kGLES20;
    ASSERT_TRUE(gl.Init(level));
    EXPECT_EQ(level, kGLES20);
    EXPECT_FALSE(gl.QueryExtension("GL_OES_vertex_array_object"));
    // These functions are not part of ES 2.0 and could come only from extensions, which the switch
    // hides. Their pointers stay null, so code running at this level has to test them before a
    // call.
    EXPECT_EQ(gl.gl.glInvalidateFramebuffer, nullptr);
    EXPECT_EQ(gl.gl.glTexImage3D, nullptr);
    EXPECT_EQ(gl.gl.glBindVertexArray, nullptr);
    EXPECT_FALSE(GraphicsCapsInstance().gles.hasDebugLabelEXT);
    EXPECT_TRUE(gl.CheckGLError("reset", __FILE__, __LINE__));
}

TEST_F(GLInterfaceGLTest, CompileLinkAndTheFailureReport)
{
    GLInterfaceGLES gl;
    int32_t level = kGLES30;
    ASSERT_TRUE(gl.Init(level));
    s_Console.clear();  // the capability block of Init
    uint32_t vertex = gl.CompileShader(kGLShaderVertex, kVertex);
    uint32_t fragment = gl.CompileShader(kGLShaderFragment, kFragment);
    ASSERT_TRUE(gl.CheckShader(vertex));
    ASSERT_TRUE(gl.CheckShader(fragment));
    // The zeros stand for the stages between vertex and fragment that this program does not have.
    uint32_t program = gl.CreateProgram(vertex, 0, 0, 0, fragment);
    gl.LinkProgram(program);
    ASSERT_TRUE(gl.CheckProgram(program));
    // A linked program no longer needs its shader objects. The delete takes the name by reference
    // and overwrites it with kInvalidGLName, so it cannot be used again by mistake.
    gl.DeleteShader(vertex);
    gl.DeleteShader(fragment);
    EXPECT_EQ(vertex, kInvalidGLName);
    gl.UseProgram(program, false);
    EXPECT_EQ(gl.CurrentProgram(), program);
    gl.DeleteProgram(program);
    // Deleting the program in use has to reset the tracked one too. GL may hand out the same
    // number again, and a stale record would make the new program look already bound.
    EXPECT_EQ(gl.CurrentProgram(), 0u);
    EXPECT_EQ(program, kInvalidGLName);

    uint32_t broken = gl.CompileShader(kGLShaderFragment, kBrokenFragment);
    // A failed check does three things: it returns false, reports to the console and invalidates
    // the name.
    EXPECT_FALSE(gl.CheckShader(broken));
    EXPECT_EQ(broken, kInvalidGLName);
    ASSERT_GE(s_Console.size(), 4u);
    EXPECT_EQ(s_Console[0], "-------- Shader compilation failed\n");
    // The report repeats the source line by line after its heading, so the shader's first line is
    // the second entry; the compiler's own message comes last.
    EXPECT_EQ(s_Console[1], "#version 300 es\n");
    EXPECT_NE(std::find(s_Console.begin(), s_Console.end(), "fragment evaluation shader\n"), s_Console.end());
    EXPECT_NE(s_Console.back().find("nope"), std::string::npos) << s_Console.back();
    // A shader that does not compile only gets a failed status; it raises no GL error.
    EXPECT_TRUE(gl.CheckGLError("compile", __FILE__, __LINE__));
}

TEST_F(GLInterfaceGLTest, RealErrorsAndLabels)
{
    GLInterfaceGLES gl;
    int32_t level = kGLES31AEP;
    ASSERT_TRUE(gl.Init(level));
    s_Log.clear();
    // Called through the raw function table, so the bad target reaches the driver and Mesa itself
    // raises the error.
    gl.gl.glBindTexture(0x1234, 1);
    EXPECT_FALSE(gl.CheckGLError("bind", "file.cpp", 9));
    EXPECT_EQ(s_Log, (std::vector<std::string>{"bind: GL_INVALID_ENUM: enum argument out of range"}));

    GLuint texture = 0;
    gl.gl.glGenTextures(1, &texture);
    // A generated name becomes a texture object only when it is first bound, and a label needs an
    // existing object, so the bind has to come first.
    gl.BindTextureToUnit(0, texture, GL_TEXTURE_2D);
    gl.SetObjectLabel(kGLObjectTexture, texture, "TileAtlas");
    char label[32] = {};
    int length = 0;
    gl.GetObjectLabel(kGLObjectTexture, texture, sizeof(label), &length, label);
    EXPECT_STREQ(label, "TileAtlas");
    // The length leaves out the terminating zero: 9 letters in a buffer of 32.
    EXPECT_EQ(length, 9);
    uint32_t name = texture;
    gl.DeleteTexture(name);
    EXPECT_EQ(name, kInvalidGLName);
    // The driver is asked directly, as a cached binding could hide a mistake. Starting at -1 keeps
    // an unanswered query from passing for 0.
    GLint bound = -1;
    gl.gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_TRUE(gl.CheckGLError("labels", __FILE__, __LINE__));
}

TEST_F(GLInterfaceGLTest, PoolLearnsCompletedFramesFromRealFences)
{
    GLInterfaceGLES gl;
    int32_t level = kGLES31AEP;
    ASSERT_TRUE(gl.Init(level));
    // Fence sync objects are core from ES 3.0, and the completed frames below rest on them.
    ASSERT_TRUE(GraphicsCapsInstance().gles.atLeastGLES30);
    {
        // The inner scope destroys the pool while gl is still alive and before the last error
        // check, which therefore covers the pool's clean-up as well.
        DataBufferPoolGLES pool(gl);
        // With true the storage is allocated at once, before anything is uploaded.
        DataBufferGLES* buffer = pool.Acquire(4096, 1, true);
        EXPECT_TRUE(buffer->HasStorage());
        std::vector<uint8_t> data(4096, 7);
        buffer->Upload(0, 4096, data.data());
        buffer->MarkUsedByGPU();
        const uint32_t used = pool.CurrentFrame();
        pool.AdvanceFrame();  // fence for the frame that used it
        // Released after its frame was closed but before the pool has seen that frame's fence
        // signal, so the buffer has to wait as pending.
        buffer->Release();
        EXPECT_EQ(pool.PendingCount(), 1u);
        // Has to come before the next AdvanceFrame, which looks at the fence. One more frame is
        // then enough, where the pool without fences waits for four.
        gl.Submit(1);
        pool.AdvanceFrame();  // the fence has signalled
        EXPECT_EQ(pool.CompletedFrame(), used);
        EXPECT_EQ(pool.PendingCount(), 0u);
        // 4096 is within one and a half times 4000, so the buffer just freed is handed out again.
        EXPECT_EQ(pool.Acquire(4000, 1, false), buffer);
        pool.Release(buffer);
    }
    EXPECT_TRUE(gl.CheckGLError("pool", __FILE__, __LINE__));
}

TEST_F(GLInterfaceGLTest, BufferCopiesOnTheGPUAndRefusesRangesOutsideEither)
{
    GLInterfaceGLES gl;
    int32_t level = kGLES31AEP;
    ASSERT_TRUE(gl.Init(level));
    {
        DataBufferPoolGLES pool(gl);
        DataBufferGLES* source = pool.Acquire(256, 1, false);
        // The destination is never uploaded to, so it needs its storage from the start; the source
        // gets its own with the upload.
        DataBufferGLES* destination = pool.Acquire(256, 1, true);
        std::vector<uint8_t> bytes(256);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(i);
        source->Upload(0, 256, bytes.data());
        // The arguments are source offset, destination offset and size: bytes 16 to 47 of the
        // source land at 64 to 95.
        destination->CopyFrom(*source, 16, 64, 32);
        s_Console.clear();
        // 240 plus 32 is 272, past the end of the source; in the next call 250 plus 16 is 266,
        // past the end of the destination. Each is refused with one console line and leaves the
        // destination as it was.
        destination->CopyFrom(*source, 240, 0, 32);
        destination->CopyFrom(*source, 0, 250, 16);
        EXPECT_EQ(s_Console.size(), 2u);
        const uint8_t* mapped = static_cast<const uint8_t*>(destination->Map(0, 256, GL_MAP_READ_BIT));
        ASSERT_NE(mapped, nullptr);
        std::vector<uint8_t> expected(256, 0);
        std::memcpy(expected.data() + 64, bytes.data() + 16, 32);
        EXPECT_EQ(std::vector<uint8_t>(mapped, mapped + 256), expected);
        // The mapped pointer is invalid from here on, so the comparison above copies the bytes
        // into a vector first. The buffer is unmapped before it goes back to the pool.
        destination->Unmap();
        pool.Release(source);
        pool.Release(destination);
    }
    EXPECT_TRUE(gl.CheckGLError("copy", __FILE__, __LINE__));
}
