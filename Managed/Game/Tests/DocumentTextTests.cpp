// The document text form through the runtime: the lenient reader's rules and their consequences, its errors, the
// nesting bound, and the compact and indented writers exactly.
#include "Managed/Game/Tests/DocumentTestSupport.h"

namespace
{
using namespace game_tests;
using namespace game_tests::documents;
using DocumentTextTest = DocumentTest;

struct ParseCase
{
    const char* text;
    const char* compact; // "<none>" when the reader gives none
};

TEST_F(DocumentTextTest, TheReaderKeepsEveryScalarAsTextAndFollowsItsLenientRules)
{
    const ParseCase cases[] = {
        {R"({"a":1,"b":[true,"x y"]})", R"({"a":"1","b":["true","x y"]})"},
        {"[1,,2]", R"(["1","2"])"},
        {"[]", "[]"},
        {"", "<none>"},
        {R"("lone")", "<none>"},
        {R"({"o":{"k":"v"})", R"({"o":{"k":"v"}})"},       // unclosed: the innermost container still open
        {R"({"o":{"k":"v",)", R"({"k":"v"})"},             // ... the innermost open one
        {R"({"a":1,"a":2})", R"({"a":"2"})"},              // a later duplicate wins
        {R"({"a":1,"b":2,"a":3})", R"({"a":"3","b":"2"})"}, // ... in the first one's place
        {"[{}]", "[{}]"},
        {R"({"k":[]})", R"({"k":[]})"},
        {R"(["ab"c])", R"(["abc"])"},                       // quoted and unquoted runs join
        {"[1 2]", R"(["12"])"},                             // unquoted white space is dropped
        {R"({"":"v","k":"w"})", R"({"k":"w"})"},            // an empty key drops the member
        {R"({"k":""})", "{}"},                              // so does an empty value
        {R"([""])", "[]"},
        {R"({"a":"1")", "{}"},                              // a value needs a comma or a bracket after it
        {R"({{"k":"v"},"a":"1"})", R"({"a":"1"})"},         // a keyless container in an object is lost
        {R"(["a"],"b",)", R"(["a","b"])"},                  // after the root, values still go to it
        {R"({"a":"1"}{"b":"2"})", R"({"b":"2"})"},          // ... and a later container is the result
        {"[1}", R"(["1"])"},                                // bracket kinds are not matched
        {R"([a\bc])", R"(["ac"])"},                         // outside quotes a backslash drops itself and the next
        {R"(["a\"b","\/"])", R"(["a\"b","/"])"},
        {"[\"x\ny\"]", R"(["xy"])"},                        // a typed line break inside quotes is dropped
    };
    for (const ParseCase& c : cases)
        EXPECT_EQ(Compact(Parse(c.text)), c.compact) << c.text;
}

TEST_F(DocumentTextTest, EscapesReadAsTheirCharactersAndWriteBack)
{
    Game_DocumentNode* list = Parse(R"(["\u0041\u00e9","a\nb","\t\r\b\f"])");
    EXPECT_EQ(TextOf(Item(list, 0)), "A\xC3\xA9");
    EXPECT_EQ(TextOf(Item(list, 1)), "a\nb");
    EXPECT_EQ(Compact(list), R"(["Aé","a\nb","\t\r\b\f"])");

    // Every escape the writer makes reads back as the character it replaced; the rest is copied as it is.
    const std::u16string original = u"q\"b\\s/\b\t\n\f\r\v\u00e9\u4e2d";
    Game_DocumentNode* holder = N(NewArrayNode());
    Game_DocumentNode_Append_Virtual(holder, N(Game_DocumentNode_FromText(S16(original), nullptr)));
    EXPECT_EQ(Utf8(Game_DocumentNode_EscapeText(S16(original), nullptr)), "q\\\"b\\\\s/\\b\\t\\n\\f\\r\v\xC3\xA9\xE4\xB8\xAD");
    Game_DocumentNode* back = Parse(Compact(holder));
    EXPECT_EQ(TextOf(Item(back, 0)), Utf8(S16(original)));

    // A key keeps the white space inside its quotes however its member ends (a comma, a bracket, a container).
    Game_DocumentNode* closed = Parse(R"({" k ":"v"})");
    EXPECT_EQ(KeyAt(closed, 0), " k ");
    Game_DocumentNode* comma = Parse(R"({" k ":"v","z":"1"})");
    EXPECT_EQ(KeyAt(comma, 0), " k ");
    EXPECT_EQ(KeyAt(comma, 1), "z");
    EXPECT_EQ(KeyAt(Parse(R"({" k ":[]})"), 0), " k ");
}

