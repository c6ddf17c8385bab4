/*
 * Exercises calls into script methods, messages sent by name through a hierarchy, and component
 * searches, all against live objects. The fixture keeps an active owner with one Receiver script;
 * a test calls it or searches from it and then compares the shared trace, to which the test
 * scripts write, or the managed objects returned. Because the trace also picks up what setup steps
 * cause, it is cleared before the step under test, and CallsOf narrows it to one script. Searches
 * are described by a ComponentSearch and give back one object, an array, or entries written into a
 * managed list, whose memory the tests read through ListLayout.
 */
#include "Runtime/Scripting/Tests/ScriptBehaviourTestSupport.h"

#include "Libraries/libcorvan/include/codegen/CorvanExceptionWrapper.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Scripting/ComponentQueries.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptMethodCalls.h"
#include "Runtime/Scripting/ScriptMethodLookupCache.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace
{
// Compares whole messages but ignores their position, so other entries in the log do not disturb
// the check.
bool MessageLogged(const CapturedLog& log, const std::string& text)
{
    return std::any_of(log.entries.begin(), log.entries.end(),
                       [&](const CapturedLog::Entry& entry) { return entry.message == text; });
}

ScriptingClassPtr MessageTestClass(const char* name)
{
    return FindClassInAssembly("ScriptingTests", "ScriptingTests", name);
}

ScriptingObjectPtr MessageTypeOf(ScriptingClassPtr klass)
{
    return ScriptingClassToReflectionType(klass);
}

ScriptingObjectPtr BoxFloat(float value)
{
    return ScriptingBox(ScriptingManagerInstance()->CommonClasses().singleClass, &value);
}

ScriptingObjectPtr BoxInt(int32_t value)
{
    return ScriptingBox(ScriptingManagerInstance()->CommonClasses().int32Class, &value);
}

// The core library's List<T> as the engine fills it: the item array, the count and the version.
struct ListLayout
{
    // The order and sizes of these fields have to match the managed object's memory, because
    // LayoutOf lays the struct over it without any check.
    ScriptingArrayPtr items;
    int32_t size;
    int32_t version;
};
// The reference points into the list object itself, so writes through it change the list and later
// changes by a search show up in it.
ListLayout& LayoutOf(ScriptingObjectPtr list)
{
    // The fields begin 16 bytes into the object. With 8-byte pointers, items is read at offset 16,
    // size at 24 and version at 28.
    return *reinterpret_cast<ListLayout*>(reinterpret_cast<uint8_t*>(list) + 16);
}
// A list of the tests' list field's class, unconstructed (no item array); null when the class is missing.
ScriptingObjectPtr NewResultList()
{
    // Taking the class from a declared field yields the complete generic type, element type
    // included, without building it by hand.
    ScriptingFieldPtr field = ScriptingClassFieldByName(MessageTestClass("ListHolder"), "m_List");
    ScriptingClassPtr listClass = field != nullptr ? ScriptingClassFromType(ScriptingFieldType(field)) : nullptr;
    return listClass != nullptr ? ScriptingObjectNew(listClass) : nullptr;
}

class ScriptMessageTest : public ScriptBehaviourTest
{
protected:
    // The owner gets its script before it is activated, and the trace is cleared last, so each
    // test starts with a live receiver and no leftover entries.
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        owner = Node("owner");
        receiver = Attach(*owner, Script("Receiver"));
        owner->Activate();
        ScriptTrace().clear();
    }
    // Looks in the Receiver class alone, so it serves calls on receiver scripts and not on the
    // other test scripts.
    ScriptingMethodPtr MethodOf(const char* name) { return FindScriptMethodCached(MessageTestClass("Receiver"), name); }
    // Every receiver script of the owner, into the list.
    ComponentSearch ReceiversInto(ScriptingObjectPtr list) const
    {
        ComponentSearch search;
        search.gameObject = owner;
        search.type = MessageTypeOf(MessageTestClass("Receiver"));
        // Asks for all matches. Together with resultList they go into the list, and the search
        // itself returns null.
        search.single = false;
        search.resultList = list;
        return search;
    }

    GameObject* owner = nullptr;
    ZiviDozavadod* receiver = nullptr;
};
} // namespace

// Calls with one argument -----------------------------------------------------------------------------------------------

