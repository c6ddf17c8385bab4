// Test support: a lightmap settings manager in its slot with a mapping, light probes, GI data folders
// written for it, and a runtime manager that runs the kit's commands at once.
#pragma once
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/Tests/GIFileFixture.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/Probes/LightProbes.h"

// A radiosity core of w × h output texels whose GUID is the system identifier.
inline std::vector<uint8_t> RadSystemCoreFileOf(const Hash128& id, int32_t w, int32_t h)
{
    Bytes b;
    // Block takes a type, a length in bytes and a fill value: Block(12, 20, 3) is a block of type
    // 12 with 20 bytes of value 3.
    b.Header(37).Raw(id.u64, 16).I32(w).I32(h).Fill(24, 0);
    return b.Block(10, 40, 1).Block(11, 100, 2).Block(12, 20, 3).Block(13, 300, 4).data;
}
inline std::vector<uint8_t> InputWorkspaceFileOf(const Hash128& id)
{
    // The third block is written with zero length and not left out.
    return Bytes().Header(16).Raw(id.u64, 16).Block(1, 24, 1).Block(2, 8, 2).Block(3, 0, 0).Block(4, 12, 4).data;
}
inline std::vector<uint8_t> ProbeSetCoreFileOf(const Hash128& id, int32_t probes)
{
    Bytes b;
    // The probe count follows the GUID and should equal the count in the pos file, as
    // WriteProbeSet arranges.
    b.Header(40).Raw(id.u64, 16).I32(probes).Fill(172, 0);
    return b.Block(1, 16, 1).Block(2, 4, 2).Block(3, 8, 3).Block(4, 12, 4).Block(5, 20, 5).data;
}
// A w × h texel file (normals or texel ids) filled with one byte.
inline std::vector<uint8_t> TexelFileOf(int32_t w, int32_t h, uint8_t fill)
{
    // Each factor is widened before the multiplication, so the product is not formed in 32 bits.
    // 16 x 16 texels give 1024 bytes after the two sizes. Negative sizes must not be passed, since
    // the cast would make them huge.
    return Bytes().I32(w).I32(h).Fill(size_t(w) * size_t(h) * 4, fill).data;
}

// Every file of a system into the folder; the radiosity hash names them, the identifier is the GUID inside.
inline void WriteSystemFiles(const GIFolder& folder, const Hash128& radiosity, const Hash128& id, int32_t w, int32_t h)
{
    folder.Write(radiosity, "iws.neo", InputWorkspaceFileOf(id));
    // The vis and caw files are the same for every system; only the files around them carry the
    // identifier or the size.
    folder.Write(radiosity, "vis", VisibilityFile());
    folder.Write(radiosity, "caw", ClusterAlbedoFile());
    folder.Write(radiosity, "rsc.neo", RadSystemCoreFileOf(id, w, h));
    // Both texel files use the size written into the radiosity core, so the three agree.
    folder.Write(radiosity, "rgb", TexelFileOf(w, h, 0x7f));
    folder.Write(radiosity, "ecm", TexelFileOf(w, h, 0));
}

class GIManagerTest : public testing::Test
{
public:
    static void SetUpTestSuite() { EnsureNativeClassesRegistered(); }

    // The capability is saved before it is overwritten, and the settings are in their slot with
    // their probes attached before the manager is made.
    void SetUp() override
    {
        m_SavedRGB9e5 = GraphicsCapsInstance().supportsTextureFormat[22];
        UseRGB9e5(false);
        m_Settings = New<LightmapSettings>();
        m_Previous = GameManagerInSlotIfLoaded(kLightmapSettingsSlot);
        SetGameManagerInSlot(kLightmapSettingsSlot, m_Settings);
        m_Probes = New<LightProbes>();
        m_Settings->SetLightProbes(m_Probes);
        MakeManager();
    }

