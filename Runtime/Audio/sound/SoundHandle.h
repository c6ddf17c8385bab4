// SoundHandle: a counted weak reference to a SoundHandle::Instance, which wraps one kit sound, follows its
// non-blocking open and collects the channels that play it (playing or waiting). Instances belong to the
// SoundManager: the last handle of a loaded (or failed) instance queues it for disposal, and the manager releases
// it in its frame step, never inside a call from game code.
#pragma once
#include <cstdint>
#include "Platform/AudioKit/AudioKitSystem.h"
#include "Runtime/Audio/sound/SoundList.h"
#include "Runtime/Audio/sound/SoundUserData.h"
#include "Runtime/Audio/sound/SoundWeakPtr.h"
#include "Runtime/Foundation/Utilities/StreamedResource.h"

class SoundChannel;
class SoundChannelInstance;
class SoundClipOwner;
class SoundManager;
class SoundHandleAPI;

class SoundHandle
{
public:
    enum LoadState : int32_t
    {
        kLoadStateNone = 0,
        kLoadStateLoadingContainer = 1,
        kLoadStateLoadingSubSound = 2,
        kLoadStateLoaded = 3,
        kLoadStateFailed = 4
    };
    enum : uint32_t
    {
        kFlagShareable = 1u,
        kFlagOneChannelPerInstance = 2u
    };
    class Instance;

    SoundHandle() = default;
    explicit SoundHandle(Instance* instance);
    SoundHandle(const SoundHandle& other);
    SoundHandle& operator=(const SoundHandle& other);
    ~SoundHandle();

    // A channel on the sound (paused as asked), waiting for the kit while the sound loads; null when there is no
    // sound or it failed. A one-channel sound already playing repoints this handle to a second instance.
    SoundChannel CreateChannel(bool paused);
    void Release();
    // The instance's getters (each answers for a missing instance too).
    SoundHandleAPI operator->() const;
    Instance* GetInstance() const;
    bool IsNull() const { return GetInstance() == nullptr; }
    bool operator==(const SoundHandle& other) const { return m_Shared.Shared() == other.m_Shared.Shared(); }

private:
    SoundWeakRef<Instance> m_Shared;
};

// The getters of an instance, as a handle's operator-> gives them; each accepts a missing instance.
class SoundHandleAPI
{
public:
    explicit SoundHandleAPI(const SoundHandle::Instance* instance) : m_Instance(instance) {}
    const SoundHandleAPI* operator->() const { return this; }
    SoundHandle::LoadState GetLoadState() const;
    uint32_t GetLengthPCM() const;
    float GetLengthMS() const;
    float GetFrequency() const;
    AudioKit::Sound* GetSound() const;
    AudioKit::Mode GetMode() const;

private:
    const SoundHandle::Instance* m_Instance;
};

class SoundHandle::Instance
{
public:
    SoundListNode<Instance> m_ListLink{this};
    SoundUserDataGeneric m_UserData;
    int32_t m_SubSoundIndex = -1;
    SoundListNode<SoundChannelInstance> m_Channels;
    AudioKit::Sound* m_FSB = nullptr;
    AudioKit::Sound* m_Sound = nullptr;
    LoadState m_LoadState = kLoadStateLoadingSubSound;
    AudioKit::Mode m_Mode = 0;
    SoundClipOwner* m_Clip = nullptr;
    uint32_t m_Flags = 0;
    StreamedResource m_Resource;
    SoundListNode<SoundChannelInstance> m_PendingChannels;
    Instance* m_SiblingPrev = this;
    Instance* m_SiblingNext = this;
    bool m_Disposed = false;
    SoundWeakShared<Instance>* m_Shared = nullptr;

    void UpdateLoadState();
    SoundChannel CreateChannel(SoundHandle& handle, bool paused);
    void Dispose();
    void ReleaseIfNotReferenced();
    int ClipInstanceID() const;
    void LeaveSiblingRing();
    void InsertSiblingAfter(Instance& sibling);

private:
    friend class SoundManager;
    Instance();
    ~Instance();
    // Stops the channels and clears the shared data, so handles see no instance from here on.
    void StopChannelsAndDetach();
};

template<>
const char* SoundUserDataGeneric::GetUserDataString<SoundHandle::Instance>();
