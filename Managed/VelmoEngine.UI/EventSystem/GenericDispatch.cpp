// Bodies of the dispatcher's generic forms (one handler interface T per instance, read from the instance's context),
// its static constructor and the upward chain builder, and the handler functor delegate. Scratch handler lists come
// from the dispatcher's pool and go back emptied; the upward walk reuses one shared transform list.
#include "Managed/VelmoEngine.UI/EventSystem/HandlerEligibility.h"
#include "Managed/VelmoEngine.UI/EventSystem/HandlerFunctors.h"

#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/GenericContext.h"
#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/vm/Object.h"
#include "Managed/mscorlib/System/Delegates.h"

using namespace velmo_ui;
using corvan::vm::CodegenNullCheck;
using corvan::vm::MethodContextEntry;

namespace
{
using HandlerList = System_Collections_Generic_List_1_VelmoEngine_EventSystems_IEventHandler;
using TransformList = System_Collections_Generic_List_1_VelmoEngine_Transform;
using Pool = VelmoEngine_UI_RecyclingPool_1_Object;
using Functor = VelmoEngine_EventSystems_HandlerFunction_1_Object;
using Statics = VelmoEngine_EventSystems_EventDispatch_StaticFields;
using Uses = decltype(VelmoEngine_EventSystems_EventDispatch_cctor_Uses());

// The generic bodies have no usage record of their own: the static constructor's names all they need.
Uses DispatchUses() { return VelmoEngine_EventSystems_EventDispatch_cctor_Uses(); }
// Meant for the dispatcher's ordinary methods; the static constructor takes the field storage from
// the class record itself.
Statics* StaticsOf(const Uses& uses) { return corvan::vm::StaticFieldsOf<Statics>(uses.EventDispatch); }

// Handler lists and transform lists are both worked on through the one object list type that
// Append, CountOf, ItemOf and ClearList take. The cast checks nothing, so the pointer passed in
// must really be a list of references.
ObjectList* AsObjects(void* list) { return static_cast<ObjectList*>(list); }

// Every list taken here has to go back through GiveBack once its count and items have been read.
// Taking from the pool lets a handler that sends another event work on a list of its own while the
// outer send is still going through its list.
HandlerList* TakeHandlerList(const Uses& uses)
{
    auto* pool = reinterpret_cast<Pool*>(StaticsOf(uses)->handlerListPool);
    // The pool code is shared by all element types, so the method record passed along is what says
    // that this is the pool of handler lists.
    return reinterpret_cast<HandlerList*>(
        VelmoEngine_UI_RecyclingPool_1_Object_Get(pool, uses.VelmoEngine_UI_RecyclingPool_1_System_Collections_Generic_List_1_VelmoEngine_EventSystems_IEventHandler_Get));
}

// The list counts as lost to the caller after this call: the pool runs EmptyHandlerList, set up by
// the static constructor, and may hand the list to the next taker. Callers therefore read the
// count first.
void GiveBack(const Uses& uses, HandlerList* list)
{
    auto* pool = reinterpret_cast<Pool*>(StaticsOf(uses)->handlerListPool);
    VelmoEngine_UI_RecyclingPool_1_Object_Release(
        pool, reinterpret_cast<CorvanObject*>(list),
        uses.VelmoEngine_UI_RecyclingPool_1_System_Collections_Generic_List_1_VelmoEngine_EventSystems_IEventHandler_Release);
}

// Appends the eligible handlers of handlerClass on the target, in component order; nothing for a missing or inactive
// target. A component that is not an event handler at all goes in as null.
void Collect(const Uses& uses, VelmoEngine_GameObject* target, HandlerList* results, VmClassRecord* handlerClass)
{
    // The alive test stands first so that the active state is never asked of a missing object.
    if (!IsAlive(target) || !VelmoEngine_GameObject_get_activeInHierarchy(target, nullptr))
        return;
    PooledComponents components;
    // The query is for the general component type, not for the handler interface, so the choice by
    // interface is left to the loop.
    components.Fill(target, TypeObjectOf(uses.ComponentType));
    for (int32_t i = 0; i < components.Count(); ++i)
    {
        VelmoEngine_Component* component = components[i];
        // With three components that implement the interface, the second a disabled behaviour, the
        // list receives the first and the third, in that order.
        if (!IsReceivingComponent(component, handlerClass, uses.Behaviour))
            continue;
        CorvanObject* asHandler = corvan::vm::IsInstClass(reinterpret_cast<CorvanObject*>(component), uses.IEventHandler);
        // Appended without a null test, so a null entry still counts when HasHandler and
        // SendToHandlers look at the size of the list.
        Append(AsObjects(results), asHandler);
    }
}

// Serves both as the catch step of SendToHandlers and as the last step of LogWrongHandlerClass.
// The cast relies on the error being an exception object, which the class filter given to TryCatch
// ensures.
void LogCaught(CorvanObject* error)
{
    VelmoEngine_Debug_LogException(reinterpret_cast<System_Exception*>(error), nullptr);
}

// The wrong-class report: the cast error wrapped in an exception naming the handler interface and the element's class.
void LogWrongHandlerClass(const Uses& uses, CorvanObject* element, VmClassRecord* handlerClass)
{
    // This error is never raised; it is only built to become the inner exception of the one that
    // is logged.
    auto* cast = corvan::vm::NewObject<System_InvalidCastException>(uses.InvalidCastException);
    System_InvalidCastException_ctor(cast, nullptr);
    // The interface comes first and the element's class second, both by short name, where
    // RequireEventData gives full names.
    const std::string text = Format(literals::kHandlerTypeMismatch, handlerClass->name, element->klass->name);
    auto* error = corvan::vm::NewObject<System_Exception>(uses.Exception);
    System_Exception_ctor_MessageInner(error, corvan::vm::NewStringFromUtf8(text.c_str()), reinterpret_cast<System_Exception*>(cast), nullptr);
    LogCaught(&error->object);
}
} // namespace

