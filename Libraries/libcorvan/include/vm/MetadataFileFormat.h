// Binary layout of "global-metadata.dat": the header with one (offset, size) pair per table, and the table records.
// Little-endian, 4-byte packed records; table sizes are in bytes, record counts are size / record size.
#pragma once

#include <cstddef>
#include <cstdint>

// The two header words ahead of the table pairs identify the producer's format, so a stale or foreign file is
// refused at start-up instead of being read with the wrong layout.
inline constexpr uint32_t kMetadataFileMagic = 0x444d5643u;  // "CVMD" in file byte order
inline constexpr int32_t kMetadataFileVersion = 2;

enum MetadataTable : uint32_t
{
    kTableStringLiterals,
    kTableStringLiteralData,
    kTableStrings,
    kTableEvents,
    kTableProperties,
    kTableMethods,
    kTableParameterDefaultValues,
    kTableFieldDefaultValues,
    kTableDefaultValueData,
    kTableUnused10,
    kTableParameters,
    kTableFields,
    kTableGenericParameters,
    kTableUnused14,
    kTableGenericContainers,
    kTableNestedTypes,
    kTableInterfaces,
    kTableVTableMethods,
    kTableInterfaceOffsets,
    kTableTypeDefinitions,
    kTableRgctxEntries,
    kTableImages,
    kTableAssemblies,
    kTableUsageLists,
    kTableUsagePairs,
    kTableFieldRefs,
    kTableUnused27,
    kTableAttributeRanges,
    kTableAttributeTypes,
    kTableUnresolvedCallParameterTypes,
    kTableUnresolvedCallParameterRanges,
    kTableWindowsRuntimeTypeNames,
    kTableExportedTypeDefinitions,
    kMetadataTableCount
};

struct MetadataTableLocation
{
    int32_t offset;  // from the start of the file
    int32_t size;    // in bytes
};

struct MetadataHeader
{
    uint32_t magic;
    int32_t version;
    MetadataTableLocation tables[kMetadataTableCount];
    // The digest of every input of the metagen run that wrote the file; the code registration of the same run
    // carries the same value, so start-up can refuse a file from another run.
    uint64_t inputs_digest;
    // Of every byte of the file, this word read as 0 (MetadataFileChecksum.h): a file changed after it was written
    // is refused before any table is read.
    uint32_t checksum;
    uint32_t reserved;  // zero; keeps the header a whole number of 8-byte words
};

static_assert(sizeof(MetadataHeader) == 288);
static_assert(offsetof(MetadataHeader, tables) == 8);

// Index conventions: -1 is "none" for type, type-definition, method, container, parameter and image indexes;
// custom-attribute index 0 is "no attributes"; string indexes are byte offsets into the string table.
inline constexpr int32_t kNoIndex = -1;
inline constexpr int32_t kNoCustomAttributes = 0;

// Encoded method and usage sources: kind in bits 29-31, index in bits 0-28 (index 0 names nothing).
inline constexpr uint32_t kEncodedKindShift = 29;
inline constexpr uint32_t kEncodedIndexMask = 0x1fffffffu;

enum EncodedIndexKind : uint32_t
{
    kEncodedNone = 0,
    kEncodedClass = 1,
    kEncodedType = 2,
    kEncodedMethodDefinition = 3,
    kEncodedFieldRef = 4,
    kEncodedStringLiteral = 5,
    kEncodedMethodSpec = 6,
};

constexpr uint32_t EncodeIndex(EncodedIndexKind kind, uint32_t index)
{
    return (static_cast<uint32_t>(kind) << kEncodedKindShift) | (index & kEncodedIndexMask);
}
constexpr EncodedIndexKind EncodedKind(uint32_t encoded) { return static_cast<EncodedIndexKind>(encoded >> kEncodedKindShift); }
constexpr uint32_t EncodedIndex(uint32_t encoded) { return encoded & kEncodedIndexMask; }

// Bits of TypeDefinitionRecord::bitfield.
enum TypeDefinitionBits : uint32_t
{
    kTypeDefValueType = 1u << 0,
    kTypeDefEnum = 1u << 1,
    kTypeDefHasFinalizer = 1u << 2,
    kTypeDefHasTypeInitializer = 1u << 3,
    kTypeDefBlittable = 1u << 4,
    kTypeDefImported = 1u << 5,
    kTypeDefPackingShift = 6,
    kTypeDefPackingMask = 0xfu << 6,
    // An enum whose values combine members as bits: its text is the names of the members it holds (the declaration's
    // "flags" type attribute, recorded here so the text forms test a bit instead of reading attributes).
    kTypeDefFlagsEnum = 1u << 10,
};

// Packing code 1..8 means 1 << (code - 1) bytes; 0 and 9..15 mean none.
constexpr uint32_t PackingSizeFromCode(uint32_t code) { return (code >= 1 && code <= 8) ? (1u << (code - 1)) : 0u; }

