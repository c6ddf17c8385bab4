/*
 * Takes script behaviours through script assignment, activation, the per-frame passes, GUI and
 * image calls, destruction and raised exceptions. A typical test attaches a behaviour to an
 * inactive game object, activates it, drives one pass or a whole frame and compares the entries
 * the test scripts left in the shared trace. Trace, trace observer and module hooks are global, so
 * a test clears the trace before the part it measures and takes its observer or hooks out again.
 * Warnings are read from a log capture opened before the call that should cause them.
 */
#include "Runtime/Scripting/Tests/ScriptBehaviourTestSupport.h"

#include "Runtime/BaseClasses/GUIControlIds.h"
#include "Runtime/BaseClasses/IMGUIInterface.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/BaseClasses/ScriptingBridgeHooks.h"
#include "Runtime/Scripting/ComponentQueries.h"
#include "Runtime/Scripting/ExecutionOrderTable.h"
#include "Runtime/Scripting/ScriptImageFilterHooks.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <algorithm>

namespace
{
// Finds the text inside a message and says nothing about how many messages came. Tests that need
// an exact count look at the entries themselves.
bool BehaviourLogged(const CapturedLog& log, const std::string& text)
{
    return std::any_of(log.entries.begin(), log.entries.end(),
                       [&](const CapturedLog::Entry& entry) { return entry.message.find(text) != std::string::npos; });
}

// One Update pass: the ids of the behaviours whose Update ran, in call order.
std::vector<std::string> UpdatePassOrder()
{
    ScriptTrace().clear();
    GetBehaviourManager().RunPass();
    std::vector<std::string> order;
    // The colon in the search text keeps other passes out: "42:Update" matches and gives "42",
    // while "42:LateUpdate" and "42:FixedUpdate" do not contain ":Update". Start entries are left
    // out the same way.
    for (const std::string& entry : ScriptTrace())
        if (entry.find(":Update") != std::string::npos)
            order.push_back(entry.substr(0, entry.find(':')));
    return order;
}

// Looks the class up directly, for behaviours that are created from a class without any script
// asset.
ScriptingClassPtr BehaviourTestClass(const char* name)
{
    return FindClassInAssembly("ScriptingTests", "ScriptingTests", name);
}
} // namespace

// Assignment ----------------------------------------------------------------------------------------------------------

TEST_F(ScriptBehaviourTest, AScriptableObjectScriptIsRefusedOnAGameObjectAndTheAssetKeepsItsCache)
{
    GameObject* go = Node("holder");
    MonoScript* asset = Script("AssetScript");
    // Opened before the attach, because the refusal is logged while the script is being assigned.
    CapturedLog log;
    ZiviDozavadod* behaviour = Attach(*go, asset);
    // A refused script is not kept as a reference either: the id falls back to 0.
    EXPECT_EQ(behaviour->GetScript().GetInstanceID(), 0);
    EXPECT_FALSE(behaviour->HasInstance());
    EXPECT_TRUE(BehaviourLogged(log, "The referenced script on this Behaviour is missing!"));
    EXPECT_TRUE(BehaviourLogged(log, "The referenced script on this Behaviour (Game Object 'holder') is missing!"));
    // The asset's class record stays: making the class by name later still works.
    ASSERT_NE(asset->ScriptCache(), nullptr);
    EXPECT_EQ(asset->ScriptType(), kScriptTypeScriptableObject);

    // Without a game object the same script is taken.
    ZiviDozavadod* loose = Make<ZiviDozavadod>();
    // It has no game object to be destroyed with, so it has to be registered for TearDown by hand.
    made.push_back(loose->GetInstanceID());
    loose->SetScript(PPtr<MonoScript>(asset));
    EXPECT_EQ(loose->GetScript().GetInstanceID(), asset->GetInstanceID());
    EXPECT_TRUE(loose->HasInstance());
    EXPECT_EQ(loose->ScriptType(), kScriptTypeScriptableObject);
}

TEST_F(ScriptBehaviourTest, TheSameScriptAgainKeepsTheInstanceAndRepeatsOnlyTheMissingCheck)
{
    GameObject* go = Node("again");
    MonoScript* script = Script("LifeScript");
    ZiviDozavadod* behaviour = Attach(*go, script);
    // The instance is kept to compare by identity: an equal pointer after the second assignment
    // shows that no new object was made.
    ScriptingObjectPtr first = behaviour->Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ScriptingObjectToNative(first), behaviour);
    behaviour->SetScript(PPtr<MonoScript>(script));
    EXPECT_EQ(behaviour->Instance(), first);

    // A script whose class cannot be found is still assigned, but the behaviour gets no instance.
    MonoScript* vanished = Script("NoSuchScript");
    ZiviDozavadod* missing = Attach(*go, vanished);
    EXPECT_FALSE(missing->HasInstance());
    // Opened after the first assignment, so the count of one covers only the message of the
    // repeated one.
    CapturedLog log;
    missing->SetScript(PPtr<MonoScript>(vanished));
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].message, "The referenced script on this Behaviour (Game Object 'again') is missing!");
    EXPECT_EQ(log.entries[0].instanceID, missing->GetInstanceID());
}

