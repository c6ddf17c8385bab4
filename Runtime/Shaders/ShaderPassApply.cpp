// Applying a pass: choosing each stage's variant for the enabled keywords (falling back to the error
// shader when none can run), binding the programs with their values and setting the state objects.
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Foundation/Utilities/XxHash32.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/ShaderData/PassShaderState.h"
#include "Runtime/GfxDevice/ShaderData/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/ShaderStageParams.h"
#include "Runtime/Shaders/GrabPass.h"
#include "Runtime/Shaders/PreparedPass.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderProgram.h"

#include <mutex>

namespace
{
// Counted over a whole SelectSubPrograms call: nine restarts are allowed, and the tenth
// unsupported variant makes the selection fail.
enum { kMaxSelectRestarts = 10 };

// Compares for exact equality: a listed set matches only a variant with precisely those keywords,
// however close another one is.
bool AnyVariantMatches(const ShaderState& state, const dynamic_array<ShaderKeywordSet>& sets)
{
    for (ShaderProgram* program : state.programs)
    {
        if (program == nullptr)
            continue;
        for (int i = 0; i < program->SubProgramCount(); ++i)
            for (const ShaderKeywordSet& set : sets)
                if (program->GetKeywordSet(i) == set)
                    return true;
    }
    return false;
}

// The error shader's first pass: each stage's first variant, or null.
void FallBackToErrorShader(SubProgram* out[kShaderStageCount])
{
    for (int stage = 0; stage < kShaderStageCount; ++stage)
        out[stage] = nullptr;
    RuntimeShader* form = GetDefaultShaderForm();
    if (form == nullptr || form->subShaders.empty())
        return;
    const int active = form->activeSubShader >= 0 && form->activeSubShader < form->SubShaderCount() ? form->activeSubShader : 0;
    RuntimeSubShader& subShader = form->GetSubShader(active);
    if (subShader.passes.empty())
        return;
    ShaderPass& pass = *subShader.passes[0];
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        ShaderProgram* program = pass.state.programs[stage];
        if (program == nullptr || program->SubProgramCount() == 0)
            continue;
        SubProgram* first = program->GetSubProgram(0);
        // The result is not looked at: the variant is handed out even when no device program could
        // be made, and Resolve then records a null program for that stage.
        first->EnsureGpuProgram();
        out[stage] = first;
    }
}

__attribute__((always_inline)) inline void ApplyDeviceStates(GfxDevice& device, const PassShaderState& passState, const ShaderPropertySheet* material, const DeviceStateSet& set,
                       const StateValue& stencilRef)
{
    device.SetBlendState(set.blend);
    device.SetDepthState(set.depth);
    device.SetRasterState(set.raster);
    int32_t reference = int32_t(stencilRef.value);
    if (stencilRef.property != -1)
        reference = int32_t(ResolveStencilReference(stencilRef, material, passState.m_GlobalProperties));
    if (passState.m_ApplyStencilState)
        device.SetStencilState(set.stencil, reference);
    else
        device.SetStencilState(nullptr, reference);
}

// The device as the threadable kind (which takes prepared streams), or null; remembered per thread with the shader
// pass epoch, which the device's clean-up advances: a device made later at the freed one's address is asked again,
// and kept passes holding the old device are made again.
void ForgetDevices()
{
    AdvanceShaderPassEpoch();
}

GfxThreadableDevice* AsThreadable(GfxDevice& device)
{
    thread_local GfxDevice* s_Device = nullptr;
    thread_local uint32_t s_Epoch = 0;
    thread_local GfxThreadableDevice* s_Threadable = nullptr;
    const uint32_t epoch = ShaderPassEpoch();
    if (s_Device != &device || s_Epoch != epoch)
    {
        {
            static std::mutex s_RegisterLock;
            std::lock_guard<std::mutex> lock(s_RegisterLock);
            CallbackList<>& cleanup = GetGfxDeviceCallbacks().cleanup;
            if (!cleanup.IsRegistered(&ForgetDevices))
                cleanup.Register(&ForgetDevices);
        }
        s_Device = &device;
        s_Epoch = epoch;
        s_Threadable = dynamic_cast<GfxThreadableDevice*>(&device);
    }
    return s_Threadable;
}

