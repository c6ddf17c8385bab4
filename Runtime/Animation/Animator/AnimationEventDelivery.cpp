/*
 * Calls the script functions that animation events name. FireAnimationEvents walks the event
 * ranges, FireClipEvents hands each event to FireToAnimator, and DeliverAnimationEvent finds the
 * function on the script components, builds its argument from the parameter's class and invokes
 * it. A called script can change the components or unbind the Animator, so both are looked at
 * again between calls, and a guard flag keeps the firing from entering itself.
 */
#include "Runtime/Animation/Animator/AnimationEventDelivery.h"

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/StateBehaviourDispatch.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Utilities/FormatString.h"
#include "Runtime/Scripting/ScriptMethodLookupCache.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

#include <cstring>

namespace
{
ScriptingClassPtr EngineClass(const char* name)
{
    return FindClassInAssembly("VelmoEngine.dll", "VelmoEngine", name);
}

// The managed class an object is seen as: a script component's script class, else its native type's class.
ScriptingClassPtr ManagedClassOf(Object& object)
{
    if (auto* behaviour = dynamic_cast<ZiviDozavadod*>(&object); behaviour != nullptr && behaviour->ScriptClass() != nullptr)
        return behaviour->ScriptClass();
    const ScriptingManager* manager = ScriptingManagerInstance();
    return manager != nullptr ? manager->ManagedClassForNativeType(object.GetTypeRecord()) : nullptr;
}

// Null on either side gives false, so a class that was not found matches nothing.
bool IsOrDerives(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return klass != nullptr && base != nullptr && (klass == base || ScriptingClassIsSubclassOf(klass, base));
}

// The managed AnimationEvent record, filled in the record's field order.
ScriptingObjectPtr NewManagedEvent(ScriptingClassPtr klass, const AnimationEvent& event, const void* stateSender,
                                   const movrel::ClipStateInfo* stateInfo, const AnimationEventClipInfo* clipInfo)
{
    ScriptingObjectPtr record = ScriptingObjectNew(klass);
    if (record == nullptr)
        return nullptr;
    // Fields are found by name, so these strings have to match the managed class.
    ScriptingSetFieldByName(record, klass, "eventTime", event.time);
    ScriptingSetFieldByName(record, klass, "methodName", ScriptingStringFromUtf8(event.functionName.c_str()));
    ScriptingSetFieldByName(record, klass, "stringArgument", ScriptingStringFromUtf8(event.stringParameter.c_str()));
    // Stays null when the event names no object or the object no longer resolves.
    ScriptingObjectPtr reference = nullptr;
    if (Object* object = PPtrBase::Resolve(event.objectReferenceParameter))
        reference = ScriptingWrapperForObject(object);
    ScriptingSetFieldByName(record, klass, "objectArgument", reference);
    ScriptingSetFieldByName(record, klass, "floatArgument", event.floatParameter);
    ScriptingSetFieldByName(record, klass, "intArgument", event.intParameter);
    ScriptingSetFieldByName(record, klass, "sendOptions", event.messageOptions);
    // A state sender wins over clip info. FireToAnimator passes no sender but does pass clip info,
    // so its events carry 2.
    const int32_t source = stateSender != nullptr ? 1 : (clipInfo != nullptr ? 2 : 0);
    ScriptingSetFieldByName(record, klass, "eventSource", source);
    // No animation state object exists in this system: m_StateSender stays null.
    if (stateInfo != nullptr)
        if (ScriptingFieldPtr field = ScriptingClassFieldByName(klass, "stateInfo"))
        {
            // Copied as raw bytes at the field's offset, so ManagedStateInfo must have the same
            // layout as the managed struct.
            const ManagedStateInfo managed = ToManagedStateInfo(*stateInfo);
            std::memcpy(reinterpret_cast<char*>(record) + ScriptingFieldOffset(field), &managed, sizeof(managed));
        }
    if (clipInfo != nullptr)
        if (ScriptingFieldPtr field = ScriptingClassFieldByName(klass, "clipInfo"))
        {
            // The clip's instance ID only while the clip still resolves.
            const int32_t id = PPtrBase::Resolve(clipInfo->clipInstanceID) != nullptr ? clipInfo->clipInstanceID : 0;
            // The managed struct is taken to be the 4-byte instance ID followed directly by the
            // weight, at offset 4.
            char* at = reinterpret_cast<char*>(record) + ScriptingFieldOffset(field);
            std::memcpy(at, &id, sizeof(id));
            std::memcpy(at + sizeof(id), &clipInfo->weight, sizeof(float));
        }
    return record;
}

// Adds the argument the method's one parameter takes; false when the parameter class cannot take an event's value.
bool AddEventArgument(ScriptingMethodCall& call, ScriptingMethodPtr method, const AnimationEvent& event,
                      const void* stateSender, const movrel::ClipStateInfo* stateInfo,
                      const AnimationEventClipInfo* clipInfo)
{
    // The caller must know that the method has a parameter, since index 0 is read here without a
    // look at the count.
    const ScriptingManager* manager = ScriptingManagerInstance();
    ScriptingClassPtr parameter = ScriptingClassFromType(ScriptingMethodParameterType(method, 0));
    if (manager == nullptr || parameter == nullptr)
        return false;
    const CommonScriptingClasses& common = manager->CommonClasses();
    // These classes must match exactly: a double or a long parameter is not converted but ends in
    // the final false. An enum takes the event's int value.
    if (parameter == common.singleClass)
        call.AddFloat(event.floatParameter);
    else if (parameter == common.int32Class)
        call.AddInt(event.intParameter);
    else if (parameter == common.stringClass)
        call.AddUtf8String(event.stringParameter.c_str());
    else if (ScriptingClassPtr record = EngineClass("AnimationEvent"); record != nullptr && parameter == record)
    {
        ScriptingObjectPtr managed = NewManagedEvent(record, event, stateSender, stateInfo, clipInfo);
        if (managed == nullptr)
            return false;
        call.AddObject(managed);
    }
    else if (IsOrDerives(parameter, EngineClass("Object")))
    {
        // An object that does not resolve is passed as null, whatever Object class the parameter
        // has. One that does must be of that class or derive from it: a texture for a material
        // parameter is refused, as the script would otherwise get a reference of the wrong type.
        Object* object = PPtrBase::Resolve(event.objectReferenceParameter);
        if (object != nullptr && !IsOrDerives(ManagedClassOf(*object), parameter))
            return false;
        call.AddObject(object != nullptr ? ScriptingWrapperForObject(object) : nullptr);
    }
    else if (ScriptingClassIsEnum(parameter))
        call.AddEnum(event.intParameter);
    else
        return false;
    return true;
}

void LogSignatureError(const AnimationEvent& event, const ZiviDozavadod& behaviour)
{
    const core::string text = FormatString("Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or 1 "
                                   "parameters and the parameter can only be: string, float, int, enum, Object and "
                                   "AnimationEvent.",
                                   event.functionName.c_str(), behaviour.ScriptClassNameForDisplay().c_str());
    VELMO_LOG_ERROR_OBJECT(text.c_str(), behaviour.GetInstanceID());
}
} // namespace

