// Object event lists: listeners {callback, user data} on one object, newest first, that hear the
// object's deletion (event 2) and the events its class sends. Entries come from the process-wide
// "EventManager" pool and are pinned while a walk holds them, so a listener may be removed (by
// itself or by another listener) while the list is being walked.
//
// Lists are used on the main thread; only the pin counts are atomic.
#pragma once
#include <atomic>
#include <cstdint>

class Object;

typedef void (*ObjectEventCallback)(void* userData, Object* object, int eventNumber);

enum : int
{
    kObjectEventWillDestroy = 2
};

// One 32-byte pool block.
struct EventEntry
{
    void* userData;
    EventEntry* next;
    ObjectEventCallback callback;
    // 1 while the entry is in a list, +1 for every walk that holds it.
    std::atomic<int32_t> pinCount;
};
static_assert(sizeof(EventEntry) == 32, "event entries are 32-byte pool blocks");

// Drops one pin; at zero the block goes back to the pool.
void ReleaseEventEntry(EventEntry* entry);

// The pool's lifetime, tied to the object module's start-up and clean-up.
void CreateEventManager();
void DestroyEventManager();
// Blocks handed out and not yet returned (0 while no pool exists).
int32_t GetLiveEventEntryCount();
