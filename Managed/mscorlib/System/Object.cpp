// Method bodies of the core library's System.Object and System.ValueType: the root slots (Equals 0, Finalize 1,
// GetHashCode 2, ToString 3) and the object operations over the runtime's object calls. Object's constructor is
// generated (it has no parent to call).
#include "mscorlib.gen.h"

#include "Libraries/libcorvan/icalls/mscorlib/System/Object.h"
#include "Libraries/libcorvan/icalls/mscorlib/System/ValueType.h"
#include "Libraries/libcorvan/include/codegen/Arrays.h"
#include "Libraries/libcorvan/include/codegen/Checks.h"
#include "Managed/mscorlib/System/ManagedText.h"
#include "Managed/mscorlib/System/ObjectProtocol.h"

using corvan::classlib::ClassFullName;
using corvan::classlib::NewText;
using ObjectCalls = corvan::icalls::mscorlib::System::Object;
using ValueTypeCalls = corvan::icalls::mscorlib::System::ValueType;

// public virtual bool Equals(object obj) => this == obj;
bool System_Object_Equals(System_Object* receiver, CorvanObject* obj, const VmMethodRecord*)
{
    return &receiver->object == obj;
}

// protected virtual void Finalize() { }: what every finalizer chain ends in.
void System_Object_Finalize(System_Object*, const VmMethodRecord*)
{
}

// public virtual int GetHashCode(): fixed for the object's life (objects never move).
int32_t System_Object_GetHashCode(System_Object* receiver, const VmMethodRecord*)
{
    return ObjectCalls::GetHashCode(&receiver->object);
}

// public virtual string ToString() => GetType().ToString();
ManagedStringHeader* System_Object_ToString(System_Object* receiver, const VmMethodRecord*)
{
    return NewText(ClassFullName(receiver->object.klass));
}

System_Type* System_Object_GetType(System_Object* receiver, const VmMethodRecord*)
{
    return reinterpret_cast<System_Type*>(ObjectCalls::TypeObjectOf(&corvan::vm::CodegenNullCheck(receiver)->object));
}

CorvanObject* System_Object_MemberwiseClone(System_Object* receiver, const VmMethodRecord*)
{
    return ObjectCalls::ShallowCopy(&corvan::vm::CodegenNullCheck(receiver)->object);
}

bool System_Object_ReferenceEquals(CorvanObject* objA, CorvanObject* objB, const VmMethodRecord*)
{
    return objA == objB;
}

// public static bool Equals(object objA, object objB): the same object, or both non-null and objA.Equals(objB).
bool System_Object_StaticEquals(CorvanObject* objA, CorvanObject* objB, const VmMethodRecord*)
{
    return corvan::classlib::ObjectsEqual(objA, objB);
}

// public override bool Equals(object obj): same class, then field by field; the fields the runtime leaves to us
// (structures, references) through their own Equals.
bool System_ValueType_Equals(System_ValueType* receiver, CorvanObject* obj, const VmMethodRecord*)
{
    if (obj == nullptr)
        return false;
    ManagedArrayHeader* left = nullptr;
    if (ValueTypeCalls::FieldsEqual(&receiver->object, obj, &left))
        return true;
    if (left == nullptr)
        return false;
    const int64_t count = static_cast<int64_t>(corvan::vm::ArrayLength(left));
    for (int64_t i = 0; i + 1 < count; i += 2)
    {
        CorvanObject* mine = corvan::vm::LoadArrayElement<CorvanObject*>(left, i);
        CorvanObject* theirs = corvan::vm::LoadArrayElement<CorvanObject*>(left, i + 1);
        if (mine == nullptr ? theirs != nullptr : !corvan::classlib::VirtualEquals(mine, theirs))
            return false;
    }
    return true;
}

// public override int GetHashCode(): the runtime's hash of the simple fields, then the others' own hash codes.
int32_t System_ValueType_GetHashCode(System_ValueType* receiver, const VmMethodRecord*)
{
    ManagedArrayHeader* others = nullptr;
    int32_t hash = ValueTypeCalls::FieldsHash(&receiver->object, &others);
    if (others == nullptr)
        return hash;
    const int64_t count = static_cast<int64_t>(corvan::vm::ArrayLength(others));
    for (int64_t i = 0; i < count; ++i)
    {
        CorvanObject* value = corvan::vm::LoadArrayElement<CorvanObject*>(others, i);
        if (value != nullptr)
            hash ^= corvan::classlib::VirtualHashCode(value);
    }
    return hash;
}

ManagedStringHeader* System_ValueType_ToString(System_ValueType* receiver, const VmMethodRecord*)
{
    return NewText(ClassFullName(receiver->object.klass));
}
