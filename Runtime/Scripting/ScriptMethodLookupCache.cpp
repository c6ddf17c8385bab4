#include "Runtime/Scripting/ScriptMethodLookupCache.h"

#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/XxHash32.h"
#include "Runtime/Scripting/ScriptingMethodSearch.h"

#include <cstring>
#include <new>

namespace
{
const uint32_t kHashSeed = 0x8F37154B;
const size_t kMinimumBuckets = 32;

struct Bucket
{
    ScriptingClassPtr klass;
    uint32_t nameHash;   // with a null class: 0 empty, 1 deleted
    char* name;          // the name itself, compared on every hit
    ScriptingMethodPtr method;
};

struct Table
{
    Bucket* buckets = nullptr;
    size_t bucketCount = 0;
    size_t used = 0;
};

Table s_Table;

Bucket* AllocateBuckets(size_t count)
{
    Bucket* buckets = static_cast<Bucket*>(
        AllocateWithLabel(count * sizeof(Bucket), alignof(Bucket), kMemLazyScriptCache, kAllocateOptionNone, __FILE__, __LINE__));
    for (size_t i = 0; i < count; ++i)
        buckets[i] = Bucket{nullptr, 0, nullptr, nullptr};
    return buckets;
}

uint32_t BucketHash(ScriptingClassPtr klass, uint32_t nameHash)
{
    struct
    {
        ScriptingClassPtr klass;
        uint32_t nameHash;
        uint32_t padding;
    } key{klass, nameHash, 0};
    return ComputeXxHash32(&key, sizeof(key), kHashSeed);
}

// The bucket of the key, or the first free one on its probe path (steps of 1, 2, 3 ...).
Bucket* Probe(Bucket* buckets, size_t count, ScriptingClassPtr klass, uint32_t nameHash, const char* name)
{
    const size_t mask = count - 1;
    size_t index = BucketHash(klass, nameHash) & mask;
    Bucket* firstDeleted = nullptr;
    for (size_t step = 1;; ++step)
    {
        Bucket& bucket = buckets[index];
        if (bucket.klass == nullptr)
        {
            if (bucket.nameHash == 0)
                return firstDeleted != nullptr ? firstDeleted : &bucket;
            if (firstDeleted == nullptr)
                firstDeleted = &bucket;
        }
        else if (bucket.klass == klass && bucket.nameHash == nameHash && strcmp(bucket.name, name) == 0)
            return &bucket;
        index = (index + step) & mask;
    }
}

void FreeNames(Bucket* buckets, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (buckets[i].klass != nullptr)
            FreeWithLabel(buckets[i].name, kMemLazyScriptCache);
    }
}

void Rehash(size_t newCount)
{
    Bucket* buckets = AllocateBuckets(newCount);
    for (size_t i = 0; i < s_Table.bucketCount; ++i)
    {
        const Bucket& old = s_Table.buckets[i];
        if (old.klass != nullptr)
            *Probe(buckets, newCount, old.klass, old.nameHash, old.name) = old;
    }
    if (s_Table.buckets != nullptr)
        FreeWithLabel(s_Table.buckets, kMemLazyScriptCache);
    s_Table.buckets = buckets;
    s_Table.bucketCount = newCount;
}

void EnsureTable()
{
    if (s_Table.buckets == nullptr)
    {
        s_Table.buckets = AllocateBuckets(kMinimumBuckets);
        s_Table.bucketCount = kMinimumBuckets;
        s_Table.used = 0;
    }
}
} // namespace

uint32_t ScriptMethodNameHash(const char* name)
{
    return ComputeXxHash32(name, strlen(name), kHashSeed);
}

ScriptingMethodPtr FindScriptMethodCached(ScriptingClassPtr klass, const char* name)
{
    if (klass == nullptr || name == nullptr)
        return nullptr;
    EnsureTable();
    const uint32_t nameHash = ScriptMethodNameHash(name);
    Bucket* bucket = Probe(s_Table.buckets, s_Table.bucketCount, klass, nameHash, name);
    if (bucket->klass != nullptr)
        return bucket->method;

    ScriptingMethodPtr method = FindManagedMethodFiltered(klass, name, -1, kMethodSearchInstanceOnly);
    if ((s_Table.used + 1) * 2 > s_Table.bucketCount)
    {
        Rehash(s_Table.bucketCount * 2);
        bucket = Probe(s_Table.buckets, s_Table.bucketCount, klass, nameHash, name);
    }
    const size_t length = strlen(name);
    char* copy = static_cast<char*>(AllocateWithLabel(length + 1, 1, kMemLazyScriptCache, kAllocateOptionNone, __FILE__, __LINE__));
    memcpy(copy, name, length + 1);
    *bucket = Bucket{klass, nameHash, copy, method};
    ++s_Table.used;
    return method;
}

void ClearScriptMethodLookupCache()
{
    DestroyScriptMethodLookupCache();
    EnsureTable();
}

void DestroyScriptMethodLookupCache()
{
    if (s_Table.buckets == nullptr)
        return;
    FreeNames(s_Table.buckets, s_Table.bucketCount);
    FreeWithLabel(s_Table.buckets, kMemLazyScriptCache);
    s_Table = Table();
}

size_t ScriptMethodLookupCacheBucketCount()
{
    return s_Table.bucketCount;
}

size_t ScriptMethodLookupCacheEntryCount()
{
    return s_Table.used;
}
