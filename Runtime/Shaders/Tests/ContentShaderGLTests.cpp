// Every variant the content tools build from Content/Shaders compiles and links on Mesa's OpenGL ES 3,
// stage blocks taken apart as the GLSL back end does.
#include <string>
#include <gtest/gtest.h>
#include "Platform/EGL/EaglContext.h"
#include "Runtime/GfxDevice/ExtractIfdefBlocks.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/Decompressor.h"
#include "Runtime/GfxDevice/OpenGLES/GLInterfaceGLES.h"
#include "Runtime/GfxDevice/OpenGLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderTagNames.h"
#include "Runtime/Shaders/ShaderBlob.h"
#include "Tools/ContentBuilder/PlayerDataFolder.h"
#include "Tools/ContentBuilder/MetalProgramBuilder.h"
#include "Tools/ContentBuilder/ShaderAssetWriter.h"
#include "Tools/metagen/Tests/TestPaths.h"

namespace
{
class ContentShaderGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ShaderKeywordNames::Initialize();
        ShaderTagNames::Initialize();
        ShaderPropertyNames::Initialize();
        ASSERT_TRUE(EaglContext::OpenDisplay(false)) << "GL tests need Mesa's EGL";
        context = EaglContext::Create(kEaglAPIOpenGLES3, nullptr);
        ASSERT_NE(context, nullptr);
        ASSERT_TRUE(EaglContext::SetCurrentContext(context));
    }
    void TearDown() override
    {
        EaglContext::SetCurrentContext(nullptr);
        EaglContext::Destroy(context);
        EaglContext::CloseDisplay();
        ShaderPropertyNames::Cleanup();
        ShaderTagNames::Cleanup();
        ShaderKeywordNames::Cleanup();
    }
    EaglContext* context = nullptr;
};

