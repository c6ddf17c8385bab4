// The writer that prints while fields are visited: each form made up front or asked for afterwards gives the
// document printer's text, members open and close into the right shapes, added nodes land where the tree put them,
// and a second writer on the thread (a callback's ToJson) leaves the first one's text alone.
#include "Runtime/JSONSerialize/JsonTextWriter.h"
#include "Runtime/JSONSerialize/JsonWriteTransfer.h"
#include "Runtime/JSONSerialize/Tests/JsonPrintedText.h"
#include "Runtime/Serialize/Tests/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
struct Sample
{
    float values[3] = {0.1f, -0.0f, 1e30f};
    double special[3] = {std::numeric_limits<double>::quiet_NaN(), INFINITY, -INFINITY};
    JsonRect rect{1, 2, 3, 4};
    dynamic_array<int32_t> empty{kMemTempAlloc};
    dynamic_array<JsonVector2> points{kMemTempAlloc};
    core::string text{"tab\there \"q\" \\ / \x01 \xC3\xA9"};
    int64_t big = INT64_MIN;
    uint64_t hex = 0x0102030405060708ull;
};

// Every kind of member: nested composites, empty and filled arrays, an empty composite, special doubles, strings.
void WriteSample(JsonWriteTransfer& writer, Sample& sample)
{
    writer.TransferArray(sample.values, 3, "floats");
    writer.TransferArray(sample.special, 3, "special");
    writer.Transfer(sample.rect, "rect");
    writer.TransferArray(sample.empty, "empty");
    writer.TransferArray(sample.points, "points");
    JsonPropertyName name{7};
    writer.Transfer(name, "name");
    if (writer.BeginMember(0, "nothing"))
        writer.EndMember();
    writer.Transfer(sample.text, "text");
    writer.Transfer(sample.big, "big");
    writer.Transfer(sample.hex, "hex", kJsonMetaHex64);
}

std::string Written(bool madePretty, bool printedPretty)
{
    Sample sample;
    sample.points.push_back(JsonVector2{1, 2});
    sample.points.push_back(JsonVector2{3, 4});
    JsonWriteTransfer writer(0, nullptr, madePretty);
    WriteSample(writer, sample);
    core::string out;
    writer.WriteToString(out, printedPretty);
    return out.c_str();
}
} // namespace

TEST(JsonWriteTransfer, EachFormMadeUpFrontOrAskedForLaterIsTheDocumentPrintersText)
{
    const std::string compact = Written(false, false);
    EXPECT_EQ(compact,
              "{\"floats\":[0.10000000149011612,0.0,1.0000000150474662e30],\"special\":[NaN,Infinity,-Infinity],"
              "\"rect\":{\"serializedVersion\":\"2\",\"x\":1.0,\"y\":2.0,\"width\":3.0,\"height\":4.0},\"empty\":[],"
              "\"points\":[{\"x\":1.0,\"y\":2.0},{\"x\":3.0,\"y\":4.0}],\"name\":{\"id\":7},\"nothing\":{},"
              "\"text\":\"tab\\there \\\"q\\\" \\\\ / \\u0001 \xC3\xA9\",\"big\":-9223372036854775808,"
              "\"hex\":\"0807060504030201\"}");
    const std::string pretty = Written(true, true);
    EXPECT_EQ(pretty, DocumentPrinted(compact, true));
    EXPECT_NE(pretty.find("\n    \"empty\": [],\n    \"points\": [\n        {\n            \"x\": 1.0,"), std::string::npos)
        << pretty;
    // The other form than the one the writer was made for is printed again from the text.
    EXPECT_EQ(Written(false, true), pretty);
    EXPECT_EQ(Written(true, false), compact);
}

TEST(JsonWriteTransfer, TheRootIsAnObjectHoweverLittleIsWrittenAndIsClosedOnce)
{
    for (bool pretty : {false, true})
    {
        JsonWriteTransfer writer(0, nullptr, pretty);
        core::string out;
        writer.WriteToString(out, pretty);
        EXPECT_STREQ(out.c_str(), "{}");
        // Later transfers write nothing; the text stays what was printed.
        int32_t late = 3;
        writer.Transfer(late, "late");
        writer.WriteToString(out, pretty);
        EXPECT_STREQ(out.c_str(), "{}");
    }
    // Members left open are closed by the print.
    JsonWriteTransfer writer(0);
    ASSERT_TRUE(writer.BeginMember(0, "a"));
    ASSERT_TRUE(writer.BeginArrayValue());
    ASSERT_TRUE(writer.BeginMember(0, "data"));
    core::string out;
    writer.WriteToString(out, false);
    EXPECT_STREQ(out.c_str(), "{\"a\":[{}]}");
}

TEST(JsonWriteTransfer, AddedNodesGoUnderTheirKeyOrAsTheNextElementAndNeverIntoAScalar)
{
    JsonDocument source;
    ASSERT_EQ(ParseJsonDocument(source, "{\"k\":[1,\"x\",{\"n\":null}]}"), kJsonParseOk);
    JsonWriteTransfer writer(0);
    writer.AddNode("first", source["k"]);
    EXPECT_TRUE(source["k"].IsNull());
    ASSERT_TRUE(writer.BeginMember(0, "list"));
    ASSERT_TRUE(writer.BeginArrayValue());
    JsonValue element(5);
    writer.AddNode("ignored", element);
    writer.EndMember();
    ASSERT_TRUE(writer.BeginMember(0, "scalar"));
    writer.SetStringValue("s");
    {
        LogCapture log;
        JsonValue dropped(6);
        writer.AddNode("inner", dropped);
        EXPECT_TRUE(dropped.IsNull());
        int32_t value = 1;
        writer.Transfer(value, "also");
        writer.SetStringValue("twice");
        EXPECT_EQ(log.Count("Unexpected node type."), 3u);
    }
    writer.EndMember();
    core::string out;
    writer.WriteToString(out, false);
    EXPECT_STREQ(out.c_str(), "{\"first\":[1,\"x\",{\"n\":null}],\"list\":[5],\"scalar\":\"s\"}");
}

TEST(JsonWriteTransfer, ASecondWriterOnTheThreadLeavesTheFirstOnesTextAlone)
{
    JsonWriteTransfer outer(0);
    int32_t before = 1, after = 2;
    outer.Transfer(before, "before");
    {
        // As a serialization callback's ToJson would, in the middle of the outer write.
        JsonWriteTransfer inner(0, nullptr, true);
        inner.Transfer(after, "inner");
        core::string text;
        inner.WriteToString(text, true);
        EXPECT_STREQ(text.c_str(), "{\n    \"inner\": 2\n}");
    }
    outer.Transfer(after, "after");
    core::string out;
    outer.WriteToString(out, false);
    EXPECT_STREQ(out.c_str(), "{\"before\":1,\"after\":2}");
}
