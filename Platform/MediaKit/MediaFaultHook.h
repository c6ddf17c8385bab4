// A scripted fault hook for tests: the next n key loads fail, the next players report a stall, or the next player
// items, players or item outputs are not made (as the platform may refuse them).
#pragma once
#include <atomic>

namespace MediaKit
{
struct MediaFaultHook
{
    std::atomic<int> failTracksLoads{0};  // each key load of "tracks" takes one and fails
    std::atomic<int> stalls{0};           // each player time step takes one and posts a stall notification
    std::atomic<int> failItems{0};        // each MakeMediaPlayerItem takes one and makes none
    std::atomic<int> failPlayers{0};      // each MakeMediaPlayer takes one and makes none
    std::atomic<int> failOutputs{0};      // each MediaPlayerItem::AddOutput takes one and adds none
};
// Takes one scripted fault from the counter: true when there was one.
bool TakeMediaFault(std::atomic<int>& counter);
MediaFaultHook& GetMediaFaultHook();
void ResetMediaFaultHook();
}  // namespace MediaKit
