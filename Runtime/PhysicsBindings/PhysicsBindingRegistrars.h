// The groups of 3D physics internal calls, each registered by its own file.
#pragma once

void RegisterPhysicsQueryCalls();
void RegisterColliderCalls();
void RegisterMeshColliderCalls();
void RegisterRigidbodyCalls();
