// Bodies of the event dispatcher: a target's receivers are its components that implement the kind's handler
// interface (behaviours only while active and enabled), called in the object's component order. A handler's error is
// logged and the next receiver still runs.
#include "Managed/VelmoEngine.UI/EventComponents.h"
#include "Managed/VelmoEngine.UI/EventSystem/EventSending.h"
#include "Managed/VelmoEngine.UI/EventSystem/HandlerEligibility.h"
#include "Managed/VelmoEngine.UI/KeptByObject.h"

#include "Libraries/libcorvan/include/codegen/ExceptionHandling.h"
#include "Libraries/libcorvan/include/codegen/Raising.h"
#include "Libraries/libcorvan/vm/Object.h"

using namespace velmo_ui;

namespace
{
using Uses = decltype(VelmoEngine_EventSystems_EventDispatch_SendToHandlers_Uses());
using Kind = VelmoEngine_EventSystems_HandlerKind;

// The kind's handler interface, from either method's uses (both name the seventeen interfaces).
template <typename AnyUses>
VmClassRecord* InterfaceOf(const AnyUses& uses, Kind kind)
{
    VmClassRecord* const table[] = {uses.IHoverEnterHandler, uses.IHoverExitHandler, uses.IPointerDownHandler, uses.IPointerUpHandler,
                                    uses.IClickHandler, uses.IPotentialDragHandler, uses.IDragBeginHandler, uses.IDragHandler,
                                    uses.IDragEndHandler, uses.IDropHandler, uses.IScrollHandler, uses.ISelectedTickHandler,
                                    uses.ISelectHandler, uses.IDeselectHandler, uses.IMoveHandler, uses.ISubmitHandler, uses.ICancelHandler};
    return static_cast<int>(kind) >= 0 && static_cast<int>(kind) < 17 ? table[kind] : nullptr;
}

// The kind's cached functor's body, in the table's order: it checks the record's class for the pointer kinds and
// Move (a wrong one raises the argument error to the sender) and calls the handler's method.
void Call(Kind kind, CorvanObject* handler, VelmoEngine_EventSystems_EventDataBase* record)
{
    using Body = void (*)(CorvanObject*, VelmoEngine_EventSystems_EventDataBase*, const VmMethodRecord*);
    static constexpr Body kBodies[] = {
        VelmoEngine_EventSystems_EventDispatch_CallHoverEnter,   VelmoEngine_EventSystems_EventDispatch_CallHoverExit,
        VelmoEngine_EventSystems_EventDispatch_CallPointerDown,  VelmoEngine_EventSystems_EventDispatch_CallPointerUp,
        VelmoEngine_EventSystems_EventDispatch_CallClick,        VelmoEngine_EventSystems_EventDispatch_CallPotentialDrag,
        VelmoEngine_EventSystems_EventDispatch_CallDragBegin,    VelmoEngine_EventSystems_EventDispatch_CallDrag,
        VelmoEngine_EventSystems_EventDispatch_CallDragEnd,      VelmoEngine_EventSystems_EventDispatch_CallDrop,
        VelmoEngine_EventSystems_EventDispatch_CallScroll,       VelmoEngine_EventSystems_EventDispatch_CallSelectedTick,
        VelmoEngine_EventSystems_EventDispatch_CallSelect,       VelmoEngine_EventSystems_EventDispatch_CallDeselect,
        VelmoEngine_EventSystems_EventDispatch_CallMove,         VelmoEngine_EventSystems_EventDispatch_CallSubmit,
        VelmoEngine_EventSystems_EventDispatch_CallCancel};
    kBodies[kind](handler, record, nullptr);
}

// The receivers of the object, in component order, into a pooled list (none for an inactive or missing object).
int32_t CollectHandlers(VelmoEngine_GameObject* target, VmClassRecord* handlerClass, VmClassRecord* behaviourClass, System_Type* componentType,
                        PooledComponents& components)
{
    if (!IsAlive(target) || !VelmoEngine_GameObject_get_activeInHierarchy(target, nullptr))
        return 0;
    components.Fill(target, componentType);
    components.KeepOnly([&](VelmoEngine_Component* component) { return IsReceivingComponent(component, handlerClass, behaviourClass); });
    return components.Count();
}

// The receivers of a kind kept in the engine's record, into `found`: their number, or -1 where the record does not
// answer (a kind it has no bit for, an engine without the record, more receivers than the buffer holds).
int32_t RecordedHandlers(VelmoEngine_GameObject* target, Kind kind, VelmoEngine_Component** found)
{
    if (static_cast<int32_t>(kind) < 0 || static_cast<int32_t>(kind) >= kRecordedHandlerKinds || !EventRecordsAnswer())
        return -1;
    if (!IsAlive(target) || !VelmoEngine_GameObject_get_activeInHierarchy(target, nullptr))
        return 0;
    const int32_t count = VelmoEngine_UI_EventComponentRecord_FindHandlers(target, 1 << static_cast<int32_t>(kind), reinterpret_cast<intptr_t>(found),
                                                                           kEventComponentCapacity, nullptr);
    return count <= kEventComponentCapacity ? count : -1;
}

void LogCaught(CorvanObject* error)
{
    VelmoEngine_Debug_LogException(reinterpret_cast<System_Exception*>(error), nullptr);
}

// The kinds an object was last found to have no receiver of (a bit per handler kind, 1 << kind), kept while the
// structure stamp stands (KeptByObject.h): the hover over a few hundred graphics fits with room.
KeptByObject<int32_t, 512>& KeptNones()
{
    static KeptByObject<int32_t, 512> table;
    return table;
}
} // namespace

