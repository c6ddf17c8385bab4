// The material side: how input values are sanitised and marked, what the cache modes give up, the link dropped by
// a seed or size change, the clock going backwards, the bake-and-discard and frozen refusals, and a reload that
// leaves materials with never-generated textures alone.
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"
#include "Runtime/Shaders/Procedural/Tests/ProceduralTestSupport.h"

namespace
{
// Checks procedural materials on two levels: SetProceduralInputValue is called on bare input
// records, and whole materials run through the fixture's queue. A material test calls StartSystem,
// then MakeMaterial, then triggers a rebuild or an input change, and uses Finish to drain the
// queue before it reads results. Effects are measured from outside, as the difference in
// substanceKitComputedOutputs, the device's recorded uploads and deletes, and the flags left on
// material->data. The closing suite for shared buffers does without the fixture, since it works on
// data records alone.
class ProceduralMaterialTest : public ProceduralTest
{
protected:
    // Sets only what sanitising depends on. The value, editor kind and enum options keep their
    // defaults, so a test that needs them fills them in afterwards.
    static SubstanceInput Input(int32_t kitType, uint32_t flags, float minimum, float maximum)
    {
        SubstanceInput input;
        input.kitType = kitType;
        input.flags = flags;
        input.minimum = minimum;
        input.maximum = maximum;
        return input;
    }
};
}

TEST_F(ProceduralMaterialTest, ValuesAreSanitisedByTheirKind)
{
    // No clamp flag and an empty range, so the option list alone decides what is stored.
    SubstanceInput enumeration = Input(4, 0, 0, 0);
    enumeration.editorKind = kEditorEnumeration;
    enumeration.enumOptions.push_back({5, core::string("five")});
    enumeration.enumOptions.push_back({9, core::string("nine")});
    // The integer rows tell the rounding rules apart: -1.7 to -1 and 2.5 to 3 both fit adding 0.5
    // and then truncating (-1.2 gives -1, 3.0 gives 3). Rounding to nearest would store -2 for the
    // first, and plain truncation would store 2 for the second. In the enumeration rows 9.4 counts
    // as option 9 yet is stored unrounded, while 7 matches neither 5 nor 9 and falls back to 5,
    // the option added first.
    const struct
    {
        const char* what;
        SubstanceInput input;
        // Components a row leaves out are zero; the loop compares only as many as the input's type
        // has.
        float given[4];
        float stored[4];
    } cases[] = {
        {"clamped integer rounds down into range", Input(4, kInputClamp, 0, 2), {2.6f}, {2}},
        {"clamped integer below range", Input(4, kInputClamp, 0, 2), {-0.6f}, {0}},
        {"unclamped integer truncates toward zero", Input(4, 0, 0, 0), {-1.7f}, {-1}},
        {"unclamped integer rounds up", Input(4, 0, 0, 0), {2.5f}, {3}},
        {"clamped int2 each component", Input(8, kInputClamp, 1, 4), {0.2f, 9.0f}, {1, 4}},
        {"clamped float", Input(3, kInputClamp, 0, 1), {-0.5f, 0.25f, 1.5f, 1.0f}, {0, 0.25f, 1, 1}},
        {"unclamped float stays", Input(0, 0, 0, 1), {7.5f}, {7.5f}},
        {"enumeration option stays", enumeration, {9.4f}, {9.4f}},
        {"enumeration non-option takes the first", enumeration, {7}, {5}},
    };
    for (const auto& c : cases)
    {
        ProceduralMaterialData data;
        // The table is const and the setter writes to the input, so each row works on its own
        // copy.
        SubstanceInput input = c.input;
        // No row gives 99, so the new value always differs from the old one and the changed mark
        // must appear. A component the setter skipped would also show up as 99.
        std::fill(std::begin(input.value), std::end(input.value), 99.0f);
        SetProceduralInputValue(data, input, c.given, 0);
        // At least one component is compared, even for a type that reports none.
        const int32_t components = std::max(1, SubstanceInputComponents(input.kitType));
        for (int32_t i = 0; i < components; ++i)
            EXPECT_FLOAT_EQ(c.stored[i], input.value[i]) << c.what << " component " << i;
        EXPECT_TRUE((input.flags & kInputChanged) != 0) << c.what;
    }
}

