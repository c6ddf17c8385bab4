/*
 * Hands a tapped track's sound to the owner instead of the platform's output. Init allocates the
 * context that the other callbacks fetch from the tap's storage, prepare sizes its scratch buffer,
 * process interleaves each slice into it and passes it on, and finalize frees it. Process never
 * allocates, so it depends on prepare having made enough room.
 */
#include "Classes/VideoLoader/AudioTapContext.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"

void AudioTapInit(MediaKit::MediaAudioTap*, void* clientInfo, void** storageOut)
{
    AudioTapContext* context = VELMO_NEW(AudioTapContext, kMemVideo)();
    context->owner = static_cast<PlayerPriv*>(clientInfo);
    *storageOut = context;
}

void AudioTapPrepare(MediaKit::MediaAudioTap* tap, int maxFrames, int channelsPerFrame)
{
    AudioTapContext* context = static_cast<AudioTapContext*>(tap->Storage());
    // Counts samples, not bytes: 4096 frames of 2 channels need 8192 floats. The buffer only ever
    // grows.
    size_t wanted = static_cast<size_t>(maxFrames) * static_cast<size_t>(channelsPerFrame);
    if (context->interleaved.size() < wanted)
        context->interleaved.resize_uninitialized(wanted, true);
}

void AudioTapProcess(MediaKit::MediaAudioTap* tap, int frames, MediaKit::MediaAudioBufferList* bufferList, int* framesOut)
{
    AudioTapContext* context = static_cast<AudioTapContext*>(tap->Storage());
    if (!tap->GetSourceAudio(frames, bufferList))
    {
        *framesOut = 0;
        return;
    }
    const size_t n = static_cast<size_t>(bufferList->bufferCount);
    const size_t count = static_cast<size_t>(frames);
    if (context->interleaved.size() < count * n)
        return;  // the slice stays with the platform, which renders it
    float* interleaved = context->interleaved.data();
    for (size_t b = 0; b < n; ++b)
    {
        // Each buffer holds one channel. With two channels, frame 3 of buffer 1 lands at 1 + 3 * 2
        // = 7.
        const float* samples = bufferList->buffers[b].data;
        for (size_t i = 0; i < count; ++i)
            interleaved[b + i * n] = samples[i];
        // Emptying the buffers and reporting zero frames leaves the platform nothing to play, even
        // when stopped is set and the slice is dropped.
        bufferList->buffers[b].dataByteSize = 0;
    }
    *framesOut = 0;
    // Busy before stopped is read: StopOutput sets stopped, then waits for busy to clear, so once it returns no
    // slice reaches the owner again.
    context->busy.store(true);
    if (!context->stopped.load())
    {
        PlayerPriv* owner = context->owner;
        if (owner != nullptr && owner->playback != nullptr)
            owner->playback->WriteAudioTrackSamples(context->trackIndex, interleaved, static_cast<uint32_t>(frames));
    }
    context->busy.store(false);
}

void AudioTapFinalize(MediaKit::MediaAudioTap* tap)
{
    AudioTapContext* context = static_cast<AudioTapContext*>(tap->Storage());
    VELMO_DELETE(context, kMemVideo);
}
