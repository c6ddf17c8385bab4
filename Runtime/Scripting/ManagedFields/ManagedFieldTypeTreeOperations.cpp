// The type-tree kind: each command appends the nodes of its field under the generator's current node. The names,
// type names, sizes, versions and meta flags are a stored format (readers compare them with the running layout).
#include "Runtime/Scripting/ManagedFields/ManagedFieldKinds.h"
#include "Runtime/Scripting/ManagedFields/ManagedFieldWrappedValues.h"

#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Serialize/TypeTreeGenerateTransfer.h"

#include <cstdio>

namespace
{
typedef TypeTreeGenerateTransfer Generator;

// These go into the meta flags of nodes. kVectorNode is added to the flags a field already has,
// while kOwnChannel and kBitsFlags are given outright to inner nodes. kBitsFlags contains the
// kOwnChannel bit: 0x400001 is 0x400000 | 1.
enum : uint32_t
{
    kOwnChannel = 1,
    kVectorNode = 0x200000,
    kBitsFlags = 0x400001,
};

// The context carries its transfer as an untyped pointer and the cast checks nothing, so these
// operations may only run with a context whose transfer is a TypeTreeGenerateTransfer.
Generator& GeneratorOf(ManagedFieldRunContext& context)
{
    return *static_cast<Generator*>(context.transfer);
}

// Adds a node without children. The value handed to TransferValue is a zeroed local that only
// supplies the type; the object's own value is never read here, and `address` goes no further than
// BeginField.
template<class T>
void Leaf(Generator& generator, const char* name, const char* type, uint32_t flags, void* address = nullptr)
{
    T value{};
    generator.BeginField(name, type, address, flags);
    generator.TransferValue(value);
    generator.EndField();
}

// Members are taken to lie 4 bytes apart in the order listed, so {"x", "y", "z"} get address,
// address + 4 and address + 8. With a null address every member gets null rather than a small
// bogus offset, and `i` stays at 0.
void Floats(Generator& generator, std::initializer_list<const char*> names, uint8_t* address, uint32_t flags = 0)
{
    int i = 0;
    for (const char* name : names)
        Leaf<float>(generator, name, "float", flags, address != nullptr ? address + 4 * i++ : nullptr);
}

// The value nodes every form shares; `address` is where the value lies (null for a described default).
typedef void (*ValueNode)(Generator& generator, const char* name, uint32_t flags, uint8_t* address);

// The type name is a template argument so that each instantiation has the plain ValueNode
// signature. Align comes after Leaf has closed its node, so the alignment follows the value.
template<class T, const char* kType, bool kAligned>
void ScalarNode(Generator& generator, const char* name, uint32_t flags, uint8_t* address)
{
    Leaf<T>(generator, name, kType, flags, address);
    if (kAligned)
        generator.Align();
}

// Takes no address: a string's characters do not lie in the field, so all nodes get null. The
// characters are described by one unaligned "char" element, and the single Align after the array
// covers them together.
void StringNode(Generator& generator, const char* name, uint32_t flags, uint8_t*)
{
    generator.BeginField(name, "string", nullptr, flags);
    generator.BeginArrayField("Array", "Array", nullptr, kOwnChannel);
    Leaf<char>(generator, "data", "char", 0);
    generator.EndArrayField();
    generator.Align();
    generator.EndField();
}

// `flags` belong to the outer node, which also gets kVectorNode; the members get only
// `memberFlags`, so a field's own flags are not spread to its components.
void VectorNode(Generator& generator, const char* name, const char* type, std::initializer_list<const char*> members,
                uint32_t flags, uint8_t* address, uint32_t memberFlags = 0)
{
    generator.BeginField(name, type, address, flags | kVectorNode);
    Floats(generator, members, address, memberFlags);
    generator.EndField();
}

// Vector4Node and QuaternionNode produce the same four members, so the type name is all that tells
// the two apart in the tree.
void Vector2Node(Generator& g, const char* name, uint32_t flags, uint8_t* a) { VectorNode(g, name, "Vector2f", {"x", "y"}, flags, a); }
void Vector3Node(Generator& g, const char* name, uint32_t flags, uint8_t* a) { VectorNode(g, name, "Vector3f", {"x", "y", "z"}, flags, a); }
void Vector4Node(Generator& g, const char* name, uint32_t flags, uint8_t* a) { VectorNode(g, name, "Vector4f", {"x", "y", "z", "w"}, flags, a); }
void QuaternionNode(Generator& g, const char* name, uint32_t flags, uint8_t* a) { VectorNode(g, name, "Quaternionf", {"x", "y", "z", "w"}, flags, a); }
void ColorNode(Generator& g, const char* name, uint32_t flags, uint8_t* a)
{
    VectorNode(g, name, "ColorRGBA", {"r", "g", "b", "a"}, flags, a, kOwnChannel);
}

// Shares the type name "ColorRGBA" with ColorNode but has one packed 32-bit member instead of four
// floats. Version 2 marks the difference, so SetVersion has to run while this node is still the
// open one, before the leaf is begun.
void Color32Node(Generator& generator, const char* name, uint32_t flags, uint8_t* address)
{
    generator.BeginField(name, "ColorRGBA", address, flags);
    generator.SetVersion(2);
    Leaf<uint32_t>(generator, "rgba", "unsigned int", kOwnChannel, address);
    generator.EndField();
}

// Built without VectorNode, so unlike the vectors it does not get kVectorNode.
void RectNode(Generator& generator, const char* name, uint32_t flags, uint8_t* address)
{
    generator.BeginField(name, "Rectf", address, flags);
    generator.SetVersion(2);
    Floats(generator, {"x", "y", "width", "height"}, address);
    generator.EndField();
}

// The extent follows the three floats of the center, hence 3 * 4 = 12 bytes. The null test keeps a
// described default from turning into the address 12.
void BoundsNode(Generator& generator, const char* name, uint32_t flags, uint8_t* address)
{
    generator.BeginField(name, "AABB", address, flags);
    Vector3Node(generator, "m_Center", 0, address);
    Vector3Node(generator, "m_Extent", 0, address != nullptr ? address + 12 : nullptr);
    generator.EndField();
}

void MatrixNode(Generator& generator, const char* name, uint32_t flags, uint8_t* address)
{
    generator.BeginField(name, "Matrix4x4f", address, flags);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            // Room for 'e', two digits and the terminator; both indices stay below 4, so each is
            // one digit.
            char member[4];
            snprintf(member, sizeof(member), "e%d%d", row, column);
            // Nodes are listed row by row while the floats lie column by column. For example e01
            // is the second node but lies at 4 * 0 + 16 * 1 = 16, and e10, the fifth node, lies at
            // 4.
            Leaf<float>(generator, member, "float", 0, address != nullptr ? address + 4 * row + 16 * column : nullptr);
        }
    generator.EndField();
}

