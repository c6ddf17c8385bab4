#include "Libraries/libcorvan/vm/CodeSymbolLookup.h"

#include "Libraries/libcorvan/os/OsLock.h"

#include <dlfcn.h>
#include <link.h>

#include <unordered_map>

namespace corvan::vm
{
namespace
{
// Enough for every call site a program's traces pass through; past it the memory is given back and filling starts
// again, so a long run never grows without bound.
constexpr size_t kMostKept = 1 << 16;

struct KeptSymbols
{
    os::OsLock lock;
    std::unordered_map<uintptr_t, CodeSymbol> byAddress;
    const void* ownObject = nullptr;
};

KeptSymbols& Kept()
{
    // Never destroyed: traces may be taken while the program's statics are torn down.
    static KeptSymbols* kept = [] {
        auto* made = new KeptSymbols();
        Dl_info info{};
        if (dladdr(reinterpret_cast<void*>(&LookUpCodeSymbol), &info) != 0)
            made->ownObject = info.dli_fbase;
        return made;
    }();
    return *kept;
}
} // namespace

CodeSymbol LookUpCodeSymbol(uintptr_t address)
{
    KeptSymbols& kept = Kept();
    {
        os::OsLock::AutoLock lock(kept.lock);
        const auto found = kept.byAddress.find(address);
        if (found != kept.byAddress.end())
            return found->second;
    }
    CodeSymbol symbol;
    Dl_info info{};
    void* entry = nullptr;
    if (dladdr1(reinterpret_cast<void*>(address), &info, &entry, RTLD_DL_SYMENT) == 0)
        return symbol;
    symbol.inObject = true;
    symbol.start = reinterpret_cast<uint64_t>(info.dli_saddr);
    if (info.dli_saddr != nullptr && entry != nullptr)
        symbol.size = static_cast<const ElfW(Sym)*>(entry)->st_size;
    if (kept.ownObject != nullptr && info.dli_fbase == kept.ownObject)
    {
        os::OsLock::AutoLock lock(kept.lock);
        if (kept.byAddress.size() >= kMostKept)
            kept.byAddress = {};
        kept.byAddress.emplace(address, symbol);
    }
    return symbol;
}
} // namespace corvan::vm
