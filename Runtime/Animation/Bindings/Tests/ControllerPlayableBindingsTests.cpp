// AnimatorControllerPlayable's members as managed code calls them: parameters by name and by hash with the
// warnings of their statuses, layers and states through the controller's texts, state changes stored as requests,
// the clips a layer's states play as records and lists, and the answers of a playable without a controller.
#include "Runtime/Animation/Bindings/Tests/PlayableBindingsTestSupport.h"

#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Animation/Records/Tests/OneLayerController.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace movrel;
using namespace movrel::testing;
using Controller = VelmoEngine_Animations_AnimatorControllerPlayable;

// CRC32 over the characters without the terminating zero. The managed side carries the same 32
// bits as a signed int, so expected values are written as int32_t(Hash(...)) wherever they are
// compared with a record or passed to a hash form.
uint32_t Hash(const char* text)
{
    return CRC32Table::Of(text, std::strlen(text));
}

ManagedStringHeader* Text(const char* text)
{
    return corvan::vm::NewStringFromUtf8(text);
}

// The std::string is filled from c_str() before the full expression ends, so the characters are
// copied while a temporary from the conversion still lives.
std::string Utf8(ManagedStringHeader* text)
{
    return ManagedStringRefToUtf8(reinterpret_cast<ScriptingStringPtr>(text)).c_str();
}

// A controller with texts for its names, as a controller asset would hold them.
struct NamedController final : AnimatorControllerObject
{
    // Borrowed: the tests fill it from OneLayerController::Build and nothing here frees it, so
    // that builder has to stay alive as long as this controller is in use.
    const ControllerConstant* constant = nullptr;
    // Keyed by the CRC32 of the text. A name left out on purpose makes its hash unresolvable,
    // which some tests rely on.
    std::map<uint32_t, std::string> texts;
    const ControllerConstant* GetConstant() const override { return constant; }
    // With an empty table the states' clip playables get no clip, so clip counts stay 0 unless a
    // test puts clips in by hand, as PlayOnCurrentState does.
    ClipList GetClipTable() const override { return ClipList{}; }
    const char* GetName() const override { return "Named Controller"; }
    int32_t GetInstanceID() const override { return 7; }
    // Returns null for an unknown hash, which the bindings turn into an empty string. The pointer
    // looks into the map's own string, so it holds only while that entry is left alone.
    const char* ResolveHash(uint32_t hash) const override
    {
        const auto found = texts.find(hash);
        return found != texts.end() ? found->second.c_str() : nullptr;
    }
};

// One layer; "Idle" (full path "Base Layer.Idle") goes to "Jump" when the trigger "Leap" is set; parameters
// "Speed" (float), "Grounded" (bool), "Leap" (trigger), "Count" (int).
class ControllerPlayableBindingsTest : public PlayableBindingsTest
{
protected:
    // The base fixture goes first because the playable is created in its graph. The playable is
    // left without a controller here: each test calls SetController itself, so the uninitialised
    // answers can be tested with the same fixture.
    void SetUp() override
    {
        PlayableBindingsTest::SetUp();
        MachineSource source;
        source.states.resize(2);
        // States are identified by the hash of their full path, layer name included. The short
        // name "Idle" would hash to another id and match no state.
        source.states[0].id = Hash("Base Layer.Idle");
        source.states[1].id = Hash("Base Layer.Jump");
        TransitionSource leap;
        leap.destination = 1;
        // The condition names its parameter by hash, so it has to be the same text as in the
        // parameter list below. The destination above is an index into source.states, here "Base
        // Layer.Jump".
        leap.conditions = {{1, Hash("Leap")}};
        source.states[0].transitions = {leap};
        // The last number is the parameter's index among the stored values of its kind. Triggers
        // share the bools' storage, so "Leap" takes 1 after "Grounded" at 0, while "Speed" and
        // "Count" are each the first of their own kind.
        controller.constant = records.Build(source, {{Hash("Speed"), kFloatType, 0}, {Hash("Grounded"), kBoolType, 0},
                                                      {Hash("Leap"), kTriggerType, 1}, {Hash("Count"), kIntType, 0}});
        // "Grounded", "Leap" and "Count" get no text, so their hashes do not resolve. Parameter
        // calls still work for them, since those match by hash and not by text.
        for (const char* name : {"Base Layer", "Base Layer.Idle", "Base Layer.Jump", "Speed"})
            controller.texts[Hash(name)] = name;
        native = CreateAnimationPlayable<AnimatorControllerPlayable>(*graph);
        // The managed value keeps only the handle, not the native pointer. That is what lets a
        // call on it notice later that the playable has been destroyed.
        VelmoEngine_Animations_AnimatorControllerPlayable_ctor(&value, ToManaged<VelmoEngine_Playables_PlayableHandle>(native->GetHandle()), nullptr);
    }

    // The texts logged since the last look (the capture keeps everything since it began).
    std::vector<std::string> Warnings(LogCapture& log)
    {
        const std::vector<CapturedLogEntry> entries = log.Take();
        std::vector<std::string> texts;
        // Starts after the entries already handed out. If the first look finds three entries, seen
        // becomes 3, and a second look with nothing new logged returns an empty list.
        for (size_t k = seen; k < entries.size(); ++k)
            texts.push_back(entries[k].message.c_str());
        seen = entries.size();
        return texts;
    }
    // Counts the entries of a single LogCapture and is not reset, so a test has to pass the same
    // capture to each call of Warnings.
    size_t seen = 0;

    // Builds the constant that controller points to. It is declared before controller, so it is
    // also destroyed after it.
    OneLayerController records;
    NamedController controller;
    AnimatorControllerPlayable* native = nullptr;
    Controller value{};
};

