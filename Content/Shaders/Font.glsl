#ifdef VERTEX
#version 300 es
in vec4 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
uniform highp mat4 velmo_ObjectToWorld;
uniform highp mat4 velmo_MatrixVP;
uniform lowp vec4 _Color;
out lowp vec4 vColor;
out highp vec2 vTexcoord;
void main()
{
    gl_Position = velmo_MatrixVP * (velmo_ObjectToWorld * in_POSITION0);
    vColor = in_COLOR0 * _Color;
    vTexcoord = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
// The font texture holds coverage only: a glyph's ink is its alpha, its colour the vertex colour.
uniform lowp sampler2D _MainTex;
in lowp vec4 vColor;
in highp vec2 vTexcoord;
out lowp vec4 fragColor;
void main()
{
    fragColor = vec4(vColor.rgb, vColor.a * texture(_MainTex, vTexcoord).a);
}
#endif
