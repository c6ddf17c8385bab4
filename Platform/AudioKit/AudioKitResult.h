// The kit's result codes: callers test 0 (success), 10 (no free channel), 25 (format not supported), 54 (not
// ready, try again later) and 60 (the output did not start); every other code is only reported.
#pragma once

namespace AudioKit
{
enum Result : int
{
    kOk = 0,
    kErrChannelAlloc = 10,
    kErrFileBad = 19,
    kErrFileCouldNotSeek = 20,
    kErrFileEndOfData = 21,
    kErrFileEof = 22,  // a user file read reached the end of what it has
    kErrFileNotFound = 23,
    kErrFormat = 25,
    kErrInvalidHandle = 30,
    kErrInvalidParam = 31,
    kErrInitialized = 33,  // the kit's memory is in use and cannot change hands
    kErrPluginHandle = 36,  // a unit callback found no state of its own
    kErrUnsupported = 37,
    kErrMemory = 43,
    kErrNotReady = 54,
    kErrOutputInit = 60,
    kErrPlugin = 80,  // a plug-in's callback failed
    kErrUninitialized = 93,
    kResultCount = 96
};

// The text of a result: 0 "No errors.", anything unknown "Unknown error.".
const char* ErrorString(int result);

// The kit's getters: the value through a pointer the caller must give.
template<class T, class V>
Result WriteAnswer(T* out, V value)
{
    if (out == nullptr)
        return kErrInvalidParam;
    *out = static_cast<T>(value);
    return kOk;
}
}  // namespace AudioKit
