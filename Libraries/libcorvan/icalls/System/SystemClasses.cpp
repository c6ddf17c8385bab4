#include "Libraries/libcorvan/icalls/System/SystemClasses.h"

#include "Libraries/libcorvan/vm/Assembly.h"
#include "Libraries/libcorvan/vm/Class.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/Image.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Object.h"

namespace corvan::icalls::System
{
namespace
{
bool IsReferenceType(uint32_t type)
{
    return type == kElementClass || type == kElementObject || type == kElementSzArray || type == kElementArray ||
           type == kElementString || type == kElementGenericInst;
}
} // namespace

VmClassRecord* SystemClass(const char* namespaze, const char* name)
{
    // Looked up on each use (a hit in the image's name table): a runtime brought down and up again in one process
    // has new class records, and a kept one would point into the old metadata.
    const AssemblyRecord* assembly = vm::AssemblyByName("System");
    const ImageRecord* image = assembly != nullptr ? vm::ImageOfAssembly(assembly) : nullptr;
    return image != nullptr ? vm::ImageClassFromName(image, namespaze, name) : nullptr;
}

VmClassRecord* RequireSystemClass(const char* namespaze, const char* name)
{
    VmClassRecord* klass = SystemClass(namespaze, name);
    if (klass == nullptr)
        vm::RaiseManagedException(vm::MakeTypeLoadException());
    return klass;
}

void* InstanceField(CorvanObject* object, const char* name, ElementTypeCode type)
{
    if (object == nullptr)
        return nullptr;
    const VmFieldRecord* field = vm::ClassFieldByName(vm::ObjectClass(object), name);
    if (field == nullptr || vm::FieldIsStatic(field) || vm::FieldGetOffset(field) < 0)
        return nullptr;
    const uint32_t fieldType = vm::FieldGetType(field)->type;
    const bool matches = type == kElementClass ? IsReferenceType(fieldType) : fieldType == type;
    if (!matches)
        return nullptr;
    return reinterpret_cast<uint8_t*>(object) + vm::FieldGetOffset(field);
}
} // namespace corvan::icalls::System
