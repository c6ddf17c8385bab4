/*
 * Turns a scene's realtime GI request into mapping entries and, later, into the files those
 * entries point to. ApplyRealtimeGI checks the request, fills the settings, the renderers and the
 * light probes, and collects a SceneGIContent. TakeRealtimeGIPoints then reads world positions and
 * triangles from the collected renderers, and WriteSceneGIData runs the precompute over that
 * content and writes the result. The calls have to come in that order, since each works on what
 * the one before left in the SceneGIContent. Mapping and files are joined by hashes of the scene
 * path: the hash stored in the mapping is also the file name.
 */
#include "Tools/ContentBuilder/RealtimeGIContent.h"
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include "Platform/GIKit/ContainerWriters.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/GfxDevice/MeshData/VertexData.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/Probes/LightProbes.h"

namespace
{
// Depends on the two strings alone, so the same scene path and label give the same key in each
// build. The "#" sets the label off from the path, as in "<scenePath>#system0".
Hash128 KeyOf(const std::string& scenePath, const std::string& what)
{
    const std::string text = scenePath + "#" + what;
    Hash128 key;
    ComputeSpookyHash128(text.data(), text.size(), key);
    return key;
}

// A plain byte copy with no change of byte order, so the 16 bytes can later be copied back into a
// hash unchanged.
Enlighten::Guid GuidOf(const Hash128& key)
{
    Enlighten::Guid guid;
    std::memcpy(guid.bytes, key.u64, sizeof guid.bytes);
    return guid;
}

// The rectangles are half-open, so systems that only touch do not overlap: with offset 0 and width
// 8 beside offset 8, the test 8 < 0 + 8 is false.
bool Overlap(const RealtimeGISystemRequest& a, const RealtimeGISystemRequest& b)
{
    return a.offsetX < b.offsetX + b.width && b.offsetX < a.offsetX + a.width && a.offsetY < b.offsetY + b.height && b.offsetY < a.offsetY + a.height;
}

bool WriteFile(const std::filesystem::path& path, const Enlighten::FileBytes& bytes)
{
    // The error code only keeps create_directories from throwing. A folder that could not be made
    // shows up just below, when the stream fails to open and tests false.
    std::error_code made;
    std::filesystem::create_directories(path.parent_path(), made);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (out)
        return true;
    std::fprintf(stderr, "%s: cannot be written\n", path.string().c_str());
    return false;
}

// The runtime's file name of a key: the first two hex digits, "/", all 32, ".", the extension.
std::filesystem::path FileOf(const std::string& folder, const Hash128& key, const char* extension)
{
    const core::string hex = HashToHexString(key);
    return std::filesystem::path(folder) / std::string(hex.c_str(), 2) / (std::string(hex.c_str()) + "." + extension);
}
} // namespace

