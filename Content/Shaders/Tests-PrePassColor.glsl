// The light pre-pass tests' shader: the base pass writes a flat normal, the final pass the colour times the light
// buffer's centre, so a test reads from one pixel which light buffer the final pass was given.
#ifdef VERTEX
#version 300 es
in vec4 in_POSITION0;
uniform highp mat4 velmo_ObjectToWorld;
uniform highp mat4 velmo_MatrixVP;
void main()
{
    gl_Position = velmo_MatrixVP * (velmo_ObjectToWorld * in_POSITION0);
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform lowp vec4 _Color;
uniform lowp sampler2D _LightBuffer;
out lowp vec4 fragColor;
void main()
{
#ifdef BASE_PASS
    fragColor = vec4(0.5, 0.5, 1.0, 0.0);
#else
    fragColor = vec4(_Color.rgb * texture(_LightBuffer, vec2(0.5)).rgb, 1.0);
#endif
}
#endif
