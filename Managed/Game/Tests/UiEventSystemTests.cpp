// The UI event system over real game objects: an event system with its standalone (or touch) input module and a test
// raycaster that hits the objects the test places under the pointer; touches, the mouse, the navigation axes and
// buttons are the test's, fed through the module's input source, and the unscaled clock and the cursor through the
// engine's calls.
#include "Managed/Game/Tests/UiTestSupport.h"
#include "Managed/GameTests/UiFakeInput.h"
#include "Managed/GameTests/UiFixtureHits.h"

#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/include/codegen/CorvanExceptionWrapper.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Scripting/ComponentClassRecord.h"
#include "Runtime/UI/Bindings/EventComponentBindings.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>

namespace game_scene_tests
{
namespace
{
using Trace = std::vector<std::string>;

struct Clock
{
    float unscaledTime = 0.0f;
    int32_t lockState = 0;
};
Clock& TheClock()
{
    static Clock s_Clock;
    return s_Clock;
}
float UnscaledTime() { return TheClock().unscaledTime; }
int32_t LockState() { return TheClock().lockState; }

VelmoEngine_Touch Touch(int32_t id, VelmoEngine_TouchPhase phase, float x, float y, VelmoEngine_TouchType type = VelmoEngine_TouchType_Direct)
{
    VelmoEngine_Touch touch{};
    touch.fingerIdentifier = id;
    touch.touchPhase = phase;
    touch.screenPosition = VelmoEngine_Vector2{x, y};
    touch.touchKind = type;
    return touch;
}

// Objects are placed in columns 100 pixels wide: whatever the test put at column x / 100 is under the pointer, front-most first.
class UiEventSystemTest : public GameSceneTest
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(StartGameScriptingRuntime());
        RegisterInternalCallList();
        RegisterSharedUnscaledTime(&UnscaledTime);
        EmbedApiAddInternalCall("VelmoEngine.Cursor::get_lockState()", corvan::vm::InternalCallOf<&LockState>());
    }
    void SetUp() override
    {
        GameSceneTest::SetUp();
        UnscaledClockSource() = &UnscaledTime;
        TheClock() = Clock{};
        UiFakeInput() = UiFakeInputState{};
        columns.clear();
        UiFixtureHits() = [this](float x, float) {
            std::vector<int32_t> ids;
            // A point far past every column (a huge or infinite coordinate) hits nothing; it is no column number.
            if (std::fabs(x) < 1e9f)
                for (GameObject* go : columns[int(std::floor(x / 100.0f))])
                    ids.push_back(go->GetInstanceID());
            return ids;
        };
    }
    void TearDown() override
    {
        UiFixtureHits() = nullptr;
        GameSceneTest::TearDown();
        VelmoEngine_EventSystems_EventSystem_set_activeSystem(nullptr, nullptr);
    }

    // An event system with a forced module (standalone unless named), the test's input source and the test raycaster;
    // its first frame activates the module.
    VelmoEngine_EventSystems_EventSystem* NewEventSystem(const char* name = "Events", bool activate = true, const char* moduleClass = "StandaloneInputModule")
    {
        GameObject* go = Node(name);
        ZiviDozavadod* system = Attach(*go, "EventSystem", "VelmoEngine.EventSystems");
        ZiviDozavadod* module = Attach(*go, moduleClass, "VelmoEngine.EventSystems");
        ZiviDozavadod* source = Attach(*go, "UiFakeInput");
        lastRays = Attach(*go, "UiRayProbe");
        go->Activate();
        auto* base = Managed<VelmoEngine_EventSystems_InputModuleBase>(module);
        base->inputOverride = Managed<VelmoEngine_EventSystems_InputSource>(source);
        if (std::string(moduleClass) == "TouchInputModule")
            VelmoEngine_EventSystems_TouchInputModule_set_forceModuleActive(Managed<VelmoEngine_EventSystems_TouchInputModule>(module), true, nullptr);
        else
            VelmoEngine_EventSystems_StandaloneInputModule_set_forceModuleActive(Managed<VelmoEngine_EventSystems_StandaloneInputModule>(module), true, nullptr);
        if (activate)
            Frame();
        lastSystem = system;
        lastModule = Managed<VelmoEngine_EventSystems_PointerInputModuleBase>(module);
        return Managed<VelmoEngine_EventSystems_EventSystem>(system);
    }
    GameObject* Target(const char* name, int column, const char* probe = "UiPressProbe", GameObject* parent = nullptr)
    {
        GameObject* go = Node(name, parent);
        Attach(*go, probe);
        if (parent == nullptr)
            go->Activate();
        if (column >= 0)
            columns[column].push_back(go);
        return go;
    }
    void Touches(std::vector<VelmoEngine_Touch> touches)
    {
        UiFakeInput().touches = std::move(touches);
        Frame();
        TheClock().unscaledTime += 0.1f;
    }
    // One frame of the mouse at (x, y): buttons pressed and released in it; a press holds its button until released.
    void Mouse(float x, float y, std::initializer_list<int> pressed = {}, std::initializer_list<int> released = {})
    {
        UiFakeInputState& input = UiFakeInput();
        input.mousePresent = true;
        input.mousePosition = VelmoEngine_Vector2{x, y};
        for (int b : pressed)
            input.down[b] = input.held[b] = true;
        for (int b : released)
        {
            input.up[b] = true;
            input.held[b] = false;
        }
        Frame();
        for (int b = 0; b < 3; ++b)
            input.down[b] = input.up[b] = false;
        input.scroll = VelmoEngine_Vector2{0.0f, 0.0f};
        TheClock().unscaledTime += 0.1f;
    }
    // One frame of navigation at the given unscaled time: the axes' values and the buttons that went down in it.
    void Navigate(float time, std::map<std::string, float> axes, std::set<std::string> buttonsDown = {})
    {
        TheClock().unscaledTime = time;
        UiFakeInput().axes = std::move(axes);
        UiFakeInput().buttonsDown = std::move(buttonsDown);
        Frame();
    }
    void Select(GameObject* go)
    {
        VelmoEngine_EventSystems_EventSystem_SelectObject_1(VelmoEngine_EventSystems_EventSystem_get_activeSystem(nullptr), Wrapper(go), nullptr);
    }
    VelmoEngine_EventSystems_PointerEventData* MousePointer(int32_t key = -1)
    {
        return VelmoEngine_EventSystems_PointerInputModuleBase_LastPointer(lastModule, key, nullptr);
    }
    static Trace Take() { return TakeSceneTrace(); }
    // The object destroyed, a collection, then new objects (each with a hover probe) made under the parent until one
    // takes the destroyed one's memory (or 64 were made): the last one made.
    GameObject* RemadeAfterACollection(GameObject* go, const char* name, GameObject* parent)
    {
        const void* was = go;
        DestroyObjectChecked(go, false);
        corvan::gc::Collect();
        GameObject* made = nullptr;
        for (int i = 0; i < 64 && made != was; ++i)
        {
            made = Node(name, parent);
            Attach(*made, "UiHoverProbe");
        }
        return made;
    }
    static void Send(GameObject* go)
    {
        VelmoEngine_EventSystems_EventDispatch_SendToHandlers(ManagedGameObject(go), NewPointer(), VelmoEngine_EventSystems_HandlerKind_PointerDown, nullptr);
    }
    static VelmoEngine_GameObject* Wrapper(GameObject* go) { return ManagedGameObject(go); }
    static VelmoEngine_EventSystems_EventDataBase* NewPointer() { return NewPointerEvent(ClassIn("VelmoEngine.UI", "VelmoEngine.EventSystems", "PointerEventData")); }

