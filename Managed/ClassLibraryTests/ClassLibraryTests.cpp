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

namespace
{
int32_t Note(int32_t step)
{
    auto* fields = static_cast<ClassLibraryTests_Steps_StaticFields*>(ClassLibraryTests_Steps_One_Uses().Steps->static_data);
    fields->s_Log = fields->s_Log * 10 + step;
    return step;
}
} // namespace

int32_t ClassLibraryTests_Steps_One(int32_t x, const VmMethodRecord*)
{
    return Note(1) + x * 0;
}

int32_t ClassLibraryTests_Steps_Two(int32_t x, const VmMethodRecord*)
{
    return Note(2) + x * 0;
}

int32_t ClassLibraryTests_Steps_Three(int32_t x, const VmMethodRecord*)
{
    return Note(3) + x * 0;
}

System_Func_2_Int32_Int32* ClassLibraryTests_Steps_Make(int32_t which, const VmMethodRecord*)
{
    const auto uses = ClassLibraryTests_Steps_Make_Uses();
    const VmMethodRecord* steps[] = {uses.Steps_One, uses.Steps_Two, uses.Steps_Three};
    auto* step = corvan::vm::NewObject<System_Func_2_Int32_Int32>(uses.System_Func_2_Int32_Int32);
    System_Func_2_Int32_Int32_ctor(step, nullptr, reinterpret_cast<intptr_t>(steps[(which - 1) % 3]), nullptr);
    return step;
}

void ClassLibraryTests_Counter_Hit(ClassLibraryTests_Counter* receiver, const VmMethodRecord*)
{
    receiver->m_Count += 1;
}

System_Action* ClassLibraryTests_Counter_MakeHit(ClassLibraryTests_Counter* receiver, const VmMethodRecord*)
{
    const auto uses = ClassLibraryTests_Counter_MakeHit_Uses();
    auto* hit = corvan::vm::NewObject<System_Action>(uses.Action);
    System_Action_ctor(hit, &receiver->object, reinterpret_cast<intptr_t>(uses.Counter_Hit), nullptr);
    return hit;
}

namespace
{
// The accessor loop of an event field: combine (or remove) against the value read, publish it only if the field
// still holds that value, else try again with what it holds now.
template <typename Change>
void UpdateEvent(System_Action** field, Change change)
{
    System_Action* current = __atomic_load_n(field, __ATOMIC_SEQ_CST);
    System_Action* previous = nullptr;
    do
    {
        previous = current;
        auto* updated = reinterpret_cast<System_Action*>(change(AsBase<System_Delegate>(previous)));
        current = reinterpret_cast<System_Action*>(System_Threading_Interlocked_CompareExchange_Object(
            reinterpret_cast<CorvanObject**>(field), reinterpret_cast<CorvanObject*>(updated),
            reinterpret_cast<CorvanObject*>(previous), nullptr));
    } while (current != previous);
}
} // namespace

void ClassLibraryTests_Board_add_Changed(ClassLibraryTests_Board* receiver, System_Action* value, const VmMethodRecord*)
{
    UpdateEvent(&receiver->Changed, [&](System_Delegate* previous) {
        return System_Delegate_Combine(previous, AsBase<System_Delegate>(value), nullptr);
    });
}

void ClassLibraryTests_Board_remove_Changed(ClassLibraryTests_Board* receiver, System_Action* value, const VmMethodRecord*)
{
    UpdateEvent(&receiver->Changed, [&](System_Delegate* previous) {
        return System_Delegate_Remove(previous, AsBase<System_Delegate>(value), nullptr);
    });
}

void ClassLibraryTests_Board_Raise(ClassLibraryTests_Board* receiver, const VmMethodRecord*)
{
    if (System_Action* changed = receiver->Changed)
        System_Action_Invoke(changed, nullptr);
}
