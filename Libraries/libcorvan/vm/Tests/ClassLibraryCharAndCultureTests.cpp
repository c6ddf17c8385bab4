// System.Char over the generated tables, and the cultures: the invariant one, by name, per thread, their number
// formats, case mapping and comparison.
#include "Libraries/libcorvan/vm/Tests/ClassLibraryFixture.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <unistd.h>

namespace classlib_tests
{
namespace
{
using CharTests = ClassLibraryTest;
using CultureTests = ClassLibraryTest;

// TEST_F takes the suite name from the alias written here, so tests sharing the ClassLibraryTest
// fixture are still listed and filtered as CharTests and CultureTests.
TEST_F(CharTests, ClassificationOverTheTables)
{
    struct Case
    {
        char16_t c;
        bool digit, letter, white, punctuation, upper, lower, control;
    };
    // The flags follow the member order: digit, letter, white, punctuation, upper, lower, control.
    // The rows reach beyond ASCII on purpose: U+0663 is a digit, U+4E2D is a letter with neither
    // case, and a tab counts both as white space and as a control character.
    const Case cases[] = {
        {u'7', true, false, false, false, false, false, false},    {u'\u0663', true, false, false, false, false, false, false},
        {u'A', false, true, false, false, true, false, false},     {u'\u00DF', false, true, false, false, false, true, false},
        {u'\u4E2D', false, true, false, false, false, false, false}, {u' ', false, false, true, false, false, false, false},
        {u'\u2029', false, false, true, false, false, false, false}, {u'\u00A0', false, false, true, false, false, false, false},
        {u'!', false, false, false, true, false, false, false},     {u'\u00BF', false, false, false, true, false, false, false},
        {u'\t', false, false, true, false, false, false, true},    {u'\u0001', false, false, false, false, false, false, true},
    };
    for (const Case& c : cases)
    {
        // The int conversion makes a failure print the code of the character. IsLetterOrDigit has
        // no column of its own; its expectation is the letter and digit flags joined.
        EXPECT_EQ(System_Char_IsDigit_Char(c.c, nullptr), c.digit) << int(c.c);
        EXPECT_EQ(System_Char_IsLetter_Char(c.c, nullptr), c.letter) << int(c.c);
        EXPECT_EQ(System_Char_IsLetterOrDigit_Char(c.c, nullptr), c.letter || c.digit) << int(c.c);
        EXPECT_EQ(System_Char_IsWhiteSpace_Char(c.c, nullptr), c.white) << int(c.c);
        EXPECT_EQ(System_Char_IsPunctuation_Char(c.c, nullptr), c.punctuation) << int(c.c);
        EXPECT_EQ(System_Char_IsUpper_Char(c.c, nullptr), c.upper) << int(c.c);
        EXPECT_EQ(System_Char_IsLower_Char(c.c, nullptr), c.lower) << int(c.c);
        EXPECT_EQ(System_Char_IsControl_Char(c.c, nullptr), c.control) << int(c.c);
    }
    // 0xD83D and 0xDE00 are the two halves of one supplementary character in UTF-16, the first
    // from the high range and the second from the low range.
    EXPECT_TRUE(System_Char_IsSurrogate_Char(0xD83D, nullptr));
    EXPECT_TRUE(System_Char_IsHighSurrogate_Char(0xD83D, nullptr));
    EXPECT_TRUE(System_Char_IsLowSurrogate_Char(0xDE00, nullptr));
    EXPECT_EQ(System_Char_GetUnicodeCategory(u'a', nullptr), System_Globalization_UnicodeCategory_LowercaseLetter);
    EXPECT_EQ(System_Char_GetUnicodeCategory(0xD83D, nullptr), System_Globalization_UnicodeCategory_Surrogate);
    // U+0665 is the Arabic-Indic digit five, so its value is 5. A character without a numeric
    // value answers -1 instead of raising.
    EXPECT_EQ(System_Char_GetNumericValue(u'\u0665', nullptr), 5.0);
    EXPECT_EQ(System_Char_GetNumericValue(u'x', nullptr), -1.0);
    EXPECT_TRUE(System_Char_IsDigit_String_Int32(Str("a1"), 1, nullptr));
    // Index 2 equals the length of "a1", the first position that is out of range. With a null
    // string the error names "s", even though index 0 would be out of range for an empty one as
    // well.
    EXPECT_EQ(RaisedBy([] { System_Char_IsDigit_String_Int32(Str("a1"), 2, nullptr); }).parameter, "index");
    EXPECT_EQ(RaisedBy([] { System_Char_IsDigit_String_Int32(nullptr, 0, nullptr); }).parameter, "s");
}

TEST_F(CharTests, CaseParseAndText)
{
    // ToUpper and ToLower without a culture argument follow the current culture, so it is pinned
    // to the invariant one first; under Turkish rules the i mappings would differ.
    UseCulture("");
    EXPECT_EQ(System_Char_ToUpper(u'\u00E9', nullptr), u'\u00C9');
    EXPECT_EQ(System_Char_ToLower(u'\u0130', nullptr), u'i');
    // Mapping one char can give back just one char. Sharp s has no single-unit uppercase form in
    // the simple mapping, so it comes back unchanged.
    EXPECT_EQ(System_Char_ToUpper(u'\u00DF', nullptr), u'\u00DF');
    EXPECT_EQ(System_Char_ToUpper_CultureInfo(u'i', Culture("tr-TR"), nullptr), u'\u0130');
    EXPECT_EQ(System_Char_ToLower_CultureInfo(u'I', Culture("tr-TR"), nullptr), u'\u0131');
    EXPECT_EQ(System_Char_ToUpperInvariant(u'\uFF41', nullptr), u'\uFF21');
    EXPECT_EQ(System_Char_Parse(Str("x"), nullptr), u'x');
    EXPECT_EQ(RaisedBy([] { System_Char_Parse(Str("xy"), nullptr); }).type, "FormatException");
    // The variable starts as a question mark to make the write visible: a failed TryParse must
    // still store the null character.
    char16_t parsed = u'?';
    EXPECT_FALSE(System_Char_TryParse(Str(""), &parsed, nullptr));
    EXPECT_EQ(parsed, u'\0');
    // ToString is an instance method of a value type, so it receives the address of the char
    // itself, not a boxed object.
    char16_t unit = u'q';
    EXPECT_EQ(Utf8(System_Char_ToString(reinterpret_cast<System_Char*>(&unit), nullptr)), "q");
}

TEST_F(CultureTests, InvariantNamedAndPerThreadCultures)
{
    System_Globalization_CultureInfo* invariant = System_Globalization_CultureInfo_get_InvariantCulture(nullptr);
    EXPECT_EQ(Utf8(System_Globalization_CultureInfo_get_Name(invariant, nullptr)), "");
    // Cultures are compared by pointer here: asking for the same name must give the same object,
    // and the empty name is the invariant culture. The lookup ignores case, yet the name read back
    // keeps its usual spelling, de-DE.
    EXPECT_EQ(Culture(""), invariant);
    System_Globalization_CultureInfo* german = Culture("de-DE");
    EXPECT_EQ(Culture("DE-de"), german);
    EXPECT_EQ(Utf8(System_Globalization_CultureInfo_get_Name(german, nullptr)), "de-DE");
    System_Globalization_NumberFormatInfo* format = System_Globalization_CultureInfo_get_NumberFormat(german, nullptr);
    EXPECT_EQ(Utf8(System_Globalization_NumberFormatInfo_get_NumberDecimalSeparator(format, nullptr)), ",");
    EXPECT_EQ(Utf8(System_Globalization_NumberFormatInfo_get_NumberGroupSeparator(format, nullptr)), ".");
    System_Globalization_NumberFormatInfo* invariantFormat = System_Globalization_NumberFormatInfo_get_InvariantInfo(nullptr);
    EXPECT_EQ(Utf8(System_Globalization_NumberFormatInfo_get_NegativeSign(invariantFormat, nullptr)), "-");
    EXPECT_EQ(Utf8(System_Globalization_NumberFormatInfo_get_NaNSymbol(invariantFormat, nullptr)), "NaN");
    // A culture serves as a format provider, and GetInstance must hand out the very NumberFormat
    // object that the culture holds.
    EXPECT_EQ(System_Globalization_NumberFormatInfo_GetInstance(&german->object, nullptr), format);
    const Raised unknown = RaisedBy([] { System_Globalization_CultureInfo_GetCultureInfo(Str("xx-NOPE"), nullptr); });
    EXPECT_EQ(unknown.type, "ArgumentException");
    EXPECT_EQ(unknown.parameter, "name");
    EXPECT_EQ(RaisedBy([] { System_Globalization_CultureInfo_GetCultureInfo(nullptr, nullptr); }).parameter, "name");
    EXPECT_EQ(RaisedBy([] { System_Globalization_CultureInfo_set_CurrentCulture(nullptr, nullptr); }).parameter, "value");

    // The current culture belongs to the thread that set it.
    System_Globalization_CultureInfo_set_CurrentCulture(german, nullptr);
    System_Globalization_CultureInfo* seenElsewhere = nullptr;
    // The new thread has to attach to the domain before it calls managed code and detach before it
    // ends. The join that follows makes its write to seenElsewhere visible to this thread.
    std::thread other([&] {
        EmbedApiThreadAttach(EmbedApiDomainGet());
        seenElsewhere = System_Globalization_CultureInfo_get_CurrentCulture(nullptr);
        EmbedApiThreadDetach(EmbedApiThreadCurrent());
    });
    other.join();
    EXPECT_EQ(System_Globalization_CultureInfo_get_CurrentCulture(nullptr), german);
    EXPECT_NE(seenElsewhere, german);
}

// A thread object answers its thread's culture: the calling thread's own, another running thread's as that thread set
// it; a culture set on a thread that is not running is the one it starts with, and a running one refuses it.
TEST_F(CultureTests, ThreadObjectsAnswerAndTakeTheirThreadsCulture)
{
    System_Globalization_CultureInfo* german = Culture("de-DE");
    System_Globalization_CultureInfo* french = Culture("fr-FR");
    System_Threading_Thread* self = System_Threading_Thread_get_CurrentThread(nullptr);
    ASSERT_NE(self, nullptr);
    // Setting the culture through the thread object and reading it through CultureInfo must meet
    // in the same place, so both getters are checked after the one set.
    System_Threading_Thread_set_CurrentCulture(self, german, nullptr);
    EXPECT_EQ(System_Globalization_CultureInfo_get_CurrentCulture(nullptr), german);
    EXPECT_EQ(System_Threading_Thread_get_CurrentCulture(self, nullptr), german);
    EXPECT_EQ(RaisedBy([&] { System_Threading_Thread_set_CurrentCulture(self, nullptr, nullptr); }).parameter, "value");

    // The stages keep the second thread alive while it is questioned: at 1 it has set its culture
    // and published its thread object, at 2 it may leave. Both waits test the stage, so a
    // notification sent before the other side waits is not lost.
    std::mutex lock;
    std::condition_variable changed;
    int stage = 0;
    System_Threading_Thread* other = nullptr;
    std::thread running([&] {
        EmbedApiThreadAttach(EmbedApiDomainGet());
        System_Globalization_CultureInfo_set_CurrentCulture(french, nullptr);
        {
            std::unique_lock<std::mutex> guard(lock);
            other = System_Threading_Thread_get_CurrentThread(nullptr);
            stage = 1;
            changed.notify_all();
            // Waiting releases the mutex, which lets the main thread go on while this thread stays
            // attached and running. Without this stop the object could belong to a finished
            // thread, for which the rule about refusing a culture is a different one.
            changed.wait(guard, [&] { return stage == 2; });
        }
        EmbedApiThreadDetach(EmbedApiThreadCurrent());
    });
    {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return stage == 1; });
    }
    EXPECT_EQ(System_Threading_Thread_get_CurrentCulture(other, nullptr), french);
    EXPECT_EQ(RaisedBy([&] { System_Threading_Thread_set_CurrentCulture(other, german, nullptr); }).type,
              "InvalidOperationException");
    {
        std::lock_guard<std::mutex> guard(lock);
        stage = 2;
        changed.notify_all();
    }
    running.join();
    EXPECT_EQ(System_Globalization_CultureInfo_get_CurrentCulture(nullptr), german);

