// Probe volumes as the manager keeps them: the grid each volume takes from its modes, when a volume refreshes and which
// texture a refresh writes, the bounds and GPU record of each bounds mode, the builder's texture checked against the
// grid, the manager's order, damaged stored volumes and the values a draw inside a volume binds.
#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include <vector>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Utilities/Tests/DamagedBytes.h"
#include "Runtime/Graphics/Mesh/Renderer.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/ShaderData/BuiltinShaderValueNames.h"
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/Graphics/Image/Tests/LogRecorder.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Lighting/PerDrawLightingBindings.h"
#include "Runtime/Lighting/Probes/ProbeVolume.h"
#include "Runtime/Lighting/Probes/ProbeVolumes.h"
#include "Runtime/Lighting/SceneLightingData.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
class ProbeVolumeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        EnsureNativeClassesRegistered();
        InitializeProbeVolumeManager();
    }
    void TearDown() override
    {
        for (GameObject* go : m_GameObjects)
            DestroyGameObjectHierarchy(*go);
        for (Object* object : m_Objects)
            DeleteObjectNow(object);
    }
    ProbeVolume& NewVolume(const char* name = "Volume")
    {
        GameObject* go = CreateGameObject(name, "Transform", nullptr);
        m_GameObjects.push_back(go);
        return *static_cast<ProbeVolume*>(AddComponentByName(*go, "ProbeVolume", nullptr));
    }
    static Transform& TransformOf(ProbeVolume& volume) { return *volume.FindTransform(); }
    // A custom box of the size with a custom grid.
    static void MakeCustom(ProbeVolume& volume, const Vector3f& size, int32_t x, int32_t y, int32_t z)
    {
        volume.m_BoundingBoxMode = kProbeVolumeBoundsCustom;
        volume.m_BoundingBoxSize = size;
        volume.m_ResolutionMode = kProbeVolumeResolutionCustom;
        volume.m_ResolutionX = x;
        volume.m_ResolutionY = y;
        volume.m_ResolutionZ = z;
    }
    Texture3D& NewTexture(int32_t width, int32_t height, int32_t depth, TextureFormat format)
    {
        Texture3D* texture = static_cast<Texture3D*>(Object::Produce(Texture3D::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
        m_Objects.push_back(texture);
        EXPECT_TRUE(texture->InitTexture(width, height, depth, format, false));
        return *texture;
    }
    static Texture3D* Resolved(int32_t id) { return dynamic_cast<Texture3D*>(PPtrBase::Resolve(id)); }
    std::vector<GameObject*> m_GameObjects;
    std::vector<Object*> m_Objects;
};

// The grid from the box and the density (size scaled by the transform outside world mode), or the custom values
// limited to 32; the three examples of the rule.
TEST_F(ProbeVolumeTest, TheGridFollowsTheResolutionModeAndIsLimitedTo32)
{
    struct Case
    {
        Vector3f size, scale;
        bool custom;
        int32_t x, y, z;
        int32_t want[3];
    };
    const Case cases[] = {
        {Vector3f(10, 12, 1), Vector3f(1, 1, 1), false, 0, 0, 0, {4, 8, 1}},  // 10 x 0.5: 4; 12 x 0.5: 8; 0.5: one cell
        {Vector3f(5, 6, 1), Vector3f(2, 2, 1), false, 0, 0, 0, {4, 8, 1}},    // the transform's scale doubles the size
        {Vector3f(1, 1, 1), Vector3f(1, 1, 1), true, 64, 1, 3, {32, 1, 3}},  // a custom 64 is stored as 32
        {Vector3f(1, 1, 1), Vector3f(1, 1, 1), true, -5, 0, 2, {1, 1, 2}},   // below 2: one cell
    };
    ProbeVolume& volume = NewVolume();
    for (const Case& c : cases)
    {
        MakeCustom(volume, c.size, c.x, c.y, c.z);
        volume.m_ResolutionMode = c.custom ? kProbeVolumeResolutionCustom : kProbeVolumeResolutionAutomatic;
        volume.m_ProbeDensity = 0.5f;
        TransformOf(volume).WriteLocalScale(c.scale);
        UpdateProbeVolume(volume, 0, false);
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(volume.resolution[a], c.want[a]) << c.size.x << " axis " << a;
    }
}

// Refresh mode 2 bakes only on request; mode 0 bakes once its box is first known and then only when something
// changes; nothing bakes while refreshing is not allowed.
TEST_F(ProbeVolumeTest, AVolumeRefreshedOnRequestStaysUnbakedUntilItsDirtyFlagIsSet)
{
    ProbeVolume& volume = NewVolume();
    MakeCustom(volume, Vector3f(2, 2, 2), 2, 1, 2);
    volume.m_RefreshMode = kProbeVolumeRefreshViaScripting;
    for (int frame = 0; frame < 2; ++frame)
        UpdateProbeVolume(volume, 0, true);
    EXPECT_EQ(volume.textureIDs[0], 0);
    EXPECT_EQ(volume.textureIDs[1], 0);
    EXPECT_EQ(MakeProbeVolumeGpuRecord(volume).textureID, 0);
    volume.dirty = true;
    UpdateProbeVolume(volume, 0, true);
    EXPECT_FALSE(volume.dirty);
    ASSERT_EQ(volume.currentTexture, 1);
    const Texture3D* baked = Resolved(volume.textureIDs[1]);
    ASSERT_NE(baked, nullptr);
    EXPECT_STREQ(baked->GetObjectName(), "LPPV_SHCoefficients");
    EXPECT_EQ(baked->GetHideFlags(), 0x3Du);
    EXPECT_EQ(baked->GetMipmapCount(), 1);
    EXPECT_EQ(baked->GetSettings().m_FilterMode, 1);
    EXPECT_EQ(baked->GetSettings().m_Aniso, 0);
    EXPECT_EQ(baked->GetSettings().m_WrapU, 1);
    EXPECT_EQ(baked->GetSettings().m_WrapV, 1);
    EXPECT_EQ(baked->GetSettings().m_WrapW, 1);
    EXPECT_EQ(baked->GetDataWidth(), 8);
    EXPECT_EQ(baked->GetDataHeight(), 1);
    EXPECT_EQ(baked->GetDepth(), 2);
    EXPECT_EQ(MakeProbeVolumeGpuRecord(volume).textureID, baked->GetTextureID());

    ProbeVolume& automatic = NewVolume("Automatic");
    MakeCustom(automatic, Vector3f(2, 2, 2), 2, 1, 2);
    UpdateProbeVolume(automatic, 1, false);
    EXPECT_TRUE(automatic.dirty);  // its first box differs from none
    EXPECT_EQ(automatic.textureIDs[1], 0);
    UpdateProbeVolume(automatic, 1, true);
    EXPECT_FALSE(automatic.dirty);
    EXPECT_NE(automatic.textureIDs[1], 0);
}

// A refresh writes the texture that was not current and makes it current: the previous frame's stays as it was.
TEST_F(ProbeVolumeTest, ARefreshWritesTheTextureThePreviousFrameDidNotDrawWith)
{
    ProbeVolume& volume = NewVolume();
    MakeCustom(volume, Vector3f(2, 2, 2), 2, 2, 2);
    volume.m_RefreshMode = kProbeVolumeRefreshEveryFrame;
    UpdateProbeVolume(volume, 0, true);
    ASSERT_EQ(volume.currentTexture, 1);
    Texture3D* first = Resolved(volume.textureIDs[1]);
    ASSERT_NE(first, nullptr);
    Vector4f* firstTexels = reinterpret_cast<Vector4f*>(first->GetTexels());
    firstTexels[0] = Vector4f(7, 7, 7, 7);
    UpdateProbeVolume(volume, 0, true);
    ASSERT_EQ(volume.currentTexture, 0);
    EXPECT_EQ(firstTexels[0].x, 7.0f);
    Texture3D* second = Resolved(volume.textureIDs[0]);
    ASSERT_NE(second, nullptr);
    // The occlusion texel after the cell's three colours (x + 3 res x): these probes carry no occlusion, so 1.
    const Vector4f* texels = reinterpret_cast<const Vector4f*>(second->GetTexels());
    EXPECT_EQ(texels[3 * 2].x, 1.0f);
    EXPECT_EQ(texels[3 * 2].w, 1.0f);
    // Another grid drops both textures for new ones of its shape.
    volume.m_ResolutionX = 4;
    UpdateProbeVolume(volume, 0, true);
    EXPECT_EQ(Resolved(volume.textureIDs[0])->GetDataWidth(), 16);
    EXPECT_EQ(Resolved(volume.textureIDs[1])->GetDataWidth(), 16);
}

// Each bounds mode's box, matrices and record: custom boxes take the hierarchy's local bounds while unset and move by
// their origin; world boxes sit at the object's position with an identity matrix; local boxes are in the object's space.
TEST_F(ProbeVolumeTest, EachBoundsModeGivesItsBoxMatricesAndRecord)
{
    struct Case
    {
        int32_t mode;
        Vector3f size, origin;
        Vector3f wantCentre, wantExtents;
        bool volumeSpace;
        Vector3f world, wantInVolume;  // a world point and where the record's matrix takes it
    };
    const float inf = INFINITY;
    const Case cases[] = {
        {kProbeVolumeBoundsCustom, Vector3f(inf, inf, inf), Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f), true, Vector3f(3, 4, 5),
         Vector3f(0, 0, 0)},
        {kProbeVolumeBoundsCustom, Vector3f(2, 4, 6), Vector3f(1, 0, 0), Vector3f(0, 0, 0), Vector3f(1, 2, 3), true, Vector3f(4, 4, 5), Vector3f(0, 0, 0)},
        {kProbeVolumeBoundsWorld, Vector3f(1, 1, 1), Vector3f(0, 0, 0), Vector3f(3, 4, 5), Vector3f(0.5f, 0.5f, 0.5f), false, Vector3f(3, 4, 5),
         Vector3f(0, 0, 0)},
        {kProbeVolumeBoundsLocal, Vector3f(1, 1, 1), Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f), true, Vector3f(4, 4, 5),
         Vector3f(1, 0, 0)},
    };
    for (const Case& c : cases)
    {
        ProbeVolume& volume = NewVolume();
        TransformOf(volume).WriteLocalPosition(Vector3f(3, 4, 5));
        volume.m_BoundingBoxMode = c.mode;
        volume.m_BoundingBoxSize = c.size;
        volume.m_BoundingBoxOrigin = c.origin;
        Texture3D& texture = NewTexture(4, 1, 1, TextureFormat(kProbeVolumeTextureFormat));
        volume.m_ResolutionMode = kProbeVolumeResolutionCustom;
        volume.m_ResolutionX = volume.m_ResolutionY = volume.m_ResolutionZ = 1;
        volume.m_BakedTextureID = texture.GetInstanceID();
        UpdateProbeVolume(volume, 0, false);
        SCOPED_TRACE(c.mode);
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_NEAR(volume.bounds.GetCenter()[a], c.wantCentre[a], 1e-5f) << a;
            EXPECT_NEAR(volume.bounds.GetExtent()[a], c.wantExtents[a], 1e-5f) << a;
        }
        const ProbeVolumeGpuRecord record = MakeProbeVolumeGpuRecord(volume);
        EXPECT_EQ(record.textureID, texture.GetTextureID());
        EXPECT_EQ(record.volumeSpace, c.volumeSpace);
        Matrix4x4f worldToVolume;
        for (int i = 0; i < 16; ++i)
            worldToVolume[i] = record.worldToVolume[i];
        const Vector3f inVolume = worldToVolume.MultiplyPoint3(c.world);
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(inVolume[a], c.wantInVolume[a], 1e-5f) << a;
    }
}

