// The texture gallery's cube cells: the direction that looks at point `local` (-0.9..0.9 across the cell) of cube
// face `face` (+x, -x, +y, -y, +z, -z), straight along the face's axis at the cell's centre. No integer %, so that
// OpenGL ES 2 draws the cube too.
vec3 GalleryFaceDirection(int face, vec2 local)
{
    float axisSign = (face - 2 * (face / 2) == 0) ? 1.0 : -1.0;
    if (face < 2)
        return vec3(axisSign, local.y, local.x);
    if (face < 4)
        return vec3(local.x, axisSign, local.y);
    return vec3(local.x, local.y, axisSign);
}