struct StringLiteralRecord
{
    uint32_t length;  // bytes of UTF-8, not zero-terminated
    int32_t data_index;
};

struct EventDefinitionRecord
{
    int32_t name_index;
    int32_t type_index;
    int32_t add;  // method offsets within the declaring type's methods, -1 for none
    int32_t remove;
    int32_t raise;
    int32_t custom_attribute_index;
    uint32_t token;
};

struct PropertyDefinitionRecord
{
    int32_t name_index;
    int32_t get;  // method offsets within the declaring type's methods, -1 for none
    int32_t set;
    uint32_t attrs;
    int32_t custom_attribute_index;
    uint32_t token;
};

struct MethodDefinitionRecord
{
    int32_t name_index;
    int32_t declaring_type;  // type definition index
    int32_t return_type;     // type index
    int32_t parameter_start;
    int32_t custom_attribute_index;
    int32_t generic_container_index;
    int32_t method_index;   // into the code registration's method pointers
    int32_t invoker_index;  // into the code registration's invokers
    int32_t reverse_call_wrapper_index;
    int32_t rgctx_start_index;
    int32_t rgctx_count;
    uint32_t token;
    uint16_t flags;
    uint16_t iflags;
    uint16_t slot;
    uint16_t parameter_count;
};

struct ParameterDefaultValueRecord
{
    int32_t parameter_index;
    int32_t type_index;
    int32_t data_index;  // -1: no stored value
};

struct FieldDefaultValueRecord
{
    int32_t field_index;
    int32_t type_index;
    int32_t data_index;  // -1: no stored value
};

struct ParameterDefinitionRecord
{
    int32_t name_index;
    uint32_t token;
    int32_t custom_attribute_index;
    int32_t type_index;
};

struct FieldDefinitionRecord
{
    int32_t name_index;
    int32_t type_index;
    int32_t custom_attribute_index;
    uint32_t token;
};

struct GenericParameterRecord
{
    int32_t owner_index;  // generic container index
    int32_t name_index;
    int32_t constraints_start;  // reserved for constraints
    uint16_t num;               // position in its container
    uint16_t flags;             // reserved for variance and constraint flags
};

struct GenericContainerRecord
{
    int32_t owner_index;  // type or method definition index
    int32_t type_argc;
    int32_t is_method;
    int32_t generic_parameter_start;
};

struct InterfaceOffsetPair
{
    int32_t interface_type_index;
    int32_t offset;  // first vtable slot of the interface in the implementing type
};

struct TypeDefinitionRecord
{
    int32_t name_index;
    int32_t namespace_index;
    int32_t custom_attribute_index;
    int32_t byval_type_index;
    int32_t byref_type_index;
    int32_t declaring_type_index;
    int32_t parent_index;
    int32_t element_type_index;  // underlying type of an enum
    int32_t rgctx_start_index;
    int32_t rgctx_count;
    int32_t generic_container_index;
    uint32_t flags;  // ECMA-335 TypeAttributes
    int32_t field_start;
    int32_t method_start;
    int32_t event_start;
    int32_t property_start;
    int32_t nested_types_start;
    int32_t interfaces_start;
    int32_t vtable_start;
    int32_t interface_offsets_start;
    uint16_t method_count;
    uint16_t property_count;
    uint16_t field_count;
    uint16_t event_count;
    uint16_t nested_type_count;
    uint16_t vtable_count;
    uint16_t interfaces_count;
    uint16_t interface_offsets_count;
    uint32_t bitfield;  // TypeDefinitionBits
    uint32_t token;
};

struct RgctxDefinitionRecord
{
    int32_t kind;
    int32_t data;  // a type index or a method-spec (generic method instance) index, by kind
};

struct ImageDefinitionRecord
{
    int32_t name_index;
    int32_t assembly_index;
    int32_t type_start;
    uint32_t type_count;
    int32_t exported_type_start;
    uint32_t exported_type_count;
    int32_t entry_point_index;
    uint32_t token;
};

struct AssemblyNameRecord
{
    int32_t name_index;
    int32_t culture_index;  // -1 for the neutral culture
    int32_t hash_value_index;
    int32_t public_key_index;
    uint32_t hash_alg;
    int32_t hash_len;
    uint32_t flags;  // ECMA-335 AssemblyFlags; 0x100 retargetable
    int32_t major;
    int32_t minor;
    int32_t build;
    int32_t revision;
    uint8_t public_key_token[8];
};

struct AssemblyRecord
{
    int32_t image_index;
    int32_t custom_attribute_index;
    int32_t referenced_assembly_start;
    int32_t referenced_assembly_count;
    AssemblyNameRecord aname;
};

struct UsageListRecord
{
    uint32_t start;
    uint32_t count;
};

struct UsagePairRecord
{
    uint32_t destination_index;  // into the metadata registration's usage slots
    uint32_t encoded_source_index;
};

struct FieldRefRecord
{
    int32_t type_index;
    int32_t field_index;  // position within that type's fields
};

