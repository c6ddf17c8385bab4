// Bodies of the recycling pool's shared instance (every pooled class is a reference type): new objects come from the
// class library's instance creation of the exact instance's T, released ones from the stack, newest first.
#include "Managed/VelmoEngine.UI/UISupport.h"

#include "Libraries/libcorvan/include/codegen/GenericContext.h"
#include "Managed/mscorlib/System/Delegates.h"

using namespace velmo_ui;
using corvan::vm::CodegenNullCheck;

namespace
{
using Pool = VelmoEngine_UI_RecyclingPool_1_Object;
using Stack = System_Collections_Generic_Stack_1_Object;

// A null callback means no hook, so a pool may be built without one; the shared list pool passes
// null for its get callback.
void Notify(VelmoEngine_EventCallback_1_Object* callback, CorvanObject* element)
{
    if (callback != nullptr)
        corvan::classlib::delegates::Invoke<void>(callback, element);
}
} // namespace

// The generic context of `method` gives the stack class in slot 0, and Get reads the instance
// creation in slot 1. The method passed must therefore belong to the exact instance, or the pool
// would make objects of another type.
void VelmoEngine_UI_RecyclingPool_1_Object_ctor(Pool* receiver, VelmoEngine_EventCallback_1_Object* onGet, VelmoEngine_EventCallback_1_Object* onRelease,
                                                const VmMethodRecord* method)
{
    auto* stack = corvan::vm::NewObject<Stack>(corvan::vm::ClassContextEntry<VmClassRecord>(method, 0));
    System_Collections_Generic_Stack_1_Object_ctor_0(stack, nullptr);
    CodegenNullCheck(receiver)->m_Stack = stack;
    receiver->m_OnGet = onGet;
    receiver->m_OnRelease = onRelease;
}

int32_t VelmoEngine_UI_RecyclingPool_1_Object_get_createdCount(Pool* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->m_CreatedCount;
}

int32_t VelmoEngine_UI_RecyclingPool_1_Object_get_inactiveCount(Pool* receiver, const VmMethodRecord*)
{
    return System_Collections_Generic_Stack_1_Object_get_Count(CodegenNullCheck(receiver)->m_Stack, nullptr);
}

// Handed-out objects are not tracked, so the figure is derived: three created and one waiting on
// the stack gives 3 - 1 = 2.
int32_t VelmoEngine_UI_RecyclingPool_1_Object_get_activeCount(Pool* receiver, const VmMethodRecord* method)
{
    return VelmoEngine_UI_RecyclingPool_1_Object_get_createdCount(receiver, method) - VelmoEngine_UI_RecyclingPool_1_Object_get_inactiveCount(receiver, method);
}

CorvanObject* VelmoEngine_UI_RecyclingPool_1_Object_Get(Pool* receiver, const VmMethodRecord* method)
{
    CorvanObject* element;
    if (System_Collections_Generic_Stack_1_Object_get_Count(CodegenNullCheck(receiver)->m_Stack, nullptr) == 0)
    {
        element = System_Activator_CreateInstance_Object(corvan::vm::ClassContextEntry<VmMethodRecord>(method, 1));
        // Counted only after the creation has returned, so one that raises leaves the count as it
        // was.
        ++receiver->m_CreatedCount;
    }
    else
        element = System_Collections_Generic_Stack_1_Object_Pop(receiver->m_Stack, nullptr);
    // Runs for new and reused objects alike. A reused one has already left the stack, so a
    // callback that calls Get again cannot receive it too.
    Notify(receiver->m_OnGet, element);
    return element;
}

// The object already on top released again would come out of two later Gets: logged and kept once.
void VelmoEngine_UI_RecyclingPool_1_Object_Release(Pool* receiver, CorvanObject* element, const VmMethodRecord*)
{
    Stack* stack = CodegenNullCheck(receiver)->m_Stack;
    // The count is tested first because Peek raises on an empty stack. The comparison is by
    // reference and looks at the top only.
    if (System_Collections_Generic_Stack_1_Object_get_Count(stack, nullptr) > 0 && System_Collections_Generic_Stack_1_Object_Peek(stack, nullptr) == element)
    {
        LogError(literals::kPoolDoubleRelease);
        return;
    }
    // The callback runs before the push, so the object is already reset when a later Get can hand
    // it out.
    Notify(receiver->m_OnRelease, element);
    System_Collections_Generic_Stack_1_Object_Push(stack, element, nullptr);
}
