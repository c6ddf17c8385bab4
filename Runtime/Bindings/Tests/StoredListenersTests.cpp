// An event's stored listeners through their generated bodies: which methods each mode finds and what it passes,
// the order against runtime listeners, gone targets, raising listeners, calls made once until the event is read
// again, a message to a script whose method comes from a generic base (the route the menu's buttons take to their
// mediators), and random records, which are outside data.
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "BindingsTests.gen.h"
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
using ListenerList = System_Collections_Generic_List_1_Object;

enum Mode : int32_t
{
    kFromEvent = 0,
    kNoArgument = 1,
    kObjectArgument = 2,
    kIntArgument = 3,
    kFloatArgument = 4,
    kStringArgument = 5,
    kBoolArgument = 6,
};

ManagedStringHeader* ListenerText(const char* text)
{
    return text != nullptr ? corvan::vm::NewStringFromUtf8(text) : nullptr;
}

class StoredListenersTest : public ScriptingObjectModelTest
{
protected:
    void SetUp() override
    {
        ScriptingObjectModelTest::SetUp();
        manager = MakeManager();
        records = BindingsTests_ListenerTarget_Records_Uses();
        Log();
    }
    void TearDown() override
    {
        for (GameObject* host : hosts)
            if (host != nullptr)
                DestroyGameObjectHierarchy(*host);
        DeleteObjectNow(manager);
    }

    static std::string Log()
    {
        ManagedStringHeader* log = BindingsTests_EventListeners_Take(nullptr);
        return log != nullptr ? corvan::vm::StringToUtf8(log) : std::string();
    }

    GameObject* Host(const char* name)
    {
        hosts.push_back(CreateGameObject(name, "Transform", nullptr));
        return hosts.back();
    }

    // A listener target that lives as long as its host game object.
    BindingsTests_ListenerTarget* Target(GameObject** host = nullptr)
    {
        GameObject* owner = Host("Target");
        auto* target = corvan::vm::NewObject<BindingsTests_ListenerTarget>(records.ListenerTarget);
        ScriptingBindWrapper(&target->object, owner);
        if (host != nullptr)
            *host = owner;
        return target;
    }

    VelmoEngine_Events_SerializedListener* Listener(CorvanObject* target, const char* method, int32_t mode)
    {
        auto* listener = corvan::vm::NewObject<VelmoEngine_Events_SerializedListener>(records.SerializedListener);
        VelmoEngine_Events_SerializedListener_ctor(listener, nullptr);
        listener->target = reinterpret_cast<VelmoEngine_Object*>(target);
        listener->methodName = ListenerText(method);
        listener->mode = static_cast<VelmoEngine_Events_ListenerMode>(mode);
        return listener;
    }

    static void Store(VelmoEngine_Events_VelmoEventBase* event, VelmoEngine_Events_SerializedListener* listener)
    {
        auto* list = reinterpret_cast<ListenerList*>(event->persistentListeners->listeners);
        // A null entry is stored as null: the damaged lists the tests build hold them.
        System_Collections_Generic_List_1_Object_Add(list, listener != nullptr ? &listener->object : nullptr, nullptr);
    }

    VelmoEngine_Events_VelmoEvent* Event(std::initializer_list<VelmoEngine_Events_SerializedListener*> listeners)
    {
        VelmoEngine_Events_VelmoEvent* event = BindingsTests_EventListeners_NewEvent(nullptr);
        for (VelmoEngine_Events_SerializedListener* listener : listeners)
            Store(Base(event), listener);
        return event;
    }

    template<class Event>
    static VelmoEngine_Events_VelmoEventBase* Base(Event* event)
    {
        return reinterpret_cast<VelmoEngine_Events_VelmoEventBase*>(event);
    }

    static void Invoke(VelmoEngine_Events_VelmoEvent* event) { VelmoEngine_Events_VelmoEvent_Invoke(event, nullptr); }

    MonoManager* manager = nullptr;
    BindingsTests_ListenerTarget_Records_UsesRecord records{};
    std::vector<GameObject*> hosts;
};

