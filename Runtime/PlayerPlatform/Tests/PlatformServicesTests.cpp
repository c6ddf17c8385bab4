// The player's platform services: the frame's accelerometer events, system facts and URL opening.
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <cstring>
#include "Runtime/Player/ShellFunctions.h"
#include "Runtime/PlayerPlatform/PlatformServices.h"
#include "Runtime/PlayerPlatform/TouchInput.h"

namespace
{
TEST(PlatformServices, AFramesAccelerationEventsKeepTheFirstHundredTwenty)
{
    ResetTouchState();
    for (int i = 0; i <= kMaxAccelerationEventsPerFrame; ++i)
        AddAccelerationSample(static_cast<float>(i), 0, 0, 10.0 + 0.01 * i);
    AccelerationEvent events[kMaxAccelerationEventsPerFrame + 1];
    ASSERT_EQ(GetAccelerationEvents(events, kMaxAccelerationEventsPerFrame + 1), kMaxAccelerationEventsPerFrame);
    EXPECT_EQ(events[0].deltaTime, 0.0f) << "the first sample after start has no previous one";
    EXPECT_NEAR(events[1].deltaTime, 0.01f, 1e-5f);
    EXPECT_EQ(events[119].x, 119.0f);
    float last[3];
    GetLastAcceleration(last);
    EXPECT_EQ(last[0], 120.0f) << "the last acceleration is the newest sample, kept or not";

    UpdateTouchesForFrame();
    AddAccelerationSample(7, 8, 9, 11.5);
    ASSERT_EQ(GetAccelerationEvents(events, 4), 1) << "a new frame starts a new list";
    EXPECT_EQ(events[0].z, 9.0f);
    ResetTouchState();
    EXPECT_EQ(GetAccelerationEvents(events, 4), 0);
}

TEST(PlatformServices, TheFirstSampleAfterATouchResetHasNoDeltaTime)
{
    ResetTouchState();
    AddAccelerationSample(1, 0, 0, 20.0);
    AddAccelerationSample(2, 0, 0, 20.5);
    AccelerationEvent events[4];
    ASSERT_EQ(GetAccelerationEvents(events, 4), 2);
    EXPECT_NEAR(events[1].deltaTime, 0.5f, 1e-6f);
    // A restart resets the touches, and the samples start again as at start-up.
    ResetTouchState();
    AddAccelerationSample(3, 0, 0, 30.0);
    ASSERT_EQ(GetAccelerationEvents(events, 4), 1);
    EXPECT_EQ(events[0].deltaTime, 0.0f);
    ShutdownTouchInput();
    AddAccelerationSample(4, 0, 0, 31.0);
    ASSERT_EQ(GetAccelerationEvents(events, 4), 1);
    EXPECT_EQ(events[0].deltaTime, 0.0f) << "after the touch input's shutdown too";
    ResetTouchState();
}

// A race between the sensor queue's thread and the main thread shows only under the thread sanitizer: without the
// lock this case still passes in a plain build (the torn windows are a few instructions wide).
TEST(PlatformServices, SamplesFromAnotherThreadAreSerialisedAsSeenByThreadSanitizer)
{
    ResetTouchState();
    std::thread worker([] {
        for (int i = 0; i < 1000; ++i)
            AddAccelerationSample(1, 2, 3, 1.0 + i * 0.001);
    });
    AccelerationEvent events[kMaxAccelerationEventsPerFrame];
    for (int i = 0; i < 1000; ++i)
        EXPECT_LE(GetAccelerationEvents(events, kMaxAccelerationEventsPerFrame), kMaxAccelerationEventsPerFrame);
    worker.join();
    ResetTouchState();
}

// The sensor thread reads the touch frame count while the main thread resets the touches (a restart) and moves
// to new frames; after the last frame only that frame's samples are listed.
TEST(PlatformServices, SamplesFromAnotherThreadWhileTheTouchesAreResetAndFramesAdvance)
{
    ResetTouchState();
    std::thread worker([] {
        for (int i = 0; i < 1000; ++i)
            AddAccelerationSample(1, 2, 3, 1.0 + i * 0.001);
    });
    for (int i = 0; i < 200; ++i)
    {
        if (i % 50 == 0)
            ResetTouchState();
        UpdateTouchesForFrame();
    }
    worker.join();
    UpdateTouchesForFrame();
    AddAccelerationSample(4, 5, 6, 3.0);
    AccelerationEvent events[kMaxAccelerationEventsPerFrame];
    ASSERT_EQ(GetAccelerationEvents(events, kMaxAccelerationEventsPerFrame), 1);
    EXPECT_EQ(events[0].x, 4.0f);
    ResetTouchState();
}

TEST(PlatformServices, SystemLanguageCodes)
{
    struct Case
    {
        const char* code;
        int32_t language;
    };
    for (const Case& c : {Case{"zh-HK", 41}, Case{"zh-Hant-TW", 41}, Case{"zh-Hans", 40}, Case{"zh", 6}, Case{"pt-BR", 28}, Case{"en", 10},
                          Case{"iw", 17}, Case{"nb-NO", 26}, Case{"xx", 42}, Case{"e", 42}, Case{"", 42}, Case{nullptr, 42}})
        EXPECT_EQ(SystemLanguageForCode(c.code), c.language) << (c.code ? c.code : "null");
}

TEST(PlatformServices, SystemVersionNumberAndMemory)
{
    struct Case
    {
        const char* version;
        int32_t number;
    };
    for (const Case& c : {Case{"11.2", 110200}, Case{"10.3.1", 100301}, Case{"9", 90000}, Case{"", 0}, Case{"beta", 0}})
        EXPECT_EQ(OperatingSystemVersionNumberFor(c.version), c.number) << c.version;
    EXPECT_GT(PhysicalMemoryMB(), 0u);
    EXPECT_EQ(GraphicsMemoryMBFor(3000), 1024u);
    EXPECT_EQ(GraphicsMemoryMBFor(4096), 1024u);
    EXPECT_EQ(GraphicsMemoryMBFor(40000), 16384u) << "past 32 GiB of memory";
}

TEST(PlatformServices, URLsGoToTheHandlerOnlyAndErrorPagesAreEscaped)
{
    static std::string s_Opened;
    EXPECT_FALSE(OpenURLWithSystem("https://example.org/")) << "no handler: nothing opens";
    SetOpenURLHandler([](const char* url) {
        s_Opened = url;
        return true;
    });
    EXPECT_TRUE(OpenURLWithSystem("https://example.org/a?b=1;rm -rf"));
    EXPECT_EQ(s_Opened, "https://example.org/a?b=1;rm -rf") << "passed as it is, to no shell";
    EXPECT_FALSE(OpenURLWithSystem(nullptr));
    SetOpenURLHandler(nullptr);
    EXPECT_EQ(std::string(WebViewErrorPage("<script>alert('x')</script> & \"more\"").c_str()),
              "<html><center><font size=+5 color='red'>An error occurred:<br>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; "
              "&quot;more&quot;</font></center></html>");
}
}