    std::map<int, std::vector<GameObject*>> columns;
    ZiviDozavadod* lastSystem = nullptr;
    ZiviDozavadod* lastRays = nullptr;
    VelmoEngine_EventSystems_PointerInputModuleBase* lastModule = nullptr;
};

TEST_F(UiEventSystemTest, AFreshPointerRecordAndItsPressTarget)
{
    auto* record = reinterpret_cast<VelmoEngine_EventSystems_PointerEventData*>(NewPointer());
    EXPECT_EQ(record->pointerKey, -1);
    EXPECT_TRUE(record->applyDragThreshold);
    ASSERT_NE(record->hoveredObjects, nullptr);
    EXPECT_EQ(record->hoveredObjects->_size, 0);
    GameObject* a = Node("A");
    GameObject* b = Node("B");
    VelmoEngine_EventSystems_PointerEventData_set_pressTarget(record, Wrapper(a), nullptr);
    VelmoEngine_EventSystems_PointerEventData_set_pressTarget(record, Wrapper(b), nullptr);
    VelmoEngine_EventSystems_PointerEventData_set_pressTarget(record, Wrapper(b), nullptr);
    EXPECT_EQ(record->previousPressTarget, Wrapper(a)) << "the same press target again leaves the previous one";
    VelmoEngine_EventSystems_PointerEventData_set_pressTarget(record, nullptr, nullptr);
    EXPECT_EQ(record->previousPressTarget, Wrapper(b));
}

TEST_F(UiEventSystemTest, AHitRecordIsNeverMarshalled)
{
    std::string message;
    try
    {
        VelmoEngine_EventSystems_RaycastResult_MarshalToNative(nullptr);
    }
    catch (const CorvanExceptionWrapper& wrapper)
    {
        message = corvan::vm::StringToUtf8(System_Exception_get_Message(reinterpret_cast<System_Exception*>(wrapper.exception), nullptr));
    }
    EXPECT_EQ(message, "Cannot marshal field 'm_GameObject' of type 'RaycastResult': Reference type field marshaling is not supported.");
}

TEST_F(UiEventSystemTest, MovesAreClassifiedWithTheDeadZone)
{
    const struct
    {
        float x, y;
        VelmoEngine_EventSystems_MoveDirection direction;
    } cases[] = {{0.4f, 0.4f, VelmoEngine_EventSystems_MoveDirection_None}, {0.5f, 0.5f, VelmoEngine_EventSystems_MoveDirection_Up},
                 {-0.7f, 0.7f, VelmoEngine_EventSystems_MoveDirection_Up},  {-0.7f, 0.2f, VelmoEngine_EventSystems_MoveDirection_Left},
                 {0.0f, -0.6f, VelmoEngine_EventSystems_MoveDirection_Down}, {0.9f, -0.1f, VelmoEngine_EventSystems_MoveDirection_Right}};
    for (const auto& c : cases)
        EXPECT_EQ(VelmoEngine_EventSystems_InputModuleBase_ClassifyMove_0(c.x, c.y, nullptr), c.direction) << c.x << ", " << c.y;
}

TEST_F(UiEventSystemTest, DispatchSkipsInactiveTargetsAndDisabledBehavioursAndSurvivesAThrowingHandler)
{
    GameObject* inactive = Node("Inactive");
    Attach(*inactive, "UiPressProbe");
    EXPECT_FALSE(VelmoEngine_EventSystems_EventDispatch_SendToHandlers(Wrapper(inactive), NewPointer(), VelmoEngine_EventSystems_HandlerKind_PointerDown, nullptr));

    GameObject* both = Node("Both");
    Attach(*both, "UiThrowingProbe");
    ZiviDozavadod* disabled = Attach(*both, "UiPressProbe");
    Attach(*both, "UiPressProbe");
    both->Activate();
    disabled->SetEnabled(false);
    {
        CapturedLog log;
        EXPECT_TRUE(VelmoEngine_EventSystems_EventDispatch_SendToHandlers(Wrapper(both), NewPointer(), VelmoEngine_EventSystems_HandlerKind_PointerDown, nullptr));
        EXPECT_NE(FindLogged(log, "NullReferenceException"), nullptr);
    }
    EXPECT_EQ(Take(), (Trace{"Throwing.Down:Both", "Press.Down:Both"}));

    // Up the hierarchy: the child's only receiver throws, and still the walk stops there.
    GameObject* parent = Target("Parent", -1);
    Target("Child", -1, "UiThrowingProbe", parent);
    GameObject* childObject = static_cast<Transform*>(parent->GetTransformComponent())->GetChild(0)->GetGameObject();
    CapturedLog log;
    EXPECT_EQ(VelmoEngine_EventSystems_EventDispatch_SendUpHierarchy(Wrapper(childObject), NewPointer(), VelmoEngine_EventSystems_HandlerKind_PointerDown, nullptr),
              Wrapper(childObject));
    EXPECT_EQ(Take(), (Trace{"Throwing.Down:Child"}));
}

TEST_F(UiEventSystemTest, OnlyTheFirstOfTwoSystemsProcessesAndDisablingItLeavesNone)
{
    VelmoEngine_EventSystems_EventSystem* first = NewEventSystem("First");
    ZiviDozavadod* firstBehaviour = lastSystem;
    NewEventSystem("Second");
    EXPECT_EQ(VelmoEngine_EventSystems_EventSystem_get_activeSystem(nullptr), first);
    Target("A", 1);
    Touches({Touch(0, VelmoEngine_TouchPhase_Began, 150, 10), Touch(1, VelmoEngine_TouchPhase_Began, 160, 10)});
    EXPECT_EQ(Take(), (Trace{"Press.Down:A", "Press.Down:A"})) << "one press per touch, from one system";
    firstBehaviour->SetEnabled(false);
    EXPECT_EQ(VelmoEngine_EventSystems_EventSystem_get_activeSystem(nullptr), nullptr);
}

