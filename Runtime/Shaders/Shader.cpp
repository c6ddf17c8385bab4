/*
 * Loads a shader asset, builds its runtime form, and lets shaders that cannot run here borrow the
 * form of a shared error shader. Transfer reads the parsed form and decodes one platform's
 * compiled programs; PostLoadThreaded marks the shader, and ParseIfNeeded later builds the form
 * and frees that input. m_OwnsForm records whether the form belongs to the shader or is the
 * borrowed s_DefaultForm, and so who frees it. Shaders queued for repair are kept as instance ids
 * until ProcessQueuedShaderFixups prunes their subshaders or moves them to the default form.
 */
#include "Runtime/Shaders/Shader.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Foundation/Logging/ConsoleOutput.h"
#include "Runtime/Foundation/Logging/LogAssert.h"
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/Decompressor.h"
#include "Runtime/Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/Player/BuiltinResourceManager.h"
#include "Runtime/Serialize/TransferField.h"
#include "Runtime/Shaders/LegacyShaderNames.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/ShaderBlob.h"
#include "Runtime/Shaders/ShaderBuild.h"

VELMO_DEFINE_NATIVE_CLASS(Shader, 48, &ProduceNativeObject<Shader>, nullptr, nullptr, nullptr)

namespace
{
// Borrowed from s_ErrorShader, which owns it; null while no error shader with a form of its own is
// set.
RuntimeShader* s_DefaultForm = nullptr;
Shader* s_ErrorShader = nullptr;
// Remembers that the built-in lookup was tried, so a missing error shader is not searched for on
// every call.
bool s_ErrorShaderLooked = false;
Shader* s_ClearShader = nullptr;
bool s_ClearShaderLooked = false;
// Holds instance ids, not pointers, so a shader destroyed before the repair resolves to null and
// is skipped.
dynamic_array<int32_t>& FallbackQueue()
{
    // Never destroyed: a destructor run among the static ones would free after the memory system is gone.
    static dynamic_array<int32_t>& queue = *new dynamic_array<int32_t>(kMemShader);
    return queue;
}
dynamic_array<int32_t>& SubShaderCheckQueue()
{
    // Never destroyed: a destructor run among the static ones would free after the memory system is gone.
    static dynamic_array<int32_t>& queue = *new dynamic_array<int32_t>(kMemShader);
    return queue;
}

int CurrentRenderer()
{
    // Without a device the result is kRendererNone, for which SelectShaderBlobPlatform picks the
    // first entry.
    return HasGfxDevice() ? ApiGfxDevice().GetRenderer() : int(kRendererNone);
}

// Picks the running platform's entry and decodes it into the program buffer; the arrays are temporary.
void LoadCompiledPrograms(const dynamic_array<uint32_t>& platforms, const dynamic_array<uint32_t>& offsets,
                          const dynamic_array<uint32_t>& compressedLengths, const dynamic_array<uint32_t>& decompressedLengths,
                          const dynamic_array<uint8_t>& compressedBlob, dynamic_array<uint8_t>& buffer, const char* shaderName)
{
    // The four arrays are parallel: one index picks a value from each, so a shorter one would be
    // read past its end.
    if (platforms.size() != offsets.size() || platforms.size() != compressedLengths.size() || platforms.size() != decompressedLengths.size())
    {
        ReportLogMessageFormat(kLogModeError, __FILE__, __LINE__, "Shader '%s': the compiled program tables have unequal lengths", shaderName);
        buffer.clear();
        return;
    }
    IDecompressor* decompressor = CreateDecompressor(3, kMemTempAlloc);
    if (decompressor == nullptr)
        return;
    const uint32_t index = SelectShaderBlobPlatform(platforms, CurrentRenderer());
    // The selection also returns 0 when nothing matches, so the index must be checked against an
    // empty table.
    if (index < decompressedLengths.size())
        DecompressShaderBlobEntry(*decompressor, compressedBlob, buffer, decompressedLengths[index], compressedLengths[index], offsets[index],
                                  shaderName);
    VELMO_DELETE(decompressor, kMemTempAlloc);
}
}  // namespace

