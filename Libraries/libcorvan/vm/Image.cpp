/*
 * Finds the classes of a metadata image by name and lists them. Exact lookups of top-level types
 * go through a hash table that is built on an image's first lookup, under a lock, and then
 * published for readers that take no lock. Lookups that may ignore case or descend into nested
 * types scan the metadata records instead. Both ways search the image's own types before its
 * exported ones, work with type definition indexes, and turn the final index into a class at the
 * end.
 */
#include "Libraries/libcorvan/vm/Image.h"

#include "Libraries/libcorvan/os/OsLock.h"
#include "Libraries/libcorvan/utils/CaseFolding.h"
#include "Libraries/libcorvan/utils/MemoryHooks.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"

#include <sparsehash/dense_hash_map>

#include <algorithm>
#include <cstring>
#include <new>

namespace corvan::vm
{
namespace
{
// A (namespace, name) key; the empty marker is a key of its own kind, so no real name is reserved for it.
struct NameKey
{
    // Neither string is copied. Keys in the table hold the pointers that StringByIndex returned,
    // so those strings must outlive the table; a lookup key borrows the caller's strings just for
    // the call.
    const char* namespaze;
    const char* name;
    uint8_t kind;  // 0 real, 1 empty marker
};

struct NameKeyHash
{
    size_t operator()(const NameKey& key) const
    {
        return key.kind == 0 ? static_cast<size_t>(ImageNameHash(key.namespaze, key.name)) : 0;
    }
};

struct NameKeyEquals
{
    bool operator()(const NameKey& a, const NameKey& b) const
    {
        if (a.kind != b.kind)
            return false;
        // Kinds are equal here, so two markers match without their strings being compared.
        return a.kind != 0 || (strcmp(a.namespaze, b.namespaze) == 0 && strcmp(a.name, b.name) == 0);
    }
};

} // namespace

// Bytes at even positions feed one accumulator and those at odd positions the other. For "a" the
// first becomes (5381 * 33) ^ 97 = 177604 and the second stays 5381. The text must be non-null and
// zero-terminated.
uint64_t MetadataStringHash(const char* text)
{
    uint64_t first = 5381;
    uint64_t second = 5381;
    // Read as unsigned, so UTF-8 bytes from 0x80 up are not sign-extended and hash the same on
    // every platform.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; bytes[i] != 0; ++i)
    {
        uint64_t& accumulator = (i % 2 == 0) ? first : second;
        accumulator = (accumulator * 33) ^ bytes[i];
    }
    return first + second * 1566083941u;
}

namespace
{
const ImageRecord* s_CoreLibraryImage = nullptr;

// One lock serves all images. It is taken only while an image has no published table.
os::OsLock& ImageLookupLock()
{
    static os::OsLock lock;
    return lock;
}

// [first, first + count) cut to the `limit` entries that exist, so a corrupt count cannot run past the table.
void ClampedRange(int32_t first, uint32_t count, uint32_t limit, int64_t* begin, int64_t* end)
{
    *begin = std::max<int64_t>(first, 0);
    *end = std::min<int64_t>(static_cast<int64_t>(first) + count, limit);
}

bool IsTopLevel(const TypeDefinitionRecord* definition)
{
    return definition != nullptr && definition->declaring_type_index == kNoIndex;
}

// A record whose namespace or name cannot be read never matches. Folding applies to both parts or
// to neither.
bool NamesMatch(const TypeDefinitionRecord* definition, const char* namespaze, const char* name, bool ignoreCase)
{
    const char* definitionNamespace = StringByIndex(definition->namespace_index);
    const char* definitionName = StringByIndex(definition->name_index);
    if (definitionNamespace == nullptr || definitionName == nullptr)
        return false;
    if (ignoreCase)
        return utils::EqualsIgnoreCaseUtf8(definitionNamespace, namespaze) &&
               utils::EqualsIgnoreCaseUtf8(definitionName, name);
    return strcmp(definitionNamespace, namespaze) == 0 && strcmp(definitionName, name) == 0;
}

// Scans linearly, since the hash table holds exact names and cannot answer a folded search. The
// first match in index order wins, so with ignoreCase the earlier of two names differing only in
// case is returned.
int32_t FindTopLevel(const ImageRecord* image, const char* namespaze, const char* name, bool ignoreCase)
{
    int64_t begin = 0, end = 0;
    // With first_type 100, type_count 50 and 120 definitions in all, the scan covers 100 to 119.
    // If the start lies past the limit, the loop does not run.
    ClampedRange(image->first_type, image->type_count, TypeDefinitionCount(), &begin, &end);
    for (int64_t i = begin; i < end; ++i)
    {
        const TypeDefinitionRecord* definition = TypeDefinitionByIndex(static_cast<int32_t>(i));
        if (IsTopLevel(definition) && NamesMatch(definition, namespaze, name, ignoreCase))
            return static_cast<int32_t>(i);
    }
    // Count reads the header through the base pointer, so without a loaded file the limit is 0
    // instead.
    ClampedRange(image->first_exported_type, image->exported_type_count,
                 MetadataFile().base != nullptr ? MetadataFile().Count(kTableExportedTypeDefinitions) : 0, &begin, &end);
    for (int64_t i = begin; i < end; ++i)
    {
        // The position in the exported table is not a type index; the entry found there is, and
        // that is what gets returned.
        const int32_t index = ExportedTypeByIndex(static_cast<int32_t>(i));
        const TypeDefinitionRecord* definition = TypeDefinitionByIndex(index);
        if (IsTopLevel(definition) && NamesMatch(definition, namespaze, name, ignoreCase))
            return index;
    }
    return kNoIndex;
}

// Compares only the name; a nested type's namespace is not looked at. The nested types table holds
// type definition indexes, so the result can serve as the outer type of the next step.
int32_t FindNested(int32_t outerIndex, const char* name)
{
    const TypeDefinitionRecord* outer = TypeDefinitionByIndex(outerIndex);
    if (outer == nullptr)
        return kNoIndex;
    const GlobalMetadataFile& file = MetadataFile();
    int64_t begin = 0, end = 0;
    ClampedRange(outer->nested_types_start, outer->nested_type_count, file.Count(kTableNestedTypes), &begin, &end);
    for (int64_t i = begin; i < end; ++i)
    {
        const int32_t index = file.Entry<int32_t>(kTableNestedTypes, static_cast<uint32_t>(i));
        const TypeDefinitionRecord* nested = TypeDefinitionByIndex(index);
        const char* nestedName = nested != nullptr ? StringByIndex(nested->name_index) : nullptr;
        if (nestedName != nullptr && strcmp(nestedName, name) == 0)
            return index;
    }
    return kNoIndex;
}
} // namespace

// Declared outside the unnamed namespaces because ImageRecord points to this type.
struct ImageNameTable
{
    google::dense_hash_map<NameKey, int32_t, NameKeyHash, NameKeyEquals> map;
};

namespace
{
void AddToNameTable(ImageNameTable* table, int32_t index)
{
    const TypeDefinitionRecord* definition = TypeDefinitionByIndex(index);
    if (!IsTopLevel(definition))
        return;
    // Unreadable names are dropped below, because the hash and the comparison read both strings
    // without a null test.
    const NameKey key{StringByIndex(definition->namespace_index), StringByIndex(definition->name_index), 0};
    if (key.namespaze == nullptr || key.name == nullptr)
        return;
    table->map.insert({key, index});  // an equal key already present stays
}

ImageNameTable* BuildNameTable(const ImageRecord* image)
{
    // Memory from the hook allocator plus placement new means that plain delete must not be used;
    // ReleaseImageNameTable runs the destructor and then HookFree.
    void* memory = utils::HookMalloc(sizeof(ImageNameTable));
    if (memory == nullptr)
        return nullptr;
    auto* table = new (memory) ImageNameTable;
    // dense_hash_map requires its empty key before the first insert. No deleted key is set, so
    // entries must not be erased.
    table->map.set_empty_key(NameKey{"", "", 1});
    int64_t begin = 0, end = 0;
    // The image's own types go in first. As insert keeps an existing key, they win over exported
    // types of the same name, which matches the order in FindTopLevel.
    ClampedRange(image->first_type, image->type_count, TypeDefinitionCount(), &begin, &end);
    for (int64_t i = begin; i < end; ++i)
        AddToNameTable(table, static_cast<int32_t>(i));
    ClampedRange(image->first_exported_type, image->exported_type_count,
                 MetadataFile().Count(kTableExportedTypeDefinitions), &begin, &end);
    for (int64_t i = begin; i < end; ++i)
    {
        const int32_t index = ExportedTypeByIndex(static_cast<int32_t>(i));
        if (index != kNoIndex)
            AddToNameTable(table, index);
    }
    return table;
}

const ImageNameTable* NameTableOf(const ImageRecord* image)
{
    ImageNameTable* const* slot = &image->name_table;
    // Pairs with the release store below, so a reader that sees the pointer also sees the filled
    // map.
    if (ImageNameTable* table = __atomic_load_n(slot, __ATOMIC_ACQUIRE))
        return table;
    os::OsLock::AutoLock lock(ImageLookupLock());
    // Checked again because another thread may have published the table while this one waited;
    // building a second one would leak the first.
    if (ImageNameTable* table = __atomic_load_n(slot, __ATOMIC_ACQUIRE))
        return table;
    // A failed allocation yields null, which is stored as is, so the next lookup tries to build
    // again.
    ImageNameTable* table = BuildNameTable(image);
    // The record is shared read-only everywhere else; the table pointer is its one lazily set member.
    __atomic_store_n(const_cast<ImageNameTable**>(slot), table, __ATOMIC_RELEASE);
    return table;
}
} // namespace

// Multiplying only the namespace hash makes the order of the parts matter, so swapping namespace
// and name normally gives another value.
uint64_t ImageNameHash(const char* namespaze, const char* name)
{
    return MetadataStringHash(namespaze) * 486187739u + MetadataStringHash(name);
}

const char* ImageName(const ImageRecord* image)
{
    return image != nullptr ? image->name : nullptr;
}

const ImageRecord* CoreLibraryImage()
{
    return s_CoreLibraryImage;
}

void SetCoreLibraryImage(const ImageRecord* image)
{
    s_CoreLibraryImage = image;
}

VmClassRecord* ImageClassFromName(const ImageRecord* image, const char* namespaze, const char* name)
{
    if (image == nullptr || namespaze == nullptr || name == nullptr)
        return nullptr;
    const ImageNameTable* table = NameTableOf(image);
    if (table == nullptr)
        return nullptr;
    const auto found = table->map.find(NameKey{namespaze, name, 0});
    return found != table->map.end() ? ClassForTypeDefinition(found->second) : nullptr;
}

// Resolves the outer type first and then one nested name per step. For
// "System.Collections.Generic", "List`1" and the nested name "Enumerator", FindTopLevel gives the
// index of the list type and FindNested searches that type's own range. A null or unknown part
// ends the walk with no result.
VmClassRecord* ImageClassFromTypeName(const ImageRecord* image, const char* namespaze, const char* name,
                                      const char* const* nestedNames, uint32_t nestedCount, bool ignoreCase)
{
    if (image == nullptr || namespaze == nullptr || name == nullptr || (nestedCount != 0 && nestedNames == nullptr))
        return nullptr;
    int32_t index = FindTopLevel(image, namespaze, name, ignoreCase);
    // Nested parts match exactly even when the outer names were folded.
    for (uint32_t i = 0; i < nestedCount && index != kNoIndex; ++i)
        index = nestedNames[i] != nullptr ? FindNested(index, nestedNames[i]) : kNoIndex;
    return index != kNoIndex ? ClassForTypeDefinition(index) : nullptr;
}

// Appends to the vector without clearing it. Nested types are included, exported ones are not, and
// types for which no class can be made are left out.
void ImageTypes(const ImageRecord* image, std::vector<VmClassRecord*>* out)
{
    if (image == nullptr || out == nullptr)
        return;
    int64_t begin = 0, end = 0;
    ClampedRange(image->first_type, image->type_count, TypeDefinitionCount(), &begin, &end);
    for (int64_t i = begin; i < end; ++i)
    {
        const TypeDefinitionRecord* definition = TypeDefinitionByIndex(static_cast<int32_t>(i));
        const char* name = StringByIndex(definition->name_index);
        // "<Module>" is the pseudo-type that holds a module's global members, not a type to list.
        if (name != nullptr && strcmp(name, "<Module>") == 0)
            continue;
        if (VmClassRecord* klass = ClassForTypeDefinition(static_cast<int32_t>(i)))
            out->push_back(klass);
    }
}

// Takes no lock, so no lookup may be using the table. Resetting the pointer makes a second call
// harmless and lets a later lookup build a new table.
void ReleaseImageNameTable(ImageRecord* image)
{
    if (image == nullptr || image->name_table == nullptr)
        return;
    image->name_table->~ImageNameTable();
    utils::HookFree(image->name_table);
    image->name_table = nullptr;
}
} // namespace corvan::vm