// --- The static constructor and the plain helpers --------------------------------------------------------------------

void VelmoEngine_EventSystems_EventDispatch_cctor(const VmMethodRecord*)
{
    const auto uses = DispatchUses();
    // Takes the storage straight from the class record, because this is the constructor that fills
    // it.
    auto* statics = static_cast<Statics*>(uses.EventDispatch->static_data);
    auto* empty = corvan::vm::NewObject<VelmoEngine_EventCallback_1_Object>(uses.VelmoEngine_EventCallback_1_System_Collections_Generic_List_1_VelmoEngine_EventSystems_IEventHandler);
    // The delegate has a null target because EmptyHandlerList is a static method. It has to be
    // built before the pool, which receives it as an argument.
    corvan::vm::CallMethod<void>(uses.VelmoEngine_EventCallback_1_System_Collections_Generic_List_1_VelmoEngine_EventSystems_IEventHandler_ctor, &empty->object,
                                 static_cast<CorvanObject*>(nullptr), reinterpret_cast<intptr_t>(uses.EventDispatch_EmptyHandlerList));
    auto* pool = corvan::vm::NewObject<Pool>(uses.VelmoEngine_UI_RecyclingPool_1_System_Collections_Generic_List_1_VelmoEngine_EventSystems_IEventHandler);
    // Of the two callbacks only the second is supplied, the one that empties a list; the null
    // means that no extra work is done for the other.
    VelmoEngine_UI_RecyclingPool_1_Object_ctor(pool, nullptr, empty,
                                               uses.VelmoEngine_UI_RecyclingPool_1_System_Collections_Generic_List_1_VelmoEngine_EventSystems_IEventHandler_ctor);
    statics->handlerListPool = reinterpret_cast<decltype(statics->handlerListPool)>(pool);
    auto* chain = corvan::vm::NewObject<ObjectList>(uses.System_Collections_Generic_List_1_VelmoEngine_Transform);
    // The 30 is a starting capacity, not a length or a limit: the list begins empty and grows when
    // a hierarchy is deeper.
    System_Collections_Generic_List_1_Object_ctor_1(chain, 30, nullptr);
    statics->transformChain = reinterpret_cast<TransformList*>(chain);
    // Fills the remaining static fields, one functor for each handler interface; the getters only
    // read what is stored here.
    MakeHandlerFunctors(statics, uses);
}

// Runs as the pool's callback on a handler list. It clears the list in place, so the same list
// object can be used again, and a null list raises the null reference.
void VelmoEngine_EventSystems_EventDispatch_EmptyHandlerList(HandlerList* list, const VmMethodRecord*)
{
    ClearList(AsObjects(CodegenNullCheck(list)));
}

