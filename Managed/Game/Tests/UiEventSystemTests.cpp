// The UI event system over real game objects: an event system with its standalone input module and a test
// raycaster that hits the objects the test places under the pointer; touches, the unscaled clock and the cursor are
// the test's, fed through the engine's input calls.
#include "Managed/Game/Tests/GameSceneTestSupport.h"
#include "Managed/GameTests/UiFixtureHits.h"

#include "Libraries/libcorvan/include/codegen/CorvanExceptionWrapper.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

#include <cmath>
#include <limits>
#include <map>
#include <random>

namespace game_scene_tests
{
namespace
{
using Trace = std::vector<std::string>;

struct TouchInput
{
    std::vector<VelmoEngine_Touch> touches;
    float unscaledTime = 0.0f;
};
TouchInput& Input()
{
    static TouchInput s_Input;
    return s_Input;
}
int32_t TouchCount() { return int32_t(Input().touches.size()); }
void GetTouch(int32_t index, VelmoEngine_Touch* touch) { *touch = index >= 0 && index < TouchCount() ? Input().touches[size_t(index)] : VelmoEngine_Touch{}; }
float UnscaledTime() { return Input().unscaledTime; }
int32_t Unlocked() { return 0; }
bool No() { return false; }
bool NoButton(int32_t) { return false; }
void NoMouse(VelmoEngine_Vector3* value) { *value = VelmoEngine_Vector3{0, 0, 0}; }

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
        EmbedApiAddInternalCall("VelmoEngine.Input::get_touchCount()", reinterpret_cast<const void*>(&TouchCount));
        EmbedApiAddInternalCall("VelmoEngine.Input::INTERNAL_CALL_GetTouch(System.Int32,VelmoEngine.Touch&)", reinterpret_cast<const void*>(&GetTouch));
        EmbedApiAddInternalCall("VelmoEngine.Time::get_unscaledTime()", reinterpret_cast<const void*>(&UnscaledTime));
        EmbedApiAddInternalCall("VelmoEngine.Cursor::get_lockState()", reinterpret_cast<const void*>(&Unlocked));
        EmbedApiAddInternalCall("VelmoEngine.Input::get_mousePresent()", reinterpret_cast<const void*>(&No));
        EmbedApiAddInternalCall("VelmoEngine.Input::get_touchSupported()", reinterpret_cast<const void*>(&No));
        EmbedApiAddInternalCall("VelmoEngine.Input::GetMouseButtonDown(System.Int32)", reinterpret_cast<const void*>(&NoButton));
        EmbedApiAddInternalCall("VelmoEngine.Input::INTERNAL_get_mousePosition(VelmoEngine.Vector3&)", reinterpret_cast<const void*>(&NoMouse));
    }
    void SetUp() override
    {
        GameSceneTest::SetUp();
        Input() = TouchInput{};
        columns.clear();
        UiFixtureHits() = [this](float x, float) {
            std::vector<int32_t> ids;
            if (std::isfinite(x))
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

    // An event system with a forced standalone module and the test raycaster; its first frame activates the module.
    VelmoEngine_EventSystems_EventSystem* NewEventSystem(const char* name = "Events", bool activate = true)
    {
        GameObject* go = Node(name);
        ZiviDozavadod* system = Attach(*go, "EventSystem", "VelmoEngine.EventSystems");
        ZiviDozavadod* module = Attach(*go, "StandaloneInputModule", "VelmoEngine.EventSystems");
        Attach(*go, "UiRayProbe");
        go->Activate();
        VelmoEngine_EventSystems_StandaloneInputModule_set_forceModuleActive(Managed<VelmoEngine_EventSystems_StandaloneInputModule>(module), true, nullptr);
        if (activate)
            Frame();
        lastSystem = system;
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
        Input().touches = std::move(touches);
        Frame();
        Input().unscaledTime += 0.1f;
    }
    static Trace Take()
    {
        Trace trace = SceneTrace();
        SceneTrace().clear();
        return trace;
    }
    static VelmoEngine_GameObject* Wrapper(GameObject* go) { return reinterpret_cast<VelmoEngine_GameObject*>(ScriptingWrapperForObject(go)); }
    static VelmoEngine_EventSystems_EventDataBase* NewPointer()
    {
        auto* record = corvan::vm::NewObject<VelmoEngine_EventSystems_PointerEventData>(ClassIn("VelmoEngine.UI", "VelmoEngine.EventSystems", "PointerEventData"));
        VelmoEngine_EventSystems_PointerEventData_ctor_0(record, nullptr);
        return corvan::vm::AsBase<VelmoEngine_EventSystems_EventDataBase>(record);
    }

    std::map<int, std::vector<GameObject*>> columns;
    ZiviDozavadod* lastSystem = nullptr;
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
} // namespace
} // namespace game_scene_tests
