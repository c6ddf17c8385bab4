/*
 * Turns the method list recorded in an exception into a managed array of frame objects. TraceOf
 * checks its arguments, sizes the result for what is left after the skip, then creates the frames
 * one by one and writes a method object into each through the field that MethodField looks up. The
 * checks come first because later steps cast the skip count to unsigned and read the exception's
 * data.
 */
#include "Libraries/libcorvan/icalls/mscorlib/System.Diagnostics/StackTrace.h"

#include "Libraries/libcorvan/icalls/mscorlib/System/MemberSelection.h"
#include "Libraries/libcorvan/vm/CoreLibraryClasses.h"
#include "Libraries/libcorvan/vm/Exceptions.h"
#include "Libraries/libcorvan/vm/FieldValues.h"
#include "Libraries/libcorvan/vm/MemberRecords.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Libraries/libcorvan/vm/Reflection.h"
#include "Libraries/libcorvan/vm/TypeKinds.h"
#include "Libraries/libcorvan/vm/TypeTests.h"

namespace corvan::icalls::mscorlib::System::Diagnostics
{
namespace
{
// The frame's method field: an instance reference field named "m_method".
const VmFieldRecord* MethodField(VmClassRecord* frameClass)
{
    // A field that is missing, static or not of a reference type yields null, and TraceOf then
    // returns frames without methods.
    const VmFieldRecord* field = vm::ClassFieldByName(frameClass, "m_method");
    return field != nullptr && !vm::FieldIsStatic(field) && vm::TypeIsReference(vm::FieldGetType(field)) ? field
                                                                                                          : nullptr;
}
} // namespace

ManagedArrayHeader* StackTrace::TraceOf(CorvanObject* exception, int32_t skip, bool needFileInfo)
{
    (void)needFileInfo;
    if (exception == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentNullException("exception"));
    if (vm::IsInstanceOfClass(exception, vm::CoreClasses().exception_class) == nullptr)
        vm::RaiseManagedException(vm::MakeArgumentException("exception", "The object is not an exception."));
    if (skip < 0)
        vm::RaiseManagedException(vm::MakeArgumentException("skipFrames", "The number of frames to skip is negative."));
    VmClassRecord* frameClass = RequireCoreClass("System.Diagnostics", "StackFrame");
    const ManagedArrayHeader* recorded = vm::ExceptionFrames(exception);
    const uint32_t length = recorded != nullptr ? recorded->max_length : 0;
    const uint32_t first = static_cast<uint32_t>(skip);
    // With 5 recorded frames and a skip of 2 the result holds 3 frames, read from indexes 2 to 4;
    // a skip of 5 or more gives length 0 instead of wrapping below zero.
    ManagedArrayHeader* frames = vm::NewVectorOf(frameClass, first < length ? length - first : 0);
    if (frames->max_length == 0)
        return frames;
    const VmFieldRecord* methodField = MethodField(frameClass);
    // A non-empty result means recorded was not null, so it can be read here without another test.
    const auto* methods = static_cast<const VmMethodRecord* const*>(
        vm::ArrayFirstElement(const_cast<ManagedArrayHeader*>(recorded)));
    auto** slots = static_cast<CorvanObject**>(vm::ArrayFirstElement(frames));
    for (uint32_t i = 0; i < frames->max_length; ++i)
    {
        // Each frame goes into the result at once, so the collector sees it through the array.
        slots[i] = vm::AllocateManagedObject(frameClass);
        const VmMethodRecord* method = methods[first + i];
        // A null entry keeps its slot, holding a frame whose method was not set.
        if (methodField != nullptr && method != nullptr)
            vm::FieldSetValue(slots[i], methodField, vm::GetMethodObject(method, nullptr));
    }
    return frames;
}
} // namespace corvan::icalls::mscorlib::System::Diagnostics
