// The `asset Avatar` block of the object form (OBJECT-FORMAT.md): a small rig's nodes below the Animator (their paths,
// rest positions and, for a human bone, its name, limits and mass) and the human settings, compiled into the avatar
// constant the Avatar asset stores. A rig that lacks a bone every human needs, or names a node twice, is refused.
#pragma once
#include "Tools/ContentBuilder/AnimationAssetFields.h"

class Avatar;

bool SetAvatarFields(Avatar& avatar, const TextBlock& block, AnimationContentProblem& problem);