TEST_F(UiEventSystemTest, ASameFrameTapGivesHoverDownUpClickThenExit)
{
    NewEventSystem();
    GameObject* a = Target("A", 1);
    Attach(*a, "UiHoverProbe");
    Touches({Touch(0, VelmoEngine_TouchPhase_Began, 150, 10)});
    Touches({Touch(0, VelmoEngine_TouchPhase_Ended, 150, 10)});
    Take();
    Touches({Touch(3, VelmoEngine_TouchPhase_Ended, 150, 10)});
    EXPECT_EQ(Take(), (Trace{"Hover.Enter:A", "Press.Down:A", "Press.Up:A", "Press.Click:A:1", "Hover.Exit:A"}));
}

TEST_F(UiEventSystemTest, ATouchFirstSeenMovingIsAPressAndIndirectTouchesAreIgnored)
{
    NewEventSystem();
    Target("A", 1);
    Touches({Touch(0, VelmoEngine_TouchPhase_Moved, 150, 10), Touch(1, VelmoEngine_TouchPhase_Began, 150, 10, VelmoEngine_TouchType_Indirect)});
    EXPECT_EQ(Take(), (Trace{"Press.Down:A"}));
    Touches({Touch(0, VelmoEngine_TouchPhase_Ended, 150, 10), Touch(1, VelmoEngine_TouchPhase_Ended, 150, 10, VelmoEngine_TouchType_Indirect)});
    EXPECT_EQ(Take(), (Trace{"Press.Up:A", "Press.Click:A:1"}));
}

TEST_F(UiEventSystemTest, ADragBegunForAnotherObjectEndsThePressWithoutAClick)
{
    NewEventSystem();
    GameObject* list = Target("List", -1, "UiDragProbe");
    GameObject* item = Target("Item", 1, "UiPressProbe", list);
    (void)item;
    Touches({Touch(0, VelmoEngine_TouchPhase_Began, 150, 10)});
    EXPECT_EQ(Take(), (Trace{"Press.Down:Item", "Drag.PotentialDrag:List"}));
    Touches({Touch(0, VelmoEngine_TouchPhase_Moved, 170, 10)});
    EXPECT_EQ(Take(), (Trace{"Drag.DragBegin:List", "Press.Up:Item", "Drag.Drag:List"}));
    Touches({Touch(0, VelmoEngine_TouchPhase_Ended, 170, 10)});
    EXPECT_EQ(Take(), (Trace{"Drag.Drop:List", "Drag.DragEnd:List"})) << "no click: the item's press already ended";
}

TEST_F(UiEventSystemTest, MovingToASiblingExitsTheOneAndEntersTheOtherOnly)
{
    NewEventSystem();
    GameObject* parent = Target("Parent", -1, "UiHoverProbe");
    GameObject* a = Target("A", 1, "UiHoverProbe", parent);
    GameObject* b = Target("B", 2, "UiHoverProbe", parent);
    (void)a;
    (void)b;
    Touches({Touch(0, VelmoEngine_TouchPhase_Began, 150, 10)});
    EXPECT_EQ(Take(), (Trace{"Hover.Enter:A", "Hover.Enter:Parent"}));
    Touches({Touch(0, VelmoEngine_TouchPhase_Moved, 250, 10)});
    EXPECT_EQ(Take(), (Trace{"Hover.Exit:A", "Hover.Enter:B"}));
}

// The receivers come from the engine's record of the object's components, which must follow every change between two
// sends: a receiver added, disabled, destroyed or enabled again; a kind the record has no bit for is searched by type.
TEST_F(UiEventSystemTest, TheReceiversFollowTheObjectsComponentsBetweenSends)
{
    GameObject* go = Node("Go");
    ZiviDozavadod* press = Attach(*go, "UiPressProbe");
    go->Activate();
    auto send = [&](VelmoEngine_EventSystems_HandlerKind kind) {
        return VelmoEngine_EventSystems_EventDispatch_SendToHandlers(Wrapper(go), NewPointer(), kind, nullptr);
    };
    EXPECT_TRUE(send(VelmoEngine_EventSystems_HandlerKind_PointerDown));
    EXPECT_EQ(Take(), (Trace{"Press.Down:Go"}));

    go->Deactivate(0);
    ZiviDozavadod* throwing = Attach(*go, "UiThrowingProbe");
    go->Activate();
    {
        CapturedLog log;
        EXPECT_TRUE(send(VelmoEngine_EventSystems_HandlerKind_PointerDown));
    }
    EXPECT_EQ(Take(), (Trace{"Press.Down:Go", "Throwing.Down:Go"}));

    press->SetEnabled(false);
    {
        CapturedLog log;
        EXPECT_TRUE(send(VelmoEngine_EventSystems_HandlerKind_PointerDown));
    }
    EXPECT_EQ(Take(), (Trace{"Throwing.Down:Go"}));

    DestroyObjectChecked(throwing, false);
    EXPECT_FALSE(send(VelmoEngine_EventSystems_HandlerKind_PointerDown));
    EXPECT_FALSE(VelmoEngine_EventSystems_EventDispatch_HasHandler(Wrapper(go), VelmoEngine_EventSystems_HandlerKind_PointerDown, nullptr));
    EXPECT_EQ(Take(), Trace{});

    press->SetEnabled(true);
    EXPECT_TRUE(VelmoEngine_EventSystems_EventDispatch_HasHandler(Wrapper(go), VelmoEngine_EventSystems_HandlerKind_Click, nullptr));
    EXPECT_TRUE(send(VelmoEngine_EventSystems_HandlerKind_PointerUp));
    EXPECT_EQ(Take(), (Trace{"Press.Up:Go"}));

    // Drag and drop lie past the record's kinds: the type search answers them, on the same components.
    go->Deactivate(0);
    Attach(*go, "UiDragProbe");
    go->Activate();
    EXPECT_FALSE(send(VelmoEngine_EventSystems_HandlerKind_Scroll));
    EXPECT_TRUE(send(VelmoEngine_EventSystems_HandlerKind_Drop));
    EXPECT_TRUE(send(VelmoEngine_EventSystems_HandlerKind_PotentialDrag));
    EXPECT_EQ(Take(), (Trace{"Drag.Drop:Go", "Drag.PotentialDrag:Go"}));

    go->Deactivate(0);
    EXPECT_FALSE(send(VelmoEngine_EventSystems_HandlerKind_PointerDown));
    EXPECT_EQ(Take(), Trace{});
}