void LayerMaskNode(Generator& generator, const char* name, uint32_t flags, uint8_t* address)
{
    generator.BeginField(name, "BitField", address, flags);
    generator.SetVersion(2);
    Leaf<uint32_t>(generator, "m_Bits", "unsigned int", kBitsFlags, address);
    generator.EndField();
}

void PropertyNameNode(Generator& generator, const char* name, uint32_t flags, uint8_t* address)
{
    generator.BeginField(name, "string", address, flags);
    Leaf<int32_t>(generator, "id", "int", 0, address);
    generator.Align();
    generator.EndField();
}

// The type name is made from the class, such as "PPtr<$Texture2D>" for a class named Texture2D,
// and falls back to "PPtr<$Object>" without one. The string is a local that lives past EndField.
// The instance ID is a placeholder 0; the object the field refers to is not looked up.
void ReferenceNode(Generator& generator, const char* name, uint32_t flags, ScriptingClassPtr valueClass)
{
    const core::string type = core::string("PPtr<$", kMemString) + (valueClass != nullptr ? ScriptingClassName(valueClass) : "Object") + ">";
    int32_t instanceID = 0;
    generator.BeginField(name, type.c_str(), nullptr, flags);
    generator.TransferInstanceID(instanceID);
    generator.EndField();
}

