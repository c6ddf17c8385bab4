/*
 * Keeps index-linked tables of renderers, systems, atlases and terrain chunks and answers lookups
 * over them. A renderer record names its system, a system names its run of renderers and its
 * atlas, and atlas and terrain records name their first system, all by plain index. Merge appends
 * another mapping by offsetting those indices; RemoveDataSet cuts one scene's run out and lowers
 * the indices behind it. Both end with RebuildRendererIndex, because FindRenderer searches a
 * sorted side table that must agree with m_Renderers.
 */
#include "Runtime/Lighting/EnlightenSceneMapping.h"
#include <algorithm>

// The pointer leads into m_Renderers, so it must not be kept across Merge or RemoveDataSet, which
// grow or shift that array. It is the first record of the system's run; GetRendererCountOfSystem
// gives the run's length.
const EnlightenRendererInformation* EnlightenSceneMapping::GetRendererOfSystem(int32_t system) const
{
    if (system < 0 || size_t(system) >= m_Systems.size())
        return nullptr;
    const uint32_t first = m_Systems[size_t(system)].rendererIndex;
    return first < m_Renderers.size() ? &m_Renderers[first] : nullptr;
}

uint32_t EnlightenSceneMapping::GetRendererCountOfSystem(int32_t system) const
{
    return system < 0 || size_t(system) >= m_Systems.size() ? 0u : m_Systems[size_t(system)].rendererSize;
}

const EnlightenRendererInformation* EnlightenSceneMapping::FindRenderer(int32_t rendererInstanceID) const
{
    // The first entry not below the ID is either the match or proof that the renderer is absent.
    // Code that changes the array behind Renderers() has to call RebuildRendererIndex before this
    // search, or the stored positions go stale.
    const RendererKey* found = std::lower_bound(m_RendererIndex.begin(), m_RendererIndex.end(), rendererInstanceID,
                                                [](const RendererKey& key, int32_t id) { return key.instanceID < id; });
    if (found == m_RendererIndex.end() || found->instanceID != rendererInstanceID)
        return nullptr;
    return &m_Renderers[size_t(found->index)];
}

// An unmapped renderer and one whose systemId lies outside m_Systems give the same
// default-constructed hash.
Hash128 EnlightenSceneMapping::GetRendererSystemHash(int32_t rendererInstanceID) const
{
    const EnlightenRendererInformation* renderer = FindRenderer(rendererInstanceID);
    if (renderer == nullptr || renderer->systemId < 0 || size_t(renderer->systemId) >= m_Systems.size())
        return Hash128();
    return m_Systems[size_t(renderer->systemId)].inputSystemHash;
}

void EnlightenSceneMapping::GetRadiosityHashes(dynamic_array<Hash128>& out) const
{
    out.resize_uninitialized(0);
    for (const EnlightenSystemInformation& system : m_Systems)
        out.push_back(system.radiositySystemHash);
}

void EnlightenSceneMapping::GetProbesetHashes(dynamic_array<Hash128>& out) const
{
    out.resize_uninitialized(0);
    for (const SerializedHash128& hash : m_Probesets)
        out.push_back(hash);
}

int32_t EnlightenSceneMapping::FindDataSet(int32_t scene) const
{
    for (size_t i = 0; i < m_DataSets.size(); ++i)
        if (m_DataSets[i].scene == scene)
            return int32_t(i);
    return -1;
}

// A terrain is recognised by the first renderer of its first system. The output arguments are
// written only on a match.
bool EnlightenSceneMapping::FindTerrainOfRenderer(int32_t rendererInstanceID, int32_t& firstSystem, int32_t& chunksX, int32_t& chunksY) const
{
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        const EnlightenRendererInformation* first = GetRendererOfSystem(terrain.firstSystemId);
        if (first != nullptr && first->renderer.GetInstanceID() == rendererInstanceID)
        {
            firstSystem = terrain.firstSystemId;
            chunksX = terrain.numChunksInX;
            chunksY = terrain.numChunksInY;
            return true;
        }
    }
    return false;
}

// Finds which chunk of the renderer's terrain uses the system with this hash and turns its grid
// position into a scale and offset. Chunk systems lie consecutively from firstSystemId, row by row
// along X.
bool EnlightenSceneMapping::GetTerrainChunkST(int32_t rendererInstanceID, const Hash128& systemHash, Vector4f& scaleOffset) const
{
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        const EnlightenRendererInformation* first = GetRendererOfSystem(terrain.firstSystemId);
        if (first == nullptr || first->renderer.GetInstanceID() != rendererInstanceID)
            continue;
        const int32_t nx = terrain.numChunksInX, ny = terrain.numChunksInY;
        // Two negative counts would give a positive product and enter the loop, so each count is
        // tested by itself.
        if (nx <= 0 || ny <= 0)
            continue;
        for (int32_t j = 0; j < nx * ny; ++j)
        {
            const int64_t system = int64_t(terrain.firstSystemId) + j;
            if (system < 0 || size_t(system) >= m_Systems.size())
                break;
            if (m_Systems[size_t(system)].inputSystemHash == systemHash)
            {
                // In a 4 by 2 grid, chunk j = 6 is column 2 of row 1: scale (0.25, 0.5), offset
                // (0.5, 0.5).
                scaleOffset = Vector4f(1.0f / float(nx), 1.0f / float(ny), float(j % nx) / float(nx), float(j / nx) / float(ny));
                return true;
            }
        }
    }
    return false;
}

