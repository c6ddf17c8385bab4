/*
 * Makes the process's one manager on first use and frees it on request, both under one lock.
 * Instance allocates it and runs Initialize, which creates and indexes the default cache; Destroy
 * deletes it, and the destructor releases the caches.
 */
#include "Runtime/VirtualFileSystem/ContentCachingManager.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/VirtualFileSystem/ContentCache.h"
#include <cstdint>

namespace
{
ContentCachingManager* gManager = nullptr;

// A function-local static is built at the first lock, whatever the order of static initialisation.
RecursiveMutex& ManagerMutex()
{
    static RecursiveMutex mutex;
    return mutex;
}
}  // namespace

ContentCachingManager::ContentCachingManager() : m_Caches(kMemDynamicArray) {}

ContentCachingManager::~ContentCachingManager()
{
    ReleaseCaches();
}

ContentCachingManager& ContentCachingManager::Instance()
{
    RecursiveMutex::AutoLock lock(ManagerMutex());
    if (gManager == nullptr)
    {
        gManager = VELMO_NEW(ContentCachingManager, kMemDefault)();
        gManager->Initialize();
    }
    return *gManager;
}

void ContentCachingManager::Destroy()
{
    RecursiveMutex::AutoLock lock(ManagerMutex());
    VELMO_DELETE(gManager, kMemDefault);
    gManager = nullptr;
}

void ContentCachingManager::ReleaseCaches()
{
    for (ContentCache* cache : m_Caches)
        cache->Release();
    m_Caches.clear();
    // Both pointers refer to entries of m_Caches without a reference of their own, so they must
    // not outlive the list.
    m_CurrentCache = nullptr;
    m_DefaultCache = nullptr;
}

void ContentCachingManager::Initialize()
{
    ReleaseCaches();
    const core::string name("Shared");
    ContentCache* cache = VELMO_NEW(ContentCache, kMemDefault)(name, ContentCachePath(name, false), INT64_MAX);
    m_Caches.push_back(cache);
    cache->StartIndexing(true);
    m_CurrentCache = cache;
    m_DefaultCache = cache;
    CleanTemporaryDownloads();
    m_Ready = true;
}
