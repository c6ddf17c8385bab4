#ifdef VERTEX
#version 300 es
in vec4 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
uniform highp mat4 velmo_ObjectToWorld;
uniform highp mat4 velmo_MatrixVP;

out lowp vec4 vColor;
out highp vec2 vTexcoord;
out highp vec2 vPosition;
void main()
{
    highp vec4 world = velmo_ObjectToWorld * in_POSITION0;
    gl_Position = velmo_MatrixVP * world;
    vColor = in_COLOR0;
    vTexcoord = in_TEXCOORD0;
    vPosition = in_POSITION0.xy;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform lowp sampler2D _MainTex;
uniform highp vec4 _Rect;
uniform highp float _BorderWidth;
uniform highp float _CornerRadius;
uniform highp float _PixelScale;
in lowp vec4 vColor;
in highp vec2 vTexcoord;
in highp vec2 vPosition;
out lowp vec4 fragColor;
void main()
{
    // Distance outside the rounded rect (negative inside), in GUI points; the border band is its last
    // _BorderWidth points. One pixel of smoothing at the pixel scale.
    highp vec2 halfSize = _Rect.zw * 0.5;
    highp vec2 centre = _Rect.xy + halfSize;
    highp float radius = _CornerRadius;
    highp vec2 q = abs(vPosition - centre) - (halfSize - vec2(radius));
    highp float outside = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    highp float pixel = 1.0 / max(_PixelScale, 0.0001);
    highp float coverage = clamp(0.5 - outside / pixel, 0.0, 1.0);
    if (_BorderWidth > 0.0)
        coverage *= clamp(0.5 + (outside + _BorderWidth) / pixel, 0.0, 1.0);
    lowp vec4 c = texture(_MainTex, vTexcoord) * vColor;
    fragColor = vec4(c.rgb, c.a * coverage);
}
#endif
