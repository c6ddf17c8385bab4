// Instance, static and thread-static layouts of every declared type, by the runtime's field layout rule.
#include "Tools/metagen/FieldLayout.h"
#include "Tools/metagen/ProgramBuilder.h"

#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"

namespace metagen
{
namespace
{
constexpr uint32_t kObjectHeaderSize = 16;

class LayoutPass
{
public:
    LayoutPass(Program& program, Diagnostics& diagnostics) : m_Program(program), m_Diagnostics(diagnostics) {}

    void LayOut(int32_t index)
    {
        ResolvedType& type = m_Program.types[index];
        if (type.layoutState == 2)
            return;
        if (type.layoutState == 1)
        {
            m_Diagnostics.Error(type.fullName, "the type contains itself by value");
            return;
        }
        type.layoutState = 1;

        uint64_t start = kObjectHeaderSize;
        uint8_t alignment = type.IsValueType() ? 1 : 8;
        if (type.parent >= 0)
        {
            LayOut(type.parent);
            const ResolvedType& parent = m_Program.types[type.parent];
            start = parent.actualSize;
            if (!type.IsValueType())
                alignment = parent.minimumAlignment;
        }

        std::vector<FieldSizeAndAlignment> instance, statics, threadStatics;
        std::vector<uint32_t> explicitOffsets;
        bool blittable = type.IsValueType();
        for (ResolvedField& field : type.fields)
        {
            if (field.isLiteral)
                continue;
            const FieldSizeAndAlignment size = SizeOf(field.typeUse, &blittable);
            if (field.isThreadStatic)
                threadStatics.push_back(size);
            else if (field.isStatic)
                statics.push_back(size);
            else
            {
                instance.push_back(size);
                if (type.decl->layout == LayoutKind::kExplicit)
                {
                    if (!field.explicitOffset)
                        m_Diagnostics.Error(type.fullName + "::" + field.name,
                                            "a field of an explicit-layout type needs an 'offset'");
                    explicitOffsets.push_back(field.explicitOffset.value_or(0));
                }
            }
        }

        const FieldLayoutResult result =
            type.decl->layout == LayoutKind::kExplicit
                ? LayoutExplicitFields(start, alignment, instance, explicitOffsets, type.packing)
                : LayoutFields(start, alignment, instance, type.packing);
        const FieldLayoutResult staticResult = LayoutFields(0, 1, statics);
        const FieldLayoutResult threadStaticResult = LayoutFields(0, 1, threadStatics);

        size_t instanceIndex = 0, staticIndex = 0, threadStaticIndex = 0;
        for (ResolvedField& field : type.fields)
        {
            if (field.isLiteral)
                field.tableOffset = 0;
            else if (field.isThreadStatic)
            {
                field.blockOffset = threadStaticResult.offsets[threadStaticIndex++];
                field.tableOffset = -1;
            }
            else if (field.isStatic)
            {
                field.blockOffset = staticResult.offsets[staticIndex++];
                field.tableOffset = static_cast<int32_t>(field.blockOffset);
            }
            else
            {
                field.blockOffset = result.offsets[instanceIndex++];
                field.tableOffset = static_cast<int32_t>(field.blockOffset);
            }
        }

        type.hasInstanceFields = !instance.empty();
        type.actualSize = static_cast<uint32_t>(result.actualSize);
        type.minimumAlignment = result.minimumAlignment;
        // A value type without instance fields still occupies one byte.
        type.instanceSize = type.IsValueType() && instance.empty() ? kObjectHeaderSize + 1
                                                                   : static_cast<uint32_t>(result.classSize);
        type.staticSize = static_cast<uint32_t>(staticResult.classSize);
        type.threadStaticSize = static_cast<uint32_t>(threadStaticResult.classSize);
        if (blittable && type.IsValueType())
            type.bitfield |= kTypeDefBlittable;
        type.layoutState = 2;
    }

private:
    FieldSizeAndAlignment SizeOf(int32_t useIndex, bool* blittable)
    {
        const TypeUse& use = m_Program.uses[useIndex];
        if (use.byRef)
        {
            *blittable = false;
            return ElementSizeAndAlignment(use.elementType, true);
        }
        if (use.elementType == kElementValueType)
        {
            ResolvedType& type = m_Program.types[use.typeDefinition];
            if (type.kind == TypeKind::kEnum)
                return SizeOf(type.underlyingUse, blittable);
            LayOut(use.typeDefinition);
            if (type.instanceSize < kObjectHeaderSize)
                return {0, 0};  // a by-value cycle, already reported
            if ((type.bitfield & kTypeDefBlittable) == 0)
                *blittable = false;
            return {type.instanceSize - kObjectHeaderSize, type.minimumAlignment};
        }
        switch (use.elementType)
        {
            case kElementBoolean:
            case kElementChar:
            case kElementString:
            case kElementClass:
            case kElementObject:
            case kElementSzArray:
            case kElementArray:
                *blittable = false;
                break;
            default:
                break;
        }
        return ElementSizeAndAlignment(use.elementType, false);
    }

    Program& m_Program;
    Diagnostics& m_Diagnostics;
};
} // namespace

void ComputeLayouts(Program& program, Diagnostics& diagnostics)
{
    LayoutPass pass(program, diagnostics);
    for (size_t i = 0; i < program.types.size(); ++i)
        pass.LayOut(static_cast<int32_t>(i));
}
} // namespace metagen