// Expects a mapping without atlases, systems or renderers, because the atlas index 0 and the
// system ids counted from 0 are positions in those lists. Work is done system by system and
// nothing is rolled back: after a false return, the settings, the renderers and out still hold
// what was added before the failure.
bool ApplyRealtimeGI(const RealtimeGIRequest& request, const std::string& scenePath, LightmapSettings& settings, SceneGIContent& out,
                     std::string& error, int& errorLine)
{
    const auto fail = [&](int line, const std::string& what) {
        errorLine = line;
        error = what;
        return false;
    };
    EnlightenSceneMapping& mapping = settings.GetEnlightenSceneMapping();
    EnlightenSystemAtlasInformation atlas;
    atlas.atlasSize = request.atlasSize;
    atlas.atlasHash = KeyOf(scenePath, "atlas");
    atlas.firstSystemId = 0;
    mapping.SystemAtlases().push_back(atlas);
    const float size = float(request.atlasSize);
    for (size_t s = 0; s < request.systems.size(); ++s)
    {
        const RealtimeGISystemRequest& system = request.systems[s];
        // The minimum of 2 keeps the scale below, (width - 1) / atlasSize, above zero; a system
        // one texel wide would squeeze all its UVs onto one point.
        if (system.width < 2 || system.height < 2 || system.offsetX < 0 || system.offsetY < 0 || system.offsetX + system.width > request.atlasSize ||
            system.offsetY + system.height > request.atlasSize)
            return fail(system.line, "a realtime GI system is at least 2 × 2 texels and lies inside the atlas");
        // Comparing with the earlier systems is enough, because each later one is compared with
        // this one in its own turn.
        for (size_t other = 0; other < s; ++other)
            if (Overlap(system, request.systems[other]))
                return fail(system.line, "realtime GI systems overlap in the atlas");
        if (system.renderers.empty())
            return fail(system.line, "a realtime GI system names its renderers");
        SceneGIContent::System files;
        // The keys hold the system's position in the request, so reordering the systems gives them
        // other hashes and file names.
        const std::string name = "system" + std::to_string(s);
        files.radiosityHash = KeyOf(scenePath, name);
        files.id = GuidOf(KeyOf(scenePath, name + "#id"));
        files.offsetX = system.offsetX;
        files.offsetY = system.offsetY;
        files.width = system.width;
        files.height = system.height;
        EnlightenSystemInformation information;
        // Read before the loop below appends this system's renderers, so it is the start of a
        // contiguous run. With systems of 3 and 2 renderers, the second gets index 3 and size 2.
        information.rendererIndex = uint32_t(mapping.Renderers().size());
        information.rendererSize = uint32_t(system.renderers.size());
        information.atlasIndex = 0;
        information.atlasOffsetX = system.offsetX;
        information.atlasOffsetY = system.offsetY;
        // The mapping holds the same 16 bytes as the id that WriteSceneGIData puts into this
        // system's files.
        std::memcpy(information.inputSystemHash.u64, files.id.bytes, 16);
        information.radiositySystemHash = files.radiosityHash;
        for (Renderer* renderer : system.renderers)
        {
            // 0xFFFF stands for a renderer no system has taken yet. The index is set to 0 further
            // down, so this catches a renderer named twice in one system as well as one named by
            // two systems.
            if (renderer->GetLightmapIndexDynamic() != 0xFFFF)
                return fail(system.line, "a renderer belongs to one realtime GI system");
            EnlightenRendererInformation entry;
            entry.renderer.SetInstanceID(renderer->GetInstanceID());
            entry.systemId = int32_t(s);
            // The number is the entry's place in the whole mapping, not in its system; it is taken
            // before the push, so no two entries share a hash.
            entry.instanceHash = KeyOf(scenePath, name + "#renderer" + std::to_string(mapping.Renderers().size()));
            mapping.Renderers().push_back(entry);
            // The surface's realtime-lightmap UVs (0..1) reach the system's first and last texel centres, so a
            // filtered read never takes a neighbouring system's light.
            renderer->SetLightmapIndexDynamic(0);
            // For an atlas of 64 and a system at offset 16 with width 8, the scale is 7/64 and the
            // offset 16.5/64. UV 0 then lands on 16.5 and UV 1 on 23.5, the centres of texels 16
            // and 23, which are the system's first and last.
            renderer->SetLightmapSTDynamic(Vector4f(float(system.width - 1) / size, float(system.height - 1) / size, (float(system.offsetX) + 0.5f) / size,
                                                    (float(system.offsetY) + 0.5f) / size));
            files.renderers.push_back(renderer);
        }
        mapping.Systems().push_back(information);
        out.systems.push_back(files);
    }
    if (request.probeSet)
    {
        LightProbes* probes = settings.GetLightProbes();
        // The probe set covers positions that must already be in the settings, hence the demand on
        // field order. The request keeps no line for probeSet, so the error line is 0.
        if (probes == nullptr || probes->GetProbeCount() == 0)
            return fail(0, "realtimeGI's probeSet needs the scene's lightProbes given before it");
        SceneGIContent::ProbeSet files;
        files.hash = KeyOf(scenePath, "probes");
        files.id = GuidOf(KeyOf(scenePath, "probes#id"));
        // The positions are copied, so writing the files later does not go back to the LightProbes
        // object.
        for (const Vector3f& p : probes->GetPositions())
            files.positions.push_back({p.x, p.y, p.z});
        mapping.Probesets().push_back(SerializedHash128(files.hash));
        // One set spans the whole probe list, from index 0 for the full count.
        probes->ProbeSets().push_back(LightProbeSetEntry{files.hash, 0, probes->GetProbeCount()});
        out.probeSets.push_back(files);
    }
    // Comes after the last push to Renderers(), so it sees the entries of all systems.
    mapping.RebuildRendererIndex();
    return true;
}

