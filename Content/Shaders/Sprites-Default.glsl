#ifdef VERTEX
#version 300 es
in vec4 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
uniform highp mat4 velmo_ObjectToWorld;
uniform highp mat4 velmo_MatrixVP;
uniform lowp vec4 _Color;
uniform lowp vec4 _RendererColor;
uniform vec4 _Flip;
out lowp vec4 vColor;
out highp vec2 vTexcoord;
void main()
{
    vec4 position = vec4(in_POSITION0.xy * _Flip.xy, in_POSITION0.zw);
    gl_Position = velmo_MatrixVP * (velmo_ObjectToWorld * position);
    vColor = in_COLOR0 * _Color * _RendererColor;
    vTexcoord = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform lowp sampler2D _MainTex;
#ifdef ETC1_EXTERNAL_ALPHA
uniform lowp sampler2D _AlphaTex;
#endif
in lowp vec4 vColor;
in highp vec2 vTexcoord;
out lowp vec4 fragColor;
void main()
{
    lowp vec4 color = texture(_MainTex, vTexcoord);
#ifdef ETC1_EXTERNAL_ALPHA
    color.a = texture(_AlphaTex, vTexcoord).r;
#endif
    color *= vColor;
    fragColor = color;
}
#endif
