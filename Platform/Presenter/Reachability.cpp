/*
 * Answers reachability questions from one shared set of flags instead of asking the network.
 * Configure replaces the set, and ReadSettings fills a settings object that the caller then has to
 * pass to Configure.
 */
#include "Platform/Presenter/Reachability.h"

#include "Platform/Host/HostKeyValueFile.h"

#include <charconv>

namespace reachability
{
namespace
{
ReachabilitySettings& Current()
{
    static ReachabilitySettings settings;
    return settings;
}
} // namespace

void Configure(const ReachabilitySettings& settings) { Current() = settings; }

uint32_t CurrentFlags() { return Current().flags; }

int32_t NetworkStatusForFlags(uint32_t flags)
{
    if ((flags & kFlagReachable) == 0)
        return 0;
    int32_t status = 0;
    // Each test below can only raise the status. Reachable, connection required and on demand (2 +
    // 4 + 32 = 38) fails here but gives 1 at the next test; adding intervention required (54)
    // leaves 0.
    if ((flags & kFlagConnectionRequired) == 0)
        status = 1;
    if ((flags & (kFlagConnectionOnDemand | kFlagConnectionOnTraffic)) != 0 && (flags & kFlagInterventionRequired) == 0)
        status = 1;
    if ((flags & kFlagIsWWAN) != 0)
        status = 1;
    return status;
}

int32_t LocalWiFiStatusForFlags(uint32_t flags) { return (flags & kFlagReachable) != 0 && (flags & kFlagIsDirect) != 0 ? 1 : 0; }

int32_t CurrentReachabilityStatus() { return NetworkStatusForFlags(CurrentFlags()); }

bool ReadSettings(const HostKeyValueFile& file, ReachabilitySettings& settings, std::string& error)
{
    ReachabilitySettings read = settings;
    if (const std::string* reachable = file.Find("reachable"))
    {
        if (*reachable != "true" && *reachable != "false")
        {
            error = "reachable must be true or false, not '" + *reachable + "'";
            return false;
        }
        read.flags = *reachable == "true" ? static_cast<uint32_t>(kFlagReachable) : 0u;
    }
    // Read second, so it wins when both keys are present.
    if (const std::string* flags = file.Find("reachabilityFlags"))
    {
        uint32_t value = 0;
        const auto [end, problem] = std::from_chars(flags->data(), flags->data() + flags->size(), value);
        // from_chars stops at the first character it cannot use, so the end check refuses "2x";
        // 4294967296 is refused as out of range.
        if (flags->empty() || problem != std::errc() || end != flags->data() + flags->size())
        {
            error = "reachabilityFlags must be a whole number of 32 bits, not '" + *flags + "'";
            return false;
        }
        read.flags = value;
    }
    settings = read;
    return true;
}
} // namespace reachability
