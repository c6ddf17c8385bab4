// Bodies of the classes the framework's tests wire (declared in Wiring.json).
#include "GameTests.gen.h"

#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/include/codegen/TypedCalls.h"
#include "Libraries/libcorvan/include/codegen/WrappingArithmetic.h"
#include "Libraries/libcorvan/vm/ManagedString.h"

using corvan::vm::AsBase;

namespace
{
// Supplies small constructors, property accessors and numbered methods whose effects can be read
// back after an object has been wired. The Holder methods append one decimal digit each to the
// static s_Log through Note, so a single number tells which of them ran and in what order. The
// constructors run their base constructor first; some then store their arguments, while others
// drop them and exist for their parameter lists. Chicken and Egg each take the other as a
// constructor parameter, which makes a dependency cycle.
void Note(VmClassRecord* holder, int32_t digit)
{
    auto* statics = corvan::vm::StaticFieldsOf<GameTests_Wiring_Holder_StaticFields>(holder);
    // Moves the log one decimal place left and puts the new digit last: from 0, First, Second and
    // Third in turn give 1, 12 and 123. Nine digits fit in 32 bits; beyond that the number can
    // wrap and no longer reads as a call order.
    statics->s_Log = corvan::vm::WrappingAdd(corvan::vm::WrappingMultiply(statics->s_Log, 10), digit);
}
} // namespace

// throw new InvalidOperationException("no leaf today")
void GameTests_Wiring_Throwing_ctor(GameTests_Wiring_Throwing* receiver, const VmMethodRecord*)
{
    const auto uses = GameTests_Wiring_Throwing_ctor_Uses();
    // The Leaf part is constructed before the raise, so the failure comes from this class and not
    // from its base.
    GameTests_Wiring_Leaf_ctor(AsBase<GameTests_Wiring_Leaf>(receiver), nullptr);
    auto* error = corvan::vm::NewObject<System_InvalidOperationException>(uses.InvalidOperationException);
    System_InvalidOperationException_ctor_Message(error, corvan::vm::NewStringFromUtf8("no leaf today"), nullptr);
    corvan::vm::CodegenRaiseException(&error->object);
}

void GameTests_Wiring_Holder_Third(GameTests_Wiring_Holder*, const VmMethodRecord*) { Note(GameTests_Wiring_Holder_Third_Uses().Holder, 3); }
void GameTests_Wiring_Holder_First(GameTests_Wiring_Holder*, const VmMethodRecord*) { Note(GameTests_Wiring_Holder_First_Uses().Holder, 1); }
void GameTests_Wiring_Holder_Second(GameTests_Wiring_Holder*, const VmMethodRecord*) { Note(GameTests_Wiring_Holder_Second_Uses().Holder, 2); }
// Notes 5 and not 1, so the log tells this method apart from First: First followed by this one
// gives 15.
void GameTests_Wiring_Holder_AlsoFirst(GameTests_Wiring_Holder*, const VmMethodRecord*) { Note(GameTests_Wiring_Holder_AlsoFirst_Uses().Holder, 5); }

void GameTests_Wiring_ManyConstructors_ctor_Two(GameTests_Wiring_ManyConstructors* receiver, GameTests_Wiring_Leaf*, GameTests_Wiring_Leaf*,
                                                const VmMethodRecord*)
{
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
}

void GameTests_Wiring_ManyConstructors_ctor_One(GameTests_Wiring_ManyConstructors* receiver, GameTests_Wiring_Leaf*, const VmMethodRecord*)
{
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
}

void GameTests_Wiring_Preferring_ctor_Two(GameTests_Wiring_Preferring* receiver, GameTests_Wiring_Leaf* leaf, CorvanObject* service,
                                          const VmMethodRecord*)
{
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
    // Both arguments are kept as passed, with no null check, so a test can compare these fields
    // with the objects it expected.
    receiver->m_Leaf = leaf;
    receiver->m_Service = service;
}

GameTests_Wiring_Leaf* GameTests_Wiring_HiddenInject_get_leaf(GameTests_Wiring_HiddenInject* receiver, const VmMethodRecord*)
{
    return receiver->m_Leaf;
}

void GameTests_Wiring_HiddenInject_set_leaf(GameTests_Wiring_HiddenInject* receiver, GameTests_Wiring_Leaf* value, const VmMethodRecord*)
{
    receiver->m_Leaf = value;
}

void GameTests_Wiring_Chicken_ctor(GameTests_Wiring_Chicken* receiver, GameTests_Wiring_Egg*, const VmMethodRecord*)
{
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
}

void GameTests_Wiring_Egg_ctor(GameTests_Wiring_Egg* receiver, GameTests_Wiring_Chicken*, const VmMethodRecord*)
{
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
}

Game_Binding* GameTests_Wiring_MediationRecorder_Bind(GameTests_Wiring_MediationRecorder* receiver, CorvanObject* key, const VmMethodRecord*)
{
    // The key goes on unchanged and the base registry's binding is returned as it is; nothing is
    // recorded in this body.
    return Game_BindingRegistry_Bind(AsBase<Game_BindingRegistry>(receiver), key, nullptr);
}

GameTests_Wiring_Leaf* GameTests_Wiring_PlannedBase_get_leaf(GameTests_Wiring_PlannedBase* receiver, const VmMethodRecord*)
{
    return receiver->m_Leaf;
}

void GameTests_Wiring_PlannedBase_set_leaf(GameTests_Wiring_PlannedBase* receiver, GameTests_Wiring_Leaf* value, const VmMethodRecord*)
{
    receiver->m_Leaf = value;
}

void GameTests_Wiring_PlannedDerived_set_leaf(GameTests_Wiring_PlannedDerived* receiver, GameTests_Wiring_Leaf* value, const VmMethodRecord*)
{
    // Writes the derived class's own field and leaves the base's m_Leaf alone, so
    // PlannedBase_get_leaf doesn't see a value set here.
    receiver->m_OwnLeaf = value;
}
