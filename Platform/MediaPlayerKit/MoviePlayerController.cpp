/*
 * Takes one movie from URL to running playback on top of a MediaKit asset, item and player.
 * PrepareToPlay queues Prepare, which builds those three in that order and posts what it found.
 * Until then, and after a failed load, m_Player stays null and Play and Pause only record the wish
 * in m_PlayAsked, which Prepare reads as its last step. m_Alive is a flag shared with queued work
 * and callbacks; the destructor clears it, so they can tell that the controller is gone before
 * touching it.
 */
#include "Platform/MediaPlayerKit/MoviePlayerController.h"
#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/MediaKit/MediaAsset.h"
#include "Platform/MediaKit/MediaPlayer.h"
#include "Platform/MediaKit/MediaPlayerItem.h"

namespace MediaPlayerKit
{
const char* const kMoviePlayerPlaybackDidFinishNotification = "MPMoviePlayerPlaybackDidFinishNotification";
const char* const kMoviePlayerDidExitFullscreenNotification = "MPMoviePlayerDidExitFullscreenNotification";
const char* const kMovieSourceTypeAvailableNotification = "MPMovieSourceTypeAvailableNotification";
const char* const kMovieMediaTypesAvailableNotification = "MPMovieMediaTypesAvailableNotification";
const char* const kMovieNaturalSizeAvailableNotification = "MPMovieNaturalSizeAvailableNotification";

std::unique_ptr<MoviePlayerController> MoviePlayerController::Make(const std::string& url)
{
    if (url.empty())
        return nullptr;
    return std::unique_ptr<MoviePlayerController>(new MoviePlayerController(url));
}

MoviePlayerController::MoviePlayerController(std::string url)
    : m_URL(std::move(url)), m_View(0, 0), m_BackgroundView(0, 0), m_Alive(std::make_shared<bool>(true))
{
    m_View.AddSubview(&m_BackgroundView);
}

MoviePlayerController::~MoviePlayerController()
{
    *m_Alive = false;
    // The hierarchy was given the address of a member view, so both views are unlinked before the
    // members are destroyed.
    m_BackgroundView.RemoveFromSuperview();
    m_View.RemoveFromSuperview();
}

void MoviePlayerController::PrepareToPlay()
{
    // One load per controller: the flag is not cleared again, so a failed load is not retried by a
    // second call.
    if (m_PrepareAsked)
        return;
    m_PrepareAsked = true;
    // Captured by value, so the flag outlives the controller and can be read before this is used.
    std::shared_ptr<bool> alive = m_Alive;
    HostRunLoop::DispatchAsyncMain([this, alive] {
        if (*alive)
            Prepare();
    });
}

void MoviePlayerController::Prepare()
{
    m_Asset = std::make_shared<MediaKit::MediaAsset>(m_URL);
    m_Asset->LoadValuesForKeys({"tracks", "playable", "duration"});
    const bool loaded = m_Asset->StatusOfValueForKey("tracks") == MediaKit::kMediaKeyStatusLoaded && m_Asset->IsPlayable();
    const std::vector<const MediaKit::MediaAssetTrack*> video = m_Asset->TracksWithMediaType(MediaKit::MediaType::kVideo);
    if (loaded)
    {
        m_SourceType = kMovieSourceTypeFile;
        const bool audio = !m_Asset->TracksWithMediaType(MediaKit::MediaType::kAudio).empty();
        // Bits combine: video and audio give 1 | 2 = 3, audio alone gives 2.
        m_MediaTypes = (video.empty() ? int64_t(0) : int64_t(kMovieMediaTypeMaskVideo)) | (audio ? int64_t(kMovieMediaTypeMaskAudio) : int64_t(0));
        m_Item = std::make_shared<MediaKit::MediaPlayerItem>(m_Asset);
        if (!video.empty())
            m_Item->AddOutput();
        std::shared_ptr<bool> alive = m_Alive;
        m_Item->didPlayToEndTime = [this, alive] {
            if (*alive)
                HostNotificationCenter::Post(kMoviePlayerPlaybackDidFinishNotification, this);
        };
        m_Player = std::make_unique<MediaKit::MediaPlayer>(m_Item, &HostRunLoop::ClockSeconds);
    }
    // Observers may drop the controller while it posts: each post checks that it is still there.
    std::shared_ptr<bool> alive = m_Alive;
    // Posted after a failed load too, with the source type still unknown and the media types 0.
    HostNotificationCenter::Post(kMovieSourceTypeAvailableNotification, this);
    if (!*alive)
        return;
    HostNotificationCenter::Post(kMovieMediaTypesAvailableNotification, this);
    if (!*alive || !loaded)
        return;
    if (!video.empty())
    {
        // The first video track decides the size, stored before the post so that observers can
        // read it.
        m_NaturalWidth = video[0]->naturalWidth;
        m_NaturalHeight = video[0]->naturalHeight;
        HostNotificationCenter::Post(kMovieNaturalSizeAvailableNotification, this);
        if (!*alive)
            return;
    }
    // A failed load has returned by now, so m_Player is set. Reading the flag after the posts also
    // honours an observer that called Play or Pause.
    if (m_PlayAsked)
        m_Player->Play();
}

void MoviePlayerController::Play()
{
    m_PlayAsked = true;
    if (m_Player)
        m_Player->Play();
}

void MoviePlayerController::Pause()
{
    m_PlayAsked = false;
    if (m_Player)
        m_Player->Pause();
}

void MoviePlayerController::Stop()
{
    Pause();
    if (m_Player)
        m_Player->SeekToTime(MediaKit::MediaTimeMakeWithSeconds(0, 600), MediaKit::MediaTimeMakeWithSeconds(0, 600),
                             MediaKit::MediaTimeMakeWithSeconds(0, 600), [](bool) {});
}

bool MoviePlayerController::IsPlaying() const
{
    // Without a player the answer is the wish: true after an early Play, until Pause or Stop.
    return m_Player ? m_Player->Rate() != 0.0f : m_PlayAsked;
}

void MoviePlayerController::Poll()
{
    if (m_Player)
        m_Player->Poll();
}

std::shared_ptr<MediaKit::MediaPixelBuffer> MoviePlayerController::CopyPixelBufferForCurrentTime()
{
    if (!m_Player || !m_Item)
        return nullptr;
    // One time is used for both the question and the copy, so they cannot refer to different
    // frames.
    const MediaKit::MediaTime now = m_Player->CurrentTime();
    if (!m_Item->HasNewPixelBufferForItemTime(now))
        return nullptr;
    return m_Item->CopyPixelBufferForItemTime(now);
}

double MoviePlayerController::CurrentSeconds()
{
    return m_Player ? MediaKit::MediaTimeGetSeconds(m_Player->CurrentTime()) : 0.0;
}
}  // namespace MediaPlayerKit
