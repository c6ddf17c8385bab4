// GraphicsSettings: the renderer's project-wide set-up. The player only needs it to exist among
// the essential managers; its stored form here holds the two lighting flags.
#pragma once
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/TransferField.h"

class GraphicsSettings : public GlobalGameManager
{
    VELMO_NATIVE_CLASS(GraphicsSettings)
public:
    GraphicsSettings(MemoryLabel label, ObjectCreationMode mode);
    const char* GetObjectName() const override { return "GraphicsSettings"; }
    VELMO_DECLARE_OBJECT_TRANSFERS

    bool m_LightsUseLinearIntensity = false;
    bool m_LightsUseColorTemperature = false;
};
