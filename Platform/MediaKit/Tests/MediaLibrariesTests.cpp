#include <gtest/gtest.h>
#include <string>
#include "Platform/MediaKit/MediaAsset.h"
#include "Platform/MediaKit/MediaAudioReader.h"
#include "Platform/MediaKit/MediaLibraries.h"
#include "Platform/MediaKit/MediaVideoReader.h"

using namespace MediaKit;

namespace
{
struct Restore
{
    ~Restore() { SetMediaLibraryNamesForTesting({}); }
};
}  // namespace

// Libraries that are missing, or that open but are not FFmpeg's, fail the asset's keys and its readers with an error
// naming them, and nothing is called through an empty table; with the real libraries back, a clip is looked for
// again (a missing file then fails for its own reason).
TEST(MediaLibraries, UnusableLibrariesFailTheLoadWithTheirNameAndTheRealOnesServeAgain)
{
    struct Case
    {
        std::vector<std::string> libraries;
        const char* named;
    };
    const Case cases[] = {
        {{"libavformat-missing.so.59"}, "the media libraries are not available: cannot open libavformat-missing.so.59"},
        {{"libm.so.6"}, "the media libraries are not usable: no function av_dict_get"},
    };
    Restore restore;
    const std::string url = "/nonexistent/media-libraries-clip.mp4";
    for (const Case& c : cases)
    {
        SetMediaLibraryNamesForTesting(c.libraries);
        MediaAsset asset(url);
        asset.LoadValuesForKeys({"tracks"});
        EXPECT_EQ(asset.StatusOfValueForKey("tracks"), kMediaKeyStatusFailed) << c.named;
        EXPECT_NE(asset.LoadError().find(c.named), std::string::npos) << asset.LoadError();

        MediaAssetTrack track;
        track.streamIndex = 0;
        std::string error;
        MediaVideoReader video;
        EXPECT_FALSE(video.Open(asset, track, &error));
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
        MediaAudioReader audio;
        error.clear();
        EXPECT_FALSE(audio.Open(asset, track, &error));
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
    SetMediaLibraryNamesForTesting({});
    std::string error;
    EXPECT_EQ(OpenMediaContainer(url, nullptr, &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find("media libraries"), std::string::npos) << error;
    EXPECT_TRUE(MediaLibrariesLoaded());
}
