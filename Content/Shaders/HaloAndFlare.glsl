// The lights' screen glows, added onto the picture. HALO: a halo's strip has texture coordinates from (0.5, 0.5) at
// the centre to the ring's edge at distance 0.5, so twice their distance from the centre is the distance from the
// light in halo radii; the glow falls off as the square of (1 - that distance). FLARE: each lens-flare quad shows its
// cell of "_FlareTexture" tinted by its colour.
#ifdef VERTEX
#version 300 es
in vec4 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
uniform highp mat4 velmo_ObjectToWorld;
uniform highp mat4 velmo_MatrixVP;

out lowp vec4 vColor;
out highp vec2 vTexcoord;

void main()
{
    gl_Position = velmo_MatrixVP * (velmo_ObjectToWorld * in_POSITION0);
    vColor = in_COLOR0;
    vTexcoord = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
#if defined(FLARE)
uniform lowp sampler2D _FlareTexture;
#endif

in lowp vec4 vColor;
in highp vec2 vTexcoord;

out lowp vec4 fragColor;
void main()
{
#if defined(HALO)
    highp float glow = clamp(1.0 - 2.0 * length(vTexcoord - vec2(0.5)), 0.0, 1.0);
    fragColor = vColor * (glow * glow);
#elif defined(FLARE)
    fragColor = texture(_FlareTexture, vTexcoord) * vColor;
#endif
}
#endif
