/*
 * Holds compiled shader variants and picks, for a requested keyword set, the best scoring one that
 * the device can run. AddSubProgram fills two parallel arrays, the variants and their keyword
 * sets; FindSubProgram answers from a cache or scores the sets, then makes the variant's GPU
 * program on first use. A variant the device refuses has its keywords put on an unsupported list
 * that scoring passes over. The cache and that list have locks of their own; the arrays have none,
 * so adding and removing must not overlap with lookups.
 */
#include "Runtime/Shaders/ShaderProgram.h"
#include <bit>
#include <cstring>
#include "Runtime/Foundation/Memory/MemoryManager.h"
#include "Runtime/Foundation/Utilities/XxHash32.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceChoice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/PreparedPass.h"

namespace
{
bool IsNullDevice()
{
    return !HasGfxDevice() || GetGfxDevice().GetRenderer() == kRendererNone;
}
}  // namespace

bool HasShadowKeyword(const ShaderKeywordSet& set)
{
    // Tests bits 5 to 7 of the first word: 0x20 passes, 0x10 does not.
    return (set.words[0] & 0xE0u) != 0;
}

int ScoreKeywordSet(const ShaderKeywordSet& variant, const ShaderKeywordSet& requested)
{
    int matched = 0, extra = 0;
    for (int i = 0; i < 4; ++i)
    {
        matched += std::popcount(variant.words[i] & requested.words[i]);
        extra += std::popcount(variant.words[i] & ~requested.words[i]);
    }
    // One keyword that was not requested outweighs sixteen that were. For a request of A, B and C,
    // a variant with A and B scores 2, one without keywords 0, and one with A, B, C and D 3 - 16 =
    // -13.
    return matched - 16 * extra;
}

size_t KeywordSetHash::operator()(const ShaderKeywordSet& set) const
{
    return ComputeXxHash32(set.words, sizeof(set.words), 0x8F37154Bu);
}

SubProgram::SubProgram(const char* name, int32_t programType, const uint8_t* codeBytes, size_t codeSize, dynamic_array<int32_t>* properties,
                       const ShaderKeywordSet& keywordSet)
    : keywords(keywordSet), gpuProgramType(programType), code(kMemShader), shaderName(name), passProperties(properties)
{
    for (int32_t& input : channelInputs)
        input = -1;
    code.resize_uninitialized(codeSize);
    if (codeSize != 0)
        memcpy(code.data(), codeBytes, codeSize);
}

SubProgram::~SubProgram()
{
    // The table pointed to may lie inside the GPU program, so the pointer is cleared before that
    // program is destroyed.
    activeParameters.store(nullptr);
    GpuProgram* program = gpuProgram.exchange(nullptr);
    if (program == nullptr)
        return;
    if (HasGfxDevice())
        GetGfxDevice().DestroyGpuProgram(program);
    else
        VELMO_DELETE(program, kMemShader);
}

// Makes the device program on first use and returns whether it can run. The load is repeated under
// the lock, so two threads cannot both make one. An unsupported program is kept and not made
// again, while a null from the device is not remembered and the next call tries once more.
bool SubProgram::EnsureGpuProgram()
{
    GpuProgram* existing = gpuProgram.load(std::memory_order_acquire);
    // A variant without code (its blob entry was missing) cannot run on a real device.
    if (existing == nullptr && code.empty())
        return false;
    if (existing == nullptr && HasGfxDevice())
    {
        std::lock_guard<std::mutex> lock(createLock);
        existing = gpuProgram.load(std::memory_order_acquire);
        if (existing == nullptr)
        {
            GfxDevice& device = GetGfxDevice();
            // The code with a NUL after it for a GLSL text; a Metal blob is passed by its length and gets the
            // variant's vertex-input locations.
            const core::string source(reinterpret_cast<const char*>(code.data()), code.size());
            const bool metal = gpuProgramType == kProgramTypeMetalVertex || gpuProgramType == kProgramTypeMetalFragment;
            GpuProgram* made = device.CreateGpuProgram(gpuProgramType, source.c_str(), source.size(), metal ? channelInputs : nullptr);
            if (made != nullptr)
            {
                if (made->IsSupported())
                    device.SetGpuProgramName(made, shaderName.c_str());
                const GpuProgramParamTable& reflected = made->GetParams();
                // The program's own table replaces the current one only when it lists something.
                // It is stored before the program is published, so a thread that sees the program
                // finds the right table.
                if (reflected.IsValid() &&
                    (!reflected.GetLooseParams().empty() || !reflected.GetTextureParams().empty() || !reflected.GetConstantBuffers().empty()))
                    activeParameters.store(&reflected, std::memory_order_release);
                gpuProgram.store(made, std::memory_order_release);
                existing = made;
            }
        }
    }
    return existing != nullptr && existing->IsSupported();
}

