// velmo-player as a process on the locale scene (Content/Tests/Locale.scene): the game's locale label asks the locale
// plug-in for the user's preferred language, language, country and currency, which the player takes from the device
// file and the process's locale, and shows them in its UI text; the text's probe prints what the text shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Classes/Tests/LevelToolOutput.h"
#include "Classes/Tests/TestsSceneRun.h"

namespace
{
struct LocaleCase
{
    const char* locale;     // the process's LC_ALL
    const char* preferred;  // the device file's preferredLanguage; null: no device file
    const char* shown;      // what the label's text says
};

// The brightest channel of any pixel in rows [top, bottom) of the frame (rows counted from the top).
int BrightestIn(const tests_scene_run::SceneFrame& frame, uint32_t top, uint32_t bottom)
{
    int brightest = 0;
    for (uint32_t y = top; y < bottom && y < frame.height; ++y)
        for (uint32_t x = 0; x < frame.width; ++x)
            for (int c = 0; c < 3; ++c)
                brightest = std::max(brightest, frame.Channel(int(x), int(y), c));
    return brightest;
}

// The label reads every fact from the plug-in: the device's preferred language (its "-" written "_", the device's
// "en" when the file names none), and the language, country, currency code and symbol of the process's locale. Drawn
// white in the band at the top of the screen, and nothing below it.
TEST(LocaleSceneProcess, TheLocaleLabelShowsThePlugInsAnswersForTheDeviceAndTheProcesssLocale)
{
    const LocaleCase cases[] = {
        {"de_DE.UTF-8", nullptr, "Language en (de, DE), currency EUR \u20AC"},
        {"ja_JP.UTF-8", "pt-BR", "Language pt_BR (ja, JP), currency JPY \uFFE5"},
        {"fr_CA.UTF-8", "fr-CA", "Language fr_CA (fr, CA), currency CAD $"},
    };
    char pattern[] = "/tmp/velmo-locale-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    for (const LocaleCase& c : cases)
    {
        SCOPED_TRACE(c.locale);
        std::string options;
        if (c.preferred != nullptr)
        {
            const std::string device = folder + "/device.txt";
            std::ofstream(device) << "preferredLanguage = " << c.preferred << "\n";
            options = "--device '" + device + "'";
        }
        tests_scene_run::SceneFrame frame;
        frame.read = tests_scene_run::RunTestsScene("Locale", 4, frame.output, frame.width, frame.height, frame.pixels,
                                                    std::string("LC_ALL=") + c.locale, options);
        ASSERT_TRUE(frame.read) << frame.output;
        // One line: the text changes once, when the label starts.
        EXPECT_EQ(level_tool_output::LinesWith(frame.output, "Text probe 'Locale Label': "),
                  std::vector<std::string>{std::string("Text probe 'Locale Label': ") + c.shown})
            << frame.output;
        EXPECT_TRUE(tests_scene_run::ErrorLines(frame.output, {"exception"}).empty()) << frame.output;
        EXPECT_GT(BrightestIn(frame, 8, 48), 200) << "the label's glyphs in the top band";
        EXPECT_EQ(BrightestIn(frame, 120, frame.height), 0) << "only the camera's black below the label";
    }
    std::remove((folder + "/device.txt").c_str());
    rmdir(folder.c_str());
}
// Arabic of two lines shaped for display: each line's letters in their joined forms, drawn reversed, and the lines
// in reading order, the first line first. The shaping reverses the whole text, and the game's setter used to keep its
// lines last first.
TEST(LocaleSceneProcess, TwoArabicLinesComeOutInReadingOrderEachDrawnReversed)
{
    tests_scene_run::SceneFrame frame;
    frame.read = tests_scene_run::RunTestsScene("Locale", 4, frame.output, frame.width, frame.height, frame.pixels, "LC_ALL=C.UTF-8", "");
    ASSERT_TRUE(frame.read) << frame.output;
    const std::string printed = "Text probe 'Arabic Lines': ";
    const size_t at = frame.output.find(printed);
    ASSERT_NE(at, std::string::npos) << frame.output;
    std::istringstream lines(frame.output.substr(at + printed.size()));
    std::string first, second;
    std::getline(lines, first);
    std::getline(lines, second);
    // Line one is the lone beh, isolated (U+FE8F); line two beh alef, drawn alef final (U+FE8E) then beh initial (U+FE91).
    EXPECT_EQ(first, "\uFE8F") << frame.output;
    EXPECT_EQ(second, "\uFE8E\uFE91") << frame.output;
}
} // namespace
