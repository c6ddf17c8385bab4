// When a script's life-cycle methods run: entering and leaving the update lists (Awake, OnEnable, Start scheduling,
// OnDisable), load, destruction, the per-frame list calls and Start. Every call reads the method from the class's
// table and stops when the script destroyed its own object (its instance no longer points back here).
#include "Runtime/Scripting/ZiviDozavadod.h"

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectStructureChanges.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptCoroutines.h"
#include "Runtime/Scripting/ScriptMethodCalls.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"

namespace
{
enum : int32_t { kStartCallMode = kRunInFixedStep | kRunInFrame | kRunEarly };

// Runs as a delayed call. The cast is unchecked, so it may be scheduled only with the instance ID
// of a ZiviDozavadod. CallStart tests m_StartCalled, so a scheduled call that comes after a list
// call already ran Start does nothing.
int32_t RunScheduledStart(Object* object, void*)
{
    static_cast<ZiviDozavadod*>(object)->CallStart();
    return 1;
}
} // namespace

BehaviourList& ScriptRenderObjectList()
{
    static BehaviourList s_List;
    return s_List;
}

void CallScriptRenderObjects()
{
    BehaviourList& listed = ScriptRenderObjectList();
    if (listed.IsEmpty())
        return;
    // Each member goes back to the list just before its call, so the list stays whole whatever a call does.
    BehaviourList walk;
    // Moving all nodes to a local list bounds the pass: a behaviour that first joins during a call
    // lands in the shared list and waits for the next pass. With A, B and C listed, if A's call
    // unlinks B, the loop goes on with C.
    walk.SpliceBack(listed);
    while (!walk.IsEmpty())
    {
        BehaviourListNode& node = *walk.head.next;
        node.Unlink();
        listed.PushBack(node);
        static_cast<ZiviDozavadod*>(node.owner)->CallOnRenderObject();
    }
}

GameObject* ZiviDozavadod::ActiveGameObject() const
{
    GameObject* gameObject = GetGameObject();
    return gameObject != nullptr && gameObject->ComputeActiveInHierarchy() ? gameObject : nullptr;
}

// The result tells only that the class has the method, not that it ran without an exception. The
// script may destroy its own object in here, so a caller that goes on with the instance needs
// IsInstanceAlive first.
bool ZiviDozavadod::CallSlot(int32_t slot, ScriptingObjectPtr instance)
{
    ScriptingMethodPtr method = Method(slot);
    if (method == nullptr)
        return false;
    ScriptingMethodCall::InvokeWithoutArguments(method, instance, GetInstanceID(), false);
    return true;
}

void ZiviDozavadod::CallSlotMaybeCoroutine(int32_t slot, ScriptingObjectPtr)
{
    if (ScriptingMethodPtr method = Method(slot))
        CallMethodMaybeCoroutine(*this, method, nullptr);
}

void ZiviDozavadod::CallAwake()
{
    ScriptingObjectPtr instance = Instance();
    // Set before any script code runs, so an Awake that leads back into EnterUpdateLists or
    // PostLoad is not called a second time.
    m_AwakeCalled = 1;
    if (instance == nullptr)
        return;
    CallSlot(kSlotInternalAwake, instance);
    if (IsInstanceAlive(instance))
        CallSlot(kSlotAwake, instance);
}

void ZiviDozavadod::CallStart()
{
    if (m_StartCalled != 0)
        return;
    // Set first: a Start that runs as a coroutine, or that reaches an update, must not start again.
    m_StartCalled = 1;
    ScriptingObjectPtr instance = Instance();
    if (instance == nullptr)
        return;
    CallSlotMaybeCoroutine(kSlotCoroutineMain, instance);
    if (IsInstanceAlive(instance))
        CallSlotMaybeCoroutine(kSlotCoroutineStart, instance);
}