// Fills the chain from the root object's own transform up to the topmost parent. For an object C
// under B under A the result is C, B, A.
void VelmoEngine_EventSystems_EventDispatch_BuildEventChain(VelmoEngine_GameObject* root, TransformList* chain, const VmMethodRecord*)
{
    // Clearing comes before the test of the root, so a missing root leaves an empty chain and not
    // the entries of an earlier walk.
    ClearList(AsObjects(CodegenNullCheck(chain)));
    if (!IsAlive(root))
        return;
    // The topmost transform has no parent, and the alive test on that result ends the loop.
    for (VelmoEngine_Transform* at = VelmoEngine_GameObject_get_transform(root, nullptr); IsAlive(at); at = VelmoEngine_Transform_get_parent(at, nullptr))
        Append(AsObjects(chain), at);
}

// --- The generic forms (shared code of every handler interface) ------------------------------------------------------

bool VelmoEngine_EventSystems_EventDispatch_IsEligibleHandler_Object(VelmoEngine_Component* component, const VmMethodRecord* method)
{
    // Entry 0 of the method's context is the handler interface of this instance; the other generic
    // forms that need the interface read it the same way.
    return IsReceivingComponent(component, MethodContextEntry<VmClassRecord>(method, 0), DispatchUses().Behaviour);
}

// Adds to whatever the caller's list already holds, without clearing it first: a list of two
// entries and a target with one eligible handler gives three.
void VelmoEngine_EventSystems_EventDispatch_CollectHandlers_Object(VelmoEngine_GameObject* target, HandlerList* results, const VmMethodRecord* method)
{
    const auto uses = DispatchUses();
    // Checked before the target is looked at, so a null list raises even when the target is
    // missing or inactive.
    if (results == nullptr)
    {
        auto* error = corvan::vm::NewObject<System_ArgumentNullException>(uses.ArgumentNullException);
        System_ArgumentNullException_ctor_ParamNameMessage(error, corvan::vm::NewStringFromUtf8("results"),
                                                           corvan::vm::NewStringFromUtf8(literals::kNoHandlerList), nullptr);
        corvan::vm::CodegenRaiseException(&error->object);
    }
    Collect(uses, target, results, MethodContextEntry<VmClassRecord>(method, 0));
}

bool VelmoEngine_EventSystems_EventDispatch_HasHandler_Object(VelmoEngine_GameObject* target, const VmMethodRecord* method)
{
    const auto uses = DispatchUses();
    HandlerList* list = TakeHandlerList(uses);
    Collect(uses, target, list, MethodContextEntry<VmClassRecord>(method, 0));
    // The count must be read before the list goes back, since giving it back empties it.
    const int32_t count = CountOf(AsObjects(list));
    GiveBack(uses, list);
    return count != 0;
}

// Every handler runs even when one raises: its error is logged and the next one is called. A handler not of the
// interface is reported and skipped.
bool VelmoEngine_EventSystems_EventDispatch_SendToHandlers_Object(VelmoEngine_GameObject* target, VelmoEngine_EventSystems_EventDataBase* eventData,
                                                                  Functor* functor, const VmMethodRecord* method)
{
    const auto uses = DispatchUses();
    VmClassRecord* handlerClass = MethodContextEntry<VmClassRecord>(method, 0);
    HandlerList* list = TakeHandlerList(uses);
    Collect(uses, target, list, handlerClass);
    // The list is filled completely before the first handler runs, so components that a handler
    // adds or removes do not change who is called in this send.
    for (int32_t i = 0; i < CountOf(AsObjects(list)); ++i)
    {
        CorvanObject* element = ItemOf<CorvanObject>(AsObjects(list), i);
        // Only a non-null element of another class is reported here; a null entry passes this test
        // and is handed to the functor as a null handler.
        if (element != nullptr && corvan::vm::IsInstClass(element, handlerClass) == nullptr)
        {
            LogWrongHandlerClass(uses, element, handlerClass);
            continue;
        }
        // The null check on the functor sits inside the guarded call. A null functor with three
        // handlers is therefore logged three times, and the method still returns true.
        corvan::vm::TryCatch([&] { corvan::classlib::delegates::Invoke<void>(CodegenNullCheck(functor), element, eventData); }, uses.Exception, LogCaught);
    }
    // Counts the handlers found, not those that succeeded, so the result is true even when each of
    // them raised or was skipped.
    const int32_t count = CountOf(AsObjects(list));
    GiveBack(uses, list);
    return count > 0;
}

