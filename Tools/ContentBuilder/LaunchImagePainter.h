// The launch images the shell shows from launch until the first frame: the board's background with the game's hex
// tile at its centre, one for each device the shell picks a launch image file for.
#pragma once

#include <cstddef>

#include "Runtime/Graphics/Image/ImageReference.h"

// A launch image's file name in the bundle (the name the shell builds for the device, screen, scale and system) and
// its size in pixels: the device's screen in portrait, the only orientation the game's Info.plist supports.
struct LaunchImageFile
{
    const char* name;
    int32_t width, height;
};

constexpr LaunchImageFile kLaunchImageFiles[] = {
    {"LaunchImage-700-568h@2x.png", 640, 1136},           // 568-point phone
    {"LaunchImage-800-667h@2x.png", 750, 1334},           // 667-point phone (also at scale 3, which uses @2x)
    {"LaunchImage-800-Portrait-736h@3x.png", 1242, 2208}, // 736-point phone
    {"LaunchImage-700@2x.png", 640, 960},                 // a phone of any other height at scale 2
    {"LaunchImage-700-Portrait~ipad.png", 768, 1024},     // tablet at scale 1
    {"LaunchImage-700-Portrait@2x~ipad.png", 1536, 2048}, // tablet at scale 2
};
constexpr size_t kLaunchImageFileCount = sizeof(kLaunchImageFiles) / sizeof(kLaunchImageFiles[0]);

// RGB24 over the background colour of the board's camera; the caller frees it.
Image PaintLaunchImage(int32_t width, int32_t height);
// Writes every launch image into the bundle folder; false (reported on standard error) when one cannot be written.
bool WriteLaunchImages(const char* bundleFolder);