// The engine answers a second question about an unchanged object from its kept record without checking it again; each
// change between two sends must still be seen by the next one.
TEST_F(UiEventSystemTest, AKeptReceiverAnswerFollowsEachChangeBetweenTwoSends)
{
    struct Case
    {
        const char* what;
        std::function<GameObject*(GameObject* parent, GameObject* go, ZiviDozavadod* press)> change; // the object then asked
        Trace expected;
    };
    const Case cases[] = {
        {"nothing", [](GameObject*, GameObject* go, ZiviDozavadod*) { return go; }, Trace{"Press.Down:Go"}},
        {"a receiver added",
         [this](GameObject*, GameObject* go, ZiviDozavadod*) {
             Attach(*go, "UiPressProbe");
             return go;
         },
         Trace{"Press.Down:Go", "Press.Down:Go"}},
        {"the receiver destroyed",
         [](GameObject*, GameObject* go, ZiviDozavadod* press) {
             DestroyObjectChecked(press, false);
             return go;
         },
         Trace{}},
        {"the receiver disabled",
         [](GameObject*, GameObject* go, ZiviDozavadod* press) {
             press->SetEnabled(false);
             return go;
         },
         Trace{}},
        {"the receiver disabled and enabled again",
         [](GameObject*, GameObject* go, ZiviDozavadod* press) {
             press->SetEnabled(false);
             Send(go);
             press->SetEnabled(true);
             return go;
         },
         Trace{"Press.Down:Go"}},
        {"the parent deactivated",
         [](GameObject* parent, GameObject* go, ZiviDozavadod*) {
             parent->Deactivate(0);
             return go;
         },
         Trace{}},
        // The destroyed object's memory may be taken by a new one: its record must not answer for the new object.
        {"the object destroyed, a collection, a new object made",
         [this](GameObject* parent, GameObject* go, ZiviDozavadod*) { return RemadeAfterACollection(go, "Go", parent); },
         Trace{}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GameObject* parent = Node("Parent");
        GameObject* go = Node("Go", parent);
        ZiviDozavadod* press = Attach(*go, "UiPressProbe");
        parent->Activate();
        Send(go);
        EXPECT_EQ(Take(), (Trace{"Press.Down:Go"}));
        const uint64_t checks = EventHandlerClassRecord().Checks();
        Send(go);
        EXPECT_EQ(EventHandlerClassRecord().Checks(), checks) << "the second send answered from the kept record";
        EXPECT_EQ(Take(), (Trace{"Press.Down:Go"}));
        GameObject* asked = c.change(parent, go, press);
        Take();
        Send(asked);
        EXPECT_EQ(Take(), c.expected);
        DestroyGameObjectHierarchy(*parent);
    }
}

// A hover change answers an object found without a receiver of its kind from the kept answer while the engine's
// structure stamp stands: each change between two frames that gives the object a receiver must be seen by the next
// change. A and B have no hover receiver; the pointer goes back and forth between them, then the change, then the
// pointer comes back to A (or to the object made where A was).
TEST_F(UiEventSystemTest, AKeptAnswerOfNoReceiverFollowsEachChangeBetweenFrames)
{
    struct Case
    {
        const char* what;
        std::function<void(GameObject* parent, GameObject*& a, ZiviDozavadod* aHover)> change;
        Trace expected;
        std::function<void(GameObject* a, ZiviDozavadod* aHover)> before = nullptr; // before the pointer's visits
    };
    const Case cases[] = {
        {"nothing", [](GameObject*, GameObject*&, ZiviDozavadod*) {}, Trace{}},
        {"a hover receiver added", [this](GameObject*, GameObject*& a, ZiviDozavadod*) { Attach(*a, "UiHoverProbe"); }, Trace{"Hover.Enter:A"}},
        {"the disabled hover receiver enabled", [](GameObject*, GameObject*&, ZiviDozavadod* aHover) { aHover->SetEnabled(true); }, Trace{"Hover.Enter:A"}},
        {"the object, inactive with an enabled hover receiver, activated", [](GameObject*, GameObject*& a, ZiviDozavadod*) { a->Activate(); },
         Trace{"Hover.Enter:A"},
         [](GameObject* a, ZiviDozavadod* aHover) {
             aHover->SetEnabled(true);
             a->Deactivate(0);
         }},
        // The destroyed object's memory (and its wrapper's) may be taken by a new one: A's answer must not stand for it.
        {"the object destroyed, a collection, a new object made",
         [this](GameObject* parent, GameObject*& a, ZiviDozavadod*) {
             columns[1].clear();
             a = RemadeAfterACollection(a, "A", parent);
             a->Activate();
             columns[1].push_back(a);
         },
         Trace{"Hover.Enter:A"}},
    };
    NewEventSystem();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        columns.clear();
        GameObject* parent = Node("Parent");
        GameObject* a = Target("A", 1, "UiPressProbe", parent);
        ZiviDozavadod* aHover = Attach(*a, "UiHoverProbe");
        Target("B", 2, "UiPressProbe", parent);
        parent->Activate();
        aHover->SetEnabled(false);
        if (c.before)
            c.before(a, aHover);
        for (int i = 0; i < 2; ++i)
        {
            Mouse(150, 10);
            Mouse(250, 10);
        }
        EXPECT_EQ(Take(), Trace{});
        c.change(parent, a, aHover);
        Take();
        Mouse(150, 10);
        EXPECT_EQ(Take(), c.expected);
        Mouse(250, 10);
        Take();
        DestroyGameObjectHierarchy(*parent);
        Mouse(-1000, 10);
        Take();
    }
}

// A hovered object destroyed between two frames gets no exit; the rest of the hovered chain exits and the new
// target's chain enters, as when the target was lost.
TEST_F(UiEventSystemTest, AHoveredObjectDestroyedBetweenFramesIsPassedOverAndTheNextTargetEntered)
{
    NewEventSystem();
    GameObject* parent = Target("Parent", -1, "UiHoverProbe");
    GameObject* a = Target("A", 1, "UiHoverProbe", parent);
    Target("B", 2, "UiHoverProbe", parent);
    Mouse(150, 10);
    EXPECT_EQ(Take(), (Trace{"Hover.Enter:A", "Hover.Enter:Parent"}));
    Mouse(150, 10);
    EXPECT_EQ(Take(), Trace{});
    columns[1].clear();
    DestroyGameObjectHierarchy(*a);
    Mouse(250, 10);
    EXPECT_EQ(Take(), (Trace{"Hover.Exit:Parent", "Hover.Enter:B", "Hover.Enter:Parent"}));
    Mouse(250, 10);
    EXPECT_EQ(Take(), Trace{});
}

