// Bodies of the event dispatcher: a target's receivers are its components that implement the kind's handler
// interface (behaviours only while active and enabled), called in the object's component order. A handler's error is
// logged and the next receiver still runs.
#include "Managed/VelmoEngine.UI/EventComponents.h"
#include "Managed/VelmoEngine.UI/EventSystem/EventSending.h"
#include "Managed/VelmoEngine.UI/EventSystem/HandlerEligibility.h"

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

// The kinds an object was last found to have no receiver of, kept while the engine's structure stamp stands
// (LayoutComponentRecord.StructureChanges: it moves with every component list change, activity change, enabled
// change, script change and parent change, which are all an answer of none depends on). A slot is the object's only
// while its stamp is the current one: a slot of an older stamp counts as empty, so no clearing is needed when the
// stamp moves. The object is told by its wrapper and the engine object the wrapper holds; a new object at a freed
// one's address comes into being through changes the stamp notes, so an answer kept for the old one never stands for
// it. Main thread, like every dispatch.
struct KeptNone
{
    VelmoEngine_GameObject* wrapper = nullptr;
    intptr_t engineObject = 0;
    uint64_t stamp = 0;
    int32_t kinds = 0; // a bit per handler kind (1 << kind) with no receiver
};
constexpr int32_t kKeptNoneSlots = 512; // a power of two; the hover over a few hundred graphics fits with room
constexpr int32_t kKeptNoneProbes = 8;
struct KeptNoneTable
{
    KeptNone slots[kKeptNoneSlots];
};
KeptNoneTable& KeptNones()
{
    static KeptNoneTable table;
    return table;
}

int32_t HomeSlotOf(const VelmoEngine_GameObject* wrapper)
{
    const uint64_t key = reinterpret_cast<uintptr_t>(wrapper) * 0x9E3779B97F4A7C15ull;
    return static_cast<int32_t>(key >> 55) & (kKeptNoneSlots - 1);
}

// The stamp the kept answers are compared with; never 0, which an empty slot holds.
uint64_t KeptNoneStamp()
{
    return static_cast<uint64_t>(VelmoEngine_UI_LayoutComponentRecord_StructureChanges(nullptr)) + 1;
}

// The slot holding the object's kept answer at the stamp, or null.
const KeptNone* KeptNoneOf(VelmoEngine_GameObject* wrapper, uint64_t stamp)
{
    KeptNoneTable& table = KeptNones();
    for (int32_t probe = 0, at = HomeSlotOf(wrapper); probe < kKeptNoneProbes; ++probe, at = (at + 1) & (kKeptNoneSlots - 1))
    {
        const KeptNone& slot = table.slots[at];
        if (slot.stamp != stamp)
            return nullptr;
        if (slot.wrapper == wrapper)
            return slot.engineObject == reinterpret_cast<VelmoEngine_Object*>(wrapper)->cachedPtr ? &slot : nullptr;
    }
    return nullptr;
}

void NoteNone(VelmoEngine_GameObject* wrapper, int32_t kind, uint64_t stamp)
{
    KeptNoneTable& table = KeptNones();
    const int32_t home = HomeSlotOf(wrapper);
    KeptNone* chosen = &table.slots[home];
    for (int32_t probe = 0, at = home; probe < kKeptNoneProbes; ++probe, at = (at + 1) & (kKeptNoneSlots - 1))
    {
        KeptNone& slot = table.slots[at];
        if (slot.stamp != stamp || slot.wrapper == wrapper)
        {
            chosen = &slot;
            break;
        }
    }
    const intptr_t engineObject = reinterpret_cast<VelmoEngine_Object*>(wrapper)->cachedPtr;
    if (chosen->stamp != stamp || chosen->wrapper != wrapper || chosen->engineObject != engineObject)
        *chosen = KeptNone{wrapper, engineObject, stamp, 0};
    chosen->kinds |= kind;
}
} // namespace

// The record's classes handed over anew (a new run of the runtime, whose wrappers may sit where the last one's did):
// the answers kept before are of other classes.
void velmo_ui::ForgetKeptNoReceivers()
{
    KeptNones() = KeptNoneTable{};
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
    const uint64_t stamp = KeptNoneStamp();
    bool allKept = true;
    for (int32_t i = 0; i < count && allKept; ++i)
    {
        const KeptNone* kept = targets[i] != nullptr ? KeptNoneOf(targets[i], stamp) : nullptr;
        allKept = kept != nullptr && (kept->kinds & wanted[i]) != 0;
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
            if (counts[i] == 0 && targets[i] != nullptr && reinterpret_cast<VelmoEngine_Object*>(targets[i])->cachedPtr != 0)
            NoteNone(targets[i], wanted[i], stamp);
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
