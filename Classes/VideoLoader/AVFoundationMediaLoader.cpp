/*
 * Takes one clip from opening to teardown around a media player. Open loads the asset's keys and
 * queues Prepare, which builds the item and the player; two observers then report readiness, and
 * the one that completes the pair queues ConfigureOutput, which calls the owner and starts a Play
 * asked for earlier. A rate can be split into an integer multiplier, which shortens the item's
 * time range, and a player rate, so clip time is player time times the multiplier and is converted
 * at each crossing. While the multiplier is 0, seeks and rates are kept for later. Close brings
 * the loader back to a state from which it can open again.
 */
#include "Classes/VideoLoader/AVFoundationMediaLoader.h"
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cctype>
#include "Classes/VideoLoader/VideoDataProvider.h"
#include "Classes/VideoLoader/VideoRateMultiplier.h"
#include "Classes/VideoLoader/VideoTrackHasAlpha.h"
#include "Platform/Host/HostRunLoop.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/FileUtility.h"

using namespace MediaKit;

// Deferred work holds the token, not the loader: a loader destroyed before its queued work runs is not touched.
struct AVFoundationMediaLoader::Token
{
    // Nulled by the loader's destructor. The shared pointers captured in queued work keep the
    // token itself alive, so testing this field stays valid after the loader is gone.
    AVFoundationMediaLoader* loader;
};

