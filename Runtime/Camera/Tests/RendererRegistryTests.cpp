#include <gtest/gtest.h>
#include <algorithm>
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RendererRegistry.h"
#include "Runtime/Camera/RendererSceneUpdate.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/GameObjectHierarchy.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Foundation/Threads/JobSystem.h"

namespace
{
// A node list made up for the culling code alone: every node has the same made-up renderer
// except every noRendererEvery-th; every removalEvery-th waits for removal and every
// shadowsOnlyEvery-th (0: none) only casts shadows; layer i % layers; unit boxes at centre(i).
struct MadeUpNodes
{
    std::vector<SceneNode> nodes;
    std::vector<NodeBounds> bounds;

    MadeUpNodes(int count, int noRendererEvery, int removalEvery, int shadowsOnlyEvery, int layers, Vector3f (*centre)(int))
    {
        Renderer* const someRenderer = reinterpret_cast<Renderer*>(uintptr_t(16));
        for (int i = 0; i < count; ++i)
        {
            SceneNode node = {i % noRendererEvery == 0 ? nullptr : someRenderer, i % layers, 0x8000000000000000ull, -1, 0, 0, 0,
                              i % removalEvery == 0 ? uint32_t(kSceneNodeRemovalPending) : 0u};
            if (shadowsOnlyEvery > 0 && i % shadowsOnlyEvery == 0)
                node.flags |= uint32_t(kShadowCastersOnly) << kSceneNodeShadowCasterShift;
            nodes.push_back(node);
            bounds.push_back(NodeBounds(centre(i), Vector3f(0.5f, 0.5f, 0.5f)));
        }
    }
};

class RendererRegistryTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        GetRendererRegistry().EndFrameVisibility();
        GetRendererRegistry().EndFrameVisibility();
    }
    RendererRegistry& Registry() { return GetRendererRegistry(); }
    // An orthographic view of x, y in [-10, 10] looking down +z from z = -10, far plane at 100.
    static Matrix4x4f WorldToClip(float farPlane = 100.0f)
    {
        Matrix4x4f projection, view;
        projection.SetOrthographic(-10, 10, -10, 10, 0.3f, farPlane);
        view.SetIdentity();
        view.m_Data[10] = -1.0f;
        view.m_Data[14] = -10.0f;
        return projection * view;
    }
    std::vector<Renderer*> Visible(const CullingParameters& parameters)
    {
        CullResults results;
        CullVisibleSceneNodes(parameters, results);
        std::vector<Renderer*> out;
        for (int32_t index : results.visibleDynamic)
            out.push_back(Registry().GetDynamicNodes()[index].renderer);
        return out;
    }
    std::vector<Renderer*> Visible(uint32_t mask = 0xFFFFFFFFu)
    {
        CullingParameters parameters;
        InitCullingParametersFromMatrix(WorldToClip(), mask, parameters);
        return Visible(parameters);
    }
    static bool Contains(const std::vector<Renderer*>& list, const Renderer* renderer)
    {
        return std::find(list.begin(), list.end(), renderer) != list.end();
    }
    static Transform& TransformOf(Renderer& renderer) { return *static_cast<Transform*>(renderer.GetGameObject()->GetTransformComponent()); }
};

TEST_F(RendererRegistryTest, HandlesFollowRemovalsAndInvalidHandlesAreRefused)
{
    const int before = Registry().GetNodeCount();
    MeshRenderer* a = NewRenderer(Vector3f(0, 0, 0), 0);
    MeshRenderer* b = NewRenderer(Vector3f(1, 0, 0), 0);
    MeshRenderer* c = NewRenderer(Vector3f(2, 0, 0), 0);
    ASSERT_EQ(before + 3, Registry().GetNodeCount());
    EXPECT_EQ(before + 2, c->GetSceneHandle());

    // A middle node takes the last one's place and that renderer learns its new handle.
    const int32_t handleOfA = a->GetSceneHandle();
    a->SetEnabled(false);
    EXPECT_EQ(-1, a->GetSceneHandle());
    EXPECT_EQ(handleOfA, c->GetSceneHandle());
    EXPECT_EQ(c, Registry().GetNodes()[handleOfA].renderer);
    // The last node only shrinks the arrays.
    b->SetEnabled(false);
    EXPECT_EQ(before + 1, Registry().GetNodeCount());

    LogCapture log;
    EXPECT_EQ(nullptr, Registry().RemoveRenderer(-1));
    EXPECT_EQ(nullptr, Registry().RemoveRenderer(Registry().GetNodeCount()));
    EXPECT_EQ(2u, log.Count("Invalid SceneHandle"));
    EXPECT_EQ(before + 1, Registry().GetNodeCount());
}

