// The loader's audio output: taps on the tracks the owner routes to audio sources, direct volume and mute for the
// tracks the platform plays itself, and the audio-track queries.
#include <thread>
#include "Classes/VideoLoader/AVFoundationMediaLoader.h"
#include "Classes/VideoLoader/AudioTapContext.h"

using namespace MediaKit;

// Returns false only when a tap cannot be created, and the item's mix then stays as it was.
// Without an item, an asset or an audio track there is nothing to set up, which counts as success.
bool AVFoundationMediaLoader::ConfigureAudioOutput()
{
    if (!m_PlayerItem || !m_Asset)
        return true;
    std::vector<const MediaAssetTrack*> audio = m_Asset->TracksWithMediaType(MediaType::kAudio);
    const size_t n = audio.size();
    if (n < 1)
        return true;
    // Once StopOutput has cleared the record there is no owner, and every track is then treated as
    // disabled.
    VideoLoaderOwner* owner = m_PlayerPriv != nullptr ? m_PlayerPriv->playback : nullptr;
    // One slot per audio track, tapped or not: GetNumAudioTracks returns this size, and a null
    // slot marks a track that no tap serves.
    m_AudioTaps.resize(n, nullptr);
    std::shared_ptr<MediaAudioMix> mix = std::make_shared<MediaAudioMix>();
    bool direct = false;
    for (size_t i = 0; i < n; ++i)
    {
        const uint16_t track = static_cast<uint16_t>(i);
        const bool enabled = owner != nullptr && owner->IsAudioTrackEnabled(track);
        m_PlayerItem->SetTrackEnabled(*audio[i], enabled);
        if (enabled && owner->HasAudioTrackTarget(track))
        {
            const MediaFormatDescription& format = audio[i]->formatDescriptions[0];
            // The tap's writes pass a frame count but no format, so the owner has to learn the
            // channel count and rate here.
            owner->SetupAudioTrackFeed(track, static_cast<uint16_t>(format.channelsPerFrame), static_cast<uint32_t>(format.sampleRate));
            MediaAudioTapCallbacks callbacks;
            callbacks.version = 0;
            callbacks.clientInfo = m_PlayerPriv;
            callbacks.init = AudioTapInit;
            callbacks.prepare = AudioTapPrepare;
            callbacks.process = AudioTapProcess;
            callbacks.finalize = AudioTapFinalize;
            std::shared_ptr<MediaAudioTap> tap = MediaAudioTap::Create(callbacks);
            if (!tap)
                return false;
            m_AudioTaps[i] = tap;
            // The taps all get the same client pointer, so init cannot tell which track it serves;
            // the index is filled in before the mix reaches the item. This relies on Create having
            // run init, which allocates the storage.
            static_cast<AudioTapContext*>(tap->Storage())->trackIndex = track;
            MediaAudioMixInputParameters parameters;
            parameters.trackIndex = static_cast<int>(i);
            parameters.audioTapProcessor = tap;
            mix->inputParameters.push_back(parameters);
        }
        else if (enabled)
            direct = true;
    }
    // Sized for all tracks so that the track number is the index: with three tracks and only track
    // 2 direct, there are still three entries. Entries already present keep their volume and mute.
    if (direct && m_DirectAudioInfos.size() < n)
        m_DirectAudioInfos.resize(n, DirectAudioInfo());
    m_PlayerItem->SetAudioMix(mix);
    m_PlayerItem->NoteAudioMixChange();
    return true;
}

// Must not be called from inside the owner's WriteAudioTrackSamples: that slice keeps busy set
// until it returns, so the wait below would never end.
void AVFoundationMediaLoader::StopOutput()
{
    m_PlayerPriv = nullptr;
    if (!m_PlayerItem || !m_PlayerItem->AudioMix())
        return;
    std::vector<AudioTapContext*> contexts;
    for (const MediaAudioMixInputParameters& parameters : m_PlayerItem->AudioMix()->inputParameters)
        if (parameters.audioTapProcessor)
        {
            AudioTapContext* context = static_cast<AudioTapContext*>(parameters.audioTapProcessor->Storage());
            // This store and the later load of busy need the default sequentially consistent
            // order, as do their counterparts in AudioTapProcess; with a weaker one, each side
            // could miss the other's flag.
            context->stopped.store(true);
            contexts.push_back(context);
        }
    // A slice being processed may still be writing to the owner: it goes away only once none is.
    for (AudioTapContext* context : contexts)
        while (context->busy.load())
            std::this_thread::yield();
}

