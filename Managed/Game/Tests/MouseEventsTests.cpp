// The mouse-event pass over real scenes: cameras, 2D colliders in the world and pointer probes on their game objects;
// the pointer and mouse button 0 are the test's, the rays and the world are the engine's.
#include "Managed/Game/Tests/GameSceneTestSupport.h"

#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/CameraBindings/CameraBindings.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"
#include "Runtime/Physics2DBindings/Physics2DBindings.h"
#include "Runtime/Scripting/InternalCallRegistration.h"

namespace game_scene_tests
{
namespace
{
using Trace = std::vector<std::string>;

struct Pointer
{
    VelmoEngine_Vector3 position{0, 0, 0};
    bool down = false;     // went down this frame
    bool held = false;     // is down
};
Pointer& ThePointer()
{
    static Pointer s_Pointer;
    return s_Pointer;
}
void PointerPosition(VelmoEngine_Vector3* value) { *value = ThePointer().position; }
bool PointerDown(int32_t button) { return button == 0 && ThePointer().down; }
bool PointerHeld(int32_t button) { return button == 0 && ThePointer().held; }

// A 200 x 100 pixel view of the world from z = -10 along +z, ten pixels a unit: world (x, y) is pixel
// (100 + 10 x, 50 + 10 y).
class MouseEventsTest : public GameSceneTest
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(StartGameScriptingRuntime());
        // The camera calls and the 2D ray, for a runtime the scene tests started before they knew cameras.
        InstallCameraBindings();
        InstallPhysics2DBindings();
        RegisterInternalCallList();
        EmbedApiAddInternalCall("VelmoEngine.Input::INTERNAL_get_mousePosition(VelmoEngine.Vector3&)", corvan::vm::InternalCallOf<&PointerPosition>());
        EmbedApiAddInternalCall("VelmoEngine.Input::GetMouseButtonDown(System.Int32)", corvan::vm::InternalCallOf<&PointerDown>());
        EmbedApiAddInternalCall("VelmoEngine.Input::GetMouseButton(System.Int32)", corvan::vm::InternalCallOf<&PointerHeld>());
    }
    void SetUp() override
    {
        GameSceneTest::SetUp();
        if (TransformChangeDispatch::Get() == nullptr)
        {
            TransformChangeDispatch::CreateInstance();
            TransformHierarchyChangeDispatch::CreateInstance();
            m_OwnDispatch = true;
        }
        StartPhysics2DModule();
        GetPhysicsManager2D()->CreateWorld(Vector2f(0, 0));
        ThePointer() = Pointer{};
        // Hits left from an earlier case would get exit messages here.
        Pass();
        SceneTrace().clear();
    }
    void TearDown() override
    {
        GameSceneTest::TearDown();
        Pass();
        StopPhysics2DModule();
        if (m_OwnDispatch)
        {
            TransformHierarchyChangeDispatch::DestroyInstance();
            TransformChangeDispatch::DestroyInstance();
        }
    }

