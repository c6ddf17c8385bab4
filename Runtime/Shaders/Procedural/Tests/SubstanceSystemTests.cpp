// The processing system with its real worker thread: a material links, renders and uploads its outputs; requests
// merge; a kit that is not ready ends renders with nothing; uploads spread over frames with the fence after the
// last; the command lists keep small storage; the wait reports progress; image inputs without CPU pixels feed red.
#include "Platform/SubstanceKit/SubstanceKit.h"
#include "Runtime/Foundation/Threads/ThreadSleep.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Player/PlayerCoreHooks.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/SceneManager/AsyncProcessingHooks.h"
#include "Runtime/Shaders/Procedural/Tests/ProceduralTestSupport.h"

namespace
{
// Counts the entries whose message contains the text, not the occurrences: a message that holds it
// twice still adds 1.
size_t SubstanceSystemCountLogged(const std::vector<CapturedLogEntry>& entries, const std::string& text)
{
    size_t n = 0;
    for (const CapturedLogEntry& e : entries)
        n += e.message.find(text) != std::string::npos ? 1 : 0;
    return n;
}

// The empty subclass only gives these tests a suite name of their own; the device and object list
// they use come from the base fixture.
class SubstanceSystemTest : public ProceduralTest
{
};
}

// No system is started in this test, so each call below has to cope with a null processor
// instance.
TEST_F(SubstanceSystemTest, TheProductHasNoSystemAndNoProceduralClass)
{
    EXPECT_EQ(nullptr, SubstanceProcessorInstance());
    for (const TypeRecord* record : {ProceduralMaterial::GetTypeRecordStatic(), ProceduralTexture::GetTypeRecordStatic()})
    {
        EXPECT_STREQ("[UNREGISTERED]", record->className);
        EXPECT_EQ(-1, record->classID);
    }
    EXPECT_EQ(nullptr, FindTypeByName("ProceduralMaterial"));
    EXPECT_EQ(nullptr, FindTypeByName("ProceduralTexture"));
    // Slot 83 has no procedural work installed: it returns at once.
    EXPECT_EQ(nullptr, GetPlayerCoreHooks().updateProceduralMaterials);
    InstallCorePlayerLoopCallbacks();
    ASSERT_NE(nullptr, GetPlayerLoopSlots().slots[kSlotUpdateProceduralMaterials]);
    // The slot is called directly, as the player loop would call it, and the null instance checked
    // afterwards shows that running the slot does not create a system.
    GetPlayerLoopSlots().slots[kSlotUpdateProceduralMaterials]();
    EXPECT_EQ(nullptr, SubstanceProcessorInstance());
    // Without a system a rebuild queues nothing and the reload returns at once.
    ProceduralMaterial* material = MakeMaterial({100});
    material->RebuildTextures();
    // The count has to stay at 0: with no system running, nothing would bring a raised count down
    // again.
    EXPECT_EQ(0, material->pendingGenerations);
    ProceduralMaterial::ReloadAll(true, true);
}

// The loading reaches the system only while it runs: the hooks count a started load and answer its busy state, and
// once it is gone nothing is busy.
TEST_F(SubstanceSystemTest, TheLoadingSeesTheRunningSystemThroughItsHooks)
{
    EXPECT_FALSE(AsyncProcessingIsBusy());
    SubstanceSystem* system = StartSystem();
    ASSERT_NE(nullptr, system);
    // The count is taken as a baseline, so the test holds whatever loads were counted before it.
    const int32_t before = system->AsyncLoadCount();
    NoteAsyncLoadStarted();
    EXPECT_EQ(system->AsyncLoadCount(), before + 1);
    // The hook is compared with the system's own answer instead of a fixed value, so the test does
    // not claim that one started load makes the system busy.
    EXPECT_EQ(AsyncProcessingIsBusy(), system->IsBusy());
    WaitForAsyncProcessingQueue();
    EXPECT_FALSE(AsyncProcessingIsBusy());
    SubstanceSystem::Destroy();
    EXPECT_FALSE(AsyncProcessingIsBusy());
    // Nothing is expected of these two calls except that they return: with the system destroyed,
    // the wait must not block on a queue that is gone.
    NoteAsyncLoadStarted();
    WaitForAsyncProcessingQueue();
}