    // This thread object is never started. Its getter must answer a culture even before one was
    // set, and a culture set on it is accepted where the running thread raised.
    auto* unstarted = corvan::vm::NewObject<System_Threading_Thread>(corvan::vm::CoreClasses().thread_class);
    EXPECT_NE(System_Threading_Thread_get_CurrentCulture(unstarted, nullptr), nullptr);
    System_Threading_Thread_set_CurrentCulture(unstarted, french, nullptr);
    EXPECT_EQ(System_Threading_Thread_get_CurrentCulture(unstarted, nullptr), french);
}

// The current culture starts as the host locale's: a process of its own (the default culture is settled once per
// process) runs the check under LC_ALL=de_DE.UTF-8, and one under the C locale falls back to the invariant culture.
TEST_F(CultureTests, CurrentCultureStartsFromTheHostLocale)
{
    // The test is also the body of the child processes it launches. The presence of the variable
    // marks a child, not its content: for the C locale the expected name is empty but the variable
    // is still set. Returning from this branch keeps a child from launching further children.
    if (const char* expected = getenv("CLASSLIB_EXPECTED_CULTURE"); expected != nullptr)
    {
        System_Globalization_CultureInfo* current = System_Globalization_CultureInfo_get_CurrentCulture(nullptr);
        EXPECT_EQ(Utf8(System_Globalization_CultureInfo_get_Name(current, nullptr)), expected);
        // The N2 format shows both separators at once: 1234.5 reads 1.234,50 under German rules
        // and 1,234.50 under the invariant ones.
        double value = 1234.5;
        const std::string text = Utf8(System_Double_ToString_String(reinterpret_cast<System_Double*>(&value), Str("N2"), nullptr));
        EXPECT_EQ(text, std::string(expected) == "de-DE" ? "1.234,50" : "1,234.50");
        return;
    }
    // readlink adds no terminator, so the buffer is zeroed and its last byte is held back.
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
    for (const char* locale : {"de_DE.UTF-8", "C"})
    {
        const std::string expected = std::string(locale) == "C" ? "" : "de-DE";
        // The child runs the same binary restricted to this one test, with its output discarded;
        // its exit status, 0 on success, is the only thing reported back. A renamed suite or test
        // must be renamed in the filter too, since a filter that matches nothing would run no
        // check.
        const std::string command = "LC_ALL=" + std::string(locale) + " CLASSLIB_EXPECTED_CULTURE=" + expected +
                                    " " + std::string(self) + " --gtest_filter=CultureTests.CurrentCultureStartsFromTheHostLocale"
                                    " > /dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << locale;
    }
}