// The record's classes handed over anew (a new run of the runtime, whose wrappers may sit where the last one's did):
// the answers kept before are of other classes.
void velmo_ui::ForgetKeptNoReceivers()
{
    KeptNones().Forget();
}

bool velmo_ui::FindRecordedHandlersOfEach(VelmoEngine_GameObject* const* targets, const Kind* kinds, int32_t count, VelmoEngine_Component** found,
                                          int32_t capacity, int32_t* counts)
{
    constexpr int32_t kAskedAtOnce = 64;
    if (count > kAskedAtOnce || !EventRecordsAnswer())
        return false;
    int32_t wanted[kAskedAtOnce];
    for (int32_t i = 0; i < count; ++i)
    {
        if (static_cast<int32_t>(kinds[i]) < 0 || static_cast<int32_t>(kinds[i]) >= kRecordedHandlerKinds)
            return false;
        wanted[i] = 1 << static_cast<int32_t>(kinds[i]);
    }
    // Every object with a kept answer of none for its kind needs no engine call; otherwise all are asked at once.
    const uint64_t stamp = KeptAnswerStamp();
    bool allKept = true;
    for (int32_t i = 0; i < count && allKept; ++i)
    {
        const int32_t* none = targets[i] != nullptr ? KeptNones().Find(targets[i], stamp) : nullptr;
        allKept = none != nullptr && (*none & wanted[i]) != 0;
    }
    if (allKept)
    {
        for (int32_t i = 0; i < count; ++i)
            counts[i] = 0;
        return true;
    }
    VelmoEngine_UI_EventComponentRecord_FindHandlersOfEach(reinterpret_cast<intptr_t>(targets), reinterpret_cast<intptr_t>(wanted), count,
                                                           reinterpret_cast<intptr_t>(found), reinterpret_cast<intptr_t>(counts), capacity, nullptr);
    for (int32_t i = 0; i < count; ++i)
        if (counts[i] == 0 && IsAlive(targets[i]))
        {
            bool made = false;
            KeptNones().Keep(targets[i], stamp, made) |= wanted[i];
        }
    return true;
}

bool velmo_ui::SendToFound(VelmoEngine_Component* const* found, int32_t count, VelmoEngine_EventSystems_EventDataBase* eventData, Kind kind)
{
    if (count <= 0)
        return false;
    const auto uses = VelmoEngine_EventSystems_EventDispatch_SendToHandlers_Uses();
    for (int32_t i = 0; i < count; ++i)
        corvan::vm::TryCatch([&] { Call(kind, reinterpret_cast<CorvanObject*>(found[i]), eventData); }, uses.Exception, LogCaught);
    return count > 0;
}

