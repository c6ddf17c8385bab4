/*
 * Checks what becomes of a shader description once it is turned into its runtime form: which
 * subshaders and passes survive, which subshader serves each render path, and what queue results.
 * Pass, SubShader and ShaderJson nest JSON text from the inside out, MakeShader builds the shader
 * from it, and the tests read the runtime form or the captured log messages. Selection happens
 * while the shader is built, so capabilities, the LOD limit and any shader referred to by name
 * must be in place before MakeShader runs.
 */
#include <gtest/gtest.h>
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"

namespace
{
class RuntimeShaderTest : public ShaderRuntimeTest
{
protected:
    // The name goes both into the pass and into its source text. The doubled backslash leaves \n
    // for the JSON parser, which makes the line break. An empty light mode or state is left out
    // altogether, so the pass counts as having none; a state must be a complete JSON object.
    static std::string Pass(const std::string& lightMode, const std::string& name = "", const std::string& state = "")
    {
        std::string pass = "{\"glsl\":\"#version 300 es\\nP" + name + "\\n\",\"name\":\"" + name + "\"";
        if (!lightMode.empty())
            pass += ",\"tags\":{\"LightMode\":\"" + lightMode + "\"}";
        if (!state.empty())
            pass += ",\"state\":" + state;
        return pass + "}";
    }
    static std::string SubShader(const std::vector<std::string>& passes, const std::string& tags = "")
    {
        std::string list;
        // The comma goes in front of each element but the first, found by the list still being
        // empty.
        for (const std::string& pass : passes)
            list += (list.empty() ? "" : ",") + pass;
        return "{" + (tags.empty() ? std::string() : "\"tags\":" + tags + ",") + "\"passes\":[" + list + "]}";
    }
    // Unlike a subshader's tags, the fallback is written even when empty, which means none.
    static std::string ShaderJson(const std::string& name, const std::vector<std::string>& subShaders, const std::string& fallback = "")
    {
        std::string list;
        for (const std::string& subShader : subShaders)
            list += (list.empty() ? "" : ",") + subShader;
        return "{\"name\":\"" + name + "\",\"fallback\":\"" + fallback + "\",\"subshaders\":[" + list + "]}";
    }
};

// A queue is a named base plus an optional signed offset: "Transparent+1" is 3000 + 1 = 3001 and
// "Geometry-2000" is 2000 - 2000 = 0. As 0 is a valid queue, failure is told by the return value.
TEST_F(RuntimeShaderTest, QueueNamesParseWithOffsetsAndAnyCase)
{
    const struct
    {
        const char* text;
        bool parsed;
        int32_t queue;
    } cases[] = {{"Transparent+1", true, 3001}, {"transparent+1", true, 3001}, {"Overlay", true, 4000}, {"Geometry-2000", true, 0},
                 {"Transparent-100", true, 2900}, {"AlphaTest", true, 2450}, {"Geometryx", false, 77}, {"", false, 77}};
    for (const auto& row : cases)
    {
        // No valid row gives 77, so finding it afterwards shows that a failed parse leaves the
        // caller's value untouched.
        int32_t queue = 77;
        EXPECT_EQ(ParseRenderQueue(row.text, queue), row.parsed) << row.text;
        EXPECT_EQ(queue, row.queue) << row.text;
    }
}

TEST_F(RuntimeShaderTest, RenderPathsActiveSubShaderAndQueue)
{
    // With deferred shading available, the -1 expected for path 4 below must come from comparing
    // subshaders, not from a missing capability.
    GraphicsCapsInstance().hasDeferredShading = true;
    Shader* always = MakeShader(ShaderJson("Tests/Always", {SubShader({Pass(""), Pass("")}, "{\"Queue\":\"Transparent+1\"}")}));
    const RuntimeShader& alwaysForm = *always->GetRuntimeShader();
    // Passes without a light mode serve paths 0 and 2: bits 1 + 4 = 5.
    EXPECT_EQ(alwaysForm.subShaders[0]->renderPathMask, 5);
    EXPECT_EQ(alwaysForm.subShaderForPath[0], 0);
    EXPECT_EQ(alwaysForm.subShaderForPath[2], 0);
    EXPECT_EQ(alwaysForm.queue, 3001);

    Shader* paths = MakeShader(ShaderJson("Tests/Paths", {SubShader({Pass("ForwardBase")}), SubShader({Pass("Deferred")})}));
    const RuntimeShader& pathsForm = *paths->GetRuntimeShader();
    EXPECT_EQ(pathsForm.subShaderForPath[2], 0);
    // Deferred would be served by the worse subshader 1 while forward uses 0.
    EXPECT_EQ(pathsForm.subShaderForPath[4], -1);

    Shader* undefined = MakeShader(ShaderJson("Tests/Undefined", {SubShader({Pass("")}, "{\"Queue\":\"Geometryx\"}")}));
    EXPECT_TRUE(ShaderOutputCapture::Has("Shader Tests/Undefined uses undefined Queue: 'Geometryx'"));
    // The bad queue leaves the subshader at -1, meaning unset, and the shader as a whole then uses
    // 2000, the Geometry queue.
    EXPECT_EQ(undefined->GetRuntimeShader()->queue, 2000);
    EXPECT_EQ(undefined->GetRuntimeShader()->subShaders[0]->queue, -1);
}

TEST_F(RuntimeShaderTest, SubShadersAboveTheLodLimitAreNotEligible)
{
    InitializeGlobalMaximumLOD();
    SetGlobalMaximumLOD(100);
    Shader* shader = MakeShader("{\"name\":\"Tests/Lod\",\"subshaders\":[{\"lod\":300,\"passes\":[" + Pass("") + "]},{\"lod\":400,\"passes\":[" +
                                Pass("") + "]}]}");
    // The limit is restored before the checks, so a failing one cannot leak it into other tests.
    // It also shows that the paths were settled at 100, below both 300 and 400, and stay at -1
    // once the limit rises. The active subshader is still 0, so that index alone does not say that
    // a path can be served.
    SetGlobalMaximumLOD(INT32_MAX);
    EXPECT_EQ(shader->GetRuntimeShader()->activeSubShader, 0);
    for (int path = 0; path < kRenderPathCount; ++path)
        EXPECT_EQ(shader->GetRuntimeShader()->subShaderForPath[path], -1);
}

TEST_F(RuntimeShaderTest, FallbacksChainThroughTheFallbacksOwnList)
{
    // Made from the end of the chain backwards, because a fallback is looked up by name while the
    // shader that names it is being built.
    MakeShader(ShaderJson("Tests/S3", {SubShader({Pass("", "three")})}));
    MakeShader(ShaderJson("Tests/S2", {SubShader({Pass("", "two")})}, "Tests/S3"));
    Shader* first = MakeShader(ShaderJson("Tests/S1", {SubShader({Pass("", "one")})}, "Tests/S2"));
    const RuntimeShader& form = *first->GetRuntimeShader();
    ASSERT_EQ(form.SubShaderCount(), 3);
    EXPECT_STREQ(form.subShaders[0]->passes[0]->name.c_str(), "one");
    EXPECT_STREQ(form.subShaders[1]->passes[0]->name.c_str(), "two");
    EXPECT_STREQ(form.subShaders[2]->passes[0]->name.c_str(), "three");
    // Only the direct fallback S2 is a dependency, though the subshader of S3 arrives through it.
    EXPECT_EQ(first->GetDependencies().size(), 1u);
    // A shader naming itself as fallback gains nothing: its list is not appended to itself.
    Shader* self = MakeShader(ShaderJson("Tests/Self", {SubShader({Pass("")})}, "Tests/Self"));
    EXPECT_EQ(self->GetRuntimeShader()->SubShaderCount(), 1);
    MakeShader(ShaderJson("Tests/Lost", {SubShader({Pass("")})}, "Tests/Nowhere"));
    EXPECT_TRUE(ShaderOutputCapture::Has("Shader 'Tests/Lost': fallback shader 'Tests/Nowhere' not found\n"));
}

// A use reference is a shader name and a pass name joined by a slash; the shader name holds one
// too, so the last slash divides them. A reference that fails takes its whole subshader along,
// even though the "own" pass beside it is fine, since a subshader short of a pass would draw
// incompletely.
TEST_F(RuntimeShaderTest, AUsePassThatFindsNothingDropsItsSubShader)
{
    MakeShader(ShaderJson("Tests/Library", {SubShader({Pass("", "SHARED")})}));
    const std::string usePass = "{\"type\":\"use\",\"use\":\"Tests/Library/SHARED\"}";
    const std::string missing = "{\"type\":\"use\",\"use\":\"Tests/Library/NOPE\"}";
    // A shader name of 400 letters, to see that a very long one is simply not found.
    const std::string longName = "{\"type\":\"use\",\"use\":\"" + std::string(400, 'n') + "/SHARED\"}";
    Shader* user = MakeShader(ShaderJson("Tests/User", {SubShader({Pass("", "own"), missing}), SubShader({Pass("", "own"), longName}),
                                                    SubShader({Pass("", "own"), usePass})}));
    const RuntimeShader& form = *user->GetRuntimeShader();
    ASSERT_EQ(form.SubShaderCount(), 1);
    ASSERT_EQ(form.subShaders[0]->passes.size(), 2u);
    EXPECT_STREQ(form.subShaders[0]->passes[1]->name.c_str(), "SHARED");
    // The pass is shared, not copied: the library and the user hold one reference each.
    EXPECT_EQ(form.subShaders[0]->passes[1]->refCount.load(), 2);
}

// A lit pass without a light mode is tagged Vertex. A shadow caster loses its offsets only if they
// are exactly 1 and 1; the pair 1 and 2 is kept. With two casters present, the first, at index 1,
// is the one reported.
TEST_F(RuntimeShaderTest, LightingAddsVertexAndShadowCastersLoseTheDefaultOffsets)
{
    Shader* shader = MakeShader(ShaderJson("Tests/Lit", {SubShader({Pass("", "lit", "{\"lighting\":true}"),
                                                                Pass("ShadowCaster", "caster", "{\"offsetFactor\":1,\"offsetUnits\":1}"),
                                                                Pass("ShadowCaster", "other", "{\"offsetFactor\":1,\"offsetUnits\":2}")})}));
    const RuntimeSubShader& subShader = shader->GetRuntimeShader()->GetSubShader(0);
    const ShaderBuiltinTagIds& ids = ShaderTagNames::BuiltinTags();
    EXPECT_EQ(subShader.passes[0]->tags.Find(ids.lightMode), ids.vertex);
    EXPECT_EQ(subShader.passes[1]->state.offsetFactor.value, 0.0f);
    EXPECT_EQ(subShader.passes[1]->state.offsetUnits.value, 0.0f);
    EXPECT_EQ(subShader.passes[2]->state.offsetUnits.value, 2.0f);
    EXPECT_EQ(shader->GetShadowCasterPass(), subShader.passes[1]);
    EXPECT_EQ(shader->GetShadowCasterPassIndex(), 1);
}

TEST_F(RuntimeShaderTest, RemovingAnUnsupportedForwardBasePassTakesTheForwardAddPassesAlong)
{
    // Operation 22 blends only with the advanced-blend capability, which this device lacks.
    const std::string advanced = "{\"blendOp\":22}";
    Shader* shader = MakeShader(ShaderJson("Tests/Forward", {SubShader({Pass("ForwardBase", "base", advanced), Pass("ForwardAdd", "add"),
                                                                    Pass("ShadowCaster", "caster")})}));
    const RuntimeSubShader& subShader = shader->GetRuntimeShader()->GetSubShader(0);
    // The add pass is supported by itself but is of no use without its base. The caster moves from
    // index 2 to 0, so the pass count and the stored caster index have to follow.
    ASSERT_EQ(subShader.passes.size(), 1u);
    EXPECT_STREQ(subShader.passes[0]->name.c_str(), "caster");
    EXPECT_EQ(subShader.passCount, 1);
    EXPECT_EQ(subShader.shadowCasterPass, 0);

    // Losing the Vertex pass costs the first subshader its untagged pass as well, leaving the
    // plain second one. Because something is left, nothing is logged.
    Shader* vertexLit = MakeShader(ShaderJson("Tests/VertexLit", {SubShader({Pass("Vertex", "v", advanced), Pass("", "x")}), SubShader({Pass("")})}));
    EXPECT_EQ(vertexLit->GetRuntimeShader()->SubShaderCount(), 1);
    EXPECT_FALSE(ShaderOutputCapture::Has("Unsupported: 'Tests/VertexLit' - All passes removed"));

    // Here no subshader and no fallback remains, so the shader reports the loss, takes over the
    // default shader and counts as unsupported.
    Shader* none = MakeShader(ShaderJson("Tests/None", {SubShader({Pass("ForwardBase", "b", advanced)})}));
    EXPECT_TRUE(ShaderOutputCapture::Has("Unsupported: 'Tests/None' - All passes removed\n"));
    EXPECT_TRUE(ShaderOutputCapture::Has("Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)"));
    EXPECT_TRUE(ShaderOutputCapture::Has("Unsupported: 'Tests/None' - Setting to default shader.\n"));
    EXPECT_FALSE(none->IsSupported());
}

TEST_F(RuntimeShaderTest, GrabPassesNeedNonPowerOfTwoRenderTextures)
{
    // Set before the shader is built, as support is decided then. The grab pass removes its whole
    // subshader, including the ordinary pass next to it, and the second one takes its place.
    GraphicsCapsInstance().npotSupport2 = 0;
    Shader* shader = MakeShader(ShaderJson("Tests/Grab", {SubShader({"{\"type\":\"grab\"}", Pass("")}), SubShader({Pass("", "kept")})}));
    ASSERT_EQ(shader->GetRuntimeShader()->SubShaderCount(), 1);
    EXPECT_STREQ(shader->GetRuntimeShader()->subShaders[0]->passes[0]->name.c_str(), "kept");
}
}  // namespace
