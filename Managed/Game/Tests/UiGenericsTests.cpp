// The UI package's generic utilities over real game objects: the generic dispatch of one handler interface through
// its cached functor, the indexed list, the recycling pool and the change-detecting setters.
#include "Managed/Game/Tests/UiTestSupport.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/CorvanExceptionWrapper.h"
#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/UI/CanvasGroup.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace game_scene_tests
{
namespace
{
using Trace = std::vector<std::string>;
using Uses = decltype(GameTests_Scenes_UiGenericFixture_Instances_Uses());

// The class name and message of what the call raised; empty when it raised nothing.
template <typename Call>
std::pair<std::string, std::string> Raised(Call call)
{
    // An empty class name means that nothing was raised, so a test can compare first with "" to
    // assert success. An exception of another C++ type is not caught here and goes on to the test
    // framework.
    try
    {
        call();
    }
    catch (const CorvanExceptionWrapper& wrapper)
    {
        // Both texts are copied into strings of the result, so they can still be compared after
        // the exception object is out of reach.
        return {wrapper.exception->klass->name, corvan::vm::ExceptionMessageUtf8(wrapper.exception)};
    }
    return {};
}

// The calls go to bodies shared by every reference type, the ones whose names end in _Object. Such
// a body learns its real type argument from the method record passed last, so each helper pairs
// the body with the record of one exact instance. Passing the record of another instance would
// make the same body look for another interface or create another class.
class UiGenericsTest : public GameSceneTest
{
protected:
    static void SetUpTestSuite()
    {
        // A failed assertion returns from this function, so the internal calls are registered only
        // once the runtime has started. This runs once for the suite, so the tests share one
        // runtime.
        ASSERT_TRUE(StartGameScriptingRuntime());
        RegisterInternalCallList();
    }
    void SetUp() override
    {
        // The base set-up comes first. Clearing the trace after it keeps entries from that set-up,
        // or from an earlier test, out of the first Take() of the new test.
        GameSceneTest::SetUp();
        SceneTrace().clear();
        uses = GameTests_Scenes_UiGenericFixture_Instances_Uses();
    }

    // Taking the trace also empties it: a second Take() with no event in between gives an empty
    // trace. Each expected trace therefore covers only the calls made since the previous Take().
    static Trace Take() { return TakeSceneTrace(); }
    static VelmoEngine_GameObject* Wrapper(GameObject* go) { return ManagedGameObject(go); }
    static VelmoEngine_EventSystems_EventDataBase* NewPointer() { return NewPointerEvent(ClassIn("VelmoEngine.UI", "VelmoEngine.EventSystems", "PointerEventData")); }
    static VelmoEngine_EventSystems_HandlerFunction_1_Object* PointerDown()
    {
        // The getter returns the functor under its exact type, while the shared bodies take the
        // _Object form. The cast changes only the static type; the object is the same cached one
        // on every call.
        return reinterpret_cast<VelmoEngine_EventSystems_HandlerFunction_1_Object*>(VelmoEngine_EventSystems_EventDispatch_get_pointerDownHandler(nullptr));
    }

    // The generic forms over IPointerDownHandler, through the exact instances' records.
    bool Send(GameObject* target, VelmoEngine_EventSystems_EventDataBase* record = nullptr)
    {
        // A null target is passed on as a null wrapper, so that the dispatcher's own null handling
        // is reached. A null record is replaced by a new pointer event, so this helper cannot send
        // a null record.
        return VelmoEngine_EventSystems_EventDispatch_SendToHandlers_Object(
            target != nullptr ? Wrapper(target) : nullptr, record != nullptr ? record : NewPointer(), PointerDown(),
            uses.EventDispatch_SendToHandlers_VelmoEngine_EventSystems_IPointerDownHandler_VelmoEngine_GameObject_VelmoEngine_EventSystems_EventDataBase_VelmoEngine_EventSystems_HandlerFunction_1_T);
    }
    VelmoEngine_GameObject* SendUp(VelmoEngine_GameObject* root)
    {
        // The result is the wrapper of the object whose handler took the event, or null when the
        // walk found none. Wrappers are compared by address in the tests.
        return VelmoEngine_EventSystems_EventDispatch_SendUpHierarchy_Object(
            root, NewPointer(), PointerDown(),
            uses.EventDispatch_SendUpHierarchy_VelmoEngine_EventSystems_IPointerDownHandler_VelmoEngine_GameObject_VelmoEngine_EventSystems_EventDataBase_VelmoEngine_EventSystems_HandlerFunction_1_T);
    }
    VelmoEngine_GameObject* FindHandlerObject(VelmoEngine_GameObject* root)
    {
        // No functor and no event record go in, only the root and the method record. The handler
        // interface to look for therefore comes from the record alone.
        return VelmoEngine_EventSystems_EventDispatch_FindHandlerObject_Object(root, uses.EventDispatch_FindHandlerObject_VelmoEngine_EventSystems_IPointerDownHandler);
    }
    bool HasHandler(GameObject* target)
    {
        return VelmoEngine_EventSystems_EventDispatch_HasHandler_Object(Wrapper(target), uses.EventDispatch_HasHandler_VelmoEngine_EventSystems_IPointerDownHandler_VelmoEngine_GameObject);
    }
    GameObject* Child(const char* name, GameObject* parent, const char* probe = nullptr)
    {
        // The new object is not activated here. The tests activate the topmost object after
        // building the hierarchy, and the children are then reached as active ones.
        GameObject* go = Node(name, parent);
        if (probe != nullptr)
            Attach(*go, probe);
        return go;
    }

    // The indexed list of strings and its texts, in order.
    VelmoEngine_UI_IndexedList_1_Object* NewIndexedList()
    {
        // Creating a managed object takes two steps: allocation from the exact class, then the
        // constructor with its own method record. The list must not be used between them, since
        // its inner storage is set up by the constructor.
        auto* list = corvan::vm::NewObject<VelmoEngine_UI_IndexedList_1_Object>(uses.VelmoEngine_UI_IndexedList_1_String);
        VelmoEngine_UI_IndexedList_1_Object_ctor(list, uses.VelmoEngine_UI_IndexedList_1_String_ctor);
        return list;
    }
    // Each call makes a string for itself, so a lookup with a second Text("b") finds an element
    // only because the list compares strings by content and not by address.
    static CorvanObject* Text(const char* text) { return reinterpret_cast<CorvanObject*>(corvan::vm::NewStringFromUtf8(text)); }
    static std::vector<std::string> Texts(VelmoEngine_UI_IndexedList_1_Object* list)
    {
        // The texts are read by position through get_Count and get_Item. They show the order but
        // say nothing about the index table, which is why the tests check IndexOf or
        // ExpectIndicesMatch as well.
        std::vector<std::string> texts;
        for (int32_t i = 0; i < VelmoEngine_UI_IndexedList_1_Object_get_Count(list, nullptr); ++i)
            texts.push_back(corvan::vm::StringToUtf8(reinterpret_cast<ManagedStringHeader*>(VelmoEngine_UI_IndexedList_1_Object_get_Item(list, i, nullptr))));
        return texts;
    }

    // Delegates over the fixture's static methods, as managed code makes them.
    template <typename Delegate>
    static Delegate* DelegateOver(VmClassRecord* delegateClass, const VmMethodRecord* ctor, const VmMethodRecord* target)
    {
        // The delegate is allocated first and then bound through its constructor's record. The
        // target object is null because the bound method is static, and the method itself is
        // passed as the address of its record.
        auto* made = corvan::vm::NewObject<Delegate>(delegateClass);
        corvan::vm::CallMethod<void>(ctor, &made->object, static_cast<CorvanObject*>(nullptr), reinterpret_cast<intptr_t>(target));
        return made;
    }
    System_Comparison_1_Object* Comparison(const VmMethodRecord* target)
    {
        return DelegateOver<System_Comparison_1_Object>(uses.System_Comparison_1_String, uses.System_Comparison_1_String_ctor, target);
    }
    System_Predicate_1_Object* StartsWithA()
    {
        return DelegateOver<System_Predicate_1_Object>(uses.System_Predicate_1_String, uses.System_Predicate_1_String_ctor, uses.UiGenericFixture_StartsWithA);
    }
    VelmoEngine_UI_IndexedList_1_Object* IndexedListOf(std::initializer_list<const char*> texts)
    {
        // The elements go in one by one through Add, which raises on a duplicate, so the texts
        // given must all differ.
        auto* list = NewIndexedList();
        for (const char* text : texts)
            VelmoEngine_UI_IndexedList_1_Object_Add(list, Text(text), nullptr);
        return list;
    }
    // Every element's index answer agrees with its position.
    static void ExpectIndicesMatch(VelmoEngine_UI_IndexedList_1_Object* list)
    {
        // The check goes from position to value and back to position, so a missing or outdated
        // table entry shows up. With the order "c", "b" it needs 0 for "c" and 1 for "b". An entry
        // left behind for a removed value is not seen here; the tests ask Contains or IndexOf for
        // those.
        for (int32_t i = 0; i < VelmoEngine_UI_IndexedList_1_Object_get_Count(list, nullptr); ++i)
            EXPECT_EQ(VelmoEngine_UI_IndexedList_1_Object_IndexOf(list, VelmoEngine_UI_IndexedList_1_Object_get_Item(list, i, nullptr), nullptr), i);
    }
    // The slots of a new array start as null, which TextAt shows as "(null)". That makes a slot
    // nobody wrote to visible in a comparison.
    static ManagedArrayHeader* Strings(int64_t length) { return corvan::vm::NewVectorOf(corvan::vm::CoreClasses().string_class, length); }
    static std::string TextAt(ManagedArrayHeader* array, int32_t i)
    {
        auto* text = corvan::vm::LoadArrayElement<ManagedStringHeader*>(array, i);
        return text != nullptr ? corvan::vm::StringToUtf8(text) : "(null)";
    }

    // Filled again in SetUp for each test. It holds the class and method records of the exact
    // generic instances that the helpers pass on.
    Uses uses{};
};

TEST_F(UiGenericsTest, AnInactiveTargetGetsNothingAndTheSendSaysSo)
{
    // The object is never activated in this test, and that alone makes it ineligible: its probe is
    // attached in the usual way.
    GameObject* inactive = Node("Inactive");
    Attach(*inactive, "UiPressProbe");
    EXPECT_FALSE(Send(inactive));
    EXPECT_FALSE(Send(nullptr));
    EXPECT_FALSE(HasHandler(inactive));
    // One check at the end covers all three calls: neither the sends nor the query may have
    // reached the probe.
    EXPECT_EQ(Take(), Trace{});
}

// The disabled behaviour is skipped, the throwing one is logged and the one after it still runs; the send reports
// that handlers were found.
TEST_F(UiGenericsTest, DisabledHandlersAreSkippedAndAThrowingOneDoesNotStopTheRest)
{
    // The order of attachment matters, since handlers run in that order. The throwing probe is
    // first and the enabled press probe last, so the last entry of the trace can appear only if
    // the send went on after the error.
    GameObject* both = Node("Both");
    Attach(*both, "UiThrowingProbe");
    ZiviDozavadod* disabled = Attach(*both, "UiPressProbe");
    Attach(*both, "UiPressProbe");
    both->Activate();
    // Only one of the two press probes is disabled. If it were called too, the trace would hold
    // "Press.Down:Both" twice.
    disabled->SetEnabled(false);
    CapturedLog log;
    EXPECT_TRUE(Send(both));
    EXPECT_NE(FindLogged(log, "NullReferenceException"), nullptr);
    EXPECT_EQ(Take(), (Trace{"Throwing.Down:Both", "Press.Down:Both"}));
    // One enabled handler is enough for a positive answer, whatever the state of the others.
    EXPECT_TRUE(HasHandler(both));
}

// A null functor raises inside each call: logged per handler, and the send still reports the handlers it found.
TEST_F(UiGenericsTest, ANullFunctorIsLoggedPerHandler)
{
    GameObject* target = Node("Target");
    Attach(*target, "UiPressProbe");
    target->Activate();
    CapturedLog log;
    // The body is called directly here because Send always passes the real functor. The record is
    // still the exact instance's one, so the handler is found and only the call through the
    // functor fails.
    EXPECT_TRUE(VelmoEngine_EventSystems_EventDispatch_SendToHandlers_Object(
        Wrapper(target), NewPointer(), nullptr,
        uses.EventDispatch_SendToHandlers_VelmoEngine_EventSystems_IPointerDownHandler_VelmoEngine_GameObject_VelmoEngine_EventSystems_EventDataBase_VelmoEngine_EventSystems_HandlerFunction_1_T));
    EXPECT_NE(FindLogged(log, "NullReferenceException"), nullptr);
    // The empty trace shows that the error arose before the probe's own method was entered.
    EXPECT_EQ(Take(), Trace{});
}

TEST_F(UiGenericsTest, SendingUpwardsStopsAtTheFirstObjectWithAHandler)
{
    // Three levels are built with the only handler on top. A send from "Leaf" has to pass "Leaf"
    // and "Parent" before "Grandparent" takes it, which shows that the walk climbs more than one
    // step.
    GameObject* grandparent = Node("Grandparent");
    Attach(*grandparent, "UiPressProbe");
    GameObject* parent = Child("Parent", grandparent);
    GameObject* leaf = Child("Leaf", parent);
    grandparent->Activate();
    EXPECT_EQ(SendUp(Wrapper(leaf)), Wrapper(grandparent));
    EXPECT_EQ(Take(), (Trace{"Press.Down:Grandparent"}));
    EXPECT_EQ(FindHandlerObject(Wrapper(leaf)), Wrapper(grandparent));
    // The walk starts with the given object itself, so a root that has a handler is its own
    // answer.
    EXPECT_EQ(FindHandlerObject(Wrapper(grandparent)), Wrapper(grandparent));
    EXPECT_EQ(Take(), Trace{}) << "finding sends nothing";

    // A handler nearer the leaf takes it first, and the walk ends there.
    Attach(*parent, "UiPressProbe");
    EXPECT_EQ(SendUp(Wrapper(leaf)), Wrapper(parent));
    // "Grandparent" still has its probe, so its absence from the trace is what shows that the walk
    // stopped at "Parent".
    EXPECT_EQ(Take(), (Trace{"Press.Down:Parent"}));

    // No handler anywhere, or no root: null, without raising.
    GameObject* lone = Node("Lone");
    // The object is active, so the null results below come from the lack of a handler and not from
    // an inactive object.
    lone->Activate();
    EXPECT_EQ(SendUp(Wrapper(lone)), nullptr);
    EXPECT_EQ(SendUp(nullptr), nullptr);
    EXPECT_EQ(FindHandlerObject(nullptr), nullptr);
    EXPECT_EQ(FindHandlerObject(Wrapper(lone)), nullptr);
}

TEST_F(UiGenericsTest, TheChainBuilderListsTheRootAndItsAncestorsNearestFirst)
{
    GameObject* top = Node("Top");
    GameObject* middle = Child("Middle", top);
    GameObject* leaf = Child("Leaf", middle);
    top->Activate();
    // The list is made as a list of transforms and then used through two pointers to the same
    // object: the _Object form for the shared list methods and the exact form for the builder.
    // Reading chain->_size therefore shows what the builder did through typed.
    auto* chain = corvan::vm::NewObject<System_Collections_Generic_List_1_Object>(uses.System_Collections_Generic_List_1_VelmoEngine_Transform);
    System_Collections_Generic_List_1_Object_ctor_0(chain, nullptr);
    auto* typed = reinterpret_cast<System_Collections_Generic_List_1_VelmoEngine_Transform*>(chain);
    VelmoEngine_EventSystems_EventDispatch_BuildEventChain(Wrapper(leaf), typed, nullptr);
    // This must stop the test on failure, because the loop below reads items 0 to 2.
    ASSERT_EQ(chain->_size, 3);
    const GameObject* expected[] = {leaf, middle, top};
    for (int32_t i = 0; i < 3; ++i)
    {
        auto* transform = reinterpret_cast<VelmoEngine_Transform*>(System_Collections_Generic_List_1_Object_get_Item(chain, i, nullptr));
        // The chain holds transforms, so each is led back to its game object before the
        // comparison. The expected order is leaf, middle, top: the root itself is the first item.
        EXPECT_EQ(VelmoEngine_Component_get_gameObject(corvan::vm::AsBase<VelmoEngine_Component>(transform), nullptr), Wrapper(const_cast<GameObject*>(expected[i]))) << i;
    }
    // It empties the list first; a null root leaves it empty; a null list raises.
    VelmoEngine_EventSystems_EventDispatch_BuildEventChain(nullptr, typed, nullptr);
    // The list held three items from the call before, so a size of 0 shows that it was emptied
    // even though there was no root to walk from.
    EXPECT_EQ(chain->_size, 0);
    EXPECT_EQ(Raised([&] { VelmoEngine_EventSystems_EventDispatch_BuildEventChain(Wrapper(leaf), nullptr, nullptr); }).first, "NullReferenceException");
}

TEST_F(UiGenericsTest, CollectingAppendsTheEligibleHandlersAndRefusesANullList)
{
    GameObject* target = Node("Target");
    Attach(*target, "UiPressProbe");
    Attach(*target, "UiHoverProbe");
    Attach(*target, "UiThrowingProbe");
    target->Activate();
    auto* results = corvan::vm::NewObject<System_Collections_Generic_List_1_Object>(uses.System_Collections_Generic_List_1_VelmoEngine_EventSystems_IEventHandler);
    System_Collections_Generic_List_1_Object_ctor_0(results, nullptr);
    auto* typed = reinterpret_cast<System_Collections_Generic_List_1_VelmoEngine_EventSystems_IEventHandler*>(results);
    const VmMethodRecord* collect = uses.EventDispatch_CollectHandlers_VelmoEngine_EventSystems_IPointerDownHandler;
    // Three probes are attached but only two implement the interface named by the record, so the
    // size becomes 2. The second call leaves those in place and adds the same two again, 2 + 2 =
    // 4. A caller that reuses a list must clear it first.
    VelmoEngine_EventSystems_EventDispatch_CollectHandlers_Object(Wrapper(target), typed, collect);
    EXPECT_EQ(results->_size, 2) << "the press and the throwing probe, not the hover probe";
    VelmoEngine_EventSystems_EventDispatch_CollectHandlers_Object(Wrapper(target), typed, collect);
    EXPECT_EQ(results->_size, 4) << "appended, not replaced";
    std::string raisedClass, paramName;
    // Raised gives back only the class name and the message. The parameter name has to be read
    // from the exception object, so the exception is caught here instead.
    try
    {
        VelmoEngine_EventSystems_EventDispatch_CollectHandlers_Object(Wrapper(target), nullptr, collect);
    }
    catch (const CorvanExceptionWrapper& wrapper)
    {
        raisedClass = wrapper.exception->klass->name;
        // The cast is right for ArgumentException and the classes derived from it, such as the
        // expected ArgumentNullException.
        paramName = corvan::vm::StringToUtf8(System_ArgumentException_get_ParamName(reinterpret_cast<System_ArgumentException*>(wrapper.exception), nullptr));
    }
    EXPECT_EQ(raisedClass, "ArgumentNullException");
    EXPECT_EQ(paramName, "results");
}

// The record's class is checked before a handler's method is called: a wrong one raises naming both classes.
TEST_F(UiGenericsTest, RequiringAnotherEventDataClassRaisesNamingBoth)
{
    VelmoEngine_EventSystems_EventDataBase* pointer = NewPointer();
    // The record fixes AxisEventData as the required class, while the object passed is a
    // PointerEventData. Both derive from the common event data class, so only a check at run time
    // can tell them apart.
    const VmMethodRecord* requireAxis = uses.EventDispatch_RequireEventData_VelmoEngine_EventSystems_AxisEventData;
    const auto raised = Raised([&] { VelmoEngine_EventSystems_EventDispatch_RequireEventData_Object(pointer, requireAxis); });
    EXPECT_EQ(raised.first, "ArgumentException");
    // The message is searched for each full name, namespace included, and not compared as a whole,
    // so its other wording can change without breaking the test.
    EXPECT_NE(raised.second.find("VelmoEngine.EventSystems.PointerEventData"), std::string::npos) << raised.second;
    EXPECT_NE(raised.second.find("VelmoEngine.EventSystems.AxisEventData"), std::string::npos) << raised.second;
    // A null record fails with the null reference error, before there is a class to compare or to
    // name.
    EXPECT_EQ(Raised([&] { VelmoEngine_EventSystems_EventDispatch_RequireEventData_Object(nullptr, requireAxis); }).first, "NullReferenceException");

    // Through a send the wrong record reaches the handler's functor, whose error is logged; the handler is not called.
    GameObject* target = Node("Target");
    Attach(*target, "UiPressProbe");
    target->Activate();
    // Only the class of this record matters, since the check rejects it before any of its fields
    // are used. It is allocated without running a constructor.
    auto* axis = corvan::vm::NewObject<VelmoEngine_EventSystems_AxisEventData>(ClassIn("VelmoEngine.UI", "VelmoEngine.EventSystems", "AxisEventData"));
    CapturedLog log;
    // The send still answers true: the result tells whether handlers were found, not whether their
    // calls succeeded.
    EXPECT_TRUE(Send(target, corvan::vm::AsBase<VelmoEngine_EventSystems_EventDataBase>(axis)));
    EXPECT_NE(FindLogged(log, "ArgumentException"), nullptr);
    EXPECT_EQ(Take(), Trace{});
}

TEST_F(UiGenericsTest, TheIndexedListRemovesByMovingTheLastElementIntoTheGap)
{
    auto* list = NewIndexedList();
    CorvanObject* a = Text("a");
    CorvanObject* b = Text("b");
    CorvanObject* c = Text("c");
    for (CorvanObject* item : {a, b, c})
        VelmoEngine_UI_IndexedList_1_Object_Add(list, item, nullptr);
    // Before the call the indices are a = 0, b = 1, c = 2. Removing index 0 moves the last element
    // there and shortens the list, which gives "c", "b". Only the moved element gets a new index,
    // and b keeps 1. The order of the list is not preserved by a removal.
    VelmoEngine_UI_IndexedList_1_Object_RemoveAt(list, 0, nullptr);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(VelmoEngine_UI_IndexedList_1_Object_IndexOf(list, c, nullptr), 0);
    EXPECT_EQ(VelmoEngine_UI_IndexedList_1_Object_IndexOf(list, b, nullptr), 1);
    // The removed value must leave the index table too, otherwise it would still be reported at
    // its old place.
    EXPECT_EQ(VelmoEngine_UI_IndexedList_1_Object_IndexOf(list, a, nullptr), -1);
    EXPECT_FALSE(VelmoEngine_UI_IndexedList_1_Object_Contains(list, a, nullptr));

    // Removing the last one moves nothing; removing an absent one is false.
    EXPECT_TRUE(VelmoEngine_UI_IndexedList_1_Object_Remove(list, b, nullptr));
    EXPECT_FALSE(VelmoEngine_UI_IndexedList_1_Object_Remove(list, b, nullptr));
    // b was the last element, at index 1, so no other element had to take its place and c keeps
    // index 0.
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"c"}));
    EXPECT_EQ(VelmoEngine_UI_IndexedList_1_Object_IndexOf(list, c, nullptr), 0);

    // A value already present makes AddUnique answer false, where Add raises for the same case. A
    // value removed earlier, like a, can come back and is put at the end, here at index 1.
    EXPECT_FALSE(VelmoEngine_UI_IndexedList_1_Object_AddUnique(list, c, nullptr));
    EXPECT_TRUE(VelmoEngine_UI_IndexedList_1_Object_AddUnique(list, a, nullptr));
    EXPECT_EQ(VelmoEngine_UI_IndexedList_1_Object_IndexOf(list, a, nullptr), 1);
    VelmoEngine_UI_IndexedList_1_Object_Clear(list, nullptr);
    EXPECT_EQ(VelmoEngine_UI_IndexedList_1_Object_get_Count(list, nullptr), 0);
    // A count of 0 covers only the element order. Asking for c checks that the index table was
    // cleared with it.
    EXPECT_FALSE(VelmoEngine_UI_IndexedList_1_Object_Contains(list, c, nullptr));
}

