// Bodies of the input source (the engine's input, forwarded), the input module base (registration with the event
// system, reusable records, hover tracking, the move rule) and the pointer module base (one record per pointer, the
// touch press and release sequence, drags).
#include "Managed/VelmoEngine.UI/EventComponents.h"
#include "Managed/VelmoEngine.UI/EventSystem/EventSending.h"

#include <cmath>

using namespace velmo_ui;

namespace
{
using InputModule = VelmoEngine_EventSystems_InputModuleBase;
using PointerModule = VelmoEngine_EventSystems_PointerInputModuleBase;
using Pointer = VelmoEngine_EventSystems_PointerEventData;
using Source = VelmoEngine_EventSystems_InputSource;
} // namespace

// The input source: the engine's input queries.
bool VelmoEngine_EventSystems_InputSource_get_mousePresent(Source*, const VmMethodRecord*)
{
    // The receiver goes unread in these forwards, so the source keeps no state of its own.
    // ProcessTouches asks for the touch count and each touch through the _Virtual forms, so a
    // derived source set as the override can answer in place of the engine.
    return VelmoEngine_Input_get_mousePresent(nullptr);
}
bool VelmoEngine_EventSystems_InputSource_GetMouseButtonDown(Source*, int32_t button, const VmMethodRecord*)
{
    return VelmoEngine_Input_GetMouseButtonDown(button, nullptr);
}
bool VelmoEngine_EventSystems_InputSource_GetMouseButtonUp(Source*, int32_t button, const VmMethodRecord*)
{
    return VelmoEngine_Input_GetMouseButtonUp(button, nullptr);
}
bool VelmoEngine_EventSystems_InputSource_GetMouseButton(Source*, int32_t button, const VmMethodRecord*)
{
    return VelmoEngine_Input_GetMouseButton(button, nullptr);
}
VelmoEngine_Vector2 VelmoEngine_EventSystems_InputSource_get_mousePosition(Source*, const VmMethodRecord*)
{
    // The engine reports the mouse in three components; only x and y are kept, and z is dropped.
    const VelmoEngine_Vector3 p = VelmoEngine_Input_get_mousePosition(nullptr);
    return VelmoEngine_Vector2{p.x, p.y};
}
VelmoEngine_Vector2 VelmoEngine_EventSystems_InputSource_get_mouseScrollDelta(Source*, const VmMethodRecord*)
{
    return VelmoEngine_Input_get_mouseScrollDelta(nullptr);
}
bool VelmoEngine_EventSystems_InputSource_get_touchSupported(Source*, const VmMethodRecord*)
{
    return VelmoEngine_Input_get_touchSupported(nullptr);
}
int32_t VelmoEngine_EventSystems_InputSource_get_touchCount(Source*, const VmMethodRecord*)
{
    return VelmoEngine_Input_get_touchCount(nullptr);
}
VelmoEngine_Touch VelmoEngine_EventSystems_InputSource_GetTouch(Source*, int32_t index, const VmMethodRecord*)
{
    return VelmoEngine_Input_GetTouch(index, nullptr);
}
float VelmoEngine_EventSystems_InputSource_GetAxisRaw(Source*, ManagedStringHeader* axisName, const VmMethodRecord*)
{
    return VelmoEngine_Input_GetAxisRaw(axisName, nullptr);
}
bool VelmoEngine_EventSystems_InputSource_GetButtonDown(Source*, ManagedStringHeader* buttonName, const VmMethodRecord*)
{
    return VelmoEngine_Input_GetButtonDown(buttonName, nullptr);
}

// The input module base.
void VelmoEngine_EventSystems_InputModuleBase_ctor(InputModule* receiver, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_UIBehaviourBase_ctor(corvan::vm::AsBase<VelmoEngine_EventSystems_UIBehaviourBase>(receiver), nullptr);
    // One hit list per module, made here and reused for every raycast: TouchToPointer has it
    // filled, takes the first valid hit out of it and empties it again before returning.
    receiver->hitScratch =
        NewHitList(VelmoEngine_EventSystems_InputModuleBase_ctor_Uses().System_Collections_Generic_List_1_VelmoEngine_EventSystems_RaycastResult);
}

// Returns the module's single axis record, made on first use and refilled on each call. A caller
// that keeps the pointer sees its contents change at the next call, so whatever must outlast that
// has to be copied out.
VelmoEngine_EventSystems_AxisEventData* VelmoEngine_EventSystems_InputModuleBase_AcquireAxisEvent(InputModule* receiver, float x, float y, float deadZone,
                                                                                                   const VmMethodRecord*)
{
    if (corvan::vm::CodegenNullCheck(receiver)->cachedAxisEvent == nullptr)
    {
        auto* record = corvan::vm::NewObject<VelmoEngine_EventSystems_AxisEventData>(VelmoEngine_EventSystems_InputModuleBase_AcquireAxisEvent_Uses().AxisEventData);
        // The owner system is read once, when the record is made. The cached record is not rebuilt
        // later if m_OwnerSystem changes.
        VelmoEngine_EventSystems_AxisEventData_ctor(record, receiver->m_OwnerSystem, nullptr);
        receiver->cachedAxisEvent = record;
    }
    // The reset must come before each reuse, because the same record may have been marked by the
    // handlers of an earlier event.
    VelmoEngine_EventSystems_UsableEventData_ResetEvent_Virtual(receiver->cachedAxisEvent);
    VelmoEngine_EventSystems_AxisEventData_set_moveAmount(receiver->cachedAxisEvent, VelmoEngine_Vector2{x, y}, nullptr);
    VelmoEngine_EventSystems_AxisEventData_set_direction(receiver->cachedAxisEvent, VelmoEngine_EventSystems_InputModuleBase_ClassifyMove_1(x, y, deadZone, nullptr), nullptr);
    return receiver->cachedAxisEvent;
}

