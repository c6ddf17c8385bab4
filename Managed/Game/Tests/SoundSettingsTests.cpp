// The sound switches over real scene objects: the switches' coupling, the snapshot chosen one frame after the
// changes, and the one transition that several changes in a frame make. The snapshots' transitions are recorded
// here in place of the mixer.
#include "Managed/Game/Tests/FrameworkTestSupport.h"
#include "Managed/Game/Tests/GameSceneTest.h"

#include "Libraries/libcorvan/vm/DelegateMarshalling.h"
#include "Runtime/Scripting/Tests/ScriptingTestRuntime.h"

#include <functional>

namespace game_tests
{
namespace
{
// Steps a real settings component through scene frames and checks what it asks of the mixer. SetUp
// routes the snapshot's internal call to RecordedTransition and the onApplied delegate to Applied,
// so both land in function-local statics that the cases read. A case changes switches, compares
// Current at once, then steps frames and looks at the recorded transitions. SetUp and StartFrom
// empty the records, so that a case counts only its own changes.
struct Transition
{
    CorvanObject* snapshot;
    float time;
    int32_t frame;
};
// Kept in a static because the recording function is called as a plain function and has no test
// object to write to.
std::vector<Transition>& Transitions()
{
    static std::vector<Transition> s_Transitions;
    return s_Transitions;
}
// Notes the clock's frame at the moment of the call, which lets a case prove that the move came
// exactly one frame after the change.
void RecordedTransition(CorvanObject* snapshot, float time) { Transitions().push_back({snapshot, time, Clock().frame}); }

int32_t& AppliedCount()
{
    static int32_t s_Applied = 0;
    return s_Applied;
}
void Applied() { AppliedCount() += 1; }

struct Switches
{
    bool master, a, b;
    bool operator==(const Switches&) const = default;
};
// Lets googletest print the switches by name when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Switches& s) { return out << "master " << s.master << ", A " << s.a << ", B " << s.b; }

constexpr float kSoundSettingsStep = 1.0f / 30.0f;

class SoundSettingsTest : public GameSceneTest
{
protected:
    // The values index the snapshots array and are compared with SnapshotIndex's result, so the
    // order here, the array's size and that function's loop bound have to change together.
    enum Snapshot { kBoth, kOnlyA, kOnlyB, kSilent };

    void SetUp() override
    {
        GameSceneTest::SetUp();
        EmbedApiAddInternalCall("VelmoEngine.Audio.AudioMixerSnapshot::TransitionTo(System.Single)", corvan::vm::InternalCallOf<&RecordedTransition>());
        Transitions().clear();
        AppliedCount() = 0;
        VmClassRecord* snapshotClass = ClassOf("VelmoEngine", "VelmoEngine.Audio", "AudioMixerSnapshot");
        ASSERT_NE(snapshotClass, nullptr);
        settings = AddScript<Game_SoundSettings>(*Node("sound"), "SoundSettings");
        // Four distinct managed objects are enough, since the cases tell snapshots apart by
        // address and the recorded call never reaches a mixer. The loop variable is a reference so
        // that the array itself is filled.
        for (CorvanObject*& snapshot : snapshots)
            snapshot = corvan::vm::AllocateManagedObject(snapshotClass);
        settings->bothOnSnapshot = reinterpret_cast<VelmoEngine_Audio_AudioMixerSnapshot*>(snapshots[kBoth]);
        settings->onlyASnapshot = reinterpret_cast<VelmoEngine_Audio_AudioMixerSnapshot*>(snapshots[kOnlyA]);
        settings->onlyBSnapshot = reinterpret_cast<VelmoEngine_Audio_AudioMixerSnapshot*>(snapshots[kOnlyB]);
        settings->silentSnapshot = reinterpret_cast<VelmoEngine_Audio_AudioMixerSnapshot*>(snapshots[kSilent]);
        // Wraps the native function as a managed delegate, so the component raises it like any
        // other callback.
        settings->onApplied = reinterpret_cast<VelmoEngine_EventCallback*>(corvan::vm::DelegateForNativeFunction(
            reinterpret_cast<CorvanMethodPointer>(&Applied), ClassOf("VelmoEngine", "VelmoEngine", "EventCallback")));
        Frame(kSoundSettingsStep);
    }

    Switches Current() const
    {
        return {Game_SoundSettings_get_master(settings, nullptr), Game_SoundSettings_get_channelA(settings, nullptr),
                Game_SoundSettings_get_channelB(settings, nullptr)};
    }
    // The switches set without a trace: the start state of a case.
    void StartFrom(Switches s)
    {
        Game_SoundSettings_SetAll(settings, s.master, s.a, s.b, nullptr);
        // Setting the switches can itself lead to a transition one frame later. Two frames let it
        // pass before the records are cleared; otherwise it would be counted with the case's own
        // change or merge with it.
        Frames(2, kSoundSettingsStep);
        Transitions().clear();
        AppliedCount() = 0;
    }
    int SnapshotIndex(CorvanObject* snapshot) const
    {
        for (int i = 0; i < 4; ++i)
            if (snapshots[i] == snapshot)
                return i;
        // No Snapshot value is -1, so an unknown object fails the comparison.
        return -1;
    }