TEST_F(ScriptMessageTest, ArgumentsAreConvertedForTheParameter)
{
    // One row holds a boxed argument, the method it is passed to and the exact trace entry
    // expected, which shows the value after conversion.
    struct Case
    {
        ScriptingObjectPtr argument;
        const char* method;
        const char* traced;
    };
    // Floats are cut toward zero, so 3.9 becomes 3 and -3.9 becomes -3. NaN becomes 0, and 1e20
    // stops at the largest int, where a plain C++ cast would be undefined. An int passed for a
    // float is converted too, and a string passes as an object.
    const Case cases[] = {
        {BoxFloat(3.9f), "TakeInt", "TakeInt=3"},
        {BoxFloat(-3.9f), "TakeInt", "TakeInt=-3"},
        {BoxFloat(NAN), "TakeInt", "TakeInt=0"},
        {BoxFloat(1e20f), "TakeInt", "TakeInt=2147483647"},
        {BoxFloat(-1e20f), "TakeInt", "TakeInt=-2147483648"},
        {BoxInt(5), "TakeFloat", "TakeFloat=5.000000"},
        {BoxInt(7), "TakeInt", "TakeInt=7"},
        {reinterpret_cast<ScriptingObjectPtr>(ScriptingStringFromUtf8("any")), "TakeObject", "TakeObject"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.traced);
        // Cleared for each row, as the comparison expects exactly one call.
        ScriptTrace().clear();
        CallMethodWithArgument(*receiver, MethodOf(c.method), c.argument, nullptr);
        EXPECT_EQ(CallsOf(*receiver), Names({c.traced}));
    }
    // Checks the converter directly with a double infinity, which has to stop at the same upper
    // end as 1e20 did.
    EXPECT_EQ(ConvertFloatToInt32(std::numeric_limits<double>::infinity()), std::numeric_limits<int32_t>::max());
}

TEST_F(ScriptMessageTest, AnArgumentThatDoesNotFitIsHandedToTheManagedInvokeAndNeverPassedRaw)
{
    // The managed InvokeMember finds no method taking a string: its exception is logged, nothing is called.
    NonFatalExceptions nonFatal;
    CapturedLog log;
    ScriptingObjectPtr exception = nullptr;
    // The text 12 looks like a number but is not parsed: a string for an int parameter counts as
    // not fitting. The raised exception comes back through the last argument as well as in the
    // log.
    CallMethodWithArgument(*receiver, MethodOf("TakeInt"), reinterpret_cast<ScriptingObjectPtr>(ScriptingStringFromUtf8("12")),
                           &exception);
    EXPECT_TRUE(CallsOf(*receiver).empty());
    // Stops the test here if no exception came back, because the next line reads its class.
    ASSERT_NE(exception, nullptr);
    EXPECT_STREQ(ScriptingClassName(ScriptingObjectGetClass(exception)), "MissingMethodException");
    // Searches within the entries, since the logged text may hold more than this sentence.
    EXPECT_TRUE(std::any_of(log.entries.begin(), log.entries.end(), [](const CapturedLog::Entry& entry) {
        return entry.message.find("Method 'ScriptingTests.Receiver.TakeInt' not found.") != std::string::npos;
    }));

    // An interface parameter is not converted natively; InvokeMember's rules take an object implementing it.
    GameObject* other = Node("contract");
    ZiviDozavadod* contract = Attach(*other, Script("ContractScript"));
    other->Activate();
    // The instance is the argument of the next call; a null there would test the missing-argument
    // case instead.
    ASSERT_NE(contract->Instance(), nullptr);
    CallMethodWithArgument(*receiver, MethodOf("TakeContract"), contract->Instance(), nullptr);
    // An int for a long is widened by those rules, as C# converts it.
    CallMethodWithArgument(*receiver, MethodOf("TakeLong"), BoxInt(-5), nullptr);
    // Holds the receiver's calls only, so anything ContractScript traced while being attached and
    // activated does not count. The refused string call left no entry either.
    EXPECT_EQ(CallsOf(*receiver), Names({"TakeContract", "TakeLong=-5"}));
}

