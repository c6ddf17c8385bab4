// The VR tests' tracking listener.
#include "BindingsTests.gen.h"
#include "Libraries/libcorvan/include/codegen/Statics.h"

// calls++; last = state;
void BindingsTests_TrackingListener_Heard(VelmoEngine_VR_TrackingNodeState state, const VmMethodRecord*)
{
    // The listener is static, so its state lives in static fields: the count adds up while last
    // keeps just the newest state.
    auto* statics = corvan::vm::StaticFieldsOf<BindingsTests_TrackingListener_StaticFields>(BindingsTests_TrackingListener_Heard_Uses().TrackingListener);
    ++statics->calls;
    statics->last = state;
}
