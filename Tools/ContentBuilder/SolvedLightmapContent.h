// A baked lightmap lit by the GI kit (the "bakedLightmaps" field with solve = "gi"): each renderer is one system of
// the kit's precompute (its mesh in world space, its uv1 laid over its rectangle's texel centres), the listed lights
// and the scene's flat ambient as environment light the solve, run until it converges, and each texel takes the
// solve's irradiance there: the environment as the surfaces around let it in and the lights' bounce from the other
// renderers. The lights' direct light is not in it: the player draws it in real time (the lit shader adds it to the
// lightmap's), as it does for the realtime GI's lightmaps. Albedo is the renderer's material's "_Color" (white
// without one).
#pragma once
#include <string>
#include <vector>
#include "Runtime/Foundation/Math/ColorRGBA.h"

struct BakedLightmapRequest;

// Each renderer's rectangle of light, row by row (width x height). False with `error` naming the renderer's object
// (and `errorLine` its entry's line) when the solve cannot take a renderer (no readable mesh with uv1, uv1 without
// area on a triangle that has area, no texel the precompute could make a patch of) or the precompute or the solve
// fails (a ray scene that cannot be made, a solve that does not converge).
bool SolveBakedLightmap(const BakedLightmapRequest& request, const ColorRGBAf& ambient, std::vector<std::vector<ColorRGBAf>>& light,
                        std::string& error, int& errorLine);