// Each class exists but cannot be run as a script, for being abstract, generic or of the wrong
// base. The behaviour must survive the assignment without an instance and without methods.
TEST_F(ScriptBehaviourTest, UnusableClassesWarnAndMakeNoInstance)
{
    struct Case
    {
        const char* className;
        const char* text;
    };
    // The `1 in the generic name is the runtime's own suffix for one type parameter, and it shows
    // up unchanged in the message.
    const Case cases[] = {
        {"AbstractScript", "The class named 'ScriptingTests.AbstractScript' is abstract. The script class can't be abstract!"},
        {"IScriptContract", "The class named 'ScriptingTests.IScriptContract' is abstract. The script class can't be abstract!"},
        {"GenericScript`1", "The class named 'ScriptingTests.GenericScript`1' is generic. Generic ZiviDozavadods are not supported!"},
        {"Base", "The class named 'ScriptingTests.Base' is not derived from ZiviDozavadod or ScriptableObject!"},
    };
    GameObject* go = Node();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        // A new capture for each case, so that a message of an earlier class cannot satisfy the
        // check.
        CapturedLog log;
        ZiviDozavadod* behaviour = Attach(*go, Script(c.className));
        EXPECT_FALSE(behaviour->HasInstance());
        EXPECT_EQ(behaviour->Method(kSlotUpdate), nullptr);
        EXPECT_TRUE(BehaviourLogged(log, c.text));
    }
}

// The exception does not undo the creation: the object exists, is bound to the behaviour in both
// directions, and only the log tells that its constructor failed.
TEST_F(ScriptBehaviourTest, AThrowingConstructorIsLoggedAndTheObjectKept)
{
    NonFatalExceptions nonFatal;
    GameObject* go = Node();
    CapturedLog log;
    ZiviDozavadod* behaviour = Attach(*go, Script("ThrowingScript"));
    ScriptingObjectPtr instance = behaviour->Instance();
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(BehaviourLogged(log, "no script"));
    EXPECT_EQ(ScriptingObjectToNative(instance), behaviour);
}

TEST_F(ScriptBehaviourTest, AGivenObjectIsBoundUnlessALiveWrapperExists)
{
    GameObject* go = Node();
    ZiviDozavadod* behaviour = Make<ZiviDozavadod>();
    go->AddComponentInternal(behaviour);
    // This object is made on the managed side first and belongs to no behaviour until the next
    // call binds it.
    ScriptingObjectPtr given = ScriptingObjectNew(BehaviourTestClass("LifeScript"));
    behaviour->CreateForScriptClass(BehaviourTestClass("LifeScript"), given);
    EXPECT_EQ(behaviour->Instance(), given);
    EXPECT_EQ(ScriptingObjectToNative(given), behaviour);

    // The class is named by no script asset: the behaviour runs the class alone, m_Script stays 0.
    ZiviDozavadod* other = Make<ZiviDozavadod>();
    go->AddComponentInternal(other);
    // With null in place of an object the behaviour makes its own instance.
    other->CreateForScriptClass(BehaviourTestClass("StartOnlyScript"), nullptr);
    ScriptingObjectPtr kept = other->Instance();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(other->GetScript().GetInstanceID(), 0);
    ScriptingObjectPtr second = ScriptingObjectNew(BehaviourTestClass("StartOnlyScript"));
    // The behaviour already has a live wrapper, so binding answers with that one. The second
    // object stays unbound and leads to no native object, which keeps one wrapper per behaviour.
    EXPECT_EQ(ScriptingBindWrapper(second, other), kept);
    EXPECT_EQ(ScriptingObjectToNative(second), nullptr);
}

TEST_F(ScriptBehaviourTest, NamesComeFromTheLoadedScriptElseTheClass)
{
    GameObject* go = Node("named");
    ZiviDozavadod* behaviour = Attach(*go, Script("LifeScript"));
    EXPECT_EQ(behaviour->ScriptClassNameForDisplay(), "LifeScript");
    EXPECT_EQ(behaviour->QualifiedScriptClassName(), "ScriptingTests.LifeScript");
    // On a game object the behaviour answers with the game object's name. Without one, as for
    // classOnly below, the name set on the behaviour itself counts.
    EXPECT_STREQ(behaviour->GetObjectName(), "named");
    EXPECT_TRUE(behaviour->GetUseGUILayout());

    ZiviDozavadod* classOnly = Make<ZiviDozavadod>();
    made.push_back(classOnly->GetInstanceID());
    classOnly->CreateForScriptClass(BehaviourTestClass("Settings"), nullptr);
    classOnly->SetObjectName("settings");
    EXPECT_STREQ(classOnly->GetObjectName(), "settings");
    EXPECT_EQ(classOnly->QualifiedScriptClassName(), "ScriptingTests.Settings");
    // State 0 means nothing is wrong with the class and gives an empty text; a failing state gives
    // the warning with the class name put in.
    EXPECT_EQ(ScriptTypeMessage(-3, "X"), "The class named 'X' does not exist!");
    EXPECT_EQ(ScriptTypeMessage(0, "X"), "");
}

