// The lazy (class, method name) -> method cache behind the call-by-name operations: an open-addressing table keyed
// by the class and the name's 32-bit hash, which also keeps the name, so two names of one hash never share an entry.
// Misses are remembered. Main thread.
#pragma once
#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstddef>
#include <cstdint>

// The method of that name on the class or its bases (any parameter count), or null; the first search per
// (class, name) walks the class, later ones are one probe.
ScriptingMethodPtr FindScriptMethodCached(ScriptingClassPtr klass, const char* name);
// Back to 32 empty buckets (after assemblies change).
void ClearScriptMethodLookupCache();
// Frees the table (shutdown); the next lookup makes it again.
void DestroyScriptMethodLookupCache();

size_t ScriptMethodLookupCacheBucketCount();
size_t ScriptMethodLookupCacheEntryCount();
// The name hash of the cache's keys (exposed so tests can find names of one hash).
uint32_t ScriptMethodNameHash(const char* name);
