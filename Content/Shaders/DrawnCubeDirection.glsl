// For the fragment stage (included by the shaders that read a cube the device drew, before the pieces that read one,
// LocalLightShadow.glsl).
#ifndef VELMO_DRAWN_CUBE_DIRECTION
#define VELMO_DRAWN_CUBE_DIRECTION
// The direction to read a cube the device drew at: the Metal device draws a cube's faces with their rows the other
// way from OpenGL ES's (its rows start at the top and it draws no render texture flipped), so the texel lies at the
// direction mirrored along the face's rows: y on the side faces, z on the top and bottom ones.
highp vec3 DrawnCubeDirection(highp vec3 d)
{
#ifdef VELMO_UV_STARTS_AT_TOP
    if (abs(d.y) >= abs(d.x) && abs(d.y) >= abs(d.z))
        d.z = -d.z;
    else
        d.y = -d.y;
#endif
    return d;
}
#endif
