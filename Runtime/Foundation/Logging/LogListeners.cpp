/*
 * Hands each emitted log entry to a fixed-capacity array of callbacks, called in the order they
 * were added. The array is one heap block that the first registration creates and CleanupLogging
 * detaches and frees, so a null pointer means no listeners, and adding one after cleanup starts a
 * new list. Emission picks one of three text shapes from the entry's error number and type, and
 * passes format and arguments on so that each callback does its own formatting.
 */
#include "Runtime/Foundation/Logging/LogListeners.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Logging/LogTextJoin.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include <atomic>

namespace
{
struct LogListenerList
{
    LogListener listeners[kMaxLogListeners];
    int count;
};

// Null until the first listener is added, so emission without listeners touches no heap memory.
constinit std::atomic<LogListenerList*> s_LogListeners{nullptr};

void CallListeners(const LogListenerList& list, int kind, const char* format, ...)
{
    // Each listener consumes its own argument list.
    for (int i = 0; i < list.count; ++i)
    {
        va_list args;
        va_start(args, format);
        list.listeners[i](kind, format, args);
        va_end(args);
    }
}
}

bool AddLogListener(LogListener listener)
{
    if (listener == nullptr)
        return false;
    LogListenerList* list = s_LogListeners.load(std::memory_order_acquire);
    if (list == nullptr)
    {
        list = static_cast<LogListenerList*>(VELMO_MALLOC_NULL(kMemLog, sizeof(LogListenerList)));
        if (list == nullptr)
        {
            VELMO_LOG_ERROR("The log-listener list could not be allocated.");
            return false;
        }
        // The block comes from malloc-style memory with no constructor run, so the count must be
        // set before the pointer is published. Slots at or beyond count stay uninitialised.
        list->count = 0;
        s_LogListeners.store(list, std::memory_order_release);
    }
    // Duplicates are looked for before the capacity check, so adding a present listener to a full
    // list still answers true.
    for (int i = 0; i < list->count; ++i)
    {
        if (list->listeners[i] == listener)
            return true;
    }
    if (list->count >= kMaxLogListeners)
    {
        VELMO_LOG_ERROR_FORMAT("Log listener registration failed: the list holds %d listeners already.", kMaxLogListeners);
        return false;
    }
    list->listeners[list->count++] = listener;
    return true;
}

void RemoveLogListener(LogListener listener)
{
    LogListenerList* list = s_LogListeners.load(std::memory_order_acquire);
    if (list == nullptr)
        return;
    for (int i = 0; i < list->count; ++i)
    {
        if (list->listeners[i] == listener)
        {
            // Closes the gap without changing the calling order: removing B from A, B, C leaves A,
            // C.
            for (int j = i + 1; j < list->count; ++j)
                list->listeners[j - 1] = list->listeners[j];
            --list->count;
            return;
        }
    }
}

void OfferLogEntryToListeners(const LogEntry& entry, LogType type)
{
    const LogListenerList* list = s_LogListeners.load(std::memory_order_acquire);
    if (list == nullptr || list->count == 0)
        return;
    const int kind = ConsoleKindFromMode(entry.mode);
    // The error number outranks the type: an assertion with error number 5 goes out as "text
    // (Error: 5)".
    if (entry.errorNum != 0)
    {
        CallListeners(*list, kind, "%s (Error: %d)\n\n", entry.message, static_cast<int>(entry.errorNum));
    }
    else if (type == LogType_Assert)
    {
        // The fixed parts take 19 characters, so message and trace fit up to 1004 together. Beyond
        // that the split format yields the same text.
        LogTextJoin<1024> text("Assertion failed: ", entry.message, "\n", entry.strippedStacktrace);
        if (text.Fits())
            CallListeners(*list, kConsoleKindAssert, "%s\n\n", text.c_str());
        else
            CallListeners(*list, kConsoleKindAssert, "Assertion failed: %s\n%s\n\n", entry.message, entry.strippedStacktrace);
    }
    else
    {
        CallListeners(*list, kind, "%s\n\n", entry.message);
    }
}

void CleanupLogging()
{
    // Swapping in null first makes a second call find nothing to free.
    LogListenerList* list = s_LogListeners.exchange(nullptr, std::memory_order_acq_rel);
    if (list != nullptr)
        VELMO_FREE(kMemLog, list);
}
