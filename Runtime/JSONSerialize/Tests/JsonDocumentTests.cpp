// Parsing and printing JSON documents: the module's messages for each parse error, bounded nesting, the accepted
// number words, and the exact printed text.
#include "Runtime/JSONSerialize/JsonDocument.h"
#include "Runtime/JSONSerialize/JsonSerializeModule.h"
#include "Runtime/JSONSerialize/Tests/JsonPrintedText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// The error the object parse gives ("" when the text reads as an object).
std::string ObjectParseError(const char* text)
{
    // The parser gets a writable copy of the text, and this copy must stay alive until the reader
    // is destroyed below.
    std::string buffer(text);
    core::string error;
    JsonReadTransfer* reader = ParseJsonObject(buffer.data(), error, 0);
    // This runs for failed parses too. The error has already been copied into its own string, so
    // it outlasts the reader.
    DestroyJsonReader(reader);
    return error.c_str();
}

// Makes the number the root of a document and prints it compactly, so the result is the number's
// text alone, with no brackets or key around it.
std::string PrintedDouble(double value)
{
    JsonDocument document;
    document.SetDouble(value);
    core::string out;
    WriteJsonText(document, out, false);
    return out.c_str();
}
} // namespace

TEST(JsonDocument, EachParseFailureGivesTheModulesMessage)
{
    // The text is a std::string because one row is built at run time from 400 nines; a row
    // expecting "" must parse.
    struct Case
    {
        std::string text;
        const char* error;
    };
    // "[1,2]" and "12" are valid JSON, so they get the message without the "JSON parse error: "
    // prefix: they fail on the kind of root, not on syntax. In "{\"a\":1,}" the comma commits the
    // parser to another member, so the closing brace stands where a name must be. Both 1e400 and
    // 400 nines lie past the largest double, about 1.8e308, so writing out the digits gives the
    // same error as an exponent.
    const Case cases[] = {
        {"", "JSON parse error: The document is empty."},
        {"   ", "JSON parse error: The document is empty."},
        {"[1,2]", "JSON must represent an object type."},
        {"12", "JSON must represent an object type."},
        {"{} x", "JSON parse error: The document root must not follow by other values."},
        {"{\"a\":1,}", "JSON parse error: Missing a name for object member."},
        {"// note\n{}", "JSON parse error: Invalid value."},
        {"{\"a\" 1}", "JSON parse error: Missing a colon after a name of object member."},
        {"{\"a\":1 \"b\":2}", "JSON parse error: Missing a comma or '}' after an object member."},
        {"{\"a\":[1 2]}", "JSON parse error: Missing a comma or ']' after an array element."},
        {"{\"a\":\"\\u12G4\"}", "JSON parse error: Incorrect hex digit after \\u escape in string."},
        {"{\"a\":\"\\uD800x\"}", "JSON parse error: The surrogate pair in string is invalid."},
        {"{\"a\":\"\x01\"}", "JSON parse error: Invalid escape character in string."},
        {"{\"a\":\"\\q\"}", "JSON parse error: Invalid escape character in string."},
        {"{\"a\":\"cut", "JSON parse error: Missing a closing quotation mark in string."},
        {"{\"a\":1e400}", "JSON parse error: Number too big to be stored in double."},
        {"{\"a\":" + std::string(400, '9') + "}", "JSON parse error: Number too big to be stored in double."},
        {"{\"a\":1.}", "JSON parse error: Miss fraction part in number."},
        {"{\"a\":1e}", "JSON parse error: Miss exponent in number."},
        {"{\"a\":1}", ""},
        {"{\"a\":NaN,\"b\":-Infinity,\"c\":Inf}", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ObjectParseError(c.text.c_str()), c.error) << c.text;
}

// Code 17 is the last one with a text of its own. 18 and -1 probe both sides of the table, so a
// negative code must be caught as well as one that is too large.
TEST(JsonDocument, CodesBeyondTheTableAreUnknown)
{
    EXPECT_STREQ(JsonParseErrorText(0), "No error.");
    EXPECT_STREQ(JsonParseErrorText(17), "Unspecific syntax error.");
    EXPECT_STREQ(JsonParseErrorText(18), "Unknown error.");
    EXPECT_STREQ(JsonParseErrorText(-1), "Unknown error.");
}

TEST(JsonDocument, NestingPastTheLimitStopsTheParseInsteadOfTheStack)
{
    // Exactly kJsonMaxNesting arrays, properly closed: the deepest text that must still parse. The
    // next case adds a single pair around it, which pins the limit from both sides.
    std::string deep(kJsonMaxNesting, '[');
    deep += std::string(kJsonMaxNesting, ']');
    JsonDocument document;
    EXPECT_EQ(ParseJsonDocument(document, deep.c_str()), kJsonParseOk);
    const std::string tooDeep = "[" + deep + "]";
    EXPECT_EQ(ParseJsonDocument(document, tooDeep.c_str()), kJsonParseTermination);
    // The document held the nested array from the successful parse before, so null here shows that
    // a stopped parse does not leave the old value behind.
    EXPECT_TRUE(document.IsNull());
    // A million levels, cut off and closed: the parse ends with the handler's stop either way.
    const std::string million(1000000, '[');
    EXPECT_EQ(ParseJsonDocument(document, million.c_str()), kJsonParseTermination);
    // Objects nest by another path than arrays, one member value inside the next. The text goes
    // through the object parse, so the stop is also checked as a message and not just as a code.
    const std::string objects = [] {
        std::string text;
        for (int i = 0; i < 100000; ++i)
            text += "{\"a\":";
        return text;
    }();
    EXPECT_EQ(ObjectParseError(objects.c_str()), "JSON parse error: Terminate parsing due to Handler error.");
}

TEST(JsonDocument, TextEndsAtItsFirstNul)
{
    // The array goes on past the embedded NUL. Were the rest read too, "trailing" would be a
    // second value after the root and give the same error as "{} x".
    const char text[] = "{\"a\":1}\0 trailing";
    EXPECT_EQ(ObjectParseError(text), "");
}

TEST(JsonDocument, NumberWordsParseAsDoubles)
{
    JsonDocument document;
    ASSERT_EQ(ParseJsonDocument(document, "[NaN, -Infinity, Inf, -Inf]"), kJsonParseOk);
    // NaN compares unequal to itself, so it needs isnan where the infinities can be compared
    // directly.
    EXPECT_TRUE(std::isnan(document[0].GetDouble()));
    EXPECT_EQ(document[1].GetDouble(), -INFINITY);
    EXPECT_EQ(document[2].GetDouble(), INFINITY);
    EXPECT_EQ(document[3].GetDouble(), -INFINITY);
}

TEST(JsonDocument, DoublesPrintShortestWithZeroAndWordsFixed)
{
    // Widening 0.1f to double gives a value slightly above 0.1, and these are the shortest digits
    // that read back as that double. The plain double 0.1 would need just "0.1".
    EXPECT_EQ(PrintedDouble(static_cast<double>(0.1f)), "0.10000000149011612");
    EXPECT_EQ(PrintedDouble(0.0), "0.0");
    // The sign of negative zero is dropped, so both zeros print the same text.
    EXPECT_EQ(PrintedDouble(-0.0), "0.0");
    EXPECT_EQ(PrintedDouble(static_cast<double>(1e30f)), "1.0000000150474662e30");
    EXPECT_EQ(PrintedDouble(1.0), "1.0");
    EXPECT_EQ(PrintedDouble(1234.0), "1234.0");
    EXPECT_EQ(PrintedDouble(12.34), "12.34");
    EXPECT_EQ(PrintedDouble(0.001234), "0.001234");
    // Small numbers move to an exponent somewhere between 0.001234, printed in full above, and
    // this value. The exponent has no padding zero, and a positive one, as in e30, has no plus
    // sign.
    EXPECT_EQ(PrintedDouble(1.5e-7), "1.5e-7");
    EXPECT_EQ(PrintedDouble(-2.5), "-2.5");
    EXPECT_EQ(PrintedDouble(NAN), "NaN");
    EXPECT_EQ(PrintedDouble(INFINITY), "Infinity");
    EXPECT_EQ(PrintedDouble(-INFINITY), "-Infinity");
}

TEST(JsonDocument, StringsEscapeOnlyQuotesBackslashesAndControlBytes)
{
    EXPECT_EQ(DocumentPrinted("[\"a\\tb\\u0001/\\\"\\\\\\b\\f\\n\\r\"]", false), "[\"a\\tb\\u0001/\\\"\\\\\\b\\f\\n\\r\"]");
    // The hex digits of a control byte's escape are upper case.
    EXPECT_EQ(DocumentPrinted("[\"\\u001F\"]", false), "[\"\\u001F\"]");
    // Bytes from 0x80 up are copied as they are, valid UTF-8 or not.
    EXPECT_EQ(DocumentPrinted("[\"\xC3\xA9\xFF\"]", false), "[\"\xC3\xA9\xFF\"]");
}

TEST(JsonDocument, ASurrogateWithoutItsPartnerPrintsAsItsEscape)
{
    // The parser decodes a lone low surrogate into its three bytes, which are no UTF-8: the printed text escapes them.
    // A high surrogate's bytes stay as they are: its escape would join the low one's after it into another character.
    const struct
    {
        const char* text;
        const char* printed;
    } cases[] = {
        {"[\"\\uDC00\"]", "[\"\\uDC00\"]"},
        {"{\"k\\uDFFF\":\"a\\uDC01\\n\\u0001\xC3\xA9\"}", "{\"k\\uDFFF\":\"a\\uDC01\\n\\u0001\xC3\xA9\"}"},
        {"[\"\xED\xA0\x80\xED\xB0\x80\"]", "[\"\xED\xA0\x80\\uDC00\"]"},
        {"[\"\xED\x9F\xBF\\uD83D\\uDE00\"]", "[\"\xED\x9F\xBF\xF0\x9F\x98\x80\"]"},
    };
    // The second row shows that keys are escaped like values. In the third, the raw bytes of
    // U+D800 stay while those of U+DC00 after them become an escape. The last row starts with
    // U+D7FF, which shares the lead byte 0xED with the surrogates but lies just below them and
    // must stay; its escaped pair joins into the four bytes of one character.
    for (const auto& c : cases)
        EXPECT_EQ(DocumentPrinted(c.text, false), c.printed) << c.text;
    // The indented form must escape a lone low surrogate in the same way as the compact one.
    EXPECT_EQ(DocumentPrinted("{\"a\":\"\\uDC00\"}", true), "{\n    \"a\": \"\\uDC00\"\n}");
}

TEST(JsonDocument, PrettyPrintIndentsFourSpacesAndKeepsEmptyBracketsShut)
{
    EXPECT_EQ(DocumentPrinted("{\"a\":1}", true), "{\n    \"a\": 1\n}");
    EXPECT_EQ(DocumentPrinted("{}", true), "{}");
    EXPECT_EQ(DocumentPrinted("{\"a\":[]}", true), "{\n    \"a\": []\n}");
    // Indentation follows depth: the array's elements stand at 8 spaces and the member of the
    // object inside it at 12. Each array element gets its own line, unlike the empty array above.
    EXPECT_EQ(DocumentPrinted("{\"a\":[1,{\"b\":null}]}", true), "{\n    \"a\": [\n        1,\n        {\n            \"b\": null\n        }\n    ]\n}");
    // Spaces in the source text are not kept; the compact form has none around colons or commas.
    EXPECT_EQ(DocumentPrinted("{\"a\" : [1, 2], \"b\" : true}", false), "{\"a\":[1,2],\"b\":true}");
}
