// The managed float arrays script audio callbacks fill: one for clip sample readers, one for script filters, each
// kept alive by a strong handle and guarded by its own lock, so the kit's threads do not make a managed array per
// call. A caller asking for the shared array's exact length gets it; any other length gets a fresh array holding
// the shared one's first values.
#pragma once
#include <cstdint>
#include <mutex>
#include "Runtime/Scripting/ScriptingTypes.h"

// Floats a filter sees per block: the block length times the larger of the output and the most input channels.
int32_t FilterArrayLength(uint32_t blockFrames, int outputChannels, int maxInputChannels);

// Holds a fresh (not shared) array alive for the length of a call: the shared arrays have handles of their own.
class ScriptArrayHold
{
public:
    ScriptArrayHold(ScriptingArrayPtr array, bool fresh);
    ~ScriptArrayHold();
    ScriptArrayHold(const ScriptArrayHold&) = delete;
    ScriptArrayHold& operator=(const ScriptArrayHold&) = delete;

private:
    uint32_t m_Handle;
};

class ScriptSampleBuffers
{
public:
    static constexpr int32_t kPCMReaderLength = 4096;

    // Allocates at once (see Allocate).
    ScriptSampleBuffers(uint32_t blockFrames, int outputChannels, int maxInputChannels);
    ~ScriptSampleBuffers();
    ScriptSampleBuffers(const ScriptSampleBuffers&) = delete;
    ScriptSampleBuffers& operator=(const ScriptSampleBuffers&) = delete;

    // (Re)makes both arrays under both locks, the filter lock first; without a managed runtime there are none.
    void Allocate(uint32_t blockFrames, int outputChannels, int maxInputChannels);

    // The caller holds the matching lock. Null without a managed runtime.
    ScriptingArrayPtr GetPCMReaderArray(int32_t length);
    ScriptingArrayPtr GetFilterArray(int32_t length);
    int32_t PCMReaderLength() const { return m_PCMReaderLength; }
    int32_t FilterLength() const { return m_FilterLength; }

    std::recursive_mutex& FilterLock() { return m_FilterLock; }
    std::recursive_mutex& PCMReaderLock() { return m_PCMReaderLock; }

private:
    uint32_t m_PCMReaderHandle = 0;
    int32_t m_PCMReaderLength = 0;
    uint32_t m_FilterHandle = 0;
    int32_t m_FilterLength = 0;
    std::recursive_mutex m_FilterLock;
    std::recursive_mutex m_PCMReaderLock;
};
