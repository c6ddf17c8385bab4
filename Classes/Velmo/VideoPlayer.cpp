/*
 * Plays one movie and hands out its pictures as textures. loadVideo defers to the main loop, where
 * prepareAsset builds the item and the player; two observers then each set a flag, and once both
 * are set the player counts as ready, which the play calls require. playToTexture also opens a
 * reader, and curFrameTexture reads samples from it until one passes the player's time. The player
 * keeps the time and the reader only follows, tied together by the timestamps kept here.
 */
#include "Classes/Velmo/VideoPlayer.h"
#include <atomic>
#include <cmath>
#include <cstdio>
#include <GLES2/gl2.h>
#include "Platform/Host/HostRunLoop.h"

using namespace MediaKit;

namespace
{
// The process-wide count of audio route changes; each player resumes once per change it has not yet seen.
std::atomic<uint64_t> s_RouteChanges{0};

// Accepts an absolute path as well as a file URL. The match is case-sensitive, and an empty or
// short string is simply no match.
bool IsFileURL(const std::string& url)
{
    return url.compare(0, 7, "file://") == 0 || (!url.empty() && url[0] == '/');
}
}  // namespace

VideoPlayer::VideoPlayer() : m_Duration(MediaTimeZero()), m_CurTime(MediaTimeZero()), m_Alive(std::make_shared<bool>(true))
{
}

// The flag goes false before anything is torn down: blocks still queued on the main loop hold a
// copy of m_Alive and look at it before they touch this object.
VideoPlayer::~VideoPlayer()
{
    *m_Alive = false;
    unloadPlayer();
}

bool VideoPlayer::CanPlayToTexture(const std::string& url)
{
    return IsFileURL(url);
}

// A 1024 by 512 video on a 2048 by 1024 screen has both ratios at 2, so 1024 * 2 / 2 gives 1024
// back and the answer is true. On a square screen the same width becomes 2048 and the answer is
// false. Rounding up also accepts a screen very slightly wider in proportion than the video, as
// long as each side shrinks by less than one pixel. A side of zero or less gives false and avoids
// dividing by it.
bool VideoPlayer::CheckScalingModeAspectFill(float w, float h, float screenW, float screenH)
{
    if (w <= 0 || h <= 0 || screenW <= 0 || screenH <= 0)
        return false;
    const float s = screenW / screenH;
    const float v = w / h;
    return w == std::ceil(w * v / s) && h == std::ceil(h * v / s);
}

void VideoPlayer::AudioRouteChanged()
{
    s_RouteChanges.fetch_add(1);
}

// True means only that loading has begun; an asset that cannot be used is reported to the delegate
// later.
bool VideoPlayer::loadVideo(const std::string& url)
{
    if (url.empty())
        return false;
    m_Asset = std::make_shared<MediaAsset>(url);
    m_Asset->LoadValuesForKeys({"tracks", "playable"});
    std::shared_ptr<bool> alive = m_Alive;
    std::shared_ptr<MediaAsset> asset = m_Asset;
    // The block runs only if the player still exists and no later loadVideo has put another asset
    // in place, so of several quick loads just the newest is prepared.
    HostRunLoop::DispatchAsyncMain([this, alive, asset] {
        if (*alive && m_Asset == asset)
            prepareAsset();
    });
    return true;
}

void VideoPlayer::prepareAsset()
{
    for (const char* key : {"tracks", "playable"})
        if (m_Asset->StatusOfValueForKey(key) == kMediaKeyStatusFailed)
        {
            reportError("prepareAsset", m_Asset->LoadError().empty() ? "The key could not be loaded." : m_Asset->LoadError().c_str());
            return;
        }
    if (!m_Asset->IsPlayable())
    {
        reportError("prepareAsset", "Item cannot be played");
        return;
    }
    m_PlayerItem = std::make_shared<MediaPlayerItem>(m_Asset);
    std::shared_ptr<bool> alive = m_Alive;
    m_PlayerItem->didPlayToEndTime = [this, alive] {
        if (*alive && delegate != nullptr)
            delegate->onPlayerDidFinishPlayingVideo();
    };
    // The item gets its observer before a player is given the item, so a status change caused by
    // that is not missed. The observer captures this without the alive flag, so cleanupPlayer has
    // to remove it.
    m_PlayerItem->SetStatusObserver([this] { observeStatus(); });
    if (!m_Player)
    {
        m_Player = std::make_unique<MediaPlayer>(m_PlayerItem, &HostRunLoop::ClockSeconds);
        m_Player->SetCurrentItemObserver([this](MediaPlayerItem* item) { observeCurrentItem(item); });
    }
    else
        m_Player->ReplaceCurrentItem(m_PlayerItem);
}