// Life cycle ---------------------------------------------------------------------------------------------------------

TEST_F(ScriptBehaviourTest, OneFrameRunsAwakeEnableStartAndTheListsInOrder)
{
    GameObject* go = Node();
    ZiviDozavadod* behaviour = Attach(*go, Script("LifeScript"));
    // The game object is still inactive, so attaching and assigning the script call nothing in it.
    EXPECT_TRUE(CallsOf(*behaviour).empty());
    go->Activate();
    EXPECT_EQ(CallsOf(*behaviour), Names({"Awake", "OnEnable"}));
    // The first frame runs the due Start before its fixed step. The second frame shows that Start
    // is not repeated while the other three are.
    Frame();
    Frame();
    EXPECT_EQ(CallsOf(*behaviour), Names({"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate",
                                          "FixedUpdate", "Update", "LateUpdate"}));
    ScriptTrace().clear();
    // The frame in between runs with the behaviour disabled and must leave no entry. Enabling it
    // again brings OnEnable, but not a second Awake or Start.
    behaviour->SetEnabled(false);
    Frame();
    behaviour->SetEnabled(true);
    EXPECT_EQ(CallsOf(*behaviour), Names({"OnDisable", "OnEnable"}));
    ScriptTrace().clear();
    // Taken before the destruction, after which the behaviour can no longer be asked for its id.
    const std::string id = std::to_string(behaviour->GetInstanceID());
    DestroyGameObjectHierarchy(*go);
    EXPECT_EQ(ScriptTrace(), Names({(id + ":OnDisable").c_str(), (id + ":OnDestroy").c_str()}));
}

// Enabling schedules the Start and disabling has to withdraw it. The empty queue at the end shows
// that no record is left behind for a behaviour that did not start.
TEST_F(ScriptBehaviourTest, EnabledAndDisabledInOneFrameNeverStarts)
{
    GameObject* go = Node();
    ZiviDozavadod* behaviour = Attach(*go, Script("LifeScript"));
    go->Activate();
    behaviour->SetEnabled(false);
    Frame();
    Frame();
    EXPECT_EQ(CallsOf(*behaviour), Names({"Awake", "OnEnable", "OnDisable"}));
    EXPECT_FALSE(behaviour->StartCalled());
    EXPECT_EQ(calls->GetRecordCount(), 0u);
}

TEST_F(ScriptBehaviourTest, AnUpdateBeforeTheScheduledStartRunsStartFirstOnce)
{
    GameObject* go = Node();
    ZiviDozavadod* behaviour = Attach(*go, Script("LifeScript"));
    go->Activate();
    ScriptTrace().clear();
    // This pass comes before the early pass that would normally run Start. The behaviour catches
    // up on Start itself, and the early pass that follows must not run it again.
    GetBehaviourManager().RunPass();
    calls->RunPass(kRunEarly);
    EXPECT_EQ(CallsOf(*behaviour), Names({"Start", "Update"}));
}

// The script has Awake and Start only. After a whole frame its trace holds just these two, and its
// Update slot is empty.
TEST_F(ScriptBehaviourTest, AScriptWithoutUpdateStaysOutOfTheUpdateList)
{
    GameObject* go = Node();
    ZiviDozavadod* behaviour = Attach(*go, Script("StartOnlyScript"));
    go->Activate();
    Frame();
    EXPECT_EQ(CallsOf(*behaviour), Names({"Awake", "Start"}));
    EXPECT_FALSE(behaviour->Method(kSlotUpdate));
}

