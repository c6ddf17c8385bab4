// Thread names: the OS accepts 15 bytes (+NUL), the engine keeps the full name.
#pragma once
#include <cstddef>

enum { kPlatformThreadNameMaxLength = 15 };

// Copies at most kPlatformThreadNameMaxLength bytes of name into out (NUL-terminated),
// never splitting a UTF-8 sequence. Returns the number of bytes kept.
size_t CutThreadNameForPlatform(const char* name, char (&out)[kPlatformThreadNameMaxLength + 1]);

// Names the calling thread: the OS gets the cut name (when the platform offers the call),
// the engine remembers the full one. The text is not copied and must outlive the thread.
void SetCurrentThreadName(const char* name);
// The full engine name of the calling thread, or null when it has none.
const char* GetCurrentThreadName();
