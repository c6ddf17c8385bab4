// The ProbeVolume component of the object form and its bake. The builder bakes a volume directly: its grid (custom
// bounds: size, origin and the object's transform; the resolution from the density or given) is sampled in the scene's
// light probes (their tetrahedra, extrapolated beyond them) and, where the probes give no finite place, in the scene's
// flat ambient light; the cells' harmonics go into a Texture3D the volume names, which the player uses as it is.
#pragma once
#include <string>
#include "Runtime/Foundation/Math/ColorRGBA.h"
#include "Tools/ContentBuilder/ObjectText.h"

class LightProbes;
class ProbeVolume;
class Texture3D;

// Sets the field; false with the problem (without the source and line) otherwise.
bool SetProbeVolumeField(ProbeVolume& volume, const TextField& field, std::string& problem);
// The volume's grid from its fields and transform, baked into texture (made to the grid's shape) and named by the
// volume. False with the problem for bounds other than custom ones with a size (the builder has no renderer bounds) or
// a grid the texture cannot take.
bool BakeProbeVolumeContent(ProbeVolume& volume, const LightProbes* probes, const ColorRGBAf& ambient, Texture3D& texture, std::string& problem);
