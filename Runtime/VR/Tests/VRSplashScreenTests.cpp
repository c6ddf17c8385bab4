// The VR splash over a recorded scene and a test clock: the picture's quad, the timing of the show, the fade and the
// first scene's load, the quit key and a device that shows the picture itself.
#include <cmath>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Runtime/VR/Tests/VRTestSupport.h"
#include "Runtime/VR/CardboardIntegration.h"
#include "Runtime/VR/VRSplashScreen.h"

namespace
{
// What the splash did to the scene, and what the scene answers.
struct FakeScene
{
    // The clock stands still unless a test moves it. Starting at 10 rather than 0 shows that
    // deadlines are counted from the splash's start: a 4.5 s show ends at 14.5.
    double now = 10.0;
    // Picture ids, where 0 means there is none. The width and height below answer for whichever of
    // the two is asked about.
    int32_t configured = 0;
    int32_t builtin = 0;
    int width = 0, height = 0;
    bool escape = false;
    bool quit = false;
    // Answers to the splash's polling of the background load: ready means it could activate, done
    // means it has finished. The two flags after them record what the splash did in return.
    bool ready = false;
    bool done = false;
    bool allowed = false;
    bool released = false;
    int loadsStarted = 0;
    int loadsNow = 0;
    int32_t quadTexture = 0;
    float quadScale[3] = {0.0f, 0.0f, 0.0f};
    float quadPosition[3] = {0.0f, 0.0f, 0.0f};
    // No real colour has negative components, so a value of -1 shows that the splash has not set
    // this one yet, which a default of 0 could not tell from transparent black.
    float quadColor[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    float background[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    int targetEye = 3;
    bool rootActive = true;
    float cameraRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float rootPosition[3] = {0.0f, 0.0f, 0.0f};
    float rootRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

// The hooks below capture nothing and reach the scene through this one static object, so it has to
// be reset for each test.
FakeScene& Scene()
{
    static FakeScene scene;
    return scene;
}

// Non-zero ids, because the tests read a camera or root of 0 as already destroyed.
const int32_t kCamera = 101;
const int32_t kRoot = 102;
const int32_t kOperationTag = 7;
// The load operation is an opaque handle to the splash. The tag's address gives a recognisable
// non-null pointer, and the cast only fits it to void*; nothing here reads or writes through it.
void* const kOperation = const_cast<int32_t*>(&kOperationTag);

void Copy(const float* from, float* to, int count)
{
    for (int i = 0; i < count; ++i)
        to[i] = from[i];
}

void InstallFakeScene()
{
    // Scene and hooks both return to their defaults first, so nothing an earlier test changed can
    // leak into this one.
    Scene() = FakeScene();
    VRSplashHooks& hooks = GetVRSplashHooks();
    hooks = VRSplashHooks();
    hooks.now = [] { return Scene().now; };
    hooks.configuredPicture = [] { return Scene().configured; };
    hooks.builtinPicture = [] { return Scene().builtin; };
    hooks.pictureSize = [](int32_t id, int* w, int* h) {
        // Zero is refused first because an unset configured or built-in id is zero as well and
        // would otherwise match. An id that is neither picture fails too, which is how a missing
        // texture is played.
        if (id == 0 || (id != Scene().configured && id != Scene().builtin))
            return false;
        *w = Scene().width;
        *h = Scene().height;
        return true;
    };
    hooks.createCamera = [](const float*, const float* color) {
        Copy(color, Scene().background, 4);
        return kCamera;
    };
    hooks.createRoot = [](const float*) { return kRoot; };
    hooks.setCameraTargetEye = [](int32_t, int eye) { Scene().targetEye = eye; };
    hooks.setCameraBackground = [](int32_t, const float* color) { Copy(color, Scene().background, 4); };
    // The quad has to hang under the root: following the head and hiding the picture are both done
    // by changing the root alone.
    hooks.buildQuad = [](int32_t parent, int32_t texture, const float* position, const float* scale) {
        EXPECT_EQ(kRoot, parent);
        Scene().quadTexture = texture;
        Copy(position, Scene().quadPosition, 3);
        Copy(scale, Scene().quadScale, 3);
    };
    hooks.setQuadColor = [](const float* color) { Copy(color, Scene().quadColor, 4); };
    hooks.getWorldPose = [](int32_t object, float* position, float* rotation) {
        // The root answers with the pose the splash last gave it; other objects sit at the origin
        // and carry the head's rotation. The temporary vector lives until the end of the full
        // expression, so its data is valid during the copy.
        Copy(object == kRoot ? Scene().rootPosition : std::vector<float>(3, 0.0f).data(), position, 3);
        Copy(object == kRoot ? Scene().rootRotation : Scene().cameraRotation, rotation, 4);
        return object == kRoot || object == kCamera;
    };
    // The pose is stored as the root's world pose too, since the fake root has no parent that
    // could make the two differ.
    hooks.setLocalPose = [](int32_t object, const float* position, const float* rotation) {
        EXPECT_EQ(kRoot, object);
        Copy(position, Scene().rootPosition, 3);
        Copy(rotation, Scene().rootRotation, 4);
    };
    hooks.setActive = [](int32_t object, bool active) {
        EXPECT_EQ(kRoot, object);
        Scene().rootActive = active;
    };
    // These two belong to the device hooks, not the splash hooks, so they are restored by
    // vrtest::Scope.
    GetVRDeviceHooks().getKey = [](int32_t code) { return code == 27 && Scene().escape; };
    GetVRDeviceHooks().requestQuit = [] { Scene().quit = true; };
    hooks.startBackgroundLoad = [] {
        ++Scene().loadsStarted;
        return kOperation;
    };
    hooks.loadReadyToActivate = [](void*) { return Scene().ready; };
    hooks.loadDone = [](void*) { return Scene().done; };
    hooks.allowActivation = [](void*, bool allow) { Scene().allowed = allow; };
    // Counts as released only when the splash hands back the very handle that startBackgroundLoad
    // returned.
    hooks.releaseLoad = [](void* operation) { Scene().released = operation == kOperation; };
    hooks.loadFirstSceneNow = [] { ++Scene().loadsNow; };
}

// The VR scope with a device and the fake scene; the hooks go back at the end.
class SplashScope
{
public:
    // The member scope is constructed before this body runs. That order matters: its constructor
    // replaces the device hooks and would wipe the key and quit hooks installed here.
    SplashScope() : scope({"hmd"}) { InstallFakeScene(); }
    // This body runs before the member scope is destroyed, so the scope shuts its device down with
    // the default splash hooks already back.
    ~SplashScope() { GetVRSplashHooks() = VRSplashHooks(); }
    // Call it once per scope. Each call makes a new current device, and the scope deletes only the
    // current one at its end; later uses should go through the returned reference or
    // GetVRDeviceInstance().
    VRDevice& Device(uint8_t splashMode = 0)
    {
        VRDeviceDefinition definition = vrtest::MakeDefinition("hmd");
        definition.splashMode = splashMode;
        return scope.Activated(definition);
    }
    vrtest::Scope scope;
};

bool s_NativeOverlay = false;
// Returning true tells the splash that the device shows the picture itself. The answer also needs
// a positive width, so a picture without a size is not claimed.
bool ShowOverlay(void*, const float*, const float* size, float)
{
    return s_NativeOverlay && size[0] > 0.0f;
}
}  // namespace

TEST(VRSplashScreen, TheQuadIsOneAlongThePicturesLongerSide)
{
    struct Case
    {
        int width, height;
        float scale, quadWidth, quadHeight;
    };
    // The longer side becomes 1 and the other keeps the ratio, then both are scaled: 512 by 256
    // gives 1 by 256 / 512 = 0.5, and at scale 2 it gives 2 by 1. The last row has a zero height
    // and must fall back to a square instead of dividing by it.
    const Case cases[] = {{512, 256, 1.0f, 1.0f, 0.5f}, {256, 512, 1.0f, 0.5f, 1.0f}, {300, 300, 1.0f, 1.0f, 1.0f}, {512, 256, 2.0f, 2.0f, 1.0f},
                          {64, 0, 1.0f, 1.0f, 1.0f}};
    for (const Case& c : cases)
    {
        float w = 0.0f, h = 0.0f;
        VRSplashQuadSize(c.width, c.height, c.scale, w, h);
        EXPECT_FLOAT_EQ(c.quadWidth, w) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(c.quadHeight, h) << c.width << "x" << c.height;
    }
}

TEST(VRSplashScreen, OnlyAConfiguredPictureShowsTheSplashAndTheBuiltInOneTakesAMissingPicture)
{
    SplashScope splash;
    VRDevice& device = splash.Device();
    EXPECT_FALSE(device.ShouldShowSplashScreen());
    // The id alone decides: the picture's size is still 0 by 0 here and the splash is wanted all
    // the same.
    Scene().configured = 55;
    EXPECT_TRUE(device.ShouldShowSplashScreen());

    // The configured id does not resolve to a texture: the built-in picture stands in, at distance 1 ahead.
    Scene().configured = 0;
    Scene().builtin = 66;
    Scene().width = 512;
    Scene().height = 256;
    device.CreateSplashScreen();
    ASSERT_TRUE(device.HasSplashScreen());
    EXPECT_TRUE(device.GetSplashScreen()->Update());
    EXPECT_EQ(66, Scene().quadTexture);
    EXPECT_FLOAT_EQ(1.0f, Scene().quadScale[0]);
    EXPECT_FLOAT_EQ(0.5f, Scene().quadScale[1]);
    EXPECT_FLOAT_EQ(1.0f, Scene().quadPosition[2]);
    // The quad's vertex alpha is 0.5 at full opacity; the fade test counts down from the same
    // value.
    EXPECT_FLOAT_EQ(0.5f, Scene().quadColor[3]);
}

TEST(VRSplashScreen, DefaultParametersFlipTheDefinitionsModeAndUseTheGreyRoom)
{
    SplashScope splash;
    // The definition's mode 0 comes out as 1 in the parameters. The next line asks the current
    // device rather than calling Device() a second time, which would make another one.
    EXPECT_EQ(1, splash.Device(0).DefaultSplashParameters().mode);
    const VRSplashParameters parameters = GetVRDeviceInstance()->DefaultSplashParameters();
    EXPECT_TRUE(parameters.loadInBackground);
    EXPECT_FLOAT_EQ(4.5f, parameters.duration);
    EXPECT_FLOAT_EQ(0.0f, parameters.fadeDuration);
    EXPECT_FLOAT_EQ(77.0f / 255.0f, parameters.backgroundColor[0]);
    EXPECT_FALSE(parameters.escapeQuits);

    // Without a configured picture the camera clears to the grey; with one, to transparent black.
    { VRSplashScreen grey(*GetVRDeviceInstance(), parameters); }
    EXPECT_FLOAT_EQ(77.0f / 255.0f, Scene().background[1]);
    // The picture must be set before the splash is built, because the background is chosen during
    // construction: neither of these two splashes is ever updated.
    Scene().configured = 55;
    { VRSplashScreen clear(*GetVRDeviceInstance(), parameters); }
    EXPECT_FLOAT_EQ(0.0f, Scene().background[1]);
    EXPECT_FLOAT_EQ(0.0f, Scene().background[3]);
}

// duration 4.5 and fade 1.5: full opacity for 3 s, 1.5 s of fade, then the background load may activate and the
// splash ends once it is done.
TEST(VRSplashScreen, FullFadeThenTheFirstSceneOnTheTestClock)
{
    SplashScope splash;
    VRDevice& device = splash.Device();
    Scene().configured = 55;
    Scene().width = Scene().height = 128;
    VRSplashParameters parameters;
    parameters.duration = 4.5f;
    parameters.fadeDuration = 1.5f;
    VRSplashScreen screen(device, parameters);

    EXPECT_TRUE(screen.Update());
    EXPECT_EQ(1, Scene().loadsStarted);
    // The first Update starts the clock at 10. The fade is part of the duration, so the picture is
    // solid until 10 + 4.5 - 1.5 = 13 and gone at 10 + 4.5 = 14.5.
    EXPECT_DOUBLE_EQ(13.0, screen.GetShowUntil());
    EXPECT_DOUBLE_EQ(14.5, screen.GetFadeEnd());

    struct Step
    {
        double now;
        float quadAlpha;  // vertex colour after this frame
        bool rootActive;
    };
    // The load is ready from here on but not done, so the steps depend on the clock alone and the
    // splash still has a reason to stay alive after the fade.
    Scene().ready = true;
    // At 13.75 half of the fade has passed: 0.5 * (1 - 0.75 / 1.5) = 0.25. At 14.5 the alpha is 0
    // while the root is still active; the root is switched off by the update after that.
    const Step steps[] = {{12.9, 0.5f, true}, {13.0, 0.5f, true}, {13.75, 0.25f, true}, {14.5, 0.0f, true}, {14.6, 0.0f, false}};
    for (const Step& step : steps)
    {
        Scene().now = step.now;
        EXPECT_TRUE(screen.Update()) << step.now;
        EXPECT_NEAR(step.quadAlpha, Scene().quadColor[3], 1e-5f) << step.now;
        EXPECT_EQ(step.rootActive, Scene().rootActive) << step.now;
    }
    // Permission to activate comes once the picture is hidden, but the handle and the camera are
    // kept until the load reports that it is done.
    EXPECT_TRUE(Scene().allowed);
    EXPECT_FALSE(Scene().released);
    EXPECT_NE(0, screen.GetCamera());

    Scene().done = true;
    Scene().now = 14.7;
    // False means the splash has ended: in this same update it releases the load and gives up its
    // camera and root. A later Update must keep answering false.
    EXPECT_FALSE(screen.Update());
    EXPECT_TRUE(Scene().released);
    EXPECT_EQ(0, screen.GetCamera());
    EXPECT_EQ(0, screen.GetRoot());
    // The background load already brought the first scene in, so the immediate load must not run
    // as well.
    EXPECT_EQ(0, Scene().loadsNow);
    EXPECT_FALSE(screen.Update());
}

TEST(VRSplashScreen, ALoadThatNeverBecomesReadyKeepsThePictureUp)
{
    SplashScope splash;
    VRSplashScreen screen(splash.Device(), VRSplashParameters());
    EXPECT_TRUE(screen.Update());
    // All three times lie far beyond the end at 14.5. With ready still false the splash has to
    // keep waiting rather than time out, or the viewer would be left without a picture while the
    // scene is loading.
    for (double now : {20.0, 100.0, 1000.0})
    {
        Scene().now = now;
        EXPECT_TRUE(screen.Update());
    }
    EXPECT_TRUE(Scene().rootActive);
    EXPECT_FALSE(Scene().allowed);
}

TEST(VRSplashScreen, WithoutFadeOrBackgroundLoadThePictureGoesAtOnceAndTheSceneLoadsNow)
{
    SplashScope splash;
    VRSplashParameters parameters;
    parameters.loadInBackground = false;
    VRSplashScreen screen(splash.Device(), parameters);
    EXPECT_TRUE(screen.Update());
    EXPECT_EQ(0, Scene().loadsStarted);
    // Just short of 10 + 4.5, the picture still holds and nothing has been loaded.
    Scene().now = 14.49;
    EXPECT_TRUE(screen.Update());
    EXPECT_EQ(0, Scene().loadsNow);
    // With no fade the deadline itself already counts as over: one update hides the root, loads
    // the scene and ends the splash.
    Scene().now = 14.5;
    EXPECT_FALSE(screen.Update());
    EXPECT_FALSE(Scene().rootActive);
    EXPECT_EQ(1, Scene().loadsNow);
}

TEST(VRSplashScreen, EscapeHeldAtStartQuitsAndTheDeviceDropsTheSplash)
{
    SplashScope splash;
    VRDevice& device = splash.Device();
    device.SetSplashFactory([](VRDevice& owner) -> VRSplashScreen* {
        VRSplashParameters parameters;
        parameters.escapeQuits = true;
        return VELMO_NEW(VRSplashScreen, kMemVR)(owner, parameters);
    });
    // The key is down before the first update, so the quit has to be noticed before the background
    // load starts; the zero count of loads below checks that order.
    Scene().escape = true;
    device.CreateSplashScreen();
    ASSERT_TRUE(device.HasSplashScreen());
    device.UpdateSplashScreen();
    EXPECT_TRUE(Scene().quit);
    EXPECT_FALSE(device.HasSplashScreen());
    EXPECT_EQ(0, Scene().loadsStarted);

    // The default splash ignores the key.
    device.SetSplashFactory(nullptr);
    // Just the quit flag is cleared. Escape is still held, so the splash made without a factory
    // really does see the key and leaves it alone.
    Scene().quit = false;
    device.CreateSplashScreen();
    device.UpdateSplashScreen();
    EXPECT_FALSE(Scene().quit);
    EXPECT_TRUE(device.HasSplashScreen());
}

TEST(VRSplashScreen, ADeviceShowingTheOverlayItselfGetsAHalfWidthQuadAndACameraOfNoEye)
{
    SplashScope splash;
    // Has to sit between the two: the scope's constructor clears the setup, and Device() copies it
    // into the configuration.
    vrtest::Setup().showOverlay = &ShowOverlay;
    VRDevice& device = splash.Device();
    Scene().configured = 55;
    Scene().width = 512;
    Scene().height = 256;
    for (bool native : {false, true})
    {
        s_NativeOverlay = native;
        // Put back to 3 for each pass, so that a 3 afterwards means the splash left the camera's
        // eye alone.
        Scene().targetEye = 3;
        VRSplashScreen screen(device, VRSplashParameters());
        // Called directly instead of through Update, which keeps the timers and the load out of
        // this test.
        screen.ShowPicture(0, 1.0f);
        // The 512 by 256 picture normally gives a quad of 1 by 0.5. When the device shows the
        // overlay only the width is halved, making it 0.5 by 0.5, and the camera renders to no
        // eye.
        EXPECT_FLOAT_EQ(native ? 0.5f : 1.0f, Scene().quadScale[0]);
        EXPECT_FLOAT_EQ(0.5f, Scene().quadScale[1]);
        EXPECT_EQ(native ? 0 : 3, Scene().targetEye);
    }
    s_NativeOverlay = false;
}

TEST(VRSplashScreen, AMissingPictureShowsNothingButTheTimersAndTheLoadRun)
{
    SplashScope splash;
    VRSplashScreen screen(splash.Device(), VRSplashParameters());
    EXPECT_TRUE(screen.Update());
    EXPECT_EQ(0, Scene().quadTexture);
    EXPECT_EQ(1, Scene().loadsStarted);
    // With both answers true, the single update at 14.5 can go from the end of the show through
    // activation to the release of the load and return false.
    Scene().ready = Scene().done = true;
    Scene().now = 14.5;
    EXPECT_FALSE(screen.Update());
    EXPECT_TRUE(Scene().released);
}

// A head turned 90 degrees about y: the picture starts at the head's forward, then a turn beyond the dead zone makes
// it follow slowly (never more than 5% of the way per step); roll never reaches the picture.
TEST(VRSplashScreen, ThePictureFollowsTheHeadSlowlyWithoutRoll)
{
    SplashScope splash;
    VRSplashParameters parameters;
    // Mode 1 makes the picture follow the head; mode 0 leaves it fixed in the world.
    parameters.mode = 1;
    parameters.distance = 2.0f;
    VRSplashScreen screen(splash.Device(), parameters);
    // A quaternion holds the sine and cosine of half the angle, and for 90 degrees both are the
    // square root of 0.5. The turn takes forward from +z to +x, so at distance 2 the root starts
    // at x = 2 and z = 0.
    const float s = std::sqrt(0.5f);
    const float yawRight[4] = {0.0f, s, 0.0f, s};
    Copy(yawRight, Scene().cameraRotation, 4);
    EXPECT_TRUE(screen.Update());
    EXPECT_NEAR(2.0f, Scene().rootPosition[0], 1e-4f);
    EXPECT_NEAR(0.0f, Scene().rootPosition[2], 1e-4f);

    // Head back to forward with a roll: the root moves only a little towards it.
    const float rolled[4] = {0.0f, 0.0f, std::sin(0.3f), std::cos(0.3f)};
    Copy(rolled, Scene().cameraRotation, 4);
    for (double now : {10.5, 11.0})
    {
        Scene().now = now;
        EXPECT_TRUE(screen.Update());
    }
    // Below 2 shows that the root has started to move, above 1.9 that it did not jump to the new
    // direction.
    EXPECT_GT(Scene().rootPosition[0], 1.9f);
    EXPECT_LT(Scene().rootPosition[0], 2.0f);
    const Quaternionf q(Scene().rootRotation[0], Scene().rootRotation[1], Scene().rootRotation[2], Scene().rootRotation[3]);
    // Without roll the picture's right-hand edge stays level.
    const Vector3f right = RotateVectorByQuat(q, Vector3f(1.0f, 0.0f, 0.0f));
    // The head's roll is 0.6 radians, twice the half angle above. Had the picture taken it over,
    // this y would be about 0.56 instead of 0.
    EXPECT_NEAR(0.0f, right.y, 1e-5f);
}

// A device unloaded while its splash waits must not keep the first scene held back.
TEST(VRSplashScreen, ADeviceGoingMidSplashLetsTheHeldLoadActivate)
{
    SplashScope splash;
    VRDevice& device = splash.Device();
    device.CreateSplashScreen();
    device.UpdateSplashScreen();
    ASSERT_EQ(1, Scene().loadsStarted);
    // The load was started with its activation held back, so from here on only the splash can let
    // the first scene in.
    EXPECT_FALSE(Scene().allowed);
    device.Shutdown();
    EXPECT_FALSE(device.HasSplashScreen());
    // Permission must be given as well as the handle released: releasing alone would leave the
    // load waiting for an approval that no one is left to give.
    EXPECT_TRUE(Scene().allowed);
    EXPECT_TRUE(Scene().released);
}

// The built-in Cardboard device brings its own splash: fixed in the world 2 m ahead, a 1.5 s fade, Escape quits.
TEST(VRSplashScreen, TheCardboardDeviceMakesItsOwnSplash)
{
    SplashScope splash;
    const VRSplashParameters parameters = CardboardSplashParameters();
    EXPECT_EQ(0, parameters.mode);
    EXPECT_FLOAT_EQ(2.0f, parameters.distance);
    EXPECT_FLOAT_EQ(1.5f, parameters.fadeDuration);
    EXPECT_TRUE(parameters.escapeQuits);

    VRDevice& device = splash.Device();
    device.SetSplashFactory(&CreateCardboardSplash);
    // No picture is configured, so the splash falls back to the built-in one and takes its size
    // from there.
    Scene().builtin = 66;
    Scene().width = Scene().height = 64;
    device.CreateSplashScreen();
    device.UpdateSplashScreen();
    EXPECT_FLOAT_EQ(2.0f, Scene().quadPosition[2]);
    // Again 13, from the start at 10 and a fade of 1.5 s that is counted within the show time.
    EXPECT_DOUBLE_EQ(13.0, device.GetSplashScreen()->GetShowUntil());
    // Here the key goes down after the splash has begun, which shows that it is polled in later
    // updates too and not only at the start.
    Scene().escape = true;
    device.UpdateSplashScreen();
    EXPECT_TRUE(Scene().quit);
    EXPECT_FALSE(device.HasSplashScreen());
}
