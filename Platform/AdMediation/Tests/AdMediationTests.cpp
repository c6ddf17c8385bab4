// The ad-mediation stand-in: loaded state from the settings, shows recorded, the listener told on the next frame.
#include "Platform/AdMediation/AdMediation.h"
#include "Platform/Host/HostKeyValueFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using ad_mediation::AdEvent;

struct Heard
{
    int32_t type;
    AdEvent event;
    bool operator==(const Heard& other) const { return type == other.type && event == other.event; }
};

TEST(AdMediation, AShowIsHeardOnTheNextFrameInTheSdksOrder)
{
    struct Case
    {
        ad_mediation::AdMediationSettings settings;
        int32_t type;
        bool shown;
        std::vector<Heard> heard;
    };
    const std::vector<Case> cases = {
        {{true, true, true, true, ""}, ad_mediation::kInterstitial, true, {{3, AdEvent::kShown}, {3, AdEvent::kClosed}}},
        {{true, true, true, true, ""}, ad_mediation::kRewardedVideo, true, {{128, AdEvent::kShown}, {128, AdEvent::kFinished}, {128, AdEvent::kClosed}}},
        {{true, true, false, true, ""}, ad_mediation::kRewardedVideo, true, {{128, AdEvent::kShown}, {128, AdEvent::kClosed}}},
        {{false, true, true, true, ""}, ad_mediation::kInterstitial, false, {}},
        {{true, false, true, true, ""}, ad_mediation::kRewardedVideo, false, {}},
        {{true, true, true, false, ""}, ad_mediation::kInterstitial, false, {}},
    };
    for (const Case& c : cases)
    {
        ad_mediation::Configure(c.settings);
        std::vector<Heard> heard;
        ad_mediation::SetListener([&](int32_t type, AdEvent event) { heard.push_back({type, event}); });
        EXPECT_EQ(ad_mediation::Show(c.type), c.shown);
        EXPECT_TRUE(heard.empty()) << "never inside the call";
        ad_mediation::DeliverCallbacks();
        EXPECT_EQ(heard, c.heard);
        ad_mediation::DeliverCallbacks();
        EXPECT_EQ(heard.size(), c.heard.size()) << "heard once";
    }
    ad_mediation::Configure({});
}

TEST(AdMediation, BadSettingsAreRefusedAndChangeNothing)
{
    HostKeyValueFile file;
    std::string error;
    ASSERT_TRUE(file.Parse("interstitialLoaded = false\nrewardedVideoLoaded = yes\n", "settings", error));
    ad_mediation::AdMediationSettings settings;
    EXPECT_FALSE(ad_mediation::ReadSettings(file, settings, error));
    EXPECT_NE(error.find("rewardedVideoLoaded"), std::string::npos) << error;
    EXPECT_TRUE(settings.interstitialLoaded) << "nothing taken from a refused file";
}
} // namespace
