// The bundle settings file: its keys reach every graphics tier and quality level, and a line it cannot read fails
// the build naming the file and line.
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Tools/ContentBuilder/BundleSettings.h"

namespace
{
// Writes settings text to a temporary file and reads it back through the parser, then applies
// parsed or hand-filled settings to engine objects. A setting of -1 means the file did not give
// the key, and applying it leaves the target's value alone; 0 is a real value that is applied. The
// parsing tests use the path as the prefix of each expected error and remove the file themselves.
// The applying tests create their target object and delete it at the end.
std::string WriteFile(const std::string& text)
{
    // A writable array, because mkstemp replaces the X characters in place with the name it
    // creates.
    char name[] = "/tmp/velmo-bundle-settings-XXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    // The temporary stream is flushed and closed at the end of this statement, so the text is on
    // disk before the path is returned.
    std::ofstream(name) << text;
    return name;
}

TEST(BundleSettings, KeysAreReadAndCommentsSkipped)
{
    // Covers a comment on its own line, an empty line and a comment after a value.
    const std::string path = WriteFile("# a comment\n\nuseHDR = true   # on\nhdrMode = 2\nantiAliasing = 4\nrealtimeReflectionProbes = true\n"
                                       "useCascadedShadowMaps = true\nshadowCascades = 2\nshadows = 1\nrealtimeGICPUUsage = 50\nenableLPPV = true\n"
                                       "disableDepthAndStencilBuffers = true\n");
    BundleSettings settings;
    std::string error;
    EXPECT_TRUE(ReadBundleSettings(path, settings, error)) << error;
    // Boolean keys are written as true or false but stored as ints, which leaves room for -1 as
    // unset.
    EXPECT_EQ(settings.useHDR, 1);
    EXPECT_EQ(settings.hdrMode, 2);
    EXPECT_EQ(settings.antiAliasing, 4);
    EXPECT_EQ(settings.realtimeReflectionProbes, 1);
    EXPECT_EQ(settings.useCascadedShadowMaps, 1);
    EXPECT_EQ(settings.shadowCascades, 2);
    EXPECT_EQ(settings.shadows, 1);
    EXPECT_EQ(settings.realtimeGICPUUsage, 50);
    EXPECT_EQ(settings.enableLPPV, 1);
    EXPECT_EQ(settings.disableDepthAndStencilBuffers, 1);
    std::remove(path.c_str());
}

// Each quality-level key changes only its own value, on every level, whichever others the file leaves unset.
TEST(BundleSettings, QualityKeysApplyToEveryLevelOnTheirOwn)
{
    EnsureNativeClassesRegistered();
    QualitySettings* quality =
        static_cast<QualitySettings*>(Object::Produce(QualitySettings::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    // Two levels, so that a key reaching just the first or the last would show.
    quality->m_QualitySettings.push_back(QualitySetting());
    quality->m_QualitySettings.push_back(QualitySetting());
    // Differs from the other level, so the check after the first step can tell whether a file
    // without this key overwrote it.
    quality->m_QualitySettings[1].antiAliasing = 2;
    BundleSettings probesOnly;
    probesOnly.realtimeReflectionProbes = 1;
    ApplyBundleSettings(probesOnly, nullptr, quality);
    EXPECT_TRUE(quality->m_QualitySettings[0].realtimeReflectionProbes);
    EXPECT_TRUE(quality->m_QualitySettings[1].realtimeReflectionProbes);
    EXPECT_EQ(quality->m_QualitySettings[1].antiAliasing, 2);
    BundleSettings samplesOnly;
    samplesOnly.antiAliasing = 4;
    ApplyBundleSettings(samplesOnly, nullptr, quality);
    EXPECT_EQ(quality->m_QualitySettings[0].antiAliasing, 4);
    // The steps build on one another: the probes set by the previous step must survive settings
    // that give just antiAliasing.
    EXPECT_TRUE(quality->m_QualitySettings[0].realtimeReflectionProbes);
    BundleSettings cascadesOnly;
    cascadesOnly.shadowCascades = 4;
    ApplyBundleSettings(cascadesOnly, nullptr, quality);
    EXPECT_EQ(quality->m_QualitySettings[1].shadowCascades, 4);
    EXPECT_EQ(quality->m_QualitySettings[1].antiAliasing, 4);
    // No step has given shadows so far, so the level still has its initial value.
    EXPECT_EQ(quality->m_QualitySettings[1].shadows, 0);
    // Off is a value of its own: 0 turns shadows off where a level had them.
    quality->m_QualitySettings[0].shadows = 2;
    BundleSettings shadowsOff;
    shadowsOff.shadows = 0;
    ApplyBundleSettings(shadowsOff, nullptr, quality);
    EXPECT_EQ(quality->m_QualitySettings[0].shadows, 0);
    EXPECT_EQ(quality->m_QualitySettings[0].shadowCascades, 4);
    // The close fit on its own.
    BundleSettings closeFit;
    // 0 is given and not unset, so it must be written; a test for non-zero in place of a test
    // against -1 would skip it.
    closeFit.shadowProjection = 0;
    ApplyBundleSettings(closeFit, nullptr, quality);
    EXPECT_EQ(quality->m_QualitySettings[1].shadowProjection, 0);
    EXPECT_EQ(quality->m_QualitySettings[1].shadowCascades, 4);
    DeleteObjectNow(quality);
}

// The player settings' depth and stencil choice is set both ways by the key and kept where the file leaves it unset.
TEST(BundleSettings, TheDepthAndStencilKeyReachesThePlayerSettings)
{
    EnsureNativeClassesRegistered();
    PlayerSettings* player =
        static_cast<PlayerSettings*>(Object::Produce(PlayerSettings::GetTypeRecordStatic(), 0, kMemBaseObject, ObjectCreationMode::Register));
    player->m_DisableDepthAndStencilBuffers = false;
    // Applied in turn: the file's value (-1: the key unset) and the player settings' choice after it.
    const std::pair<int, bool> steps[] = {{-1, false}, {1, true}, {-1, true}, {0, false}};
    for (const auto& [value, disabled] : steps)
    {
        BundleSettings settings;
        settings.disableDepthAndStencilBuffers = value;
        ApplyBundleSettings(settings, nullptr, nullptr, nullptr, player);
        EXPECT_EQ(player->m_DisableDepthAndStencilBuffers, disabled) << value;
    }
    DeleteObjectNow(player);
}

TEST(BundleSettings, TheEnabledVRDevicesAreTheCommaSeparatedNames)
{
    const std::string path = WriteFile("enabledVRDevices = None,  testhmd ,cardboard,\n");
    BundleSettings settings;
    std::string error;
    EXPECT_TRUE(ReadBundleSettings(path, settings, error)) << error;
    // Spaces around a name are trimmed, the order of the file is kept, and the empty piece after
    // the last comma adds no name.
    EXPECT_EQ(settings.enabledVRDevices, (std::vector<std::string>{"None", "testhmd", "cardboard"}));
    std::remove(path.c_str());
}

TEST(BundleSettings, AMissingFileIsNoSettings)
{
    BundleSettings settings;
    std::string error;
    // A missing file counts as success and leaves the settings at their unset values, unlike a
    // file with a line that cannot be read.
    EXPECT_TRUE(ReadBundleSettings("/tmp/velmo-no-such-settings-file", settings, error));
    EXPECT_EQ(settings.useHDR, -1);
    EXPECT_EQ(settings.antiAliasing, -1);
}

TEST(BundleSettings, BadLinesNameTheirFileAndLine)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    // The second case starts with an empty line to show that skipped lines are still counted.
    // Booleans take neither yes, on nor 1; a number with trailing characters such as 4x is refused
    // whole; a device list needs at least one name; and a splash screen path needs a name after
    // Textures/. The unknown-key message lists the known keys in a fixed order, so a new key
    // changes that text too.
    const Case cases[] = {
        {"useHDR = yes\n", ":1: cannot read \"useHDR = yes\""},
        {"\nantiAliasing = 3\n", ":2: cannot read \"antiAliasing = 3\""},
        {"antiAliasing = 4x\n", ":1: cannot read \"antiAliasing = 4x\""},
        {"hdrMode = -1\n", ":1: cannot read \"hdrMode = -1\""},
        {"useHDR\n", ":1: cannot read \"useHDR\""},
        {"shadowCascades = 3\n", ":1: cannot read \"shadowCascades = 3\""},
        {"shadows = 3\n", ":1: cannot read \"shadows = 3\""},
        {"shadows = soft\n", ":1: cannot read \"shadows = soft\""},
        {"realtimeGICPUUsage = 101\n", ":1: cannot read \"realtimeGICPUUsage = 101\""},
        {"shadowProjection = 2\n", ":1: cannot read \"shadowProjection = 2\""},
        {"enableLPPV = on\n", ":1: cannot read \"enableLPPV = on\""},
        {"msaa = 4\n", ":1: unknown key \"msaa\" (the settings know useHDR, hdrMode, realtimeGICPUUsage, useCascadedShadowMaps, enableLPPV, "
                       "antiAliasing, "
                       "realtimeReflectionProbes, shadows, shadowCascades, shadowProjection, enabledVRDevices, vrSplashScreen, "
                       "disableDepthAndStencilBuffers)"},
        {"disableDepthAndStencilBuffers = 1\n", ":1: cannot read \"disableDepthAndStencilBuffers = 1\""},
        {"enabledVRDevices = , ,\n", ":1: cannot read \"enabledVRDevices = , ,\""},
        {"vrSplashScreen = Meshes/Quad\n", ":1: cannot read \"vrSplashScreen = Meshes/Quad\""},
        {"vrSplashScreen = Textures/\n", ":1: cannot read \"vrSplashScreen = Textures/\""},
    };
    for (const Case& c : cases)
    {
        const std::string path = WriteFile(c.text);
        BundleSettings settings;
        std::string error;
        EXPECT_FALSE(ReadBundleSettings(path, settings, error)) << c.text;
        // The message starts with the path as it was passed in, followed by the line number.
        EXPECT_EQ(error, path + c.message) << c.text;
        std::remove(path.c_str());
    }
}
}  // namespace
