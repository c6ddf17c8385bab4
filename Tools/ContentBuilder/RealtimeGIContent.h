// A scene's realtime GI as its text gives it (the lightmap settings' "realtimeGI" field): one atlas of systems, each
// a rectangle of output texels lit as one by the renderers it names, and optionally one probe set over the scene's
// light probes. Applying it fills the scene's mapping, the renderers' realtime-lightmap index and scale-offset and the
// probe sets of its light probes; the bundle writer then writes each system's and probe set's files into the scene's
// GI data folder with the kit layer's own writers.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "Platform/GIKit/Precompute/GIPrecompute.h"
#include "Platform/GIKit/PrecomputedRecords.h"
#include "Runtime/Foundation/Utilities/Hash128.h"

class LightmapSettings;
class Renderer;

struct RealtimeGISystemRequest
{
    int32_t offsetX = 0, offsetY = 0;
    int32_t width = 0, height = 0;
    std::vector<Renderer*> renderers;
    int line = 0;
};

struct RealtimeGIRequest
{
    int32_t atlasSize = 0;
    std::vector<RealtimeGISystemRequest> systems;
    bool probeSet = false;
};

// What the GI data folder holds for one scene.
struct SceneGIContent
{
    struct System
    {
        Hash128 radiosityHash;
        Enlighten::Guid id;
        int32_t offsetX = 0, offsetY = 0;
        int32_t width = 0, height = 0;
        // The world-space triangles of its renderers' meshes with their realtime-lightmap coordinates, taken with the
        // points: what the precompute splits into clusters.
        std::vector<Enlighten::PrecomputeTriangle> triangles;
        // The input workspace's points: one per renderer, at its object's position (taken by TakeRealtimeGIPoints
        // once the scene's fields are all set; the renderers are the build's own objects).
        std::vector<std::array<float, 3>> points;
        std::vector<const Renderer*> renderers;
    };
    struct ProbeSet
    {
        Hash128 hash;
        Enlighten::Guid id;
        std::vector<std::array<float, 3>> positions;
    };
    std::vector<System> systems;
    std::vector<ProbeSet> probeSets;
};

// Fills the settings' mapping and the renderers from the request; the keys are made from the scene's content path, so
// a rebuild gives the same files. False with `error` (and `errorLine`) when a system leaves the atlas, overlaps
// another, names no renderer or a renderer twice, or a probe set is asked for without light probes.
bool ApplyRealtimeGI(const RealtimeGIRequest& request, const std::string& scenePath, LightmapSettings& settings, SceneGIContent& out,
                     std::string& error, int& errorLine);

// Takes each system's points and triangles from its renderers' objects as they now stand.
void TakeRealtimeGIPoints(SceneGIContent& content);

// The scene's GI data folder below the player data folder, as the runtime looks for it: the folder of the scene's
// stored path ("Assets/Scenes"), "GI", the scene's name.
std::string SceneGIDataFolder(const std::string& dataFolder, const std::string& sceneName);
// Runs the GI precompute over the content's systems and probe sets and writes every file into the folder (made as
// needed); false, said on standard error, when the precompute fails or a file cannot be written.
bool WriteSceneGIData(const std::string& folder, const SceneGIContent& content);