TEST_F(RendererRegistryTest, AWaitingRemovalFollowsItsNodeWhenAnImmediateRemovalMovesIt)
{
    MeshRenderer* a = NewRenderer(Vector3f(0, 0, 0), 0);
    MeshRenderer* b = NewRenderer(Vector3f(1, 0, 0), 0);
    MeshRenderer* last = NewRenderer(Vector3f(2, 0, 0), 0);
    const int count = Registry().GetNodeCount();
    // Disabled while locked (a script during a culling pass): its node, the last one, waits to go.
    Registry().LockAddRemove(true);
    last->SetEnabled(false);
    Registry().LockAddRemove(false);
    // Removed at once before the next pass: the waiting node moves into a's place.
    a->SetEnabled(false);
    Registry().ApplyPendingChanges();

    EXPECT_EQ(count - 2, Registry().GetNodeCount());
    EXPECT_EQ(-1, last->GetSceneHandle());
    ASSERT_GE(b->GetSceneHandle(), 0);
    EXPECT_EQ(b, Registry().GetNodes()[b->GetSceneHandle()].renderer);
    for (int i = 0; i < Registry().GetNodeCount(); ++i)
    {
        EXPECT_NE(last, Registry().GetNodes()[i].renderer) << i;
        EXPECT_EQ(0u, Registry().GetNodes()[i].flags & kSceneNodeRemovalPending) << i;
    }
}

TEST_F(RendererRegistryTest, ChangesWhileLockedWaitAndLeaveOneNode)
{
    MeshRenderer* a = NewRenderer(Vector3f(0, 0, 0), 0);
    MeshRenderer* b = NewRenderer(Vector3f(1, 0, 0), 0);
    MeshRenderer* c = NewRenderer(Vector3f(2, 0, 0), 0);
    c->SetEnabled(false);
    const int count = Registry().GetNodeCount();

    Registry().LockAddRemove(true);
    c->SetEnabled(true);
    EXPECT_EQ(-1, c->GetSceneHandle());
    // Removed and added again while locked.
    a->SetEnabled(false);
    a->SetEnabled(true);
    b->SetEnabled(false);
    EXPECT_EQ(count, Registry().GetNodeCount());
    // Nodes waiting to go never pass culling.
    EXPECT_FALSE(Contains(Visible(), a));
    EXPECT_FALSE(Contains(Visible(), b));
    Registry().LockAddRemove(false);
    Registry().ApplyPendingChanges();

    EXPECT_EQ(count, Registry().GetNodeCount());  // b went, c came, a stayed once
    int nodesOfA = 0;
    for (int i = 0; i < Registry().GetNodeCount(); ++i)
    {
        Renderer* renderer = Registry().GetNodes()[i].renderer;
        nodesOfA += renderer == a;
        if (renderer != nullptr)
        {
            EXPECT_EQ(i, renderer->GetSceneHandle());
        }
    }
    EXPECT_EQ(1, nodesOfA);
    EXPECT_EQ(-1, b->GetSceneHandle());
    EXPECT_GE(c->GetSceneHandle(), 0);
    EXPECT_EQ(0u, Registry().GetPendingAddCount());
    EXPECT_EQ(0u, Registry().GetPendingRemovalCount());
}

