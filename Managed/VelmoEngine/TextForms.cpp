// VelmoString.Format, the engine exception's constructors and the ToString of the engine's value types and objects.
#include "Managed/VelmoEngine/TextForms.h"

#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Libraries/libcorvan/vm/ManagedString.h"
#include "Libraries/libcorvan/vm/Object.h"

#include <string>

namespace
{
// Every failure the engine reports to managed code carries this result code.
constexpr int32_t kVelmoExceptionHResult = static_cast<int32_t>(0x80004003);

// Shared by the three constructors that take no serialized data. It writes message, inner
// exception and result code straight into the System.Exception part of the object without calling
// a base constructor, and a null message or inner exception is stored as it is.
void Construct(VelmoEngine_VelmoException* receiver, ManagedStringHeader* message, System_Exception* inner)
{
    System_Exception* exception = corvan::vm::AsBase<System_Exception>(receiver);
    exception->m_message = message;
    exception->m_innerException = inner;
    exception->m_HResult = kVelmoExceptionHResult;
}

// Asks for a managed string at each call; the bytes must be UTF-8 and end in a zero, since no
// length is passed.
ManagedStringHeader* Text(const char* text)
{
    return corvan::vm::NewStringFromUtf8(text);
}
} // namespace

namespace velmo_text
{
// The two class records come from the caller because each ToString looks them up through its own
// Uses record; singleClass must be the class of a float, as the boxes are filled from float
// values.
ManagedStringHeader* FormatFloats(const char* format, std::initializer_list<float> values, VmClassRecord* singleClass,
                                  VmClassRecord* objectArrayClass)
{
    // The array is as long as the value list, so the format may name place-holders from {0} up to
    // one less than that count: two values allow {0} and {1}.
    ManagedArrayHeader* arguments = corvan::vm::CodegenNewVector(objectArrayClass, static_cast<int64_t>(values.size()));
    int32_t index = 0;
    for (float value : values)
        corvan::vm::StoreArrayReference(arguments, index++, corvan::vm::BoxValue(singleClass, &value));
    return VelmoEngine_VelmoString_Format(Text(format), arguments, nullptr);
}
} // namespace velmo_text

using velmo_text::FormatFloats;

// The class library's composite formatting, with its own errors for a null format or a bad place-holder.
ManagedStringHeader* VelmoEngine_VelmoString_Format(ManagedStringHeader* fmt, ManagedArrayHeader* args, const VmMethodRecord*)
{
    // The arguments go on as they came, so a boxed value without a format specifier appears as its
    // own ToString gives it. Bounds relies on this.
    return System_String_Format_String_ObjectArray(fmt, args, nullptr);
}

// Supplies a fixed message, so an exception made without arguments still has text to show.
void VelmoEngine_VelmoException_ctor(VelmoEngine_VelmoException* receiver, const VmMethodRecord*)
{
    Construct(receiver, Text("The engine could not carry out the call."), nullptr);
}

void VelmoEngine_VelmoException_ctor_Message(VelmoEngine_VelmoException* receiver, ManagedStringHeader* message,
                                             const VmMethodRecord*)
{
    Construct(receiver, message, nullptr);
}

void VelmoEngine_VelmoException_ctor_MessageInner(VelmoEngine_VelmoException* receiver, ManagedStringHeader* message,
                                                  System_Exception* innerException, const VmMethodRecord*)
{
    Construct(receiver, message, innerException);
}

// Message, inner exception and result code come back as they were stored.
void VelmoEngine_VelmoException_ctor_Serialized(VelmoEngine_VelmoException* receiver,
                                               System_Runtime_Serialization_SerializationInfo* info,
                                               System_Runtime_Serialization_StreamingContext context, const VmMethodRecord*)
{
    // Construct is not used here: it would put kVelmoExceptionHResult over the result code read
    // from info.
    System_Exception_ctor_SerializationInfo(corvan::vm::AsBase<System_Exception>(receiver), info, context, nullptr);
}

// Defines one ToString per value type. T is pasted into the function name, the parameter type and
// the Uses call, so it must match the generated names exactly. The value expressions are expanded
// inside the body and reach the fields through its parameter v; their order decides which
// place-holder shows which field.
#define VELMO_FLOAT_TEXT(T, format, ...) \
    ManagedStringHeader* VelmoEngine_##T##_ToString(VelmoEngine_##T* v, const VmMethodRecord*) \
    { \
        const auto uses = VelmoEngine_##T##_ToString_Uses(); \
        return FormatFloats(format, {__VA_ARGS__}, uses.System_Single, uses.System_Object_Array); \
    }

