// In place of the analytics back ends (the engine's custom events and the analytics SDK): each event is appended as
// one JSON line {"source": ..., "event": ..., "parameters": {...}} to "<caches>/EventTracking/events.jsonl", each user
// property as {"source": ..., "property": ..., "value": ...} to "<caches>/EventTracking/properties.jsonl".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace event_tracking
{
struct EventTrackingSettings
{
    // The application's caches folder; empty: nothing is written (logged), the lines are still kept in memory.
    std::string cachesFolder;
};

// One parameter; its value is JSON text already (see the makers below).
struct Parameter
{
    std::string key;
    std::string json;
};

Parameter StringParameter(const std::string& key, const std::string& text);
Parameter IntegerParameter(const std::string& key, int64_t value);
// A value that is not finite has no JSON form: written as null.
Parameter DoubleParameter(const std::string& key, double value);
Parameter BoolParameter(const std::string& key, bool value);
Parameter NullParameter(const std::string& key);

void Configure(const EventTrackingSettings& settings);
// False (logged) when the event has no name or the line could not be written.
bool LogEvent(const std::string& source, const std::string& name, const std::vector<Parameter>& parameters);
bool SetUserProperty(const std::string& source, const std::string& name, const std::string& value);
// The lines since Configure (events and properties in order).
const std::vector<std::string>& Recorded();
} // namespace event_tracking
