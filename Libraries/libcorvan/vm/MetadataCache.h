// The runtime's owner of the mapped metadata file and the registration records: bounds-checked accessors of the
// tables, and the records built from them once per index on first use and cached for the life of the process.
// Cached entries are read without locks (acquire loads) and published with release stores after they are complete.
#pragma once

#include "Libraries/libcorvan/include/codegen/RegistrationRecords.h"
#include "Libraries/libcorvan/include/vm/ClassRecords.h"
#include "Libraries/libcorvan/include/vm/MetadataFileFormat.h"
#include "Libraries/libcorvan/include/vm/ObjectHeaders.h"
#include "Libraries/libcorvan/vm/GlobalMetadataFile.h"
#include "Libraries/libcorvan/vm/Image.h"

#include <cstddef>
#include <cstdint>

namespace corvan::os
{
class OsLock;
}

namespace corvan::vm
{
// --- Start-up and tear-down -----------------------------------------------------------------------------------

// The three metadata pools; created before anything else at start-up and released at shutdown.
bool InitializeMetadataPools();
void ReleaseMetadataPools();

// Maps "global-metadata.dat" and builds the cache over it and the registration records handed over at start-up.
// False (after saying why) when the file cannot be used or no registration was handed over.
bool InitializeMetadataCache();
// The same over an already mapped file (checked again here); the cache does not unmap it.
bool InitializeMetadataCacheWithFile(const GlobalMetadataFile& file);
// Over a file whose header holds together, without its checksum or its tables checked: only for tests of the
// readers' own guards (the second line behind the load check) and as the baseline of the check's cost.
bool InitializeMetadataCacheWithUncheckedTables(const GlobalMetadataFile& file);
// The maps that need classes: run once the collector and the core classes exist.
void FinishMetadataCacheInit();
// Forgets every table and cached record so the cache can be brought up again (records live in the pools).
void ShutdownMetadataCache();
bool MetadataCacheIsInitialized();

const GlobalMetadataFile& MetadataFile();

// Serialises the building of class records and their members; recursive, since building a class builds its parent.
os::OsLock& GlobalClassLock();

// --- Record factories ------------------------------------------------------------------------------------------

// Class set-up installs its own builders here; the defaults build the records from the metadata alone. The class
// and method builders run under the global class lock, once per index. A string literal may be made twice by racing
// threads: the loser's string is handed to `discardString`, as is every cached literal at tear-down.
struct MetadataRecordFactories
{
    VmClassRecord* (*createClass)(int32_t typeDefinitionIndex);
    const VmMethodRecord* (*createMethod)(VmClassRecord* declaringClass, int32_t methodDefinitionIndex);
    ManagedStringHeader* (*createString)(const char* utf8, uint32_t byteCount);
    void (*discardString)(ManagedStringHeader* string);
};

// A null member selects the default builder.
void SetMetadataRecordFactories(const MetadataRecordFactories& factories);
MetadataRecordFactories DefaultMetadataRecordFactories();

// The default builders, for class set-up to start from.
VmClassRecord* BuildClassRecordFromMetadata(int32_t typeDefinitionIndex);
const VmMethodRecord* BuildMethodRecordFromMetadata(VmClassRecord* declaringClass, int32_t methodDefinitionIndex);

// --- Index accessors: no lock, no cache; an index outside its table gives null (or -1) ----------------------------

const char* StringByIndex(int32_t stringIndex);
const TypeDefinitionRecord* TypeDefinitionByIndex(int32_t index);
const MethodDefinitionRecord* MethodDefinitionByIndex(int32_t index);
const FieldDefinitionRecord* FieldByIndex(int32_t index);
const ParameterDefinitionRecord* ParameterByIndex(int32_t index);
const PropertyDefinitionRecord* PropertyByIndex(int32_t index);
const EventDefinitionRecord* EventByIndex(int32_t index);
const GenericContainerRecord* GenericContainerByIndex(int32_t index);
const GenericParameterRecord* GenericParameterByIndex(int32_t index);
const RgctxDefinitionRecord* RgctxEntryByIndex(int32_t index);
// {-1, -1} outside the table.
InterfaceOffsetPair InterfaceOffsetByIndex(int32_t index);
// 0 (no method) outside the table.
uint32_t VtableMethodByIndex(int32_t index);
VmClassRecord* NestedTypeByIndex(int32_t index);
const TypeDescriptor* InterfaceByIndex(int32_t index);
int32_t ExportedTypeByIndex(int32_t index);
// Null when `byteOffset` lies outside the default value data.
const uint8_t* DefaultValueDataByIndex(int32_t byteOffset);
const StringLiteralRecord* StringLiteralRecordByIndex(int32_t index);
const FieldRefRecord* FieldRefByIndex(int32_t index);
const UsageListRecord* UsageListByIndex(int32_t index);
const UsagePairRecord* UsagePairByIndex(int32_t index);

const ImageRecord* ImageByIndex(int32_t index);
uint32_t ImageCount();
const AssemblyRecord* AssemblyRecordByIndex(int32_t index);
uint32_t TypeDefinitionCount();
uint32_t MethodDefinitionCount();
// The unresolved-call signatures of the file: range i (first, count) of the parameter-type table, and its entries
// (type indexes; -1 for none). Null or -1 outside the tables.
uint32_t UnresolvedCallRangeCount();
const IndexRange* UnresolvedCallRange(int32_t index);
int32_t UnresolvedCallParameterType(int32_t index);
// The digest of the metagen inputs the mapped file was written from (its header's last word).
uint64_t MetadataInputsDigest();

const TypeDescriptor* TypeByIndex(int32_t index);
const TypeDefinitionSizes* TypeDefinitionSizesByIndex(int32_t typeDefinitionIndex);
CorvanMethodPointer MethodPointerByIndex(int32_t index);
// The call entry (include/codegen/CallShape.h) of the method pointer `index`.
CorvanMethodPointer MethodCallEntryByIndex(int32_t index);
CorvanInvoker InvokerByIndex(int32_t index);
CorvanMethodPointer ReverseCallWrapperByIndex(int32_t index);
// -1 when the type has no such field. The compiled offset tables carry no length of their own: the load-time check
// has tied every type's field count to the fields the code was compiled with before this is reached.
int32_t FieldOffsetByIndex(int32_t typeDefinitionIndex, int32_t fieldPosition);

// -1 for a class not built from a type definition of this file.
int32_t TypeDefinitionIndexOfClass(const VmClassRecord* klass);
int32_t GenericParameterIndexOf(const GenericParameterRecord* parameter);

// --- Creating and caching --------------------------------------------------------------------------------------

// Null for -1 and for an index outside the type definitions.
VmClassRecord* ClassForTypeDefinition(int32_t typeDefinitionIndex);
// The class of a type whose descriptor names a type definition directly (primitives, strings, objects, classes and
// value types); null for any other type until class set-up builds those.
VmClassRecord* ClassFromDefinitionType(const TypeDescriptor* type);
// Null for index 0 (the placeholder), outside the table, or when the declaring class cannot be built.
const VmMethodRecord* MethodForDefinition(int32_t methodDefinitionIndex);
// Null when the low 29 bits are 0. Kind 6 names a method specification: the record of that generic method instance.
const VmMethodRecord* MethodForEncodedIndex(uint32_t encodedIndex);
// The managed string of a literal, made once and kept alive for the collector; null outside the table or when its
// bytes lie outside the literal data.
ManagedStringHeader* StringLiteralForIndex(int32_t literalIndex);

// The generated interop record whose type equals `type` (TypeEquals), or null; a binary search of the table sorted
// at hand-over.
const InteropDataRecord* InteropRecordForType(const TypeDescriptor* type);

// Class-by-type-index cache, filled by usage resolution: a plain acquire load and a release store.
VmClassRecord* CachedClassForTypeIndex(int32_t typeIndex);
void StoreClassForTypeIndex(int32_t typeIndex, VmClassRecord* klass);

// The default value record of a field (by its place in its class's field array) or of a method's parameter; null
// when the table holds none for it.
const FieldDefaultValueRecord* FieldDefaultValue(const VmFieldRecord* field);
const ParameterDefaultValueRecord* ParameterDefaultValue(const VmMethodRecord* method, const VmParameterRecord* parameter);
// The same by absolute field or parameter index.
const FieldDefaultValueRecord* FieldDefaultValueByFieldIndex(int32_t fieldIndex);
const ParameterDefaultValueRecord* ParameterDefaultValueByParameterIndex(int32_t parameterIndex);

// The class of pointers to `klass`, once class set-up has made one; the first pointer class added for a class stays.
VmClassRecord* PointerTypeFor(const VmClassRecord* klass);
void AddPointerType(const VmClassRecord* klass, VmClassRecord* pointerClass);

// Windows Runtime type names of the file, in both directions; null when the file names none. Complete after
// FinishMetadataCacheInit, read without a lock.
VmClassRecord* WindowsRuntimeClassByName(const char* name);
const char* WindowsRuntimeNameOfClass(const VmClassRecord* klass);

// --- Metadata pools --------------------------------------------------------------------------------------------

// Zeroed memory that lives until the pools are released; callers hold the global class lock.
void* MetadataMalloc(size_t size);
void* MetadataCalloc(size_t count, size_t size);
// Zeroed; callers hold the generic class set's lock.
GenericClassRecord* AllocGenericClassRecord();
// Zeroed; callers hold the generic-method interning lock.
GenericMethodRecord* AllocGenericMethodRecord();
} // namespace corvan::vm
