/*
 * Runs the splash screen against a clock set by hand and a renderer that records what is drawn. A
 * test fills in the settings, starts the splash, moves the clock and then updates or draws. The
 * state goes from showing logos, one timed phase for each, to fading out and then to done. That
 * state and the clock are shared by the whole process, so the fixture resets them before each
 * test.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "Runtime/Player/Splash.h"

namespace
{
double s_Now = 0;
double TestClock() { return s_Now; }

struct Quad
{
    float rect[4];
    void* texture;
    float color[4];
};

// Records what the splash asks of the device.
class RecordingRenderer : public SplashRenderer
{
public:
    bool insideFrame = false;
    int clears = 0;
    float clearColor[4] = {};
    std::vector<Quad> quads;
    int white = 0;

    bool IsInsideFrame() override { return insideFrame; }
    void BeginFrame() override {}
    void EndFrame() override {}
    void Clear(uint32_t flags, const float color[4], float depth, int stencil) override
    {
        // Checked inside the recorder, so every test that makes the splash clear the screen
        // verifies these arguments too.
        EXPECT_EQ(flags, 7u);
        EXPECT_EQ(depth, 1.0f);
        EXPECT_EQ(stencil, 0);
        ++clears;
        std::copy(color, color + 4, clearColor);
    }
    void ScreenSize(float* w, float* h) override { *w = 750; *h = 1334; }
    void DrawTexturedQuad(const float rect[4], void* texture, const float color[4], const float*) override
    {
        Quad q;
        std::copy(rect, rect + 4, q.rect);
        q.texture = texture;
        std::copy(color, color + 4, q.color);
        quads.push_back(q);
    }
    void* WhiteTexture() override { return &white; }
};

// Only the addresses of these matter, as they tell the textures apart; nothing reads their values.
int s_EngineTexture, s_LogoTextureA, s_LogoTextureB;
const SplashSprite kEngineLogo = {&s_EngineTexture, 256, 256, {0, 0, 256, 128}};
const SplashSprite kLogoA = {&s_LogoTextureA, 128, 128, {0, 0, 128, 128}};
// The used part is 128 by 64 although the texture is square, so the logo's aspect is 2 and not 1.
const SplashSprite kLogoB = {&s_LogoTextureB, 128, 128, {0, 0, 128, 64}};

class SplashTest : public ::testing::Test
{
protected:
    SplashSettings settings = {};
    void SetUp() override
    {
        // Starting at 100 and not at 0 exposes code that takes the clock's value for the time
        // since the splash began.
        s_Now = 100;
        settings.showSplashScreen = true;
        settings.backgroundColor[3] = 1;
        SetSplashClock(&TestClock);
        ResetSplashScreen();
    }
    // The settings are a member of the fixture and go away with it, so the splash is told to drop
    // them first.
    void TearDown() override { SetSplashSettings(nullptr, nullptr); }
    void Start(const SplashLogo* logos, int count, bool engineLogo)
    {
        settings.logos = logos;
        settings.logoCount = count;
        settings.showEngineLogo = engineLogo;
        SetSplashSettings(&settings, &kEngineLogo);
        StartSplashScreen();
    }
};
}

TEST_F(SplashTest, LogosOfOneAndThreeSecondsGivePhasesOfTwoAndThreeAndTotalFive)
{
    // The first logo asks for 1 second but is given 2, while the second keeps its 3. The phases
    // therefore run from 100 to 102 and from 102 to 105, and the fade ends at 105.5.
    const SplashLogo logos[] = {{&kLogoA, 1}, {&kLogoB, 3}};
    Start(logos, 2, true);
    // A reference to the live state, so the checks further down see each change without fetching
    // it again.
    const SplashState& s = GetSplashState();
    EXPECT_EQ(s.state, kSplashShowingLogos);
    EXPECT_FLOAT_EQ(s.totalDuration, 5);
    EXPECT_DOUBLE_EQ(s.phaseDuration, 2);
    EXPECT_TRUE(s.drawEngineLogoBelow);
    EXPECT_EQ(s.currentLogoTexture, &s_LogoTextureA);

    s_Now = 101.9;
    UpdateSplashScreen();
    EXPECT_EQ(s.logoIndex, 0);
    // A phase ends when the clock reaches its end exactly: at 101.9 the first logo is still up, at
    // 102 the second one is.
    s_Now = 102;
    UpdateSplashScreen();
    EXPECT_EQ(s.logoIndex, 1);
    EXPECT_DOUBLE_EQ(s.phaseDuration, 3);
    EXPECT_FLOAT_EQ(s.currentLogoAspect, 2);
    s_Now = 105;
    // No update is called here. Asking whether the splash is done moves the state on by itself,
    // from the last logo to the fade.
    EXPECT_FALSE(IsSplashScreenDone());
    EXPECT_EQ(s.state, kSplashFadingOut);
    EXPECT_TRUE(SplashLogosFinished());
    s_Now = 105.5;
    EXPECT_TRUE(IsSplashScreenDone());
}

TEST_F(SplashTest, WithoutLogosTheEngineLogoShowsTwoSecondsThenTheScreenFadesOverHalfASecond)
{
    Start(nullptr, 0, true);
    const SplashState& s = GetSplashState();
    EXPECT_FALSE(s.drawEngineLogoBelow);
    EXPECT_EQ(s.currentLogoTexture, &s_EngineTexture);
    EXPECT_DOUBLE_EQ(s.phaseDuration, 2);
    // Dark logo style: the engine logo is drawn black.
    EXPECT_EQ(s.currentLogoColor[0], 0);

    RecordingRenderer renderer;
    s_Now = 101;
    DrawSplashForDisplay(renderer);
    EXPECT_EQ(renderer.clears, 1);
    ASSERT_EQ(renderer.quads.size(), 2u);  // background, then the logo
    EXPECT_EQ(renderer.quads[1].texture, &s_EngineTexture);

    s_Now = 102;
    UpdateSplashScreen();
    EXPECT_EQ(s.state, kSplashFadingOut);
    for (double t : {0.1, 0.25, 0.4})
    {
        renderer.quads.clear();
        s_Now = 102 + t;
        DrawSplashForDisplay(renderer);
        ASSERT_EQ(renderer.quads.size(), 1u) << "no logo while fading";
        const double u = std::min(1.0, 2 * t);
        // A smooth curve from 1 to 0 over half a second. At 0.25 seconds u is 0.5, the curve gives
        // 1 - (0.75 - 0.25) = 0.5, and the quad receives 0.25.
        const double alpha = 1 - (3 * u * u - 2 * u * u * u);
        EXPECT_NEAR(renderer.quads[0].color[3], alpha * 0.5, 1e-5) << t;  // colours reach the quad at half value
    }
    EXPECT_EQ(renderer.clears, 1) << "the fade draws over the scene, it does not clear";
    s_Now = 102.5;
    EXPECT_TRUE(IsSplashScreenDone());
}

TEST_F(SplashTest, WithoutLogosAndWithoutTheEngineLogoTheFirstUpdateFadesOut)
{
    Start(nullptr, 0, false);
    // The clock still stands at 100, so the fade begins without any logo time having passed.
    UpdateSplashScreen();
    EXPECT_EQ(GetSplashState().state, kSplashFadingOut);
}

TEST_F(SplashTest, TheEngineLogoListedAsALogoShowsAsTheEngineLogoInTheLogoStyle)
{
    settings.logoStyle = 1;
    // The engine logo is in the list itself, so it is not drawn a second time below the others
    // although showEngineLogo is on. Its listed 3 seconds apply, and style 1 leaves it white where
    // style 0 draws it black.
    const SplashLogo logos[] = {{&kEngineLogo, 3}};
    Start(logos, 1, true);
    const SplashState& s = GetSplashState();
    EXPECT_FALSE(s.drawEngineLogoBelow);
    EXPECT_EQ(s.currentLogoTexture, &s_EngineTexture);
    EXPECT_EQ(s.currentLogoColor[0], 1);
    EXPECT_DOUBLE_EQ(s.phaseDuration, 3);
}

TEST_F(SplashTest, AHeldTimerKeepsThePhaseAndResumesWithItsStartMovedOn)
{
    Start(nullptr, 0, true);
    s_Now = 101;
    HoldSplashTimer(true);
    s_Now = 110;
    UpdateSplashScreen();
    EXPECT_EQ(GetSplashState().state, kSplashShowingLogos);
    HoldSplashTimer(false);
    // One second had passed when the timer was held at 101. Released at 110, the start moves to
    // 109, so that second still counts and the 2-second phase ends at 111.
    EXPECT_DOUBLE_EQ(GetSplashState().phaseStart, 109);
    s_Now = 110.9;
    UpdateSplashScreen();
    EXPECT_EQ(GetSplashState().state, kSplashShowingLogos);
    s_Now = 111;
    UpdateSplashScreen();
    EXPECT_EQ(GetSplashState().state, kSplashFadingOut);
}

TEST_F(SplashTest, OverlayLightensADarkBackgroundForTheDarkLogoStyle)
{
    settings.backgroundColor[0] = settings.backgroundColor[1] = settings.backgroundColor[2] = 0.1f;
    settings.backgroundColor[3] = 1;
    settings.overlayOpacity = 1;
    settings.logoStyle = 0;
    float out[4];
    SplashBackgroundColor(settings, out);
    // The weight that lifts the background to mid grey: k is about 0.444, and 0.444 + 0.1 * 0.556
    // gives 0.5. Alpha goes through the same blend and stays 1.
    const float k = 1 - 0.5f / 0.9f;
    EXPECT_NEAR(out[0], k + 0.1f * (1 - k), 1e-6);
    EXPECT_NEAR(out[3], k + 1 * (1 - k), 1e-6);

    // The light style darkens only a bright background; this one stays.
    settings.logoStyle = 1;
    SplashBackgroundColor(settings, out);
    EXPECT_FLOAT_EQ(out[0], 0.1f);
}

TEST_F(SplashTest, DisabledSplashIsDoneBeforeItStarts)
{
    settings.showSplashScreen = false;
    SetSplashSettings(&settings, &kEngineLogo);
    EXPECT_FALSE(IsSplashScreenEnabled());
    // StartSplashScreen was never called, so a caller waiting for the splash to finish is not held
    // up when it is switched off.
    EXPECT_TRUE(IsSplashScreenDone());
}
