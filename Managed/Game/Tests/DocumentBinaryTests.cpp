// The document byte form through the runtime: exact bytes, the typed-form choice in two cultures, reading each tag,
// placeholders left out of counts, file replacement, Base64, and the reader's refusals of bad counts and lengths.
#include "Managed/Game/Tests/DocumentTestSupport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
using namespace game_tests;
using namespace game_tests::documents;
using DocumentBinaryTest = DocumentTest;

// The text is saved as the root node, with no container around it, so byte 0 is the tag of the
// form chosen for it.
Bytes ValueBytes(const std::string& text) { return Save(Value(text)); }

TEST_F(DocumentBinaryTest, ContainersAndThePartsExampleByteForByte)
{
    EXPECT_EQ(HexOf(Save(N(NewObjectNode()))), "02 00 00 00 00");
    EXPECT_EQ(HexOf(Save(N(NewArrayNode()))), "01 00 00 00 00");
    Game_DocumentNode* tree = Parse(R"({"a":1,"b":[x,"2.5"]})");
    // Reads as: 02 object, count 2 in four little-endian bytes; key 01 61 ("a"), 04 and the
    // integer 1; key 01 62 ("b"), 01 array, count 2; 03 01 78 the text "x"; 07 and the four bytes
    // of the single 2.5.
    EXPECT_EQ(HexOf(Save(tree)), "02 02 00 00 00 01 61 04 01 00 00 00 01 62 01 02 00 00 00 03 01 78 07 00 00 20 40");
    // Numbers come back as quoted text: the node keeps its value as text, and the typed forms are
    // just a shorter way to store it.
    EXPECT_EQ(Compact(Load(Save(tree))), R"({"a":"1","b":["x","2.5"]})");

    const Bytes long_text = ValueBytes(std::string(200, 'x'));
    // One tag byte, two length bytes and 200 characters. Lengths go seven bits at a time, low bits
    // first, with the top bit meaning more follows: 200 is 0x48 + 1 * 128, hence C8 01.
    ASSERT_EQ(long_text.size(), 203u);
    EXPECT_EQ(HexOf(Bytes(long_text.begin(), long_text.begin() + 3)), "03 C8 01");
}

TEST_F(DocumentBinaryTest, EachValueTakesTheNarrowestFormThatGivesBackItsText)
{
    // A typed form is taken if reading it gives the same text again. "007" would return as "7",
    // "1.0" as "1" and "true" as "True", so they stay text (3). 3000000000 is above 2147483647 and
    // cannot be the four-byte integer (4), and the fifteen digits of the last one need a double
    // (5), not a single (7).
    const std::pair<const char*, uint8_t> cases[] = {
        {"1", 4},   {"-1", 4},   {"3000000000", 5}, {"0.1", 7}, {"2.5", 7}, {"007", 3},  {"1e3", 3},
        {" 5", 3},  {"", 3},     {"True", 6},       {"False", 6}, {"true", 3}, {"1.0", 3}, {"0.333333333333333", 5},
    };
    for (const auto& [text, tag] : cases)
        EXPECT_EQ(ValueBytes(text)[0], tag) << '"' << text << '"';
    EXPECT_EQ(HexOf(ValueBytes("")), "03 00");

    // Number texts follow the current culture. With a decimal comma "2.5" no longer survives the
    // round trip and stays text, while "2,5" becomes a single. The stored bytes carry no culture,
    // so the bytes written for "2.5" above read back here as "2,5".
    UseCulture("de-DE");
    EXPECT_EQ(ValueBytes("2.5")[0], 3);
    EXPECT_EQ(ValueBytes("2,5")[0], 7);
    EXPECT_EQ(TextOf(Load({0x07, 0x00, 0x00, 0x20, 0x40})), "2,5");
}

