/*
 * Runs the splash sequence as a small state machine: the logos one after another, a fade-out, then
 * done. The static state holds the current phase with its start and duration, and
 * UpdateSplashScreen moves it on whenever drawing or the done query calls it. Settings and clock
 * have to be set first; without settings, nothing starts or draws. Drawing derives fades and zooms
 * from the clock and the phase times, so frame rate doesn't change their speed.
 */
#include "Runtime/Player/Splash.h"
#include <algorithm>
#include <cmath>

namespace
{
const float kLogoColorLight[4] = {1, 1, 1, 1};
const float kLogoColorDark[4] = {0, 0, 0, 1};
const double kFadeOutSeconds = 0.5;
const double kMinimumLogoSeconds = 2.0;

SplashState s_State = {};
const SplashSettings* s_Settings = nullptr;
const SplashSprite* s_EngineLogoSprite = nullptr;
double (*s_Now)() = nullptr;

// Without a clock, time stands still at 0, and a phase with a positive duration doesn't end by
// itself.
double Now()
{
    return s_Now ? s_Now() : 0.0;
}

float Aspect(const SplashSprite& sprite)
{
    // Width over height; a sprite of zero height counts as square, which avoids the division.
    return sprite.rect[3] != 0 ? sprite.rect[2] / sprite.rect[3] : 1.0f;
}

// Gives offset and size, not two corners, as fractions of the texture: x 64 and width 128 in a
// texture 256 wide give 0.25 and 0.5.
void SpriteUVRect(const SplashSprite& sprite, float out[4])
{
    out[0] = sprite.rect[0] / sprite.textureWidth;
    out[1] = sprite.rect[1] / sprite.textureHeight;
    out[2] = sprite.rect[2] / sprite.textureWidth;
    out[3] = sprite.rect[3] / sprite.textureHeight;
}

// Needs the settings and s_State.engineLogo to be set. A null entry means the logo isn't from the
// list and gets the minimum of 2 seconds.
void ShowEngineLogoAsLogo(const SplashLogo* entry)
{
    s_State.phaseDuration = std::max(entry ? static_cast<double>(entry->duration) : 0.0, kMinimumLogoSeconds);
    s_State.currentLogoAspect = s_State.engineLogoAspect;
    s_State.currentLogoTexture = s_State.engineLogo->texture;
    std::copy(s_Settings->logoStyle != 0 ? kLogoColorLight : kLogoColorDark, (s_Settings->logoStyle != 0 ? kLogoColorLight : kLogoColorDark) + 4,
              s_State.currentLogoColor);
    SpriteUVRect(*s_State.engineLogo, s_State.currentLogoUV);
}

bool ShowSplashLogo(int index)
{
    // False tells the caller that the list has run out: the start then may fall back to the engine
    // logo, and the update begins the fade-out.
    if (index >= s_Settings->logoCount)
    {
        s_State.currentLogoTexture = nullptr;
        return false;
    }
    const SplashLogo& entry = s_Settings->logos[index];
    if (entry.sprite && entry.sprite == s_State.engineLogo)
    {
        ShowEngineLogoAsLogo(&entry);
        return true;
    }
    // An entry without a sprite still takes up its time, at least 2 seconds, but its null texture
    // makes DrawSplashLogo return early.
    if (entry.sprite)
    {
        s_State.currentLogoAspect = Aspect(*entry.sprite);
        s_State.currentLogoTexture = entry.sprite->texture;
        std::copy(kLogoColorLight, kLogoColorLight + 4, s_State.currentLogoColor);
        SpriteUVRect(*entry.sprite, s_State.currentLogoUV);
    }
    else
        s_State.currentLogoTexture = nullptr;
    s_State.phaseDuration = std::max(static_cast<double>(entry.duration), kMinimumLogoSeconds);
    return true;
}

void DrawSplashLogo(SplashRenderer& renderer, const float rect[4], void* texture, const float uv[4], bool zoom, bool topAligned,
                    const float color[4], float aspect, float scale, double now, double start, double end)
{
    if (!texture)
        return;
    // Fades in over the first 0.8 seconds and out over the last 0.8. In a 2-second phase, alpha is
    // 0.5 at 0.4 s, 1 at 1.0 s and 0.25 at 1.8 s; outside the phase it clamps to 0 and nothing is
    // drawn.
    float alpha = static_cast<float>(std::min(end - now, now - start) / 0.8);
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (alpha == 0)
        return;
    float f = scale;
    // The logo grows to its full scale as the end nears: with logoZoom 0.6 and 2 seconds left the
    // factor is 1 / 1.06, about 0.94, and at the end it is 1. A logoZoom of 0 keeps the size
    // fixed.
    if (zoom)
        f *= 1.0f / static_cast<float>((end - now) * 0.05 * s_State.logoZoom + 1.0);
    // Fits the logo inside the scaled box without distorting it: in a 400 by 400 box, aspect 2
    // gives 400 by 200 and aspect 0.5 gives 200 by 400.
    float w = f * rect[2];
    float h = f * rect[3];
    if (h * aspect < w)
        w = h * aspect;
    else
        h = w / aspect;
    float quad[4];
    quad[0] = rect[0] + (rect[2] - w) * 0.5f;
    // With topAligned the logo is centred in the scaled box that starts at rect[1]; otherwise it
    // is centred in the unscaled rect.
    quad[1] = topAligned ? rect[1] + f * rect[3] * 0.5f - h * 0.5f : rect[1] + (rect[3] - h) * 0.5f;
    quad[2] = w;
    quad[3] = h;
    const float half[4] = {color[0] * 0.5f, color[1] * 0.5f, color[2] * 0.5f, alpha * 0.5f};
    renderer.DrawTexturedQuad(quad, texture, half, uv);
}

// Takes offset and size. {0, 0, 1, 1} with sx 0.5 and sy 1 becomes {0.25, 0, 0.5, 1}; a smaller UV
// area makes the picture look larger.
void ScaleAboutCentre(float uv[4], float sx, float sy)
{
    float cx = uv[0] + uv[2] * 0.5f;
    float cy = uv[1] + uv[3] * 0.5f;
    uv[2] *= sx;
    uv[3] *= sy;
    uv[0] = cx - uv[2] * 0.5f;
    uv[1] = cy - uv[3] * 0.5f;
}
}

