// SoundManager: owns every kit sound the engine makes. It keeps each SoundHandle::Instance in its loading, loaded
// or disposed list, makes instances for clip resources and adopts kit sounds made elsewhere, and once per frame
// finishes loads, starts the channels that waited for them and releases disposed instances once the kit is done
// with them. One per process, made and destroyed by the audio manager with its kit.
#pragma once
#include <cstdint>
#include "Platform/AudioKit/AudioKitSystem.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundClipOwner.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/Audio/sound/SoundList.h"
#include "Runtime/Foundation/Utilities/StreamedResource.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"


// Reads a resource's bytes (the clips' reader); false, logged by the reader, when they are not there.
using SoundResourceReader = bool (*)(const StreamedResource& resource, dynamic_array<uint8_t>& bytes);

// How long FlushDisposedSounds waits for sounds the kit is still opening before it releases them anyway (the
// manager's destructor waits for every open to end: the kit's opens always do).
constexpr int kSoundFlushMaxPasses = 500;

class SoundManager
{
public:
    SoundManager(AudioKit::System& system, SoundResourceReader reader);
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // The process's sound manager (the audio manager's), or null while no kit runs.
    static SoundManager* Get();
    // The same without the main-thread check, for a clip's preload after reading (possibly on the loading thread),
    // which only calls CreateSoundInstance: that makes a kit sound and touches none of the manager's lists.
    static SoundManager* GetForPreload();
    static void SetCurrent(SoundManager* manager);

    // A shared loaded instance of the same resource, subsound, mode and shareable flag, else a new one (loading
    // when the mode asks for non-blocking). Bytes, when given, are the sound's and the resource names it.
    SoundHandle GetHandle(const StreamedResource& resource, int32_t subSoundIndex, AudioKit::Mode mode, uint32_t flags, SoundClipOwner* clip,
                          bool forceNew, const dynamic_array<uint8_t>* bytes = nullptr);
    SoundHandle IntegrateFMODSound(SoundHandle::Instance* instance, const StreamedResource& resource, uint32_t flags, int32_t subSoundIndex,
                                   SoundHandle::LoadState state);
    SoundHandle GetHandleFromFMODSound(SoundHandle::Instance* instance, uint32_t flags, SoundClipOwner* clip);
    // A kit sound from bytes the caller made (a download, a script-fed clip), integrated loaded.
    AudioKit::Result CreateSoundInternal(const char* name, const void* data, size_t size, AudioKit::Mode mode, const AudioKit::CreateSoundInfo* info,
                                         SoundHandle& out, uint32_t flags, SoundClipOwner* clip);
    // Makes an instance around a new kit sound; 0 and the instance, or the kit's result (logged) and none.
    AudioKit::Result CreateSoundInstance(SoundHandle::Instance** out, const char* name, const void* data, size_t size, AudioKit::Mode mode,
                                         SoundClipOwner* clip, const AudioKit::CreateSoundInfo* info);

    void Update();
    void UpdateChannels();
    // Waits until the disposed list is empty; sounds the kit never finishes opening are released after a bounded
    // wait, with an error.
    void FlushDisposedSounds();
    void DisposeSound(SoundHandle::Instance* instance);
    // Disposes every instance of the clip's resource, flushes, and takes the clip off the modified-clip list.
    void UnloadClip(SoundClipOwner& clip, const StreamedResource& resource);
    // The clip goes: no instance keeps it as its owner, and it leaves the modified-clip list.
    void ForgetClip(SoundClipOwner* clip);
    // The clip's audio data was loaded or unloaded at run time: it joins (or moves to) the tail of the list.
    void RegisterModifiedClip(SoundClipOwner& clip);
    // Puts every listed clip back in its stored state (run from the engine's exit-play-mode list).
    void OnExitPlayMode();
    static void OnExitPlayModeStatic(const void* manager);
    int ModifiedClipCount() const { return m_ModifiedClips.Count(); }
    bool IsModifiedClip(const SoundClipOwner& clip) const { return clip.m_ModifiedClipLink.IsLinked(); }

    AudioKit::System& GetSystem() const { return m_System; }
    // Statistics of the last Update: loading instances visited, loaded instances, disposed visited, disposed loading.
    int32_t GetStatistic(int index) const { return m_Statistics[index]; }
    int LoadingCount() const { return m_Loading.Count(); }
    int LoadedCount() const { return m_Loaded.Count(); }
    int DisposedCount() const { return m_Disposed.Count(); }
    int ChannelCount() const { return m_ChannelList.Count(); }
    // Test hook: the flush loop's pause between passes, in seconds.
    void SetFlushSleep(double seconds) { m_FlushSleepSeconds = seconds; }

    // The manager's channel list, which channel instances join and leave.
    SoundListNode<SoundChannelInstance>& ChannelList() { return m_ChannelList; }
    // Runs the instance's destructor (its kit sound released, when it has one) and frees it.
    static void DestroyInstance(SoundHandle::Instance* instance);

private:
    void StartPendingChannels(SoundHandle::Instance& instance);
    static AudioKit::Sound* ExtractSubSound(AudioKit::Sound* sound, int32_t index);

    AudioKit::System& m_System;
    SoundResourceReader m_Reader;
    SoundListNode<SoundChannelInstance> m_ChannelList;
    SoundListNode<SoundHandle::Instance> m_Loading;
    SoundListNode<SoundHandle::Instance> m_Loaded;
    SoundListNode<SoundHandle::Instance> m_Disposed;
    int32_t m_Statistics[4] = {0, 0, 0, 0};
    SoundListNode<SoundClipOwner> m_ModifiedClips;
    double m_FlushSleepSeconds = 0.01;
};

// Logs the outcome of a failed playSound: 10 and 54 as warnings, any other as an error, with the clip's id.
void ReportPlaySoundFailure(AudioKit::Result result, int clipInstanceID);