// The hover moving between a deep object and a shallow one under the same root: only the levels below the root they
// share exit and enter, lowest first, whether the chains fit the kept ones or are walked level by level.
TEST_F(UiEventSystemTest, TheHoverMovingBetweenChainsExitsAndEntersOnlyTheLevelsBelowTheSharedRoot)
{
    for (const int depth : {3, 40})
    {
        SCOPED_TRACE("deep chain of " + std::to_string(depth) + " levels");
        columns.clear();
        NewEventSystem();
        GameObject* root = Target("Root", -1, "UiHoverProbe");
        GameObject* level = root;
        Trace deepDown; // the deep chain from the leaf up to just below the root
        for (int i = 1; i < depth; ++i)
        {
            const std::string name = "Level" + std::to_string(i);
            level = Target(name.c_str(), -1, "UiHoverProbe", level);
            deepDown.insert(deepDown.begin(), name);
        }
        Target("Deep", 1, "UiHoverProbe", level);
        deepDown.insert(deepDown.begin(), "Deep");
        Target("Shallow", 2, "UiHoverProbe", root);
        // The exits of the levels left, then the enters of the levels reached.
        auto change = [](const Trace& left, const Trace& reached) {
            Trace out;
            for (const std::string& name : left)
                out.push_back("Hover.Exit:" + name);
            for (const std::string& name : reached)
                out.push_back("Hover.Enter:" + name);
            return out;
        };
        Mouse(250, 10);
        EXPECT_EQ(Take(), (Trace{"Hover.Enter:Shallow", "Hover.Enter:Root"}));
        Mouse(150, 10);
        EXPECT_EQ(Take(), change({"Shallow"}, deepDown));
        Mouse(250, 10);
        EXPECT_EQ(Take(), change(deepDown, {"Shallow"}));
        DestroyGameObjectHierarchy(*root);
    }
}

// A hover change asks the engine for every level's receivers at once, before its first send; a handler that runs
// (outside code) may switch receivers of the levels still to come on or off, and those levels must then be asked
// again. A's exit switches B's probe off and Mid's on (B under Mid, both entered after A's exit); without a switch the
// first answers stand.
TEST_F(UiEventSystemTest, AHoverHandlerSwitchingTheNextLevelsReceiversIsSeenByTheirSends)
{
    for (const bool switches : {false, true})
    {
        SCOPED_TRACE(switches ? "A's exit switches the receivers" : "A's exit switches nothing");
        columns.clear();
        NewEventSystem();
        GameObject* root = Target("Root", -1, "UiHoverProbe");
        GameObject* a = Node("A", root);
        auto* switching = Managed<GameTests_Scenes_UiSwitchingHoverProbe>(Attach(*a, "UiSwitchingHoverProbe"));
        columns[1].push_back(a);
        GameObject* mid = Node("Mid", root);
        ZiviDozavadod* midProbe = Attach(*mid, "UiHoverProbe");
        GameObject* b = Target("B", 2, "UiHoverProbe", mid);
        root->Activate();
        midProbe->SetEnabled(false);
        auto* bProbe = static_cast<ZiviDozavadod*>(b->GetComponentAtIndex(b->GetComponentCount() - 1));
        if (switches)
        {
            switching->switchOff = Managed<VelmoEngine_Behaviour>(bProbe);
            switching->switchOn = Managed<VelmoEngine_Behaviour>(midProbe);
        }
        Mouse(150, 10);
        EXPECT_EQ(Take(), (Trace{"Hover.Enter:Root"}));
        Mouse(250, 10);
        if (switches)
            EXPECT_EQ(Take(), (Trace{"Switching.Exit:A", "Hover.Enter:Mid"}));
        else
            EXPECT_EQ(Take(), (Trace{"Switching.Exit:A", "Hover.Enter:B"}));
        DestroyGameObjectHierarchy(*root);
    }
}

// Outside input: random fingers, phases and positions (NaN too) never crash the module, and once every finger has
// ended no pointer stays pressed.
TEST_F(UiEventSystemTest, RandomTouchesLeaveNoPressedPointerOnceAllEnd)
{
    VelmoEngine_EventSystems_EventSystem* system = NewEventSystem();
    Target("A", 1);
    GameObject* dragged = Target("B", 2, "UiDragProbe");
    (void)dragged;
    std::mt19937 random(7);
    const float positions[] = {50.0f, 150.0f, 250.0f, std::numeric_limits<float>::quiet_NaN(), -1e30f, 1e30f};
    for (int frame = 0; frame < 300; ++frame)
    {
        std::vector<VelmoEngine_Touch> touches;
        const int count = int(random() % 4);
        for (int i = 0; i < count; ++i)
            touches.push_back(Touch(int32_t(random() % 5) - 1, static_cast<VelmoEngine_TouchPhase>(random() % 6), positions[random() % 6], positions[random() % 6]));
        Touches(touches);
    }
    std::vector<VelmoEngine_Touch> ends;
    for (int32_t id = -1; id < 4; ++id)
        ends.push_back(Touch(id, VelmoEngine_TouchPhase_Ended, 150, 10));
    Touches(ends);
    auto* module = reinterpret_cast<VelmoEngine_EventSystems_PointerInputModuleBase*>(VelmoEngine_EventSystems_EventSystem_get_activeModule(system, nullptr));
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->pointerTable->_size, 0);
}

