// Method bodies of VelmoEngine.Camera.
#include "VelmoEngine.gen.h"

#include "Libraries/libcorvan/include/codegen/Statics.h"

// No subscriber: nothing happens. A subscriber's exception passes out to the engine.
void VelmoEngine_Camera_FireOnPreCull(VelmoEngine_Camera* cam, const VmMethodRecord*)
{
    const auto uses = VelmoEngine_Camera_FireOnPreCull_Uses();
    VelmoEngine_Camera_CameraEventHandler* callback =
        corvan::vm::StaticFieldsOf<VelmoEngine_Camera_StaticFields>(uses.Camera)->preCullCallback;
    if (callback != nullptr)
        VelmoEngine_Camera_CameraEventHandler_Invoke(callback, cam, nullptr);
}
