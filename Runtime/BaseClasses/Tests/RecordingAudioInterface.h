// A stand-in audio module for tests of the engine's callers: installed in the interface slot for its lifetime (the
// previous one comes back after), it notes the pause, shutdown and scene-load calls it gets into a list of lines and
// answers the clock queries with the values a test sets.
#pragma once
#include <string>
#include <vector>
#include "Runtime/BaseClasses/IAudio.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"

class RecordingAudioInterface final : public IAudio
{
public:
    explicit RecordingAudioInterface(std::vector<std::string>& lines) : m_Lines(lines), m_Saved(GetAudioInterface()) { SetAudioInterface(this); }
    ~RecordingAudioInterface() override { SetAudioInterface(m_Saved); }

    // What the clock queries answer (a stopped kit by default).
    uint64_t dspClock = 0;
    int32_t sampleRate = 0;
    int32_t dspBufferSize = 0;

    void SetPausedByListener(bool paused) override { Note(std::string("audio listener paused ") + (paused ? "1" : "0")); }
    void SetPausedByPlayer(bool paused) override { Note(std::string("audio paused ") + (paused ? "1" : "0")); }
    void FixedUpdate() override {}
    void Update() override {}
    uint64_t GetDSPClock() override { return dspClock; }
    int32_t GetOutputSampleRate() override { return sampleRate; }
    int32_t GetDSPBufferSize() override { return dspBufferSize; }
    void OnPlayerShutdown() override { Note("audio player shutdown"); }
    void OnRenderedFrame() override {}
    void OnSceneLoad() override { Note("audio scene load"); }
    void VideoPlayersHookA() override {}
    void VideoPlayersHookB() override {}
    AudioClip* CreateClipFromStream(void*, const char*, bool, bool, bool) override { return nullptr; }
    bool IsUrlFormatSupported(const char*) override { return false; }
    AudioKit::DSP* GetOrCreateFilterDSP(AudioCustomFilter*) override { return nullptr; }
    AudioCustomFilter* CreateCustomFilter(Behaviour*) override { return nullptr; }
    void DestroyCustomFilter(AudioCustomFilter*) override {}
    AudioKit::DSP* GetFilterDSP(AudioCustomFilter*) override { return nullptr; }
    void SetDSPBypass(AudioKit::DSP*, bool) override {}
    void ReloadAudioManager(int) override {}
    bool SetOutputDevice(const AudioOutputDeviceId*) override { return false; }
    void StoreDeviceId(const AudioOutputDeviceId*) override {}
    int32_t GetOutputDeviceCount() override { return 0; }
    bool IsAudioDisabled() override { return true; }

private:
    void Note(const std::string& line) { m_Lines.push_back(line); }

    std::vector<std::string>& m_Lines;
    IAudio* m_Saved;
};