    Camera* NewCamera(const char* name = "camera")
    {
        GameObject* go = Node(name);
        static_cast<Transform*>(go->GetTransformComponent())->SetLocalTRS(Vector3f(0, 0, -10), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        Camera* camera = static_cast<Camera*>(AddComponents(*go, Camera::GetTypeRecordStatic(), nullptr, nullptr));
        camera->AssignOrthographic(true);
        camera->AssignOrthographicSize(5.0f);
        camera->AssignTargetSize(200, 100);
        camera->ResetAspect();
        go->Activate();
        return camera;
    }
    // An active game object with a pointer probe and a 2D collider: a box of 2 x 2, or a circle of radius 1.
    GameObject* NewTarget(const char* name, float x, float y, bool circle = false, uint32_t layer = 0)
    {
        GameObject* go = Node(name);
        go->SetLayer(layer);
        static_cast<Transform*>(go->GetTransformComponent())->SetLocalTRS(Vector3f(x, y, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        if (circle)
            static_cast<CircleCollider2D*>(AddComponents(*go, CircleCollider2D::GetTypeRecordStatic(), nullptr, nullptr))->SetRadius(1.0f);
        else
            static_cast<BoxCollider2D*>(AddComponents(*go, BoxCollider2D::GetTypeRecordStatic(), nullptr, nullptr))->SetSize(Vector2f(2, 2));
        Attach(*go, "PointerProbe");
        go->Activate();
        return go;
    }

    // The pointer over world (x, y) for one pass.
    static void At(float x, float y) { ThePointer().position = VelmoEngine_Vector3{100.0f + 10.0f * x, 50.0f + 10.0f * y, 0.0f}; }
    static void Press()
    {
        ThePointer().down = true;
        ThePointer().held = true;
    }
    static void Release() { ThePointer().down = ThePointer().held = false; }
    // One frame's pass, as the frame loop runs it; the press lasts one frame.
    static void Pass()
    {
        VelmoEngine_SendMouseEvents_DoSendMouseEvents(1, nullptr);
        ThePointer().down = false;
    }
    static Trace Take()
    {
        Trace trace = SceneTrace();
        SceneTrace().clear();
        return trace;
    }

    bool m_OwnDispatch = false;
};

TEST_F(MouseEventsTest, APressAndReleaseOnOneObjectSendDownThenClickAndUp)
{
    NewCamera();
    NewTarget("A", 0, 0);
    At(0.5f, 0.5f);
    Press();
    Pass();
    EXPECT_EQ(Take(), (Trace{"PointerProbe.OnMouseDown:A", "PointerProbe.OnMouseEnter:A", "PointerProbe.OnMouseOver:A"}));
    Pass();
    EXPECT_EQ(Take(), (Trace{"PointerProbe.OnMouseDrag:A", "PointerProbe.OnMouseOver:A"}));
    Release();
    Pass();
    EXPECT_EQ(Take(), (Trace{"PointerProbe.OnMouseUpAsButton:A", "PointerProbe.OnMouseUp:A", "PointerProbe.OnMouseOver:A"}));
    // Released and still over it: hover only.
    Pass();
    EXPECT_EQ(Take(), (Trace{"PointerProbe.OnMouseOver:A"}));
}

TEST_F(MouseEventsTest, AReleaseOverAnotherObjectSendsOnlyUpToThePressedOne)
{
    NewCamera();
    NewTarget("A", 0, 0);
    NewTarget("B", 5, 0, true);
    At(0, 0);
    Press();
    Pass();
    Take();
    At(5, 0.5f);
    Pass();
    EXPECT_EQ(Take(), (Trace{"PointerProbe.OnMouseDrag:A", "PointerProbe.OnMouseExit:A", "PointerProbe.OnMouseEnter:B", "PointerProbe.OnMouseOver:B"}));
    Release();
    Pass();
    EXPECT_EQ(Take(), (Trace{"PointerProbe.OnMouseUp:A", "PointerProbe.OnMouseOver:B"}));
}

TEST_F(MouseEventsTest, MovingFromAToBExitsAThenEntersAndHoversBEachFrame)
{
    NewCamera();
    NewTarget("A", 0, 0);
    NewTarget("B", 5, 0, true);
    At(-0.5f, 0);
    Pass();
    EXPECT_EQ(Take(), (Trace{"PointerProbe.OnMouseEnter:A", "PointerProbe.OnMouseOver:A"}));
    At(4.5f, -0.5f);
    Pass();
    EXPECT_EQ(Take(), (Trace{"PointerProbe.OnMouseExit:A", "PointerProbe.OnMouseEnter:B", "PointerProbe.OnMouseOver:B"}));
    Pass();
    Pass();
    EXPECT_EQ(Take(), (Trace{"PointerProbe.OnMouseOver:B", "PointerProbe.OnMouseOver:B"}));
    // Beside the circle, inside the square around it: nothing is hit.
    At(5.8f, 0.8f);
    Pass();
    EXPECT_EQ(Take(), (Trace{"PointerProbe.OnMouseExit:B"}));
}

TEST_F(MouseEventsTest, MasksLayerTwoAndThePixelRectLimitWhatIsHit)
{
    Camera* camera = NewCamera();
    NewTarget("Ignored", 0, 0, false, 2);
    NewTarget("Far", -8, 0, false, 3);
    At(0, 0);
    Press();
    Pass();
    Release();
    Pass();
    EXPECT_EQ(Take(), Trace{}) << "layer 2 is never hit";
    camera->AssignEventMask(0);
    At(-8, 0);
    Pass();
    EXPECT_EQ(Take(), Trace{}) << "a camera with event mask 0 casts no physics ray";
    camera->AssignEventMask(~(1u << 3));
    Pass();
    EXPECT_EQ(Take(), Trace{});
    camera->AssignEventMask(0xFFFFFFFFu);
    camera->AssignCullingMask(1u << 3);
    Pass();
    EXPECT_EQ(Take(), (Trace{"PointerProbe.OnMouseEnter:Far", "PointerProbe.OnMouseOver:Far"}));
    // Left of the camera's pixel rect.
    ThePointer().position = VelmoEngine_Vector3{-5.0f, 50.0f, 0.0f};
    Pass();
    EXPECT_EQ(Take(), (Trace{"PointerProbe.OnMouseExit:Far"}));
}

TEST_F(MouseEventsTest, ALaterCameraThatHitsNothingKeepsTheHitUnlessItClearsTheScreen)
{
    Camera* first = NewCamera("first");
    Camera* second = NewCamera("second");
    first->AssignDepth(0.0f);
    second->AssignDepth(1.0f);
    NewTarget("A", 0, 0);
    // The second camera sees none of A's layer: with depth-only clearing the first camera's hit stands.
    second->AssignCullingMask(1u << 5);
    second->AssignClearFlags(3);
    At(0, 0);
    Pass();
    EXPECT_EQ(Take(), (Trace{"PointerProbe.OnMouseEnter:A", "PointerProbe.OnMouseOver:A"}));
    // A camera that clears with a colour hides what the earlier ones saw.
    second->AssignClearFlags(2);
    Pass();
    EXPECT_EQ(Take(), (Trace{"PointerProbe.OnMouseExit:A"}));
}

TEST_F(MouseEventsTest, AGUIPassThatUsedTheMouseSuppressesOnePass)
{
    NewCamera();
    NewTarget("A", 0, 0);
    At(0, 0);
    Press();
    Pass();
    Take();
    // The release comes in a frame whose GUI pass used the mouse: no click, the hover ends, and the pass after sees A again.
    Release();
    VelmoEngine_SendMouseEvents_SetMouseMoved(nullptr);
    Pass();
    EXPECT_EQ(Take(), (Trace{"PointerProbe.OnMouseUp:A", "PointerProbe.OnMouseExit:A"}));
    Pass();
    EXPECT_EQ(Take(), (Trace{"PointerProbe.OnMouseEnter:A", "PointerProbe.OnMouseOver:A"}));
}

TEST_F(MouseEventsTest, APressedObjectDestroyedBeforeTheReleaseGetsNothing)
{
    NewCamera();
    GameObject* a = NewTarget("A", 0, 0);
    At(0, 0);
    Press();
    Pass();
    Take();
    const int32_t id = a->GetInstanceID();
    DestroyGameObjectHierarchy(*a);
    nodes.erase(std::remove(nodes.begin(), nodes.end(), id), nodes.end());
    NonFatalExceptions nonFatal;
    CapturedLog log;
    Release();
    Pass();
    EXPECT_EQ(Take(), Trace{});
    EXPECT_TRUE(log.entries.empty());
}
} // namespace
} // namespace game_scene_tests