// The hierarchy's bounds gather the active renderers below the volume that ask for a volume and have some size: their
// world boxes in world mode, their corners in the volume's space in local mode, and an unset custom box takes the
// local bounds as its size and origin.
TEST_F(ProbeVolumeTest, HierarchyBoundsGatherTheRenderersThatAskForAVolume)
{
    struct Child
    {
        const char* name;
        Vector3f position, extents;
        uint32_t usage;
        bool active;
    };
    const Child children[] = {
        {"Counted", Vector3f(2, 0, 0), Vector3f(0.5f, 0.5f, 0.5f), 2, true},
        {"Blends probes", Vector3f(-3, 0, 0), Vector3f(0.5f, 0.5f, 0.5f), 1, true},
        {"Inactive", Vector3f(-3, 0, 0), Vector3f(0.5f, 0.5f, 0.5f), 2, false},
        {"No size", Vector3f(-3, 0, 0), Vector3f(0, 0, 0), 2, true},
    };
    struct Case
    {
        int32_t mode;
        Vector3f centre, extents;
    };
    const float inf = INFINITY;
    const Case cases[] = {
        {kProbeVolumeBoundsWorld, Vector3f(3, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)},
        {kProbeVolumeBoundsLocal, Vector3f(2, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)},
        {kProbeVolumeBoundsCustom, Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)},  // size 1, origin (2, 0, 0)
    };
    for (const Case& c : cases)
    {
        ProbeVolume& volume = NewVolume();
        Transform& parent = TransformOf(volume);
        parent.WriteLocalPosition(Vector3f(1, 0, 0));
        for (const Child& child : children)
        {
            GameObject* go = CreateGameObject(child.name, "Transform", nullptr);
            Transform& transform = *static_cast<Transform*>(go->GetTransformComponent());
            transform.SetParent(&parent, Transform::kLocalPositionStays);
            transform.WriteLocalPosition(child.position);
            Renderer* renderer = static_cast<Renderer*>(AddComponentByName(*go, "MeshRenderer", nullptr));
            renderer->SetPackedSetting(Renderer::kLightProbeUsageShift, 3, child.usage);
            renderer->SetLocalAABB(AABB(Vector3f(0, 0, 0), child.extents));
            renderer->SetLightProbeCell(int32_t(&child - children) + 7);
            go->SetActive(child.active);
        }
        volume.m_BoundingBoxMode = c.mode;
        volume.m_BoundingBoxSize = Vector3f(inf, inf, inf);
        UpdateProbeVolume(volume, 0, false);
        SCOPED_TRACE(c.mode);
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_NEAR(volume.bounds.GetCenter()[a], c.centre[a], 1e-5f) << a;
            EXPECT_NEAR(volume.bounds.GetExtent()[a], c.extents[a], 1e-5f) << a;
        }
        if (c.mode == kProbeVolumeBoundsCustom)
        {
            EXPECT_EQ(volume.m_BoundingBoxSize, Vector3f(1, 1, 1));
            EXPECT_EQ(volume.m_BoundingBoxOrigin, Vector3f(2, 0, 0));
            // The box sits at the origin in the object's space: its world centre is the renderer's.
            EXPECT_NEAR(volume.volumeToWorld.MultiplyPoint3(Vector3f(0, 0, 0)).x, 3.0f, 1e-5f);
        }
        // The bake's walk starts at the first child that asks for a volume; a renderer of the volume's own object
        // comes before its children.
        EXPECT_EQ(ProbeVolumeBakeStartCell(volume), 7);
        Renderer* own = static_cast<Renderer*>(AddComponentByName(*volume.GetGameObject(), "MeshRenderer", nullptr));
        own->SetPackedSetting(Renderer::kLightProbeUsageShift, 3, 2);
        own->SetLightProbeCell(3);
        EXPECT_EQ(ProbeVolumeBakeStartCell(volume), 3);
    }
}

