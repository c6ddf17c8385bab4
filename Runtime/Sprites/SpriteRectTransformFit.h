// The sprite module's answer to a rect transform fitting itself to its sprite renderer.
#pragma once

void InstallSpriteRectTransformFit();
void RemoveSpriteRectTransformFit();
