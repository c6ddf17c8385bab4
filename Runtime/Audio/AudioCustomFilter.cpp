/*
 * Runs a script behaviour's audio callback as a kit unit and links those units to the source or
 * listener that uses them. Init makes the unit with this object as its user data, and that pointer
 * is how ReadCallback and FilterOfUnit find their way back. On each block the kit calls
 * ReadCallback, which hands over to Process for the script call and its fallbacks. AttachFilters
 * and DetachFilters gather the units through CollectFilterUnits and use each filter's source and
 * listener pair as its mark of ownership. Work on the unit first goes through GetDSP, which hides
 * one left over from an earlier kit.
 */
#include "Runtime/Audio/AudioCustomFilter.h"
#include <cstring>
#include <mutex>
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/ScriptSampleBuffers.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/ScriptingMethodCall.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

namespace
{
constexpr const char* kFilterFile = "Runtime/Audio/AudioCustomFilter";

// Samples are counted across all channels, and memmove allows for buffers that overlap. A block
// processed in place needs no copy.
void PassThrough(const float* in, float* out, size_t samples)
{
    if (in != out)
        std::memmove(out, in, samples * sizeof(float));
}
}  // namespace

// The filter may come out of this without a unit, when audio is off or not started; GetOrCreateDSP
// tries again later.
AudioCustomFilter::AudioCustomFilter(ZiviDozavadod* behaviour) : m_Behaviour(behaviour)
{
    Init();
}

// The unit's user data points at this object, so the unit has to go before the memory does.
AudioCustomFilter::~AudioCustomFilter()
{
    Cleanup();
}

void AudioCustomFilter::Init()
{
    AudioManager* manager = GetAudioManagerIfExists();
    if (manager == nullptr || manager->Settings().disableAudio || !manager->IsAudioStarted())
        return;
    if (GetDSP() == nullptr)
    {
        // m_DSP can still hold a unit of an earlier kit here. It is forgotten, not released,
        // because that kit took it along.
        m_DSP = nullptr;
        AudioKit::DSPDescription description{};
        // The description starts zeroed and at most kDSPNameBytes - 1 bytes are copied, so the
        // name keeps its terminator.
        std::strncpy(description.name, "ScriptFilter", AudioKit::kDSPNameBytes - 1);
        description.read = &AudioCustomFilter::ReadCallback;
        description.userData = this;
        AudioKit::DSP* dsp = nullptr;
        if (!CheckAudioKitResult(manager->GetKitSystem()->createDSP(&description, &dsp), kFilterFile, __LINE__,
                                 "GetAudioManager().GetFMODSystem()->createDSP(&dspdesc, &m_DSP)"))
            return;
        m_DSP = dsp;
        // Stored along with the pointer: GetDSP accepts the unit only while the manager still
        // reports this number.
        m_KitGeneration = manager->GetKitGeneration();
        // The behaviour's enabled state turns it on (the scripting side, through the audio module).
        CheckAudioKitResult(m_DSP->setBypass(true), kFilterFile, __LINE__, "m_DSP->setBypass(true)");
        // Made here, on the main thread, so the mixer thread never makes the shared arrays.
        manager->GetScriptSampleBuffers();
    }
    // Process attaches the calling thread to this domain. It is taken anew even when the unit
    // already exists.
    m_Domain = ScriptingDomain();
}

// Still null when audio is off or the kit refuses to make the unit, so callers must check.
AudioKit::DSP* AudioCustomFilter::GetOrCreateDSP()
{
    if (GetDSP() == nullptr)
        Init();
    return GetDSP();
}

AudioKit::DSP* AudioCustomFilter::GetDSP() const
{
    if (m_DSP == nullptr)
        return nullptr;
    const AudioManager* manager = GetAudioManagerIfExists();
    // For example, a unit made at generation 3 is reported as null once the manager is at 4,
    // though m_DSP still holds the old address.
    if (manager == nullptr || !manager->IsAudioStarted() || manager->GetKitGeneration() != m_KitGeneration)
        return nullptr;
    return m_DSP;
}

void AudioCustomFilter::Cleanup()
{
    // Fetched before m_DSP is cleared. From then on GetDSP answers null, also to code reached
    // through Stop, and a second Cleanup finds nothing to release.
    AudioKit::DSP* dsp = GetDSP();
    m_DSP = nullptr;
    if (dsp == nullptr)
        return;
    // A source that plays the unit as its only sound stops entirely; a source or listener that had it on its chain
    // plays on without it.
    if (m_Source != nullptr && m_Source->PlaysFilterUnit(dsp))
        m_Source->Stop(true);
    m_Source = nullptr;
    m_Listener = nullptr;
    // The kit takes the mixer's lock to release a unit, so a block in progress finishes first and no later one
    // reaches this filter.
    CheckAudioKitResult(dsp->release(), kFilterFile, __LINE__, "m_DSP->release()");
}

// Answers kOk on both paths, so a script that raises never shows up as a kit error.
AudioKit::Result AudioCustomFilter::ReadCallback(AudioKit::DSPState* state, const float* in, float* out, uint32_t length,
                                                 int inChannels, int outChannels)
{
    (void)outChannels;
    AudioCustomFilter* filter = state != nullptr ? static_cast<AudioCustomFilter*>(state->userData) : nullptr;
    if (filter == nullptr)
    {
        PassThrough(in, out, static_cast<size_t>(length) * static_cast<size_t>(inChannels));
        return AudioKit::kOk;
    }
    filter->Process(in, out, length, inChannels);
    return AudioKit::kOk;
}

