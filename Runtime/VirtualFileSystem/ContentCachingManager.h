// The process's content caches: the default "Shared" cache under the cache root, indexed in the background from the
// first use on; leftover downloads are cleaned then too.
#pragma once
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class ContentCache;

class ContentCachingManager
{
public:
    static ContentCachingManager& Instance();
    // Releases every cache (their index threads stop); the next Instance starts afresh.
    static void Destroy();

    ContentCache* GetDefaultCache() { return m_DefaultCache; }
    ContentCache* GetCurrentCache() { return m_CurrentCache; }
    bool IsReady() const { return m_Ready; }

    // Public for the allocation macros only: the manager is made by Instance and freed by Destroy.
    ContentCachingManager();
    ~ContentCachingManager();

private:
    void Initialize();
    void ReleaseCaches();

    dynamic_array<ContentCache*> m_Caches;
    ContentCache* m_CurrentCache = nullptr;
    ContentCache* m_DefaultCache = nullptr;
    bool m_Ready = false;
};
