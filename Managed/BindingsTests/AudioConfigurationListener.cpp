// Bodies of BindingsTests.AudioConfigurationListener: a static handler of AudioSettings' configuration-changed event
// that counts what it hears.
#include "BindingsTests.gen.h"

#include "Libraries/libcorvan/include/codegen/DelegateBodies.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"
#include "Libraries/libcorvan/vm/Object.h"

namespace
{
// OnChanged and Calls each pass the class record from their own list of uses. Both arrive at the
// same static block, which is how the counts are shared.
BindingsTests_AudioConfigurationListener_StaticFields* ConfigurationStatics(VmClassRecord* listener)
{
    return corvan::vm::StaticFieldsOf<BindingsTests_AudioConfigurationListener_StaticFields>(listener);
}
} // namespace

void BindingsTests_AudioConfigurationListener_OnChanged(bool deviceWasChanged, const VmMethodRecord*)
{
    auto* statics = ConfigurationStatics(BindingsTests_AudioConfigurationListener_OnChanged_Uses().AudioConfigurationListener);
    // Each call counts in s_Calls, but in s_DeviceChanges only when the flag is set: true, false,
    // true adds 3 and 2.
    ++statics->s_Calls;
    statics->s_DeviceChanges += deviceWasChanged ? 1 : 0;
}

// One handler of its own each time: subscribing twice is heard twice, and removing takes one of equal target.
void BindingsTests_AudioConfigurationListener_Subscribe(bool subscribe, const VmMethodRecord*)
{
    const auto uses = BindingsTests_AudioConfigurationListener_Subscribe_Uses();
    CorvanObject* made = corvan::vm::AllocateManagedObject(uses.AudioConfigurationChangeHandler);
    // The null target fits a static method. The integer argument carries the method record, not a
    // code address.
    corvan::vm::ConstructDelegate(made, nullptr, reinterpret_cast<intptr_t>(uses.AudioConfigurationListener_OnChanged));
    auto* handler = reinterpret_cast<VelmoEngine_AudioSettings_AudioConfigurationChangeHandler*>(made);
    // Removal works with a newly made delegate because delegates compare by target and method, not
    // by identity, so none has to be kept from the subscription.
    if (subscribe)
        VelmoEngine_AudioSettings_add_OnAudioConfigurationChanged(handler, nullptr);
    else
        VelmoEngine_AudioSettings_remove_OnAudioConfigurationChanged(handler, nullptr);
}

int32_t BindingsTests_AudioConfigurationListener_Calls(bool deviceChanges, const VmMethodRecord*)
{
    auto* statics = ConfigurationStatics(BindingsTests_AudioConfigurationListener_Calls_Uses().AudioConfigurationListener);
    // Reading does not clear the counter, so successive readings show a running total.
    return deviceChanges ? statics->s_DeviceChanges : statics->s_Calls;
}
