// In place of the platform's movie player controller: one movie at a URL. PrepareToPlay loads it on the next pass
// of the main queue and then posts, with the controller as sender, the source type, the media types and (with a
// video track) the natural size as available; Play runs it against the host clock, and Poll posts the
// playback-did-finish notification when it reaches its end. Its view is a plain view the owner places; the owner
// draws the picture, which the controller hands out as BGRA frames for the current time.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include "Platform/Host/HostView.h"

namespace MediaKit
{
struct MediaPixelBuffer;
class MediaAsset;
class MediaPlayer;
class MediaPlayerItem;
}  // namespace MediaKit

namespace MediaPlayerKit
{
extern const char* const kMoviePlayerPlaybackDidFinishNotification;
extern const char* const kMoviePlayerDidExitFullscreenNotification;
extern const char* const kMovieSourceTypeAvailableNotification;
extern const char* const kMovieMediaTypesAvailableNotification;
extern const char* const kMovieNaturalSizeAvailableNotification;

enum MovieSourceType : int64_t
{
    kMovieSourceTypeUnknown = 0,
    kMovieSourceTypeFile = 1,
};

enum MovieMediaTypeMask : int64_t
{
    kMovieMediaTypeMaskNone = 0,
    kMovieMediaTypeMaskVideo = 1,
    kMovieMediaTypeMaskAudio = 2,
};

enum MovieScalingMode : int64_t
{
    kMovieScalingModeNone = 0,
    kMovieScalingModeAspectFit = 1,
    kMovieScalingModeAspectFill = 2,
    kMovieScalingModeFill = 3,
};

struct MovieColor
{
    float r = 0, g = 0, b = 0, a = 1;
};

class MoviePlayerController
{
public:
    // Null when no player can be made for the URL (an empty one).
    static std::unique_ptr<MoviePlayerController> Make(const std::string& url);
    ~MoviePlayerController();
    MoviePlayerController(const MoviePlayerController&) = delete;
    MoviePlayerController& operator=(const MoviePlayerController&) = delete;

    HostView& View() { return m_View; }
    HostView& BackgroundView() { return m_BackgroundView; }
    MovieColor backgroundColor;
    int64_t controlStyle = 1;
    int64_t scalingMode = kMovieScalingModeAspectFit;

    void PrepareToPlay();
    void Play();
    void Pause();
    // Pauses and goes back to the start.
    void Stop();
    bool IsPlaying() const;
    // Advances playback; posts the end once.
    void Poll();

    int64_t SourceType() const { return m_SourceType; }
    int64_t MediaTypes() const { return m_MediaTypes; }
    double NaturalWidth() const { return m_NaturalWidth; }
    double NaturalHeight() const { return m_NaturalHeight; }
    // Seconds of the movie played so far.
    double CurrentSeconds();
    // The picture at the current time when it differs from the one handed out last; null when it does not, or
    // before the movie has loaded, or for a movie without pictures.
    std::shared_ptr<MediaKit::MediaPixelBuffer> CopyPixelBufferForCurrentTime();

private:
    explicit MoviePlayerController(std::string url);
    void Prepare();

    std::string m_URL;
    HostView m_View;
    HostView m_BackgroundView;
    std::shared_ptr<MediaKit::MediaAsset> m_Asset;
    std::shared_ptr<MediaKit::MediaPlayerItem> m_Item;
    std::unique_ptr<MediaKit::MediaPlayer> m_Player;
    std::shared_ptr<bool> m_Alive;
    int64_t m_SourceType = kMovieSourceTypeUnknown;
    int64_t m_MediaTypes = kMovieMediaTypeMaskNone;
    double m_NaturalWidth = 0;
    double m_NaturalHeight = 0;
    bool m_PrepareAsked = false;
    bool m_PlayAsked = false;
};
}  // namespace MediaPlayerKit
