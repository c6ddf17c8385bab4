// The VR splash: while a device is active at start-up and the player settings name a picture, the picture stands on
// a quad in front of a camera of its own for a fixed time (optionally following the head slowly), fades out, and
// the first scene loads (in the background when asked) before the splash forgets its objects; the first scene's
// load removes them. The scene work goes through `VRSplashHooks` (the camera module installs the engine's), so the
// splash's timing and geometry run alone in tests.
#pragma once
#include <cstdint>
#include "Runtime/Foundation/Math/Quaternion.h"
#include "Runtime/Foundation/Math/Vector3.h"

class VRDevice;

struct VRSplashParameters
{
    int32_t mode = 0;  // 1: the quad follows the head
    bool loadInBackground = true;
    float duration = 4.5f;
    float backgroundColor[4] = {77.0f / 255.0f, 77.0f / 255.0f, 77.0f / 255.0f, 1.0f};
    float distance = 1.0f;
    float cameraPosition[3] = {0.0f, 0.0f, 0.0f};
    float fadeDuration = 0.0f;
    bool escapeQuits = false;
};

// What the splash needs of the engine; objects are game objects by instance id (0 none). Every entry is optional.
struct VRSplashHooks
{
    double (*now)() = nullptr;  // seconds since start-up
    // The texture "m_VirtualRealitySplashScreen" names and the built-in "VelmoSplash-cube.png" (0 unresolved).
    int32_t (*configuredPicture)() = nullptr;
    int32_t (*builtinPicture)() = nullptr;
    // A Texture2D's size by instance id (false when the id is not one) and the handle an overlay takes.
    bool (*pictureSize)(int32_t texture, int* width, int* height) = nullptr;
    void* (*pictureHandle)(int32_t texture) = nullptr;
    // "camera" (Transform, Camera; clear flags solid colour) at a world position, "SplashRootObject" likewise.
    int32_t (*createCamera)(const float* position, const float* backgroundColor) = nullptr;
    int32_t (*createRoot)(const float* position) = nullptr;
    void (*setCameraTargetEye)(int32_t camera, int eye) = nullptr;
    void (*setCameraBackground)(int32_t camera, const float* color) = nullptr;  // clear flags back to solid colour
    // "Quad" under the parent keeping its world position, then the local position and scale given.
    void (*buildQuad)(int32_t parent, int32_t texture, const float* position, const float* scale) = nullptr;
    // Every vertex colour of the mesh of the object named "Quad".
    void (*setQuadColor)(const float* color) = nullptr;
    bool (*getWorldPose)(int32_t object, float* position, float* rotation) = nullptr;
    void (*setLocalPose)(int32_t object, const float* position, const float* rotation) = nullptr;
    void (*setActive)(int32_t object, bool active) = nullptr;
    // The first scene: a background load with activation held, its states, and the load at once.
    void* (*startBackgroundLoad)() = nullptr;
    bool (*loadReadyToActivate)(void* operation) = nullptr;
    bool (*loadDone)(void* operation) = nullptr;
    void (*allowActivation)(void* operation, bool allow) = nullptr;
    void (*releaseLoad)(void* operation) = nullptr;
    void (*loadFirstSceneNow)() = nullptr;
};

VRSplashHooks& GetVRSplashHooks();

// The quad's size for a picture (1 along its longer side) times scale.
void VRSplashQuadSize(int width, int height, float scale, float& outWidth, float& outHeight);

class VRSplashScreen
{
public:
    VRSplashScreen(VRDevice& device, const VRSplashParameters& parameters);
    virtual ~VRSplashScreen() = default;

    // False once the splash is finished.
    bool Update();
    void ShowPicture(int32_t texture, float scale);
    void FollowHead();
    void Fade(float amount);
    void BuildQuad(int32_t parent, int32_t texture, const float* position, const float* scale);
    // The device goes before the splash finished: a held background load may activate on its own (the first scene
    // still comes) and the splash lets go of it.
    void Abandon();

    int32_t GetCamera() const { return m_Camera; }
    int32_t GetRoot() const { return m_Root; }
    bool GetStarted() const { return m_Started; }
    bool GetVisible() const { return m_Visible; }
    double GetShowUntil() const { return m_ShowUntil; }
    double GetFadeEnd() const { return m_FadeEnd; }
    const float* GetBackgroundColor() const { return m_BackgroundColor; }

private:
    double Now() const;
    void Forget();

    VRDevice& m_Device;
    int32_t m_Camera = 0;
    int32_t m_Root = 0;
    void* m_LoadOperation = nullptr;
    bool m_Started = false;
    bool m_Visible = true;
    bool m_LoadInBackground;
    double m_StartTime = 0.0;
    double m_Duration;
    double m_FadeDuration;
    float m_Distance;
    bool m_FollowHead;
    bool m_FollowStarted = false;
    float m_FollowAmount = 0.0f;
    float m_FollowSpeed = 0.0f;
    double m_LastTime = 0.0;
    double m_ShowUntil = 0.0;
    double m_FadeEnd = 0.0;
    float m_BackgroundColor[4];
    bool m_EscapeQuits;
};