// The trigger answers every kind; its entries of the event's kind run in list order, an entry added during the walk
// runs in it, and a trigger without entries still stops a send up the hierarchy.
TEST_F(UiEventSystemTest, TriggerEntriesOfTheKindRunInOrderAndAnEmptyTriggerStillReceives)
{
    GameObject* parent = Target("Parent", -1);
    GameObject* go = Node("Trigger", parent);
    auto* trigger = Managed<VelmoEngine_EventSystems_EventTrigger>(Attach(*go, "EventTrigger", "VelmoEngine.EventSystems"));
    EXPECT_EQ(VelmoEngine_EventSystems_EventDispatch_SendUpHierarchy(Wrapper(go), NewPointer(), VelmoEngine_EventSystems_HandlerKind_PointerDown, nullptr), Wrapper(go));
    EXPECT_EQ(Take(), Trace{}) << "the parent's probe is never reached";

    auto text = [](const char* s) { return corvan::vm::NewStringFromUtf8(s); };
    GameTests_Scenes_UiTriggerListener_AddEntry(trigger, VelmoEngine_EventSystems_TriggerKind_Click, text("first"), true, nullptr);
    GameTests_Scenes_UiTriggerListener_AddEntry(trigger, VelmoEngine_EventSystems_TriggerKind_PointerDown, text("down"), false, nullptr);
    GameTests_Scenes_UiTriggerListener_AddEntry(trigger, VelmoEngine_EventSystems_TriggerKind_Click, text("second"), false, nullptr);
    VelmoEngine_EventSystems_EventDispatch_SendToHandlers(Wrapper(go), NewPointer(), VelmoEngine_EventSystems_HandlerKind_Click, nullptr);
    EXPECT_EQ(Take(), (Trace{"Trigger.first", "Trigger.second", "Trigger.added"}));
    // A new entry answers clicks.
    System_Collections_Generic_List_1_Object* entries = VelmoEngine_EventSystems_EventTrigger_get_triggers(trigger, nullptr);
    auto* entry = corvan::vm::NewObject<VelmoEngine_EventSystems_EventTrigger_TriggerEntry>(System_Collections_Generic_List_1_Object_get_Item(entries, 0, nullptr)->klass);
    VelmoEngine_EventSystems_EventTrigger_TriggerEntry_ctor(entry, nullptr);
    EXPECT_EQ(entry->eventKind, VelmoEngine_EventSystems_TriggerKind_Click);
    EXPECT_NE(entry->callbacks, nullptr);
    // The old member is refused with the message naming its replacement.
    std::string message;
    try
    {
        VelmoEngine_EventSystems_EventTrigger_get_delegates(trigger, nullptr);
    }
    catch (const CorvanExceptionWrapper& wrapper)
    {
        message = corvan::vm::StringToUtf8(System_Exception_get_Message(reinterpret_cast<System_Exception*>(wrapper.exception), nullptr));
    }
    EXPECT_EQ(message, "Please use triggers instead (VelmoUpgradable) -> triggers");
}
// The mouse: the left button hovers every frame, presses and clicks; the object under it is the focused one.
TEST_F(UiEventSystemTest, TheMouseHoversPressesAndClicksWhatIsUnderIt)
{
    NewEventSystem();
    GameObject* a = Target("A", 1);
    Attach(*a, "UiHoverProbe");
    auto* module = reinterpret_cast<VelmoEngine_EventSystems_StandaloneInputModule*>(lastModule);
    Mouse(150, 10);
    EXPECT_EQ(Take(), (Trace{"Hover.Enter:A"}));
    EXPECT_EQ(VelmoEngine_EventSystems_StandaloneInputModule_get_focusedObject(module, nullptr), Wrapper(a));
    Mouse(150, 10, {0});
    Mouse(152, 10, {}, {0});
    EXPECT_EQ(Take(), (Trace{"Press.Down:A", "Press.Up:A", "Press.Click:A:1"})) << "the mouse keeps hovering after its release";
    Mouse(50, 10);
    EXPECT_EQ(Take(), (Trace{"Hover.Exit:A"}));
    // The right button presses on its own record: its click has the right button.
    Target("R", 3);
    Mouse(350, 10, {1}, {1});
    EXPECT_EQ(Take(), (Trace{"Press.Down:R", "Press.Up:R", "Press.Click:R:1"}));
    EXPECT_EQ(MousePointer(-2)->pointerButton, VelmoEngine_EventSystems_PointerButton_Right);
}

// A press released over another object clicks nothing; the hover follows the pointer and the pressed object gets its up.
TEST_F(UiEventSystemTest, AMousePressReleasedElsewhereClicksNothing)
{
    NewEventSystem();
    Target("A", 1);
    GameObject* b = Target("B", 2);
    Attach(*b, "UiHoverProbe");
    Mouse(150, 10, {0});
    Take();
    Mouse(250, 10);
    Mouse(250, 10, {}, {0});
    EXPECT_EQ(Take(), (Trace{"Hover.Enter:B", "Press.Up:A"}));
}

// A drag begins once the pointer has moved the event system's threshold from the press (5 pixels), or at the first
// movement when the record does not apply it.
TEST_F(UiEventSystemTest, ADragBeginsAtTheThreshold)
{
    const struct
    {
        float moveTo;
        bool applyThreshold;
        bool begins;
    } cases[] = {{104.0f, true, false}, {105.0f, true, true}, {101.0f, false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "to " << c.moveTo << (c.applyThreshold ? "" : " without threshold"));
        NewEventSystem();
        columns.clear();
        Target("Drag", 1, "UiDragProbe");
        Mouse(100, 10, {0});
        if (!c.applyThreshold)
            MousePointer()->applyDragThreshold = false;
        Take();
        Mouse(c.moveTo, 10);
        const Trace trace = Take();
        EXPECT_EQ(std::find(trace.begin(), trace.end(), "Drag.DragBegin:Drag") != trace.end(), c.begins);
        Mouse(c.moveTo, 10, {}, {0});
        Take();
        lastSystem->SetEnabled(false);
    }
}

// The wheel scrolls the nearest scroll handler up from the object under the pointer.
TEST_F(UiEventSystemTest, TheWheelScrollsTheNearestScrollHandler)
{
    NewEventSystem();
    GameObject* list = Target("List", -1, "UiNavigationProbe");
    Target("Row", 1, "UiPressProbe", list);
    UiFakeInput().scroll = VelmoEngine_Vector2{0.0f, 3.0f};
    Mouse(150, 10);
    EXPECT_EQ(Take(), (Trace{"Nav.Scroll:List:3"}));
}

// While the cursor is locked the mouse is at (-1, -1), unmoved, and hovers nothing.
TEST_F(UiEventSystemTest, ALockedCursorIsAtMinusOneAndHoversNothing)
{
    NewEventSystem();
    GameObject* a = Target("A", 1);
    Attach(*a, "UiHoverProbe");
    Mouse(150, 10);
    Take();
    TheClock().lockState = 1;
    Mouse(170, 10);
    VelmoEngine_EventSystems_PointerEventData* left = MousePointer();
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->pointerPosition.x, -1.0f);
    EXPECT_EQ(left->pointerPosition.y, -1.0f);
    EXPECT_EQ(left->positionDelta.x, 0.0f);
    EXPECT_EQ(Take(), (Trace{"Hover.Exit:A"}));
}

// A held direction moves at once, again after the repeat delay (0.5 s), then at the repeat rate (every 0.1 s); turning
// round without a fresh press waits the repeat interval.
TEST_F(UiEventSystemTest, HeldNavigationRepeatsAfterTheDelayThenAtTheRate)
{
    NewEventSystem();
    GameObject* a = Target("A", -1, "UiNavigationProbe");
    Select(a);
    Take();
    const struct
    {
        float time, x;
        bool pressed;
        const char* move;
    } frames[] = {{10.0f, 1.0f, true, "Right"}, {10.3f, 1.0f, false, nullptr}, {10.55f, 1.0f, false, "Right"}, {10.6f, 1.0f, false, nullptr},
                  {10.7f, 1.0f, false, "Right"}, {10.75f, 1.0f, false, nullptr}, {10.81f, 1.0f, false, "Right"},
                  {10.85f, -1.0f, false, nullptr}, {10.95f, -1.0f, false, "Left"}, {11.0f, 0.0f, false, nullptr}, {11.01f, 0.3f, true, "Right"}};
    for (const auto& f : frames)
    {
        Navigate(f.time, {{"Horizontal", f.x}}, f.pressed ? std::set<std::string>{"Horizontal"} : std::set<std::string>{});
        EXPECT_EQ(Take(), f.move == nullptr ? Trace{} : Trace{std::string("Nav.Move:A:") + f.move}) << "at " << f.time;
    }
}

