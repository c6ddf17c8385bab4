// The platform media loader: a clip from a URL, a local path or a file region (served through the "zedovaduvu"
// scheme) played by the media layer's player; frames by clip time in BGRA, rates of any size split between the
// composition's time scaling and the player's rate, looping, end and stall handling, and the audio taps that
// route tracks to the owner's audio sources. Driven from the main thread; deferred work goes through the host's
// main queue and checks termination first.
#pragma once
#include <cstdint>
#include <memory>
#include "Classes/VideoLoader/VideoLoaderOwner.h"
#include "Classes/VideoLoader/VideoResourceLoading.h"
#include "Platform/MediaKit/MediaAudioTap.h"
#include "Platform/MediaKit/MediaLoadingRequest.h"
#include "Platform/MediaKit/MediaPlayer.h"
#include "Platform/MediaKit/MediaPlayerItem.h"
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

class VideoDataFileProvider;

struct DirectAudioInfo
{
    float volume = 1.0f;
    float mute = 0.0f;
};

class AVFoundationMediaLoader : public MediaKit::MediaResourceLoaderDelegate
{
public:
    typedef void (*ErrorCallback)(void* target, const core::string& message);
    typedef void (*EventCallback)(void* target);

    AVFoundationMediaLoader(PlayerPriv* priv, bool hasSplitAlpha);
    ~AVFoundationMediaLoader() override;

    void Close();
    // Terminates the loader: deferred work does nothing from here, and no tap writes to the owner again (returns
    // once no tap is inside its process call).
    void StopOutput();
    bool IsTerminated() const { return m_PlayerPriv == nullptr; }
    void SetErrorCallback(ErrorCallback callback, void* target);
    void SetReadyCallback(EventCallback callback, void* target);
    void SetReachedEndCallback(EventCallback callback, void* target);
    void ReportError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int32_t GetStatus() const { return m_Status; }
    void SetStatus(int32_t status) { m_Status = status; }
    static bool SchemeSupported(const char* scheme);

    bool OpenWithURL(const core::string& url);
    bool OpenWithFile(const core::string& path, uint64_t offset, uint64_t size);
    bool Open(const core::string& url);

    bool IsReady() const { return m_Player != nullptr && m_PlayerReady; }
    bool IsPlaying() const;
    void Play();
    void Pause();
    void Stop();
    // Before the item is ready (M = 0) seeks and rate changes are kept and applied once it is.
    void SeekTo(MediaKit::MediaTime target, bool doCallbacks, EventCallback completion, void* target_,
                MediaKit::MediaTime toleranceBefore, MediaKit::MediaTime toleranceAfter);
    void SeekTo(MediaKit::MediaTime target);
    bool CanStep() const;
    void StepForwards();
    void SetPlaybackRate(float rate);
    float GetPlaybackRate() const { return m_PlaybackRate; }
    void SetEffectivePlayerRate(float rate);
    void SetLoop(bool loop);
    bool GetLoop() const { return m_Looping; }

    double GetFrameRate() const { return m_AssetTracksReady ? m_FrameRate : 0.0; }
    int32_t GetTimeScale() const { return m_AssetTracksReady ? m_TimeScale : 1000000000; }
    double GetDuration() const { return m_AssetTracksReady ? m_Duration : 0.0; }
    uint32_t GetWidth() const;
    uint32_t GetHeight() const;
    int32_t GetPixelFormat() const;
    bool HasSplitAlpha() const { return m_HasSplitAlpha; }
    MediaKit::MediaTime GetCurrentTime();
    // Null unless the output has a new frame for that clip time.
    MediaKit::MediaPixelBufferRef CopyPixelBufferForItemTime(MediaKit::MediaTime clipTime);

    // Audio (the taps and the direct output).
    bool ConfigureAudioOutput();
    uint16_t GetNumAudioTracks() const { return static_cast<uint16_t>(m_AudioTaps.size()); }
    core::string GetAudioLanguageCode(uint16_t track) const;
    uint16_t GetNumAudioChannels(uint16_t track) const;
    void SetDirectAudioVolume(float volume, uint16_t track);
    float GetDirectAudioVolume(uint16_t track) const;
    void SetDirectAudioMute(bool mute, uint16_t track);
    bool GetDirectAudioMute(uint16_t track) const;