TEST_F(ScriptBehaviourTest, ExecutionOrdersSortEveryPassAndEqualOrdersKeepInsertionOrder)
{
    GameObject* go = Node();
    // The script with the higher order is attached first, so insertion order alone would give the
    // wrong sequence.
    ZiviDozavadod* late = Attach(*go, Script("RoutineScript", 100));
    ZiviDozavadod* early = Attach(*go, Script("LifeScript", -100));
    go->Activate();
    // One record per class: the second LifeScript asset shares the first one's order.
    GameObject* other = Node();
    ZiviDozavadod* first = Attach(*other, Script("LifeScript"));
    ZiviDozavadod* then = Attach(*other, Script("LifeScript"));
    other->Activate();
    EXPECT_EQ(late->ExecutionOrder(), 100);
    EXPECT_EQ(first->ExecutionOrder(), -100);
    // Asked both ways round, because a sort needs a strict order: a lower order comes before a
    // higher one and not the reverse.
    EXPECT_TRUE(CompareExecutionOrder(early->GetInstanceID(), late->GetInstanceID()));
    EXPECT_FALSE(CompareExecutionOrder(late->GetInstanceID(), early->GetInstanceID()));

    // The first pass also has to run the Starts that are due, the second calls started members
    // only. Both must give early, first, then, late: three times order -100 in insertion order,
    // followed by 100.
    for (int pass = 0; pass < 2; ++pass)
    {
        const std::vector<std::string> order = UpdatePassOrder();
        const std::vector<std::string> expected = {std::to_string(early->GetInstanceID()), std::to_string(first->GetInstanceID()),
                                                   std::to_string(then->GetInstanceID()), std::to_string(late->GetInstanceID())};
        EXPECT_EQ(order, expected);
    }
}

// Once started, members are called straight from the pass; what a call changes still reaches the next members and
// passes: members leaving or destroyed mid-pass are skipped, a rejoined one runs again, a new instance replaces the old.
TEST_F(ScriptBehaviourTest, StartedMembersStayInStepWithTheirBehaviours)
{
    // The trace observer below captures nothing, so the objects it acts on are handed over in
    // statics.
    static ZiviDozavadod* s_Disabled;
    static GameObject* s_Doomed;
    static std::string s_Trigger;
    GameObject* go = Node();
    ZiviDozavadod* first = Attach(*go, Script("LifeScript"));
    s_Disabled = Attach(*go, Script("LifeScript"));
    go->Activate();
    s_Doomed = Node("doomed");
    ZiviDozavadod* destroyed = Attach(*s_Doomed, Script("LifeScript"));
    s_Doomed->Activate();
    // The ids are turned into text now because one of the behaviours is destroyed during a later
    // pass.
    const std::string firstId = std::to_string(first->GetInstanceID());
    const std::string disabledId = std::to_string(s_Disabled->GetInstanceID());
    const std::string destroyedId = std::to_string(destroyed->GetInstanceID());
    // Two whole frames get every Start out of the way, so the passes below call members that have
    // already started.
    Frame();
    Frame();

    EXPECT_EQ(UpdatePassOrder(), (std::vector<std::string>{firstId, disabledId, destroyedId}));

    s_Trigger = firstId + ":Update";
    // The observer fires on the first behaviour's Update entry, in the middle of the pass. At that
    // moment the two other members are still ahead in the list, and neither may be called any
    // more.
    ScriptTraceObserver() = [](const std::string& entry) {
        if (entry != s_Trigger)
            return;
        s_Disabled->SetEnabled(false);
        DestroyGameObjectHierarchy(*s_Doomed);
    };
    EXPECT_EQ(UpdatePassOrder(), std::vector<std::string>{firstId});
    // Has to go before the next pass: it would fire again there and destroy a game object that no
    // longer exists.
    ScriptTraceObserver() = nullptr;
    // Two passes follow, since a member that rejoined must run once in each of them, not only in
    // the one right after it came back.
    s_Disabled->SetEnabled(true);
    EXPECT_EQ(UpdatePassOrder(), (std::vector<std::string>{firstId, disabledId}));
    EXPECT_EQ(UpdatePassOrder(), (std::vector<std::string>{firstId, disabledId}));

    // A new instance while listed: the old one (its wrapper no longer names the behaviour, traced as 0) is never
    // called again.
    first->CreateManagedInstance(first->ScriptClass(), nullptr, nullptr);
    // A call on the replaced object would appear here as an extra entry with id 0.
    EXPECT_EQ(UpdatePassOrder(), (std::vector<std::string>{firstId, disabledId}));
}

