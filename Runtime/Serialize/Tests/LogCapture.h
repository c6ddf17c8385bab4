// Test helpers of the serialization tests: the log capture, and the message a corrupted file reports.
#pragma once
#include <string>
#include "Runtime/Foundation/Threads/Tests/LogCapture.h"

inline std::string CorruptionMessage(const char* path)
{
    return std::string("The file '") + path + "' is corrupted! Remove it and launch velmo again!\n[Position out of bounds!]";
}
