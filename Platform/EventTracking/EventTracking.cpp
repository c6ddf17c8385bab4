/*
 * Builds one JSON line per event or user property, keeps it in memory and appends it to a file
 * below the caches folder. LogEvent and SetUserProperty both end in Record, which works on the one
 * process-wide State. Configure replaces that State, so it comes before the events that are to
 * reach a file.
 */
#include "Platform/EventTracking/EventTracking.h"

#include "Platform/GameKit/GameKit.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

#include <cmath>
#include <cstdio>

namespace event_tracking
{
namespace
{
struct State
{
    EventTrackingSettings settings;
    std::vector<std::string> recorded;
    bool warnedNoFolder = false;
};

State& Tracker()
{
    static State state;
    return state;
}

bool Record(const char* file, const std::string& line)
{
    // Kept before the write is tried, so Recorded also holds lines that failed to reach the file.
    Tracker().recorded.push_back(line);
    // Without a caches folder the host keeps no record; said once, not at every line.
    if (Tracker().settings.cachesFolder.empty())
    {
        if (!Tracker().warnedNoFolder)
            VELMO_LOG_WARNING("Event tracking: no caches folder, nothing is recorded");
        Tracker().warnedNoFolder = true;
        return true;
    }
    std::string error;
    if (game_kit::AppendLine(Tracker().settings.cachesFolder, "EventTracking", file, line, error))
        return true;
    VELMO_LOG_ERROR(("Event tracking: not recorded: " + error).c_str());
    return false;
}
} // namespace

Parameter StringParameter(const std::string& key, const std::string& text) { return {key, game_kit::JsonString(text)}; }
Parameter IntegerParameter(const std::string& key, int64_t value) { return {key, std::to_string(value)}; }
Parameter DoubleParameter(const std::string& key, double value)
{
    if (!std::isfinite(value))
        return {key, "null"};
    char text[32];
    // 17 significant digits bring back the same double when parsed: 0.5 stays 0.5, while 0.1
    // becomes 0.10000000000000001. The longest result has 24 characters, which fits the buffer.
    std::snprintf(text, sizeof(text), "%.17g", value);
    return {key, text};
}
Parameter BoolParameter(const std::string& key, bool value) { return {key, value ? "true" : "false"}; }
Parameter NullParameter(const std::string& key) { return {key, "null"}; }

void Configure(const EventTrackingSettings& settings)
{
    // Drops the recorded lines too and lets the missing-folder warning be given again.
    Tracker() = State{};
    Tracker().settings = settings;
}

bool LogEvent(const std::string& source, const std::string& name, const std::vector<Parameter>& parameters)
{
    if (name.empty())
    {
        VELMO_LOG_ERROR(("Event tracking: an event without a name from " + source + " is refused").c_str());
        return false;
    }
    std::string line = "{\"source\": " + game_kit::JsonString(source) + ", \"event\": " + game_kit::JsonString(name) + ", \"parameters\": {";
    // Keys are escaped here, but the values go in as they are, so each must already be valid JSON.
    for (size_t i = 0; i < parameters.size(); ++i)
        line += (i == 0 ? "" : ", ") + game_kit::JsonString(parameters[i].key) + ": " + parameters[i].json;
    return Record("events.jsonl", line + "}}");
}

bool SetUserProperty(const std::string& source, const std::string& name, const std::string& value)
{
    return Record("properties.jsonl", "{\"source\": " + game_kit::JsonString(source) + ", \"property\": " + game_kit::JsonString(name) +
                                          ", \"value\": " + game_kit::JsonString(value) + "}");
}

// A reference to the live list: later events extend it and Configure empties it.
const std::vector<std::string>& Recorded() { return Tracker().recorded; }
} // namespace event_tracking
