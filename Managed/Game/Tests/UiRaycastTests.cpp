// The UI raycasts over real scenes: the 2D physics raycaster through a real camera onto the 2D world's colliders, the
// graphic's raycast filter walk over real canvas groups, the graphic table's lists per canvas and the graphic
// raycaster's rectangle test.
#include "Managed/Game/Tests/GameSceneTestSupport.h"
#include "Managed/VelmoEngine.UI/Layout/RectTransformGeometry.h"

#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/CameraBindings/CameraBindings.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/PhysicsManager2D.h"
#include "Runtime/Physics2DBindings/Physics2DBindings.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/UI/Bindings/CanvasBindings.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace game_scene_tests
{
namespace
{
// Before the runtime starts: the canvas group's calls come from a registrar the start runs.
const bool kCanvasBindingsInstalled = InstallCanvasBindings();

// One display: every pointer position is display 0's.
int32_t RelativeMouseAt(int32_t, int32_t, int32_t* x, int32_t* y)
{
    *x = *y = 0;
    return 0;
}

// The screen an overlay canvas's raycaster tests pointers against, and the canvas's display: 400 x 200 pixels.
int32_t RaycastScreenWidth()
{
    return 400;
}
int32_t RaycastScreenHeight()
{
    return 200;
}
void DisplaySize(int, float& width, float& height)
{
    width = float(RaycastScreenWidth());
    height = float(RaycastScreenHeight());
}

// A 200 x 100 pixel view of the world from z = -10 along +z, ten pixels a unit: world (x, y) is pixel
// (100 + 10 x, 50 + 10 y).
class UiRaycastTest : public GameSceneTest
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(kCanvasBindingsInstalled);
        ASSERT_TRUE(StartGameScriptingRuntime());
        InstallCameraBindings();
        InstallPhysics2DBindings();
        RegisterInternalCallList();
        EmbedApiAddInternalCall("VelmoEngine.Display::RelativeMouseAtImpl(System.Int32,System.Int32,System.Int32&,System.Int32&)",
                                corvan::vm::InternalCallOf<&RelativeMouseAt>());
        EmbedApiAddInternalCall("VelmoEngine.Screen::get_width", corvan::vm::InternalCallOf<&RaycastScreenWidth>());
        EmbedApiAddInternalCall("VelmoEngine.Screen::get_height", corvan::vm::InternalCallOf<&RaycastScreenHeight>());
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
    }
    void TearDown() override
    {
        GameSceneTest::TearDown();
        StopPhysics2DModule();
        if (m_OwnDispatch)
        {
            TransformHierarchyChangeDispatch::DestroyInstance();
            TransformChangeDispatch::DestroyInstance();
        }
        VelmoEngine_EventSystems_EventSystem_set_activeSystem(nullptr, nullptr);
    }

    GameObject* NewCamera()
    {
        GameObject* go = Node("Camera");
        static_cast<Transform*>(go->GetTransformComponent())->SetLocalTRS(Vector3f(0, 0, -10), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        Camera* camera = static_cast<Camera*>(AddComponents(*go, Camera::GetTypeRecordStatic(), nullptr, nullptr));
        camera->AssignOrthographic(true);
        camera->AssignOrthographicSize(5.0f);
        camera->AssignTargetSize(200, 100);
        camera->ResetAspect();
        go->Activate();
        return go;
    }
    // A 2 x 2 box collider centred on (x, y).
    GameObject* NewBox(const char* name, float x, float y, uint32_t layer = 0)
    {
        GameObject* go = Node(name);
        go->SetLayer(layer);
        static_cast<Transform*>(go->GetTransformComponent())->SetLocalTRS(Vector3f(x, y, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        static_cast<BoxCollider2D*>(AddComponents(*go, BoxCollider2D::GetTypeRecordStatic(), nullptr, nullptr))->SetSize(Vector2f(2, 2));
        go->Activate();
        return go;
    }
    // A quad graphic (a renderer and the test graphic) of the size at the place under the parent, noted in both lists.
    void AddGraphicQuad(UI::RectTransform* parent, const Vector2f& size, const Vector2f& at, std::vector<UI::RectTransform*>& rects,
                        std::vector<VelmoEngine_UI_Graphic*>& made)
    {
        UI::RectTransform* rect = Rect("Quad", parent);
        rects.push_back(rect);
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(at);
        AddNative<UI::CanvasRenderer>(*rect->GetGameObject());
        made.push_back(Managed<VelmoEngine_UI_Graphic>(Attach(*rect->GetGameObject(), "UiTestGraphic")));
    }
    // A list of hits the package made (the scratch list of a module of its own).
    System_Collections_Generic_List_1_VelmoEngine_EventSystems_RaycastResult* NewHitList()
    {
        GameObject* go = Node("Lists");
        ZiviDozavadod* module = Attach(*go, "StandaloneInputModule", "VelmoEngine.EventSystems");
        return Managed<VelmoEngine_EventSystems_InputModuleBase>(module)->hitScratch;
    }
    static VelmoEngine_EventSystems_PointerEventData* PointerAt(float x, float y)
    {
        auto* record = corvan::vm::NewObject<VelmoEngine_EventSystems_PointerEventData>(ClassIn("VelmoEngine.UI", "VelmoEngine.EventSystems", "PointerEventData"));
        VelmoEngine_EventSystems_PointerEventData_ctor_0(record, nullptr);
        record->pointerPosition = VelmoEngine_Vector2{x, y};
        return record;
    }
    static std::string NameOf(VelmoEngine_GameObject* go)
    {
        return corvan::vm::StringToUtf8(VelmoEngine_Object_get_name(corvan::vm::AsBase<VelmoEngine_Object>(go), nullptr));
    }

    // A 40 x 20 quad turned about z and stretched along x, the one graphic of an overlay canvas of its own, batched once.
    struct Quad
    {
        UI::RectTransform* root;
        UI::RectTransform* rect;
        UI::CanvasRenderer* renderer;
        VelmoEngine_UI_Graphic* graphic;
    };
    Quad TurnedQuadOnOverlay(const char* canvasName, float degrees, float stretch)
    {
        if (UI::GetCanvasManager() == nullptr)
            UI::CreateCanvasManager();
        Quad q{};
        q.root = Rect(canvasName);
        AddNative<UI::Canvas>(*q.root->GetGameObject());
        q.rect = Rect("Quad", q.root);
        q.rect->SetSizeDelta(Vector2f(40, 20));
        const float half = degrees * 0.5f * 3.14159265f / 180.0f;
        q.rect->SetLocalTRS(Vector3f(0, 0, 0), Quaternionf(0, 0, std::sin(half), std::cos(half)), Vector3f(stretch, 1, 1));
        q.renderer = AddNative<UI::CanvasRenderer>(*q.rect->GetGameObject());
        q.graphic = Managed<VelmoEngine_UI_Graphic>(Attach(*q.rect->GetGameObject(), "UiTestGraphic"));
        q.root->GetGameObject()->Activate();
        q.root->GetGameObject()->FindComponent<UI::Canvas>()->SetRenderMode(0);
        UI::GetCanvasManager()->UpdateAllCanvasBatches();
        return q;
    }

    bool m_OwnDispatch = false;
};

TEST_F(UiRaycastTest, The2DRaycasterHitsEveryColliderUnderThePointerWithinItsEventMask)
{
    GameObject* cameraObject = NewCamera();
    auto* raycaster = Managed<VelmoEngine_EventSystems_PhysicsRaycaster>(Attach(*cameraObject, "Physics2DRaycaster", "VelmoEngine.EventSystems"));
    NewBox("Low", 0, 0);
    NewBox("High", 0.5f, 0, 3);
    NewBox("Aside", 6, 0);
    auto* hits = NewHitList();
    auto* base = corvan::vm::AsBase<VelmoEngine_EventSystems_RaycasterBase>(raycaster);
    VelmoEngine_EventSystems_RaycasterBase_Raycast_Virtual(base, PointerAt(105, 50), hits);
    ASSERT_EQ(hits->_size, 2);
    std::vector<std::string> names;
    for (int32_t i = 0; i < hits->_size; ++i)
    {
        const VelmoEngine_EventSystems_RaycastResult& hit = static_cast<VelmoEngine_EventSystems_RaycastResult*>(ManagedArrayElements(hits->_items))[i];
        names.push_back(NameOf(hit.m_GameObject));
        EXPECT_EQ(hit.raycaster, base);
        EXPECT_NEAR(hit.distance, std::sqrt(0.25f + 100.0f), 1e-3f) << "straight from the camera to the hit point";
        EXPECT_NEAR(hit.worldPosition.x, 0.5f, 1e-4f);
        EXPECT_EQ(hit.worldPosition.z, 0.0f);
        EXPECT_EQ(hit.insertionIndex, float(i));
        EXPECT_EQ(hit.sortingOrder, 0) << "no renderer";
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"High", "Low"}));

    // The event mask leaves layer 3 out; a pointer over nothing hits nothing.
    VelmoEngine_EventSystems_PhysicsRaycaster_set_eventMask(raycaster, ~(1 << 3), nullptr);
    System_Collections_Generic_List_1_VelmoEngine_EventSystems_RaycastResult_Clear(hits, nullptr);
    VelmoEngine_EventSystems_RaycasterBase_Raycast_Virtual(base, PointerAt(105, 50), hits);
    ASSERT_EQ(hits->_size, 1);
    EXPECT_EQ(NameOf(static_cast<VelmoEngine_EventSystems_RaycastResult*>(ManagedArrayElements(hits->_items))[0].m_GameObject), "Low");
    System_Collections_Generic_List_1_VelmoEngine_EventSystems_RaycastResult_Clear(hits, nullptr);
    VelmoEngine_EventSystems_RaycasterBase_Raycast_Virtual(base, PointerAt(190, 95), hits);
    EXPECT_EQ(hits->_size, 0);
    EXPECT_EQ(VelmoEngine_EventSystems_PhysicsRaycaster_get_rayDepth_Virtual(raycaster), 0) << "the camera's depth";
}

// Without a camera on its object and no main camera, a physics raycaster finds nothing, sorts behind every camera and
// masks nothing; the 3D one finds nothing at all (the engine has no 3D physics).
TEST_F(UiRaycastTest, APhysicsRaycasterWithoutACameraFindsNothing)
{
    NewBox("Box", 0, 0);
    GameObject* go = Node("Raycasters");
    go->Activate();
    auto* flat = Managed<VelmoEngine_EventSystems_PhysicsRaycaster>(Attach(*go, "Physics2DRaycaster", "VelmoEngine.EventSystems"));
    auto* deep = Managed<VelmoEngine_EventSystems_PhysicsRaycaster>(Attach(*go, "PhysicsRaycaster", "VelmoEngine.EventSystems"));
    auto* hits = NewHitList();
    for (auto* raycaster : {flat, deep})
    {
        EXPECT_EQ(VelmoEngine_EventSystems_PhysicsRaycaster_get_rayDepth_Virtual(raycaster), 16777215);
        EXPECT_EQ(VelmoEngine_EventSystems_PhysicsRaycaster_get_effectiveMask(raycaster, nullptr), -1);
        EXPECT_EQ(VelmoEngine_EventSystems_PhysicsRaycaster_get_eventMask(raycaster, nullptr), -1);
        VelmoEngine_EventSystems_RaycasterBase_Raycast_Virtual(corvan::vm::AsBase<VelmoEngine_EventSystems_RaycasterBase>(raycaster), PointerAt(100, 50), hits);
        EXPECT_EQ(hits->_size, 0);
    }
    EXPECT_TRUE(VelmoEngine_Object_op_Equality(
        reinterpret_cast<VelmoEngine_Object*>(VelmoEngine_EventSystems_RaycasterBase_get_rayCamera_Virtual(corvan::vm::AsBase<VelmoEngine_EventSystems_RaycasterBase>(flat))),
        nullptr, nullptr));
}

// A graphic is hit only when every canvas group above it lets raycasts through, up to and including the first group
// that ignores its parents.
TEST_F(UiRaycastTest, CanvasGroupsFilterAGraphicsRaycastsUpToAnIgnoringGroup)
{
    const struct
    {
        const char* name;
        bool rootBlocks;
        bool middleGroup, middleBlocks, middleIgnores;
        bool accepted;
    } cases[] = {{"no groups", true, false, false, false, true},
                 {"the root lets nothing through", false, false, false, false, false},
                 {"an ignoring middle group lets it through", false, true, true, true, true},
                 {"a plain middle group leaves the root's say", false, true, true, false, false},
                 {"an ignoring group that lets nothing through", true, true, false, true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* root = Node("Root");
        AddNative<UI::CanvasGroup>(*root)->SetBlocksRaycasts(c.rootBlocks);
        GameObject* middle = Node("Middle", root);
        if (c.middleGroup)
        {
            UI::CanvasGroup* group = AddNative<UI::CanvasGroup>(*middle);
            group->SetBlocksRaycasts(c.middleBlocks);
            group->SetIgnoreParentGroups(c.middleIgnores);
        }
        GameObject* leaf = Node("Leaf", middle);
        AddNative<UI::CanvasRenderer>(*leaf);
        auto* graphic = Managed<VelmoEngine_UI_Graphic>(Attach(*leaf, "UiTestGraphic"));
        root->Activate();
        EXPECT_EQ(VelmoEngine_UI_Graphic_AcceptsRaycast_Virtual(graphic, VelmoEngine_Vector2{10, 10}, nullptr), c.accepted);
    }
}
// The filter walk reads each level's filters from the engine's kept record of the object's components: every change
// between two walks must be seen by the next one (a group's flags, a group added or destroyed, a parent changed, a
// canvas that starts or stops sorting on its own).
TEST_F(UiRaycastTest, TheFilterWalkSeesEachChangeMadeBetweenTwoWalks)
{
    if (UI::GetCanvasManager() == nullptr)
        UI::CreateCanvasManager();
    UI::RectTransform* root = Rect("Root");
    AddNative<UI::Canvas>(*root->GetGameObject());
    UI::CanvasGroup* rootGroup = AddNative<UI::CanvasGroup>(*root->GetGameObject());
    UI::RectTransform* middleRect = Rect("Middle", root);
    GameObject* middle = middleRect->GetGameObject();
    // A nested canvas: only one under another may sort on its own.
    UI::Canvas* middleCanvas = AddNative<UI::Canvas>(*middle);
    UI::RectTransform* leafRect = Rect("Leaf", middleRect);
    GameObject* leaf = leafRect->GetGameObject();
    AddNative<UI::CanvasRenderer>(*leaf);
    auto* graphic = Managed<VelmoEngine_UI_Graphic>(Attach(*leaf, "UiTestGraphic"));
    UI::RectTransform* other = Rect("Other");
    AddNative<UI::CanvasGroup>(*other->GetGameObject())->SetBlocksRaycasts(false);
    root->GetGameObject()->Activate();
    other->GetGameObject()->Activate();
    UI::CanvasGroup* middleGroup = nullptr;
    auto* leafTransform = static_cast<Transform*>(leafRect);
    const struct
    {
        const char* name;
        std::function<void()> change;
        bool accepted;
    } steps[] = {
        {"the root's group lets it through", [] {}, true},
        {"the root's group blocks", [&] { rootGroup->SetBlocksRaycasts(false); }, false},
        {"the root's group lets it through again", [&] { rootGroup->SetBlocksRaycasts(true); }, true},
        {"a blocking group added to the middle", [&] {
             middleGroup = AddNative<UI::CanvasGroup>(*middle);
             middleGroup->SetBlocksRaycasts(false);
         }, false},
        {"the middle group ignores its parents and lets it through, the root blocks", [&] {
             middleGroup->SetBlocksRaycasts(true);
             middleGroup->SetIgnoreParentGroups(true);
             rootGroup->SetBlocksRaycasts(false);
         }, true},
        {"the middle group no longer ignores its parents", [&] { middleGroup->SetIgnoreParentGroups(false); }, false},
        {"the middle group destroyed, the root still blocks", [&] { DestroyObjectChecked(middleGroup, false); }, false},
        {"the middle canvas sorts on its own and hides the root", [&] {
             middleCanvas->SetOverrideSorting(true);
             ASSERT_TRUE(middleCanvas->GetOverrideSorting());
         }, true},
        {"the middle canvas no longer sorts on its own", [&] { middleCanvas->SetOverrideSorting(false); }, false},
        {"the root lets it through", [&] { rootGroup->SetBlocksRaycasts(true); }, true},
        {"the leaf moved under a blocking parent", [&] { leafTransform->SetParent(other); }, false},
        {"the leaf moved back", [&] { leafTransform->SetParent(middleRect); }, true},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(VelmoEngine_UI_Graphic_AcceptsRaycast_Virtual(graphic, VelmoEngine_Vector2{10, 10}, nullptr), step.accepted);
        // Asked twice: the second walk answers from the records the first made.
        EXPECT_EQ(VelmoEngine_UI_Graphic_AcceptsRaycast_Virtual(graphic, VelmoEngine_Vector2{10, 10}, nullptr), step.accepted);
    }
}

// A world canvas seen by the camera: a 2D collider nearer than the canvas hides its graphics from a raycaster that
// blocks on 2D physics (or on all physics); one behind the canvas, a 3D-only blocker (no 3D physics here), no
// blocking or a blocking mask without the collider's layer leave them hit. The box lies 10 units from the camera.
TEST_F(UiRaycastTest, APhysicsObjectNearerThanTheCanvasHidesItsGraphicsFromABlockingRaycaster)
{
    const struct
    {
        const char* name;
        float canvasZ;
        int32_t blocking;
        int32_t mask;
        bool hit;
    } cases[] = {{"behind the box, 2D blocking", 5, 1, -1, false},
                 {"behind the box, all blocking", 5, 3, -1, false},
                 {"in front of the box", -5, 1, -1, true},
                 {"behind the box, 3D blocking only", 5, 2, -1, true},
                 {"behind the box, no blocking", 5, 0, -1, true},
                 {"behind the box, its layer masked out", 5, 1, ~(1 << 3), true}};
    if (UI::GetCanvasManager() == nullptr)
        UI::CreateCanvasManager();
    GameObject* cameraObject = NewCamera();
    Camera* camera = cameraObject->FindComponent<Camera>();
    NewBox("Blocker", 0, 0, 3);
    auto* hits = NewHitList();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* canvasObject = Make<GameObject>();
        canvasObject->SetObjectName("World Canvas");
        auto* rect = Make<UI::RectTransform>();
        canvasObject->AttachComponentQuiet(rect);
        rect->SetSizeDelta(Vector2f(20, 10));
        rect->SetLocalTRS(Vector3f(0, 0, c.canvasZ), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        nodes.push_back(canvasObject->GetInstanceID());
        auto* canvas = AddNative<UI::Canvas>(*canvasObject);
        canvas->SetRenderMode(2);
        canvas->SetWorldCamera(camera);
        GameObject* leaf = Make<GameObject>();
        leaf->SetObjectName("Graphic");
        auto* leafRect = Make<UI::RectTransform>();
        leaf->AttachComponentQuiet(leafRect);
        leafRect->SetParent(rect, Transform::kLocalPositionStays);
        leaf->Activate();
        leafRect->SetAnchorMin(Vector2f(0, 0));
        leafRect->SetAnchorMax(Vector2f(1, 1));
        leafRect->SetSizeDelta(Vector2f(0, 0));
        AddNative<UI::CanvasRenderer>(*leaf);
        Attach(*leaf, "UiTestGraphic");
        auto* raycaster = Managed<VelmoEngine_UI_GraphicRaycaster>(Attach(*canvasObject, "GraphicRaycaster", "VelmoEngine.UI"));
        canvasObject->Activate();
        UI::GetCanvasManager()->UpdateAllCanvasBatches();
        VelmoEngine_UI_GraphicRaycaster_set_blockingObjects(raycaster, static_cast<VelmoEngine_UI_BlockingKind>(c.blocking), nullptr);
        raycaster->m_BlockingMask.m_Mask = c.mask;
        System_Collections_Generic_List_1_VelmoEngine_EventSystems_RaycastResult_Clear(hits, nullptr);
        VelmoEngine_EventSystems_RaycasterBase_Raycast_Virtual(corvan::vm::AsBase<VelmoEngine_EventSystems_RaycasterBase>(raycaster), PointerAt(100, 50), hits);
        ASSERT_EQ(hits->_size, c.hit ? 1 : 0);
        if (c.hit)
        {
            const auto& hit = static_cast<VelmoEngine_EventSystems_RaycastResult*>(ManagedArrayElements(hits->_items))[0];
            EXPECT_EQ(NameOf(hit.m_GameObject), "Graphic");
            EXPECT_NEAR(hit.distance, 10.0f + c.canvasZ, 1e-3f) << "along the ray from the camera";
        }
        DestroyGameObjectHierarchy(*canvasObject);
    }
}

// An overlay canvas of the test's own with a graphic per name, each a 40 x 20 quad; the canvas's graphics come out
// of the graphic table's list for it.
struct OverlayCanvas
{
    UI::RectTransform* root = nullptr;
    VelmoEngine_Canvas* canvas = nullptr;
};

// Each canvas's graphics are kept in a list of its own, in registration order; a graphic moved to another canvas is
// listed there only, and a destroyed canvas leaves the table.
TEST_F(UiRaycastTest, TheGraphicTableKeepsEachCanvassGraphicsApartAndForgetsADestroyedCanvas)
{
    if (UI::GetCanvasManager() == nullptr)
        UI::CreateCanvasManager();
    auto makeCanvas = [&](const char* name) {
        OverlayCanvas made;
        made.root = Rect(name);
        AddNative<UI::Canvas>(*made.root->GetGameObject());
        return made;
    };
    auto quad = [&](const char* name, OverlayCanvas& on) {
        UI::RectTransform* rect = Rect(name, on.root);
        AddNative<UI::CanvasRenderer>(*rect->GetGameObject());
        Attach(*rect->GetGameObject(), "UiTestGraphic");
        return rect;
    };
    auto names = [&](const OverlayCanvas& of) {
        System_Collections_Generic_List_1_Object* graphics = VelmoEngine_UI_GraphicTable_GraphicsOf(of.canvas, nullptr);
        std::string out;
        for (int32_t i = 0; i < graphics->_size; ++i)
        {
            auto* graphic = reinterpret_cast<VelmoEngine_Component*>(System_Collections_Generic_List_1_Object_get_Item(graphics, i, nullptr));
            out += (out.empty() ? "" : " ") + NameOf(VelmoEngine_Component_get_gameObject(graphic, nullptr));
        }
        return out;
    };
    auto* table = static_cast<VelmoEngine_UI_GraphicTable_StaticFields*>(ClassIn("VelmoEngine.UI", "VelmoEngine.UI", "GraphicTable")->static_data);
    OverlayCanvas a = makeCanvas("Canvas A"), b = makeCanvas("Canvas B");
    quad("A1", a);
    UI::RectTransform* a2 = quad("A2", a);
    quad("B1", b);
    for (OverlayCanvas* c : {&a, &b})
    {
        c->root->GetGameObject()->Activate();
        c->root->GetGameObject()->FindComponent<UI::Canvas>()->SetRenderMode(0);
        c->canvas = reinterpret_cast<VelmoEngine_Canvas*>(ScriptingWrapperForObject(c->root->GetGameObject()->FindComponent<UI::Canvas>()));
    }
    EXPECT_EQ(names(a), "A1 A2");
    EXPECT_EQ(names(b), "B1");
    const int32_t canvases = table->s_Canvases->_size;

    a2->SetParent(b.root);
    EXPECT_EQ(names(a), "A1");
    EXPECT_EQ(names(b), "B1 A2");

    DestroyGameObjectHierarchy(*b.root->GetGameObject());
    EXPECT_EQ(names(b), "") << "a destroyed canvas has no graphics";
    EXPECT_EQ(table->s_Canvases->_size, canvases - 1) << "and is no longer in the table";
    EXPECT_EQ(table->s_CanvasGraphics->_size, canvases - 1);
    EXPECT_EQ(names(a), "A1");
}

// The raycaster's one engine call per graphic answers as the layout geometry's rectangle test does, for a quad turned
// 30 degrees and stretched twice along x, at points on a grid around it; a culled graphic and one that is no raycast
// target are never hit.
TEST_F(UiRaycastTest, AGraphicIsHitWhereItsTurnedAndStretchedRectangleIsAndNeverWhenCulledOrNoTarget)
{
    const Quad quad = TurnedQuadOnOverlay("Turned Canvas", 30.0f, 2.0f);
    UI::RectTransform* root = quad.root;
    UI::RectTransform* rect = quad.rect;
    UI::CanvasRenderer* renderer = quad.renderer;
    VelmoEngine_UI_Graphic* graphic = quad.graphic;
    auto* canvas = reinterpret_cast<VelmoEngine_Canvas*>(ScriptingWrapperForObject(root->GetGameObject()->FindComponent<UI::Canvas>()));
    auto* managedRect = reinterpret_cast<VelmoEngine_RectTransform*>(ScriptingWrapperForObject(rect));
    System_Collections_Generic_List_1_Object* graphics = VelmoEngine_UI_GraphicTable_GraphicsOf(canvas, nullptr);
    ASSERT_EQ(graphics->_size, 1);
    auto* hits = reinterpret_cast<System_Collections_Generic_List_1_Object*>(System_Activator_CreateInstance(
        reinterpret_cast<System_Type*>(corvan::vm::GetReflectionTypeObject(graphics->object.klass->byval_arg)), nullptr));
    const Vector3f centre = rect->ComputeWorldPosition();
    auto hitAt = [&](float x, float y) {
        System_Collections_Generic_List_1_Object_Clear(hits, nullptr);
        VelmoEngine_UI_GraphicRaycaster_RaycastGraphics(canvas, nullptr, VelmoEngine_Vector2{x, y}, VelmoEngine_UI_GraphicTable_GraphicsOf(canvas, nullptr), hits,
                                                        nullptr);
        return hits->_size == 1;
    };
    int inside = 0, points = 0;
    for (float dy = -40.0f; dy <= 40.0f; dy += 4.0f)
        for (float dx = -60.0f; dx <= 60.0f; dx += 4.0f)
        {
            const VelmoEngine_Vector2 at{centre.x + dx, centre.y + dy};
            const bool expected = velmo_ui::geometry::RectangleContainsScreenPoint(managedRect, at, nullptr);
            EXPECT_EQ(hitAt(at.x, at.y), expected) << "at offset " << dx << ", " << dy;
            inside += expected ? 1 : 0;
            ++points;
        }
    EXPECT_GT(inside, 20);
    EXPECT_LT(inside, points / 2) << "the turned quad covers part of the grid only";
    EXPECT_TRUE(hitAt(centre.x, centre.y));

    renderer->SetCull(true);
    EXPECT_FALSE(hitAt(centre.x, centre.y)) << "culled";
    renderer->SetCull(false);
    VelmoEngine_UI_Graphic_set_raycastTarget(graphic, false, nullptr);
    EXPECT_FALSE(hitAt(centre.x, centre.y)) << "no raycast target";
    VelmoEngine_UI_Graphic_set_raycastTarget(graphic, true, nullptr);
    EXPECT_TRUE(hitAt(centre.x, centre.y));

    // The parent moved and turned between two raycasts: its remembered matrix is not used again.
    root->SetLocalTRS(root->ReadLocalPosition() + Vector3f(300, 0, 0), Quaternionf(0, 0, 0.7071068f, 0.7071068f), Vector3f(1, 1, 1));
    const Vector3f moved = rect->ComputeWorldPosition();
    EXPECT_FALSE(hitAt(centre.x, centre.y)) << "where the quad was";
    EXPECT_TRUE(hitAt(moved.x, moved.y)) << "where it is now";
    for (float d = 4.0f; d <= 60.0f; d += 4.0f)
        for (const VelmoEngine_Vector2 at : {VelmoEngine_Vector2{moved.x + d, moved.y}, VelmoEngine_Vector2{moved.x, moved.y + d}})
            EXPECT_EQ(hitAt(at.x, at.y), velmo_ui::geometry::RectangleContainsScreenPoint(managedRect, at, nullptr)) << "at " << at.x << ", " << at.y;
}

// Rays from one origin in several directions, and one direction from several origins, through the probe straight: each
// answers as the straight ray through the point where it meets the canvas plane does. The probe remembers the last ray
// in the parent's space; a ray that differs in its direction alone, or its origin alone, must not be served the last one.
TEST_F(UiRaycastTest, TheProbeAnswersEachRayOfOneOriginOrOneDirectionWhereItMeetsTheCanvas)
{
    const Quad quad = TurnedQuadOnOverlay("Ray Canvas", 20.0f, 1.5f);
    UI::RectTransform* rect = quad.rect;
    auto* managedRenderer = reinterpret_cast<VelmoEngine_CanvasRenderer*>(ScriptingWrapperForObject(quad.renderer));
    auto* managedRect = reinterpret_cast<VelmoEngine_RectTransform*>(ScriptingWrapperForObject(rect));
    auto probe = [&](VelmoEngine_Vector3 origin, VelmoEngine_Vector3 direction) {
        int32_t depth = -2;
        return VelmoEngine_UI_UIEngineQueries_RaycastProbe(managedRenderer, managedRect, &origin, &direction, &depth, nullptr);
    };
    // Where a ray meets the plane z = 0 of the canvas (neither canvas nor quad is turned out of it).
    auto straightAt = [&](VelmoEngine_Vector3 origin, VelmoEngine_Vector3 direction) {
        const float t = -origin.z / direction.z;
        return probe(VelmoEngine_Vector3{origin.x + direction.x * t, origin.y + direction.y * t, -1000.0f}, VelmoEngine_Vector3{0, 0, 1});
    };
    const Vector3f centre = rect->ComputeWorldPosition();
    int hits = 0, misses = 0;
    const VelmoEngine_Vector3 origin{centre.x, centre.y, -100.0f};
    for (float a = -0.5f; a <= 0.5f; a += 0.05f)
        for (float b = -0.3f; b <= 0.3f; b += 0.1f)
        {
            const VelmoEngine_Vector3 direction{a, b, 1.0f};
            const bool expected = straightAt(origin, direction);
            EXPECT_EQ(probe(origin, direction), expected) << "direction " << a << ", " << b;
            (expected ? hits : misses) += 1;
        }
    const VelmoEngine_Vector3 slanted{0.2f, -0.1f, 1.0f};
    for (float dx = -60.0f; dx <= 60.0f; dx += 5.0f)
    {
        const VelmoEngine_Vector3 from{centre.x + dx, centre.y + 5.0f, -100.0f};
        const bool expected = straightAt(from, slanted);
        EXPECT_EQ(probe(from, slanted), expected) << "origin offset " << dx;
        (expected ? hits : misses) += 1;
    }
    EXPECT_GT(hits, 10);
    EXPECT_GT(misses, 10);
    // Both orders of two rays: the second never takes the first's answer.
    const VelmoEngine_Vector3 in{0, 0, 1}, out{0.5f, 0, 1};
    EXPECT_TRUE(probe(origin, in));
    EXPECT_FALSE(probe(origin, out)) << "50 units off to the side";
    EXPECT_TRUE(probe(origin, in));
}

// Each change to the graphic table or to a graphic's canvas or renderer is seen by the next raycast, which is asked
// twice. Four slots along a row of an overlay canvas, a quad in each of the first three.
TEST_F(UiRaycastTest, TheRaycasterSeesEachChangeToItsCanvassGraphicsBetweenTwoRaycasts)
{
    if (UI::GetCanvasManager() == nullptr)
        UI::CreateCanvasManager();
    UI::Canvas::SetDisplaySizeQuery(&DisplaySize);
    UI::RectTransform* rootA = Rect("Canvas A");
    UI::RectTransform* rootB = Rect("Canvas B");
    for (UI::RectTransform* root : {rootA, rootB})
        AddNative<UI::Canvas>(*root->GetGameObject());
    const float slots[] = {-60.0f, -20.0f, 20.0f, 60.0f};
    std::vector<ZiviDozavadod*> graphics;
    auto quad = [&](const char* name, int slot) {
        UI::RectTransform* rect = Rect(name, rootA);
        rect->SetSizeDelta(Vector2f(30, 30));
        rect->SetAnchoredPosition(Vector2f(slots[slot], 0));
        AddNative<UI::CanvasRenderer>(*rect->GetGameObject());
        graphics.push_back(Attach(*rect->GetGameObject(), "UiTestGraphic"));
        return rect;
    };
    std::vector<UI::RectTransform*> quads{quad("Q0", 0), quad("Q1", 1), quad("Q2", 2)};
    auto* raycaster = Managed<VelmoEngine_UI_GraphicRaycaster>(Attach(*rootA->GetGameObject(), "GraphicRaycaster", "VelmoEngine.UI"));
    for (UI::RectTransform* root : {rootA, rootB})
    {
        root->GetGameObject()->Activate();
        root->GetGameObject()->FindComponent<UI::Canvas>()->SetRenderMode(0);
    }
    auto setEnabled = [&](int i, bool enabled) { VelmoEngine_Behaviour_set_enabled(Managed<VelmoEngine_Behaviour>(graphics[size_t(i)]), enabled, nullptr); };
    auto* hits = NewHitList();
    // The name of the graphic hit at each slot ("-": none).
    auto seen = [&] {
        const Vector3f centre = rootA->ComputeWorldPosition();
        std::string out;
        for (float x : slots)
        {
            System_Collections_Generic_List_1_VelmoEngine_EventSystems_RaycastResult_Clear(hits, nullptr);
            VelmoEngine_EventSystems_RaycasterBase_Raycast_Virtual(corvan::vm::AsBase<VelmoEngine_EventSystems_RaycasterBase>(raycaster),
                                                                   PointerAt(centre.x + x, centre.y), hits);
            const auto* found = static_cast<VelmoEngine_EventSystems_RaycastResult*>(ManagedArrayElements(hits->_items));
            out += (out.empty() ? "" : " ") + (hits->_size > 0 ? NameOf(found[0].m_GameObject) : std::string("-"));
        }
        return out;
    };
    UI::Canvas* ownCanvas = nullptr;
    // Two graphics of the table's list of canvas A swapped in place (the list's own indexer).
    auto swapInTable = [&](int32_t i, int32_t j) {
        auto* canvas = reinterpret_cast<VelmoEngine_Canvas*>(ScriptingWrapperForObject(rootA->GetGameObject()->FindComponent<UI::Canvas>()));
        auto* list = VelmoEngine_UI_GraphicTable_GraphicsOf(canvas, nullptr);
        auto** items = static_cast<CorvanObject**>(ManagedArrayElements(list->_items));
        CorvanObject* first = items[i];
        CorvanObject* second = items[j];
        System_Collections_Generic_List_1_Object_set_Item(list, i, second, nullptr);
        System_Collections_Generic_List_1_Object_set_Item(list, j, first, nullptr);
    };
    const struct
    {
        const char* name;
        std::function<void()> change;
        const char* expected;
    } steps[] = {
        {"nothing changed", [] {}, "Q0 Q1 Q2 -"},
        {"Q0 and Q1 swapped in the table's list", [&] { swapInTable(0, 1); }, "Q0 Q1 Q2 -"},
        {"Q0 and Q1 swapped back", [&] { swapInTable(0, 1); }, "Q0 Q1 Q2 -"},
        {"Q1's graphic disabled", [&] { setEnabled(1, false); }, "Q0 - Q2 -"},
        {"Q1's graphic enabled again", [&] { setEnabled(1, true); }, "Q0 Q1 Q2 -"},
        {"Q3 added", [&] {
             quads.push_back(quad("Q3", 3));
             quads.back()->GetGameObject()->Activate();
         }, "Q0 Q1 Q2 Q3"},
        {"Q2 moved to another canvas", [&] { quads[2]->SetParent(rootB, Transform::kLocalPositionStays); }, "Q0 Q1 - Q3"},
        {"Q2 moved back", [&] { quads[2]->SetParent(rootA, Transform::kLocalPositionStays); }, "Q0 Q1 Q2 Q3"},
        {"Q0 given a canvas of its own", [&] { ownCanvas = AddNative<UI::Canvas>(*quads[0]->GetGameObject()); }, "- Q1 Q2 Q3"},
        {"Q0's own canvas destroyed", [&] { DestroyObjectChecked(ownCanvas, false); }, "Q0 Q1 Q2 Q3"},
        {"Q1's renderer replaced", [&] {
             DestroyObjectChecked(quads[1]->GetGameObject()->FindComponent<UI::CanvasRenderer>(), false);
             AddNative<UI::CanvasRenderer>(*quads[1]->GetGameObject());
         }, "Q0 Q1 Q2 Q3"},
        {"Q3 destroyed", [&] { DestroyGameObjectHierarchy(*quads[3]->GetGameObject()); }, "Q0 Q1 Q2 -"},
        {"Q2's graphic destroyed", [&] { DestroyObjectChecked(graphics[2], false); }, "Q0 Q1 - -"},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.name);
        step.change();
        UI::GetCanvasManager()->UpdateAllCanvasBatches();
        EXPECT_EQ(seen(), step.expected);
        EXPECT_EQ(seen(), step.expected) << "asked again";
    }
    UI::Canvas::SetDisplaySizeQuery(nullptr);
}

// A filter is outside code run while the raycast does: one that switches a graphic off takes it out of the table's
// list, shifting the graphics after it. The results are still the graphics under the pointer that were accepted: a
// graphic the shift moves to a hit's place is never reported, and a hit switched off before its own turn is not. Big
// square A (its object holding the filter) and small C on it are under the pointer, B and D beside it; with fillers
// between B and C the shift crosses from one run of the engine's answers to the next.
TEST_F(UiRaycastTest, AFilterSwitchingAGraphicOffMidRaycastShiftsNoHitOntoAnotherGraphic)
{
    if (UI::GetCanvasManager() == nullptr)
        UI::CreateCanvasManager();
    UI::Canvas::SetDisplaySizeQuery(&DisplaySize);
    const struct
    {
        const char* disabled; // by A's filter ("": none)
        int fillers;
        const char* expected;
    } cases[] = {
        {"", 0, "C A"},  {"B", 0, "C A"},  {"C", 0, "A"},  {"A", 0, "C A"},
        {"", 62, "C A"}, {"B", 62, "C A"}, {"C", 62, "A"}, {"A", 62, "C A"},
    };
    int made = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("A's filter disables \"") + c.disabled + "\", fillers " + std::to_string(c.fillers));
        const std::string canvasName = "Canvas " + std::to_string(made++);
        UI::RectTransform* root = Rect(canvasName.c_str());
        AddNative<UI::Canvas>(*root->GetGameObject());
        std::vector<std::pair<std::string, ZiviDozavadod*>> graphics;
        auto quad = [&](const char* name, float x, float y, float size) {
            UI::RectTransform* rect = Rect(name, root);
            rect->SetSizeDelta(Vector2f(size, size));
            rect->SetAnchoredPosition(Vector2f(x, y));
            AddNative<UI::CanvasRenderer>(*rect->GetGameObject());
            graphics.emplace_back(name, Attach(*rect->GetGameObject(), "UiTestGraphic"));
            return rect;
        };
        UI::RectTransform* a = quad("A", 0, 0, 60);
        quad("B", -120, 0, 20);
        for (int i = 0; i < c.fillers; ++i)
            quad("Filler", -150, 60, 10);
        quad("C", 0, 0, 20);
        quad("D", 120, 0, 20);
        auto* filter = Managed<GameTests_Scenes_UiDisablingFilter>(Attach(*a->GetGameObject(), "UiDisablingFilter"));
        for (const auto& [name, graphic] : graphics)
            if (name == c.disabled)
                filter->disable = Managed<VelmoEngine_Behaviour>(graphic);
        auto* raycaster = Managed<VelmoEngine_UI_GraphicRaycaster>(Attach(*root->GetGameObject(), "GraphicRaycaster", "VelmoEngine.UI"));
        root->GetGameObject()->Activate();
        root->GetGameObject()->FindComponent<UI::Canvas>()->SetRenderMode(0);
        // The table's list in the order made here (a graphic enabled joins its end): A first, so its filter runs
        // before any other hit is taken.
        for (const auto& entry : graphics)
            VelmoEngine_Behaviour_set_enabled(Managed<VelmoEngine_Behaviour>(entry.second), false, nullptr);
        for (const auto& entry : graphics)
            VelmoEngine_Behaviour_set_enabled(Managed<VelmoEngine_Behaviour>(entry.second), true, nullptr);
        UI::GetCanvasManager()->UpdateAllCanvasBatches();

        auto* hits = NewHitList();
        SceneTrace().clear();
        const Vector3f centre = root->ComputeWorldPosition();
        VelmoEngine_EventSystems_RaycasterBase_Raycast_Virtual(corvan::vm::AsBase<VelmoEngine_EventSystems_RaycasterBase>(raycaster),
                                                               PointerAt(centre.x, centre.y), hits);
        const auto* found = static_cast<VelmoEngine_EventSystems_RaycastResult*>(ManagedArrayElements(hits->_items));
        std::string seen;
        for (int32_t i = 0; i < hits->_size; ++i)
            seen += (seen.empty() ? "" : " ") + NameOf(found[i].m_GameObject);
        EXPECT_EQ(seen, c.expected);
        EXPECT_EQ(SceneTrace(), std::vector<std::string>{"Filter.Asked:A"}) << "the filter is asked once, for A";
        DestroyGameObjectHierarchy(*root->GetGameObject());
    }
    UI::Canvas::SetDisplaySizeQuery(nullptr);
}

