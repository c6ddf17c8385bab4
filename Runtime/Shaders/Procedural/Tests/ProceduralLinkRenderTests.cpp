// Linking and rendering through the kit: materials of one link key share a link with their uids renamed, a stored
// block replaces the link, a failed selection drops only its material, an alpha source's inputs regenerate the
// texture it feeds, cached materials never reach the kit handle, unchanged materials compute nothing, and
// seed-and-size-linked materials never send those two inputs.
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Shaders/Procedural/Tests/ProceduralTestSupport.h"

namespace
{
// Counts messages that contain the text, each at most once, so a caller may give only the start or
// the middle of a message.
size_t CountLogged(const std::vector<CapturedLogEntry>& entries, const std::string& text)
{
    size_t n = 0;
    for (const CapturedLogEntry& e : entries)
        n += e.message.find(text) != std::string::npos ? 1 : 0;
    return n;
}

class ProceduralLinkRenderTest : public ProceduralTest
{
protected:
    // Searches from the newest upload back, so a texture uploaded twice answers with its latest
    // content. A texture never uploaded gives an empty vector, which fails a comparison with four
    // bytes but must not be indexed.
    std::vector<uint8_t> LastTexelOf(ProceduralTexture* texture)
    {
        for (size_t i = m_Device->uploads.size(); i-- > 0;)
            if (m_Device->uploads[i].textureID == texture->GetTextureID())
                return m_Device->uploads[i].firstTexel;
        return {};
    }
};
}

TEST_F(ProceduralLinkRenderTest, TwoMaterialsOfOneLinkKeyPushTwiceAndFollowTheRenamedUids)
{
    StartSystem();
    ProceduralMaterial* first = MakeMaterial({100});
    ProceduralMaterial* second = MakeMaterial({100});
    const float green[4] = {0, 1, 0, 1};
    // Only the second material becomes green; the first keeps the red default. Were their inputs
    // mixed up in the shared link, both textures would show one color.
    second->SetInputByName("tint", green);
    first->RebuildTextures();
    second->RebuildTextures();
    Finish();
    ASSERT_TRUE(first->data.IsLinked());
    ASSERT_TRUE(second->data.IsLinked());
    // Both materials hold the very same link data, not two equal links.
    EXPECT_EQ(first->data.linkedData, second->data.linkedData);
    // The second push renamed the second material's output and its tint.
    EXPECT_NE(second->data.outputs[0].AuthoredUid(), second->data.outputs[0].selectUid);
    EXPECT_NE(second->data.FindInput("tint")->uid, second->data.FindInput("tint")->workingUid);
    // Each tint has its own input in the shared kit handle, so setting one leaves the other alone.
    EXPECT_NE(first->data.FindInput("tint")->kitIndex, second->data.FindInput("tint")->kitIndex);
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), LastTexelOf(Output(first, 0)));
    EXPECT_EQ((std::vector<uint8_t>{0, 255, 0, 255}), LastTexelOf(Output(second, 0)));
}

TEST_F(ProceduralLinkRenderTest, AStoredBlockReplacesTheLinkAndMakesTheHandle)
{
    StartSystem();
    ProceduralMaterial* first = MakeMaterial({200}, kLoadRender, kStoreLinkInPackage);
    first->RebuildTextures();
    Finish();
    ASSERT_TRUE(first->data.IsLinked());
    ASSERT_NE(nullptr, m_Package->FindStoredBlock(core::string("graph")));
    // The link data works on the block the package holds instead of one of its own.
    EXPECT_TRUE(first->data.linkedData->blockBorrowed);
    // A link call would fail now: the second material must not make one.
    SubstanceKitInjectError(SubstanceKitCall::kLink, 3);
    // Starts after the first material's render, so that only messages of the second are counted.
    LogCapture log;
    ProceduralMaterial* second = MakeMaterial({200}, kLoadRender, kStoreLinkInPackage);
    second->RebuildTextures();
    Finish();
    // No message at all may appear: a link call would have logged the injected error.
    EXPECT_EQ(0u, log.Take().size());
    ASSERT_TRUE(second->data.IsLinked());
    // Compares the pointers: the second material uses the stored block itself.
    EXPECT_EQ(m_Package->FindStoredBlock(core::string("graph"))->block, second->data.linkedData->linkedBlock);
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 255}), LastTexelOf(Output(second, 0)));
}