// Every refused change leaves both the order and the index table as they were.
TEST_F(UiGenericsTest, TheIndexedListRefusesInsertionDuplicatesAndAValueHeldElsewhere)
{
    auto* list = NewIndexedList();
    CorvanObject* a = Text("a");
    CorvanObject* b = Text("b");
    VelmoEngine_UI_IndexedList_1_Object_Add(list, a, nullptr);
    VelmoEngine_UI_IndexedList_1_Object_Add(list, b, nullptr);

    // "x" is not in the list, so the refusal comes from the insertion itself and not from the
    // duplicate rule. The set_Item call further down is refused because b already sits at index 1
    // and would then be held at 0 as well.
    EXPECT_EQ(Raised([&] { VelmoEngine_UI_IndexedList_1_Object_Insert(list, 0, Text("x"), nullptr); }).first, "NotSupportedException");
    EXPECT_EQ(Raised([&] { VelmoEngine_UI_IndexedList_1_Object_Add(list, a, nullptr); }).first, "ArgumentException");
    EXPECT_EQ(Raised([&] { VelmoEngine_UI_IndexedList_1_Object_set_Item(list, 0, b, nullptr); }).first, "ArgumentException");
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(VelmoEngine_UI_IndexedList_1_Object_IndexOf(list, a, nullptr), 0);
    EXPECT_EQ(VelmoEngine_UI_IndexedList_1_Object_IndexOf(list, b, nullptr), 1);

    // Setting a new value replaces the old one in both; the same value at its own index changes nothing.
    CorvanObject* c = Text("c");
    // The first call turns "a", "b" into "c", "b" and drops a from the table. The second sets b at
    // index 1, where it already is, and is accepted, although setting b at index 0 was refused
    // above.
    VelmoEngine_UI_IndexedList_1_Object_set_Item(list, 0, c, nullptr);
    VelmoEngine_UI_IndexedList_1_Object_set_Item(list, 1, b, nullptr);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"c", "b"}));
    EXPECT_EQ(VelmoEngine_UI_IndexedList_1_Object_IndexOf(list, c, nullptr), 0);
    EXPECT_FALSE(VelmoEngine_UI_IndexedList_1_Object_Contains(list, a, nullptr));
    EXPECT_FALSE(VelmoEngine_UI_IndexedList_1_Object_get_IsReadOnly(list, nullptr));
}