void LinkShaderClass()
{
}

// A new shader borrows the default form, which may be null, and has an empty parsed form ready for
// Transfer to fill.
Shader::Shader(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_RuntimeShader(s_DefaultForm), m_ShadowCasterPass(nullptr), m_ShadowCasterPassIndex(0), m_StaleTriggerMask(0), m_ShaderName(kMemString),
      m_CompiledPrograms(kMemDynamicArray), m_Dependencies(kMemShader), m_ShaderIsBaked(false), m_NeedsParse(false), m_OwnsForm(false),
      m_ParsedForm(VELMO_NEW(SerializedShader, kMemShader)())
{
    InitializeGlobalMaximumLOD();
}

Shader::~Shader()
{
    // Borrowers are recognised by comparing their form with s_DefaultForm, so they are detached
    // before the rest of the clean-up here.
    if (s_ErrorShader == this)
        ReleaseDefaultShaderForm();
    if (s_ClearShader == this)
        SetBuiltinClearShader(nullptr);
    DestroyOwnForm();
    if (m_ParsedForm != nullptr)
        VELMO_DELETE(m_ParsedForm, kMemShader);
}

void Shader::DestroyOwnForm()
{
    // A borrowed form is only let go, never deleted, since other shaders may still run on it.
    if (m_RuntimeShader != nullptr && m_OwnsForm)
        VELMO_DELETE(m_RuntimeShader, kMemShader);
    m_RuntimeShader = nullptr;
    m_OwnsForm = false;
    // The pass belongs to a subshader of the form, so this pointer cannot outlive it.
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    m_StaleTriggerMask = 0;
}

template<class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    // Parse frees the parsed form, so a later transfer needs a new one to work on.
    if (m_ParsedForm == nullptr)
        m_ParsedForm = VELMO_NEW(SerializedShader, kMemShader)();
    TransferField(transfer, "m_ParsedForm", *m_ParsedForm);
    // These stay empty when writing, so the stored tables and blob are empty too; the field order
    // below is the stored order.
    dynamic_array<uint32_t> platforms(kMemTempAlloc), offsets(kMemTempAlloc), compressedLengths(kMemTempAlloc), decompressedLengths(kMemTempAlloc);
    dynamic_array<uint8_t> compressedBlob(kMemTempAlloc);
    TransferField(transfer, "platforms", platforms);
    transfer.Align();
    TransferField(transfer, "offsets", offsets);
    transfer.Align();
    TransferField(transfer, "compressedLengths", compressedLengths);
    transfer.Align();
    TransferField(transfer, "decompressedLengths", decompressedLengths);
    transfer.Align();
    TransferField(transfer, "compressedBlob", compressedBlob);
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
    {
        // Only the entry for the current renderer is kept, already decompressed; the temporary
        // arrays vanish when Transfer returns. An empty platform list leaves m_CompiledPrograms as
        // it was.
        if (!platforms.empty())
            LoadCompiledPrograms(platforms, offsets, compressedLengths, decompressedLengths, compressedBlob, m_CompiledPrograms, GetObjectName());
    }
    TransferField(transfer, "m_Dependencies", m_Dependencies);
    transfer.Align();
    if constexpr (TransferFunction::kIsWriting)
    {
        // What this writer stores carries no compiled programs, so it is always the baked form.
        bool baked = true;
        TransferField(transfer, "m_ShaderIsBaked", baked);
    }
    else
        TransferField(transfer, "m_ShaderIsBaked", m_ShaderIsBaked);
    transfer.Align();
}
VELMO_IMPLEMENT_OBJECT_TRANSFERS(Shader)

const char* Shader::GetObjectName() const
{
    // Parse fills m_ShaderName, so until the first parse the name is the one NamedObject holds.
    return m_ShaderName.empty() ? NamedObject::GetObjectName() : m_ShaderName.c_str();
}

