// A GI frame in which nothing changed (100 systems, 50 realtime lights) against computing the 50 lights'
// content hashes alone: the frame's extra work over the hashes is the set comparison and the solve request.
#include <benchmark/benchmark.h>
#include <vector>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIChangeHashes.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/Enlighten/Tests/GIManagerFixture.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightManager.h"

namespace
{
const int kSystems = 100;
const int kLights = 50;

// Builds the loaded state that both frame benchmarks measure: the settings go into their manager
// slot first, then the mapping and its files, then the lights, and last the manager loads the
// folder. The manager is declared after the folder, so it is destroyed before it.
struct Scene
{
    Scene()
    {
        EnsureNativeClassesRegistered();
        InitializeLightManager();
        settings = static_cast<LightmapSettings*>(Object::Produce(LightmapSettings::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        SetGameManagerInSlot(kLightmapSettingsSlot, settings);
        settings->GetGISettings().m_EnableRealtimeLightmaps = true;
        EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
        for (int i = 0; i < kSystems; ++i)
        {
            // The second word keeps the kinds of key apart: system 0 gets radiosity (1, 1), id (1,
            // 2) and atlas hash (1, 3). Files are stored under the radiosity hash, while the id
            // goes into the workspace and core files and the mapping's inputSystemHash.
            const Hash128 radiosity(uint64_t(i + 1), 1), id(uint64_t(i + 1), 2);
            folder.Write(radiosity, "iws.neo", InputWorkspaceFileOf(id));
            folder.Write(radiosity, "vis", VisibilityFile());
            folder.Write(radiosity, "caw", ClusterAlbedoFile());
            folder.Write(radiosity, "rsc.neo", RadSystemCoreFileOf(id, 8, 8));
            folder.Write(radiosity, "rgb", TexelFileOf(8, 8, 1));
            folder.Write(radiosity, "ecm", TexelFileOf(8, 8, 0));
            EnlightenSystemAtlasInformation atlas;
            atlas.atlasSize = 8;
            atlas.atlasHash = Hash128(uint64_t(i + 1), 3);
            // One system to each atlas: both lists grow by one per pass, so index i names the
            // matching entry in either.
            atlas.firstSystemId = i;
            mapping.SystemAtlases().push_back(atlas);
            EnlightenSystemInformation system;
            system.atlasIndex = i;
            system.inputSystemHash = id;
            system.radiositySystemHash = radiosity;
            mapping.Systems().push_back(system);
        }
        for (int i = 0; i < kLights; ++i)
        {
            GameObject* host = CreateGameObject("Lamp", "Transform", "Light", nullptr);
            // Lights stand in a row one unit apart, x from 0 to 49.
            host->FindComponent<Transform>()->WriteLocalPosition(Vector3f(float(i), 1.0f, 0.0f));
            Light* light = host->FindComponent<Light>();
            light->OnTransformChanged();
            hosts.push_back(host);
            lights.push_back(light);
        }
        // Set ahead of the first UpdateSceneGI, so the load already runs under this setting.
        manager.SetRunCommandsInline(true);
        manager.UpdateSceneGI(folder.Folder());
        // Frames run here stay outside the timed loops, which keeps the first updates after the
        // load out of the measurement.
        for (int frame = 0; frame < 3; ++frame)
            manager.FrameUpdate();
    }
    // The body runs before members are destroyed, so the lights' objects go while the manager
    // still exists.
    ~Scene()
    {
        for (GameObject* host : hosts)
            DestroyGameObjectHierarchy(*host);
    }

    GIFolder folder;
    LightmapSettings* settings = nullptr;
    std::vector<GameObject*> hosts;
    std::vector<Light*> lights;
    EnlightenRuntimeManager manager;
};

Scene& TheScene()
{
    // Built on the first call and kept until exit. The benchmarks call this ahead of their loops,
    // so setup is not timed, and repeated runs by the library reuse the same scene.
    static Scene scene;
    return scene;
}

void BM_LightHashesAlone(benchmark::State& state)
{
    Scene& scene = TheScene();
    // One iteration hashes all 50 lights, which makes its time directly comparable with one
    // FrameUpdate below.
    for (auto _ : state)
        for (Light* light : scene.lights)
        {
            Hash128 hash = ComputeLightContentHash(*light);
            benchmark::DoNotOptimize(hash);
        }
}
BENCHMARK(BM_LightHashesAlone);

void BM_FrameUpdateNothingChanged(benchmark::State& state)
{
    Scene& scene = TheScene();
    for (auto _ : state)
        scene.manager.FrameUpdate();
    // A plain counter, reported as read after the loop and not divided by the iterations.
    state.counters["solves"] = double(scene.manager.GetUpdateManager()->GetSolveCount());
}
BENCHMARK(BM_FrameUpdateNothingChanged);
} // namespace

namespace
{
// A scene load of a scene without GI data, as the player meets it: the first load makes the update manager
// (with its worker thread), later loads compare an empty mapping with nothing added.
void BM_SceneLoadWithoutGIData(benchmark::State& state)
{
    EnsureNativeClassesRegistered();
    // Once TheScene has been built, the slot holds that scene's settings; they are kept here to be
    // put back after the loop.
    GameManager* previous = GameManagerInSlotIfLoaded(kLightmapSettingsSlot);
    auto* settings = static_cast<LightmapSettings*>(Object::Produce(LightmapSettings::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    SetGameManagerInSlot(kLightmapSettingsSlot, settings);
    const core::string folder("/nonexistent/GI/Board");
    for (auto _ : state)
    {
        // Made and destroyed inside the loop, so each iteration also times the manager's
        // construction and teardown along with the first load and a repeat of it.
        EnlightenRuntimeManager manager;
        manager.UpdateSceneGI(folder);
        manager.UpdateSceneGI(folder);
    }
    // The slot is switched back before the delete, so it does not point at destroyed settings.
    SetGameManagerInSlot(kLightmapSettingsSlot, previous);
    DeleteObjectNow(settings);
}
BENCHMARK(BM_SceneLoadWithoutGIData)->Unit(benchmark::kMicrosecond);
} // namespace