// Submit and cancel go to the selection as it stands: a submit that moves the selection has the cancel of the same
// frame go to the new one; a selection that uses its tick takes no navigation that frame.
TEST_F(UiEventSystemTest, ASubmitThatMovesTheSelectionSendsTheCancelToTheNewOne)
{
    NewEventSystem();
    GameObject* a = Target("A", -1, "UiNavigationProbe");
    GameObject* b = Target("B", -1, "UiNavigationProbe");
    Managed<GameTests_Scenes_UiNavigationProbe>(static_cast<ZiviDozavadod*>(a->GetComponentAtIndex(a->GetComponentCount() - 1)))->selectOnSubmit = Wrapper(b);
    Select(a);
    Navigate(1.0f, {}, {"Submit", "Cancel"});
    EXPECT_EQ(Take(), (Trace{"Nav.Select:A", "Nav.Submit:A", "Nav.Deselect:A", "Nav.Select:B", "Nav.Cancel:B"}));

    Attach(*b, "UiTickProbe");
    Navigate(2.0f, {}, {"Submit"});
    EXPECT_EQ(Take(), (Trace{"Nav.Tick:B"}));
}

// The touch module: touches where touch is supported, the left mouse button standing in where it is not.
TEST_F(UiEventSystemTest, TheTouchModuleTapsWithTouchesOrWithTheMouseStandingIn)
{
    for (const bool touch : {true, false})
    {
        SCOPED_TRACE(touch ? "touch" : "mouse as touch");
        NewEventSystem("Events", true, "TouchInputModule");
        columns.clear();
        Target("A", 1);
        Take();
        UiFakeInput().touchSupported = touch;
        if (touch)
        {
            Touches({Touch(0, VelmoEngine_TouchPhase_Began, 150, 10)});
            Touches({Touch(0, VelmoEngine_TouchPhase_Ended, 150, 10)});
        }
        else
        {
            Mouse(150, 10, {0});
            Mouse(150, 10, {}, {0});
        }
        EXPECT_EQ(Take(), (Trace{"Press.Down:A", "Press.Up:A", "Press.Click:A:1"}));
        lastSystem->SetEnabled(false);
        UiFakeInput() = UiFakeInputState{};
    }
}

// Outside input through the standalone module: random mouse buttons, wheel, touches and positions (NaN and huge ones
// too) with navigation, never a crash; once every button and finger is released nothing stays pressed or dragged.
TEST_F(UiEventSystemTest, RandomMouseTouchAndNavigationInputLeavesNothingPressed)
{
    NewEventSystem();
    GameObject* a = Target("A", 1, "UiNavigationProbe");
    Target("B", 2, "UiDragProbe");
    Target("C", 1, "UiPressProbe", a);
    Select(a);
    std::mt19937 random(11);
    const float positions[] = {50.0f, 150.0f, 250.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1e6f};
    UiFakeInputState& input = UiFakeInput();
    for (int frame = 0; frame < 400; ++frame)
    {
        input.mousePresent = random() % 4 != 0;
        input.mousePosition = VelmoEngine_Vector2{positions[random() % 6], positions[random() % 6]};
        input.scroll = VelmoEngine_Vector2{0.0f, positions[random() % 6]};
        for (int b = 0; b < 3; ++b)
        {
            input.down[b] = random() % 5 == 0;
            input.up[b] = random() % 5 == 0;
            input.held[b] = random() % 2 == 0;
        }
        input.touches.clear();
        if (random() % 3 == 0)
            input.touches.push_back(Touch(int32_t(random() % 3), static_cast<VelmoEngine_TouchPhase>(random() % 6), positions[random() % 6], positions[random() % 6]));
        input.axes = {{"Horizontal", positions[random() % 6] / 100.0f}, {"Vertical", float(int(random() % 3) - 1)}};
        input.buttonsDown.clear();
        for (const char* name : {"Horizontal", "Submit", "Cancel"})
            if (random() % 4 == 0)
                input.buttonsDown.insert(name);
        TheClock().unscaledTime += 0.05f;
        Frame();
    }
    input = UiFakeInputState{};
    input.mousePresent = true;
    input.mousePosition = VelmoEngine_Vector2{150.0f, 10.0f};
    for (int32_t id = 0; id < 3; ++id)
        input.touches.push_back(Touch(id, VelmoEngine_TouchPhase_Ended, 150, 10));
    Frame();
    input.touches.clear();
    for (int b = 0; b < 3; ++b)
        input.up[b] = true;
    Frame();
    for (int32_t key : {-1, -2, -3})
    {
        VelmoEngine_EventSystems_PointerEventData* record = MousePointer(key);
        ASSERT_NE(record, nullptr) << key;
        EXPECT_EQ(record->m_PressTarget, nullptr) << key;
        EXPECT_FALSE(record->isDragging) << key;
        EXPECT_EQ(record->dragTarget, nullptr) << key;
    }
    EXPECT_EQ(lastModule->pointerTable->_size, 3) << "only the three mouse records stay";
}

std::string TextOf(ManagedStringHeader* text)
{
    return text != nullptr ? corvan::vm::StringToUtf8(text) : std::string("(none)");
}
std::string RecordText(VelmoEngine_EventSystems_PointerEventData* record)
{
    return TextOf(VelmoEngine_EventSystems_PointerEventData_ToString(record, nullptr));
}

