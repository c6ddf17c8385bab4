// The GLSL program text work that needs no GL: stage splitting, the fragment patches, attribute names,
// clip distances, and the same routines over truncated and bit-flipped texts.
#include <gtest/gtest.h>
#include <random>
#include <string>
#include "Runtime/GfxDevice/OpenGLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/OpenGLES/Tests/LogCapture.h"

namespace
{
// Literal shader texts go through the GLSL text routines, and the results are compared with exact
// strings, masks or counts. The tests share no fixture and need no GL context, so they can run in
// any order. Where a routine reports through the log, a LogCapture living for that one case
// collects the messages. The last test drops exact results and checks size bounds over generated
// damage instead.
TEST(GlslProgramText, StagesTakeTheCommonPartAndAreTrimmed)
{
    const GlslStageTexts s = SplitGlslStages("  \n#ifdef VERTEX\nvoid v(){}\n#endif\n#ifdef FRAGMENT\nvoid f(){}\n#endif\n\t");
    EXPECT_EQ(s.vertex, "void v(){}");
    EXPECT_EQ(s.fragment, "void f(){}");
    EXPECT_TRUE(s.geometry.empty());
    EXPECT_TRUE(s.hull.empty());
}

TEST(GlslProgramText, PrecisionGoesAfterTheHeaderUnlessPresent)
{
    // GLSL ES wants #extension lines ahead of other code, so the precision line has to follow the
    // last of them; the comment between the directives must not end the header early.
    const core::string text = "#version 300 es\n// note\n#extension GL_EXT_foo : enable\nout vec4 c;\nvoid main(){}";
    EXPECT_EQ(PatchFragmentShaderText(text, 2, true, false),
              "#version 300 es\n// note\n#extension GL_EXT_foo : enable\nprecision highp float;\nout vec4 c;\nvoid main(){}");
    // A default float precision already in the text wins, even mediump: the text comes back
    // unchanged rather than with a second statement.
    const core::string declared = "#version 300 es\nprecision mediump float;\nvoid main(){}";
    EXPECT_EQ(PatchFragmentShaderText(declared, 2, true, false), declared);
    // Desktop levels get nothing.
    EXPECT_EQ(PatchFragmentShaderText(text, 6, true, false), text);
}

TEST(GlslProgramText, VertexTextsArePatchedForTheDriverOrRefusedWhenTheyCannotSample)
{
    const core::string external = "#version 100\n#extension GL_OES_EGL_image_external : require\nattribute vec4 _glesVertex;\nvoid main(){}";
    // The extension line's characters go but its line feed stays, so the lines after it keep their
    // numbers.
    const core::string erased = "#version 100\n\nattribute vec4 _glesVertex;\nvoid main(){}";
    const core::string lastLine = "#version 100\n#extension GL_OES_EGL_image_external : require";
    struct Case
    {
        const char* name;
        core::string text;
        bool vertexTextures, adreno, nvidia;
        bool accepted;
        core::string result;
    };
    const Case cases[] = {
        {"NVIDIA without vertex textures drops the extension line", external, false, false, true, true, erased},
        {"to the end of a text without a line feed", lastLine, false, false, true, true, "#version 100\n"},
        {"other drivers keep it", external, false, false, false, true, external},
        {"so does NVIDIA with vertex textures", external, true, false, true, true, external},
        {"Adreno gets its define after the header", "#version 300 es\nvoid main(){}", true, true, false, true,
         "#version 300 es\n#define VELMO_ADRENO_ES3 1\nvoid main(){}"},
        {"sampling with vertex textures is kept", "uniform sampler2D t; void main(){ gl_Position = texture2D(t, vec2(0)); }", true, false, false, true,
         "uniform sampler2D t; void main(){ gl_Position = texture2D(t, vec2(0)); }"},
        {"texture2D without vertex textures is refused", "void main(){ gl_Position = texture2D(t, vec2(0)); }", false, false, true, false, ""},
        {"so is tex2D", "void main(){ gl_Position = tex2D(t, vec2(0)); }", false, true, false, false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // The patch works in place, so each case hands over a copy and its const table entry stays
        // as written.
        core::string text = c.text;
        EXPECT_EQ(PatchVertexShaderText(text, c.vertexTextures, c.adreno, c.nvidia), c.accepted);
        if (c.accepted)
        {
            EXPECT_EQ(text, c.result);
            EXPECT_TRUE(LogCapture::Log().empty());
        }
        else
            EXPECT_EQ(LogCapture::Log(), std::vector<std::string>{"GLES20: vprog textures are used, but not supported.\n"});
    }
}

TEST(GlslProgramText, AttributeNamesBindInTableOrder)
{
    dynamic_array<const char*> names(kMemTempAlloc);
    uint32_t mask = 0;
    // Two names are found, yet the mask is 1: both spellings share bit 0 instead of taking a bit
    // each.
    ASSERT_TRUE(BindAttributeNames("in vec4 _glesVertex; in vec4 in_POSITION0;", 15, names, mask));
    ASSERT_EQ(names.size(), 2u);
    EXPECT_STREQ(names[0], "_glesVertex");
    EXPECT_STREQ(names[1], "in_POSITION0");
    EXPECT_EQ(mask, 1u);
    // Three attributes against a limit of 2 make the call fail. The list is reused from the call
    // above, so a size of 2 also shows that nothing was appended to the earlier names.
    EXPECT_FALSE(BindAttributeNames("in_POSITION0 in_NORMAL0 in_COLOR0", 2, names, mask));
    EXPECT_EQ(names.size(), 2u);
}

TEST(GlslProgramText, ClipDistancesOrTheirNumbersAndIgnoreHugeOnes)
{
    // The number in the name is itself a mask, not an index: 1 | 4 = 5, where bit indices would
    // have given 2 + 16 = 18.
    EXPECT_EQ(ReadClipDistanceMask("HLSLcc_ClipDistances_1 HLSLcc_ClipDistances_4"), 5u);
    // A number too big for the mask and a missing number both add nothing, and neither disturbs
    // the result.
    EXPECT_EQ(ReadClipDistanceMask("HLSLcc_ClipDistances_99999999999999999999999 HLSLcc_ClipDistances_"), 0u);
}

TEST(GlslProgramText, UnterminatedCommentEndsTheHeader)
{
    core::string header, body;
    // With no end to the comment, everything up to the end of the text counts as header and the
    // body is left empty.
    SplitPreprocessorHeader("#version 300 es\n/* never closed", header, body);
    EXPECT_EQ(header, "#version 300 es\n/* never closed");
    EXPECT_TRUE(body.empty());
}

// Truncated and bit-flipped program texts: every routine stays inside its text.
TEST(GlslProgramText, DamagedTextsAreHandled)
{
    const std::string good =
        "#ifdef VERTEX\n#version 300 es\n/* c */ in vec4 in_POSITION0; // HLSLcc_ClipDistances_3\nvoid main(){}\n#endif\n"
        "#ifdef FRAGMENT\n#version 300 es\n#extension GL_X : enable\nout vec4 c; void main(){ c = vec4(1.0); }\n#endif\n";
    // The fixed seed makes each run produce the same 2000 texts, so a failing round can be
    // repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round)
    {
        // The + 1 lets the cut fall anywhere from 0 to the full length, so both the empty and the
        // whole text can come up.
        std::string text = good.substr(0, random() % (good.size() + 1));
        // Odd rounds also flip one of the low seven bits, which keeps the byte in ASCII. A space
        // (0x20) can turn into a zero byte, and c_str() below then ends the text there.
        if (round % 2 == 1 && !text.empty())
            text[random() % text.size()] ^= char(1u << (random() % 7));
        const GlslStageTexts s = SplitGlslStages(text.c_str());
        // Text common to the stages is copied into each of them, so the two together may reach
        // twice the input.
        EXPECT_LE(s.vertex.size() + s.fragment.size(), 2 * text.size() + 2);
        ReadClipDistanceMask(s.vertex);
        const core::string patched = PatchFragmentShaderText(s.fragment, 2, true, true);
        // For a fragment text the patch may add lines but must not lose any length.
        EXPECT_GE(patched.size(), s.fragment.size());
        dynamic_array<const char*> names(kMemTempAlloc);
        uint32_t mask = 0;
        BindAttributeNames(s.vertex, 15, names, mask);
    }
}
}
