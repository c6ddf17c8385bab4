// System.String's members over a table of texts: empty strings, nulls, surrogate pairs, the argument errors.
#include "Libraries/libcorvan/vm/Tests/ClassLibraryFixture.h"

namespace classlib_tests
{
namespace
{
using StringTests = ClassLibraryTest;
// Calls the string functions on literal texts and compares the result, converted to UTF-8 or to a
// list of strings, with a literal expectation. Instance functions get their target from Sys and
// string arguments come from Str. Error cases run in a lambda under RaisedBy, which reports the
// type, parameter name and message of what was raised. Most tests stand alone, but two touch wider
// state: the case test switches the current culture, and the intern test adds to a table that
// outlives it.
constexpr System_StringComparison kOrdinal = System_StringComparison_Ordinal;
constexpr System_StringComparison kOrdinalIgnoreCase = System_StringComparison_OrdinalIgnoreCase;
constexpr System_StringSplitOptions kRemoveEmpty = System_StringSplitOptions_RemoveEmptyEntries;

// Null operands count as empty in any position, whether passed directly, as an array entry or as
// an object. A null array is different: it raises and names "values".
TEST_F(StringTests, ConcatTreatsNullAsEmptyAndKeepsSurrogatePairs)
{
    EXPECT_EQ(Utf8(System_String_Concat_String_String(Str("ab"), nullptr, nullptr)), "ab");
    EXPECT_EQ(Utf8(System_String_Concat_String_String(nullptr, nullptr, nullptr)), "");
    // The last operand is one character of four UTF-8 bytes and two UTF-16 units. Getting the same
    // bytes back shows that the pair was copied whole and in order.
    EXPECT_EQ(Utf8(System_String_Concat_String_String_String(Str("a"), nullptr, Str("\xF0\x9F\x98\x80"), nullptr)),
              "a\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8(System_String_Concat_String_String_String_String(Str("1"), Str(""), Str("2"), Str("3"), nullptr)), "123");
    EXPECT_EQ(Utf8(System_String_Concat_StringArray(StringArray({"x", nullptr, "y"}), nullptr)), "xy");
    const CorvanObject* none = nullptr;
    // The boxed int is turned into its text before joining, while the null object adds nothing.
    EXPECT_EQ(Utf8(System_String_Concat_Object_Object(Box(corvan::vm::CoreClasses().int32_class, 42),
                                                       const_cast<CorvanObject*>(none), nullptr)),
              "42");
    EXPECT_EQ(RaisedBy([] { System_String_Concat_StringArray(nullptr, nullptr); }).parameter, "values");
}

TEST_F(StringTests, EqualityAndComparison)
{
    EXPECT_TRUE(System_String_op_Equality(Str("abc"), Str("abc"), nullptr));
    EXPECT_FALSE(System_String_op_Equality(Str("abc"), nullptr, nullptr));
    EXPECT_TRUE(System_String_op_Equality(nullptr, nullptr, nullptr));
    EXPECT_TRUE(System_String_op_Inequality(Str("a"), Str("A"), nullptr));
    // Ignoring case here pairs units one by one, so ß matches itself and isn't widened to SS.
    EXPECT_TRUE(System_String_Equals_String_String_StringComparison(Str("Straße"), Str("STRAßE"), kOrdinalIgnoreCase, nullptr));
    // Ordinal order goes by unit value: B is 66 and a is 97. Just the sign of the result is
    // checked, not its size.
    EXPECT_LT(System_String_CompareOrdinal(Str("B"), Str("a"), nullptr), 0);
    // The cultures' order puts letters before case: "a" < "B" and "a" < "A".
    EXPECT_LT(System_String_Compare_String_String(Str("a"), Str("B"), nullptr), 0);
    EXPECT_LT(System_String_Compare_String_String(Str("a"), Str("A"), nullptr), 0);
    // The flag asks to ignore case, which turns the difference found just above into a tie.
    EXPECT_EQ(System_String_Compare_String_String_Boolean(Str("abc"), Str("ABC"), true, nullptr), 0);
    EXPECT_EQ(System_String_Compare_String_String(nullptr, nullptr, nullptr), 0);
    // Null sorts before any string, even an empty one, and ties with another null.
    EXPECT_LT(System_String_Compare_String_String(nullptr, Str(""), nullptr), 0);
    // Compares three units from index 2 of the first text with three from index 0 of the second:
    // "abc" against "ABC". The x's and y's around them must not count.
    EXPECT_EQ(System_String_Compare_Range_StringComparison(Str("xxabc"), 2, Str("ABCyy"), 0, 3, kOrdinalIgnoreCase, nullptr), 0);
    // The cast makes a value outside the enumeration. It must be refused by name, not treated as
    // some default comparison.
    EXPECT_EQ(RaisedBy([] { System_String_Compare_String_String_StringComparison(Str("a"), Str("b"), static_cast<System_StringComparison>(9), nullptr); }).parameter,
              "comparisonType");
    // A boxed int isn't a string, so comparing with it raises instead of giving an order.
    EXPECT_EQ(RaisedBy([] { System_String_CompareTo_Object(Sys("a"), Box(corvan::vm::CoreClasses().int32_class, 1), nullptr); }).type,
              "ArgumentException");
    // The hash is pinned to a formula, 31 times the running value plus the next unit: 97 * 31 + 98
    // = 3105. Changing the hash breaks this line.
    EXPECT_EQ(System_String_GetHashCode(Sys("ab"), nullptr), 'a' * 31 + 'b');
}

TEST_F(StringTests, SubstringAndItsErrors)
{
    // A start equal to the length is valid and gives an empty string; 6, one further, raises
    // below.
    EXPECT_EQ(Utf8(System_String_Substring_Int32(Sys("hello"), 5, nullptr)), "");
    EXPECT_EQ(Utf8(System_String_Substring_Int32_Int32(Sys("hello"), 1, 3, nullptr)), "ell");
    const Raised past = RaisedBy([] { System_String_Substring_Int32(Sys("hello"), 6, nullptr); });
    EXPECT_EQ(past.type, "ArgumentOutOfRangeException");
    EXPECT_EQ(past.parameter, "startIndex");
    // Searches within the message instead of comparing it whole, so other text around the sentence
    // doesn't matter.
    EXPECT_NE(past.message.find("startIndex cannot be larger than length of string."), std::string::npos);
    // Start 2 is valid by itself, but 2 + 4 passes the length of 5, so the blame falls on "length"
    // and not on "startIndex".
    EXPECT_EQ(RaisedBy([] { System_String_Substring_Int32_Int32(Sys("hello"), 2, 4, nullptr); }).parameter, "length");
    // A null target raises as a call on a null reference does, not as a bad argument.
    EXPECT_EQ(RaisedBy([] { System_String_Substring_Int32(nullptr, 0, nullptr); }).type, "NullReferenceException");
}

TEST_F(StringTests, SearchForwardAndBackward)
{
    // The units sit at a 0, b 1, c 2, a 3, b 4, c 5; the positions expected below follow from
    // this.
    System_String* text = Sys("abcabc");
    EXPECT_EQ(System_String_IndexOf_Char(text, u'c', nullptr), 2);
    // The search starts at 3, but the result still counts from the start of the text: 5, not 2.
    EXPECT_EQ(System_String_IndexOf_Char_Int32(text, u'c', 3, nullptr), 5);
    // A count of 2 from index 3 covers positions 3 and 4, so the c at 5 is out of reach.
    EXPECT_EQ(System_String_IndexOf_Char_Int32_Int32(text, u'c', 3, 2, nullptr), -1);
    EXPECT_EQ(System_String_IndexOf_String(text, Str("ca"), nullptr), 2);
    EXPECT_EQ(System_String_IndexOf_String(text, Str(""), nullptr), 0);
    EXPECT_EQ(System_String_IndexOf_String_StringComparison(text, Str("BC"), kOrdinalIgnoreCase, nullptr), 1);
    EXPECT_EQ(System_String_IndexOf_String_StringComparison(text, Str("BC"), kOrdinal, nullptr), -1);
    EXPECT_EQ(System_String_LastIndexOf_Char(text, u'a', nullptr), 3);
    EXPECT_EQ(System_String_LastIndexOf_String(text, Str("abc"), nullptr), 3);
    // Searching backward from 4, a match must end at or before 4. The second "abc" covers 3 to 5
    // and is passed over, leaving the one at 0.
    EXPECT_EQ(System_String_LastIndexOf_String_Int32(text, Str("abc"), 4, nullptr), 0);
    EXPECT_EQ(System_String_LastIndexOf_String(Sys(""), Str(""), nullptr), 0);
    // The nearest hit for any listed unit wins, whatever the order of the list: x is absent and c
    // is first at 2. Backward, b at 4 beats a at 3.
    EXPECT_EQ(System_String_IndexOfAny_CharArray(text, CharArray(u"xc"), nullptr), 2);
    EXPECT_EQ(System_String_LastIndexOfAny_CharArray(text, CharArray(u"ab"), nullptr), 4);
    EXPECT_TRUE(System_String_Contains(text, Str("bca"), nullptr));
    EXPECT_TRUE(System_String_StartsWith_String_StringComparison(text, Str("ABC"), kOrdinalIgnoreCase, nullptr));
    EXPECT_FALSE(System_String_StartsWith_String_StringComparison(text, Str("ABC"), kOrdinal, nullptr));
    EXPECT_TRUE(System_String_EndsWith_String(text, Str("bc"), nullptr));
    EXPECT_EQ(RaisedBy([&] { System_String_IndexOf_String(text, nullptr, nullptr); }).parameter, "value");
    // The text has 6 units, so a start of 7 is past even its end.
    EXPECT_EQ(RaisedBy([&] { System_String_IndexOf_Char_Int32(text, u'a', 7, nullptr); }).parameter, "startIndex");
    // Start 2 is fine, but 2 + 5 = 7 passes the length of 6, so "count" is named.
    EXPECT_EQ(RaisedBy([&] { System_String_IndexOf_Char_Int32_Int32(text, u'a', 2, 5, nullptr); }).parameter, "count");
    // A surrogate pair is two units.
    EXPECT_EQ(System_String_IndexOf_Char(Sys("x\xF0\x9F\x98\x80y"), u'y', nullptr), 3);
}

TEST_F(StringTests, SplitWithCountsAndEmptyEntries)
{
    using Strings = std::vector<std::string>;
    // Two separators side by side enclose an empty entry, which is kept unless the option to
    // remove such entries is given.
    EXPECT_EQ(Items(System_String_Split_CharArray(Sys("a,b,,c"), CharArray(u","), nullptr)), (Strings{"a", "b", "", "c"}));
    EXPECT_EQ(Items(System_String_Split_CharArray_StringSplitOptions(Sys(",a,,b,"), CharArray(u","), kRemoveEmpty, nullptr)),
              (Strings{"a", "b"}));
    // The count limits the number of entries, and the last one takes the rest unsplit, separators
    // included.
    EXPECT_EQ(Items(System_String_Split_CharArray_Int32(Sys("a,b,c"), CharArray(u","), 2, nullptr)), (Strings{"a", "b,c"}));
    // With a null separator list the text is split at white space, here a space and a tab.
    EXPECT_EQ(Items(System_String_Split_CharArray(Sys("a b\tc"), nullptr, nullptr)), (Strings{"a", "b", "c"}));
    EXPECT_EQ(Items(System_String_Split_CharArray(Sys(""), CharArray(u","), nullptr)), (Strings{""}));
    EXPECT_EQ(Items(System_String_Split_CharArray_StringSplitOptions(Sys(""), CharArray(u","), kRemoveEmpty, nullptr)), Strings{});
    // The separator is matched as a whole string, not as a set of units. The doubled one leaves an
    // empty entry, which the option drops.
    EXPECT_EQ(Items(System_String_Split_StringArray_StringSplitOptions(Sys("a<>b<><>c"), StringArray({"<>"}), kRemoveEmpty, nullptr)),
              (Strings{"a", "b", "c"}));
    // A count of 0 is valid and gives no entries, while the -1 below raises.
    EXPECT_EQ(Items(System_String_Split_CharArray_Int32(Sys("a,b"), CharArray(u","), 0, nullptr)), Strings{});
    EXPECT_EQ(RaisedBy([] { System_String_Split_CharArray_Int32(Sys("a"), nullptr, -1, nullptr); }).parameter, "count");
    EXPECT_EQ(RaisedBy([] { System_String_Split_CharArray_StringSplitOptions(Sys("a"), nullptr, static_cast<System_StringSplitOptions>(7), nullptr); }).parameter,
              "options");
}

TEST_F(StringTests, TrimReplaceInsertRemovePad)
{
    // White space goes beyond ASCII: the multi-byte characters at the ends are trimmed as well.
    // The space between x and y stays, since trimming stops at the first other unit.
    EXPECT_EQ(Utf8(System_String_Trim(Sys(" \t\xC2\xA0x y\r\n\xE3\x80\x80"), nullptr)), "x y");
    EXPECT_EQ(Utf8(System_String_Trim_CharArray(Sys("--x-"), CharArray(u"-"), nullptr)), "x");
    // A null set of units means white space, as for the trim without arguments.
    EXPECT_EQ(Utf8(System_String_TrimStart(Sys("  x "), nullptr, nullptr)), "x ");
    EXPECT_EQ(Utf8(System_String_TrimEnd(Sys("  x "), nullptr, nullptr)), "  x");
    EXPECT_EQ(Utf8(System_String_Replace_Char_Char(Sys("a.b.c"), u'.', u'/', nullptr)), "a/b/c");
    EXPECT_EQ(Utf8(System_String_Replace_String_String(Sys("aXXbXX"), Str("XX"), Str("-"), nullptr)), "a-b-");
    // A null replacement is accepted and deletes the matches. A null old value is not: it raises
    // ArgumentNullException below.
    EXPECT_EQ(Utf8(System_String_Replace_String_String(Sys("aXb"), Str("X"), nullptr, nullptr)), "ab");
    const Raised empty = RaisedBy([] { System_String_Replace_String_String(Sys("a"), Str(""), Str("b"), nullptr); });
    EXPECT_EQ(empty.type, "ArgumentException");
    EXPECT_EQ(empty.parameter, "oldValue");
    EXPECT_EQ(RaisedBy([] { System_String_Replace_String_String(Sys("a"), nullptr, Str("b"), nullptr); }).type,
              "ArgumentNullException");
    EXPECT_EQ(Utf8(System_String_Insert(Sys("ac"), 1, Str("b"), nullptr)), "abc");
    // Inserting at the length, 2, appends; 3 is the first index refused.
    EXPECT_EQ(Utf8(System_String_Insert(Sys("ab"), 2, Str("c"), nullptr)), "abc");
    EXPECT_EQ(RaisedBy([] { System_String_Insert(Sys("ab"), 3, Str("c"), nullptr); }).parameter, "startIndex");
    // Without a count, everything from the index on is removed.
    EXPECT_EQ(Utf8(System_String_Remove_Int32(Sys("abcd"), 2, nullptr)), "ab");
    EXPECT_EQ(Utf8(System_String_Remove_Int32_Int32(Sys("abcd"), 1, 2, nullptr)), "ad");
    // Index 3 is inside "abcd", but 3 + 2 = 5 passes its end, so "count" is blamed.
    EXPECT_EQ(RaisedBy([] { System_String_Remove_Int32_Int32(Sys("abcd"), 3, 2, nullptr); }).parameter, "count");
    // The number is the width of the whole result, not of the padding: "7" gets two spaces to
    // reach 3.
    EXPECT_EQ(Utf8(System_String_PadLeft_Int32(Sys("7"), 3, nullptr)), "  7");
    EXPECT_EQ(Utf8(System_String_PadRight_Int32_Char(Sys("7"), 3, u'.', nullptr)), "7..");
    EXPECT_EQ(RaisedBy([] { System_String_PadLeft_Int32(Sys("7"), -1, nullptr); }).parameter, "totalWidth");
}

TEST_F(StringTests, CaseUnderInvariantAndTurkish)
{
    EXPECT_EQ(Utf8(System_String_ToUpperInvariant(Sys("straße ı i"), nullptr)), "STRAßE I I");
    EXPECT_EQ(Utf8(System_String_ToLowerInvariant(Sys("İ I"), nullptr)), "i i");
    System_Globalization_CultureInfo* turkish = Culture("tr-TR");
    // Turkish keeps the two letters apart in both directions: i pairs with İ, and ı with I.
    EXPECT_EQ(Utf8(System_String_ToUpper_CultureInfo(Sys("i ı"), turkish, nullptr)), "İ I");
    EXPECT_EQ(Utf8(System_String_ToLower_CultureInfo(Sys("I İ"), turkish, nullptr)), "ı i");
    // ToUpper without a culture argument follows the current one. Switching it and repeating the
    // same call shows that the result isn't fixed by an earlier call.
    UseCulture("tr-TR");
    EXPECT_EQ(Utf8(System_String_ToUpper(Sys("istanbul"), nullptr)), "İSTANBUL");
    UseCulture("");
    EXPECT_EQ(Utf8(System_String_ToUpper(Sys("istanbul"), nullptr)), "ISTANBUL");
}

TEST_F(StringTests, JoinConstructAndIntern)
{
    // A null entry joins as empty but keeps its separators, hence the two commas in a row.
    EXPECT_EQ(Utf8(System_String_Join_String_StringArray(Str(", "), StringArray({"a", nullptr, "c"}), nullptr)), "a, , c");
    // Start 1 and count 2 pick "b" and "c"; the separator goes just between the picked entries.
    EXPECT_EQ(Utf8(System_String_Join_String_StringArray_Int32_Int32(Str("-"), StringArray({"a", "b", "c"}), 1, 2, nullptr)),
              "b-c");
    EXPECT_EQ(RaisedBy([] { System_String_Join_String_StringArray(Str(","), nullptr, nullptr); }).parameter, "value");
    EXPECT_EQ(Utf8(System_String_CreateString_Char_Int32(u'z', 3, nullptr)), "zzz");
    EXPECT_EQ(Utf8(System_String_CreateString_CharArray_Int32_Int32(CharArray(u"hello"), 1, 3, nullptr)), "ell");
    // A null array gives an empty string here and doesn't raise, unlike the null array passed to
    // Join above.
    EXPECT_EQ(System_String_CreateString_CharArray(nullptr, nullptr)->length, 0);
    ManagedArrayHeader* chars = System_String_ToCharArray(Sys("xyz"), nullptr);
    EXPECT_EQ(chars->max_length, 3u);
    // The intern table lives as long as the runtime, which starts once a process: each run interns a text of
    // its own.
    static int run = 0;
    // Raising the counter makes the text new to the table. With a text from an earlier run, Intern
    // would return that older string and the pointer check on first would fail.
    const std::string text = "interned text " + std::to_string(++run);
    ManagedStringHeader* first = Str(text.c_str());
    EXPECT_EQ(System_String_Intern(first, nullptr), first);
    // A second string with the same contents must lead back to the object interned first, so
    // pointers are compared here.
    EXPECT_EQ(System_String_Intern(Str(text.c_str()), nullptr), first);
    // A lookup that finds nothing returns null. It must not add the text either, or a repeat of
    // this test in the same process would find it.
    EXPECT_EQ(System_String_IsInterned(Str("never interned"), nullptr), nullptr);
    EXPECT_TRUE(System_String_IsNullOrEmpty(nullptr, nullptr));
    EXPECT_EQ(System_String_get_Chars(Sys("ab"), 1, nullptr), u'b');
    // Index 2 equals the length. The indexer raises IndexOutOfRangeException, not the
    // ArgumentOutOfRangeException that Substring uses for a bad start.
    EXPECT_EQ(RaisedBy([] { System_String_get_Chars(Sys("ab"), 2, nullptr); }).type, "IndexOutOfRangeException");
}
} // namespace
} // namespace classlib_tests
