// Instance, static and thread-static layouts of every declared type, by the runtime's field layout rule, and of
// every closed generic instance of a class or struct, by the rule the runtime applies to generic instances.
#include "Tools/metagen/FieldLayout.h"
#include "Tools/metagen/ProgramBuilder.h"
#include "Tools/metagen/TypeUses.h"

#include "Libraries/libcorvan/include/vm/TypeDescriptor.h"

namespace metagen
{
namespace
{
// Instance sizes and field offsets include this header even for value types; SizeOf subtracts it
// when a value is embedded as a field.
constexpr uint32_t kObjectHeaderSize = 16;

// Lays types out depth first. layoutState in the program's records is 1 while a layout is in
// progress and 2 once it is done, so repeated requests return at once and recursion that meets a 1
// has found a by-value cycle.
class LayoutPass
{
public:
    LayoutPass(Program& program, Diagnostics& diagnostics) : m_Program(program), m_Diagnostics(diagnostics) {}

    void LayOut(int32_t index)
    {
        ResolvedType& type = m_Program.types[index];
        if (type.layoutState == 2)
            return;
        // For A { B b; } and B { A a; }, laying out A reaches B, which asks for A again and stops
        // here. A has no size yet, so SizeOf gives that field zero bytes and the outer calls still
        // finish.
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
            // This is the parent's unrounded end, not its instanceSize: if the parent's fields end
            // at 20 and its size rounds to 24, a derived byte can still go at 20.
            start = parent.actualSize;
            if (!type.IsValueType())
                alignment = parent.minimumAlignment;
            // Deriving from a generic instance: the fields follow the instance's own layout.
            const TypeUse parentUse = m_Program.uses[type.parentUse];
            // type.parent names only the generic definition, whose layout does not reflect the
            // arguments, so a closed instance replaces the start and alignment taken above. The
            // use is copied because laying out an instance can add entries to the program's
            // tables.
            if (parentUse.elementType == kElementGenericInst && !m_Program.genericClasses[parentUse.genericClass].open)
            {
                LayOutGenericClass(parentUse.genericClass);
                const GenericClass& instance = m_Program.genericClasses[parentUse.genericClass];
                start = instance.actualSize;
                if (!type.IsValueType())
                    alignment = instance.minimumAlignment;
            }
        }

        std::vector<FieldSizeAndAlignment> instance, statics, threadStatics;
        std::vector<uint32_t> explicitOffsets;
        // SizeOf only ever clears this flag, so one non-blittable field settles the answer
        // whatever the order of fields. Reference types start out false.
        bool blittable = type.IsValueType();
        for (ResolvedField& field : type.fields)
        {
            if (field.isLiteral || field.isStatic || field.isThreadStatic)
                continue;
            instance.push_back(SizeOf(field.typeUse, &blittable));
            if (type.decl->layout == LayoutKind::kExplicit)
            {
                if (!field.explicitOffset)
                    m_Diagnostics.Error(type.fullName + "::" + field.name,
                                        "a field of an explicit-layout type needs an 'offset'");
                // A missing offset is reported but still pushes 0, which keeps explicitOffsets
                // parallel to instance.
                explicitOffsets.push_back(field.explicitOffset.value_or(0));
            }
        }

        const FieldLayoutResult result =
            type.decl->layout == LayoutKind::kExplicit
                ? LayoutExplicitFields(start, alignment, instance, explicitOffsets, type.packing)
                : LayoutFields(start, alignment, instance, type.packing);
        // Statics live in a block of their own, so a value type may hold a static of its own type: its size is known
        // once the instance fields are laid out (a value type without instance fields still occupies one byte).
        type.actualSize = static_cast<uint32_t>(result.actualSize);
        type.minimumAlignment = result.minimumAlignment;
        // An empty struct gets 16 + 1 = 17, so SizeOf sees one byte once the header is taken off.
        type.instanceSize = type.IsValueType() && instance.empty() ? kObjectHeaderSize + 1
                                                                   : static_cast<uint32_t>(result.classSize);
        type.layoutState = 2;
        // A static of the type's own type reads the bit set so far; other statics count as they always did.
        if (blittable && type.IsValueType())
            type.bitfield |= kTypeDefBlittable;
        for (ResolvedField& field : type.fields)
        {
            if (field.isLiteral || !(field.isStatic || field.isThreadStatic))
                continue;
            // Static field types clear the same flag: a struct with an int and a static string
            // gets the blittable bit above and loses it at the end.
            const FieldSizeAndAlignment size = SizeOf(field.typeUse, &blittable);
            (field.isThreadStatic ? threadStatics : statics).push_back(size);
        }
        // Static blocks have no object header, so both kinds start at offset 0.
        const FieldLayoutResult staticResult = LayoutFields(0, 1, statics);
        const FieldLayoutResult threadStaticResult = LayoutFields(0, 1, threadStatics);