// The cameras' OnRenderObject walk: listed behaviours in joining order, Start first when it is still due; one that
// leaves during the walk is skipped, one that joins waits for the next walk.
TEST_F(ScriptBehaviourTest, RenderObjectWalksCallListedBehavioursOnce)
{
    static ZiviDozavadod* s_Leaving;
    static GameObject* s_Joining;
    static std::string s_Trigger;
    GameObject* go = Node();
    ZiviDozavadod* first = Attach(*go, Script("RenderObjectScript"));
    s_Leaving = Attach(*go, Script("RenderObjectScript"));
    ZiviDozavadod* last = Attach(*go, Script("RenderObjectScript"));
    go->Activate();
    // Not activated yet, so its behaviour is absent from the first walk. The observer activates it
    // during the second one.
    s_Joining = Node("joining");
    ZiviDozavadod* joined = Attach(*s_Joining, Script("RenderObjectScript"));
    Attach(*go, Script("LifeScript"));  // no OnRenderObject: never listed
    const std::string a = std::to_string(first->GetInstanceID());
    const std::string b = std::to_string(s_Leaving->GetInstanceID());
    const std::string c = std::to_string(last->GetInstanceID());
    const std::string d = std::to_string(joined->GetInstanceID());
    // The trace is returned by value, so the clearing at the next walk does not touch an earlier
    // result.
    auto walk = [] {
        ScriptTrace().clear();
        CallScriptRenderObjects();
        return ScriptTrace();
    };
    // No frame has run, so each Start is still due and comes directly before that behaviour's
    // first call, not in a round of its own ahead of the walk.
    EXPECT_EQ(walk(), Names({(a + ":Start").c_str(), (a + ":OnRenderObject").c_str(), (b + ":Start").c_str(),
                             (b + ":OnRenderObject").c_str(), (c + ":Start").c_str(), (c + ":OnRenderObject").c_str()}));

    s_Trigger = a + ":OnRenderObject";
    ScriptTraceObserver() = [](const std::string& entry) {
        if (entry != s_Trigger)
            return;
        // Both changes happen inside the first member's call: b leaves before its turn, and d
        // joins a walk that has already begun.
        s_Leaving->SetEnabled(false);
        s_Joining->Activate();
    };
    EXPECT_EQ(walk(), Names({(a + ":OnRenderObject").c_str(), (c + ":OnRenderObject").c_str()}));
    ScriptTraceObserver() = nullptr;
    // Coming back does not restore the old place: b joins at the end, so the third walk gives a,
    // d, c, b.
    s_Leaving->SetEnabled(true);
    // The walk puts each member back just before its call: d joined behind a, ahead of c.
    EXPECT_EQ(walk(), Names({(a + ":OnRenderObject").c_str(), (d + ":Start").c_str(), (d + ":OnRenderObject").c_str(),
                             (c + ":OnRenderObject").c_str(), (b + ":OnRenderObject").c_str()}));
    // Takes a, b and c out together and leaves d, which belongs to the other game object, as the
    // only one listed.
    DestroyGameObjectHierarchy(*go);
    EXPECT_EQ(walk(), Names({(d + ":OnRenderObject").c_str()}));
}

// Image effects: a behaviour whose script has OnRenderImage joins its camera (through the camera module's hooks)
// as it enters its lists, with the flags its method's attributes give, and leaves as it leaves them.
struct ImageFilterHookCall
{
    std::string what;
    int32_t behaviour;
    bool transformsToLDR;
    bool afterOpaque;
    // Compares all four fields, so a call with the right behaviour but a wrong flag counts as a
    // difference.
    bool operator==(const ImageFilterHookCall& other) const
    {
        return what == other.what && behaviour == other.behaviour && transformsToLDR == other.transformsToLDR &&
               afterOpaque == other.afterOpaque;
    }
};

// One list for the whole process, because the hooks are functions without captures and have no
// other place to record to. The fixture empties it before each test.
std::vector<ImageFilterHookCall>& ImageFilterHookCalls()
{
    static std::vector<ImageFilterHookCall> s_Calls;
    return s_Calls;
}

// Puts recording functions in place of the camera module's hooks. They are taken out before the
// base TearDown destroys the game objects, so the destruction at the end is not recorded.
class ScriptImageFilterTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        ImageFilterHookCalls().clear();
        ScriptImageFilterHooks hooks;
        hooks.add = [](ZiviDozavadod& behaviour, bool toLDR, bool afterOpaque) {
            ImageFilterHookCalls().push_back({"add", behaviour.GetInstanceID(), toLDR, afterOpaque});
        };
        // Leaving carries no flags, so both are recorded as false, and the expected entries do the
        // same.
        hooks.remove = [](ZiviDozavadod& behaviour) { ImageFilterHookCalls().push_back({"remove", behaviour.GetInstanceID(), false, false}); };
        SetScriptImageFilterHooks(&hooks);
    }
    void TearDown() override
    {
        SetScriptImageFilterHooks(nullptr);
        ScriptBehaviourTest::TearDown();
    }
};

