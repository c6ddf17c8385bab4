#include "Libraries/libcorvan/os/OsLock.h"

namespace corvan::os
{
OsLock::OsLock() : m_Mutex(new pthread_mutex_t)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(m_Mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

OsLock::~OsLock()
{
    pthread_mutex_destroy(m_Mutex);
    delete m_Mutex;
}

void OsLock::Lock()
{
    pthread_mutex_lock(m_Mutex);
}

void OsLock::Unlock()
{
    pthread_mutex_unlock(m_Mutex);
}
} // namespace corvan::os
