// A font texture holds coverage only: a glyph's ink is its alpha, cut by the clip texture.
#ifdef VERTEX
#version 300 es
in vec4 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
uniform highp mat4 velmo_ObjectToWorld;
uniform highp mat4 velmo_MatrixVP;
uniform lowp vec4 _Color;
uniform highp mat4 velmo_GUIClipTextureMatrix;
out lowp vec4 vColor;
out highp vec2 vTexcoord;
out highp vec2 vClip;
void main()
{
    highp vec4 world = velmo_ObjectToWorld * in_POSITION0;
    gl_Position = velmo_MatrixVP * world;
    vColor = in_COLOR0 * _Color;
    vTexcoord = in_TEXCOORD0;
    vClip = (velmo_GUIClipTextureMatrix * world).xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _GUIClipTexture;
in lowp vec4 vColor;
in highp vec2 vTexcoord;
in highp vec2 vClip;
out lowp vec4 fragColor;
void main()
{
    fragColor = vec4(vColor.rgb, vColor.a * texture(_MainTex, vTexcoord).a * texture(_GUIClipTexture, vClip).a);
}
#endif
