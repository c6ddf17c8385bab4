// Damaged stored lights and render settings (truncated, bits flipped) loaded and drawn with on a recording device:
// whatever the bytes, the values reach the device finite and nothing crashes.
#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Foundation/Math/AABB.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"
#include "Runtime/GfxDevice/Tests/RecordingGfxDevice.h"
#include "Runtime/Lighting/ForwardLightSetup.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/PerDrawLightingBindings.h"
#include "Runtime/Lighting/Probes/ReflectionProbe.h"
#include "Runtime/Lighting/Probes/ReflectionProbes.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
// Works on a copy, so each round damages the intact stored bytes and not the last round's result.
// Needs non-empty bytes, since both branches take a remainder by the size.
dynamic_array<uint8_t> Damaged(const dynamic_array<uint8_t>& bytes, std::mt19937& random, int round)
{
    dynamic_array<uint8_t> damaged = bytes;
    // The remainder is at most size - 1, so a truncation drops at least one byte and may leave
    // none. The odd rounds keep the length and flip six times; a bit drawn twice is flipped back,
    // so fewer than six may differ.
    if (round % 2 == 0)
        damaged.resize_uninitialized(random() % damaged.size());
    else
        for (int flip = 0; flip < 6; ++flip)
            damaged[random() % damaged.size()] ^= uint8_t(1u << (random() % 8));
    return damaged;
}

// Together with Damaged, four rounds in a row cover each pairing when both get the same number: 0
// truncated and 1 flipped through the cache read, 2 truncated and 3 flipped through the read by
// name. The tree is the undamaged one; only the data is broken.
template<class T>
void ReadDamaged(T& object, const dynamic_array<uint8_t>& bytes, const TypeTree& tree, int round)
{
    MemoryCacheReader reader(bytes);
    if (round % 4 < 2)
        ReadObjectFromCache(object, reader, 0, bytes.size(), kTransferSkipOwnerBoundFields, kMemBaseObject);
    else
        ReadObjectByName(object, tree.Root(), reader, 0, bytes.size(), kTransferSkipOwnerBoundFields, kMemBaseObject);
}

// Writes with the same transfer flag that ReadDamaged reads with, so that before the damage the
// bytes, the tree and the reader agree on which fields are there.
template<class T>
void Store(T& object, dynamic_array<uint8_t>& bytes, TypeTree& tree)
{
    MemoryCacheWriter writer(bytes);
    WriteObjectToCache(object, writer, kTransferSkipOwnerBoundFields);
    GenerateTypeTree(static_cast<Object&>(object), tree, kTransferSkipOwnerBoundFields);
}

// The name of the first built-in vector that is not finite, or "" when all are.
std::string FirstNonFinite(const BuiltinShaderValues& values)
{
    // Stops at the first bad vector, so a failed comparison with "" prints a name to start from.
    // isfinite rejects both NaN and the infinities. Matrices and textures are not looked at.
    for (int i = 0; i < kBuiltinVectorCount; ++i)
    {
        const Vector4f& v = values.vectors[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) || !std::isfinite(v.w))
            return GetBuiltinVectorName(i);
    }
    return std::string();
}