// Compares only the system of each terrain's first chunk, unlike GetTerrainChunkST, which looks at
// all chunks.
bool EnlightenSceneMapping::FindTerrainOfSystem(const Hash128& systemHash, int32_t& chunksX, int32_t& chunksY) const
{
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
        if (terrain.firstSystemId >= 0 && size_t(terrain.firstSystemId) < m_Systems.size() &&
            m_Systems[size_t(terrain.firstSystemId)].inputSystemHash == systemHash)
        {
            chunksX = terrain.numChunksInX;
            chunksY = terrain.numChunksInY;
            return true;
        }
    return false;
}

int32_t EnlightenSceneMapping::FindSystem(const Hash128& systemHash) const
{
    for (size_t i = 0; i < m_Systems.size(); ++i)
        if (m_Systems[i].inputSystemHash == systemHash)
            return int32_t(i);
    return -1;
}

const EnlightenSystemAtlasInformation* EnlightenSceneMapping::GetAtlasOfSystem(const EnlightenSystemInformation* system) const
{
    if (system == nullptr || system->atlasIndex < 0 || size_t(system->atlasIndex) >= m_SystemAtlases.size())
        return nullptr;
    return &m_SystemAtlases[size_t(system->atlasIndex)];
}

const EnlightenSystemAtlasInformation* EnlightenSceneMapping::FindAtlasOfSystem(const Hash128& systemHash) const
{
    const int32_t index = FindSystem(systemHash);
    return GetAtlasOfSystem(index >= 0 ? &m_Systems[size_t(index)] : nullptr);
}

// Transfer does not carry the data sets, so a mapping that was just read needs this call before
// RemoveDataSet can address its own records.
void EnlightenSceneMapping::ResetDataSets(int32_t scene)
{
    m_DataSets.resize_uninitialized(0);
    if (!m_Systems.empty())
        m_DataSets.push_back(SceneIndexRange{scene, 0, int32_t(m_Systems.size())});
}

// Appending whole tables in order keeps each scene's renderers, systems and atlases contiguous,
// which RemoveDataSet depends on. A set is recorded even when the other mapping has no systems.
void EnlightenSceneMapping::Merge(int32_t scene, const EnlightenSceneMapping& other)
{
    // The old sizes are the offsets for incoming indices, so they are taken before anything is
    // appended. With 10 renderers, 3 systems and 2 atlases present, an incoming system with
    // rendererIndex 4 and atlasIndex 0 is stored with 14 and 2.
    const uint32_t renderers = uint32_t(m_Renderers.size());
    const int32_t systems = int32_t(m_Systems.size());
    const int32_t atlases = int32_t(m_SystemAtlases.size());
    m_DataSets.push_back(SceneIndexRange{scene, systems, int32_t(other.m_Systems.size())});
    for (EnlightenRendererInformation renderer : other.m_Renderers)
    {
        renderer.systemId += systems;
        m_Renderers.push_back(renderer);
    }
    for (EnlightenSystemInformation system : other.m_Systems)
    {
        system.rendererIndex += renderers;
        system.atlasIndex += atlases;
        m_Systems.push_back(system);
    }
    for (EnlightenSystemAtlasInformation atlas : other.m_SystemAtlases)
    {
        atlas.firstSystemId += systems;
        m_SystemAtlases.push_back(atlas);
    }
    for (EnlightenTerrainChunksInformation terrain : other.m_TerrainChunks)
    {
        terrain.firstSystemId += systems;
        m_TerrainChunks.push_back(terrain);
    }
    RebuildRendererIndex();
}