// Expects one add with the flags of the case on activation, one remove on disabling and another
// add on enabling. The script without OnRenderImage must cause no hook call at any of these steps.
TEST_F(ScriptImageFilterTest, BehavioursWithOnRenderImageJoinWithTheirAttributesFlagsAndLeaveWhenDisabled)
{
    struct Case
    {
        const char* script;
        bool joins;
        bool transformsToLDR;
        bool afterOpaque;
    };
    const Case cases[] = {
        {"ImageEffectScript", true, false, false},
        {"OpaqueImageEffectScript", true, true, true},
        {"ToLDRImageEffectScript", true, true, false},
        {"LifeScript", false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.script);
        ImageFilterHookCalls().clear();
        GameObject* go = Node();
        ZiviDozavadod* behaviour = Attach(*go, Script(c.script));
        go->Activate();
        const int32_t id = behaviour->GetInstanceID();
        const std::vector<ImageFilterHookCall> joined{{"add", id, c.transformsToLDR, c.afterOpaque}};
        EXPECT_EQ(ImageFilterHookCalls(), c.joins ? joined : std::vector<ImageFilterHookCall>{});
        behaviour->SetEnabled(false);
        std::vector<ImageFilterHookCall> left = joined;
        left.push_back({"remove", id, false, false});
        EXPECT_EQ(ImageFilterHookCalls(), c.joins ? left : std::vector<ImageFilterHookCall>{});
        behaviour->SetEnabled(true);
        // Only the number is checked here: add, remove and add make three.
        EXPECT_EQ(ImageFilterHookCalls().size(), c.joins ? 3u : 0u);
    }
}

// The camera's call: Start first while it is still due, null wrappers for the back buffer.
TEST_F(ScriptImageFilterTest, TheCallRunsStartFirstAndHandsNullForTheBackBuffer)
{
    GameObject* go = Node();
    ZiviDozavadod* behaviour = Attach(*go, Script("ImageEffectScript"));
    go->Activate();
    ScriptTrace().clear();
    // No frame has run, so Start is still due and this call has to run it first. The second call
    // shows that it happens only once. A null texture reaches the script as a null wrapper, traced
    // as 0.
    behaviour->CallOnRenderImage(nullptr, nullptr);
    behaviour->CallOnRenderImage(nullptr, nullptr);
    EXPECT_EQ(CallsOf(*behaviour), Names({"Start", "OnRenderImage 0 0", "OnRenderImage 0 0"}));
    // Without an instance the call does nothing.
    ZiviDozavadod* missing = Attach(*go, Script("NoSuchScript"));
    ScriptTrace().clear();
    missing->CallOnRenderImage(nullptr, nullptr);
    EXPECT_TRUE(ScriptTrace().empty());
}

// Covers behaviours brought in through PostLoad. On an active game object a disabled one gets
// Awake alone and joins no list, while a script object without a game object gets Awake and
// OnEnable at once.
TEST_F(ScriptBehaviourTest, LoadTimeCallsOfDisabledBehavioursAndScriptObjects)
{
    GameObject* go = Node();
    go->SetActive(true);
    ZiviDozavadod* disabled = Make<ZiviDozavadod>();
    go->AddComponentInternal(disabled);
    // Disabled before the script is set, so there is no moment at which it is enabled and has an
    // instance.
    disabled->SetEnabled(false);
    disabled->SetScript(PPtr<MonoScript>(Script("LifeScript")));
    disabled->PostLoad(3);
    EXPECT_EQ(CallsOf(*disabled), Names({"Awake"}));
    EXPECT_FALSE(disabled->IsAddedToManager());

    ZiviDozavadod* asset = Make<ZiviDozavadod>();
    made.push_back(asset->GetInstanceID());
    asset->SetScript(PPtr<MonoScript>(Script("AssetScript")));
    asset->PostLoad(3);
    EXPECT_EQ(CallsOf(*asset), Names({"Awake", "OnEnable"}));
    // Unloading is the script object's counterpart to being disabled: it answers true and
    // OnDisable is the last entry.
    EXPECT_TRUE(asset->NotifyScriptObjectUnload());
    EXPECT_EQ(CallsOf(*asset).back(), "OnDisable");
}

// The script disables its own behaviour inside Awake. OnDisable is traced although OnEnable did
// not run, and the frame that follows adds neither Start nor Update.
TEST_F(ScriptBehaviourTest, AwakeThatDisablesStopsBeforeOnEnable)
{
    GameObject* go = Node();
    ZiviDozavadod* behaviour = Attach(*go, Script("DisablesInAwake"));
    go->Activate();
    Frame();
    EXPECT_EQ(CallsOf(*behaviour), Names({"Awake", "OnDisable"}));
}

TEST_F(ScriptBehaviourTest, OnGUIWithoutTheModulePrintsAtEveryRegistration)
{
    GameObject* go = Node();
    ZiviDozavadod* behaviour = Attach(*go, Script("GuiScript"));
    testing::internal::CaptureStdout();
    // Activation and the later enabling each register the behaviour and print the line. Disabling
    // prints nothing, so the line appears exactly twice.
    go->Activate();
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    const std::string printed = testing::internal::GetCapturedStdout();
    const std::string line = "OnGUI function detected on ZiviDozavadod, but not called, because IMGUI module is stripped.\n";
    EXPECT_EQ(printed, line + line);
}

