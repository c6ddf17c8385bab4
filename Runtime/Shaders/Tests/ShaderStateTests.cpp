/*
 * Drives materials and single passes against the recording device and compares what arrives there
 * with the pass description. In the state tests a material's float values go through PreparePass
 * into blend, depth, raster and stencil descriptions, which the device appends to its lists and
 * numbers from one. The grab tests send passes through GrabPool, whose hooks and counters are
 * static and therefore shared between tests. Each test that installs the pool ends by releasing
 * the grabbed textures and resetting the hooks.
 */
#include <gtest/gtest.h>
#include "Runtime/Shaders/GrabPass.h"
#include "Runtime/Shaders/ShaderPropertyFetch.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"

namespace
{
class ShaderStateTest : public ShaderRuntimeTest
{
protected:
    // A shader whose one pass binds its states to the properties named in state; properties lists the
    // shader's float properties with their defaults.
    Shader* StateShader(const std::string& name, const std::string& state, const std::vector<std::pair<std::string, float>>& properties)
    {
        // Builds the JSON property array; the comma goes in front of an entry unless the list is
        // still empty, so no properties give a plain [].
        std::string list;
        for (const auto& property : properties)
            list += (list.empty() ? "" : ",") + std::string("{\"name\":\"") + property.first + "\",\"type\":\"float\",\"value\":" +
                    std::to_string(property.second) + "}";
        return MakeShader("{\"name\":\"" + name + "\",\"properties\":[" + list + "],\"subshaders\":[{\"passes\":[{\"glsl\":\"S\",\"state\":" + state +
                          "}]}]}");
    }
    // The reference points into the shader's runtime form, so it is usable only while the shader
    // keeps that form.
    ShaderPass& FirstPass(Shader* shader) { return *shader->GetRuntimeShader()->GetSubShader(0).passes[0]; }
};

TEST_F(ShaderStateTest, BoundStateValuesAreTruncatedAndClamped)
{
    Shader* shader = StateShader("Tests/Clamp", "{\"zTest\":\"[_ZTest]\",\"colorMask\":\"[_Mask]\",\"blendOp\":\"[_Op]\",\"cull\":\"[_Cull]\"}",
                                 {{"_ZTest", 9.7f}, {"_Mask", 255.0f}, {"_Op", 40.0f}, {"_Cull", -3.0f}});
    Material* material = MakeMaterial(shader);
    ASSERT_GE(material->PreparePass(0, *gPassShaderState), 0);
    ASSERT_FALSE(device->depths.empty());
    // 9.7 truncates to 9 and is then cut to the upper limit 8. The same path turns the mask 255
    // into 15, the operation 40 into 35 and the cull mode -3 into 0.
    EXPECT_EQ(device->depths.back().depthFunc, 8);
    EXPECT_EQ(device->blends.back().renderTargetWriteMask[0], 15);
    EXPECT_EQ(device->blends.back().blendOp[0], 35);
    EXPECT_EQ(device->rasters.back().cullMode, 0);
    // State handles are one-based positions in the device's list, so equality with the size means
    // that the newest depth state is the one bound.
    EXPECT_EQ(device->boundDepth, device->depths.size());
    // The shader declares all four names, so the states can be made from the material's values
    // ahead of the draw.
    EXPECT_FALSE(FirstPass(shader).state.perDrawState);
}

TEST_F(ShaderStateTest, SeparateAlphaFactorsReachTheDeviceOnEveryTarget)
{
    // SrcAlpha OneMinusSrcAlpha for colour, One Zero for alpha, the alpha operation bound to a property.
    Shader* shader = StateShader("Tests/AlphaBlend", "{\"blend\":[\"SrcAlpha\",\"OneMinusSrcAlpha\",\"One\",\"Zero\"],\"blendOpAlpha\":\"[_AlphaOp]\"}",
                                 {{"_AlphaOp", 2.0f}});
    Material* material = MakeMaterial(shader);
    ASSERT_GE(material->PreparePass(0, *gPassShaderState), 0);
    ASSERT_FALSE(device->blends.empty());
    const GfxBlendState& blend = device->blends.back();
    // The description gives one blend setting for the pass; all eight targets must receive it, not
    // just target 0.
    for (int t = 0; t < 8; ++t)
    {
        EXPECT_EQ(blend.srcBlend[t], 5) << t;
        EXPECT_EQ(blend.dstBlend[t], 10) << t;
        EXPECT_EQ(blend.srcBlendAlpha[t], 1) << t;
        EXPECT_EQ(blend.dstBlendAlpha[t], 0) << t;
        // No colour operation is described, so it stays at 0 while the bound 2 reaches only the
        // alpha operation.
        EXPECT_EQ(blend.blendOp[t], 0) << t;
        EXPECT_EQ(blend.blendOpAlpha[t], 2) << t;
    }
}

TEST_F(ShaderStateTest, EqualStateValuesShareOneStateSet)
{
    Shader* shader = StateShader("Tests/Share", "{\"zTest\":\"[_ZTest]\"}", {{"_ZTest", 4.0f}});
    Material* a = MakeMaterial(shader);
    Material* b = MakeMaterial(shader);
    // Counted after both materials exist, so that the comparison below sees only what the changed
    // value adds.
    const size_t sets = FirstPass(shader).state.StateSetCount();
    EXPECT_EQ(a->GetSharedData()->m_StateHash, b->GetSharedData()->m_StateHash);
    // Both materials shared the set for 4 until here; the new value 6 needs a second set for b and
    // must leave a's alone.
    b->AssignFloat(ShaderPropertyIdForName("_ZTest"), 6.0f);
    b->PreparePass(0, *gPassShaderState);
    EXPECT_EQ(FirstPass(shader).state.StateSetCount(), sets + 1);
    EXPECT_EQ(device->depths.back().depthFunc, 6);
    a->PreparePass(0, *gPassShaderState);
    // Looks up the bound state by its one-based number. The last list entry would be the wrong one
    // to check, since it can still be b's state with 6 when a goes back to the existing set for 4.
    EXPECT_EQ(device->depths[device->boundDepth - 1].depthFunc, 4);
}

TEST_F(ShaderStateTest, APreparedMaterialBindsTheStatesOfItsCurrentValues)
{
    Shader* shader = StateShader("Tests/KeptState", "{\"zTest\":\"[_ZTest]\"}", {{"_ZTest", 4.0f}});
    Material* material = MakeMaterial(shader);
    const int32_t id = ShaderPropertyIdForName("_ZTest");
    // The sequence covers the starting value, a change, a repeat, a return to an earlier value and
    // a fresh one. A material that kept its first state, or failed to go back to an older one,
    // would bind the wrong depth function at one of these steps.
    for (float value : {4.0f, 6.0f, 6.0f, 4.0f, 3.0f})
    {
        material->AssignFloat(id, value);
        ASSERT_GE(material->PreparePass(0, *gPassShaderState), 0);
        EXPECT_EQ(device->depths[device->boundDepth - 1].depthFunc, int(value)) << value;
    }
}

TEST_F(ShaderStateTest, AStatePropertyTheShaderDoesNotDeclareMakesStatesAtEveryApply)
{
    Shader* shader = StateShader("Tests/PerDraw", "{\"blendOp\":\"[_Undeclared]\"}", {});
    // Without a declaration the material has no value of its own to build from, so the pass is
    // marked to make its states per draw.
    ASSERT_TRUE(FirstPass(shader).state.perDrawState);
    ASSERT_EQ(shader->GetRuntimeShader()->stateProperties.size(), 1u);
    Material* material = MakeMaterial(shader);
    // Taken after the material is made, so blend states created during its construction do not
    // count.
    const size_t before = device->blends.size();
    material->PreparePass(0, *gPassShaderState);
    material->PreparePass(0, *gPassShaderState);
    // Two applies with nothing changed in between still create two blend states: a per-draw pass
    // does not reuse the previous one.
    EXPECT_EQ(device->blends.size(), before + 2);
}

// Calls CreateDeviceStates directly with no property sheets, so the plain values in the state are
// what reaches the device.
TEST_F(ShaderStateTest, StencilOperationsFollowTheCulledFaces)
{
    ShaderState state;
    state.culling.value = 2;
    state.stencilOp[kStencilComp].value = 3;
    state.stencilOp[kStencilPass].value = 2;
    state.stencilOpBack[kStencilComp].value = 6;
    DeviceStateSet set;
    state.CreateDeviceStates(*device, nullptr, nullptr, set);
    const GfxStencilState& stencil = device->stencils.back();
    EXPECT_TRUE(stencil.enabled);
    // With culling at 2 the front settings (3 and 2) land in the front fields and the back
    // comparison (6) in the back field, without either replacing the other.
    EXPECT_EQ(stencil.funcFront, 3);
    EXPECT_EQ(stencil.passFront, 2);
    EXPECT_EQ(stencil.funcBack, 6);
    // A state with no stencil setting changed must leave the stencil test off.
    ShaderState plain;
    plain.CreateDeviceStates(*device, nullptr, nullptr, set);
    EXPECT_FALSE(device->stencils.back().enabled);
}

TEST_F(ShaderStateTest, LookupsAnswerDefaultsWithTheirSource)
{
    ShaderPropertySheet sheet(kMemShader);
    sheet.StoreFloat(ShaderPropertyIdForName("_Here"), 0, 2.5f);
    // The first sheet is null here, which the lookup skips; the answer names the second sheet as
    // its source.
    const PropertyFetch found = FetchShaderFloat(nullptr, &sheet, ShaderPropertyIdForName("_Here"));
    EXPECT_EQ(found.source, kFetchSecondSheet);
    EXPECT_EQ(FetchedFloat(found), 2.5f);
    const PropertyFetch missing = FetchShaderFloat(&sheet, nullptr, ShaderPropertyIdForName("_Gone"));
    // A valid id that is in no sheet reports not found, whereas the id -1 below reports that there
    // was no property to look for. Both cases are told apart by the source, not by the value.
    EXPECT_EQ(missing.source, kFetchNotFound);
    EXPECT_EQ(FetchedFloat(missing), 0.0f);
    EXPECT_EQ(FetchShaderFloat(&sheet, nullptr, -1).source, kFetchNoProperty);
    const PropertyFetch matrix = FetchShaderMatrix(&sheet, nullptr, ShaderPropertyIdForName("_Gone"));
    // A missing matrix answers a default that begins 1, 0 as an identity matrix does, so the value
    // pointer can be read without checking the source first.
    EXPECT_EQ(static_cast<const float*>(matrix.value)[0], 1.0f);
    EXPECT_EQ(static_cast<const float*>(matrix.value)[1], 0.0f);
}

TEST_F(ShaderStateTest, ApplyAnswersTheVertexChannelMaskAndGrabsAnswerAllBits)
{
    Shader* shader = MakeShader(FlatShader("Tests/Mask", "CODE"));
    EXPECT_EQ(FirstPass(shader).Apply(0, nullptr, *gPassShaderState, shader, nullptr, nullptr), 13u);
    EXPECT_EQ(device->shaderBinds, 1);
    ShaderPass grab(kShaderPassGrab);
    SubProgram* outputs[kShaderStageCount];
    // The outputs start as a non-null dummy pointer, so the check below proves that Apply cleared
    // each stage and did not merely leave it untouched. The dummy must not be dereferenced.
    for (SubProgram*& output : outputs)
        output = reinterpret_cast<SubProgram*>(1);
    EXPECT_EQ(grab.Apply(0, nullptr, *gPassShaderState, shader, nullptr, outputs), 0xFFFFFFFFu);
    for (SubProgram* output : outputs)
        EXPECT_EQ(output, nullptr);
}

struct GrabPool
{
    static inline int taken = 0;
    static inline int released = 0;
    static bool Camera(float& x, float& y, float& width, float& height)
    {
        // Starts two columns left of the target, so that clipping can be tested: of 64 columns, 62
        // remain.
        x = -2.0f;
        y = 0.0f;
        width = 64.0f;
        height = 32.0f;
        return true;
    }
    static bool Take(int width, int height, const char* name, GrabTexture& out)
    {
        EXPECT_STREQ(name, "GrabPass Temp");
        // The counter rises before use, so the ids run 101, 102 and so on, and the surface handles
        // below match them as 0x1001, 0x1002. These are only distinct non-null numbers, not
        // surfaces that can be read.
        out.textureID = 100 + ++taken;
        out.width = width;
        out.height = height;
        if (withSurfaces)
            out.color = reinterpret_cast<RenderSurfaceHandle>(uintptr_t(0x1000 + taken));
        return true;
    }
    static inline bool withSurfaces = false;
    static void Release(const GrabTexture&) { ++released; }
    // Counts from zero with this pool behind the grab hooks.
    static GrabPassHooks& Install(bool surfaces)
    {
        // Only the counters and the surface flag restart. The hooks are returned by reference, so
        // a test restores them by assigning a default GrabPassHooks.
        taken = released = 0;
        withSurfaces = surfaces;
        GrabPassHooks& hooks = GetGrabPassHooks();
        hooks.currentCameraRect = &Camera;
        hooks.takeTemporaryTexture = &Take;
        hooks.releaseTemporaryTexture = &Release;
        return hooks;
    }
};

TEST_F(ShaderStateTest, ANamedGrabCopiesOncePerFrameAnUnnamedOneEachTime)
{
    GrabPassHooks& hooks = GrabPool::Install(false);
    ShaderPass named(kShaderPassGrab);
    named.grabTextureName = ShaderPropertyIdForName("_Background");
    ShaderPass unnamed(kShaderPassGrab);
    Shader* shader = MakeShader(FlatShader("Tests/Grabs", "CODE"));
    for (int i = 0; i < 2; ++i)
    {
        named.Apply(0, nullptr, *gPassShaderState, shader, nullptr, nullptr);
        unnamed.Apply(0, nullptr, *gPassShaderState, shader, nullptr, nullptr);
    }
    // Over two rounds the named pass copies once and the unnamed pass twice, which makes 3 copies
    // into 3 textures.
    EXPECT_EQ(device->grabs, 3);
    EXPECT_EQ(GrabPool::taken, 3);
    EXPECT_EQ(GrabPool::released, 1);   // the first unnamed texture went back when the second was taken
    EXPECT_GE(gPassShaderState->m_GlobalProperties->FindTextureOffset(named.grabTextureName), 0);
    EXPECT_GE(gPassShaderState->m_GlobalProperties->FindTextureOffset(ShaderPropertyIdForName("_GrabTexture")), 0);
    // Gives back the two textures still held, the named one and the second unnamed one, which
    // raises the count from 1 to 3.
    ReleaseGrabTextures();
    EXPECT_EQ(GrabPool::released, 3);
    hooks = GrabPassHooks();
}

TEST_F(ShaderStateTest, TheDefaultGrabTextureIsPublishedUnderItsIdAfterTheNamesRestart)
{
    GrabPassHooks& hooks = GrabPool::Install(false);
    ShaderPass unnamed(kShaderPassGrab);
    Shader* shader = MakeShader(FlatShader("Tests/GrabRestart", "CODE"));
    unnamed.Apply(0, nullptr, *gPassShaderState, shader, nullptr, nullptr);
    const int32_t before = ShaderPropertyIdForName("_GrabTexture");
    // Numbered again, another name first: the default grab texture now has another id.
    ShaderPropertyNames::Cleanup();
    ShaderPropertyNames::Initialize();
    // Claims an id first so that _GrabTexture cannot get its former number again.
    ShaderPropertyIdForName("_TakesTheOldNumber");
    const int32_t after = ShaderPropertyIdForName("_GrabTexture");
    // Guards the premise: with equal ids the lookup below would succeed even if the pass had kept
    // the id from before the restart.
    ASSERT_NE(before, after);
    unnamed.Apply(0, nullptr, *gPassShaderState, shader, nullptr, nullptr);
    EXPECT_GE(gPassShaderState->m_GlobalProperties->FindTextureOffset(after), 0);
    ReleaseGrabTextures();
    hooks = GrabPassHooks();
}

TEST_F(ShaderStateTest, ACacheReservesGrabsWhileTheListIsBuiltAndCapturesAtTheFirstApply)
{
    GrabPassHooks& hooks = GrabPool::Install(true);
    Shader* shader = MakeShader(FlatShader("Tests/CachedGrabs", "CODE"));
    ShaderPass named(kShaderPassGrab);
    named.grabTextureName = ShaderPropertyIdForName("_Behind");
    ShaderPass sameName(kShaderPassGrab);
    sameName.grabTextureName = named.grabTextureName;
    ShaderPass unnamed(kShaderPassGrab);
    {
        // The scope ends this cache before the next one is built, which shows what outlives a
        // cache within the frame.
        GrabPassCache cache(kMemShader);
        // Building the list: each grab reserved once, nothing captured, the textures already published.
        EXPECT_TRUE(cache.PrepareGrabPass(named.grabTextureName));
        EXPECT_TRUE(cache.PrepareGrabPass(sameName.grabTextureName));
        EXPECT_TRUE(cache.PrepareGrabPass(unnamed.grabTextureName));
        // Three reservations take two textures, because named and sameName share one id.
        EXPECT_EQ(GrabPool::taken, 2);
        EXPECT_EQ(device->grabs, 0);
        EXPECT_GE(gPassShaderState->m_GlobalProperties->FindTextureOffset(named.grabTextureName), 0);
        // The camera's rectangle starts at x = -2: two columns are lost and the copy starts at 0.
        const GrabTextureSheet* reserved = cache.Find(named.grabTextureName);
        ASSERT_NE(reserved, nullptr);
        EXPECT_EQ(reserved->x, 0);
        EXPECT_EQ(reserved->width, 62);
        EXPECT_EQ(reserved->flags, 0u);
        EXPECT_EQ(cache.Find(ShaderPropertyIdForName("_GrabTexture"))->flags, uint32_t(GrabTextureSheet::kDefaultTexture));

        // Drawing: the named texture is copied at its first apply only, the default one at every apply.
        for (int i = 0; i < 2; ++i)
        {
            named.Apply(0, nullptr, *gPassShaderState, shader, &cache, nullptr);
            sameName.Apply(0, nullptr, *gPassShaderState, shader, &cache, nullptr);
        }
        // Four applies of the shared name give one copy: the first sets the captured mark and the
        // other three find it.
        EXPECT_EQ(device->grabs, 1);
        EXPECT_EQ(device->lastGrab[0], 0);
        EXPECT_EQ(device->lastGrab[2], 62);
        EXPECT_EQ(device->lastGrab[3], 32);
        unnamed.Apply(0, nullptr, *gPassShaderState, shader, &cache, nullptr);
        unnamed.Apply(0, nullptr, *gPassShaderState, shader, &cache, nullptr);
        // Each of the two unnamed applies copies again, 1 + 2 = 3, but into the texture reserved
        // earlier, so the number taken stays at 2.
        EXPECT_EQ(device->grabs, 3);
        EXPECT_EQ(GrabPool::taken, 2);
    }
    {
        // A later loop of the same frame finds the named texture taken and captured: it is not copied again.
        GrabPassCache cache(kMemShader);
        EXPECT_TRUE(cache.PrepareGrabPass(named.grabTextureName));
        // The mark was set through the first cache, which is gone by now; it stays with the
        // frame's texture until ReleaseGrabTextures.
        EXPECT_EQ(cache.Find(named.grabTextureName)->flags, uint32_t(GrabTextureSheet::kCaptured));
        named.Apply(0, nullptr, *gPassShaderState, shader, &cache, nullptr);
        EXPECT_EQ(device->grabs, 3);
    }
    ReleaseGrabTextures();
    EXPECT_EQ(GrabPool::released, 2);
    // A texture without a colour surface cannot be grabbed into.
    GrabPool::withSurfaces = false;
    {
        GrabPassCache cache(kMemShader);
        EXPECT_FALSE(cache.PrepareGrabPass(named.grabTextureName));
        // Applying after a refused reservation is allowed and copies nothing, so the count stays
        // at 3.
        named.Apply(0, nullptr, *gPassShaderState, shader, &cache, nullptr);
        EXPECT_EQ(device->grabs, 3);
    }
    ReleaseGrabTextures();
    hooks = GrabPassHooks();
}
TEST_F(ShaderStateTest, AMaterialReservesItsGrabsAheadAndGrabsThroughTheCacheWhenDrawn)
{
    GrabPassHooks& hooks = GrabPool::Install(true);
    // Pass 0 is a named grab, pass 1 an unnamed grab and pass 2 the one that draws.
    Shader* shader = MakeShader("{\"name\":\"Tests/GrabThenDraw\",\"subshaders\":[{\"passes\":[{\"type\":\"grab\",\"texture\":\"_Behind\"},"
                                "{\"type\":\"grab\"},{\"glsl\":\"S\"}]}]}");
    Material* material = MakeMaterial(shader);
    ASSERT_EQ(material->PassCount(), 3);
    {
        GrabPassCache cache(kMemShader);
        // Counts the grab passes reserved, not the passes of the material, and copies nothing yet.
        EXPECT_EQ(material->PrepareGrabPasses(cache), 2);
        EXPECT_EQ(device->grabs, 0);
        for (int draw = 0; draw < 2; ++draw)
        {
            // A grab pass does its copy as a side effect and answers -1, as there is nothing to
            // draw with it; only pass 2 gives a result of 0 or more.
            EXPECT_EQ(material->PreparePass(0, *gPassShaderState, -1, nullptr, &cache), -1);
            EXPECT_EQ(material->PreparePass(1, *gPassShaderState, -1, nullptr, &cache), -1);
            EXPECT_GE(material->PreparePass(2, *gPassShaderState, -1, nullptr, &cache), 0);
        }
        // The named texture is copied at its first apply, the default one at each; both were taken once.
        EXPECT_EQ(device->grabs, 3);
        EXPECT_EQ(GrabPool::taken, 2);
    }
    ReleaseGrabTextures();
    EXPECT_EQ(GrabPool::released, 2);
    // The flag is static and would otherwise remain set after this test.
    GrabPool::withSurfaces = false;
    hooks = GrabPassHooks();
}
}  // namespace
