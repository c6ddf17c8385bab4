/*
 * Checks that the indexes and runs stored in the metadata tables stay inside the tables, and
 * inside the arrays of the compiled registration, before other code follows them.
 * ValidateMetadataTables builds a TableValidator and runs its passes in a fixed order, stopping at
 * the first problem. The passes are built from small helpers that return true or record a message
 * through Fail and return false, so the checks chain with &&. Later passes index tables with
 * values that earlier ones have bounded, so the order of the passes matters.
 * TypeDefinitionIndexOfType supplies the step from a registration type to its definition in the
 * file.
 */
#include "Libraries/libcorvan/vm/MetadataValidation.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace corvan::vm
{
namespace
{
// Tells Index whether kNoIndex is an acceptable value. The default is the strict form, so an
// optional reference has to say so at its call.
enum class Allow
{
    kIndexOnly,
    kNone,  // -1 means none
};

// Lives for one validation. It keeps references to the file and the registration, so both must
// outlive it, and it gathers its verdict in m_Result.
class TableValidator
{
public:
    TableValidator(const GlobalMetadataFile& file, const MetadataRegistration& metadata, const char* fileName)
        : m_File(file), m_Metadata(metadata), m_FileName(fileName)
    {
        // The string table is measured in bytes because name indexes are byte offsets into it, not
        // record numbers.
        m_StringBytes = static_cast<uint32_t>(file.Location(kTableStrings).size);
        // A negative count becomes 0, so that the unsigned comparisons below reject every type
        // index instead of accepting nearly all of them.
        m_TypeCount = metadata.types_count > 0 ? static_cast<uint32_t>(metadata.types_count) : 0;
    }

    MetadataFileCheck Run()
    {
        // The && chain stops at the first failing pass; its own value is dropped because Fail has
        // already stored the verdict. CheckRegistration must come first: it matches the array
        // sizes that CheckTypeDefinitions indexes and bounds the definition indexes that
        // CheckLiteralsAndUsages and CheckChains use as subscripts. CheckMethods likewise relies
        // on the method runs that CheckTypeDefinitions has bounded.
        CheckRegistration() && CheckTypeDefinitions() && CheckMethods() && CheckMembers() && CheckGenerics() &&
            CheckTypeLists() && CheckImagesAndAssemblies() && CheckLiteralsAndUsages() && CheckDefaultValues() &&
            CheckSignatureLists() && CheckChains();
        return m_Result;
    }

private:
    const GlobalMetadataFile& m_File;
    const MetadataRegistration& m_Metadata;
    const char* m_FileName;
    uint32_t m_StringBytes = 0;
    uint32_t m_TypeCount = 0;
    // Changed only by Fail; if no check fails, Run returns it as it was constructed.
    MetadataFileCheck m_Result;

    uint32_t Count(MetadataTable table) const { return m_File.Count(table); }

    template <typename Record>
    const Record* Table(MetadataTable table) const
    {
        return m_File.Table<Record>(table);
    }

    // Formats the detail, wraps it in the common sentence with the file name and marks the result
    // inconsistent. It always returns false, so a check can report and stop with one `return
    // Fail(...)`. The attribute counts the implicit `this` as argument 1, which makes the format
    // argument 2. Text longer than a buffer is cut off, not overrun.
    bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char detail[224];
        va_list arguments;
        va_start(arguments, format);
        vsnprintf(detail, sizeof(detail), format, arguments);
        va_end(arguments);
        m_Result.status = MetadataFileStatus::kInconsistent;
        snprintf(m_Result.message, sizeof(m_Result.message),
                 "The metadata file '%s' is damaged or does not belong to this program: %s.", m_FileName, detail);
        return false;
    }

    // `value` of record `record` of table `owner` must index `limit` records of `what` (or be -1 when allowed).
    bool Index(MetadataTable owner, uint32_t record, const char* field, int64_t value, uint32_t limit,
               const char* what, Allow allow = Allow::kIndexOnly)
    {
        if (allow == Allow::kNone && value == kNoIndex)
            return true;
        // The value arrives as int64_t, so signed and unsigned fields share this test: a negative
        // index stays negative and a large unsigned one is not mistaken for -1. With a limit of
        // 10, 0 to 9 pass and 10 fails.
        if (value >= 0 && value < static_cast<int64_t>(limit))
            return true;
        return Fail("%s record %u: its %s %lld lies outside the %s (%u)", MetadataTableName(owner), record, field,
                    static_cast<long long>(value), what, limit);
    }

    // Takes both the limit and the name in the message from the target table, so the two cannot
    // disagree.
    bool TableIndex(MetadataTable owner, uint32_t record, const char* field, int64_t value, MetadataTable target,
                    Allow allow = Allow::kIndexOnly)
    {
        return Index(owner, record, field, value, Count(target), MetadataTableName(target), allow);
    }

    // Only the offset is bounded here; the characters it points to are not looked at.
    bool String(MetadataTable owner, uint32_t record, const char* field, int32_t value, Allow allow = Allow::kIndexOnly)
    {
        return Index(owner, record, field, value, m_StringBytes, "string table's bytes", allow);
    }

    // Type indexes refer to the registration's type array, not to a table of the file, so the
    // limit is m_TypeCount.
    bool Type(MetadataTable owner, uint32_t record, const char* field, int32_t value, Allow allow = Allow::kIndexOnly)
    {
        return Index(owner, record, field, value, m_TypeCount, "registration's types", allow);
    }

    // A run of `count` records from `start` inside `limit` records; an empty run may start anywhere.
    bool Range(MetadataTable owner, uint32_t record, const char* field, int64_t start, int64_t count, uint32_t limit,
               const char* what)
    {
        if (count == 0)
            return true;
        // The sum is made in 64 bits, so a start and count that would wrap in 32 bits still
        // compare correctly. With a limit of 10, 2 records from 8 end at 10 and pass, while 3 from
        // 8 end at 11 and fail.
        if (start >= 0 && count > 0 && start + count <= static_cast<int64_t>(limit))
            return true;
        return Fail("%s record %u: its %s (%lld from %lld) lies outside the %s (%u)", MetadataTableName(owner), record,
                    field, static_cast<long long>(count), static_cast<long long>(start), what, limit);
    }

    bool TableRange(MetadataTable owner, uint32_t record, const char* field, int64_t start, int64_t count,
                    MetadataTable target)
    {
        return Range(owner, record, field, start, count, Count(target), MetadataTableName(target));
    }

    // Goes from a type index to the type definition behind it. An index outside the registration,
    // including -1, gives kNoIndex just as a type without a definition does, so callers can pass
    // optional indexes unchecked. Any other result has been bounded by CheckRegistration and may
    // be used as a subscript.
    int32_t DefinitionOfTypeIndex(int32_t typeIndex) const
    {
        return typeIndex >= 0 && static_cast<uint32_t>(typeIndex) < m_TypeCount
                   ? TypeDefinitionIndexOfType(m_Metadata.types[typeIndex])
                   : kNoIndex;
    }

    // The registration was compiled with the file's counts; its own indexes into the file must fit the file.
    bool CheckRegistration()
    {
        const uint32_t definitions = Count(kTableTypeDefinitions);
        // Both arrays are later indexed by type definition number, so their counts must equal the
        // file's exactly. With 500 definitions in the file and 499 compiled in, definition 499
        // would read past the end of both.
        if (static_cast<uint32_t>(m_Metadata.field_offsets_count) != definitions ||
            static_cast<uint32_t>(m_Metadata.type_definitions_sizes_count) != definitions)
            return Fail("it has %u type definitions but the code was compiled with %d", definitions,
                        m_Metadata.field_offsets_count);
        for (uint32_t t = 0; t < m_TypeCount; ++t)
        {
            const TypeDescriptor* type = m_Metadata.types[t];
            // A null entry is tolerated here; CheckParentKinds refuses it where a type definition
            // uses it as its parent.
            if (type == nullptr)
                continue;
            // A type variable carries a generic parameter number and other types a definition
            // number, so both the field read and the table that limits it depend on the element
            // type.
            const bool parameter = type->type == kElementVar || type->type == kElementMVar;
            const int32_t index = parameter ? type->data.genericParameterIndex : TypeDefinitionIndexOfType(type);
            const uint32_t limit = parameter ? Count(kTableGenericParameters) : definitions;
            // For a type variable kNoIndex is an error, since it has to name a parameter. For
            // other types it only means that there is no definition to check, as with an array or
            // a pointer.
            if ((parameter || index != kNoIndex) && (index < 0 || static_cast<uint32_t>(index) >= limit))
                return Fail("the registration's type %u names %s %d outside the file's (%u)", t,
                            parameter ? "generic parameter" : "type definition", index, limit);
        }
        // Only the method definition of each specification is bounded here.
        const uint32_t methods = Count(kTableMethods);
        for (int32_t s = 0; s < m_Metadata.method_specs_count; ++s)
        {
            const int32_t method = m_Metadata.method_specs[s].method_definition_index;
            if (method < 0 || static_cast<uint32_t>(method) >= methods)
                return Fail("the registration's method specification %d names method %d outside the methods (%u)", s,
                            method, methods);
        }
        return true;
    }

    // Checks each type definition and then the members it owns. The bounds of a record are settled
    // first, because the loops after them subscript the field, method, event and property tables
    // with its runs.
    bool CheckTypeDefinitions()
    {
        const auto* types = Table<TypeDefinitionRecord>(kTableTypeDefinitions);
        const uint32_t count = Count(kTableTypeDefinitions);
        const auto* methods = Table<MethodDefinitionRecord>(kTableMethods);
        // Each field belongs to one type: a count grown into a neighbour's fields is caught here.
        std::vector<int32_t> fieldOwner(Count(kTableFields), kNoIndex);
        constexpr MetadataTable kOwner = kTableTypeDefinitions;
        for (uint32_t i = 0; i < count; ++i)
        {
            const TypeDefinitionRecord& t = types[i];
            // Stops at the first bad column, so the message names that column. The type columns
            // and the generic container may be -1; the two string offsets may not.
            const bool ok =
                String(kOwner, i, "name", t.name_index) && String(kOwner, i, "namespace", t.namespace_index) &&
                Type(kOwner, i, "by-value type", t.byval_type_index, Allow::kNone) &&
                Type(kOwner, i, "by-reference type", t.byref_type_index, Allow::kNone) &&
                Type(kOwner, i, "declaring type", t.declaring_type_index, Allow::kNone) &&
                Type(kOwner, i, "parent", t.parent_index, Allow::kNone) &&
                Type(kOwner, i, "element type", t.element_type_index, Allow::kNone) &&
                TableIndex(kOwner, i, "generic container", t.generic_container_index, kTableGenericContainers,
                           Allow::kNone) &&
                TableRange(kOwner, i, "generic-context entries", t.rgctx_start_index, t.rgctx_count,
                           kTableRgctxEntries) &&
                TableRange(kOwner, i, "fields", t.field_start, t.field_count, kTableFields) &&
                TableRange(kOwner, i, "methods", t.method_start, t.method_count, kTableMethods) &&
                TableRange(kOwner, i, "events", t.event_start, t.event_count, kTableEvents) &&
                TableRange(kOwner, i, "properties", t.property_start, t.property_count, kTableProperties) &&
                TableRange(kOwner, i, "nested types", t.nested_types_start, t.nested_type_count, kTableNestedTypes) &&
                TableRange(kOwner, i, "interfaces", t.interfaces_start, t.interfaces_count, kTableInterfaces) &&
                TableRange(kOwner, i, "virtual-table methods", t.vtable_start, t.vtable_count, kTableVTableMethods) &&
                TableRange(kOwner, i, "interface offsets", t.interface_offsets_start, t.interface_offsets_count,
                           kTableInterfaceOffsets);
            if (!ok)
                return false;
            // The compiled field offsets exist exactly for types with fields.
            if ((t.field_count != 0) != (m_Metadata.field_offsets[i] != nullptr) || m_Metadata.type_definitions_sizes[i] == nullptr)
                return Fail("type definitions record %u: its %u fields do not match the fields the code was compiled "
                            "with", i, t.field_count);
            for (uint32_t f = 0; f < t.field_count; ++f)
            {
                // If type 4 owns fields 10 to 12 and type 5 starts at 12, type 5 finds owner 4
                // recorded for field 12 and fails.
                int32_t& owner = fieldOwner[static_cast<uint32_t>(t.field_start) + f];
                if (owner != kNoIndex)
                    return Fail("type definitions record %u: its field %u is also a field of type definition %d", i,
                                t.field_start + f, owner);
                owner = static_cast<int32_t>(i);
            }
            // No owner table is needed for methods. Each method names a single declaring type, so
            // where two runs overlap, at least one of the two types finds a method that names
            // another.
            for (uint32_t m = 0; m < t.method_count; ++m)
                if (methods[t.method_start + m].declaring_type != static_cast<int32_t>(i))
                    return Fail("type definitions record %u: its method %u is declared by type definition %d", i,
                                t.method_start + m, methods[t.method_start + m].declaring_type);
            const auto* events = Table<EventDefinitionRecord>(kTableEvents);
            for (uint32_t e = 0; e < t.event_count; ++e)
            {
                const EventDefinitionRecord& event = events[t.event_start + e];
                const uint32_t at = t.event_start + e;
                // The accessor methods are positions within the type's own method run, not rows of
                // the method table, hence the limit t.method_count. A type with 4 methods accepts
                // 0 to 3, or -1 for an accessor that does not exist.
                if (!String(kTableEvents, at, "name", event.name_index) ||
                    !Type(kTableEvents, at, "type", event.type_index) ||
                    !Index(kTableEvents, at, "add method", event.add, t.method_count, "type's methods", Allow::kNone) ||
                    !Index(kTableEvents, at, "remove method", event.remove, t.method_count, "type's methods",
                           Allow::kNone) ||
                    !Index(kTableEvents, at, "raise method", event.raise, t.method_count, "type's methods",
                           Allow::kNone))
                    return false;
            }
            const auto* properties = Table<PropertyDefinitionRecord>(kTableProperties);
            for (uint32_t p = 0; p < t.property_count; ++p)
            {
                const PropertyDefinitionRecord& property = properties[t.property_start + p];
                const uint32_t at = t.property_start + p;
                // Getter and setter count from the type's first method, as event accessors do, and
                // either may be absent.
                if (!String(kTableProperties, at, "name", property.name_index) ||
                    !Index(kTableProperties, at, "getter", property.get, t.method_count, "type's methods",
                           Allow::kNone) ||
                    !Index(kTableProperties, at, "setter", property.set, t.method_count, "type's methods",
                           Allow::kNone))
                    return false;
            }
        }
        // The writer gives every field to exactly one type, so a count that shrank leaves a field without one.
        for (uint32_t f = 0; f < fieldOwner.size(); ++f)
            if (fieldOwner[f] == kNoIndex)
                return Fail("fields record %u belongs to no type definition", f);
        return true;
    }

    // Checks the references of each method, then the other half of the tie between methods and
    // types: CheckTypeDefinitions went from a type to its methods, and this goes from a method
    // back to its type.
    bool CheckMethods()
    {
        const auto* methods = Table<MethodDefinitionRecord>(kTableMethods);
        const uint32_t count = Count(kTableMethods);
        constexpr MetadataTable kOwner = kTableMethods;
        // Code, invoker and wrapper indexes are left to their accessors, which check the registration's counts at
        // every use (a program may run with fewer invokers than it declares).
        for (uint32_t i = 0; i < count; ++i)
        {
            const MethodDefinitionRecord& m = methods[i];
            const bool ok =
                String(kOwner, i, "name", m.name_index) &&
                TableIndex(kOwner, i, "declaring type", m.declaring_type, kTableTypeDefinitions, Allow::kNone) &&
                Type(kOwner, i, "return type", m.return_type, Allow::kNone) &&
                TableRange(kOwner, i, "parameters", m.parameter_start, m.parameter_count, kTableParameters) &&
                TableIndex(kOwner, i, "generic container", m.generic_container_index, kTableGenericContainers,
                           Allow::kNone) &&
                TableRange(kOwner, i, "generic-context entries", m.rgctx_start_index, m.rgctx_count,
                           kTableRgctxEntries);
            if (!ok)
                return false;
            // Each method lies in its declaring type's run (the type's check saw the run's methods name it); the
            // writer's placeholder method 0, which encoded index 0 would name, belongs to no type.
            if (m.declaring_type == kNoIndex)
                continue;
            // The declaring type was bounded just above and its run in CheckTypeDefinitions, so
            // the owner can be read directly. For a run of 3 methods from 20, methods 20 to 22
            // pass and 23 fails. An owner with an empty run accepts no method, whatever its start.
            const TypeDefinitionRecord& owner = Table<TypeDefinitionRecord>(kTableTypeDefinitions)[m.declaring_type];
            if (i < static_cast<uint32_t>(owner.method_start) ||
                i >= static_cast<uint32_t>(owner.method_start) + owner.method_count)
                return Fail("methods record %u: it lies outside the methods of its declaring type %d", i,
                            m.declaring_type);
        }
        return true;
    }

    // Fields and parameters need both a name offset and a type; neither may be -1. Which type owns
    // a field has already been settled by CheckTypeDefinitions.
    bool CheckMembers()
    {
        const auto* fields = Table<FieldDefinitionRecord>(kTableFields);
        for (uint32_t i = 0; i < Count(kTableFields); ++i)
            if (!String(kTableFields, i, "name", fields[i].name_index) ||
                !Type(kTableFields, i, "type", fields[i].type_index))
                return false;
        const auto* parameters = Table<ParameterDefinitionRecord>(kTableParameters);
        for (uint32_t i = 0; i < Count(kTableParameters); ++i)
            if (!String(kTableParameters, i, "name", parameters[i].name_index) ||
                !Type(kTableParameters, i, "type", parameters[i].type_index))
                return false;
        return true;
    }

    // Checks containers, their parameters and the generic-context entries. Containers point to a
    // run of parameters and each parameter points back to a container, and both directions are
    // bounded.
    bool CheckGenerics()
    {
        const auto* containers = Table<GenericContainerRecord>(kTableGenericContainers);
        for (uint32_t i = 0; i < Count(kTableGenericContainers); ++i)
        {
            const GenericContainerRecord& c = containers[i];
            // The owner index is a row of the method table or of the type definition table
            // depending on is_method, so the flag has to choose the limit.
            if (!TableIndex(kTableGenericContainers, i, "owner", c.owner_index,
                            c.is_method != 0 ? kTableMethods : kTableTypeDefinitions))
                return false;
            // A container may declare no parameters at all, and exactly kMaxGenericArity is still
            // accepted.
            if (c.type_argc < 0 || c.type_argc > kMaxGenericArity)
                return Fail("generic containers record %u: it declares %d parameters (at most %d)", i, c.type_argc,
                            kMaxGenericArity);
            if (!TableRange(kTableGenericContainers, i, "parameters", c.generic_parameter_start, c.type_argc,
                            kTableGenericParameters))
                return false;
        }
        const auto* parameters = Table<GenericParameterRecord>(kTableGenericParameters);
        for (uint32_t i = 0; i < Count(kTableGenericParameters); ++i)
            if (!TableIndex(kTableGenericParameters, i, "container", parameters[i].owner_index,
                            kTableGenericContainers) ||
                !String(kTableGenericParameters, i, "name", parameters[i].name_index))
                return false;
        const auto* entries = Table<RgctxDefinitionRecord>(kTableRgctxEntries);
        for (uint32_t i = 0; i < Count(kTableRgctxEntries); ++i)
        {
            const RgctxDefinitionRecord& entry = entries[i];
            // The kind decides what the datum indexes: kind 3 is held to the method
            // specifications, and every other value to the registration's types.
            const bool isMethod = entry.kind == 3;
            if (!Index(kTableRgctxEntries, i, "datum", entry.data,
                       isMethod ? static_cast<uint32_t>(m_Metadata.method_specs_count) : m_TypeCount,
                       isMethod ? "registration's method specifications" : "registration's types"))
                return false;
        }
        return true;
    }

    // Covers the tables whose entries are little more than a single index. Every entry is checked,
    // whether or not a type definition's run reaches it.
    bool CheckTypeLists()
    {
        // Nested types are given as definition rows, while the interface lists below hold
        // registration type indexes, so the two use different limits.
        const auto* nested = Table<int32_t>(kTableNestedTypes);
        for (uint32_t i = 0; i < Count(kTableNestedTypes); ++i)
            if (!TableIndex(kTableNestedTypes, i, "type", nested[i], kTableTypeDefinitions))
                return false;
        const auto* interfaces = Table<int32_t>(kTableInterfaces);
        for (uint32_t i = 0; i < Count(kTableInterfaces); ++i)
            if (!Type(kTableInterfaces, i, "type", interfaces[i]))
                return false;
        const auto* offsets = Table<InterfaceOffsetPair>(kTableInterfaceOffsets);
        for (uint32_t i = 0; i < Count(kTableInterfaceOffsets); ++i)
            if (!Type(kTableInterfaceOffsets, i, "interface", offsets[i].interface_type_index))
                return false;
        // Virtual-table slots use the same encoding as the sources of usage pairs: a kind and an
        // index packed in one number. A slot with index 0 passes.
        const auto* slots = Table<uint32_t>(kTableVTableMethods);
        for (uint32_t i = 0; i < Count(kTableVTableMethods); ++i)
            if (!EncodedSource(kTableVTableMethods, i, slots[i]))
                return false;
        // An exported type may be -1, unlike a nested type.
        const auto* exported = Table<int32_t>(kTableExportedTypeDefinitions);
        for (uint32_t i = 0; i < Count(kTableExportedTypeDefinitions); ++i)
            if (!TableIndex(kTableExportedTypeDefinitions, i, "type", exported[i], kTableTypeDefinitions,
                            Allow::kNone))
                return false;
        return true;
    }

    // Index 0 names nothing whatever the kind.
    bool EncodedSource(MetadataTable owner, uint32_t record, uint32_t encoded)
    {
        const uint32_t index = EncodedIndex(encoded);
        if (index == 0)
            return true;
        // The kind chooses the table that limits the index. Classes and types both count through
        // the registration's types, and method specifications through the registration too; the
        // rest refer to tables of the file.
        switch (EncodedKind(encoded))
        {
            case kEncodedClass:
            case kEncodedType: return Type(owner, record, "encoded type", static_cast<int32_t>(index));
            case kEncodedMethodDefinition: return TableIndex(owner, record, "encoded method", index, kTableMethods);
            case kEncodedFieldRef: return TableIndex(owner, record, "encoded field reference", index, kTableFieldRefs);
            case kEncodedStringLiteral:
                return TableIndex(owner, record, "encoded string literal", index, kTableStringLiterals);
            case kEncodedMethodSpec:
                return Index(owner, record, "encoded method specification", index,
                             static_cast<uint32_t>(m_Metadata.method_specs_count),
                             "registration's method specifications");
            // Other kinds have no table to be checked against. For a usage pair,
            // ResolveMethodMetadataUsages skips kinds outside kEncodedClass to kEncodedMethodSpec.
            default: return true;
        }
    }

    // Images and assemblies refer to each other by index, so each side is bounded by the other's
    // count. An image without an entry point and an assembly without a culture store -1.
    bool CheckImagesAndAssemblies()
    {
        const auto* images = Table<ImageDefinitionRecord>(kTableImages);
        for (uint32_t i = 0; i < Count(kTableImages); ++i)
        {
            const ImageDefinitionRecord& image = images[i];
            if (!String(kTableImages, i, "name", image.name_index) ||
                !TableIndex(kTableImages, i, "assembly", image.assembly_index, kTableAssemblies) ||
                !TableRange(kTableImages, i, "types", image.type_start, image.type_count, kTableTypeDefinitions) ||
                !TableRange(kTableImages, i, "exported types", image.exported_type_start, image.exported_type_count,
                            kTableExportedTypeDefinitions) ||
                !TableIndex(kTableImages, i, "entry point", image.entry_point_index, kTableMethods, Allow::kNone))
                return false;
        }
        const auto* assemblies = Table<AssemblyRecord>(kTableAssemblies);
        for (uint32_t i = 0; i < Count(kTableAssemblies); ++i)
            if (!TableIndex(kTableAssemblies, i, "image", assemblies[i].image_index, kTableImages) ||
                !String(kTableAssemblies, i, "name", assemblies[i].aname.name_index) ||
                !String(kTableAssemblies, i, "culture", assemblies[i].aname.culture_index, Allow::kNone))
                return false;
        return true;
    }

    // Checks what a method's first call reads when its usage slots are filled: literals, usage
    // lists, their pairs and the field references.
    bool CheckLiteralsAndUsages()
    {
        const auto* literals = Table<StringLiteralRecord>(kTableStringLiterals);
        // Literal positions and lengths are in bytes of the data blob, so the limit is its size
        // and not a record count. In 100 bytes, a literal of 4 from 96 passes and one of 5 fails.
        const uint32_t literalBytes = static_cast<uint32_t>(m_File.Location(kTableStringLiteralData).size);
        for (uint32_t i = 0; i < Count(kTableStringLiterals); ++i)
            if (!Range(kTableStringLiterals, i, "text", literals[i].data_index, literals[i].length, literalBytes,
                       "string literal data"))
                return false;
        // ResolveMethodMetadataUsages walks the pairs from start to start + count, so the whole
        // run has to exist.
        const auto* lists = Table<UsageListRecord>(kTableUsageLists);
        for (uint32_t i = 0; i < Count(kTableUsageLists); ++i)
            if (!TableRange(kTableUsageLists, i, "pairs", lists[i].start, lists[i].count, kTableUsagePairs))
                return false;
        const auto* pairs = Table<UsagePairRecord>(kTableUsagePairs);
        for (uint32_t i = 0; i < Count(kTableUsagePairs); ++i)
        {
            // The destination is a slot of the compiled program, which is why the registration
            // sets the limit. The resolver tests it again and would skip the pair, leaving its
            // slot unfilled; here the file is refused instead.
            if (pairs[i].destination_index >= m_Metadata.metadata_usages_count)
                return Fail("usage pairs record %u: its slot %u lies outside the registration's usage slots (%llu)", i,
                            pairs[i].destination_index,
                            static_cast<unsigned long long>(m_Metadata.metadata_usages_count));
            if (!EncodedSource(kTableUsagePairs, i, pairs[i].encoded_source_index))
                return false;
        }
        const auto* refs = Table<FieldRefRecord>(kTableFieldRefs);
        const auto* types = Table<TypeDefinitionRecord>(kTableTypeDefinitions);
        for (uint32_t i = 0; i < Count(kTableFieldRefs); ++i)
        {
            if (!Type(kTableFieldRefs, i, "type", refs[i].type_index))
                return false;
            // The field position counts from the first field of the type, so its limit is that
            // type's field_count. For a generic instance the count comes from the generic class's
            // definition. A type without a definition has no count to compare with here;
            // FieldUsage tests the position against the class record when the slot is resolved.
            const int32_t definition = DefinitionOfTypeIndex(refs[i].type_index);
            const uint32_t fields = definition != kNoIndex ? types[definition].field_count : 0;
            if (definition != kNoIndex &&
                !Index(kTableFieldRefs, i, "field position", refs[i].field_index, fields, "type's fields"))
                return false;
        }
        return true;
    }

    // Ties each default value to its field or parameter and to a type. The data index is a byte
    // offset into the default value data, and -1 is accepted for a value without data.
    bool CheckDefaultValues()
    {
        const uint32_t dataBytes = static_cast<uint32_t>(m_File.Location(kTableDefaultValueData).size);
        const auto* fields = Table<FieldDefaultValueRecord>(kTableFieldDefaultValues);
        for (uint32_t i = 0; i < Count(kTableFieldDefaultValues); ++i)
            if (!TableIndex(kTableFieldDefaultValues, i, "field", fields[i].field_index, kTableFields) ||
                !Type(kTableFieldDefaultValues, i, "type", fields[i].type_index) ||
                !Index(kTableFieldDefaultValues, i, "data", fields[i].data_index, dataBytes, "default value data",
                       Allow::kNone))
                return false;
        const auto* parameters = Table<ParameterDefaultValueRecord>(kTableParameterDefaultValues);
        for (uint32_t i = 0; i < Count(kTableParameterDefaultValues); ++i)
            if (!TableIndex(kTableParameterDefaultValues, i, "parameter", parameters[i].parameter_index,
                            kTableParameters) ||
                !Type(kTableParameterDefaultValues, i, "type", parameters[i].type_index) ||
                !Index(kTableParameterDefaultValues, i, "data", parameters[i].data_index, dataBytes,
                       "default value data", Allow::kNone))
                return false;
        return true;
    }

    // Shared by pairs of tables where one holds runs and the other the type indexes they cover.
    // All entries are checked once on their own, so overlapping runs cost nothing extra and
    // entries outside every run are covered too.
    bool CheckTypeRuns(MetadataTable ranges, MetadataTable entries)
    {
        const auto* runs = Table<IndexRange>(ranges);
        for (uint32_t i = 0; i < Count(ranges); ++i)
            if (!TableRange(ranges, i, "types", runs[i].start, runs[i].count, entries))
                return false;
        const auto* types = Table<int32_t>(entries);
        for (uint32_t i = 0; i < Count(entries); ++i)
            if (!Type(entries, i, "type", types[i]))
                return false;
        return true;
    }

    bool CheckSignatureLists()
    {
        if (!CheckTypeRuns(kTableAttributeRanges, kTableAttributeTypes) ||
            !CheckTypeRuns(kTableUnresolvedCallParameterRanges, kTableUnresolvedCallParameterTypes))
            return false;
        // A name may stand without a type, but the name itself is required.
        const auto* names = Table<WindowsRuntimeTypeNamePair>(kTableWindowsRuntimeTypeNames);
        for (uint32_t i = 0; i < Count(kTableWindowsRuntimeTypeNames); ++i)
            if (!String(kTableWindowsRuntimeTypeNames, i, "name", names[i].name_index) ||
                !Type(kTableWindowsRuntimeTypeNames, i, "type", names[i].type_index, Allow::kNone))
                return false;
        return true;
    }

    // Follows `next` from every type definition; each chain must end within kMaxTypeChainDepth steps. Lengths
    // found once are kept, so the pass is linear in the number of types.
    template <typename Next>
    bool CheckChain(const char* what, Next next)
    {
        const uint32_t count = Count(kTableTypeDefinitions);
        std::vector<uint32_t> depth(count, 0);  // 0: not known yet, else the chain's length
        // Holds the definitions visited from this start whose lengths are still unknown, in
        // walking order.
        std::vector<uint32_t> path;
        for (uint32_t start = 0; start < count; ++start)
        {
            path.clear();
            int32_t current = static_cast<int32_t>(start);
            // Length of the known chain that the walk runs into; it stays 0 if the walk reaches
            // the end by itself.
            uint32_t below = 0;
            while (current != kNoIndex)
            {
                // Anything past this definition was measured by an earlier start, so the walk can
                // stop here.
                if (depth[current] != 0)
                {
                    below = depth[current];
                    break;
                }
                // Definitions on the current path still have depth 0, so a loop is not recognised
                // as such. In a loop of 5 and 6 the walk pushes 5, 6, 5, 6 and so on until the
                // path reaches the limit, and this test ends it.
                if (path.size() >= kMaxTypeChainDepth)
                    return Fail("type definitions record %u: its %s chain loops or is deeper than %u", start, what,
                                kMaxTypeChainDepth);
                path.push_back(static_cast<uint32_t>(current));
                current = next(static_cast<uint32_t>(current));
                if (current != kNoIndex && static_cast<uint32_t>(current) >= count)
                    current = kNoIndex;  // checked with the registration's types
            }
            // The new path and the known chain can each be within the limit and still exceed it
            // together, so the sum needs its own test.
            if (below + path.size() > kMaxTypeChainDepth)
                return Fail("type definitions record %u: its %s chain is deeper than %u", start, what,
                            kMaxTypeChainDepth);
            // The first definition on the path has the longest chain. For 0 -> 1 -> 2 walked from
            // 0, below is 0 and the depths become 3, 2 and 1. If 7 then leads to 0, below is 3,
            // the path has one entry and depth[7] becomes 4.
            for (size_t i = 0; i < path.size(); ++i)
                depth[path[i]] = below + static_cast<uint32_t>(path.size() - i);
        }
        return true;
    }

    // A parent must be a class, or an instance of a generic class: set-up follows the chain through instances to
    // their definitions, and a generic parameter, array, pointer or by-reference parent has no definition to end
    // it there (set-up of such a parent recursed without end).
    bool CheckParentKinds()
    {
        const auto* types = Table<TypeDefinitionRecord>(kTableTypeDefinitions);
        for (uint32_t i = 0; i < Count(kTableTypeDefinitions); ++i)
        {
            const int32_t parent = types[i].parent_index;
            if (parent == kNoIndex || parent < 0 || static_cast<uint32_t>(parent) >= m_TypeCount)
                continue;  // checked with the registration's types
            const TypeDescriptor* type = m_Metadata.types[parent];
            // The generic class pointer must be present, because the definition of an instance is
            // reached through it. A null type fails as well and is printed as element type 0x0.
            const bool classLike = type != nullptr && (type->type == kElementClass || type->type == kElementObject ||
                                                       type->type == kElementValueType || type->type == kElementString ||
                                                       (type->type == kElementGenericInst && type->data.genericClass != nullptr));
            if (!classLike)
                return Fail("type definitions record %u: its parent %d is not a class (element type 0x%x)", i, parent,
                            type != nullptr ? unsigned(type->type) : 0u);
        }
        return true;
    }

    // Runs last because it follows links instead of checking single records. Parent kinds are
    // settled first: an array as parent, for instance, would give kNoIndex in the walk and look
    // like the proper end of a chain.
    bool CheckChains()
    {
        if (!CheckParentKinds())
            return false;
        const auto* types = Table<TypeDefinitionRecord>(kTableTypeDefinitions);
        // Both links are stored as registration type indexes, while CheckChain moves between
        // definition rows, so each step is translated. A generic instance as parent continues at
        // its generic class's definition, and a parent of -1 ends the chain.
        return CheckChain("parent", [&](uint32_t i) { return DefinitionOfTypeIndex(types[i].parent_index); }) &&
               CheckChain("declaring-type",
                          [&](uint32_t i) { return DefinitionOfTypeIndex(types[i].declaring_type_index); });
    }
};
} // namespace

