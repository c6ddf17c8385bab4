// The system and device facts the analytics report and the managed SystemInfo calls share, and the
// engine strings to and from the host's value records.
#include <gtest/gtest.h>
#include <string>
#include <sys/utsname.h>
#include "Platform/Host/HostDevice.h"
#include "Runtime/Player/ShellFunctions.h"
#include "Runtime/PlayerPlatform/PlatformStrings.h"
#include "Runtime/PlayerPlatform/ScreenManagerIPhone.h"
#include "Runtime/PlayerPlatform/SystemInformation.h"

namespace
{
// HostDevice() hands out a reference to facts shared by the whole program, and the tests overwrite
// them in place. The fixture saves a copy and puts it back afterwards.
class SystemInformationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = HostDevice();
        // Some answers are kept after the first call, so one computed by an earlier test has to be
        // dropped before this test sets its own facts.
        ResetSystemInformationCaches();
    }
    void TearDown() override
    {
        HostDevice() = saved;
        // An answer computed from the test's facts would otherwise outlive them.
        ResetSystemInformationCaches();
        // The shell tables are locals of the tests, so none may stay installed after the body
        // ends.
        InstallShellFunctions(nullptr);
        ResetScreenManager();
    }
    HostDeviceFacts saved;
};

// The text is the name, a space and the version. A changed version must give a new text elsewhere
// instead of overwriting the old one, because callers keep the pointer.
TEST_F(SystemInformationTest, TextsAnsweredStayValidAfterTheFactsChange)
{
    HostDevice().systemName = "iOS";
    HostDevice().systemVersion = "10.0";
    const char* first = OperatingSystemName();
    EXPECT_STREQ(first, "iOS 10.0");
    HostDevice().systemVersion = "11.2.1";
    EXPECT_STREQ(OperatingSystemName(), "iOS 11.2.1");
    EXPECT_STREQ(first, "iOS 10.0") << "a caller's kept pointer still reads its text";
    // Compares addresses, not characters: repeated calls must return the same stored text.
    EXPECT_EQ(ProcessorTypeName(), ProcessorTypeName());
    utsname system;
    ASSERT_EQ(uname(&system), 0);
    EXPECT_STREQ(ProcessorTypeName(), system.machine);
}

TEST_F(SystemInformationTest, TheIPhoneAnswerIsTheModelsAndIsKept)
{
    struct Case
    {
        const char* model;
        bool iPhone;
    };
    // The model must begin with "iPhone", in exactly that case. The bare word is enough, while
    // "iphone9,1" and the empty text are not.
    for (const Case& c : {Case{"iPhone9,1", true}, Case{"iPad5,3", false}, Case{"iPhone", true}, Case{"iphone9,1", false}, Case{"", false}})
        EXPECT_EQ(IsIPhoneModel(c.model), c.iPhone) << c.model;
    EXPECT_FALSE(IsIPhoneModel(nullptr));
    HostDevice().model = "iPad5,3";
    EXPECT_FALSE(IsIPhone());
    HostDevice().model = "iPhone9,1";
    EXPECT_FALSE(IsIPhone()) << "the first answer is kept";
    ResetSystemInformationCaches();
    EXPECT_TRUE(IsIPhone());
}

TEST_F(SystemInformationTest, DeviceValuesOfThisPlatform)
{
    EXPECT_EQ(ZeroDeviceValue(), 0);
    AdvertisingInfoRecord info;
    // With the host's default facts no advertising identifier is available, so the record comes
    // back empty with tracking off.
    AdvertisingInfo(info);
    EXPECT_EQ(info.identifier, "");
    EXPECT_FALSE(info.trackingEnabled);
    HostDevice().advertisingAvailable = true;
    HostDevice().advertisingIdentifier = "6D92078A-8246-4BA4-AE5B-76104861E7DC";
    HostDevice().advertisingTrackingEnabled = true;
    // The same record is filled again, and both fields must be replaced.
    AdvertisingInfo(info);
    EXPECT_EQ(info.identifier, "6D92078A-8246-4BA4-AE5B-76104861E7DC");
    EXPECT_TRUE(info.trackingEnabled);

    EXPECT_TRUE(IsDisplayActive(0));
    EXPECT_FALSE(IsDisplayActive(1));
    EXPECT_FALSE(IsDisplayActive(-1));
    // Start away from zero, so the zeros checked below must have been written by the call.
    int32_t x = 5, y = 6;
    EXPECT_EQ(DisplayRelativeMouseAt(100, 200, &x, &y), 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    EXPECT_EQ(RenderingApiOfShell(), 0) << "no shell: nothing chosen";
    // The empty braces set every function pointer to null; the test then fills in the one it
    // needs.
    ShellFunctions shell = {};
    shell.ShellSelectedRenderingAPI = [] { return 3; };
    InstallShellFunctions(&shell);
    EXPECT_EQ(RenderingApiOfShell(), 3);
}

// The timer flag and the sleep timeout are two views of one setting. Switching the timer off makes
// the timeout -1, and a timeout of 15 makes the timer read as enabled again.
TEST_F(SystemInformationTest, TheIdleTimerIsTheScreenManagersSleepTimeout)
{
    EXPECT_TRUE(IsSystemIdleTimerEnabled());
    SetSystemIdleTimerEnabled(false);
    EXPECT_FALSE(IsSystemIdleTimerEnabled());
    EXPECT_EQ(GetScreenManagerIPhone().GetSleepTimeout(), -1);
    GetScreenManagerIPhone().SetSleepTimeout(15);
    EXPECT_TRUE(IsSystemIdleTimerEnabled());
}

// Malformed UTF-8 gives an empty text in both directions, never a partly converted one: "a", a
// stray 0x80 and "b" do not come out as "ab".
TEST(PlatformStrings, TextsThatAreNoUtf8HaveNoPlatformString)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* expected;
    };
    // The "b" after \x80 is a separate literal because it is a hex digit and would be read as part
    // of the escape. Of the bad cases, e2 82 lacks its third byte, c0 af spells '/' in two bytes
    // where one is required, and ed a0 80 encodes the surrogate U+D800.
    const Case cases[] = {
        {"plain", "Ada", "Ada"},
        {"two-byte", "K\xc3\xb6ln", "K\xc3\xb6ln"},
        {"lone continuation byte", "a\x80" "b", ""},
        {"truncated sequence", "\xe2\x82", ""},
        {"overlong slash", "\xc0\xaf", ""},
        {"surrogate", "\xed\xa0\x80", ""},
    };
    for (const Case& c : cases)
    {
        const HostPropertyValue value = HostPropertyValue::String(c.bytes);
        EXPECT_EQ(StringFromNSString(&value), core::string(c.expected)) << c.what;
        EXPECT_EQ(NSStringFromString(c.bytes.c_str()).text, c.expected) << c.what;
    }
    EXPECT_EQ(StringFromNSString(nullptr), core::string());
    // A value of another kind is not turned into text: the number 3 gives an empty string, not
    // "3".
    const HostPropertyValue number = HostPropertyValue::Number("i", 3);
    EXPECT_EQ(StringFromNSString(&number), core::string());
    // A null pointer still yields a value of the string kind, with empty text.
    const HostPropertyValue none = NSStringFromString(nullptr);
    EXPECT_EQ(none.kind, HostPropertyValue::kString);
    EXPECT_EQ(none.text, "");
}

