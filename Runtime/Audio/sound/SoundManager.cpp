/*
 * Owns the sound instances and moves them between three lists: loading, loaded and disposed.
 * GetHandle shares a loaded instance or makes a new one through CreateSoundInstance and
 * IntegrateFMODSound, which puts it in the list that fits its state. Update polls the opens,
 * starts channels that waited and destroys disposed instances whose open has ended. DisposeSound
 * just queues, so an instance is not destroyed under a caller that is still using it;
 * FlushDisposedSounds repeats Update until that queue is empty or its pass limit is reached.
 */
#include "Runtime/Audio/sound/SoundManager.h"
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include "Runtime/Audio/sound/SoundClipOwner.h"
#include "Runtime/Audio/sound/SoundKitResult.h"
#include "Runtime/Audio/sound/SoundMainThread.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/EngineCallbacks.h"

namespace
{
constexpr const char* kSourceFile = "Runtime/Audio/sound/SoundManager";
// Read by the loading thread's preloads too.
std::atomic<SoundManager*> s_Current{nullptr};

// Source, offset and size must agree, so two sounds packed in one file at different offsets stay
// apart.
bool SameResource(const StreamedResource& a, const StreamedResource& b)
{
    return a.m_Source == b.m_Source && a.m_Offset == b.m_Offset && a.m_Size == b.m_Size;
}

void LogWithInstance(int mode, int instanceID, const char* format, const char* text)
{
    // A longer message is cut to 511 characters plus the terminator. The format must take exactly
    // one string.
    char message[512];
    std::snprintf(message, sizeof(message), format, text);
    ReportLogMessage(message, 0, __FILE__, __LINE__, mode, instanceID);
}
}  // namespace

// Not ready is a warning because the channel stays pending and is tried again. clipInstanceID is 0
// for a sound with no clip.
void ReportPlaySoundFailure(AudioKit::Result result, int clipInstanceID)
{
    if (result == AudioKit::kErrChannelAlloc)
        ReportLogMessage("Ran out of virtual channels. Sound will not be played.", 0, __FILE__, __LINE__, kLogModeWarning, clipInstanceID);
    else if (result == AudioKit::kErrNotReady)
        LogWithInstance(kLogModeWarning, clipInstanceID, "Streaming system overload -- deferring playback. FMOD Error: %s", AudioKit::ErrorString(result));
    else
        LogWithInstance(kLogModeError, clipInstanceID, "Sound could not be played. FMOD Error: %s", AudioKit::ErrorString(result));
}

SoundManager* SoundManager::Get()
{
    CheckSoundLayerMainThread("SoundManager *GetSoundManager()");
    return s_Current.load(std::memory_order_acquire);
}

// Skips the main-thread check of Get so that the loading thread can call it. The acquire load
// pairs with the release store in SetCurrent: a thread that sees the pointer also sees the manager
// as it was when stored.
SoundManager* SoundManager::GetForPreload()
{
    return s_Current.load(std::memory_order_acquire);
}

void SoundManager::SetCurrent(SoundManager* manager)
{
    s_Current.store(manager, std::memory_order_release);
}

SoundManager::SoundManager(AudioKit::System& system, SoundResourceReader reader) : m_System(system), m_Reader(reader)
{
    GetEngineCallbacks().exitPlayMode.Register(&SoundManager::OnExitPlayModeStatic, this);
}