bool velmo_ui::IsReceivingComponent(VelmoEngine_Component* component, VmClassRecord* handlerClass, VmClassRecord* behaviourClass)
{
    if (component == nullptr || corvan::vm::IsInstClass(reinterpret_cast<CorvanObject*>(component), handlerClass) == nullptr)
        return false;
    if (corvan::vm::IsInstClass(reinterpret_cast<CorvanObject*>(component), behaviourClass) != nullptr)
        return IsActiveAndEnabled(component);
    return true;
}

bool VelmoEngine_EventSystems_EventDispatch_SendToHandlers(VelmoEngine_GameObject* target, VelmoEngine_EventSystems_EventDataBase* eventData,
                                                           VelmoEngine_EventSystems_HandlerKind kind, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_EventSystems_EventDispatch_SendToHandlers_Uses();
    VmClassRecord* handlerClass = InterfaceOf(uses, kind);
    if (handlerClass == nullptr)
        return false;
    VelmoEngine_Component* found[kEventComponentCapacity];
    const int32_t recorded = RecordedHandlers(target, kind, found);
    if (recorded >= 0)
        return SendToFound(found, recorded, eventData, kind);
    PooledComponents components;
    const int32_t count = CollectHandlers(target, handlerClass, uses.Behaviour, TypeObjectOf(uses.ComponentType), components);
    for (int32_t i = 0; i < count; ++i)
    {
        VelmoEngine_Component* handler = components[i];
        corvan::vm::TryCatch([&] { Call(kind, reinterpret_cast<CorvanObject*>(handler), eventData); }, uses.Exception, LogCaught);
    }
    return count > 0;
}

VelmoEngine_GameObject* VelmoEngine_EventSystems_EventDispatch_SendUpHierarchy(VelmoEngine_GameObject* root, VelmoEngine_EventSystems_EventDataBase* eventData,
                                                                               VelmoEngine_EventSystems_HandlerKind kind, const VmMethodRecord*)
{
    if (!IsAlive(root))
        return nullptr;
    for (VelmoEngine_Transform* at = VelmoEngine_GameObject_get_transform(root, nullptr); IsAlive(at); at = VelmoEngine_Transform_get_parent(at, nullptr))
    {
        VelmoEngine_GameObject* object = GameObjectOf(at);
        if (VelmoEngine_EventSystems_EventDispatch_SendToHandlers(object, eventData, kind, nullptr))
            return object;
    }
    return nullptr;
}

bool VelmoEngine_EventSystems_EventDispatch_HasHandler(VelmoEngine_GameObject* target, VelmoEngine_EventSystems_HandlerKind kind, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_EventSystems_EventDispatch_HasHandler_Uses();
    VmClassRecord* handlerClass = InterfaceOf(uses, kind);
    if (handlerClass == nullptr)
        return false;
    VelmoEngine_Component* found[kEventComponentCapacity];
    const int32_t recorded = RecordedHandlers(target, kind, found);
    if (recorded >= 0)
        return recorded > 0;
    PooledComponents components;
    return CollectHandlers(target, handlerClass, uses.Behaviour, TypeObjectOf(uses.ComponentType), components) > 0;
}

VelmoEngine_GameObject* VelmoEngine_EventSystems_EventDispatch_FindHandlerTarget(VelmoEngine_GameObject* root, VelmoEngine_EventSystems_HandlerKind kind,
                                                                                 const VmMethodRecord*)
{
    if (!IsAlive(root))
        return nullptr;
    for (VelmoEngine_Transform* at = VelmoEngine_GameObject_get_transform(root, nullptr); IsAlive(at); at = VelmoEngine_Transform_get_parent(at, nullptr))
    {
        VelmoEngine_GameObject* object = GameObjectOf(at);
        if (VelmoEngine_EventSystems_EventDispatch_HasHandler(object, kind, nullptr))
            return object;
    }
    return nullptr;
}