void ZiviDozavadod::EnterUpdateLists()
{
    ScriptingObjectPtr instance = Instance();
    if (instance == nullptr)
        return;
    // Scheduled at each entry, even when Start has already run; the flag in CallStart turns the
    // repeat into a no-op. If a list call comes before the delayed call, RunListCall runs Start
    // itself.
    if (Method(kSlotCoroutineStart) != nullptr || Method(kSlotCoroutineMain) != nullptr)
        if (DelayedCallManager* calls = DelayedCallManagerInstance())
            calls->Schedule(&RunScheduledStart, GetInstanceID(), nullptr, nullptr, kStartCallMode, -10.0f, 0.0f);

    const int32_t order = ExecutionOrder();
    if (BehaviourManagersExist())
    {
        if (Method(kSlotUpdate) != nullptr)
            GetBehaviourManager().Insert(m_UpdateNode, order);
        if (Method(kSlotFixedUpdate) != nullptr)
            GetFixedBehaviourManager().Insert(m_FixedUpdateNode, order);
        if (Method(kSlotLateUpdate) != nullptr)
            GetLateBehaviourManager().Insert(m_LateUpdateNode, order);
    }
    // This list takes no execution order: its members are called in the order they joined, unlike
    // those of the three managers above.
    if (Method(kSlotOnRenderObject) != nullptr)
        ScriptRenderObjectList().PushBack(m_RenderObjectNode);
    if (Method(kSlotOnGUI) != nullptr)
        JoinGUIListeners();

    // The nodes are already linked when Awake runs. Awake may disable or destroy the script, so
    // both are tested again; going on would send OnEnable to a script that is no longer enabled.
    if (m_AwakeCalled == 0)
    {
        CallAwake();
        if (!IsInstanceAlive(instance) || !GetEnabled())
            return;
    }
    if (Method(kSlotOnEnable) != nullptr && ActiveGameObject() != nullptr)
        CallSlot(kSlotOnEnable, instance);
    // OnEnable can switch the script off just as Awake can. Without this test the image filter and
    // the audio filter would be turned on after the behaviour had left the lists.
    if (!IsInstanceAlive(instance) || !GetEnabled())
        return;
    RegisterImageFilter();
    // An audio filter is heard while the behaviour is.
    if (Method(kSlotOnAudioFilterRead) != nullptr)
    {
        GetAudioFilterDSP(true);
        SetAudioFilterBypass(false);
    }
}

void ZiviDozavadod::LeaveUpdateLists()
{
    // Unlinking comes before any script call, so OnDisable runs with the behaviour already out of
    // the lists. This and the audio bypass also happen when there is no instance.
    UnlinkAllNodes();
    SetAudioFilterBypass(true);
    ScriptingObjectPtr instance = Instance();
    if (instance == nullptr)
        return;
    UnregisterImageFilter();
    // A script that never had its Awake gets no OnDisable either. The flag is read again after the
    // first call, so the internal method is skipped if the flag was cleared meanwhile.
    if (m_AwakeCalled != 0)
    {
        CallSlot(kSlotOnDisable, instance);
        if (IsInstanceAlive(instance) && m_AwakeCalled != 0)
            CallSlot(kSlotOnDisableInternal, instance);
    }
    // The function and the instance ID must match those given to Schedule. A script disabled
    // before its Start ran keeps m_StartCalled at 0, so the next entry schedules Start again.
    if (IsInstanceAlive(instance) && (Method(kSlotCoroutineStart) != nullptr || Method(kSlotCoroutineMain) != nullptr))
        if (DelayedCallManager* calls = DelayedCallManagerInstance())
            calls->Cancel(GetInstanceID(), &RunScheduledStart, nullptr, nullptr);
}

void ZiviDozavadod::PostLoad(int mode)
{
    ScriptingObjectPtr instance = Instance();
    if (instance == nullptr)
    {
        Behaviour::PostLoad(mode);
        return;
    }
    const bool active = ActiveGameObject() != nullptr;
    if ((mode & 0x10) != 0 && active)
        CallSlot(kSlotOnDidApplyAnimationProperties, instance);
    // An enabled script on an active object gets no Awake here; EnterUpdateLists calls it on the
    // first entry.
    if (GetEnabled() && active)
    {
        Behaviour::PostLoad(mode);
        return;
    }
    const bool scriptObject = ScriptType() == kScriptTypeScriptableObject;
    // What remains is a disabled script on an active object, which gets Awake but no OnEnable, and
    // a scriptable object, which needs no game object and gets both. A component on an inactive
    // object gets neither and keeps m_AwakeCalled at 0.
    if (m_AwakeCalled == 0 && (active || scriptObject))
    {
        CallAwake();
        if (!IsInstanceAlive(instance))
            return;
        if (scriptObject)
        {
            CallSlot(kSlotOnEnable, instance);
            if (!IsInstanceAlive(instance))
                return;
        }
    }
    Behaviour::PostLoad(mode);
}

void ZiviDozavadod::WillDestroyGameObject()
{
    // Reached when destruction is asked for again while it is already under way, for example from
    // OnDestroy. The flag is set before the script calls below, so they cannot run twice.
    if (m_IsDestroying != 0)
    {
        VELMO_LOG_ERROR_OBJECT("DestroyImmediate should not be called on the same game object when destroying a ZiviDozavadod",
                               GetInstanceID());
        return;
    }
    m_IsDestroying = 1;
    ScriptingObjectPtr instance = Instance();
    if (instance == nullptr || m_AwakeCalled == 0)
        return;
    // Pairs with the OnEnable that PostLoad sends to scriptable objects. Components get their
    // OnDisable from LeaveUpdateLists instead.
    if (ScriptType() == kScriptTypeScriptableObject)
    {
        CallSlot(kSlotOnDisable, instance);
        if (IsInstanceAlive(instance))
            CallSlot(kSlotOnDisableInternal, instance);
    }
    if (IsInstanceAlive(instance))
        CallSlot(kSlotOnDestroy, instance);
}

