// The runtime's process-wide settings that the engine sets before start-up: the configuration directory, the
// framework version the class library builds its machine configuration path from, and the unhandled-exception policy.
#pragma once

#include <cstdint>
#include <string>

namespace corvan::vm
{
void SetConfigDirectory(const char* path);
// The directory set, or the data directory followed by "/etc" while none is set.
std::string GetConfigDirectory();

void SetFrameworkVersion(const char* version);
std::string GetFrameworkVersion();

// Kept for the engine; nothing in the runtime depends on the value.
void SetUnhandledExceptionPolicy(int32_t policy);
int32_t GetUnhandledExceptionPolicy();
} // namespace corvan::vm
