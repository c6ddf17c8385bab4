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
uniform lowp sampler2D _MainTex;
uniform float _Cutoff;
in highp vec2 vTexcoord;
out lowp vec4 fragColor;
void main()
{
    lowp vec4 color = texture(_MainTex, vTexcoord);
    if (color.a <= _Cutoff)
        discard;
    fragColor = color;
}
#endif
