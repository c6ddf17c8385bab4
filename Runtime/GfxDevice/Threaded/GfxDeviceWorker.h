// GfxDeviceWorker: the graphics-thread half of the threaded device. It owns the real device, reads the
// client's commands on the "VelmoGfxDeviceWorker" thread (or, without a thread, plays display lists on
// the calling thread), calls the real device's operations with the client records replaced by the real
// objects, and wakes the client through its semaphores.
#pragma once
#include <atomic>
#include <cstdint>
#include "Runtime/Foundation/Threads/Mutex.h"
#include "Runtime/Foundation/Threads/NativeThread.h"
#include "Runtime/Foundation/Threads/PlatformSemaphore.h"
#include "Runtime/Foundation/Threads/ThreadedStreamBuffer.h"
#include "Runtime/Foundation/Utilities/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/Threaded/ThreadedDynamicVBO.h"

class GfxDevice;
class GpuProgram;
class ThreadedDisplayList;

// The most vertex streams a draw command brings; the worker rebuilds them on its stack.
constexpr int kMaxWorkerVertexStreams = 4;
// Reads a draw command's vertex stream records, each client buffer replaced by its real buffer.
void ReadRealVertexStreams(ThreadedStreamBuffer& stream, int32_t count, VertexStreamSource* out);

// A program asked for on a thread that is not the graphics thread.
struct GpuProgramJob
{
    int32_t programType = 0;
    dynamic_array<char> source{kMemDynamicArray};
    const void* output = nullptr;
    GpuProgram** result = nullptr;
    Semaphore done;
    GpuProgramJob* next = nullptr;
};

class GfxDeviceWorker
{
public:
    static constexpr size_t kThreadStackSize = 0x40000;
    static constexpr int kCommitInterval = 128;

    GfxDeviceWorker(int maxDisplayListDepth, ThreadedStreamBuffer* mainQueue);
    virtual ~GfxDeviceWorker();
    GfxDeviceWorker(const GfxDeviceWorker&) = delete;
    GfxDeviceWorker& operator=(const GfxDeviceWorker&) = delete;

    virtual void ReportUnhandledCommand(int32_t previousCommand, int32_t command);
    virtual int GetThreadProcessor() const { return -1; }
    virtual int GetThreadPriority() const { return 2; }
    virtual void Run();

    // Takes the real device (registered as the graphics-thread device by the caller); with a thread, the
    // calling thread releases the context first and the thread takes it.
    void SetRealDevice(GfxDevice* device) { m_RealDevice = device; }
    GfxDevice* GetRealDevice() const { return m_RealDevice; }
    bool StartThread();
    bool HasThread() const { return m_Thread != nullptr; }

    void RunCommand(ThreadedStreamBuffer& stream);
    const void* ReadDataBlock(ThreadedStreamBuffer& stream, size_t size, bool byPointer);
    void PlayDisplayList(ThreadedDisplayList& list);
    void PushGpuProgramJob(GpuProgramJob& job);
    void ProcessGpuProgramJobs();

    Semaphore& PresentDone() { return m_PresentDone; }
    Semaphore& FenceDone() { return m_FenceDone; }
    Semaphore& CommandsDone() { return m_CommandsDone; }
    uint32_t GetLastPassedFence() const { return m_LastPassedFence.load(std::memory_order_acquire); }
    void SetLastPassedFence(uint32_t fence) { m_LastPassedFence.store(fence, std::memory_order_release); }
    int32_t GetLastCommand() const { return m_LastCommand; }
    int GetDisplayListDepth() const { return m_DisplayListDepth; }
    int GetMaxDisplayListDepth() const { return m_MaxDisplayListDepth; }
    bool HasQuit() const { return m_Quit; }
    size_t GetScratchCapacity() const { return m_Scratch.capacity(); }
    ThreadedStreamBuffer& GetActiveStream() { return *m_ActiveStream; }
    static void* ThreadMain(void* worker);
    // The real device's statistics as of the last synchronisation command.
    void CopyStats(GfxDeviceStats& out)
    {
        Mutex::AutoLock lock(m_StatsMutex);
        out = m_StatsCopy;
    }

private:
    bool RunKnownCommand(ThreadedStreamBuffer& stream, int32_t id);
    // Surfaces, sparse textures, compute resources, extra bindings and the indirect draw.
    bool RunResourceCommand(ThreadedStreamBuffer& stream, int32_t id);
    void BeginPlaying(ThreadedDisplayList& list);
    void EndPlaying(ThreadedStreamBuffer& stream);
    void FreeScratch() { m_Scratch.free_storage(); }

    dynamic_array<uint8_t> m_Scratch{kMemDynamicArray};
    DynamicVBOChunkTranslations m_ChunkTranslations{kMemGfxThread};
    Semaphore m_PresentDone;
    Semaphore m_FenceDone;
    Semaphore m_CommandsDone;
    int32_t m_LastCommand = 0;
    GfxDevice* m_RealDevice = nullptr;
    NativeThread* m_Thread = nullptr;
    ThreadedStreamBuffer* m_ActiveStream;
    ThreadedStreamBuffer* m_MainQueue;
    ThreadedStreamBuffer** m_PlaybackReaders;
    ThreadedDisplayList** m_PlayingLists;
    int m_DisplayListDepth = 0;
    int m_MaxDisplayListDepth;
    std::atomic<uint32_t> m_LastPassedFence{0};
    bool m_Quit = false;
    Mutex m_JobMutex;
    Mutex m_StatsMutex;
    GfxDeviceStats m_StatsCopy;
    GpuProgramJob* m_JobHead = nullptr;
    GpuProgramJob* m_JobTail = nullptr;
};