// Streams of the threadable devices, reused from draw to draw on each thread. The main thread's would be destroyed
// at exit, after the memory system it came from is gone: it is given back at shutdown.
thread_local dynamic_array<uint8_t> t_StageParamBuffer(kMemShader);
RegisterRuntimeInitializeAndCleanup s_StageParamBufferRelease(nullptr, [](void*) { t_StageParamBuffer.clear(); });

dynamic_array<uint8_t>& StageParamBuffer()
{
    return t_StageParamBuffer;
}
}  // namespace

std::atomic<uint32_t> gShaderPassEpoch{0};

// Drops the remembered choice and advances the epoch for passes resolved from it. Needed whenever
// the programs or their variants change, because lastSelection holds plain pointers that keep no
// variant alive.
void ShaderState::ForgetSelection()
{
    AdvanceShaderPassEpoch();
    RegistrySpinLock::ExclusiveScope write(selectionLock);
    lastSelection.version.fetch_add(1, std::memory_order_acq_rel);
    lastSelection.valid.store(false, std::memory_order_relaxed);
    lastSelection.version.fetch_add(1, std::memory_order_release);
}

// Reads the last selection without a lock. An odd version means a writer is at work; a different
// version at the end means one came in between, and the copy is thrown away. With version 4 at the
// start, a writer moves it to 5 and then 6, and either value fails the last test. On false, out
// may be partly filled, so the caller must overwrite it.
inline bool ShaderState::ReadSelection(const ShaderKeywordSet& requested, SubProgram* out[kShaderStageCount]) const
{
    const uint32_t before = lastSelection.version.load(std::memory_order_acquire);
    if ((before & 1u) != 0 || !lastSelection.valid.load(std::memory_order_relaxed))
        return false;
    for (int word = 0; word < 4; ++word)
        if (lastSelection.keywords[word].load(std::memory_order_relaxed) != requested.words[word])
            return false;
    for (int stage = 0; stage < kShaderStageCount; ++stage)
        out[stage] = lastSelection.programs[stage].load(std::memory_order_relaxed);
    // The fence keeps the relaxed reads above from moving past the second look at the version,
    // which would make that check worthless.
    std::atomic_thread_fence(std::memory_order_acquire);
    return lastSelection.version.load(std::memory_order_relaxed) == before;
}

// Remembers a single request, so a pass drawn alternately with two keyword sets goes back to
// FindSubProgram each time. The lock keeps writers apart; without it, two increments at once could
// make the version even while fields are still being written.
void ShaderState::StoreSelection(const ShaderKeywordSet& requested, SubProgram* const chosen[kShaderStageCount])
{
    RegistrySpinLock::ExclusiveScope write(selectionLock);
    lastSelection.version.fetch_add(1, std::memory_order_acq_rel);
    // A reader that sees one of the new fields must also see the odd version, hence the fence
    // before the stores.
    std::atomic_thread_fence(std::memory_order_release);
    for (int word = 0; word < 4; ++word)
        lastSelection.keywords[word].store(requested.words[word], std::memory_order_relaxed);
    for (int stage = 0; stage < kShaderStageCount; ++stage)
        lastSelection.programs[stage].store(chosen[stage], std::memory_order_relaxed);
    lastSelection.valid.store(true, std::memory_order_relaxed);
    lastSelection.version.fetch_add(1, std::memory_order_release);
}

