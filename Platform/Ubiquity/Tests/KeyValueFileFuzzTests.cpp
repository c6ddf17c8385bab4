// The key-value file reader over damaged bytes: every truncation and many single-bit flips of a real file are read
// as a whole store or refused with a reason, never a crash, and a refused text leaves the map as it was.
#include "Platform/Ubiquity/UbiquityJson.h"
#include "Platform/Ubiquity/UbiquityValue.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
using ubiquity::UbiquityMap;
using ubiquity::UbiquityValue;

// One value of each kind, with a two-byte character, quotes, a line break and a nested dictionary,
// so that damage can hit escapes, multi-byte text and brackets as well as plain letters.
std::string RealFile()
{
    UbiquityMap values;
    values["counter"] = UbiquityValue::Integer(41);
    values["name"] = UbiquityValue::String("caf\xC3\xA9 \"quoted\"\n");
    values["ratio"] = UbiquityValue::Double(0.25);
    values["flag"] = UbiquityValue::Bool(true);
    values["settings"] = UbiquityValue::Dictionary(R"({"list":[1,2,{"deep":null}],"s":"t"})");
    return ubiquity::WriteKeyValueText(values);
}

// Accepts either outcome and checks what each one promises, because a damaged text may still be a
// valid file: a flipped bit in a letter of a string just gives another string.
void ExpectWholeOrRefused(const std::string& text, const UbiquityMap& before)
{
    // The reader gets a filled map, so one that cleared it or added values before refusing would
    // show in the count.
    UbiquityMap values = before;
    std::string error;
    if (!ubiquity::ReadKeyValueText(text, values, error))
    {
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(values.size(), before.size()) << "a refused text changes nothing";
        return;
    }
    // Whatever was read writes back and reads again the same.
    UbiquityMap again;
    ASSERT_TRUE(ubiquity::ReadKeyValueText(ubiquity::WriteKeyValueText(values), again, error)) << error;
    EXPECT_EQ(again, values);
}

// The dictionary reader answers an object that reads again the same, or "{}" on its error paths, or nothing.
void ExpectObjectOrNothing(const std::string& text)
{
    const ubiquity::JsonObjectRead read = ubiquity::ObjectFromJson(text);
    switch (read.status)
    {
        case ubiquity::JsonObjectRead::kObject:
        {
            // The text answered for an object is fed back in and must come out unchanged, so
            // reading it once has already brought it to its final form.
            const ubiquity::JsonObjectRead again = ubiquity::ObjectFromJson(read.json);
            EXPECT_EQ(again.status, ubiquity::JsonObjectRead::kObject);
            EXPECT_EQ(again.json, read.json);
            break;
        }
        // These two statuses still answer an empty object, whereas a text that is not JSON answers
        // an empty string.
        case ubiquity::JsonObjectRead::kNoUtf8Data:
        case ubiquity::JsonObjectRead::kNotExpressible: EXPECT_EQ(read.json, "{}"); break;
        case ubiquity::JsonObjectRead::kNotJson: EXPECT_EQ(read.json, ""); break;
    }
}

// NaN and -Infinity are no JSON numbers, yet the text must end as kNotExpressible rather than
// kNotJson. The literal is broken in the middle because a raw string would keep \xC3\xA9 as typed
// characters.
std::string RealDictionary()
{
    return R"({"list":[1,2.5,{"deep":null,"n":NaN}],"s":"café )" "\xC3\xA9" R"(","inf":-Infinity,"t":true})";
}

