// BuildSettings: what the build recorded about the game. Until the persistence layer brings its
// own, the player keeps this least form so the essential managers are complete: the two flags
// the player and managed code read.
#pragma once
#include "Runtime/BaseClasses/NativeClass.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/ObjectTransfer.h"
#include "Runtime/Serialize/TransferField.h"

class BuildSettings : public Object
{
    VELMO_NATIVE_CLASS(BuildSettings)
public:
    BuildSettings(MemoryLabel label, ObjectCreationMode mode);
    const char* GetObjectName() const override { return "BuildSettings"; }
    VELMO_DECLARE_OBJECT_TRANSFERS

    bool isDebugBuild = false;
    bool usesOnMouseEvents = false;
};
