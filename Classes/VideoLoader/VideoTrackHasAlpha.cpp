/*
 * Looks at the first format description only; a track without descriptions, or without a depth
 * extension, counts as having no alpha.
 */
#include "Classes/VideoLoader/VideoTrackHasAlpha.h"

bool VideoTrackHasAlpha(const MediaKit::MediaAssetTrack& track)
{
    if (track.formatDescriptions.empty())
        return false;
    const MediaKit::MediaFormatDescription& first = track.formatDescriptions[0];
    if (!first.hasDepthExtension)
        return false;
    if (first.mediaSubType != MediaKit::MediaFourCC('a', 'p', '4', 'h'))
        return false;
    return first.depth == 32;
}
