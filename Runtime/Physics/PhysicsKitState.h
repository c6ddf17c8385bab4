// The process-wide kit objects of 3D physics: foundation, physics object, scene and default kit material, with
// the host callbacks they were made with. Made once at class initialisation and torn down at cleanup, so a
// restarted runtime meets a fresh set. A refused foundation leaves every pointer null and physics inert.
#pragma once
#include <cstdint>

namespace physx
{
class PxFoundation;
class PxPhysics;
class PxScene;
class PxMaterial;
class PxControllerManager;
}  // namespace physx

class PhysicsManager;

// Start-up of the kit (foundation, physics object, scene, default kit material); failures are logged.
void StartPhysicsKit();
// Releases everything StartPhysicsKit made, scene first; safe when nothing was made.
void StopPhysicsKit();

physx::PxPhysics* GetKitPhysics();
physx::PxScene* GetKitScene();
physx::PxMaterial* GetDefaultKitMaterial();
// The scene's character-controller manager: made with each scene, released before it.
physx::PxControllerManager* GetControllerManager();
bool IsPhysicsInitialized();
// Counts the start-ups that made a foundation: kit meshes made before the latest one belong to a kit that is gone.
uint32_t GetPhysicsKitGeneration();

// A new kit scene with the pair filter and the engine's dispatcher; the default kit material is made once and
// kept across scenes.
void CreatePhysicsScene(bool adaptiveForce, bool persistentContactManifolds);
void ReleasePhysicsScene();
