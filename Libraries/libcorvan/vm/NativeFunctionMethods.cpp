/*
 * Keeps a process-wide map from native function pointers to method records behind one lock.
 * NativeFunctionMethod looks the pointer up, builds a record outside the lock on a miss and then
 * offers it to the map. Look-up and insertion lock separately, so two threads may both build a
 * record; the insertion decides which one both of them return.
 */
#include "Libraries/libcorvan/vm/NativeFunctionMethods.h"

#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/utils/MemoryHooks.h"
#include "Libraries/libcorvan/vm/Exceptions.h"

#include <map>

namespace corvan::vm
{
namespace
{
struct NativeFunctionMethodCache
{
    os::OsLock lock;
    std::map<CorvanMethodPointer, const VmMethodRecord*> methods;
};

NativeFunctionMethodCache& Cache()
{
    // Never destroyed: delegates made from native functions may be invoked while the process exits.
    static NativeFunctionMethodCache* cache = new NativeFunctionMethodCache();
    return *cache;
}
} // namespace

const VmMethodRecord* LookupNativeFunctionMethod(CorvanMethodPointer function)
{
    NativeFunctionMethodCache& cache = Cache();
    os::OsLock::AutoLock lock(cache.lock);
    auto found = cache.methods.find(function);
    return found != cache.methods.end() ? found->second : nullptr;
}

const VmMethodRecord* AddNativeFunctionMethod(CorvanMethodPointer function, const VmMethodRecord* method)
{
    NativeFunctionMethodCache& cache = Cache();
    os::OsLock::AutoLock lock(cache.lock);
    // emplace leaves an existing entry alone, and `first` points at the entry in either case, so
    // the caller learns which record won.
    return cache.methods.emplace(function, method).first->second;
}

const VmMethodRecord* NativeFunctionMethod(CorvanMethodPointer function)
{
    if (const VmMethodRecord* method = LookupNativeFunctionMethod(function))
        return method;
    // Zero-filled, so `call_entry` is null and a parameterless call goes directly to `code`.
    auto* method = static_cast<VmMethodRecord*>(utils::HookCalloc(1, sizeof(VmMethodRecord)));
    if (method == nullptr)
        RaiseOutOfMemoryException();
    // Set before the insertion, because other threads can read the record once it is in the map.
    method->code = function;
    const VmMethodRecord* kept = AddNativeFunctionMethod(function, method);
    // Another thread made one first; ours was never published.
    if (kept != method)
        utils::HookFree(method);
    return kept;
}
} // namespace corvan::vm
