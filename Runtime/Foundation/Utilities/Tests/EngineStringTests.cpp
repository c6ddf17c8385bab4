/*
 * Pins down the storage rules of core::string through its public calls. Text sits inline up to 15
 * characters, in a heap block beyond that, or outside the string as a view that is shared until
 * something modifies it. The tests tell these states apart by is_on_heap, is_view, the capacity
 * and the address from c_str. Much of the rest covers arguments that point into the string being
 * changed, clipping of counts, and which memory label a result carries.
 */
#include "Runtime/Foundation/Utilities/EngineString.h"
#include <gtest/gtest.h>
#include <string>

using core::string;

TEST(EngineString, KeepsFifteenCharactersInline)
{
    string s("123456789012345");
    EXPECT_FALSE(s.is_on_heap());
    EXPECT_EQ(15u, s.capacity());
    EXPECT_EQ(kMemString, s.get_memory_label());

    string assigned;
    assigned.assign("1234567890123456");
    EXPECT_TRUE(assigned.is_on_heap());
    EXPECT_EQ(16u, assigned.capacity());  // assign sizes exactly

    // The sixteenth character no longer fits inline. Doubling the capacity of 15 gives the lower
    // bound of 30, whereas assign above took exactly 16.
    s.push_back('6');
    EXPECT_TRUE(s.is_on_heap());
    EXPECT_GE(s.capacity(), 30u);  // append grows geometrically
    EXPECT_STREQ("1234567890123456", s.c_str());
}

TEST(EngineString, ConstructorsTakeLabelsAndLengths)
{
    string labelled("abc", kMemTempAlloc);
    EXPECT_EQ(kMemTempAlloc, labelled.get_memory_label());
    string copy(labelled);
    EXPECT_EQ(kMemTempAlloc, copy.get_memory_label());

    string exact("abcdef", 3, kMemFile);
    EXPECT_EQ("abc", exact);
    EXPECT_EQ(kMemFile, exact.get_memory_label());

    string fromStd(std::string("standard text"), kMemIO);
    EXPECT_EQ("standard text", fromStd);

    string source("hello world", kMemIO);
    // Only 5 of the 11 characters follow offset 6, and the substring takes its label from the
    // source string.
    string sub(source, 6, 100);  // count clipped to the end
    EXPECT_EQ("world", sub);
    EXPECT_EQ(kMemIO, sub.get_memory_label());
}

TEST(EngineString, AppendsItsOwnTextWhileTheStorageMoves)
{
    string s("0123456789abc");
    // The 13 characters are inline and the result needs 26, so the text moves to the heap while
    // the argument still points at the old place. The old text must stay readable until it has
    // been copied. Sizes run 13, 26, 52, then 55.
    s.append(s.c_str(), s.size());
    EXPECT_EQ("0123456789abc0123456789abc", s);
    s.append(s);
    EXPECT_EQ("0123456789abc0123456789abc0123456789abc0123456789abc", s);
    s.append(s.c_str() + 10, 3);
    EXPECT_EQ(55u, s.size());
    EXPECT_STREQ("abc", s.c_str() + 52);
}

TEST(EngineString, AssignsASubstringOfItselfInPlace)
{
    string s("the quick brown fox jumps");
    const char* block = s.c_str();
    // Source and destination overlap in one block, so the 11 characters have to be moved down in
    // an overlap-tolerant way. The unchanged address shows that no new block was taken.
    s.assign(s.c_str() + 4, 11);
    EXPECT_EQ("quick brown", s);
    EXPECT_EQ(block, s.c_str());

    string inlineText("abcdef");
    inlineText.assign(inlineText.c_str() + 2, 100);  // clipped to what is there
    EXPECT_EQ("cdef", inlineText);
}

TEST(EngineString, ViewsShareTextUntilModified)
{
    static const char kText[] = "a text that lives elsewhere";
    string view;
    view.assign_external(kText);
    EXPECT_TRUE(view.is_view());
    EXPECT_EQ(kText, view.c_str());

    // Copying or assigning a view passes on the pointer, not the characters, so the viewed text
    // has to outlive each string that shares it.
    string copy(view);
    EXPECT_TRUE(copy.is_view());
    EXPECT_EQ(kText, copy.c_str());

    string assigned("previous text that sat on the heap");
    assigned = view;
    EXPECT_TRUE(assigned.is_view());

    // Non-const indexing hands out a writable reference, so the string must take its own copy of
    // the text first. Only this string detaches; the one it was copied from remains a view.
    copy[0] = 'A';
    EXPECT_FALSE(copy.is_view());
    EXPECT_STREQ("A text that lives elsewhere", copy.c_str());
    EXPECT_STREQ("a text that lives elsewhere", kText);
    EXPECT_TRUE(view.is_view());
}