// Two groups of members are told apart: parameter calls warn when there is no controller, while
// layer, state and hash queries return defaults without a word.
TEST_F(ControllerPlayableBindingsTest, WithoutAControllerEveryMemberAnswersNotInitialised)
{
    LogCapture log;
    EXPECT_EQ(VelmoEngine_Animations_AnimatorControllerPlayable_GetFloat_String(&value, Text("Speed"), nullptr), 0.0f);
    VelmoEngine_Animations_AnimatorControllerPlayable_SetTrigger_ID(&value, 3, nullptr);
    EXPECT_FALSE(VelmoEngine_Animations_AnimatorControllerPlayable_IsParameterControlledByCurve_String(&value, Text("Speed"), nullptr));
    // Three equal texts for three calls: a getter, a setter and the curve query each warn exactly
    // once.
    EXPECT_EQ(Warnings(log), std::vector<std::string>(3, "Animator has not been initialized."));

    EXPECT_EQ(VelmoEngine_Animations_AnimatorControllerPlayable_GetLayerCount(&value, nullptr), 0);
    // Layer 0 counts as fully weighted even without a controller, while layer 1 answers 0.
    EXPECT_EQ(VelmoEngine_Animations_AnimatorControllerPlayable_GetLayerWeight(&value, 0, nullptr), 1.0f);
    EXPECT_EQ(VelmoEngine_Animations_AnimatorControllerPlayable_GetLayerWeight(&value, 1, nullptr), 0.0f);
    EXPECT_EQ(VelmoEngine_Animations_AnimatorControllerPlayable_GetLayerIndex(&value, Text("Base Layer"), nullptr), -1);
    EXPECT_EQ(Utf8(VelmoEngine_Animations_AnimatorControllerPlayable_GetLayerName(&value, 0, nullptr)), "");
    EXPECT_EQ(Utf8(VelmoEngine_Animations_AnimatorControllerPlayable_ResolveHash(&value, int32_t(Hash("Speed")), nullptr)), "");
    EXPECT_EQ(VelmoEngine_Animations_AnimatorControllerPlayable_GetParameterCount(&value, nullptr), 0);
    EXPECT_FALSE(VelmoEngine_Animations_AnimatorControllerPlayable_HasState(&value, 0, int32_t(Hash("Base Layer.Idle")), nullptr));
    EXPECT_FALSE(VelmoEngine_Animations_AnimatorControllerPlayable_IsInTransition(&value, 0, nullptr));
    // Every field of the record is at its zero value that is checked here, including the speed,
    // which is 1 for a real state in the layer test below.
    const VelmoEngine_AnimatorStateInfo info = VelmoEngine_Animations_AnimatorControllerPlayable_GetCurrentAnimatorStateInfo(&value, 0, nullptr);
    EXPECT_EQ(info.m_FullPath, 0);
    EXPECT_EQ(info.m_Speed, 0.0f);
    VelmoEngine_Animations_AnimatorControllerPlayable_Play_String(&value, Text("Base Layer.Jump"), -1, 0.0f, nullptr);
    // Layer queries and state changes stay silent without a controller.
    EXPECT_TRUE(Warnings(log).empty());
}

TEST_F(ControllerPlayableBindingsTest, ParametersByNameAndHashReportTheirStatuses)
{
    // Parameters can be set and read as soon as the controller is set. This test never evaluates
    // the state machines.
    native->SetController(&controller);
    LogCapture log;
    // Written by name and read by hash, then the other way round for "Count", so both forms are
    // shown to reach the same stored value.
    VelmoEngine_Animations_AnimatorControllerPlayable_SetFloat_String(&value, Text("Speed"), 2.5f, nullptr);
    EXPECT_EQ(VelmoEngine_Animations_AnimatorControllerPlayable_GetFloat_ID(&value, int32_t(Hash("Speed")), nullptr), 2.5f);
    VelmoEngine_Animations_AnimatorControllerPlayable_SetInteger_ID(&value, int32_t(Hash("Count")), 7, nullptr);
    EXPECT_EQ(VelmoEngine_Animations_AnimatorControllerPlayable_GetInteger_String(&value, Text("Count"), nullptr), 7);
    // Bools and triggers take each other's calls.
    VelmoEngine_Animations_AnimatorControllerPlayable_SetTrigger_String(&value, Text("Grounded"), nullptr);
    // "Grounded" is a bool, yet SetTrigger has made it true without a type warning.
    EXPECT_TRUE(VelmoEngine_Animations_AnimatorControllerPlayable_GetBool_String(&value, Text("Grounded"), nullptr));
    VelmoEngine_Animations_AnimatorControllerPlayable_SetBool_ID(&value, int32_t(Hash("Leap")), true, nullptr);
    // The trigger was just set through SetBool, so the false read back afterwards comes from this
    // reset and not from an untouched default.
    VelmoEngine_Animations_AnimatorControllerPlayable_ResetTrigger_String(&value, Text("Leap"), nullptr);
    EXPECT_FALSE(VelmoEngine_Animations_AnimatorControllerPlayable_GetBool_ID(&value, int32_t(Hash("Leap")), nullptr));
    EXPECT_FALSE(VelmoEngine_Animations_AnimatorControllerPlayable_IsParameterControlledByCurve_String(&value, Text("Speed"), nullptr));
    EXPECT_TRUE(Warnings(log).empty());

    // A getter of the wrong type answers 0; the hash forms name the parameter by its hash.
    EXPECT_EQ(VelmoEngine_Animations_AnimatorControllerPlayable_GetInteger_String(&value, Text("Speed"), nullptr), 0);
    // No parameter has this hash, so the status is "does not exist" and not a type mismatch. The
    // warning prints the hash as a signed number.
    EXPECT_EQ(VelmoEngine_Animations_AnimatorControllerPlayable_GetFloat_ID(&value, -5, nullptr), 0.0f);
    // Setters check the type as well: "Count" is an int, so the bool is refused with a warning.
    VelmoEngine_Animations_AnimatorControllerPlayable_SetBool_String(&value, Text("Count"), true, nullptr);
    EXPECT_FALSE(VelmoEngine_Animations_AnimatorControllerPlayable_IsParameterControlledByCurve_String(&value, Text("Nope"), nullptr));
    // The name forms report the text the caller passed, not one looked up in the controller:
    // "Count" has no entry in its texts and is still named. The list also fixes the order, one
    // warning for each of the four calls.
    EXPECT_EQ(Warnings(log), (std::vector<std::string>{"Parameter type 'Speed' does not match.", "Parameter 'Hash -5' does not exist.",
                                                         "Parameter type 'Count' does not match.", "Parameter 'Nope' does not exist."}));
    EXPECT_EQ(VelmoEngine_Animations_AnimatorControllerPlayable_GetParameterCount(&value, nullptr), 4);
    // The managed hash has to be the CRC32 used for the controller's ids, otherwise no name form
    // could find its parameter. A null text hashes to 0 and does not raise.
    EXPECT_EQ(VelmoEngine_Animations_AnimatorControllerPlayable_StringToHash(Text("Speed"), nullptr), int32_t(Hash("Speed")));
    EXPECT_EQ(VelmoEngine_Animations_AnimatorControllerPlayable_StringToHash(nullptr, nullptr), 0);
}