TEST(PlatformServices, TheGyroscopeIsTheShellsAnswer)
{
    EXPECT_FALSE(IsGyroAvailable()) << "no shell, no gyroscope";
    ShellFunctions shell = {};
    shell.ShellIsGyroAvailable = [] { return true; };
    InstallShellFunctions(&shell);
    EXPECT_TRUE(IsGyroAvailable());
    InstallShellFunctions(nullptr);
}

TEST(PlatformServices, TheLatestSensorSamplesAreKept)
{
    SetGyroRotationRateUnbiased(0.5f, -1.5f, 2.0f);
    float rate[3];
    GetGyroRotationRateUnbiased(rate);
    EXPECT_EQ(rate[0], 0.5f);
    EXPECT_EQ(rate[1], -1.5f);
    EXPECT_EQ(rate[2], 2.0f);

    SetCompassSample(90.0f, 92.5f, 1.0f, 2.0f, 3.0f, 1.7e9);
    SetCompassSample(180.0f, 182.5f, -1.0f, -2.0f, -3.0f, 1.7e9 + 0.25);
    const CompassSample compass = GetCompassSample();
    EXPECT_EQ(compass.magneticHeading, 180.0f);
    EXPECT_EQ(compass.trueHeading, 182.5f);
    EXPECT_EQ(compass.headingAccuracy, 0.0f) << "not the shell's to give";
    EXPECT_EQ(compass.rawVector[2], -3.0f);
    EXPECT_EQ(compass.timestamp, 1.7e9 + 0.25) << "seconds since 1970 keep their fraction";

    SetLocationSample(1.7e9 + 0.5, 48.25f, 11.5f, 520.0f, 5.0f, 8.0f);
    const LocationSample location = GetLocationSample();
    EXPECT_EQ(location.timestamp, 1.7e9 + 0.5);
    EXPECT_EQ(location.latitude, 48.25f);
    EXPECT_EQ(location.longitude, 11.5f);
    EXPECT_EQ(location.altitude, 520.0f);
    EXPECT_EQ(location.horizontalAccuracy, 5.0f);
    EXPECT_EQ(location.verticalAccuracy, 8.0f);
}

TEST(PlatformServices, JoystickNamesAreTheShellsControllersCutTo128Bytes)
{
    dynamic_array<core::string> names(kMemTempAlloc);
    names.push_back(core::string("left over"));
    GetJoystickNames(names);
    EXPECT_TRUE(names.empty()) << "no shell, no controllers";

    ShellFunctions shell = {};
    shell.ShellJoystickCount = [] { return 2; };
    shell.ShellJoystickName = [](int index, char* buffer, int size) {
        if (index == 0)
            snprintf(buffer, static_cast<size_t>(size), "Pad");
        else
            memset(buffer, 'x', static_cast<size_t>(size));  // a shell that fills the whole buffer
    };
    InstallShellFunctions(&shell);
    GetJoystickNames(names);
    InstallShellFunctions(nullptr);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_STREQ(names[0].c_str(), "Pad");
    EXPECT_EQ(names[1].size(), 127u);
}
