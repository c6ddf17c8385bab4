// System.Globalization.CompareInfo's ordinal calls: comparison of string ranges, ordinal search in both directions,
// sort keys, and the range checks that keep every call inside its strings.
#include "Libraries/libcorvan/icalls/mscorlib/System.Globalization/GlobalizationObjects.h"
#include "Libraries/libcorvan/icalls/mscorlib/System.Globalization/StringCompare.h"
#include "Libraries/libcorvan/vm/Tests/ObjectTestRuntime.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace corvan::icalls
{
namespace
{
using mscorlib::System::Globalization::SortKeyObject;
using mscorlib::System::Globalization::StringCompare;
using vm::testing::ClassNameOf;
using vm::testing::RaisedBy;

// Runs tables of ranges through StringCompare's comparison and search, then checks the bytes of
// sort keys. Each row is plain data; the fixture's helpers build the managed strings, make the
// call and reduce a raised exception to one comparable string. The options are bit flags, so rows
// can combine them, as in kOrdinal | kIgnoreCase.
constexpr int32_t kIgnoreCase = StringCompare::kIgnoreCase;
constexpr int32_t kOrdinal = StringCompare::kOrdinal;
constexpr int32_t kOrdinalIgnoreCase = StringCompare::kOrdinalIgnoreCase;

// The calls take the CompareInfo object as their first argument. The helpers pass null for it, so
// the results here depend on the strings, ranges and options alone.
class StringCompareCallsTest : public vm::testing::ObjectRuntimeTest
{
protected:
    // Passes an explicit length, so the units go through by count and not up to a terminator.
    static ManagedStringHeader* Text(const std::u16string& units)
    {
        return vm::NewStringFromUtf16(units.data(), static_cast<int64_t>(units.size()));
    }

    // Hands offsets and lengths on unchanged, so the same helper serves valid ranges and ones that
    // must be refused.
    static int32_t Compare(const std::u16string& a, int32_t offset1, int32_t length1, const std::u16string& b,
                           int32_t offset2, int32_t length2, int32_t options)
    {
        return StringCompare::OrdinalCompare(nullptr, Text(a), offset1, length1, Text(b), offset2, length2, options);
    }

    static int32_t Compare(const std::u16string& a, const std::u16string& b, int32_t options)
    {
        return Compare(a, 0, static_cast<int32_t>(a.size()), b, 0, static_cast<int32_t>(b.size()), options);
    }

    // The meaning of start depends on the direction. Forward, the range is start to start + count
    // - 1; backward, it ends at start and begins at start - count + 1. From 5 with count 3, a
    // backward search covers units 3 to 5.
    static int32_t Find(const std::u16string& source, int32_t start, int32_t count, const std::u16string& value,
                        bool forward)
    {
        return StringCompare::OrdinalIndexOf(nullptr, Text(source), start, count, Text(value), 0, forward);
    }

    // "<class>(<parameter>)" of the exception `call` raises.
    static std::string Raised(const std::function<void()>& call)
    {
        CorvanObject* exception = RaisedBy(call);
        if (exception == nullptr)
            return "<none>";
        // The name is read at the fixed offset that ArgumentException gives it, so a call passed
        // here should raise that class or one derived from it. Other exception classes need not
        // have a string at that offset.
        ManagedStringHeader* parameter =
            vm::ExceptionField<ManagedStringHeader*>(exception, vm::kArgumentExceptionParamNameOffset);
        return ClassNameOf(exception) + "(" + vm::StringToUtf8(parameter) + ")";
    }

    std::vector<uint8_t> SortKey(const std::u16string& source, int32_t options)
    {
        // Allocation runs no managed constructor, so the key data checked below comes from
        // FillSortKey.
        auto* key = reinterpret_cast<SortKeyObject*>(vm::AllocateManagedObject(Class("System.Globalization", "SortKey")));
        StringCompare::FillSortKey(nullptr, &key->object, Text(source), options);
        // gtest's ASSERT macros need a function that returns void. This one returns a vector, so
        // it records the failure and then leaves by hand before the null array is read.
        EXPECT_NE(key->key_data, nullptr);
        if (key->key_data == nullptr)
            return {};
        EXPECT_EQ(ClassNameOf(&key->key_data->object), "System.Byte[]");
        auto* bytes = static_cast<uint8_t*>(vm::ArrayFirstElement(key->key_data));
        return std::vector<uint8_t>(bytes, bytes + key->key_data->max_length);
    }
};

TEST_F(StringCompareCallsTest, OrdinalCompareOfRanges)
{
    struct Case
    {
        std::u16string a;
        int32_t offset1;
        int32_t length1;
        std::u16string b;
        int32_t offset2;
        int32_t length2;
        int32_t options;
        int32_t expected;
    };
    // Without kOrdinal the result is reduced to its sign: 0x61 against 0x42 gives 1. With kOrdinal
    // the difference of the first unequal units comes back as it is: 0x61 - 0x42 = 31. Units count
    // as unsigned, so 0xFFFF against 0x61 gives 65438, where a signed 16-bit reading would make it
    // negative.
    const Case cases[] = {
        {u"a", 0, 1, u"B", 0, 1, 0, 1},            // 0x61 > 0x42
        {u"a", 0, 1, u"B", 0, 1, kIgnoreCase, -1}, // 'a' < 'b'
        {u"a", 0, 1, u"B", 0, 1, kOrdinal, 0x61 - 0x42},
        {u"B", 0, 1, u"a", 0, 1, kOrdinal, 0x42 - 0x61},
        {u"B", 0, 1, u"a", 0, 1, kOrdinal | kIgnoreCase, 0x42 - 0x61},  // ordinal wins over ignore case
        {u"Hello", 0, 5, u"hELLO", 0, 5, kIgnoreCase, 0},
        {u"Hello", 0, 5, u"hELLO", 0, 5, 0, -1},
        {u"ab", 0, 2, u"abc", 0, 3, 0, -1},        // a prefix is the smaller
        {u"abc", 0, 3, u"ab", 0, 2, kOrdinal, 1},
        {u"xxabcx", 2, 3, u"abc", 0, 3, 0, 0},     // only the ranges count
        {u"abc", 1, 2, u"zbcz", 1, 2, kOrdinal, 0},
        {u"", 0, 0, u"", 0, 0, 0, 0},
        {u"abc", 3, 0, u"xy", 1, 0, 0, 0},         // two empty ranges, whatever their offsets
        {u"abc", 1, 0, u"xy", 2, 0, kOrdinal, 0},
        {u"abc", 2, 0, u"xy", 0, 2, 0, -1},        // empty against non-empty
        {u"abc", 0, 1, u"xy", 2, 0, 0, 1},
        // The C library's lower-case function only ever sees byte values; other units compare as they are.
        {u"\u00C0", 0, 1, u"\u00E0", 0, 1, kIgnoreCase, -1},
        {u"\u0100", 0, 1, u"\u0101", 0, 1, kIgnoreCase, -1},
        {u"\uFFFF", 0, 1, u"a", 0, 1, 0, 1},
        {u"\uFFFF", 0, 1, u"a", 0, 1, kOrdinal, 0xFFFF - 0x61},
    };
    // Narrowing the units to char affects just the failure message; the comparison uses the full
    // strings.
    for (const Case& c : cases)
        EXPECT_EQ(Compare(c.a, c.offset1, c.length1, c.b, c.offset2, c.length2, c.options), c.expected)
            << std::string(c.a.begin(), c.a.end()) << " / " << std::string(c.b.begin(), c.b.end()) << " options "
            << c.options;
}

// Each refusal must name the right parameter. A negative offset or length is reported under its
// own name, while an offset that is too large is reported against the length: offset 4 with length
// 0 in a string of 3 blames length1. Offset 3 with length 0 is valid, as the comparison table
// above shows.
TEST_F(StringCompareCallsTest, OrdinalCompareRejectsRangesOutsideTheStrings)
{
    struct Case
    {
        int32_t offset1;
        int32_t length1;
        int32_t offset2;
        int32_t length2;
        const char* expected;
    };
    // Both strings are "abc".
    const Case cases[] = {
        {-1, 1, 0, 1, "System.ArgumentOutOfRangeException(offset1)"},
        {0, -1, 0, 1, "System.ArgumentOutOfRangeException(length1)"},
        {0, 1, INT_MIN, 1, "System.ArgumentOutOfRangeException(offset2)"},
        {0, 1, 0, -5, "System.ArgumentOutOfRangeException(length2)"},
        {1, 3, 0, 1, "System.ArgumentOutOfRangeException(length1)"},
        {4, 0, 0, 1, "System.ArgumentOutOfRangeException(length1)"},
        {0, 1, 2, 2, "System.ArgumentOutOfRangeException(length2)"},
        {INT_MAX, INT_MAX, 0, 1, "System.ArgumentOutOfRangeException(length1)"},  // no wrap-around in the sum
        {1, INT_MAX, 0, 1, "System.ArgumentOutOfRangeException(length1)"},
    };
    // In 32 bits INT_MAX + INT_MAX wraps to -2 and 1 + INT_MAX to INT_MIN. Both would pass a plain
    // test against the length 3, so the bounds check must not form that sum in int32_t.
    for (const Case& c : cases)
        EXPECT_EQ(Raised([&] { Compare(u"abc", c.offset1, c.length1, u"abc", c.offset2, c.length2, 0); }), c.expected)
            << c.offset1 << " " << c.length1 << " " << c.offset2 << " " << c.length2;

    // Null is refused even with an empty range, where no unit would be read.
    EXPECT_EQ(Raised([] { StringCompare::OrdinalCompare(nullptr, nullptr, 0, 0, Text(u"a"), 0, 1, 0); }),
              "System.ArgumentNullException(string1)");
    EXPECT_EQ(Raised([] { StringCompare::OrdinalCompare(nullptr, Text(u"a"), 0, 1, nullptr, 0, 0, 0); }),
              "System.ArgumentNullException(string2)");
}

TEST_F(StringCompareCallsTest, OrdinalIndexOfSearchesInsideTheRange)
{
    struct Case
    {
        std::u16string source;
        int32_t start;
        int32_t count;
        std::u16string value;
        bool forward;
        int32_t expected;
    };
    // A match must lie wholly inside the range. Forward from 2 with count 3 covers units 2 to 4,
    // so "bc" at 4, which needs unit 5, is not found. Backward from 4 with count 5 covers 0 to 4;
    // the same "bc" is passed over and the one at 1 is returned. In "aaaa" the backward answer is
    // 2, the highest index at which "aa" still fits.
    const Case cases[] = {
        {u"abcabc", 0, 6, u"bc", true, 1},
        {u"abcabc", 2, 4, u"bc", true, 4},
        {u"abcabc", 0, 5, u"bc", true, 1},
        {u"abcabc", 2, 3, u"bc", true, -1},  // the second "bc" ends past start + count
        {u"abcabc", 0, 1, u"abc", true, -1}, // the value is longer than the range
        {u"abcabc", 6, 0, u"a", true, -1},
        {u"abcabc", 3, 3, u"", true, 3},     // the empty value is found at the start
        // Backward: the last match that ends at or before the start index.
        {u"abcabc", 5, 6, u"bc", false, 4},
        {u"abcabc", 4, 5, u"bc", false, 1},  // "bc" at 4 runs past index 4
        {u"abcabc", 5, 3, u"abc", false, 3},
        {u"abcabc", 5, 2, u"abc", false, -1},
        {u"abcabc", 2, 3, u"abc", false, 0},
        {u"abcabc", 5, 1, u"c", false, 5},
        {u"abcabc", 5, 0, u"c", false, -1},
        {u"aaaa", 3, 4, u"aa", false, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Find(c.source, c.start, c.count, c.value, c.forward), c.expected)
            << std::string(c.value.begin(), c.value.end()) << " from " << c.start << " count " << c.count
            << (c.forward ? " forward" : " backward");
}

// The two directions have different limits. A forward start may equal the length as long as the
// count is 0, and a start beyond that is reported against count. A backward start must be the
// index of an existing unit, so 3 is refused for "abc" and reported as startIndex. Backward from 1
// with count 3 would begin at 1 - 3 + 1 = -1, which is reported against count.
TEST_F(StringCompareCallsTest, OrdinalIndexOfRejectsRangesOutsideTheSource)
{
    struct Case
    {
        int32_t start;
        int32_t count;
        bool forward;
        const char* expected;
    };
    // The source is "abc".
    const Case cases[] = {
        {-1, 1, true, "System.ArgumentOutOfRangeException(startIndex)"},
        {-1, 0, false, "System.ArgumentOutOfRangeException(startIndex)"},
        {0, -1, true, "System.ArgumentOutOfRangeException(count)"},
        {2, -1, false, "System.ArgumentOutOfRangeException(count)"},
        {4, 0, true, "System.ArgumentOutOfRangeException(count)"},
        {1, 3, true, "System.ArgumentOutOfRangeException(count)"},
        {INT_MAX, INT_MAX, true, "System.ArgumentOutOfRangeException(count)"},
        {3, 1, false, "System.ArgumentOutOfRangeException(startIndex)"},  // backward starts at a unit of the string
        {1, 3, false, "System.ArgumentOutOfRangeException(count)"},       // the range would begin before index 0
        {2, INT_MAX, false, "System.ArgumentOutOfRangeException(count)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Raised([&] { Find(u"abc", c.start, c.count, u"a", c.forward); }), c.expected)
            << c.start << " " << c.count << (c.forward ? " forward" : " backward");

    EXPECT_EQ(Raised([] { StringCompare::OrdinalIndexOf(nullptr, nullptr, 0, 0, Text(u"a"), 0, true); }),
              "System.ArgumentNullException(source)");
    EXPECT_EQ(Raised([] { StringCompare::OrdinalIndexOf(nullptr, Text(u"a"), 0, 1, nullptr, 0, false); }),
              "System.ArgumentNullException(value)");
    // The boundaries themselves are inside.
    EXPECT_EQ(Find(u"abc", 3, 0, u"a", true), -1);
    // The largest backward range: it begins at 2 - 3 + 1 = 0 and so takes in the first unit.
    EXPECT_EQ(Find(u"abc", 2, 3, u"a", false), 0);
}

TEST_F(StringCompareCallsTest, SortKeysHoldTheUnitsLittleEndian)
{
    // Each unit takes two bytes, low byte first: U+0410 becomes 0x10, 0x04. The folded keys below
    // turn it into U+0430, so sort keys fold beyond byte values, which the comparison does not.
    // They also fold when kOrdinal is set together with kIgnoreCase, where the comparison lets
    // kOrdinal win.
    EXPECT_EQ(SortKey(u"Ab\u0410", 0), (std::vector<uint8_t>{0x41, 0x00, 0x62, 0x00, 0x10, 0x04}));
    // Ignoring case folds each unit first, under either option.
    for (int32_t options : {kIgnoreCase, kOrdinalIgnoreCase, kIgnoreCase | kOrdinal})
        EXPECT_EQ(SortKey(u"Ab\u0410", options), (std::vector<uint8_t>{0x61, 0x00, 0x62, 0x00, 0x30, 0x04}))
            << options;
    // An empty string still gets a byte array, of length zero; the helper would report a null one.
    EXPECT_EQ(SortKey(u"", kIgnoreCase), std::vector<uint8_t>{});
    // The bytes of U+FFFE look like a byte order mark, yet they are stored as an ordinary unit.
    EXPECT_EQ(SortKey(u"\uFFFE", 0), (std::vector<uint8_t>{0xFE, 0xFF}));

    CorvanObject* key = vm::AllocateManagedObject(Class("System.Globalization", "SortKey"));
    EXPECT_EQ(Raised([&] { StringCompare::FillSortKey(nullptr, key, nullptr, 0); }),
              "System.ArgumentNullException(source)");
    EXPECT_EQ(Raised([] { StringCompare::FillSortKey(nullptr, nullptr, Text(u"a"), 0); }),
              "System.ArgumentNullException(sortKey)");
}

TEST_F(StringCompareCallsTest, ConstructAndReleaseDoNothing)
{
    CorvanObject* compare = vm::AllocateManagedObject(Class("System.Globalization", "CompareInfo"));
    StringCompare::Construct(compare, nullptr);
    StringCompare::Release(compare);
    // Both calls accept null, since neither touches its object.
    StringCompare::Construct(nullptr, nullptr);
    StringCompare::Release(nullptr);
    // The object was not locked or given a monitor on the way.
    EXPECT_EQ(compare->monitor, nullptr);
}
} // namespace
} // namespace corvan::icalls
