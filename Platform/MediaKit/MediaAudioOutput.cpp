/*
 * Keeps one process-wide factory in a function-local static, empty until the setter fills it, and
 * calls it only for a positive channel count and sample rate.
 */
#include "Platform/MediaKit/MediaAudioOutput.h"

namespace MediaKit
{
namespace
{
MediaAudioOutputFactory& Factory()
{
    static MediaAudioOutputFactory factory;
    return factory;
}
}  // namespace

void SetMediaAudioOutputFactory(MediaAudioOutputFactory factory)
{
    Factory() = std::move(factory);
}

std::unique_ptr<MediaAudioOutputStream> MakeMediaAudioOutputStream(int channels, int sampleRate)
{
    if (!Factory() || channels <= 0 || sampleRate <= 0)
        return nullptr;
    return Factory()(channels, sampleRate);
}
}  // namespace MediaKit
