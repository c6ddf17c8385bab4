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
    highp vec4 world = velmo_ObjectToWorld * in_POSITION0;
    gl_Position = velmo_MatrixVP * world;
    vColor = in_COLOR0;
    vTexcoord = in_TEXCOORD0;

}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform lowp sampler2D _MainTex;

in lowp vec4 vColor;
in highp vec2 vTexcoord;

out lowp vec4 fragColor;
void main()
{
    // GUI colours are stored at half value (0.5 is neutral, so a colour can brighten a texture up to twice): the
    // texture at its own brightness needs the colour doubled.
    fragColor = texture(_MainTex, vTexcoord) * vColor * 2.0;
}
#endif
