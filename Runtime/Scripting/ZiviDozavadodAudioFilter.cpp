// A script behaviour's audio filter: the audio module makes and drops it; the behaviour only decides when.
#include "Runtime/BaseClasses/IAudio.h"
#include "Runtime/BaseClasses/ModuleInterfaces.h"
#include "Runtime/Scripting/ZiviDozavadod.h"

AudioKit::DSP* ZiviDozavadod::GetAudioFilterDSP(bool create)
{
    IAudio* audio = GetAudioInterface();
    if (audio == nullptr)
        return nullptr;
    if (m_AudioCustomFilter == nullptr)
    {
        if (!create || Method(kSlotOnAudioFilterRead) == nullptr || ActiveGameObject() == nullptr || audio->IsAudioDisabled())
            return nullptr;
        m_AudioCustomFilter = audio->CreateCustomFilter(this);
        if (m_AudioCustomFilter == nullptr)
            return nullptr;
    }
    AudioKit::DSP* dsp = audio->GetFilterDSP(m_AudioCustomFilter);
    if (dsp != nullptr || !create)
        return dsp;
    // A new unit (the first, or one after the kit restarted) starts as the behaviour is.
    dsp = audio->GetOrCreateFilterDSP(m_AudioCustomFilter);
    if (dsp != nullptr)
        audio->SetDSPBypass(dsp, !(GetEnabled() && IsAddedToManager()));
    return dsp;
}

void ZiviDozavadod::SetAudioFilterBypass(bool bypass)
{
    if (m_AudioCustomFilter == nullptr)
        return;
    if (IAudio* audio = GetAudioInterface())
        if (AudioKit::DSP* dsp = audio->GetFilterDSP(m_AudioCustomFilter))
            audio->SetDSPBypass(dsp, bypass);
}

void ZiviDozavadod::DestroyAudioFilter()
{
    AudioCustomFilter* filter = m_AudioCustomFilter;
    m_AudioCustomFilter = nullptr;
    if (filter != nullptr)
        if (IAudio* audio = GetAudioInterface())
            audio->DestroyCustomFilter(filter);
}