// A record's text: its values after their labels, then both raycasts (a usable one in full, an unusable one empty).
TEST_F(UiEventSystemTest, APointerRecordsTextListsItsValuesAndBothRaycasts)
{
    NewEventSystem();
    auto* raycaster = Managed<VelmoEngine_EventSystems_RaycasterBase>(lastRays);
    ASSERT_NE(raycaster, nullptr);
    GameObject* a = Node("A");
    GameObject* b = Node("B");
    struct Case
    {
        const char* name;
        std::function<void(VelmoEngine_EventSystems_PointerEventData*)> set;
        std::string text;
    };
    const std::string empty = "Current raycast:\n\nPress raycast:\n\n";
    const std::vector<Case> cases = {
        {"fresh", [](auto*) {},
         "position: (0.00, 0.00)\ndelta: (0.00, 0.00)\nclickCandidate: False\nhoverTarget: \npressTarget: \npreviousPressTarget: \ndragTarget: \n"
         "applyDragThreshold: True\n" + empty},
        {"targets",
         [&](auto* record) {
             record->pointerPosition = VelmoEngine_Vector2{12.5f, -3.0f};
             record->positionDelta = VelmoEngine_Vector2{1.0f, 2.0f};
             record->clickCandidate = true;
             record->applyDragThreshold = false;
             record->hoverTarget = Wrapper(a);
             VelmoEngine_EventSystems_PointerEventData_set_pressTarget(record, Wrapper(a), nullptr);
             VelmoEngine_EventSystems_PointerEventData_set_pressTarget(record, Wrapper(b), nullptr);
             record->dragTarget = Wrapper(b);
         },
         "position: (12.50, -3.00)\ndelta: (1.00, 2.00)\nclickCandidate: True\nhoverTarget: A (VelmoEngine.GameObject)\n"
         "pressTarget: B (VelmoEngine.GameObject)\npreviousPressTarget: A (VelmoEngine.GameObject)\ndragTarget: B (VelmoEngine.GameObject)\n"
         "applyDragThreshold: False\n" + empty},
        {"current raycast",
         [&](auto* record) {
             VelmoEngine_EventSystems_RaycastResult& hit = record->pointerCurrentRaycast;
             VelmoEngine_EventSystems_RaycastResult_set_gameObject(&hit, Wrapper(a), nullptr);
             hit.raycaster = raycaster;
             hit.distance = 2.5f;
             hit.insertionIndex = 1.0f;
             hit.depth = 3;
             hit.worldNormal = VelmoEngine_Vector3{0.0f, 0.0f, -1.0f};
             hit.worldPosition = VelmoEngine_Vector3{1.0f, 2.0f, 3.0f};
             hit.screenPoint = VelmoEngine_Vector2{150.0f, 20.0f};
             hit.sortingLayer = 4;
             hit.sortingOrder = 5;
         },
         "position: (0.00, 0.00)\ndelta: (0.00, 0.00)\nclickCandidate: False\nhoverTarget: \npressTarget: \npreviousPressTarget: \ndragTarget: \n"
         "applyDragThreshold: True\nCurrent raycast:\nName: A\nraycaster: Events\ndistance: 2.500000\nindex: 1.000000\ndepth: 3\n"
         "worldNormal: (0.00, 0.00, -1.00)\nworldPosition: (1.00, 2.00, 3.00)\nscreenPosition: (150.00, 20.00)\nmodule.sortOrderPriority: -2147483648\n"
         "module.renderOrderPriority: -2147483648\nsortingLayer: 4\nsortingOrder: 5\nPress raycast:\n\n"},
    };
    for (const Case& c : cases)
    {
        auto* record = reinterpret_cast<VelmoEngine_EventSystems_PointerEventData*>(NewPointer());
        c.set(record);
        EXPECT_EQ(RecordText(record), c.text) << c.name;
    }
}

// The system's text: its selection, two empty lines, then the active module's text (a pointer module's type and each
// pointer's key and record), or the literal without one.
TEST_F(UiEventSystemTest, TheEventSystemsTextShowsTheSelectionAndTheActiveModule)
{
    GameObject* a = Target("A", 1);
    struct Case
    {
        const char* name;
        bool activate;
        bool select;
        bool touch;
        std::string head;
    };
    const std::string standalone = "Pointer input module of type: VelmoEngine.EventSystems.StandaloneInputModule\n\n";
    const std::vector<Case> cases = {
        {"no module", false, false, false, "Selected: \n\n\nNo module"},
        {"selection, no pointer", true, true, false, "Selected: A (VelmoEngine.GameObject)\n\n\n" + standalone},
        {"a held touch", true, false, true, "Selected: \n\n\n" + standalone + "Pointer: 7\n"},
    };
    for (const Case& c : cases)
    {
        auto* system = NewEventSystem("Events", c.activate);
        if (c.select)
            Select(a);
        std::string expected = c.head;
        if (c.touch)
        {
            UiFakeInput().touchSupported = true;
            Touches({Touch(7, VelmoEngine_TouchPhase_Began, 150, 10)});
            expected += RecordText(MousePointer(7)) + "\n";
        }
        EXPECT_EQ(TextOf(System_Object_ToString_Virtual(system)), expected) << c.name;
        lastSystem->SetEnabled(false);
        UiFakeInput() = UiFakeInputState{};
    }
}

// The touch module's text names what stands for touches, then the mouse's record alone or every touch's record.
TEST_F(UiEventSystemTest, TheTouchModulesTextNamesItsInputAndItsRecords)
{
    Target("A", 1);
    struct Case
    {
        const char* name;
        bool touch;
        bool press;
        std::string head;
        std::vector<int32_t> keys;
    };
    const std::vector<Case> cases = {
        {"mouse, nothing pressed yet", false, false, "Input: mouse standing in for touch\n", {}},
        {"mouse pressed", false, true, "Input: mouse standing in for touch\n", {-1}},
        {"two touches", true, true, "Input: touch\n", {3, 4}},
    };
    for (const Case& c : cases)
    {
        NewEventSystem("Events", true, "TouchInputModule");
        UiFakeInput().touchSupported = c.touch;
        if (c.press && c.touch)
            Touches({Touch(3, VelmoEngine_TouchPhase_Began, 150, 10), Touch(4, VelmoEngine_TouchPhase_Began, 250, 10)});
        else if (c.press)
            Mouse(150, 10, {0});
        std::string expected = c.head;
        for (int32_t key : c.keys)
            expected += RecordText(MousePointer(key)) + "\n";
        EXPECT_EQ(TextOf(System_Object_ToString_Virtual(lastModule)), expected) << c.name;
        lastSystem->SetEnabled(false);
        UiFakeInput() = UiFakeInputState{};
    }
}

// A raycaster's text: its object, its camera and both priorities after their labels.
TEST_F(UiEventSystemTest, ARaycastersTextListsItsObjectCameraAndPriorities)
{
    for (const char* name : {"Events", "Other rays"})
    {
        NewEventSystem(name);
        auto* raycaster = Managed<VelmoEngine_EventSystems_RaycasterBase>(lastRays);
        ASSERT_NE(raycaster, nullptr);
        EXPECT_EQ(TextOf(System_Object_ToString_Virtual(raycaster)),
                  std::string("Name: ") + name + " (VelmoEngine.GameObject)\neventCamera: \nsortOrderPriority: -2147483648\nrenderOrderPriority: -2147483648");
        lastSystem->SetEnabled(false);
    }
}

} // namespace
} // namespace game_scene_tests