// The record's extents reach the outermost cells' centres (scaled by res / (res - 1) when those lie on the box, and
// not on an axis of one cell), its texel width a quarter of the texture's row over the cells.
TEST_F(ProbeVolumeTest, TheRecordsExtentsAndTexelWidthFollowTheCellPlacement)
{
    struct Case
    {
        int32_t placement;
        Vector3f wantExtents;
    };
    const Case cases[] = {{0, Vector3f(2.0f * 4.0f / 3.0f, 1.0f, 2.0f)}, {1, Vector3f(2, 1, 1)}};
    for (const Case& c : cases)
    {
        ProbeVolume& volume = NewVolume();
        MakeCustom(volume, Vector3f(4, 2, 2), 4, 1, 2);
        volume.m_ProbePositionMode = c.placement;
        volume.m_BakedTextureID = NewTexture(16, 1, 2, TextureFormat(kProbeVolumeTextureFormat)).GetInstanceID();
        UpdateProbeVolume(volume, 0, false);
        const ProbeVolumeGpuRecord record = MakeProbeVolumeGpuRecord(volume);
        EXPECT_FLOAT_EQ(record.texelSizeX, 1.0f / 16.0f);
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(record.extents[a], c.wantExtents[a], 1e-5f) << c.placement << " axis " << a;
    }
}

