#version 310 es
// The engine's built-in "Gradient" kernel: each thread of its 8 x 8 groups writes one texel of the random-write
// texture "_Result": red rising with the column, green with the row (texel centres over the size), blue and alpha
// from "_Tint" (the constant block "Params"), red and green scaled by it. Threads past the texture write nothing.
// The same text is OpenGL ES's program and, through SPIR-V, the Metal layer's (where VULKAN is defined and a
// texture index i is binding 32 + i).
precision highp float;
precision highp int;
layout(local_size_x = 8, local_size_y = 8, local_size_z = 1) in;
layout(std140, binding = 0) uniform Params
{
    vec4 _Tint;
};
#ifdef VULKAN
layout(rgba8, binding = 32) writeonly uniform highp image2D _Result;
#else
layout(rgba8, binding = 0) writeonly uniform highp image2D _Result;
#endif
void main()
{
    ivec2 size = imageSize(_Result);
    ivec2 at = ivec2(gl_GlobalInvocationID.xy);
    if (at.x >= size.x || at.y >= size.y)
        return;
    vec2 t = (vec2(at) + 0.5) / vec2(size);
    imageStore(_Result, at, vec4(t.x * _Tint.r, t.y * _Tint.g, _Tint.b, _Tint.a));
}