// Works as AcquireAxisEvent does, with a plain record: made once, reset on each call and shared by
// all callers. DropAllPointers passes it along when it clears the selection.
VelmoEngine_EventSystems_EventDataBase* VelmoEngine_EventSystems_InputModuleBase_AcquireBaseEvent(InputModule* receiver, const VmMethodRecord*)
{
    if (corvan::vm::CodegenNullCheck(receiver)->cachedBaseEvent == nullptr)
    {
        auto* record = corvan::vm::NewObject<VelmoEngine_EventSystems_EventDataBase>(VelmoEngine_EventSystems_InputModuleBase_AcquireBaseEvent_Uses().EventDataBase);
        VelmoEngine_EventSystems_EventDataBase_ctor_1(record, receiver->m_OwnerSystem, nullptr);
        receiver->cachedBaseEvent = record;
    }
    VelmoEngine_EventSystems_UsableEventData_ResetEvent_Virtual(receiver->cachedBaseEvent);
    return receiver->cachedBaseEvent;
}

bool VelmoEngine_EventSystems_InputModuleBase_IsPointerOverObject(InputModule*, int32_t, const VmMethodRecord*)
{
    // The base tracks no pointers, so the answer is no for any key. The pointer module has its own
    // body, which looks the key up in its table.
    return false;
}
bool VelmoEngine_EventSystems_InputModuleBase_WantsActivation(InputModule* receiver, const VmMethodRecord*)
{
    return IsActiveAndEnabled(receiver);
}
void VelmoEngine_EventSystems_InputModuleBase_OnModuleDeactivated(InputModule*, const VmMethodRecord*) {}
void VelmoEngine_EventSystems_InputModuleBase_OnModuleActivated(InputModule*, const VmMethodRecord*) {}
void VelmoEngine_EventSystems_InputModuleBase_TickModule(InputModule*, const VmMethodRecord*) {}
bool VelmoEngine_EventSystems_InputModuleBase_IsSupportedHere(InputModule*, const VmMethodRecord*)
{
    return true;
}

void VelmoEngine_EventSystems_InputModuleBase_OnEnable(InputModule* receiver, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_EventSystems_InputModuleBase_OnEnable_Uses();
    // The event system is looked for from this component and stored before the refresh. OnDisable,
    // the event records and the raycasts all read the stored field, so it has to be set before any
    // of them runs.
    receiver->m_OwnerSystem = reinterpret_cast<VelmoEngine_EventSystems_EventSystem*>(
        VelmoEngine_Component_GetComponentOfType(reinterpret_cast<VelmoEngine_Component*>(receiver), TypeObjectOf(uses.EventSystemType), nullptr));
    VelmoEngine_EventSystems_EventSystem_RefreshModules(corvan::vm::CodegenNullCheck(receiver->m_OwnerSystem), nullptr);
}

void VelmoEngine_EventSystems_InputModuleBase_OnDisable(InputModule* receiver, const VmMethodRecord*)
{
    // Uses the system stored by OnEnable instead of looking it up again, and leaves the field set
    // afterwards.
    VelmoEngine_EventSystems_EventSystem_RefreshModules(corvan::vm::CodegenNullCheck(receiver->m_OwnerSystem), nullptr);
}

// The override when set; otherwise a plain input source of the object (a derived class does not count), added once.
Source* VelmoEngine_EventSystems_InputModuleBase_get_inputSource(InputModule* receiver, const VmMethodRecord*)
{
    if (IsAlive(corvan::vm::CodegenNullCheck(receiver)->inputOverride))
        return receiver->inputOverride;
    // The cached default is used as long as it is alive, so the component search below does not
    // run on every call.
    if (!IsAlive(receiver->defaultInput))
    {
        const auto uses = VelmoEngine_EventSystems_InputModuleBase_get_inputSource_Uses();
        ManagedArrayHeader* found = ComponentsOf(GameObjectOf(receiver), TypeObjectOf(uses.InputSourceType));
        // A null array counts as no components, which leads on to adding a source.
        const int32_t n = found == nullptr ? 0 : static_cast<int32_t>(corvan::vm::ArrayLength(found));
        for (int32_t i = 0; i < n && receiver->defaultInput == nullptr; ++i)
        {
            auto* source = reinterpret_cast<Source*>(static_cast<VelmoEngine_Component**>(ManagedArrayElements(found))[i]);
            // The class pointers are compared for equality, which is what keeps derived sources
            // out; one of those is used only when it is set as the override.
            if (IsAlive(source) && reinterpret_cast<CorvanObject*>(source)->klass == uses.InputSource)
                receiver->defaultInput = source;
        }
        if (receiver->defaultInput == nullptr)
            receiver->defaultInput = reinterpret_cast<Source*>(VelmoEngine_GameObject_AddComponent(GameObjectOf(receiver), TypeObjectOf(uses.InputSourceType), nullptr));
    }
    return receiver->defaultInput;
}

VelmoEngine_EventSystems_EventSystem* VelmoEngine_EventSystems_InputModuleBase_get_ownerSystem(InputModule* receiver, const VmMethodRecord*)
{
    return corvan::vm::CodegenNullCheck(receiver)->m_OwnerSystem;
}

VelmoEngine_EventSystems_RaycastResult VelmoEngine_EventSystems_InputModuleBase_FirstValidHit(HitList* hits, const VmMethodRecord*)
{
    // List order decides: the first hit whose object is still alive wins, and destroyed ones are
    // passed over. An empty list, or one with no live object, gives a zeroed result whose
    // m_GameObject is null, which the callers treat as pointing at nothing.
    VelmoEngine_EventSystems_RaycastResult* items = HitsOf(hits);
    for (int32_t i = 0; i < CountOf(hits); ++i)
        if (IsAlive(items[i].m_GameObject))
            return items[i];
    return VelmoEngine_EventSystems_RaycastResult{};
}

