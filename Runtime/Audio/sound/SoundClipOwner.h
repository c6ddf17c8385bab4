// What the sound layer needs of the clip that owns a sound: its instance id for messages, the facts for the loop
// of compression format 7, and its own handle, which a stream channel's end gives back. The clip tells the sound
// manager when it goes (SoundManager::ForgetClip), so no instance keeps a stale owner.
#pragma once
#include <cstdint>

class SoundHandle;

class SoundClipOwner
{
public:
    virtual int GetSoundOwnerInstanceID() const = 0;
    virtual int32_t GetSoundCompressionFormat() const = 0;
    virtual float GetSoundLengthSeconds() const = 0;
    virtual int32_t GetSoundFrequency() const = 0;
    virtual SoundHandle& GetOwnerSoundHandle() = 0;

protected:
    ~SoundClipOwner() = default;
};
