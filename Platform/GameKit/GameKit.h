// The host layers' record writing: a JSON string literal and a line appended whole to a file under an absolute
// folder (the kit's score store, the ad, social-network, event-tracking and presenter layers' records).
#pragma once

#include "Platform/Host/HostJsonString.h"

#include <string>

namespace game_kit
{
// The host layers' one JSON string literal writer (the records' texts).
using host_json::JsonString;
// Appends the line and a line feed in one write to "<root>/<folder>/<file>", creating the folders; false (with
// `error`) when it cannot, and when `root` is empty or relative (a missing root must never become "/<folder>").
bool AppendLine(const std::string& root, const std::string& folder, const std::string& file, const std::string& line,
                std::string& error);
} // namespace game_kit
