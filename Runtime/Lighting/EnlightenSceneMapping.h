// EnlightenSceneMapping: the tables that tie renderers to the realtime global-illumination systems, system atlases,
// probe sets and terrain chunks of the loaded scenes. Scenes loaded additively append their mapping as a data set;
// unloading a scene cuts its data set out again and shifts the indices of what follows.
#pragma once
#include <cstdint>
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Transform/TransformSerialization.h"
#include "Runtime/Foundation/Math/Vector4.h"
#include "Runtime/Foundation/Utilities/Hash128.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Serialize/TransferField.h"

// A hash stored as its 16 bytes "bytes[0]" .. "bytes[15]".
struct SerializedHash128 : Hash128
{
    SerializedHash128() = default;
    SerializedHash128(const Hash128& hash) : Hash128(hash) {}
    static const char* GetTypeString() { return "Hash128"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[16] = {"bytes[0]", "bytes[1]", "bytes[2]",  "bytes[3]",  "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
                                               "bytes[8]", "bytes[9]", "bytes[10]", "bytes[11]", "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        uint8_t* bytes = reinterpret_cast<uint8_t*>(u64);
        for (int i = 0; i < 16; ++i)
            TransferField(transfer, kNames[i], bytes[i]);
    }
};

struct EnlightenRendererInformation
{
    PPtr<Object> renderer;
    Vector4f dynamicLightmapSTInSystem{1, 1, 0, 0};
    int32_t systemId = 0;
    SerializedHash128 instanceHash;
    static const char* GetTypeString() { return "EnlightenRendererInformation"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct EnlightenSystemInformation
{
    uint32_t rendererIndex = 0;
    uint32_t rendererSize = 0;
    int32_t atlasIndex = 0;
    int32_t atlasOffsetX = 0;
    int32_t atlasOffsetY = 0;
    SerializedHash128 inputSystemHash;
    SerializedHash128 radiositySystemHash;
    static const char* GetTypeString() { return "EnlightenSystemInformation"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct EnlightenSystemAtlasInformation
{
    int32_t atlasSize = 0;
    SerializedHash128 atlasHash;
    int32_t firstSystemId = 0;
    static const char* GetTypeString() { return "EnlightenSystemAtlasInformation"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct EnlightenTerrainChunksInformation
{
    int32_t firstSystemId = 0;
    int32_t numChunksInX = 0;
    int32_t numChunksInY = 0;
    static const char* GetTypeString() { return "EnlightenTerrainChunksInformation"; }
    static constexpr bool kMightContainObjectReferences = false;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A run of records that belongs to one loaded scene (lightmaps or GI systems): scene handle, first index, count.
struct SceneIndexRange
{
    int32_t scene;
    int32_t first;
    int32_t count;
    bool operator==(const SceneIndexRange&) const = default;
};

// What a removal leaves for the realtime lightmap indices renderers keep: indices from `end` (one past the removed
// atlases) on go down by `shift` (their count); (-1, 0) when the removed data set was the last.
struct MappingRemoval
{
    int32_t end;
    int32_t shift;
};

class EnlightenSceneMapping
{
public:
    const EnlightenRendererInformation* GetRendererOfSystem(int32_t system) const;
    uint32_t GetRendererCountOfSystem(int32_t system) const;
    // Binary search of the renderer index; null when the renderer is not mapped.
    const EnlightenRendererInformation* FindRenderer(int32_t rendererInstanceID) const;
    Hash128 GetRendererSystemHash(int32_t rendererInstanceID) const;
    void GetRadiosityHashes(dynamic_array<Hash128>& out) const;
    void GetProbesetHashes(dynamic_array<Hash128>& out) const;
    int32_t FindDataSet(int32_t scene) const;
    bool FindTerrainOfRenderer(int32_t rendererInstanceID, int32_t& firstSystem, int32_t& chunksX, int32_t& chunksY) const;
    bool GetTerrainChunkST(int32_t rendererInstanceID, const Hash128& systemHash, Vector4f& scaleOffset) const;
    bool FindTerrainOfSystem(const Hash128& systemHash, int32_t& chunksX, int32_t& chunksY) const;
    int32_t FindSystem(const Hash128& systemHash) const;
    const EnlightenSystemAtlasInformation* GetAtlasOfSystem(const EnlightenSystemInformation* system) const;
    const EnlightenSystemAtlasInformation* FindAtlasOfSystem(const Hash128& systemHash) const;

    // One data set of every system for the scene (none without systems).
    void ResetDataSets(int32_t scene);
    // Appends another scene's mapping as that scene's data set, its indices moved behind the current records.
    void Merge(int32_t scene, const EnlightenSceneMapping& other);
    MappingRemoval RemoveDataSet(int32_t index);
    void RebuildRendererIndex();

    dynamic_array<EnlightenRendererInformation>& Renderers() { return m_Renderers; }
    dynamic_array<EnlightenSystemInformation>& Systems() { return m_Systems; }
    dynamic_array<SerializedHash128>& Probesets() { return m_Probesets; }
    dynamic_array<EnlightenSystemAtlasInformation>& SystemAtlases() { return m_SystemAtlases; }
    dynamic_array<EnlightenTerrainChunksInformation>& TerrainChunks() { return m_TerrainChunks; }
    const dynamic_array<SceneIndexRange>& DataSets() const { return m_DataSets; }
    size_t GetSystemCount() const { return m_Systems.size(); }
    size_t GetAtlasCount() const { return m_SystemAtlases.size(); }

    static const char* GetTypeString() { return "EnlightenSceneMapping"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    struct RendererKey
    {
        int32_t instanceID;
        int32_t index;
    };
    dynamic_array<EnlightenRendererInformation> m_Renderers{kMemRenderer};
    dynamic_array<EnlightenSystemInformation> m_Systems{kMemRenderer};
    dynamic_array<SerializedHash128> m_Probesets{kMemRenderer};
    dynamic_array<SceneIndexRange> m_DataSets{kMemRenderer};
    dynamic_array<EnlightenSystemAtlasInformation> m_SystemAtlases{kMemRenderer};
    dynamic_array<EnlightenTerrainChunksInformation> m_TerrainChunks{kMemRenderer};
    dynamic_array<RendererKey> m_RendererIndex{kMemRenderer};
};

// The realtime lightmap transform of a renderer inside its system, narrowed to a sub-rectangle (w, h, x, y) the
// renderer draws from (null: the system's own transform).
Vector4f CombineDynamicLightmapST(const Vector4f* subRectangle, const EnlightenRendererInformation& information);

template<class TransferFunction>
void EnlightenRendererInformation::Transfer(TransferFunction& transfer)
{
    TransferField(transfer, "renderer", renderer);
    TransferVector4(transfer, "dynamicLightmapSTInSystem", dynamicLightmapSTInSystem);
    TransferField(transfer, "systemId", systemId);
    TransferField(transfer, "instanceHash", instanceHash);
}

template<class TransferFunction>
void EnlightenSystemInformation::Transfer(TransferFunction& transfer)
{
    TransferField(transfer, "rendererIndex", rendererIndex);
    TransferField(transfer, "rendererSize", rendererSize);
    TransferField(transfer, "atlasIndex", atlasIndex);
    TransferField(transfer, "atlasOffsetX", atlasOffsetX);
    TransferField(transfer, "atlasOffsetY", atlasOffsetY);
    TransferField(transfer, "inputSystemHash", inputSystemHash);
    TransferField(transfer, "radiositySystemHash", radiositySystemHash);
}

template<class TransferFunction>
void EnlightenSystemAtlasInformation::Transfer(TransferFunction& transfer)
{
    TransferField(transfer, "atlasSize", atlasSize);
    TransferField(transfer, "atlasHash", atlasHash);
    TransferField(transfer, "firstSystemId", firstSystemId);
}

template<class TransferFunction>
void EnlightenTerrainChunksInformation::Transfer(TransferFunction& transfer)
{
    TransferField(transfer, "firstSystemId", firstSystemId);
    TransferField(transfer, "numChunksInX", numChunksInX);
    TransferField(transfer, "numChunksInY", numChunksInY);
}

template<class TransferFunction>
void EnlightenSceneMapping::Transfer(TransferFunction& transfer)
{
    TransferField(transfer, "m_Renderers", m_Renderers, kTransferMetaCollectReferences);
    transfer.Align();
    TransferField(transfer, "m_Systems", m_Systems);
    transfer.Align();
    TransferField(transfer, "m_Probesets", m_Probesets);
    transfer.Align();
    TransferField(transfer, "m_SystemAtlases", m_SystemAtlases);
    transfer.Align();
    TransferField(transfer, "m_TerrainChunks", m_TerrainChunks);
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
        RebuildRendererIndex();
}
