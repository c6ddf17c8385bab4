// A stereo camera frame against two mono frames of the same world: 300 quad renderers in view of one perspective
// camera on the recording device. The stereo frame is the VR device's frame around the camera walk (frame start,
// both eyes into their eye textures, frame end, after present) with the test headset's configuration but no mirror
// blit (the benchmark's world has no copy shader); the baseline renders the camera twice without a device. The
// "allocations" counter is the engine's allocations per frame after the first frames: a steady frame makes none, and
// a run where one does is reported as an error.
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/BaseClasses/Transform/TransformChangeDispatch.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CameraTargets.h"
#include "Runtime/Camera/RendererSceneUpdate.h"
#include "Runtime/Foundation/Memory/EngineAllocationCount.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/Tests/MeshTestSupport.h"
#include "Runtime/Graphics/Texture/TextureObjectMap.h"
#include "Runtime/VR/VRDevice.h"
#include "Runtime/VR/VRDeviceInstance.h"

namespace
{
const int kRenderers = 300;

VRDeviceConfiguration& HeadsetSetup()
{
    static VRDeviceConfiguration setup;
    return setup;
}

bool InitializeHeadset(VRDeviceConfiguration* configuration)
{
    *configuration = HeadsetSetup();
    return true;
}

bool HeadsetPresent()
{
    return true;
}

struct World
{
    RecordingGfxDevice device;
    VRDeviceDefinition definition;
    World()
    {
        EnsureMeshTestWorld();
        if (TransformChangeDispatch::Get() == nullptr)
            TransformChangeDispatch::CreateInstance();
        EnsureRendererScene();
        CreateMeshIDGenerator();
        TextureObjectMap::Create();
        GraphicsCaps& caps = GraphicsCapsInstance();
        caps.maxRenderbufferSize = 4096;
        caps.maxTextureSize = 4096;
        caps.npotSupport2 = 1;
        caps.hasDepthTextures = true;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        SetGfxDevice(&device);
        InstallCameraTargetHooks();
        Mesh* quad = MakeUnitQuadMesh();
        for (int i = 0; i < kRenderers; ++i)
        {
            GameObject* go = CreateGameObject("Quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
            static_cast<Transform*>(go->GetTransformComponent())
                ->SetLocalTRS(Vector3f(float(i % 20) * 0.3f - 3.0f, float(i / 20) * 0.3f - 2.0f, 5.0f), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
            go->FindComponent<MeshFilter>()->SetSharedMesh(quad->GetInstanceID());
            MeshRenderer* renderer = go->FindComponent<MeshRenderer>();
            renderer->SetMaterialCount(1);
            renderer->PostLoad(0);
        }
        CreateGameObject("Camera", "Transform", "Camera", nullptr);
        std::memset(&HeadsetSetup(), 0, sizeof(VRDeviceConfiguration));
        HeadsetSetup().eyeWidth = 320;
        HeadsetSetup().eyeHeight = 480;
        HeadsetSetup().setCount = 1;
        HeadsetSetup().layoutMask = kVRLayoutTwoTextures;
        HeadsetSetup().syncMode = 1;
        std::memset(&definition, 0, sizeof(definition));
        std::strcpy(definition.name, "testhmd");
        definition.initialize = &InitializeHeadset;
        definition.isPresent = &HeadsetPresent;
    }
};

World& TheWorld()
{
    static World world;
    return world;
}

void ReportAllocations(benchmark::State& state, uint64_t before)
{
    const uint64_t made = EngineAllocationCount() - before;
    state.counters["allocations"] = double(made) / double(state.iterations());
    if (made != 0)
        state.SkipWithError("a steady frame allocated");
}

void BM_TwoMonoFrames(benchmark::State& state)
{
    World& world = TheWorld();
    for (int warm = 0; warm < 3; ++warm)
        RenderCamerasForDisplay(world.device, 0);
    const uint64_t before = EngineAllocationCount();
    for (auto _ : state)
    {
        RenderCamerasForDisplay(world.device, 0);
        RenderCamerasForDisplay(world.device, 0);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_TwoMonoFrames);

void BM_StereoFrame(benchmark::State& state)
{
    World& world = TheWorld();
    VRDevice* vr = VELMO_NEW(VRDevice, kMemVR)(&world.definition);
    SetVRDeviceInstance(vr);
    vr->Initialize(true);
    vr->Activate();
    const auto frame = [&] {
        vr->BeginFrame();
        RenderCamerasForDisplay(world.device, 0);
        vr->EndFrame();
        vr->AfterPresent();
    };
    for (int warm = 0; warm < 3; ++warm)
        frame();
    const uint64_t before = EngineAllocationCount();
    for (auto _ : state)
        frame();
    ReportAllocations(state, before);
    state.counters["active"] = vr->GetActive() ? 1.0 : 0.0;
    vr->Shutdown();
    SetVRDeviceInstance(nullptr);
    VELMO_DELETE(vr, kMemVR);
}
BENCHMARK(BM_StereoFrame);
}  // namespace