// The chain is read again at every step: a handler that sends upwards itself refills it, and this walk goes on over
// what it left.
VelmoEngine_GameObject* VelmoEngine_EventSystems_EventDispatch_SendUpHierarchy_Object(VelmoEngine_GameObject* root, VelmoEngine_EventSystems_EventDataBase* eventData,
                                                                                      Functor* functor, const VmMethodRecord* method)
{
    const auto uses = DispatchUses();
    // One list serves every upward send of every handler interface, which is why a nested send
    // shows up in this walk.
    TransformList* chain = StaticsOf(uses)->transformChain;
    VelmoEngine_EventSystems_EventDispatch_BuildEventChain(root, chain, nullptr);
    // Entry 1 of the context is the SendToHandlers instance for the same interface; passing it on
    // is what lets the inner call find its handler class.
    const VmMethodRecord* send = MethodContextEntry<VmMethodRecord>(method, 1);
    for (int32_t i = 0; i < CountOf(AsObjects(chain)); ++i)
    {
        VelmoEngine_GameObject* object = GameObjectOf(ItemOf<VelmoEngine_Transform>(AsObjects(chain), i));
        // The first object with a handler ends the walk, even if that handler raised. With the
        // chain C, B, A and a handler only on A, C and B answer false and A is returned.
        if (VelmoEngine_EventSystems_EventDispatch_SendToHandlers_Object(object, eventData, functor, send))
            return object;
    }
    return nullptr;
}

// Answers which object would take the event, without sending it. It climbs the parents directly
// and leaves the shared chain alone, so calling it from inside a handler does not disturb an
// upward send.
VelmoEngine_GameObject* VelmoEngine_EventSystems_EventDispatch_FindHandlerObject_Object(VelmoEngine_GameObject* root, const VmMethodRecord* method)
{
    if (!IsAlive(root))
        return nullptr;
    // Entry 1 here is the HasHandler instance for the same interface.
    const VmMethodRecord* has = MethodContextEntry<VmMethodRecord>(method, 1);
    for (VelmoEngine_Transform* at = VelmoEngine_GameObject_get_transform(root, nullptr); IsAlive(at); at = VelmoEngine_Transform_get_parent(at, nullptr))
    {
        VelmoEngine_GameObject* object = GameObjectOf(at);
        if (VelmoEngine_EventSystems_EventDispatch_HasHandler_Object(object, has))
            return object;
    }
    return nullptr;
}

// A null record raises the null reference as reading its class would; one of another class the argument error
// naming both classes.
CorvanObject* VelmoEngine_EventSystems_EventDispatch_RequireEventData_Object(VelmoEngine_EventSystems_EventDataBase* data, const VmMethodRecord* method)
{
    VmClassRecord* expected = MethodContextEntry<VmClassRecord>(method, 0);
    auto* record = reinterpret_cast<CorvanObject*>(CodegenNullCheck(data));
    // A record of a class derived from the expected one passes too, and the same object is
    // returned.
    if (corvan::vm::IsInstClass(record, expected) != nullptr)
        return record;
    const auto uses = DispatchUses();
    const std::string text = Format(literals::kRecordTypeMismatch, FullName(record->klass), FullName(expected));
    auto* error = corvan::vm::NewObject<System_ArgumentException>(uses.ArgumentException);
    System_ArgumentException_ctor_Message(error, corvan::vm::NewStringFromUtf8(text.c_str()), nullptr);
    corvan::vm::CodegenRaiseException(&error->object);
    // Not reached, as the raise does not come back; it only gives the function a return value on
    // every path.
    return nullptr;
}

// --- The handler functor --------------------------------------------------------------------------------------------

template <typename T>
void VelmoEngine_EventSystems_HandlerFunction_1_ctor(VelmoEngine_EventSystems_HandlerFunction_1<T>* receiver, CorvanObject* object, intptr_t method,
                                                     const VmMethodRecord*)
{
    corvan::classlib::delegates::Construct(receiver, object, method);
}

// Passes the handler and the record on unchanged. Nothing is returned, so a functor can tell its
// caller about trouble only by raising.
template <typename T>
void VelmoEngine_EventSystems_HandlerFunction_1_Invoke(VelmoEngine_EventSystems_HandlerFunction_1<T>* receiver, T handler,
                                                       VelmoEngine_EventSystems_EventDataBase* eventData, const VmMethodRecord*)
{
    corvan::classlib::delegates::Invoke<void>(receiver, handler, eventData);
}

CORVAN_ENTRY_POINTS_VelmoEngine_EventSystems_HandlerFunction_1