TEST_F(UiGenericsTest, ThePoolCountsWhatItCreatesAndHandsBackTheLastReleased)
{
    // The pool runs the bodies shared by all reference types while its elements are lists of
    // integers. The constructor's two middle arguments are null, and the pool has to work without
    // them.
    auto* pool = corvan::vm::NewObject<VelmoEngine_UI_RecyclingPool_1_Object>(uses.VelmoEngine_UI_RecyclingPool_1_System_Collections_Generic_List_1_Int32);
    VelmoEngine_UI_RecyclingPool_1_Object_ctor(pool, nullptr, nullptr, uses.VelmoEngine_UI_RecyclingPool_1_System_Collections_Generic_List_1_Int32_ctor);
    const VmMethodRecord* get = uses.VelmoEngine_UI_RecyclingPool_1_System_Collections_Generic_List_1_Int32_Get;
    const VmMethodRecord* release = uses.VelmoEngine_UI_RecyclingPool_1_System_Collections_Generic_List_1_Int32_Release;
    // The pool starts empty, so both Get calls create an object: created 2, active 2, inactive 0.
    CorvanObject* first = VelmoEngine_UI_RecyclingPool_1_Object_Get(pool, get);
    CorvanObject* second = VelmoEngine_UI_RecyclingPool_1_Object_Get(pool, get);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_STREQ(first->klass->name, "List`1") << "made as the instance's own element class";
    EXPECT_EQ(VelmoEngine_UI_RecyclingPool_1_Object_get_createdCount(pool, nullptr), 2);
    EXPECT_EQ(VelmoEngine_UI_RecyclingPool_1_Object_get_activeCount(pool, nullptr), 2);

    VelmoEngine_UI_RecyclingPool_1_Object_Release(pool, first, release);
    EXPECT_EQ(VelmoEngine_UI_RecyclingPool_1_Object_get_inactiveCount(pool, nullptr), 1);
    // The release put first on top of the free objects, so the next Get returns that same object
    // and the created count stays at 2.
    EXPECT_EQ(VelmoEngine_UI_RecyclingPool_1_Object_Get(pool, get), first);
    EXPECT_EQ(VelmoEngine_UI_RecyclingPool_1_Object_get_createdCount(pool, nullptr), 2) << "reused, not created";

    // The object on top released again is logged and kept once, so two later Gets never share it.
    VelmoEngine_UI_RecyclingPool_1_Object_Release(pool, second, release);
    {
        // The capture lives in its own block, so it counts only what the repeated release logs:
        // exactly one entry.
        CapturedLog log;
        VelmoEngine_UI_RecyclingPool_1_Object_Release(pool, second, release);
        EXPECT_EQ(log.entries.size(), 1u);
    }
    EXPECT_EQ(VelmoEngine_UI_RecyclingPool_1_Object_get_inactiveCount(pool, nullptr), 1);
    EXPECT_EQ(VelmoEngine_UI_RecyclingPool_1_Object_Get(pool, get), second);
    // The first Get took second and emptied the pool, so this one has to create a new object, and
    // the created count goes from 2 to 3. Had the pool kept second twice, this call would have
    // returned it again to another user.
    EXPECT_NE(VelmoEngine_UI_RecyclingPool_1_Object_Get(pool, get), second);
    EXPECT_EQ(VelmoEngine_UI_RecyclingPool_1_Object_get_createdCount(pool, nullptr), 3);
}

