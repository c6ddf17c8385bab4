// System.Text.StringBuilder: growth past its capacity and across chunks, insertion at both ends, removal, length changes, formatting.
#include "Libraries/libcorvan/vm/Tests/ClassLibraryFixture.h"

#include <random>

namespace classlib_tests
{
namespace
{
// Drives a builder's append, insert, remove, replace and length functions and compares the text it
// yields with an expected one. The class gives the tests two helpers: one allocates and constructs
// a builder from an optional text and capacity, the other reads it back as UTF-8 through ToString.
// The tests go from growth by small appends, through strings that must outlive later edits, to a
// long random run mirrored on a std::u16string. Limits are checked from both sides: the last edit
// that fits, then the first that raises, with the raised type or parameter name compared. Edits
// within a test build on one another, so their order matters.
class StringBuilderTests : public ClassLibraryTest
{
protected:
    // Allocation and construction are separate steps: NewObject is given just the class, and the
    // constructor function then fills in the text and capacity.
    System_Text_StringBuilder* Make(const char* text = nullptr, int32_t capacity = 0)
    {
        auto* builder = corvan::vm::NewObject<System_Text_StringBuilder>(corvan::vm::CoreClasses().stringbuilder_class);
        System_Text_StringBuilder_ctor_String_Int32(builder, Str(text), capacity, nullptr);
        return builder;
    }
    // Reading goes through ToString, so a check made in the middle of a test is itself a taking of
    // the text, and the edit after it runs against a builder whose text has been handed out.
    static std::string TextOf(System_Text_StringBuilder* builder) { return Utf8(System_Text_StringBuilder_ToString(builder, nullptr)); }
};

TEST_F(StringBuilderTests, GrowsPastItsCapacityKeepingTheText)
{
    // Four units are used up by "0,1,", so the append of 2 is the first that needs more room.
    System_Text_StringBuilder* builder = Make(nullptr, 4);
    std::string expected;
    for (int i = 0; i < 1000; ++i)
    {
        System_Text_StringBuilder_Append_Int32(builder, i, nullptr);
        System_Text_StringBuilder_Append_Char(builder, u',', nullptr);
        // Ends at 3890 units: 2890 digits (10 + 180 + 2700) and 1000 commas.
        expected += std::to_string(i) + ",";
    }
    EXPECT_EQ(TextOf(builder), expected);
    // The byte count of expected can stand for UTF-16 units because the text is all ASCII.
    EXPECT_GE(System_Text_StringBuilder_get_Capacity(builder, nullptr), static_cast<int32_t>(expected.size()));
    // Length = 0 keeps the capacity.
    const int32_t capacity = System_Text_StringBuilder_get_Capacity(builder, nullptr);
    // The capacity has to be read before this cut, or the comparison after it would compare the
    // value with itself.
    System_Text_StringBuilder_set_Length(builder, 0, nullptr);
    EXPECT_EQ(System_Text_StringBuilder_get_Capacity(builder, nullptr), capacity);
    EXPECT_EQ(TextOf(builder), "");
}

// ToString may hand out the builder's own buffer: every later edit must leave the texts already taken alone.
TEST_F(StringBuilderTests, TextsTakenStayUnchangedByLaterEdits)
{
    // Text and capacity are both 8, so the builder starts exactly full.
    System_Text_StringBuilder* builder = Make("abcdefgh", 8);
    ManagedStringHeader* first = System_Text_StringBuilder_ToString(builder, nullptr);
    // Compares pointers, not contents: with no edit in between, a second ToString must return the
    // very same string object.
    EXPECT_EQ(System_Text_StringBuilder_ToString(builder, nullptr), first);
    // First edit after a text was taken. Writing it into a shared buffer would turn first into
    // "Xbcdefgh".
    System_Text_StringBuilder_set_Chars(builder, 0, u'X', nullptr);
    ManagedStringHeader* second = System_Text_StringBuilder_ToString(builder, nullptr);
    System_Text_StringBuilder_Remove(builder, 0, 2, nullptr);
    ManagedStringHeader* third = System_Text_StringBuilder_ToString(builder, nullptr);
    // From "cdefgh" the four edits give "cdefgH", "cdefgH!", "<cdefgH!" and "<cDEfgH!". They cover
    // overwriting, appending, shifting and replacing while third is still held.
    System_Text_StringBuilder_Replace_Char_Char(builder, u'h', u'H', nullptr);
    System_Text_StringBuilder_Append_Char(builder, u'!', nullptr);
    System_Text_StringBuilder_Insert_Int32_Char(builder, 0, u'<', nullptr);
    System_Text_StringBuilder_Replace_String_String(builder, Str("de"), Str("DE"), nullptr);
    // The taken texts are compared after all these edits, so damage done by a late one shows as
    // well.
    EXPECT_EQ(Utf8(first), "abcdefgh");
    EXPECT_EQ(Utf8(second), "Xbcdefgh");
    EXPECT_EQ(Utf8(third), "cdefgh");
    EXPECT_EQ(TextOf(builder), "<cDEfgH!");
    // The length field is checked apart from the units: Remove brought the builder down to six
    // units, which must not reach the header of a string already handed out.
    EXPECT_EQ(first->length, 8);
    // Cutting to 2 and then appending "zz" fills positions 2 and 3, right behind the end of cut,
    // where a reused buffer would be written.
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
    // An index equal to the length is valid and appends: "<middle" has 7 units and ">" goes in at
    // 7.
    System_Text_StringBuilder_Insert_Int32_String(builder, System_Text_StringBuilder_get_Length(builder, nullptr), Str(">"), nullptr);
    EXPECT_EQ(TextOf(builder), "<middle>");
    // The last number is a repeat count: three copies of "ab" add six units, which the Remove of 6
    // from index 1 takes out again.
    System_Text_StringBuilder_Insert_Int32_String_Int32(builder, 1, Str("ab"), 3, nullptr);
    EXPECT_EQ(TextOf(builder), "<abababmiddle>");
    System_Text_StringBuilder_Remove(builder, 1, 6, nullptr);
    EXPECT_EQ(TextOf(builder), "<middle>");
    // The replacement is longer than what it replaces, so the tail has to move: two d's become
    // four D's and the text grows from 8 to 10 units.
    System_Text_StringBuilder_Replace_String_String(builder, Str("d"), Str("DD"), nullptr);
    EXPECT_EQ(TextOf(builder), "<miDDDDle>");
    System_Text_StringBuilder_Replace_Char_Char(builder, u'D', u'x', nullptr);
    System_Text_StringBuilder_set_Chars(builder, 0, u'[', nullptr);
    EXPECT_EQ(TextOf(builder), "[mixxxxle>");
    EXPECT_EQ(System_Text_StringBuilder_get_Chars(builder, 1, nullptr), u'm');
    // The arguments are a start and a length, not an end: two units from index 1.
    EXPECT_EQ(Utf8(System_Text_StringBuilder_ToString_Int32_Int32(builder, 1, 2, nullptr)), "mi");
    System_Text_StringBuilder_set_Length(builder, 3, nullptr);
    EXPECT_EQ(TextOf(builder), "[mi");
    // Lengthening pads with NUL units, so index 3 becomes readable. The error checks below all
    // work on this length of 4.
    System_Text_StringBuilder_set_Length(builder, 4, nullptr);
    EXPECT_EQ(System_Text_StringBuilder_get_Chars(builder, 3, nullptr), u'\0');
    // Index 4 equals the length: valid for an insert, but past the last unit for a read.
    EXPECT_EQ(RaisedBy([&] { System_Text_StringBuilder_get_Chars(builder, 4, nullptr); }).parameter, "index");
    // Start 2 lies inside the text, but 2 + 5 passes the length of 4.
    EXPECT_EQ(RaisedBy([&] { System_Text_StringBuilder_Remove(builder, 2, 5, nullptr); }).type, "ArgumentOutOfRangeException");
    EXPECT_EQ(RaisedBy([&] { System_Text_StringBuilder_Insert_Int32_String(builder, 9, Str("x"), nullptr); }).parameter, "index");
    EXPECT_EQ(RaisedBy([&] { System_Text_StringBuilder_Replace_String_String(builder, Str(""), nullptr, nullptr); }).parameter,
              "oldValue");
    EXPECT_EQ(RaisedBy([&] { System_Text_StringBuilder_set_Length(builder, -1, nullptr); }).parameter, "value");
}

// Appends, edits, reads and cuts in a random order against a plain string: the chain of chunks, its joining and
// cutting never lose, repeat or move a unit.
TEST_F(StringBuilderTests, EditsAcrossChunkBoundariesMatchAPlainString)
{
    // The fixed seed makes mt19937 give the same sequence on each run, so a reported step number
    // can be reproduced.
    std::mt19937 random(17);
    // Gives a value from 0 to bound - 1. A bound of zero or less yields 0, which avoids a modulo
    // by zero and a negative bound turning into a huge unsigned one.
    auto below = [&](int32_t bound) { return bound <= 0 ? 0 : static_cast<int32_t>(random() % static_cast<uint32_t>(bound)); };
    System_Text_StringBuilder* builder = Make(nullptr, 1);
    std::u16string model;
    for (int step = 0; step < 3000; ++step)
    {
        const int32_t length = static_cast<int32_t>(model.size());
        // Out of 100 draws about 45 append a piece, 15 a unit, 6 insert, 6 remove, 4 overwrite, 3
        // cut, 1 takes the text and 20 read. With an empty text, draws 66 to 75 fail their length
        // test and fall through to the cut, which then sets length 0.
        const int kind = below(100);
        if (kind < 45)
        {
            // Pieces from a unit to past the largest chunk.
            std::u16string piece(static_cast<size_t>(below(7) == 0 ? below(20000) : below(40)), u'a');
            // Letters stay within a to z, so they can't be confused with the marks #, ^, * and !
            // that the other edits write.
            for (char16_t& unit : piece)
                unit = static_cast<char16_t>(u'a' + below(26));
            ManagedStringHeader* text = corvan::vm::NewStringFromUtf16(piece.data(), static_cast<int64_t>(piece.size()));
            System_Text_StringBuilder_Append_String(builder, text, nullptr);
            model += piece;
        }
        else if (kind < 60)
        {
            System_Text_StringBuilder_Append_Char(builder, u'#', nullptr);
            model += u'#';
        }
        else if (kind < 66)
        {
            // The bound is length + 1 so that an insert at the very end can come up too.
            const int32_t at = below(length + 1);
            System_Text_StringBuilder_Insert_Int32_Char(builder, at, u'^', nullptr);
            model.insert(static_cast<size_t>(at), 1, u'^');
        }
        else if (kind < 72 && length > 0)
        {
            const int32_t at = below(length);
            // The count is limited to 50 and to what is left: with length 10 and at 7, the bound
            // is 4 and the count 0 to 3.
            const int32_t count = below(std::min(length - at, 50) + 1);
            System_Text_StringBuilder_Remove(builder, at, count, nullptr);
            model.erase(static_cast<size_t>(at), static_cast<size_t>(count));
        }
        else if (kind < 76 && length > 0)
        {
            const int32_t at = below(length);
            System_Text_StringBuilder_set_Chars(builder, at, u'*', nullptr);
            model[static_cast<size_t>(at)] = u'*';
        }
        else if (kind < 79)
        {
            // Runs from 0 to the present length, so this branch shortens the text or leaves it,
            // and no NUL padding enters the model.
            const int32_t cut = below(length + 1);
            System_Text_StringBuilder_set_Length(builder, cut, nullptr);
            model.resize(static_cast<size_t>(cut));
        }
        else if (kind < 80)
        {
            // A text taken in the middle of the edits stays as it was.
            ManagedStringHeader* taken = System_Text_StringBuilder_ToString(builder, nullptr);
            // The copy is made before the "!" is added to both sides. The taken string must match
            // this older state.
            const std::u16string before = model;
            System_Text_StringBuilder_Append_Char(builder, u'!', nullptr);
            model += u'!';
            ASSERT_EQ(std::u16string(taken->chars, static_cast<size_t>(taken->length)), before) << "step " << step;
        }
        else if (length > 0)
        {
            const int32_t at = below(length);
            // The range may be empty or reach the end of the text, but not pass it.
            const int32_t count = below(length - at + 1);
            ASSERT_EQ(System_Text_StringBuilder_get_Chars(builder, at, nullptr), model[static_cast<size_t>(at)])
                << "step " << step;
            ManagedStringHeader* range = System_Text_StringBuilder_ToString_Int32_Int32(builder, at, count, nullptr);
            ASSERT_EQ(std::u16string(range->chars, static_cast<size_t>(range->length)), model.substr(at, count))
                << "step " << step;
        }
        // Length and capacity are compared after each step, the contents just in some of them.
        // Long runs of edits thus go by without ToString in between.
        ASSERT_EQ(System_Text_StringBuilder_get_Length(builder, nullptr), static_cast<int32_t>(model.size())) << "step " << step;
        ASSERT_GE(System_Text_StringBuilder_get_Capacity(builder, nullptr), static_cast<int32_t>(model.size()));
    }
    ManagedStringHeader* whole = System_Text_StringBuilder_ToString(builder, nullptr);
    EXPECT_EQ(std::u16string(whole->chars, static_cast<size_t>(whole->length)), model);
}

// Growth within a maximum capacity: an append that would pass it raises and leaves the text as it was.
TEST_F(StringBuilderTests, ChunksNeverPassTheMaximumCapacity)
{
    // Built by hand since Make has no argument for a maximum: this constructor takes the capacity,
    // 3, and then the limit, 10000.
    auto* limited = corvan::vm::NewObject<System_Text_StringBuilder>(corvan::vm::CoreClasses().stringbuilder_class);
    System_Text_StringBuilder_ctor_Int32_Int32(limited, 3, 10000, nullptr);
    std::string expected;
    // 3333 appends of three units give 9999, one short of the maximum.
    for (int i = 0; i < 3333; ++i)
    {
        System_Text_StringBuilder_Append_String(limited, Str("abc"), nullptr);
        expected += "abc";
    }
    EXPECT_LE(System_Text_StringBuilder_get_Capacity(limited, nullptr), 10000);
    // 9999 + 3 would pass 10000. The piece must be refused whole: had one unit of it been stored,
    // the "!" below would no longer fit.
    EXPECT_EQ(RaisedBy([&] { System_Text_StringBuilder_Append_String(limited, Str("abc"), nullptr); }).type,
              "ArgumentOutOfRangeException");
    System_Text_StringBuilder_Append_Char(limited, u'!', nullptr);
    EXPECT_EQ(TextOf(limited), expected + "!");
    EXPECT_EQ(RaisedBy([&] { System_Text_StringBuilder_Append_Char(limited, u'e', nullptr); }).type,
              "ArgumentOutOfRangeException");
    EXPECT_EQ(System_Text_StringBuilder_get_Length(limited, nullptr), 10000);
}

TEST_F(StringBuilderTests, AppendsOfEveryKindAndFormat)
{
    // The culture is set before any number is appended, because the expected text needs a point as
    // decimal separator.
    UseCulture("");
    System_Text_StringBuilder* builder = Make();
    System_Text_StringBuilder_Append_Boolean(builder, true, nullptr);
    System_Text_StringBuilder_Append_Double(builder, 0.5, nullptr);
    System_Text_StringBuilder_Append_Single(builder, 1.0f / 3, nullptr);
    System_Text_StringBuilder_Append_Int64(builder, -7, nullptr);
    System_Text_StringBuilder_Append_Char_Int32(builder, u'-', 3, nullptr);
    // Start 1 and count 3 pick "ell" out of "hello". The null object after it adds nothing.
    System_Text_StringBuilder_Append_String_Int32_Int32(builder, Str("hello"), 1, 3, nullptr);
    System_Text_StringBuilder_Append_Object(builder, nullptr, nullptr);
    // F2 prints the boxed double with two decimals, "2.00"; the width 3 pads the boxed int on the
    // left to "  5".
    System_Text_StringBuilder_AppendFormat_String_Object_Object(builder, Str("[{0:F2}|{1,3}]"),
                                                                Box(corvan::vm::CoreClasses().double_class, 2.0),
                                                                Box(corvan::vm::CoreClasses().int32_class, 5), nullptr);
    System_Text_StringBuilder_AppendLine_String(builder, Str("!"), nullptr);
    EXPECT_EQ(TextOf(builder), "True0.50.3333333-7---ell[2.00|  5]!\n");
    System_Text_StringBuilder_Clear(builder, nullptr);
    EXPECT_EQ(System_Text_StringBuilder_get_Length(builder, nullptr), 0);
    auto* limited = corvan::vm::NewObject<System_Text_StringBuilder>(corvan::vm::CoreClasses().stringbuilder_class);
    // Capacity 2 and maximum 4: one append of "abcd" outgrows the first and exactly meets the
    // second, so the next unit raises.
    System_Text_StringBuilder_ctor_Int32_Int32(limited, 2, 4, nullptr);
    System_Text_StringBuilder_Append_String(limited, Str("abcd"), nullptr);
    EXPECT_EQ(RaisedBy([&] { System_Text_StringBuilder_Append_Char(limited, u'e', nullptr); }).type,
              "ArgumentOutOfRangeException");
    EXPECT_EQ(Utf8(System_Text_StringBuilder_ToString(limited, nullptr)), "abcd");
}
} // namespace
} // namespace classlib_tests
