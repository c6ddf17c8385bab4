// The camera's depth-normals texture for opaque surfaces: the view-space normal in red and green (a stereographic
// projection, so a normal facing the camera reads 0.5, 0.5) and the window depth split over blue and alpha (blue the
// coarse 1/255 steps, alpha the remainder), so that an 8-bit target keeps 16 bits of depth.
#ifdef VERTEX
#version 300 es
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
uniform highp mat4 velmo_ObjectToWorld;
uniform highp mat4 velmo_WorldToObject;
uniform highp mat4 velmo_MatrixV;
uniform highp mat4 velmo_MatrixVP;
out mediump vec3 viewNormal;
void main()
{
    highp vec4 world = velmo_ObjectToWorld * in_POSITION0;
    mediump vec3 worldNormal = (vec4(in_NORMAL0, 0.0) * velmo_WorldToObject).xyz;
    // The view matrix looks down -z: a normal towards the camera has +z in view space.
    viewNormal = (velmo_MatrixV * vec4(worldNormal, 0.0)).xyz;
    gl_Position = velmo_MatrixVP * world;
}
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
in mediump vec3 viewNormal;
out lowp vec4 fragColor;
void main()
{
    vec3 n = normalize(viewNormal);
    // Double-sided: the side seen is the one facing the camera.
    if (n.z < 0.0)
        n = -n;
    vec2 encoded = n.xy / (n.z + 1.0) * 0.5 + 0.5;
    float depth = clamp(gl_FragCoord.z, 0.0, 1.0);
#ifdef VELMO_REVERSED_Z
    // The Metal device's depth range is reversed: its fragments' depth is 1 - depth.
    depth = 1.0 - depth;
#endif
    float coarse = floor(depth * 255.0) / 255.0;
    fragColor = vec4(encoded, coarse, (depth - coarse) * 255.0);
}
#endif