TEST_F(StoredListenersTest, StoredListenersRunBeforeRuntimeOnesEvenWhenTheRuntimeOneCameFirst)
{
    BindingsTests_ListenerTarget* target = Target();
    VelmoEngine_Events_VelmoEvent* event = BindingsTests_EventListeners_NewEvent(nullptr);
    VelmoEngine_Events_VelmoEvent_Subscribe(event, BindingsTests_EventListeners_Callback(0, nullptr), nullptr);
    Store(Base(event), Listener(&target->object, "Plain", kNoArgument));
    Store(Base(event), Listener(&target->object, "TakeInt", kIntArgument));
    Invoke(event);
    EXPECT_EQ(Log(), "ni0a");
}

// Each mode asks for its own parameter list and passes the stored argument; a method that does not take it, a mode
// outside the list, an empty name, a static method and a listener switched off are skipped without a call.
TEST_F(StoredListenersTest, EachModeFindsTheMethodThatTakesItsArgumentAndSkipsTheRest)
{
    BindingsTests_ListenerTarget* target = Target();
    GameObject* argument = Host("Argument");
    auto* gameObject = Managed<VelmoEngine_GameObject>(argument);
    auto* transform = Managed<CorvanObject>(argument->GetTransformComponent());
    struct Case
    {
        const char* method;
        int32_t mode;
        std::function<void(VelmoEngine_Events_ListenerArguments*)> arguments;
        const char* logged;
    };
    auto none = [](VelmoEngine_Events_ListenerArguments*) {};
    const Case cases[] = {
        {"Plain", kNoArgument, none, "n"},
        {"FromBase", kNoArgument, none, "base"},
        {"OnlyWithOne", kNoArgument, none, ""},
        {"Plain", kFromEvent, none, "n"},
        {"TakeInt", kIntArgument, [](auto* a) { a->intArgument = -7; }, "i-7"},
        {"TakeNumber", kIntArgument, [](auto* a) { a->intArgument = 7; }, ""},
        {"TakeFloat", kFloatArgument, [](auto* a) { a->floatArgument = 2.5f; }, "f2.5"},
        {"TakeInt", kFloatArgument, none, ""},
        {"TakeString", kStringArgument, [](auto* a) { a->stringArgument = ListenerText("hi"); }, "shi"},
        {"TakeString", kStringArgument, none, "s<null>"},
        {"TakeInt", kStringArgument, [](auto* a) { a->stringArgument = ListenerText("3"); }, ""},
        {"TakeBool", kBoolArgument, [](auto* a) { a->boolArgument = true; }, "btrue"},
        {"TakeGameObject", kObjectArgument,
         [&](auto* a) {
             a->objectArgument = reinterpret_cast<VelmoEngine_Object*>(gameObject);
             a->objectArgumentTypeName = ListenerText("VelmoEngine.GameObject");
         },
         "g"},
        // An argument of another class than the declared one is passed as null.
        {"TakeGameObject", kObjectArgument,
         [&](auto* a) {
             a->objectArgument = reinterpret_cast<VelmoEngine_Object*>(transform);
             a->objectArgumentTypeName = ListenerText("VelmoEngine.GameObject");
         },
         "g-null"},
        // Without a type name the argument is an engine Object, which a GameObject parameter does not take.
        {"TakeGameObject", kObjectArgument, [&](auto* a) { a->objectArgument = reinterpret_cast<VelmoEngine_Object*>(gameObject); }, ""},
        // A name that finds no engine-object class (a value type here) leaves the argument an engine Object.
        {"TakeGameObject", kObjectArgument, [&](auto* a) { a->objectArgumentTypeName = ListenerText("System.Int32"); }, ""},
        {"Plain", 7, none, ""},
        {"Plain", -1, none, ""},
        {"", kNoArgument, none, ""},
        {"StaticPlain", kNoArgument, none, ""},
        {"Missing", kNoArgument, none, ""},
    };
    for (const Case& c : cases)
    {
        VelmoEngine_Events_SerializedListener* listener = Listener(&target->object, c.method, c.mode);
        c.arguments(listener->arguments);
        Invoke(Event({listener}));
        EXPECT_EQ(Log(), c.logged) << c.method << " in mode " << c.mode;
    }
    VelmoEngine_Events_SerializedListener* off = Listener(&target->object, "Plain", kNoArgument);
    off->callState = static_cast<VelmoEngine_Events_ListenerCallState>(0);
    Invoke(Event({off, Listener(nullptr, "Plain", kNoArgument)}));
    EXPECT_EQ(Log(), "");
}

