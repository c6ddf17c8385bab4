// Method bodies of the class library's test assembly.
#include "ClassLibraryTests.gen.h"

#include "Libraries/libcorvan/include/codegen/Raising.h"

using corvan::vm::AsBase;

bool ClassLibraryTests_Token_Equals(ClassLibraryTests_Token* receiver, CorvanObject* obj, const VmMethodRecord*)
{
    const auto uses = ClassLibraryTests_Token_Equals_Uses();
    return obj != nullptr && obj->klass == uses.Token &&
           reinterpret_cast<ClassLibraryTests_Token*>(obj)->m_Id == receiver->m_Id;
}

void ClassLibraryTests_Token_Finalize(ClassLibraryTests_Token* receiver, const VmMethodRecord*)
{
    const auto uses = ClassLibraryTests_Token_Finalize_Uses();
    __atomic_add_fetch(&static_cast<ClassLibraryTests_Token_StaticFields*>(uses.Token->static_data)->s_Finalized, 1,
                       __ATOMIC_SEQ_CST);
    System_Object_Finalize(AsBase<System_Object>(receiver), nullptr);
}

int32_t ClassLibraryTests_Token_GetHashCode(ClassLibraryTests_Token* receiver, const VmMethodRecord*)
{
    return receiver->m_Id * 31;
}

ManagedStringHeader* ClassLibraryTests_Token_ToString(ClassLibraryTests_Token*, const VmMethodRecord*)
{
    return ClassLibraryTests_Token_ToString_Uses().Str_token;
}

bool ClassLibraryTests_GridCoord_Equals(ClassLibraryTests_GridCoord* receiver, CorvanObject* obj, const VmMethodRecord*)
{
    const auto uses = ClassLibraryTests_GridCoord_Equals_Uses();
    if (obj == nullptr || obj->klass != uses.GridCoord)
        return false;
    return ClassLibraryTests_GridCoord_EqualsCoord(
        receiver, *static_cast<ClassLibraryTests_GridCoord*>(corvan::vm::UnboxValuePointer(obj)), nullptr);
}

bool ClassLibraryTests_GridCoord_EqualsCoord(ClassLibraryTests_GridCoord* receiver, ClassLibraryTests_GridCoord other,
                                             const VmMethodRecord*)
{
    return receiver->X == other.X && receiver->Y == other.Y;
}

int32_t ClassLibraryTests_GridCoord_GetHashCode(ClassLibraryTests_GridCoord* receiver, const VmMethodRecord*)
{
    return receiver->X * 397 ^ receiver->Y;
}

void ClassLibraryTests_PuzzleException_ctor(ClassLibraryTests_PuzzleException* receiver, ManagedStringHeader* message,
                                            const VmMethodRecord*)
{
    System_Exception_ctor_Message(AsBase<System_Exception>(receiver), message, nullptr);
}

void ClassLibraryTests_Raising_Fail(ManagedStringHeader* message, const VmMethodRecord*)
{
    const auto uses = ClassLibraryTests_Raising_Fail_Uses();
    auto* exception = corvan::vm::NewObject<ClassLibraryTests_PuzzleException>(uses.PuzzleException);
    ClassLibraryTests_PuzzleException_ctor(exception, message, nullptr);
    corvan::vm::CodegenRaiseException(&exception->object);
}
