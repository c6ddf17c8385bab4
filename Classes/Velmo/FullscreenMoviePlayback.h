// A full-screen movie over the paused game: the engine pauses when the playback starts and resumes when it finishes
// (once, however often finish runs); a transparent cancel view over the movie ends it at the first touch that ends.
// AVKitVideoPlayback's frames come from the shell's VideoPlayer into a GL texture; MPVideoPlayback plays through the
// movie player controller (Platform/MediaPlayerKit), whose view goes over the root view and whose pictures it puts
// into a GL texture of the video texture cache.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include "Classes/Velmo/CVTextureCache.h"
#include "Classes/Velmo/VideoPlayer.h"
#include "Platform/MediaPlayerKit/MoviePlayerController.h"
#include "Platform/Host/HostView.h"

class CancelOnTouchView : public HostView
{
public:
    CancelOnTouchView(double width, double height, std::function<void()> onTouch);
    void TouchesEnded(const HostTouch*, int, const HostTouchSet&) override;
    // Began, moved and cancelled touches do nothing.
    void OnVelmoUpdateViewLayout() override;
    bool RespondsToUpdateViewLayout() const override { return true; }

private:
    std::function<void()> m_OnTouch;
};

class AVKitVideoPlayback : public VideoPlayerDelegate
{
public:
    // Pauses the engine; the movie starts on the next pass of the main queue.
    AVKitVideoPlayback(const std::string& url, bool cancelOnTouch);
    ~AVKitVideoPlayback() override;

    static AVKitVideoPlayback* Current();
    static bool IsSupported() { return true; }
    // The engine's pause entries (VelmoPause, IsPlayerPaused); tests put their own in. Null brings back the engine's.
    static void SetEnginePauseFunctions(void (*pause)(int), bool (*isPaused)());

    void onPlayerReady() override;
    void onPlayerDidFinishPlayingVideo() override;
    void onPlayerError(const char* error) override;
    // Ends the movie and resumes the engine when it is still paused; later calls find nothing to do.
    void finish();

    bool Finished() const { return m_Finished; }
    VideoPlayer* Player() const { return m_VideoPlayer.get(); }
    CancelOnTouchView* CancelView() const { return m_CancelView.get(); }
    // The current frame's GL texture, 0 when there is none.
    int64_t FrameTexture();
    // Presentations of a movie frame so far (counted by the shell's paused repaint).
    int FramesShown() const { return m_FramesShown; }
    void NoteFrameShown() { ++m_FramesShown; }

private:
    void actuallyStartTheMovie(const std::string& url);

    std::unique_ptr<VideoPlayer> m_VideoPlayer;
    std::unique_ptr<CancelOnTouchView> m_CancelView;
    bool m_CancelOnTouch;
    bool m_Finished = false;
    int64_t m_LastTexture = 0;
    int m_FramesShown = 0;
    std::shared_ptr<bool> m_Alive;
};

class MPVideoPlayback
{
public:
    // Pauses the engine; the movie is set up on the next pass of the main queue.
    MPVideoPlayback(const std::string& url, MediaPlayerKit::MovieColor bgColor, int64_t controlMode, int64_t scalingMode, bool cancelOnTouch);
    ~MPVideoPlayback();
    MPVideoPlayback(const MPVideoPlayback&) = delete;
    MPVideoPlayback& operator=(const MPVideoPlayback&) = delete;

    static MPVideoPlayback* Current();
    // Ends the movie and resumes the engine when it is still paused; later calls find nothing to do.
    void finish();
    // Advances the movie (its end finishes the playback).
    void Step();

    bool Finished() const { return m_Finished; }
    MediaPlayerKit::MoviePlayerController* MoviePlayer() const { return m_MoviePlayer.get(); }
    CancelOnTouchView* CancelView() const { return m_CancelView.get(); }
    // The current picture's GL texture (the last one while the picture stands), 0 before the first; needs the
    // display's context current.
    int64_t FrameTexture();
    // The movie's natural size and whether it fills the screen (aspect fill) rather than fits it.
    float VideoWidth() const;
    float VideoHeight() const;
    bool AspectFill() const;
    int FramesShown() const { return m_FramesShown; }
    void NoteFrameShown() { ++m_FramesShown; }

private:
    void ReleaseTextures();
    void actuallyStartTheMovie(const std::string& url);
    void moviePlayBackSourceTypeAvailable();
    void moviePlayBackMediaTypesAvailable();
    void moviePlayBackNaturalSizeAvailable();
    void audioRouteChanged();
    void viewDidLayoutSubviews();

    std::unique_ptr<MediaPlayerKit::MoviePlayerController> m_MoviePlayer;
    std::unique_ptr<CancelOnTouchView> m_CancelView;
    MediaPlayerKit::MovieColor m_BgColor;
    int64_t m_ControlMode;
    int64_t m_ScalingMode;
    bool m_CancelOnTouch;
    bool m_Finished = false;
    VideoTextureCache* m_TextureCache = nullptr;
    VideoCacheTexture* m_CacheTexture = nullptr;
    int m_FramesShown = 0;
    std::shared_ptr<bool> m_Alive;
};

// The name of the audio session's route-change notification, which both players observe.
extern const char* const kAudioSessionRouteChangeNotification;
