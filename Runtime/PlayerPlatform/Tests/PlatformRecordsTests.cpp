#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/PlayerPlatform/AdsIdHandler.h"
#include "Runtime/PlayerPlatform/ApplicationInfo.h"
#include "Runtime/PlayerPlatform/ApplicationInfoRecord.h"

namespace
{
int s_Fetches = 0;

void FetchFromFakeDevice(AdsIdHandler& handler)
{
    ++s_Fetches;
    handler.StoreAnswer(("6D92078A-8246-4BA4-AE5B-76104861E7D" + std::to_string(s_Fetches)).c_str(), true);
}

class RecordingListener : public IAdsIdListener
{
public:
    explicit RecordingListener(AdsIdHandler& handler) : m_Handler(handler) {}
    void AdsIdReceived(const core::string& identifier, bool trackingEnabled, const core::string& error) override
    {
        answers.push_back(std::string(identifier.c_str()) + (trackingEnabled ? " on" : " off") + "|" + error.c_str());
        waitingWhenTold.push_back(m_Handler.WaitingCount());
        if (nested != nullptr)
        {
            IAdsIdListener* inner = nested;
            nested = nullptr;
            m_Handler.RequestAdsId(inner);
        }
    }
    std::vector<std::string> answers;
    std::vector<uint64_t> waitingWhenTold;
    IAdsIdListener* nested = nullptr;

private:
    AdsIdHandler& m_Handler;
};

struct FetchScope
{
    explicit FetchScope(AdsIdFetchFunction fetch)
    {
        s_Fetches = 0;
        SetPlatformAdsIdFetch(fetch);
    }
    ~FetchScope() { SetPlatformAdsIdFetch(nullptr); }
};
}  // namespace

TEST(AdsIdHandler, AListenerIsToldOnceBeforeTheRequestReturnsAndNothingWaitsAfterwards)
{
    FetchScope scope(&FetchFromFakeDevice);
    AdsIdHandler handler;
    RecordingListener listener(handler);
    handler.RequestAdsId(&listener);
    EXPECT_EQ(listener.answers, std::vector<std::string>{"6D92078A-8246-4BA4-AE5B-76104861E7D1 on|"});
    EXPECT_EQ(handler.WaitingCount(), 0u);
    // Every request fetches anew.
    handler.RequestAdsId(&listener);
    ASSERT_EQ(listener.answers.size(), 2u);
    EXPECT_EQ(listener.answers[1], "6D92078A-8246-4BA4-AE5B-76104861E7D2 on|");
    EXPECT_EQ(s_Fetches, 2);
}

TEST(AdsIdHandler, WithoutAnAdvertisingServiceTheAnswerIsEmptyAndTrackingOff)
{
    FetchScope scope(nullptr);
    AdsIdHandler handler;
    handler.StoreAnswer("stale", true);
    RecordingListener listener(handler);
    handler.RequestAdsId(&listener);
    EXPECT_EQ(listener.answers, std::vector<std::string>{" off|"});
}

TEST(AdsIdHandler, AListenerRequestingFromItsCallbackIsServedAndNothingIsFreedTwice)
{
    FetchScope scope(&FetchFromFakeDevice);
    AdsIdHandler handler;
    RecordingListener outer(handler);
    RecordingListener inner(handler);
    RecordingListener later(handler);
    outer.nested = &inner;
    handler.RequestAdsId(&outer);
    EXPECT_EQ(outer.answers.size(), 1u);
    ASSERT_EQ(inner.answers.size(), 1u);
    EXPECT_EQ(inner.answers[0], "6D92078A-8246-4BA4-AE5B-76104861E7D2 on|");
    // The outer walk had taken its list off the handler before telling anyone.
    EXPECT_EQ(outer.waitingWhenTold, std::vector<uint64_t>{0});
    EXPECT_EQ(handler.WaitingCount(), 0u);
    handler.RequestAdsId(&later);
    EXPECT_EQ(later.answers.size(), 1u);
    EXPECT_EQ(outer.answers.size(), 1u);
    EXPECT_EQ(inner.answers.size(), 1u);
}

TEST(PlatformRecords, LiveFromTheRuntimeInitialisationToTheCleanUpAndTheRecordStartsEmpty)
{
    EXPECT_EQ(AdsIdHandlerInstance(), nullptr);
    EXPECT_EQ(ApplicationInfoInstance(), nullptr);
    RegisterRuntimeInitializeAndCleanup::InitializeAll();
    ASSERT_NE(AdsIdHandlerInstance(), nullptr);
    ApplicationInfo* record = ApplicationInfoInstance();
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->bundleIdentifier.empty());
    EXPECT_TRUE(record->version.empty());
    EXPECT_TRUE(record->installStore.empty());
    EXPECT_EQ(record->distributionKind, 0);
    EXPECT_EQ(AdsIdHandlerInstance()->WaitingCount(), 0u);
    RegisterRuntimeInitializeAndCleanup::CleanupAll();
    EXPECT_EQ(AdsIdHandlerInstance(), nullptr);
    EXPECT_EQ(ApplicationInfoInstance(), nullptr);
}

TEST(PlatformRecords, TheQueriesFillTheRecordAndAnEmptyInstallStoreIsAskedAgain)
{
    RegisterRuntimeInitializeAndCleanup::InitializeAll();
    ApplicationInfo* record = ApplicationInfoInstance();
    ASSERT_NE(record, nullptr);
    // No bundle: no facts, no profile, so a store build by the profile rule.
    SetApplicationBundlePath(nullptr);
    EXPECT_STREQ(BundleIdentifier(), "");
    EXPECT_TRUE(record->bundleIdentifier.empty());
    EXPECT_EQ(DistributionTypeOf(), kDistributionStore);
    EXPECT_EQ(record->distributionKind, kDistributionStore);
    EXPECT_STREQ(InstallStoreName(), "Apple Store");
    EXPECT_STREQ(record->installStore.c_str(), "Apple Store");
    RegisterRuntimeInitializeAndCleanup::CleanupAll();
}
