/*
 * Renders cameras through a test device and checks where they draw, in what order, and what they
 * hold afterwards. Callbacks registered in the global camera lists append to file-level vectors
 * during a render, and the tests then compare those records with the expected surfaces, viewports
 * and cameras. Other tests skip rendering and call the stack state, the shadow cache or the
 * depth-texture choice directly. The callbacks are plain functions, so they share file-level state
 * that has to be reset in SetUp and again between renders within a test. Textures taken from the
 * temporary pool are followed through its in-use and free counts.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Camera/CameraCallbackLists.h"
#include "Runtime/Camera/CameraDepthTextures.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/CameraShadowCache.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CameraRenderingPath.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/CameraStacks.h"
#include "Runtime/Camera/CameraTargets.h"
#include "Runtime/Camera/RenderLoops/RenderLoopDriver.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/ShaderData/GraphicsCaps.h"
#include "Runtime/Graphics/Image/Tests/LogRecorder.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TempRenderTexturePool.h"

namespace
{
// Where each camera drew: its id, the bound colour surface and the viewport at its opaque pass.
struct DrawTarget
{
    // The event that made the entry. A camera that draws a depth texture leaves three entries in
    // one render, and one that does not leaves a single entry.
    int event;
    int32_t camera;
    RenderSurfaceBase* surface;
    RectInt viewport;
};
// Grows until cleared, so a test that renders twice and checks the size must clear it in between.
std::vector<DrawTarget> s_Targets;
// The fixture's device, set in SetUp before the callback is registered, because RecordTarget is
// handed a camera but no device.
GfxDevice* s_Device = nullptr;

// Reads the surface and viewport from the device at the moment of the event, so the entry shows
// what was really bound rather than what the camera was asked to use.
void RecordTarget(Camera& camera, int event)
{
    // Other camera events are dropped. The tests assert exact entry counts, so letting another
    // event through here would break them.
    if (event == kCameraEventBeforeForwardOpaque || event == kCameraEventBeforeDepthTexture || event == kCameraEventAfterDepthTexture)
        s_Targets.push_back({event, camera.GetInstanceID(), s_Device->GetActiveRenderColorSurface(0), s_Device->GetViewport()});
}

// Adds target recording and textures to the base fixture. Tests that use it can create cameras and
// textures freely, since textures made by NewTexture are destroyed in TearDown.
class CameraTargetTest : public CameraTargetTestBase
{
protected:
    void SetUp() override
    {
        CameraTargetTestBase::SetUp();
        s_Device = &device;
        s_Targets.clear();
        GetCameraCallbackLists().cameraEvent.Register(&RecordTarget);
    }
    void TearDown() override
    {
        // The callback list outlives the test, so a callback left registered would go on recording
        // during later tests. It goes first, before the textures and the base fixture's objects
        // are torn down.
        GetCameraCallbackLists().cameraEvent.Unregister(&RecordTarget);
        // By id: a test may have destroyed its texture already.
        for (int32_t id : m_Textures)
            if (Object* texture = PPtrBase::Resolve(id))
                DestroyObjectChecked(texture, false);
        m_Textures.clear();
        CameraTargetTestBase::TearDown();
    }
    // Makes a registered texture and remembers its id for TearDown. Size and format are assigned
    // before PostLoad, and a test may still change other properties, such as anti-aliasing, on the
    // result.
    RenderTexture* NewTexture(int width, int height, int format = kRTFormatARGB32)
    {
        RenderTexture* texture =
            static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetTypeRecordStatic(), 0, kMemTexture, ObjectCreationMode::Register));
        texture->AssignWidth(width);
        texture->AssignHeight(height);
        texture->AssignColorFormat(format);
        texture->PostLoad(0);
        m_Textures.push_back(texture->GetInstanceID());
        return texture;
    }
    // Makes an orthographic camera ten units back on z with no rotation, so a renderer placed at
    // the origin lies in front of it. The depth argument decides its order among cameras with the
    // same kind of target.
    Camera* OrthoCamera(float depth)
    {
        Camera* camera = NewCamera(depth);
        camera->AssignOrthographic(true);
        camera->AssignOrthographicSize(5.0f);
        static_cast<Transform*>(camera->GetGameObject()->GetTransformComponent())
            ->SetLocalTRS(Vector3f(0, 0, -10), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
        return camera;
    }
    std::vector<int32_t> m_Textures;
};
}  // namespace

// The depths are chosen against the expected order: -5 for the screen camera and 3 for the texture
// camera, so sorting by depth alone would draw the screen first and fail.
TEST_F(CameraTargetTest, TextureCamerasDrawIntoTheirTexturesBeforeTheDisplay)
{
    NewRenderer(Vector3f(0, 0, 0), 0);
    Camera* screen = OrthoCamera(-5.0f);
    Camera* offscreen = OrthoCamera(3.0f);
    RenderTexture* texture = NewTexture(128, 64);
    offscreen->AssignTargetTexture(texture);
    offscreen->AssignNormalizedRect(CameraRect{0.5f, 0.0f, 0.5f, 1.0f});

    RenderCamerasForDisplay(device, 0);
    ASSERT_EQ(s_Targets.size(), 2u);
    // The texture's camera first, whatever its depth, into its own surface at its own rect.
    EXPECT_EQ(s_Targets[0].camera, offscreen->GetInstanceID());
    EXPECT_TRUE(texture->IsCreated());
    EXPECT_EQ(s_Targets[0].surface, texture->GetColorSurface());
    // The normalized rect is scaled by the texture, not the display: x is 0.5 * 128 = 64, width
    // 0.5 * 128 = 64 and height 1.0 * 64 = 64. That square also gives the aspect of 1 checked
    // next.
    EXPECT_EQ(s_Targets[0].viewport, (RectInt{64, 0, 64, 64}));
    EXPECT_FLOAT_EQ(offscreen->GetAspect(), 1.0f);
    EXPECT_EQ(s_Targets[1].camera, screen->GetInstanceID());
    EXPECT_EQ(s_Targets[1].surface, device.GetBackBufferColorSurface());
    EXPECT_EQ(s_Targets[1].viewport, (RectInt{0, 0, 640, 480}));
    // Outside a render the current target is the target texture again.
    EXPECT_EQ(offscreen->GetCurrentTargetTexture(), texture);

    // Another display's walk leaves the texture cameras alone.
    s_Targets.clear();
    RenderCamerasForDisplay(device, 1);
    EXPECT_TRUE(s_Targets.empty());
}

// A failed texture creation does not fail the render: the call still returns true and the opaque
// pass lands in the back buffer, with the reason logged.
TEST_F(CameraTargetTest, ATextureThatCannotBeMadeDrawsIntoTheBackBuffer)
{
    LogRecorder log;
    NewRenderer(Vector3f(0, 0, 0), 0);
    Camera* camera = OrthoCamera(0.0f);
    RenderTexture* texture = NewTexture(8192, 8192);
    // Lowered after the texture object is set up but before the render, so the 8192 by 8192
    // request meets a limit of 2 when the render tries to create it.
    GraphicsCapsInstance().maxRenderbufferSize = 2;
    camera->AssignTargetTexture(texture);
    EXPECT_TRUE(StandaloneRenderCamera(device, *camera));
    EXPECT_TRUE(log.Contains("RenderTexture.Create failed: maxRenderTextureSize(2) is too small"));
    ASSERT_EQ(s_Targets.size(), 1u);
    EXPECT_EQ(s_Targets[0].surface, device.GetBackBufferColorSurface());
}

// Destroying the texture resets the target id to 0 on the enabled camera and on the disabled one,
// so being disabled does not leave a camera with a stale id. The message is logged once, not once
// per camera.
TEST_F(CameraTargetTest, ReleasingATargetTextureClearsTheCamerasTarget)
{
    LogRecorder log;
    Camera* enabled = OrthoCamera(0.0f);
    Camera* disabled = OrthoCamera(1.0f);
    RenderTexture* texture = NewTexture(32, 32);
    enabled->AssignTargetTexture(texture);
    disabled->AssignTargetTexture(texture);
    disabled->SetEnabled(false);
    DestroyObjectChecked(texture, false);
    EXPECT_EQ(enabled->GetTargetTextureID(), 0);
    EXPECT_EQ(disabled->GetTargetTextureID(), 0);
    EXPECT_EQ(log.Count("Releasing render texture that is set as Camera.targetTexture!"), 1u);
}

// Decides whether a camera stack can draw straight into its target texture or needs an
// intermediate one, from the texture's format and sample count and the stack's HDR and deferred
// flags.
TEST_F(CameraTargetTest, StackTargetTypesFollowTheTargetTexture)
{
    struct Case
    {
        int format;
        int samples;
        bool hdr, deferred;
        CameraStackTargetType expected;
    };
    // HDR into ARGB32 needs an intermediate, while ARGBHalf, format 22 and the depth format are
    // drawn into directly. Deferred goes direct with 1 sample but needs an intermediate with 4.
    const Case cases[] = {
        {kRTFormatARGB32, 1, false, false, kStackTargetTexture},   {kRTFormatARGB32, 1, true, false, kStackTargetIntermediate},
        {kRTFormatARGBHalf, 1, true, false, kStackTargetTexture},  {kRTFormatDepth, 1, true, false, kStackTargetTexture},
        {22, 1, true, false, kStackTargetTexture},                 {kRTFormatARGB32, 4, false, true, kStackTargetIntermediate},
        {kRTFormatARGB32, 1, false, true, kStackTargetTexture},
    };
    for (const Case& c : cases)
    {
        RenderTexture* texture = NewTexture(16, 16, c.format);
        texture->AssignAntiAliasing(c.samples);
        CameraStackRenderingState state;
        // The state holds the texture by instance id, so the texture has to be alive and
        // registered when the type is computed.
        state.key.targetTexture = texture->GetInstanceID();
        state.flags.hdr = c.hdr;
        state.flags.deferred = c.deferred;
        EXPECT_EQ(state.ComputeTargetType(), c.expected) << c.format << " " << c.samples << " " << c.hdr << c.deferred;
    }
}

// Type 1 answers with the active render texture and stores nothing, whereas types 5 and 6 take a
// texture from the pool and keep it in the slot for their type.
TEST_F(CameraTargetTest, BuiltinTemporariesAreKeptPerTypeUntilTheStackEnds)
{
    LogRecorder log;
    RenderTexture* active = NewTexture(16, 16);
    // Must come before the type 1 request, which returns whatever target is active at that moment.
    RenderTexture::MakeActiveTarget(active);
    CameraStackRenderingState state;
    EXPECT_EQ(state.GetBuiltinTemporary(1, 64, 64, 2, 0, 0, 0, 1), active);
    EXPECT_EQ(state.builtinTemporaries[1], nullptr);
    RenderTexture* first = state.GetBuiltinTemporary(5, 64, 64, 2, 0, 0, 0, 1);
    ASSERT_NE(first, nullptr);
    // The type alone decides the match: a 32 by 32 request gets the 64 by 64 texture already held
    // for type 5.
    EXPECT_EQ(state.GetBuiltinTemporary(5, 32, 32, 2, 0, 0, 0, 1), first);
    // Anti-aliasing 0 cannot be made: logged, and asked again next time.
    EXPECT_EQ(state.GetBuiltinTemporary(6, 64, 64, 2, 0, 0, 0, 0), nullptr);
    EXPECT_TRUE(log.Contains("Failed to create temporary builtin render texture (type 6 size 64x64 color format 0 depth format 2)"));
    EXPECT_NE(state.GetBuiltinTemporary(6, 64, 64, 2, 0, 0, 0, 1), nullptr);
    // Types 5 and 6 hold one texture each. The type 1 answer, the repeated type 5 request and the
    // failed type 6 request add nothing to the count.
    EXPECT_EQ(TempRenderTexturePool::Instance().GetInUseCount(), 2u);
    state.ReleaseTemporaries();
    EXPECT_EQ(TempRenderTexturePool::Instance().GetInUseCount(), 0u);
    EXPECT_EQ(state.builtinTemporaries[5], nullptr);
}

// One render is expected to leave three entries in a fixed order: before the depth texture, after
// it, then the opaque pass.
TEST_F(CameraTargetTest, ADepthTextureIsDrawnBeforeTheMainPassAndReturnedAfter)
{
    NewRenderer(Vector3f(0, 0, 0), 0);
    Camera* camera = OrthoCamera(0.0f);
    camera->AssignNormalizedRect(CameraRect{0.0f, 0.0f, 0.5f, 0.5f});
    camera->AssignDepthTextureMode(kDepthTextureModeDepth);
    ASSERT_TRUE(StandaloneRenderCamera(device, *camera));
    ASSERT_EQ(s_Targets.size(), 3u);
    EXPECT_EQ(s_Targets[0].event, kCameraEventBeforeDepthTexture);
    EXPECT_EQ(s_Targets[1].event, kCameraEventAfterDepthTexture);
    EXPECT_EQ(s_Targets[2].event, kCameraEventBeforeForwardOpaque);
    // Drawn into a depth-format pool texture of the camera's pixel size, then the main pass into the
    // back buffer.
    const RenderTexture* depth = nullptr;
    // The render has already ended, but its texture can still be found by surface because the pool
    // keeps returned textures alive for reuse.
    for (const RenderTexture* texture : RenderTexture::All())
        if (texture->GetColorSurface() == s_Targets[0].surface)
            depth = texture;
    ASSERT_NE(depth, nullptr);
    EXPECT_STREQ(depth->GetObjectName(), "Camera DepthTexture");
    EXPECT_EQ(depth->GetColorFormat(), kRTFormatDepth);
    // Half of the 640 by 480 back buffer in both directions gives 320 by 240, which is the
    // viewport in the depth texture as well as in the main pass.
    EXPECT_EQ(s_Targets[0].viewport, (RectInt{0, 0, 320, 240}));
    EXPECT_EQ(s_Targets[2].surface, device.GetBackBufferColorSurface());
    EXPECT_EQ(s_Targets[2].viewport, (RectInt{0, 0, 320, 240}));
    // The camera must drop its pointer when the texture goes back, since the pool may hand that
    // texture to someone else.
    EXPECT_EQ(camera->GetDepthTexture(), nullptr);
    EXPECT_EQ(TempRenderTexturePool::Instance().GetInUseCount(), 0u);
    // Exactly one spare texture is expected, so the pool must have no other free texture when this
    // test starts.
    EXPECT_EQ(TempRenderTexturePool::Instance().GetFreeCount(), 1u);

    // Without the device's depth textures nothing extra is drawn.
    GraphicsCapsInstance().hasDepthTextures = false;
    s_Targets.clear();
    ASSERT_TRUE(StandaloneRenderCamera(device, *camera));
    ASSERT_EQ(s_Targets.size(), 1u);
    EXPECT_EQ(s_Targets[0].event, kCameraEventBeforeForwardOpaque);
}

namespace
{
// Cameras a walk rendered, in order, and an action run as the first of them renders.
std::vector<Camera*> s_Rendered;
// A plain function pointer, so only lambdas without captures fit. What an action needs has to be
// reachable at file level.
void (*s_DuringRender)() = nullptr;
// Records the camera before running the action, so the camera being rendered is listed even when
// the action changes the set of cameras.
void RecordRender(Camera& camera)
{
    s_Rendered.push_back(&camera);
    if (void (*action)() = s_DuringRender)
    {
        // Cleared before the call so the action runs once, during the first camera of the walk,
        // and not again for the cameras after it.
        s_DuringRender = nullptr;
        action();
    }
}

// Adds a record of rendered cameras, in draw order, on top of the target recording, which stays
// registered too.
class CameraRegistryTest : public CameraTargetTest
{
protected:
    void SetUp() override
    {
        CameraTargetTest::SetUp();
        s_Rendered.clear();
        // An action that was set but never reached by a render would otherwise run in the next
        // test.
        s_DuringRender = nullptr;
        GetCameraCallbackLists().beforeCameraRender.Register(&RecordRender);
    }
    void TearDown() override
    {
        GetCameraCallbackLists().beforeCameraRender.Unregister(&RecordRender);
        CameraTargetTest::TearDown();
    }
    // Counts occurrences instead of testing for presence, so a camera listed twice fails a
    // comparison with 1.
    static size_t Count(const dynamic_array<int32_t>& ids, const Camera* camera)
    {
        return size_t(std::count(ids.begin(), ids.end(), camera->GetInstanceID()));
    }
};
// The camera the actions work on. It is at file level because lambdas without captures cannot
// reach a test's locals.
Camera* s_Other;
}  // namespace

// The camera's id moves between the on-screen and off-screen lists as soon as the target texture
// is assigned or cleared, without a render in between.
TEST_F(CameraRegistryTest, ATargetTextureMovesACameraOffScreenAndBack)
{
    Camera* a = OrthoCamera(0.0f);
    Camera* b = OrthoCamera(1.0f);
    CameraRegistry& registry = GetCameraRegistry();
    EXPECT_EQ(1u, Count(registry.GetOnscreenCameraIDs(), a));
    a->AssignTargetTexture(NewTexture(32, 32));
    EXPECT_EQ(0u, Count(registry.GetOnscreenCameraIDs(), a));
    EXPECT_EQ(1u, Count(registry.GetOffscreenCameraIDs(), a));
    // Screen cameras are listed first, whatever their depth.
    ASSERT_EQ(2u, GetRegisteredCameras().size());
    EXPECT_EQ(b, GetRegisteredCameras()[0]);
    EXPECT_EQ(a, GetRegisteredCameras()[1]);
    // The texture camera draws before the screen's.
    RenderCamerasForDisplay(device, 0);
    // Draw order is the reverse of the list order above: the list has b then a, the walk draws a
    // then b.
    EXPECT_EQ((std::vector<Camera*>{a, b}), s_Rendered);
    a->AssignTargetTexture(nullptr);
    EXPECT_EQ(1u, Count(registry.GetOnscreenCameraIDs(), a));
    EXPECT_EQ(0u, Count(registry.GetOffscreenCameraIDs(), a));
}

// Even a camera aimed at display 1 is not drawn when that display is walked, and the device is not
// cleared either.
TEST_F(CameraRegistryTest, DisplayOneDrawsNothing)
{
    Camera* a = OrthoCamera(0.0f);
    a->AssignTargetDisplay(1);
    OrthoCamera(1.0f)->AssignTargetTexture(NewTexture(32, 32));
    RenderCamerasForDisplay(device, 1);
    EXPECT_TRUE(s_Rendered.empty());
    EXPECT_EQ(0, device.clears);
    // Display 0 draws its texture camera but not the camera aimed at display 1.
    RenderCamerasForDisplay(device, 0);
    EXPECT_EQ(1u, s_Rendered.size());
}

// Changes the camera set from inside a walk in three ways. Camera a has the lower depth, so it
// renders first and the action always runs before s_Other's turn.
TEST_F(CameraRegistryTest, CamerasEnabledOrDisabledWhileRenderingWaitForTheWalkToEnd)
{
    Camera* a = OrthoCamera(0.0f);
    s_Other = OrthoCamera(1.0f);
    s_Other->SetEnabled(false);
    // Enabled during the walk: not drawn in it, listed after it.
    s_DuringRender = [] { s_Other->SetEnabled(true); };
    RenderCamerasForDisplay(device, 0);
    EXPECT_EQ((std::vector<Camera*>{a}), s_Rendered);
    EXPECT_EQ(1u, Count(GetCameraRegistry().GetOnscreenCameraIDs(), s_Other));
    // Additions made during the walk wait in a pending list, which must be empty again once the
    // walk has ended.
    EXPECT_EQ(0u, GetCameraRegistry().GetPendingAddCount());

    // Disabled and enabled again during the walk: one entry afterwards.
    s_Rendered.clear();
    // Unlike a camera newly enabled during the walk, this one was already listed when the walk
    // began, so it is still drawn in it, and once only.
    s_DuringRender = [] {
        s_Other->SetEnabled(false);
        s_Other->SetEnabled(true);
    };
    RenderCamerasForDisplay(device, 0);
    EXPECT_EQ((std::vector<Camera*>{a, s_Other}), s_Rendered);
    EXPECT_EQ(1u, Count(GetCameraRegistry().GetOnscreenCameraIDs(), s_Other));

    // Destroyed while another renders: never drawn, gone afterwards.
    s_Rendered.clear();
    // The action destroys this object itself, so the fixture's list must not keep a pointer to it.
    m_GameObjects.erase(std::find(m_GameObjects.begin(), m_GameObjects.end(), s_Other->GetGameObject()));
    s_DuringRender = [] { DestroyGameObjectHierarchy(*s_Other->GetGameObject()); };
    // Read before the walk, because the camera no longer exists when its id is looked up
    // afterwards.
    const int32_t id = s_Other->GetInstanceID();
    RenderCamerasForDisplay(device, 0);
    EXPECT_EQ((std::vector<Camera*>{a}), s_Rendered);
    const dynamic_array<int32_t>& ids = GetCameraRegistry().GetOnscreenCameraIDs();
    EXPECT_EQ(0, std::count(ids.begin(), ids.end(), id));
}

// Disabling the current camera b passes the role to a, the remaining on-screen camera. Disabling a
// as well leaves none, and the current camera becomes null.
TEST_F(CameraRegistryTest, RemovingTheCurrentCameraMakesTheFirstOnScreenOneCurrent)
{
    Camera* a = OrthoCamera(0.0f);
    Camera* b = OrthoCamera(1.0f);
    SetCurrentCamera(b, nullptr);
    b->SetEnabled(false);
    EXPECT_EQ(a, GetCurrentCamera());
    a->SetEnabled(false);
    EXPECT_EQ(nullptr, GetCurrentCamera());
}

// Checks ownership through the pool's in-use count: it rises by two with the two acquired maps,
// falls to one above the start when the duplicate is refused, and returns to the start after
// Clear.
TEST_F(CameraTargetTest, TheShadowCacheKeepsTheFirstEntryAndGivesBackWhatItHolds)
{
    TempRenderTexturePool& pool = TempRenderTexturePool::Instance();
    // Counts are compared with this starting value, so textures already in use do not disturb the
    // test.
    const size_t inUse = pool.GetInUseCount();
    {
        CameraShadowCache cache;
        CachedLightShadow first;
        first.shadowMap = pool.Acquire(64, 64, 1, kRTFormatARGB32);
        ASSERT_NE(nullptr, first.shadowMap);
        // A marker that tells the two entries apart: finding 1 under key 7 proves the first entry
        // survived, while 2 would mean it was overwritten.
        first.firstValue = 1;
        cache.Insert(first, 7);
        // The same light again: the first entry stays, and the second's texture (owned by nobody) goes back.
        CachedLightShadow second;
        second.shadowMap = pool.Acquire(64, 64, 1, kRTFormatARGB32);
        second.firstValue = 2;
        cache.Insert(second, 7);
        ASSERT_NE(nullptr, cache.Find(7));
        EXPECT_EQ(1, cache.Find(7)->firstValue);
        EXPECT_EQ(nullptr, cache.Find(8));
        EXPECT_EQ(inUse + 1, pool.GetInUseCount());
        cache.Clear();
        EXPECT_EQ(inUse, pool.GetInUseCount());
        EXPECT_EQ(0u, cache.Size());
        // Entries without shadow maps: nothing goes back, the cache empties.
        const size_t free = pool.GetFreeCount();
        cache.Insert(CachedLightShadow(), 3);
        cache.Insert(CachedLightShadow(), 1);
        cache.Clear();
        EXPECT_EQ(free, pool.GetFreeCount());
        EXPECT_EQ(0u, cache.Size());
    }
    // Checked again after the cache is destroyed, so its destructor must neither keep a texture
    // nor give one back twice.
    EXPECT_EQ(inUse, pool.GetInUseCount());
}

namespace
{
// A shadow pass as the lighting module draws one: a light's map once per camera render, kept in the camera's cache.
int s_ShadowMapsDrawn = 0;
// Draws only on a cache miss, so s_ShadowMapsDrawn counts how often the cache had lost the map.
// Insert hands the texture to the cache, which returns it to the pool when cleared.
void DrawCachedShadowMap(GfxDevice&, Camera& camera, const CullResults&)
{
    if (camera.GetShadowCache().Find(5) != nullptr)
        return;
    CachedLightShadow record;
    record.shadowMap = TempRenderTexturePool::Instance().Acquire(32, 32, 1, kRTFormatDepth);
    camera.GetShadowCache().Insert(record, 5);
    ++s_ShadowMapsDrawn;
}
}  // namespace

// A camera's render ends with its shadow maps back in the pool; while it renders stereo the second eye finds the
// first eye's maps, and they go back only when the stereo render clears the cache.
TEST_F(CameraTargetTest, TheCamerasShadowMapsLastItsRenderOrBothEyes)
{
    NewRenderer(Vector3f(0, 0, 0), 0);
    Camera* camera = OrthoCamera(0.0f);
    CallbackList<GfxDevice&, Camera&, const CullResults&>& list = GetCameraCallbackLists().renderShadowMaps;
    list.Register(&DrawCachedShadowMap);
    // Unregisters in its destructor, because a failed ASSERT returns from the test at once and
    // would skip a plain call at the end.
    struct Unregistered
    {
        CallbackList<GfxDevice&, Camera&, const CullResults&>& list;
        ~Unregistered() { list.Unregister(&DrawCachedShadowMap); }
    } unregistered{list};
    TempRenderTexturePool& pool = TempRenderTexturePool::Instance();
    const size_t inUse = pool.GetInUseCount();
    s_ShadowMapsDrawn = 0;
    for (int frame = 0; frame < 2; ++frame)
    {
        ASSERT_TRUE(StandaloneRenderCamera(device, *camera));
        // The count goes 1, then 2: the first render emptied the cache at its end, so the second
        // finds nothing under key 5 and draws again.
        EXPECT_EQ(s_ShadowMapsDrawn, frame + 1) << "a new map in each render";
        EXPECT_EQ(camera->GetShadowCache().Size(), 0u);
        EXPECT_EQ(pool.GetInUseCount(), inUse);
    }
    s_ShadowMapsDrawn = 0;
    // With the flag set, the end of a render leaves the cache alone. Two renders therefore draw
    // one map and leave one entry and one pool texture held.
    camera->SetIsRenderingStereo(true);
    ASSERT_TRUE(StandaloneRenderCamera(device, *camera));
    ASSERT_TRUE(StandaloneRenderCamera(device, *camera));
    EXPECT_EQ(s_ShadowMapsDrawn, 1) << "the second eye draws with the first eye's map";
    EXPECT_EQ(camera->GetShadowCache().Size(), 1u);
    EXPECT_EQ(pool.GetInUseCount(), inUse + 1);
    camera->SetIsRenderingStereo(false);
    // No further render follows to empty the cache, so the test clears it itself to bring the pool
    // back to its starting count.
    camera->GetShadowCache().Clear();
    EXPECT_EQ(pool.GetInUseCount(), inUse);
}

namespace
{
// The answer ShadowedMainLight gives for any camera and cull results, so a test can switch the
// shadowed light on and off without creating one.
bool s_MainLightShadowed = false;
bool ShadowedMainLight(const Camera&, const CullResults&)
{
    return s_MainLightShadowed;
}
}  // namespace

// A forward camera that asks for no depth texture still draws one when its shadowed main light is gathered into the
// screen, and only then: cascades in the tier, the screen-space-shadows shader on and a visible shadowed main light.
TEST_F(CameraTargetTest, AShadowedMainLightGivesAForwardCameraItsDepthTexture)
{
    GraphicsSettings* settings = static_cast<GraphicsSettings*>(
        Object::Produce(GraphicsSettings::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    m_Objects.push_back(settings);
    SetGameManagerInSlot(kGraphicsSettingsSlot, settings);
    // Its destructor runs when the test body ends, including after a failed ASSERT and before the
    // fixture's TearDown, so neither the settings slot nor the query outlives this test.
    struct SlotEmptied
    {
        ~SlotEmptied()
        {
            SetGameManagerInSlot(kGraphicsSettingsSlot, nullptr);
            SetShadowedMainLightQuery(nullptr);
        }
    } emptied;
    SetShadowedMainLightQuery(&ShadowedMainLight);
    Camera* camera = OrthoCamera(0.0f);
    struct Case
    {
        const char* name;
        bool cascades;
        int32_t screenSpaceShadowsMode;
        bool shadowed;
        int32_t path;
        uint32_t expected;
    };
    // The first row meets all conditions, and the next three each take one away and expect 0. The
    // last row shows that the vertex lit path gets the depth texture under the same conditions.
    const Case cases[] = {
        {"all three", true, 1, true, kRenderPathForward, kDepthTextureModeDepth},
        {"no cascades", false, 1, true, kRenderPathForward, 0},
        {"the shader off", true, 0, true, kRenderPathForward, 0},
        {"no shadowed main light", true, 1, false, kRenderPathForward, 0},
        {"vertex lit", true, 1, true, kRenderPathVertexLit, kDepthTextureModeDepth},
    };
    CullResults results;
    for (const Case& c : cases)
    {
        // Written to all tiers so the result does not depend on which tier is active.
        for (int tier = 0; tier < GraphicsSettings::kTierCount; ++tier)
            settings->GetTierSettings(tier).useCascadedShadowMaps = c.cascades;
        settings->GetBuiltinShaderSettings(kBuiltinShaderScreenSpaceShadows).m_Mode = c.screenSpaceShadowsMode;
        s_MainLightShadowed = c.shadowed;
        camera->AssignRenderingPath(c.path);
        EXPECT_EQ(WantedDepthTextureBits(*camera, &results), c.expected) << c.name;
        // Without the cull results (nothing known of the lights) only the camera's own mode counts.
        EXPECT_EQ(WantedDepthTextureBits(*camera), 0u) << c.name;
    }

    // Rendered: the depth texture's events run before the opaque pass with the camera's mode still 0.
    camera->AssignRenderingPath(kRenderPathForward);
    // Sets the conditions again instead of relying on what the last table row left behind, so rows
    // can be added or reordered without affecting the render below.
    for (int tier = 0; tier < GraphicsSettings::kTierCount; ++tier)
        settings->GetTierSettings(tier).useCascadedShadowMaps = true;
    settings->GetBuiltinShaderSettings(kBuiltinShaderScreenSpaceShadows).m_Mode = 1;
    s_MainLightShadowed = true;
    s_Targets.clear();
    ASSERT_TRUE(StandaloneRenderCamera(device, *camera));
    ASSERT_EQ(s_Targets.size(), 3u);
    EXPECT_EQ(s_Targets[0].event, kCameraEventBeforeDepthTexture);
    EXPECT_EQ(s_Targets[2].event, kCameraEventBeforeForwardOpaque);
    // The need for depth is worked out for the render and not written back, so the camera's own
    // mode stays as the user set it.
    EXPECT_EQ(camera->GetDepthTextureMode(), 0u);
    s_MainLightShadowed = false;
    s_Targets.clear();
    ASSERT_TRUE(StandaloneRenderCamera(device, *camera));
    // With the light's shadow gone, the two depth-texture events disappear and the opaque pass is
    // the single entry left.
    ASSERT_EQ(s_Targets.size(), 1u);
}