// A filter is outside code and may raycast itself: the raycast inside it sorts in a list of its own and the outer
// raycast still reports every graphic under the pointer that was accepted, once (the shared sorted list was cleared
// by the inner raycast, which cut the outer one's hits, and the raycaster's own hit list kept the inner hits). The
// filter on big square A raycasts the same raycaster again, or one of another canvas holding E under the same point.
TEST_F(UiRaycastTest, ARaycastRunFromAFilterLeavesTheOuterRaycastsHitsWhole)
{
    if (UI::GetCanvasManager() == nullptr)
        UI::CreateCanvasManager();
    UI::Canvas::SetDisplaySizeQuery(&DisplaySize);
    int made = 0;
    auto canvasWith = [&](std::initializer_list<std::pair<const char*, float>> quads, std::vector<ZiviDozavadod*>& graphics) {
        const std::string canvasName = "Canvas " + std::to_string(made++);
        UI::RectTransform* root = Rect(canvasName.c_str());
        AddNative<UI::Canvas>(*root->GetGameObject());
        for (const auto& [name, size] : quads)
        {
            UI::RectTransform* rect = Rect(name, root);
            rect->SetSizeDelta(Vector2f(size, size));
            rect->SetAnchoredPosition(Vector2f(name[0] == 'B' ? -120.0f : 0.0f, 0.0f));
            AddNative<UI::CanvasRenderer>(*rect->GetGameObject());
            graphics.push_back(Attach(*rect->GetGameObject(), "UiTestGraphic"));
        }
        Attach(*root->GetGameObject(), "GraphicRaycaster", "VelmoEngine.UI");
        root->GetGameObject()->Activate();
        root->GetGameObject()->FindComponent<UI::Canvas>()->SetRenderMode(0);
        // The table's list in the order made here: A first, so its filter runs before any other hit is taken.
        for (ZiviDozavadod* graphic : graphics)
            VelmoEngine_Behaviour_set_enabled(Managed<VelmoEngine_Behaviour>(graphic), false, nullptr);
        for (ZiviDozavadod* graphic : graphics)
            VelmoEngine_Behaviour_set_enabled(Managed<VelmoEngine_Behaviour>(graphic), true, nullptr);
        return root;
    };
    auto raycasterOf = [](UI::RectTransform* root) {
        return Managed<VelmoEngine_EventSystems_RaycasterBase>(
            static_cast<ZiviDozavadod*>(root->GetGameObject()->GetComponentAtIndex(root->GetGameObject()->GetComponentCount() - 1)));
    };
    auto namesOf = [](System_Collections_Generic_List_1_VelmoEngine_EventSystems_RaycastResult* hits) {
        const auto* found = static_cast<VelmoEngine_EventSystems_RaycastResult*>(ManagedArrayElements(hits->_items));
        std::string seen;
        for (int32_t i = 0; i < hits->_size; ++i)
            seen += (seen.empty() ? "" : " ") + NameOf(found[i].m_GameObject);
        return seen;
    };
    for (const bool sameRaycaster : {true, false})
    {
        SCOPED_TRACE(sameRaycaster ? "the filter raycasts the same raycaster" : "the filter raycasts another canvas's raycaster");
        std::vector<ZiviDozavadod*> graphics, others;
        UI::RectTransform* root = canvasWith({{"A", 60.0f}, {"B", 20.0f}, {"C", 20.0f}}, graphics);
        UI::RectTransform* other = canvasWith({{"E", 40.0f}}, others);
        auto* filter = Managed<GameTests_Scenes_UiRaycastingFilter>(Attach(*graphics[0]->GetGameObject(), "UiRaycastingFilter"));
        UI::GetCanvasManager()->UpdateAllCanvasBatches();
        const Vector3f centre = root->ComputeWorldPosition();
        filter->raycaster = raycasterOf(sameRaycaster ? root : other);
        filter->eventData = PointerAt(centre.x, centre.y);
        filter->results = NewHitList();

        auto* hits = NewHitList();
        SceneTrace().clear();
        VelmoEngine_EventSystems_RaycasterBase_Raycast_Virtual(raycasterOf(root), PointerAt(centre.x, centre.y), hits);
        EXPECT_EQ(namesOf(hits), "C A");
        EXPECT_EQ(namesOf(filter->results), sameRaycaster ? "C A" : "E");
        EXPECT_EQ(SceneTrace(), sameRaycaster ? (std::vector<std::string>{"Nested.Hit:C", "Nested.Hit:A"}) : std::vector<std::string>{"Nested.Hit:E"});
        // The next raycast, with no filter raycasting, finds the same.
        auto* again = NewHitList();
        VelmoEngine_EventSystems_RaycasterBase_Raycast_Virtual(raycasterOf(root), PointerAt(centre.x, centre.y), again);
        EXPECT_EQ(namesOf(again), "C A");
        DestroyGameObjectHierarchy(*root->GetGameObject());
        DestroyGameObjectHierarchy(*other->GetGameObject());
    }
    UI::Canvas::SetDisplaySizeQuery(nullptr);
}

