// The GL interface on a scripted driver: entry-point gating, extension queries, the state shadow,
// draws, errors, labels, compile and link reports.
#include <gtest/gtest.h>
#include <optional>
#include "Runtime/Foundation/Utilities/CommandLine.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/LogCapture.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/RecordingGL.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"

namespace
{
std::vector<std::string>& s_Console = LogCapture::Console();
std::vector<std::string>& s_Log = LogCapture::Log();

// Runs the interface against a recording driver: a test scripts the driver's answers in
// recgl::S(), calls the interface and compares the text of the GL calls that came through, in
// order. Repeats held back by the state shadow and calls refused by a check leave no text, so an
// empty list is itself a result.
class GLInterfaceTest : public ::testing::Test
{
protected:
    // The script and the capabilities are global, so they are put back here or an earlier test
    // would steer this one. The tests that expect a repeated call to stay silent depend on caching
    // being on.
    void SetUp() override
    {
        recgl::S() = recgl::Script();
        ResetGraphicsCaps();
        m_Capture.emplace();
        recgl::Install(gl);
        gl.SetCaching(true);
    }
    void TearDown() override
    {
        m_Capture.reset();
        SetGLEntryPointResolver(nullptr);
        CommandLine::Initialize(0, nullptr);
        ResetGraphicsCaps();
    }
    // Refers to the live list, so clearing recgl::S().calls also empties a result taken earlier by
    // reference.
    const std::vector<std::string>& Calls() { return recgl::S().calls; }
    GLInterfaceGLES gl;
    std::optional<LogCapture> m_Capture;
};

using CallList = std::vector<std::string>;
}  // namespace

TEST_F(GLInterfaceTest, NoExtensionsSwitchAnswersFalseAndLoadsNoGatedFallback)
{
    SetGLEntryPointResolver(&recgl::Resolve);
    recgl::S().extensionString = "GL_EXT_discard_framebuffer GL_OES_texture_3D GL_OES_vertex_array_object";
    gl.LoadEntryPoints(kGLES20);
    EXPECT_TRUE(gl.QueryExtension("GL_OES_texture_3D"));
    // At ES 2.0 the core names are not asked for, so a filled slot means that the listed
    // extension's function was stored under the core name.
    EXPECT_NE(gl.gl.glInvalidateFramebuffer, nullptr);
    EXPECT_NE(gl.gl.glTexImage3D, nullptr);
    EXPECT_NE(gl.gl.glBindVertexArray, nullptr);

    const char* argv[] = {"player", "-no-extensions"};
    CommandLine::Initialize(2, argv);
    // The same object is loaded again, so a load must also empty the slots it cannot fill;
    // pointers kept from the first load would fail the checks below.
    gl.LoadEntryPoints(kGLES20);
    EXPECT_FALSE(gl.QueryExtension("GL_OES_texture_3D"));
    EXPECT_EQ(gl.gl.glInvalidateFramebuffer, nullptr) << "glDiscardFramebufferEXT stays unresolved";
    EXPECT_EQ(gl.gl.glTexImage3D, nullptr) << "glTexImage3DOES stays unresolved";
    EXPECT_EQ(gl.gl.glBindVertexArray, nullptr) << "glBindVertexArrayOES stays unresolved";
}