// A handler list the dispatcher's pool hands out is empty, however full it went back.
TEST_F(UiGenericsTest, TheDispatchersHandlerListsComeBackEmpty)
{
    GameObject* target = Node("Target");
    Attach(*target, "UiPressProbe");
    Attach(*target, "UiPressProbe");
    target->Activate();
    // Two probes and two sends give four entries. If the second send got the first one's list back
    // unemptied, it would find 2 old and 2 new handlers and the trace would hold six.
    EXPECT_TRUE(Send(target));
    EXPECT_TRUE(Send(target));
    EXPECT_EQ(Take(), (Trace{"Press.Down:Target", "Press.Down:Target", "Press.Down:Target", "Press.Down:Target"})) << "two handlers a send, never stale ones";
}

TEST_F(UiGenericsTest, RecordSettersCompareEveryMemberAndStoreTheWholeRecord)
{
    // The second case differs from its stored value only in the last member and the third only in
    // the first, so a comparison that skipped either end would be caught.
    const struct
    {
        VelmoEngine_Color stored, assigned;
        bool changed;
    } cases[] = {
        {{0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f}, false},
        {{0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.5f}, true},
        {{0.1f, 0.2f, 0.3f, 0.4f}, {0.9f, 0.2f, 0.3f, 0.4f}, true},
        {{std::nanf(""), 0, 0, 1}, {std::nanf(""), 0, 0, 1}, false},  // the default comparer: NaN equals NaN
    };
    for (const auto& c : cases)
    {
        VelmoEngine_Color field = c.stored;
        EXPECT_EQ(VelmoEngine_UI_PropertySetter_SetValueIfChanged_Color(&field, c.assigned, nullptr), c.changed);
        const VelmoEngine_Color expected = c.changed ? c.assigned : c.stored;
        // The bytes are compared because NaN is not equal to itself under the == operator, which
        // would fail the last case even with an untouched field. Comparing the whole record also
        // shows that a change stores all members, not just the one that differs.
        EXPECT_EQ(std::memcmp(&field, &expected, sizeof field), 0);
    }
    VelmoEngine_Vector3 at{1, 2, 3};
    EXPECT_FALSE(VelmoEngine_UI_PropertySetter_SetValueIfChanged_Vector3(&at, VelmoEngine_Vector3{1, 2, 3}, nullptr));
    // Only z differs here, and only x in the Vector2 case below, so a single differing member must
    // be enough to report a change.
    EXPECT_TRUE(VelmoEngine_UI_PropertySetter_SetValueIfChanged_Vector3(&at, VelmoEngine_Vector3{1, 2, 4}, nullptr));
    EXPECT_EQ(at.z, 4.0f);
    VelmoEngine_Vector2 size{1, 2};
    EXPECT_TRUE(VelmoEngine_UI_PropertySetter_SetValueIfChanged_Vector2(&size, VelmoEngine_Vector2{0, 2}, nullptr));
    EXPECT_EQ(size.x, 0.0f);
}

