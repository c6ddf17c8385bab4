#include "Runtime/Audio/Tests/AudioTestSupport.h"

namespace
{
void RecordCall(void* user, const char* call)
{
    static_cast<std::vector<std::string>*>(user)->push_back(call);
}

// Each frame a playing source gives its channel the frame's values in a fixed order: place, panning (3D level,
// spread, stereo pan), distances, the reverb room level, the pitch with the doppler, the doppler level, the volume,
// mute and priority.
TEST_F(AudioTest, ASourceAppliesItsFrameValuesToItsChannelInOrder)
{
    std::vector<float> ones(48000, 1.0f);
    AudioSource* source = NewSource(NewClip(ones, 48000));
    source->Play(0.0);
    Mix(256);
    std::vector<std::string> calls;
    m_Manager->GetKitSystem()->setCallObserver(&RecordCall, &calls);
    source->UpdateParameters();
    m_Manager->GetKitSystem()->setCallObserver(nullptr, nullptr);
    const std::vector<std::string> expected = {"set3DAttributes", "set3DPanLevel",     "set3DSpread", "setPan",  "set3DMinMaxDistance", "setReverbProperties",
                                               "setFrequency",    "set3DDopplerLevel", "setVolume",   "setMute", "setPriority"};
    EXPECT_EQ(calls, expected);
}

// A source's loop reaches its main channel when it changes; its one-shots never loop.
TEST_F(AudioTest, LoopReachesTheMainChannelAndNeverAOneShot)
{
    std::vector<float> ones(480, 1.0f);
    AudioClip* clip = NewClip(ones, 48000);
    AudioSource* source = NewSource(clip);
    source->Play(0.0);
    source->PlayOneShot(*clip, 1.0f);
    source->SetLoop(true);
    // 480 frames: the one-shot ends, the looping main channel plays on.
    Mix(2048);
    Mix(2048);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->GetOneShotCount(), 0u);
}
}  // namespace