TEST_F(DocumentBinaryTest, ReadingEachTagAndTheBadOne)
{
    EXPECT_EQ(TextOf(Load({0x04, 0xFF, 0xFF, 0xFF, 0xFF})), "-1");
    // A boolean byte other than 0 counts as true, not just 1.
    EXPECT_EQ(TextOf(Load({0x06, 0x05})), "True");
    EXPECT_EQ(TextOf(Load({0x06, 0x00})), "False");
    EXPECT_EQ(TextOf(Load({0x05, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F})), "1.5");
    // The count here is -2. A negative count gives an empty container, whereas a positive one too
    // large for the data is refused.
    EXPECT_EQ(Compact(Load({0x01, 0xFE, 0xFF, 0xFF, 0xFF})), "[]");
    // Bytes after the root are not read.
    EXPECT_EQ(TextOf(Load({0x03, 0x01, 0x41, 0x09, 0x09})), "A");
    // Invalid UTF-8 becomes the replacement character.
    EXPECT_EQ(TextOf(Load({0x03, 0x02, 0xC3, 0x41})), "\xEF\xBF\xBD" "A");

    const auto [error, message] = RaisedBy([] { Load({0x09}); });
    EXPECT_EQ(error, "DocumentException");
    ASSERT_FALSE(message.empty());
    // The message ends with the unknown tag's number, which helps to find the damaged place.
    EXPECT_EQ(message.back(), '9') << message;
    EXPECT_EQ(RaisedBy([] { Load({0x00}); }).first, "DocumentException");
}

TEST_F(DocumentBinaryTest, ASurrogateWithoutItsPartnerKeepsItsOwnBytesAndReadsBackAsItself)
{
    // Strict UTF-8 has no form for a lone surrogate, and replacing it would lose the text. It is
    // written in the ordinary three-byte pattern instead: D800 becomes ED A0 80.
    struct Case
    {
        std::u16string text;
        const char* bytes; // the text's bytes after its length
    };
    const Case cases[] = {
        {u"\xD800", "ED A0 80"},
        {u"\xDFFF", "ED BF BF"},
        {u"a\xDBFF" u"b", "61 ED AF BF 62"},
        {u"\xDC00\xD800", "ED B0 80 ED A0 80"}, // a low half before a high one is no pair
        {u"\xD83D\xDE00", "F0 9F 98 80"},       // a pair is the character's four bytes, as before
        {u"\xFFFD", "EF BF BD"},
    };
    for (const Case& c : cases)
    {
        Game_DocumentNode* tree = N(NewObjectNode());
        // The same text serves as key and as value, so one tree checks both.
        Game_DocumentNode_AddMember_Virtual(tree, S16(c.text), N(Game_DocumentNode_FromText(S16(c.text), nullptr)));
        const Bytes bytes = Save(tree);
        const std::string text = HexOf(bytes);
        const std::string once = std::string(c.bytes);
        // The listing has three characters for each byte, less the last space: "ED A0 80" is 8
        // characters, and (8 + 1) / 3 gives 3 bytes.
        const size_t length = (once.size() + 1) / 3;
        EXPECT_EQ(text, "02 01 00 00 00 " + HexOf({uint8_t(length)}) + " " + once + " 03 " + HexOf({uint8_t(length)}) + " " + once)
            << c.bytes;
        Game_DocumentNode* back = Load(bytes);
        ASSERT_EQ(Count(back), 1);
        ManagedStringHeader* key = Game_ObjectNode_KeyAt(reinterpret_cast<Game_ObjectNode*>(back), 0, nullptr);
        ManagedStringHeader* value = Game_DocumentNode_Text_Virtual(Item(back, 0));
        // Compares UTF-16 units directly, since going through UTF-8 could hide a changed
        // surrogate.
        EXPECT_EQ(std::u16string(key->chars, size_t(key->length)), c.text) << c.bytes;
        EXPECT_EQ(std::u16string(value->chars, size_t(value->length)), c.text) << c.bytes;
    }
    // Stored bytes read as they did: a pair's two halves join, other bytes that are no UTF-8 give the replacement.
    ManagedStringHeader* joined = Game_DocumentNode_Text_Virtual(Load({0x03, 0x06, 0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}));
    EXPECT_EQ(std::u16string(joined->chars, size_t(joined->length)), u"\xD83D\xDE00");
    // ED 9F starts a valid character that C0 cuts short; C0 and FF can begin none. That makes one
    // replacement for the cut start and one for each of the other two.
    EXPECT_EQ(TextOf(Load({0x03, 0x04, 0xED, 0x9F, 0xC0, 0xFF})), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(DocumentBinaryTest, PlaceholdersAreLeftOutOfTheCountAndTheBytes)
{
    Game_DocumentNode* list = N(NewArrayNode());
    Game_DocumentNode* object = N(NewObjectNode());
    Game_DocumentNode_Append_Virtual(list, Value("a"));
    // Asking an empty array for element 3 gives a placeholder, as does asking an object for a
    // member it lacks. The count is written ahead of the elements, so counting placeholders
    // without writing them would send the reader past the real data: the list must say 2, not 3.
    Game_DocumentNode_Append_Virtual(list, Item(N(NewArrayNode()), 3));
    Game_DocumentNode_Append_Virtual(list, Value("b"));
    Game_DocumentNode_SetMember_Virtual(object, S("gap"), Member(object, "elsewhere"));
    Game_DocumentNode_SetMember_Virtual(object, S("list"), list);
    EXPECT_EQ(HexOf(Save(object)), "02 01 00 00 00 04 6C 69 73 74 01 02 00 00 00 03 01 61 03 01 62");
    EXPECT_EQ(Compact(Load(Save(object))), R"({"list":["a","b"]})");
}

// Gives each test a folder named after the process, so that parallel runs do not meet. SetUp
// removes what an earlier run may have left but does not create the folder; the save has to do
// that.
class DocumentFileTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        folder = std::filesystem::temp_directory_path() / ("velmo-documents-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(folder);
        DocumentTest::TearDown();
    }
    std::filesystem::path folder;
};

TEST_F(DocumentFileTest, SavingAFileReplacesItWhole)
{
    const std::filesystem::path path = folder / "deeper" / "tree.bin";
    Game_DocumentNode* longer = Parse(R"({"a":"some text","b":["1","2","3"],"c":"more text"})");
    Game_DocumentNode_SaveBinaryFile(longer, S(path.string()), nullptr);
    ASSERT_EQ(std::filesystem::file_size(path), Save(longer).size());

    Game_DocumentNode* shorter = Parse(R"({"z":"1"})");
    Game_DocumentNode_SaveBinaryFile(shorter, S(path.string()), nullptr);
    // The size has to be checked as well as the content. The reader stops after the root, so a
    // tail left over from the longer file would go unnoticed when loading.
    EXPECT_EQ(std::filesystem::file_size(path), Save(shorter).size());
    EXPECT_EQ(Compact(Game_DocumentNode_LoadBinaryFile(S(path.string()), nullptr)), R"({"z":"1"})");
    // Nothing is left beside it.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
        ++entries;
    EXPECT_EQ(entries, 1u);

    // A failed save leaves the old file as it was and no temporary file.
    Game_DocumentNode* loop = N(NewArrayNode());
    // The array contains itself, so writing it goes ever deeper until the depth limit raises,
    // which makes the save fail partway through.
    Game_DocumentNode_Append_Virtual(loop, loop);
    EXPECT_EQ(RaisedBy([&] { Game_DocumentNode_SaveBinaryFile(loop, S(path.string()), nullptr); }).first, "DocumentDepthException");
    EXPECT_EQ(Compact(Game_DocumentNode_LoadBinaryFile(S(path.string()), nullptr)), R"({"z":"1"})");
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".saving"));

    EXPECT_EQ(RaisedBy([&] { Game_DocumentNode_LoadBinaryFile(S((folder / "absent.bin").string()), nullptr); }).first, "IOException");
    // A damaged file raises the reader's error.
    std::ofstream(folder / "cut.bin", std::ios::binary).write("\x02\x05\x00\x00", 4);
    // The file holds an object tag and three of the four count bytes. The explicit length of 4 is
    // needed because the literal contains zero bytes.
    EXPECT_EQ(RaisedBy([&] { Game_DocumentNode_LoadBinaryFile(S((folder / "cut.bin").string()), nullptr); }).first, "EndOfStreamException");
}