// A program not made yet counts as supported, so AddSubProgram accepts untried variants and leaves
// the verdict to FindSubProgram.
bool SubProgram::IsGpuProgramSupported() const
{
    GpuProgram* program = gpuProgram.load(std::memory_order_acquire);
    return program == nullptr || program->IsSupported();
}

ShaderProgram::ShaderProgram(MemoryLabel label, size_t expectedVariants, int32_t stage)
    : m_Label(label), m_SubPrograms(label), m_KeywordSets(label), m_Stage(stage), m_UnsupportedKeywordSets(label)
{
    m_SubPrograms.reserve(expectedVariants);
    m_KeywordSets.reserve(expectedVariants);
    m_VariantCache.reserve(32);
}

ShaderProgram::~ShaderProgram()
{
    for (SubProgram* subProgram : m_SubPrograms)
        DestroySubProgram(subProgram);
}

void ShaderProgram::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        const MemoryLabel label = m_Label;
        VELMO_DELETE(this, label);
    }
}

void ShaderProgram::DestroySubProgram(SubProgram* subProgram)
{
    // The device drops what it keeps for the variant; the shader runtime owns and frees it.
    if (HasGfxDevice())
        GetGfxDevice().DestroySubProgram(subProgram);
    VELMO_DELETE(subProgram, kMemShader);
}

void ShaderProgram::AddSubProgram(SubProgram* subProgram)
{
    m_HasSubPrograms = true;
    // Takes ownership either way: a variant that is not kept is destroyed below, so the caller
    // must not use the pointer afterwards. The null device keeps them all.
    if (subProgram->IsGpuProgramSupported() || IsNullDevice())
    {
        m_SubPrograms.push_back(subProgram);
        m_KeywordSets.push_back(subProgram->keywords);
        if (HasShadowKeyword(subProgram->keywords))
            m_HasShadowVariants = true;
        return;
    }
    MarkKeywordsUnsupported(subProgram->keywords);
    DestroySubProgram(subProgram);
}

bool ShaderProgram::HasUnsupportedSet(const ShaderKeywordSet& set) const
{
    RegistrySpinLock::SharedScope read(m_UnsupportedLock);
    for (const ShaderKeywordSet& unsupported : m_UnsupportedKeywordSets)
    {
        if (unsupported == set)
            return true;
    }
    return false;
}

void ShaderProgram::CopyUnsupportedSetsInto(dynamic_array<ShaderKeywordSet>& out) const
{
    RegistrySpinLock::SharedScope read(m_UnsupportedLock);
    for (const ShaderKeywordSet& set : m_UnsupportedKeywordSets)
    {
        bool present = false;
        for (const ShaderKeywordSet& have : out)
            present = present || have == set;
        if (!present)
            out.push_back(set);
    }
}

