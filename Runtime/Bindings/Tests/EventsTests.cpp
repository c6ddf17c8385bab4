// The engine's events through their generated bodies: the order listeners run in, listeners added or raising
// during an invocation, removal of every subscription of a callback, listeners on a gone engine object, the typed
// events' arguments and the argument checks of the typed calls.
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "BindingsTests.gen.h"
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/ThreadAttachScope.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"

#include <string>
#include <thread>
#include <vector>

namespace
{
// Drives managed events through their generated functions, with listeners that write short marks
// into one shared text log. Reading the log through Log() also empties it, so each expected string
// shows which listeners ran since the last read, and in what order. Untyped events are called
// directly by generated name, while the typed events are mostly reached through method records
// that SetUp or the test fetches. Refusals are checked through the text of the raised exception,
// followed by a log read where it matters that no listener ran.
class EventsTest : public ScriptingObjectModelTest
{
protected:
    // The base fixture goes first because the later lines already call managed code.
    void SetUp() override
    {
        ScriptingObjectModelTest::SetUp();
        manager = MakeManager();
        records = BindingsTests_EventListeners_Records_Uses();
        // The result is dropped on purpose: the log belongs to no fixture object, so reading it
        // here clears what an earlier test may have left.
        Log();
    }
    void TearDown() override { DeleteObjectNow(manager); }

    // Takes the text written since the last call. Two reads in a row give the text and then "",
    // which is why a test can compare each invocation by itself.
    static std::string Log()
    {
        ManagedStringHeader* log = BindingsTests_EventListeners_Take(nullptr);
        return log != nullptr ? corvan::vm::StringToUtf8(log) : std::string();
    }
    // Picks a listener by number: 0 writes "a", 1 writes "b", 2 raises, and 3 writes "+" and
    // subscribes one more listener that writes "b". Two calls with the same number give delegates
    // that Unsubscribe treats as equal.
    static VelmoEngine_EventCallback* Callback(int which) { return BindingsTests_EventListeners_Callback(which, nullptr); }
    // An object array holding the values, as an invocation hands it to a call.
    static ManagedArrayHeader* Arguments(const std::vector<CorvanObject*>& values)
    {
        // The element class is object, so an int has to be boxed before it can be an element.
        VmClassRecord* objectArray = EmbedApiArrayClassOf(corvan::vm::CoreClasses().object_class, 1);
        ManagedArrayHeader* array = corvan::vm::CodegenNewVector(objectArray, int64_t(values.size()));
        for (size_t i = 0; i < values.size(); ++i)
            corvan::vm::StoreArrayReference(array, int64_t(i), values[i]);
        return array;
    }
    // The box holds its own copy of the value, so the address of the parameter is enough.
    static CorvanObject* BoxedInt(int32_t value) { return corvan::vm::BoxValue(corvan::vm::CoreClasses().int32_class, &value); }

