// The key-value store stand-in: values of every kind survive a restart once synchronised and only then, a damaged
// file is set aside (never read as data, never overwritten before it is kept), the folder is refused when it is not
// absolute, and the outside-change and account hooks reach the observers with the values merged first.
#include "Platform/Ubiquity/UbiquityStore.h"
#include "Platform/Host/HostKeepAside.h"
#include "Platform/Ubiquity/Tests/UbiquityTestFolder.h"
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using ubiquity::UbiquityStore;
using ubiquity::UbiquityValue;
using ubiquity_tests::TestFolder;

// The store is one object for the whole process, so a restart is played by configuring it again
// over the same folder: what was only in memory is dropped and the file is read anew. TearDown
// leaves it without a folder for the next test.
class UbiquityStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { Restart(); }
    void TearDown() override { Store().Configure({}); }
    static UbiquityStore& Store() { return UbiquityStore::Default(); }
    void Restart() { Store().Configure({folder.path, std::nullopt}); }
    TestFolder folder;
};

TEST_F(UbiquityStoreTest, EveryKindSurvivesARestartOnceSynchronised)
{
    // Picked for what a text format can lose: 0.1 has no exact binary form, 1 << 40 does not fit
    // in 32 bits, an empty string must not turn into a missing value, and an empty key is still a
    // key.
    const std::pair<const char*, UbiquityValue> values[] = {
        {"text", UbiquityValue::String("Hi \xC3\xA9")},   {"empty", UbiquityValue::String("")},
        {"double", UbiquityValue::Double(0.1)},           {"integer", UbiquityValue::Integer(-7)},
        {"big", UbiquityValue::Integer(1ll << 40)},       {"bool", UbiquityValue::Bool(true)},
        {"dictionary", UbiquityValue::Dictionary(R"({"a":1,"b":{"c":[true,"x"]}})")},
        {"", UbiquityValue::String("the empty key")},
    };
    for (const auto& [key, value] : values)
        Store().Set(key, value);
    ASSERT_TRUE(Store().Synchronize());
    Restart();
    for (const auto& [key, value] : values)
    {
        const std::optional<UbiquityValue> read = Store().Get(key);
        ASSERT_TRUE(read.has_value()) << key;
        EXPECT_EQ(*read, value) << key;
    }
    // The count shows that the restart brought back no key beyond those set.
    EXPECT_EQ(Store().Keys().size(), std::size(values));
}

TEST_F(UbiquityStoreTest, SettersStayInMemoryUntilSynchronised)
{
    Store().Set("a", UbiquityValue::Integer(1));
    ASSERT_TRUE(Store().Synchronize());
    // After the save, "a" is changed and removed and "b" is added, all without a second save. The
    // restart must bring back 1 for "a" and no "b", so none of the three steps may write by
    // itself.
    Store().Set("a", UbiquityValue::Integer(2));
    Store().Remove("a");
    Store().Set("b", UbiquityValue::Integer(3));
    Restart();
    // Guards the access through the optional on the next line.
    ASSERT_TRUE(Store().Get("a").has_value());
    EXPECT_EQ(Store().Get("a")->integer, 1);
    EXPECT_FALSE(Store().Has("b"));
}

TEST_F(UbiquityStoreTest, ADamagedFileIsSetAsideAndTheStoreStartsEmpty)
{
    const std::string path = folder / "Ubiquity/KeyValueStore.json";
    // Valid JSON in which an integer holds a string: a wrong shape counts as damage just as
    // unreadable text does.
    const std::string damaged = R"({"format": 1, "values": {"a": {"integer": "seven"}}})";
    ubiquity_tests::WriteText(path, damaged);
    // Capture starts before the restart because the file is read, and the damage logged, while the
    // store is configured.
    LogCapture log;
    Restart();
    EXPECT_TRUE(Store().Keys().empty());
    EXPECT_EQ(ubiquity_tests::ReadText(path + ".damaged"), damaged) << "the bytes are kept for a look";
    const auto entries = log.Take();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].message.find("damaged"), std::string::npos) << entries[0].message;
    // With the damaged bytes kept under another name, the store may save again, and that save must
    // leave the copy alone.
    Store().Set("b", UbiquityValue::Bool(false));
    EXPECT_TRUE(Store().Synchronize());
    EXPECT_EQ(ubiquity_tests::ReadText(path + ".damaged"), damaged);
}

