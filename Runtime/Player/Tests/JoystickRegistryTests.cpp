// Named joysticks numbered after the platform's own, whose names are asked again at most once a second.
#include <gtest/gtest.h>
#include "Runtime/Player/JoystickRegistry.h"
#include "Runtime/Player/RealtimeClock.h"

namespace
{
double s_Now = 0;
int s_PlatformCount = 0;
int s_Asked = 0;

double Now()
{
    return s_Now;
}

void PlatformNames(dynamic_array<core::string>& names)
{
    ++s_Asked;
    for (int i = 0; i < s_PlatformCount; ++i)
        names.push_back(core::string("pad"));
}

class JoystickRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Now = 0;
        s_Asked = 0;
        s_PlatformCount = 2;
        SetRealtimeSource(&Now);
        SetJoystickNamesSource(&PlatformNames);
    }
    void TearDown() override
    {
        SetJoystickNamesSource(nullptr);
        SetRealtimeSource(nullptr);
    }
    JoystickRegistry registry;
};

TEST_F(JoystickRegistryTest, NamedJoysticksFollowThePlatformsOwn)
{
    EXPECT_EQ(registry.FindOrAdd(nullptr, true), -1);
    EXPECT_EQ(registry.FindOrAdd("left hand", false), -1) << "unknown without add";
    EXPECT_EQ(s_Asked, 0) << "nothing found, nothing asked";
    EXPECT_EQ(registry.FindOrAdd("left hand", true), 2);
    EXPECT_EQ(registry.FindOrAdd("right hand", true), 3);
    EXPECT_EQ(registry.FindOrAdd("left hand", false), 2);
    EXPECT_EQ(registry.KnownCount(), 2u);
    EXPECT_TRUE(registry.IsConnected("left hand"));
    registry.SetConnected("left hand", false);
    EXPECT_FALSE(registry.IsConnected("left hand"));
    EXPECT_TRUE(registry.IsConnected("right hand"));
}

TEST_F(JoystickRegistryTest, ThePlatformIsAskedAtMostOnceASecond)
{
    EXPECT_EQ(registry.FindOrAdd("hand", true), 2);
    EXPECT_EQ(s_Asked, 1);
    s_PlatformCount = 3;
    s_Now = 1.0;
    EXPECT_EQ(registry.FindOrAdd("hand", false), 2) << "a second has not passed";
    s_Now = 1.5;
    EXPECT_EQ(registry.FindOrAdd("hand", false), 3) << "a controller joined";
    EXPECT_EQ(s_Asked, 2);
    SetJoystickNamesSource(nullptr);
    s_Now = 3.0;
    EXPECT_EQ(registry.FindOrAdd("hand", false), 0) << "without a platform layer there are no platform joysticks";
}
}
