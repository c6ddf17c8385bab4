// Building a shader's runtime form from its stored parsed form.
#pragma once
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class Shader;
struct RuntimeShader;
struct SerializedShader;

// The runtime form, or null (reported) when no subshader can run on this device.
RuntimeShader* BuildRuntimeShader(const SerializedShader& serialized, dynamic_array<PPtr<Shader>>& dependencies, bool baked, Shader* owner);