        // Each cursor follows one of the size lists built above. The tests below must sort fields
        // into the same groups, in the same declaration order, or offsets would go to the wrong
        // fields. For int a, static int b, int c, the instance cursor serves a and c while the
        // static cursor serves b.
        size_t instanceIndex = 0, staticIndex = 0, threadStaticIndex = 0;
        for (ResolvedField& field : type.fields)
        {
            if (field.isLiteral)
                field.tableOffset = 0;
            else if (field.isThreadStatic)
            {
                field.blockOffset = threadStaticResult.offsets[threadStaticIndex++];
                // A thread static has -1 in the table; its real position is kept in blockOffset
                // alone.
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
        // The runtime lays out and allocates the statics of each instance of a generic definition, never the
        // definition's own.
        type.staticSize = type.IsGeneric() ? 0 : static_cast<uint32_t>(staticResult.classSize);
        type.threadStaticSize = type.IsGeneric() ? 0 : static_cast<uint32_t>(threadStaticResult.classSize);
        if (!blittable)
            type.bitfield &= ~kTypeDefBlittable;
    }

    // The runtime's layout of a generic instance: the parent instance's unrounded end (or the non-generic parent's),
    // the definition's fields with the arguments substituted, no packing; an explicit-layout instance keeps the
    // definition's offsets (the size still comes from the sequential rule, as the runtime computes it).
    void LayOutGenericClass(int32_t index)
    {
        GenericClass& record = m_Program.genericClasses[index];
        // Open instances still contain type parameters and have no layout of their own; SizeOf
        // counts them as 8 bytes wherever they are used as a field.
        if (record.layoutState == 2 || record.open)
            return;
        if (record.layoutState == 1)
        {
            m_Diagnostics.Error(m_Program.types[record.typeDefinition].fullName,
                                "a generic instance of it contains itself by value");
            return;
        }
        record.layoutState = 1;
        const int32_t definition = record.typeDefinition;
        // Copied, because inflating parents and fields below may add instances and move the stored
        // list.
        const std::vector<int32_t> arguments = m_Program.genericInsts[record.classInst].arguments;
        // The definition must come first: this also lays out its parent, whose size is read below,
        // and fills the blockOffset values that explicit-layout instances reuse.
        LayOut(definition);
        const ResolvedType& type = m_Program.types[definition];

        uint64_t start = kObjectHeaderSize;
        uint8_t alignment = type.IsValueType() ? 1 : 8;
        if (type.parent >= 0)
        {
            // Substitutes this instance's arguments into the parent: for Derived<T> : Base<T> with
            // int, the parent becomes Base<int>, which is then laid out before its end is read.
            const int32_t parentUse = InflateUse(m_Program, type.parentUse, &arguments, nullptr);
            m_Program.genericClasses[index].parentUse = parentUse;
            const TypeUse parent = m_Program.uses[parentUse];
            uint64_t parentActual = 0;
            uint8_t parentAlignment = 8;
            if (parent.elementType == kElementGenericInst)
            {
                LayOutGenericClass(parent.genericClass);
                parentActual = m_Program.genericClasses[parent.genericClass].actualSize;
                parentAlignment = m_Program.genericClasses[parent.genericClass].minimumAlignment;
            }
            else
            {
                parentActual = m_Program.types[type.parent].actualSize;
                parentAlignment = m_Program.types[type.parent].minimumAlignment;
            }
            start = parentActual;
            if (!type.IsValueType())
                alignment = parentAlignment;
        }

        std::vector<int32_t> fieldUses;
        std::vector<FieldSizeAndAlignment> instance;
        // SizeOf requires a flag to clear, but the value is not used for instances.
        bool blittable = false;
        for (const ResolvedField& field : type.fields)
        {
            const int32_t use = InflateUse(m_Program, field.typeUse, &arguments, nullptr);
            // fieldUses gets an entry for every declared field, statics and literals included, so
            // it can be indexed like type.fields; the size list holds instance fields only.
            fieldUses.push_back(use);
            if (!field.isStatic && !field.isLiteral)
                instance.push_back(SizeOf(use, &blittable));
        }
        const FieldLayoutResult result = LayoutFields(start, alignment, instance);
        // Looked up again because the recursion above may have grown genericClasses, which would
        // leave the earlier reference dangling.
        GenericClass& laidOut = m_Program.genericClasses[index];
        laidOut.fieldUses = fieldUses;
        laidOut.fieldOffsets.assign(type.fields.size(), 0);
        size_t instanceIndex = 0;
        for (size_t f = 0; f < type.fields.size(); ++f)
        {
            const ResolvedField& field = type.fields[f];
            if (field.isStatic || field.isLiteral)
                continue;
            // Static and literal fields keep offset 0 and do not advance instanceIndex. With T as
            // long, fields T a, static T s, int b in a class starting at 16 give 16, 0 and 24.
            laidOut.fieldOffsets[f] =
                type.decl->layout == LayoutKind::kExplicit ? field.blockOffset : result.offsets[instanceIndex];
            ++instanceIndex;
        }
        laidOut.actualSize = static_cast<uint32_t>(result.actualSize);
        laidOut.minimumAlignment = result.minimumAlignment;
        laidOut.instanceSize = type.IsValueType() && instance.empty() ? kObjectHeaderSize + 1
                                                                      : static_cast<uint32_t>(result.classSize);
        laidOut.layoutState = 2;
    }

private:
    // Gives the space a use takes up as a field: the bare value for value types, a pointer for
    // references. It lays out an embedded value type first if needed, which is how nesting drives
    // the recursion.
    FieldSizeAndAlignment SizeOf(int32_t useIndex, bool* blittable)
    {
        const TypeUse& use = m_Program.uses[useIndex];
        if (use.byRef)
        {
            *blittable = false;
            return ElementSizeAndAlignment(use.elementType, true);
        }
        if (use.elementType == kElementGenericInst)
        {
            *blittable = false;
            // The index is copied out before the recursive call, since growing the uses table
            // could invalidate the reference to the use.
            const int32_t genericClass = use.genericClass;
            if (m_Program.genericClasses[genericClass].open ||
                !m_Program.types[m_Program.genericClasses[genericClass].typeDefinition].IsValueType())
                return {8, 8};
            LayOutGenericClass(genericClass);
            const GenericClass& record = m_Program.genericClasses[genericClass];
            if (record.instanceSize < kObjectHeaderSize)
                return {0, 0};  // a by-value cycle, already reported
            // An instance size of 32 takes up 16 bytes when embedded, because a value stored in a
            // field carries no header.
            return {record.instanceSize - kObjectHeaderSize, record.minimumAlignment};
        }
        if (use.elementType == kElementValueType)
        {
            ResolvedType& type = m_Program.types[use.typeDefinition];
            // An enum is measured as its underlying type and takes its blittability from there
            // too, without needing its own layout.
            if (type.kind == TypeKind::kEnum)
                return SizeOf(type.underlyingUse, blittable);
            LayOut(use.typeDefinition);
            if (type.instanceSize < kObjectHeaderSize)
                return {0, 0};  // a by-value cycle, already reported
            // Read after LayOut, which decides the bit, so non-blittability spreads outward
            // through nested structs.
            if ((type.bitfield & kTypeDefBlittable) == 0)
                *blittable = false;
            return {type.instanceSize - kObjectHeaderSize, type.minimumAlignment};
        }
        // Booleans and chars make the containing type non-blittable, as references do; the other
        // element types reaching this point leave the flag alone.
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

// Index order is enough, since LayOut pulls in parents and embedded value types itself and skips
// those already done.
void ComputeLayouts(Program& program, Diagnostics& diagnostics)
{
    LayoutPass pass(program, diagnostics);
    for (size_t i = 0; i < program.types.size(); ++i)
        pass.LayOut(static_cast<int32_t>(i));
}

// A new pass can continue from ComputeLayouts because all progress is kept in the program's
// records. The size is read again on every turn so that instances added along the way are reached;
// interfaces are skipped.
void ComputeGenericInstanceLayouts(Program& program, Diagnostics& diagnostics)
{
    LayoutPass pass(program, diagnostics);
    // Laying out may add instances (inflated parents and fields); they are laid out in turn.
    for (size_t i = 0; i < program.genericClasses.size(); ++i)
        if (program.types[program.genericClasses[i].typeDefinition].kind != TypeKind::kInterface)
            pass.LayOutGenericClass(static_cast<int32_t>(i));
}
} // namespace metagen
