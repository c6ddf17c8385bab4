#include "Tools/metagen/MetadataFileWriter.h"

#include "Tools/metagen/OutputFile.h"

#include "Libraries/libcorvan/include/vm/MetadataFileChecksum.h"
#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"

#include <cstring>
#include <map>

namespace metagen
{
namespace
{
class StringTable
{
public:
    StringTable() { Add(""); }

    int32_t Add(const std::string& text)
    {
        auto [it, inserted] = m_Offsets.emplace(text, static_cast<int32_t>(m_Bytes.size()));
        if (inserted)
        {
            m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
            m_Bytes.push_back(0);
        }
        return it->second;
    }

    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    std::map<std::string, int32_t> m_Offsets;
    std::vector<uint8_t> m_Bytes;
};

template <typename Record>
void Append(std::vector<uint8_t>& table, const Record& record)
{
    const size_t at = table.size();
    table.resize(at + sizeof(Record));
    memcpy(table.data() + at, &record, sizeof(Record));
}

int32_t TypeIndexOfDefinition(const Program& program, int32_t definition)
{
    return definition < 0 ? -1 : program.types[definition].byvalUse;
}

// Encodes a literal field's constant by the element type of its value.
int32_t AppendConstant(std::vector<uint8_t>& data, uint8_t elementType, const ConstantDecl& constant)
{
    const int32_t offset = static_cast<int32_t>(data.size());
    auto bytes = [&](const void* value, size_t count) {
        const uint8_t* begin = static_cast<const uint8_t*>(value);
        data.insert(data.end(), begin, begin + count);
    };
    switch (elementType)
    {
        case kElementBoolean:
        case kElementI1:
        case kElementU1: { const uint8_t v = static_cast<uint8_t>(constant.integer); bytes(&v, 1); break; }
        case kElementChar:
        case kElementI2:
        case kElementU2: { const uint16_t v = static_cast<uint16_t>(constant.integer); bytes(&v, 2); break; }
        case kElementI4:
        case kElementU4: { const uint32_t v = static_cast<uint32_t>(constant.integer); bytes(&v, 4); break; }
        case kElementI8:
        case kElementU8: { const uint64_t v = static_cast<uint64_t>(constant.integer); bytes(&v, 8); break; }
        case kElementR4:
        {
            const float v = constant.kind == ConstantDecl::Kind::kFloat ? static_cast<float>(constant.floating)
                                                                       : static_cast<float>(constant.integer);
            bytes(&v, 4);
            break;
        }
        case kElementR8:
        {
            const double v = constant.kind == ConstantDecl::Kind::kFloat ? constant.floating
                                                                        : static_cast<double>(constant.integer);
            bytes(&v, 8);
            break;
        }
        case kElementString:
        {
            const uint32_t length = static_cast<uint32_t>(constant.text.size());
            bytes(&length, 4);
            bytes(constant.text.data(), constant.text.size());
            break;
        }
        default:
            return -1;  // class-typed constants are null and carry no bytes
    }
    return offset;
}
} // namespace

std::vector<uint8_t> BuildMetadataImage(const Program& program)
{
    StringTable strings;
    std::vector<uint8_t> tables[kMetadataTableCount];

    // String literals.
    for (const std::string& literal : program.literals)
    {
        StringLiteralRecord record{static_cast<uint32_t>(literal.size()),
                                   static_cast<int32_t>(tables[kTableStringLiteralData].size())};
        Append(tables[kTableStringLiterals], record);
        tables[kTableStringLiteralData].insert(tables[kTableStringLiteralData].end(), literal.begin(), literal.end());
    }

    // Method 0 is a placeholder: an encoded index with low bits 0 names no method.
    MethodDefinitionRecord placeholder{};
    placeholder.name_index = 0;
    placeholder.declaring_type = -1;
    placeholder.return_type = -1;
    placeholder.parameter_start = -1;
    placeholder.generic_container_index = -1;
    placeholder.method_index = -1;
    placeholder.invoker_index = -1;
    placeholder.reverse_call_wrapper_index = -1;
    placeholder.rgctx_start_index = -1;
    placeholder.slot = 0xffff;
    Append(tables[kTableMethods], placeholder);

    IndexRange noAttributes{0, 0};  // custom-attribute index 0 is "none"
    Append(tables[kTableAttributeRanges], noAttributes);
    for (const AttributeSet& set : program.attributeSets)
    {
        Append(tables[kTableAttributeRanges],
               IndexRange{static_cast<int32_t>(tables[kTableAttributeTypes].size() / sizeof(int32_t)),
                          static_cast<int32_t>(set.attributes.size())});
        for (const AttributeUse& attribute : set.attributes)
            Append(tables[kTableAttributeTypes], attribute.typeUse);
    }

    for (const ResolvedType& type : program.types)
    {
        TypeDefinitionRecord record{};
        record.name_index = strings.Add(type.name);
        record.namespace_index = strings.Add(type.nameSpace);
        record.custom_attribute_index = type.customAttributeIndex;
        record.byval_type_index = type.byvalUse;
        record.byref_type_index = type.byrefUse;
        record.declaring_type_index = TypeIndexOfDefinition(program, type.declaringType);
        record.parent_index = type.parentUse;
        record.element_type_index = type.kind == TypeKind::kEnum ? type.underlyingUse : -1;
        record.rgctx_start_index = type.rgctxStart;
        record.rgctx_count = type.rgctxCount;
        record.generic_container_index = type.genericContainer;
        record.flags = type.flags;
        record.field_start = type.fieldStart;
        record.method_start = type.methodStart;
        record.event_start = type.eventStart;
        record.property_start = type.propertyStart;
        record.nested_types_start = static_cast<int32_t>(tables[kTableNestedTypes].size() / sizeof(int32_t));
        record.interfaces_start = static_cast<int32_t>(tables[kTableInterfaces].size() / sizeof(int32_t));
        record.vtable_start = static_cast<int32_t>(tables[kTableVTableMethods].size() / sizeof(uint32_t));
        record.interface_offsets_start =
            static_cast<int32_t>(tables[kTableInterfaceOffsets].size() / sizeof(InterfaceOffsetPair));
        record.method_count = static_cast<uint16_t>(type.methods.size());
        record.property_count = static_cast<uint16_t>(type.properties.size());
        record.field_count = static_cast<uint16_t>(type.fields.size());
        record.event_count = static_cast<uint16_t>(type.events.size());
        record.nested_type_count = static_cast<uint16_t>(type.nested.size());
        record.vtable_count = static_cast<uint16_t>(type.vtable.size());
        record.interfaces_count = static_cast<uint16_t>(type.interfaces.size());
        record.interface_offsets_count = static_cast<uint16_t>(type.interfaceOffsets.size());
        record.bitfield = type.bitfield;
        record.token = type.token;
        Append(tables[kTableTypeDefinitions], record);

        for (int32_t nested : type.nested)
            Append(tables[kTableNestedTypes], nested);
        for (int32_t interfaceUse : type.interfaces)
            Append(tables[kTableInterfaces], interfaceUse);
        for (const VTableSlot& slot : type.vtable)
            Append(tables[kTableVTableMethods], slot.encoded);
        for (const auto& [interfaceUse, offset] : type.interfaceOffsets)
            Append(tables[kTableInterfaceOffsets], InterfaceOffsetPair{interfaceUse, offset});

        for (size_t f = 0; f < type.fields.size(); ++f)
        {
            const ResolvedField& field = type.fields[f];
            Append(tables[kTableFields],
                   FieldDefinitionRecord{strings.Add(field.name), field.typeUse, field.customAttributeIndex, field.token});
            if (field.isLiteral)
            {
                const TypeUse& fieldUse = program.uses[field.typeUse];
                int32_t valueUse = field.typeUse;
                if (fieldUse.elementType == kElementValueType &&
                    program.types[fieldUse.typeDefinition].kind == TypeKind::kEnum)
                    valueUse = program.types[fieldUse.typeDefinition].underlyingUse;
                const int32_t data = AppendConstant(tables[kTableDefaultValueData], program.uses[valueUse].elementType,
                                                    field.constant);
                Append(tables[kTableFieldDefaultValues],
                       FieldDefaultValueRecord{type.fieldStart + static_cast<int32_t>(f), valueUse, data});
            }
            else if (field.initialData)
            {
                std::vector<uint8_t>& data = tables[kTableDefaultValueData];
                const int32_t at = field.initialData->empty() ? kNoIndex : static_cast<int32_t>(data.size());
                data.insert(data.end(), field.initialData->begin(), field.initialData->end());
                Append(tables[kTableFieldDefaultValues],
                       FieldDefaultValueRecord{type.fieldStart + static_cast<int32_t>(f), field.typeUse, at});
            }
        }

        for (const ResolvedMethod& method : type.methods)
        {
            MethodDefinitionRecord m{};
            m.name_index = strings.Add(method.name);
            m.declaring_type = type.definitionIndex;
            m.return_type = method.returnUse;
            m.parameter_start = method.parameterStart;
            m.custom_attribute_index = method.customAttributeIndex;
            m.generic_container_index = method.genericContainer;
            m.method_index = method.methodPointerIndex;
            m.invoker_index = method.invokerIndex;
            m.reverse_call_wrapper_index = method.reverseCallWrapperIndex;
            m.rgctx_start_index = method.rgctxStart;
            m.rgctx_count = method.rgctxCount;
            m.token = method.token;
            m.flags = method.flags;
            m.iflags = method.iflags;
            m.slot = method.slot;
            m.parameter_count = static_cast<uint16_t>(method.parameters.size());
            Append(tables[kTableMethods], m);
            for (const ResolvedParameter& parameter : method.parameters)
                Append(tables[kTableParameters], ParameterDefinitionRecord{strings.Add(parameter.name), parameter.token,
                                                                           kNoCustomAttributes, parameter.typeUse});
        }

        for (const ResolvedProperty& property : type.properties)
            Append(tables[kTableProperties], PropertyDefinitionRecord{strings.Add(property.name), property.getter,
                                                                      property.setter, 0, property.customAttributeIndex,
                                                                      property.token});
        for (const ResolvedEvent& event : type.events)
            Append(tables[kTableEvents], EventDefinitionRecord{strings.Add(event.name), event.typeUse, event.add,
                                                               event.remove, event.raise, kNoCustomAttributes,
                                                               event.token});
    }

    for (size_t a = 0; a < program.assemblies.size(); ++a)
    {
        const AssemblyDecl& assembly = program.assemblies[a];
        const ResolvedAssembly& resolved = program.resolvedAssemblies[a];
        ImageDefinitionRecord image{};
        image.name_index = strings.Add(assembly.image);
        image.assembly_index = static_cast<int32_t>(a);
        image.type_start = resolved.firstType;
        image.type_count = static_cast<uint32_t>(resolved.typeCount);
        image.exported_type_start = 0;
        image.exported_type_count = 0;
        image.entry_point_index = resolved.entryPoint;
        image.token = 1;
        Append(tables[kTableImages], image);

        AssemblyRecord record{};
        record.image_index = static_cast<int32_t>(a);
        record.custom_attribute_index = resolved.customAttributeIndex;
        record.aname.name_index = strings.Add(assembly.name);
        record.aname.culture_index = assembly.culture.empty() ? -1 : strings.Add(assembly.culture);
        record.aname.hash_value_index = -1;
        record.aname.public_key_index = -1;
        record.aname.flags = assembly.flags;
        record.aname.major = assembly.version[0];
        record.aname.minor = assembly.version[1];
        record.aname.build = assembly.version[2];
        record.aname.revision = assembly.version[3];
        for (size_t i = 0; i < assembly.publicKeyToken.size() && i < 8; ++i)
            record.aname.public_key_token[i] = assembly.publicKeyToken[i];
        Append(tables[kTableAssemblies], record);
    }

    for (const UsageList& list : program.usageLists)
    {
        Append(tables[kTableUsageLists],
               UsageListRecord{static_cast<uint32_t>(tables[kTableUsagePairs].size() / sizeof(UsagePairRecord)),
                               static_cast<uint32_t>(list.pairs.size())});
        for (const auto& [slot, source] : list.pairs)
            Append(tables[kTableUsagePairs], UsagePairRecord{slot, source});
    }
    for (const FieldRef& ref : program.fieldRefs)
        Append(tables[kTableFieldRefs], FieldRefRecord{ref.typeUse, ref.fieldPosition});
    for (const std::vector<int32_t>& signature : program.unresolvedCalls)
    {
        Append(tables[kTableUnresolvedCallParameterRanges],
               IndexRange{static_cast<int32_t>(tables[kTableUnresolvedCallParameterTypes].size() / sizeof(int32_t)),
                          static_cast<int32_t>(signature.size())});
        for (int32_t use : signature)
            Append(tables[kTableUnresolvedCallParameterTypes], use);
    }

    for (const GenericContainer& container : program.genericContainers)
        Append(tables[kTableGenericContainers], GenericContainerRecord{container.owner, container.count,
                                                                      container.isMethod ? 1 : 0,
                                                                      container.firstParameter});
    for (const GenericParameter& parameter : program.genericParameters)
    {
        GenericParameterRecord record{};
        record.owner_index = parameter.container;
        record.name_index = strings.Add(parameter.name);
        record.constraints_start = -1;
        record.num = parameter.position;
        Append(tables[kTableGenericParameters], record);
    }
    for (const RgctxEntry& entry : program.rgctxEntries)
        Append(tables[kTableRgctxEntries], RgctxDefinitionRecord{entry.kind, entry.data});

    tables[kTableStrings] = strings.Bytes();

    MetadataHeader header{};
    header.magic = kMetadataFileMagic;
    header.version = kMetadataFileVersion;
    header.inputs_digest = program.inputsDigest;
    std::vector<uint8_t> image(sizeof(MetadataHeader), 0);
    for (uint32_t i = 0; i < kMetadataTableCount; ++i)
    {
        while (image.size() % 4 != 0)
            image.push_back(0);
        header.tables[i].offset = static_cast<int32_t>(image.size());
        header.tables[i].size = static_cast<int32_t>(tables[i].size());
        image.insert(image.end(), tables[i].begin(), tables[i].end());
    }
    memcpy(image.data(), &header, sizeof(header));
    SealMetadataImage(image.data(), image.size());
    return image;
}

bool WriteMetadataFile(const Program& program, const std::string& path, Diagnostics* diagnostics)
{
    const std::vector<uint8_t> image = BuildMetadataImage(program);
    return WriteOutputFile(path, image.data(), image.size(), diagnostics);
}
} // namespace metagen
