// The texture gallery's quads: a 2D texture picked among four by weight, a cube's six faces in a 3 x 2 grid, or an
// array's or volume's slices side by side (one slice a column). TEXTURE_CUBE, TEXTURE_ARRAY and TEXTURE_3D choose.
#ifdef VERTEX
#version 300 es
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
#version 300 es
precision mediump float;
precision lowp sampler3D;
precision lowp sampler2DArray;
in highp vec2 vTexcoord;
out lowp vec4 fragColor;
#if defined(TEXTURE_CUBE)
uniform lowp samplerCube _Cube;
#include "GalleryFaceDirection.glsl"
void main()
{
    // Cell (column, row) of the 3 x 2 grid shows face column + 3 row (+x, -x, +y on the bottom row; -y, +z, -z above).
    vec2 cell = floor(vTexcoord * vec2(3.0, 2.0));
    vec2 local = (fract(vTexcoord * vec2(3.0, 2.0)) - 0.5) * 1.8;
    fragColor = texture(_Cube, GalleryFaceDirection(int(cell.x + 3.0 * cell.y), local));
}
#elif defined(TEXTURE_ARRAY)
uniform lowp sampler2DArray _Array;
uniform vec4 _Layers;
void main()
{
    float slice = min(floor(vTexcoord.x * _Layers.x), _Layers.x - 1.0);
    fragColor = texture(_Array, vec3(fract(vTexcoord.x * _Layers.x), vTexcoord.y, slice));
}
#elif defined(TEXTURE_3D)
uniform lowp sampler3D _Volume;
uniform vec4 _Layers;
void main()
{
    // The middle of each slice's depth.
    float slice = min(floor(vTexcoord.x * _Layers.x), _Layers.x - 1.0);
    fragColor = texture(_Volume, vec3(fract(vTexcoord.x * _Layers.x), vTexcoord.y, (slice + 0.5) / _Layers.x));
}
#else
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _GreyTex;
uniform lowp sampler2D _BumpTex;
uniform lowp sampler2D _WhiteTex;
uniform vec4 _Pick;
void main()
{
    fragColor = texture(_MainTex, vTexcoord) * _Pick.x + texture(_GreyTex, vTexcoord) * _Pick.y + texture(_BumpTex, vTexcoord) * _Pick.z +
                texture(_WhiteTex, vTexcoord) * _Pick.w;
    fragColor.a = 1.0;
}
#endif
#endif