TEST_F(DocumentBinaryTest, Base64RoundTripAndItsErrors)
{
    EXPECT_EQ(Utf8(Game_DocumentNode_SaveBinaryBase64(N(NewObjectNode()), nullptr)), "AgAAAAA=");
    Game_DocumentNode* tree = Parse(R"({"a":"1","b":["x","2.5",{"c":"True"}],"e":"3000000000"})");
    Game_DocumentNode_SetMember_Virtual(Item(Member(tree, "b"), 2), S("d"), Value(""));
    Game_DocumentNode_SetMember_Virtual(tree, S(""), Value("empty key"));
    ManagedStringHeader* text = Game_DocumentNode_SaveBinaryBase64(tree, nullptr);
    Game_DocumentNode* back = Game_DocumentNode_LoadBinaryBase64(text, nullptr);
    ASSERT_EQ(Count(back), 4);
    // The entry with the empty key is taken out first: its key is generated on loading and differs
    // from what was written, so the rest can then be compared with a fixed text.
    EXPECT_EQ(Compact(Game_DocumentNode_RemoveAt_Virtual(back, 3)), R"("empty key")");
    EXPECT_EQ(KeyAt(back, 0) + KeyAt(back, 1) + KeyAt(back, 2), "abe");
    EXPECT_EQ(Compact(back), R"({"a":"1","b":["x","2.5",{"c":"True","d":""}],"e":"3000000000"})");
    // The empty key came back as a generated one.
    Game_DocumentNode* again = Game_DocumentNode_LoadBinaryBase64(text, nullptr);
    // Loaded afresh because the entry was removed from the first copy. The key's value cannot be
    // foreseen, so its length is checked: 36 characters, as in a hyphenated GUID.
    EXPECT_EQ(KeyAt(again, 3).size(), 36u);

    EXPECT_EQ(RaisedBy([] { Game_DocumentNode_LoadBinaryBase64(S("!!!!"), nullptr); }).first, "FormatException");
    EXPECT_EQ(RaisedBy([] { Game_DocumentNode_LoadBinaryBase64(S("AgA"), nullptr); }).first, "FormatException");
    // This one is valid Base64 for 02 00 00, so the decoder accepts it and the error comes from
    // the document reader, which finds the count cut short.
    EXPECT_EQ(RaisedBy([] { Game_DocumentNode_LoadBinaryBase64(S("AgAA"), nullptr); }).first, "EndOfStreamException");
}

