// The "key = value" files beside content sources (a texture's ".texture", a scene's ".settings"): '#' starts a
// comment, blank lines are skipped, spaces around key and value are dropped.
#pragma once
#include <functional>
#include <string>

// Calls take(key, value) for each line in order; a line without '=' or a false from take stops the read with
// "<path>:<line>: " plus the callback's message (or "cannot read" and the line) in error. A missing file reads as
// empty.
bool ReadSettingsLines(const std::string& path, const std::function<bool(const std::string& key, const std::string& value, std::string& message)>& take,
                       std::string& error);
