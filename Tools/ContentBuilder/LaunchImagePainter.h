// The launch image the shell shows from launch until the first frame: the board's background with the game's hex
// tile at its centre, painted for the host's default screen (a 667-point phone at scale 2).
#pragma once

#include "Runtime/Graphics/Image/ImageReference.h"

// The launch image's file name in the bundle and its size in pixels.
constexpr const char* kLaunchImageFileName = "LaunchImage-800-667h@2x.png";
constexpr int32_t kLaunchImageWidth = 750;
constexpr int32_t kLaunchImageHeight = 1334;

// RGB24 over the background colour of the board's camera; the caller frees it.
Image PaintLaunchImage(int32_t width, int32_t height);
// Writes the launch image into the bundle folder; false (reported on standard error) when it cannot be written.
bool WriteLaunchImage(const char* bundleFolder);
