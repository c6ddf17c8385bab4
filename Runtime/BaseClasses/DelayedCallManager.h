// DelayedCallManager: runs a callback for an object later — after a delay, not before a given
// frame, repeatedly at a rate, or at one point of the frame. Records are bound to an object by
// instance identifier: when it is gone by the time the call is due, only the record's clean-up
// runs. A pass walks only the due prefix of the queue; callbacks may schedule and cancel during a
// pass (new records wait for a later pass). Game-manager slot 8; main thread only.
#pragma once
#include <cstdint>
#include <set>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Foundation/Utilities/StlAllocator.h"

enum DelayedCallMode : int32_t
{
    kRunInFixedStep = 1,
    kRunInFrame = 2,
    kRunEarly = 4,
    kNotThisFrame = 8,
    kRunAfterSceneLoad = 16,
    kRunAtEndOfFrame = 32,
    kRunOnClear = 64
};

// 1: the record runs its clean-up now; anything else: the callback took over the user data.
typedef int32_t (*DelayedCallback)(Object* object, void* userData);
typedef void (*DelayedCallCleanup)(void* userData);
// Non-zero when the record's user data matches.
typedef int32_t (*DelayedCallMatch)(void* userData, void* matchData);

struct DelayedCallRecord
{
    double dueTime;
    int32_t notBeforeFrame;
    float repeatRate;
    bool repeating;
    void* userData;
    DelayedCallback callback;
    DelayedCallCleanup cleanup;
    int32_t objectInstanceID;
    int32_t mode;
    int32_t passStamp;
};

class DelayedCallManager : public GlobalGameManager
{
    VELMO_NATIVE_CLASS(DelayedCallManager)

    DelayedCallManager(MemoryLabel label, ObjectCreationMode mode);
    ~DelayedCallManager() override;
    // ClearAll, then the game-manager version.
    void ReleaseBeforeDestroy() override;

    void Schedule(DelayedCallback callback, int32_t objectInstanceID, void* userData, DelayedCallCleanup cleanup,
                  int32_t mode, float delay, float repeatRate);
    void Cancel(int32_t objectInstanceID, DelayedCallback callback, DelayedCallMatch match, void* matchData);
    void CancelEither(int32_t objectInstanceID, DelayedCallback callbackA, DelayedCallback callbackB);
    bool HasPending(int32_t objectInstanceID, DelayedCallback callback, DelayedCallMatch match, void* matchData) const;
    virtual void RunPass(int32_t mask);
    void ClearAll();

    size_t GetRecordCount() const { return m_Queue.size(); }

private:
    struct ByDueTime
    {
        bool operator()(const DelayedCallRecord& a, const DelayedCallRecord& b) const { return a.dueTime < b.dueTime; }
    };
    // Equal due times keep their scheduling order (a multiset inserts after its equals).
    typedef std::multiset<DelayedCallRecord, ByDueTime, stl_allocator<DelayedCallRecord, kMemManager>> Queue;

    // Erases one record, first moving a running pass's next position past it.
    Queue::iterator EraseRecord(Queue::iterator it);
    template<class Predicate>
    void CancelWhere(int32_t objectInstanceID, Predicate matches);

    Queue m_Queue;
    Queue::iterator m_Next;
    int32_t m_PassCounter;
};

// The manager in game-manager slot 8 (null when not loaded).
DelayedCallManager* DelayedCallManagerInstance();
// Destroys the object with every check after the delay; still done when the manager is cleared.
void DestroyObjectDelayed(Object* object, float delay);