TEST_F(ProceduralLinkRenderTest, AFailedSelectionDropsOnlyItsMaterial)
{
    StartSystem();
    ProceduralMaterial* first = MakeMaterial({100}, kLoadRender, 0, 1, 1, "one");
    ProceduralMaterial* second = MakeMaterial({200}, kLoadRender, 0, 1, 1, "two");
    // Selection runs from the last copy to the first: the second selects, the first fails.
    SubstanceKitInjectErrorAfter(SubstanceKitCall::kSelectOne, 5, 1);
    LogCapture log;
    first->RebuildTextures();
    second->RebuildTextures();
    Finish();
    // The 5 in the message is the injected code, so this is that failure and not some other one.
    EXPECT_EQ(1u, CountLogged(log.Take(), "Failed to pack substance (Substance_Linker_Select_Select, 5)"));
    EXPECT_TRUE(first->data.Has(kBroken));
    EXPECT_FALSE(first->data.IsLinked());
    EXPECT_FALSE(second->data.Has(kBroken));
    EXPECT_TRUE(second->data.IsLinked());
    EXPECT_EQ(kOutputGenerated, Output(second, 0)->info.state);
    // The dropped material's texture stays a placeholder instead of being left half made.
    EXPECT_EQ(kOutputPlaceholder, Output(first, 0)->info.state);
}

TEST_F(ProceduralLinkRenderTest, AnAlphaSourcesInputsRegenerateTheTextureItFeeds)
{
    // The same change is made with and without the alpha source, each time in a new system, so the
    // two counts can be compared.
    for (bool alphaFromChecker : {false, true})
    {
        StartSystem();
        ProceduralMaterial* material = MakeMaterial({100, 200});
        if (alphaFromChecker)
        {
            ProceduralTexture* gradient = Output(material, 1);
            gradient->info.alphaSource = 1;
            // Names the checker, output 100, as the source of the gradient's alpha.
            gradient->info.alphaSourceUid = (uint64_t(100) << 32) | 100;
            material->BindOutputsAndPackage();
        }
        material->RebuildTextures();
        Finish();
        // Taken after the first render, which computes both outputs, so the difference below
        // counts only what the new cells value causes.
        const uint64_t computed = substanceKitComputedOutputs();
        const float cells[4] = {1};
        material->SetInputByName("cells", cells);
        material->RebuildTextures();
        Finish();
        // The cells feed only the checker, so one output is computed. When the gradient takes its
        // alpha from the checker it must be made again too, which gives two.
        EXPECT_EQ(computed + (alphaFromChecker ? 2 : 1), substanceKitComputedOutputs()) << alphaFromChecker;
        if (alphaFromChecker)
        {
            // The gradient's alpha is the checker's red: the tint (red) at 0,0.
            EXPECT_EQ(255, LastTexelOf(Output(material, 1))[3]);
        }
        SubstanceSystem::Destroy();
    }
}

TEST_F(ProceduralLinkRenderTest, AFullyCachedMaterialNeverReachesTheKitHandle)
{
    StartSystem();
    ProceduralMaterial* first = MakeMaterial({100}, kLoadRenderCached);
    first->RebuildTextures();
    Finish();
    // Ending the system leaves the output cache as the only link between the two materials.
    SubstanceSystem::Destroy();
    StartSystem();
    // Each of these calls would now fail and log it, so a log without "Failed" shows that none was
    // made.
    for (SubstanceKitCall call : {SubstanceKitCall::kSetInputValue, SubstanceKitCall::kSetInputHint, SubstanceKitCall::kPushOutputs,
                                  SubstanceKitCall::kPushOutputHints})
        SubstanceKitInjectError(call, 6);
    LogCapture log;
    ProceduralMaterial* second = MakeMaterial({100}, kLoadRenderCached);
    second->RebuildTextures();
    Finish();
    EXPECT_EQ(0u, CountLogged(log.Take(), "Failed"));
    EXPECT_EQ(kOutputGenerated, Output(second, 0)->info.state);
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), LastTexelOf(Output(second, 0)));
}

TEST_F(ProceduralLinkRenderTest, WithNothingChangedNothingIsComputedAndThePendingCountReturns)
{
    StartSystem();
    ProceduralMaterial* material = MakeMaterial({100});
    material->RebuildTextures();
    Finish();
    const uint64_t computed = substanceKitComputedOutputs();
    const size_t uploads = m_Device->uploads.size();
    material->RebuildTextures();
    // The request counts as pending even though there is nothing to do, and Finish has to bring it
    // back to 0.
    EXPECT_EQ(1, material->pendingGenerations);
    Finish();
    EXPECT_EQ(computed, substanceKitComputedOutputs());
    // Unchanged textures are not uploaded again either.
    EXPECT_EQ(uploads, m_Device->uploads.size());
    EXPECT_EQ(0, material->pendingGenerations);
}

