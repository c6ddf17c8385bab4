// The internal calls of the managed VelmoEngine.Texture, Texture2D, RenderTexture, ImageConversion and ScreenCapture: textures
// made by managed code, their sizes and sampler settings, pixel access of readable textures, PNG encoding, image
// files loaded into textures and screenshot requests. These modules sit above the bindings layer, so this library
// registers the calls itself through an internal-call registrar.
#pragma once

// Adds the registrar; call before the scripting runtime starts (answers false, logged, when the list is full).
bool InstallTextureBindings();
