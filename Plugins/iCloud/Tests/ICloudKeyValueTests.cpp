// The plug-in's key-value entry points: each kind read back as it was stored and refused as another kind, null keys
// as the empty key, dictionaries stored only from JSON objects, doubles narrowed at the read, the identity token
// stripped and never logged, and outside changes sent to "iCloudManager" only with a reason and changed keys.
#include "Plugins/iCloud/Tests/ICloudPluginFixture.h"

#include <cmath>

namespace
{
using icloud_tests::ICloudPluginTest;
using icloud_tests::Logged;
using icloud_tests::Message;
using icloud_tests::Take;
using ubiquity::UbiquityValue;

// A key of the wrong kind reads like a missing one: null from iCloud_GetString, but "{}" from
// iCloud_GetDictionary, so a caller of the latter cannot tell absent from empty without
// iCloud_HasKey.
TEST_F(ICloudPluginTest, StringsAndDictionariesComeBackOnlyAsTheirOwnKind)
{
    Launch(false);
    iCloud_SetString("Hi", "greeting");
    iCloud_SetInt(3, "number");
    // The blanks in this text are gone when it is read back, so callers get equivalent JSON and
    // not the bytes they stored.
    iCloud_SetDictionary(R"({ "count" : 4 })", "settings");
    // Valid JSON, but its top level is an array, so it is turned away just like the text below
    // that does not parse.
    iCloud_SetDictionary(R"([1, 2])", "list");
    iCloud_SetDictionary("not json", "broken");
    // The key then exists with an empty text, which differs from "missing", whose read gives null.
    iCloud_SetString(nullptr, "cleared");
    EXPECT_EQ(Take(iCloud_GetString("greeting")), "Hi");
    EXPECT_EQ(Take(iCloud_GetString("number")), "<null>") << "a number key holds no string";
    EXPECT_EQ(Take(iCloud_GetString("missing")), "<null>");
    EXPECT_EQ(Take(iCloud_GetString("cleared")), "") << "a null value is stored as the empty text";
    EXPECT_EQ(Take(iCloud_GetDictionary("settings")), R"({"count":4})");
    EXPECT_EQ(Take(iCloud_GetDictionary("greeting")), "{}");
    EXPECT_EQ(Take(iCloud_GetDictionary("missing")), "{}");
    EXPECT_FALSE(iCloud_HasKey("list")) << "an array is no dictionary: nothing is stored";
    EXPECT_FALSE(iCloud_HasKey("broken"));
}

// The platform's two JSON error paths: logged, "{}" or the empty dictionary, and nothing stored either way.
TEST_F(ICloudPluginTest, DictionariesJsonCannotHoldAreLoggedAndNotStored)
{
    Launch(false);
    // The first two rows are good UTF-8 whose numbers JSON cannot write, so they fail at
    // serialisation. The other two fail earlier, at the text: 0xE9 opens a three-byte sequence
    // that a quote cuts short, and 0x80 is a continuation byte with nothing before it.
    const struct
    {
        const char* what;
        std::string json;
        const char* line;
    } cases[] = {
        {"a non-finite number", R"({"ratio": NaN})", "json serialization error: Invalid number value (NaN or infinity) in JSON write"},
        {"an infinite number deep inside", R"({"a": [1, {"b": -Infinity}]})", "json serialization error: Invalid number value (NaN or infinity) in JSON write"},
        {"a text that is no UTF-8", "{\"name\": \"caf\xE9\"}", "jsonData was null when converted from the passed in string"},
        {"a lone continuation byte outside strings", "{\"a\": 1}\x80", "jsonData was null when converted from the passed in string"},
    };
    for (const auto& c : cases)
    {
        // A capture for each row, since two rows share each log line and an earlier one could
        // otherwise satisfy a later check.
        LogCapture log;
        iCloud_SetDictionary(c.json.c_str(), "settings");
        // All rows use the same key, so this would also catch a value left by an earlier row.
        EXPECT_FALSE(iCloud_HasKey("settings")) << c.what;
        EXPECT_TRUE(Logged(log.Take(), c.line)) << c.what;
    }
    // Another device may store what JSON cannot write: the read gives "{}" after the log line.
    ubiquity::UbiquityStore::Default().ReportExternalChange({0, {"remote"}}, {{"remote", UbiquityValue::Dictionary(R"({"x": Infinity})")}});
    LogCapture log;
    EXPECT_EQ(Take(iCloud_GetDictionary("remote")), "{}");
    EXPECT_TRUE(Logged(log.Take(), "json serialization error: Invalid number value (NaN or infinity) in JSON write"));
    // The byte 0xFF occurs in no valid UTF-8 text, so this dictionary from outside cannot be
    // returned either and reads as "{}".
    ubiquity::UbiquityStore::Default().ReportExternalChange({0, {"remote"}}, {{"remote", UbiquityValue::Dictionary("{\"x\": \"\xFF\"}")}});
    EXPECT_EQ(Take(iCloud_GetDictionary("remote")), "{}");
}

// Each value is stored as one kind and read as another. A missing key gives zero, so a caller that
// must tell it from a stored zero needs iCloud_HasKey.
TEST_F(ICloudPluginTest, NumbersAndBoolsReadAcrossKinds)
{
    Launch(false);
    iCloud_SetDouble(2.5, "half");
    iCloud_SetDouble(0.1, "tenth");
    iCloud_SetInt(7, "seven");
    iCloud_SetBool(1, "yes");
    // The read skips the leading blanks, takes the sign and digits, and stops at the first letter,
    // which gives -42.
    iCloud_SetString("  -42abc", "text");
    // Far outside the range of int32_t, where a plain C++ cast would be undefined; the integer
    // read gives 2147483647 instead.
    iCloud_SetDouble(1e300, "huge");
    EXPECT_EQ(iCloud_GetDouble("half"), 2.5f);
    // The double 0.1 and the float 0.1f are different numbers, so this equality holds only because
    // the value is narrowed when read.
    EXPECT_EQ(iCloud_GetDouble("tenth"), 0.1f) << "the nearest float, not the double";
    EXPECT_EQ(iCloud_GetDouble("seven"), 7.0f);
    EXPECT_EQ(iCloud_GetDouble("missing"), 0.0f);
    EXPECT_EQ(iCloud_GetInt("seven"), 7);
    EXPECT_EQ(iCloud_GetInt("missing"), 0);
    EXPECT_EQ(iCloud_GetInt("half"), 2);
    EXPECT_EQ(iCloud_GetInt("text"), -42) << "numeric text counts";
    EXPECT_EQ(iCloud_GetInt("huge"), INT32_MAX) << "clamped, not undefined";
    EXPECT_EQ(iCloud_GetBool("yes"), 1);
    EXPECT_EQ(iCloud_GetBool("seven"), 1);
    EXPECT_EQ(iCloud_GetBool("missing"), 0);
}

// Storing under null and reading under "", then removing under "" and asking with null, shows that
// both name one entry in either direction.
TEST_F(ICloudPluginTest, ANullKeyIsTheEmptyKey)
{
    Launch(false);
    iCloud_SetString("by null", nullptr);
    EXPECT_EQ(Take(iCloud_GetString("")), "by null");
    EXPECT_TRUE(iCloud_HasKey(nullptr));
    iCloud_RemoveKey("");
    EXPECT_FALSE(iCloud_HasKey(nullptr));
}

TEST_F(ICloudPluginTest, KeysListRemoveAllAndSynchronize)
{
    Launch(false);
    EXPECT_EQ(Take(iCloud_GetAllKeys()), "[]");
    iCloud_RemoveAll();
    // Removing everything from a store without keys still writes its file.
    EXPECT_TRUE(std::filesystem::exists(home / "Library/Ubiquity/KeyValueStore.json")) << "an empty store only synchronises";
    iCloud_SetInt(1, "b");
    iCloud_SetInt(2, "a\"q");
    // The keys come back sorted, not in the order they were set, and the quote inside the first
    // one is escaped so that the list stays valid JSON.
    EXPECT_EQ(Take(iCloud_GetAllKeys()), R"(["a\"q","b"])");
    EXPECT_EQ(iCloud_Synchronize(), 1);
    iCloud_RemoveAll();
    // Configuring the store again over the same folder makes it read its file. The synchronisation
    // above had written two keys, so an empty list proves that iCloud_RemoveAll reached the disk
    // and not just the memory.
    ubiquity::UbiquityStore::Default().Configure({home / "Library", std::nullopt});
    EXPECT_EQ(Take(iCloud_GetAllKeys()), "[]") << "RemoveAll synchronised the empty store";
}

