// The device file: numbers are checked in their field's own range, and a refused file changes no fact.
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include "Platform/Host/HostDevice.h"

namespace
{
class HostDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Saved = HostDevice();
        // One file per case and process: ctest runs the cases side by side.
        m_Path = ::testing::TempDir() + "host-device-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                 std::to_string(getpid()) + ".txt";
    }
    void TearDown() override
    {
        HostDevice() = m_Saved;
        std::remove(m_Path.c_str());
    }
    bool Load(const std::string& text, std::string& error)
    {
        std::ofstream(m_Path, std::ios::trunc) << text;
        return LoadHostDeviceFile(m_Path, error);
    }
    HostDeviceFacts m_Saved;
    std::string m_Path;
};

TEST_F(HostDeviceTest, NumbersOutsideTheirFieldsRangeAreRefusedAndChangeNothing)
{
    struct Case
    {
        const char* text;
        const char* error;  // empty: accepted
        int idiom;
        int processors;
    };
    // 2^32 + 1 once narrowed to the tablet idiom, 2^31 to a negative count.
    const Case cases[] = {
        {"idiom = 1\nprocessorCount = 6\n", "", 1, 6},
        {"idiom = 4294967297\n", "idiom must be 0 (phone) or 1 (tablet)", 0, 0},
        {"idiom = -1\n", "idiom must be 0 (phone) or 1 (tablet)", 0, 0},
        {"processorCount = 2147483648\n", "processorCount must be a whole number from 1 to 2147483647", 0, 0},
        {"processorCount = 2147483647\n", "", 0, 2147483647},
        {"processorCount = 0\n", "processorCount must be a whole number from 1 to 2147483647", 0, 0},
        {"name = Changed\nprocessorCount = 9223372036854775807\n", "processorCount must be a whole number from 1 to 2147483647", 0, 0},
        {"name = Changed\nadvertisingTrackingEnabled = maybe\n", "advertisingTrackingEnabled must be true or false, not \"maybe\"", 0, 0},
        {"advertisingTrackingEnabled = YES\n", "", 0, 0},
    };
    for (const Case& c : cases)
    {
        HostDevice() = HostDeviceFacts();
        std::string error;
        const bool accepted = Load(c.text, error);
        EXPECT_EQ(accepted, c.error[0] == '\0') << c.text << error;
        if (!accepted)
        {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_EQ(HostDevice().name, HostDeviceFacts().name) << c.text;
        }
        EXPECT_EQ(HostDevice().idiom, c.idiom) << c.text;
        EXPECT_EQ(HostDevice().processorCount, c.processors) << c.text;
    }
}

// Damaged device files: every truncation and random bit flips of a good one load or are refused with a message;
// the facts stay in their ranges either way.
TEST_F(HostDeviceTest, DamagedFilesLoadOrAreRefusedWithAMessage)
{
    const std::string good = "name = Test Phone\nsystemName = iOS\nsystemVersion = 10.3\nmodel = iPhone9,1\npreferredLanguage = fr\n"
                             "idiom = 1\nprocessorCount = 4\nadvertisingIdentifier = 00000000-0000-0000-0000-000000000001\n"
                             "advertisingTrackingEnabled = true\n";
    std::mt19937 random(11);
    for (size_t round = 0; round < good.size() + 400; ++round)
    {
        std::string damaged = good;
        if (round < good.size())
            damaged.resize(round);
        else
            for (int flips = 0; flips < 1 + int(round % 3); ++flips)
                damaged[random() % damaged.size()] ^= char(1u << (random() % 8));
        HostDevice() = HostDeviceFacts();
        std::string error;
        if (!Load(damaged, error))
        {
            EXPECT_FALSE(error.empty());
        }
        EXPECT_TRUE(HostDevice().idiom == 0 || HostDevice().idiom == 1);
        EXPECT_GE(HostDevice().processorCount, 0);
    }
}
}  // namespace
