// The test headset: its settings file read whole or refused at the line it cannot read, and its registration
// through the VR registration interface filling a configuration the engine starts.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include "Plugins/TestHmd/TestHmd.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/PluginInterface/PluginInterfaceRegistry.h"
#include "Runtime/VR/VRDeviceRegistry.h"

namespace
{
// Puts the text in gtest's temporary folder and returns the path, so the reader under test opens a
// real file. A second write under the same name replaces the first, because std::ofstream
// truncates on opening.
std::string Write(const std::string& name, const std::string& text)
{
    const std::string path = ::testing::TempDir() + "/testhmd-" + name + ".txt";
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before the path is returned.
    std::ofstream(path) << text;
    return path;
}
}  // namespace

// Every value in the file differs from the field's default, so a key that is accepted but not
// stored fails its check. The text also mixes "key = value" with "key=value" and starts with a
// comment line.
TEST(TestHmdSettings, AWholeFileSetsEveryKey)
{
    TestHmdSettings settings;
    std::string error;
    ASSERT_TRUE(ReadTestHmdSettings(Write("whole",
                                          "# a headset\neyeWidth = 640\neyeHeight=480\nsetCount = 3\nlayoutMask = 3\nmirrorMode = 1\n"
                                          "syncMode = 2\nrenderScaleOffset = -0.25\ntrackedNodes = true\neyeOffset = 0.03\ncontroller = Pad A\n"
                                          "occlusionMesh = true\n"),
                                    settings, error))
        << error;
    EXPECT_EQ(settings.eyeWidth, 640u);
    EXPECT_EQ(settings.eyeHeight, 480u);
    EXPECT_EQ(settings.setCount, 3u);
    EXPECT_EQ(settings.layoutMask, 3u);
    EXPECT_EQ(settings.mirrorMode, 1);
    EXPECT_EQ(settings.syncMode, 2);
    EXPECT_FLOAT_EQ(settings.renderScaleOffset, -0.25f);
    EXPECT_TRUE(settings.trackedNodes);
    EXPECT_FLOAT_EQ(settings.eyeOffset, 0.03f);
    // The blank inside the name stays, while the blanks around the equals sign do not become part
    // of the value.
    EXPECT_EQ(settings.controller, "Pad A");
    EXPECT_TRUE(settings.occlusionMesh);
}

TEST(TestHmdSettings, ALineItCannotReadIsNamed)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // The refused values include text for a number, a sign on an unsigned field, numbers out of
    // range, a digit followed by a letter, and "yes" or "1" for a boolean. The last row has twenty
    // digits, more than even 64 bits can hold.
    const Case cases[] = {
        {"eyeWidth = wide\n", ":1: bad value \"wide\" for eyeWidth"},
        {"eyeWidth = -5\n", ":1: bad value"},
        {"setCount = 4\n", ":1: bad value"},
        {"mirrorMode = 9\n", ":1: bad value"},
        {"syncMode = 2x\n", ":1: bad value"},
        {"\n# fine\nsize = 3\n", ":3: unknown key \"size\""},
        {"eyeWidth 640\n", ":1: no \"key = value\""},
        {"trackedNodes = yes\n", ":1: bad value"},
        {"occlusionMesh = 1\n", ":1: bad value"},
        {"renderScaleOffset = -1\n", ":1: bad value"},
        {"eyeHeight = 99999999999999999999\n", ":1: bad value"},
    };
    int k = 0;
    for (const Case& c : cases)
    {
        // Fresh for each row, so an error left by an earlier row cannot satisfy the search below.
        TestHmdSettings settings;
        std::string error;
        EXPECT_FALSE(ReadTestHmdSettings(Write("bad" + std::to_string(k++), c.text), settings, error)) << c.text;
        // Searched for rather than compared, because the fragments begin at the colon before the
        // line number and leave the text in front of it open.
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " gave " << error;
    }
    TestHmdSettings settings;
    std::string error;
    // This name is not written by any test here: a missing file is an error, not a quiet use of
    // the defaults.
    EXPECT_FALSE(ReadTestHmdSettings(::testing::TempDir() + "/testhmd-missing-file.txt", settings, error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

TEST(TestHmdSettings, ALongControllerNameIsCutToItsRecord)
{
    TestHmdSettings settings;
    std::string error;
    ASSERT_TRUE(ReadTestHmdSettings(Write("long", "controller = " + std::string(200, 'c') + "\n"), settings, error));
    // The 200 characters are cut, not refused: the read succeeds and keeps one character less than
    // the record's length, which leaves room for the terminating zero.
    EXPECT_EQ(settings.controller.size(), size_t(kVRControllerNameLength - 1));
}

TEST(TestHmd, ItRegistersThroughTheInterfaceAndFillsTheConfiguration)
{
    RegisterRuntimeInitializeAndCleanup::InitializeAll();
    dynamic_array<core::string> enabled(kMemVR);
    // The device is enabled as "testhmd" and looked up below as "TestHMD", so the test also
    // depends on names matching without regard to case.
    enabled.push_back(core::string("testhmd"));
    VRDeviceRegistry::SetEnabledDevices(enabled);
    ASSERT_TRUE(TestHmdPluginLoad(GetPluginInterfaceRegistry()));
    const VRDeviceDefinition* definition = VRDeviceRegistry::Find(core::string("TestHMD"));
    ASSERT_NE(definition, nullptr);
    EXPECT_STREQ(definition->familyName, "Test HMD");
    ASSERT_NE(definition->initialize, nullptr);
    ASSERT_NE(definition->isPresent, nullptr);
    EXPECT_TRUE(definition->isPresent());
    // The settings are shared by the whole process, so they are put back to the defaults before
    // initialize fills the configuration from them.
    TestHmdCurrentSettings() = TestHmdSettings();
    VRDeviceConfiguration configuration;
    // Zeroed first, so the non-zero values checked below can only come from initialize.
    std::memset(&configuration, 0, sizeof(configuration));
    ASSERT_TRUE(definition->initialize(&configuration));
    EXPECT_EQ(configuration.setCount, 1u);
    EXPECT_EQ(configuration.layoutMask, 1u);
    EXPECT_EQ(configuration.mirrorMode, 3);
    EXPECT_EQ(configuration.syncMode, 1);
    EXPECT_FALSE(configuration.hasTrackedNodes);
    ASSERT_NE(configuration.queryModel, nullptr);
    configuration.queryModel(&configuration);
    EXPECT_STREQ(configuration.model, "Test HMD");
    // Its nodes: the eyes 0.064 apart about the centre eye, every record named and tracked.
    TestHmdCurrentSettings().trackedNodes = true;
    VRNodeState nodes[20];
    // Zeroed so that the names and positions read below must have been written by updateNodes,
    // which is told how many records the array has.
    std::memset(nodes, 0, sizeof(nodes));
    configuration.updateNodes(nodes, 20);
    EXPECT_STREQ(nodes[0].name, "Left Eye");
    EXPECT_STREQ(nodes[3].name, "Head");
    // With the default eyeOffset the eyes lie 0.032 on each side of the centre: 0.032 - (-0.032) =
    // 0.064.
    EXPECT_FLOAT_EQ(nodes[1].position[0] - nodes[0].position[0], 0.064f);
    EXPECT_EQ(nodes[2].nodeType, kVRNodeCenterEye);
    // The registry and the settings outlive the test, so both are reset for whatever runs next in
    // this process.
    VRDeviceRegistry::Clear();
    TestHmdCurrentSettings() = TestHmdSettings();
}
