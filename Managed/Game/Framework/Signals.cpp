// Bodies of Game.SignalBase, Game.Signal and Game.SignalError: the argument-array listeners every signal has, and the
// signal without arguments, whose own listeners run before those.
#include "Managed/Game/Framework/SignalSupport.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

using corvan::vm::AsBase;
using corvan::vm::CodegenNullCheck;
using namespace game::framework;

namespace
{
using BaseCallback = System_Action_2_Game_SignalBase_Object_Array;
} // namespace

// Implements signals as delegate chains held in fields: a lasting chain and a once chain for
// argument-array listeners, plus a second such pair in the signal without arguments. Constructors
// fill the fields with shared do-nothing callbacks, which also mark a chain as having no
// listeners. A dispatch calls the lasting chain, then the once chain, and puts the shared callback
// back into the once field. The signal without arguments serves its own pair first and then passes
// a null argument array to the base dispatch.
void Game_SignalError_ctor_Kind(Game_SignalError* receiver, ManagedStringHeader* message, int32_t kind, const VmMethodRecord*)
{
    Game_FrameworkError_ctor_Kind(AsBase<Game_FrameworkError>(receiver), message, kind, nullptr);
}

// Lasting and once listeners have separate slots, so each kind has its own shared object.
// HasBaseListeners compares by identity, which works because every call gets the object already in
// the slot.
BaseCallback* Game_SignalBase_EmptyCallback(bool once, const VmMethodRecord*)
{
    const auto uses = Game_SignalBase_EmptyCallback_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<Game_SignalBase_StaticFields>(uses.SignalBase);
    auto** slot = reinterpret_cast<CorvanObject**>(once ? &statics->s_emptyOnceListener : &statics->s_emptyListener);
    return reinterpret_cast<BaseCallback*>(
        SharedEmptyCallback(slot, uses.System_Action_2_Game_SignalBase_Object_Array, uses.SignalBase_Ignore));
}

void Game_SignalBase_Ignore(Game_SignalBase*, ManagedArrayHeader*, const VmMethodRecord*) {}

// Clears the shared callbacks of both classes; the next EmptyCallback call for a slot finds null
// and makes a new one.
void Game_SignalBase_ResetSharedCallbacks(const VmMethodRecord*)
{
    const auto uses = Game_SignalBase_ResetSharedCallbacks_Uses();
    auto* base = corvan::vm::StaticFieldsOf<Game_SignalBase_StaticFields>(uses.SignalBase);
    base->s_emptyListener = nullptr;
    base->s_emptyOnceListener = nullptr;
    auto* plain = corvan::vm::StaticFieldsOf<Game_Signal_StaticFields>(uses.Signal);
    plain->s_emptyListener = nullptr;
    plain->s_emptyOnceListener = nullptr;
}

void Game_SignalBase_ctor(Game_SignalBase* receiver, const VmMethodRecord*)
{
    System_Object_ctor(AsBase<System_Object>(receiver), nullptr);
    receiver->m_baseListener = Game_SignalBase_EmptyCallback(false, nullptr);
    receiver->m_baseOnceListener = Game_SignalBase_EmptyCallback(true, nullptr);
}

// Adding a callback whose target and method are already in the chain changes nothing, and neither
// does a null callback. The command map depends on this, since it passes a newly made but equal
// delegate each time.
void Game_SignalBase_AddListener(Game_SignalBase* receiver, BaseCallback* callback, const VmMethodRecord*)
{
    AddUnlessMember(&CodegenNullCheck(receiver)->m_baseListener, callback);
}

void Game_SignalBase_AddOnce(Game_SignalBase* receiver, BaseCallback* callback, const VmMethodRecord*)
{
    AddUnlessMember(&CodegenNullCheck(receiver)->m_baseOnceListener, callback);
}

void Game_SignalBase_RemoveListener(Game_SignalBase* receiver, BaseCallback* callback, const VmMethodRecord*)
{
    game::Unsubscribe(&CodegenNullCheck(receiver)->m_baseListener, callback);
}

void Game_SignalBase_Dispatch_Arguments(Game_SignalBase* receiver, ManagedArrayHeader* arguments, const VmMethodRecord*)
{
    // The chain is read once. Delegates are not modified in place, so a listener added or removed
    // by a callback changes the field but not the pass under way.
    BaseCallback* listeners = __atomic_load_n(&CodegenNullCheck(receiver)->m_baseListener, __ATOMIC_ACQUIRE);
    Call(listeners, receiver, arguments);
    // Read only after the lasting listeners have run, so a once listener that one of them adds is
    // still called in this dispatch.
    BaseCallback* once = __atomic_load_n(&receiver->m_baseOnceListener, __ATOMIC_ACQUIRE);
    Call(once, receiver, arguments);
    receiver->m_baseOnceListener = Game_SignalBase_EmptyCallback(true, nullptr);
}

