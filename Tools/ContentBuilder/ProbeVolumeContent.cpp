/*
 * Fills a ProbeVolume from text fields and bakes its light into a 3D texture. SetProbeVolumeField
 * handles one named field per call and checks the value before storing it, so a refused field
 * leaves the volume unchanged. BakeProbeVolumeContent comes after the fields are set, since bounds
 * mode, size and resolution decide the grid. Both report failure as false with a text in problem.
 */
#include "Tools/ContentBuilder/ProbeVolumeContent.h"
#include <cmath>
#include "Runtime/Foundation/Math/SphericalHarmonicsL2.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Lighting/Probes/ProbeVolume.h"
#include "Runtime/Lighting/Probes/ProbeVolumes.h"
#include "Tools/ContentBuilder/FieldNumbers.h"

bool SetProbeVolumeField(ProbeVolume& volume, const TextField& field, std::string& problem)
{
    struct Whole
    {
        const char* name;
        int32_t ProbeVolume::*value;
        int32_t low, high;
    };
    // Each row ties a field name to the member it sets and its lowest and highest value, so a new
    // whole-number field needs a row here and its name in the message at the end.
    static const Whole kWholes[] = {{"boundsMode", &ProbeVolume::m_BoundingBoxMode, 0, 2},
                                    {"resolutionMode", &ProbeVolume::m_ResolutionMode, 0, 1},
                                    {"refreshMode", &ProbeVolume::m_RefreshMode, 0, 2},
                                    {"cellPlacement", &ProbeVolume::m_ProbePositionMode, 0, 1}};
    double number = 0;
    for (const Whole& whole : kWholes)
        if (field.name == whole.name)
        {
            if (!ReadFieldNumber(field, whole.low, whole.high, number, problem, true))
                return false;
            volume.*whole.value = int32_t(number);
            return true;
        }
    if (field.name == "density")
    {
        if (!ReadFieldNumber(field, 0.01, 1.0, number, problem))
            return false;
        volume.m_ProbeDensity = float(number);
        return true;
    }
    float v[3];
    if (field.name == "resolution")
    {
        if (!ReadFieldNumbers(field, 3, v, problem))
            return false;
        // The test is written as a negated "in range", so NaN, which fails every comparison, is
        // refused too. 2.5 is refused because its floor is 2. All three axes pass before any is
        // stored.
        for (float axis : v)
            if (!(axis >= 1.0f && axis <= float(kProbeVolumeMaximumResolution) && std::floor(axis) == axis))
            {
                problem = "resolution needs three whole numbers from 1 to 32";
                return false;
            }
        volume.m_ResolutionX = int32_t(v[0]);
        volume.m_ResolutionY = int32_t(v[1]);
        volume.m_ResolutionZ = int32_t(v[2]);
        return true;
    }
    if (field.name == "size" || field.name == "origin")
    {
        if (!ReadFieldNumbers(field, 3, v, problem))
            return false;
        // Zero is allowed for a size, and NaN is refused by the negated test; an origin may be
        // negative.
        if (field.name == "size" && !(v[0] >= 0.0f && v[1] >= 0.0f && v[2] >= 0.0f))
        {
            problem = "size needs three numbers from 0";
            return false;
        }
        (field.name == "size" ? volume.m_BoundingBoxSize : volume.m_BoundingBoxOrigin) = Vector3f(v[0], v[1], v[2]);
        return true;
    }
    problem = "a ProbeVolume has no field '" + field.name +
              "' (it takes boundsMode, resolutionMode, refreshMode, cellPlacement, density, resolution, size, origin)";
    return false;
}

bool BakeProbeVolumeContent(ProbeVolume& volume, const LightProbes* probes, const ColorRGBAf& ambient, Texture3D& texture, std::string& problem)
{
    // An infinite x extent counts as no size given.
    if (volume.m_BoundingBoxMode != kProbeVolumeBoundsCustom || std::isinf(volume.m_BoundingBoxSize.x))
    {
        problem = "a ProbeVolume the builder bakes needs boundsMode = 2 and a size (its grid cannot come from renderer bounds here)";
        return false;
    }
    // The player's own update: bounds, matrix and resolution exactly as it computes them.
    UpdateProbeVolume(volume, 0, false);
    texture.SetObjectName(kProbeVolumeTextureName);
    // Needs the resolution that the update above has just computed.
    if (!ConfigureProbeVolumeTexture(texture, volume.resolution))
    {
        problem = "the ProbeVolume's grid of " + std::to_string(volume.resolution[0]) + " x " + std::to_string(volume.resolution[1]) + " x " +
                  std::to_string(volume.resolution[2]) + " cells makes no texture";
        return false;
    }
    // AddAmbient adds to what is there, so the harmonics are cleared first.
    SphericalHarmonicsL2 sh;
    sh.SetZero();
    sh.AddAmbient(ambient);
    if (!BakeProbeVolumeIntoTexture(volume, probes, sh, texture))
    {
        problem = "the ProbeVolume could not be baked";
        return false;
    }
    // The volume refers to the texture by instance ID, set last so that a failed bake leaves the
    // old reference in place.
    volume.m_BakedTextureID = texture.GetInstanceID();
    return true;
}