// Takes a reference on the program it stores. A null program or a stage outside 1 to
// kShaderStageCount - 1 is ignored, apart from the selection being forgotten. A program with no
// variants is not stored either: it marks the whole state unsupported and leaves the slot as it
// was.
void ShaderState::SetProgram(int stage, ShaderProgram* program)
{
    ForgetSelection();
    if (program == nullptr || stage <= 0 || stage >= kShaderStageCount)
        return;
    if (!program->HasSubPrograms() || program->SubProgramCount() == 0)
    {
        unsupported = true;
        return;
    }
    {
        RegistrySpinLock::ExclusiveScope write(unsupportedLock);
        program->CopyUnsupportedSetsInto(unsupportedKeywordSets);
    }
    // The new reference is taken before the old one is dropped, so setting the program already in
    // the slot cannot bring its count to zero and delete it.
    program->AddRef();
    if (programs[stage] != nullptr)
        programs[stage]->Release();
    programs[stage] = program;
}

// Destroys each stage's variants whose keywords are on the collected list. RemoveSubPrograms
// changes the variant arrays without a lock, so no other thread may be selecting from these
// programs meanwhile.
void ShaderState::RemoveUnsupportedVariants()
{
    ForgetSelection();
    dynamic_array<ShaderKeywordSet> sets(kMemTempAlloc);
    {
        RegistrySpinLock::SharedScope read(unsupportedLock);
        if (unsupportedKeywordSets.empty() || !AnyVariantMatches(*this, unsupportedKeywordSets))
            return;
        for (const ShaderKeywordSet& set : unsupportedKeywordSets)
            sets.push_back(set);
    }
    for (ShaderProgram* program : programs)
    {
        if (program == nullptr)
            continue;
        program->RemoveSubPrograms(sets);
        if (program->SubProgramCount() == 0)
            unsupported = true;
    }
}

void ShaderState::SelectSubPrograms(Shader* owner, SubProgram* out[kShaderStageCount], PassShaderState& passState)
{
    SelectSubPrograms(owner, out, passState, passState.m_Keywords);
}

// Picks one variant per stage and returns true only when the choice is settled and may be kept. An
// unsupported variant puts its keywords on each program's list and starts all stages over; after
// such a round the listed variants are removed and the selection runs again. If that fails, out
// gets the error shader's variants and the owner may be queued for a subshader check or a
// fallback.
bool ShaderState::SelectSubPrograms(Shader* owner, SubProgram* out[kShaderStageCount], PassShaderState& passState, const ShaderKeywordSet& requested)
{
    if (ReadSelection(requested, out))
        return true;
    int restarts = 0;
    bool changed = false;
    bool failed = false;
    for (;;)
    {
        for (int stage = 0; stage < kShaderStageCount; ++stage)
            out[stage] = nullptr;
        for (int stage = 0; stage < kShaderStageCount; ++stage)
        {
            if (programs[stage] == nullptr)
                continue;
            ShaderKeywordSet matched;
            int status = kFindSubProgramOk;
            out[stage] = programs[stage]->FindSubProgram(requested, &matched, status);
            if (status != kFindSubProgramUnsupported)
                continue;
            for (ShaderProgram* program : programs)
                if (program != nullptr)
                {
                    // Marked in every program, not just the failing one, so that BestMatch passes
                    // over these sets in whichever stage it runs next.
                    program->MarkKeywordsUnsupported(requested);
                    program->MarkKeywordsUnsupported(matched);
                }
            for (int clear = 0; clear < kShaderStageCount; ++clear)
                out[clear] = nullptr;
            ++restarts;
            changed = true;
            // The loop's increment turns -1 into 0, so all stages are chosen again.
            if (restarts < kMaxSelectRestarts)
                stage = -1;
            else
            {
                failed = true;
                break;
            }
        }
        if (!changed || failed)
            break;
        {
            RegistrySpinLock::ExclusiveScope write(unsupportedLock);
            for (ShaderProgram* program : programs)
                if (program != nullptr)
                    program->CopyUnsupportedSetsInto(unsupportedKeywordSets);
        }
        bool matches;
        {
            RegistrySpinLock::SharedScope read(unsupportedLock);
            matches = AnyVariantMatches(*this, unsupportedKeywordSets);
        }
        if (!matches)
            break;
        // Jobs may be using these programs at the same time, and removal would destroy variants
        // under them. The choice made so far is used, but changed stays true, so it is neither
        // stored nor reported as settled.
        if (passState.m_JobifiedRendering)
        {
            ReportLogMessage("ShaderProgram is unsupported, but because jobified rendering is enabled the ShaderProgram can not be removed.", 0, __FILE__,
                             __LINE__, kLogModeWarning);
            break;
        }
        RemoveUnsupportedVariants();
        failed = failed || unsupported;
        if (failed || restarts >= kMaxSelectRestarts)
        {
            failed = true;
            break;
        }
        // The next round runs on the reduced variant lists; if it meets nothing unsupported, its
        // choice counts as settled and can be stored.
        changed = false;
    }
    if (changed)
        failed = failed || unsupported;
    bool fallBack = failed;
    // A state that has a vertex program but yields neither a vertex nor a fragment variant falls
    // back too, although nothing was reported unsupported.
    if (!fallBack && out[kShaderStageVertex] == nullptr && out[kShaderStageFragment] == nullptr && programs[kShaderStageVertex] != nullptr)
        fallBack = true;
    if (!fallBack)
    {
        if (!changed)
            StoreSelection(requested, out);
        else
            ForgetSelection();
        return !changed;
    }
    ForgetSelection();
    FallBackToErrorShader(out);
    if (owner != nullptr && owner->GetRuntimeShader() != GetDefaultShaderForm())
    {
        if (changed)
            Shader::QueueForSubShaderCheck(owner);
        else
            Shader::QueueForFallbackToDefault(owner);
    }
    return false;
}

