#include "Runtime/UI/Bindings/LayoutComponentBindings.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform/RectTransform.h"
#include "Runtime/Bindings/BindingChecks.h"
#include "Runtime/Scripting/ComponentClassRecord.h"
#include "Runtime/Scripting/InternalCallRegistration.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
constexpr int kLayoutClasses = 5;
// More than a caller could mean: an object's matches are written to a small stack buffer.
constexpr int32_t kMaxCapacity = 32;

ScriptingClassPtr ClassOrNull(ScriptingObjectPtr type)
{
    return type != nullptr ? ScriptingClassFromReflectionType(type) : nullptr;
}

void SetClasses(ScriptingObjectPtr sizeSource, ScriptingObjectPtr controller, ScriptingObjectPtr groupController, ScriptingObjectPtr selfController,
                ScriptingObjectPtr ignorer, ScriptingObjectPtr behaviour)
{
    const ScriptingClassPtr classes[kLayoutClasses] = {ClassOrNull(sizeSource), ClassOrNull(controller), ClassOrNull(groupController),
                                                       ClassOrNull(selfController), ClassOrNull(ignorer)};
    LayoutComponentClassRecord().SetClasses(classes, kLayoutClasses, ClassOrNull(behaviour));
}

// A missing or destroyed rectangle has none; one without a game object raises what its game object's getter does.
int32_t Find(ScriptingObjectPtr rect, int32_t wanted, bool enabledOnly, intptr_t components, intptr_t bits, int32_t capacity)
{
    Object* object = NativeOrNull<Object>(rect);
    if (object == nullptr || !object->IsDerivedFrom(UI::RectTransform::GetTypeRecordStatic()))
        return 0;
    GameObject* gameObject = static_cast<UI::RectTransform*>(object)->GetGameObject();
    if (gameObject == nullptr)
        RaiseVelmoException("The component is not attached to any game object!");
    if (capacity < 0 || (capacity > 0 && (components == 0 || bits == 0)))
        RaiseArgumentException("The layout component buffer is missing.");
    ComponentClassRecord::Match found[kMaxCapacity];
    const int32_t kept = capacity < kMaxCapacity ? capacity : kMaxCapacity;
    const int32_t count = LayoutComponentClassRecord().Find(*gameObject, static_cast<uint32_t>(wanted), enabledOnly, found, kept);
    // A script component without a managed instance has no wrapper to hand on: it is left out (a null in the answer
    // would only raise at the caller's first interface call).
    auto* wrappers = reinterpret_cast<ScriptingObjectPtr*>(components);
    auto* bytes = reinterpret_cast<uint8_t*>(bits);
    int32_t written = 0;
    for (int32_t i = 0; i < count && i < kept; ++i)
        if (ScriptingObjectPtr wrapper = ScriptingWrapperForObject(found[i].component))
        {
            wrappers[written] = wrapper;
            bytes[written++] = found[i].bits;
        }
    return count > kept ? written + (count - kept) : written;
}
} // namespace

ComponentClassRecord& LayoutComponentClassRecord()
{
    static ComponentClassRecord record;
    return record;
}

void RegisterLayoutComponentCalls()
{
    static const InternalCallEntry kCalls[] = {
        {"VelmoEngine.UI.LayoutComponentRecord::SetClasses", reinterpret_cast<const void*>(&SetClasses)},
        {"VelmoEngine.UI.LayoutComponentRecord::Find", reinterpret_cast<const void*>(&Find)},
    };
    RegisterInternalCalls(kCalls);
}
