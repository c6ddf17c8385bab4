/*
 * Checks the facts the shell reports about the device, its folders and fonts, the handing over of
 * crash reports, the orientation and launch image rules, method overrides and the player's command
 * line. Many of the answers are kept once given, so a test first writes the host's facts or
 * folders, then resets the kept answers, then asks. There is no fixture: the tests that change
 * shared facts put them back in their own last lines. Table-driven tests name the failing row in
 * their message, and some compare pointers instead of texts to prove that an answer was kept and
 * not built again.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include "Classes/CrashReporter.h"
#include "Classes/PlayerCommandLine.h"
#include "Classes/UI/LaunchScreen.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/VelmoAppController.h"
#include "Classes/Velmo/DeviceInfo.h"
#include "Classes/Velmo/ObjCRuntime.h"
#include "Classes/Velmo/ShellPaths.h"
#include "Platform/Host/HostCrashCapture.h"
#include "Platform/Host/HostDevice.h"
#include "Runtime/Player/ShellFunctions.h"
#include "Runtime/PlayerPlatform/PlatformServices.h"
#include "Runtime/PlayerPlatform/SystemInformation.h"
#include "Runtime/Foundation/Utilities/ApplicationDirectories.h"
#include "Runtime/Foundation/Utilities/FileSystemApplicationPaths.h"

namespace
{
// The assertion handler is a plain function pointer, so the text it receives reaches the test
// through this variable. Only the latest description is kept.
std::string s_LastAssertion;
void RecordAssertion(const char*, const char*, int, const char* description)
{
    s_LastAssertion = description;
}

std::string TempFolder(const char* name)
{
    // mkdtemp replaces the six X in place, creates the folder and returns the same buffer. The
    // array has to be writable for that, and the text is copied into the returned string before
    // the array goes away. For "crash" the result is /tmp/velmo-crash- and six characters.
    char pattern[128];
    snprintf(pattern, sizeof(pattern), "/tmp/velmo-%s-XXXXXX", name);
    return mkdtemp(pattern);
}

size_t CountFiles(const std::string& folder)
{
    // Counts the lines ls prints, so names starting with a dot are left out. A folder that does
    // not exist counts as 0, because its error message is thrown away and no line is read.
    size_t n = 0;
    if (FILE* p = popen(("ls -1 '" + folder + "' 2>/dev/null").c_str(), "r"))
    {
        char line[512];
        while (fgets(line, sizeof(line), p))
            ++n;
        pclose(p);
    }
    return n;
}
}

TEST(DeviceInfo, GenerationFromTheHardwareModel)
{
    // "iPhone7,25" gives 21 just as "iPhone7,2" does, so there the start of the name decides. A
    // number without an entry of its own falls back to one value for its family: 10001 for
    // iPhone2,2, 10002 for iPad5,0 and iPad6,5, 10003 for iPod4,2. A name of no known family gives
    // 0.
    const struct { const char* model; unsigned generation; } cases[] = {
        {"iPhone2,1", 3}, {"iPhone2,2", 10001}, {"iPhone5,3", 17}, {"iPhone5,2", 13}, {"iPhone7,2", 21}, {"iPhone7,25", 21},
        {"iPhone7,1", 22}, {"iPhone9,1", 31}, {"iPhone9,4", 32}, {"iPod4,1", 9}, {"iPod4,2", 10003}, {"iPad2,5", 15},
        {"iPad2,4", 10}, {"iPad4,7", 23}, {"iPad4,3", 19}, {"iPad4,5", 20}, {"iPad5,0", 10002}, {"iPad5,2", 28}, {"iPad5,4", 24},
        {"iPad6,5", 10002}, {"iPad6,8", 27}, {"iPad6,12", 34}, {"iPad7,3", 36}, {"Watch1,1", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceGenerationForModel(c.model), c.generation) << c.model;
}

TEST(DeviceInfo, DensityByGeneration)
{
    // The fallback values 10001 and 10002 have a density too, 326 and 264, so an unlisted phone or
    // tablet still gets a usable one. A generation without an entry gives 0, which callers must
    // expect. The densities are whole numbers, so comparing the floats exactly is fine.
    const struct { unsigned generation; float dpi; } cases[] = {
        {3, 163}, {10, 132}, {24, 264}, {10002, 264}, {31, 326}, {10001, 326}, {32, 401}, {4, 0}, {7, 0}, {0, 0}, {37, 0}, {10004, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceDPIForGeneration(c.generation), c.dpi) << c.generation;
}

TEST(DeviceInfo, DefaultsAndTheAdvertisingIdentifierKeepsEarlierCopiesAlive)
{
    // Putting the facts back is not enough on its own: answers kept from an earlier test would
    // still be given, so the caches are reset with them, here and at the end.
    HostDevice() = HostDeviceFacts();
    ResetDeviceInfoCaches();
    EXPECT_STREQ(DeviceSystemVersion(), "10.0");
    EXPECT_STREQ(DeviceModel(), "iPhone9,1");
    // The values hang together: the default model iPhone9,1 is generation 31, and generation 31
    // has 326 dots per inch.
    EXPECT_EQ(DeviceGeneration(), 31u);
    EXPECT_EQ(DeviceDPI(), 326.0f);
    EXPECT_FALSE(DeviceSupportsStylus());
    EXPECT_EQ(DeviceAdvertisingIdentifier(), nullptr);
    EXPECT_FALSE(DeviceAdvertisingTrackingEnabled());

    HostDevice().advertisingAvailable = true;
    HostDevice().advertisingIdentifier = "AAAA";
    const char* first = DeviceAdvertisingIdentifier();
    EXPECT_STREQ(first, "AAAA");
    HostDevice().advertisingIdentifier = "BBBB";
    const char* second = DeviceAdvertisingIdentifier();
    EXPECT_STREQ(second, "BBBB");
    EXPECT_STREQ(first, "AAAA") << "a caller's earlier answer must stay readable";
    HostDevice().advertisingAvailable = false;
    // This compares the pointers, so the answer has to be the very copy handed out before, not a
    // new one with the same text.
    EXPECT_EQ(DeviceAdvertisingIdentifier(), second) << "without the manager the last answer stays";
    HostDevice() = HostDeviceFacts();
    ResetDeviceInfoCaches();
}

TEST(DeviceInfo, VendorIdentifierIsARandomUuidKeptInTheAppFolder)
{
    const std::string folder = TempFolder("vendor");
    SetVendorIdentifierFolder(folder.c_str());
    ResetDeviceInfoCaches();
    // The answer is copied into a string, because the cache it came from is reset below.
    const std::string id = DeviceVendorIdentifier();
    EXPECT_EQ(id.size(), 36u);
    // A UUID's text has 32 digits and 4 hyphens, 36 characters. Index 14 comes after 8 digits, a
    // hyphen, 4 digits and a hyphen and holds the version, where 4 means random.
    EXPECT_EQ(id[14], '4');
    // The reset stands for a new run of the player: only the folder can still supply the same
    // identifier, as a newly made random one would differ.
    ResetDeviceInfoCaches();
    EXPECT_EQ(DeviceVendorIdentifier(), id) << "the second run reads the kept identifier";
    EXPECT_EQ(std::string(DeviceVendorIdentifierCached()), id);
    // Without this, later tests would go on using the temporary folder.
    SetVendorIdentifierFolder("");
    ResetDeviceInfoCaches();
}

TEST(ShellPaths, FallbackFontsFollowThePreferredLanguageOnTheFirstCallOnly)
{
    const struct { const char* language; const char* first; } cases[] = {
        {"ko-KR", "Apple SD Gothic Neo"}, {"zh-Hans", "Heiti TC"}, {"zh-HK", "Heiti TC"}, {"ja", "Hiragino Kaku Gothic ProN"},
        {"en-US", "Hiragino Kaku Gothic ProN"}, {"", "Hiragino Kaku Gothic ProN"},
    };
    for (const auto& c : cases)
    {
        // The order matters: the language first, then the device's kept facts, then the font list,
        // which is built from them on its next call. Leaving out the last reset would give the
        // list of the row before.
        HostDevice().preferredLanguage = c.language;
        ResetDeviceInfoCaches();
        ResetShellFallbackFontNames();
        const char* const* names = ShellFallbackFontNames();
        EXPECT_STREQ(names[0], c.first) << c.language;
        int count = 0;
        // The list ends with a null pointer, and callers find its length by it. A language moves
        // names to the front but neither adds nor removes any, so the count is 16 in every row.
        while (names[count])
            ++count;
        EXPECT_EQ(count, 16);
    }
    HostDevice().preferredLanguage = "ko-KR";
    ResetDeviceInfoCaches();
    ResetShellFallbackFontNames();
    const char* const* korean = ShellFallbackFontNames();
    EXPECT_STREQ(korean[1], "Hiragino Kaku Gothic ProN");
    EXPECT_STREQ(korean[3], "Heiti SC");
    EXPECT_STREQ(korean[4], ".Sukhumvit Set UI");
    HostDevice().preferredLanguage = "en";
    ResetDeviceInfoCaches();
    // Only the device's facts were reset, not the font list, so the change to "en" has no effect:
    // the same array comes back with the Korean font still first.
    EXPECT_EQ(ShellFallbackFontNames(), korean);
    EXPECT_STREQ(ShellFallbackFontNames()[0], "Apple SD Gothic Neo");
    HostDevice() = HostDeviceFacts();
    ResetDeviceInfoCaches();
    ResetShellFallbackFontNames();
}

TEST(ShellPaths, ThePlayersFontsForTheLanguageAreTheShellsFallbackNames)
{
    InstallShellFunctionsForPlayer();
    // Both sides are pointers to the list, so the player must pass on the shell's own array and
    // not a copy of it.
    EXPECT_EQ(SystemFontForLanguage(), ShellFallbackFontNames());
    EXPECT_FALSE(IsGyroAvailable()) << "the host has no motion manager";
    // The installed functions are process-wide; taking them out again keeps later tests from
    // calling into the shell.
    InstallShellFunctions(nullptr);
    ResetShellFallbackFontNames();
}

TEST(ShellPaths, BackupExclusionUsesTheFoundationsAttribute)
{
    const std::string folder = TempFolder("backup");
    const std::string file = folder + "/save.dat";
    std::ofstream(file) << "x";
    // A file system without user attributes would fail the checks below for a reason that has
    // nothing to do with the shell, so an attribute of the test's own is tried first and the test
    // is skipped if it is refused.
    if (setxattr(file.c_str(), "user.velmo.probe", "1", 1, 0) != 0)
        GTEST_SKIP() << "this file system refuses user attributes";
    EXPECT_TRUE(SetNoBackupAttribute(file.c_str(), true));
    // Excluding a file that is already excluded succeeds as well, unlike removing an exclusion
    // twice.
    EXPECT_TRUE(SetNoBackupAttribute(file.c_str(), true));
    char value = 0;
    // getxattr returns the size of the value and fails if it does not fit, so with room for one
    // byte the 1 proves that exactly one byte was stored. That byte is the number 1, not the
    // character.
    EXPECT_EQ(getxattr(file.c_str(), "user.velmo.exclude-from-backup", &value, 1), 1);
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(SetNoBackupAttribute(file.c_str(), false));
    EXPECT_FALSE(SetNoBackupAttribute(file.c_str(), false)) << "removing an exclusion the file lacks fails";
    EXPECT_FALSE(SetNoBackupAttribute((folder + "/missing").c_str(), true));
}

TEST(CrashReporting, APendingReportMovesToCrashReportsAndASecondOneInTheSameSecondGetsASuffix)
{
    const std::string root = TempFolder("crash");
    SetCachesDirectory((root + "/Caches").c_str());
    // The caches path is kept once it has been asked for, so it is reset after the folder is set;
    // otherwise the reports could go to the folder of an earlier test.
    ResetShellPaths();
    HostCrashCapture::SetFolder(root + "/Capture");
    ResetCrashReporting();

    InitCrashReporting();
    struct stat st;
    EXPECT_NE(stat((root + "/Caches/CrashReports").c_str(), &st), 0) << "no report, no folder";

    ASSERT_TRUE(HostCrashCapture::WritePendingReport("report one"));
    // Resetting and initializing again stands for the next start of the player, which is when a
    // report left by the run before is picked up.
    ResetCrashReporting();
    InitCrashReporting();
    EXPECT_FALSE(HostCrashCapture::HasPendingReport()) << "a saved report is purged";
    const std::string reports = root + "/Caches/CrashReports";
    EXPECT_EQ(CountFiles(reports), 1u);

    // The time is passed in, so the names can be foreseen. The report saved above does not get in
    // the way unless it has this very name; once a file with it exists, the next free name gets -1
    // before the extension.
    const std::string name = CrashReportFileName(reports, 1700000000ull);
    EXPECT_EQ(name, "crash-1700000000.plcrash");
    std::ofstream(reports + "/" + name) << "old";
    EXPECT_EQ(CrashReportFileName(reports, 1700000000ull), "crash-1700000000-1.plcrash");

    // A report that cannot be loaded stays for the next start.
    ASSERT_TRUE(HostCrashCapture::WritePendingReport(""));
    // An empty report counts as pending but cannot be loaded. Purging it as if it had been saved
    // would make the check after the start fail.
    ResetCrashReporting();
    InitCrashReporting();
    EXPECT_TRUE(HostCrashCapture::HasPendingReport());
    ResetCrashReporting();
    SetCachesDirectory("");
    ResetShellPaths();
}

TEST(OrientationSupport, RotationsBetweenOrientations)
{
    EXPECT_EQ(OrientationAfterTransform(3, HostTransform::Rotation(M_PI / 2)), 2);
    // A turn of 90 degrees leads from 1 to 3, from 3 to 2 and from 4 to 1, and a turn of -90 goes
    // the other way; 180 and -180 are the same. The values 0 and 5 are no orientations that can be
    // turned and come back unchanged.
    const struct { int o; double degrees; int expected; } cases[] = {
        {1, 180, 2}, {2, -180, 1}, {3, 180, 4}, {1, 90, 3}, {4, 90, 1}, {1, -90, 4}, {3, -90, 1}, {2, 0, 2}, {0, 90, 0}, {5, 90, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OrientationAfterTransform(c.o, HostTransform::Rotation(c.degrees * M_PI / 180)), c.expected) << c.o << " " << c.degrees;
    // A zero transform (no coordinator) turns nothing; 45 degrees is logged and keeps the orientation.
    EXPECT_EQ(OrientationAfterTransform(3, HostTransform::Zero()), 3);
    EXPECT_EQ(OrientationAfterTransform(1, HostTransform::Rotation(M_PI / 4)), 1);
    // The transform between 1 and 2 is a half turn and knows nothing of its starting point, so
    // applied to 2 it leads back to 1.
    EXPECT_EQ(OrientationAfterTransform(2, TransformBetweenOrientations(1, 2)), 1);
    // Anything that is not a valid orientation falls back to 1, while 4 is the last valid one.
    EXPECT_EQ(ClampOrientation(5), 1);
    EXPECT_EQ(ClampOrientation(4), 4);
}

TEST(LaunchScreen, ImageNamesForDeviceScreenAndOrientation)
{
    // The fourth value is 3 here, yet the file name ends in @2x, so the suffix belongs to the 667h
    // name and is not taken from the input. Only one of the four orientation flags is set, so the
    // launch screen has nothing to rotate to.
    LaunchScreenInputs phone667 = {0, 375, 667, 3, true, true, true, false, false, false, nullptr};
    LaunchScreenState s = LaunchScreenStateFor(phone667);
    EXPECT_FALSE(s.launchScreenRotates);
    EXPECT_EQ(LaunchImageFileName(phone667, s, 1), "LaunchImage-800-667h@2x");
    EXPECT_EQ(LaunchImageAssetName(phone667), "LaunchImage~667h");

    LaunchScreenInputs phone736 = {0, 414, 736, 3, true, true, false, false, true, true, nullptr};
    // The state is worked out from the inputs and must be made anew for each device; both are then
    // passed on together.
    s = LaunchScreenStateFor(phone736);
    EXPECT_EQ(LaunchImageFileName(phone736, s, 3), "LaunchImage-800-Landscape-736h@3x");

    LaunchScreenInputs tablet = {1, 768, 1024, 2, true, true, true, false, false, false, nullptr};
    s = LaunchScreenStateFor(tablet);
    EXPECT_EQ(LaunchImageAssetName(tablet), "LaunchImage~iPad");
    EXPECT_EQ(LaunchImageFileName(tablet, s, 1), "LaunchImage-700-Portrait@2x~ipad");

    // With the fifth and sixth values false the name has neither a version number nor an
    // orientation, only the height.
    LaunchScreenInputs oldPhone = {0, 320, 568, 2, false, false, true, false, false, false, nullptr};
    s = LaunchScreenStateFor(oldPhone);
    EXPECT_EQ(LaunchImageFileName(oldPhone, s, 1), "LaunchImage-568h@2x");

    // The name in the last field is what selects the storyboard. Of the four orientation flags
    // just the last is set, which gives orientation 4, and the mask below has the bit with that
    // number: 1 << 4 = 16.
    LaunchScreenInputs landscapeLeft = {0, 375, 667, 2, true, true, false, false, false, true, "LaunchScreen-iPhone"};
    s = LaunchScreenStateFor(landscapeLeft);
    EXPECT_TRUE(s.usesLaunchStoryboard);
    EXPECT_EQ(s.launchScreenOrientation, 4);
    EXPECT_EQ(LaunchScreenSupportedOrientations(s), 16u);
}

TEST(ShellRuntime, KnownInstanceMethodsOverrideOnTheClassAndUnknownOnesStop)
{
    SetShellAssertionHandler(&RecordAssertion);
    ShellClass base("Base", nullptr);
    ShellClass derived("Derived", &base);
    int a = 0, b = 0;
    base.AddMethod("layout", &a);
    // The derived class does not define the method itself but inherits it, and that is enough for
    // it to count as known. The new body goes to the derived class alone.
    ObjCSetKnownInstanceMethod(&derived, "layout", &b);
    EXPECT_EQ(derived.Lookup("layout"), &b);
    EXPECT_EQ(base.Lookup("layout"), &a) << "the superclass is untouched";
    // Cleared so that the text checked below must come from this call. The unknown name raises the
    // assertion and, since the test's handler returns, the check after it shows that no method was
    // added either.
    s_LastAssertion.clear();
    ObjCSetKnownInstanceMethod(&derived, "missing", &b);
    EXPECT_EQ(s_LastAssertion, "m");
    EXPECT_FALSE(derived.Defines("missing"));
    SetShellAssertionHandler(nullptr);
}

TEST(ShellRuntime, SystemVersionsCompareNumerically)
{
    // Compared as text, "10.0" would come before "9.1". The parts are compared as numbers from the
    // left, and a missing part ranks below a present one: "8.1.2" reaches "8.1", but "9" does not
    // reach "9.1".
    EXPECT_TRUE(SystemVersionAtLeast("10.0", "9.1"));
    EXPECT_TRUE(SystemVersionAtLeast("8.0", "8.0"));
    EXPECT_FALSE(SystemVersionAtLeast("7.1", "8.0"));
    EXPECT_TRUE(SystemVersionAtLeast("8.1.2", "8.1"));
    EXPECT_FALSE(SystemVersionAtLeast("9", "9.1"));
}

TEST(PlayerCommandLine, OptionsDefaultsAndPlayerSwitches)
{
    const char* argv[] = {"velmo-player", "--frames", "10", "-batchmode", "-stackTraceLogType", "Full", "--screen", "320x568@2",
                          "--touch", "frame 2 began 0 5 5", "--fixed-fps", "60", "-force-gfx-direct", "--scene", "Editor"};
    PlayerCommandLine options;
    std::string error;
    // The 15 is the number of entries in argv and has to be changed with the list.
    ASSERT_TRUE(ParsePlayerCommandLine(15, argv, "/b", options, error)) << error;
    EXPECT_EQ(options.firstScene, "Editor");
    EXPECT_EQ(options.frames, 10);
    EXPECT_EQ(options.bundle, "/b");
    EXPECT_EQ(options.screenWidth, 320);
    EXPECT_EQ(options.screenScale, 2);
    EXPECT_EQ(options.fixedFps, 60);
    // Options with two hyphens are used up together with their values. Those with one hyphen go to
    // the player in their order, and so does "Full", the value after one of them. The program's
    // name stays first.
    const std::vector<std::string> passed = {"velmo-player", "-batchmode", "-stackTraceLogType", "Full", "-force-gfx-direct"};
    EXPECT_EQ(options.playerArguments, passed);
    // Parsing only stores the touch text; this separate step turns it into touches, so a test has
    // to call it before looking at them.
    ASSERT_TRUE(LoadPlayerTouches(options, error)) << error;
    ASSERT_EQ(options.touches.size(), 1u);
    EXPECT_EQ(options.touches[0].frame, 2);

    PlayerCommandLine defaults;
    const char* none[] = {"velmo-player"};
    ASSERT_TRUE(ParsePlayerCommandLine(1, none, "/b", defaults, error));
    EXPECT_EQ(defaults.frames, 300);
    EXPECT_EQ(defaults.screenWidth, 375);
    EXPECT_EQ(defaults.screenHeight, 667);
    EXPECT_FALSE(defaults.window);
    EXPECT_EQ(defaults.firstScene, "") << "the build settings' first scene";
    EXPECT_EQ(PlayerVersionText(), "velmo-player 2017.1.1f1 (5d30cf096e79)");
    const std::string usage = PlayerUsageText("/b");
    EXPECT_NE(usage.find("frame <n> <began|moved|stationary|ended|cancelled> <id> <x> <y>"), std::string::npos);
    EXPECT_NE(usage.find("exit codes"), std::string::npos);
    EXPECT_NE(usage.find("  --scene NAME "), std::string::npos);
    EXPECT_NE(usage.find("  --script-playables F:L "), std::string::npos);
    EXPECT_NE(usage.find("  --net-nat-target GUID "), std::string::npos);
    // This entry is looked up with a line break after it, where the others have a space.
    EXPECT_NE(usage.find("  --net-facilitator H:PORT\n"), std::string::npos);
    const char* graph[] = {"velmo-player", "--script-playables", "3:50"};
    PlayerCommandLine withGraph;
    ASSERT_TRUE(ParsePlayerCommandLine(3, graph, "/b", withGraph, error));
    EXPECT_EQ(withGraph.scriptPlayablesFirst, 3);
    EXPECT_EQ(withGraph.scriptPlayablesLast, 50);
    // The first tick has to be at least 1 when it is given, so 0 is free to mean that the option
    // was not used. The render width below works the same way, as its sizes start at 1.
    EXPECT_EQ(defaults.scriptPlayablesFirst, 0) << "no test graph";
    EXPECT_EQ(defaults.renderWidth, 0) << "the screen's own size";
    const char* sized[] = {"velmo-player", "--render-size", "375x667"};
    PlayerCommandLine withSize;
    ASSERT_TRUE(ParsePlayerCommandLine(3, sized, "/b", withSize, error)) << error;
    EXPECT_EQ(withSize.renderWidth, 375);
    EXPECT_EQ(withSize.renderHeight, 667);
    EXPECT_NE(usage.find("  --render-size WxH "), std::string::npos);
}

TEST(PlayerCommandLine, BadArgumentsAreRefusedWithTheProblem)
{
    // The rows compare the whole message. Some sit just past a limit: 1001 for the rate, and
    // 18446744073709551616, which is 2^64 and the first number that no longer fits a GUID. Others
    // are good options that fail together: --frames 0 is allowed, but then a screenshot needs its
    // own frame number. Digits followed by other characters, as in "12a" or "3:9x", are refused
    // and not cut short.
    const struct { std::vector<const char*> args; const char* error; } cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-3"}, "--frames needs a count of 0 or more, not \"-3\""},
        {{"--fixed-fps", "0"}, "--fixed-fps needs a rate from 1 to 1000, not \"0\""},
        {{"--fixed-fps", "1001"}, "--fixed-fps needs a rate from 1 to 1000, not \"1001\""},
        {{"--screenshot-frame", "0"}, "--screenshot-frame needs a frame number of 1 or more, not \"0\""},
        {{"--bundle", ""}, "--bundle needs a folder"},
        {{"--audio-out"}, "--audio-out needs a value"},
        {{"--audio-out", ""}, "--audio-out needs a file"},
        {{"--screen", "375x667"}, "--screen needs WxH@S (points and a scale from 1 to 4), not \"375x667\""},
        {{"--screen", "0x667@2"}, "--screen needs WxH@S (points and a scale from 1 to 4), not \"0x667@2\""},
        {{"--render-size", "375"}, "--render-size needs WxH (pixels from 1 to 8192), not \"375\""},
        {{"--render-size", "0x667"}, "--render-size needs WxH (pixels from 1 to 8192), not \"0x667\""},
        {{"--render-size", "375x667x"}, "--render-size needs WxH (pixels from 1 to 8192), not \"375x667x\""},
        {{"--render-size", "9000x667"}, "--render-size needs WxH (pixels from 1 to 8192), not \"9000x667\""},
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"stray"}, "unexpected argument \"stray\""},
        {{"--realtime", "--fixed-fps", "30"}, "--realtime and --fixed-fps exclude each other"},
        {{"--frames", "5", "--screenshot-frame", "6"}, "--screenshot-frame 6 is after the last frame (5)"},
        {{"--frames", "0", "--screenshot", "/tmp/shot.png"},
         "--screenshot with --frames 0 needs --screenshot-frame N (the last frame is not known before the game quits)"},
        {{"--realtime", "--audio-out", "/tmp/mix.wav"},
         "--realtime and --audio-out exclude each other (the capture records the mix of a run off the real-time clock)"},
        {{"--graphics-api", "metal", "--window"},
         "--graphics-api metal cannot show --window: the Metal layer draws off-screen and presents to no window (use es3 or es2 with --window)"},
        {{"--clock", "2026-13-01 00:00:00"}, "--clock needs a local time \"YYYY-MM-DD HH:MM:SS\", not \"2026-13-01 00:00:00\""},
        {{"--clock", "2026-12-31 23:59"}, "--clock needs a local time \"YYYY-MM-DD HH:MM:SS\", not \"2026-12-31 23:59\""},
        {{"--scene"}, "--scene needs a value"},
        {{"--scene", ""}, "--scene needs the name of a scene of the build settings"},
        {{"--net-server", "0"}, "--net-server needs a port from 1 to 65535, not \"0\""},
        {{"--net-server", "70000"}, "--net-server needs a port from 1 to 65535, not \"70000\""},
        {{"--net-connect", "127.0.0.1"}, "--net-connect needs HOST:PORT, not \"127.0.0.1\""},
        {{"--net-connect", ":5"}, "--net-connect needs HOST:PORT, not \":5\""},
        {{"--net-facilitator", "127.0.0.1:0"}, "--net-facilitator needs HOST:PORT, not \"127.0.0.1:0\""},
        {{"--net-nat-target", "12a"},
         "--net-nat-target needs a peer's GUID (a decimal number below 2^64), not \"12a\""},
        {{"--net-nat-target", "18446744073709551616"},
         "--net-nat-target needs a peer's GUID (a decimal number below 2^64), not \"18446744073709551616\""},
        {{"--net-nat-target", "5"},
         "--net-nat-target needs --net-facilitator and neither --net-connect nor --net-server (it is a client reaching "
         "its server through the facilitator)"},
        {{"--net-nat-target", "5", "--net-facilitator", "127.0.0.1:9", "--net-server", "7"},
         "--net-nat-target needs --net-facilitator and neither --net-connect nor --net-server (it is a client reaching "
         "its server through the facilitator)"},
        {{"--net-facilitator", "127.0.0.1:9"},
         "--net-facilitator needs --net-server (a server linked to it) or --net-nat-target (a client introduced "
         "through it)"},
        {{"--script-playables", "5"}, "--script-playables needs FIRST:LAST, two ticks with 1 <= FIRST < LAST, not \"5\""},
        {{"--script-playables", "0:5"}, "--script-playables needs FIRST:LAST, two ticks with 1 <= FIRST < LAST, not \"0:5\""},
        {{"--script-playables", "5:5"}, "--script-playables needs FIRST:LAST, two ticks with 1 <= FIRST < LAST, not \"5:5\""},
        {{"--script-playables", "3:9x"}, "--script-playables needs FIRST:LAST, two ticks with 1 <= FIRST < LAST, not \"3:9x\""},
    };
    for (const auto& c : cases)
    {
        // The rows leave out the program's name, which the parser expects first, so it is put in
        // front here. Options and error are new for each row, so a message cannot be left from the
        // row before.
        std::vector<const char*> argv = {"velmo-player"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        PlayerCommandLine options;
        std::string error;
        EXPECT_FALSE(ParsePlayerCommandLine(static_cast<int>(argv.size()), argv.data(), "/b", options, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
    PlayerCommandLine options;
    options.touchesFile = "/nonexistent/touches.txt";
    std::string error;
    EXPECT_FALSE(LoadPlayerTouches(options, error));
    EXPECT_EQ(error, "/nonexistent/touches.txt: cannot be read");
}

// A touch script carries the player's own lines as --touch does: alert presses and remote notifications are taken
// out and the touches around them keep their frames; a bad press line names the file and its line.
TEST(PlayerCommandLine, AScriptFileCarriesAlertPressesAndRemoteNotifications)
{
    char pattern[] = "/tmp/velmo-script-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    PlayerCommandLine options;
    options.touchesFile = folder + "/script.txt";
    // The stream is a temporary that is closed at the end of the statement, so the text is in the
    // file before it is loaded.
    std::ofstream(options.touchesFile) << "frame 2 began 0 10 10\nframe 4 press 1\nframe 5 remote-notification {\"aps\": {}}\nframe 6 ended 0 10 10\n";
    std::string error;
    ASSERT_TRUE(LoadPlayerTouches(options, error)) << error;
    ASSERT_EQ(options.touches.size(), 2u);
    // Two touches remain of the four lines, and the second still has frame 6: taking out the lines
    // between them does not move it.
    EXPECT_EQ(options.touches[1].frame, 6);
    ASSERT_EQ(options.presses.size(), 1u);
    EXPECT_EQ(options.presses[0].frame, 4);
    EXPECT_EQ(options.remoteNotifications.size(), 1u);

    std::ofstream(options.touchesFile) << "frame 2 began 0 10 10\nframe 4 press\n";
    EXPECT_FALSE(LoadPlayerTouches(options, error));
    EXPECT_EQ(error.rfind(options.touchesFile + ":2: ", 0), 0u) << error;
    std::filesystem::remove_all(folder);
}

TEST(ShellPaths, TheBundleCacheRootFollowsTheLibraryFolderOnceItIsKnown)
{
    // A root kept by an earlier test would be returned at once, so it is dropped first.
    ResetShellPaths();
    SetApplicationLibraryDirectory("");
    // An unknown folder gives an empty answer that is not kept, so the next call can still find
    // the folder. The first answer with a folder is then fixed, and a later change of the folder
    // no longer moves the cache.
    EXPECT_EQ(AssetBundleCacheRoot(), core::string()) << "no Library folder yet";
    SetApplicationLibraryDirectory("/home/app/Library");
    EXPECT_EQ(AssetBundleCacheRoot(), core::string("/home/app/Library/VelmoCache"));
    SetApplicationLibraryDirectory("/elsewhere");
    EXPECT_EQ(AssetBundleCacheRoot(), core::string("/home/app/Library/VelmoCache")) << "the same text on every call";
    SetApplicationLibraryDirectory("");
    ResetShellPaths();
}

TEST(ShellPaths, FolderAnswersAreKeptOnceTheHostHasThem)
{
    ResetShellPaths();
    SetCachesDirectory("");
    EXPECT_EQ(ShellCachesPath(), nullptr) << "no folder yet: asked again next time";
    SetCachesDirectory("/home/app/Library/Caches");
    const char* caches = ShellCachesPath();
    ASSERT_NE(caches, nullptr);
    EXPECT_STREQ(caches, "/home/app/Library/Caches");
    SetCachesDirectory("/elsewhere");
    // The pointers are compared, so callers may hold on to the path they were given; a later
    // change of the folder neither replaces nor moves it.
    EXPECT_EQ(ShellCachesPath(), caches) << "fixed for the life of the process";
    // The folder is emptied and the kept path dropped, so the next test starts without either.
    SetCachesDirectory("");
    ResetShellPaths();
}