TEST_F(ControllerPlayableBindingsTest, LayersAndStatesAreAnsweredThroughTheControllersTexts)
{
    native->SetController(&controller);
    // Runs the machine one step with no trigger set, so that the layer is in "Idle" and no
    // transition has begun when the state queries below ask.
    native->EvaluateStateMachines(0.1f);
    LogCapture log;
    EXPECT_EQ(VelmoEngine_Animations_AnimatorControllerPlayable_GetLayerCount(&value, nullptr), 1);
    EXPECT_EQ(Utf8(VelmoEngine_Animations_AnimatorControllerPlayable_GetLayerName(&value, 0, nullptr)), "Base Layer");
    EXPECT_EQ(VelmoEngine_Animations_AnimatorControllerPlayable_GetLayerIndex(&value, Text("Base Layer"), nullptr), 0);
    // An unknown layer name is an ordinary answer of -1, not a warning: the log is checked to be
    // empty further down.
    EXPECT_EQ(VelmoEngine_Animations_AnimatorControllerPlayable_GetLayerIndex(&value, Text("Other"), nullptr), -1);
    EXPECT_EQ(Utf8(VelmoEngine_Animations_AnimatorControllerPlayable_ResolveHash(&value, int32_t(Hash("Speed")), nullptr)), "Speed");
    // The controller's texts have no entry for this hash, so ResolveHash gives null and the
    // binding answers an empty string.
    EXPECT_EQ(Utf8(VelmoEngine_Animations_AnimatorControllerPlayable_ResolveHash(&value, 12345, nullptr)), "");
    VelmoEngine_Animations_AnimatorControllerPlayable_SetLayerWeight(&value, 0, 0.5f, nullptr);
    EXPECT_EQ(VelmoEngine_Animations_AnimatorControllerPlayable_GetLayerWeight(&value, 0, nullptr), 0.5f);

    const VelmoEngine_AnimatorStateInfo idle = VelmoEngine_Animations_AnimatorControllerPlayable_GetCurrentAnimatorStateInfo(&value, 0, nullptr);
    EXPECT_EQ(idle.m_FullPath, int32_t(Hash("Base Layer.Idle")));
    EXPECT_EQ(idle.m_Speed, 1.0f);
    // IsName takes a pointer to a mutable record because it is an instance call on a struct. The
    // cast is valid only as long as the call does no more than read, since idle is const.
    EXPECT_TRUE(VelmoEngine_AnimatorStateInfo_IsName(const_cast<VelmoEngine_AnimatorStateInfo*>(&idle), Text("Base Layer.Idle"), nullptr));
    EXPECT_FALSE(VelmoEngine_Animations_AnimatorControllerPlayable_IsInTransition(&value, 0, nullptr));
    // No transition runs: the next state stays the zero record.
    EXPECT_EQ(VelmoEngine_Animations_AnimatorControllerPlayable_GetNextAnimatorStateInfo(&value, 0, nullptr).m_FullPath, 0);
    EXPECT_TRUE(VelmoEngine_Animations_AnimatorControllerPlayable_HasState(&value, 0, int32_t(Hash("Base Layer.Jump")), nullptr));
    EXPECT_FALSE(VelmoEngine_Animations_AnimatorControllerPlayable_HasState(&value, 0, int32_t(Hash("Base Layer.Fall")), nullptr));
    // The clip table holds no clip objects: the states' clip playables hold nothing to count.
    EXPECT_EQ(VelmoEngine_Animations_AnimatorControllerPlayable_GetCurrentAnimatorClipInfoCount(&value, 0, nullptr), 0);
    EXPECT_TRUE(Warnings(log).empty());

    // A layer past the count answers the defaults with its warning, once per call.
    EXPECT_EQ(VelmoEngine_Animations_AnimatorControllerPlayable_GetNextAnimatorClipInfoCount(&value, 1, nullptr), 0);
    // The controller has one layer, so 0 is the only valid index. Without a controller the same
    // kind of query answers its default silently; with one, the index is checked and reported.
    EXPECT_EQ(VelmoEngine_Animations_AnimatorControllerPlayable_GetLayerWeight(&value, 2, nullptr), 0.0f);
    // Here -1 is simply an invalid layer. Only the calls that change state, such as Play and
    // CrossFade, take -1 as "find the layer that has this state".
    EXPECT_FALSE(VelmoEngine_Animations_AnimatorControllerPlayable_HasState(&value, -1, int32_t(Hash("Base Layer.Jump")), nullptr));
    EXPECT_EQ(VelmoEngine_Animations_AnimatorControllerPlayable_GetCurrentAnimatorStateInfo(&value, 1, nullptr).m_FullPath, 0);
    EXPECT_EQ(Utf8(VelmoEngine_Animations_AnimatorControllerPlayable_GetLayerName(&value, 1, nullptr)), "");
    // Five calls, five warnings in call order, each printing the index that was asked for.
    EXPECT_EQ(Warnings(log), (std::vector<std::string>{"Invalid Layer Index '1'", "Invalid Layer Index '2'", "Invalid Layer Index '-1'",
                                                         "Invalid Layer Index '1'", "Invalid Layer Index '1'"}));
}