// All ranges are worked out before the first erase, while indices and positions still agree. An
// index outside m_DataSets changes nothing.
MappingRemoval EnlightenSceneMapping::RemoveDataSet(int32_t index)
{
    if (index < 0 || size_t(index) >= m_DataSets.size())
        return MappingRemoval{-1, 0};
    const bool wasLast = size_t(index) == m_DataSets.size() - 1;
    const SceneIndexRange set = m_DataSets[size_t(index)];
    // The set's systems, clipped to the table: a damaged set removes only what exists.
    const int32_t s0 = std::clamp(set.first, 0, int32_t(m_Systems.size()));
    const int32_t n = std::clamp(set.count, 0, int32_t(m_Systems.size()) - s0);
    size_t rendererBegin = 0, rendererEnd = 0;
    int32_t atlasBegin = 0, atlasEnd = 0;
    if (n > 0)
    {
        // Renderers are laid out in system order, so the run reaches from the first system's first
        // renderer to the end of the last system's run.
        const EnlightenSystemInformation& firstSystem = m_Systems[size_t(s0)];
        const EnlightenSystemInformation& lastSystem = m_Systems[size_t(s0 + n - 1)];
        rendererBegin = std::min<size_t>(firstSystem.rendererIndex, m_Renderers.size());
        rendererEnd = std::clamp<size_t>(size_t(lastSystem.rendererIndex) + lastSystem.rendererSize, rendererBegin, m_Renderers.size());
        atlasBegin = firstSystem.atlasIndex;
        atlasEnd = firstSystem.atlasIndex;
        // Atlas indices need not rise with the system index, so the smallest and largest are
        // searched for. Indices 2, 3, 2 give the range 2 to 4, its end exclusive after the + 1
        // below.
        for (int32_t s = s0; s < s0 + n; ++s)
        {
            atlasBegin = std::min(atlasBegin, m_Systems[size_t(s)].atlasIndex);
            atlasEnd = std::max(atlasEnd, m_Systems[size_t(s)].atlasIndex);
        }
        atlasBegin = std::clamp(atlasBegin, 0, int32_t(m_SystemAtlases.size()));
        atlasEnd = std::clamp(atlasEnd + 1, atlasBegin, int32_t(m_SystemAtlases.size()));
    }
    const uint32_t removedRenderers = uint32_t(rendererEnd - rendererBegin);
    const int32_t removedAtlases = atlasEnd - atlasBegin;

    m_Renderers.erase(m_Renderers.begin() + rendererBegin, m_Renderers.begin() + rendererEnd);
    m_Systems.erase(m_Systems.begin() + s0, m_Systems.begin() + s0 + n);
    m_DataSets.erase(m_DataSets.begin() + index);
    m_SystemAtlases.erase(m_SystemAtlases.begin() + atlasBegin, m_SystemAtlases.begin() + atlasEnd);

    // What followed each removed run now starts where that run began, so the shifts start there.
    // With sets of 3, 2 and 4 systems, removing the middle one (s0 = 3, n = 2) moves the last
    // set's first system from 5 to 3.
    for (size_t r = rendererBegin; r < m_Renderers.size(); ++r)
        m_Renderers[r].systemId -= n;
    for (size_t s = size_t(s0); s < m_Systems.size(); ++s)
    {
        m_Systems[s].rendererIndex -= removedRenderers;
        m_Systems[s].atlasIndex -= removedAtlases;
    }
    for (size_t d = size_t(index); d < m_DataSets.size(); ++d)
        m_DataSets[d].first -= n;
    for (size_t a = size_t(atlasBegin); a < m_SystemAtlases.size(); ++a)
        m_SystemAtlases[a].firstSystemId -= n;
    // Terrain records are not tracked per set, so the whole table is tested against the removed
    // systems. After an erase t stays put, because the next record has moved into its place.
    for (size_t t = 0; t < m_TerrainChunks.size();)
    {
        EnlightenTerrainChunksInformation& terrain = m_TerrainChunks[t];
        if (terrain.firstSystemId >= s0 && terrain.firstSystemId < s0 + n)
        {
            m_TerrainChunks.erase(m_TerrainChunks.begin() + t);
            continue;
        }
        if (terrain.firstSystemId >= s0 + n)
            terrain.firstSystemId -= n;
        ++t;
    }
    RebuildRendererIndex();
    if (wasLast)
        return MappingRemoval{-1, 0};
    return MappingRemoval{atlasEnd, removedAtlases};
}

void EnlightenSceneMapping::RebuildRendererIndex()
{
    m_RendererIndex.resize_uninitialized(0);
    for (size_t i = 0; i < m_Renderers.size(); ++i)
        m_RendererIndex.push_back(RendererKey{m_Renderers[i].renderer.GetInstanceID(), int32_t(i)});
    // A stable sort leaves equal instance IDs in table order, so std::unique keeps the lowest
    // index of each.
    std::stable_sort(m_RendererIndex.begin(), m_RendererIndex.end(), [](const RendererKey& a, const RendererKey& b) { return a.instanceID < b.instanceID; });
    // A renderer listed twice is found at its first index.
    m_RendererIndex.erase(std::unique(m_RendererIndex.begin(), m_RendererIndex.end(),
                                      [](const RendererKey& a, const RendererKey& b) { return a.instanceID == b.instanceID; }),
                          m_RendererIndex.end());
}

// Undoes the sub-rectangle before applying st. With st (0.5, 0.5, 0.25, 0) and sub-rectangle (0.5,
// 0.5, 0.5, 0) the result is (1, 1, -0.25, 0): x = 0.5 maps to 0.25 and x = 1 to 0.75, the two
// ends of st's span. The sub-rectangle's width and height must not be zero.
Vector4f CombineDynamicLightmapST(const Vector4f* subRectangle, const EnlightenRendererInformation& information)
{
    const Vector4f& st = information.dynamicLightmapSTInSystem;
    if (subRectangle == nullptr)
        return st;
    const float w = subRectangle->x, h = subRectangle->y, x = subRectangle->z, y = subRectangle->w;
    return Vector4f(st.x / w, st.y / h, st.z - x / w * st.x, st.w - y / h * st.y);
}
