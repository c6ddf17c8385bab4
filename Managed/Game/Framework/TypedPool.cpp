// Bodies of Game.TypedPool`1: a pool whose type is its type argument, read from the receiver's class so the one shared
// body serves every class, also instances made at run time for classes no declaration names.
#include "Managed/Game/Framework/ReflectionSupport.h"

#include "Libraries/libcorvan/include/codegen/Casts.h"

namespace
{
// The pool's generic instance class: its own class or the nearest ancestor that is a generic instance.
const TypeDescriptor* TypeArgument(CorvanObject* pool)
{
    VmClassRecord* klass = pool->klass;
    while (klass->generic_class == nullptr)
        klass = klass->parent;
    return klass->generic_class->context.class_inst->type_argv[0];
}
} // namespace

template <typename T>
void Game_TypedPool_1_ctor(Game_TypedPool_1<T>* receiver, const VmMethodRecord*)
{
    auto* pool = reinterpret_cast<Game_Pool*>(corvan::vm::CodegenNullCheck(receiver));
    Game_Pool_ctor(pool, nullptr);
    pool->m_poolType = game::framework::TypeObjectOf(TypeArgument(&receiver->object));
}

template <typename T>
T Game_TypedPool_1_GetInstance(Game_TypedPool_1<T>* receiver, const VmMethodRecord*)
{
    CorvanObject* instance = Game_Pool_GetInstance_Virtual(reinterpret_cast<Game_Pool*>(corvan::vm::CodegenNullCheck(receiver)));
    return reinterpret_cast<T>(corvan::vm::CastClass(instance, corvan::vm::ClassFromType(TypeArgument(&receiver->object))));
}

CORVAN_ENTRY_POINTS_Game_TypedPool_1