TEST_F(ScriptMessageTest, CountMismatchesLogTheTwoLineErrorAndCallNothing)
{
    CapturedLog log;
    // One argument for a method that takes two is refused before the call.
    CallMethodWithArgument(*receiver, MethodOf("TakeTwo"), BoxInt(1), nullptr);
    // A null argument counts as no argument at all, not as a null value for the parameter, hence
    // the wording with no parameters in the second message.
    CallMethodWithArgument(*receiver, MethodOf("TakeInt"), nullptr, nullptr);
    EXPECT_TRUE(CallsOf(*receiver).empty());
    EXPECT_TRUE(MessageLogged(log, "Failed to call function TakeTwo of class Receiver\nCalling function TakeTwo with 1 parameter but "
                            "the function requires 2."));
    EXPECT_TRUE(MessageLogged(log, "Failed to call function TakeInt of class Receiver\nCalling function TakeInt with no parameters "
                            "but the function requires 1."));
    ASSERT_FALSE(log.entries.empty());
    // The entry carries the script's instance ID, which ties the error to the object it concerns.
    EXPECT_EQ(log.entries[0].instanceID, receiver->GetInstanceID());
    // By name: parameterless methods only.
    EXPECT_TRUE(CallMethodByName(*receiver, "Ping"));
    // A method that needs a parameter and a name that does not exist give the same false.
    EXPECT_FALSE(CallMethodByName(*receiver, "TakeInt"));
    EXPECT_FALSE(CallMethodByName(*receiver, "No such method at all"));
}

// Messages by name ------------------------------------------------------------------------------------------------------

TEST_F(ScriptMessageTest, SendMessageReachesScriptsAndStartsCoroutinesFromEnumerators)
{
    // The result tells whether a script took the message: true for TakeInt, false for Unknown,
    // which leaves no trace entry.
    EXPECT_TRUE(SendMessageToGameObject(*owner, "TakeInt", BoxInt(4)));
    EXPECT_FALSE(SendMessageToGameObject(*owner, "Unknown", nullptr));
    EXPECT_TRUE(SendMessageToGameObject(*owner, "Routine", nullptr));
    EXPECT_EQ(CallsOf(*receiver), Names({"TakeInt=4", "Routine"}));
    // Routine returns an enumerator, and the send itself turns it into a coroutine of the
    // receiver.
    EXPECT_FALSE(receiver->Coroutines().IsEmpty());

    // An inactive object takes no messages, even for a method that exists, and the send reports
    // false.
    owner->Deactivate(0);
    ScriptTrace().clear();
    EXPECT_FALSE(SendMessageToGameObject(*owner, "Ping", nullptr));
    EXPECT_TRUE(ScriptTrace().empty());
}

TEST_F(ScriptMessageTest, AHandlerThatDestroysItsObjectStopsTheRest)
{
    GameObject* go = Node("doomed");
    ZiviDozavadod* first = Attach(*go, Script("Destroyer"));
    Attach(*go, Script("Destroyer"));
    go->Activate();
    // The ID is read before the send, because the handler destroys the object and first must not
    // be used afterwards.
    const std::string id = std::to_string(first->GetInstanceID());
    ScriptTrace().clear();
    EXPECT_TRUE(SendMessageToGameObject(*go, "Boom", nullptr));
    // Compares the whole trace rather than one script's calls, so a call on the second Destroyer
    // would show up as an extra entry.
    EXPECT_EQ(ScriptTrace(), Names({(id + ":Boom").c_str()}));
}

TEST_F(ScriptMessageTest, SendingWhileSendsAreForbiddenWarnsAndStillDelivers)
{
    CapturedLog log;
    // The exchange returns the flags that were set before. They are put back right after the send,
    // and EXPECT does not leave the function, so the guard cannot stay on for later tests.
    const uint32_t previous = ExchangeObjectGuardFlags(kObjectGuardForbidSendMessage);
    EXPECT_TRUE(SendMessageToGameObject(*owner, "Ping", nullptr));
    ExchangeObjectGuardFlags(previous);
    EXPECT_TRUE(MessageLogged(log, "SendMessage cannot be called during Awake, CheckConsistency, or OnValidate."));
    EXPECT_EQ(CallsOf(*receiver), Names({"Ping"}));
}

