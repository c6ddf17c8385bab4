// Where the quality level the player chose is kept between runs: the integer preference
// "VelmoGraphicsQuality". The store sits above the player, so the platform layer installs it.
#pragma once
#include <cstdint>

inline constexpr const char kQualityLevelPreferenceKey[] = "VelmoGraphicsQuality";

struct QualityLevelPreference
{
    int32_t (*read)(const char* key, int32_t defaultValue);
    void (*write)(const char* key, int32_t value);
    // The file the value comes from, for the refusal of a bad one ("" when none).
    const char* (*source)();
};
// Copied; null removes it (the loaded level is then kept and nothing is written).
void SetQualityLevelPreference(const QualityLevelPreference* preference);
const QualityLevelPreference& GetQualityLevelPreference();
