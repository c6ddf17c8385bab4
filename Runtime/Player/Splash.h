// The start-up splash screen: the game's logos one after another (zoom and fade), the engine logo
// below them or alone, and a fade-out of the whole screen while the first scene finishes loading.
#pragma once
#include <cstdint>

// A sprite as the splash reads it: its texture and its rectangle in texels.
struct SplashSprite
{
    void* texture;
    float textureWidth;
    float textureHeight;
    float rect[4];  // x, y, width, height
};

struct SplashLogo
{
    const SplashSprite* sprite;  // may be null (a missing sprite shows nothing for its time)
    float duration;
};

// The splash block of the player settings.
struct SplashSettings
{
    bool showSplashScreen;
    bool showEngineLogo;
    float backgroundColor[4];
    float overlayOpacity;
    int32_t animation;         // 0 none, 1 dolly, 2 custom zoom
    int32_t logoStyle;         // 0 dark on light, 1 light on dark
    float backgroundAnimationZoom;
    float logoAnimationZoom;
    float backgroundLandscapeAspect;
    float backgroundPortraitAspect;
    float backgroundLandscapeUvs[4];
    float backgroundPortraitUvs[4];
    const SplashLogo* logos;
    int32_t logoCount;
    const SplashSprite* backgroundLandscape;
    const SplashSprite* backgroundPortrait;
};

// What drawing the splash needs of the graphics device and the screen.
class SplashRenderer
{
public:
    virtual ~SplashRenderer() {}
    virtual bool VRShowsOwnSplash() { return false; }
    virtual bool IsValidState() { return true; }
    virtual void HandleInvalidState() {}
    virtual bool IsInsideFrame() = 0;
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void Clear(uint32_t flags, const float color[4], float depth, int stencil) = 0;
    virtual void ScreenSize(float* width, float* height) = 0;
    virtual void PushPixelProjection() {}
    virtual void PopPixelProjection() {}
    // One textured quad through the GUI-texture material: (x, y) with (u, v), (x, y + h) with
    // (u, v + vh), (x + w, y + h) with (u + uw, v + vh), (x + w, y) with (u + uw, v); the colour
    // arrives already at half value.
    virtual void DrawTexturedQuad(const float rect[4], void* texture, const float color[4], const float uv[4]) = 0;
    // The built-in white texture.
    virtual void* WhiteTexture() = 0;
};

enum SplashStateValue { kSplashNotStarted = 0, kSplashShowingLogos = 1, kSplashFadingOut = 2, kSplashDone = 3 };

struct SplashState
{
    int32_t state;
    double splashStart;
    double phaseStart;
    double phaseDuration;
    bool held;
    double holdStart;
    float backgroundZoom;
    float logoZoom;
    const SplashSprite* engineLogo;
    float engineLogoAspect;
    float totalDuration;
    bool drawEngineLogoBelow;
    int32_t logoIndex;
    void* currentLogoTexture;
    float currentLogoUV[4];
    float currentLogoAspect;
    float currentLogoColor[4];
};

// The settings and the built-in engine logo ("VelmoSplash-cube.png"; null when the built-in
// resources lack it) the splash reads; both must outlive the splash.
void SetSplashSettings(const SplashSettings* settings, const SplashSprite* engineLogo);
// The clock the splash times itself by (seconds; the player's realtime clock).
void SetSplashClock(double (*now)());
void ResetSplashScreen();
const SplashState& GetSplashState();

bool IsSplashScreenEnabled();
void StartSplashScreen();
void UpdateSplashScreen();
bool IsSplashScreenDone();
bool SplashLogosFinished();
void BeginSplashFadeOut();
void HoldSplashTimer(bool hold);
void DrawSplashForDisplay(SplashRenderer& renderer);
void DrawSplashScreen(SplashRenderer& renderer, bool clearBackground);

// The background colour after the overlay (exposed for its rule's test).
void SplashBackgroundColor(const SplashSettings& settings, float out[4]);
