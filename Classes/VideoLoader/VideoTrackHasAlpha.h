// Whether a video track carries alpha: only ProRes 4444 ('ap4h') whose first format description declares depth 32.
#pragma once
#include "Platform/MediaKit/MediaAsset.h"

bool VideoTrackHasAlpha(const MediaKit::MediaAssetTrack& track);