bool DeliverAnimationEvent(const AnimationEvent& event, Animator& animator, const void* stateSender,
                           const movrel::ClipStateInfo* stateInfo, const AnimationEventClipInfo* clipInfo)
{
    GameObject* go = animator.GetGameObject();
    if (go == nullptr || !go->ComputeActiveInHierarchy())
        return false;
    // A called function may add or remove components: the count is read again for every step.
    for (size_t i = 0; i < go->GetComponentCount(); ++i)
    {
        auto* behaviour = dynamic_cast<ZiviDozavadod*>(go->GetComponentAtIndex(i));
        if (behaviour == nullptr || behaviour->ScriptClass() == nullptr)
            continue;
        // Looked up by name in the component's own script class. The parameters are judged only
        // further down, once a function was found.
        ScriptingMethodPtr method = FindScriptMethodCached(behaviour->ScriptClass(), event.functionName.c_str());
        ScriptingObjectPtr instance = behaviour->Instance();
        // A component without the function is passed over silently, so an event may name a
        // function that only some components have.
        if (method == nullptr || instance == nullptr)
            continue;
        ScriptingMethodCall call = ScriptingMethodCall::OnObject(instance, method);
        call.contextInstanceID = behaviour->GetInstanceID();
        // A function that throws ends its own call, and the loop goes on to the next component.
        call.endProcessOnException = false;
        const int32_t count = ScriptingMethodParameterCount(method);
        // Without parameters the function is called with no argument; with two or more it is
        // refused before any argument is tried. With one, AddEventArgument decides.
        if (count > 1 || (count == 1 && !AddEventArgument(call, method, event, stateSender, stateInfo, clipInfo)))
        {
            LogSignatureError(event, *behaviour);
            continue;
        }
        // The guard word is exactly "no DestroyImmediate" during the call.
        ObjectGuardScope guard(kObjectGuardForbidImmediateDestroy);
        // The loop goes on reading the game object after the call and relies on the guard above
        // for that.
        ScriptingObjectPtr exception = nullptr;
        call.Invoke(&exception);
    }
    return true;
}

namespace
{
bool FireToAnimator(const AnimationEvent& event, const AnimationEventRange& range, void* context)
{
    // The context is the Animator that FireAnimationEvents passes as `this`.
    Animator& animator = *static_cast<Animator*>(context);
    // The result is not used: an inactive game object means that nothing is called, but only the
    // binding decides whether the walk goes on.
    DeliverAnimationEvent(event, animator, nullptr, &range.stateInfo, &range.clipInfo);
    // A function that unbound or disabled the Animator ends the walk.
    return animator.IsBound();
}
} // namespace

void Animator::FireAnimationEvents(dynamic_array<AnimationEventRange>& ranges)
{
    // A called function can lead back here. The nested call returns without touching its ranges,
    // which may be the very list the outer call is still walking.
    if ((GetGuardFlags() & kAnimatorGuardEvents) != 0)
        return;
    SetGuardFlag(kAnimatorGuardEvents, true);
    // With firing switched off the ranges are still cleared below, so their events are dropped and
    // not delivered later. The binding is tested before each range because FireToAnimator's answer
    // ends only the walk within one range.
    if (GetFireEvents())
        for (size_t i = 0; i < ranges.size() && IsBound(); ++i)
            FireClipEvents(ranges[i], &FireToAnimator, this);
    // Reached also when the walk ended early, so the next firing is not blocked and starts without
    // leftovers.
    SetGuardFlag(kAnimatorGuardEvents, false);
    ranges.clear();
}