    Game_SoundSettings* settings = nullptr;
    CorvanObject* snapshots[4] = {};
};

TEST_F(SoundSettingsTest, TheSwitchesStartAllOnAndMoveNothingUntilChanged)
{
    EXPECT_EQ(Current(), (Switches{true, true, true}));
    EXPECT_FLOAT_EQ(settings->snapshotTransitionTime, 0.1f);
    // Five frames are well past the one-frame delay, so a transition caused by starting up would
    // have been recorded by now.
    Frames(5, kSoundSettingsStep);
    EXPECT_TRUE(Transitions().empty());
}

// Each change from its start state: the switches right after the call, and one frame later one transition of
// 0.1 s to the snapshot they choose, then onApplied.
TEST_F(SoundSettingsTest, EachChangeCouplesTheSwitchesAndMovesTheMixerOneFrameLater)
{
    struct Case
    {
        const char* what;
        Switches from;
        std::function<void(Game_SoundSettings*)> change;
        Switches to;
        Snapshot snapshot;
    };
    // The inner lambda captures by value because s and on are gone by the time the change is run.
    const auto setSwitch = [](Game_SoundSwitch s, bool on) { return [=](Game_SoundSettings* t) { Game_SoundSettings_SetSwitch(t, s, on, nullptr); }; };
    // The rows pin the coupling. Turning off the last channel turns the master off too: {true,
    // false, true} with B off gives all false. Master off keeps the channels' own values, so
    // master on brings both back; but turning on one channel while the master is off leaves the
    // other off: {false, true, true} with B on gives {true, false, true}. From all off, master on
    // turns on both channels. SetAll stores what it is given without coupling, and master on with
    // no channel still chooses the silent snapshot.
    const Case cases[] = {
        {"all on, A off", {true, true, true}, setSwitch(Game_SoundSwitch_ChannelA, false), {true, false, true}, kOnlyB},
        {"all on, B off", {true, true, true}, setSwitch(Game_SoundSwitch_ChannelB, false), {true, true, false}, kOnlyA},
        {"all on, master off", {true, true, true}, setSwitch(Game_SoundSwitch_Master, false), {false, true, true}, kSilent},
        {"only B, B off", {true, false, true}, setSwitch(Game_SoundSwitch_ChannelB, false), {false, false, false}, kSilent},
        {"all off, master on", {false, false, false}, [](Game_SoundSettings* t) { Game_SoundSettings_SetMaster(t, true, nullptr); }, {true, true, true}, kBoth},
        {"master off over A and B, B on", {false, true, true}, setSwitch(Game_SoundSwitch_ChannelB, true), {true, false, true}, kOnlyB},
        {"master off over A and B, A on", {false, true, true}, setSwitch(Game_SoundSwitch_ChannelA, true), {true, true, false}, kOnlyA},
        {"master off over A and B, master on", {false, true, true}, setSwitch(Game_SoundSwitch_Master, true), {true, true, true}, kBoth},
        {"all off, A on", {false, false, false}, setSwitch(Game_SoundSwitch_ChannelA, true), {true, true, false}, kOnlyA},
        {"only A, A on again", {true, true, false}, setSwitch(Game_SoundSwitch_ChannelA, true), {true, true, false}, kOnlyA},
        {"only A, SetChannelA off", {true, true, false}, [](Game_SoundSettings* t) { Game_SoundSettings_SetChannelA(t, false, nullptr); }, {false, false, false}, kSilent},
        {"all off, SetChannelB on", {false, false, false}, [](Game_SoundSettings* t) { Game_SoundSettings_SetChannelB(t, true, nullptr); }, {true, false, true}, kOnlyB},
        {"SetAll master on, channels off", {true, true, true}, [](Game_SoundSettings* t) { Game_SoundSettings_SetAll(t, true, false, false, nullptr); }, {true, false, false}, kSilent},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        StartFrom(c.from);
        // Taken before the change, as the base for the expected frame number.
        const int32_t changed = Clock().frame;
        c.change(settings);
        EXPECT_EQ(Current(), c.to);
        EXPECT_TRUE(Transitions().empty()) << "nothing moves in the frame of the change";
        Frame(kSoundSettingsStep);
        // Has to stop the case on failure, because the next lines index the first record.
        ASSERT_EQ(Transitions().size(), 1u);
        EXPECT_EQ(SnapshotIndex(Transitions()[0].snapshot), c.snapshot);
        EXPECT_FLOAT_EQ(Transitions()[0].time, 0.1f);
        EXPECT_EQ(Transitions()[0].frame, changed + 1);
        EXPECT_EQ(AppliedCount(), 1);
        // Further frames show that the routine ends after its single transition.
        Frames(3, kSoundSettingsStep);
        EXPECT_EQ(Transitions().size(), 1u);
    }
}

// Changes in one frame end in one transition, to the state the last one left; the transition time is the field's.
TEST_F(SoundSettingsTest, ThreeChangesInOneFrameMakeOneTransition)
{
    // Differs from the default 0.1, so the recorded time can only match if the field is read.
    settings->snapshotTransitionTime = 0.25f;
    Game_SoundSettings_SetSwitch(settings, Game_SoundSwitch_Master, false, nullptr);
    Game_SoundSettings_SetSwitch(settings, Game_SoundSwitch_ChannelA, false, nullptr);
    Game_SoundSettings_SetSwitch(settings, Game_SoundSwitch_ChannelB, true, nullptr);
    // The first call leaves {false, true, true}. Channel B coming on last brings the master back
    // with it, while A stays off.
    EXPECT_EQ(Current(), (Switches{true, false, true}));
    Frames(4, kSoundSettingsStep);
    ASSERT_EQ(Transitions().size(), 1u);
    EXPECT_EQ(SnapshotIndex(Transitions()[0].snapshot), kOnlyB);
    EXPECT_FLOAT_EQ(Transitions()[0].time, 0.25f);
    EXPECT_EQ(AppliedCount(), 1);
}

// A channel is on only while the master is.
TEST_F(SoundSettingsTest, AChannelIsOffWhileTheMasterIsOff)
{
    // Counts through all eight combinations, with bit 0 for the master, bit 1 for A and bit 2 for
    // B. With bits at 6 both channels are stored as on while the master is off, so IsOn must
    // answer false for each.
    for (int bits = 0; bits < 8; ++bits)
    {
        const Switches s{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
        SCOPED_TRACE(::testing::Message() << s);
        Game_SoundSettings_SetAll(settings, s.master, s.a, s.b, nullptr);
        EXPECT_EQ(Game_SoundSettings_IsOn(settings, Game_SoundSwitch_Master, nullptr), s.master);
        EXPECT_EQ(Game_SoundSettings_IsOn(settings, Game_SoundSwitch_ChannelA, nullptr), s.a && s.master);
        EXPECT_EQ(Game_SoundSettings_IsOn(settings, Game_SoundSwitch_ChannelB, nullptr), s.b && s.master);
        // Values that name no switch read as off, even when all three switches are on.
        EXPECT_FALSE(Game_SoundSettings_IsOn(settings, static_cast<Game_SoundSwitch>(3), nullptr));
        EXPECT_FALSE(Game_SoundSettings_IsOn(settings, static_cast<Game_SoundSwitch>(-1), nullptr));
    }
}

TEST_F(SoundSettingsTest, AnUnknownSwitchChangesNothing)
{
    Game_SoundSettings_SetSwitch(settings, static_cast<Game_SoundSwitch>(7), false, nullptr);
    Frames(3, kSoundSettingsStep);
    EXPECT_EQ(Current(), (Switches{true, true, true}));
    // An ignored switch must not schedule a transition either, not even one to the snapshot
    // already chosen.
    EXPECT_TRUE(Transitions().empty());
}

// A snapshot missing from the scene fails that transition (onApplied is not raised); the switches keep working.
TEST_F(SoundSettingsTest, AMissingSnapshotFailsItsTransitionOnly)
{
    // The routine's null-reference error is logged by the coroutine runner, not fatal as in the other cases.
    NonFatalExceptions logged;
    // This is the snapshot that the next change picks, since A off from all on leaves only B.
    settings->onlyBSnapshot = nullptr;
    Game_SoundSettings_SetSwitch(settings, Game_SoundSwitch_ChannelA, false, nullptr);
    Frames(2, kSoundSettingsStep);
    EXPECT_TRUE(Transitions().empty());
    EXPECT_EQ(AppliedCount(), 0);
    // The failed routine must leave nothing behind that blocks a later one: this change gets its
    // own transition and its callback.
    Game_SoundSettings_SetSwitch(settings, Game_SoundSwitch_ChannelA, true, nullptr);
    Frames(2, kSoundSettingsStep);
    ASSERT_EQ(Transitions().size(), 1u);
    EXPECT_EQ(SnapshotIndex(Transitions()[0].snapshot), kBoth);
    EXPECT_EQ(AppliedCount(), 1);
}
} // namespace
} // namespace game_tests
