/*
 * Keeps one asset's playing state: enabled tracks, composition length, load status and the reader
 * that decodes its pictures. ResolveStatus opens the reader and settles the status; pictures are
 * then served only if AddOutput has succeeded and the reader is still open. Requests arrive in
 * item time and are multiplied by m_Multiplier into clip time.
 */
#include "Platform/MediaKit/MediaPlayerItem.h"
#include <algorithm>
#include "Platform/MediaKit/MediaFaultHook.h"

namespace MediaKit
{
MediaPlayerItem::MediaPlayerItem(std::shared_ptr<MediaAsset> asset) : m_Asset(std::move(asset))
{
    // Entry i belongs to track i of the asset's list.
    m_Enabled.assign(m_Asset->Tracks().size(), true);
    // The longest of the asset's and its tracks' durations: a picture track runs to the end of its last frame.
    m_CompositionSeconds = MediaTimeGetSeconds(m_Asset->Duration());
    for (const MediaAssetTrack& track : m_Asset->Tracks())
        if (track.duration.IsValid())
            m_CompositionSeconds = std::max(m_CompositionSeconds, MediaTimeGetSeconds(track.duration));
}

std::shared_ptr<MediaPlayerItem> MakeMediaPlayerItem(std::shared_ptr<MediaAsset> asset)
{
    if (asset == nullptr || TakeMediaFault(GetMediaFaultHook().failItems))
        return nullptr;
    return std::make_shared<MediaPlayerItem>(std::move(asset));
}

bool MediaPlayerItem::AddOutput()
{
    if (TakeMediaFault(GetMediaFaultHook().failOutputs))
        return false;
    m_HasOutput = true;
    return true;
}

void MediaPlayerItem::SetStatusObserver(std::function<void()> observer)
{
    // Calling at once lets an observer set after ResolveStatus still learn the outcome.
    m_StatusObserver = std::move(observer);
    if (m_StatusObserver)
        m_StatusObserver();
}

void MediaPlayerItem::ResolveStatus()
{
    std::vector<const MediaAssetTrack*> video = m_Asset->TracksWithMediaType(MediaType::kVideo);
    std::string error;
    // With a video track, ready means the frame at time zero was found, not merely that the reader
    // opened. On failure the reader is closed, so later picture requests get nothing.
    if (video.empty())
        m_Status = kMediaPlayerItemStatusReadyToPlay;  // nothing to decode; the loader reports the missing track
    else if (m_Reader.Open(*m_Asset, *video[0], &error) && m_Reader.HasNewFrameForTime(MediaTimeZero()))
        m_Status = kMediaPlayerItemStatusReadyToPlay;
    else
    {
        m_Status = kMediaPlayerItemStatusFailed;
        m_Error = error.empty() ? "The first frame could not be decoded." : error;
        m_Reader.Close();
    }
    if (m_StatusObserver)
        m_StatusObserver();
}

void MediaPlayerItem::ScaleTimeRange(double seconds)
{
    // A negative or NaN length becomes 0; m_Multiplier is not touched here.
    m_CompositionSeconds = seconds > 0 ? seconds : 0;
}

void MediaPlayerItem::SetTrackEnabled(const MediaAssetTrack& track, bool enabled)
{
    const std::vector<MediaAssetTrack>& tracks = m_Asset->Tracks();
    // Tracks are matched by address, so a copied MediaAssetTrack matches nothing: it changes no
    // entry here, and IsTrackEnabled answers false for it.
    for (size_t i = 0; i < tracks.size(); ++i)
        if (&tracks[i] == &track)
            m_Enabled[i] = enabled;
}

bool MediaPlayerItem::IsTrackEnabled(const MediaAssetTrack& track) const
{
    const std::vector<MediaAssetTrack>& tracks = m_Asset->Tracks();
    for (size_t i = 0; i < tracks.size(); ++i)
        if (&tracks[i] == &track)
            return m_Enabled[i];
    return false;
}

bool MediaPlayerItem::HasNewPixelBufferForItemTime(MediaTime itemTime)
{
    // Recorded before the checks, so a request that gets no picture is noted too.
    m_LastOutputRequest = itemTime;
    if (!m_HasOutput || !m_Reader.IsOpen())
        return false;
    return m_Reader.HasNewFrameForTime(MediaTimeMultiplyByRatio(itemTime, m_Multiplier, 1));
}

MediaPixelBufferRef MediaPlayerItem::CopyPixelBufferForItemTime(MediaTime itemTime)
{
    if (!m_HasOutput || !m_Reader.IsOpen())
        return nullptr;
    return m_Reader.CopyFrameForTime(MediaTimeMultiplyByRatio(itemTime, m_Multiplier, 1));
}
}  // namespace MediaKit