TEST_F(ProceduralMaterialTest, TheSameValueMarksOnceAndATextureReferenceEveryTime)
{
    ProceduralMaterialData data;
    SubstanceInput number = Input(0, 0, 0, 1);
    const float half[4] = {0.5f};
    SetProceduralInputValue(data, number, half, 0);
    // The first call marked the input; clearing the flags leaves the second call as the only one
    // that could mark it again.
    number.flags = 0;
    SetProceduralInputValue(data, number, half, 0);
    EXPECT_EQ(0u, number.flags & kInputChanged);

    // For a texture reference the comparison of old and new value must not suppress the mark: the
    // second pass sets the same reference 42 and the same numbers, and still has to report a
    // change.
    SubstanceInput texture = Input(5, 0, 0, 0);
    texture.editorKind = kEditorTextureReference;
    for (int i = 0; i < 2; ++i)
    {
        // Cleared in each pass, or the mark of the first would hide a missing mark in the second.
        texture.flags = 0;
        SetProceduralInputValue(data, texture, half, 42);
        EXPECT_EQ(kInputChanged, texture.flags & kInputChanged) << i;
        EXPECT_EQ(42, texture.textureRef);
    }
}

TEST_F(ProceduralMaterialTest, InACacheModeOneChangeRegeneratesAllAndGivesUpTheCacheForGood)
{
    StartSystem();
    ProceduralMaterial* material = MakeMaterial({100, 200}, kLoadRenderCached);
    // This first render has to complete before the input changes, because the case under test is a
    // material whose cache has already been written.
    material->RebuildTextures();
    Finish();
    ASSERT_TRUE(material->data.Has(kCacheWritten));
    // The test graph's default for this input is 2, so 4 is a real change; setting 2 would be the
    // same value and mark nothing.
    const float value[4] = {4};
    material->SetInputByName("cells", value);
    EXPECT_TRUE(material->data.Has(kInputsChangedSinceCache));
    EXPECT_TRUE(material->data.Has(kRegenerateAll));
    // Inputs that were not touched are forced as well: with the cache given up, the kit needs the
    // full set of values to compute all outputs again.
    for (const SubstanceInput& input : material->data.inputs)
        EXPECT_TRUE((input.flags & kInputForcePush) != 0) << input.name.c_str();
    // The next render computes both outputs and reads no cached file.
    const uint64_t computed = substanceKitComputedOutputs();
    material->RebuildTextures();
    Finish();
    // Two outputs, 100 and 200, give two computations. An output served from the cache would leave
    // the difference at 1 or 0.
    EXPECT_EQ(computed + 2, substanceKitComputedOutputs());
    // The render does not clear this flag, which is what keeps later renders away from the
    // outdated cache.
    EXPECT_TRUE(material->data.Has(kInputsChangedSinceCache));
}

TEST_F(ProceduralMaterialTest, ASeedChangeOnASeedLinkedMaterialDropsTheLinkAndTheNextRebuildLinksAgain)
{
    StartSystem();
    ProceduralMaterial* material = MakeMaterial({300}, kLoadRender, kSeedSizeLinked);
    material->RebuildTextures();
    Finish();
    // Linking happens during the render, not in MakeMaterial, so the link can be checked only
    // after Finish.
    ASSERT_TRUE(material->data.IsLinked());
    // Copied by value, because the next upload grows the vector and may move its entries.
    const std::vector<uint8_t> before = m_Device->uploads.back().firstTexel;
    const float seed[4] = {12};
    material->SetInputByName("$randomseed", seed);
    // The link goes at once, inside the setter, and the seed and size flag goes with it. The
    // package data has to stay, since the next rebuild links from it again.
    EXPECT_EQ(nullptr, material->data.linkedData);
    EXPECT_FALSE(material->data.Has(kSeedSizeLinked));
    EXPECT_EQ(m_Package, material->data.packageData);
    material->RebuildTextures();
    Finish();
    EXPECT_TRUE(material->data.IsLinked());
    EXPECT_EQ(0, material->pendingGenerations);
    // Had the second rebuild uploaded nothing, back() would still be the first upload and the
    // texels would be equal. The difference therefore shows both a new upload and the effect of
    // the seed.
    EXPECT_NE(before, m_Device->uploads.back().firstTexel);
}