TEST_F(GLInterfaceTest, NamesAreAskedOnlyWhenTheLevelOrTheListHasThem)
{
    // The driver answers a stub for every name: at ES 2.0 no ES 3.0 or desktop name may be asked.
    SetGLEntryPointResolver(&recgl::Resolve);
    gl.LoadEntryPoints(kGLES20);
    const std::set<std::string>& asked = recgl::S().asked;
    EXPECT_TRUE(asked.count("glEnable"));
    for (const char* name : {"glTexImage3D", "glBindVertexArray", "glDrawBuffer", "glPolygonMode", "glTexImage3DOES",
                             "glRenderbufferStorageMultisampleEXT", "glLabelObjectEXT", "glDebugMessageCallbackKHR"})
        EXPECT_EQ(asked.count(name), 0u) << name;
    EXPECT_EQ(gl.gl.glTexImage3D, nullptr);
    EXPECT_EQ(gl.gl.glPolygonMode, nullptr);

    // Both multisample storages resolve: the EXT one wins over the core one.
    recgl::S().extensions = {"GL_EXT_multisampled_render_to_texture", "GL_EXT_debug_label"};
    recgl::S().asked.clear();
    gl.LoadEntryPoints(kGLES30);
    EXPECT_TRUE(asked.count("glRenderbufferStorageMultisample"));
    EXPECT_TRUE(asked.count("glRenderbufferStorageMultisampleEXT"));
    EXPECT_TRUE(asked.count("glLabelObjectEXT"));
    EXPECT_EQ(asked.count("glRenderbufferStorageMultisampleIMG"), 0u) << "the slot is filled already";
    EXPECT_EQ(asked.count("glDrawElementsBaseVertex"), 0u) << "not an ES 3.0 name";
}

// GL_OES_depth24 is the beginning of GL_OES_depth24_more, so the first hit in the string ends
// inside a longer name; the query must reject it and search on to reach the second entry. GL_EXT
// in front of _x is the same trap, and an empty name would match at any position.
TEST_F(GLInterfaceTest, LevelOneQueryMatchesWholeEntriesOnly)
{
    SetGLEntryPointResolver(&recgl::Resolve);
    gl.LoadEntryPoints(kGLES20);
    // The string is set after the load, so these answers follow the driver's string at the time of
    // the query.
    recgl::S().extensionString = "GL_OES_depth24_more GL_OES_depth24";
    EXPECT_TRUE(gl.QueryExtension("GL_OES_depth24"));
    recgl::S().extensionString = "GL_OES_depth24_more GL_EXT_x";
    EXPECT_FALSE(gl.QueryExtension("GL_OES_depth24"));
    EXPECT_FALSE(gl.QueryExtension("GL_EXT"));
    EXPECT_TRUE(gl.QueryExtension("GL_EXT_x"));
    EXPECT_FALSE(gl.QueryExtension(""));

    recgl::S().extensions = {"GL_A", "GL_B"};
    gl.LoadEntryPoints(kGLES30);
    EXPECT_EQ(std::string(gl.GetExtensionString().c_str()), " GL_A GL_B");
}

TEST_F(GLInterfaceTest, SubmitAndContextHandle)
{
    gl.Submit(2);
    EXPECT_TRUE(Calls().empty());
    gl.Submit(0);
    gl.Submit(1);
    EXPECT_EQ(Calls(), (CallList{"glFlush()", "glFinish()"}));

    int marker = 0;
    EXPECT_TRUE(gl.SetContext(&marker));
    EXPECT_FALSE(gl.SetContext(kInvalidGLContext));
    EXPECT_EQ(gl.GetContext(), &marker);
    EXPECT_EQ(GLInterfaceGLES().GetContext(), kInvalidGLContext);
}

