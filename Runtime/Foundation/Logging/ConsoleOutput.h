// Console output: standard output, or the handler the app shell installs in front of it.
#pragma once
#include <cstdarg>

// Receives every console write with its kind (ConsoleKind). Answering false ends the write there;
// answering true lets the text go to standard output as well.
typedef bool (*ConsoleOutputHandler)(int kind, const char* format, va_list args);

// Installed during start-up on the main thread; null removes the handler.
void SetConsoleOutputHandler(ConsoleOutputHandler handler);
ConsoleOutputHandler GetConsoleOutputHandler();

// Offers the text to the handler, then (no handler, or it answered true) writes it to standard
// output and flushes. Allocates nothing.
void WriteConsoleOutput(int kind, const char* format, va_list args);

// printf-style console output of the plain kind.
void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Prints a long text through ConsolePrintf("%s\n", piece), one line at a time: leading line breaks
// and runs of line breaks between lines are skipped, lines longer than maxLineLength are cut into
// pieces of that length. maxLineLength -1 (or any value below 1) means 1023.
void PrintLongText(const char* text, int maxLineLength = -1);
