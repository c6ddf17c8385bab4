// Log listeners: print callbacks that are offered every emitted entry as (console kind, format,
// arguments). The list exists only once a listener is added; CleanupLogging destroys it.
#pragma once
#include <cstdarg>

struct LogEntry;
enum LogType : int;

typedef void (*LogListener)(int kind, const char* format, va_list args);

enum { kMaxLogListeners = 16 };

// False (with an error report) when the list is full or cannot be allocated; adding a listener
// that is present already does nothing and answers true.
bool AddLogListener(LogListener listener);
void RemoveLogListener(LogListener listener);

// Emission's step for the listeners: "%s (Error: %d)\n\n" with the message and error number,
// else for assertions "%s\n\n" with "Assertion failed: " + message + "\n" + stripped trace
// (assert kind), else "%s\n\n" with the message.
void OfferLogEntryToListeners(const LogEntry& entry, LogType type);
