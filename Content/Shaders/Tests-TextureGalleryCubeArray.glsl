// The texture gallery's cube array: a 6 x 2 grid, one cube a row (cube 0 at the bottom) and one face a column
// (+x, -x, +y, -y, +z, -z), each cell's centre looking straight along its face's axis. Cube arrays are core in
// GLSL ES 3.20; the Metal build reads this text as GLSL ES 3.10, which takes them from the extension.
#ifdef VERTEX
#version 320 es
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
uniform highp mat4 velmo_ObjectToWorld;
uniform highp mat4 velmo_MatrixVP;
out highp vec2 vTexcoord;
void main()
{
    gl_Position = velmo_MatrixVP * (velmo_ObjectToWorld * in_POSITION0);
    vTexcoord = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
#version 320 es
#if __VERSION__ < 320
#extension GL_EXT_texture_cube_map_array : require
#endif
precision mediump float;
precision lowp samplerCubeArray;
uniform lowp samplerCubeArray _CubeArray;
in highp vec2 vTexcoord;
out lowp vec4 fragColor;
#include "GalleryFaceDirection.glsl"
void main()
{
    vec2 cell = floor(vTexcoord * vec2(6.0, 2.0));
    vec2 local = (fract(vTexcoord * vec2(6.0, 2.0)) - 0.5) * 1.8;
    fragColor = texture(_CubeArray, vec4(GalleryFaceDirection(int(cell.x), local), cell.y));
}
#endif
