/*
 * Opens the global metadata image and turns its numeric indices into runtime records: classes,
 * methods, string literals and Windows Runtime names. Start-up checks the file, creates the memory
 * pools and allocates empty tables with one slot per index. Later lookups read a slot without a
 * lock and, when it is empty, build the record through the installed factories and publish it.
 * FinishMetadataCacheInit runs as a second stage once the collector is up. Shutdown clears the
 * dependent caches before it unmaps the file and lets go of the pools, because their records point
 * into both.
 */
#include "Libraries/libcorvan/vm/UnresolvedCalls.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"

#include "Libraries/libcorvan/gc/GarbageCollector.h"
#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/utils/MemoryHooks.h"
#include "Libraries/libcorvan/utils/MemoryPool.h"
#include "Libraries/libcorvan/utils/Utf16Conversion.h"
#include "Libraries/libcorvan/vm/ArrayClasses.h"
#include "Libraries/libcorvan/vm/Assembly.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/GenericInstantiation.h"
#include "Libraries/libcorvan/vm/GenericMetadataLifecycle.h"
#include "Libraries/libcorvan/vm/MetadataLoader.h"
#include "Libraries/libcorvan/vm/MetadataValidation.h"
#include "Libraries/libcorvan/vm/RegistrationRecords.h"
#include "Libraries/libcorvan/vm/TypeComparison.h"

#include <sparsehash/dense_hash_map>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <vector>

namespace corvan::vm
{
namespace
{
constexpr size_t kGeneralPoolFirstRegion = 0x80000;
// Deeper than any real chain of parents and declaring types.
constexpr int kMaxClassBuildDepth = 256;

// Records handed out from these pools are never freed singly; they last until ReleaseMetadataPools
// lets the whole pool go.
struct MetadataPools
{
    utils::MemoryPool* general = nullptr;
    utils::MemoryPool* genericClasses = nullptr;
    utils::MemoryPool* genericMethods = nullptr;
};

// Shutdown resets this by assigning a fresh value, so a new member needs a default that means "not
// started". The zero counts make the index accessors refuse every index before start-up and after
// tear-down.
struct MetadataCacheState
{
    GlobalMetadataFile file;
    // Set only when InitializeMetadataCache mapped the file itself; a file passed in by a caller
    // stays the caller's to unmap.
    bool ownsMapping = false;
    bool initialized = false;
    // Both registration records are borrowed: they are read through these pointers and not freed
    // at tear-down.
    const CodeRegistration* code = nullptr;
    const MetadataRegistration* metadata = nullptr;

    uint32_t typeDefinitionCount = 0;
    uint32_t methodDefinitionCount = 0;
    uint32_t typeCount = 0;
    uint32_t literalCount = 0;
    uint32_t imageCount = 0;

