// The reflection-probe manager on Mesa's OpenGL ES: how refreshes are scheduled and spread over frames, what
// stops them (a disabled probe, recursion, the quality switch, missing GI output), the clamped resolutions and the
// culling data the renderers read.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include "Runtime/BaseClasses/ComponentAddition.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"
#include "Runtime/BaseClasses/Transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCallbackLists.h"
#include "Runtime/Camera/CameraSkybox.h"
#include "Runtime/Camera/CubemapFilters.h"
#include "Runtime/Camera/Tests/CameraGLTestWorld.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertyNames.h"
#include "Tools/ContentBuilder/BuiltinMeshes.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Lighting/ForwardLighting.h"
#include "Runtime/Lighting/Probes/ReflectionProbe.h"
#include "Runtime/Lighting/Probes/ReflectionProbeTextures.h"
#include "Runtime/Lighting/Probes/ReflectionProbes.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Player/QualitySettings.h"

namespace
{
// Gives each test a fresh reflection-probe manager, render settings with one bounce and a quality
// level that allows realtime probes, on top of the GL world of the base class. The tests queue
// refreshes on the manager, run them with Process() and read the results from the probe, the queue
// counts, the culling data and the captured log. Engine-wide state that a test changes is put back
// in TearDown, which also runs when an ASSERT leaves the test early.
class ReflectionProbesTest : public CameraGLTestWorld
{
protected:
    void SetUp() override
    {
        CameraGLTestWorld::SetUp();
        // A fatal failure in the base only ends the base's own function, so it has to be checked
        // here. Returning now leaves manager null, which TearDown reads as "nothing of this
        // fixture was set up".
        if (HasFatalFailure())
            return;
        KeptContentShader("BlitCopy.json", "Hidden/BlitCopy");
        KeptContentShader("CubeBlend.json", "Hidden/CubeBlend");
        KeptContentShader("CubeBlur.json", "Hidden/CubeBlur");
        KeptContentShader("CubeCopy.json", "Hidden/CubeCopy");
        // Recreating the manager drops the queued requests and cached cubes of an earlier user, so
        // the counts the tests compare start from zero.
        DestroyReflectionProbes();
        CreateReflectionProbes();
        manager = GetReflectionProbes();
        quality->m_QualitySettings[0].realtimeReflectionProbes = true;
        settings = static_cast<RenderSettings*>(Object::Produce(RenderSettings::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
        // One bounce is the least that makes a refresh render. With 0 a request is consumed
        // without giving the probe a texture.
        settings->m_ReflectionBounces = 1;
        SetGameManagerInSlot(kRenderSettingsSlot, settings);
        // Cleared last, so that messages from the setup itself don't count: several tests treat
        // any message as a failure or expect theirs at index 0.
        LogCapture::Log().clear();
    }
    void TearDown() override
    {
        if (manager == nullptr)
        {
            CameraGLTestWorld::TearDown();
            return;
        }
        // The GI source and the skybox hooks are global. They are reset here and not in the tests,
        // so a failed ASSERT can't leave them set for the next test.
        SetGIOutputReadySource(nullptr);
        SetCameraSkyboxHooks(nullptr);
        ForgetSkyboxMeshes();
        for (ReflectionProbe* probe : probes)
        {
            // The pointer is nulled because a probe takes its cube with it when it is destroyed.
            // Left set, it would name a texture that is already gone by the time the game objects
            // are torn down.
            DestroyProbeTexture(probe->realtimeTexture);
            probe->realtimeTexture = nullptr;
        }
        probes.clear();
        manager->ReleaseRenderData(true);
        // The manager made this camera itself, so no test has listed its object. Adding it to
        // gameObjects hands it to the base's clean-up along with the test's own objects.
        if (Camera* camera = manager->GetProbeCamera())
            gameObjects.push_back(camera->GetGameObject());
        // The slot is emptied before the settings are deleted further down, so that it never
        // points at a deleted object.
        SetGameManagerInSlot(kRenderSettingsSlot, nullptr);
        ForgetCubemapFilterMaterials();
        CameraGLTestWorld::TearDown();
        DeleteObjectNow(settings);
        // The manager goes last: a probe being destroyed withdraws its requests from the manager,
        // which therefore has to outlive the probes.
        DestroyReflectionProbes();
    }
    // Makes an enabled probe on its own game object, with the smallest resolution that is not
    // clamped (16) and no HDR to keep rendering cheap. Callers change further fields afterwards,
    // before they request a refresh. The object is listed in gameObjects and the probe in probes,
    // so a test that destroys one itself must remove it from both.
    ReflectionProbe* NewProbe(const char* name, const Vector3f& position, int32_t mode = kReflectionProbeRealtime)
    {
        GameObject* go = CreateGameObject(name, "Transform", nullptr);
        gameObjects.push_back(go);
        static_cast<Transform*>(go->GetTransformComponent())->WriteLocalPosition(position);
        ReflectionProbe* probe = static_cast<ReflectionProbe*>(AddComponentByName(*go, "ReflectionProbe", nullptr));
        probe->m_Mode = mode;
        probe->m_Resolution = 16;
        probe->m_HDR = false;
        probes.push_back(probe);
        return probe;
    }
    // Stands for one frame of processing. The result is true only in the call that completes a
    // time-sliced refresh; a call that runs just an immediate request returns false.
    bool Process() { return manager->ProcessRefreshRequests(*device); }

    // Null until SetUp has got past the base class, which is how TearDown recognises an incomplete
    // setup.
    ReflectionProbes* manager = nullptr;
    // Owned by the fixture, not by the manager slot it is placed in; TearDown deletes it.
    RenderSettings* settings = nullptr;
    // Plain pointers to the probes made by NewProbe. TearDown dereferences each of them, so none
    // may be left dangling.
    std::vector<ReflectionProbe*> probes;
};

// One colour per cube face in the order +X, -X, +Y, -Y, +Z, -Z. All six differ, so swapped faces
// are noticed, and each channel is 0 or 1, values that conversion between sRGB and linear leaves
// unchanged.
const ColorRGBAf kFaceColors[6] = {ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1), ColorRGBAf(0, 0, 1, 1),
                                   ColorRGBAf(1, 1, 0, 1), ColorRGBAf(0, 1, 1, 1), ColorRGBAf(1, 0, 1, 1)};

// The probe that the callback below requests a refresh for; while it is null the callback does
// nothing. It is a global because the callback is registered as a plain function and has no other
// way to receive it.
ReflectionProbe* g_Asker = nullptr;
void AskForRefreshWhileRendering(Camera&)
{
    if (g_Asker != nullptr)
        GetReflectionProbes()->RenderProbe(*g_Asker, kReflectionProbeAllFacesAtOnce, 0, true);
}
}  // namespace

// Every time-slicing mode of an every-frame realtime probe: how many processing calls one refresh takes and when the
// next is scheduled (only once the previous has finished).
TEST_F(ReflectionProbesTest, EveryFrameProbesFinishAtTheirSlicingsPace)
{
    struct Case
    {
        int32_t slicing;
        // Number of Process() calls from the scheduling of a refresh to its completion, which is
        // also the number of sliced requests it queues.
        int framesPerRefresh;
    };
    for (const Case c : {Case{kReflectionProbeIndividualFaces, 8}, Case{kReflectionProbeAllFacesAtOnce, 3}})
    {
        ReflectionProbe* probe = NewProbe("Every Frame", Vector3f(0, 0, 0));
        probe->m_RefreshMode = kReflectionProbeEveryFrame;
        probe->m_TimeSlicingMode = c.slicing;
        // Runs two whole refreshes, 16 frames for individual faces and 6 for all faces at once, so
        // that the rescheduling after the first one is covered too.
        for (int frame = 1; frame <= 2 * c.framesPerRefresh; ++frame)
        {
            // Called every frame but adds requests only when the probe's previous refresh is done.
            // With 8 steps the count before processing is 8 in frame 1, 1 in frame 8 and 8 again
            // in frame 9, where (9 - 1) % 8 is 0.
            manager->UpdateEveryFrameProbes();
            EXPECT_EQ(manager->GetSlicedRequestCount(), size_t(c.framesPerRefresh - (frame - 1) % c.framesPerRefresh)) << c.slicing << " frame " << frame;
            const bool finished = Process();
            EXPECT_EQ(finished, frame % c.framesPerRefresh == 0) << c.slicing << " frame " << frame;
            // Once set, the flag stays set through the second refresh, so the probe keeps a usable
            // texture while the next one is in progress.
            EXPECT_EQ(probe->realtimeTextureReady, frame >= c.framesPerRefresh) << c.slicing << " frame " << frame;
        }
        EXPECT_NE(probe->realtimeTexture, nullptr);
        // GetProbeTextureID gives the texture's instance ID. It is not the value in the culling
        // record's textureID field, which comes from GetTextureID().
        EXPECT_EQ(GetProbeTextureID(*probe), probe->realtimeTexture->GetInstanceID());
        // Disabled so that the probe of this round schedules nothing more and doesn't add to the
        // counts of the next round.
        probe->SetEnabled(false);
    }
    for (const std::string& message : LogCapture::Log())
        ADD_FAILURE() << message;
}

// Forced no-slicing refreshes asked twice in a frame run once; the request is consumed even with no bounce, and
// the probe can then be scheduled again without force.
TEST_F(ReflectionProbesTest, ImmediateRequestsRunOnceAndAreConsumedWithoutBounces)
{
    ReflectionProbe* probe = NewProbe("Immediate", Vector3f(0, 0, 0));
    probe->m_RefreshMode = kReflectionProbeViaScripting;
    manager->RenderProbe(*probe, kReflectionProbeNoTimeSlicing, 0, true);
    EXPECT_TRUE(probe->refreshScheduled);
    // Force doesn't get the probe into the queue twice: the request already waiting stands for
    // both.
    manager->RenderProbe(*probe, kReflectionProbeNoTimeSlicing, 0, true);
    EXPECT_EQ(manager->GetImmediateRequestCount(), 1u);
    EXPECT_FALSE(Process());
    EXPECT_EQ(manager->GetImmediateRequestCount(), 0u);
    EXPECT_TRUE(probe->realtimeTextureReady);
    ASSERT_EQ(manager->GetRenderDataCache().size(), 1u);
    // The cube pair used for rendering stays in the cache after the refresh and is marked
    // available, meaning that no refresh holds it any longer.
    EXPECT_TRUE(manager->GetRenderDataCache()[0]->available);

    settings->m_ReflectionBounces = 0;
    // Reset by hand, so that the flag could only become true again through a new rendering, which
    // zero bounces must prevent.
    probe->realtimeTextureReady = false;
    manager->RenderProbe(*probe, kReflectionProbeNoTimeSlicing, 0, false);
    EXPECT_TRUE(probe->refreshScheduled);
    Process();
    EXPECT_EQ(manager->GetImmediateRequestCount(), 0u);
    EXPECT_FALSE(probe->realtimeTextureReady);
    EXPECT_FALSE(probe->refreshScheduled);
    // Not forced, so it is accepted only because processing cleared refreshScheduled, even though
    // nothing was rendered.
    manager->RenderProbe(*probe, kReflectionProbeNoTimeSlicing, 0, false);
    EXPECT_EQ(manager->GetImmediateRequestCount(), 1u);
}

// What holds requests back: realtime probes switched off (they wait quietly), an on-awake probe before the GI has
// output; what refuses them: a disabled probe, and a probe's own rendering asking for another refresh.
TEST_F(ReflectionProbesTest, RequestsWaitForTheQualitySwitchAndTheGIAndAreRefusedWhenUnsafe)
{
    ReflectionProbe* awake = NewProbe("On Awake", Vector3f(0, 0, 0));
    awake->m_RefreshMode = kReflectionProbeOnAwake;
    ReflectionProbe* other = NewProbe("Other", Vector3f(5, 0, 0));

    quality->m_QualitySettings[0].realtimeReflectionProbes = false;
    // Being switched off doesn't refuse the request. It is queued and survives processing without
    // a message, as the empty log further down confirms.
    manager->RenderProbe(*awake, kReflectionProbeNoTimeSlicing, 0, true);
    EXPECT_FALSE(Process());
    EXPECT_EQ(manager->GetRealtimeSettingCache(), 0);
    EXPECT_EQ(manager->GetImmediateRequestCount(), 1u);
    quality->m_QualitySettings[0].realtimeReflectionProbes = true;
    // With the quality switch on again, the GI is the only thing still holding the on-awake probe
    // back. The request stays in the queue and runs on the first processing after the source
    // reports true.
    SetGIOutputReadySource([] { return false; });
    Process();
    EXPECT_EQ(manager->GetImmediateRequestCount(), 1u);
    EXPECT_FALSE(awake->realtimeTextureReady);
    SetGIOutputReadySource([] { return true; });
    Process();
    EXPECT_EQ(manager->GetImmediateRequestCount(), 0u);
    EXPECT_TRUE(awake->realtimeTextureReady);
    EXPECT_TRUE(LogCapture::Log().empty());

    other->SetEnabled(false);
    const int32_t id = other->renderID;
    // Force doesn't override the disabled state. The caller gets the probe's current render ID
    // back unchanged, and one warning is logged.
    EXPECT_EQ(manager->RenderProbe(*other, kReflectionProbeAllFacesAtOnce, 0, true), id);
    ASSERT_EQ(LogCapture::Log().size(), 1u);
    EXPECT_EQ(LogCapture::Log()[0], "Attempting to update a disabled Reflection Probe. Action will be ignored.");
    EXPECT_EQ(manager->GetSlicedRequestCount(), 0u);
    // Enabled again so that the next refusal can only come from the recursion check and not from
    // the probe being disabled.
    other->SetEnabled(true);

    LogCapture::Log().clear();
    g_Asker = other;
    // From here on each camera rendering, those of the probe's own faces included, asks for a
    // refresh of the other probe. This puts the request inside the processing of the first probe.
    GetCameraCallbackLists().beforeCameraRender.Register(&AskForRefreshWhileRendering);
    manager->RenderProbe(*awake, kReflectionProbeNoTimeSlicing, 0, true);
    Process();
    // Unregistered before the next ASSERT, because a failing ASSERT returns from the test and
    // would leave the callback active for later tests.
    GetCameraCallbackLists().beforeCameraRender.Unregister(&AskForRefreshWhileRendering);
    g_Asker = nullptr;
    // The callback may run for more than one camera rendering, so only the first message is
    // compared and the number of messages is left open.
    ASSERT_FALSE(LogCapture::Log().empty());
    EXPECT_EQ(LogCapture::Log()[0], "Reflection Probe 'Other' cannot schedule a refresh at this point. Recursive rendering has been detected.");
    EXPECT_EQ(manager->GetSlicedRequestCount(), 0u);
}

// A probe leaving the list takes its queued requests with it (nothing runs on a destroyed probe) and its cube.
TEST_F(ReflectionProbesTest, ADestroyedProbeLeavesNoRequestBehind)
{
    ReflectionProbe* kept = NewProbe("Kept", Vector3f(0, 0, 0));
    ReflectionProbe* gone = NewProbe("Gone", Vector3f(1, 0, 0));
    manager->RenderProbe(*gone, kReflectionProbeNoTimeSlicing, 0, true);
    Process();
    ASSERT_NE(gone->realtimeTexture, nullptr);
    // Only the ID is kept, since the pointer is of no use after the probe's destruction, while an
    // ID can still be looked up and then resolves to null.
    const int32_t goneCube = gone->realtimeTexture->GetInstanceID();
    manager->RenderProbe(*gone, kReflectionProbeIndividualFaces, 0, true);
    manager->RenderProbe(*kept, kReflectionProbeAllFacesAtOnce, 0, true);
    manager->RenderProbe(*gone, kReflectionProbeNoTimeSlicing, 0, true);
    // 8 steps for the individual faces of the first probe plus 3 for all faces at once of the
    // second; the immediate request is counted separately.
    EXPECT_EQ(manager->GetSlicedRequestCount(), 11u);
    // One step is taken before the destruction, so the probe goes away in the middle of a sliced
    // refresh and not just with untouched requests.
    Process();
    // Both lists must forget the probe before it is destroyed here, or TearDown would use it
    // again.
    probes.erase(std::find(probes.begin(), probes.end(), gone));
    GameObject* go = gone->GetGameObject();
    gameObjects.erase(std::find(gameObjects.begin(), gameObjects.end(), go));
    DestroyGameObjectHierarchy(*go);
    // Its own cube went with it.
    EXPECT_EQ(PPtrBase::Resolve(goneCube), nullptr);
    EXPECT_EQ(manager->GetImmediateRequestCount(), 0u);
    // Just the 3 steps of the remaining probe. The step already taken came from the destroyed
    // probe, whose requests were queued first, so the other refresh is still complete.
    EXPECT_EQ(manager->GetSlicedRequestCount(), 3u);
    int finished = 0;
    // Three calls finish exactly one refresh: the removed requests neither use up a call nor
    // report a completion.
    for (int frame = 0; frame < 3; ++frame)
        finished += Process() ? 1 : 0;
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(kept->realtimeTextureReady);
}

// Resolutions outside 16..2048 are clamped with the warning naming the probe; the cubemap is made at the clamped size.
TEST_F(ReflectionProbesTest, ResolutionsAreClampedWithTheirWarnings)
{
    ReflectionProbe* probe = NewProbe("Sized", Vector3f(0, 0, 0));
    struct Case
    {
        // The resolution stored in the probe and the width the cubemap should get from it.
        int32_t resolution, made;
        const char* warning;
    };
    // The limits themselves, 16 and 2048, are allowed and give no warning; only values beyond them
    // do.
    const Case cases[] = {
        {8, 16, "The minimum cubemap resolution is 16. The reflection probe 'Sized' will use this resolution instead when baking the cubemap."},
        {4096, 2048, "The maximum cubemap resolution is 2048. The reflection probe 'Sized' will use this resolution instead when baking the cubemap."},
        {16, 16, nullptr},
        {2048, 2048, nullptr},
    };
    for (const Case& c : cases)
    {
        LogCapture::Log().clear();
        probe->m_Resolution = c.resolution;
        // Created directly, without the manager and without being stored in the probe. TearDown
        // therefore doesn't know about this cube, and the loop has to destroy it itself.
        RenderTexture* cube = CreateProbeCubemap(*device, *probe, false);
        ASSERT_NE(cube, nullptr);
        EXPECT_EQ(cube->GetWidth(), c.made) << c.resolution;
        EXPECT_EQ(cube->GetDimension(), int32_t(kRTDimensionCube));
        if (c.warning == nullptr)
            EXPECT_TRUE(LogCapture::Log().empty()) << c.resolution;
        else
        {
            ASSERT_EQ(LogCapture::Log().size(), 1u) << c.resolution;
            EXPECT_EQ(LogCapture::Log()[0], c.warning);
        }
        DestroyProbeTexture(cube);
    }
}

// The culling data: one box and record per cube probe (card probes none), the default reflection with no probe,
// and the texture each mode samples.
TEST_F(ReflectionProbesTest, CullingDataHoldsTheCubeProbesAndTheDefaultReflection)
{
    // Without probes there are no boxes or records, yet the default reflection is still filled:
    // the black cube in both slots, a box without limits and a blend factor of 0.
    manager->UpdateCullingData();
    ReflectionProbeCullData copy;
    manager->CopyCullData(copy);
    EXPECT_TRUE(copy.bounds.empty());
    EXPECT_TRUE(copy.data.empty());
    EXPECT_EQ(copy.defaultReflection.slots[0].textureID, BuiltinTextures::BlackCubeTextureId());
    EXPECT_EQ(copy.defaultReflection.slots[1].textureID, BuiltinTextures::BlackCubeTextureId());
    EXPECT_EQ(copy.defaultReflection.slots[0].boxExtent.x, std::numeric_limits<float>::infinity());
    EXPECT_EQ(copy.defaultReflection.blendFactor, 0.0f);

    ReflectionProbe* card = NewProbe("Card", Vector3f(0, 0, 0));
    card->m_Type = kReflectionProbeCard;
    ReflectionProbe* cube = NewProbe("Cube", Vector3f(1, 2, 3), kReflectionProbeBaked);
    // The negative size is deliberate input: the extent is half the absolute size, so (-4, 6, 8)
    // gives (2, 3, 4). The box centre is the position plus the offset, (1, 2, 3) + (0, 1, 0) = (1,
    // 3, 3).
    cube->m_BoxSize = Vector3f(-4, 6, 8);
    cube->m_BoxOffset = Vector3f(0, 1, 0);
    cube->m_Importance = 3;
    cube->m_BoxProjection = true;
    manager->UpdateCullingData();
    manager->CopyCullData(copy);
    // Both indices are 0 although there is only one record, which belongs to the cube probe. A
    // card probe's index therefore doesn't show that it has a record; its type has to be checked
    // as well.
    EXPECT_EQ(card->dataIndex, 0);
    EXPECT_EQ(cube->dataIndex, 0);
    ASSERT_EQ(copy.bounds.size(), 1u);
    EXPECT_EQ(copy.bounds[0].GetCenter(), Vector3f(1, 3, 3));
    EXPECT_EQ(copy.bounds[0].GetExtent(), Vector3f(2, 3, 4));
    // A baked probe without its texture samples the black cube.
    EXPECT_EQ(copy.data[0].textureID, BuiltinTextures::BlackCubeTextureId());
    // The fallback to the black cube shows only in textureID; the instance ID stays 0 because the
    // probe has no texture of its own.
    EXPECT_EQ(copy.data[0].textureInstanceID, 0);
    EXPECT_EQ(copy.data[0].importance, 3);
    EXPECT_TRUE(copy.data[0].boxProjection);
    EXPECT_EQ(copy.data[0].probeInstanceID, cube->GetInstanceID());
    // The matrix carries the probe's own position, without the box offset that is part of the
    // bounds' centre.
    EXPECT_EQ(copy.data[0].localToWorld.GetPosition(), Vector3f(1, 2, 3));

    // A mode outside the known ones gives texture ID 0 and one error message.
    cube->m_Mode = 7;
    LogCapture::Log().clear();
    EXPECT_EQ(GetProbeTextureID(*cube), 0);
    ASSERT_EQ(LogCapture::Log().size(), 1u);
    EXPECT_EQ(LogCapture::Log()[0], "Unknown probe mode: 7");
}

// A probe among six quads of their own colours at +X, -X, +Y, -Y, +Z and -Z: once refreshed, each face of its cube
// holds the quad seen in that direction (rendered, blurred and copied into the probe's own cube), and the probe's
// culling record samples that cube.
TEST_F(ReflectionProbesTest, ARefreshedProbesFacesHoldWhatEachDirectionSees)
{
    Shader* shader = KeptContentShader("Tests-KeywordColor.json");
    ASSERT_NE(shader, nullptr);
    Mesh* quad = static_cast<Mesh*>(Object::Produce(Mesh::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    made.push_back(quad);
    BuildSpriteQuad(*quad);
    const Vector3f at[6] = {Vector3f(3, 0, 0), Vector3f(-3, 0, 0), Vector3f(0, 3, 0), Vector3f(0, -3, 0), Vector3f(0, 0, 3), Vector3f(0, 0, -3)};
    // Rotations in degrees: the quads on the X axis turn about Y, those on the Y axis about X,
    // those on the Z axis not at all. Both quads of a pair are turned the same way, so the probe
    // sees one from the front and the other from behind, and both sides have to be drawn.
    const float aboutX[6] = {0, 0, 90, 90, 0, 0}, aboutY[6] = {90, 90, 0, 0, 0, 0};
    for (int i = 0; i < 6; ++i)
    {
        Material* own = Material::NewForShader(shader);
        own->AssignColor(ShaderPropertyIdForName("_Color"), kFaceColors[i]);
        made.push_back(own);
        GameObject* go = CreateGameObject("Quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        gameObjects.push_back(go);
        // A quaternion takes the half angle, so degrees are multiplied by pi / 360. For 90 degrees
        // sine and cosine are both about 0.7071; for 0 the result is the identity.
        const Quaternionf rx(std::sin(aboutX[i] * 3.14159265f / 360.0f), 0, 0, std::cos(aboutX[i] * 3.14159265f / 360.0f));
        const Quaternionf ry(0, std::sin(aboutY[i] * 3.14159265f / 360.0f), 0, std::cos(aboutY[i] * 3.14159265f / 360.0f));
        // A cube face sees 90 degrees, which is 6 units wide at distance 3. The scale of 8 is
        // larger than that, to cover the face up to its edges.
        static_cast<Transform*>(go->GetTransformComponent())->SetLocalTRS(at[i], rx * ry, Vector3f(8, 8, 1));
        go->FindComponent<MeshFilter>()->SetSharedMesh(quad->GetInstanceID());
        MeshRenderer* renderer = go->FindComponent<MeshRenderer>();
        // The material slot has to exist before it can be filled, and PostLoad follows once mesh
        // and material are both set.
        renderer->SetMaterialCount(1);
        renderer->SetMaterialInstanceID(0, own->GetInstanceID());
        renderer->PostLoad(0);
    }
    ReflectionProbe* probe = NewProbe("Six Faces", Vector3f(0, 0, 0));
    probe->m_Resolution = 32;
    probe->m_ClearFlags = 2;
    // Black is none of the six face colours, so a face that misses its quad can't pass by
    // accident.
    probe->m_BackGroundColor = ColorRGBAf(0, 0, 0, 0);
    // Only queues the probes; the rendering happens in the Process() call that follows.
    manager->RenderAllProbesNow();
    Process();
    ASSERT_TRUE(probe->realtimeTextureReady);
    RenderTexture* cube = probe->realtimeTexture;
    ASSERT_NE(cube, nullptr);
    for (const std::string& message : LogCapture::Log())
        ADD_FAILURE() << message;
    ExpectCubeFaceColours(*device, *cube, kFaceColors, 1);
    manager->UpdateCullingData();
    ASSERT_EQ(manager->GetCullData().data.size(), 1u);
    // The record holds two different identifiers of the same cube: the one from GetTextureID() and
    // the object's instance ID.
    EXPECT_EQ(manager->GetCullData().data[0].textureID, cube->GetTextureID());
    EXPECT_EQ(manager->GetCullData().data[0].textureInstanceID, cube->GetInstanceID());
}

// A renderer's anchor: none samples at its bounds, an anchor holding a cube probe with a culling slot forces that
// probe at the renderer's bounds, any other anchor (a card probe's too) moves the box to the anchor's position.
TEST_F(ReflectionProbesTest, AnchorsForceTheirCubeProbeOrMoveTheSample)
{
    ReflectionProbe* cube = NewProbe("Anchor Cube", Vector3f(0, 0, 0));
    cube->m_Importance = 3;
    ReflectionProbe* other = NewProbe("Other Cube", Vector3f(9, 0, 0));
    ReflectionProbe* card = NewProbe("Anchor Card", Vector3f(5, 0, 0));
    card->m_Type = kReflectionProbeCard;
    manager->UpdateCullingData();
    // The slots follow the order of creation here, 0 and 1; the card probe made last takes none.
    ASSERT_EQ(other->dataIndex, 1);
    const AABB bounds(Vector3f(1, 2, 3), Vector3f(0.5f, 0.5f, 0.5f));
    AABB sample;
    // Start values that no call should return, so a result that was not written is noticed.
    int16_t index = 7, importance = 7;
    EXPECT_EQ(SelectReflectionProbeAnchor(nullptr, bounds, sample, index, importance), nullptr);
    EXPECT_EQ(sample.GetCenter(), bounds.GetCenter());
    EXPECT_EQ(index, -1);
    EXPECT_EQ(SelectReflectionProbeAnchor(other->FindTransform(), bounds, sample, index, importance), other);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(importance, 1);
    // The anchor probe sits at x = 9, but the sample box stays at the renderer: a forced probe
    // replaces the choice of probe, not the place of the sample.
    EXPECT_EQ(sample.GetCenter(), bounds.GetCenter());
    EXPECT_EQ(SelectReflectionProbeAnchor(cube->FindTransform(), bounds, sample, index, importance), cube);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(importance, 3);
    // The card probe is treated like an anchor without a probe: index and importance go back to -1
    // and only the centre moves, while the extent remains that of the renderer.
    EXPECT_EQ(SelectReflectionProbeAnchor(card->FindTransform(), bounds, sample, index, importance), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(importance, -1);
    EXPECT_EQ(sample.GetCenter(), Vector3f(5, 0, 0));
    EXPECT_EQ(sample.GetExtent(), bounds.GetExtent());
}

// A loaded scene schedules every enabled probe at once (on-awake probes included); low memory frees the cached cube
// pairs that no refresh holds.
TEST_F(ReflectionProbesTest, ALoadedSceneRendersEveryProbeAndLowMemoryFreesIdlePairs)
{
    ReflectionProbe* awake = NewProbe("Awake", Vector3f(0, 0, 0));
    awake->m_RefreshMode = kReflectionProbeOnAwake;
    NewProbe("Scripted", Vector3f(3, 0, 0))->m_RefreshMode = kReflectionProbeViaScripting;
    // Raised directly in place of loading a scene. Both probes land in the immediate queue,
    // whatever their refresh mode.
    GetEngineCallbacks().levelLoaded.Invoke();
    EXPECT_EQ(manager->GetImmediateRequestCount(), 2u);
    Process();
    EXPECT_EQ(manager->GetImmediateRequestCount(), 0u);
    EXPECT_TRUE(awake->realtimeTextureReady);
    // Checked first, because an already empty cache would make the low-memory check below
    // meaningless. The refresh has finished by now, so no pair is in use.
    ASSERT_FALSE(manager->GetRenderDataCache().empty());
    GetEngineCallbacks().lowMemory.Invoke();
    EXPECT_TRUE(manager->GetRenderDataCache().empty());
}

// A probe that clears to the scene's six-sided sky and sees nothing else: each face of its cube holds the sky face
// seen in that direction (+x the left face, -x the right, +y up, -y down, +z front, -z back).
TEST_F(ReflectionProbesTest, AProbesFacesHoldTheSkyFaceOfTheirDirection)
{
    Shader* sky = KeptContentShader("Skybox-6Sided.json");
    ASSERT_NE(sky, nullptr);
    Material* material = Material::NewForShader(sky);
    made.push_back(material);
    // Listed in cube face order, so index 0 is what the +x face should show. That is the left
    // colour and not the right one.
    const char* const names[6] = {"_LeftColor", "_RightColor", "_UpColor", "_DownColor", "_FrontColor", "_BackColor"};
    for (int face = 0; face < 6; ++face)
        material->AssignColor(ShaderPropertyIdForName(names[face]), kFaceColors[face]);
    settings->m_SkyboxMaterial = material;
    // Needed for the sky to be drawn at all; TearDown removes the hooks and the sky meshes again.
    InstallSkyboxDrawing();
    ReflectionProbe* probe = NewProbe("Sky", Vector3f(0, 1, 0));
    probe->m_Resolution = 32;
    probe->m_ClearFlags = 1;
    manager->RenderProbe(*probe, kReflectionProbeNoTimeSlicing, 0, true);
    Process();
    ASSERT_NE(probe->realtimeTexture, nullptr);
    for (const std::string& message : LogCapture::Log())
        ADD_FAILURE() << message;
    ExpectCubeFaceColours(*device, *probe->realtimeTexture, kFaceColors, 1);
    // The material is in the list the base class cleans up, before the settings themselves are
    // deleted, so the settings must not refer to it any longer.
    settings->m_SkyboxMaterial = nullptr;
}
