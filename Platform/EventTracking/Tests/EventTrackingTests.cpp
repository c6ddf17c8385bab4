// Events and user properties as JSON lines.
#include "Platform/EventTracking/EventTracking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace
{
TEST(EventTracking, EventsAndPropertiesAreWrittenAsLines)
{
    char pattern[] = "/tmp/velmo-tracking-XXXXXX";
    // mkdtemp writes the unique name over the X characters, so the pattern has to be a writable
    // array.
    const std::string folder = mkdtemp(pattern);
    using namespace event_tracking;
    Configure({folder});
    // The quote inside the text and the NaN cover the two values that cannot be written as they
    // stand: one is escaped, the other becomes null.
    EXPECT_TRUE(LogEvent("engine", "level_won",
                         {StringParameter("name", "a\"b"), IntegerParameter("level", 7), DoubleParameter("time", 0.5), BoolParameter("first", true),
                          DoubleParameter("bad", std::nan("")), NullParameter("none")}));
    EXPECT_TRUE(SetUserProperty("sdk", "tier", "gold"));
    EXPECT_FALSE(LogEvent("engine", "", {})) << "an event needs a name";
    // Read straight after the calls, so a line must be in the file by the time LogEvent returns.
    std::ifstream events(folder + "/EventTracking/events.jsonl");
    std::string line;
    ASSERT_TRUE(std::getline(events, line));
    EXPECT_EQ(line, R"({"source": "engine", "event": "level_won", "parameters": {"name": "a\"b", "level": 7, "time": 0.5, "first": true, )"
                    R"("bad": null, "none": null}})");
    EXPECT_FALSE(std::getline(events, line)) << "the refused event wrote nothing";
    std::ifstream properties(folder + "/EventTracking/properties.jsonl");
    ASSERT_TRUE(std::getline(properties, line));
    EXPECT_EQ(line, R"({"source": "sdk", "property": "tier", "value": "gold"})");
    // The tracker outlives the test; this makes it forget the folder before that is removed.
    Configure({});
    std::system(("rm -rf " + folder).c_str());
}
} // namespace