// Any object other than the shared empty callback counts as a listener. For the signal without
// arguments this covers the base chains only, not its own pair.
bool Game_SignalBase_HasBaseListeners(Game_SignalBase* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->m_baseListener != Game_SignalBase_EmptyCallback(false, nullptr) ||
           receiver->m_baseOnceListener != Game_SignalBase_EmptyCallback(true, nullptr);
}

System_Collections_Generic_List_1_System_Type* Game_SignalBase_NewTypeList(const VmMethodRecord*)
{
    const auto uses = Game_SignalBase_NewTypeList_Uses();
    auto* list = corvan::vm::NewObject<System_Collections_Generic_List_1_System_Type>(uses.System_Collections_Generic_List_1_System_Type);
    System_Collections_Generic_List_1_Object_ctor_0(reinterpret_cast<System_Collections_Generic_List_1_Object*>(list), nullptr);
    return list;
}

// A plain signal declares no parameter classes. The list is new at each call, so a caller may
// change it without affecting other signals.
System_Collections_Generic_List_1_System_Type* Game_SignalBase_GetTypes(Game_SignalBase*, const VmMethodRecord*)
{
    return Game_SignalBase_NewTypeList(nullptr);
}

BaseCallback* Game_SignalBase_get_listener(Game_SignalBase* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->m_baseListener;
}

BaseCallback* Game_SignalBase_get_onceListener(Game_SignalBase* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->m_baseOnceListener;
}

System_Action* Game_Signal_EmptyCallback(bool once, const VmMethodRecord*)
{
    const auto uses = Game_Signal_EmptyCallback_Uses();
    auto* statics = corvan::vm::StaticFieldsOf<Game_Signal_StaticFields>(uses.Signal);
    auto** slot = reinterpret_cast<CorvanObject**>(once ? &statics->s_emptyOnceListener : &statics->s_emptyListener);
    return reinterpret_cast<System_Action*>(SharedEmptyCallback(slot, uses.Action, uses.Signal_Ignore));
}

void Game_Signal_Ignore(const VmMethodRecord*) {}

// The base constructor runs first and fills the argument-array fields; this one then fills the two
// fields of its own.
void Game_Signal_ctor(Game_Signal* receiver, const VmMethodRecord*)
{
    Game_SignalBase_ctor(AsBase<Game_SignalBase>(receiver), nullptr);
    receiver->m_listener = Game_Signal_EmptyCallback(false, nullptr);
    receiver->m_onceListener = Game_Signal_EmptyCallback(true, nullptr);
}

// Unlike the base version, this goes straight to Subscribe without the membership test of
// AddUnlessMember.
void Game_Signal_AddListener(Game_Signal* receiver, System_Action* callback, const VmMethodRecord*)
{
    game::Subscribe(&CodegenNullCheck(receiver)->m_listener, callback);
}

void Game_Signal_AddOnce(Game_Signal* receiver, System_Action* callback, const VmMethodRecord*)
{
    game::Subscribe(&CodegenNullCheck(receiver)->m_onceListener, callback);
}

void Game_Signal_RemoveListener(Game_Signal* receiver, System_Action* callback, const VmMethodRecord*)
{
    game::Unsubscribe(&CodegenNullCheck(receiver)->m_listener, callback);
}

void Game_Signal_Dispatch(Game_Signal* receiver, const VmMethodRecord*)
{
    System_Action* listeners = __atomic_load_n(&CodegenNullCheck(receiver)->m_listener, __ATOMIC_ACQUIRE);
    Call(listeners);
    System_Action* once = __atomic_load_n(&receiver->m_onceListener, __ATOMIC_ACQUIRE);
    Call(once);
    receiver->m_onceListener = Game_Signal_EmptyCallback(true, nullptr);
    // Runs last, so argument-array listeners such as the command map follow all the signal's own
    // callbacks. The null array makes the command map skip argument binding.
    Game_SignalBase_Dispatch_Arguments(AsBase<Game_SignalBase>(receiver), nullptr, nullptr);
}

System_Collections_Generic_List_1_System_Type* Game_Signal_GetTypes(Game_Signal*, const VmMethodRecord*)
{
    return Game_SignalBase_NewTypeList(nullptr);
}

System_Action* Game_Signal_get_listener(Game_Signal* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->m_listener;
}

// Gives the field as stored, so with no once listeners the result is the shared do-nothing
// callback and not null.
System_Action* Game_Signal_get_onceListener(Game_Signal* receiver, const VmMethodRecord*)
{
    return CodegenNullCheck(receiver)->m_onceListener;
}