// Just the pointers are stored, so both objects must outlive their use here.
void SetSplashSettings(const SplashSettings* settings, const SplashSprite* engineLogo)
{
    s_Settings = settings;
    s_EngineLogoSprite = engineLogo;
}

void SetSplashClock(double (*now)())
{
    s_Now = now;
}

// Settings, engine logo sprite and clock are kept, so the sequence can start again without setting
// them anew.
void ResetSplashScreen()
{
    s_State = SplashState{};
}

const SplashState& GetSplashState()
{
    return s_State;
}

bool IsSplashScreenEnabled()
{
    return s_Settings && s_Settings->showSplashScreen;
}

void StartSplashScreen()
{
    if (!s_Settings)
        return;
    s_State.state = kSplashShowingLogos;
    s_State.splashStart = s_State.phaseStart = Now();
    if (s_Settings->animation == 2)
    {
        s_State.backgroundZoom = s_Settings->backgroundAnimationZoom;
        s_State.logoZoom = s_Settings->logoAnimationZoom;
    }
    else if (s_Settings->animation == 1)
    {
        s_State.backgroundZoom = 0.2f;
        s_State.logoZoom = 0.6f;
    }
    else
        s_State.backgroundZoom = s_State.logoZoom = 0;

    s_State.engineLogo = s_EngineLogoSprite;
    if (!s_State.engineLogo)
        return;  // the logo sequence is not prepared: the first update fades out at once
    s_State.engineLogoAspect = Aspect(*s_State.engineLogo);

    float total = 0;
    bool engineLogoListed = false;
    for (int i = 0; i < s_Settings->logoCount; ++i)
    {
        // Uses the same 2-second minimum as the phases, so the total matches their sum: durations
        // 1 and 3 give 5. It times the background zoom and the engine logo drawn below.
        total += std::max(s_Settings->logos[i].duration, 2.0f);
        engineLogoListed |= s_Settings->logos[i].sprite == s_State.engineLogo;
    }
    s_State.totalDuration = std::max(total, 2.0f);
    s_State.drawEngineLogoBelow = !engineLogoListed && s_Settings->showEngineLogo;

    s_State.logoIndex = 0;
    // With an empty list the engine logo becomes the main logo, so the flag for drawing it below
    // is cleared or it would appear twice.
    if (!ShowSplashLogo(0) && s_Settings->showEngineLogo)
    {
        s_State.drawEngineLogoBelow = false;
        ShowEngineLogoAsLogo(nullptr);
    }
}

void UpdateSplashScreen()
{
    if (s_State.held || !s_Settings)
        return;
    if (s_State.state == kSplashNotStarted)
        StartSplashScreen();
    if (s_State.state == kSplashDone)
        return;
    double now = Now();
    // At most one phase change happens per call, and the next phase starts at the current time, so
    // a long frame delays the sequence rather than skipping a logo.
    if (now - s_State.phaseStart < s_State.phaseDuration)
        return;
    if (s_State.state == kSplashShowingLogos)
    {
        s_State.logoIndex += 1;
        if (!s_State.engineLogo || !ShowSplashLogo(s_State.logoIndex))
        {
            s_State.state = kSplashFadingOut;
            s_State.phaseDuration = kFadeOutSeconds;
        }
    }
    else if (s_State.state == kSplashFadingOut)
        s_State.state = kSplashDone;
    s_State.phaseStart = now;
}

