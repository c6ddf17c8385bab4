/*
 * Keeps two managed float arrays reachable through GC handles and hands them out by length.
 * Allocate fills each handle and length pair through Replace, and the getters pass that pair to
 * ArrayOfLength, which picks the shared array or a new one. A new array has no handle here, so a
 * caller keeps it alive with ScriptArrayHold.
 */
#include "Runtime/Audio/ScriptSampleBuffers.h"
#include <algorithm>
#include <cstring>
#include "Libraries/libcorvan/vm/EmbedApi.h"
#include "Runtime/Scripting/ScriptingRuntime.h"

namespace
{
ScriptingClassPtr SingleClass()
{
    ScriptingImagePtr corlib = ScriptingCorlibImage();
    return corlib != nullptr ? ScriptingClassFromName(corlib, "System", "Single") : nullptr;
}

// Frees the old handle and holds a new float array of the length; answers the length held (0 when none).
int32_t Replace(uint32_t& handle, int32_t length)
{
    if (handle != 0)
        EmbedApiGcHandleFree(handle);
    // Zeroed before the allocation, so when no array can be made the handle reads as empty and is
    // not freed a second time later.
    handle = 0;
    ScriptingClassPtr single = length > 0 ? SingleClass() : nullptr;
    ScriptingArrayPtr array = single != nullptr ? ScriptingArrayNew(single, sizeof(float), length) : nullptr;
    if (array == nullptr)
        return 0;
    handle = EmbedApiGcHandleNew(reinterpret_cast<CorvanObject*>(array), false);
    return length;
}

ScriptingArrayPtr Shared(uint32_t handle)
{
    return handle != 0 ? reinterpret_cast<ScriptingArrayPtr>(EmbedApiGcHandleGetTarget(handle)) : nullptr;
}

ScriptingArrayPtr ArrayOfLength(uint32_t handle, int32_t sharedLength, int32_t length)
{
    // With 4096 floats shared, a request for 4096 returns that array, one for 1024 gets a copy of
    // the first 1024, and one for 8192 has only its first 4096 copied.
    ScriptingArrayPtr shared = Shared(handle);
    if (shared != nullptr && sharedLength == length)
        return shared;
    // Zero passes here, unlike in Replace, so only a negative length is refused outright.
    ScriptingClassPtr single = length >= 0 ? SingleClass() : nullptr;
    ScriptingArrayPtr fresh = single != nullptr ? ScriptingArrayNew(single, sizeof(float), length) : nullptr;
    if (fresh != nullptr && shared != nullptr)
    {
        const int32_t copied = std::min(length, sharedLength);
        std::memcpy(ScriptingArrayElementAddress(fresh, 0, sizeof(float)), ScriptingArrayElementAddress(shared, 0, sizeof(float)),
                    static_cast<size_t>(copied) * sizeof(float));
    }
    return fresh;
}
}  // namespace

int32_t FilterArrayLength(uint32_t blockFrames, int outputChannels, int maxInputChannels)
{
    // 1024 frames with 2 output and 6 input channels give 1024 * 6 = 6144; channel counts below
    // zero count as 0, and Replace then holds no array.
    return static_cast<int32_t>(blockFrames) * std::max(std::max(outputChannels, maxInputChannels), 0);
}

ScriptSampleBuffers::ScriptSampleBuffers(uint32_t blockFrames, int outputChannels, int maxInputChannels)
{
    Allocate(blockFrames, outputChannels, maxInputChannels);
}

ScriptSampleBuffers::~ScriptSampleBuffers()
{
    // No lock is taken, so callbacks must have stopped using the arrays by now.
    if (m_PCMReaderHandle != 0)
        EmbedApiGcHandleFree(m_PCMReaderHandle);
    if (m_FilterHandle != 0)
        EmbedApiGcHandleFree(m_FilterHandle);
}

void ScriptSampleBuffers::Allocate(uint32_t blockFrames, int outputChannels, int maxInputChannels)
{
    // Both locks stay held because a getter reads a handle and its length as a pair. Code that
    // needs both must take them in this order, or two threads can deadlock.
    std::lock_guard<std::recursive_mutex> filterGuard(m_FilterLock);
    std::lock_guard<std::recursive_mutex> readerGuard(m_PCMReaderLock);
    m_PCMReaderLength = Replace(m_PCMReaderHandle, kPCMReaderLength);
    m_FilterLength = Replace(m_FilterHandle, FilterArrayLength(blockFrames, outputChannels, maxInputChannels));
}

ScriptingArrayPtr ScriptSampleBuffers::GetPCMReaderArray(int32_t length)
{
    return ArrayOfLength(m_PCMReaderHandle, m_PCMReaderLength, length);
}

ScriptingArrayPtr ScriptSampleBuffers::GetFilterArray(int32_t length)
{
    return ArrayOfLength(m_FilterHandle, m_FilterLength, length);
}

ScriptArrayHold::ScriptArrayHold(ScriptingArrayPtr array, bool fresh)
    : m_Handle(fresh && array != nullptr ? EmbedApiGcHandleNew(reinterpret_cast<CorvanObject*>(array), false) : 0)
{
}

ScriptArrayHold::~ScriptArrayHold()
{
    if (m_Handle != 0)
        EmbedApiGcHandleFree(m_Handle);
}