VelmoEngine_EventSystems_MoveDirection VelmoEngine_EventSystems_InputModuleBase_ClassifyMove_0(float x, float y, const VmMethodRecord*)
{
    // The default dead zone is 0.6, compared as 0.36 against the squared length. A move of (0.5,
    // 0.3) gives 0.34 and counts as None, while (0.5, 0.4) gives 0.41 and counts as Right.
    return VelmoEngine_EventSystems_InputModuleBase_ClassifyMove_1(x, y, 0.6f, nullptr);
}

// Equal magnitudes count as vertical; exactly at the dead zone is not below it.
VelmoEngine_EventSystems_MoveDirection VelmoEngine_EventSystems_InputModuleBase_ClassifyMove_1(float x, float y, float deadZone, const VmMethodRecord*)
{
    // Both sides are squared, which saves a square root. The dead zone is a circle around the
    // centre, not a limit for each axis, so two small components can pass it together.
    if (x * x + y * y < deadZone * deadZone)
        return VelmoEngine_EventSystems_MoveDirection_None;
    // The larger component picks the axis and its sign picks the side. For (-0.7, 0.7) the
    // magnitudes are equal, so this test fails and the result below is Up, not Left.
    if (std::fabs(x) > std::fabs(y))
        return x > 0.0f ? VelmoEngine_EventSystems_MoveDirection_Right : VelmoEngine_EventSystems_MoveDirection_Left;
    return y > 0.0f ? VelmoEngine_EventSystems_MoveDirection_Up : VelmoEngine_EventSystems_MoveDirection_Down;
}

// The lowest object both chains hold (in a tree the one found from either side). a's chain is read once into a stack
// buffer; a deeper one is walked again for every level of b's.
VelmoEngine_GameObject* VelmoEngine_EventSystems_InputModuleBase_CommonAncestor(VelmoEngine_GameObject* a, VelmoEngine_GameObject* b, const VmMethodRecord*)
{
    // A destroyed or null object on either side has no common ancestor, so the result is null.
    if (!IsAlive(a) || !IsAlive(b))
        return nullptr;
    constexpr int32_t kChain = 32;
    VelmoEngine_Transform* chain[kChain];
    int32_t depth = 0;
    VelmoEngine_Transform* ta = VelmoEngine_GameObject_get_transform(a, nullptr);
    for (; IsAlive(ta) && depth < kChain; ta = VelmoEngine_Transform_get_parent(ta, nullptr))
        chain[depth++] = ta;
    // The loop ended because the parents ran out, not because the buffer was full, so chain holds
    // all of a's levels. A chain of exactly 32 levels still ends here.
    if (!IsAlive(ta))
    {
        // b's chain is climbed from the bottom, so the first level that is also in a's chain is
        // the lowest one they share. If a is itself a parent of b, the result is a.
        for (VelmoEngine_Transform* tb = VelmoEngine_GameObject_get_transform(b, nullptr); IsAlive(tb); tb = VelmoEngine_Transform_get_parent(tb, nullptr))
            for (int32_t i = 0; i < depth; ++i)
                if (SameObject(chain[i], tb))
                    return GameObjectOf(tb);
        // Both chains were read to their roots without a match, so the two objects belong to
        // separate trees.
        return nullptr;
    }
    // Reached only when a has more than 32 levels. The buffer is set aside and both chains are
    // followed through the engine, which costs a full walk of b's chain for each level of a's that
    // does not match.
    for (ta = VelmoEngine_GameObject_get_transform(a, nullptr); IsAlive(ta); ta = VelmoEngine_Transform_get_parent(ta, nullptr))
        for (VelmoEngine_Transform* tb = VelmoEngine_GameObject_get_transform(b, nullptr); IsAlive(tb); tb = VelmoEngine_Transform_get_parent(tb, nullptr))
            if (SameObject(ta, tb))
                return GameObjectOf(ta);
    return nullptr;
}

namespace
{
// An object's transform and its parents up to the root, read once; false for a chain deeper than it holds.
struct HoverChain
{
    static constexpr int32_t kLevels = 32;
    VelmoEngine_Transform* levels[kLevels];
    int32_t depth = 0;

