/*
 * Turns events into JSON envelopes and compares the whole strings, so the order of fields and the
 * escaping are pinned along with the values. A small event class adds one field to the base body,
 * and a helper runs WriteEnvelope for the cases.
 */
#include <gtest/gtest.h>
#include "Runtime/Analytics/CloudServiceEvent.h"

using namespace VelmoEngine::CloudWebService;

namespace
{
class ScoreEvent : public CloudServiceEvent
{
public:
    ScoreEvent(const char* name) : CloudServiceEvent(name, 0) {}
    void WriteBody(CloudJsonWriter& writer) const override
    {
        // Calling the base first puts whatever it writes ahead of score, as the expected strings
        // require.
        CloudServiceEvent::WriteBody(writer);
        writer.Int("score", 7);
    }
};

std::string Envelope(const CloudServiceEvent& event, uint32_t version, const char* prefix)
{
    // Starts filled, so an exact match also shows that WriteEnvelope replaces the old contents
    // instead of appending.
    core::string out("stale");
    CloudServiceEvent::WriteEnvelope(event, out, version, prefix);
    return out.c_str();
}
} // namespace

TEST(CloudServiceEventTest, EnvelopeFormsByVersionAndPrefix)
{
    ScoreEvent event("appStart");
    event.ts = 1234;
    // Version 0 gives the flat form and ignores the prefix. Any other version here moves the body
    // into msg and extends the type, as in analytics.appStart.v1.
    struct Case
    {
        uint32_t version;
        const char* prefix;
        const char* expected;
    } cases[] = {
        {0, nullptr, R"({"type":"appStart","ts":1234,"score":7})"},
        {0, "analytics", R"({"type":"appStart","ts":1234,"score":7})"},
        {3, nullptr, R"({"type":"appStart.v3","msg":{"ts":1234,"score":7}})"},
        {1, "analytics", R"({"type":"analytics.appStart.v1","msg":{"ts":1234,"score":7}})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Envelope(event, c.version, c.prefix), c.expected) << c.version;
}

TEST(CloudServiceEventTest, NamesAreEscapedAndUtf8PassesThrough)
{
    ScoreEvent event("a\"b\\c\n\xC3\xA9");
    EXPECT_EQ(Envelope(event, 0, nullptr), "{\"type\":\"a\\\"b\\\\c\\n\xC3\xA9\",\"ts\":0,\"score\":7}");
}

TEST(CloudServiceEventTest, TheErrorEventCarriesTwoFilesEFirst)
{
    DataErrorEvent error;
    error.path = "/data/ArchivedEvents";
    error.folder = "170.0badf00d";
    // The first entry's locked and the second's result are never set and must be written as 0.
    error.files[0].name = "e";
    error.files[0].result = 1;
    error.files[1].name = "s";
    error.files[1].locked = 1;
    EXPECT_EQ(error.level, 1u);
    EXPECT_EQ(Envelope(error, 0, nullptr),
              R"({"type":"error","ts":0,"name":"delete_failed","custom_params":{"path":"/data/ArchivedEvents","folder":"170.0badf00d",)"
              R"("files":[{"name":"e","result":1,"locked":0},{"name":"s","result":0,"locked":1}]}})");
}