// Adapts a value node to the signature of a command. Name and flags come from the command, the
// address from the target the context currently points at.
template<ValueNode kNode>
void FieldOperation(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    kNode(GeneratorOf(context), command.info.fieldName, command.info.metaFlags, context.target.FieldAddress(command.info.offset));
}

// The array form: "vector" > "Array" (size, data), the Array aligned; vectors of 1- and 2-byte elements aligned too.
template<ValueNode kNode, bool kSmallElements>
void ArrayOperation(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    // One "data" element is described with a null address, whatever the length of the array, and
    // an empty or null array gives the same nodes. The first Align belongs to the closed Array,
    // the second to the closed vector, so their places around EndField matter.
    Generator& generator = GeneratorOf(context);
    generator.BeginField(command.info.fieldName, "vector", nullptr, command.info.metaFlags);
    generator.BeginArrayField("Array", "Array", nullptr, 0);
    kNode(generator, "data", 0, nullptr);
    generator.EndArrayField();
    generator.Align();
    generator.EndField();
    if (kSmallElements)
        generator.Align();
}

void ReferenceField(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    ReferenceNode(GeneratorOf(context), command.info.fieldName, command.info.metaFlags, command.info.valueClass);
}

// Nests like ArrayOperation but aligns neither the Array nor the vector.
void ReferenceArray(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    Generator& generator = GeneratorOf(context);
    generator.BeginField(command.info.fieldName, "vector", nullptr, command.info.metaFlags);
    generator.BeginArrayField("Array", "Array", nullptr, 0);
    ReferenceNode(generator, "data", 0, command.info.valueClass);
    generator.EndArrayField();
    generator.EndField();
}

// The nested commands run between BeginField and EndField, which is what makes their nodes
// children of this field.
void NestedField(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    Generator& generator = GeneratorOf(context);
    generator.BeginField(command.info.fieldName, command.info.typeClassName, nullptr, command.info.metaFlags);
    TransferNestedManagedObject(command, context);
    generator.EndField();
}

void NestedArray(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    Generator& generator = GeneratorOf(context);
    // The outer node is typed by the element class name, not "vector" as in the other array forms.
    // Without a name, or without a class for the "data" node below, "Generic Mono" stands in.
    const char* elementName = command.info.elementClassName != nullptr ? command.info.elementClassName : "Generic Mono";
    generator.BeginField(command.info.fieldName, elementName, nullptr, command.info.metaFlags);
    generator.BeginArrayField("Array", "Array", nullptr, 0);
    generator.BeginField("data", command.info.valueClass != nullptr ? ScriptingClassName(command.info.valueClass) : "Generic Mono",
                         nullptr, 0);
    // The element's fields run once, against no element.
    RunNestedManagedFieldCommands(context, command.info.nestedCount, ManagedFieldTarget());
    generator.EndField();
    generator.EndArrayField();
    generator.EndField();
}

// Describing a layout runs no callback on the object.
void NoCallback(const ManagedFieldCommand&, ManagedFieldRunContext&) {}

// The slot is taken for the element operations but nothing is stored back.
void ArrayField(const ManagedFieldCommand& command, ManagedFieldRunContext& context)
{
    ManagedArrayFieldAccessor accessor;
    accessor.Init(context.target, command.info);
    ManagedArraySlot slot;
    // Without an object there is no array to fetch, and the slot stays as constructed.
    if (context.target.data != nullptr)
        slot = accessor.GetArray();
    // The slot is a local of this call, so its pointer goes into a copy of the context; the
    // caller's context never holds a pointer that outlives it.
    ManagedFieldRunContext inner = context;
    inner.slot = &slot;
    // A field without an element operation adds no nodes.
    if (command.info.elementArrayOperation != nullptr)
        command.info.elementArrayOperation(command, inner);
}

// Named arrays rather than literals, because a string literal cannot be a template argument.
constexpr char kInt[] = "int";
constexpr char kUnsignedInt[] = "unsigned int";
constexpr char kFloat[] = "float";
constexpr char kSInt64[] = "SInt64";
constexpr char kUInt64[] = "UInt64";
constexpr char kDouble[] = "double";
constexpr char kUInt8[] = "UInt8";
constexpr char kSInt8[] = "SInt8";
constexpr char kSInt16[] = "SInt16";
constexpr char kUInt16[] = "UInt16";

