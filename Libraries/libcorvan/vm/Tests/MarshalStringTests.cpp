// String marshalling: managed strings to native UTF-8 and UTF-16 blocks and bounded buffers, native text back to
// managed strings, and the null cases of each direction.
#include "Libraries/libcorvan/vm/MarshalAlloc.h"
#include "Libraries/libcorvan/vm/Marshalling.h"
#include "Libraries/libcorvan/vm/Tests/ObjectTestRuntime.h"

#include <cstring>

namespace corvan::vm
{
namespace
{
using testing::Units;

class MarshalStringTest : public testing::ObjectRuntimeTest
{
protected:
    static ManagedStringHeader* Managed(const std::u16string& text)
    {
        return NewStringFromUtf16(text.data(), static_cast<int64_t>(text.size()));
    }
};

const std::u16string kTexts[] = {u"", u"plain", u"caf\u00e9", u"\u20ac 5", u"\U0001F600!", u"a\u00e9\u20ac\U0001F600"};
} // namespace

TEST_F(MarshalStringTest, RoundTripsThroughUtf8AndUtf16Blocks)
{
    for (const std::u16string& text : kTexts)
    {
        ManagedStringHeader* string = Managed(text);
        char* utf8 = StringToNewUtf8Block(string);
        ASSERT_NE(utf8, nullptr);
        EXPECT_EQ(Units(ManagedStringFromUtf8OrNull(utf8)), text);
        char16_t* utf16 = StringToNewUtf16Block(string);
        ASSERT_NE(utf16, nullptr);
        EXPECT_EQ(utf16[text.size()], 0);
        EXPECT_EQ(Units(ManagedStringFromUtf16OrNull(utf16)), text);
        FreeMarshalBlock(utf8);
        FreeMarshalBlock(utf16);
    }
    char* euro = StringToNewUtf8Block(Managed(u"\u20ac"));
    EXPECT_STREQ(euro, "\xe2\x82\xac");
    // Both allocation pairs are the platform heap: a block of one may go back through the other.
    MarshalFreeGlobal(euro);
    MarshalFree(MarshalAllocateGlobal(16));
}

TEST_F(MarshalStringTest, NullStaysNullInBothDirections)
{
    EXPECT_EQ(StringToNewUtf8Block(nullptr), nullptr);
    EXPECT_EQ(StringToNewUtf16Block(nullptr), nullptr);
    EXPECT_EQ(ManagedStringFromUtf8OrNull(nullptr), nullptr);
    EXPECT_EQ(ManagedStringFromUtf16OrNull(nullptr), nullptr);
    FreeMarshalBlock(nullptr);
    char buffer[4] = {'x', 'x', 'x', 'x'};
    StringToUtf8Buffer(nullptr, buffer, sizeof(buffer));
    EXPECT_EQ(buffer[0], '\0');
}

TEST_F(MarshalStringTest, BufferCopyStaysInsideItsBound)
{
    struct Case
    {
        std::u16string text;
        size_t size;
        const char* expected;
    };
    const Case cases[] = {
        {u"hello", 16, "hello"},
        {u"hello", 6, "hello"},
        {u"hello", 3, "he"},                               // n - 1 units
        {u"hello", 1, ""},
        {u"caf\u00e9", 5, "caf"},                          // the two-byte character would end past the bound
        {u"caf\u00e9", 6, "caf\xc3\xa9"},
        {u"\u20ac\u20ac", 6, "\xe2\x82\xac"},
        {u"a\U0001F600", 3, "a"},                          // the unit limit falls inside the pair: it is left out
        {u"a\U0001F600", 4, "a"},                          // three units fit, but the four bytes do not
        {u"a\U0001F600", 6, "a\xf0\x9f\x98\x80"},
    };
    for (const Case& c : cases)
    {
        char buffer[32];
        memset(buffer, 0x7f, sizeof(buffer));
        StringToUtf8Buffer(Managed(c.text), buffer, c.size);
        EXPECT_STREQ(buffer, c.expected) << "size " << c.size;
        EXPECT_EQ(buffer[c.size], 0x7f) << "wrote past the bound, size " << c.size;
    }
    char untouched = 0x7f;
    StringToUtf8Buffer(Managed(u"x"), &untouched, 0);
    EXPECT_EQ(untouched, 0x7f);
}
} // namespace corvan::vm
