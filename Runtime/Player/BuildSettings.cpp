/*
 * Defines the BuildSettings native class and the transfer of its two flags.
 */
#include "Runtime/Player/BuildSettings.h"

VELMO_DEFINE_NATIVE_CLASS(BuildSettings, 141, &ProduceNativeObject<BuildSettings>, nullptr, nullptr, nullptr)

BuildSettings::BuildSettings(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode)
{
}

template<class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    // The order of these transfers is the stored order, and Align pads after the flags.
    VELMO_TRANSFER(isDebugBuild);
    VELMO_TRANSFER(usesOnMouseEvents);
    transfer.Align();
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(BuildSettings)
