// The playable values' internal calls as managed code calls them: default, null and stale values raise the
// exception that names what is wrong before anything is touched, valid values reach their objects.
#include "Runtime/Animation/Bindings/Tests/PlayableBindingsTestSupport.h"

#include "ScriptingTests.gen.h"

#include "Runtime/Animation/Animator/AnimationPlayableOutput.h"
#include "Runtime/Animation/Bindings/AnimatorBindings.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Animation/Director/PlayableGraph.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

#include <cstring>
#include <limits>
#include <string>

namespace
{
// Calls the generated managed functions from native code and compares their results, or the text
// of the exception they raise, with what managed callers must see. A handle is a node pointer and
// a version, so tests either convert a real handle or use Value to build a pair that no graph gave
// out, such as the default and null ones. To get a stale value they copy a live handle, destroy
// its object and then flush the queued destruction, since the old value is tested only after that
// second step. Native state is read through the node's target, which needs a live handle.
template<class Managed>
Managed Value(void* node, int32_t version)
{
    HandleBase handle;
    handle.node = static_cast<HandleNode*>(node);
    handle.version = version;
    return ToManaged<Managed>(handle);
}

using ManagedHandle = VelmoEngine_Playables_PlayableHandle;
using ManagedGraph = VelmoEngine_Playables_PlayableGraph;
using ManagedOutput = VelmoEngine_Playables_PlayableOutputHandle;

// Takes the handle by value because the internal call wants the address of a variable. The tables
// of bad values also use it as their plain reading call, where only the exception matters.
int32_t PlayStateOf(ManagedHandle handle)
{
    return int32_t(VelmoEngine_Playables_PlayableHandle_INTERNAL_CALL_GetPlayStateInternal(&handle, nullptr));
}

using PlayableHandleBindingsTest = PlayableBindingsTest;

TEST_F(PlayableHandleBindingsTest, DefaultNullAndStalePlayablesRaiseTheirExceptions)
{
    Playable* playable = PlayableGraph::CreatePlayable(*graph);
    // The copy holds just the two words and does not keep the playable alive, so it goes stale
    // when the playable is destroyed.
    const ManagedHandle stale = ToManaged<ManagedHandle>(playable->GetHandle());
    PlayableGraph::DestroyPlayable(*graph, playable->GetHandle());
    // DestroyPlayable leaves work to the flush; the value is used as a stale one only after both.
    PlayableGraph::FlushDestroyedPlayables(*graph);
    // A new playable may take the node again: the old value stays stale.
    PlayableGraph::CreatePlayable(*graph);

    struct Case
    {
        const char* name;
        ManagedHandle value;
        const char* raised;
    };
    // Both values are invalid but differ in their words: the default one has no node and version
    // 0, while the stale one still has a node with an outdated version. That difference picks the
    // message.
    const Case cases[] = {
        {"default", Value<ManagedHandle>(nullptr, 0),
         "ArgumentException: The playable passed as an argument is invalid. To create a valid playable, please use the "
         "appropriate Create method"},
        {"stale", stale, "InvalidOperationException: The playable passed as an argument is invalid. It may have been deleted."},
    };
    for (const Case& c : cases)
    {
        ManagedHandle value = c.value;
        EXPECT_EQ(Raised([&] { PlayStateOf(value); }), c.raised) << c.name;
        EXPECT_EQ(Raised([&] { VelmoEngine_Playables_PlayableHandle_INTERNAL_CALL_SetTimeInternal(&value, 1.0, nullptr); }), c.raised) << c.name;
        // The validity question is the one call here that answers a bad value with false where the
        // others raise.
        EXPECT_FALSE(VelmoEngine_Playables_PlayableHandle_INTERNAL_CALL_IsValidInternal(&value, nullptr)) << c.name;
    }
    // The null playable names its fault in the parameter name of the exception.
    ManagedHandle null = Value<ManagedHandle>(nullptr, kNullHandleVersion);
    const std::string raised = Raised([&] { PlayStateOf(null); });
    // rfind with position 0 can match only at the start, so this checks the prefix. The message is
    // then searched for on its own, because the full text also carries the parameter name.
    EXPECT_EQ(raised.rfind("ArgumentNullException: ", 0), 0u) << raised;
    EXPECT_NE(raised.find("The playable passed as an argument is null."), std::string::npos) << raised;
}

TEST_F(PlayableHandleBindingsTest, GraphValuesAreCheckedBeforeCreating)
{
    struct Case
    {
        const char* name;
        ManagedGraph value;
        const char* raised;
    };
    // The exception types are those of graphs, not of playables: a default graph raises
    // InvalidOperationException where a default playable raises ArgumentException, and a null
    // graph raises NullReferenceException where a null playable raises ArgumentNullException.
    const Case cases[] = {
        {"default", Value<ManagedGraph>(nullptr, 0),
         "InvalidOperationException: This PlayableGraph is invalid. To create a valid PlayableGraph, please use the "
         "CreateGraph method."},
        {"null", Value<ManagedGraph>(nullptr, kNullHandleVersion),
         "NullReferenceException: This PlayableGraph is null. Call IsValid() on PlayableGraphs to verify that they are "
         "valid before calling methods on them."},
    };
    for (const Case& c : cases)
    {
        ManagedGraph value = c.value;
        ManagedHandle result = Value<ManagedHandle>(nullptr, 0);
        EXPECT_EQ(Raised([&] { VelmoEngine_Playables_PlayableGraph_INTERNAL_CALL_CreatePlayableHandleInternal(&value, &result, nullptr); }),
                  c.raised) << c.name;
        // The result started with version 0 and must still have it: a refused call may not write a
        // handle for the caller to pick up.
        EXPECT_EQ(result.m_Version, 0) << c.name;
    }
    // Taken while the graph lives, because Graph() reads the handle through the fixture's pointer.
    ManagedGraph stale = Graph();
    DirectorManager::Instance()->DestroyGraph(PlayableGraph::GetHandle(*graph));
    // DestroyGraph only asks for the destruction; the director carries it out here, and the old
    // value counts as deleted from then on.
    DirectorManager::Instance()->ProcessPendingRequests();
    // The pointer no longer leads to a graph. TearDown destroys the director alone and does not
    // read this field, so null is fine there.
    graph = nullptr;
    ManagedOutput output = Value<ManagedOutput>(nullptr, 0);
    EXPECT_EQ(Raised([&] { VelmoEngine_Playables_PlayableGraph_INTERNAL_CALL_CreateScriptOutputInternal(&stale, nullptr, &output, nullptr); }),
              "InvalidOperationException: This PlayableGraph is invalid. It may have been deleted.");
}

TEST_F(PlayableHandleBindingsTest, ANewPlayableAnswersItsDefaultsAndRefusesANegativeInputCount)
{
    ManagedGraph value = Graph();
    ManagedHandle handle = Value<ManagedHandle>(nullptr, 0);
    ASSERT_TRUE(VelmoEngine_Playables_PlayableGraph_INTERNAL_CALL_CreatePlayableHandleInternal(&value, &handle, nullptr));
    ASSERT_TRUE(VelmoEngine_Playables_PlayableHandle_INTERNAL_CALL_IsValidInternal(&handle, nullptr));
    // A new playable answers 1; the test later sets 0 and reads it back, so a setter that did
    // nothing would be noticed.
    EXPECT_EQ(PlayStateOf(handle), 1);
    EXPECT_EQ(VelmoEngine_Playables_PlayableHandle_INTERNAL_CALL_GetInputCountInternal(&handle, nullptr), 0);
    // The refusal must leave the handle usable, as the next calls set a count of 2 on it and read
    // it back.
    EXPECT_EQ(Raised([&] { VelmoEngine_Playables_PlayableHandle_INTERNAL_CALL_SetInputCountInternal(&handle, -1, nullptr); }),
              "ArgumentException: Playable Input Count cannot be a negative number.");
    VelmoEngine_Playables_PlayableHandle_INTERNAL_CALL_SetInputCountInternal(&handle, 2, nullptr);
    EXPECT_EQ(VelmoEngine_Playables_PlayableHandle_INTERNAL_CALL_GetInputCountInternal(&handle, nullptr), 2);
    VelmoEngine_Playables_PlayableHandle_INTERNAL_CALL_SetPlayStateInternal(&handle, VelmoEngine_Playables_PlayState(0), nullptr);
    EXPECT_EQ(PlayStateOf(handle), 0);
    VelmoEngine_Playables_PlayableHandle_INTERNAL_CALL_SetDurationInternal(&handle, 2.5, nullptr);
    // Reads the native object behind the node and not the managed getter, so the setter is checked
    // without trusting its counterpart. The node may be followed this way only while the handle is
    // valid.
    EXPECT_EQ(static_cast<Playable*>(reinterpret_cast<HandleNode*>(handle.m_Handle)->target)->GetDuration(), 2.5);
    // Without a managed instance a plain playable is the core Playable.
    auto* type = VelmoEngine_Playables_PlayableHandle_INTERNAL_CALL_GetPlayableTypeOf(&handle, nullptr);
    // The call returns a reflection type object, which has to be turned back into its class before
    // it can be compared with a class lookup.
    EXPECT_EQ(ScriptingClassFromReflectionType(reinterpret_cast<ScriptingObjectPtr>(type)),
              FindClassInAssembly("VelmoEngine.dll", "VelmoEngine.Playables", "Playable"));
}

TEST_F(PlayableHandleBindingsTest, ScriptOutputsAreMadeAndCheckedLikePlayables)
{
    ManagedGraph value = Graph();
    ManagedOutput output = Value<ManagedOutput>(nullptr, 0);
    // As with playables, asking whether a default output is valid answers false, while asking for
    // its type raises.
    EXPECT_FALSE(VelmoEngine_Playables_PlayableOutputHandle_INTERNAL_CALL_IsValidInternal(&output, nullptr));
    EXPECT_EQ(Raised([&] { VelmoEngine_Playables_PlayableOutputHandle_INTERNAL_CALL_GetPlayableOutputTypeOf(&output, nullptr); }),
              "InvalidOperationException: This PlayableOutput is invalid. To create a valid PlayableOutput, please use the "
              "PlayableGraph.CreateOutput method.");
    // The name may be null: the output is made all the same.
    ASSERT_TRUE(VelmoEngine_Playables_PlayableGraph_INTERNAL_CALL_CreateScriptOutputInternal(&value, nullptr, &output, nullptr));
    ASSERT_TRUE(VelmoEngine_Playables_PlayableOutputHandle_INTERNAL_CALL_IsValidInternal(&output, nullptr));
    auto* type = VelmoEngine_Playables_PlayableOutputHandle_INTERNAL_CALL_GetPlayableOutputTypeOf(&output, nullptr);
    EXPECT_EQ(ScriptingClassFromReflectionType(reinterpret_cast<ScriptingObjectPtr>(type)),
              FindClassInAssembly("VelmoEngine.dll", "VelmoEngine.Playables", "ScriptPlayableOutput"));
    // Outputs mark null with the largest int32 version, not with kNullHandleVersion as playables
    // and graphs do. With the playables' version this value would not be the null output.
    ManagedOutput null = Value<ManagedOutput>(nullptr, 2147483647);
    EXPECT_EQ(Raised([&] { VelmoEngine_Playables_PlayableOutputHandle_INTERNAL_CALL_GetPlayableOutputTypeOf(&null, nullptr); }),
              "NullReferenceException: This PlayableOutput is null. Call IsValid() on PlayableOutputs to verify that they "
              "are valid before calling methods on them.");
}

// The managed values over the calls: Playable.Create makes a playable with its inputs, the handles' instance methods
// reach it and raise for a stale value, null values and equality, and the script output's constructor refuses the
// handle of another output type.
TEST_F(PlayableHandleBindingsTest, ManagedValuesReachTheirObjectsAndTheScriptOutputRefusesAnotherType)
{
    VelmoEngine_Playables_Playable playable = VelmoEngine_Playables_Playable_Create(Graph(), 3, nullptr);
    ManagedHandle handle = VelmoEngine_Playables_Playable_GetHandle(&playable, nullptr);
    ASSERT_TRUE(VelmoEngine_Playables_PlayableHandle_IsValid(&handle, nullptr));
    EXPECT_EQ(VelmoEngine_Playables_PlayableHandle_GetInputCount(&handle, nullptr), 3);
    VelmoEngine_Playables_PlayableHandle_SetTime(&handle, 1.5, nullptr);
    EXPECT_EQ(static_cast<Playable*>(reinterpret_cast<HandleNode*>(handle.m_Handle)->target)->GetTime(), 1.5);
    EXPECT_EQ(ScriptingClassFromReflectionType(reinterpret_cast<ScriptingObjectPtr>(VelmoEngine_Playables_Playable_GetPlayableType(&playable, nullptr))),
              FindClassInAssembly("VelmoEngine.dll", "VelmoEngine.Playables", "Playable"));
    // A second value built from the same handle equals the first: equality is decided by the
    // wrapped handle, not by which variable holds it.
    VelmoEngine_Playables_Playable same{};
    VelmoEngine_Playables_Playable_ctor(&same, handle, nullptr);
    EXPECT_TRUE(VelmoEngine_Playables_Playable_Equals(&playable, same, nullptr));
    VelmoEngine_Playables_Playable null = VelmoEngine_Playables_Playable_get_NullPlayable(nullptr);
    EXPECT_FALSE(VelmoEngine_Playables_Playable_Equals(&playable, null, nullptr));
    EXPECT_EQ(null.m_Handle, 0);
    EXPECT_EQ(null.m_Version, kNullHandleVersion);
    // The null output handle has its own version, unlike the null playable checked just above.
    EXPECT_EQ(VelmoEngine_Playables_PlayableOutputHandle_get_NullHandle(nullptr).m_Version, 2147483647);

    // After the playable is gone the kept value says so.
    Playable* native = static_cast<Playable*>(reinterpret_cast<HandleNode*>(handle.m_Handle)->target);
    PlayableGraph::DestroyPlayable(*graph, native->GetHandle());
    PlayableGraph::FlushDestroyedPlayables(*graph);
    EXPECT_FALSE(VelmoEngine_Playables_PlayableHandle_IsValid(&handle, nullptr));
    EXPECT_EQ(Raised([&] { VelmoEngine_Playables_PlayableHandle_GetInputCount(&handle, nullptr); }),
              "InvalidOperationException: The playable passed as an argument is invalid. It may have been deleted.");

    // A script output wraps its own handle; the handle of an animation output is refused with the invalid cast, a
    // null handle is taken as it is.
    VelmoEngine_Playables_ScriptPlayableOutput script =
        VelmoEngine_Playables_ScriptPlayableOutput_Create(Graph(), corvan::vm::NewStringFromUtf8("script"), nullptr);
    ManagedOutput scriptHandle = VelmoEngine_Playables_ScriptPlayableOutput_GetHandle(&script, nullptr);
    EXPECT_TRUE(VelmoEngine_Playables_PlayableOutputHandle_IsValid(&scriptHandle, nullptr));
    // Made natively in the fixture's graph, so the handle is valid and only its output type can be
    // the reason for the refusal.
    ManagedOutput animation = ToManaged<ManagedOutput>(AnimationPlayableOutput::Create(*graph, "animation")->GetHandle());
    VelmoEngine_Playables_ScriptPlayableOutput wrapped{};
    EXPECT_EQ(Raised([&] { VelmoEngine_Playables_ScriptPlayableOutput_ctor(&wrapped, animation, nullptr); }),
              "InvalidCastException: Incompatible handle: Trying to assign a playable output data from an incompatible "
              "output type.");
    // The same variable is used again after the refused construction, and the next check shows
    // that it now holds the script output's handle.
    EXPECT_EQ(Raised([&] { VelmoEngine_Playables_ScriptPlayableOutput_ctor(&wrapped, scriptHandle, nullptr); }), "");
    EXPECT_TRUE(VelmoEngine_Playables_PlayableOutputHandle_op_Equality(VelmoEngine_Playables_ScriptPlayableOutput_GetHandle(&wrapped, nullptr),
                                                                       scriptHandle, nullptr));
    VelmoEngine_Playables_ScriptPlayableOutput none = VelmoEngine_Playables_ScriptPlayableOutput_get_NullOutput(nullptr);
    EXPECT_EQ(none.m_Version, 2147483647);
}
// A boxed handle value for Equals(object).
template<class Managed>
CorvanObject* Boxed(const char* name, Managed value)
{
    // The name and the template argument must describe the same struct. Nothing here checks that
    // they agree, and BoxValue is given only the class and an address.
    return corvan::vm::BoxValue(FindClassInAssembly("VelmoEngine.dll", "VelmoEngine.Playables", name), &value);
}

TEST_F(PlayableHandleBindingsTest, BoxedHandlesAreEqualOnlyToTheirOwnTypeWithTheSameFields)
{
    // Only the address of this int matters, as a non-null bit pattern. It is not a handle node, so
    // values built on it may be compared and hashed but must not go to a call that follows the
    // node, such as IsValid.
    int node = 0;
    ManagedHandle made = Value<ManagedHandle>(&node, 11);
    ManagedHandle defaulted = Value<ManagedHandle>(nullptr, 0);
    ManagedHandle null = VelmoEngine_Playables_PlayableHandle_get_NullHandle(nullptr);
    struct Case
    {
        const char* name;
        CorvanObject* other;
        bool equal;
    };
    // Each unequal case changes one thing against node and version 11: the version, the node, or
    // the boxed class. The last two carry identical words, so the class has to be compared as well
    // as the fields.
    const Case cases[] = {
        {"null object", nullptr, false},
        {"same fields", Boxed("PlayableHandle", Value<ManagedHandle>(&node, 11)), true},
        {"other version", Boxed("PlayableHandle", Value<ManagedHandle>(&node, 12)), false},
        {"other node", Boxed("PlayableHandle", Value<ManagedHandle>(nullptr, 11)), false},
        {"an output handle with the same fields", Boxed("PlayableOutputHandle", Value<ManagedOutput>(&node, 11)), false},
        {"a graph with the same fields", Boxed("PlayableGraph", Value<ManagedGraph>(&node, 11)), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VelmoEngine_Playables_PlayableHandle_Equals(&made, c.other, nullptr), c.equal) << c.name;

    // The null handle (version 10) is not the default value (version 0), though neither is valid.
    EXPECT_FALSE(VelmoEngine_Playables_PlayableHandle_Equals(&null, Boxed("PlayableHandle", defaulted), nullptr));
    // The operator must agree with Equals: both nodes are null, but 10 and 0 are different
    // versions.
    EXPECT_FALSE(VelmoEngine_Playables_PlayableHandle_op_Equality(null, defaulted, nullptr));
    EXPECT_FALSE(VelmoEngine_Playables_PlayableHandle_IsValid(&null, nullptr));
    EXPECT_FALSE(VelmoEngine_Playables_PlayableHandle_IsValid(&defaulted, nullptr));

    // Equal values hash alike; the hash is the node's hash XOR the version's, so the default value's is 0.
    ManagedHandle again = Value<ManagedHandle>(&node, 11);
    EXPECT_EQ(VelmoEngine_Playables_PlayableHandle_GetHashCode(&made, nullptr), VelmoEngine_Playables_PlayableHandle_GetHashCode(&again, nullptr));
    EXPECT_EQ(VelmoEngine_Playables_PlayableHandle_GetHashCode(&defaulted, nullptr), 0);
    // A null node hashes to 0, and 0 XOR 10 leaves the version itself.
    EXPECT_EQ(VelmoEngine_Playables_PlayableHandle_GetHashCode(&null, nullptr), 10);
    const int64_t address = int64_t(intptr_t(&node));
    // The 64-bit address is folded by XOR of its two halves. For example, 0x00007FFC00001000 gives
    // 0x1000 ^ 0x7FFC = 0x6FFC, and with version 11 the hash is 0x6FF7.
    EXPECT_EQ(VelmoEngine_Playables_PlayableHandle_GetHashCode(&made, nullptr), int32_t(address) ^ int32_t(address >> 32) ^ 11);

    ManagedOutput output = Value<ManagedOutput>(&node, 11);
    EXPECT_TRUE(VelmoEngine_Playables_PlayableOutputHandle_Equals(&output, Boxed("PlayableOutputHandle", Value<ManagedOutput>(&node, 11)), nullptr));
    EXPECT_FALSE(VelmoEngine_Playables_PlayableOutputHandle_Equals(&output, Boxed("PlayableHandle", made), nullptr));
    EXPECT_FALSE(VelmoEngine_Playables_PlayableOutputHandle_Equals(&output, nullptr, nullptr));
    // The hash covers the fields and not the type, so handles of two kinds with the same words
    // hash alike although Equals tells them apart.
    EXPECT_EQ(VelmoEngine_Playables_PlayableOutputHandle_GetHashCode(&output, nullptr), VelmoEngine_Playables_PlayableHandle_GetHashCode(&made, nullptr));
    ManagedOutput nullOutput = VelmoEngine_Playables_PlayableOutputHandle_get_NullHandle(nullptr);
    // Again the node adds 0, so the null output's hash is its version.
    EXPECT_EQ(VelmoEngine_Playables_PlayableOutputHandle_GetHashCode(&nullOutput, nullptr), 2147483647);
}

TEST_F(PlayableHandleBindingsTest, TheUntypedOutputWrapsAnyOutputWithoutACheck)
{
    using Untyped = VelmoEngine_Playables_PlayableOutput;
    ManagedOutput animation = ToManaged<ManagedOutput>(AnimationPlayableOutput::Create(*graph, "animation")->GetHandle());
    VelmoEngine_Playables_ScriptPlayableOutput script =
        VelmoEngine_Playables_ScriptPlayableOutput_Create(Graph(), corvan::vm::NewStringFromUtf8("script"), nullptr);
    ManagedOutput scriptHandle = VelmoEngine_Playables_ScriptPlayableOutput_GetHandle(&script, nullptr);

    Untyped first{};
    EXPECT_EQ(Raised([&] { VelmoEngine_Playables_PlayableOutput_ctor(&first, animation, nullptr); }), "");
    EXPECT_TRUE(VelmoEngine_Playables_PlayableOutputHandle_op_Equality(VelmoEngine_Playables_PlayableOutput_GetHandle(&first, nullptr), animation, nullptr));
    Untyped second{};
    VelmoEngine_Playables_PlayableOutput_ctor(&second, scriptHandle, nullptr);
    // The wrapper has no type of its own to report: it asks the output behind the handle, which is
    // a script output here.
    EXPECT_EQ(ScriptingClassFromReflectionType(reinterpret_cast<ScriptingObjectPtr>(VelmoEngine_Playables_PlayableOutput_GetPlayableOutputType(&second, nullptr))),
              FindClassInAssembly("VelmoEngine.dll", "VelmoEngine.Playables", "ScriptPlayableOutput"));

    Untyped same{};
    VelmoEngine_Playables_PlayableOutput_ctor(&same, animation, nullptr);
    // Two wrappers made apart over one handle are equal, and wrappers over different outputs are
    // not.
    EXPECT_TRUE(VelmoEngine_Playables_PlayableOutput_Equals(&first, same, nullptr));
    EXPECT_FALSE(VelmoEngine_Playables_PlayableOutput_Equals(&first, second, nullptr));

    // The null output wraps the null output handle: not valid, and its type is asked of the engine, which raises.
    Untyped none = VelmoEngine_Playables_PlayableOutput_get_NullOutput(nullptr);
    EXPECT_EQ(none.m_Handle, 0);
    EXPECT_EQ(none.m_Version, 2147483647);
    ManagedOutput noneHandle = VelmoEngine_Playables_PlayableOutput_GetHandle(&none, nullptr);
    EXPECT_FALSE(VelmoEngine_Playables_PlayableOutputHandle_IsValid(&noneHandle, nullptr));
    EXPECT_FALSE(VelmoEngine_Playables_PlayableOutput_Equals(&first, none, nullptr));
    EXPECT_EQ(Raised([&] { VelmoEngine_Playables_PlayableOutput_GetPlayableOutputType(&none, nullptr); }).rfind("NullReferenceException: ", 0), 0u);

    // The typed outputs convert to it with their handle and back through their checking constructors.
    Untyped fromScript = VelmoEngine_Playables_ScriptPlayableOutput_op_Implicit(script, nullptr);
    EXPECT_TRUE(VelmoEngine_Playables_PlayableOutput_Equals(&fromScript, second, nullptr));
    // Going back to a typed output runs the same check as the constructor. The value first wraps
    // an animation output, so it cannot become a script output.
    EXPECT_EQ(Raised([&] { VelmoEngine_Playables_ScriptPlayableOutput_op_Explicit(first, nullptr); }),
              "InvalidCastException: Incompatible handle: Trying to assign a playable output data from an incompatible "
              "output type.");
    VelmoEngine_Playables_ScriptPlayableOutput back = VelmoEngine_Playables_ScriptPlayableOutput_op_Explicit(second, nullptr);
    EXPECT_TRUE(VelmoEngine_Playables_PlayableOutputHandle_op_Equality(VelmoEngine_Playables_ScriptPlayableOutput_GetHandle(&back, nullptr), scriptHandle, nullptr));
    // The null output passes the check without an exception and keeps its version, so null
    // survives the conversion to a typed output.
    EXPECT_EQ(VelmoEngine_Playables_ScriptPlayableOutput_op_Explicit(none, nullptr).m_Version, 2147483647);
    // The animation output follows the same rule from the other side: it accepts first, and below
    // it refuses second, which wraps a script output.
    VelmoEngine_Animations_AnimationPlayableOutput typed = VelmoEngine_Animations_AnimationPlayableOutput_op_Explicit(first, nullptr);
    Untyped fromAnimation = VelmoEngine_Animations_AnimationPlayableOutput_op_Implicit(typed, nullptr);
    EXPECT_TRUE(VelmoEngine_Playables_PlayableOutput_Equals(&fromAnimation, first, nullptr));
    EXPECT_EQ(Raised([&] { VelmoEngine_Animations_AnimationPlayableOutput_op_Explicit(second, nullptr); }).rfind("InvalidCastException: ", 0), 0u);
}
using PlayableAssetBindingsTest = PlayableObjectModelTest;

TEST_F(PlayableAssetBindingsTest, AnAssetMakesItsPlayableUnlessItIsGoneAndKeepsTheEndlessDuration)
{
    VmClassRecord* assetClass = FindClassInAssembly("ScriptingTests.dll", "ScriptingTests", "TwoInputAsset");
    ASSERT_NE(assetClass, nullptr);
    auto* type = reinterpret_cast<System_Type*>(ScriptingClassToReflectionType(assetClass));
    // CreateInstance gives a managed object with a native object behind it, and the test needs
    // both halves to tell a destroyed asset from a null reference.
    const auto make = [&] { return reinterpret_cast<VelmoEngine_Playables_PlayableAsset*>(VelmoEngine_ScriptableObject_CreateInstance_Type(type, nullptr)); };
    VelmoEngine_Playables_PlayableAsset* live = make();
    VelmoEngine_Playables_PlayableAsset* gone = make();
    ASSERT_NE(live, nullptr);
    ASSERT_NE(gone, nullptr);
    const auto native = [](VelmoEngine_Playables_PlayableAsset* asset) { return static_cast<Object*>(ScriptingObjectToNative(reinterpret_cast<ScriptingObjectPtr>(asset))); };
    ASSERT_NE(native(live), nullptr);
    // Destroys the native half only. The managed object stays reachable through gone, so the
    // pointer is not null, yet the engine's equality treats it as equal to null.
    DestroyObjectChecked(native(gone), false);
    ASSERT_TRUE(VelmoEngine_Object_op_Equality(reinterpret_cast<VelmoEngine_Object*>(gone), nullptr, nullptr));
    ASSERT_FALSE(VelmoEngine_Object_op_Equality(reinterpret_cast<VelmoEngine_Object*>(live), nullptr, nullptr));

    struct Case
    {
        const char* name;
        VelmoEngine_Playables_PlayableAsset* asset;
        bool made;
    };
    const Case cases[] = {{"live", live, true}, {"destroyed", gone, false}, {"null", nullptr, false}};
    for (const Case& c : cases)
    {
        VelmoEngine_Playables_Playable result = VelmoEngine_Playables_Playable_get_NullPlayable(nullptr);
        // The version is set to -1, which is neither the null version nor a default 0. If the call
        // wrote nothing, the check for kNullHandleVersion below would fail and not pass by
        // accident.
        result.m_Version = -1;
        // The result goes out through an address passed as an integer, so the variable must have
        // the exact layout of Playable and live until the call returns.
        VelmoEngine_Playables_PlayableAsset_Internal_CreatePlayable(c.asset, Graph(), nullptr, intptr_t(&result), nullptr);
        ManagedHandle handle = VelmoEngine_Playables_Playable_GetHandle(&result, nullptr);
        EXPECT_EQ(VelmoEngine_Playables_PlayableHandle_IsValid(&handle, nullptr), c.made) << c.name;
        if (c.made)
            EXPECT_EQ(VelmoEngine_Playables_PlayableHandle_GetInputCount(&handle, nullptr), 2) << c.name;
        else
            EXPECT_EQ(result.m_Version, kNullHandleVersion) << c.name;
    }

    // A subclass that keeps the base's duration reports positive infinity, through the engine's call as well.
    EXPECT_EQ(VelmoEngine_Playables_PlayableAsset_get_duration(live, nullptr), std::numeric_limits<double>::infinity());
    double duration = 0.0;
    // The duration is answered even for the destroyed asset, because its managed object still
    // exists. Starting from 0.0 shows that the infinity was written by this call.
    VelmoEngine_Playables_PlayableAsset_Internal_GetPlayableAssetDuration(gone, intptr_t(&duration), nullptr);
    EXPECT_EQ(duration, std::numeric_limits<double>::infinity());
    duration = 0.0;
    EXPECT_EQ(Raised([&] { VelmoEngine_Playables_PlayableAsset_Internal_GetPlayableAssetDuration(nullptr, intptr_t(&duration), nullptr); })
                  .rfind("NullReferenceException", 0), 0u);
    // For a null asset the exception comes before the result is written, so the variable keeps its
    // 0.0.
    EXPECT_EQ(duration, 0.0);

    // The binding record's statics: an empty list and the endless duration.
    VmClassRecord* binding = FindClassInAssembly("VelmoEngine.dll", "VelmoEngine.Playables", "PlayableBinding");
    auto* statics = corvan::vm::StaticFieldsOf<VelmoEngine_Playables_PlayableBinding_StaticFields>(binding);
    ASSERT_NE(statics->noBindings, nullptr);
    EXPECT_EQ(corvan::vm::ArrayLength(statics->noBindings), 0u);
    EXPECT_EQ(statics->infiniteDuration, std::numeric_limits<double>::infinity());
    // Only live is left to destroy here, as the native half of gone went at the start of the test.
    DestroyObjectChecked(native(live), false);
}
} // namespace

// Graphs managed code makes itself: PlayableGraph.Create gives a live graph that plays and stops, Destroy releases
// it, and from then on each call on the released value raises the exception that says so; without a director no
// graph is made. An output takes a source of its own graph only.
TEST_F(PlayableHandleBindingsTest, ManagedCodeMakesPlaysAndDestroysAGraphAndAReleasedGraphRaises)
{
    // This graph is a second one beside the fixture's, which later supplies the playable from a
    // foreign graph.
    ManagedGraph made = VelmoEngine_Playables_PlayableGraph_Create(nullptr);
    ASSERT_TRUE(VelmoEngine_Playables_PlayableGraph_IsValid(&made, nullptr));
    // Kept to read the playing flag natively. It is valid only up to the Destroy call below and is
    // not used after it.
    auto* target = static_cast<PlayableGraph*>(reinterpret_cast<HandleNode*>(made.m_Handle)->target);
    VelmoEngine_Playables_PlayableGraph_Play(&made, nullptr);
    EXPECT_TRUE(target->HasFlag(kGraphPlaying));
    VelmoEngine_Playables_PlayableGraph_Stop(&made, nullptr);
    EXPECT_FALSE(target->HasFlag(kGraphPlaying));

    ManagedOutput output = Value<ManagedOutput>(nullptr, 0);
    ASSERT_TRUE(VelmoEngine_Playables_PlayableGraph_INTERNAL_CALL_CreateScriptOutputInternal(&made, nullptr, &output, nullptr));
    ManagedHandle own = VelmoEngine_Playables_PlayableGraph_CreatePlayableHandle(&made, nullptr);
    VelmoEngine_Playables_PlayableOutputHandle_SetSourcePlayable(&output, own, nullptr);
    EXPECT_EQ(static_cast<PlayableOutput*>(reinterpret_cast<HandleNode*>(output.m_Handle)->target)->GetSourcePlayable(),
              reinterpret_cast<HandleNode*>(own.m_Handle)->target);
    // The foreign playable is valid in itself, so the exception below is about its graph and not
    // about a bad handle.
    ManagedGraph other = Graph();
    ManagedHandle foreign = VelmoEngine_Playables_PlayableGraph_CreatePlayableHandle(&other, nullptr);
    EXPECT_EQ(Raised([&] { VelmoEngine_Playables_PlayableOutputHandle_SetSourcePlayable(&output, foreign, nullptr); }),
              "ArgumentException: The playable cannot be this output's source: its data type or its graph is not the output's.");
    // Here the output is good and the playable is the default value, so the message is the one for
    // playables.
    EXPECT_EQ(Raised([&] { VelmoEngine_Playables_PlayableOutputHandle_SetSourcePlayable(&output, Value<ManagedHandle>(nullptr, 0), nullptr); }),
              "ArgumentException: The playable passed as an argument is invalid. To create a valid playable, please use the "
              "appropriate Create method");

    VelmoEngine_Playables_PlayableGraph_Destroy(&made, nullptr);
    // The managed Destroy is also a request, and the graph is treated as released once the
    // director has processed it.
    DirectorManager::Instance()->ProcessPendingRequests();
    EXPECT_FALSE(VelmoEngine_Playables_PlayableGraph_IsValid(&made, nullptr));
    const char* released = "InvalidOperationException: This PlayableGraph is invalid. It may have been deleted.";
    EXPECT_EQ(Raised([&] { VelmoEngine_Playables_PlayableGraph_Play(&made, nullptr); }), released);
    EXPECT_EQ(Raised([&] { VelmoEngine_Playables_PlayableGraph_Stop(&made, nullptr); }), released);
    // A second Destroy is not ignored: it raises like any other call on a released graph.
    EXPECT_EQ(Raised([&] { VelmoEngine_Playables_PlayableGraph_Destroy(&made, nullptr); }), released);
    // The output and its source both belonged to the released graph, and the message names the
    // output. The output is therefore checked before the playable.
    EXPECT_EQ(Raised([&] { VelmoEngine_Playables_PlayableOutputHandle_SetSourcePlayable(&output, own, nullptr); }),
              "InvalidOperationException: This PlayableOutput is invalid. It may have been deleted.");

    DirectorManager::Destroy();
    ManagedGraph none = Value<ManagedGraph>(nullptr, 0);
    // The exception leaves none at its default value, which the validity check after it relies on.
    EXPECT_EQ(Raised([&] { none = VelmoEngine_Playables_PlayableGraph_Create(nullptr); }),
              "InvalidOperationException: No PlayableGraph can be created: the director is not running.");
    EXPECT_FALSE(VelmoEngine_Playables_PlayableGraph_IsValid(&none, nullptr));
    // TearDown destroys the director, so one is put back for it. The fixture's graph went with the
    // first director and is not made again, so graph and Graph() must not be used from here on.
    DirectorManager::Create();
}

// A binding holds its source type as a reference, so it has no native form: both conversions refuse it with the field's
// name before native code sees anything, and its clean-up does nothing.
TEST_F(PlayableHandleBindingsTest, APlayableBindingCannotBeMarshalledEitherWay)
{
    VelmoEngine_Playables_PlayableBinding value{};
    VelmoEngine_Playables_PlayableBinding_Native native{};
    const char* refused = "MarshalDirectiveException: Cannot marshal field '<sourceBindingType>k__BackingField' of type "
                          "'PlayableBinding': Reference type field marshaling is not supported.";
    EXPECT_EQ(Raised([&] { VelmoEngine_Playables_PlayableBinding_ToNative(&value, &native); }), refused);
    EXPECT_EQ(Raised([&] { VelmoEngine_Playables_PlayableBinding_FromNative(&native, &value); }), refused);
    // The clean-up gets a native struct that no conversion has filled, and it must cope with that
    // because both conversions raise before writing one.
    VelmoEngine_Playables_PlayableBinding_CleanupNative(&native);
    // The field is still null after the refused FromNative, so the managed value was not touched.
    EXPECT_EQ(value.sourceBindingType_k__BackingField, nullptr);
}