// The builder's texture lights the volume only with the grid's shape and format and its texels; anything else is one
// error naming the volume, and the volume lights nothing (its draws take ordinary probes).
TEST_F(ProbeVolumeTest, ABakedTextureThatDoesNotFitTheGridIsOneErrorNamingTheVolume)
{
    struct Case
    {
        int32_t width, height, depth;
        TextureFormat format;
        bool notATexture;
        const char* error;  // null: used
    };
    const Case cases[] = {
        {16, 1, 2, TextureFormat(kProbeVolumeTextureFormat), false, nullptr},
        {8, 1, 2, TextureFormat(kProbeVolumeTextureFormat), false, "Probe Volume 'Volume': its baked texture is 8 x 1 x 2 of format 20 (texels kept)"},
        {16, 1, 2, kTexFormatRGBA32, false, "Probe Volume 'Volume': its baked texture is 16 x 1 x 2 of format 4"},
        {16, 1, 2, TextureFormat(kProbeVolumeTextureFormat), true, "Probe Volume 'Volume': its baked texture is missing or not a Texture3D"},
    };
    for (const Case& c : cases)
    {
        ProbeVolume& volume = NewVolume();
        MakeCustom(volume, Vector3f(4, 2, 2), 4, 1, 2);
        Texture3D& texture = NewTexture(c.width, c.height, c.depth, c.format);
        volume.m_BakedTextureID = c.notATexture ? volume.GetGameObject()->GetInstanceID() : texture.GetInstanceID();
        LogRecorder log;
        UpdateProbeVolume(volume, 0, false);
        const int32_t first = MakeProbeVolumeGpuRecord(volume).textureID;
        const int32_t second = MakeProbeVolumeGpuRecord(volume).textureID;
        if (c.error == nullptr)
        {
            EXPECT_EQ(first, texture.GetTextureID());
            EXPECT_EQ(log.text(), "");
            continue;
        }
        EXPECT_EQ(first, 0) << c.error;
        EXPECT_EQ(second, 0) << c.error;
        EXPECT_EQ(log.Count(c.error), 1u) << log.text();
    }
}

