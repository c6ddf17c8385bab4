// The internal calls of the managed VelmoEngine.Texture, Texture2D, RenderTexture, ImageConversion and ScreenCapture: textures
// made by managed code, their sizes and sampler settings, pixel access of readable textures, PNG encoding, image
// files loaded into textures and screenshot requests. These modules sit above the bindings layer, so this library
// registers the calls itself through an internal-call registrar.
#pragma once
#include <cstddef>
#include <cstdint>
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

// Adds the registrar; call before the scripting runtime starts (answers false, logged, when the list is full).
bool InstallTextureBindings();

// A new managed array of the element class, as long as the values, holding a byte copy of them (colours,
// packed texels: the built-in texture code's pixel lists).
ScriptingArrayPtr CopyToManagedArray(const void* values, size_t count, ScriptingClassPtr elementClass);
template<class T>
ScriptingArrayPtr CopyToManagedArray(const dynamic_array<T>& values, ScriptingClassPtr elementClass)
{
    static_assert(sizeof(T) == 4, "the managed elements are four bytes each");
    return CopyToManagedArray(values.data(), values.size(), elementClass);
}