TEST_F(ScriptMessageTest, BroadcastAndUpwardsWalkTheHierarchy)
{
    GameObject* child = Node("child");
    // The parent is set before the child is activated, so the child becomes active under an active
    // owner.
    static_cast<Transform*>(child->GetTransformComponent())->SetParent(static_cast<Transform*>(owner->GetTransformComponent()));
    ZiviDozavadod* below = Attach(*child, Script("Receiver"));
    child->Activate();
    ScriptTrace().clear();
    // Broadcasting starts with the owner itself and goes down, so both scripts get the message
    // once.
    EXPECT_TRUE(BroadcastMessageToHierarchy(*owner, "Ping", nullptr));
    EXPECT_EQ(CallsOf(*receiver), Names({"Ping"}));
    EXPECT_EQ(CallsOf(*below), Names({"Ping"}));
    ScriptTrace().clear();
    EXPECT_TRUE(SendMessageUpwardsToHierarchy(*child, "Ping", nullptr));
    const std::vector<std::string> order = ScriptTrace();
    // Guards the index below. Two entries mean that the walk from the child went on past it.
    ASSERT_EQ(order.size(), 2u);
    // The child comes first, since the upward walk begins at the object it was called on.
    EXPECT_EQ(order[0], std::to_string(below->GetInstanceID()) + ":Ping");
}

TEST_F(ScriptMessageTest, BroadcastReachesOnlyTheChildrenPresentAtTheirParentsTurn)
{
    GameObject* child = Node("child");
    static_cast<Transform*>(child->GetTransformComponent())->SetParent(static_cast<Transform*>(owner->GetTransformComponent()));
    ZiviDozavadod* below = Attach(*child, Script("Receiver"));
    child->Activate();

    // While the child takes its message, a sibling (the owner's children were already taken) and a grandchild (the
    // child's are taken after its own message) appear.
    static decltype(this) s_Test;
    // The observer lambda captures nothing, so what it needs is kept in statics, which it can
    // reach without a capture.
    static std::string s_Trigger;
    static GameObject* s_Child;
    static ZiviDozavadod* s_Late[2];
    // Statics outlive the test, so they are assigned here on every run instead of being
    // initialised once; a repeated run would otherwise see old objects.
    s_Test = this;
    s_Trigger = std::to_string(below->GetInstanceID()) + ":Ping";
    s_Child = child;
    s_Late[0] = s_Late[1] = nullptr;
    // Runs while the child's handler is writing its trace entry, which places the new objects in
    // the middle of the broadcast.
    ScriptTraceObserver() = [](const std::string& entry) {
        // Lets only the child's Ping through. Entries written by the new scripts carry other
        // instance IDs, so they cannot start a second round of creation.
        if (entry != s_Trigger)
            return;
        GameObject* parents[2] = {s_Test->owner, s_Child};
        // Index 0 puts the sibling under the owner, index 1 puts the grandchild under the child;
        // s_Late keeps the same order.
        for (int i = 0; i < 2; ++i)
        {
            GameObject* late = s_Test->Node(i == 0 ? "sibling" : "grandchild");
            static_cast<Transform*>(late->GetTransformComponent())->SetParent(static_cast<Transform*>(parents[i]->GetTransformComponent()));
            s_Late[i] = s_Test->Attach(*late, s_Test->Script("Receiver"));
            late->Activate();
        }
    };
    ScriptTrace().clear();
    EXPECT_TRUE(BroadcastMessageToHierarchy(*owner, "Ping", nullptr));
    // Removed before the first ASSERT, which returns on failure and would otherwise leave an
    // observer that uses a finished fixture.
    ScriptTraceObserver() = nullptr;
    // Proves that the observer ran at all; the checks below dereference what it stored.
    ASSERT_NE(s_Late[0], nullptr);
    EXPECT_EQ(CallsOf(*receiver), Names({"Ping"}));
    EXPECT_EQ(CallsOf(*below), Names({"Ping"}));
    EXPECT_TRUE(CallsOf(*s_Late[0]).empty());
    EXPECT_EQ(CallsOf(*s_Late[1]), Names({"Ping"}));
}

// Component queries -----------------------------------------------------------------------------------------------------

