// Test helpers for the player: the object model with every native class registered, a clock the
// test sets by hand, and a time manager in its game-manager slot.
#pragma once
#include <string>
#include <vector>
#include "Runtime/BaseClasses/Tests/ObjectTestSupport.h"
#include "Runtime/Serialize/Tests/LogCapture.h"
#include "Runtime/Player/GameManagerAccess.h"
#include "Runtime/Player/RealtimeClock.h"
#include "Runtime/Player/TimeManager.h"

inline void EnsurePlayerTypesRegistered()
{
    EnsureNativeClassesRegistered();
}

// The realtime clock reads this value while a ManualClock lives.
class ManualClock
{
public:
    ManualClock()
    {
        s_Now = 100.0;
        SetRealtimeSource(&Now);
        RealtimeSinceFirstQuery();  // fixes the origin at 100 s
    }
    ~ManualClock() { SetRealtimeSource(nullptr); }
    void Advance(double seconds) { s_Now += seconds; }

private:
    static double Now() { return s_Now; }
    static inline double s_Now = 0.0;
};

// A time manager made through its class's factory and put into slot 7; removed and deleted at the end.
class ScopedTimeManager
{
public:
    explicit ScopedTimeManager(bool playing = true)
    {
        EnsurePlayerTypesRegistered();
        m_Manager = static_cast<TimeManager*>(Object::Produce(TimeManager::GetTypeRecordStatic(), 0, kMemDefault, ObjectCreationMode::Register));
        m_Manager->ResetTime(playing);
        SetGameManagerInSlot(kTimeManagerSlot, m_Manager);
    }
    ~ScopedTimeManager()
    {
        SetGameManagerInSlot(kTimeManagerSlot, nullptr);
        DeleteObjectNow(m_Manager);
    }
    TimeManager& operator*() { return *m_Manager; }
    TimeManager* operator->() { return m_Manager; }

private:
    TimeManager* m_Manager;
};

// An object's stream through its own transfer routine, and back.
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ObjectTransfer.h"
inline bool WriteObjectBytes(Object& object, dynamic_array<uint8_t>& bytes)
{
    bytes.clear_elements();
    MemoryCacheWriter cache(bytes);
    return WriteObjectToCache(object, cache, 0) >= 0;
}
inline bool ReadObjectBytes(Object& object, const dynamic_array<uint8_t>& bytes, uint32_t flags = 0)
{
    MemoryCacheReader cache(bytes);
    return ReadObjectFromCache(object, cache, 0, bytes.size(), flags, kMemDefault);
}
