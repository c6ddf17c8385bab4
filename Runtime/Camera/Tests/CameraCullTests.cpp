/*
 * Drives culling and rendering of test cameras and checks what they log, draw and call back. The
 * message hooks stand for scripts: they pass the receiver's game object to an action a test sets,
 * so a test can change the scene in the middle of a pass. CameraCullTest registers those hooks
 * once and resets counters and actions around a test. Callbacks that are plain functions append to
 * file-level lists such as s_Steps, which a test empties before the part it checks. Callback lists
 * and skybox or GUI hooks are global, so tests that set them also take them out again.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <string>
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/Camera/CameraCallbackLists.h"
#include "Runtime/Camera/CameraCull.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CameraGUILayer.h"
#include "Runtime/Camera/CameraSkybox.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/GfxDevice/ShaderData/ShaderTagNames.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Camera/RendererRegistry.h"
#include "Runtime/Camera/RendererSceneUpdate.h"
#include "Runtime/Camera/RendererTypeCallbacks.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"

namespace
{
// What the script hooks of a test do: run on the hook's game object.
std::function<void(GameObject&)>& PreCullAction()
{
    // Made on first use and kept for the whole process, so TearDown empties it: a lambda left here
    // would refer to locals of a finished test.
    static std::function<void(GameObject&)> action;
    return action;
}
std::function<void(GameObject&)>& WillRenderAction()
{
    static std::function<void(GameObject&)> action;
    return action;
}
std::function<void(GameObject&)>& PreRenderAction()
{
    static std::function<void(GameObject&)> action;
    return action;
}
std::function<void(GameObject&)>& PostRenderAction()
{
    static std::function<void(GameObject&)> action;
    return action;
}
int s_PreCullCount = 0;
int s_WillRenderCount = 0;

// Counts before looking for an action, so a test can see that the hook ran without setting one.
void OnPreCullHook(Object* receiver, int, MessageData&)
{
    ++s_PreCullCount;
    if (PreCullAction())
        PreCullAction()(*static_cast<Velmo::Component*>(receiver)->GetGameObject());
}

void OnPreRenderHook(Object* receiver, int, MessageData&)
{
    if (PreRenderAction())
        PreRenderAction()(*static_cast<Velmo::Component*>(receiver)->GetGameObject());
}

void OnPostRenderHook(Object* receiver, int, MessageData&)
{
    if (PostRenderAction())
        PostRenderAction()(*static_cast<Velmo::Component*>(receiver)->GetGameObject());
}

void OnWillRenderHook(Object* receiver, int, MessageData&)
{
    ++s_WillRenderCount;
    if (WillRenderAction())
        WillRenderAction()(*static_cast<Velmo::Component*>(receiver)->GetGameObject());
}

// A mesh filter whose game object reports a receiver of "OnWillRenderObject" while `receives` holds (the
// supported-message mask a script with that method gives its game object); the test hook on mesh filters hears it.
class ReceivingFilter : public MeshFilter
{
public:
    ReceivingFilter(MemoryLabel label, ObjectCreationMode mode) : MeshFilter(label, mode) {}
    // One bit, at the message's index. Changing receives does not by itself update a scene node
    // already made, which keeps its flag until the components are asked again.
    uint32_t GetSupportedMessages() override { return receives ? 1u << kOnWillRenderObject.index : 0u; }
    bool receives = true;
};

class CameraCullTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        // The initializer of a local static runs once per process, so later tests do not register
        // the handlers again.
        static const bool registered = [] {
            // The hooks stand for scripts: the camera's transform hears "OnPreCull", a renderer's mesh
            // filter "OnWillRenderObject".
            MessageHandlerTable& table = MessageHandlerTableInstance();
            table.RegisterHandler(Transform::GetTypeRecordStatic(), kOnPreCull, &OnPreCullHook, nullptr);
            table.RegisterHandler(Transform::GetTypeRecordStatic(), kOnPreRender, &OnPreRenderHook, nullptr);
            table.RegisterHandler(Transform::GetTypeRecordStatic(), kOnPostRender, &OnPostRenderHook, nullptr);
            table.RegisterHandler(MeshFilter::GetTypeRecordStatic(), kOnWillRenderObject, &OnWillRenderHook, nullptr);
            table.Build();
            return true;
        }();
        (void)registered;
        s_PreCullCount = 0;
        s_WillRenderCount = 0;
    }
    void TearDown() override
    {
        // Emptied before the base teardown, so that no action can run on dangling references
        // should a message be sent meanwhile.
        PreCullAction() = nullptr;
        PreRenderAction() = nullptr;
        PostRenderAction() = nullptr;
        WillRenderAction() = nullptr;
        CameraTest::TearDown();
    }
    // An orthographic camera at z = -10 looking along +z over x, y in [-10, 10].
    Camera* ViewCamera()
    {
        Camera* camera = NewCamera(0.0f);
        camera->AssignOrthographic(true);
        camera->AssignOrthographicSize(10.0f);
        camera->AssignTargetSize(100, 100);
        // Follows the target size: 100 by 100 makes the aspect 1, so the half height of 10 is the
        // half width too.
        camera->ResetAspect();
        static_cast<Transform*>(camera->GetGameObject()->GetTransformComponent())->WriteLocalPosition(Vector3f(0, 0, -10));
        return camera;
    }
    // A quad-sized renderer at the position whose filter receives "OnWillRenderObject".
    MeshRenderer* NewReceiver(const Vector3f& position, ReceivingFilter** filterOut = nullptr)
    {
        if (m_Quad == nullptr)
            m_Quad = MakeMesh(4, {0, 1, 2, 2, 3, 0});
        GameObject* go = CreateGameObject("Receiver", "Transform", nullptr);
        m_GameObjects.push_back(go);
        // Built by hand because adding "MeshFilter" by name would not give this subclass.
        ReceivingFilter* filter = VELMO_NEW(ReceivingFilter, kMemBaseObject)(kMemBaseObject, ObjectCreationMode::Register);
        Object::RegisterWithNewInstanceID(filter);
        go->AddComponentInternal(filter);
        filter->SetSharedMesh(m_Quad->GetInstanceID());
        static_cast<Transform*>(go->GetTransformComponent())->SetLocalTRS(position, Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        MeshRenderer* renderer = static_cast<MeshRenderer*>(AddComponentByName(*go, "MeshRenderer", nullptr));
        renderer->SetMaterialCount(1);
        renderer->PostLoad(0);
        if (filterOut != nullptr)
            *filterOut = filter;
        return renderer;
    }
    // The renderer must already have a node: a handle of -1, as for one still waiting to be added,
    // would index before the array.
    static bool Flagged(const Renderer& renderer)
    {
        return (GetRendererRegistry().GetDynamicNodes()[renderer.GetSceneHandle()].flags & kSceneNodeWillRenderObject) != 0;
    }
    // The visible list holds indices into the registry's current nodes, so ask before anything
    // adds or removes nodes.
    static bool Drawn(const CullResults& results, const Renderer* renderer)
    {
        for (int32_t index : results.visibleDynamic)
            if (GetRendererRegistry().GetDynamicNodes()[index].renderer == renderer)
                return true;
        return false;
    }
};

TEST_F(CameraCullTest, RecursiveCullingIsRefusedAndTheOuterPassCompletes)
{
    Camera* camera = ViewCamera();
    MeshRenderer* renderer = NewReceiver(Vector3f(0, 0, 0));
    const int32_t id = camera->GetInstanceID();
    // Starts true so that the test also fails if the inner cull is not reached.
    bool innerCulled = true;
    WillRenderAction() = [&](GameObject&) {
        CullResults inner;
        innerCulled = CullCamera(id, 0, inner);
    };
    LogCapture log;
    CullResults results;
    EXPECT_TRUE(CullCameraForStack(*camera, 0, results));
    EXPECT_FALSE(innerCulled);
    EXPECT_EQ(1u, log.Count("Recursive culling with the same camera is not possible."));
    EXPECT_TRUE(results.culled);
    EXPECT_TRUE(Drawn(results, renderer));
    // One record for the single renderer: the refused inner pass neither added to the outer
    // results nor cleared them.
    EXPECT_EQ(1u, results.records.size());
    EXPECT_FALSE(camera->IsCulling());
    EXPECT_EQ(1, s_WillRenderCount);
}

TEST_F(CameraCullTest, RenderersEnabledByOnWillRenderObjectWaitForTheNextPass)
{
    Camera* camera = ViewCamera();
    NewReceiver(Vector3f(0, 0, 0));
    MeshRenderer* late = NewRenderer(Vector3f(1, 0, 0), 0);
    late->SetEnabled(false);
    WillRenderAction() = [&](GameObject&) { late->SetEnabled(true); };
    CullResults first;
    ASSERT_TRUE(CullCameraForStack(*camera, 0, first));
    EXPECT_FALSE(Drawn(first, late));
    // Enabling queued the renderer instead of adding a node at once, so the node array the running
    // pass indexes stays as it was. The next pass takes it from the queue.
    EXPECT_EQ(-1, late->GetSceneHandle());
    EXPECT_EQ(1u, GetRendererRegistry().GetPendingAddCount());
    CullResults second;
    ASSERT_TRUE(CullCameraForStack(*camera, 0, second));
    EXPECT_TRUE(Drawn(second, late));
}

TEST_F(CameraCullTest, DisabledCamerasCullOnlyStandaloneAndADestroyedCameraIsLeftAlone)
{
    Camera* camera = ViewCamera();
    MeshRenderer* renderer = NewRenderer(Vector3f(0, 0, 0), 0);
    camera->SetEnabled(false);
    CullResults frame;
    EXPECT_FALSE(CullCameraForStack(*camera, 0, frame));
    EXPECT_EQ(1, s_PreCullCount);  // the hook runs before the test
    EXPECT_FALSE(frame.culled);
    CullResults standalone;
    // The camera is still disabled here: a standalone cull does not ask whether it is enabled.
    EXPECT_TRUE(CullCameraStandalone(*camera, standalone));
    EXPECT_TRUE(Drawn(standalone, renderer));

    // A camera whose own hook destroys it culls nothing and is not touched again.
    camera->SetEnabled(true);
    // Taken now because the pointer dangles once the hook has run; afterwards the ID is what can
    // still be looked up.
    const int32_t cameraId = camera->GetInstanceID();
    PreCullAction() = [&](GameObject& go) { DestroyObjectChecked(go.FindComponent<Camera>(), false); };
    CullResults gone;
    EXPECT_FALSE(CullCameraForStack(*camera, 0, gone));
    EXPECT_EQ(nullptr, ResolveCamera(cameraId));
    EXPECT_FALSE(gone.culled);
}

TEST_F(CameraCullTest, ACameraEnabledDuringTheFrameWalkRendersFromTheNextFrame)
{
    Camera* first = ViewCamera();
    Camera* late = ViewCamera();
    // Sorts it after the first camera, so a walk over the live list would still reach it in the
    // same frame. The single entry expected below shows that the walk keeps to the cameras enabled
    // when it began.
    late->AssignDepth(1.0f);
    late->SetEnabled(false);
    std::vector<GameObject*> culled;
    PreCullAction() = [&](GameObject& go) {
        culled.push_back(&go);
        late->SetEnabled(true);
    };
    RenderCamerasForDisplay(device, 0);
    ASSERT_EQ(1u, culled.size());
    EXPECT_EQ(first->GetGameObject(), culled[0]);
    culled.clear();
    RenderCamerasForDisplay(device, 0);
    ASSERT_EQ(2u, culled.size());
    EXPECT_EQ(late->GetGameObject(), culled[1]);
}

// One log for the order of callbacks, hooks and events; tests empty it before the passes they
// check.
std::vector<std::string> s_Steps;

void RecordBeforeRender(Camera&)
{
    s_Steps.push_back("list 39");
}

void RecordBeforeCull(Camera&)
{
    s_Steps.push_back("list 40");
}

void RecordEvent(Camera&, int event)
{
    s_Steps.push_back("event " + std::to_string(event));
}

TEST_F(CameraCullTest, ARenderRunsItsListsHooksAndEventsInOrder)
{
    BindBackBuffer();
    Camera* camera = ViewCamera();
    NewRenderer(Vector3f(0, 0, 0), 0);
    CameraCallbackLists& lists = GetCameraCallbackLists();
    lists.beforeCameraRender.Register(&RecordBeforeRender);
    lists.beforeCameraCull.Register(&RecordBeforeCull);
    lists.cameraEvent.Register(&RecordEvent);
    s_Steps.clear();
    PreRenderAction() = [&](GameObject&) { s_Steps.push_back("OnPreRender"); };
    PostRenderAction() = [&](GameObject&) { s_Steps.push_back("OnPostRender"); };
    EXPECT_TRUE(RenderCamera(device, *camera));
    // No "list 40" here: beforeCameraCull is registered but this path does not run it, while the
    // standalone render further down starts with it. "event 20" follows OnPostRender.
    const std::vector<std::string> frame = {"list 39",  "OnPreRender", "event 10", "event 11",     "event 12",
                                            "event 13", "event 16",    "event 17", "event 23", "event 24", "OnPostRender", "event 20"};
    EXPECT_EQ(frame, s_Steps);

    // Disabled by its own "OnPostRender": no after-everything event, unless it renders standalone.
    s_Steps.clear();
    PostRenderAction() = [&](GameObject&) {
        s_Steps.push_back("OnPostRender");
        // Disabling here is late enough for the render to count as done, so RenderCamera still
        // answers true, but "event 20" is dropped. The camera stays disabled for the standalone
        // render after it.
        camera->SetEnabled(false);
    };
    EXPECT_TRUE(RenderCamera(device, *camera));
    EXPECT_EQ("OnPostRender", s_Steps.back());
    s_Steps.clear();
    EXPECT_TRUE(StandaloneRenderCamera(device, *camera));
    EXPECT_EQ("list 40", s_Steps.front());
    EXPECT_EQ("event 20", s_Steps.back());
    // The lists outlive the test; callbacks left in would write steps into later ones.
    lists.beforeCameraRender.Unregister(&RecordBeforeRender);
    lists.beforeCameraCull.Unregister(&RecordBeforeCull);
    lists.cameraEvent.Unregister(&RecordEvent);
}

struct AfterCullingCall
{
    int count;
    Camera* camera;
    float viewZ;
};
std::vector<AfterCullingCall> s_AfterCulling;

// A plain function, so it leaves its arguments in s_AfterCulling for the test. The type check is
// made here, while the caller's renderer array is at hand.
void RecordAfterCulling(Renderer* const* renderers, int count, Camera& camera, const Matrix4x4f& worldToCamera)
{
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(kRendererTypeMesh, renderers[i]->GetRendererType());
    s_AfterCulling.push_back({count, &camera, worldToCamera.Get(2, 3)});
}

TEST_F(CameraCullTest, EachRendererTypeHearsOfItsVisibleRenderersOnce)
{
    Camera* camera = ViewCamera();
    NewRenderer(Vector3f(0, 0, 0), 0);
    NewRenderer(Vector3f(1, 0, 0), 0);
    NewRenderer(Vector3f(50, 0, 0), 0);  // outside the view
    s_AfterCulling.clear();
    GetAfterCullingCallbacks(kRendererTypeMesh)->Register(&RecordAfterCulling);
    // Registered for sprites too, with none in the scene: the single call expected below shows
    // that a type with nothing visible is passed over.
    GetAfterCullingCallbacks(kRendererTypeSprite)->Register(&RecordAfterCulling);
    CullResults results;
    EXPECT_TRUE(CullCameraForStack(*camera, 0, results));
    GetAfterCullingCallbacks(kRendererTypeMesh)->Unregister(&RecordAfterCulling);
    GetAfterCullingCallbacks(kRendererTypeSprite)->Unregister(&RecordAfterCulling);
    ASSERT_EQ(1u, s_AfterCulling.size());
    EXPECT_EQ(2, s_AfterCulling[0].count);
    EXPECT_EQ(camera, s_AfterCulling[0].camera);
    // The view looks along its negative z, so the world origin, 10 units ahead of the camera, lies
    // at -10.
    EXPECT_FLOAT_EQ(-10.0f, s_AfterCulling[0].viewZ);
    EXPECT_EQ(nullptr, GetAfterCullingCallbacks(kRendererTypeCount));
}

TEST_F(CameraCullTest, RenderingWarnsWhenReenteredOrInvalidAfterOnPreRender)
{
    Camera* camera = ViewCamera();
    NewRenderer(Vector3f(0, 0, 0), 0);
    CullResults results;
    ASSERT_TRUE(CullCameraForStack(*camera, 0, results));
    LogCapture log;
    // Set by hand to look like a render under way, without nesting a real one.
    camera->SetIsRendering(true);
    EXPECT_FALSE(RenderCulledCamera(device, camera->GetInstanceID(), results));
    EXPECT_EQ(1u, log.Count("Attempting to render from a camera that is currently rendering. Create a copy of the camera (Camera.CopyFrom) if you "
                            "wish to do this."));
    camera->SetIsRendering(false);
    // Unculled results draw nothing.
    CullResults unculled;
    EXPECT_FALSE(RenderCulledCamera(device, camera->GetInstanceID(), unculled));
    // Still the one line from above: unculled results are turned down without a message.
    EXPECT_EQ(1u, log.Lines().size());

    // A far clip equal to the near clip leaves no depth range, which makes the camera invalid in
    // the middle of the render.
    PreRenderAction() = [&](GameObject&) { camera->AssignFarClip(camera->GetNear()); };
    EXPECT_FALSE(RenderCulledCamera(device, camera->GetInstanceID(), results));
    EXPECT_EQ(1u, log.Count("After executing OnPreRender callback Camera is no longer valid to render."));
    // The early exit must also clear the flag, or later renders of this camera would be refused as
    // nested.
    EXPECT_FALSE(camera->IsRendering());
}
}  // namespace

namespace
{
// The hooks are plain function pointers and capture nothing, so the material reaches SkyOf through
// this variable.
Material* s_Sky = nullptr;
Material* SkyOf(const Camera&)
{
    return s_Sky;
}
void DrawSky(GfxDevice&, Camera&, Material& material)
{
    s_Steps.push_back(material.GetObjectName());
}
}  // namespace

TEST_F(CameraCullTest, TheSkyboxDrawsAfterTheOpaqueBandForSkyboxCamerasOnly)
{
    BindBackBuffer();
    Camera* camera = ViewCamera();
    // Needs no shader: DrawSky writes down its name and draws nothing.
    Material* sky = Material::NewForShader(nullptr);
    sky->SetObjectName("sky");
    const CameraSkyboxHooks hooks = {&SkyOf, &DrawSky};
    SetCameraSkyboxHooks(&hooks);
    GetCameraCallbackLists().cameraEvent.Register(&RecordEvent);
    struct Case
    {
        uint32_t clearFlags;
        Material* material;
        std::vector<std::string> steps;
    };
    // Events 14 and 15 enclose the sky, between 11 and 12. They need both the skybox clear flag
    // and a material; taking away either one drops the pair along with the draw.
    const Case cases[] = {
        {kCameraClearSkybox, sky, {"event 10", "event 11", "event 14", "sky", "event 15", "event 12", "event 13", "event 16", "event 17", "event 23", "event 24", "event 20"}},
        {kCameraClearSkybox, nullptr, {"event 10", "event 11", "event 12", "event 13", "event 16", "event 17", "event 23", "event 24", "event 20"}},
        {kCameraClearSolidColor, sky, {"event 10", "event 11", "event 12", "event 13", "event 16", "event 17", "event 23", "event 24", "event 20"}},
    };
    for (const Case& c : cases)
    {
        camera->AssignClearFlags(c.clearFlags);
        s_Sky = c.material;
        s_Steps.clear();
        EXPECT_TRUE(RenderCamera(device, *camera));
        EXPECT_EQ(s_Steps, c.steps) << c.clearFlags;
    }
    GetCameraCallbackLists().cameraEvent.Unregister(&RecordEvent);
    // Hooks and material are withdrawn before the material is deleted, so nothing can ask for it
    // afterwards.
    SetCameraSkyboxHooks(nullptr);
    s_Sky = nullptr;
    DeleteObjectNow(sky);
}

namespace
{
void RecordGUILayer(Camera&, uint32_t mask, const CameraRect& pixels)
{
    s_Steps.push_back("GUI " + std::to_string(mask) + " " + std::to_string(int(pixels.width)));
}
}  // namespace

TEST_F(CameraCullTest, TheGUILayerDrawsBeforeTheLastEventUnlessPostRenderDisabledTheCamera)
{
    BindBackBuffer();
    Camera* camera = ViewCamera();
    camera->AssignCullingMask(5);
    const CameraGUILayerHooks hooks = {&RecordGUILayer};
    SetCameraGUILayerHooks(&hooks);
    GetCameraCallbackLists().cameraEvent.Register(&RecordEvent);
    s_Steps.clear();
    PostRenderAction() = [&](GameObject&) {};
    EXPECT_TRUE(RenderCamera(device, *camera));
    ASSERT_GE(s_Steps.size(), 2u);
    // 5 is the culling mask set above and 640 the width of the pixel rectangle handed over, not
    // the target size of 100 from ViewCamera.
    EXPECT_EQ(s_Steps[s_Steps.size() - 2], "GUI 5 640");
    EXPECT_EQ(s_Steps.back(), "event 20");
    s_Steps.clear();
    PostRenderAction() = [&](GameObject&) { camera->SetEnabled(false); };
    EXPECT_TRUE(RenderCamera(device, *camera));
    EXPECT_EQ(std::count(s_Steps.begin(), s_Steps.end(), "GUI 5 640"), 0);
    PostRenderAction() = nullptr;
    GetCameraCallbackLists().cameraEvent.Unregister(&RecordEvent);
    SetCameraGUILayerHooks(nullptr);
}

namespace
{
TEST_F(CameraCullTest, OnWillRenderObjectGoesOnlyToVisibleReceiversTheCullingFlagged)
{
    Camera* camera = ViewCamera();
    ReceivingFilter* filter = nullptr;
    MeshRenderer* receiver = NewReceiver(Vector3f(0, 0, 0), &filter);
    // A mesh filter with a handler but no receiver in the game object's mask, and a receiver out of view.
    MeshRenderer* handlerOnly = NewRenderer(Vector3f(1, 0, 0), 0);
    MeshRenderer* outOfView = NewReceiver(Vector3f(50, 0, 0));
    EXPECT_TRUE(Flagged(*receiver));
    // The flag tells that a receiver exists, not that it is visible; culling decides the latter
    // for each pass.
    EXPECT_TRUE(Flagged(*outOfView));
    EXPECT_FALSE(Flagged(*handlerOnly));
    std::vector<GameObject*> heard;
    WillRenderAction() = [&](GameObject& go) { heard.push_back(&go); };
    CullResults results;
    ASSERT_TRUE(CullCameraForStack(*camera, 0, results));
    EXPECT_TRUE(Drawn(results, handlerOnly));
    ASSERT_EQ(1u, results.willRenderObject.size());
    EXPECT_EQ(receiver->GetSceneHandle(), results.willRenderObject[0]);
    EXPECT_EQ(std::vector<GameObject*>{receiver->GetGameObject()}, heard);

    // The node follows the game object's mask: a component added or removed asks every component again.
    filter->receives = false;
    // The node still has the flag it was given: the mask is not read again merely because its
    // answer changed.
    EXPECT_TRUE(Flagged(*receiver));
    Camera* added = static_cast<Camera*>(AddComponentByName(*receiver->GetGameObject(), "Camera", nullptr));
    ASSERT_NE(nullptr, added);
    EXPECT_FALSE(Flagged(*receiver));
    // The extra camera was wanted just for the change of components. Removing it leaves the flag
    // clear, as the next pass shows by sending nothing.
    DestroyObjectChecked(added, false);
    heard.clear();
    CullResults again;
    ASSERT_TRUE(CullCameraForStack(*camera, 0, again));
    EXPECT_TRUE(again.willRenderObject.empty());
    EXPECT_TRUE(heard.empty());
}

TEST_F(CameraCullTest, AReceiverDestroyingAnotherBeforeItsTurnLeavesItUnsent)
{
    Camera* camera = ViewCamera();
    MeshRenderer* first = NewReceiver(Vector3f(0, 0, 0));
    MeshRenderer* second = NewReceiver(Vector3f(1, 0, 0));
    GameObject* secondObject = second->GetGameObject();
    std::vector<std::string> heard;
    WillRenderAction() = [&](GameObject& go) {
        heard.push_back(&go == first->GetGameObject() ? "first" : "second");
        if (&go == first->GetGameObject() && secondObject != nullptr)
        {
            // The fixture's list is for objects it destroys itself, so this one is taken out
            // before it dies, or teardown would destroy it twice.
            m_GameObjects.erase(std::find(m_GameObjects.begin(), m_GameObjects.end(), secondObject));
            DestroyGameObjectHierarchy(*secondObject);
            secondObject = nullptr;
        }
    };
    CullResults results;
    ASSERT_TRUE(CullCameraForStack(*camera, 0, results));
    EXPECT_EQ(std::vector<std::string>{"first"}, heard);
    // Both were listed before the first message went out; the destroyed one is passed over when
    // its turn comes, not removed from the list.
    EXPECT_EQ(2u, results.willRenderObject.size());
}

void RecordAfterCullingPass(const CullingParameters& parameters, const CullResults& results)
{
    s_Steps.push_back("list 41 " + std::to_string(results.visibleDynamic.size()) + " " + std::to_string(parameters.cullingMask));
}

TEST_F(CameraCullTest, TheAfterCullingListRunsWithTheResultsBeforeOnWillRenderObject)
{
    Camera* camera = ViewCamera();
    // Layers 0 and 1. Of the three renderers the one on layer 5 is dropped, so the list callback
    // writes 2 visible nodes and mask 3: "list 41 2 3".
    camera->AssignCullingMask(0x3u);
    NewReceiver(Vector3f(0, 0, 0));
    NewRenderer(Vector3f(1, 0, 0), 0);
    NewRenderer(Vector3f(2, 0, 0), 5);  // not in the mask
    s_Steps.clear();
    WillRenderAction() = [&](GameObject&) { s_Steps.push_back("OnWillRenderObject"); };
    GetCameraCallbackLists().afterCulling.Register(&RecordAfterCullingPass);
    CullResults results;
    EXPECT_TRUE(CullCameraForStack(*camera, 0, results));
    GetCameraCallbackLists().afterCulling.Unregister(&RecordAfterCullingPass);
    EXPECT_EQ((std::vector<std::string>{"list 41 2 3", "OnWillRenderObject"}), s_Steps);
}

TEST_F(CameraCullTest, OnPreCullChangesToTheCurrentCameraAndStackStateAreUndone)
{
    Camera* camera = ViewCamera();
    Camera* other = ViewCamera();
    CameraStackRenderingState state, scriptState;
    SetCurrentCamera(camera, &state);
    // Does what a script might do by making another camera current in OnPreCull and not putting
    // the state back.
    PreCullAction() = [&](GameObject&) { SetCurrentCamera(other, &scriptState); };
    CullResults results;
    EXPECT_TRUE(CullCameraForStack(*camera, 0, results));
    EXPECT_EQ(camera, GetCurrentCamera());
    EXPECT_EQ(&state, GetCurrentStackState());
    // Both states are locals of this test, so the current one is cleared before they go out of
    // scope.
    SetCurrentCamera(nullptr, nullptr);
}

TEST_F(CameraCullTest, ThePassCarriesTheGivenReplacementShaderElseTheCamerasOwn)
{
    // The tag names are left as the test found them.
    const bool tagsWereUp = ShaderTagNames::IdForName("QUEUE") != 0;
    ShaderTagNames::Initialize();
    ASSERT_NE(0, ShaderTagNames::IdForName("RenderType"));
    // The two tags must differ, or the cases could not tell the camera's tag from the given one.
    ASSERT_NE(ShaderTagNames::IdForName("Queue"), ShaderTagNames::IdForName("RenderType"));
    Camera* camera = ViewCamera();
    NewRenderer(Vector3f(0, 0, 0), 0);
    Shader* given = static_cast<Shader*>(Object::Produce(Shader::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    Shader* own = static_cast<Shader*>(Object::Produce(Shader::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    struct Case
    {
        const char* name;
        Shader* cameraShader;
        const char* cameraTag;
        Shader* given;
        const char* givenTag;
        Shader* expected;
        const char* expectedTag;
    };
    // Shader and tag are taken together: where both sides have one, the given shader comes with
    // the tag Queue, not the camera's RenderType. An empty tag is expected as ID 0.
    const Case cases[] = {
        {"none", nullptr, "", nullptr, "", nullptr, nullptr},
        {"the camera's", own, "RenderType", nullptr, "", own, "RenderType"},
        {"the camera's, no tag", own, "", nullptr, "", own, nullptr},
        {"given over the camera's", own, "RenderType", given, "Queue", given, "Queue"},
        {"given, no tag", nullptr, "", given, "", given, nullptr},
    };
    for (const Case& c : cases)
    {
        camera->AssignReplacementShader(c.cameraShader, c.cameraTag);
        CullResults results;
        ASSERT_TRUE(CullCameraStandalone(*camera, results, c.given, c.givenTag)) << c.name;
        EXPECT_EQ(c.expected, results.replacementShader) << c.name;
        EXPECT_EQ(c.expectedTag != nullptr ? ShaderTagNames::IdForName(c.expectedTag) : 0, results.replacementTagID) << c.name;
    }
    // The per-frame pass takes the camera's; a shader gone since is no replacement.
    camera->AssignReplacementShader(own, "RenderType");
    CullResults frame;
    ASSERT_TRUE(CullCameraForStack(*camera, 0, frame));
    EXPECT_EQ(own, frame.replacementShader);
    // The camera keeps its assignment while the shader dies. The next pass must find neither
    // shader nor tag, although the tag's name still exists.
    DeleteObjectNow(own);
    CullResults after;
    ASSERT_TRUE(CullCameraForStack(*camera, 0, after));
    EXPECT_EQ(nullptr, after.replacementShader);
    EXPECT_EQ(0, after.replacementTagID);
    DeleteObjectNow(given);
    // Tag names that were up before the test stay up; cleaning them would take them from whoever
    // set them up.
    if (!tagsWereUp)
        ShaderTagNames::Cleanup();
}
}  // namespace