    // Appends from the current depth, so each chain is to be read once into a fresh struct. A null
    // or destroyed target gives depth 0 and still returns true: an empty chain is a valid answer
    // and means there is nothing to leave or enter.
    bool Read(VelmoEngine_GameObject* target)
    {
        VelmoEngine_Transform* t = IsAlive(target) ? VelmoEngine_GameObject_get_transform(target, nullptr) : nullptr;
        for (; IsAlive(t); t = VelmoEngine_Transform_get_parent(t, nullptr))
        {
            // Checked before the store: 32 levels fit, and a 33rd live one makes the read fail
            // with the array full. UpdateHoverTarget then ignores both chains and walks the
            // parents live.
            if (depth == kLevels)
                return false;
            levels[depth++] = t;
        }
        return true;
    }
};

// The hover change over both chains read before any handler runs: the levels below the part they share (in a tree,
// from the lowest common object up) get the exit and the enter. A handler is outside code and may move or destroy a
// level: the events still go to the chains the pointer left and reached, a destroyed level passed over.
// The receivers of every level are asked of the engine in one call before the first send; they answer each send
// until a handler has run (a handler may add, remove or switch off a receiver), and every send after that asks again.
void ChangeHoverAlongChains(Pointer* record, VelmoEngine_GameObject* newTarget, const HoverChain& from, const HoverChain& to)
{
    // The chains are compared from the root end, where index depth - 1 is the root. With from =
    // {Button, Panel, Canvas} and to = {Icon, Panel, Canvas}, both counts drop from 3 to 1, so
    // Button gets the exit and Icon the enter. Moving from Button to Panel itself leaves 1 and 0:
    // one exit and no enter.
    int32_t leftBelow = from.depth, enteredBelow = to.depth;
    while (leftBelow > 0 && enteredBelow > 0 && SameObject(from.levels[leftBelow - 1], to.levels[enteredBelow - 1]))
    {
        --leftBelow;
        --enteredBelow;
    }
    // Room for two full chains that share nothing. Exits fill the front of the arrays and enters
    // follow, so enter level i sits at leftBelow + i.
    constexpr int32_t kLevels = 2 * HoverChain::kLevels;
    VelmoEngine_GameObject* objects[kLevels];
    VelmoEngine_EventSystems_HandlerKind kinds[kLevels];
    int32_t levels = 0;
    for (int32_t i = 0; i < leftBelow; ++i, ++levels)
    {
        // The object is noted now because a handler may destroy the transform later. A null entry
        // marks a level that was already dead, and the loops below pass it over.
        objects[levels] = IsAlive(from.levels[i]) ? GameObjectOf(from.levels[i]) : nullptr;
        kinds[levels] = VelmoEngine_EventSystems_HandlerKind_HoverExit;
    }
    for (int32_t i = 0; i < enteredBelow; ++i, ++levels)
    {
        objects[levels] = IsAlive(to.levels[i]) ? GameObjectOf(to.levels[i]) : nullptr;
        kinds[levels] = VelmoEngine_EventSystems_HandlerKind_HoverEnter;
    }
    constexpr int32_t kReceivers = 2 * kEventComponentCapacity;
    VelmoEngine_Component* found[kReceivers];
    int32_t counts[kLevels], firsts[kLevels];
    // One lookup covers all levels, with the receivers of each level stored one after another in
    // found. On false the counts are not used, and each level is asked for separately through
    // Send.
    bool answered = FindRecordedHandlersOfEach(objects, kinds, levels, found, kReceivers, counts);
    for (int32_t level = 0, first = 0; level < levels; ++level)
    {
        // Turns the counts into start positions within found. Counts of 2, 0 and 3 give starts of
        // 0, 2 and 2. A negative count takes no space, and its level is sent through Send.
        firsts[level] = first;
        first += answered && counts[level] > 0 ? counts[level] : 0;
    }
    // One level's send: from the answers while they stand, else asked afresh.
    auto send = [&](int32_t level) {
        // Three cases: 0 means no receiver and nothing to send, a positive count uses the stored
        // receivers, and -1 asks the engine at the moment of sending. Because answered is captured
        // by reference, one level's send can change how the next levels are treated.
        const int32_t count = answered ? counts[level] : -1;
        if (count == 0)
            return;
        const bool handled = count > 0 ? SendToFound(found + firsts[level], count, corvan::vm::AsBase<VelmoEngine_EventSystems_EventDataBase>(record), kinds[level])
                                        : Send(objects[level], record, kinds[level]);
        // Once a handler has run, the stored component pointers may be stale. Dropping the answers
        // sends every later level through Send, and also makes the loops below test again that the
        // level is alive.
        if (handled)
            answered = false;
    };
    // While the answers stand no outside code ran since the levels were found alive.
    for (int32_t i = 0; i < leftBelow; ++i)
        if (objects[i] != nullptr && (answered || IsAlive(from.levels[i])))
        {
            // Exits run from the innermost object outwards. The object leaves the hovered list
            // only after its send, so its handler still finds it listed.
            send(i);
            RemoveItem(record->hoveredObjects, objects[i]);
        }
    // Set between the two loops: exit handlers see the old hover target in the record, enter
    // handlers the new one.
    record->hoverTarget = newTarget;
    for (int32_t i = 0; i < enteredBelow; ++i)
        if (objects[leftBelow + i] != nullptr && (answered || IsAlive(to.levels[i])))
        {
            // Enters also run from the innermost object outwards, and an object joins the hovered
            // list after its own send. That list is what gets the exits if the hover target is
            // later destroyed or the pointer ends up over nothing.
            send(leftBelow + i);
            Append(record->hoveredObjects, objects[leftBelow + i]);
        }
}
} // namespace

