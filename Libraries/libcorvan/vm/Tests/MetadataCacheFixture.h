// A metadata cache over a program that the metagen builder resolves from declaration texts: the file image in
// memory, and registration records built from the same program, as the generated registration source would hold
// (type descriptors, generic instances and classes, array shapes, method specifications, the generic method table, and
// invoker and reverse-call wrapper tables of the program's sizes).
#pragma once

#include "Libraries/libcorvan/include/vm/MetadataFileChecksum.h"
#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"
#include "Libraries/libcorvan/vm/GlobalMetadataFile.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/RegistrationRecords.h"
#include "Tools/metagen/CppNames.h"
#include "Tools/metagen/DeclarationReader.h"
#include "Tools/metagen/MetadataFileWriter.h"
#include "Tools/metagen/NativeSize.h"
#include "Tools/metagen/ProgramBuilder.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace corvan::vm::fixtures
{
inline void FixtureMethodBody() {}

// The call entries the runtime's own calls of the fixture's methods reach (a parameterless constructor of an
// exception it makes, a static constructor, a finalizer): no-ops of those calls' shapes, so they are called with the
// type they have. Other methods have none (their calls are the tests' own).
inline void FixtureInstanceEntry(void*, void*) {}
inline void FixtureStaticEntry(void*) {}
inline const CorvanMethodPointer kFixtureInstanceEntry = reinterpret_cast<CorvanMethodPointer>(&FixtureInstanceEntry);
inline const CorvanMethodPointer kFixtureStaticEntry = reinterpret_cast<CorvanMethodPointer>(&FixtureStaticEntry);

struct MetadataCacheFixture
{
    metagen::Program program;
    std::vector<uint8_t> image;
    std::vector<TypeDescriptor> descriptors;
    std::vector<const TypeDescriptor*> types;
    std::vector<TypeDefinitionSizes> sizes;
    std::vector<const TypeDefinitionSizes*> sizePointers;
    std::vector<std::vector<int32_t>> offsets;
    std::vector<const int32_t*> offsetPointers;
    std::vector<CorvanMethodPointer> methodPointers;
    std::vector<const CorvanMethodPointer*> methodCallEntries;
    std::vector<ArrayTypeRecord> arrayTypes;  // one per use; only those of general arrays are read
    std::vector<std::vector<const TypeDescriptor*>> genericInstArguments;
    std::vector<GenericInstRecord> genericInsts;
    std::vector<const GenericInstRecord*> genericInstPointers;
    std::vector<GenericClassRecord> genericClasses;
    std::vector<GenericClassRecord*> genericClassPointers;
    std::vector<MethodSpecRecord> methodSpecs;
    std::vector<GenericMethodTableEntry> genericMethodTable;
    std::vector<CorvanMethodPointer> genericMethodPointers;
    // Indexed as the program numbers them (one invoker per call shape, one wrapper per reverse-callable method); null
    // until a test installs its own, since the generated ones exist only as compiled source.
    std::vector<CorvanInvoker> invokers;
    std::vector<CorvanMethodPointer> reverseCallWrappers;
    // One pointer-sized variable per usage slot, as generated code holds them.
    std::vector<void*> usageSlotStorage;
    std::vector<void**> usageSlots;
    CodeRegistration code{};
    MetadataRegistration metadata{};
    CodeGenOptions options{};

    static std::string ReadText(const char* path)
    {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // False with the builder's messages in `error`.
    bool Build(const std::vector<std::string>& declarationTexts, std::string* error)
    {
        *this = MetadataCacheFixture();  // a fixture built again holds only the new program's tables
        std::vector<metagen::AssemblyDecl> assemblies(declarationTexts.size());
        metagen::Diagnostics diagnostics;
        // The core library's text lists part files: they are read beside its declaration (tests' own texts list none).
        const std::filesystem::path partsFolder = std::filesystem::path(METAGEN_MSCORLIB_DECLARATION).parent_path();
        for (size_t i = 0; i < declarationTexts.size(); ++i)
            if (!metagen::ReadDeclarationText(declarationTexts[i], "fixture", &assemblies[i], &diagnostics, &partsFolder))
            {
                *error = diagnostics.Joined();
                return false;
            }
        if (!metagen::BuildProgram(std::move(assemblies), &program, &diagnostics))
        {
            *error = diagnostics.Joined();
            return false;
        }
        image = metagen::BuildMetadataImage(program);

        // Every table is sized before any address into it is taken.
        descriptors.resize(program.uses.size());
        arrayTypes.resize(program.uses.size());
        genericInstArguments.resize(program.genericInsts.size());
        genericInsts.resize(program.genericInsts.size());
        genericClasses.resize(program.genericClasses.size());
        for (size_t i = 0; i < program.genericInsts.size(); ++i)
        {
            for (int32_t argument : program.genericInsts[i].arguments)
                genericInstArguments[i].push_back(&descriptors[argument]);
            genericInsts[i] = {static_cast<uint32_t>(genericInstArguments[i].size()), genericInstArguments[i].data()};
            genericInstPointers.push_back(&genericInsts[i]);
        }
        for (size_t i = 0; i < program.genericClasses.size(); ++i)
        {
            const metagen::GenericClass& record = program.genericClasses[i];
            genericClasses[i] = {record.typeDefinition, {&genericInsts[record.classInst], nullptr}, nullptr};
            genericClassPointers.push_back(&genericClasses[i]);
        }
        for (const metagen::MethodSpec& spec : program.methodSpecs)
            methodSpecs.push_back({spec.method, spec.classInst, spec.methodInst});
        for (const metagen::GenericMethodInstance& instance : program.genericMethodInstances)
        {
            genericMethodTable.push_back({instance.methodSpec, instance.pointerIndex, instance.invokerIndex});
            genericMethodPointers.push_back(&FixtureMethodBody);
        }
        for (size_t i = 0; i < program.uses.size(); ++i)
        {
            const metagen::TypeUse& use = program.uses[i];
            TypeDescriptor& descriptor = descriptors[i];
            descriptor = TypeDescriptor{};
            if (use.elementType == kElementArray)
            {
                arrayTypes[i] = {&descriptors[use.elementUse], use.rank, 0, 0, nullptr, nullptr};
                descriptor.data.arrayType = &arrayTypes[i];
            }
            else if (use.elementUse >= 0)
                descriptor.data.elementType = &descriptors[use.elementUse];
            else if (use.genericParameter >= 0)
                descriptor.data.genericParameterIndex = use.genericParameter;
            else if (use.genericClass >= 0)
                descriptor.data.genericClass = &genericClasses[use.genericClass];
            else
                descriptor.data.typeDefinitionIndex = use.typeDefinition;
            descriptor.attrs = use.attrs;
            descriptor.type = use.elementType;
            descriptor.byref = use.byRef ? 1 : 0;
            types.push_back(&descriptor);
        }
        for (const metagen::ResolvedType& type : program.types)
        {
            sizes.push_back(
                {type.instanceSize, metagen::NativeSizeOf(program, type), type.staticSize, type.threadStaticSize});
            std::vector<int32_t> typeOffsets;
            for (const metagen::ResolvedField& field : type.fields)
                typeOffsets.push_back(field.tableOffset);
            offsets.push_back(std::move(typeOffsets));
        }
        for (size_t i = 0; i < program.types.size(); ++i)
        {
            sizePointers.push_back(&sizes[i]);
            offsetPointers.push_back(offsets[i].empty() ? nullptr : offsets[i].data());
        }
        methodPointers.assign(program.methodPointers.size(), &FixtureMethodBody);
        for (int32_t definition : program.methodPointers)
        {
            const metagen::ResolvedMethod& method = program.Method(definition);
            const bool parameterless = method.parameters.empty() && method.returnUse >= 0 &&
                                       program.uses[method.returnUse].elementType == kElementVoid &&
                                       !program.uses[method.returnUse].byRef;
            const bool isStatic = (method.flags & 0x0010) != 0;
            methodCallEntries.push_back(!parameterless ? nullptr
                                        : isStatic     ? &kFixtureStaticEntry
                                                       : &kFixtureInstanceEntry);
        }
        invokers.assign(program.invokers.size(), nullptr);
        reverseCallWrappers.assign(program.reverseCallWrappers.size(), nullptr);

        code.method_pointers_count = static_cast<uint32_t>(methodPointers.size());
        code.method_pointers = methodPointers.data();
        code.method_call_entries = methodCallEntries.data();
        code.generic_method_pointers_count = static_cast<uint32_t>(genericMethodPointers.size());
        code.generic_method_pointers = genericMethodPointers.data();
        code.invoker_pointers_count = static_cast<uint32_t>(invokers.size());
        code.invoker_pointers = invokers.data();
        code.reverse_call_wrapper_count = static_cast<uint32_t>(reverseCallWrappers.size());
        code.reverse_call_wrappers = reverseCallWrappers.data();
        metadata.generic_classes_count = static_cast<int32_t>(genericClassPointers.size());
        metadata.generic_classes = genericClassPointers.data();
        metadata.generic_insts_count = static_cast<int32_t>(genericInstPointers.size());
        metadata.generic_insts = genericInstPointers.data();
        metadata.generic_method_table_count = static_cast<int32_t>(genericMethodTable.size());
        metadata.generic_method_table = genericMethodTable.data();
        metadata.method_specs_count = static_cast<int32_t>(methodSpecs.size());
        metadata.method_specs = methodSpecs.data();
        metadata.types_count = static_cast<int32_t>(types.size());
        metadata.types = types.data();
        metadata.field_offsets_count = static_cast<int32_t>(offsetPointers.size());
        metadata.field_offsets = offsetPointers.data();
        metadata.type_definitions_sizes_count = static_cast<int32_t>(sizePointers.size());
        metadata.type_definitions_sizes = sizePointers.data();
        usageSlotStorage.assign(program.slots.size(), nullptr);
        for (void*& slot : usageSlotStorage)
            usageSlots.push_back(&slot);
        metadata.metadata_usages_count = usageSlots.size();
        metadata.metadata_usages = usageSlots.data();
        return true;
    }

    MetadataTableLocation& Location(MetadataTable table)
    {
        return reinterpret_cast<MetadataHeader*>(image.data())->tables[table];
    }

    template <typename Record>
    Record& Patch(MetadataTable table, uint32_t index)
    {
        return reinterpret_cast<Record*>(image.data() + Location(table).offset)[index];
    }

    // Appends `records` at the end of the image as the whole of `table` (which the writer left empty).
    template <typename Record>
    void AppendTable(MetadataTable table, const std::vector<Record>& records)
    {
        while (image.size() % 8 != 0)
            image.push_back(0);
        const int32_t offset = static_cast<int32_t>(image.size());
        const auto* bytes = reinterpret_cast<const uint8_t*>(records.data());
        image.insert(image.end(), bytes, bytes + records.size() * sizeof(Record));
        Location(table) = {offset, static_cast<int32_t>(records.size() * sizeof(Record))};
    }

    enum class TableCheck
    {
        kChecked,
        // For tests of the readers' own guards: tables patched on purpose past what the load check accepts.
        kUnchecked,
    };

    // Hands the records over and starts the cache over the image as it is now (sealed again, since a test's patches
    // are meant); false with the loader's message.
    bool Start(std::string* error, TableCheck tables = TableCheck::kChecked)
    {
        SealMetadataImage(image.data(), image.size());
        const MetadataFileCheck check = CheckMetadataImage(image.data(), image.size(), "fixture");
        if (check.status != MetadataFileStatus::kOk)
        {
            *error = check.message;
            return false;
        }
        RegisterMetadataRecords(&code, &metadata, &options);
        GlobalMetadataFile file;
        file.base = image.data();
        file.length = image.size();
        if (!(tables == TableCheck::kChecked ? InitializeMetadataCacheWithFile(file)
                                             : InitializeMetadataCacheWithUncheckedTables(file)))
        {
            *error = "the cache did not start";
            return false;
        }
        return true;
    }

    static void Stop()
    {
        ShutdownMetadataCache();
        ClearMetadataRecords();
    }

    // The type index (descriptor) of a type reference as the declarations write it, such as "Ns.List`1<int32>";
    // -1 when no declaration uses it.
    int32_t TypeUseNamed(const std::string& text) const
    {
        for (size_t i = 0; i < program.uses.size(); ++i)
            if (!program.uses[i].byRef && program.uses[i].attrs == 0 && DisplayName(static_cast<int32_t>(i)) == text)
                return static_cast<int32_t>(i);
        return -1;
    }

    std::string DisplayName(int32_t use) const { return metagen::DisplayNameOfUse(program, use); }

    int32_t TypeIndexNamed(const std::string& fullName) const
    {
        for (const metagen::ResolvedType& type : program.types)
            if (type.fullName == fullName)
                return type.definitionIndex;
        return -1;
    }
};
} // namespace corvan::vm::fixtures
