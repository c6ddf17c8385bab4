// A mixer in a playable graph: with two or more inputs each input plays into a group of its own and the mixer's
// kit unit, on the mixer's group, carries the mixer's own weight on its output connection.
#pragma once
#include "Runtime/Audio/Director/AudioPlayable.h"

class AudioMixerPlayable final : public AudioPlayable
{
public:
    AudioMixerPlayable() = default;
    static AudioMixerPlayable* Create(PlayableGraph& graph, int32_t inputCount, bool normalizeInputVolumes);

    ScriptClass GetScriptClass() const override;
    void Destroy() override;
    void OnGroupRefresh(AudioKit::System& system) override;
    void AcquireOutputConnection(AudioKit::System& system) override;
    void ReleaseOutputConnection() override { m_DSPConnection = nullptr; }
    void DetachFromGroup(AudioKit::System& system) override;
    void ApplyWeight(float weight) override;

    // Stored and read back; no audio operation reads it.
    void SetAutoNormalize(bool normalize) { m_AutoNormalize = normalize; }
    bool GetAutoNormalize() const { return m_AutoNormalize; }
    // The unit while the kit it was made in runs, else null.
    AudioKit::DSP* GetDSP() const;
    AudioKit::DSPConnection* GetDSPConnection() const { return GetDSP() != nullptr ? m_DSPConnection : nullptr; }

private:
    AudioKit::DSP* m_DSP = nullptr;
    AudioKit::DSPConnection* m_DSPConnection = nullptr;
    uint32_t m_DSPGeneration = 0;
    bool m_AutoNormalize = true;
};