namespace
{
// The GUI module as a behaviour sees it: it records the listener and runs the body it is handed.
class RecordingGUI final : public IIMGUI
{
public:
    // Drives the body in the order begin, invoke, end, and ends only when the invocation returned
    // true. It returns false, which the test then expects back from DoGUI.
    bool CallOnGUI(int32_t displayIndex, GuiControlIdList& ids, int32_t layoutType, int32_t, GuiOnGUIBody& body,
                   int32_t instanceID) override
    {
        calls.push_back(std::to_string(instanceID) + " display " + std::to_string(displayIndex) + " layout " +
                        std::to_string(layoutType));
        // Only the address is kept, to show later that both calls were given the same list.
        lists.push_back(&ids);
        body.BeginGUI(0, instanceID, layoutType);
        if (body.Invoke())
            body.EndGUI(layoutType);
        return false;
    }
    void AddGUIListener(BehaviourListNode& node) override { listeners.push_back(&node); }
    void* GetGUIStyleClass() override { return nullptr; }
    // A fixed answer, so the test can tell that the behaviour passes the module's value on.
    int32_t GetGUITargetDisplays(void*) override { return 5; }

    std::vector<std::string> calls;
    std::vector<GuiControlIdList*> lists;
    std::vector<BehaviourListNode*> listeners;
};
}  // namespace

TEST_F(ScriptBehaviourTest, OnGUIWithTheModuleJoinsItsListenersAndRunsThroughIt)
{
    RecordingGUI gui;
    // Set before the activation, because the behaviour looks for the module when it registers. It
    // is a local object, so the test takes it out again at its end.
    SetIMGUIInterface(&gui);
    GameObject* go = Node();
    ZiviDozavadod* behaviour = Attach(*go, Script("GuiScript"));
    testing::internal::CaptureStdout();
    go->Activate();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(gui.listeners.size(), 1u);
    EXPECT_EQ(behaviour->GetGUITargetDisplays(), 5);
    ScriptTrace().clear();
    // Of the three arguments the first arrives as the layout type and the last as the display,
    // hence "display 2 layout 1" in the recorded calls.
    EXPECT_FALSE(behaviour->DoGUI(1, 0, 2));
    EXPECT_FALSE(behaviour->DoGUI(1, 0, 2));
    const std::string id = std::to_string(behaviour->GetInstanceID());
    EXPECT_EQ(gui.calls, Names({(id + " display 2 layout 1").c_str(), (id + " display 2 layout 1").c_str()}));
    EXPECT_EQ(std::count(ScriptTrace().begin(), ScriptTrace().end(), id + ":OnGUI"), 2);
    // One control-id list for the behaviour's life, so its ids stay stable.
    ASSERT_EQ(gui.lists.size(), 2u);
    EXPECT_EQ(gui.lists[0], gui.lists[1]);
    EXPECT_EQ(behaviour->GetGUIControlIdList(), gui.lists[0]);
    SetIMGUIInterface(nullptr);
}

// The first call runs OnDestroy and marks the behaviour as being destroyed. The second finds the
// mark, logs the refusal and returns without running OnDestroy again, so the trace holds exactly
// one.
TEST_F(ScriptBehaviourTest, ASecondDestructionDuringOnDestroyIsRefused)
{
    GameObject* go = Node();
    ZiviDozavadod* behaviour = Attach(*go, Script("LifeScript"));
    go->Activate();
    behaviour->WillDestroyGameObject();
    EXPECT_TRUE(behaviour->IsDestroying());
    CapturedLog log;
    behaviour->WillDestroyGameObject();
    EXPECT_TRUE(BehaviourLogged(log, "DestroyImmediate should not be called on the same game object when destroying a ZiviDozavadod"));
    EXPECT_EQ(std::count(ScriptTrace().begin(), ScriptTrace().end(), std::to_string(behaviour->GetInstanceID()) + ":OnDestroy"), 1);
}

TEST_F(ScriptBehaviourTest, ShutdownTellsScriptObjectsOutsideTheListsInExecutionOrder)
{
    // The script object with the higher order is created first, so creation order would give the
    // wrong result.
    ZiviDozavadod* late = Make<ZiviDozavadod>();
    ZiviDozavadod* early = Make<ZiviDozavadod>();
    made.push_back(late->GetInstanceID());
    made.push_back(early->GetInstanceID());
    late->SetScript(PPtr<MonoScript>(Script("AssetScript", 50)));
    early->SetScript(PPtr<MonoScript>(Script("EarlyAsset", -50)));
    GameObject* go = Node();
    // An active behaviour on a game object is in the update lists. Shutdown leaves it out here,
    // and its trace stays empty.
    ZiviDozavadod* listed = Attach(*go, Script("LifeScript"));
    go->Activate();
    ScriptTrace().clear();
    // The table exists only around the notification, which needs it to sort -50 before 50.
    CreateExecutionOrderTable();
    NotifyScriptObjectsOfShutdown();
    DestroyExecutionOrderTable();
    const std::vector<std::string> expected = {std::to_string(early->GetInstanceID()) + ":OnDisable",
                                               std::to_string(late->GetInstanceID()) + ":OnDisable"};
    EXPECT_EQ(ScriptTrace(), expected);
    EXPECT_TRUE(CallsOf(*listed).empty());
}