// Engine objects compare by the engine's equality: a destroyed one equals null.
TEST_F(UiGenericsTest, ReferenceSettersUseTheStoredObjectsOwnEquality)
{
    CorvanObject* field = nullptr;
    EXPECT_FALSE(VelmoEngine_UI_PropertySetter_SetReferenceIfChanged(&field, nullptr, nullptr)) << "null over null";

    GameObject* doomed = Node("Doomed");
    // The wrapper is fetched before the destruction because the game object may not be used after
    // it. The managed wrapper is still there afterwards and stands for a destroyed object.
    CorvanObject* destroyed = reinterpret_cast<CorvanObject*>(Wrapper(doomed));
    DestroyGameObjectHierarchy(*doomed);
    // The stored value decides how the two are compared. With null stored there is no object to
    // ask, so a destroyed object counts as a change. The other way round the destroyed object is
    // the stored one, its equality says that it equals null, and the setter reports no change and
    // keeps it. Swapping the two sides would turn both results around.
    EXPECT_TRUE(VelmoEngine_UI_PropertySetter_SetReferenceIfChanged(&field, destroyed, nullptr)) << "a destroyed object over null is stored";
    EXPECT_EQ(field, destroyed);
    EXPECT_FALSE(VelmoEngine_UI_PropertySetter_SetReferenceIfChanged(&field, nullptr, nullptr)) << "null over a destroyed object";
    EXPECT_EQ(field, destroyed) << "kept";

    GameObject* live = Node("Live");
    CorvanObject* other = reinterpret_cast<CorvanObject*>(Wrapper(live));
    // A live object does not equal the destroyed one still in the field, so it replaces it.
    // Setting the same object again then changes nothing.
    EXPECT_TRUE(VelmoEngine_UI_PropertySetter_SetReferenceIfChanged(&field, other, nullptr));
    EXPECT_FALSE(VelmoEngine_UI_PropertySetter_SetReferenceIfChanged(&field, other, nullptr));
    EXPECT_EQ(field, other);
}
// After a sort every element's index answer is its new position, and the rest of the list's operations still agree.
TEST_F(UiGenericsTest, SortingTheIndexedListKeepsEveryIndexLookupRight)
{
    auto* list = IndexedListOf({"d", "b", "e", "a", "c"});
    VelmoEngine_UI_IndexedList_1_Object_Sort(list, Comparison(uses.UiGenericFixture_CompareOrdinal), nullptr);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    ExpectIndicesMatch(list);
    // After the sort the last element is "e", at index 4. It moves to index 0, which gives "e",
    // "b", "c", "d". A removal that worked from indices older than the sort would move or drop the
    // wrong element.
    VelmoEngine_UI_IndexedList_1_Object_RemoveAt(list, 0, nullptr);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"e", "b", "c", "d"})) << "removal after a sort moves the new last element";
    ExpectIndicesMatch(list);
    EXPECT_EQ(Raised([&] { VelmoEngine_UI_IndexedList_1_Object_Sort(list, nullptr, nullptr); }).first, "ArgumentNullException");
    // A refused sort must also leave the index table in step with the order.
    ExpectIndicesMatch(list);
}

