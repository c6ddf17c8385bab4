// A renderer's lightmap UV layout drawn over its debug texture: each vertex placed at its lightmap UVs (the baked set 1
// with "_StaticUV1", else the realtime set 2) through the renderer's scale-offset, in the 0..1 square the texture fills.
#ifdef VERTEX
#version 300 es
in vec4 in_POSITION0;
in vec2 in_TEXCOORD1;
in vec2 in_TEXCOORD2;
uniform highp mat4 velmo_MatrixVP;
uniform highp vec4 velmo_LightmapST;
uniform highp vec4 velmo_DynamicLightmapST;
uniform float _StaticUV1;
void main()
{
    highp vec2 uv = _StaticUV1 > 0.5 ? in_TEXCOORD1 * velmo_LightmapST.xy + velmo_LightmapST.zw
                                     : in_TEXCOORD2 * velmo_DynamicLightmapST.xy + velmo_DynamicLightmapST.zw;
    gl_Position = velmo_MatrixVP * vec4(uv, 0.0, 1.0) + in_POSITION0 * 0.0;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform vec4 _Color;
out vec4 fragColor;
void main()
{
    fragColor = _Color;
}
#endif
