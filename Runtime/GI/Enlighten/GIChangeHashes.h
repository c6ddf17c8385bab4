// 128-bit content hashes of what the solver's result depends on, so a light or the sky is sent only
// when it changed: one hash per light per frame, compared instead of field by field.
#pragma once
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Vector3.h"
#include "Runtime/Foundation/Utilities/Hash128.h"

class Light;
class Material;

// int32 of (x × 1000 + 0.5), toward zero.
int32_t QuantiseForHash(float x);
Hash128 ComputeMatrixHash(const Matrix4x4f& matrix);
Hash128 ComputeVectorHash(const Vector3f& vector);
// Brings the light's transform data up to date first; a directional light's position does not count.
Hash128 ComputeLightContentHash(Light& light);
// (0, 0) for no material; the order of its properties does not matter.
Hash128 ComputeMaterialHash(Material* material);
Hash128 ComputeSkyboxEnvironmentHash();
Hash128 ComputeEnvironmentHash();
