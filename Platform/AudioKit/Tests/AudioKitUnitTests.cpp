// Unit chains on channel groups, suspended heads and the 3D gain through the rolloff callback.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "Platform/AudioKit/AudioKitSystem.h"

using namespace AudioKit;

namespace
{
// Mixes constant sounds through channel groups and compares the samples with products worked out
// by hand. The fixture opens a 16-channel system without real output, so playback moves on only by
// the frames a test asks Mix for. Most tests build groups and units, play into them, mix a short
// block and look at its first samples. The read callbacks above the tests are small enough to tell
// from the result which unit ran, and in what order. The later cases cover the 3D gain and the
// graph view, where connections are walked by unit name.
struct UnitFixture : ::testing::Test
{
    System* system = nullptr;

    void SetUp() override
    {
        ASSERT_EQ(System::Create(&system), kOk);
        system->setOutput(OutputType::kNoSound);
        ASSERT_EQ(system->init(16), kOk);
    }
    void TearDown() override { system->release(); }
    // Plays a mono 48 kHz one-shot at full volume, so a centred channel puts value * kCentre on
    // each side. The default 48000 frames last longer than the mixes made here, so the sound does
    // not end within a test.
    Channel* PlayConstant(float value, ChannelGroup* group, uint32_t frames = 48000)
    {
        std::vector<float> samples(frames, value);
        Sound* sound = nullptr;
        EXPECT_EQ(system->createSoundFromFrames(samples.data(), frames, 1, 48000, kModeLoopOff, &sound), kOk);
        Channel* channel = nullptr;
        EXPECT_EQ(system->playSound(sound, group, false, &channel), kOk);
        return channel;
    }
    std::vector<float> Mix(uint32_t frames)
    {
        // Two interleaved floats per frame: left at 2 * f, right at 2 * f + 1. Mix(1024)[2047] is
        // therefore the right side of the last frame.
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        EXPECT_EQ(system->mixFrames(out.data(), frames), kOk);
        return out;
    }
    // The data pointer reaches the read callback as state->userData, so what it points at must
    // live for as long as the unit is mixed. A null read is allowed and gives a unit that hands on
    // its input.
    DSP* MakeUnit(DSPReadCallback read, void* data = nullptr, DSPCreateCallback create = nullptr)
    {
        DSPDescription description{};
        std::strcpy(description.name, "test unit");
        description.read = read;
        description.create = create;
        description.userData = data;
        DSP* dsp = nullptr;
        EXPECT_EQ(system->createDSP(&description, &dsp), kOk);
        return dsp;
    }
};

// Multiplies by the float its user data points at.
Result Scale(DSPState* state, const float* in, float* out, uint32_t length, int inChannels, int)
{
    // Fetched through the pointer at each call; a factor of 0 turns the unit into a silencer.
    const float factor = *static_cast<const float*>(state->userData);
    // One flat loop over length * inChannels interleaved samples, widened to size_t before
    // multiplying so the product cannot wrap at 32 bits.
    for (size_t i = 0; i < static_cast<size_t>(length) * static_cast<size_t>(inChannels); ++i)
        out[i] = in[i] * factor;
    return kOk;
}

Result AddOne(DSPState*, const float* in, float* out, uint32_t length, int inChannels, int)
{
    for (size_t i = 0; i < static_cast<size_t>(length) * static_cast<size_t>(inChannels); ++i)
        out[i] = in[i] + 1.0f;
    return kOk;
}

// Fills the output before failing: bytes of 0x7f make floats of about 3.4e38, so a mix that used a
// failed unit's buffer would miss the expected value by far.
Result Fails(DSPState*, const float*, float* out, uint32_t length, int inChannels, int)
{
    std::memset(out, 0x7f, static_cast<size_t>(length) * static_cast<size_t>(inChannels) * sizeof(float));
    return static_cast<Result>(80);
}

// The test compares this exact code with what createDSP returns, so the callback's result has to
// come through unchanged.
Result RefuseCreate(DSPState*)
{
    return static_cast<Result>(80);
}

// cos(pi/4), the gain each side gets from a centred mono sound.
constexpr float kCentre = 0.70710677f;

// Worked through: (0.7071 + 1) * 0.25 * 0.5 = 0.2134. With the units in the other order it would
// be (0.7071 * 0.25 + 1) * 0.5 = 0.5884, and with the volume ahead of the chain (0.3536 + 1) *
// 0.25 = 0.3384.
TEST_F(UnitFixture, AUnitProcessesItsGroupsSubmixBeforeTheGroupVolume)
{
    ChannelGroup* group = nullptr;
    ASSERT_EQ(system->createChannelGroup("effects", &group), kOk);
    group->setVolume(0.5f);
    float factor = 0.25f;
    ASSERT_EQ(group->addDSP(MakeUnit(&AddOne), 0), kOk);
    ASSERT_EQ(group->addDSP(MakeUnit(&Scale, &factor), 0), kOk);
    PlayConstant(1.0f, group);
    std::vector<float> mix = Mix(1024);
    // The chain runs from the last position to 0: the scale (added last, at 0) runs after the +1, then the volume.
    EXPECT_NEAR(mix[0], (kCentre + 1.0f) * 0.25f * 0.5f, 1e-6f);
    EXPECT_NEAR(mix[2047], (kCentre + 1.0f) * 0.25f * 0.5f, 1e-6f);
}

// Each unit is added at 0 and pushes the earlier ones back, so the silencer ends at position 2 and
// runs first, then the failing unit, then the one without a read callback.
TEST_F(UnitFixture, BypassFailureAndMissingReadPassTheInput)
{
    ChannelGroup* group = nullptr;
    ASSERT_EQ(system->createChannelGroup("effects", &group), kOk);
    float factor = 0.0f;
    DSP* silencer = MakeUnit(&Scale, &factor);
    ASSERT_EQ(group->addDSP(silencer, 0), kOk);
    ASSERT_EQ(group->addDSP(MakeUnit(&Fails), 0), kOk);
    ASSERT_EQ(group->addDSP(MakeUnit(nullptr), 0), kOk);
    PlayConstant(1.0f, group);
    // The silencer's zeros must pass both later units unchanged.
    EXPECT_EQ(Mix(256)[0], 0.0f);
    silencer->setBypass(true);
    // With the silencer bypassed the sound itself has to come through the failing and the empty
    // unit.
    EXPECT_NEAR(Mix(256)[0], kCentre, 1e-6f);
    // An inactive unit passes its input on too.
    silencer->setBypass(false);
    silencer->setActive(false);
    EXPECT_NEAR(Mix(256)[1], kCentre, 1e-6f);
}

// The mix applies before the unit runs: 0.7071 * 0.5 + 1 = 1.3536. Applied after it, the result
// would be 1.7071 * 0.5 = 0.8536.
TEST_F(UnitFixture, TheInputMixScalesWhatTheUnitGets)
{
    ChannelGroup* group = nullptr;
    ASSERT_EQ(system->createChannelGroup("effects", &group), kOk);
    DSP* unit = MakeUnit(&AddOne);
    ASSERT_EQ(group->addDSP(unit, 0), kOk);
    DSPConnection* input = nullptr;
    ASSERT_EQ(unit->getInput(0, &input), kOk);
    ASSERT_EQ(input->setMix(0.5f), kOk);
    // The refused NAN must leave 0.5 in force, which the mix below confirms.
    EXPECT_EQ(input->setMix(NAN), kErrInvalidParam);
    PlayConstant(1.0f, group);
    EXPECT_NEAR(Mix(64)[0], kCentre * 0.5f + 1.0f, 1e-6f);
}

TEST_F(UnitFixture, OutputConnectionsScaleWhatAUnitOrAGroupHandsOn)
{
    ChannelGroup* outer = nullptr;
    ChannelGroup* inner = nullptr;
    ASSERT_EQ(system->createChannelGroup("outer", &outer), kOk);
    ASSERT_EQ(system->createChannelGroup("inner", &inner), kOk);
    ASSERT_EQ(outer->addGroup(inner), kOk);
    PlayConstant(1.0f, inner);
    // A group's head feeds its parent through its output: its mix scales the whole group, bus or not.
    DSP* head = nullptr;
    ASSERT_EQ(inner->getDSPHead(&head), kOk);
    int outputs = 0;
    ASSERT_EQ(head->getNumOutputs(&outputs), kOk);
    EXPECT_EQ(outputs, 1);
    DSPConnection* headOutput = nullptr;
    ASSERT_EQ(head->getOutput(0, &headOutput), kOk);
    // The group's head has one output, so index 1 is out of range. The next line still uses
    // headOutput, so the refused call must not overwrite it.
    EXPECT_EQ(head->getOutput(1, &headOutput), kErrInvalidParam);
    ASSERT_EQ(headOutput->setMix(0.5f), kOk);
    EXPECT_NEAR(Mix(64)[0], kCentre * 0.5f, 1e-6f);
    // A unit made by kind passes its input on; in a chain its output mix scales what it hands on, and out of one
    // it has no output.
    DSP* mixer = nullptr;
    ASSERT_EQ(system->createDSPByType(DSPType::Mixer, &mixer), kOk);
    ASSERT_EQ(mixer->getNumOutputs(&outputs), kOk);
    EXPECT_EQ(outputs, 0);
    ASSERT_EQ(outer->addDSP(mixer, 0), kOk);
    DSPConnection* mixerOutput = nullptr;
    // Asked for only after addDSP, because the mixer had no output to return before it joined the
    // chain.
    ASSERT_EQ(mixer->getOutput(0, &mixerOutput), kOk);
    ASSERT_EQ(mixerOutput->setMix(0.25f), kOk);
    // Both output mixes multiply along the way: 0.7071 * 0.5 * 0.25 = 0.0884.
    EXPECT_NEAR(Mix(64)[0], kCentre * 0.5f * 0.25f, 1e-6f);
    headOutput->setMix(0.0f);
    EXPECT_EQ(Mix(64)[0], 0.0f);
    DSP* unknown = nullptr;
    EXPECT_EQ(system->createDSPByType(static_cast<DSPType>(99), &unknown), kErrUnsupported);
    EXPECT_EQ(unknown, nullptr);
    // The audibility factor is kept and answered; a negative or non-finite one is refused.
    float factor = 0.0f;
    ASSERT_EQ(outer->setAudibilityFactor(0.3f), kOk);
    EXPECT_EQ(outer->setAudibilityFactor(-1.0f), kErrInvalidParam);
    EXPECT_EQ(outer->setAudibilityFactor(NAN), kErrInvalidParam);
    // Still 0.3: the two refused values changed nothing.
    ASSERT_EQ(outer->getAudibilityFactor(&factor), kOk);
    EXPECT_EQ(factor, 0.3f);
}

// The inner bus gives 0.7071 * 0.5 = 0.3536. The outer sum adds its own 0.7071, and its unit then
// adds 1 once to the whole, 2.0607 in all; the inner scale must not touch the outer group's own
// sound.
TEST_F(UnitFixture, NestedBusesMixDeepestFirst)
{
    ChannelGroup* outer = nullptr;
    ChannelGroup* inner = nullptr;
    ASSERT_EQ(system->createChannelGroup("outer", &outer), kOk);
    ASSERT_EQ(system->createChannelGroup("inner", &inner), kOk);
    ASSERT_EQ(outer->addGroup(inner), kOk);
    float half = 0.5f;
    ASSERT_EQ(outer->addDSP(MakeUnit(&AddOne), 0), kOk);
    ASSERT_EQ(inner->addDSP(MakeUnit(&Scale, &half), 0), kOk);
    PlayConstant(1.0f, inner);
    PlayConstant(1.0f, outer);
    EXPECT_NEAR(Mix(64)[0], kCentre * 0.5f + kCentre + 1.0f, 1e-6f);
}

TEST_F(UnitFixture, AnInactiveHeadSilencesAndHoldsTheSubtree)
{
    ChannelGroup* group = nullptr;
    ASSERT_EQ(system->createChannelGroup("mixer", &group), kOk);
    Channel* channel = PlayConstant(1.0f, group);
    DSP* head = nullptr;
    ASSERT_EQ(group->getDSPHead(&head), kOk);
    // A group's head cannot be released through its own handle.
    EXPECT_EQ(head->release(), kErrInvalidParam);
    Mix(100);
    ASSERT_EQ(head->setActive(false), kOk);
    std::vector<float> quiet = Mix(1000);
    for (float sample : quiet)
        ASSERT_EQ(sample, 0.0f);
    uint32_t position = 0;
    channel->getPosition(&position, kTimeUnitPcm);
    // Only the 100 frames before the head went inactive count; had the channel run on in silence,
    // this would be 1100.
    EXPECT_EQ(position, 100u);
    head->setActive(true);
    EXPECT_NEAR(Mix(10)[0], kCentre, 1e-6f);
}

TEST_F(UnitFixture, ARefusingCreateMakesNoUnitAndReleaseFreesItsChainPlace)
{
    DSPDescription description{};
    // Fills the whole name and leaves no terminator, so the kit has to cut it: getName must answer
    // 31 characters and a terminator.
    std::memset(description.name, 'x', sizeof(description.name));
    description.create = &RefuseCreate;
    // A non-null start value that is never dereferenced; the null check after the failed call
    // shows that createDSP cleared it.
    DSP* dsp = reinterpret_cast<DSP*>(1);
    EXPECT_EQ(system->createDSP(&description, &dsp), static_cast<Result>(80));
    EXPECT_EQ(dsp, nullptr);
    description.create = nullptr;
    ASSERT_EQ(system->createDSP(&description, &dsp), kOk);
    char name[64];
    ASSERT_EQ(dsp->getName(name, sizeof(name)), kOk);
    EXPECT_EQ(std::strlen(name), 31u);
    ChannelGroup* group = nullptr;
    ASSERT_EQ(system->createChannelGroup("g", &group), kOk);
    ASSERT_EQ(group->addDSP(dsp, 0), kOk);
    // Released while still in the chain, so the group must drop it by itself. The count starts at
    // -1 so that an unanswered query cannot pass for 0.
    ASSERT_EQ(dsp->release(), kOk);
    int count = -1;
    group->getNumDSPs(&count);
    EXPECT_EQ(count, 0);
}

// No distance is negative, so -1 means the callback has not been asked.
float s_LastDistance = -1.0f;
// Gives the same gain at any distance, so the test can check the distance passed in and the gain
// applied separately.
float QuarterAttenuation(Channel*, float distance)
{
    s_LastDistance = distance;
    return 0.25f;
}

TEST_F(UnitFixture, ThreeDGainComesFromTheRolloffCallbackAtTheListenersDistance)
{
    s_LastDistance = -1.0f;  // an earlier run of this case in the process left its distance
    ASSERT_EQ(system->set3DRolloffCallback(&QuarterAttenuation), kOk);
    const Vector3 listener{1.0f, 2.0f, 3.0f};
    ASSERT_EQ(system->set3DListenerAttributes(0, &listener, nullptr, nullptr, nullptr), kOk);
    const Vector3 bad{NAN, 0.0f, 0.0f};
    // The refused position must not replace the listener set above; the distance of 5 further down
    // depends on that.
    EXPECT_EQ(system->set3DListenerAttributes(0, &bad, nullptr, nullptr, nullptr), kErrInvalidParam);
    Channel* channel = PlayConstant(1.0f, nullptr);
    const Vector3 place{4.0f, 6.0f, 3.0f};
    ASSERT_EQ(channel->set3DAttributes(&place, nullptr), kOk);
    // All 2D: the callback is not asked.
    EXPECT_NEAR(Mix(16)[0], kCentre, 1e-6f);
    EXPECT_EQ(s_LastDistance, -1.0f);
    ASSERT_EQ(channel->set3DPanLevel(0.5f), kOk);
    // The level blends the 2D gain of 1 with the callback's 0.25: 0.5 + 0.5 * 0.25 = 0.625, times
    // 0.7071 is 0.4419.
    EXPECT_NEAR(Mix(16)[0], kCentre * (0.5f + 0.5f * 0.25f), 1e-6f);
    // From (1, 2, 3) to (4, 6, 3) the offset is (3, 4, 0), of length 5.
    EXPECT_FLOAT_EQ(s_LastDistance, 5.0f);
    EXPECT_EQ(channel->set3DPanLevel(1.5f), kErrInvalidParam);
}

TEST_F(UnitFixture, WithoutACallbackTheKitsOwnRolloffHolds)
{
    Channel* channel = PlayConstant(1.0f, nullptr);
    const Vector3 place{0.0f, 0.0f, 8.0f};
    channel->set3DAttributes(&place, nullptr);
    channel->set3DMinMaxDistance(2.0f, 100.0f);
    channel->set3DPanLevel(1.0f);
    // No listener is set, so the distance counts from the origin: 8 with a minimum of 2 gives 2 /
    // 8 = 0.25.
    EXPECT_NEAR(Mix(16)[0], kCentre * 0.25f, 1e-6f);
    EXPECT_EQ(channel->set3DMinMaxDistance(5.0f, 1.0f), kErrInvalidParam);
}
}  // namespace