TEST_F(ProceduralMaterialTest, TheClockGoingBackwardsPushesTheTimeAtOnce)
{
    StartSystem();
    ProceduralMaterial* material = MakeMaterial({300});
    // The period is in milliseconds while the times below are in seconds, so one push is due per
    // second of game time.
    material->animationPeriodMs = 1000;
    material->lastAnimationTime = 5.0f;
    // Traced from the last push at 5.0: 5.5 is only 0.5 s later and waits; 6.5 is 1.5 s later and
    // pushes, becoming the new reference; 6.9 is 0.4 s after that and waits. 2.0 lies before 6.5,
    // and without the backwards rule the animation would stand still until the clock passed 7.5
    // again.
    const struct
    {
        float time;
        bool pushed;
    } steps[] = {{5.5f, false}, {6.5f, true}, {6.9f, false}, {2.0f, true}};
    for (const auto& step : steps)
    {
        // Taken anew for each step, so that a push in one step does not count in the next.
        const uint64_t computed = substanceKitComputedOutputs();
        material->UpdateAnimation(step.time);
        Finish();
        // The material has a single output, so a push computes exactly one.
        EXPECT_EQ(computed + (step.pushed ? 1 : 0), substanceKitComputedOutputs()) << step.time;
        if (step.pushed)
        {
            // Exact comparison is intended: the time is stored as given, without rounding to the
            // period.
            EXPECT_EQ(step.time, material->data.FindInput("$time")->value[0]);
        }
        EXPECT_EQ(0, material->pendingGenerations);
    }
}

TEST_F(ProceduralMaterialTest, BakeAndDiscardRefusesInputsAndRebuildsWhilePlaying)
{
    StartSystem();
    ProceduralMaterial* material = MakeMaterial({100}, kLoadBakeAndDiscard);
    // The system asks for this through the fixture's environment, so the switch takes effect
    // without restarting anything.
    ProceduralPlayState::Playing() = true;
    LogCapture log;
    const float value[4] = {9};
    material->SetInputByName("cells", value);
    // Still the default copied from the test graph, so the refused 9 was not stored even in part.
    EXPECT_EQ(2.0f, material->data.FindInput("cells")->value[0]);
    material->RebuildTextures();
    EXPECT_EQ(0, material->pendingGenerations);
    const std::vector<CapturedLogEntry> entries = log.Take();
    // Two calls were refused but only the input setter logs; the rebuild returns silently while
    // playing.
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ("ProceduralMaterial material0 is in 'BakeAndDiscard' mode and its inputs cannot be set.", entries[0].message);
    // Not playing, a rebuild comes back from linking without a render (and without looping): never linked.
    ProceduralPlayState::Playing() = false;
    material->RebuildTextures();
    Finish();
    EXPECT_FALSE(material->data.IsLinked());
    EXPECT_EQ(kOutputPlaceholder, Output(material, 0)->info.state);
}

