// Both document readers over damaged input: every truncation of sample texts and byte forms, 10,000 bit flips of
// each, and huge counts. Each damaged input either reads as some tree or raises one of the readers' errors; nothing
// else may escape (and nothing may crash). And random trees whose keys and texts hold surrogates without their
// partners and white space at their ends come back from both forms as they were written.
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

// UTF-16 pieces of keys and texts: surrogates without their partner, a pair, the replacement character itself, white
// space a reader could trim, and characters the writers escape.
const std::u16string kPieces[] = {u"\xD800", u"\xDBFF", u"\xDC00", u"\xDFFF", u"\xD83D\xDE00", u"\xFFFD", u" ", u"\t",
                                  u"\u00A0", u"\u3000", u"a", u"\"", u"\\", u"\n", u"\u00E9"};

std::u16string DocumentUnits(ManagedStringHeader* text) { return std::u16string(text->chars, static_cast<size_t>(text->length)); }
std::string Shown(const std::u16string& units)
{
    std::string text;
    for (char16_t unit : units)
        text += (unit >= 0x20 && unit < 0x7F ? std::string(1, char(unit)) : "\\x" + std::to_string(unit)) + " ";
    return text;
}

// The tree's keys and texts in order, as units: an object of members, the last one an array of texts.
std::vector<std::u16string> UnitsOf(Game_DocumentNode* tree)
{
    std::vector<std::u16string> units;
    for (int32_t i = 0; i < Count(tree); ++i)
    {
        units.push_back(DocumentUnits(Game_ObjectNode_KeyAt(reinterpret_cast<Game_ObjectNode*>(tree), i, nullptr)));
        Game_DocumentNode* member = Item(tree, i);
        if (KindOf(member) == std::string("ArrayNode"))
            for (int32_t k = 0; k < Count(member); ++k)
                units.push_back(DocumentUnits(Game_DocumentNode_Text_Virtual(Item(member, k))));
        else
            units.push_back(DocumentUnits(Game_DocumentNode_Text_Virtual(member)));
    }
    return units;
}

TEST_F(DocumentFuzzTest, KeysAndTextsOfAnyUnitsComeBackFromBothForms)
{
    std::mt19937 random(20261231);
    auto randomText = [&] {
        std::u16string text;
        for (size_t pieces = 1 + random() % 5; pieces > 0; --pieces)
            text += kPieces[random() % (sizeof(kPieces) / sizeof(kPieces[0]))];
        return text;
    };
    for (int round = 0; round < 300; ++round)
    {
        Game_DocumentNode* tree = N(NewObjectNode());
        for (int i = 0; i < 4; ++i)
        {
            // Each key is its own: a number between random ends.
            const std::u16string key = randomText() + static_cast<char16_t>(u'0' + i) + randomText();
            Game_DocumentNode_AddMember_Virtual(tree, S16(key), N(Game_DocumentNode_FromText(S16(randomText()), nullptr)));
        }
        Game_DocumentNode* list = N(NewArrayNode());
        for (int k = 0; k < 3; ++k)
            Game_DocumentNode_Append_Virtual(list, N(Game_DocumentNode_FromText(S16(randomText()), nullptr)));
        Game_DocumentNode_AddMember_Virtual(tree, S16(randomText() + u"L" + randomText()), list);
        const std::vector<std::u16string> written = UnitsOf(tree);

        const Bytes bytes = Save(tree);
        Game_DocumentNode* fromBytes = Load(bytes);
        Game_DocumentNode* fromCompact = Game_DocumentText_Parse(System_Object_ToString_Virtual(tree), nullptr);
        Game_DocumentNode* fromIndented = Game_DocumentText_Parse(Game_DocumentNode_ToIndentedText_Virtual(tree, S("")), nullptr);
        for (Game_DocumentNode* back : {fromBytes, fromCompact, fromIndented})
        {
            const std::vector<std::u16string> read = UnitsOf(back);
            ASSERT_EQ(read.size(), written.size()) << "round " << round;
            for (size_t i = 0; i < read.size(); ++i)
                ASSERT_EQ(Shown(read[i]), Shown(written[i])) << "round " << round << ", entry " << i << " of "
                                                             << (back == fromBytes ? "the byte form" : back == fromCompact ? "the compact text" : "the indented text");
        }
        if (round % 30 != 0)
            continue;
        // Cut and flipped, such bytes read as some tree or are refused.
        for (size_t length = 0; length < bytes.size(); ++length)
            ExpectReadOrRefused([&] { Load(Bytes(bytes.begin(), bytes.begin() + long(length))); }, "bytes cut at " + std::to_string(length));
        for (int flip = 0; flip < 300; ++flip)
        {
            Bytes damaged = bytes;
            damaged[random() % damaged.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
            ExpectReadOrRefused([&] { Load(damaged); }, "byte flip " + std::to_string(flip));
        }
    }
}
} // namespace
