// Wait handles that the class library's wait-handle, mutex and event objects own.
#pragma once

#include "Libraries/libcorvan/os/OsEvent.h"
#include "Libraries/libcorvan/os/OsMutex.h"
#include "Libraries/libcorvan/utils/NonCopyable.h"

#include <cstdint>

namespace corvan::os
{
class Handle : public utils::NonCopyable
{
public:
    virtual ~Handle() = default;
    virtual bool Wait() = 0;                  // without limit, interruptible
    virtual bool Wait(uint32_t timeoutMs) = 0; // interruptible
    virtual void Signal() = 0;
};

class MutexHandle final : public Handle
{
public:
    explicit MutexHandle(OsMutex* mutex) : m_Mutex(mutex) {}
    ~MutexHandle() override { delete m_Mutex; }
    bool Wait() override;
    bool Wait(uint32_t timeoutMs) override;
    void Signal() override;
    OsMutex* Get() const { return m_Mutex; }

private:
    OsMutex* m_Mutex;
};

class EventHandle final : public Handle
{
public:
    explicit EventHandle(OsEvent* event) : m_Event(event) {}
    ~EventHandle() override { delete m_Event; }
    bool Wait() override;
    bool Wait(uint32_t timeoutMs) override; // true unless the wait timed out
    void Signal() override;
    OsEvent* Get() const { return m_Event; }

private:
    OsEvent* m_Event;
};
} // namespace corvan::os