void VideoPlayer::observeStatus()
{
    if (!m_PlayerItem)
        return;
    if (m_PlayerItem->Status() == kMediaPlayerItemStatusReadyToPlay)
    {
        std::vector<const MediaAssetTrack*> video = m_Asset->TracksWithMediaType(MediaType::kVideo);
        if (!video.empty())
        {
            m_VideoWidth = static_cast<float>(video[0]->naturalWidth);
            m_VideoHeight = static_cast<float>(video[0]->naturalHeight);
            // Seconds per frame: a rate of 25 gives 0.04. A track that states no rate is stepped
            // at 30 a second, which also avoids a division by zero.
            m_FrameLength = video[0]->nominalFrameRate > 0 ? 1.0 / video[0]->nominalFrameRate : 1.0 / 30;
        }
        m_Duration = m_PlayerItem->Duration();
        // Readiness needs both this flag and m_ItemReady, and either may come first; the observer
        // that finds the other flag already set calls becomeReady.
        m_AssetReady = true;
        if (m_ItemReady)
            becomeReady();
    }
    else if (m_PlayerItem->Status() == kMediaPlayerItemStatusFailed)
        reportError("prepareAsset", m_PlayerItem->ErrorDescription().c_str());
}

void VideoPlayer::observeCurrentItem(MediaPlayerItem* item)
{
    if (item == nullptr)
        return;
    m_ItemReady = true;
    if (m_AssetReady)
        becomeReady();
}

void VideoPlayer::becomeReady()
{
    if (m_PlayerReady)
        return;
    // Set before the delegate is told, so that onPlayerReady can itself start playback. It also
    // holds the notice to one until unloadPlayer clears it.
    m_PlayerReady = true;
    if (delegate != nullptr)
        delegate->onPlayerReady();
}

// The category goes to the log only. The text is good just for the length of the call, since
// prepareReader passes the contents of a local string, so a delegate that keeps it must copy it.
void VideoPlayer::reportError(const char* category, const char* error)
{
    printf("[%s]Error: %s\n", category, error);
    if (delegate != nullptr)
        delegate->onPlayerError(error);
}

bool VideoPlayer::playVideoPlayer()
{
    if (!m_PlayerReady)
        return false;
    m_LastFrameTimestamp = m_CurFrameTimestamp = 0;
    m_Player->Play();
    return true;
}

bool VideoPlayer::playToTexture()
{
    if (!m_PlayerReady || !prepareReader())
        return false;
    m_LastFrameTimestamp = m_CurFrameTimestamp = 0;
    m_Player->Play();
    return true;
}

// Starts reading from the beginning of the movie. The old reader goes at once, but the old
// textures are released only after the new reader has opened, so a failure leaves handles given
// out earlier alive while curFrameTexture returns 0.
bool VideoPlayer::prepareReader()
{
    if (!m_PlayerReady)
        return false;
    cleanupAssetReader();
    if (!IsFileURL(m_Asset->URL()))
    {
        reportError("prepareReader", "non-file url. no video to texture.");
        return false;
    }
    std::vector<const MediaAssetTrack*> video = m_Asset->TracksWithMediaType(MediaType::kVideo);
    m_Reader = std::make_unique<MediaVideoReader>();
    std::string error;
    if (video.empty() || !m_Reader->Open(*m_Asset, *video[0], &error))
    {
        m_Reader.reset();
        reportError("prepareReader", video.empty() ? "canAddOutput returned false" : error.c_str());
        return false;
    }
    m_ReaderReading = true;
    cleanupCVTextureCache();
    m_Cache = CreateVideoTextureCache();
    return true;
}

bool VideoPlayer::isPlaying() const
{
    return m_PlayerReady && m_Player->Rate() != 0.0f;
}

void VideoPlayer::pause()
{
    if (m_PlayerReady && m_Player->Rate() != 0.0f)
        m_Player->Pause();
}

void VideoPlayer::resume()
{
    if (m_PlayerReady && m_Player->Rate() == 0.0f)
        m_Player->Play();
}

void VideoPlayer::rewind()
{
    seekToTimestamp(MediaTimeZero());
}

void VideoPlayer::seekTo(float seconds)
{
    // Whole seconds: timescale 1.
    seekToTimestamp(MediaTimeMakeWithSeconds(std::floor(seconds), 1));
}

// The timestamps jump to the target while the reader stays where it is. After a seek forward,
// curFrameTexture therefore reads on sample by sample until one lies past the new time.
void VideoPlayer::seekToTimestamp(MediaTime time)
{
    if (m_Player)
        m_Player->SeekToTime(time, MediaTimeZero(), MediaTimeZero(), nullptr);
    m_LastFrameTimestamp = m_CurFrameTimestamp = MediaTimeGetSeconds(time);
}

