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
out highp vec2 vCanvasPosition;
void main()
{
    gl_Position = velmo_MatrixVP * (velmo_ObjectToWorld * in_POSITION0);
    vColor = in_COLOR0 * _Color;
    vTexcoord = in_TEXCOORD0;
    vCanvasPosition = in_POSITION0.xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _AlphaTex;
uniform lowp vec4 _TextureSampleAdd;
uniform highp vec4 _ClipRect;
uniform float _UseClipRect;
in lowp vec4 vColor;
in highp vec2 vTexcoord;
in highp vec2 vCanvasPosition;
out lowp vec4 fragColor;
void main()
{
    lowp vec4 color = (texture(_MainTex, vTexcoord) + _TextureSampleAdd) * vColor;
#ifdef EXTERNAL_ALPHA
    color.a = (texture(_AlphaTex, vTexcoord).r + _TextureSampleAdd.a) * vColor.a;
#endif
    if (_UseClipRect > 0.5)
    {
        highp vec2 inside = step(_ClipRect.xy, vCanvasPosition) * step(vCanvasPosition, _ClipRect.zw);
        color.a *= inside.x * inside.y;
    }
#ifdef UI_ALPHACLIP
    if (color.a < 0.001)
        discard;
#endif
    fragColor = color;
}
#endif