// Exit and enter events so that the hover target and the hovered list follow the pointer; objects shared by the
// old and the new chain get neither. Chains deeper than a kept one are walked live, level by level.
void VelmoEngine_EventSystems_InputModuleBase_UpdateHoverTarget(InputModule*, Pointer* record, VelmoEngine_GameObject* newTarget, const VmMethodRecord*)
{
    corvan::vm::CodegenNullCheck(record);
    // With either end gone there are no two chains to compare, so everything in the hovered list
    // gets an exit and the list is emptied. This also covers a hover target destroyed under the
    // pointer, whose parents can no longer be reached from it.
    if (!IsAlive(newTarget) || !IsAlive(record->hoverTarget))
    {
        for (int32_t i = 0; i < CountOf(record->hoveredObjects); ++i)
            Send(ItemOf<VelmoEngine_GameObject>(record->hoveredObjects, i), record, VelmoEngine_EventSystems_HandlerKind_HoverExit);
        // Emptying the list keeps the same objects from getting a second exit. If only the old
        // target was dead, the code goes on with an empty old chain, and every level of the new
        // chain gets an enter.
        ClearList(record->hoveredObjects);
        if (!IsAlive(newTarget))
        {
            record->hoverTarget = nullptr;
            return;
        }
    }
    // The usual case while a pointer rests on one object: no events are sent and the chains are
    // not read.
    if (SameObject(record->hoverTarget, newTarget) && IsAlive(newTarget))
        return;
    HoverChain from, to;
    if (from.Read(record->hoverTarget) && to.Read(newTarget))
    {
        ChangeHoverAlongChains(record, newTarget, from, to);
        return;
    }
    // This must be found before the first send, since handlers may move objects. A null root means
    // the chains share nothing, so both walks below run up to their roots.
    VelmoEngine_GameObject* root = VelmoEngine_EventSystems_InputModuleBase_CommonAncestor(record->hoverTarget, newTarget, nullptr);
    VelmoEngine_Transform* rootTransform = IsAlive(root) ? VelmoEngine_GameObject_get_transform(root, nullptr) : nullptr;
    if (IsAlive(record->hoverTarget))
        for (VelmoEngine_Transform* t = VelmoEngine_GameObject_get_transform(record->hoverTarget, nullptr); IsAlive(t); t = VelmoEngine_Transform_get_parent(t, nullptr))
        {
            // The test comes before the send, so the shared object and everything above it get no
            // exit. The enter walk stops at the same place.
            if (rootTransform != nullptr && SameObject(t, rootTransform))
                break;
            VelmoEngine_GameObject* object = GameObjectOf(t);
            Send(object, record, VelmoEngine_EventSystems_HandlerKind_HoverExit);
            RemoveItem(record->hoveredObjects, object);
        }
    record->hoverTarget = newTarget;
    for (VelmoEngine_Transform* t = VelmoEngine_GameObject_get_transform(newTarget, nullptr); IsAlive(t); t = VelmoEngine_Transform_get_parent(t, nullptr))
    {
        if (rootTransform != nullptr && SameObject(t, rootTransform))
            break;
        VelmoEngine_GameObject* object = GameObjectOf(t);
        Send(object, record, VelmoEngine_EventSystems_HandlerKind_HoverEnter);
        Append(record->hoveredObjects, object);
    }
}

// The pointer module base; its table holds one record per pointer key.
void VelmoEngine_EventSystems_PointerInputModuleBase_ctor(PointerModule* receiver, const VmMethodRecord*)
{
    // The base constructor runs first; it makes the hit list that TouchToPointer relies on.
    VelmoEngine_EventSystems_InputModuleBase_ctor(corvan::vm::AsBase<InputModule>(receiver), nullptr);
    const auto uses = VelmoEngine_EventSystems_PointerInputModuleBase_ctor_Uses();
    receiver->pointerTable = NewObjectList(uses.System_Collections_Generic_List_1_Object);
    receiver->mouseState = corvan::vm::NewObject<VelmoEngine_EventSystems_PointerInputModuleBase_MouseFrame>(uses.MouseFrame);
    VelmoEngine_EventSystems_PointerInputModuleBase_MouseFrame_ctor(receiver->mouseState, nullptr);
}

// Searches the table by key. The return value says whether a record was made, not whether one was
// found: an existing record gives false with *record set, a missing one with create off gives
// false with null, and a newly made one gives true. TouchToPointer uses the true to recognise a
// new touch.
bool VelmoEngine_EventSystems_PointerInputModuleBase_FindPointer(PointerModule* receiver, int32_t key, Pointer** record, bool create, const VmMethodRecord*)
{
    ObjectList* table = corvan::vm::CodegenNullCheck(receiver)->pointerTable;
    for (int32_t i = 0; i < CountOf(table); ++i)
    {
        Pointer* found = ItemOf<Pointer>(table, i);
        if (found->pointerKey == key)
        {
            *record = found;
            return false;
        }
    }
    *record = nullptr;
    if (!create)
        return false;
    auto* made = corvan::vm::NewObject<Pointer>(VelmoEngine_EventSystems_PointerInputModuleBase_FindPointer_Uses().PointerEventData);
    VelmoEngine_EventSystems_PointerEventData_ctor_1(made, corvan::vm::AsBase<InputModule>(receiver)->m_OwnerSystem, nullptr);
    // The key is set before the record joins the table, since lookups compare nothing else.
    // Appending only after a failed search keeps the keys unique.
    made->pointerKey = key;
    Append(table, made);
    *record = made;
    return true;
}

void VelmoEngine_EventSystems_PointerInputModuleBase_DropPointer(PointerModule* receiver, Pointer* record, const VmMethodRecord*)
{
    ObjectList* table = corvan::vm::CodegenNullCheck(receiver)->pointerTable;
    for (int32_t i = 0; i < CountOf(table); ++i)
        if (ItemOf<Pointer>(table, i)->pointerKey == corvan::vm::CodegenNullCheck(record)->pointerKey)
        {
            // The match is by key, not by record identity. Removing shifts the later entries down,
            // so the loop must end here; a key that is not in the table changes nothing.
            System_Collections_Generic_List_1_Object_RemoveAt(table, i, nullptr);
            return;
        }
}

Pointer* VelmoEngine_EventSystems_PointerInputModuleBase_LastPointer(PointerModule* receiver, int32_t key, const VmMethodRecord*)
{
    // With create off, an unknown key gives null and the table stays as it was. Callers must test
    // for null, as IsPointerOverObject does.
    Pointer* record = nullptr;
    VelmoEngine_EventSystems_PointerInputModuleBase_FindPointer(receiver, key, &record, false, nullptr);
    return record;
}