    // The resource-loader delegate (part of the private scheme): runs on whatever thread the layer reads on.
    bool ShouldWaitForLoadingOfRequestedResource(MediaKit::MediaLoadingRequest& request) override;

    // The player's time step: notifications and the taps' audio (the owner calls it once per frame).
    void Update();

    // Inspection for the owner and tests.
    int32_t GetCompositionRateMultiplier() const { return m_CompositionRateMultiplier; }
    MediaKit::MediaPlayer* GetPlayer() const { return m_Player.get(); }
    MediaKit::MediaPlayerItem* GetPlayerItem() const { return m_PlayerItem.get(); }
    const dynamic_array<std::shared_ptr<MediaKit::MediaAudioTap>>& GetAudioTaps() const { return m_AudioTaps; }
    bool HasSeekCompletedCallback() const { return m_SeekCompletedCallback != nullptr; }
    bool IsChangingCompositionRateMultiplier() const { return m_ChangingCompositionRateMultiplier; }

private:
    struct Token;
    void Prepare(const std::shared_ptr<MediaKit::MediaAsset>& asset);
    void ObserveItemStatus();
    void ObserveCurrentItem(MediaKit::MediaPlayerItem* item);
    void AfterObservation(bool wasReady);
    void ConfigureOutput();
    void PlayerReachedEnd();
    void HandleStall();
    void RebuildDirectAudioMix();
    void ApplyDeferredControl();
    void RunOnMain(void (*work)(AVFoundationMediaLoader&));

    std::shared_ptr<MediaKit::MediaAsset> m_Asset;
    std::shared_ptr<MediaKit::MediaPlayerItem> m_PlayerItem;
    int32_t m_CompositionRateMultiplier = 0;
    MediaKit::MediaTime m_PendingSeekTime;
    bool m_ChangingCompositionRateMultiplier = false;
    std::unique_ptr<MediaKit::MediaPlayer> m_Player;
    bool m_HasOutput = false;
    VideoDataFileProvider* m_DataProvider = nullptr;
    VideoRequestGate m_RequestGate;
    dynamic_array<std::shared_ptr<MediaKit::MediaAudioTap>> m_AudioTaps;
    dynamic_array<DirectAudioInfo> m_DirectAudioInfos;
    bool m_Initialized = false;
    bool m_PlayerReady = false;
    bool m_PlayerItemReady = false;
    std::atomic<bool> m_AssetTracksReady{false};
    int32_t m_FailedLoadTracksAttempts = 0;
    bool m_ShouldStartPlaying = false;
    double m_TrackWidth = 0;
    double m_TrackHeight = 0;
    int32_t m_TimeScale = 0;
    double m_Duration = 0;
    float m_PlaybackRate = 0;
    double m_FrameRate = 0;
    bool m_SourceHasAlpha = false;
    bool m_HasSplitAlpha;
    int32_t m_Status = 0;
    ErrorCallback m_ErrorCallback = nullptr;
    EventCallback m_ReadyCallback = nullptr;
    EventCallback m_ReachedEndCallback = nullptr;
    EventCallback m_SeekCompletedCallback = nullptr;
    void* m_ErrorCallbackTarget = nullptr;
    void* m_ReadyCallbackTarget = nullptr;
    void* m_ReachedEndCallbackTarget = nullptr;
    void* m_SeekCompletedCallbackTarget = nullptr;
    bool m_Looping = false;
    PlayerPriv* m_PlayerPriv;
    std::shared_ptr<Token> m_Token;
    // A seek or rate change asked for before the item was ready (M = 0), applied once it is.
    bool m_DeferredSeek = false;
    MediaKit::MediaTime m_DeferredSeekTime;
    bool m_DeferredRate = false;
    float m_DeferredRateValue = 0;
    int m_LastKeyCount = 0;

public:
    // The number of keys the last open asked the asset for (2 for web URLs, 3 otherwise).
    int LastKeyCount() const { return m_LastKeyCount; }
};
