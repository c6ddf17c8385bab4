// The shell's video player: one movie through the media layer's player; readiness, the end and errors go to a
// delegate; the picture comes frame by frame into a GL texture through the video texture cache.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include "Classes/Velmo/CVTextureCache.h"
#include "Platform/MediaKit/MediaPlayer.h"
#include "Platform/MediaKit/MediaVideoReader.h"

class VideoPlayerDelegate
{
public:
    virtual ~VideoPlayerDelegate() = default;
    virtual void onPlayerReady() = 0;
    virtual void onPlayerDidFinishPlayingVideo() = 0;
    // Null error text: an error without a description.
    virtual void onPlayerError(const char* error) = 0;
};

class VideoPlayer
{
public:
    VideoPlayer();
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    static bool CanPlayToTexture(const std::string& url);
    // True when the video's aspect ratio is the screen's (each side, scaled by the ratio of ratios and rounded up in
    // single precision, comes back to itself).
    static bool CheckScalingModeAspectFill(float videoWidth, float videoHeight, float screenWidth, float screenHeight);
    // Routes changes seen by any player (the audio route changed: a paused player resumes once per change).
    static void AudioRouteChanged();

    VideoPlayerDelegate* delegate = nullptr;

    bool loadVideo(const std::string& url);
    bool playToTexture();
    bool playVideoPlayer();
    bool isPlaying() const;
    void pause();
    void resume();
    void rewind();
    void seekTo(float seconds);
    void seekToTimestamp(MediaKit::MediaTime time);
    // The GL name of the current frame's texture; 0 without a reader or once the reader is exhausted.
    int64_t curFrameTexture();
    bool setAudioVolume(float volume);
    float videoWidth() const { return m_VideoWidth; }
    float videoHeight() const { return m_VideoHeight; }
    MediaKit::MediaTime duration() const { return m_Duration; }
    float durationSeconds() const;
    bool readyToPlay() const { return m_PlayerReady; }
    MediaKit::MediaPlayer* player() const { return m_Player.get(); }
    void unloadPlayer();
    // The player's time step: the end notification.
    void Update();
    // Samples read from the reader so far (for tests).
    int SamplesRead() const { return m_SamplesRead; }

private:
    void prepareAsset();
    void observeStatus();
    void observeCurrentItem(MediaKit::MediaPlayerItem* item);
    void becomeReady();
    bool prepareReader();
    void reportError(const char* category, const char* error);
    void cleanupCVTextureCache();
    void cleanupAssetReader();
    void cleanupPlayer();

    std::shared_ptr<MediaKit::MediaAsset> m_Asset;
    std::shared_ptr<MediaKit::MediaPlayerItem> m_PlayerItem;
    std::unique_ptr<MediaKit::MediaPlayer> m_Player;
    std::unique_ptr<MediaKit::MediaVideoReader> m_Reader;
    MediaKit::MediaPixelBufferRef m_Sample;
    VideoTextureCache* m_Cache = nullptr;
    VideoCacheTexture* m_CacheTexture = nullptr;
    // The last picture's texture once the reader is exhausted: no longer handed out, but kept until the cache goes
    // (the player is unloaded or reads again), since a caller may still show the handle it was given last.
    VideoCacheTexture* m_LastPictureTexture = nullptr;
    MediaKit::MediaTime m_Duration;
    MediaKit::MediaTime m_CurTime;
    double m_CurFrameTimestamp = 0;
    double m_LastFrameTimestamp = 0;
    double m_FrameLength = 1.0 / 30;
    double m_LastSampleSeconds = -1;  // presentation time of the last sample read
    float m_VideoWidth = 0;
    float m_VideoHeight = 0;
    bool m_PlayerReady = false;
    bool m_AssetReady = false;
    bool m_ItemReady = false;
    bool m_ReaderReading = false;
    uint64_t m_RouteChangesApplied = 0;
    int m_SamplesRead = 0;
    std::shared_ptr<bool> m_Alive;
};