TEST_F(CultureTests, TextInfoAndCompareInfo)
{
    System_Globalization_TextInfo* turkish = System_Globalization_CultureInfo_get_TextInfo(Culture("tr-TR"), nullptr);
    EXPECT_EQ(Utf8(System_Globalization_TextInfo_ToUpper_String(turkish, Str("kısa ve ince"), nullptr)), "KISA VE İNCE");
    System_Globalization_TextInfo* invariant =
        System_Globalization_CultureInfo_get_TextInfo(System_Globalization_CultureInfo_get_InvariantCulture(nullptr), nullptr);
    EXPECT_EQ(Utf8(System_Globalization_TextInfo_ToLower_String(invariant, Str("ÀB"), nullptr)), "àb");
    System_Globalization_CompareInfo* compare = System_Globalization_CultureInfo_get_CompareInfo(Culture("de-DE"), nullptr);
    // With IgnoreCase the strings are equal and the result is exactly 0. For the ordinal
    // comparison only the sign is checked, as the size of a difference carries no meaning.
    EXPECT_EQ(System_Globalization_CompareInfo_Compare_String_String_CompareOptions(compare, Str("abc"), Str("ABC"),
                                                                                   System_Globalization_CompareOptions_IgnoreCase, nullptr),
              0);
    EXPECT_GT(System_Globalization_CompareInfo_Compare_String_String_CompareOptions(compare, Str("b"), Str("a"),
                                                                                   System_Globalization_CompareOptions_Ordinal, nullptr),
              0);
    EXPECT_EQ(System_Globalization_CompareInfo_IndexOf(compare, Str("xxABc"), Str("abc"),
                                                       System_Globalization_CompareOptions_IgnoreCase, nullptr),
              2);
    EXPECT_TRUE(System_Globalization_CompareInfo_IsPrefix(compare, Str("Prefix"), Str("pre"),
                                                          System_Globalization_CompareOptions_OrdinalIgnoreCase, nullptr));
}
} // namespace
} // namespace classlib_tests