// A comparison that raises part way (the list's sort then holds one element aside, with another written twice)
// leaves the order from before, every element once, and the index table matching it.
TEST_F(UiGenericsTest, AComparisonThatRaisesMidSortLeavesTheListAsItWas)
{
    // The counter is a static field of the managed fixture class, so its value carries over from
    // one sort to the next. It has to be set before each sort that uses CompareRaising.
    auto* statics = corvan::vm::StaticFieldsOf<GameTests_Scenes_UiGenericFixture_StaticFields>(uses.UiGenericFixture);
    // In a reversed list of eight, every element has to move: position i goes to 7 - i. Any
    // half-done work left by a failed sort therefore shows in the order.
    const std::vector<std::string> order{"h", "g", "f", "e", "d", "c", "b", "a"};
    // Each budget has to run out before the sort is done, or nothing would be raised. The
    // different values interrupt it at different stages, with 0 stopping it at the first
    // comparison.
    for (int32_t budget : {0, 3, 7, 12})
    {
        // A new list for each budget keeps the result of one interrupted sort from affecting the
        // next.
        auto* list = IndexedListOf({"h", "g", "f", "e", "d", "c", "b", "a"});
        statics->comparisonsLeft = budget;
        EXPECT_EQ(Raised([&] { VelmoEngine_UI_IndexedList_1_Object_Sort(list, Comparison(uses.UiGenericFixture_CompareRaising), nullptr); }).first,
                  "InvalidOperationException") << budget;
        EXPECT_EQ(Texts(list), order) << budget;
        ExpectIndicesMatch(list);
    }
    // With comparisons enough it sorts.
    auto* list = IndexedListOf({"h", "g", "f", "e", "d", "c", "b", "a"});
    // Comparing each of the eight elements with each of the other seven takes 8 * 7 = 56
    // comparisons, so 1000 leaves ample room.
    statics->comparisonsLeft = 1000;
    VelmoEngine_UI_IndexedList_1_Object_Sort(list, Comparison(uses.UiGenericFixture_CompareRaising), nullptr);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h"}));
    ExpectIndicesMatch(list);
}