TEST_F(SubstanceSystemTest, AMaterialLinksRendersAndUploadsItsOutputs)
{
    StartSystem();
    ProceduralMaterial* material = MakeMaterial({100, 200});
    EXPECT_FALSE(material->data.Has(kBroken));
    // One rebuild is enough for both steps: the checks after Finish find the material linked and
    // its outputs rendered.
    material->RebuildTextures();
    Finish();
    EXPECT_EQ(0, material->pendingGenerations);
    EXPECT_TRUE(material->data.IsLinked());
    EXPECT_FALSE(material->data.Has(kBroken));
    for (size_t i = 0; i < 2; ++i)
    {
        ProceduralTexture* texture = Output(material, i);
        EXPECT_EQ(kOutputGenerated, texture->info.state);
        EXPECT_TRUE(texture->generated);
        EXPECT_EQ((TextureParameters{4, 4, 1, 4}), texture->textureParameters);
    }
    // The last uploads are the two outputs: the checker starts with the tint (red), the gradient with black.
    ASSERT_GE(m_Device->uploads.size(), 2u);
    std::map<int32_t, std::vector<uint8_t>> firstTexels;
    // A later upload to the same texture overwrites the earlier entry, so the map ends with the
    // last first texel of each texture, and the order in which the two outputs arrive does not
    // matter.
    for (const ProceduralTestDevice::Upload& u : m_Device->uploads)
        firstTexels[u.textureID] = u.firstTexel;
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), firstTexels[Output(material, 0)->GetTextureID()]);
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 255}), firstTexels[Output(material, 1)->GetTextureID()]);
    EXPECT_GE(m_Device->lastFenceWaited.load(), 1);
    EXPECT_FALSE(SubstanceProcessorInstance()->IsBusy());
}

TEST_F(SubstanceSystemTest, AChangedInputReachesThePixels)
{
    StartSystem();
    ProceduralMaterial* material = MakeMaterial({100});
    material->RebuildTextures();
    Finish();
    const float green[4] = {0, 1, 0, 1};
    // The first render used the red tint. After this change the last upload must start with 0,
    // 255, 0, 255, which a render with the old input could not give.
    material->SetInputByName("tint", green);
    material->RebuildTextures();
    Finish();
    ASSERT_FALSE(m_Device->uploads.empty());
    EXPECT_EQ((std::vector<uint8_t>{0, 255, 0, 255}), m_Device->uploads.back().firstTexel);
    EXPECT_EQ(0, material->pendingGenerations);
}

TEST_F(SubstanceSystemTest, TwoRebuildsBeforeTheWorkerTakesTheListGiveOneRenderWithTheLaterInputs)
{
    SubstanceSystem* system = StartSystem();
    ProceduralMaterial* material = MakeMaterial({100});
    material->RebuildTextures();
    // Finishing a first rebuild gets the link out of the way, so the two rebuilds below differ
    // only in their inputs and can merge into one render.
    Finish();
    const uint64_t computed = substanceKitComputedOutputs();
    const float blue[4] = {0, 0, 1, 1}, white[4] = {1, 1, 1, 1};
    material->SetInputByName("tint", blue);
    material->RebuildTextures();
    material->SetInputByName("tint", white);
    material->RebuildTextures();
    size_t renders = 0;
    // The list is read before Finish hands it to the worker; once the worker had taken it, the
    // second rebuild would have no waiting command to merge with.
    for (const SubstanceCommand& command : system->WorkerBoundList())
        if (command.kind == kCommandRender)
        {
            ++renders;
            // Index 1 is the component that tells the two tints apart: it is 0 in blue and 1 in
            // white, while index 2 is 1 in both. A value of 1 therefore shows that the command's
            // copy took the later inputs.
            EXPECT_EQ(1.0f, command.copy->FindInput("tint")->value[1]);
        }
    EXPECT_EQ(1u, renders);
    // The merged rebuild must not raise the count a second time, because only one render will end
    // and lower it.
    EXPECT_EQ(1, material->pendingGenerations);
    Finish();
    EXPECT_EQ(0, material->pendingGenerations);
    EXPECT_EQ(computed + 1, substanceKitComputedOutputs());
    EXPECT_EQ((std::vector<uint8_t>{255, 255, 255, 255}), m_Device->uploads.back().firstTexel);
}

TEST_F(SubstanceSystemTest, ARenderBeforeTheKitIsReadyEndsWithNothingUploaded)
{
    StartSystem(false);
    ProceduralMaterial* material = MakeMaterial({100});
    // The baseline is taken after the material is made, so uploads caused by its creation do not
    // count as results of the render.
    const size_t uploads = m_Device->uploads.size();
    material->RebuildTextures();
    Finish();
    // The pending count must come down even though the render gave nothing, and the output keeps
    // its placeholder state.
    EXPECT_EQ(0, material->pendingGenerations);
    EXPECT_EQ(uploads, m_Device->uploads.size());
    EXPECT_EQ(kOutputPlaceholder, Output(material, 0)->info.state);
}

