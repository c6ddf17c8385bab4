#ifdef VERTEX
#version 300 es
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
uniform highp mat4 velmo_ObjectToWorld;
uniform highp mat4 velmo_MatrixVP;
uniform highp vec4 _MainTex_ST;

out highp vec2 vTexcoord;

void main()
{
    gl_Position = velmo_MatrixVP * (velmo_ObjectToWorld * in_POSITION0);
    vTexcoord = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
uniform highp sampler2D _MainTex;

in highp vec2 vTexcoord;

out highp vec4 fragColor;
#ifdef BLIT_DEPTH
// The depth copy: the source's depth becomes the destination's depth; the colour stays as it is.
void main()
{
    gl_FragDepth = texture(_MainTex, vTexcoord).r;
    fragColor = vec4(0.0);
}
#else
void main()
{
    fragColor = texture(_MainTex, vTexcoord);
}
#endif
#endif
