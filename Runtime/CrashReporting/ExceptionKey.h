// The key of one distinct exception: hashes of the start of its message and of its stack trace.
#pragma once
#include <cstddef>
#include <cstdint>

// The hashes cover fewer bytes than a report keeps of the stack trace: repeats stay cheap however long the trace.
enum : size_t
{
    kExceptionKeyMessageBytes = 255,
    kExceptionKeyStackBytes = 4096,
};

struct ExceptionKey
{
    uint64_t messageHash;
    uint64_t stackHash;

    bool operator<(const ExceptionKey& other) const
    {
        return messageHash != other.messageHash ? messageHash < other.messageHash : stackHash < other.stackHash;
    }
    bool operator==(const ExceptionKey& other) const = default;
};

ExceptionKey MakeExceptionKey(const char* message, size_t messageLength, const char* stackTrace, size_t stackLength);
