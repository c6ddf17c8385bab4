// Where the player sends the audio it renders itself (enabled tracks that no tap takes): one stream per track,
// made through a process-wide factory the application installs (the player routes it into the engine's mixer).
// Without a factory, or when it makes no stream, such tracks are not heard.
#pragma once
#include <functional>
#include <memory>

namespace MediaKit
{
class MediaAudioOutputStream
{
public:
    virtual ~MediaAudioOutputStream() = default;
    // Interleaved 32-bit float frames of the stream's channel count; false when the output took none of them.
    virtual bool Write(const float* interleaved, int frames) = 0;
};

using MediaAudioOutputFactory = std::function<std::unique_ptr<MediaAudioOutputStream>(int channels, int sampleRate)>;

// Main thread; an empty factory removes the installed one (streams already made stay with their players).
void SetMediaAudioOutputFactory(MediaAudioOutputFactory factory);
// Null without a factory or when the factory refuses.
std::unique_ptr<MediaAudioOutputStream> MakeMediaAudioOutputStream(int channels, int sampleRate);
}  // namespace MediaKit
