/*
 * Hands game code counted references to a sound and starts channels on it, whether or not the
 * sound has finished opening. Handle and instance meet in a shared record: the handle reads the
 * instance through it, and the instance clears it on teardown, so handles left behind read null.
 * UpdateLoadState, called from the manager's Update, takes the instance from container to
 * sub-sound to loaded, and channels asked for earlier wait until then. Dropping the last handle of
 * a loaded instance queues it with the manager, which destroys it later.
 */
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Audio/sound/SoundClipOwner.h"
#include "Runtime/Audio/sound/SoundKitResult.h"
#include "Runtime/Audio/sound/SoundMainThread.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Foundation/Logging/LogAssert.h"

namespace
{
constexpr const char* kSourceFile = "Runtime/Audio/sound/SoundManager";
}

template<>
const char* SoundUserDataGeneric::GetUserDataString<SoundHandle::Instance>()
{
    return "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundHandle::Instance]";
}

SoundHandle::SoundHandle(Instance* instance) : m_Shared(instance != nullptr ? instance->m_Shared : nullptr) {}

SoundHandle::SoundHandle(const SoundHandle& other) : m_Shared(other.m_Shared) {}

// Assigning a handle that shares the same record, itself included, changes no count. Otherwise the
// old instance has to be read before m_Shared is overwritten, because afterwards this handle no
// longer leads to it, and it is told once its count has dropped.
SoundHandle& SoundHandle::operator=(const SoundHandle& other)
{
    if (other.m_Shared.Shared() == m_Shared.Shared())
        return *this;
    Instance* old = m_Shared.Target();
    m_Shared = other.m_Shared;
    if (old != nullptr)
        old->ReleaseIfNotReferenced();
    return *this;
}

SoundHandle::~SoundHandle()
{
    Release();
}

void SoundHandle::Release()
{
    Instance* old = m_Shared.Target();
    m_Shared.Reset();
    if (old != nullptr)
        old->ReleaseIfNotReferenced();
}

SoundHandle::Instance* SoundHandle::GetInstance() const
{
    return m_Shared.Target();
}

SoundHandleAPI SoundHandle::operator->() const
{
    CheckSoundLayerMainThread("SoundHandleAPI *SoundHandle::operator->() const");
    return SoundHandleAPI(m_Shared.Target());
}

SoundChannel SoundHandle::CreateChannel(bool paused)
{
    CheckSoundLayerMainThread("SoundChannel SoundHandle::CreateChannel(bool)");
    Instance* instance = m_Shared.Target();
    if (instance == nullptr || instance->m_LoadState == kLoadStateFailed)
        return SoundChannel();
    return instance->CreateChannel(*this, paused);
}

// Every getter accepts a null instance (a handle whose instance is gone gives null through operator->).
SoundHandle::LoadState SoundHandleAPI::GetLoadState() const
{
    CheckSoundLayerMainThread("SoundHandle::LoadState SoundHandleAPI::GetLoadState() const");
    const SoundHandle::Instance* instance = m_Instance;
    return instance != nullptr ? instance->m_LoadState : SoundHandle::kLoadStateNone;
}

// Zero until the sound is loaded, since m_Sound may be null or still opening before that. It is
// also zero when the kit call fails without writing length.
uint32_t SoundHandleAPI::GetLengthPCM() const
{
    const SoundHandle::Instance* instance = m_Instance;
    if (instance == nullptr || instance->m_LoadState != SoundHandle::kLoadStateLoaded)
        return 0;
    uint32_t length = 0;
    CheckAudioKitResult(instance->m_Sound->getLength(&length, AudioKit::kTimeUnitPcm), kSourceFile, __LINE__,
                        "instance->m_Sound->getLength(&length, FMOD_TIMEUNIT_PCM)");
    return length;
}

float SoundHandleAPI::GetLengthMS() const
{
    const SoundHandle::Instance* instance = m_Instance;
    if (instance == nullptr || instance->m_LoadState != SoundHandle::kLoadStateLoaded)
        return 0.0f;
    uint32_t length = 0;
    CheckAudioKitResult(instance->m_Sound->getLength(&length, AudioKit::kTimeUnitMs), kSourceFile, __LINE__,
                        "instance->m_Sound->getLength(&length, FMOD_TIMEUNIT_MS)");
    return static_cast<float>(length);
}

