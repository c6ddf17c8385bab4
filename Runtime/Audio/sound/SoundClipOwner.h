// What the sound layer needs of the clip that owns a sound: its instance id for messages, the facts for the loop
// of compression format 7, and its own handle, which a stream channel's end gives back. The clip tells the sound
// manager when it goes (SoundManager::ForgetClip), so no instance keeps a stale owner and no list links it.
#pragma once
#include <cstdint>
#include "Runtime/Audio/sound/SoundList.h"

class SoundHandle;

class SoundClipOwner
{
public:
    virtual int GetSoundOwnerInstanceID() const = 0;
    virtual int32_t GetSoundCompressionFormat() const = 0;
    virtual float GetSoundLengthSeconds() const = 0;
    virtual int32_t GetSoundFrequency() const = 0;
    virtual SoundHandle& GetOwnerSoundHandle() = 0;
    // Leaving play mode puts a clip whose audio data was loaded or unloaded at run time back as stored: a clip that
    // preloads is read again from its stored form, any other has its data unloaded.
    virtual bool GetSoundPreloadAudioData() const = 0;
    virtual void ReloadStoredSound() = 0;
    virtual void UnloadSoundData() = 0;

    // The link in the sound manager's modified-clip list.
    SoundListNode<SoundClipOwner> m_ModifiedClipLink{this};

protected:
    ~SoundClipOwner() = default;
};
