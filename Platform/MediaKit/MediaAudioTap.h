// Audio processing taps and the audio mix: a tap on an audio track receives each decoded slice before the platform
// renders it, and may take it (clearing the buffers) or leave it to be played.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include "Platform/MediaKit/MediaFormatDescription.h"

namespace MediaKit
{
// One buffer a channel: a track's channels never exceed what the player hands on.
constexpr int kMediaAudioMaxBuffers = kMediaAudioMaxChannels;

struct MediaAudioBufferList
{
    struct Buffer
    {
        float* data = nullptr;
        uint32_t dataByteSize = 0;
    };
    int bufferCount = 0;
    Buffer buffers[kMediaAudioMaxBuffers];
};

class MediaAudioTap;

struct MediaAudioTapCallbacks
{
    int version = 0;
    void* clientInfo = nullptr;
    void (*init)(MediaAudioTap* tap, void* clientInfo, void** storageOut) = nullptr;
    void (*prepare)(MediaAudioTap* tap, int maxFrames, int channelsPerFrame) = nullptr;
    void (*process)(MediaAudioTap* tap, int frames, MediaAudioBufferList* bufferListInOut, int* framesOut) = nullptr;
    void (*finalize)(MediaAudioTap* tap) = nullptr;
};

class MediaAudioTap
{
public:
    // Null when init is missing (the platform's refusal).
    static std::shared_ptr<MediaAudioTap> Create(const MediaAudioTapCallbacks& callbacks);
    ~MediaAudioTap();

    void* Storage() const { return m_Storage; }
    // Inside process: fills the buffer list with the slice's source audio; false when none could be fetched.
    bool GetSourceAudio(int frames, MediaAudioBufferList* bufferList);

    // The player's side: one slice through the tap. The source fills the buffers; answers the frames left to render,
    // which `rendered` (when given) receives the buffers of as the tap left them.
    int ProcessSlice(int maxFrames, int channels, int frames, const std::function<bool(MediaAudioBufferList&, int)>& source,
                     MediaAudioBufferList* rendered = nullptr);

private:
    explicit MediaAudioTap(const MediaAudioTapCallbacks& callbacks) : m_Callbacks(callbacks) {}
    MediaAudioTapCallbacks m_Callbacks;
    void* m_Storage = nullptr;
    int m_PreparedFrames = 0;
    int m_PreparedChannels = 0;
    const std::function<bool(MediaAudioBufferList&, int)>* m_Source = nullptr;
};

struct MediaAudioMixInputParameters
{
    int trackIndex = 0;  // index among the asset's audio tracks
    float volume = 1.0f;
    std::shared_ptr<MediaAudioTap> audioTapProcessor;
};

struct MediaAudioMix
{
    std::vector<MediaAudioMixInputParameters> inputParameters;
};
}  // namespace MediaKit