// A touch first seen in any phase counts as pressed in that frame, with zero delta. A position that is not a finite
// number (a damaged touch script) is taken as the record's last one, so no NaN reaches the raycasters.
Pointer* VelmoEngine_EventSystems_PointerInputModuleBase_TouchToPointer(PointerModule* receiver, VelmoEngine_Touch touch, bool* pressed, bool* released,
                                                                         const VmMethodRecord*)
{
    Pointer* record = nullptr;
    const bool created = VelmoEngine_EventSystems_PointerInputModuleBase_FindPointer(receiver, touch.fingerIdentifier, &record, true, nullptr);
    // The record lives across frames, so any use mark left by the last frame's events is cleared
    // before this frame's are sent.
    VelmoEngine_EventSystems_UsableEventData_ResetEvent_Virtual(record);
    *pressed = created || touch.touchPhase == VelmoEngine_TouchPhase_Began;
    *released = touch.touchPhase == VelmoEngine_TouchPhase_Canceled || touch.touchPhase == VelmoEngine_TouchPhase_Ended;
    VelmoEngine_Vector2 at = touch.screenPosition;
    if (!std::isfinite(at.x) || !std::isfinite(at.y))
        at = record->pointerPosition;
    if (created)
        record->pointerPosition = at;
    // The delta is taken before the stored position is overwritten on the next line; the other way
    // round it would come out as zero. From (100, 200) to (104, 197) it is (4, -3).
    record->positionDelta = *pressed ? VelmoEngine_Vector2{0.0f, 0.0f} : VelmoEngine_Vector2{at.x - record->pointerPosition.x, at.y - record->pointerPosition.y};
    record->pointerPosition = at;
    // Touches have no buttons, so each is reported as the left one.
    record->pointerButton = VelmoEngine_EventSystems_PointerButton_Left;
    InputModule* base = corvan::vm::AsBase<InputModule>(receiver);
    VelmoEngine_EventSystems_EventSystem_RaycastEverything(corvan::vm::CodegenNullCheck(base->m_OwnerSystem), record, base->hitScratch, nullptr);
    // The hit is returned by value, so it stays valid in the record after the shared list is
    // emptied on the next line.
    record->pointerCurrentRaycast = VelmoEngine_EventSystems_InputModuleBase_FirstValidHit(base->hitScratch, nullptr);
    ClearHits(base->hitScratch);
    return record;
}

bool VelmoEngine_EventSystems_PointerInputModuleBase_PastDragThreshold(VelmoEngine_Vector2 pressPosition, VelmoEngine_Vector2 position, float threshold,
                                                                       bool applyThreshold, const VmMethodRecord*)
{
    if (!applyThreshold)
        return true;
    // Squared distances are compared, and reaching the threshold is enough. With a threshold of
    // 10, a move of (6, 8) gives 100 and starts a drag, while (6, 7) gives 85 and does not.
    const float dx = pressPosition.x - position.x, dy = pressPosition.y - position.y;
    return dx * dx + dy * dy >= threshold * threshold;
}

void VelmoEngine_EventSystems_PointerInputModuleBase_HandleHover(PointerModule* receiver, Pointer* record, const VmMethodRecord*)
{
    // With the cursor's lock state at 1 the target is null whatever the raycast hit, so
    // UpdateHoverTarget sends the exits and clears the hover. HandleDrag stops on the same state.
    VelmoEngine_GameObject* target = VelmoEngine_Cursor_get_lockState(nullptr) == 1 ? nullptr : corvan::vm::CodegenNullCheck(record)->pointerCurrentRaycast.m_GameObject;
    VelmoEngine_EventSystems_InputModuleBase_UpdateHoverTarget(corvan::vm::AsBase<InputModule>(receiver), record, target, nullptr);
}

// A drag begun on another object than the press target ends that press: it gets its pointer-up and no click.
void VelmoEngine_EventSystems_PointerInputModuleBase_HandleDrag(PointerModule* receiver, Pointer* record, const VmMethodRecord*)
{
    // Without movement this frame nothing is sent, not even to a drag already under way.
    if (!VelmoEngine_EventSystems_PointerEventData_HasMoved(record, nullptr) || VelmoEngine_Cursor_get_lockState(nullptr) == 1 || !IsAlive(record->dragTarget))
        return;
    VelmoEngine_EventSystems_EventSystem* system = corvan::vm::AsBase<InputModule>(receiver)->m_OwnerSystem;
    if (!record->isDragging &&
        VelmoEngine_EventSystems_PointerInputModuleBase_PastDragThreshold(record->pressStartPosition, record->pointerPosition,
                                                                          float(VelmoEngine_EventSystems_EventSystem_get_dragThresholdPixels(system, nullptr)),
                                                                          record->applyDragThreshold, nullptr))
    {
        // The begin event goes out while isDragging is still false. The same call then carries on
        // to the first Drag event, so a drag's opening frame sends both.
        Send(record->dragTarget, record, VelmoEngine_EventSystems_HandlerKind_DragBegin);
        record->isDragging = true;
    }
    if (record->isDragging)
    {
        // This happens, for example, when a list is dragged by a button inside it: the button took
        // the press and the list takes the drag. The press target is cleared here, so the branch
        // does its work once and later frames send only Drag.
        if (!SameObject(record->m_PressTarget, record->dragTarget))
        {
            Send(record->m_PressTarget, record, VelmoEngine_EventSystems_HandlerKind_PointerUp);
            // Clearing the candidate is what makes ReleasePointer skip the click.
            record->clickCandidate = false;
            VelmoEngine_EventSystems_PointerEventData_set_pressTarget(record, nullptr, nullptr);
            record->rawPressTarget = nullptr;
        }
        Send(record->dragTarget, record, VelmoEngine_EventSystems_HandlerKind_Drag);
    }
}

bool VelmoEngine_EventSystems_PointerInputModuleBase_IsPointerOverObject(PointerModule* receiver, int32_t pointerKey, const VmMethodRecord*)
{
    Pointer* record = VelmoEngine_EventSystems_PointerInputModuleBase_LastPointer(receiver, pointerKey, nullptr);
    return record != nullptr && IsAlive(record->hoverTarget);
}

