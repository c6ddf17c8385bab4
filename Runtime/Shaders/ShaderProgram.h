// The keyword variants of one pipeline stage of a pass (ShaderProgram) and one variant (SubProgram):
// best-match selection for a keyword set with a per-program cache, lazy GPU programs and the
// bookkeeping of variants the device refused.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include "Runtime/Foundation/Utilities/EngineString.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/GpuProgramParamTable.h"
#include "Runtime/GfxDevice/ShaderData/RegistrySpinLock.h"
#include "Runtime/GfxDevice/ShaderData/ShaderKeywords.h"

class GpuProgram;

struct SubProgram
{
    SubProgram(const char* shaderName, int32_t programType, const uint8_t* code, size_t codeSize, dynamic_array<int32_t>* passProperties,
               const ShaderKeywordSet& keywordSet);
    ~SubProgram();
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;

    // Creates the GPU program once (the first creator wins); false when it is missing or unsupported.
    bool EnsureGpuProgram();
    bool IsGpuProgramSupported() const;

    // The table built from the stored record; the GPU program's own when the device reflected one.
    const GpuProgramParamTable& ActiveParameters() const
    {
        const GpuProgramParamTable* active = activeParameters.load(std::memory_order_acquire);
        return active != nullptr ? *active : parameters;
    }

    GpuProgramParamTable parameters;
    uint32_t channelMask = 1;
    std::atomic<GpuProgram*> gpuProgram{nullptr};
    // Set with the GPU program when the device reflected a table of its own.
    std::atomic<const GpuProgramParamTable*> activeParameters{nullptr};
    int32_t channelInputs[8];
    ShaderKeywordSet keywords;
    int32_t gpuProgramType;
    dynamic_array<uint8_t> code;
    core::string shaderName;
    dynamic_array<int32_t>* passProperties;
    std::mutex createLock;
};

enum { kFindSubProgramOk = 0, kFindSubProgramUnsupported = 2 };

struct KeywordSetHash
{
    size_t operator()(const ShaderKeywordSet& set) const;
};

class ShaderProgram
{
public:
    ShaderProgram(MemoryLabel label, size_t expectedVariants, int32_t stage);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();

    void AddSubProgram(SubProgram* subProgram);
    SubProgram* FindSubProgram(const ShaderKeywordSet& requested, ShaderKeywordSet* matched, int& status);
    // The best match by score among variants whose set is not unsupported (-1 when none).
    int BestMatch(const ShaderKeywordSet& requested) const;
    void MarkKeywordsUnsupported(const ShaderKeywordSet& set);
    void RemoveSubPrograms(const dynamic_array<ShaderKeywordSet>& sets);
    bool HasUnsupportedSet(const ShaderKeywordSet& set) const;
    void CopyUnsupportedSetsInto(dynamic_array<ShaderKeywordSet>& out) const;

    int SubProgramCount() const { return int(m_SubPrograms.size()); }
    SubProgram* GetSubProgram(int index) const { return m_SubPrograms[size_t(index)]; }
    const ShaderKeywordSet& GetKeywordSet(int index) const { return m_KeywordSets[size_t(index)]; }
    bool HasSubPrograms() const { return m_HasSubPrograms; }
    bool HasShadowVariants() const { return m_HasShadowVariants; }
    int32_t GetStage() const { return m_Stage; }

private:
    void DestroySubProgram(SubProgram* subProgram);

    MemoryLabel m_Label;
    std::atomic<int32_t> m_RefCount{1};
    dynamic_array<SubProgram*> m_SubPrograms;
    dynamic_array<ShaderKeywordSet> m_KeywordSets;
    // Lookups may come from render jobs: the cache is guarded by its own lock.
    std::unordered_map<ShaderKeywordSet, SubProgram*, KeywordSetHash> m_VariantCache;
    mutable RegistrySpinLock m_VariantCacheLock;
    bool m_HasSubPrograms = false;
    bool m_HasShadowVariants = false;
    int32_t m_Stage;
    dynamic_array<ShaderKeywordSet> m_UnsupportedKeywordSets;
    mutable RegistrySpinLock m_UnsupportedLock;
};

// Whether a set holds one of the shadow keywords (indices 5, 6, 7).
bool HasShadowKeyword(const ShaderKeywordSet& set);
// popcount(K & R) - 16 x popcount(K & ~R).
int ScoreKeywordSet(const ShaderKeywordSet& variant, const ShaderKeywordSet& requested);