// Nothing is evaluated between a call and its check, so the request is read exactly as the binding
// stored it.
TEST_F(ControllerPlayableBindingsTest, StateChangesAreStoredAsTheLayersRequest)
{
    native->SetController(&controller);
    const int32_t jump = int32_t(Hash("Base Layer.Jump"));
    struct Case
    {
        const char* what;
        // The lambdas capture the fixture and jump by reference, so a case can only be called
        // while this test body runs.
        std::function<void()> call;
        bool fixed;
        // A time argument lands in one of two fields. In normalized calls it becomes
        // normalizedTime and timeOffset stays 0; in fixed-time calls it becomes timeOffset and
        // normalizedTime stays 0. PlayInFixedTime with 0.75 therefore stores offset 0.75 and
        // normalized 0.
        float normalized, offset, duration;
    };
    // The argument order differs between the calls: Play takes state, layer, time, and CrossFade
    // takes state, duration, layer, time. CrossFade_ID(jump, 0.3, -1, 0.5) must thus store
    // duration 0.3 and normalized time 0.5.
    const Case cases[] = {
        {"play by name", [&] { VelmoEngine_Animations_AnimatorControllerPlayable_Play_String(&value, Text("Base Layer.Jump"), -1, 0.25f, nullptr); }, false, 0.25f, 0.0f, 0.0f},
        {"play in fixed time", [&] { VelmoEngine_Animations_AnimatorControllerPlayable_PlayInFixedTime_ID(&value, jump, 0, 0.75f, nullptr); }, true, 0.0f, 0.75f, 0.0f},
        {"cross-fade", [&] { VelmoEngine_Animations_AnimatorControllerPlayable_CrossFade_ID(&value, jump, 0.3f, -1, 0.5f, nullptr); }, false, 0.5f, 0.0f, 0.3f},
        {"cross-fade in fixed time by name", [&] { VelmoEngine_Animations_AnimatorControllerPlayable_CrossFadeInFixedTime_String(&value, Text("Base Layer.Jump"), 0.2f, 0, 1.5f, nullptr); }, true, 0.0f, 1.5f, 0.2f},
        // Minus infinity on a state that is not playing starts it at 0.
        {"play from the current time", [&] { VelmoEngine_Animations_AnimatorControllerPlayable_Play_ID(&value, jump, 0, -INFINITY, nullptr); }, false, 0.0f, 0.0f, 0.0f},
    };
    // All cases run on one playable, so each request has to replace the one before completely. The
    // last case expects zeros right after a cross-fade that stored offset 1.5 and duration 0.2,
    // which would show any field left over.
    for (const Case& c : cases)
    {
        c.call();
        const GotoStateRequest* request = native->GotoRequest(0);
        // Asserted rather than expected, because the lines below dereference the request.
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(request->stateID, jump) << c.what;
        EXPECT_EQ(request->fixedDuration, c.fixed ? 1 : 0) << c.what;
        EXPECT_EQ(request->normalizedTime, c.normalized) << c.what;
        EXPECT_EQ(request->timeOffset, c.offset) << c.what;
        EXPECT_EQ(request->transitionDuration, c.duration) << c.what;
    }
    // A state no layer has is refused with its warning and leaves the request.
    LogCapture log;
    VelmoEngine_Animations_AnimatorControllerPlayable_Play_String(&value, Text("Base Layer.Fall"), -1, 0.0f, nullptr);
    EXPECT_EQ(Warnings(log), std::vector<std::string>{"Animator.GotoState: State could not be found"});
    // The last case had stored "Jump". A refused call must neither clear that request nor
    // overwrite it with the unknown state.
    EXPECT_EQ(native->GotoRequest(0)->stateID, jump);
}

// Transitions out of "Idle": to "Jump" (1 s, on the trigger "Leap") with its names, and from the any-state to "Fall"
// (1 s, on the trigger "Drop"); a cross-fade a script asks for has no transition record.
TEST_F(ControllerPlayableBindingsTest, ATransitionIsAnsweredWithItsNamesTimeAndKind)
{
    struct Case
    {
        const char* what;
        const char* trigger;
        bool crossFade;
        // Expected hashes of the full name, the user name and the short name. They are 0 for the
        // cross-fade, which has no transition record to take names from.
        uint32_t fullPath, user, name;
        bool anyState;
    };
    const Case cases[] = {
        {"state transition", "Leap", false, Hash("Base Layer.Idle -> Jump"), Hash("Hop"), Hash("Idle -> Jump"), false},
        {"any-state transition", "Drop", false, Hash("Base Layer.Any -> Fall"), Hash("Plunge"), Hash("Any -> Fall"), true},
        {"cross-fade", nullptr, true, 0, 0, 0, true},
    };
    // Each case gets its own controller and playable, so it starts in "Idle" with no trigger set
    // and no transition left from the case before.
    for (const Case& c : cases)
    {
        // This and the later records named controller, native and value hide the fixture's members
        // of the same names; only graph is shared with the fixture.
        OneLayerController records;
        MachineSource source;
        source.states.resize(3);
        source.states[0].id = Hash("Base Layer.Idle");
        source.states[1].id = Hash("Base Layer.Jump");
        source.states[2].id = Hash("Base Layer.Fall");
        // Makes a transition that lasts 1 s and fires on one trigger. The three names are stored
        // as separate hashes, so the test can tell which one each field of the managed record was
        // filled from.
        auto named = [](uint32_t destination, const char* trigger, const char* fullName, const char* name, const char* user) {
            TransitionSource t;
            t.destination = destination;
            t.duration = 1.0f;
            t.conditions = {{1, Hash(trigger)}};
            t.fullNameID = Hash(fullName);
            t.nameID = Hash(name);
            t.userID = Hash(user);
            return t;
        };
        source.states[0].transitions = {named(1, "Leap", "Base Layer.Idle -> Jump", "Idle -> Jump", "Hop")};
        const TransitionSource drop = named(2, "Drop", "Base Layer.Any -> Fall", "Any -> Fall", "Plunge");
        // Kept apart from the transitions of "Idle", because this list is what makes the record
        // report m_IsAnyState.
        source.anyState = {drop};
        NamedController controller;
        controller.constant = records.Build(source, {{Hash("Leap"), kTriggerType, 0}, {Hash("Drop"), kTriggerType, 1}});
        auto* native = CreateAnimationPlayable<AnimatorControllerPlayable>(*graph);
        Controller value{};
        VelmoEngine_Animations_AnimatorControllerPlayable_ctor(&value, ToManaged<VelmoEngine_Playables_PlayableHandle>(native->GetHandle()), nullptr);
        native->SetController(&controller);
        // Puts the layer into "Idle" first, so that the transition asked for below has a state to
        // leave.
        native->EvaluateStateMachines(0.1f);

        // Before any transition the record stays zero.
        VelmoEngine_AnimatorTransitionInfo info = VelmoEngine_Animations_AnimatorControllerPlayable_GetAnimatorTransitionInfo(&value, 0, nullptr);
        EXPECT_EQ(info.m_PathHash, 0) << c.what;
        EXPECT_FALSE(info.m_IsAnyState) << c.what;

        if (c.crossFade)
            VelmoEngine_Animations_AnimatorControllerPlayable_CrossFade_String(&value, Text("Base Layer.Jump"), 1.0f, 0, 0.0f, nullptr);
        else
            native->SetTrigger(Hash(c.trigger));
        // Two steps are needed: the first starts the transition, the second moves it on, so its
        // time is above 0. The two steps together are 0.35 s, less than the 1 s of the triggered
        // transitions, so these are still running when the record is read.
        native->EvaluateStateMachines(0.1f);
        native->EvaluateStateMachines(0.25f);
        ASSERT_TRUE(native->IsInTransition(0)) << c.what;
        info = VelmoEngine_Animations_AnimatorControllerPlayable_GetAnimatorTransitionInfo(&value, 0, nullptr);
        // The layer's own memory serves as the reference for the time and the type, so the test
        // does not have to work out either of them.
        const StateMachineMemory& memory = *native->Memory()->m_StateMachineMemory[0].record;
        EXPECT_EQ(info.m_PathHash, int32_t(c.fullPath)) << c.what;
        EXPECT_EQ(info.m_UserNameHash, int32_t(c.user)) << c.what;
        EXPECT_EQ(info.m_TransitionNameHash, int32_t(c.name)) << c.what;
        EXPECT_EQ(info.m_IsAnyState, c.anyState) << c.what;
        EXPECT_GT(info.m_NormalisedTime, 0.0f) << c.what;
        EXPECT_EQ(info.m_NormalisedTime, memory.m_TransitionTime) << c.what;
        // A cross-fade reports type 0 whatever the memory holds; for the other cases the memory's
        // type is passed on unchanged.
        EXPECT_EQ(info.m_TransitionTypeBits, c.crossFade ? 0 : int32_t(memory.m_TransitionType)) << c.what;
        // A cross-fade is left out because its name hashes are 0, so there is no name to match.
        if (!c.crossFade)
        {
            // The names are matched by hash: the short name or the full path, and the user name on its own.
            EXPECT_TRUE(VelmoEngine_AnimatorTransitionInfo_IsName(&info, Text(c.name == Hash("Idle -> Jump") ? "Idle -> Jump" : "Base Layer.Any -> Fall"), nullptr)) << c.what;
            // IsName must not accept the user name, even though the record carries its hash too.
            EXPECT_FALSE(VelmoEngine_AnimatorTransitionInfo_IsName(&info, Text(c.user == Hash("Hop") ? "Hop" : "Plunge"), nullptr)) << c.what;
            EXPECT_TRUE(VelmoEngine_AnimatorTransitionInfo_IsUserName(&info, Text(c.user == Hash("Hop") ? "Hop" : "Plunge"), nullptr)) << c.what;
        }
        // DestroyPlayable is followed by a flush so that the playable is gone before this
        // iteration's controller and records, which it refers to, leave scope.
        PlayableGraph::DestroyPlayable(*graph, native->GetHandle());
        PlayableGraph::FlushDestroyedPlayables(*graph);
    }
}

