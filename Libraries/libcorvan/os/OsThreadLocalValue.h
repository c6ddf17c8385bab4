// A thread-local value slot of the runtime (one POSIX key without destructor).
#pragma once

#include <pthread.h>

namespace corvan::os
{
class OsTlsSlot
{
public:
    OsTlsSlot();
    ~OsTlsSlot();
    OsTlsSlot(const OsTlsSlot&) = delete;
    OsTlsSlot& operator=(const OsTlsSlot&) = delete;

    int Set(void* value);      // 0, or 31 when the value cannot be stored
    int Get(void** value) const; // always 0
    bool IsValid() const { return m_Valid; }

private:
    pthread_key_t* m_Key;
    bool m_Valid;
};
} // namespace corvan::os