void Shader::PostLoadThreaded()
{
    // The constructor may have set a borrowed form, and a non-null form alone would make
    // ParseIfNeeded return early; the flag forces the build.
    if (!m_OwnsForm)
        m_NeedsParse = true;
}

void Shader::PostLoad(int mode)
{
    (void)mode;
    ParseIfNeeded();
}

void Shader::ReleaseBeforeDestroy()
{
    DestroyOwnForm();
    // Materials built for this shader must not keep its address.
    Material::ReplaceDestroyedShader(this);
}

bool Shader::IsSupported() const
{
    // The error shader owns its form, but that form is the default one, so it counts as
    // unsupported and the queued repairs pass it over.
    return m_OwnsForm && m_RuntimeShader != s_DefaultForm;
}

int Shader::ActiveSubShaderIndex() const
{
    return m_RuntimeShader != nullptr ? m_RuntimeShader->activeSubShader : 0;
}

void Shader::ParseIfNeeded()
{
    // A null form also leads past this test, as happens to a borrower after
    // ReleaseDefaultShaderForm detached it.
    if (!m_NeedsParse && m_RuntimeShader != nullptr)
        return;
    // The error shader parsed on first use must not be the default form while it builds its own.
    if (m_ParsedForm == nullptr)
    {
        // The stored data were already used up by an earlier parse, so nothing can be built; the
        // shader takes the current default form, which may be null.
        m_NeedsParse = false;
        if (m_RuntimeShader == nullptr)
            m_RuntimeShader = s_DefaultForm;
        return;
    }
    Parse();
    PrepareAfterParse();
}

void Shader::Parse()
{
    m_NeedsParse = false;
    if (m_OwnsForm)
        DestroyOwnForm();
    // Set before the build so that messages and name lookups during it see the shader's real name;
    // an empty stored name keeps the old one.
    if (!m_ParsedForm->m_Name.empty())
        m_ShaderName = m_ParsedForm->m_Name;
    m_Errors.clear();
    RuntimeShader* form = BuildRuntimeShader(*m_ParsedForm, m_Dependencies, m_ShaderIsBaked, this);
    // The parsed form and the compiled programs are input to the build, which also receives this
    // shader, so they are released only after it returns.
    VELMO_DELETE(m_ParsedForm, kMemShader);
    m_ParsedForm = nullptr;
    m_CompiledPrograms.clear();
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    if (form == nullptr)
    {
        ConsolePrintf("WARNING: Shader ");
        ConsolePrintf("Unsupported: '%s' - Setting to default shader.\n", GetObjectName());
        m_RuntimeShader = s_DefaultForm;
        // Must stay false with a borrowed form, or DestroyOwnForm would delete the error shader's.
        m_OwnsForm = false;
        return;
    }
    m_RuntimeShader = form;
    m_OwnsForm = true;
}

void Shader::PrepareAfterParse()
{
    m_ShadowCasterPass = nullptr;
    m_ShadowCasterPassIndex = 0;
    m_StaleTriggerMask = 0;
    if (m_RuntimeShader == nullptr)
        return;
    m_RuntimeShader->PostLoadSetup(this);
    // The first subshader with a shadow caster pass wins, and the index counts within that
    // subshader's passes.
    for (RuntimeSubShader* subShader : m_RuntimeShader->subShaders)
    {
        const int index = subShader->FindShadowCasterPass();
        if (index >= 0)
        {
            m_ShadowCasterPass = subShader->passes[size_t(index)];
            m_ShadowCasterPassIndex = index;
            break;
        }
    }
    // Ids share bits: id 70 gives 70 & 63 = 6, the same bit as id 6. A clear bit therefore proves
    // a property irrelevant, while a set bit only means it may matter. The unsigned cast keeps the
    // shift count within 0 to 63 for negative ids.
    for (int32_t id : m_RuntimeShader->stateProperties)
        m_StaleTriggerMask |= uint64_t(1) << (uint32_t(id) & 63u);
    if (m_ShadowCasterPass != nullptr)
        for (int32_t id : m_ShadowCasterPass->programProperties)
            m_StaleTriggerMask |= uint64_t(1) << (uint32_t(id) & 63u);
}

