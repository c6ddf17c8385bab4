// In place of the remote-configuration client: defaults from a JSON document in the bundle, a fetch over HTTP from
// the address in the host settings (loopback only) whose task is done on a later frame, an activation that swaps the
// fetched values in, and reads that give a value with its source. Values are JSON strings, numbers or booleans under
// their keys in one object; anything else is refused with a log line and the values are kept as they were.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace remote_config
{
// 0: the client has no value; 1: a registered default; 2: a fetched and activated value.
enum class ValueSource : int32_t
{
    kNone = 0,
    kDefault = 1,
    kRemote = 2,
};

struct ConfigValue
{
    std::string text;  // the value as text ("true", "12", "0.5", the string itself)
    ValueSource source = ValueSource::kNone;
    bool AsBool() const;
    int64_t AsLong() const;  // 0 for a text that is no whole number
    double AsDouble() const; // 0 for a text that is no number
};

struct RemoteConfigSettings
{
    std::string defaultsPath;  // the bundle's document; empty: no defaults
    std::string address;       // "http://127.0.0.1:<port>/<path>" (or localhost); empty: fetches fail
};

class FetchTask
{
public:
    bool IsDone() const { return m_Done; }
    bool Succeeded() const { return m_Succeeded; }

private:
    friend struct Client;
    bool m_Done = false;
    bool m_Succeeded = false;
};

// Replaces the settings and every value; false (logged, no defaults) when the defaults cannot be read.
bool Configure(const RemoteConfigSettings& settings);
// Starts a fetch; its task is done at an Update after the answer has come.
std::shared_ptr<const FetchTask> Fetch();
// The frame's step: finished fetches become done, their values waiting for Activate.
void Update();
// Swaps the fetched values in; false when nothing was fetched since the last activation.
bool Activate();
ConfigValue GetValue(const std::string& key);
// Blocks until every fetch started has its answer (tests and shutdown); Update still makes them done.
void WaitForFetches();

// The values of a JSON document; false with `error` for anything but an object of strings, numbers and booleans.
bool ParseValues(const std::string& json, std::map<std::string, std::string>& values, std::string& error);
} // namespace remote_config