TEST_F(ContentShaderGLTest, EveryVariantCompilesAndLinks)
{
    GLInterfaceGLES gl;
    int32_t level = kGLES30;
    ASSERT_TRUE(gl.Init(level));
    int linked = 0;
    for (int i = 0; i < kBundleShaderFileCount; ++i)
    {
        ShaderAssetData asset;
        std::string error;
        const std::string path = std::string(velmo_test_paths::TestPath("VELMO_CONTENT_PATH")) + "/Shaders/" + kBundleShaderFiles[i];
        ASSERT_TRUE(BuildShaderAssetFromFile(path, asset, error)) << error;
        // The blob's table, decoded the way a loading shader decodes it.
        IDecompressor* decompressor = CreateDecompressor(3, kMemTempAlloc);
        dynamic_array<uint8_t> table(kMemTempAlloc);
        DecompressShaderBlobEntry(*decompressor, asset.compressedBlob, table, asset.decompressedLengths[0], asset.compressedLengths[0],
                                  asset.offsets[0], kBundleShaderFiles[i]);
        VELMO_DELETE(decompressor, kMemTempAlloc);
        const uint32_t count = ShaderBlobEntryCount(table);
        ASSERT_GT(count, 0u) << kBundleShaderFiles[i];
        // Each variant's program stands at both of its stages' entries (2v and 2v + 1, as the Metal table's).
        ASSERT_EQ(count % 2, 0u) << kBundleShaderFiles[i];
        for (uint32_t entry = 0; entry < count; entry += 2)
        {
            const uint8_t *begin, *end, *fragmentBegin, *fragmentEnd;
            ASSERT_TRUE(ShaderBlobEntry(table, entry, begin, end));
            ASSERT_TRUE(ShaderBlobEntry(table, entry + 1, fragmentBegin, fragmentEnd));
            ASSERT_EQ(std::string(begin, end), std::string(fragmentBegin, fragmentEnd)) << kBundleShaderFiles[i] << " variant " << entry / 2;
            SerializedSubProgram* record = ReadSubProgramBlob(begin, end);
            ASSERT_NE(record, nullptr);
            const core::string code(reinterpret_cast<const char*>(record->m_ProgramCode.data()), record->m_ProgramCode.size());
            VELMO_DELETE(record, kMemShader);
            // Both UI shaders share one source; only the external-alpha one takes alpha from _AlphaTex.
            const bool externalAlpha = code.find("#define EXTERNAL_ALPHA\n") != core::string::npos;
            EXPECT_EQ(externalAlpha, std::string(kBundleShaderFiles[i]) == "UI-DefaultETC1.json") << kBundleShaderFiles[i];
            uint32_t vertex = gl.CompileShader(kGLShaderVertex, ExtractIfdefBlocks("VERTEX", code, nullptr).c_str());
            uint32_t fragment = gl.CompileShader(kGLShaderFragment, ExtractIfdefBlocks("FRAGMENT", code, nullptr).c_str());
            ASSERT_TRUE(gl.CheckShader(vertex)) << kBundleShaderFiles[i] << " variant " << entry / 2;
            ASSERT_TRUE(gl.CheckShader(fragment)) << kBundleShaderFiles[i] << " variant " << entry / 2;
            uint32_t program = gl.CreateProgram(vertex, 0, 0, 0, fragment);
            gl.LinkProgram(program);
            EXPECT_TRUE(gl.CheckProgram(program)) << kBundleShaderFiles[i] << " variant " << entry / 2;
            gl.DeleteShader(vertex);
            gl.DeleteShader(fragment);
            gl.DeleteProgram(program);
            ++linked;
        }
    }
    // Error 1, clear 8 (one program per pass), font 1, sprites 2, keyword colour 2, mask 1, UI/Default and
    // UI/DefaultETC1 2 each (UI_ALPHACLIP off and on), the lit shader 50 (base without and with linear fog, each
    // also with a shadow map, hard or soft, all six lit by the sun or by probes, and lit by a realtime lightmap, and
    // without and with fog reading the screen-space shadow mask; the additive pass for point, spot
    // and directional lights, each without and with fog, the point light also with its shadow cube and the spot light
    // with its shadow map, each of those two also soft; the deferred pass without and with fog, lit or probe-lit,
    // in low and high dynamic range; the light pre-pass base pass, and its final pass as the deferred pass has
    // variants; the shadow-caster pass, also writing a point light's distances; the meta pass; the motion vector pass), the six-sided sky 6 (one a
    // face), the gradient sky 1, the GUI's texture, rounded-rect and text-clip shaders 1 each and its texture-clip
    // shader 2 (one program per pass), the blit's colour and depth copies 1 each, the cube blend, copy and blur 1 each,
    // the texture gallery's 2D, cube, array, volume and cube-array shaders 1 each, the deferred shading shader 20 (its light pass
    // for directional, point and spot lights, each also with a hard or soft shadow map or cube, in low and
    // high dynamic range; its final pass without and with fog), the stencil write 1, the halo 1, the lens flare 1 and the
    // deferred reflections 4 (the probe pass and the composite, each in low and high dynamic range), the depth
    // normals 1, the depth-normals combine 1 and the light pre-pass lighting 18 (the deferred light pass's variants,
    // its low and high dynamic range in passes of their own), the motion vectors 3 (the object pass and the camera
    // pass over a reused or its own depth), the screen-space shadow collection 4 (hard and soft filters, each with
    // its pass marking the covered pixels), the unlit colour 1, the GI debug views 2 and the realtime-lightmap
    // variants of the deferred and pre-pass final passes 4;
    // the local lights' shadow variants: lit 4, deferred shading 8, light pre-pass 8; the VR lens distortion 1; the
    // baked-lightmap variants of the lit shader's base, deferred and pre-pass final passes, without and with fog, 6;
    // the cube-array gallery shader 1; the lit shader's base pass lit through a probe volume, without and with fog, 2.
    EXPECT_EQ(linked, 161);
}

