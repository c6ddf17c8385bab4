#include <gtest/gtest.h>
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CameraScriptImageFilters.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Scripting/ScriptImageFilterHooks.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

namespace
{
class CameraStackTest : public CameraTest
{
protected:
    void TearDown() override
    {
        SetGameManagerInSlot(kGraphicsSettingsSlot, nullptr);
        CameraTest::TearDown();
    }
    static CameraStackTargetType TargetTypeOf(const CameraStack& stack)
    {
        CameraStackRenderingState state;
        state.InitFromStack(stack, true);
        return state.targetType;
    }
};

TEST_F(CameraStackTest, ConsecutiveCamerasOfOneTargetShareAStack)
{
    Camera* a = NewCamera(0.0f);
    Camera* b = NewCamera(1.0f);
    Camera* inset = NewCamera(2.0f);
    inset->AssignNormalizedRect(CameraRect{0.5f, 0.5f, 0.5f, 0.5f});
    Camera* last = NewCamera(3.0f);
    Camera* off = NewCamera(4.0f);
    off->SetEnabled(false);
    dynamic_array<Camera*> list(kMemTempAlloc);
    for (Camera* camera : {a, b, inset, last, off})
        list.push_back(camera);
    dynamic_array<CameraStack> stacks(kMemTempAlloc);
    BuildCameraStacks(list, stacks);
    ASSERT_EQ(3u, stacks.size());
    EXPECT_EQ(2u, stacks[0].cameraIDs.size());
    EXPECT_EQ(b->GetInstanceID(), stacks[0].cameraIDs[1]);
    EXPECT_EQ(inset->GetInstanceID(), stacks[1].cameraIDs[0]);
    ASSERT_EQ(1u, stacks[2].cameraIDs.size());  // the disabled camera joins nothing
    EXPECT_EQ(last->GetInstanceID(), stacks[2].cameraIDs[0]);

    CameraStackRenderingState state;
    state.InitFromStack(stacks[0], true);
    EXPECT_EQ(a, state.firstCamera);
    EXPECT_EQ(b, state.lastCamera);
    state.SetCurrentCamera(b);
    EXPECT_TRUE(state.IsLastCamera());
}

// The frame's list is rebuilt in place every frame: a rebuilt list equals a fresh one whether the
// stacks grew or shrank since, with no camera id or flag left over from the last build.
TEST_F(CameraStackTest, AListRebuiltInPlaceEqualsAFreshOne)
{
    Camera* a = NewCamera(0.0f);
    Camera* inset = NewCamera(1.0f);
    inset->AssignNormalizedRect(CameraRect{0.5f, 0.5f, 0.5f, 0.5f});
    inset->AssignForceIntoRenderTexture(true);
    Camera* b = NewCamera(2.0f);
    dynamic_array<Camera*> list(kMemTempAlloc);
    for (Camera* camera : {a, inset, b})
        list.push_back(camera);
    dynamic_array<CameraStack> kept(kMemTempAlloc);
    const auto expectSameAsFresh = [&]() {
        dynamic_array<CameraStack> fresh(kMemTempAlloc);
        BuildCameraStacks(list, fresh);
        BuildCameraStacks(list, kept);
        ASSERT_EQ(fresh.size(), kept.size());
        for (size_t i = 0; i < fresh.size(); ++i)
        {
            ASSERT_EQ(fresh[i].cameraIDs.size(), kept[i].cameraIDs.size()) << "stack " << i;
            for (size_t c = 0; c < fresh[i].cameraIDs.size(); ++c)
                EXPECT_EQ(fresh[i].cameraIDs[c], kept[i].cameraIDs[c]) << "stack " << i;
            EXPECT_EQ(fresh[i].flags.needsIntermediate, kept[i].flags.needsIntermediate) << "stack " << i;
            EXPECT_TRUE(fresh[i].key == kept[i].key) << "stack " << i;
        }
    };
    expectSameAsFresh();
    ASSERT_EQ(3u, kept.size());
    EXPECT_TRUE(kept[1].flags.needsIntermediate);
    // The inset goes: its neighbours join one stack, which must not inherit the inset's flags.
    inset->SetEnabled(false);
    expectSameAsFresh();
    ASSERT_EQ(1u, kept.size());
    EXPECT_EQ(2u, kept[0].cameraIDs.size());
    EXPECT_FALSE(kept[0].flags.needsIntermediate);
    // And comes back.
    inset->SetEnabled(true);
    expectSameAsFresh();
    EXPECT_EQ(3u, kept.size());
}

TEST_F(CameraStackTest, TargetTypesFollowTargetsHDRAndIntermediates)
{
    Camera* camera = NewCamera(0.0f);
    camera->AssignAllowHDR(false);
    dynamic_array<Camera*> list(kMemTempAlloc);
    list.push_back(camera);
    dynamic_array<CameraStack> stacks(kMemTempAlloc);
    BuildCameraStacks(list, stacks);
    EXPECT_EQ(kStackTargetBackBuffer, TargetTypeOf(stacks[0]));

    // HDR counts only where the tier allows it.
    camera->AssignAllowHDR(true);
    BuildCameraStacks(list, stacks);
    EXPECT_EQ(kStackTargetBackBuffer, TargetTypeOf(stacks[0]));
    GraphicsSettings* settings = static_cast<GraphicsSettings*>(
        Object::Produce(GraphicsSettings::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    m_Objects.push_back(settings);
    for (int tier = 0; tier < GraphicsSettings::kTierCount; ++tier)
        settings->GetTierSettings(tier).useHDR = true;
    SetGameManagerInSlot(kGraphicsSettingsSlot, settings);
    BuildCameraStacks(list, stacks);
    EXPECT_EQ(kStackTargetIntermediate, TargetTypeOf(stacks[0]));

    camera->AssignAllowHDR(false);
    camera->AssignForceIntoRenderTexture(true);
    BuildCameraStacks(list, stacks);
    EXPECT_EQ(kStackTargetIntermediate, TargetTypeOf(stacks[0]));

    // A target that resolves: drawn straight into it.
    camera->AssignForceIntoRenderTexture(false);
    camera->AssignTargetTextureID(m_Quad == nullptr ? MakeMesh(3)->GetInstanceID() : m_Quad->GetInstanceID());
    BuildCameraStacks(list, stacks);
    EXPECT_EQ(kStackTargetTexture, TargetTypeOf(stacks[0]));
    camera->AssignTargetTextureID(0);
}

TEST_F(CameraStackTest, AScopeRendersOneCameraAndPutsTheCurrentOneBack)
{
    Camera* frame = NewCamera(0.0f);
    Camera* single = NewCamera(1.0f);
    SetCurrentCamera(frame, nullptr);
    {
        CameraRenderingScope scope(*single);
        EXPECT_EQ(single, GetCurrentCamera());
        EXPECT_EQ(&scope.State(), GetCurrentStackState());
        EXPECT_FALSE(scope.State().firstStack);
        EXPECT_NE(kStackTargetStereoEyes, scope.State().targetType);
        EXPECT_NE(kStackTargetStereoResolve, scope.State().targetType);
    }
    EXPECT_EQ(frame, GetCurrentCamera());
    EXPECT_EQ(nullptr, GetCurrentStackState());

    // The frame walk leaves no stack state behind.
    RenderCamerasForDisplay(device, 0);
    EXPECT_EQ(nullptr, GetCurrentStackState());
}
TEST_F(CameraStackTest, StandaloneRenderDrawsADisabledCameraOnceAndRemovalPassesTheCurrentCameraOn)
{
    BindBackBuffer();
    Camera* first = NewCamera(0.0f);
    Camera* camera = NewCamera(1.0f);
    NewRenderer(Vector3f(0, 0, 5), 0);
    camera->SetEnabled(false);
    SetCurrentCamera(first, nullptr);
    const int clears = device.clears;
    EXPECT_TRUE(StandaloneRenderCamera(device, *camera));
    EXPECT_GT(device.clears, clears);
    EXPECT_EQ(first, GetCurrentCamera());
    EXPECT_FALSE(camera->IsStandaloneRendering());
    camera->SetIsStandaloneRendering(true);
    EXPECT_FALSE(StandaloneRenderCamera(device, *camera));
    camera->SetIsStandaloneRendering(false);

    // The current camera leaving outside a render: the first registered one takes over.
    camera->SetEnabled(true);
    SetCurrentCamera(camera, nullptr);
    camera->SetEnabled(false);
    EXPECT_EQ(first, GetCurrentCamera());
    first->SetEnabled(false);
    EXPECT_EQ(nullptr, GetCurrentCamera());
}
}  // namespace

namespace
{
void EffectA(Velmo::Component*, RenderTexture*, RenderTexture*) {}
void EffectB(Velmo::Component*, RenderTexture*, RenderTexture*) {}
}  // namespace

TEST_F(CameraStackTest, ImageEffectsFollowComponentOrderAndNeedAnIntermediate)
{
    GameObject* go = CreateGameObject("Effects", "Transform", "Camera", "MeshFilter", "MeshRenderer", nullptr);
    m_GameObjects.push_back(go);
    Camera* camera = go->FindComponent<Camera>();
    // Effects on components 3, 1 and 2 run as 1, 2, 3.
    ASSERT_EQ(go->GetComponentCount(), 4u);
    Velmo::Component* third = go->GetComponentAtIndex(3);
    Velmo::Component* second = go->GetComponentAtIndex(2);
    Velmo::Component* first = go->GetComponentAtIndex(1);
    CameraImageEffects& effects = camera->GetImageEffects();
    effects.Add({third, &EffectA, false, false});
    effects.Add({first, &EffectA, false, false});
    effects.Add({second, &EffectA, false, false});
    effects.Add({second, &EffectB, false, false});
    ASSERT_EQ(effects.final.size(), 4u);
    EXPECT_EQ(effects.final[0].behaviour, first);
    EXPECT_EQ(effects.final[1].behaviour, second);
    EXPECT_EQ(effects.final[2].callback, &EffectB);
    EXPECT_EQ(effects.final[3].behaviour, third);
    // Added again as an after-opaque effect, it leaves the final list.
    effects.Add({first, &EffectA, true, false});
    EXPECT_EQ(effects.final.size(), 3u);
    EXPECT_EQ(effects.afterOpaque.size(), 1u);

    dynamic_array<Camera*> list(kMemTempAlloc);
    list.push_back(camera);
    dynamic_array<CameraStack> stacks(kMemTempAlloc);
    BuildCameraStacks(list, stacks);
    EXPECT_TRUE(stacks[0].flags.needsIntermediate);
    for (Velmo::Component* behaviour : {first, second, third})
        for (ImageEffectCallback callback : {&EffectA, &EffectB})
            effects.Remove(behaviour, callback);
    BuildCameraStacks(list, stacks);
    EXPECT_FALSE(stacks[0].flags.needsIntermediate);
    EXPECT_EQ(TargetTypeOf(stacks[0]), kStackTargetBackBuffer);
}

// A script filter joins the camera of its game object; at shutdown objects are deleted in identifier order, so the
// game object goes before its components, and the filter that leaves then must leave its camera without reaching
// the game object (nor the camera, when that went first).
TEST_F(CameraStackTest, AScriptFilterLeavesItsCameraAfterItsGameObjectOrCameraIsGone)
{
    InstallScriptImageFilterHooks();
    for (const bool cameraFirst : {false, true})
    {
        SCOPED_TRACE(cameraFirst ? "camera deleted first" : "game object deleted first");
        GameObject* go = CreateGameObject("Filtered", "Transform", "Camera", "ZiviDozavadod", nullptr);
        ASSERT_EQ(go->GetComponentCount(), 3u);
        Camera* camera = go->FindComponent<Camera>();
        auto* behaviour = static_cast<ZiviDozavadod*>(go->GetComponentAtIndex(2));
        Velmo::Component* transform = go->GetComponentAtIndex(0);
        const ScriptImageFilterHooks hooks = GetScriptImageFilterHooks();
        hooks.add(*behaviour, false, false);
        ASSERT_EQ(camera->GetImageEffects().final.size(), 1u);
        EXPECT_EQ(camera->GetImageEffects().final[0].behaviour, behaviour);

        DeleteObjectNow(go);
        // What the components hold now points at freed memory, which nothing may follow: cleared, so the components
        // can be deleted below and the check fails alike in every build while the filter still leaves through it.
        for (Velmo::Component* component : {transform, static_cast<Velmo::Component*>(camera), static_cast<Velmo::Component*>(behaviour)})
            component->SetGameObjectInternal(nullptr);
        if (cameraFirst)
            DeleteObjectNow(camera);
        hooks.remove(*behaviour);
        if (!cameraFirst)
        {
            EXPECT_TRUE(camera->GetImageEffects().IsEmpty());
            DeleteObjectNow(camera);
        }
        // Leaving again, or with its camera gone, does nothing.
        hooks.remove(*behaviour);
        DeleteObjectNow(behaviour);
        DeleteObjectNow(transform);
    }
    SetScriptImageFilterHooks(nullptr);
}

// Explicit target buffers belong to the stack key, and a forward stack drawing into them draws straight in (type 1);
// the back buffer's own surface as a buffer is not explicit.
TEST_F(CameraStackTest, ExplicitTargetBuffersSplitStacksAndAreDrawnStraightInto)
{
    Camera* plain = NewCamera(0.0f);
    Camera* buffered = NewCamera(1.0f);
    RenderSurfaceBase surface{};
    surface.colorSurface = true;
    RenderSurfaceBase* colors[1] = {&surface};
    buffered->AssignTargetBuffers(colors, 1, nullptr);
    dynamic_array<Camera*> list(kMemTempAlloc);
    list.push_back(plain);
    list.push_back(buffered);
    dynamic_array<CameraStack> stacks(kMemTempAlloc);
    BuildCameraStacks(list, stacks);
    ASSERT_EQ(stacks.size(), 2u);
    EXPECT_EQ(TargetTypeOf(stacks[0]), kStackTargetBackBuffer);
    EXPECT_EQ(TargetTypeOf(stacks[1]), kStackTargetTexture);
    surface.backBuffer = true;
    EXPECT_EQ(buffered->CountExplicitColorBuffers(), 0);
    buffered->ResetTargetBuffers();
    BuildCameraStacks(list, stacks);
    EXPECT_EQ(stacks.size(), 1u);
}