// The raycast over runs of renderers answers, at every point of a grid, the graphics each graphic's own probe finds,
// in depth order: with more graphics than one run holds, graphics keeping no renderer (their own lookup then runs),
// one whose renderer was destroyed, one not a raycast target, one moved and one added since the canvas's last update,
// on an overlay canvas and on a camera canvas.
// The graphics of the canvas's table each graphic's own probe finds at the point, front-most first: what a raycast
// there must answer.
std::vector<VelmoEngine_UI_Graphic*> EachProbesHits(VelmoEngine_Canvas* canvas, VelmoEngine_Camera* eventCamera, VelmoEngine_Vector2 at)
{
    VelmoEngine_Vector3 origin{at.x, at.y, -1000.0f}, direction{0, 0, 1};
    if (eventCamera != nullptr)
    {
        const VelmoEngine_Ray ray = VelmoEngine_Camera_ScreenPointToRay(eventCamera, VelmoEngine_Vector3{at.x, at.y, 0}, nullptr);
        origin = ray.m_Origin;
        direction = ray.m_Direction;
    }
    std::vector<std::pair<int32_t, VelmoEngine_UI_Graphic*>> found;
    System_Collections_Generic_List_1_Object* all = VelmoEngine_UI_GraphicTable_GraphicsOf(canvas, nullptr);
    for (int32_t i = 0; i < all->_size; ++i)
    {
        auto* graphic = reinterpret_cast<VelmoEngine_UI_Graphic*>(velmo_ui::ItemOf(all, i));
        int32_t depth = -1;
        if (VelmoEngine_UI_Graphic_get_raycastTarget(graphic, nullptr) &&
            VelmoEngine_UI_UIEngineQueries_RaycastProbe(VelmoEngine_UI_Graphic_get_canvasRenderer(graphic, nullptr),
                                                        VelmoEngine_UI_Graphic_get_rectTransform(graphic, nullptr), &origin, &direction, &depth, nullptr))
            found.emplace_back(depth, graphic);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    std::vector<VelmoEngine_UI_Graphic*> graphics;
    for (const auto& f : found)
        graphics.push_back(f.second);
    return graphics;
}

// The graphics the raycaster's list raycast hits at the point must be those each graphic's own probe hits.
void RaycastAsEachProbe(VelmoEngine_Canvas* canvas, VelmoEngine_Camera* eventCamera, VelmoEngine_Vector2 at, System_Collections_Generic_List_1_Object* hits,
                        const std::string& where)
{
    System_Collections_Generic_List_1_Object_Clear(hits, nullptr);
    VelmoEngine_UI_GraphicRaycaster_RaycastGraphics(canvas, eventCamera, at, VelmoEngine_UI_GraphicTable_GraphicsOf(canvas, nullptr), hits, nullptr);
    const std::vector<VelmoEngine_UI_Graphic*> expected = EachProbesHits(canvas, eventCamera, at);
    ASSERT_EQ(hits->_size, int32_t(expected.size())) << "at " << at.x << ", " << at.y << where;
    for (int32_t i = 0; i < hits->_size; ++i)
        EXPECT_EQ(static_cast<void*>(velmo_ui::ItemOf(hits, i)), static_cast<void*>(expected[size_t(i)])) << "hit " << i << " at " << at.x << ", " << at.y << where;
}

TEST_F(UiRaycastTest, TheRaycastOverRunsOfRenderersFindsWhatEachGraphicsProbeFinds)
{
    if (UI::GetCanvasManager() == nullptr)
        UI::CreateCanvasManager();
    GameObject* cameraObject = NewCamera();
    Camera* nativeCamera = cameraObject->FindComponent<Camera>();
    for (const bool cameraSpace : {false, true})
    {
        UI::RectTransform* root = Rect(cameraSpace ? "Camera Canvas" : "Overlay Canvas");
        auto* nativeCanvas = AddNative<UI::Canvas>(*root->GetGameObject());
        UI::RectTransform* group = Rect("Group", root);
        group->SetLocalTRS(Vector3f(0, 0, 0), Quaternionf(0, 0, 0.1305262f, 0.9914449f), Vector3f(1.1f, 0.9f, 1));
        std::vector<VelmoEngine_UI_Graphic*> made;
        std::vector<UI::RectTransform*> rects;
        auto addQuad = [&](int i) {
            AddGraphicQuad(group, Vector2f(14.0f + float(i % 5), 10.0f + float(i % 3)), Vector2f(float(i % 10) * 9.0f - 45.0f, float(i / 10) * 7.0f - 25.0f),
                           rects, made);
        };
        for (int i = 0; i < 70; ++i)
            addQuad(i);
        root->GetGameObject()->Activate();
        VelmoEngine_Camera* eventCamera = nullptr;
        if (cameraSpace)
        {
            nativeCanvas->SetWorldCamera(nativeCamera);
            nativeCanvas->SetRenderMode(UI::kCanvasScreenSpaceCamera);
            eventCamera = reinterpret_cast<VelmoEngine_Camera*>(ScriptingWrapperForObject(nativeCamera));
        }
        else
            nativeCanvas->SetRenderMode(UI::kCanvasScreenSpaceOverlay);
        UI::GetCanvasManager()->UpdateAllCanvasBatches();
        auto* canvas = reinterpret_cast<VelmoEngine_Canvas*>(ScriptingWrapperForObject(nativeCanvas));
        System_Collections_Generic_List_1_Object* graphics = VelmoEngine_UI_GraphicTable_GraphicsOf(canvas, nullptr);
        auto* hits = reinterpret_cast<System_Collections_Generic_List_1_Object*>(System_Activator_CreateInstance(
            reinterpret_cast<System_Type*>(corvan::vm::GetReflectionTypeObject(graphics->object.klass->byval_arg)), nullptr));

        // Changes since the update: no kept renderer (two), a destroyed renderer, no raycast target, a move, an addition.
        made[3]->m_CanvasRenderer = nullptr;
        made[66]->m_CanvasRenderer = nullptr;
        DestroyObjectChecked(rects[10]->GetGameObject()->FindComponent<UI::CanvasRenderer>(), false);
        VelmoEngine_UI_Graphic_set_raycastTarget(made[20], false, nullptr);
        rects[30]->SetAnchoredPosition(Vector2f(3, 4));
        addQuad(70);

        const Vector3f centre = group->ComputeWorldPosition();
        const float step = cameraSpace ? 2.0f : 3.0f;
        int points = 0, hitPoints = 0;
        for (float y = 0.0f; y <= 100.0f; y += step)
            for (float x = 0.0f; x <= 200.0f; x += step)
            {
                const VelmoEngine_Vector2 at = cameraSpace ? VelmoEngine_Vector2{x, y} : VelmoEngine_Vector2{centre.x + (x - 100.0f) * 0.6f, centre.y + (y - 50.0f) * 0.8f};
                made[3]->m_CanvasRenderer = nullptr;
                made[66]->m_CanvasRenderer = nullptr;
                RaycastAsEachProbe(canvas, eventCamera, at, hits, cameraSpace ? " (camera)" : " (overlay)");
                ++points;
                hitPoints += hits->_size > 0 ? 1 : 0;
            }
        EXPECT_GT(hitPoints, points / 10) << (cameraSpace ? "camera" : "overlay");
        EXPECT_LT(hitPoints, points) << (cameraSpace ? "camera" : "overlay");
    }
}

// An overlay canvas of 150 unturned quads (three runs of the raycaster's list): each change between two raycasts must
// be seen by the next one, on whichever run it falls.
TEST_F(UiRaycastTest, ALongListFollowsEachChangeBetweenTwoRaycasts)
{
    if (UI::GetCanvasManager() == nullptr)
        UI::CreateCanvasManager();
    UI::Canvas::SetDisplaySizeQuery(&DisplaySize);
    UI::RectTransform* root = Rect("Overlay Canvas");
    auto* nativeCanvas = AddNative<UI::Canvas>(*root->GetGameObject());
    std::vector<VelmoEngine_UI_Graphic*> made;
    std::vector<UI::RectTransform*> rects;
    auto addQuad = [&](int i) {
        AddGraphicQuad(root, Vector2f(14.3f + float(i % 5), 10.3f + float(i % 3)), Vector2f(float(i % 15) * 11.0f - 80.3f, float(i / 15) * 9.0f - 45.3f),
                       rects, made);
    };
    for (int i = 0; i < 150; ++i)
        addQuad(i);
    auto* raycaster = Managed<VelmoEngine_UI_GraphicRaycaster>(Attach(*root->GetGameObject(), "GraphicRaycaster", "VelmoEngine.UI"));
    root->GetGameObject()->Activate();
    nativeCanvas->SetRenderMode(UI::kCanvasScreenSpaceOverlay);
    UI::GetCanvasManager()->UpdateAllCanvasBatches();
    auto* canvas = reinterpret_cast<VelmoEngine_Canvas*>(ScriptingWrapperForObject(nativeCanvas));
    auto* hits = NewHitList();
    const Vector3f centre = root->ComputeWorldPosition();
    // Through the raycaster.
    auto everyPoint = [&](const std::string& when) {
        for (float y = -50.0f; y <= 50.0f; y += 2.5f)
            for (float x = -90.0f; x <= 90.0f; x += 2.5f)
            {
                System_Collections_Generic_List_1_VelmoEngine_EventSystems_RaycastResult_Clear(hits, nullptr);
                VelmoEngine_EventSystems_RaycasterBase_Raycast_Virtual(corvan::vm::AsBase<VelmoEngine_EventSystems_RaycasterBase>(raycaster),
                                                                       PointerAt(centre.x + x, centre.y + y), hits);
                const std::vector<VelmoEngine_UI_Graphic*> expected = EachProbesHits(canvas, nullptr, VelmoEngine_Vector2{centre.x + x, centre.y + y});
                // A list that never grew has no array to address.
                const auto* found = hits->_items != nullptr ? static_cast<VelmoEngine_EventSystems_RaycastResult*>(ManagedArrayElements(hits->_items)) : nullptr;
                ASSERT_EQ(hits->_size, int32_t(expected.size())) << "at " << x << ", " << y << ", " << when;
                for (int32_t i = 0; i < hits->_size; ++i)
                    EXPECT_EQ(found[i].m_GameObject, VelmoEngine_Component_get_gameObject(corvan::vm::AsBase<VelmoEngine_Component>(expected[size_t(i)]), nullptr))
                        << "hit " << i << " at " << x << ", " << y << ", " << when;
            }
    };
    const struct
    {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"nothing", [] {}},
        {"a quad of the first run moved", [&] { rects[5]->SetAnchoredPosition(Vector2f(7, 3)); }},
        {"a quad of the last run resized", [&] { rects[140]->SetSizeDelta(Vector2f(40, 6)); }},
        {"a quad of the middle run no raycast target", [&] { VelmoEngine_UI_Graphic_set_raycastTarget(made[100], false, nullptr); }},
        {"a graphic of the first run disabled", [&] { VelmoEngine_Behaviour_set_enabled(corvan::vm::AsBase<VelmoEngine_Behaviour>(made[20]), false, nullptr); }},
        {"a quad of the middle run deactivated", [&] { rects[70]->GetGameObject()->Deactivate(0); }},
        {"a quad added", [&] { addQuad(150); }},
        {"the canvas moved", [&] { root->SetAnchoredPosition(Vector2f(4, -3)); }},
        {"a renderer of the last run destroyed", [&] { DestroyObjectChecked(rects[130]->GetGameObject()->FindComponent<UI::CanvasRenderer>(), false); }},
    };
    for (const auto& c : changes)
    {
        SCOPED_TRACE(c.what);
        UI::GetCanvasManager()->UpdateAllCanvasBatches();
        everyPoint("before");
        everyPoint("asked again");
        c.change();
        everyPoint("changed");
        UI::GetCanvasManager()->UpdateAllCanvasBatches();
        everyPoint("updated");
    }
    UI::Canvas::SetDisplaySizeQuery(nullptr);
}

} // namespace
} // namespace game_scene_tests