    // In these three tables a null slot means "not built yet". The tables are hook-allocated and
    // freed at tear-down, while the records they point at belong to whoever built them.
    VmClassRecord** classByTypeIndex = nullptr;
    VmClassRecord** classByTypeDefinition = nullptr;
    const VmMethodRecord** methodByDefinition = nullptr;
    // Made on first literal use (see StringLiteralTable); read with acquire loads.
    ManagedStringHeader** literals = nullptr;
    // Plain tables replaced by a collector block when the collector started after them; freed at tear-down.
    std::vector<ManagedStringHeader**> retiredLiterals;
    ImageRecord* images = nullptr;
};

// Ordered map from a class to the class of pointers to it; guarded by the metadata cache lock.
using PointerTypeMap = std::map<const VmClassRecord*, VmClassRecord*>;

// Shutdown takes this lock while it holds the global class lock, so code holding this one must not
// go on to take the class lock, or the two orders could deadlock.
os::OsLock& MetadataCacheLock()
{
    static os::OsLock lock;
    return lock;
}

PointerTypeMap& PointerTypes()
{
    static PointerTypeMap map;
    return map;
}

// Keys of the Windows Runtime maps; the empty marker is a kind of its own, so a null class stays a usable key.
struct NameKey
{
    // Borrowed, not copied: the names stored in the map point into the string table of the
    // metadata file, so the map has to go before the file is unmapped.
    const char* name;
    uint8_t kind;  // 0 real, 1 empty marker
};

struct NameKeyHash
{
    size_t operator()(const NameKey& key) const { return key.kind == 0 ? static_cast<size_t>(MetadataStringHash(key.name)) : 0; }
};

struct NameKeyEquals
{
    bool operator()(const NameKey& a, const NameKey& b) const
    {
        // The kind is compared first, so a real key with an empty name never equals the marker,
        // and strcmp only runs on two real names.
        return a.kind == b.kind && (a.kind != 0 || strcmp(a.name, b.name) == 0);
    }
};

struct ClassKey
{
    const VmClassRecord* klass;
    uint8_t kind;  // 0 real, 1 empty marker
};

struct ClassKeyHash
{
    size_t operator()(const ClassKey& key) const { return reinterpret_cast<uintptr_t>(key.klass) ^ key.kind; }
};

struct ClassKeyEquals
{
    bool operator()(const ClassKey& a, const ClassKey& b) const { return a.kind == b.kind && a.klass == b.klass; }
};

struct WindowsRuntimeMaps
{
    google::dense_hash_map<NameKey, VmClassRecord*, NameKeyHash, NameKeyEquals> classByName;
    google::dense_hash_map<ClassKey, const char*, ClassKeyHash, ClassKeyEquals> nameByClass;
};

// Stays null until FinishMetadataCacheInit has filled the maps completely; until then both name
// lookups answer null.
WindowsRuntimeMaps* s_WindowsRuntimeMaps = nullptr;

void ReleaseWindowsRuntimeMaps()
{
    if (s_WindowsRuntimeMaps == nullptr)
        return;
    // The maps were built with placement new in hook memory, so the destructor has to be called by
    // hand before the memory is returned.
    s_WindowsRuntimeMaps->~WindowsRuntimeMaps();
    utils::HookFree(s_WindowsRuntimeMaps);
    s_WindowsRuntimeMaps = nullptr;
}

MetadataPools s_Pools;
MetadataCacheState s_Cache;
// Kept outside the cache state, so factories installed before start-up survive a shutdown and a
// restart.
MetadataRecordFactories s_Factories = DefaultMetadataRecordFactories();
// The type definitions whose classes are being built, innermost last; guarded by the global class lock.
int32_t s_ClassesBeingBuilt[kMaxClassBuildDepth];
// Doubles as the index of the next free entry of the array above.
int s_ClassBuildDepth = 0;

bool IsBeingBuilt(int32_t index)
{
    for (int i = 0; i < s_ClassBuildDepth; ++i)
        if (s_ClassesBeingBuilt[i] == index)
            return true;
    return false;
}

template <typename T>
T* LoadAcquire(T* const* slot)
{
    // Pairs with StoreRelease: a thread that sees the pointer also sees everything written to the
    // record before it was published.
    return __atomic_load_n(slot, __ATOMIC_ACQUIRE);
}

template <typename T>
void StoreRelease(T** slot, T* value)
{
    __atomic_store_n(slot, value, __ATOMIC_RELEASE);
}

uint32_t Count(MetadataTable table)
{
    // Without a mapped file every table counts as empty, which lets Entry turn down all indices
    // before start-up.
    return s_Cache.file.base != nullptr ? s_Cache.file.Count(table) : 0;
}

template <typename Record>
const Record* Entry(MetadataTable table, int32_t index)
{
    if (index < 0 || static_cast<uint32_t>(index) >= Count(table))
        return nullptr;
    // Points into the mapped file itself, so the record is valid only as long as the mapping.
    return &s_Cache.file.Entry<Record>(table, static_cast<uint32_t>(index));
}

// True when [offset, offset + length) lies inside the byte table.
bool InsideByteTable(MetadataTable table, int64_t offset, int64_t length)
{
    if (s_Cache.file.base == nullptr || offset < 0 || length < 0)
        return false;
    // The 64-bit sum keeps two 32-bit values from wrapping. In a table of 100 bytes, offset 90
    // with length 10 passes and length 11 fails.
    return offset + length <= static_cast<int64_t>(s_Cache.file.Location(table).size);
}

void* ZeroedTable(uint32_t count, size_t entrySize)
{
    // An empty table still asks for one entry, because calloc of zero bytes may return null and
    // start-up would take that for a lack of memory.
    return utils::HookCalloc(count == 0 ? 1 : count, entrySize);
}

void BuildImageTable()
{
    s_Cache.imageCount = Count(kTableImages);
    s_Cache.images = static_cast<ImageRecord*>(ZeroedTable(s_Cache.imageCount, sizeof(ImageRecord)));
    for (uint32_t i = 0; i < s_Cache.imageCount; ++i)
    {
        const ImageDefinitionRecord& definition = s_Cache.file.Entry<ImageDefinitionRecord>(kTableImages, i);
        ImageRecord& image = s_Cache.images[i];
        image.name = StringByIndex(definition.name_index);
        image.assembly_index = definition.assembly_index;
        image.first_type = definition.type_start;
        image.type_count = definition.type_count;
        image.first_exported_type = definition.exported_type_start;
        image.exported_type_count = definition.exported_type_count;
        image.entry_point_index = definition.entry_point_index;
        image.name_table = nullptr;
        image.token = definition.token;
    }
}

const ImageRecord* ImageOfTypeDefinition(int32_t index)
{
    for (uint32_t i = 0; i < s_Cache.imageCount; ++i)
    {
        const ImageRecord& image = s_Cache.images[i];
        // The range is half open: first_type 10 with type_count 5 owns definitions 10 to 14. The
        // end is computed in 64 bits so that it cannot overflow.
        if (index >= image.first_type && static_cast<int64_t>(index) < static_cast<int64_t>(image.first_type) + image.type_count)
            return &image;
    }
    return nullptr;
}

void ReportBadIndex(const char* what, int64_t index, uint32_t count)
{
    fprintf(stderr, "The metadata names %s %lld, outside its %u entries.\n", what, static_cast<long long>(index), count);
}

ManagedStringHeader* DefaultCreateString(const char* utf8, uint32_t byteCount)
{
    const utils::Utf16String units = utils::Utf8ToUtf16(utf8, byteCount);
    // One block holds the fields before `chars`, the units and a zero unit that calloc has already
    // cleared; "ab" gets room for three units. Whatever precedes `length` in the header stays
    // zero.
    auto* string = static_cast<ManagedStringHeader*>(
        utils::HookCalloc(1, offsetof(ManagedStringHeader, chars) + (units.size() + 1) * sizeof(char16_t)));
    if (string == nullptr)
        return nullptr;
    // Counted in UTF-16 units, not in the bytes passed in: a two-byte UTF-8 character adds 1 here.
    string->length = static_cast<int32_t>(units.size());
    memcpy(string->chars, units.data(), units.size() * sizeof(char16_t));
    return string;
}

void DefaultDiscardString(ManagedStringHeader* string)
{
    // A string of the collected heap is the collector's to reclaim; only our own plain strings are freed.
    if (gc::IsInitialized() && gc::IsHeapPointer(string))
        return;
    utils::HookFree(string);
}

// Serialises making and replacing the literal table and storing into it; the fast path reads without it.
os::OsLock& LiteralTableLock()
{
    static os::OsLock lock;
    return lock;
}

// The literal table must keep every cached string alive for the collector, so once the collector runs it is a fixed
// collector block (scanned as a root, never moved). The cache starts before the collector, so the table is made on
// the first literal that needs storing: a fixed block when the collector runs by then, else plain memory (which can
// only hold strings made without the collector) that is copied into a fixed block once the collector runs.
// Called with LiteralTableLock held.
ManagedStringHeader** StringLiteralTable()
{
    ManagedStringHeader** table = s_Cache.literals;
    const bool collectorRuns = gc::IsInitialized();
    // The table in use is good enough if the collector does not run yet or if the table already is
    // a collector block; otherwise a new one is made below.
    if (table != nullptr && (!collectorRuns || gc::IsHeapPointer(table)))
        return table;
    const size_t bytes = (s_Cache.literalCount == 0 ? 1 : s_Cache.literalCount) * sizeof(ManagedStringHeader*);
    auto* made = static_cast<ManagedStringHeader**>(collectorRuns ? gc::AllocateFixed(bytes) : utils::HookCalloc(1, bytes));
    if (made == nullptr)
        return table;
    if (table != nullptr)
    {
        // Readers may still hold the plain table; it stays until tear-down.
        memcpy(made, table, s_Cache.literalCount * sizeof(ManagedStringHeader*));
        s_Cache.retiredLiterals.push_back(table);
    }
    // Published only after the old entries are copied, so a reader without the lock that sees the
    // new table also finds the strings cached earlier.
    __atomic_store_n(&s_Cache.literals, made, __ATOMIC_RELEASE);
    return made;
}

void ReleaseStringLiteralTables()
{
    os::OsLock::AutoLock lock(LiteralTableLock());
    ManagedStringHeader** table = s_Cache.literals;
    if (table != nullptr)
    {
        // Only the current table's strings are discarded. Retired tables hold copies of pointers
        // that were carried over, so going through them as well would free strings twice.
        for (uint32_t i = 0; i < s_Cache.literalCount; ++i)
            if (table[i] != nullptr)
                s_Factories.discardString(table[i]);
        // The table has to go back the way it came: a block from AllocateFixed through FreeFixed,
        // plain memory through the hook.
        if (gc::IsInitialized() && gc::IsHeapPointer(table))
            gc::FreeFixed(table);
        else
            utils::HookFree(table);
    }
    for (ManagedStringHeader** retired : s_Cache.retiredLiterals)
        utils::HookFree(retired);
    s_Cache.retiredLiterals.clear();
    s_Cache.literals = nullptr;
}
} // namespace

// --- Pools ---------------------------------------------------------------------------------------------------------

bool InitializeMetadataPools()
{
    // Pools that already exist are kept, so calling this again after a partial failure creates
    // just the missing ones.
    if (s_Pools.general == nullptr)
        s_Pools.general = utils::MemoryPoolCreate(kGeneralPoolFirstRegion);
    if (s_Pools.genericClasses == nullptr)
        s_Pools.genericClasses = utils::MemoryPoolCreate();
    if (s_Pools.genericMethods == nullptr)
        s_Pools.genericMethods = utils::MemoryPoolCreate();
    return s_Pools.general != nullptr && s_Pools.genericClasses != nullptr && s_Pools.genericMethods != nullptr;
}

void ReleaseMetadataPools()
{
    // Once the collector runs, objects of the collected heap (which lives until the process ends) point at class
    // records in these pools, and the collector reads their descriptors while it marks, even for objects kept only
    // by stale stack words. The pools are then retired, not freed: a new cache starts with new pools.
    // Retired pools stay listed for the life of the process (the list is never destroyed, not even at exit).
    static auto* s_RetiredPools = new std::vector<utils::MemoryPool*>();
    utils::MemoryPool* pools[] = {s_Pools.general, s_Pools.genericClasses, s_Pools.genericMethods};
    for (utils::MemoryPool* pool : pools)
    {
        if (pool == nullptr)
            continue;
        if (gc::IsInitialized())
            s_RetiredPools->push_back(pool);
        else
            utils::MemoryPoolDestroy(pool);
    }
    // With the pointers null, the allocators below return null until InitializeMetadataPools runs
    // again.
    s_Pools = MetadataPools{};
}

void* MetadataMalloc(size_t size)
{
    // Goes through the zeroing allocator, so this memory is cleared too, unlike that of malloc.
    return MetadataCalloc(1, size);
}

void* MetadataCalloc(size_t count, size_t size)
{
    // Returns null both when the pools do not exist and when the pool cannot serve the request;
    // callers treat the two alike.
    return s_Pools.general != nullptr ? utils::MemoryPoolCalloc(s_Pools.general, count, size) : nullptr;
}

GenericMethodRecord* AllocGenericMethodRecord()
{
    if (s_Pools.genericMethods == nullptr)
        return nullptr;
    return static_cast<GenericMethodRecord*>(
        utils::MemoryPoolCalloc(s_Pools.genericMethods, 1, sizeof(GenericMethodRecord)));
}

GenericClassRecord* AllocGenericClassRecord()
{
    if (s_Pools.genericClasses == nullptr)
        return nullptr;
    return static_cast<GenericClassRecord*>(utils::MemoryPoolCalloc(s_Pools.genericClasses, 1, sizeof(GenericClassRecord)));
}

// --- Start-up and tear-down ----------------------------------------------------------------------------------------

os::OsLock& GlobalClassLock()
{
    // Building a class asks for its parent and declaring class while the lock is held, so one
    // thread takes it several times over. It must stay a lock that admits its own holder again.
    static os::OsLock lock;
    return lock;
}

namespace
{
// Says how much of the image StartMetadataCache checks itself; the three entry points below each
// pass one of these.
enum class FileChecks
{
    kTablesOnly,  // the loader has checked the image (its checksum included)
    kAll,
    kHeaderOnly,  // neither checksum nor tables
};

bool StartMetadataCache(const GlobalMetadataFile& file, FileChecks checks);
} // namespace

bool InitializeMetadataCache()
{
    GlobalMetadataFile file;
    if (!LoadMetadataFile("global-metadata.dat", &file))
        return false;
    // The cache need not read every byte of the image again.
    if (!StartMetadataCache(file, FileChecks::kTablesOnly))
    {
        // StartMetadataCache never takes over the mapping, so a failed start has to release it
        // here.
        UnmapMetadataFile(&file);
        return false;
    }
    // Set after the start, not before: the start may shut down an older cache, which resets the
    // whole state, and a flag set early would be lost or applied to the wrong file.
    s_Cache.ownsMapping = true;
    return true;
}

bool InitializeMetadataCacheWithFile(const GlobalMetadataFile& file)
{
    // The cache keeps pointers into this file, so the caller must leave it mapped until the cache
    // has been shut down.
    return StartMetadataCache(file, FileChecks::kAll);
}

bool InitializeMetadataCacheWithUncheckedTables(const GlobalMetadataFile& file)
{
    return StartMetadataCache(file, FileChecks::kHeaderOnly);
}

namespace
{
bool StartMetadataCache(const GlobalMetadataFile& file, FileChecks checks)
{
    // A second start replaces the first: the old tables are torn down before the new file is
    // checked, so a failed restart leaves no cache at all.
    if (s_Cache.initialized)
        ShutdownMetadataCache();
    const CodeRegistration* code = GetCodeRegistration();
    const MetadataRegistration* metadata = GetMetadataRegistration();
    if (code == nullptr || metadata == nullptr)
    {
        fprintf(stderr, "The metadata cache cannot start: no registration records were handed over.\n");
        return false;
    }
    MetadataFileCheck check;
    // With kTablesOnly neither branch runs, and the table validation below relies on a fresh
    // MetadataFileCheck counting as kOk.
    if (checks == FileChecks::kAll)
        check = CheckMetadataImage(file.base, file.length, "global-metadata.dat");
    else if (checks == FileChecks::kHeaderOnly)
        check = CheckMetadataHeader(file.base, file.length, "global-metadata.dat");
    // Before any class is made: what passes can be read by index without checking its ranges again.
    if (check.status == MetadataFileStatus::kOk && checks != FileChecks::kHeaderOnly)
        check = ValidateMetadataTables(file, *metadata, "global-metadata.dat");
    if (check.status != MetadataFileStatus::kOk)
    {
        fprintf(stderr, "The metadata cache cannot start: %s\n", check.message);
        return false;
    }
    if (!InitializeMetadataPools())
    {
        fprintf(stderr, "The metadata cache cannot start: the metadata pools could not be created.\n");
        return false;
    }

    // Assigned before the counts are taken, because Count reads the file from s_Cache rather than
    // from the parameter.
    s_Cache.file = file;
    s_Cache.code = code;
    s_Cache.metadata = metadata;
    s_Cache.typeDefinitionCount = Count(kTableTypeDefinitions);
    s_Cache.methodDefinitionCount = Count(kTableMethods);
    // The registered count is signed; zero or a negative value becomes 0, so that TypeByIndex
    // refuses everything instead of seeing a huge unsigned bound.
    s_Cache.typeCount = metadata->types_count > 0 ? static_cast<uint32_t>(metadata->types_count) : 0;
    s_Cache.literalCount = Count(kTableStringLiterals);

    const uint32_t assemblyCount = Count(kTableAssemblies);
    // The assembly list receives addresses inside the mapped file, which is why Shutdown clears it
    // before unmapping.
    for (uint32_t i = 0; i < assemblyCount; ++i)
        RegisterAssembly(&s_Cache.file.Entry<AssemblyRecord>(kTableAssemblies, i));

    s_Cache.classByTypeIndex = static_cast<VmClassRecord**>(ZeroedTable(s_Cache.typeCount, sizeof(void*)));
    s_Cache.classByTypeDefinition = static_cast<VmClassRecord**>(ZeroedTable(s_Cache.typeDefinitionCount, sizeof(void*)));
    s_Cache.methodByDefinition =
        static_cast<const VmMethodRecord**>(ZeroedTable(s_Cache.methodDefinitionCount, sizeof(void*)));
    BuildImageTable();
    // Entered again here: a cache started a second time over the same hand-over lost them at its tear-down.
    EnterGeneratedGenericRecords(metadata);
    const bool genericTablesMade = StartGenericMethodSpecTable(metadata);
    if (s_Cache.classByTypeIndex == nullptr || s_Cache.classByTypeDefinition == nullptr ||
        s_Cache.methodByDefinition == nullptr || s_Cache.images == nullptr || !genericTablesMade)
    {
        fprintf(stderr, "The metadata cache cannot start: out of memory for its tables.\n");
        // Undoes everything entered so far, including the assembly list and the pools, so a failed
        // start leaves the state empty.
        ShutdownMetadataCache();
        return false;
    }
    // From here on the digest is reported and out-of-range definitions are written to stderr;
    // before this they fail silently.
    s_Cache.initialized = true;
    BuildUnresolvedCallStubs();
    return true;
}
} // namespace

void ShutdownMetadataCache()
{
    // Keeps class and method builders out for the whole tear-down. Lookups that hit a filled slot
    // take no lock, though, so other threads must have stopped using the cache by now.
    os::OsLock::AutoLock lock(GlobalClassLock());
    ClearUnresolvedCallStubs();
    // Needs literalCount and the tables, so it has to run before the state is reset below.
    ReleaseStringLiteralTables();
    // The records these caches hold live in the pools released below.
    ClearArrayClassCaches();
    ClearGenericInstantiationCaches();
    ClearClassSetupState();
    // The name tables hang off the image records, so they are released while the image array still
    // exists.
    for (uint32_t i = 0; i < s_Cache.imageCount; ++i)
        ReleaseImageNameTable(&s_Cache.images[i]);
    utils::HookFree(s_Cache.classByTypeIndex);
    utils::HookFree(s_Cache.classByTypeDefinition);
    utils::HookFree(const_cast<VmMethodRecord**>(s_Cache.methodByDefinition));
    utils::HookFree(s_Cache.images);
    ClearAssemblyList();
    SetCoreLibraryImage(nullptr);
    ReleaseWindowsRuntimeMaps();
    {
        os::OsLock::AutoLock mapLock(MetadataCacheLock());
        PointerTypes().clear();
    }
    // Comes after the caches and lists are cleared, because names, definitions and assembly
    // records are addresses inside this mapping.
    if (s_Cache.ownsMapping)
        UnmapMetadataFile(&s_Cache.file);
    s_Cache = MetadataCacheState{};
    // Records built so far live in the general pool; start again with empty pools.
    ReleaseMetadataPools();
}

bool MetadataCacheIsInitialized()
{
    return s_Cache.initialized;
}

const GlobalMetadataFile& MetadataFile()
{
    return s_Cache.file;
}

// --- Factories -----------------------------------------------------------------------------------------------------

MetadataRecordFactories DefaultMetadataRecordFactories()
{
    // The order follows the members of MetadataRecordFactories: class, method, create string,
    // discard string.
    return {BuildClassRecordFromMetadata, BuildMethodRecordFromMetadata, DefaultCreateString, DefaultDiscardString};
}

void SetMetadataRecordFactories(const MetadataRecordFactories& factories)
{
    // Each null entry falls back to its default on its own. createString and discardString have to
    // match, since one is handed the strings the other made; replace them together.
    const MetadataRecordFactories defaults = DefaultMetadataRecordFactories();
    s_Factories.createClass = factories.createClass != nullptr ? factories.createClass : defaults.createClass;
    s_Factories.createMethod = factories.createMethod != nullptr ? factories.createMethod : defaults.createMethod;
    s_Factories.createString = factories.createString != nullptr ? factories.createString : defaults.createString;
    s_Factories.discardString = factories.discardString != nullptr ? factories.discardString : defaults.discardString;
}

// Called as the default createClass from ClassForTypeDefinition, with the global class lock held.
// It copies the scalar data of the definition and links the parent, declaring and element classes,
// which may build those classes first. Fields, methods and vtable entries are left zeroed.
VmClassRecord* BuildClassRecordFromMetadata(int32_t index)
{
    const TypeDefinitionRecord* definition = TypeDefinitionByIndex(index);
    if (definition == nullptr)
        return nullptr;
    // The vtable sits directly behind the record in the same block, so its length is fixed here: a
    // vtable_count of 5 adds room for five entries. The zeroed memory also supplies the default of
    // every member not set below.
    auto* klass = static_cast<VmClassRecord*>(
        MetadataCalloc(1, sizeof(VmClassRecord) + definition->vtable_count * sizeof(VmVTableEntry)));
    if (klass == nullptr)
        return nullptr;
    klass->image = ImageOfTypeDefinition(index);
    klass->name = StringByIndex(definition->name_index);
    klass->namespaze = StringByIndex(definition->namespace_index);
    klass->custom_attribute_index = definition->custom_attribute_index;
    klass->generic_container_index = definition->generic_container_index;
    klass->flags = definition->flags;
    klass->token = definition->token;
    klass->byval_arg = TypeByIndex(definition->byval_type_index);
    klass->this_arg = TypeByIndex(definition->byref_type_index);
    klass->type_definition = definition;
    if (const TypeDefinitionSizes* sizes = TypeDefinitionSizesByIndex(index))
    {
        klass->instance_size = sizes->instance_size;
        klass->actual_size = sizes->instance_size;
        klass->native_size = sizes->native_size;
        klass->static_fields_size = sizes->static_fields_size;
        klass->thread_static_fields_size = sizes->thread_static_fields_size;
    }
    else
    {
        // Without a sizes record the native size is -1, while the other sizes keep the 0 of the
        // zeroed block.
        klass->native_size = -1;
    }
    klass->thread_static_index = -1;
    const uint32_t bits = definition->bitfield;
    klass->valuetype = (bits & kTypeDefValueType) != 0;
    klass->enumtype = (bits & kTypeDefEnum) != 0;
    klass->is_generic = definition->generic_container_index != kNoIndex;
    klass->has_finalizer = (bits & kTypeDefHasFinalizer) != 0;
    klass->has_type_initializer = (bits & kTypeDefHasTypeInitializer) != 0;
    klass->is_blittable = (bits & kTypeDefBlittable) != 0;
    klass->is_import_or_windows_runtime = (bits & kTypeDefImported) != 0;
    klass->packing_size = static_cast<uint8_t>(PackingSizeFromCode((bits & kTypeDefPackingMask) >> kTypeDefPackingShift));
    static_assert(offsetof(TypeDefinitionRecord, interface_offsets_count) - offsetof(TypeDefinitionRecord, method_count) ==
                  offsetof(VmClassRecord, iface_offset_count) - offsetof(VmClassRecord, method_count));
    // Copies eight adjacent 16-bit counts in one go, starting at method_count. Both structs must
    // list them in the same order; the assert above compares only the distance from the first to
    // the last, so reorder them in both or in neither.
    memcpy(&klass->method_count, &definition->method_count, 8 * sizeof(uint16_t));
    // Recurses into ClassForTypeDefinition for the parent, which takes the class lock again on
    // this thread. A null result, such as for a chain that loops, leaves the parent null and the
    // build goes on.
    if (definition->parent_index != kNoIndex)
        klass->parent = ClassFromDefinitionType(TypeByIndex(definition->parent_index));
    if (definition->declaring_type_index != kNoIndex)
        klass->declaring_class = ClassFromDefinitionType(TypeByIndex(definition->declaring_type_index));
    // An ordinary class is its own element and cast class; an enum has both replaced by the class
    // of its element type.
    klass->element_class = klass;
    klass->cast_class = klass;
    if (klass->enumtype)
    {
        VmClassRecord* element = ClassFromDefinitionType(TypeByIndex(definition->element_type_index));
        klass->element_class = element;
        klass->cast_class = element;
    }
    return klass;
}

// Runs as the default createMethod under the global class lock. The parameter array is not filled
// here and stays null, so readers of `parameters` have to allow for that although parameter_count
// is already set.
const VmMethodRecord* BuildMethodRecordFromMetadata(VmClassRecord* declaringClass, int32_t index)
{
    const MethodDefinitionRecord* definition = MethodDefinitionByIndex(index);
    if (definition == nullptr)
        return nullptr;
    auto* method = static_cast<VmMethodRecord*>(MetadataCalloc(1, sizeof(VmMethodRecord)));
    if (method == nullptr)
        return nullptr;
    // The code pointer and the call entry share one index into parallel registration tables. An
    // index outside them gives null for both, and the method record is still made.
    method->code = MethodPointerByIndex(definition->method_index);
    method->call_entry = MethodCallEntryByIndex(definition->method_index);
    method->invoker = InvokerByIndex(definition->invoker_index);
    method->name = StringByIndex(definition->name_index);
    method->declaring_class = declaringClass;
    method->return_type = TypeByIndex(definition->return_type);
    method->method_definition = definition;
    method->generic_container = GenericContainerByIndex(definition->generic_container_index);
    method->custom_attribute_index = definition->custom_attribute_index;
    method->token = definition->token;
    method->flags = definition->flags;
    method->iflags = definition->iflags;
    method->slot = definition->slot;
    method->parameter_count = static_cast<uint8_t>(definition->parameter_count);
    method->is_generic = definition->generic_container_index != kNoIndex;
    return method;
}

// --- Index accessors -----------------------------------------------------------------------------------------------

const char* StringByIndex(int32_t stringIndex)
{
    // The loader checked that the string table ends with a zero byte, so any offset inside it is a whole name.
    if (!InsideByteTable(kTableStrings, stringIndex, 1))
        return nullptr;
    // The result points into the string table of the file and is not a copy, so it must be neither
    // freed nor kept past shutdown.
    return s_Cache.file.String(stringIndex);
}

const TypeDefinitionRecord* TypeDefinitionByIndex(int32_t index)
{
    return Entry<TypeDefinitionRecord>(kTableTypeDefinitions, index);
}

const MethodDefinitionRecord* MethodDefinitionByIndex(int32_t index)
{
    return Entry<MethodDefinitionRecord>(kTableMethods, index);
}

const FieldDefinitionRecord* FieldByIndex(int32_t index)
{
    return Entry<FieldDefinitionRecord>(kTableFields, index);
}

const ParameterDefinitionRecord* ParameterByIndex(int32_t index)
{
    return Entry<ParameterDefinitionRecord>(kTableParameters, index);
}

const PropertyDefinitionRecord* PropertyByIndex(int32_t index)
{
    return Entry<PropertyDefinitionRecord>(kTableProperties, index);
}

const EventDefinitionRecord* EventByIndex(int32_t index)
{
    return Entry<EventDefinitionRecord>(kTableEvents, index);
}

const GenericContainerRecord* GenericContainerByIndex(int32_t index)
{
    return Entry<GenericContainerRecord>(kTableGenericContainers, index);
}

const GenericParameterRecord* GenericParameterByIndex(int32_t index)
{
    return Entry<GenericParameterRecord>(kTableGenericParameters, index);
}

const RgctxDefinitionRecord* RgctxEntryByIndex(int32_t index)
{
    return Entry<RgctxDefinitionRecord>(kTableRgctxEntries, index);
}

InterfaceOffsetPair InterfaceOffsetByIndex(int32_t index)
{
    const InterfaceOffsetPair* pair = Entry<InterfaceOffsetPair>(kTableInterfaceOffsets, index);
    // Returned by value, so a bad index is signalled by kNoIndex in both halves instead of a null
    // pointer.
    return pair != nullptr ? *pair : InterfaceOffsetPair{kNoIndex, kNoIndex};
}

uint32_t VtableMethodByIndex(int32_t index)
{
    const uint32_t* encoded = Entry<uint32_t>(kTableVTableMethods, index);
    // A bad index gives 0, which MethodForEncodedIndex reads as "no method".
    return encoded != nullptr ? *encoded : 0;
}

VmClassRecord* NestedTypeByIndex(int32_t index)
{
    const int32_t* definition = Entry<int32_t>(kTableNestedTypes, index);
    // Two steps: the table entry is a type definition index, and that index is then resolved. The
    // class may be built here, which can take the global class lock.
    return definition != nullptr ? ClassForTypeDefinition(*definition) : nullptr;
}

const TypeDescriptor* InterfaceByIndex(int32_t index)
{
    const int32_t* type = Entry<int32_t>(kTableInterfaces, index);
    // The table holds type indices, not definition indices, so the result is a descriptor and no
    // class is built.
    return type != nullptr ? TypeByIndex(*type) : nullptr;
}

int32_t ExportedTypeByIndex(int32_t index)
{
    const int32_t* definition = Entry<int32_t>(kTableExportedTypeDefinitions, index);
    return definition != nullptr ? *definition : kNoIndex;
}

const uint8_t* DefaultValueDataByIndex(int32_t byteOffset)
{
    return InsideByteTable(kTableDefaultValueData, byteOffset, 1) ? s_Cache.file.DefaultValueData(byteOffset) : nullptr;
}

const StringLiteralRecord* StringLiteralRecordByIndex(int32_t index)
{
    return Entry<StringLiteralRecord>(kTableStringLiterals, index);
}

const FieldRefRecord* FieldRefByIndex(int32_t index)
{
    return Entry<FieldRefRecord>(kTableFieldRefs, index);
}

const UsageListRecord* UsageListByIndex(int32_t index)
{
    return Entry<UsageListRecord>(kTableUsageLists, index);
}

const UsagePairRecord* UsagePairByIndex(int32_t index)
{
    return Entry<UsagePairRecord>(kTableUsagePairs, index);
}

const ImageRecord* ImageByIndex(int32_t index)
{
    if (index < 0 || static_cast<uint32_t>(index) >= s_Cache.imageCount)
        return nullptr;
    return &s_Cache.images[index];
}

uint32_t ImageCount()
{
    return s_Cache.imageCount;
}

const AssemblyRecord* AssemblyRecordByIndex(int32_t index)
{
    return Entry<AssemblyRecord>(kTableAssemblies, index);
}

uint32_t TypeDefinitionCount()
{
    return s_Cache.typeDefinitionCount;
}

uint32_t UnresolvedCallRangeCount()
{
    return Count(kTableUnresolvedCallParameterRanges);
}

const IndexRange* UnresolvedCallRange(int32_t index)
{
    return Entry<IndexRange>(kTableUnresolvedCallParameterRanges, index);
}

int32_t UnresolvedCallParameterType(int32_t index)
{
    const int32_t* type = Entry<int32_t>(kTableUnresolvedCallParameterTypes, index);
    return type != nullptr ? *type : -1;
}

uint64_t MetadataInputsDigest()
{
    // A digest of 0 also stands for a cache that has not started.
    return s_Cache.initialized ? s_Cache.file.Header().inputs_digest : 0;
}

uint32_t MethodDefinitionCount()
{
    return s_Cache.methodDefinitionCount;
}

const TypeDescriptor* TypeByIndex(int32_t index)
{
    if (index < 0 || static_cast<uint32_t>(index) >= s_Cache.typeCount)
        return nullptr;
    // typeCount is 0 as long as no registration is set, so the bound check above also covers the
    // null `metadata` pointer.
    return s_Cache.metadata->types[index];
}

const TypeDefinitionSizes* TypeDefinitionSizesByIndex(int32_t index)
{
    const MetadataRegistration* metadata = s_Cache.metadata;
    // Sizes and field offsets come from the registration, not the file, and are bounded by their
    // own counts there.
    if (metadata == nullptr || index < 0 || index >= metadata->type_definitions_sizes_count)
        return nullptr;
    return metadata->type_definitions_sizes[index];
}

CorvanMethodPointer MethodPointerByIndex(int32_t index)
{
    const CodeRegistration* code = s_Cache.code;
    if (code == nullptr || index < 0 || static_cast<uint32_t>(index) >= code->method_pointers_count)
        return nullptr;
    return code->method_pointers[index];
}

CorvanMethodPointer MethodCallEntryByIndex(int32_t index)
{
    const CodeRegistration* code = s_Cache.code;
    if (code == nullptr || code->method_call_entries == nullptr || index < 0 ||
        static_cast<uint32_t>(index) >= code->method_pointers_count)
        return nullptr;
    // The table holds addresses of pointers, so there is one more step than for
    // MethodPointerByIndex. A missing table, a null entry and a null stored pointer all give null.
    const CorvanMethodPointer* kept = code->method_call_entries[index];
    return kept != nullptr ? *kept : nullptr;
}

CorvanInvoker InvokerByIndex(int32_t index)
{
    const CodeRegistration* code = s_Cache.code;
    if (code == nullptr || index < 0 || static_cast<uint32_t>(index) >= code->invoker_pointers_count)
        return nullptr;
    return code->invoker_pointers[index];
}

CorvanMethodPointer ReverseCallWrapperByIndex(int32_t index)
{
    const CodeRegistration* code = s_Cache.code;
    if (code == nullptr || index < 0 || static_cast<uint32_t>(index) >= code->reverse_call_wrapper_count)
        return nullptr;
    return code->reverse_call_wrappers[index];
}

// Looks up offsets in two levels, first by type and then by position within that type.
// fieldPosition counts from the type's own first field, so its third field is 2 whatever its index
// in the field table.
int32_t FieldOffsetByIndex(int32_t typeDefinitionIndex, int32_t fieldPosition)
{
    const MetadataRegistration* metadata = s_Cache.metadata;
    const TypeDefinitionRecord* definition = TypeDefinitionByIndex(typeDefinitionIndex);
    if (metadata == nullptr || definition == nullptr || typeDefinitionIndex >= metadata->field_offsets_count ||
        fieldPosition < 0 || fieldPosition >= definition->field_count)
        return -1;
    const int32_t* offsets = metadata->field_offsets[typeDefinitionIndex];
    return offsets != nullptr ? offsets[fieldPosition] : -1;
}

int32_t TypeDefinitionIndexOfClass(const VmClassRecord* klass)
{
    if (klass == nullptr || klass->type_definition == nullptr || s_Cache.file.base == nullptr)
        return kNoIndex;
    const auto* table = s_Cache.file.Table<TypeDefinitionRecord>(kTableTypeDefinitions);
    // A class keeps the address of its definition in the mapped table, so the distance from the
    // table's start is the index: the record after the first gives 1. Classes without a definition
    // record give kNoIndex above.
    const ptrdiff_t index = klass->type_definition - table;
    return index >= 0 && static_cast<uint64_t>(index) < s_Cache.typeDefinitionCount ? static_cast<int32_t>(index)
                                                                                     : kNoIndex;
}

int32_t GenericParameterIndexOf(const GenericParameterRecord* parameter)
{
    if (parameter == nullptr || s_Cache.file.base == nullptr)
        return kNoIndex;
    const ptrdiff_t index = parameter - s_Cache.file.Table<GenericParameterRecord>(kTableGenericParameters);
    return index >= 0 && static_cast<uint64_t>(index) < Count(kTableGenericParameters) ? static_cast<int32_t>(index)
                                                                                        : kNoIndex;
}

// --- Creating and caching ------------------------------------------------------------------------------------------

VmClassRecord* ClassForTypeDefinition(int32_t index)
{
    // kNoIndex is the normal way to say "none" and returns silently; other indices outside the
    // table point to bad metadata and are reported.
    if (index == kNoIndex)
        return nullptr;
    if (index < 0 || static_cast<uint32_t>(index) >= s_Cache.typeDefinitionCount)
    {
        if (s_Cache.initialized)
            ReportBadIndex("type definition", index, s_Cache.typeDefinitionCount);
        return nullptr;
    }
    VmClassRecord** slot = &s_Cache.classByTypeDefinition[index];
    // The fast path: a class that is already built is returned without touching the lock.
    if (VmClassRecord* cached = LoadAcquire(slot))
        return cached;

    os::OsLock::AutoLock lock(GlobalClassLock());
    // Looked up again because another thread may have built the class while this one waited for
    // the lock; building it twice would give one type two records.
    if (VmClassRecord* cached = LoadAcquire(slot))
        return cached;
    // A parent or declaring chain that leads back to a class being built is a corrupt file, not a deeper hierarchy.
    if (IsBeingBuilt(index) || s_ClassBuildDepth >= kMaxClassBuildDepth)
    {
        fprintf(stderr, "The class of type definition %d cannot be built: its parent or declaring types loop.\n", index);
        return nullptr;
    }
    VmClassRecord* klass = nullptr;
    {
        // Popped also when a class builder unwinds with a managed exception.
        struct BuildingScope
        {
            // The depth check above guarantees a free entry for this index. The entry stays for
            // the whole factory call, so a nested request for the same definition is recognised.
            explicit BuildingScope(int32_t building) { s_ClassesBeingBuilt[s_ClassBuildDepth++] = building; }
            ~BuildingScope() { --s_ClassBuildDepth; }
        } scope(index);
        klass = s_Factories.createClass(index);
    }
    // Stored only once the factory has returned, so readers without the lock never see a
    // half-built class. A null result leaves the slot empty and the next call tries again.
    if (klass != nullptr)
        StoreRelease(slot, klass);
    return klass;
}

VmClassRecord* ClassFromDefinitionType(const TypeDescriptor* type)
{
    if (type == nullptr)
        return nullptr;
    // These are the kinds whose data is read as a type definition index. For others, such as
    // arrays, pointers and generic instances, the same data is not such an index, so they give
    // null.
    switch (type->type)
    {
        case kElementVoid: case kElementBoolean: case kElementChar: case kElementI1: case kElementU1:
        case kElementI2: case kElementU2: case kElementI4: case kElementU4: case kElementI8: case kElementU8:
        case kElementR4: case kElementR8: case kElementString: case kElementValueType: case kElementClass:
        case kElementTypedByRef: case kElementI: case kElementU: case kElementObject:
            return ClassForTypeDefinition(type->data.typeDefinitionIndex);
        default:
            return nullptr;
    }
}

const VmMethodRecord* MethodForDefinition(int32_t index)
{
    // Definition 0 is the placeholder that keeps encoded index 0 meaning "no method".
    if (index <= 0 || static_cast<uint32_t>(index) >= s_Cache.methodDefinitionCount)
    {
        // Index 0 returns null without a message, since it legitimately means "no method".
        if (index > 0 && s_Cache.initialized)
            ReportBadIndex("method definition", index, s_Cache.methodDefinitionCount);
        return nullptr;
    }
    const VmMethodRecord** slot = &s_Cache.methodByDefinition[index];
    if (const VmMethodRecord* cached = LoadAcquire(slot))
        return cached;

    const MethodDefinitionRecord* definition = MethodDefinitionByIndex(index);
    // Resolved first because the method record stores its declaring class; if the class cannot be
    // had, no method is made. The index was checked against the count of the same table, so
    // `definition` is not null here.
    VmClassRecord* declaringClass = ClassForTypeDefinition(definition->declaring_type);
    if (declaringClass == nullptr)
        return nullptr;
    os::OsLock::AutoLock lock(GlobalClassLock());
    // The slot may have been filled since the first look, by another thread or while the declaring
    // class was being built, so it is read again under the lock.
    if (const VmMethodRecord* cached = LoadAcquire(slot))
        return cached;
    const VmMethodRecord* method = s_Factories.createMethod(declaringClass, index);
    if (method != nullptr)
        StoreRelease(slot, method);
    return method;
}

const VmMethodRecord* MethodForEncodedIndex(uint32_t encoded)
{
    // An encoded value packs a kind together with an index. A method spec goes through the generic
    // method tables and is inflated; every other kind is read as a method definition index.
    const uint32_t index = EncodedIndex(encoded);
    if (index == 0)
        return nullptr;
    if (EncodedKind(encoded) == kEncodedMethodSpec)
        return GetInflatedMethod(GenericMethodForSpec(static_cast<int32_t>(index)));
    return MethodForDefinition(static_cast<int32_t>(index));
}

// Returns the one managed string of a literal, making it on first use. The record lookup checks
// the index, and the literal tables have a slot for each record, so table[index] needs no check of
// its own.
ManagedStringHeader* StringLiteralForIndex(int32_t index)
{
    const StringLiteralRecord* literal = StringLiteralRecordByIndex(index);
    if (literal == nullptr)
        return nullptr;
    if (ManagedStringHeader** table = LoadAcquire(&s_Cache.literals))
        if (ManagedStringHeader* cached = LoadAcquire(&table[index]))
            return cached;
    if (!InsideByteTable(kTableStringLiteralData, literal->data_index, literal->length))
    {
        fprintf(stderr, "String literal %d lies outside the literal data of the metadata file.\n", index);
        return nullptr;
    }
    // Made before the lock is taken, so the factory never runs under LiteralTableLock. The price
    // is that two threads may both make the string and one of them has to be dropped.
    ManagedStringHeader* made = s_Factories.createString(
        reinterpret_cast<const char*>(s_Cache.file.StringLiteralData(literal->data_index)), literal->length);
    if (made == nullptr)
        return nullptr;
    // One string per literal: a thread that loses the race uses the winner's and drops its own.
    ManagedStringHeader* stored = nullptr;
    {
        os::OsLock::AutoLock lock(LiteralTableLock());
        // Fetched again under the lock, since the table may have been created or replaced since
        // the unlocked read above.
        ManagedStringHeader** table = StringLiteralTable();
        if (table == nullptr)
        {
            fprintf(stderr, "Out of memory for the string literal table.\n");
            stored = nullptr;
        }
        else if ((stored = LoadAcquire(&table[index])) == nullptr)
        {
            StoreRelease(&table[index], made);
            return made;
        }
    }
    // Reached when another thread stored its string first or when there is no table to store into;
    // `stored` is then the winner's string or null.
    s_Factories.discardString(made);
    return stored;
}

const InteropDataRecord* InteropRecordForType(const TypeDescriptor* type)
{
    const InteropTable table = GetInteropTable();
    if (type == nullptr || table.records == nullptr)
        return nullptr;
    const InteropDataRecord* end = table.records + table.count;
    // The binary search needs the registered records sorted by TypeLess. It finds the first record
    // not less than the key, which may be a different type, hence the TypeEquals test below.
    const InteropDataRecord* found = std::lower_bound(
        table.records, end, type, [](const InteropDataRecord& record, const TypeDescriptor* key) { return TypeLess(record.type, key); });
    return found != end && TypeEquals(found->type, type) ? found : nullptr;
}

VmClassRecord* CachedClassForTypeIndex(int32_t typeIndex)
{
    if (typeIndex < 0 || static_cast<uint32_t>(typeIndex) >= s_Cache.typeCount)
        return nullptr;
    // Null covers both "out of range" and "not stored yet"; callers cannot tell the two apart
    // here.
    return LoadAcquire(&s_Cache.classByTypeIndex[typeIndex]);
}

void StoreClassForTypeIndex(int32_t typeIndex, VmClassRecord* klass)
{
    if (typeIndex < 0 || static_cast<uint32_t>(typeIndex) >= s_Cache.typeCount)
        return;
    // Replaces whatever the slot held and takes no lock, so threads that race on one index should
    // be storing the same class.
    StoreRelease(&s_Cache.classByTypeIndex[typeIndex], klass);
}

const FieldDefaultValueRecord* FieldDefaultValueByFieldIndex(int32_t fieldIndex)
{
    // Scans the table from the start on each call and returns the first match; null means the
    // field has no default value.
    const uint32_t count = Count(kTableFieldDefaultValues);
    for (uint32_t i = 0; i < count; ++i)
    {
        const FieldDefaultValueRecord& record = s_Cache.file.Entry<FieldDefaultValueRecord>(kTableFieldDefaultValues, i);
        if (record.field_index == fieldIndex)
            return &record;
    }
    return nullptr;
}

const ParameterDefaultValueRecord* ParameterDefaultValueByParameterIndex(int32_t parameterIndex)
{
    const uint32_t count = Count(kTableParameterDefaultValues);
    for (uint32_t i = 0; i < count; ++i)
    {
        const ParameterDefaultValueRecord& record =
            s_Cache.file.Entry<ParameterDefaultValueRecord>(kTableParameterDefaultValues, i);
        if (record.parameter_index == parameterIndex)
            return &record;
    }
    return nullptr;
}

const FieldDefaultValueRecord* FieldDefaultValue(const VmFieldRecord* field)
{
    if (field == nullptr || field->parent == nullptr || field->parent->fields == nullptr)
        return nullptr;
    const VmClassRecord* klass = field->parent;
    // The position of the field in its parent's array is taken from its address, so the field must
    // be an element of that array and not a copy. The range check below turns down positions
    // outside it.
    const ptrdiff_t position = field - klass->fields;
    if (position < 0 || position >= klass->field_count)
        return nullptr;
    // A generic instance's fields are those of its generic type definition.
    const TypeDefinitionRecord* definition =
        klass->generic_class != nullptr ? TypeDefinitionByIndex(klass->generic_class->type_definition_index)
                                        : klass->type_definition;
    if (definition == nullptr)
        return nullptr;
    // A type's fields lie side by side in the file: with field_start 40, the field at position 3
    // is number 43.
    return FieldDefaultValueByFieldIndex(definition->field_start + static_cast<int32_t>(position));
}

const ParameterDefaultValueRecord* ParameterDefaultValue(const VmMethodRecord* method, const VmParameterRecord* parameter)
{
    // Inflated methods keep generic context data where definitions keep their record.
    if (method == nullptr || parameter == nullptr || method->is_inflated || method->method_definition == nullptr)
        return nullptr;
    // The position counts from the method's first parameter: parameter_start 100 and position 2
    // give parameter 102.
    return ParameterDefaultValueByParameterIndex(method->method_definition->parameter_start + parameter->position);
}

VmClassRecord* PointerTypeFor(const VmClassRecord* klass)
{
    os::OsLock::AutoLock lock(MetadataCacheLock());
    const PointerTypeMap& map = PointerTypes();
    const auto found = map.find(klass);
    // Null means that no pointer class has been recorded for this class yet; nothing is created
    // here.
    return found != map.end() ? found->second : nullptr;
}

void AddPointerType(const VmClassRecord* klass, VmClassRecord* pointerClass)
{
    if (klass == nullptr || pointerClass == nullptr)
        return;
    os::OsLock::AutoLock lock(MetadataCacheLock());
    // When two threads add a pointer class for the same class, PointerTypeFor keeps returning the
    // first one added.
    PointerTypes().emplace(klass, pointerClass);  // an existing entry stays
}

// The second stage of start-up, to be called once the collector runs. It may be called again: the
// literal table is replaced only if it is still plain memory, and the name maps are filled once
// per cache.
void FinishMetadataCacheInit()
{
    if (!s_Cache.initialized)
        return;
    {
        // The collector runs by now: the literal table becomes the block it scans.
        os::OsLock::AutoLock lock(LiteralTableLock());
        // Called for its effect, not its result: it moves strings cached in plain memory into a
        // block the collector scans.
        StringLiteralTable();
    }
    EnsureGenericMethodTable();
    if (s_WindowsRuntimeMaps != nullptr)
        return;
    void* memory = utils::HookMalloc(sizeof(WindowsRuntimeMaps));
    if (memory == nullptr)
    {
        fprintf(stderr, "Out of memory for the Windows Runtime name maps.\n");
        return;
    }
    auto* maps = new (memory) WindowsRuntimeMaps;
    // dense_hash_map requires an empty key before the first insertion, and that key must never be
    // inserted. Kind 1 is reserved for it, and real entries use kind 0.
    maps->classByName.set_empty_key(NameKey{"", 1});
    maps->nameByClass.set_empty_key(ClassKey{nullptr, 1});
    const uint32_t count = Count(kTableWindowsRuntimeTypeNames);
    for (uint32_t i = 0; i < count; ++i)
    {
        const auto& pair = s_Cache.file.Entry<WindowsRuntimeTypeNamePair>(kTableWindowsRuntimeTypeNames, i);
        const char* name = StringByIndex(pair.name_index);
        if (name == nullptr)
            continue;
        // Null when the type is not one of the kinds that name a definition. The pair is still
        // entered, and looking up such a name then gives the same null as an unknown name.
        VmClassRecord* klass = ClassFromDefinitionType(TypeByIndex(pair.type_index));
        maps->classByName.insert({NameKey{name, 0}, klass});
        // insert keeps an existing entry, so if several names belong to one class, the reverse
        // lookup returns the first name in file order.
        maps->nameByClass.insert({ClassKey{klass, 0}, name});
    }
    // Assigned last, when both maps are complete, because a non-null pointer is what the lookups
    // and the early return above take as "ready".
    s_WindowsRuntimeMaps = maps;
}

VmClassRecord* WindowsRuntimeClassByName(const char* name)
{
    if (s_WindowsRuntimeMaps == nullptr || name == nullptr)
        return nullptr;
    const auto found = s_WindowsRuntimeMaps->classByName.find(NameKey{name, 0});
    return found != s_WindowsRuntimeMaps->classByName.end() ? found->second : nullptr;
}

const char* WindowsRuntimeNameOfClass(const VmClassRecord* klass)
{
    // A null class is turned away before the search, because the map may hold a null key from
    // names whose type gave no class.
    if (s_WindowsRuntimeMaps == nullptr || klass == nullptr)
        return nullptr;
    const auto found = s_WindowsRuntimeMaps->nameByClass.find(ClassKey{klass, 0});
    return found != s_WindowsRuntimeMaps->nameByClass.end() ? found->second : nullptr;
}
} // namespace corvan::vm