// Works on the plain record alone, so it needs neither a graph nor a controller.
TEST(ManagedTransitionInfo, TypeBitsAreAskedOneByOne)
{
    const struct
    {
        int32_t bits;
        // The expected answers follow from the bits: 6 is 2 + 4, so both are set, while 1 | 8 is 9
        // and holds neither, which shows that other bits do not leak into the answers.
        bool two, four;
    } cases[] = {{0, false, false}, {2, true, false}, {4, false, true}, {6, true, true}, {1 | 8, false, false}};
    for (const auto& c : cases)
    {
        VelmoEngine_AnimatorTransitionInfo info{};
        info.m_TransitionTypeBits = c.bits;
        EXPECT_EQ(VelmoEngine_AnimatorTransitionInfo_get_hasTypeBit2(&info, nullptr), c.two) << c.bits;
        EXPECT_EQ(VelmoEngine_AnimatorTransitionInfo_get_hasTypeBit4(&info, nullptr), c.four) << c.bits;
    }
}

// The transition query follows the same rule as the other layer queries: a zero record and one
// warning that names the index.
TEST_F(ControllerPlayableBindingsTest, AnInvalidLayerAnswersTheZeroTransitionWithItsWarning)
{
    native->SetController(&controller);
    LogCapture log;
    const VelmoEngine_AnimatorTransitionInfo info = VelmoEngine_Animations_AnimatorControllerPlayable_GetAnimatorTransitionInfo(&value, 3, nullptr);
    EXPECT_EQ(info.m_PathHash, 0);
    EXPECT_FALSE(info.m_IsAnyState);
    EXPECT_EQ(Warnings(log), std::vector<std::string>{"Invalid Layer Index '3'"});
}

TEST_F(ControllerPlayableBindingsTest, ParametersComeAsRecordsInTheControllersOrderWithTheirDefaults)
{
    // The constant holds its own copy of the defaults, as a built controller would.
    ValueArray& defaults = *const_cast<ValueArray*>(controller.constant->m_DefaultValues.Get());
    // The indices are the ones given in SetUp: floats[0] is "Speed", ints[0] is "Count", bools[0]
    // is "Grounded" and bools[1] is "Leap". They are written before SetController, so the playable
    // gets a controller whose defaults are already in place.
    defaults.floats[0] = 2.5f;
    defaults.ints[0] = 7;
    defaults.bools[0] = 1;
    defaults.bools[1] = 1;
    // "Count" is still left without a text, so its record is expected to have an empty name while
    // its type and default are filled as usual.
    controller.texts[Hash("Grounded")] = "Grounded";
    controller.texts[Hash("Leap")] = "Leap";
    native->SetController(&controller);
    const struct
    {
        const char* name;
        int32_t type;
        float defaultFloat;
        int32_t defaultInt;
        bool defaultBool;
    } expected[] = {{"Speed", 1, 2.5f, 0, false}, {"Grounded", 4, 0.0f, 0, true}, {"Leap", 9, 0.0f, 0, false}, {"", 3, 0.0f, 7, false}};
    ASSERT_EQ(VelmoEngine_Animations_AnimatorControllerPlayable_GetParameterCount(&value, nullptr), 4);
    for (int32_t i = 0; i < 4; ++i)
    {
        VelmoEngine_AnimatorControllerParameter* parameter = VelmoEngine_Animations_AnimatorControllerPlayable_GetParameter(&value, i, nullptr);
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(Utf8(VelmoEngine_AnimatorControllerParameter_get_name(parameter, nullptr)), expected[i].name) << i;
        EXPECT_EQ(VelmoEngine_AnimatorControllerParameter_get_type(parameter, nullptr), expected[i].type) << i;
        EXPECT_EQ(VelmoEngine_AnimatorControllerParameter_get_defaultFloat(parameter, nullptr), expected[i].defaultFloat) << i;
        EXPECT_EQ(VelmoEngine_AnimatorControllerParameter_get_defaultInt(parameter, nullptr), expected[i].defaultInt) << i;
        EXPECT_EQ(VelmoEngine_AnimatorControllerParameter_get_defaultBool(parameter, nullptr), expected[i].defaultBool) << i;
    }
    // Valid indices run from 0 to 3, so these are the first values outside each end. rfind with
    // position 0 tests only the start of the text, since a message follows the exception's name.
    for (const int32_t outside : {4, -1})
        EXPECT_EQ(Raised([&] { VelmoEngine_Animations_AnimatorControllerPlayable_GetParameter(&value, outside, nullptr); }).rfind("IndexOutOfRangeException", 0), 0u) << outside;
}