namespace
{
// Answers an empty name for a null unit or a failed getName, so a missing unit shows up as a
// mismatch in a comparison and not as a crash.
std::string UnitName(DSP* dsp)
{
    char name[kDSPNameBytes] = {};
    if (dsp == nullptr || dsp->getName(name, sizeof(name)) != kOk)
        return "";
    return name;
}

// Names come in input index order, and the tests compare whole vectors, so order matters as well
// as membership. EXPECT is used because ASSERT cannot stand in a function that returns a value.
std::vector<std::string> InputNames(DSP* dsp)
{
    std::vector<std::string> names;
    int count = 0;
    EXPECT_EQ(dsp->getNumInputs(&count), kOk);
    for (int i = 0; i < count; ++i)
    {
        DSP* input = nullptr;
        EXPECT_EQ(dsp->getInput(i, &input, nullptr), kOk);
        names.push_back(UnitName(input));
    }
    return names;
}

// Looks at the first output only; null means the unit feeds nothing.
DSP* OutputOf(DSP* dsp)
{
    DSP* output = nullptr;
    return dsp->getOutput(0, &output, nullptr) == kOk ? output : nullptr;
}

// The graph view: the output takes the master head and the reverb unit; the head takes its chain, the chain ends
// in the group's sum; only inputs made by addInput move, and a unit that goes takes its connections with it.
TEST_F(UnitFixture, TheGraphViewWalksTheMasterChainAndMovesOnlyAddedInputs)
{
    ChannelGroup* master = nullptr;
    ASSERT_EQ(system->getMasterChannelGroup(&master), kOk);
    DSP* head = nullptr;
    ASSERT_EQ(master->getDSPHead(&head), kOk);
    DSP* output = OutputOf(head);
    ASSERT_EQ(output, system->GraphOutputUnit());
    EXPECT_EQ(InputNames(output), (std::vector<std::string>{"ChannelGroup head", "SFX Reverb"}));
    DSP* reverb = nullptr;
    ASSERT_EQ(output->getInput(1, &reverb, nullptr), kOk);
    EXPECT_EQ(InputNames(head), (std::vector<std::string>{"ChannelGroup sum"}));

    DSP* unit = MakeUnit(nullptr);
    ASSERT_EQ(master->addDSP(unit, 0), kOk);
    // The new unit now stands between the head and the sum, so the head no longer lists the sum
    // directly.
    EXPECT_EQ(InputNames(head), (std::vector<std::string>{"test unit"}));
    DSP* sum = nullptr;
    ASSERT_EQ(unit->getInput(0, &sum, nullptr), kOk);
    EXPECT_EQ(UnitName(sum), "ChannelGroup sum");
    EXPECT_EQ(OutputOf(sum), unit);
    EXPECT_EQ(OutputOf(unit), head);

    // Moved below the chain: out of the output's inputs, into the sum's.
    ASSERT_EQ(reverb->disconnectAll(false, true), kOk);
    ASSERT_EQ(sum->addInput(reverb, nullptr), kOk);
    EXPECT_EQ(InputNames(output), (std::vector<std::string>{"ChannelGroup head"}));
    EXPECT_EQ(InputNames(sum), (std::vector<std::string>{"SFX Reverb"}));
    EXPECT_EQ(OutputOf(reverb), sum);
    // A head, a chain unit or the unit itself cannot be added.
    for (DSP* refused : {head, unit, sum})
        EXPECT_EQ(sum->addInput(refused, nullptr), kErrInvalidParam) << UnitName(refused);

    // A unit that goes leaves what it fed unconnected; one taken into a chain leaves its added connection.
    DSP* loose = MakeUnit(nullptr);
    // Adding the reverb here also takes it out of the sum's inputs, as the next line checks.
    ASSERT_EQ(loose->addInput(reverb, nullptr), kOk);
    EXPECT_TRUE(InputNames(sum).empty());
    ASSERT_EQ(loose->release(), kOk);
    int outputs = -1;
    ASSERT_EQ(reverb->getNumOutputs(&outputs), kOk);
    EXPECT_EQ(outputs, 0);
    DSP* chained = MakeUnit(nullptr);
    ASSERT_EQ(output->addInput(chained, nullptr), kOk);
    // Position 1 lies behind the unit at 0, so the newcomer feeds that unit and not the head.
    ASSERT_EQ(master->addDSP(chained, 1), kOk);
    EXPECT_EQ(InputNames(output), (std::vector<std::string>{"ChannelGroup head"}));
    EXPECT_EQ(OutputOf(chained), unit);
    // Nothing of this is heard: the mix is the chain's alone.
    EXPECT_EQ(output->addInput(reverb, nullptr), kOk);
}
}  // namespace
