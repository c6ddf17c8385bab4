/*
 * Builds small shaders from JSON text or hand-altered asset data and checks which compiled variant
 * ends up bound on the test device. A draw sets the global keywords, applies the first pass of the
 * active subshader and reads back the bound vertex code, so a variant is recognised by the text in
 * its code. Other tests go through a material's PreparePass, which may reuse an earlier choice.
 * The device's count of created programs shows when variants are really made. Tests that expect
 * the fallback call MakeErrorShader before the failing shader is loaded.
 */
#include <functional>
#include <iterator>
#include <gtest/gtest.h>
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"

namespace
{
class ShaderVariantTest : public ShaderRuntimeTest
{
protected:
    // Empties the platforms, the three tables and the blob together, so the tables still agree in
    // length. The parsed shader keeps its references to blob entries, which then lead nowhere.
    static void DropBlob(ShaderAssetData& asset)
    {
        asset.platforms.clear();
        asset.offsets.clear();
        asset.compressedLengths.clear();
        asset.decompressedLengths.clear();
        asset.compressedBlob.clear();
    }
    // Applies the first pass with the keywords enabled globally and answers the bound vertex code.
    std::string Draw(Shader* shader, const std::vector<const char*>& keywords)
    {
        // The keyword state outlives a draw; without this, keywords from an earlier call in the
        // same test would take part in the choice.
        gPassShaderState->m_Keywords.Clear();
        for (const char* keyword : keywords)
            gPassShaderState->m_Keywords.Enable(ShaderKeywordNames::IndexForName(keyword));
        RuntimeShader* form = shader->GetRuntimeShader();
        EXPECT_NE(form, nullptr);
        // EXPECT_NE does not stop the function, so the null form has to be caught here. The empty
        // answer makes any check that looks for expected text fail.
        if (form == nullptr || form->subShaders.empty())
            return "";
        form->GetSubShader(form->activeSubShader).passes[0]->Apply(0, nullptr, *gPassShaderState, shader, nullptr, nullptr);
        return device->BoundCode(kShaderStageVertex);
    }
};

TEST_F(ShaderVariantTest, TheBestMatchHasTheMostRequestedKeywordsAndNoOthers)
{
    Shader* shader = MakeShader(FlatShader("Tests/Variants", "CODE", {{}, {"LIGHTMAP_ON"}, {"FOG_LINEAR", "LIGHTMAP_ON", "SHADOWS_SCREEN"}}));
    // The plain variant matches none of the requested keywords and LIGHTMAP_ON matches one. The
    // third matches two but also needs SHADOWS_SCREEN, which was not requested, so it is ruled out
    // and LIGHTMAP_ON wins.
    const std::string code = Draw(shader, {"FOG_LINEAR", "LIGHTMAP_ON"});
    EXPECT_NE(code.find("#define LIGHTMAP_ON"), std::string::npos);
    EXPECT_EQ(code.find("SHADOWS_SCREEN"), std::string::npos);
    EXPECT_EQ(Draw(shader, {}).find("#define"), std::string::npos);
    // Equal scores: the earlier variant.
    Shader* tie = MakeShader(FlatShader("Tests/Tie", "CODE", {{"FOG_LINEAR"}, {"FOG_EXP"}}));
    // Each variant matches one of the two requested keywords, so only their order in the shader
    // decides.
    EXPECT_NE(Draw(tie, {"FOG_LINEAR", "FOG_EXP"}).find("FOG_LINEAR"), std::string::npos);
}

TEST_F(ShaderVariantTest, APreparedMaterialFollowsEveryChangeToWhatItsPassDependsOn)
{
    Shader* shader = MakeShader(FlatShader("Tests/Kept", "KEPT", {{}, {"FOG_LINEAR"}, {"LIGHTMAP_ON"}}));
    Shader* other = MakeShader(FlatShader("Tests/Other", "OTHER"));
    Material* material = MakeMaterial(shader);
    // Prepares through the material rather than through Draw, so that whatever the material keeps
    // between calls is exercised too.
    auto prepare = [&]() {
        EXPECT_GE(material->PreparePass(0, *gPassShaderState), 0);
        return device->BoundCode(kShaderStageVertex);
    };
    // After a change, the bound code must contain the expected text and must not contain the
    // absent one. The absent text catches a stale variant that would also satisfy the first check.
    struct Step
    {
        const char* what;
        std::function<void()> change;
        const char* expected;
        const char* absent;
    };
    // The order matters: the steps share one material and one keyword state, and each starts from
    // what the step before left. The steps with an empty change check that a repeated preparation
    // binds the same code.
    const Step steps[] = {
        {"first", [] {}, "KEPT", "#define"},
        {"unchanged", [] {}, "KEPT", "#define"},
        {"global keyword", [] { gPassShaderState->m_Keywords.Enable(ShaderKeywordNames::IndexForName("FOG_LINEAR")); }, "#define FOG_LINEAR", "LIGHTMAP_ON"},
        {"global keyword cleared", [] { gPassShaderState->m_Keywords.Clear(); }, "KEPT", "#define"},
        {"material keyword", [&] { material->EnableKeyword("LIGHTMAP_ON"); }, "#define LIGHTMAP_ON", "FOG_LINEAR"},
        {"material keyword again", [] {}, "#define LIGHTMAP_ON", "FOG_LINEAR"},
        {"material keyword off", [&] { material->DisableKeyword("LIGHTMAP_ON"); }, "KEPT", "#define"},
        {"other shader", [&] { material->SetShader(other); }, "OTHER", "KEPT"},
        {"shader back", [&] { material->SetShader(shader); }, "KEPT", "OTHER"},
    };
    for (const Step& step : steps)
    {
        step.change();
        const std::string code = prepare();
        EXPECT_NE(code.find(step.expected), std::string::npos) << step.what;
        EXPECT_EQ(code.find(step.absent), std::string::npos) << step.what;
    }
    // A variant dropped from the shader is never bound from what the material kept.
    material->EnableKeyword("FOG_LINEAR");
    // Makes the material choose and keep the FOG_LINEAR variant before that variant is removed
    // below.
    prepare();
    ShaderPass* pass = shader->GetRuntimeShader()->GetSubShader(0).passes[0];
    dynamic_array<ShaderKeywordSet> dropped(kMemTempAlloc);
    // Index 1 is FOG_LINEAR, the second variant in the list the shader was built from. Its keyword
    // set is what identifies it for removal in each stage's program.
    dropped.push_back(pass->state.programs[kShaderStageVertex]->GetKeywordSet(1));
    for (ShaderProgram* program : pass->state.programs)
        if (program != nullptr)
            program->RemoveSubPrograms(dropped);
    // Called after the removal, so that the next preparation has to choose again from the variants
    // that remain.
    pass->state.ForgetSelection();
    EXPECT_EQ(prepare().find("FOG_LINEAR"), std::string::npos);
}

TEST_F(ShaderVariantTest, VariantsOfAnotherTierAreLeftOut)
{
    ShaderAssetData asset;
    // The keyword variant has tier 1 and the plain one tier 3. One variant is left after loading,
    // and since a draw with FOG_LINEAR does not bind that keyword's code, it is the plain one.
    BuildAsset("{\"name\":\"Tests/Tiers\",\"subshaders\":[{\"passes\":[{\"glsl\":\"T\",\"variants\":[{\"keywords\":[\"FOG_LINEAR\"],\"tier\":1},"
               "{\"keywords\":[],\"tier\":3}]}]}]}",
               asset);
    Shader* shader = MakeShaderFromAsset(asset);
    ShaderPass* pass = shader->GetRuntimeShader()->GetSubShader(0).passes[0];
    // An ASSERT, because the next lines dereference the program.
    ASSERT_NE(pass->state.programs[kShaderStageVertex], nullptr);
    EXPECT_EQ(pass->state.programs[kShaderStageVertex]->SubProgramCount(), 1);
    EXPECT_EQ(Draw(shader, {"FOG_LINEAR"}).find("FOG_LINEAR"), std::string::npos);
}

TEST_F(ShaderVariantTest, AnUnsupportedVariantIsNeverChosenAgain)
{
    MakeErrorShader();
    Shader* shader = MakeShader(FlatShader("Tests/Refused", "CODE", {{}, {"FOG_LINEAR"}}));
    // The second variant's code is refused by the device once it is first needed.
    ShaderPass* pass = shader->GetRuntimeShader()->GetSubShader(0).passes[0];
    // Replacing the bytes in place works because no program has been made from this variant yet;
    // after its first use the change would come too late.
    SubProgram* refused = pass->state.programs[kShaderStageVertex]->GetSubProgram(1);
    refused->code.resize_uninitialized(0);
    for (char c : std::string("UNSUPPORTED"))
        refused->code.push_back(uint8_t(c));
    // The refused variant scores best, so the draw has to drop it and settle for the plain one.
    EXPECT_EQ(Draw(shader, {"FOG_LINEAR"}).find("FOG_LINEAR"), std::string::npos);
    // Counted after the refusal, so the comparison at the end shows that neither of the later
    // draws makes a program, not even a failed attempt.
    const int created = device->programsCreated;
    EXPECT_EQ(Draw(shader, {"FOG_LINEAR"}).find("UNSUPPORTED"), std::string::npos);
    // The extra keyword gives a request not seen before, so the answer cannot come from the cache:
    // scoring itself has to skip the refused variant.
    EXPECT_EQ(Draw(shader, {"FOG_LINEAR", "FOG_EXP"}).find("UNSUPPORTED"), std::string::npos);
    EXPECT_EQ(device->programsCreated, created);
}

TEST_F(ShaderVariantTest, WhenNoVariantCanRunTheErrorShaderDrawsAndTheShaderIsRepaired)
{
    MakeErrorShader();
    ShaderAssetData asset;
    BuildAsset(FlatShader("Tests/AllRefused", "UNSUPPORTED", {{}, {"FOG_LINEAR"}, {"FOG_EXP"}}), asset);
    Shader* shader = MakeShaderFromAsset(asset);
    ASSERT_TRUE(shader->IsSupported());   // the first variant is made at load, later ones when chosen
    // FOG_LINEAR is refused first, then the plain variant; FOG_EXP was not requested and cannot
    // stand in, so nothing is left but the error shader.
    EXPECT_NE(Draw(shader, {"FOG_LINEAR"}).find("ERROR"), std::string::npos);
    // Support is checked only once the queued fixups have run: from then on the shader reports
    // itself unsupported and answers with the default form.
    Shader::ProcessQueuedShaderFixups();
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_EQ(shader->GetRuntimeShader(), GetDefaultShaderForm());
}

TEST_F(ShaderVariantTest, TenRefusedChoicesInARowGiveTheErrorShader)
{
    MakeErrorShader();
    // Twelve variants the device refuses, each matching one requested keyword equally well: every choice
    // is refused and chosen again, and the tenth restart gives up.
    static const char* const kKeywords[] = {"K_A", "K_B", "K_C", "K_D", "K_E", "K_F", "K_G", "K_H", "K_I", "K_J", "K_K", "K_L"};
    std::vector<std::vector<std::string>> variants;
    for (const char* keyword : kKeywords)
        variants.push_back({keyword});
    ShaderAssetData asset;
    BuildAsset(FlatShader("Tests/TwelveRefused", "UNSUPPORTED", variants), asset);
    // Taken after the error shader is made, so that programs made while loading it are not
    // counted.
    const int before = device->programsCreated;
    Shader* shader = MakeShaderFromAsset(asset);
    // All twelve keywords are requested at once, so each variant scores one and a refusal always
    // leaves another equal candidate.
    EXPECT_NE(Draw(shader, std::vector<const char*>(std::begin(kKeywords), std::end(kKeywords))).find("ERROR"), std::string::npos);
    // Each stage's first choice and ten restarts' were made, the rest never.
    EXPECT_EQ(device->programsCreated - before, 12);
}

TEST_F(ShaderVariantTest, LoadingMakesNoProgramEachVariantIsMadeWhenADrawFirstChoosesIt)
{
    const int before = device->programsCreated;
    Shader* shader = MakeShader(FlatShader("Tests/Lazy", "LAZY", {{}, {"FOG_LINEAR"}, {"LIGHTMAP_ON"}}));
    EXPECT_EQ(device->programsCreated, before);
    EXPECT_TRUE(shader->IsSupported());
    struct Choice
    {
        std::vector<const char*> keywords;
        const char* bound;
        int made;  // programs made by this draw: one per stage the first time a variant is chosen, none after
    };
    // The draws run in this order on one shader, so a variant chosen before costs nothing when it
    // comes back: the plain one costs 2 programs once, then 0 on both later draws. LIGHTMAP_ON is
    // never requested and never made.
    const Choice choices[] = {
        {{}, "LAZY", 2},
        {{}, "LAZY", 0},
        {{"FOG_LINEAR"}, "#define FOG_LINEAR", 2},
        {{}, "LAZY", 0},
        {{"FOG_LINEAR"}, "#define FOG_LINEAR", 0},
    };
    for (const Choice& choice : choices)
    {
        // Read anew for each draw, so the difference counts that draw alone.
        const int made = device->programsCreated;
        EXPECT_NE(Draw(shader, choice.keywords).find(choice.bound), std::string::npos) << choice.bound;
        EXPECT_EQ(device->programsCreated - made, choice.made) << choice.bound;
    }
}

TEST_F(ShaderVariantTest, AMissingBlobEntryIsReportedAndItsEmptyVariantFallsBackToTheErrorShader)
{
    MakeErrorShader();
    ShaderAssetData asset;
    BuildAsset(FlatShader("Tests/NoBlob", "CODE"), asset);
    // Dropped after the asset is built: its variants still name blob entries, but there is no blob
    // to find them in.
    DropBlob(asset);
    Shader* shader = MakeShaderFromAsset(asset);
    EXPECT_TRUE(ShaderOutputCapture::Has("Failed to find expected binary shader data in 'Tests/NoBlob'."));
    Draw(shader, {});
    EXPECT_NE(device->BoundCode(kShaderStageVertex).find("ERROR"), std::string::npos);
}

TEST_F(ShaderVariantTest, UnequalBlobTablesAndUnreadableEntriesAreReported)
{
    MakeErrorShader();
    ShaderAssetData unequal;
    BuildAsset(FlatShader("Tests/Unequal", "CODE"), unequal);
    // One offset more than there are lengths. The tables are then not used at all, which is why
    // the missing data message follows the one about the lengths.
    unequal.offsets.push_back(0);
    Shader* shader = MakeShaderFromAsset(unequal);
    EXPECT_TRUE(ShaderOutputCapture::Has("Shader 'Tests/Unequal': the compiled program tables have unequal lengths"));
    EXPECT_TRUE(ShaderOutputCapture::Has("Failed to find expected binary shader data in 'Tests/Unequal'."));
    EXPECT_NE(Draw(shader, {}).find("ERROR"), std::string::npos);

    // A table whose one entry lacks its magic.
    ShaderAssetData broken;
    BuildAsset(FlatShader("Tests/Broken", "CODE"), broken);
    // Clears the good tables first, so that the platform added below is the only source of program
    // data.
    DropBlob(broken);
    std::vector<uint8_t> table;
    // The entry exists but holds 64 zero bytes, so the lookup succeeds and the reading fails. That
    // gives a different message from the one for a missing entry.
    WriteShaderBlobTable({std::vector<uint8_t>(64, 0)}, table);
    ASSERT_TRUE(broken.AddPlatform(9, table));
    MakeShaderFromAsset(broken);
    EXPECT_TRUE(ShaderOutputCapture::Has("Failed to load GpuProgram from binary shader data in 'Tests/Broken'."));
}

TEST_F(ShaderVariantTest, AShaderOfAnotherProgramTypeDrawsWithTheErrorShader)
{
    MakeErrorShader();
    MakeShader("{\"name\":\"Tests/Metal\",\"subshaders\":[{\"passes\":[{\"glsl\":\"M\",\"variants\":[{\"type\":9}]}]}]}");
    // Looked up by name, which shows that a shader that cannot run is still registered and can be
    // given to a material.
    Shader* found = FindShaderByName("Tests/Metal");
    ASSERT_NE(found, nullptr);
    EXPECT_FALSE(found->IsSupported());
    Material* material = MakeMaterial(found);
    material->PreparePass(0, *gPassShaderState);
    EXPECT_NE(device->BoundCode(kShaderStageVertex).find("ERROR"), std::string::npos);
}

TEST_F(ShaderVariantTest, MoreTextureParametersThanUnitsRefuseTheVariant)
{
    ShaderAssetData asset;
    BuildAsset(FlatShader("Tests/Textures", "CODE"), asset);
    SerializedPass& pass = asset.parsed.m_SubShaders[0].m_Passes[0];
    for (int stage = 1; stage <= 2; ++stage)
    {
        SerializedSubProgram& variant = pass.programs[stage].m_SubPrograms[0];
        // Without a blob index the variant is built from the serialized fields set here, so the
        // parameters added by hand count. The single byte of code keeps it from being empty.
        variant.m_BlobIndex = kSubProgramNoBlob;
        variant.m_ProgramCode.push_back('x');
        // Stage 1 gets units 0 to 8, nine textures and one too many; stage 2 gets exactly eight,
        // the limit itself, which must not be reported.
        for (int unit = 0; unit < (stage == 1 ? 9 : 8); ++unit)
            variant.AddTextureParam(("_Tex" + std::to_string(unit)).c_str(), unit, -1, 2);
    }
    Shader* shader = MakeShaderFromAsset(asset);
    EXPECT_TRUE(ShaderOutputCapture::Has("Shader 'Tests/Textures' uses 9 texture parameters, more than the 8 supported by the current graphics device."));
    EXPECT_FALSE(ShaderOutputCapture::Has("uses 8 texture parameters"));
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_TRUE(ShaderOutputCapture::Has("Unsupported: 'Tests/Textures' - Setting to default shader.\n"));
}

TEST_F(ShaderVariantTest, ChannelSourcesOutsideTheEightChannelsAreRefused)
{
    ShaderAssetData asset;
    BuildAsset(FlatShader("Tests/Channels", "CODE"), asset);
    for (int stage = 1; stage <= 2; ++stage)
    {
        SerializedSubProgram& variant = asset.parsed.m_SubShaders[0].m_Passes[0].programs[stage].m_SubPrograms[0];
        variant.m_BlobIndex = kSubProgramNoBlob;
        variant.m_ProgramCode.push_back('x');
        // The source 40 lies outside the eight channels; the message names source and target in
        // this order.
        variant.m_Channels.m_Channels.push_back(ShaderBindChannel{40, 12});
    }
    Shader* shader = MakeShaderFromAsset(asset);
    EXPECT_TRUE(ShaderOutputCapture::Has("Invalid channel binding (40 to 12)"));
    EXPECT_FALSE(shader->IsSupported());
    // Both stages found the same binding: the shader keeps the problem once.
    ASSERT_EQ(shader->GetErrors().size(), 1u);
    const ShaderError& error = *shader->GetErrors().begin();
    EXPECT_STREQ(error.message.c_str(), "Invalid channel binding (40 to 12)");
    EXPECT_FALSE(error.warning);
    EXPECT_EQ(error.line, -1);
}

TEST_F(ShaderVariantTest, AProgramWithoutVariantsMakesItsPassUnsupported)
{
    ShaderAssetData asset;
    // The only variant has tier 1, which is left out at load as in the tier test above, so the
    // pass's programs end up without variants.
    BuildAsset("{\"name\":\"Tests/Empty\",\"subshaders\":[{\"passes\":[{\"glsl\":\"T\",\"variants\":[{\"tier\":1}]}]}]}", asset);
    Shader* shader = MakeShaderFromAsset(asset);
    EXPECT_FALSE(shader->IsSupported());
    // Without a light mode the pass takes its whole subshader with it.
    EXPECT_TRUE(ShaderOutputCapture::Has("Unsupported: 'Tests/Empty' - Pass '' has no vertex shader\n"));
    EXPECT_FALSE(ShaderOutputCapture::Has("All passes removed"));
}

TEST_F(ShaderVariantTest, TheCacheAnswersARepeatedRequestWithoutScoring)
{
    Shader* shader = MakeShader(FlatShader("Tests/Cache", "CODE", {{}, {"FOG_LINEAR"}}));
    ShaderProgram* program = shader->GetRuntimeShader()->GetSubShader(0).passes[0]->state.programs[kShaderStageVertex];
    ShaderKeywordSet requested;
    requested.Enable(ShaderKeywordNames::IndexForName("FOG_LINEAR"));
    int status = 0;
    // The first search scores the variants and leaves its answer in the cache under the requested
    // keywords.
    SubProgram* first = program->FindSubProgram(requested, nullptr, status);
    program->MarkKeywordsUnsupported(first->keywords);   // scoring would now skip it; the cache still answers
    // A second scoring would have to pass over the marked variant and answer the plain one, so the
    // same pointer proves that the cache was used.
    EXPECT_EQ(program->FindSubProgram(requested, nullptr, status), first);
    EXPECT_EQ(status, kFindSubProgramOk);
}
}  // namespace
