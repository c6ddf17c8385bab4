/*
 * Reads a scene's settings lines into a BundleSettings and lays them over the global managers.
 * ReadBundleSettings gives ReadSettingsLines a callback that checks and stores one key at a time.
 * ApplyBundleSettings then writes just the values that were set: a negative number marks an unset
 * one and leaves the manager's value alone. A new key thus needs a field that starts at -1, a
 * branch in the callback and a guarded write in the apply step.
 */
#include "Tools/ContentBuilder/BundleSettings.h"
#include <algorithm>
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Serialize/BuildSettings.h"
#include "Tools/ContentBuilder/SettingsLines.h"

namespace
{
// Accepts a number only if it takes up the whole text: "4x" converts to 4 but uses one of two
// characters, so it is refused. Text without a number, or a number too large for an int, makes
// stoi throw; that also gives false and leaves `out` as it was.
bool Whole(const std::string& value, int& out)
{
    size_t used = 0;
    try
    {
        out = std::stoi(value, &used);
    }
    catch (...)
    {
        return false;
    }
    return used == value.size();
}
}  // namespace

bool ReadBundleSettings(const std::string& path, BundleSettings& settings, std::string& error)
{
    // The branches store a value before they judge it, so after a false return the settings may
    // hold a refused one and should be dropped. "yes" for useHDR, for instance, stores 0 and
    // returns false.
    return ReadSettingsLines(
        path,
        [&](const std::string& key, const std::string& value, std::string& message) {
            int whole = 0;
            if (key == "useHDR")
            {
                settings.useHDR = value == "true" ? 1 : 0;
                return value == "true" || value == "false";
            }
            if (key == "realtimeReflectionProbes")
            {
                settings.realtimeReflectionProbes = value == "true" ? 1 : 0;
                return value == "true" || value == "false";
            }
            if (key == "useCascadedShadowMaps")
            {
                settings.useCascadedShadowMaps = value == "true" ? 1 : 0;
                return value == "true" || value == "false";
            }
            if (key == "enableLPPV")
            {
                settings.enableLPPV = value == "true" ? 1 : 0;
                return value == "true" || value == "false";
            }
            if (key == "disableDepthAndStencilBuffers")
            {
                settings.disableDepthAndStencilBuffers = value == "true" ? 1 : 0;
                return value == "true" || value == "false";
            }
            if (key == "shadowCascades")
            {
                // Whole has to run first, as it fills the number the range test reads. "3" is a
                // whole number but no valid cascade count, so the line is refused.
                const bool read = Whole(value, whole) && (whole == 1 || whole == 2 || whole == 4);
                settings.shadowCascades = whole;
                return read;
            }
            if (key == "shadowProjection")
            {
                const bool read = Whole(value, whole) && (whole == 0 || whole == 1);
                settings.shadowProjection = whole;
                return read;
            }
            if (key == "shadows")
            {
                const bool read = Whole(value, whole) && whole >= 0 && whole <= 2;
                settings.shadows = whole;
                return read;
            }
            if (key == "realtimeGICPUUsage")
            {
                const bool read = Whole(value, whole) && whole >= 0 && whole <= 100;
                settings.realtimeGICPUUsage = whole;
                return read;
            }
            if (key == "hdrMode")
            {
                const bool read = Whole(value, whole) && whole >= 0 && whole <= 2;
                settings.hdrMode = whole;
                return read;
            }
            if (key == "antiAliasing")
            {
                const bool read = Whole(value, whole) && (whole == 0 || whole == 1 || whole == 2 || whole == 4 || whole == 8);
                settings.antiAliasing = whole;
                return read;
            }
            if (key == "enabledVRDevices")
            {
                // A later line with this key replaces the list rather than adding to it.
                settings.enabledVRDevices.clear();
                size_t start = 0;
                while (start <= value.size())
                {
                    // Without a further comma, find gives npos and min turns it into the text's
                    // end. For "testhmd, cardboard" (18 characters) the first name ends at 7 and
                    // the second runs from 8 to 18; start then becomes 19 and the loop ends.
                    const size_t comma = std::min(value.find(',', start), value.size());
                    std::string name = value.substr(start, comma - start);
                    // A name of blanks only is emptied here; the next line then finds npos, and
                    // npos + 1 wraps to 0, so it erases nothing more and the name is skipped.
                    name.erase(0, name.find_first_not_of(" \t"));
                    name.erase(name.find_last_not_of(" \t") + 1);
                    if (!name.empty())
                        settings.enabledVRDevices.push_back(name);
                    start = comma + 1;
                }
                // A value with no names, such as "," alone, is refused.
                return !settings.enabledVRDevices.empty();
            }
            if (key == "vrSplashScreen")
            {
                settings.vrSplashScreen = value;
                // With position 0, rfind tests the start of the text only. The prefix has 9
                // characters, so a longer value has a texture name after it.
                return value.rfind("Textures/", 0) == 0 && value.size() > 9;
            }
            // Only an unknown key sets the message; a bad value returns false with the message
            // untouched. The list in the text is written by hand and must follow the branches
            // above.
            message = "unknown key \"" + key + "\" (the settings know useHDR, hdrMode, realtimeGICPUUsage, useCascadedShadowMaps, enableLPPV, antiAliasing, realtimeReflectionProbes, shadows, shadowCascades, shadowProjection, enabledVRDevices, vrSplashScreen, disableDepthAndStencilBuffers)";
            return false;
        },
        error);
}

