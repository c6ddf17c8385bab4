// A player item: an asset seen through a composition scaled in time by 1/M (composition time x M = clip time),
// with its status, enabled tracks, BGRA video output, audio mix and end and stall notifications.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "Platform/MediaKit/MediaAsset.h"
#include "Platform/MediaKit/MediaAudioTap.h"
#include "Platform/MediaKit/MediaPixelBuffer.h"
#include "Platform/MediaKit/MediaTime.h"
#include "Platform/MediaKit/MediaVideoReader.h"

namespace MediaKit
{
enum MediaPlayerItemStatus
{
    kMediaPlayerItemStatusUnknown = 0,
    kMediaPlayerItemStatusReadyToPlay = 1,
    kMediaPlayerItemStatusFailed = 2,
};

class MediaPlayerItem
{
public:
    explicit MediaPlayerItem(std::shared_ptr<MediaAsset> asset);

    MediaAsset& Asset() { return *m_Asset; }
    const std::shared_ptr<MediaAsset>& AssetRef() const { return m_Asset; }
    MediaPlayerItemStatus Status() const { return m_Status; }
    const std::string& ErrorDescription() const { return m_Error; }
    // Observed with the initial value: the observer runs at once, and again when the status changes.
    void SetStatusObserver(std::function<void()> observer);
    // Opens the first video track for reading; the status becomes ready to play or failed (and is observed).
    void ResolveStatus();

    // The composition's time scaling: clip duration / M is the item's duration.
    void ScaleTimeRange(double clipSeconds);
    double CompositionSeconds() const { return m_CompositionSeconds; }
    int32_t Multiplier() const { return m_Multiplier; }
    void SetMultiplier(int32_t multiplier) { m_Multiplier = multiplier > 0 ? multiplier : 1; }
    MediaTime Duration() const { return MediaTimeMakeWithSeconds(m_CompositionSeconds, 600000); }

    // Enabled flags per asset track (all enabled at first).
    void SetTrackEnabled(const MediaAssetTrack& track, bool enabled);
    bool IsTrackEnabled(const MediaAssetTrack& track) const;

    // The BGRA output; times are item (composition) times.
    // False, with no output, when the platform refused one.
    bool AddOutput();
    void RemoveOutput() { m_HasOutput = false; }
    bool HasOutput() const { return m_HasOutput; }
    bool HasNewPixelBufferForItemTime(MediaTime itemTime);
    MediaPixelBufferRef CopyPixelBufferForItemTime(MediaTime itemTime);
    // The last item time asked of the output (for tests of the time conversion).
    MediaTime LastOutputRequestTime() const { return m_LastOutputRequest; }

    void SetAudioMix(std::shared_ptr<MediaAudioMix> mix) { m_AudioMix = std::move(mix); }
    const std::shared_ptr<MediaAudioMix>& AudioMix() const { return m_AudioMix; }
    int AudioMixChanges() const { return m_AudioMixChanges; }
    void NoteAudioMixChange() { ++m_AudioMixChanges; }

    bool CanStepForward() const { return m_Status == kMediaPlayerItemStatusReadyToPlay; }

    // Notifications, delivered by the player.
    std::function<void()> didPlayToEndTime;
    std::function<void()> playbackStalled;

    // The player's current item time (composition time).
    MediaTime currentTime = MediaTimeZero();

private:
    std::shared_ptr<MediaAsset> m_Asset;
    MediaPlayerItemStatus m_Status = kMediaPlayerItemStatusUnknown;
    std::string m_Error;
    std::function<void()> m_StatusObserver;
    double m_CompositionSeconds = 0;
    int32_t m_Multiplier = 1;
    std::vector<bool> m_Enabled;
    bool m_HasOutput = false;
    MediaVideoReader m_Reader;
    MediaTime m_LastOutputRequest;
    std::shared_ptr<MediaAudioMix> m_AudioMix;
    int m_AudioMixChanges = 0;
};
// An item over the asset, or none (no asset, or the platform refused it).
std::shared_ptr<MediaPlayerItem> MakeMediaPlayerItem(std::shared_ptr<MediaAsset> asset);
}  // namespace MediaKit