// Hashes what a draw's shader parameters depend on: the pass identity, the keywords and, with a
// device, the values of each stage's variant. The identity goes in as a pointer, so a hash means
// something only within the running process. Equal hashes suggest equal parameters but do not
// prove it.
uint32_t ShaderState::ComputeParameterHash(const void* passIdentity, const ShaderKeywordSet& keywords, const ShaderPropertySheet* material,
                                           const PassShaderState& passState)
{
    dynamic_array<uint8_t> buffer(kMemTempAlloc);
    buffer.resize_uninitialized(sizeof(passIdentity) + sizeof(keywords.words));
    memcpy(buffer.data(), &passIdentity, sizeof(passIdentity));
    memcpy(buffer.data() + sizeof(passIdentity), keywords.words, sizeof(keywords.words));
    if (HasGfxDevice())
        for (ShaderProgram* program : programs)
        {
            if (program == nullptr)
                continue;
            int status = 0;
            SubProgram* sub = program->FindSubProgram(keywords, nullptr, status);
            if (sub != nullptr)
                sub->ActiveParameters().WriteValueStream(material, passState.m_GlobalProperties, GetGfxDevice().GetBuiltinValues(), buffer, 0, nullptr,
                                                         nullptr);
        }
    return ComputeXxHash32(buffer.data(), buffer.size(), 0x8F37154Bu);
}

// Returns the channel mask of the vertex variant. Passes of another kind than normal, and any pass
// without a device, bind no programs: they give a mask with every bit set and null outPrograms,
// after a grab pass has dealt with its texture.
uint32_t ShaderPass::Apply(int32_t stateKey, const ShaderPropertySheet* material, PassShaderState& passState, Shader* owner, GrabPassCache* grabCache,
                           SubProgram* outPrograms[kShaderStageCount], const ShaderKeywordSet* keywords)
{
    if (kind != kShaderPassNormal || !HasGfxDevice())
    {
        if (kind == kShaderPassGrab && passState.m_GlobalProperties != nullptr)
        {
            if (grabCache != nullptr)
                grabCache->ApplyGrab(grabTextureName, *passState.m_GlobalProperties);
            else
                ApplyImmediateGrab(grabTextureName, *passState.m_GlobalProperties);
        }
        if (outPrograms != nullptr)
            for (int stage = 0; stage < kShaderStageCount; ++stage)
                outPrograms[stage] = nullptr;
        return 0xFFFFFFFFu;
    }
    // Per-thread scratch record: Resolve writes every field (zero-filling it per draw costs more than
    // the rest of the bookkeeping).
    thread_local PreparedPass prepared;
    // Whether the record could be kept does not matter here, as it is bound at once and resolved
    // again for the next draw.
    Resolve(stateKey, passState, owner, keywords != nullptr ? *keywords : passState.m_Keywords, prepared, outPrograms);
    return Bind(GetGfxDevice(), prepared, material, passState);
}

