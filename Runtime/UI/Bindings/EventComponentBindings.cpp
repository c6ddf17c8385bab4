#include "Runtime/UI/Bindings/EventComponentBindings.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Scripting/ComponentClassRecord.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"

#include <algorithm>
#include <cstdint>

namespace
{
// More than a caller could mean: an object's matches are written to a small stack buffer first.
constexpr int32_t kMaxCapacity = 32;

void SetClasses(intptr_t filterClasses, int32_t filterCount, intptr_t handlerClasses, int32_t handlerCount, intptr_t behaviour)
{
    if ((filterCount > 0 && filterClasses == 0) || (handlerCount > 0 && handlerClasses == 0))
        RaiseArgumentException("The event record's class list is missing.");
    const auto behaviourClass = reinterpret_cast<ScriptingClassPtr>(behaviour);
    RaycastFilterClassRecord().SetClasses(reinterpret_cast<const ScriptingClassPtr*>(filterClasses), filterCount, behaviourClass);
    EventHandlerClassRecord().SetClasses(reinterpret_cast<const ScriptingClassPtr*>(handlerClasses), handlerCount, behaviourClass);
}

// The component's wrapper: read in place from the strong handle that holds it (every engine component's once it was
// handed out, a script's instance), else looked up; the same answer as ScriptingWrapperForObject's either way.
ScriptingObjectPtr WrapperOf(Velmo::Component* component)
{
    const ManagedObjectHandle& handle = component->GetManagedObjectHandle();
    if (handle.kind == kManagedHandleStrong && handle.cachedWrapper != nullptr)
        return static_cast<ScriptingObjectPtr>(handle.cachedWrapper);
    return ScriptingWrapperForObject(component);
}

// The record's matches on the object written as wrappers (and each one's bits where asked); a script component
// without a managed instance has no wrapper to hand on and is left out, as a component search leaves it out. When more
// match than fit, the answer is more than the capacity (the caller then searches on its own): the matches past the
// buffer were never looked at, so the wrappers written are not all there are.
int32_t WriteMatches(ComponentClassRecord& record, GameObject& gameObject, uint32_t wanted, bool enabledOnly, intptr_t components, intptr_t bits,
                     int32_t capacity)
{
    if (capacity < 0 || (capacity > 0 && components == 0))
        RaiseArgumentException("The event component buffer is missing.");
    ComponentClassRecord::Match found[kMaxCapacity];
    const int32_t kept = capacity < kMaxCapacity ? capacity : kMaxCapacity;
    const int32_t count = record.Find(gameObject, wanted, enabledOnly, found, kept);
    auto* wrappers = reinterpret_cast<ScriptingObjectPtr*>(components);
    auto* bytes = reinterpret_cast<uint8_t*>(bits);
    int32_t written = 0;
    for (int32_t i = 0; i < count && i < kept; ++i)
        if (ScriptingObjectPtr wrapper = WrapperOf(found[i].component))
        {
            wrappers[written] = wrapper;
            if (bytes != nullptr)
                bytes[written] = found[i].bits;
            ++written;
        }
    return count > kept ? std::max(count, capacity + 1) : written;
}

// A missing or destroyed component has none; one without a game object raises what its game object's getter does.
int32_t FindFilters(ScriptingObjectPtr at, intptr_t components, intptr_t bits, int32_t capacity)
{
    auto* component = NativeOrNull<Velmo::Component>(at);
    if (component == nullptr)
        return 0;
    GameObject* gameObject = component->GetGameObject();
    if (gameObject == nullptr)
        RaiseVelmoException("The component is not attached to any game object!");
    if (capacity > 0 && bits == 0)
        RaiseArgumentException("The event component buffer is missing.");
    return WriteMatches(RaycastFilterClassRecord(), *gameObject, ~0u, false, components, bits, capacity);
}

int32_t FindHandlers(ScriptingObjectPtr target, int32_t wanted, intptr_t components, int32_t capacity)
{
    auto* gameObject = NativeOrNull<GameObject>(target);
    if (gameObject == nullptr)
        return 0;
    return WriteMatches(EventHandlerClassRecord(), *gameObject, static_cast<uint32_t>(wanted), true, components, 0, capacity);
}

// FindHandlers for several objects, one after the other into one buffer: a missing, destroyed or inactive object has
// none (what the dispatch asks of the managed object before its own question), one whose receivers do not fit in the
// room left gets -1 and nothing written.
int32_t FindHandlersOfEach(intptr_t targets, intptr_t wanted, int32_t count, intptr_t components, intptr_t counts, int32_t capacity)
{
    if (count <= 0)
        return 0;
    if (targets == 0 || wanted == 0 || counts == 0 || capacity < 0 || (capacity > 0 && components == 0))
        RaiseArgumentException("The event component buffer is missing.");
    const auto* objects = reinterpret_cast<const ScriptingObjectPtr*>(targets);
    const auto* bits = reinterpret_cast<const int32_t*>(wanted);
    auto* each = reinterpret_cast<int32_t*>(counts);
    int32_t written = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        auto* gameObject = NativeOrNull<GameObject>(objects[i]);
        each[i] = 0;
        if (gameObject == nullptr || !gameObject->ComputeActiveInHierarchy())
            continue;
        const int32_t room = capacity - written;
        const intptr_t at = components + intptr_t(sizeof(ScriptingObjectPtr)) * written;
        const int32_t found = WriteMatches(EventHandlerClassRecord(), *gameObject, static_cast<uint32_t>(bits[i]), true, room > 0 ? at : 0, 0, room);
        if (found > room)
            each[i] = -1;
        else
        {
            each[i] = found;
            written += found;
        }
    }
    return written;
}
} // namespace

ComponentClassRecord& RaycastFilterClassRecord()
{
    static ComponentClassRecord record;
    return record;
}

ComponentClassRecord& EventHandlerClassRecord()
{
    static ComponentClassRecord record;
    return record;
}

void RegisterEventComponentCalls()
{
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.UI.EventComponentRecord::SetClasses", corvan::vm::InternalCallOf<&SetClasses>()},
        {"VelmoEngine.UI.EventComponentRecord::FindFilters", corvan::vm::InternalCallOf<&FindFilters>()},
        {"VelmoEngine.UI.EventComponentRecord::FindHandlers", corvan::vm::InternalCallOf<&FindHandlers>()},
        {"VelmoEngine.UI.EventComponentRecord::FindHandlersOfEach", corvan::vm::InternalCallOf<&FindHandlersOfEach>()},
    };
    RegisterInternalCalls(kCalls);
}