TEST_F(RendererRegistryTest, DestroyedWhileLockedIsNeverToldAnything)
{
    MeshRenderer* a = NewRenderer(Vector3f(0, 0, 0), 0);
    EXPECT_TRUE(Contains(Visible(), a));
    Registry().LockAddRemove(true);
    GameObject* go = a->GetGameObject();
    m_GameObjects.erase(std::find(m_GameObjects.begin(), m_GameObjects.end(), go));
    DestroyGameObjectHierarchy(*go);
    Registry().LockAddRemove(false);
    // The frame ends with the node still waiting: no became-invisible reaches the destroyed renderer.
    Registry().EndFrameVisibility();
    for (int i = 0; i < Registry().GetNodeCount(); ++i)
        EXPECT_NE(static_cast<Renderer*>(a), Registry().GetNodes()[i].renderer);
}

TEST_F(RendererRegistryTest, BecameVisibleOnceAndInvisibleAtTheEndOfTheFrame)
{
    MeshRenderer* a = NewRenderer(Vector3f(0, 0, 0), 0);
    const int32_t h = a->GetSceneHandle();
    EXPECT_TRUE(Contains(Visible(), a));
    EXPECT_TRUE(a->IsVisibleInSomeCamera());
    EXPECT_EQ(kVisibleThisFrame | kBecameVisibleSent, Registry().GetVisibility()[h]);
    // A second camera in the same frame sends nothing more.
    EXPECT_TRUE(Contains(Visible(), a));
    EXPECT_EQ(kVisibleThisFrame | kBecameVisibleSent, Registry().GetVisibility()[h]);
    Registry().EndFrameVisibility();
    EXPECT_EQ(kVisibleLastFrame, Registry().GetVisibility()[h]);
    // Seen again the next frame: no second notification.
    EXPECT_TRUE(Contains(Visible(), a));
    EXPECT_EQ(kVisibleThisFrame | kVisibleLastFrame, Registry().GetVisibility()[h]);
    Registry().EndFrameVisibility();
    // Not seen: told at the end of that frame.
    EXPECT_FALSE(Contains(Visible(1u << 5), a));
    EXPECT_TRUE(a->IsVisibleInSomeCamera());
    Registry().EndFrameVisibility();
    EXPECT_FALSE(a->IsVisibleInSomeCamera());
    EXPECT_EQ(0, Registry().GetVisibility()[h]);
}

TEST_F(RendererRegistryTest, NodesFollowTransformsLayersAndActivation)
{
    MeshRenderer* child = NewRenderer(Vector3f(0, 0, 0), 0);
    MeshRenderer* parent = NewRenderer(Vector3f(0, 0, 0), 0);
    TransformOf(*child).SetParent(&TransformOf(*parent));
    EXPECT_TRUE(Contains(Visible(), child));

    // Moving the parent out of the view takes the child along, without anyone recomputing bounds.
    TransformOf(*parent).WriteLocalPosition(Vector3f(50, 0, 0));
    std::vector<Renderer*> visible = Visible();
    EXPECT_FALSE(Contains(visible, parent));
    EXPECT_FALSE(Contains(visible, child));
    EXPECT_NEAR(50.0f, child->GetWorldMatrix().GetPosition().x, 1e-5f);
    TransformOf(*child).WriteLocalPosition(Vector3f(-50, 0, 0));
    EXPECT_TRUE(Contains(Visible(), child));

    child->GetGameObject()->SetLayer(4);
    EXPECT_EQ(4, Registry().GetNodes()[child->GetSceneHandle()].layer);
    EXPECT_FALSE(Contains(Visible(~(1u << 4)), child));

    child->GetGameObject()->Deactivate(0);
    EXPECT_EQ(-1, child->GetSceneHandle());
    child->GetGameObject()->Activate();
    EXPECT_GE(child->GetSceneHandle(), 0);
    EXPECT_TRUE(Contains(Visible(), child));
}