// The manager keeps volumes in the order they were enabled with their places as indices, rebuilds one record per
// volume each frame, and marks volumes of automatic refresh dirty when the lighting data changes.
TEST_F(ProbeVolumeTest, TheManagerKeepsVolumesInOrderAndMarksAutomaticOnesWhenTheLightingChanges)
{
    ProbeVolumeManager& manager = *GetProbeVolumeManager();
    const size_t before = manager.GetVolumeCount();
    ProbeVolume& first = NewVolume("First");
    ProbeVolume& second = NewVolume("Second");
    second.m_RefreshMode = kProbeVolumeRefreshViaScripting;
    ASSERT_EQ(manager.GetVolumeCount(), before + 2);
    EXPECT_EQ(manager.GetVolume(before + 1), &second);
    manager.Update(false);
    EXPECT_EQ(manager.GetGpuRecords().size(), before + 2);
    first.dirty = second.dirty = false;
    GetLightingDataChangedCallbacks().Invoke();
    EXPECT_TRUE(first.dirty);
    EXPECT_FALSE(second.dirty);
    // The second volume's record (its builder texture) stays its own when the first leaves before the next update.
    Texture3D& texture = NewTexture(4, 1, 1, TextureFormat(kProbeVolumeTextureFormat));
    MakeCustom(second, Vector3f(1, 1, 1), 1, 1, 1);
    second.m_BakedTextureID = texture.GetInstanceID();
    manager.Update(false);
    first.SetEnabled(false);
    EXPECT_EQ(first.managerIndex, -1);
    EXPECT_EQ(second.managerIndex, int16_t(before));
    ASSERT_EQ(manager.GetGpuRecords().size(), before + 1);
    EXPECT_EQ(manager.GetGpuRecords()[before].textureID, texture.GetTextureID());
    first.SetEnabled(true);
    EXPECT_EQ(first.managerIndex, int16_t(before + 1));
}

