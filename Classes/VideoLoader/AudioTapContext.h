// The storage of one audio tap: the owner's record, the interleave scratch sized when the tap is prepared, the
// track it serves, and the stopped and busy flags StopOutput and the processing share across threads.
#pragma once
#include <atomic>
#include <cstdint>
#include "Classes/VideoLoader/VideoLoaderOwner.h"
#include "Platform/MediaKit/MediaAudioTap.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"

struct AudioTapContext
{
    PlayerPriv* owner = nullptr;
    dynamic_array<float> interleaved{kMemVideo};
    uint16_t trackIndex = 0;
    std::atomic<bool> stopped{false};
    std::atomic<bool> busy{false};  // inside the process call
};

void AudioTapInit(MediaKit::MediaAudioTap* tap, void* clientInfo, void** storageOut);
void AudioTapPrepare(MediaKit::MediaAudioTap* tap, int maxFrames, int channelsPerFrame);
void AudioTapProcess(MediaKit::MediaAudioTap* tap, int frames, MediaKit::MediaAudioBufferList* bufferList, int* framesOut);
void AudioTapFinalize(MediaKit::MediaAudioTap* tap);