TEST_F(RendererRegistryTest, LayerDistancesShadowOnlyCastersAndSceneMask)
{
    MeshRenderer* near = NewRenderer(Vector3f(0, 0, 5), 3);
    MeshRenderer* far = NewRenderer(Vector3f(0, 0, 40), 3);
    CullingParameters parameters;
    InitCullingParametersFromMatrix(WorldToClip(), 0xFFFFFFFFu, parameters);
    parameters.position = Vector3f(0, 0, -10);
    parameters.layerCullDirection = Vector3f(0, 0, 1);
    // Planar: the camera's own distance along its axis plus the layer's distance.
    parameters.layerCull = kLayerCullPlanar;
    parameters.layerDistanceMask = 1u << 3;
    parameters.layerFarCullDistances[3] = -10.0f + 30.0f;
    std::vector<Renderer*> visible = Visible(parameters);
    EXPECT_TRUE(Contains(visible, near));
    EXPECT_FALSE(Contains(visible, far));
    // Spherical: squared distance from the camera to the box centre.
    parameters.layerCull = kLayerCullSpherical;
    parameters.layerFarCullDistances[3] = 49.0f;
    visible = Visible(parameters);
    EXPECT_TRUE(Contains(visible, near));
    EXPECT_FALSE(Contains(visible, far));
    parameters.layerFarCullDistances[3] = 51.0f;
    EXPECT_TRUE(Contains(Visible(parameters), far));

    // No scene in common.
    parameters.sceneMask = 0;
    EXPECT_TRUE(Visible(parameters).empty());
}

TEST_F(RendererRegistryTest, RangesOfAnyLengthFindWhatNodeByNodeCullingFinds)
{
    // Ranges are culled four nodes at a time with a node-by-node tail: both must agree, also with
    // layer distances, and mark the same visible bits.
    const MadeUpNodes list(400, 13, 11, 0, 6, [](int i) { return Vector3f(float(i % 37) - 18.0f, float(i % 19) - 9.0f, float(i % 7) * 6.0f); });
    const SceneNode* nodes = list.nodes.data();
    const NodeBounds* bounds = list.bounds.data();
    CullingParameters parameters;
    InitCullingParametersFromMatrix(WorldToClip(), ~(1u << 1), parameters);
    parameters.layerCull = kLayerCullSpherical;
    parameters.layerDistanceMask = 1u << 4;
    parameters.layerFarCullDistances[4] = 20.0f;
    const struct
    {
        int start, count;
    } cases[] = {{0, 0}, {0, 1}, {5, 3}, {1, 4}, {7, 13}, {100, 101}, {0, 400}};
    for (const auto& c : cases)
    {
        std::vector<int32_t> expected;
        std::vector<uint8_t> expectedBits(list.nodes.size(), 0);
        std::vector<int32_t> single(list.nodes.size());
        for (int i = c.start; i < c.start + c.count; ++i)
            if (CullSceneNodeRange(parameters, nodes, bounds, i, 1, single.data(), expectedBits.data()) == 1)
                expected.push_back(i);
        std::vector<int32_t> out(list.nodes.size(), -1);
        std::vector<uint8_t> bits(list.nodes.size(), 0);
        int fresh = -1;
        const int found = CullSceneNodeRange(parameters, nodes, bounds, c.start, c.count, out.data(), bits.data(), &fresh);
        ASSERT_EQ(int(expected.size()), found) << c.start << "+" << c.count;
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin() + c.start)) << c.start << "+" << c.count;
        EXPECT_EQ(found, fresh);
        EXPECT_EQ(expectedBits, bits);
        if (c.count == 400)
        {
            // The whole list mixes every reason to be left out with survivors of each layer but 1.
            EXPECT_GT(found, 40);
            EXPECT_LT(found, 300);
        }
    }
}

TEST_F(RendererRegistryTest, JobsFindTheSameNodesAsOneRange)
{
    const MadeUpNodes list(5000, 97, 89, 83, 5, [](int i) { return Vector3f(float(i % 40) - 20.0f, float(i % 23) - 11.0f, 0); });
    const std::vector<SceneNode>& nodes = list.nodes;
    const std::vector<NodeBounds>& bounds = list.bounds;
    CullingParameters parameters;
    InitCullingParametersFromMatrix(WorldToClip(), ~(1u << 2), parameters);
    std::vector<int32_t> one(nodes.size()), many(nodes.size());
    const int expected = CullSceneNodeRange(parameters, nodes.data(), bounds.data(), 0, int(nodes.size()), one.data());
    InitializeJobSystem(3);
    const int found = CullSceneNodes(parameters, nodes.data(), bounds.data(), int(nodes.size()), many.data());
    CleanupJobSystem();
    ASSERT_EQ(expected, found);
    EXPECT_TRUE(std::equal(one.begin(), one.begin() + expected, many.begin()));
    EXPECT_GT(expected, 0);
    EXPECT_LT(expected, 5000);
    for (int k = 0; k < expected; ++k)
    {
        const SceneNode& node = nodes[size_t(one[size_t(k)])];
        EXPECT_TRUE(node.renderer != nullptr && node.layer != 2 && node.flags == 0) << one[size_t(k)];
    }
}