// F2 rounds to two decimals and F3 to three: a Vector2 of 1 and 2.5 reads "(1.00, 2.50)" where the
// current culture uses a decimal point.
VELMO_FLOAT_TEXT(Vector2, "({0:F2}, {1:F2})", v->x, v->y)
VELMO_FLOAT_TEXT(Vector3, "({0:F2}, {1:F2}, {2:F2})", v->x, v->y, v->z)
VELMO_FLOAT_TEXT(Vector4, "({0:F2}, {1:F2}, {2:F2}, {3:F2})", v->x, v->y, v->z, v->w)
VELMO_FLOAT_TEXT(Quaternion, "({0:F2}, {1:F2}, {2:F2}, {3:F2})", v->x, v->y, v->z, v->w)
VELMO_FLOAT_TEXT(Color, "Color({0:F3}, {1:F3}, {2:F3}, {3:F3})", v->r, v->g, v->b, v->a)
VELMO_FLOAT_TEXT(Rect, "Rect(x {0:F2}, y {1:F2}, width {2:F2}, height {3:F2})", v->m_XMin, v->m_YMin, v->m_Width,
                 v->m_Height)
// Row by row.
VELMO_FLOAT_TEXT(Matrix4x4,
                 "[{0:F4} {1:F4} {2:F4} {3:F4}]\n[{4:F4} {5:F4} {6:F4} {7:F4}]\n[{8:F4} {9:F4} {10:F4} {11:F4}]\n"
                 "[{12:F4} {13:F4} {14:F4} {15:F4}]",
                 v->m00, v->m01, v->m02, v->m03, v->m10, v->m11, v->m12, v->m13, v->m20, v->m21, v->m22, v->m23, v->m30,
                 v->m31, v->m32, v->m33)
#undef VELMO_FLOAT_TEXT

ManagedStringHeader* VelmoEngine_Bounds_ToString(VelmoEngine_Bounds* b, const VmMethodRecord*)
{
    // The vectors are boxed whole instead of as six floats, so formatting calls Vector3's ToString
    // for each: a zero centre shows as "centre (0.00, 0.00, 0.00)".
    const auto uses = VelmoEngine_Bounds_ToString_Uses();
    ManagedArrayHeader* arguments = corvan::vm::CodegenNewVector(uses.System_Object_Array, 2);
    corvan::vm::StoreArrayReference(arguments, 0, corvan::vm::BoxValue(uses.Vector3, &b->m_Center));
    corvan::vm::StoreArrayReference(arguments, 1, corvan::vm::BoxValue(uses.Vector3, &b->m_Extents));
    return VelmoEngine_VelmoString_Format(Text("Bounds(centre {0}, extents {1})"), arguments, nullptr);
}

// "null" for a wrapper whose engine object is gone (the null rule); else the name and the class's full name.
ManagedStringHeader* VelmoEngine_Object_ToString(VelmoEngine_Object* receiver, const VmMethodRecord*)
{
    // A null receiver raises here. The test on cachedPtr comes before the name is asked for, so
    // get_name is not called on a wrapper without its engine object.
    if (corvan::vm::CodegenNullCheck(receiver)->cachedPtr == 0)
        return Text("null");
    const auto uses = VelmoEngine_Object_ToString_Uses();
    // Taken from the object's header, so an instance of a derived class shows the derived class's
    // name.
    const VmClassRecord* klass = receiver->object.klass;
    // The pointer is tested before its first character is read. Namespace "VelmoEngine" and name
    // "Font" give "VelmoEngine.Font"; a null or empty namespace gives "Font" without a leading
    // dot.
    std::string className = klass->namespaze != nullptr && klass->namespaze[0] != '\0' ? std::string(klass->namespaze) + "." : "";
    className += klass->name;
    ManagedArrayHeader* arguments = corvan::vm::CodegenNewVector(uses.System_Object_Array, 2);
    corvan::vm::StoreArrayReference(arguments, 0, &VelmoEngine_Object_get_name(receiver, nullptr)->object);
    corvan::vm::StoreArrayReference(arguments, 1, &Text(className.c_str())->object);
    // An object named "Title" of that class reads "Title (VelmoEngine.Font)".
    return VelmoEngine_VelmoString_Format(Text("{0} ({1})"), arguments, nullptr);
}