void AudioCustomFilter::Process(const float* in, float* out, uint32_t length, int channels)
{
    // Widened before multiplying. A block of 1024 frames in 2 channels gives 2048 samples, or 8192
    // bytes to copy.
    const size_t samples = static_cast<size_t>(length) * static_cast<size_t>(channels);
    // A disabled behaviour's filter is heard as if it were not there.
    if (m_Behaviour == nullptr || !m_Behaviour->GetEnabled())
    {
        PassThrough(in, out, samples);
        return;
    }
    // Set until the thread is detached again, so IsInCallback covers the whole managed part; the
    // early return above never sets it.
    m_InCallback = 1;
    ScriptingThreadAttach(m_Domain);
    AudioManager* manager = GetAudioManagerIfExists();
    ScriptSampleBuffers* buffers = manager != nullptr ? manager->GetScriptSampleBuffers() : nullptr;
    bool filtered = false;
    if (buffers != nullptr)
    {
        // Held from fetching the array until the result is copied out, since another filter using
        // the same array could otherwise overwrite this block.
        std::lock_guard<std::recursive_mutex> guard(buffers->FilterLock());
        const int32_t wanted = static_cast<int32_t>(samples);
        ScriptingArrayPtr array = buffers->GetFilterArray(wanted);
        ScriptArrayHold hold(array, wanted != buffers->FilterLength());
        ScriptingObjectPtr instance = m_Behaviour->Instance();
        ScriptingMethodPtr method = m_Behaviour->Method(kSlotOnAudioFilterRead);
        if (array != nullptr && instance != nullptr && method != nullptr)
        {
            float* data = static_cast<float*>(ScriptingArrayElementAddress(array, 0, sizeof(float)));
            // The script works on a copy. The input stays intact for the pass-through if the call
            // raises.
            std::memcpy(data, in, samples * sizeof(float));
            ScriptingMethodCall call = ScriptingMethodCall::OnObject(instance, method);
            call.AddArray(array);
            call.AddInt(channels);
            call.contextInstanceID = m_Behaviour->GetInstanceID();
            // A filter that raises is logged and passed over: the mix goes on.
            call.endProcessOnException = false;
            ScriptingObjectPtr exception = nullptr;
            call.Invoke(&exception);
            if (exception == nullptr)
            {
                std::memcpy(out, data, samples * sizeof(float));
                filtered = true;
            }
        }
    }
    if (!filtered)
        PassThrough(in, out, samples);
    ScriptingThreadDetach();
    m_InCallback = 0;
}

// Units already in the array are dropped first. Behaviours that yield no unit are skipped, so an
// index here is not a component index.
bool CollectFilterUnits(const GameObject& gameObject, bool create, dynamic_array<AudioKit::DSP*>& units)
{
    units.clear();
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Velmo::Component* component = gameObject.GetComponentAtIndex(i);
        if (component == nullptr || !component->Is<ZiviDozavadod>())
            continue;
        if (AudioKit::DSP* dsp = static_cast<ZiviDozavadod*>(component)->GetAudioFilterDSP(create))
            units.push_back(dsp);
    }
    return !units.empty();
}

// The cast is unchecked: pass only units made by Init. A plug-in effect's unit keeps an
// EffectPluginState as its user data.
AudioCustomFilter* FilterOfUnit(AudioKit::DSP* dsp)
{
    void* data = nullptr;
    if (dsp == nullptr || dsp->getUserData(&data) != AudioKit::kOk || data == nullptr)
        return nullptr;
    return static_cast<AudioCustomFilter*>(data);
}

namespace
{
// Both pointers must match, so a source's filter is not taken for a listener's.
bool HeldBy(const AudioCustomFilter& filter, const AudioFilterUser& user)
{
    return filter.GetSource() == user.source && filter.GetListener() == user.listener;
}
}  // namespace

void AttachFilters(const GameObject& gameObject, const AudioFilterUser& user, AudioKit::ChannelGroup& group, const char* addCall)
{
    dynamic_array<AudioKit::DSP*> units(kMemAudio);
    CollectFilterUnits(gameObject, true, units);
    for (AudioKit::DSP* dsp : units)
    {
        // The unit that is the source's own sound is passed over before its ownership is touched.
        if (dsp == user.playing)
            continue;
        AudioCustomFilter* filter = FilterOfUnit(dsp);
        // The first user keeps it.
        const bool free = filter != nullptr && filter->GetSource() == nullptr && filter->GetListener() == nullptr;
        if (filter == nullptr || (!free && !HeldBy(*filter, user)))
            continue;
        filter->SetSource(user.source);
        filter->SetListener(user.listener);
        // A user may attach again while it holds the filter; removing the unit first moves it
        // instead of adding it twice. With components A then B, inserting at 0 gives B, A from the
        // head.
        CheckAudioKitResult(dsp->remove(), user.file, __LINE__, "dsp->remove()");
        // Each goes in at the head, so the last component's filter is nearest the output.
        CheckAudioKitResult(group.addDSP(dsp, 0), user.file, __LINE__, addCall);
    }
}

void DetachFilters(const GameObject& gameObject, const AudioFilterUser& user)
{
    dynamic_array<AudioKit::DSP*> units(kMemAudio);
    // Does not create: detaching should not make units just to remove them.
    CollectFilterUnits(gameObject, false, units);
    for (AudioKit::DSP* dsp : units)
    {
        AudioCustomFilter* filter = FilterOfUnit(dsp);
        if (filter == nullptr || dsp == user.playing || !HeldBy(*filter, user))
            continue;
        filter->SetSource(nullptr);
        filter->SetListener(nullptr);
        CheckAudioKitResult(dsp->remove(), user.file, __LINE__, "dsp->remove()");
    }
}
