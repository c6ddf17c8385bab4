/*
 * Exercises the two line-based text readers of the host: the key-value file and the touch script.
 * Both take the whole text with a name to use in messages, and report a bad line as "name:line:
 * reason", which the tables of bad lines compare word for word. The touch reader fills a list of
 * touches and, when the caller passes a second list, one of lifecycle events. A seeded random test
 * feeds the same damaged texts to both readers.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <random>
#include "Platform/Host/HostApplication.h"
#include "Platform/Host/HostKeyValueFile.h"
#include "Platform/Host/HostTouchScript.h"

TEST(HostKeyValueFile, ReadsValuesListsAndComments)
{
    HostKeyValueFile file;
    std::string error;
    // The blanks around "B" and behind "two words" are there on purpose: list items and values
    // come back trimmed, while the blank inside a value stays.
    ASSERT_TRUE(file.Parse("# info\n\nUIStatusBarHidden = false\nUISupportedInterfaceOrientations = [A, B ,C]\n"
                           "Velmo_LoadingActivityIndicatorStyle = 2\nname = two words \n",
                           "Info.plist", error))
        << error;
    EXPECT_FALSE(file.Boolean("UIStatusBarHidden", true));
    EXPECT_TRUE(file.Boolean("missing", true));
    EXPECT_EQ(file.Integer("Velmo_LoadingActivityIndicatorStyle", -1), 2);
    // A value that is present but no number gives the fallback too, just as a missing key does.
    EXPECT_EQ(file.Integer("name", -1), -1);
    EXPECT_EQ(*file.Find("name"), "two words");
    ASSERT_NE(file.FindList("UISupportedInterfaceOrientations"), nullptr);
    EXPECT_EQ(file.FindList("UISupportedInterfaceOrientations")->size(), 3u);
    EXPECT_EQ((*file.FindList("UISupportedInterfaceOrientations"))[1], "B");
}

TEST(HostKeyValueFile, MalformedLinesNameFileAndLine)
{
    const struct { const char* text; const char* error; } cases[] = {
        {"a = 1\nno equals sign\n", "dev.txt:2: expected \"key = value\""},
        {"= 1\n", "dev.txt:1: bad key \"\""},
        {"bad key = 1\n", "dev.txt:1: bad key \"bad key\""},
        {"a = 1\n# c\na = 2\n", "dev.txt:3: key \"a\" given twice"},
        {"list = [a, b\n", "dev.txt:1: list without closing \"]\""},
    };
    for (const auto& c : cases)
    {
        HostKeyValueFile file;
        std::string error;
        EXPECT_FALSE(file.Parse(c.text, "dev.txt", error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    HostKeyValueFile file;
    std::string error;
    // The third argument says whether the file may be missing: with false that is an error, with
    // true the load succeeds.
    EXPECT_FALSE(file.Load("/nonexistent/Info.plist", false, error));
    EXPECT_EQ(error, "/nonexistent/Info.plist: cannot be read");
    EXPECT_TRUE(file.Load("/nonexistent/Info.plist", true, error));
}

TEST(HostTouchScript, ReadsEveryPhaseAndSkipsCommentsAndBlankLines)
{
    std::vector<HostTouchEvent> events;
    std::string error;
    // The five phases are numbered in the order of these lines, so for the events checked below
    // index and phase number agree: 0 began, 2 stationary, 4 cancelled.
    ASSERT_TRUE(ParseTouchScript("# taps\nframe 3 began 0 10 20.5\n\n  frame 4 moved 0 11 21\nframe 5 stationary 0 11 21\n"
                                 "frame 6 ended 0 11 21\nframe 7 cancelled 1 0 0\n",
                                 "t.txt", events, error))
        << error;
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].frame, 3);
    EXPECT_EQ(events[0].phase, 0);
    EXPECT_FLOAT_EQ(events[0].y, 20.5f);
    EXPECT_EQ(events[2].phase, 2);
    EXPECT_EQ(events[4].phase, 4);
    EXPECT_EQ(events[4].id, 1);
}

TEST(HostTouchScript, BadLinesNameFileAndLine)
{
    const struct { const char* line; const char* error; } cases[] = {
        {"touch 1 began 0 1 1", "t.txt:2: a touch line starts with \"frame\""},
        {"frame -1 began 0 1 1", "t.txt:2: bad frame number \"-1\""},
        {"frame x began 0 1 1", "t.txt:2: bad frame number \"x\""},
        {"frame 1 pressed 0 1 1", "t.txt:2: bad touch phase \"pressed\""},
        {"frame 1 began -3 1 1", "t.txt:2: bad touch id \"-3\""},
        {"frame 1 began 0 1", "t.txt:2: bad touch position \"1 \""},
        {"frame 1 began 0 nan 1", "t.txt:2: bad touch position \"nan 1\""},
        {"frame 1 began 0 1 1 extra", "t.txt:2: unexpected \"extra\" after the touch"},
        {"frame 99999999999 began 0 1 1", "t.txt:2: bad frame number \"99999999999\""},
    };
    for (const auto& c : cases)
    {
        std::vector<HostTouchEvent> events;
        std::string error;
        EXPECT_FALSE(ParseTouchScript(std::string("frame 1 began 0 1 1\n") + c.line + "\n", "t.txt", events, error)) << c.line;
        EXPECT_EQ(error, c.error);
    }
}

TEST(HostScriptReaders, RandomBytesAndMutatedLinesAreRefusedOrReadNeverCrash)
{
    // The fixed seed makes every run try the same texts, so a failure can be repeated.
    std::mt19937 random(7);
    const std::string seeds[] = {"frame 12 moved 3 100.5 200\n", "UISupportedInterfaceOrientations = [A, B]\nkey = value\n"};
    const char alphabet[] = "frame 0123456789.-+e[]=,#\n\t\r abcdxyzmovedbegan\x01\xff";
    for (int round = 0; round < 4000; ++round)
    {
        std::string text = seeds[round % 2];
        const int edits = 1 + static_cast<int>(random() % 6);
        for (int e = 0; e < edits; ++e)
        {
            // The position may equal the size, which lets an insert append and keeps the modulus
            // above zero for an empty text. Erasing and overwriting need an existing character and
            // skip that position.
            const size_t at = random() % (text.size() + 1);
            switch (random() % 3)
            {
                // The - 1 leaves out the literal's closing zero byte.
                case 0: text.insert(text.begin() + static_cast<long>(at), alphabet[random() % (sizeof(alphabet) - 1)]); break;
                case 1: if (at < text.size()) text.erase(at, 1); break;
                default: if (at < text.size()) text[at] = static_cast<char>(random() % 256); break;
            }
        }
        std::vector<HostTouchEvent> events;
        std::string error;
        if (!ParseTouchScript(text, "fuzz", events, error))
        {
            // rfind with start position 0 can match only at the very front, so this asks whether
            // the message starts with the file name.
            EXPECT_EQ(error.rfind("fuzz:", 0), 0u) << error;
        }
        // The events are checked after a refusal as well: whatever was stored before the bad line
        // must also be in range.
        for (const HostTouchEvent& ev : events)
        {
            EXPECT_GE(ev.frame, 0);
            EXPECT_TRUE(ev.phase >= 0 && ev.phase <= 4);
            EXPECT_TRUE(std::isfinite(ev.x) && std::isfinite(ev.y));
        }
        HostKeyValueFile file;
        if (!file.Parse(text, "fuzz", error))
        {
            EXPECT_EQ(error.rfind("fuzz:", 0), 0u) << error;
        }
    }
}

TEST(HostTouchScript, LifecycleLinesGoToTheirOwnListOrAreRefused)
{
    std::vector<HostTouchEvent> touches;
    std::vector<HostAppScriptEvent> events;
    std::string error;
    // The list of lifecycle events is an optional last argument. Without it "app" is no keyword
    // and is refused as an unknown touch phase, as the last call shows.
    ASSERT_TRUE(ParseTouchScript("frame 3 app resign\nframe 4 began 0 1 1\nframe 6 app activate\n", "s.txt", touches, error, &events)) << error;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].frame, 3);
    EXPECT_EQ(events[0].event, kHostEventResign);
    EXPECT_EQ(events[1].event, kHostEventActivate);
    EXPECT_EQ(touches.size(), 1u);
    EXPECT_FALSE(ParseTouchScript("frame 3 app sleep\n", "s.txt", touches, error, &events));
    EXPECT_EQ(error, "s.txt:1: bad lifecycle event \"sleep\"");
    EXPECT_FALSE(ParseTouchScript("frame 3 app resign\n", "s.txt", touches, error));
    EXPECT_EQ(error, "s.txt:1: bad touch phase \"app\"");
}