TEST_F(ScriptMessageTest, QueriesMatchEngineScriptAndInterfaceTypes)
{
    // Attached after the receiver, so a search for a class both scripts share meets the receiver
    // first.
    ZiviDozavadod* contract = Attach(*owner, Script("ContractScript"));
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    struct Case
    {
        ScriptingClassPtr klass;
        ScriptingObjectPtr expected;
    };
    // The expected object is the first match in component order: the general Component class gives
    // the Transform, the script base class gives the receiver. An interface is matched through the
    // script that implements it, and a class the owner has no script of gives null.
    const Case cases[] = {
        {FindClassInAssembly("VelmoEngine", "VelmoEngine", "Transform"), ScriptingWrapperForObject(owner->GetTransformComponent())},
        {core.component, ScriptingWrapperForObject(owner->GetTransformComponent())},
        {MessageTestClass("Receiver"), receiver->Instance()},
        {core.ziviDozavadod, receiver->Instance()},
        {MessageTestClass("IScriptContract"), contract->Instance()},
        {MessageTestClass("LifeScript"), nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(ScriptingClassName(c.klass));
        ComponentSearch search;
        search.gameObject = owner;
        search.type = MessageTypeOf(c.klass);
        EXPECT_EQ(FindComponentsOfManagedType(search), c.expected);
        // The fast path has to agree with the full search in every row, the null result included.
        EXPECT_EQ(GetComponentFastPath(*owner, MessageTypeOf(c.klass)), c.expected);
    }
    ComponentSearch none;
    none.gameObject = owner;
    // A search without a type throws instead of returning null.
    EXPECT_ANY_THROW(FindComponentsOfManagedType(none));
}

TEST_F(ScriptMessageTest, ChildrenAndParentsFollowTheActiveRules)
{
    // owner (active) > inactive child > grandchild; owner > active child
    GameObject* hidden = Node("hidden");
    GameObject* grandchild = Node("grandchild");
    GameObject* shown = Node("shown");
    Transform* root = static_cast<Transform*>(owner->GetTransformComponent());
    static_cast<Transform*>(hidden->GetTransformComponent())->SetParent(root);
    static_cast<Transform*>(grandchild->GetTransformComponent())->SetParent(static_cast<Transform*>(hidden->GetTransformComponent()));
    static_cast<Transform*>(shown->GetTransformComponent())->SetParent(root);
    ZiviDozavadod* deep = Attach(*grandchild, Script("LifeScript"));
    ZiviDozavadod* visible = Attach(*shown, Script("LifeScript"));
    // Only the grandchild's own flag is set. Its parent stays inactive, so the grandchild is
    // inactive in the hierarchy as well, which the searches below rely on.
    grandchild->SetActive(true);
    shown->SetActive(true);

    ComponentSearch children;
    children.gameObject = owner;
    children.type = MessageTypeOf(MessageTestClass("LifeScript"));
    children.recursive = true;
    children.includeInactive = false;
    // The search goes past the inactive branch to the script on the shown object.
    EXPECT_EQ(FindComponentsOfManagedType(children), visible->Instance());
    children.includeInactive = true;
    // With inactive objects included, the walk goes down the first branch before the second: the
    // grandchild, two levels deep, is found ahead of the shown child one level deep.
    EXPECT_EQ(FindComponentsOfManagedType(children), deep->Instance());

    // Upwards from the grandchild: its own inactive object and the inactive parent are skipped, the root is found.
    ComponentSearch parents;
    parents.gameObject = grandchild;
    parents.type = MessageTypeOf(MessageTestClass("Receiver"));
    parents.recursive = true;
    parents.includeInactive = false;
    parents.direction = kSearchParents;
    EXPECT_EQ(FindComponentsOfManagedType(parents), receiver->Instance());

    // All of them, into an array of the managed Component class.
    children.single = false;
    // Gives the array the element class Component; with the setting on, the searched type is used
    // instead.
    children.useSearchTypeAsArrayType = false;
    ScriptingArrayPtr all = reinterpret_cast<ScriptingArrayPtr>(FindComponentsOfManagedType(children));
    // Both elements are read below, so a wrong length has to end the test here.
    ASSERT_EQ(ScriptingArrayLength(all), 2);
    EXPECT_EQ(ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(all)),
              ScriptingArrayClass(GetCoreScriptingClasses().component, 1));
    EXPECT_EQ(*ScriptingArrayObjectAddress(all, 0), deep->Instance());
    EXPECT_EQ(*ScriptingArrayObjectAddress(all, 1), visible->Instance());
}