namespace
{
bool EqualsIgnoringCase(const std::string& a, const char* b)
{
    size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    // The casts matter: tolower is undefined for negative values, which a plain char holding a
    // non-ASCII byte can have.
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string SchemeOf(const std::string& url)
{
    size_t colon = url.find("://");
    return colon == std::string::npos ? std::string() : url.substr(0, colon);
}

bool IsWebScheme(const std::string& scheme)
{
    return EqualsIgnoringCase(scheme, "http") || EqualsIgnoringCase(scheme, "https");
}

std::string PercentEscaped(const std::string& text)
{
    // Works byte by byte: a space (0x20) becomes "%20", and a two-byte UTF-8 letter becomes two
    // escapes. A '%' is escaped as well, so text that is already escaped must not be passed in.
    static const char* kHex = "0123456789ABCDEF";
    std::string escaped;
    for (unsigned char c : text)
    {
        if (std::isalnum(c) || std::strchr("/:-._~", c))
            escaped += static_cast<char>(c);
        else
        {
            escaped += '%';
            escaped += kHex[c >> 4];
            escaped += kHex[c & 15];
        }
    }
    return escaped;
}

}  // namespace

AVFoundationMediaLoader::AVFoundationMediaLoader(PlayerPriv* priv, bool hasSplitAlpha)
    : m_AudioTaps(kMemVideo), m_DirectAudioInfos(kMemVideo), m_HasSplitAlpha(hasSplitAlpha), m_PlayerPriv(priv),
      m_Token(std::make_shared<Token>(Token{this}))
{
}

AVFoundationMediaLoader::~AVFoundationMediaLoader()
{
    // Close detaches the handlers and waits for running data requests; clearing the token
    // afterwards disarms whatever is still in the main queue.
    Close();
    m_Token->loader = nullptr;
}

// The token is tested when the work runs, not when it is queued. A Close in between does not
// cancel the work, so the work has to check the state it needs, as ConfigureOutput does with
// m_PlayerItem. Being a plain function pointer, it can capture nothing.
void AVFoundationMediaLoader::RunOnMain(void (*work)(AVFoundationMediaLoader&))
{
    std::shared_ptr<Token> token = m_Token;
    HostRunLoop::DispatchAsyncMain([token, work] {
        if (token->loader != nullptr && !token->loader->IsTerminated())
            work(*token->loader);
    });
}

// Close drops this pair and the other callbacks, so an owner that opens the loader again has to
// register them again.
void AVFoundationMediaLoader::SetErrorCallback(ErrorCallback callback, void* target)
{
    m_ErrorCallback = callback;
    m_ErrorCallbackTarget = target;
}

void AVFoundationMediaLoader::SetReadyCallback(EventCallback callback, void* target)
{
    m_ReadyCallback = callback;
    m_ReadyCallbackTarget = target;
}

void AVFoundationMediaLoader::SetReachedEndCallback(EventCallback callback, void* target)
{
    m_ReachedEndCallback = callback;
    m_ReachedEndCallbackTarget = target;
}

void AVFoundationMediaLoader::ReportError(const char* format, ...)
{
    // vsnprintf cuts longer messages to 2047 characters and a terminator, which a very long URL
    // can reach.
    char text[2048];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (m_ErrorCallback != nullptr)
        m_ErrorCallback(m_ErrorCallbackTarget, core::string(text));
}

bool AVFoundationMediaLoader::SchemeSupported(const char* scheme)
{
    // An exact match, case included, unlike the web scheme test.
    return scheme != nullptr && std::strcmp(scheme, kVideoDataScheme) == 0;
}

bool AVFoundationMediaLoader::Open(const core::string& url)
{
    // One asset at a time: Prepare has to drop the old one before it retries through here.
    if (m_Asset)
        return false;
    if (IsTerminated())
        return false;
    std::shared_ptr<MediaAsset> asset = std::make_shared<MediaAsset>(url.c_str());
    m_Asset = asset;
    if (m_DataProvider != nullptr)
    {
        // Close leaves the gate shut, so it is opened before the delegate is set, and both come
        // before the keys load, which may already ask for data.
        m_RequestGate.Reopen();
        asset->SetResourceLoaderDelegate(this);
    }
    m_PlayerReady = m_PlayerItemReady = false;
    m_AssetTracksReady = false;
    m_TrackWidth = m_TrackHeight = 0;
    m_Duration = 0;
    m_FrameRate = 0;
    m_SourceHasAlpha = false;
    m_Initialized = true;
    // Prepare checks the first m_LastKeyCount names of its own array, so both lists must keep the
    // same order. A web clip gives 2, leaving "duration" out; others give 3.
    std::vector<std::string> keys = {"tracks", "playable"};
    if (!IsWebScheme(SchemeOf(url.c_str())))
        keys.push_back("duration");
    m_LastKeyCount = static_cast<int>(keys.size());
    // The keys load at once; their completion comes back on the main queue, as an asynchronous load's would.
    asset->LoadValuesForKeys(keys);
    std::shared_ptr<Token> token = m_Token;
    // Comparing the asset discards a completion whose load was closed or replaced while it waited
    // in the queue.
    HostRunLoop::DispatchAsyncMain([token, asset] {
        AVFoundationMediaLoader* loader = token->loader;
        if (loader != nullptr && !loader->IsTerminated() && loader->m_Asset == asset)
            loader->Prepare(asset);
    });
    return true;
}

bool AVFoundationMediaLoader::OpenWithURL(const core::string& text)
{
    bool opened = false;
    if (!text.empty())
    {
        std::string url = text.c_str();
        if (IsWebScheme(SchemeOf(url)))
            opened = Open(text);
        else
        {
            std::string path = url;
            std::string head = path.substr(0, 7);
            for (char& c : head)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (head == "file://")
                path = path.substr(7);
            core::string absolute = ResolveAbsolutePath(core::string(path.c_str()));
            opened = Open(core::string(("file://" + std::string(absolute.c_str())).c_str()));
        }
    }
    // Close clears the status, so the failure is recorded after it: the owner must see 2.
    if (!opened)
    {
        Close();
        m_Status = 2;
    }
    return opened;
}

bool AVFoundationMediaLoader::OpenWithFile(const core::string& path, uint64_t offset, uint64_t size)
{
    bool opened = false;
    if (m_DataProvider == nullptr && !path.empty())
    {
        // Owned by the loader from here on; Close deletes it, also when Init or Open fails.
        m_DataProvider = VELMO_NEW(VideoDataFileProvider, kMemVideo)();
        if (m_DataProvider->Init(path.c_str(), offset, size))
        {
            // The private scheme makes the asset ask this loader for its bytes. The provider
            // already knows the file, offset and size, and escaping keeps a path with spaces a
            // valid URL.
            std::string url = std::string(kVideoDataScheme) + "://" + PercentEscaped(path.c_str());
            opened = Open(core::string(url.c_str()));
        }
    }
    // Close clears the status, so the failure is recorded after it: the owner must see 2.
    if (!opened)
    {
        Close();
        m_Status = 2;
    }
    return opened;
}

void AVFoundationMediaLoader::Prepare(const std::shared_ptr<MediaAsset>& asset)
{
    const char* keys[] = {"tracks", "playable", "duration"};
    for (int i = 0; i < m_LastKeyCount; ++i)
    {
        if (asset->StatusOfValueForKey(keys[i]) == kMediaKeyStatusLoaded)
            continue;
        // Only a failure of "tracks" is retried. Failures 1 to 4 reopen the same URL and the fifth
        // is reported, so a clip is loaded at most five times.
        if (i == 0)
        {
            ++m_FailedLoadTracksAttempts;
            if (m_FailedLoadTracksAttempts <= 4)
            {
                core::string url(asset->URL().c_str());
                // Open refuses while an asset is set. The caller's own reference keeps the old one
                // alive for the error message below, should Open fail.
                m_Asset.reset();
                if (Open(url))
                    return;
            }
        }
        m_Status = 2;
        ReportError("Player failed to load \"%s\"", asset->URL().c_str());
        return;
    }
    m_FailedLoadTracksAttempts = 0;
    // Tracks the asset refused or down-mixed are told once per load, with the clip they belong to.
    for (const MediaAssetNote& note : asset->Notes())
        ReportLogMessageFormat(note.refused ? kLogModeError : kLogModeWarning, __FILE__, __LINE__, "Video \"%s\": %s.",
                               asset->URL().c_str(), note.text.c_str());
    if (!asset->IsPlayable())
        ReportLogMessage("Video may not be playable.", 0, __FILE__, __LINE__, kLogModeWarning);
    m_PlayerItem = MakeMediaPlayerItem(asset);
    // The platform may refuse an item or a player: the clip then never becomes ready, and the status is left as it is.
    if (!m_PlayerItem)
    {
        ReportError("Player failed to create playback item for [%s]", asset->URL().c_str());
        return;
    }
    // A provisional range: ObserveItemStatus sets it again from the video track's duration once
    // the item can play.
    m_PlayerItem->ScaleTimeRange(MediaTimeGetSeconds(asset->Duration()) / 2);
    std::shared_ptr<Token> token = m_Token;
    m_PlayerItem->didPlayToEndTime = [token] {
        if (token->loader != nullptr)
            token->loader->PlayerReachedEnd();
    };
    m_PlayerItem->playbackStalled = [token] {
        if (token->loader != nullptr)
            token->loader->HandleStall();
    };
    // This observer and the player's below capture the loader itself, not the token, so Close has
    // to clear them before the loader goes.
    m_PlayerItem->SetStatusObserver([this] { ObserveItemStatus(); });
    m_Player = MakeMediaPlayer(m_PlayerItem, &HostRunLoop::ClockSeconds);
    if (!m_Player)
    {
        ReportError("Player failed to initialize with [%s]", asset->URL().c_str());
        return;
    }
    m_Player->SetCurrentItemObserver([this](MediaPlayerItem* item) { ObserveCurrentItem(item); });
}

void AVFoundationMediaLoader::ObserveItemStatus()
{
    // Taken before any flag changes, so that AfterObservation can tell the step that completes
    // readiness from later ones.
    const bool wasReady = m_PlayerItemReady && m_AssetTracksReady;
    if (!m_PlayerItem)
        return;
    if (m_PlayerItem->Status() == kMediaPlayerItemStatusFailed)
        ReportError("Error decoding %s\n%s", m_Asset->URL().c_str(), m_PlayerItem->ErrorDescription().c_str());
    else if (m_PlayerItem->Status() == kMediaPlayerItemStatusReadyToPlay && !m_AssetTracksReady)
    {
        // The first video track alone supplies size, rate, duration and alpha. Without one
        // m_AssetTracksReady stays false and ConfigureOutput is never queued.
        std::vector<const MediaAssetTrack*> video = m_Asset->TracksWithMediaType(MediaType::kVideo);
        if (!video.empty())
        {
            const MediaAssetTrack& track = *video[0];
            m_TrackWidth = track.naturalWidth;
            m_TrackHeight = track.naturalHeight;
            m_TimeScale = track.naturalTimeScale;
            m_Duration = MediaTimeGetSeconds(track.duration);
            m_FrameRate = track.nominalFrameRate;
            m_SourceHasAlpha = VideoTrackHasAlpha(track);
            m_AssetTracksReady = true;
            // Leaving 0 ends the deferring in SeekTo and SetEffectivePlayerRate; at 1, clip time
            // and player time are equal.
            m_CompositionRateMultiplier = 1;
            m_PlayerItem->SetMultiplier(1);
            m_PlayerItem->ScaleTimeRange(m_Duration / m_CompositionRateMultiplier);
        }
        else
            ReportError("No video tracks found in %s", m_Asset->URL().c_str());
    }
    AfterObservation(wasReady);
}

void AVFoundationMediaLoader::ObserveCurrentItem(MediaPlayerItem* item)
{
    const bool wasReady = m_PlayerItemReady && m_AssetTracksReady;
    if (item != nullptr)
        m_PlayerItemReady = true;
    AfterObservation(wasReady);
}

void AVFoundationMediaLoader::AfterObservation(bool wasReady)
{
    // The two observations may come in either order. The first leaves one flag false, the second
    // finds wasReady false and queues the output, and later ones find it true and do nothing.
    if (m_PlayerItemReady && m_AssetTracksReady && !wasReady)
        RunOnMain([](AVFoundationMediaLoader& loader) { loader.ConfigureOutput(); });
}

void AVFoundationMediaLoader::ConfigureOutput()
{
    // The item is gone if Close ran after this was queued; the flag keeps a second run from adding
    // another output.
    if (m_HasOutput || !m_PlayerItem)
        return;
    if (!m_PlayerItem->AddOutput())
    {
        ReportError("Player failed to create video output.");
        return;
    }
    m_HasOutput = true;
    ConfigureAudioOutput();
    bool first = true;
    for (const MediaAssetTrack* track : m_Asset->TracksWithMediaType(MediaType::kVideo))
    {
        // Only the first video track stays enabled, the one whose size and rate were recorded.
        m_PlayerItem->SetTrackEnabled(*track, first);
        first = false;
    }
    m_PlayerReady = true;
    if (m_ReadyCallback != nullptr)
        m_ReadyCallback(m_ReadyCallbackTarget);
    // After the ready callback, so a seek or rate that was put off before readiness is applied
    // before playback starts.
    ApplyDeferredControl();
    if (m_ShouldStartPlaying)
        Play();
}

void AVFoundationMediaLoader::ApplyDeferredControl()
{
    if (m_DeferredSeek)
    {
        // Cleared before the call, because SeekTo raises it again if it still has to defer. The
        // seek goes before the rate: the rate change finds it pending and keeps its target instead
        // of the player's current position.
        m_DeferredSeek = false;
        SeekTo(m_DeferredSeekTime);
    }
    if (m_DeferredRate)
    {
        m_DeferredRate = false;
        SetEffectivePlayerRate(m_DeferredRateValue);
    }
}

bool AVFoundationMediaLoader::IsPlaying() const
{
    return IsReady() && m_Player->Rate() != 0.0f && m_ShouldStartPlaying;
}

void AVFoundationMediaLoader::Play()
{
    if (IsReady())
    {
        // A stored rate of 0 would leave the clip standing still, so Play replaces it with normal
        // speed.
        if (m_PlaybackRate == 0.0f)
            m_PlaybackRate = 1.0f;
        SetEffectivePlayerRate(m_PlaybackRate);
    }
    m_ShouldStartPlaying = true;
}

void AVFoundationMediaLoader::Pause()
{
    // m_PlaybackRate is untouched, so a later Play resumes at the same speed.
    if (m_Player)
        m_Player->Pause();
    m_ShouldStartPlaying = false;
}

void AVFoundationMediaLoader::Stop()
{
    if (IsReady())
    {
        m_Player->Pause();
        // Passing true with no completion clears the stored seek callback, so an earlier seek's
        // owner is not told about this one.
        SeekTo(MediaTimeZero(), true, nullptr, nullptr, MediaTimeZero(), MediaTimeZero());
    }
    m_ShouldStartPlaying = false;
}

void AVFoundationMediaLoader::SeekTo(MediaTime target)
{
    SeekTo(target, false, nullptr, nullptr, MediaTimeZero(), MediaTimeZero());
}

void AVFoundationMediaLoader::SeekTo(MediaTime target, bool doCallbacks, EventCallback completion, void* completionTarget,
                                     MediaTime toleranceBefore, MediaTime toleranceAfter)
{
    // Internal seeks pass false and leave the owner's stored callback in place.
    if (doCallbacks)
    {
        m_SeekCompletedCallback = completion;
        m_SeekCompletedCallbackTarget = completion != nullptr ? completionTarget : nullptr;
    }
    // Before the item is ready the multiplier is 0 and the target cannot be converted: kept for then.
    if (m_CompositionRateMultiplier < 1 || !m_Player)
    {
        // One slot only: a later deferred seek replaces an earlier one.
        m_DeferredSeek = true;
        m_DeferredSeekTime = target;
        return;
    }
    m_PendingSeekTime = target;
    std::shared_ptr<Token> token = m_Token;
    // The player counts in the shortened range: with a multiplier of 2, clip second 10 is player
    // second 5.
    m_Player->SeekToTime(MediaTimeMultiplyByRatio(target, 1, m_CompositionRateMultiplier), toleranceBefore, toleranceAfter,
                         [token, doCallbacks](bool finished) {
                             // A seek that was cut short leaves m_PendingSeekTime alone, since it
                             // may already belong to the newer seek.
                             if (!finished)
                                 return;
                             HostRunLoop::DispatchAsyncMain([token, doCallbacks] {
                                 AVFoundationMediaLoader* loader = token->loader;
                                 if (loader == nullptr || loader->IsTerminated())
                                     return;
                                 // From here the player's own clock gives the position again. If a
                                 // multiplier change was waiting for this seek, it is now complete
                                 // and the wanted rate is applied once more.
                                 loader->m_PendingSeekTime = MediaTimeInvalid();
                                 if (loader->m_ChangingCompositionRateMultiplier)
                                 {
                                     loader->m_ChangingCompositionRateMultiplier = false;
                                     loader->SetEffectivePlayerRate(loader->m_PlaybackRate);
                                 }
                                 if (doCallbacks && loader->m_SeekCompletedCallback != nullptr)
                                     loader->m_SeekCompletedCallback(loader->m_SeekCompletedCallbackTarget);
                             });
                         });
}

bool AVFoundationMediaLoader::CanStep() const
{
    return m_PlayerItem && m_PlayerItem->CanStepForward();
}

void AVFoundationMediaLoader::StepForwards()
{
    if (CanStep() && m_Player)
        m_Player->StepForwardOneFrame();
}

void AVFoundationMediaLoader::SetPlaybackRate(float rate)
{
    // Remembered even while paused or not ready; Play applies it later.
    m_PlaybackRate = rate;
    if (IsReady() && m_ShouldStartPlaying)
        SetEffectivePlayerRate(rate);
}

void AVFoundationMediaLoader::SetEffectivePlayerRate(float rate)
{
    if (m_CompositionRateMultiplier < 1 || !m_Player || !m_PlayerItem)
    {
        m_DeferredRate = true;
        m_DeferredRateValue = rate;
        return;
    }
    const float a = std::fabs(rate);
    const int32_t current = m_CompositionRateMultiplier;
    const int32_t chosen = ChooseCompositionRateMultiplier(current, rate, m_ChangingCompositionRateMultiplier);
    // With rate 4 and a multiplier of 2, the player runs at 2 over a range half as long, which
    // shows the clip at four times its speed.
    const float playerRate = rate / static_cast<float>(chosen);
    // Nothing would change, so the pause and the seek below, which would disturb playback, are
    // spared.
    if (chosen == current && m_Player->Rate() == playerRate)
        return;
    m_Player->Pause();
    // Read before the multiplier changes, because the player's time is still in the old scale:
    // player second 5 at multiplier 2 is clip second 10. A seek still under way has precedence,
    // its target being where the clip is heading.
    if (!m_PendingSeekTime.IsValid())
        m_PendingSeekTime = MediaTimeMultiplyByRatio(m_Player->CurrentTime(), current, 1);
    if (chosen != current)
    {
        m_CompositionRateMultiplier = chosen;
        // Until the seek below completes, GetCurrentTime answers with its target and
        // PlayerReachedEnd ignores end notices.
        m_ChangingCompositionRateMultiplier = true;
        m_PlayerItem->SetMultiplier(chosen);
        double assetSeconds = m_Duration > 0 ? m_Duration : MediaTimeGetSeconds(m_Asset->Duration());
        m_PlayerItem->ScaleTimeRange(assetSeconds / chosen);
    }
    // Half the speed, in seconds of player time: rate 4 with multiplier 2 allows 1 second. The
    // slack lies only in the direction of play, after the target when going forward and before it
    // when going backward, so the picture does not jump against the motion.
    MediaTime tolerance = MediaTimeMakeWithSeconds(a * 0.5 / chosen, GetTimeScale());
    MediaTime pending = m_PendingSeekTime;
    SeekTo(pending, false, nullptr, nullptr, rate > 0 ? MediaTimeZero() : tolerance, rate < 0 ? MediaTimeZero() : tolerance);
    m_Player->SetRate(playerRate);
}

void AVFoundationMediaLoader::SetLoop(bool loop)
{
    // A request made before the clip is ready is dropped, not deferred, so it belongs in the ready
    // callback or later.
    if (!IsReady())
        return;
    m_Looping = loop;
    m_Player->actionAtItemEnd = loop ? kMediaPlayerActionAtItemEndNone : kMediaPlayerActionAtItemEndPause;
}

uint32_t AVFoundationMediaLoader::GetWidth() const
{
    uint32_t width = m_AssetTracksReady ? static_cast<uint32_t>(m_TrackWidth) : 0;
    // Only the width is halved for split alpha: a 1280-pixel track reports 640, and its height is
    // unchanged.
    return m_HasSplitAlpha ? width >> 1 : width;
}

uint32_t AVFoundationMediaLoader::GetHeight() const
{
    return m_AssetTracksReady ? static_cast<uint32_t>(m_TrackHeight) : 0;
}

int32_t AVFoundationMediaLoader::GetPixelFormat() const
{
    if (m_HasSplitAlpha)
        return 1;
    return m_AssetTracksReady && m_SourceHasAlpha ? 1 : 0;
}

MediaTime AVFoundationMediaLoader::GetCurrentTime()
{
    if (!IsReady())
        return MediaTimeZero();
    // The player's time cannot be converted reliably while the range is being rescaled, so the
    // seek target stands in for it.
    if (m_ChangingCompositionRateMultiplier)
        return m_PendingSeekTime;
    return MediaTimeMultiplyByRatio(m_Player->CurrentTime(), m_CompositionRateMultiplier, 1);
}

MediaPixelBufferRef AVFoundationMediaLoader::CopyPixelBufferForItemTime(MediaTime clipTime)
{
    if (!m_PlayerItem || m_CompositionRateMultiplier < 1)
        return nullptr;
    MediaTime itemTime = MediaTimeMultiplyByRatio(clipTime, 1, m_CompositionRateMultiplier);
    // Asked first, so a picture that was already taken is not copied again; null tells the caller
    // to keep the one it has.
    if (!m_PlayerItem->HasNewPixelBufferForItemTime(itemTime))
        return nullptr;
    return m_PlayerItem->CopyPixelBufferForItemTime(itemTime);
}

void AVFoundationMediaLoader::PlayerReachedEnd()
{
    // Rescaling the range can move the end past the current position; that is not the clip's end.
    if (m_ChangingCompositionRateMultiplier)
        return;
    // The owner's callback is queued either way, so a looping clip reports its end on each pass.
    if (m_Looping)
        SeekTo(MediaTimeZero());
    RunOnMain([](AVFoundationMediaLoader& loader) {
        if (loader.m_ReachedEndCallback != nullptr)
            loader.m_ReachedEndCallback(loader.m_ReachedEndCallbackTarget);
    });
}

void AVFoundationMediaLoader::HandleStall()
{
    MediaTime now = GetCurrentTime();
    ReportLogMessageFormat(kLogModeWarning, __FILE__, __LINE__,
                           "Video playback stalled at %.2fs. Forcing resume.\n\nUnable to maintain real-time playback of clip.",
                           MediaTimeGetSeconds(now));
    // Seeking to the position it already holds makes the player fetch its data anew and go on from
    // there.
    SeekTo(now);
}

bool AVFoundationMediaLoader::ShouldWaitForLoadingOfRequestedResource(MediaLoadingRequest& request)
{
    // Refused once Close has shut the gate. Each successful Enter needs its Leave, or CloseAndWait
    // would wait forever.
    if (!m_RequestGate.Enter())
        return false;
    bool answer = ServeVideoLoadingRequest(m_DataProvider, m_AssetTracksReady.load(), request);
    m_RequestGate.Leave();
    return answer;
}

void AVFoundationMediaLoader::Update()
{
    if (m_Player && !IsTerminated())
        m_Player->Poll();
}

void AVFoundationMediaLoader::Close()
{
    if (m_Player)
        m_Player->Pause();
    if (m_PlayerItem)
    {
        // Handlers go before the player lets go of its item, so the teardown itself does not call
        // back into the loader.
        m_PlayerItem->SetStatusObserver(nullptr);
        m_PlayerItem->didPlayToEndTime = nullptr;
        m_PlayerItem->playbackStalled = nullptr;
        m_PlayerItem->RemoveOutput();
    }
    if (m_Player)
    {
        m_Player->SetCurrentItemObserver(nullptr);
        m_Player->ReplaceCurrentItem(nullptr);
    }
    // No request may still be reading the provider when it goes.
    m_RequestGate.CloseAndWait();
    // The asset may outlive this call in a queued completion, and its delegate is a plain pointer
    // to this loader.
    if (m_Asset)
        m_Asset->SetResourceLoaderDelegate(nullptr);
    m_AudioTaps.clear();
    m_HasOutput = false;
    m_Player.reset();
    m_PlayerItem.reset();
    m_Asset.reset();
    // Back to 0, so that seeks and rates given before the next clip is ready are deferred again.
    m_CompositionRateMultiplier = 0;
    m_PendingSeekTime = MediaTimeInvalid();
    m_ChangingCompositionRateMultiplier = false;
    // Only after the gate has drained, and after the asset has lost its delegate, can nothing ask
    // for the provider's data.
    if (m_DataProvider != nullptr)
        VELMO_DELETE(m_DataProvider, kMemVideo);
    m_DataProvider = nullptr;
    m_TrackWidth = m_TrackHeight = 0;
    m_Duration = 0;
    m_SourceHasAlpha = false;
    m_PlayerReady = m_PlayerItemReady = false;
    m_AssetTracksReady = false;
    m_FailedLoadTracksAttempts = 0;
    m_ShouldStartPlaying = false;
    m_Status = 0;
    m_Looping = false;
    m_ErrorCallback = nullptr;
    m_ReadyCallback = nullptr;
    m_ReachedEndCallback = nullptr;
    m_SeekCompletedCallback = nullptr;
    m_ErrorCallbackTarget = m_ReadyCallbackTarget = m_ReachedEndCallbackTarget = m_SeekCompletedCallbackTarget = nullptr;
    m_DeferredSeek = m_DeferredRate = false;
    m_Initialized = false;
}