Shader* Shader::FindDependencyShader(const char* name, dynamic_array<PPtr<Shader>>& dependencies, bool baked)
{
    Shader* found = nullptr;
    // A baked shader searches its own dependency list and never asks the mapper; a candidate
    // matches by the requested name or by the newer name that replaces it.
    if (baked)
    {
        const char* newName = LegacyShaderNames::NewNameFor(name);
        for (PPtr<Shader>& reference : dependencies)
        {
            Shader* candidate = reference.Get();
            if (candidate == nullptr)
                continue;
            // The candidate's final name is known only after its parse, so this must come before
            // the comparison.
            candidate->ParseIfNeeded();
            const char* candidateName = candidate->GetObjectName();
            if (strcmp(candidateName, name) == 0 || (newName != nullptr && strcmp(candidateName, newName) == 0))
            {
                found = candidate;
                break;
            }
        }
        return found;
    }
    found = ScriptMapper::FindShaderNamed(ScriptMapperInstance(), core::string(name));
    if (found == nullptr)
        return nullptr;
    found->ParseIfNeeded();
    // Recorded once per instance id, so repeated lookups of one shader do not grow the list.
    for (const PPtr<Shader>& reference : dependencies)
        if (reference.GetInstanceID() == found->GetInstanceID())
            return found;
    PPtr<Shader> added;
    added = found;
    dependencies.push_back(added);
    return found;
}

void Shader::QueueForFallbackToDefault(Shader* shader)
{
    FallbackQueue().push_back(shader != nullptr ? shader->GetInstanceID() : 0);
}

void Shader::QueueForSubShaderCheck(Shader* shader)
{
    SubShaderCheckQueue().push_back(shader != nullptr ? shader->GetInstanceID() : 0);
}

void Shader::DiscardQueuedShaderFixups()
{
    FallbackQueue().clear_elements();
    SubShaderCheckQueue().clear_elements();
}

namespace
{
// The queues live for the process; the runtime's clean-up only empties them.
RegisterRuntimeInitializeAndCleanup s_ShaderQueueCleanup(nullptr, [](void*) { Shader::DiscardQueuedShaderFixups(); });
}

void Shader::ProcessQueuedShaderFixups()
{
    // The check queue is handled first because a shader left without subshaders is appended to the
    // fallback queue and moved to the default form in the same call.
    dynamic_array<int32_t>& check = SubShaderCheckQueue();
    dynamic_array<int32_t>& fallback = FallbackQueue();
    if (check.empty() && fallback.empty())
        return;
    for (int32_t id : check)
    {
        Shader* shader = static_cast<Shader*>(ResolveTyped(id, false, Shader::GetTypeRecordStatic()));
        // Also drops repeated ids: once a shader has fallen back it owns no form and is no longer
        // supported.
        if (shader == nullptr || !shader->IsSupported())
            continue;
        shader->m_RuntimeShader->RemoveUnsupportedSubShaders();
        shader->m_RuntimeShader->DiscardRemovedSubShaders();
        // The cached pass may belong to a subshader that was just discarded, so the pass, its
        // index and the trigger mask are worked out again.
        if (shader->m_ShadowCasterPass != nullptr)
            shader->PrepareAfterParse();
        if (shader->m_RuntimeShader->subShaders.empty())
            fallback.push_back(id);
    }
    check.clear_elements();
    for (int32_t id : fallback)
    {
        Shader* shader = static_cast<Shader*>(ResolveTyped(id, false, Shader::GetTypeRecordStatic()));
        if (shader == nullptr || !shader->IsSupported())
            continue;
        // Must come before the assignment below, because it frees the shader's own form and resets
        // the pointer to null.
        shader->DestroyOwnForm();
        shader->m_RuntimeShader = s_DefaultForm;
        shader->m_OwnsForm = false;
    }
    fallback.clear_elements();
}