TEST_F(RendererRegistryTest, CullingJobsGatherTheCallbackReceiversOfTheirSurvivorsInVisibleOrder)
{
    MadeUpNodes list(5000, 97, 89, 83, 5, [](int i) { return Vector3f(float(i % 40) - 20.0f, float(i % 23) - 11.0f, 0); });
    for (size_t i = 0; i < list.nodes.size(); ++i)
    {
        list.nodes[i].rendererType = uint8_t(i % 11);
        if (i % 7 == 0)
            list.nodes[i].flags |= kSceneNodeWillRenderObject;
    }
    const uint32_t callbackTypes = 1u << kRendererTypeSprite | 1u << kRendererTypeSpriteMask;
    CullingParameters parameters;
    InitCullingParametersFromMatrix(WorldToClip(), ~(1u << 2), parameters);
    std::vector<int32_t> visible(list.nodes.size());
    const int visibleCount = CullSceneNodeRange(parameters, list.nodes.data(), list.bounds.data(), 0, int(list.nodes.size()), visible.data());
    std::vector<int32_t> expected;
    for (int k = 0; k < visibleCount; ++k)
    {
        const SceneNode& node = list.nodes[size_t(visible[size_t(k)])];
        if ((node.flags & kSceneNodeWillRenderObject) != 0 || node.rendererType == kRendererTypeSprite || node.rendererType == kRendererTypeSpriteMask)
            expected.push_back(visible[size_t(k)]);
    }
    ASSERT_GT(expected.size(), 100u);
    ASSERT_LT(expected.size(), size_t(visibleCount));

    for (int workers : {0, 3})
    {
        if (workers > 0)
            InitializeJobSystem(workers);
        std::vector<int32_t> out(list.nodes.size()), receivers(list.nodes.size(), -1);
        SceneCullJob job;
        job.Schedule(parameters, list.nodes.data(), list.bounds.data(), int(list.nodes.size()), out.data(), nullptr, receivers.data(), callbackTypes);
        EXPECT_EQ(visibleCount, job.Finish()) << workers;
        if (workers > 0)
            CleanupJobSystem();
        ASSERT_EQ(int(expected.size()), job.GetReceiverCount()) << workers;
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), receivers.begin())) << workers;
    }
}
}  // namespace

namespace
{
// Game objects under a root named "Scene B" belong to scene bit 1, the others to bit 63.
uint64_t TestSceneMask(Velmo::Component& transform)
{
    GameObject* go = transform.GetGameObject();
    return go != nullptr && std::string(go->GetObjectName()) == "Scene B" ? 2u : uint64_t(1) << 63;
}
}  // namespace

TEST_F(RendererRegistryTest, NodesTakeTheScenesOfTheirHierarchyRoot)
{
    const GameObjectHierarchyHooks saved = GetGameObjectHierarchyHooks();
    GameObjectHierarchyHooks hooks = saved;
    hooks.sceneCullingMask = &TestSceneMask;
    SetGameObjectHierarchyHooks(&hooks);
    MeshRenderer* child = NewRenderer(Vector3f(0, 0, 5), 0);
    MeshRenderer* other = NewRenderer(Vector3f(1, 0, 5), 0);
    GameObject* root = CreateGameObject("Scene B", "Transform", nullptr);
    m_GameObjects.push_back(root);
    TransformOf(*child).SetParent(static_cast<Transform*>(root->GetTransformComponent()));
    child->GetGameObject()->SendMessage(kOnCullSceneChanged);

    CullingParameters parameters;
    InitCullingParametersFromMatrix(WorldToClip(), 0xFFFFFFFFu, parameters);
    EXPECT_EQ(Visible(parameters), std::vector<Renderer*>{other});
    parameters.sceneMask = 2;
    EXPECT_EQ(Visible(parameters), std::vector<Renderer*>{child});
    parameters.sceneMask = 3 | (uint64_t(1) << 63);
    EXPECT_EQ(Visible(parameters).size(), 2u);
    SetGameObjectHierarchyHooks(&saved);
}

