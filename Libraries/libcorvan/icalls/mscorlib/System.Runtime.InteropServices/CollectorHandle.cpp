#include "Libraries/libcorvan/icalls/mscorlib/System.Runtime.InteropServices/CollectorHandle.h"

#include "Libraries/libcorvan/gc/GCHandles.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/Object.h"

namespace corvan::icalls::mscorlib::System::Runtime::InteropServices
{
namespace
{
constexpr int32_t kRetargetHandle = -1;

// Objects whose data native code may read in place: strings, Booleans and characters, arrays of blittable,
// Boolean or character elements, and instances of blittable classes.
bool IsPinnable(const CorvanObject* object)
{
    const VmClassRecord* klass = vm::ObjectClass(object);
    switch (klass->byval_arg->type)
    {
        case kElementBoolean:
        case kElementChar:
        case kElementString:
            return true;
        case kElementArray:
        case kElementSzArray:
        {
            const VmClassRecord* element = klass->element_class;
            if (element == nullptr)
                return false;
            const uint8_t elementType = element->byval_arg->type;
            return element->is_blittable || elementType == kElementBoolean || elementType == kElementChar;
        }
        default:
            return klass->is_blittable;
    }
}

bool PinsObject(uint32_t handle, int32_t type)
{
    if (type == gc::kGCHandlePinned)
        return true;
    // Retargeting a pinned handle pins the new target as much as making one does.
    return type == kRetargetHandle && gc::GCHandleGetType(handle) == gc::kGCHandlePinned;
}
} // namespace

bool CollectorHandle::SameDomain(uint32_t handle)
{
    (void)handle;
    return true;
}

void CollectorHandle::Free(uint32_t handle)
{
    gc::GCHandleFree(handle);
}

CorvanObject* CollectorHandle::Target(uint32_t handle)
{
    return gc::GCHandleGetTarget(handle);
}

uint32_t CollectorHandle::Set(CorvanObject* object, uint32_t handle, int32_t type)
{
    if (object != nullptr && PinsObject(handle, type) && !IsPinnable(object))
        vm::RaiseManagedException(
            vm::MakeArgumentException(nullptr, "Object contains non-primitive or non-blittable data."));
    return gc::GCHandleSetTarget(object, handle, type);
}
} // namespace corvan::icalls::mscorlib::System::Runtime::InteropServices