    MonoManager* manager = nullptr;
    // Method records of the typed events and calls, which CallMethod takes in place of a function
    // name. They are fetched in SetUp, once the runtime is up.
    BindingsTests_EventListeners_Records_UsesRecord records{};
};

TEST_F(EventsTest, ListenersRunInTheOrderAddedAndOneAddedDuringAnInvocationRunsNextTime)
{
    VelmoEngine_Events_VelmoEvent* event = BindingsTests_EventListeners_NewEvent(nullptr);
    // An event without listeners can be invoked and does nothing.
    VelmoEngine_Events_VelmoEvent_Invoke(event, nullptr);
    EXPECT_EQ(Log(), "");
    // Number 1 is added before number 0, so "ba" can only come from the order of subscription.
    VelmoEngine_Events_VelmoEvent_Subscribe(event, Callback(1), nullptr);
    VelmoEngine_Events_VelmoEvent_Subscribe(event, Callback(0), nullptr);
    VelmoEngine_Events_VelmoEvent_Subscribe(event, Callback(3), nullptr);  // adds Second while it runs
    // The third listener subscribes another one here, yet the log ends at "+": the running
    // invocation keeps to the listeners it started with.
    VelmoEngine_Events_VelmoEvent_Invoke(event, nullptr);
    EXPECT_EQ(Log(), "ba+");
    // The trailing "b" is the listener added by the first invocation. This run adds a second one,
    // which again has to wait, so there is one "b" after "+" and not two.
    VelmoEngine_Events_VelmoEvent_Invoke(event, nullptr);
    EXPECT_EQ(Log(), "ba+b");
    // The method belongs to the base class, hence AsBase. It drops the three listeners subscribed
    // above as well as the two that were added during the invocations.
    VelmoEngine_Events_VelmoEventBase_DetachAllRuntimeCalls(corvan::vm::AsBase<VelmoEngine_Events_VelmoEventBase>(event), nullptr);
    VelmoEngine_Events_VelmoEvent_Invoke(event, nullptr);
    EXPECT_EQ(Log(), "");
}

TEST_F(EventsTest, UnsubscribeRemovesEverySubscriptionOfTheCallbackAndNoOther)
{
    VelmoEngine_Events_VelmoEvent* event = BindingsTests_EventListeners_NewEvent(nullptr);
    VelmoEngine_Events_VelmoEvent_Subscribe(event, Callback(0), nullptr);
    VelmoEngine_Events_VelmoEvent_Subscribe(event, Callback(1), nullptr);
    // A repeated callback is a subscription of its own and keeps its place: 0, 1, 0 logs "aba".
    VelmoEngine_Events_VelmoEvent_Subscribe(event, Callback(0), nullptr);
    VelmoEngine_Events_VelmoEvent_Invoke(event, nullptr);
    EXPECT_EQ(Log(), "aba");
    // Another delegate object for the same method and target matches both.
    VelmoEngine_Events_VelmoEvent_Unsubscribe(event, Callback(0), nullptr);
    VelmoEngine_Events_VelmoEvent_Invoke(event, nullptr);
    EXPECT_EQ(Log(), "b");
    // A null callback is refused with an exception, not ignored.
    EXPECT_EQ(Raised([&] { VelmoEngine_Events_VelmoEvent_Unsubscribe(event, nullptr, nullptr); }),
              "NullReferenceException: Object reference not set to an instance of an object.");
}

TEST_F(EventsTest, ARaisingListenerEndsThatInvocationOnly)
{
    VelmoEngine_Events_VelmoEvent* event = BindingsTests_EventListeners_NewEvent(nullptr);
    VelmoEngine_Events_VelmoEvent_Subscribe(event, Callback(0), nullptr);
    // The raising listener stands between the two others, so the log shows where the invocation
    // stopped.
    VelmoEngine_Events_VelmoEvent_Subscribe(event, Callback(2), nullptr);
    VelmoEngine_Events_VelmoEvent_Subscribe(event, Callback(1), nullptr);
    // The exception reaches the caller of Invoke. "a" was written before it, and "b" is missing
    // because the listener behind the raising one no longer runs.
    EXPECT_EQ(Raised([&] { VelmoEngine_Events_VelmoEvent_Invoke(event, nullptr); }), "InvalidOperationException: listener failed");
    EXPECT_EQ(Log(), "a");
    // The next invocation starts again at the first listener and raises again, so a failure
    // unsubscribes nothing.
    EXPECT_NE(Raised([&] { VelmoEngine_Events_VelmoEvent_Invoke(event, nullptr); }), "");
    EXPECT_EQ(Log(), "a");
}

TEST_F(EventsTest, AListenerOnAGoneEngineObjectIsSkipped)
{
    GameObject* host = CreateGameObject("Host", "Transform", nullptr);
    BindingsTests_PingObject* target = BindingsTests_EventListeners_NewPingObject(nullptr);
    // Ties the managed target to the native host, so the test decides when the callback's target
    // is gone.
    ScriptingBindWrapper(&target->object, host);
    VelmoEngine_Events_VelmoEvent* event = BindingsTests_EventListeners_NewEvent(nullptr);
    VelmoEngine_Events_VelmoEvent_Subscribe(event, Callback(0), nullptr);
    VelmoEngine_Events_VelmoEvent_Subscribe(event, BindingsTests_EventListeners_PingCallback(target, nullptr), nullptr);
    // A listener behind the ping callback shows later that skipping it does not end the
    // invocation.
    VelmoEngine_Events_VelmoEvent_Subscribe(event, Callback(1), nullptr);
    VelmoEngine_Events_VelmoEvent_Invoke(event, nullptr);
    EXPECT_EQ(Log(), "apb");
    // Destroys the native object while the managed target and the delegate pointing at it stay, so
    // the subscription itself is still in the event.
    DestroyGameObjectHierarchy(*host);
    // "apb" becomes "ab": the ping listener is passed over without an exception and its neighbours
    // run as before.
    VelmoEngine_Events_VelmoEvent_Invoke(event, nullptr);
    EXPECT_EQ(Log(), "ab");
}

TEST_F(EventsTest, TypedEventsHandTheirArgumentToTheirListeners)
{
    VelmoEngine_Events_VelmoEvent_1_Int32* ints = BindingsTests_EventListeners_NewIntEvent(nullptr);
    VelmoEngine_EventCallback_1_Int32* onInt = BindingsTests_EventListeners_IntCallback(nullptr);
    corvan::vm::CallMethod<void>(records.VelmoEngine_Events_VelmoEvent_1_Int32_Subscribe, ints, onInt);
    // The same delegate is added twice, so the single value 7 is logged as "77".
    corvan::vm::CallMethod<void>(records.VelmoEngine_Events_VelmoEvent_1_Int32_Subscribe, ints, onInt);
    corvan::vm::CallMethod<void>(records.VelmoEngine_Events_VelmoEvent_1_Int32_Invoke, ints, int32_t(7));
    EXPECT_EQ(Log(), "77");
    // A newly fetched delegate removes both subscriptions, as equality counts and not the object's
    // identity.
    corvan::vm::CallMethod<void>(records.VelmoEngine_Events_VelmoEvent_1_Int32_Unsubscribe, ints, BindingsTests_EventListeners_IntCallback(nullptr));
    corvan::vm::CallMethod<void>(records.VelmoEngine_Events_VelmoEvent_1_Int32_Invoke, ints, int32_t(8));
    EXPECT_EQ(Log(), "");

    VelmoEngine_Events_VelmoEvent_1_VelmoEngine_Vector3* points = BindingsTests_EventListeners_NewVectorEvent(nullptr);
    corvan::vm::CallMethod<void>(records.VelmoEngine_Events_VelmoEvent_1_VelmoEngine_Vector3_Subscribe, points,
                                 BindingsTests_EventListeners_VectorCallback(nullptr));
    // A struct argument travels by value. Three different components, one of them negative, would
    // show a swapped field or a lost sign.
    corvan::vm::CallMethod<void>(records.VelmoEngine_Events_VelmoEvent_1_VelmoEngine_Vector3_Invoke, points, VelmoEngine_Vector3{1, -2, 3});
    EXPECT_EQ(Log(), "(1,-2,3)");
}

// The typed call checks what an invocation hands it: the count, then the class (null passes the check); a value
// type's conversion refuses null.
TEST_F(EventsTest, TypedCallsCheckTheirArguments)
{
    // The calls are invoked directly, without an event around them, so the test can hand them
    // argument arrays that a typed event would not build.
    VelmoEngine_Events_EventCall_1_Int32* intCall = BindingsTests_EventListeners_NewIntCall(nullptr);
    VelmoEngine_Events_EventCall_1_Object* objectCall = BindingsTests_EventListeners_NewObjectCall(nullptr);
    auto arguments = [](const std::vector<CorvanObject*>& values) { return Arguments(values); };
    CorvanObject* boxedFive = BoxedInt(5);
    CorvanObject* text = &corvan::vm::NewStringFromUtf8("five")->object;
    const auto* intInvoke = records.VelmoEngine_Events_EventCall_1_Int32_Invoke;
    const auto* objectInvoke = records.VelmoEngine_Events_EventCall_1_Object_Invoke;

    corvan::vm::CallMethod<void>(intInvoke, intCall, arguments({boxedFive}));
    EXPECT_EQ(Log(), "5");
    // The count is right but the class is not. The message names the class given first and the
    // class wanted second.
    EXPECT_EQ(Raised([&] { corvan::vm::CallMethod<void>(intInvoke, intCall, arguments({text})); }),
              "ArgumentException: An event argument of type String was given to a listener of Int32.");
    // Null gets past the class check and fails one step later, when it is to be unboxed to an
    // Int32.
    EXPECT_EQ(Raised([&] { corvan::vm::CallMethod<void>(intInvoke, intCall, arguments({nullptr})); }),
              "NullReferenceException: Object reference not set to an instance of an object.");
    // Both values would fit, so it is the count alone that is refused.
    EXPECT_EQ(Raised([&] { corvan::vm::CallMethod<void>(intInvoke, intCall, arguments({boxedFive, boxedFive})); }),
              "ArgumentException: The event was invoked with another number of arguments than its listener takes.");
    // Three refused calls left no mark: the checks come before the listener runs.
    EXPECT_EQ(Log(), "");
    // A reference listener takes null and any object.
    corvan::vm::CallMethod<void>(objectInvoke, objectCall, arguments({nullptr}));
    corvan::vm::CallMethod<void>(objectInvoke, objectCall, arguments({text}));
    // "null" comes from the first call and "o" from the second, where the argument was a string.
    EXPECT_EQ(Log(), "nullo");
}

// A call of two arguments checks what an invocation hands it as the one-argument call does, position by position;
// the event of two arguments hands both to its runtime listeners, and Unsubscribe removes every subscription.
TEST_F(EventsTest, CallsAndEventsOfTwoArgumentsCheckAndHandTheirArguments)
{
    // The records for two arguments come from another set than the fixture's.
    const auto typed = BindingsTests_ListenerTarget_Records_Uses();
    VelmoEngine_Events_EventCall_2_Object_Int32* call = BindingsTests_EventListeners_NewObjectIntCall(nullptr);
    auto arguments = [](const std::vector<CorvanObject*>& values) { return Arguments(values); };
    CorvanObject* boxedFive = BoxedInt(5);
    CorvanObject* text = &corvan::vm::NewStringFromUtf8("five")->object;
    const auto* invoke = typed.VelmoEngine_Events_EventCall_2_Object_Int32_Invoke;

    corvan::vm::CallMethod<void>(invoke, call, arguments({text, boxedFive}));
    corvan::vm::CallMethod<void>(invoke, call, arguments({nullptr, boxedFive}));
    // Two entries without a separator: "rfive,5" and "rnull,5". Null is fine in the first
    // position, which takes a reference.
    EXPECT_EQ(Log(), "rfive,5rnull,5");
    const char* const countMessage = "ArgumentException: The event was invoked with another number of arguments than its listener takes.";
    struct Refused
    {
        std::vector<CorvanObject*> values;
        const char* raised;
    };
    // Counts of one, zero and three are refused alike. The last two rows have the right count and
    // fail at the second position, by class and by null.
    const Refused refused[] = {
        {{text}, countMessage},
        {{}, countMessage},
        {{text, boxedFive, boxedFive}, countMessage},
        {{text, text}, "ArgumentException: An event argument of type String was given to a listener of Int32."},
        {{text, nullptr}, "NullReferenceException: Object reference not set to an instance of an object."},
    };
    for (const Refused& r : refused)
        EXPECT_EQ(Raised([&] { corvan::vm::CallMethod<void>(invoke, call, arguments(r.values)); }), r.raised) << r.values.size() << " arguments";
    EXPECT_EQ(Log(), "");

    CorvanObject* event = corvan::vm::AllocateManagedObject(typed.VelmoEngine_Events_VelmoEvent_2_Object_Int32);
    // Allocation and construction are separate steps here, so the constructor is called before the
    // first Subscribe.
    corvan::vm::CallMethod<void>(typed.VelmoEngine_Events_VelmoEvent_2_Object_Int32_ctor, event);
    corvan::vm::CallMethod<void>(typed.VelmoEngine_Events_VelmoEvent_2_Object_Int32_Subscribe, event, BindingsTests_EventListeners_ObjectIntCallback(nullptr));
    corvan::vm::CallMethod<void>(typed.VelmoEngine_Events_VelmoEvent_2_Object_Int32_Subscribe, event, BindingsTests_EventListeners_ObjectIntCallback(nullptr));
    corvan::vm::CallMethod<void>(typed.VelmoEngine_Events_VelmoEvent_2_Object_Int32_Invoke, event, text, int32_t(-3));
    EXPECT_EQ(Log(), "rfive,-3rfive,-3");
    // One removal with a third, equal delegate takes out both subscriptions, so the invocation
    // after it logs nothing.
    corvan::vm::CallMethod<void>(typed.VelmoEngine_Events_VelmoEvent_2_Object_Int32_Unsubscribe, event, BindingsTests_EventListeners_ObjectIntCallback(nullptr));
    corvan::vm::CallMethod<void>(typed.VelmoEngine_Events_VelmoEvent_2_Object_Int32_Invoke, event, text, int32_t(4));
    EXPECT_EQ(Log(), "");
}

// Callbacks combined and removed on one call from two threads at once: none is lost.
TEST_F(EventsTest, CombiningAndRemovingCallbacksFromTwoThreadsLosesNone)
{
    VelmoEngine_Events_EventCall_1_Int32* call = BindingsTests_EventListeners_NewIntCall(nullptr);
    // A new call already holds one callback. Removing it leaves null, so the final count covers
    // only what the threads add.
    VelmoEngine_Events_EventCall_1_Int32_RemoveCallback(call, call->callback, nullptr);
    ASSERT_EQ(call->callback, nullptr);
    constexpr int kEach = 200;
    std::vector<VelmoEngine_EventCallback_1_Int32*> callbacks;
    for (int i = 0; i < 2 * kEach; ++i)
        callbacks.push_back(BindingsTests_EventListeners_IntCallback(nullptr));
    auto add = [&](int first) {
        // A thread has to be attached to the managed runtime before it runs managed code, and the
        // scope keeps it attached for the whole loop.
        corvan::vm::ThreadAttachScope attach;
        for (int i = first; i < first + kEach; ++i)
            VelmoEngine_Events_EventCall_1_Int32_AddCallback(call, callbacks[size_t(i)], nullptr);
    };
    std::thread one(add, 0);
    // The threads take separate halves, 0 to 199 and 200 to 399, and share only the call.
    std::thread two(add, kEach);
    one.join();
    two.join();
    // Read only after both joins. Had one thread overwritten the other's combined delegate, the
    // list would hold fewer than 400 entries.
    ManagedArrayHeader* chain = System_Delegate_GetInvocationList_Virtual(reinterpret_cast<System_Delegate*>(call->callback));
    EXPECT_EQ(corvan::vm::ArrayLength(chain), size_t(2 * kEach));
}
} // namespace
