// The typed animation playables as managed code uses them: a value refuses a handle of another playable type, the
// layer mixer checks its layer index before the engine is asked, creation sets the input count, and a state's names
// are matched by hash.
#include "Runtime/Animation/Bindings/Tests/PlayableBindingsTestSupport.h"

#include "Runtime/Animation/Animator/AnimationPlayableOutput.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationMixerPlayables.h"
#include "Runtime/Animation/Playables/AnimatorControllerPlayable.h"
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

#include <cstring>
#include <functional>
#include <string>

namespace
{
using ManagedHandle = VelmoEngine_Playables_PlayableHandle;
using ManagedPlayable = VelmoEngine_Playables_Playable;
using LayerMixer = VelmoEngine_Animations_AnimationLayerMixerPlayable;
using Mixer = VelmoEngine_Animations_AnimationMixerPlayable;
using Clip = VelmoEngine_Animations_AnimationClipPlayable;
using Offset = VelmoEngine_Animations_AnimationOffsetPlayable;

// Rebuilds the native handle from the managed fields and gives its playable, or null when the
// handle is not valid. The result is the base type: tests that cast it further have to know which
// kind they created.
Playable* NativeOf(const ManagedHandle& handle)
{
    PlayableHandle native;
    native.node = reinterpret_cast<HandleNode*>(handle.m_Handle);
    native.version = handle.m_Version;
    return native.IsValid() ? static_cast<Playable*>(native.Target()) : nullptr;
}

// Adds to the shared playable fixture a way to get an untyped managed value over a native playable
// of a chosen kind.
class AnimationPlayableBindingsTest : public PlayableBindingsTest
{
protected:
    // Creates a T on the fixture's graph and wraps its handle in the general managed Playable.
    // Nothing typed is involved yet, so the conversions under test are the first to look at the
    // kind.
    template<class T>
    ManagedPlayable Wrapping()
    {
        ManagedPlayable playable{};
        VelmoEngine_Playables_Playable_ctor(&playable, ToManaged<ManagedHandle>(CreateAnimationPlayable<T>(*graph)->GetHandle()), nullptr);
        return playable;
    }
};

// With three inputs the valid layers are 0 to 2. Getter and setter must both refuse 3 with the
// managed range error, and a valid index must reach the native mixer.
TEST_F(AnimationPlayableBindingsTest, TheLayerMixerChecksItsLayerIndexBeforeTheEngine)
{
    LayerMixer mixer = VelmoEngine_Animations_AnimationLayerMixerPlayable_Create(Graph(), 3, nullptr);
    auto* native = static_cast<AnimationLayerMixerPlayable*>(NativeOf(mixer.m_Handle));
    // The range in the expected message comes from this count, so a wrong count stops the test
    // here. The static cast above is sound because the value was just created as a layer mixer.
    ASSERT_EQ(native->GetInputCount(), 3);

    // The upper bound shown is the input count less one: 3 - 1 = 2.
    const std::string outOfRange = "ArgumentOutOfRangeException: layerIndex 3 must be in the range of 0 to 2.\nParameter name: layerIndex";
    EXPECT_EQ(Raised([&] { VelmoEngine_Animations_AnimationLayerMixerPlayable_IsLayerAdditive(&mixer, 3, nullptr); }), outOfRange);
    EXPECT_EQ(Raised([&] { VelmoEngine_Animations_AnimationLayerMixerPlayable_SetLayerAdditive(&mixer, 3, true, nullptr); }), outOfRange);
    // The comparison is unsigned: no index wraps below the count.
    EXPECT_NE(Raised([&] { VelmoEngine_Animations_AnimationLayerMixerPlayable_IsLayerAdditive(&mixer, 0xFFFFFFFFu, nullptr); }), "");

    // Starts as true so that the false expected below can only come from the call, not from the
    // initial value.
    bool additive = true;
    EXPECT_EQ(Raised([&] { additive = VelmoEngine_Animations_AnimationLayerMixerPlayable_IsLayerAdditive(&mixer, 2, nullptr); }), "");
    EXPECT_FALSE(additive);
    // Written through the managed value, then read back from both the native mixer and the managed
    // getter. Layer 1 is read as well, to show that the flag belongs to one layer and not to the
    // whole mixer.
    VelmoEngine_Animations_AnimationLayerMixerPlayable_SetLayerAdditive(&mixer, 2, true, nullptr);
    EXPECT_TRUE(native->IsLayerAdditive(2));
    EXPECT_TRUE(VelmoEngine_Animations_AnimationLayerMixerPlayable_IsLayerAdditive(&mixer, 2, nullptr));
    EXPECT_FALSE(VelmoEngine_Animations_AnimationLayerMixerPlayable_IsLayerAdditive(&mixer, 1, nullptr));
}

// Runs explicit conversions from the general Playable to typed values: a mismatched kind must
// raise the cast error, while a matching kind or the null playable must convert quietly.
TEST_F(AnimationPlayableBindingsTest, AValueRefusesAHandleOfAnotherPlayableType)
{
    const std::string refused = "InvalidCastException: Incompatible handle: Trying to assign a playable data from an incompatible type.";
    ManagedPlayable none = VelmoEngine_Playables_Playable_get_NullPlayable(nullptr);
    // One conversion with the outcome expected of it; the name is printed when the check fails,
    // since all cases share one expectation line.
    struct Case
    {
        const char* name;
        std::function<void()> convert;
        bool refusedCast;
    };
    // The playables are made before the table because its lambdas capture them by reference and
    // run later, in the loop.
    const ManagedPlayable mixer = Wrapping<AnimationMixerPlayable>();
    const ManagedPlayable layers = Wrapping<AnimationLayerMixerPlayable>();
    const ManagedPlayable clip = Wrapping<AnimationClipPlayable>();
    const ManagedPlayable offset = Wrapping<AnimationOffsetPlayable>();
    // This kind has no managed type of its own, so it must be refused by type and not accepted for
    // being a mixer on the native side.
    const ManagedPlayable machine = Wrapping<AnimationStateMachineMixerPlayable>();
    const Case cases[] = {
        {"a mixer as a clip", [&] { VelmoEngine_Animations_AnimationClipPlayable_op_Explicit(mixer, nullptr); }, true},
        {"a layer mixer as a mixer", [&] { VelmoEngine_Animations_AnimationMixerPlayable_op_Explicit(layers, nullptr); }, true},
        {"a clip as an offset", [&] { VelmoEngine_Animations_AnimationOffsetPlayable_op_Explicit(clip, nullptr); }, true},
        // A kind without a managed value is no mixer either.
        {"a machine mixer as a mixer", [&] { VelmoEngine_Animations_AnimationMixerPlayable_op_Explicit(machine, nullptr); }, true},
        {"a mixer as a mixer", [&] { VelmoEngine_Animations_AnimationMixerPlayable_op_Explicit(mixer, nullptr); }, false},
        {"a layer mixer as one", [&] { VelmoEngine_Animations_AnimationLayerMixerPlayable_op_Explicit(layers, nullptr); }, false},
        {"a clip as a clip", [&] { VelmoEngine_Animations_AnimationClipPlayable_op_Explicit(clip, nullptr); }, false},
        {"an offset as one", [&] { VelmoEngine_Animations_AnimationOffsetPlayable_op_Explicit(offset, nullptr); }, false},
        // The null playable converts to every type.
        {"null as a clip", [&] { VelmoEngine_Animations_AnimationClipPlayable_op_Explicit(none, nullptr); }, false},
        {"null as a layer mixer", [&] { VelmoEngine_Animations_AnimationLayerMixerPlayable_op_Explicit(none, nullptr); }, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Raised(c.convert), c.refusedCast ? refused : "") << c.name;

    // A typed value converts back to the same playable.
    Mixer typed = VelmoEngine_Animations_AnimationMixerPlayable_op_Explicit(mixer, nullptr);
    // Equality is asked of the general values, so the round trip through the typed mixer has to
    // preserve the handle.
    ManagedPlayable back = VelmoEngine_Animations_AnimationMixerPlayable_op_Implicit(typed, nullptr);
    EXPECT_TRUE(VelmoEngine_Playables_Playable_Equals(&back, mixer, nullptr));
}

// Checks what the managed Create methods do with their arguments: the input count reaches the new
// playable, a negative one surfaces as the engine's exception, and an offset's position and
// rotation can be read back.
TEST_F(AnimationPlayableBindingsTest, CreationSetsTheInputCountAndRefusesANegativeOne)
{
    Mixer mixer = VelmoEngine_Animations_AnimationMixerPlayable_Create(Graph(), 2, false, nullptr);
    EXPECT_EQ(VelmoEngine_Playables_PlayableHandle_GetInputCount(&mixer.m_Handle, nullptr), 2);
    // The text is the one PlayableHandleSetInputCount raises, so the error comes from setting the
    // count on the native side.
    EXPECT_EQ(Raised([&] { VelmoEngine_Animations_AnimationMixerPlayable_Create(Graph(), -1, false, nullptr); }),
              "ArgumentException: Playable Input Count cannot be a negative number.");

    // A zero rotation reads back as the identity; two values of one playable are equal, of two playables not.
    const VelmoEngine_Vector3 position{1.0f, 2.0f, 3.0f};
    // All four components are zero, which is not a rotation at all; the expected x = 0 and w = 1
    // are components of the identity quaternion.
    const VelmoEngine_Quaternion zero{0.0f, 0.0f, 0.0f, 0.0f};
    Offset offset = VelmoEngine_Animations_AnimationOffsetPlayable_Create(Graph(), position, zero, 1, nullptr);
    const VelmoEngine_Quaternion rotation = VelmoEngine_Animations_AnimationOffsetPlayable_GetRotation(&offset, nullptr);
    EXPECT_EQ(rotation.x, 0.0f);
    EXPECT_EQ(rotation.w, 1.0f);
    EXPECT_EQ(VelmoEngine_Animations_AnimationOffsetPlayable_GetPosition(&offset, nullptr).z, 3.0f);
    EXPECT_EQ(VelmoEngine_Playables_PlayableHandle_GetInputCount(&offset.m_Handle, nullptr), 1);
    // Built over the existing handle, so it is a second value for the same playable and not a new
    // one.
    Offset same{};
    VelmoEngine_Animations_AnimationOffsetPlayable_ctor(&same, offset.m_Handle, nullptr);
    // Has the same position and rotation as the first offset but is a playable of its own, so
    // equality must go by handle and not by contents.
    Offset other = VelmoEngine_Animations_AnimationOffsetPlayable_Create(Graph(), position, zero, 0, nullptr);
    EXPECT_TRUE(VelmoEngine_Animations_AnimationOffsetPlayable_Equals(&offset, same, nullptr));
    EXPECT_FALSE(VelmoEngine_Animations_AnimationOffsetPlayable_Equals(&offset, other, nullptr));
}

// Follows a clip value through its life: flags written in managed code show on the native
// playable, use after destruction raises, and a value holding another kind's handle is turned
// away.
TEST_F(AnimationPlayableBindingsTest, AClipsFlagsReachItsPlayableAndAStaleValueRaises)
{
    // Created natively so that the test holds both sides: the pointer to inspect and the managed
    // value to call.
    AnimationClipPlayable* native = CreateAnimationPlayable<AnimationClipPlayable>(*graph);
    Clip clip{};
    VelmoEngine_Animations_AnimationClipPlayable_ctor(&clip, ToManaged<ManagedHandle>(native->GetHandle()), nullptr);
    // Foot IK is on from the start, which is why the test switches it off: reading false
    // afterwards proves that the setter arrived.
    EXPECT_TRUE(VelmoEngine_Animations_AnimationClipPlayable_GetApplyFootIK(&clip, nullptr));
    VelmoEngine_Animations_AnimationClipPlayable_SetApplyFootIK(&clip, false, nullptr);
    VelmoEngine_Animations_AnimationClipPlayable_SetRemoveStartOffset(&clip, true, nullptr);
    EXPECT_FALSE(native->GetApplyFootIK());
    EXPECT_TRUE(native->GetRemoveStartOffset());

    // Destroying and flushing are separate steps, and both are done before the value is tried.
    // After them the native pointer must not be used again; the managed value still holds its old
    // node and version.
    PlayableGraph::DestroyPlayable(*graph, native->GetHandle());
    PlayableGraph::FlushDestroyedPlayables(*graph);
    // A set node with a failed validity check gives the deleted message, not the one for null or
    // default values.
    EXPECT_EQ(Raised([&] { VelmoEngine_Animations_AnimationClipPlayable_GetApplyFootIK(&clip, nullptr); }),
              "InvalidOperationException: The playable passed as an argument is invalid. It may have been deleted.");

    // A value forged over another kind's handle (its constructor never ran) is refused by the engine, not read.
    Clip forged{};
    // Assigning the field directly skips the type check that the constructor makes, so the handle
    // is live but names a mixer.
    forged.m_Handle = ToManaged<ManagedHandle>(CreateAnimationPlayable<AnimationMixerPlayable>(*graph)->GetHandle());
    EXPECT_EQ(Raised([&] { VelmoEngine_Animations_AnimationClipPlayable_SetApplyFootIK(&forged, true, nullptr); }),
              "ArgumentException: The playable passed as an argument is not of the kind this call is for.");
    LayerMixer forgedMixer{};
    forgedMixer.m_Handle = forged.m_Handle;
    // Calls the internal call directly, past the managed layer check tested above. Otherwise a
    // range error could come first and hide the engine's check of the playable's kind.
    EXPECT_EQ(Raised([&] { VelmoEngine_Animations_AnimationLayerMixerPlayable_INTERNAL_CALL_IsLayerAdditiveInternal(&forgedMixer.m_Handle, 0, nullptr); }),
              "ArgumentException: The playable passed as an argument is not of the kind this call is for.");
}

// The state record carries hashes only. IsName has to accept a match with any of its three name
// hashes, while IsTag looks at the tag.
TEST_F(AnimationPlayableBindingsTest, AStateIsNamedByItsShortPathOrFullName)
{
    // Uses the managed StringToHash, so the stored values are made by the same public function
    // that scripts use.
    auto hash = [](const char* text) { return VelmoEngine_Animator_StringToHash(corvan::vm::NewStringFromUtf8(text), nullptr); };
    VelmoEngine_AnimatorStateInfo state{};
    // The three hashes come from different strings, so each name in the loop below can match just
    // one field; dropping one comparison from IsName would fail that name.
    state.m_Name = hash("Run");
    state.m_Path = hash("Moves.Run");
    state.m_FullPath = hash("Base Layer.Moves.Run");
    state.m_Tag = hash("Fast");
    for (const char* name : {"Run", "Moves.Run", "Base Layer.Moves.Run"})
        EXPECT_TRUE(VelmoEngine_AnimatorStateInfo_IsName(&state, corvan::vm::NewStringFromUtf8(name), nullptr)) << name;
    EXPECT_FALSE(VelmoEngine_AnimatorStateInfo_IsName(&state, corvan::vm::NewStringFromUtf8("Walk"), nullptr));
    EXPECT_TRUE(VelmoEngine_AnimatorStateInfo_IsTag(&state, corvan::vm::NewStringFromUtf8("Fast"), nullptr));
    // "Run" is a valid name of this state but not its tag, so a name hash must not satisfy IsTag.
    EXPECT_FALSE(VelmoEngine_AnimatorStateInfo_IsTag(&state, corvan::vm::NewStringFromUtf8("Run"), nullptr));
}
} // namespace

namespace
{
using Controller = VelmoEngine_Animations_AnimatorControllerPlayable;

// A controller value is filled once: the conversion accepts a controller playable, a further
// SetHandle is refused while the held handle is valid, and another kind is refused by type.
TEST_F(AnimationPlayableBindingsTest, AControllerValueTakesOneHandleOfItsOwnType)
{
    const ManagedPlayable controller = Wrapping<AnimatorControllerPlayable>();
    const ManagedPlayable mixer = Wrapping<AnimationMixerPlayable>();
    Controller typed{};
    EXPECT_EQ(Raised([&] { typed = VelmoEngine_Animations_AnimatorControllerPlayable_op_Explicit(controller, nullptr); }), "");
    // The validity is confirmed first because the refusal below depends on the value already
    // holding a valid handle.
    const ManagedHandle handle = VelmoEngine_Animations_AnimatorControllerPlayable_GetHandle(&typed, nullptr);
    EXPECT_TRUE(VelmoEngine_Playables_PlayableHandle_IsValid(const_cast<ManagedHandle*>(&handle), nullptr));
    // A second handle is refused even when it is the same one.
    EXPECT_EQ(Raised([&] { VelmoEngine_Animations_AnimatorControllerPlayable_SetHandle(&typed, handle, nullptr); }),
              "InvalidOperationException: Cannot set the handle of an AnimatorControllerPlayable that already holds a valid one.");
    EXPECT_EQ(Raised([&] { VelmoEngine_Animations_AnimatorControllerPlayable_op_Explicit(mixer, nullptr); }),
              "InvalidCastException: Can't set handle: the playable is not an AnimatorControllerPlayable.");
    Controller none = VelmoEngine_Animations_AnimatorControllerPlayable_get_NullPlayable(nullptr);
    // The null value has version 10, not 0, so validation can tell it from a default value that
    // was never made.
    EXPECT_EQ(none.m_Handle.m_Version, 10);
    // A null value takes a handle.
    EXPECT_EQ(Raised([&] { VelmoEngine_Animations_AnimatorControllerPlayable_SetHandle(&none, handle, nullptr); }), "");
}
} // namespace

namespace
{
using AnimationOutput = VelmoEngine_Animations_AnimationPlayableOutput;

// Animators need the object model and a scripting manager that knows the engine's classes.
class AnimationOutputBindingsTest : public PlayableObjectModelTest
{
protected:
    // The base fixture goes first, since creating the GameObject needs the object model it sets
    // up. The trailing nullptr in the creation call ends the list of component names.
    void SetUp() override
    {
        PlayableObjectModelTest::SetUp();
        go = CreateGameObject("animated", "Transform", "Animator", nullptr);
        animator = go->FindComponent<Animator>();
    }
    void TearDown() override
    {
        // The object is destroyed while the object model is still up, the reverse of the order in
        // SetUp.
        DestroyGameObjectHierarchy(*go);
        PlayableObjectModelTest::TearDown();
    }
    // Like the playable version above, but with a checked cast: a stale handle or an output of
    // another type gives null, which a test can assert on.
    static AnimationPlayableOutput* NativeOf(const VelmoEngine_Playables_PlayableOutputHandle& handle)
    {
        PlayableOutputHandle native;
        native.node = reinterpret_cast<HandleNode*>(handle.m_Handle);
        native.version = handle.m_Version;
        return native.IsValid() ? dynamic_cast<AnimationPlayableOutput*>(static_cast<PlayableOutput*>(native.Target())) : nullptr;
    }