TEST_F(ControllerPlayableBindingsTest, WithoutAControllerTheParameterArrayIsEmpty)
{
    // With no controller there are no parameters, so even index 0 is out of range. Unlike
    // GetFloat, which warns and answers 0, this call raises.
    EXPECT_EQ(Raised([&] { VelmoEngine_Animations_AnimatorControllerPlayable_GetParameter(&value, 0, nullptr); }).rfind("IndexOutOfRangeException", 0), 0u);
}

TEST_F(ControllerPlayableBindingsTest, ParameterRecordsAreEqualByAllFiveValues)
{
    native->SetController(&controller);
    // Every call builds a new managed record, so two results are different objects with the same
    // values. That makes Equals prove a comparison by value and not by reference.
    auto speed = [&] { return VelmoEngine_Animations_AnimatorControllerPlayable_GetParameter(&value, 0, nullptr); };
    VelmoEngine_AnimatorControllerParameter* a = speed();
    EXPECT_NE(a, speed());
    EXPECT_TRUE(VelmoEngine_AnimatorControllerParameter_Equals(a, reinterpret_cast<CorvanObject*>(speed()), nullptr));
    // Equal records must have equal hash codes, or they could not serve as keys in a managed
    // dictionary.
    EXPECT_EQ(VelmoEngine_AnimatorControllerParameter_GetHashCode(a, nullptr), VelmoEngine_AnimatorControllerParameter_GetHashCode(speed(), nullptr));
    // One change for each of the five fields, each to a value "Speed" does not have: its type is
    // 1, and its defaults here are 0, 0 and false.
    const std::function<void(VelmoEngine_AnimatorControllerParameter*)> changes[] = {
        [](auto* p) { p->m_Name = Text("Other"); },
        [](auto* p) { p->m_Type = 3; },
        [](auto* p) { p->m_DefaultFloat = 0.5f; },
        [](auto* p) { p->m_DefaultInt = 1; },
        [](auto* p) { p->m_DefaultBool = true; },
    };
    for (size_t k = 0; k < std::size(changes); ++k)
    {
        // A fresh record for each change, so exactly one field differs from a and a failure names
        // the field by its index k.
        VelmoEngine_AnimatorControllerParameter* b = speed();
        changes[k](b);
        EXPECT_FALSE(VelmoEngine_AnimatorControllerParameter_Equals(a, reinterpret_cast<CorvanObject*>(b), nullptr)) << k;
    }
    // Another class and null are never equal; a record without a name has no hash code.
    EXPECT_FALSE(VelmoEngine_AnimatorControllerParameter_Equals(a, reinterpret_cast<CorvanObject*>(Text("Speed")), nullptr));
    EXPECT_FALSE(VelmoEngine_AnimatorControllerParameter_Equals(a, nullptr, nullptr));
    // Done last because it alters a, which all the comparisons above use.
    a->m_Name = nullptr;
    EXPECT_EQ(Raised([&] { VelmoEngine_AnimatorControllerParameter_GetHashCode(a, nullptr); }).rfind("NullReferenceException", 0), 0u);
}

TEST_F(ControllerPlayableBindingsTest, AValueOfADestroyedControllerRaises)
{
    native->SetController(&controller);
    PlayableGraph::DestroyPlayable(*graph, native->GetHandle());
    // The flush completes the destruction. The managed value still holds its old handle, which no
    // longer leads to a playable.
    PlayableGraph::FlushDestroyedPlayables(*graph);
    // Parameter, layer and state calls all have to raise this same text, so the handle is checked
    // before anything that belongs to the single call.
    const std::string deleted = "InvalidOperationException: The playable passed as an argument is invalid. It may have been deleted.";
    EXPECT_EQ(Raised([&] { VelmoEngine_Animations_AnimatorControllerPlayable_SetFloat_String(&value, Text("Speed"), 1.0f, nullptr); }), deleted);
    EXPECT_EQ(Raised([&] { VelmoEngine_Animations_AnimatorControllerPlayable_GetLayerCount(&value, nullptr); }), deleted);
    EXPECT_EQ(Raised([&] { VelmoEngine_Animations_AnimatorControllerPlayable_Play_ID(&value, 1, -1, 0.0f, nullptr); }), deleted);
    // A value forged over a mixer's handle is refused by the engine, not read as a controller.
    Controller forged{};
    // The handle is written straight into the field, without the constructor. The mixer itself is
    // alive, so the call has to fail on the playable's kind and not with the message for a deleted
    // one.
    forged.m_Handle = ToManaged<VelmoEngine_Playables_PlayableHandle>(CreateAnimationPlayable<AnimationMixerPlayable>(*graph)->GetHandle());
    EXPECT_EQ(Raised([&] { VelmoEngine_Animations_AnimatorControllerPlayable_GetBool_ID(&forged, 1, nullptr); }),
              "ArgumentException: The playable passed as an argument is not of the kind this call is for.");
}

