#version 310 es
// A kernel of 8 x 8 x 8 threads: each writes its linear index times a scale plus a bias (the constant buffer at
// Metal buffer index 0) into the buffer at index 1; the first plane of threads also writes a texel of the texture
// at Metal texture index 3 (the layer's binding 32 + 3), so a texture bound at another index leaves it unwritten.
precision highp float;
precision highp int;
layout(local_size_x = 8, local_size_y = 8, local_size_z = 8) in;
layout(std140, binding = 0) uniform Params
{
    uvec4 scaleBias;
};
layout(std430, binding = 1) buffer Values
{
    uint values[];
};
layout(rgba8, binding = 35) writeonly uniform highp image2D target;
void main()
{
    uvec3 size = gl_NumWorkGroups * gl_WorkGroupSize;
    uvec3 id = gl_GlobalInvocationID;
    uint index = (id.z * size.y + id.y) * size.x + id.x;
    // Threads past the buffer's end write nothing.
    if (index < uint(values.length()))
        values[index] = index * scaleBias.x + scaleBias.y;
    if (id.z == 0u && id.x < 8u && id.y < 8u)
        imageStore(target, ivec2(id.xy), vec4(float(id.x) / 7.0, float(id.y) / 7.0, 1.0, 1.0));
}
