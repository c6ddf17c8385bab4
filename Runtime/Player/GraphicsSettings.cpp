/*
 * Registers the class under ID 30 and transfers its two lighting flags in a fixed order.
 */
#include "Runtime/Player/GraphicsSettings.h"

VELMO_DEFINE_NATIVE_CLASS(GraphicsSettings, 30, &ProduceNativeObject<GraphicsSettings>, nullptr, nullptr, nullptr)

GraphicsSettings::GraphicsSettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
}

template<class TransferFunction>
void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    VELMO_TRANSFER(m_LightsUseLinearIntensity);
    VELMO_TRANSFER(m_LightsUseColorTemperature);
    // The flags are single bytes, so the alignment after them is part of the stored layout.
    transfer.Align();
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(GraphicsSettings)
