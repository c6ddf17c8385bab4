#include "Libraries/libcorvan/os/OsThreadLocalValue.h"

#include "Libraries/libcorvan/os/Win32ErrorCodes.h"

namespace corvan::os
{
OsTlsSlot::OsTlsSlot() : m_Key(new pthread_key_t), m_Valid(pthread_key_create(m_Key, nullptr) == 0)
{
}

OsTlsSlot::~OsTlsSlot()
{
    // Deleting the key returns it to the system; the process has only PTHREAD_KEYS_MAX of them.
    if (m_Valid)
        pthread_key_delete(*m_Key);
    delete m_Key;
}

int OsTlsSlot::Set(void* value)
{
    if (!m_Valid || pthread_setspecific(*m_Key, value) != 0)
        return ERROR_GEN_FAILURE;
    return 0;
}

int OsTlsSlot::Get(void** value) const
{
    *value = m_Valid ? pthread_getspecific(*m_Key) : nullptr;
    return 0;
}
} // namespace corvan::os
