// The language content's checks without a build: the UTF-8 test of a text table (the line it names) and the entries
// of a LocalizationParameters source that lack their code, table or font.
#include <gtest/gtest.h>

#include "Tools/ContentBuilder/LocalisationContent.h"
#include "Tools/ContentBuilder/ObjectText.h"

#include <string>

TEST(LocalisationContent, ATableThatIsNotUtf8NamesItsFirstBadLine)
{
    struct Case
    {
        std::string bytes;
        int line;  // 0: UTF-8 throughout
    };
    const Case cases[] = {
        {"", 0},
        {"a=1\nb=L\xC3\xA4" "dt\nc=\xD8\xA7\xD9\x84\n", 0},    // two-byte German and Arabic letters
        {"a=\xEF\xBB\xBF\xE2\x82\xAC\xF0\x9F\x98\x80", 0},    // a byte order mark, three and four bytes
        {"a=1\nb=L\xE4" "dt", 2},                           // a Latin-1 letter
        {"a=1\n\nc=\xC3", 3},                              // cut inside a letter
        {"a=\xC0\xAF", 1},                                 // an overlong "/"
        {"a=\xE0\x80\xAF", 1},                             // an overlong three-byte form
        {"a=\xED\xA0\x80", 1},                             // a surrogate
        {"a=\xF4\x90\x80\x80", 1},                         // past U+10FFFF
        {"a=\x80", 1},                                     // a lone continuation byte
        {"x\ny\nz=\xF0\x9F\x98", 3},                       // a four-byte letter cut short
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstLineNotUtf8(c.bytes), c.line) << c.bytes;
}

TEST(LocalisationContent, AnEntryWithoutItsCodeTableOrFontIsRefusedAtItsLine)
{
    struct Case
    {
        const char* entries;
        std::string error;  // empty: accepted
    };
    const Case cases[] = {
        {"  { languageCode = \"en\", regionCode = \"us\", textTable = @\"Localisation/English\", font = @\"Fonts/Arial\" }\n", ""},
        {"  { languageCode = \"en\", textTable = @\"Localisation/English\", font = @\"Fonts/Arial\" },\n"
         "  { languageCode = \"de\", textTable = @\"Localisation/German\" }\n",
         "L.asset:4: the language entry 'de' has no font (font = @\"Fonts/<Font>\")"},
        {"  { languageCode = \"de\", textTable = null, font = @\"Fonts/Arial\" }\n",
         "L.asset:3: the language entry 'de' has no text table (textTable = @\"Localisation/<Language>\")"},
        {"  { regionCode = \"us\", textTable = @\"Localisation/English\", font = @\"Fonts/Arial\" }\n",
         "L.asset:3: the language entry has no language code (languageCode = \"de\")"},
    };
    for (const Case& c : cases)
    {
        const std::string source = std::string("asset Game.LocalizationParameters p \"P\"\nlanguages = [\n") + c.entries + "]\n";
        ObjectText text;
        std::string error;
        ASSERT_TRUE(ParseObjectText(source, "L.asset", text, error)) << error;
        EXPECT_EQ(CheckLanguageEntries(text, "L.asset", error), c.error.empty()) << source;
        EXPECT_EQ(error, c.error) << source;
    }
}
