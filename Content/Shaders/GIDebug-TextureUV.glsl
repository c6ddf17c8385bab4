// A GI debug texture over its screen rectangle: decoded as its kind asks ("_Decode_HDR": x > 0 multiplies the colour
// by x × alpha^y, as the RGBM and emission encodings store it; otherwise the texels are the colour), and taken to
// gamma for display when "_ConvertToLinearSpace" says the data is linear on a gamma-space screen.
#ifdef VERTEX
#version 300 es
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
uniform highp mat4 velmo_ObjectToWorld;
uniform highp mat4 velmo_MatrixVP;
out highp vec2 uv;
void main()
{
    gl_Position = velmo_MatrixVP * (velmo_ObjectToWorld * in_POSITION0);
    uv = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
uniform highp sampler2D _MainTex;
uniform vec4 _Decode_HDR;
uniform float _ConvertToLinearSpace;
uniform float _StaticUV1;
in highp vec2 uv;
out vec4 fragColor;
void main()
{
    vec4 t = texture(_MainTex, uv);
    vec3 c = _Decode_HDR.x > 0.0 ? t.rgb * (_Decode_HDR.x * pow(t.a, _Decode_HDR.y)) : t.rgb;
    if (_ConvertToLinearSpace > 0.5)
        c = pow(max(c, vec3(0.0)), vec3(1.0 / 2.2));
    fragColor = vec4(c, 1.0);
}
#endif
