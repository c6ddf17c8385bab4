// The engine's scene work for the VR splash (game objects, picture, input, first-scene load, clock).
#pragma once

void InstallCameraVRSplashHooks();
