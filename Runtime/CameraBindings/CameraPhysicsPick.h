// The object a camera's ray picks among the 3D colliders, for the mouse-event pass: asked of the physics module's
// raycast interface, so cameras need nothing of physics but that interface.
#pragma once
#include <cstdint>

struct Ray;
class GameObject;

// The first object hit within the distance on the given layers (the camera's culling AND event masks; layer 2 is
// never hit); null for a distance below the float epsilon, a direction of length at most 1e-5, a NaN anywhere or no
// 3D physics, none of which asks physics anything.
GameObject* PickPhysicsObject(const Ray& ray, float distance, uint32_t cameraLayers);
