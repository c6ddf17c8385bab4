// System.String's calls: strings allocated to be filled, and splitting at separator characters.
#include "Libraries/libcorvan/icalls/mscorlib/System/String.h"
#include "Libraries/libcorvan/vm/Tests/ObjectTestRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvan::icalls
{
namespace
{
using mscorlib::System::String;

// Builds managed strings and char arrays from UTF-16 literals, calls String::NewOfLength and
// String::SplitByChars, and checks the results. Most split results are turned back into standard
// vectors by Pieces and compared by content. Where the identity of a string object matters, the
// tests read the array element itself and compare pointers. Bad arguments are run through
// RaisedBy, which hands back the managed exception for its class name to be checked.
class StringCallsTest : public vm::testing::ObjectRuntimeTest
{
protected:
    // An empty input gives a char array of length zero, which is a different argument from a null
    // array; the split tests use both.
    ManagedArrayHeader* Chars(const std::u16string& units)
    {
        ManagedArrayHeader* array = vm::NewVectorOf(Core().char_class, static_cast<int64_t>(units.size()));
        std::copy(units.begin(), units.end(), static_cast<char16_t*>(vm::ArrayFirstElement(array)));
        return array;
    }

    // Reads max_length without a null check, so callers assert that the array is not null first.
    // The result compares by text and says nothing about which string objects the array holds.
    static std::vector<std::u16string> Pieces(ManagedArrayHeader* array)
    {
        std::vector<std::u16string> pieces;
        auto* const* strings = static_cast<ManagedStringHeader* const*>(vm::ArrayFirstElement(array));
        for (uint32_t i = 0; i < array->max_length; ++i)
            pieces.push_back(vm::testing::Units(strings[i]));
        return pieces;
    }

    static ManagedStringHeader* Text(const std::u16string& units)
    {
        return vm::NewStringFromUtf16(units.data(), static_cast<int64_t>(units.size()));
    }
};

TEST_F(StringCallsTest, NewOfLengthGivesZeroUnitsOrTheSharedEmptyString)
{
    ManagedStringHeader* string = String::NewOfLength(3);
    ASSERT_NE(string, nullptr);
    EXPECT_EQ(string->object.klass, Core().string_class);
    EXPECT_EQ(string->length, 3);
    // The loop runs to index 3 inclusive, one past the length, so it also checks the zero unit
    // that terminates the string.
    for (int32_t i = 0; i <= 3; ++i)
        EXPECT_EQ(string->chars[i], 0) << i;
    // Pointer equality: length zero hands out the shared empty string and allocates no new one.
    EXPECT_EQ(String::NewOfLength(0), vm::EmptyString());
    EXPECT_EQ(vm::testing::ClassNameOf(vm::testing::RaisedBy([] { String::NewOfLength(-1); })), "System.OverflowException");
}

TEST_F(StringCallsTest, SplitByCharsHonoursTheCountAndTheRemoveEmptyOption)
{
    constexpr int32_t kRemove = String::kRemoveEmptyEntries;
    struct Case
    {
        std::u16string text;
        std::u16string separators;
        int32_t count;
        int32_t options;
        std::vector<std::u16string> expected;
    };
    // The count limits the pieces, and the last piece keeps the uncut rest: "a,b,,c" with count 2
    // is cut once, giving "a" and "b,,c". With kRemoveEmptyEntries, dropped entries use up none of
    // the count: ",a,,b,," with count 2 skips the leading empty entry, takes "a", skips the gap,
    // and leaves "b,," with its trailing separators.
    const Case cases[] = {
        {u"a,b,,c", u",", 2, 0, {u"a", u"b,,c"}},
        {u"a,b,,c", u",", 10, 0, {u"a", u"b", u"", u"c"}},
        {u"a,b,,c", u",", 10, kRemove, {u"a", u"b", u"c"}},
        {u"a,b,,c", u",", 2, kRemove, {u"a", u"b,,c"}},
        {u",,,", u",", 10, kRemove, {}},
        {u"", u",", 10, kRemove, {}},
        {u",,a,,", u",", 10, kRemove, {u"a"}},
        {u",a,,b,,", u",", 10, kRemove, {u"a", u"b"}},
        {u",a,,b,,", u",", 2, kRemove, {u"a", u"b,,"}},
        {u",a,", u",", 10, 0, {u"", u"a", u""}},
        {u"a b;c", u" ;", 10, 0, {u"a", u"b", u"c"}},
        {u"a,b", u"", 10, 0, {u"a,b"}},
        {u"a,b", u",", 1, 0, {u"a,b"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()) + " count " + std::to_string(c.count) + " options " +
                     std::to_string(c.options));
        ManagedArrayHeader* pieces = String::SplitByChars(Text(c.text), Chars(c.separators), c.count, c.options);
        ASSERT_NE(pieces, nullptr);
        // Holds for the rows with no pieces too: an empty result is still an array of strings.
        EXPECT_EQ(pieces->object.klass->element_class, Core().string_class);
        EXPECT_EQ(Pieces(pieces), c.expected);
    }
}

TEST_F(StringCallsTest, SplitWithNothingToSplitReturnsTheSameStringObject)
{
    ManagedStringHeader* text = Text(u"abc");
    for (ManagedArrayHeader* separators : {Chars(u","), Chars(u""), static_cast<ManagedArrayHeader*>(nullptr)})
    {
        ManagedArrayHeader* pieces = String::SplitByChars(text, separators, 10, 0);
        ASSERT_EQ(pieces->max_length, 1u);
        // Compares pointers, so a fresh string with equal text would fail here.
        EXPECT_EQ(static_cast<ManagedStringHeader**>(vm::ArrayFirstElement(pieces))[0], text);
    }
    // A count of 1 keeps the string whole even when empty entries are to be removed.
    ManagedStringHeader* padded = Text(u",abc,");
    ManagedArrayHeader* whole = String::SplitByChars(padded, Chars(u","), 1, String::kRemoveEmptyEntries);
    ASSERT_EQ(whole->max_length, 1u);
    EXPECT_EQ(static_cast<ManagedStringHeader**>(vm::ArrayFirstElement(whole))[0], padded);
}

TEST_F(StringCallsTest, SplitRejectsANegativeCountAndSeparatorsThatAreNotChars)
{
    CorvanObject* raised = vm::testing::RaisedBy([&] { String::SplitByChars(Text(u"a,b"), Chars(u","), -1, 0); });
    EXPECT_EQ(vm::testing::ClassNameOf(raised), "System.ArgumentException");
    EXPECT_EQ(vm::testing::ParameterNameOf(raised),
              "count");
    // The element type is checked, so an int array raises an exception instead of being read as
    // UTF-16 units.
    ManagedArrayHeader* ints = vm::NewVectorOf(Core().int32_class, 1);
    EXPECT_EQ(vm::testing::ClassNameOf(vm::testing::RaisedBy([&] { String::SplitByChars(Text(u"a,b"), ints, 2, 0); })),
              "System.ArgumentException");
    // The string is the receiver of the call, so null raises NullReferenceException and not an
    // argument exception.
    EXPECT_EQ(vm::testing::ClassNameOf(vm::testing::RaisedBy([&] { String::SplitByChars(nullptr, Chars(u","), 2, 0); })),
              "System.NullReferenceException");
}
} // namespace
} // namespace corvan::icalls
