// The analytics tracker component: which of its behaviour messages send (only the one its trigger names; none for
// trigger 0, where only a script's request does), what a build reads (fixed values without a target, field and
// property paths, every value as its text) and which stored values it keeps (a gone target's last value, until the
// parameter names change).
#include "Runtime/Scripting/Tests/ScriptingObjectModelTest.h"

#include "Runtime/Bindings/Tests/AnalyticsTestService.h"
#include "Runtime/Bindings/Tests/ManagedCallTesting.h"
#include "VelmoEngine.Analytics.gen.h"
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"

#include <string>

using analytics_tests::LastParameters;
using analytics_tests::Queue;

namespace
{
// Runs during static initialisation, before any test starts a runtime; SetUp checks the result and
// stops the test if the registration failed.
const bool kAnalyticsTrackerAnalyticsBindingsInstalled = VelmoEngine::Analytics::InstallAnalyticsBindings();

using Tracker = VelmoEngine_Analytics_AnalyticsTracker;
using Field = VelmoEngine_Analytics_TrackedField;
using List = System_Collections_Generic_List_1_Object;

ManagedStringHeader* AnalyticsTrackerStr(const char* text) { return corvan::vm::NewStringFromUtf8(text); }
// The extension assembly is the program's, not in the scripting manager's list.
VmClassRecord* TrackerClass(const char* name)
{
    // Goes from the domain through the assembly to its image, because FindClassInAssembly serves
    // the engine's own assembly here but not this one.
    const AssemblyRecord* assembly = EmbedApiFindAssembly(EmbedApiDomainGet(), "VelmoEngine.Analytics");
    VmClassRecord* klass = assembly != nullptr ? ScriptingClassFromName(EmbedApiAssemblyGetImage(assembly), "VelmoEngine.Analytics", name) : nullptr;
    // Records a failure but does not end the test: the caller still receives the null.
    if (klass == nullptr)
        ADD_FAILURE() << "no class " << name;
    return klass;
}

using Handler = void (*)(Tracker*);
// These wrappers give the six messages one signature, so that tests can call them from a table by
// trigger number.
void OnStart(Tracker* t) { VelmoEngine_Analytics_AnalyticsTracker_Start(t, nullptr); }
void OnEnable(Tracker* t) { VelmoEngine_Analytics_AnalyticsTracker_OnEnable(t, nullptr); }
void OnDisable(Tracker* t) { VelmoEngine_Analytics_AnalyticsTracker_OnDisable(t, nullptr); }
// Reports the start of a pause; the message that a pause ended is not sent by these tests.
void OnPause(Tracker* t) { VelmoEngine_Analytics_AnalyticsTracker_OnApplicationPause(t, true, nullptr); }
void OnQuit(Tracker* t) { VelmoEngine_Analytics_AnalyticsTracker_OnApplicationQuit(t, nullptr); }
void OnDestroy(Tracker* t) { VelmoEngine_Analytics_AnalyticsTracker_OnDestroy(t, nullptr); }
// In trigger order 1 to 6.
const Handler kHandlers[] = {&OnStart, &OnEnable, &OnDisable, &OnPause, &OnQuit, &OnDestroy};

// Trackers are built by hand and their messages called directly, so nothing is sent unless a test
// asks for it. Sends go through the shared service into the recording queue, where the tests read
// them back.
class AnalyticsTrackerTest : public ScriptingObjectModelTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kAnalyticsTrackerAnalyticsBindingsInstalled);
        ScriptingObjectModelTest::SetUp();
        manager = MakeManager();
        analytics_tests::ResetAnalytics({&analytics_tests::ServiceForHandlers, nullptr});
    }
    void TearDown() override
    {
        analytics_tests::ResetAnalytics({});
        // Comes after the reset, which still has to look up the engine's Analytics class.
        DeleteObjectNow(manager);
    }

    // A tracker of event "tracked" whose list is set, as the component's stored data sets it.
    Tracker* NewTracker()
    {
        auto* tracker = corvan::vm::NewObject<Tracker>(TrackerClass("AnalyticsTracker"));
        VelmoEngine_Analytics_AnalyticsTracker_ctor(tracker, nullptr);
        VelmoEngine_Analytics_AnalyticsTracker_set_eventName(tracker, AnalyticsTrackerStr("tracked"), nullptr);
        // The list's class is the field's type: List<TrackedField>.
        VmClassRecord* listClass = EmbedApiTypeGetElementOrClass(EmbedApiFieldGetType(EmbedApiClassGetFieldFromName(TrackerClass("TrackedFieldList"), "fields")));
        // The object gets the real class List<TrackedField>, while its constructor and Add are the
        // List<Object> bodies, which generic code shares among reference types. That is why the
        // casts between the two list types work.
        auto* list = corvan::vm::NewObject<List>(listClass);
        System_Collections_Generic_List_1_Object_ctor_0(list, nullptr);
        tracker->trackedFields->fields = reinterpret_cast<System_Collections_Generic_List_1_VelmoEngine_Analytics_TrackedField*>(list);
        return tracker;
    }
    // Adds a field with only its name set; Literal or Path supplies the source of its value.
    // Parameters are sent in the order of these calls.
    static Field* Track(Tracker* tracker, const char* name)
    {
        auto* field = corvan::vm::NewObject<Field>(TrackerClass("TrackedField"));
        VelmoEngine_Analytics_TrackedField_ctor(field, nullptr);
        field->parameterName = AnalyticsTrackerStr(name);
        System_Collections_Generic_List_1_Object_Add(reinterpret_cast<List*>(tracker->trackedFields->fields), &field->object, nullptr);
        return field;
    }
    // The value is a managed object, so numbers must be boxed first. A null is accepted here and
    // raises only when the tracker builds its event.
    static Field* Literal(Tracker* tracker, const char* name, CorvanObject* value)
    {
        Field* field = Track(tracker, name);
        field->useLiteral = true;
        field->literalValue = value;
        return field;
    }
    // The path is a chain of member names joined by dots, each looked up on the value the one
    // before it gave, starting at the target.
    static Field* Path(Tracker* tracker, const char* name, VelmoEngine_Object* target, const char* path)
    {
        Field* field = Track(tracker, name);
        field->target = target;
        field->memberPath = AnalyticsTrackerStr(path);
        return field;
    }
    // The constructor makes the native object too, so the test that calls this has to destroy it.
    static VelmoEngine_GameObject* NewGameObject(const char* name)
    {
        auto* object = corvan::vm::NewObject<VelmoEngine_GameObject>(FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", "GameObject"));
        VelmoEngine_GameObject_ctor_Name(object, AnalyticsTrackerStr(name), nullptr);
        return object;
    }

    MonoManager* manager = nullptr;
};