// A renderer takes a volume only when it asks for one (usage 2): the one on its own object, else the one on its volume
// override's object; none found, or a volume not yet in the records, is no volume.
TEST_F(ProbeVolumeTest, ARendererFindsTheVolumeOnItsObjectOrItsOverride)
{
    ProbeVolumeManager& manager = *GetProbeVolumeManager();
    ProbeVolume& volume = NewVolume();
    struct Case
    {
        const char* what;
        bool onVolumesObject;
        uint32_t usage;
        bool overrideToVolume;
        bool updated;
        bool found;
    };
    const Case cases[] = {
        {"its own object's volume", true, 2, false, true, true},
        {"blending probes only", true, 1, false, true, false},
        {"its override's volume", false, 2, true, true, true},
        {"no volume anywhere", false, 2, false, true, false},
        {"a volume the records do not hold yet", true, 2, false, false, false},
    };
    for (const Case& c : cases)
    {
        GameObject* holder = volume.GetGameObject();
        if (!c.onVolumesObject)
        {
            holder = CreateGameObject("Other", "Transform", nullptr);
            m_GameObjects.push_back(holder);
        }
        Renderer* renderer = static_cast<Renderer*>(AddComponentByName(*holder, "MeshRenderer", nullptr));
        renderer->SetPackedSetting(Renderer::kLightProbeUsageShift, 3, c.usage);
        renderer->SetLightProbeVolumeOverrideID(c.overrideToVolume ? volume.GetGameObject()->GetInstanceID() : 0);
        if (c.updated)
            manager.Update(false);
        else
        {
            volume.SetEnabled(false);
            volume.SetEnabled(true);
        }
        EXPECT_EQ(FindRendererProbeVolumeIndex(*renderer), c.found ? volume.managerIndex : -1) << c.what;
        DestroyObjectChecked(renderer, false);
    }
}

// Damaged stored volumes (every truncation, bits flipped, read plainly and by name) load without a crash and, made
// consistent, give a grid of 1..32 cells a side, finite bounds and a record.
TEST_F(ProbeVolumeTest, DamagedStoredVolumesLoadIntoAUsableGrid)
{
    ProbeVolume& volume = NewVolume();
    MakeCustom(volume, Vector3f(3, 2, 1), 4, 2, 8);
    volume.m_BoundingBoxOrigin = Vector3f(1, 2, 3);
    volume.m_ProbeDensity = 0.5f;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter writer(bytes);
    WriteObjectToCache(volume, writer, kTransferSkipOwnerBoundFields);
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(volume), tree, kTransferSkipOwnerBoundFields);
    int round = 0;
    const auto read = [&](dynamic_array<uint8_t>& damaged) {
        LogRecorder quiet;
        MemoryCacheReader reader(damaged);
        if (round++ % 2 == 0)
        {
            // A record cut short is a failed read, which fails the file's load.
            const bool read = ReadObjectFromCache(volume, reader, 0, damaged.size(), kTransferSkipOwnerBoundFields, kMemBaseObject);
            ASSERT_TRUE(damaged.size() == bytes.size() || !read) << damaged.size() << " of " << bytes.size();
        }
        else
            ReadObjectByName(volume, tree.Root(), reader, 0, damaged.size(), kTransferSkipOwnerBoundFields, kMemBaseObject);
        volume.CheckConsistency();
        UpdateProbeVolume(volume, 0, false);
        for (int a = 0; a < 3; ++a)
        {
            ASSERT_GE(volume.resolution[a], 1) << round;
            ASSERT_LE(volume.resolution[a], 32) << round;
        }
        ASSERT_TRUE(volume.bounds.IsFinite()) << round;
        ASSERT_GE(volume.m_BoundingBoxMode, 0);
        ASSERT_LE(volume.m_BoundingBoxMode, 2);
        MakeProbeVolumeGpuRecord(volume);
    };
    ForEachTruncation(bytes, 1, read);
    std::mt19937 random(105);
    ForEachBitFlip(bytes, random, 400, read);
}

