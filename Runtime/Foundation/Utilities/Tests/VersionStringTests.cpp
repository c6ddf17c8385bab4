/*
 * Parses version texts into records and checks the fields, the logged errors and the ordering.
 * Each table row is parsed while a recorder collects log entries, so a well-formed text must log
 * nothing and a malformed one exactly one error. The later tests reuse the field comparison for a
 * reparsed record and for the engine's own version.
 */
#include <gtest/gtest.h>
#include "Runtime/Foundation/Utilities/EngineVersion.h"
#include "Runtime/Foundation/Utilities/Tests/RecordedLogEntries.h"
#include "Runtime/Foundation/Utilities/VersionString.h"

namespace
{
struct ParseCase
{
    const char* text;
    // In the order major, minor, patch, release type, release number, as ExpectFields reads them.
    int32_t fields[5];
    const char* error;  // expected error text, null when none
};

void ExpectFields(const VersionRecord& v, const int32_t (&f)[5], const char* text)
{
    EXPECT_EQ(v.major, f[0]) << text;
    EXPECT_EQ(v.minor, f[1]) << text;
    EXPECT_EQ(v.patch, f[2]) << text;
    EXPECT_EQ(v.releaseType, f[3]) << text;
    EXPECT_EQ(v.releaseNumber, f[4]) << text;
}
}  // namespace

TEST(VersionString, ParsesFieldsAndReportsMalformedTexts)
{
    // The release type tells a short text from a broken one: "2017.1" ends early and gets 2
    // (final), while "2017-1" stops at the dash and keeps the reset value 0. In "2017.1.0x7" the 7
    // is not read, so the release number stays 0.
    const ParseCase cases[] = {
        {"2017.1.1f1", {2017, 1, 1, 2, 1}, nullptr},
        {"2017.1", {2017, 1, 0, 2, 0}, nullptr},
        {"5.6.0B3", {5, 6, 0, 1, 3}, nullptr},
        {"2017.1.0x7", {2017, 1, 0, 4, 0}, nullptr},
        {"2017.2.0a12", {2017, 2, 0, 0, 12}, nullptr},
        {"2017.3.1p4", {2017, 3, 1, 3, 4}, nullptr},
        {"", {0, 0, 0, 2, 0}, nullptr},
        {"2017-1", {2017, 0, 0, 0, 0},
         "Invalid version provided - separator (.) or end of string expected, got -"},
        {"2017.1.1q1", {2017, 1, 1, 0, 0},
         "Invalid version provided - release type(a|b|f|p|x) or end of string expected, got q"},
        {"v2017", {0, 0, 0, 0, 0},
         "Invalid version provided - number digit(0 - 9) or end of string expected, got v"},
        {"2017.1.1fz", {2017, 1, 1, 2, 0},
         "Invalid version provided - number digit(0 - 9) or end of string expected, got z"},
        {"2017..1", {2017, 0, 0, 0, 0},
         "Invalid version provided - number digit(0 - 9) or end of string expected, got ."},
    };
    for (const ParseCase& c : cases)
    {
        RecordedLogEntries log;
        VersionRecord v(c.text);
        ExpectFields(v, c.fields, c.text);
        std::vector<RecordedLogEntries::Entry> entries = log.Entries();
        if (c.error == nullptr)
        {
            EXPECT_TRUE(entries.empty()) << c.text;
            continue;
        }
        // Has to be an ASSERT, since entries[0] is read next and must exist.
        ASSERT_EQ(entries.size(), 1u) << c.text;
        EXPECT_EQ(entries[0].message, c.error);
        EXPECT_EQ(entries[0].type, LogType_Error);
    }
}

TEST(VersionString, ReparsingResetsEveryField)
{
    VersionRecord v("2017.3.1p4");
    // Nothing of "3.1p4" may survive: the missing numbers become 0 and the missing type becomes
    // final, 2.
    v.Parse("5");
    const int32_t expected[5] = {5, 0, 0, 2, 0};
    ExpectFields(v, expected, "5");
}

TEST(VersionString, OrdersFieldByFieldMajorFirst)
{
    const VersionRecord base("2017.1.1f1");
    EXPECT_TRUE(base < VersionRecord("2017.1.1p1"));
    // The minor number decides before the release type, so an alpha of 2017.2 is newer than a
    // final 2017.1.
    EXPECT_TRUE(base < VersionRecord("2017.2.0a1"));
    EXPECT_TRUE(base < VersionRecord("2018.0.0a0"));
    EXPECT_TRUE(base < VersionRecord("2017.1.1f2"));
    EXPECT_FALSE(VersionRecord("2017.2.0a1") < base);
    EXPECT_TRUE(VersionRecord("5.6.9x") < base);

    const VersionRecord same("2017.1.1f1");
    EXPECT_FALSE(base < same);
    EXPECT_FALSE(same < base);
    EXPECT_TRUE(base == same);
}

TEST(EngineVersion, IsParsedFromItsTextAndShownWithTheRevision)
{
    const int32_t expected[5] = {2017, 1, 1, 2, 1};
    ExpectFields(gEngineVersion, expected, "engine version");

    const core::string text = EngineVersionText();
    const std::string s(text.c_str(), text.size());
    // Twelve characters up to the bracket, twelve hex digits of the revision and the closing
    // bracket make 25.
    ASSERT_EQ(s.size(), strlen("2017.1.1f1 (") + 12 + 1);
    EXPECT_EQ(s.substr(0, 12), "2017.1.1f1 (");
    EXPECT_EQ(s.back(), ')');
    EXPECT_EQ(s.substr(12, 12).find_first_not_of("0123456789abcdef"), std::string::npos);
}
