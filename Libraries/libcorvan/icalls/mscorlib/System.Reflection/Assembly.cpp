#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/Assembly.h"

#include "Libraries/libcorvan/icalls/mscorlib/System.Reflection/Module.h"
#include "Libraries/libcorvan/include/vm/MetadataFileFormat.h"
#include "Libraries/libcorvan/os/OsEnvironment.h"
#include "Libraries/libcorvan/utils/PathNames.h"
#include "Libraries/libcorvan/utils/RuntimeText.h"
#include "Libraries/libcorvan/vm/Assembly.h"
#include "Libraries/libcorvan/vm/AssemblyNames.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/FieldValues.h"
#include "Libraries/libcorvan/vm/Image.h"
#include "Libraries/libcorvan/vm/ManagedCallers.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/MetadataCache.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/ReflectionObjects.h"
#include "Libraries/libcorvan/vm/TypeFromName.h"
#include "Libraries/libcorvan/vm/TypeKinds.h"
#include "Libraries/libcorvan/vm/TypeQueries.h"
#include "Libraries/libcorvan/vm/TypeTests.h"

#include <algorithm>
#include <string>

namespace corvan::icalls::mscorlib::System::Reflection
{
namespace
{
constexpr int32_t kVersionCompatibilitySameMachine = 2;
constexpr int32_t kProcessorArchitectureMsil = 1;

const AssemblyRecord* RecordOf(CorvanObject* assembly)
{
    if (assembly == nullptr)
        vm::RaiseNullReferenceException();
    return reinterpret_cast<ReflectionAssemblyObject*>(assembly)->assembly;
}

CorvanObject* TypeLoadFailure(bool throwOnError)
{
    if (throwOnError)
        vm::RaiseManagedException(vm::MakeTypeLoadException());
    return nullptr;
}

// An instance field of the object's class (or a parent) by name; null when there is none.
const VmFieldRecord* InstanceField(CorvanObject* object, const char* name)
{
    const VmFieldRecord* field = vm::ClassFieldByName(vm::ObjectClass(object), name);
    return field != nullptr && !vm::FieldIsStatic(field) ? field : nullptr;
}

// Writes only where the declared type holds a 32-bit integer, so a class declaring the field otherwise is not
// overwritten with the wrong kind of value.
void SetInt32Field(CorvanObject* object, const char* name, int32_t value)
{
    const VmFieldRecord* field = InstanceField(object, name);
    const TypeDescriptor* type = field != nullptr ? vm::TypeUnderlying(vm::FieldGetType(field)) : nullptr;
    if (type != nullptr && (type->type == kElementI4 || type->type == kElementU4))
        vm::FieldSetValue(object, field, &value);
}

// Writes a reference (or null) only into a reference-type field whose class accepts it.
void SetReferenceField(CorvanObject* object, const char* name, CorvanObject* value)
{
    const VmFieldRecord* field = InstanceField(object, name);
    if (field == nullptr || !vm::TypeIsReference(vm::FieldGetType(field)))
        return;
    VmClassRecord* fieldClass = vm::ClassFromType(vm::FieldGetType(field));
    if (value != nullptr && (fieldClass == nullptr || vm::IsInstanceOfClass(value, fieldClass) == nullptr))
        return;
    vm::FieldSetValue(object, field, value);
}

ManagedArrayHeader* ByteArray(const uint8_t* bytes, uint32_t count)
{
    ManagedArrayHeader* array = vm::NewVectorOf(vm::CoreClasses().byte_class, count);
    std::copy(bytes, bytes + count, static_cast<uint8_t*>(vm::ArrayFirstElement(array)));
    return array;
}

std::string CodeBase(const char* assemblyName)
{
    std::string directory = utils::DirectoryName(os::OsEnvironment::GetExecutablePath());
    std::replace(directory.begin(), directory.end(), '\\', '/');
    return utils::FormatString("file://%s/%s.dll", directory.c_str(), assemblyName);
}

// A new object of the field's class (no constructor run) holding the four version numbers.
void SetVersionField(CorvanObject* assemblyName, const AssemblyNameRecord& name)
{
    const VmFieldRecord* field = InstanceField(assemblyName, "version");
    const TypeDescriptor* type = field != nullptr ? vm::FieldGetType(field) : nullptr;
    VmClassRecord* versionClass = type != nullptr && type->type == kElementClass ? vm::ClassFromType(type) : nullptr;
    if (versionClass == nullptr || vm::ClassIsAbstract(versionClass) || vm::ClassIsInterface(versionClass))
        return;
    CorvanObject* version = vm::AllocateManagedObject(versionClass);
    SetInt32Field(version, "_Major", name.major);
    SetInt32Field(version, "_Minor", name.minor);
    SetInt32Field(version, "_Build", name.build);
    SetInt32Field(version, "_Revision", name.revision);
    SetReferenceField(assemblyName, "version", version);
}

// The invariant culture the field's own class keeps in its static "invariant_culture_info".
void SetCultureField(CorvanObject* assemblyName)
{
    const VmFieldRecord* field = InstanceField(assemblyName, "cultureinfo");
    VmClassRecord* cultureClass = field != nullptr ? vm::ClassFromType(vm::FieldGetType(field)) : nullptr;
    const VmFieldRecord* invariant =
        cultureClass != nullptr ? vm::ClassFieldByName(cultureClass, "invariant_culture_info") : nullptr;
    if (invariant == nullptr || !vm::FieldIsStatic(invariant) || !vm::TypeIsReference(vm::FieldGetType(invariant)))
        return;
    SetReferenceField(assemblyName, "cultureinfo", vm::FieldGetValueObject(invariant, nullptr));
}
} // namespace

ManagedStringHeader* Assembly::FullNameText(CorvanObject* assembly)
{
    const AssemblyRecord* record = RecordOf(assembly);
    return record != nullptr ? vm::NewStringFromUtf8(vm::AssemblyNameText(&record->aname).c_str()) : nullptr;
}

ManagedStringHeader* Assembly::EmptyText(CorvanObject* assembly)
{
    (void)assembly;
    return vm::EmptyString();
}

CorvanObject* Assembly::NoObject(CorvanObject* assembly)
{
    (void)assembly;
    return nullptr;
}

CorvanObject* Assembly::TypeByName(CorvanObject* assembly, CorvanObject* module, ManagedStringHeader* name,
                                   bool throwOnError, bool ignoreCase)
{
    (void)module;
    if (name == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("name"));
    vm::ParsedTypeName parsed;
    if (!vm::ParseTypeName(vm::StringToUtf8(name), true, &parsed))
        return TypeLoadFailure(throwOnError);
    const AssemblyRecord* record = assembly != nullptr ? RecordOf(assembly) : nullptr;
    const ImageRecord* image = vm::ImageOfAssembly(record);
    const char* assemblyName = vm::AssemblyName(record);
    if (image == nullptr || assemblyName == nullptr)
        return TypeLoadFailure(throwOnError);
    // Named after this assembly, the name resolves in its image alone; generic arguments without an assembly name of
    // their own resolve in the same image first.
    parsed.assembly_name = vm::ParsedAssemblyName{};
    parsed.assembly_name.name = assemblyName;
    const TypeDescriptor* type = vm::TypeFromParsedName(parsed, image, throwOnError, ignoreCase);
    VmClassRecord* klass = type != nullptr ? vm::ClassFromType(type) : nullptr;
    if (klass == nullptr)
        return TypeLoadFailure(throwOnError);
    vm::EnsureClassInitialized(klass);
    return vm::GetReflectionTypeObject(type);
}

CorvanObject* Assembly::LoadedByName(ManagedStringHeader* name)
{
    if (name == nullptr)
        return nullptr;
    const AssemblyRecord* assembly = vm::AssemblyByName(vm::StringToUtf8(name).c_str());
    return assembly != nullptr ? vm::GetAssemblyReflectionObject(assembly) : nullptr;
}

void Assembly::FillName(CorvanObject* assembly, CorvanObject* assemblyName)
{
    const AssemblyRecord* record = RecordOf(assembly);
    if (assemblyName == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("aname"));
    const char* simpleName = vm::AssemblyName(record);
    if (record == nullptr || simpleName == nullptr)
        return;
    const AssemblyNameRecord& name = record->aname;
    SetReferenceField(assemblyName, "name", &vm::NewStringFromUtf8(simpleName)->object);
    SetReferenceField(assemblyName, "codebase", &vm::NewStringFromUtf8(CodeBase(simpleName).c_str())->object);
    SetInt32Field(assemblyName, "major", name.major);
    SetInt32Field(assemblyName, "minor", name.minor);
    SetInt32Field(assemblyName, "build", name.build);
    SetInt32Field(assemblyName, "revision", name.revision);
    SetCultureField(assemblyName);
    SetInt32Field(assemblyName, "flags", static_cast<int32_t>(name.flags));
    SetInt32Field(assemblyName, "hashalg", static_cast<int32_t>(name.hash_alg));
    SetReferenceField(assemblyName, "keypair", nullptr);
    SetReferenceField(assemblyName, "publicKey", &ByteArray(nullptr, 0)->object);
    const bool hasToken =
        std::any_of(name.public_key_token, name.public_key_token + 8, [](uint8_t b) { return b != 0; });
    SetReferenceField(assemblyName, "keyToken", hasToken ? &ByteArray(name.public_key_token, 8)->object : nullptr);
    SetInt32Field(assemblyName, "versioncompat", kVersionCompatibilitySameMachine);
    SetVersionField(assemblyName, name);
    SetInt32Field(assemblyName, "processor_architecture", kProcessorArchitectureMsil);
}

ManagedArrayHeader* Assembly::ModulesOf(CorvanObject* assembly)
{
    const ImageRecord* image = vm::ImageOfAssembly(RecordOf(assembly));
    ManagedArrayHeader* modules = vm::NewVectorOf(vm::CoreClasses().module_class, image != nullptr ? 1 : 0);
    if (image != nullptr)
        static_cast<CorvanObject**>(vm::ArrayFirstElement(modules))[0] = vm::GetModuleObject(image);
    return modules;
}

CorvanObject* Assembly::CallingAssembly()
{
    const ImageRecord* image = vm::CallingImage();
    const AssemblyRecord* assembly = image != nullptr ? vm::AssemblyRecordByIndex(image->assembly_index) : nullptr;
    return assembly != nullptr ? vm::GetAssemblyReflectionObject(assembly) : nullptr;
}

ManagedArrayHeader* Assembly::TypesOf(CorvanObject* assembly)
{
    const ImageRecord* image = vm::ImageOfAssembly(RecordOf(assembly));
    return Module::TypesOf(image != nullptr ? vm::GetModuleObject(image) : nullptr);
}
} // namespace corvan::icalls::mscorlib::System::Reflection
