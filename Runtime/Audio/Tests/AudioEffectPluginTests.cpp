/*
 * Tests the bridge that turns effect plug-in definitions into DSP units of the kit. The fixture
 * registers a test library over a running audio system; most tests then get a plug-in's ref, make
 * a unit from it with CreateEffectDSP and look at the state the unit carries. Read calls the
 * wrapper's read callback directly, so a test decides what the clock says between two blocks. A
 * unit holds a reference on its wrapper, so the tests release each unit they make. The clock
 * record is global and some tests change it, so the fixture saves and restores it.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <vector>
#include "Runtime/Audio/AudioEffectPlugins.h"
#include "Runtime/Audio/Tests/AudioTestSupport.h"
#include "Runtime/Audio/Tests/Support/TestEffectPlugins.h"
#include "Runtime/Audio/mixer/AudioMixerBuiltinEffects.h"
#include "Runtime/Audio/mixer/AudioMixerEffects.h"

namespace
{
// Frames in one block given to Read. The audio is stereo, so the sample buffers hold kBlock * 2 =
// 8 floats.
constexpr uint32_t kBlock = 4;

class EffectPluginTest : public AudioTest
{
protected:
    // The clock is saved after the base set-up, so TearDown puts back the record as the started
    // audio system left it.
    void SetUp() override
    {
        AudioTest::SetUp();
        RegisterEffectPluginLibrary(&TestEffectPlugins::Library);
        m_SavedClock = GetAudioClockRecord();
    }
    void TearDown() override
    {
        // The side-chain test sets the tick to values near 1000. The record is global, so without
        // this the next user of the clock would start from there.
        GetAudioClockRecord() = m_SavedClock;
        UnregisterEffectPluginLibrary(&TestEffectPlugins::Library);
        ClearEffectPlugins();
        AudioTest::TearDown();
    }
    // The name has to be listed at the time of the call, because the entry found is handed back as
    // a reference.
    EffectPluginRef& Plugin(const char* name)
    {
        EffectPluginRef* plugin = FindEffectPluginByName(name);
        EXPECT_NE(plugin, nullptr) << name;
        return *plugin;
    }
    // The unit's read callback as the kit calls it, on a block of kBlock stereo frames.
    AudioKit::Result Read(AudioKit::DSP* unit, EffectPluginWrapper* wrapper, const float* in, float* out)
    {
        // The unit's user data is the plug-in state. It travels to the callback inside DSPState,
        // and a test that clears it on the unit therefore makes the callback run without a state.
        void* data = nullptr;
        unit->getUserData(&data);
        AudioKit::DSPState state{unit, data, 48000, 0};
        return wrapper->description.read(&state, in, out, kBlock, 2, 2);
    }
    AudioClockRecord m_SavedClock;
};

TEST_F(EffectPluginTest, AUnitsStateCarriesTheHostFieldsAndHoldsItsWrapper)
{
    EffectPluginRef& gain = Plugin("Test Sidechain Gain");
    // The count is compared with what it was before the unit existed, so the test does not depend
    // on how many references the listing itself holds.
    const int32_t listed = gain.Wrapper()->refCount;
    // Only the address of this variable matters: it is passed in as an opaque pointer and
    // compared, and its value is never read here.
    int owner = 0;
    std::vector<float> sideChain(kBlock * 2, 0.0f);
    AudioKit::DSP* unit = CreateEffectDSP(gain, m_Manager->GetKitSystem(), &owner, sideChain.data(), &owner);
    ASSERT_NE(unit, nullptr);
    EffectPluginState* state = EffectPluginStateOf(unit);
    ASSERT_NE(state, nullptr);
    // Size and version are written as literals, so a layout change that alters the size of the
    // state fails here instead of passing unnoticed.
    EXPECT_EQ(state->structSize, 80u);
    EXPECT_EQ(state->hostVersion, 0x10400u);
    EXPECT_EQ(state->flags & EffectPluginState::kSideChainTargetFlag, 8u);
    EXPECT_EQ(state->clockRecord, &GetAudioClockRecord());
    EXPECT_EQ(state->sideChainBuffer, sideChain.data());
    EXPECT_EQ(state->ownerParameters, &owner);
    EXPECT_EQ(state->unit, unit);
    EXPECT_EQ(state->sampleRate, GetAudioClockRecord().sampleRate);
    EXPECT_EQ(gain.Wrapper()->refCount, listed + 1);
    EXPECT_EQ(unit->release(), AudioKit::kOk);
    EXPECT_EQ(gain.Wrapper()->refCount, listed);
}

TEST_F(EffectPluginTest, ParametersReachTheKitFromTheDefinition)
{
    EffectPluginRef& gain = Plugin("Test Sidechain Gain");
    AudioKit::DSP* unit = CreateEffectDSP(gain, m_Manager->GetKitSystem(), nullptr, nullptr, nullptr);
    ASSERT_NE(unit, nullptr);
    int count = 0;
    unit->getNumParameters(&count);
    ASSERT_EQ(count, 1);
    const AudioKit::DSPParameterDescription* info = nullptr;
    ASSERT_EQ(unit->getParameterInfo(0, &info), AudioKit::kOk);
    EXPECT_STREQ(info->name, "Gain");
    EXPECT_STREQ(info->label, "x");
    EXPECT_STREQ(info->description, "Gain of the input");
    EXPECT_NE(info->description, TestEffectPlugins::GainParameters()[0].description);  // a copy of its own
    EXPECT_EQ(info->maximum, 2.0f);
    EXPECT_EQ(unit->setParameterFloat(0, 0.25f), AudioKit::kOk);
    float value = 0.0f;
    char text[AudioKit::kDSPParameterTextBytes] = {};
    EXPECT_EQ(unit->getParameterFloat(0, &value, text, sizeof(text)), AudioKit::kOk);
    EXPECT_EQ(value, 0.25f);
    // The text differs in case from the parameter's name "Gain", which shows that it is not the
    // name handed back.
    EXPECT_STREQ(text, "gain");
    // The plug-in refuses an index it does not know only inside the kit's range; out of range the kit answers.
    EXPECT_EQ(unit->setParameterFloat(1, 1.0f), AudioKit::kErrInvalidParam);
    unit->release();
}

// The side-chain rule: what the sends wrote survives for the plug-in only when the clock moved by exactly one block.
TEST_F(EffectPluginTest, TheSideChainIsKeptOnlyForTheNextBlock)
{
    struct Case
    {
        uint64_t advance;
        float seen;
    };
    EffectPluginRef& gain = Plugin("Test Sidechain Gain");
    // With a first read at tick 1000 and a block of 4, the second read comes at 1004, 1008 or
    // 1000. Only 1004 is exactly one block on, so only there does the plug-in see the 0.5; a
    // skipped block and a repeated tick both give it silence.
    for (const Case& c : {Case{kBlock, 0.5f}, Case{kBlock * 2, 0.0f}, Case{0, 0.0f}})
    {
        std::vector<float> sideChain(kBlock * 2, 0.0f);
        AudioKit::DSP* unit = CreateEffectDSP(gain, m_Manager->GetKitSystem(), nullptr, sideChain.data(), nullptr);
        ASSERT_NE(unit, nullptr);
        std::vector<float> in(kBlock * 2, 1.0f), out(kBlock * 2, 0.0f);
        // This first read gives the unit a tick to measure the second one against.
        GetAudioClockRecord().dspTick = 1000;
        ASSERT_EQ(Read(unit, gain.Wrapper(), in.data(), out.data()), AudioKit::kOk);
        // The buffer is filled after the first read because a read clears it when the plug-in has
        // run; filled earlier, the 0.5 would be gone before the second read.
        std::fill(sideChain.begin(), sideChain.end(), 0.5f);
        GetAudioClockRecord().dspTick = 1000 + c.advance;
        ASSERT_EQ(Read(unit, gain.Wrapper(), in.data(), out.data()), AudioKit::kOk);
        const auto* data = static_cast<const TestEffectPlugins::GainData*>(EffectPluginStateOf(unit)->ownerData);
        EXPECT_EQ(data->firstSideChainSample, c.seen) << c.advance;
        // The input of 1.0 passes at full gain and the side chain is added to it: 1.0 + 0.5 = 1.5
        // in the kept case, and 1.0 in the other two.
        EXPECT_EQ(out[0], 1.0f + c.seen) << c.advance;
        EXPECT_EQ(sideChain[kBlock * 2 - 1], 0.0f) << "cleared after the plug-in ran";
        unit->release();
    }
}

// The 3 does not reach the kit. A non-zero answer from the plug-in is turned into kErrPlugin by
// the read callback.
int FailingProcess(EffectPluginState*, float*, float*, uint32_t, int, int)
{
    return 3;
}

int FailingCreate(EffectPluginState*)
{
    return 2;
}

TEST_F(EffectPluginTest, PlugInFailuresAnswer80AndAUnitWithoutStateAnswers36)
{
    EffectPluginDefinition definition{};
    std::strcpy(definition.name, "Failing");
    // No create callback is set yet, so making the unit succeeds and the failure shows only when a
    // block is read.
    definition.process = &FailingProcess;
    EffectPluginRef failing(definition);
    AudioKit::DSP* unit = CreateEffectDSP(failing, m_Manager->GetKitSystem(), nullptr, nullptr, nullptr);
    ASSERT_NE(unit, nullptr);
    std::vector<float> in(kBlock * 2, 1.0f), out(kBlock * 2, 0.0f);
    EXPECT_EQ(Read(unit, failing.Wrapper(), in.data(), out.data()), AudioKit::kErrPlugin);
    // The state is kept here so that it can be put back before the release; the unit is then let
    // go with the user data it was made with.
    void* state = nullptr;
    unit->getUserData(&state);
    unit->setUserData(nullptr);
    EXPECT_EQ(Read(unit, failing.Wrapper(), in.data(), out.data()), AudioKit::kErrPluginHandle);
    unit->setUserData(state);
    unit->release();

    // A refusing create makes no unit and gives its wrapper reference back.
    definition.create = &FailingCreate;
    // The ref is built only after create has been set, so this one carries the refusing callback
    // while the earlier ref was made without it.
    EffectPluginRef refusing(definition);
    EXPECT_EQ(CreateEffectDSP(refusing, m_Manager->GetKitSystem(), nullptr, nullptr, nullptr), nullptr);
    // The one reference left is the ref's own.
    EXPECT_EQ(refusing.Wrapper()->refCount, 1);
}

TEST_F(EffectPluginTest, ADefinitionWithoutProcessPassesItsInputOn)
{
    EffectPluginDefinition definition{};
    std::strcpy(definition.name, "Silent");
    EffectPluginRef silent(definition);
    AudioKit::DSP* unit = CreateEffectDSP(silent, m_Manager->GetKitSystem(), nullptr, nullptr, nullptr);
    ASSERT_NE(unit, nullptr);
    // The output starts at 9.0, a value the input does not hold, so a callback that writes nothing
    // cannot pass for one that copies the 0.75.
    std::vector<float> in(kBlock * 2, 0.75f), out(kBlock * 2, 9.0f);
    EXPECT_EQ(Read(unit, silent.Wrapper(), in.data(), out.data()), AudioKit::kOk);
    EXPECT_EQ(out, in);
    unit->release();
}

TEST_F(EffectPluginTest, ASpatializersUnitGetsIdentityMatricesAndIsFoundByItsFlags)
{
    dynamic_array<EffectPluginRef*> spatializers(kMemTempAlloc);
    GetEffectPluginsWithFlags(spatializers, EffectPluginDefinition::kSpatializer);
    // Exactly one match is expected for each flag, so a second spatializer or side-chain target in
    // the registered plug-ins would break this test.
    ASSERT_EQ(spatializers.size(), 1u);
    EXPECT_STREQ(spatializers[0]->Definition()->name, "Test Spatializer");
    EXPECT_NE(spatializers[0]->Definition()->flags & EffectPluginDefinition::kAppliesDistanceAttenuation, 0u);
    dynamic_array<EffectPluginRef*> targets(kMemTempAlloc);
    GetEffectPluginsWithFlags(targets, EffectPluginDefinition::kSideChainTarget);
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_STREQ(targets[0]->Definition()->name, "Test Sidechain Gain");

    // The optional last argument receives the address of the spatializer data that belongs to the
    // unit's state, not a copy, as the comparison below shows.
    SpatializerData* data = nullptr;
    AudioKit::DSP* unit = CreateEffectDSP(*spatializers[0], m_Manager->GetKitSystem(), nullptr, nullptr, nullptr, &data);
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(EffectPluginStateOf(unit)->spatializerData, data);
    for (int i = 0; i < 16; ++i)
    {
        // In a 4 by 4 matrix stored as 16 floats the diagonal sits at 0, 5, 10 and 15, the indices
        // divisible by 5.
        EXPECT_EQ(data->listenerMatrix[i], i % 5 == 0 ? 1.0f : 0.0f);
        EXPECT_EQ(data->sourceMatrix[i], i % 5 == 0 ? 1.0f : 0.0f);
    }
    EXPECT_EQ(data->distanceAttenuation, nullptr);
    // The value is written through the returned pointer and shows in the sound: an input of 1.0
    // comes out as 0.5. out[3] is the right channel of the second frame.
    data->spatialBlend = 0.5f;
    std::vector<float> in(kBlock * 2, 1.0f), out(kBlock * 2, 0.0f);
    EXPECT_EQ(Read(unit, spatializers[0]->Wrapper(), in.data(), out.data()), AudioKit::kOk);
    EXPECT_EQ(out[3], 0.5f);
    unit->release();
}

TEST_F(EffectPluginTest, ALibraryGoneDropsItsEntriesWhileUnitsKeepTheirWrapper)
{
    EffectPluginRef& gain = Plugin("Test Sidechain Gain");
    // The wrapper is fetched while the entry is still listed, since the entry behind gain goes
    // with the library. After that the unit's reference alone keeps the wrapper alive, hence the
    // count of 1.
    EffectPluginWrapper* wrapper = gain.Wrapper();
    AudioKit::DSP* unit = CreateEffectDSP(gain, m_Manager->GetKitSystem(), nullptr, nullptr, nullptr);
    ASSERT_NE(unit, nullptr);
    UnregisterEffectPluginLibrary(&TestEffectPlugins::Library);
    EXPECT_EQ(FindEffectPluginByName("Test Sidechain Gain"), nullptr);
    EXPECT_EQ(wrapper->refCount, 1);
    EXPECT_STREQ(EffectPluginStateOf(unit)->wrapper->definition.name, "Test Sidechain Gain");
    unit->release();
}

TEST_F(EffectPluginTest, TheListIsEmptyWhileAudioIsDisabled)
{
    size_t count = 0;
    EXPECT_NE(GetEffectPlugins(&count), nullptr);
    // Only the setting changes and the kit keeps running, so the list has to look at the setting
    // on each call. It also has to set count to 0 and not leave the earlier number there.
    m_Manager->Settings().disableAudio = true;
    EXPECT_EQ(GetEffectPlugins(&count), nullptr);
    EXPECT_EQ(count, 0u);
    m_Manager->Settings().disableAudio = false;
}

TEST_F(EffectPluginTest, TheMasterUnitAndTheMixersEffectsAreBridgeUnits)
{
    EffectPluginState* master = EffectPluginStateOf(m_Manager->GetMasterDSP());
    ASSERT_NE(master, nullptr);
    EXPECT_STREQ(master->wrapper->definition.name, "MasterDSP");
    const uint64_t tick = GetAudioClockRecord().dspTick;
    MixAndStep(*m_Manager, 2048);
    // The master unit moves the clock by the frames mixed, so 2048 frames add exactly 2048 ticks.
    EXPECT_EQ(GetAudioClockRecord().dspTick, tick + 2048);
    // These refs come from accessors of their own and not from the test library. Each unit must
    // point at the very wrapper of its ref.
    for (EffectPluginRef* builtIn : {&DuckVolumePlugin(), &ReceivePlugin(), &SendPlugin(), &EmbeddedFaderPlugin(), &VUFaderPlugin()})
    {
        AudioKit::DSP* unit = CreateEffectDSP(*builtIn, m_Manager->GetKitSystem(), nullptr, nullptr, nullptr);
        ASSERT_NE(unit, nullptr) << builtIn->Definition()->name;
        EXPECT_EQ(EffectPluginStateOf(unit)->wrapper, builtIn->Wrapper());
        unit->release();
    }
}

TEST(MixerBuiltInEffects, TheDucksSevenParameterRows)
{
    struct Row
    {
        const char* name;
        const char* unit;
        float minimum, maximum, defaultValue, displayScale, displayExponent;
    };
    // The order matters as much as the values, because parameters are set by index. Only Sidechain
    // Mix has a scale other than 1, with a stored range of 0 to 1, and only the two times have an
    // exponent of 3.
    const Row rows[] = {{"Threshold", "dB", -80, 0, -10, 1, 1},       {"Ratio", "%", 0.2f, 10, 2, 1, 1},   {"Attack Time", "s", 0, 10, 0.1f, 1, 3},
                        {"Release Time", "s", 0, 10, 0.3f, 1, 3},     {"Make-up Gain", "dB", -80, 40, 0, 1, 1}, {"Knee", "dB", 0, 50, 10, 1, 1},
                        {"Sidechain Mix", "%", 0, 1, 1, 100, 1}};
    const EffectPluginDefinition& duck = *DuckVolumePlugin().Definition();
    EXPECT_STREQ(duck.name, "Duck Volume");
    EXPECT_EQ(duck.flags, 1u);
    EXPECT_EQ(duck.structSize, 136u);
    EXPECT_EQ(duck.parameterStructSize, 64u);
    ASSERT_EQ(duck.parameterCount, 7);
    for (int i = 0; i < 7; ++i)
    {
        const EffectPluginParameterDefinition& p = duck.parameters[i];
        EXPECT_STREQ(p.name, rows[i].name);
        EXPECT_STREQ(p.unit, rows[i].unit);
        EXPECT_EQ(p.minimum, rows[i].minimum) << p.name;
        EXPECT_EQ(p.maximum, rows[i].maximum) << p.name;
        EXPECT_EQ(p.defaultValue, rows[i].defaultValue) << p.name;
        EXPECT_EQ(p.displayScale, rows[i].displayScale) << p.name;
        EXPECT_EQ(p.displayExponent, rows[i].displayExponent) << p.name;
    }
    // Just the first 21 characters are compared, the length of that sentence, so the rest of the
    // description can change freely.
    EXPECT_EQ(std::strncmp(duck.parameters[6].description, "Sidechain/source mix.", 21), 0);
    EXPECT_STREQ(ReceivePlugin().Definition()->name, "Receive");
    EXPECT_EQ(ReceivePlugin().Definition()->flags, 1u);
    EXPECT_EQ(SendPlugin().Definition()->flags, 0u);
}

TEST_F(EffectPluginTest, TheDucksMetersAreInDecibels)
{
    AudioKit::DSP* unit = CreateEffectDSP(DuckVolumePlugin(), m_Manager->GetKitSystem(), nullptr, nullptr, nullptr);
    ASSERT_NE(unit, nullptr);
    EffectPluginState* state = EffectPluginStateOf(unit);
    auto* duck = static_cast<DuckVolumeData*>(state->ownerData);
    ASSERT_NE(duck, nullptr);
    // The two meters use different formulas. The envelope is a power, 10 * log10(0.01) = -20,
    // while the gain is an amplitude, 20 * log10(0.5) = -6.0206.
    duck->envelope = 0.01f;
    duck->gain = 0.5f;
    float meters[2] = {};
    EXPECT_EQ(DuckVolumePlugin().Definition()->getFloatBuffer(state, "Metering", meters, 2), 0);
    EXPECT_NEAR(meters[0], -20.0f, 1e-4f);
    EXPECT_NEAR(meters[1], -6.0206f, 1e-4f);
    // Parameters by index, others ignored.
    EXPECT_EQ(unit->setParameterFloat(3, 0.7f), AudioKit::kOk);
    // Index 3 is Release Time, and 0.7 lies within its 0 to 10 s, so it is stored unchanged.
    EXPECT_EQ(duck->parameters[3], 0.7f);
    unit->release();
}
}  // namespace
