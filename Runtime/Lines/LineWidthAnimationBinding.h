// The animation binding of line and trail renderers: clips animate a renderer's width multiplier through the float
// property "m_Parameters.widthMultiplier", which lives in the shared parameters record rather than in a field of the
// renderer. Each class offers its own binding (kind 29 for lines, 30 for trails) to the animation system when its
// class starts, and again whenever the animation slot changes.
#pragma once
#include <cstdint>

enum : int32_t
{
    kLineRendererAnimationBindingKind = 29,
    kTrailRendererAnimationBindingKind = 30
};

void InstallLineRendererWidthBinding();
void ReleaseLineRendererWidthBinding();
void InstallTrailRendererWidthBinding();
void ReleaseTrailRendererWidthBinding();