TEST_F(ProceduralMaterialTest, AFrozenMaterialIsNeverQueued)
{
    StartSystem();
    // Frozen from the start, so the refusal comes from the flag alone; the material still has its
    // package.
    ProceduralMaterial* material = MakeMaterial({100}, kLoadRender, kFrozen);
    LogCapture log;
    material->RebuildTextures();
    // The list is read without calling Finish first, since draining the queue would also remove a
    // command that should not have been there. A null copy means that the command carries no
    // material data.
    for (const SubstanceCommand& command : SubstanceProcessorInstance()->WorkerBoundList())
        EXPECT_TRUE(command.copy == nullptr) << command.kind;
    const std::vector<CapturedLogEntry> entries = log.Take();
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ("ProceduralMaterial material0 has been frozen with FreezeAndReleaseSourceData() and QueueSubstance() cannot be used anymore.",
              entries[0].message);
    // The refused request left no command whose completion could lower the count, so whatever it
    // added is cleared by hand before TearDown.
    material->pendingGenerations = 0;
}

TEST_F(ProceduralMaterialTest, ReloadingLeavesAMaterialWithANeverGeneratedTextureAlone)
{
    StartSystem();
    ProceduralMaterial* generated = MakeMaterial({100});
    generated->RebuildTextures();
    Finish();
    // Made after Finish, so its texture has never been generated when the reload comes.
    ProceduralMaterial* fresh = MakeMaterial({200});
    const uint64_t computed = substanceKitComputedOutputs();
    const size_t deletes = m_Device->deletes.size();
    // No Finish follows: the checks below hold on return, so the reload itself has to run the
    // regeneration to its end.
    ProceduralMaterial::ReloadAll(true, true);
    // The generated one was released and computed again; the fresh one kept its placeholder.
    EXPECT_EQ(computed + 1, substanceKitComputedOutputs());
    // One delete, for the generated material's only texture. A second would mean that the fresh
    // material's placeholder had been released too.
    EXPECT_EQ(deletes + 1, m_Device->deletes.size());
    EXPECT_EQ(kOutputGenerated, Output(generated, 0)->info.state);
    EXPECT_EQ(kOutputPlaceholder, Output(fresh, 0)->info.state);
    EXPECT_FALSE(fresh->data.IsLinked());
    EXPECT_EQ(0, fresh->pendingGenerations);
}

TEST_F(ProceduralMaterialTest, TheTextureReloadRegeneratesGeneratedMaterials)
{
    StartSystem();
    ProceduralMaterial* material = MakeMaterial({100});
    material->RebuildTextures();
    Finish();
    const uint64_t computed = substanceKitComputedOutputs();
    // Goes through the general texture reload rather than ProceduralMaterial::ReloadAll, and
    // likewise has to be finished on return.
    Texture::ReloadAll(true, true, false);
    EXPECT_EQ(computed + 1, substanceKitComputedOutputs());
    EXPECT_EQ(kOutputGenerated, Output(material, 0)->info.state);
    // Without a system the reload reaches no material.
    SubstanceSystem::Destroy();
    Texture::ReloadAll(true, true, false);
    // Still the count after the first reload. The material object is alive here, so it is the
    // absent system that stops the work.
    EXPECT_EQ(computed + 1, substanceKitComputedOutputs());
}