TEST_F(AnalyticsTrackerTest, WithTriggerZeroOnlyARequestSends)
{
    Tracker* tracker = NewTracker();
    Literal(tracker, "a", &AnalyticsTrackerStr("x")->object);
    EXPECT_EQ(tracker->trigger, VelmoEngine_Analytics_TrackerTrigger_None);
    // Runs all six messages, from Start to OnDestroy, on the same tracker.
    for (Handler handler : kHandlers)
        handler(tracker);
    EXPECT_TRUE(Queue().envelopes.empty());
    // The request builds the parameters and sends them whatever the trigger is.
    VelmoEngine_Analytics_AnalyticsTracker_TriggerEvent(tracker, nullptr);
    ASSERT_EQ(Queue().envelopes.size(), 1u);
    EXPECT_EQ(LastParameters(), R"({"a":"x"})");
    // SendEvent sends the last build's values without reading again.
    tracker->trackedFields->fields = nullptr;
    // The field list is null by now, so the parameter can come only from the values the last build
    // stored.
    VelmoEngine_Analytics_AnalyticsTracker_SendEvent(tracker, nullptr);
    ASSERT_EQ(Queue().envelopes.size(), 2u);
    EXPECT_EQ(LastParameters(), R"({"a":"x"})");
}

TEST_F(AnalyticsTrackerTest, EachTriggerSendsAtItsOwnMessageOnly)
{
    // Tries all 36 pairs of trigger and message; only the six where both numbers agree may send.
    for (int32_t trigger = 1; trigger <= 6; ++trigger)
    {
        // A new tracker for each trigger, so no stored values carry over from the round before.
        Tracker* tracker = NewTracker();
        Literal(tracker, "n", &AnalyticsTrackerStr("v")->object);
        tracker->trigger = static_cast<VelmoEngine_Analytics_TrackerTrigger>(trigger);
        for (int32_t at = 1; at <= 6; ++at)
        {
            // The queue keeps growing through the test, so each message is judged by the
            // difference and not by the total.
            const size_t before = Queue().envelopes.size();
            // Triggers count from 1 because 0 is None, while the table counts from 0.
            kHandlers[at - 1](tracker);
            EXPECT_EQ(Queue().envelopes.size() - before, at == trigger ? 1u : 0u) << "trigger " << trigger << ", message " << at;
        }
    }
}