TEST_F(ScriptMessageTest, ByNameFindsEngineClassesAndScripts)
{
    EXPECT_EQ(GetComponentByName(*owner, core::string("Transform")), ScriptingWrapperForObject(owner->GetTransformComponent()));
    // A script is found by its bare class name as well as with its namespace in front.
    EXPECT_EQ(GetComponentByName(*owner, core::string("Receiver")), receiver->Instance());
    EXPECT_EQ(GetComponentByName(*owner, core::string("ScriptingTests.Receiver")), receiver->Instance());
    // An empty name, a class the owner has no component of and an unknown name all give null and
    // do not throw.
    EXPECT_EQ(GetComponentByName(*owner, core::string("")), nullptr);
    EXPECT_EQ(GetComponentByName(*owner, core::string("Camera")), nullptr);
    EXPECT_EQ(GetComponentByName(*owner, core::string("Nothing.Like.This")), nullptr);
}

TEST_F(ScriptMessageTest, AResultListKeepsALargerItemArraySetsTheCountAndBumpsTheVersion)
{
    // A second receiver, so that the search has two results to place in the list.
    Attach(*owner, Script("Receiver"));
    ScriptingObjectPtr list = NewResultList();
    ASSERT_NE(list, nullptr);
    ListLayout& layout = LayoutOf(list);
    ScriptingClassPtr component = GetCoreScriptingClasses().component;
    // Room for five, more than the two results need, so the search has no reason to replace it.
    ScriptingArrayPtr large = ScriptingArrayNew(component, sizeof(ScriptingObjectPtr), 5);
    layout.items = large;
    // Any known starting value would do; the search has to raise it by one, here from 3 to 4. A
    // list's enumerators compare this number to notice changes.
    layout.version = 3;

    const ComponentSearch search = ReceiversInto(list);
    // The results are in the list, so nothing is returned.
    EXPECT_EQ(FindComponentsOfManagedType(search), nullptr);
    EXPECT_EQ(layout.items, large);
    EXPECT_EQ(layout.size, 2);
    EXPECT_EQ(layout.version, 4);
    EXPECT_EQ(*ScriptingArrayObjectAddress(large, 0), receiver->Instance());

    // A shorter array is replaced by one of exactly the result's length.
    layout.items = ScriptingArrayNew(component, sizeof(ScriptingObjectPtr), 1);
    FindComponentsOfManagedType(search);
    EXPECT_EQ(ScriptingArrayLength(layout.items), 2);
    EXPECT_EQ(layout.size, 2);
}

TEST_F(ScriptMessageTest, AReusedResultListClearsItsOldTailAndKeepsItsElementClassWhenGrown)
{
    ScriptingObjectPtr list = NewResultList();
    ASSERT_NE(list, nullptr);
    ListLayout& layout = LayoutOf(list);
    // Deliberately not the Component class, so that the check after growing can tell whether the
    // element class came from the list's old array.
    ScriptingClassPtr objectClass = ScriptingManagerInstance()->CommonClasses().objectClass;
    ScriptingArrayPtr items = ScriptingArrayNew(objectClass, sizeof(ScriptingObjectPtr), 4);
    // The list serves as a filler: any object that is not null will do, as long as a cleared slot
    // can be told from an old one.
    for (size_t i = 0; i < 4; ++i)
        ScriptingArraySetObject(items, i, list);
    layout.items = items;
    // The count is set by hand because the list was never constructed. It marks entries 1 to 3 as
    // the old tail once a single result is written.
    layout.size = 4;

    // One receiver found: the three old entries after it are cleared, the array kept.
    const ComponentSearch search = ReceiversInto(list);
    FindComponentsOfManagedType(search);
    EXPECT_EQ(layout.items, items);
    EXPECT_EQ(layout.size, 1);
    EXPECT_EQ(*ScriptingArrayObjectAddress(items, 0), receiver->Instance());
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(*ScriptingArrayObjectAddress(items, i), nullptr) << i;

    // Twenty more (past the search's in-place room): all found in component order, in a new array of the list's
    // own element class.
    std::vector<ZiviDozavadod*> more;
    for (int i = 0; i < 20; ++i)
        more.push_back(Attach(*owner, Script("Receiver")));
    FindComponentsOfManagedType(search);
    // One receiver from the fixture and twenty new ones make 21, which no longer fits the four
    // slots.
    ASSERT_EQ(layout.size, 21);
    EXPECT_EQ(ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(layout.items)), ScriptingArrayClass(objectClass, 1));
    EXPECT_EQ(*ScriptingArrayObjectAddress(layout.items, 0), receiver->Instance());
    // Entry 0 is the fixture's receiver, so more[i] is expected at i + 1.
    for (size_t i = 0; i < more.size(); ++i)
        EXPECT_EQ(*ScriptingArrayObjectAddress(layout.items, i + 1), more[i]->Instance()) << i;
}