// A stored assembly-qualified name is cut after the assembly's simple name when the record is read, so another
// build's version of the engine still names the class.
TEST_F(StoredListenersTest, AQualifiedTypeNameOfAnotherVersionStillNamesTheClass)
{
    BindingsTests_ListenerTarget* target = Target();
    VelmoEngine_Events_SerializedListener* listener = Listener(&target->object, "TakeGameObject", kObjectArgument);
    listener->arguments->objectArgument = reinterpret_cast<VelmoEngine_Object*>(Managed<VelmoEngine_GameObject>(Host("Argument")));
    listener->arguments->objectArgumentTypeName = ListenerText("VelmoEngine.GameObject, VelmoEngine, Version=9.8.7.6, Culture=neutral, PublicKeyToken=null");
    VelmoEngine_Events_ListenerArguments_OnAfterDeserialize(listener->arguments, nullptr);
    EXPECT_EQ(corvan::vm::StringToUtf8(listener->arguments->objectArgumentTypeName), "VelmoEngine.GameObject, VelmoEngine");
    Invoke(Event({listener}));
    EXPECT_EQ(Log(), "g");
}

// Mode 0 takes the event's own argument: a typed event finds the method of one parameter of its type.
TEST_F(StoredListenersTest, ATypedEventsStoredListenerTakesTheEventsArgument)
{
    BindingsTests_ListenerTarget* target = Target();
    auto* flags = reinterpret_cast<VelmoEngine_Events_VelmoEvent_1_Boolean*>(corvan::vm::AllocateManagedObject(records.VelmoEngine_Events_VelmoEvent_1_Boolean));
    corvan::vm::CallMethod<void>(records.VelmoEngine_Events_VelmoEvent_1_Boolean_ctor, flags);
    Store(Base(flags), Listener(&target->object, "TakeBool", kFromEvent));
    Store(Base(flags), Listener(&target->object, "TakeInt", kFromEvent));  // no TakeInt(bool): skipped
    corvan::vm::CallMethod<void>(records.VelmoEngine_Events_VelmoEvent_1_Boolean_Invoke, flags, true);
    EXPECT_EQ(Log(), "btrue");

    auto* points = reinterpret_cast<VelmoEngine_Events_VelmoEvent_1_VelmoEngine_Vector3*>(
        corvan::vm::AllocateManagedObject(records.VelmoEngine_Events_VelmoEvent_1_VelmoEngine_Vector3));
    corvan::vm::CallMethod<void>(records.VelmoEngine_Events_VelmoEvent_1_VelmoEngine_Vector3_ctor, points);
    Store(Base(points), Listener(&target->object, "TakeVector", kFromEvent));
    Store(Base(points), Listener(&target->object, "TakeNumber", kFromEvent));  // an object parameter takes no Vector3
    corvan::vm::CallMethod<void>(records.VelmoEngine_Events_VelmoEvent_1_VelmoEngine_Vector3_Invoke, points, VelmoEngine_Vector3{1, 2, 3});
    EXPECT_EQ(Log(), "v1,2,3");

    // Beside runtime listeners, which take the argument as it is, a stored one with a fixed argument keeps its own.
    auto* ints = reinterpret_cast<VelmoEngine_Events_VelmoEvent_1_Int32*>(corvan::vm::AllocateManagedObject(records.VelmoEngine_Events_VelmoEvent_1_Int32));
    corvan::vm::CallMethod<void>(records.VelmoEngine_Events_VelmoEvent_1_Int32_ctor, ints);
    corvan::vm::CallMethod<void>(records.VelmoEngine_Events_VelmoEvent_1_Int32_Subscribe, ints, BindingsTests_EventListeners_IntCallback(nullptr));
    VelmoEngine_Events_SerializedListener* fixed = Listener(&target->object, "TakeInt", kIntArgument);
    fixed->arguments->intArgument = 40;
    Store(Base(ints), fixed);
    Store(Base(ints), Listener(&target->object, "TakeInt", kFromEvent));
    corvan::vm::CallMethod<void>(records.VelmoEngine_Events_VelmoEvent_1_Int32_Invoke, ints, int32_t(2));
    EXPECT_EQ(Log(), "i40i22");
}