namespace
{
// The renderer's mesh in world space with its realtime-lightmap coordinates (UV set 2); a mesh without them adds
// nothing (its surface cannot be mapped onto the system's texels).
void AddRendererTriangles(const Renderer& renderer, const Transform& transform, std::vector<Enlighten::PrecomputeTriangle>& out)
{
    const GameObject* object = renderer.GetGameObject();
    const auto* filter = static_cast<const MeshFilter*>(object->FindComponentByType(MeshFilter::GetTypeRecordStatic()));
    // A missing filter, an unresolved reference and an object that is not a Mesh all end as a null
    // mesh, and the renderer then adds no triangles.
    Object* found = filter != nullptr ? PPtrBase::Resolve(filter->GetSharedMesh()) : nullptr;
    const Mesh* mesh = found != nullptr && found->Is<Mesh>() ? static_cast<const Mesh*>(found) : nullptr;
    if (mesh == nullptr)
        return;
    const uint32_t count = mesh->GetVertexCount();
    const VertexData& data = mesh->GetVertexData();
    const TypedChannelIterator<Vector2f> uv = data.GetChannelIterator<Vector2f>(kShaderChannelTexCoord2, kChannelFormatFloat, 2);
    const TypedChannelIterator<Vector3f> normal = data.GetChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3);
    if (uv.pointer == nullptr || count == 0)
        return;
    std::vector<Vector3f> positions(count);
    mesh->GetPositions(positions.data());
    dynamic_array<int32_t> indices(kMemTempAlloc);
    mesh->GetAllTriangles(indices);
    const Matrix4x4f toWorld = transform.ComputeLocalToWorldMatrix();
    // Testing t + 2 ignores an incomplete triple at the end: 7 indices give the triangles at 0 and
    // 3, and 6 is not started.
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
    {
        Enlighten::PrecomputeTriangle triangle;
        // Sums the three vertex normals in world space and is not normalised, so only its
        // direction carries meaning. For a mesh without normals it stays zero.
        Vector3f n(0, 0, 0);
        bool inside = true;
        for (int k = 0; k < 3; ++k)
        {
            const int32_t i = indices[t + size_t(k)];
            // Checked before positions and uv are read with this index. One bad index drops the
            // whole triangle, as its corners would be only partly filled.
            inside = inside && i >= 0 && uint32_t(i) < count;
            if (!inside)
                break;
            const Vector3f p = toWorld.MultiplyPoint3(positions[size_t(i)]);
            triangle.position[k][0] = p.x;
            triangle.position[k][1] = p.y;
            triangle.position[k][2] = p.z;
            triangle.uv[k][0] = uv[size_t(i)].x;
            triangle.uv[k][1] = uv[size_t(i)].y;
            if (normal.pointer != nullptr)
                n += toWorld.MultiplyVector3(normal[size_t(i)]);
        }
        if (!inside)
            continue;
        triangle.normal[0] = n.x;
        triangle.normal[1] = n.y;
        triangle.normal[2] = n.z;
        out.push_back(triangle);
    }
}
} // namespace

// Works once for each ApplyRealtimeGI. The renderer list is emptied at the end, so a second call
// would clear the points and triangles and find nothing to refill them from.
void TakeRealtimeGIPoints(SceneGIContent& content)
{
    for (SceneGIContent::System& system : content.systems)
    {
        system.points.clear();
        system.triangles.clear();
        for (const Renderer* renderer : system.renderers)
        {
            const auto* transform = static_cast<Transform*>(renderer->GetGameObject()->GetTransformComponent());
            const Vector3f at = transform->ComputeWorldPosition();
            // Added even when the mesh yields no triangles, so the number of points equals the
            // number of renderers.
            system.points.push_back({at.x, at.y, at.z});
            AddRendererTriangles(*renderer, *transform, system.triangles);
        }
        system.renderers.clear();
    }
}

std::string SceneGIDataFolder(const std::string& dataFolder, const std::string& sceneName)
{
    return dataFolder + "/Assets/Scenes/GI/" + sceneName;
}