void ShaderProgram::MarkKeywordsUnsupported(const ShaderKeywordSet& set)
{
    RegistrySpinLock::ExclusiveScope write(m_UnsupportedLock);
    for (const ShaderKeywordSet& unsupported : m_UnsupportedKeywordSets)
    {
        if (unsupported == set)
            return;
    }
    m_UnsupportedKeywordSets.push_back(set);
}

int ShaderProgram::BestMatch(const ShaderKeywordSet& requested) const
{
    RegistrySpinLock::SharedScope read(m_UnsupportedLock);
    int best = -1;
    int bestScore = 0;
    for (size_t i = 0; i < m_KeywordSets.size(); ++i)
    {
        const ShaderKeywordSet& candidate = m_KeywordSets[i];
        bool skipped = false;
        for (const ShaderKeywordSet& unsupported : m_UnsupportedKeywordSets)
            skipped = skipped || unsupported == candidate;
        if (skipped)
            continue;
        const int score = ScoreKeywordSet(candidate, requested);
        // The first candidate is taken even with a negative score, and a tie keeps the earlier
        // one: scores of -16, 2 and 2 give index 1.
        if (best < 0 || score > bestScore)
        {
            best = int(i);
            bestScore = score;
        }
    }
    return best;
}

// Returns the variant for the request, or null when there is no candidate; a null is cached as
// well. An unsupported variant is still returned, with the status telling so, but stays out of the
// cache, so the next call scores again without it.
SubProgram* ShaderProgram::FindSubProgram(const ShaderKeywordSet& requested, ShaderKeywordSet* matched, int& status)
{
    status = kFindSubProgramOk;
    if (m_SubPrograms.empty())
        return nullptr;
    {
        RegistrySpinLock::SharedScope read(m_VariantCacheLock);
        auto hit = m_VariantCache.find(requested);
        if (hit != m_VariantCache.end())
        {
            if (matched != nullptr && hit->second != nullptr)
                *matched = hit->second->keywords;
            return hit->second;
        }
    }
    const int best = BestMatch(requested);
    SubProgram* candidate = best >= 0 ? m_SubPrograms[size_t(best)] : nullptr;
    if (candidate != nullptr && !candidate->EnsureGpuProgram() && !IsNullDevice())
    {
        MarkKeywordsUnsupported(requested);
        MarkKeywordsUnsupported(candidate->keywords);
        if (matched != nullptr)
            *matched = candidate->keywords;
        status = kFindSubProgramUnsupported;
        return candidate;
    }
    if (matched != nullptr && candidate != nullptr)
        *matched = candidate->keywords;
    RegistrySpinLock::ExclusiveScope write(m_VariantCacheLock);
    // Another thread may have cached the same request since the lookup; emplace then leaves its
    // entry in place.
    m_VariantCache.emplace(requested, candidate);
    return candidate;
}

void ShaderProgram::RemoveSubPrograms(const dynamic_array<ShaderKeywordSet>& sets)
{
    // Passes resolved earlier may hold the variants about to go.
    AdvanceShaderPassEpoch();
    {
        // The cache holds plain pointers to the variants, so it is emptied before they are
        // destroyed.
        RegistrySpinLock::ExclusiveScope write(m_VariantCacheLock);
        m_VariantCache.clear();
    }
    for (const ShaderKeywordSet& set : sets)
    {
        // The last variant fills the gap, and the index stays put so that it is tested too:
        // removing A from A, B, C gives C, B with C looked at next. Both arrays must move
        // together, and the new order can change which of two equal scores wins.
        for (size_t i = 0; i < m_SubPrograms.size();)
        {
            if (m_KeywordSets[i] != set)
            {
                ++i;
                continue;
            }
            DestroySubProgram(m_SubPrograms[i]);
            m_SubPrograms[i] = m_SubPrograms[m_SubPrograms.size() - 1];
            m_KeywordSets[i] = m_KeywordSets[m_KeywordSets.size() - 1];
            m_SubPrograms.pop_back();
            m_KeywordSets.pop_back();
        }
    }
}