// A clip known only by its instance id: whether an object holds that id decides what the bindings report.
struct IdClip final : AnimationClipObject
{
    // The only thing that sets one of these clips apart from another; the length is the same for
    // all.
    int32_t id = 0;
    double GetLength() const override { return 1.0; }
    int32_t GetClipInstanceID() const override { return id; }
};

using ClipInfoList = System_Collections_Generic_List_1_VelmoEngine_AnimatorClipInfo;

// The clip queries need objects that resolve by id: the object model, a game object whose id one clip carries, and
// a clip whose id no object holds. The layer's current state mixer is rewired to play the clips the case names.
class ControllerClipInfoBindingsTest : public PlayableObjectModelTest
{
protected:
    // The single state has no transitions and the controller has no parameters, so the layer stays
    // in "Idle" throughout each test and the next state never has clips.
    void SetUp() override
    {
        PlayableObjectModelTest::SetUp();
        holder = CreateGameObject("clip holder", "Transform", nullptr);
        // The holder is a game object and not a clip. That is enough here, because what counts is
        // only whether some object carries the id.
        alive.id = holder->GetInstanceID();
        gone.id = alive.id + 1000003;
        MachineSource source;
        source.states.resize(1);
        source.states[0].id = Hash("Base Layer.Idle");
        controller.constant = records.Build(source, {});
        native = CreateAnimationPlayable<AnimatorControllerPlayable>(*graph);
        VelmoEngine_Animations_AnimatorControllerPlayable_ctor(&value, ToManaged<VelmoEngine_Playables_PlayableHandle>(native->GetHandle()), nullptr);
        native->SetController(&controller);
        // Makes "Idle" the current state, whose mixer PlayOnCurrentState then rewires.
        native->EvaluateStateMachines(0.1f);
    }
    void TearDown() override
    {
        // The holder belongs to the object model, so it is destroyed before the base fixture takes
        // that model down.
        DestroyGameObjectHierarchy(*holder);
        PlayableObjectModelTest::TearDown();
    }

    // Layer 0's current state plays these clips at these input weights (the fallback pose stays the last input).
    void PlayOnCurrentState(const std::vector<std::pair<const AnimationClipObject*, float>>& clips)
    {
        AnimationMixerPlayable* mixer = native->Subgraph().StateMixer(0, kCurrentSlot);
        ASSERT_NE(mixer, nullptr);
        // Both inputs are fetched before the mixer is disconnected, since afterwards it can no
        // longer be asked for them.
        Playable* pose = mixer->GetInput(mixer->GetInputCount() - 1);
        Playable* first = mixer->GetInput(0);
        PlayableGraph::DisconnectAllInputs(mixer);
        // With the count back at 0, each Connect to port -1 appends a new input, so clip k lands
        // on input k and the weights below match their clips.
        mixer->SetInputCount(0);
        for (size_t k = 0; k < clips.size(); ++k)
        {
            // The first clip reuses the state's own clip playable, already on input 0; each
            // further clip needs a new one.
            auto* clip = k == 0 ? static_cast<AnimationClipPlayable*>(first) : CreateAnimationPlayable<AnimationClipPlayable>(*graph);
            clip->SetClip(clips[k].first);
            PlayableGraph::Connect(clip, 0, mixer, -1);
            // Set only after Connect, because input k does not exist before it.
            mixer->SetInputWeight(int32_t(k), clips[k].second);
        }
        PlayableGraph::Connect(pose, 0, mixer, -1);
        // The pose follows the clips, so three clips take inputs 0 to 2 and the pose input 3.
        // Weight 0 keeps it from adding to the mix.
        mixer->SetInputWeight(int32_t(clips.size()), 0.0f);
    }

    // An empty list whose item array holds `capacity` records, as new List<AnimatorClipInfo>(capacity) makes it.
    ClipInfoList* NewList(int64_t capacity)
    {
        // The class of the closed generic list is taken from the binding's own signature: the
        // overload of GetCurrentAnimatorClipInfo with two parameters has the list as its second
        // one. The parameter count rules out the overload that returns an array.
        ScriptingClassPtr controllerClass = FindClassInAssembly("VelmoEngine.dll", "VelmoEngine.Animations", "AnimatorControllerPlayable");
        ScriptingClassPtr listClass = nullptr;
        // Keeps the position between calls of EmbedApiClassGetMethods and has to start as null to
        // begin with the first method.
        void* iterator = nullptr;
        while (const VmMethodRecord* method = EmbedApiClassGetMethods(controllerClass, &iterator))
            if (std::strcmp(EmbedApiMethodGetName(method), "GetCurrentAnimatorClipInfo") == 0 && EmbedApiMethodGetParamCount(method) == 2)
                listClass = EmbedApiTypeGetElementOrClass(EmbedApiMethodGetParam(method, 1));
        if (listClass == nullptr)
            return nullptr;
        // No managed constructor is called here, so the item array is set by hand below. Size and
        // version start at 0.
        auto* list = corvan::vm::NewObject<ClipInfoList>(listClass);
        ScriptingClassPtr record = FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", "AnimatorClipInfo");
        list->_items = reinterpret_cast<decltype(list->_items)>(ScriptingArrayNew(record, sizeof(VelmoEngine_AnimatorClipInfo), capacity));
        return list;
    }
    // A missing array counts as length 0, so callers that go on to read records check the array or
    // its length first.
    static uint64_t Length(ManagedArrayHeader* array) { return array != nullptr ? uint64_t(array->max_length) : 0; }
    static const VelmoEngine_AnimatorClipInfo* Records(ManagedArrayHeader* array)
    {
        return static_cast<const VelmoEngine_AnimatorClipInfo*>(ManagedArrayElements(array));
    }

    GameObject* holder = nullptr;
    IdClip alive, gone;
    OneLayerController records;
    NamedController controller;
    AnimatorControllerPlayable* native = nullptr;
    Controller value{};
};

