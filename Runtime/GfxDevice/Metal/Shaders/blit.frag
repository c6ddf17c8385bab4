#version 450
// The final blit's colour: the source sampled at the quad's coordinate (the blitter binds a linear, clamped
// sampler). Binding 32 is the layer's first fragment texture, Metal's texture 0.
precision mediump float;
precision mediump sampler2D;
layout(set = 0, binding = 32) uniform sampler2D source;
layout(location = 0) in vec2 vs_TEXCOORD0;
layout(location = 0) out vec4 SV_Target0;
void main()
{
    SV_Target0 = texture(source, vs_TEXCOORD0);
}
