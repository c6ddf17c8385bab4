// The GLSL ES 1.00 form of a shader variant written in GLSL ES 3.00, for OpenGL ES 2 devices: attribute and varying
// for in and out, texture2D / textureCube (and their Lod forms) for texture, gl_FragColor for the one fragment output,
// no layout qualifiers. Only the lines the variant's preprocessor keeps are checked, so a variant whose keywords leave
// out (say) its shadow code still has a form when another variant's shadows need what ES 2 lacks.
#pragma once
#include <string>

// The form of a text of stage blocks ("#ifdef VERTEX" ... "#endif", "#ifdef FRAGMENT" ... "#endif"); false with the
// reason (the stage, what it needs, the line of the stage) when the variant needs what GLSL ES 1.00 lacks: integer
// and bit operations, unsigned types, texelFetch and textureSize, 3D, array and shadow samplers, several fragment
// outputs, uniform blocks, flat varyings, textureLod in the fragment stage, geometry and tessellation stages.
bool GlslEs100Form(const std::string& es300, std::string& es100, std::string& reason);
// One stage's text (the inside of its block, starting with its "#version 300 es" line).
bool GlslEs100Stage(const std::string& es300, bool fragment, std::string& es100, std::string& reason);
