// Bad JSON from outside into script objects: every cut of valid texts, flipped bits, deep nesting, numbers past
// double range, NaN into integers and bytes that are no UTF-8. Each gives the module's parse error or defined
// values; none crashes or hangs.
#include "Runtime/JSONSerialize/Tests/JsonTestSupport.h"

#include <random>

namespace
{
// Accepts the three possible outcomes: no error, a message with the parser's prefix, or the
// message for a valid text whose root is no object, which has no prefix.
bool IsModuleAnswer(const std::string& error)
{
    return error.empty() || error.rfind("JSON parse error: ", 0) == 0 || error == "JSON must represent an object type.";
}

// Mixes numbers, strings, null, a bool, nested objects and arrays of objects, so that cuts and
// flips fall into many different parser states and field readers.
const char kHolderText[] =
    "{\"items\":[1,2,3],\"ids\":[4,5],\"label\":\"text\",\"names\":[\"a\",null],\"point\":{\"speed\":1.5,\"label\":\"p\"},"
    "\"stats\":[{\"speed\":2},{\"label\":\"q\"}],\"letter\":66,\"flag\":true,\"place\":{\"x\":1,\"y\":2,\"z\":3},"
    "\"curve\":{\"serializedVersion\":\"2\",\"m_Curve\":[{\"serializedVersion\":\"2\",\"time\":0,\"value\":1,\"inSlope\":0,"
    "\"outSlope\":0}],\"m_PreInfinity\":2,\"m_PostInfinity\":2,\"m_RotationOrder\":4},\"target\":{\"m_FileID\":0,"
    "\"m_PathID\":0},\"count\":9}";
} // namespace

TEST_F(JsonFieldTest, EveryCutAndFlippedBitOfValidTextsGivesAnErrorOrValues)
{
    ZiviDozavadod* kinds = Behaviour("FieldAllKinds");
    // This text is the behaviour's own indented output, so cuts and flips also hit line breaks and
    // indentation.
    const std::string all = Write(kinds->Instance(), true);
    const std::string texts[] = {kHolderText, all};
    ScriptingObjectPtr holder = New("JsonHolder");
    for (const std::string& text : texts)
    {
        // The address tells which text the loop is on, so each text is read into the object whose
        // fields it names.
        ScriptingObjectPtr target = &text == &texts[0] ? holder : kinds->Instance();
        // Starts at the empty text. The first text is cut at every byte up to its full length, the
        // second at every seventh to keep the number of reads down.
        for (size_t length = 0; length <= text.size(); length += (&text == &texts[0] ? 1 : 7))
        {
            const std::string error = Read(target, text.substr(0, length));
            ASSERT_TRUE(IsModuleAnswer(error)) << error;
        }
        // The fixed seed gives the same flips in each run, so a failing round can be repeated.
        std::mt19937 random(51);
        for (int round = 0; round < 1500; ++round)
        {
            std::string flipped = text;
            // Flips one bit of one byte. The target is not reset between rounds, so each read
            // starts from whatever the earlier ones left in it.
            flipped[random() % flipped.size()] ^= static_cast<char>(1u << (random() % 8));
            const std::string error = Read(target, flipped);
            ASSERT_TRUE(IsModuleAnswer(error)) << error;
        }
    }
}

TEST_F(JsonFieldTest, DeepNestingAndHugeNumbersAreRefusedOrClamped)
{
    ScriptingObjectPtr holder = New("JsonHolder");
    // The brackets are never closed, yet the nesting stop comes first, so the message is about
    // termination and not about a missing bracket.
    const std::string deep = "{\"items\":" + std::string(1000000, '[');
    EXPECT_EQ(Read(holder, deep), "JSON parse error: Terminate parsing due to Handler error.");
    std::string closed = "{\"point\":";
    for (int i = 0; i < 100000; ++i)
        closed += "{\"a\":";
    EXPECT_EQ(Read(holder, closed), "JSON parse error: Terminate parsing due to Handler error.");
    EXPECT_EQ(Read(holder, "{\"count\":1e400}"), "JSON parse error: Number too big to be stored in double.");
    EXPECT_EQ(Read(holder, "{\"count\":" + std::string(400, '7') + "}"), "JSON parse error: Number too big to be stored in double.");
    // A nonzero start shows that NaN really writes 0 and does not just leave the field alone.
    ManagedField<int32_t>(holder, "count") = 5;
    EXPECT_EQ(Read(holder, "{\"count\":NaN,\"letter\":-Infinity,\"items\":[NaN,Infinity,-1e300]}"), "");
    EXPECT_EQ(ManagedField<int32_t>(holder, "count"), 0);
    EXPECT_EQ(ManagedField<uint16_t>(holder, "letter"), 0);
    ScriptingArrayPtr items = ManagedArray(holder, "items");
    ASSERT_EQ(ScriptingArrayLength(items), 3);
    EXPECT_EQ(ArrayElement<int32_t>(items, 0), 0);
    // Infinity ends like a huge number, at the unsigned maximum whose int32_t bits are -1; NaN
    // before it and -1e300 after it give 0.
    EXPECT_EQ(ArrayElement<int32_t>(items, 1), -1);
    EXPECT_EQ(ArrayElement<int32_t>(items, 2), 0);
}

TEST_F(JsonFieldTest, BytesThatAreNoUtf8ReadAsTheRuntimesConversionGivesThem)
{
    ScriptingObjectPtr holder = New("JsonHolder");
    // In order: a byte that UTF-8 does not use, an overlong form, a cut three-byte sequence, an
    // encoded surrogate, a code above U+10FFFF and a lone lead byte. The last string is valid.
    const char* const strings[] = {"\xFF", "\xC0\xAF", "a\xE2\x82", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC3", "ok\xC3\xA9"};
    for (const char* bytes : strings)
    {
        // Each string stands right before a closing quote, so a cut sequence such as \xC3 must not
        // swallow the quote as its next byte. The array puts the same bytes through string
        // elements as well.
        const std::string text = std::string("{\"label\":\"") + bytes + "\",\"names\":[\"" + bytes + "\"]}";
        ASSERT_EQ(Read(holder, text), "") << text;
        // The expected text comes from the runtime's own conversion of the same bytes, so the test
        // does not depend on how many replacement characters it produces.
        EXPECT_EQ(ManagedText(holder, "label"), ManagedStringRefToUtf8(ScriptingStringFromUtf8(bytes)).c_str());
        // Whatever was read is written again as text the module reads back.
        const std::string written = Write(holder);
        ASSERT_EQ(Read(holder, written), "") << written;
    }
    // The loop ends with the valid string, so it must have come through the read, write and read
    // again unchanged.
    EXPECT_EQ(ManagedText(holder, "label"), "ok\xC3\xA9");
}
