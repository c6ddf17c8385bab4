// The global settings a bundle is built with for its first scene: "<scene>.settings" beside the scene's text
// ("key = value" lines, '#' comments) sets the graphics tiers' and the quality levels' values a test scene needs.
// Keys: "useHDR" (true/false, every tier), "hdrMode" (0..2, every tier), "useCascadedShadowMaps" (true/false, every
// tier), "realtimeGICPUUsage" (0..100, the GI solver's share of the cores, every tier), "antiAliasing" (0, 1, 2, 4 or 8, every quality level), "realtimeReflectionProbes" (true/false, every quality
// level), "shadows" (0 none, 1 hard only, 2 hard and soft, every quality level), "shadowCascades" (1, 2 or 4, every
// quality level), "shadowProjection" (0 close fit, 1 stable fit, every quality level), "enabledVRDevices" (comma-separated device names the build enables, "testhmd, cardboard"),
// "vrSplashScreen" (a texture of the bundle, "Textures/<name>": the player settings' VR splash picture),
// "disableDepthAndStencilBuffers" (true/false, the player settings': the main surface gets no depth or stencil buffer,
// for content none of whose draws writes depth or uses the stencil). A bundle without the file keeps the managers'
// defaults.
#pragma once
#include <string>
#include <vector>

class BuildSettings;
class GraphicsSettings;
class PlayerSettings;
class QualitySettings;

struct BundleSettings
{
    int useHDR = -1;  // -1: unset
    int hdrMode = -1;
    int antiAliasing = -1;
    int realtimeReflectionProbes = -1;
    int useCascadedShadowMaps = -1;
    int shadows = -1;
    int shadowCascades = -1;
    int shadowProjection = -1;
    int realtimeGICPUUsage = -1;
    int enableLPPV = -1;
    int disableDepthAndStencilBuffers = -1;
    std::vector<std::string> enabledVRDevices;
    std::string vrSplashScreen;  // empty: none
};

// False with the file, line and text in error for a line it cannot read or an unknown key; a missing file is
// no settings.
bool ReadBundleSettings(const std::string& path, BundleSettings& settings, std::string& error);
void ApplyBundleSettings(const BundleSettings& settings, GraphicsSettings* graphics, QualitySettings* quality, BuildSettings* build = nullptr,
                         PlayerSettings* player = nullptr);