// Mode 0 on events of two to four arguments: the method of the event's parameter types takes them in order; a
// method of another count, or one whose parameter is an object where the event's is an int, is skipped.
TEST_F(StoredListenersTest, EventsOfSeveralArgumentsHandTheirArgumentsToStoredListeners)
{
    BindingsTests_ListenerTarget* target = Target();
    CorvanObject* a = &ListenerText("a")->object;
    CorvanObject* b = &ListenerText("b")->object;
    struct Case
    {
        VmClassRecord* klass;
        const VmMethodRecord* ctor;
        std::function<void(CorvanObject*)> invoke;
        const char* logged;
    };
    const Case cases[] = {
        {records.VelmoEngine_Events_VelmoEvent_2_Object_Object, records.VelmoEngine_Events_VelmoEvent_2_Object_Object_ctor,
         [&](CorvanObject* event) { corvan::vm::CallMethod<void>(records.VelmoEngine_Events_VelmoEvent_2_Object_Object_Invoke, event, a, nullptr); }, "pa,null"},
        {records.VelmoEngine_Events_VelmoEvent_2_Object_Int32, records.VelmoEngine_Events_VelmoEvent_2_Object_Int32_ctor,
         [&](CorvanObject* event) { corvan::vm::CallMethod<void>(records.VelmoEngine_Events_VelmoEvent_2_Object_Int32_Invoke, event, a, int32_t(7)); }, "oia,7"},
        {records.VelmoEngine_Events_VelmoEvent_3_Object_Object_Object, records.VelmoEngine_Events_VelmoEvent_3_Object_Object_Object_ctor,
         [&](CorvanObject* event) { corvan::vm::CallMethod<void>(records.VelmoEngine_Events_VelmoEvent_3_Object_Object_Object_Invoke, event, a, b, a); }, "ta,b,a"},
        {records.VelmoEngine_Events_VelmoEvent_4_Object_Object_Object_Object, records.VelmoEngine_Events_VelmoEvent_4_Object_Object_Object_Object_ctor,
         [&](CorvanObject* event) {
             corvan::vm::CallMethod<void>(records.VelmoEngine_Events_VelmoEvent_4_Object_Object_Object_Object_Invoke, event, b, nullptr, a, b);
         },
         "qb,null,a,b"},
    };
    for (const Case& c : cases)
    {
        CorvanObject* event = corvan::vm::AllocateManagedObject(c.klass);
        corvan::vm::CallMethod<void>(c.ctor, event);
        for (const char* method : {"Plain", "TakeInt", "TakePair", "TakeObjectInt", "TakeThree", "TakeFour"})
            Store(reinterpret_cast<VelmoEngine_Events_VelmoEventBase*>(event), Listener(&target->object, method, kFromEvent));
        c.invoke(event);
        c.invoke(event);
        EXPECT_EQ(Log(), std::string(c.logged) + c.logged) << c.klass->name;
    }
}

