#include "Tools/metagen/NativeSize.h"

#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"
#include "Tools/metagen/FieldLayout.h"

#include <algorithm>

namespace metagen
{
namespace
{
constexpr uint32_t kObjectHeaderBytes = 16;
constexpr uint32_t kLayoutMask = 0x18;  // sequential 0x08, explicit 0x10
constexpr int kMaxNesting = 64;

bool IsBlittable(const Program& program, const ResolvedType& type, int depth);

bool IsBlittableUse(const Program& program, const TypeUse& use, int depth)
{
    if (use.byRef)
        return false;
    if (IsNumberOrPointerElement(use.elementType))
        return true;
    switch (use.elementType)
    {
        case kElementValueType:
        {
            if (use.typeDefinition < 0)
                return false;
            const ResolvedType& fieldType = program.types[use.typeDefinition];
            return fieldType.kind == TypeKind::kEnum || IsBlittable(program, fieldType, depth + 1);
        }
        default:
            // Booleans, characters, strings, references and generic instances marshal to other forms.
            return false;
    }
}

bool IsBlittable(const Program& program, const ResolvedType& type, int depth)
{
    if (depth > kMaxNesting || !type.decl || !type.decl->genericParameters.empty())
        return false;
    for (const ResolvedField& field : type.fields)
        if (!field.isStatic && (field.typeUse < 0 || !IsBlittableUse(program, program.uses[field.typeUse], depth)))
            return false;
    return true;
}
} // namespace

bool IsNumberOrPointerElement(uint8_t elementType)
{
    switch (elementType)
    {
        case kElementI1:
        case kElementU1:
        case kElementI2:
        case kElementU2:
        case kElementI4:
        case kElementU4:
        case kElementI8:
        case kElementU8:
        case kElementR4:
        case kElementR8:
        case kElementI:
        case kElementU:
        case kElementPtr:
        case kElementFnPtr:
            return true;
        default:
            return false;
    }
}

int32_t NativeSizeOf(const Program& program, const ResolvedType& type)
{
    const bool layoutClass = type.kind == TypeKind::kClass && (type.flags & kLayoutMask) != 0 && type.parent >= 0 &&
                             program.types[type.parent].fullName == "System.Object";
    if ((type.kind != TypeKind::kStruct && !layoutClass) || type.instanceSize <= kObjectHeaderBytes)
        return -1;
    if (!IsBlittable(program, type, 0))
        return -1;
    if (!layoutClass)
        return static_cast<int32_t>(type.instanceSize - kObjectHeaderBytes);
    // A class's instance size is rounded for the heap; its native form is rounded only to its own largest field.
    uint32_t alignment = 1;
    for (const ResolvedField& field : type.fields)
    {
        if (field.isStatic)
            continue;
        const TypeUse& use = program.uses[field.typeUse];
        const uint32_t fieldAlignment = use.elementType == kElementValueType
                                            ? program.types[use.typeDefinition].minimumAlignment
                                            : ElementSizeAndAlignment(use.elementType, false).alignment;
        alignment = std::max(alignment, fieldAlignment);
    }
    const uint32_t size = type.actualSize - kObjectHeaderBytes;
    return static_cast<int32_t>((size + alignment - 1) / alignment * alignment);
}
} // namespace metagen