TEST_F(ICloudPluginTest, TheIdentityTokenIsStrippedAndNeverLogged)
{
    Launch(false, std::string("<0a1b2c3d 4e5f6a7b>"));
    LogCapture log;
    // The angle brackets and the blank are removed, leaving the hexadecimal digits alone.
    EXPECT_EQ(Take(iCloud_GetUbiquityIdentityToken()), "0a1b2c3d4e5f6a7b");
    const auto entries = log.Take();
    for (const CapturedLogEntry& entry : entries)
        EXPECT_EQ(entry.message.find("0a1b"), std::string::npos) << entry.message;
    EXPECT_TRUE(Logged(entries, "we are on iOS 6+ or OSX 10.8+. ubiquityIdentityToken is: present"));
    Launch(false);
    EXPECT_EQ(Take(iCloud_GetUbiquityIdentityToken()), "<null>") << "no account by default";
}

// Of the four reports two are sent: the one without keys and the one without a reason are dropped.
// The messages are there without running the main queue, unlike the document updates.
TEST_F(ICloudPluginTest, OutsideChangesAreSentWithAReasonAndChangedKeysOnly)
{
    Launch(false);
    LogCapture log;
    ubiquity::UbiquityStore& store = ubiquity::UbiquityStore::Default();
    store.ReportExternalChange({1, {"a", "b"}});
    store.ReportExternalChange({1, {}});
    store.ReportExternalChange({std::nullopt, {"c"}});
    store.ReportExternalChange({7, {"d"}});
    EXPECT_EQ(Messages(), (std::vector<Message>{{"iCloudManager", "keyValueStoreDidChange", R"(["a","b"])"},
                                                {"iCloudManager", "keyValueStoreDidChange", R"(["d"])"}}));
    const auto entries = log.Take();
    EXPECT_TRUE(Logged(entries, "reason for iCloud update: InitialSyncChange"));
    EXPECT_TRUE(Logged(entries, "keyValueStoreDidChange"));
}

TEST_F(ICloudPluginTest, AnAccountChangeIsSentFromAnyThread)
{
    Launch(false);
    // Joining makes sure the report has ended before the messages are read; the fixture's poster
    // takes a mutex because it can be called from a thread like this one.
    std::thread([] { ubiquity::UbiquityStore::Default().ReportIdentityChange(std::string("<ab cd>")); }).join();
    const auto sent = Messages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "ubiquityIdentityDidChange");
    // Both the raw token and its stripped form contain "ab", so neither may appear in the text
    // sent to the game.
    EXPECT_EQ(sent[0].argument.find("ab"), std::string::npos) << "the description carries no token";
}
} // namespace