TEST_F(UiGenericsTest, RemoveAllTestsTheElementMovedIntoEachGap)
{
    // "a2" is last and moves into "a1"'s place when that goes: it must be tested there too.
    auto* list = IndexedListOf({"a1", "b", "c", "a3", "a2"});
    // Index 0 holds "a1", then "a2", then "a3", and then "c", which stays. Each removal brings the
    // last element to index 0, so the index may move on only when the element there is kept.
    // Moving on after every test would leave "a2" in the list.
    VelmoEngine_UI_IndexedList_1_Object_RemoveAll(list, StartsWithA(), nullptr);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"c", "b"}));
    ExpectIndicesMatch(list);
    // The lookups use new strings, so they also show that the entries of the removed texts are
    // gone by content.
    EXPECT_FALSE(VelmoEngine_UI_IndexedList_1_Object_Contains(list, Text("a2"), nullptr));
    EXPECT_EQ(VelmoEngine_UI_IndexedList_1_Object_IndexOf(list, Text("a1"), nullptr), -1);
    EXPECT_TRUE(VelmoEngine_UI_IndexedList_1_Object_Contains(list, Text("b"), nullptr));

    // Nothing matching removes nothing; an empty list never asks; a missing predicate raises once there is an element.
    VelmoEngine_UI_IndexedList_1_Object_RemoveAll(list, StartsWithA(), nullptr);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"c", "b"}));
    // The error comes from calling the missing predicate on the first element, so it is a null
    // reference error. Sort, in contrast, reports its missing comparison as a null argument.
    EXPECT_EQ(Raised([&] { VelmoEngine_UI_IndexedList_1_Object_RemoveAll(list, nullptr, nullptr); }).first, "NullReferenceException");
    auto* empty = IndexedListOf({});
    // The empty class name from Raised means that the call finished without an error.
    EXPECT_EQ(Raised([&] { VelmoEngine_UI_IndexedList_1_Object_RemoveAll(empty, nullptr, nullptr); }).first, "");
}

TEST_F(UiGenericsTest, CopyingTheIndexedListWritesAtTheOffsetOrNothingAtAll)
{
    auto* list = IndexedListOf({"a", "b", "c"});
    ManagedArrayHeader* roomy = Strings(5);
    // Three elements at offset 2 fill slots 2 to 4, and 2 + 3 = 5 is exactly the length, so the
    // tightest fit is accepted.
    VelmoEngine_UI_IndexedList_1_Object_CopyTo(list, roomy, 2, nullptr);
    EXPECT_EQ((std::vector<std::string>{TextAt(roomy, 0), TextAt(roomy, 1), TextAt(roomy, 2), TextAt(roomy, 3), TextAt(roomy, 4)}),
              (std::vector<std::string>{"(null)", "(null)", "a", "b", "c"}));

    // The copy needs offset + 3 slots. In the first row 0 + 3 is more than 2. In the second the
    // array is longer than the list, but 2 + 3 is more than 4. The third has room enough, so only
    // the negative offset can be the reason, and it raises another class.
    const struct
    {
        const char* what;
        int64_t length;
        int32_t at;
        const char* raised;
    } refusals[] = {
        {"one short", 2, 0, "ArgumentException"},
        {"room only after the offset's end", 4, 2, "ArgumentException"},
        {"a negative offset", 5, -1, "ArgumentOutOfRangeException"},
    };
    for (const auto& r : refusals)
    {
        // Each row gets a new array of nulls. The loop below then shows that the room was checked
        // before the first element was copied, because a late check would leave some slots filled.
        ManagedArrayHeader* array = Strings(r.length);
        EXPECT_EQ(Raised([&] { VelmoEngine_UI_IndexedList_1_Object_CopyTo(list, array, r.at, nullptr); }).first, r.raised) << r.what;
        for (int32_t i = 0; i < int32_t(r.length); ++i)
            EXPECT_EQ(TextAt(array, i), "(null)") << r.what << ": nothing written";
    }
    EXPECT_EQ(Raised([&] { VelmoEngine_UI_IndexedList_1_Object_CopyTo(list, nullptr, 0, nullptr); }).first, "ArgumentNullException");
    // An offset equal to the array's length is allowed when there is nothing to copy. The call is
    // not wrapped in Raised, so an error would leave the test body and fail it.
    VelmoEngine_UI_IndexedList_1_Object_CopyTo(IndexedListOf({}), Strings(0), 0, nullptr);  // an empty list into an empty array
}

// Neither enumerator is offered: both raise the not-implemented error, the non-generic one through the generic one.
TEST_F(UiGenericsTest, EnumeratingTheIndexedListIsRefused)
{
    auto* list = IndexedListOf({"a"});
    const auto generic = Raised([&] { VelmoEngine_UI_IndexedList_1_Object_GetEnumerator(list, nullptr); });
    EXPECT_EQ(generic.first, "NotImplementedException");
    EXPECT_FALSE(generic.second.empty());
    // The whole pair is compared, so the message has to match as well as the class.
    EXPECT_EQ(Raised([&] { VelmoEngine_UI_IndexedList_1_Object_GetObjectEnumerator(list, nullptr); }), generic);
}