TEST(PlatformStrings, HeaderDictionariesTakeOnlyTextsThePlatformCanHold)
{
    HostPropertyValue headers = DictionaryWithCapacity(4);
    ASSERT_EQ(headers.kind, HostPropertyValue::kDictionary);
    EXPECT_TRUE(DictionarySetString(headers, "Content-Type", "application/json"));
    // Setting a key again replaces its text, which is why one entry is left at the end.
    EXPECT_TRUE(DictionarySetString(headers, "Content-Type", "text/plain"));
    // The bytes ff and fe never occur in UTF-8. A bad value or a bad key makes the call return
    // false and adds no entry.
    EXPECT_FALSE(DictionarySetString(headers, "X-Name", "bad \xff"));
    EXPECT_FALSE(DictionarySetString(headers, "\xfe", "value"));
    ASSERT_EQ(headers.dictionary.size(), 1u);
    EXPECT_EQ(headers.Find("Content-Type")->text, "text/plain");
    HostPropertyValue notADictionary = HostPropertyValue::String("x");
    // A value that is not a dictionary is refused as well.
    EXPECT_FALSE(DictionarySetString(notADictionary, "a", "b"));
}
}

TEST_F(SystemInformationTest, TheSystemLanguageIsThePreferredLanguagesAndIsKept)
{
    struct Case
    {
        const char* preferred;
        int32_t language;
    };
    // The region can change the answer: "zh" gives 6 but "zh-HK" gives 41. An unknown code and an
    // empty one both give 42.
    for (const Case& c : {Case{"en", 10}, Case{"zh-HK", 41}, Case{"zh", 6}, Case{"pt-BR", 28}, Case{"xx", 42}, Case{"", 42}})
    {
        HostDevice().preferredLanguage = c.preferred;
        // Needed in each round, since the first answer would otherwise be returned for all the
        // cases.
        ResetSystemInformationCaches();
        EXPECT_EQ(SystemLanguage(), c.language) << '"' << c.preferred << '"';
    }
    HostDevice().preferredLanguage = "de";
    ResetSystemInformationCaches();
    EXPECT_EQ(SystemLanguage(), 15);
    HostDevice().preferredLanguage = "fr";
    EXPECT_EQ(SystemLanguage(), 15) << "the first answer is kept";
}

// The answer is an array of names ended by a null entry. The array pointer itself is never null
// here, so a caller can walk the list without checking it first.
TEST_F(SystemInformationTest, TheFontsForTheLanguageAreTheShellsFallbackNames)
{
    ASSERT_NE(SystemFontForLanguage(), nullptr);
    EXPECT_EQ(SystemFontForLanguage()[0], nullptr) << "no shell: an empty list";
    // Static, so that the lambda can name it without a capture and still convert to a plain
    // function pointer.
    static const char* const kNames[] = {"First Face", "Second Face", nullptr};
    ShellFunctions shell = {};
    shell.ShellFallbackFontNames = [] { return static_cast<const char* const*>(kNames); };
    InstallShellFunctions(&shell);
    // Compares the pointers: the shell's own array is passed on, not a copy of it.
    EXPECT_EQ(SystemFontForLanguage(), kNames);
    shell.ShellFallbackFontNames = [] { return static_cast<const char* const*>(nullptr); };
    // The changed table is installed again, so the test does not depend on the earlier
    // installation seeing the edit.
    InstallShellFunctions(&shell);
    ASSERT_NE(SystemFontForLanguage(), nullptr) << "a shell without a list gives the empty one";
    EXPECT_EQ(SystemFontForLanguage()[0], nullptr);
}