TEST_F(GLInterfaceTest, EnableIsCachedOnlyWhileCachingIsOn)
{
    gl.Enable(kGLEnableDepthTest);
    gl.Enable(kGLEnableDepthTest);
    EXPECT_EQ(Calls(), (CallList{"glEnable(0x0B71)"}));
    EXPECT_EQ(gl.Counters().hits, 0u) << "hits are counted only on request";
    EXPECT_EQ(gl.Counters().misses, 1u);
    gl.SetCountingHits(true);
    gl.Enable(kGLEnableDepthTest);
    EXPECT_EQ(gl.Counters().hits, 1u);

    recgl::S().calls.clear();
    gl.SetCaching(false);
    gl.Enable(kGLEnableDepthTest);
    gl.Enable(kGLEnableDepthTest);
    EXPECT_EQ(Calls(), (CallList{"glEnable(0x0B71)", "glEnable(0x0B71)"}));
    gl.Enable(99);  // outside the table: nothing
    EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(GLInterfaceTest, CullModeAndClipDistancesIssueOnlyTheChanges)
{
    // Mode 1 culls front faces (0x0404) and turns culling on (0x0B44). Mode 2 just changes the
    // face to back (0x0405), since the enable bit is already set: three calls, not four.
    gl.SetCullMode(1);
    gl.SetCullMode(2);
    EXPECT_EQ(Calls(), (CallList{"glCullFace(0x0404)", "glEnable(0x0B44)", "glCullFace(0x0405)"}));

    recgl::S().calls.clear();
    GraphicsCapsInstance().gles.hasClipDistance = true;
    // Bit i of the mask stands for the clip distance at 0x3000 + i. Going from 0b011 to 0b101
    // changes the bits 0b110: distance 1 goes off, distance 2 comes on, and distance 0, set in
    // both masks, causes no call.
    gl.SetClipDistances(0b011);
    recgl::S().calls.clear();
    gl.SetClipDistances(0b101);
    EXPECT_EQ(Calls(), (CallList{"glDisable(0x3001)", "glEnable(0x3002)"}));
}

TEST_F(GLInterfaceTest, BaseVertexIsDroppedWithoutTheCapability)
{
    // Six indices with base vertex 12. Without the capability the draw still goes out, as a plain
    // glDrawElements that loses the 12.
    gl.DrawElements(0, 0, 6, 12, 1);
    GraphicsCapsInstance().gles.hasDrawBaseVertex = true;
    gl.DrawElements(0, 0, 6, 12, 1);
    EXPECT_EQ(Calls(), (CallList{"glDrawElements(4, 6, 0x1403)", "glDrawElementsBaseVertex(4, 6, 12)"}));
    recgl::S().calls.clear();
    gl.DrawElements(42, 0, 3, 0, 1);
    EXPECT_EQ(Calls(), (CallList{"glDrawElements(4, 3, 0x1403)"})) << "an unknown topology draws triangles";
    ASSERT_EQ(s_Log.size(), 1u);
}

TEST_F(GLInterfaceTest, StencilIsAppliedPerDescriptionAndAgainAfterAReset)
{
    // A face is given as compare, pass, fail, depth fail, whereas glStencilOpSeparate takes fail,
    // depth fail, pass. Front {3, 2, 0, 3} becomes compare 0x0202 (equal) with keep, increment,
    // replace; back {2, 0, 3, 2} becomes 0x0201 (less) with increment, replace, keep. The read
    // mask 0x0F shows up as 15 in the compare calls, the write mask 0xF0 as 240 in glStencilMask.
    const GLStencilDescription equalReplace = {true, 0x0F, 0xF0, {3, 2, 0, 3}, {2, 0, 3, 2}};
    gl.SetStencil(&equalReplace, 7);
    const CallList applied = {"glEnable(0x0B90)",
                              "glStencilFuncSeparate(0x0404, 0x0202, 7, 15)",
                              "glStencilOpSeparate(0x0404, 0x1E00, 0x1E02, 0x1E01)",
                              "glStencilFuncSeparate(0x0405, 0x0201, 7, 15)",
                              "glStencilOpSeparate(0x0405, 0x1E02, 0x1E01, 0x1E00)",
                              "glStencilMask(240)"};
    EXPECT_EQ(Calls(), applied);
    recgl::S().calls.clear();
    // Description and reference are both part of the comparison: this repeat is silent, while
    // reference 8 sends the four face calls and the mask again.
    gl.SetStencil(&equalReplace, 7);
    EXPECT_TRUE(Calls().empty());
    gl.SetStencil(&equalReplace, 8);
    ASSERT_EQ(Calls().size(), 5u) << "a new reference reaches GL; the enable bit is already set";
    EXPECT_EQ(Calls()[0], "glStencilFuncSeparate(0x0404, 0x0202, 8, 15)");

    // The reset leaves the stencil test off, so the same description and reference need the full
    // six calls again. A description remembered across the reset would swallow them.
    gl.ResetState();
    recgl::S().calls.clear();
    gl.SetStencil(&equalReplace, 8);
    EXPECT_EQ(Calls().size(), applied.size()) << "the reset wrote its own stencil state";

    const GLStencilDescription off = {false, 255, 255, {0, 0, 0, 0}, {0, 0, 0, 0}};
    recgl::S().calls.clear();
    gl.SetStencil(&off, 0);
    EXPECT_EQ(Calls().front(), "glDisable(0x0B90)");
}

TEST_F(GLInterfaceTest, ResetStateBindsTheDefaultFramebufferForDrawingAndZeroForReading)
{
    void* context = gl.GetContext();
    auto framebufferBinds = [&] {
        CallList binds;
        for (const std::string& call : Calls())
            if (call.rfind("glBindFramebuffer", 0) == 0)
                binds.push_back(call);
        return binds;
    };
    // With blits the two bindings are separate targets; without, one target serves both and the
    // drawing bind must be the one left in force.
    struct Case
    {
        bool separateTargets;
        CallList afterReset;
        CallList afterWindowReset;
    };
    // 0x8CA8 is the read target, 0x8CA9 the draw target and 0x8D40 the single target for both. On
    // the single target the bind of 9 must come last, or drawing would go to framebuffer 0. When
    // both names are 0 one bind serves both, which is why the last list has one entry.
    const Case cases[] = {
        {true, {"glBindFramebuffer(0x8CA8, 0)", "glBindFramebuffer(0x8CA9, 9)"}, {"glBindFramebuffer(0x8CA8, 0)", "glBindFramebuffer(0x8CA9, 0)"}},
        {false, {"glBindFramebuffer(0x8D40, 0)", "glBindFramebuffer(0x8D40, 9)"}, {"glBindFramebuffer(0x8D40, 0)"}},
    };
    for (const Case& c : cases)
    {
        GraphicsCapsInstance().gles.hasBlitFramebuffer = c.separateTargets;
        // The tables are built from the capabilities, so they have to be rebuilt after the flag
        // changes.
        gl.BuildTranslationTables(GraphicsCapsInstance(), kGLES30);
        // Name 7 differs from what both resets ask for, so the shadow starts the round out of step
        // with them.
        gl.BindFramebuffer(kGLDrawFramebufferSlot, FramebufferHandleGLES{7, context});
        recgl::S().calls.clear();
        gl.ResetState(FramebufferHandleGLES{9, context});
        EXPECT_EQ(framebufferBinds(), c.afterReset);
        EXPECT_EQ(gl.GetBoundFramebuffer(kGLDrawFramebufferSlot).name, 9u);

        recgl::S().calls.clear();
        gl.ResetState();
        EXPECT_EQ(framebufferBinds(), c.afterWindowReset) << "a reset binds even where the shadow held the value";
        recgl::S().calls.clear();
        gl.BindFramebuffer(kGLReadFramebufferSlot, FramebufferHandleGLES{0, context});
        gl.BindFramebuffer(kGLDrawFramebufferSlot, FramebufferHandleGLES{0, context});
        EXPECT_TRUE(Calls().empty()) << "after the reset the shadow is exact again";
    }
}

TEST_F(GLInterfaceTest, VertexRebindWorkaroundBindsTheArrayBufferAgainAfterEachIndexBind)
{
    GraphicsCapsInstance().gles.bufferCopyMethod = kGLBufferArray;  // buffer updates bind the array target
    gl.InstallVertexRebindWorkaround();
    gl.InstallVertexRebindWorkaround();  // installing twice wraps the driver's function once
    // The wrapper remembers the name bound to the array target (0x8892) and binds it again after a
    // bind to the index target (0x8893). A single rebind in the list also shows that the second
    // install added no second layer.
    gl.BindBuffer(5, kGLBufferArray);
    gl.BindIndexBuffer(7);
    EXPECT_EQ(Calls(), (CallList{"glBindBuffer(0x8892, 5)", "glBindBuffer(0x8893, 7)", "glBindBuffer(0x8892, 5)"}));

    gl.ResetState();
    recgl::S().calls.clear();
    gl.BindIndexBuffer(9);
    EXPECT_EQ(Calls(), (CallList{"glBindBuffer(0x8893, 9)", "glBindBuffer(0x8892, 0)"})) << "a reset forgets the array buffer";
}

TEST_F(GLInterfaceTest, CapturedIndirectAndComputeCommands)
{
    // The arguments are topology, buffer and byte offset. The buffer goes through the shadow, so
    // three draws from 21 bind it once and two dispatches from 22 bind that once, while the offset
    // is passed per command.
    gl.DrawArraysIndirect(0, 21, 16);
    gl.DrawElementsIndirect(3, 21, 36);
    gl.DrawElementsIndirect(2, 21, 56);  // quads draw as triangles, as direct draws do
    gl.DispatchComputeIndirect(22, 4);
    gl.DispatchComputeIndirect(22, 16);
    gl.DispatchCompute(8, 4, 1);
    EXPECT_EQ(Calls(), (CallList{"glBindBuffer(0x8F3F, 21)", "glDrawArraysIndirect(4, 16)", "glDrawElementsIndirect(1, 0x1403, 36)",
                                 "glDrawElementsIndirect(4, 0x1403, 56)", "glBindBuffer(0x90EE, 22)",
                                 "glDispatchComputeIndirect(4)", "glDispatchComputeIndirect(16)",
                                 "glDispatchCompute(8, 4, 1)"}));

    recgl::S().calls.clear();
    gl.DrawArraysCapture(5, 64);
    gl.UseProgram(3, true);
    gl.DrawArraysCapture(0, 3);
    EXPECT_EQ(Calls(), (CallList{"glBeginTransformFeedback(0)", "glDrawArrays(0, 0, 64)", "glEndTransformFeedback()",
                                 "glUseProgram(3)", "glBeginTransformFeedback(14)", "glDrawArrays(14, 0, 3)",
                                 "glEndTransformFeedback()"}))
        << "a tessellating program captures patches";

    recgl::S().calls.clear();
    gl.gl.glDispatchCompute = nullptr;
    gl.gl.glDrawArraysIndirect = nullptr;
    gl.DispatchCompute(1, 1, 1);
    // Buffer 23 has not been bound before. With 21 the shadow would hold the bind back and the
    // empty list would prove nothing; with 23 a bind made ahead of the entry-point check would
    // appear.
    gl.DrawArraysIndirect(0, 23, 0);
    EXPECT_TRUE(Calls().empty()) << "a missing entry point is never called through, nor its buffer bound";
    EXPECT_EQ(s_Log.size(), 2u);
}

TEST_F(GLInterfaceTest, BufferCopiesWriteThroughTheTargetTheDestinationWasBoundTo)
{
    GraphicsCapsInstance().gles.bufferCopyMethod = kGLBufferCopyWrite;
    gl.CopyBufferSubData(5, 6, 0, 32, 16);
    gl.CopyBufferSubData(5, 6, 16, 48, 16);
    EXPECT_EQ(Calls(), (CallList{"glBindBuffer(0x8F37, 6)", "glBindBuffer(0x8F36, 5)", "glCopyBufferSubData(0x8F36, 0x8F37, 0, 32, 16)",
                                 "glCopyBufferSubData(0x8F36, 0x8F37, 16, 48, 16)"}));

    recgl::S().calls.clear();
    GraphicsCapsInstance().gles.bufferCopyMethod = kGLBufferArray;
    // The copy has to name 0x8892 as its write target too, or it would write into buffer 6, which
    // is still bound at 0x8F37. Source 5 is still bound at 0x8F36 and needs no new bind.
    gl.CopyBufferSubData(5, 7, 0, 0, 4);
    EXPECT_EQ(Calls(), (CallList{"glBindBuffer(0x8892, 7)", "glCopyBufferSubData(0x8F36, 0x8892, 0, 0, 4)"}));

    recgl::S().calls.clear();
    gl.CopyBufferSubData(5, 7, -4, 0, 4);
    gl.CopyBufferSubData(5, 7, 0, 0, 0);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(GLInterfaceTest, VertexArrayOfAnotherContextPassesTheInvalidName)
{
    int mine = 0, other = 0;
    gl.SetContext(&mine);
    // Vertex arrays are not shared between contexts, so 7 from another context would name an
    // unrelated object here. The bind of this context's own 7 must then count as a change, and
    // just the repeat after it is held back.
    gl.BindVertexArray({7, &other});
    gl.BindVertexArray({7, &mine});
    gl.BindVertexArray({7, &mine});
    EXPECT_EQ(Calls(), (CallList{"glBindVertexArray(0xFFFFFFFF)", "glBindVertexArray(0x7)"}));
}

TEST_F(GLInterfaceTest, DeletingABufferUnbindsItEverywhereFirst)
{
    GraphicsCapsInstance().gles.bufferCopyMethod = kGLBufferArray;  // no copy buffers: updates use the array target
    gl.BindUniformBuffer(5, 9);
    gl.BindBuffer(9, kGLBufferCopyWrite);
    EXPECT_EQ(Calls().back(), "glBindBuffer(0x8892, 9)");
    recgl::S().calls.clear();
    gl.BindBuffer(9, kGLBufferArray);
    EXPECT_TRUE(Calls().empty());
    uint32_t name = 9;
    // The buffer leaves the array target and uniform slot 5 before it is deleted: GL can hand out
    // 9 again, and a shadow still holding it would swallow the bind of the new buffer. The
    // caller's variable becomes the invalid name, which makes the second delete a no-op.
    gl.DeleteBuffer(name);
    EXPECT_EQ(Calls(), (CallList{"glBindBuffer(0x8892, 0)", "glBindBufferBase(0x8A11, 5, 0)", "glDeleteBuffers(9)"}));
    EXPECT_EQ(name, kInvalidGLName);
    recgl::S().calls.clear();
    gl.DeleteBuffer(name);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(GLInterfaceTest, ErrorQueueIsDrainedIntoTheLogUpToEleven)
{
    recgl::S().errors = {GL_INVALID_ENUM, GL_INVALID_VALUE};
    EXPECT_FALSE(gl.CheckGLError("draw", "file.cpp", 3));
    EXPECT_EQ(s_Log, (std::vector<std::string>{"draw: GL_INVALID_ENUM: enum argument out of range",
                                               "draw: GL_INVALID_VALUE: Numeric argument out of range"}));
    EXPECT_TRUE(gl.CheckGLError("draw", "file.cpp", 3));

    s_Log.clear();
    s_Console.clear();
    // Of the fifteen errors 11 are taken and logged before the count exceeds 10, so 4 stay queued.
    // The limit ends the loop even if a driver keeps reporting errors.
    recgl::S().errors.assign(15, GL_OUT_OF_MEMORY);
    EXPECT_FALSE(gl.CheckGLError(nullptr, "file.cpp", 4));
    EXPECT_EQ(s_Log.size(), 11u);
    EXPECT_EQ(s_Log[0], "GL_OUT_OF_MEMORY: Not enough memory left to execute command") << "no \": \" without a message";
    EXPECT_EQ(recgl::S().errors.size(), 4u);
    ASSERT_FALSE(s_Console.empty());
    EXPECT_EQ(s_Console.back(), "GLES: error count exceeds 10, stop reporting errors\n");
    EXPECT_STREQ(GLInterfaceGLES::GLErrorText(0x1234), "Unknown error");
}

TEST_F(GLInterfaceTest, LabelsNeedTheDebugLabelCapability)
{
    gl.SetObjectLabel(kGLObjectTexture, 3, "Tile");
    EXPECT_TRUE(Calls().empty());
    GraphicsCapsInstance().gles.hasDebugLabelEXT = true;
    gl.SetObjectLabel(kGLObjectTexture, 3, "Tile");
    gl.SetObjectLabel(42, 3, "outside the kinds");
    EXPECT_EQ(Calls(), (CallList{"glLabelObjectEXT"}));
}

TEST_F(GLInterfaceTest, CompileFailureReports)
{
    // Empty log: only the error entry, and the name becomes invalid.
    recgl::S().compileStatus = 0;
    uint32_t shader = 5;
    EXPECT_FALSE(gl.CheckShader(shader));
    EXPECT_EQ(shader, kInvalidGLName);
    EXPECT_EQ(s_Log, (std::vector<std::string>{"GLSL compilation failed, no infolog provided"}));
    EXPECT_EQ(Calls(), (CallList{"glDeleteShader(5)"}));

    // A log with no source: the log alone.
    s_Log.clear();
    s_Console.clear();
    recgl::S().infoLog = "0:1: error";
    // The length counts the terminating zero, as GL reports it: 10 characters make 11, and the
    // 2500 characters of source below make 2501.
    recgl::S().infoLogLength = 11;
    shader = 6;
    EXPECT_FALSE(gl.CheckShader(shader));
    EXPECT_EQ(s_Console, (std::vector<std::string>{"0:1: error\n"}));

    // A 2,500-character source line prints in pieces of 1023.
    s_Console.clear();
    recgl::S().source = std::string(2500, 'a');
    recgl::S().sourceLength = 2501;
    recgl::S().shaderType = GL_FRAGMENT_SHADER;
    shader = 7;
    EXPECT_FALSE(gl.CheckShader(shader));
    // The source splits into 1023 + 1023 + 454 characters, and a newline is added per piece: 1024,
    // 1024 and 455. With an info log at hand the report goes to the console and the error log
    // stays empty.
    ASSERT_EQ(s_Console.size(), 7u);
    EXPECT_EQ(s_Console[0], "-------- Shader compilation failed\n");
    EXPECT_EQ(s_Console[1].size(), 1024u);
    EXPECT_EQ(s_Console[2].size(), 1024u);
    EXPECT_EQ(s_Console[3].size(), 455u);
    EXPECT_EQ(s_Console[4], "-------- failed compiling:\n");
    EXPECT_EQ(s_Console[5], "fragment evaluation shader\n");
    EXPECT_TRUE(s_Log.empty());
}

TEST_F(GLInterfaceTest, DeletingTheCurrentProgramClearsTheCache)
{
    gl.UseProgram(3, false);
    uint32_t program = 3;
    recgl::S().linkStatus = 0;
    // A failed link deletes the program. GL merely flags a program in use for deletion, so program
    // 0 is bound first. That also clears the shadow; otherwise the last UseProgram(3) would pass
    // for a repeat and not reach GL.
    EXPECT_FALSE(gl.CheckProgram(program));
    EXPECT_EQ(s_Log, (std::vector<std::string>{"-------- GLSL link failed, no info log provided."}));
    gl.UseProgram(3, false);  // GL may give the name out again
    EXPECT_EQ(Calls(), (CallList{"glUseProgram(3)", "glUseProgram(0)", "glDeleteProgram(3)", "glUseProgram(3)"}));
}

TEST(GLCapabilities, GrantedLevelFollowsTheDriverVersion)
{
    // The requested level picks the family, since a driver's 3.2 can be ES or desktop, and is also
    // the upper limit: ES 3.0 on a 3.2 driver stays ES 3.0. Below that limit the driver's version
    // decides: core 4.5 on a 4.1 driver gives 4.1. The rows with 2147483647 would overflow a sum
    // such as major * 10 + minor, so they must be turned away before such arithmetic.
    const struct
    {
        int32_t requested, major, minor, granted;
    } cases[] = {
        {kGLES31, 3, 0, kGLES30}, {kGLES30, 3, 2, kGLES30}, {kGLES31AEP, 3, 2, kGLES31AEP}, {kGLES31AEP, 2, 0, kGLES20},
        {kGLES20, 3, 2, kGLES20}, {kGLCore45, 4, 1, kGLCore41}, {kGLCore45, 3, 2, kGLCore32}, {kGLCore45, 3, 3, kGLCore33},
        {kGLCore43, 4, 6, kGLCore43}, {kGLCore45, 4, 9, kGLCore45},
        // Driver answers no level runs on: once feature level -1, an ES level on a desktop context, or core 4.5 for 2.1.
        {kGLCore45, 4, -8, kGLLevelNone}, {kGLCore45, 4, -1, kGLLevelNone}, {kGLCore45, 3, -1, kGLLevelNone},
        {kGLES31, 3, -1, kGLLevelNone}, {kGLES31AEP, -3, 2, kGLLevelNone}, {kGLCore45, 2, 1, kGLLevelNone},
        {kGLCore45, 2147483647, 0, kGLLevelNone}, {kGLES31, 3, 2147483647, kGLLevelNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GrantedGLFeatureLevel(c.requested, c.major, c.minor), c.granted) << c.requested << " on " << c.major << "." << c.minor;
}

TEST(GLCapabilities, VersionStringsParsedAndFuzzed)
{
    // One object serves all the parses, so a parse has to write its fields even when it finds
    // nothing: esVersionNumber goes from 3 back to 0 and the driver text to "n/a".
    GraphicsCaps caps;
    ParseGLVersionString("OpenGL ES 3.2 Mesa 22.3.6", caps);
    EXPECT_EQ(caps.gles.esVersionNumber, 3);
    EXPECT_STREQ(caps.driverVersionString.c_str(), "Mesa 22.3.6");
    EXPECT_STREQ(caps.fixedVersionString.c_str(), "OpenGL ES 3.2 Mesa 22.3.6");
    ParseGLVersionString("4.1 Vendor", caps);
    EXPECT_EQ(caps.gles.esVersionNumber, 0);
    EXPECT_STREQ(caps.driverVersionString.c_str(), "n/a");
    EXPECT_STREQ(caps.fixedVersionString.c_str(), "OpenGL 4.1 Vendor");
    ParseGLVersionString(nullptr, caps);
    EXPECT_STREQ(caps.fixedVersionString.c_str(), "OpenGL ");

    // Truncated and bit-flipped driver texts: no crash, a sane number.
    const std::string base = "OpenGL ES 3.2 Mesa 22.3.6";
    uint32_t seed = 99;
    for (int round = 0; round < 500; ++round)
    {
        seed = seed * 1103515245u + 12345u;
        // The length runs from 0 to the full 25 characters. An empty text is left alone, as taking
        // a remainder by its size would divide by zero. A flipped bit can turn a space (0x20) into
        // the digit 0 (0x30) or set a character's top bit.
        std::string text = base.substr(0, seed % (base.size() + 1));
        if (!text.empty())
            text[(seed >> 8) % text.size()] ^= static_cast<char>(1u << ((seed >> 16) % 8));
        ParseGLVersionString(text.c_str(), caps);
        EXPECT_GE(caps.gles.esVersionNumber, 0);
        EXPECT_LT(caps.gles.esVersionNumber, 1000000);
    }
}
