// The device's built-in programs, embedded at build time: each one's Metal text and the SPIR-V the layer runs it
// as. RegisterMetalBuiltinShaders puts them into the layer's program table, so a library of the text can be made.
#pragma once
#include <cstddef>
#include <cstdint>

struct MetalBuiltinShader
{
    const char* text;
    size_t textLength;
    const uint32_t* spirv;
    size_t spirvWords;
};

// The clear quad's vertex function "mtlClearVertexShader" (constant buffer "Globals" at index 0 with
// velmo_ObjectToWorld and velmo_MatrixVP; position at attribute 0, colour at 1) and fragment function
// "mtlClearFragmentShader" (writes the colour).
extern const MetalBuiltinShader kMetalBuiltin_clear_vert;
extern const MetalBuiltinShader kMetalBuiltin_clear_frag;
// The final blit's vertex function "vprog" (attribute 0: x, y and the texture coordinate) and fragment function
// "fshader" (samples texture 0 there).
extern const MetalBuiltinShader kMetalBuiltin_blit_vert;
extern const MetalBuiltinShader kMetalBuiltin_blit_frag;

void RegisterMetalBuiltinShaders();
