/*
 * Checks when a video track counts as having alpha. The first test builds track descriptions by
 * hand to vary codec, depth and order separately. The second writes short clips, loads them as
 * assets and judges the tracks that come back, so the declared depth has to survive the trip
 * through a file.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include "Classes/VideoLoader/VideoTrackHasAlpha.h"
#include "Runtime/Foundation/Utilities/Tests/ScratchDirectory.h"
#include "Tools/MediaWriter/TestClipWriter.h"

using namespace MediaKit;

namespace
{
// The presence flag and the depth are set separately, so a description can lack the extension
// altogether.
MediaFormatDescription Description(uint32_t subtype, bool depthExtension, int depth)
{
    MediaFormatDescription description;
    description.mediaSubType = subtype;
    description.hasDepthExtension = depthExtension;
    description.depth = depth;
    return description;
}

TEST(VideoTrackAlphaTest, OnlyTheFirstDescriptionOfProRes4444AtDepth32HasAlpha)
{
    const uint32_t prores = MediaFourCC('a', 'p', '4', 'h');
    const uint32_t avc = MediaFourCC('a', 'v', 'c', '1');
    struct Case
    {
        const char* name;
        std::vector<MediaFormatDescription> descriptions;
        bool alpha;
    };
    // Alpha needs ProRes 4444, a depth extension and a depth of 32, all in the first description.
    // Each failing case breaks one of these; in the last, a second description that would pass is
    // ignored.
    Case cases[] = {
        {"no descriptions", {}, false},
        {"ProRes 4444 without depth", {Description(prores, false, 0)}, false},
        {"ProRes 4444 depth 24", {Description(prores, true, 24)}, false},
        {"ProRes 4444 depth 32", {Description(prores, true, 32)}, true},
        {"H.264 depth 32", {Description(avc, true, 32)}, false},
        {"only the second passes", {Description(avc, true, 24), Description(prores, true, 32)}, false},
    };
    for (const Case& c : cases)
    {
        MediaAssetTrack track;
        track.formatDescriptions = c.descriptions;
        EXPECT_EQ(VideoTrackHasAlpha(track), c.alpha) << c.name;
    }
}

TEST(VideoTrackAlphaTest, TheWritersTracksAreJudgedByTheirDeclaredDepth)
{
    ScratchDirectory dir;
    struct Case
    {
        const char* name;
        MediaWriter::VideoCodec codec;
        int depth;
        bool alpha;
    };
    // Depth 32 alone is not enough: the H.264 clip declares it as well and still has no alpha.
    for (Case c : {Case{"prores-32.mov", MediaWriter::VideoCodec::kProRes4444, 32, true},
                   Case{"prores-24.mov", MediaWriter::VideoCodec::kProRes4444, 24, false},
                   Case{"h264-32.mov", MediaWriter::VideoCodec::kH264, 32, false}})
    {
        MediaWriter::ClipOptions options;
        options.codec = c.codec;
        options.quickTimeContainer = true;
        // Two frames will do, as only the track's description is examined.
        options.frameCount = 2;
        options.withAudio = false;
        options.declaredDepth = c.depth;
        std::string path = (dir / c.name).c_str();
        std::string error;
        ASSERT_TRUE(MediaWriter::WriteTestClip(path, options, &error)) << c.name << ": " << error;
        MediaAsset asset(path);
        asset.LoadValuesForKeys({"tracks"});
        auto video = asset.TracksWithMediaType(MediaType::kVideo);
        ASSERT_EQ(video.size(), 1u) << c.name << ": " << asset.LoadError();
        // Checked separately, so a depth lost in writing or loading is not mistaken for a wrong
        // alpha verdict.
        EXPECT_EQ(video[0]->formatDescriptions[0].depth, c.depth) << c.name;
        EXPECT_EQ(VideoTrackHasAlpha(*video[0]), c.alpha) << c.name;
    }
}
}  // namespace