namespace
{
// The occlusion layout the static-part tests hand the registry: slot i names table entry slots[i].
std::vector<int32_t> s_StaticSlots;
std::vector<int32_t> s_StaticIDs;
bool MadeUpOcclusionLayout(OcclusionStaticLayout& out)
{
    out.staticCount = int32_t(s_StaticSlots.size());
    out.slotRendererIndices = s_StaticSlots.data();
    out.rendererInstanceIDs = s_StaticIDs.data();
    out.rendererCount = int32_t(s_StaticIDs.size());
    return !s_StaticSlots.empty();
}

class RendererRegistryStaticTest : public RendererRegistryTest
{
protected:
    void TearDown() override
    {
        s_StaticSlots.clear();
        s_StaticIDs.clear();
        Registry().RebuildStaticNodes();
        RendererRegistry::SetOcclusionStaticLayoutSource(nullptr);
        RendererRegistryTest::TearDown();
    }
    void CheckHandles()
    {
        for (int i = 0; i < Registry().GetNodeCount(); ++i)
            {
            if (Renderer* renderer = Registry().GetNodes()[i].renderer)
            {
                EXPECT_EQ(i, renderer->GetSceneHandle()) << i;
            }
        }
    }
};
}  // namespace

TEST_F(RendererRegistryStaticTest, StaticSlotsTakeTheirPlacesAndARemovalLeavesAnEmptyNode)
{
    MeshRenderer* a = NewRenderer(Vector3f(0, 0, 0), 0);
    MeshRenderer* b = NewRenderer(Vector3f(1, 0, 0), 0);
    MeshRenderer* dynamic = NewRenderer(Vector3f(2, 0, 0), 0);
    const int before = Registry().GetNodeCount();
    // Slot 0 is b, slot 1 names a destroyed object, slot 2 lies outside the table, slot 3 is a.
    s_StaticIDs = {b->GetInstanceID(), 987654321, a->GetInstanceID()};
    s_StaticSlots = {0, 1, 7, 2};
    RendererRegistry::SetOcclusionStaticLayoutSource(&MadeUpOcclusionLayout);
    Registry().RequestStaticRebuild();
    Registry().BeginCamera();

    ASSERT_EQ(4, Registry().GetStaticNodeCount());
    EXPECT_EQ(b, Registry().GetNodes()[0].renderer);
    EXPECT_EQ(nullptr, Registry().GetNodes()[1].renderer);
    EXPECT_EQ(nullptr, Registry().GetNodes()[2].renderer);
    EXPECT_EQ(a, Registry().GetNodes()[3].renderer);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(i, Registry().GetNodes()[i].staticIndex) << i;
    EXPECT_EQ(before + 2, Registry().GetNodeCount());
    EXPECT_EQ(-1, Registry().GetNodes()[dynamic->GetSceneHandle()].staticIndex);
    CheckHandles();

    // A static removal leaves its slot in place, empty; the node count stays.
    const int count = Registry().GetNodeCount();
    b->SetEnabled(false);
    EXPECT_EQ(count, Registry().GetNodeCount());
    EXPECT_EQ(nullptr, Registry().GetNodes()[0].renderer);
    EXPECT_EQ(4, Registry().GetStaticNodeCount());

    // Without occlusion data the static part goes with its empty nodes; the renderers stay registered.
    s_StaticSlots.clear();
    Registry().RebuildStaticNodes();
    EXPECT_EQ(0, Registry().GetStaticNodeCount());
    EXPECT_EQ(before - 1, Registry().GetNodeCount());
    for (int i = 0; i < Registry().GetNodeCount(); ++i)
        EXPECT_NE(nullptr, Registry().GetNodes()[i].renderer) << i;
    CheckHandles();
}
