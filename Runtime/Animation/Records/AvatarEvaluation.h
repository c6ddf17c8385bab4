// The steps an avatar evaluation applies the frame's output through: root motion corrected so the point between the
// feet does not slide, the avatar transform advanced, the human pose retargeted with planted feet limited in speed,
// hints and the human IK, and the human skeleton's result carried into the avatar's skeleton pose. Every step does
// nothing for an avatar without a human.
#pragma once

#include "Runtime/Animation/Records/AvatarRecords.h"

namespace movrel
{
void AvatarRootStep(const AvatarConstant& constant, const AvatarInput& input, AvatarMemory& memory,
                    AvatarWorkspace& workspace, AvatarOutput& output);
void AvatarTransformStep(const AvatarConstant& constant, const AvatarInput& input, const AvatarOutput& output,
                         AvatarMemory& memory);
void AvatarHumanStep(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output,
                     AvatarMemory& memory, AvatarWorkspace& workspace, bool useSecondPose);
// foot: 1 left, 0 right.
void AvatarFeetStep(int foot, const AvatarConstant& constant, const AvatarInput& input, AvatarMemory& memory,
                    AvatarWorkspace& workspace, AvatarOutput& output);
void AvatarGoalStep(const AvatarConstant& constant, AvatarOutput& output, AvatarMemory& memory,
                    AvatarWorkspace& workspace, bool force);
void AvatarSkeletonStep(const AvatarConstant& constant, AvatarOutput& output, AvatarMemory& memory,
                        AvatarWorkspace& workspace);
} // namespace movrel
