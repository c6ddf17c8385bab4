// Both document readers over damaged input: every truncation of sample texts and byte forms, 10,000 bit flips of
// each, and huge counts. Each damaged input either reads as some tree or raises one of the readers' errors; nothing
// else may escape (and nothing may crash).
#include "Managed/Game/Tests/DocumentTestSupport.h"

#include <random>
#include <set>

namespace
{
using namespace game_tests;
using namespace game_tests::documents;
using DocumentFuzzTest = DocumentTest;

const char* const kSamples[] = {
    R"({"name":"level 12","size":[6,4],"grid":"hex","tiles":[{"at":[0,1],"turn":3,"arms":[0,2,4]},{"at":[5,3],"turn":0}],)"
    R"("notice":"Tap \"twice\"\n\u00e9t\u00e9","flags":{"solved":false,"ratio":0.25,"big":3000000000,"neg":-17}})",
    R"([[],{},[[[["deep"]]]],"",true,null,1e3,"\\\/\b\f\t\r"])",
};

// Whatever a damaged input raises must be one of these.
const std::set<std::string> kReaderErrors = {"DocumentException", "DocumentDepthException", "EndOfStreamException",
                                             "FormatException", "IOException"};

template <typename Read>
void ExpectReadOrRefused(Read read, const std::string& what)
{
    const std::string error = RaisedBy(read).first;
    if (!error.empty())
    {
        EXPECT_TRUE(kReaderErrors.count(error)) << error << " from " << what;
    }
}

TEST_F(DocumentFuzzTest, EveryTruncationOfTheSamples)
{
    for (const char* sample : kSamples)
    {
        const std::string text = sample;
        ASSERT_NE(Parse(text), nullptr);
        for (size_t length = 0; length <= text.size(); ++length)
            ExpectReadOrRefused([&] { Parse(text.substr(0, length)); }, "text cut at " + std::to_string(length));

        const Bytes bytes = Save(Parse(text));
        ASSERT_EQ(Compact(Load(bytes)), Compact(Parse(text)));
        for (size_t length = 0; length < bytes.size(); ++length)
        {
            // Any proper prefix ends inside a node: it must be refused.
            const std::string error = RaisedBy([&] { Load(Bytes(bytes.begin(), bytes.begin() + long(length))); }).first;
            EXPECT_TRUE(kReaderErrors.count(error)) << "'" << error << "' for bytes cut at " << length;
        }
    }
}

TEST_F(DocumentFuzzTest, TenThousandBitFlipsOfEachForm)
{
    std::mt19937 random(20261218);
    const std::string text = kSamples[0];
    const Bytes bytes = Save(Parse(text));
    for (int round = 0; round < 10000; ++round)
    {
        std::string damagedText = text;
        damagedText[random() % damagedText.size()] ^= static_cast<char>(1u << (random() % 7));
        ExpectReadOrRefused([&] { Parse(damagedText); }, "text flip " + std::to_string(round));

        Bytes damaged = bytes;
        damaged[random() % damaged.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
        ExpectReadOrRefused([&] { Load(damaged); }, "byte flip " + std::to_string(round));
        if (::testing::Test::HasFailure())
            break;
    }
}

TEST_F(DocumentFuzzTest, BombsAndHugeClaims)
{
    EXPECT_EQ(RaisedBy([] { Parse(std::string(200000, '{')); }).first, "DocumentDepthException");
    EXPECT_EQ(RaisedBy([] { Parse(std::string(100000, '[') + std::string(100000, ']')); }).first, "DocumentDepthException");
    Bytes bomb;
    for (int i = 0; i < 100000; ++i)
        bomb.insert(bomb.end(), {0x02, 0x01, 0x00, 0x00, 0x00, 0x00});
    EXPECT_EQ(RaisedBy([&] { Load(bomb); }).first, "DocumentDepthException");

    for (const int32_t count : {0x7FFFFFFF, 0x40000000, 1000000})
        for (const uint8_t tag : {uint8_t(1), uint8_t(2)})
        {
            Bytes claim = {tag, uint8_t(count), uint8_t(count >> 8), uint8_t(count >> 16), uint8_t(count >> 24), 0x03, 0x00};
            EXPECT_EQ(RaisedBy([&] { Load(claim); }).first, "DocumentException") << HexOf(claim);
        }
    for (const Bytes& prefix : {Bytes{0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0x07}, Bytes{0x02, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x7F}})
        EXPECT_EQ(RaisedBy([&] { Load(prefix); }).first, "EndOfStreamException") << HexOf(prefix);
}
} // namespace