SoundManager::~SoundManager()
{
    GetEngineCallbacks().exitPlayMode.Unregister(&SoundManager::OnExitPlayModeStatic, this);
    // The kit finishes what it is opening (its opens always end); then every instance goes.
    while (!m_Loading.IsEmpty())
    {
        Update();
        m_System.update();
    }
    for (SoundListNode<SoundHandle::Instance>* node = m_Loaded.next; node != &m_Loaded;)
    {
        // DisposeSound relinks this node into m_Disposed, so its successor is read first;
        // otherwise the walk would go on in the other list.
        SoundListNode<SoundHandle::Instance>* next = node->next;
        DisposeSound(node->owner);
        node = next;
    }
    for (SoundListNode<SoundHandle::Instance>* node = m_Loading.next; node != &m_Loading;)
    {
        SoundListNode<SoundHandle::Instance>* next = node->next;
        DisposeSound(node->owner);
        node = next;
    }
    FlushDisposedSounds();
    // Channels of no sound (a played unit) end here too, while their kit still exists: none outlives its kit.
    while (!m_ChannelList.IsEmpty())
        m_ChannelList.next->owner->Stop();
    m_ModifiedClips.DetachAll();
    SoundManager* self = this;
    // Clears the current manager just when it is this one, so a successor already set stays in
    // place.
    s_Current.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

// On success the caller gets an instance that is in no list yet, with the kit sound in m_FSB and
// m_Sound null; it still has to be integrated. When the kit refuses the data, *out is null and the
// instance is already destroyed.
AudioKit::Result SoundManager::CreateSoundInstance(SoundHandle::Instance** out, const char* name, const void* data, size_t size, AudioKit::Mode mode,
                                                   SoundClipOwner* clip, const AudioKit::CreateSoundInfo* info)
{
    // Callers that pass no place for the instance get the kit's answer to a missing argument.
    if (out == nullptr)
        return AudioKit::kErrUnsupported;
    *out = nullptr;
    AudioKit::CreateSoundInfo made = info != nullptr ? *info : AudioKit::CreateSoundInfo();
    // A sound made blocking is hinted as a WAV unless the caller made the creation data; a hint the bytes do not
    // match is dropped on the retry below.
    if (info == nullptr && (mode & AudioKit::kModeNonBlocking) == 0)
        made.suggestedType = AudioKit::kSoundTypeWav;
    SoundHandle::Instance* instance = VELMO_NEW(SoundHandle::Instance, kMemAudio)();
    instance->m_LoadState = (mode & AudioKit::kModeNonBlocking) != 0 ? SoundHandle::kLoadStateLoadingContainer : SoundHandle::kLoadStateLoadingSubSound;
    instance->m_Mode = mode;
    instance->m_Clip = clip;
    // The kit's callbacks find the instance by this record whatever the caller put there.
    made.userData = &instance->m_UserData;
    AudioKit::Sound* sound = nullptr;
    AudioKit::Result result = m_System.createSound(data, size, mode | AudioKit::kModeOpenMemory, &made, &sound);
    if (result == AudioKit::kErrFormat && made.suggestedType != AudioKit::kSoundTypeUnknown)
    {
        // The format error may come from the hint alone, so the bytes get one more try with the
        // type left open. Without a hint the first answer stands.
        made.suggestedType = AudioKit::kSoundTypeUnknown;
        result = m_System.createSound(data, size, mode | AudioKit::kModeOpenMemory, &made, &sound);
    }
    if (result != AudioKit::kOk)
    {
        VELMO_LOG_ERROR_FORMAT("Error: Cannot create FMOD::Sound instance for resource %s, (%s)", name != nullptr ? name : "", AudioKit::ErrorString(result));
        DestroyInstance(instance);
        return result;
    }
    instance->m_FSB = sound;
    instance->m_Sound = nullptr;
    *out = instance;
    return AudioKit::kOk;
}

// Shares just loaded instances: a second request while the first is still opening makes its own.
// The clip is not part of the match, so a shared instance keeps the clip it was made with. The
// caller may pass the bytes itself, and then the reader is not used.
SoundHandle SoundManager::GetHandle(const StreamedResource& resource, int32_t subSoundIndex, AudioKit::Mode mode, uint32_t flags, SoundClipOwner* clip,
                                    bool forceNew, const dynamic_array<uint8_t>* bytes)
{
    CheckSoundLayerMainThread("SoundHandle SoundManager::GetHandle(const StreamedResource &, int, FMOD_MODE, UInt32, SampleClip *, bool)");
    if (!forceNew)
        for (SoundListNode<SoundHandle::Instance>* node = m_Loaded.next; node != &m_Loaded; node = node->next)
        {
            SoundHandle::Instance* instance = node->owner;
            if (SameResource(instance->m_Resource, resource) && instance->m_SubSoundIndex == subSoundIndex && instance->m_Mode == mode &&
                (instance->m_Flags & SoundHandle::kFlagShareable) != 0 && !instance->m_Disposed)
                return SoundHandle(instance);
        }
    dynamic_array<uint8_t> read(kMemAudioData);
    if (bytes == nullptr)
    {
        if (resource.m_Source.empty() || m_Reader == nullptr || !m_Reader(resource, read))
        {
            VELMO_LOG_ERROR_FORMAT("Error: Cannot create FMOD::Sound instance for resource %s, (%s)", resource.m_Source.c_str(),
                                   AudioKit::ErrorString(AudioKit::kErrFileNotFound));
            return SoundHandle();
        }
        bytes = &read;
    }
    SoundHandle::Instance* instance = nullptr;
    if (CreateSoundInstance(&instance, resource.m_Source.c_str(), bytes->data(), bytes->size(), mode, clip, nullptr) != AudioKit::kOk)
        return SoundHandle();
    return IntegrateFMODSound(instance, resource, flags, subSoundIndex, SoundHandle::kLoadStateLoadingContainer);
}

// Null means that there is no sub-sound to use, whether the count is zero, its query failed or the
// index was refused; the caller then plays the container itself.
AudioKit::Sound* SoundManager::ExtractSubSound(AudioKit::Sound* sound, int32_t index)
{
    int count = 0;
    CheckAudioKitResult(sound->getNumSubSounds(&count), kSourceFile, __LINE__, "sound->getNumSubSounds(&numSubSounds)");
    if (count <= 0)
        return nullptr;
    AudioKit::Sound* sub = nullptr;
    return sound->getSubSound(index, &sub) == AudioKit::kOk ? sub : nullptr;
}

// Gives a created instance its identity, puts it in the list for its state and returns the first
// handle to it. That handle matters: dropped without a copy, it queues a loaded instance for
// disposal at once.
SoundHandle SoundManager::IntegrateFMODSound(SoundHandle::Instance* instance, const StreamedResource& resource, uint32_t flags, int32_t subSoundIndex,
                                             SoundHandle::LoadState state)
{
    CheckSoundLayerMainThread("SoundHandle SoundManager::IntegrateFMODSound(SoundHandle::Instance *, const StreamedResource &, UInt32, int, SoundHandle::LoadState)");
    if (instance == nullptr)
        return SoundHandle();
    // A blocking container passed as loading is resolved here and becomes loaded. A non-blocking
    // one keeps its state, goes to m_Loading and is resolved by UpdateLoadState.
    if (state == SoundHandle::kLoadStateLoadingContainer && (instance->m_Mode & AudioKit::kModeNonBlocking) == 0)
    {
        // Made blocking: the container is open already.
        instance->m_Sound = instance->m_FSB != nullptr ? ExtractSubSound(instance->m_FSB, subSoundIndex) : nullptr;
        if (instance->m_Sound == nullptr)
        {
            instance->m_Sound = instance->m_FSB;
            instance->m_FSB = nullptr;
        }
        state = SoundHandle::kLoadStateLoaded;
    }
    instance->m_Flags = flags;
    instance->m_SubSoundIndex = subSoundIndex;
    instance->m_LoadState = state;
    instance->m_Resource = resource;
    if (instance->m_Sound != nullptr)
        CheckAudioKitResult(instance->m_Sound->setUserData(&instance->m_UserData), kSourceFile, __LINE__,
                            "instance->m_Sound->setUserData(&instance->m_UserData)");
    if (state == SoundHandle::kLoadStateLoaded)
        m_Loaded.PushBack(instance->m_ListLink);
    else
        m_Loading.PushBack(instance->m_ListLink);
    if (instance->m_Clip != nullptr && instance->m_Clip->GetSoundCompressionFormat() == 7)
        if (AudioKit::Sound* sound = instance->m_FSB != nullptr ? instance->m_FSB : instance->m_Sound)
        {
            // Both points are shifted by 2112, so the loop is as long as the clip: 2 seconds at
            // 44100 give 88200 + 2112 = 90312 as the end.
            const uint32_t end = static_cast<uint32_t>(instance->m_Clip->GetSoundLengthSeconds() * static_cast<float>(instance->m_Clip->GetSoundFrequency()) + 2112.0f);
            CheckAudioKitResult(sound->setLoopPoints(2112, end), kSourceFile, __LINE__,
                                "sound->setLoopPoints(2112, FMOD_TIMEUNIT_PCM, end, FMOD_TIMEUNIT_PCM)");
        }
    return SoundHandle(instance);
}

SoundHandle SoundManager::GetHandleFromFMODSound(SoundHandle::Instance* instance, uint32_t flags, SoundClipOwner* clip)
{
    CheckSoundLayerMainThread("SoundHandle SoundManager::GetHandleFromFMODSound(SoundHandle::Instance *, UInt32, SampleClip *)");
    if (instance == nullptr || (instance->m_FSB == nullptr && instance->m_Sound == nullptr))
        return SoundHandle();
    AudioKit::Sound* kitSound = instance->m_FSB != nullptr ? instance->m_FSB : instance->m_Sound;
    // A loaded instance that already plays this kit sound is returned instead, and the one passed
    // in is left as it was.
    for (SoundListNode<SoundHandle::Instance>* node = m_Loaded.next; node != &m_Loaded; node = node->next)
        if (node->owner != instance && node->owner->m_Sound == kitSound)
            return SoundHandle(node->owner);
    // Put back as a container, whichever pointer held it, because IntegrateFMODSound looks for a
    // sub-sound in m_FSB.
    instance->m_FSB = kitSound;
    instance->m_Sound = nullptr;
    if (clip != nullptr)
        instance->m_Clip = clip;
    return IntegrateFMODSound(instance, StreamedResource(), flags, -1, SoundHandle::kLoadStateLoadingContainer);
}

AudioKit::Result SoundManager::CreateSoundInternal(const char* name, const void* data, size_t size, AudioKit::Mode mode, const AudioKit::CreateSoundInfo* info,
                                                   SoundHandle& out, uint32_t flags, SoundClipOwner* clip)
{
    CheckSoundLayerMainThread("FMOD_RESULT SoundManager::CreateSoundInternal(const char *, FMOD_MODE, FMOD_CREATESOUNDEXINFO *, SoundHandle &, UInt32, SampleClip *)");
    AudioKit::CreateSoundInfo given = info != nullptr ? *info : AudioKit::CreateSoundInfo();
    SoundHandle::Instance* instance = nullptr;
    // Passing &given even for a null info keeps CreateSoundInstance from adding its WAV hint.
    const AudioKit::Result result = CreateSoundInstance(&instance, name, data, size, mode, clip, &given);
    if (result != AudioKit::kOk)
    {
        out = SoundHandle();
        return result;
    }
    // The sound plays as a whole: with m_FSB null and the state given as loaded, no sub-sound is
    // looked up and no open is polled.
    instance->m_Sound = instance->m_FSB;
    instance->m_FSB = nullptr;
    out = IntegrateFMODSound(instance, StreamedResource(), flags, -1, SoundHandle::kLoadStateLoaded);
    return AudioKit::kOk;
}

void SoundManager::UpdateChannels()
{
    CheckSoundLayerMainThread("void SoundManager::UpdateChannels()");
    for (SoundListNode<SoundChannelInstance>* node = m_ChannelList.next; node != &m_ChannelList;)
    {
        SoundListNode<SoundChannelInstance>* next = node->next;
        node->owner->Update();
        node = next;
    }
}

// A channel the kit takes leaves the pending list but stays in m_Channels. One it refuses stays
// pending, so a later Update tries it again and reports again if that fails.
void SoundManager::StartPendingChannels(SoundHandle::Instance& instance)
{
    for (SoundListNode<SoundChannelInstance>* node = instance.m_PendingChannels.next; node != &instance.m_PendingChannels;)
    {
        SoundListNode<SoundChannelInstance>* next = node->next;
        SoundChannelInstance* channel = node->owner;
        AudioKit::Channel* kitChannel = nullptr;
        const AudioKit::Result result = m_System.playSound(instance.m_Sound, nullptr, true, &kitChannel);
        if (result == AudioKit::kOk && kitChannel != nullptr)
        {
            // SetFMODChannel applies the buffer, the volume, the pitch and the pause.
            node->Unlink();
            channel->SetFMODChannel(kitChannel);
        }
        else
            ReportPlaySoundFailure(result, instance.ClipInstanceID());
        node = next;
    }
}

// The order matters: sounds that finish opening start their waiting channels in the same call, and
// a failed one is queued before the disposal walk, which then destroys it without waiting for
// another call.
void SoundManager::Update()
{
    CheckSoundLayerMainThread("void SoundManager::Update()");
    UpdateChannels();
    int32_t loadingVisited = 0;
    for (SoundListNode<SoundHandle::Instance>* node = m_Loading.next; node != &m_Loading;)
    {
        SoundListNode<SoundHandle::Instance>* next = node->next;
        SoundHandle::Instance* instance = node->owner;
        ++loadingVisited;
        instance->UpdateLoadState();
        if (instance->m_LoadState == SoundHandle::kLoadStateLoaded)
        {
            StartPendingChannels(*instance);
            m_Loaded.PushBack(instance->m_ListLink);
        }
        else if (instance->m_LoadState == SoundHandle::kLoadStateFailed)
            DisposeSound(instance);
        node = next;
    }
    // Channels that waited on a loaded sound (the kit was not ready) try again.
    for (SoundListNode<SoundHandle::Instance>* node = m_Loaded.next; node != &m_Loaded; node = node->next)
        if (!node->owner->m_PendingChannels.IsEmpty())
            StartPendingChannels(*node->owner);
    int32_t disposedVisited = 0;
    int32_t disposedLoading = 0;
    for (SoundListNode<SoundHandle::Instance>* node = m_Disposed.next; node != &m_Disposed;)
    {
        SoundListNode<SoundHandle::Instance>* next = node->next;
        SoundHandle::Instance* instance = node->owner;
        ++disposedVisited;
        // An instance is not destroyed here while its open runs. If a container and then its
        // sub-sound are ready when polled, the first call reaches the sub-sound state, the second
        // the loaded state, and the third destroys the instance.
        if (instance->m_LoadState == SoundHandle::kLoadStateLoaded || instance->m_LoadState == SoundHandle::kLoadStateFailed)
            DestroyInstance(instance);
        else
        {
            ++disposedLoading;
            instance->UpdateLoadState();
        }
        node = next;
    }
    // With two disposed instances, one loaded and one still opening, the last two slots become 2
    // and 1.
    m_Statistics[0] = loadingVisited;
    m_Statistics[1] = m_Loaded.Count();
    m_Statistics[2] = disposedVisited;
    m_Statistics[3] = disposedLoading;
}

void SoundManager::DestroyInstance(SoundHandle::Instance* instance)
{
    // The destructor is the manager's alone.
    instance->~Instance();
    FreeWithLabel(instance, kMemAudio);
}

// Blocks the main thread while disposed sounds finish. Each pass is a full Update, so other sounds
// and channels move on as well, and the kit's own update lets the opens progress.
void SoundManager::FlushDisposedSounds()
{
    CheckSoundLayerMainThread("void SoundManager::FlushDisposedSounds()");
    for (int pass = 0; !m_Disposed.IsEmpty(); ++pass)
    {
        Update();
        m_System.update();
        if (m_Disposed.IsEmpty())
            return;
        // Tested after the update: with a limit of 3, passes 0 to 3 run, which makes four updates
        // before the rest is released.
        if (pass >= kSoundFlushMaxPasses)
        {
            // A sound the kit never finishes opening would hold the main thread for ever: release it as it is.
            VELMO_LOG_ERROR_FORMAT("%d audio sounds were still opening after %d passes and are released unfinished.", m_Disposed.Count(), pass);
            while (!m_Disposed.IsEmpty())
                DestroyInstance(m_Disposed.next->owner);
            return;
        }
        if (m_FlushSleepSeconds > 0.0)
            std::this_thread::sleep_for(std::chrono::duration<double>(m_FlushSleepSeconds));
    }
}

// Moves the instance out of its present list and marks it; the flag makes a repeated call do
// nothing. Its channels and kit sound are left as they are until the destructor runs.
void SoundManager::DisposeSound(SoundHandle::Instance* instance)
{
    CheckSoundLayerMainThread("void SoundManager::DisposeSound(SoundHandle::Instance *)");
    if (instance == nullptr || instance->m_Disposed)
        return;
    instance->m_Disposed = true;
    m_Disposed.PushBack(instance->m_ListLink);
}

// Goes by the resource, not the clip, so instances of the same data made for another clip are
// disposed too. After the flush the disposed list is empty.
void SoundManager::UnloadClip(SoundClipOwner& clip, const StreamedResource& resource)
{
    CheckSoundLayerMainThread("void SoundManager::UnloadClip(const SampleClip *)");
    (void)clip;
    for (SoundListNode<SoundHandle::Instance>* list : {&m_Loading, &m_Loaded})
        for (SoundListNode<SoundHandle::Instance>* node = list->next; node != list;)
        {
            SoundListNode<SoundHandle::Instance>* next = node->next;
            if (SameResource(node->owner->m_Resource, resource))
                node->owner->Dispose();
            node = next;
        }
    FlushDisposedSounds();
    clip.m_ModifiedClipLink.Unlink();
}

// Registering again moves the clip to the tail and makes no second entry.
void SoundManager::RegisterModifiedClip(SoundClipOwner& clip)
{
    CheckSoundLayerMainThread("void SoundManager::RegisterModifiedClip(SampleClip *)");
    m_ModifiedClips.PushBack(clip.m_ModifiedClipLink);
}

void SoundManager::OnExitPlayModeStatic(const void* manager)
{
    // The pointer is the this given at registration; the cast takes off the const that the
    // callback's parameter adds.
    static_cast<SoundManager*>(const_cast<void*>(manager))->OnExitPlayMode();
}

void SoundManager::OnExitPlayMode()
{
    CheckSoundLayerMainThread("void SoundManager::OnExitPlayMode()");
    // The list is taken whole first: putting a clip back may register it again, and the walk must end.
    SoundListNode<SoundClipOwner> clips;
    while (!m_ModifiedClips.IsEmpty())
        clips.PushBack(*m_ModifiedClips.next);
    while (!clips.IsEmpty())
    {
        SoundClipOwner* clip = clips.next->owner;
        // Unlinked before the calls below, so a registration the clip makes during them lands in
        // m_ModifiedClips and is kept.
        clips.next->Unlink();
        if (clip->GetSoundPreloadAudioData())
            clip->ReloadStoredSound();
        else
            clip->UnloadSoundData();
    }
}

void SoundManager::ForgetClip(SoundClipOwner* clip)
{
    if (clip != nullptr)
        clip->m_ModifiedClipLink.Unlink();
    // Under the mixer's lock: a clip's PCM callback (on the mixing thread) finds its clip through the instance and
    // uses it with that lock held, so once this returns no callback still holds the clip that goes.
    std::lock_guard<std::recursive_mutex> mixing(m_System.MixLock());
    // The disposed list is walked too, since a queued instance may still be opening and still
    // names its clip. Play failures of an instance cleared here are reported with clip ID 0.
    for (SoundListNode<SoundHandle::Instance>* list : {&m_Loading, &m_Loaded, &m_Disposed})
        for (SoundListNode<SoundHandle::Instance>* node = list->next; node != list; node = node->next)
            if (node->owner->m_Clip == clip)
                node->owner->m_Clip = nullptr;
}