Shader* GetErrorShader()
{
    // Until the built-in list is ready the flag stays clear, so later calls try again; after that
    // there is a single attempt.
    if (s_ErrorShader == nullptr && !s_ErrorShaderLooked && BuiltinResourceManagerInstance().IsListReady())
    {
        s_ErrorShaderLooked = true;
        Object* found = BuiltinResourceManagerInstance().LoadBuiltinByPath(Shader::GetTypeRecordStatic(), "Internal-ErrorShader.shader");
        // If nothing was found this passes null, which equals the current value, so SetErrorShader
        // returns at once and the flag stays set.
        SetErrorShader(static_cast<Shader*>(found));
    }
    return s_ErrorShader;
}

Shader* LoadBuiltinClearShader()
{
    if (s_ClearShader == nullptr && !s_ClearShaderLooked && BuiltinResourceManagerInstance().IsListReady())
    {
        // Set whether or not the load succeeds, so a missing clear shader gives null from then on
        // without another search.
        s_ClearShaderLooked = true;
        Object* found = BuiltinResourceManagerInstance().LoadBuiltinByPath(Shader::GetTypeRecordStatic(), "Internal-Clear.shader");
        s_ClearShader = static_cast<Shader*>(found);
        if (s_ClearShader != nullptr)
            s_ClearShader->ParseIfNeeded();
    }
    return s_ClearShader;
}

void SetBuiltinClearShader(Shader* shader)
{
    s_ClearShader = shader;
    // Matters after null: the next LoadBuiltinClearShader call searches again.
    s_ClearShaderLooked = false;
    if (shader != nullptr)
        shader->ParseIfNeeded();
}

void SetErrorShader(Shader* shader)
{
    if (shader == s_ErrorShader)
        return;
    s_ErrorShader = shader;
    // Cleared before the parse so that a new error shader which fails to build cannot borrow the
    // previous one's form.
    s_DefaultForm = nullptr;
    if (shader == nullptr)
    {
        s_ErrorShaderLooked = false;
        return;
    }
    shader->ParseIfNeeded();
    // Only a form the shader built itself qualifies; if its parse failed there is no default form.
    s_DefaultForm = shader->m_OwnsForm ? shader->GetRuntimeShader() : nullptr;
}

RuntimeShader* GetDefaultShaderForm()
{
    return s_DefaultForm;
}

void ReleaseDefaultShaderForm()
{
    // The error shader keeps and frees its own form; the shaders that borrowed it stop using it.
    RuntimeShader* form = s_DefaultForm;
    // The form's address is kept in a local, because the globals are cleared before the borrowers
    // are searched for.
    s_ErrorShader = nullptr;
    s_DefaultForm = nullptr;
    s_ErrorShaderLooked = false;
    if (form == nullptr)
        return;
    dynamic_array<Object*> shaders(kMemTempAlloc);
    CollectObjectsOfType(Shader::GetTypeRecordStatic(), shaders, false);
    for (Object* object : shaders)
    {
        Shader* shader = static_cast<Shader*>(object);
        // A null form makes NeedsParse true, so the next ParseIfNeeded picks up whatever default
        // form exists then.
        if (!shader->m_OwnsForm && shader->m_RuntimeShader == form)
            shader->m_RuntimeShader = nullptr;
    }
}

Shader* FindShaderByName(const char* name)
{
    Shader* found = ScriptMapper::FindShaderNamed(ScriptMapperInstance(), core::string(name));
    // Parsed before it is handed out, so the caller does not meet a shader still waiting for its
    // build.
    if (found != nullptr)
        found->ParseIfNeeded();
    return found;
}