void VelmoEngine_EventSystems_PointerInputModuleBase_DropAllPointers(PointerModule* receiver, const VmMethodRecord*)
{
    InputModule* base = corvan::vm::AsBase<InputModule>(receiver);
    VelmoEngine_EventSystems_EventDataBase* record = VelmoEngine_EventSystems_InputModuleBase_AcquireBaseEvent_Virtual(base);
    // A null target makes each record send its exits and clear its hover. This has to happen
    // before the table is emptied, because afterwards the records can no longer be reached from
    // here.
    for (int32_t i = 0; i < CountOf(receiver->pointerTable); ++i)
        VelmoEngine_EventSystems_InputModuleBase_UpdateHoverTarget(base, ItemOf<Pointer>(receiver->pointerTable, i), nullptr, nullptr);
    ClearList(receiver->pointerTable);
    // Without an owner system there is no selection to clear, so that step is skipped.
    if (base->m_OwnerSystem != nullptr)
        VelmoEngine_EventSystems_EventSystem_SelectObject_0(base->m_OwnerSystem, nullptr, record, nullptr);
}

void VelmoEngine_EventSystems_PointerInputModuleBase_DeselectIfElsewhere(PointerModule* receiver, VelmoEngine_GameObject* current,
                                                                        VelmoEngine_EventSystems_EventDataBase* record, const VmMethodRecord*)
{
    VelmoEngine_EventSystems_EventSystem* system = corvan::vm::AsBase<InputModule>(receiver)->m_OwnerSystem;
    // The selection is compared with the object that handles selection for the pressed one, not
    // with the pressed object itself. Pressing a part of the selected control therefore leaves it
    // selected.
    if (!SameObject(HandlerTarget(current, VelmoEngine_EventSystems_HandlerKind_Select), VelmoEngine_EventSystems_EventSystem_get_selectedObject(system, nullptr)))
        VelmoEngine_EventSystems_EventSystem_SelectObject_0(system, nullptr, record, nullptr);
}

// A press: the record remembers where and on what it began, the selection is cleared unless the press lands on it,
// and the object that takes the press down (or else the click) becomes the press target. A touch also moves the hover
// to the pressed object; the mouse hovers every frame on its own.
void velmo_ui::PressPointer(VelmoEngine_EventSystems_PointerInputModuleBase* receiver, VelmoEngine_EventSystems_PointerEventData* record,
                            VelmoEngine_GameObject* current, bool moveHover)
{
    InputModule* base = corvan::vm::AsBase<InputModule>(receiver);
    record->clickCandidate = true;
    record->positionDelta = VelmoEngine_Vector2{0.0f, 0.0f};
    record->isDragging = false;
    // Set again at each press and before PotentialDrag is sent. A handler of that event may switch
    // it off, and HandleDrag then starts the drag at the first movement.
    record->applyDragThreshold = true;
    record->pressStartPosition = record->pointerPosition;
    // A copy of the hit at press time. The current raycast changes as the pointer moves, while
    // this one still tells where the press began; KeepFromMouseEvents relies on it.
    record->pointerPressRaycast = record->pointerCurrentRaycast;
    VelmoEngine_EventSystems_PointerInputModuleBase_DeselectIfElsewhere(receiver, current, corvan::vm::AsBase<VelmoEngine_EventSystems_EventDataBase>(record), nullptr);
    // The hover moves before pointer-down is sent, so an object touched for the first time gets
    // its enter before its press.
    if (moveHover && !SameObject(record->hoverTarget, current))
        VelmoEngine_EventSystems_InputModuleBase_UpdateHoverTarget(base, record, current, nullptr);
    VelmoEngine_GameObject* press = SendUp(current, record, VelmoEngine_EventSystems_HandlerKind_PointerDown);
    if (press == nullptr)
        press = HandlerTarget(current, VelmoEngine_EventSystems_HandlerKind_Click);
    const float time = VelmoEngine_Time_get_unscaledTime(nullptr);
    if (SameObject(press, record->previousPressTarget))
    {
        // The streak grows when the same target is pressed again in under 0.3 seconds. Presses at
        // 5.0, 5.2 and 5.6 count 1, 2 and 1, since the last gap is 0.4. A press on another target
        // starts again at 1.
        record->clickStreak = time - record->lastClickTime < 0.3f ? record->clickStreak + 1 : 1;
        record->lastClickTime = time;
    }
    else
        record->clickStreak = 1;
    VelmoEngine_EventSystems_PointerEventData_set_pressTarget(record, press, nullptr);
    record->rawPressTarget = current;
    // Written for either branch, and at press time rather than at the click, so the streak
    // measures the gap from press to press.
    record->lastClickTime = time;
    // The drag target is found separately from the press target and may be a different object,
    // which is the case HandleDrag checks for.
    record->dragTarget = HandlerTarget(current, VelmoEngine_EventSystems_HandlerKind_Drag);
    if (IsAlive(record->dragTarget))
        Send(record->dragTarget, record, VelmoEngine_EventSystems_HandlerKind_PotentialDrag);
}