// Asking also advances a running sequence. One that hasn't started isn't started here, and counts
// as done only when the splash is disabled.
bool IsSplashScreenDone()
{
    if (s_State.state != kSplashNotStarted)
    {
        UpdateSplashScreen();
        return s_State.state == kSplashDone;
    }
    return !IsSplashScreenEnabled();
}

bool SplashLogosFinished()
{
    return s_State.state > kSplashShowingLogos;
}

void BeginSplashFadeOut()
{
    s_State.state = kSplashFadingOut;
    s_State.phaseDuration = kFadeOutSeconds;
    s_State.phaseStart = Now();
}

void HoldSplashTimer(bool hold)
{
    if (hold)
    {
        s_State.holdStart = Now();
        s_State.held = true;
    }
    else
    {
        // Moves the phase start by the length of the hold, so the phase resumes where it stopped:
        // start 10, held from 11 to 15, gives start 14 with 1 second elapsed. A release must pair
        // with an earlier hold, since it relies on holdStart.
        s_State.phaseStart += Now() - s_State.holdStart;
        s_State.held = false;
    }
}

void DrawSplashForDisplay(SplashRenderer& renderer)
{
    // The query above has already advanced the state. During the fade-out no clear is requested,
    // so what was drawn earlier stays beneath the fading background.
    if (!IsSplashScreenDone())
        DrawSplashScreen(renderer, s_State.state < kSplashFadingOut);
}

void SplashBackgroundColor(const SplashSettings& settings, float out[4])
{
    float r = settings.backgroundColor[0], g = settings.backgroundColor[1], b = settings.backgroundColor[2], a = settings.backgroundColor[3];
    float o = std::max(settings.overlayOpacity, 0.0f);
    if (o > 0)
    {
        // Style 1 darkens a colour whose brightest channel exceeds 0.5; at full opacity that
        // channel lands on 0.5, as with 1.0, where k is 0.5. Other styles lighten until the
        // darkest channel reaches 0.5: for 0.2, k is 0.375 and 0.375 + 0.2 * 0.625 = 0.5. The 0.5
        // limits also keep both divisors away from zero.
        if (settings.logoStyle == 1)
        {
            float m = std::max(r, std::max(g, b));
            if (m > 0.5f)
            {
                float k = (1 - 0.5f / m) * o;
                r *= 1 - k;
                g *= 1 - k;
                b *= 1 - k;
                a = k + a * (1 - k);
            }
        }
        else
        {
            float m = std::min(r, std::min(g, b));
            if (m < 0.5f)
            {
                float k = (1 - 0.5f / (1 - m)) * o;
                r = k + r * (1 - k);
                g = k + g * (1 - k);
                b = k + b * (1 - k);
                a = k + a * (1 - k);
            }
        }
    }
    out[0] = r;
    out[1] = g;
    out[2] = b;
    out[3] = a;
}