// Each element type has a pool of its own; a released list comes back empty and is the one handed out next.
TEST_F(UiGenericsTest, TheSharedListPoolHandsOutEmptyListsAndReusesReleasedOnes)
{
    // No pool object appears in the calls below: the record alone selects the pool of its element
    // type. Such a pool is shared by all users of that type, so the checks compare the identity of
    // lists and do not count created ones.
    const VmMethodRecord* get = uses.VelmoEngine_UI_SharedListPool_1_VelmoEngine_Component_Get;
    const VmMethodRecord* release = uses.VelmoEngine_UI_SharedListPool_1_VelmoEngine_Component_Release;
    System_Collections_Generic_List_1_Object* first = VelmoEngine_UI_SharedListPool_1_Object_Get(get);
    System_Collections_Generic_List_1_Object* second = VelmoEngine_UI_SharedListPool_1_Object_Get(get);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    // A generic_class that is not null marks a class made from a generic definition with a type
    // argument filled in.
    EXPECT_NE(first->object.klass->generic_class, nullptr) << "made as the instance's own list class";
    GameObject* holder = Node("Holder");
    System_Collections_Generic_List_1_Object_Add(first, reinterpret_cast<CorvanObject*>(Wrapper(holder)), nullptr);
    System_Collections_Generic_List_1_Object_Add(first, reinterpret_cast<CorvanObject*>(Wrapper(holder)), nullptr);
    VelmoEngine_UI_SharedListPool_1_Object_Release(first, release);
    // The list held two elements before the release. It is read through the pointer kept by the
    // test, before the next Get, so the emptying is seen to happen on release and not when the
    // list is handed out.
    EXPECT_EQ(first->_size, 0) << "emptied on release, so it keeps nothing alive";
    System_Collections_Generic_List_1_Object* again = VelmoEngine_UI_SharedListPool_1_Object_Get(get);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->_size, 0);

    // Another element type's pool does not hand out these lists.
    System_Collections_Generic_List_1_Object* other = VelmoEngine_UI_SharedListPool_1_Object_Get(uses.VelmoEngine_UI_SharedListPool_1_VelmoEngine_Transform_Get);
    // This is also the first of the two releases of second: the block below releases it again
    // while it is the newest list in the pool.
    VelmoEngine_UI_SharedListPool_1_Object_Release(second, release);
    EXPECT_NE(other, second);
    EXPECT_NE(other->object.klass, second->object.klass);

    // The pool's newest list released again is logged and kept once: two later Gets never share it.
    {
        CapturedLog log;
        VelmoEngine_UI_SharedListPool_1_Object_Release(second, release);
        EXPECT_EQ(log.entries.size(), 1u);
    }
    EXPECT_EQ(VelmoEngine_UI_SharedListPool_1_Object_Get(get), second);
    // The Get before this one took second out of the pool. A list kept twice would be returned
    // here once more, and two users would then write into the same list.
    EXPECT_NE(VelmoEngine_UI_SharedListPool_1_Object_Get(get), second);

    // No list is refused by the release callback and never kept.
    EXPECT_EQ(Raised([&] { VelmoEngine_UI_SharedListPool_1_Object_Release(nullptr, release); }).first, "NullReferenceException");
    // If the refused null had been kept, it would be the newest entry and this Get would return
    // it.
    EXPECT_NE(VelmoEngine_UI_SharedListPool_1_Object_Get(get), nullptr);
}

// The lookup's live component is returned and nothing is added; without one a component is added once.
TEST_F(UiGenericsTest, FindOrAddComponentAddsOnlyWhenTheObjectHasNone)
{
    // The record fixes the component type: the same shared body looks for, and adds, a CanvasGroup
    // because of it.
    const VmMethodRecord* findOrAdd = uses.Dropdown_FindOrAddComponent_VelmoEngine_CanvasGroup;
    GameObject* with = Node("With");
    UI::CanvasGroup* group = AddNative<UI::CanvasGroup>(*with);
    // The count is taken after the group was added, so it already includes it and must not change
    // during the call.
    const size_t count = with->GetComponentCount();
    // The two sides have different static types, so they are compared as plain addresses. Being
    // equal means that the call returned the wrapper of the existing component and not one of a
    // second component.
    EXPECT_EQ(static_cast<void*>(VelmoEngine_UI_Dropdown_FindOrAddComponent_Object(Wrapper(with), findOrAdd)),
              static_cast<void*>(ScriptingWrapperForObject(group)));
    EXPECT_EQ(with->GetComponentCount(), count) << "nothing added";

    GameObject* without = Node("Without");
    // The object may have components from the start, so the checks use the difference to this
    // count and not a fixed number.
    const size_t before = without->GetComponentCount();
    CorvanObject* added = VelmoEngine_UI_Dropdown_FindOrAddComponent_Object(Wrapper(without), findOrAdd);
    ASSERT_NE(added, nullptr);
    EXPECT_STREQ(added->klass->name, "CanvasGroup");
    EXPECT_EQ(without->GetComponentCount(), before + 1);
    // The second call has to return the component added by the first one, which keeps the count at
    // before + 1 and not before + 2.
    EXPECT_EQ(VelmoEngine_UI_Dropdown_FindOrAddComponent_Object(Wrapper(without), findOrAdd), added) << "found the second time";
    EXPECT_EQ(without->GetComponentCount(), before + 1);

    // A destroyed or missing object: the lookup's null reference error, nothing made.
    GameObject* doomed = Node("Doomed");
    // The wrapper is taken while the object still exists. After the destruction it is a reference
    // that is not null but has no live object behind it, and it must give the same error as a
    // plain null.
    VelmoEngine_GameObject* destroyed = Wrapper(doomed);
    DestroyGameObjectHierarchy(*doomed);
    EXPECT_EQ(Raised([&] { VelmoEngine_UI_Dropdown_FindOrAddComponent_Object(destroyed, findOrAdd); }).first, "NullReferenceException");
    EXPECT_EQ(Raised([&] { VelmoEngine_UI_Dropdown_FindOrAddComponent_Object(nullptr, findOrAdd); }).first, "NullReferenceException");
}
} // namespace
} // namespace game_scene_tests
