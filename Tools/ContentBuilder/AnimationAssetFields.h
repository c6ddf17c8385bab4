// The animation assets of the object form (OBJECT-FORMAT.md): sampled curves as clips and clip components take them,
// `asset AnimationClip`, `asset AvatarMask`, `asset AnimatorController` and `asset Avatar` blocks, read from their
// fields and checked.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "Tools/ContentBuilder/ObjectText.h"

class AnimationClip;
class AnimatorController;
class AvatarMask;
class Object;
struct SampledCurves;

// What went wrong and on which line.
struct AnimationContentProblem
{
    int line = 0;
    std::string what;
};

// The object a reference value names; null with the problem said otherwise.
using AnimationReferenceResolver = std::function<Object*(const TextValue& value, AnimationContentProblem& problem)>;

// `curves = [{ path, property, frames }, ...]` into the curves' paths, attributes and frame-major samples.
bool ReadSampledCurves(const TextField& field, SampledCurves& curves, AnimationContentProblem& problem);

// Whether the class is one of the animation assets the form makes.
bool IsAnimationAssetClass(const std::string& className);
// A new asset of that class (registered, not stored), or null.
Object* ProduceAnimationAsset(const std::string& className);
// Sets every field of the block on the asset (a controller is compiled from all of them at once).
bool SetAnimationAssetFields(Object& asset, const TextBlock& block, const AnimationReferenceResolver& resolve,
                             AnimationContentProblem& problem);
