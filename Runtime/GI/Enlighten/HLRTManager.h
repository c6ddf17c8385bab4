// The engine's update manager: the kit's, freeing itself through the kit allocator and making
// AtlasedSystem objects so that solver output lands in the engine's atlas textures.
#pragma once
#include "Platform/GIKit/UpdateManager.h"

class HLRTManager : public Enlighten::MultithreadCpuUpdateManager
{
public:
    // Null when the kit's memory is not there.
    static HLRTManager* Create(const Enlighten::UpdateManagerProperties& properties);
    void Release() override;
    ~HLRTManager() override { Shutdown(); }

    explicit HLRTManager(const Enlighten::UpdateManagerProperties& properties) : Enlighten::MultithreadCpuUpdateManager(properties) {}

protected:
    Enlighten::BaseSystem* CreateSystem(const Enlighten::InputWorkspace* inputWorkspace,
                                        const Enlighten::PrecomputedVisibilityData* visibility) override;
    void DestroySystem(Enlighten::BaseSystem* system) override;
};
