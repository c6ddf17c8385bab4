/*
 * Builds transaction, custom and scene events and posts them if analytics is enabled. Only custom
 * events from the caller pass the size limits and the hourly quota; the others, including the
 * quota's own notices, go straight to Post.
 */
#include "Runtime/Analytics/VelmoAnalytics.h"
#include <sys/random.h>
#include "Runtime/Analytics/CloudClock.h"

namespace VelmoEngine::Analytics
{
uint64_t GenerateTransactionId()
{
    uint64_t value = 0;
    while (value == 0)
    {
        if (getrandom(&value, sizeof(value), 0) != static_cast<ssize_t>(sizeof(value)))
            value = CloudWebService::CloudWallMilliseconds();
        // Clears the top bit so the id also fits a signed 64-bit integer. This comes before the
        // loop's test: a draw with only that bit set becomes 0 and is drawn again.
        value &= 0x7FFFFFFFFFFFFFFFull;
    }
    return value;
}

void VelmoAnalytics::Release()
{
    // fetch_sub returns the count before the subtraction, so exactly one caller sees 1 and
    // deletes.
    if (m_RefCount.fetch_sub(1) == 1)
        delete this;
}

AnalyticsSendResult VelmoAnalytics::SendTransactionEvent(const core::string& productId, const core::string& currency,
                                                         const core::string& receiptData, const core::string& signature,
                                                         bool iapService, double amount)
{
    if (!IsEnabled())
        return kAnalyticsServiceDisabled;
    // Receipt and signature may be empty; only product and currency are required.
    if (productId.empty() || currency.empty())
        return kAnalyticsMissingRequiredValue;
    TransactionEvent event(productId, currency, receiptData, signature, GenerateTransactionId(), iapService, amount);
    Post(event);
    return kAnalyticsSent;
}

AnalyticsSendResult VelmoAnalytics::SendCustomEventName(const core::string& name)
{
    if (!IsEnabled())
        return kAnalyticsServiceDisabled;
    UserCustomEvent event(name);
    return SendCustomEvent(event);
}

AnalyticsSendResult VelmoAnalytics::SendCustomEvent(UserCustomEvent& event)
{
    if (!IsEnabled())
        return kAnalyticsServiceDisabled;
    const AnalyticsSendResult check = CheckCustomEvent(event);
    if (check != kAnalyticsSent)
        return check;
    Post(event);
    return kAnalyticsSent;
}

AnalyticsSendResult VelmoAnalytics::CheckCustomEvent(const UserCustomEvent& event)
{
    if (event.NameLength() > m_Config.max_name_size)
        return kAnalyticsTooLong;
    if (event.ItemCount() > m_Config.max_num_of_items)
        return kAnalyticsTooManyParameters;
    if (event.TotalSize() > m_Config.max_total_items_size)
        return kAnalyticsTooLong;
    // Comes last because it uses up a place: an event refused for its size costs no quota. Values
    // equal to a limit still pass.
    if (!ConsumeHourlyQuota(m_Config.max_event_per_hour))
        return kAnalyticsHourlyQuotaReached;
    return kAnalyticsSent;
}

bool VelmoAnalytics::ConsumeHourlyQuota(uint32_t limit)
{
    const uint64_t now = CloudWebService::CloudWallMilliseconds();
    // Unsigned 64-bit: a window start ahead of now (the clock went back) reads as long past and opens a new window.
    const uint64_t elapsed = now - m_Quota.customEventTime;
    if (elapsed < kQuotaWindowMs)
    {
        // Widened to 64 bits so that a full counter cannot wrap to 0 and pass. With a limit of 3,
        // the fourth event gives 4 and is refused, and the stored count stays 3.
        const uint64_t next = static_cast<uint64_t>(m_Quota.customEventCount) + 1;
        if (next <= limit)
        {
            m_Quota.customEventCount = static_cast<uint32_t>(next);
            return true;
        }
        // Only the first refusal in a window sends the notice. Post skips the quota, so the notice
        // cannot be refused itself.
        if (m_DroppedCustomEvents == 0)
        {
            UserCustomEvent reached(core::string("velmo.customLimitReached"));
            reached.AddUInt32("limit", limit);
            reached.AddUInt64("limit_reached_in_msec", elapsed);
            reached.AddUInt64("time_remaining_in_msec", kQuotaWindowMs - elapsed);
            Post(reached);
        }
        ++m_DroppedCustomEvents;
        return false;
    }
    // Reports the losses before the event that opened the new window, which the caller posts after
    // this returns.
    if (m_DroppedCustomEvents != 0)
    {
        UserCustomEvent resumed(core::string("velmo.customLimitResumed"));
        resumed.AddUInt32("dropped_events", m_DroppedCustomEvents);
        Post(resumed);
        m_DroppedCustomEvents = 0;
    }
    m_Quota.customEventTime = now;
    // The event that opens the window is counted as its first.
    m_Quota.customEventCount = 1;
    return true;
}

void VelmoAnalytics::OnSceneLoaded(const core::string& sceneName, int32_t buildIndex, uint32_t totalLevels)
{
    // Scenes with a negative index or no name are not reported.
    if (!IsEnabled() || buildIndex < 0 || sceneName.empty())
        return;
    UserCustomEvent event(core::string("velmo.sceneLoad"));
    event.AddString("level_name", sceneName);
    event.AddInt32("level_num", buildIndex);
    event.AddUInt32("total_levels", totalLevels);
    Post(event);
}
} // namespace VelmoEngine::Analytics
