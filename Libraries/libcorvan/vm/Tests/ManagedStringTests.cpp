// Managed strings: layout, the shared empty string, UTF-8 input and the hash.
#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/vm/Tests/ObjectTestRuntime.h"

#include <gc/gc.h>

namespace corvan::vm
{
namespace
{
using testing::ClassNameOf;
using testing::RaisedBy;
using testing::Units;

// Checks managed strings at the level of raw bytes, pointers and units. Empty results are compared
// by address, because every creation path has to return the one shared object. Conversion is
// checked on valid and malformed UTF-8, the hash against a value worked out by hand, and
// impossible lengths by the exception they raise. All tests need the started runtime, which
// supplies the string class and the heap.
class ManagedStringTest : public testing::ObjectRuntimeTest
{
};

TEST_F(ManagedStringTest, OneUnitIsTwentyEightBytesEndingInAZeroUnit)
{
    EXPECT_EQ(StringAllocationSize(1), 28u);
    const char16_t unit = u'Z';
    ManagedStringHeader* string = NewStringFromUtf16(&unit, 1);
    const auto* bytes = reinterpret_cast<const uint8_t*>(string);
    // The length follows two 8-byte pointers, class and monitor, at offset 16. The units start at
    // 20, so the terminator of a one-unit string is at 22.
    EXPECT_EQ(*reinterpret_cast<const int32_t*>(bytes + 16), 1);
    EXPECT_EQ(*reinterpret_cast<const char16_t*>(bytes + 20), u'Z');
    EXPECT_EQ(*reinterpret_cast<const char16_t*>(bytes + 22), 0);
    EXPECT_EQ(string->object.klass, CoreClasses().string_class);
    EXPECT_NE(string->object.klass, nullptr);
    EXPECT_EQ(string->object.monitor, nullptr);
    // The collector reports the size of the block it gave out, which may be rounded up, so this is
    // a lower bound.
    EXPECT_GE(GC_size(string), 28u);
}

TEST_F(ManagedStringTest, EveryEmptyResultIsTheOneSharedString)
{
    ManagedStringHeader* empty = EmptyString();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(StringLength(empty), 0);
    EXPECT_EQ(StringChars(empty)[0], 0);
    EXPECT_EQ(empty->object.klass, CoreClasses().string_class);
    // The count decides and not the text: "x" with a count of 0 is still the shared string.
    EXPECT_EQ(NewStringFromUtf16(u"x", 0), empty);
    EXPECT_EQ(NewStringOfLength(0), empty);
    EXPECT_EQ(NewStringFromUtf16View({u"", 0}), empty);
    EXPECT_EQ(NewStringFromUtf8(""), empty);
    EXPECT_EQ(NewStringFromUtf8Counted("abc", 0), empty);
    gc::Collect();
    EXPECT_EQ(StringLength(EmptyString()), 0) << "fixed memory survives collections";
}

TEST_F(ManagedStringTest, ConvertsUtf8AndGivesEmptyForInvalidInput)
{
    struct Case
    {
        const char* utf8;
        std::u16string expected;
    };
    // One bad sequence empties the whole result. In the truncated case e2 announces three bytes
    // and two are there, so the valid "ok" before it is dropped as well.
    const Case cases[] = {
        {"plain", u"plain"},
        {"\xf0\x9f\x98\x80", u"\U0001F600"},  // a surrogate pair
        {"caf\xc3\xa9", u"caf\u00e9"},
        {"ok\xe2\x82", u""},                 // truncated at the end
        {"\xc0\x80", u""},                   // overlong
        {"\xed\xa0\x80", u""},               // a surrogate encoded on its own
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.utf8);
        ManagedStringHeader* string = NewStringFromUtf8(c.utf8);
        EXPECT_EQ(Units(string), c.expected);
        if (c.expected.empty())
        {
            EXPECT_EQ(string, EmptyString());
        }
    }
    // Length counts UTF-16 units: four UTF-8 bytes become one surrogate pair, so 2.
    EXPECT_EQ(StringLength(NewStringFromUtf8("\xf0\x9f\x98\x80")), 2);
    EXPECT_EQ(Units(NewStringFromUtf8Counted("abcdef", 3)), u"abc");
}

TEST_F(ManagedStringTest, LengthOnlyStringsHaveTheirTerminatorSet)
{
    ManagedStringHeader* string = NewStringOfLength(5);
    EXPECT_EQ(StringLength(string), 5);
    EXPECT_EQ(StringChars(string)[5], 0);
}

TEST_F(ManagedStringTest, HashesUnitsByThirtyOne)
{
    EXPECT_EQ(StringHash(EmptyString()), 0u);
    // 'a' is 97 and 'b' is 98, so 97 * 31 + 98 = 3105.
    EXPECT_EQ(StringHash(NewStringFromUtf8("ab")), 3105u);
    // Wraps in 32 bits.
    uint32_t expected = 0;
    // The text is ASCII, so each byte equals its UTF-16 unit and the loop can work on chars.
    for (char c : std::string("a rather long text that wraps"))
        expected = expected * 31 + static_cast<uint8_t>(c);
    EXPECT_EQ(StringHash(NewStringFromUtf8("a rather long text that wraps")), expected);
}

TEST_F(ManagedStringTest, UnrepresentableLengthsRaiseOutOfMemoryBeforeAllocating)
{
    // One past the largest int32 length, a length whose byte size would overflow 64 bits, and a
    // negative one. INT32_MAX is widened before the addition, which would otherwise overflow.
    const int64_t lengths[] = {int64_t{INT32_MAX} + 1, INT64_MAX, -1};
    for (int64_t length : lengths)
    {
        SCOPED_TRACE(length);
        const size_t heapBefore = gc::GetHeapSize();
        EXPECT_EQ(ClassNameOf(RaisedBy([&] { NewStringOfLength(length); })), "System.OutOfMemoryException");
        EXPECT_EQ(gc::GetHeapSize(), heapBefore);
    }
}
} // namespace
} // namespace corvan::vm