TEST_F(DocumentTextTest, AKeyIsWhatItsQuotesHoldWhereverItsMemberEnds)
{
    struct Case
    {
        const char* text;
        const char* key; // of the first member
    };
    const Case cases[] = {
        {R"({" a":1,})", " a"},   {R"({" a":1})", " a"},         {R"({" a":{}})", " a"},    {R"({" a":[1]})", " a"},
        {R"({"a ":1,"b":2})", "a "}, {"{\"\t\":1}", "\t"},      {"{\"\u00a0a\":1,}", "\u00a0a"},
        // White space outside the quotes is no part of the key, at a comma as at a bracket.
        {"{\v\"a\"\v:1,\"b\":2}", "a"}, {"{\f\"a\"\f:1}", "a"}, {"{\u00a0\" a\"\u00a0:[]}", " a"},
        {"{\u3000b\u3000:1,}", "b"},  {R"({ "a" : 1 , })", "a"},
    };
    for (const Case& c : cases)
    {
        Game_DocumentNode* tree = Parse(c.text);
        ASSERT_NE(tree, nullptr) << c.text;
        ASSERT_GE(Count(tree), 1) << c.text;
        EXPECT_EQ(KeyAt(tree, 0), c.key) << c.text;
    }
    // Both writers' keys read back as written.
    Game_DocumentNode* tree = N(NewObjectNode());
    for (const char* key : {" lead", "trail\t", " both ", "\u00a0nbsp\u00a0"})
        Add(tree, key, Value("v"));
    for (Game_DocumentNode* back : {Parse(Compact(tree)), Parse(Indented(tree))})
        for (int32_t i = 0; i < Count(tree); ++i)
            EXPECT_EQ(KeyAt(back, i), KeyAt(tree, i));
}

TEST_F(DocumentTextTest, MalformedTextRaisesTheReadersErrors)
{
    struct Case
    {
        const char* text;
        const char* error;
        const char* says;
    };
    const Case cases[] = {
        {"]", "DocumentException", "closing bracket"},
        {R"({"a)", "DocumentException", "inside quotes"},
        {R"(["\u00G1"])", "DocumentException", "hexadecimal"},
        {R"(["\u00)", "DocumentException", "four digits"},
        {"[\"a\\", "DocumentException", "escape"},
        {R"("k":"v",)", "DocumentException", "before any container"},
    };
    for (const Case& c : cases)
    {
        const auto [error, message] = RaisedBy([&] { Parse(c.text); });
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_NE(message.find(c.says), std::string::npos) << c.text << ": " << message;
    }
    EXPECT_EQ(RaisedBy([] { Game_DocumentText_Parse(nullptr, nullptr); }).first, "ArgumentNullException");
}

TEST_F(DocumentTextTest, NestingIsBoundedForReadersWritersAndWalks)
{
    const int32_t limit = 256;
    const std::string deepest = std::string(limit, '[') + std::string(limit, ']');
    Game_DocumentNode* accepted = Parse(deepest);
    ASSERT_NE(accepted, nullptr);
    EXPECT_EQ(Compact(accepted), deepest);
    EXPECT_EQ(Walk(Game_DocumentNode_Descendants(accepted, nullptr)).size(), size_t(limit - 1));

    EXPECT_EQ(RaisedBy([&] { Parse(std::string(limit + 1, '[')); }).first, "DocumentDepthException");
    EXPECT_EQ(RaisedBy([&] { Parse(std::string(1000000, '[')); }).first, "DocumentDepthException");

    // A tree built by hand past the bound, or one that holds itself, raises instead of recursing without end.
    Game_DocumentNode* loop = N(NewArrayNode());
    Game_DocumentNode_Append_Virtual(loop, loop);
    EXPECT_EQ(RaisedBy([&] { Compact(loop); }).first, "DocumentDepthException");
    EXPECT_EQ(RaisedBy([&] { Indented(loop); }).first, "DocumentDepthException");
    EXPECT_EQ(RaisedBy([&] { Walk(Game_DocumentNode_Descendants(loop, nullptr)); }).first, "DocumentDepthException");
    EXPECT_EQ(RaisedBy([&] { Save(loop); }).first, "DocumentDepthException");
    EXPECT_FALSE(System_Object_Equals_System_Object_Virtual(loop, &N(NewArrayNode())->object));
}

TEST_F(DocumentTextTest, CompactAndIndentedFormsExactly)
{
    Game_DocumentNode* pair = Parse("[1,2]");
    EXPECT_EQ(Compact(pair), R"(["1","2"])");
    EXPECT_EQ(Indented(pair), "[\n\t\"1\",\n\t\"2\"\n]");
    EXPECT_EQ(Indented(pair, "  "), "[\n  \t\"1\",\n  \t\"2\"\n  ]");

    Game_DocumentNode* nested = Parse(R"({"a":["x"],"b":{},"c":"y"})");
    EXPECT_EQ(Compact(nested), R"({"a":["x"],"b":{},"c":"y"})");
    EXPECT_EQ(Indented(nested), "{\n\t\"a\": [\n\t\t\"x\"\n\t],\n\t\"b\": {\n\t},\n\t\"c\": \"y\"\n}");
    EXPECT_EQ(Indented(Parse("[]")), "[\n]");
    EXPECT_EQ(Indented(Value("v"), "\t"), "\"v\"");
    EXPECT_EQ(Compact(Member(nested, "missing")), "");

    // Both forms read back as the same tree.
    EXPECT_EQ(Compact(Parse(Indented(nested))), Compact(nested));
    EXPECT_EQ(RaisedBy([] { Compact(N(Game_DocumentNode_FromText(nullptr, nullptr))); }).first, "ArgumentNullException");
}
} // namespace