// Declared here by hand. Names with C linkage carry no parameter types, so the linker does not
// notice if a declaration and its definition drift apart; keep them in step.
extern "C" ScriptingObjectPtr GameObject_GetComponent(ScriptingObjectPtr self, ScriptingObjectPtr type);
extern "C" ScriptingObjectPtr GameObject_GetComponentInChildren(ScriptingObjectPtr self, ScriptingObjectPtr type, bool includeInactive);
extern "C" ScriptingObjectPtr GameObject_GetComponentInParent(ScriptingObjectPtr self, ScriptingObjectPtr type);
extern "C" ScriptingObjectPtr GameObject_GetComponentsInternal(ScriptingObjectPtr self, ScriptingObjectPtr type,
                                                              bool useSearchTypeAsArrayType, bool recursive,
                                                              bool includeInactive, bool reverse, ScriptingObjectPtr resultList);

TEST_F(ScriptMessageTest, TheInternalCallsSearchAsTheirSettingsSay)
{
    // owner (active) > hidden (inactive) > its script; the owner's own script found whatever the owner's state.
    GameObject* hidden = Node("hidden");
    static_cast<Transform*>(hidden->GetTransformComponent())->SetParent(static_cast<Transform*>(owner->GetTransformComponent()));
    // The hidden object is never activated, so its script can tell searches that include inactive
    // objects from those that do not.
    ZiviDozavadod* inside = Attach(*hidden, Script("StartOnlyScript"));
    ScriptingObjectPtr self = ScriptingWrapperForObject(owner);
    ScriptingObjectPtr hiddenSelf = ScriptingWrapperForObject(hidden);
    ScriptingObjectPtr receiverType = MessageTypeOf(MessageTestClass("Receiver"));
    ScriptingObjectPtr insideType = MessageTypeOf(MessageTestClass("StartOnlyScript"));

    // Asking an object directly ignores its active state; only the walks through children and
    // parents look at it.
    EXPECT_EQ(GameObject_GetComponent(hiddenSelf, insideType), inside->Instance());
    EXPECT_EQ(GameObject_GetComponentInChildren(self, insideType, false), nullptr);
    EXPECT_EQ(GameObject_GetComponentInChildren(self, insideType, true), inside->Instance());
    // In parents: inactive objects are skipped, the walk goes on to the root.
    EXPECT_EQ(GameObject_GetComponentInParent(hiddenSelf, insideType), nullptr);
    EXPECT_EQ(GameObject_GetComponentInParent(hiddenSelf, receiverType), receiver->Instance());

    // The four flags ask for the searched type as element class, a recursive walk, inactive
    // objects included, and the direction towards the parents. Starting at the hidden object, the
    // walk finds the owner's one receiver.
    ScriptingArrayPtr upwards = reinterpret_cast<ScriptingArrayPtr>(
        GameObject_GetComponentsInternal(hiddenSelf, receiverType, true, true, true, true, nullptr));
    ASSERT_EQ(ScriptingArrayLength(upwards), 1);
    EXPECT_EQ(ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(upwards)), ScriptingArrayClass(MessageTestClass("Receiver"), 1));
    // A null type is refused by every form, with the same exception.
    const std::function<void()> nullTypeCalls[] = {
        [&] { GameObject_GetComponent(self, nullptr); },
        [&] { GameObject_GetComponentInChildren(self, nullptr, true); },
        [&] { GameObject_GetComponentsInternal(self, nullptr, true, false, true, false, nullptr); },
    };
    for (const std::function<void()>& call : nullTypeCalls)
    {
        // Stays empty if the call raises nothing, and the comparison below then fails for that
        // form.
        std::string raised;
        try
        {
            call();
        }
        catch (const CorvanExceptionWrapper& wrapper)
        {
            raised = std::string(wrapper.exception->klass->name) + ": " + corvan::vm::ExceptionMessageUtf8(wrapper.exception);
        }
        EXPECT_EQ(raised, "ArgumentException: Type cannot be null.");
    }
}