TEST_F(ControllerClipInfoBindingsTest, TheCurrentStatesWeightedClipsComeAsRecordsAndAnUnresolvedClipAsIdZero)
{
    // Only clips with a weight above 0 are reported, so these three inputs give two records. The
    // unresolved clip keeps its place and its weight and loses only its id.
    PlayOnCurrentState({{&alive, 0.75f}, {&gone, 0.25f}, {&alive, 0.0f}});
    EXPECT_EQ(VelmoEngine_Animations_AnimatorControllerPlayable_GetCurrentAnimatorClipInfoCount(&value, 0, nullptr), 2);
    ManagedArrayHeader* array = reinterpret_cast<ManagedArrayHeader*>(
        VelmoEngine_Animations_AnimatorControllerPlayable_GetCurrentAnimatorClipInfo(&value, 0, nullptr));
    ASSERT_NE(array, nullptr);
    // Asserted because the lines below index both records.
    ASSERT_EQ(Length(array), 2u);
    EXPECT_EQ(Records(array)[0].m_ClipInstanceID, alive.id);
    EXPECT_EQ(Records(array)[0].m_Weight, 0.75f);
    EXPECT_EQ(Records(array)[1].m_ClipInstanceID, 0);
    EXPECT_EQ(Records(array)[1].m_Weight, 0.25f);
    // No transition runs: the next state plays nothing.
    EXPECT_EQ(Length(reinterpret_cast<ManagedArrayHeader*>(
                  VelmoEngine_Animations_AnimatorControllerPlayable_GetNextAnimatorClipInfo(&value, 0, nullptr))), 0u);
    EXPECT_EQ(VelmoEngine_Animations_AnimatorControllerPlayable_GetNextAnimatorClipInfoCount(&value, 0, nullptr), 0);
}

TEST_F(ControllerClipInfoBindingsTest, AListLongEnoughKeepsItsArrayAShortOneGetsOneOfExactlyTheCount)
{
    PlayOnCurrentState({{&alive, 0.5f}, {&alive, 0.5f}});
    struct Case
    {
        int64_t capacity;
        bool keepsArray;
    };
    // Two clips are playing, so capacity 2 is the smallest that keeps its array. Capacities 1 and
    // 0 are too short and get a new array of length 2, not a larger one with room to grow.
    for (const Case& c : {Case{8, true}, Case{2, true}, Case{1, false}, Case{0, false}})
    {
        SCOPED_TRACE(c.capacity);
        ClipInfoList* list = NewList(c.capacity);
        ASSERT_NE(list, nullptr);
        ManagedArrayHeader* before = reinterpret_cast<ManagedArrayHeader*>(list->_items);
        // Old values that the call has to deal with: the size is replaced by the clip count, 5
        // becoming 2, and the version goes up by one, 3 becoming 4, as a managed list does when
        // its content changes.
        list->_size = 5;
        list->_version = 3;
        VelmoEngine_Animations_AnimatorControllerPlayable_GetCurrentAnimatorClipInfo_List(&value, 0, list, nullptr);
        ManagedArrayHeader* after = reinterpret_cast<ManagedArrayHeader*>(list->_items);
        EXPECT_EQ(after == before, c.keepsArray);
        EXPECT_EQ(Length(after), c.keepsArray ? uint64_t(c.capacity) : 2u);
        EXPECT_EQ(list->_size, 2);
        EXPECT_EQ(list->_version, 4);
        // The second record is the one that would be missing if a short array were kept or only
        // partly filled.
        EXPECT_EQ(Records(after)[1].m_ClipInstanceID, alive.id);
        EXPECT_EQ(Records(after)[1].m_Weight, 0.5f);
    }
    // The next state has no clips: the list empties, its array stays, its version still moves.
    ClipInfoList* list = NewList(8);
    // The version is left at 0 by NewList, so the 1 expected below is the single step made by this
    // call.
    list->_size = 3;
    VelmoEngine_Animations_AnimatorControllerPlayable_GetNextAnimatorClipInfo_List(&value, 0, list, nullptr);
    EXPECT_EQ(list->_size, 0);
    EXPECT_EQ(list->_version, 1);
    EXPECT_EQ(Length(reinterpret_cast<ManagedArrayHeader*>(list->_items)), 8u);
}

TEST_F(ControllerClipInfoBindingsTest, AnInvalidLayerGivesAnEmptyArrayAnEmptyListAndCountZero)
{
    PlayOnCurrentState({{&alive, 1.0f}});
    LogCapture log;
    EXPECT_EQ(Length(reinterpret_cast<ManagedArrayHeader*>(
                  VelmoEngine_Animations_AnimatorControllerPlayable_GetCurrentAnimatorClipInfo(&value, 3, nullptr))), 0u);
    EXPECT_EQ(VelmoEngine_Animations_AnimatorControllerPlayable_GetCurrentAnimatorClipInfoCount(&value, -1, nullptr), 0);
    ClipInfoList* list = NewList(4);
    // Pretends the list held two records, so an empty result is visible as the size dropping to 0.
    list->_size = 2;
    VelmoEngine_Animations_AnimatorControllerPlayable_GetCurrentAnimatorClipInfo_List(&value, 1, list, nullptr);
    EXPECT_EQ(list->_size, 0);
    EXPECT_EQ(list->_version, 1);
    const std::vector<CapturedLogEntry> entries = log.Take();
    // Three calls with an invalid layer, one warning each: the array, count and list forms all
    // check the index.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_STREQ(entries[0].message.c_str(), "Invalid Layer Index '3'");
    // The valid layer still answers.
    EXPECT_EQ(VelmoEngine_Animations_AnimatorControllerPlayable_GetCurrentAnimatorClipInfoCount(&value, 0, nullptr), 1);
}

TEST_F(ControllerClipInfoBindingsTest, ANullListRaisesBeforeTheEngineIsAsked)
{
    const std::string raised = Raised([&] { VelmoEngine_Animations_AnimatorControllerPlayable_GetCurrentAnimatorClipInfo_List(&value, 0, nullptr, nullptr); });
    EXPECT_EQ(raised.rfind("ArgumentNullException: ", 0), 0u) << raised;
    // The message has to name the managed parameter, not just the kind of exception.
    EXPECT_NE(raised.find("clips"), std::string::npos) << raised;
    // A default value would be refused by the engine's handle check: the null list is refused first.
    Controller none{};
    // Comparing with the earlier text shows that the handle plays no part: a value that was never
    // constructed gives the very same exception as a valid one.
    EXPECT_EQ(Raised([&] { VelmoEngine_Animations_AnimatorControllerPlayable_GetNextAnimatorClipInfo_List(&none, 0, nullptr, nullptr); }), raised);
}
} // namespace
