#include "Runtime/BaseClasses/ObjectEventList.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/FixedBlockPool.h"

namespace
{
FixedBlockPool* s_EventManager = nullptr;
int32_t s_LiveEntries = 0;

// A walk that is still running (a nested one, say) may hold more than one pin on an entry that has
// left the list; clearing the callback tells every walk not to call it.
inline void UnlinkedFromList(EventEntry* entry)
{
    entry->callback = nullptr;
}

// Walks hold at most this many entries on the stack; longer lists take a temporary block.
enum { kInlineSnapshotEntries = 16 };
}  // namespace

void CreateEventManager()
{
    if (s_EventManager == nullptr)
        s_EventManager = VELMO_NEW(FixedBlockPool, kMemManager)(kMemManager, false, "EventManager", 32, 4096, 16);
}

void DestroyEventManager()
{
    VELMO_DELETE(s_EventManager, kMemManager);
    s_EventManager = nullptr;
    s_LiveEntries = 0;
}

int32_t GetLiveEventEntryCount()
{
    return s_LiveEntries;
}

void ReleaseEventEntry(EventEntry* entry)
{
    if (entry->pinCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    entry->~EventEntry();
    if (s_EventManager != nullptr)
        s_EventManager->Free(entry);
    --s_LiveEntries;
}

void Object::AddEvent(Object* object, ObjectEventCallback callback, void* userData)
{
    if (object == nullptr || callback == nullptr)
        return;
    if (s_EventManager == nullptr)
    {
        VELMO_LOG_ERROR("Object event listener added before the object module was initialized.");
        return;
    }
    void* block = s_EventManager->Allocate();
    if (block == nullptr)
        return;
    EventEntry* entry = new (block) EventEntry;
    entry->userData = userData;
    entry->callback = callback;
    entry->pinCount.store(1, std::memory_order_relaxed);
    entry->next = object->m_EventList;
    object->m_EventList = entry;
    ++s_LiveEntries;
}

void Object::RemoveEvent(Object* object, ObjectEventCallback callback, void* userData)
{
    if (object == nullptr)
        return;
    for (EventEntry** link = &object->m_EventList; *link != nullptr; link = &(*link)->next)
    {
        EventEntry* entry = *link;
        if (entry->callback == callback && entry->userData == userData)
        {
            *link = entry->next;
            UnlinkedFromList(entry);
            ReleaseEventEntry(entry);
            return;
        }
    }
}

bool Object::HasEvent(const Object* object, ObjectEventCallback callback, void* userData)
{
    if (object == nullptr)
        return false;
    for (const EventEntry* entry = object->m_EventList; entry != nullptr; entry = entry->next)
        if (entry->callback == callback && entry->userData == userData)
            return true;
    return false;
}

void Object::NotifyEventListeners(Object* object, int eventNumber)
{
    if (object == nullptr || object->m_EventList == nullptr)
        return;

    // Pin the entries and remember them: callbacks may unlink any entry (their own or a later
    // one), and a removed entry's next pointer no longer leads through the list. Walking the
    // remembered entries calls each one still in the list exactly once and releases every pin,
    // so removed entries are freed here; entries added meanwhile wait for the next walk.
    size_t count = 0;
    for (EventEntry* entry = object->m_EventList; entry != nullptr; entry = entry->next)
        ++count;

    // Holds the pins; whatever a callback does (even unwinding), every pin is released once.
    struct Snapshot
    {
        EventEntry* inlineEntries[kInlineSnapshotEntries];
        EventEntry** entries = inlineEntries;
        size_t count = 0;
        size_t next = 0;
        ~Snapshot()
        {
            for (; next < count; ++next)
                ReleaseEventEntry(entries[next]);
            if (entries != inlineEntries)
                VELMO_FREE(kMemTempAlloc, entries);
        }
    } snapshot;
    if (count > kInlineSnapshotEntries)
        snapshot.entries = static_cast<EventEntry**>(VELMO_MALLOC(kMemTempAlloc, count * sizeof(EventEntry*)));

    for (EventEntry* entry = object->m_EventList; entry != nullptr; entry = entry->next)
    {
        entry->pinCount.fetch_add(1, std::memory_order_relaxed);
        snapshot.entries[snapshot.count++] = entry;
    }

    while (snapshot.next < snapshot.count)
    {
        EventEntry* entry = snapshot.entries[snapshot.next++];
        struct ReleaseAfterCall
        {
            EventEntry* entry;
            ~ReleaseAfterCall() { ReleaseEventEntry(entry); }
        } release{entry};
        if (entry->pinCount.load(std::memory_order_acquire) > 1 && entry->callback != nullptr)
            entry->callback(entry->userData, object, eventNumber);
    }
}

void Object::InvokeAndClearEventList()
{
    if (m_EventList == nullptr)
        return;
    NotifyEventListeners(this, kObjectEventWillDestroy);
    EventEntry* entry = m_EventList;
    m_EventList = nullptr;
    while (entry != nullptr)
    {
        EventEntry* next = entry->next;
        UnlinkedFromList(entry);
        ReleaseEventEntry(entry);
        entry = next;
    }
}