// Fills the field, array and fixed-buffer operations in that order. A fixed buffer is described
// exactly like an array; where the kind cannot be one, the entry is null.
template<ValueNode kNode, bool kSmall = false>
constexpr ManagedFieldOperations Forms(bool fixedBuffer)
{
    return {&FieldOperation<kNode>, &ArrayOperation<kNode, kSmall>, fixedBuffer ? &ArrayOperation<kNode, kSmall> : nullptr};
}

// 1- and 2-byte values: a field aligns after itself, an array's elements do not (the array aligns after its last).
template<class T, const char* kType>
constexpr ManagedFieldOperations SmallForms()
{
    constexpr ValueNode kElement = &ScalarNode<T, kType, false>;
    return {&FieldOperation<&ScalarNode<T, kType, true>>, &ArrayOperation<kElement, true>, &ArrayOperation<kElement, true>};
}

// Fixed buffers are enabled for just the primitive kinds C# allows in them. Byte and UInt16 copy
// the entries of Boolean and Char, so those must be assigned first.
ManagedFieldKindOperations MakeTypeTreeOperations()
{
    ManagedFieldKindOperations operations;
    ManagedFieldOperations* values = operations.values;
    values[kManagedInt32] = Forms<&ScalarNode<int32_t, kInt, false>>(true);
    values[kManagedBoolean] = SmallForms<uint8_t, kUInt8>();
    values[kManagedSingle] = Forms<&ScalarNode<float, kFloat, false>>(true);
    values[kManagedString] = Forms<&StringNode>(false);
    values[kManagedVector3] = Forms<&Vector3Node>(false);
    values[kManagedVector2] = Forms<&Vector2Node>(false);
    values[kManagedQuaternion] = Forms<&QuaternionNode>(false);
    values[kManagedColor] = Forms<&ColorNode>(false);
    values[kManagedBounds] = Forms<&BoundsNode>(false);
    values[kManagedByte] = values[kManagedBoolean];
    values[kManagedInt16] = SmallForms<int16_t, kSInt16>();
    values[kManagedInt64] = Forms<&ScalarNode<int64_t, kSInt64, false>>(true);
    values[kManagedChar] = SmallForms<uint16_t, kUInt16>();
    values[kManagedVector4] = Forms<&Vector4Node>(false);
    values[kManagedRect] = Forms<&RectNode>(false);
    values[kManagedMatrix4x4] = Forms<&MatrixNode>(false);
    values[kManagedColor32] = Forms<&Color32Node>(false);
    values[kManagedLayerMask] = Forms<&LayerMaskNode>(false);
    values[kManagedPropertyName] = Forms<&PropertyNameNode>(false);
    values[kManagedSByte] = SmallForms<int8_t, kSInt8>();
    values[kManagedUInt16] = values[kManagedChar];
    values[kManagedUInt32] = Forms<&ScalarNode<uint32_t, kUnsignedInt, false>>(true);
    values[kManagedUInt64] = Forms<&ScalarNode<uint64_t, kUInt64, false>>(true);
    values[kManagedDouble] = Forms<&ScalarNode<double, kDouble, false>>(true);
    // The wrapped values describe a default value of their native type, whatever the field holds.
    managed_wrapped::AddWrappedValueOperations<Generator>(operations);
    operations.invokeCallback = &NoCallback;
    operations.transferArrayField = &ArrayField;
    operations.nestedClass = {&NestedField, &NestedArray, nullptr};
    operations.objectReference = {&ReferenceField, &ReferenceArray, nullptr};
    return operations;
}
} // namespace

const ManagedFieldKindOperations& TypeTreeGenerateFieldOperations()
{
    // Built on the first call, which the language makes safe between threads, and shared by all
    // later ones; the returned reference stays valid for the rest of the run.
    static const ManagedFieldKindOperations s_Operations = MakeTypeTreeOperations();
    return s_Operations;
}
