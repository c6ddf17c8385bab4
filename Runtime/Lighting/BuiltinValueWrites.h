// Writes into the device's built-in shader values by name, marking the block changed; names the table does not
// hold are ignored.
#pragma once
#include "Runtime/Foundation/Math/Matrix4x4.h"
#include "Runtime/Foundation/Math/Vector4.h"

class GfxDevice;

void WriteBuiltinVector(GfxDevice& device, const char* name, const Vector4f& value);
void WriteBuiltinMatrix(GfxDevice& device, const char* name, const Matrix4x4f& value);
