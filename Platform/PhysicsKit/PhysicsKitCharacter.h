// The character-controller manager of a scene. Nothing in the engine makes character controllers yet, so the manager
// holds none; it lives from its scene's making to its release, as controllers will need it.
#pragma once
#include <cstdint>

namespace physx
{
class PxScene;

class PxControllerManager
{
public:
    PxScene& getScene() const { return *m_Scene; }
    uint32_t getNbControllers() const { return 0; }
    void release();

private:
    friend PxControllerManager* PxCreateControllerManager(PxScene& scene);
    explicit PxControllerManager(PxScene& scene) : m_Scene(&scene) {}
    PxScene* m_Scene;
};

PxControllerManager* PxCreateControllerManager(PxScene& scene);
}  // namespace physx