// Finds the type definition that a registration type rests on, or kNoIndex if it has none. The
// element type decides which member of `data` is read, so a new element kind has to be put in the
// right case. The index is returned as stored, without a bounds check; CheckRegistration does that
// for the whole type array.
int32_t TypeDefinitionIndexOfType(const TypeDescriptor* type)
{
    if (type == nullptr)
        return kNoIndex;
    switch (type->type)
    {
        case kElementVoid: case kElementBoolean: case kElementChar: case kElementI1: case kElementU1:
        case kElementI2: case kElementU2: case kElementI4: case kElementU4: case kElementI8: case kElementU8:
        case kElementR4: case kElementR8: case kElementString: case kElementValueType: case kElementClass:
        case kElementTypedByRef: case kElementI: case kElementU: case kElementObject:
            return type->data.typeDefinitionIndex;
        case kElementGenericInst:
            // An instance has the definition of its generic class; its type arguments play no
            // part.
            return type->data.genericClass != nullptr ? type->data.genericClass->type_definition_index : kNoIndex;
        default:
            // Type variables, arrays and pointers end up here, as does any element type not listed
            // above.
            return kNoIndex;
    }
}

// Returns the first problem found, with `fileName` used only in its message. The validator exists
// just for this call and the verdict is returned by value, so nothing keeps a reference to the
// arguments afterwards.
MetadataFileCheck ValidateMetadataTables(const GlobalMetadataFile& file, const MetadataRegistration& metadata,
                                         const char* fileName)
{
    return TableValidator(file, metadata, fileName).Run();
}
} // namespace corvan::vm