struct IndexRange
{
    int32_t start;
    int32_t count;
};

struct WindowsRuntimeTypeNamePair
{
    int32_t name_index;
    int32_t type_index;
};

static_assert(sizeof(StringLiteralRecord) == 8);
static_assert(sizeof(EventDefinitionRecord) == 28);
static_assert(sizeof(PropertyDefinitionRecord) == 24);
static_assert(sizeof(MethodDefinitionRecord) == 56);
static_assert(offsetof(MethodDefinitionRecord, token) == 44);
static_assert(offsetof(MethodDefinitionRecord, flags) == 48);
static_assert(offsetof(MethodDefinitionRecord, slot) == 52);
static_assert(offsetof(MethodDefinitionRecord, parameter_count) == 54);
static_assert(sizeof(ParameterDefaultValueRecord) == 12);
static_assert(sizeof(FieldDefaultValueRecord) == 12);
static_assert(sizeof(ParameterDefinitionRecord) == 16);
static_assert(sizeof(FieldDefinitionRecord) == 16);
static_assert(sizeof(GenericParameterRecord) == 16);
static_assert(offsetof(GenericParameterRecord, num) == 12);
static_assert(sizeof(GenericContainerRecord) == 16);
static_assert(sizeof(InterfaceOffsetPair) == 8);
static_assert(sizeof(TypeDefinitionRecord) == 104);
static_assert(offsetof(TypeDefinitionRecord, generic_container_index) == 40);
static_assert(offsetof(TypeDefinitionRecord, flags) == 44);
static_assert(offsetof(TypeDefinitionRecord, interface_offsets_start) == 76);
static_assert(offsetof(TypeDefinitionRecord, method_count) == 80);
static_assert(offsetof(TypeDefinitionRecord, interface_offsets_count) == 94);
static_assert(offsetof(TypeDefinitionRecord, bitfield) == 96);
static_assert(offsetof(TypeDefinitionRecord, token) == 100);
static_assert(sizeof(RgctxDefinitionRecord) == 8);
static_assert(sizeof(ImageDefinitionRecord) == 32);
static_assert(sizeof(AssemblyNameRecord) == 52);
static_assert(offsetof(AssemblyNameRecord, flags) == 24);
static_assert(offsetof(AssemblyNameRecord, public_key_token) == 44);
static_assert(sizeof(AssemblyRecord) == 68);
static_assert(offsetof(AssemblyRecord, aname) == 16);
static_assert(sizeof(UsageListRecord) == 8);
static_assert(sizeof(UsagePairRecord) == 8);
static_assert(sizeof(FieldRefRecord) == 8);
static_assert(sizeof(IndexRange) == 8);
static_assert(sizeof(WindowsRuntimeTypeNamePair) == 8);

// Record size of each table (1 for byte tables); the loader and the writer agree through this one list.
constexpr uint32_t MetadataTableRecordSize(MetadataTable table)
{
    switch (table)
    {
        case kTableStringLiterals: return sizeof(StringLiteralRecord);
        case kTableEvents: return sizeof(EventDefinitionRecord);
        case kTableProperties: return sizeof(PropertyDefinitionRecord);
        case kTableMethods: return sizeof(MethodDefinitionRecord);
        case kTableParameterDefaultValues: return sizeof(ParameterDefaultValueRecord);
        case kTableFieldDefaultValues: return sizeof(FieldDefaultValueRecord);
        case kTableParameters: return sizeof(ParameterDefinitionRecord);
        case kTableFields: return sizeof(FieldDefinitionRecord);
        case kTableGenericParameters: return sizeof(GenericParameterRecord);
        case kTableGenericContainers: return sizeof(GenericContainerRecord);
        case kTableNestedTypes: return sizeof(int32_t);
        case kTableInterfaces: return sizeof(int32_t);
        case kTableVTableMethods: return sizeof(uint32_t);
        case kTableInterfaceOffsets: return sizeof(InterfaceOffsetPair);
        case kTableTypeDefinitions: return sizeof(TypeDefinitionRecord);
        case kTableRgctxEntries: return sizeof(RgctxDefinitionRecord);
        case kTableImages: return sizeof(ImageDefinitionRecord);
        case kTableAssemblies: return sizeof(AssemblyRecord);
        case kTableUsageLists: return sizeof(UsageListRecord);
        case kTableUsagePairs: return sizeof(UsagePairRecord);
        case kTableFieldRefs: return sizeof(FieldRefRecord);
        case kTableAttributeRanges: return sizeof(IndexRange);
        case kTableAttributeTypes: return sizeof(int32_t);
        case kTableUnresolvedCallParameterTypes: return sizeof(int32_t);
        case kTableUnresolvedCallParameterRanges: return sizeof(IndexRange);
        case kTableWindowsRuntimeTypeNames: return sizeof(WindowsRuntimeTypeNamePair);
        case kTableExportedTypeDefinitions: return sizeof(int32_t);
        default: return 1;
    }
}
