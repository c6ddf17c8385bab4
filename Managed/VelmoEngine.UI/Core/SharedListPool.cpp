// Bodies of the shared list pool's shared instance (every element type here is a reference type): the exact
// instance's pool is its static block's one field, made on first use from the instance's generic context, so each
// element type keeps lists of its own list class.
#include "Managed/VelmoEngine.UI/UISupport.h"

#include "Libraries/libcorvan/include/codegen/Dispatch.h"
#include "Libraries/libcorvan/include/codegen/GenericContext.h"
#include "Libraries/libcorvan/vm/Class.h"

using namespace velmo_ui;
using corvan::vm::ClassContextEntry;

namespace
{
using Pool = VelmoEngine_UI_RecyclingPool_1_Object;
using Callback = VelmoEngine_EventCallback_1_Object;

// The pool with no get callback and a release callback that empties the list, as the type initializer would make it.
Pool* MakePool(const VmMethodRecord* method)
{
    auto* empty = corvan::vm::NewObject<Callback>(ClassContextEntry<VmClassRecord>(method, 4));
    corvan::vm::CallMethod<void>(ClassContextEntry<VmMethodRecord>(method, 5), &empty->object, static_cast<CorvanObject*>(nullptr),
                                 reinterpret_cast<intptr_t>(ClassContextEntry<VmMethodRecord>(method, 6)));
    auto* pool = corvan::vm::NewObject<Pool>(ClassContextEntry<VmClassRecord>(method, 0));
    VelmoEngine_UI_RecyclingPool_1_Object_ctor(pool, nullptr, empty, ClassContextEntry<VmMethodRecord>(method, 1));
    return pool;
}

// `method` is one of the exact instance's static methods; its class owns the static block and the generic context,
// both set up with the class, so the class is made ready before either is read.
Pool* PoolOf(const VmMethodRecord* method)
{
    VmClassRecord* owner = corvan::vm::CodegenNullCheck(method)->declaring_class;
    if (!ClassFlagAcquire(owner, kClassFlagInitialized)) [[unlikely]]
        corvan::vm::EnsureClassInitialized(owner);
    auto** slot = static_cast<Pool**>(owner->static_data);
    if (*slot == nullptr)
        *slot = MakePool(method);
    return *slot;
}
} // namespace

ObjectList* VelmoEngine_UI_SharedListPool_1_Object_Get(const VmMethodRecord* method)
{
    Pool* pool = PoolOf(method);
    return reinterpret_cast<ObjectList*>(VelmoEngine_UI_RecyclingPool_1_Object_Get(pool, ClassContextEntry<VmMethodRecord>(method, 2)));
}

void VelmoEngine_UI_SharedListPool_1_Object_Release(ObjectList* toRelease, const VmMethodRecord* method)
{
    Pool* pool = PoolOf(method);
    VelmoEngine_UI_RecyclingPool_1_Object_Release(pool, reinterpret_cast<CorvanObject*>(toRelease), ClassContextEntry<VmMethodRecord>(method, 3));
}

void VelmoEngine_UI_SharedListPool_1_Object_EmptyList(ObjectList* list, const VmMethodRecord*)
{
    ClearList(corvan::vm::CodegenNullCheck(list));
}