// The index counts audio tracks only, so 0 is the first audio track wherever it lies in the clip.
// The code is empty without an asset or for an index past the end.
core::string AVFoundationMediaLoader::GetAudioLanguageCode(uint16_t track) const
{
    core::string code(kMemVideo);
    if (!m_Asset)
        return code;
    std::vector<const MediaAssetTrack*> audio = m_Asset->TracksWithMediaType(MediaType::kAudio);
    if (track < audio.size())
        code = audio[track]->languageCode.c_str();
    return code;
}

uint16_t AVFoundationMediaLoader::GetNumAudioChannels(uint16_t track) const
{
    if (!m_Asset)
        return 0;
    std::vector<const MediaAssetTrack*> audio = m_Asset->TracksWithMediaType(MediaType::kAudio);
    if (track >= audio.size() || audio[track]->formatDescriptions.empty())
        return 0;
    return static_cast<uint16_t>(audio[track]->formatDescriptions[0].channelsPerFrame);
}

// Every track's parameters again: the taps of routed tracks and the volumes of direct ones, so one track's change
// never drops the others' (or their taps) from the mix.
void AVFoundationMediaLoader::RebuildDirectAudioMix()
{
    if (!m_PlayerItem)
        return;
    std::shared_ptr<MediaAudioMix> mix = std::make_shared<MediaAudioMix>();
    // The two arrays can differ in length: the direct entries may be empty while the taps have a
    // slot for each track.
    size_t tracks = std::max(m_AudioTaps.size(), m_DirectAudioInfos.size());
    for (size_t i = 0; i < tracks; ++i)
    {
        MediaAudioMixInputParameters parameters;
        parameters.trackIndex = static_cast<int>(i);
        // A tap wins over a direct entry. With track 0 tapped and track 1 direct at volume 0.5 but
        // muted, entry 0 carries the tap and entry 1 volume 0; a track with neither gets no entry.
        if (i < m_AudioTaps.size() && m_AudioTaps[i])
            parameters.audioTapProcessor = m_AudioTaps[i];
        else if (i < m_DirectAudioInfos.size())
            parameters.volume = m_DirectAudioInfos[i].mute != 0.0f ? 0.0f : m_DirectAudioInfos[i].volume;
        else
            continue;
        mix->inputParameters.push_back(parameters);
    }
    m_PlayerItem->SetAudioMix(mix);
    m_PlayerItem->NoteAudioMixChange();
}

void AVFoundationMediaLoader::SetDirectAudioVolume(float volume, uint16_t track)
{
    if (track >= m_DirectAudioInfos.size() || m_DirectAudioInfos[track].volume == volume)
        return;
    m_DirectAudioInfos[track].volume = volume;
    // While muted the new volume is only stored, as the mix holds 0 either way; unmuting rebuilds
    // the mix and picks it up.
    if (m_DirectAudioInfos[track].mute != 0.0f)
        return;
    RebuildDirectAudioMix();
}

// Gives the stored volume even while the track is muted, and 0 for a track without a direct entry.
float AVFoundationMediaLoader::GetDirectAudioVolume(uint16_t track) const
{
    return track < m_DirectAudioInfos.size() ? m_DirectAudioInfos[track].volume : 0.0f;
}

void AVFoundationMediaLoader::SetDirectAudioMute(bool mute, uint16_t track)
{
    const float value = mute ? 1.0f : 0.0f;
    if (track >= m_DirectAudioInfos.size() || m_DirectAudioInfos[track].mute == value)
        return;
    m_DirectAudioInfos[track].mute = value;
    RebuildDirectAudioMix();
}

bool AVFoundationMediaLoader::GetDirectAudioMute(uint16_t track) const
{
    return track < m_DirectAudioInfos.size() && m_DirectAudioInfos[track].mute != 0.0f;
}