// Fills out with what Bind needs, without looking at material values, and returns whether the
// record may be reused for later draws. When the error shader was chosen, only the programs come
// from it: the device states are still this pass's own.
bool ShaderPass::Resolve(int32_t stateKey, PassShaderState& passState, Shader* owner, const ShaderKeywordSet& keywords, PreparedPass& out,
                         SubProgram* outPrograms[kShaderStageCount])
{
    SubProgram* chosen[kShaderStageCount];
    bool keep = state.SelectSubPrograms(owner, chosen, passState, keywords);
    if (outPrograms != nullptr)
        for (int stage = 0; stage < kShaderStageCount; ++stage)
            outPrograms[stage] = chosen[stage];
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        SubProgram* sub = chosen[stage];
        // The acquire load pairs with the release store in EnsureGpuProgram, so the parameter
        // table published before the program is seen as well.
        GpuProgram* program = sub != nullptr ? sub->gpuProgram.load(std::memory_order_acquire) : nullptr;
        // A variant whose device program is still to be made is chosen again next time.
        keep = keep && (sub == nullptr || program != nullptr);
        out.entries[stage].program = program;
        out.entries[stage].parameters = sub != nullptr ? &sub->ActiveParameters() : nullptr;
        out.programs.programs[stage] = program;
        out.programs.paramTables[stage] = out.entries[stage].parameters;
    }
    out.channelMask = chosen[kShaderStageVertex] != nullptr ? chosen[kShaderStageVertex]->channelMask : 0xFFFFFFFFu;
    out.stateSet = state.perDrawState ? nullptr : state.FindStateSet(stateKey);
    out.threadable = AsThreadable(GetGfxDevice());
    return keep;
}

// Sends a resolved pass to the device. A threadable device gets the parameter values written out
// as byte streams; any other device gets the property sheets themselves. A record with neither
// per-draw states nor a state set leaves the blend, depth, raster and stencil states as they are.
uint32_t ShaderPass::Bind(GfxDevice& device, const PreparedPass& prepared, const ShaderPropertySheet* material, const PassShaderState& passState) const
{
    const ShaderPropertySheet* passSheet = passState.m_GlobalProperties;
    if (GfxThreadableDevice* threadable = prepared.threadable)
    {
        dynamic_array<uint8_t>& buffer = StageParamBuffer();
        buffer.resize_uninitialized(0);
        const GpuProgramParamTable* tables[kShaderStageCount];
        GpuProgram* gpuPrograms[kShaderStageCount];
        const uint8_t* streams[kShaderStageCount];
        WriteShaderStageParams(buffer, tables, gpuPrograms, streams, prepared.entries, material, passSheet, device.GetBuiltinValues());
        threadable->SetShadersThreadable(prepared.programs, tables, streams);
    }
    else
        device.SetShadersMainThread(prepared.programs, material, passSheet);
    device.ClearMatrixChangeMask();

    if (state.perDrawState)
    {
        DeviceStateSet made;
        state.CreateDeviceStates(device, material, passSheet, made);
        ApplyDeviceStates(device, passState, material, made, state.stencilRef);
    }
    else if (prepared.stateSet != nullptr)
        ApplyDeviceStates(device, passState, material, *prepared.stateSet, state.stencilRef);
    return prepared.channelMask;
}