TEST(KeyValueFileFuzz, DictionaryTextsAreReadAsObjectsOrRefused)
{
    for (const std::string& source : {RealFile(), RealDictionary(), std::string(R"({"a":{"b":[1,2,3]},"c":"d"})")})
    {
        // Runs from the empty text up to and including the undamaged one.
        for (size_t length = 0; length <= source.size(); ++length)
            ExpectObjectOrNothing(source.substr(0, length));
        // The fixed seed gives the same damage on each run, so a failure can be repeated.
        std::mt19937 random(23);
        for (int round = 0; round < 3000; ++round)
        {
            std::string text = source;
            // Cycles through 1, 2 and 3 flips: round 3 gives 1, round 4 gives 2, round 5 gives 3.
            // Two flips can meet on the same bit and cancel out.
            const int flips = 1 + round % 3;
            for (int i = 0; i < flips; ++i)
                text[random() % text.size()] ^= static_cast<char>(1 << (random() % 8));
            ExpectObjectOrNothing(text);
        }
    }
    EXPECT_EQ(ubiquity::ObjectFromJson(RealDictionary()).status, ubiquity::JsonObjectRead::kNotExpressible);
    // 100000 open brackets must come back as a plain refusal; following them by recursion could
    // exhaust the stack.
    EXPECT_EQ(ubiquity::ObjectFromJson("{\"a\":" + std::string(100000, '[')).status, ubiquity::JsonObjectRead::kNotJson);
}

TEST(KeyValueFileFuzz, EveryTruncationIsReadWholeOrRefused)
{
    const std::string file = RealFile();
    const UbiquityMap before{{"kept", UbiquityValue::Integer(1)}};
    // Stops one byte short of the full file, which is read separately below and must give all five
    // values.
    for (size_t length = 0; length < file.size(); ++length)
        ExpectWholeOrRefused(file.substr(0, length), before);
    UbiquityMap values;
    std::string error;
    ASSERT_TRUE(ubiquity::ReadKeyValueText(file, values, error)) << error;
    EXPECT_EQ(values.size(), 5u);
}

TEST(KeyValueFileFuzz, BitFlipsAreReadWholeOrRefused)
{
    const std::string file = RealFile();
    std::mt19937 random(65);
    for (int round = 0; round < 4000; ++round)
    {
        std::string text = file;
        const int flips = 1 + round % 3;
        for (int i = 0; i < flips; ++i)
            text[random() % text.size()] ^= static_cast<char>(1 << (random() % 8));
        // Each round starts from a new one-entry map, so an accepted text cannot affect the next
        // round.
        ExpectWholeOrRefused(text, {{"kept", UbiquityValue::Integer(1)}});
    }
}

TEST(KeyValueFileFuzz, DeepNestingIsRefusedNotRecursed)
{
    // The brackets are balanced, so the depth is what has to be refused, and the error must say
    // so.
    const std::string deep = R"({"format":1,"values":{"a":{"dictionary":)" + std::string(100000, '[') + std::string(100000, ']') + "}}}";
    UbiquityMap values;
    std::string error;
    EXPECT_FALSE(ubiquity::ReadKeyValueText(deep, values, error));
    EXPECT_NE(error.find("nested"), std::string::npos) << error;
    EXPECT_FALSE(ubiquity::CompactObjectJson("{\"a\":" + std::string(100000, '{')).has_value());
}

TEST(KeyValueFileFuzz, WrongShapesAreRefusedWithTheirReason)
{
    // Each reason is a fragment the error must contain. Faults inside one value must name its key:
    // no object at all, a fraction under "integer", or two kinds at once. The lone byte FF is not
    // valid UTF-8 and counts as not JSON.
    const struct
    {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "not JSON"},
        {"[]", "format 1"},
        {R"({"format": 2, "values": {}})", "format 1"},
        {R"({"format": 1})", "values"},
        {R"({"format": 1, "values": {"a": 5}})", "\"a\""},
        {R"({"format": 1, "values": {"a": {"integer": 1.5}}})", "\"a\""},
        {R"({"format": 1, "values": {"a": {"string": "x", "bool": true}}})", "\"a\""},
        {"{\"format\": 1, \"values\": {\"a\": {\"string\": \"\xFF\"}}}", "not JSON"},
    };
    for (const auto& c : cases)
    {
        UbiquityMap values;
        std::string error;
        EXPECT_FALSE(ubiquity::ReadKeyValueText(c.text, values, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    }
}
} // namespace
