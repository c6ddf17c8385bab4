// Base64 decoding for System.Convert: the byte array, whitespace, padding and the three format errors.
#include "Libraries/libcorvan/icalls/mscorlib/System/Base64.h"

#include "Libraries/libcorvan/vm/Tests/ObjectTestRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvan::icalls::mscorlib::System
{
namespace
{
using vm::testing::ClassNameOf;
using vm::testing::ExceptionMessageOf;
using vm::testing::RaisedBy;

class Base64Test : public vm::testing::ObjectRuntimeTest
{
protected:
    static ManagedStringHeader* Text(const std::u16string& units)
    {
        return vm::NewStringFromUtf16(units.data(), static_cast<int64_t>(units.size()));
    }

    static std::vector<uint8_t> Bytes(ManagedArrayHeader* array)
    {
        const auto* first = static_cast<const uint8_t*>(vm::ArrayFirstElement(array));
        return std::vector<uint8_t>(first, first + array->max_length);
    }

    // The message of the System.FormatException that decoding raises; "<none>" when it decodes.
    static std::string FormatErrorOf(const std::u16string& units, bool allowWhitespaceOnly = false)
    {
        CorvanObject* raised = RaisedBy([&] { Base64::Decode(Text(units), allowWhitespaceOnly); });
        if (raised != nullptr)
        {
            EXPECT_EQ(ClassNameOf(raised), "System.FormatException");
        }
        return ExceptionMessageOf(raised);
    }
};

TEST_F(Base64Test, DecodesGroupsSkippingWhitespaceAndPadding)
{
    struct Case
    {
        std::u16string text;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {u"QQ==", {65}},
        {u"QUI=", {65, 66}},
        {u"QUJD", {65, 66, 67}},
        {u" Q\tU\nJ\rD\v\f ", {65, 66, 67}},
        {u"+/+/", {0xFB, 0xFF, 0xBF}},
        {u"AAAA//8=", {0, 0, 0, 0xFF, 0xFF}},
    };
    for (const Case& c : cases)
    {
        ManagedArrayHeader* array = Base64::Decode(Text(c.text), false);
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(array->object.klass->element_class, Core().byte_class);
        EXPECT_EQ(Bytes(array), c.bytes) << std::string(c.text.begin(), c.text.end());
    }
}

TEST_F(Base64Test, WhitespaceOnlyIsEmptyOnlyWhenAllowed)
{
    for (const std::u16string text : {u"", u"   ", u"\r\n\t"})
    {
        ManagedArrayHeader* array = Base64::Decode(Text(text), true);
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(array->max_length, 0u);
        EXPECT_EQ(FormatErrorOf(text, false), "Invalid length.");
    }
}

TEST_F(Base64Test, MalformedTextRaisesFormatException)
{
    struct Case
    {
        std::u16string text;
        const char* message;
    };
    const Case cases[] = {
        {u"QQQ", "Invalid length."},
        {u"QQQQQ", "Invalid length."},
        {u"Q===", "Invalid format."},
        {u"QQQQQ=Q=", "Invalid format."},
        {u"QQ{=", "Invalid character found."},  // above 'z': found by the first pass
        {u"QQ\u00E9=", "Invalid character found."},
        {u"QQ*=", "Invalid character found."},  // not in the alphabet: found while decoding
        {std::u16string(u"QQ\0=", 4), "Invalid character found."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatErrorOf(c.text), c.message) << std::string(c.text.begin(), c.text.end());
}

TEST_F(Base64Test, UnitsAboveTheAlphabetAreRejectedBeforeTheLengthCheck)
{
    // Three units are a bad length, but the character check of the first pass comes first.
    EXPECT_EQ(FormatErrorOf(u"Q|Q"), "Invalid character found.");
    EXPECT_EQ(FormatErrorOf(u"\uFFFF", true), "Invalid character found.");
}

TEST_F(Base64Test, PaddingInsideTheTextNeverWritesPastTheArray)
{
    // Each group's padding shortens only that group; the array is sized by the final padding alone.
    ManagedArrayHeader* array = Base64::Decode(Text(u"QQ==QQ=="), false);
    EXPECT_EQ(Bytes(array), (std::vector<uint8_t>{65, 65, 0, 0}));
    array = Base64::Decode(Text(u"QQ=QQUJD"), false);
    EXPECT_EQ(Bytes(array), (std::vector<uint8_t>{65, 0x10, 65, 66, 67, 0}));
}

TEST_F(Base64Test, NullTextRaisesArgumentNullException)
{
    CorvanObject* raised = RaisedBy([] { Base64::Decode(nullptr, true); });
    EXPECT_EQ(ClassNameOf(raised), "System.ArgumentNullException");
}
} // namespace
} // namespace corvan::icalls::mscorlib::System
