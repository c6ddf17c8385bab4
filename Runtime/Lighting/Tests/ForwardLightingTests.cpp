// The forward loop's lighting through its hooks: a camera over 60 nodes lit by point lights, its nodes set up in
// several ranges on job workers and in one range on the calling thread, gives every node the same additive-pass count
// and the same base-pass values.
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RenderLoops/ForwardLightingHooks.h"
#include "Runtime/Foundation/Threads/JobSystem.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/Lighting/ForwardLighting.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/SharedLightData.h"

namespace
{
// Holds what one node got from the lighting hooks, so that two runs over the same nodes can be
// compared. The helper below drives the installed hooks through a whole camera: begin, then count
// and base pass for each node, then end. The test calls it once without job workers and once with
// three, on the same device, camera and nodes, so a difference can only come from the split into
// ranges.
struct NodeLighting
{
    int additional = 0;
    std::vector<float> values;
};

// Every node's additive-pass count and the built-in vectors its base pass writes.
std::vector<NodeLighting> LightEveryNode(RecordingGfxDevice& device, Camera& camera, const CullResults& results)
{
    // The hooks must be installed before this helper runs, since the pointer is used unchecked.
    const ForwardLightingHooks& hooks = *GetForwardLightingHooks();
    hooks.beginCamera(device, camera, results);
    std::vector<NodeLighting> out;
    for (int32_t n = 0; n < int32_t(results.nodes.nodes.size()); ++n)
    {
        NodeLighting node;
        node.additional = hooks.additionalLightCount(results, n);
        ShaderKeywordSet keywords;
        // The last argument, -1, asks for the base pass instead of one of the additive lights.
        hooks.setupPass(device, keywords, results, n, -1);
        const BuiltinShaderValues& values = device.GetBuiltinValues();
        for (int i = 0; i < kBuiltinVectorCount; ++i)
            for (int c = 0; c < 4; ++c)
                node.values.push_back(values.vectors[i][c]);
        out.push_back(node);
    }
    hooks.endCamera();
    return out;
}
}  // namespace

TEST(ForwardLighting, NodesSetUpInRangesOnWorkersGetTheLightingOfOneRange)
{
    EnsureNativeClassesRegistered();
    if (ShaderKeywordNames::Count() == 0)
        ShaderKeywordNames::Initialize();
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    // The test remembers which globals it creates itself and destroys only those at the end, so
    // state set up by others survives.
    const bool ownState = gPassShaderState == nullptr;
    if (ownState)
        gPassShaderState = PassShaderState::CreateGlobal();
    const bool ownManager = GetLightManager() == nullptr;
    if (ownManager)
        InitializeLightManager();
    InstallForwardLighting();

    std::vector<GameObject*> hosts;
    for (int i = 0; i < 6; ++i)
    {
        GameObject* host = CreateGameObject("Lamp", "Transform", "Light", nullptr);
        hosts.push_back(host);
        Light* light = host->FindComponent<Light>();
        LightSettings& s = light->GetSettingsForWrite();
        s.type = kLightPoint;
        s.range = 6.0f;
        // Intensity and green differ from lamp to lamp, so a node given the wrong lamp or the
        // wrong order shows up in the values.
        s.intensity = 0.5f + 0.25f * float(i);
        s.color = ColorRGBAf(1.0f, 0.2f * float(i), 0.5f, 1.0f);
        light->UpdateDerivedData();
        // The lamps stand 3 apart from x = -7.5 to 7.5 at z = 10. The light is then told of the
        // move explicitly, after its transform has been written.
        host->FindComponent<Transform>()->WriteLocalPosition(Vector3f(float(i) * 3.0f - 7.5f, 1.0f, 10.0f));
        light->OnTransformChanged();
    }
    GameObject* eye = CreateGameObject("Eye", "Transform", "Camera", nullptr);
    hosts.push_back(eye);
    Camera& camera = *eye->FindComponent<Camera>();

    CullResults results;
    // The nodes are filled in by hand in rows of ten, 1.6 apart in x and 4 apart in z. Node 37 is
    // in column 7, row 3, at x = 3.2 and z = 20; its box starts at z = 19.5, 9.5 from the lamps
    // and beyond their range of 6.
    results.nodes.nodes.resize(60);
    for (size_t n = 0; n < results.nodes.nodes.size(); ++n)
        results.nodes.nodes[n].worldBounds = AABB(Vector3f(float(n % 10) * 1.6f - 8.0f, 0.0f, 8.0f + 4.0f * float(n / 10)), Vector3f(0.5f, 0.5f, 0.5f));
    // Without registered lights both runs would agree trivially.
    ASSERT_GT(GetLightManager()->Count(), 0);

    EXPECT_EQ(ForwardPreparationRangeCount(60), 1);  // no workers
    const std::vector<NodeLighting> alone = LightEveryNode(device, camera, results);
    InitializeJobSystem(3);
    EXPECT_EQ(ForwardPreparationRangeCount(60), 4);  // min(16, 2 x 3 + 2, ceil(60 / 16))
    const std::vector<NodeLighting> ranged = LightEveryNode(device, camera, results);
    CleanupJobSystem();

    // The loop indexes both results by the size of one, so a mismatch has to stop the test here.
    ASSERT_EQ(ranged.size(), alone.size());
    int lit = 0;
    for (size_t n = 0; n < alone.size(); ++n)
    {
        EXPECT_EQ(ranged[n].additional, alone[n].additional) << "node " << n;
        // The floats are compared exactly, without a tolerance: the split may not change even the
        // rounding.
        EXPECT_EQ(ranged[n].values, alone[n].values) << "node " << n;
        lit += alone[n].additional > 0 ? 1 : 0;
    }
    // The lamps reach some nodes and not others, so the comparison looked at lit and unlit nodes.
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, 60);

    // The lamps are destroyed while the light manager still exists, and the hooks are removed
    // before it goes.
    for (GameObject* host : hosts)
        DestroyGameObjectHierarchy(*host);
    SetForwardLightingHooks(nullptr);
    if (ownManager)
        CleanupLightManager();
    if (ownState)
        PassShaderState::DestroyGlobal();
    // The device is a local of this test, so the global pointer to it is cleared before it goes
    // out of scope.
    SetGfxDevice(nullptr);
}
