// The texture gallery's pictures (TextureGalleryColours.h) written as the PNGs of Content/Tests/Textures:
// "gallery_cube_<face>.png", "gallery_cubearray_<6 cube + face>.png", "gallery_array_<slice>.png", "gallery_volume_<slice>.png", "gallery_pvrtc.png" and "gallery_astc.png".
#pragma once

// False (reported on standard error) when a file cannot be written.
bool WriteTextureGalleryPNGs(const char* folder);