TEST_F(ProceduralMaterialTest, AClonesFirstUploadRepointsTheMaterialsTextureProperties)
{
    TextureObjectMap::Create();
    StartSystem();
    ProceduralMaterial* material = MakeMaterial({100});
    // Two texture properties, of which only _MainTex will be given the source, so that rebinding
    // one and sparing the other can be told apart.
    material->SetShader(MakeShader("{\"name\":\"Procedural/Show\",\"properties\":[{\"name\":\"_MainTex\",\"type\":\"texture\","
                                   "\"default\":\"white\"},{\"name\":\"_DetailTex\",\"type\":\"texture\",\"default\":\"white\"}],"
                                   "\"subshaders\":[{\"passes\":[{\"glsl\":\"M\"}]}]}"));
    ProceduralTexture* source = Output(material, 0);
    source->SetObjectName("face");
    const int32_t mainTex = ShaderPropertyIdForName("_MainTex"), detailTex = ShaderPropertyIdForName("_DetailTex");
    material->AssignTexture(mainTex, source);
    // Added with an or, because MakeMaterial has already set kRegenerateAll and the first render
    // needs it.
    material->data.flags |= kClonePending;
    material->RebuildTextures();
    Finish();
    // Output resolves the stored ID again, and by now the material's list names the clone instead
    // of the source.
    ProceduralTexture* clone = Output(material, 0);
    ASSERT_NE(nullptr, clone);
    ASSERT_NE(source, clone);
    // The clone was made by the render and not by a helper, so it is registered here for TearDown
    // to delete.
    m_Objects.push_back(clone);
    EXPECT_STREQ("face (Clone)", clone->GetName().c_str());
    EXPECT_EQ(material->GetInstanceID(), clone->ownerMaterial);
    EXPECT_EQ(kOutputGenerated, clone->info.state);
    EXPECT_EQ(kOutputPlaceholder, source->info.state);
    // The property that showed the source shows the clone; the other is left alone.
    EXPECT_EQ(clone->GetInstanceID(), material->GetSavedProperties().m_TexEnvs[mainTex].m_Texture.GetInstanceID());
    EXPECT_NE(clone->GetInstanceID(), material->GetSavedProperties().m_TexEnvs[detailTex].m_Texture.GetInstanceID());
    // The request to rebind is used up by the first upload; if it stayed set, later uploads would
    // repeat the search.
    EXPECT_EQ(0u, clone->info.flags & kOutputRebindMaterial);
    EXPECT_EQ(0, material->pendingGenerations);
    // Taken down in the reverse order of creation, system before map. TearDown calls
    // SubstanceSystem::Destroy again, so that call has to accept that no system exists.
    SubstanceSystem::Destroy();
    TextureObjectMap::Destroy();
}

namespace
{
// Copies of a material's data share its buffers and count them: a copy counts the other's up before its own down
// (so assigning from a record holding the same buffer keeps it), a buffer put under a key a copy holds leaves the
// copies theirs, and the last holder frees it.
TEST(ProceduralSharedBuffers, CopiesShareAndCountTheirBuffers)
{
    // The test never frees this block: SetSharedBuffer takes it over, together with the label it
    // was allocated under.
    void* first = VELMO_MALLOC(kMemSubstance, 64);
    ProceduralMaterialData a;
    ASSERT_TRUE(a.SetSharedBuffer(3, kMemSubstance, first));
    EXPECT_EQ(a.GetSharedBuffer(3), first);
    EXPECT_EQ(a.GetSharedBuffer(4), nullptr);
    // A plain pointer that is not counted itself. It stays valid because a holds the buffer to the
    // end of the test.
    SubstanceSharedBuffer* shared = a.sharedBuffers.at(3);
    {
        ProceduralMaterialData b(a);
        ProceduralMaterialData c;
        c = b;
        EXPECT_EQ(c.GetSharedBuffer(3), first);
        // The holders are a, b and c, one through copy construction and one through assignment.
        EXPECT_EQ(shared->RefCount(), 3);
        c = a;  // holds that buffer already: counted up first, so it never reaches 0 on the way
        EXPECT_EQ(shared->RefCount(), 3);
        void* second = VELMO_MALLOC(kMemSubstance, 32);
        ASSERT_TRUE(b.SetSharedBuffer(3, kMemSubstance, second));
        EXPECT_EQ(b.GetSharedBuffer(3), second);
        EXPECT_EQ(a.GetSharedBuffer(3), first);
        // Replacing the entry in b gave up b's hold on the first buffer, leaving a and c. The
        // second buffer has b as its only holder and goes with it at the end of the block.
        EXPECT_EQ(shared->RefCount(), 2);
        const ProceduralMaterialData& same = a;  // through another name, as a self-assignment reaches it
        a = same;
        EXPECT_EQ(shared->RefCount(), 2);
    }
    // b and c are gone, and a still has the buffer with a count of 1.
    EXPECT_EQ(shared->RefCount(), 1);
    EXPECT_EQ(a.GetSharedBuffer(3), first);
}
}  // namespace