// Any manager may be null and is then skipped, so a caller passes just those it has.
void ApplyBundleSettings(const BundleSettings& settings, GraphicsSettings* graphics, QualitySettings* quality, BuildSettings* build,
                         PlayerSettings* player)
{
    if (player != nullptr && settings.disableDepthAndStencilBuffers >= 0)
        player->m_DisableDepthAndStencilBuffers = settings.disableDepthAndStencilBuffers == 1;
    // Names are appended to those the build already has, so applying the same settings twice would
    // list each device twice.
    if (build != nullptr)
        for (const std::string& name : settings.enabledVRDevices)
            build->enabledVRDevices.push_back(core::string(name.c_str()));
    // Every tier gets the same values, whichever one the player picks later.
    if (graphics != nullptr)
        for (int tier = 0; tier < GraphicsSettings::kTierCount; ++tier)
        {
            if (settings.useHDR >= 0)
                graphics->GetTierSettings(tier).useHDR = settings.useHDR == 1;
            if (settings.hdrMode >= 0)
                graphics->GetTierSettings(tier).hdrMode = settings.hdrMode;
            if (settings.useCascadedShadowMaps >= 0)
                graphics->GetTierSettings(tier).useCascadedShadowMaps = settings.useCascadedShadowMaps == 1;
            if (settings.realtimeGICPUUsage >= 0)
                graphics->GetTierSettings(tier).realtimeGICPUUsage = settings.realtimeGICPUUsage;
            if (settings.enableLPPV >= 0)
                graphics->GetTierSettings(tier).enableLPPV = settings.enableLPPV == 1;
        }
    // Leaves before the step below can add a level, so a manager stays as it is when no quality
    // value is set. A new quality setting must be added to this test too, or it would be ignored
    // when it is the only one set.
    if (quality == nullptr || (settings.antiAliasing < 0 && settings.realtimeReflectionProbes < 0 && settings.shadows < 0 && settings.shadowCascades < 0 &&
                               settings.shadowProjection < 0))
        return;
    // A manager made without its defaults holds no level: the player would use a default one, unchanged.
    if (quality->m_QualitySettings.empty())
        quality->m_QualitySettings.push_back(QualitySetting());
    // Runs after the empty list has been given a level, so there is at least one to change.
    for (QualitySetting& level : quality->m_QualitySettings)
    {
        if (settings.antiAliasing >= 0)
            level.antiAliasing = settings.antiAliasing;
        if (settings.realtimeReflectionProbes >= 0)
            level.realtimeReflectionProbes = settings.realtimeReflectionProbes == 1;
        if (settings.shadowCascades >= 0)
            level.shadowCascades = settings.shadowCascades;
        if (settings.shadows >= 0)
            level.shadows = settings.shadows;
        if (settings.shadowProjection >= 0)
            level.shadowProjection = settings.shadowProjection;
    }
}