TEST_F(StoredListenersTest, AGoneTargetIsSkippedWhetherItWentBeforeOrAfterTheCallsWereMade)
{
    GameObject* firstHost = nullptr;
    GameObject* secondHost = nullptr;
    BindingsTests_ListenerTarget* first = Target(&firstHost);
    BindingsTests_ListenerTarget* second = Target(&secondHost);
    BindingsTests_ListenerTarget* third = Target();
    VelmoEngine_Events_VelmoEvent* event = Event({Listener(&first->object, "Plain", kNoArgument), Listener(&second->object, "FromBase", kNoArgument),
                                                  Listener(&third->object, "TakeInt", kIntArgument)});
    DestroyGameObjectHierarchy(*firstHost);
    hosts[0] = nullptr;
    Invoke(event);
    EXPECT_EQ(Log(), "basei0");
    DestroyGameObjectHierarchy(*secondHost);
    hosts[1] = nullptr;
    Invoke(event);
    EXPECT_EQ(Log(), "i0");
}

TEST_F(StoredListenersTest, ARaisingStoredListenerEndsThatInvocationAndTheNextOneCallsAllAgain)
{
    BindingsTests_ListenerTarget* target = Target();
    VelmoEngine_Events_VelmoEvent* event =
        Event({Listener(&target->object, "Plain", kNoArgument), Listener(&target->object, "Raise", kNoArgument), Listener(&target->object, "FromBase", kNoArgument)});
    VelmoEngine_Events_VelmoEvent_Subscribe(event, BindingsTests_EventListeners_Callback(0, nullptr), nullptr);
    for (int run = 0; run < 2; ++run)
    {
        EXPECT_EQ(Raised([&] { Invoke(event); }), "InvalidOperationException: stored listener failed");
        EXPECT_EQ(Log(), "n") << "run " << run;
    }
}

// A method whose result no callback takes cannot be called by a listener: it is logged and left out, and the
// listeners after it still run.
TEST_F(StoredListenersTest, AListenerWhoseCallCannotBeMadeIsLoggedAndLeftOut)
{
    BindingsTests_ListenerTarget* target = Target();
    CapturedLog log;
    Invoke(Event({Listener(&target->object, "Counted", kIntArgument), Listener(&target->object, "Plain", kNoArgument)}));
    EXPECT_EQ(Log(), "n");
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_NE(log.entries[0].message.find("The stored listener calling 'Counted' was left out: ArgumentException"), std::string::npos)
        << log.entries[0].message;
}

// The calls are made on the first invocation and kept; reading the event again (its serialization callback) makes
// them anew from the records as they are then.
TEST_F(StoredListenersTest, CallsAreMadeOnceUntilTheEventIsReadAgain)
{
    BindingsTests_ListenerTarget* target = Target();
    VelmoEngine_Events_VelmoEvent* event = Event({Listener(&target->object, "Plain", kNoArgument)});
    Invoke(event);
    EXPECT_EQ(Log(), "n");
    Store(Base(event), Listener(&target->object, "FromBase", kNoArgument));
    Invoke(event);
    EXPECT_EQ(Log(), "n");
    VelmoEngine_Events_VelmoEventBase_OnAfterDeserialize(Base(event), nullptr);
    Invoke(event);
    EXPECT_EQ(Log(), "nbase");
    EXPECT_NE(corvan::vm::StringToUtf8(Base(event)->typeName).find("VelmoEngine.Events.VelmoEvent, VelmoEngine"), std::string::npos);
}

// The menu's buttons reach a mediator the framework adds at run time: a stored listener on another component of
// the same object sends the method's name, and the script's class has the method from its generic base.
TEST_F(StoredListenersTest, AStoredSendMessageReachesAMethodAScriptInheritsFromAGenericBase)
{
    GameObject* view = Host("View");
    CorvanObject* mediator = &VelmoEngine_GameObject_AddComponent(Managed<VelmoEngine_GameObject>(view),
                                                                  reinterpret_cast<System_Type*>(corvan::vm::GetReflectionTypeObject(records.ClickMediatorType)),
                                                                  nullptr)
                                  ->object;
    ASSERT_NE(mediator, nullptr);
    VelmoEngine_Events_SerializedListener* listener = Listener(Managed<CorvanObject>(view->GetTransformComponent()), "SendMessage", kStringArgument);
    listener->arguments->stringArgument = ListenerText("HandleClick");
    VelmoEngine_Events_VelmoEvent* click = Event({listener});
    Invoke(click);
    Invoke(click);
    EXPECT_EQ(Log(), "click:ListenerTargetclick:ListenerTarget");
}

