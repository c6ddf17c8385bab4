/*
 * Maps shader value names to indices, and indices back to names and array lengths. The first
 * lookup builds four sorted tables from the static name lists, under a mutex, and publishes them
 * through an atomic pointer; later lookups read them without locking, by binary search.
 * Index-to-name calls read the static lists directly and never trigger the build, while count
 * calls with a valid index do. Releasing drops the tables, and the next lookup builds them again.
 */
#include "Runtime/GfxDevice/ShaderData/BuiltinShaderValueNames.h"
#include <algorithm>
#include <atomic>
#include <cstring>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/ShaderData/BuiltinShaderValueNameTables.h"

namespace
{
struct NameEntry
{
    // Not copied: points at the string the static name lists refer to.
    const char* name;
    int32_t index;
};

typedef dynamic_array<NameEntry> NameTable;

struct BuiltinShaderValueNames
{
    // By position: per-draw matrices, vectors, matrices, textures; the Find wrappers pass the same
    // numbers.
    NameTable tables[4] = {NameTable(kMemDynamicArray), NameTable(kMemDynamicArray), NameTable(kMemDynamicArray), NameTable(kMemDynamicArray)};
    int16_t vectorCounts[kBuiltinVectorCount];
    int16_t matrixCounts[kBuiltinMatrixCount];
};

template<size_t N>
void AddNames(NameTable& table, const char* const (&names)[N])
{
    for (size_t i = 0; i < N; ++i)
        table.push_back(NameEntry{names[i], int32_t(i)});
}

template<size_t N>
void AddAliases(NameTable& table, const BuiltinNameAlias (&aliases)[N])
{
    for (const BuiltinNameAlias& alias : aliases)
        table.push_back(NameEntry{alias.name, alias.index});
}

template<size_t N>
void AddArrays(NameTable& table, int16_t* counts, const BuiltinNameArray (&arrays)[N])
{
    for (const BuiltinNameArray& array : arrays)
    {
        table.push_back(NameEntry{array.name, array.firstIndex});
        // Only the first element carries the length: an array at index 4 of length 6 sets
        // counts[4] to 6, while this entry leaves 5 to 9 alone.
        counts[array.firstIndex] = int16_t(array.length);
    }
}

void SortTable(NameTable& table)
{
    // Find's binary search needs this same strcmp order. The sort is not stable, so a name listed
    // twice with different indices could answer either.
    std::sort(table.begin(), table.end(), [](const NameEntry& a, const NameEntry& b) { return std::strcmp(a.name, b.name) < 0; });
}

BuiltinShaderValueNames* Build()
{
    BuiltinShaderValueNames* names = VELMO_NEW(BuiltinShaderValueNames, kMemDynamicArray)();
    // Every value counts as one element unless AddArrays overwrites it, so the fill must come
    // first.
    std::fill(names->vectorCounts, names->vectorCounts + kBuiltinVectorCount, int16_t(1));
    std::fill(names->matrixCounts, names->matrixCounts + kBuiltinMatrixCount, int16_t(1));
    AddNames(names->tables[0], kPerDrawMatrixNames);
    AddAliases(names->tables[0], kPerDrawMatrixAliases);
    AddNames(names->tables[1], kBuiltinVectorNames);
    AddAliases(names->tables[1], kBuiltinVectorAliases);
    AddArrays(names->tables[1], names->vectorCounts, kBuiltinVectorArrays);
    AddNames(names->tables[2], kBuiltinMatrixNames);
    AddAliases(names->tables[2], kBuiltinMatrixAliases);
    AddArrays(names->tables[2], names->matrixCounts, kBuiltinMatrixArrays);
    AddNames(names->tables[3], kBuiltinTextureNames);
    for (NameTable& table : names->tables)
        SortTable(table);
    return names;
}

std::atomic<BuiltinShaderValueNames*> s_Names{nullptr};
Mutex s_BuildMutex;

const BuiltinShaderValueNames& Names()
{
    BuiltinShaderValueNames* names = s_Names.load(std::memory_order_acquire);
    if (names != nullptr)
        return *names;
    Mutex::AutoLock lock(s_BuildMutex);
    // Another thread may have built the tables while this one waited for the mutex; the lock
    // already orders this load, so relaxed is enough.
    names = s_Names.load(std::memory_order_relaxed);
    if (names == nullptr)
    {
        names = Build();
        s_Names.store(names, std::memory_order_release);
    }
    return *names;
}

bool Find(int table, const char* name, int32_t& outIndex)
{
    if (name == nullptr)
        return false;
    const NameTable& entries = Names().tables[table];
    const NameEntry* found = std::lower_bound(entries.begin(), entries.end(), name,
                                              [](const NameEntry& entry, const char* key) { return std::strcmp(entry.name, key) < 0; });
    // lower_bound gives the first name not less than the key, which may be a different one;
    // outIndex is then left untouched.
    if (found == entries.end() || std::strcmp(found->name, name) != 0)
        return false;
    outIndex = found->index;
    return true;
}

const char* kNoName = "<noninit>";
}  // namespace

bool FindPerDrawMatrixName(const char* name, int32_t& outIndex) { return Find(0, name, outIndex); }
bool FindBuiltinVectorName(const char* name, int32_t& outIndex) { return Find(1, name, outIndex); }
bool FindBuiltinMatrixName(const char* name, int32_t& outIndex) { return Find(2, name, outIndex); }
bool FindBuiltinTextureName(const char* name, int32_t& outIndex) { return Find(3, name, outIndex); }

int GetBuiltinVectorCount(int32_t index)
{
    return index >= 0 && index < kBuiltinVectorCount ? Names().vectorCounts[index] : 0;
}

int GetBuiltinMatrixCount(int32_t index)
{
    return index >= 0 && index < kBuiltinMatrixCount ? Names().matrixCounts[index] : 0;
}

const char* GetBuiltinVectorName(int32_t index)
{
    return index >= 0 && index < kBuiltinVectorCount ? kBuiltinVectorNames[index] : kNoName;
}

const char* GetBuiltinMatrixName(int32_t index)
{
    return index >= 0 && index < kBuiltinMatrixCount ? kBuiltinMatrixNames[index] : kNoName;
}

const char* GetBuiltinTextureName(int32_t index)
{
    return index >= 0 && index < kBuiltinTextureCount ? kBuiltinTextureNames[index] : kNoName;
}

// No lookup may be running: Names() hands out a reference that is used without holding the lock.
void ReleaseBuiltinShaderValueNames()
{
    Mutex::AutoLock lock(s_BuildMutex);
    BuiltinShaderValueNames* names = s_Names.exchange(nullptr, std::memory_order_acq_rel);
    if (names != nullptr)
        VELMO_DELETE(names, kMemDynamicArray);
}
