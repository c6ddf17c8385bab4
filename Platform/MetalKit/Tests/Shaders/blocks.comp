#version 310 es
// Blocks whose fixed members take a known number of bytes: std140 constants of 176 bytes (a row-major matrix last,
// which takes 32 bytes where a column-major one would take 48) and a std430 buffer whose runtime array follows 16
// bytes of fixed words.
precision highp float;
precision highp int;
layout(local_size_x = 1, local_size_y = 1, local_size_z = 1) in;
struct Pair
{
    uint a;
    uvec2 b;
};
layout(std140, binding = 0) uniform Constants
{
    mat4 m;          // 0..64
    vec3 v;          // 64..76
    float f;         // 76..80
    vec2 list[3];    // 80..128 (std140 stride 16)
    Pair pair;       // 128..144
    layout(row_major) mat3x2 r;  // 144..176
};
layout(std430, binding = 2) buffer Words
{
    uint header[4];  // 0..16
    uint rest[];
};
void main()
{
    header[0] = uint(m[0][0] + v.x + f + list[2].y + r[2][1]) + pair.a + pair.b.y;
    rest[0] = header[1];
}
