// The culture tables tool's readers on texts of their own: locale definition syntax (comments, continued lines,
// Unicode names, copies) and the conversion of strftime formats into date and time patterns.
#include "Tools/CultureTables/CultureSources.h"
#include "Tools/CultureTables/DatePatterns.h"
#include "Tools/CultureTables/LocaleDefinitions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace culturetables
{
namespace
{
using Kind = PatternToken::Kind;

// One text packs the syntax cases together, and each expectation below rests on a line or two of
// it.
TEST(LocaleSourceTest, ReadsContinuedListsWithCommentsAndUnicodeNames)
{
    // The first two lines make % the comment character and / the escape, and every later line
    // depends on them: a slash at the end of a line continues it, and a doubled slash stands for
    // one.
    const std::string text = "comment_char %\n"
                             "escape_char /\n"
                             "% a comment line\n"
                             "LC_TIME\n"
                             "abday \"<U043D><U0434>\"; %nd  /\n"
                             "      \"pn\";  % the rest of this line is a comment /\n"
                             "      \"vt\"\n"
                             "d_fmt \"%m//%d//%Y\"\n"
                             "d_t_fmt \"%Y<U5E74> (%A) %H/\n"
                             "%M\"\n"
                             "week 7;19971130;4\n"
                             "am_pm \"\";\"\"\n"
                             "END LC_TIME\n"
                             "LC_NUMERIC\n"
                             "copy \"en_US\"\n"
                             "END LC_NUMERIC\n";
    const std::map<std::string, ParsedCategory> categories = ParseLocaleDefinition(text);
    ASSERT_EQ(categories.count("LC_TIME"), 1u);
    const LocaleCategory& time = categories.at("LC_TIME").values;
    // The names <U043D><U0434> become the bytes D0 BD D0 B4. Both comments inside the list end in
    // the escape character, and the list still goes on to the next line, so three values come out.
    EXPECT_EQ(time.at("abday"), (LocaleValues{"\xD0\xBD\xD0\xB4", "pn", "vt"}));
    // Inside quotes % starts no comment, so the strftime fields survive.
    EXPECT_EQ(time.at("d_fmt"), LocaleValues{"%m/%d/%Y"});
    // The two lines join with nothing between them: "%H" and "%M" give "%H%M".
    EXPECT_EQ(time.at("d_t_fmt"), LocaleValues{"%Y\xE5\xB9\xB4 (%A) %H%M"});  // a string continued on the next line
    EXPECT_EQ(time.at("week"), (LocaleValues{"7", "19971130", "4"}));
    // Two empty strings stay two values; they are not taken for a missing list.
    EXPECT_EQ(time.at("am_pm"), (LocaleValues{"", ""}));
    // Parsing only records the name of the copied locale. The values stay empty until
    // LocaleDefinitions resolves the copy, as the next test shows.
    EXPECT_EQ(categories.at("LC_NUMERIC").copyOf, "en_US");
    EXPECT_TRUE(categories.at("LC_NUMERIC").values.empty());
}

TEST(LocaleSourceTest, CopiedCategoriesAreOverlaidByTheFilesOwnKeywords)
{
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char directory[] = "/tmp/culture-tables-XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    auto write = [&](const char* name, const std::string& text) {
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before a locale is looked up.
        std::ofstream(std::string(directory) + "/" + name) << text;
    };
    write("base", "LC_NUMERIC\ndecimal_point \".\"\nthousands_sep \",\"\nEND LC_NUMERIC\n");
    write("child", "LC_NUMERIC\ncopy \"base\"\nthousands_sep \"'\"\nEND LC_NUMERIC\n");
    write("loop", "LC_NUMERIC\ncopy \"loop\"\nEND LC_NUMERIC\n");

    LocaleDefinitions locales(directory);
    metagen::Diagnostics diagnostics;
    // The child gives only thousands_sep itself; decimal_point has to come through the copy of
    // "base".
    const LocaleCategory* numeric = locales.Category("child", "LC_NUMERIC", &diagnostics);
    ASSERT_NE(numeric, nullptr) << diagnostics.Joined();
    EXPECT_EQ(FirstValue(*numeric, "decimal_point"), ".");
    EXPECT_EQ(FirstValue(*numeric, "thousands_sep"), "'");

    // Three ways to fail, each returning null: a locale that copies itself, a category the file
    // does not have, and a file that does not exist. Each adds one error and the successful lookup
    // above adds none, hence the count of 3.
    EXPECT_EQ(locales.Category("loop", "LC_NUMERIC", &diagnostics), nullptr);
    EXPECT_EQ(locales.Category("child", "LC_TIME", &diagnostics), nullptr);
    EXPECT_EQ(locales.Category("absent", "LC_TIME", &diagnostics), nullptr);
    EXPECT_EQ(diagnostics.Errors().size(), 3u) << diagnostics.Joined();

    for (const char* name : {"base", "child", "loop"})
        std::remove((std::string(directory) + "/" + name).c_str());
    // rmdir removes only an empty directory, so the files go first.
    rmdir(directory);
}

TEST(LocaleSourceTest, StrftimeFormatsBecomePatterns)
{
    // %x expands to the second of these formats and %r to the fourth, so the cases that use them
    // depend on the values here.
    const StrftimeFormats formats{"%a %d %b %Y %r %Z", "%m/%d/%Y", "%r", "%I:%M:%S %p"};
    struct Case
    {
        const char* format;
        const char* pattern;
    };
    // Padding decides the field's width: %d gives "dd" but %e gives "d", and %-m gives "M" where
    // %m gives "MM". Only letters need quotes, so the dot of "kl." stays outside them and the East
    // Asian units stay bare, while a literal percent sign gets a backslash.
    const Case cases[] = {
        {"%m/%d/%Y", "MM/dd/yyyy"},
        {"%-m/%-d/%y", "M/d/yy"},
        {"%e.%m.%Y", "d.MM.yyyy"},
        {"%r", "hh:mm:ss tt"},               // through t_fmt_ampm
        {"%T", "HH:mm:ss"},
        {"%k:%M", "H:mm"},
        {"%x", "MM/dd/yyyy"},
        {"%H:%M:%S %Z", "HH:mm:ss"},         // zones are dropped with the blank before them
        {"%A, %d de %B de %Y", "dddd, dd 'de' MMMM 'de' yyyy"},  // letters are quoted
        {"kl. %H.%M", "'kl'. HH.mm"},
        {"%Y\xE5\xB9\xB4%m\xE6\x9C\x88", "yyyy\xE5\xB9\xB4MM\xE6\x9C\x88"},
        {"100%% %d", "100\\% dd"},
        {"%Ey %Od", "yy dd"},                 // modifiers are ignored
    };
    for (const Case& c : cases)
        EXPECT_EQ(PatternText(ConvertStrftime(c.format, formats)), c.pattern) << c.format;
}

TEST(LocaleSourceTest, DerivedPatternsAndSeparators)
{
    // Default formats are enough, since no input here uses %x or %r.
    const StrftimeFormats formats;
    // The long date drops the time and the zone and widens abbreviated names: %a becomes "dddd"
    // and %b "MMMM". Numeric months, as in the next case, keep their form.
    EXPECT_EQ(PatternText(LongDateTokens(ConvertStrftime("%a %d %b %Y %T %Z", formats))), "dddd dd MMMM yyyy");
    EXPECT_EQ(PatternText(LongDateTokens(ConvertStrftime("%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5 %H", formats))),
              "yyyy\xE5\xB9\xB4MM\xE6\x9C\x88" "dd\xE6\x97\xA5");  // the day's unit stays with the date
    // The closing bracket belongs to the weekday and stays, while the blank before the time goes.
    EXPECT_EQ(PatternText(LongDateTokens(ConvertStrftime("%d.%m.%Y (%A) %H:%M", formats))), "dd.MM.yyyy (dddd)");
    // The comma and no-break space before the time are dropped, but the dot after the day is kept.
    // The expected literal is split before "d" because a \x escape would take that letter as
    // another hexadecimal digit.
    EXPECT_EQ(PatternText(LongDateTokens(ConvertStrftime("%a\xC2\xA0%e.\xC2\xA0%B\xC2\xA0%Y,\xC2\xA0%T", formats))),
              "dddd\xC2\xA0" "d.\xC2\xA0MMMM\xC2\xA0yyyy");

    // The separator before the seconds goes with them, and the blank before the AM/PM mark stays.
    EXPECT_EQ(PatternText(WithoutSeconds(ConvertStrftime("%I:%M:%S %p", formats))), "hh:mm tt");
    // With units written after the numbers, the seconds take their own unit along and the minutes
    // keep theirs.
    EXPECT_EQ(PatternText(WithoutSeconds(ConvertStrftime("%H\xE6\x99\x82%M\xE5\x88\x86%S\xE7\xA7\x92", formats))),
              "HH\xE6\x99\x82mm\xE5\x88\x86");
    EXPECT_EQ(PatternText(WithoutSeconds(ConvertStrftime("%H:%M", formats))), "HH:mm");

    const std::vector<PatternToken> date = ConvertStrftime("%d.%m.%Y", formats);
    // Only a listed separator counts. The dot is listed; the year unit in the next case is not, so
    // the fallback "/" is returned.
    EXPECT_EQ(SeparatorBetweenFields(date, Kind::Date, {"/", "-", "."}, "/"), ".");
    EXPECT_EQ(SeparatorBetweenFields(ConvertStrftime("%Y\xE5\xB9\xB4%m", formats), Kind::Date, {"/", "-", "."}, "/"),
              "/");
    EXPECT_TRUE(FieldPrecedes(date, 'd', 'M'));
    EXPECT_FALSE(FieldPrecedes(date, 'y', 'M'));
}

TEST(LocaleSourceTest, ValueLinesApplyToTheirCultures)
{
    const ValueSource arabic{"ar*", "data-block", "00 00 00 01", ""};
    // The star covers the name itself and names that continue with a dash, not every name with
    // that prefix, so "arn" stays out.
    EXPECT_TRUE(ValueAppliesTo(arabic, "ar"));
    EXPECT_TRUE(ValueAppliesTo(arabic, "ar-SA"));
    EXPECT_FALSE(ValueAppliesTo(arabic, "arn"));
    // Without a star the name must match exactly; a value for "en-US" does not reach its parent
    // "en".
    EXPECT_FALSE(ValueAppliesTo(ValueSource{"en-US", "k", "v", ""}, "en"));
    // Blanks around an item are trimmed, but quotes keep the blanks inside them and make an empty
    // item possible.
    EXPECT_EQ(ValueItems("a b | \" c \" | \"\""), (std::vector<std::string>{"a b", " c ", ""}));
}
} // namespace
} // namespace culturetables
