// The audio source's one-shots recorded in place of the audio module: a test registers RecordedOneShot as
// "VelmoEngine.AudioSource::PlayOneShot(VelmoEngine.AudioClip,System.Single)" and reads what was played.
#pragma once

#include "Libraries/libcorvan/vm/Object.h"

#include <vector>

namespace game_tests
{
struct OneShot
{
    CorvanObject* source;
    CorvanObject* clip;
    float volumeScale;
};

inline std::vector<OneShot>& OneShots()
{
    static std::vector<OneShot> s_OneShots;
    return s_OneShots;
}

inline void RecordedOneShot(CorvanObject* source, CorvanObject* clip, float volumeScale) { OneShots().push_back({source, clip, volumeScale}); }
} // namespace game_tests