// With samples 0.04 s apart and the player at 0.1, the first call reads 0, 0.04, 0.08 and 0.12 and
// makes a texture of the last alone. A call at 0.11 reads nothing, because 0.12 is still ahead,
// and returns the same texture.
int64_t VideoPlayer::curFrameTexture()
{
    if (!m_Reader)
        return 0;
    int64_t result = TextureHandleFromCVTextureCache(m_CacheTexture);
    MediaTime now = m_Player ? m_Player->CurrentTime() : MediaTimeZero();
    const uint64_t changes = s_RouteChanges.load();
    // Several route changes between two calls cause a single resume, because the whole count is
    // noted as applied at once.
    if (changes != m_RouteChangesApplied)
    {
        m_RouteChangesApplied = changes;
        if (m_Player && m_Player->Rate() == 0.0f)
            m_Player->SetRate(1.0f);
    }
    // A clock that has not moved, as in a paused player, costs no read.
    if (MediaTimeCompare(now, m_CurTime) == 0 || !m_ReaderReading)
        return result;
    m_CurTime = now;
    const double target = MediaTimeGetSeconds(m_CurTime);
    // Read samples until one lies after the player's time.
    while (m_ReaderReading && !(m_CurFrameTimestamp > target))
    {
        // A negative value marks a reader that has given no sample yet, so the first request is
        // for 0. Later ones step from the time of the sample actually returned, which keeps
        // rounding from adding up.
        const double next = m_LastSampleSeconds < 0 ? 0.0 : m_LastSampleSeconds + m_FrameLength;
        MediaPixelBufferRef sample = m_Reader->CopyFrameForTime(MediaTimeMakeWithSeconds(next, 600000));
        // No sample after the last one: the reader is exhausted and texture output ends.
        if (!sample || m_Reader->LastFrameSeconds() <= m_LastSampleSeconds)
        {
            // Releasing the texture here would leave the handle the owner holds (and may still draw) dangling: a
            // freed layer texture on Metal.
            m_Sample.reset();
            ReleaseVideoCacheTexture(m_LastPictureTexture);
            m_LastPictureTexture = m_CacheTexture;
            m_CacheTexture = nullptr;
            m_ReaderReading = false;
            return 0;
        }
        m_LastSampleSeconds = m_Reader->LastFrameSeconds();
        m_Sample = sample;
        ++m_SamplesRead;
        m_CurFrameTimestamp = m_LastSampleSeconds;
    }
    if (!(m_LastFrameTimestamp < m_CurFrameTimestamp))
        return result;
    m_LastFrameTimestamp = m_CurFrameTimestamp;
    if (m_CacheTexture != nullptr)
        ReleaseVideoCacheTexture(m_CacheTexture);
    // The texture before this one has just been released, so the caller has to switch to the
    // handle returned here.
    m_CacheTexture = CreateTextureFromVideoImage(m_Cache, m_Sample.get(), m_Sample->width, m_Sample->height);
    const int64_t handle = TextureHandleFromCVTextureCache(m_CacheTexture);
    SetVideoTextureSampling(m_CacheTexture);
    m_VideoWidth = static_cast<float>(m_Sample->width);
    m_VideoHeight = static_cast<float>(m_Sample->height);
    return handle;
}

// Builds a new mix with the same volume for each audio track; trackIndex counts among the audio
// tracks, not among all tracks of the asset.
bool VideoPlayer::setAudioVolume(float volume)
{
    if (!m_PlayerReady)
        return false;
    std::shared_ptr<MediaAudioMix> mix = std::make_shared<MediaAudioMix>();
    const size_t tracks = m_Asset->TracksWithMediaType(MediaType::kAudio).size();
    for (size_t i = 0; i < tracks; ++i)
    {
        MediaAudioMixInputParameters parameters;
        parameters.trackIndex = static_cast<int>(i);
        parameters.volume = volume;
        mix->inputParameters.push_back(parameters);
    }
    m_PlayerItem->SetAudioMix(mix);
    return true;
}

float VideoPlayer::durationSeconds() const
{
    return m_Duration.IsValid() ? static_cast<float>(MediaTimeGetSeconds(m_Duration)) : 0.0f;
}

void VideoPlayer::Update()
{
    if (m_Player)
        m_Player->Poll();
}

// The textures are released before the cache they were made from. Handles given out earlier are no
// longer usable after this.
void VideoPlayer::cleanupCVTextureCache()
{
    m_Sample.reset();
    ReleaseVideoCacheTexture(m_CacheTexture);
    m_CacheTexture = nullptr;
    ReleaseVideoCacheTexture(m_LastPictureTexture);
    m_LastPictureTexture = nullptr;
    ReleaseVideoTextureCache(m_Cache);
    m_Cache = nullptr;
}

void VideoPlayer::cleanupAssetReader()
{
    m_Reader.reset();
    m_LastSampleSeconds = -1;
    m_ReaderReading = false;
}

void VideoPlayer::cleanupPlayer()
{
    if (m_Player)
    {
        m_Player->Pause();
        // These callbacks point back at this object, and the item is shared, so they are removed
        // before the player and item are let go.
        m_Player->SetCurrentItemObserver(nullptr);
    }
    if (m_PlayerItem)
    {
        m_PlayerItem->SetStatusObserver(nullptr);
        m_PlayerItem->didPlayToEndTime = nullptr;
    }
    m_Player.reset();
    m_PlayerItem.reset();
}

void VideoPlayer::unloadPlayer()
{
    cleanupCVTextureCache();
    cleanupAssetReader();
    cleanupPlayer();
    m_VideoWidth = m_VideoHeight = 0;
    m_Duration = m_CurTime = MediaTimeZero();
    m_CurFrameTimestamp = m_LastFrameTimestamp = 0;
    // With these cleared the play calls return false until another load has brought both observers
    // round again.
    m_ItemReady = m_AssetReady = m_PlayerReady = false;
}