TEST(LitSceneFuzz, DamagedLightsAndSettingsReachTheDeviceFinite)
{
    EnsureNativeClassesRegistered();
    // The keyword names are shared by the whole process, so a table filled by an earlier test is
    // kept.
    if (ShaderKeywordNames::Count() == 0)
        ShaderKeywordNames::Initialize();
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    // Remembers who made the global state: the test destroys it at the end only if it created it
    // here.
    const bool ownState = gPassShaderState == nullptr;
    if (ownState)
        gPassShaderState = PassShaderState::CreateGlobal();

    GameObject* lamp = CreateGameObject("Lamp", "Transform", nullptr);
    static_cast<Transform*>(lamp->GetTransformComponent())->WriteLocalPosition(Vector3f(0, 1, 2));
    Light* light = static_cast<Light*>(AddComponentByName(*lamp, "Light", nullptr));
    LightSettings& s = light->GetSettingsForWrite();
    s.type = kLightSpot;
    s.range = 6.0f;
    s.spotAngle = 50.0f;
    s.color = ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f);
    s.areaSizeX = 2.0f;
    // The settings were written directly, so the derived data has to be brought up to date by
    // hand, here and after every damaged read.
    light->UpdateDerivedData();
    RenderSettings* settings =
        static_cast<RenderSettings*>(Object::Produce(RenderSettings::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    settings->m_Fog = true;
    settings->m_FogMode = kFogLinear;
    settings->m_LinearFogStart = 2.0f;
    settings->m_LinearFogEnd = 20.0f;
    settings->m_AmbientMode = kAmbientTrilight;
    SetGameManagerInSlot(kRenderSettingsSlot, settings);

    // Both snapshots are taken once, from the objects as set up above. The rounds then read into
    // these same two objects, not into fresh ones.
    dynamic_array<uint8_t> lightBytes(kMemTempAlloc), settingsBytes(kMemTempAlloc);
    TypeTree lightTree, settingsTree;
    Store(*light, lightBytes, lightTree);
    Store(*settings, settingsBytes, settingsTree);

    LightCullingCamera camera;
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
    Matrix4x4f view;
    // Flips z, so that the box used below at world z = 3 has view z = -3, in front of a camera
    // that looks down its negative z.
    view.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    camera.worldToClip = projection * view;
    // One plane six times, not the sides of the frustum in worldToClip.
    for (int i = 0; i < 6; ++i)
        camera.planes[i] = Plane(Vector3f(0, 0, 1), 100.0f);
    // A fixed seed repeats the same damage on every run. The draws run on from round to round, so
    // a failing round has to be reached from round 0.
    std::mt19937 random(24);
    for (int round = 0; round < 200; ++round)
    {
        // The damaged copy is a temporary that lives until the end of this statement, long enough
        // for the reader inside ReadDamaged. The consistency check comes before the derived data,
        // which is to be computed from checked values.
        ReadDamaged(*light, Damaged(lightBytes, random, round), lightTree, round);
        light->CheckConsistency();
        light->UpdateDerivedData();
        // Shifted by one so that the light and the settings get different damage: in round 0 the
        // light is truncated and the settings have bits flipped, in round 1 the other way round.
        ReadDamaged(*settings, Damaged(settingsBytes, random, round + 1), settingsTree, round + 1);
        settings->CheckConsistency();
        settings->Apply();

        ActiveLights lights;
        dynamic_array<Light*> list(kMemTempAlloc);
        list.push_back(light);
        CullCameraLights(list, camera, lights);
        ForwardLightsSettings forward;
        forward.ambient = settings->GetAmbientProbeInUse();
        std::vector<LightImportance> sorted;
        const AABB bounds(Vector3f(0, 0, 3), Vector3f(1, 1, 1));
        // Goes by what culling kept. If it dropped the light, sorted stays empty and the block is
        // built from zero lights.
        for (size_t i = 0; i < lights.lights.size(); ++i)
            sorted.push_back(LightImportance{int32_t(i), LightImportanceForBox(lights, int32_t(i), bounds)});
        ForwardLightsBlock block;
        BuildForwardLightsBlock(sorted.data(), int(sorted.size()), lights, 0, bounds, false, forward, block);
        ShaderKeywordSet keywords;
        SetupForwardBaseLights(device, keywords, block);
        SetupObjectSH(device, block.sh);
        for (int p = 0; p < block.pixelLightCount; ++p)
            SetupForwardAddLight(device, keywords, *block.lights[p]->shared, 1.0f);
        // Taken from the light itself and not from the culling result, so its record reaches the
        // vertex light setup even in a round where the light was culled.
        const GpuLightRecord record = light->GetSharedData().gpuLight;
        SetupVertexLights(device, keywords, 1, &record);
        ASSERT_EQ(FirstNonFinite(device.GetBuiltinValues()), "") << round;
    }

    // The slot is emptied before the settings are deleted, so that it never points at a dead
    // object.
    SetGameManagerInSlot(kRenderSettingsSlot, nullptr);
    DestroyGameObjectHierarchy(*lamp);
    DeleteObjectNow(settings);
    if (ownState)
        PassShaderState::DestroyGlobal();
    SetGfxDevice(nullptr);
}

// Damaged stored reflection probes (truncated, bits flipped) read back, made consistent and published: the culling
// data, every node's blend and the bound probe values stay finite, and probes of a type that is neither cube nor card
// take no culling slot.
TEST(LitSceneFuzz, DamagedReflectionProbesReachTheDeviceFinite)
{
    EnsureNativeClassesRegistered();
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    // Starts from a new manager, because the exact slot count checked below would be off if a
    // probe of an earlier test were still in it.
    DestroyReflectionProbes();
    CreateReflectionProbes();
    GameObject* holder = CreateGameObject("Probe", "Transform", nullptr);
    static_cast<Transform*>(holder->GetTransformComponent())->WriteLocalPosition(Vector3f(1, 2, 3));
    ReflectionProbe* probe = static_cast<ReflectionProbe*>(AddComponentByName(*holder, "ReflectionProbe", nullptr));
    probe->m_BoxSize = Vector3f(4, 4, 4);
    probe->m_BoxProjection = true;
    probe->m_Mode = kReflectionProbeRealtime;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    TypeTree tree;
    Store(*probe, bytes, tree);
    ReflectionProbes& manager = *GetReflectionProbes();
    std::mt19937 random(113);
    for (int round = 0; round < 200; ++round)
    {
        ReadDamaged(*probe, Damaged(bytes, random, round), tree, round);
        probe->CheckConsistency();
        // Rebuilt each round, after the consistency check, since the probe's type and box may have
        // changed with the read.
        manager.UpdateCullingData();
        const ReflectionProbeCullData& data = manager.GetCullData();
        // Looks at the type left after the consistency check: a cube must take exactly one slot,
        // any other value none.
        ASSERT_EQ(data.bounds.size(), probe->m_Type == kReflectionProbeCube ? 1u : 0u) << round;
        NodeReflectionData node;
        for (int32_t usage = 0; usage < 4; ++usage)
        {
            // The sample box is centred on the holder's position, so the probe is there to be
            // blended.
            GetRenderNodeReflectionProbeData(data, usage, AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1)), -1, -1, node);
            BindReflectionProbes(device, node);
            ASSERT_EQ(FirstNonFinite(device.GetBuiltinValues()), "") << round << " usage " << usage;
        }
    }
    // The probe goes first, while the manager it was added under still exists.
    DestroyGameObjectHierarchy(*holder);
    DestroyReflectionProbes();
    SetGfxDevice(nullptr);
}
}  // namespace