TEST(EngineString, ModifyingAViewNeverWritesTheViewedText)
{
    char buffer[] = "viewed text, long enough for the heap";
    const std::string original = buffer;
    struct Case
    {
        const char* name;
        void (*modify)(string&);
        const char* expected;
    };
    // Each entry reaches the text by a different modifying call. Shrinking, erasing and clearing
    // count as well: even writing just a terminator in place would damage the viewed buffer.
    const Case cases[] = {
        {"grow", [](string& s) { s.resize(s.size() + 3, '!'); }, "viewed text, long enough for the heap!!!"},
        {"shrink", [](string& s) { s.resize(6); }, "viewed"},
        {"shrink to inline via reserve", [](string& s) { s.resize(4); s.reserve(4); }, "view"},
        {"append", [](string& s) { s.append(" more"); }, "viewed text, long enough for the heap more"},
        {"erase", [](string& s) { s.erase(0, 7); }, "text, long enough for the heap"},
        {"assign own tail", [](string& s) { s.assign(s.c_str() + 7, 4); }, "text"},
        {"insert", [](string& s) { s.insert(0, ">"); }, ">viewed text, long enough for the heap"},
        {"begin", [](string& s) { *s.begin() = 'V'; }, "Viewed text, long enough for the heap"},
        {"clear", [](string& s) { s.clear(); }, ""},
    };
    for (const Case& c : cases)
    {
        // A fresh view for each case, since the previous modification has already detached its
        // string.
        string s;
        s.assign_external(buffer);
        c.modify(s);
        EXPECT_FALSE(s.is_view()) << c.name;
        EXPECT_EQ(c.expected, std::string(s.c_str())) << c.name;
        EXPECT_EQ(original, buffer) << c.name;
    }
}

TEST(EngineString, ReserveMovesBetweenInlineAndHeap)
{
    string s("short");
    s.reserve(10);
    EXPECT_FALSE(s.is_on_heap());
    s.reserve(40);
    EXPECT_TRUE(s.is_on_heap());
    EXPECT_EQ(40u, s.capacity());
    EXPECT_EQ("short", s);
    s.reserve(80);
    EXPECT_EQ(80u, s.capacity());
    // A request below the current capacity shrinks the storage: 15 fits inline again, so the text
    // is copied back and the heap block is given up.
    s.reserve(15);
    EXPECT_FALSE(s.is_on_heap());
    EXPECT_EQ("short", s);
}

TEST(EngineString, ResizeGrowsGeometricallyOnlyWhenAsked)
{
    string exact("01234567890123456789");
    exact.resize(25);
    EXPECT_EQ(25u, exact.capacity());
    string geometric("01234567890123456789");
    // Doubling the 20 characters gives 40, which covers the 25 asked for. Without the flag the
    // capacity is exactly 25.
    geometric.resize(25, true);
    EXPECT_EQ(40u, geometric.capacity());
    EXPECT_EQ(25u, geometric.size());
    EXPECT_EQ(0, geometric.c_str()[25]);
}

TEST(EngineString, ResizeWithinTheCapacityKeepsTheStorageAndTerminates)
{
    struct Case
    {
        const char* start;
        size_t reserve, n;
    };
    // The last entry fills the capacity completely. Its terminator goes to index 40, so the
    // capacity does not count the terminator and the storage must have one more byte than it
    // reports.
    const Case cases[] = {
        {"short", 0, 12},        // inline, growing
        {"twelve chars", 0, 3},  // inline, shrinking
        {"short", 0, 15},        // inline, to the last inline character
        {"a text long enough for the heap", 40, 39},
        {"a text long enough for the heap", 40, 2},
        {"a text long enough for the heap", 40, 40},
    };
    for (const Case& c : cases)
    {
        string s(c.start);
        s.reserve(c.reserve);
        // Taken after reserve, which may move the text; from here on the resize must change
        // neither value.
        const size_t capacity = s.capacity();
        const char* storage = s.c_str();
        s.resize(c.n, '-');
        EXPECT_EQ(storage, s.c_str()) << c.start << " to " << c.n;
        EXPECT_EQ(capacity, s.capacity()) << c.start << " to " << c.n;
        EXPECT_EQ(c.n, s.size());
        EXPECT_EQ(0, s.c_str()[c.n]) << c.start << " to " << c.n;
        // Builds the expected text by cutting, then padding: "short" to 12 keeps 5 characters and
        // adds 7 dashes, while "twelve chars" to 3 is cut to "twe" and gets none.
        std::string expected = std::string(c.start).substr(0, c.n);
        expected.resize(c.n, '-');
        EXPECT_EQ(expected, std::string(s.c_str())) << c.start << " to " << c.n;
    }
}