TEST_F(ProceduralLinkRenderTest, SeedAndSizeLinkedMaterialsNeverSendThoseInputs)
{
    StartSystem();
    ProceduralMaterial* material = MakeMaterial({100}, kLoadRender, kSeedSizeLinked);
    // The sizes are powers of two: 3 and 1 give the 8 x 2 texture expected at the end, although
    // the kit never receives this input.
    material->data.FindInput("$outputsize")->value[0] = 3;
    material->data.FindInput("$outputsize")->value[1] = 1;
    LogCapture log;
    material->RebuildTextures();
    Finish();
    EXPECT_EQ(0u, CountLogged(log.Take(), "Failed"));
    ASSERT_TRUE(material->data.IsLinked());
    // An index of -1 means the input has no place in the kit handle, so there is nothing to send a
    // value to.
    EXPECT_EQ(-1, material->data.FindInput("$outputsize")->kitIndex);
    EXPECT_EQ(-1, material->data.FindInput("$randomseed")->kitIndex);
    EXPECT_EQ((TextureParameters{8, 2, 1, 4}), Output(material, 0)->textureParameters);
}

TEST_F(ProceduralLinkRenderTest, KitErrorsAreLoggedWithTheMaterialAndTheRenderGoesOn)
{
    StartSystem();
    ProceduralMaterial* material = MakeMaterial({100});
    material->RebuildTextures();
    Finish();
    // Injected after a clean first render, so only the hint of the second one fails.
    SubstanceKitInjectError(SubstanceKitCall::kSetInputHint, 21);
    LogCapture log;
    const float cells[4] = {1};
    material->SetInputByName("cells", cells);
    material->RebuildTextures();
    Finish();
    EXPECT_EQ(1u, CountLogged(log.Take(), "Failed to apply substance input as hint Material(material0) Error Code (21)"));
    // A failed hint costs nothing but a log line: the output is still generated and the pending
    // count still returns to 0.
    EXPECT_EQ(kOutputGenerated, Output(material, 0)->info.state);
    EXPECT_EQ(0, material->pendingGenerations);
}

TEST_F(ProceduralLinkRenderTest, AnAlwaysHintedInputIsHintedOnEveryRenderAndANoHintInputNever)
{
    StartSystem();
    ProceduralMaterial* material = MakeMaterial({100});
    material->RebuildTextures();
    Finish();
    // Added to the flags the input already has. Its value stays the same, so only this flag can
    // cause a hint.
    material->data.FindInput("tint")->flags |= kInputAlwaysHint;
    // A hint leaves no trace in the pixels, so the injected failure is what makes each one visible
    // in the log.
    SubstanceKitInjectError(SubstanceKitCall::kSetInputHint, 4);
    for (int render = 0; render < 2; ++render)
    {
        // A new capture for every pass, so each render has to show its own single hint.
        LogCapture log;
        material->RebuildTextures();
        Finish();
        EXPECT_EQ(1u, CountLogged(log.Take(), "Failed to apply substance input as hint")) << render;
    }
    // A changed input that must not be hinted is only sent as a value.
    material->data.FindInput("tint")->flags = kInputNoHint;
    LogCapture log;
    const float green[4] = {0, 1, 0, 1};
    material->SetInputByName("tint", green);
    material->RebuildTextures();
    Finish();
    // The injected error is still in force, so silence here means that no hint was tried.
    EXPECT_EQ(0u, CountLogged(log.Take(), "Failed to apply substance input as hint"));
    // Green shows that the value did arrive.
    EXPECT_EQ((std::vector<uint8_t>{0, 255, 0, 255}), LastTexelOf(Output(material, 0)));
}

TEST_F(ProceduralLinkRenderTest, AFailedComputationIsLoggedAndTheGenerationStillEnds)
{
    StartSystem();
    ProceduralMaterial* material = MakeMaterial({100});
    material->RebuildTextures();
    Finish();
    // The first render has already passed, so the failure hits only the computation that the new
    // cells value needs.
    SubstanceKitInjectError(SubstanceKitCall::kStart, 12);
    LogCapture log;
    const float cells[4] = {1};
    material->SetInputByName("cells", cells);
    material->RebuildTextures();
    Finish();
    EXPECT_EQ(1u, CountLogged(log.Take(), "Failed to start substance computation Material(material0) Error Code (12)"));
    // The count has to fall on the failure path too, or the material would look busy for good.
    EXPECT_EQ(0, material->pendingGenerations);
}