TEST_F(SubstanceSystemTest, FortyOneFinishedMaterialsUploadOverTwoFramesWithTheFenceAfterTheLast)
{
    SubstanceSystem* system = StartSystem();
    std::vector<ProceduralMaterial*> materials;
    // The index in the name gives every material its own graph name, from graph0 to graph40.
    for (int i = 0; i < 41; ++i)
        materials.push_back(MakeMaterial({200}, kLoadRender, 0, 1, 1, ("graph" + std::to_string(i)).c_str()));
    // Link them all, then render them all, without running the uploads.
    for (ProceduralMaterial* m : materials)
        m->RebuildTextures();
    Finish();
    // The link phase may have inserted fences of its own, so the checks below count from here.
    const int fences = m_Device->fencesInserted;
    for (ProceduralMaterial* m : materials)
    {
        // No input has changed since the first rebuild, so the flag is what asks for the outputs
        // again.
        m->data.flags |= kRegenerateAll;
        m->RebuildTextures();
    }
    system->Update(false);  // the render commands go to the worker
    // The loop only sleeps and does not call Update, since an Update here could take and upload
    // part of the results early. All 41 must be waiting when the next frame starts.
    while (!system->WorkerIdle())
        SleepForSeconds(0.001);
    // One frame takes all 41 results and uploads 40 of them; the fence waits for the last.
    system->Update(false);
    // 41 results less the 40 uploaded leave 1, and with one still waiting no fence may have been
    // inserted.
    EXPECT_EQ(1u, system->FinishedMaterialCount());
    EXPECT_EQ(fences, m_Device->fencesInserted);
    system->Update(false);
    EXPECT_EQ(0u, system->FinishedMaterialCount());
    // Both frames together get a single fence, inserted once the last material is uploaded.
    EXPECT_EQ(fences + 1, m_Device->fencesInserted);
    Finish();
    for (ProceduralMaterial* m : materials)
        EXPECT_EQ(0, m->pendingGenerations);
}

TEST_F(SubstanceSystemTest, AListOfThirtyThreeCommandsFreesItsStorageAndThirtyTwoKeepIt)
{
    SubstanceSystem* system = StartSystem();
    // The two counts lie on either side of the limit: 32 commands keep their storage for the next
    // list and 33 give it back.
    for (size_t count : {32u, 33u})
    {
        SubstanceCommandList list(kMemSubstance);
        for (size_t i = 0; i < count; ++i)
        {
            SubstanceCommand nothing;
            nothing.kind = 4;
            SubstanceSystem::PushCommand(list, nothing);
        }
        system->DispatchCommands(list);
        EXPECT_EQ(0u, list.size());
        // Expecting a capacity of exactly 32 also fixes how PushCommand grows a list: 32 pushes
        // must not reserve more than 32 places. The streamed count names the failing case.
        EXPECT_EQ(count == 32 ? 32u : 0u, list.capacity()) << count;
    }
}

TEST_F(SubstanceSystemTest, WaitingWithNothingToLinkReportsAllDone)
{
    StartSystem();
    ProceduralMaterial* material = MakeMaterial({100});
    material->RebuildTextures();
    // The start value of -1 is no valid progress, so a wait that never writes its report fails the
    // check.
    float out = -1;
    SubstanceProgress progress;
    progress.out = &out;
    SubstanceProcessorInstance()->WaitForQueue(&progress);
    EXPECT_EQ(1.0f, out);
    // With a total of 0 there is no fraction of finished links to form, yet the wait still has to
    // end on 1.0.
    EXPECT_EQ(0.0f, progress.total);
}