TEST_F(AnalyticsTrackerTest, AFixedValueNeedsNoTargetAndEveryValueTravelsAsText)
{
    Tracker* tracker = NewTracker();
    int32_t level = 42;
    Literal(tracker, "level", corvan::vm::BoxValue(corvan::vm::CoreClasses().int32_class, &level));
    VelmoEngine_GameObject* board = NewGameObject("Board");
    // A field's target is typed as the engine's base object, so the game object is passed as its
    // base.
    auto* target = corvan::vm::AsBase<VelmoEngine_Object>(board);
    Path(tracker, "name", target, "name");
    // name is a property; Length a property of its value.
    Path(tracker, "length", target, "name.Length");
    // transform and position are properties, x a field of the Vector3 the second returns.
    VelmoEngine_Transform_set_position(VelmoEngine_GameObject_get_transform(board, nullptr), VelmoEngine_Vector3{7, 2, 3}, nullptr);
    Path(tracker, "x", target, "transform.position.x");
    VelmoEngine_Analytics_AnalyticsTracker_TriggerEvent(tracker, nullptr);
    // Numbers arrive in quotes as text: the boxed 42 as "42", the five letters of Board as "5",
    // and the float 7 as "7" without decimals.
    EXPECT_EQ(LastParameters(), R"({"level":"42","name":"Board","length":"5","x":"7"})");
    VelmoEngine_Object_DestroyImmediate(target, false, nullptr);
}

TEST_F(AnalyticsTrackerTest, AMissingMemberRaisesAndNothingIsSent)
{
    Tracker* tracker = NewTracker();
    VelmoEngine_GameObject* board = NewGameObject("Board");
    auto* target = corvan::vm::AsBase<VelmoEngine_Object>(board);
    // The first step succeeds and gives a string; the second finds no member called nothing on it.
    Path(tracker, "gone", target, "name.nothing");
    EXPECT_EQ(Raised([&] { VelmoEngine_Analytics_AnalyticsTracker_TriggerEvent(tracker, nullptr); }).rfind("NullReferenceException", 0), 0u);
    Tracker* nullLiteral = NewTracker();
    // A fixed value has no target to look at, yet a null one still fails, because its text cannot
    // be taken.
    Literal(nullLiteral, "empty", nullptr);
    EXPECT_EQ(Raised([&] { VelmoEngine_Analytics_AnalyticsTracker_TriggerEvent(nullLiteral, nullptr); }).rfind("NullReferenceException", 0), 0u);
    // The error leaves TriggerEvent during the build, before the send, so no partial event is
    // posted.
    EXPECT_TRUE(Queue().envelopes.empty());
    VelmoEngine_Object_DestroyImmediate(target, false, nullptr);
}

TEST_F(AnalyticsTrackerTest, AGoneTargetKeepsItsLastValueUntilTheNamesChange)
{
    Tracker* tracker = NewTracker();
    // Kept so that the test can rename this parameter later.
    Field* fixed = Literal(tracker, "a", &AnalyticsTrackerStr("x")->object);
    VelmoEngine_GameObject* board = NewGameObject("Board");
    auto* target = corvan::vm::AsBase<VelmoEngine_Object>(board);
    Path(tracker, "b", target, "name");
    VelmoEngine_Analytics_AnalyticsTracker_TriggerEvent(tracker, nullptr);
    EXPECT_EQ(LastParameters(), R"({"a":"x","b":"Board"})");

    // Destroys the native object only; the tracker's field still refers to the managed one, which
    // now counts as gone.
    VelmoEngine_Object_DestroyImmediate(target, false, nullptr);
    VelmoEngine_Analytics_AnalyticsTracker_TriggerEvent(tracker, nullptr);
    EXPECT_EQ(LastParameters(), R"({"a":"x","b":"Board"})") << "the destroyed target's value stays";

    fixed->parameterName = AnalyticsTrackerStr("c");
    VelmoEngine_Analytics_AnalyticsTracker_TriggerEvent(tracker, nullptr);
    // The literal is read again and returns under its new name. Parameter b is missing because its
    // stored value was cleared and its target can no longer supply one.
    EXPECT_EQ(LastParameters(), R"({"c":"x"})") << "renaming clears every stored value";
}

TEST_F(AnalyticsTrackerTest, TheComponentIsListedUnderAnalyticsInTheComponentMenu)
{
    VmClassRecord* entry = FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", "ComponentMenuEntry");
    ASSERT_NE(entry, nullptr);
    // Shows only that the component carries the attribute; path and order are checked on an entry
    // made below.
    EXPECT_TRUE(EmbedApiClassHasAttribute(TrackerClass("AnalyticsTracker"), entry));
    auto* made = corvan::vm::NewObject<VelmoEngine_ComponentMenuEntry>(entry);
    VelmoEngine_ComponentMenuEntry_ctor_Path(made, AnalyticsTrackerStr("Analytics/AnalyticsTracker"), nullptr);
    // The constructor that takes only a path leaves the order at 0.
    EXPECT_EQ(VelmoEngine_ComponentMenuEntry_get_componentOrder(made, nullptr), 0);
    EXPECT_EQ(corvan::vm::StringToUtf8(VelmoEngine_ComponentMenuEntry_get_componentMenu(made, nullptr)), "Analytics/AnalyticsTracker");
}
} // namespace