TEST(EngineString, SearchesFollowTheirBoundaryRules)
{
    string s("abcabc");
    struct Case
    {
        size_t result, expected;
    };
    // An empty needle matches at the start position, or at the end for rfind. The position given
    // to a backward search is the last index where a match may begin: rfind("abc", 2) skips the
    // match at 3 and returns 0. A position past the end is brought back to the last character, so
    // find_last_not_of("", 100) gives 5.
    const Case cases[] = {
        {s.find(""), 0},
        {s.Find("", 4, 0), 4},
        {s.find("bc"), 1},
        {s.find("bc", 2), 4},
        {s.find("bc", 5), string::npos},
        {s.find("abcabcd"), string::npos},
        {s.find('c', 3), 5},
        {s.rfind(""), 6},
        {s.rfind("", 2), 2},
        {s.rfind("abc"), 3},
        {s.rfind("abc", 2), 0},
        {s.rfind("abcabcd"), string::npos},
        {s.find_first_not_of("ab"), 2},
        {s.find_first_not_of("abc"), string::npos},
        {s.find_first_not_of("", 3), 3},
        {s.find_first_not_of("a", 6), string::npos},
        {s.find_last_not_of("c"), 4},
        {s.find_last_not_of("", 100), 5},
        {s.find_last_of("a"), 3},
        {s.find_last_of("a", 2), 0},
        {s.find_last_of(""), string::npos},
        {string().find_last_not_of("a"), string::npos},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        EXPECT_EQ(cases[i].expected, cases[i].result) << "case " << i;
}

TEST(EngineString, ComparesUnsignedBytesThenLength)
{
    EXPECT_TRUE(string("abc") < string("abd"));
    EXPECT_TRUE(string("ab") < string("abc"));
    EXPECT_FALSE(string("abc") < string("abc"));
    EXPECT_TRUE(string("z") < string("\xe9"));  // unsigned: 0xE9 sorts after 'z'
    EXPECT_LT(0, string("\xe9").compare(string("z")));
    // When one text is a prefix of the other the result is the length difference, 2 - 4 = -2.
    // Otherwise it is the difference of the first unequal bytes, as in the "ac" and "ab" case
    // below.
    EXPECT_EQ(-2, string("ab").compare(string("abcd")));
    EXPECT_EQ(0, string("same").compare("same"));
    EXPECT_EQ('c' - 'b', string("ac").compare("ab"));
    EXPECT_TRUE(string("x") == "x");
    EXPECT_FALSE(string("x") == string("xy"));
}

TEST(EngineString, ConcatenationKeepsTheStringOperandsLabel)
{
    string left("left ", kMemFile);
    string right("right", kMemIO);
    // With two strings the left label wins; with a plain literal on either side the one string
    // operand supplies it. ConcatStrings ignores its operands' labels and gives kMemString.
    EXPECT_EQ(kMemFile, (left + right).get_memory_label());
    EXPECT_EQ(kMemFile, (left + "text").get_memory_label());
    EXPECT_EQ(kMemIO, ("text" + right).get_memory_label());
    EXPECT_EQ("left right", left + right);
    EXPECT_EQ(kMemString, ConcatStrings(left, "x").get_memory_label());
    EXPECT_EQ("ab", ConcatStrings("a", "b"));

    // The separator goes in only when both sides have text, so an empty side leaves no stray
    // slash.
    EXPECT_EQ("a/b", JoinWithSeparator(string("a"), "/", string("b")));
    EXPECT_EQ("b", JoinWithSeparator(string(), "/", string("b")));
    EXPECT_EQ("a", JoinWithSeparator(string("a"), "/", string()));
}

TEST(EngineString, SwapExchangesTextAcrossStorageKinds)
{
    string heapA("a heap text of some length");
    string heapB("another heap text, longer still");
    const char* blockA = heapA.c_str();
    heapA.swap(heapB);
    EXPECT_EQ(blockA, heapB.c_str());  // same label on the heap: pointers exchanged
    EXPECT_EQ("another heap text, longer still", heapA);

    string small("tiny", kMemFile);
    // Here one text is inline, the other is on the heap, and the labels differ. The texts change
    // places while each string stays with its own label.
    small.swap(heapA);
    EXPECT_EQ("another heap text, longer still", small);
    EXPECT_EQ("tiny", heapA);
    EXPECT_EQ(kMemFile, small.get_memory_label());  // each keeps its label
}

TEST(EngineString, EraseInsertAndMoveKeepTextIntact)
{
    string s("hello cruel world");
    s.erase(5, 6);
    EXPECT_EQ("hello world", s);
    // A count beyond the end is clipped to the text that is left, and a start beyond the end, as
    // in the next erase, changes nothing.
    s.erase(5, 100);
    EXPECT_EQ("hello", s);
    s.erase(10, 1);
    EXPECT_EQ("hello", s);
    s.insert(5, s.c_str(), 5);
    EXPECT_EQ("hellohello", s);
    // The source is "ello" at indexes 1 to 4. Opening a gap at index 2 shifts its last three
    // characters by 4, so a copy made afterwards from the original address would read the wrong
    // text. The right result is "he" + "ello" + "llohello".
    s.insert(2, s.c_str() + 1, 4);  // source straddles the insertion point
    EXPECT_EQ("heellollohello", s);

    string moved(std::move(s));
    EXPECT_EQ("heellollohello", moved);
    EXPECT_TRUE(s.empty());
    string target("something long enough to sit on the heap");
    target = std::move(moved);
    EXPECT_EQ("heellollohello", target);
}