// A block on a keyword outside the stage blocks, before them, as a shader shares code between its stages: each
// variant's stages, taken apart as the GLSL back end takes them, compile and link on OpenGL ES and see the variant's
// keyword, and the keyword's code reaches the Metal programs made from the same text.
TEST_F(ContentShaderGLTest, SharedCodeBeforeTheStageBlocksSeesTheVariantsKeywords)
{
    const std::string source = "// Shared by both stages.\n"
                               "#ifdef TINTED\nuniform lowp vec4 _Tint;\n#define TINT _Tint\n#else\n#define TINT vec4(1.0)\n#endif\n"
                               "#if defined(TINTED)\nconst lowp float kTinted = 1.0;\n#else\nconst lowp float kTinted = 0.0;\n#endif\n"
                               "#ifdef VERTEX\n#version 300 es\nin vec4 in_POSITION0;\nout lowp vec4 v_Colour;\n"
                               "void main() { gl_Position = in_POSITION0; v_Colour = TINT * kTinted; }\n#endif\n"
                               "#ifdef FRAGMENT\n#version 300 es\nprecision mediump float;\nin lowp vec4 v_Colour;\nout lowp vec4 colour;\n"
                               "void main() { colour = v_Colour * TINT; }\n#endif\n";
    std::string escaped;
    for (char c : source)
        escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
    const std::string json = R"({"name": "Tests/SharedCode", "subshaders": [{"passes": [{"glsl": ")" + escaped +
                             R"(", "channels": 1, "variants": [{"keywords": []}, {"keywords": ["TINTED"]}]}]}]})";
    ShaderAssetData asset;
    std::string error;
    ASSERT_TRUE(BuildShaderAsset(json, "", asset, error)) << error;
    ASSERT_EQ(asset.pendingMetalVariants.size(), 2u);

    GLInterfaceGLES gl;
    int32_t level = kGLES30;
    ASSERT_TRUE(gl.Init(level));
    for (int tinted = 0; tinted < 2; ++tinted)
    {
        const std::string& code = asset.pendingMetalVariants[size_t(tinted)].code;
        const GlslStageTexts stages = SplitGlslStages(code.c_str());
        for (const core::string* stage : {&stages.vertex, &stages.fragment})
        {
            const std::string text(stage->c_str(), stage->size());
            EXPECT_NE(text.find("kTinted"), std::string::npos) << "the shared code in every stage:\n" << text;
            if (tinted == 1)
            {
                EXPECT_LT(text.find("#define TINTED"), text.find("#ifdef TINTED")) << "the keyword before the shared code:\n" << text;
            }
        }
        uint32_t vertex = gl.CompileShader(kGLShaderVertex, stages.vertex.c_str());
        uint32_t fragment = gl.CompileShader(kGLShaderFragment, stages.fragment.c_str());
        EXPECT_TRUE(gl.CheckShader(vertex)) << stages.vertex.c_str();
        EXPECT_TRUE(gl.CheckShader(fragment)) << stages.fragment.c_str();
        uint32_t program = gl.CreateProgram(vertex, 0, 0, 0, fragment);
        gl.LinkProgram(program);
        EXPECT_TRUE(gl.CheckProgram(program)) << "variant " << tinted;
        gl.DeleteShader(vertex);
        gl.DeleteShader(fragment);
        gl.DeleteProgram(program);

        // The tinted variant's Metal fragment function reads the tint the keyword declares; the plain one has none.
        MetalProgramStage metalVertex, metalFragment;
        ASSERT_TRUE(BuildMetalProgramStages(code, metalVertex, metalFragment, error)) << error;
        bool readsTint = false;
        for (const MetalProgramUniform& uniform : metalFragment.uniforms)
            readsTint = readsTint || uniform.name == "_Tint";
        EXPECT_EQ(readsTint, tinted == 1) << metalFragment.text;
    }
}
}  // namespace