void DrawSplashScreen(SplashRenderer& renderer, bool clearBackground)
{
    if (!s_Settings)
        return;
    if (renderer.VRShowsOwnSplash())
    {
        s_State.state = kSplashDone;
        return;
    }
    // Has to precede the drawing, which reads the state, phase times and current logo that this
    // may change.
    UpdateSplashScreen();
    if (!renderer.IsValidState())
    {
        renderer.HandleInvalidState();
        return;
    }
    // A frame is begun and ended here only if the caller hasn't opened one; otherwise the caller's
    // frame would be closed too early.
    const bool wasInsideFrame = renderer.IsInsideFrame();
    if (!wasInsideFrame)
        renderer.BeginFrame();

    if (clearBackground)
        renderer.Clear(7, s_Settings->backgroundColor, 1.0f, 0);

    renderer.PushPixelProjection();
    float W = 0, H = 0;
    renderer.ScreenSize(&W, &H);
    if (s_State.state != kSplashDone)
    {
        const double now = Now();
        const bool portrait = H > W;
        const SplashSprite* background = portrait && s_Settings->backgroundPortrait ? s_Settings->backgroundPortrait : s_Settings->backgroundLandscape;
        // Compared by pointer because a tall screen without a portrait picture falls back to the
        // landscape one, and aspect and UVs must belong to the picture chosen.
        const bool usesPortrait = background && background == s_Settings->backgroundPortrait;

        float color[4];
        if (background)
            color[0] = color[1] = color[2] = color[3] = 1;
        else
            SplashBackgroundColor(*s_Settings, color);

        if (s_State.state == kSplashFadingOut && !s_State.held)
        {
            // Smooth ease over half a second, the length of the fade-out phase: 0.125 s in, t is
            // 0.25 and alpha about 0.84; at 0.25 s alpha is 0.5.
            float t = std::clamp(static_cast<float>(2.0 * std::min(now - s_State.phaseStart, 0.5)), 0.0f, 1.0f);
            float s = 3 * t * t - 2 * t * t * t;
            color[3] = 1 - s;
        }

        const float screen[4] = {0, 0, W, H};
        const float half[4] = {color[0] * 0.5f, color[1] * 0.5f, color[2] * 0.5f, color[3] * 0.5f};
        if (background)
        {
            float c = usesPortrait ? s_Settings->backgroundPortraitAspect : s_Settings->backgroundLandscapeAspect;
            const float* source = usesPortrait ? s_Settings->backgroundPortraitUvs : s_Settings->backgroundLandscapeUvs;
            float uv[4] = {source[0], source[1], source[2], source[3]};
            // Crops the picture to fill the screen undistorted. At 2000 by 1000 with aspect 1.6,
            // 80% of the height is shown; at 1000 by 1000 with aspect 2, half of the width.
            if (W > c * H)
                ScaleAboutCentre(uv, 1, c * H / W);
            else
                ScaleAboutCentre(uv, W / (c * H), 1);
            float z = 0.05f * s_State.backgroundZoom;
            // Starts at 1 and shrinks the UV area over the splash, so the picture slowly grows:
            // with backgroundZoom 0.2 and a total of 10 seconds it ends at 1 / 1.1, about 0.91.
            float v = static_cast<float>((z * (s_State.totalDuration - (now - s_State.splashStart)) + 1) / (z * s_State.totalDuration + 1));
            ScaleAboutCentre(uv, v, v);
            renderer.DrawTexturedQuad(screen, background->texture, half, uv);
        }
        else
        {
            const float uv[4] = {0, 0, 1, 1};
            renderer.DrawTexturedQuad(screen, renderer.WhiteTexture(), half, uv);
        }

        if (s_State.state == kSplashShowingLogos)
        {
            // The logo area is centred on the screen and sized from its shorter side: 1920 by 1080
            // gives {210, 0, 1500, 1080}.
            const float m = std::min(W, H);
            const float F = (H + m) / 2;
            float area[4] = {(W - m) / 4, (H - m) / 4, (W + m) / 2, (H + m) / 2};
            const double phaseEnd = s_State.phaseStart + s_State.phaseDuration;
            if (s_State.drawEngineLogoBelow)
            {
                const float top[4] = {(W - m) / 4, H / 2, (W + m) / 2, H / 2};
                DrawSplashLogo(renderer, top, s_State.currentLogoTexture, s_State.currentLogoUV, true, true, s_State.currentLogoColor,
                               s_State.currentLogoAspect, 0.8f, now, s_State.phaseStart, phaseEnd);
                // A strip 0.21 m high, centred 0.275 F from the area's start: at 1920 by 1080 it
                // begins at 183.6 and is 226.8 high.
                const float below[4] = {(W - m) / 4, (H - m) / 4 + 0.15f * F + 0.125f * F - 0.105f * m, (W + m) / 2, 0.21f * m};
                float uv[4];
                SpriteUVRect(*s_State.engineLogo, uv);
                // Timed by the whole splash instead of the current phase, and without zoom, so
                // this logo stays steady while the ones above it change.
                DrawSplashLogo(renderer, below, s_State.engineLogo->texture, uv, false, false,
                               s_Settings->logoStyle != 0 ? kLogoColorLight : kLogoColorDark, s_State.engineLogoAspect, 1.0f, now,
                               s_State.splashStart, s_State.splashStart + s_State.totalDuration);
            }
            else
            {
                float scale = 0.8f;
                if (s_State.engineLogo && s_State.currentLogoTexture == s_State.engineLogo->texture)
                {
                    // The engine logo gets a strip of the same height as when drawn below, here
                    // centred at H / 2, and fills it at scale 1.
                    area[1] = (H - m) / 4 + F / 2 - 0.105f * m;
                    area[3] = 0.21f * m;
                    scale = 1.0f;
                }
                DrawSplashLogo(renderer, area, s_State.currentLogoTexture, s_State.currentLogoUV, true, false, s_State.currentLogoColor,
                               s_State.currentLogoAspect, scale, now, s_State.phaseStart, phaseEnd);
            }
        }
    }
    // Outside the state check because the projection was pushed whatever the state; the early
    // returns all come before the push.
    renderer.PopPixelProjection();
    if (!wasInsideFrame)
        renderer.EndFrame();
}
