#include "Libraries/libcorvan/vm/StackTrace.h"

#include "Libraries/libcorvan/os/OsEnvironment.h"
#include "Libraries/libcorvan/os/OsImage.h"
#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/utils/CommandLineArguments.h"
#include "Libraries/libcorvan/utils/PathNames.h"
#include "Libraries/libcorvan/vm/CodeSymbolLookup.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/FrameBuffer.h"
#include "Libraries/libcorvan/vm/GenericInstantiation.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/RegistrationRecords.h"
#include "Libraries/libcorvan/vm/SymbolMap.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace corvan::vm
{
namespace
{
constexpr uint64_t kLowBits = 3;

struct CodeTable
{
    std::vector<MethodCodeTableEntry> entries;
};

// Lookups read the table without a lock; a replaced table is kept (it is small and replaced only at start-up), so a
// lookup racing a hand-over never reads freed memory.
std::atomic<const CodeTable*> s_Table{nullptr};

struct LookupSetup
{
    os::OsLock lock;
    std::atomic<bool> ready{false};
    uintptr_t slide = 0;
    SymbolMapView map;
};

LookupSetup& Setup()
{
    static LookupSetup* setup = new LookupSetup();
    return *setup;
}

uint64_t Masked(uint64_t address)
{
    return address & ~kLowBits;
}

void SetUpLocked(LookupSetup& setup, const std::string* symbolMapPath)
{
    setup.slide = os::OsImage::GetImageBase();
    setup.map = SymbolMapView{};
    if (symbolMapPath != nullptr)
    {
        if (!symbolMapPath->empty())
            setup.map = MapSymbolMapFile(*symbolMapPath);
    }
    else
    {
        const std::string executable = os::OsEnvironment::GetExecutablePath();
        if (!executable.empty())
            setup.map = MapSymbolMapFile(utils::DirectoryName(executable) + "/" + kSymbolMapFileName);
        if (setup.map.count == 0)
            setup.map = MapSymbolMapFile(utils::GetDataDirectory() + "/" + kSymbolMapFileName);
    }
    setup.ready.store(true, std::memory_order_release);
}

LookupSetup& ReadySetup()
{
    LookupSetup& setup = Setup();
    if (!setup.ready.load(std::memory_order_acquire))
    {
        os::OsLock::AutoLock lock(setup.lock);
        if (!setup.ready.load(std::memory_order_relaxed))
            SetUpLocked(setup, nullptr);
    }
    return setup;
}

const VmMethodRecord* MethodOfEntry(const MethodCodeTableEntry& entry)
{
    if (entry.method_spec != 0)
        return GetInflatedMethod(GenericMethodForSpec(static_cast<int32_t>(entry.method_spec)));
    return MethodForDefinition(static_cast<int32_t>(entry.method_index));
}

// The first entry whose masked address is greater than `address`.
const MethodCodeTableEntry* FirstAbove(const CodeTable& table, uint64_t address)
{
    return std::upper_bound(table.entries.data(), table.entries.data() + table.entries.size(), address,
                            [](uint64_t value, const MethodCodeTableEntry& entry) { return value < Masked(entry.address); });
}

// True when the code starting at `start` is a dynamic symbol whose size ends at or below `address`.
bool EndsAtOrBelow(uint64_t start, uintptr_t address)
{
    const CodeSymbol symbol = LookUpCodeSymbol(static_cast<uintptr_t>(start));
    if (!symbol.inObject || symbol.start != start)
        return false;
    return symbol.size != 0 && address - start >= symbol.size;
}

bool AppendFrameForAddress(void* address, void* context)
{
    auto* buffer = static_cast<FrameBuffer*>(context);
    // Stack addresses are return addresses: the byte after the call. A call that never returns can be a function's
    // last instruction, so its return address is already the next function's first byte; look up the call itself.
    const uintptr_t call = reinterpret_cast<uintptr_t>(address) - 1;
    if (const VmMethodRecord* method = MethodForCodeAddress(call))
        AppendFrame(buffer, method);
    return true;
}

uint32_t RecordReturnAddresses(void** addresses, uint32_t capacity)
{
    return os::OsStackTrace::CaptureReturnAddresses(addresses, capacity);
}

uint32_t ResolveReturnAddresses(void* const* addresses, uint32_t count, const VmMethodRecord** frames)
{
    uint32_t found = 0;
    for (uint32_t i = 0; i < count; ++i)
        // A return address is the byte after the call; the call itself lies in the calling function.
        if (const VmMethodRecord* method = MethodForCodeAddress(reinterpret_cast<uintptr_t>(addresses[i]) - 1))
            frames[found++] = method;
    return found;
}

} // namespace

void SetSortedMethodCodeTable(const MethodCodeTableEntry* entries, size_t count)
{
    auto* table = new CodeTable();
    if (count != 0)
        table->entries.assign(entries, entries + count);
    std::stable_sort(table->entries.begin(), table->entries.end(),
                     [](const MethodCodeTableEntry& a, const MethodCodeTableEntry& b) { return Masked(a.address) < Masked(b.address); });
    // Readers take the table without a lock, so a replaced one is kept (replacements happen at start-up only).
    static auto* s_Replaced = new std::vector<const CodeTable*>();
    if (const CodeTable* previous = s_Table.exchange(table, std::memory_order_acq_rel))
        s_Replaced->push_back(previous);
}

void SetMethodCodeTableFromRegistration()
{
    std::vector<MethodCodeTableEntry> entries;
    const uint32_t count = MethodDefinitionCount();
    entries.reserve(count);
    for (uint32_t index = 0; index < count; ++index)
    {
        const MethodDefinitionRecord* definition = MethodDefinitionByIndex(static_cast<int32_t>(index));
        if (definition == nullptr)
            continue;
        if (CorvanMethodPointer code = MethodPointerByIndex(definition->method_index))
            entries.push_back({reinterpret_cast<uint64_t>(code), index});
    }
    const CodeRegistration* code = GetCodeRegistration();
    const MetadataRegistration* metadata = GetMetadataRegistration();
    if (code != nullptr && metadata != nullptr && metadata->generic_method_table != nullptr)
        for (int32_t i = 0; i < metadata->generic_method_table_count; ++i)
        {
            const GenericMethodTableEntry& entry = metadata->generic_method_table[i];
            const uint32_t pointer = static_cast<uint32_t>(entry.generic_method_pointer_index);
            const uint64_t address = pointer < code->generic_method_pointers_count && code->generic_method_pointers != nullptr
                                         ? reinterpret_cast<uint64_t>(code->generic_method_pointers[pointer])
                                         : 0;
            const uint32_t spec = static_cast<uint32_t>(entry.method_spec_index);
            int32_t definitionIndex = -1;
            if (spec < static_cast<uint32_t>(metadata->method_specs_count) && metadata->method_specs != nullptr)
                definitionIndex = metadata->method_specs[spec].method_definition_index;
            // Listed even without code, as the table has it; address 0 is never looked up.
            entries.push_back({address, static_cast<uint32_t>(definitionIndex), spec});
        }
    SetSortedMethodCodeTable(entries.data(), entries.size());
}

const VmMethodRecord* MethodForCodeAddress(uintptr_t address)
{
    const LookupSetup& setup = ReadySetup();
    const CodeTable* table = s_Table.load(std::memory_order_acquire);
    if (table == nullptr || table->entries.empty() || address < setup.slide)
        return nullptr;

    if (setup.map.count == 0)
    {
        // Without a symbol map the table knows where methods start, not where they end, so a native frame would
        // pass for the method below it. Where the dynamic symbols tell which function holds the address, only the
        // method whose code starts exactly there counts.
        const CodeSymbol symbol = LookUpCodeSymbol(address);
        if (symbol.inObject && symbol.start != 0)
        {
            const uint64_t start = symbol.start;
            const MethodCodeTableEntry* end = table->entries.data() + table->entries.size();
            for (const MethodCodeTableEntry* at = std::lower_bound(
                     table->entries.data(), end, Masked(start),
                     [](const MethodCodeTableEntry& entry, uint64_t value) { return Masked(entry.address) < value; });
                 at != end && Masked(at->address) == Masked(start); ++at)
                if (at->address == start)
                    return MethodOfEntry(*at);
            return nullptr;
        }
        const MethodCodeTableEntry* above = FirstAbove(*table, address);
        if (above == table->entries.data())
            return nullptr;
        if (above == table->entries.data() + table->entries.size())
            return nullptr;
        // An address with no dynamic symbol of its own (a static native function) passes for the method below it
        // unless that method's own symbol says where its code ends.
        if (EndsAtOrBelow(above[-1].address, address))
            return nullptr;
        return MethodOfEntry(above[-1]);
    }

    const int64_t found = FindSymbolMapEntry(setup.map, address - setup.slide);
    if (found < 0)
        return nullptr;
    const uint64_t start = Masked(setup.slide + SymbolMapEntryAt(setup.map, static_cast<uint32_t>(found)).start);
    const MethodCodeTableEntry* at = std::lower_bound(
        table->entries.data(), table->entries.data() + table->entries.size(), start,
        [](const MethodCodeTableEntry& entry, uint64_t value) { return Masked(entry.address) < value; });
    if (at == table->entries.data() + table->entries.size() || Masked(at->address) != start)
        return nullptr;
    return MethodOfEntry(*at);
}

FrameBuffer* CaptureManagedFrames()
{
    FrameBuffer* buffer = CurrentFrameBuffer();
    if (buffer == nullptr)
        buffer = CreateFrameBuffer();
    if (buffer == nullptr)
        return nullptr;
    buffer->count = 0;
    os::OsStackTrace::WalkStack(&AppendFrameForAddress, buffer, 0);
    return buffer;
}

void InstallManagedFrameCapture()
{
    // Raises record return addresses only; symbolising them is left to whoever asks for the trace.
    SetReturnAddressRecorder(&RecordReturnAddresses, &ResolveReturnAddresses);
}

void UninstallManagedFrameCapture()
{
    SetManagedFrameCapture(nullptr);
    SetReturnAddressRecorder(nullptr, nullptr);
}

void SetUpCodeAddressLookup(const std::string& symbolMapPath)
{
    LookupSetup& setup = Setup();
    os::OsLock::AutoLock lock(setup.lock);
    // A map set up before stays mapped: a lookup on another thread may still be reading it.
    SetUpLocked(setup, &symbolMapPath);
}

void ResetCodeAddressLookup()
{
    LookupSetup& setup = Setup();
    os::OsLock::AutoLock lock(setup.lock);
    setup.ready.store(false, std::memory_order_release);
}

uintptr_t CodeAddressSlide()
{
    LookupSetup& setup = Setup();
    return setup.ready.load(std::memory_order_acquire) ? setup.slide : 0;
}
} // namespace corvan::vm