// A release: pointer-up to the press target, then its click when released over what it pressed, or else a drop
// where a drag ends; the press and the drag are over.
void velmo_ui::ReleasePointer(VelmoEngine_EventSystems_PointerEventData* record, VelmoEngine_GameObject* current)
{
    // Pointer-up goes to the object that took the press, wherever the pointer is now. The release
    // position matters only for the click and the drop.
    Send(record->m_PressTarget, record, VelmoEngine_EventSystems_HandlerKind_PointerUp);
    VelmoEngine_GameObject* clickTarget = HandlerTarget(current, VelmoEngine_EventSystems_HandlerKind_Click);
    // Click and drop exclude each other. A press target that is also dragged and released over
    // itself still gets its click, and no drop is sent. If HandleDrag ended the press,
    // m_PressTarget is null and the drop branch is taken.
    if (IsAlive(record->m_PressTarget) && SameObject(record->m_PressTarget, clickTarget) && record->clickCandidate)
        Send(record->m_PressTarget, record, VelmoEngine_EventSystems_HandlerKind_Click);
    else if (IsAlive(record->dragTarget) && record->isDragging)
        SendUp(current, record, VelmoEngine_EventSystems_HandlerKind_Drop);
    record->clickCandidate = false;
    VelmoEngine_EventSystems_PointerEventData_set_pressTarget(record, nullptr, nullptr);
    record->rawPressTarget = nullptr;
    // Sent after the drop and after the press target is cleared, but with isDragging and
    // dragTarget still set, so the handler can read them. Both are cleared right after.
    if (IsAlive(record->dragTarget) && record->isDragging)
        Send(record->dragTarget, record, VelmoEngine_EventSystems_HandlerKind_DragEnd);
    record->isDragging = false;
    record->dragTarget = nullptr;
}

void velmo_ui::KeepFromMouseEvents(VelmoEngine_EventSystems_PointerEventData* record, bool held)
{
    // With held set, the object under the original press also counts, so a touch that began on an
    // object and slid off it still has the same effect.
    if (IsAlive(record->pointerCurrentRaycast.m_GameObject) || (held && IsAlive(record->pointerPressRaycast.m_GameObject)))
        VelmoEngine_SendMouseEvents_SetMouseMoved(nullptr);
}

void VelmoEngine_EventSystems_PointerInputModuleBase_HandleTouchPress(PointerModule* receiver, Pointer* record, bool pressed, bool released,
                                                                     const VmMethodRecord*)
{
    // Read once, so the press and the release work on the same object even if a handler changes
    // the record in between.
    VelmoEngine_GameObject* current = corvan::vm::CodegenNullCheck(record)->pointerCurrentRaycast.m_GameObject;
    if (pressed)
        PressPointer(receiver, record, current, true);
    // Not an else: a touch first seen in its Ended phase arrives both pressed and released, and
    // gets the full press and release sequence in one call.
    if (released)
    {
        ReleasePointer(record, current);
        // The finger is gone, so the hover ends with the touch. ProcessTouches skips the hover and
        // drag steps for a released touch, and nothing sets the target again.
        SendUp(record->hoverTarget, record, VelmoEngine_EventSystems_HandlerKind_HoverExit);
        record->hoverTarget = nullptr;
    }
}

// Indirect touches are ignored; a released touch's record is dropped in its last frame. The first touch is the one
// the engine's mouse stands for, so only it can keep the mouse-event pass off the colliders.
bool VelmoEngine_EventSystems_PointerInputModuleBase_ProcessTouches(PointerModule* receiver, const VmMethodRecord*)
{
    Source* source = VelmoEngine_EventSystems_InputModuleBase_get_inputSource(corvan::vm::AsBase<InputModule>(receiver), nullptr);
    // The count is asked for again on each round, since handlers run inside the loop.
    for (int32_t i = 0; i < VelmoEngine_EventSystems_InputSource_get_touchCount_Virtual(source); ++i)
    {
        const VelmoEngine_Touch touch = VelmoEngine_EventSystems_InputSource_GetTouch_Virtual(source, i);
        if (touch.touchKind == VelmoEngine_TouchType_Indirect)
            continue;
        bool pressed = false, released = false;
        Pointer* record = VelmoEngine_EventSystems_PointerInputModuleBase_TouchToPointer(receiver, touch, &pressed, &released, nullptr);
        VelmoEngine_EventSystems_PointerInputModuleBase_HandleTouchPress(receiver, record, pressed, released, nullptr);
        // The test is on the source's index, not on the first touch handled. If touch 0 is
        // indirect it was skipped above, and no other touch takes its place.
        if (i == 0)
            KeepFromMouseEvents(record, true);
        if (!released)
        {
            // Hover comes before drag, so enter and exit events for the new position go out ahead
            // of this frame's drag events.
            VelmoEngine_EventSystems_PointerInputModuleBase_HandleHover_Virtual(receiver, record);
            VelmoEngine_EventSystems_PointerInputModuleBase_HandleDrag_Virtual(receiver, record);
        }
        else
            VelmoEngine_EventSystems_PointerInputModuleBase_DropPointer(receiver, record, nullptr);
    }
    // Tells the caller whether there was touch input at all. Indirect touches count here although
    // the loop ignores them.
    return VelmoEngine_EventSystems_InputSource_get_touchCount_Virtual(source) > 0;
}

// The module's type, an empty line, then each pointer's key and record.
ManagedStringHeader* VelmoEngine_EventSystems_PointerInputModuleBase_ToString(PointerModule* receiver, const VmMethodRecord*)
{
    // The class is read from the object itself, so a derived module is printed under its own name.
    const VmClassRecord* klass = reinterpret_cast<CorvanObject*>(corvan::vm::CodegenNullCheck(receiver))->klass;
    std::string text = Format(literals::kPointerModuleText, FullName(klass)) + "\n\n";
    for (int32_t i = 0; i < CountOf(receiver->pointerTable); ++i)
    {
        Pointer* record = ItemOf<Pointer>(receiver->pointerTable, i);
        if (record == nullptr)
            continue;
        text += Format(literals::kPointerKeyText, std::to_string(record->pointerKey)) + "\n";
        text += TextOf(System_Object_ToString_Virtual(record)) + "\n";
    }
    return NewText(text);
}