TEST_F(SubstanceSystemTest, AnImageInputWithoutCpuPixelsLogsAndFeedsRed)
{
    StartSystem();
    ProceduralMaterial* material = MakeMaterial({100});
    Texture2D* source = static_cast<Texture2D*>(Object::Produce(Texture2D::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    m_Objects.push_back(source);
    // A graph input of kit type 5 with the texture as its source.
    SubstanceAssembly graph = SubstanceTestAssembly();
    SubstanceAssemblyInput image;
    image.uid = 6;
    image.type = 5;
    image.name = "picture";
    graph.inputs.push_back(image);
    // The dependency is stated on both sides: here the first output names input 6, and below the
    // material's input names output 100 as altered. The uid and the type must agree as well.
    graph.outputs[0].alteringInputs.push_back(6);
    const std::vector<uint8_t> bytes = WriteSubstanceAssembly(graph);
    SubstancePackageData* package = SubstancePackageData::Create(bytes.data(), bytes.size());
    // The creator's reference is dropped on the next line while the render below still needs the
    // package, so the material has to hold one of its own.
    material->SetPackage(package);
    package->Release();
    SubstanceInput input;
    input.name = "picture";
    input.uid = 6;
    input.kitType = 5;
    input.textureRef = source->GetInstanceID();
    input.alteredOutputs.insert(100);
    material->data.inputs.push_back(input);
    // Binding comes after the package and the input are in place, because the image input checked
    // next is derived from them.
    material->BindOutputsAndPackage();
    ASSERT_EQ(1u, material->data.imageInputs.size());
    // The capture starts after the setup, so only messages from the rebuild and its render are
    // counted.
    LogCapture log;
    material->RebuildTextures();
    Finish();
    const std::vector<CapturedLogEntry> entries = log.Take();
    EXPECT_EQ(1u, SubstanceSystemCountLogged(entries, "ProceduralMaterial(" + std::string(material->GetName().c_str()) +
                                           "): Unexpected error (Texture input is not in RAM), try a reimport"));
    const SubstanceImageInput& fed = material->data.imageInputs[0];
    // Four bytes are a single RGBA texel, the opaque red that stands in for the picture.
    ASSERT_EQ(4u, fed.pixels.size());
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), std::vector<uint8_t>(fed.pixels.begin(), fed.pixels.end()));
    EXPECT_EQ(kOutputGenerated, Output(material, 0)->info.state);
}

TEST_F(SubstanceSystemTest, ASecondRunWithTheCacheComputesNothing)
{
    StartSystem();
    ProceduralMaterial* first = MakeMaterial({100, 200}, kLoadRenderCached);
    first->RebuildTextures();
    Finish();
    // The cache must be written before the system is destroyed, or the second run would have
    // nothing to read.
    EXPECT_TRUE(first->data.Has(kCacheWritten));
    SubstanceSystem::Destroy();

    // A new run: a new system and a new material of the same hash.
    StartSystem();
    const uint64_t computed = substanceKitComputedOutputs();
    ProceduralMaterial* second = MakeMaterial({100, 200}, kLoadRenderCached);
    // Counted after the second material is made, so that only the uploads of its rebuild are
    // compared.
    const size_t uploads = m_Device->uploads.size();
    second->RebuildTextures();
    Finish();
    EXPECT_EQ(computed, substanceKitComputedOutputs());
    // Results from the cache skip the computation but not the upload: both outputs still have to
    // reach their new textures.
    EXPECT_EQ(uploads + 2, m_Device->uploads.size());
    std::map<int32_t, std::vector<uint8_t>> firstTexels;
    // The scan starts at the baseline, which leaves out the first run's uploads with the same
    // texels.
    for (size_t i = uploads; i < m_Device->uploads.size(); ++i)
        firstTexels[m_Device->uploads[i].textureID] = m_Device->uploads[i].firstTexel;
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 255}), firstTexels[Output(second, 0)->GetTextureID()]);
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 255}), firstTexels[Output(second, 1)->GetTextureID()]);
    EXPECT_EQ(kOutputGenerated, Output(second, 1)->info.state);
}

TEST_F(SubstanceSystemTest, ALinkedHandleIdlesAtTheIdleBudgetAndRendersAtTheFirstLevel)
{
    StartSystem();
    ProceduralMaterial* material = MakeMaterial({100});
    material->RebuildTextures();
    Finish();
    ASSERT_TRUE(material->data.IsLinked());
    // The after-link request set the idle budget of a new link (level 4: 1 byte).
    EXPECT_EQ(1u, substanceHandleMemoryBudget(material->data.linkedData->kitHandle));
    const float cells[4] = {1};
    // The changed input gives the second rebuild something to render; the link already exists, so
    // this pass shows the budget of a render alone.
    material->SetInputByName("cells", cells);
    material->RebuildTextures();
    Finish();
    // This is 64 * 1024 * 1024 bytes, and the handle still has it after the render has finished.
    EXPECT_EQ(67108864u, substanceHandleMemoryBudget(material->data.linkedData->kitHandle));
}

TEST_F(SubstanceSystemTest, BudgetFailuresAreLoggedAndRenderingGoesOn)
{
    StartSystem();
    // The error is injected before the first rebuild, so it is in place when the worker first sets
    // a budget.
    SubstanceKitInjectError(SubstanceKitCall::kSetResources, 8);
    ProceduralMaterial* material = MakeMaterial({100});
    LogCapture log;
    material->RebuildTextures();
    Finish();
    // At least one message is asked for, not an exact number, so the test does not depend on how
    // often the worker sets the budget.
    EXPECT_GE(SubstanceSystemCountLogged(log.Take(), "Failed to set substance memory budget"), 1u);
    EXPECT_EQ(kOutputGenerated, Output(material, 0)->info.state);
}
