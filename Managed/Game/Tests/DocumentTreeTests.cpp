// The document tree through the runtime: placeholders that attach when written, index and key access, generated
// keys, member order, typed access through the text (invariant and comma-decimal cultures), removal, enumeration.
#include "Managed/Game/Tests/DocumentTestSupport.h"

#include <regex>

namespace
{
using namespace game_tests;
using namespace game_tests::documents;
using DocumentTreeTest = DocumentTest;

// A lookup that finds nothing returns a placeholder, not null. It stays outside the tree until a
// typed write turns it into a real node.
TEST_F(DocumentTreeTest, AWriteAtTheEndOfMissingLookupsBuildsTheContainersInsideOut)
{
    Game_DocumentNode* root = N(NewObjectNode());
    Game_DocumentNode* missing = Member(root, "a");
    EXPECT_EQ(KindOf(missing), "PendingNode");
    // The comparison is not symmetric: a placeholder on the left equals null, but null on the left
    // does not equal a placeholder. Swapping the arguments changes the answer.
    EXPECT_TRUE(Game_DocumentNode_SameNode(missing, nullptr, nullptr));
    EXPECT_FALSE(Game_DocumentNode_SameNode(nullptr, missing, nullptr));
    EXPECT_TRUE(System_Object_Equals_System_Object_Virtual(missing, nullptr));
    EXPECT_EQ(Count(root), 0);

    // The inner lookup gives a placeholder for "a" and the outer one a placeholder for "b" below
    // it. Writing 5 makes the object that holds "b", and that object then goes into root under
    // "a".
    Game_DocumentNode_SetIntValue_Virtual(Member(Member(root, "a"), "b"), 5);
    EXPECT_EQ(Compact(root), R"({"a":{"b":"5"}})");

    // Through an array: an index lookup makes an array, whatever the index was.
    Game_DocumentNode* list = N(NewArrayNode());
    // The kind of lookup made on a placeholder decides what it becomes: the index 0 makes the
    // inner array, the key "k" the object. Neither 9 nor 0 leaves gaps, as each new child is
    // simply appended.
    Game_DocumentNode_SetBoolValue_Virtual(Member(Item(Item(list, 9), 0), "k"), true);
    EXPECT_EQ(Compact(list), R"([[{"k":"True"}]])");
}

TEST_F(DocumentTreeTest, ReadingThroughAPlaceholderStoresTheDefaultAndItsTextIsInert)
{
    Game_DocumentNode* root = N(NewObjectNode());
    // This getter changes the tree: reading a missing member as an integer attaches a node with
    // the text "0".
    EXPECT_EQ(Game_DocumentNode_IntValue_Virtual(Member(root, "a")), 0);
    EXPECT_EQ(Compact(root), R"({"a":"0"})");

    // Text access is the exception: neither setting nor reading it attaches anything, so the count
    // stays at the one member "a" made above.
    Game_DocumentNode_SetText_Virtual(Member(root, "b"), S("x"));
    EXPECT_EQ(TextOf(Member(root, "c")), "");
    EXPECT_EQ(Count(root), 1);

    // A spent placeholder has no parent any more.
    Game_DocumentNode* once = Member(root, "d");
    // The first write attaches a new node and uses the placeholder up. A second write through the
    // same pointer raises and leaves the stored "1" alone, so look the member up again to change
    // it.
    Game_DocumentNode_SetIntValue_Virtual(once, 1);
    EXPECT_EQ(RaisedBy([&] { Game_DocumentNode_SetIntValue_Virtual(once, 2); }).first, "DocumentException");
    EXPECT_EQ(Compact(root), R"({"a":"0","d":"1"})");
}

TEST_F(DocumentTreeTest, OutOfRangeIndexesAppendOnArraysAndAreIgnoredOnObjects)
{
    Game_DocumentNode* list = Parse(R"(["a","b"])");
    // Index 7 on two items gives a placeholder. The ignored text write does not use it up, so the
    // float write after it still lands, at position 2 and not 7.
    Game_DocumentNode* beyond = Item(list, 7);
    EXPECT_EQ(KindOf(beyond), "PendingNode");
    Game_DocumentNode_SetText_Virtual(beyond, S("ignored"));
    Game_DocumentNode_SetFloatValue_Virtual(beyond, 1.5f);
    EXPECT_EQ(Compact(list), R"(["a","b","1.5"])");
    // A negative index appends just as one past the end does, while a valid index replaces the
    // item in place.
    Game_DocumentNode_SetItemAt_Virtual(list, -1, Value("c"));
    Game_DocumentNode_SetItemAt_Virtual(list, 0, Value("z"));
    EXPECT_EQ(Compact(list), R"(["z","b","1.5","c"])");

    Game_DocumentNode* object = Parse(R"({"a":"1","b":"2"})");
    // An object has no key to give a new member found by index, so it returns null where an array
    // returns a placeholder.
    EXPECT_EQ(Item(object, 5), nullptr);
    EXPECT_EQ(TextOf(Item(object, 1)), "2");
    // Both -1 and 2, the count itself, are out of range and change nothing. Index 0 replaces the
    // value and keeps the key "a".
    Game_DocumentNode_SetItemAt_Virtual(object, -1, Value("x"));
    Game_DocumentNode_SetItemAt_Virtual(object, 2, Value("x"));
    Game_DocumentNode_SetItemAt_Virtual(object, 0, Value("y"));
    EXPECT_EQ(Compact(object), R"({"a":"y","b":"2"})");
}

TEST_F(DocumentTreeTest, AnEmptyKeyGetsAFreshIdentifierAndAKnownKeyIsReplacedInPlace)
{
    Game_DocumentNode* object = Parse(R"({"a":"1","b":"2","c":"3"})");
    Add(object, "", Value("n"));
    // Append passes no key, so on an object it gets a generated one, just as the empty key does.
    Game_DocumentNode_Append_Virtual(object, Value("m"));
    ASSERT_EQ(Count(object), 5);
    // The pattern is a lower-case version 4 UUID: the third group starts with 4 and the fourth
    // with 8, 9, a or b.
    const std::regex identifier("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    EXPECT_TRUE(std::regex_match(KeyAt(object, 3), identifier)) << KeyAt(object, 3);
    EXPECT_TRUE(std::regex_match(KeyAt(object, 4), identifier)) << KeyAt(object, 4);
    EXPECT_NE(KeyAt(object, 3), KeyAt(object, 4));

    Add(object, "b", Value("B"));
    EXPECT_EQ(KeyAt(object, 0) + KeyAt(object, 1) + KeyAt(object, 2), "abc");
    EXPECT_EQ(TextOf(Member(object, "b")), "B");

    // SetMember stores the empty key as it is; a none key raises.
    Game_DocumentNode_SetMember_Virtual(object, S(""), Value("e"));
    // Three parsed keys and two generated ones fill positions 0 to 4, and writing "b" again added
    // none, so the empty key lands at 5.
    EXPECT_EQ(KeyAt(object, 5), "");
    EXPECT_EQ(RaisedBy([&] { Game_DocumentNode_Member_Virtual(object, nullptr); }).first, "ArgumentNullException");
}

struct TypedCase
{
    // A counted string, because one case has a zero character in the middle.
    std::u16string text;
    int32_t integer;
    float single;
    bool flag;
};

TEST_F(DocumentTreeTest, TypedGettersReadTheTextAndFallBackWithoutRaising)
{
    // The integer getter gives 0 for a fraction, a group separator, parentheses, an exponent or a
    // value past the 32-bit range, most of which the float getter accepts: "(2)" reads as 0 and as
    // -2. The flag is false only for empty text or "false" in any case with outer spaces ignored,
    // so "0" and "no" are true. In the last case the integer getter stops at the zero character
    // and gives 4, while the float getter falls back to 0.
    const TypedCase cases[] = {
        {u"0", 0, 0.0f, true},         {u"False ", 0, 0.0f, false},   {u"", 0, 0.0f, false},
        {u" TRUE", 0, 0.0f, true},     {u"no", 0, 0.0f, true},        {u"1.5", 0, 1.5f, true},
        {u" -12 ", -12, -12.0f, true}, {u"+7", 7, 7.0f, true},        {u"2147483648", 0, 2147483648.0f, true},
        {u"1,000", 0, 1000.0f, true},  {u"(2)", 0, -2.0f, true},      {u"1e3", 0, 1000.0f, true},
        {std::u16string(u"4\0x", 3), 4, 0.0f, true},
    };
    for (const TypedCase& c : cases)
    {
        Game_DocumentNode* value = N(Game_DocumentNode_FromText(S16(c.text), nullptr));
        const std::string label = Utf8(S16(c.text));
        EXPECT_EQ(Game_DocumentNode_IntValue_Virtual(value), c.integer) << '"' << label << '"';
        EXPECT_FLOAT_EQ(Game_DocumentNode_FloatValue_Virtual(value), c.single) << '"' << label << '"';
        EXPECT_EQ(Game_DocumentNode_BoolValue_Virtual(value), c.flag) << '"' << label << '"';
    }
    // Containers read the empty text and ignore the setters.
    Game_DocumentNode* object = N(NewObjectNode());
    // Unlike a placeholder, a container is left unchanged by both the typed setter and the typed
    // getter.
    Game_DocumentNode_SetIntValue_Virtual(object, 3);
    EXPECT_EQ(Game_DocumentNode_IntValue_Virtual(object), 0);
    EXPECT_EQ(Compact(object), "{}");
}

TEST_F(DocumentTreeTest, TheSettersFormatInTheCurrentCulture)
{
    Game_DocumentNode* value = Value("");
    // Singles are written with up to seven significant digits and doubles with up to fifteen, so
    // 0.1f shows no rounding tail. 3e9f needs ten digits before the point and therefore switches
    // to the exponent form.
    Game_DocumentNode_SetFloatValue_Virtual(value, 0.1f);
    EXPECT_EQ(TextOf(value), "0.1");
    Game_DocumentNode_SetDoubleValue_Virtual(value, 1.0 / 3.0);
    EXPECT_EQ(TextOf(value), "0.333333333333333");
    Game_DocumentNode_SetFloatValue_Virtual(value, 3e9f);
    EXPECT_EQ(TextOf(value), "3E+09");
    Game_DocumentNode_SetBoolValue_Virtual(value, false);
    EXPECT_EQ(TextOf(value), "False");
    EXPECT_FALSE(Game_DocumentNode_BoolValue_Virtual(value));

    // In German the comma is the decimal sign and the point separates groups, so "1.5" reads as
    // 15. Stored text carries no mark of its culture: a number must be read under the same
    // conventions it was written in.
    UseCulture("de-DE");
    Game_DocumentNode_SetFloatValue_Virtual(value, 1.5f);
    EXPECT_EQ(TextOf(value), "1,5");
    EXPECT_FLOAT_EQ(Game_DocumentNode_FloatValue_Virtual(value), 1.5f);
    EXPECT_FLOAT_EQ(Game_DocumentNode_FloatValue_Virtual(Value("1.5")), 15.0f);
    EXPECT_DOUBLE_EQ(Game_DocumentNode_DoubleValue_Virtual(Value("2,25")), 2.25);
    Game_DocumentNode_SetIntValue_Virtual(value, -4);
    EXPECT_EQ(TextOf(value), "-4");
}

TEST_F(DocumentTreeTest, RemovalByIndexKeyAndNode)
{
    Game_DocumentNode* list = Parse(R"(["a","b"])");
    // Fetched before the removal, so the returned pointer can be checked to be the very node that
    // was in the list.
    Game_DocumentNode* first = Item(list, 0);
    EXPECT_EQ(Game_DocumentNode_RemoveAt_Virtual(list, 0), first);
    EXPECT_EQ(Compact(list), R"(["b"])");
    Game_DocumentNode* stranger = Value("x");
    // An array hands back the node it was given even when it does not hold it, while an object
    // returns null for a stranger. Only the count shows whether an array removed anything.
    EXPECT_EQ(Game_DocumentNode_RemoveNode_Virtual(list, stranger), stranger);
    EXPECT_EQ(Game_DocumentNode_RemoveAt_Virtual(list, 4), nullptr);
    EXPECT_EQ(Count(list), 1);

    Game_DocumentNode* object = Parse(R"({"a":"1","b":"2","c":"3"})");
    Game_DocumentNode* b = Member(object, "b");
    EXPECT_EQ(Game_DocumentNode_RemoveMember_Virtual(object, S("b")), b);
    EXPECT_EQ(Game_DocumentNode_RemoveMember_Virtual(object, S("b")), nullptr);
    EXPECT_EQ(Game_DocumentNode_RemoveNode_Virtual(object, stranger), nullptr);
    // A member added after a removal goes to the end; positions follow the member order.
    Add(object, "d", Value("4"));
    EXPECT_EQ(Compact(object), R"({"a":"1","c":"3","d":"4"})");
    // The order is now a, c, d, so index 1 is "c". Removing it moves "d" from position 2 to 1, and
    // the lookup by key must still find it.
    EXPECT_EQ(TextOf(Game_DocumentNode_RemoveAt_Virtual(object, 1)), "3");
    EXPECT_EQ(TextOf(Member(object, "d")), "4");

    // None removes the first member holding a placeholder.
    Game_DocumentNode_SetMember_Virtual(object, S("p"), Member(N(NewObjectNode()), "q"));
    EXPECT_EQ(Count(object), 3);
    // The result is null although a member was removed, so the remaining text is what proves the
    // removal.
    EXPECT_EQ(Game_DocumentNode_RemoveNode_Virtual(object, nullptr), nullptr);
    EXPECT_EQ(Compact(object), R"({"a":"1","d":"4"})");
}

TEST_F(DocumentTreeTest, EnumerationsAreLazyFreshPassesThatRefuseRewindAndChanges)
{
    Game_DocumentNode* root = Parse(R"({"a":"1","b":["x",{"c":"y"}],"d":"2"})");
    std::string children;
    // A container's own text is empty, which is why nothing follows "ArrayNode:".
    for (Game_DocumentNode* node : Walk(Game_DocumentNode_Children_Virtual(root)))
        children += KindOf(node) + ":" + TextOf(node) + " ";
    EXPECT_EQ(children, "ValueNode:1 ArrayNode: ValueNode:2 ");

    std::string all;
    // Depth first, each container before its contents: "1", the array, "x", the object, "y", then
    // "2". The root itself is not among them, so a lone value yields nothing.
    for (Game_DocumentNode* node : Walk(Game_DocumentNode_Descendants(root, nullptr)))
        all += KindOf(node).substr(0, 1) + TextOf(node) + " ";
    EXPECT_EQ(all, "V1 A Vx O Vy V2 ");
    EXPECT_TRUE(Walk(Game_DocumentNode_Descendants(Value("v"), nullptr)).empty());

    CorvanObject* enumerable = Game_DocumentNode_Children_Virtual(root);
    CorvanObject* running = System_Collections_IEnumerable_GetEnumerator_Interface(enumerable);
    ASSERT_TRUE(System_Collections_IEnumerator_MoveNext_Interface(running));
    EXPECT_EQ(RaisedBy([&] { System_Collections_IEnumerator_Reset_Interface(running); }).first, "NotSupportedException");
    // A second pass starts from the beginning while the first runs on.
    EXPECT_EQ(Walk(enumerable).size(), 3u);
    // The first step stood on "a" and this one reaches "b", so the full walk in between did not
    // move this enumerator.
    ASSERT_TRUE(System_Collections_IEnumerator_MoveNext_Interface(running));
    EXPECT_EQ(KindOf(reinterpret_cast<Game_DocumentNode*>(System_Collections_IEnumerator_get_Current_Interface(running))), "ArrayNode");

    // Adding a member makes the enumerator already under way invalid; the error comes at its next
    // step, not at the change.
    Add(root, "e", Value("3"));
    EXPECT_EQ(RaisedBy([&] { System_Collections_IEnumerator_MoveNext_Interface(running); }).first, "InvalidOperationException");
    CorvanObject* inner = System_Collections_IEnumerable_GetEnumerator_Interface(Game_DocumentNode_Descendants(root, nullptr));
    ASSERT_TRUE(System_Collections_IEnumerator_MoveNext_Interface(inner));
    // The second step stops on the array under "b", before any of its items. Appending to that
    // array alone is enough to make the next step raise, though the root's own members did not
    // change.
    ASSERT_TRUE(System_Collections_IEnumerator_MoveNext_Interface(inner));
    Game_DocumentNode_Append_Virtual(Member(root, "b"), Value("z"));
    EXPECT_EQ(RaisedBy([&] { System_Collections_IEnumerator_MoveNext_Interface(inner); }).first, "InvalidOperationException");
}

TEST_F(DocumentTreeTest, PlainTextAndTheTypedGettersOfKinds)
{
    // A placeholder gives a null string here, just as a null node does, where its Text would be
    // empty.
    EXPECT_EQ(Utf8(Game_DocumentNode_ToPlainText(Member(N(NewObjectNode()), "a"), nullptr)), "<none>");
    EXPECT_EQ(Utf8(Game_DocumentNode_ToPlainText(nullptr, nullptr)), "<none>");
    EXPECT_EQ(Utf8(Game_DocumentNode_ToPlainText(Value("t"), nullptr)), "t");
    Game_DocumentNode* object = N(NewObjectNode());
    // A getter for the matching kind returns the same node, and one for another kind returns null
    // without converting anything.
    EXPECT_EQ(N(Game_DocumentNode_GetObjectNode_Virtual(object)), object);
    EXPECT_EQ(Game_DocumentNode_GetArrayNode_Virtual(object), nullptr);
    // On a placeholder the getter makes an array and attaches it under "list" at once. The append
    // through the returned pointer then shows in the object, so it is the attached node and not a
    // copy.
    Game_ArrayNode* made = Game_DocumentNode_GetArrayNode_Virtual(Member(object, "list"));
    Game_DocumentNode_Append_Virtual(N(made), Value("1"));
    EXPECT_EQ(Compact(object), R"({"list":["1"]})");
}
} // namespace
