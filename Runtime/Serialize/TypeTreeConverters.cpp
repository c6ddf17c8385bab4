/*
 * Keeps a sorted table of conversion functions, keyed by the stored and the expected type name.
 * RegisterConverter creates and fills it, FindTypeTreeConverter searches it by bisection, and
 * DestroyConverterTable frees it. Each converter reads the stored value through the reader it is
 * given and copies the converted result to the destination. All of them share the one table
 * pointer, which is null before creation and after destruction.
 */
#include "Runtime/Serialize/TypeTreeConverters.h"
#include <cstring>
#include <type_traits>
#include "Runtime/Serialize/TransferReferenceHooks.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

namespace
{
// Holds the name pointers without copying the texts, so they must outlive the table; the names
// registered here are string literals.
struct ConverterEntry
{
    const char* storedType;
    const char* expectedType;
    TypeTreeConverter converter;
};

// Sorted by (stored type, expected type) compared as text.
struct ConverterTable
{
    dynamic_array<ConverterEntry> entries{kMemSerialization};
};

// Lookup and count accept a null table, but AddConverter uses the pointer unchecked and needs
// CreateConverterTable to have run.
ConverterTable* s_Converters = nullptr;

// Negative when the entry sorts before the pair. Insertion and lookup must share this order, or
// the bisection would miss entries.
int CompareEntry(const ConverterEntry& entry, const char* storedType, const char* expectedType)
{
    int order = strcmp(entry.storedType, storedType);
    return order != 0 ? order : strcmp(entry.expectedType, expectedType);
}

void AddConverter(const char* storedType, const char* expectedType, TypeTreeConverter converter)
{
    dynamic_array<ConverterEntry>& entries = s_Converters->entries;
    // Narrows to the first entry that does not sort before the pair: either the pair itself or the
    // place to insert it.
    size_t low = 0, high = entries.size();
    while (low < high)
    {
        size_t mid = (low + high) / 2;
        if (CompareEntry(entries[mid], storedType, expectedType) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    // The first registration of a pair wins. The bounds test comes first because low equals the
    // size when the pair sorts after all entries.
    if (low < entries.size() && CompareEntry(entries[low], storedType, expectedType) == 0)
        return;
    entries.insert(entries.begin() + low, ConverterEntry{storedType, expectedType, converter});
}

// A stored "bool" is one byte that may hold any value.
template<class S>
using StoredRepresentation = std::conditional_t<std::is_same_v<S, bool>, uint8_t, S>;

// Consumes exactly the stored type's size, then applies a plain cast, so values that do not fit
// are not clamped: a stored int of 300 read as UInt8 gives 44.
template<class Stored, class Expected>
void ConvertNumber(void* destination, TypeTreeReadTransfer& reader)
{
    StoredRepresentation<Stored> stored;
    reader.ReadStoredBytes(&stored, sizeof(stored));
    Expected converted;
    if constexpr (std::is_same_v<Expected, bool>)
        converted = stored != 0;
    else
        converted = static_cast<Expected>(stored);
    // Copying bytes puts no alignment demand on the destination, which must have room for the
    // expected type.
    memcpy(destination, &converted, sizeof(converted));
}

// The destination must be able to hold a TypeRecord pointer; it receives null when the stored
// number means no class.
template<class Stored>
void ConvertClassID(void* destination, TypeTreeReadTransfer& reader)
{
    Stored stored;
    reader.ReadStoredBytes(&stored, sizeof(stored));
    int64_t classID = static_cast<int64_t>(stored);
    // The marker is compared in the stored type, since widening hides it for unsigned types:
    // 0xFFFF becomes 65535 and 0xFFFFFFFF becomes 4294967295, neither equal to -1.
    bool none = std::is_same_v<Stored, uint16_t> ? stored == static_cast<Stored>(0xFFFF) : classID == -1 || stored == static_cast<Stored>(-1);
    const TypeRecord* type = none ? nullptr : ResolveStoredClassID(static_cast<int32_t>(classID));
    memcpy(destination, &type, sizeof(type));
}

// Registers nine targets for one stored type. Eight such rows give 72 entries; the three
// floating-point pairs and four class identifier pairs bring the table to 79.
template<class Stored>
void AddIntegerRow(const char* storedName)
{
    AddConverter(storedName, "UInt64", &ConvertNumber<Stored, uint64_t>);
    AddConverter(storedName, "SInt64", &ConvertNumber<Stored, int64_t>);
    AddConverter(storedName, "int", &ConvertNumber<Stored, int32_t>);
    AddConverter(storedName, "unsigned int", &ConvertNumber<Stored, uint32_t>);
    AddConverter(storedName, "UInt16", &ConvertNumber<Stored, uint16_t>);
    AddConverter(storedName, "SInt16", &ConvertNumber<Stored, int16_t>);
    AddConverter(storedName, "UInt8", &ConvertNumber<Stored, uint8_t>);
    AddConverter(storedName, "SInt8", &ConvertNumber<Stored, int8_t>);
    AddConverter(storedName, "bool", &ConvertNumber<Stored, bool>);
}
}

TypeTreeConverter FindTypeTreeConverter(const char* storedType, const char* expectedType)
{
    if (s_Converters == nullptr)
        return nullptr;
    const dynamic_array<ConverterEntry>& entries = s_Converters->entries;
    size_t low = 0, high = entries.size();
    while (low < high)
    {
        size_t mid = (low + high) / 2;
        int order = CompareEntry(entries[mid], storedType, expectedType);
        if (order == 0)
            return entries[mid].converter;
        if (order < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return nullptr;
}

void CreateConverterTable()
{
    if (s_Converters == nullptr)
        s_Converters = VELMO_NEW(ConverterTable, kMemSerialization)();
}

void DestroyConverterTable()
{
    if (s_Converters != nullptr)
    {
        VELMO_DELETE(s_Converters, kMemSerialization);
        // Clearing the pointer makes later lookups return null and lets the table be created
        // again.
        s_Converters = nullptr;
    }
}

void RegisterConverter()
{
    CreateConverterTable();
    // A table that already has entries is left as it is, so repeated calls change nothing.
    if (!s_Converters->entries.empty())
        return;
    AddConverter("float", "double", &ConvertNumber<float, double>);
    AddConverter("double", "float", &ConvertNumber<double, float>);
    AddConverter("int", "float", &ConvertNumber<int32_t, float>);
    AddIntegerRow<uint64_t>("UInt64");
    AddIntegerRow<int32_t>("int");
    AddIntegerRow<uint32_t>("unsigned int");
    AddIntegerRow<uint16_t>("UInt16");
    AddIntegerRow<int16_t>("SInt16");
    AddIntegerRow<uint8_t>("UInt8");
    AddIntegerRow<int8_t>("SInt8");
    AddIntegerRow<bool>("bool");
    AddConverter("SInt16", "Type*", &ConvertClassID<int16_t>);
    AddConverter("UInt16", "Type*", &ConvertClassID<uint16_t>);
    AddConverter("int", "Type*", &ConvertClassID<int32_t>);
    AddConverter("unsigned int", "Type*", &ConvertClassID<uint32_t>);
}

int GetRegisteredConverterCount()
{
    return s_Converters != nullptr ? static_cast<int>(s_Converters->entries.size()) : 0;
}