// The precompute covers all systems and probe sets before the first file is written, so its
// failure leaves the folder untouched. A failed write stops at once and leaves the files written
// before it.
bool WriteSceneGIData(const std::string& folder, const SceneGIContent& content)
{
    std::vector<Enlighten::PrecomputeSystem> systems;
    for (const SceneGIContent::System& system : content.systems)
    {
        Enlighten::PrecomputeSystem input;
        input.id = system.id;
        input.offsetX = system.offsetX;
        input.offsetY = system.offsetY;
        input.width = system.width;
        input.height = system.height;
        input.triangles = system.triangles;
        systems.push_back(std::move(input));
    }
    std::vector<Enlighten::PrecomputeProbeSet> probeSets;
    for (const SceneGIContent::ProbeSet& set : content.probeSets)
        probeSets.push_back({set.id, set.positions});
    Enlighten::PrecomputeResult precomputed;
    // The results are matched to the inputs by position: systems[s] and probeSets[p] below belong
    // to the same indices in content, so the input order has to stay as it is.
    if (!Enlighten::RunGIPrecompute(systems, probeSets, Enlighten::PrecomputeSettings(), precomputed))
    {
        std::fprintf(stderr, "%s: the GI precompute failed\n", folder.c_str());
        return false;
    }
    // One buffer serves all the files, so each Build call must be followed by its WriteFile before
    // the next one.
    Enlighten::FileBytes bytes(kMemTempAlloc);
    // Upward normals and one texel identifier: the layer lights a system as one.
    constexpr uint32_t kUpNormal = 0xFF80FF80u;
    for (size_t s = 0; s < content.systems.size(); ++s)
    {
        const SceneGIContent::System& system = content.systems[s];
        const Enlighten::PrecomputedSystem& files = precomputed.systems[s];
        // A skipped system keeps its files without transport: it loads, unlit.
        const bool lit = !files.skipped;
        const Hash128& key = system.radiosityHash;
        // A std::array of three floats is laid out like float[3], which lets the vector's storage
        // be passed as rows of coordinates. The null pointer stands for the missing clusters of a
        // skipped system.
        Enlighten::BuildInputWorkspaceFile(bytes, system.id, reinterpret_cast<const float(*)[3]>(system.points.data()), int32_t(system.points.size()),
                                           lit ? &files.clusters : nullptr);
        if (!WriteFile(FileOf(folder, key, "iws.neo"), bytes))
            return false;
        Enlighten::BuildRadSystemCoreFile(bytes, system.id, system.width, system.height, lit ? &files.transport : nullptr, lit ? &files.gather : nullptr);
        if (!WriteFile(FileOf(folder, key, "rsc.neo"), bytes))
            return false;
        Enlighten::BuildClusterAlbedoFile(bytes, system.id);
        if (!WriteFile(FileOf(folder, key, "caw"), bytes))
            return false;
        Enlighten::BuildVisibilityFile(bytes, files.visibility);
        if (!WriteFile(FileOf(folder, key, "vis"), bytes))
            return false;
        Enlighten::BuildTexelFile(bytes, system.width, system.height, kUpNormal);
        if (!WriteFile(FileOf(folder, key, "rgb"), bytes))
            return false;
        Enlighten::BuildTexelFile(bytes, system.width, system.height, 0);
        if (!WriteFile(FileOf(folder, key, "ecm"), bytes))
            return false;
    }
    for (size_t p = 0; p < content.probeSets.size(); ++p)
    {
        const SceneGIContent::ProbeSet& set = content.probeSets[p];
        // The id goes into the contents while the hash names the file; the mapping's probe set
        // list holds that same hash.
        Enlighten::BuildRadProbeSetCoreFile(bytes, set.id, int32_t(set.positions.size()), &precomputed.probeSets[p]);
        if (!WriteFile(FileOf(folder, set.hash, "rpc.neo"), bytes))
            return false;
        Enlighten::BuildProbePositionsFile(bytes, reinterpret_cast<const float(*)[3]>(set.positions.data()), uint32_t(set.positions.size()));
        if (!WriteFile(FileOf(folder, set.hash, "pos"), bytes))
            return false;
    }
    return true;
}