    // Undoes the set-up from the manager down. The slot is restored before the settings are
    // deleted, so it never points at a dead object, and objects go in reverse order of creation,
    // probes before settings.
    void TearDown() override
    {
        m_Manager.reset();
        SetGameManagerInSlot(kLightmapSettingsSlot, m_Previous);
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DeleteObjectNow(*it);
        m_Objects.clear();
        GraphicsCapsInstance().supportsTextureFormat[22] = m_SavedRGB9e5;
        // The format is derived from the capability, so it is worked out again once the saved
        // value is back.
        UpdateRealtimeLightmapFormat();
    }

    void MakeManager()
    {
        // The old manager is destroyed first; with the assignment alone, the new one would be
        // constructed while the old one was still alive.
        m_Manager.reset();
        m_Manager = std::make_unique<EnlightenRuntimeManager>();
        m_Manager->SetRunCommandsInline(true);
        // A fixed count of four keeps the number of worker threads independent of the machine that
        // runs the tests.
        m_Manager->SetProcessorCoreCount(4);
    }

    void UseRGB9e5(bool value)
    {
        GraphicsCapsInstance().supportsTextureFormat[22] = value;
        UpdateRealtimeLightmapFormat();
    }

    template<class T>
    T* New()
    {
        // The object is registered and remembered here, and TearDown deletes it, so a test must
        // not delete what it gets from New.
        T* object = static_cast<T*>(Object::Produce(T::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        m_Objects.push_back(object);
        return object;
    }

    EnlightenSceneMapping& Mapping() { return m_Settings->GetEnlightenSceneMapping(); }

    void WriteSystem(const Hash128& radiosity, const Hash128& id, int32_t w = 16, int32_t h = 16) { WriteSystemFiles(m_Folder, radiosity, id, w, h); }
    void WriteProbeSet(const Hash128& hash, const Hash128& id, int32_t probes)
    {
        m_Folder.Write(hash, "rpc.neo", ProbeSetCoreFileOf(id, probes));
        // Each position takes 16 bytes, so two probes give a 32-byte body.
        m_Folder.Write(hash, "pos", PositionsFile(uint32_t(probes), size_t(probes) * 16));
    }

    int32_t AddAtlas(int32_t size, const Hash128& hash, int32_t firstSystem)
    {
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = size;
        atlas.atlasHash = hash;
        atlas.firstSystemId = firstSystem;
        Mapping().SystemAtlases().push_back(atlas);
        // Returns the index of the new atlas, 0 for the first, which MapSystem expects as its
        // atlas argument.
        return int32_t(Mapping().SystemAtlases().size()) - 1;
    }
    void MapSystem(const Hash128& radiosity, const Hash128& id, int32_t atlas, int32_t x = 0, int32_t y = 0)
    {
        // Only the mapping entry is made here. The files come from WriteSystem, called with the
        // same two hashes.
        EnlightenSystemInformation system;
        system.atlasIndex = atlas;
        system.atlasOffsetX = x;
        system.atlasOffsetY = y;
        system.inputSystemHash = id;
        system.radiositySystemHash = radiosity;
        Mapping().Systems().push_back(system);
    }
    void MapProbeSet(const Hash128& hash, int32_t first, int32_t count)
    {
        Mapping().Probesets().push_back(hash);
        m_Probes->ProbeSets().push_back(LightProbeSetEntry{hash, first, count});
        // The total only grows: sets of (0, 4) and (4, 2) give 6 probes in whichever order they
        // are mapped.
        m_Probes->SetProbeCount(std::max(m_Probes->GetProbeCount(), first + count));
    }
    void Update() { m_Manager->UpdateSceneGI(m_Folder.Folder()); }

    GIFolder m_Folder;
    LightmapSettings* m_Settings = nullptr;
    LightProbes* m_Probes = nullptr;
    GameManager* m_Previous = nullptr;
    std::unique_ptr<EnlightenRuntimeManager> m_Manager;
    // Holds the objects made by New in order of creation, which TearDown walks backwards.
    std::vector<Object*> m_Objects;
    bool m_SavedRGB9e5 = false;
};