float SoundHandleAPI::GetFrequency() const
{
    const SoundHandle::Instance* instance = m_Instance;
    if (instance == nullptr || instance->m_LoadState != SoundHandle::kLoadStateLoaded)
        return 0.0f;
    float frequency = 0.0f;
    CheckAudioKitResult(instance->m_Sound->getDefaults(&frequency, nullptr), kSourceFile, __LINE__,
                        "instance->m_Sound->getDefaults(&frequency, NULL, NULL, NULL)");
    return frequency;
}

AudioKit::Sound* SoundHandleAPI::GetSound() const
{
    const SoundHandle::Instance* instance = m_Instance;
    return instance != nullptr && instance->m_LoadState == SoundHandle::kLoadStateLoaded ? instance->m_Sound : nullptr;
}

AudioKit::Mode SoundHandleAPI::GetMode() const
{
    const SoundHandle::Instance* instance = m_Instance;
    return instance != nullptr ? instance->m_Mode : 0;
}

// The record starts with the instance's own count on it, which is why a count of 1 means that no
// handle is left.
SoundHandle::Instance::Instance()
{
    m_UserData = SoundUserDataGeneric::Make(this);
    m_Shared = SoundWeakShared<Instance>::Create(this);
}

SoundHandle::Instance::~Instance()
{
    StopChannelsAndDetach();
    // With a container held, m_Sound is one of its sub-sounds, so the container is what gets
    // released. m_Sound is released itself when m_FSB is null, as it is after the container
    // pointer has been moved into m_Sound.
    if (m_FSB != nullptr)
        CheckAudioKitResult(m_FSB->release(), kSourceFile, __LINE__, "m_FSB->release()");
    else if (m_Sound != nullptr)
        CheckAudioKitResult(m_Sound->release(), kSourceFile, __LINE__, "m_Sound->release()");
    m_ListLink.Unlink();
    // The list heads are part of this object, so entries still linked would point into freed
    // memory.
    m_Channels.DetachAll();
    m_PendingChannels.DetachAll();
    m_Clip = nullptr;
}

// Runs from Dispose and again from the destructor. By then m_Shared is null and the sibling links
// point to this, so the second run changes nothing.
void SoundHandle::Instance::StopChannelsAndDetach()
{
    // Each stop unlinks the channel from this list.
    while (!m_Channels.IsEmpty())
    {
        SoundChannelInstance* channel = m_Channels.next->owner;
        channel->Stop();
    }
    if (m_Shared != nullptr)
    {
        m_Shared->ClearTarget();
        m_Shared->Release();
        m_Shared = nullptr;
    }
    LeaveSiblingRing();
}

int SoundHandle::Instance::ClipInstanceID() const
{
    return m_Clip != nullptr ? m_Clip->GetSoundOwnerInstanceID() : 0;
}

void SoundHandle::Instance::LeaveSiblingRing()
{
    m_SiblingPrev->m_SiblingNext = m_SiblingNext;
    m_SiblingNext->m_SiblingPrev = m_SiblingPrev;
    m_SiblingPrev = m_SiblingNext = this;
}

// In a ring A, B, inserting C after A gives A, C, B. The sibling leaves its old ring first, or its
// former neighbours would go on pointing to it.
void SoundHandle::Instance::InsertSiblingAfter(Instance& sibling)
{
    sibling.LeaveSiblingRing();
    sibling.m_SiblingPrev = this;
    sibling.m_SiblingNext = m_SiblingNext;
    m_SiblingNext->m_SiblingPrev = &sibling;
    m_SiblingNext = &sibling;
}

// Takes at most one step per call: a container that is ready leads to its sub-sound in one call,
// and the sub-sound is asked for its own state in the next. A failing getOpenState leaves the
// state as it is for another try.
void SoundHandle::Instance::UpdateLoadState()
{
    AudioKit::OpenState open = AudioKit::OpenState::kLoading;
    if (m_LoadState == kLoadStateLoadingContainer && m_FSB != nullptr)
    {
        if (m_FSB->getOpenState(&open) != AudioKit::kOk)
            return;
        if (open == AudioKit::OpenState::kReady)
        {
            int count = 0;
            AudioKit::Sound* sub = nullptr;
            if (m_FSB->getNumSubSounds(&count) == AudioKit::kOk && count > 0 && m_FSB->getSubSound(m_SubSoundIndex, &sub) == AudioKit::kOk && sub != nullptr)
            {
                m_Sound = sub;
                m_LoadState = kLoadStateLoadingSubSound;
            }
            else
            {
                // With no usable sub-sound the container is itself the sound. Moving the pointer,
                // not copying it, keeps the destructor to one release.
                m_Sound = m_FSB;
                m_FSB = nullptr;
                CheckAudioKitResult(m_Sound->setUserData(&m_UserData), kSourceFile, __LINE__, "m_Sound->setUserData(&m_UserData)");
                m_LoadState = kLoadStateLoaded;
            }
        }
        else if (open == AudioKit::OpenState::kError)
            m_LoadState = kLoadStateFailed;
    }
    else if (m_LoadState == kLoadStateLoadingSubSound && m_Sound != nullptr)
    {
        if (m_Sound->getOpenState(&open) != AudioKit::kOk)
            return;
        if (open == AudioKit::OpenState::kReady)
        {
            CheckAudioKitResult(m_Sound->setUserData(&m_UserData), kSourceFile, __LINE__, "m_Sound->setUserData(&m_UserData)");
            m_LoadState = kLoadStateLoaded;
        }
        else if (open == AudioKit::OpenState::kError)
            m_LoadState = kLoadStateFailed;
    }
}

SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle& handle, bool paused)
{
    if (m_LoadState == kLoadStateFailed)
        return SoundChannel();
    if (m_Disposed)
    {
        VELMO_LOG_ERROR("Error: Trying to play disposed sound!\n");
        return SoundChannel();
    }
    SoundManager* manager = SoundManager::Get();
    if (manager == nullptr)
        return SoundChannel();
    if ((m_Flags & kFlagOneChannelPerInstance) != 0 && !m_Channels.IsEmpty())
    {
        // A sound that plays one channel at a time: a second instance of the same resource plays in parallel.
        SoundHandle second = manager->GetHandle(m_Resource, m_SubSoundIndex, m_Mode, m_Flags, m_Clip, true);
        Instance* made = second.GetInstance();
        if (made == nullptr)
            return SoundChannel();
        InsertSiblingAfter(*made);
        if (made->m_LoadState == kLoadStateFailed)
        {
            manager->DisposeSound(made);
            return SoundChannel();
        }
        // Repointing the caller's handle may drop the last count on this instance. DisposeSound
        // merely queues it, so it is still alive when this call returns.
        handle = second;
        if (made->m_LoadState == kLoadStateLoaded)
            return made->CreateChannel(handle, paused);
        SoundChannel channel = SoundChannel::Create(handle, paused);
        made->m_PendingChannels.PushBack(channel->m_PendingLink);
        made->m_Channels.PushBack(channel->m_InstanceLink);
        return channel;
    }
    SoundChannel channel = SoundChannel::Create(handle, paused);
    if (m_LoadState != kLoadStateLoaded)
    {
        // Linked in both lists: m_PendingChannels for the start once the sound is loaded,
        // m_Channels so that the one-channel test above counts it and a teardown stops it.
        m_PendingChannels.PushBack(channel->m_PendingLink);
        m_Channels.PushBack(channel->m_InstanceLink);
        return channel;
    }
    AudioKit::Channel* kitChannel = nullptr;
    // Started paused, so nothing is heard before SetFMODChannel has applied the channel's
    // settings.
    const AudioKit::Result result = manager->GetSystem().playSound(m_Sound, nullptr, true, &kitChannel);
    if (result == AudioKit::kOk && kitChannel != nullptr)
    {
        m_Channels.PushBack(channel->m_InstanceLink);
        channel->SetFMODChannel(kitChannel);
        return channel;
    }
    ReportPlaySoundFailure(result, ClipInstanceID());
    if (result == AudioKit::kErrNotReady)
    {
        // The kit will take it later: the channel waits with its settings.
        m_PendingChannels.PushBack(channel->m_PendingLink);
        m_Channels.PushBack(channel->m_InstanceLink);
        return channel;
    }
    channel->Stop();
    return SoundChannel();
}

void SoundHandle::Instance::ReleaseIfNotReferenced()
{
    // With two handles the count is 3. Dropping one leaves 2 and nothing happens; dropping the
    // other leaves the instance's own 1 and queues it. A sound still opening is left alone here.
    if (m_Shared != nullptr && m_Shared->Count() == 1 && (m_LoadState == kLoadStateLoaded || m_LoadState == kLoadStateFailed))
        if (SoundManager* manager = SoundManager::Get())
            manager->DisposeSound(this);
}

void SoundHandle::Instance::Dispose()
{
    // Keeps the count above 1 while the channels stop, so a handle dropped on the way does not
    // queue the instance early. By the end of the scope the target is cleared, and self lets go
    // without reaching the instance.
    SoundHandle self(this);
    StopChannelsAndDetach();
    if (SoundManager* manager = SoundManager::Get())
        manager->DisposeSound(this);
}