TEST_F(DocumentBinaryTest, CountsAndLengthsAreCheckedAgainstTheBytesLeft)
{
    struct Case
    {
        Bytes bytes;
        const char* error;
    };
    // Object count 3 is refused with two bytes left. Length bytes FF FF FF FF 07 give 2147483647,
    // far beyond the data, while a last byte of 0F fills the top bits too and gives -1. The short
    // cases run out inside a key, inside an integer and before the first tag.
    const Case cases[] = {
        {{0x01, 0xFF, 0xFF, 0xFF, 0x7F}, "DocumentException"},        // two thousand million elements in four bytes
        {{0x02, 0x03, 0x00, 0x00, 0x00, 0x00, 0x03}, "DocumentException"},
        {{0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0x07}, "EndOfStreamException"}, // a length beyond the data
        {{0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, "IOException"},         // a negative length
        {{0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, "FormatException"}, // a prefix of more than five bytes
        {{0x02, 0x01, 0x00, 0x00, 0x00, 0x05, 0x61}, "EndOfStreamException"},
        {{0x04, 0x01}, "EndOfStreamException"},
        {{}, "EndOfStreamException"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RaisedBy([&] { Load(c.bytes); }).first, c.error) << HexOf(c.bytes);

    // Three hundred arrays of one element, each inside the last. A count of 1 passes the check
    // against the bytes left, so it is the depth limit that must stop the reader, before it
    // reaches the end of the data.
    Bytes bomb;
    for (int i = 0; i < 300; ++i)
        bomb.insert(bomb.end(), {0x01, 0x01, 0x00, 0x00, 0x00});
    EXPECT_EQ(RaisedBy([&] { Load(bomb); }).first, "DocumentDepthException");
}

TEST_F(DocumentBinaryTest, TheCompressedFormIsDeclaredButRefused)
{
    Game_DocumentNode* tree = N(NewObjectNode());
    // The message is taken from one call and the others are held to it, so the wording may change
    // but all must refuse alike, with the same exception type.
    const std::string message = RaisedBy([&] { Game_DocumentNode_SaveCompressedBase64(tree, nullptr); }).second;
    EXPECT_FALSE(message.empty());
    const std::pair<std::string, std::string> expected{"NotSupportedException", message};
    EXPECT_EQ(RaisedBy([&] { Game_DocumentNode_SaveCompressed(tree, corvan::vm::AsBase<System_IO_Stream>(NewMemoryStream()), nullptr); }), expected);
    EXPECT_EQ(RaisedBy([&] { Game_DocumentNode_SaveCompressedFile(tree, S("/tmp/x"), nullptr); }), expected);
    EXPECT_EQ(RaisedBy([&] { Game_DocumentNode_LoadCompressed(corvan::vm::AsBase<System_IO_Stream>(NewMemoryStream()), nullptr); }), expected);
    EXPECT_EQ(RaisedBy([&] { Game_DocumentNode_LoadCompressedFile(S("/tmp/x"), nullptr); }), expected);
    EXPECT_EQ(RaisedBy([&] { Game_DocumentNode_LoadCompressedBase64(S("AA=="), nullptr); }), expected);
}
} // namespace