TEST_F(ScriptBehaviourTest, TheObjectModelsHooksAnswerFromTheBridge)
{
    const ScriptingBridgeHooks& hooks = GetScriptingBridgeHooks();
    MonoScript* life = Script("LifeScript", 12);
    struct Case
    {
        MonoScript* script;
        int32_t state;
    };
    // The state answers whether the class can run on a game object. A usable one gives 0, while
    // AssetScript counts as not derived although it is valid for a loose asset.
    for (const Case& c : {Case{life, 0}, Case{Script("AssetScript"), kScriptTypeNotDerived}, Case{Script("AbstractScript"), kScriptTypeAbstract}})
        EXPECT_EQ(hooks.scriptState(*c.script), c.state) << c.script->GetClassName().c_str();
    // The way back from the class has to end at the very asset that loaded it.
    EXPECT_EQ(hooks.scriptForClass(life->ScriptClass()), life);

    GameObject* go = Node();
    ZiviDozavadod* behaviour = Attach(*go, life);
    EXPECT_EQ(GetScriptClassOf(*behaviour), life->ScriptClass());
    EXPECT_STREQ(GetScriptClassName(GetScriptClassOf(*behaviour)), "LifeScript");
    EXPECT_EQ(GetScriptExecutionOrder(behaviour->GetInstanceID(), ZiviDozavadod::GetTypeRecordStatic()), 12);
    EXPECT_FALSE(IsScriptBehaviourDestroying(*behaviour));

    // The loader's binding: the reference and the instance, before any field is read.
    ZiviDozavadod* loaded = Make<ZiviDozavadod>();
    go->AddComponentInternal(loaded);
    // After this single call the behaviour has both its reference and its instance, without a
    // SetScript of its own.
    BindScriptBehaviour(*loaded, life->GetInstanceID(), life);
    EXPECT_EQ(loaded->GetScript().GetInstanceID(), life->GetInstanceID());
    EXPECT_TRUE(loaded->HasInstance());
}

// Damaged scenes ------------------------------------------------------------------------------------------------------

// With managed exceptions fatal (the player's setting), what a script method raises is logged with the behaviour's
// id and the frame goes on: the other behaviours still run, the raising one is called again next frame.
TEST_F(ScriptBehaviourTest, AnExceptionFromAScriptMethodIsLoggedAndTheFrameGoesOn)
{
    // The expectations below hold only under this setting, so the test stops here if something
    // left it changed.
    ASSERT_TRUE(GetFatalManagedExceptions());
    GameObject* go = Node("raising");
    // Attached first, so its exceptions come ahead of the other behaviour's calls and would stop
    // those if they got through.
    ZiviDozavadod* raising = Attach(*go, Script("RaisingScript"));
    ZiviDozavadod* after = Attach(*go, Script("LifeScript"));
    CapturedLog log;
    go->Activate();
    Frame();
    Frame();
    // The message counts as delivered although its receiver raises. LifeScript adds no Ping entry
    // of its own.
    EXPECT_TRUE(SendMessageToGameObject(*go, "Ping", nullptr));
    EXPECT_EQ(CallsOf(*raising), Names({"Awake", "Update", "Update", "Ping"}));
    EXPECT_EQ(CallsOf(*after), Names({"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate", "FixedUpdate", "Update", "LateUpdate"}));
    std::vector<std::string> raised;
    // Every message captured must be an exception carrying the raising behaviour's id, so a stray
    // warning or an error put on the other behaviour fails the test.
    for (const CapturedLog::Entry& entry : log.entries)
    {
        EXPECT_EQ(entry.type, LogType_Exception) << entry.message;
        EXPECT_EQ(entry.instanceID, raising->GetInstanceID()) << entry.message;
        raised.push_back(entry.message);
    }
    // Four messages in call order: one from Awake, one for each of the two frames' Update, and one
    // from Ping.
    EXPECT_EQ(raised, Names({"System.InvalidOperationException: raised in Awake", "System.InvalidOperationException: raised in Update",
                             "System.InvalidOperationException: raised in Update", "System.InvalidOperationException: raised in Ping"}));
}