void ZiviDozavadod::OnDeactivated(int mode)
{
    StopAllCoroutines(*this);
    Behaviour::OnDeactivated(mode);
}

void ZiviDozavadod::RunListCall(int32_t slot, BehaviourListNode* node)
{
    ScriptingObjectPtr instance = Instance();
    if (instance == nullptr)
        return;
    // Guarantees that Start comes before the first Update, FixedUpdate, LateUpdate or
    // OnRenderObject, whichever is called first. Start may destroy the script, and then the call
    // itself is dropped.
    if (m_StartCalled == 0)
    {
        CallStart();
        if (!IsInstanceAlive(instance))
            return;
    }
    // A behaviour in the lists is on an active game object (deactivation takes it out first): only the calls from
    // outside the lists look at the game object.
    if (IsAddedToManager() || ActiveGameObject() != nullptr)
        CallSlot(slot, instance);
    // Started, still bound to the same instance and still listed: from now on the pass calls the method itself.
    // Whatever changes that (leaving the list, a new instance or wrapper) clears the direct call again.
    ScriptingMethodPtr method = Method(slot);
    if (node != nullptr && method != nullptr && IsInstanceAlive(instance) && Instance() == instance)
        node->SetDirectCall(instance, method, GetInstanceID());
}

void ZiviDozavadod::ClearDirectCalls()
{
    m_UpdateNode.ClearDirectCall();
    m_FixedUpdateNode.ClearDirectCall();
    m_LateUpdateNode.ClearDirectCall();
}

void ZiviDozavadod::BindManagedWrapper(void* wrapper)
{
    // A direct call holds the instance it was made for, so it is cleared before the binding
    // changes; otherwise a pass could invoke the method on the old instance.
    ClearDirectCalls();
    Behaviour::BindManagedWrapper(wrapper);
    // The script's instance came or went.
    g_GameObjectStructureChanges.Note();
}

void ZiviDozavadod::Update()
{
    RunListCall(kSlotUpdate, &m_UpdateNode);
}

void ZiviDozavadod::FixedUpdate()
{
    RunListCall(kSlotFixedUpdate, &m_FixedUpdateNode);
}

void ZiviDozavadod::LateUpdate()
{
    RunListCall(kSlotLateUpdate, &m_LateUpdateNode);
}

void RunScriptBehaviourCalls(BehaviourCallArray& calls, size_t end, void (*slowCall)(Behaviour&))
{
    for (size_t index = 0; index < end; ++index)
    {
        const BehaviourCallEntry& entry = calls.entries[index];
        // An entry with a method goes straight to the script, with the same arguments CallSlot
        // would use. The others take the slow call, which for a script can end in RunListCall and
        // so run a Start still due.
        if (entry.method != nullptr)
            ScriptingMethodCall::InvokeWithoutArguments(static_cast<ScriptingMethodPtr>(entry.method),
                                                        static_cast<ScriptingObjectPtr>(entry.target),
                                                        entry.contextInstanceID, false);
        else
            calls.CallSlow(index, slowCall);
    }
}

void ZiviDozavadod::CallOnRenderObject()
{
    // With no node, no direct call is ever set, so each call passes through RunListCall and its
    // checks.
    RunListCall(kSlotOnRenderObject, nullptr);
}

uint32_t ZiviDozavadod::GetSupportedMessages()
{
    if (!HasInstance())
        return 0;
    uint32_t mask = 0;
    const size_t count = MessageKeyCount();
    for (size_t i = 0; i < count; ++i)
    {
        const MessageKey* key = MessageKeyAt(i);
        if (key == nullptr || (key->options & kMessageSendToScripts) == 0 || Method(kFixedScriptMethodSlotCount + static_cast<int32_t>(i)) == nullptr)
            continue;
        // Message i has its method at slot kFixedScriptMethodSlotCount + i, but the mask has only
        // 32 bits: messages 3 and 35 both set bit 3. A set bit therefore means that at least one
        // message sharing it is handled.
        if ((key->options & kMessageTracked) != 0)
            mask |= 1u << (i % 32);
    }
    return mask;
}

// Answers false only when one of the two calls destroyed the script's object. Without an instance
// there is nothing to call and the answer is true; a component gets no calls here.
bool ZiviDozavadod::NotifyScriptObjectUnload()
{
    ScriptingObjectPtr instance = Instance();
    if (instance == nullptr)
        return true;
    if (ScriptType() == kScriptTypeScriptableObject)
    {
        CallSlot(kSlotOnDisable, instance);
        if (!IsInstanceAlive(instance))
            return false;
        CallSlot(kSlotOnDisableInternal, instance);
    }
    return IsInstanceAlive(instance);
}