    GameObject* go = nullptr;
    // Owned by the GameObject, so it is not destroyed separately and is not valid after TearDown.
    Animator* animator = nullptr;
};

// Takes an output from managed creation through target, source and release, checking the native
// output and the Animator at each stage, then tries the typed value on a foreign handle.
TEST_F(AnimationOutputBindingsTest, AnOutputMadeByScriptsBindsItsTreeToItsTarget)
{
    // SetUp does not check that the component was found, so the test does so before using it.
    ASSERT_NE(animator, nullptr);
    auto* managedAnimator = Managed<VelmoEngine_Animator>(animator);
    ASSERT_NE(managedAnimator, nullptr);
    AnimationOutput output = VelmoEngine_Animations_AnimationPlayableOutput_Create(Graph(), corvan::vm::NewStringFromUtf8("scripted"), managedAnimator, nullptr);
    AnimationPlayableOutput* native = NativeOf(output.m_Handle);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->GetTarget(), animator);
    // The getter must return the very managed object that was passed in, not another wrapper for
    // the same Animator.
    EXPECT_EQ(VelmoEngine_Animations_AnimationPlayableOutput_GetTarget(&output, nullptr), managedAnimator);

    // A source makes the output one of the Animator's bound outputs; clearing the target lets it go.
    const bool before = animator->HasBoundPlayables();
    // The source is an animation playable on the same graph; the output refuses one whose data
    // type or graph does not fit.
    ASSERT_TRUE(native->SetSourcePlayable(CreateAnimationPlayable<AnimationMixerPlayable>(*graph)));
    EXPECT_TRUE(animator->HasBoundPlayables());
    // The first nullptr is the new target, the second the trailing method argument that these
    // generated calls take. The source stays connected, so the release comes from clearing the
    // target alone.
    VelmoEngine_Animations_AnimationPlayableOutput_SetTarget(&output, nullptr, nullptr);
    EXPECT_EQ(animator->HasBoundPlayables(), before);
    EXPECT_EQ(VelmoEngine_Animations_AnimationPlayableOutput_GetTarget(&output, nullptr), nullptr);

    // Another output type's handle is refused; the null output is taken.
    VelmoEngine_Playables_ScriptPlayableOutput script =
        VelmoEngine_Playables_ScriptPlayableOutput_Create(Graph(), corvan::vm::NewStringFromUtf8("script"), nullptr);
    // Zeroed storage for the constructor to fill. The script output's handle is itself valid, so
    // the expected error can only be about its type.
    AnimationOutput wrapped{};
    EXPECT_EQ(Raised([&] { VelmoEngine_Animations_AnimationPlayableOutput_ctor(&wrapped, VelmoEngine_Playables_ScriptPlayableOutput_GetHandle(&script, nullptr), nullptr); }),
              "InvalidCastException: Can't set handle: the output is not an AnimationPlayableOutput.");
    // The null output's version is the largest 32-bit signed value, again not 0, so validation
    // reports it as null and not as never created.
    EXPECT_EQ(VelmoEngine_Animations_AnimationPlayableOutput_get_NullOutput(nullptr).m_Handle.m_Version, 2147483647);
}
} // namespace