// An earlier damaged copy may hold the only trace of the player's progress: a second damage keeps both.
TEST_F(UbiquityStoreTest, EachDamagedFileIsKeptUnderItsOwnName)
{
    const std::string path = folder / "Ubiquity/KeyValueStore.json";
    // The first text breaks off inside a value and the second is no JSON from its first byte, so
    // the two copies can be told apart.
    const std::string first = R"({"format": 1, "values": {"level": {"integer": 12)";
    const std::string second = "\x01not json at all";
    ubiquity_tests::WriteText(path, first);
    Restart();
    // Saving puts a good file back in place, which the second damage then overwrites.
    Store().Set("b", UbiquityValue::Bool(true));
    ASSERT_TRUE(Store().Synchronize());
    ubiquity_tests::WriteText(path, second);
    // Started after the first restart, so only the message about the second file is counted.
    LogCapture log;
    Restart();
    EXPECT_TRUE(Store().Keys().empty());
    EXPECT_EQ(ubiquity_tests::ReadText(path + ".damaged"), first);
    EXPECT_EQ(ubiquity_tests::ReadText(path + ".damaged.1"), second);
    const auto entries = log.Take();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].message.find("kept as " + path + ".damaged.1"), std::string::npos) << entries[0].message;
}

// When no name beside it is free the damaged file stays where it is and the store writes nothing over it.
TEST_F(UbiquityStoreTest, ADamagedFileThatCannotBeKeptAsideIsLeftAsItIs)
{
    const std::string path = folder / "Ubiquity/KeyValueStore.json";
    const std::string damaged = "{\"format\": 1, \"values\": {";
    ubiquity_tests::WriteText(path, damaged);
    // Takes every name the store could use: copy 0 is ".damaged", copy 1 is ".damaged.1", and so
    // on up to the limit.
    for (unsigned copy = 0; copy < host_files::kMostKeptAsideCopies; ++copy)
        ubiquity_tests::WriteText(path + ".damaged" + (copy == 0 ? std::string() : "." + std::to_string(copy)), "x");
    LogCapture log;
    Restart();
    const auto entries = log.Take();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].message.find("could not be kept aside"), std::string::npos) << entries[0].message;
    Store().Set("b", UbiquityValue::Bool(false));
    // The save has to fail: writing would destroy the only copy of the damaged bytes.
    EXPECT_FALSE(Store().Synchronize());
    EXPECT_EQ(ubiquity_tests::ReadText(path), damaged);
}

TEST_F(UbiquityStoreTest, NoFolderOrARelativeOneKeepsNothing)
{
    // Both settings leave the store without a file, but only the relative path is logged; an empty
    // one passes silently as no folder at all.
    for (const char* library : {"", "relative/Library"})
    {
        LogCapture log;
        Store().Configure({library, std::nullopt});
        Store().Set("a", UbiquityValue::Integer(1));
        EXPECT_FALSE(Store().Synchronize()) << library;
        EXPECT_EQ(log.Take().size(), std::string(library).empty() ? 0u : 1u) << library;
        // A relative path would be taken from the working folder, so that is where a stray folder
        // would show up.
        EXPECT_FALSE(std::filesystem::exists("relative")) << "nothing is written beside the working folder";
    }
}

TEST_F(UbiquityStoreTest, OutsideChangesAreMergedBeforeTheObserversHearOfThem)
{
    std::vector<std::string> heard;
    Store().ObserveChanges([&](const ubiquity::ExternalChange& change) {
        heard = change.keys;
        // Reads the store from inside the callback, which works only if the value was merged, and
        // no lock the read needs is held, when observers are called.
        const std::optional<UbiquityValue> value = Store().Get("level");
        EXPECT_TRUE(value && value->integer == 12) << "an observer reads the merged value";
    });
    Store().ReportExternalChange({0, {"level"}}, {{"level", UbiquityValue::Integer(12)}});
    // Also proves that the observer ran before the report returned; otherwise the check inside it
    // would have been skipped unseen.
    EXPECT_EQ(heard, std::vector<std::string>{"level"});
}

TEST_F(UbiquityStoreTest, AnAccountChangeIsDescribedWithoutItsToken)
{
    std::string described;
    Store().ObserveIdentity([&](const std::string& description) { described = description; });
    Store().ReportIdentityChange(std::string("<0a1b 2c3d>"));
    // The full token stays readable through Identity; only the description handed to observers
    // must leave it out.
    EXPECT_EQ(Store().Identity(), std::optional<std::string>("<0a1b 2c3d>"));
    EXPECT_FALSE(described.empty());
    EXPECT_EQ(described.find("0a1b"), std::string::npos) << described;
    // Reporting no token clears the identity.
    Store().ReportIdentityChange(std::nullopt);
    EXPECT_FALSE(Store().Identity().has_value());
}
} // namespace