Vector4f BuiltinVector(GfxDevice& device, const char* name)
{
    int32_t index = 0;
    EXPECT_TRUE(FindBuiltinVectorName(name, index)) << name;
    return device.GetBuiltinValues().GetVector(index);
}

// A draw inside a volume binds the volume's texture, box and matrix with the volume keyword; without a volume the
// defaults go to the device and the keyword stays off.
TEST(ProbeVolumeBinding, ADrawInsideAVolumeBindsItsTextureBoxAndKeyword)
{
    if (ShaderKeywordNames::Count() == 0)
        ShaderKeywordNames::Initialize();
    RecordingGfxDevice device;
    ProbeVolumeGpuRecord record;
    record.textureID = 77;
    record.texelSizeX = 0.0625f;
    record.center = Vector3f(1, 2, 3);
    record.extents = Vector3f(2, 0, 4);
    record.volumeSpace = true;
    Matrix4x4f worldToVolume;
    worldToVolume.SetTranslation(Vector3f(-1, 0, 0));
    for (int i = 0; i < 16; ++i)
        record.worldToVolume[i] = worldToVolume[i];
    ShaderKeywordSet keywords;
    BindProbeVolume(device, &record, keywords);
    const int32_t keyword = ShaderKeywordNames::IndexForName("PROBE_VOLUME_ON");
    EXPECT_TRUE(keywords.IsEnabled(keyword));
    const Vector4f params = BuiltinVector(device, "velmo_ProbeVolumeParams");
    EXPECT_EQ(params.x, 1.0f);
    EXPECT_EQ(params.y, 1.0f);
    EXPECT_EQ(params.z, 0.0625f);
    const Vector4f sizeInv = BuiltinVector(device, "velmo_ProbeVolumeSizeInv");
    EXPECT_EQ(sizeInv.x, 0.25f);
    EXPECT_EQ(sizeInv.y, 1.0f);  // a flat axis takes the unit size
    EXPECT_EQ(sizeInv.z, 0.125f);
    const Vector4f min = BuiltinVector(device, "velmo_ProbeVolumeMin");
    EXPECT_EQ(min.x, -1.0f);
    EXPECT_EQ(min.z, -1.0f);
    int32_t textureIndex = 0, matrixIndex = 0;
    ASSERT_TRUE(FindBuiltinTextureName("velmo_ProbeVolumeSH", textureIndex));
    EXPECT_EQ(device.GetBuiltinValues().textures[textureIndex].textureID, 77);
    EXPECT_EQ(device.GetBuiltinValues().textures[textureIndex].dimension, 3);
    ASSERT_TRUE(FindBuiltinMatrixName("velmo_ProbeVolumeWorldToObject", matrixIndex));
    EXPECT_EQ(device.GetBuiltinValues().GetMatrix(matrixIndex)[12], -1.0f);

    ShaderKeywordSet none;
    BindProbeVolume(device, nullptr, none);
    EXPECT_FALSE(none.IsEnabled(keyword));
    EXPECT_EQ(BuiltinVector(device, "velmo_ProbeVolumeParams").x, 0.0f);
    EXPECT_EQ(BuiltinVector(device, "velmo_ProbeVolumeSizeInv").x, 1.0f);
    EXPECT_EQ(device.GetBuiltinValues().textures[textureIndex].textureID, 0);
    EXPECT_EQ(device.GetBuiltinValues().GetMatrix(matrixIndex)[12], 0.0f);
}
}  // namespace
