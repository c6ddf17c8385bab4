// System.Text.StringBuilder: growth past its capacity, insertion at both ends, removal, length changes, formatting.
#include "Libraries/libcorvan/vm/Tests/ClassLibraryFixture.h"

namespace classlib_tests
{
namespace
{
class StringBuilderTests : public ClassLibraryTest
{
protected:
    System_Text_StringBuilder* Make(const char* text = nullptr, int32_t capacity = 0)
    {
        auto* builder = corvan::vm::NewObject<System_Text_StringBuilder>(corvan::vm::CoreClasses().stringbuilder_class);
        System_Text_StringBuilder_ctor_String_Int32(builder, Str(text), capacity, nullptr);
        return builder;
    }
    static std::string TextOf(System_Text_StringBuilder* builder) { return Utf8(System_Text_StringBuilder_ToString(builder, nullptr)); }
};

TEST_F(StringBuilderTests, GrowsPastItsCapacityKeepingTheText)
{
    System_Text_StringBuilder* builder = Make(nullptr, 4);
    std::string expected;
    for (int i = 0; i < 1000; ++i)
    {
        System_Text_StringBuilder_Append_Int32(builder, i, nullptr);
        System_Text_StringBuilder_Append_Char(builder, u',', nullptr);
        expected += std::to_string(i) + ",";
    }
    EXPECT_EQ(TextOf(builder), expected);
    EXPECT_GE(System_Text_StringBuilder_get_Capacity(builder, nullptr), static_cast<int32_t>(expected.size()));
    // Length = 0 keeps the capacity.
    const int32_t capacity = System_Text_StringBuilder_get_Capacity(builder, nullptr);
    System_Text_StringBuilder_set_Length(builder, 0, nullptr);
    EXPECT_EQ(System_Text_StringBuilder_get_Capacity(builder, nullptr), capacity);
    EXPECT_EQ(TextOf(builder), "");
}

// ToString may hand out the builder's own buffer: every later edit must leave the texts already taken alone.
TEST_F(StringBuilderTests, TextsTakenStayUnchangedByLaterEdits)
{
    System_Text_StringBuilder* builder = Make("abcdefgh", 8);
    ManagedStringHeader* first = System_Text_StringBuilder_ToString(builder, nullptr);
    EXPECT_EQ(System_Text_StringBuilder_ToString(builder, nullptr), first);
    System_Text_StringBuilder_set_Chars(builder, 0, u'X', nullptr);
    ManagedStringHeader* second = System_Text_StringBuilder_ToString(builder, nullptr);
    System_Text_StringBuilder_Remove(builder, 0, 2, nullptr);
    ManagedStringHeader* third = System_Text_StringBuilder_ToString(builder, nullptr);
    System_Text_StringBuilder_Replace_Char_Char(builder, u'h', u'H', nullptr);
    System_Text_StringBuilder_Append_Char(builder, u'!', nullptr);
    System_Text_StringBuilder_Insert_Int32_Char(builder, 0, u'<', nullptr);
    System_Text_StringBuilder_Replace_String_String(builder, Str("de"), Str("DE"), nullptr);
    EXPECT_EQ(Utf8(first), "abcdefgh");
    EXPECT_EQ(Utf8(second), "Xbcdefgh");
    EXPECT_EQ(Utf8(third), "cdefgh");
    EXPECT_EQ(TextOf(builder), "<cDEfgH!");
    EXPECT_EQ(first->length, 8);
    System_Text_StringBuilder_set_Length(builder, 2, nullptr);
    ManagedStringHeader* cut = System_Text_StringBuilder_ToString(builder, nullptr);
    System_Text_StringBuilder_Append_String(builder, Str("zz"), nullptr);
    EXPECT_EQ(Utf8(cut), "<c");
    EXPECT_EQ(TextOf(builder), "<czz");
}

TEST_F(StringBuilderTests, InsertRemoveReplaceAndIndexer)
{
    System_Text_StringBuilder* builder = Make("middle");
    System_Text_StringBuilder_Insert_Int32_String(builder, 0, Str("<"), nullptr);
    System_Text_StringBuilder_Insert_Int32_String(builder, System_Text_StringBuilder_get_Length(builder, nullptr), Str(">"), nullptr);
    EXPECT_EQ(TextOf(builder), "<middle>");
    System_Text_StringBuilder_Insert_Int32_String_Int32(builder, 1, Str("ab"), 3, nullptr);
    EXPECT_EQ(TextOf(builder), "<abababmiddle>");
    System_Text_StringBuilder_Remove(builder, 1, 6, nullptr);
    EXPECT_EQ(TextOf(builder), "<middle>");
    System_Text_StringBuilder_Replace_String_String(builder, Str("d"), Str("DD"), nullptr);
    EXPECT_EQ(TextOf(builder), "<miDDDDle>");
    System_Text_StringBuilder_Replace_Char_Char(builder, u'D', u'x', nullptr);
    System_Text_StringBuilder_set_Chars(builder, 0, u'[', nullptr);
    EXPECT_EQ(TextOf(builder), "[mixxxxle>");
    EXPECT_EQ(System_Text_StringBuilder_get_Chars(builder, 1, nullptr), u'm');
    EXPECT_EQ(Utf8(System_Text_StringBuilder_ToString_Int32_Int32(builder, 1, 2, nullptr)), "mi");
    System_Text_StringBuilder_set_Length(builder, 3, nullptr);
    EXPECT_EQ(TextOf(builder), "[mi");
    System_Text_StringBuilder_set_Length(builder, 4, nullptr);
    EXPECT_EQ(System_Text_StringBuilder_get_Chars(builder, 3, nullptr), u'\0');
    EXPECT_EQ(RaisedBy([&] { System_Text_StringBuilder_get_Chars(builder, 4, nullptr); }).parameter, "index");
    EXPECT_EQ(RaisedBy([&] { System_Text_StringBuilder_Remove(builder, 2, 5, nullptr); }).type, "ArgumentOutOfRangeException");
    EXPECT_EQ(RaisedBy([&] { System_Text_StringBuilder_Insert_Int32_String(builder, 9, Str("x"), nullptr); }).parameter, "index");
    EXPECT_EQ(RaisedBy([&] { System_Text_StringBuilder_Replace_String_String(builder, Str(""), nullptr, nullptr); }).parameter,
              "oldValue");
    EXPECT_EQ(RaisedBy([&] { System_Text_StringBuilder_set_Length(builder, -1, nullptr); }).parameter, "value");
}

TEST_F(StringBuilderTests, AppendsOfEveryKindAndFormat)
{
    UseCulture("");
    System_Text_StringBuilder* builder = Make();
    System_Text_StringBuilder_Append_Boolean(builder, true, nullptr);
    System_Text_StringBuilder_Append_Double(builder, 0.5, nullptr);
    System_Text_StringBuilder_Append_Single(builder, 1.0f / 3, nullptr);
    System_Text_StringBuilder_Append_Int64(builder, -7, nullptr);
    System_Text_StringBuilder_Append_Char_Int32(builder, u'-', 3, nullptr);
    System_Text_StringBuilder_Append_String_Int32_Int32(builder, Str("hello"), 1, 3, nullptr);
    System_Text_StringBuilder_Append_Object(builder, nullptr, nullptr);
    System_Text_StringBuilder_AppendFormat_String_Object_Object(builder, Str("[{0:F2}|{1,3}]"),
                                                                Box(corvan::vm::CoreClasses().double_class, 2.0),
                                                                Box(corvan::vm::CoreClasses().int32_class, 5), nullptr);
    System_Text_StringBuilder_AppendLine_String(builder, Str("!"), nullptr);
    EXPECT_EQ(TextOf(builder), "True0.50.3333333-7---ell[2.00|  5]!\n");
    System_Text_StringBuilder_Clear(builder, nullptr);
    EXPECT_EQ(System_Text_StringBuilder_get_Length(builder, nullptr), 0);
    auto* limited = corvan::vm::NewObject<System_Text_StringBuilder>(corvan::vm::CoreClasses().stringbuilder_class);
    System_Text_StringBuilder_ctor_Int32_Int32(limited, 2, 4, nullptr);
    System_Text_StringBuilder_Append_String(limited, Str("abcd"), nullptr);
    EXPECT_EQ(RaisedBy([&] { System_Text_StringBuilder_Append_Char(limited, u'e', nullptr); }).type,
              "ArgumentOutOfRangeException");
    EXPECT_EQ(Utf8(System_Text_StringBuilder_ToString(limited, nullptr)), "abcd");
}
} // namespace
} // namespace classlib_tests