// Random records (targets live, gone, null or not engine objects' kind; names of real, missing and odd methods;
// modes inside and outside the list; arguments and type names of every sort) only ever call a method that exists,
// and never end the invocation with anything but a listener's own exception.
TEST_F(StoredListenersTest, RandomRecordsAreResolvedWithoutHarm)
{
    GameObject* goneHost = nullptr;
    BindingsTests_ListenerTarget* live = Target();
    BindingsTests_ListenerTarget* gone = Target(&goneHost);
    DestroyGameObjectHierarchy(*goneHost);
    hosts[1] = nullptr;
    GameObject* other = Host("Other");
    CorvanObject* targets[] = {&live->object, &gone->object, nullptr, Managed<CorvanObject>(other), Managed<CorvanObject>(other->GetTransformComponent())};
    const char* methods[] = {"Plain", "FromBase", "OnlyWithOne", "TakeInt", "TakeFloat", "TakeString", "TakeBool", "TakeNumber", "TakeGameObject",
                             "TakeVector", "StaticPlain", "Counted", "ToString", "GetHashCode", "Equals", "SendMessage", "Finalize", ".ctor",
                             "", nullptr, "Plain ", "plain", "\xff\xfe", "Take*", "GetType", "MemberwiseClone", "get_name", "set_name"};
    const char* typeNames[] = {nullptr, "", "VelmoEngine.GameObject", "VelmoEngine.Transform", "System.Int32", "System.String", "Nope.Missing",
                               "VelmoEngine.GameObject, Nowhere", ",,,", "[]", "VelmoEngine.Events.FixedArgumentCall`1", "A`1[[B]]",
                               "VelmoEngine.GameObject, VelmoEngine, Version=1.0.0.0", "System.Collections.Generic.List`1[[System.Int32]]", "&", "*"};
    const char* texts[] = {nullptr, "", "HandleClick", "Plain", "x"};
    std::mt19937 random(20261219);
    auto pick = [&](auto& options) { return options[random() % std::size(options)]; };
    CapturedLog log;
    for (int round = 0; round < 400; ++round)
    {
        VelmoEngine_Events_VelmoEvent* event = Event({});
        const int count = 1 + int(random() % 4);
        for (int i = 0; i < count; ++i)
        {
            VelmoEngine_Events_SerializedListener* listener = Listener(pick(targets), pick(methods), int32_t(random() % 10) - 2);
            VelmoEngine_Events_ListenerArguments* arguments = listener->arguments;
            arguments->intArgument = int32_t(random());
            arguments->floatArgument = float(int32_t(random())) / 1000.0f;
            arguments->boolArgument = (random() & 1) != 0;
            arguments->stringArgument = ListenerText(pick(texts));
            arguments->objectArgument = reinterpret_cast<VelmoEngine_Object*>(pick(targets));
            arguments->objectArgumentTypeName = ListenerText(pick(typeNames));
            listener->callState = static_cast<VelmoEngine_Events_ListenerCallState>(random() % 4);
            if (random() % 8 == 0)
                listener->arguments = nullptr;
            Store(Base(event), listener);
        }
        if (random() % 6 == 0)
            Store(Base(event), nullptr);
        const std::string raised = Raised([&] { Invoke(event); });
        EXPECT_TRUE(raised.empty() || raised == "NullReferenceException: Object reference not set to an instance of an object.") << raised;
    }
    for (const CapturedLog::Entry& entry : log.entries)
        EXPECT_NE(entry.message.find("The stored listener calling"), std::string::npos) << entry.message;
}
} // namespace
